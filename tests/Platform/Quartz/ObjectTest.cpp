/*
 * Checks the reference counting and type names that the Quartz objects share. A small subclass
 * counts its last releases through a pointer into the test, so the count can still be read when
 * the object is gone; the second test covers null handles and the type table.
 */
#include "Platform/Quartz/Object.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Platform
{
namespace Quartz
{
namespace
{

class CCountingObject : public CObject
{
public:
    explicit CCountingObject(int* releases)
        : CObject(RegisterType("test.counting")), m_Releases(releases)
    {
    }

protected:
    void OnLastRelease() override
    {
        ++*m_Releases;
        // Comes after the count, since the base hook may leave no object whose members can be
        // read.
        CObject::OnLastRelease();
    }

private:
    int* m_Releases;
};

TEST(QuartzObject, LastReleaseRunsTheHookOnceAndLiveCountReturns)
{
    const size_t live = GetLiveObjectCount();
    int releases = 0;
    CObject* object = new CCountingObject(&releases);
    EXPECT_EQ(1, GetRetainCount(object));
    EXPECT_EQ(live + 1, GetLiveObjectCount());
    EXPECT_EQ(object, Retain(object));
    EXPECT_EQ(2, object->GetRetainCount());
    Release(object);
    EXPECT_EQ(0, releases);
    Release(object);
    EXPECT_EQ(1, releases);
    EXPECT_EQ(live, GetLiveObjectCount());
}

TEST(QuartzObject, NullIsANoOpAndTypesAreInterned)
{
    EXPECT_EQ(nullptr, Retain(nullptr));
    Release(nullptr);
    EXPECT_EQ(0, GetRetainCount(nullptr));
    EXPECT_EQ(0u, GetTypeID(nullptr));

    TypeID a = RegisterType("test.a");
    EXPECT_NE(0u, a);
    EXPECT_EQ(a, RegisterType("test.a"));
    EXPECT_NE(a, RegisterType("test.b"));
    for (int i = 0; i < 100; ++i) // growth of the table keeps earlier names readable
        RegisterType(("test.grow" + std::to_string(i)).c_str());
    EXPECT_STREQ("test.a", GetTypeName(a));
    // Zero and an ID far above those handed out both give an empty name, not null.
    EXPECT_STREQ("", GetTypeName(0));
    EXPECT_STREQ("", GetTypeName(1u << 30));
}

} // namespace
} // namespace Quartz
} // namespace Platform
