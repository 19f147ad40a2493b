/*
 * Checks the Kit's basic objects against real instances: strings, arrays, autorelease pools,
 * notifications, screens and threads, then the Kit's start and shutdown. Most tests follow one
 * path: create an object holding one reference, act on it, compare contents, retain counts, live
 * instance counts and recorded faults, then release by hand. Misuse shows up as a null or zero
 * result plus a recorded fault, so a test that expects no misuse ends by requiring the fault list
 * to be empty. The notification tests share global vectors that their handlers fill, and must
 * clear them before posting. The last test runs without the fixture because it calls Initialize
 * and Shutdown itself.
 */
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSArray.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Kit/NSNumber.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSThread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace
{

using Testing::CKitTest;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class FoundationTest : public CKitTest
{
};

TEST_F(FoundationTest, StringsMeasureAndIndexInUTF16)
{
    struct SCase
    {
        const char* Text;
        // The expected code units; their number is also the expected GetLength, which counts units
        // and not bytes or characters.
        std::vector<unichar> UTF16;
    };
    // The surrogate pair worked through: 0x1F3B5 - 0x10000 = 0xF3B5; its upper bits 0x3C added to
    // 0xD800 give 0xD83C, its low ten bits 0x3B5 added to 0xDC00 give 0xDFB5. Four bytes of UTF-8
    // thus measure 2.
    const SCase cases[] = {
        {"", {}},
        {"abc", {'a', 'b', 'c'}},
        {"\xC3\xA9\xE2\x82\xAC", {0x00E9, 0x20AC}}, // "é€"
        {"\xF0\x9F\x8E\xB5", {0xD83C, 0xDFB5}},     // U+1F3B5: a surrogate pair
        {"x\xEF\xBF\xBFy", {'x', 0xFFFF, 'y'}},     // the last BMP code point
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},     // U+10FFFF
    };
    for (const SCase& c : cases)
    {
        CNSString* string = CNSString::NewWithUTF8String(c.Text);
        ASSERT_NE(nullptr, string) << c.Text;
        EXPECT_STREQ(c.Text, string->GetUTF8String());
        // An ASSERT, as the loop below indexes by the expected size: a shorter string would be
        // read past its end and add faults that hide the real failure.
        ASSERT_EQ(c.UTF16.size(), string->GetLength()) << c.Text;
        for (size_t i = 0; i < c.UTF16.size(); ++i)
            EXPECT_EQ(c.UTF16[i], string->CharacterAtIndex(i)) << c.Text << " at " << i;
        Release(string);
    }
    // Also shows that making and measuring an empty string is no misuse.
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(FoundationTest, MalformedUTF8GivesNil)
{
    // What some of these would decode to if let through: C0 AF gives 0x2F in two bytes where one
    // is enough, ED A0 80 gives 0xD800, and F4 90 80 80 gives 0x110000, one past the last code
    // point. The final entry uses a five-byte lead, which UTF-8 does not have.
    const char* bad[] = {
        "a\xFF",            // not a lead byte
        "\xC3",             // cut sequence
        "\xE2\x82",         // cut sequence
        "\xC0\xAF",         // overlong '/'
        "\xE0\x80\xAF",     // overlong
        "\xED\xA0\x80",     // a surrogate code point
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\x80",             // a lone continuation byte
        "\xF8\x88\x80\x80\x80",
    };
    // Taken before the loop so that the later comparison shows only what the refused strings left
    // behind.
    const long live = GetLiveInstanceCount(CNSString::GetNSStringClass());
    for (const char* text : bad)
        EXPECT_EQ(nullptr, CNSString::NewWithUTF8String(text)) << "case " << text;
    EXPECT_EQ(live, GetLiveInstanceCount(CNSString::GetNSStringClass())) << "refused strings go";
    EXPECT_TRUE(GetFaults().empty()) << "the platform answers nil here without raising";

    // A null pointer also yields null but does record a fault, unlike malformed bytes, so this has
    // to come after the check for an empty fault list.
    EXPECT_EQ(nullptr, CNSString::NewWithUTF8String(nullptr));
    EXPECT_EQ(1u, CountFaults("Kit: initWithUTF8String: nil string"));
}

TEST_F(FoundationTest, KitOperationsCountForTheirSelectors)
{
    CNSString* string = CNSString::NewWithUTF8String("abc");
    // The results are dropped on purpose: the calls matter here, two of length and one of
    // characterAtIndex:.
    string->GetLength();
    string->GetLength();
    string->CharacterAtIndex(0);
    EXPECT_EQ(2u, GetSelectorCount("length"));
    EXPECT_EQ(1u, GetSelectorCount("characterAtIndex:"));
    EXPECT_EQ(1u, GetSelectorCount("initWithUTF8String:"));
    // Read before the Release below, while CharacterAtIndex is the latest logged call. The ASSERT
    // after it guards back(), which is undefined on an empty vector.
    const std::vector<SCallLogEntry> log = GetCallLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("NSString", log.back().ClassName);
    EXPECT_EQ("characterAtIndex:", log.back().Selector);
    Release(string);
}

TEST_F(FoundationTest, StringIndexOutOfRangeAndEquality)
{
    CNSString* one = CNSString::NewWithUTF8String("\xC3\xA9\xE2\x82\xAC");
    CNSString* same = CNSString::NewWithUTF8String("\xC3\xA9\xE2\x82\xAC");
    // Also two units long, differing from the others only in the first, so equal length alone
    // cannot pass for equality.
    CNSString* other = CNSString::NewWithUTF8String("e\xE2\x82\xAC");
    EXPECT_EQ(0x20AC, one->CharacterAtIndex(1));
    // With length 2 the valid indexes are 0 and 1. Index 2 returns 0 and records a fault, so the
    // caller carries on with a zero unit.
    EXPECT_EQ(0, one->CharacterAtIndex(2));
    EXPECT_EQ(1u, CountFaults("Kit: characterAtIndex: index 2 out of range (length 2)"));
    EXPECT_TRUE(one->IsEqualToString(same));
    EXPECT_FALSE(one->IsEqualToString(other));
    EXPECT_FALSE(one->IsEqualToString(nullptr));
    // IsKindOfClass accepts an ancestor as well as the object's own class; the next check pins
    // NSObject as the direct superclass.
    EXPECT_TRUE(one->IsKindOfClass(CNSObject::GetNSObjectClass()));
    EXPECT_EQ(CNSObject::GetNSObjectClass(), one->GetSuperclass());
    Release(one);
    Release(same);
    Release(other);
}

TEST_F(FoundationTest, ArraysRetainTheirObjects)
{
    CNSArray* array = CNSArray::NewWithCapacity(CNSArray::GetNSMutableArrayClass(), 2);
    ASSERT_NE(nullptr, array);
    CNSString* string = CNSString::NewWithUTF8String("one");
    array->AddObject(string);
    // One reference is the test's, the other the array's.
    EXPECT_EQ(2, GetRetainCount(string));
    // NumberWithInt returns an autoreleased object, so a pool must be in place. Once the pool is
    // released, the array's reference is what keeps the number alive for the checks below.
    CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
    array->AddObject(CNSNumber::NumberWithInt(42));
    Release(pool);
    ASSERT_EQ(2u, array->GetCount());
    EXPECT_EQ(string, array->ObjectAtIndex(0));
    // The static_cast checks nothing at run time: it relies on index 1 holding the number added
    // above.
    CNSNumber* number = static_cast<CNSNumber*>(AsKitObject(array->ObjectAtIndex(1)));
    ASSERT_NE(nullptr, number);
    EXPECT_EQ(42, number->GetIntValue());

    // The index equals the count, the first one out of range.
    EXPECT_EQ(nullptr, array->ObjectAtIndex(2));
    EXPECT_EQ(1u, CountFaults("Kit: objectAtIndex: index 2 out of range (count 2)"));
    array->AddObject(nullptr);
    EXPECT_EQ(1u, CountFaults("Kit: addObject: nil object"));
    // The refused nil took no slot.
    EXPECT_EQ(2u, array->GetCount());

    // CNSArray stands for both kinds; the class passed in decides whether AddObject is accepted.
    CNSArray* fixed = CNSArray::NewWithCapacity(CNSArray::GetNSArrayClass(), 0);
    fixed->AddObject(string);
    EXPECT_EQ(1u, CountFaults("Kit: addObject: sent to an immutable array"));
    EXPECT_EQ(0u, fixed->GetCount());
    // A class that is not an array class is refused with null, so there is nothing to release.
    EXPECT_EQ(nullptr, CNSArray::NewWithCapacity(CNSString::GetNSStringClass(), 1));

    Release(fixed);
    Release(array);
    // Back from 2 to 1: the mutable array gave up its reference on release, and the immutable one
    // never took any.
    EXPECT_EQ(1, GetRetainCount(string));
    Release(string);
}

TEST_F(FoundationTest, AutoreleaseWithoutAPoolLeaksAndSaysSo)
{
    // The test means something only with no pool in place, so a pool left open stops it here.
    ASSERT_EQ(0u, CNSAutoreleasePool::GetDepth());
    CNSNumber* number = CNSNumber::NumberWithInt(7);
    EXPECT_EQ(1u, CountFaults("Kit: autorelease with no pool in place (NSNumber)"));
    // With no pool to take it, the creation reference stays on the object, which is why the test
    // can and must release it.
    EXPECT_EQ(1, GetRetainCount(number));
    Release(number); // the test cleans up what the platform would leak
}

TEST_F(FoundationTest, ReleasingAnOuterPoolReleasesTheInnerOnesFirst)
{
    CNSAutoreleasePool* outer = CNSAutoreleasePool::New();
    CNSString* a = CNSString::NewWithUTF8String("a");
    // Hands the test's only reference to the outer pool, so "a" must not be released again below.
    Autorelease(a);
    CNSAutoreleasePool* inner = CNSAutoreleasePool::New();
    CNSString* b = CNSString::NewWithUTF8String("b");
    // The count goes 1, then 2 here; the inner pool takes charge of one, which leaves 1 once it
    // drains.
    Retain(b);
    Autorelease(b);
    EXPECT_EQ(2u, CNSAutoreleasePool::GetDepth());
    EXPECT_EQ(1u, inner->GetCount());
    // The inner pool is never released by hand. It goes with the outer one, so neither pointer may
    // be used after this line.
    Release(outer);
    EXPECT_EQ(0u, CNSAutoreleasePool::GetDepth());
    EXPECT_EQ(1, GetRetainCount(b)) << "the inner pool gave up its reference";
    EXPECT_EQ(0, GetLiveInstanceCount(LookUpClass("NSAutoreleasePool")));
    Release(b);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(FoundationTest, APoolMadeInTheMemoryOfAFreedOneStartsAfresh)
{
    const Class poolClass = LookUpClass("NSAutoreleasePool");
    const Class stringClass = CNSString::GetNSStringClass();
    CNSString* kept = CNSString::NewWithUTF8String("kept");
    CNSAutoreleasePool* first = CNSAutoreleasePool::New();
    // A second reference for the pool to consume, so the string outlives it and a repeated release
    // would show in its count.
    Retain(kept);
    Autorelease(kept);
    Autorelease(CNSString::NewWithUTF8String("gone"));
    EXPECT_EQ(2u, first->GetCount());
    // Saved only to compare addresses later; it must not be dereferenced once the pool is
    // released.
    const void* firstMemory = first;
    Release(first);
    EXPECT_EQ(1, GetRetainCount(kept));
    // The baseline after the first pool drained; the two strings made below must be gone again
    // when it is compared.
    const long strings = GetLiveInstanceCount(stringClass);

    // The thread's next pool takes the freed one's memory, and none of its state.
    CNSAutoreleasePool* second = CNSAutoreleasePool::New();
    // Pins the reuse itself: without the same address, the checks for leftover state would prove
    // nothing.
    EXPECT_EQ(firstMemory, static_cast<const void*>(second));
    EXPECT_EQ(0u, second->GetCount());
    EXPECT_EQ(1, GetRetainCount(second));
    EXPECT_EQ(poolClass, second->GetClass());
    EXPECT_EQ(1u, CNSAutoreleasePool::GetDepth());
    EXPECT_EQ(1, GetLiveInstanceCount(poolClass));
    CNSAutoreleasePool* inner = CNSAutoreleasePool::New();
    // The reused memory is occupied by the second pool, so a nested pool must get its own.
    EXPECT_NE(static_cast<void*>(second), static_cast<void*>(inner));
    Autorelease(CNSString::NewWithUTF8String("inner"));
    Autorelease(CNSString::NewWithUTF8String("outer")); // into the inner pool, the innermost
    EXPECT_EQ(2u, inner->GetCount());
    EXPECT_EQ(0u, second->GetCount());
    // Takes the inner pool and both its strings along, though the second pool's own list is empty.
    Release(second);
    EXPECT_EQ(1, GetRetainCount(kept)) << "what the freed pool held is not released again";
    EXPECT_EQ(strings, GetLiveInstanceCount(stringClass));
    EXPECT_EQ(0u, CNSAutoreleasePool::GetDepth());
    EXPECT_EQ(0, GetLiveInstanceCount(poolClass));
    Release(kept);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// An observer class that records what reaches it.
struct SReceived
{
    // A std::string holds its own copy of the text, so it can be read after the post. The object
    // beside it is a bare id, neither retained nor released here.
    std::string Name;
    id Object;
};
// OnNotification appends to both vectors, so the same index in each describes one delivery. They
// outlive a test, hence the clearing at the start of each user.
std::vector<SReceived> g_Received;
std::vector<id> g_Receivers;

// Has the shape of a method implementation: receiver, selector, one argument. A failed ASSERT
// returns from this handler only, not from the test that posted.
void OnNotification(id self, SEL, id argument)
{
    CNSNotification* notification = static_cast<CNSNotification*>(AsKitObject(argument));
    ASSERT_NE(nullptr, notification);
    g_Received.push_back(SReceived{notification->GetName(), notification->GetObject()});
    g_Receivers.push_back(self);
}

Class ObserverClass()
{
    // Built on the first call and kept, so the class name is registered once however many tests
    // ask. The method is added before the class is registered.
    static Class cls = []
    {
        Class c = AllocateClassPair(nullptr, "FoundationTest_Observer");
        AddMethod(c, RegisterSelector("onNotification:"), &OnNotification);
        RegisterClassPair(c);
        return c;
    }();
    return cls;
}

TEST_F(FoundationTest, ObserversGetOnlyWhatTheyAskedForAndNothingAfterTheirDeath)
{
    g_Received.clear();
    g_Receivers.clear();
    const SEL selector = RegisterSelector("onNotification:");
    CNSNotificationCenter* center = CNSNotificationCenter::DefaultCenter();
    id observer = CreateInstance(ObserverClass());
    id any = CreateInstance(ObserverClass());
    id source = CreateInstance(CNSObject::GetNSObjectClass());
    id otherSource = CreateInstance(CNSObject::GetNSObjectClass());
    center->AddObserver(observer, selector, "N", source);
    // Null for name and object means any name from any source.
    center->AddObserver(any, selector, nullptr, nullptr);

    center->PostNotificationName("N", source);
    center->PostNotificationName("N", otherSource);
    center->PostNotificationName("M", source);
    // The first post reaches both observers and the other two reach only the wildcard one: 2 + 1 +
    // 1 = 4. The indexing below needs all four.
    ASSERT_EQ(4u, g_Received.size());
    // In order of registration: the ("N", source) observer first.
    EXPECT_EQ(observer, g_Receivers[0]);
    EXPECT_EQ("N", g_Received[0].Name);
    EXPECT_EQ(source, g_Received[0].Object);
    EXPECT_EQ(any, g_Receivers[1]);
    EXPECT_EQ(any, g_Receivers[2]);
    EXPECT_EQ(otherSource, g_Received[2].Object);
    EXPECT_EQ(any, g_Receivers[3]);
    EXPECT_EQ("M", g_Received[3].Name);
    EXPECT_EQ(1, GetRetainCount(observer)) << "observers are not retained";

    // The observer dies while still registered: nothing reaches it afterwards (ASan would see it).
    Release(observer);
    g_Received.clear();
    g_Receivers.clear();
    center->PostNotificationName("N", source);
    ASSERT_EQ(1u, g_Receivers.size());
    EXPECT_EQ(any, g_Receivers[0]);

    // Removal by name matches registrations made under that name, so the wildcard one stays.
    center->RemoveObserver(any, "M", nullptr);
    EXPECT_EQ(1u, center->GetObserverCount()) << "registered for every name, not for \"M\" alone";
    // Null name and object here match whatever the observer registered.
    center->RemoveObserver(any, nullptr, nullptr);
    EXPECT_EQ(0u, center->GetObserverCount());
    g_Received.clear();
    center->PostNotificationName("N", source);
    EXPECT_TRUE(g_Received.empty());

    // A registration naming an object that dies goes with it.
    center->AddObserver(any, selector, "N", otherSource);
    // This was the source's only reference, so the centre holds none: the object dies and its
    // registration is dropped.
    Release(otherSource);
    EXPECT_EQ(0u, center->GetObserverCount());

    Release(any);
    Release(source);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// An observer that removes the next observer while a post runs.
id g_Victim = nullptr;
// Records a null receiver and leaves g_Received alone, so its own run can be told from a delivery
// to the victim.
void RemoveVictim(id, SEL, id)
{
    CNSNotificationCenter::DefaultCenter()->RemoveObserver(g_Victim, nullptr, nullptr);
    g_Receivers.push_back(nullptr);
}

TEST_F(FoundationTest, ObserversRemovedDuringAPostAreNotCalled)
{
    g_Received.clear();
    g_Receivers.clear();
    Class remover = AllocateClassPair(nullptr, "FoundationTest_Remover");
    AddMethod(remover, RegisterSelector("removeVictim:"), &RemoveVictim);
    RegisterClassPair(remover);
    CNSNotificationCenter* center = CNSNotificationCenter::DefaultCenter();
    id first = CreateInstance(remover);
    g_Victim = CreateInstance(ObserverClass());
    // Registered first because delivery follows registration order: the removal has to happen
    // before the victim's turn in the same post.
    center->AddObserver(first, RegisterSelector("removeVictim:"), "N", nullptr);
    center->AddObserver(g_Victim, RegisterSelector("onNotification:"), "N", nullptr);
    center->PostNotificationName("N", nullptr);
    // The one entry is RemoveVictim's null marker; a call to the victim would have made it two and
    // filled g_Received.
    EXPECT_EQ(1u, g_Receivers.size());
    EXPECT_TRUE(g_Received.empty());
    center->RemoveObserver(first, nullptr, nullptr);
    Release(first);
    Release(g_Victim);
}

TEST_F(FoundationTest, ScreensCountFromTheBottomLeft)
{
    CNSArray* screens = CNSScreen::Screens();
    ASSERT_EQ(1u, screens->GetCount());
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 1920, 1080), CNSScreen::MainScreen()->GetFrame()));
    // The second screen sits to the right of the first, with its bottom edge 200 below. As y grows
    // upwards, it spans -200 to 568.
    CNSScreen::SetScreenFrames({NSMakeRect(0, 0, 1280, 800), NSMakeRect(1280, -200, 1024, 768)});
    // Fetched again, since the array obtained earlier described the single screen.
    screens = CNSScreen::Screens();
    ASSERT_EQ(2u, screens->GetCount());
    CNSScreen* second = static_cast<CNSScreen*>(AsKitObject(screens->ObjectAtIndex(1)));
    EXPECT_TRUE(NSEqualRects(NSMakeRect(1280, -200, 1024, 768), second->GetFrame()));
    // An empty list still yields one screen, which also ends the test with a single screen in
    // place.
    CNSScreen::SetScreenFrames({});
    EXPECT_EQ(1u, CNSScreen::Screens()->GetCount()) << "never without a screen";
}

TEST_F(FoundationTest, TheInitialisingThreadIsTheMainThread)
{
    CNSThread* thread = CNSThread::CurrentThread();
    EXPECT_EQ(thread, CNSThread::CurrentThread());
    EXPECT_EQ(thread, CNSThread::MainThread());
    EXPECT_TRUE(CNSThread::IsMainThread());
    EXPECT_TRUE(thread->IsMain());
    EXPECT_FALSE(thread->IsFinished());
    EXPECT_TRUE(thread->IsKindOfClass(LookUpClass("NSThread")));
    // A thread object made by hand stands for no thread and takes no performs.
    CNSThread* unbound =
        static_cast<CNSThread*>(AsKitObject(CreateInstance(LookUpClass("NSThread"))));
    ASSERT_NE(nullptr, unbound);
    EXPECT_TRUE(unbound->IsFinished());
    id target = CreateInstance(CNSObject::GetNSObjectClass());
    // The selector is dealloc so that a wrong delivery would destroy the target; the retain count
    // of 1 below shows that it was not run.
    PerformSelectorOnThread(target, RegisterSelector("dealloc"), unbound, nullptr, true);
    EXPECT_EQ(1u, CountFaults("to an ended thread"));
    EXPECT_EQ(1, GetRetainCount(target));
    Release(target);
    Release(unbound);
}

// Joins the recorded faults, one to a line, for the failure message of the test below, which has
// no fixture.
std::string AllFaults()
{
    std::string text;
    for (const std::string& fault : GetFaults())
        text += fault + "\n";
    return text;
}

TEST(KitLifecycle, ShutdownReportsLiveObjectsAndTheKitStartsAgain)
{
    ASSERT_TRUE(Initialize());
    EXPECT_TRUE(IsInitialized());
    // Repeated starts are not counted: the single Shutdown below is enough to end the Kit.
    EXPECT_TRUE(Initialize()) << "again on the same thread";
    // Drops whatever was recorded earlier, so the count below concerns this shutdown alone.
    ClearFaults();
    id leaked = CreateInstance(CNSObject::GetNSObjectClass());
    // Returns the number of objects still alive, here the one leaked on purpose, and goes through
    // with the shutdown all the same.
    EXPECT_EQ(1, Shutdown());
    EXPECT_EQ(1u, CountFaults("Kit: 1 live objects at shutdown (NSObject 1)")) << AllFaults();
    EXPECT_FALSE(IsInitialized());
    EXPECT_EQ(nullptr, CNSThread::MainThread());
    // The object outlives the shutdown and can still be released; the second round then expects no
    // live objects and no faults.
    Release(leaked);
    ASSERT_TRUE(Initialize());
    ClearFaults();
    EXPECT_EQ(0, Shutdown());
    EXPECT_TRUE(GetFaults().empty());
}

} // namespace
} // namespace Kit
} // namespace Platform
