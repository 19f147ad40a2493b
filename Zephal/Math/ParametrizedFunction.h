#pragma once
// A formula built once that can be re-parametrized by name without being parsed or built again.
// It owns the built function object and, for every free identifier of the formula, lists the
// places inside that object where the identifier's value or function lives: constant
// parameters (plain identifiers, a number), function parameters (one-argument calls of a name
// that is no library function) and binary function parameters (two-argument calls of a name
// other than "min" and "max"). One name may be used in several kinds at once.
//
// The setters change objects inside the held tree in place and take no lock: they must not run
// while the tree is evaluated on another thread.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Containers/Iterator.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/CoreUtilities/CharStringHash.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Math/FunctionProxy.h"

#include <unordered_map>
#include <vector>

namespace Zephal
{
namespace Math
{
template <class I> class TIParametrizedFunction
{
public:
    // The built function, owned by this object; null before it is set. Evaluate it or Clone
    // it; never delete it.
    virtual I* GetFunction() const = 0;
    // Sets every place of a constant parameter. False (nothing changes) for a null name or a
    // name the formula does not use as a constant parameter.
    virtual bool SetConstantParameter(const char* name, float value) = 0;
    // Makes every place of the name hold one copy of function, shared by all places; the
    // caller keeps its function. False as above.
    virtual bool SetFunctionParameter(const char* name, const IFunction& function) = 0;
    virtual bool SetBinaryFunctionParameter(const char* name, const IBinaryFunction& function) = 0;
    // New iterators over the parameter names of one kind, each name once, in no fixed order;
    // the caller deletes them. The names stay valid as long as this object.
    virtual Containers::IConstValueIterator<const char*>* NewConstantParametersIterator() const = 0;
    virtual Containers::IConstValueIterator<const char*>* NewFunctionParametersIterator() const = 0;
    virtual Containers::IConstValueIterator<const char*>*
    NewBinaryFunctionParametersIterator() const = 0;
    virtual ~TIParametrizedFunction() {}
};

// The object that stands for a constant parameter in a tree of interface I.
template <class I> struct TConstantParameterPlace;
template <> struct TConstantParameterPlace<IConstant>
{
    typedef CConstant Type;
};
template <> struct TConstantParameterPlace<IFunction>
{
    typedef CConstantFunction Type;
};
template <> struct TConstantParameterPlace<IBinaryFunction>
{
    typedef CConstantBinaryFunction Type;
};

// The name of a map entry as a C string.
struct TCharStringKeyAccess
{
    template <class E> static const char* Get(const E& element)
    {
        return element.first.GetString();
    }
};
} // namespace Math
} // namespace Zephal

template <class I>
class TParametrizedFunction : public virtual Zephal::Math::TIParametrizedFunction<I>
{
public:
    typedef typename Zephal::Math::TConstantParameterPlace<I>::Type ConstantPlace;
    typedef Zephal::Math::CFunctionProxy FunctionPlace;
    typedef Zephal::Math::CBinaryFunctionProxy BinaryFunctionPlace;

    TParametrizedFunction()
        : m_ConstantParameters(kSizeHint), m_FunctionParameters(kSizeHint),
          m_BinaryFunctionParameters(kSizeHint), m_Function(nullptr)
    {
    }
    TParametrizedFunction(const TParametrizedFunction&) = delete;
    TParametrizedFunction& operator=(const TParametrizedFunction&) = delete;

    I* GetFunction() const override { return m_Function; }

    bool SetConstantParameter(const char* name, float value) override
    {
        const std::vector<ConstantPlace*>* places = Find(m_ConstantParameters, name);
        if (places == nullptr)
            return false;
        bool changed = false;
        for (ConstantPlace* place : *places)
        {
            if (place == nullptr)
                continue;
            place->SetValue(value);
            changed = true;
        }
        return changed;
    }

    bool SetFunctionParameter(const char* name, const Zephal::Math::IFunction& function) override
    {
        return SetShared(m_FunctionParameters, name, function);
    }

    bool SetBinaryFunctionParameter(const char* name,
                                    const Zephal::Math::IBinaryFunction& function) override
    {
        return SetShared(m_BinaryFunctionParameters, name, function);
    }

    Zephal::Containers::IConstValueIterator<const char*>*
    NewConstantParametersIterator() const override
    {
        return new typename Names<ConstantPlace>::Iterator(m_ConstantParameters);
    }

    Zephal::Containers::IConstValueIterator<const char*>*
    NewFunctionParametersIterator() const override
    {
        return new typename Names<FunctionPlace>::Iterator(m_FunctionParameters);
    }

    Zephal::Containers::IConstValueIterator<const char*>*
    NewBinaryFunctionParametersIterator() const override
    {
        return new typename Names<BinaryFunctionPlace>::Iterator(m_BinaryFunctionParameters);
    }

    // The lists go first; the places die with the function that owns them.
    ~TParametrizedFunction() override
    {
        m_ConstantParameters.clear();
        m_FunctionParameters.clear();
        m_BinaryFunctionParameters.clear();
        delete m_Function;
    }

    // Takes ownership of the built function; the one held so far is deleted.
    void SetFunction(I* function)
    {
        if (function == m_Function)
            return;
        delete m_Function;
        m_Function = function;
    }

    // Used by the formula builders while they build the tree: appends a place to the list of
    // name, creating the entry when the name is new. The place belongs to the tree.
    void AddConstantPlace(const char* name, ConstantPlace* place)
    {
        m_ConstantParameters[Zephal::Core::CCharString(name)].push_back(place);
    }
    void AddFunctionPlace(const char* name, FunctionPlace* place)
    {
        m_FunctionParameters[Zephal::Core::CCharString(name)].push_back(place);
    }
    void AddBinaryFunctionPlace(const char* name, BinaryFunctionPlace* place)
    {
        m_BinaryFunctionParameters[Zephal::Core::CCharString(name)].push_back(place);
    }

    // The places listed under name (null when the name is absent), in the order they were
    // added.
    const std::vector<ConstantPlace*>* GetConstantPlaces(const char* name) const
    {
        return Find(m_ConstantParameters, name);
    }
    const std::vector<FunctionPlace*>* GetFunctionPlaces(const char* name) const
    {
        return Find(m_FunctionParameters, name);
    }
    const std::vector<BinaryFunctionPlace*>* GetBinaryFunctionPlaces(const char* name) const
    {
        return Find(m_BinaryFunctionParameters, name);
    }

private:
    static constexpr size_t kSizeHint = 100;

    template <class P> struct Names
    {
        typedef std::unordered_map<Zephal::Core::CCharString, std::vector<P*>,
                                   Zephal::CoreUtilities::CCharStringHash,
                                   Zephal::CoreUtilities::CCharStringEquals>
            Map;
        typedef Zephal::Containers::TStdConstValueIterator<const char*, Map,
                                                           Zephal::Math::TCharStringKeyAccess>
            Iterator;
    };

    template <class M> static const typename M::mapped_type* Find(const M& map, const char* name)
    {
        if (name == nullptr)
            return nullptr;
        const auto found = map.find(Zephal::Core::CCharString(name));
        return found != map.end() ? &found->second : nullptr;
    }

    // All places of the name share one copy of function: the first place owns it, the others
    // borrow it. Whatever a place owned before is deleted by the place itself.
    template <class M, class F> static bool SetShared(M& map, const char* name, const F& function)
    {
        const typename M::mapped_type* places = Find(map, name);
        if (places == nullptr)
            return false;
        const F* copy = nullptr;
        bool copied = false;
        int owned = 1;
        bool changed = false;
        for (auto* place : *places)
        {
            if (place == nullptr)
                continue;
            if (copied)
                owned = 0;
            else
            {
                copy = function.Clone();
                copied = true;
            }
            place->SetFunction(copy, owned);
            changed = true;
        }
        return changed;
    }

    typename Names<ConstantPlace>::Map m_ConstantParameters;
    typename Names<FunctionPlace>::Map m_FunctionParameters;
    typename Names<BinaryFunctionPlace>::Map m_BinaryFunctionParameters;
    I* m_Function;
};
