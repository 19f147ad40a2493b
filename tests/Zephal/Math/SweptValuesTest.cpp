/*
 * Checks a ring of time-stamped values whose Evaluate argument is an offset from the newest time:
 * 0 asks for the newest value and negative offsets look back. SetCapacity has to come first,
 * because it provides the slots and empties the ring, and without it AddValue refuses. Points then
 * go in with strictly rising times, and Evaluate interpolates between neighbours, or answers the
 * default value once a negative offset reaches the oldest time. The later tests pass histories
 * through a CMemDataObject, either serialized by the class or written by hand, and expect a
 * refused load to leave an empty object without storage.
 */
#include "Zephal/Math/SweptValues.h"

#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/VectorSerializer.h"

#include "Support/KeysWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using Zephal::Math::CSweptValues;
using Zephal::Math::IFunction;
using Zephal::Serialization::CMemDataObject;
using Zephal::Serialization::IWriteDataStream;
using Zephal::Testing::CKeysWriter;

namespace
{
// Writes a nested object with the count under item + "Count", followed by the items, where item i
// has the value i + 1. For item "time" and count 4 that is "timeCount" = 4 and the floats 1, 2, 3,
// 4.
void WriteFloats(CMemDataObject& stream, const char* key, const char* item, int count)
{
    stream.WriteObject(
        key, CKeysWriter(
                 [&](IWriteDataStream& list)
                 {
                     std::string countKey = std::string(item) + "Count";
                     // The full count is written even where the loop stops at 1024, so a count of
                     // 131072 announces more items than the object really holds.
                     list.WriteInt(countKey.c_str(), count);
                     // Counts beyond the limit are refused before any item.
                     for (int i = 0; i < count && i < 1024; ++i)
                         list.WriteFloat(Zephal::Serialization::MakeIndexedKey(item, i).GetString(),
                                         static_cast<float>(i + 1));
                 }));
}

// A stored history with count ring slots at times 1, 2, ... and values 1, 2, ...
void WriteSweptHistory(CMemDataObject& stream, int valuesCount, int timesCount, int mask,
                       int currentIndex, int pointsCount)
{
    // mask, currentIndex and pointsCount are written as given, without comparing them to the
    // arrays, so a caller can store a history that contradicts itself.
    stream.WriteInt("version", 1);
    WriteFloats(stream, "values", "value", valuesCount);
    WriteFloats(stream, "times", "time", timesCount);
    stream.WriteInt("currentIndex", currentIndex);
    stream.WriteInt("mask", mask);
    stream.WriteInt("pointsCount", pointsCount);
    stream.WriteFloat("duration", 3.0f);
    stream.WriteFloat("pointsPerSecond", 1.0f);
    stream.WriteFloat("defaultValue", -7.0f);
}

// Capacity 0 tells this state from an emptied ring, since SetCapacity leaves at least one slot.
// The default value must be 0 again too, so that nothing set before a failed load shows through.
void ExpectEmptyWithoutStorage(const CSweptValues& history)
{
    EXPECT_EQ(history.GetCapacity(), 0);
    EXPECT_EQ(history.GetPointsCount(), 0);
    EXPECT_EQ(history.GetDefaultValue(), 0.0f);
    EXPECT_EQ(history.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(history.Evaluate(-1.5f), 0.0f);
}
} // namespace

// Requests round up to a power of two and are kept within 1 to 65536: 5 becomes 8, 65537 is cut to
// 65536, and -1 still gives one slot. Note that a request of 1 gives two slots while 0 gives one.
TEST(SweptValues, SetCapacityRoundsToAPowerOfTwoAndEmpties)
{
    const struct
    {
        int requested;
        int capacity;
    } cases[] = {{0, 1},
                 {1, 2},
                 {2, 2},
                 {3, 4},
                 {5, 8},
                 {8, 8},
                 {-1, 1},
                 {9, 16},
                 {65536, 65536},
                 {65537, 65536},
                 {std::numeric_limits<int>::max(), 65536}};
    for (const auto& c : cases)
    {
        CSweptValues history;
        history.SetCapacity(4);
        // A point is stored first, so the checks below prove that a new capacity discards the old
        // contents.
        history.AddValue(1.0f, 5.0f);
        history.SetCapacity(c.requested);
        EXPECT_EQ(history.GetCapacity(), c.capacity) << c.requested;
        EXPECT_EQ(history.GetPointsCount(), 0) << c.requested;
        EXPECT_EQ(history.GetCurrentIndex(), -1) << c.requested;
        // With up to 65536 slots to look at, ASSERT ends the test at the first wrong slot instead
        // of reporting each one.
        for (int i = 0; i < history.GetCapacity(); ++i)
            ASSERT_EQ(history.GetSlotValue(i), 0.0f) << c.requested;
    }
}

TEST(SweptValues, EmptyAndSinglePointAnswerTheDefault)
{
    CSweptValues history;
    EXPECT_EQ(history.Evaluate(0.0f), 0.0f);
    EXPECT_FALSE(history.AddValue(1.0f, 10.0f)); // no storage yet
    history.SetDefaultValue(-3.0f);
    history.SetCapacity(8);
    EXPECT_EQ(history.Evaluate(0.0f), -3.0f);
    EXPECT_EQ(history.Evaluate(2.0f), -3.0f);

    ASSERT_TRUE(history.AddValue(1.0f, 10.0f));
    // A single point answers for offset 0 and later. Before it there is no neighbour to
    // interpolate with, so -0.1 yields the default, as does NaN.
    EXPECT_EQ(history.Evaluate(0.0f), 10.0f);
    EXPECT_EQ(history.Evaluate(3.0f), 10.0f);
    EXPECT_EQ(history.Evaluate(-0.1f), -3.0f);
    EXPECT_EQ(history.Evaluate(std::nanf("")), -3.0f);
}

TEST(SweptValues, InterpolatesBetweenPointsAndRefusesOlderTimes)
{
    CSweptValues history;
    history.SetCapacity(8);
    ASSERT_TRUE(history.AddValue(1.0f, 10.0f));
    ASSERT_TRUE(history.AddValue(2.0f, 20.0f));
    // The newest time is 2, so offset -0.5 means time 1.5, halfway between the values 10 and 20.
    EXPECT_EQ(history.Evaluate(-0.5f), 15.0f);
    EXPECT_EQ(history.Evaluate(-1.0f), 0.0f); // exactly the oldest time
    EXPECT_EQ(history.Evaluate(-2.0f), 0.0f);
    EXPECT_EQ(history.Evaluate(0.0f), 20.0f);
    EXPECT_EQ(history.Evaluate(-std::numeric_limits<float>::infinity()), 0.0f);

    // Times must rise strictly: an equal time is refused, and so is NaN, which has no place in any
    // order. A refused call leaves the stored points as they were.
    EXPECT_FALSE(history.AddValue(2.0f, 99.0f));
    EXPECT_FALSE(history.AddValue(std::nanf(""), 99.0f));
    EXPECT_EQ(history.GetPointsCount(), 2);
    EXPECT_EQ(history.Evaluate(0.0f), 20.0f);
}

TEST(SweptValues, FullRingDropsTheOldestPoint)
{
    CSweptValues history;
    history.SetCapacity(4);
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(history.AddValue(static_cast<float>(i), 10.0f * i));
    // Five points in four slots push out time 1 and leave 2 to 5. The offsets are written as
    // wanted time minus newest time: 1.5 now lies before the oldest point and gives the default,
    // 2.5 gives 25, and -0.25 means time 4.75, hence 47.5.
    EXPECT_EQ(history.GetPointsCount(), 4);
    EXPECT_EQ(history.Evaluate(1.5f - 5.0f), 0.0f);
    EXPECT_FLOAT_EQ(history.Evaluate(2.5f - 5.0f), 25.0f);
    EXPECT_FLOAT_EQ(history.Evaluate(-0.25f), 47.5f);
}

TEST(SweptValues, MeanRateAndSearchFromAnyStart)
{
    CSweptValues history;
    history.SetCapacity(4);
    history.AddValue(0.0f, 0.0f);
    history.AddValue(0.5f, 1.0f);
    history.AddValue(1.0f, 2.0f);
    // Three points enclose two intervals in one second, so the rate is (3 - 1) / 1 = 2 and not 3.
    EXPECT_EQ(history.GetPointsPerSecond(), 2.0f);

    // Irregular times: the guess from the mean rate is off, the answer is not.
    CSweptValues irregular;
    irregular.SetCapacity(16);
    // Six points over 9 seconds average about 0.56 per second, yet the first three lie only 0.1
    // apart. Each value is twice its time, so interpolation in the right interval must return
    // target * 2.
    const float times[] = {0.0f, 0.1f, 0.2f, 5.0f, 5.1f, 9.0f};
    for (float t : times)
        irregular.AddValue(t, t * 2.0f);
    for (float target : {0.05f, 0.15f, 1.0f, 4.0f, 5.05f, 8.0f})
        EXPECT_NEAR(irregular.Evaluate(target - 9.0f), target * 2.0f, 1e-4f) << target;
}

TEST(SweptValues, CloneIsIndependent)
{
    CSweptValues history;
    history.SetCapacity(4);
    history.SetDuration(2.0f);
    history.AddValue(1.0f, 10.0f);
    history.AddValue(2.0f, 20.0f);
    std::unique_ptr<IFunction> clone(history.Clone());
    // This point goes into the original alone. The clone's newest time stays 2, so its offset -0.5
    // still means time 1.5.
    history.AddValue(3.0f, 100.0f);
    EXPECT_EQ(clone->Evaluate(0.0f), 20.0f);
    EXPECT_EQ(clone->Evaluate(-0.5f), 15.0f);
    EXPECT_EQ(dynamic_cast<CSweptValues&>(*clone).GetDuration(), 2.0f);
}

TEST(SweptValues, RoundTripsThroughADataObject)
{
    CSweptValues history;
    history.SetCapacity(4);
    history.SetDuration(4.0f);
    history.SetDefaultValue(-1.0f);
    // Six points overrun the four slots, so the stored ring has already overwritten times 1 and 2.
    for (int i = 1; i <= 6; ++i)
        history.AddValue(static_cast<float>(i), 10.0f * i);
    CMemDataObject stream;
    ASSERT_TRUE(history.Serialize(stream));
    int mask = 0;
    EXPECT_TRUE(stream.ReadInt("mask", mask));
    // The mask is the capacity minus 1, here 4 - 1.
    EXPECT_EQ(mask, 3);

    CSweptValues read;
    ASSERT_TRUE(read.DeSerialize(stream));
    EXPECT_EQ(read.GetCapacity(), 4);
    EXPECT_EQ(read.GetPointsCount(), 4);
    EXPECT_EQ(read.GetDuration(), 4.0f);
    // The newest time is 6 and the oldest held is 3, so the offsets cover the newest value, two
    // interpolated times, the oldest time itself and one before it.
    for (float x : {0.0f, -0.5f, -2.5f, -3.0f, -4.0f})
        EXPECT_EQ(read.Evaluate(x), history.Evaluate(x)) << x;
    EXPECT_TRUE(read.AddValue(7.0f, 70.0f));
}

TEST(SweptValues, StoredHistoriesAreValidated)
{
    {
        CMemDataObject stream;
        WriteSweptHistory(stream, 4, 4, 3, 3, 4);
        CSweptValues read;
        ASSERT_TRUE(read.DeSerialize(stream));
        EXPECT_EQ(read.Evaluate(0.0f), 4.0f);
        EXPECT_EQ(read.Evaluate(-1.5f), 2.5f);
        EXPECT_EQ(read.GetDefaultValue(), -7.0f);
    }
    // In "times out of order" the newest slot is 1, holding time 2. Going back from there passes
    // slot 0 with time 1 and wraps to slot 3 with time 4, which is later. A stored capacity of 1
    // is refused although SetCapacity(0) produces one.
    const struct
    {
        const char* what;
        int valuesCount, timesCount, mask, currentIndex, pointsCount;
    } refused[] = {
        {"mask too large", 4, 4, 7, 3, 4},
        {"not a power of two", 3, 3, 2, 2, 3},
        {"sizes differ", 4, 8, 3, 3, 4},
        {"capacity 1", 1, 1, 0, 0, 1},
        {"newest slot beyond the ring", 4, 4, 3, 4, 2},
        {"negative newest slot", 4, 4, 3, -5, 2},
        {"too many points", 4, 4, 3, 3, 5},
        {"negative point count", 4, 4, 3, 3, -1},
        {"points without a newest slot", 4, 4, 3, -1, 2},
        {"times out of order", 4, 4, 3, 1, 4},
        {"beyond the stored-items limit", 131072, 131072, 131071, 0, 1},
    };
    for (const auto& c : refused)
    {
        CMemDataObject stream;
        WriteSweptHistory(stream, c.valuesCount, c.timesCount, c.mask, c.currentIndex,
                          c.pointsCount);
        CSweptValues read;
        // The object starts with contents of its own, so a failed load that kept part of them
        // would be noticed. A later SetCapacity must make it usable again.
        read.SetCapacity(4);
        read.SetDefaultValue(5.0f);
        read.AddValue(1.0f, 1.0f);
        EXPECT_FALSE(read.DeSerialize(stream)) << c.what;
        ExpectEmptyWithoutStorage(read);
        EXPECT_FALSE(read.AddValue(2.0f, 1.0f)) << c.what;
        read.SetCapacity(2);
        EXPECT_TRUE(read.AddValue(2.0f, 1.0f)) << c.what;
    }
}

// Whatever rate is stored, the search has to start inside the ring. Infinity and NaN matter
// because converting them to an integer is undefined in C++.
TEST(SweptValues, StoredRateCannotDriveTheSearchOutOfTheRing)
{
    for (float rate : {1e30f, -1e30f, std::numeric_limits<float>::infinity(), std::nanf("")})
    {
        CMemDataObject stream;
        WriteSweptHistory(stream, 4, 4, 3, 3, 4);
        // The test relies on this second write replacing the rate of 1 from WriteSweptHistory.
        stream.WriteFloat("pointsPerSecond", rate);
        CSweptValues read;
        ASSERT_TRUE(read.DeSerialize(stream));
        EXPECT_EQ(read.Evaluate(-1.5f), 2.5f) << rate;
        EXPECT_EQ(read.Evaluate(-1e20f), -7.0f) << rate;
    }
}

TEST(SweptValues, RegistryCreatesItUnderBothKeys)
{
    const char* id = "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}";
    EXPECT_STREQ(CSweptValues::GetClassId(), id);
    std::unique_ptr<IFunction> function(Zephal::Runtime::CreateObjectAs<IFunction>(id));
    ASSERT_NE(function, nullptr);
    EXPECT_STREQ(function->GetTypeId(), id);
    EXPECT_EQ(function->Evaluate(0.0f), 0.0f);
    // The one-identifier Create gives an untyped pointer to the object seen as its own class, so
    // the cast must name CSweptValues and not IFunction.
    std::unique_ptr<CSweptValues> self(
        static_cast<CSweptValues*>(Zephal::Runtime::CObjectsFactory::GetInstance().Create(id)));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->GetCapacity(), 0);
}
