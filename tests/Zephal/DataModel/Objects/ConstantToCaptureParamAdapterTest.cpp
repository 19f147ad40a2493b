/*
 * Checks an adapter that presents a constant as a read-only parameter. It holds a pointer and
 * reads the constant at each call, so later changes show through, and a flag decides whether its
 * destructor deletes the constant.
 */
#include "Zephal/DataModel/Objects/ConstantToCaptureParamAdapter.h"

#include <gtest/gtest.h>

#include "Zephal/Math/Constant.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{
namespace
{
// Counts live instances, to see whether the adapter deletes its constant.
struct CCountedConstant : Math::CConstant
{
    static int s_alive;
    explicit CCountedConstant(float value) : Math::CConstant(value) { ++s_alive; }
    ~CCountedConstant() override { --s_alive; }
};
int CCountedConstant::s_alive = 0;
} // namespace

TEST(ConstantToCaptureParamAdapter, ReadsTheConstantAtEveryCall)
{
    Math::CConstant constant(2.5f);
    CConstantToCaptureParamAdapter adapter(&constant, false);
    EXPECT_EQ(adapter.GetValue(), 2.5f);
    constant.SetValue(4.0f);
    EXPECT_EQ(adapter.GetValue(), 4.0f);
    EXPECT_FALSE(adapter.IsCaptured());
    EXPECT_EQ(adapter.GetInfo().GetType(), 2);
    EXPECT_EQ(adapter.GetInfo().GetMax(), 0.0f);
    EXPECT_STREQ(adapter.GetInfo().GetName(), "");

    // With no constant at all the value is 0.
    CConstantToCaptureParamAdapter empty;
    EXPECT_EQ(empty.GetValue(), 0.0f);
}

TEST(ConstantToCaptureParamAdapter, DeletesTheConstantOnlyWhenOwned)
{
    CCountedConstant::s_alive = 0;
    {
        CConstantToCaptureParamAdapter owner(new CCountedConstant(1.0f), true);
        CCountedConstant kept(2.0f);
        CConstantToCaptureParamAdapter borrower(&kept, false);
        // The two are the heap constant and the local one.
        EXPECT_EQ(CCountedConstant::s_alive, 2);
    }
    // Locals die in reverse order, so the borrower goes before its constant. A count of 0 means
    // the owner deleted its own and the local was destroyed just once, not also by the borrower.
    EXPECT_EQ(CCountedConstant::s_alive, 0);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
