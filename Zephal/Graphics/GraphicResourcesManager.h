#pragma once
// CGraphicResourcesManager: the picture cache of the skins. Each file is decoded once; callers
// get shares (clones) of the cached images and bitmaps, which they own and delete.
//
// Tables, keyed by the file name character for character:
// - images: name, or name + "<+>" + mask name, → a shared image share (null for a file that
//   failed to load) and its transparency flag;
// - bitmaps: name, or name + ":alpha", → a bitmap share.
//
// Contract:
// - LoadImage(name, transparent): null for an empty name (flag false). A cached entry answers
//   a clone (a failure stays null, without reading the file again) until Purge(true).
// - LoadImageWithMask(name, mask, missing, transparent): the image with its alpha from the
//   mask's brightness (transparent then true); the plain image with *missing = true when the
//   mask cannot be loaded. Not cached under a key of its own.
// - LoadMaskedImage(name, mask, transparent): LoadImage for a null or empty mask name; else
//   cached under "name<+>mask", except when the mask was missing (a later call tries again).
// - GetBitmap(name): an 8-bit grey bitmap of the picture (the drawing layer's grey
//   conversion); GetAlphaBitmap(name): its alpha as grey levels, null for an opaque picture.
//   Bitmap failures are not remembered.
// - Purge(true) drops everything, failures included; Purge(false) drops the entries whose share
//   nobody else holds (count 1), keeping failures and shared entries.
// - Every share handed out stays valid after any purge.
//
// Threads: the UI thread only (skin building and reset).

#include "Zephal/Core/CharString.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/SharedImage.h"

#include <string>
#include <unordered_map>

namespace Zephal
{
namespace Graphics
{

class CGraphicResourcesManager
{
public:
    CGraphicResourcesManager();
    CGraphicResourcesManager(const CGraphicResourcesManager&) = delete;
    CGraphicResourcesManager& operator=(const CGraphicResourcesManager&) = delete;
    virtual ~CGraphicResourcesManager();

    ISharedImage* LoadImage(const Core::CCharString& name, bool* transparent = nullptr);
    ISharedImage* LoadImageWithMask(const Core::CCharString& name, const Core::CCharString& mask,
                                    bool* missing, bool* transparent = nullptr);
    ISharedImage* LoadMaskedImage(const Core::CCharString& name, const char* mask,
                                  bool* transparent = nullptr);
    ISharedBitmap* GetBitmap(const Core::CCharString& name);
    ISharedBitmap* GetAlphaBitmap(const Core::CCharString& name);
    void Purge(bool all);

    // Entries held, for observers (failures included).
    size_t GetImageEntryCount() const { return m_Images.size(); }
    size_t GetBitmapEntryCount() const { return m_Bitmaps.size(); }

private:
    struct CImageEntry
    {
        ISharedImage* m_Image; // owned share or null (a failed load)
        bool m_Transparent;
    };

    // A clone of the entry's image (null for a failure) and its flag.
    static ISharedImage* CloneEntry(const CImageEntry& entry, bool* transparent);

    std::unordered_map<std::string, CImageEntry> m_Images;
    std::unordered_map<std::string, ISharedBitmap*> m_Bitmaps;
};

} // namespace Graphics
} // namespace Zephal
