/*
 * Checks that CAutoLock releases its lock on an early return as well as at the end of the scope,
 * with a counting lock whose depth goes 1, 2 and back to 0 when guards nest.
 */
#include <gtest/gtest.h>

#include "Zephal/Core/Lock.h"

using namespace Zephal;

namespace
{
class CRecordingLock : public virtual Core::ILock
{
public:
    void Lock() override { ++depth; }
    void Unlock() override { --depth; }
    int depth = 0;
};
} // namespace

TEST(AutoLock, EveryPathOutOfTheScopeReleases)
{
    CRecordingLock lock;
    auto leaveEarly = [&](bool early)
    {
        Core::CAutoLock guard(lock);
        EXPECT_EQ(1, lock.depth);
        if (early)
        {
            return;
        }
        Core::CAutoLock inner(lock);
        EXPECT_EQ(2, lock.depth);
    };
    leaveEarly(true);
    EXPECT_EQ(0, lock.depth);
    leaveEarly(false);
    EXPECT_EQ(0, lock.depth);
}
