#pragma once
// CRTASPluginViewHelper: puts an instance's editor into the host's plug-in window. The editor
// lives in a borderless framework window (CMyRTASWindow) made a child of a Cocoa wrapper of
// the host's Carbon window and placed over its content area; the host's view rectangle
// follows the editor's size and the host window's opacity follows the editor's.
//
// - Construction makes the helper's own view (where the editor is built when the host asks
//   for its size before giving a window) and the framework window without a native window,
//   and listens to the editor's size and opacity events.
// - Attach(port), inside an autorelease pool. A null port detaches: the editor is closed, the
//   native window destroyed, the host window wrapper released. A port without a host window
//   changes nothing. Otherwise the previous wrapper goes, the new host window is wrapped; the
//   native window is re-parented to it (or created as its child the first time), the editor
//   is opened in the window's content view, the window is placed at the host content area's
//   screen position (moved by (-left, -top) when the port's bounds start at or before 0 on
//   both axes), sized to the editor and shown; the host window's alpha is set to 0, then to
//   the editor's opacity (so that the host redraws with it).
// - A window smaller than the editor (a screen bounds it: see CNSWindow) is told once in the
//   helper's life, in a warning alert "Editor Cut to the Screen" at the end of the Attach or
//   OnEditorResized that found it.
// - GetViewSize: the editor's size as (0, 0, height, width); before a host window exists the
//   editor is first opened in the helper's own view, so that it is built and knows its size.
// - OnEditorResized: a size other than the last one told updates the SDK view's rectangle and
//   the window's content, and asks the host to resize its window with a 'SETV' record
//   (MakeResizeRecord). Nothing while detached or without an SDK view.
// - Snapshot(path): the framework window drawn now, as PNG; false without a native window.
// - Destruction closes the editor when it was opened (its view sits in the helper's views),
//   releases the own view, destroys the native window, releases the host window wrapper and
//   stops listening to the editor.
//
// Ownership: the editor and the process are not owned; they outlive the helper.
// Threads: the host's main (UI) thread; the editor's events are notified on it.

#include "Platform/Carbon/CarbonWindow.h"
#include "Platform/HostSDK/CustomView.h"
#include "Zephal/Audio/Plugin/PluginGUI.h"
#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Core/Command.h"
#include "ZephalExt/RTASPlugin/MyRTASWindow.h"

#include <cstdint>

namespace Platform
{
namespace Kit
{
class CNSView;
class CNSWindow;
} // namespace Kit
} // namespace Platform

namespace ZephalExt
{
namespace RTASPlugin
{

class CRTASEffectProcess;

// Length of the host window resize request.
constexpr int32_t kResizeRecordLength = 38;

// The resize request for the host: the host reference at bytes 0 and 20, the codes 'SETV',
// 'WNRS', 'DGDN' and 'Proc' at bytes 4, 8, 12 and 16 (native 32-bit values, first character
// most significant), bytes 24 to 35 zero, and the 16-bit number 38 at byte 36.
void MakeResizeRecord(int32_t hostReference, unsigned char (&record)[kResizeRecordLength]);

class CRTASPluginViewHelper
{
public:
    CRTASPluginViewHelper(Zephal::Audio::Plugin::IPluginGUI* editor, CRTASEffectProcess* process);
    ~CRTASPluginViewHelper();
    CRTASPluginViewHelper(const CRTASPluginViewHelper&) = delete;
    CRTASPluginViewHelper& operator=(const CRTASPluginViewHelper&) = delete;

    void Attach(Platform::Carbon::CGrafPtr port);
    void GetViewSize(Platform::HostSDK::SViewRect* rect);
    void OnEditorResized();
    void OnEditorOpacityChanged();
    bool Snapshot(const char* path);

    // Inside views (tests).
    bool IsAttached() const { return m_Attached; }
    CMyRTASWindow& GetWindow() { return *m_Window; }
    Platform::Kit::CNSWindow* GetHostWindow() const { return m_HostWindow; }
    Platform::Kit::CNSView* GetOwnView() const { return m_OwnView; }
    const Zephal::Core::C2DSize& GetLastSize() const { return m_LastSize; }

private:
    void ReleaseHostWindow();
    // The first time the window shows less than the editor's size (the screen bounds it), a
    // warning alert says so; later cuts say nothing.
    void TellWhenCut(const Zephal::Core::C2DSize& size);

    Zephal::Core::TCommand<CRTASPluginViewHelper> m_ResizeCommand;
    Zephal::Audio::Plugin::IPluginGUI* m_Editor;
    CRTASEffectProcess* m_Process;
    Platform::Kit::CNSView* m_OwnView;
    CMyRTASWindow* m_Window;
    Platform::Kit::CNSWindow* m_HostWindow;
    Zephal::Core::C2DSize m_LastSize;
    Zephal::Core::TCommand<CRTASPluginViewHelper> m_OpacityCommand;
    bool m_Attached;
    // The Carbon window the wrapper stands for (the wrapper keeps one reference of it).
    Platform::Carbon::WindowRef m_CarbonWindow;
    // The editor was opened in one of the helper's views and not closed since.
    bool m_EditorOpened;
    // The user was told that the window is smaller than the editor.
    bool m_ToldCut;
};

} // namespace RTASPlugin
} // namespace ZephalExt
