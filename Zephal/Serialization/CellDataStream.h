#pragma once
// TCellDataStream: the typed reads and writes of a keyed data stream held in memory as named
// cells. Every Read answers the named cell's Get of its arguments (false when there is no cell
// of that name); every Write hands its arguments to the derived class's WriteCell, which decides
// how the cell is stored. Derived (a friend of this class, or public) provides
//   const Cell* FindCell(const char* name) const;   // null for a null or unknown name
//   template <class... A> bool WriteCell(const char* name, const A&... args);
// The members are not inline: a derived class's source, where its cells are complete types,
// makes them once (an explicit instantiation), and its header declares that instantiation extern.

#include "Zephal/Serialization/Serialize.h"

namespace Zephal
{
namespace Serialization
{

template <class Derived> class TCellDataStream : public virtual IReadWriteDataStream
{
public:
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadInt(const char* name, int& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadString(const char* name, char*& text) const override;
    bool ReadData(const char* name, void*& data, int& size) const override;
    // The cell's Get enters the nesting level.
    bool ReadObject(const char* name, IDeSerialize& object) const override;

    virtual bool HasKey(const char* name) const;

    bool WriteBool(const char* name, const bool& value) override;
    bool WriteInt(const char* name, const int& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteData(const char* name, const void* data, int size) override;
    bool WriteObject(const char* name, const ISerialize& object) override;

private:
    template <class... A> bool ReadCell(const char* name, A&... args) const;
    template <class... A> bool Write(const char* name, const A&... args);
};

template <class D>
template <class... A>
bool TCellDataStream<D>::ReadCell(const char* name, A&... args) const
{
    const auto* cell = static_cast<const D&>(*this).FindCell(name);
    return cell != nullptr && cell->Get(args...);
}

template <class D>
template <class... A>
bool TCellDataStream<D>::Write(const char* name, const A&... args)
{
    return static_cast<D&>(*this).WriteCell(name, args...);
}

template <class D> bool TCellDataStream<D>::ReadBool(const char* name, bool& value) const
{
    return ReadCell(name, value);
}

template <class D> bool TCellDataStream<D>::ReadInt(const char* name, int& value) const
{
    return ReadCell(name, value);
}

template <class D> bool TCellDataStream<D>::ReadFloat(const char* name, float& value) const
{
    return ReadCell(name, value);
}

template <class D> bool TCellDataStream<D>::ReadDouble(const char* name, double& value) const
{
    return ReadCell(name, value);
}

template <class D> bool TCellDataStream<D>::ReadString(const char* name, char*& text) const
{
    return ReadCell(name, text);
}

template <class D> bool TCellDataStream<D>::ReadData(const char* name, void*& data, int& size) const
{
    return ReadCell(name, data, size);
}

template <class D> bool TCellDataStream<D>::ReadObject(const char* name, IDeSerialize& object) const
{
    return ReadCell(name, object);
}

template <class D> bool TCellDataStream<D>::HasKey(const char* name) const
{
    return static_cast<const D&>(*this).FindCell(name) != nullptr;
}

template <class D> bool TCellDataStream<D>::WriteBool(const char* name, const bool& value)
{
    return Write(name, value);
}

template <class D> bool TCellDataStream<D>::WriteInt(const char* name, const int& value)
{
    return Write(name, value);
}

template <class D> bool TCellDataStream<D>::WriteFloat(const char* name, const float& value)
{
    return Write(name, value);
}

template <class D> bool TCellDataStream<D>::WriteDouble(const char* name, const double& value)
{
    return Write(name, value);
}

template <class D> bool TCellDataStream<D>::WriteString(const char* name, const char* text)
{
    return Write(name, text);
}

template <class D> bool TCellDataStream<D>::WriteData(const char* name, const void* data, int size)
{
    return Write(name, data, size);
}

template <class D> bool TCellDataStream<D>::WriteObject(const char* name, const ISerialize& object)
{
    // Refused only when the nesting is too deep.
    return Write(name, object);
}

} // namespace Serialization
} // namespace Zephal
