#pragma once
// The plug-in's editor as an LV2 X11 UI (ui:X11UI) of the same module, embedded in the window
// the host gives it (ui:parent) and reaching its instance through instance-access.
//
// Contract:
// - Create answers null, saying why in the host's log (stderr without one), when the host
//   offers no ui:parent or no instance-access (naming the feature; an instance-access without
//   an instance, as for an instance that failed to instantiate, is none), when the UI is asked
//   for another plug-in than the module's, when there is no display to show on, or when the
//   instance has no editor. The instance goes on as it was.
// - The editor runs on the process's editor thread (EditorLoop.h), the Kit's UI thread: the
//   module's view is opened, attached and closed there. Its window is a child of ui:parent's
//   X window (no frame of its own) and the widget answered is that X window; the host hears
//   its size through ui:resize at once and whenever the editor changes it (at its next idle
//   call). The graph moves at the editor's own rate whatever rate the host calls idle at;
//   menus, alerts and the settings dialog run their loops on the editor thread, never in a
//   call of the host's.
// - PortEvent: a control port's value that the host changed (its automation, its generic
//   controls) becomes the control's value unless the user holds that control in a gesture
//   (the host's echo of the gesture's own values would pull the knob back).
// - The plug-in's own edits (the user's gestures, a MIDI mapping's changes) reach the host at
//   its next idle call, in order: ui:touch on, the values through the write function, ui:touch
//   off (without ui:touch, the values alone).
// - The destructor closes the view: a menu, an alert or the settings dialog open then is ended
//   first (it answers as cancelled), and the view is closed once its loop has returned. Then,
//   before it returns, the host hears what no idle call handed over yet (the last values of a
//   gesture, its ui:touch off) and ui:touch off for every gesture still held (the editor closed
//   during a drag): a host recording automation between touch on and off stops. The instance
//   keeps its state; its editor can be opened again.
//
// Threads: everything but the listener's calls on the host's UI thread; the listener's calls
// on whichever thread made the edit (the editor thread, the audio thread's MIDI mapping): they
// only queue (no lock, no allocation).
#include "ZephalExt/LV2Plugin/LV2Instance.h"

#include <lv2/ui/ui.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace ZephalExt
{
namespace EditorHosting
{
struct SHostWindow;
}

namespace LV2Plugin
{

class CLV2Editor : public IControlListener
{
public:
    static CLV2Editor* Create(const char* pluginURI, LV2UI_Write_Function write,
                              LV2UI_Controller controller, LV2UI_Widget* widget,
                              const LV2_Feature* const* features);
    ~CLV2Editor() override;
    CLV2Editor(const CLV2Editor&) = delete;
    CLV2Editor& operator=(const CLV2Editor&) = delete;

    void PortEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // The host's idle call: hands the queued edits and a new size to the host. Answers 0 (the
    // embedded editor is closed by its host only).
    int Idle();

    // IControlListener
    void ControlTouched(uint32_t port) override;
    void ControlChanged(uint32_t port, float value) override;
    void ControlReleased(uint32_t port) override;

    // The URI of the module's UI (its plug-in's URI with "#ui").
    static const std::string& GetURI();

private:
    CLV2Editor() = default;
    // On the editor thread.
    bool Open(std::string* error);
    void Close();
    // Each kWatchSeconds on the editor thread: the host's values to the knobs, the size to the
    // host.
    void Watch();
    void WatchSize();
    static constexpr double kWatchSeconds = 1.0 / 30;

    enum class EEdit : uint8_t
    {
        kTouch,
        kValue,
        kRelease
    };
    struct SEdit
    {
        std::atomic<uint64_t> Sequence{0};
        EEdit Kind = EEdit::kValue;
        uint32_t Port = 0;
        float Value = 0;
    };
    void Queue(EEdit kind, uint32_t port, float value);
    // The queued edits to the host, in order (on the host's UI thread).
    void HandOver();

    CLV2Instance* m_Instance = nullptr;
    LV2UI_Write_Function m_Write = nullptr;
    LV2UI_Controller m_Controller = nullptr;
    const LV2UI_Resize* m_Resize = nullptr;
    const LV2UI_Touch* m_Touch = nullptr;
    uint64_t m_Parent = 0;
    std::string m_Title;
    // The editor thread's: the host window standing for ui:parent, the size watch.
    EditorHosting::SHostWindow* m_Window = nullptr;
    void* m_SizeTimer = nullptr;
    uint64_t m_Shown = 0; // the size the editor had at the last look (width << 32 | height)
    unsigned long m_WidgetWindow = 0; // the editor's X window
    // The size the host is to hear of (packed width << 32 | height), 0 when told.
    std::atomic<uint64_t> m_NewSize{0};
    // Ports held in a gesture now (touches nest).
    std::unique_ptr<std::atomic<int>[]> m_Held;
    uint32_t m_PortCount = 0;
    // The edits for the host: a bounded queue many threads add to and the host's thread takes
    // from (each slot's sequence tells whose turn it is).
    static constexpr uint32_t kEdits = 1024;
    std::unique_ptr<SEdit[]> m_Edits;
    std::atomic<uint64_t> m_Tail{0};
    uint64_t m_Head = 0;
    std::atomic<long> m_Dropped{0};
    // Measurements (ZEPHAL_LV2_EDITOR_RATES=1 prints them as the editor closes).
    long m_IdleCalls = 0;
    long m_PassesAtOpen = 0;
    long m_DisplaysAtOpen = 0;
    double m_OpenedAt = 0;
};

} // namespace LV2Plugin
} // namespace ZephalExt
