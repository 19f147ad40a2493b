/*
 * Wraps an object in an adapter so that deleting the adapter through IDestroy deletes the object
 * too, as a live counter shows.
 */
#include "Zephal/CoreUtilities/DestroyAdapter.h"

#include <gtest/gtest.h>

using Zephal::Core::IDestroy;
using Zephal::CoreUtilities::TDestroyAdapter;

namespace
{
struct CCounted
{
    explicit CCounted(int* live) : m_Live(live) { ++*m_Live; }
    // Virtual because the adapter deletes a CDerivedCounted through a CCounted pointer.
    virtual ~CCounted() { --*m_Live; }
    int* m_Live;
};
struct CDerivedCounted : CCounted
{
    using CCounted::CCounted;
};
} // namespace

TEST(TDestroyAdapter, DeletingTheAdapterDeletesTheObject)
{
    int live = 0;
    IDestroy* adapter = new TDestroyAdapter<CCounted>(new CDerivedCounted(&live));
    EXPECT_EQ(1, live);
    delete adapter;
    EXPECT_EQ(0, live);

    IDestroy* empty = new TDestroyAdapter<CCounted>(nullptr);
    delete empty; // nothing held, nothing deleted
}
