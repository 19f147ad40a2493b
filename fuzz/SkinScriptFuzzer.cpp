// A whole skin from hostile bytes, loaded into the mono analyzer's editor as the skin target
// loads it, then worked by a short script read from the input's tail: model parameters and
// collection counts set, audio rendered through the instance core (its outputs published when
// its clock is due, as a host adapter does), the editor's timers run, the window drawn, the
// state saved and restored, the editor closed and opened again. The editor always closes at the
// end of an input, so every skin is also taken apart as a closing editor takes it apart.
//
// Input: the skin is everything before the first line "#script"; each line after it is one
// step, its words separated by spaces (a line that is no step is skipped; at most kMaxSteps
// steps run):
//   param ID VALUE      the skin model's parameter ID takes VALUE (any float text, nan, inf)
//   count ID N          the collection ID takes the count N (0..16), through its count
//                       parameter "ID.count" where the skin declared one; ID * counts every
//                       collection of the skin's model, in the order of their names
//   input INDEX VALUE   the host input parameter INDEX (0 is the bypass) takes VALUE
//   render N [tone|noise|silence]   N blocks (1..16) of 512 samples at 44.1 kHz: a 1 kHz tone
//                       (the default), noise, or silence on the core's silent path
//   timers MS           the Kit's timers run for MS ms of the fake clock (at most 500 ms in
//                       all per input)
//   draw                the run loop settles and the window draws
//   reload              the skin file loads again into the open editor
//   state               the instance state is saved and loaded back
//   close               the editor closes (later steps find it closed)
//   open                a closed editor whose skin loaded opens again (and loads it again)
// (reload and open load the skin again once at most per input).
// A run without steps still loads, draws and closes. Between inputs the editor is opened
// again on a one-line skin, so that the next input loads into an open editor.

#include "EditorFuzzSupport.h"

#include "Zephal/Audio/DSP/AudioStream.h"
#include "Zephal/Audio/DSP/Filter.h"
#include "Zephal/Audio/DSP/ParamsValues.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const char kSeparator[] = "#script\n";
const int kMaxSteps = 48;
const int kMaxCount = 16;
const int kMaxBlocks = 16;
const int kBlockSize = 512;
const int kMaxTimerMs = 500;
// Loads after the first (reload or open): each may take a large skin's whole load budget.
const int kMaxLoads = 1;
const double kSampleRate = 44100.0;
// The skin the editor holds between inputs.
const char kRestingSkin[] = "<SKIN width=\"20\" height=\"20\"/>";

Zephal::SkinEngine::TICaptureParam* FindParam(Fuzz::CFuzzEditor& editor, const std::string& id)
{
    return Zephal::SkinEngine::FindDynamicObject<Zephal::SkinEngine::TICaptureParam>(
        editor.Editor().GetSkinWindow().GetSkinData().GetModel().GetAllObjects(), id.c_str(),
        false);
}

// The collection's count parameter takes the count; a collection whose count parameter nothing
// declared is counted directly (the same path: the parameter sets the collection's count).
void SetCount(Fuzz::CFuzzEditor& editor, const std::string& id, int count)
{
    auto& objects = editor.Editor().GetSkinWindow().GetSkinData().GetModel().GetAllObjects();
    if (auto* param = FindParam(editor, id + ".count"))
        param->SetValue(static_cast<float>(count));
    else if (auto* collection =
                 Zephal::SkinEngine::FindDynamicObject<Zephal::DataModel::ICollection>(
                     objects, id.c_str(), false))
        collection->SetCount(count);
}

// The names of the model's objects, in the dictionary's order (copied: counting changes it).
std::vector<std::string> ObjectNames(Fuzz::CFuzzEditor& editor)
{
    std::vector<std::string> result;
    std::unique_ptr<Zephal::Containers::IConstValueIterator<const char*>> names(
        editor.Editor()
            .GetSkinWindow()
            .GetSkinData()
            .GetModel()
            .GetAllObjects()
            .NewNamesIterator());
    if (names)
        for (names->First(); !names->IsDone(); names->Next())
            if (names->Get() != nullptr)
                result.push_back(names->Get());
    return result;
}

float ParseFloat(const std::string& text)
{
    return std::strtof(text.c_str(), nullptr);
}

int ParseInt(const std::string& text, int low, int high)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::min<long>(std::max<long>(value, low), high));
}

// Audio through the core as the host adapter sends it: the host's input values to the filter,
// the block, the clock counted, and when it is due the output values to the host's output
// parameters and the curves, surfaces and strings handed on.
class CRenderer
{
public:
    void Render(Fuzz::CFuzzEditor& editor, int blocks, char kind)
    {
        auto& core = editor.Core();
        if (!m_Started)
        {
            bool reset = true;
            core.SetSampleRate(kSampleRate, reset);
            m_Started = true;
        }
        auto& filter = core.GetFilter();
        auto& inputs = editor.Host().GetInputs();
        Zephal::Audio::DSP::CParamsValues values(filter.GetInputParamInfos().GetCount());
        for (int i = 0; i < values.GetCount() && i + 1 < inputs.GetCount(); ++i)
            values.SetValue(i, inputs.GetParam(i + 1).GetValue());
        filter.UpdateParameters(values);
        core.SetBypass(inputs.GetCount() > 0 && inputs.GetParam(0).GetValue() >= 0.5f);

        std::vector<float> samples(kBlockSize);
        for (int b = 0; b < blocks; ++b)
        {
            for (int s = 0; s < kBlockSize; ++s, ++m_Phase)
                samples[s] = Sample(kind, m_Phase);
            Zephal::Audio::DSP::CAudioStream stream(samples.data(), kBlockSize);
            Zephal::Audio::DSP::CAudioStreams in(1, &stream);
            Zephal::Audio::DSP::CAudioStreams out(0, nullptr);
            Zephal::Audio::DSP::CProcessBlock block;
            block.inputs = &in;
            block.outputs = &out;
            block.samplesCount = kBlockSize;
            if (kind == 's')
                core.ProcessSilence(block);
            else
                core.Process(block);
            core.AddProcessedSamples(kBlockSize);
            auto& clock = core.GetOutputDataSync();
            if (!clock.IsDue())
                continue;
            clock.Restart();
            filter.UpdateOutputs();
            const auto& outputs = filter.GetOutputParamValues();
            auto& host = editor.Host().GetOutputs();
            for (int i = 0; i < outputs.GetCount() && i < host.GetCount(); ++i)
                host.GetParam(i).SetValue(outputs.Get(i));
            core.PublishOutputs();
        }
    }

private:
    // A 1 kHz tone at half scale, a full-scale noise, or silence.
    static float Sample(char kind, unsigned phase)
    {
        if (kind == 't')
            return 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * phase / kSampleRate));
        if (kind != 'n')
            return 0.0f;
        const unsigned noise = (phase * 1103515245u + 12345u) >> 16 & 0x7fff;
        return static_cast<float>(noise) / 16384.0f - 1.0f;
    }

    bool m_Started = false;
    unsigned m_Phase = 0;
};

// The script's lines, at most kMaxSteps of them, split into words.
std::vector<std::vector<std::string>> Steps(const std::string& script)
{
    std::vector<std::vector<std::string>> steps;
    std::istringstream lines(script);
    std::string line;
    while (static_cast<int>(steps.size()) < kMaxSteps && std::getline(lines, line))
    {
        std::istringstream words(line);
        std::vector<std::string> step;
        std::string word;
        while (step.size() < 4 && words >> word)
            step.push_back(word);
        if (!step.empty())
            steps.push_back(step);
    }
    return steps;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::CFuzzEditor& editor = Fuzz::CFuzzEditor::Get(Fuzz::CFuzzEditor::kFakeClock);
    static CRenderer renderer;
    const std::string input = Fuzz::TextOf(data, size);
    size_t split = input.find(kSeparator);
    while (split != std::string::npos && split > 0 && input[split - 1] != '\n')
        split = input.find(kSeparator, split + 1);
    const std::string skin = input.substr(0, split);
    const std::string script =
        split == std::string::npos ? std::string() : input.substr(split + sizeof(kSeparator) - 1);

    Fuzz::CTempFolder::WriteFile("data/Skins/default.xml", skin.data(), skin.size());
    Platform::Kit::Scripts::ResetScripts();
    editor.Editor().LoadSkin();
    const bool loaded = editor.Editor().GetSkinWindow().IsLoaded();
    editor.Settle();
    bool open = true;
    int timerMs = 0;
    int loads = 0;
    for (const auto& step : Steps(script))
    {
        const std::string& op = step[0];
        const std::string a = step.size() > 1 ? step[1] : std::string();
        const std::string b = step.size() > 2 ? step[2] : std::string();
        if (op == "param")
        {
            if (auto* param = FindParam(editor, a))
                param->SetValue(ParseFloat(b));
        }
        else if (op == "count" && a == "*")
        {
            for (const std::string& name : ObjectNames(editor))
                SetCount(editor, name, ParseInt(b, 0, kMaxCount));
        }
        else if (op == "count")
            SetCount(editor, a, ParseInt(b, 0, kMaxCount));
        else if (op == "input")
            editor.Core().SetInputParamValue(ParseInt(a, -1, 1000), ParseFloat(b));
        else if (op == "render")
            renderer.Render(editor, ParseInt(a, 1, kMaxBlocks), b.empty() ? 't' : b[0]);
        else if (op == "timers")
        {
            // The timers of one input run for at most kMaxTimerMs in all.
            const int ms = std::min(ParseInt(a, 0, kMaxTimerMs), kMaxTimerMs - timerMs);
            timerMs += ms;
            editor.Driver().PumpFor(ms);
        }
        else if (op == "draw")
            editor.Settle();
        else if (op == "reload" && open && loads < kMaxLoads)
        {
            ++loads;
            editor.Editor().LoadSkin();
        }
        else if (op == "state")
            editor.LoadStateText(editor.StateText());
        else if (op == "close" && open)
        {
            editor.Editor().Close();
            open = false;
        }
        else if (op == "open" && !open && loaded && loads < kMaxLoads)
        {
            ++loads;
            open = editor.Reopen();
        }
    }
    editor.Settle();
    editor.Editor().Close();
    editor.Settle();
    Fuzz::CTempFolder::WriteFile("data/Skins/default.xml", kRestingSkin, sizeof(kRestingSkin) - 1);
    if (!editor.Reopen())
        __builtin_trap();
    editor.Settle();
    return 0;
}
