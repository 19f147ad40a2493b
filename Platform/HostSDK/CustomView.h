#pragma once
// The plug-in's view in the host's plug-in window: a rectangle the host lays out and a
// drawing hook. The effect process creates it (CEffectProcess::CreatePluginView) and the SDK
// owns it.
//
// Threads: the host's main thread, unless said otherwise above; nothing is locked.

#include "Platform/HostSDK/HostInterface.h"

namespace Platform
{
namespace HostSDK
{

typedef PlugSDK_Rect SViewRect;

class CCustomView
{
public:
    CCustomView();
    virtual ~CCustomView();
    CCustomView(const CCustomView&) = delete;
    CCustomView& operator=(const CCustomView&) = delete;

    // Draws the given area of the view; the default draws nothing.
    virtual void Draw(const SViewRect& area);

    void SetRect(const SViewRect& rect) { m_Rect = rect; }
    const SViewRect& GetRect() const { return m_Rect; }

private:
    SViewRect m_Rect;
};

} // namespace HostSDK
} // namespace Platform
