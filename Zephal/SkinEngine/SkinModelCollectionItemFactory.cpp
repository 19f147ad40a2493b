#include "Zephal/SkinEngine/SkinModelCollectionItemFactory.h"

#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/SkinEngine/SkinModelFactory.h"

#include <string>
#include <utility>

namespace Zephal
{
namespace SkinEngine
{

void RemoveModelObjects(ISkinModel& parent, ISkinModel& item)
{
    // Copy the names first: removing from the parent must not disturb the walk. Only the
    // parent's entries that are the item's own objects go: a name the parent already had when
    // the item was built (a refused duplicate) stays the parent's.
    std::vector<std::pair<std::string, const Runtime::IDynamicObject*>> entries;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        item.GetAllObjects().NewNamesIterator());
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(
        item.GetAllObjects().NewIterator());
    if (names && objects)
    {
        for (names->First(), objects->First(); !names->IsDone() && !objects->IsDone();
             names->Next(), objects->Next())
        {
            entries.emplace_back(names->Get() != nullptr ? names->Get() : "", &objects->Get());
        }
    }
    for (const auto& entry : entries)
    {
        if (parent.GetAllObjects().Find(entry.first.c_str()) == entry.second)
        {
            parent.RemoveObject(entry.first.c_str());
        }
    }
}

// ---------------------------------------------------------------------------------------------

CSkinModelCollectionItem::CSkinModelCollectionItem(ISkinModel& parentModel)
    : m_ParentModel(&parentModel),
      m_Model(parentModel.GetTimerProvider(), parentModel.GetThreadInvoker(), nullptr),
      m_Removed(false)
{
}

CSkinModelCollectionItem::~CSkinModelCollectionItem()
{
    Disconnect();
}

void CSkinModelCollectionItem::Disconnect()
{
    if (!m_Removed)
    {
        RemoveModelObjects(*m_ParentModel, m_Model);
        // The parent must not disconnect this item's links once the item model is gone.
        m_ParentModel->ForgetObjectLinks(&m_Model);
        m_Removed = true;
    }
    m_Model.Disconnect();
}

// ---------------------------------------------------------------------------------------------

CSkinModelCollectionItemFactory::CSkinModelCollectionItemFactory(
    ISkinModel& parentModel, IParsedTemplate* content, CSkinParser::CPublicState& parserState)
    : m_Budget(parserState.GetBudget()), m_ParentModel(&parentModel), m_Content(content)
{
    parserState.Serialize(m_ParserState);
}

CSkinModelCollectionItemFactory::~CSkinModelCollectionItemFactory()
{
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

int CSkinModelCollectionItemFactory::GrantItems(int wanted, const char* collection)
{
    return m_Budget->GrantItems(wanted, collection, nullptr);
}

void CSkinModelCollectionItemFactory::BeginCountChange(int delta)
{
    m_Budget->BeginBuild(nullptr);
    if (delta > 0)
    {
        m_Items.resize(m_Items.size() + static_cast<size_t>(delta));
    }
}

void CSkinModelCollectionItemFactory::EndCountChange(int delta)
{
    if (delta < 0 && static_cast<size_t>(-delta) <= m_Items.size())
    {
        m_Items.resize(m_Items.size() - static_cast<size_t>(-delta));
    }
    m_Budget->EndBuild();
}

void CSkinModelCollectionItemFactory::CreateItem(int index, Containers::CNamedAttributes& attributes)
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
    std::unique_ptr<CSkinModelCollectionItem> item(new CSkinModelCollectionItem(*m_ParentModel));
    int64_t objects = 0;
    if (m_Content)
    {
        CoreUtilities::CMemMessageLog log;
        CSkinParser parser(&log);
        parser.SetBudget(m_Budget);
        parser.GetPublicState().DeSerialize(m_ParserState);
        CSkinModelFactory factory(&log, &parser, &item->GetModel(), m_ParentModel);
        Containers::CNamedAttributes none;
        factory.OnModelBegin(none);
        std::unique_ptr<IParsedTemplateInstance> suspended(m_Content->Instantiate(attributes, parser));
        factory.OnModelEnd();
        objects = parser.GetObjectsMade();
    }
    item->SetShare(CBuildBudget::CShare(m_Budget, objects, 1));
    m_Items[static_cast<size_t>(index)] = std::move(item);
}

void CSkinModelCollectionItemFactory::DeleteItem(int index)
{
    if (index >= 0 && index < GetCount())
    {
        m_Items[static_cast<size_t>(index)].reset();
    }
}

ISkinCollectionItem* CSkinModelCollectionItemFactory::GetItem(int index)
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_Items[static_cast<size_t>(index)].get();
}

} // namespace SkinEngine
} // namespace Zephal
