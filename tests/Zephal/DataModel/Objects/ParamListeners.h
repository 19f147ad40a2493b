#pragma once
// How many listeners a capture parameter's events hold, for the tests that check that a viewer
// or an owner lets go of every one it added: value changed, value set, gesture begin and end,
// and the changed event of the parameter's record. Each provider must be a concrete event
// provider (the count is read from it); one that is not fails the test and counts nothing.
//
// Threads: the test's own thread only.

#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <gtest/gtest.h>

namespace Zephal
{
namespace Testing
{

inline int ListenersOn(DataModel::Objects::CCaptureParam& param)
{
    Core::IEventProvider* providers[] = {&param.GetValueChangedEvent(), &param.GetValueSetEvent(),
                                         &param.GetBeginCaptureEvent(), &param.GetEndCaptureEvent(),
                                         &param.GetInfo().GetChangedEvent()};
    int count = 0;
    for (Core::IEventProvider* provider : providers)
    {
        auto* concrete = dynamic_cast<Core::CEventProvider*>(provider);
        EXPECT_NE(nullptr, concrete);
        count += concrete != nullptr ? concrete->GetListenersCount() : 0;
    }
    return count;
}

} // namespace Testing
} // namespace Zephal
