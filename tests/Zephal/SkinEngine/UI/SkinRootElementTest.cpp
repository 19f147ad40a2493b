// The SKIN element in a real skin window: the background drawer, the skin's size rules, the
// three roots, the window's opacity and the two window model objects.
#include "SkinKitFixture.h"

#include "Zephal/GUI/LightWidgets/BitmapLightWidget.h"
#include "Zephal/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Zephal/Graphics/ColorDrawer.h"
#include "Zephal/Graphics/ImageGraphics.h"

#include <gtest/gtest.h>

using namespace Zephal;

namespace
{

class SkinRootElementTest : public SkinUITest::SkinKitTest
{
protected:
    // The background drawer: the window's own (system root) or the background light widget's.
    Graphics::I2DGraphics* Background()
    {
        auto* widget = FindFirst<GUI::LightWidgets::CGraphicsLightWidget>();
        return widget != nullptr ? &widget->GetGraphics() : m_Window->GetDrawer();
    }
};

std::string Text(const DataModel::Objects::IConstParamInfo& info, float value)
{
    char* text = nullptr;
    info.GetValueToText()->ValueToText(value, &text);
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

// A 10 x 30 content so that automatic sizes show.
const char* const kContent = "<IMAGE image=\"content.png\"/>";

TEST_F(SkinRootElementTest, BackgroundAndSize)
{
    WritePicture("content.png", 10, 30);
    WritePicture("back.png", 300, 200);
    struct Case
    {
        const char* attributes;
        bool image; // an image drawer (else a colour drawer)
        int mode;   // the image drawer's mode
        int width, height;
    } cases[] = {
        {"", false, 0, 10, 30},
        {"background_image=\"back.png\"", true, 0, 300, 200},
        {"background_image=\"back.png\" repeat=\"true\" width=\"400\"", true, 1, 400, 30},
        // A given width replaces the picture's size on both axes: the height is the window's.
        {"background_image=\"back.png\" width=\"400\"", true, 0, 400, 77},
        {"background_image=\"back.png\" repeat=\"true\" stretch=\"true\"", true, 2, 10, 30},
        {"background_image=\"missing.png\"", false, 0, 10, 30},
        {"system_widget=\"true\" background_image=\"back.png\" repeat=\"true\" stretch=\"true\"",
         true, 2, 10, 30},
        {"light_mode=\"false\" background_image=\"back.png\"", true, 0, 300, 200},
    };
    for (const Case& c : cases)
    {
        m_Window->SetSize(Core::C2DSize(111, 77));
        ASSERT_TRUE(Load(WriteSkin(kContent, c.attributes))) << c.attributes << "\n" << Report();
        Graphics::I2DGraphics* background = Background();
        ASSERT_NE(nullptr, background) << c.attributes;
        if (c.image)
        {
            auto* drawer = dynamic_cast<Graphics::CImageGraphics*>(background);
            ASSERT_NE(nullptr, drawer) << c.attributes;
            EXPECT_EQ(c.mode, drawer->GetMode()) << c.attributes;
        }
        else
        {
            EXPECT_NE(nullptr, dynamic_cast<Graphics::CColorDrawer*>(background)) << c.attributes;
        }
        EXPECT_EQ(c.width, m_Window->GetSize().width) << c.attributes;
        EXPECT_EQ(c.height, m_Window->GetSize().height) << c.attributes;
        Unload();
    }
}

TEST_F(SkinRootElementTest, TheRootsHostTheContentAsTheirAttributesSay)
{
    WritePicture("content.png", 10, 30);
    // Default: the background is a light widget in its own adapter, which hosts the content.
    ASSERT_TRUE(Load(WriteSkin(kContent))) << Report();
    EXPECT_TRUE(m_Window->GetSkinData().GetWidgetsCount() == 1u);
    auto* background = FindFirst<GUI::LightWidgets::CGraphicsLightWidget>();
    ASSERT_NE(nullptr, background);
    EXPECT_FALSE(background->IsMouseSensitive()) << "mouse sensitive only when asked";
    auto* image = FindFirst<GUI::LightWidgets::CBitmapLightWidget>();
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(background, image->GetParent());
    EXPECT_EQ(nullptr, m_Window->GetDrawer());
    Unload();

    // "system_widget": the window paints; the top-level widget gets an adapter of its own.
    ASSERT_TRUE(Load(WriteSkin(kContent, "system_widget=\"true\""))) << Report();
    EXPECT_NE(nullptr, dynamic_cast<Graphics::CColorDrawer*>(m_Window->GetDrawer()));
    EXPECT_EQ(nullptr, FindFirst<GUI::LightWidgets::CGraphicsLightWidget>());
    image = FindFirst<GUI::LightWidgets::CBitmapLightWidget>();
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(nullptr, image->GetParent());
    EXPECT_EQ(1u, m_Window->GetSkinData().GetWidgetsCount());
    Unload();

    ASSERT_TRUE(Load(WriteSkin(kContent, "mouse_sensitive=\"true\""))) << Report();
    background = FindFirst<GUI::LightWidgets::CGraphicsLightWidget>();
    ASSERT_NE(nullptr, background);
    EXPECT_TRUE(background->IsMouseSensitive());
}

// The background goes with its skin: a light-root skin loaded after a system-root one leaves
// the window without drawing, and a clear background shows no trace of the previous colour.
TEST_F(SkinRootElementTest, ALightRootAfterASystemRootKeepsNoPreviousBackground)
{
    WritePicture("clear.png", 40, 30, 0x00000000u);
    ASSERT_TRUE(Load(WriteSkin("", "system_widget=\"true\" width=\"40\" height=\"30\" "
                                   "background_color=\"#FF0000\"")))
        << Report();
    ASSERT_EQ(0xFFFF0000u, Pixel(20, 15));
    Unload();
    EXPECT_EQ(nullptr, m_Window->GetDrawer());

    ASSERT_TRUE(Load(WriteSkin("", "background_image=\"clear.png\""))) << Report();
    EXPECT_EQ(nullptr, m_Window->GetDrawer());
    EXPECT_NE(0xFFFF0000u, Pixel(20, 15));
}

// A size beyond what a window (and its bitmap) can be is clamped to that edge with a warning,
// so that no host ever gets a size that wraps in its 16-bit rectangle; content that asks the
// window for more is clamped too. Ordinary sizes say nothing.
TEST_F(SkinRootElementTest, ASkinLargerThanAWindowIsClampedWithAWarning)
{
    struct Case
    {
        const char* attributes;
        const char* content;
        int width, height;
        bool warned;
    } cases[] = {
        {"width=\"100000\" height=\"2\"", "", 16384, 2, true},
        {"width=\"40000\" height=\"3\"", "", 16384, 3, true},
        {"width=\"3\" height=\"2147483647\"", "", 3, 16384, true},
        // Beyond every integer type: as far beyond the edge.
        {"width=\"99999999999999999999\" height=\"2\"", "", 16384, 2, true},
        {"light_mode=\"false\" width=\"100000\" height=\"2\"", "", 16384, 2, true},
        {"", "<IMAGE image=\"content.png\" width=\"50000\" height=\"2\"/>", 16384, 2, true},
        {"width=\"16384\" height=\"2\"", "", 16384, 2, false},
        {"width=\"720\" height=\"430\"", "", 720, 430, false},
    };
    WritePicture("content.png", 10, 30);
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Load(WriteSkin(c.content, c.attributes))) << c.attributes << "\n" << Report();
        EXPECT_EQ(Core::C2DSize(c.width, c.height), m_Window->GetSize()) << c.attributes;
        bool warned = false;
        for (const auto& entry : m_Window->GetLastReport())
            warned = warned || (entry.first == Core::IMessageLog::kWarning &&
                                entry.second.find("clamped to") != std::string::npos);
        EXPECT_EQ(c.warned, warned) << c.attributes << "\n" << Report();
        Unload();
    }
}

// The skin's size is a whole number of pixels above 0. Any other text is warned about, naming
// the attribute and its text, and read as not given: the skin opens as it does without the
// attribute, with or without content (the empty one gets the window's fallback), whatever the
// text was and whatever skin the window showed before.
TEST_F(SkinRootElementTest, ASizeThatIsNoWholeNumberAboveZeroIsWarnedAboutAndNotGiven)
{
    WritePicture("content.png", 10, 30);
    const struct
    {
        const char* text;
        int size; // 0: as without the attribute
    } cases[] = {
        {"-5", 0},  {"-1", 0},   {"-100", 0}, {"0", 0},   {"abc", 0},  {"", 0},      {"1e3", 0},
        {"5.5", 0}, {"0x10", 0}, {"7abc", 0}, {"40", 40}, {"+40", 40}, {" 40 ", 40},
    };
    for (const char* content : {kContent, ""})
        for (const auto& c : cases)
            for (const char* axis : {"width", "height"})
            {
                const std::string other = std::string(axis) == "width" ? "height" : "width";
                const std::string trace = std::string(axis) + "=\"" + c.text + "\"" +
                                          (*content ? " with content" : " empty");
                m_Window->SetSize(Core::C2DSize(111, 77));
                ASSERT_TRUE(Load(WriteSkin(content, other + "=\"120\""))) << Report();
                const Core::C2DSize without = m_Window->GetSize();
                Unload();

                // A window that showed another skin before.
                m_Window->SetSize(Core::C2DSize(300, 200));
                ASSERT_TRUE(
                    Load(WriteSkin(content, other + "=\"120\" " + axis + "=\"" + c.text + "\"")))
                    << trace << "\n"
                    << Report();
                Core::C2DSize expected = without;
                if (c.size != 0)
                    expected = std::string(axis) == "width" ? Core::C2DSize(c.size, 120)
                                                            : Core::C2DSize(120, c.size);
                EXPECT_EQ(expected, m_Window->GetSize()) << trace << "\n" << Report();
                EXPECT_GT(m_Window->GetSize().width, 0) << trace;
                EXPECT_GT(m_Window->GetSize().height, 0) << trace;
                const std::string warning = std::string("SKIN: ") + axis + " '" + c.text +
                                            "' is not a size (a skin's " + axis +
                                            " is a whole number of pixels above 0): taken as "
                                            "not given";
                int warned = 0, others = 0;
                for (const auto& entry : m_Window->GetLastReport())
                {
                    if (entry.first != Core::IMessageLog::kWarning)
                        continue;
                    ++(entry.second == warning ? warned : others);
                }
                EXPECT_EQ(c.size == 0 ? 1 : 0, warned) << trace << "\n" << Report();
                EXPECT_EQ(0, others) << trace << "\n" << Report();
                Unload();
            }
}

TEST_F(SkinRootElementTest, ASizedColouredSkinPaintsEveryPixel)
{
    ASSERT_TRUE(Load(WriteSkin("", "width=\"40\" height=\"30\" background_color=\"#204060\"")))
        << Report();
    ASSERT_EQ(Core::C2DSize(40, 30), m_Window->GetSize());
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (Pixel(x, y) != 0xFF204060u)
                ++wrong;
    EXPECT_EQ(0, wrong) << "first pixel " << std::hex << Pixel(0, 0);
}

TEST_F(SkinRootElementTest, WindowObjectsFollowTheWindow)
{
    ASSERT_TRUE(Load(WriteSkin(""))) << Report();
    EXPECT_EQ(nullptr, m_Window->GetSkinData().GetModel().GetAllObjects().Find("window.opacity"));
    EXPECT_EQ(nullptr, m_Window->GetSkinData().GetModel().GetAllObjects().Find("window.loaded"));
    Unload();

    ASSERT_TRUE(Load(WriteSkin("<IMAGE_PARAM_KNOB param_id=\"window.opacity\"/>"
                               "<IMAGE_PARAM_METER param_id=\"window.loaded\"/>",
                               "window.opacity=\"50%\" refresh_priority=\"NORMAL\"")))
        << Report();
    EXPECT_EQ(0, m_Window->GetSkinData().GetRefreshPriority());
    auto* opacity = Param("window.opacity");
    auto* loaded = SkinEngine::FindDynamicObject<SkinEngine::TIConstCaptureParam>(
        m_Window->GetSkinData().GetModel().GetAllObjects(), "window.loaded", false);
    ASSERT_NE(nullptr, opacity);
    ASSERT_NE(nullptr, loaded);
    EXPECT_FLOAT_EQ(0.5f, opacity->GetValue());
    EXPECT_FLOAT_EQ(0.5f, opacity->GetInfo().GetDefault());
    EXPECT_EQ("0.50", Text(opacity->GetInfo(), opacity->GetValue()));
    EXPECT_FLOAT_EQ(1.0f, loaded->GetValue());
    EXPECT_STREQ("Window Loaded", loaded->GetInfo().GetName());
    EXPECT_EQ("Loaded", Text(loaded->GetInfo(), loaded->GetValue()));
    Unload();

    // An empty value leaves the window alone; the object's default is then 1.
    m_Window->SetOpacity(0.25f);
    ASSERT_TRUE(
        Load(WriteSkin("<IMAGE_PARAM_KNOB param_id=\"window.opacity\"/>", "window.opacity=\"\"")))
        << Report();
    opacity = Param("window.opacity");
    ASSERT_NE(nullptr, opacity);
    EXPECT_FLOAT_EQ(1.0f, opacity->GetInfo().GetDefault());
}

} // namespace
