/*
 * Checks that Connect notifies one listener while Get still returns the old object and another
 * once it returns the new one.
 */
#include "Zephal/Core/ConnectablePointer.h"

#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Zephal::Core::TConnectablePointer;
using Zephal::Testing::CFunctionCommand;

TEST(ConnectablePointerTest, EveryConnectIsAnnouncedBeforeAndAfter)
{
    int a = 1, b = 2;
    TConnectablePointer<int> pointer(a);
    std::string log;
    // Capturing by reference makes the listener read the target at the moment it is notified.
    CFunctionCommand before([&]() { log += "before " + std::to_string(pointer.Get()) + ";"; });
    CFunctionCommand after([&]() { log += "after " + std::to_string(pointer.Get()) + ";"; });
    pointer.GetBeforeChangeEvent().AddListener(before);
    pointer.GetAfterChangeEvent().AddListener(after);
    EXPECT_EQ(&a, &pointer.Get());
    pointer.Connect(b);
    EXPECT_EQ("before 1;after 2;", log);
    // The same object again still notifies both.
    log.clear();
    static_cast<Zephal::Core::TIConnect<int>&>(pointer).Connect(b);
    EXPECT_EQ("before 2;after 2;", log);
    // The listeners are declared after the pointer and so destroyed before it; they are taken off
    // while they still exist.
    pointer.GetBeforeChangeEvent().RemoveListener(&before);
    pointer.GetAfterChangeEvent().RemoveListener(&after);
}

} // namespace
