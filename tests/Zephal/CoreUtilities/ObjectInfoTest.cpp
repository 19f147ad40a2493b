/*
 * Checks a record of name and description that notifies listeners through a changed event. The
 * setters notify even when the text stays the same, CopyFrom and assignment notify once after both
 * texts are in place, and CopyTexts and copy construction notify nobody. A listener stores
 * "name|description" at each notification, so the checks see both how often the event fired and
 * what was readable at that moment.
 */
#include "Zephal/CoreUtilities/ObjectInfo.h"

#include "Zephal/Core/Command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Zephal::Core::TCommand;
using Zephal::DataModel::CObjectInfo;
using Zephal::DataModel::IConstObjectInfo;
using Zephal::DataModel::IObjectInfo;

namespace
{
// Records what the record held at each notification.
struct CListener
{
    // The command points back at this object and the event holds the command's address, so a
    // listener must stay in place while registered. The record has to outlive it, because the
    // destructor unregisters there; the tests therefore declare the record first.
    explicit CListener(const IConstObjectInfo& info)
        : m_Info(info), m_Command(this, &CListener::OnChanged)
    {
        m_Info.GetChangedEvent().AddListener(&m_Command);
    }
    ~CListener() { m_Info.GetChangedEvent().RemoveListener(&m_Command); }

    void OnChanged()
    {
        // Stored as an own string, since the record's texts change with later setter calls.
        m_Seen.push_back(std::string(m_Info.GetName()) + "|" + m_Info.GetDescription());
    }

    const IConstObjectInfo& m_Info;
    TCommand<CListener> m_Command;
    std::vector<std::string> m_Seen;
};
} // namespace

TEST(CObjectInfo, NullTextsReadAsEmpty)
{
    CObjectInfo info(nullptr, nullptr);
    EXPECT_STREQ("", info.GetName());
    EXPECT_STREQ("", info.GetDescription());
    // Sets a text first, so that the null after it has something to replace.
    info.SetName("x");
    info.SetName(nullptr);
    EXPECT_STREQ("", info.GetName());

    CObjectInfo named("Gain", "Input gain");
    EXPECT_STREQ("Gain", named.GetName());
    EXPECT_STREQ("Input gain", named.GetDescription());
}

TEST(CObjectInfo, SettersNotifyEvenWhenTheTextIsUnchanged)
{
    CObjectInfo info("a", "b");
    CListener first(info);
    CListener second(info);
    IObjectInfo& asInterface = info;
    asInterface.SetName("a");
    // The name was "a" already, yet one notification arrives.
    EXPECT_EQ((std::vector<std::string>{"a|b"}), first.m_Seen);
    EXPECT_EQ((std::vector<std::string>{"a|b"}), second.m_Seen);

    asInterface.SetDescription("b");
    asInterface.SetName("c"); // listeners already see the new text
    asInterface.SetDescription("d");
    EXPECT_EQ((std::vector<std::string>{"a|b", "a|b", "c|b", "c|d"}), first.m_Seen);
}

TEST(CObjectInfo, CopyFromNotifiesOnceAfterBothTexts)
{
    CObjectInfo source("a", "b");
    CObjectInfo info("x", "y");
    CListener listener(info);
    CListener sourceListener(source);
    info.CopyFrom(source);
    // Had the two texts been announced one by one, "a|y" would have come before "a|b".
    EXPECT_EQ((std::vector<std::string>{"a|b"}), listener.m_Seen);
    EXPECT_TRUE(sourceListener.m_Seen.empty());

    // Assignment goes through CopyFrom: one more notification.
    CObjectInfo other("p", "q");
    info = other;
    const IConstObjectInfo& asConst = source;
    // Assignment from the read-only interface copies and notifies in the same way.
    info = asConst;
    EXPECT_EQ((std::vector<std::string>{"a|b", "p|q", "a|b"}), listener.m_Seen);

    // From itself: texts kept, still one notification.
    info.CopyFrom(info);
    EXPECT_STREQ("a", info.GetName());
    EXPECT_STREQ("b", info.GetDescription());
    // Three notifications from before plus one for the self-copy make 4.
    EXPECT_EQ(4u, listener.m_Seen.size());
}

TEST(CObjectInfo, CopyTextsAndCopyConstructionNotifyNobody)
{
    CObjectInfo source("a", "b");
    CListener sourceListener(source);
    CObjectInfo info("x", "y");
    CListener listener(info);
    // The silent counterpart of CopyFrom: the same texts, but no event.
    info.CopyTexts(source);
    EXPECT_STREQ("a", info.GetName());
    EXPECT_STREQ("b", info.GetDescription());
    EXPECT_TRUE(listener.m_Seen.empty());

    CObjectInfo copy(source);
    EXPECT_STREQ("a", copy.GetName());
    EXPECT_STREQ("b", copy.GetDescription());
    // The copy has an event of its own: the source's listeners do not hear it.
    copy.SetName("z");
    // An event shared with the copy would have recorded "a|b" here.
    EXPECT_TRUE(sourceListener.m_Seen.empty());
    EXPECT_STREQ("a", source.GetName());
}

TEST(CObjectInfo, DestroyingTheRecordLeavesListenerCommandsAlive)
{
    struct CCounter
    {
        void Count() { ++m_Count; }
        int m_Count = 0;
    } counter;
    // On the heap, so that a record which wrongly took ownership could delete it, and the Execute
    // after the scope would hit a dead object.
    TCommand<CCounter>* command = new TCommand<CCounter>(&counter, &CCounter::Count);
    {
        CObjectInfo info("a", "b");
        info.GetChangedEvent().AddListener(command);
        info.SetName("c");
    }
    EXPECT_EQ(1, counter.m_Count);
    command->Execute(); // still alive, still ours to delete
    delete command;
    EXPECT_EQ(2, counter.m_Count);
}
