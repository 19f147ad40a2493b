/*
 * Tests a function of two arguments that remembers a moving curve: t is a time relative to the
 * newest stored curve and x the argument passed to the curves. Clones of added curves go into a
 * ring with their times, and evaluation blends the two curves around the requested moment. Moments
 * at or before the oldest of several curves, and an empty history, use the default curve.
 * SetCapacity must come before AddCurve, as a history without storage refuses curves. The rest
 * covers ownership of the clones, serialization, rejection of inconsistent stored data, and
 * creation by identifier.
 */
#include "Zephal/Math/SweptCurvesFunction.h"

#include "Zephal/Math/Constant.h"
#include "Zephal/Math/FunctionsLibrary.h"
#include "Zephal/Math/LibraryFunction.h"
#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/TypeSerializer.h"
#include "Zephal/Serialization/VectorSerializer.h"

#include "Support/KeysWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using Zephal::Math::CConstantFunction;
using Zephal::Math::CSweptCurvesFunction;
using Zephal::Math::IBinaryFunction;
using Zephal::Math::IFunction;
using Zephal::Serialization::CMemDataObject;
using Zephal::Serialization::CTypeSerializer;
using Zephal::Serialization::IWriteDataStream;
using Zephal::Testing::CKeysWriter;

namespace
{
// A curve that depends on x, so the tests can tell that x reaches the stored curve.
typedef Zephal::Math::TFunction<&Zephal::Math::FunctionsLibrary::Identity> CIdentity;

// Counts live instances, to see which curves the history deletes.
struct CCounted : CConstantFunction
{
    // Shared by all instances, so it also counts the clones made inside the history, which the
    // test cannot reach directly.
    static int s_alive;
    explicit CCounted(float value) : CConstantFunction(value) { ++s_alive; }
    // IFunction is a virtual base, which the most derived class has to initialize; without naming
    // it here, it would be default-constructed and not copied.
    CCounted(const CCounted& other) : IFunction(other), CConstantFunction(other) { ++s_alive; }
    ~CCounted() override { --s_alive; }
    // Without this override, clones would come from the base class and escape the count.
    IFunction* Clone() const override { return new CCounted(*this); }
};
int CCounted::s_alive = 0;

// A stored history of count slots holding constant curves 1, 2, ... (slot `nullSlot` empty) at
// times 1, 2, ...
void WriteHistory(CMemDataObject& stream, int curvesCount, int timesCount, int mask,
                  int currentIndex, int pointsCount, int nullSlot = -1)
{
    stream.WriteInt("version", 1);
    stream.WriteObject(
        "values",
        CKeysWriter(
            [&](IWriteDataStream& list)
            {
                list.WriteInt("valueCount", curvesCount);
                // The declared count can be larger than the number of items written: at most 64
                // are stored, which keeps the 8192-slot case small.
                for (int i = 0; i < curvesCount && i < 64; ++i)
                {
                    const CConstantFunction curve(static_cast<float>(i + 1));
                    list.WriteObject(Zephal::Serialization::MakeIndexedKey("value", i).GetString(),
                                     CTypeSerializer(i == nullSlot ? nullptr : &curve));
                }
            }));
    stream.WriteObject("times",
                       CKeysWriter(
                           [&](IWriteDataStream& list)
                           {
                               list.WriteInt("timeCount", timesCount);
                               for (int i = 0; i < timesCount && i < 64; ++i)
                                   list.WriteFloat(
                                       Zephal::Serialization::MakeIndexedKey("time", i).GetString(),
                                       static_cast<float>(i + 1));
                           }));
    stream.WriteInt("currentIndex", currentIndex);
    stream.WriteInt("mask", mask);
    stream.WriteInt("pointsCount", pointsCount);
    stream.WriteFloat("duration", 3.0f);
    stream.WriteFloat("pointsPerSecond", 1.0f);
    // Negative, unlike the stored curves, so a result of -7 can only come from the default.
    const CConstantFunction defaultCurve(-7.0f);
    stream.WriteObject("defaultValue", CTypeSerializer(&defaultCurve));
}
} // namespace

TEST(SweptCurvesFunction, NewAndEmptyHistoriesAnswerTheDefaultCurve)
{
    CSweptCurvesFunction history;
    EXPECT_EQ(history.Evaluate(0.0f, 3.0f), 0.0f);
    EXPECT_EQ(history.Evaluate(-2.0f, -1.0f), 0.0f);
    EXPECT_FALSE(history.AddCurve(1.0f, CIdentity())); // no storage yet

    history.SetDefaultCurve(CIdentity());
    history.SetCapacity(4);
    EXPECT_EQ(history.Evaluate(0.0f, 3.0f), 3.0f);
    EXPECT_EQ(history.Evaluate(-1.0f, 5.0f), 5.0f);

    CConstantFunction g(2.0f);
    ASSERT_TRUE(history.AddCurve(1.0f, g));
    EXPECT_EQ(history.Evaluate(0.0f, 9.0f), 2.0f);
    // A time after the newest curve reads the newest one. The next line asks for a moment before
    // the only curve and gets the default, which returns x = 9.
    EXPECT_EQ(history.Evaluate(1.0f, 9.0f), 2.0f);
    EXPECT_EQ(history.Evaluate(-0.1f, 9.0f), 9.0f);
}

TEST(SweptCurvesFunction, BlendsTwoCurvesLinearlyInTime)
{
    CSweptCurvesFunction history;
    history.SetCapacity(8);
    CIdentity g1;                // g1(x) = x
    CConstantFunction g2(10.0f); // g2(x) = 10
    ASSERT_TRUE(history.AddCurve(1.0f, g1));
    ASSERT_TRUE(history.AddCurve(2.0f, g2));
    // The newest time is 2, so -0.25 means the moment 1.75, three quarters of the way from g1 to
    // g2. For x = 6 that is 6 + 0.75 * 4 = 9.
    for (float x : {0.0f, 2.0f, 6.0f})
        EXPECT_FLOAT_EQ(history.Evaluate(-0.25f, x), x + 0.75f * (10.0f - x)) << x;
    // g1 would give 4 at its own time, but the oldest moment already belongs to the default curve,
    // here 0.
    EXPECT_EQ(history.Evaluate(-1.0f, 4.0f), 0.0f); // exactly the oldest moment
    EXPECT_EQ(history.Evaluate(0.0f, 4.0f), 10.0f);
    // Times must strictly increase, so a repeated 2 is refused, and so is NaN, which has no order;
    // the count stays at 2.
    EXPECT_FALSE(history.AddCurve(2.0f, g1));
    EXPECT_FALSE(history.AddCurve(std::nanf(""), g1));
    EXPECT_EQ(history.GetPointsCount(), 2);
}

TEST(SweptCurvesFunction, HoldsClonesAndDeletesWhatItDrops)
{
    // The counter is static, so it is reset in case anything earlier left it changed.
    CCounted::s_alive = 0;
    {
        CSweptCurvesFunction history;
        history.SetCapacity(2);
        CConstantFunction changing(1.0f);
        history.AddCurve(1.0f, changing);
        // The history holds a clone, so changing the original after adding it leaves the stored
        // value at 1.
        changing.SetValue(50.0f);
        EXPECT_EQ(history.Evaluate(0.0f, 0.0f), 1.0f);

        {
            // The inner block destroys a, b and c before the count is taken, which leaves only the
            // history's clones.
            CCounted a(1.0f), b(2.0f), c(3.0f);
            history.AddCurve(2.0f, a);
            history.AddCurve(3.0f, b);
            history.AddCurve(4.0f, c);
            history.SetDefaultCurve(a);
        }
        // Four curves went into two slots, so those of times 1 and 2 were dropped and b and c
        // remain.
        EXPECT_EQ(history.GetPointsCount(), 2);
        EXPECT_EQ(CCounted::s_alive, 3); // two in the ring, one default
        EXPECT_EQ(history.Evaluate(0.0f, 0.0f), 3.0f);

        std::unique_ptr<IBinaryFunction> clone(history.Clone());
        // Cloning copies deeply: two ring curves and one default more, 3 + 3 = 6.
        EXPECT_EQ(CCounted::s_alive, 6);
        history.SetCapacity(4);
        EXPECT_EQ(CCounted::s_alive, 4); // the ring is gone, the default stays
        EXPECT_EQ(history.Evaluate(0.0f, 0.0f), 1.0f);
        // The clone's curves 2 and 3 sit at times 3 and 4, so the moment 3.5 gives 2.5. They still
        // exist although the original has dropped its ring.
        EXPECT_FLOAT_EQ(clone->Evaluate(-0.5f, 0.0f), 2.5f);
        EXPECT_EQ(clone->Evaluate(-1.0f, 0.0f), 1.0f);
    }
    EXPECT_EQ(CCounted::s_alive, 0);
}

TEST(SweptCurvesFunction, RoundTripsThroughADataObject)
{
    CSweptCurvesFunction history;
    history.SetCapacity(4);
    history.SetDuration(3.0f);
    history.SetDefaultCurve(CConstantFunction(-1.0f));
    history.AddCurve(1.0f, CIdentity());
    history.AddCurve(2.0f, CConstantFunction(4.0f));
    CMemDataObject stream;
    ASSERT_TRUE(history.Serialize(stream));

    CSweptCurvesFunction read;
    ASSERT_TRUE(read.DeSerialize(stream));
    EXPECT_EQ(read.GetCapacity(), 4);
    EXPECT_EQ(read.GetPointsCount(), 2);
    EXPECT_EQ(read.GetDuration(), 3.0f);
    for (float t : {0.0f, -0.5f, -1.0f, -3.0f})
        EXPECT_EQ(read.Evaluate(t, 2.0f), history.Evaluate(t, 2.0f)) << t;
    // Time 3 follows the stored newest time 2, so a history that was read can be continued.
    EXPECT_TRUE(read.AddCurve(3.0f, CIdentity()));
}

TEST(SweptCurvesFunction, StoredHistoriesAreValidated)
{
    {
        CMemDataObject stream;
        // Four slots with times 1 to 4, all in use and the newest in slot 3: a consistent history
        // for comparison with the refused ones.
        WriteHistory(stream, 4, 4, 3, 3, 4);
        CSweptCurvesFunction read;
        ASSERT_TRUE(read.DeSerialize(stream));
        EXPECT_EQ(read.Evaluate(0.0f, 0.0f), 4.0f);
        // 1.5 before time 4 is the moment 2.5, halfway between the curves 2 and 3.
        EXPECT_EQ(read.Evaluate(-1.5f, 0.0f), 2.5f);
        EXPECT_EQ(read.Evaluate(-5.0f, 0.0f), -7.0f);
    }
    // Each row breaks one rule of the ring. The mask must be the slot count minus 1, and the
    // window runs backwards from the newest slot, wrapping at 0. With the newest in slot 3 and
    // three points, the window is slots 1 to 3, so an empty slot 2 is refused. With the newest in
    // slot 0 and two points, the older one is slot 3, whose time 4 is later than time 1.
    const struct
    {
        const char* what;
        int curvesCount, timesCount, mask, currentIndex, pointsCount, nullSlot;
    } refused[] = {
        {"mask too small", 4, 4, 1, 1, 2, -1},
        {"sizes differ", 4, 8, 3, 3, 4, -1},
        {"not a power of two", 3, 3, 2, 2, 3, -1},
        {"newest slot beyond the ring", 4, 4, 3, 9, 2, -1},
        {"too many points", 4, 4, 3, 3, 7, -1},
        {"empty slot inside the window", 4, 4, 3, 3, 3, 2},
        {"times out of order", 4, 4, 3, 0, 2, -1},
        {"beyond the function-list limit", 8192, 8192, 8191, 0, 1, -1},
    };
    for (const auto& c : refused)
    {
        CMemDataObject stream;
        WriteHistory(stream, c.curvesCount, c.timesCount, c.mask, c.currentIndex, c.pointsCount,
                     c.nullSlot);
        CSweptCurvesFunction read;
        // The object holds a curve before the read, so a refusal must also clear the old contents,
        // not merely ignore the new.
        read.SetCapacity(2);
        read.AddCurve(1.0f, CIdentity());
        EXPECT_FALSE(read.DeSerialize(stream)) << c.what;
        EXPECT_EQ(read.GetCapacity(), 0) << c.what;
        EXPECT_EQ(read.GetPointsCount(), 0) << c.what;
        // The stream's default of -7 must not remain after a refusal either; the history answers 0
        // like a new one.
        EXPECT_EQ(read.Evaluate(0.0f, 5.0f), 0.0f) << c.what;
        EXPECT_EQ(read.Evaluate(-1.0f, 5.0f), 0.0f) << c.what;
        EXPECT_FALSE(read.AddCurve(2.0f, CIdentity())) << c.what;
    }

    // An empty slot outside the window is fine; a missing default curve becomes the constant 0.
    CMemDataObject stream;
    // Two points ending in slot 3 use slots 2 and 3, so the empty slot 0 is outside the window.
    WriteHistory(stream, 4, 4, 3, 3, 2, 0);
    stream.Remove("defaultValue");
    CSweptCurvesFunction read;
    // The read reports failure because of the missing default, yet keeps the curves, so false does
    // not imply an empty history here.
    EXPECT_FALSE(read.DeSerialize(stream));
    EXPECT_EQ(read.GetPointsCount(), 2);
    EXPECT_EQ(read.Evaluate(-5.0f, 1.0f), 0.0f);
    EXPECT_EQ(read.Evaluate(0.0f, 1.0f), 4.0f);
    CMemDataObject again;
    // The replacement default is a real curve, so the history can be written again.
    EXPECT_TRUE(read.Serialize(again));
}

TEST(SweptCurvesFunction, RegistryCreatesItUnderBothKeys)
{
    const char* id = "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}";
    EXPECT_STREQ(CSweptCurvesFunction::GetClassId(), id);
    std::unique_ptr<IBinaryFunction> function(Zephal::Runtime::CreateObjectAs<IBinaryFunction>(id));
    ASSERT_NE(function, nullptr);
    EXPECT_STREQ(function->GetTypeId(), id);
    EXPECT_EQ(function->Evaluate(0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Zephal::Runtime::CreateObjectAs<IFunction>(id), nullptr);
    // Create returns a void pointer; asked by class identifier alone, it is cast to the class
    // itself and not to an interface.
    std::unique_ptr<CSweptCurvesFunction> self(static_cast<CSweptCurvesFunction*>(
        Zephal::Runtime::CObjectsFactory::GetInstance().Create(id)));
    ASSERT_NE(self, nullptr);
}
