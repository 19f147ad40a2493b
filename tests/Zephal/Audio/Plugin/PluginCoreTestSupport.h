#pragma once
// Shared pieces of the instance core tests: temporary folders, a configuration over one (global
// settings and factory presets inside it, preferences folder pointed there too), the element
// names of an XML text at one depth, a text repeated, host-side
// parameter objects, and a small filter with one output curve and one output string whose
// values the test drives.
//
// Threads: the test's own thread only.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/System/PreferencesFolder.h"
#include "Support/TempFolder.h"
#include "Zephal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Zephal/Audio/DSP/ProcessInfo.h"
#include "Zephal/Audio/Plugin/AudioPluginConfig.h"
#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"
#include "Zephal/Audio/Plugin/NullPluginGUI.h"
#include "Zephal/CoreUtilities/Collection.h"
#include "Zephal/CoreUtilities/ProductInfo.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/Math/Constant.h"

namespace Zephal
{
namespace Testing
{

// Every file of the core inside one folder.
class CTestPluginPaths : public Audio::Plugin::CAudioPluginFilePathsBase
{
public:
    explicit CTestPluginPaths(const std::string& folder)
    {
        m_GlobalSettingsFile = (folder + "/global.pref").c_str();
        m_FactoryPresetsFile = (folder + "/factory.presets").c_str();
        m_ModelFile = (folder + "/Model/model.model").c_str();
        m_SharedModelFile = (folder + "/Model/shared.model").c_str();
    }
};

typedef Audio::Plugin::TAudioPluginConfig<CTestPluginPaths> CTestPluginConfig;

// A temporary folder that is also the preferences folder while it lives.
class CTempPluginFolder : public CTempFolder
{
public:
    CTempPluginFolder() : CTempFolder("zephal-plugin"), m_Preferences(GetPath().c_str()) {}

private:
    Platform::System::CScopedPreferencesFolder m_Preferences;
};

// The piece, count times over (hostile files are built from long runs of one piece).
inline std::string Repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Element names of an XML text at one nesting depth (1 = children of the root), in order.
inline std::vector<std::string> ElementsAtDepth(const std::string& xml, int wanted)
{
    std::vector<std::string> names;
    int depth = 0;
    for (size_t p = xml.find('<'); p != std::string::npos; p = xml.find('<', p + 1))
    {
        const char next = p + 1 < xml.size() ? xml[p + 1] : '\0';
        if (next == '?' || next == '!')
            continue;
        const size_t close = xml.find('>', p);
        if (close == std::string::npos)
            break;
        if (next == '/')
        {
            --depth;
            continue;
        }
        size_t end = p + 1;
        while (end < close && xml[end] != ' ' && xml[end] != '/')
            ++end;
        if (depth == wanted)
            names.push_back(xml.substr(p + 1, end - p - 1));
        if (xml[close - 1] != '/')
            ++depth;
    }
    return names;
}

// Parameter objects held by pointer, seen as a vector of I.
template <class I> class TTestParamVector : public Containers::IVector<I>
{
public:
    explicit TTestParamVector(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Params.emplace_back(new DataModel::Objects::CCaptureParam());
    }
    int GetCount() const override { return static_cast<int>(m_Params.size()); }
    const I* Get(int index) const override { return m_Params[index].get(); }
    I* Get(int index) override { return m_Params[index].get(); }
    DataModel::Objects::CCaptureParam& GetParam(int index) { return *m_Params[index]; }

private:
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> m_Params;
};

// The host side's parameter objects over the core's descriptions, at their defaults.
class CTestHostParams
{
public:
    typedef TTestParamVector<Audio::Plugin::IInputParam> CInputs;
    typedef TTestParamVector<Audio::Plugin::IOutputParam> COutputs;

    explicit CTestHostParams(Audio::Plugin::CAudioPluginInternalsBase& core)
        : m_Inputs(core.GetInputParamInfos().GetCount()),
          m_Outputs(core.GetOutputParamInfos().GetCount())
    {
        for (int i = 0; i < m_Inputs.GetCount(); ++i)
        {
            m_Inputs.GetParam(i).GetInfo().CopyFrom(*core.GetInputParamInfos().Get(i));
            m_Inputs.GetParam(i).SetValue(m_Inputs.GetParam(i).GetInfo().GetDefault());
        }
        for (int i = 0; i < m_Outputs.GetCount(); ++i)
            m_Outputs.GetParam(i).GetInfo().CopyFrom(*core.GetOutputParamInfos().Get(i));
    }

    CInputs& GetInputs() { return m_Inputs; }
    COutputs& GetOutputs() { return m_Outputs; }

private:
    CInputs m_Inputs;
    COutputs m_Outputs;
};

// Texts held by the filter, one per output string.
class CTestStringValues : public Containers::IValueVector<const char*>
{
public:
    explicit CTestStringValues(int count) : m_Texts(count) {}
    int GetCount() const override { return static_cast<int>(m_Texts.size()); }
    const char* Get(int index) const override
    {
        return m_Null[index] ? nullptr : m_Texts[index].c_str();
    }
    void SetValue(int index, const char* value) override
    {
        m_Null[index] = value == nullptr;
        m_Texts[index] = value != nullptr ? value : "";
    }

private:
    std::vector<std::string> m_Texts;
    std::vector<bool> m_Null = std::vector<bool>(m_Texts.size(), true);
};

// Three real parameters (ranges 0..1, -10..10, 0..100), one curve, one string, and optional
// legacy presets. With tiltMaxFirst the range of "Tilt" is written maximum first (10 .. -10).
class CTestFilter : public Audio::DSP::CBaseCoreDSPFilter
{
public:
    explicit CTestFilter(const Audio::DSP::CLegacyPresets* legacy = nullptr,
                         bool tiltMaxFirst = false)
        : m_ProductInfo("Test Filter", "1.0", "(c)", "A filter for tests"), m_ProcessInfo(1, 0),
          m_Curves(1), m_Strings(1), m_Legacy(legacy), m_TiltMaxFirst(tiltMaxFirst)
    {
        using DataModel::Objects::CParamInfo;
        CParamInfos& inputs = GetInputParamInfosCollection();
        inputs.GetItems().SetSize(3, true);
        inputs.GetItems()[0] = CParamInfo(CParamInfo::kReal, 0.0f, 1.0f, 0.5f, "Gain", "", "");
        inputs.GetItems()[1] = CParamInfo(CParamInfo::kReal, tiltMaxFirst ? 10.0f : -10.0f,
                                          tiltMaxFirst ? -10.0f : 10.0f, 0.0f, "Tilt", "dB", "");
        inputs.GetItems()[2] =
            CParamInfo(CParamInfo::kInteger, 0.0f, 100.0f, 10.0f, "Size", "", "");
        GetOutputParamInfosCollection().GetItems().SetSize(1, true);
        GetOutputCurveInfosCollection().GetItems().SetSize(1, true);
        GetOutputStringInfosCollection().GetItems().SetSize(1, true);
        m_CurveDirty.GetItems().SetSize(1, true);
        m_Curves.SetPointer(0, &m_Curve);
    }

    IFilter* Clone() const override { return new CTestFilter(m_Legacy, m_TiltMaxFirst); }
    const DataModel::Objects::IConstProductInfo& GetProductInfo() const override
    {
        return m_ProductInfo;
    }
    const Audio::DSP::IProcessInfo& GetProcessInfo() const override { return m_ProcessInfo; }
    const ICurves& GetOutputCurves() const override { return m_Curves; }
    IDirtyFlags& GetOutputCurvesDirty() override { return m_CurveDirty; }
    const IStringValues& GetOutputStringValues() const override { return m_Strings; }
    const Audio::DSP::ILegacyPresets& GetLegacyPresets() const override
    {
        return m_Legacy != nullptr ? *m_Legacy : CBaseCoreDSPFilter::GetLegacyPresets();
    }

    // The filter's own curve (a constant) and string, as the filter would refresh them.
    void SetCurve(float value, bool dirty)
    {
        m_Curve.SetValue(value);
        if (dirty)
            m_CurveDirty.Get(0)->SetDirty();
    }
    bool IsCurveDirty() const { return m_CurveDirty.Get(0)->IsDirty(); }
    void SetString(const char* text) { m_Strings.SetValue(0, text); }

private:
    DataModel::Objects::CProductInfo m_ProductInfo;
    Audio::DSP::CProcessInfo m_ProcessInfo;
    Math::CConstantFunction m_Curve;
    Containers::TPointersValueVector<Math::IFunction> m_Curves;
    CDirtyFlags m_CurveDirty;
    CTestStringValues m_Strings;
    const Audio::DSP::CLegacyPresets* m_Legacy;
    bool m_TiltMaxFirst;
};

} // namespace Testing
} // namespace Zephal
