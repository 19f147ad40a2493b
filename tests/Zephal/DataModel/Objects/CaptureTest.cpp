/*
 * Checks the bare begin and end gesture object, first directly and then through its interface.
 * Begin and end flip a flag and notify listeners, and a call that would not change the flag is
 * ignored. Listeners may call back into the object while they are being notified.
 */
#include "Zephal/DataModel/Objects/Capture.h"

#include "GestureChecks.h"
#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

using Zephal::Core::CCapture;
using Zephal::Testing::CCountingCommand;

TEST(CCaptureTest, NewGestureIsNotCaptured)
{
    CCapture capture;
    EXPECT_FALSE(capture.IsCaptured());
}

TEST(CCaptureTest, BeginAndEndActOnTransitionsOnly)
{
    CCapture capture;
    Zephal::Testing::ExpectGestureOnTransitionsOnly(capture);
}

TEST(CCaptureTest, WorksThroughTheInterface)
{
    CCapture capture;
    Zephal::Core::ICapture& face = capture;
    CCountingCommand begin;
    CCountingCommand end;
    face.GetBeginCaptureEvent().AddListener(begin);
    face.GetEndCaptureEvent().AddListener(end);
    face.BeginCapture();
    face.EndCapture();
    EXPECT_EQ(1, begin.GetCount());
    EXPECT_EQ(1, end.GetCount());
    // The commands are destroyed before the capture, so they are taken off its events first.
    face.GetBeginCaptureEvent().RemoveListener(&begin);
    face.GetEndCaptureEvent().RemoveListener(&end);
}

// A listener of the begin event may end the gesture at once: the end event then fires inside
// the begin notification and the object is left not captured.
TEST(CCaptureTest, ListenerMayEndTheGestureItBegan)
{
    CCapture capture;
    // This works because the flag is set before the begin event goes out; otherwise the nested end
    // would find no gesture running and be ignored, leaving the object captured.
    Zephal::Testing::CFunctionCommand endAtOnce([&] { capture.EndCapture(); });
    CCountingCommand end;
    capture.GetBeginCaptureEvent().AddListener(endAtOnce);
    capture.GetEndCaptureEvent().AddListener(end);
    capture.BeginCapture();
    EXPECT_FALSE(capture.IsCaptured());
    EXPECT_EQ(1, end.GetCount());
    capture.GetBeginCaptureEvent().RemoveListener(&endAtOnce);
    capture.GetEndCaptureEvent().RemoveListener(&end);
}
