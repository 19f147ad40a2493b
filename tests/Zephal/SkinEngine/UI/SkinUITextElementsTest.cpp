// The text and tooltip elements, built by their handler members under a light host: text
// sizing, which widget each element makes, the capture sources, and the tooltips' queueing and
// shared base font.
#include "SkinUIBuilderFixture.h"

#include "Zephal/DataModel/GUIWidgets/GUIParamTextWidget.h"
#include "Zephal/DataModel/GUIWidgets/GUIStringEditableViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUIStringViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUISysStringEditBox.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/GUI/LightWidgets/TextLightWidget.h"
#include "Zephal/Graphics/TextDrawer.h"

#include <gtest/gtest.h>

using namespace Zephal;
using SkinEngine::CSkinUIElementsHandler;
namespace W = DataModel::GUIWidgets;

namespace
{

using namespace SkinUITest;

// Builds text and tooltip elements by calling the handler's members directly, then reads back the
// widget, layout cell, capture source and open-list entry that each one leaves behind. The first
// fixture builds one element at a time from a set of attributes; the second writes a whole skin
// file and takes it through the window's pre-parse and load steps. Handler and skin data keep
// their state from one call to the next within a test, so counts are compared with a value taken
// beforehand.
class SkinUITextElementsTest : public SkinUIBuilderTest
{
};

TEST_F(SkinUITextElementsTest, FixedTextIsSizedToItsText)
{
    bool ok = false;
    GUI::LightWidgets::CTextLightWidget* text = Build<GUI::LightWidgets::CTextLightWidget>(
        &CSkinUIElementsHandler::BuildText, {{"value", "Spectrum"}}, &ok);
    ASSERT_NE(nullptr, text);
    EXPECT_TRUE(ok);
    EXPECT_STREQ("Spectrum", text->text.GetValue());
    // The size is the measure of "Spectrum" in the default font, as no width is given. Drawer and
    // widget must agree on it, or the text would be drawn in another box than the one laid out. A
    // change of default font or font metrics changes both numbers.
    EXPECT_EQ(Core::C2DSize(62, 15), text->drawer.GetSize());
    EXPECT_EQ(Core::C2DSize(62, 15), text->GetSize());
    EXPECT_TRUE(text->drawer.GetTextFormat().IsSingleLine());
    EXPECT_FALSE(text->IsMouseSensitive());

    // Without a width, word break is switched off whatever the element says.
    text = Build<GUI::LightWidgets::CTextLightWidget>(
        &CSkinUIElementsHandler::BuildText,
        {{"value", "Spectrum"}, {"multiline", "true"}, {"word_break", "true"}});
    ASSERT_NE(nullptr, text);
    // Wrapping needs a width to wrap at. Without one the text keeps its natural width, so the
    // requested flag must not reach the drawer.
    EXPECT_EQ(0u, text->drawer.GetTextFormat().m_Flags & Graphics::CTextFormat::kWordBreak);

    const char* longText = "A spectrum analyzer shows the level of every frequency band at once";
    text = Build<GUI::LightWidgets::CTextLightWidget>(
        &CSkinUIElementsHandler::BuildText,
        {{"value", longText}, {"width", "80"}, {"multiline", "true"}, {"word_break", "true"}});
    ASSERT_NE(nullptr, text);
    // The height is the drawer's measure of the text wrapped at 80 pixels.
    EXPECT_EQ(text->drawer.MeasureText(80, nullptr).height, text->GetSize().height);
    EXPECT_NE(0u, text->drawer.GetTextFormat().m_Flags & Graphics::CTextFormat::kWordBreak);
    EXPECT_FALSE(text->drawer.GetTextFormat().IsSingleLine());
    EXPECT_EQ(80, text->drawer.GetSize().width) << "the given width stays";
    // Wrapped: 80 wide, several lines of the default font's 15 pixels.
    EXPECT_EQ(80, text->GetSize().width);
    EXPECT_GT(text->GetSize().height, 15);
    // The height must be a whole number of 15-pixel lines, for example 45 for three. A remainder
    // would mean that something other than lines was added to the measured height.
    EXPECT_EQ(0, text->GetSize().height % 15) << text->GetSize().height;
    EXPECT_EQ(text->GetSize(), text->drawer.GetSize());
}

TEST_F(SkinUITextElementsTest, WidgetsOfTheTextElements)
{
    // A string wins over "value".
    W::CGUIStringViewer* viewer = Build<W::CGUIStringViewer>(
        &CSkinUIElementsHandler::BuildText, {{"string_id", "s"}, {"value", "ignored"}});
    ASSERT_NE(nullptr, viewer);
    // This shows only that "value" lost to the string; the text held by "s" is not compared.
    EXPECT_STRNE("ignored", viewer->GetStringViewer().GetValue());

    const size_t sources = m_Data.GetCaptureSourcesCount();
    W::CGUIStringEditableViewer* field = Build<W::CGUIStringEditableViewer>(
        &CSkinUIElementsHandler::BuildTextField, {{"string_id", "s"}});
    ASSERT_NE(nullptr, field);
    EXPECT_TRUE(field->IsMouseSensitive());
    // Building the field registers exactly one capture source. The second field below checks mouse
    // sensitivity alone.
    EXPECT_EQ(sources + 1, m_Data.GetCaptureSourcesCount());
    field = Build<W::CGUIStringEditableViewer>(&CSkinUIElementsHandler::BuildTextField,
                                               {{"string_id", "s"}, {"mouse_sensitive", "false"}});
    ASSERT_NE(nullptr, field);
    EXPECT_FALSE(field->IsMouseSensitive());

    // PARAM_TEXT without a width: its drawer follows the text.
    bool ok = false;
    W::CGUIParamTextWidget* param = Build<W::CGUIParamTextWidget>(
        &CSkinUIElementsHandler::BuildParamText, {{"param_id", "p"}, {"value_suffix", " dB"}}, &ok);
    ASSERT_NE(nullptr, param);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(param->IsMouseSensitive());
    // The expected width is measured again from the drawer's own text, so the check holds for
    // whatever the parameter prints before the " dB" suffix.
    EXPECT_EQ(param->GetTextDrawer().MeasureText(0, nullptr).width,
              param->GetTextDrawer().GetSize().width);
}

TEST_F(SkinUITextElementsTest, EditBoxDefaultsTo100By20AndIsACaptureSource)
{
    // Native boxes need a native host.
    GUITest::CTestWidget window;
    // The state is copied out, edited and restored, so whatever is not changed here stays as the
    // fixture set it.
    CSkinUIElementsHandler::CHandlerState state = m_Handler.GetState();
    state.m_RootHost.lightWidget = nullptr;
    state.m_RootHost.widget = &window;
    state.m_RootCell = nullptr; // the box's cell becomes a root cell of the skin data
    m_Handler.RestoreState(state);
    const size_t sources = m_Data.GetCaptureSourcesCount();
    Containers::CNamedAttributes attributes;
    attributes.SetValue("string_id", "s");
    EXPECT_TRUE(m_Handler.BuildTextEditBox(attributes));
    // The box is the current host only while its element is open, so it has to be fetched before
    // EndWidget.
    W::CGUISysStringEditBox* box =
        dynamic_cast<W::CGUISysStringEditBox*>(m_Handler.GetCurrentHost().widget);
    ASSERT_NE(nullptr, box);
    // With no root cell to go into, the box's cell was appended to the skin data's own list, which
    // makes it the last entry.
    auto* cell = dynamic_cast<Layout::CBaseGroupLayoutCell*>(m_Data.GetRootCells().back());
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(100, cell->GetPreferredSize().width);
    EXPECT_EQ(20, cell->GetPreferredSize().height);
    EXPECT_EQ(sources + 1, m_Data.GetCaptureSourcesCount());
    m_Handler.EndWidget();
}

TEST_F(SkinUITextElementsTest, TooltipsQueueUnderTheEnclosingWidgetAndShareOneBaseFont)
{
    // The shared font does not exist until the first tooltip asks for it.
    EXPECT_EQ(nullptr, m_Handler.GetTooltipBaseFont());
    const size_t widgets = m_Data.GetWidgetsCount();
    const size_t queued = m_Handler.GetOpenWidgetsCount();
    Containers::CNamedAttributes attributes;
    attributes.SetValue("text", "Level");
    attributes.SetValue("font_size", "20");
    EXPECT_TRUE(m_Handler.BuildTooltip(attributes));
    EXPECT_TRUE(m_Handler.EndTooltip());
    const Graphics::CFontDescription* base = m_Handler.GetTooltipBaseFont();
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(widgets + 1, m_Data.GetWidgetsCount()) << "the skin data keeps it";
    EXPECT_EQ(queued + 1, m_Handler.GetOpenWidgetsCount()) << "queued under the root light host";
    // "font_size" was given, yet nothing is pushed: a tooltip reads its font without opening a
    // style that later elements could inherit.
    EXPECT_EQ(0u, m_Handler.GetFontStackSize()) << "no text style";
    EXPECT_EQ(0u, m_Handler.GetCellStackSize()) << "no cell";
    EXPECT_EQ(0u, m_Handler.GetWidgetStackSize());

    Containers::CNamedAttributes param;
    param.SetValue("param_id", "p");
    EXPECT_TRUE(m_Handler.BuildParamTooltip(param));
    EXPECT_EQ(base, m_Handler.GetTooltipBaseFont()) << "made once per handler";
    // EndTooltip was not called for this one and the count still rose, so the queueing happens in
    // the build call.
    EXPECT_EQ(queued + 2, m_Handler.GetOpenWidgetsCount());

    // No enclosing widget and no root widget: nothing is queued.
    CSkinUIElementsHandler::CHandlerState state = m_Handler.GetState();
    state.m_RootHost = CSkinUIElementsHandler::CWidgetPair();
    m_Handler.RestoreState(state);
    Containers::CNamedAttributes strings;
    strings.SetValue("string_id", "s");
    EXPECT_TRUE(m_Handler.BuildTooltip(strings));
    EXPECT_EQ(queued + 2, m_Handler.GetOpenWidgetsCount());
    // Three tooltips were built, so the skin data holds three more widgets, while the open list
    // stays at two more. The last one is kept although it has no host to be queued under.
    EXPECT_EQ(widgets + 3, m_Data.GetWidgetsCount());
}

class SkinUITextSkinTest : public SkinWindowFixture
{
};

TEST_F(SkinUITextSkinTest, TextElementsLoad)
{
    const std::string path =
        WriteSkin("<MODEL><PARAM id=\"p\"/><STRING id=\"s\" value=\"Hello\"/></MODEL>"
                  "<COLUMN><TEXT value=\"Spectrum\"/><TEXT string_id=\"s\" value=\"ignored\"/>"
                  "<TEXT_FIELD string_id=\"s\"/><PARAM_TEXT param_id=\"p\"/><TOOLTIP text=\"tip\"/>"
                  "<PARAM_TOOLTIP param_id=\"p\"/><TOOLTIP string_id=\"s\"/></COLUMN>");
    // Pre-parse has to succeed first, because it returns null after an error and loading would
    // then tell nothing more about the text elements.
    ASSERT_NE(nullptr, m_Window.PreParseSkin(path)) << m_Window.ReportText();
    EXPECT_TRUE(m_Window.LoadSkin(path)) << m_Window.ReportText();
    // LoadSkin fails on errors only, so warnings are looked for separately. The report holds just
    // the load step's messages, since each step replaces the report of the one before.
    for (const auto& entry : m_Window.GetLastReport())
        EXPECT_NE(Core::IMessageLog::kWarning, entry.type) << entry.text;
}

} // namespace
