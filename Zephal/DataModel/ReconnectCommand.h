#pragma once
// Deferred connections: a command that, when run, points a viewer or control (a TIConnect over
// a kind of model object) at a given object. The skin's loader hands one per bound widget to
// the skin, which runs them after an unload so that every widget shows the model's fallback
// object of its kind instead of an object that is gone.
//
// The command owns neither the target nor the object: both must outlive it.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Connect.h"

namespace Zephal
{
namespace DataModel
{

// The one-argument command bound to TIConnect<X>::Connect.
template <class X> using TConnectCommand = Core::TArgCommand<Core::TIConnect<X>, X&>;

// That command with its argument stored: a plain ICommand.
template <class X> using TReconnectCommand = Core::TArgCommandWrapper<TConnectCommand<X>>;

// A new command (owned by the caller) that connects target to object when it runs.
template <class X> Core::ICommand* NewReconnectCommand(Core::TIConnect<X>& target, X& object)
{
    return new TReconnectCommand<X>(TConnectCommand<X>(&target, &Core::TIConnect<X>::Connect),
                                    object);
}

// The same for any one-argument member taking a reference (a viewer configuration that takes
// its response functions from an info record, for one).
template <class T, class A>
Core::ICommand* NewDeferredCall(T& target, void (T::*member)(A&), A& argument)
{
    typedef Core::TArgCommand<T, A&> Command;
    return new Core::TArgCommandWrapper<Command>(Command(&target, member), argument);
}

} // namespace DataModel
} // namespace Zephal
