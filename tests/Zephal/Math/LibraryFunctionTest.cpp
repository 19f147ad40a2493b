/*
 * Exercises the objects that wrap plain math functions as IFunction and IBinaryFunction. A wrapper
 * can be reached as a shared instance, cloned, or created by identifier through a factory, and
 * each route must evaluate alike. Since the wrapped function is a template argument, the tests
 * expect serialization to write nothing and reading to succeed on whatever the stream holds.
 * Shared instances are only borrowed, while clones and created objects belong to the caller.
 */
#include "Zephal/Math/LibraryFunction.h"

#include "Zephal/Math/FunctionProxy.h"
#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/MemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace Zephal::Math;
namespace FL = Zephal::Math::FunctionsLibrary;
namespace Ids = Zephal::Runtime::ClassIds;
namespace IIds = Zephal::Runtime::InterfaceIds;
using Zephal::Runtime::CreateObject;
using Zephal::Runtime::TObjectFactory;
using Zephal::Serialization::CMemDataObject;

TEST(LibraryFunction, SharedInstanceIsOneObjectAndClonesAreNew)
{
    const IFunction& first = TFunction<&FL::Sin>::Instance();
    const IFunction& second = TFunction<&FL::Sin>::Instance();
    EXPECT_EQ(&first, &second);
    std::unique_ptr<IFunction> clone(first.Clone());
    EXPECT_NE(clone.get(), &first);
    EXPECT_STREQ(clone->GetTypeId(), Ids::kTFunctionSin);
    for (float x : {-2.0f, 0.0f, 0.7f, 3.0f})
    {
        // Exact equality is right here: both objects run the same function on the same input, so
        // no rounding difference can arise.
        EXPECT_EQ(clone->Evaluate(x), first.Evaluate(x));
    }
    const IBinaryFunction& average = TBinaryFunction<&FL::Average>::Instance();
    EXPECT_EQ(&average, &TBinaryFunction<&FL::Average>::Instance());
    EXPECT_EQ(average.Evaluate(1.0f, 2.0f), 1.5f);
}

TEST(LibraryFunction, StoresNothingAndReadsAnything)
{
    CMemDataObject stream;
    EXPECT_TRUE(TFunction<&FL::Square>::Instance().Serialize(stream));
    EXPECT_TRUE(TBinaryFunction<&FL::Sum>::Instance().Serialize(stream));
    EXPECT_EQ(stream.GetCount(), 0);

    TFunction<&FL::Square> square;
    EXPECT_TRUE(square.DeSerialize(stream));
    // Keys that belong to something else, even one called "type", must neither fail the read nor
    // change the function: 3 still gives 9.
    stream.WriteInt("unrelated", 4);
    stream.WriteString("type", "nothing");
    EXPECT_TRUE(square.DeSerialize(stream));
    EXPECT_EQ(square.Evaluate(3.0f), 9.0f);
}

TEST(LibraryFunction, FactoriesServeExactlyTheirIdentifiers)
{
    TObjectFactory<TFunction<&FL::Abs>> own;
    TObjectFactory<TFunction<&FL::Abs>, IFunction> asFunction;

    void* created = own.Create(Ids::kTFunctionAbs, Ids::kTFunctionAbs);
    ASSERT_NE(created, nullptr);
    // Create returns a void pointer, so the cast must name the very type the object was requested
    // as; deleting through another type would be undefined.
    delete static_cast<TFunction<&FL::Abs>*>(created);
    EXPECT_EQ(own.Create(Ids::kTFunctionAbs, IIds::kIBinaryFunction), nullptr);

    created = asFunction.Create(Ids::kTFunctionAbs, IIds::kIFunction);
    ASSERT_NE(created, nullptr);
    std::unique_ptr<IFunction> abs(static_cast<IFunction*>(created));
    EXPECT_EQ(abs->Evaluate(-2.0f), 2.0f);

    std::string lower(Ids::kTFunctionAbs);
    // tolower is undefined for negative values other than EOF, hence the detour through unsigned
    // char.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(asFunction.Create(lower.c_str(), IIds::kIFunction), nullptr);
    // A factory set up for IFunction needs both identifiers: the class alone or the interface
    // alone yields null.
    EXPECT_EQ(asFunction.Create(Ids::kTFunctionAbs), nullptr);
    EXPECT_EQ(asFunction.Create(IIds::kIFunction), nullptr);
}

TEST(LibraryFunction, FunctionsWithoutSharedInstanceAreCreatable)
{
    std::unique_ptr<IFunction> todB(
        Zephal::Runtime::CreateObjectAs<IFunction>(Ids::kTFunctionTodB));
    ASSERT_NE(todB, nullptr);
    EXPECT_EQ(todB->Evaluate(10.0f), 20.0f);
    std::unique_ptr<IBinaryFunction> module(
        Zephal::Runtime::CreateObjectAs<IBinaryFunction>(Ids::kTBinaryFunctionModule));
    ASSERT_NE(module, nullptr);
    // 5 is the square root of 3 * 3 + 4 * 4.
    EXPECT_EQ(module->Evaluate(3.0f, 4.0f), 5.0f);
    EXPECT_EQ(CreateObject(Ids::kTFunctionSin, IIds::kIBinaryFunction), nullptr);
}

TEST(LibraryFunction, SharedIdentityStoredAsMemberReadsBackAsNewObject)
{
    const IFunction& identity = TFunction<&FL::Identity>::Instance();
    // Ownership 0 makes the proxy a borrower, so its destructor leaves the shared instance alone.
    CFunctionProxy proxy(&identity, 0);
    CMemDataObject stream;
    ASSERT_TRUE(proxy.Serialize(stream));

    // The proxy starts with an owned square, so the read has to replace an existing function and
    // not just fill an empty place.
    CFunctionProxy read(new TFunction<&FL::Square>(), 1);
    ASSERT_TRUE(read.DeSerialize(stream));
    EXPECT_NE(&read.GetFunction(), &identity);
    EXPECT_EQ(read.GetOwnership(), 1);
    EXPECT_STREQ(read.GetFunction().GetTypeId(), Ids::kTFunctionIdentity);
    EXPECT_EQ(read.Evaluate(-4.5f), -4.5f);
    EXPECT_EQ(identity.Evaluate(2.0f), 2.0f);
}
