#pragma once
// The description records of a one-channel filter, doubled for a two-channel one: the leading
// records shared by both channels are kept once, the per-channel records appear twice (first
// with " (L)" appended to their names, then with " (R)"), and the trailing shared records
// follow. The records are copies taken at construction; later changes of the source records
// are not followed.
//
// Threads: description records, written once at initialisation and read afterwards from any thread.

#include "Zephal/Containers/Vector.h"
#include "Zephal/CoreUtilities/Collection.h"

#include <string>

namespace Zephal
{
namespace Audio
{
namespace DSP
{

// C is the record class (CParamInfo, CStringInfo, CCurveInfo, CSurfaceInfo), I its read-only
// interface and V the vector interface the collection is seen through.
template <class C, class I, class V = Containers::IVector<I>>
class TMonoToStereoInfo : public CoreUtilities::TDynamicCollection<C, I, V>
{
public:
    typedef CoreUtilities::TDynamicCollection<C, I, V> Base;

    // first: how many leading records both channels share. lastPerChannel: the index of the
    // last doubled record, -1 for the last source record. Numbers outside the source are
    // brought into it, so a bad pair never reads past the source.
    TMonoToStereoInfo(const Containers::IConstVector<I>& source, int first = 0,
                      int lastPerChannel = -1)
        : m_First(first), m_LastPerChannel(lastPerChannel)
    {
        Fill(source);
    }

    TMonoToStereoInfo(const TMonoToStereoInfo&) = delete;
    TMonoToStereoInfo& operator=(const TMonoToStereoInfo&) = delete;
    ~TMonoToStereoInfo() override {}

    int GetFirst() const { return m_First; }
    int GetLastPerChannel() const { return m_LastPerChannel; }

private:
    void Fill(const Containers::IConstVector<I>& source)
    {
        const int n = source.GetCount();
        int e = m_LastPerChannel < 0 ? n - 1 : m_LastPerChannel;
        if (e > n - 1)
            e = n - 1;
        int f = m_First < 0 ? 0 : m_First;
        if (f > n)
            f = n;
        // An empty per-channel range (e < f) doubles nothing.
        const int doubled = e >= f ? e - f + 1 : 0;
        const int perChannelEnd = f + doubled; // first trailing record
        typename Base::ItemVector& items = this->m_Items;
        items.SetSize(n + doubled, true);

        int index = 0;
        for (int k = 0; k < f; ++k)
            items[index++] = *source.Get(k);
        for (int k = f; k < perChannelEnd; ++k)
            CopyWithSuffix(*source.Get(k), " (L)", items[index++]);
        for (int k = f; k < perChannelEnd; ++k)
            CopyWithSuffix(*source.Get(k), " (R)", items[index++]);
        for (int k = perChannelEnd; k < n; ++k)
            items[index++] = *source.Get(k);
    }

    static void CopyWithSuffix(const I& source, const char* suffix, C& target)
    {
        C copy(source);
        const char* name = source.GetName();
        std::string named = name != nullptr ? name : "";
        named += suffix;
        copy.SetName(named.c_str());
        target = copy;
    }

    int m_First;
    int m_LastPerChannel;
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
