#pragma once
// The item factory of a skin's COLLECTION or FOREACH: each item is a fresh instantiation of
// the element's recorded content, built by a short-lived element handler into a skin data of
// its own (CSkinUICollectionItem), whose model objects join the parent skin's model under
// their item identifiers and whose widgets are laid out after the previous item's.
//
// Handler states: state 0 is the build context at the collection element; state i + 1 is the
// context item i left behind, so item i + 1 continues where item i ended. There is always one
// state more than item slots.
//
// BeginCountChange(delta): when state 0 has a root cell, its layout is switched off (the old
// flag saved) so that the cell lays out once for the whole change; then a positive delta grows
// the states and the item slots. EndCountChange(delta): the saved flag goes back; a negative
// delta shrinks states and slots.
//
// CreateItem(i, attributes): the item (its skin data registered with the parent as a capture
// source); a private log and parser (restored to the recording parser's file context); an
// element handler over the item's skin data with the parent as parent skin data, the
// factory's elements handler as open list (so that widgets made before the creating
// handler's build stage open in that build stage, in creation order), state i, layout at build
// off; BeginItem; the content replayed; BuildWidgets; state i + 1 taken when there is a next
// state; the item's errors and warnings forwarded; the item stored.
//
// Reports: an item's lookups in the parent model report into the item's log while it builds.
// Items built while the creating handler builds put their errors and warnings into that
// handler's log, so that they reach the skin window's one report of the load, and count
// them as item errors there: an item's error is shown but does not refuse the skin, whose
// items are all kept. A forwarded message is one level below the item's own (level + 1), so
// that a report can tell the skin's own errors, the ones that refuse it, from its items'. Items
// built later (a count change after the load) collect theirs over the whole change; EndCountChange
// hands them to the item reports (SetItemReports: the skin window, which reports each once per
// load) or, without one, shows them as one report when they hold an error.
//
// Budget: items are granted by the budget of the build that recorded the content (the item
// parsers draw from it too); a count change is a build of its own (nested in the parse when the
// parse makes it); each item keeps its share of the objects and items it took and gives it back
// when it goes. Once the build is spent, the slots left stay empty.
//
// DeleteItem(i): while the factory still knows the creating handler's list, the item's widgets
// are removed from it; then the item is let go (disconnected) and destroyed once no call into
// it runs (SkinCollectionItemFactory.h): a click on the item's own button, or text typed into
// its own box, that removes it returns through a live widget. Disconnecting an item
// unregisters its skin data from the parent, removes its objects from the parent model and
// unloads its skin data (its widgets leave the layout and their parents; they are deleted with
// the item).
//
// SetElementsHandler(list or null): the creating handler's open list; the handler clears it
// when its build stage ran or its stacks were cleared. The handler that keeps this factory
// pending is told when the factory goes (SetPendingHandler), so it never calls a dead factory.
//
// Ownership: the factory owns the content and its items; the parent skin data, the resources
// manager and the open list are not owned.
//
// Threads: the thread of the parent skin (the UI thread); no lock.

#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/SkinEngine/SkinCollectionItemFactory.h"
#include "Zephal/SkinEngine/SkinParser.h"
#include "Zephal/SkinEngine/TemplateParser.h"
#include "Zephal/SkinEngine/UI/GUISkinData.h"
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include <memory>
#include <vector>

namespace Zephal
{
namespace SkinEngine
{

class CSkinUICollectionItem : public CSkinCollectionItem
{
public:
    explicit CSkinUICollectionItem(ISkinUI& parentSkinData);
    ~CSkinUICollectionItem() override;

    void Disconnect() override;
    CGUISkinData& GetSkinData() { return m_SkinData; }

private:
    CGUISkinData m_SkinData;
    ISkinUI* m_ParentSkinData; // not owned
};

class CSkinUICollectionItemFactory
    : public TSkinCollectionItemFactory<CSkinUICollectionItem, ISkinUI>
{
public:
    // Takes the content; copies the parser's public state.
    CSkinUICollectionItemFactory(ISkinUI& parentSkinData, IParsedTemplate* content,
                                 GUI::CResourcesManager* resourcesManager,
                                 const CSkinUIElementsHandler::CHandlerState& state,
                                 CSkinParser::CPublicState& parserState);
    ~CSkinUICollectionItemFactory() override;

    void SetElementsHandler(ISkinWidgetOpenList* list) { m_ElementsHandler = list; }
    // Not owned; null: none.
    void SetItemReports(ISkinItemReports* reports) { m_ItemReports = reports; }
    ISkinWidgetOpenList* GetElementsHandler() const { return m_ElementsHandler; }
    // The handler that lists this factory as pending (null: none).
    void SetPendingHandler(CSkinUIElementsHandler* handler) { m_PendingHandler = handler; }
    int GetStatesCount() const { return static_cast<int>(m_States.size()); }
    const CSkinUIElementsHandler::CHandlerState& GetState(int index) const
    {
        return m_States[static_cast<size_t>(index)];
    }

protected:
    // An element handler over the item's skin data, from state index to state index + 1.
    int64_t BuildItem(CSkinUICollectionItem& item, int index,
                      Containers::CNamedAttributes& attributes, CoreUtilities::CMemMessageLog& log,
                      CSkinParser& parser) override;
    void OnBeginCountChange(int delta) override;
    void OnEndCountChange(int delta) override;
    // Its widgets leave the creating handler's open list while the factory knows it.
    void OnDeleteItem(CSkinUICollectionItem& item) override;

private:
    void ForwardItemMessages(const CoreUtilities::CMemMessageLog& log);

    GUI::CResourcesManager* m_ResourcesManager; // not owned
    bool m_SavedLayoutEnabled;
    ISkinWidgetOpenList* m_ElementsHandler;    // not owned; null: none
    CSkinUIElementsHandler* m_PendingHandler;  // not owned; null: none
    ISkinItemReports* m_ItemReports = nullptr; // not owned; null: none
    CoreUtilities::CMemMessageLog m_ChangeLog; // item messages of the running count change
    std::vector<CSkinUIElementsHandler::CHandlerState> m_States;
};

} // namespace SkinEngine
} // namespace Zephal
