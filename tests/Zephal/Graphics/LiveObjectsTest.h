#pragma once
// CLiveObjectsTest: a graphics test that must leave no object of the Quartz stand-in alive. The
// count of live objects when the test has set up is the count when it tears down. A fixture
// that sets up more calls this SetUp where its own objects may be counted from, and this
// TearDown once it has dropped what it holds.
//
// Threads: the test's own thread only.

#include "Platform/Quartz/Object.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace Zephal
{
namespace Testing
{

class CLiveObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Live = ::Platform::Quartz::GetLiveObjectCount(); }
    void TearDown() override { EXPECT_EQ(m_Live, ::Platform::Quartz::GetLiveObjectCount()); }

private:
    std::size_t m_Live = 0;
};

} // namespace Testing
} // namespace Zephal
