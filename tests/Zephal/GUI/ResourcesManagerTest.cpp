/*
 * Checks the GUI resources manager on two points: repeated access gives the same process-wide
 * instance and font manager, and a picture loaded from disk stays cached until a full reset. The
 * cache test writes a real file, loads it, overwrites the file and loads it again after each kind
 * of reset, comparing sizes and native images.
 */
#include "Zephal/GUI/ResourcesManager.h"

#include "../Graphics/PngFixture.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zephal;
using Core::C2DSize;
using Core::CCharString;
using GUI::CResourcesManager;

TEST(ResourcesManagerTest, OneInstanceForTheProcess)
{
    EXPECT_EQ(&CResourcesManager::GetInstance(), &CResourcesManager::GetInstance());
    EXPECT_EQ(&Graphics::GetFontManager(), &CResourcesManager::GetFontManager());
}

TEST(ResourcesManagerTest, APartialResetKeepsSharedPicturesAndAFullOneReloads)
{
    Testing::CTempFolder folder("resources-manager");
    ASSERT_TRUE(folder.IsValid());
    const std::string path = folder.Join("picture.png");
    ASSERT_TRUE(
        Testing::WritePng(path, Testing::RgbaPicture(2, 2, std::vector<uint32_t>(4, 0xFF102030))));

    CResourcesManager manager;
    CCharString name(path.c_str());
    std::unique_ptr<Graphics::ISharedImage> held(
        manager.GetGraphicResourcesManager().LoadImage(name));
    ASSERT_NE(nullptr, held);

    // The file changes on disk while a widget still shows the picture.
    ASSERT_TRUE(
        Testing::WritePng(path, Testing::RgbaPicture(3, 1, std::vector<uint32_t>(3, 0xFF405060))));
    // `held` keeps the picture in use, so the partial reset leaves it cached and the next load
    // still gives 2 by 2, not the 3 by 1 now on disk.
    manager.Reset(false);
    std::unique_ptr<Graphics::ISharedImage> again(
        manager.GetGraphicResourcesManager().LoadImage(name));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(C2DSize(2, 2), again->GetSize());
    EXPECT_EQ(held->GetNativeImage(), again->GetNativeImage());

    manager.Reset(true);
    std::unique_ptr<Graphics::ISharedImage> fresh(
        manager.GetGraphicResourcesManager().LoadImage(name));
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(C2DSize(3, 1), fresh->GetSize());
    EXPECT_EQ(C2DSize(2, 2), held->GetSize()); // the old share stays valid
}
