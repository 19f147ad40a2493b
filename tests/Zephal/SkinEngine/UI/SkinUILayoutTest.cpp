// The layout elements in loaded skins (cells, tables, rows, the exposed layout properties) and
// the child options reader on its own.
#include "SkinUITestObjects.h"

#include "Zephal/Layout/GroupLayoutCell.h"
#include "Zephal/Layout/LayoutOptions.h"
#include "Zephal/Layout/TableLayoutCell.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Zephal;

namespace
{

// Loads small skins written as strings into a skin window and checks the cells and model
// parameters they produce; some tests instead call a CSkinUIElementsHandler directly with
// attribute lists, without a window. The fixture writes skins whose own cell is the root cell, and
// finds results through the skin data. A property of a cell enters the model only if its name was
// declared used in the pre-parse pass, so tests append USES elements to the content or declare the
// name between PreParseSkin and LoadSkin.
const int kError = Core::IMessageLog::kError;

// USES param_id="<name>": makes the skin use the name (declared in the pre-parse pass only).
class CUsesElement : public SkinEngine::CSkinUIElementsHandler::IElementRegistrar
{
public:
    // In the build pass nothing is registered, so USES only feeds names to DeclareParamId and
    // creates no widget or cell.
    void RegisterElements(SkinEngine::CSkinParser& parser,
                          SkinEngine::CSkinUIElementsHandler& handler, bool preParse) override
    {
        if (preParse)
        {
            SkinEngine::CSkinUIElementsHandler::RegisterElementStartMember(
                parser, "USES", &handler, &SkinEngine::CSkinUIElementsHandler::DeclareParamId);
        }
    }
};

class SkinUILayoutTest : public SkinUITest::SkinWindowFixture
{
protected:
    // The skin's cell is the root cell itself, so the skin's top-level cells are root cells
    // too (with the default root they go into the background's cell).
    std::string WriteSkin(const std::string& content, const std::string& attributes = "")
    {
        return SkinWindowFixture::WriteSkin(content, "system_widget=\"true\" " + attributes);
    }
    // The handler gets a plain pointer to m_Uses, which is already constructed when this body
    // runs.
    SkinUILayoutTest() { m_Window.GetFactory().GetElementsHandler().SetElementRegistrar(&m_Uses); }
    ~SkinUILayoutTest() override
    {
        // m_Uses is destroyed before the base fixture and its window, so the handler must drop the
        // pointer here or it would dangle during the window's teardown.
        m_Window.GetFactory().GetElementsHandler().SetElementRegistrar(nullptr);
    }

    // The first cell the skin put into the root cell.
    Layout::CBaseGroupLayoutCell* FirstCell()
    {
        // Index 0 is the skin's own cell, so content starts at index 1. The result is null when
        // the skin placed nothing, and also when the cell is not a group cell, so callers assert
        // on it before use.
        const auto& cells = m_Window.GetSkinData().GetRootCells();
        return cells.size() < 2 ? nullptr : dynamic_cast<Layout::CBaseGroupLayoutCell*>(cells[1]);
    }
    SkinEngine::TICaptureParam* Param(const char* id)
    {
        // The id is the full exposed name, such as "p.spacing" for the spacing of the element with
        // id "p". Tests also rely on null for a name that was not made.
        return SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
            m_Window.GetSkinData().GetModel().GetAllObjects(), id, false);
    }
    // Elements that make the skin use each of the names.
    static std::string Using(std::initializer_list<const char*> names)
    {
        // Using({"r.spacing"}) gives <USES param_id="r.spacing"/>. Names go in unescaped, so they
        // must not contain quotes or markup.
        std::string text;
        for (const char* name : names)
            text += std::string("<USES param_id=\"") + name + "\"/>";
        return text;
    }

    CUsesElement m_Uses;
};

TEST_F(SkinUILayoutTest, GroupCells)
{
    // The type is 0 for a row, 1 for a column and 2 for a layer stack. A width or height of -1
    // means none was given, which goes with the matching auto flag being true.
    struct CCase
    {
        const char* element;
        int type;
        int width, height;
        bool autoWidth, autoHeight;
        int hMargin, vMargin, spacing;
        bool displayed;
    };
    // Values are matched by exact case: "Row" falls back to the column type that a CELL without
    // layout_type gets, and "FALSE" leaves the cell displayed. A percentage keeps its number, so
    // "50%" gives a preferred width of 50. The general margin sets both directions and a specific
    // one overrides its own: margin 3 with v_margin 5 gives 3 and 5, while the unreadable "x"
    // counts as 0 and h_margin still gives -4.
    const CCase cases[] = {
        {"<COLUMN width=\"200\"/>", 1, 200, -1, false, true, 0, 0, 0, true},
        {"<ROW width=\"50%\"/>", 0, 50, -1, false, true, 0, 0, 0, true},
        {"<LAYER_STACK height=\"7\"/>", 2, -1, 7, true, false, 0, 0, 0, true},
        {"<CELL layout_type=\"grid\"/>", 1, -1, -1, true, true, 0, 0, 0, true},
        {"<CELL layout_type=\"column\"/>", 1, -1, -1, true, true, 0, 0, 0, true},
        {"<CELL layout_type=\"row\"/>", 0, -1, -1, true, true, 0, 0, 0, true},
        {"<CELL layout_type=\"layer_stack\"/>", 2, -1, -1, true, true, 0, 0, 0, true},
        {"<CELL layout_type=\"Row\"/>", 1, -1, -1, true, true, 0, 0, 0, true},
        {"<CELL display=\"FALSE\"/>", 1, -1, -1, true, true, 0, 0, 0, true},
        {"<CELL display=\"false\"/>", 1, -1, -1, true, true, 0, 0, 0, false},
        {"<ROW margin=\"3\" v_margin=\"5\" spacing=\"2\"/>", 0, -1, -1, true, true, 3, 5, 2, true},
        {"<ROW margin=\"x\" h_margin=\"-4\"/>", 0, -1, -1, true, true, -4, 0, 0, true},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.element);
        ASSERT_TRUE(m_Window.LoadSkin(WriteSkin(c.element))) << m_Window.ReportText();
        // The cast goes from the base group cell to the class with the layout type and spacing; a
        // null from FirstCell stays null and is caught by the assertion.
        Layout::CGroupLayoutCell* cell = dynamic_cast<Layout::CGroupLayoutCell*>(FirstCell());
        ASSERT_NE(nullptr, cell);
        EXPECT_EQ(c.type, cell->GetLayoutType());
        EXPECT_EQ(c.width, cell->GetPreferredSize().width);
        EXPECT_EQ(c.height, cell->GetPreferredSize().height);
        EXPECT_EQ(c.autoWidth, cell->IsAutoWidth());
        EXPECT_EQ(c.autoHeight, cell->IsAutoHeight());
        EXPECT_EQ(c.hMargin, cell->GetHMargin());
        EXPECT_EQ(c.vMargin, cell->GetVMargin());
        EXPECT_EQ(c.spacing, cell->GetSpacing());
        EXPECT_EQ(c.displayed, cell->IsDisplayed());
        // The cell goes with the skin, so the pointer must not be used after this, and the next
        // case starts without old cells.
        m_Window.UnloadSkin();
    }
}

TEST_F(SkinUILayoutTest, NestedCellsGoIntoTheirParentAndOnlyTopCellsAreRootCells)
{
    ASSERT_TRUE(m_Window.LoadSkin(WriteSkin("<ROW><COLUMN/><COLUMN/></ROW><ROW/>")))
        << m_Window.ReportText();
    // The two columns are left out of this count: they belong to the first row and show up in its
    // own cell count below.
    EXPECT_EQ(3u, m_Window.GetSkinData().GetRootCellsCount()) << "the skin's cell and two rows";
    Layout::CGroupLayoutCell* row = dynamic_cast<Layout::CGroupLayoutCell*>(FirstCell());
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(2, row->GetCellCount());
    // A cell is on this stack between its start and end tags, so anything left after a load would
    // mean an unbalanced start and end.
    EXPECT_EQ(0u, m_Window.GetFactory().GetElementsHandler().GetCellStackSize());
}

TEST_F(SkinUILayoutTest, Tables)
{
    // A TABLE_ROW is closed at once, and the cells after it go into it until the next TABLE_ROW.
    // The rows here hold two cells and one, so the table has two columns, the wider row's count.
    // The spacing of 4 covers both directions, and v_spacing="0" shows that an explicit zero
    // overrides it.
    ASSERT_TRUE(m_Window.LoadSkin(WriteSkin("<TABLE spacing=\"4\" v_spacing=\"0\" margin=\"2\">"
                                            "<TABLE_ROW/><CELL/><CELL/>"
                                            "<TABLE_ROW/><CELL/></TABLE>")))
        << m_Window.ReportText();
    Layout::CTableLayoutCell* table = dynamic_cast<Layout::CTableLayoutCell*>(FirstCell());
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(4, table->GetHSpacing());
    EXPECT_EQ(0, table->GetVSpacing());
    EXPECT_EQ(2, table->GetHMargin());
    EXPECT_EQ(2, table->GetRowCount());
    EXPECT_EQ(2, table->GetColumnCount());
    EXPECT_TRUE(table->IsAutoWidth());
    EXPECT_EQ(0u, m_Window.GetFactory().GetElementsHandler().GetTableStackSize());
}

TEST_F(SkinUILayoutTest, TableRowHeights)
{
    // In both results -1 means not set; at most one of the two is set in each case.
    struct CCase
    {
        const char* height; // null: absent
        float relative;
        int fixed;
    };
    // The percent sign counts only as the last character: "30%" becomes the fraction 0.3, while
    // "30%x" is read as a plain number whose trailing text is ignored, giving a fixed 30. Without
    // a leading number neither height is set, the same as for an absent or empty attribute.
    const CCase cases[] = {
        {"30%", 0.3f, -1},    {"30", -1.0f, 30},   {"x%", -1.0f, -1},
        {nullptr, -1.0f, -1}, {"30%x", -1.0f, 30}, {"", -1.0f, -1},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.height != nullptr ? c.height : "(absent)");
        // These objects are passed on by pointer or reference, so they are declared in order of
        // use: the handler is destroyed before the parser, the data and the log it was given.
        Testing::CManualTimerProvider timers;
        GUITest::CNullThreadInvoker invoker;
        CoreUtilities::CMemMessageLog log;
        SkinEngine::CGUISkinData data(&timers, &invoker, &log);
        SkinEngine::CSkinParser parser(&log);
        SkinEngine::CSkinUIElementsHandler handler(&log, &parser, data,
                                                   &GUI::CResourcesManager::GetInstance(), nullptr);
        Layout::CTableLayoutCell table(0, 0, 0, 0, 0, 0);
        // The table has to be on the handler's stack before BuildTableRow, because the row goes
        // into the current table; with no table the element is an error, as the next test shows.
        handler.PushTable(&table);
        Containers::CNamedAttributes attributes;
        if (c.height != nullptr)
            attributes.SetValue("height", c.height);
        EXPECT_TRUE(handler.BuildTableRow(attributes));
        // The row is returned through a more general type, and the two height fields are in CRow.
        auto* row = dynamic_cast<Layout::CTableLayoutCell::CRow*>(table.GetCurrentRow());
        ASSERT_NE(nullptr, row);
        EXPECT_FLOAT_EQ(c.relative, row->m_RelativeHeight);
        EXPECT_EQ(c.fixed, row->m_FixedHeight);
        EXPECT_TRUE(handler.EndTableRow());
        // Ending the row must also take back any text style it pushed, or it would leak into the
        // elements that follow.
        EXPECT_EQ(0u, handler.GetFontStackSize());
    }
}

TEST_F(SkinUILayoutTest, ATableRowOutsideATableFails)
{
    EXPECT_FALSE(m_Window.LoadSkin(WriteSkin("<TABLE_ROW/><ROW/>")));
    EXPECT_TRUE(m_Window.Has(kError, "Cannot TABLE_ROW element outside a TABLE element."))
        << m_Window.ReportText();
    EXPECT_TRUE(m_Window.Has(kError, "Fatal error: skin parsing failed"));
}

// A cell or widget in a TABLE before its first TABLE_ROW has no place: the table refuses it. It is
// reported with its line and goes with the skin (LeakSanitizer), also when one of its
// properties was exposed to the model; what follows a TABLE_ROW is placed as usual.
TEST_F(SkinUILayoutTest, ACellInATableOutsideATableRowIsReportedAndGoes)
{
    const struct
    {
        const char* content;
        const char* message;
    } cases[] = {
        {"<TABLE><CELL/></TABLE>", "Line 1: CELL: a cell of a TABLE must lie inside a TABLE_ROW."},
        {"<TABLE>\n<TEXT string=\"a\"/><TABLE_ROW/><CELL/></TABLE>",
         "Line 2: TEXT: a cell of a TABLE must lie inside a TABLE_ROW."},
        {"<TABLE><ROW id=\"r\"><CELL/></ROW></TABLE>",
         "Line 1: ROW: a cell of a TABLE must lie inside a TABLE_ROW."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.content);
        EXPECT_FALSE(m_Window.LoadSkin(WriteSkin(c.content + Using({"r.spacing"}))));
        EXPECT_TRUE(m_Window.Has(kError, c.message)) << m_Window.ReportText();
        // Counting the errors shows that the refusal causes no others: the CELL nested in the
        // refused ROW, for instance, must not add a report of its own.
        int errors = 0;
        for (const SkinUITest::CReportEntry& entry : m_Window.GetLastReport())
            errors += entry.type == kError ? 1 : 0;
        EXPECT_EQ(2, errors) << "the cell's own, then the fatal one: " << m_Window.ReportText();
        m_Window.UnloadSkin();
    }
}

TEST_F(SkinUILayoutTest, ChildOptions)
{
    Testing::CManualTimerProvider timers;
    GUITest::CNullThreadInvoker invoker;
    CoreUtilities::CMemMessageLog log;
    SkinEngine::CGUISkinData data(&timers, &invoker, &log);
    SkinEngine::CSkinParser parser(&log);
    SkinEngine::CSkinUIElementsHandler handler(&log, &parser, data,
                                               &GUI::CResourcesManager::GetInstance(), nullptr);
    // Alignments run from 0 (left or top) to 2 (bottom), with 1 as the default. hSet tells an
    // explicit position of 0 from a missing one, as both read as 0. A width or height of -1 means
    // not set.
    struct CCase
    {
        std::vector<std::pair<const char*, const char*>> attributes;
        int hAlign, vAlign, hPosition;
        bool hSet;
        float width, height, flex;
    };
    // Width and height are taken only as a percentage, stored as a fraction: "25.5%" gives 0.255,
    // and a plain "50" is ignored. Text after the percent sign also voids the value, unlike a
    // TABLE_ROW height, where "30%x" still gives 30. A position does tolerate trailing text, so
    // "12px" is 12, and "Right" with a capital leaves the default alignment.
    const CCase cases[] = {
        {{}, 1, 1, 0, false, -1.0f, -1.0f, 0.0f},
        {{{"h_align", "left"}, {"v_align", "bottom"}}, 0, 2, 0, false, -1.0f, -1.0f, 0.0f},
        {{{"h_align", "Right"}, {"v_align", "top"}}, 1, 0, 0, false, -1.0f, -1.0f, 0.0f},
        {{{"h_position", "left"}}, 1, 1, 0, true, -1.0f, -1.0f, 0.0f},
        {{{"h_position", "12px"}}, 1, 1, 12, true, -1.0f, -1.0f, 0.0f},
        {{{"width", "50%"}, {"height", "25.5%"}}, 1, 1, 0, false, 0.5f, 0.255f, 0.0f},
        {{{"width", "50"}, {"height", "%"}}, 1, 1, 0, false, -1.0f, -1.0f, 0.0f},
        {{{"width", "50%x"}, {"height", "x50%"}}, 1, 1, 0, false, -1.0f, -1.0f, 0.0f},
        {{{"flex", "2.5"}}, 1, 1, 0, false, -1.0f, -1.0f, 2.5f},
    };
    for (const CCase& c : cases)
    {
        Containers::CNamedAttributes attributes;
        std::string trace;
        for (const auto& a : c.attributes)
        {
            attributes.SetValue(a.first, a.second);
            trace += std::string(a.first) + "=" + a.second + " ";
        }
        SCOPED_TRACE(trace);
        // Fresh options for each case, so an attribute that is ignored shows up as the untouched
        // default.
        Layout::CLayoutOptions options;
        EXPECT_TRUE(handler.ApplyChildLayoutOptions(&options, attributes));
        EXPECT_EQ(c.hAlign, options.GetHAlign());
        EXPECT_EQ(c.vAlign, options.GetVAlign());
        EXPECT_EQ(c.hPosition, options.GetHPosition());
        EXPECT_EQ(c.hSet, options.IsHPositionSet());
        EXPECT_FLOAT_EQ(c.width, options.GetWidth());
        EXPECT_FLOAT_EQ(c.height, options.GetHeight());
        EXPECT_FLOAT_EQ(c.flex, options.GetFlex());
    }
    // Null options are accepted and count as success, so a caller without options need not check
    // first.
    EXPECT_TRUE(handler.ApplyChildLayoutOptions(nullptr, Containers::CNamedAttributes()));
}

TEST_F(SkinUILayoutTest, ExposedLayoutProperties)
{
    ASSERT_TRUE(m_Window.LoadSkin(WriteSkin(
        "<ROW id=\"p\" h_align=\"left\" spacing=\"3\" min_spacing=\"0\" max_spacing=\"20\" "
        "h_margin=\"4\" display=\"false\"/>" +
        Using({"p.h_align", "p.spacing", "p.h_margin", "p.display", "p.layout_type",
               "p.internal_v_align", "p.flex"}))))
        << m_Window.ReportText();
    Layout::CGroupLayoutCell* cell = dynamic_cast<Layout::CGroupLayoutCell*>(FirstCell());
    ASSERT_NE(nullptr, cell);

    // An alignment is exposed as an integer from 0 to 2. Writing 1.7 must read back as 1, which
    // shows truncation, since rounding would give 2.
    SkinEngine::TICaptureParam* hAlign = Param("p.h_align");
    ASSERT_NE(nullptr, hAlign);
    EXPECT_EQ(0.0f, hAlign->GetValue());
    EXPECT_STREQ("H Align", hAlign->GetInfo().GetName());
    EXPECT_EQ(DataModel::Objects::IConstParamInfo::kInteger, hAlign->GetInfo().GetType());
    EXPECT_EQ(2.0f, hAlign->GetInfo().GetMax());
    hAlign->SetValue(1.7f);
    EXPECT_EQ(1.0f, hAlign->GetValue()) << "an enumeration is written as an integer";

    // The range comes from min_spacing and max_spacing, and the default is the value written in
    // the skin. Writing the parameter changes the live cell.
    SkinEngine::TICaptureParam* spacing = Param("p.spacing");
    ASSERT_NE(nullptr, spacing);
    EXPECT_EQ(3.0f, spacing->GetValue());
    EXPECT_EQ(0.0f, spacing->GetInfo().GetMin());
    EXPECT_EQ(20.0f, spacing->GetInfo().GetMax());
    EXPECT_EQ(3.0f, spacing->GetInfo().GetDefault());
    spacing->SetValue(9.0f);
    EXPECT_EQ(9, cell->GetSpacing());

    // No minimum was given for this margin, so the built-in lower bound of -100 applies.
    SkinEngine::TICaptureParam* margin = Param("p.h_margin");
    ASSERT_NE(nullptr, margin);
    EXPECT_EQ(-100.0f, margin->GetInfo().GetMin());
    EXPECT_EQ(4.0f, margin->GetValue());

    SkinEngine::TICaptureParam* display = Param("p.display");
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(0.0f, display->GetValue());
    display->SetValue(1.0f);
    EXPECT_TRUE(cell->IsDisplayed());

    // The layout type stays writable after the load: the ROW reads as 0, and writing 2 turns the
    // same cell into a stack.
    SkinEngine::TICaptureParam* type = Param("p.layout_type");
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(0.0f, type->GetValue());
    type->SetValue(2.0f);
    EXPECT_EQ(Layout::kStackLayout, cell->GetLayoutType());

    // The skin sets neither of these attributes, yet both are exposed because their names are
    // used.
    ASSERT_NE(nullptr, Param("p.internal_v_align"));
    EXPECT_EQ(1.0f, Param("p.internal_v_align")->GetValue());
    ASSERT_NE(nullptr, Param("p.flex"));
    EXPECT_STREQ("Flex", Param("p.flex")->GetInfo().GetName());

    // Names the skin never uses are not made.
    EXPECT_EQ(nullptr, Param("p.v_align"));
    EXPECT_EQ(nullptr, Param("p.v_margin"));
}

TEST_F(SkinUILayoutTest, ASecondCellWithAUsedIdFails)
{
    // The clash is over the exposed name "p.h_align": the second cell fails although it sets no
    // h_align itself, since exposure depends on the id and the used name.
    EXPECT_FALSE(m_Window.LoadSkin(
        WriteSkin("<CELL id=\"p\" h_align=\"left\"/><CELL id=\"p\"/>" + Using({"p.h_align"}))));
    EXPECT_TRUE(m_Window.Has(kError, "Fatal error: skin parsing failed")) << m_Window.ReportText();
    m_Window.UnloadSkin();

    // An empty id exposes nothing, so nothing clashes. (The name is declared used directly: a
    // knob bound to it would fail the load, as nothing makes it.)
    const std::string path = WriteSkin("<CELL id=\"\"/><CELL id=\"\"/>");
    SkinEngine::ISkinModelExposure* exposure = m_Window.PreParseSkin(path);
    ASSERT_NE(nullptr, exposure) << m_Window.ReportText();
    // This has to come between the pre-parse and the load of the same path. If empty ids were
    // exposed, both cells would claim ".h_align" and the load would fail as above.
    exposure->DeclareUsed(".h_align");
    EXPECT_TRUE(m_Window.LoadSkin(path)) << m_Window.ReportText();
    EXPECT_EQ(nullptr, Param(".h_align"));
}

} // namespace

namespace
{

// Without any parent (no SKIN around it) a cell would belong to nobody: the skin data keeps it.
TEST(SkinUILayoutNoParentTest, ACellWithoutAnyParentBelongsToTheSkinData)
{
    Testing::CManualTimerProvider timers;
    GUITest::CNullThreadInvoker invoker;
    CoreUtilities::CMemMessageLog log;
    SkinEngine::CGUISkinData data(&timers, &invoker, &log);
    SkinEngine::CSkinParser parser(&log);
    SkinEngine::CSkinUIElementsHandler handler(&log, &parser, data,
                                               &GUI::CResourcesManager::GetInstance(), nullptr);
    // With the cell stack empty the column has no parent, so it is added to the data's root cells.
    // It then stays on the stack as the parent of the next cell.
    EXPECT_TRUE(handler.BuildColumn(Containers::CNamedAttributes()));
    EXPECT_EQ(1u, handler.GetCellStackSize());
    EXPECT_EQ(1u, data.GetRootCellsCount());
    EXPECT_TRUE(handler.BuildRow(Containers::CNamedAttributes()));
    EXPECT_EQ(1u, data.GetRootCellsCount()) << "the row is the column's";
    EXPECT_TRUE(handler.EndCell());
    EXPECT_TRUE(handler.EndCell());
    EXPECT_EQ(0u, handler.GetCellStackSize());
    EXPECT_EQ(0u, handler.GetFontStackSize());
    // Both cells have been ended by now, so the handler's stack holds no pointer to a cell deleted
    // here.
    data.Clear(); // deletes the column and with it the row (checked by the sanitizer)
}

} // namespace
