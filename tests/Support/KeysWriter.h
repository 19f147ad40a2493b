#pragma once
// A serializable object made of a function: the test says what it writes into a nested object
// (including keys a real object would never write). Its Serialize always answers true.
//
// Threads: the test's own thread only.

#include <functional>
#include <utility>

#include "Zephal/Serialization/Serialize.h"

namespace Zephal
{
namespace Testing
{

class CKeysWriter : public Serialization::ISerialize
{
public:
    explicit CKeysWriter(std::function<void(Serialization::IWriteDataStream&)> write)
        : m_Write(std::move(write))
    {
    }
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        m_Write(stream);
        return true;
    }

private:
    std::function<void(Serialization::IWriteDataStream&)> m_Write;
};

} // namespace Testing
} // namespace Zephal
