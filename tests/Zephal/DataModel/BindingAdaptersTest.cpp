// The framework's holders and adapters as the bindings use them: a binding kept alive by a
// destroy adapter, a listener registration tied to an adapter, and the holders of constants.

#include "Support/FunctionCommand.h"
#include "Zephal/Core/Ownership.h"
#include "Zephal/CoreUtilities/CallbackHelper.h"
#include "Zephal/CoreUtilities/DestroyAdapter.h"
#include "Zephal/DataModel/CaptureValueWrapper.h"
#include "Zephal/Math/Constant.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zephal;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using Testing::CCountingCommand;

namespace
{
// The source object behind the binding: an int channel and a public event that the test and the
// binding both listen to.
class CSetting
{
public:
    int GetChannel() const { return m_Channel; }
    void SetChannel(int channel)
    {
        m_Channel = channel;
        // Fires after the value is stored, so listeners read the new channel, and also when the
        // channel did not change.
        changed.Notify();
    }
    Core::CEventProvider changed;

private:
    int m_Channel = 1;
};

// Counts its own destructions, to see who deletes a constant.
class CCountedConstant : public Math::CConstant
{
public:
    explicit CCountedConstant(int* deaths) : Math::CConstant(2.0f), m_Deaths(deaths) {}
    ~CCountedConstant() override { ++*m_Deaths; }
    // The clone gets the same counter, so its destruction is added to the same total.
    Math::IConstant* Clone() const override { return new CCountedConstant(m_Deaths); }

private:
    int* m_Deaths;
};
} // namespace

TEST(BindingAdapters, DestroyAdapterDeletesTheBindingThroughItsInterface)
{
    CSetting setting;
    CCountingCommand other;
    setting.changed.AddListener(&other);
    // The interface deals in float while the setting holds an int, so the binding converts between
    // the two.
    typedef DataModel::TICaptureObjectWrapper<float, IConstParamInfo> IBinding;
    IBinding* binding =
        new DataModel::TCaptureValueWrapper<CSetting, IConstParamInfo, CParamInfo, int, int>(
            &setting, &CSetting::GetChannel, &CSetting::SetChannel, nullptr, nullptr,
            &setting.changed, nullptr, nullptr);
    // The adapter deletes the binding as an IBinding; the concrete destructor runs from there and
    // takes the binding off the event.
    std::unique_ptr<Core::IDestroy> keeper(new CoreUtilities::TDestroyAdapter<IBinding>(binding));
    binding->SetValue(5.0f);
    EXPECT_EQ(setting.GetChannel(), 5);
    // One listener is the test's own command, the other the binding.
    EXPECT_EQ(setting.changed.GetListenersCount(), 2);

    keeper.reset();
    EXPECT_EQ(setting.changed.GetListenersCount(), 1);
    setting.SetChannel(3);
    // Heard twice: the write of 5 through the binding and the direct call with 3.
    EXPECT_EQ(other.GetCount(), 2);
    // The command is destroyed before the setting, as it was declared later, so it is removed
    // while both still exist.
    setting.changed.RemoveListener(&other);
}

TEST(BindingAdapters, CallbackHelperListensAsLongAsItsAdapterLives)
{
    Core::CEventProvider valueChanged;
    CCountingCommand command;
    // The chain of ownership runs from the unique_ptr to the adapter to the helper; the command is
    // outside it and stays the test's.
    std::unique_ptr<Core::IDestroy> keeper(
        new CoreUtilities::TDestroyAdapter<CoreUtilities::CCallbackHelper>(
            new CoreUtilities::CCallbackHelper(valueChanged, &command)));
    valueChanged.Notify();
    EXPECT_EQ(command.GetCount(), 1);
    keeper.reset(); // removes the listener, does not delete it
    valueChanged.Notify();
    EXPECT_EQ(command.GetCount(), 1);
    EXPECT_EQ(valueChanged.GetListenersCount(), 0);
}

TEST(BindingAdapters, ConstantHolders)
{
    int deaths = 0;
    {
        Core::TOwnership<Math::IConstant const> owned(new CCountedConstant(&deaths), 1);
        // Ownership 0 makes this holder a borrower. It is declared second, so it goes first, while
        // the constant it points to still exists.
        Core::TOwnership<Math::IConstant const> borrowed(owned.Get(), 0);
        EXPECT_EQ(borrowed.Get()->GetValue(), 2.0f);
    }
    EXPECT_EQ(deaths, 1); // only the owning holder deleted it

    {
        Core::TOwnershipWithClone<Math::IConstant const> first(new CCountedConstant(&deaths), 1);
        // Copying an owning holder clones the constant, so both holders have an object of their
        // own to delete.
        Core::TOwnershipWithClone<Math::IConstant const> copy(first);
        EXPECT_NE(copy.Get(), first.Get());
        EXPECT_EQ(copy.GetOwnership(), 1);
        // Makes a third constant. Deleting its holder through the untyped base still deletes that
        // constant, which takes deaths from 1 to 2.
        Core::IVoid* untyped = new Core::TOwnershipWithClone<Math::IConstant const>(copy);
        delete untyped;
        EXPECT_EQ(deaths, 2);
    }
    // The two remaining holders delete one constant each: 2 + 2 = 4.
    EXPECT_EQ(deaths, 4);
}
