#pragma once
// The command behind an "OpenUrl" action: Execute hands the current text of the connected
// string object to the platform's default-application opener, as one argument (no shell, no
// quoting; a text that is empty or begins with "-" is refused by the opener). Without a
// connected string Execute does nothing; so does an action whose string never linked.
//
// Ownership: the string object is not owned; the model disconnects the command (forgetting the
// string) before it destroys what the string belongs to.
//
// Threads: Execute runs on the thread that triggers the action; no lock.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Connect.h"
#include "Zephal/Core/Disconnect.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/StringInfo.h"

namespace Zephal
{
namespace SkinEngine
{

class COpenUrlFunctionWrapperCommand
    : public virtual Core::ICommand,
      public virtual Core::IDisconnect,
      public virtual Core::TIConnect<
          DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>>
{
public:
    typedef DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>
        StringObject;

    COpenUrlFunctionWrapperCommand() : m_String(nullptr) {}
    ~COpenUrlFunctionWrapperCommand() override {}

    void Execute() override;
    // A later connection replaces the earlier one.
    void Connect(StringObject& text) override { m_String = &text; }
    void Disconnect() override { m_String = nullptr; }

private:
    StringObject* m_String; // not owned
};

} // namespace SkinEngine
} // namespace Zephal
