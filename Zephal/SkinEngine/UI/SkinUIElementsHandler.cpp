/*
 * Builds the layout cells, widgets and item factories of a skin while a parser walks its elements.
 * Stacks hold the cell, table, host widget, 3D object, font and text color of the open elements;
 * end handlers pop them, and an empty stack falls back to the handler state the build started
 * from. Widgets are not opened during the walk: commands for them are queued in an open list, and
 * BuildWidgets runs them once the model is complete. A collection's recorded content goes into an
 * item factory together with a captured state, so that its items can continue from that place
 * later. The pre-parse handlers only declare the model objects that elements refer to.
 */
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include "Zephal/GUI/ChildCreate.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/GUI/Widget.h"
#include "Zephal/Graphics/FontManager.h"
#include "Zephal/Layout/GroupLayoutCell.h"
#include "Zephal/Layout/TableLayoutCell.h"
#include "Zephal/SkinEngine/UI/OpenWidgetCommand.h"
#include "Zephal/SkinEngine/UI/SkinUICollectionItemFactory.h"

#include <algorithm>
#include <limits>

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;

namespace
{
// Marks that no open-widget command is running. No real index can equal it, so RemoveOpenWidget's
// test for the running entry fails for each entry outside the build loop.
constexpr size_t kNotRunning = std::numeric_limits<size_t>::max();
} // namespace

// ---------------------------------------------------------------------------------------------
// CHandlerState

CSkinUIElementsHandler::CHandlerState::CHandlerState()
    : m_Font(Graphics::GetFontManager(), Graphics::GetDefaultFontDescription())
{
    // A state that nobody fills still gives text a usable font: the default description at normal
    // weight, without underline. GetCurrentFont returns this one while the font stack is empty and
    // no other state was restored.
    m_Font.SetWeight(400);
    m_Font.SetUnderline(false);
}

// Member by member, so a field added to the state must be added here and in operator= too, or it
// is lost when a state is captured, restored or kept by an item factory. The cell, table and host
// are shared with the source; the layout itself is not duplicated.
CSkinUIElementsHandler::CHandlerState::CHandlerState(const CHandlerState& other)
    : m_RootCell(other.m_RootCell), m_ActiveCell(other.m_ActiveCell),
      m_RootTable(other.m_RootTable), m_CurrentRow(other.m_CurrentRow),
      m_RootHost(other.m_RootHost), m_LastWidget(other.m_LastWidget),
      m_Root3DObject(other.m_Root3DObject), m_Font(other.m_Font), m_TextColor(other.m_TextColor),
      m_LightMode(other.m_LightMode)
{
}

// The font goes through Assign where the copy constructor builds a new one; the remaining members
// are plain assignments. The list has to stay the same as the copy constructor's.
CSkinUIElementsHandler::CHandlerState&
CSkinUIElementsHandler::CHandlerState::operator=(const CHandlerState& other)
{
    if (this != &other)
    {
        m_RootCell = other.m_RootCell;
        m_ActiveCell = other.m_ActiveCell;
        m_RootTable = other.m_RootTable;
        m_CurrentRow = other.m_CurrentRow;
        m_RootHost = other.m_RootHost;
        m_LastWidget = other.m_LastWidget;
        m_Root3DObject = other.m_Root3DObject;
        m_Font.Assign(other.m_Font);
        m_TextColor = other.m_TextColor;
        m_LightMode = other.m_LightMode;
    }
    return *this;
}

CSkinUIElementsHandler::CHandlerState::~CHandlerState() {}

// ---------------------------------------------------------------------------------------------
// Construction and registration

CSkinUIElementsHandler::CSkinUIElementsHandler(CoreUtilities::CMemMessageLog* log,
                                               CSkinParser* parser, ISkinUI& skinData,
                                               GUI::CResourcesManager* resourcesManager,
                                               ISkinUI* parentSkinData)
    : m_Parser(parser), m_RunningOpenWidget(kNotRunning), m_Log(log),
      m_ResourcesManager(resourcesManager),
      m_ModelFactory(log, parser, &skinData.GetModel(), nullptr), m_SkinData(&skinData),
      m_ParentSkinData(parentSkinData), m_OpenList(this), m_EnableLayoutAtBuild(true)
{
    // With a parent skin, as for an item of a collection, the model factory also gets the parent's
    // model, next to the item's own model it received above.
    if (parentSkinData != nullptr)
    {
        m_ModelFactory.SetParentModel(&parentSkinData->GetModel());
    }
    ClearStacks();
    RegisterElementHandlers();
}

CSkinUIElementsHandler::~CSkinUIElementsHandler()
{
    // Deletes commands that never ran and cuts the links of the factories still pending, which
    // would otherwise keep pointers to this handler and its open list.
    ClearStacks();
}

void CSkinUIElementsHandler::RegisterElementStartMember(CSkinParser& parser, const char* name,
                                                        CSkinUIElementsHandler* handler,
                                                        StartMember member)
{
    // The command keeps the raw handler pointer and is handed to the parser; this class keeps no
    // reference to it. The handler must therefore still exist whenever the parser calls its
    // element handlers.
    parser.RegisterElementStartHandler(
        name,
        new Core::TArgReturnCommand<CSkinUIElementsHandler, bool, const IConstNamedAttributes&>(
            handler, member));
}

void CSkinUIElementsHandler::RegisterElementEndMember(CSkinParser& parser, const char* name,
                                                      CSkinUIElementsHandler* handler,
                                                      EndMember member)
{
    parser.RegisterElementEndHandler(
        name, new Core::TReturnCommand<CSkinUIElementsHandler, bool>(handler, member));
}

// Without a parser there is nothing to register on, and the handler can still be used for its
// state and open list. COLUMN, ROW, CELL and LAYER_STACK share EndCell because closing them undoes
// the same three stacks; TABLE and TABLE_ROW need end handlers of their own.
void CSkinUIElementsHandler::RegisterElementHandlers()
{
    if (m_Parser == nullptr)
    {
        return;
    }
    m_ModelFactory.RegisterParseHandlers();
    CSkinParser& parser = *m_Parser;
    RegisterElementStartMember(parser, "LOAD_FONT", this, &CSkinUIElementsHandler::BuildLoadFont);
    RegisterElementStartMember(parser, "COLUMN", this, &CSkinUIElementsHandler::BuildColumn);
    RegisterElementEndMember(parser, "COLUMN", this, &CSkinUIElementsHandler::EndCell);
    RegisterElementStartMember(parser, "ROW", this, &CSkinUIElementsHandler::BuildRow);
    RegisterElementEndMember(parser, "ROW", this, &CSkinUIElementsHandler::EndCell);
    RegisterElementStartMember(parser, "CELL", this, &CSkinUIElementsHandler::BuildCell);
    RegisterElementEndMember(parser, "CELL", this, &CSkinUIElementsHandler::EndCell);
    RegisterElementStartMember(parser, "LAYER_STACK", this,
                               &CSkinUIElementsHandler::BuildLayerStack);
    RegisterElementEndMember(parser, "LAYER_STACK", this, &CSkinUIElementsHandler::EndCell);
    RegisterElementStartMember(parser, "TABLE", this, &CSkinUIElementsHandler::BuildTable);
    RegisterElementEndMember(parser, "TABLE", this, &CSkinUIElementsHandler::EndTable);
    RegisterElementStartMember(parser, "TABLE_ROW", this, &CSkinUIElementsHandler::BuildTableRow);
    RegisterElementEndMember(parser, "TABLE_ROW", this, &CSkinUIElementsHandler::EndTableRow);
    // The image, text, control, graph and 3D elements join here, in the table's order, as their
    // builders are written.
    RegisterImageAndControlHandlers();
    RegisterTextElements(parser);
    RegisterPadElements(parser);
    RegisterGraphElements(parser);
    Register3DElements(parser);
    RegisterElementStartMember(parser, "COLLECTION", this,
                               &CSkinUIElementsHandler::BeginCollection);
    RegisterElementEndMember(parser, "COLLECTION", this, &CSkinUIElementsHandler::EndCollection);
    RegisterElementStartMember(parser, "FOREACH", this, &CSkinUIElementsHandler::BeginForEach);
    RegisterElementEndMember(parser, "FOREACH", this, &CSkinUIElementsHandler::EndForEach);
    // An outside registrar adds its elements after the built-in ones. The false flag asks for the
    // building handlers; RegisterPreParseHandlers passes true for the declaring ones.
    if (m_Registrar != nullptr)
    {
        m_Registrar->RegisterElements(parser, *this, false);
    }
}

// Registers start handlers that declare which model objects the elements use and build nothing. It
// has no end handlers for these elements, since the declaring members leave the stacks alone.
void CSkinUIElementsHandler::RegisterPreParseHandlers()
{
    if (m_Parser == nullptr)
    {
        return;
    }
    m_ModelFactory.RegisterPreParseHandlers();
    CSkinParser& parser = *m_Parser;
    struct CEntry
    {
        const char* element;
        StartMember member;
    };
    // Pairs an element with the member that knows which of its attributes name model objects. An
    // element that gains such an attribute needs a matching member here as well, or this pass does
    // not declare that object as used.
    static const CEntry kEntries[] = {
        {"TEXT", &CSkinUIElementsHandler::DeclareStringId},
        {"TEXT_FIELD", &CSkinUIElementsHandler::DeclareStringId},
        {"TEXT_EDIT_BOX", &CSkinUIElementsHandler::DeclareStringId},
        {"TOOLTIP", &CSkinUIElementsHandler::DeclareStringId},
        {"IMAGE_PARAM_BUTTON", &CSkinUIElementsHandler::DeclareParamId},
        {"IMAGE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::DeclareParamId},
        {"INVISIBLE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::DeclareParamId},
        {"IMAGE_PARAM_SLIDER", &CSkinUIElementsHandler::DeclareParamId},
        {"IMAGE_PARAM_METER", &CSkinUIElementsHandler::DeclareParamId},
        {"IMAGE_PARAM_LINEAR_METER", &CSkinUIElementsHandler::DeclareParamId},
        {"IMAGE_PARAM_KNOB", &CSkinUIElementsHandler::DeclareParamId},
        {"IMAGE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::DeclareParamId},
        {"INVISIBLE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::DeclareParamId},
        {"PARAM_TEXT", &CSkinUIElementsHandler::DeclareParamId},
        {"PARAM_TEXT_EDIT_BOX", &CSkinUIElementsHandler::DeclareParamId},
        {"INVISIBLE_PARAM_BUTTON", &CSkinUIElementsHandler::DeclareParamId},
        {"PARAM_TEXT_CONTROL", &CSkinUIElementsHandler::DeclareParamId},
        {"PARAM_TOOLTIP", &CSkinUIElementsHandler::DeclareParamId},
        {"XYZ_PARAM_SCRATCH_PAD", &CSkinUIElementsHandler::DeclareXYZParamIds},
        {"XYZ_IMAGE_PARAM_JOYSTICK", &CSkinUIElementsHandler::DeclareXYZParamIds},
        {"XY_PARAM_PAD", &CSkinUIElementsHandler::DeclareXYZParamIds},
        {"XY_ZOOM_SELECT_PAD", &CSkinUIElementsHandler::DeclareZoomPadIds},
        {"COLOR_SCALE", &CSkinUIElementsHandler::DeclareParamInfoId},
        {"RULER", &CSkinUIElementsHandler::DeclareParamInfoId},
        {"GRID", &CSkinUIElementsHandler::DeclareXYZParamInfoIds},
        {"GRID_3D", &CSkinUIElementsHandler::DeclareXYZParamInfoIds},
        {"CURVE_GRAPH", &CSkinUIElementsHandler::DeclareCurveId},
        {"CURVE_GRID", &CSkinUIElementsHandler::DeclareCurveId},
        {"CURVE_XSCALE", &CSkinUIElementsHandler::DeclareCurveId},
        {"CURVE_YSCALE", &CSkinUIElementsHandler::DeclareCurveId},
        {"SURFACE_COLORMAP_2DPLOT", &CSkinUIElementsHandler::DeclareSurfaceId},
        {"COLOR_SURFACE_3D", &CSkinUIElementsHandler::DeclareSurfaceId},
        {"IMAGE_ACTION_BUTTON", &CSkinUIElementsHandler::DeclareActionId},
        {"INVISIBLE_ACTION_BUTTON", &CSkinUIElementsHandler::DeclareActionId},
        {"XY_CURVES_GRAPH", &CSkinUIElementsHandler::DeclareXYCurveIds},
        {"XY_CURVES_3D", &CSkinUIElementsHandler::DeclareXYCurveIds},
        {"VIEW_3D", &CSkinUIElementsHandler::DeclareViewpoint},
    };
    for (const CEntry& entry : kEntries)
    {
        RegisterElementStartMember(parser, entry.element, this, entry.member);
    }
    if (m_Registrar != nullptr)
    {
        m_Registrar->RegisterElements(parser, *this, true);
    }
}

// Passes each attribute name to the model factory, whether or not the element carries the
// attribute. The result is true in all cases, so a declaration never fails the parse by itself.
bool CSkinUIElementsHandler::DeclareIds(const IConstNamedAttributes& attributes,
                                        std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        m_ModelFactory.DeclareUsedObject(attributes, name);
    }
    return true;
}

bool CSkinUIElementsHandler::DeclareStringId(const IConstNamedAttributes& attributes)
{
    return DeclareIds(attributes, {"string_id"});
}

bool CSkinUIElementsHandler::DeclareParamId(const IConstNamedAttributes& attributes)
{
    return DeclareIds(attributes, {"param_id"});
}

bool CSkinUIElementsHandler::DeclareXYZParamIds(const IConstNamedAttributes& attributes)
{
    return DeclareIds(attributes, {"x_param_id", "y_param_id", "z_param_id"});
}

bool CSkinUIElementsHandler::DeclareZoomPadIds(const IConstNamedAttributes& attributes)
{
    return DeclareIds(attributes, {"x_param_id", "y_param_id", "x_zoom_param_id", "y_zoom_param_id",
                                   "x_offset_param_id", "y_offset_param_id"});
}

bool CSkinUIElementsHandler::DeclareParamInfoId(const IConstNamedAttributes& attributes)
{
    return DeclareIds(attributes, {"param_info_id"});
}

bool CSkinUIElementsHandler::DeclareXYZParamInfoIds(const IConstNamedAttributes& attributes)
{
    return DeclareIds(attributes, {"x_param_info_id", "y_param_info_id", "z_param_info_id"});
}

bool CSkinUIElementsHandler::DeclareCurveId(const IConstNamedAttributes& attributes)
{
    return DeclareIds(attributes, {"curve_id"});
}

bool CSkinUIElementsHandler::DeclareSurfaceId(const IConstNamedAttributes& attributes)
{
    return DeclareIds(attributes, {"surface_id"});
}

bool CSkinUIElementsHandler::DeclareActionId(const IConstNamedAttributes& attributes)
{
    // An action may be named by either attribute, so both are declared.
    return DeclareIds(attributes, {"action_id", "action"});
}

bool CSkinUIElementsHandler::DeclareXYCurveIds(const IConstNamedAttributes& attributes)
{
    return DeclareIds(attributes, {"x_curve_id", "y_curve_id"});
}

// Only an element with a non-empty id and persistent_viewpoint set to true declares anything. For
// the id "cam" the loop declares six names, from "cam.transform.tx" to "cam.transform.rz".
bool CSkinUIElementsHandler::DeclareViewpoint(const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr || id[0] == '\0' ||
        !Containers::IsAttributeEqual(attributes, "persistent_viewpoint", "true"))
    {
        return true;
    }
    // The view's translation and rotation must exist for a persistent viewpoint.
    static const char* const kComponents[] = {".transform.tx", ".transform.ty", ".transform.tz",
                                              ".transform.rx", ".transform.ry", ".transform.rz"};
    ISkinModelExposure& exposure = m_ModelFactory.GetExposure();
    for (const char* component : kComponents)
    {
        Core::CCharString name(id);
        name.Append(component);
        exposure.DeclareUsed(name.GetString());
    }
    return true;
}

void CSkinUIElementsHandler::AddMessage(int32_t type, const char* text)
{
    if (m_Log != nullptr)
    {
        m_Log->AddMessage(type, text, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Open-widget list and build stage

void CSkinUIElementsHandler::AddOpenWidget(GUI::IChildCreate* widget, Core::ICommand* command)
{
    // The list owns the command from here on: it is deleted after its run, on removal of the
    // entry, or in ClearStacks. The widget pointer serves only to find the entry again.
    m_OpenWidgets.push_back(COpenWidget{widget, command});
}

// Takes a widget out of the queue so that its command cannot open it later. It is legal while
// BuildWidgets is running, even from inside a command, and it removes the first matching entry
// only. A widget that is not queued changes nothing.
void CSkinUIElementsHandler::RemoveOpenWidget(GUI::IChildCreate* widget)
{
    for (size_t i = 0; i < m_OpenWidgets.size(); ++i)
    {
        COpenWidget& entry = m_OpenWidgets[i];
        if (entry.widget != widget)
        {
            continue;
        }
        if (i == m_RunningOpenWidget)
        {
            // The entry's command is running: the run deletes it when it returns.
            entry.widget = nullptr;
            return;
        }
        delete entry.command;
        m_OpenWidgets.erase(m_OpenWidgets.begin() + static_cast<std::ptrdiff_t>(i));
        // Erasing an earlier entry moves the running one down by one. With entry 3 running and
        // entry 1 erased, the index becomes 2, and the loop's increment goes on to 3, which was
        // entry 4. Without this step that entry would be skipped.
        if (m_RunningOpenWidget != kNotRunning && i < m_RunningOpenWidget)
        {
            --m_RunningOpenWidget;
        }
        return;
    }
}

void CSkinUIElementsHandler::SetOpenList(ISkinWidgetOpenList* list)
{
    // Null means the handler's own list, so m_OpenList always points to a list and the queueing
    // methods need no null test.
    m_OpenList = list != nullptr ? list : this;
}

// Ends the build: completes the model, sets the root cell's layout flag, opens the queued widgets
// in queue order and releases the pending factories. The result is that of OnModelEnd alone; the
// widget commands do not affect it. When the widgets were queued in another handler's list, the
// loop here finds nothing, and they open when that handler builds.
bool CSkinUIElementsHandler::BuildWidgets()
{
    bool ok = m_ModelFactory.OnModelEnd();
    // An item's build finds the cell it adds to switched off for the whole count change: going
    // over every cell already there again, for each item, would cost items x cells.
    if (m_State.m_RootCell != nullptr &&
        (m_EnableLayoutAtBuild || m_State.m_RootCell->IsLayoutEnabled()))
    {
        // Reached with m_EnableLayoutAtBuild true, it switches the layout on; with it false, it
        // switches off a layout that is still on. A cell already off with the flag false is left
        // untouched.
        m_State.m_RootCell->SetLayoutEnabled(m_EnableLayoutAtBuild);
    }
    AddMessage(Core::IMessageLog::kInformation, "Building widgets...");
    // Index-based: a command may queue or remove entries while it runs.
    for (m_RunningOpenWidget = 0; m_RunningOpenWidget < m_OpenWidgets.size(); ++m_RunningOpenWidget)
    {
        // The pointer is kept in a local because Execute may add entries and make the vector
        // reallocate. After the call the entry is looked up again through m_RunningOpenWidget,
        // which a removal may have moved down meanwhile.
        Core::ICommand* command = m_OpenWidgets[m_RunningOpenWidget].command;
        if (command != nullptr)
        {
            command->Execute();
            delete command;
            m_OpenWidgets[m_RunningOpenWidget].command = nullptr;
        }
    }
    m_RunningOpenWidget = kNotRunning;
    m_OpenWidgets.clear();
    for (CSkinUICollectionItemFactory* factory : m_PendingItemFactories)
    {
        // The factories outlive this stage. Cleared of the list, they no longer queue widgets into
        // a list that has already run, and cleared of the handler, they no longer report to it
        // when they go.
        factory->SetElementsHandler(nullptr);
        factory->SetPendingHandler(nullptr);
    }
    m_PendingItemFactories.clear();
    return ok;
}

// Queues the opening of a widget inside the current host, with the light widget preferred when the
// host has one. Host and last widget are read now, since the stacks will have moved on when the
// command runs. Without a host nothing is queued.
void CSkinUIElementsHandler::QueueOpenWidget(GUI::ICreatableWidget& widget)
{
    CWidgetPair host = GetCurrentHost();
    Core::ICommand* command = nullptr;
    if (host.lightWidget != nullptr)
    {
        command = new TOpenWidgetCommand<GUI::ILightWidget>(&widget, host.lightWidget,
                                                            m_LastWidget.widget);
    }
    else if (host.widget != nullptr)
    {
        command = new TOpenWidgetCommand<GUI::IWidget>(&widget, host.widget, m_LastWidget.widget);
    }
    if (command != nullptr)
    {
        // It goes to m_OpenList, which may belong to another handler, and not straight to this
        // handler's own queue.
        m_OpenList->AddOpenWidget(&widget, command);
    }
}

// Like QueueOpenWidget, but the command takes no last widget.
void CSkinUIElementsHandler::QueueOpenChildWindow(GUI::IChildCreate& child)
{
    CWidgetPair host = GetCurrentHost();
    Core::ICommand* command = nullptr;
    if (host.lightWidget != nullptr)
    {
        command = new TOpenWindowCommand<GUI::ILightWidget>(&child, host.lightWidget);
    }
    else if (host.widget != nullptr)
    {
        command = new TOpenWindowCommand<GUI::IWidget>(&child, host.widget);
    }
    if (command != nullptr)
    {
        m_OpenList->AddOpenWidget(&child, command);
    }
}

// ---------------------------------------------------------------------------------------------
// State

void CSkinUIElementsHandler::RestoreState(const CHandlerState& state)
{
    // The active cell and current row also live in the shared layout objects and may have moved
    // since the state was taken, so copying the state is not enough: both are written back. New
    // cells and rows then continue at the saved place.
    m_State = state;
    if (m_State.m_RootCell != nullptr)
    {
        m_State.m_RootCell->SetActiveCell(m_State.m_ActiveCell);
    }
    if (m_State.m_RootTable != nullptr)
    {
        m_State.m_RootTable->SetCurrentRow(m_State.m_CurrentRow);
    }
    m_LastWidget = m_State.m_LastWidget;
}

// Gives the place where this handler's build has arrived: the roots it started from, with the last
// widget and the cell and row positions read as they are now. The stacks are ignored, so it suits
// a finished build whose elements are all closed; CaptureCurrentState serves inside an open
// element.
CSkinUIElementsHandler::CHandlerState CSkinUIElementsHandler::GetState() const
{
    CHandlerState state(m_State);
    state.m_LastWidget = m_LastWidget;
    if (state.m_RootCell != nullptr)
    {
        state.m_ActiveCell = state.m_RootCell->GetActiveCell();
    }
    if (state.m_RootTable != nullptr)
    {
        state.m_CurrentRow = state.m_RootTable->GetCurrentRow();
    }
    return state;
}

// Turns the innermost open cell, table, host, 3D object, font and color into the roots of a new
// state. A handler restored from it with empty stacks then sees the same surroundings as the
// element being parsed now. The light mode has no stack and comes from the base state.
CSkinUIElementsHandler::CHandlerState CSkinUIElementsHandler::CaptureCurrentState() const
{
    CHandlerState state;
    state.m_RootCell = GetCurrentCell();
    state.m_RootTable = GetCurrentTable();
    state.m_RootHost = GetCurrentHost();
    state.m_LastWidget = m_LastWidget;
    state.m_Root3DObject = GetCurrent3DObject();
    state.m_TextColor = GetCurrentTextColor();
    state.m_Font.Assign(GetCurrentFont());
    state.m_LightMode = m_State.m_LightMode;
    if (state.m_RootCell != nullptr)
    {
        state.m_ActiveCell = state.m_RootCell->GetActiveCell();
    }
    if (state.m_RootTable != nullptr)
    {
        state.m_CurrentRow = state.m_RootTable->GetCurrentRow();
    }
    return state;
}

// Drops all that a parse left behind without opening any widget: queued commands are deleted
// unexecuted and the model factory is cleaned. m_State and m_LastWidget keep their values. It must
// not be called from a running open-widget command, because BuildWidgets still uses the entry and
// deletes the command itself.
void CSkinUIElementsHandler::ClearStacks()
{
    for (COpenWidget& entry : m_OpenWidgets)
    {
        delete entry.command;
        entry.command = nullptr;
    }
    m_OpenWidgets.clear();
    m_Cells.clear();
    m_Tables.clear();
    m_Widgets.clear();
    m_Colors.clear();
    m_Fonts.clear();
    // A reset after a parse that never reached its build stage must not leave the 3D stack or
    // the item factories pointing into the skin that is about to be unloaded.
    m_3DObjects.clear();
    for (CSkinUICollectionItemFactory* factory : m_PendingItemFactories)
    {
        factory->SetElementsHandler(nullptr);
        factory->SetPendingHandler(nullptr);
    }
    m_PendingItemFactories.clear();
    m_ModelFactory.Clean();
}

// Only drops the pointer and makes no call into the factory, so it can be used while the factory
// is being destroyed. An unknown factory is ignored.
void CSkinUIElementsHandler::ForgetItemFactory(CSkinUICollectionItemFactory* factory)
{
    m_PendingItemFactories.erase(
        std::remove(m_PendingItemFactories.begin(), m_PendingItemFactories.end(), factory),
        m_PendingItemFactories.end());
}

// Item builds can nest, so only the outermost one notes the error count. Each call needs its
// EndItemBuild, or later errors of the skin itself would be counted as item errors.
void CSkinUIElementsHandler::BeginItemBuild()
{
    if (m_ItemBuilds++ == 0)
    {
        m_ErrorsBeforeItems =
            m_Log != nullptr ? m_Log->GetMessagesCount(Core::IMessageLog::kError) : 0;
    }
}

void CSkinUIElementsHandler::EndItemBuild()
{
    // The depth goes down before the log is tested, so the pairs stay balanced without a log too.
    // If the log held 2 errors at the outermost begin and holds 5 now, 3 are added to
    // m_ItemErrors; an inner end adds nothing, which keeps them from being counted twice.
    if (m_ItemBuilds > 0 && --m_ItemBuilds == 0 && m_Log != nullptr)
    {
        const int errors = m_Log->GetMessagesCount(Core::IMessageLog::kError);
        if (errors > m_ErrorsBeforeItems)
        {
            m_ItemErrors += errors - m_ErrorsBeforeItems;
        }
    }
}

bool CSkinUIElementsHandler::BeginItem(const IConstNamedAttributes& attributes)
{
    bool ok = m_ModelFactory.OnModelBegin(attributes);
    if (m_ParentSkinData != nullptr)
    {
        // An item takes over the parent's refresh priority as it is at this moment; a later change
        // in the parent is not followed here.
        m_SkinData->SetRefreshPriority(m_ParentSkinData->GetRefreshPriority());
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Stacks

void CSkinUIElementsHandler::PushFont(const Graphics::CSharedFont& font)
{
    // The entry is reached through a pointer, so a reference from GetCurrentFont survives growth
    // of the stack, though not the pop of its own entry.
    m_Fonts.emplace_back(new Graphics::CSharedFont(font));
}

Layout::IGroupLayoutCell* CSkinUIElementsHandler::GetCurrentCell() const
{
    return m_Cells.empty() ? m_State.m_RootCell : m_Cells.back();
}

Layout::CTableLayoutCell* CSkinUIElementsHandler::GetCurrentTable() const
{
    return m_Tables.empty() ? m_State.m_RootTable : m_Tables.back();
}

CSkinUIElementsHandler::CWidgetPair CSkinUIElementsHandler::GetCurrentHost() const
{
    return m_Widgets.empty() ? m_State.m_RootHost : m_Widgets.back();
}

GUI::OpenGL::I3DObject* CSkinUIElementsHandler::GetCurrent3DObject() const
{
    return m_3DObjects.empty() ? m_State.m_Root3DObject : m_3DObjects.back();
}

const Graphics::CSharedFont& CSkinUIElementsHandler::GetCurrentFont() const
{
    return m_Fonts.empty() ? m_State.m_Font : *m_Fonts.back();
}

int CSkinUIElementsHandler::GetCurrentTextColor() const
{
    return m_Colors.empty() ? m_State.m_TextColor : m_Colors.back();
}

// Red takes the lowest byte, then green, then blue; the top byte stays zero and no alpha is kept.
// Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
int CSkinUIElementsHandler::PackColor(const Graphics::CColor& color)
{
    return static_cast<int>(static_cast<uint32_t>(color.R) | (static_cast<uint32_t>(color.G) << 8) |
                            (static_cast<uint32_t>(color.B) << 16));
}

Graphics::CColor CSkinUIElementsHandler::UnpackColor(int color)
{
    // The shifts are done on an unsigned value, so they do not depend on the sign of the int.
    // 33023 gives back 255, 128 and 0.
    uint32_t bits = static_cast<uint32_t>(color);
    return Graphics::CColor(static_cast<unsigned char>(bits & 0xFF),
                            static_cast<unsigned char>((bits >> 8) & 0xFF),
                            static_cast<unsigned char>((bits >> 16) & 0xFF));
}

// ---------------------------------------------------------------------------------------------
// End handlers

void CSkinUIElementsHandler::PopCellAndTextStyle()
{
    if (!m_Fonts.empty())
    {
        m_Fonts.pop_back();
    }
    if (!m_Colors.empty())
    {
        m_Colors.pop_back();
    }
    if (!m_Cells.empty())
    {
        m_Cells.pop_back();
    }
}

// The closed widget becomes the last widget, which QueueOpenWidget hands to the command of the
// next one in the same host. With no widget open, the last widget returns to that of the base
// state.
void CSkinUIElementsHandler::PopWidget()
{
    if (!m_Widgets.empty())
    {
        m_LastWidget = m_Widgets.back();
        m_Widgets.pop_back();
    }
    else
    {
        m_LastWidget = m_State.m_LastWidget;
    }
}

void CSkinUIElementsHandler::Pop3DObject()
{
    if (!m_3DObjects.empty())
    {
        m_3DObjects.pop_back();
    }
}

bool CSkinUIElementsHandler::EndCell()
{
    PopCellAndTextStyle();
    return true;
}

// Takes the table off its own stack and then one cell, font and color, so the elements after it
// see the enclosing cell again.
bool CSkinUIElementsHandler::EndTable()
{
    if (!m_Tables.empty())
    {
        m_Tables.pop_back();
    }
    PopCellAndTextStyle();
    return true;
}

// Pops only font and color. The cell stack is left alone, since popping it here would take the
// enclosing cell away from the rows that follow.
bool CSkinUIElementsHandler::EndTableRow()
{
    if (!m_Fonts.empty())
    {
        m_Fonts.pop_back();
    }
    if (!m_Colors.empty())
    {
        m_Colors.pop_back();
    }
    return true;
}

bool CSkinUIElementsHandler::EndWidget()
{
    PopWidget();
    PopCellAndTextStyle();
    return true;
}

// A view stands on the 3D object stack and the widget stack at once, so both lose an entry, along
// with the cell and text style.
bool CSkinUIElementsHandler::EndView3D()
{
    Pop3DObject();
    PopWidget();
    PopCellAndTextStyle();
    return true;
}

bool CSkinUIElementsHandler::End3DObject()
{
    Pop3DObject();
    return true;
}

// Leaves the stacks as they are; a tooltip has no level to close.
bool CSkinUIElementsHandler::EndTooltip()
{
    return true;
}

// ---------------------------------------------------------------------------------------------
// COLLECTION and FOREACH

bool CSkinUIElementsHandler::BeginCollection(const IConstNamedAttributes& attributes)
{
    return m_ModelFactory.OnCollectionBegin(attributes);
}

bool CSkinUIElementsHandler::BeginForEach(const IConstNamedAttributes& attributes)
{
    return m_ModelFactory.OnForEachBegin(attributes);
}

bool CSkinUIElementsHandler::EndCollection()
{
    return EndRecordedCollection(false);
}

bool CSkinUIElementsHandler::EndForEach()
{
    return EndRecordedCollection(true);
}

// Turns the content recorded since the start element into an item factory and hands it to the
// model factory, as a FOREACH or a COLLECTION. Without a parser or recorded content there is
// nothing to make and the parse goes on.
bool CSkinUIElementsHandler::EndRecordedCollection(bool forEach)
{
    if (m_Parser == nullptr)
    {
        return true;
    }
    IParsedTemplate* content = m_Parser->EndContentRecording(nullptr);
    if (content == nullptr)
    {
        return true;
    }
    // Inside an item's own build the factory is attached to the parent skin and not to the item's
    // skin data. In a skin without a parent it is attached to that skin.
    ISkinUI& target = m_ParentSkinData != nullptr ? *m_ParentSkinData : *m_SkinData;
    CSkinUICollectionItemFactory* factory = new CSkinUICollectionItemFactory(
        target, content, m_ResourcesManager, CaptureCurrentState(), m_Parser->GetPublicState());
    // List, reports and the pending link are set before the finishing call below, so that items
    // created during that call already queue their widgets in the right list and report to the
    // right place.
    factory->SetElementsHandler(m_OpenList);
    factory->SetItemReports(m_ItemReports);
    factory->SetPendingHandler(this);
    m_PendingItemFactories.push_back(factory);
    return forEach ? m_ModelFactory.FinishForEach(factory)
                   : m_ModelFactory.FinishCollection(factory);
}

} // namespace SkinEngine
} // namespace Zephal
