#pragma once
// Checks shared by the tests of every object with an edit gesture: begin and end act on
// transitions only, and the flag changes before its event is notified.
//
// Threads: the test's own thread only.

#include "Support/FunctionCommand.h"
#include "Zephal/Core/CaptureInterface.h"

#include <gtest/gtest.h>

namespace Zephal
{
namespace Testing
{

inline void ExpectGestureOnTransitionsOnly(Core::ICapture& capture)
{
    int begins = 0;
    int ends = 0;
    bool capturedInBegin = false;
    bool capturedInEnd = true;
    CFunctionCommand onBegin(
        [&]
        {
            ++begins;
            capturedInBegin = capture.IsCaptured();
        });
    CFunctionCommand onEnd(
        [&]
        {
            ++ends;
            capturedInEnd = capture.IsCaptured();
        });
    capture.GetBeginCaptureEvent().AddListener(onBegin);
    capture.GetEndCaptureEvent().AddListener(onEnd);

    EXPECT_FALSE(capture.IsCaptured());
    // Ending a gesture that is not running does nothing.
    capture.EndCapture();
    EXPECT_EQ(0, ends);

    capture.BeginCapture();
    capture.BeginCapture();
    EXPECT_TRUE(capture.IsCaptured());
    EXPECT_EQ(1, begins);
    EXPECT_TRUE(capturedInBegin);

    // No nesting: one end closes the gesture however many begins came before it.
    capture.EndCapture();
    EXPECT_FALSE(capture.IsCaptured());
    EXPECT_EQ(1, ends);
    EXPECT_FALSE(capturedInEnd);
    capture.EndCapture();
    EXPECT_EQ(1, ends);

    // A new gesture starts normally after the previous one ended.
    capture.BeginCapture();
    capture.EndCapture();
    EXPECT_EQ(2, begins);
    EXPECT_EQ(2, ends);

    capture.GetBeginCaptureEvent().RemoveListener(&onBegin);
    capture.GetEndCaptureEvent().RemoveListener(&onEnd);
}

} // namespace Testing
} // namespace Zephal
