#pragma once
// Two read-only lists of functions seen as one: the first list's functions, then the second's.
// The mux owns neither list and lives no longer than they do.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Containers/ValueVector.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace Math
{
class CConstFunctionValuesMux : public Containers::IConstValueVector<const IFunction&>
{
public:
    typedef Containers::IConstValueVector<const IFunction&> FunctionValues;

    CConstFunctionValuesMux(const FunctionValues* first, const FunctionValues* second)
        : m_First(first), m_Second(second)
    {
    }

    int GetCount() const override { return CountOf(m_First) + CountOf(m_Second); }
    ~CConstFunctionValuesMux() override {}

    // Indexes past the first list go to the second, unchecked. A missing (null) list counts as
    // empty; an index that falls on no list answers the shared identity.
    const IFunction& Get(int index) const override;

    CConstFunctionValuesMux& SetSources(const FunctionValues* first, const FunctionValues* second)
    {
        m_First = first;
        m_Second = second;
        return *this;
    }

private:
    static int CountOf(const FunctionValues* values)
    {
        return values != nullptr ? values->GetCount() : 0;
    }

    const FunctionValues* m_First;
    const FunctionValues* m_Second;
};
} // namespace Math
} // namespace Zephal
