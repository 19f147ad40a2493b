#pragma once
// The effect process's two adapter collections: one CRTASParamAdapter per core input
// parameter (index 0 the master "Bypass"), seen as writable value objects, and one per filter
// output parameter, seen as read-only ones. Both own their adapters, are filled once and
// never resized afterwards (the audio thread walks them by index).
//
// Threads: filled once on the host's main thread; the audio thread walks them by index afterwards.

#include "Zephal/CoreUtilities/Collection.h"
#include "Zephal/Core/DynamicVector.h"
#include "ZephalExt/RTASPlugin/RTASParamAdapter.h"

namespace ZephalExt
{
namespace RTASPlugin
{

template <class I>
class TRTASParamsAdapter
    : public Zephal::CoreUtilities::TDynamicCollection<
          CRTASParamAdapter, I, Zephal::Containers::IVector<I>,
          Zephal::Core::TNCDynamicVector<CRTASParamAdapter, Zephal::Core::CStepGrowthStrategy>>
{
public:
    // One adapter per info, adapter i bound to info i and control number firstControl + i,
    // its value the info's default. No event fires.
    void Fill(Platform::HostSDK::CEffectProcess* process, const IConstParamInfos& infos,
              int32_t firstControl)
    {
        int count = infos.GetCount();
        this->GetItems().SetSize(count, true);
        for (int i = 0; i < count; ++i)
            this->GetItems()[i].Bind(process, &infos, i, firstControl + i);
    }

    // The adapter itself, with its own operations.
    CRTASParamAdapter& GetAdapter(int index) { return this->GetItems()[index]; }
    const CRTASParamAdapter& GetAdapter(int index) const { return this->GetItems()[index]; }
};

class CRTASParamsAdapter : public TRTASParamsAdapter<ICaptureParam>
{
};

class CConstRTASParamsAdapter : public TRTASParamsAdapter<IConstCaptureParam>
{
};

} // namespace RTASPlugin
} // namespace ZephalExt
