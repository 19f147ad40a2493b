/*
 * Writes and reads parameter values under indexed keys, skipping the parameter at index 0. Reading
 * passes each stored value through ClampToInfo before setting it, and reports departures to the
 * optional SStateReading: NoteTaken for altered values, direct entries for missing and surplus
 * ones.
 */
#include "Zephal/Audio/Plugin/InputParamsSerializer.h"

#include "Zephal/Audio/DSP/Filter.h"
#include "Zephal/Serialization/VectorSerializer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

void SStateReading::NoteTaken(const DataModel::Objects::IConstParamInfo& info, float stored,
                              float taken)
{
    // A value read back from its text may differ from a step in its last digits: that is no
    // change.
    const double span = static_cast<double>(info.GetMax()) - info.GetMin();
    // The tolerance is a millionth of the range, taken as at least 1: a range of 0 to 1000 allows
    // 0.001. A stored NaN makes the comparison false and would pass as unchanged, hence the
    // separate test.
    const double difference = std::fabs(static_cast<double>(stored) - taken);
    if (!std::isnan(stored) && !(difference > 1e-6 * std::max(1.0, std::fabs(span))))
        return;
    char text[160];
    // A long name is cut to fit the buffer, which may lose the values after it.
    std::snprintf(text, sizeof(text), "%s %g to %g", info.GetName(), static_cast<double>(stored),
                  static_cast<double>(taken));
    changed.push_back(text);
}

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
        // A null parameter still writes 0, so the keys match paramCount. With 5 parameters count
        // is 4, and param3 holds index 4.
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
    // The loop runs over the plug-in's own count, so values are read even when paramCount could
    // not be.
    for (int i = 0; i < count; ++i)
    {
        IInputParam* param = m_Params->Get(i + 1);
        if (param == nullptr)
            continue;
        const DataModel::Objects::IConstParamInfo& info = param->GetInfo();
        float value = info.GetDefault();
        if (stream.ReadFloat(Serialization::MakeIndexedKey("param", i).GetString(), value))
        {
            const float stored = value;
            value = ClampToInfo(value, info);
            if (m_Reading != nullptr)
                m_Reading->NoteTaken(info, stored, value);
        }
        else
        {
            // Set again in case the failed read touched value.
            value = info.GetDefault();
            if (m_Reading != nullptr)
                m_Reading->missing.push_back(info.GetName());
        }
        param->SetValue(value);
    }
    // 10 stored against 8 of its own adds 2.
    if (m_Reading != nullptr && result && storedCount > count)
        m_Reading->extra += storedCount - count;
    return result;
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
