// The two passes over parsed test skins, the SKIN skeleton and the reports of each pass.
#include "SkinUITestObjects.h"

#include "Platform/System/MessageBox.h"
#include "Zephal/Layout/LayoutCell.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"

#include <gtest/gtest.h>

using namespace Zephal;
using SkinUITest::CReportEntry;
using SkinUITest::Report;

namespace
{

const int kLogError = Core::IMessageLog::kError;
const int kInfo = Core::IMessageLog::kInformation;

class SkinUIFactoryTest : public SkinUITest::SkinWindowFixture
{
};

TEST_F(SkinUIFactoryTest, ARootOtherThanSkinFailsThePreParseWithoutAFatalMessage)
{
    std::string path = Write("model.xml", "<MODEL/>");
    EXPECT_EQ(nullptr, m_Window.PreParseSkin(path));
    EXPECT_TRUE(m_Window.Has(kLogError, "Invalid file: root element must be 'SKIN'"))
        << m_Window.ReportText();
    EXPECT_FALSE(m_Window.Has(kLogError, "Fatal error: skin parsing failed"));
    EXPECT_FALSE(m_Window.GetFactory().IsPreParsed());

    // A load without a successful pre-parse pre-parses first, and fails with the fatal message.
    EXPECT_FALSE(m_Window.LoadSkin(path));
    EXPECT_TRUE(m_Window.Has(kLogError, "Invalid file: root element must be 'SKIN'"))
        << m_Window.ReportText();
    EXPECT_TRUE(m_Window.Has(kLogError, "Fatal error: skin parsing failed"));
    EXPECT_FALSE(m_Window.Has(kInfo, "Parsing the skin...")) << "the parse pass never ran";
    EXPECT_FALSE(m_Window.IsLoaded());
}

TEST_F(SkinUIFactoryTest, AnUnknownElementIsSkippedAndTheSkinLoads)
{
    std::string path = WriteSkin("<FOO/>");
    EXPECT_TRUE(m_Window.LoadSkin(path)) << m_Window.ReportText();
    EXPECT_TRUE(m_Window.Has(kInfo, "Skipping 'FOO': unknown tag"));
    EXPECT_FALSE(m_Window.GetFactory().IsPreParsed());
}

TEST_F(SkinUIFactoryTest, ALoadAfterAPreParseReportsOnlyTheParseAndTheBuild)
{
    std::string path = WriteSkin("");
    ASSERT_NE(nullptr, m_Window.PreParseSkin(path));
    EXPECT_EQ(
        (Report{{kInfo, "Pre-Parsing the model..."}, {kInfo, "Skipping 'SKIN': unknown tag"}}),
        m_Window.GetLastReport());
    EXPECT_TRUE(m_Window.GetFactory().IsPreParsed());

    ASSERT_TRUE(m_Window.LoadSkin(path));
    EXPECT_EQ((Report{{kInfo, "Parsing the skin..."},
                      {kInfo, "Pre-Linking objects (managing dynamic collections)..."},
                      {kInfo, "Setting up collections count..."},
                      {kInfo, "Linking objects..."},
                      {kInfo, "Storing objects information..."},
                      {kInfo, "Cleaning..."},
                      {kInfo, "Building widgets..."}}),
              m_Window.GetLastReport());
    EXPECT_FALSE(m_Window.GetFactory().IsPreParsed());
}

// A skin whose collections ask for more items than its build makes: any error of its own
// refuses a skin, so the error says the skin is refused, not that the count was cut to what was
// left (a skin cut so never shows). A model file keeps the cut count (BuildBudgetTest).
TEST_F(SkinUIFactoryTest, ASkinOverTheItemBudgetIsSaidToBeRefused)
{
    auto budget = std::make_shared<SkinEngine::CBuildBudget>();
    budget->SetLimit(SkinEngine::CBuildBudget::kItems, 10);
    m_Window.GetParser().SetBudget(budget);
    std::string path = WriteSkin("<COLLECTION id=\"a\" count=\"2\"><PARAM id=\"$item_id$.p\"/>"
                                 "</COLLECTION><COLLECTION id=\"c\" count=\"12\">"
                                 "<PARAM id=\"$item_id$.p\"/></COLLECTION>");
    EXPECT_FALSE(m_Window.LoadSkin(path));
    EXPECT_TRUE(m_Window.Has(kLogError, "Collection 'c': 12 items exceed the collection items one "
                                        "build makes (10, of which 8 were left): the skin is "
                                        "refused"))
        << m_Window.ReportText();
    EXPECT_FALSE(m_Window.IsLoaded());
}

TEST_F(SkinUIFactoryTest, LoadFontFailsOnThisPlatformAndNeedsAFile)
{
    std::string path = WriteSkin("<LOAD_FONT file=\"a.ttf\"/>");
    EXPECT_FALSE(m_Window.LoadSkin(path));
    EXPECT_TRUE(m_Window.Has(kLogError, "Could not load font " + m_Folder.Join("a.ttf")))
        << m_Window.ReportText();
    EXPECT_TRUE(m_Window.Has(kLogError, "Fatal error: skin parsing failed"));
    ASSERT_EQ(1u, m_Window.GetSkinData().GetFontFiles().size());
    EXPECT_EQ(m_Folder.Join("a.ttf"), m_Window.GetSkinData().GetFontFiles()[0].GetString());
    m_Window.UnloadSkin();
    EXPECT_TRUE(m_Window.GetSkinData().GetFontFiles().empty());

    path = WriteSkin("<LOAD_FONT/>");
    EXPECT_FALSE(m_Window.LoadSkin(path));
    EXPECT_TRUE(m_Window.Has(kLogError, "Cannot load font. \"file\" attribute missing."))
        << m_Window.ReportText();
}

TEST_F(SkinUIFactoryTest, SkinTextsAndFlagsReachTheWindow)
{
    std::string path =
        WriteSkin("", "name=\"N\" author=\"A\" comment=\"C\" language_version=\"1.1\" "
                      "show_info=\"true\" show_warnings=\"false\"");
    ASSERT_TRUE(m_Window.LoadSkin(path)) << m_Window.ReportText();
    EXPECT_EQ("N", m_Window.name);
    EXPECT_EQ("A", m_Window.author);
    EXPECT_EQ("C", m_Window.comment);
    EXPECT_EQ("1.1", m_Window.languageVersion);
    EXPECT_EQ("1.8", m_Window.engineVersion);
    EXPECT_TRUE(m_Window.showInfo);
    EXPECT_FALSE(m_Window.showWarnings);

    // The next skin stores its own texts; absent ones become empty.
    m_Window.UnloadSkin();
    ASSERT_TRUE(m_Window.LoadSkin(WriteSkin("", "show_info=\"True\" show_warnings=\"no\"")));
    EXPECT_EQ("", m_Window.name);
    EXPECT_FALSE(m_Window.showInfo);
    EXPECT_TRUE(m_Window.showWarnings);
}

TEST_F(SkinUIFactoryTest, RefreshPriority)
{
    struct Case
    {
        const char* attributes;
        int want;
        int calls;
    };
    const Case cases[] = {
        {"refresh_priority=\"normal\"", 1, 1},
        {"", 1, 1}, // absent: the previous skin's value stays
        {"refresh_priority=\"high\"", 2, 2},
        {"refresh_priority=\"NORMAL\"", 0, 3},
        {"refresh_priority=\"\"", 0, 4},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m_Window.LoadSkin(WriteSkin("", c.attributes))) << m_Window.ReportText();
        EXPECT_EQ(c.want, m_Window.GetSkinData().GetRefreshPriority()) << c.attributes;
        EXPECT_EQ(c.calls, m_Window.priorityCalls) << c.attributes;
        m_Window.UnloadSkin();
    }
}

TEST_F(SkinUIFactoryTest, WindowOpacityIsClampedAndAPercentageIsScaled)
{
    struct Case
    {
        const char* value; // null: no attribute
        float want;
        int calls;
    };
    const Case cases[] = {
        {"0.25", 0.25f, 1},  {"", 0.25f, 1} /* empty: untouched */,
        {nullptr, 0.25f, 1}, {"50%", 0.5f, 2},
        {"1.5", 1.0f, 3},    {"150%", 1.0f, 4},
        {"-1", 0.0f, 5},     {"abc", 1.0f, 6},
        {"abc%", 1.0f, 7},   {"nan", 1.0f, 8} /* not a number: the default */,
        {"nan%", 1.0f, 9},   {"0.2", 0.2f, 10},
        {"1e999", 1.0f, 11}, {"-1e999", 0.0f, 12},
        {"NaN", 1.0f, 13},
    };
    for (const Case& c : cases)
    {
        std::string attributes =
            c.value != nullptr ? std::string("window.opacity=\"") + c.value + "\"" : "";
        ASSERT_TRUE(m_Window.LoadSkin(WriteSkin("", attributes))) << m_Window.ReportText();
        EXPECT_FLOAT_EQ(c.want, m_Window.opacity) << attributes;
        EXPECT_EQ(c.calls, m_Window.opacityCalls) << attributes;
        m_Window.UnloadSkin();
    }
}

TEST_F(SkinUIFactoryTest, TheRootCellIsRegisteredAndLaidOutOnlyByTheBuildStage)
{
    ASSERT_TRUE(m_Window.LoadSkin(WriteSkin("", "layout_type=\"row\" margin=\"3\"")));
    SkinEngine::CGUISkinData& data = m_Window.GetSkinData();
    ASSERT_EQ(1u, data.GetRootCellsCount());
    Layout::ILayoutCell* root = data.GetRootCells()[0];
    EXPECT_TRUE(root->IsLayoutEnabled());
    EXPECT_EQ(Core::C2DSize(6, 0), root->GetSize()) << "an empty row of margin 3";

    // After the load the handler's stacks are balanced and reset.
    SkinEngine::CSkinUIElementsHandler& handler = m_Window.GetFactory().GetElementsHandler();
    EXPECT_EQ(0u, handler.GetCellStackSize());
    EXPECT_EQ(0u, handler.GetWidgetStackSize());
    EXPECT_EQ(0u, handler.GetFontStackSize());
    EXPECT_EQ(0u, handler.GetColorStackSize());
    EXPECT_EQ(nullptr, handler.GetHandlerState().m_RootCell);

    m_Window.UnloadSkin();
    EXPECT_EQ(0u, data.GetRootCellsCount());
}

// A SKIN whose cell cannot expose a property (its name is taken) fails the load; the root cell
// it made still belongs to the skin data and goes with the skin.
TEST_F(SkinUIFactoryTest, ARootCellThatCannotExposeAPropertyFailsTheLoadAndGoesWithTheSkin)
{
    for (const char* root :
         {"light_mode=\"false\"", "system_widget=\"true\"", "light_mode=\"true\""})
    {
        std::string path = WriteSkin("<IMAGE_PARAM_KNOB param_id=\"w.visible\"/>",
                                     std::string("id=\"w\" ") + root);
        ASSERT_TRUE(m_Window.LoadSkin(path)) << root << "\n" << m_Window.ReportText();
        m_Window.UnloadSkin();

        ASSERT_NE(nullptr, m_Window.PreParseSkin(path)) << m_Window.ReportText();
        SkinEngine::CSkinModel& model = m_Window.GetSkinData().GetModel();
        const int mask = model.GetExposure().GetParamExposure("w.visible");
        ASSERT_NE(0, mask);
        ASSERT_TRUE(model.AddParam("w.visible", new DataModel::Objects::CCaptureParam(), mask, 1));

        EXPECT_FALSE(m_Window.LoadSkin(path)) << root;
        SkinEngine::CGUISkinData& data = m_Window.GetSkinData();
        EXPECT_LE(1u, data.GetRootCellsCount()) << root;
        m_Window.UnloadSkin();
        EXPECT_EQ(0u, data.GetRootCellsCount()) << root;
    }
}

TEST_F(SkinUIFactoryTest, SkinModelElementsBuildIntoTheSkinModel)
{
    std::string path = WriteSkin("<PARAM id=\"gain\" default=\"0.5\"/><PARAM id=\"unused\"/>"
                                 "<IMAGE_PARAM_KNOB param_id=\"gain\"/>");
    ASSERT_NE(nullptr, m_Window.PreParseSkin(path));
    ASSERT_TRUE(m_Window.LoadSkin(path)) << m_Window.ReportText();
    SkinEngine::CSkinModel& model = m_Window.GetSkinData().GetModel();
    EXPECT_NE(nullptr, model.GetAllObjects().Find("gain")) << "declared by the knob's pre-parse";
    EXPECT_EQ(nullptr, model.GetAllObjects().Find("unused")) << "nothing refers to it";
    EXPECT_FALSE(m_Window.Has(kInfo, "Skipping 'IMAGE_PARAM_KNOB': unknown tag"));
}

TEST_F(SkinUIFactoryTest, CollectionItemsJoinTheSkinAndGoWithIt)
{
    std::string path = WriteSkin("<COLLECTION id=\"voices\" count=\"2\">"
                                 "<PARAM id=\"$item_id$.gain\" persistent=\"true\"/>"
                                 "</COLLECTION>"
                                 "<IMAGE_PARAM_KNOB param_id=\"voices[1].gain\"/>");
    ASSERT_NE(nullptr, m_Window.PreParseSkin(path)) << m_Window.ReportText();
    ASSERT_TRUE(m_Window.LoadSkin(path)) << m_Window.ReportText();
    SkinEngine::CGUISkinData& data = m_Window.GetSkinData();
    EXPECT_NE(nullptr, data.GetModel().GetAllObjects().Find("voices[1].gain"));
    EXPECT_EQ(3u, data.GetCaptureSourcesCount())
        << "each item and the knob count in the skin's gestures";
    EXPECT_EQ(0u, m_Window.GetFactory().GetElementsHandler().GetPendingItemFactoriesCount());
    m_Window.UnloadSkin();
    EXPECT_EQ(0u, data.GetCaptureSourcesCount());
    EXPECT_EQ(nullptr, data.GetModel().GetAllObjects().Find("voices[1].gain"));
}

TEST_F(SkinUIFactoryTest, ItemsMadeAfterTheBuildComeAndGoWithTheCount)
{
    std::string path = WriteSkin("<COLLECTION id=\"voices\" count=\"1\">"
                                 "<PARAM id=\"$item_id$.gain\"/></COLLECTION>"
                                 "<IMAGE_PARAM_KNOB param_id=\"voices.count\"/>");
    // What a widget of a later item would declare (a widget bound to it now would fail the
    // load: the item does not exist yet).
    SkinEngine::ISkinModelExposure* exposure = m_Window.PreParseSkin(path);
    ASSERT_NE(nullptr, exposure) << m_Window.ReportText();
    exposure->DeclareUsed("voices[2].gain");
    ASSERT_TRUE(m_Window.LoadSkin(path)) << m_Window.ReportText();
    SkinEngine::CGUISkinData& data = m_Window.GetSkinData();
    SkinEngine::TICaptureParam* count = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
        data.GetModel().GetAllObjects(), "voices.count", false);
    ASSERT_NE(nullptr, count);
    EXPECT_EQ(2u, data.GetCaptureSourcesCount()) << "the item and the knob";

    count->SetValue(3.0f);
    EXPECT_EQ(4u, data.GetCaptureSourcesCount());
    EXPECT_NE(nullptr, data.GetModel().GetAllObjects().Find("voices[2].gain"));
    count->SetValue(1.0f);
    EXPECT_EQ(2u, data.GetCaptureSourcesCount());
    EXPECT_EQ(nullptr, data.GetModel().GetAllObjects().Find("voices[2].gain"));
}

// Items built with the skin put their errors into the load's one report (no box of their own)
// and the skin loads with its items; items built later by a count change share one box for the
// whole change.
TEST_F(SkinUIFactoryTest, ItemErrorsGoIntoOneReport)
{
    Platform::CRecordingMessageBoxHook hook;
    Platform::CScopedMessageBoxHook scope(hook);
    const std::string missing = "Cannot load font. \"file\" attribute missing.";
    auto count = [&](const std::string& text)
    {
        int n = 0;
        for (const CReportEntry& entry : m_Window.GetLastReport())
            n += entry.type == kLogError && entry.text == text ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(
        m_Window.LoadSkin(WriteSkin("<COLLECTION id=\"c\" count=\"3\"><LOAD_FONT/></COLLECTION>")));
    EXPECT_EQ(0u, hook.GetBoxes().size());
    EXPECT_EQ(3, count(missing)) << m_Window.ReportText();
    m_Window.UnloadSkin();

    std::string path = WriteSkin("<COLLECTION id=\"c\" count=\"0\"><LOAD_FONT/></COLLECTION>"
                                 "<IMAGE_PARAM_KNOB param_id=\"c.count\"/>");
    ASSERT_NE(nullptr, m_Window.PreParseSkin(path)) << m_Window.ReportText();
    ASSERT_TRUE(m_Window.LoadSkin(path)) << m_Window.ReportText();
    SkinEngine::TICaptureParam* items = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
        m_Window.GetSkinData().GetModel().GetAllObjects(), "c.count", false);
    ASSERT_NE(nullptr, items);
    items->SetValue(3.0f);
    ASSERT_EQ(1u, hook.GetBoxes().size());
    EXPECT_EQ(Platform::EMessageStyle::kError, hook.GetBoxes()[0].style);
    const std::string& text = hook.GetBoxes()[0].text;
    size_t found = 0;
    for (size_t at = text.find(missing); at != std::string::npos; at = text.find(missing, at + 1))
        ++found;
    EXPECT_EQ(3u, found) << text;
    items->SetValue(1.0f);
    EXPECT_EQ(1u, hook.GetBoxes().size()) << "removing items reports nothing";
    items->SetValue(2.0f);
    EXPECT_EQ(2u, hook.GetBoxes().size());
}

// An item's messages name where its collection is written and which collection it is, whether
// the item is built with the skin or by a count changed later: an item's content is replayed,
// not read, so its line is that of the collection that recorded it.
TEST_F(SkinUIFactoryTest, MessagesOfItemsNameTheLineAndTheCollection)
{
    Platform::CRecordingMessageBoxHook hook;
    Platform::CScopedMessageBoxHook scope(hook);
    const std::string path = Write("skin.xml", "<SKIN>\n"
                                               "<IMAGE_PARAM_KNOB param_id=\"outer.count\"/>\n"
                                               "<COLLECTION id=\"outer\" count=\"1\">\n"
                                               "<COLLECTION id=\"$item_id$.inner\" count=\"1e6\">\n"
                                               "<TEXT value=\"x\"/></COLLECTION>\n"
                                               "</COLLECTION>\n"
                                               "</SKIN>\n");
    ASSERT_NE(nullptr, m_Window.PreParseSkin(path)) << m_Window.ReportText();
    ASSERT_TRUE(m_Window.LoadSkin(path)) << m_Window.ReportText();
    EXPECT_TRUE(m_Window.Has(
        kLogError, "Line 3: COLLECTION 'outer[0].inner': count '1e6' is not a whole number."))
        << m_Window.ReportText();
    SkinEngine::TICaptureParam* items = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
        m_Window.GetSkinData().GetModel().GetAllObjects(), "outer.count", false);
    ASSERT_NE(nullptr, items);
    items->SetValue(2.0f);
    ASSERT_EQ(1u, hook.GetBoxes().size());
    EXPECT_NE(std::string::npos,
              hook.GetBoxes()[0].text.find(
                  "Line 3: COLLECTION 'outer[1].inner': count '1e6' is not a whole number."))
        << hook.GetBoxes()[0].text;
}

// Errors of items, forwarded from their own log or logged by their lookups in the skin's model,
// at any depth of nested collections, never refuse the skin; an error of the skin's own
// elements still does, wherever it stands among the items' errors.
TEST_F(SkinUIFactoryTest, OnlyTheSkinsOwnErrorsRefuseIt)
{
    Platform::CRecordingMessageBoxHook hook;
    Platform::CScopedMessageBoxHook scope(hook);
    const std::string font = "<COLLECTION id=\"c\" count=\"2\"><LOAD_FONT/></COLLECTION>";
    const std::string lookup =
        "<COLLECTION id=\"l\" count=\"2\"><PARAM_TEXT param_id=\"nothing\"/></COLLECTION>";
    const std::string nested = "<COLLECTION id=\"a\" count=\"2\"><COLLECTION id=\"$item_id$.b\" "
                               "count=\"2\"><LOAD_FONT/><PARAM_TEXT param_id=\"none\"/>"
                               "</COLLECTION></COLLECTION>";
    const std::string own = "<LOAD_FONT/>";
    const struct
    {
        std::string content;
        bool loads;
    } cases[] = {
        {font, true},
        {lookup, true},
        {nested, true},
        {font + own, false},
        {own + lookup, false},
        {nested + own, false},
        {"<PARAM_TEXT param_id=\"nothing\"/>" + nested, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(c.loads, m_Window.LoadSkin(WriteSkin(c.content))) << m_Window.ReportText();
        m_Window.UnloadSkin();
    }
    EXPECT_EQ(0u, hook.GetBoxes().size());
}

TEST_F(SkinUIFactoryTest, AResetAfterAFailedParseForgetsThePendingItemFactory)
{
    // The collection ends (its item factory is pending) but the file breaks before the SKIN
    // end, so the build stage never runs. The pre-parse saw the file whole.
    const std::string collection =
        "<SKIN><COLLECTION id=\"c\" count=\"1\"><PARAM id=\"$item_id$.p\"/></COLLECTION>";
    std::string path = Write("skin.xml", collection + "</SKIN>");
    ASSERT_NE(nullptr, m_Window.PreParseSkin(path)) << m_Window.ReportText();
    Write("skin.xml", collection + "<BAD></SKIN>");
    EXPECT_FALSE(m_Window.LoadSkin(path));
    EXPECT_TRUE(m_Window.Has(kInfo, "Parsing the skin...")) << m_Window.ReportText();
    EXPECT_EQ(0u, m_Window.GetFactory().GetElementsHandler().GetPendingItemFactoriesCount());
    m_Window.UnloadSkin(); // the collection and its factory go with the model

    // The next build stage must not reach the factory that went (ASan).
    ASSERT_TRUE(m_Window.LoadSkin(WriteSkin("<COLLECTION id=\"d\" count=\"1\"/>")))
        << m_Window.ReportText();
}

TEST(SkinParserShowReport, AWidgetOwnerGivesItsNativeView)
{
    Platform::CRecordingMessageBoxHook hook;
    Platform::CScopedMessageBoxHook scope(hook);
    CoreUtilities::CMemMessageLog log;
    log.AddMessage(kLogError, "bad", 0);
    GUITest::CTestWidget widget;
    SkinEngine::CSkinParser::ShowReport(log, &widget, true, false);
    int view = 0;
    widget.AttachView(&view);
    SkinEngine::CSkinParser::ShowReport(log, &widget, true, false);
    SkinEngine::CSkinParser::ShowReport(log, static_cast<GUI::IWidget*>(nullptr), true, false);
    widget.AttachView(nullptr);
    ASSERT_EQ(3u, hook.GetBoxes().size());
    EXPECT_EQ(nullptr, hook.GetBoxes()[0].owner) << "no view yet";
    EXPECT_EQ(&view, hook.GetBoxes()[1].owner);
    EXPECT_EQ(nullptr, hook.GetBoxes()[2].owner);
    EXPECT_EQ("Skin Parsing Error", hook.GetBoxes()[1].headline);
}

} // namespace
