/*
 * Wraps plain float functions in classes, so that code working with IFunction or IBinaryFunction
 * can call them virtually. The wrapped function is a template argument, which makes each function
 * a class of its own, with its own typeid, and leaves nothing to store in the object. A traits
 * specialization per function supplies the class identifier and says whether Instance() may be
 * used. The specializations can follow the class templates because they are looked up only when a
 * wrapper is instantiated, but each must be declared before that happens.
 */
#pragma once
// The library functions as function objects. TFunction<&FunctionsLibrary::F> and
// TBinaryFunction<&FunctionsLibrary::F> hold no data: every instance of one instantiation is
// interchangeable with every other, they store no keys and read none, and any thread may
// evaluate them. Most have a process-wide shared instance (Instance()): holders borrow it with
// ownership flag 0 and never delete it; a holder that must own one keeps a Clone.
//
// Threads: stateless function objects; any thread.

#include <typeinfo>

#include "Zephal/Core/ValueFactory.h"
#include "Zephal/Math/Function.h"
#include "Zephal/Math/FunctionsLibrary.h"
#include "Zephal/Runtime/ClassIds.h"

namespace Zephal
{
namespace Math
{
// The exact signature matters: a function with other parameter or return types cannot be the
// template argument, and an overloaded name resolves to its float version.
typedef float (*UnaryLibraryFunction)(float);
typedef float (*BinaryLibraryFunction)(float, float);

// The class identifier of each library function object, and whether it has a shared instance.
template <UnaryLibraryFunction F> struct TFunctionTraits;
// Like TFunctionTraits, declared without a definition. Wrapping a function that has no
// specialization therefore fails to compile instead of producing an object without an identifier.
template <BinaryLibraryFunction F> struct TBinaryFunctionTraits;

// IFunction is a virtual base, so a static_cast from IFunction down to this class is not allowed.
// AssignFrom gets by without a cast, since comparing the dynamic types is enough.
template <UnaryLibraryFunction F>
class TFunction : public virtual IFunction, public virtual Core::TIAssignable<IFunction>
{
public:
    // Static, so the identifier can be read without an object. GetTypeId returns the same pointer
    // for code that holds only the interface.
    static const char* GetClassId() { return TFunctionTraits<F>::kClassId; }

    // True means that everything there was to write has been written. With no keys that holds at
    // once, and the stream is left untouched.
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    ~TFunction() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    // x goes to F unchanged. Unlike the lookup-table function, there is no range to clamp to, so
    // results for NaN or out-of-domain input are whatever F returns.
    float Evaluate(float x) const override { return F(x); }
    // A new object equals a copy here because there is no state. The caller owns the result, even
    // when the call was made on the shared instance.
    IFunction* Clone() const override { return new TFunction(); }
    // Stateless: one of the same class already is its value.
    bool AssignFrom(const IFunction& source) override { return typeid(source) == typeid(*this); }
    // Succeeds whatever the stream holds, so loading cannot fail for lack of keys.
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }

    // The shared instance, built once on first use (safe under concurrent first calls) and
    // destroyed at exit. Never delete it.
    static const TFunction& Instance()
    {
        // A member of a class template is compiled only when used, so a class with kShared = false
        // builds as long as nobody calls Instance(). An explicit instantiation of the whole class
        // would compile this body and trip the assertion.
        static_assert(TFunctionTraits<F>::kShared, "this library function has no shared instance");
        // One object per wrapped function, not one for the whole template. A static object whose
        // construction finished before this one is destroyed after it, so such an object must not
        // evaluate a borrowed instance in its destructor.
        static const TFunction instance;
        // Returned as const, so borrowers can evaluate or clone it but cannot call the non-const
        // AssignFrom or DeSerialize on it.
        return instance;
    }
};

// The two-argument counterpart of TFunction, with the same stateless design. Its bases are not
// virtual.
template <BinaryLibraryFunction F>
class TBinaryFunction : public IBinaryFunction, public Core::TIAssignable<IBinaryFunction>
{
public:
    // Reads the identifier from TBinaryFunctionTraits, not TFunctionTraits, so the two families
    // are specialized separately.
    static const char* GetClassId() { return TBinaryFunctionTraits<F>::kClassId; }

    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    ~TBinaryFunction() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    // The argument order is kept, which matters for functions such as Difference or X and Y.
    // TFunctionsOperation calls its functions directly with the running result first.
    float Evaluate(float x, float y) const override { return F(x, y); }
    // The caller owns the new object.
    IBinaryFunction* Clone() const override { return new TBinaryFunction(); }
    // Stateless: one of the same class already is its value.
    bool AssignFrom(const IBinaryFunction& source) override
    {
        // typeid on a reference gives the dynamic class. Assigning a Product object to a Sum
        // object returns false and changes nothing; the caller then needs a Clone of the source
        // instead.
        return typeid(source) == typeid(*this);
    }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }

    // Follows the same borrowing rule as TFunction::Instance(): one object per function, never
    // deleted by its holders.
    static const TBinaryFunction& Instance()
    {
        // Checked only where Instance() is used, so Module and Distance still work as ordinary
        // objects.
        static_assert(TBinaryFunctionTraits<F>::kShared,
                      "this library function has no shared instance");
        // The language guarantees a single construction even if several threads arrive here first
        // together.
        static const TBinaryFunction instance;
        return instance;
    }
};

template <> struct TFunctionTraits<&FunctionsLibrary::Identity>
{
    // A compile-time constant, so static registration objects can read it whatever the
    // initialization order. GetClassId returns it by value; before C++17, binding a reference to
    // it would require a definition outside the class.
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionIdentity;
    // Permits Instance() and has no effect on construction, Clone or registration.
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Negate>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionNegate;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Abs>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionAbs;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Square>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionSquare;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::SquareRoot>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionSquareRoot;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Exp>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionExp;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Log>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionLog;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Sin>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionSin;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Cos>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionCos;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Tan>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionTan;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Sinh>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionSinh;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Cosh>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionCosh;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Tanh>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionTanh;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Floor>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionFloor;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Ceil>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionCeil;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Round>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionRound;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::Not>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionNot;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::TodB>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionTodB;
    // With no shared instance, a holder has to create and own its object; calling Instance() for
    // this function does not compile.
    static constexpr bool kShared = false;
};
template <> struct TFunctionTraits<&FunctionsLibrary::FromdB>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionFromdB;
    static constexpr bool kShared = false;
};
// The plain and numbered variants are unrelated types to the compiler, so each needs its own
// specialization.
template <> struct TFunctionTraits<&FunctionsLibrary::NormLog>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionNormLog;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::NormLog1>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionNormLog1;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::NormLog2>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionNormLog2;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::NormLog3>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionNormLog3;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::NormExp>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionNormExp;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::NormExp1>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionNormExp1;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::NormExp2>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionNormExp2;
    static constexpr bool kShared = true;
};
template <> struct TFunctionTraits<&FunctionsLibrary::NormExp3>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTFunctionNormExp3;
    static constexpr bool kShared = true;
};

// Specializations for the two-argument functions start here. Their identifiers are separate from
// the unary ones because the objects implement a different interface.
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::X>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionX;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::Y>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionY;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::Sum>
{
    // Differs from kTFunctionsOperationSum, which names the n-ary fold over the same function.
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionSum;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::Difference>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionDifference;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::Product>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionProduct;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::Division>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionDivision;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::Average>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionAverage;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::Min>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionMin;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::Max>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionMax;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::Power>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionPower;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::Module>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionModule;
    // Module objects must be created by their holder, as for TodB.
    static constexpr bool kShared = false;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::Distance>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionDistance;
    // Distance is the other two-argument function without a shared instance.
    static constexpr bool kShared = false;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::Equality>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionEquality;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::NotEqual>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionNotEqual;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::LowerThan>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionLowerThan;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::LowerThanEqual>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionLowerThanEqual;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::GreaterThan>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionGreaterThan;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::GreaterThanEqual>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionGreaterThanEqual;
    static constexpr bool kShared = true;
};
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::And>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionAnd;
    static constexpr bool kShared = true;
};
// A further two-argument function needs an identifier in ClassIds, a specialization like this one,
// and a registration in LibraryFunction.cpp if it is to be created by identifier.
template <> struct TBinaryFunctionTraits<&FunctionsLibrary::Or>
{
    static constexpr const char* kClassId = Runtime::ClassIds::kTBinaryFunctionOr;
    static constexpr bool kShared = true;
};

} // namespace Math
} // namespace Zephal
