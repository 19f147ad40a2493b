#pragma once
// An owned copy of a two-channel filter's description records with the channel labels
// replaced: the first "(L)" in a name becomes the first suffix, or, in a name without "(L)",
// the first "(R)" becomes the second suffix. Names without a label stay as they are. Only the
// record's own name changes (the axis records of curves and surfaces keep theirs).
//
// Threads: description records, written once at initialisation and read afterwards from any thread.

#include "Zephal/Containers/Vector.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/CoreUtilities/Collection.h"

#include <string>

namespace Zephal
{
namespace Audio
{
namespace DSP
{

template <class C, class I, class V = Containers::IVector<I>>
class TStereoToMidSideInfo
    : public CoreUtilities::TDynamicCollection<
          C, I, V, Core::TDynamicVector<C, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>
{
public:
    typedef CoreUtilities::TDynamicCollection<
        C, I, V, Core::TDynamicVector<C, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>
        Base;

    TStereoToMidSideInfo(const Containers::IConstVector<I>& source, const char* firstSuffix,
                         const char* secondSuffix)
        : m_FirstSuffix(firstSuffix), m_SecondSuffix(secondSuffix)
    {
        const int count = source.GetCount();
        typename Base::ItemVector& items = this->m_Items;
        items.SetSize(count, true);
        for (int i = 0; i < count; ++i)
        {
            items[i] = *source.Get(i);
            items[i].SetName(Relabel(items[i].GetName()).c_str());
        }
    }

    TStereoToMidSideInfo(const TStereoToMidSideInfo&) = delete;
    TStereoToMidSideInfo& operator=(const TStereoToMidSideInfo&) = delete;
    ~TStereoToMidSideInfo() override {}

    const char* GetFirstSuffix() const { return m_FirstSuffix.GetString(); }
    const char* GetSecondSuffix() const { return m_SecondSuffix.GetString(); }

private:
    std::string Relabel(const char* name) const
    {
        std::string text = name != nullptr ? name : "";
        const char* first = m_FirstSuffix.GetString();
        const char* second = m_SecondSuffix.GetString();
        std::string::size_type at = text.find("(L)");
        if (at != std::string::npos)
            return text.replace(at, 3, first != nullptr ? first : "");
        at = text.find("(R)");
        if (at != std::string::npos)
            return text.replace(at, 3, second != nullptr ? second : "");
        return text;
    }

    Core::CCharString m_FirstSuffix;
    Core::CCharString m_SecondSuffix;
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
