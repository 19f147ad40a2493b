#pragma once
// CResourcesManager: the process-wide owner of the GUI's shared resources: the picture cache of
// the skins and a table of named resources; it also leads to the process-wide font manager.
//
// Contract:
// - GetInstance: the one instance, made on first use (a function-local static, so a concurrent
//   first use is safe) and destroyed at process exit.
// - Reset(all): the picture cache purges (all: everything; otherwise only what nobody else
//   shares, so pictures still shown by widgets are not loaded again), then every named
//   resource is deleted and the table emptied. The skin window resets with false before each
//   skin it loads and when it goes; the destructor resets with true.
// - GetFontManager does not depend on the instance.
//
// Ownership: named resources are owned (deleted through their virtual destructor; nothing in
// this system adds one yet, the table only keeps its place in the reset); shares
// handed out by the cache belong to their receivers and stay valid after any reset.
//
// Threads: the UI thread; only the creation is guarded. Reset must not run while another
// thread loads through the cache.

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Destroy.h"
#include "Zephal/Graphics/FontManager.h"
#include "Zephal/Graphics/GraphicResourcesManager.h"

#include <string>
#include <unordered_map>

namespace Zephal
{
namespace GUI
{

class CResourcesManager
{
public:
    CResourcesManager();
    CResourcesManager(const CResourcesManager&) = delete;
    CResourcesManager& operator=(const CResourcesManager&) = delete;
    virtual ~CResourcesManager();

    static CResourcesManager& GetInstance();

    Graphics::CGraphicResourcesManager& GetGraphicResourcesManager() { return m_Graphics; }
    static Graphics::CFontManager& GetFontManager();

    void Reset(bool all);

private:
    std::unordered_map<std::string, Core::IDestroy*> m_Named;
    Graphics::CGraphicResourcesManager m_Graphics;
};

} // namespace GUI
} // namespace Zephal
