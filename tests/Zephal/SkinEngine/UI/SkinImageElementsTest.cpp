// IMAGE and IMAGE_GROUP_BOX in a real skin window, and collection items of native images.
#include "SkinKitFixture.h"

#include "Zephal/DataModel/GUIWidgets/GUIImageGroupBox.h"
#include "Zephal/GUI/LightWidgets/BitmapLightWidget.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Zephal;
using GUI::LightWidgets::CBitmapLightWidget;

namespace
{

// Each test writes its PNG files and then a skin.xml into the fixture's temporary folder, loads
// that skin into a real window and questions the widgets that were built. The pictures must be on
// disk before Load, because the build reads them. Most tests get their widgets from Find, which
// walks the skin data parents first, and they use the position in its result as the element's
// position in the XML. The last test walks the window's native children instead, since it is about
// the order of the views themselves.
class SkinImageElementsTest : public SkinUITest::SkinKitTest
{
};

TEST_F(SkinImageElementsTest, ImageModesAndSizes)
{
    WritePicture("tile.png", 6, 4);
    // The second argument of WriteSkin lands on the SKIN root, so system_widget applies to the
    // root here and not to one of the images.
    ASSERT_TRUE(Load(WriteSkin("<IMAGE/>"
                               "<IMAGE image=\"tile.png\"/>"
                               "<IMAGE image=\"tile.png\" repeat=\"true\" stretch=\"true\"/>"
                               "<IMAGE image=\"tile.png\" repeat=\"true\" width=\"30\"/>"
                               "<IMAGE image=\"tile.png\" height=\"9\"/>",
                               "system_widget=\"true\"")))
        << Report();
    std::vector<CBitmapLightWidget*> images = Find<CBitmapLightWidget>();
    // The count is asserted, not just expected, because the lines below index up to images[4].
    ASSERT_EQ(5u, images.size());
    EXPECT_EQ(Core::C2DSize(0, 0), images[0]->GetSize()) << "no picture";
    EXPECT_EQ(Graphics::CImageGraphics::kModeNormal, images[1]->GetImageGraphics().GetMode());
    EXPECT_EQ(Core::C2DSize(6, 4), images[1]->GetSize());
    // With both repeat and stretch set, stretch wins.
    EXPECT_EQ(Graphics::CImageGraphics::kModeStretch, images[2]->GetImageGraphics().GetMode());
    EXPECT_EQ(Graphics::CImageGraphics::kModeRepeat, images[3]->GetImageGraphics().GetMode());
    EXPECT_EQ(30, images[3]->GetSize().width);
    // A missing dimension comes from the picture: the width stays 6 while the attribute turns the
    // height from 4 into 9.
    EXPECT_EQ(Core::C2DSize(6, 9), images[4]->GetSize());
    for (CBitmapLightWidget* image : images)
        EXPECT_FALSE(image->IsMouseSensitive());
}

// A picture over the pixel budget (within the edge limit) is refused with a message that names
// it, and the IMAGE is built without a picture. The file is 1-bit grey, so it stays small.
TEST_F(SkinImageElementsTest, APictureOverThePixelBudgetIsRefusedWithItsName)
{
    Testing::CPngPicture picture;
    picture.m_Width = 8193;
    picture.m_Height = 8192;
    picture.m_ColorType = PNG_COLOR_TYPE_GRAY;
    picture.m_BitDepth = 1;
    // Rows are padded to whole bytes: (8193 + 7) / 8 = 1025, the last byte holding a single pixel,
    // so the data takes 1025 * 8192 = 8396800 bytes. Every bit is set, which is white in 1-bit
    // grey.
    picture.m_Rows.assign(size_t((8193 + 7) / 8) * 8192, 0xFF);
    ASSERT_TRUE(Testing::WritePng(m_Folder.Join("huge.png"), picture));
    WritePicture("tile.png", 6, 4);
    // The result of Load is left unchecked; the report and the widgets decide this test.
    Load(WriteSkin("<IMAGE image=\"huge.png\"/><IMAGE image=\"tile.png\"/>"));
    bool named = false;
    for (const auto& entry : m_Window->GetLastReport())
        named = named ||
                (entry.first == Core::IMessageLog::kWarning &&
                 entry.second.find("huge.png: the picture cannot be read") != std::string::npos);
    EXPECT_TRUE(named) << Report();
    std::vector<CBitmapLightWidget*> images = Find<CBitmapLightWidget>();
    // The refused picture still leaves its IMAGE in the list, so the good one keeps index 1 and
    // shows that the build went on.
    ASSERT_EQ(2u, images.size());
    EXPECT_EQ(Core::C2DSize(0, 0), images[0]->GetSize()) << "no picture";
    EXPECT_EQ(Core::C2DSize(6, 4), images[1]->GetSize());
}

TEST_F(SkinImageElementsTest, ATransparentPictureHitsThroughItsAlpha)
{
    // Left half opaque, right half fully transparent.
    std::vector<uint32_t> pixels(8 * 4, 0x00000000u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[static_cast<size_t>(y * 8 + x)] = 0xFFFF0000u;
    ASSERT_TRUE(Testing::WritePng(m_Folder.Join("half.png"), Testing::RgbaPicture(8, 4, pixels)));
    ASSERT_TRUE(Load(WriteSkin("<IMAGE image=\"half.png\" mouse_sensitive=\"true\"/>")))
        << Report();
    auto* image = FindFirst<CBitmapLightWidget>();
    ASSERT_NE(nullptr, image);
    // In rows of 8 pixels, (1, 1) is index 9 in the opaque half and (6, 1) is index 14 in the
    // transparent half.
    EXPECT_TRUE(image->GetImageGraphics().HitTest(Core::C2DPoint(1, 1)));
    EXPECT_FALSE(image->GetImageGraphics().HitTest(Core::C2DPoint(6, 1)));
}

TEST_F(SkinImageElementsTest, GroupBoxPiecesAndSize)
{
    // The skin names only box.png, which is never written; the pieces are found by the suffix
    // before the extension. Columns are 3, 1 and 4 wide and rows 3, 1 and 5 high, so a piece
    // loaded into the wrong place shows up by its size.
    WritePicture("box_top_left.png", 3, 3, 0xFF010101u);
    WritePicture("box_top.png", 1, 3, 0xFF020202u);
    WritePicture("box_top_right.png", 4, 3, 0xFF030303u);
    WritePicture("box_left.png", 3, 1);
    WritePicture("box_center.png", 1, 1);
    WritePicture("box_right.png", 4, 1);
    WritePicture("box_bottom_left.png", 3, 5);
    WritePicture("box_bottom.png", 1, 5);
    WritePicture("box_bottom_right.png", 4, 5);
    ASSERT_TRUE(Load(WriteSkin("<IMAGE_GROUP_BOX image=\"box.png\" width=\"200\"/>"
                               "<IMAGE_GROUP_BOX image=\"box.png\" width=\"50\" height=\"40\"/>")))
        << Report();
    std::vector<DataModel::GUIWidgets::CGUIImageGroupBox*> boxes =
        Find<DataModel::GUIWidgets::CGUIImageGroupBox>();
    ASSERT_EQ(2u, boxes.size());
    typedef DataModel::GUIWidgets::CImageGroupBoxGraphics Box;
    const Box& box = boxes[0]->GetBoxGraphics();
    EXPECT_EQ(Core::C2DSize(3, 3), box.GetPiece(Box::kTopLeft).GetImageSize());
    EXPECT_EQ(Core::C2DSize(4, 3), box.GetPiece(Box::kTopRight).GetImageSize());
    EXPECT_EQ(Core::C2DSize(1, 3), box.GetPiece(Box::kTop).GetImageSize());
    EXPECT_EQ(Core::C2DSize(4, 5), box.GetPiece(Box::kBottomRight).GetImageSize());
    EXPECT_EQ(Core::C2DSize(1, 1), box.GetPiece(Box::kCenter).GetImageSize());
    EXPECT_EQ(200, boxes[0]->GetSize().width);
    EXPECT_EQ(Core::C2DSize(50, 40), boxes[1]->GetSize());
    // The graphics keep a size of their own, which has to follow the widget's.
    EXPECT_EQ(Core::C2DSize(50, 40), boxes[1]->GetBoxGraphics().GetSize());
}

TEST_F(SkinImageElementsTest, NativeImagesOfCollectionItemsOpenInDocumentOrder)
{
    WritePicture("i.png", 10, 7);
    ASSERT_TRUE(Load(WriteSkin("<COLLECTION id=\"c\" count=\"2\">"
                               "<IMAGE image=\"i.png\" system_widget=\"true\"/>"
                               "</COLLECTION>"
                               "<INVISIBLE_PARAM_BUTTON param_id=\"c.count\"/>")))
        << Report();
    // The items' adapters are native children somewhere under the window, in view order.
    auto adapters = [this]
    {
        std::vector<GUI::CLightWidgetAdapter*> found;
        // A std::function lets the lambda call itself by name.
        std::function<void(GUI::IWidget&)> walk = [&](GUI::IWidget& parent)
        {
            std::unique_ptr<Containers::IIterator<GUI::IWidget>> children(
                parent.CreateChildIterator());
            if (children == nullptr)
                return;
            for (children->First(); !children->IsDone(); children->Next())
            {
                GUI::IWidget& child = children->Get();
                if (auto* adapter = dynamic_cast<GUI::CLightWidgetAdapter*>(&child))
                    if (dynamic_cast<CBitmapLightWidget*>(adapter->GetLightWidget()) != nullptr)
                        found.push_back(adapter);
                // The descent comes after the push, so the list is in depth-first order, and
                // adapters without a bitmap are searched too.
                walk(child);
            }
        };
        walk(*m_Window);
        return found;
    };
    std::vector<GUI::CLightWidgetAdapter*> items = adapters();
    ASSERT_EQ(2u, items.size());
    for (GUI::CLightWidgetAdapter* item : items)
        EXPECT_NE(nullptr, item->GetSystemHandle()) << "opened by the build stage";
    EXPECT_EQ(items[0]->GetPosition().x, items[1]->GetPosition().x);
    // Positions are compared with each other, so the collection may sit anywhere; 7 is the height
    // of i.png.
    EXPECT_EQ(items[0]->GetPosition().y + 7, items[1]->GetPosition().y) << "item 1 below item 0";

    Param("c.count")->SetValue(3.0f);
    m_Driver.PumpUntilIdle();
    // The list is gathered again after pumping, as the old one holds two entries and its adapters
    // need not have outlived the change of count.
    items = adapters();
    ASSERT_EQ(3u, items.size());
    EXPECT_NE(nullptr, items[2]->GetSystemHandle()) << "opened by the item's own build";
}

} // namespace
