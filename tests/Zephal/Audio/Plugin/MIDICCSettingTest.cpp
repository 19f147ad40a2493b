/*
 * Checks how a MIDI CC setting stores, copies, serializes and announces its values. Most tests
 * build a setting with MakeSetting, or a record key by key, pass it through Serialize, DeSerialize
 * or a copy, and compare the fields; CEventLog attaches to a setting's two events where their
 * number and order matter. Reading is tolerant: a missing or unusable key makes DeSerialize return
 * false, yet the other fields are still applied. The last tests cover creation through the object
 * factory and copying between collections.
 */
#include "Zephal/Audio/Plugin/MIDICCSetting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Support/FunctionCommand.h"
#include "Zephal/Audio/Plugin/MIDIController.h"
#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/XmlDataObject.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;

namespace
{

// Records the events of a setting in the order they fire.
class CEventLog
{
public:
    explicit CEventLog(IMIDICCSetting& setting)
        : m_Setting(setting), m_Enabled([this] { m_Events.push_back("enabled"); }),
          m_Changed([this] { m_Events.push_back("changed"); })
    {
        m_Setting.GetEnableChangedEvent().AddListener(m_Enabled);
        m_Setting.GetChangedEvent().AddListener(m_Changed);
    }
    // Detaches through the stored reference, so the log must be destroyed before its setting; the
    // tests ensure this by declaring the setting first.
    ~CEventLog()
    {
        m_Setting.GetEnableChangedEvent().RemoveListener(&m_Enabled);
        m_Setting.GetChangedEvent().RemoveListener(&m_Changed);
    }
    // Declared ahead of the two commands, whose lambdas push into it, so it is constructed before
    // them and destroyed after them.
    std::vector<std::string> m_Events;

private:
    IMIDICCSetting& m_Setting;
    Testing::CFunctionCommand m_Enabled;
    Testing::CFunctionCommand m_Changed;
};

// No listener is attached while the setters run, so the events they raise go unheard; a test sees
// only what happens to the returned setting later.
CMIDICCSetting MakeSetting(int channel, int number, bool enabled, int curve, float min, float max)
{
    CMIDICCSetting setting;
    setting.SetChannel(channel);
    setting.SetNumber(number);
    setting.Enable(enabled);
    setting.SetCurve(curve);
    setting.SetMin(min);
    setting.SetMax(max);
    return setting;
}

// The names of the record's child elements, in document order.
std::vector<std::string> ChildNames(const char* xml)
{
    std::vector<std::string> names;
    const char* p = std::strstr(xml, "<rec>");
    if (p == nullptr)
        p = xml;
    // Searching from p + 1 steps over the '<' just handled, so the <rec> tag itself is not listed
    // and the loop moves on.
    while ((p = std::strchr(p + 1, '<')) != nullptr)
    {
        // Closing tags and the XML declaration also start with '<' but name no child.
        if (p[1] == '/' || p[1] == '?')
            continue;
        const char* end = p + 1;
        // The name ends at '>', at a space before attributes, or at the '/' of a self-closing tag:
        // both <min> and <min/> give "min".
        while (*end != '>' && *end != ' ' && *end != '/')
            ++end;
        names.emplace_back(p + 1, end);
    }
    return names;
}

} // namespace

TEST(MIDICCSettingTest, DefaultsAndCopiesFireNothing)
{
    CMIDICCSetting setting;
    EXPECT_EQ(0, setting.GetChannel());
    EXPECT_EQ(0, setting.GetNumber());
    EXPECT_FALSE(setting.IsEnabled());
    EXPECT_EQ(6, setting.GetCurve());
    EXPECT_EQ(0.0f, setting.GetMin());
    EXPECT_EQ(0.0f, setting.GetMax());
    EXPECT_STREQ("{F6541269-6409-4db8-B203-22D1BA7AD106}", setting.GetClassId());

    CEventLog log(setting);
    CMIDICCSetting source = MakeSetting(3, 17, true, 2, -1.0f, 5.0f);
    // All six values change here, yet the log stays empty: CopyFrom is silent, unlike the setters.
    setting.CopyFrom(source);
    EXPECT_TRUE(log.m_Events.empty());
    EXPECT_EQ(3, setting.GetChannel());
    EXPECT_EQ(17, setting.GetNumber());
    EXPECT_TRUE(setting.IsEnabled());
    EXPECT_EQ(2, setting.GetCurve());
    EXPECT_EQ(-1.0f, setting.GetMin());
    EXPECT_EQ(5.0f, setting.GetMax());

    // Same values: nothing fires.
    setting.Enable(true);
    setting.SetMin(-1.0f);
    setting.SetChannel(3);
    EXPECT_TRUE(log.m_Events.empty());
    // Out-of-range values are stored as given.
    setting.SetChannel(99);
    EXPECT_EQ(99, setting.GetChannel());
    setting.Enable(false);
    // SetChannel(99) gives the first "changed"; Enable(false) then gives "enabled" followed by its
    // own "changed".
    EXPECT_EQ((std::vector<std::string>{"changed", "enabled", "changed"}), log.m_Events);
}

TEST(MIDICCSettingTest, RecordKeysInOrder)
{
    Serialization::CXmlDataObject document("rec", 0);
    CMIDICCSetting setting = MakeSetting(2, 7, true, 4, 0.5f, 3.0f);
    ASSERT_TRUE(setting.Serialize(document));
    char* xml = nullptr;
    ASSERT_TRUE(document.SaveToString(xml));
    EXPECT_EQ((std::vector<std::string>{"channel", "version", "number", "enabled", "curve", "min",
                                        "max"}),
              ChildNames(xml));
    // SaveToString and ReadString hand back arrays that the caller must release with delete[].
    delete[] xml;

    char* curve = nullptr;
    ASSERT_TRUE(document.ReadString("curve", curve));
    // The record holds the curve's name rather than its number, so code 4 is written as "Square
    // Root".
    EXPECT_STREQ("Square Root", curve);
    delete[] curve;
    int version = 0;
    ASSERT_TRUE(document.ReadInt("version", version));
    EXPECT_EQ(1, version);

    CMIDICCSetting copy;
    EXPECT_TRUE(copy.DeSerialize(document));
    EXPECT_EQ(2, copy.GetChannel());
    EXPECT_EQ(7, copy.GetNumber());
    EXPECT_TRUE(copy.IsEnabled());
    EXPECT_EQ(4, copy.GetCurve());
    EXPECT_EQ(0.5f, copy.GetMin());
    EXPECT_EQ(3.0f, copy.GetMax());
}

TEST(MIDICCSettingTest, CurveWithoutNameWritesNoCurveKey)
{
    Serialization::CMemDataObject record;
    CMIDICCSetting setting = MakeSetting(1, 1, false, 13, 1.0f, 2.0f);
    // Code 13 has no name to write. Serialize reports the failure but does not stop there: min and
    // max, which follow curve in the record, are still written.
    EXPECT_FALSE(setting.Serialize(record));
    EXPECT_FALSE(record.HasKey("curve"));
    EXPECT_TRUE(record.HasKey("min"));
    EXPECT_TRUE(record.HasKey("max"));
}

TEST(MIDICCSettingTest, CurveNamesRead)
{
    struct
    {
        // Names must match exactly, including case and spaces: "linear" and "SquareRoot" fail. An
        // unknown name and a missing key end the same way, with curve 6 and a false result.
        const char* name; // null: no "curve" key
        int code;
        bool result;
    } const cases[] = {
        {"Log3", 0, true},    {"Square Root", 4, true}, {"Linear", 6, true}, {"Exp3", 12, true},
        {"linear", 6, false}, {"SquareRoot", 6, false}, {nullptr, 6, false},
    };
    for (const auto& c : cases)
    {
        Serialization::CMemDataObject record;
        record.WriteInt("channel", 1);
        record.WriteInt("version", 1);
        record.WriteInt("number", 2);
        record.WriteBool("enabled", false);
        if (c.name != nullptr)
            record.WriteString("curve", c.name);
        record.WriteFloat("min", 0.0f);
        record.WriteFloat("max", 1.0f);
        CMIDICCSetting setting;
        // Moves the curve off its default of 6, so that a 6 afterwards proves DeSerialize set the
        // fallback rather than left the field alone.
        setting.SetCurve(0);
        EXPECT_EQ(c.result, setting.DeSerialize(record)) << (c.name ? c.name : "(none)");
        EXPECT_EQ(c.code, setting.GetCurve()) << (c.name ? c.name : "(none)");
    }
}

TEST(MIDICCSettingTest, ReadingWithoutVersionAppliesTheRest)
{
    Serialization::CMemDataObject record;
    record.WriteInt("channel", 5);
    record.WriteInt("number", 9);
    record.WriteBool("enabled", true);
    record.WriteString("curve", "Exp");
    record.WriteFloat("min", 2.0f);
    record.WriteFloat("max", 4.0f);
    CMIDICCSetting setting;
    // The missing version alone makes the result false; the fields around it are applied, with
    // "Exp" read as code 7.
    EXPECT_FALSE(setting.DeSerialize(record));
    EXPECT_EQ(5, setting.GetChannel());
    EXPECT_EQ(9, setting.GetNumber());
    EXPECT_TRUE(setting.IsEnabled());
    EXPECT_EQ(7, setting.GetCurve());
    EXPECT_EQ(4.0f, setting.GetMax());
}

TEST(MIDICCSettingTest, ReadingEventsFireOnce)
{
    CMIDICCSetting setting = MakeSetting(1, 3, false, 6, 0.0f, 1.0f);
    Serialization::CMemDataObject same;
    ASSERT_TRUE(setting.Serialize(same));
    CMIDICCSetting enabled = MakeSetting(1, 3, true, 6, 0.0f, 1.0f);
    Serialization::CMemDataObject onlyEnabled;
    ASSERT_TRUE(enabled.Serialize(onlyEnabled));

    CEventLog log(setting);
    EXPECT_TRUE(setting.DeSerialize(same));
    EXPECT_TRUE(log.m_Events.empty());
    // The records differ in one field, so a whole read raises the same pair of events as a single
    // Enable call, and reading equal values raises none.
    EXPECT_TRUE(setting.DeSerialize(onlyEnabled));
    EXPECT_EQ((std::vector<std::string>{"enabled", "changed"}), log.m_Events);
}

TEST(MIDICCSettingTest, NonFiniteBoundsAreRefused)
{
    Serialization::CMemDataObject record;
    MakeSetting(1, 3, false, 6, 0.0f, 1.0f).Serialize(record);
    // Replaces the 1.0 that Serialize stored under the same key.
    record.WriteFloat("max", std::numeric_limits<float>::infinity());
    CMIDICCSetting setting = MakeSetting(1, 3, false, 6, 0.0f, 2.0f);
    EXPECT_FALSE(setting.DeSerialize(record));
    // The setting started with 2.0, so this shows that the old bound is kept, neither infinity nor
    // a default of 0.
    EXPECT_EQ(2.0f, setting.GetMax());
}

TEST(MIDICCSettingTest, RegistryCreatesByClassIdOnly)
{
    const char* id = CMIDICCSetting().GetClassId();
    void* created = Runtime::CreateObject(id, id);
    ASSERT_NE(nullptr, created);
    CMIDICCSetting* setting = static_cast<CMIDICCSetting*>(created);
    EXPECT_EQ(6, setting->GetCurve());
    // The caller owns the created object and must delete it through its real type, since deleting
    // a void* would not run the destructor.
    delete setting;
    // The first id matches, but a different second id yields null; the overload taking one id has
    // no such condition.
    EXPECT_EQ(nullptr, Runtime::CreateObject(id, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"));
    EXPECT_EQ(nullptr, Runtime::TObjectFactory<CMIDICCSetting>::Instance().Create(id, "other"));
    void* single = Runtime::TObjectFactory<CMIDICCSetting>::Instance().Create(id);
    EXPECT_NE(nullptr, single);
    delete static_cast<CMIDICCSetting*>(single);
}

TEST(MIDICCSettingTest, CopyMIDICCSettingsCopiesTheShorterCount)
{
    CMIDICCSettings source;
    source.GetItems().SetSize(3, true);
    // Gives the items distinct values: i = 2 has channel 3, number 12, curve 2, min -2 and max 2.
    // For i = 0, min is negative zero, which compares equal to the default 0.
    for (int i = 0; i < 3; ++i)
        source.GetItems()[i] = MakeSetting(i + 1, 10 + i, true, i, -1.0f * i, 1.0f * i);
    CMIDICCSettings destination;
    destination.GetItems().SetSize(5, true);
    // Item 0 exists only once the collection has been sized, so the log is attached after SetSize.
    CEventLog log(*destination.Get(0));
    CopyMIDICCSettings(source, destination);
    for (int i = 0; i < 3; ++i)
    {
        const IMIDICCSetting* to = destination.Get(i);
        EXPECT_EQ(i + 1, to->GetChannel());
        EXPECT_EQ(10 + i, to->GetNumber());
        EXPECT_TRUE(to->IsEnabled());
        EXPECT_EQ(i, to->GetCurve());
        EXPECT_EQ(1.0f * i, to->GetMax());
    }
    // Items 3 and 4 have no counterpart in the source and keep their defaults.
    for (int i = 3; i < 5; ++i)
    {
        EXPECT_EQ(0, destination.Get(i)->GetChannel());
        EXPECT_FALSE(destination.Get(i)->IsEnabled());
    }
    // Channel, enabled (with its own event), number, curve; max and min were already 0.
    EXPECT_EQ((std::vector<std::string>{"changed", "enabled", "changed", "changed", "changed"}),
              log.m_Events);
}
