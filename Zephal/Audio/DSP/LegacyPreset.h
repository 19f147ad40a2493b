#pragma once
// Built-in presets a filter may carry: named sets of parameter values (type 0) or masks that
// say which parameters to randomise (type 1), one value per input parameter of the filter.
//
// Threads: values; one thread at a time (the host's main thread).

#include "Zephal/Audio/DSP/ParamsValues.h"

#include <cstdint>

namespace Zephal
{
namespace Audio
{
namespace DSP
{

class ILegacyPreset
{
public:
    enum
    {
        kValuesPreset = 0,
        kRandomMaskPreset = 1
    };

    // 0: the values are parameter values; 1: they are randomisation masks.
    virtual int32_t GetType() const = 0;
    // May be null.
    virtual const char* GetName() const = 0;
    // A second, free text; may be null.
    virtual const char* GetText() const = 0;
    virtual const CParamsValues& GetValues() const = 0;
    virtual ~ILegacyPreset() {}
};

class CLegacyPreset : public ILegacyPreset
{
public:
    // The texts are copied (null stays null); the values are copied.
    explicit CLegacyPreset(int32_t type = kValuesPreset, const char* name = nullptr,
                           const char* text = nullptr,
                           const CParamsValues& values = CParamsValues());
    CLegacyPreset(int32_t type, const char* name, const char* text, int count, const float* values);
    CLegacyPreset(const CLegacyPreset& other);
    CLegacyPreset& operator=(const CLegacyPreset& other);
    ~CLegacyPreset() override;

    int32_t GetType() const override { return m_Type; }
    const char* GetName() const override { return m_Name; }
    const char* GetText() const override { return m_Text; }
    const CParamsValues& GetValues() const override { return m_Values; }

private:
    int32_t m_Type;
    char* m_Name;
    char* m_Text;
    CParamsValues m_Values;
};

class ILegacyPresets
{
public:
    virtual int32_t GetCount() const = 0;
    // How many presets have type 0.
    virtual int32_t GetValuePresetsCount() const = 0;
    // Null for an index outside 0 .. count - 1.
    virtual const ILegacyPreset* Get(int32_t index) const = 0;
    virtual ~ILegacyPresets() {}
};

class CLegacyPresets : public ILegacyPresets
{
public:
    // Copies of source[0 .. count - 1]; no source or a count below 1 gives an empty list.
    CLegacyPresets(int32_t count, const CLegacyPreset* source);
    CLegacyPresets(const CLegacyPresets&) = delete;
    CLegacyPresets& operator=(const CLegacyPresets&) = delete;
    ~CLegacyPresets() override;

    int32_t GetCount() const override { return m_Count; }
    int32_t GetValuePresetsCount() const override { return m_ValuePresetsCount; }
    const ILegacyPreset* Get(int32_t index) const override;

private:
    ILegacyPreset** m_Presets;
    int32_t m_Count;
    int32_t m_ValuePresetsCount;
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
