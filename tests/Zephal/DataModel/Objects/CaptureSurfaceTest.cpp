/*
 * Checks a value object whose value is a function of two arguments, starting as the average.
 * Setting a function stores a clone and raises the value-changed event, while the descriptive info
 * raises an event of its own. The read-only variant instead keeps the pointer it is given, and a
 * flag decides whether it deletes it. Listeners here are local objects declared after the surface,
 * so they have to come off its events before they go out of scope; the counter does this in its
 * destructor.
 */
#include "Zephal/DataModel/Objects/CaptureSurface.h"

#include "EventCounts.h"
#include "GestureChecks.h"
#include "Support/FunctionCommand.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Math/LibraryFunction.h"

#include <gtest/gtest.h>

using namespace Zephal;
using Zephal::DataModel::Objects::CCaptureSurface;
using Zephal::DataModel::Objects::CConstCaptureSurface;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CValueChangedCounter;

namespace
{
// A function that reports its destruction and whose copies can be made to fail.
class CProbeBinaryFunction : public Math::IBinaryFunction
{
public:
    // The destroyed flag may be null; otherwise it is written in the destructor, so it must
    // outlive the probe.
    CProbeBinaryFunction(float value, bool* destroyed, bool cloneFails = false)
        : m_Value(value), m_Destroyed(destroyed), m_CloneFails(cloneFails)
    {
    }
    ~CProbeBinaryFunction() override
    {
        if (m_Destroyed != nullptr)
        {
            *m_Destroyed = true;
        }
    }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
    const char* GetTypeId() const override { return "probe"; }
    float Evaluate(float, float) const override { return m_Value; }
    Math::IBinaryFunction* Clone() const override
    {
        // The clone gets no flag, so the death of a copy cannot be mistaken for the death of the
        // original. Null stands for a failed copy.
        return m_CloneFails ? nullptr : new CProbeBinaryFunction(m_Value, nullptr);
    }

private:
    float m_Value;
    bool* m_Destroyed;
    bool m_CloneFails;
};

} // namespace

TEST(CCaptureSurfaceTest, NewSurfaceIsTheAverage)
{
    CCaptureSurface surface;
    EXPECT_EQ(3.0f, surface.GetValue().Evaluate(2, 4));
    // (-4 + 2) / 2 = -1, so the sign is kept.
    EXPECT_EQ(-1.0f, surface.GetValue().Evaluate(-4, 2));
    EXPECT_FALSE(surface.IsCaptured());
    EXPECT_STREQ("", surface.GetInfo().GetName());
    // The default is equal in behaviour to the shared library instance but is a separate object.
    EXPECT_NE(static_cast<const Math::IBinaryFunction*>(
                  &Math::TBinaryFunction<&Math::FunctionsLibrary::Average>::Instance()),
              &surface.GetValue());
}

TEST(CCaptureSurfaceTest, SetValueHoldsACloneAndFiresEveryTime)
{
    CCaptureSurface surface;
    CValueChangedCounter changed(surface);
    Math::CConstantBinaryFunction constant(2);
    surface.SetValue(constant);
    // Setting the same function again still counts as a change: there is no comparison with the
    // held value.
    surface.SetValue(constant);
    EXPECT_EQ(2, changed.GetCount());
    EXPECT_EQ(2.0f, surface.GetValue().Evaluate(1, 1));
    // The surface still gives 2 after the source becomes 9, which shows that it reads its own
    // clone.
    constant.SetValue(9);
    EXPECT_EQ(2.0f, surface.GetValue().Evaluate(1, 1));
}

TEST(CCaptureSurfaceTest, SettingTheSurfacesOwnFunctionIsSafe)
{
    CCaptureSurface surface;
    surface.SetValue(Math::TBinaryFunction<&Math::FunctionsLibrary::Product>::Instance());
    CValueChangedCounter changed(surface);
    // The argument refers to the function the surface holds at this moment, so it must be cloned
    // before the held one is released. 2 * 4 = 8 shows that the product survived.
    surface.SetValue(surface.GetValue());
    EXPECT_EQ(1, changed.GetCount());
    EXPECT_EQ(8.0f, surface.GetValue().Evaluate(2, 4));
}

TEST(CCaptureSurfaceTest, FailedCloneLeavesTheSurfaceUnchanged)
{
    CCaptureSurface surface;
    CValueChangedCounter changed(surface);
    // Clone returns null here, so the set is dropped whole: no event, and the average of 2 and 4
    // is still 3.
    surface.SetValue(CProbeBinaryFunction(1, nullptr, true));
    EXPECT_EQ(0, changed.GetCount());
    EXPECT_EQ(3.0f, surface.GetValue().Evaluate(2, 4));
}

TEST(CCaptureSurfaceTest, ConstSurfaceHonoursTheOwnershipFlag)
{
    bool destroyed = false;
    CProbeBinaryFunction borrowed(1, &destroyed);
    {
        // Flag 0 borrows the function. The address check shows that no clone is made, and the
        // inner scope ends the surface while the probe is still alive.
        CConstCaptureSurface surface(&borrowed, 0);
        EXPECT_EQ(&borrowed, &surface.GetValue());
    }
    EXPECT_FALSE(destroyed);

    bool ownedDestroyed = false;
    {
        // Flag 1 hands over ownership, so the surface's destructor deletes the probe and sets the
        // flag.
        CConstCaptureSurface surface(new CProbeBinaryFunction(1, &ownedDestroyed), 1);
    }
    EXPECT_TRUE(ownedDestroyed);

    // A null function falls back to the average.
    CConstCaptureSurface average(nullptr, 0);
    EXPECT_EQ(3.0f, average.GetValue().Evaluate(2, 4));
}

TEST(CCaptureSurfaceTest, InfoIsWritableInPlaceAndHasItsOwnEvent)
{
    CCaptureSurface surface;
    CValueChangedCounter changed(surface);
    CCountingCommand infoChanged;
    surface.GetInfo().GetChangedEvent().AddListener(infoChanged);
    surface.GetInfo().SetName("History");
    EXPECT_EQ(1, infoChanged.GetCount());
    EXPECT_EQ(0, changed.GetCount());
    surface.GetInfo().GetChangedEvent().RemoveListener(&infoChanged);
}

TEST(CCaptureSurfaceTest, WorksThroughTheValueObjectInterface)
{
    CCaptureSurface surface;
    DataModel::TICaptureObject<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>&
        object = surface;
    // A set through the interface reaches the same object: 2 + 4 = 6, and both views return one
    // info record.
    object.SetValue(Math::TBinaryFunction<&Math::FunctionsLibrary::Sum>::Instance());
    EXPECT_EQ(6.0f, object.GetValue().Evaluate(2, 4));
    EXPECT_EQ(&surface.GetInfo(), &object.GetInfo());
}

TEST(CCaptureSurfaceTest, GestureActsOnTransitionsOnly)
{
    CCaptureSurface surface;
    Zephal::Testing::ExpectGestureOnTransitionsOnly(surface);
}
