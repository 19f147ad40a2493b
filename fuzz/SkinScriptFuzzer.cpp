// A whole skin from hostile bytes, loaded into the mono analyzer's editor as the skin target
// loads it, then worked by a script read from the input's tail as a user, a host and the audio
// work it: any parameter of the models set by its identifier, collection counts over their
// whole range, clicks, double clicks, drags, wheel turns and typed text at the places of the
// skin's widgets, audio rendered through the instance core (its outputs published when its
// clock is due, as a host adapter does), the editor's timers run, the window drawn, the state
// saved and restored, the skin loaded again, the editor closed and opened again. After every
// step the target checks what a user could see go wrong besides a crash: every parameter of
// the skin's model holds a value of its domain (ParamDomain.h); at the end of the input the
// instance state saved, restored and saved again is the same text. A failed check prints what
// it found and traps, so that libFuzzer keeps the input.
//
// Input: the skin is everything before the first line "#script", up to a line "#model" when
// there is one: the text between that line and "#script" is then the plug-in's model file (the
// instance model, "model.ID" in the skin), else the installed one is used. Each line after
// "#script" is one
// step, its words separated by spaces (a line that is no step is skipped; at most kMaxSteps
// steps run). W is a widget place: the centre of the W-th shown native view of the editor,
// then light widget of the loaded skin (its items' widgets included), counted parents first,
// modulo their number; a skin without widgets has one place, the window's centre. "param" and
// "count" are calls from the platform into the framework (a host's, a loop's), inside the
// deferred-destruction scope such calls open.
//   param ID VALUE      the parameter ID takes VALUE (any float text, nan, inf): any object
//                       registered in the skin model's dictionary of all objects, declared by
//                       a MODEL or not, an item's ("c[0].q"), a count ("c.count"), a companion
//                       ("p.max"), or an instance model object the skin shows ("model.x")
//   count ID N          the collection ID takes the count N (-1 .. kMaxCount + 1, the build's
//                       item limit and one past either end), through its count parameter
//                       "ID.count" where it has one; ID * counts every collection of the
//                       skin's model, in the order of their names
//   input INDEX VALUE   the host input parameter INDEX (0 is the bypass) takes VALUE
//   render N [tone|noise|silence]   N blocks (1..16) of 512 samples at 44.1 kHz: a 1 kHz tone
//                       (the default), noise, or silence on the core's silent path
//   timers MS           the Kit's timers run for MS ms of the fake clock (at most kMaxTimerMs
//                       in all per input: longer than an animated link's usual 500 ms)
//   draw                the run loop settles and the window draws
//   click W [DX DY]     a left click at the centre of W, moved by DX, DY (-1000..1000)
//   dclick W            a double click there (two clicks, the second with a click count of 2)
//   drag W DX DY        the left button pressed at the centre of W, dragged by DX, DY in four
//                       moves, released
//   wheel W DY          the wheel turned by DY (-100..100) over the centre of W
//   type W TEXT         a click on W, its text selected (Command+A), then TEXT (the rest of
//                       the line) typed and Return
//   menu I [J]          the next menu a click opens takes item I (its sub-menu's item J);
//                       without it every menu is dismissed, every alert answered with its
//                       first button and every file panel cancelled
//   reload              the skin file loads again into the open editor
//   state               the instance state is saved and loaded back
//   close               the editor closes (later steps find it closed)
//   open                a closed editor opens again (and loads the skin file again)
// (reload and open load the skin again kMaxLoads times at most per input).
// A run without steps still loads, draws, checks and closes.
//
// The identifiers the steps name ("param ID", "count ID" as "ID.count") are declared used
// before the skin loads, as an element naming them would declare them: the skin model makes
// only the objects something names, and the script is one more such user.
//
// Between inputs nothing carries over: every input starts with a new instance and editor
// (CFuzzEditor::Renew) opened on a one-line skin at the same clock time, its settings files
// removed, the core set to the sample rate and the renderer at phase 0, so a finding
// reproduces from its input alone (run with one file) as well as inside a corpus.

#include "EditorFuzzSupport.h"
#include "ParamDomain.h"

#include "Platform/Kit/KitScripts.h"
#include "Zephal/Audio/DSP/AudioStream.h"
#include "Zephal/Audio/DSP/Filter.h"
#include "Zephal/Audio/DSP/ParamsValues.h"
#include "Zephal/Core/DeferredDestruction.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/SkinCollection.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const char kSeparator[] = "#script\n";
const char kModelSeparator[] = "\n#model\n";
const int kMaxSteps = 64;
const int kMaxCount = Zephal::SkinEngine::CSkinCollectionBase::kMaxCount;
const int kMaxBlocks = 16;
const int kBlockSize = 512;
const int kMaxTimerMs = 2000;
// Loads after the first (reload or open): each may take a large skin's whole load budget, so
// that an input of a skin at every limit stays inside the target's timeout (fuzz/README.md).
const int kMaxLoads = 2;
const int kMaxOffset = 1000;
const int kMaxWheel = 100;
const double kSampleRate = 44100.0;
// The skin each input's new editor opens on before the input's skin loads into it.
const char kRestingSkin[] = "<SKIN width=\"20\" height=\"20\"/>";

using Zephal::SkinEngine::ISkinDynamicObjectsDictionary;
using Zephal::SkinEngine::TICaptureParam;

ISkinDynamicObjectsDictionary& Objects(Fuzz::CFuzzEditor& editor)
{
    return editor.Editor().GetSkinWindow().GetSkinData().GetModel().GetAllObjects();
}

TICaptureParam* FindParam(Fuzz::CFuzzEditor& editor, const std::string& id)
{
    return Zephal::SkinEngine::FindDynamicObject<TICaptureParam>(Objects(editor), id.c_str(),
                                                                 false);
}

// The collection's count parameter takes the count; a collection whose count parameter nothing
// declared is counted directly (the same path: the parameter sets the collection's count).
void SetCount(Fuzz::CFuzzEditor& editor, const std::string& id, int count)
{
    if (auto* param = FindParam(editor, id + ".count"))
        param->SetValue(static_cast<float>(count));
    else if (auto* collection =
                 Zephal::SkinEngine::FindDynamicObject<Zephal::DataModel::ICollection>(
                     Objects(editor), id.c_str(), false))
        collection->SetCount(count);
}

// The names of the model's objects, in the dictionary's order (copied: counting changes it).
std::vector<std::string> ObjectNames(Fuzz::CFuzzEditor& editor)
{
    std::vector<std::string> result;
    std::unique_ptr<Zephal::Containers::IConstValueIterator<const char*>> names(
        Objects(editor).NewNamesIterator());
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

// With SKIN_SCRIPT_TRACE set, each step is printed on standard error as it runs, with what it
// found (a parameter, a place), to follow a finding's input step by step.
bool Tracing()
{
    static const bool tracing = std::getenv("SKIN_SCRIPT_TRACE") != nullptr;
    return tracing;
}

// In a trace, the Kit's faults and the alerts shown since the last call (the alerts since the
// answers were last queued).
void TraceKit(Fuzz::CFuzzEditor& editor)
{
    static size_t faultsTraced = 0;
    const std::vector<std::string> faults = editor.Driver().Faults();
    for (size_t i = std::min(faultsTraced, faults.size()); i < faults.size(); ++i)
        std::fprintf(stderr, "  %s\n", faults[i].c_str());
    faultsTraced = faults.size();
    for (const auto& alert : editor.Driver().AlertRecords())
        std::fprintf(stderr, "  alert: %s: %s\n", alert.MessageText.c_str(),
                     alert.InformativeText.c_str());
}

// In a trace, the parameters whose values changed since the last call, with the new value.
void TraceChanges(Fuzz::CFuzzEditor& editor, std::map<std::string, float>& last)
{
    for (const std::string& name : ObjectNames(editor))
        if (TICaptureParam* param = FindParam(editor, name))
        {
            const float value = param->GetValue();
            auto found = last.find(name);
            if (found == last.end() || !(found->second == value))
                std::fprintf(stderr, "  %s = %.9g\n", name.c_str(), value);
            last[name] = value;
        }
}

// The oracle of values: every writable parameter of the skin's model holds a value of its
// domain. A value outside is printed with its record, and the input traps.
void CheckDomains(Fuzz::CFuzzEditor& editor, const std::string& step)
{
    for (const std::string& name : ObjectNames(editor))
    {
        TICaptureParam* param = FindParam(editor, name);
        if (param == nullptr)
            continue;
        const float value = param->GetValue();
        const auto& info = param->GetInfo();
        if (Fuzz::IsInParamDomain(value, info))
            continue;
        std::fprintf(stderr,
                     "skin script: after \"%s\", parameter %s holds %.9g outside its domain "
                     "(type %d, range %.9g .. %.9g)\n",
                     step.c_str(), name.c_str(), value, info.GetType(), info.GetMin(),
                     info.GetMax());
        __builtin_trap();
    }
}

// A saved state taken apart: its named entries ("<kindN><name>NAME</name>...</kindN>": the saved
// values and counts, written in the order of a hash table that a rebuilt model may walk
// differently), each under "<state number>:<kind>:NAME" with the rest of its text, and the
// skeleton of everything else, with the numbers of the entry counts left out.
struct SState
{
    std::string skeleton;
    std::map<std::string, std::string> entries;
};

SState SplitState(const std::string& text)
{
    SState state;
    int states = 0;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t open = text.find('<', at);
        if (open == std::string::npos)
        {
            state.skeleton.append(text, at, std::string::npos);
            break;
        }
        state.skeleton.append(text, at, open - at);
        const size_t close = text.find('>', open);
        if (close == std::string::npos)
        {
            state.skeleton.append(text, open, std::string::npos);
            break;
        }
        const std::string tag = text.substr(open + 1, close - open - 1);
        if (tag == "state")
            ++states;
        std::string kind = tag;
        while (!kind.empty() && kind.back() >= '0' && kind.back() <= '9')
            kind.pop_back();
        const std::string end = "</" + tag + ">";
        const size_t entryEnd = text.compare(close + 1, 6, "<name>") == 0 && kind != tag
                                    ? text.find(end, close)
                                    : std::string::npos;
        const size_t nameEnd = text.find("</name>", close);
        if (entryEnd != std::string::npos && nameEnd != std::string::npos && nameEnd < entryEnd)
        {
            const std::string name = text.substr(close + 7, nameEnd - close - 7);
            state.entries[std::to_string(states) + ":" + kind + ":" + name] =
                text.substr(nameEnd + 7, entryEnd - nameEnd - 7);
            at = entryEnd + end.size();
            continue;
        }
        state.skeleton.append(text, open, close + 1 - open);
        at = close + 1;
        // The number of entries a list holds follows what it holds.
        if (tag.size() > 5 && tag.compare(tag.size() - 5, 5, "Count") == 0)
            at = std::min(text.find('<', at), text.size());
    }
    return state;
}

// A state saved again must hold every entry of the first with the same value, and the same
// skeleton; it may hold entries the first did not (objects back at their defaults, such as the
// items of a count the skin does not save). A difference is printed, and the input traps.
void CompareStates(const std::string& saved, const std::string& savedAgain, const char* how)
{
    if (saved == savedAgain)
        return;
    const SState first = SplitState(saved);
    const SState second = SplitState(savedAgain);
    std::string difference;
    for (const auto& entry : first.entries)
    {
        auto found = second.entries.find(entry.first);
        if (found == second.entries.end())
            difference = entry.first + " is gone (it held " + entry.second + ")";
        else if (found->second != entry.second)
            difference = entry.first + " held " + entry.second + ", now " + found->second;
        if (!difference.empty())
            break;
    }
    if (difference.empty() && first.skeleton != second.skeleton)
    {
        size_t at = 0;
        while (at < first.skeleton.size() && at < second.skeleton.size() &&
               first.skeleton[at] == second.skeleton[at])
            ++at;
        const size_t from = at > 200 ? at - 200 : 0;
        difference = "the rest differs:\n..." + first.skeleton.substr(from, 400) +
                     "\nsaved again:\n..." + second.skeleton.substr(from, 400);
    }
    if (difference.empty())
        return;
    std::fprintf(stderr, "skin script: a state saved, %s and saved again differs: %s\n", how,
                 difference.c_str());
    __builtin_trap();
}

// The oracle of states: what the product saves, it restores and saves again unchanged, both
// into the open editor and, as a project is saved and opened again, into the instance whose
// editor then opens on it. The second comparison is made only when the skin loads when the
// editor opens: an editor whose skin cannot load falls back to another skin and records the
// fallback in the state (the skin target and the skin reader see to skins that cannot load).
// The editor ends open (when it opens).
void CheckStateRoundTrip(Fuzz::CFuzzEditor& editor, bool open)
{
    const std::string saved = editor.StateText();
    if (!editor.LoadStateText(saved))
    {
        std::fprintf(stderr, "skin script: the instance refused its own state:\n%s\n",
                     saved.c_str());
        __builtin_trap();
    }
    editor.Settle();
    CompareStates(saved, editor.StateText(), "restored");
    if (open)
        editor.Editor().Close();
    editor.Settle();
    editor.LoadStateText(saved);
    editor.Reopen();
    editor.Settle();
    if (Tracing())
    {
        TraceKit(editor);
        for (const auto& entry : editor.Editor().GetSkinWindow().GetLastReport())
            std::fprintf(stderr, "  report: %s\n", entry.second.c_str());
    }
    if (editor.Editor().GetSkinWindow().IsLoaded())
        CompareStates(saved, editor.StateText(), "restored, the editor opened on it");
}

// The places of the skin's widgets in the window's content (top-left origin): the centre of
// every shown native view inside the editor, then of every light widget of the loaded skin
// (the items' widgets too), parents before children.
class CPlaces
{
public:
    explicit CPlaces(Fuzz::CFuzzEditor& editor) : m_Editor(editor)
    {
        for (Platform::Kit::CNSView* view : editor.Window()->GetContentView()->GetSubviewList())
            CollectView(view);
        Zephal::SkinEngine::CGUISkinData& data = editor.Editor().GetSkinWindow().GetSkinData();
        for (Zephal::GUI::IChildCreate* widget : data.GetWidgets())
            if (auto* adapter = dynamic_cast<Zephal::GUI::CLightWidgetAdapter*>(widget))
                Collect(adapter->GetLightWidget());
        for (Zephal::GUI::ILightWidget* widget : data.GetLightWidgets())
            if (widget->GetParent() == nullptr)
                Collect(widget);
    }

    size_t GetCount() const { return m_Centres.size(); }
    // The centre of the place (of the window when there is none).
    void Centre(const std::string& index, double& x, double& y) const
    {
        if (m_Centres.empty())
        {
            const Zephal::Core::C2DSize size = m_Editor.Editor().GetSize();
            x = size.width / 2.0;
            y = size.height / 2.0;
            return;
        }
        const long count = static_cast<long>(m_Centres.size());
        const long at = ((std::strtol(index.c_str(), nullptr, 10) % count) + count) % count;
        x = m_Centres[at].first;
        y = m_Centres[at].second;
    }

private:
    static const size_t kMaxPlaces = 4096;

    // A point of the window's base coordinates in the content (top-left origin).
    void Add(const Platform::Kit::NSPoint& base)
    {
        m_Centres.emplace_back(base.x, m_Editor.Window()->GetContentSize().height - 1 - base.y);
    }

    void CollectView(Platform::Kit::CNSView* view)
    {
        if (view == nullptr || view->IsHidden() || m_Centres.size() >= kMaxPlaces)
            return;
        const Platform::Kit::NSRect rect = view->ConvertRectToBase(view->GetBounds());
        Add(Platform::Kit::NSMakePoint(rect.origin.x + rect.size.width / 2,
                                       rect.origin.y + rect.size.height / 2));
        for (Platform::Kit::CNSView* sub : view->GetSubviewList())
            CollectView(sub);
    }

    void Collect(Zephal::GUI::ILightWidget* widget)
    {
        if (widget == nullptr || m_Centres.size() >= kMaxPlaces)
            return;
        // The centre in the native widget that hosts the tree, then in the window's base
        // coordinates through that widget's view, then in the content (top-left origin).
        const Zephal::Core::C2DPoint at = widget->GetPositionInSystemParent();
        const Zephal::Core::C2DSize size = widget->GetSize();
        double x = at.x + size.width / 2.0;
        double y = at.y + size.height / 2.0;
        Zephal::GUI::ILightWidget* top = widget;
        while (top->GetParent() != nullptr)
            top = top->GetParent();
        Zephal::GUI::IWidget* host = top->GetHostWidget();
        auto* view = host != nullptr ? static_cast<Platform::Kit::CNSView*>(host->GetSystemHandle())
                                     : nullptr;
        if (view == nullptr || view->GetWindow() != m_Editor.Window())
            m_Centres.emplace_back(x, y);
        else
        {
            if (!view->IsFlipped())
                y = view->GetBounds().size.height - y;
            Add(view->ConvertToBase(Platform::Kit::NSMakePoint(x, y)));
        }
        std::unique_ptr<Zephal::Containers::I2WaysIterator<Zephal::GUI::ILightWidget>> children(
            widget->CreateChildIterator());
        if (children == nullptr)
            return;
        for (children->First(); !children->IsDone(); children->Next())
            Collect(&children->Get());
    }

    Fuzz::CFuzzEditor& m_Editor;
    std::vector<std::pair<double, double>> m_Centres;
};

// Audio through the core as the host adapter sends it: the host's input values to the filter,
// the block, the clock counted, and when it is due the output values to the host's output
// parameters and the curves, surfaces and strings handed on. One renderer per input, started
// by Start: the core's sample rate set with a reset and its clock restarted.
class CRenderer
{
public:
    explicit CRenderer(Fuzz::CFuzzEditor& editor) : m_Editor(editor) {}

    void Start()
    {
        auto& core = m_Editor.Core();
        bool reset = true;
        core.SetSampleRate(kSampleRate, reset);
        core.GetOutputDataSync().Restart();
    }

    void Render(int blocks, char kind)
    {
        auto& core = m_Editor.Core();
        auto& filter = core.GetFilter();
        auto& inputs = m_Editor.Host().GetInputs();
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
            auto& host = m_Editor.Host().GetOutputs();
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

    Fuzz::CFuzzEditor& m_Editor;
    unsigned m_Phase = 0;
};

// The script's lines, at most kMaxSteps of them: the words of each, and the line's text after
// its first two words (the text a "type" step types).
struct SStep
{
    std::vector<std::string> words;
    std::string text;
};

std::vector<SStep> Steps(const std::string& script)
{
    std::vector<SStep> steps;
    std::istringstream lines(script);
    std::string line;
    while (static_cast<int>(steps.size()) < kMaxSteps && std::getline(lines, line))
    {
        SStep step;
        size_t at = 0;
        while (step.words.size() < 4)
        {
            const size_t begin = line.find_first_not_of(" \t\r", at);
            if (begin == std::string::npos)
                break;
            at = std::min(line.find_first_of(" \t\r", begin), line.size());
            step.words.push_back(line.substr(begin, at - begin));
            if (step.words.size() == 2 && at < line.size())
                step.text = line.substr(at + 1);
        }
        if (!step.words.empty())
            steps.push_back(step);
    }
    return steps;
}

// The characters of a typed text, as a keyboard gives them: one key per UTF-8 character, the
// bytes that start no whole character left out.
std::vector<std::string> Characters(const std::string& text)
{
    std::vector<std::string> result;
    for (size_t at = 0; at < text.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80                   ? 1
                              : lead >= 0xC2 && lead < 0xE0 ? 2
                              : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4
                                                            : 0;
        size_t whole = length;
        for (size_t i = 1; i < length; ++i)
            if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
                whole = 0;
        if (whole == 0)
        {
            ++at;
            continue;
        }
        result.push_back(text.substr(at, whole));
        at += whole;
    }
    return result;
}

// The identifiers the script names, declared used by the skin model before the skin loads, as
// an element naming them would: an object no element names is not made at all, and the
// script is one more user of the skin's objects.
void DeclareNamed(Fuzz::CFuzzEditor& editor, const std::vector<SStep>& steps)
{
    auto& exposure = editor.Editor().GetSkinWindow().GetSkinData().GetModel().GetExposure();
    for (const SStep& step : steps)
    {
        if (step.words.size() < 2)
            continue;
        if (step.words[0] == "param")
            exposure.DeclareUsed(step.words[1].c_str());
        else if (step.words[0] == "count" && step.words[1] != "*")
            exposure.DeclareUsed((step.words[1] + ".count").c_str());
    }
}

// The answers for whatever a step opens, queued afresh before each step: a user step's chosen
// menu item (the "menu" step's, then forgotten), else dismissals of the menus, the first button
// of the alerts, the file panels cancelled, so that no modal loop waits for its watchdog.
void QueueAnswers(Fuzz::CFuzzEditor& editor, std::vector<int>& menu, bool user)
{
    const int kAnswers = 4;
    Platform::Kit::Scripts::ResetScripts();
    Platform::Kit::CKitDriver& driver = editor.Driver();
    if (user && !menu.empty())
    {
        driver.ScriptMenu(menu);
        menu.clear();
    }
    for (int i = 0; i < kAnswers; ++i)
    {
        driver.ScriptMenuDismiss();
        driver.ScriptAlert(1000);
        driver.ScriptPanel(false);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::CFuzzEditor& editor = Fuzz::CFuzzEditor::Get(Fuzz::CFuzzEditor::kFakeClock);
    if (Tracing())
        std::fprintf(stderr, "skin script: an input of %zu bytes\n", size);
    const std::string input = Fuzz::TextOf(data, size);
    size_t split = input.find(kSeparator);
    while (split != std::string::npos && split > 0 && input[split - 1] != '\n')
        split = input.find(kSeparator, split + 1);
    std::string skin = input.substr(0, split);
    // A plug-in model file between the skin and the script.
    std::string model;
    const size_t modelAt = skin.find(kModelSeparator);
    const bool hasModel = modelAt != std::string::npos;
    if (hasModel)
    {
        model = skin.substr(modelAt + sizeof(kModelSeparator) - 1);
        skin.erase(modelAt);
    }
    const std::vector<SStep> steps = Steps(
        split == std::string::npos ? std::string() : input.substr(split + sizeof(kSeparator) - 1));

    const auto started = std::chrono::steady_clock::now();
    // The same start for every input: a new instance, its editor open on the resting skin.
    editor.Renew(kRestingSkin, hasModel ? &model : nullptr);
    CRenderer renderer(editor);
    renderer.Start();
    DeclareNamed(editor, steps);
    Fuzz::CTempFolder::WriteFile("data/Skins/default.xml", skin.data(), skin.size());
    editor.Editor().LoadSkin();
    editor.Settle();
    if (Tracing())
    {
        std::fprintf(stderr, "skin script: the skin %s\n",
                     editor.Editor().GetSkinWindow().IsLoaded() ? "loaded" : "did not load");
        for (const auto& entry : editor.Editor().GetSkinWindow().GetLastReport())
            std::fprintf(stderr, "  report: %s\n", entry.second.c_str());
    }
    CheckDomains(editor, "load");
    bool open = true;
    int timerMs = 0;
    int loads = 0;
    std::vector<int> menu;
    std::map<std::string, float> traced;
    for (const SStep& step : steps)
    {
        const std::string& op = step.words[0];
        const std::string a = step.words.size() > 1 ? step.words[1] : std::string();
        const std::string b = step.words.size() > 2 ? step.words[2] : std::string();
        const std::string c = step.words.size() > 3 ? step.words[3] : std::string();
        const bool user =
            op == "click" || op == "dclick" || op == "drag" || op == "wheel" || op == "type";
        QueueAnswers(editor, menu, user);
        if (Tracing())
            std::fprintf(
                stderr, "skin script: [%lld ms] %s %s %s %s\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - started)
                                           .count()),
                op.c_str(), a.c_str(), b.c_str(), c.c_str());
        if (op == "param")
        {
            TICaptureParam* param = FindParam(editor, a);
            if (param != nullptr)
            {
                // A call from the platform into the framework, as the host's and the loops'
                // calls are: what it removes is destroyed once it has returned.
                Zephal::Core::CDeferredDestruction::CScope call;
                param->SetValue(ParseFloat(b));
            }
            if (Tracing())
            {
                if (param != nullptr)
                    std::fprintf(stderr, "  %s found, now %.9g (type %d, range %.9g .. %.9g)\n",
                                 a.c_str(), param->GetValue(), param->GetInfo().GetType(),
                                 param->GetInfo().GetMin(), param->GetInfo().GetMax());
                else
                    std::fprintf(stderr, "  %s not found\n", a.c_str());
            }
        }
        else if (op == "count" && a == "*")
        {
            for (const std::string& name : ObjectNames(editor))
            {
                Zephal::Core::CDeferredDestruction::CScope call;
                SetCount(editor, name, ParseInt(b, -1, kMaxCount + 1));
            }
        }
        else if (op == "count")
        {
            Zephal::Core::CDeferredDestruction::CScope call;
            SetCount(editor, a, ParseInt(b, -1, kMaxCount + 1));
        }
        else if (op == "input")
            editor.Core().SetInputParamValue(ParseInt(a, -1, 1000), ParseFloat(b));
        else if (op == "render")
            renderer.Render(ParseInt(a, 1, kMaxBlocks), b.empty() ? 't' : b[0]);
        else if (op == "timers")
        {
            // The timers of one input run for at most kMaxTimerMs in all.
            const int ms = std::min(ParseInt(a, 0, kMaxTimerMs), kMaxTimerMs - timerMs);
            timerMs += ms;
            editor.Driver().PumpFor(ms);
        }
        else if (op == "draw")
            editor.Settle();
        else if (op == "menu")
        {
            menu.assign(1, ParseInt(a, 0, 64));
            if (!b.empty())
                menu.push_back(ParseInt(b, 0, 64));
        }
        else if (user && open)
        {
            double x = 0, y = 0;
            const CPlaces places(editor);
            places.Centre(a, x, y);
            if (Tracing())
                std::fprintf(stderr, "  at %.1f, %.1f (%zu places)\n", x, y, places.GetCount());
            Platform::Kit::CKitDriver& driver = editor.Driver();
            Platform::Kit::CNSWindow* window = editor.Window();
            if (op == "click")
                driver.Click(window, x + ParseInt(b, -kMaxOffset, kMaxOffset),
                             y + ParseInt(c, -kMaxOffset, kMaxOffset));
            else if (op == "dclick")
            {
                driver.Click(window, x, y, 0, 0, 1);
                driver.Click(window, x, y, 0, 0, 2);
            }
            else if (op == "drag")
            {
                const int dx = ParseInt(b, -kMaxOffset, kMaxOffset);
                const int dy = ParseInt(c, -kMaxOffset, kMaxOffset);
                driver.MouseDown(window, x, y);
                for (int i = 1; i <= 4; ++i)
                    driver.MouseDragged(window, x + dx * i / 4.0, y + dy * i / 4.0);
                driver.MouseUp(window, x + dx, y + dy);
            }
            else if (op == "wheel")
                driver.ScrollWheel(window, x, y, 0, ParseInt(b, -kMaxWheel, kMaxWheel));
            else
            {
                // A click into the field, its text selected whole (Command+A), then the text.
                driver.Click(window, x, y);
                driver.KeyDown(window, "a", Platform::Kit::kNSCommandKeyMask);
                driver.KeyUp(window, "a", Platform::Kit::kNSCommandKeyMask);
                for (const std::string& typed : Characters(step.text))
                {
                    driver.KeyDown(window, typed);
                    driver.KeyUp(window, typed);
                }
                driver.KeyDown(window, "\r");
                driver.KeyUp(window, "\r");
            }
            editor.Settle();
        }
        else if (op == "reload" && open && loads < kMaxLoads)
        {
            ++loads;
            editor.Editor().LoadSkin();
        }
        else if (op == "state")
        {
            const std::string state = editor.StateText();
            if (Tracing())
                std::fprintf(stderr, "state of %zu bytes:\n%s\n", state.size(), state.c_str());
            editor.LoadStateText(state);
        }
        else if (op == "close" && open)
        {
            editor.Editor().Close();
            open = false;
        }
        else if (op == "open" && !open && loads < kMaxLoads)
        {
            ++loads;
            open = editor.Reopen();
        }
        else
            continue;
        if (Tracing())
        {
            TraceChanges(editor, traced);
            TraceKit(editor);
        }
        CheckDomains(editor, op);
    }
    editor.Settle();
    CheckDomains(editor, "the end");
    CheckStateRoundTrip(editor, open);
    return 0;
}
