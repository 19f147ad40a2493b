/*
 * The proxies are checked for which function they hold and whether they own it, since the
 * ownership flag decides whether replacing or destroying deletes that function. Without a usable
 * function, a proxy falls back to a shared library instance, identity for one argument and average
 * for two, which it must not own.
 */
#include "Zephal/Math/FunctionProxy.h"

#include "Zephal/Math/LibraryFunction.h"
#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/MemDataObject.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zephal::Math;
namespace FL = Zephal::Math::FunctionsLibrary;
using Zephal::Serialization::CMemDataObject;

TEST(FunctionProxy, NullHoldsTheSharedDefault)
{
    {
        // Ownership is requested along with null, but the flag must end up 0, or the destructor
        // would delete the shared identity.
        CFunctionProxy proxy(nullptr, 1);
        EXPECT_EQ(&proxy.GetFunction(), &TFunction<&FL::Identity>::Instance());
        EXPECT_EQ(proxy.GetOwnership(), 0);
        EXPECT_EQ(proxy.Evaluate(-3.0f), -3.0f);
    }
    // The proxy is gone by now, and the shared instance must still work.
    EXPECT_EQ(TFunction<&FL::Identity>::Instance().Evaluate(2.0f), 2.0f);
    CBinaryFunctionProxy binary(nullptr, 1);
    EXPECT_EQ(&binary.GetFunction(), &TBinaryFunction<&FL::Average>::Instance());
    EXPECT_EQ(binary.Evaluate(1.0f, 2.0f), 1.5f);
}

TEST(FunctionProxy, MissingValueDeletesOwnedFunctionAndBorrowsDefault)
{
    CFunctionProxy proxy(new TFunction<&FL::Square>(), 1);
    EXPECT_EQ(proxy.Evaluate(3.0f), 9.0f);
    CMemDataObject empty;
    EXPECT_FALSE(proxy.DeSerialize(empty)); // the owned square is deleted (ASan checks)
    EXPECT_EQ(&proxy.GetFunction(), &TFunction<&FL::Identity>::Instance());
    EXPECT_EQ(proxy.GetOwnership(), 0);

    CBinaryFunctionProxy binary(new TBinaryFunction<&FL::Product>(), 1);
    EXPECT_FALSE(binary.DeSerialize(empty));
    // The average of 2 and 4 is 3; the old product would have given 8.
    EXPECT_EQ(binary.Evaluate(2.0f, 4.0f), 3.0f);
}

TEST(FunctionProxy, RoundTripAndCopies)
{
    CBinaryFunctionProxy source(&TBinaryFunction<&FL::Max>::Instance(), 0);
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    CBinaryFunctionProxy read;
    EXPECT_TRUE(read.DeSerialize(stream));
    // Reading creates a new function object, so the reader owns it although the source only
    // borrowed its own.
    EXPECT_EQ(read.GetOwnership(), 1);
    EXPECT_EQ(read.Evaluate(2.0f, 7.0f), 7.0f);

    std::unique_ptr<IBinaryFunction> clone(source.Clone());
    EXPECT_EQ(clone->Evaluate(-1.0f, -2.0f), -1.0f);

    CFunctionProxy proxy;
    proxy.SetFunction(new TFunction<&FL::Negate>(), 1);
    proxy.SetFunction(new TFunction<&FL::Abs>(), 1); // the negate is deleted
    EXPECT_EQ(proxy.Evaluate(-2.0f), 2.0f);
}
