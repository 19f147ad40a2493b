/*
 * Caches decoded pictures and the grey bitmaps derived from them, by text key. Each lookup tries
 * its table first; on a miss the result is made, a clone goes into the table and the original goes
 * to the caller. Masked pictures and bitmaps are built on LoadImage, so their source files get
 * image entries of their own. The table's clone counts as one share, which is how Purge tells
 * unused entries from those still held outside.
 */
#include "Zephal/Graphics/GraphicResourcesManager.h"

#include "Zephal/Graphics/ImageFile.h"
#include "Zephal/Graphics/ImageUtilities.h"

#include <memory>
#include <vector>

namespace Zephal
{
namespace Graphics
{

namespace
{

// Clones of shared images answer IImage; every clone of a CSharedImage is one.
ISharedImage* AsShared(IImage* image)
{
    // Takes ownership of its argument: the result is the same object, or null after deleting one
    // of another kind. Null in gives null out.
    ISharedImage* shared = dynamic_cast<ISharedImage*>(image);
    if (shared == nullptr)
        delete image;
    return shared;
}

} // namespace

CGraphicResourcesManager::CGraphicResourcesManager() : m_Images(100), m_Bitmaps(100) {}

CGraphicResourcesManager::~CGraphicResourcesManager()
{
    Purge(true);
}

ISharedImage* CGraphicResourcesManager::CloneEntry(const CImageEntry& entry, bool* transparent)
{
    // The flag is not written for a failed entry, so callers must have set it to false beforehand,
    // as both do.
    if (entry.m_Image == nullptr)
        return nullptr;
    if (transparent != nullptr)
        *transparent = entry.m_Transparent;
    return AsShared(entry.m_Image->Clone());
}

ISharedImage* CGraphicResourcesManager::LoadImage(const Core::CCharString& name, bool* transparent)
{
    // Set before any early return, so a null result leaves the flag false.
    if (transparent != nullptr)
        *transparent = false;
    const char* text = name.GetString();
    if (text == nullptr || *text == 0)
        return nullptr;
    auto found = m_Images.find(text);
    if (found != m_Images.end())
        return CloneEntry(found->second, transparent);

    bool flag = false;
    Platform::Quartz::ImageRef native = LoadImageFile(text, &flag);
    CImageEntry entry{nullptr, false};
    ISharedImage* result = nullptr;
    if (native != nullptr)
    {
        result = new CSharedImage(native);
        // Caller and table now hold one share each, a count of 2. When the caller deletes its
        // share the count falls to 1 and Purge(false) may drop the entry.
        entry.m_Image = AsShared(result->Clone());
        entry.m_Transparent = flag;
    }
    else
    {
        // Discards whatever the failed load may have left in the flag.
        flag = false;
    }
    // Also stored after a failure: the null image is the mark that makes the next lookup answer
    // null without reading the file.
    m_Images.emplace(text, entry);
    if (transparent != nullptr)
        *transparent = flag;
    return result;
}

ISharedImage* CGraphicResourcesManager::LoadImageWithMask(const Core::CCharString& name,
                                                          const Core::CCharString& mask,
                                                          bool* missing, bool* transparent)
{
    if (missing != nullptr)
        *missing = false;
    if (transparent != nullptr)
        *transparent = false;
    // The holder frees this share on every path that does not release it to the caller.
    std::unique_ptr<ISharedImage> image(LoadImage(name, transparent));
    if (!image)
        return nullptr;
    std::unique_ptr<ISharedImage> maskImage(LoadImage(mask));
    if (!maskImage)
    {
        // This tells the two failures apart: a null result with missing false means the picture
        // failed, while a picture with missing true means only the mask did.
        if (missing != nullptr)
            *missing = true;
        return image.release();
    }
    // The combined picture is a separate object; both source shares are deleted on return, while
    // the table keeps its own.
    ISharedImage* combined = AsShared(CreateMaskedImage(*image, *maskImage));
    if (transparent != nullptr)
        *transparent = true;
    return combined;
}

ISharedImage* CGraphicResourcesManager::LoadMaskedImage(const Core::CCharString& name,
                                                        const char* mask, bool* transparent)
{
    if (mask == nullptr || *mask == 0)
        return LoadImage(name, transparent);
    if (transparent != nullptr)
        *transparent = false;
    const char* text = name.GetString();
    if (text == nullptr || *text == 0)
        return nullptr;
    // "a.png" with mask "m.png" gives "a.png<+>m.png", which keeps the masked result apart from
    // the plain "a.png" in the same table.
    std::string key = std::string(text) + "<+>" + mask;
    auto found = m_Images.find(key);
    if (found != m_Images.end())
        return CloneEntry(found->second, transparent);

    bool missing = false;
    bool flag = false;
    ISharedImage* image = LoadImageWithMask(name, Core::CCharString(mask), &missing, &flag);
    // A picture that failed to load also passes this test and is stored as null. After a missing
    // mask nothing is stored under this key, but LoadImage has a null entry for the mask name,
    // which keeps answering until Purge(true).
    if (!missing)
    {
        CImageEntry entry{image != nullptr ? AsShared(image->Clone()) : nullptr,
                          image != nullptr && flag};
        m_Images.emplace(key, entry);
    }
    if (transparent != nullptr)
        *transparent = image != nullptr && flag;
    return image;
}

ISharedBitmap* CGraphicResourcesManager::GetBitmap(const Core::CCharString& name)
{
    const char* text = name.GetString();
    if (text == nullptr || *text == 0)
        return nullptr;
    auto found = m_Bitmaps.find(text);
    if (found != m_Bitmaps.end())
        return found->second != nullptr ? found->second->Clone() : nullptr;

    std::unique_ptr<ISharedImage> image(LoadImage(name));
    if (!image)
        return nullptr;
    std::unique_ptr<CDIBBitmap> bitmap(new CDIBBitmap(image->GetSize(), 1));
    // Leaving before the emplace keeps a bitmap without pixels out of the table.
    if (bitmap->GetPixels() == nullptr)
        return nullptr;
    DrawImageToBitmap(*image, *bitmap, Core::C2DPoint(0, 0));
    m_Bitmaps.emplace(text, bitmap->Clone());
    return bitmap.release();
}

ISharedBitmap* CGraphicResourcesManager::GetAlphaBitmap(const Core::CCharString& name)
{
    const char* text = name.GetString();
    if (text == nullptr || *text == 0)
        return nullptr;
    std::string key = std::string(text) + ":alpha";
    auto found = m_Bitmaps.find(key);
    if (found != m_Bitmaps.end())
        return found->second != nullptr ? found->second->Clone() : nullptr;

    bool transparent = false;
    std::unique_ptr<ISharedImage> image(LoadImage(name, &transparent));
    // Nothing is stored for an opaque picture, so each call comes back here, but the image itself
    // is by then served from its table.
    if (!image || !transparent)
        return nullptr;
    IBitmap* made = CreateAlphaBitmap(*image);
    ISharedBitmap* bitmap = dynamic_cast<ISharedBitmap*>(made);
    if (bitmap == nullptr)
    {
        // Deleting is harmless when made is null, so one branch covers both a failed creation and
        // a bitmap of another kind.
        delete made;
        return nullptr;
    }
    m_Bitmaps.emplace(key, bitmap->Clone());
    return bitmap;
}

void CGraphicResourcesManager::Purge(bool all)
{
    if (all)
    {
        for (auto& entry : m_Bitmaps)
            delete entry.second;
        m_Bitmaps.clear();
        for (auto& entry : m_Images)
            delete entry.second.m_Image;
        m_Images.clear();
        return;
    }
    // Keys first, removal after each walk.
    std::vector<std::string> keys;
    // A count of 1 means only the table's share is left. Erasing inside this loop would invalidate
    // the iterator it stands on.
    for (auto& entry : m_Bitmaps)
        if (entry.second != nullptr && entry.second->GetShareCount() == 1)
            keys.push_back(entry.first);
    for (const std::string& key : keys)
    {
        // The key is certain to be found, as it was just collected and keys in a table are unique.
        auto found = m_Bitmaps.find(key);
        delete found->second;
        m_Bitmaps.erase(found);
    }
    // Without this, bitmap keys would be looked up among the images, where they may have no entry.
    keys.clear();
    // The null test keeps failed loads in the table, so they stay remembered after a partial
    // purge.
    for (auto& entry : m_Images)
        if (entry.second.m_Image != nullptr && entry.second.m_Image->GetShareCount() == 1)
            keys.push_back(entry.first);
    for (const std::string& key : keys)
    {
        auto found = m_Images.find(key);
        delete found->second.m_Image;
        m_Images.erase(found);
    }
}

} // namespace Graphics
} // namespace Zephal
