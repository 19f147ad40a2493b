#include "Zephal/SkinEngine/UI/SkinUICollectionItemFactory.h"

#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/Layout/LayoutCell.h"
#include "Zephal/SkinEngine/SkinModelCollectionItemFactory.h"

namespace Zephal
{
namespace SkinEngine
{

CSkinUICollectionItem::CSkinUICollectionItem(ISkinUI& parentSkinData)
    : m_SkinData(parentSkinData.GetModel().GetTimerProvider(),
                 parentSkinData.GetModel().GetThreadInvoker(), nullptr),
      m_ParentSkinData(&parentSkinData),
      m_Removed(false)
{
    m_ParentSkinData->AddCaptureSource(&m_SkinData);
}

CSkinUICollectionItem::~CSkinUICollectionItem()
{
    Disconnect();
}

void CSkinUICollectionItem::Disconnect()
{
    if (!m_Removed)
    {
        m_ParentSkinData->RemoveCaptureSource(&m_SkinData);
        RemoveModelObjects(m_ParentSkinData->GetModel(), m_SkinData.GetModel());
        // The parent must not disconnect this item's links once the item model is gone.
        m_ParentSkinData->GetModel().ForgetObjectLinks(&m_SkinData.GetModel());
        m_Removed = true;
    }
    m_SkinData.Unload();
}

// ---------------------------------------------------------------------------------------------

CSkinUICollectionItemFactory::CSkinUICollectionItemFactory(
    ISkinUI& parentSkinData, IParsedTemplate* content, GUI::CResourcesManager* resourcesManager,
    const CSkinUIElementsHandler::CHandlerState& state, CSkinParser::CPublicState& parserState)
    : m_ParentSkinData(&parentSkinData),
      m_Content(content),
      m_ResourcesManager(resourcesManager),
      m_Budget(parserState.GetBudget()),
      m_SavedLayoutEnabled(false),
      m_ElementsHandler(nullptr),
      m_PendingHandler(nullptr)
{
    parserState.Serialize(m_ParserState);
    m_States.push_back(state);
}

CSkinUICollectionItemFactory::~CSkinUICollectionItemFactory()
{
    if (m_PendingHandler != nullptr)
    {
        m_PendingHandler->ForgetItemFactory(this);
    }
    // Items go before the content they were built from.
    for (auto& item : m_Items)
    {
        if (item)
        {
            item->Disconnect();
        }
    }
    m_Items.clear();
}

int CSkinUICollectionItemFactory::GrantItems(int wanted, const char* collection)
{
    return m_Budget->GrantItems(wanted, collection, nullptr);
}

void CSkinUICollectionItemFactory::BeginCountChange(int delta)
{
    m_Budget->BeginBuild(nullptr);
    Layout::IGroupLayoutCell* cell = m_States.front().m_RootCell;
    if (cell != nullptr)
    {
        m_SavedLayoutEnabled = cell->IsLayoutEnabled();
        cell->SetLayoutEnabled(false);
    }
    if (delta >= 1)
    {
        m_States.resize(m_States.size() + static_cast<size_t>(delta), m_States.back());
        m_Items.resize(m_Items.size() + static_cast<size_t>(delta));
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
            target->AddMessage(entry.type, entry.text.GetString(), entry.level);
        }
    }
}

void CSkinUICollectionItemFactory::EndCountChange(int delta)
{
    Layout::IGroupLayoutCell* cell = m_States.front().m_RootCell;
    if (cell != nullptr)
    {
        cell->SetLayoutEnabled(m_SavedLayoutEnabled);
    }
    if (m_ChangeLog.GetMessagesCount(Core::IMessageLog::kError) > 0)
    {
        CSkinParser::ShowReport(m_ChangeLog, nullptr, true, true);
    }
    m_ChangeLog.Clear();
    if (delta < 0)
    {
        size_t shrink = static_cast<size_t>(-static_cast<int64_t>(delta));
        // State 0 always stays: there is one state more than item slots.
        if (shrink < m_States.size())
        {
            m_States.resize(m_States.size() - shrink, m_States.back());
        }
        if (shrink <= m_Items.size())
        {
            m_Items.resize(m_Items.size() - shrink);
        }
    }
    m_Budget->EndBuild();
}

void CSkinUICollectionItemFactory::CreateItem(int index, Containers::CNamedAttributes& attributes)
{
    if (index < 0 || index >= GetCount())
    {
        return;
    }
    // The item was granted; a spent build makes nothing more, and gives the grant back.
    if (m_Budget->IsSpent())
    {
        m_Budget->Release(CBuildBudget::kItems, 1);
        return;
    }
    std::unique_ptr<CSkinUICollectionItem> item(new CSkinUICollectionItem(*m_ParentSkinData));
    int64_t objects = 0;
    if (m_Content)
    {
        CoreUtilities::CMemMessageLog log;
        CSkinParser parser(&log);
        parser.SetBudget(m_Budget);
        parser.GetPublicState().DeSerialize(m_ParserState);
        {
            CSkinUIElementsHandler handler(&log, &parser, item->GetSkinData(), m_ResourcesManager,
                                           m_ParentSkinData);
            handler.SetOpenList(m_ElementsHandler);
            handler.RestoreState(m_States[static_cast<size_t>(index)]);
            handler.SetEnableLayoutAtBuild(false);
            Containers::CNamedAttributes none;
            handler.BeginItem(none);
            std::unique_ptr<IParsedTemplateInstance> suspended(
                m_Content->Instantiate(attributes, parser));
            handler.BuildWidgets();
            if (static_cast<size_t>(index) + 1 < m_States.size())
            {
                m_States[static_cast<size_t>(index) + 1] = handler.GetState();
            }
            objects = parser.GetObjectsMade();
        }
        ForwardItemMessages(log);
    }
    item->SetShare(CBuildBudget::CShare(m_Budget, objects, 1));
    m_Items[static_cast<size_t>(index)] = std::move(item);
}

void CSkinUICollectionItemFactory::DeleteItem(int index)
{
    if (index < 0 || index >= GetCount())
    {
        return;
    }
    std::unique_ptr<CSkinUICollectionItem>& item = m_Items[static_cast<size_t>(index)];
    if (item && m_ElementsHandler != nullptr)
    {
        item->GetSkinData().ForEachWidget(*m_ElementsHandler);
    }
    item.reset();
}

ISkinCollectionItem* CSkinUICollectionItemFactory::GetItem(int index)
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_Items[static_cast<size_t>(index)].get();
}

} // namespace SkinEngine
} // namespace Zephal
