// The process-wide instance claimed from several threads at once: one instance, one count.
#include "Zephal/Core/SingletonInstance.h"
#include "Zephal/System/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace Zephal
{
namespace
{

struct CCounted
{
    CCounted() { ++s_Alive; }
    ~CCounted() { --s_Alive; }
    // Atomic so that the count stays right even if the holders failed to serialize construction.
    static std::atomic<int> s_Alive;
};
std::atomic<int> CCounted::s_Alive{0};

typedef Core::TSingletonInstance<CCounted, System::CCriticalSection> CHolder;

TEST(SingletonInstanceTest, HoldersOnManyThreadsShareOneInstance)
{
    // Sized before the threads start: each one writes only its own element and nothing is
    // reallocated.
    std::vector<std::unique_ptr<CHolder>> holders(8);
    std::vector<CCounted*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back(
            [&, i]
            {
                holders[i].reset(new CHolder);
                seen[i] = holders[i]->Acquire();
                holders[i]->Acquire(); // a second claim of one holder counts once
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, CCounted::s_Alive.load());
    // Sixteen Acquire calls count as eight, one per holder.
    EXPECT_EQ(8, CHolder::GetCount());
    for (CCounted* instance : seen)
        EXPECT_EQ(seen[0], instance);

    // The threads have been joined, as they must be before their objects are destroyed.
    threads.clear();
    // Seven holders let go at once while the eighth keeps its claim, so the instance has to
    // survive.
    for (int i = 0; i < 7; ++i)
        threads.emplace_back([&, i] { holders[i].reset(); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, CCounted::s_Alive.load());
    // The last claim ends here, and the instance is destroyed with it.
    holders[7].reset();
    EXPECT_EQ(0, CCounted::s_Alive.load());
    EXPECT_EQ(0, CHolder::GetCount());

    CHolder idle; // never acquired: never counts
    EXPECT_EQ(nullptr, idle.Get());
    EXPECT_EQ(0, CHolder::GetCount());
}

} // namespace
} // namespace Zephal
