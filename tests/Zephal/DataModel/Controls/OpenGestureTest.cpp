#include "Zephal/DataModel/Controls/OpenGesture.h"

#include <gtest/gtest.h>

#include <new>

using Zephal::DataModel::Controls::TOpenGesture;

namespace
{

// A value object that counts its gestures' ends and whose gesture may fail to begin (as one
// whose listeners cannot be told, out of memory).
struct SObject
{
    bool failBegin = false;
    int begun = 0;
    int ended = 0;

    void BeginCapture()
    {
        if (failBegin)
            throw std::bad_alloc();
        ++begun;
    }
    void EndCapture() { ++ended; }
};

} // namespace

// A gesture whose object refused to begin it is not open: nothing ends it there later, neither
// End nor the destructor, also when it was moving from a gesture open on another object (which
// ends there once, as a move ends it).
TEST(TOpenGestureTest, AGestureThatFailedToBeginIsNotEnded)
{
    for (const bool movedFromAnother : {false, true})
    {
        SCOPED_TRACE(movedFromAnother ? "moved from another object" : "begun afresh");
        SObject first, failing;
        failing.failBegin = true;
        {
            TOpenGesture<SObject> gesture;
            if (movedFromAnother)
                gesture.Begin(first);
            EXPECT_THROW(gesture.Begin(failing), std::bad_alloc);
            EXPECT_FALSE(gesture.IsOpen());
            EXPECT_EQ(nullptr, gesture.GetObject());
            EXPECT_FALSE(gesture.End()) << "no gesture of its own to end";
        }
        EXPECT_EQ(0, failing.ended) << "an end of a gesture that never began";
        EXPECT_EQ(movedFromAnother ? 1 : 0, first.begun);
        EXPECT_EQ(first.begun, first.ended);
    }
}
