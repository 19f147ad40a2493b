/*
 * Exercises command objects that bind an object and a member function so that the call can be made
 * later through Execute. The members of CBase append to a trace, change their argument or return a
 * value, so a test can tell which one ran and with what. Commands are also called through their
 * interface types, and wrappers store an argument beside a command so that it runs without one.
 */
#include "Zephal/Core/Command.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Zephal::Core;

namespace
{
class CBase
{
public:
    virtual ~CBase() {}
    virtual void Run() { m_Trace += "base;"; }
    void RunConst() const { m_Trace += "const;"; }
    void Take(int value) { m_Trace += "take" + std::to_string(value) + ";"; }
    void TakeConst(int value) const { m_Trace += "ctake" + std::to_string(value) + ";"; }
    void TakeRef(std::string& text) { text += "!"; }
    bool Answer() { return m_Answer; }
    bool IsLonger(std::string const& text) { return text.size() > 3; }
    int Twice(int value) { return 2 * value; }

    // Mutable so that the const members can log their calls too.
    mutable std::string m_Trace;
    bool m_Answer = true;
};

class CDerived : public CBase
{
public:
    void Run() override { m_Trace += "derived;"; }
};
} // namespace

TEST(CommandTest, CommandCallsMemberAndDispatchesVirtually)
{
    CDerived object;
    // A pointer to a virtual member still dispatches on the object's real type, so binding
    // CBase::Run to a CDerived logs "derived;".
    std::unique_ptr<ICommand> command(new TCommand<CBase>(&object, &CBase::Run));
    command->Execute();
    EXPECT_EQ("derived;", object.m_Trace);

    TConstCommand<CBase> constCommand(&object, &CBase::RunConst);
    ICommand& asCommand = constCommand;
    asCommand.Execute();
    EXPECT_EQ("derived;const;", object.m_Trace);
}

TEST(CommandTest, ArgCommandsPassTheArgument)
{
    CBase object;
    TArgCommand<CBase, int> take(&object, &CBase::Take);
    TConstArgCommand<CBase, int> takeConst(&object, &CBase::TakeConst);
    TIArgCommand<int>* commands[] = {&take, &takeConst};
    for (TIArgCommand<int>* command : commands)
    {
        command->Execute(5);
    }
    EXPECT_EQ("take5;ctake5;", object.m_Trace);

    // A reference argument reaches the member as the same object.
    std::string text = "hi";
    TArgCommand<CBase, std::string&> byRef(&object, &CBase::TakeRef);
    byRef.Execute(text);
    EXPECT_EQ("hi!", text);
}

TEST(CommandTest, ReturnCommandsReturnTheMemberResult)
{
    CBase object;
    TReturnCommand<CBase, bool> answer(&object, &CBase::Answer);
    TIReturnCommand<bool>& asInterface = answer;
    EXPECT_TRUE(asInterface.Execute());
    // The command keeps the object's address, not a result, so the next Execute sees the changed
    // answer.
    object.m_Answer = false;
    EXPECT_FALSE(asInterface.Execute());

    TArgReturnCommand<CBase, bool, std::string const&> longer(&object, &CBase::IsLonger);
    TIArgReturnCommand<bool, std::string const&>& asArgInterface = longer;
    // IsLonger wants more than 3 characters, so "long" with 4 passes and "abc" with 3 does not.
    EXPECT_TRUE(asArgInterface.Execute("long"));
    EXPECT_FALSE(asArgInterface.Execute("abc"));

    TArgReturnCommand<CBase, int, int> twice(&object, &CBase::Twice);
    EXPECT_EQ(-8, twice.Execute(-4));
}

TEST(CommandTest, WrapperDefersACallWithItsArgument)
{
    CBase object;
    // The inner command is a temporary that is gone after this statement, so the later Execute
    // calls rely on the wrapper holding its own copy.
    std::unique_ptr<ICommand> wrapper(new TArgCommandWrapper<TArgCommand<CBase, int>>(
        TArgCommand<CBase, int>(&object, &CBase::Take), 42));
    EXPECT_EQ("", object.m_Trace);
    wrapper->Execute();
    wrapper->Execute();
    EXPECT_EQ("take42;take42;", object.m_Trace);

    TArgCommandWrapper<TConstArgCommand<CBase, int>> constWrapper(
        TConstArgCommand<CBase, int>(&object, &CBase::TakeConst), 1);
    constWrapper.Execute();
    EXPECT_EQ("take42;take42;ctake1;", object.m_Trace);

    // A reference argument is stored as the reference: changes to the object are seen.
    std::string text = "a";
    TArgCommandWrapper<TArgCommand<CBase, std::string&>> refWrapper(
        TArgCommand<CBase, std::string&>(&object, &CBase::TakeRef), text);
    // The text goes from "a" to "a!", then "a!b", then "a!b!"; a wrapper with its own copy would
    // leave it at "ab".
    refWrapper.Execute();
    text += "b";
    refWrapper.Execute();
    EXPECT_EQ("a!b!", text);
}
