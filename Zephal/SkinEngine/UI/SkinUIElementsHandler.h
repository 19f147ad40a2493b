#pragma once
// CSkinUIElementsHandler: the build context of the skin UI builder. It owns the skin model
// factory of the skin it builds, registers the element commands with the skin parser, and
// keeps the stacks through which nested elements inherit their parent cell, table, host
// widget, 3D container, font and text colour; it defers the creation of native widgets to the
// build stage (its open-widget list) and creates the item factories of COLLECTION and FOREACH.
//
// Element tables. RegisterElementHandlers registers the model factory's parse handlers first
// (a skin may hold model elements), then LOAD_FONT, COLLECTION and FOREACH (replacing the
// model factory's). Widget and layout elements join the table as their builders are written;
// until then the parser skips them ("Skipping 'X': unknown tag"). RegisterPreParseHandlers
// registers the model factory's pre-parse handlers, then one start handler per UI element that
// declares the identifiers the element refers to ("string_id", "param_id", ...).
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

#include "Zephal/Containers/NamedAttributes.h"
#include "Zephal/Core/2DRectangle.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/Graphics/Color.h"
#include "Zephal/Graphics/SharedFont.h"
#include "Zephal/SkinEngine/SkinModelFactory.h"
#include "Zephal/SkinEngine/SkinParser.h"
#include "Zephal/SkinEngine/UI/SkinUI.h"
#include "Zephal/SkinEngine/UI/SkinWidgetOpenList.h"

#include <memory>
#include <vector>

namespace Zephal
{
namespace GUI
{
class CResourcesManager;
class ICursor;
class ICreatableWidget;
class ILightWidget;
class IWidget;
namespace OpenGL
{
class I3DObject;
} // namespace OpenGL
} // namespace GUI
namespace Graphics
{
class CTextDrawer;
class IFontDescription;
} // namespace Graphics
namespace Layout
{
class CTableLayoutCell;
class IGroupLayoutCell;
class ILayoutCell;
class ITableLayoutRow;
} // namespace Layout

namespace SkinEngine
{

class CSkinUICollectionItemFactory;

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
    void SetEnableLayoutAtBuild(bool enable) { m_EnableLayoutAtBuild = enable; }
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

private:
    struct COpenWidget
    {
        GUI::IChildCreate* widget;      // not owned
        Core::ICommand* command;        // owned; null once removed
    };

    bool EndRecordedCollection(bool forEach);
    void AddMessage(int32_t type, const char* text);

    // Pre-parse declarations.
    bool DeclareIds(const Containers::IConstNamedAttributes& attributes,
                    std::initializer_list<const char*> names);
    bool PreParseStringId(const Containers::IConstNamedAttributes& attributes);
    bool PreParseParamId(const Containers::IConstNamedAttributes& attributes);
    bool PreParseXYZParamIds(const Containers::IConstNamedAttributes& attributes);
    bool PreParseZoomPadIds(const Containers::IConstNamedAttributes& attributes);
    bool PreParseParamInfoId(const Containers::IConstNamedAttributes& attributes);
    bool PreParseXYZParamInfoIds(const Containers::IConstNamedAttributes& attributes);
    bool PreParseCurveId(const Containers::IConstNamedAttributes& attributes);
    bool PreParseSurfaceId(const Containers::IConstNamedAttributes& attributes);
    bool PreParseActionIds(const Containers::IConstNamedAttributes& attributes);
    bool PreParseXYCurveIds(const Containers::IConstNamedAttributes& attributes);

    CSkinParser* m_Parser; // not owned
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
    CoreUtilities::CMemMessageLog* m_Log;        // not owned
    GUI::CResourcesManager* m_ResourcesManager;  // not owned
    CSkinModelFactory m_ModelFactory;
    ISkinUI* m_SkinData;       // not owned
    ISkinUI* m_ParentSkinData; // not owned; null: none
    ISkinWidgetOpenList* m_OpenList; // not owned; this handler by default
    bool m_EnableLayoutAtBuild;
    CHandlerState m_State;
};

} // namespace SkinEngine
} // namespace Zephal
