/*
 * Checks the Kit's Objective-C-style runtime: selectors, classes built at run time, instance
 * variables, message sends, retain counts and bridged Quartz objects. The usual path is to
 * allocate a class, add variables and methods, register it, create an instance, send to it and
 * release it; variables and instances depend on which side of registration they come. Method
 * bodies are plain functions, so they report back through file-level counters, class handles and a
 * call list that a test sets or resets before sending. Refused operations show up as a null, NO or
 * false result and in several cases as a fault text, which tests compare and then clear so that
 * later checks start from an empty list.
 */
#include "Platform/Kit/Runtime.h"

#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSObject.h"
#include "Platform/Kit/NSString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace Platform
{
namespace Kit
{
namespace
{

using Testing::CKitTest;

// Selectors are interned by static initialisers too, before main and before the Kit starts.
const SEL g_StaticSelector = RegisterSelector("onAction:");
// Runs before main, so it can hold the class only if the lookup needs no earlier set-up call.
const Class g_StaticNSObject = LookUpClass("NSObject");

// A plain TEST, so no fixture set-up stands between static initialisation and these checks.
TEST(RuntimeBeforeTheKit, SelectorsAndClassesWorkFromStaticInitialisers)
{
    // Must come first: two null selectors would compare equal on the next line and hide a failed
    // registration.
    ASSERT_NE(nullptr, g_StaticSelector);
    EXPECT_EQ(g_StaticSelector, RegisterSelector("onAction:"));
    EXPECT_STREQ("onAction:", GetSelectorName(g_StaticSelector));
    EXPECT_EQ(CNSObject::GetNSObjectClass(), g_StaticNSObject);
}

class RuntimeTest : public CKitTest
{
protected:
    // A fresh registered subclass of NSObject per call (names are process-wide).
    static Class MakeClass(const char* base, Class superclass = nullptr)
    {
        // Shared by every test that calls MakeClass, so a base name may be reused. The increment
        // comes first: the first class made in a process ends in _1, the next in _2.
        static std::atomic<int> counter{0};
        const std::string name =
            std::string("RuntimeTest_") + base + "_" + std::to_string(++counter);
        // The class is returned unregistered. The caller adds variables and methods, then calls
        // RegisterClassPair before creating instances.
        Class cls = AllocateClassPair(superclass, name.c_str());
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns void and would not
        // compile in a function that returns a Class. A null class is therefore reported but still
        // handed back.
        EXPECT_NE(nullptr, cls);
        return cls;
    }
};

TEST_F(RuntimeTest, IvarsArePointerSizedAndUnknownNamesAreRefused)
{
    Class cls = MakeClass("Ivars");
    ASSERT_TRUE(AddIvar(cls, "m_GUIWidgetBaseMember", 4, 2, "^{CWidgetBase=}"));
    ASSERT_TRUE(AddIvar(cls, "m_Second", sizeof(void*), 3, "^v"));
    EXPECT_FALSE(AddIvar(cls, "m_GUIWidgetBaseMember", 4, 2, "^v")) << "duplicate name";
    // A declared size of 16 does not fit a slot the size of one pointer, so the variable is
    // refused rather than given two slots.
    EXPECT_FALSE(AddIvar(cls, "m_TooBig", 16, 4, "{big}"));
    RegisterClassPair(cls);
    EXPECT_FALSE(AddIvar(cls, "m_Late", 4, 2, "^v")) << "after registration";
    // The three refused additions leave no trace: only m_GUIWidgetBaseMember and m_Second count.
    EXPECT_EQ(2u, GetIvarCount(cls));

    id object = CreateInstance(cls);
    ASSERT_NE(nullptr, object);
    // Starts as 1 so that reading null below proves the getter wrote to it.
    void* value = reinterpret_cast<void*>(1);
    ASSERT_TRUE(GetInstanceVariable(object, "m_Second", &value));
    EXPECT_EQ(nullptr, value) << "new instances start with every variable 0";

    // Needs more than 32 bits: a slot of the declared 4 bytes would keep only 0x12345678 and the
    // comparison below would fail. The address is compared as a number and not dereferenced.
    void* const pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(0x7fff12345678ull));
    ASSERT_TRUE(SetInstanceVariable(object, "m_GUIWidgetBaseMember", pointer));
    ASSERT_TRUE(GetInstanceVariable(object, "m_GUIWidgetBaseMember", &value));
    EXPECT_EQ(pointer, value) << "a 4-byte ivar of the design still holds a 64-bit pointer";
    // value still holds the pointer from the previous read, so null here shows both that the
    // getter wrote and that the neighbouring slot was left alone.
    ASSERT_TRUE(GetInstanceVariable(object, "m_Second", &value));
    EXPECT_EQ(nullptr, value) << "slots do not overlap";

    EXPECT_FALSE(GetInstanceVariable(object, "m_Unknown", &value));
    EXPECT_FALSE(SetInstanceVariable(object, "m_Unknown", pointer));
    EXPECT_FALSE(GetInstanceVariable(nullptr, "m_Second", &value));

    // A subclass inherits the slots and adds its own after them.
    Class sub = MakeClass("IvarsSub", cls);
    ASSERT_TRUE(AddIvar(sub, "m_Third", 4, 2, "^v"));
    EXPECT_FALSE(AddIvar(sub, "m_Second", 4, 2, "^v")) << "the chain has that name already";
    RegisterClassPair(sub);
    id derived = CreateInstance(sub);
    ASSERT_TRUE(SetInstanceVariable(derived, "m_Third", pointer));
    // Written after m_Third on purpose of order: if the inherited slot and the new one shared
    // storage, the next read would give null instead of the pointer.
    ASSERT_TRUE(SetInstanceVariable(derived, "m_Second", nullptr));
    ASSERT_TRUE(GetInstanceVariable(derived, "m_Third", &value));
    EXPECT_EQ(pointer, value);
    Release(derived);
    Release(object);
}

TEST_F(RuntimeTest, ClassNamesAreTakenOnceAndLookedUpWhenRegistered)
{
    Class cls = AllocateClassPair(nullptr, "RuntimeTest_Unique");
    ASSERT_NE(nullptr, cls);
    // Allocation alone reserves the name, while lookup finds it only after registration. Between
    // the two steps the class is reachable just through the returned handle.
    EXPECT_EQ(nullptr, AllocateClassPair(nullptr, "RuntimeTest_Unique")) << "taken, not registered";
    EXPECT_EQ(nullptr, LookUpClass("RuntimeTest_Unique")) << "not registered yet";
    EXPECT_EQ(nullptr, CreateInstance(cls)) << "no instances of an unregistered class";
    RegisterClassPair(cls);
    EXPECT_EQ(cls, LookUpClass("RuntimeTest_Unique"));
    EXPECT_EQ(nullptr, AllocateClassPair(nullptr, "RuntimeTest_Unique"));
    EXPECT_EQ(nullptr, AllocateClassPair(nullptr, "NSObject")) << "built-in names are taken";
    EXPECT_EQ(nullptr, AllocateClassPair(nullptr, nullptr));
    EXPECT_EQ(nullptr, LookUpClass(nullptr));
    EXPECT_STREQ("RuntimeTest_Unique", GetClassName(cls));
    EXPECT_STREQ("nil", GetClassName(nullptr));
    EXPECT_EQ(CNSObject::GetNSObjectClass(), GetSuperclass(cls))
        << "null superclass means NSObject";
    EXPECT_EQ(nullptr, GetSuperclass(CNSObject::GetNSObjectClass()));
    EXPECT_TRUE(DisposeClassPair(cls));
    EXPECT_EQ(nullptr, LookUpClass("RuntimeTest_Unique"));
    // The old handle is still passed in after disposal, so the runtime must be able to recognise a
    // disposed class from it, both here and as a superclass below.
    EXPECT_EQ(nullptr, CreateInstance(cls)) << "disposed";
    EXPECT_EQ(nullptr, AllocateClassPair(cls, "RuntimeTest_UnderDisposed"));
    EXPECT_NE(nullptr, AllocateClassPair(nullptr, "RuntimeTest_Unique"))
        << "the name is free again";
    ClearFaults();
}

TEST_F(RuntimeTest, BuiltInClassesExistBeforeAnyUse)
{
    for (const char* name :
         {"NSObject", "NSString", "NSNumber", "NSArray", "NSMutableArray", "NSAutoreleasePool",
          "NSNotificationCenter", "NSNotification", "NSThread", "NSScreen"})
    {
        Class cls = LookUpClass(name);
        // Fatal, so that a missing class is not passed on to the checks that follow.
        ASSERT_NE(nullptr, cls) << name;
        EXPECT_STREQ(name, GetClassName(cls));
        // The list includes NSObject itself, so a class has to count as a subclass of itself.
        EXPECT_TRUE(IsSubclassOfClass(cls, CNSObject::GetNSObjectClass())) << name;
        EXPECT_FALSE(DisposeClassPair(cls)) << name;
    }
    EXPECT_EQ(LookUpClass("NSArray"), GetSuperclass(LookUpClass("NSMutableArray")));
    ClearFaults();
}

// A stand-in for a built-in view class: its hitTest: answers the receiver itself.
id BaseHitTest(id self, SEL, NSPoint point)
{
    // Only x decides: (3, 4) returns the receiver and (-1, 4) returns nil, which lets the test
    // tell the two answers apart.
    return point.x >= 0 ? self : nullptr;
}

// Must be set before the first hitTest: send, because SubclassHitTest reads it to find its own
// superclass.
Class g_HitTestSubclass = nullptr;
std::atomic<int> g_SubclassHitTests{0};

id SubclassHitTest(id self, SEL selector, NSPoint point)
{
    ++g_SubclassHitTests;
    // Starts from the class that owns this method, not from the class of self. With the latter, an
    // instance of a further subclass would find this same function again and recurse without end.
    return SendSuperObjectPoint(GetSuperclass(g_HitTestSubclass), self, selector, point);
}

TEST_F(RuntimeTest, SuperSendReachesTheBaseImplementation)
{
    const SEL hitTest = RegisterSelector("hitTest:");
    Class base = MakeClass("ViewBase");
    ASSERT_TRUE(AddMethod(base, hitTest, &BaseHitTest));
    RegisterClassPair(base);
    g_HitTestSubclass = MakeClass("ViewSub", base);
    ASSERT_TRUE(AddMethod(g_HitTestSubclass, hitTest, &SubclassHitTest));
    // One class takes a selector once. The successful add above shows that overriding a superclass
    // method is a different case and is allowed.
    EXPECT_FALSE(AddMethod(g_HitTestSubclass, hitTest, &SubclassHitTest)) << "already there";
    RegisterClassPair(g_HitTestSubclass);

    id view = CreateInstance(g_HitTestSubclass);
    g_SubclassHitTests = 0;
    // The send enters SubclassHitTest, which counts 1 and super-sends to BaseHitTest; since 3 >= 0
    // the view itself comes back through both.
    EXPECT_EQ(view, SendObjectPoint(view, hitTest, NSMakePoint(3, 4)));
    // Exactly 1 shows that the super-send went to the base and did not return to the override.
    EXPECT_EQ(1, g_SubclassHitTests.load());
    EXPECT_EQ(nullptr, SendObjectPoint(view, hitTest, NSMakePoint(-1, 4)));
    // AddMethod was given just the function pointer, so the encoding follows from the function's
    // C++ signature.
    EXPECT_EQ(kEncodingObjectPoint, GetMethodEncoding(g_HitTestSubclass, hitTest));
    EXPECT_STREQ("@@:{_NSPoint=ff}",
                 GetEncodingText(GetMethodEncoding(g_HitTestSubclass, hitTest)));
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    Release(view);
}

// Does nothing and returns nothing. It serves as a mismatched method for a BOOL send here and as a
// harmless target in the counting test.
void VoidIsFlipped(id, SEL) {}

TEST_F(RuntimeTest, AMethodOfAnotherEncodingIsNotCalled)
{
    const SEL isFlipped = RegisterSelector("isFlipped");
    Class cls = MakeClass("Flipped");
    ASSERT_TRUE(AddMethod(cls, isFlipped, &VoidIsFlipped));
    RegisterClassPair(cls);
    id object = CreateInstance(cls);
    // The send expects a BOOL but the method returns void. Calling it through the wrong function
    // type would be undefined behaviour, so the send yields NO and logs a fault instead.
    EXPECT_EQ(NO, SendBOOL(object, isFlipped));
    ASSERT_EQ(1u, GetFaults().size()) << FaultText();
    EXPECT_EQ("Kit: encoding mismatch isFlipped", GetFaults()[0]);
    Release(object);
}

TEST_F(RuntimeTest, UnrecognizedSelectorsAndNilReceivers)
{
    const SEL missing = RegisterSelector("runtimeTestMissing");
    id object = CreateInstance(CNSObject::GetNSObjectClass());
    SendVoid(object, missing);
    EXPECT_EQ(1u, CountFaults("Kit: unrecognized selector runtimeTestMissing sent to NSObject"))
        << FaultText();
    // Drops the fault just checked, so that the empty list below speaks for the nil sends alone.
    ClearFaults();
    SendVoid(nullptr, missing);
    EXPECT_EQ(NO, SendBOOL(nullptr, missing));
    EXPECT_EQ(nullptr, SendObjectPoint(nullptr, missing, NSMakePoint(0, 0)));
    EXPECT_TRUE(GetFaults().empty()) << "messages to nil are fine";
    EXPECT_FALSE(RespondsToSelector(object, missing));
    // The class adds no dealloc of its own here; NSObject already answers it.
    EXPECT_TRUE(RespondsToSelector(object, RegisterSelector("dealloc")));
    Release(object);
}

std::atomic<int> g_Deallocs{0};
Class g_DeallocClass = nullptr;

void CountingDealloc(id self, SEL selector)
{
    // Counted before the nested retain and release, so a second run started by them would show up
    // as an extra count.
    ++g_Deallocs;
    // Retains and releases inside dealloc must not start a second one.
    Retain(self);
    Release(self);
    // Comes last because the base dealloc finishes off the object; self must not be used after it.
    SendSuperVoid(GetSuperclass(g_DeallocClass), self, selector);
}

TEST_F(RuntimeTest, LastReleaseRunsTheSubclassDeallocOnce)
{
    g_DeallocClass = MakeClass("Dealloc");
    ASSERT_TRUE(AddMethod(g_DeallocClass, RegisterSelector("dealloc"), &CountingDealloc));
    RegisterClassPair(g_DeallocClass);
    g_Deallocs = 0;
    // Other Quartz objects may be alive already, so the checks compare against this baseline. A
    // Kit instance adds one to it, as it is a Quartz object too.
    const size_t quartzLive = Platform::Quartz::GetLiveObjectCount();

    id object = CreateInstance(g_DeallocClass);
    EXPECT_EQ(1, GetRetainCount(object));
    EXPECT_EQ(1, GetLiveInstanceCount(g_DeallocClass));
    EXPECT_EQ(quartzLive + 1, Platform::Quartz::GetLiveObjectCount());
    Retain(object);
    Release(object);
    // The count went 1, 2, 1, so the creation reference still keeps the object alive.
    EXPECT_EQ(0, g_Deallocs.load());
    Release(object);
    EXPECT_EQ(1, g_Deallocs.load());
    EXPECT_EQ(0, GetLiveInstanceCount(g_DeallocClass));
    EXPECT_EQ(quartzLive, Platform::Quartz::GetLiveObjectCount());

    // An autoreleased object dies when its pool goes.
    CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
    // Hands the creation reference to the pool, so there is no matching Release here. Once the
    // pool is released, pooled dangles and must not be used.
    id pooled = Autorelease(CreateInstance(g_DeallocClass));
    EXPECT_EQ(1, GetLiveInstanceCount(g_DeallocClass));
    Release(pool);
    // The counter is not reset in between: one dealloc from the direct release plus one from the
    // pool.
    EXPECT_EQ(2, g_Deallocs.load());
    EXPECT_EQ(0, GetLiveInstanceCount(g_DeallocClass));
    (void)pooled;
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(RuntimeTest, DisposalIsRefusedWhileInstancesLive)
{
    // A fixed name instead of MakeClass, because the fault text below contains it.
    Class cls = AllocateClassPair(nullptr, "RuntimeTest_Disposable");
    ASSERT_NE(nullptr, cls);
    RegisterClassPair(cls);
    id object = CreateInstance(cls);
    EXPECT_FALSE(DisposeClassPair(cls));
    ASSERT_EQ(1u, GetFaults().size());
    EXPECT_EQ("Kit: class 'RuntimeTest_Disposable' disposed with 1 live instances", GetFaults()[0]);
    // A refused disposal changes nothing: the class stays registered, and disposal succeeds once
    // the instance is gone.
    EXPECT_EQ(cls, LookUpClass("RuntimeTest_Disposable"));
    Release(object);
    EXPECT_TRUE(DisposeClassPair(cls));
    EXPECT_EQ(nullptr, LookUpClass("RuntimeTest_Disposable"));
    EXPECT_FALSE(DisposeClassPair(cls)) << "only once";
}

TEST_F(RuntimeTest, ClassSwapKeepsTheInstanceVariableLayout)
{
    Class one = MakeClass("SwapOne");
    AddIvar(one, "m_A", 4, 2, "^v");
    RegisterClassPair(one);
    Class two = MakeClass("SwapTwo");
    AddIvar(two, "m_B", 4, 2, "^v");
    RegisterClassPair(two);
    Class plain = MakeClass("SwapPlain");
    RegisterClassPair(plain);

    id object = CreateInstance(one);
    // The instance has one variable slot and plain has none, so the swap is refused with null and
    // the object keeps its class.
    EXPECT_EQ(nullptr, SetObjectClass(object, plain)) << "ivar counts differ";
    EXPECT_EQ(1u, CountFaults("Kit: object of class"));
    EXPECT_EQ(one, GetObjectClass(object));
    // Succeeds because both classes have one slot, even though the variables have different names.
    // The return value is the former class.
    EXPECT_EQ(one, SetObjectClass(object, two));
    EXPECT_EQ(two, GetObjectClass(object));
    // The live count moves with the object, from one to two, so the later Release is charged to
    // the class it has by then.
    EXPECT_EQ(0, GetLiveInstanceCount(one));
    EXPECT_EQ(1, GetLiveInstanceCount(two));
    EXPECT_TRUE(IsKindOfClass(object, two));
    EXPECT_FALSE(IsKindOfClass(object, one));
    EXPECT_TRUE(IsKindOfClass(object, CNSObject::GetNSObjectClass()));
    EXPECT_EQ(nullptr, SetObjectClass(nullptr, two));
    Release(object);
    EXPECT_EQ(0, GetLiveInstanceCount(two));
    ClearFaults();
}

TEST_F(RuntimeTest, SelectorsAreInternedAndCounted)
{
    const SEL a = RegisterSelector("runtimeTestCounted");
    // The temporary string has the same text at another address, so equal selectors prove that
    // interning goes by content.
    EXPECT_EQ(a, RegisterSelector(std::string("runtimeTestCounted").c_str()));
    EXPECT_STREQ("runtimeTestCounted", GetSelectorName(a));
    EXPECT_EQ(nullptr, RegisterSelector(nullptr));
    EXPECT_STREQ("", GetSelectorName(nullptr));

    Class cls = MakeClass("Counted");
    AddMethod(cls, a, &VoidIsFlipped);
    RegisterClassPair(cls);
    id object = CreateInstance(cls);
    ClearCallLog();
    // Zeroes the counts just before the sends, so that what is read below stems from them alone.
    ResetSelectorCounts();
    SendVoid(object, a);
    SendVoid(object, a);
    SendVoid(nullptr, a);
    // Three sends, but the one to nil reaches no method and is left out of both the count and the
    // log.
    EXPECT_EQ(2u, GetSelectorCount(a));
    EXPECT_EQ(2u, GetSelectorCount("runtimeTestCounted"));
    // Held by value, so the entries stay readable whatever happens to the runtime's own log.
    const std::vector<SCallLogEntry> log = GetCallLog();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(GetClassName(cls), log[0].ClassName);
    EXPECT_EQ("runtimeTestCounted", log[1].Selector);
    ResetDiagnostics();
    EXPECT_EQ(0u, GetSelectorCount(a));
    EXPECT_TRUE(GetCallLog().empty());
    Release(object);
}

// A Quartz object that is not a Kit object, like a Quartz string or font.
class CForeignObject : public Platform::Quartz::CObject
{
public:
    CForeignObject() : CObject(Platform::Quartz::RegisterType("kit.test.foreign")) {}
};

TEST_F(RuntimeTest, BridgedQuartzObjectsAnswerTheirKitClass)
{
    // Registers the same name as the constructor of CForeignObject and must get the same id, or
    // the bridge below would not apply to the object.
    const Platform::Quartz::TypeID type = Platform::Quartz::RegisterType("kit.test.foreign");
    CForeignObject* foreign = new CForeignObject;
    EXPECT_EQ(nullptr, GetObjectClass(foreign));
    BridgeQuartzType(type, CNSString::GetNSStringClass());
    EXPECT_EQ(CNSString::GetNSStringClass(), GetObjectClass(foreign));
    EXPECT_TRUE(IsKindOfClass(foreign, CNSObject::GetNSObjectClass()));
    // Bridging gives the object a class to answer with but does not turn it into a Kit object.
    // That is why variable access and a class swap are refused below.
    EXPECT_EQ(nullptr, AsKitObject(foreign));
    void* value = nullptr;
    EXPECT_FALSE(GetInstanceVariable(foreign, "m_Any", &value));
    EXPECT_EQ(nullptr, SetObjectClass(foreign, CNSString::GetNSStringClass()));

    // One release path: Kit retain/release/autorelease work on it.
    EXPECT_EQ(foreign, Retain(foreign));
    EXPECT_EQ(2, GetRetainCount(foreign));
    CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
    // The pool takes over the reference added by Retain, so releasing the pool brings the count
    // from 2 back to 1.
    Autorelease(foreign);
    Release(pool);
    EXPECT_EQ(1, GetRetainCount(foreign));
    const size_t live = Platform::Quartz::GetLiveObjectCount();
    // Drops the creation reference through the Quartz call, which must end the object just as the
    // Kit's Release would.
    CFRelease(foreign);
    EXPECT_EQ(live - 1, Platform::Quartz::GetLiveObjectCount());
    // Maps the type back to no class, the state the start of this test expects.
    BridgeQuartzType(type, nullptr);
}

} // namespace
} // namespace Kit
} // namespace Platform

namespace Platform
{
namespace Kit
{
namespace
{

// One method of every shape, each recording that it ran and echoing its arguments.
std::vector<std::string> g_Calls;
BOOL ShapeBOOL(id, SEL)
{
    // The comma operator records the call first and then returns YES.
    return g_Calls.push_back("c@:"), YES;
}
void ShapeVoid(id, SEL)
{
    g_Calls.push_back("v@:");
}
void ShapeVoidObject(id, SEL, id a)
{
    // The text depends on the argument, so the comparison in the test checks the value that
    // arrived as well as the call itself.
    g_Calls.push_back(a ? "v@:@" : "v@:@ nil");
}
void ShapeVoidBOOL(id, SEL, BOOL b)
{
    g_Calls.push_back(b == YES ? "v@:c" : "v@:c NO");
}
void ShapeVoidBool(id, SEL, bool b)
{
    g_Calls.push_back(b ? "v@:B" : "v@:B false");
}
BOOL ShapeBOOLObject(id self, SEL, id a)
{
    return g_Calls.push_back("c@:@"), a == self ? YES : NO;
}
id ShapeObjectPoint(id self, SEL, NSPoint p)
{
    g_Calls.push_back("@@:{_NSPoint=ff}");
    // 1.5 and -2.25 are exact in binary floating point, so comparing with == is reliable.
    return p.x == 1.5 && p.y == -2.25 ? self : nullptr;
}
void ShapeVoidRect(id, SEL, NSRect r)
{
    g_Calls.push_back(NSEqualRects(r, NSMakeRect(1, 2, 3, 4)) ? "v@:{_NSRect}" : "bad rect");
}
void ShapeVoidObjectObject(id self, SEL, id a, id b)
{
    g_Calls.push_back(a == self && b == nullptr ? "v@:@@" : "bad objects");
}
id ShapeObjectObjectIntPointPointer(id self, SEL, id a, int i, NSPoint p, void* v)
{
    g_Calls.push_back("@@:@i{_NSPoint=ff}^v");
    // The address of g_Calls serves as a known pointer value: it shows that the last argument
    // arrives whole behind an object, an int and a struct.
    return a == self && i == 7 && p.x == 3 && v == &g_Calls ? self : nullptr;
}

TEST(RuntimeSends, EveryShapeSendsAndSuperSendsToItsOwnMethodOnly)
{
    // The index ties everything together: s[n] is registered, sent and mismatched by the same n
    // below, so a new shape must keep the order in step.
    const SEL s[10] = {RegisterSelector("shapeBOOL"),        RegisterSelector("shapeVoid"),
                       RegisterSelector("shapeVoidObject:"), RegisterSelector("shapeVoidBOOL:"),
                       RegisterSelector("shapeVoidBool:"),   RegisterSelector("shapeBOOLObject:"),
                       RegisterSelector("shapePoint:"),      RegisterSelector("shapeRect:"),
                       RegisterSelector("shapeTwo::"),       RegisterSelector("shapeTooltip::::")};
    Class base = AllocateClassPair(nullptr, "RuntimeSends_Base");
    AddMethod(base, s[0], &ShapeBOOL);
    AddMethod(base, s[1], &ShapeVoid);
    AddMethod(base, s[2], &ShapeVoidObject);
    AddMethod(base, s[3], &ShapeVoidBOOL);
    AddMethod(base, s[4], &ShapeVoidBool);
    AddMethod(base, s[5], &ShapeBOOLObject);
    AddMethod(base, s[6], &ShapeObjectPoint);
    AddMethod(base, s[7], &ShapeVoidRect);
    AddMethod(base, s[8], &ShapeVoidObjectObject);
    AddMethod(base, s[9], &ShapeObjectObjectIntPointPointer);
    RegisterClassPair(base);
    // Adds no methods, so the ordinary sends have to find theirs through the superclass.
    Class sub = AllocateClassPair(base, "RuntimeSends_Sub");
    RegisterClassPair(sub);
    id o = CreateInstance(sub);
    ClearFaults();

    // The first pass sends normally, the second super-sends starting at base. Both must leave the
    // same list.
    for (int super = 0; super < 2; ++super)
    {
        g_Calls.clear();
        if (super)
        {
            EXPECT_EQ(YES, SendSuperBOOL(base, o, s[0]));
            SendSuperVoid(base, o, s[1]);
            SendSuperVoidObject(base, o, s[2], o);
            SendSuperVoidBOOL(base, o, s[3], YES);
            SendSuperVoidBool(base, o, s[4], true);
            EXPECT_EQ(YES, SendSuperBOOLObject(base, o, s[5], o));
            EXPECT_EQ(o, SendSuperObjectPoint(base, o, s[6], NSMakePoint(1.5, -2.25)));
            SendSuperVoidRect(base, o, s[7], NSMakeRect(1, 2, 3, 4));
            SendSuperVoidObjectObject(base, o, s[8], o, nullptr);
            EXPECT_EQ(o, SendSuperObjectObjectIntPointPointer(base, o, s[9], o, 7,
                                                              NSMakePoint(3, 0), &g_Calls));
        }
        else
        {
            EXPECT_EQ(YES, SendBOOL(o, s[0]));
            SendVoid(o, s[1]);
            SendVoidObject(o, s[2], o);
            SendVoidBOOL(o, s[3], YES);
            SendVoidBool(o, s[4], true);
            EXPECT_EQ(YES, SendBOOLObject(o, s[5], o));
            EXPECT_EQ(o, SendObjectPoint(o, s[6], NSMakePoint(1.5, -2.25)));
            SendVoidRect(o, s[7], NSMakeRect(1, 2, 3, 4));
            SendVoidObjectObject(o, s[8], o, nullptr);
            EXPECT_EQ(o,
                      SendObjectObjectIntPointPointer(o, s[9], o, 7, NSMakePoint(3, 0), &g_Calls));
        }
        // Compares the whole list, so a call that is missing, repeated, out of order or given a
        // wrong argument fails.
        EXPECT_EQ((std::vector<std::string>{"c@:", "v@:", "v@:@", "v@:c", "v@:B", "c@:@",
                                            "@@:{_NSPoint=ff}", "v@:{_NSRect}", "v@:@@",
                                            "@@:@i{_NSPoint=ff}^v"}),
                  g_Calls)
            << (super ? "super-sends" : "sends");
    }
    EXPECT_TRUE(GetFaults().empty());

    // Each selector sent with the shape of its neighbour: nothing runs, one fault each.
    g_Calls.clear();
    // Even ignoring a BOOL result counts as a mismatch: the encodings must agree in the return
    // type as well as in the arguments.
    SendVoid(o, s[0]);
    EXPECT_EQ(NO, SendBOOL(o, s[1]));
    SendVoidBool(o, s[2], true);
    SendVoidObject(o, s[3], o);
    SendVoidBOOL(o, s[4], YES);
    // Differs from the method in the return type alone, v@:@ against c@:@, and is still refused.
    SendVoidObject(o, s[5], o);
    SendVoidRect(o, s[6], NSMakeRect(0, 0, 1, 1));
    // Refused sends that return a value give null or NO, so the caller gets a defined result.
    EXPECT_EQ(nullptr, SendObjectPoint(o, s[7], NSMakePoint(0, 0)));
    EXPECT_EQ(nullptr, SendObjectObjectIntPointPointer(o, s[8], o, 0, NSMakePoint(0, 0), nullptr));
    SendVoidObjectObject(o, s[9], o, o);
    EXPECT_TRUE(g_Calls.empty());
    // Matches by the start of the text: the ten selector names begin with shape, so ten refused
    // sends give ten faults.
    EXPECT_EQ(10u, CountFaults("Kit: encoding mismatch shape"));
    ClearFaults();
    Release(o);
}

} // namespace
} // namespace Kit
} // namespace Platform
