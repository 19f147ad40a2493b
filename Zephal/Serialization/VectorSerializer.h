#pragma once
// Generic serializers of sequences. Each item is stored as a nested object under the item
// name followed by its index in decimal (item0, item1, ...), and the count as an int under the
// item name followed by "Count" (itemCount). Readers that take the count from the stream refuse
// a negative count or one beyond the stored-items limit, and stop at the first item that
// cannot be read.
//
// Threads: nothing is locked; a stream, buffer or document is used by one thread at a time.

#include <type_traits>

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/Serialization/Serialize.h"

namespace Zephal
{
namespace Serialization
{

// prefix followed by index in decimal, without sign or leading zeros for indexes >= 0.
inline Core::CCharString MakeIndexedKey(const char* prefix, int index)
{
    Core::CCharString key(prefix);
    Core::CCharString digits;
    CoreUtilities::IntToString(index, digits);
    key.AppendString(digits);
    return key;
}

// prefix followed by "Count": where a sequence keeps its count.
inline Core::CCharString MakeCountKey(const char* prefix)
{
    Core::CCharString key(prefix);
    key.Append("Count");
    return key;
}

// Reads the count stored for the items named itemName. False when it is missing, negative or
// beyond maxCount (count may then hold the refused number).
inline bool ReadStoredCount(const IReadDataStream& stream, const char* itemName, int maxCount,
                            int& count)
{
    return stream.ReadInt(MakeCountKey(itemName).GetString(), count) &&
           Core::Limits::IsValidCount(count, maxCount);
}

namespace Detail
{
// Items are held by value or by pointer; either way the object itself is written or read.
template <class T> const ISerialize& AsSerialize(const T& item)
{
    return item;
}
template <class T> const ISerialize& AsSerialize(T* const& item)
{
    return *item;
}
template <class T> IDeSerialize& AsDeSerialize(T& item)
{
    return item;
}
template <class T> IDeSerialize& AsDeSerialize(T*& item)
{
    return *item;
}
} // namespace Detail

// Writes a TDynamicVector (or any vector with GetSize and operator[]) of serializable items.
template <class Vector> class TVectorSerializer : public virtual ISerialize
{
public:
    // Neither the vector nor the item name is owned.
    TVectorSerializer(const Vector& vector, const char* itemName)
        : m_Vector(&vector), m_ItemName(itemName)
    {
    }

    // The count, then every item even after a failure; true only when every write succeeded.
    bool Serialize(IWriteDataStream& stream) const override
    {
        const int count = m_Vector->GetSize();
        bool result = stream.WriteInt(MakeCountKey(m_ItemName).GetString(), count);
        for (int i = 0; i < count; ++i)
        {
            if (!stream.WriteObject(MakeIndexedKey(m_ItemName, i).GetString(),
                                    Detail::AsSerialize((*m_Vector)[i])))
                result = false;
        }
        return result;
    }

protected:
    const Vector* m_Vector;
    const char* m_ItemName;
};

// Reads as many items as the vector already holds (the stored count is not read); tries every
// item and answers true only when each was read (true for an empty vector).
template <class Vector> class TVectorDeSerializer : public virtual IDeSerialize
{
public:
    TVectorDeSerializer(Vector& vector, const char* itemName)
        : m_Vector(&vector), m_ItemName(itemName)
    {
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        bool result = true;
        const int count = m_Vector->GetSize();
        for (int i = 0; i < count; ++i)
        {
            if (!stream.ReadObject(MakeIndexedKey(m_ItemName, i).GetString(),
                                   Detail::AsDeSerialize((*m_Vector)[i])))
                result = false;
        }
        return result;
    }

protected:
    Vector* m_Vector;
    const char* m_ItemName;
};

// Reads the stored count first and sizes the vector to it (shrinking allowed), then the items.
// A missing, negative or too large count answers false and leaves the vector as it was. Reading
// stops at the first item that cannot be read; later elements keep their default state.
template <class Vector> class TDynamicVectorDeSerializer : public TVectorDeSerializer<Vector>
{
public:
    TDynamicVectorDeSerializer(Vector& vector, const char* itemName,
                               int maxCount = Core::Limits::kMaxStoredItems)
        : TVectorDeSerializer<Vector>(vector, itemName), m_MaxCount(maxCount)
    {
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        if (!ReadSize(stream))
            return false;
        const int count = this->m_Vector->GetSize();
        for (int i = 0; i < count; ++i)
        {
            if (!stream.ReadObject(MakeIndexedKey(this->m_ItemName, i).GetString(),
                                   Detail::AsDeSerialize((*this->m_Vector)[i])))
                return false;
        }
        return true;
    }

protected:
    // Reads the stored count and sizes the vector to it; false, with the vector left as it
    // was, when the count is missing or out of range.
    bool ReadSize(const IReadDataStream& stream)
    {
        int count = 0;
        if (!ReadStoredCount(stream, this->m_ItemName, m_MaxCount, count))
            return false;
        this->m_Vector->SetSize(count, true);
        return true;
    }

private:
    int m_MaxCount;
};

// Writes a standard list (any container with size() and forward iteration) of serializable
// items, in list order. Neither the list nor the item name is owned.
template <class List> class TStdContainerSerializer : public virtual ISerialize
{
public:
    TStdContainerSerializer(const List& list, const char* itemName)
        : m_List(&list), m_ItemName(itemName)
    {
    }

    // Every item is written even after a failure; true only when all writes succeeded.
    bool Serialize(IWriteDataStream& stream) const override
    {
        const int count = static_cast<int>(m_List->size());
        bool result = stream.WriteInt(MakeCountKey(m_ItemName).GetString(), count);
        int i = 0;
        for (const auto& item : *m_List)
        {
            if (!stream.WriteObject(MakeIndexedKey(m_ItemName, i).GetString(),
                                    Detail::AsSerialize(item)))
                result = false;
            ++i;
        }
        return result;
    }

private:
    const List* m_List;
    const char* m_ItemName;
};

// Appends the stored items to a standard list (the list is not cleared first). Each item is
// read into a fresh default Item and a copy is appended when the read succeeded. A missing,
// negative or too large count answers false; reading stops at the first item that cannot be
// read, keeping the items appended before it.
template <class Item, class List> class TStdContainerDeSerializer : public virtual IDeSerialize
{
    static_assert(!std::is_pointer<Item>::value, "items are read into default values");

public:
    TStdContainerDeSerializer(List& list, const char* itemName,
                              int maxCount = Core::Limits::kMaxStoredItems)
        : m_List(&list), m_ItemName(itemName), m_MaxCount(maxCount)
    {
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        int count = 0;
        if (!ReadStoredCount(stream, m_ItemName, m_MaxCount, count))
            return false;
        for (int i = 0; i < count; ++i)
        {
            Item item{};
            if (!stream.ReadObject(MakeIndexedKey(m_ItemName, i).GetString(), item))
                return false;
            m_List->push_back(item);
        }
        return true;
    }

private:
    List* m_List;
    const char* m_ItemName;
    int m_MaxCount;
};

} // namespace Serialization
} // namespace Zephal
