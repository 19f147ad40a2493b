/*
 * Keeps presets as self-contained records and gathers them into a read-only list. A preset owns
 * private copies of its texts, so the caller's strings may go away after construction. The list
 * clones each source preset into its own heap object and counts the parameter value presets on the
 * way; pointers it hands out stay valid only while the list lives.
 */
#include "Zephal/Audio/DSP/LegacyPreset.h"

#include "Zephal/Core/CharString.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

using Core::CCharString;

CLegacyPreset::CLegacyPreset(int32_t type, const char* name, const char* text,
                             const CParamsValues& values)
    : m_Type(type), m_Name(CCharString::NewTextCopy(name)), m_Text(CCharString::NewTextCopy(text)),
      m_Values(values)
{
}

CLegacyPreset::CLegacyPreset(int32_t type, const char* name, const char* text, int count,
                             const float* values)
    : m_Type(type), m_Name(CCharString::NewTextCopy(name)), m_Text(CCharString::NewTextCopy(text)),
      m_Values(count, values)
{
}

CLegacyPreset::CLegacyPreset(const CLegacyPreset& other)
    : ILegacyPreset(), m_Type(other.m_Type), m_Name(CCharString::NewTextCopy(other.m_Name)),
      m_Text(CCharString::NewTextCopy(other.m_Text)), m_Values(other.m_Values)
{
}

CLegacyPreset& CLegacyPreset::operator=(const CLegacyPreset& other)
{
    if (this != &other)
    {
        // Both new texts are made before the old ones are freed, so an allocation that throws
        // leaves the preset with its old texts.
        char* name = CCharString::NewTextCopy(other.m_Name);
        char* text = CCharString::NewTextCopy(other.m_Text);
        delete[] m_Name;
        delete[] m_Text;
        m_Name = name;
        m_Text = text;
        m_Type = other.m_Type;
        m_Values = other.m_Values;
    }
    return *this;
}

CLegacyPreset::~CLegacyPreset()
{
    delete[] m_Name;
    delete[] m_Text;
    m_Name = nullptr;
    m_Text = nullptr;
}

// ---------------------------------------------------------------------------------------------
CLegacyPresets::CLegacyPresets(int32_t count, const CLegacyPreset* source)
    : m_Presets(nullptr), m_Count(0), m_ValuePresetsCount(0)
{
    // The empty list keeps a null array and zero counts, which the destructor and Get handle
    // without a special case.
    if (source == nullptr || count <= 0)
        return;
    m_Presets = new ILegacyPreset*[count];
    m_Count = count;
    // Starts at the full count and loses one for each preset of another type: five presets with
    // two masks among them end at 3.
    m_ValuePresetsCount = count;
    for (int32_t i = 0; i < count; ++i)
    {
        m_Presets[i] = new CLegacyPreset(source[i]);
        if (m_Presets[i]->GetType() != ILegacyPreset::kValuesPreset)
            --m_ValuePresetsCount;
    }
}

CLegacyPresets::~CLegacyPresets()
{
    for (int32_t i = 0; i < m_Count; ++i)
        delete m_Presets[i];
    delete[] m_Presets;
    m_Presets = nullptr;
    m_Count = 0;
    m_ValuePresetsCount = 0;
}

const ILegacyPreset* CLegacyPresets::Get(int32_t index) const
{
    if (index < 0 || index >= m_Count)
        return nullptr;
    // The preset remains owned by the list; callers must not delete it.
    return m_Presets[index];
}

} // namespace DSP
} // namespace Audio
} // namespace Zephal
