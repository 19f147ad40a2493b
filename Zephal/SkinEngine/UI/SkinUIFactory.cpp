/*
 * Turns a skin file into the content of a window in two passes over the same file: a pre-parse
 * under its own handler table, then a pass whose SKIN start and end handlers build the root. The
 * start handler reads the attributes, makes the background, settles the size, and creates the root
 * cell and the widget levels that nested elements build into. The end handler unwinds those levels
 * and starts the widget build. Both work through one elements handler, whose stacks and state must
 * match between the two calls. Errors go to a shared log, from which the count that refuses a skin
 * is later derived.
 */
#include "Zephal/SkinEngine/UI/SkinUIFactory.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Zephal/GUI/WidgetLayoutCell.h"
#include "Zephal/Graphics/ColorAttribute.h"
#include "Zephal/Graphics/ColorDrawer.h"
#include "Zephal/Graphics/ImageGraphics.h"
#include "Zephal/Layout/GroupLayoutCell.h"
#include "Zephal/SkinEngine/BuildBudget.h"
#include "Zephal/SkinEngine/PropertyParams.h"
#include "Zephal/SkinEngine/SkinCollection.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;

// The window must already be able to answer GetSkinUI() here, because the elements handler is
// bound to that skin data for the life of the factory.
CSkinUIFactory::CSkinUIFactory(CoreUtilities::CMemMessageLog* log, CSkinParser* parser,
                               ISkinWindow& window, GUI::CResourcesManager* resourcesManager)
    : m_Log(log), m_Parser(parser), m_PreParsed(false), m_Window(&window), m_RootAdapter(false),
      m_ElementsHandler(log, parser, window.GetSkinUI(), resourcesManager, nullptr)
{
    ResetHandlerState();
    RegisterHandlers();
}

CSkinUIFactory::~CSkinUIFactory()
{
    // The body runs before the members are destroyed, so the elements handler is still alive for
    // this reset.
    ResetHandlerState();
}

void CSkinUIFactory::AddMessage(int32_t type, const char* text)
{
    if (m_Log != nullptr)
    {
        m_Log->AddMessage(type, text, 0);
    }
}

void CSkinUIFactory::RegisterHandlers()
{
    if (m_Parser == nullptr)
    {
        return;
    }
    // Both SKIN commands hold a raw pointer to this factory, so the parser must not run them once
    // the factory is gone.
    m_Parser->RegisterElementStartHandler(
        "SKIN", new Core::TArgReturnCommand<CSkinUIFactory, bool, const IConstNamedAttributes&>(
                    this, &CSkinUIFactory::BuildSkin));
    m_Parser->RegisterElementEndHandler(
        "SKIN", new Core::TReturnCommand<CSkinUIFactory, bool>(this, &CSkinUIFactory::EndSkin));
    m_ElementsHandler.RegisterElementHandlers();
}

void CSkinUIFactory::ResetHandlerState()
{
    m_ElementsHandler.RestoreState(CSkinUIElementsHandler::CHandlerState());
    m_ElementsHandler.ClearStacks();
}

bool CSkinUIFactory::PreParse(const char* path)
{
    m_PreParsed = true;
    if (m_Parser == nullptr)
    {
        m_PreParsed = false;
        return false;
    }
    // Any error of its own refuses a skin (a count cut by the build budget included).
    m_Parser->GetBudget()->SetRefusedFile("skin");
    // Handlers are cleared before the pre-parse table is registered; the other way round the pass
    // would start with no handlers at all.
    m_Parser->ResetElementHandlers();
    m_Parser->SetRootElementName("SKIN");
    AddMessage(Core::IMessageLog::kInformation, "Pre-Parsing the model...");
    m_ElementsHandler.RegisterPreParseHandlers();
    m_ElementsHandler.GetModelFactory().PassDefinesToParser();
    m_PreParsed = m_Parser->Parse(path);
    return m_PreParsed;
}

bool CSkinUIFactory::Parse(const char* path)
{
    // The item count must cover this run alone, since GetSkinErrorsCount subtracts it from the
    // log's errors.
    m_ElementsHandler.ResetItemErrors();
    // The flag records that a pre-parse succeeded but not for which path, so a caller that
    // pre-parses separately must pass the same path here.
    bool ok = m_PreParsed || PreParse(path);
    if (ok && m_Parser != nullptr)
    {
        AddMessage(Core::IMessageLog::kInformation, "Parsing the skin...");
        m_Parser->ResetElementHandlers();
        m_Parser->SetRootElementName("SKIN");
        RegisterHandlers();
        m_ElementsHandler.GetModelFactory().PassDefinesToParser();
        if (m_Parser->Parse(path))
        {
            // Clearing the flag on success as well as on failure makes the next Parse start with a
            // pre-parse of its own.
            m_PreParsed = false;
            return true;
        }
    }
    // Reached after a failed pre-parse, a missing parser or a failed second pass; each ends with
    // this one error on top of whatever was logged before.
    AddMessage(Core::IMessageLog::kError, "Fatal error: skin parsing failed");
    m_PreParsed = false;
    return false;
}

int CSkinUIFactory::GetSkinErrorsCount() const
{
    if (m_Log == nullptr)
    {
        return 0;
    }
    const int errors = m_Log->GetMessagesCount(Core::IMessageLog::kError);
    const int items = m_ElementsHandler.GetItemErrorsCount();
    // With 5 errors logged and 2 of them from collection items the answer is 3. The comparison
    // keeps the result at 0 should the log hold fewer errors than the item count.
    return errors > items ? errors - items : 0;
}

Graphics::C2DGraphicsBase* CSkinUIFactory::CreateBackground(const IConstNamedAttributes& attributes,
                                                            Core::C2DSize& defaultSize,
                                                            bool& tiling)
{
    defaultSize = Core::C2DSize(0, 0);
    const bool repeat = Containers::IsAttributeEqual(attributes, "repeat", "true");
    Graphics::ISharedImage* image = nullptr;
    Graphics::ISharedBitmap* bitmap = nullptr;
    m_ElementsHandler.LoadNamedImage(attributes, "background_image", image, bitmap);
    // The holders delete the loaded image and bitmap on either return path, while the raw pointers
    // stay usable until then.
    std::unique_ptr<Graphics::ISharedImage> imageHolder(image);
    std::unique_ptr<Graphics::ISharedBitmap> bitmapHolder(bitmap);
    if (image != nullptr)
    {
        Graphics::CImageGraphics* drawer = new Graphics::CImageGraphics;
        drawer->SetImage(image, bitmap);
        if (repeat)
        {
            drawer->SetMode(Graphics::CImageGraphics::kModeRepeat);
        }
        // Checked after "repeat" so that its mode replaces the tiling one. With both set to "true"
        // the picture is drawn stretched, yet defaultSize stays 0 x 0 and tiling stays true, so
        // axes without a given size still follow the content.
        if (Containers::IsAttributeEqual(attributes, "stretch", "true"))
        {
            drawer->SetMode(Graphics::CImageGraphics::kModeStretch);
        }
        if (!repeat)
        {
            defaultSize = drawer->GetImageSize();
        }
        tiling = repeat;
        return drawer;
    }
    Graphics::CColorDrawer* drawer = new Graphics::CColorDrawer(Graphics::CColor(0, 0, 0), true);
    drawer->SetColor(
        Containers::GetColorAttribute(attributes, "background_color", Graphics::CColor(0, 0, 0)));
    tiling = true;
    return drawer;
}

// Accepted values are above 0, so -1 can stand for "not given" without clashing with a real size.
int CSkinUIFactory::ReadSkinEdge(const IConstNamedAttributes& attributes, const char* axis)
{
    const char* text = attributes.GetValue(axis);
    if (text == nullptr)
    {
        return -1;
    }
    int64_t value = 0;
    // The minimum is taken in 64 bits before the cast: 5000000000 becomes 2147483647 instead of
    // wrapping to some smaller or negative number.
    if (ReadWholeNumber(text, value) && value > 0)
    {
        // Beyond the int range it is beyond the edge limit too: the size's clamp says so.
        return static_cast<int>(std::min<int64_t>(value, INT_MAX));
    }
    // "-5", "0", "abc", "5.5", "": warned about and read as not given, the one fallback for
    // every size that cannot be shown.
    Core::CCharString message;
    // The text from the file is added through AppendQuotedValue between two formatted parts. The
    // first part opens the quote and the second closes it, so they must be changed together.
    message.Format("SKIN: %s '", axis);
    AppendQuotedValue(message, text);
    Core::CCharString rest;
    rest.Format("' is not a size (a skin's %s is a whole number of pixels above 0): taken as "
                "not given",
                axis);
    message.AppendString(rest);
    AddMessage(Core::IMessageLog::kWarning, message.GetString());
    return -1;
}

// A failed step does not end the method early: failures are gathered in the result while the root,
// the handler state and the parameters are still set up.
bool CSkinUIFactory::BuildSkin(const IConstNamedAttributes& attributes)
{
    CSkinUIElementsHandler& handler = m_ElementsHandler;
    bool ok = handler.GetModelFactory().OnModelBegin(attributes);
    handler.PushTextStyle(attributes);

    ISkinWindow& window = *m_Window;
    window.SetShowInfo(Containers::IsAttributeEqual(attributes, "show_info", "true"));
    // The two flags have opposite defaults: information is off unless the text is "true", warnings
    // are on unless it is "false".
    window.SetShowWarnings(!Containers::IsAttributeEqual(attributes, "show_warnings", "false"));
    window.SetSkinName(attributes.GetValue("name"));
    window.SetSkinAuthor(attributes.GetValue("author"));
    window.SetSkinComment(attributes.GetValue("comment"));
    window.SetSkinEngineVersion("1.8");
    window.SetSkinLanguageVersion(attributes.GetValue("language_version"));
    const char* priority = attributes.GetValue("refresh_priority");
    if (priority != nullptr)
    {
        int value = 0;
        if (std::strcmp(priority, "normal") == 0)
        {
            value = 1;
        }
        else if (std::strcmp(priority, "high") == 0)
        {
            value = 2;
        }
        window.SetRefreshPriority(value);
    }

    // The background and whether it tiles: a tiling background lets the skin take the size of
    // its content on each axis that "width" / "height" do not fix.
    Core::C2DSize defaultSize;
    bool tiling = true;
    // The drawer is a raw pointer until one of the two root branches below passes it on, so a
    // return added in between would leak it.
    Graphics::C2DGraphicsBase* background = CreateBackground(attributes, defaultSize, tiling);

    // A given width or height replaces the picture's size on both axes; the axis not given
    // keeps the window's current size.
    const int width = ReadSkinEdge(attributes, "width");
    const int height = ReadSkinEdge(attributes, "height");
    // For a 300 x 200 picture in a 640 x 480 window, width "400" alone gives 400 x 480, not 400 x
    // 200.
    if (width != -1 || height != -1)
    {
        const Core::C2DSize current = window.GetSize();
        defaultSize = Core::C2DSize(width != -1 ? width : current.width,
                                    height != -1 ? height : current.height);
    }
    // A window, and the bitmap behind it, has edges of at most kMaxImageEdge; hosts count the
    // size in 16 bits. A larger size is clamped with a warning (the window itself also clamps
    // what its content asks for).
    const int edge = Core::Limits::kMaxImageEdge;
    // Each axis is clamped by itself, so the proportions can change. The message is formatted
    // first because it quotes the size before clamping.
    if (defaultSize.width > edge || defaultSize.height > edge)
    {
        Core::CCharString message;
        message.Format("SKIN: size %d x %d is larger than a window can be: clamped to %d x %d",
                       defaultSize.width, defaultSize.height, std::min(defaultSize.width, edge),
                       std::min(defaultSize.height, edge));
        AddMessage(Core::IMessageLog::kWarning, message.GetString());
        defaultSize =
            Core::C2DSize(std::min(defaultSize.width, edge), std::min(defaultSize.height, edge));
    }
    // A colour background with just width "400" gives a fixed width and an automatic height. A
    // picture that is not repeated fixes both axes, even when neither attribute is given.
    const bool autoWidth = width == -1 && tiling;
    const bool autoHeight = height == -1 && tiling;

    // Filled in here but installed after the root cell exists; the root-building calls below still
    // run under the handler's previous state.
    CSkinUIElementsHandler::CHandlerState state;
    state.m_LightMode = !Containers::IsAttributeEqual(attributes, "light_mode", "false");

    bool result = false;
    Layout::IGroupLayoutCell* cell = nullptr;
    CSkinUIElementsHandler::CWidgetPair host;
    host.widget = &window;
    if (!state.m_LightMode || Containers::IsAttributeEqual(attributes, "system_widget", "true"))
    {
        // The window is the root widget and paints the background itself.
        window.SetBackgroundGraphics(background);
        m_RootAdapter = false;
        // Kept in a variable rather than tested at once, so the cell is created and the host
        // pushed even when an option is refused.
        const bool optionsOk = handler.ApplyWidgetOptions(window, attributes);
        cell =
            handler.CreateWidgetCell(&window, attributes, defaultSize, autoWidth, autoHeight, true);
        handler.PushWidget(host);
        result = ok && optionsOk && cell != nullptr;
    }
    else
    {
        // The window only holds the root cell; the background is a light widget in a native
        // adapter of its own, which hosts the skin's content.
        m_RootAdapter = true;
        // The window's own cell gets an empty attribute set because SKIN's attributes go to the
        // background widget instead; passing them here too would apply them twice.
        const Containers::CNamedAttributes none;
        cell = handler.CreateWidgetCell(&window, none, Core::C2DSize(0, 0), true, true, false);
        // The window is pushed before the background is placed, so that it is the current host
        // when PlaceWidget runs.
        handler.PushWidget(host);
        GUI::LightWidgets::CGraphicsLightWidget* backgroundWidget =
            new GUI::LightWidgets::CGraphicsLightWidget(background, 1);
        const bool placed = handler.PlaceWidget(backgroundWidget, attributes, false, defaultSize,
                                                autoWidth, autoHeight, true);
        result = ok && placed && cell != nullptr;
    }

    if (cell != nullptr)
    {
        window.GetSkinUI().AddRootCell(cell);
        cell->SetLayoutEnabled(false);
    }
    state.m_RootCell = cell;
    handler.RestoreState(state);

    // Read here rather than through the window's param: an infinite value clamps like any
    // other out-of-range one, and NaN reads as fully opaque rather than reaching the window.
    float defaultOpacity = 1.0f;
    if (Containers::ReadOpacityAttribute(attributes, "window.opacity", defaultOpacity))
    {
        window.SetOpacity(defaultOpacity);
    }

    // "window.opacity" and "window.loaded", when the skin refers to them.
    ISkinModel& model = window.GetSkinUI().GetModel();
    ISkinModelExposure& exposure = handler.GetModelFactory().GetExposure();
    TPropertyParam<ISkinWindow, float>* opacityParam = new TPropertyParam<ISkinWindow, float>(
        &window, &ISkinWindow::GetOpacity, &ISkinWindow::SetOpacity, nullptr, nullptr, nullptr,
        nullptr, nullptr);
    FillPropertyInfo(opacityParam->GetInfo(), "Window Opacity",
                     DataModel::Objects::IConstParamInfo::kReal, 0.0f, 1.0f, defaultOpacity,
                     nullptr, nullptr);
    opacityParam->GetInfo().SetValueToText(
        new DataModel::Objects::CParamValueToText("%.2f", false, "{value}"), true);
    // The registration stands left of && so that it runs even when an earlier step has failed;
    // swapping the operands would skip it.
    result = AddPropertyParam(model, exposure, "window.opacity", opacityParam) && result;
    TConstPropertyParam<ISkinWindow, bool>* loadedParam =
        new TConstPropertyParam<ISkinWindow, bool>(&window, &ISkinWindow::IsLoaded,
                                                   ObjectEvent(window.GetLoadedEvents()), nullptr,
                                                   nullptr);
    FillPropertyInfo(loadedParam->GetInfo(), "Window Loaded",
                     DataModel::Objects::IConstParamInfo::kBoolean, 0.0f, 1.0f, 0.0f, nullptr,
                     "Not loaded;Loaded");
    result = AddConstPropertyParam(model, exposure, "window.loaded", loadedParam) && result;
    return result;
}

// Undoes BuildSkin's pushes in reverse order. m_RootAdapter carries the chosen root layout from
// the start handler to here, as the number of levels depends on it.
bool CSkinUIFactory::EndSkin()
{
    CSkinUIElementsHandler& handler = m_ElementsHandler;
    handler.PopWidget();
    if (m_RootAdapter)
    {
        // In the adapted layout the first pop removed the background's level; this one removes the
        // window, and the next call drops the background's cell and text style before the root's
        // own.
        handler.PopWidget();
        handler.PopCellAndTextStyle();
    }
    handler.PopCellAndTextStyle();
    // Comes last so that the build starts with the root levels already unwound; its answer decides
    // whether the closing element succeeds.
    return handler.BuildWidgets();
}

} // namespace SkinEngine
} // namespace Zephal
