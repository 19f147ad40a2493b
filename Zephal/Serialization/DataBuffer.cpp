#include "Zephal/Serialization/DataBuffer.h"

#include <cstring>

#include "Zephal/Runtime/ClassIds.h"
#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/MemDataObject.h"

namespace Zephal
{
namespace Serialization
{
namespace
{
// Creatable under its class identifier only: the buffer is its own interface.
const Runtime::TClassRegistration<CDataBuffer> s_DataBufferRegistration;
} // namespace

template <> void TDataCell<CMemDataObject>::DeleteNested(CMemDataObject* nested)
{
    delete nested;
}

CDataBuffer::CDataBuffer(int size) : TDataCell(size) {}

CDataBuffer::~CDataBuffer() = default;

bool CDataBuffer::Get(IDeSerialize& object) const
{
    const CMemDataObject* nested = GetNested();
    if (nested == nullptr)
        return false;
    CNestingGuard guard;
    if (!guard.IsAllowed())
        return false;
    const IReadDataStream& stream = *nested;
    return object.DeSerialize(stream);
}

bool CDataBuffer::Set(const ISerialize& object)
{
    CMemDataObject* nested = new CMemDataObject();
    bool allowed = false;
    {
        CNestingGuard guard;
        allowed = guard.IsAllowed();
        if (allowed)
            object.Serialize(*nested); // what the object wrote is kept whatever it answers
    }
    SetNested(nested);
    // Nesting deeper than the limit is refused: the cell then holds an empty object.
    return allowed;
}

bool CDataBuffer::Serialize(IWriteDataStream& stream) const
{
    const int type = m_Type;
    const bool typeWritten = stream.WriteInt("type", type);
    if (m_Type != kObject)
    {
        const bool valueWritten = stream.WriteData("value", m_Data, m_Data ? m_Length : 0);
        return typeWritten && valueWritten;
    }
    if (const CMemDataObject* nested = GetNested())
        stream.WriteObject("value", *nested);
    return typeWritten;
}

bool CDataBuffer::DeSerialize(const IReadDataStream& stream)
{
    Release();
    int type = 0;
    bool result = false;
    if (stream.ReadInt("type", type))
    {
        m_Type = type;
        result = true;
    }

    if (m_Type != kObject)
    {
        void* bytes = nullptr;
        int length = m_Length;
        if (!stream.ReadData("value", bytes, length))
            return false;
        if (length < 0 || (length > 0 && bytes == nullptr))
        {
            // A stream that hands out a size it does not back is not trusted.
            delete[] static_cast<unsigned char*>(bytes);
            return false;
        }
        if (length == 0)
        {
            delete[] static_cast<unsigned char*>(bytes);
            bytes = nullptr;
        }
        if (m_Type == kString && length > 0 && static_cast<const char*>(bytes)[length - 1] != '\0')
        {
            // A string cell always ends with its NUL inside its length: stored bytes that lack
            // it get one, so that every later read or comparison stays inside the cell.
            if (length == INT32_MAX)
            {
                delete[] static_cast<unsigned char*>(bytes);
                return false;
            }
            unsigned char* terminated = new unsigned char[length + 1];
            std::memcpy(terminated, bytes, static_cast<size_t>(length));
            terminated[length] = '\0';
            delete[] static_cast<unsigned char*>(bytes);
            bytes = terminated;
            ++length;
        }
        m_Data = bytes;
        m_Length = length;
        return result;
    }

    CMemDataObject* nested = new CMemDataObject();
    if (stream.ReadObject("value", *nested))
    {
        SetNested(nested);
        return result;
    }
    delete nested;
    return false;
}

const char* CDataBuffer::GetTypeId() const
{
    return GetClassId();
}

const char* CDataBuffer::GetClassId()
{
    return Runtime::ClassIds::kCDataBuffer;
}

} // namespace Serialization
} // namespace Zephal
