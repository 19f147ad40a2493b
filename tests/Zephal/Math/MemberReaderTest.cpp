#include "Zephal/Math/MemberReader.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/Math/FunctionProxy.h"
#include "Zephal/Math/LibraryFunction.h"
#include "Zephal/Serialization/MemDataObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Zephal::Math;
namespace FL = Zephal::Math::FunctionsLibrary;
using Zephal::Core::Limits::kMaxNesting;
using Zephal::Serialization::CMemDataObject;

namespace
{
// A chain of proxies depth deep around a square. The proxies borrow their inner functions, so
// that the chain is freed without deep recursion.
struct CChain
{
    explicit CChain(int depth)
    {
        objects.emplace_back(new TFunction<&FL::Square>());
        for (int i = 0; i < depth; ++i)
            objects.emplace_back(new CFunctionProxy(objects.back().get(), 0));
    }
    const IFunction& Outer() const { return *objects.back(); }
    std::vector<std::unique_ptr<IFunction>> objects;
};
} // namespace

TEST(MemberReader, StoredChainReadsBack)
{
    const CChain chain(100);
    CMemDataObject stream;
    ASSERT_TRUE(chain.Outer().Serialize(stream));
    CFunctionProxy read;
    EXPECT_TRUE(read.DeSerialize(stream));
    EXPECT_EQ(read.Evaluate(3.0f), 9.0f);
}

namespace
{
// A stream in which every member holds a proxy whose member is stored in the same stream
// again: an endless nesting, as a hostile document could describe.
class CEndlessProxies : public Zephal::Serialization::IReadDataStream
{
public:
    bool ReadBool(const char*, bool& value) const override
    {
        value = false;
        return true;
    }
    bool ReadInt(const char*, int&) const override { return false; }
    bool ReadFloat(const char*, float&) const override { return false; }
    bool ReadDouble(const char*, double&) const override { return false; }
    bool ReadString(const char*, char*& text) const override
    {
        const char* id = CFunctionProxy::GetClassId();
        text = new char[std::strlen(id) + 1];
        std::strcpy(text, id);
        return true;
    }
    bool ReadData(const char*, void*&, int&) const override { return false; }
    bool ReadObject(const char*, Zephal::Serialization::IDeSerialize& object) const override
    {
        ++reads;
        return object.DeSerialize(*this);
    }
    mutable int reads = 0;
};
} // namespace

TEST(MemberReader, EndlessNestingStopsAtTheLimit)
{
    CEndlessProxies stream;
    CFunctionProxy read(new TFunction<&FL::Square>(), 1);
    EXPECT_FALSE(read.DeSerialize(stream));
    EXPECT_EQ(read.Evaluate(3.0f), 3.0f); // the default identity
    // Each member read costs two nested objects ("value" and "content").
    EXPECT_LE(stream.reads, 2 * (kMaxNesting + 1));
}

TEST(MemberReader, NullMemberIsUnreadableUnlessAccepted)
{
    CMemDataObject stream;
    ASSERT_TRUE(WriteMember(stream, "member", nullptr));
    IFunction* object = &const_cast<TFunction<&FL::Identity>&>(
        TFunction<&FL::Identity>::Instance()); // overwritten by the reads
    EXPECT_FALSE(TMemberReader<IFunction>::Read(stream, "member", object));
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(TMemberReader<IFunction>::Read(stream, "member", object, true));
    EXPECT_EQ(object, nullptr);
    EXPECT_FALSE(TMemberReader<IFunction>::Read(stream, "absent", object, true));
}
