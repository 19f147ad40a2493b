#pragma once
// CSkinUIElementsHandler: the build context of the skin UI builder. It owns the skin model
// factory of the skin it builds, registers the element commands with the skin parser, and
// keeps the stacks through which nested elements inherit their parent cell, table, host
// widget, 3D container, font and text colour; it defers the creation of native widgets to the
// build stage (its open-widget list) and creates the item factories of COLLECTION and FOREACH.
//
// Element tables. RegisterElementHandlers registers the model factory's parse handlers first
// (a skin may hold model elements), then LOAD_FONT, the layout elements (COLUMN, ROW, CELL,
// LAYER_STACK, TABLE, TABLE_ROW), COLLECTION and FOREACH (replacing the model factory's), then
// the elements of an element registrar when one is set. Widget elements join the table as
// their builders are written; until then the parser skips them ("Skipping 'X': unknown tag").
// RegisterPreParseHandlers registers the model factory's pre-parse handlers, then one start
// handler per UI element that declares the identifiers the element refers to ("string_id",
// "param_id", ...; VIEW_3D its viewpoint parameters when "persistent_viewpoint" is "true").
//
// Builders and readers (SkinUIElementsHandlerLayout/Widgets/Readers/Connect.cpp) return bool
// and keep going after a failed step; their answer is the AND of the steps. Derived
// parameters ("<id>.<prefix><property>": layout properties, "mouse_over", "focus", "opacity",
// "value", "zoom", "offset", "positions_count", "orientation", "pushed") are made only when the
// element has a non-empty "id" and the skin uses the name; the skin model owns them, and a
// name it refuses (taken) fails the reader. Binders queue a connection by identifier on the
// model factory (run at its link step, where a failed lookup fails the build) and register the
// reconnection to the model's fallback object with the skin data; an element without the
// identifier attribute gets the warning "<ELEMENT>: missing '<name>' attribute, the widget
// stays on its fallback object." and no connection (an empty value is queued and fails).
//
// Stack discipline: a start builder pushes what it opens and the element's end handler pops
// it. Every end handler pops only stacks that are not empty, so an end without its push changes
// nothing. When a stack is empty its top is the state's root value (Get... accessors).
//
// Build stage (BuildWidgets): the model factory's end (links, queued identifier connections),
// the root cell's layout switched to the enable-layout-at-build flag, "Building widgets..."
// (information), every open-widget entry run in order and deleted, every pending item factory
// told that this handler's list is gone. Its answer is the model end's.
//
// State: CHandlerState is the value record of the context at one point (root cell and its
// active cell, root table and its current row, root host pair, last widget pair, root 3D
// container, font, text colour, light mode). RestoreState installs one, GetState copies the
// current one with the live active cell, current row and last widget pair, CaptureCurrentState
// makes one from the tops of the stacks (what a collection item starts from).
//
// ClearStacks deletes every queued open command unrun, empties every stack (the 3D stack too),
// tells every pending item factory to forget this handler and forgets them, and cleans the
// model factory. A reset after a failed parse therefore leaves nothing that points into the
// unloaded skin.
//
// Text style (see SkinUIElementsHandlerText.cpp): PushTextStyle pushes a copy of the top font
// with the element's font attributes applied and the element's "text_color" (default: the top
// colour). Colours are packed as R | G << 8 | B << 16. Font numbers are read in the C locale;
// results outside the int range are clamped.
//
// Ownership: the parser, the message log, the skin data, the parent skin data and the
// resources manager are not owned. Cells, tables, widgets and 3D containers on the stacks are
// not owned; fonts on the font stack are. Commands of the open-widget list are owned; pending
// item factories belong to their collections. The element commands belong to the parser and
// point at this handler: the handler must outlive the parses that use them.
//
// Threads: the thread that parses (the UI thread); no lock.

#include "Zephal/Core/Limits.h"
#include "Zephal/Containers/NamedAttributes.h"
#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Core/Connect.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/Graphics/Color.h"
#include "Zephal/Graphics/SharedFont.h"
#include "Zephal/SkinEngine/SkinModelFactory.h"
#include "Zephal/SkinEngine/SkinParser.h"
#include "Zephal/SkinEngine/UI/SkinUI.h"
#include "Zephal/SkinEngine/UI/SkinWidgetOpenList.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace Zephal
{
namespace DataModel
{
class IReverse;
namespace Controls
{
class CBaseParamViewer;
class CParamControl;
class CParamViewerConfig;
class ICurveViewer;
class IParamViewerConfig;
class ISurfaceViewer;
} // namespace Controls
namespace GUIWidgets
{
class CPushableWidgetState;
} // namespace GUIWidgets
namespace Objects
{
class CParamInfo;
class IConstAction;
class IParamValueToText;
} // namespace Objects
} // namespace DataModel
namespace GUI
{
class CLightWidgetAdapter;
class CLightWidgetLayoutCell;
namespace Widgets
{
class CTextEditBoxBase;
class CTooltipBase;
} // namespace Widgets
class CWidgetLayoutCell;
class CResourcesManager;
class ICursor;
class ICreatableWidget;
class ILightWidget;
class IWidget;
namespace OpenGL
{
class C3DObjectBase;
class I3DObject;
} // namespace OpenGL
} // namespace GUI
namespace Graphics
{
class CImageCatalog;
class CTextDrawer;
class I2DSize;
class IFontDescription;
class ISharedBitmap;
class ISharedImage;
} // namespace Graphics
namespace DataModel
{
namespace GUIWidgets
{
class CGUIImageParamMeterGraphics;
class CImageGroupBoxGraphics;
class CImageJoystickGraphics;
class CParamKnobGraphics;
class CPushableImageWidgetGraphics;
} // namespace GUIWidgets
} // namespace DataModel
namespace Layout
{
class CGroupLayoutCell;
class CTableLayoutCell;
class IGroupLayoutCell;
class ILayoutCell;
class ILayoutOptions;
class ITableLayoutRow;
} // namespace Layout

namespace SkinEngine
{

class CSkinUICollectionItemFactory;

// Where the errors and warnings of collection items built after the load go (a count changed
// later, while the skin runs): the skin window takes them, to report each once per load.
// Without one, each count change whose items hold an error shows a report of its own.
class ISkinItemReports
{
public:
    // The messages of the items of one count change (called on the UI thread, possibly from
    // inside another report's modal loop).
    virtual void ReportItemMessages(const CoreUtilities::CMemMessageLog& log) = 0;

protected:
    ~ISkinItemReports() {}
};

class CSkinUIElementsHandler : public virtual ISkinWidgetOpenList
{
public:
    // A host or closed widget: the native widget, the light widget, either may be null.
    struct CWidgetPair
    {
        GUI::IWidget* widget = nullptr;           // not owned
        GUI::ILightWidget* lightWidget = nullptr; // not owned

        bool operator==(const CWidgetPair& other) const
        {
            return widget == other.widget && lightWidget == other.lightWidget;
        }
    };

    class CHandlerState
    {
    public:
        // Fresh: every pointer null, the default UI font at weight 400 without underline,
        // black, light mode on.
        CHandlerState();
        CHandlerState(const CHandlerState& other);
        CHandlerState& operator=(const CHandlerState& other);
        ~CHandlerState();

        Layout::IGroupLayoutCell* m_RootCell = nullptr;
        Layout::ILayoutCell* m_ActiveCell = nullptr;
        Layout::CTableLayoutCell* m_RootTable = nullptr;
        Layout::ITableLayoutRow* m_CurrentRow = nullptr;
        CWidgetPair m_RootHost;
        CWidgetPair m_LastWidget;
        GUI::OpenGL::I3DObject* m_Root3DObject = nullptr;
        Graphics::CSharedFont m_Font;
        int m_TextColor = 0;
        bool m_LightMode = true;
    };

    // Elements a host adds to the skin language (its own widgets): called after the built-in
    // commands are registered, in both passes (preParse true for the pre-parse table).
    class IElementRegistrar
    {
    public:
        virtual void RegisterElements(CSkinParser& parser, CSkinUIElementsHandler& handler,
                                      bool preParse) = 0;
        virtual ~IElementRegistrar() {}
    };

    typedef bool (CSkinUIElementsHandler::*StartMember)(const Containers::IConstNamedAttributes&);
    typedef bool (CSkinUIElementsHandler::*EndMember)();

    // parentSkinData: the skin data of the skin that holds the collection this handler builds
    // an item of (identifiers are then looked up in its model), or null.
    CSkinUIElementsHandler(CoreUtilities::CMemMessageLog* log, CSkinParser* parser,
                           ISkinUI& skinData, GUI::CResourcesManager* resourcesManager,
                           ISkinUI* parentSkinData);
    CSkinUIElementsHandler(const CSkinUIElementsHandler&) = delete;
    CSkinUIElementsHandler& operator=(const CSkinUIElementsHandler&) = delete;
    ~CSkinUIElementsHandler() override;

    // ISkinWidgetOpenList
    void AddOpenWidget(GUI::IChildCreate* widget, Core::ICommand* command) override;
    void RemoveOpenWidget(GUI::IChildCreate* widget) override;

    void RegisterElementHandlers();
    void RegisterPreParseHandlers();
    bool BuildWidgets();
    // Null: the handler itself.
    void SetOpenList(ISkinWidgetOpenList* list);
    ISkinWidgetOpenList* GetOpenList() const { return m_OpenList; }
    // Not owned; null: none. The item factories this handler makes, and the handlers of their
    // items, pass it on.
    void SetItemReports(ISkinItemReports* reports) { m_ItemReports = reports; }
    ISkinItemReports* GetItemReports() const { return m_ItemReports; }
    void SetEnableLayoutAtBuild(bool enable) { m_EnableLayoutAtBuild = enable; }
    // Not owned; null: none.
    void SetElementRegistrar(IElementRegistrar* registrar) { m_Registrar = registrar; }
    // The MODEL begin of a collection item; an item takes its parent's refresh priority.
    bool BeginItem(const Containers::IConstNamedAttributes& attributes);

    void RestoreState(const CHandlerState& state);
    CHandlerState GetState() const;
    CHandlerState CaptureCurrentState() const;
    void ClearStacks();

    // Deferred creation under the current host (top of the widget stack, else the root host):
    // under its light widget when it has one, else under its native widget, else nothing.
    void QueueOpenWidget(GUI::ICreatableWidget& widget);
    void QueueOpenChildWindow(GUI::IChildCreate& child);

    // Text, font and cursor attributes.
    void PushTextStyle(const Containers::IConstNamedAttributes& attributes);
    void ApplyFontAttributes(Graphics::IFontDescription& font,
                             const Containers::IConstNamedAttributes& attributes);
    bool ApplyTextLayout(Graphics::CTextDrawer& drawer,
                         const Containers::IConstNamedAttributes& attributes);
    // A new cursor (the caller owns it), or null.
    GUI::ICursor* ReadCursor(const Containers::IConstNamedAttributes& attributes);
    bool BuildLoadFont(const Containers::IConstNamedAttributes& attributes);

    // Layout elements (SkinUIElementsHandlerLayout.cpp). Builders push what they make (text
    // style, cell, table); the end handlers pop it.
    bool BuildColumn(const Containers::IConstNamedAttributes& attributes);
    bool BuildRow(const Containers::IConstNamedAttributes& attributes);
    bool BuildLayerStack(const Containers::IConstNamedAttributes& attributes);
    bool BuildCell(const Containers::IConstNamedAttributes& attributes);
    bool BuildGroupCell(const Containers::IConstNamedAttributes& attributes, int layoutType);
    bool BuildTable(const Containers::IConstNamedAttributes& attributes);
    bool BuildTableRow(const Containers::IConstNamedAttributes& attributes);
    // Puts cell into the current parent (top of the cell stack, else the root cell) and pushes
    // it; a cell without any parent is only pushed.
    bool AddLayoutCell(Layout::IGroupLayoutCell* cell,
                       const Containers::IConstNamedAttributes& attributes);
    // Null options: true, nothing read.
    bool ApplyChildLayoutOptions(Layout::ILayoutOptions* options,
                                 const Containers::IConstNamedAttributes& attributes);
    bool ApplyGroupCellOptions(Layout::IGroupLayoutCell& cell,
                               const Containers::IConstNamedAttributes& attributes);
    bool ApplyGroupLayoutOptions(Layout::CGroupLayoutCell& cell,
                                 const Containers::IConstNamedAttributes& attributes);
    // The cell of a widget element, added to the current parent and pushed; null on failure
    // (the cell then stays in the tree all the same).
    GUI::CLightWidgetLayoutCell*
    CreateLightWidgetCell(GUI::ILightWidget* widget,
                          const Containers::IConstNamedAttributes& attributes,
                          const Core::C2DSize& size, bool autoWidth, bool autoHeight, bool useSize);
    GUI::CWidgetLayoutCell* CreateWidgetCell(GUI::IWidget* widget,
                                             const Containers::IConstNamedAttributes& attributes,
                                             const Core::C2DSize& size, bool autoWidth,
                                             bool autoHeight, bool useSize);
    // Cell, deferred creation under the current host and push of (adapter, hosted light widget).
    bool PlaceHostedLightWidget(GUI::CLightWidgetAdapter* adapter,
                                const Containers::IConstNamedAttributes& attributes,
                                const Core::C2DSize& size, bool autoWidth, bool autoHeight,
                                bool useSize);
    // As PlaceHostedLightWidget, and the widget is registered with the skin data.
    bool PlaceNativeWidget(GUI::ICreatableWidget* widget,
                           const Containers::IConstNamedAttributes& attributes,
                           const Core::C2DSize& size, bool autoWidth, bool autoHeight,
                           bool useSize);

    // Common widget attributes and placement (SkinUIElementsHandlerWidgets.cpp).
    // Takes a widget about to be placed from the build's widget budget (false: refused).
    bool SpendWidget();
    // A light widget (taken: it ends up owned by its host or by its adapter) placed as a light
    // child of the current host, or wrapped in a native adapter when there is no light host,
    // light mode is off or "system_widget" is "true".
    bool PlaceWidget(GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes,
                     bool mouseSensitiveByDefault, const Core::C2DSize& size, bool autoWidth,
                     bool autoHeight, bool useSize);
    bool ApplyLightWidgetOptions(GUI::ILightWidget& widget,
                                 const Containers::IConstNamedAttributes& attributes);
    bool ApplyWidgetOptions(GUI::IWidget& widget,
                            const Containers::IConstNamedAttributes& attributes);
    bool ApplyEditBoxOptions(GUI::Widgets::CTextEditBoxBase& box,
                             const Containers::IConstNamedAttributes& attributes);
    bool ReadMeterViewerOptions(DataModel::Controls::CBaseParamViewer& viewer,
                                const Containers::IConstNamedAttributes& attributes);
    // Pen style: "dash" 1, "dot" 2, "dash_dot" 3, "dash_dot_dot" 4, else 0.
    static int ReadLineStyle(const Containers::IConstNamedAttributes& attributes, const char* name);
    // prefix + "draw_style": "points" 0, "wireframe" 1, else 2.
    static int ReadDrawStyle(const Containers::IConstNamedAttributes& attributes,
                             const char* prefix);

    // Parameter viewer and control attribute readers (SkinUIElementsHandlerReaders.cpp). The
    // prefix (null or empty: none) goes in front of every attribute name read and after
    // "<id>." in every derived parameter made.
    bool ReadParamViewerOptions(const Containers::IConstNamedAttributes& attributes,
                                DataModel::Controls::IParamViewerConfig& config,
                                const char* prefix);
    bool ReadCurveViewerOptions(const Containers::IConstNamedAttributes& attributes,
                                DataModel::Controls::ICurveViewer& viewer, const char* prefix);
    bool ReadParamControlOptions(const Containers::IConstNamedAttributes& attributes,
                                 DataModel::Controls::CParamControl& control, const char* prefix);
    bool ExposeControlValue(const Containers::IConstNamedAttributes& attributes,
                            DataModel::Controls::CParamControl& control, const char* prefix);
    bool ExposePushedState(const Containers::IConstNamedAttributes& attributes,
                           DataModel::GUIWidgets::CPushableWidgetState& state);

    // Graph elements and their axes (SkinUIElementsHandlerGraphs.cpp).
    bool BuildCurveGraph(const Containers::IConstNamedAttributes& attributes);
    bool BuildXYCurvesGraph(const Containers::IConstNamedAttributes& attributes);
    bool BuildSurfaceColormap2DPlot(const Containers::IConstNamedAttributes& attributes);
    bool BuildGrid(const Containers::IConstNamedAttributes& attributes);
    bool BuildCurveGrid(const Containers::IConstNamedAttributes& attributes);
    bool BuildRuler(const Containers::IConstNamedAttributes& attributes);
    bool BuildCurveXScale(const Containers::IConstNamedAttributes& attributes);
    bool BuildCurveYScale(const Containers::IConstNamedAttributes& attributes);
    bool BuildColorScale(const Containers::IConstNamedAttributes& attributes);
    // The x, y and z axis configurations behind prefix + "x_", "y_", "z_" (all three read).
    bool ReadSurfaceViewerOptions(const Containers::IConstNamedAttributes& attributes,
                                  DataModel::Controls::ISurfaceViewer& viewer, const char* prefix);
    void RegisterGraphElements(CSkinParser& parser);

    // Text, string and tooltip elements (SkinUIElementsHandlerStrings.cpp).
    bool BuildText(const Containers::IConstNamedAttributes& attributes);
    bool BuildTextField(const Containers::IConstNamedAttributes& attributes);
    bool BuildTextEditBox(const Containers::IConstNamedAttributes& attributes);
    bool BuildParamText(const Containers::IConstNamedAttributes& attributes);
    bool BuildParamTextEditBox(const Containers::IConstNamedAttributes& attributes);
    bool BuildTooltip(const Containers::IConstNamedAttributes& attributes);
    bool BuildParamTooltip(const Containers::IConstNamedAttributes& attributes);
    bool ApplyTooltipOptions(GUI::Widgets::CTooltipBase& tooltip,
                             const Containers::IConstNamedAttributes& attributes);
    // Made by the first tooltip, then the start of every tooltip's font; null before.
    const Graphics::CFontDescription* GetTooltipBaseFont() const { return m_TooltipBaseFont.get(); }
    void RegisterTextElements(CSkinParser& parser);

    // 3D view and 3D object elements (SkinUIElementsHandler3D.cpp).
    bool BuildView3D(const Containers::IConstNamedAttributes& attributes);
    bool BuildXYCurves3D(const Containers::IConstNamedAttributes& attributes);
    bool BuildColorSurface3D(const Containers::IConstNamedAttributes& attributes);
    bool BuildGrid3D(const Containers::IConstNamedAttributes& attributes);
    bool Read3DObjectOptions(GUI::OpenGL::I3DObject& object,
                             const Containers::IConstNamedAttributes& attributes);
    // Adds object (taken) to the current 3D parent and pushes it; without a parent the object
    // is deleted and the answer is false.
    bool Add3DObject(GUI::OpenGL::I3DObject* object);
    // Takes what the object draws from the build's 3D samples and hands it its grant (false:
    // the build is spent and the object draws nothing); a handler without parser charges none.
    // An object whose size the skin left at its default (holdDefault) is held to what is left
    // instead, with a warning: a skin that never chose a size is not refused for it.
    bool Charge3DObject(GUI::OpenGL::C3DObjectBase& object, bool holdDefault = false);
    void Register3DElements(CSkinParser& parser);

    // Pads (SkinUIElementsHandlerPads.cpp).
    bool BuildXYParamPad(const Containers::IConstNamedAttributes& attributes);
    bool BuildXYZoomSelectPad(const Containers::IConstNamedAttributes& attributes);
    bool BuildXYZParamScratchPad(const Containers::IConstNamedAttributes& attributes);
    bool BuildXYZImageParamJoystick(const Containers::IConstNamedAttributes& attributes);
    // "<ELEMENT>, not connected to any parameter (<axes>)" as a warning.
    void WarnUnconnectedPad(const char* axes);
    // "width" and "height" (absent: 0, that dimension following the cell) to the graphics and
    // the placement, mouse sensitive by default.
    bool PlacePad(GUI::ILightWidget* widget, Graphics::I2DSize& graphics,
                  const Containers::IConstNamedAttributes& attributes);
    void RegisterPadElements(CSkinParser& parser);

    // Connection by identifier (SkinUIElementsHandlerConnect.cpp). Each queues a connection of
    // target to the object the attribute names (looked up when the model is complete) and
    // registers the reconnection to the model's fallback object at unload. Without the
    // attribute: a warning, and the target stays on its fallback object.
    void BindParamId(Core::TIConnect<TICaptureParam>& target,
                     const Containers::IConstNamedAttributes& attributes,
                     const char* prefix = nullptr);
    void BindConstParamId(Core::TIConnect<TIConstCaptureParam>& target,
                          const Containers::IConstNamedAttributes& attributes);
    void BindParamInfoId(DataModel::Controls::CParamViewerConfig& target,
                         const Containers::IConstNamedAttributes& attributes,
                         const char* prefix = nullptr);
    void BindStringId(Core::TIConnect<TICaptureString>& target,
                      const Containers::IConstNamedAttributes& attributes,
                      const char* prefix = nullptr);
    void BindConstStringId(Core::TIConnect<TIConstCaptureString>& target,
                           const Containers::IConstNamedAttributes& attributes,
                           const char* prefix = nullptr);
    void BindCurveId(Core::TIConnect<TIConstCaptureCurve>& target,
                     const Containers::IConstNamedAttributes& attributes,
                     const char* prefix = nullptr);
    void BindSurfaceId(Core::TIConnect<TIConstCaptureSurface>& target,
                       const Containers::IConstNamedAttributes& attributes);
    void BindActionId(Core::TIConnect<DataModel::Objects::IConstAction>& target,
                      const Containers::IConstNamedAttributes& attributes);

    // Pre-parse declarations: the identifiers an element refers to, declared as used.
    bool DeclareStringId(const Containers::IConstNamedAttributes& attributes);
    bool DeclareParamId(const Containers::IConstNamedAttributes& attributes);
    bool DeclareXYZParamIds(const Containers::IConstNamedAttributes& attributes);
    bool DeclareZoomPadIds(const Containers::IConstNamedAttributes& attributes);
    bool DeclareParamInfoId(const Containers::IConstNamedAttributes& attributes);
    bool DeclareXYZParamInfoIds(const Containers::IConstNamedAttributes& attributes);
    bool DeclareCurveId(const Containers::IConstNamedAttributes& attributes);
    bool DeclareSurfaceId(const Containers::IConstNamedAttributes& attributes);
    bool DeclareActionId(const Containers::IConstNamedAttributes& attributes);
    bool DeclareXYCurveIds(const Containers::IConstNamedAttributes& attributes);
    bool DeclareViewpoint(const Containers::IConstNamedAttributes& attributes);

    // Derived parameters: "<id>.<prefix><property>" when the element has a non-empty "id" and
    // the skin uses that name (its exposure mask); false and nothing made otherwise.
    bool GetDerivedName(const Containers::IConstNamedAttributes& attributes, const char* prefix,
                        const char* property, Core::CCharString& name, int& mask);
    // Registers an owned derived parameter with the skin model; the answer is the model's.
    bool AddDerivedParam(const char* name, int mask, TICaptureParamWrapper* param);
    bool AddConstDerivedParam(const char* name, int mask, TIConstCaptureParamWrapper* param);
    // Fills a derived parameter's own record as a temporary record would: name, range, the
    // value texts (taken; null: the record's default conversion), default, then type.
    static void FillDerivedInfo(DataModel::Objects::CParamInfo& info, const char* name, int type,
                                float min, float max, DataModel::Objects::IParamValueToText* texts,
                                float defaultValue);
    // One exposed property of an element: nothing made (and true) when the skin does not use the
    // derived name of property; otherwise make() builds the wrapper, its record is filled with
    // infoName (null: the derived name), type, range, texts() (taken, may be null) and value,
    // and add registers it (AddDerivedParam or AddConstDerivedParam).
    template <class Param, class Make, class Texts>
    bool ExposeDerived(const Containers::IConstNamedAttributes& attributes, const char* property,
                       const char* infoName, int type, float min, float max, Texts texts,
                       float value, Make make,
                       bool (CSkinUIElementsHandler::*add)(const char*, int, Param*))
    {
        Core::CCharString name;
        int mask = 0;
        if (!GetDerivedName(attributes, nullptr, property, name, mask))
        {
            return true;
        }
        auto* param = make();
        FillDerivedInfo(param->GetInfo(), infoName != nullptr ? infoName : name.GetString(), type,
                        min, max, texts(), value);
        return (this->*add)(name.GetString(), mask, param);
    }

    // Images (SkinUIElementsHandlerImages.cpp). Name parts are joined into attribute names
    // ("image", "_hover" → "image_hover"); see the file for the naming convention. Loaders hand
    // out shares the caller deletes (null when nothing was found); the state loaders hand the
    // pictures to their target and keep nothing.
    bool LoadSkinImage(const Containers::IConstNamedAttributes& attributes,
                       std::initializer_list<const char*> nameParts, Graphics::ISharedImage*& image,
                       Graphics::ISharedBitmap*& bitmap);
    bool LoadNamedImage(const Containers::IConstNamedAttributes& attributes, const char* name,
                        Graphics::ISharedImage*& image, Graphics::ISharedBitmap*& bitmap);
    bool LoadStateImage(DataModel::GUIWidgets::CPushableImageWidgetGraphics& target,
                        const Containers::IConstNamedAttributes& attributes,
                        std::initializer_list<const char*> nameParts, int index);
    bool LoadStateImage(DataModel::GUIWidgets::CParamKnobGraphics& target,
                        const Containers::IConstNamedAttributes& attributes,
                        std::initializer_list<const char*> nameParts, int index);
    bool LoadStateImage(DataModel::GUIWidgets::CGUIImageParamMeterGraphics& target,
                        const Containers::IConstNamedAttributes& attributes,
                        std::initializer_list<const char*> nameParts, int index);
    bool LoadStateImage(Graphics::CImageCatalog& target,
                        const Containers::IConstNamedAttributes& attributes,
                        std::initializer_list<const char*> nameParts, int index);
    bool LoadStateImage(DataModel::GUIWidgets::CImageJoystickGraphics& target,
                        const Containers::IConstNamedAttributes& attributes,
                        std::initializer_list<const char*> nameParts, int index);
    bool LoadStateImage(DataModel::GUIWidgets::CImageGroupBoxGraphics& target,
                        const Containers::IConstNamedAttributes& attributes,
                        std::initializer_list<const char*> nameParts, int index);
    // The five state images of a pushable widget, or film strips of a knob or parameter button
    // ("image" and its state suffixes), then the size fitted to them.
    template <class Target>
    bool LoadStateImages(Target& target, const Containers::IConstNamedAttributes& attributes)
    {
        LoadStateImage(target, attributes, {"image"}, 1);
        LoadStateImage(target, attributes, {"image", "_disabled"}, 0);
        LoadStateImage(target, attributes, {"image", "_hover"}, 3);
        LoadStateImage(target, attributes, {"image", "_focus"}, 2);
        LoadStateImage(target, attributes, {"image", "_pushed"}, 4);
        target.FitSizeToImages();
        return true;
    }
    bool BuildImage(const Containers::IConstNamedAttributes& attributes);
    bool BuildImageGroupBox(const Containers::IConstNamedAttributes& attributes);

    // Parameter controls, buttons and switches (SkinUIElementsHandlerControls.cpp).
    bool BuildImageParamKnob(const Containers::IConstNamedAttributes& attributes);
    bool BuildImageParamSlider(const Containers::IConstNamedAttributes& attributes);
    bool BuildImageParamMeter(const Containers::IConstNamedAttributes& attributes);
    bool BuildImageParamLinearMeter(const Containers::IConstNamedAttributes& attributes);
    bool BuildImageParamButton(const Containers::IConstNamedAttributes& attributes);
    bool BuildInvisibleParamButton(const Containers::IConstNamedAttributes& attributes);
    bool BuildImageParamToggleSwitch(const Containers::IConstNamedAttributes& attributes);
    bool BuildInvisibleParamToggleSwitch(const Containers::IConstNamedAttributes& attributes);
    bool BuildImageParamMenuButton(const Containers::IConstNamedAttributes& attributes);
    bool BuildInvisibleParamMenuButton(const Containers::IConstNamedAttributes& attributes);
    bool BuildImageActionButton(const Containers::IConstNamedAttributes& attributes);
    bool BuildInvisibleActionButton(const Containers::IConstNamedAttributes& attributes);
    bool BuildParamTextControl(const Containers::IConstNamedAttributes& attributes);
    // The element table's rows of the image and control builders.
    void RegisterImageAndControlHandlers();

    // Shared steps of the end handlers.
    void PopCellAndTextStyle();
    void PopWidget();
    void Pop3DObject();

    // End handlers.
    bool EndCell();
    bool EndTable();
    bool EndTableRow();
    bool EndWidget();
    bool EndView3D();
    bool End3DObject();
    bool EndTooltip();

    // COLLECTION and FOREACH.
    bool BeginCollection(const Containers::IConstNamedAttributes& attributes);
    bool EndCollection();
    bool BeginForEach(const Containers::IConstNamedAttributes& attributes);
    bool EndForEach();

    // Stacks (pushes for the builders; tops fall back on the state's root values).
    void PushCell(Layout::IGroupLayoutCell* cell) { m_Cells.push_back(cell); }
    void PushTable(Layout::CTableLayoutCell* table) { m_Tables.push_back(table); }
    void PushWidget(const CWidgetPair& pair) { m_Widgets.push_back(pair); }
    void Push3DObject(GUI::OpenGL::I3DObject* object) { m_3DObjects.push_back(object); }
    void PushFont(const Graphics::CSharedFont& font);
    void PushTextColor(int color) { m_Colors.push_back(color); }
    Layout::IGroupLayoutCell* GetCurrentCell() const;
    Layout::CTableLayoutCell* GetCurrentTable() const;
    CWidgetPair GetCurrentHost() const;
    GUI::OpenGL::I3DObject* GetCurrent3DObject() const;
    const Graphics::CSharedFont& GetCurrentFont() const;
    int GetCurrentTextColor() const;
    size_t GetCellStackSize() const { return m_Cells.size(); }
    size_t GetTableStackSize() const { return m_Tables.size(); }
    size_t GetWidgetStackSize() const { return m_Widgets.size(); }
    size_t Get3DStackSize() const { return m_3DObjects.size(); }
    size_t GetFontStackSize() const { return m_Fonts.size(); }
    size_t GetColorStackSize() const { return m_Colors.size(); }
    size_t GetOpenWidgetsCount() const { return m_OpenWidgets.size(); }
    size_t GetPendingItemFactoriesCount() const { return m_PendingItemFactories.size(); }
    const CWidgetPair& GetLastWidget() const { return m_LastWidget; }
    void SetLastWidget(const CWidgetPair& pair) { m_LastWidget = pair; }
    // A pending item factory that is going away.
    void ForgetItemFactory(CSkinUICollectionItemFactory* factory);
    // Errors that the collection items of this handler's build put into its log, forwarded or
    // logged there directly (lookups in the parent model): the report shows them, but they do
    // not refuse the skin (the items are kept). Item builds nest (BeginItemBuild and
    // EndItemBuild pair up); the errors the log receives while the outermost runs count.
    void BeginItemBuild();
    void EndItemBuild();
    int GetItemErrorsCount() const { return m_ItemErrors; }
    void ResetItemErrors() { m_ItemErrors = 0; }

    CSkinModelFactory& GetModelFactory() { return m_ModelFactory; }
    ISkinUI& GetSkinData() const { return *m_SkinData; }
    ISkinUI* GetParentSkinData() const { return m_ParentSkinData; }
    CSkinParser* GetParser() const { return m_Parser; }
    CoreUtilities::CMemMessageLog* GetMessageLog() const { return m_Log; }
    GUI::CResourcesManager* GetResourcesManager() const { return m_ResourcesManager; }
    const CHandlerState& GetHandlerState() const { return m_State; }

    static void RegisterElementStartMember(CSkinParser& parser, const char* name,
                                           CSkinUIElementsHandler* handler, StartMember member);
    static void RegisterElementEndMember(CSkinParser& parser, const char* name,
                                         CSkinUIElementsHandler* handler, EndMember member);

    // Colours as the colour stack packs them.
    static int PackColor(const Graphics::CColor& color);
    static Graphics::CColor UnpackColor(int color);
    // The attribute name with the optional prefix in front.
    static Core::CCharString Prefixed(const char* prefix, const char* name);

private:
    struct COpenWidget
    {
        GUI::IChildCreate* widget; // not owned
        Core::ICommand* command;   // owned; null once removed
    };

    bool EndRecordedCollection(bool forEach);
    void AddMessage(int32_t type, const char* text);

    bool DeclareIds(const Containers::IConstNamedAttributes& attributes,
                    std::initializer_list<const char*> names);

    CSkinParser* m_Parser;                            // not owned
    std::vector<Layout::IGroupLayoutCell*> m_Cells;   // not owned
    std::vector<Layout::CTableLayoutCell*> m_Tables;  // not owned
    std::vector<GUI::OpenGL::I3DObject*> m_3DObjects; // not owned
    std::vector<CWidgetPair> m_Widgets;
    std::vector<std::unique_ptr<Graphics::CSharedFont>> m_Fonts;
    std::vector<int> m_Colors;
    CWidgetPair m_LastWidget;
    std::vector<COpenWidget> m_OpenWidgets;
    size_t m_RunningOpenWidget; // index of the entry being run by BuildWidgets, else npos
    std::vector<CSkinUICollectionItemFactory*> m_PendingItemFactories; // owned by collections
    CoreUtilities::CMemMessageLog* m_Log;                              // not owned
    GUI::CResourcesManager* m_ResourcesManager;                        // not owned
    CSkinModelFactory m_ModelFactory;
    ISkinUI* m_SkinData;                       // not owned
    ISkinUI* m_ParentSkinData;                 // not owned; null: none
    ISkinWidgetOpenList* m_OpenList;           // not owned; this handler by default
    ISkinItemReports* m_ItemReports = nullptr; // not owned; null: none
    bool m_EnableLayoutAtBuild;
    CHandlerState m_State;
    IElementRegistrar* m_Registrar = nullptr; // not owned
    std::unique_ptr<Graphics::CFontDescription> m_TooltipBaseFont;
    int m_ItemErrors = 0;
    int m_ItemBuilds = 0;        // item builds running
    int m_ErrorsBeforeItems = 0; // errors of the log when the outermost began
};

} // namespace SkinEngine
} // namespace Zephal
