/*
 * Keeps the items of a factory in step with a wanted count. A change goes through ChangeCount,
 * which clamps and stores the count, and ApplyCount, which compares it with the factory's slots
 * and creates or deletes the difference between two events. One flag marks a running change, so a
 * nested request just stores its count and the running loop picks it up. A collection that follows
 * others takes its count from their events and disconnects doomed items as soon as a source
 * announces that it shrinks.
 */
#include "Zephal/SkinEngine/SkinCollection.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace Zephal
{
namespace SkinEngine
{

namespace
{
int ClampCount(int count)
{
    return std::min(std::max(count, 0), CSkinCollectionBase::kMaxCount);
}

// With "osc" and 2 this gives "osc[2]"; a null identifier gives "[2]".
std::string Indexed(const char* identifier, int index)
{
    return std::string(identifier != nullptr ? identifier : "") + "[" + std::to_string(index) + "]";
}
} // namespace

// ---------------------------------------------------------------------------------------------

bool ReadWholeNumber(const char* text, int64_t& value)
{
    if (text == nullptr)
    {
        return false;
    }
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const char* p = text;
    while (isSpace(*p))
    {
        ++p;
    }
    // The sign is skipped only to find the digits; p stays on it so that strtoll reads it. In "
    // -12 " p rests on the '-' and end just after the '2'. "- 5" is refused, because no digit
    // follows the sign directly.
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    const char* end = digits;
    while (*end >= '0' && *end <= '9')
    {
        ++end;
    }
    if (end == digits)
    {
        return false;
    }
    const char* rest = end;
    while (isSpace(*rest))
    {
        ++rest;
    }
    if (*rest != '\0')
    {
        return false;
    }
    // Digits only from p to end: strtoll reads them all, and clamps what is out of its range.
    const std::string number(p, end);
    value = static_cast<int64_t>(std::strtoll(number.c_str(), nullptr, 10));
    return true;
}

// ---------------------------------------------------------------------------------------------

CSkinCollectionBase::CSkinCollectionBase(const char* identifier)
    : m_Count(0), m_Identifier(identifier != nullptr ? identifier : ""),
      m_ItemAttributeName("item_id"), m_Applying(false)
{
}

// The shrinking pass fires its events while the event members still exist. The factory is reset
// here for the same reason: it is declared before those members and would otherwise be destroyed
// after them.
CSkinCollectionBase::~CSkinCollectionBase()
{
    if (m_Count != 0)
    {
        m_Count = 0;
        ApplyCount();
    }
    m_ItemFactory.reset();
}

void CSkinCollectionBase::Disconnect()
{
    if (m_ItemFactory)
    {
        DisconnectItems(0, m_ItemFactory->GetCount());
    }
}

void CSkinCollectionBase::AddItemAttributes(Containers::CNamedAttributes&, int) {}

void CSkinCollectionBase::SetItemAttributeName(const char* name)
{
    m_ItemAttributeName = name != nullptr ? name : "";
}

void CSkinCollectionBase::SetItemFactory(ISkinCollectionItemFactory* factory)
{
    // The old factory goes here with its items. ApplyCount then compares m_Count with the new
    // factory's own slots, so an empty factory gets items for the whole stored count.
    m_ItemFactory.reset(factory);
    ApplyCount();
}

void CSkinCollectionBase::ChangeCount(int count)
{
    count = ClampCount(count);
    // An equal count leaves m_LastCountShort as it was. After a request for 10 was cut to 7,
    // asking for 7 changes nothing, while asking for 10 tries again.
    if (count == m_Count)
    {
        return;
    }
    m_Count = count;
    m_LastCountShort = false;
    // A change asked for while items are being made or removed runs when that change ends.
    if (!m_Applying)
    {
        ApplyCount();
    }
}

void CSkinCollectionBase::DisconnectItems(int from, int to)
{
    for (int i = from; i < to; ++i)
    {
        if (ISkinCollectionItem* item = m_ItemFactory->GetItem(i))
        {
            item->Disconnect();
        }
    }
}

void CSkinCollectionBase::ApplyCount()
{
    if (!m_ItemFactory || m_Applying)
    {
        return;
    }
    m_Applying = true;
    // Loops while a listener or an item changed the count during the change.
    for (;;)
    {
        const int oldCount = m_ItemFactory->GetCount();
        // Taken into a local: a listener may change m_Count further down, yet the events, factory
        // calls and index ranges of this pass must agree on one count.
        int newCount = m_Count;
        if (newCount > oldCount)
        {
            const int granted =
                m_ItemFactory->GrantItems(newCount - oldCount, m_Identifier.GetString());
            // With 3 slots, a wanted count of 10 and 4 granted, newCount becomes 7. The bounds
            // keep a growing count from shrinking or passing the wanted one.
            newCount = oldCount + std::max(0, std::min(granted, newCount - oldCount));
            // Compared before m_Count takes the cut count, or the cut would not show.
            m_LastCountShort = m_LastCountShort || newCount < m_Count;
            m_Count = newCount;
        }
        // Also reached when nothing was granted: m_Count was cut back to oldCount, so the loop
        // ends instead of asking again.
        if (oldCount == newCount)
        {
            break;
        }
        m_CountChangingEvent.Notify(newCount);
        const int delta = newCount - oldCount;
        m_ItemFactory->BeginCountChange(delta);
        if (newCount > oldCount)
        {
            for (int i = oldCount; i < newCount; ++i)
            {
                Containers::CNamedAttributes attributes;
                attributes.SetValue(m_ItemAttributeName.GetString(),
                                    Indexed(m_Identifier.GetString(), i).c_str());
                AddItemAttributes(attributes, i);
                m_ItemFactory->CreateItem(i, attributes);
            }
        }
        else
        {
            DisconnectItems(newCount, oldCount);
            for (int i = newCount; i < oldCount; ++i)
            {
                m_ItemFactory->DeleteItem(i);
            }
        }
        m_ItemFactory->EndCountChange(delta);
        // Asked after EndCountChange, where TSkinCollectionItemFactory records whether its budget
        // was spent.
        m_LastCountShort = m_LastCountShort || (delta > 0 && m_ItemFactory->IsLastChangeSpent());
        m_CountChangedEvent.Notify();
    }
    m_Applying = false;
}

// ---------------------------------------------------------------------------------------------

CSkinCollection::CSkinCollection(const char* identifier)
    : CSkinCollectionBase(identifier), m_MinCount(0), m_MaxCount(kMaxCount)
{
}

CSkinCollection::~CSkinCollection() {}

void CSkinCollection::SetCount(int count)
{
    ChangeCount(std::min(std::max(count, m_MinCount), m_MaxCount));
}

void CSkinCollection::SetCountRange(int minCount, int maxCount)
{
    m_MinCount = minCount;
    m_MaxCount = maxCount;
}

// ---------------------------------------------------------------------------------------------

class CForEachSkinCollection::CSourceLink : public virtual Core::IDisconnect
{
public:
    explicit CSourceLink(CForEachSkinCollection* owner) : m_Owner(owner) {}
    void Disconnect() override { m_Owner->DropSource(this); }

private:
    CForEachSkinCollection* m_Owner;
};

CForEachSkinCollection::CForEachSkinCollection(const char* identifier)
    : CSkinCollectionBase(identifier),
      m_CountChangingListener(this, &CForEachSkinCollection::OnSourceCountChanging),
      m_CountChangedListener(this, &CForEachSkinCollection::OnSourceCountChanged)
{
}

CForEachSkinCollection::~CForEachSkinCollection()
{
    Disconnect();
}

void CForEachSkinCollection::Disconnect()
{
    CSkinCollectionBase::Disconnect();
    RemoveSources();
}

void CForEachSkinCollection::RemoveSources()
{
    for (SSource& source : m_Sources)
    {
        if (source.collection != nullptr)
        {
            source.collection->GetCountChangedEvent().RemoveListener(&m_CountChangedListener);
            source.collection->GetCountChangingEvent().RemoveListener(&m_CountChangingListener);
        }
    }
    // The count and the items stay as they are. The links stay too; a later Disconnect of one
    // finds no entry.
    m_Sources.clear();
}

void CForEachSkinCollection::DropSource(const CSourceLink* link)
{
    for (SSource& source : m_Sources)
    {
        if (source.link == link && source.collection != nullptr)
        {
            source.collection->GetCountChangedEvent().RemoveListener(&m_CountChangedListener);
            source.collection->GetCountChangingEvent().RemoveListener(&m_CountChangingListener);
            // Cleared before the recount, so that OnSourceCountChanged does not ask a collection
            // that is going away. A second Disconnect of the same link then matches nothing.
            source.collection = nullptr;
            OnSourceCountChanged();
            return;
        }
    }
}

Core::IDisconnect* CForEachSkinCollection::GetSourceLink(const char* identifier)
{
    for (auto source = m_Sources.rbegin(); source != m_Sources.rend(); ++source)
    {
        if (source->collection != nullptr && identifier != nullptr &&
            source->identifier == identifier)
        {
            return source->link;
        }
    }
    return nullptr;
}

void CForEachSkinCollection::AddItemAttributes(Containers::CNamedAttributes& attributes, int index)
{
    for (const SSource& source : m_Sources)
    {
        const std::string name =
            std::string(source.identifier.GetString()) + "_" + GetItemAttributeName();
        attributes.SetValue(name.c_str(), Indexed(source.identifier.GetString(), index).c_str());
    }
}

void CForEachSkinCollection::AddSourceCollection(const char* identifier,
                                                 DataModel::IConstCollection& collection)
{
    m_SourceLinks.emplace_back(new CSourceLink(this));
    SSource source;
    source.identifier = identifier != nullptr ? identifier : "";
    source.collection = &collection;
    source.link = m_SourceLinks.back().get();
    m_Sources.push_back(source);
    collection.GetCountChangedEvent().AddListener(&m_CountChangedListener);
    collection.GetCountChangingEvent().AddListener(&m_CountChangingListener);
    OnSourceCountChanged();
}

void CForEachSkinCollection::OnSourceCountChanging(int count)
{
    ISkinCollectionItemFactory* factory = GetItemFactory();
    if (factory != nullptr && count < GetCount())
    {
        // A CSkinCollectionBase source fires this before it deletes anything, so the items here
        // let go while the source's items are still built. Going from 5 to 3 disconnects items 3
        // and 4; ApplyCount deletes them later and disconnects them once more.
        DisconnectItems(std::max(count, 0), std::min(GetCount(), factory->GetCount()));
    }
}

void CForEachSkinCollection::OnSourceCountChanged()
{
    int smallest = -1;
    for (const SSource& source : m_Sources)
    {
        if (source.collection == nullptr)
        {
            continue;
        }
        const int count = source.collection->GetCount();
        // -1 means that no source was counted yet. Counts 5, 3 and 8 give 3; no followed source
        // gives 0.
        smallest = smallest < 0 ? count : std::min(smallest, count);
    }
    ChangeCount(smallest < 1 ? 0 : smallest);
}

} // namespace SkinEngine
} // namespace Zephal
