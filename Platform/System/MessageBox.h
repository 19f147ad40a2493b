#pragma once
// Modal message boxes: an error, a warning or an information text with a headline, owned by a
// native view (or by nothing). The native alert panel belongs to the native layer: every box
// goes through a replaceable hook; without one, through the default hook that the native layer
// installs (without the native layer nothing is shown). Tests put a recording hook in place.
//
// The owner is an opaque native handle (a view of the native layer); null means an alert with
// no owner. The texts are read during the call only.
//
// Threads: the hook pointer may be set and read from any thread; the boxes themselves are
// shown by the thread that asks (the UI thread, by design). A hook object must outlive its
// installation.

#include <string>
#include <vector>

namespace Platform
{

enum class EMessageStyle
{
    kError,   // critical alert
    kWarning, // warning alert
    kInfo     // informational alert
};

// Receives every message box. Show returns when the box is closed.
class IMessageBoxHook
{
public:
    virtual void Show(EMessageStyle style, void* owner, const char* text, const char* headline) = 0;
    virtual ~IMessageBoxHook() = default;
};

// Modal alerts in the critical, warning and informational styles (body first, then headline).
void ShowErrorMessage(void* owner, const char* text, const char* headline);
void ShowWarningMessage(void* owner, const char* text, const char* headline);
void ShowInfoMessage(void* owner, const char* text, const char* headline);

// Puts a hook in place (null restores the default hook below). Not owned; returns
// the previous one (null: the default).
IMessageBoxHook* SetMessageBoxHook(IMessageBoxHook* hook);

// The hook used while none is put in place with SetMessageBoxHook: the native layer installs
// its alerts here when it is loaded (null: show nothing). Not owned; returns the previous one.
IMessageBoxHook* SetDefaultMessageBoxHook(IMessageBoxHook* hook);

// Installs a hook for the lifetime of the object.
class CScopedMessageBoxHook
{
public:
    explicit CScopedMessageBoxHook(IMessageBoxHook& hook) : m_Previous(SetMessageBoxHook(&hook)) {}
    ~CScopedMessageBoxHook() { SetMessageBoxHook(m_Previous); }
    CScopedMessageBoxHook(const CScopedMessageBoxHook&) = delete;
    CScopedMessageBoxHook& operator=(const CScopedMessageBoxHook&) = delete;

private:
    IMessageBoxHook* m_Previous;
};

// A hook that only records what it was asked to show. Not for concurrent use.
class CRecordingMessageBoxHook : public IMessageBoxHook
{
public:
    struct CBox
    {
        EMessageStyle style;
        void* owner;
        std::string text;
        std::string headline;
    };

    void Show(EMessageStyle style, void* owner, const char* text, const char* headline) override
    {
        m_Boxes.push_back(CBox{style, owner, text ? text : "", headline ? headline : ""});
    }
    const std::vector<CBox>& GetBoxes() const { return m_Boxes; }

private:
    std::vector<CBox> m_Boxes;
};

} // namespace Platform
