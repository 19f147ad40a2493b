#pragma once
// Helpers of the link, connection, proxy and animation tests: parameters with a range, and a
// recorder that writes down the gesture and value events of a value object in order.
//
// Threads: the test's own thread only.

#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

namespace Zephal
{
namespace Testing
{

inline void SetRange(DataModel::Objects::CCaptureParam& param, float min, float max)
{
    param.GetInfo().SetMin(min);
    param.GetInfo().SetMax(max);
}

// Records "begin", "end" and "value" (or "value=<v>" for parameters) in order.
template <class T, class I> class TEventRecorder
{
public:
    explicit TEventRecorder(DataModel::TIConstCaptureObject<T, I>& object, bool withValue = false)
        : m_Object(object), m_Begin([this] { m_Events.push_back("begin"); }),
          m_End([this] { m_Events.push_back("end"); }),
          m_Value([this, withValue] { m_Events.push_back(withValue ? ValueText() : "value"); })
    {
        m_Object.GetBeginCaptureEvent().AddListener(m_Begin);
        m_Object.GetEndCaptureEvent().AddListener(m_End);
        m_Object.GetValueChangedEvent().AddListener(m_Value);
    }
    ~TEventRecorder()
    {
        m_Object.GetBeginCaptureEvent().RemoveListener(&m_Begin);
        m_Object.GetEndCaptureEvent().RemoveListener(&m_End);
        m_Object.GetValueChangedEvent().RemoveListener(&m_Value);
    }

    const std::vector<std::string>& Events() const { return m_Events; }
    std::string Joined() const
    {
        std::string joined;
        for (const std::string& event : m_Events)
        {
            joined += (joined.empty() ? "" : " ") + event;
        }
        return joined;
    }
    int Count(const std::string& event) const
    {
        int count = 0;
        for (const std::string& e : m_Events)
        {
            count += e == event ? 1 : 0;
        }
        return count;
    }
    void Clear() { m_Events.clear(); }

private:
    std::string ValueText() const
    {
        if constexpr (std::is_arithmetic<T>::value)
        {
            std::ostringstream text;
            text << "value=" << m_Object.GetValue();
            return text.str();
        }
        else
        {
            return "value";
        }
    }

    DataModel::TIConstCaptureObject<T, I>& m_Object;
    CFunctionCommand m_Begin;
    CFunctionCommand m_End;
    CFunctionCommand m_Value;
    std::vector<std::string> m_Events;
};

// The live listeners of a provider (-1 when it is not a CEventProvider).
inline int ListenersCount(Core::IEventProvider& provider)
{
    Core::CEventProvider* concrete = dynamic_cast<Core::CEventProvider*>(&provider);
    return concrete != nullptr ? concrete->GetListenersCount() : -1;
}

typedef TEventRecorder<float, DataModel::Objects::IConstParamInfo> CParamRecorder;

} // namespace Testing
} // namespace Zephal
