#pragma once
// A function object built from any number of other function objects: the list, its count,
// storage, copying and ownership. Items may be empty (null). One ownership flag covers all
// items (1: the aggregate deletes every item it drops). Stored under "functions" as a count
// ("itemCount") and the items ("item0", "item1", ...), each a polymorphic member; an empty item
// is stored as a null member and reads back empty.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Containers/Vector.h"
#include "Zephal/Core/DynamicVector.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Math/Function.h"
#include "Zephal/Math/MemberReader.h"
#include "Zephal/Serialization/VectorSerializer.h"

namespace Zephal
{
namespace Math
{
template <class I> class TNFunctionsAggregate : public virtual I, public virtual Containers::ICount
{
public:
    typedef Core::TDynamicVector<const I*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>
        ItemsVector;

    // count empty items, with the ownership flag owned.
    TNFunctionsAggregate(int count, int owned) : m_Items(1), m_Owned(owned)
    {
        TNFunctionsAggregate::SetCount(count);
    }

    // Every item that is not empty is cloned; the copy owns its items.
    TNFunctionsAggregate(const TNFunctionsAggregate& other) : I(other), m_Items(1), m_Owned(1)
    {
        const int count = other.m_Items.GetSize();
        m_Items.SetSize(count, true);
        for (int i = 0; i < count; ++i)
            m_Items[i] = other.m_Items[i] != nullptr ? other.m_Items[i]->Clone() : nullptr;
    }

    TNFunctionsAggregate& operator=(const TNFunctionsAggregate&) = delete;

    ~TNFunctionsAggregate() override { DropItems(0); }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const CItemsSerializer items(m_Items);
        return stream.WriteObject("functions", items);
    }

    // Reads the whole list or nothing: on any failure (no list, no or bad count, an item that
    // cannot be created or read) the aggregate is left empty and the read answers false.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        DropItems(0);
        m_Items.SetSize(0, true);
        m_Owned = 1;
        CItemsDeSerializer items;
        if (!stream.ReadObject("functions", items))
            return false;
        items.GiveTo(m_Items);
        return true;
    }

    int GetCount() const override { return m_Items.GetSize(); }

    // Items from count up are dropped (deleted when owned); added items are empty. A negative
    // count counts as 0.
    void SetCount(int count) override
    {
        if (count < 0)
            count = 0;
        const int oldCount = m_Items.GetSize();
        if (count == oldCount)
            return;
        DropItems(count);
        m_Items.SetSize(count, true);
        for (int i = oldCount; i < count; ++i)
            m_Items[i] = nullptr;
    }

    // Stores function at index (below the count), dropping the item there first (deleted when
    // owned). The aggregate keeps the very function given. Any other index does nothing.
    void SetItem(int index, const I* function)
    {
        if (index < 0 || index >= m_Items.GetSize())
            return;
        const I* old = m_Items[index];
        m_Items[index] = function;
        if (m_Owned == 1 && old != function)
            delete old;
    }

    // The item at index, or null (an empty item or an index outside the list).
    const I* GetItem(int index) const
    {
        if (index < 0 || index >= m_Items.GetSize())
            return nullptr;
        return m_Items[index];
    }

    int GetOwnership() const { return m_Owned; }
    void SetOwnership(int owned) { m_Owned = owned; }

    // A new copy of the derived object (every item cloned and owned); the caller owns it.
    virtual TNFunctionsAggregate* CloneAggregate() const = 0;

protected:
    ItemsVector m_Items;
    int m_Owned;

private:
    // Deletes (when owned) and clears the items from index first on.
    void DropItems(int first)
    {
        const int count = m_Items.GetSize();
        for (int i = first; i < count; ++i)
        {
            if (m_Owned == 1)
                delete m_Items[i];
            m_Items[i] = nullptr;
        }
    }

    static const char* CountKey() { return "itemCount"; }

    class CItemsSerializer : public virtual Serialization::ISerialize
    {
    public:
        explicit CItemsSerializer(const ItemsVector& items) : m_Items(items) {}

        bool Serialize(Serialization::IWriteDataStream& stream) const override
        {
            const int count = m_Items.GetSize();
            bool result = stream.WriteInt(CountKey(), count);
            for (int i = 0; i < count; ++i)
            {
                if (!WriteMember(stream, Serialization::MakeIndexedKey("item", i).GetString(),
                                 m_Items[i]))
                    result = false;
            }
            return result;
        }

    private:
        const ItemsVector& m_Items;
    };

    class CItemsDeSerializer : public virtual Serialization::IDeSerialize
    {
    public:
        CItemsDeSerializer() : m_Items(1) {}
        ~CItemsDeSerializer() override { Clear(); }

        bool DeSerialize(const Serialization::IReadDataStream& stream) override
        {
            Clear();
            int count = 0;
            if (!stream.ReadInt(CountKey(), count))
                return false;
            if (!Core::Limits::IsValidCount(count, Core::Limits::kMaxStoredFunctions))
                return false;
            m_Items.SetSize(count, true);
            for (int i = 0; i < count; ++i)
                m_Items[i] = nullptr;
            for (int i = 0; i < count; ++i)
            {
                I* item = nullptr;
                if (!TMemberReader<I>::Read(
                        stream, Serialization::MakeIndexedKey("item", i).GetString(), item, true))
                {
                    Clear();
                    return false;
                }
                m_Items[i] = item;
            }
            return true;
        }

        // Moves the items read into items (sized to them); this reader keeps none.
        void GiveTo(ItemsVector& items)
        {
            const int count = m_Items.GetSize();
            items.SetSize(count, true);
            for (int i = 0; i < count; ++i)
            {
                items[i] = m_Items[i];
                m_Items[i] = nullptr;
            }
            m_Items.SetSize(0, true);
        }

    private:
        void Clear()
        {
            const int count = m_Items.GetSize();
            for (int i = 0; i < count; ++i)
            {
                delete m_Items[i];
                m_Items[i] = nullptr;
            }
            m_Items.SetSize(0, true);
        }

        ItemsVector m_Items;
    };
};
} // namespace Math
} // namespace Zephal
