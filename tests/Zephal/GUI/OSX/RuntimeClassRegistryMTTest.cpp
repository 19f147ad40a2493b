#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

#include "Platform/Kit/KitTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace Kit = Platform::Kit;
namespace Private = Zephal::GUI::Private;

class RuntimeClassRegistryThreadsTest : public Kit::Testing::CKitTest
{
};

std::atomic<int> g_Builds{0};

void Build(Kit::Class cls)
{
    ++g_Builds;
    Private::AddBindingVariable(cls, "m_callbackMember", "^v");
}

// One-off classes are made on any thread (the thread invoker's on the posting thread): two
// threads asking for the same classes at once get one class each, made once.
TEST_F(RuntimeClassRegistryThreadsTest, TwoThreadsAskingForOneClassGetOneClass)
{
    const int kNames = 200;
    // Classes live as long as the process: each run makes names of its own.
    static int s_Run = 0;
    const std::string stem = "RegistryThreadsTest_" + std::to_string(++s_Run) + "_";
    std::vector<Kit::Class> seen[2];
    auto worker = [&](int which)
    {
        for (int i = 0; i < kNames; ++i)
        {
            const std::string name = stem + std::to_string(i);
            seen[which].push_back(Private::GetOrCreateClass(name.c_str(), nullptr, &Build));
        }
    };
    g_Builds = 0;
    const uint32_t before = Private::CRuntimeClassRegistry::GetInstance().GetCount();
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    first.join();
    second.join();
    EXPECT_EQ(kNames, g_Builds.load());
    EXPECT_EQ(before + kNames, Private::CRuntimeClassRegistry::GetInstance().GetCount());
    for (int i = 0; i < kNames; ++i)
    {
        EXPECT_NE(nullptr, seen[0][i]);
        EXPECT_EQ(seen[0][i], seen[1][i]) << i;
    }
}

} // namespace
