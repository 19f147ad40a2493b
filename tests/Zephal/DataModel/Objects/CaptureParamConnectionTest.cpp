/*
 * Checks a two-way connection that keeps a pair of parameters in step. Enabling or resuming pushes
 * the first into the second, and from then on a change of either side is mapped to the other. The
 * way back uses the inverse of the mapping, so curve and reversal are both undone. Gestures are
 * repeated in both directions, and those the connection opened are closed when it is disabled or
 * disconnected. The fixture gives both parameters the range 0 to 1, which some tests replace.
 */
#include "Zephal/DataModel/Objects/CaptureParamConnection.h"

#include <gtest/gtest.h>

#include "LinkTestSupport.h"

using namespace Zephal;
using namespace Zephal::DataModel::Objects;
using Zephal::Testing::CParamRecorder;
using Zephal::Testing::SetRange;

namespace
{

class CaptureParamConnectionTest : public ::testing::Test
{
protected:
    CaptureParamConnectionTest()
    {
        SetRange(first, 0.0f, 1.0f);
        SetRange(second, 0.0f, 1.0f);
    }

    CCaptureParam first;
    CCaptureParam second;
};

TEST_F(CaptureParamConnectionTest, ConstructorTakesSecondThenFirst)
{
    // The second parameter is the first argument. The two have the same type, so the compiler
    // cannot catch a swap, which would reverse the direction of the initial push.
    CCaptureParamConnection connection(&second, &first);
    EXPECT_EQ(&first, connection.GetFirst());
    EXPECT_EQ(&second, connection.GetSecond());
}

TEST_F(CaptureParamConnectionTest, EnablingPushesFirstIntoSecondAndBothWaysAfter)
{
    first.SetValue(0.3f);
    second.SetValue(0.8f);
    CCaptureParamConnection connection;
    connection.SetFirst(&first);
    connection.SetSecond(&second);
    // The first side wins at this moment: its 0.3 replaces the 0.8 held by the second.
    connection.Enable(true);
    EXPECT_FLOAT_EQ(0.3f, second.GetValue());
    second.SetValue(0.6f);
    EXPECT_FLOAT_EQ(0.6f, first.GetValue());
    first.SetValue(0.1f);
    EXPECT_FLOAT_EQ(0.1f, second.GetValue());

    connection.Enable(false);
    first.SetValue(0.9f);
    EXPECT_FLOAT_EQ(0.1f, second.GetValue());
}

TEST_F(CaptureParamConnectionTest, ConstraintLetsTheClampFlowBack)
{
    struct
    {
        bool constraint;
        float firstAfter;
    } cases[] = {{true, 5.0f}, {false, 8.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.constraint);
        CCaptureParam a;
        CCaptureParam b;
        SetRange(a, 0.0f, 10.0f);
        SetRange(b, 0.0f, 5.0f);
        CCaptureParamConnection connection(&b, &a);
        connection.SetConstraint(c.constraint);
        connection.Enable(true);
        // The second parameter clamps 8 to 5. With the constraint that 5 is written back into the
        // first; without it the first keeps 8 and the two sides stay different.
        a.SetValue(8.0f);
        EXPECT_FLOAT_EQ(5.0f, b.GetValue());
        EXPECT_FLOAT_EQ(c.firstAfter, a.GetValue());
    }
}

TEST_F(CaptureParamConnectionTest, NonLinearCurveMapsBackThroughItsInverse)
{
    CCaptureParamConnection connection(&second, &first);
    connection.SetConstraint(true);
    connection.SetNormalized(true);
    connection.SetResponseCurve(8); // square one way, square root the other
    connection.Enable(true);

    first.SetValue(0.5f);
    EXPECT_FLOAT_EQ(0.25f, second.GetValue());
    // The inverse of the square is used on the way back: the square root of 0.81 is 0.9.
    second.SetValue(0.81f);
    EXPECT_FLOAT_EQ(0.9f, first.GetValue());
    // The round trip settles: the second keeps what was written into it.
    EXPECT_NEAR(0.81f, second.GetValue(), 1e-6f);

    // Reverse is undone on the way back as well.
    connection.SetReverse(true);
    // Reversal is undone first and the curve second: 1 - 0.75 = 0.25, whose square root is 0.5.
    // Going forward, 0.5 squared is 0.25, and reversed that is 0.75 again.
    second.SetValue(0.75f);
    EXPECT_FLOAT_EQ(0.5f, first.GetValue());
    EXPECT_NEAR(0.75f, second.GetValue(), 1e-6f);
}

TEST_F(CaptureParamConnectionTest, PlainReverseMapsBothWays)
{
    SetRange(first, 0.0f, 10.0f);
    SetRange(second, 0.0f, 10.0f);
    CCaptureParamConnection connection(&second, &first);
    connection.SetReverse(true);
    first.SetValue(3.0f);
    connection.Enable(true);
    EXPECT_FLOAT_EQ(7.0f, second.GetValue());
    // Without normalization, reversal mirrors the value within the range, so 3 went over as 10 - 3
    // = 7 and 8 comes back as 10 - 8 = 2.
    second.SetValue(8.0f);
    EXPECT_FLOAT_EQ(2.0f, first.GetValue());
}

TEST_F(CaptureParamConnectionTest, DiffModeMovesByTheChange)
{
    first.SetValue(0.2f);
    CCaptureParamConnection connection(&second, &first);
    connection.SetDiffMode(true);
    EXPECT_TRUE(connection.IsDiffMode());
    second.SetValue(0.5f);
    // In this mode enabling copies nothing, so the second keeps 0.5. The later move of the first
    // from 0.2 to 0.3 adds 0.1 and gives 0.6.
    connection.Enable(true);
    EXPECT_FLOAT_EQ(0.5f, second.GetValue());
    first.SetValue(0.3f);
    EXPECT_FLOAT_EQ(0.6f, second.GetValue());
}

TEST_F(CaptureParamConnectionTest, GesturesAreRepeatedAlsoWhilePaused)
{
    CCaptureParamConnection connection(&second, &first);
    connection.Enable(true);
    // Pausing holds back values only. The second takes part in the gesture yet stays at 0 until
    // the connection resumes.
    connection.Pause(true);
    CParamRecorder recorder(second);
    first.BeginCapture();
    first.SetValue(0.7f);
    EXPECT_TRUE(second.IsCaptured());
    EXPECT_EQ(0.0f, second.GetValue());
    first.EndCapture();
    EXPECT_EQ("begin end", recorder.Joined());

    second.BeginCapture();
    EXPECT_TRUE(first.IsCaptured());
    second.EndCapture();
    EXPECT_FALSE(first.IsCaptured());

    // Resuming synchronises again.
    connection.Pause(false);
    EXPECT_FLOAT_EQ(0.7f, second.GetValue());
}

TEST_F(CaptureParamConnectionTest, DisablingMidGestureEndsOnlyTheRepeatedGesture)
{
    CCaptureParamConnection connection(&second, &first);
    connection.Enable(true);
    first.BeginCapture();
    ASSERT_TRUE(second.IsCaptured());
    // The connection ends the gesture it opened on the second, but the first's gesture belongs to
    // whoever began it and stays open.
    connection.Enable(false);
    EXPECT_FALSE(second.IsCaptured());
    EXPECT_TRUE(first.IsCaptured());

    // Enabling while the second is in a gesture begins one on the first.
    first.EndCapture();
    second.BeginCapture();
    connection.Enable(true);
    EXPECT_TRUE(first.IsCaptured());
    // Disconnecting closes the repeated gesture and drops both parameters and their listeners. The
    // enabled state survives, as the check below shows.
    connection.Disconnect();
    EXPECT_FALSE(first.IsCaptured());
    EXPECT_EQ(nullptr, connection.GetFirst());
    EXPECT_EQ(nullptr, connection.GetSecond());
    EXPECT_TRUE(connection.IsEnabled());
    EXPECT_EQ(0, Testing::ListenersCount(second.GetValueChangedEvent()));
}

} // namespace
