/*
 * Checks a view that joins two borrowed function lists under one running index, the first list's
 * entries coming before the second's. The lists and functions live on the stack and are compared
 * by address.
 */
#include "Zephal/Math/ConstFunctionValuesMux.h"

#include "Zephal/Math/Constant.h"
#include "Zephal/Math/LibraryFunction.h"

#include <gtest/gtest.h>

using namespace Zephal::Math;
using Zephal::Containers::TPointersValueVector;

TEST(ConstFunctionValuesMux, ShowsTwoListsAsOne)
{
    CConstantFunction f0(0.0f), f1(1.0f), g0(10.0f), g1(11.0f), g2(12.0f);
    TPointersValueVector<IFunction> first(2), second(3);
    first.SetPointer(0, &f0);
    first.SetPointer(1, &f1);
    second.SetPointer(0, &g0);
    second.SetPointer(1, &g1);
    second.SetPointer(2, &g2);

    CConstFunctionValuesMux mux(&first, &second);
    EXPECT_EQ(mux.GetCount(), 5);
    EXPECT_EQ(&mux.Get(1), &f1);
    EXPECT_EQ(&mux.Get(2), &g0);
    EXPECT_EQ(&mux.Get(4), &g2);

    EXPECT_EQ(&mux.SetSources(&second, &first), &mux);
    // Three entries of the new first list come before it, so index 3 is entry 0 of the other.
    EXPECT_EQ(&mux.Get(3), &f0);

    // A missing list counts as empty and never gets dereferenced.
    mux.SetSources(nullptr, &first);
    EXPECT_EQ(mux.GetCount(), 2);
    EXPECT_EQ(&mux.Get(0), &f0);
    mux.SetSources(&first, nullptr);
    // Index 2 is past the end and yields the shared identity.
    EXPECT_EQ(&mux.Get(2), &TFunction<&FunctionsLibrary::Identity>::Instance());
}
