#include "Zephal/GUI/ResourcesManager.h"

namespace Zephal
{
namespace GUI
{

CResourcesManager::CResourcesManager() {}

CResourcesManager::~CResourcesManager() { Reset(true); }

CResourcesManager& CResourcesManager::GetInstance()
{
    static CResourcesManager instance;
    return instance;
}

Graphics::CFontManager& CResourcesManager::GetFontManager() { return Graphics::GetFontManager(); }

void CResourcesManager::Reset(bool all)
{
    m_Graphics.Purge(all);
    // Taken out of the table first: a resource's destructor may look the table up.
    std::unordered_map<std::string, Core::IDestroy*> named;
    named.swap(m_Named);
    for (auto& entry : named)
        delete entry.second;
}

void CResourcesManager::SetNamedResource(const Core::CCharString& name, Core::IDestroy* resource)
{
    const char* text = name.GetString();
    std::string key(text != nullptr ? text : "");
    auto found = m_Named.find(key);
    if (found != m_Named.end())
    {
        Core::IDestroy* old = found->second;
        if (old == resource)
            return;
        found->second = resource;
        delete old;
        return;
    }
    m_Named[key] = resource;
}

Core::IDestroy* CResourcesManager::GetNamedResource(const Core::CCharString& name) const
{
    const char* text = name.GetString();
    auto found = m_Named.find(std::string(text != nullptr ? text : ""));
    return found != m_Named.end() ? found->second : nullptr;
}

} // namespace GUI
} // namespace Zephal
