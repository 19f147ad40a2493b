#pragma once
// CRTASPluginView: the plug-in's view in the host's plug-in window as the SDK sees it. It only
// names the instance's editor: the editor draws itself in its own framework window placed over
// the host's window (CRTASPluginViewHelper), so the view's drawing hook draws nothing.
//
// Ownership: made by the effect process's CreatePluginView, owned and deleted by the SDK; the
// editor is not owned.
// Threads: the host's main (UI) thread.

#include "Platform/HostSDK/CustomView.h"
#include "Zephal/Audio/Plugin/PluginGUI.h"

namespace ZephalExt
{
namespace RTASPlugin
{

class CRTASPluginView : public Platform::HostSDK::CCustomView
{
public:
    explicit CRTASPluginView(Zephal::Audio::Plugin::IPluginGUI* editor) : m_Editor(editor) {}

    void Draw(const Platform::HostSDK::SViewRect&) override {}

    Zephal::Audio::Plugin::IPluginGUI* GetEditor() const { return m_Editor; }

private:
    Zephal::Audio::Plugin::IPluginGUI* m_Editor;
};

} // namespace RTASPlugin
} // namespace ZephalExt
