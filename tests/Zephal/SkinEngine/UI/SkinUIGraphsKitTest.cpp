// Graph elements drawn in a real skin window over a Kit window: a curve graph of a constant
// formula curve, and a vertical colour scale.
#include "SkinUITestObjects.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/System/MessageBox.h"
#include "Zephal/GUI/KitHost.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/SkinEngine/UI/GUISkinWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Zephal;
using SkinEngine::CGUISkinWindow;

namespace
{

namespace Kit = ::Platform::Kit;

std::string Text(const CGUISkinWindow::Report& report)
{
    std::string text;
    for (const auto& entry : report)
        text += std::to_string(entry.first) + ": " + entry.second + "\n";
    return text;
}

bool IsRed(uint32_t pixel)
{
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r > 100 && g < 80 && b < 80;
}

class SkinUIGraphsKitTest : public Kit::Testing::CKitTest
{
protected:
    void SetUp() override
    {
        CKitTest::SetUp();
        m_Host.reset(new GUITest::CKitHost(Core::C2DSize(100, 50)));
        m_Parent.reset(new GUI::CWidgetAdapter(m_Host->contentView));
        m_Window.reset(new CGUISkinWindow);
    }
    void TearDown() override
    {
        m_Window.reset();
        m_Parent.reset();
        m_Host.reset();
        m_Driver.PumpUntilIdle();
        CKitTest::TearDown();
    }
    bool Load(const std::string& content, const std::string& skinAttributes = "")
    {
        EXPECT_TRUE(m_Folder.WriteFile("skin.xml", "<SKIN " + skinAttributes + ">" + content + "</SKIN>"));
        const std::string path = m_Folder.Join("skin.xml");
        if (m_Window->PreParseSkin(path.c_str()) == nullptr)
            return false;
        return m_Window->CreateSkin(*m_Parent, path.c_str(), true);
    }
    uint32_t Pixel(int x, int y) { return m_Driver.PixelAt(m_Host->window, x, y); }

    Testing::CTempFolder m_Folder{"skin-graphs"};
    Platform::CRecordingMessageBoxHook m_Boxes;
    Platform::CScopedMessageBoxHook m_BoxScope{m_Boxes};
    std::unique_ptr<GUITest::CKitHost> m_Host;
    std::unique_ptr<GUI::CWidgetAdapter> m_Parent;
    std::unique_ptr<CGUISkinWindow> m_Window;
    Kit::CKitDriver m_Driver;
};

TEST_F(SkinUIGraphsKitTest, AConstantCurveIsARedLineAcrossTheMiddleRows)
{
    ASSERT_TRUE(Load("<MODEL><FORMULA_CURVE id=\"c\" formula=\"0.5\" y_min=\"0\" y_max=\"1\"/></MODEL>"
                     "<CURVE_GRAPH curve_id=\"c\" width=\"100\" height=\"50\" color=\"#FF0000\"/>",
                     "background_color=\"#000000\" width=\"100\" height=\"50\""))
        << Text(m_Window->GetLastReport());
    m_Driver.PumpUntilIdle();
    for (int y = 0; y < 50; ++y)
    {
        int red = 0;
        for (int x = 0; x < 100; ++x)
            red += IsRed(Pixel(x, y)) ? 1 : 0;
        if (y == 24 || y == 25)
        {
            EXPECT_GT(red, 90) << "row " << y;
        }
        else
        {
            EXPECT_EQ(0, red) << "row " << y;
            EXPECT_EQ(0u, Pixel(50, y) & 0xFFFFFF) << "the black skin shows through, row " << y;
        }
    }
}

TEST_F(SkinUIGraphsKitTest, AVerticalColorScaleHasItsMaximumAtTheTop)
{
    ASSERT_TRUE(Load("<MODEL><PARAM id=\"p\" min=\"0\" max=\"1\"/></MODEL>"
                     "<COLOR_SCALE param_info_id=\"p.info\" orientation=\"vertical\" width=\"10\""
                     " height=\"50\"/>"))
        << Text(m_Window->GetLastReport());
    m_Driver.PumpUntilIdle();
    const uint32_t top = Pixel(5, 0) & 0xFFFFFF;
    const uint32_t bottom = Pixel(5, 49) & 0xFFFFFF;
    EXPECT_EQ(0xFFFFFFu, top) << std::hex << top;
    EXPECT_EQ(0x000000u, bottom) << std::hex << bottom;
}

} // namespace
