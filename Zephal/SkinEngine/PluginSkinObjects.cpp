/*
 * Publishes a plug-in's parameters, output curves, strings, surfaces and MIDI state into a skin
 * model under fixed identifiers, and writes a few facts about the plug-in into a table of text
 * defines. The usual path is to form an identifier, ask the filter for its exposure mask, build a
 * timer proxy or value binding, and hand that to the model, which keeps it alive. The parameter
 * records gathered by the input and output loops serve again at the end, where MIDI settings take
 * names and ranges from the parameter of the same index, so those loops must run first.
 */
#include "Zephal/SkinEngine/PluginSkinObjects.h"

#include "Zephal/Audio/Plugin/MIDICCMessageTimerProxy.h"
#include "Zephal/CoreUtilities/CallbackHelper.h"
#include "Zephal/CoreUtilities/DestroyAdapter.h"
#include "Zephal/DataModel/CaptureValueWrapper.h"
#include "Zephal/DataModel/ConstCaptureObjectTimerProxy.h"
#include "Zephal/DataModel/ConstCaptureValueWrapper.h"
#include "Zephal/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/Runtime/ClassIds.h"
#include "Zephal/Runtime/DynamicObject.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Zephal
{
namespace SkinEngine
{

namespace
{

using Audio::Plugin::IMIDICCSetting;
using Audio::Plugin::IPluginGUIConnections;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

// The three proxy types differ in what they deliver: curves a one-argument function, strings a C
// string, surfaces a two-argument function. ExposeOutputs treats them alike and takes the type as
// its Proxy argument.
typedef DataModel::TConstCaptureObjectTimerProxy<const Math::IFunction&,
                                                 DataModel::Objects::IConstCurveInfo>
    CCurveProxy;
typedef DataModel::TConstCaptureObjectTimerProxy<const char*, DataModel::Objects::IConstStringInfo>
    CStringProxy;
typedef DataModel::TConstCaptureObjectTimerProxy<const Math::IBinaryFunction&,
                                                 DataModel::Objects::IConstSurfaceInfo>
    CSurfaceProxy;

// Identifiers are formatted into a buffer with room for 50 characters.
std::string FormatId(const char* format, int index, const char* suffix = nullptr)
{
    // snprintf cuts the formatted part at 63 characters plus the terminator, so a long format
    // cannot overrun the buffer. The suffix is appended to the string afterwards and is not bound
    // by that size.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, index);
    std::string id(buffer);
    id.reserve(50);
    // With a suffix, the format supplies the separating dot: "midi.input%d." with index 2 and "cc"
    // gives "midi.input2.cc". Without one, "dsp.input%d" and 0 give "dsp.input0".
    if (suffix != nullptr)
        id += suffix;
    return id;
}

// A result of 0 means the identifier is not wanted, and callers skip building its object. A null
// filter stands for full exposure, so the callers need no separate path for it.
int ParamExposure(const ISkinModelExposure* filter, const std::string& id)
{
    return filter != nullptr ? filter->GetParamExposure(id.c_str()) : 7;
}

void Subscribe(ISkinModel& model, Core::IEventProvider& provider, Core::ICommand* listener)
{
    // Null listeners are accepted here so that callers can pass on their optional commands
    // unchecked.
    if (listener == nullptr)
        return;
    // The helper ties the provider to the listener. The model owns it through the adapter, so the
    // subscription lasts as long as the model keeps the helper; the listener itself is not wrapped
    // and stays the caller's.
    model.Own(new CoreUtilities::TDestroyAdapter<CoreUtilities::CCallbackHelper>(
        new CoreUtilities::CCallbackHelper(provider, listener)));
}

// The ".paused" switch over a timer proxy: reads IsPaused, writes SetPaused.
template <class Proxy>
void AddPausedFlag(ISkinModel& model, const std::string& pausedId, Proxy* proxy, int exposure)
{
    // The flag's object is the proxy itself, not the plug-in source, so pausing acts on the
    // polling side. The proxy must outlive the flag, which is why callers give it to the model
    // through AddProxy before coming here.
    typedef DataModel::TCaptureValueWrapper<Proxy, IConstParamInfo, CParamInfo, bool, bool,
                                            Core::CEventProvider>
        Flag;
    // The sixth argument, where the MIDI bindings pass their change event, is null here: the
    // switch has no source event to follow.
    Flag* flag = new Flag(proxy, typename Flag::Getter(&Proxy::IsPaused),
                          typename Flag::Setter(&Proxy::SetPaused), nullptr, nullptr, nullptr,
                          nullptr, nullptr);
    // The record belongs to the flag and is edited in place. It is completed before AddParam so
    // that the model receives a switch whose name, type and 0 to 1 range are already set.
    CParamInfo& info = flag->GetInfo();
    info.SetName(pausedId.c_str());
    info.SetType(0);
    info.SetMin(0.0f);
    info.SetMax(1.0f);
    model.AddParam(pausedId.c_str(), static_cast<TICaptureParamWrapper*>(flag), exposure, 1);
}

// Registers a proxy under its identifier, or, when only its ".paused" switch is used, keeps it
// alive in the model without registering it (an add with mask 0 would delete it under the
// switch and the subscriptions that still use it).
template <class Proxy, class Face>
void AddProxy(ISkinModel& model, const std::string& id, Proxy* proxy, int exposure,
              bool (ISkinModel::*add)(const char*, Face*, int, int))
{
    // Either branch leaves the proxy with the model, so callers may go on using the pointer for
    // subscriptions and the paused flag. The cast picks the interface that the add method expects,
    // and the method pointer lets one template serve the different kinds.
    if (exposure != 0)
        (model.*add)(id.c_str(), static_cast<Face*>(proxy), exposure, 1);
    else
        model.Own(new CoreUtilities::TDestroyAdapter<Proxy>(proxy));
}

// Steps for the value outputs (curves, strings, surfaces): same shape, different kind.
template <class Proxy, class Face, class Source>
void ExposeOutputs(ISkinModel& model, const ISkinModelExposure* filter,
                   Containers::IVector<Source>* sources, const char* format,
                   int (ISkinModelExposure::*query)(const char*) const,
                   bool (ISkinModel::*add)(const char*, Face*, int, int))
{
    // A missing list simply exposes nothing of its kind. The timer provider is needed by every
    // proxy built below.
    if (sources == nullptr || model.GetTimerProvider() == nullptr)
        return;
    for (int i = 0; i < sources->GetCount(); ++i)
    {
        Source* source = sources->Get(i);
        // A null entry is skipped but still uses up its index, so the identifiers keep matching
        // positions in the source list: with entry 1 null, entries 0 and 2 remain 0 and 2.
        if (source == nullptr)
            continue;
        const std::string id = FormatId(format, i);
        const std::string pausedId = id + ".paused";
        // The object's own mask comes from the query for its kind, while the switch is a param
        // whatever it controls. For string 2, "dsp.output_string2" goes through GetStringExposure
        // and "dsp.output_string2.paused" through GetParamExposure.
        const int e = filter != nullptr ? (filter->*query)(id.c_str()) : 7;
        const int p = ParamExposure(filter, pausedId);
        // The proxy is needed if either identifier is exposed, so it is left out only when both
        // masks are 0. With e = 0 and p = 7 it is built, kept unregistered and reached through its
        // switch.
        if (e == 0 && p == 0)
            continue;
        Proxy* proxy = new Proxy(source, model.GetTimerProvider());
        AddProxy<Proxy, Face>(model, id, proxy, e, add);
        if (p != 0)
            AddPausedFlag(model, pausedId, proxy, p);
    }
}

// A MIDI value binding behind a writable timer proxy, registered under id.
template <class Binding>
void AddMIDIBinding(ISkinModel& model, const std::string& id, Binding* binding, int exposure,
                    Core::ICommand* const* listeners)
{
    // The binding gets no identifier; only the proxy in front of it is registered. It is therefore
    // given to the model separately, once for ownership and once for disconnecting.
    model.Own(new CoreUtilities::TDestroyAdapter<Binding>(binding));
    model.AddDisconnectable(binding, 0);
    // The timer provider is dereferenced without a check, so this must run only for a model that
    // has one. ExposePluginObjects returns early otherwise.
    DataModel::Objects::CCaptureParamTimerProxy* proxy =
        new DataModel::Objects::CCaptureParamTimerProxy(*binding, *model.GetTimerProvider());
    model.AddParam(id.c_str(), static_cast<TICaptureParamTimerProxy*>(proxy), exposure, 1);
    // The listener array must hold exactly three readable entries; any of them may be null, since
    // Subscribe skips those. The pointers are read here and the array is not kept.
    for (int k = 0; k < 3; ++k)
        Subscribe(model, proxy->GetValueChangedEvent(), listeners[k]);
}

DataModel::Objects::CParamValueToText* NewIntegerText()
{
    return new DataModel::Objects::CParamValueToText("%.0f", false, "{value}");
}

// The five values of each MIDI setting (channel, cc, min, max, enabled), paired with the host
// parameter of the same index: N is that parameter's name. Only as far as both lists reach.
void ExposeMIDISettings(ISkinModel& model, const ISkinModelExposure* filter,
                        Containers::IVector<IMIDICCSetting>& settings,
                        const std::vector<const IConstParamInfo*>& infos, const char* prefix,
                        Core::ICommand* const* listeners)
{
    typedef DataModel::TCaptureValueWrapper<IMIDICCSetting, IConstParamInfo, CParamInfo, int, int,
                                            System::CMTEventProvider>
        CIntBinding;
    typedef DataModel::TCaptureValueWrapper<IMIDICCSetting, IConstParamInfo, CParamInfo, float,
                                            float, System::CMTEventProvider>
        CFloatBinding;
    typedef DataModel::TCaptureValueWrapper<Core::IEnable, IConstParamInfo, CParamInfo, bool, bool,
                                            System::CMTEventProvider>
        CEnableBinding;

    // Ten settings against eight parameters expose indices 0 to 7. The cast to int keeps both
    // arguments of std::min the same type.
    const int count = std::min(settings.GetCount(), static_cast<int>(infos.size()));
    for (int i = 0; i < count; ++i)
    {
        IMIDICCSetting* setting = settings.Get(i);
        const IConstParamInfo* paramInfo = infos[i];
        // The infos list holds null where the host had no parameter object, so positions still
        // line up and only that index is dropped.
        if (setting == nullptr || paramInfo == nullptr)
            continue;
        const std::string name = paramInfo->GetName() != nullptr ? paramInfo->GetName() : "";
        // The bindings need the concrete provider type, while the setting hands out an interface.
        // If the event is of another type the cast gives null, and the binding is then built
        // without an event to follow.
        System::CMTEventProvider* changed =
            dynamic_cast<System::CMTEventProvider*>(&setting->GetChangedEvent());
        // Enabling has its own event, apart from the one shared by channel, cc, min and max. Only
        // the enabled binding follows it.
        System::CMTEventProvider* enableChanged =
            dynamic_cast<System::CMTEventProvider*>(&setting->GetEnableChangedEvent());

        // From here on id and e are reused for the five values in turn. Each value has its own
        // mask, so a filter can expose "midi.input0.cc" and leave out its neighbours.
        std::string id = FormatId(prefix, i, "channel");
        int e = ParamExposure(filter, id);
        if (e != 0)
        {
            CIntBinding* binding =
                new CIntBinding(setting, CIntBinding::Getter(&IMIDICCSetting::GetChannel),
                                CIntBinding::Setter(&IMIDICCSetting::SetChannel), nullptr, nullptr,
                                changed, nullptr, nullptr);
            // The record is built aside and copied into the binding before AddMIDIBinding creates
            // the proxy over it. The range 0 to 16 differs from that of the last message's
            // channel, which starts at 1.
            CParamInfo info(1, 0.0f, 16.0f, 0.0f, (name + " Channel").c_str(), "", "",
                            NewIntegerText(), true);
            binding->GetInfo().CopyFrom(info);
            AddMIDIBinding(model, id, binding, e, listeners);
        }
        id = FormatId(prefix, i, "cc");
        e = ParamExposure(filter, id);
        if (e != 0)
        {
            CIntBinding* binding =
                new CIntBinding(setting, CIntBinding::Getter(&IMIDICCSetting::GetNumber),
                                CIntBinding::Setter(&IMIDICCSetting::SetNumber), nullptr, nullptr,
                                changed, nullptr, nullptr);
            // Same integer form as the channel, with the range 0 to 127 and a default of 65.
            CParamInfo info(1, 0.0f, 127.0f, 65.0f, (name + " CC").c_str(), "", "",
                            NewIntegerText(), true);
            binding->GetInfo().CopyFrom(info);
            AddMIDIBinding(model, id, binding, e, listeners);
        }
        id = FormatId(prefix, i, "min");
        e = ParamExposure(filter, id);
        if (e != 0)
        {
            CFloatBinding* binding =
                new CFloatBinding(setting, CFloatBinding::Getter(&IMIDICCSetting::GetMin),
                                  CFloatBinding::Setter(&IMIDICCSetting::SetMin), nullptr, nullptr,
                                  changed, nullptr, nullptr);
            // The limit is a value of the host parameter, so its record starts as a copy of that
            // parameter's and only the name changes. A parameter named "Gain" yields "Gain min"
            // with the parameter's own range.
            CParamInfo info(*paramInfo);
            info.SetName((name + " min").c_str());
            binding->GetInfo().CopyFrom(info);
            AddMIDIBinding(model, id, binding, e, listeners);
        }
        id = FormatId(prefix, i, "max");
        e = ParamExposure(filter, id);
        if (e != 0)
        {
            CFloatBinding* binding =
                new CFloatBinding(setting, CFloatBinding::Getter(&IMIDICCSetting::GetMax),
                                  CFloatBinding::Setter(&IMIDICCSetting::SetMax), nullptr, nullptr,
                                  changed, nullptr, nullptr);
            // As for min, the copy keeps the upper limit in the parameter's own range; nothing
            // here forces min to stay below max.
            CParamInfo info(*paramInfo);
            info.SetName((name + " max").c_str());
            binding->GetInfo().CopyFrom(info);
            AddMIDIBinding(model, id, binding, e, listeners);
        }
        id = FormatId(prefix, i, "enabled");
        e = ParamExposure(filter, id);
        if (e != 0)
        {
            // The binding works on the IEnable face, so the setting is converted to that base
            // first. The getter comes from IConstEnable and the setter from IEnable.
            Core::IEnable* enable = setting;
            CEnableBinding* binding =
                new CEnableBinding(enable, CEnableBinding::Getter(&Core::IConstEnable::IsEnabled),
                                   CEnableBinding::Setter(&Core::IEnable::Enable), nullptr, nullptr,
                                   enableChanged, nullptr, nullptr);
            CParamInfo info(0, 0.0f, 1.0f, 0.0f, (name + " Enabled").c_str(), "", "",
                            new DataModel::Objects::CEnumToText("Off;On", 0), true);
            binding->GetInfo().CopyFrom(info);
            AddMIDIBinding(model, id, binding, e, listeners);
        }
    }
}

} // namespace

void SetPluginSkinDefines(const Audio::Plugin::IPluginGUIConnections& connections,
                          Containers::INamedAttributes& defines)
{
    auto set = [&defines](const char* name, int value)
    {
        // Sixteen characters hold any 32-bit int: the longest, -2147483648, takes 11 plus the
        // terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        defines.SetValue(name, text);
    };
    // Each group is written only when its source exists. Otherwise its defines are not touched, so
    // any earlier entry in the table stays as it was.
    if (const Audio::DSP::IProcessInfo* process = connections.GetProcessInfo())
    {
        set("PLUGIN_AUDIO_INPUTS_COUNT", process->GetInputs().GetCount());
        set("PLUGIN_AUDIO_OUTPUTS_COUNT", process->GetOutputs().GetCount());
    }
    if (const DataModel::Objects::IConstProductInfo* product = connections.GetProductInfo())
    {
        // A product without a name still defines PLUGIN_NAME, as an empty text.
        const char* name = product->GetName();
        defines.SetValue("PLUGIN_NAME", name != nullptr ? name : "");
    }
    if (const Audio::Plugin::IInputParams* inputs = connections.GetInputParams())
        set("PLUGIN_INPUT_PARAMS_COUNT", inputs->GetCount());
    if (const Audio::Plugin::IOutputParams* outputs = connections.GetOutputParams())
        set("PLUGIN_OUTPUT_PARAMS_COUNT", outputs->GetCount());
}

void ExposePluginObjects(const Audio::Plugin::IPluginGUIConnections& connections, ISkinModel& model,
                         const ISkinModelExposure* filter, Core::ICommand* listener1,
                         Core::ICommand* listener2, Core::ICommand* listener3,
                         Core::ICommand* listener4)
{
    System::ITimerProvider* timers = model.GetTimerProvider();
    if (timers == nullptr)
        return; // nothing could poll the plug-in

    // 1. Input parameters.
    std::vector<const IConstParamInfo*> inputInfos;
    if (Audio::Plugin::IInputParams* inputs = connections.GetInputParams())
    {
        for (int i = 0; i < inputs->GetCount(); ++i)
        {
            Audio::Plugin::IInputParam* source = inputs->Get(i);
            // The record is noted before the null check and before the filter is asked. This keeps
            // the list aligned with the host's indices and lets a MIDI setting use a parameter
            // that the filter hides.
            inputInfos.push_back(source != nullptr ? &source->GetInfo() : nullptr);
            if (source == nullptr)
                continue;
            const std::string id = FormatId("dsp.input%d", i);
            const std::string pausedId = id + ".paused";
            const int e = ParamExposure(filter, id);
            const int p = ParamExposure(filter, pausedId);
            if (e == 0 && p == 0)
                continue;
            DataModel::Objects::CCaptureParamTimerProxy* proxy =
                new DataModel::Objects::CCaptureParamTimerProxy(*source, *timers);
            AddProxy<DataModel::Objects::CCaptureParamTimerProxy, TICaptureParamTimerProxy>(
                model, id, proxy, e, &ISkinModel::AddParam);
            // Subscriptions are made whenever the proxy exists, even if only its paused switch is
            // exposed. They come after AddProxy, which has already secured the proxy's lifetime.
            Subscribe(model, proxy->GetValueChangedEvent(), listener1);
            // Parameters of type 3 do not reach listener2. The MIDI bindings further down make no
            // such exception.
            if (proxy->GetInfo().GetType() != 3)
                Subscribe(model, proxy->GetValueChangedEvent(), listener2);
            if (p != 0)
                AddPausedFlag(model, pausedId, proxy, p);
        }
    }

    // 2. Output parameters.
    std::vector<const IConstParamInfo*> outputInfos;
    if (Audio::Plugin::IOutputParams* outputs = connections.GetOutputParams())
    {
        for (int i = 0; i < outputs->GetCount(); ++i)
        {
            Audio::Plugin::IOutputParam* source = outputs->Get(i);
            // Collected as for the inputs, nulls included, for the output MIDI settings.
            outputInfos.push_back(source != nullptr ? &source->GetInfo() : nullptr);
            if (source == nullptr)
                continue;
            const std::string id = FormatId("dsp.output%d", i);
            const std::string pausedId = id + ".paused";
            const int e = ParamExposure(filter, id);
            const int p = ParamExposure(filter, pausedId);
            if (e == 0 && p == 0)
                continue;
            // Outputs get the const proxy and go through AddConstParam, so a skin can read but not
            // write them. They have no listeners, yet their paused switch is an ordinary writable
            // param.
            DataModel::Objects::CConstCaptureParamTimerProxy* proxy =
                new DataModel::Objects::CConstCaptureParamTimerProxy(*source, *timers);
            AddProxy<DataModel::Objects::CConstCaptureParamTimerProxy,
                     TIConstCaptureParamTimerProxy>(model, id, proxy, e,
                                                    &ISkinModel::AddConstParam);
            if (p != 0)
                AddPausedFlag(model, pausedId, proxy, p);
        }
    }

    // 3 to 5. Curves, strings and surfaces.
    ExposeOutputs<CCurveProxy, TIConstCaptureCurveTimerProxy>(
        model, filter, connections.GetOutputCurves(), "dsp.output_curve%d",
        &ISkinModelExposure::GetCurveExposure, &ISkinModel::AddConstCurve);
    ExposeOutputs<CStringProxy, TIConstCaptureStringTimerProxy>(
        model, filter, connections.GetOutputStrings(), "dsp.output_string%d",
        &ISkinModelExposure::GetStringExposure, &ISkinModel::AddConstString);
    ExposeOutputs<CSurfaceProxy, TIConstCaptureSurfaceTimerProxy>(
        model, filter, connections.GetOutputSurfaces(), "dsp.output_surface%d",
        &ISkinModelExposure::GetSurfaceExposure, &ISkinModel::AddConstSurface);

    // 6. The last MIDI message.
    Audio::Plugin::CMIDIController* midi = connections.GetMIDIController();
    // Without a controller there is neither a last message nor any MIDI setting, so the rest is
    // skipped.
    if (midi == nullptr)
        return;
    Audio::Plugin::CConstMIDICCMessageTimerProxy* last =
        new Audio::Plugin::CConstMIDICCMessageTimerProxy(midi->GetLastMessage(), *timers);
    // The proxy is never registered under a name of its own, yet the object and the value wrappers
    // below point into it, so the model must own it.
    model.Own(
        new CoreUtilities::TDestroyAdapter<Audio::Plugin::CConstMIDICCMessageTimerProxy>(last));
    {
        // Only a refresh-time face, so that the MODEL element's "midi.last_message_refresh_time"
        // reaches the proxy; entered whatever the filter says.
        Runtime::CDynamicObject* object = new Runtime::CDynamicObject;
        // The cast matters because the interface is stored under an id: the pointer must already
        // address the IRefreshTime part of the proxy.
        object->AddInterface(static_cast<Core::IRefreshTime*>(last),
                             Runtime::InterfaceIds::kIRefreshTime);
        model.GetAllObjects().Add("midi.last_message", object, 1);
    }
    // The proxy's event fires on the timer's thread, the model's own: the binding follows it as
    // a plain provider.
    typedef DataModel::TConstCaptureValueWrapper<
        Audio::Plugin::IConstMIDICCMessage, IConstParamInfo, CParamInfo, int, Core::CEventProvider>
        CLastValue;
    // One event serves both wrappers, since channel and number come from the same message.
    Core::CEventProvider* lastChanged =
        dynamic_cast<Core::CEventProvider*>(&last->GetChangedEvent());
    // One row per value: a further int getter of the message needs only another row, as the loop
    // below does the rest.
    struct
    {
        const char* id;
        int (Audio::Plugin::IConstMIDICCMessage::*getter)() const;
        const char* name;
        float min, max, defaultValue;
    } const lastValues[] = {
        {"midi.last_message.channel", &Audio::Plugin::IConstMIDICCMessage::GetChannel, "Channel",
         1.0f, 16.0f, 1.0f},
        {"midi.last_message.cc", &Audio::Plugin::IConstMIDICCMessage::GetNumber, "CC", 0.0f, 127.0f,
         0.0f},
    };
    for (const auto& value : lastValues)
    {
        const int e = ParamExposure(filter, value.id);
        if (e == 0)
            continue;
        // The wrapper reads through the proxy, not from the controller's message directly, so it
        // shows what the proxy last took over.
        CLastValue* wrapper =
            new CLastValue(last, CLastValue::Getter(value.getter), lastChanged, nullptr, nullptr);
        CParamInfo& info = wrapper->GetInfo();
        info.SetName(value.name);
        info.SetType(1);
        info.SetMin(value.min);
        info.SetMax(value.max);
        info.SetDefault(value.defaultValue);
        model.AddConstParam(value.id, static_cast<TIConstCaptureParamWrapper*>(wrapper), e, 1);
    }

    // 7 and 8. The MIDI settings.
    Core::ICommand* const inputListeners[3] = {listener1, listener2, listener3};
    Core::ICommand* const outputListeners[3] = {listener1, listener2, listener4};
    // The prefix ends in a dot and FormatId adds the value's name, giving for instance
    // "midi.input0.min".
    ExposeMIDISettings(model, filter, midi->GetInputCCSettings(), inputInfos, "midi.input%d.",
                       inputListeners);
    ExposeMIDISettings(model, filter, midi->GetOutputCCSettings(), outputInfos, "midi.output%d.",
                       outputListeners);
}

} // namespace SkinEngine
} // namespace Zephal
