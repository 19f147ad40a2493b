// A whole skin from hostile bytes, loaded into the mono analyzer's editor (the stereo one's when
// the script has a line "stereo") as the skin target loads it, then worked by a script read
// from the input's tail as a user, a host and the audio work it: any parameter of the models
// set by its identifier, collection counts over their whole range, host inputs and MIDI
// control changes, clicks (left, right, with modifier keys), double clicks, drags, wheel turns,
// hovering, typed and pasted text and keys at the places of the skin's widgets, drop-down lists
// and menus worked by their answers, the plug-in menu's commands (undo, redo,
// factory presets, preset files, the settings dialogs), audio rendered through the instance
// core (its outputs published when its clock is due, as a host adapter does), the editor's
// timers run, the window drawn, the state saved, edited and restored, the skin loaded again,
// the editor closed and opened again. After every step the target checks what a user could
// see go wrong besides a crash: every parameter of the skin's model and every host input holds
// a value of its domain as its record gives it (ParamDomain.h), and the Kit recorded no fault
// (a modal loop left to its watchdog, a run loop that never settles); at every "state" and
// "restore" step and at the end of the input the instance state saved, restored and saved again
// is the same text and the live model the same (a link switched on again by the opening holds
// its destination, by design); against the undo oracle's own record of the history, an edit
// records one step at once, an undo or a redo moves exactly one step and brings back the live
// model recorded for it, and Undo and Redo are offered exactly when there is a step to go to
// (NoteHistory); once the editor is closed at the end, no host input is left touched. A failed
// check prints what it found and traps, so that libFuzzer keeps the input.
//
// Input: the skin is everything before the first line "#script", up to a line "#model" or
// "#global" when there is one: the text after "#model" (to "#global" or "#script") is then the
// plug-in's model file (the instance model, "model.ID" in the skin), else the installed one is
// used; the text after "#global" the global settings file (MIDI controllers mapped to inputs),
// else there is none. Each line after
// "#script" is one step, its words separated by spaces (a line that is no step is skipped; at
// most kMaxSteps steps run). W is a widget place: the centre of the W-th shown native view of
// the editor, then light widget of the loaded skin (its items' widgets included), counted
// parents first, modulo their number; a skin without widgets has one place, the window. A step
// acts at the place's centre, or with "W@PX,PY" at PX and PY percent of its size from its
// top-left corner. "param", "count" and "cc" are calls from the platform into the framework (a
// host's, a loop's), inside the deferred-destruction scope such calls open. The steps (one function
// each, StepKinds names them; fuzz/README.md has the table):
//   param ID VALUE, count ID N, input INDEX VALUE, cc NUMBER VALUE [CHANNEL],
//   render N [tone|noise|silence], timers MS, draw,
//   click W [DX DY], rclick W [MODS], mclick W MODS, dclick W [MODS], drag W DX DY [MODS],
//   wheel W DY [MODS], hover W [out], type W TEXT, paste W TEXT, key NAME [MODS], list W I,
//   menu I [J], panel N, plugin ITEM [N] [ok],
//   reload, state, restore NAME TEXT|=NEW, close, open, stereo
// (MODS: letters s Shift, c Control, a Option, m Command, r the right button; reload, open and
// the plugin items that load a skin load it kMaxLoads times at most per input).
// A run without steps still loads, draws, checks and closes.
//
// Every answer a modal loop could wait for is queued before each step and before the loads of
// the input's start and end (menus dismissed, alerts answered with their first button, file
// panels cancelled, any other modal window closed: CloseModal), so that no input waits out a
// watchdog.
//
// The identifiers the steps name ("param ID", "count ID" as "ID.count") are declared used
// before the skin loads, as an element naming them would declare them: the skin model makes
// only the objects something names, and the script is one more such user. Likewise every
// controller a "cc" step names is mapped to a host input when no setting maps it.
//
// Between inputs nothing carries over: every input starts with a new instance and editor
// (CFuzzEditor::Renew) opened on a one-line skin at the same clock time, its settings files
// removed, the core set to the sample rate and the renderer at phase 0, so a finding
// reproduces from its input alone (run with one file) as well as inside a corpus.

#include "EditorFuzzSupport.h"
#include "ParamDomain.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitScripts.h"
#include "Platform/Kit/NSApplication.h"
#include "Zephal/Audio/Plugin/MIDICCMessage.h"
#include "Zephal/Audio/Plugin/MIDIController.h"
#include "Zephal/Audio/Plugin/PluginSettingsDialog.h"
#include "Zephal/Audio/DSP/AudioStream.h"
#include "Zephal/Audio/DSP/Filter.h"
#include "Zephal/Audio/DSP/ParamsValues.h"
#include "Zephal/Core/DeferredDestruction.h"
#include "Zephal/DataModel/Objects/CaptureParamLink.h"
#include "Zephal/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/GUI/OSX/OSXWindow.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/PropertyParams.h"
#include "Zephal/SkinEngine/SkinCollection.h"
#include "Zephal/SkinEngine/SkinModelCollectionItemFactory.h"
#include "Zephal/SkinEngine/StateRoundTrip.h"
#include "Zephal/SkinEngine/UI/SkinUICollectionItemFactory.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const char kSeparator[] = "#script\n";
const char kModelSeparator[] = "\n#model\n";
const char kGlobalSeparator[] = "\n#global\n";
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
std::vector<std::string> ObjectNames(const ISkinDynamicObjectsDictionary& objects)
{
    std::vector<std::string> result;
    std::unique_ptr<Zephal::Containers::IConstValueIterator<const char*>> names(
        objects.NewNamesIterator());
    if (names)
        for (names->First(); !names->IsDone(); names->Next())
            if (names->Get() != nullptr)
                result.push_back(names->Get());
    return result;
}

std::vector<std::string> ObjectNames(Fuzz::CFuzzEditor& editor)
{
    return ObjectNames(Objects(editor));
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

// In a trace, the Kit's faults since the last check and the alerts shown since the answers
// were last queued.
void TraceKit(Fuzz::CFuzzEditor& editor)
{
    for (const std::string& fault : editor.Driver().Faults())
        std::fprintf(stderr, "  %s\n", fault.c_str());
    for (const auto& alert : editor.Driver().AlertRecords())
        std::fprintf(stderr, "  alert: %s: %s\n", alert.MessageText.c_str(),
                     alert.InformativeText.c_str());
    if (const int open = editor.Editor().GetSkinWindow().GetSkinData().GetOpenGesturesCount())
        std::fprintf(stderr, "  %d gestures open\n", open);
}

// In a trace, the parameters (and host inputs) whose values changed since the last call, with
// the new value.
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
    auto& inputs = editor.Host().GetInputs();
    for (int i = 0; i < inputs.GetCount(); ++i)
    {
        const std::string name = "input " + std::to_string(i);
        const float value = inputs.GetParam(i).GetValue();
        auto found = last.find(name);
        if (found == last.end() || !(found->second == value))
            std::fprintf(stderr, "  %s = %.9g\n", name.c_str(), value);
        last[name] = value;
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

// Whether an identifier is one of the held destinations, or an item's object of a held count.
bool IsHeld(const std::set<std::string>& held, const std::string& id)
{
    if (held.count(id) != 0)
        return true;
    const std::string count = ".count";
    for (const std::string& name : held)
        if (name.size() > count.size() &&
            name.compare(name.size() - count.size(), count.size(), count) == 0 &&
            id.compare(0, name.size() - count.size() + 1,
                       name.substr(0, name.size() - count.size()) + "[") == 0)
            return true;
    return false;
}

// A state saved again must hold every entry of the first with the same value, and the same
// skeleton; it may hold entries the first did not (objects back at their defaults, such as the
// items of a count the skin does not save). A difference is printed, and the input traps.
void CompareStates(const std::string& saved, const std::string& savedAgain, const char* how,
                   const std::set<std::string>& held = {})
{
    if (saved == savedAgain)
        return;
    const SState first = SplitState(saved);
    const SState second = SplitState(savedAgain);
    std::string difference;
    for (const auto& entry : first.entries)
    {
        // "<state number>:<kind>:NAME": a value a link holds after the opening may differ.
        const size_t kind = entry.first.find(':');
        const size_t name = kind == std::string::npos ? kind : entry.first.find(':', kind + 1);
        if (name != std::string::npos && IsHeld(held, entry.first.substr(name + 1)))
            continue;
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

void QueueAnswers(Fuzz::CFuzzEditor& editor, const std::vector<int>& menu = {},
                  const Platform::Kit::SPanelScript* panel = nullptr);
void CheckFaults(const std::string& step);

// The oracle of states: what the product saves, it restores and saves again unchanged, both
// into the open editor and, as a project is saved and opened again, into the instance whose
// editor then opens on it. The second comparison is made only when the skin loads when the
// editor opens: an editor whose skin cannot load falls back to another skin and records the
// fallback in the state (the skin target and the skin reader see to skins that cannot load).
// The editor ends open (when it opens).
// The collections whose items made each object of the model (nested items: every enclosing
// collection), by the objects each item's own model registered, whatever their identifiers look
// like (an item's PARAM id="q" is "q", not "c[0].q").
std::map<std::string, std::vector<std::string>>
ItemObjectOwners(const Zephal::SkinEngine::CSkinModel& model)
{
    std::map<std::string, std::vector<std::string>> owners;
    for (const std::string& id : ObjectNames(model.GetAllObjects()))
    {
        auto* collection = dynamic_cast<Zephal::SkinEngine::CSkinCollectionBase*>(
            Zephal::SkinEngine::FindDynamicObject<Zephal::DataModel::IConstCollection>(
                model.GetAllObjects(), id.c_str(), false));
        Zephal::SkinEngine::ISkinCollectionItemFactory* factory =
            collection != nullptr ? collection->GetItemFactory() : nullptr;
        if (factory == nullptr)
            continue;
        for (int i = 0; i < factory->GetCount(); ++i)
        {
            Zephal::SkinEngine::ISkinCollectionItem* item = factory->GetItem(i);
            const Zephal::SkinEngine::CSkinModel* itemModel = nullptr;
            if (auto* ui = dynamic_cast<Zephal::SkinEngine::CSkinUICollectionItem*>(item))
                itemModel = &ui->GetSkinData().GetModel();
            else if (auto* built =
                         dynamic_cast<Zephal::SkinEngine::CSkinModelCollectionItem*>(item))
                itemModel = &built->GetModel();
            if (itemModel == nullptr)
                continue;
            for (const std::string& object : ObjectNames(itemModel->GetAllObjects()))
                owners[object].push_back(id);
        }
    }
    return owners;
}

// Whether a state holds what the live model names: an entry ("c[0].i[1].p=0.5", "c.count=2",
// an identifier waiting for its item) of an object whose every enclosing collection is
// persistent. The count of a collection that is not persistent starts again from the skin when
// the editor reopens, and with it the items it made and their values: that is the skin's own
// design. A waiting identifier names an item that is not there: its collections are read from
// the identifier ("c[5].p" of "c").
bool HeldByState(const Zephal::SkinEngine::CSkinModel& model,
                 const std::map<std::string, std::vector<std::string>>& owners,
                 const std::string& entry)
{
    std::string id = entry.substr(0, entry.find('='));
    const std::string count = ".count";
    if (id.size() > count.size() && id.compare(id.size() - count.size(), count.size(), count) == 0)
    {
        id.erase(id.size() - count.size());
        if (model.GetPersistentObjects().Find(id.c_str()) == nullptr)
            return false;
    }
    auto found = owners.find(id);
    if (found != owners.end())
    {
        for (const std::string& collection : found->second)
            if (model.GetPersistentObjects().Find(collection.c_str()) == nullptr)
                return false;
        return true;
    }
    for (size_t bracket = id.find('['); bracket != std::string::npos;
         bracket = id.find('[', bracket + 1))
        if (model.GetPersistentObjects().Find(id.substr(0, bracket).c_str()) == nullptr)
            return false;
    return true;
}

// What the open skin shows now of what a state holds: its persistent counts and values and the
// values waiting for items.
Zephal::SkinEngine::SLiveModel LiveModel(Fuzz::CFuzzEditor& editor)
{
    const Zephal::SkinEngine::CSkinModel& model =
        editor.Editor().GetSkinWindow().GetSkinData().GetModel();
    Zephal::SkinEngine::SLiveModel live = Zephal::SkinEngine::ReadLiveModel(model);
    const auto owners = ItemObjectOwners(model);
    for (std::vector<std::string>* entries : {&live.values, &live.waiting})
    {
        entries->erase(std::remove_if(entries->begin(), entries->end(),
                                      [&](const std::string& entry)
                                      { return !HeldByState(model, owners, entry); }),
                       entries->end());
    }
    return live;
}

// A link switched off by its "ID.enabled" that no state holds is on again when the editor
// opens on a saved state. What its destination held while the link was off comes back as
// saved, as every saved value does, but for a collection's count: a parameter link that is on
// holds a count to its source, so such a count gives way to the source, by design. The oracle
// of states leaves those counts (and with a count the items it makes) out of the comparisons
// made after that opening.

// The switches "ID.enabled" of the skin's links that no state holds, with their values.
std::map<std::string, float> LinkSwitches(Fuzz::CFuzzEditor& editor)
{
    const Zephal::SkinEngine::CSkinModel& model =
        editor.Editor().GetSkinWindow().GetSkinData().GetModel();
    const std::string suffix = ".enabled";
    std::map<std::string, float> switches;
    for (const std::string& name : ObjectNames(editor))
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            model.GetPersistentObjects().Find(name.c_str()) == nullptr)
            if (TICaptureParam* param = FindParam(editor, name))
                switches[name] = param->GetValue();
    return switches;
}

// The object behind a switch: the binding keeps it to itself, so its getter is reached through
// a member pointer of the binding's own class.
struct CSwitchObject : Zephal::SkinEngine::CEnableParam
{
    using Zephal::SkinEngine::CEnableParam::GetObject;
};

// The identifiers of the counts held by the links whose switch was off and is on now.
std::set<std::string> SwitchedOnDestinations(Fuzz::CFuzzEditor& editor,
                                             const std::map<std::string, float>& before)
{
    using Zephal::DataModel::Objects::TICaptureParamObject;
    using Zephal::DataModel::Objects::TIConstCaptureParamObject;
    typedef Zephal::DataModel::TBaseCaptureObjectLink<TIConstCaptureParamObject,
                                                      TICaptureParamObject>
        CSingleLink;
    std::set<const void*> held;
    for (const auto& entry : before)
    {
        TICaptureParam* param = entry.second == 0 ? FindParam(editor, entry.first) : nullptr;
        auto* binding = dynamic_cast<Zephal::SkinEngine::CEnableParam*>(param);
        if (binding == nullptr || param->GetValue() == 0)
            continue;
        Zephal::Core::IEnable* link = (binding->*(&CSwitchObject::GetObject))();
        if (auto* single = dynamic_cast<CSingleLink*>(link))
            held.insert(dynamic_cast<const void*>(single->GetDestination()));
        else if (auto* multiple =
                     dynamic_cast<Zephal::DataModel::Objects::CMultipleCaptureParamLink*>(link))
            for (int i = 0; i < multiple->GetDestinationsCount(); ++i)
                held.insert(dynamic_cast<const void*>(multiple->GetDestination(i)));
    }
    held.erase(nullptr);
    std::set<std::string> names;
    if (held.empty())
        return names;
    const std::string count = ".count";
    for (const std::string& name : ObjectNames(editor))
        if (name.size() > count.size() &&
            name.compare(name.size() - count.size(), count.size(), count) == 0)
            if (TICaptureParam* param = FindParam(editor, name))
                if (held.count(dynamic_cast<const void*>(param)) != 0)
                    names.insert(name);
    return names;
}

// A live model without the held destinations' entries ("ID=value").
Zephal::SkinEngine::SLiveModel WithoutHeld(Zephal::SkinEngine::SLiveModel live,
                                           const std::set<std::string>& held)
{
    if (held.empty())
        return live;
    for (std::vector<std::string>* entries : {&live.values, &live.waiting})
        entries->erase(std::remove_if(entries->begin(), entries->end(),
                                      [&](const std::string& entry)
                                      { return IsHeld(held, entry.substr(0, entry.find('='))); }),
                       entries->end());
    return live;
}

// Text alone passes a restore that leaves values waiting for items that never came (they are
// saved again unchanged): the live model must come back as it was, too.
void CompareLiveModels(const Zephal::SkinEngine::SLiveModel& before, Fuzz::CFuzzEditor& editor,
                       const char* how, const std::set<std::string>& held = {})
{
    const std::string difference = Zephal::SkinEngine::CompareLiveModels(
        WithoutHeld(before, held), WithoutHeld(LiveModel(editor), held));
    if (difference.empty())
        return;
    std::fprintf(stderr, "skin script: the live model differs once %s:\n%s", how,
                 difference.c_str());
    __builtin_trap();
}

// The instance's state saved and restored into the open editor (or into the instance while the
// editor is closed): saved again, it holds what it held, and the live model shows what it
// showed. Answers the state saved. Made at every "state" and "restore" step and at the end, so
// that a value a save dropped is found before a later save and load hides it.
std::string CheckRestore(Fuzz::CFuzzEditor& editor, bool open)
{
    const bool loaded = open && editor.Editor().GetSkinWindow().IsLoaded();
    const Zephal::SkinEngine::SLiveModel before =
        loaded ? LiveModel(editor) : Zephal::SkinEngine::SLiveModel();
    const std::string saved = editor.StateText();
    if (!editor.LoadStateText(saved))
    {
        std::fprintf(stderr, "skin script: the instance refused its own state:\n%s\n",
                     saved.c_str());
        __builtin_trap();
    }
    editor.Settle();
    CompareStates(saved, editor.StateText(), "restored");
    if (loaded && editor.Editor().GetSkinWindow().IsLoaded())
        CompareLiveModels(before, editor, "restored");
    return saved;
}

// The oracle of the host's gestures: once the editor is closed, every host input a control
// touched (began a gesture on, as a host sees "touch") has been released, so that a host
// writing automation does not stay in touch. A control dropped mid-gesture (its item removed
// by its own change) or an editor closed mid-gesture ends its gesture too.
void CheckHostGestures(Fuzz::CFuzzEditor& editor)
{
    auto& inputs = editor.Host().GetInputs();
    for (int i = 0; i < inputs.GetCount(); ++i)
        if (inputs.GetParam(i).IsCaptured())
        {
            std::fprintf(stderr,
                         "skin script: host input %d is still touched once the editor closed\n", i);
            __builtin_trap();
        }
}

// The oracle of presets: the instance saved as a preset file through the editor's Save Preset
// and loaded back through its Load Preset holds every value it held (saved again, it holds the
// same), and the live model shows what it showed. Made once the input's steps are over, with
// the editor open on its skin: a preset loaded is a step of the undo history.
void CheckPresetRoundTrip(Fuzz::CFuzzEditor& editor, const Zephal::SkinEngine::SLiveModel& before)
{
    const std::string saved = editor.StateText();
    const std::string folder = Fuzz::CTempFolder::MakeFolder("presets");
    std::error_code error;
    Platform::Kit::SPanelScript panel;
    panel.OK = true;
    panel.Path = folder + "/oracle.preset";
    std::filesystem::remove(panel.Path, error);
    QueueAnswers(editor, {}, &panel);
    {
        Zephal::Core::CDeferredDestruction::CScope call;
        editor.Editor().SavePreset();
    }
    editor.Settle();
    CheckFaults("the preset's save");
    if (!std::filesystem::exists(panel.Path, error))
    {
        // A disk too full for the preset ends the run as the harness's failure.
        Fuzz::CTempFolder::ExpectRoom("Save Preset wrote no preset file " + panel.Path,
                                      Fuzz::XmlFileSizeBound(saved));
        std::fprintf(stderr, "skin script: Save Preset wrote no preset file\n");
        __builtin_trap();
    }
    QueueAnswers(editor, {}, &panel);
    {
        Zephal::Core::CDeferredDestruction::CScope call;
        editor.Editor().LoadPreset();
    }
    editor.Settle();
    CheckFaults("the preset's load");
    CompareStates(saved, editor.StateText(), "saved as a preset, loaded");
    if (editor.Editor().GetSkinWindow().IsLoaded())
        CompareLiveModels(before, editor, "saved as a preset and loaded");
}

void CheckStateRoundTrip(Fuzz::CFuzzEditor& editor, bool open)
{
    const bool loaded = open && editor.Editor().GetSkinWindow().IsLoaded();
    const Zephal::SkinEngine::SLiveModel before =
        loaded ? LiveModel(editor) : Zephal::SkinEngine::SLiveModel();
    const std::map<std::string, float> switches =
        loaded ? LinkSwitches(editor) : std::map<std::string, float>();
    const std::string saved = CheckRestore(editor, open);
    if (loaded && editor.Editor().GetSkinWindow().IsLoaded())
        CheckPresetRoundTrip(editor, before);
    QueueAnswers(editor);
    if (open)
        editor.Editor().Close();
    editor.Settle();
    CheckHostGestures(editor);
    editor.LoadStateText(saved);
    editor.Reopen();
    editor.Settle();
    if (Tracing())
    {
        TraceKit(editor);
        for (const auto& entry : editor.Editor().GetSkinWindow().GetLastReport())
            std::fprintf(stderr, "  report: %s\n", entry.second.c_str());
    }
    CheckFaults("the end's opening");
    if (editor.Editor().GetSkinWindow().IsLoaded())
    {
        const std::set<std::string> held = SwitchedOnDestinations(editor, switches);
        CompareStates(saved, editor.StateText(), "restored, the editor opened on it", held);
        if (loaded)
            CompareLiveModels(before, editor, "restored, the editor opened on it", held);
    }
}

// The places of the skin's widgets in the window's content (top-left origin): the rectangle of
// every shown native view inside the editor, then of every light widget of the loaded skin (the
// items' widgets too), parents before children.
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

    size_t GetCount() const { return m_Places.size(); }
    // The point of a place word: "W" is the centre of place W (of the window when there is
    // none), "W@PX,PY" the point PX and PY percent of its width and height from its top-left
    // corner (so that a step can act on a slider's end or a knob's edge; -100 to 200).
    void Point(const std::string& word, double& x, double& y) const
    {
        SPlace place;
        if (m_Places.empty())
        {
            const Zephal::Core::C2DSize size = m_Editor.Editor().GetSize();
            place.width = size.width;
            place.height = size.height;
        }
        else
        {
            const long count = static_cast<long>(m_Places.size());
            const long at = ((std::strtol(word.c_str(), nullptr, 10) % count) + count) % count;
            place = m_Places[at];
        }
        double fx = 50, fy = 50;
        const size_t offset = word.find('@');
        if (offset != std::string::npos)
        {
            char* end = nullptr;
            fx = std::strtol(word.c_str() + offset + 1, &end, 10);
            fy = end != nullptr && *end == ',' ? std::strtol(end + 1, nullptr, 10) : 50;
            fx = std::min(std::max(fx, -100.0), 200.0);
            fy = std::min(std::max(fy, -100.0), 200.0);
        }
        x = place.left + place.width * fx / 100.0;
        y = place.top + place.height * fy / 100.0;
    }

private:
    static const size_t kMaxPlaces = 4096;

    struct SPlace
    {
        double left = 0, top = 0, width = 0, height = 0;
    };

    // A rectangle of the window's base coordinates in the content (top-left origin).
    void Add(const Platform::Kit::NSRect& base)
    {
        SPlace place;
        place.left = base.origin.x;
        place.top =
            m_Editor.Window()->GetContentSize().height - 1 - base.origin.y - base.size.height;
        place.width = base.size.width;
        place.height = base.size.height;
        m_Places.push_back(place);
    }

    void CollectView(Platform::Kit::CNSView* view)
    {
        if (view == nullptr || view->IsHidden() || m_Places.size() >= kMaxPlaces)
            return;
        Add(view->ConvertRectToBase(view->GetBounds()));
        for (Platform::Kit::CNSView* sub : view->GetSubviewList())
            CollectView(sub);
    }

    void Collect(Zephal::GUI::ILightWidget* widget)
    {
        if (widget == nullptr || m_Places.size() >= kMaxPlaces)
            return;
        // The rectangle in the native widget that hosts the tree, then in the window's base
        // coordinates through that widget's view, then in the content (top-left origin).
        const Zephal::Core::C2DPoint at = widget->GetPositionInSystemParent();
        const Zephal::Core::C2DSize size = widget->GetSize();
        Zephal::GUI::ILightWidget* top = widget;
        while (top->GetParent() != nullptr)
            top = top->GetParent();
        Zephal::GUI::IWidget* host = top->GetHostWidget();
        auto* view = host != nullptr ? static_cast<Platform::Kit::CNSView*>(host->GetSystemHandle())
                                     : nullptr;
        if (view == nullptr || view->GetWindow() != m_Editor.Window())
        {
            SPlace place;
            place.left = at.x;
            place.top = at.y;
            place.width = size.width;
            place.height = size.height;
            m_Places.push_back(place);
        }
        else
        {
            double y = at.y;
            if (!view->IsFlipped())
                y = view->GetBounds().size.height - at.y - size.height;
            Add(view->ConvertRectToBase(
                Platform::Kit::NSMakeRect(at.x, y, size.width, size.height)));
        }
        std::unique_ptr<Zephal::Containers::I2WaysIterator<Zephal::GUI::ILightWidget>> children(
            widget->CreateChildIterator());
        if (children == nullptr)
            return;
        for (children->First(); !children->IsDone(); children->Next())
            Collect(&children->Get());
    }

    Fuzz::CFuzzEditor& m_Editor;
    std::vector<SPlace> m_Places;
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

        // One channel per input of the module (two for the stereo one, the second the first
        // at half its level and inverted, so that mid and side both carry something).
        const int channels = std::max(1, filter.GetProcessInfo().GetInputs().GetCount());
        std::vector<float> samples(static_cast<size_t>(kBlockSize) * channels);
        for (int b = 0; b < blocks; ++b)
        {
            for (int s = 0; s < kBlockSize; ++s, ++m_Phase)
            {
                samples[s] = Sample(kind, m_Phase);
                for (int c = 1; c < channels; ++c)
                    samples[c * kBlockSize + s] = -0.5f * samples[s];
            }
            std::vector<Zephal::Audio::DSP::CAudioStream> streams;
            for (int c = 0; c < channels; ++c)
                streams.emplace_back(samples.data() + c * kBlockSize, kBlockSize);
            Zephal::Audio::DSP::CAudioStreams in(channels, streams.data());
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
        while (step.words.size() < 5)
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

// Every controller a "cc" step names reaches a host input: a number no enabled input setting
// maps is mapped (on any channel, over the input's whole range) by the next input setting that
// maps nothing, as a user maps controllers in the global settings, so that mutated inputs
// without a "#global" section reach parameters too. What a "#global" section maps is kept.
void MapNamedControllers(Fuzz::CFuzzEditor& editor, const std::vector<SStep>& steps)
{
    auto& settings = editor.Core().GetMIDIController().GetInputCCSettings();
    const auto& infos = editor.Core().GetInputParamInfos();
    const int count = std::min(settings.GetCount(), infos.GetCount());
    bool changed = false;
    int next = 1; // after the bypass
    for (const SStep& step : steps)
    {
        if (step.words[0] != "cc" || step.words.size() < 2)
            continue;
        const int number = ParseInt(step.words[1], 0, 127);
        bool mapped = false;
        for (int i = 0; i < count && !mapped; ++i)
            mapped = settings.Get(i)->IsEnabled() && settings.Get(i)->GetNumber() == number;
        if (mapped)
            continue;
        while (next < count && settings.Get(next)->IsEnabled())
            ++next;
        if (next >= count || infos.Get(next) == nullptr)
            break;
        Zephal::Audio::Plugin::IMIDICCSetting* setting = settings.Get(next);
        setting->SetNumber(number);
        setting->SetChannel(0);
        setting->SetMin(infos.Get(next)->GetMin());
        setting->SetMax(infos.Get(next)->GetMax());
        setting->Enable(true);
        changed = true;
    }
    // The instance's settings follow the global ones (a state that keeps the defaults reads
    // them from there).
    if (changed)
        editor.DefaultSettings().SetInputCCSettings(settings);
}

// A step of the undo oracle's model of the history: the history's snapshot that stands for it
// (how the step is found in the history's list) and the live model (LiveModel) recorded with
// it, known unless one script step recorded it together with a later one.
struct SUndoStep
{
    const void* snapshot = nullptr;
    bool known = false;
    Zephal::SkinEngine::SLiveModel live;
};

// What one input's steps share: the editor, the renderer, whether the editor is open, the
// timers' and the loads' budgets spent, the menu answer a "menu" step left for the next user
// step, and what a trace printed last.
struct SRun
{
    SRun(Fuzz::CFuzzEditor& editorToRun, CRenderer& rendererToRun)
        : editor(editorToRun), renderer(rendererToRun), started(std::chrono::steady_clock::now())
    {
    }

    Fuzz::CFuzzEditor& editor;
    CRenderer& renderer;
    std::chrono::steady_clock::time_point started;
    bool open = true;
    int timerMs = 0;
    int loads = 0;
    std::vector<int> menu;
    int panel = -1;
    std::map<std::string, float> traced;
    // The undo oracle's own model of the history (NoteHistory): its steps, oldest first, the
    // one the history stands at, the live model after the last step of the script, whether the
    // model still holds (not after a skin load or a closed editor), the skin loads counted by
    // the skin window's loaded event and as last seen.
    std::vector<SUndoStep> undoSteps;
    int undoAt = -1;
    Zephal::SkinEngine::SLiveModel last;
    bool following = false;
    int skinLoads = 0;
    int skinLoadsSeen = 0;
};

// Counts the loads of the editor's skin (the skin window's loaded event).
class CLoadCounter : public Zephal::Core::ICommand
{
public:
    explicit CLoadCounter(int& loads) : m_Loads(loads) {}
    void Execute() override { ++m_Loads; }

private:
    int& m_Loads;
};

// How the next settings dialog is worked before it is closed: the tab it shows, whether a
// click at the middle of that tab's page comes first, and whether Ok (else Cancel) closes it.
// Set by the step that opens it; reset before each step.
struct SModalPlan
{
    int tab = 0;
    bool work = false;
    bool ok = false;
};

SModalPlan& ModalPlan()
{
    static SModalPlan plan;
    return plan;
}

// Runs inside a modal loop the scripts left unanswered: a settings dialog is worked as the plan
// says and closed with its Ok or Cancel button; any other modal window is aborted (a menu the
// scripts left unanswered: without a window presenter a tracked menu has no window to key). Queued
// again first, so that one always waits for the next modal loop (one this opens included).
void CloseModal(Fuzz::CFuzzEditor& editor)
{
    editor.Driver().ScriptModal([&editor] { CloseModal(editor); });
    Platform::Kit::CNSWindow* window = Platform::Kit::NSApp()->GetModalWindow();
    auto* dialog = window == nullptr
                       ? nullptr
                       : dynamic_cast<Zephal::Audio::Plugin::CPluginSettingsDialog*>(
                             Zephal::GUI::CWindowBase::FromSystemWindow(
                                 static_cast<Zephal::GUI::NativeWindowHandle>(window)));
    const SModalPlan plan = ModalPlan();
    ModalPlan() = SModalPlan();
    if (Tracing())
        std::fprintf(stderr, "  modal window %s: %s\n", dialog ? "a settings dialog" : "other",
                     plan.ok ? "ok" : "cancel");
    if (dialog == nullptr)
        Platform::Kit::NSApp()->AbortModal();
    else
    {
        const size_t tabs = dialog->GetTabLabels().size();
        if (tabs > 0)
            dialog->GetTabView().SelectTab(static_cast<int>(plan.tab % tabs));
        if (plan.work)
        {
            const auto size = window->GetContentSize();
            editor.Driver().Click(window, size.width / 2, size.height / 2);
        }
        if (plan.ok)
            dialog->GetOkButton().Click();
        else
            dialog->GetCancelButton().Click();
    }
}

// The answers for whatever a step opens, queued afresh before each step (and before the loads
// of the input's start and end): a chosen menu item and a file panel's answer when given,
// then dismissals of the menus, the first button of the alerts, the file panels cancelled, so
// that no modal loop waits for its watchdog; a modal window no script answers is closed by
// CloseModal.
void QueueAnswers(Fuzz::CFuzzEditor& editor, const std::vector<int>& menu,
                  const Platform::Kit::SPanelScript* panel)
{
    const int kAnswers = 8;
    // The pasteboard is the user's, not an answer: what a step copied a later one pastes.
    const std::string pasteboard = Platform::Kit::Scripts::GetPasteboardString();
    Platform::Kit::Scripts::ResetScripts();
    Platform::Kit::Scripts::SetPasteboardString(pasteboard);
    ModalPlan() = SModalPlan();
    Platform::Kit::CKitDriver& driver = editor.Driver();
    if (!menu.empty())
        driver.ScriptMenu(menu);
    if (panel != nullptr)
        driver.ScriptPanel(panel->OK, panel->Path);
    for (int i = 0; i < kAnswers; ++i)
    {
        driver.ScriptMenuDismiss();
        driver.ScriptAlert(1000);
        driver.ScriptPanel(false);
    }
    if (Platform::Kit::NSApp()->GetPendingModalScriptCount() == 0)
        driver.ScriptModal([&editor] { CloseModal(editor); });
}

// The oracle of the Kit: a fault the Kit recorded (a modal loop left to its watchdog, a run
// loop that never settles, a message to nothing) fails the input, but for the script's own
// wrong answers (a "menu" step naming no enabled item).
void CheckFaults(const std::string& step)
{
    for (const std::string& fault : Platform::Kit::GetFaults())
    {
        if (fault.find("scripted menu path") != std::string::npos)
            continue;
        std::fprintf(stderr, "skin script: after \"%s\", the Kit recorded a fault: %s\n",
                     step.c_str(), fault.c_str());
        __builtin_trap();
    }
    Platform::Kit::ClearFaults();
}

// The oracle of values: every parameter of the skin's model, and every host input parameter,
// holds a value of its domain as its record gives it (ParamDomain.h). A value outside is
// printed with its record, and the input traps.
void CheckValue(const std::string& step, const char* what, const std::string& name, float value,
                const Zephal::DataModel::Objects::IConstParamInfo& info)
{
    if (Fuzz::IsInParamDomain(value, info))
        return;
    std::fprintf(stderr,
                 "skin script: after \"%s\", %s %s holds %.9g outside its domain "
                 "(type %d, range %.9g .. %.9g)\n",
                 step.c_str(), what, name.c_str(), value, info.GetType(), info.GetMin(),
                 info.GetMax());
    __builtin_trap();
}

void CheckDomains(Fuzz::CFuzzEditor& editor, const std::string& step)
{
    for (const std::string& name : ObjectNames(editor))
        if (TICaptureParam* param = FindParam(editor, name))
            CheckValue(step, "parameter", name, param->GetValue(), param->GetInfo());
    auto& inputs = editor.Host().GetInputs();
    const auto& infos = editor.Core().GetInputParamInfos();
    for (int i = 0; i < inputs.GetCount() && i < infos.GetCount(); ++i)
        if (const auto* info = infos.Get(i))
            CheckValue(step, "host input", std::to_string(i), inputs.GetParam(i).GetValue(), *info);
    CheckFaults(step);
}

std::string Word(const SStep& step, size_t index)
{
    return index < step.words.size() ? step.words[index] : std::string();
}

// The mouse button of a step's modifier letters: r the right one, else the left.
int Button(const std::string& letters)
{
    return letters.find('r') != std::string::npos ? 1 : 0;
}

// Modifier keys named by letters: s Shift, c Control, a Option (Alt), m Command.
unsigned long Modifiers(const std::string& letters)
{
    unsigned long flags = 0;
    for (char letter : letters)
        flags |= letter == 's'   ? Platform::Kit::kNSShiftKeyMask
                 : letter == 'c' ? Platform::Kit::kNSControlKeyMask
                 : letter == 'a' ? Platform::Kit::kNSAlternateKeyMask
                 : letter == 'm' ? Platform::Kit::kNSCommandKeyMask
                                 : 0;
    return flags;
}

// A code point as UTF-8 (the function keys' private-use characters).
std::string Utf8(unsigned code)
{
    std::string text;
    if (code < 0x80)
        text += static_cast<char>(code);
    else if (code < 0x800)
    {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

// The characters of a key by its name (up, down, left, right, pageup, pagedown, home, end,
// escape, return, tab, backspace, delete, space), else the name's first character.
std::string KeyCharacters(const std::string& name)
{
    static const std::map<std::string, unsigned> keys = {
        {"up", Platform::Kit::kNSUpArrowFunctionKey},
        {"down", Platform::Kit::kNSDownArrowFunctionKey},
        {"left", Platform::Kit::kNSLeftArrowFunctionKey},
        {"right", Platform::Kit::kNSRightArrowFunctionKey},
        {"pageup", Platform::Kit::kNSPageUpFunctionKey},
        {"pagedown", Platform::Kit::kNSPageDownFunctionKey},
        {"home", Platform::Kit::kNSHomeFunctionKey},
        {"end", Platform::Kit::kNSEndFunctionKey},
        {"delete", Platform::Kit::kNSDeleteFunctionKey},
        {"escape", 0x1B},
        {"return", '\r'},
        {"tab", '\t'},
        {"backspace", 0x7F},
        {"space", ' '}};
    auto found = keys.find(name);
    if (found != keys.end())
        return Utf8(found->second);
    const std::vector<std::string> characters = Characters(name);
    return characters.empty() ? std::string() : characters.front();
}

void PressKey(Fuzz::CFuzzEditor& editor, const std::string& characters, unsigned long modifiers = 0)
{
    editor.Driver().KeyDown(editor.Window(), characters, modifiers);
    editor.Driver().KeyUp(editor.Window(), characters, modifiers);
}

// The point of the widget place a user step names (CPlaces::Point).
void Place(SRun& run, const std::string& word, double& x, double& y)
{
    const CPlaces places(run.editor);
    places.Point(word, x, y);
    if (Tracing())
        std::fprintf(stderr, "  at %.1f, %.1f (%zu places)\n", x, y, places.GetCount());
}

// --- The steps ----------------------------------------------------------------------------------
// Each answers whether it ran (a step that did nothing is not followed by the checks).

bool StepParam(SRun& run, const SStep& step)
{
    const std::string id = Word(step, 1);
    TICaptureParam* param = FindParam(run.editor, id);
    if (param != nullptr)
    {
        // A call from the platform into the framework, as the host's and the loops' calls are:
        // what it removes is destroyed once it has returned.
        Zephal::Core::CDeferredDestruction::CScope call;
        param->SetValue(ParseFloat(Word(step, 2)));
    }
    if (Tracing())
    {
        // Looked up again: the step may have removed the parameter it set (an item's own count).
        const TICaptureParam* now = param != nullptr ? FindParam(run.editor, id) : nullptr;
        if (param == nullptr)
            std::fprintf(stderr, "  %s not found\n", id.c_str());
        else if (now == nullptr)
            std::fprintf(stderr, "  %s found, gone after the step\n", id.c_str());
        else
            std::fprintf(stderr, "  %s found, now %.9g (type %d, range %.9g .. %.9g)\n", id.c_str(),
                         now->GetValue(), now->GetInfo().GetType(), now->GetInfo().GetMin(),
                         now->GetInfo().GetMax());
    }
    return true;
}

bool StepCount(SRun& run, const SStep& step)
{
    const int count = ParseInt(Word(step, 2), -1, kMaxCount + 1);
    if (Word(step, 1) != "*")
    {
        Zephal::Core::CDeferredDestruction::CScope call;
        SetCount(run.editor, Word(step, 1), count);
        return true;
    }
    for (const std::string& name : ObjectNames(run.editor))
    {
        Zephal::Core::CDeferredDestruction::CScope call;
        SetCount(run.editor, name, count);
    }
    return true;
}

bool StepInput(SRun& run, const SStep& step)
{
    run.editor.Core().SetInputParamValue(ParseInt(Word(step, 1), -1, 1000),
                                         ParseFloat(Word(step, 2)));
    return true;
}

// A MIDI control change as the host adapter's render path takes it: mapped through the input
// CC settings, then kept as the last message (which the skin's MIDI objects and the settings
// dialogs' learn read).
bool StepControlChange(SRun& run, const SStep& step)
{
    const int number = ParseInt(Word(step, 1), 0, 127);
    const int value = ParseInt(Word(step, 2), 0, 127);
    const int channel = step.words.size() > 3 ? ParseInt(Word(step, 3), 1, 16) : 1;
    Zephal::Core::CDeferredDestruction::CScope call;
    run.editor.Core().MapInputCC(channel, number, value);
    Zephal::Audio::Plugin::CMIDICCMessage message;
    message.SetChannel(channel);
    message.SetNumber(number);
    message.SetValue(value);
    run.editor.Core().GetMIDIController().GetLastMessage().CopyFrom(message, true);
    return true;
}

bool StepRender(SRun& run, const SStep& step)
{
    const std::string kind = Word(step, 2);
    run.renderer.Render(ParseInt(Word(step, 1), 1, kMaxBlocks), kind.empty() ? 't' : kind[0]);
    return true;
}

// The timers of one input run for at most kMaxTimerMs in all.
bool StepTimers(SRun& run, const SStep& step)
{
    const int ms = std::min(ParseInt(Word(step, 1), 0, kMaxTimerMs), kMaxTimerMs - run.timerMs);
    run.timerMs += ms;
    run.editor.Driver().PumpFor(ms);
    return true;
}

bool StepDraw(SRun& run, const SStep&)
{
    run.editor.Settle();
    return true;
}

bool StepMenu(SRun& run, const SStep& step)
{
    run.menu.assign(1, ParseInt(Word(step, 1), 0, 64));
    if (step.words.size() > 2)
        run.menu.push_back(ParseInt(Word(step, 2), 0, 64));
    return false;
}

// The path of the preset file N (0..3) in a folder of the input, the folder made.
std::string PresetFile(const std::string& number)
{
    const std::string folder = Fuzz::CTempFolder::MakeFolder("presets");
    return folder + "/p" + std::to_string(ParseInt(number, 0, 3)) + ".preset";
}

// The next file panel a user step opens takes the preset file N.
bool StepPanel(SRun& run, const SStep& step)
{
    run.panel = ParseInt(Word(step, 1), 0, 3);
    return false;
}

bool StepClick(SRun& run, const SStep& step)
{
    double x = 0, y = 0;
    Place(run, Word(step, 1), x, y);
    run.editor.Driver().Click(run.editor.Window(),
                              x + ParseInt(Word(step, 2), -kMaxOffset, kMaxOffset),
                              y + ParseInt(Word(step, 3), -kMaxOffset, kMaxOffset));
    return true;
}

// A right click, or a left click with modifier keys (a Ctrl+click, an Option or Shift click).
bool StepRightClick(SRun& run, const SStep& step)
{
    double x = 0, y = 0;
    Place(run, Word(step, 1), x, y);
    run.editor.Driver().Click(run.editor.Window(), x, y, 1, Modifiers(Word(step, 2)));
    return true;
}

bool StepModifiedClick(SRun& run, const SStep& step)
{
    double x = 0, y = 0;
    Place(run, Word(step, 1), x, y);
    run.editor.Driver().Click(run.editor.Window(), x, y, 0, Modifiers(Word(step, 2)));
    return true;
}

// A double click, with modifier keys and the right button when the letters say so.
bool StepDoubleClick(SRun& run, const SStep& step)
{
    double x = 0, y = 0;
    Place(run, Word(step, 1), x, y);
    const int button = Button(Word(step, 2));
    const unsigned long modifiers = Modifiers(Word(step, 2));
    run.editor.Driver().Click(run.editor.Window(), x, y, button, modifiers, 1);
    run.editor.Driver().Click(run.editor.Window(), x, y, button, modifiers, 2);
    return true;
}

// A drag with modifier keys held throughout (a Shift fine drag, a Ctrl+drag) and the right
// button when the letters say so.
bool StepDrag(SRun& run, const SStep& step)
{
    double x = 0, y = 0;
    Place(run, Word(step, 1), x, y);
    const int dx = ParseInt(Word(step, 2), -kMaxOffset, kMaxOffset);
    const int dy = ParseInt(Word(step, 3), -kMaxOffset, kMaxOffset);
    const int button = Button(Word(step, 4));
    const unsigned long modifiers = Modifiers(Word(step, 4));
    Platform::Kit::CKitDriver& driver = run.editor.Driver();
    Platform::Kit::CNSWindow* window = run.editor.Window();
    driver.MouseDown(window, x, y, button, modifiers);
    for (int i = 1; i <= 4; ++i)
        driver.MouseDragged(window, x + dx * i / 4.0, y + dy * i / 4.0, button, modifiers);
    driver.MouseUp(window, x + dx, y + dy, button, modifiers);
    return true;
}

// A wheel turn, with modifier keys (Shift+wheel).
bool StepWheel(SRun& run, const SStep& step)
{
    double x = 0, y = 0;
    Place(run, Word(step, 1), x, y);
    run.editor.Driver().ScrollWheel(run.editor.Window(), x, y, 0,
                                    ParseInt(Word(step, 2), -kMaxWheel, kMaxWheel),
                                    Modifiers(Word(step, 3)));
    return true;
}

// The pointer moved onto the place (what hovering shows, a tooltip, a highlight), then out of
// the window when the step says "out".
bool StepHover(SRun& run, const SStep& step)
{
    double x = 0, y = 0;
    Place(run, Word(step, 1), x, y);
    run.editor.Driver().MouseMoved(run.editor.Window(), x, y);
    if (Word(step, 2) == "out")
        run.editor.Driver().MouseExited(run.editor.Window(), -1, -1);
    return true;
}

// A click into the field, its text selected whole (Command+A), then the text typed (or pasted
// from the pasteboard with Command+V), and Return.
void TypeInto(SRun& run, const SStep& step, bool paste)
{
    double x = 0, y = 0;
    Place(run, Word(step, 1), x, y);
    run.editor.Driver().Click(run.editor.Window(), x, y);
    PressKey(run.editor, "a", Platform::Kit::kNSCommandKeyMask);
    if (paste)
    {
        run.editor.Driver().SetPasteboard(step.text);
        PressKey(run.editor, "v", Platform::Kit::kNSCommandKeyMask);
    }
    else
        for (const std::string& typed : Characters(step.text))
            PressKey(run.editor, typed);
    PressKey(run.editor, "\r");
}

bool StepType(SRun& run, const SStep& step)
{
    TypeInto(run, step, false);
    return true;
}

bool StepPaste(SRun& run, const SStep& step)
{
    TypeInto(run, step, true);
    return true;
}

// A key (by name, KeyCharacters) with modifier letters, to the key window.
bool StepKey(SRun& run, const SStep& step)
{
    const std::string characters = KeyCharacters(Word(step, 1));
    if (characters.empty())
        return false;
    PressKey(run.editor, characters, Modifiers(Word(step, 2)));
    return true;
}

// A drop-down list (any control whose click pops a menu up) at the place takes item I.
bool StepList(SRun& run, const SStep& step)
{
    QueueAnswers(run.editor, {ParseInt(Word(step, 2), 0, 64)});
    double x = 0, y = 0;
    Place(run, Word(step, 1), x, y);
    run.editor.Driver().Click(run.editor.Window(), x, y);
    return true;
}

// The oracle of the plug-in menu's Undo and Redo: Undo is offered exactly when the undo
// oracle's model of the history (NoteHistory) has a step before the one it stands at, Redo
// exactly when it has one after. Read from the history the editor works (the menu's items
// follow it). Only while the model follows the history.
void CheckUndoOffered(SRun& run, const std::string& name)
{
    if (!run.following || run.skinLoads != run.skinLoadsSeen || !run.open)
        return;
    Zephal::Serialization::IHistoryManager* history =
        run.editor.Editor().GetConnections().GetHistory();
    if (history == nullptr)
        return;
    const bool undo = run.undoAt > 0;
    const bool redo = run.undoAt + 1 < static_cast<int>(run.undoSteps.size());
    const bool canUndo = history->CanUndo();
    const bool canRedo = history->CanRedo();
    if (canUndo == undo && canRedo == redo)
        return;
    std::fprintf(stderr,
                 "skin script: after \"%s\", %s is %s though the history should stand at its "
                 "step %d of %zu (%d gestures open)\n",
                 name.c_str(), canUndo != undo ? "Undo" : "Redo",
                 (canUndo != undo ? canUndo : canRedo) ? "offered" : "disabled", run.undoAt + 1,
                 run.undoSteps.size(),
                 run.editor.Editor().GetSkinWindow().GetSkinData().GetOpenGesturesCount());
    __builtin_trap();
}

// The plug-in menu's items a step may choose, by the step's word: the item's title, whether
// choosing it loads a skin (and so spends the loads' budget) and whether it opens a settings
// dialog. The items that open a web page or a document are left out.
const struct
{
    const char* word;
    const char* title;
    bool loads;
    bool dialog;
} kPluginItems[] = {
    {"undo", "Undo", false, false},
    {"redo", "Redo", false, false},
    {"preset", "Factory Presets", false, false},
    {"load", "Load Preset...", true, false},
    {"save", "Save Preset...", false, false},
    {"settings", "Preset Settings...", false, true},
    {"global", "Global Settings...", true, true},
    {"skin", "Set Preset Skin...", true, false},
    {"globalskin", "Use Global Skin", true, false},
    {"about", "About", false, false},
};

// The plug-in menu opened (as a right click opens it) and an item chosen by its title:
//   plugin undo | redo | about
//   plugin preset N           the factory preset N (modulo their number)
//   plugin load N | save N    a preset file N (0..3) of a folder of the input, through the
//                             file panel (saved over without asking; a missing file refused)
//   plugin settings TAB [ok]  the preset settings (global: the global settings) dialog, its
//   plugin global TAB [ok]    tab TAB shown and its page clicked, closed with Ok or Cancel
//   plugin skin | globalskin  the skin file chosen as the preset's skin; the global skin
// The menu is opened once dismissed to read its items, then again to choose; a disabled item
// is not chosen. A choice that loads a skin counts against the loads' budget.
bool StepPlugin(SRun& run, const SStep& step)
{
    const std::string word = Word(step, 1);
    const auto* item = std::find_if(std::begin(kPluginItems), std::end(kPluginItems),
                                    [&word](const auto& entry) { return word == entry.word; });
    if (item == std::end(kPluginItems) || (item->loads && run.loads >= kMaxLoads))
        return false;
    Platform::Kit::CKitDriver& driver = run.editor.Driver();
    QueueAnswers(run.editor);
    {
        Zephal::Core::CDeferredDestruction::CScope call;
        run.editor.Editor().OpenMenu();
    }
    const auto& records = driver.MenuRecords();
    if (records.empty())
        return false;
    const auto& items = records.back().Items;
    std::vector<int> path;
    bool shown = false;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Title == item->title)
        {
            shown = true;
            if (items[i].Enabled)
                path.push_back(static_cast<int>(i));
        }
    if (shown && path.empty() && (word == "undo" || word == "redo"))
        CheckUndoOffered(run, "plugin " + word);
    if (path.empty())
        return false;
    Platform::Kit::SPanelScript panel;
    if (word == "preset")
    {
        const int presets = run.editor.Core().GetPresets().GetCount();
        if (presets <= 0)
            return false;
        path.push_back(ParseInt(Word(step, 2), 0, 1 << 20) % presets);
    }
    else if (word == "load" || word == "save")
    {
        panel.OK = true;
        panel.Path = PresetFile(Word(step, 2));
    }
    else if (word == "skin")
    {
        panel.OK = true;
        panel.Path = run.editor.SkinPath();
    }
    QueueAnswers(run.editor, path, panel.OK ? &panel : nullptr);
    if (item->dialog)
    {
        ModalPlan().tab = ParseInt(Word(step, 2), 0, 64);
        ModalPlan().work = true;
        ModalPlan().ok = Word(step, 3) == "ok";
    }
    // A settings dialog loads the skin again only when closed with Ok.
    if (item->loads && (!item->dialog || ModalPlan().ok))
        ++run.loads;
    Zephal::Core::CDeferredDestruction::CScope call;
    run.editor.Editor().OpenMenu();
    return true;
}

bool StepReload(SRun& run, const SStep&)
{
    if (!run.open || run.loads >= kMaxLoads)
        return false;
    ++run.loads;
    run.editor.Editor().LoadSkin();
    return true;
}

// The state saved and loaded back, as a host saves and reloads a project's state: checked
// (CheckRestore).
bool StepState(SRun& run, const SStep&)
{
    const std::string state = CheckRestore(run.editor, run.open);
    if (Tracing())
        std::fprintf(stderr, "state of %zu bytes:\n%s\n", state.size(), state.c_str());
    return true;
}

// A saved state edited as a hostile or older file may hold it, then loaded: the entry NAME
// takes the value TEXT (the rest of the line), or with "=NEW" is renamed NEW (a value held for
// an item or an object that does not exist). A state without that entry is loaded unchanged.
bool StepRestore(SRun& run, const SStep& step)
{
    // The state before the edit comes back whole first (CheckRestore).
    std::string state = CheckRestore(run.editor, run.open);
    const std::string name = "<name>" + Word(step, 1) + "</name>";
    const size_t at = state.find(name);
    if (at != std::string::npos)
    {
        if (!step.text.empty() && step.text[0] == '=')
            state.replace(at, name.size(), "<name>" + step.text.substr(1) + "</name>");
        else
        {
            const size_t value = at + name.size();
            const size_t end = state.find("</value>", value);
            if (state.compare(value, 7, "<value>") == 0 && end != std::string::npos)
                state.replace(value + 7, end - value - 7, step.text);
        }
    }
    if (Tracing())
        std::fprintf(stderr, "state of %zu bytes:\n%s\n", state.size(), state.c_str());
    run.editor.LoadStateText(state);
    return true;
}

bool StepClose(SRun& run, const SStep&)
{
    if (!run.open)
        return false;
    run.editor.Editor().Close();
    run.open = false;
    return true;
}

bool StepOpen(SRun& run, const SStep&)
{
    if (run.open || run.loads >= kMaxLoads)
        return false;
    ++run.loads;
    run.open = run.editor.Reopen();
    return true;
}

// The module is chosen before the input starts (ScriptIsStereo): as a step, nothing.
bool StepStereo(SRun&, const SStep&)
{
    return false;
}

// The steps by name. A user step works the open editor as a person does: it takes the menu
// answer a "menu" step left, is skipped while the editor is closed, and the run loop settles
// after it.
struct SStepKind
{
    bool (*run)(SRun&, const SStep&);
    bool user;
};

const std::map<std::string, SStepKind>& StepKinds()
{
    static const std::map<std::string, SStepKind> kinds = {
        {"param", {StepParam, false}},
        {"count", {StepCount, false}},
        {"input", {StepInput, false}},
        {"cc", {StepControlChange, false}},
        {"render", {StepRender, false}},
        {"timers", {StepTimers, false}},
        {"draw", {StepDraw, false}},
        {"menu", {StepMenu, false}},
        {"panel", {StepPanel, false}},
        {"click", {StepClick, true}},
        {"rclick", {StepRightClick, true}},
        {"mclick", {StepModifiedClick, true}},
        {"dclick", {StepDoubleClick, true}},
        {"drag", {StepDrag, true}},
        {"wheel", {StepWheel, true}},
        {"hover", {StepHover, true}},
        {"type", {StepType, true}},
        {"paste", {StepPaste, true}},
        {"key", {StepKey, true}},
        {"list", {StepList, true}},
        {"plugin", {StepPlugin, true}},
        {"reload", {StepReload, false}},
        {"state", {StepState, false}},
        {"restore", {StepRestore, false}},
        {"close", {StepClose, false}},
        {"open", {StepOpen, false}},
        {"stereo", {StepStereo, false}},
    };
    return kinds;
}

bool SameLiveModels(const Zephal::SkinEngine::SLiveModel& a,
                    const Zephal::SkinEngine::SLiveModel& b)
{
    return a.values == b.values && a.waiting == b.waiting;
}

// The steps of the instance's undo history, oldest first (their snapshots), and the 0-based
// index of the one it stands at (-1 when it holds none).
std::vector<const void*> HistorySteps(Fuzz::CFuzzEditor& editor, int& at)
{
    const auto& history = editor.Core().GetHistory();
    std::vector<const void*> steps;
    for (int i = 0; i < history.GetCount(); ++i)
        steps.push_back(history.GetStep(i));
    at = history.GetCurrentPosition() - 1;
    return steps;
}

// The user's gestures a script step makes, each of which the history may record as one step:
// a double click is two clicks, typing a click, the selection, each key and Return (each key
// a gesture of a control that takes keys), pasting a click and three keys, hovering out a move
// and an exit.
int Gestures(const SStep& step)
{
    const std::string& name = step.words[0];
    if (name == "dclick")
        return 2;
    if (name == "type")
        return 3 + static_cast<int>(Characters(step.text).size());
    if (name == "paste")
        return 4;
    if (name == "hover" && Word(step, 2) == "out")
        return 2;
    return 1;
}

void UndoFinding(const std::string& message)
{
    std::fprintf(stderr, "skin script: %s\n", message.c_str());
    __builtin_trap();
}

// The oracle of undo keeps its own model of the history, rather than following the history: the
// steps recorded since the input's skin opened, each with the live model (LiveModel) of the
// moment it was recorded, and the step the history stands at. After every step of the script:
// - "plugin undo" and "plugin redo" move the history by exactly one step, and the live model
//   is then the one recorded for the step before (after) the one it stood at; neither adds nor
//   drops a step;
// - a user step that changed the live model has recorded at least one step, at most one per
//   gesture it makes (Gestures: a drag, a click, an edit typed and committed are one each); a
//   step it merged into the current one, or an edit whose gesture never ended, is a finding at
//   once, also when it put back a value a host step had moved. A user step that changed nothing
//   may still record one: the audio or the timers changed what the history saves during it, or
//   the step changed what a state holds beyond the live model;
// - a gesture or a command of the plug-in menu that records a step first rewrites the step the
//   history stands at to the live model it started from (what a host step, the audio or a
//   restored state moved since goes into it, and undoing the user's step returns to it): after
//   such moves, the live model of that step is learnt again. One that records nothing leaves
//   that step as it was recorded, and undo and redo come back to it as it was;
// - a control of the skin bound to Undo or Redo moves the history by at most one step per
//   gesture, to a step whose recorded live model comes back.
// Host steps, the audio and restored states record no step (one they recorded would be taken
// into the model). A skin loaded since the model started (a reload, a preset that names a skin),
// a closed editor, or a history that rewrote a step the model holds (none does within an
// input's steps) ends it for the input.
void NoteHistory(SRun& run, const SStep& step, const SStepKind& kind)
{
    const std::string& name = step.words[0];
    const bool loaded = run.open && run.editor.Editor().GetSkinWindow().IsLoaded();
    if (!loaded || run.skinLoads != run.skinLoadsSeen)
        run.following = false;
    run.skinLoadsSeen = run.skinLoads;
    if (!run.following)
    {
        run.undoSteps.clear();
        return;
    }
    const Zephal::SkinEngine::SLiveModel live = LiveModel(run.editor);
    int at = -1;
    const std::vector<const void*> steps = HistorySteps(run.editor, at);
    std::vector<SUndoStep>& model = run.undoSteps;
    const int held = static_cast<int>(model.size());
    int same = 0;
    while (same < held && same < static_cast<int>(steps.size()) &&
           steps[same] == model[same].snapshot)
        ++same;
    const bool kept = same == held && static_cast<int>(steps.size()) == held;
    const bool changed = !SameLiveModels(live, run.last);
    const std::string move =
        name == "plugin" && (Word(step, 1) == "undo" || Word(step, 1) == "redo") ? Word(step, 1)
                                                                                 : "";
    const std::string quoted = "\"" + name + (move.empty() ? "" : " " + move) + "\"";
    // Compares the live model with the one recorded for the model's step "to" (learnt when the
    // step is not known).
    auto landOn = [&](int to, const std::string& how)
    {
        SUndoStep& recorded = model[to];
        if (!recorded.known)
        {
            recorded.known = true;
            recorded.live = live;
            return;
        }
        const std::string difference = Zephal::SkinEngine::CompareLiveModels(recorded.live, live);
        if (!difference.empty())
            UndoFinding("after " + quoted + ", the live model is not the one of " + how + " (" +
                        std::to_string(to + 1) + " of " + std::to_string(held) + "):\n" +
                        difference);
    };
    if (!move.empty())
    {
        const int to = run.undoAt + (move == "undo" ? -1 : 1);
        if (!kept)
            UndoFinding(quoted + " changed the undo history's steps: it holds " +
                        std::to_string(steps.size()) + ", " + std::to_string(held - same) +
                        " of the " + std::to_string(held) + " it held replaced");
        if (at != to)
            UndoFinding(quoted + " moved the undo history from its step " +
                        std::to_string(run.undoAt + 1) + " to its step " + std::to_string(at + 1) +
                        " of " + std::to_string(held) + ": one step " +
                        (move == "undo" ? "back" : "forward") + " expected");
        landOn(to, move == "undo" ? "the step before" : "the step after");
    }
    else if (kept && at == run.undoAt)
    {
        const int open = run.editor.Editor().GetSkinWindow().GetSkinData().GetOpenGesturesCount();
        if (kind.user && changed)
            UndoFinding(quoted +
                        " changed what a state holds and the undo history recorded no "
                        "step for it (merged into its current step, or a gesture left "
                        "open: " +
                        std::to_string(open) + " open)");
    }
    else if (kept && at >= 0 &&
             !(at == run.undoAt + 1 && model[at].known && !SameLiveModels(model[at].live, live)))
    {
        // The history moved by a control bound to Undo or Redo (a step it went forward to that
        // the live model does not match is a new step whose snapshot took the address of the
        // step it dropped: below).
        if (kind.user && std::abs(at - run.undoAt) > Gestures(step))
            UndoFinding(quoted + " moved the undo history from its step " +
                        std::to_string(run.undoAt + 1) + " to its step " + std::to_string(at + 1) +
                        " of " + std::to_string(held));
        landOn(at, "the step the history went to");
    }
    else
    {
        // New steps after the one the history stood at (the steps after it dropped).
        const int first = run.undoAt + 1;
        if (same < first || at != static_cast<int>(steps.size()) - 1 || at < first)
        {
            if (Tracing())
                std::fprintf(stderr, "  the undo history rewrote a step the oracle holds: "
                                     "the oracle stops\n");
            run.following = false;
            run.undoSteps.clear();
            return;
        }
        const int added = at - first + 1;
        if (kind.user && added > Gestures(step))
            UndoFinding(quoted + " recorded " + std::to_string(added) +
                        " undo steps; its gestures make at most " + std::to_string(Gestures(step)));
        // Moved since the step the history stood at was recorded: the user's step that recorded
        // after it may have rewritten it with what was moved.
        if (kind.user && run.undoAt >= 0 && model[run.undoAt].known &&
            !SameLiveModels(model[run.undoAt].live, run.last))
            model[run.undoAt].known = false;
        model.resize(first);
        for (int i = first; i <= at; ++i)
        {
            SUndoStep recorded;
            recorded.snapshot = steps[i];
            recorded.known = i == at;
            if (recorded.known)
                recorded.live = live;
            model.push_back(recorded);
        }
    }
    run.undoAt = at;
    run.last = live;
    if (Tracing())
        std::fprintf(stderr, "  undo history: step %d of %zu\n", run.undoAt + 1, model.size());
}

// Runs one step: its answers queued, the step, and for a step that ran the checks.
void RunStep(SRun& run, const SStep& step)
{
    const std::string& name = step.words[0];
    auto found = StepKinds().find(name);
    if (found == StepKinds().end())
        return;
    const SStepKind& kind = found->second;
    if (kind.user)
    {
        Platform::Kit::SPanelScript panel;
        panel.OK = run.panel >= 0;
        if (panel.OK)
            panel.Path = PresetFile(std::to_string(run.panel));
        QueueAnswers(run.editor, run.menu, panel.OK ? &panel : nullptr);
        run.menu.clear();
        run.panel = -1;
    }
    else
        QueueAnswers(run.editor);
    if (Tracing())
        std::fprintf(stderr, "skin script: [%lld ms] %s %s %s %s\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - run.started)
                                                .count()),
                     name.c_str(), Word(step, 1).c_str(), Word(step, 2).c_str(),
                     Word(step, 3).c_str());
    if (kind.user && !run.open)
        return;
    if (!kind.run(run, step))
        return;
    if (kind.user)
        run.editor.Settle();
    if (Tracing())
    {
        TraceChanges(run.editor, run.traced);
        TraceKit(run.editor);
    }
    CheckDomains(run.editor, name);
    NoteHistory(run, step, kind);
    if (kind.user)
        CheckUndoOffered(run, name);
}

// The input's parts: the skin, the model file and the global settings file when it has them,
// the script's steps.
struct SInput
{
    std::string skin;
    std::string model;
    bool hasModel = false;
    std::string global;
    bool hasGlobal = false;
    std::vector<SStep> steps;
};

// Takes the section after a separator line out of the head (up to the next section).
bool TakeSection(std::string& head, const char* separator, size_t length, std::string& section)
{
    const size_t at = head.find(separator);
    if (at == std::string::npos)
        return false;
    size_t end = std::string::npos;
    for (const char* other : {kModelSeparator, kGlobalSeparator})
    {
        const size_t next = head.find(other, at + length);
        if (other != separator && next != std::string::npos)
            end = std::min(end, next);
    }
    section = head.substr(at + length, end == std::string::npos ? end : end - at - length);
    head.erase(at, end == std::string::npos ? end : end - at);
    return true;
}

SInput ReadInput(const uint8_t* data, size_t size)
{
    SInput parts;
    const std::string input = Fuzz::TextOf(data, size);
    size_t split = input.find(kSeparator);
    while (split != std::string::npos && split > 0 && input[split - 1] != '\n')
        split = input.find(kSeparator, split + 1);
    parts.skin = input.substr(0, split);
    parts.hasModel =
        TakeSection(parts.skin, kModelSeparator, sizeof(kModelSeparator) - 1, parts.model);
    parts.hasGlobal =
        TakeSection(parts.skin, kGlobalSeparator, sizeof(kGlobalSeparator) - 1, parts.global);
    if (split != std::string::npos)
        parts.steps = Steps(input.substr(split + sizeof(kSeparator) - 1));
    return parts;
}

// A script with a "stereo" line runs on the stereo analyzer.
bool ScriptIsStereo(const std::vector<SStep>& steps)
{
    return std::any_of(steps.begin(), steps.end(),
                       [](const SStep& step) { return step.words[0] == "stereo"; });
}

// The input's skin loaded into a new instance's editor, with every answer queued.
void Start(SRun& run, const SInput& input, CLoadCounter& loads)
{
    // The same start for every input: a new instance, its editor open on the resting skin.
    run.editor.Renew(kRestingSkin, input.hasModel ? &input.model : nullptr,
                     ScriptIsStereo(input.steps), input.hasGlobal ? &input.global : nullptr);
    run.renderer.Start();
    DeclareNamed(run.editor, input.steps);
    MapNamedControllers(run.editor, input.steps);
    Fuzz::CTempFolder::WriteFile("data/Skins/default.xml", input.skin.data(), input.skin.size());
    Platform::Kit::ClearFaults();
    QueueAnswers(run.editor);
    // The editor opens on the input's skin as a host opens it: the undo history's current step
    // is then that skin's state (a skin loaded into the open editor records none).
    run.editor.Editor().Close();
    run.editor.Settle();
    run.open = run.editor.Reopen();
    run.editor.Editor().GetSkinWindow().GetLoadedEvents().AddListener(loads);
    run.editor.Settle();
    if (Tracing())
    {
        std::fprintf(stderr, "skin script: the skin %s\n",
                     run.editor.Editor().GetSkinWindow().IsLoaded() ? "loaded" : "did not load");
        for (const auto& entry : run.editor.Editor().GetSkinWindow().GetLastReport())
            std::fprintf(stderr, "  report: %s\n", entry.second.c_str());
    }
    CheckDomains(run.editor, "load");
    run.following = run.open && run.editor.Editor().GetSkinWindow().IsLoaded();
    run.skinLoadsSeen = run.skinLoads;
    if (run.following)
    {
        // The undo oracle's model starts from the history's steps (the opening's one), the
        // current one with the live model.
        run.last = LiveModel(run.editor);
        for (const void* snapshot : HistorySteps(run.editor, run.undoAt))
        {
            SUndoStep recorded;
            recorded.snapshot = snapshot;
            run.undoSteps.push_back(recorded);
        }
        if (run.undoAt >= 0 && run.undoAt < static_cast<int>(run.undoSteps.size()))
        {
            run.undoSteps[run.undoAt].known = true;
            run.undoSteps[run.undoAt].live = run.last;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::CFuzzEditor& editor = Fuzz::CFuzzEditor::Get(Fuzz::CFuzzEditor::kFakeClock);
    // The oracle of undo's own test: the editor works a faulty history and the oracle must
    // find it (fuzz/README.md).
    editor.SetHistoryFault(
        Fuzz::CFaultyHistory::FromName(std::getenv("SKIN_SCRIPT_HISTORY_FAULT")));
    if (Tracing())
        std::fprintf(stderr, "skin script: an input of %zu bytes\n", size);
    const SInput input = ReadInput(data, size);
    CRenderer renderer(editor);
    SRun run(editor, renderer);
    CLoadCounter loads(run.skinLoads);
    Start(run, input, loads);
    for (const SStep& step : input.steps)
        RunStep(run, step);
    editor.Settle();
    CheckDomains(editor, "the end");
    CheckStateRoundTrip(editor, run.open);
    // What the input made goes inside it (libFuzzer runs an input again to look for leaks
    // when it ends with more allocated than freed).
    editor.Editor().GetSkinWindow().GetLoadedEvents().RemoveListener(&loads);
    editor.Release();
    return 0;
}
