/*
 * Stress-tests one CObjectAdapterList shared by several threads. Four workers add adapters and
 * take half of them out again while a reader keeps querying, and once all have been joined the
 * main thread releases what is left. An atomic counter raised by the adapters' destructors shows
 * whether as many were deleted as were made.
 */
#include "Zephal/GUI/OSX/ObjectAdapterList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

using Zephal::GUI::CObjectAdapterList;
using Zephal::GUI::IObjectAdapter;

class CCountingAdapter : public IObjectAdapter
{
public:
    explicit CCountingAdapter(std::atomic<int>& deleted) : m_Deleted(&deleted) {}
    ~CCountingAdapter() override { ++*m_Deleted; }
    void Detach() override {}

private:
    std::atomic<int>* m_Deleted;
};

// Adapters come and go on several threads while another thread reads the list; the unload
// then releases the rest.
TEST(ObjectAdapterListMTTest, AddRemoveAndReleaseAllFromManyThreads)
{
    std::atomic<int> deleted(0);
    CObjectAdapterList list;
    const int threads = 4;
    const int perThread = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
    {
        workers.emplace_back(
            [&list, &deleted]
            {
                for (int i = 0; i < perThread; ++i)
                {
                    CCountingAdapter* adapter = new CCountingAdapter(deleted);
                    list.Add(adapter);
                    if (i % 2 == 0)
                    {
                        // Remove has to come before the delete, or the list would keep a dangling
                        // pointer for ReleaseAll.
                        list.Remove(adapter);
                        delete adapter;
                    }
                }
            });
    }
    std::atomic<bool> done(false);
    std::thread reader(
        [&list, &done]
        {
            while (!done.load())
                list.Contains(nullptr);
        });
    for (std::thread& worker : workers)
        worker.join();
    // The reader loops until this is set, so setting it after the join would hang the test.
    done = true;
    reader.join();
    // The odd i stay: 250 of each worker's 500, so 4 * 250 = 1000 entries are left.
    EXPECT_EQ(static_cast<size_t>(threads * perThread / 2), list.GetCount());
    list.ReleaseAll();
    EXPECT_EQ(threads * perThread, deleted.load());
    EXPECT_EQ(0u, list.GetCount());
}

} // namespace
