/*
 * Holds a text as a capturable value: the constant form reads and assigns the store, the writable
 * form adds change notification and the capture state. SetValue ignores equal text, so writing the
 * same text back notifies nobody.
 */
#include "Zephal/DataModel/Objects/CaptureString.h"

#include <cstring>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CConstCaptureString::CConstCaptureString(const char* text)
{
    GetStore().Assign(text);
}

CConstCaptureString::~CConstCaptureString() {}

const char* CConstCaptureString::GetValue() const
{
    return GetStore().GetString();
}

void CConstCaptureString::SetText(const char* text)
{
    GetStore().Assign(text);
}

CCaptureString::CCaptureString() : CConstCaptureString(nullptr) {}

CCaptureString::~CCaptureString() {}

void CCaptureString::SetValue(const char* text)
{
    // Byte by byte, a null text counting as "".
    if (std::strcmp(text != nullptr ? text : "", GetValue()) == 0)
    {
        return;
    }
    // Stored before notifying, so a listener that calls GetValue reads the new text.
    StoreValue(text);
    NotifyValueChanged();
}

void CCaptureString::BeginCapture()
{
    SetCaptured(true);
}

void CCaptureString::EndCapture()
{
    SetCaptured(false);
}

void CCaptureString::StoreValue(const char* text)
{
    SetText(text);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
