/*
 * Checks how run-time classes are named, allocated, registered, reused and bound to C++ pointers.
 * Full names are the module prefix plus a base name, and GetOrCreateSubclass adds the superclass
 * name as well. The registry is one object for the whole process and keeps what earlier tests
 * registered, so the tests compare its count with a value taken at their start, and those that
 * need a fresh class ask Unique for a base name.
 */
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSObject.h"
#include "Zephal/System/ModuleInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace
{

namespace Kit = Platform::Kit;
namespace Private = Zephal::GUI::Private;
using Kit::Class;
using Kit::id;

class RuntimeClassRegistryTest : public Kit::Testing::CKitTest
{
protected:
    // MakeRuntimeClassName hands over an array made with new[], which is copied and freed here. A
    // null result becomes an empty string.
    static std::string FullName(const char* base)
    {
        char* name = Private::MakeRuntimeClassName(base);
        std::string text = name ? name : "";
        delete[] name;
        return text;
    }

    // Classes live as long as the process: each run of a test makes names of its own.
    static std::string Unique(const char* base)
    {
        // One counter serves every caller, so bases differ even between tests:
        // "RegistryTest_Plain_1", then "RegistryTest_CWidget_2".
        static int s_Run = 0;
        return std::string(base) + "_" + std::to_string(++s_Run);
    }

    // Static, so that a build callback without captures can count in it. The test that uses it
    // sets it to zero first.
    static int s_Builds;
};

int RuntimeClassRegistryTest::s_Builds = 0;

// An empty body: the build callback only needs some function to add as a method.
void Nothing(id, Kit::SEL) {}

TEST_F(RuntimeClassRegistryTest, NamesCarryTheModulePrefix)
{
    // This code is linked into the test program: the prefix is its load address.
    const Zephal::System::CModuleInfo module = Zephal::System::CModuleInfo::FromAddress(
        reinterpret_cast<const void*>(&Private::GetModulePrefix));
    char expected[64];
    // The prefix is the base address as %p prints it plus an underscore. On a 64-bit system that
    // is at most "0x", 16 digits and "_", well within 64 characters.
    std::snprintf(expected, sizeof expected, "%p_", module.GetBase());
    EXPECT_STREQ(expected, Private::GetModulePrefix());
    EXPECT_EQ(std::string(expected) + "COSXActionTarget", FullName("COSXActionTarget"));
    EXPECT_EQ(nullptr, Private::MakeRuntimeClassName(nullptr));
    EXPECT_EQ(nullptr, Private::LookUpClass(nullptr));
    EXPECT_EQ(nullptr, Private::LookUpClass(FullName("RegistryTest_NeverMade").c_str()));
}

TEST_F(RuntimeClassRegistryTest, TheRegistryIsMadeForOneHundredClasses)
{
    EXPECT_EQ(193u, Private::CRuntimeClassRegistry::GetInstance().GetBucketCount());
}

TEST_F(RuntimeClassRegistryTest, NullClassesAreNeitherMadeNorRegistered)
{
    Private::CRuntimeClassRegistry& registry = Private::CRuntimeClassRegistry::GetInstance();
    const uint32_t before = registry.GetCount();
    EXPECT_FALSE(Private::RegisterRuntimeClass(nullptr));
    EXPECT_EQ(before, registry.GetCount());
    EXPECT_EQ(nullptr, Private::AllocateRuntimeClass(nullptr, "NSObject"));
    // An unknown superclass name is refused; it does not fall back to NSObject as a null name
    // does.
    EXPECT_EQ(nullptr, Private::AllocateRuntimeClass("RegistryTest_NoSuper", "NoSuchClass"));
    EXPECT_EQ(nullptr, Private::GetOrCreateClass(nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, Private::GetOrCreateSubclass("CWidget", nullptr, nullptr));
    EXPECT_EQ(before, registry.GetCount());
    EXPECT_EQ(nullptr, Private::CastToClass(nullptr, Kit::CNSObject::GetNSObjectClass()));
    EXPECT_EQ(nullptr, Private::SetObjectClass(nullptr, Kit::CNSObject::GetNSObjectClass()));
}

TEST_F(RuntimeClassRegistryTest, ANullSuperclassNameMeansNSObjectAndRegistrationIsRecorded)
{
    // Allocation, lookup and the registry are all given this same full name, so the prefix is put
    // on here by hand.
    const std::string name = FullName(Unique("RegistryTest_Plain").c_str());
    // Making a class takes two steps. Between allocation and registration it can be used through
    // the pointer, but neither the lookup nor the registry knows it.
    Class cls = Private::AllocateRuntimeClass(name.c_str(), nullptr);
    ASSERT_NE(nullptr, cls);
    EXPECT_EQ(Kit::CNSObject::GetNSObjectClass(), Kit::GetSuperclass(cls));
    EXPECT_EQ(nullptr, Private::LookUpClass(name.c_str())) << "not registered yet";
    EXPECT_FALSE(Private::CRuntimeClassRegistry::GetInstance().Contains(name.c_str()));

    ASSERT_TRUE(Private::RegisterRuntimeClass(cls));
    EXPECT_EQ(cls, Private::LookUpClass(name.c_str()));
    EXPECT_TRUE(Private::CRuntimeClassRegistry::GetInstance().Contains(name.c_str()));
}

TEST_F(RuntimeClassRegistryTest, AClassAskedForTwiceIsMadeAndRegisteredOnce)
{
    Private::CRuntimeClassRegistry& registry = Private::CRuntimeClassRegistry::GetInstance();
    const uint32_t before = registry.GetCount();
    s_Builds = 0;
    // Runs only when a class is really made, so s_Builds counts creations and not requests.
    auto build = [](Class cls)
    {
        ++s_Builds;
        Private::AddVoidMethod(cls, Kit::RegisterSelector("viewDidHide"), &Nothing);
    };
    Class view = Kit::LookUpClass("NSView");
    Class responder = Kit::LookUpClass("NSResponder");
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, responder);

    const std::string base = Unique("RegistryTest_CWidget");
    Class first = Private::GetOrCreateSubclass(base.c_str(), view, build);
    Class second = Private::GetOrCreateSubclass(base.c_str(), view, build);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(1, s_Builds);
    EXPECT_EQ(before + 1, registry.GetCount());
    // The parts are joined with underscores after the prefix, for instance
    // "RegistryTest_CWidget_3_NSView".
    EXPECT_EQ(FullName((base + "_NSView").c_str()), Kit::GetClassName(first));
    EXPECT_EQ(view, Kit::GetSuperclass(first));

    // The same base name over another superclass is another class, named after it.
    Class other = Private::GetOrCreateSubclass(base.c_str(), responder, build);
    ASSERT_NE(nullptr, other);
    EXPECT_NE(first, other);
    EXPECT_EQ(FullName((base + "_NSResponder").c_str()), Kit::GetClassName(other));
    EXPECT_EQ(2, s_Builds);
    EXPECT_EQ(before + 2, registry.GetCount());
}

TEST_F(RuntimeClassRegistryTest, AWidgetClassOverAButtonIsNamedAfterTheButton)
{
    Class button = Kit::LookUpClass("NSButton");
    if (!button)
        GTEST_SKIP() << "the Kit has no NSButton class yet";
    // The base name is fixed here. A repeated run gets the class made before, and the name check
    // holds for it just the same. A null build callback adds nothing to the class.
    Class cls = Private::GetOrCreateSubclass("RegistryTest_CWidget", button, nullptr);
    ASSERT_NE(nullptr, cls);
    EXPECT_EQ(FullName("RegistryTest_CWidget_NSButton"), Kit::GetClassName(cls));
}

TEST_F(RuntimeClassRegistryTest, BindingVariablesHoldWholePointers)
{
    // The variable is added while the class is being built. "^v" is the Objective-C type encoding
    // of void*.
    Class cls = Private::GetOrCreateClass(
        "RegistryTest_Bound", "NSObject",
        [](Class made)
        { EXPECT_TRUE(Private::AddBindingVariable(made, "m_GUIWidgetBaseMember", "^v")); });
    ASSERT_NE(nullptr, cls);
    id object = Kit::CreateInstance(cls);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(nullptr, Private::GetBinding(object, "m_GUIWidgetBaseMember"));

    // The value needs 47 bits, so a slot of 32 bits would lose the 0x7fff part and return
    // 0x12345678. It is only stored and compared, never dereferenced.
    void* const pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(0x7fff12345678ull));
    EXPECT_TRUE(Private::SetBinding(object, "m_GUIWidgetBaseMember", pointer));
    EXPECT_EQ(pointer, Private::GetBinding(object, "m_GUIWidgetBaseMember"));
    // A missing variable and a null object both read as null, just like a binding not yet set; the
    // caller cannot tell the three apart.
    EXPECT_EQ(nullptr, Private::GetBinding(object, "m_NoSuchMember"));
    EXPECT_EQ(nullptr, Private::GetBinding(nullptr, "m_GUIWidgetBaseMember"));

    // The cast accepts the object's own class and its superclass, and answers null for a class
    // outside that chain.
    EXPECT_EQ(object, Private::CastToClass(object, cls));
    EXPECT_EQ(object, Private::CastToClass(object, Kit::CNSObject::GetNSObjectClass()));
    EXPECT_EQ(nullptr, Private::CastToClass(object, Kit::LookUpClass("NSView")));
    Kit::Release(object);
}

TEST_F(RuntimeClassRegistryTest, TheLayersSelectorsAreInternedOnce)
{
    // Registering a name again gives the same selector, so equality here shows that the layer's
    // globals hold the interned ones.
    EXPECT_EQ(Kit::RegisterSelector("onAction:"), Private::g_OnActionSelector);
    EXPECT_EQ(Kit::RegisterSelector("menuItemSelected:"), Private::g_MenuItemSelectedSelector);
    EXPECT_EQ(Kit::RegisterSelector("OnCallback"), Private::g_OnCallbackSelector);
    EXPECT_EQ(Kit::RegisterSelector("tabView:didSelectTabViewItem:"),
              Private::g_TabViewDidSelectSelector);
}

} // namespace
