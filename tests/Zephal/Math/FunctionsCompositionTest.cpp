/*
 * Checks function chains, where the result of one item is the argument of the next, and the
 * composition of a one-argument function over a two-argument one. Both are evaluated, cloned and
 * written to and read back from a stream. The nested case mixes several kinds of holder in one
 * tree, so reading has to recreate each object by its class.
 */
#include "Zephal/Math/FunctionsComposition.h"

#include "Zephal/Math/BinaryFunctionComposition.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Math/FunctionProxy.h"
#include "Zephal/Math/FunctionsCombination.h"
#include "Zephal/Math/FunctionsOperation.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zephal::Math;
namespace FL = Zephal::Math::FunctionsLibrary;
using Zephal::Serialization::CMemDataObject;
using Zephal::Serialization::CXmlDataObject;

TEST(FunctionsComposition, AppliesItemsInOrderAndSkipsEmptyOnes)
{
    // Slot 1 stays empty and is passed over. The order shows in the sign: square then negate gives
    // -(x * x), negate then square would give x * x.
    CFunctionsComposition composition(3, 1);
    composition.SetItem(0, new TFunction<&FL::Square>());
    composition.SetItem(2, new TFunction<&FL::Negate>());
    for (float x : {-3.0f, -0.5f, 0.0f, 2.0f})
        EXPECT_EQ(composition.Evaluate(x), -(x * x));
    // With no items the argument comes back unchanged.
    EXPECT_EQ(CFunctionsComposition().Evaluate(4.5f), 4.5f);

    std::unique_ptr<IFunction> clone(composition.Clone());
    EXPECT_EQ(clone->Evaluate(3.0f), -9.0f);
    EXPECT_STREQ(clone->GetTypeId(), CFunctionsComposition::GetClassId());
}

// A tree of every kind of holder, written to an XML document, parsed back and evaluated.
TEST(FunctionsComposition, NestedTreeRoundTripsThroughXml)
{
    auto* combination =
        new CFunctionsCombination(new TFunction<&FL::Square>(), new CConstantFunction(1.0f),
                                  new TBinaryFunction<&FL::Difference>(), 1);
    // For a = |x| the tree computes -(sin(a) + (a * a - 1)); each holder owns what is below it, so
    // the outermost composition releases the whole tree.
    auto* sum = new TFunctionsOperation<&FL::Sum>(2, 1);
    sum->SetItem(0, new CFunctionProxy(new TFunction<&FL::Sin>(), 1));
    sum->SetItem(1, combination);
    CFunctionsComposition source(3, 1);
    source.SetItem(0, new TFunction<&FL::Abs>());
    source.SetItem(1, sum);
    source.SetItem(2, new TFunction<&FL::Negate>());

    CXmlDataObject document("tree", 0);
    ASSERT_TRUE(document.WriteObject("curve", source));
    char* text = nullptr;
    // SaveToString allocates the text, and the caller releases it with delete[] once it has been
    // parsed.
    ASSERT_TRUE(document.SaveToString(text));
    CXmlDataObject loaded("tree", 0);
    ASSERT_TRUE(loaded.LoadFromMemory(text, static_cast<int>(std::strlen(text))));
    delete[] text;

    CFunctionsComposition read;
    ASSERT_TRUE(loaded.ReadObject("curve", read));
    ASSERT_EQ(read.GetCount(), 3);
    for (float x : {-2.0f, -0.25f, 0.0f, 0.75f, 3.0f})
        EXPECT_EQ(read.Evaluate(x), source.Evaluate(x)) << x;
}

TEST(BinaryFunctionComposition, OuterOfInner)
{
    CBinaryFunctionComposition composition(new TFunction<&FL::Sin>(),
                                           new TBinaryFunction<&FL::Product>(), 1);
    // The inner product gives 0.5 * 3 = 1.5, which is then the argument of the sine.
    EXPECT_EQ(composition.Evaluate(0.5f, 3.0f), FL::Sin(1.5f));
    std::unique_ptr<IBinaryFunction> clone(composition.Clone());
    EXPECT_EQ(clone->Evaluate(2.0f, 0.25f), FL::Sin(0.5f));

    CMemDataObject stream;
    ASSERT_TRUE(composition.Serialize(stream));
    CBinaryFunctionComposition read;
    EXPECT_TRUE(read.DeSerialize(stream));
    EXPECT_EQ(read.Evaluate(0.5f, 3.0f), FL::Sin(1.5f));
}

TEST(BinaryFunctionComposition, UnreadableMembersBorrowSharedDefaults)
{
    CBinaryFunctionComposition composition(new TFunction<&FL::Sin>(),
                                           new TBinaryFunction<&FL::Product>(), 1);
    CMemDataObject empty;
    EXPECT_FALSE(composition.DeSerialize(empty));
    // The addresses are compared because these defaults are the shared instances themselves, even
    // though the composition was built as an owner. A combination that owns its members makes its
    // own defaults instead.
    EXPECT_EQ(composition.GetOuter(), &TFunction<&FL::Identity>::Instance());
    EXPECT_EQ(composition.GetInner(), &TBinaryFunction<&FL::Average>::Instance());
    EXPECT_EQ(composition.Evaluate(1.0f, 2.0f), 1.5f);

    CBinaryFunctionComposition missing(nullptr, nullptr, 0);
    // Null members given to the constructor lead to the same result: the average 1.5, passed
    // through the identity.
    EXPECT_EQ(missing.Evaluate(1.0f, 2.0f), 1.5f);
}
