// The editor's pointer input through a skin in a real Kit window: which right clicks open the
// plug-in menu, where a mouse-coordinates pad reads the pointer, and the tooltips of buttons
// whose action is off.
#include "EditorTestObjects.h"

#include "Zephal/GUI/OpenGL/GUI3DObjectViewer.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"

namespace EditorTest
{
namespace
{

// Counts the menus the editor opens instead of showing them.
class CMenuCountingEditor : public CAudioPluginSkinGUI
{
public:
    explicit CMenuCountingEditor(const char* folder) : CAudioPluginSkinGUI(folder) {}
    void OpenMenu() override { ++menus; }
    int menus = 0;
};

// A pad over the left 100 x 100 pixels (as the factory skins lay one over their graph), and
// right of it, from the top: a parameter button (the right button resets it), a momentary
// switch, the Undo action (off: nothing to undo) with its tooltip and a text label.
const char* const kSkin =
    "<SKIN width=\"160\" height=\"120\" layout_type=\"layer_stack\">"
    "<PARAM id=\"mouse_x\" min=\"0\" max=\"1\" default=\"0.25\"/>"
    "<PARAM id=\"mouse_y\" min=\"0\" max=\"1\" default=\"0.25\"/>"
    "<PARAM id=\"show\" type=\"boolean\" default=\"1\" persistent=\"true\"/>"
    "<PARAM id=\"restart\" type=\"boolean\" default=\"0\"/>"
    "<XY_PARAM_PAD x_param_id=\"mouse_x\" y_param_id=\"mouse_y\" h_position=\"0\""
    " v_position=\"0\" width=\"100\" height=\"100\"/>"
    "<INVISIBLE_PARAM_BUTTON param_id=\"show\" h_position=\"110\" v_position=\"0\" width=\"40\""
    " height=\"20\"/>"
    "<INVISIBLE_PARAM_TOGGLE_SWITCH param_id=\"restart\" h_position=\"110\" v_position=\"30\""
    " width=\"40\" height=\"20\"/>"
    "<INVISIBLE_ACTION_BUTTON action_id=\"Undo\" h_position=\"110\" v_position=\"60\" width=\"40\""
    " height=\"20\"><TOOLTIP text=\"Undo the last change\"/></INVISIBLE_ACTION_BUTTON>"
    "<TEXT value=\"Label\" h_position=\"110\" v_position=\"90\" width=\"40\" height=\"14\"/>"
    "</SKIN>";

class AudioPluginSkinGUIInputTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        EXPECT_TRUE(m_Folder.WriteFile("Skins/default.xml", kSkin));
        m_Counting.reset(new CMenuCountingEditor(m_DataFolder.c_str()));
        m_Counting->GetSkinWindow().SetShowReport(false);
        m_Counting->SetConnections(&m_Connections);
        ASSERT_TRUE(m_Counting->Open(Parent()));
        ASSERT_TRUE(m_Counting->GetSkinWindow().IsLoaded());
        m_Counting->Show(true);
        m_Host->window->MakeKeyAndOrderFront(nullptr);
        m_Driver.PumpUntilIdle();
    }
    void TearDown() override
    {
        m_Counting.reset();
        EditorFixture::TearDown();
    }
    SkinEngine::TICaptureParam* Param(const char* id)
    {
        return SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
            m_Counting->GetSkinWindow().GetSkinData().GetModel().GetAllObjects(), id, false);
    }
    float Value(const char* id) { return Param(id) ? Param(id)->GetValue() : -1.0f; }

    std::unique_ptr<CMenuCountingEditor> m_Counting;
};

// A right click opens the plug-in menu wherever no control takes the right button: over the
// pad, an action button, a momentary switch, a label or the bare skin. A parameter button
// keeps its right-button reset and opens no menu.
TEST_F(AudioPluginSkinGUIInputTest, ARightClickOpensTheMenuWhereNoControlTakesTheRightButton)
{
    ASSERT_NE(nullptr, Param("show"));
    const struct
    {
        const char* where;
        int x, y;
        int menus;
    } cases[] = {
        {"pad, middle", 50, 50, 1},       {"pad, corner", 0, 0, 1}, {"action button", 130, 70, 1},
        {"momentary switch", 130, 40, 1}, {"label", 130, 95, 1},    {"bare skin", 155, 115, 1},
        {"parameter button", 130, 10, 0},
    };
    for (const auto& c : cases)
    {
        Param("show")->SetValue(0.0f);
        const int before = m_Counting->menus;
        m_Driver.Click(m_Host->window, c.x, c.y, 1);
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(c.menus, m_Counting->menus - before) << c.where;
        if (c.menus == 0)
            EXPECT_EQ(1.0f, Value("show")) << c.where << ": reset to its default";
        else
            EXPECT_EQ(0.0f, Value("show")) << c.where << ": no parameter touched";
    }
    EXPECT_EQ(0.0f, Value("restart")) << "the switch was not pressed";
}

// The pad reads the pointer from the very move that enters it, every row and column of it
// (the top row is its highest value), and again after the pointer left the window.
TEST_F(AudioPluginSkinGUIInputTest, ThePadReadsThePointerFromItsFirstEntryOnEveryRow)
{
    const struct
    {
        const char* move;
        int x, y;
        float mouseX, mouseY;
    } moves[] = {
        {"outside the pad", 130, 110, 0.25f, 0.25f},
        {"entering at the top row", 50, 0, 50.0f / 99.0f, 1.0f},
        {"the left column", 0, 40, 0.0f, 59.0f / 99.0f},
        {"the last pixel", 99, 99, 1.0f, 0.0f},
    };
    for (const auto& m : moves)
    {
        m_Driver.MouseMoved(m_Host->window, m.x, m.y);
        m_Driver.PumpUntilIdle();
        EXPECT_NEAR(m.mouseX, Value("mouse_x"), 1e-5) << m.move;
        EXPECT_NEAR(m.mouseY, Value("mouse_y"), 1e-5) << m.move;
    }
    // Out of the window over the pad's edge, and back in somewhere else.
    m_Driver.MouseExited(m_Host->window, 99, 99);
    m_Driver.MouseMoved(m_Host->window, 20, 80);
    m_Driver.PumpUntilIdle();
    EXPECT_NEAR(20.0f / 99.0f, Value("mouse_x"), 1e-5);
    EXPECT_NEAR(19.0f / 99.0f, Value("mouse_y"), 1e-5);
}

// A button whose action is off (Undo with nothing to undo) still shows its tooltip.
TEST_F(AudioPluginSkinGUIInputTest, AnActionButtonThatIsOffShowsItsTooltip)
{
    ASSERT_FALSE(m_History.CanUndo());
    EXPECT_EQ("Undo the last change", m_Driver.ToolTipAt(m_Host->window, 130, 70));
    EXPECT_EQ("", m_Driver.ToolTipAt(m_Host->window, 130, 10)) << "no tooltip there";
}

} // namespace
} // namespace EditorTest

namespace EditorTest
{
namespace
{

// An editor whose skin cannot be shown still opens the plug-in menu on a right click, the way
// to another skin: a skin with a size no window can have, one of no size at all, and no skin
// (every skin of the chain refused). Each editor has a size the host can show.
typedef EditorFixture AudioPluginSkinGUIUnshownSkinTest;

TEST_F(AudioPluginSkinGUIUnshownSkinTest, ARightClickOpensTheMenuWhateverTheSkinShows)
{
    const struct
    {
        const char* what;
        const char* skin;
        bool loads;
    } cases[] = {
        {"a height below 0", "<SKIN width=\"120\" height=\"-5\"/>", true},
        {"a size of 0", "<SKIN width=\"0\" height=\"0\" background_color=\"#102030\"/>", true},
        {"no skin loads", "<MODEL/>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_Folder.WriteFile("Skins/default.xml", c.skin));
        CMenuCountingEditor editor(m_DataFolder.c_str());
        editor.GetSkinWindow().SetShowReport(false);
        editor.SetConnections(&m_Connections);
        if (!c.loads)
        {
            Cancel();
            Alerts(2);
        }
        ASSERT_TRUE(editor.Open(Parent()));
        EXPECT_EQ(c.loads, editor.GetSkinWindow().IsLoaded());
        editor.Show(true);
        m_Host->window->MakeKeyAndOrderFront(nullptr);
        m_Driver.PumpUntilIdle();
        const Core::C2DSize size = editor.GetSize();
        EXPECT_GT(size.width, 0);
        EXPECT_GT(size.height, 0);
        for (const Core::C2DPoint& at : {Core::C2DPoint(size.width / 2, size.height / 2),
                                         Core::C2DPoint(size.width - 1, size.height - 1)})
        {
            const int before = editor.menus;
            m_Driver.Click(m_Host->window, at.x, at.y, 1);
            m_Driver.PumpUntilIdle();
            EXPECT_EQ(1, editor.menus - before) << "at " << at.x << "," << at.y;
        }
        // Ctrl + left click, the one-button mouse's way.
        const int before = editor.menus;
        m_Driver.Click(m_Host->window, size.width / 2, size.height / 2, 0, Kit::kNSControlKeyMask);
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(1, editor.menus - before) << "Ctrl + click";
        // The menu itself pops up over the skin, or over the editor's own view.
        const size_t shown = Kit::Scripts::GetMenuRecords().size();
        m_Driver.ScriptMenuDismiss();
        editor.CAudioPluginSkinGUI::OpenMenu();
        EXPECT_EQ(shown + 1, Kit::Scripts::GetMenuRecords().size());
    }
}

// The 3D view keeps a left press with Control for its pan (Control+drag moves the scene), yet
// a Control click that does not move is the one-button mouse's right click there too: it puts
// the view back as a right click does, and neither opens the plug-in menu. A Control press
// dragged away and back is a pan, not a click. Beside the view a Control click opens the menu.
class AudioPluginSkinGUI3DViewInputTest : public EditorFixture
{
protected:
    // Opens an editor on a 300 x 200 skin with a 200 x 200 3D view at its left and answers the
    // view (null where it could not be opened).
    GUI::OpenGL::CGUI3DObjectViewer* OpenView(CMenuCountingEditor& editor)
    {
        if (!m_Folder.WriteFile("Skins/default.xml",
                                "<SKIN width=\"300\" height=\"200\" layout_type=\"layer_stack\">"
                                "<VIEW_3D id=\"v\" h_position=\"0\" v_position=\"0\" "
                                "width=\"200\" height=\"200\"/></SKIN>"))
            return nullptr;
        editor.GetSkinWindow().SetShowReport(false);
        editor.SetConnections(&m_Connections);
        if (!editor.Open(Parent()) || !editor.GetSkinWindow().IsLoaded())
            return nullptr;
        editor.Show(true);
        m_Host->window->MakeKeyAndOrderFront(nullptr);
        m_Driver.PumpUntilIdle();
        GUI::OpenGL::CGUI3DObjectViewer* view = nullptr;
        for (GUI::IChildCreate* widget : editor.GetSkinWindow().GetSkinData().GetWidgets())
            if (auto* found = dynamic_cast<GUI::OpenGL::CGUI3DObjectViewer*>(widget))
                view = found;
        return view;
    }
};

TEST_F(AudioPluginSkinGUI3DViewInputTest, AControlClickThatDoesNotMoveIsARightClickThere)
{
    CMenuCountingEditor editor(m_DataFolder.c_str());
    GUI::OpenGL::CGUI3DObjectViewer* view = OpenView(editor);
    ASSERT_NE(nullptr, view);
    const float home = view->GetTranslationX();
    const unsigned long control = Kit::kNSControlKeyMask;
    Kit::CNSWindow* window = m_Host->window;

    // Control+drag pans.
    m_Driver.MouseDown(window, 100, 100, 0, control);
    m_Driver.MouseDragged(window, 150, 100, 0, control);
    m_Driver.MouseUp(window, 150, 100, 0, control);
    m_Driver.PumpUntilIdle();
    const float panned = view->GetTranslationX();
    EXPECT_NE(home, panned) << "the drag pans";
    EXPECT_EQ(0, editor.menus);

    // A Control press dragged away and back is still a pan: the view is not put back.
    m_Driver.MouseDown(window, 100, 100, 0, control);
    m_Driver.MouseDragged(window, 120, 100, 0, control);
    m_Driver.MouseDragged(window, 100, 100, 0, control);
    m_Driver.MouseUp(window, 100, 100, 0, control);
    m_Driver.PumpUntilIdle();
    EXPECT_NEAR(panned, view->GetTranslationX(), 1e-4);
    EXPECT_EQ(0, editor.menus);

    // A Control click that does not move: the right click's reset, no menu.
    m_Driver.Click(window, 100, 100, 0, control);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(home, view->GetTranslationX()) << "the view is put back";
    EXPECT_EQ(0, editor.menus);
    EXPECT_FALSE(view->GetEditCapture().IsCaptured());

    // The same as a right click.
    view->SetTranslationX(panned);
    m_Driver.Click(window, 100, 100, 1);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(home, view->GetTranslationX());
    EXPECT_EQ(0, editor.menus);

    // Beside the view, the plug-in menu.
    m_Driver.Click(window, 250, 100, 0, control);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1, editor.menus);
}

// A Control press that the hand moves a little before its release is still a click (the view is
// put back); one that goes beyond the click distance is a pan from where it was pressed.
TEST_F(AudioPluginSkinGUI3DViewInputTest, AControlPressMovedLessThanTheClickDistanceIsAClick)
{
    CMenuCountingEditor editor(m_DataFolder.c_str());
    GUI::OpenGL::CGUI3DObjectViewer* view = OpenView(editor);
    ASSERT_NE(nullptr, view);
    const float homeX = view->GetTranslationX();
    const float homeY = view->GetTranslationY();
    const unsigned long control = Kit::kNSControlKeyMask;
    Kit::CNSWindow* window = m_Host->window;
    const struct
    {
        double dx;
        double dy;
        bool click;
    } cases[] = {
        {0, 0, true},   {1, 0, true},   {0, 1, true},   {-2, 2, true}, {3, 0, true},
        {0, -3, true},  {3, 3, true},   {-4, 4, true},  {5, 0, false}, {0, 5, false},
        {-5, 1, false}, {20, 0, false}, {3, 30, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "moved " << c.dx << ", " << c.dy);
        view->SetTranslationX(0.5f);
        view->SetTranslationY(-0.25f);
        m_Driver.MouseDown(window, 100, 100, 0, control);
        m_Driver.MouseDragged(window, 100 + c.dx, 100 + c.dy, 0, control);
        m_Driver.MouseUp(window, 100 + c.dx, 100 + c.dy, 0, control);
        m_Driver.PumpUntilIdle();
        const bool reset = view->GetTranslationX() == homeX && view->GetTranslationY() == homeY;
        EXPECT_EQ(c.click, reset);
        if (!c.click)
        {
            EXPECT_TRUE(view->GetTranslationX() != 0.5f || view->GetTranslationY() != -0.25f)
                << "panned";
        }
        EXPECT_EQ(0, editor.menus);
        EXPECT_FALSE(view->GetEditCapture().IsCaptured());
    }
}

// A skin chosen from Set Preset Skin whose size no window can have loads with its warning and
// gives a working editor: a size the host can show, and the menu on a right click.
TEST_F(AudioPluginSkinGUIUnshownSkinTest, ASkinChosenWithASizeThatCannotBeShownGivesAWorkingEditor)
{
    WriteSkin("Skins/default.xml", 120, 80);
    const std::string bad = WriteSkin("Skins/bad.xml", 300, -2);
    CMenuCountingEditor editor(m_DataFolder.c_str());
    editor.GetSkinWindow().SetShowReport(false);
    editor.SetConnections(&m_Connections);
    ASSERT_TRUE(editor.Open(Parent()));
    editor.Show(true);
    m_Host->window->MakeKeyAndOrderFront(nullptr);
    Choose(bad);
    editor.SetPresetSkin();
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(bad, editor.GetSkinPath());
    EXPECT_TRUE(editor.GetSkinWindow().IsLoaded());
    bool warned = false;
    for (const auto& entry : editor.GetSkinWindow().GetLastReport())
        warned = warned || entry.second.find("SKIN: height '-2' is not a size") == 0;
    EXPECT_TRUE(warned);
    const Core::C2DSize size = editor.GetSize();
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
    const int before = editor.menus;
    m_Driver.Click(m_Host->window, size.width / 2, size.height / 2, 1);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1, editor.menus - before);
    EXPECT_TRUE(AlertTexts().empty());
}

} // namespace
} // namespace EditorTest
