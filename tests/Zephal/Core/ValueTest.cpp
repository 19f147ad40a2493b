/*
 * Checks TValue for numbers, text and cloned objects, together with the change event it raises.
 * Each test hooks a counting or reading command to the event, sets values and compares the count
 * with the number of real changes. Plain values and text notify only when the content differs,
 * while the object holder notifies on every successful set. Text and objects are copied in, so the
 * caller's originals stay independent.
 */
#include "Zephal/Core/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace Zephal::Core;

namespace
{
class CCounter
{
public:
    void OnChanged() { ++m_Count; }
    int m_Count = 0;
};

// A minimal polymorphic object with a Clone, standing in for a function object.
class IShape
{
public:
    virtual ~IShape() {}
    virtual int GetSides() const = 0;
    virtual IShape* Clone() const = 0;
};

class CShape : public IShape
{
public:
    // With clonable false, Clone returns null, which lets a test play through a failed copy.
    explicit CShape(int sides, bool clonable = true) : m_Sides(sides), m_Clonable(clonable)
    {
        ++s_Alive;
    }
    // Counts copies too, since clones are made here and the destructor counts them down.
    CShape(CShape const& other) : IShape(), m_Sides(other.m_Sides), m_Clonable(other.m_Clonable)
    {
        ++s_Alive;
    }
    ~CShape() override { --s_Alive; }
    int GetSides() const override { return m_Sides; }
    IShape* Clone() const override { return m_Clonable ? new CShape(*this) : nullptr; }

    int m_Sides;
    bool m_Clonable;
    static int s_Alive;
};
int CShape::s_Alive = 0;
} // namespace

TEST(ValueTest, NotifiesOnlyOnChange)
{
    CCounter counter;
    TCommand<CCounter> command(&counter, &CCounter::OnChanged);
    TValue<int> value(3);
    TIValue<int>& asInterface = value;
    // Added after construction, so the initial 3 is not counted as a change.
    asInterface.GetValueChangedEvent().AddListener(&command);
    EXPECT_EQ(3, asInterface.GetValue());
    asInterface.SetValue(3);
    EXPECT_EQ(0, counter.m_Count);
    asInterface.SetValue(4);
    EXPECT_EQ(1, counter.m_Count);
    EXPECT_EQ(4, value.GetValue());

    TValue<bool> flag;
    EXPECT_FALSE(flag.GetValue());
    flag.GetValueChangedEvent().AddListener(&command);
    flag.SetValue(false);
    flag.SetValue(true);
    flag.SetValue(true);
    // The same command serves both holders: one change from the int and one from the bool, as
    // setting false on a default false is none.
    EXPECT_EQ(2, counter.m_Count);
}

TEST(ValueTest, ValueIsStoredBeforeListenersRun)
{
    TValue<double> value(1.0);
    struct CReader : ICommand
    {
        TValue<double>* value;
        double seen = 0;
        // Reads the holder from inside the notification, so an event raised before storing would
        // show the old 1.0.
        void Execute() override { seen = value->GetValue(); }
    } reader;
    reader.value = &value;
    value.GetValueChangedEvent().AddListener(&reader);
    value.SetValue(2.5);
    EXPECT_EQ(2.5, reader.seen);
}

TEST(ValueTest, FloatingHoldersIgnoreNaN)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct CCase
    {
        double initial;
        double set;
        double expected;
        int notifications;
    };
    // NaN is ignored on setting, and 0.0 to -0.0 is no change because the two compare equal.
    // Infinity is an ordinary new value.
    CCase const cases[] = {
        {1.0, 1.0, 1.0, 0},  {1.0, 2.0, 2.0, 1}, {1.0, nan, 1.0, 0},
        {0.0, -0.0, 0.0, 0}, {1.0, inf, inf, 1}, {nan, 5.0, 5.0, 1}, // NaN initial stored as 0
    };
    for (CCase const& c : cases)
    {
        CCounter counter;
        TCommand<CCounter> command(&counter, &CCounter::OnChanged);
        TValue<double> value(c.initial);
        value.GetValueChangedEvent().AddListener(&command);
        value.SetValue(c.set);
        EXPECT_EQ(c.expected, value.GetValue()) << c.initial << " -> " << c.set;
        EXPECT_EQ(c.notifications, counter.m_Count) << c.initial << " -> " << c.set;
    }

    TValue<double> fromNaN(nan);
    EXPECT_EQ(0.0, fromNaN.GetValue());

    TValue<float> single(1.0f);
    single.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(1.0f, single.GetValue());
}

TEST(ValueTest, TextHolderOwnsACopy)
{
    CCounter counter;
    TCommand<CCounter> command(&counter, &CCounter::OnChanged);
    TValue<char const*> text;
    EXPECT_EQ(nullptr, text.GetValue());
    text.GetValueChangedEvent().AddListener(&command);

    text.SetValue(nullptr); // null to null: no change
    EXPECT_EQ(0, counter.m_Count);

    char buffer[] = "hello";
    text.SetValue(buffer);
    EXPECT_EQ(1, counter.m_Count);
    // A different address shows that the holder made its own copy, so the edit of the buffer below
    // does not reach it.
    EXPECT_NE(buffer, text.GetValue());
    buffer[0] = 'j';
    EXPECT_STREQ("hello", text.GetValue());

    text.SetValue("hello"); // equal text: no change
    EXPECT_EQ(1, counter.m_Count);

    // The argument points into the text about to be replaced, so the new copy must be made before
    // the old one is freed.
    text.SetValue(text.GetValue() + 2); // a suffix of the held text itself
    EXPECT_STREQ("llo", text.GetValue());
    EXPECT_EQ(2, counter.m_Count);

    // Empty text and null are different values: going from "llo" to "" and then to null makes two
    // changes, bringing the count to 4.
    text.SetValue("");
    EXPECT_STREQ("", text.GetValue());
    text.SetValue(nullptr);
    EXPECT_EQ(nullptr, text.GetValue());
    EXPECT_EQ(4, counter.m_Count);

    TValue<char const*> initial("abc");
    TValue<char const*> copy(initial);
    EXPECT_STREQ("abc", copy.GetValue());
    EXPECT_NE(initial.GetValue(), copy.GetValue());
    // At this point text holds null, so the assignment must drop the copied "abc".
    copy = text;
    EXPECT_EQ(nullptr, copy.GetValue());
}

TEST(ValueTest, ObjectHolderOwnsACloneAndNotifiesEveryTime)
{
    {
        CCounter counter;
        TCommand<CCounter> command(&counter, &CCounter::OnChanged);
        CShape triangle(3);
        TValue<IShape const&> shape(triangle);
        TIValue<IShape const&>& asInterface = shape;
        EXPECT_NE(&triangle, &asInterface.GetValue());
        EXPECT_EQ(3, asInterface.GetValue().GetSides());
        asInterface.GetValueChangedEvent().AddListener(&command);

        // The temporary dies at the end of this statement, so the holder can only go on with a
        // clone.
        asInterface.SetValue(CShape(3)); // same content: still notifies
        EXPECT_EQ(1, counter.m_Count);
        asInterface.SetValue(CShape(4));
        EXPECT_EQ(4, shape.GetValue().GetSides());
        // The argument is the held object itself, so it has to be cloned before it is deleted.
        asInterface.SetValue(shape.GetValue()); // setting the held object itself
        EXPECT_EQ(4, shape.GetValue().GetSides());
        EXPECT_EQ(3, counter.m_Count);

        // A failed copy keeps the old object and notifies nothing.
        asInterface.SetValue(CShape(5, false));
        EXPECT_EQ(4, shape.GetValue().GetSides());
        EXPECT_EQ(3, counter.m_Count);
        EXPECT_TRUE(shape.HasValue());
    }
    // The local, the temporaries and the clones are all gone by now; anything above 0 would be a
    // leaked clone.
    EXPECT_EQ(0, CShape::s_Alive);
}
