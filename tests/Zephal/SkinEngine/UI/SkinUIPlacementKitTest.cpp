// Widget placement in a real skin window over Kit windows: light widgets that must be native
// get adapters created under the window at the build stage, laid out by their cells; a widget
// cell's "visible" joins the model; unloading takes everything apart.
#include "SkinKitFixture.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/GUI/LightWidgetTestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Zephal;
using Containers::IConstNamedAttributes;
using SkinEngine::CGUISkinWindow;
using SkinEngine::CSkinUIElementsHandler;

namespace
{

// TEST_LIGHT: a 40 x 30 light widget placed by PlaceWidget; USES makes the skin use a name.
class CTestElements : public CSkinUIElementsHandler::IElementRegistrar
{
public:
    void RegisterElements(SkinEngine::CSkinParser& parser, CSkinUIElementsHandler& handler,
                          bool preParse) override
    {
        m_Handler = &handler;
        if (preParse)
        {
            // USES param_id="<name>": the skin uses the name (pre-parse only).
            CSkinUIElementsHandler::RegisterElementStartMember(
                parser, "USES", &handler, &CSkinUIElementsHandler::DeclareParamId);
            return;
        }
        parser.RegisterElementStartHandler(
            "TEST_LIGHT",
            new Core::TArgReturnCommand<CTestElements, bool, const IConstNamedAttributes&>(
                this, &CTestElements::Build));
        CSkinUIElementsHandler::RegisterElementEndMember(parser, "TEST_LIGHT", &handler,
                                                         &CSkinUIElementsHandler::EndWidget);
    }

    bool Build(const IConstNamedAttributes& attributes)
    {
        m_Handler->PushTextStyle(attributes);
        GUITest::CTestLightWidget* widget = new GUITest::CTestLightWidget(0, 0, 40, 30);
        widgets.push_back(widget);
        return m_Handler->PlaceWidget(widget, attributes, true, Core::C2DSize(40, 30), false, false,
                                      true);
    }

    std::vector<GUITest::CTestLightWidget*> widgets; // owned by their adapters

private:
    CSkinUIElementsHandler* m_Handler = nullptr;
};

class SkinUIPlacementKitTest : public SkinUITest::SkinKitTest
{
protected:
    SkinUIPlacementKitTest() : SkinKitTest(Core::C2DSize(300, 200), "skin-placement") {}

    void SetUp() override
    {
        SkinKitTest::SetUp();
        m_Window->GetFactory().GetElementsHandler().SetElementRegistrar(&m_Elements);
    }
    bool Load(const std::string& content)
    {
        // The window itself hosts the content (no background light widget to host it).
        return Create(WriteSkin(content, "system_widget=\"true\""));
    }
    GUI::CLightWidgetAdapter* AdapterOf(GUITest::CTestLightWidget* widget)
    {
        return dynamic_cast<GUI::CLightWidgetAdapter*>(widget->GetHostWidget());
    }

    CTestElements m_Elements;
};

TEST_F(SkinUIPlacementKitTest, WidgetsWithoutALightHostBecomeNativeAdaptersLaidOutInTheirCells)
{
    ASSERT_TRUE(Load("<ROW spacing=\"10\"><TEST_LIGHT/><TEST_LIGHT id=\"b\" opacity=\"50%\"/></ROW>"
                     "<USES param_id=\"b.visible\"/>"
                     "<USES param_id=\"b.opacity\"/>"))
        << Report();
    ASSERT_EQ(2u, m_Elements.widgets.size());
    GUI::CLightWidgetAdapter* first = AdapterOf(m_Elements.widgets[0]);
    GUI::CLightWidgetAdapter* second = AdapterOf(m_Elements.widgets[1]);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(nullptr, first->GetSystemHandle()) << "created at the build stage";
    EXPECT_EQ(m_Window.get(), first->GetParent());
    EXPECT_EQ(Core::C2DSize(40, 30), first->GetSize());
    EXPECT_EQ(0, first->GetPosition().x);
    EXPECT_EQ(50, second->GetPosition().x);
    EXPECT_EQ(90, m_Window->GetSize().width);
    EXPECT_EQ(30, m_Window->GetSize().height);
    EXPECT_FLOAT_EQ(0.5f, second->GetOpacity());

    SkinEngine::TICaptureParam* visible = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
        m_Window->GetSkinData().GetModel().GetAllObjects(), "b.visible", false);
    ASSERT_NE(nullptr, visible);
    EXPECT_STREQ("b.visible", visible->GetInfo().GetName());
    EXPECT_EQ(1.0f, visible->GetValue());
    visible->SetValue(0.0f);
    EXPECT_FALSE(second->IsShown());
    visible->SetValue(1.0f);
    EXPECT_TRUE(second->IsShown());

    m_Window->DestroySystemObject();
    EXPECT_FALSE(m_Window->IsLoaded());
}

TEST_F(SkinUIPlacementKitTest, AUsedIdTakenTwiceFailsTheSecondWidget)
{
    EXPECT_FALSE(Load("<TEST_LIGHT id=\"b\"/><TEST_LIGHT id=\"b\"/>"
                      "<USES param_id=\"b.visible\"/>"));
    const CGUISkinWindow::Report& report = m_Window->GetLastReport();
    bool fatal = false;
    for (const auto& entry : report)
        fatal = fatal || entry.second == "Fatal error: skin parsing failed";
    EXPECT_TRUE(fatal) << Report();
}

// A skin places at most Core::Limits::kMaxSkinWidgets light widgets (lowered here to keep the
// test short): past it one error says so, the others are not placed in the tree (neither laid
// out nor drawn) and the skin fails; the bound itself loads.
TEST_F(SkinUIPlacementKitTest, AskinPlacesABoundedNumberOfLightWidgets)
{
    const int bound = 20;
    m_Window->GetFactory().GetElementsHandler().SetMaxLightWidgets(bound);
    for (int count : {bound, bound + 2})
    {
        m_Elements.widgets.clear();
        const std::string skin =
            WriteSkin("<REPEAT count=\"" + std::to_string(count) + "\"><TEST_LIGHT/></REPEAT>",
                      "layout_type=\"layer_stack\"");
        const bool loaded = Create(skin);
        int refusals = 0;
        for (const auto& entry : m_Window->GetLastReport())
            refusals += entry.second.find("Too many widgets") != std::string::npos ? 1 : 0;
        ASSERT_EQ(size_t(count), m_Elements.widgets.size());
        if (count <= bound)
        {
            EXPECT_TRUE(loaded) << Report();
            EXPECT_EQ(0, refusals);
        }
        else
        {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(1, refusals) << Report();
        }
        m_Window->DestroySystemObject();
        m_Driver.PumpUntilIdle();
    }
}

} // namespace

namespace
{

typedef SkinUITest::SkinKitTest SkinUILimitsKitTest;

// The limits are one set: a skin within each per-kind limit (widgets placed, items a state may
// store) is within what one build may make, and loads.
TEST_F(SkinUILimitsKitTest, ASkinWithinEveryPerKindLimitLoads)
{
    const struct
    {
        const char* name;
        std::string content;
    } cases[] = {
        {"13,000 1 x 1 TEXT, far below the widget limit",
         "<REPEAT count=\"13000\"><TEXT value=\"x\" width=\"1\" height=\"1\"/></REPEAT>"},
        {"a collection of 5,000 items, far below the stored-item limit",
         "<COLLECTION id=\"c\" count=\"5000\"><PARAM id=\"$item_id$.p\"/></COLLECTION>"},
    };
    static_assert(13000 < Core::Limits::kMaxSkinWidgets && 5000 < Core::Limits::kMaxStoredItems,
                  "the cases stay within the per-kind limits");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Create(WriteSkin(c.content, "layout_type=\"layer_stack\""))) << Report();
        Unload();
    }
}

} // namespace
