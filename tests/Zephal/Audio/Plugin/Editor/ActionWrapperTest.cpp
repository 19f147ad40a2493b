// The editor's action wrappers: enabled cache and notifications of the synchronous one, posting
// of the asynchronous one and the posts that outlive their action or owner.
#include "Support/QueueThreadInvoker.h"
#include "Zephal/Audio/Plugin/ActionWrapper.h"
#include "Zephal/Audio/Plugin/ConstAsyncActionWrapper.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace Zephal;
using DataModel::Objects::TActionWrapper;
using DataModel::Objects::TConstAsyncActionWrapper;

class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// An object with an enable flag, a setter that reports through its own event, and a member.
class CTarget
{
public:
    void Run() { ++runs; }
    bool IsOn()
    {
        // Counted so that a test can tell that the wrapper asked the object instead of answering
        // from its cache.
        ++queries;
        return on;
    }
    void SetOn(bool value)
    {
        // Only a real change notifies. Writing the field directly, as some tests do, changes the
        // flag with no event at all.
        if (value == on)
            return;
        on = value;
        event.Notify();
    }
    Core::IEventProvider& GetEvent() { return event; }

    int runs = 0;
    int queries = 0;
    bool on = true;
    Core::CEventProvider event;
};

typedef TActionWrapper<CTarget> CAction;
typedef TConstAsyncActionWrapper<CTarget> CAsyncAction;

TEST(ActionWrapperTest, ListenersHearEachEnableChangeOnce)
{
    struct SCase
    {
        const char* name;
        CAction::IsEnabledFunction getter;
        CAction::EnableEventFunction event;
        CAction::EnableFunction setter;
        // One notification per change, wherever it comes from. With the setter and the event, the
        // target's own notice must not be doubled by the wrapper; with the setter only, the
        // wrapper is not given the target's event and has to notify by itself.
        int expectedPerChange;
    } cases[] = {
        {"setter and event", &CTarget::IsOn, &CTarget::GetEvent, &CTarget::SetOn, 1},
        {"setter only", &CTarget::IsOn, nullptr, &CTarget::SetOn, 1},
        {"event only", nullptr, &CTarget::GetEvent, nullptr, 1},
        {"nothing", nullptr, nullptr, nullptr, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTarget target;
        CAction action(&target, &CTarget::Run, c.getter, c.event, c.setter);
        CCounter heard;
        action.GetEnableChangedEvent().AddListener(heard);
        // In the cases without a setter this leaves the target's flag at true and its event
        // silent, so the notification must come from the wrapper.
        action.Enable(false);
        EXPECT_EQ(c.expectedPerChange, heard.count);
        action.Enable(false);
        EXPECT_EQ(c.expectedPerChange, heard.count) << "unchanged: nothing";
        action.Enable(true);
        EXPECT_EQ(2 * c.expectedPerChange, heard.count);
        // Without a setter the target was never told, so its flag would prove nothing here.
        if (c.setter != nullptr)
        {
            EXPECT_TRUE(target.on);
        }
        action.GetEnableChangedEvent().RemoveListener(&heard);
    }
}

TEST(ActionWrapperTest, TheGetterDecidesAndTheCacheFollowsIt)
{
    CTarget target;
    CAction withGetter(&target, &CTarget::Run, &CTarget::IsOn);
    // Set behind the wrapper's back, with no event: only asking the getter can reveal it. The
    // query count of 1 below covers construction as well as IsEnabled.
    target.on = false;
    EXPECT_FALSE(withGetter.IsEnabled());
    EXPECT_EQ(1, target.queries);
    CAction cacheOnly(&target, &CTarget::Run);
    EXPECT_TRUE(cacheOnly.IsEnabled());
    cacheOnly.Enable(false);
    EXPECT_FALSE(cacheOnly.IsEnabled());
}

TEST(ActionWrapperTest, ExecuteRunsAtOnceEvenWhenDisabled)
{
    CTarget target;
    CAction action(&target, &CTarget::Run);
    action.Enable(false);
    action.Execute();
    // The same call through the base interface, as a caller holding a plain command would make it;
    // with the direct call that makes 2 runs.
    static_cast<Core::ICommand&>(action).Execute();
    EXPECT_EQ(2, target.runs);
    EXPECT_STREQ("", action.GetActionInfo().GetName());
    action.GetInfo().SetName("About");
    EXPECT_STREQ("About", action.GetActionInfo().GetName());
}

TEST(ActionWrapperTest, TheObjectEventIsLeftWhenTheWrapperGoes)
{
    CTarget target;
    CCounter heard;
    {
        CAction action(&target, &CTarget::Run, nullptr, &CTarget::GetEvent);
        action.GetEnableChangedEvent().AddListener(heard);
        target.SetOn(false);
        EXPECT_EQ(1, heard.count);
    }
    // The flag is false since the block above, so this passes the equality check in SetOn and
    // really notifies; setting false again would prove nothing.
    target.SetOn(true); // no forwarding command left on the object's event
    EXPECT_EQ(1, heard.count);
}

TEST(ConstAsyncActionWrapperTest, ExecuteReturnsFirstAndTheMemberRunsOnceLater)
{
    Testing::CQueueThreadInvoker invoker;
    CTarget target;
    CAsyncAction action(&invoker, &target, &CTarget::Run);
    EXPECT_TRUE(action.IsEnabled()) << "no getter: always enabled";
    action.Execute();
    EXPECT_EQ(0, target.runs);
    EXPECT_TRUE(invoker.RunOne());
    EXPECT_EQ(1, target.runs);
    EXPECT_FALSE(invoker.RunOne()) << "one post per execution";

    // Two executions before the queue is drained are two separate posts, not merged into one: 1
    // run from before plus 2 gives 3.
    action.Execute();
    action.Execute();
    while (invoker.RunOne())
    {
    }
    EXPECT_EQ(3, target.runs);
}

TEST(ConstAsyncActionWrapperTest, ADisabledActionStillPostsAndForwardsItsObjectsEvent)
{
    Testing::CQueueThreadInvoker invoker;
    CTarget target;
    target.on = false;
    CAsyncAction action(&invoker, &target, &CTarget::Run, &CTarget::IsOn, &CTarget::GetEvent);
    EXPECT_FALSE(action.IsEnabled());
    CCounter heard;
    action.GetEnableChangedEvent().AddListener(heard);
    target.SetOn(true);
    EXPECT_EQ(1, heard.count);
    EXPECT_TRUE(action.IsEnabled());
    // Turned off again without an event; the post below still runs the member, so the enabled
    // state does not gate execution.
    target.on = false;
    action.Execute();
    invoker.RunOne();
    EXPECT_EQ(1, target.runs);
    action.GetEnableChangedEvent().RemoveListener(&heard);
}

TEST(ConstAsyncActionWrapperTest, APostThatOutlivesItsActionOrOwnerDoesNothing)
{
    Testing::CQueueThreadInvoker invoker;
    CTarget target;
    {
        CAsyncAction action(&invoker, &target, &CTarget::Run);
        // The post is still queued when the block ends and destroys the action. The invoker and
        // target outlive it, so the run count can still be read.
        action.Execute();
    }
    invoker.RunOne();
    EXPECT_EQ(0, target.runs) << "the action went first";

    System::LivenessTokenPtr owner = std::make_shared<System::CLivenessToken>();
    CAsyncAction owned(&invoker, &target, &CTarget::Run, nullptr, nullptr, owner);
    owned.Execute();
    // Killed between posting and running. The action itself is still alive, so only the owner's
    // token can stop this post.
    owner->Kill();
    invoker.RunOne();
    EXPECT_EQ(0, target.runs) << "the owner went first";
}

} // namespace
