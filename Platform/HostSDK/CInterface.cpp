// The plain C interface through which a host drives a loaded plug-in module.

#include "Platform/HostSDK/EffectProcess.h"
#include "Platform/HostSDK/HostInterface.h"
#include "Platform/HostSDK/InstanceProcess.h"
#include "Platform/HostSDK/PluginControl.h"
#include "Platform/HostSDK/ProcessGroup.h"

#include <cstring>
#include <string>

using Platform::HostSDK::CEffectProcess;
using Platform::HostSDK::CEffectTypeRTAS;
using Platform::HostSDK::CPluginControl;
using Platform::HostSDK::CProcessGroup;

namespace
{

// An instance remembers its group so that it can be destroyed through the group.
struct SInstanceHandle
{
    // Not owned. The group must outlive the handle, because PlugSDK_DestroyInstance calls through
    // it.
    CProcessGroup* group;
    // Given up through the group's DestroyInstance and not deleted directly here.
    CEffectProcess* process;
};

// Only a cast: the host's opaque group pointer is the CProcessGroup itself. Null stays null, so
// callers test before using the result.
CProcessGroup* Group(PlugSDK_Group* group)
{
    return reinterpret_cast<CProcessGroup*>(group);
}

// Unlike a group, an instance pointer is really an SInstanceHandle and needs this extra step. Null
// gives null, which the entry points below turn into PlugSDK_ErrBadArgument.
CEffectProcess* Process(PlugSDK_Instance* instance)
{
    return instance ? reinterpret_cast<SInstanceHandle*>(instance)->process : nullptr;
}

// Returns the full length of the text without its terminator, whatever size is: a 12-character
// name gives 12 even for an 8-byte buffer. A host can compare the result with its buffer size.
int32_t CopyOut(const std::string& text, char* buffer, int32_t size)
{
    CPluginControl::CopyText(text.c_str(), buffer, size);
    return static_cast<int32_t>(text.size());
}

} // namespace

// Gives C++ code outside this unit the process behind a handle, since the handle's layout is
// private to this unit.
CEffectProcess* Platform::HostSDK::ProcessOfInstance(PlugSDK_Instance* instance)
{
    return Process(instance);
}

// C linkage keeps the exported names unmangled, so a host can look them up by their plain names.
// Types crossing this boundary must stay plain C ones.
extern "C"
{

    int32_t PlugSDK_GetInterfaceVersion(void)
    {
        return PLUGSDK_INTERFACE_VERSION;
    }

    int32_t PlugSDK_GetManufacturer(PlugSDK_Group* group, char* names, int32_t size, uint32_t* id)
    {
        if (group == nullptr)
            return PlugSDK_ErrBadArgument;
        // The id is optional: a host that wants only the names passes null.
        if (id)
            *id = Group(group)->GetManufacturerID();
        return CopyOut(Group(group)->GetManufacturerNames(), names, size);
    }

    int32_t PlugSDK_GetPluginNames(PlugSDK_Group* group, char* names, int32_t size,
                                   int32_t* version)
    {
        if (group == nullptr)
            return PlugSDK_ErrBadArgument;
        // As with the manufacturer's id, a null version pointer just skips this result.
        if (version)
            *version = Group(group)->GetVersion();
        return CopyOut(Group(group)->GetPluginNames(), names, size);
    }

    int32_t PlugSDK_GetEffectTypeCount(PlugSDK_Group* group)
    {
        return group ? Group(group)->GetEffectTypeCount() : PlugSDK_ErrBadArgument;
    }

    int32_t PlugSDK_GetEffectTypeInfo(PlugSDK_Group* group, int32_t index,
                                      PlugSDK_EffectTypeInfo* info)
    {
        // A null group and an index for which the group has no type both end up as a null type, so
        // one test covers them.
        CEffectTypeRTAS* type = group ? Group(group)->GetEffectType(index) : nullptr;
        if (type == nullptr || info == nullptr)
            return PlugSDK_ErrBadArgument;
        // Clears the record first, so capability slots not filled below and the rest of the name
        // field hold zeros and not the host's old memory.
        std::memset(info, 0, sizeof(*info));
        info->typeIndex = type->GetTypeIndex();
        info->pluginTypeID = type->GetPluginTypeID();
        info->classification = type->GetClassification();
        info->capabilityCount = static_cast<int32_t>(type->GetCapabilities().size());
        // Bounded twice: by what the type has and by 16 entries, so a longer list does not write
        // past the sixteenth slot.
        for (size_t i = 0; i < type->GetCapabilities().size() && i < 16; ++i)
            info->capabilities[i] = type->GetCapabilities()[i];
        info->inputFormat = type->GetInputFormat();
        info->outputFormat = type->GetOutputFormat();
        // The length CopyOut returns is dropped here, because this call reports only success or an
        // error.
        CopyOut(type->GetNames(), info->names, sizeof(info->names));
        return PlugSDK_NoError;
    }

    // Returns a handle the host owns and must pass to PlugSDK_DestroyInstance. Null covers missing
    // arguments as well as a group that made no instance.
    PlugSDK_Instance* PlugSDK_CreateInstance(PlugSDK_Group* group, int32_t typeIndex,
                                             const PlugSDK_InstanceSetup* setup)
    {
        if (group == nullptr || setup == nullptr)
            return nullptr;
        CEffectProcess* process = Group(group)->CreateInstance(typeIndex, *setup);
        if (process == nullptr)
            return nullptr;
        // The handle is allocated only once the process exists, so a failed creation leaves
        // nothing to free.
        return reinterpret_cast<PlugSDK_Instance*>(new SInstanceHandle{Group(group), process});
    }

    // Accepts null as a no-op. Afterwards the instance pointer is dangling and must not be passed
    // to any call here.
    void PlugSDK_DestroyInstance(PlugSDK_Instance* instance)
    {
        if (instance == nullptr)
            return;
        SInstanceHandle* handle = reinterpret_cast<SInstanceHandle*>(instance);
        // The process goes first, since the handle holds the only pointers this function has to
        // the process and its group.
        handle->group->DestroyInstance(handle->process);
        delete handle;
    }

    int32_t PlugSDK_GetControlCount(PlugSDK_Instance* instance)
    {
        CEffectProcess* p = Process(instance);
        // The count and the error code share the return value, so a host has to test for the error
        // before using the result as a count.
        return p ? p->GetControlCount() : PlugSDK_ErrBadArgument;
    }

    // Fills a snapshot: later changes to the control do not reach the record. A null instance or
    // record is a bad argument, while an index without a control gives PlugSDK_ErrUnknownControl.
    int32_t PlugSDK_GetControlInfo(PlugSDK_Instance* instance, int32_t index,
                                   PlugSDK_ControlInfo* info)
    {
        CEffectProcess* p = Process(instance);
        if (p == nullptr || info == nullptr)
            return PlugSDK_ErrBadArgument;
        CPluginControl* control = p->GetControl(index);
        if (control == nullptr)
            return PlugSDK_ErrUnknownControl;
        std::memset(info, 0, sizeof(*info));
        info->id = control->GetID();
        info->numSteps = control->GetNumSteps();
        info->continuous = control->IsContinuous() ? 1 : 0;
        info->automatable = control->IsAutomatable() ? 1 : 0;
        info->defaultValue = control->GetDefaultValue();
        info->value = control->GetValue();
        // The process stores the position of its master bypass control, so the test is against the
        // index asked for and not the control's id.
        info->isMasterBypass = p->GetMasterBypassControlIndex() == index ? 1 : 0;
        control->GetNameOfLength(info->name, sizeof(info->name));
        // Forces an end on the name even if it filled the whole field, at the cost of its last
        // character.
        info->name[sizeof(info->name) - 1] = '\0';
        return PlugSDK_NoError;
    }

    int32_t PlugSDK_GetControlValue(PlugSDK_Instance* instance, int32_t index, int32_t* value)
    {
        CEffectProcess* p = Process(instance);
        // Only the instance is checked here. The index and the value pointer go to the process as
        // they are, and its result is returned unchanged.
        return p ? p->GetControlValue(index, value) : PlugSDK_ErrBadArgument;
    }

    // Goes through the process's host-side entry rather than to the control itself, so the process
    // sees each change the host makes.
    int32_t PlugSDK_SetControlValue(PlugSDK_Instance* instance, int32_t index, int32_t value)
    {
        CEffectProcess* p = Process(instance);
        return p ? p->HostSetControlValue(index, value) : PlugSDK_ErrBadArgument;
    }

    // Formats the value passed in, not the control's current one, so a host can label any position
    // without moving the control.
    int32_t PlugSDK_GetControlValueText(PlugSDK_Instance* instance, int32_t index, int32_t value,
                                        char* text, int32_t size)
    {
        CEffectProcess* p = Process(instance);
        // A size of at least 1 is needed for both text[0] and text[size - 1] to be inside the
        // buffer. With size 1 they are the same byte and the result is an empty string.
        if (p == nullptr || text == nullptr || size < 1)
            return PlugSDK_ErrBadArgument;
        CPluginControl* control = p->GetControl(index);
        if (control == nullptr)
            return PlugSDK_ErrUnknownControl;
        // Starts with an empty string, so a control that writes nothing still leaves readable
        // text.
        text[0] = '\0';
        control->GetValueString(text, size, value);
        text[size - 1] = '\0';
        return PlugSDK_NoError;
    }

    // The reverse of PlugSDK_GetControlValueText: it only converts, and the host has to call
    // PlugSDK_SetControlValue to apply the result.
    int32_t PlugSDK_GetControlValueFromText(PlugSDK_Instance* instance, int32_t index,
                                            const char* text, int32_t* value)
    {
        CEffectProcess* p = Process(instance);
        if (p == nullptr || text == nullptr || value == nullptr)
            return PlugSDK_ErrBadArgument;
        CPluginControl* control = p->GetControl(index);
        if (control == nullptr)
            return PlugSDK_ErrUnknownControl;
        // Text the control cannot read is refused rather than taken as some value.
        return control->ReadValueText(text, value) ? PlugSDK_NoError : PlugSDK_ErrBadArgument;
    }

    int32_t PlugSDK_SetSampleRate(PlugSDK_Instance* instance, int32_t rate)
    {
        CEffectProcess* p = Process(instance);
        return p ? p->HostSetSampleRate(rate) : PlugSDK_ErrBadArgument;
    }

    int32_t PlugSDK_GetLatency(PlugSDK_Instance* instance, int32_t* samples)
    {
        CEffectProcess* p = Process(instance);
        if (p == nullptr || samples == nullptr)
            return PlugSDK_ErrBadArgument;
        *samples = 0;
        // The result was set to zero first, so a query that fails or writes nothing does not leave
        // the host's old value there.
        return p->QueryLatency(samples);
    }

    // The channel pointers and frame count are passed on unchecked, so whatever validation they
    // get happens in HostRender.
    int32_t PlugSDK_Render(PlugSDK_Instance* instance, float** inputs, float** outputs,
                           int32_t frames)
    {
        CEffectProcess* p = Process(instance);
        return p ? p->HostRender(inputs, outputs, frames) : PlugSDK_ErrBadArgument;
    }

    int32_t PlugSDK_QueueMIDIInput(PlugSDK_Instance* instance,
                                   const PlugSDK_MIDIEventRecord* events, int32_t count)
    {
        CEffectProcess* p = Process(instance);
        return p ? p->HostQueueMIDIInput(events, count) : PlugSDK_ErrBadArgument;
    }

    int32_t PlugSDK_GetQueuedMIDIInputCount(PlugSDK_Instance* instance)
    {
        CEffectProcess* p = Process(instance);
        // Here too the count and PlugSDK_ErrBadArgument come back through the same return value.
        return p ? p->HostGetQueuedMIDIInputCount() : PlugSDK_ErrBadArgument;
    }

    int32_t PlugSDK_ReadMIDIOutput(PlugSDK_Instance* instance, PlugSDK_MIDIEventRecord* events,
                                   int32_t max)
    {
        CEffectProcess* p = Process(instance);
        return p ? p->HostReadMIDIOutput(events, max) : PlugSDK_ErrBadArgument;
    }

    int32_t PlugSDK_GetChunkCount(PlugSDK_Instance* instance)
    {
        CEffectProcess* p = Process(instance);
        return p ? p->GetChunkCount() : PlugSDK_ErrBadArgument;
    }

    // Finds a chunk by position and reports its id, which is what the size, get and set calls
    // below take.
    int32_t PlugSDK_GetChunkInfo(PlugSDK_Instance* instance, int32_t index, uint32_t* id,
                                 char* name, int32_t size)
    {
        CEffectProcess* p = Process(instance);
        std::string text;
        // The null test must stay first, as it stops the call through p. An index the process
        // rejects gives the same error as a null instance.
        if (p == nullptr || !p->GetChunkInfo(index, id, &text))
            return PlugSDK_ErrBadArgument;
        // On success the result is the name's length, not PlugSDK_NoError.
        return CopyOut(text, name, size);
    }

    int32_t PlugSDK_GetChunkSize(PlugSDK_Instance* instance, uint32_t id, int32_t* size)
    {
        CEffectProcess* p = Process(instance);
        return p ? p->HostQueryChunkSize(id, size) : PlugSDK_ErrBadArgument;
    }

    // The capacity is the size of the host's record buffer. PlugSDK_GetChunkSize, called with the
    // same id, is the way to learn how much to allocate.
    int32_t PlugSDK_GetChunk(PlugSDK_Instance* instance, uint32_t id, void* record,
                             int32_t capacity)
    {
        CEffectProcess* p = Process(instance);
        return p ? p->HostGetChunk(id, record, capacity) : PlugSDK_ErrBadArgument;
    }

    int32_t PlugSDK_SetChunk(PlugSDK_Instance* instance, uint32_t id, const void* record,
                             int32_t length)
    {
        CEffectProcess* p = Process(instance);
        return p ? p->HostSetChunk(id, record, length) : PlugSDK_ErrBadArgument;
    }

    // Takes no chunk id, unlike the get and set calls: the process gets only the record and its
    // length to work from. The answer goes to equal, while the return value carries the error
    // code.
    int32_t PlugSDK_CompareChunk(PlugSDK_Instance* instance, const void* record, int32_t length,
                                 uint8_t* equal)
    {
        CEffectProcess* p = Process(instance);
        return p ? p->HostCompareChunk(record, length, equal) : PlugSDK_ErrBadArgument;
    }

    int32_t PlugSDK_OpenView(PlugSDK_Instance* instance, PlugSDK_Rect* size)
    {
        CEffectProcess* p = Process(instance);
        return p ? p->HostOpenView(size) : PlugSDK_ErrBadArgument;
    }

    int32_t PlugSDK_AttachView(PlugSDK_Instance* instance, PlugSDK_Port* port)
    {
        CEffectProcess* p = Process(instance);
        return p ? p->HostAttachView(port) : PlugSDK_ErrBadArgument;
    }

    int32_t PlugSDK_GetViewRect(PlugSDK_Instance* instance, PlugSDK_Rect* rect)
    {
        CEffectProcess* p = Process(instance);
        if (p == nullptr || rect == nullptr)
            return PlugSDK_ErrBadArgument;
        // Having no view is a state of its own with its own error, so a host can tell it from a
        // wrong argument. The test also protects the GetRect call below.
        if (p->GetPluginView() == nullptr)
            return PlugSDK_ErrNoView;
        *rect = p->GetPluginView()->GetRect();
        return PlugSDK_NoError;
    }

    int32_t PlugSDK_CloseView(PlugSDK_Instance* instance)
    {
        CEffectProcess* p = Process(instance);
        return p ? p->HostCloseView() : PlugSDK_ErrBadArgument;
    }

    // The path is checked only for null. Writing the picture and reporting any failure is left to
    // the process.
    int32_t PlugSDK_SnapshotView(PlugSDK_Instance* instance, const char* path)
    {
        CEffectProcess* p = Process(instance);
        if (p == nullptr || path == nullptr)
            return PlugSDK_ErrBadArgument;
        return p->SnapshotView(path);
    }

} // extern "C"
