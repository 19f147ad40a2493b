// The picture loaders of the element handler: the naming convention of state, mask and
// hit-test files, the hand-over to the drawers (plain or alpha) and the pushable states.
// Elements are probed through a parser element that calls the loader under test, so the
// paths resolve against the skin's folder as during a real parse.
#include "SkinUIBuilderFixture.h"

#include "Zephal/DataModel/GUIWidgets/ParamKnobGraphics.h"
#include "Zephal/DataModel/GUIWidgets/PushableImageWidgetGraphics.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/Graphics/ImageCatalog.h"
#include "Zephal/Graphics/PngFixture.h"
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Zephal;
using SkinEngine::CSkinUIElementsHandler;

namespace
{

class CProbe
{
public:
    explicit CProbe(std::function<void(const Containers::IConstNamedAttributes&)> body)
        : m_Body(std::move(body))
    {
    }
    bool Run(const Containers::IConstNamedAttributes& attributes)
    {
        m_Body(attributes);
        return true;
    }

private:
    std::function<void(const Containers::IConstNamedAttributes&)> m_Body;
};

class SkinUIImageLoadingTest : public SkinUITest::SkinUIHandlerTest
{
protected:
    ~SkinUIImageLoadingTest() override { GUI::CResourcesManager::GetInstance().Reset(true); }

    // An opaque (alpha 255) or half-transparent picture of the given size.
    void WritePicture(const std::string& name, int width, int height, bool transparent = false)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(width * height),
                                     transparent ? 0x00FF0000u : 0xFF00FF00u);
        if (transparent)
            pixels[0] = 0xFF0000FFu; // one opaque pixel at the top left
        ASSERT_TRUE(
            Testing::WritePng(m_Folder.Join(name), Testing::RgbaPicture(width, height, pixels)));
    }
    // Parses "<PROBE attributes/>" calling body with the element's attributes.
    void Probe(const std::string& attributes,
               std::function<void(const Containers::IConstNamedAttributes&)> body)
    {
        CProbe probe(std::move(body));
        m_Parser.ResetElementHandlers();
        m_Parser.SetRootElementName("");
        m_Parser.ClearStringTable();
        m_Parser.RegisterElementStartHandler(
            "PROBE",
            new Core::TArgReturnCommand<CProbe, bool, const Containers::IConstNamedAttributes&>(
                &probe, &CProbe::Run));
        ASSERT_TRUE(m_Folder.WriteFile("probe.xml", "<PROBE " + attributes + "/>"));
        ASSERT_TRUE(m_Parser.Parse(m_Folder.Join("probe.xml").c_str()));
        m_Parser.ResetElementHandlers();
    }

    struct CLoaded
    {
        bool transparent = false;
        std::unique_ptr<Graphics::ISharedImage> image;
        std::unique_ptr<Graphics::ISharedBitmap> bitmap;
    };
    CLoaded Load(const std::string& attributes, std::initializer_list<const char*> parts)
    {
        CLoaded loaded;
        Probe(attributes,
              [&](const Containers::IConstNamedAttributes& a)
              {
                  Graphics::ISharedImage* image = nullptr;
                  Graphics::ISharedBitmap* bitmap = nullptr;
                  loaded.transparent = m_Handler.LoadSkinImage(a, parts, image, bitmap);
                  loaded.image.reset(image);
                  loaded.bitmap.reset(bitmap);
              });
        return loaded;
    }

    Testing::CTempFolder m_Folder{"skin-images"};
};

TEST_F(SkinUIImageLoadingTest, StateFilesAreDerivedFromTheImageAndAnExplicitAttributeWins)
{
    WritePicture("knob.png", 4, 4);
    WritePicture("knob_hover.png", 6, 6);
    WritePicture("other.png", 8, 8);

    CLoaded hover = Load("image=\"knob.png\"", {"image", "_hover"});
    ASSERT_NE(nullptr, hover.image);
    EXPECT_EQ(Core::C2DSize(6, 6), hover.image->GetSize());

    CLoaded given = Load("image=\"knob.png\" image_hover=\"other.png\"", {"image", "_hover"});
    ASSERT_NE(nullptr, given.image);
    EXPECT_EQ(Core::C2DSize(8, 8), given.image->GetSize());

    // A state without its own file falls back on the image itself.
    CLoaded focus = Load("image=\"knob.png\"", {"image", "_focus"});
    ASSERT_NE(nullptr, focus.image);
    EXPECT_EQ(Core::C2DSize(4, 4), focus.image->GetSize());

    CLoaded none = Load("", {"image"});
    EXPECT_EQ(nullptr, none.image);
    EXPECT_EQ(nullptr, none.bitmap);
    EXPECT_FALSE(none.transparent);

    CLoaded missing = Load("image=\"nothing.png\"", {"image"});
    EXPECT_EQ(nullptr, missing.image);
    EXPECT_EQ(nullptr, missing.bitmap);
}

TEST_F(SkinUIImageLoadingTest, MasksAndHitTestPictures)
{
    WritePicture("plain.png", 4, 4);
    WritePicture("alpha.png", 4, 4, true);
    WritePicture("masked.png", 4, 4);
    WritePicture("masked_mask.png", 4, 4);
    WritePicture("hit.png", 4, 4);
    WritePicture("hit_mouse.png", 5, 5);
    WritePicture("custom.png", 7, 7);

    // An opaque picture without hit-test file: no bitmap, the drawer answers by itself.
    CLoaded plain = Load("image=\"plain.png\"", {"image"});
    ASSERT_NE(nullptr, plain.image);
    EXPECT_FALSE(plain.transparent);
    EXPECT_EQ(nullptr, plain.bitmap);

    // A transparent picture without hit-test file hits through its own alpha.
    CLoaded alpha = Load("image=\"alpha.png\"", {"image"});
    ASSERT_NE(nullptr, alpha.image);
    EXPECT_TRUE(alpha.transparent);
    ASSERT_NE(nullptr, alpha.bitmap);
    EXPECT_EQ(Core::C2DSize(4, 4), alpha.bitmap->GetSize());

    // A mask beside the picture is combined with it (so it has transparency) and is the
    // hit-test picture.
    CLoaded masked = Load("image=\"masked.png\"", {"image"});
    ASSERT_NE(nullptr, masked.image);
    EXPECT_TRUE(masked.transparent);
    EXPECT_NE(nullptr, masked.bitmap);

    // "_mouse" is the hit-test picture, derived or named.
    CLoaded hit = Load("image=\"hit.png\"", {"image"});
    ASSERT_NE(nullptr, hit.bitmap);
    EXPECT_EQ(Core::C2DSize(5, 5), hit.bitmap->GetSize());
    CLoaded named = Load("image=\"plain.png\" image_mouse=\"custom.png\"", {"image"});
    ASSERT_NE(nullptr, named.bitmap);
    EXPECT_EQ(Core::C2DSize(7, 7), named.bitmap->GetSize());
}

TEST_F(SkinUIImageLoadingTest, StateImagesReachTheDrawerAndPushableStatesFitTheLargest)
{
    WritePicture("button.png", 4, 3, true);
    WritePicture("button_pushed.png", 9, 2);

    Core::TValue<DataModel::GUIWidgets::PushableWidget::EStateValue> state(
        DataModel::GUIWidgets::PushableWidget::eNormal);
    DataModel::GUIWidgets::CPushableImageWidgetGraphics graphics(state);
    bool answer = false;
    Probe("image=\"button.png\"", [&](const Containers::IConstNamedAttributes& a)
          { answer = m_Handler.LoadStateImages(graphics, a); });
    EXPECT_TRUE(answer);
    EXPECT_EQ(Core::C2DSize(9, 3), graphics.GetSize());
    const Graphics::CImageCatalog& catalog = graphics.GetDrawer().GetCatalog();
    EXPECT_EQ(Core::C2DSize(4, 3), catalog.GetImageSize(1));
    EXPECT_EQ(Core::C2DSize(4, 3), catalog.GetImageSize(0));
    EXPECT_EQ(Core::C2DSize(9, 2), catalog.GetImageSize(4));

    // Without any picture the loader still answers true and the drawer stays empty.
    DataModel::GUIWidgets::CPushableImageWidgetGraphics empty(state);
    Probe("", [&](const Containers::IConstNamedAttributes& a)
          { answer = m_Handler.LoadStateImages(empty, a); });
    EXPECT_TRUE(answer);
    EXPECT_EQ(Core::C2DSize(0, 0), empty.GetSize());

    // A single state into a catalog: false and untouched without a picture.
    Graphics::CDynamicImageCatalog images;
    images.SetCount(4);
    bool loaded = true;
    Probe("", [&](const Containers::IConstNamedAttributes& a)
          { loaded = m_Handler.LoadStateImage(images, a, {"image"}, 1); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(Core::C2DSize(0, 0), images.GetImageSize(1));
    Probe("thumb_image=\"button.png\"",
          [&](const Containers::IConstNamedAttributes& a) {
              loaded = m_Handler.LoadStateImage(images, a, {"thumb_image", "_hover"}, 3);
          });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Core::C2DSize(4, 3), images.GetImageSize(3));
}

} // namespace
