#include "Zephal/Math/FormulaBuilder.h"

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Math/BinaryFunctionComposition.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Math/ConstantComposition.h"
#include "Zephal/Math/ConstantsCombination.h"
#include "Zephal/Math/FormulaParse.h"
#include "Zephal/Math/FunctionProxy.h"
#include "Zephal/Math/FunctionsCombination.h"
#include "Zephal/Math/FunctionsComposition.h"
#include "Zephal/Math/LibraryFunction.h"
#include "Zephal/Math/ParametrizedFunction.h"

#include <cstring>
#include <memory>

// Last: the generated header defines a macro per token type.
#include "Zephal/SkinEngine/FormulaParser.h"

using Zephal::Core::CCharString;
using Zephal::Math::CBinaryFunctionProxy;
using Zephal::Math::CFunctionProxy;
using Zephal::Math::IBinaryFunction;
using Zephal::Math::IConstant;
using Zephal::Math::IFunction;
using Zephal::Math::TBinaryFunction;
using Zephal::Math::TFunction;
namespace Library = Zephal::Math::FunctionsLibrary;

namespace
{
// Every node is one frame of the tree walk, and the built tree is as deep as the syntax tree.
// The parser refuses deep nesting; this bounds what nesting does not, a long chain of
// infix operators (each operator is the root over everything on its left).
constexpr int kMaxBuildDepth = 4 * Zephal::Core::Limits::kMaxNesting;

const char* NodeText(pANTLR3_BASE_TREE node)
{
    pANTLR3_STRING text = node->getText(node);
    if (text == nullptr || text->chars == nullptr)
        return nullptr;
    return reinterpret_cast<const char*>(text->chars);
}

bool HasName(pANTLR3_BASE_TREE node)
{
    const char* text = NodeText(node);
    return text != nullptr && text[0] != 0;
}

int ChildCount(pANTLR3_BASE_TREE node)
{
    return static_cast<int>(node->getChildCount(node));
}

pANTLR3_BASE_TREE Child(pANTLR3_BASE_TREE node, int index)
{
    return static_cast<pANTLR3_BASE_TREE>(node->getChild(node, static_cast<ANTLR3_UINT32>(index)));
}

template <Zephal::Math::UnaryLibraryFunction F> IFunction* CopyOf()
{
    return TFunction<F>::Instance().Clone();
}

template <Zephal::Math::BinaryLibraryFunction F> IBinaryFunction* CopyOfBinary()
{
    return TBinaryFunction<F>::Instance().Clone();
}

struct CNamedFunction
{
    const char* name;
    IFunction* (*copy)();
};

// Names compare case-sensitively, in this order.
const CNamedFunction kNamedFunctions[] = {
    {"exp", &CopyOf<&Library::Exp>},   {"log", &CopyOf<&Library::Log>},
    {"cosh", &CopyOf<&Library::Cosh>}, {"sinh", &CopyOf<&Library::Sinh>},
    {"tanh", &CopyOf<&Library::Tanh>}, {"sqrt", &CopyOf<&Library::SquareRoot>},
    {"cos", &CopyOf<&Library::Cos>},   {"sin", &CopyOf<&Library::Sin>},
    {"tan", &CopyOf<&Library::Tan>},   {"floor", &CopyOf<&Library::Floor>},
    {"ceil", &CopyOf<&Library::Ceil>}, {"round", &CopyOf<&Library::Round>},
    {"abs", &CopyOf<&Library::Abs>},
};

// The library function of a named one-argument function, or null for any other name.
IFunction* (*FindNamedFunction(const char* name))()
{
    if (name == nullptr)
        return nullptr;
    for (const CNamedFunction& function : kNamedFunctions)
        if (std::strcmp(function.name, name) == 0)
            return function.copy;
    return nullptr;
}

// The library function of a named two-argument function ("min", "max"), or null.
IBinaryFunction* (*FindNamedBinaryFunction(const char* name))()
{
    if (name == nullptr)
        return nullptr;
    if (std::strcmp(name, "min") == 0)
        return &CopyOfBinary<&Library::Min>;
    if (std::strcmp(name, "max") == 0)
        return &CopyOfBinary<&Library::Max>;
    return nullptr;
}

// A copy of the library function of an infix operator node, or null (MOD is not built).
IBinaryFunction* NewOperatorFunction(int type)
{
    switch (type)
    {
    case OR:
        return CopyOfBinary<&Library::Or>();
    case AND:
        return CopyOfBinary<&Library::And>();
    case EQUALS:
        return CopyOfBinary<&Library::Equality>();
    case NOTEQUALS:
        return CopyOfBinary<&Library::NotEqual>();
    case LTH:
        return CopyOfBinary<&Library::LowerThan>();
    case LTEQ:
        return CopyOfBinary<&Library::LowerThanEqual>();
    case GT:
        return CopyOfBinary<&Library::GreaterThan>();
    case GTEQ:
        return CopyOfBinary<&Library::GreaterThanEqual>();
    case PLUS:
        return CopyOfBinary<&Library::Sum>();
    case MINUS:
        return CopyOfBinary<&Library::Difference>();
    case MULT:
        return CopyOfBinary<&Library::Product>();
    case DIV:
        return CopyOfBinary<&Library::Division>();
    case POW:
        return CopyOfBinary<&Library::Power>();
    default:
        return nullptr;
    }
}

// The objects a tree of interface I is made of. Combinations and compositions own their
// members.
template <class I> struct TFormulaObjects;

template <> struct TFormulaObjects<IConstant>
{
    typedef Zephal::Math::CConstant Constant;

    static IConstant* NewCombination(const IConstant* first, const IConstant* second,
                                     const IBinaryFunction* combine)
    {
        return new Zephal::Math::CConstantsCombination(first, second, combine, 1);
    }
    static IConstant* NewComposition(IFunction* function, IConstant* operand)
    {
        return new Zephal::Math::CConstantComposition(function, operand, 1);
    }
};

template <> struct TFormulaObjects<IFunction>
{
    typedef Zephal::Math::CConstantFunction Constant;

    static IFunction* NewCombination(const IFunction* first, const IFunction* second,
                                     const IBinaryFunction* combine)
    {
        return new Zephal::Math::CFunctionsCombination(first, second, combine, 1);
    }
    // Item 0 is applied first.
    static IFunction* NewComposition(IFunction* function, IFunction* operand)
    {
        Zephal::Math::CFunctionsComposition* composition =
            new Zephal::Math::CFunctionsComposition(2, 1);
        composition->SetItem(0, operand);
        composition->SetItem(1, function);
        return composition;
    }
};

template <> struct TFormulaObjects<IBinaryFunction>
{
    typedef Zephal::Math::CConstantBinaryFunction Constant;

    static IBinaryFunction* NewCombination(const IBinaryFunction* first,
                                           const IBinaryFunction* second,
                                           const IBinaryFunction* combine)
    {
        return new Zephal::Math::CBinaryFunctionsCombination(first, second, combine, 1);
    }
    static IBinaryFunction* NewComposition(IFunction* function, IBinaryFunction* operand)
    {
        return new Zephal::Math::CBinaryFunctionComposition(function, operand, 1);
    }
};

// function applied to operand; the result owns both. Null (both freed) when either is null.
template <class I> I* Compose(std::unique_ptr<IFunction> function, std::unique_ptr<I> operand)
{
    if (function == nullptr || operand == nullptr)
        return nullptr;
    I* result = TFormulaObjects<I>::NewComposition(function.get(), operand.get());
    function.release();
    operand.release();
    return result;
}

// combine (first, second); the result owns all three. Null (all freed) when any is null.
template <class I>
I* Combine(std::unique_ptr<I> first, std::unique_ptr<I> second,
           std::unique_ptr<IBinaryFunction> combine)
{
    if (first == nullptr || second == nullptr || combine == nullptr)
        return nullptr;
    I* result = TFormulaObjects<I>::NewCombination(first.get(), second.get(), combine.get());
    first.release();
    second.release();
    combine.release();
    return result;
}
} // namespace

// The root of the builders of interface I: the tree walk and the four operations in which the
// plain and the parametrized builders differ. Every operation returns a new object the caller
// owns, or null. A failed build frees everything it had built.
template <class I> class TLocalFormulaBuilder
{
public:
    TLocalFormulaBuilder() : m_Depth(0) {}
    TLocalFormulaBuilder(const TLocalFormulaBuilder&) = delete;
    TLocalFormulaBuilder& operator=(const TLocalFormulaBuilder&) = delete;
    virtual ~TLocalFormulaBuilder() {}

    // The value of a PARAM node (a plain identifier).
    virtual I* BuildIdentifier(pANTLR3_BASE_TREE node) = 0;
    // function (owned from now on) applied to the node's single child.
    virtual I* BuildComposition(pANTLR3_BASE_TREE node, IFunction* function)
    {
        std::unique_ptr<IFunction> owned(function);
        if (ChildCount(node) != 1)
            return nullptr;
        std::unique_ptr<I> operand(Build(Child(node, 0)));
        return Compose<I>(std::move(owned), std::move(operand));
    }
    // A call of one argument.
    virtual I* BuildUnaryCall(pANTLR3_BASE_TREE node)
    {
        if (ChildCount(node) != 1)
            return nullptr;
        IFunction* (*copy)() = FindNamedFunction(NodeText(node));
        if (copy == nullptr)
            return nullptr;
        return BuildComposition(node, copy());
    }
    // A call of two arguments.
    virtual I* BuildBinaryCall(pANTLR3_BASE_TREE node)
    {
        IBinaryFunction* (*copy)() = FindNamedBinaryFunction(NodeText(node));
        if (copy == nullptr)
            return nullptr;
        return BuildCombination(node, copy());
    }

    // The object for the subtree under node.
    I* Build(pANTLR3_BASE_TREE node)
    {
        if (node == nullptr || m_Depth >= kMaxBuildDepth)
            return nullptr;
        ++m_Depth;
        I* result = BuildNode(node);
        --m_Depth;
        return result;
    }

protected:
    // The node's two children combined by combine (owned from now on), first child first.
    I* BuildCombination(pANTLR3_BASE_TREE node, IBinaryFunction* combine)
    {
        std::unique_ptr<IBinaryFunction> owned(combine);
        if (owned == nullptr || ChildCount(node) != 2)
            return nullptr;
        std::unique_ptr<I> first(Build(Child(node, 0)));
        if (first == nullptr)
            return nullptr;
        std::unique_ptr<I> second(Build(Child(node, 1)));
        return Combine<I>(std::move(first), std::move(second), std::move(owned));
    }

    static I* NewConstant(float value) { return new typename TFormulaObjects<I>::Constant(value); }

    // "pi": the float nearest to pi.
    static bool IsPi(const char* name) { return name != nullptr && std::strcmp(name, "pi") == 0; }
    static I* NewPi() { return NewConstant(3.14159274f); }

    // The identifier under a PARAM node, or null.
    static const char* IdentifierOf(pANTLR3_BASE_TREE node)
    {
        if (ChildCount(node) != 1)
            return nullptr;
        return NodeText(Child(node, 0));
    }

private:
    I* BuildNode(pANTLR3_BASE_TREE node)
    {
        const int type = static_cast<int>(node->getType(node));
        switch (type)
        {
        case PARAM:
            return BuildIdentifier(node);
        case NEGATE:
            return BuildComposition(node, CopyOf<&Library::Negate>());
        case NOT:
            return BuildComposition(node, CopyOf<&Library::Not>());
        case OR:
        case AND:
        case EQUALS:
        case NOTEQUALS:
        case LTH:
        case LTEQ:
        case GT:
        case GTEQ:
        case PLUS:
        case MINUS:
        case MULT:
        case DIV:
        case POW:
            return BuildCombination(node, NewOperatorFunction(type));
        case INTEGER:
        case FLOAT:
        {
            const char* text = NodeText(node);
            double value = 0.0;
            if (text == nullptr || CCharString::ParseDouble(text, &value) <= 0)
                return nullptr;
            return NewConstant(static_cast<float>(value));
        }
        case BOOLEAN:
        {
            const char* text = NodeText(node);
            if (text != nullptr && std::strcmp(text, "true") == 0)
                return NewConstant(1.0f);
            if (text != nullptr && std::strcmp(text, "false") == 0)
                return NewConstant(0.0f);
            return nullptr;
        }
        case IDENT:
            switch (ChildCount(node))
            {
            case 1:
                return BuildUnaryCall(node);
            case 2:
                return BuildBinaryCall(node);
            default:
                return nullptr;
            }
        default:
            // MOD, STRING, DATETIME and error nodes are not built.
            return nullptr;
        }
    }

    int m_Depth;
};

class CConstantFormulaBuilder : public TLocalFormulaBuilder<IConstant>
{
public:
    IConstant* BuildIdentifier(pANTLR3_BASE_TREE node) override
    {
        return IsPi(IdentifierOf(node)) ? NewPi() : nullptr;
    }
};

class CFunctionFormulaBuilder : public TLocalFormulaBuilder<IFunction>
{
public:
    // A null name is no variable.
    explicit CFunctionFormulaBuilder(const char* variable) : m_Variable(variable) {}

    IFunction* BuildIdentifier(pANTLR3_BASE_TREE node) override
    {
        const char* name = IdentifierOf(node);
        if (name == nullptr)
            return nullptr;
        if (IsPi(name))
            return NewPi();
        if (name[0] != 0 && m_Variable.EqualsText(name))
            return CopyOf<&Library::Identity>();
        return nullptr;
    }

private:
    CCharString m_Variable;
};

class CBinaryFunctionFormulaBuilder : public TLocalFormulaBuilder<IBinaryFunction>
{
public:
    CBinaryFunctionFormulaBuilder(const char* xVariable, const char* yVariable)
        : m_XVariable(xVariable), m_YVariable(yVariable)
    {
    }

    IBinaryFunction* BuildIdentifier(pANTLR3_BASE_TREE node) override
    {
        const char* name = IdentifierOf(node);
        if (name == nullptr)
            return nullptr;
        if (IsPi(name))
            return NewPi();
        if (name[0] != 0 && m_XVariable.EqualsText(name))
            return CopyOfBinary<&Library::X>();
        if (name[0] != 0 && m_YVariable.EqualsText(name))
            return CopyOfBinary<&Library::Y>();
        return nullptr;
    }

private:
    CCharString m_XVariable;
    CCharString m_YVariable;
};

namespace
{
template <class I> struct TPlainFormulaBuilder;
template <> struct TPlainFormulaBuilder<IConstant>
{
    typedef CConstantFormulaBuilder Type;
};
template <> struct TPlainFormulaBuilder<IFunction>
{
    typedef CFunctionFormulaBuilder Type;
};
template <> struct TPlainFormulaBuilder<IBinaryFunction>
{
    typedef CBinaryFunctionFormulaBuilder Type;
};
} // namespace

// What the plain builder does not recognise becomes a parameter registered in the target. A
// call of a library function's name is always that function (also when its argument fails),
// never a parameter.
template <class I> class TParametrizedFunctionFormulaBuilder : public TPlainFormulaBuilder<I>::Type
{
public:
    typedef typename TPlainFormulaBuilder<I>::Type Base;
    using Base::Base;

    void SetTarget(TParametrizedFunction<I>* target) { m_Target = target; }

    I* BuildIdentifier(pANTLR3_BASE_TREE node) override
    {
        I* plain = Base::BuildIdentifier(node);
        if (plain != nullptr || m_Target == nullptr)
            return plain;
        if (ChildCount(node) != 1 || !HasName(Child(node, 0)))
            return nullptr;
        typedef typename TParametrizedFunction<I>::ConstantPlace ConstantPlace;
        std::unique_ptr<ConstantPlace> place(new ConstantPlace(0.0f));
        m_Target->AddConstantPlace(NodeText(Child(node, 0)), place.get());
        return place.release();
    }

    I* BuildUnaryCall(pANTLR3_BASE_TREE node) override
    {
        if (FindNamedFunction(NodeText(node)) != nullptr || m_Target == nullptr)
            return Base::BuildUnaryCall(node);
        if (ChildCount(node) != 1 || !HasName(node))
            return nullptr;
        std::unique_ptr<IFunction> proxy;
        {
            std::unique_ptr<CFunctionProxy> place(new CFunctionProxy(nullptr, 0));
            m_Target->AddFunctionPlace(NodeText(node), place.get());
            proxy.reset(place.release());
        }
        std::unique_ptr<I> operand(this->Build(Child(node, 0)));
        return Compose<I>(std::move(proxy), std::move(operand));
    }

    I* BuildBinaryCall(pANTLR3_BASE_TREE node) override
    {
        if (FindNamedBinaryFunction(NodeText(node)) != nullptr || m_Target == nullptr)
            return Base::BuildBinaryCall(node);
        if (ChildCount(node) != 2 || !HasName(node))
            return nullptr;
        std::unique_ptr<CBinaryFunctionProxy> place(new CBinaryFunctionProxy(nullptr, 0));
        m_Target->AddBinaryFunctionPlace(NodeText(node), place.get());
        return this->BuildCombination(node, place.release());
    }

private:
    TParametrizedFunction<I>* m_Target = nullptr;
};

class CParametrizedFunctionFormulaBuilder : public TParametrizedFunctionFormulaBuilder<IFunction>
{
public:
    using TParametrizedFunctionFormulaBuilder<IFunction>::TParametrizedFunctionFormulaBuilder;
};

class CParametrizedBinaryFunctionFormulaBuilder
    : public TParametrizedFunctionFormulaBuilder<IBinaryFunction>
{
public:
    using TParametrizedFunctionFormulaBuilder<IBinaryFunction>::TParametrizedFunctionFormulaBuilder;
};

namespace
{
// Parses formula and builds it; the recognizers are freed whatever the result, also when an
// exception leaves the build.
template <class I> I* ParseAndBuild(const char* formula, TLocalFormulaBuilder<I>& builder)
{
    Zephal::Math::CFormulaParse parse(formula);
    if (parse.GetTree() == nullptr)
        return nullptr;
    return builder.Build(parse.GetTree());
}

template <class I, class B>
Zephal::Math::TIParametrizedFunction<I>* ParseAndBuildParametrized(const char* formula, B& builder)
{
    // A failed build deletes the target; the places it lists were freed with the failed tree.
    std::unique_ptr<TParametrizedFunction<I>> target(new TParametrizedFunction<I>());
    builder.SetTarget(target.get());
    I* function = ParseAndBuild<I>(formula, builder);
    if (function == nullptr)
        return nullptr;
    target->SetFunction(function);
    return target.release();
}
} // namespace

namespace Zephal
{
namespace Math
{
IConstant* CreateConstantFromFormula(const char* formula)
{
    if (formula == nullptr)
        return nullptr;
    try
    {
        CConstantFormulaBuilder builder;
        return ParseAndBuild<IConstant>(formula, builder);
    }
    catch (...)
    {
        return nullptr;
    }
}

IFunction* CreateFunctionFromFormula(const char* formula, const char* variable)
{
    if (formula == nullptr)
        return nullptr;
    try
    {
        CFunctionFormulaBuilder builder(variable);
        return ParseAndBuild<IFunction>(formula, builder);
    }
    catch (...)
    {
        return nullptr;
    }
}

TIParametrizedFunction<IConstant>* CreateParametrizedConstantFromFormula(const char* formula)
{
    if (formula == nullptr)
        return nullptr;
    try
    {
        TParametrizedFunctionFormulaBuilder<IConstant> builder;
        return ParseAndBuildParametrized<IConstant>(formula, builder);
    }
    catch (...)
    {
        return nullptr;
    }
}

TIParametrizedFunction<IFunction>* CreateParametrizedFunctionFromFormula(const char* formula,
                                                                         const char* variable)
{
    if (formula == nullptr)
        return nullptr;
    try
    {
        CParametrizedFunctionFormulaBuilder builder(variable);
        return ParseAndBuildParametrized<IFunction>(formula, builder);
    }
    catch (...)
    {
        return nullptr;
    }
}

TIParametrizedFunction<IBinaryFunction>*
CreateParametrizedBinaryFunctionFromFormula(const char* formula, const char* xVariable,
                                            const char* yVariable)
{
    if (formula == nullptr)
        return nullptr;
    try
    {
        CParametrizedBinaryFunctionFormulaBuilder builder(xVariable, yVariable);
        return ParseAndBuildParametrized<IBinaryFunction>(formula, builder);
    }
    catch (...)
    {
        return nullptr;
    }
}
} // namespace Math
} // namespace Zephal
