/*
 * Checks functions that look their result up in a table of samples spread evenly over a range,
 * with nearest, linear or spline interpolation. Helpers fill a table through its setters or write
 * a stored one key by key, so that tests can leave out or spoil single keys. The tests cover
 * evaluation, the stored byte layout, what a failed read keeps and changes, and creation through
 * the object registry. The last test follows a value holder that copies new samples into the
 * object it already keeps.
 */
#include "Zephal/Math/LUTFunction.h"

#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/MemDataObject.h"

#include "Support/KeysWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using Zephal::Math::CConstrainedSplineLUTFunction;
using Zephal::Math::CLinearLUTFunction;
using Zephal::Math::CNearestLUTFunction;
using Zephal::Math::IFunction;
using Zephal::Serialization::CMemDataObject;
using Zephal::Serialization::IWriteDataStream;
using Zephal::Testing::CKeysWriter;

namespace
{
// A null pointer leaves its key out of the stream. The count is written independently of the
// number of values, so the two can be made to disagree.
void WriteTable(CMemDataObject& stream, const float* min, const float* max, const int* count,
                const std::vector<float>* values)
{
    // Capturing by reference is fine because the writer is used before this function returns.
    CKeysWriter writer(
        [&](IWriteDataStream& table)
        {
            if (min)
                table.WriteFloat("min", *min);
            if (max)
                table.WriteFloat("max", *max);
            if (count)
                table.WriteInt("valuesCount", *count);
            // The size is given in bytes, four for each float.
            if (values)
                table.WriteData("values", values->data(), static_cast<int>(4 * values->size()));
        });
    stream.WriteObject("table", writer);
}

template <class Function> Function Make(const std::vector<float>& samples, float min, float max)
{
    Function function;
    auto& table = function.GetTable();
    table.SetMin(min);
    table.SetMax(max);
    // The count comes before the values, which are then set by index into the resized table.
    table.SetCount(static_cast<int>(samples.size()));
    for (int k = 0; k < static_cast<int>(samples.size()); ++k)
        table.SetValue(k, samples[k]);
    return function;
}

// The stored samples: the nested "table" object's "values" block.
class CValuesReader : public Zephal::Serialization::IDeSerialize
{
public:
    // ReadData allocates the block and leaves it to the caller, so the bytes are copied out before
    // it is released.
    bool DeSerialize(const Zephal::Serialization::IReadDataStream& stream) override
    {
        void* data = nullptr;
        int size = 0;
        if (!stream.ReadData("values", data, size))
            return false;
        bytes.assign(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        delete[] static_cast<unsigned char*>(data);
        return true;
    }
    std::vector<unsigned char> bytes;
};

// Takes one kind of table function through a stream and through Clone, and demands equal results
// from both copies.
template <class Function> void CheckRoundTrip()
{
    // The samples and both bounds are exact binary fractions, so the comparisons below can ask for
    // equality.
    const Function source = Make<Function>({1.5f, -2.0f, 4.25f, 8.0f, 0.125f}, -1.0f, 3.0f);
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));

    CValuesReader values;
    ASSERT_TRUE(stream.ReadObject("table", values));
    const std::vector<unsigned char> firstSample = {0x00, 0x00, 0xC0, 0x3F}; // 1.5f, little-endian
    // Five samples of four bytes each make 20.
    ASSERT_EQ(values.bytes.size(), 20u);                                     // no guard entries
    EXPECT_EQ(std::vector<unsigned char>(values.bytes.begin(), values.bytes.begin() + 4),
              firstSample);

    Function read;
    ASSERT_TRUE(read.DeSerialize(stream));
    EXPECT_EQ(read.GetTable().GetCount(), 5);
    EXPECT_EQ(read.GetTable().GetMin(), -1.0f);
    EXPECT_EQ(read.GetTable().GetMax(), 3.0f);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(read.GetTable().GetValue(k), source.GetTable().GetValue(k));
    // The entries can include guard values that are not stored, so comparing them shows that
    // reading rebuilds them from the samples.
    EXPECT_EQ(read.GetTable().GetEntriesCount(), source.GetTable().GetEntriesCount());
    for (int j = 0; j < source.GetTable().GetEntriesCount(); ++j)
        EXPECT_EQ(read.GetTable().GetEntries()[j], source.GetTable().GetEntries()[j]) << j;
    // Runs one unit past both ends of the range -1..3 to cover arguments outside it; the step
    // 0.125 is exact, so x reaches 4 without drift.
    for (float x = -2.0f; x <= 4.0f; x += 0.125f)
        EXPECT_EQ(read.Evaluate(x), source.Evaluate(x)) << x;

    std::unique_ptr<IFunction> clone(source.Clone());
    EXPECT_STREQ(clone->GetTypeId(), Function::GetClassId());
    for (float x = -2.0f; x <= 4.0f; x += 0.25f)
        EXPECT_EQ(clone->Evaluate(x), source.Evaluate(x)) << x;
}
} // namespace

TEST(LUTFunction, EveryKindRoundTripsCountRangeAndSamples)
{
    CheckRoundTrip<CNearestLUTFunction>();
    CheckRoundTrip<CLinearLUTFunction>();
    CheckRoundTrip<CConstrainedSplineLUTFunction>();
}

TEST(LUTFunction, EvaluatesItsTable)
{
    const CNearestLUTFunction nearest = Make<CNearestLUTFunction>({0, 1, 4, 9}, 0.0f, 3.0f);
    // 1.5 lies halfway between the samples 1 and 4, and the upper one is taken.
    EXPECT_EQ(nearest.Evaluate(1.5f), 4.0f);
    const CConstrainedSplineLUTFunction spline =
        Make<CConstrainedSplineLUTFunction>({0, 10, 0}, 0.0f, 2.0f);
    // The spline passes through its samples: 10 at the middle one.
    EXPECT_EQ(spline.Evaluate(1.0f), 10.0f);
    // NaN gives 0, not NaN, and so does a function that has no samples yet.
    EXPECT_EQ(spline.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(CConstrainedSplineLUTFunction().Evaluate(0.0f), 0.0f);
}

TEST(LUTFunction, ValuesOfTheWrongSizeAreIgnoredButTheRangeIsTaken)
{
    CConstrainedSplineLUTFunction function = Make<CConstrainedSplineLUTFunction>({1, 2}, 0, 1);
    CMemDataObject stream;
    const float min = 5.0f, max = 7.0f;
    const int count = 4;
    // A count of 4 calls for 16 bytes, so this block does not match.
    const std::vector<float> three = {9.0f, 9.0f, 9.0f}; // 12 bytes
    WriteTable(stream, &min, &max, &count, &three);
    // The mismatch is no failure: the read answers true and keeps the two old samples, now spread
    // over 5..7. The argument 7 therefore gives the last sample, 2.
    EXPECT_TRUE(function.DeSerialize(stream));
    EXPECT_EQ(function.GetTable().GetCount(), 2);
    EXPECT_EQ(function.GetTable().GetValue(0), 1.0f);
    EXPECT_EQ(function.GetTable().GetValue(1), 2.0f);
    EXPECT_EQ(function.GetTable().GetMin(), 5.0f);
    EXPECT_EQ(function.GetTable().GetMax(), 7.0f);
    EXPECT_EQ(function.Evaluate(7.0f), 2.0f);
}

TEST(LUTFunction, MissingAndRefusedKeysLeaveTheTableAndAnswerFalse)
{
    const float one = 1.0f, two = 2.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Both large counts are refused; the second, times four bytes, would not fit a 32-bit int
    // either.
    const int good = 2, negative = -1, tooMany = (1 << 20) + 1, huge = 0x7FFFFFFF;
    const std::vector<float> samples = {3.0f, 4.0f};
    struct Case
    {
        const char* what;
        const float* min;
        const float* max;
        const int* count;
        const std::vector<float>* values;
        // The state after the failed read. The keys are taken one by one, so a good one counts
        // even when another fails.
        float expectedMin, expectedMax;
        int expectedCount;
    };
    // A missing or non-finite bound keeps its old value, 0 or 9, while the other bound and the
    // samples are still taken. Without a usable count and values the three old samples stay, but
    // the new range 1..2 is in force.
    const Case cases[] = {
        {"no min", nullptr, &two, &good, &samples, 0.0f, 2.0f, 2},
        {"no max", &one, nullptr, &good, &samples, 1.0f, 9.0f, 2},
        {"no count", &one, &two, nullptr, &samples, 1.0f, 2.0f, 3},
        {"no values", &one, &two, &good, nullptr, 1.0f, 2.0f, 3},
        {"NaN min", &nan, &two, &good, &samples, 0.0f, 2.0f, 2},
        {"infinite max", &one, &inf, &good, &samples, 1.0f, 9.0f, 2},
        {"negative count", &one, &two, &negative, &samples, 1.0f, 2.0f, 3},
        {"too many", &one, &two, &tooMany, &samples, 1.0f, 2.0f, 3},
        {"byte size overflows", &one, &two, &huge, &samples, 1.0f, 2.0f, 3},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, so that no row starts from what an earlier one left behind.
        CLinearLUTFunction function = Make<CLinearLUTFunction>({7, 8, 9}, 0.0f, 9.0f);
        CMemDataObject stream;
        WriteTable(stream, c.min, c.max, c.count, c.values);
        EXPECT_FALSE(function.DeSerialize(stream)) << c.what;
        EXPECT_EQ(function.GetTable().GetMin(), c.expectedMin) << c.what;
        EXPECT_EQ(function.GetTable().GetMax(), c.expectedMax) << c.what;
        EXPECT_EQ(function.GetTable().GetCount(), c.expectedCount) << c.what;
        // Tells which samples are in the table: 3 is the first of the stored ones, 7 the first of
        // the old ones.
        const float expectedFirst = c.expectedCount == 2 ? 3.0f : 7.0f;
        EXPECT_EQ(function.GetTable().GetValue(0), expectedFirst) << c.what;
        // No case may leave a bound that turns the result into NaN or infinity.
        EXPECT_TRUE(std::isfinite(function.Evaluate(1.5f))) << c.what;
    }

    // No "table" at all.
    CNearestLUTFunction function = Make<CNearestLUTFunction>({7, 8}, 0.0f, 1.0f);
    CMemDataObject empty;
    EXPECT_FALSE(function.DeSerialize(empty));
    EXPECT_EQ(function.GetTable().GetCount(), 2);
    // The old table still works: the upper end of 0..1 gives its last sample, 8.
    EXPECT_EQ(function.Evaluate(1.0f), 8.0f);
}

TEST(LUTFunction, AnEmptyStoredTableEvaluatesToZero)
{
    CConstrainedSplineLUTFunction function = Make<CConstrainedSplineLUTFunction>({7, 8}, 0, 1);
    CMemDataObject stream;
    const float min = 0.0f, max = 1.0f;
    // A count of 0 with a block of no bytes is consistent, so it replaces the old samples and
    // succeeds, unlike a missing "values" key.
    const int count = 0;
    const std::vector<float> none;
    WriteTable(stream, &min, &max, &count, &none);
    EXPECT_TRUE(function.DeSerialize(stream));
    EXPECT_EQ(function.GetTable().GetCount(), 0);
    for (float x : {-1.0f, 0.0f, 0.5f, 1.0f})
        EXPECT_EQ(function.Evaluate(x), 0.0f);
    CMemDataObject again;
    // An empty table can be written as well as read.
    EXPECT_TRUE(function.Serialize(again));
}

TEST(LUTFunction, RegistryCreatesEachKindUnderBothKeys)
{
    const char* ids[] = {CNearestLUTFunction::GetClassId(), CLinearLUTFunction::GetClassId(),
                         CConstrainedSplineLUTFunction::GetClassId()};
    // The ids are compared with literals because streams name the class of an object by its id;
    // with another id, data already stored could no longer be read.
    EXPECT_STREQ(ids[0], "{231C870E-FE12-41c6-8C0D-922CA68AD4F4}");
    EXPECT_STREQ(ids[1], "{1AB22102-22F5-45b9-BDAF-54B85C61968F}");
    EXPECT_STREQ(ids[2], "{CBE364D9-829B-4dd4-91B0-69DE39D28923}");
    const char* functionId = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
    for (const char* id : ids)
    {
        // The first key selects the class, the second the type that the returned pointer stands
        // for, so the cast must match the second key.
        std::unique_ptr<IFunction> function(
            static_cast<IFunction*>(Zephal::Runtime::CreateObject(id, functionId)));
        ASSERT_NE(function, nullptr) << id;
        EXPECT_STREQ(function->GetTypeId(), id);
        EXPECT_EQ(function->Evaluate(0.5f), 0.0f);
        EXPECT_TRUE(Zephal::Runtime::CObjectsFactory::GetInstance().IsRegistered(id, id)) << id;
        // A known class asked for under an interface id it is not registered with gives null.
        EXPECT_EQ(Zephal::Runtime::CreateObject(id, "{EAD44198-7EE3-4880-BC12-476597EF40AA}"),
                  nullptr);
    }
    // Created with the class id alone, the object is cast to the class itself; it starts with no
    // samples.
    std::unique_ptr<CConstrainedSplineLUTFunction> self(static_cast<CConstrainedSplineLUTFunction*>(
        Zephal::Runtime::CObjectsFactory::GetInstance().Create(ids[2])));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->GetTable().GetCount(), 0);
    EXPECT_EQ(self->GetTable().GetMax(), 0.0f);
}

namespace
{
// Sample k is slope * k over the range 0..1, so the value at 1 is slope * (count - 1): Ramp(5,
// 2.0f) ends at 8.
CLinearLUTFunction Ramp(int count, float slope)
{
    CLinearLUTFunction f(count, nullptr, 0.0f, 1.0f);
    for (int k = 0; k < count; ++k)
        f.GetTable().SetValue(k, slope * static_cast<float>(k));
    return f;
}
} // namespace

// A value holder keeps its stored table and copies a new one of the same class into it, so a
// publication of the same size allocates nothing; anything else is cloned as before.
TEST(LUTFunctionTest, HolderRefreshesStoredTableInPlace)
{
    Zephal::Core::TValueFactory<const IFunction&> holder;
    const CLinearLUTFunction first = Ramp(5, 1.0f);
    ASSERT_TRUE(holder.Store(first));
    const IFunction* stored = holder.GetStored();
    ASSERT_NE(nullptr, stored);
    // The holder keeps a copy, so its object must not be the one passed in.
    EXPECT_NE(static_cast<const IFunction*>(&first), stored);

    const CLinearLUTFunction second = Ramp(5, 2.0f);
    EXPECT_TRUE(holder.Store(second));
    // The unchanged address shows that the object was reused; the values are the new ones: 2 * 4 =
    // 8 at the end, 2 * 2 = 4 in the middle.
    EXPECT_EQ(stored, holder.GetStored());
    EXPECT_FLOAT_EQ(8.0f, holder.GetStored()->Evaluate(1.0f));
    EXPECT_FLOAT_EQ(4.0f, holder.GetStored()->Evaluate(0.5f));

    // Another size: still the same object, with the new size and values.
    const CLinearLUTFunction longer = Ramp(9, 3.0f);
    EXPECT_TRUE(holder.Store(longer));
    EXPECT_FLOAT_EQ(24.0f, holder.GetStored()->Evaluate(1.0f));
    // GetValue hands out an object that the caller must delete. At 0.5 it gives sample 4 of nine,
    // 3 * 4 = 12.
    std::unique_ptr<IFunction> copy(holder.GetValue());
    EXPECT_FLOAT_EQ(12.0f, copy->Evaluate(0.5f));

    // Storing the stored object itself keeps it.
    EXPECT_TRUE(holder.Store(*holder.GetStored()));
    EXPECT_FLOAT_EQ(24.0f, holder.GetStored()->Evaluate(1.0f));

    // Another class replaces the stored object; a table of another interpolation is not
    // taken in place either.
    CNearestLUTFunction nearest(2, nullptr, 0.0f, 1.0f);
    // Both samples are 7, so the result at 0.3 does not depend on which one is nearest.
    nearest.GetTable().SetValue(0, 7.0f);
    nearest.GetTable().SetValue(1, 7.0f);
    EXPECT_TRUE(holder.Store(nearest));
    EXPECT_NE(nullptr, dynamic_cast<const CNearestLUTFunction*>(holder.GetStored()));
    EXPECT_FLOAT_EQ(7.0f, holder.GetStored()->Evaluate(0.3f));
    // Going back to a linear table changes the class once more, so the nearest object is replaced:
    // 1 * 4 = 4 at the end.
    EXPECT_TRUE(holder.Store(first));
    EXPECT_NE(nullptr, dynamic_cast<const CLinearLUTFunction*>(holder.GetStored()));
    EXPECT_FLOAT_EQ(4.0f, holder.GetStored()->Evaluate(1.0f));

    CLinearLUTFunction target = Ramp(3, 1.0f);
    // The refusal comes before anything is written: the ramp still ends at 1 * 2 = 2.
    EXPECT_FALSE(target.AssignFrom(nearest));
    EXPECT_FLOAT_EQ(2.0f, target.Evaluate(1.0f));
    // A different number of samples is no obstacle within one class: three samples become five,
    // and the end value 8.
    EXPECT_TRUE(target.AssignFrom(second));
    EXPECT_FLOAT_EQ(8.0f, target.Evaluate(1.0f));
}
