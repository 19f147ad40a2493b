/*
 * Checks how a float parameter stores what is written to it and which events each write fires. A
 * write is first fitted to the range and type of the parameter's info record, then compared with
 * the stored value: the value-changed event fires if the two differ, and the value-set event
 * follows in either case. The range is applied at the moment of writing, so tests that need a
 * non-zero value set the maximum before they call SetValue. Listeners are attached by reference
 * and detached by address, which means each one has to be removed while both it and the parameter
 * still exist.
 */
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include "GestureChecks.h"
#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CFunctionCommand;

namespace
{
// Counts the value-changed and value-set events of a parameter for the life of the fixture.
class CCaptureParamEvents
{
public:
    // Attaches both counters at construction, so writes made before this object exists are not
    // counted. The parameter is held by reference and must outlive this object; declaring the
    // events after the parameter gives that order, since locals are destroyed in reverse.
    explicit CCaptureParamEvents(CCaptureParam& param) : m_Param(param)
    {
        m_Param.GetValueChangedEvent().AddListener(changed);
        m_Param.GetValueSetEvent().AddListener(set);
    }
    // The destructor body runs before the counters are destroyed, so the parameter's events are
    // not left pointing at dead listeners.
    ~CCaptureParamEvents()
    {
        m_Param.GetValueChangedEvent().RemoveListener(&changed);
        m_Param.GetValueSetEvent().RemoveListener(&set);
    }

    CCountingCommand changed;
    CCountingCommand set;

private:
    CCaptureParam& m_Param;
};
} // namespace

TEST(CCaptureParamTest, NewParameterIsAnEmptyRealRecordAtZero)
{
    CCaptureParam param;
    EXPECT_EQ(0.0f, param.GetValue());
    EXPECT_FALSE(param.IsCaptured());
    EXPECT_EQ(2, param.GetInfo().GetType());
    EXPECT_EQ(0.0f, param.GetInfo().GetMin());
    EXPECT_EQ(0.0f, param.GetInfo().GetMax());
    EXPECT_EQ(0.0f, param.GetInfo().GetDefault());
    EXPECT_STREQ("", param.GetInfo().GetName());
    EXPECT_STREQ("", param.GetInfo().GetUnit());
    EXPECT_STREQ("", param.GetInfo().GetDescription());
}

TEST(CCaptureParamTest, NewParameterKeepsZeroAndFiresOnlyValueSet)
{
    // The range of a new parameter is 0..0, so 5 is clamped to 0. That equals the stored value,
    // and the write shows up in the value-set count alone.
    CCaptureParam param;
    CCaptureParamEvents events(param);
    param.SetValue(5);
    EXPECT_EQ(0.0f, param.GetValue());
    EXPECT_EQ(0, events.changed.GetCount());
    EXPECT_EQ(1, events.set.GetCount());
}

TEST(CCaptureParamTest, SetValueClampsToTheRange)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float min, max, argument, stored;
    };
    // Infinities clamp like other numbers that lie outside the range, and the bounds themselves
    // are inside it, as the rows with 10 and -10 show. NaN compares false with everything, so it
    // needs a defined result: the maximum.
    Case const cases[] = {
        {0, 1, 0.25f, 0.25f},
        {0, 1, 2, 1},
        {0, 1, -3, 0},
        {0, 1, nan, 1},
        {0, 1, inf, 1},
        {0, 1, -inf, 0},
        {-10, 10, 10, 10},
        {-10, 10, -10, -10},
        // A range written maximum first is the same range.
        {5, 1, 3, 3},
        {5, 1, 7, 5},
        {5, 1, -2, 1},
        {5, 1, nan, 1}, // a NaN still lands on the maximum
    };
    for (Case const& c : cases)
    {
        CCaptureParam param;
        // The record takes the bounds as given, even when the minimum is the larger one. For 5 and
        // 1, the argument 7 is stored as 5 and -2 as 1, while NaN gives 1 because that is the
        // bound set as the maximum.
        param.GetInfo().SetMin(c.min);
        param.GetInfo().SetMax(c.max);
        param.SetValue(c.argument);
        EXPECT_EQ(c.stored, param.GetValue())
            << "range " << c.min << ".." << c.max << ", argument " << c.argument;
    }
}

// The parameter of skins and of the instance model: a stepped record holds one of its steps,
// halfway the upper one, whatever writes it (a link, a restored state, typed text); a value
// that stands for the step held already changes nothing.
TEST(CCaptureParamTest, SetValueHoldsAStepOfASteppedRecord)
{
    using Zephal::DataModel::Objects::IConstParamInfo;
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int type;
        float min, max, argument, stored;
    };
    // Integer records step by whole numbers: 7.49 goes down to 7, 7.5 goes up to 8, and 12 ends at
    // the bound 10. Boolean and button records choose between the two bounds at the midpoint: in
    // 10..20 the argument 14 is below 15 and gives 10, and in -1..1 the argument 0 is the midpoint
    // and gives 1. The real record at the end keeps 7.5 as it is.
    Case const cases[] = {
        {IConstParamInfo::kInteger, 1, 10, 7.5f, 8},   {IConstParamInfo::kInteger, 1, 10, 6.5f, 7},
        {IConstParamInfo::kInteger, 1, 10, 7.49f, 7},  {IConstParamInfo::kInteger, 1, 10, 12, 10},
        {IConstParamInfo::kInteger, 1, 10, nan, 10},   {IConstParamInfo::kInteger, 0, 1, 0.5f, 1},
        {IConstParamInfo::kInteger, 0, 1, 0.7f, 1},    {IConstParamInfo::kInteger, 0, 1, 0.3f, 0},
        {IConstParamInfo::kBoolean, -1, 1, 0, 1},      {IConstParamInfo::kBoolean, -1, 1, 1, 1},
        {IConstParamInfo::kBoolean, -1, 1, -0.5f, -1}, {IConstParamInfo::kBoolean, 10, 20, 10, 10},
        {IConstParamInfo::kBoolean, 10, 20, 14, 10},   {IConstParamInfo::kButton, 0, 1, 0.5f, 1},
        {IConstParamInfo::kReal, 1, 10, 7.5f, 7.5f},
    };
    for (Case const& c : cases)
    {
        CCaptureParam param;
        param.GetInfo().SetType(c.type);
        param.GetInfo().SetMin(c.min);
        param.GetInfo().SetMax(c.max);
        // Puts the parameter on the expected step before the counters attach. The write that
        // follows must then be rounded before it is compared: 7.5 becomes 8, which is already
        // held, so no change is reported although 7.5 and 8 differ.
        param.SetValue(c.stored);
        CCaptureParamEvents events(param);
        param.SetValue(c.argument);
        EXPECT_EQ(c.stored, param.GetValue()) << "type " << c.type << ", range " << c.min << ".."
                                              << c.max << ", argument " << c.argument;
        EXPECT_EQ(0, events.changed.GetCount()) << c.type << " " << c.argument;
        EXPECT_EQ(1, events.set.GetCount());
    }
}

TEST(CCaptureParamTest, ValueChangedFiresOnlyWhenTheStoredValueDiffers)
{
    CCaptureParam param;
    param.GetInfo().SetMin(0);
    param.GetInfo().SetMax(1);
    CCaptureParamEvents events(param);

    // 2 is clamped to 1, which differs from the initial 0, so both events fire once.
    param.SetValue(2);
    EXPECT_EQ(1.0f, param.GetValue());
    EXPECT_EQ(1, events.changed.GetCount());
    EXPECT_EQ(1, events.set.GetCount());

    // Clamped to the same stored value: a write, not a change.
    param.SetValue(2);
    // Both this 1 and the 2 before it store 1 again, which takes the value-set count from 1 to 3
    // and leaves the changed count alone.
    param.SetValue(1);
    EXPECT_EQ(1, events.changed.GetCount());
    EXPECT_EQ(3, events.set.GetCount());

    // A NaN lands on the maximum, which is already stored.
    param.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(1.0f, param.GetValue());
    EXPECT_EQ(1, events.changed.GetCount());
    EXPECT_EQ(4, events.set.GetCount());

    // 0.5 lies inside the range and differs from the stored 1, so both counts go up again.
    param.SetValue(0.5f);
    EXPECT_EQ(2, events.changed.GetCount());
    EXPECT_EQ(5, events.set.GetCount());
}

TEST(CCaptureParamTest, ValueChangedListenersRunBeforeValueSetListenersAndSeeTheNewValue)
{
    CCaptureParam param;
    param.GetInfo().SetMax(10);
    std::string order;
    // Starts outside the range 0..10, so a listener that did not run cannot be mistaken for one
    // that read a value.
    float seen = -1;
    CFunctionCommand onChanged(
        [&]
        {
            order += "changed;";
            seen = param.GetValue();
        });
    CFunctionCommand onSet([&] { order += "set;"; });
    // Registered in the opposite order on purpose.
    param.GetValueSetEvent().AddListener(onSet);
    // The order of the two events comes from SetValue and not from the order of registration. The
    // new value is already stored when this listener runs, so reading the parameter inside it
    // gives 4.
    param.GetValueChangedEvent().AddListener(onChanged);
    param.SetValue(4);
    EXPECT_EQ("changed;set;", order);
    EXPECT_EQ(4.0f, seen);
    param.GetValueSetEvent().RemoveListener(&onSet);
    param.GetValueChangedEvent().RemoveListener(&onChanged);
}

TEST(CCaptureParamTest, RangeChangeDoesNotMoveTheStoredValue)
{
    CCaptureParam param;
    param.GetInfo().SetMax(10);
    param.SetValue(8);
    CCaptureParamEvents events(param);
    // The stored 8 now lies above the maximum of 5 and stays there, because changing the record
    // does not write the value. Code that needs the value inside the new range has to call
    // SetValue again.
    param.GetInfo().SetMax(5);
    EXPECT_EQ(8.0f, param.GetValue());
    EXPECT_EQ(0, events.changed.GetCount());
    EXPECT_EQ(0, events.set.GetCount());
}

TEST(CCaptureParamTest, InfoEventIsIndependentOfTheValueEvent)
{
    CCaptureParam param;
    CCaptureParamEvents events(param);
    CCountingCommand infoChanged;
    // The record has an event of its own. Renaming the parameter fires that one and leaves the
    // value-changed event silent.
    param.GetInfo().GetChangedEvent().AddListener(infoChanged);
    param.GetInfo().SetName("Gain");
    EXPECT_EQ(1, infoChanged.GetCount());
    EXPECT_EQ(0, events.changed.GetCount());
    param.GetInfo().GetChangedEvent().RemoveListener(&infoChanged);
}

TEST(CCaptureParamTest, WorksThroughTheValueObjectInterface)
{
    CCaptureParam param;
    param.GetInfo().SetMax(3);
    // Clamping and storage have to work the same through the base interface. The last check
    // compares addresses, so both ways of access must give the same record and not equal copies.
    Zephal::DataModel::TICaptureObject<float, Zephal::DataModel::Objects::IConstParamInfo>& object =
        param;
    object.SetValue(2);
    EXPECT_EQ(2.0f, object.GetValue());
    EXPECT_EQ(3.0f, object.GetInfo().GetMax());
    EXPECT_EQ(&param.GetInfo(), &object.GetInfo());
}

TEST(CCaptureParamTest, GestureActsOnTransitionsOnly)
{
    CCaptureParam param;
    Zephal::Testing::ExpectGestureOnTransitionsOnly(param);
}
