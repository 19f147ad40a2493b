// Widget placement in a real skin window over Kit windows: light widgets that must be native
// get adapters created under the window at the build stage, laid out by their cells; a widget
// cell's "visible" joins the model; unloading takes everything apart.
#include "SkinKitFixture.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/GUI/LightWidgetTestObjects.h"
#include "Zephal/SkinEngine/BuildBudget.h"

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

// A build places at most Core::Limits::kMaxSkinWidgets widgets (the budget is lowered here to
// keep the test short), the skin's own and those of its collection items alike: past it one
// error says so, the build stops (nothing more is built) and the skin fails; the bound itself
// loads. The skin itself is one of the widgets.
TEST_F(SkinUIPlacementKitTest, ABuildPlacesABoundedNumberOfWidgets)
{
    constexpr int bound = 20;
    const struct
    {
        const char* name;
        const char* open;
        const char* close;
    } cases[] = {
        {"widgets of the skin", "<REPEAT count=\"", "\"><TEST_LIGHT/></REPEAT>"},
        {"widgets of collection items", "<COLLECTION id=\"c\" count=\"",
         "\"><TEXT value=\"x\" width=\"1\" height=\"1\"/></COLLECTION>"},
    };
    for (const auto& c : cases)
    {
        for (int count : {bound - 1, bound + 1})
        {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(count));
            auto budget = std::make_shared<SkinEngine::CBuildBudget>();
            budget->SetLimit(SkinEngine::CBuildBudget::kWidgets, bound);
            m_Window->GetParser().SetBudget(budget);
            m_Elements.widgets.clear();
            const bool loaded = Create(
                WriteSkin(c.open + std::to_string(count) + c.close, "layout_type=\"layer_stack\""));
            int refusals = 0;
            for (const auto& entry : m_Window->GetLastReport())
                refusals += entry.second.find("widgets exceeds 20") != std::string::npos ? 1 : 0;
            EXPECT_EQ(count < bound, loaded) << Report();
            EXPECT_EQ(count < bound ? 0 : 1, refusals) << Report();
            EXPECT_LE(budget->GetSpent(SkinEngine::CBuildBudget::kWidgets), bound);
            EXPECT_LE(m_Elements.widgets.size(), size_t(bound));
            m_Window->DestroySystemObject();
            m_Driver.PumpUntilIdle();
        }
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
    // The skin itself is one of its widgets.
    const std::string widgets = std::to_string(Core::Limits::kMaxSkinWidgets - 1);
    const struct
    {
        const char* name;
        std::string content;
    } cases[] = {
        {"1 x 1 TEXT up to the widget limit",
         "<REPEAT count=\"" + widgets + "\"><TEXT value=\"x\" width=\"1\" height=\"1\"/></REPEAT>"},
        {"a collection of 5,000 items, far below the stored-item limit",
         "<COLLECTION id=\"c\" count=\"5000\"><PARAM id=\"$item_id$.p\"/></COLLECTION>"},
    };
    static_assert(5000 < Core::Limits::kMaxStoredItems,
                  "the cases stay within the per-kind limits");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Create(WriteSkin(c.content, "layout_type=\"layer_stack\""))) << Report();
        Unload();
    }
}

// A skin refused by a limit after many errors of its items: the alert is cut to its first 100
// lines, and the skin's own errors (the limit that stopped the build and the refusal) come
// first, not among the hidden ones.
TEST_F(SkinUILimitsKitTest, ASkinRefusedByALimitSaysSoFirstAmongItsItemsErrors)
{
    // Each item places a text and fails a lookup; the skin and its 1,023 texts fill the widget
    // budget, so the texts of the last items go past it.
    const std::string count = std::to_string(Core::Limits::kMaxSkinWidgets - 1);
    EXPECT_FALSE(Create(WriteSkin("<COLLECTION id=\"c\" count=\"" + count +
                                      "\"><TEXT value=\"x\" width=\"1\" height=\"1\"/>"
                                      "<PARAM_TEXT param_id=\"nowhere\"/></COLLECTION>",
                                  "layout_type=\"layer_stack\"")));
    ASSERT_EQ(1u, m_Boxes.GetBoxes().size());
    const std::string& text = m_Boxes.GetBoxes()[0].text;
    const std::string limit = "widgets exceeds " + std::to_string(Core::Limits::kMaxSkinWidgets);
    const size_t header = text.find('\n');
    ASSERT_NE(std::string::npos, header) << text.substr(0, 2000);
    // The two lines after the header, in the order they were logged.
    const size_t second = text.find('\n', header + 1);
    const size_t third = text.find('\n', second + 1);
    ASSERT_NE(std::string::npos, third) << text.substr(0, 2000);
    const std::string first = text.substr(header + 1, second - header - 1);
    EXPECT_EQ(0u, first.find("- error: Line ")) << first;
    EXPECT_NE(std::string::npos, first.find(limit)) << first;
    EXPECT_EQ("- error: Fatal error: skin parsing failed",
              text.substr(second + 1, third - second - 1));
    EXPECT_NE(std::string::npos, text.find(" more)")) << "the items' errors are cut";
    EXPECT_NE(std::string::npos, text.find("nowhere")) << "the items' errors follow";
    Unload();
}

} // namespace
