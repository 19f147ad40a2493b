#pragma once
// CFontManager: one native font per font description (equal in the sense of
// CFontDescription::IsEqual), counted per acquisition.
//
// Contract:
// - Acquire(d): the entry of d gets one more count, or a new entry (count 1) is made with the
//   native font of a CFont built from d. Answers the native font (may be null), owned by the
//   manager.
// - Release(d): one count less for d's entry; at 0 the entry goes and its native font is
//   released. A description without entry changes nothing.
// - The hash is h = 5·h + c over the face name (c a signed byte, h unsigned 32-bit).
//
// Process-wide objects:
// - GetFontManager: made on first use and never destroyed, so that it outlives every shared
//   font, also those held by objects destroyed at exit.
// - GetSystemUIFont: the system UI font (made once), with one reference for the caller.
// - GetDefaultFont / GetDefaultFontDescription: one shared font with the system UI font's
//   description (quality 2), whose native font the manager holds from its first use on.
// - LoadFontFile answers false (fonts are not loaded from skin files on this platform);
//   UnloadFontFile does nothing.
//
// Threads: the UI thread; the process-wide objects are made under the one-time guards of
// function-local statics.

#include "Platform/Quartz/QuartzFont.h"
#include "Zephal/Graphics/FontDescription.h"
#include "Zephal/Graphics/SharedFont.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace Zephal
{
namespace Graphics
{

class CSharedNativeRef;

class CFontManager
{
public:
    CFontManager();
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;
    virtual ~CFontManager();

    virtual Platform::Quartz::FontRef Acquire(const IFontDescription& description);
    virtual void Release(const IFontDescription& description);

    // The count of d's entry (0 without one), for observers.
    int GetCount(const IFontDescription& description) const;
    size_t GetEntryCount() const { return m_Entries.size(); }

    static uint32_t Hash(const char* faceName);

private:
    struct CHash
    {
        size_t operator()(const CFontDescription& d) const
        {
            return CFontManager::Hash(d.GetFaceName());
        }
    };
    struct CEqual
    {
        bool operator()(const CFontDescription& a, const CFontDescription& b) const
        {
            return a.IsEqual(b);
        }
    };

    std::unordered_map<CFontDescription, CSharedNativeRef*, CHash, CEqual> m_Entries;
};

CFontManager& GetFontManager();
Platform::Quartz::FontRef GetSystemUIFont();
IFont& GetDefaultFont();
IFontDescription& GetDefaultFontDescription();
bool LoadFontFile(const char* path);
void UnloadFontFile(const char* path);

} // namespace Graphics
} // namespace Zephal
