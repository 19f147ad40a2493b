#include "Zephal/Audio/Plugin/InputParamsSerializer.h"

#include "Zephal/Audio/DSP/Filter.h"
#include "Zephal/Serialization/VectorSerializer.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

float CInputParamsSerializer::ClampToInfo(float value,
                                          const DataModel::Objects::IConstParamInfo& info)
{
    return DSP::ClampToParamInfo(value, info);
}

bool CInputParamsSerializer::Serialize(Serialization::IWriteDataStream& stream) const
{
    const int count = m_Params != nullptr ? m_Params->GetCount() - 1 : 0;
    if (count <= 0)
        return true;
    bool result = stream.WriteInt("paramCount", count);
    for (int i = 0; i < count; ++i)
    {
        const IInputParam* param = m_Params->Get(i + 1);
        const float value = param != nullptr ? param->GetValue() : 0.0f;
        if (!stream.WriteFloat(Serialization::MakeIndexedKey("param", i).GetString(), value))
            result = false;
    }
    return result;
}

bool CInputParamsSerializer::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const int count = m_Params != nullptr ? m_Params->GetCount() - 1 : 0;
    if (count < 1)
        return true;
    int storedCount = 0;
    const bool result = stream.ReadInt("paramCount", storedCount);
    for (int i = 0; i < count; ++i)
    {
        IInputParam* param = m_Params->Get(i + 1);
        if (param == nullptr)
            continue;
        const DataModel::Objects::IConstParamInfo& info = param->GetInfo();
        float value = info.GetDefault();
        if (stream.ReadFloat(Serialization::MakeIndexedKey("param", i).GetString(), value))
            value = ClampToInfo(value, info);
        else
            value = info.GetDefault();
        param->SetValue(value);
    }
    return result;
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
