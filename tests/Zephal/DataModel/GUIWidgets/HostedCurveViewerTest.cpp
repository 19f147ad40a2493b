// The curve viewer hosted in a Kit window through the light-widget host: what the window shows,
// and that the viewer, which takes no mouse input, lets clicks through to the widget below.
#include "GraphTestSupport.h"
#include "KitHostedTree.h"

#include "Platform/Kit/KitTestFixture.h"
#include "Zephal/DataModel/GUIWidgets/CurveGraphics.h"
#include "Zephal/DataModel/GUIWidgets/GUICurveViewer.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Zephal;
using DataModel::GUIWidgets::CGUICurveViewer;
using DataModel::Objects::CCaptureCurve;
using DataModel::Objects::CParamInfo;
using Graphics::CColor;
using GUIWidgetsTest::CKitHostedTree;

// Writes down the buttons and clicks that reach it.
class CClickRecorder : public GUI::CMouseTarget
{
public:
    void OnLeftButtonDown(const GUI::IMouseEvent& e) override { Add("down", e); }
    void OnLeftButtonUp(const GUI::IMouseEvent& e) override { Add("up", e); }
    void OnLeftClick(const GUI::IMouseEvent& e) override { Add("click", e); }
    std::vector<std::string> log;

private:
    void Add(const char* what, const GUI::IMouseEvent& e)
    {
        log.push_back(std::string(what) + " " + std::to_string(e.GetPosition().x) + "," +
                      std::to_string(e.GetPosition().y));
    }
};

class CWidgetBelow : public GUITest::CTestLightWidget
{
public:
    CWidgetBelow() : CTestLightWidget(0, 0, 200, 101, CColor(0, 255, 0)) {}
    GUI::IMouseTarget& GetMouseController() override { return recorder; }
    CClickRecorder recorder;
};

class HostedCurveViewerTest : public Platform::Kit::Testing::CKitTest
{
protected:
    void TearDown() override
    {
        tree.reset();
        CKitTest::TearDown();
    }
    CCaptureCurve curve; // outlives the tree and its viewer
    std::unique_ptr<CKitHostedTree> tree;
};

TEST_F(HostedCurveViewerTest, TheLineShowsInTheWindowAndClicksReachTheWidgetBelow)
{
    curve.GetInfo().SetXInfo(CParamInfo(2, 0, 1, 0, "x", "", ""));
    curve.GetInfo().SetYInfo(CParamInfo(2, 0, 1, 0, "y", "", ""));
    curve.SetValue(Testing::CLambdaFunction([](float) { return 0.5f; }));

    tree.reset(new CKitHostedTree(Core::C2DSize(220, 121), CColor(0, 0, 255)));
    ASSERT_TRUE(tree->created);
    CWidgetBelow* below = tree->Add(new CWidgetBelow, 10, 10);
    CGUICurveViewer* viewer = tree->Add(new CGUICurveViewer(curve), 10, 10);
    viewer->GetCurveGraphics().SetColor(CColor(255, 0, 0));
    viewer->GetCurveGraphics().SetSize(Core::C2DSize(200, 101));

    // Row 50 of the viewer is window row 60; the rows around it show the widget below.
    for (int x = 0; x < 200; ++x)
    {
        SCOPED_TRACE(x);
        EXPECT_EQ(CColor(255, 0, 0), tree->PixelAt(10 + x, 60));
        EXPECT_EQ(CColor(0, 255, 0), tree->PixelAt(10 + x, 59));
        EXPECT_EQ(CColor(0, 255, 0), tree->PixelAt(10 + x, 61));
    }
    EXPECT_EQ(CColor(0, 0, 255), tree->PixelAt(5, 60)) << "outside both widgets";

    // Clicks beside the line and on it go through the viewer.
    tree->Click(50, 30);
    tree->Click(60, 60);
    EXPECT_EQ((std::vector<std::string>{"down 40,20", "up 40,20", "click 40,20", "down 50,50",
                                        "up 50,50", "click 50,50"}),
              below->recorder.log);

    // A new curve value repaints the window.
    curve.SetValue(Testing::CLambdaFunction([](float) { return 1.0f; }));
    EXPECT_EQ(CColor(255, 0, 0), tree->PixelAt(100, 10));
    EXPECT_EQ(CColor(0, 255, 0), tree->PixelAt(100, 60));
}

} // namespace
