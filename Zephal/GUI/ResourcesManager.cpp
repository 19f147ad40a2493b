#include "Zephal/GUI/ResourcesManager.h"

namespace Zephal
{
namespace GUI
{

CResourcesManager::CResourcesManager() {}

CResourcesManager::~CResourcesManager()
{
    Reset(true);
}

CResourcesManager& CResourcesManager::GetInstance()
{
    static CResourcesManager instance;
    return instance;
}

Graphics::CFontManager& CResourcesManager::GetFontManager()
{
    return Graphics::GetFontManager();
}

void CResourcesManager::Reset(bool all)
{
    m_Graphics.Purge(all);
    // Taken out of the table first: a resource's destructor may look the table up.
    std::unordered_map<std::string, Core::IDestroy*> named;
    named.swap(m_Named);
    for (auto& entry : named)
        delete entry.second;
}

} // namespace GUI
} // namespace Zephal
