/*
 * Shares native fonts between users whose descriptions are equal, and provides the process-wide
 * default font. Acquire finds or makes a counted record and Release gives one count back, so each
 * Acquire needs a Release with a description that still equals the acquired one. The default font
 * is a shared font that goes through the same manager.
 */
#include "Zephal/Graphics/FontManager.h"

#include "Zephal/Graphics/Font.h"
#include "Zephal/Graphics/SharedNativeRef.h"

namespace Quartz = Platform::Quartz;

namespace Zephal
{
namespace Graphics
{

CFontManager::CFontManager() : m_Entries(100) {}

CFontManager::~CFontManager()
{
    for (auto& entry : m_Entries)
    {
        // Whatever is still acquired goes with the manager.
        CSharedNativeRef* record = entry.second;
        // The loop stops at 1 so that the count is not read again after the last Release.
        while (record->GetShareCount() > 1)
            record->Release();
        record->Release();
    }
}

uint32_t CFontManager::Hash(const char* faceName)
{
    uint32_t h = 0;
    // For "Ab" h goes 0, 65, then 5 * 65 + 98 = 423. The signed char cast gives the same result
    // whether plain char is signed or not. Sizes and styles of one face share a hash and are told
    // apart by CEqual.
    if (faceName != nullptr)
        for (const char* p = faceName; *p != 0; ++p)
            h = 5u * h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    return h;
}

Quartz::FontRef CFontManager::Acquire(const IFontDescription& description)
{
    CFontDescription key(description);
    auto found = m_Entries.find(key);
    if (found != m_Entries.end())
    {
        found->second->AddShare();
        return static_cast<Quartz::FontRef>(found->second->GetNativeRef());
    }
    CFont font(description);
    // Detach hands the reference over, so the temporary CFont does not release it at the end of
    // the scope.
    Quartz::FontRef native = font.Detach();
    // A null font is stored too, so creation is not tried again while the entry lives.
    m_Entries.emplace(key, new CSharedNativeRef(native));
    return native;
}

void CFontManager::Release(const IFontDescription& description)
{
    auto found = m_Entries.find(CFontDescription(description));
    if (found == m_Entries.end())
        return;
    CSharedNativeRef* record = found->second;
    // The entry goes before the last Release, so the table does not keep a pointer to a finished
    // record; erasing invalidates the iterator, hence the copy in record.
    if (record->GetShareCount() == 1)
        m_Entries.erase(found);
    record->Release();
}

int CFontManager::GetCount(const IFontDescription& description) const
{
    auto found = m_Entries.find(CFontDescription(description));
    return found != m_Entries.end() ? found->second->GetShareCount() : 0;
}

CFontManager& GetFontManager()
{
    // Never destroyed: shared fonts held by objects that go at exit give their fonts back to it.
    static CFontManager* manager = new CFontManager();
    return *manager;
}

Quartz::FontRef GetSystemUIFont()
{
    static Quartz::FontRef font =
        Quartz::FontCreateUIFontForLanguage(Quartz::kUIFontSystem, 0, nullptr);
    // The static keeps its own reference, so a caller's release does not end the font.
    return static_cast<Quartz::FontRef>(Quartz::Retain(font));
}

namespace
{

CSharedFont& DefaultFont()
{
    struct CDefault
    {
        // The temporary CFont adopts the reference from GetSystemUIFont and releases it once the
        // description has been taken.
        CDefault() : m_Font(GetFontManager(), CFont(GetSystemUIFont())) { m_Font.GetNativeFont(); }
        CSharedFont m_Font;
    };
    static CDefault instance;
    return instance.m_Font;
}

} // namespace

IFont& GetDefaultFont()
{
    return DefaultFont();
}

IFontDescription& GetDefaultFontDescription()
{
    return DefaultFont();
}

bool LoadFontFile(const char*)
{
    return false;
}

void UnloadFontFile(const char*) {}

} // namespace Graphics
} // namespace Zephal
