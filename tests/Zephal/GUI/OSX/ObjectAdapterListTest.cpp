/*
 * Checks who owns the adapters in the list and in what order they go. ReleaseAll detaches and
 * deletes the entries one after another, while Remove only drops pointers and leaves the deleting
 * to the caller. The adapters report to a log or counter that outlives them, so their end can
 * still be seen. A second kind calls back into the list while it is being released.
 */
#include "Zephal/GUI/OSX/ObjectAdapterList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Zephal::GUI::CObjectAdapterList;
using Zephal::GUI::IObjectAdapter;

class CLoggingAdapter : public IObjectAdapter
{
public:
    CLoggingAdapter(std::vector<std::string>& log, const char* name) : m_Log(&log), m_Name(name) {}
    ~CLoggingAdapter() override { m_Log->push_back(m_Name + " deleted"); }
    void Detach() override { m_Log->push_back(m_Name + " detached"); }

private:
    std::vector<std::string>* m_Log;
    std::string m_Name;
};

TEST(ObjectAdapterListTest, ReleaseAllDetachesThenDeletesEachInOrder)
{
    std::vector<std::string> log;
    CObjectAdapterList list;
    CLoggingAdapter* gone = new CLoggingAdapter(log, "gone");
    list.Add(new CLoggingAdapter(log, "a"));
    list.Add(gone);
    list.Add(gone);
    list.Add(nullptr);
    list.Add(new CLoggingAdapter(log, "b"));
    // Five Add calls leave four entries: the null is not stored but the duplicate is, as the drop
    // to two after Remove confirms.
    EXPECT_EQ(4u, list.GetCount());
    list.Remove(gone); // every entry equal to it
    EXPECT_EQ(2u, list.GetCount());
    EXPECT_FALSE(list.Contains(gone));
    delete gone;
    // Drops "gone deleted", so the log holds just what ReleaseAll writes.
    log.clear();
    list.ReleaseAll();
    EXPECT_EQ((std::vector<std::string>{"a detached", "a deleted", "b detached", "b deleted"}),
              log);
    EXPECT_EQ(0u, list.GetCount());
    list.ReleaseAll();
    EXPECT_EQ(4u, log.size());
}

// An adapter that takes itself out of the list while it is released (as widget adapters do).
class CSelfRemovingAdapter : public IObjectAdapter
{
public:
    CSelfRemovingAdapter(CObjectAdapterList& list, int& deleted)
        : m_List(&list), m_Deleted(&deleted)
    {
    }
    ~CSelfRemovingAdapter() override
    {
        // After Detach this entry is already out, so Remove must accept a pointer it does not
        // hold.
        m_List->Remove(this);
        ++*m_Deleted;
    }
    void Detach() override { m_List->Remove(this); }

private:
    CObjectAdapterList* m_List;
    int* m_Deleted;
};

TEST(ObjectAdapterListTest, TheDestructorReleasesAdaptersThatRemoveThemselves)
{
    int deleted = 0;
    {
        CObjectAdapterList list;
        list.Add(new CSelfRemovingAdapter(list, deleted));
        list.Add(new CSelfRemovingAdapter(list, deleted));
    }
    EXPECT_EQ(2, deleted);
}

} // namespace
