#include "Zephal/GUI/OSX/OSXThreadInvoker.h"

#include "Platform/Kit/NSObject.h"
#include "Platform/Kit/NSThread.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

namespace Zephal
{
namespace GUI
{

namespace Kit = ::Platform::Kit;

namespace
{
const char* const kCallbackData = "ObjCCallbackClass_callbackData";
// The callback object's own hold on the invoker's token and lock state.
const char* const kLink = "ObjCCallbackClass_link";

struct SLink
{
    System::LivenessTokenPtr m_Token;
    std::shared_ptr<COSXThreadInvoker::SState> m_State;
};

void CallbackDealloc(Kit::id self, Kit::SEL selector)
{
    delete static_cast<SLink*>(Private::GetBinding(self, kLink));
    Private::SetBinding(self, kLink, nullptr);
    Kit::SendSuperVoid(Kit::GetSuperclass(Kit::GetObjectClass(self)), self, selector);
}

void BuildCallbackClass(Kit::Class cls)
{
    Private::AddVoidMethod(cls, Private::g_OnCallbackSelector, &COSXThreadInvoker::OnCallback);
    Private::AddVoidMethod(cls, Kit::RegisterSelector("dealloc"), &CallbackDealloc);
    Private::AddBindingVariable(cls, kCallbackData, "^{CallbackStruct=}");
    Private::AddBindingVariable(cls, kLink, "^v");
}
} // namespace

Kit::Class COSXThreadInvoker::GetCallbackClass()
{
    // A null superclass name: NSObject.
    return Private::GetOrCreateClass("COSXThreadInvoker_ObjCCallback", nullptr,
                                     &BuildCallbackClass);
}

COSXThreadInvoker::COSXThreadInvoker(Kit::id targetThread)
    : m_State(std::make_shared<SState>()), m_TargetThread(targetThread),
      m_Liveness(std::make_shared<System::CLivenessToken>()), m_NextSerial(0)
{
}

COSXThreadInvoker::~COSXThreadInvoker()
{
    CancelAll();
    m_Liveness->Kill();
}

void COSXThreadInvoker::SetTargetThread(Kit::id thread)
{
    m_TargetThread.store(thread);
}

bool COSXThreadInvoker::Invoke(Core::ICommand* command, int ownership)
{
    return Post(command, ownership, true);
}

bool COSXThreadInvoker::InvokeAsync(Core::ICommand* command, int ownership)
{
    return Post(command, ownership, false);
}

bool COSXThreadInvoker::Post(Core::ICommand* command, int ownership, bool wait)
{
    Kit::id target = m_TargetThread.load();
    Kit::CNSThread* thread = nullptr;
    if (target && Kit::IsKindOfClass(target, Kit::CNSThread::GetNSThreadClass()))
        thread = static_cast<Kit::CNSThread*>(Kit::AsKitObject(target));
    // A thread that has ended runs nothing any more: as good as none.
    if (!thread || thread->IsFinished())
    {
        if (ownership == 1)
            delete command;
        return false;
    }

    CallbackStruct* record =
        new CallbackStruct{Core::TOwnership<Core::ICommand>(command, ownership), nullptr, this,
                           nullptr, ++m_NextSerial};
    Kit::Class cls = GetCallbackClass();
    record->m_CallbackObject = cls ? Kit::CreateInstance(cls) : nullptr;
    if (!record->m_CallbackObject)
    {
        delete record; // deletes an owned command
        return false;
    }
    Kit::id callback = record->m_CallbackObject;
    Private::SetBinding(callback, kCallbackData, record);
    Private::SetBinding(callback, kLink, new SLink{m_Liveness, m_State});
    std::atomic<bool> ran(false);
    const uint64_t serial = record->m_Serial;
    if (wait)
        record->m_Ran = &ran;

    // Our own reference for the posting: a cancel may drop the record (and its reference) at
    // any moment from here on.
    Kit::Retain(callback);
    {
        Core::CAutoLock insert(m_State->m_InsertLock);
        m_State->m_Pending.insert(record);
    }
    Kit::PerformSelectorOnThread(callback, Private::g_OnCallbackSelector, thread, nullptr, wait);
    Kit::Release(callback);
    if (!wait)
        return true;

    // The callback was handled or dropped. A record still pending was never reached (the loop
    // dropped the callback): drop it here, so that nothing points to this frame any more.
    {
        Core::CAutoLock run(m_State->m_RunLock);
        Core::CAutoLock insert(m_State->m_InsertLock);
        auto found = m_State->m_Pending.find(record);
        if (found != m_State->m_Pending.end() && (*found)->m_Serial == serial)
        {
            m_State->m_Pending.erase(found);
            DropRecord(record);
        }
    }
    return ran.load();
}

void COSXThreadInvoker::OnCallback(Kit::id self, Kit::SEL)
{
    SLink* link = static_cast<SLink*>(Private::GetBinding(self, kLink));
    if (!link)
        return;
    // Local holds: the command may destroy the invoker (and so, later, this object).
    System::LivenessTokenPtr token = link->m_Token;
    std::shared_ptr<SState> state = link->m_State;
    token->RunIfAlive(
        [&]
        {
            Core::CAutoLock run(state->m_RunLock);
            CallbackStruct* record =
                static_cast<CallbackStruct*>(Private::GetBinding(self, kCallbackData));
            if (record)
                RunPending(*state, record);
        });
}

void COSXThreadInvoker::RunPending(SState& state, CallbackStruct* record)
{
    Core::CAutoLock run(state.m_RunLock);
    {
        Core::CAutoLock insert(state.m_InsertLock);
        auto found = state.m_Pending.find(record);
        if (found == state.m_Pending.end())
            return; // cancelled
        state.m_Pending.erase(found);
    }
    if (Core::ICommand* command = record->m_Command.Get())
        command->Execute();
    if (record->m_Ran)
        record->m_Ran->store(true);
    DropRecord(record);
}

void COSXThreadInvoker::DropRecord(CallbackStruct* record)
{
    Kit::id callback = record->m_CallbackObject;
    Private::SetBinding(callback, kCallbackData, nullptr);
    delete record; // deletes an owned command
    Kit::Release(callback);
}

void COSXThreadInvoker::CancelAll()
{
    Core::CAutoLock run(m_State->m_RunLock);
    Core::CAutoLock insert(m_State->m_InsertLock);
    for (CallbackStruct* record : m_State->m_Pending)
        DropRecord(record);
    m_State->m_Pending.clear();
}

size_t COSXThreadInvoker::GetPendingCount()
{
    Core::CAutoLock insert(m_State->m_InsertLock);
    return m_State->m_Pending.size();
}

} // namespace GUI
} // namespace Zephal
