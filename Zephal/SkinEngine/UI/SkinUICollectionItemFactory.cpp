/*
 * Builds the items of a skin collection and takes them apart again, each item with skin data of
 * its own tied to its parent skin's. A count change is bracketed by OnBeginCountChange and
 * OnEndCountChange, which hold back layout and resize the list of handler states. BuildItem starts
 * from the state the item before it left and leaves one for the next, so items must be built in
 * ascending order. Errors and warnings flow from the item's log to the handler creating the
 * collection or, without one, into a change log reported when the count change ends.
 */
#include "Zephal/SkinEngine/UI/SkinUICollectionItemFactory.h"

#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/Layout/LayoutCell.h"

namespace Zephal
{
namespace SkinEngine
{

CSkinUICollectionItem::CSkinUICollectionItem(ISkinUI& parentSkinData)
    : m_SkinData(parentSkinData.GetModel().GetTimerProvider(),
                 parentSkinData.GetModel().GetThreadInvoker(), nullptr),
      m_ParentSkinData(&parentSkinData)
{
    // Edit gestures on the item's controls thereby count as part of the parent skin's single
    // gesture.
    m_ParentSkinData->AddCaptureSource(&m_SkinData);
}

CSkinUICollectionItem::~CSkinUICollectionItem()
{
    Disconnect();
}

void CSkinUICollectionItem::Disconnect()
{
    // The guard covers only the unsubscription; leaving the parent's model and unloading run on
    // every call, the destructor's included.
    if (!IsRemoved())
    {
        m_ParentSkinData->RemoveCaptureSource(&m_SkinData);
    }
    RemoveFromParent(m_ParentSkinData->GetModel(), m_SkinData.GetModel());
    m_SkinData.Unload();
}

// ---------------------------------------------------------------------------------------------

CSkinUICollectionItemFactory::CSkinUICollectionItemFactory(
    ISkinUI& parentSkinData, IParsedTemplate* content, GUI::CResourcesManager* resourcesManager,
    const CSkinUIElementsHandler::CHandlerState& state, CSkinParser::CPublicState& parserState)
    : TSkinCollectionItemFactory<CSkinUICollectionItem, ISkinUI>(parentSkinData, content,
                                                                 parserState),
      m_ResourcesManager(resourcesManager), m_SavedLayoutEnabled(false), m_ElementsHandler(nullptr),
      m_PendingHandler(nullptr)
{
    // The first item starts from this state, and it is never dropped, so front() and back() are
    // valid everywhere below.
    m_States.push_back(state);
}

CSkinUICollectionItemFactory::~CSkinUICollectionItemFactory()
{
    if (m_PendingHandler != nullptr)
    {
        m_PendingHandler->ForgetItemFactory(this);
    }
    // Runs here because overrides of this class can no longer be reached from the base destructor.
    DisconnectItems();
}

void CSkinUICollectionItemFactory::OnBeginCountChange(int delta)
{
    Layout::IGroupLayoutCell* cell = m_States.front().m_RootCell;
    if (cell != nullptr)
    {
        m_SavedLayoutEnabled = cell->IsLayoutEnabled();
        cell->SetLayoutEnabled(false);
    }
    if (delta >= 1)
    {
        // The copies are placeholders that BuildItem overwrites. With one state and a delta of 3
        // the list grows to four: item 0 reads state 0 and writes state 1, item 2 reads state 2
        // and writes state 3.
        m_States.resize(m_States.size() + static_cast<size_t>(delta), m_States.back());
    }
}

void CSkinUICollectionItemFactory::ForwardItemMessages(const CoreUtilities::CMemMessageLog& log)
{
    CoreUtilities::CMemMessageLog* target =
        m_PendingHandler != nullptr ? m_PendingHandler->GetMessageLog() : nullptr;
    if (target == nullptr)
    {
        target = &m_ChangeLog;
    }
    for (const CoreUtilities::CMemMessageLog::CEntry& entry : log)
    {
        if (entry.type == Core::IMessageLog::kError || entry.type == Core::IMessageLog::kWarning)
        {
            // One level down: the report tells an item's messages from the skin's own.
            target->AddMessage(entry.type, entry.text.GetString(), entry.level + 1);
        }
    }
}

void CSkinUICollectionItemFactory::OnEndCountChange(int delta)
{
    Layout::IGroupLayoutCell* cell = m_States.front().m_RootCell;
    if (cell != nullptr)
    {
        cell->SetLayoutEnabled(m_SavedLayoutEnabled);
    }
    // Taken out first: a report's modal loop may run another count change of this factory.
    CoreUtilities::CMemMessageLog messages;
    std::swap(messages, m_ChangeLog);
    // With a receiver, warnings alone are enough for a report; without one, only an error opens
    // it.
    if (m_ItemReports != nullptr)
    {
        if (messages.GetMessagesCount(Core::IMessageLog::kError) > 0 ||
            messages.GetMessagesCount(Core::IMessageLog::kWarning) > 0)
        {
            m_ItemReports->ReportItemMessages(messages);
        }
    }
    else if (messages.GetMessagesCount(Core::IMessageLog::kError) > 0)
    {
        CSkinParser::ShowReport(messages, nullptr, true, true);
    }
    if (delta < 0)
    {
        // Widened before negating, since the lowest int has no positive counterpart. Four states
        // and a delta of -2 leave two, enough for one item.
        size_t shrink = static_cast<size_t>(-static_cast<int64_t>(delta));
        // State 0 always stays: there is one state more than item slots.
        if (shrink < m_States.size())
        {
            m_States.resize(m_States.size() - shrink, m_States.back());
        }
    }
}

int64_t CSkinUICollectionItemFactory::BuildItem(CSkinUICollectionItem& item, int index,
                                                Containers::CNamedAttributes& attributes,
                                                CoreUtilities::CMemMessageLog& log,
                                                CSkinParser& parser)
{
    // The creating handler learns which errors of its log are the item's.
    CSkinUIElementsHandler* pending = m_PendingHandler;
    if (pending != nullptr)
    {
        pending->BeginItemBuild();
    }
    // The item's lookups in the skin's model report into the item's log: so they reach the
    // item's report, and never stay behind in the skin's log to refuse its next load.
    ISkinDynamicObjectsDictionary& lookups = GetParent().GetModel().GetAllObjects();
    Core::IMessageLog* previousLog = lookups.SetMessageLog(&log);
    int64_t objects = 0;
    {
        CSkinUIElementsHandler handler(&log, &parser, item.GetSkinData(), m_ResourcesManager,
                                       &GetParent());
        handler.SetOpenList(m_ElementsHandler);
        handler.SetItemReports(m_ItemReports);
        handler.RestoreState(m_States[static_cast<size_t>(index)]);
        handler.SetEnableLayoutAtBuild(false);
        Containers::CNamedAttributes none;
        handler.BeginItem(none);
        std::unique_ptr<IParsedTemplateInstance> suspended(InstantiateContent(attributes, parser));
        handler.BuildWidgets();
        if (static_cast<size_t>(index) + 1 < m_States.size())
        {
            m_States[static_cast<size_t>(index) + 1] = handler.GetState();
        }
        objects = parser.GetObjectsMade();
    }
    lookups.SetMessageLog(previousLog);
    // Must precede EndItemBuild, so that the forwarded messages land in the pending handler's log
    // while it still counts them as the item's.
    ForwardItemMessages(log);
    if (pending != nullptr)
    {
        pending->EndItemBuild();
    }
    return objects;
}

void CSkinUICollectionItemFactory::OnDeleteItem(CSkinUICollectionItem& item)
{
    if (m_ElementsHandler != nullptr)
    {
        item.GetSkinData().ForEachWidget(*m_ElementsHandler);
    }
}

} // namespace SkinEngine
} // namespace Zephal
