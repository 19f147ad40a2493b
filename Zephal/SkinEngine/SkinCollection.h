#pragma once
// Collections of a skin model: a block of recorded elements built once per item by an item
// factory. CSkinCollection's count is set by its owner (the ".count" param, the queued initial
// count); CForEachSkinCollection follows the smallest count of its source collections.
//
// Items are made and destroyed only by ApplyCount, in this order: the count-changing event
// (with the new count), the factory's BeginCountChange, then either CreateItem for each new
// index in ascending order (with the item attribute "<item name>" = "<id>[i]" and, for a
// FOREACH, "<source>_<item name>" = "<source>[i]" for every source), or Disconnect of every
// doomed item followed by DeleteItem of each (so that no doomed item is still connected while
// another is deleted), then EndCountChange and the count-changed event. A deleted item is let
// go at once; the factories destroy it once no call into it runs (a change that starts inside
// the item, see SkinCollectionItemFactory.h). Without a factory the
// count is stored and nothing is built or fired; SetItemFactory applies it.
//
// Limits: counts are clamped into 0..kMaxCount (the items one build may make) by SetCount, so
// a bad file or a skin writing -1 to ".count" cannot address item slots below 0 or exhaust
// memory. A growing count is cut to what the factory grants (GrantItems); the cut count becomes
// the collection's (IsLastCountShort tells it). A SetCount that arrives while ApplyCount runs
// (an item or listener writing the count) is kept and applied right after the running change,
// never inside it.
//
// Ownership: a collection owns its item factory, the factory its items. FOREACH sources are
// not owned; their events hold the FOREACH's listeners until Disconnect (also run by the
// destructor). A source can go before its FOREACH (it lives in an item of another
// collection): each source has a link (GetSourceLink) whose Disconnect drops that source (its
// listeners leave, its entry stays without a collection, the count is recomputed); the model
// records the link with the source's identifier so that removing the identifier runs it. The
// links live as long as the FOREACH. The destructor sets the count to 0 (deleting every item)
// then deletes the factory.
//
// Threads: a collection lives on the thread of its model; no lock.

#include "Zephal/Containers/NamedAttributes.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/SkinEngine/ConstCollection.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zephal
{
namespace SkinEngine
{

// The one reader of collection counts, for the COLLECTION element's count attributes and for
// the counts of saved states alike: a whole decimal number, with an optional sign and spaces
// around it, and nothing else ("1e3", "5.5", "0x10", "7abc", "abc" and "" are no counts; a
// reader that stopped at the first character it cannot take would read "1e3" as 1). A number
// beyond the 64-bit range gives the nearest end of it. False, value untouched, for a null text
// or one that is not a whole number.
bool ReadWholeNumber(const char* text, int64_t& value);

class ISkinCollectionItem : public virtual Core::IDisconnect
{
public:
    ~ISkinCollectionItem() override {}
};

// GetCount is the number of item slots.
class ISkinCollectionItemFactory : public virtual Containers::IConstCount
{
public:
    ~ISkinCollectionItemFactory() override {}
    virtual void BeginCountChange(int delta) = 0;
    virtual void CreateItem(int index, Containers::CNamedAttributes& attributes) = 0;
    virtual void DeleteItem(int index) = 0;
    // The item of the slot, or null.
    virtual ISkinCollectionItem* GetItem(int index) = 0;
    virtual void EndCountChange(int delta) = 0;
    // How many of wanted new items may be made (a factory drawing from a build's budget may
    // grant fewer); asked before a count grows, with the collection's identifier.
    virtual int GrantItems(int wanted, const char* /*collection*/) { return wanted; }
    // True when the last count change ran out of its build's budget before every new item was
    // built (the slots left stay empty).
    virtual bool IsLastChangeSpent() const { return false; }
};

class CSkinCollectionBase : public virtual DataModel::IConstCollection
{
public:
    // A collection holds at most the items one build may make.
    static constexpr int kMaxCount = static_cast<int>(Core::Limits::kMaxBuildItems);

    explicit CSkinCollectionBase(const char* identifier);
    CSkinCollectionBase(const CSkinCollectionBase&) = delete;
    CSkinCollectionBase& operator=(const CSkinCollectionBase&) = delete;
    ~CSkinCollectionBase() override;

    int GetCount() const override { return m_Count; }
    Core::TIArgEventProvider<int>& GetCountChangingEvent() override { return m_CountChangingEvent; }
    Core::IEventProvider& GetCountChangedEvent() override { return m_CountChangedEvent; }
    // Disconnects every item (they stay built).
    void Disconnect() override;
    virtual void AddItemAttributes(Containers::CNamedAttributes& attributes, int index);

    const char* GetIdentifier() const { return m_Identifier.GetString(); }
    // Null gives the empty name.
    void SetItemAttributeName(const char* name);
    const char* GetItemAttributeName() const { return m_ItemAttributeName.GetString(); }
    // Takes the factory (null: none) and applies the count.
    void SetItemFactory(ISkinCollectionItemFactory* factory);
    ISkinCollectionItemFactory* GetItemFactory() const { return m_ItemFactory.get(); }
    // True when the last count the collection was given could not be built whole: the factory
    // granted fewer items (the count was cut) or its build ran out of budget on the way. A
    // restored state refuses such a count rather than keep what was cut.
    bool IsLastCountShort() const { return m_LastCountShort; }

protected:
    // Stores the count (clamped) and applies it; during a running change the count is applied
    // after it.
    void ChangeCount(int count);
    void ApplyCount();
    void DisconnectItems(int from, int to);

private:
    int m_Count;
    Core::CCharString m_Identifier;
    Core::CCharString m_ItemAttributeName;
    std::unique_ptr<ISkinCollectionItemFactory> m_ItemFactory;
    Core::TArgEventProvider<int> m_CountChangingEvent;
    Core::CEventProvider m_CountChangedEvent;
    bool m_Applying;
    bool m_LastCountShort = false;
};

class CSkinCollection : public CSkinCollectionBase, public virtual DataModel::ICollection
{
public:
    explicit CSkinCollection(const char* identifier);
    ~CSkinCollection() override;

    // Held to the count range first (a count below the minimum gives the minimum, then one
    // above the maximum gives the maximum); negative counts give 0, counts above kMaxCount
    // give kMaxCount. Every writer goes through it: the count param, the queued initial count
    // and a restored state alike.
    void SetCount(int count) override;
    using CSkinCollectionBase::GetCount;
    // The element's min_count and max_count (0 and kMaxCount until set). The items already
    // built stay until the next SetCount.
    void SetCountRange(int minCount, int maxCount);
    int GetMinCount() const { return m_MinCount; }
    int GetMaxCount() const { return m_MaxCount; }

private:
    int m_MinCount;
    int m_MaxCount;
};

class CForEachSkinCollection : public CSkinCollectionBase
{
public:
    explicit CForEachSkinCollection(const char* identifier);
    ~CForEachSkinCollection() override;

    void Disconnect() override;
    void AddItemAttributes(Containers::CNamedAttributes& attributes, int index) override;
    // Follows the collection (not owned) under the identifier and recomputes the count.
    void AddSourceCollection(const char* identifier, DataModel::IConstCollection& collection);
    // The link of the latest source added under the identifier that is still followed, or null.
    Core::IDisconnect* GetSourceLink(const char* identifier);

private:
    class CSourceLink;

    void OnSourceCountChanging(int count);
    void OnSourceCountChanged();
    void RemoveSources();
    void DropSource(const CSourceLink* link);

    struct SSource
    {
        Core::CCharString identifier;
        DataModel::IConstCollection* collection; // null once dropped
        CSourceLink* link;
    };
    std::vector<SSource> m_Sources;
    std::vector<std::unique_ptr<CSourceLink>> m_SourceLinks;
    Core::TArgCommand<CForEachSkinCollection, int> m_CountChangingListener;
    Core::TCommand<CForEachSkinCollection> m_CountChangedListener;
};

} // namespace SkinEngine
} // namespace Zephal
