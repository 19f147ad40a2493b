/*
 * Drives a small plug-in class through its host-facing calls and checks the statuses, the order of
 * the callbacks and what reaches the plug-in's hooks. CTestProcess has public fields that switch
 * how its chunk hooks behave and record what they saw, while SHostLog turns host callbacks into
 * text lines once CScopedHostServices has installed it. Tests that make a process themselves call
 * HostSetup first, and the control tests then call BuildHostControls; the group test leaves both
 * to CreateInstance.
 */
#include "Platform/HostSDK/EffectMIDIOtherBufferedNode.h"
#include "Platform/HostSDK/EffectMIDIRTASBufferedOutputNode.h"
#include "Platform/HostSDK/EffectProcessMIDI.h"
#include "Platform/HostSDK/EffectProcessRTAS.h"
#include "Platform/HostSDK/FourCharCode.h"
#include "Platform/HostSDK/HostServices.h"
#include "Platform/HostSDK/PluginControl.h"
#include "Platform/HostSDK/ProcessGroup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Platform::HostSDK;

namespace
{

const uint32_t kChunk = MakeFourCharCode("tsch");

// Records what the host hears, in order.
struct SHostLog
{
    std::vector<std::string> lines;

    // Only this line carries the token: MakeSetup's default 7 and control 2 give "touch 7 2".
    static void Touched(void* c, int32_t token, int32_t index)
    {
        static_cast<SHostLog*>(c)->Add("touch " + std::to_string(token) + " " +
                                       std::to_string(index));
    }
    static void Changed(void* c, int32_t, int32_t index, int32_t value)
    {
        static_cast<SHostLog*>(c)->Add("value " + std::to_string(index) + " " +
                                       std::to_string(value));
    }
    static void Released(void* c, int32_t, int32_t index)
    {
        static_cast<SHostLog*>(c)->Add("release " + std::to_string(index));
    }
    void Add(const std::string& line) { lines.push_back(line); }
};

class CTestProcess : public CEffectProcessMIDI, public CEffectProcessRTAS
{
public:
    // This pointer serves only the echo lines; host callbacks reach the log through the installed
    // services. A process made without it adds no echo to the expected lists.
    explicit CTestProcess(SHostLog* log = nullptr) : m_Log(log)
    {
        RegisterChunk(kChunk, "Test", -152);
    }

    // Control indices start at 1 in the order of the AddControl calls: bypass is 1, the plain
    // control is 2. Adding another one before them would shift the numbers the tests use.
    void BuildHostControls() override
    {
        AddControl(new CPluginControl_OnOff(MakeFourCharCode("bypa"), "Bypass\nByp", 0, 1, nullptr,
                                            nullptr));
        SetMasterBypassControlIndex(1);
        AddControl(new CPluginControl);
        ++built;
    }
    void SyncInitialParameters() override { ++initialised; }
    void ApplyHostControlValue(int32_t index, int32_t value) override
    {
        if (m_Log)
            m_Log->Add("echo " + std::to_string(index) + " " + std::to_string(value));
        CEffectProcess::ApplyHostControlValue(index, value);
    }
    // Answers 0 for kChunk in every mode, even when FillChunk fails, so the write errors the tests
    // expect can only come from what HostGetChunk makes of the chunk itself. Mode 0 leaves the
    // chunk untouched.
    int32_t WriteStateChunk(uint32_t id, SFicPlugInChunk* chunk) override
    {
        seenCapacity = GetChunkCapacity(chunk);
        if (writeMode == 1) // claims more than the room it was given
            chunk->fSize = GetChunkCapacity(chunk) + 1;
        else if (writeMode == 2)
            filled = FillChunk(chunk, payload.data(), static_cast<int32_t>(payload.size()));
        return id == kChunk ? 0 : CEffectProcess::WriteStateChunk(id, chunk);
    }
    int32_t ReadStateChunk(uint32_t id, SFicPlugInChunk* chunk) override
    {
        // Counted before anything else, so 0 shows that a record was turned away without reaching
        // the hook.
        ++reads;
        seenCapacity = GetChunkCapacity(chunk);
        if (refuseMode == 1)
            RefuseChunkData(chunk);
        else if (refuseMode == 2)
            RefuseChunkData(&otherRecord);
        // The base's status is answered even after a refusal, so the refusal has to travel through
        // RefuseChunkData.
        return CEffectProcess::ReadStateChunk(id, chunk);
    }

    int built = 0;
    int initialised = 0;
    int reads = 0;
    int writeMode = 0;
    int refuseMode = 0; // 1: refuses the record it reads, 2: names another record
    SFicPlugInChunk otherRecord = {};
    bool filled = false;
    int32_t seenCapacity = 0;
    std::string payload;

private:
    SHostLog* m_Log;
};

// Installs the log as the host for one scope. Declare it after the log, so that the services are
// cleared before the log they point to is destroyed. Scopes must not nest: the destructor sets
// null, not the services that were there before.
class CScopedHostServices
{
public:
    explicit CScopedHostServices(SHostLog& log)
    {
        PlugSDK_HostServices services = {};
        services.version = PLUGSDK_INTERFACE_VERSION;
        services.context = &log;
        services.controlTouched = SHostLog::Touched;
        services.controlChanged = SHostLog::Changed;
        services.controlReleased = SHostLog::Released;
        SetHostServices(&services);
    }
    ~CScopedHostServices() { SetHostServices(nullptr); }
};

PlugSDK_InstanceSetup MakeSetup(int32_t token = 7)
{
    PlugSDK_InstanceSetup setup = {};
    setup.hostToken = token;
    setup.sampleRate = 48000;
    setup.inputChannels = 1;
    setup.outputChannels = 1;
    setup.midiAvailable = 1;
    return setup;
}

// Builds a zeroed record with the size field at byte 0 and the id at byte 20. size is what the
// record claims and length what it really has, so the two can disagree; length must be at least
// 24.
std::vector<unsigned char> Record(uint32_t id, int32_t size, int32_t length)
{
    std::vector<unsigned char> bytes(static_cast<size_t>(length), 0);
    std::memcpy(bytes.data(), &size, 4);
    std::memcpy(bytes.data() + 20, &id, 4);
    return bytes;
}

} // namespace

TEST(EffectProcessTest, PluginSideSetTellsTouchValueReleaseAroundTheEcho)
{
    SHostLog log;
    CScopedHostServices services(log);
    CTestProcess process(&log);
    process.HostSetup(nullptr, 0, MakeSetup());
    process.BuildHostControls();
    ASSERT_EQ(2, process.GetControlCount());

    // A set outside any gesture is wrapped in a touch and release of its own, and the hook runs
    // before the release.
    EXPECT_EQ(PlugSDK_NoError, process.SetControlValue(2, 1234));
    const std::vector<std::string> expected = {"touch 7 2", "value 2 1234", "echo 2 1234",
                                               "release 2"};
    EXPECT_EQ(expected, log.lines);
    int32_t value = 0;
    EXPECT_EQ(PlugSDK_NoError, process.GetControlValue(2, &value));
    EXPECT_EQ(1234, value);

    // With two controls, 3 is one past the last and 0 lies before the first. The log still has 4
    // lines afterwards, so a bad index must be caught before the host hears anything.
    EXPECT_EQ(PlugSDK_ErrUnknownControl, process.SetControlValue(3, 1));
    EXPECT_EQ(PlugSDK_ErrUnknownControl, process.SetControlValue(0, 1));
    EXPECT_EQ(4u, log.lines.size());
}

TEST(EffectProcessTest, TouchesNestPerControl)
{
    SHostLog log;
    CScopedHostServices services(log);
    CTestProcess process;
    process.HostSetup(nullptr, 0, MakeSetup());
    process.BuildHostControls();

    process.ReleaseControl(2); // a release without a touch: nothing
    // The depth of control 2 goes 1, 2, then 1 and 0 with the releases; the host hears only the
    // steps from 0 to 1 and from 1 to 0. Control 1 counts for itself, so its touch is told in
    // between.
    process.TouchControl(2);
    process.TouchControl(2);
    process.TouchControl(1);
    process.SetControlValue(2, 5); // inside a gesture: only the value
    process.ReleaseControl(2);
    EXPECT_EQ(1, process.GetTouchDepth(2));
    process.ReleaseControl(2);
    // The depth is 0 already, so this adds no second release line and must not take the count
    // below 0.
    process.ReleaseControl(2);
    process.ReleaseControl(1);
    const std::vector<std::string> expected = {"touch 7 2", "touch 7 1", "value 2 5", "release 2",
                                               "release 1"};
    EXPECT_EQ(expected, log.lines);
    EXPECT_EQ(0, process.GetTouchDepth(2));
}

TEST(EffectProcessTest, HostUpdateRunsTheHookWithoutTellingTheHost)
{
    SHostLog log;
    CScopedHostServices services(log);
    CTestProcess process(&log);
    process.HostSetup(nullptr, 0, MakeSetup());
    process.BuildHostControls();
    EXPECT_EQ(PlugSDK_NoError, process.HostSetControlValue(1, 1));
    // One echo line and no touch, value or release: the host made this change and is not told of
    // it again.
    EXPECT_EQ(std::vector<std::string>{"echo 1 1"}, log.lines);
    EXPECT_EQ(PlugSDK_ErrUnknownControl, process.HostSetControlValue(9, 1));
}

TEST(EffectProcessTest, ChunkWritesAreBoundedByTheRoomGiven)
{
    CTestProcess process;
    process.HostSetup(nullptr, 0, MakeSetup());
    std::vector<unsigned char> record(100, 0xEE);

    // Left untouched by the plug-in (size 0): an error, not success.
    EXPECT_EQ(PlugSDK_ErrChunkWrite, process.HostGetChunk(kChunk, record.data(), 100));
    EXPECT_EQ(100, process.seenCapacity);
    EXPECT_EQ(0xEE, record[0]); // the host's record is not written on failure

    process.writeMode = 1;
    EXPECT_EQ(PlugSDK_ErrChunkWrite, process.HostGetChunk(kChunk, record.data(), 100));

    process.writeMode = 2;
    process.payload = std::string(44, 'x'); // exactly fills 56 + 44
    EXPECT_EQ(PlugSDK_NoError, process.HostGetChunk(kChunk, record.data(), 100));
    EXPECT_TRUE(process.filled);
    int32_t size = 0;
    uint32_t id = 0;
    std::memcpy(&size, record.data(), 4);
    std::memcpy(&id, record.data() + 20, 4);
    EXPECT_EQ(100, size);
    EXPECT_EQ(kChunk, id);

    process.payload = std::string(45, 'x'); // one byte too many
    EXPECT_EQ(PlugSDK_ErrChunkWrite, process.HostGetChunk(kChunk, record.data(), 100));
    EXPECT_FALSE(process.filled);

    EXPECT_EQ(PlugSDK_ErrBadArgument, process.HostGetChunk(kChunk, record.data(), 55));
    EXPECT_EQ(PlugSDK_ErrUnknownChunk,
              process.HostGetChunk(MakeFourCharCode("none"), record.data(), 100));
    // No hook is running here, so there is no capacity to give, even though the address is that of
    // the host's own record.
    EXPECT_EQ(-1, process.GetChunkCapacity(reinterpret_cast<SFicPlugInChunk*>(record.data())));
}

TEST(EffectProcessTest, ChunkRecordsBeyondTheirLengthAreRefused)
{
    CTestProcess process;
    process.HostSetup(nullptr, 0, MakeSetup());
    struct SCase
    {
        int32_t size, length;
        uint32_t id;
        int32_t status;
        int reads;
    };
    const SCase cases[] = {
        {57, 56, kChunk, PlugSDK_ErrChunkRefused, 0}, // size field past the record
        {INT32_MAX, 64, kChunk, PlugSDK_ErrChunkRefused, 0},
        {55, 64, kChunk, PlugSDK_ErrChunkRefused, 0}, // smaller than a header
        {-1, 64, kChunk, PlugSDK_ErrChunkRefused, 0},
        {60, 64, MakeFourCharCode("othr"), PlugSDK_ErrChunkRefused, 0}, // another id than asked
        {56, 56, kChunk, PlugSDK_NoError, 1}, // a bare header reaches the plug-in
        {60, 64, kChunk, PlugSDK_NoError, 1},
    };
    for (const SCase& c : cases)
    {
        process.reads = 0;
        std::vector<unsigned char> record = Record(c.id, c.size, c.length);
        EXPECT_EQ(c.status, process.HostSetChunk(kChunk, record.data(), c.length)) << c.size;
        // A refusal must come before the hook, so that the plug-in does not see a size beyond the
        // bytes that exist.
        EXPECT_EQ(c.reads, process.reads) << c.size;
        if (c.reads)
        {
            EXPECT_EQ(c.size, process.seenCapacity); // the plug-in sees the record's real length
        }
        // Starting from 1, a refused record passes only if HostCompareChunk clears the flag.
        uint8_t equal = 1;
        process.HostCompareChunk(record.data(), c.length, &equal);
        EXPECT_EQ(c.status == PlugSDK_NoError ? 1 : 0, equal) << c.size;
    }
    EXPECT_EQ(PlugSDK_ErrChunkRefused, process.HostSetChunk(kChunk, nullptr, 100));
}

// A read hook that cannot use the data says so through the SDK; the host's SetChunk then
// answers a failure even though the hook answers the SDK's own status.
TEST(EffectProcessTest, RefusedChunkDataIsReportedToTheHost)
{
    CTestProcess process;
    process.HostSetup(nullptr, 0, MakeSetup());
    std::vector<unsigned char> record = Record(kChunk, 60, 64);
    const struct
    {
        int refuseMode;
        int32_t status;
    } cases[] = {{1, PlugSDK_ErrChunkNotApplied},
                 {0, PlugSDK_NoError},
                 {2, PlugSDK_NoError},
                 {1, PlugSDK_ErrChunkNotApplied},
                 {0, PlugSDK_NoError}};
    // One process runs all the cases, so a refusal left over from one set would fail the accepted
    // one after it.
    for (const auto& c : cases)
    {
        process.refuseMode = c.refuseMode;
        EXPECT_EQ(c.status, process.HostSetChunk(kChunk, record.data(), 64)) << c.refuseMode;
    }
    // Outside a hook nothing is refused.
    process.RefuseChunkData(reinterpret_cast<SFicPlugInChunk*>(record.data()));
    // The call above came from no hook, so it must not spoil the next set.
    process.refuseMode = 0;
    EXPECT_EQ(PlugSDK_NoError, process.HostSetChunk(kChunk, record.data(), 64));
}

TEST(EffectProcessTest, MIDIInputDeliversAtMostABufferFullPerBlock)
{
    CTestProcess process;
    process.HostSetup(nullptr, 0, MakeSetup());
    ASSERT_TRUE(process.OpenMIDIConnection());
    // The node learns its size, 4, from the array and delivers events into it, so the array must
    // outlive the node's use.
    SMIDIEventRecord buffer[4];
    CEffectMIDIOtherBufferedNode node(&process, 12, 0, "in", buffer);
    EXPECT_EQ(4, node.GetBufferCount());
    ASSERT_TRUE(node.Connect(0xFFFF, 1));

    std::vector<SMIDIEventRecord> events(20);
    for (size_t i = 0; i < events.size(); ++i)
    {
        events[i] = SMIDIEventRecord{};
        events[i].length = 3;
        events[i].data[0] = 0xB0;
        events[i].data[2] = static_cast<uint8_t>(i);
        events[i].timestamp = i == 11 ? 300 : 0; // due in the fifth block (256..319)
    }
    // Events 0 to 11 fit and 12 to 19 are not taken. Eleven are due at once and leave as 4, 4 and
    // 3; the fourth block (192..255) has nothing due, and event 11 at 300 comes in the fifth.
    EXPECT_EQ(12, process.HostQueueMIDIInput(events.data(), 20)); // the node's capacity
    std::vector<int32_t> counts;
    int next = 0;
    for (int block = 0; block < 5; ++block)
    {
        ASSERT_TRUE(node.FetchEvents(64));
        counts.push_back(node.GetEventCount());
        for (int32_t i = 0; i < node.GetEventCount(); ++i)
            EXPECT_EQ(next++, buffer[i].data[2]); // in order
    }
    EXPECT_EQ((std::vector<int32_t>{4, 4, 3, 0, 1}), counts);
    EXPECT_TRUE(process.CloseMIDIConnection());
    EXPECT_FALSE(node.FetchEvents(64));
    EXPECT_EQ(PlugSDK_ErrNoMIDI, process.HostQueueMIDIInput(events.data(), 1));
}

TEST(EffectProcessTest, MIDIOutputAndUnavailableMIDI)
{
    CTestProcess process;
    PlugSDK_InstanceSetup setup = MakeSetup();
    process.HostSetup(nullptr, 0, setup);
    ASSERT_TRUE(process.OpenMIDIConnection());
    // Room for 2 events, so the third send below fails until the queue is read.
    CEffectMIDIRTASBufferedOutputNode out(&process, "out", 2);
    EXPECT_FALSE(out.SendEvent(0, 3, 0xB0, 1, 2)); // not connected yet
    ASSERT_TRUE(out.Connect(0xFFFF));
    EXPECT_FALSE(process.HasMIDIOutputWaiting());
    EXPECT_TRUE(out.SendEvent(0, 3, 0xB0, 1, 2));
    EXPECT_TRUE(process.HasMIDIOutputWaiting());
    EXPECT_TRUE(out.SendEvent(0, 3, 0xB1, 1, 3));
    EXPECT_FALSE(out.SendEvent(0, 3, 0xB2, 1, 4)); // full
    EXPECT_FALSE(out.SendEvent(0, 5, 0xB2, 1, 4));
    PlugSDK_MIDIEventRecord read[4];
    ASSERT_EQ(2, process.HostReadMIDIOutput(read, 4));
    EXPECT_EQ(0xB1, read[1].data[0]);
    EXPECT_FALSE(process.HasMIDIOutputWaiting());
    // A reading that takes part of them leaves the rest waiting.
    EXPECT_TRUE(out.SendEvent(0, 3, 0xB0, 1, 5));
    EXPECT_TRUE(out.SendEvent(0, 3, 0xB0, 1, 6));
    // Room for one: the event carrying 5 leaves, and the one carrying 6 stays for the next
    // reading.
    ASSERT_EQ(1, process.HostReadMIDIOutput(read, 1));
    EXPECT_TRUE(process.HasMIDIOutputWaiting());
    ASSERT_EQ(1, process.HostReadMIDIOutput(read, 4));
    EXPECT_EQ(6, read[0].data[2]);
    EXPECT_FALSE(process.HasMIDIOutputWaiting());

    // Without MIDI the connection is refused, and a node on this process cannot connect either.
    CTestProcess noMIDI;
    setup.midiAvailable = 0;
    noMIDI.HostSetup(nullptr, 0, setup);
    EXPECT_FALSE(noMIDI.OpenMIDIConnection());
    SMIDIEventRecord buffer[2];
    CEffectMIDIOtherBufferedNode in(&noMIDI, 8, 0, "in", buffer);
    EXPECT_FALSE(in.Connect(0xFFFF, 1));
}

namespace
{

class CTestGroup : public CEffectGroupMIDI
{
public:
    // Registers one type, at index 0; calls shows how often the group asks for it. The callback
    // makes a new process without a log each time it runs.
    void CreateEffectTypes() override
    {
        ++calls;
        CEffectTypeRTAS* type = new CEffectTypeRTAS(0, MakeFourCharCode("test"), 0);
        type->SetCreationCallback([]() -> CEffectProcess* { return new CTestProcess; }, 0);
        AddEffectType(type);
    }
    int calls = 0;
};

} // namespace

TEST(EffectProcessTest, GroupCreatesInitialisedInstancesAndCleansUp)
{
    CTestGroup* group = new CTestGroup;
    EXPECT_TRUE(group->Initialize());
    // A second call succeeds without creating the types again; otherwise calls would be 2.
    EXPECT_TRUE(group->Initialize());
    EXPECT_EQ(1, group->calls);
    // Index 1 is past the only type.
    EXPECT_EQ(nullptr, group->CreateInstance(1, MakeSetup()));
    CTestProcess* process = static_cast<CTestProcess*>(
        dynamic_cast<CEffectProcessMIDI*>(group->CreateInstance(0, MakeSetup(3))));
    ASSERT_NE(nullptr, process);
    // The test calls neither hook itself: CreateInstance has built the controls and synced the
    // parameters, once each.
    EXPECT_EQ(1, process->built);
    EXPECT_EQ(1, process->initialised);
    EXPECT_EQ(3, process->GetHostReference());
    EXPECT_EQ(48000, process->GetSampleRate());
    EXPECT_EQ(group->GetEffectType(0), process->GetEffectType());
    // The returned pointer is not kept, so only the group can destroy this instance.
    group->CreateInstance(0, MakeSetup(4));
    EXPECT_EQ(2, group->GetInstanceCount());
    delete group; // instances left behind are destroyed with the group (ASan checks)
}
