#include "Zephal/SkinEngine/UI/SkinUIFactory.h"

#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/GUI/WidgetLayoutCell.h"
#include "Zephal/Graphics/ColorAttribute.h"
#include "Zephal/Graphics/ColorDrawer.h"
#include "Zephal/Layout/GroupLayoutCell.h"
#include "Zephal/SkinEngine/PropertyParams.h"

#include <cstring>

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;

CSkinUIFactory::CSkinUIFactory(CoreUtilities::CMemMessageLog* log, CSkinParser* parser,
                               ISkinWindow& window, GUI::CResourcesManager* resourcesManager)
    : m_Log(log),
      m_Parser(parser),
      m_PreParsed(false),
      m_Window(&window),
      m_RootAdapter(false),
      m_ElementsHandler(log, parser, window.GetSkinUI(), resourcesManager, nullptr)
{
    ResetHandlerState();
    RegisterHandlers();
}

CSkinUIFactory::~CSkinUIFactory()
{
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
            m_PreParsed = false;
            return true;
        }
    }
    AddMessage(Core::IMessageLog::kError, "Fatal error: skin parsing failed");
    m_PreParsed = false;
    return false;
}

Layout::IGroupLayoutCell* CSkinUIFactory::CreateRootCell(const IConstNamedAttributes& attributes)
{
    int layoutType = Layout::kVerticalLayout;
    const char* type = attributes.GetValue("layout_type");
    if (type != nullptr)
    {
        if (std::strcmp(type, "row") == 0)
        {
            layoutType = Layout::kHorizontalLayout;
        }
        else if (std::strcmp(type, "layer_stack") == 0)
        {
            layoutType = Layout::kStackLayout;
        }
    }
    int margin = Containers::GetIntAttribute(attributes, "margin", 0);
    int hMargin = Containers::GetIntAttribute(attributes, "h_margin", margin);
    int vMargin = Containers::GetIntAttribute(attributes, "v_margin", margin);
    int spacing = Containers::GetIntAttribute(attributes, "spacing", 0);
    return new GUI::CWidgetLayoutCell(m_Window, hMargin, vMargin, spacing, layoutType);
}

bool CSkinUIFactory::BuildSkin(const IConstNamedAttributes& attributes)
{
    CSkinUIElementsHandler& handler = m_ElementsHandler;
    bool ok = handler.GetModelFactory().OnModelBegin(attributes);
    handler.PushTextStyle(attributes);

    ISkinWindow& window = *m_Window;
    window.SetShowInfo(Containers::IsAttributeEqual(attributes, "show_info", "true"));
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

    // The background: the skin's colour (black by default), painted by the window. Without an
    // image the drawer tiles, so the skin takes the size its content needs on each axis it does
    // not fix with "width" or "height".
    Graphics::CColorDrawer* background = new Graphics::CColorDrawer(Graphics::CColor(0, 0, 0), true);
    background->SetColor(Containers::GetColorAttribute(attributes, "background_color",
                                                       Graphics::CColor(0, 0, 0)));
    const bool tiling = true;
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    Core::C2DSize defaultSize(0, 0);
    if (width != -1 || height != -1)
    {
        const Core::C2DSize current = window.GetSize();
        defaultSize = Core::C2DSize(width != -1 ? width : current.width,
                                    height != -1 ? height : current.height);
    }
    window.SetBackgroundGraphics(background);

    CSkinUIElementsHandler::CHandlerState state;
    state.m_LightMode = !Containers::IsAttributeEqual(attributes, "light_mode", "false");

    // The root level: the root cell (pushed as a cell without parent is) and the window as the
    // host of the skin's content.
    m_RootAdapter = false;
    Layout::IGroupLayoutCell* cell = CreateRootCell(attributes);
    cell->SetPreferredSize(defaultSize);
    cell->SetAutoWidth(width == -1 && tiling);
    cell->SetAutoHeight(height == -1 && tiling);
    handler.PushCell(cell);
    CSkinUIElementsHandler::CWidgetPair host;
    host.widget = &window;
    handler.PushWidget(host);

    window.GetSkinUI().AddRootCell(cell);
    cell->SetLayoutEnabled(false);
    state.m_RootCell = cell;
    handler.RestoreState(state);

    float defaultOpacity = 1.0f;
    const char* opacityText = attributes.GetValue("window.opacity");
    if (opacityText != nullptr && opacityText[0] != '\0')
    {
        float opacity = std::strchr(opacityText, '%') == nullptr
                            ? Containers::GetFloatAttribute(attributes, "window.opacity", 1.0f)
                            : Containers::GetFloatAttribute(attributes, "window.opacity", 100.0f) * 0.01f;
        // NaN (not above 0) becomes 0 as a negative value would.
        if (!(opacity > 0.0f))
        {
            opacity = 0.0f;
        }
        if (opacity > 1.0f)
        {
            opacity = 1.0f;
        }
        window.SetOpacity(opacity);
        defaultOpacity = opacity;
    }

    // "window.opacity" and "window.loaded", when the skin refers to them.
    ISkinModel& model = window.GetSkinUI().GetModel();
    ISkinModelExposure& exposure = handler.GetModelFactory().GetExposure();
    TPropertyParam<ISkinWindow, float>* opacityParam = new TPropertyParam<ISkinWindow, float>(
        &window, &ISkinWindow::GetOpacity, &ISkinWindow::SetOpacity, nullptr, nullptr, nullptr,
        nullptr, nullptr);
    FillPropertyInfo(opacityParam->GetInfo(), "Window Opacity", DataModel::Objects::IConstParamInfo::kReal,
                     0.0f, 1.0f, defaultOpacity, nullptr, nullptr);
    opacityParam->GetInfo().SetValueToText(
        new DataModel::Objects::CParamValueToText("%.2f", false, "{value}"), true);
    ok = AddPropertyParam(model, exposure, "window.opacity", opacityParam) && ok;
    TConstPropertyParam<ISkinWindow, bool>* loadedParam = new TConstPropertyParam<ISkinWindow, bool>(
        &window, &ISkinWindow::IsLoaded, &window.GetLoadedEvents(), nullptr, nullptr);
    FillPropertyInfo(loadedParam->GetInfo(), "Window Loaded", DataModel::Objects::IConstParamInfo::kBoolean,
                     0.0f, 1.0f, 0.0f, nullptr, "Not loaded;Loaded");
    ok = AddConstPropertyParam(model, exposure, "window.loaded", loadedParam) && ok;
    return ok;
}

bool CSkinUIFactory::EndSkin()
{
    CSkinUIElementsHandler& handler = m_ElementsHandler;
    handler.PopWidget();
    if (m_RootAdapter)
    {
        handler.PopWidget();
        handler.PopCellAndTextStyle();
    }
    handler.PopCellAndTextStyle();
    return handler.BuildWidgets();
}

} // namespace SkinEngine
} // namespace Zephal
