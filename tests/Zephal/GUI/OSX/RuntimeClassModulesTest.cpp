/*
 * Loads two builds of one module source into one process and checks that each names, counts and
 * disposes of its own run-time classes. CModule owns the dlopen handle and looks an exported
 * function up by name on each call. The test takes both modules through prefix, registry count and
 * action target, then closes them in turn, looking their classes up in the Kit from outside.
 */
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/Runtime.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace
{

namespace Kit = Platform::Kit;

// One of the two test modules built from one source (RuntimeClassModule.cpp), loaded as the
// host loads plug-ins: privately, so that each keeps its own copy of the registry code.
class CModule
{
public:
    // RTLD_LOCAL keeps one module's symbols from resolving the other's; RTLD_NOW makes a missing
    // symbol fail here instead of at a later call.
    explicit CModule(const char* path) : m_Handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~CModule() { Close(); }
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;

    bool IsLoaded() const { return m_Handle != nullptr; }
    // May be called early: the handle is nulled afterwards, so the destructor does not close it a
    // second time.
    void Close()
    {
        if (m_Handle)
            dlclose(m_Handle);
        m_Handle = nullptr;
    }
    // F is a function type such as int(), so F* is the pointer to call. The wrappers below call it
    // unchecked, hence the IsLoaded assertions come first.
    template <class F> F* Get(const char* name)
    {
        return reinterpret_cast<F*>(dlsym(m_Handle, name));
    }

    std::string Prefix() { return Get<const char*()>("RuntimeClassModule_Prefix")(); }
    unsigned RegistryCount() { return Get<unsigned()>("RuntimeClassModule_RegistryCount")(); }
    bool RegisterNull() { return Get<bool()>("RuntimeClassModule_RegisterNull")(); }
    int UseActionTarget() { return Get<int()>("RuntimeClassModule_UseActionTarget")(); }

private:
    void* m_Handle;
};

class RuntimeClassModulesTest : public Kit::Testing::CKitTest
{
};

TEST_F(RuntimeClassModulesTest, TwoModulesOfOneSourceKeepTheirClassesApart)
{
    CModule first(RUNTIME_CLASS_MODULE_A);
    CModule second(RUNTIME_CLASS_MODULE_B);
    ASSERT_TRUE(first.IsLoaded()) << dlerror();
    ASSERT_TRUE(second.IsLoaded()) << dlerror();

    // Copied into strings of the test's own, because the names built from them are still looked up
    // after the modules are unloaded.
    const std::string firstPrefix = first.Prefix();
    const std::string secondPrefix = second.Prefix();
    EXPECT_NE(firstPrefix, secondPrefix);
    EXPECT_EQ('_', firstPrefix.back());

    // A fresh module's registry starts empty and refuses a null class.
    EXPECT_EQ(0u, first.RegistryCount());
    EXPECT_FALSE(first.RegisterNull());
    EXPECT_EQ(0u, first.RegistryCount());

    EXPECT_EQ(1, first.UseActionTarget());
    EXPECT_EQ(1, second.UseActionTarget());
    // The first module has now worked two targets, yet its count below is 1, as is the second's
    // after one.
    EXPECT_EQ(1, first.UseActionTarget()) << "the class is reused, not made again";
    EXPECT_EQ(1u, first.RegistryCount());
    EXPECT_EQ(1u, second.RegistryCount());

    const std::string firstName = firstPrefix + "COSXActionTarget";
    const std::string secondName = secondPrefix + "COSXActionTarget";
    ASSERT_NE(nullptr, Kit::LookUpClass(firstName.c_str()));
    ASSERT_NE(nullptr, Kit::LookUpClass(secondName.c_str()));

    // Unloading one module disposes of its own classes only.
    first.Close();
    EXPECT_EQ(nullptr, Kit::LookUpClass(firstName.c_str()));
    EXPECT_NE(nullptr, Kit::LookUpClass(secondName.c_str()));
    EXPECT_EQ(1, second.UseActionTarget());
    second.Close();
    EXPECT_EQ(nullptr, Kit::LookUpClass(secondName.c_str()));
}

} // namespace
