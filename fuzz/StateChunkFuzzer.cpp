// The state chunk as a host hands it over, through the SDK's C interface of the stereo
// plug-in (linked in, not loaded): a new instance is given a record holding the input as its
// data, renders a block, saves its state, and compares the input with its state. The oracle
// (ExpectRestored): the instance holds the state it saved (the plug-in's own comparison), and a
// new instance takes that state whole and holds it, before and after it renders the block the
// saving instance rendered, and then shows every control as the saving instance does. The input
// itself may differ from what it restores to (values held to their ranges and put on their
// steps, unknown entries dropped): the saved state is that normalised form. The same again with
// every control moved by the host after the input was taken, restored into the instance that
// restored the first state, so that the state also holds values that did not come in through
// the reader under test.

#include "FuzzSupport.h"

#include "Platform/HostSDK/HostInterface.h"
#include "Platform/HostSDK/PlugInChunk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using Platform::HostSDK::kChunkHeaderSize;

namespace
{
constexpr int32_t kFrames = 256;

PlugSDK_Group* Group()
{
    static PlugSDK_Group* group = []()
    {
        // Private preferences: global.pref is read from and written to the fuzzer's folder.
        setenv("XDG_CONFIG_HOME", Fuzz::CTempFolder::Get().c_str(), 1);
        static PlugSDK_HostServices services = {};
        services.version = PLUGSDK_INTERFACE_VERSION;
        PlugSDK_Group* made = NewMachOPlugIn(&services);
        if (made == nullptr)
            __builtin_trap();
        return made;
    }();
    return group;
}

PlugSDK_Instance* NewInstance()
{
    PlugSDK_InstanceSetup setup = {};
    setup.hostToken = 1;
    setup.sampleRate = 44100;
    setup.inputChannels = 2;
    setup.outputChannels = 2;
    setup.midiAvailable = 1;
    PlugSDK_Instance* instance = PlugSDK_CreateInstance(Group(), 0, &setup);
    if (instance == nullptr)
        __builtin_trap();
    return instance;
}

uint32_t StateChunkID(PlugSDK_Instance* instance)
{
    uint32_t id = 0;
    PlugSDK_GetChunkInfo(instance, 0, &id, nullptr, 0);
    return id;
}

// A record as a host stores it: the header, then the data.
std::vector<unsigned char> Record(uint32_t id, const uint8_t* data, size_t size)
{
    std::vector<unsigned char> record(kChunkHeaderSize + size);
    const int32_t total = static_cast<int32_t>(record.size());
    const int32_t version = 1;
    std::memcpy(&record[0], &total, sizeof(total));
    std::memcpy(&record[4], &version, sizeof(version));
    std::memcpy(&record[20], &id, sizeof(id));
    if (size > 0)
        std::memcpy(&record[kChunkHeaderSize], data, size);
    return record;
}

void Render(PlugSDK_Instance* instance)
{
    static float input[2][kFrames];
    static float output[2][kFrames];
    for (int32_t i = 0; i < kFrames; ++i)
        input[0][i] = input[1][i] = (i % 32 < 16) ? 0.5f : -0.5f;
    float* inputs[2] = {input[0], input[1]};
    float* outputs[2] = {output[0], output[1]};
    PlugSDK_Render(instance, inputs, outputs, kFrames);
}

std::vector<unsigned char> Save(PlugSDK_Instance* instance, uint32_t id)
{
    int32_t size = 0;
    if (PlugSDK_GetChunkSize(instance, id, &size) != PlugSDK_NoError || size < kChunkHeaderSize)
        __builtin_trap();
    std::vector<unsigned char> record(static_cast<size_t>(size));
    if (PlugSDK_GetChunk(instance, id, record.data(), size) != PlugSDK_NoError)
        __builtin_trap();
    return record;
}

[[noreturn]] void Fault(const std::string& what, const std::vector<unsigned char>& saved)
{
    const size_t header = static_cast<size_t>(kChunkHeaderSize);
    const std::string text(saved.begin() + static_cast<long>(std::min(header, saved.size())),
                           saved.end());
    std::fprintf(stderr, "state_chunk oracle: %s\n--- the saved state:\n%.4000s\n", what.c_str(),
                 text.c_str());
    __builtin_trap();
}

// Whether the instance's state is the record's, as the plug-in compares them.
bool Holds(PlugSDK_Instance* instance, const std::vector<unsigned char>& record)
{
    uint8_t equal = 0;
    return PlugSDK_CompareChunk(instance, record.data(), static_cast<int32_t>(record.size()),
                                &equal) == PlugSDK_NoError &&
           equal == 1;
}

// Every control's value and the text it shows, one line each; only the text where positions
// are not compared, and without the output controls ("OUT:", what the audio made) where the
// audio the two instances rendered is not the same.
std::string Controls(PlugSDK_Instance* instance, bool positions, bool outputs)
{
    std::string out;
    const int32_t count = PlugSDK_GetControlCount(instance);
    for (int32_t c = 1; c <= count; ++c)
    {
        PlugSDK_ControlInfo info = {};
        PlugSDK_GetControlInfo(instance, c, &info);
        if (!outputs && std::strncmp(info.name, "OUT:", 4) == 0)
            continue;
        int32_t value = 0;
        char text[64] = {};
        PlugSDK_GetControlValue(instance, c, &value);
        PlugSDK_GetControlValueText(instance, c, value, text, sizeof(text));
        out += std::string(info.name, strnlen(info.name, sizeof(info.name))) + ": " +
               (positions ? std::to_string(value) + " " : "") + text + "\n";
    }
    return out;
}

// A hash of the input, from which the host's control moves are drawn.
uint64_t HashOf(const uint8_t* data, size_t size)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

// Every control moved by the host to a value drawn from the hash, so that the state saved next
// holds values that did not come in through the state reader (a reader that drops or alters a
// value the same way each time would otherwise restore what it read before).
void MoveControls(PlugSDK_Instance* instance, uint64_t hash)
{
    const int32_t count = PlugSDK_GetControlCount(instance);
    for (int32_t c = 1; c <= count; ++c)
    {
        hash = (hash + 0x9e3779b97f4a7c15ull) * 0xbf58476d1ce4e5b9ull;
        PlugSDK_SetControlValue(instance, c, static_cast<int32_t>(hash >> 32));
    }
}

// The instance rendered as many blocks as restored: it holds the state it saves, and restored,
// given that state, holds it too, before and after it renders one more block as the instance
// did, and then shows every control as the instance does: the same text and, with positions,
// the same position. A control the host moved keeps the host's position, which the parameter's
// stored value gives back only to within its float's precision (the texts and the stored values
// are still the same); with a second state, the analyzer's outputs follow the audio each
// instance rendered since its parameters changed, which is not the same, and are not compared.
void ExpectRestored(PlugSDK_Instance* instance, PlugSDK_Instance* restored, uint32_t id,
                    const std::string& what, bool first)
{
    std::vector<unsigned char> saved = Save(instance, id);
    if (!Holds(instance, saved))
        Fault(what + ": the instance differs from the state it saved", saved);

    // The record as saved (or, in the oracles' own test, as a faulty writer wrote it).
    const size_t header = static_cast<size_t>(kChunkHeaderSize);
    const std::string text(saved.begin() + static_cast<long>(header), saved.end());
    std::string written = text;
    Fuzz::AsFaultyWriterWrote(written);
    const std::vector<unsigned char> stored =
        written == text
            ? saved
            : Record(id, reinterpret_cast<const uint8_t*>(written.data()), written.size());
    if (PlugSDK_SetChunk(restored, id, stored.data(), static_cast<int32_t>(stored.size())) !=
        PlugSDK_NoError)
        Fault(what + ": the restoring instance refuses the saved state", saved);
    if (!Holds(restored, saved))
        Fault(what + ": the restored instance differs from the saved state", saved);
    // The controls that show what the audio made (the analyzer's outputs) are compared once the
    // restored instance rendered what the saving one did.
    Render(restored);
    if (!Holds(restored, saved))
        Fault(what + ": the restored instance differs from the saved state once it rendered",
              saved);
    const std::string controls = Controls(instance, first, first);
    const std::string restoredControls = Controls(restored, first, first);
    if (restoredControls != controls)
        Fault(what + ": the restored instance's controls differ:\n" + restoredControls +
                  "--- the saving instance's:\n" + controls,
              saved);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(Platform::HostSDK::kMaxChunkSize - kChunkHeaderSize))
        return 0;
    PlugSDK_Instance* instance = NewInstance();
    const uint32_t id = StateChunkID(instance);
    std::vector<unsigned char> record = Record(id, data, size);
    PlugSDK_SetChunk(instance, id, record.data(), static_cast<int32_t>(record.size()));
    Render(instance);
    uint8_t equal = 0;
    PlugSDK_CompareChunk(instance, record.data(), static_cast<int32_t>(record.size()), &equal);
    // A new instance restores the state.
    PlugSDK_Instance* restored = NewInstance();
    ExpectRestored(instance, restored, id, "the input's state", true);

    // Every control then moved by the host; the restoring instance, which holds the first
    // state, restores the second.
    MoveControls(instance, HashOf(data, size));
    Render(instance);
    ExpectRestored(instance, restored, id, "the input's state with every control moved", false);
    PlugSDK_DestroyInstance(restored);
    PlugSDK_DestroyInstance(instance);
    return 0;
}
