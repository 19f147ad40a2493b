// Widget placement in a real skin window over Kit windows: light widgets that must be native
// get adapters created under the window at the build stage, laid out by their cells; a widget
// cell's "visible" joins the model; unloading takes everything apart.
#include "SkinUITestObjects.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/System/MessageBox.h"
#include "Zephal/GUI/KitHost.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/GUI/LightWidgetTestObjects.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/UI/GUISkinWindow.h"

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

namespace Kit = ::Platform::Kit;

std::string Text(const CGUISkinWindow::Report& report)
{
    std::string text;
    for (const auto& entry : report)
        text += std::to_string(entry.first) + ": " + entry.second + "\n";
    return text;
}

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
            CSkinUIElementsHandler::RegisterElementStartMember(parser, "USES", &handler,
                                                               &CSkinUIElementsHandler::DeclareParamId);
            return;
        }
        parser.RegisterElementStartHandler(
            "TEST_LIGHT", new Core::TArgReturnCommand<CTestElements, bool, const IConstNamedAttributes&>(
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

class SkinUIPlacementKitTest : public Kit::Testing::CKitTest
{
protected:
    void SetUp() override
    {
        CKitTest::SetUp();
        m_Host.reset(new GUITest::CKitHost(Core::C2DSize(300, 200)));
        m_Parent.reset(new GUI::CWidgetAdapter(m_Host->contentView));
        m_Window.reset(new CGUISkinWindow);
        m_Window->GetFactory().GetElementsHandler().SetElementRegistrar(&m_Elements);
    }
    void TearDown() override
    {
        m_Window.reset();
        m_Parent.reset();
        m_Host.reset();
        m_Driver.PumpUntilIdle();
        CKitTest::TearDown();
    }
    bool Load(const std::string& content)
    {
        // The window itself hosts the content (no background light widget to host it).
        EXPECT_TRUE(m_Folder.WriteFile("skin.xml", "<SKIN system_widget=\"true\">" + content + "</SKIN>"));
        const std::string path = m_Folder.Join("skin.xml");
        if (m_Window->PreParseSkin(path.c_str()) == nullptr)
            return false;
        return m_Window->CreateSkin(*m_Parent, path.c_str(), true);
    }
    GUI::CLightWidgetAdapter* AdapterOf(GUITest::CTestLightWidget* widget)
    {
        return dynamic_cast<GUI::CLightWidgetAdapter*>(widget->GetHostWidget());
    }

    Testing::CTempFolder m_Folder{"skin-placement"};
    Platform::CRecordingMessageBoxHook m_Boxes;
    Platform::CScopedMessageBoxHook m_BoxScope{m_Boxes};
    std::unique_ptr<GUITest::CKitHost> m_Host;
    std::unique_ptr<GUI::CWidgetAdapter> m_Parent;
    std::unique_ptr<CGUISkinWindow> m_Window;
    CTestElements m_Elements;
    Kit::CKitDriver m_Driver;
};

TEST_F(SkinUIPlacementKitTest, WidgetsWithoutALightHostBecomeNativeAdaptersLaidOutInTheirCells)
{
    ASSERT_TRUE(Load("<ROW spacing=\"10\"><TEST_LIGHT/><TEST_LIGHT id=\"b\" opacity=\"50%\"/></ROW>"
                     "<USES param_id=\"b.visible\"/>"
                     "<USES param_id=\"b.opacity\"/>"))
        << Text(m_Window->GetLastReport());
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
    EXPECT_TRUE(fatal) << Text(report);
}

} // namespace
