#pragma once
// Proxies of capture objects: a capture object that shows a published copy of another one (its
// source) and publishes a pending change of the source with Update. The timer proxies and the
// cross-thread proxies share these faces.
//
// The Detail helpers below are shared by the proxy templates: running a piece of work on
// another thread and waiting for it, and the value a proxy of a function object shows when it
// could not get a copy of its source's function.
//
// Threads: a proxy is read on its own thread; its source changes on the source's thread and Update
// publishes on the proxy's.

#include <utility>

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/ProxyValueUpdate.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Math/Function.h"
#include "Zephal/System/ThreadInvoker.h"

namespace Zephal
{
namespace DataModel
{

// ConstInterface: a TIConstCaptureObject instance.
template <class ConstInterface>
class TIConstCaptureObjectProxy : public virtual ConstInterface, public virtual IProxyValueUpdate
{
};

// Interface: the TICaptureObject instance matching ConstInterface.
template <class ConstInterface, class Interface>
class TICaptureObjectProxy : public virtual TIConstCaptureObjectProxy<ConstInterface>,
                             public virtual Interface
{
};

namespace Detail
{

// A one-off command running a function object.
template <class F> class TFunctorCommand : public virtual Core::ICommand
{
public:
    explicit TFunctorCommand(F function) : m_Function(std::move(function)) {}
    void Execute() override { m_Function(); }

private:
    F m_Function;
};

// Runs work on the invoker's thread (at once when called there) and returns after it has run.
// Answers whether it ran: false for a null invoker or one that could not run it (its thread
// is stopped), in which case work was discarded unrun. Because the call waits, work may refer
// to the caller's locals.
template <class F> bool InvokeAndWait(System::IThreadInvoker* invoker, F work)
{
    if (invoker == nullptr)
    {
        return false;
    }
    bool ran = false;
    auto body = [&work, &ran]
    {
        work();
        ran = true;
    };
    invoker->Invoke(new TFunctorCommand<decltype(body)>(body), 1);
    return ran;
}

// What a proxy of a function object shows when it has no copy of its source's function (the
// source handed out none, or cloning failed): the constant 0. Callers own the new object.
template <class Function> struct TDefaultFunction;

template <> struct TDefaultFunction<Math::IFunction>
{
    static Math::IFunction* Create() { return new Math::CConstantFunction(0.0f); }
};

template <> struct TDefaultFunction<Math::IBinaryFunction>
{
    static Math::IBinaryFunction* Create() { return new Math::CConstantBinaryFunction(0.0f); }
};

} // namespace Detail

} // namespace DataModel
} // namespace Zephal
