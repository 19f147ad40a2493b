/*
 * Checks the descriptive record of a curve: name, description, X and Y axis infos and a default
 * function. The record listens to its own axes, so a change of an axis raises the axis event and
 * then the curve's own. Without an explicit default function, the record answers with a constant
 * equal to the Y axis default. The ways of copying differ: the copy constructor keeps the default
 * implicit, while CopyFrom, assignment and construction from the interface fix it as it is at that
 * moment.
 */
#include "Zephal/DataModel/Objects/CurveInfo.h"

#include "Support/FunctionCommand.h"
#include "Zephal/Core/DynamicVector.h"
#include "Zephal/Math/Constant.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Zephal::DataModel::Objects::CCurveInfo;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstCurveInfo;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CFunctionCommand;

// Only the default and the unit vary between calls; both defaults and units are what the tests
// read back.
CParamInfo Axis(float defaultValue, const char* unit)
{
    return CParamInfo(2, -100.0f, 100.0f, defaultValue, "axis", unit, "");
}

TEST(CurveInfoTest, DefaultFunctionFollowsTheYDefaultUntilCopied)
{
    CCurveInfo info("Spectrum", "Level over frequency");
    EXPECT_STREQ("Spectrum", info.GetName());
    EXPECT_STREQ("Level over frequency", info.GetDescription());
    // Both the Y default and the result are 0, whatever the argument.
    EXPECT_EQ(0.0f, info.GetDefaultFunction().Evaluate(123.0f));

    info.SetYInfo(Axis(-60.0f, "dB"));
    EXPECT_EQ(-60.0f, info.GetDefaultFunction().Evaluate(5.0f));

    // A copy made by CopyFrom holds an explicit default: later Y changes leave it alone.
    CCurveInfo copy;
    copy.CopyFrom(info);
    // The copy's Y default is now 0, yet its function still gives the -60 taken over by CopyFrom.
    copy.SetYInfo(Axis(0.0f, "dB"));
    EXPECT_EQ(-60.0f, copy.GetDefaultFunction().Evaluate(5.0f));

    // So does one built from the interface.
    const IConstCurveInfo& asInterface = info;
    // The static type of the argument selects the constructor: through the interface reference
    // this is not the copy constructor, although the object is the same.
    CCurveInfo fromInterface(asInterface);
    fromInterface.SetYInfo(Axis(7.0f, "dB"));
    EXPECT_EQ(-60.0f, fromInterface.GetDefaultFunction().Evaluate(5.0f));

    // The copy constructor keeps "no explicit default": the copy follows its own Y axis.
    CCurveInfo plainCopy(info);
    plainCopy.SetYInfo(Axis(3.0f, "dB"));
    EXPECT_EQ(3.0f, plainCopy.GetDefaultFunction().Evaluate(5.0f));
}

TEST(CurveInfoTest, ExplicitDefaultIsCloned)
{
    Zephal::Math::CConstantFunction function(4.0f);
    CCurveInfo info("c", "d", Axis(0.0f, "Hz"), Axis(1.0f, "dB"), &function);
    // The record keeps its clone of 4. The Y default of 1 plays no part either, since an explicit
    // function takes precedence.
    function.SetValue(9.0f);
    EXPECT_EQ(4.0f, info.GetDefaultFunction().Evaluate(0.0f));
    EXPECT_NE(static_cast<const Zephal::Math::IFunction*>(&function), &info.GetDefaultFunction());
    EXPECT_STREQ("Hz", info.GetXInfo().GetUnit());
    EXPECT_STREQ("dB", info.GetYInfo().GetUnit());

    // An explicit default is cloned again for the copy, so the two records do not share one
    // function object.
    CCurveInfo copy(info);
    EXPECT_EQ(4.0f, copy.GetDefaultFunction().Evaluate(0.0f));
    EXPECT_NE(&info.GetDefaultFunction(), &copy.GetDefaultFunction());
}

TEST(CurveInfoTest, SetXInfoFiresTheAxisEventThenOneCurveEvent)
{
    CCurveInfo info("c", "d");
    std::string order;
    // Each listener appends one letter, so the string shows both the order and the number of
    // events.
    CFunctionCommand onAxis([&] { order += 'x'; });
    CFunctionCommand onCurve([&] { order += 'c'; });
    info.GetXInfo().GetChangedEvent().AddListener(onAxis);
    info.GetChangedEvent().AddListener(onCurve);

    info.SetXInfo(Axis(1.0f, "Hz"));
    EXPECT_EQ("xc", order);
    EXPECT_STREQ("Hz", info.GetXInfo().GetUnit());

    // The axis record itself as the source.
    order.clear();
    // Source and target are the same record, so the copy must not destroy what it is still
    // reading; the events are raised as usual.
    info.SetXInfo(info.GetXInfo());
    EXPECT_EQ("xc", order);
    EXPECT_STREQ("Hz", info.GetXInfo().GetUnit());

    info.GetXInfo().GetChangedEvent().RemoveListener(&onAxis);
    info.GetChangedEvent().RemoveListener(&onCurve);
}

TEST(CurveInfoTest, CopyFromFiresExactlyOnce)
{
    CCurveInfo source("Source", "desc", Axis(1.0f, "Hz"), Axis(-6.0f, "dB"), nullptr);
    CCurveInfo info("Target", nullptr);
    CCountingCommand events;
    info.GetChangedEvent().AddListener(events);

    // Name, description, both axes and the default are replaced, but listeners hear one event
    // after all of it, so the axis changes inside the copy must not be passed on separately.
    info.CopyFrom(source);
    EXPECT_EQ(1, events.GetCount());
    EXPECT_STREQ("Source", info.GetName());
    EXPECT_STREQ("desc", info.GetDescription());
    EXPECT_STREQ("dB", info.GetYInfo().GetUnit());
    EXPECT_EQ(-6.0f, info.GetDefaultFunction().Evaluate(0.0f));

    // Copying from itself keeps the contents and still notifies.
    info.CopyFrom(info);
    EXPECT_EQ(2, events.GetCount());
    EXPECT_STREQ("Source", info.GetName());
    EXPECT_EQ(-6.0f, info.GetDefaultFunction().Evaluate(0.0f));

    // Assignment is CopyFrom; the axis listener still works afterwards.
    info = source;
    EXPECT_EQ(3, events.GetCount());
    // The count rises by exactly one, so assignment has neither lost the link to the Y axis nor
    // doubled it.
    info.SetYInfo(Axis(0.0f, "V"));
    EXPECT_EQ(4, events.GetCount());

    // The name passed in is the record's own buffer, so it has to be copied before that buffer is
    // released.
    info.SetName(info.GetName());
    // A null description is kept as null and not turned into empty text. With the name this makes
    // two more events, 4 + 2 = 6.
    info.SetDescription(nullptr);
    EXPECT_EQ(6, events.GetCount());
    EXPECT_STREQ("Source", info.GetName());
    EXPECT_EQ(nullptr, info.GetDescription());
    info.GetChangedEvent().RemoveListener(&events);
}

TEST(CurveInfoTest, CopiesListenToTheirOwnAxes)
{
    CCountingCommand originalEvents;
    CCountingCommand copyEvents;
    // Allocated on the heap so that it can be deleted while the copy lives on.
    CCurveInfo* original = new CCurveInfo("o", "d");
    original->GetChangedEvent().AddListener(originalEvents);
    CCurveInfo copy(*original);
    copy.GetChangedEvent().AddListener(copyEvents);

    // Only the copy's listener is called. If the link had been copied along with the axes, the
    // original would be notified instead.
    copy.SetXInfo(Axis(2.0f, "s"));
    EXPECT_EQ(0, originalEvents.GetCount());
    EXPECT_EQ(1, copyEvents.GetCount());

    original->GetChangedEvent().RemoveListener(&originalEvents);
    delete original;
    // The original is gone by now, so this event can arrive only through the copy's own link.
    copy.SetYInfo(Axis(3.0f, "s"));
    EXPECT_EQ(2, copyEvents.GetCount());
    copy.GetChangedEvent().RemoveListener(&copyEvents);
}

TEST(CurveInfoTest, ByValueVectorsKeepListenersBoundAcrossReallocation)
{
    // Items are moved by assignment and not as raw bytes: each record's axes hold a listener tied
    // to that record, and a byte copy would leave it pointing into the old storage.
    typedef Zephal::Core::TDynamicVector<CCurveInfo, Zephal::Core::CStepGrowthStrategy,
                                         Zephal::Core::TEqualOperatorCopier>
        Curves;
    Curves curves(1, 1);
    curves[0].SetName("first");
    curves[0].SetYInfo(Axis(-20.0f, "dB"));
    curves.SetSize(8, true); // reallocates: items are re-created and assigned
    ASSERT_STREQ("first", curves[0].GetName());

    CCountingCommand events;
    curves[0].GetChangedEvent().AddListener(events);
    // One event from the relocated item shows that its axis is linked to the record at its new
    // address.
    curves[0].SetXInfo(Axis(1.0f, "Hz"));
    EXPECT_EQ(1, events.GetCount());
    EXPECT_EQ(-20.0f, curves[0].GetDefaultFunction().Evaluate(0.0f));
    curves[0].GetChangedEvent().RemoveListener(&events);
}

} // namespace
