// The parameter controls, buttons, switches and action buttons built from skins in a real skin
// window: what each element configures, its default mouse sensitivity, its natural size and
// its connection to the model.
#include "SkinKitFixture.h"
#include "Zephal/GUI/LightWidgetTestObjects.h"

#include "Zephal/DataModel/GUIWidgets/GUIImageActionButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamDropDownList.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamLinearMeter.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamMeter.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamToggleSwitch.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamDropDownList.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamToggleSwitch.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Zephal/DataModel/GUIWidgets/SkinLinearParamSlider.h"
#include "Zephal/DataModel/Objects/Action.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zephal;
using namespace Zephal::DataModel::GUIWidgets;

namespace
{

// The tests below share one pattern. Pictures are written first because the skin names them, then
// a small skin is loaded, and the widgets are fetched by type and indexed in the order the skin
// declares them. Load and the widget counts are checked with ASSERT, which leaves the test at
// once, because the lines after them index or dereference the results. Clicks go through m_Driver,
// and the model is read only after PumpUntilIdle has run the queued work.
class SkinControlElementsTest : public SkinUITest::SkinKitTest
{
};

// Three knobs share one picture and differ only in attributes, so each expectation isolates one
// rule: a missing or -1 positions_count falls back to the frame count, and 0 gives a single
// position.
TEST_F(SkinControlElementsTest, KnobFramesArePositionsUnlessPositionsCountSaysOtherwise)
{
    // 128 square frames of 20 by 20 stacked vertically, 2560 pixels high in total;
    // images_count="128" divides the height back into 20.
    WritePicture("knob.png", 20, 20 * 128);
    ASSERT_TRUE(
        Load(WriteSkin("<PARAM id=\"p\"/>"
                       "<IMAGE_PARAM_KNOB param_id=\"p\" image=\"knob.png\" images_count=\"128\"/>"
                       "<IMAGE_PARAM_KNOB param_id=\"p\" image=\"knob.png\" images_count=\"128\" "
                       "positions_count=\"-1\" mouse_sensitive=\"no\"/>"
                       "<IMAGE_PARAM_KNOB param_id=\"p\" image=\"knob.png\" images_count=\"128\" "
                       "positions_count=\"0\" mouse_sensitive=\"false\"/>")))
        << Report();
    std::vector<CGUIImageParamKnob*> knobs = Find<CGUIImageParamKnob>();
    ASSERT_EQ(3u, knobs.size());
    EXPECT_EQ(128, knobs[0]->GetControl().GetPositionsCount());
    EXPECT_EQ(128, knobs[1]->GetControl().GetPositionsCount());
    EXPECT_EQ(1, knobs[2]->GetControl().GetPositionsCount());
    EXPECT_EQ(Core::C2DSize(20, 20), knobs[0]->GetSize()) << "one frame";
    EXPECT_TRUE(knobs[0]->IsMouseSensitive());
    // The skin says mouse_sensitive="no" here, and the knob stays sensitive: "no" does not switch
    // it off, while "false" on the third knob does.
    EXPECT_TRUE(knobs[1]->IsMouseSensitive());
    EXPECT_FALSE(knobs[2]->IsMouseSensitive());
    // Compares addresses: the control must hold the model's own parameter object, not a copy with
    // an equal value.
    EXPECT_EQ(&knobs[0]->GetControl().GetWritableParam(), Param("p"));
}

// Each meter type appears once without mouse_sensitive and once with "true", which shows that the
// default for meters is off, the opposite of knobs and sliders.
TEST_F(SkinControlElementsTest, MetersAreMouseSensitiveOnlyWhenAsked)
{
    // The same 10 by 40 picture is read in two ways: the frame meter splits it into two frames 20
    // high, the linear meter uses it whole as a track.
    WritePicture("meter.png", 10, 40);
    ASSERT_TRUE(Load(
        WriteSkin("<PARAM id=\"p\" min=\"0\" max=\"1\"/>"
                  "<IMAGE_PARAM_METER param_id=\"p\" image=\"meter.png\"/>"
                  "<IMAGE_PARAM_METER param_id=\"p\" image=\"meter.png\" mouse_sensitive=\"true\"/>"
                  "<IMAGE_PARAM_LINEAR_METER param_id=\"p\" image=\"meter.png\"/>"
                  "<IMAGE_PARAM_LINEAR_METER param_id=\"p\" image=\"meter.png\" "
                  "mouse_sensitive=\"true\"/>")))
        << Report();
    std::vector<CGUIImageParamMeter*> meters = Find<CGUIImageParamMeter>();
    std::vector<CGUIImageParamLinearMeter*> linear = Find<CGUIImageParamLinearMeter>();
    ASSERT_EQ(2u, meters.size());
    ASSERT_EQ(2u, linear.size());
    EXPECT_FALSE(meters[0]->IsMouseSensitive());
    EXPECT_TRUE(meters[1]->IsMouseSensitive());
    EXPECT_FALSE(linear[0]->IsMouseSensitive());
    EXPECT_TRUE(linear[1]->IsMouseSensitive());
    EXPECT_EQ(Core::C2DSize(10, 20), meters[0]->GetSize()) << "one of two stacked frames";
    EXPECT_EQ(Core::C2DSize(10, 40), linear[0]->GetSize()) << "the track without a thumb";
    Param("p")->SetValue(0.75f);
    // With two frames the only positions are 0 and 1, so 0.75 snaps to the nearer one, 1. The
    // linear meter has no frames to snap to and shows 0.75 unchanged.
    EXPECT_FLOAT_EQ(1.0f, meters[0]->GetViewer().GetPosition()) << "two frames, two positions";
    EXPECT_FLOAT_EQ(0.75f, linear[0]->GetViewer().GetPosition());
}

// The second slider sets positions_count and width but no height, which shows that an explicit
// width replaces only that dimension and the height still comes from the graphics.
TEST_F(SkinControlElementsTest, SliderPositionsAndSize)
{
    WritePicture("track.png", 8, 50);
    WritePicture("thumb.png", 12, 6);
    ASSERT_TRUE(Load(WriteSkin(
        "<PARAM id=\"p\"/>"
        "<IMAGE_PARAM_SLIDER param_id=\"p\" image=\"track.png\" thumb_image=\"thumb.png\"/>"
        "<IMAGE_PARAM_SLIDER param_id=\"p\" image=\"track.png\" thumb_image=\"thumb.png\" "
        "positions_count=\"3\" width=\"100\"/>")))
        << Report();
    std::vector<CSkinLinearParamSlider*> sliders = Find<CSkinLinearParamSlider>();
    ASSERT_EQ(2u, sliders.size());
    EXPECT_EQ(-1, sliders[0]->GetControl().GetPositionsCount())
        << "continuous without the attribute";
    EXPECT_EQ(3, sliders[1]->GetControl().GetPositionsCount());
    // The natural size is taken from the graphics instead of being written as numbers, because it
    // depends on how the 12 pixel wide thumb and the 8 pixel wide track are laid out together.
    const Core::C2DSize natural = sliders[0]->GetSliderGraphics().ComputeSize();
    EXPECT_EQ(natural, sliders[0]->GetSize());
    EXPECT_EQ(Core::C2DSize(100, natural.height), sliders[1]->GetSize());
    EXPECT_TRUE(sliders[0]->IsMouseSensitive());
}

// Both sliders drive the same integer parameter with the same curve, so positions_count is the
// only difference between them. The value is set from the model first and then by a click, to
// cover both directions of the binding.
TEST_F(SkinControlElementsTest, SliderWithoutPositionsCountIsContinuousOverAnIntegerParameter)
{
    WritePicture("track.png", 8, 50);
    WritePicture("thumb.png", 12, 6);
    // A response curve shows where the positions would snap: value 3 of 0..10 lies between
    // two of the 11 natural positions.
    ASSERT_TRUE(Load(WriteSkin(
        "<PARAM id=\"n\" type=\"integer\" min=\"0\" max=\"10\"/>"
        "<ROW>"
        "<IMAGE_PARAM_SLIDER param_id=\"n\" image=\"track.png\" thumb_image=\"thumb.png\" "
        "response_curve=\"square\"/>"
        "<IMAGE_PARAM_SLIDER param_id=\"n\" image=\"track.png\" thumb_image=\"thumb.png\" "
        "response_curve=\"square\" positions_count=\"11\"/>"
        "</ROW>")))
        << Report();
    std::vector<CSkinLinearParamSlider*> sliders = Find<CSkinLinearParamSlider>();
    ASSERT_EQ(2u, sliders.size());
    DataModel::Controls::CParamControl& continuous = sliders[0]->GetControl();
    DataModel::Controls::CParamControl& stepped = sliders[1]->GetControl();
    ASSERT_EQ(&continuous.GetWritableParam(), Param("n"));
    // An integer range of 0..10 has 11 natural positions, and binding to it must not replace the
    // -1 that marks the slider as continuous.
    EXPECT_EQ(-1, continuous.GetPositionsCount()) << "still continuous once bound to the integer";
    EXPECT_EQ(11, stepped.GetPositionsCount());
    // The 11 even positions are the multiples of 0.1, so a position times 10 is whole exactly on a
    // step: 0.5 gives 5 and is on one, 0.55 gives 5.5 and is off. The 0.01 tolerance absorbs float
    // rounding.
    auto offTheSteps = [](float position)
    {
        const float scaled = position * 10.0f;
        return std::fabs(scaled - std::round(scaled)) > 0.01f;
    };

    Param("n")->SetValue(3.0f);
    m_Driver.PumpUntilIdle();
    EXPECT_TRUE(offTheSteps(continuous.GetPosition())) << continuous.GetPosition();
    // Being off the steps is not enough: the thumb must stand exactly where the control's own
    // curve puts the value 3.
    EXPECT_FLOAT_EQ(continuous.ValueToPosition(3.0f, true), continuous.GetPosition());
    EXPECT_FALSE(offTheSteps(stepped.GetPosition())) << stepped.GetPosition();

    // A click on the track, away from the thumb, near the top of the vertical travel: the
    // value stays whole, the thumb stops between the steps.
    Core::C2DPoint p = sliders[0]->GetPosition();
    // A widget's position is relative to its parent, while the click needs window coordinates, so
    // the offsets of all ancestors are added up.
    for (GUI::ILightWidget* parent = sliders[0]->GetParent(); parent != nullptr;
         parent = parent->GetParent())
    {
        p.x += parent->GetPosition().x;
        p.y += parent->GetPosition().y;
    }
    const Core::C2DPoint track = sliders[0]->GetSliderGraphics().GetTrackOrigin();
    // The track may start inside the widget, hence its origin is added. Then 4 is the middle of
    // the 8 pixel width, and 10 is a point in the upper part of the 50 pixel height.
    m_Driver.Click(m_Host->window, p.x + track.x + 4, p.y + track.y + 10);
    m_Driver.PumpUntilIdle();
    const float value = Param("n")->GetValue();
    // The strict bounds show that the click raised the value from 3 and did not simply jump to the
    // maximum.
    EXPECT_GT(value, 3.0f);
    EXPECT_LT(value, 10.0f);
    EXPECT_EQ(std::round(value), value);
    EXPECT_TRUE(offTheSteps(continuous.GetPosition())) << continuous.GetPosition();
}

// Under a square response the first values of 0..10 lie far more than a pixel apart: a wheel
// notch on the continuous slider still moves one value, in both directions, and leaves 0.
TEST_F(SkinControlElementsTest, WheelOnAContinuousSliderOverAnIntegerMovesOneValue)
{
    WritePicture("track.png", 8, 50);
    WritePicture("thumb.png", 12, 6);
    ASSERT_TRUE(Load(WriteSkin(
        "<PARAM id=\"n\" type=\"integer\" min=\"0\" max=\"10\"/>"
        "<ROW>"
        "<IMAGE_PARAM_SLIDER param_id=\"n\" image=\"track.png\" thumb_image=\"thumb.png\" "
        "response_curve=\"square\"/>"
        "</ROW>")))
        << Report();
    std::vector<CSkinLinearParamSlider*> sliders = Find<CSkinLinearParamSlider>();
    ASSERT_EQ(1u, sliders.size());
    ASSERT_EQ(-1, sliders[0]->GetControl().GetPositionsCount());
    // One notch straight to the slider's mouse target, as the focus routing hands it on.
    auto wheel = [&](int delta)
    {
        // A minimal wheel event that carries only a delta and reports no modifier key as pressed.
        // It is a temporary that lives just for the OnMouseWheel call.
        class CNotch : public GUITest::CPlainEvent, public virtual GUI::IMouseWheelEvent
        {
        public:
            explicit CNotch(int delta) : m_Delta(delta) {}
            int GetDelta() const override { return m_Delta; }
            bool IsModifierPressed(int) const override { return false; }

        private:
            int m_Delta;
        };
        sliders[0]->GetMouseTarget().OnMouseWheel(CNotch(delta));
        m_Driver.PumpUntilIdle();
        return Param("n")->GetValue();
    };

    Param("n")->SetValue(3.0f);
    m_Driver.PumpUntilIdle();
    // The sequence goes 3, 4, 3, 2: one notch up is undone by one notch down, and a further notch
    // keeps going. Exact comparison is fine because small whole numbers have exact float values.
    EXPECT_EQ(4.0f, wheel(1));
    EXPECT_EQ(3.0f, wheel(-1));
    EXPECT_EQ(2.0f, wheel(-1));
    // The bottom end is tested separately: a step too small to reach the next whole value would
    // round back to 0 and leave the slider stuck there.
    Param("n")->SetValue(0.0f);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1.0f, wheel(1));
    EXPECT_EQ(2.0f, wheel(1));
    Param("n")->SetValue(10.0f);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(10.0f, wheel(1)) << "the top stays the top";
}

// Each button has its own parameter, so a click on one cannot move another. The three cases are
// stepping with the default wrap, stepping with loop="false", and a button with no positions to
// step through.
TEST_F(SkinControlElementsTest, ParameterButtonsStepThroughThePositions)
{
    // Three frames of 20 by 20, one for each of the values 0, 1 and 2, which map to the positions
    // 0, 0.5 and 1.
    WritePicture("b.png", 20, 60);
    ASSERT_TRUE(Load(WriteSkin(
        "<PARAM id=\"n\" type=\"integer\" min=\"0\" max=\"2\"/>"
        "<PARAM id=\"m\" type=\"integer\" min=\"0\" max=\"2\"/>"
        "<PARAM id=\"r\"/>"
        "<ROW>"
        "<IMAGE_PARAM_BUTTON param_id=\"n\" image=\"b.png\" images_count=\"3\"/>"
        "<IMAGE_PARAM_BUTTON param_id=\"m\" image=\"b.png\" images_count=\"3\" loop=\"false\"/>"
        "<INVISIBLE_PARAM_BUTTON param_id=\"r\" width=\"20\" height=\"20\"/>"
        "</ROW>")))
        << Report();
    std::vector<CGUIImageParamButton*> buttons = Find<CGUIImageParamButton>();
    ASSERT_EQ(2u, buttons.size());
    EXPECT_EQ(Core::C2DSize(20, 20), buttons[0]->GetSize());
    // Where the buttons are in the window.
    auto centre = [](GUI::ILightWidget* widget)
    {
        Core::C2DPoint p = widget->GetPosition();
        for (GUI::ILightWidget* parent = widget->GetParent(); parent != nullptr;
             parent = parent->GetParent())
        {
            p.x += parent->GetPosition().x;
            p.y += parent->GetPosition().y;
        }
        return Core::C2DPoint(p.x + widget->GetSize().width / 2,
                              p.y + widget->GetSize().height / 2);
    };
    std::vector<float> looping, stopping, continuous;
    // Four clicks are needed: two reach the last position, the third shows what happens at the
    // end, and the fourth shows that a wrapped button goes on stepping from the start.
    for (int i = 0; i < 4; ++i)
    {
        Core::C2DPoint a = centre(buttons[0]);
        m_Driver.Click(m_Host->window, a.x, a.y);
        Core::C2DPoint b = centre(buttons[1]);
        m_Driver.Click(m_Host->window, b.x, b.y);
        Core::C2DPoint c = centre(FindFirst<CGUIInvisibleParamButton>());
        m_Driver.Click(m_Host->window, c.x, c.y);
        m_Driver.PumpUntilIdle();
        looping.push_back(buttons[0]->GetControl().GetPosition());
        stopping.push_back(buttons[1]->GetControl().GetPosition());
        continuous.push_back(Param("r")->GetValue());
    }
    // From position 0 the clicks give 0.5 and 1, then the default wraps to 0 and continues to 0.5,
    // whereas loop="false" holds at 1.
    EXPECT_EQ((std::vector<float>{0.5f, 1.0f, 0.0f, 0.5f}), looping);
    EXPECT_EQ((std::vector<float>{0.5f, 1.0f, 1.0f, 1.0f}), stopping);
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}), continuous) << "no positions: no move";
}

// Without a picture there is no natural size, so a button with neither attributes nor content ends
// up 0 by 0. The toggle shows that a negative height becomes 0 while its valid width of 30 is
// kept.
TEST_F(SkinControlElementsTest, InvisibleElementsTakeTheirSizeOrFollowTheContent)
{
    ASSERT_TRUE(Load(
        WriteSkin("<PARAM id=\"p\"/>"
                  "<INVISIBLE_PARAM_BUTTON param_id=\"p\"/>"
                  "<INVISIBLE_PARAM_TOGGLE_SWITCH param_id=\"p\" width=\"30\" height=\"-5\"/>")))
        << Report();
    auto* button = FindFirst<CGUIInvisibleParamButton>();
    auto* toggle = FindFirst<CGUIInvisibleParamToggleSwitch>();
    ASSERT_NE(nullptr, button);
    ASSERT_NE(nullptr, toggle);
    EXPECT_EQ(Core::C2DSize(0, 0), button->GetSize());
    EXPECT_EQ(Core::C2DSize(30, 0), toggle->GetSize());
    EXPECT_TRUE(button->IsMouseSensitive());
    EXPECT_TRUE(toggle->IsMouseSensitive());
    EXPECT_EQ(&toggle->GetControl().GetWritableParam(), Param("p"));
}

TEST_F(SkinControlElementsTest, ToggleSwitchesAndActionButtons)
{
    WritePicture("s.png", 14, 9);
    // The skin names only s.png; this wider picture for the pushed state is picked up through its
    // file name, so it must exist before the load.
    WritePicture("s_pushed.png", 16, 9);
    ASSERT_TRUE(Load(
        WriteSkin("<PARAM id=\"p\"/>"
                  "<FUNCTION_INVOKE_ACTION id=\"go\" function=\"OpenUrl\" arg_url=\"'-x'\"/>"
                  "<FUNCTION_INVOKE_ACTION id=\"other\" function=\"OpenUrl\" arg_url=\"'-y'\"/>"
                  "<IMAGE_PARAM_TOGGLE_SWITCH param_id=\"p\" image=\"s.png\"/>"
                  "<IMAGE_ACTION_BUTTON action_id=\"go\" image=\"s.png\"/>"
                  "<INVISIBLE_ACTION_BUTTON action=\"other\" action_id=\"go\"/>")))
        << Report();
    auto* toggle = FindFirst<CGUIImageParamToggleSwitch>();
    auto* action = FindFirst<CGUIImageActionButton>();
    auto* invisible = FindFirst<CGUIInvisibleActionButton>();
    ASSERT_NE(nullptr, toggle);
    ASSERT_NE(nullptr, action);
    ASSERT_NE(nullptr, invisible);
    // The plain picture is 14 wide and the pushed one 16, so the switch takes 16 and does not
    // change size when its state changes.
    EXPECT_EQ(Core::C2DSize(16, 9), toggle->GetSize()) << "fitted to the largest state";
    EXPECT_EQ(&toggle->GetControl().GetWritableParam(), Param("p"));
    // The actions are looked up by id in the loaded model, so the slots below can be compared by
    // address. Nothing is clicked in this test, so neither action is invoked.
    auto* go = SkinEngine::FindDynamicObject<DataModel::Objects::IConstAction>(
        m_Window->GetSkinData().GetModel().GetAllObjects(), "go", false);
    auto* other = SkinEngine::FindDynamicObject<DataModel::Objects::IConstAction>(
        m_Window->GetSkinData().GetModel().GetAllObjects(), "other", false);
    ASSERT_NE(nullptr, go);
    EXPECT_EQ(go, &action->GetActionSlot().Get()) << "bound through action_id";
    // This button carries both attributes with different ids, which makes the precedence visible:
    // it is bound to "other", not to "go".
    EXPECT_EQ(other, &invisible->GetActionSlot().Get()) << "\"action\" wins";

    // After the unload every widget is back on its fallback object.
    m_Window->GetSkinData().Unload();
    // From here on "go" serves only as an address to compare and is not dereferenced, since the
    // unload ends the skin's use of it. The slot itself still returns an object.
    EXPECT_NE(go, &action->GetActionSlot().Get());
}

// Both buttons are bound to the same parameter, but only the invisible one has a content template,
// so the brackets in the menu titles show that the texts come from the button that was clicked.
TEST_F(SkinControlElementsTest, MenuButtonsListTheValuesInTheirOwnTexts)
{
    WritePicture("m.png", 12, 12);
    ASSERT_TRUE(
        Load(WriteSkin("<PARAM id=\"n\" type=\"integer\" min=\"0\" max=\"2\"/>"
                       "<INVISIBLE_PARAM_MENU_BUTTON param_id=\"n\" width=\"20\" height=\"20\" "
                       "content=\"[{value}]\"/>"
                       "<IMAGE_PARAM_MENU_BUTTON param_id=\"n\" image=\"m.png\"/>")))
        << Report();
    auto* invisible = FindFirst<CGUIInvisibleParamDropDownList>();
    auto* image = FindFirst<CGUIImageParamDropDownList>();
    ASSERT_NE(nullptr, invisible);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(Core::C2DSize(20, 20), invisible->GetSize());
    EXPECT_EQ(Core::C2DSize(12, 12), image->GetSize());
    EXPECT_TRUE(invisible->IsMouseSensitive());
    EXPECT_EQ(&invisible->GetControl().GetWritableParam(), Param("n"));
    EXPECT_EQ(&image->GetControl().GetWritableParam(), Param("n"));

    // The menu choice is scripted before the click, so that it is ready when the menu opens. Index
    // 2 is the third entry, which stands for the value 2.
    m_Driver.ScriptMenu(2);
    // The middle of the 20 by 20 invisible button, which is declared first in the skin.
    m_Driver.Click(m_Host->window, 10, 10);
    m_Driver.PumpUntilIdle();
    ASSERT_EQ(1u, m_Driver.MenuRecords().size());
    const Platform::Kit::SMenuRecord& menu = m_Driver.MenuRecords().back();
    // The integer range 0..2 gives one entry per value, three in total.
    ASSERT_EQ(3u, menu.Items.size());
    for (const Platform::Kit::SMenuItemRecord& item : menu.Items)
        EXPECT_EQ('[', item.Title.front()) << item.Title;
    EXPECT_FLOAT_EQ(2.0f, Param("n")->GetValue());
}

// The two controls set complementary colours, so together they show which colour each state falls
// back to when its own attribute is missing.
TEST_F(SkinControlElementsTest, ParamTextControlColoursAndSize)
{
    ASSERT_TRUE(Load(WriteSkin("<PARAM id=\"p\"/>"
                               "<PARAM_TEXT_CONTROL param_id=\"p\" text_color=\"#102030\" "
                               "text_color_hover=\"#405060\" width=\"80\"/>"
                               "<PARAM_TEXT_CONTROL param_id=\"p\" text_color_disabled=\"#010203\" "
                               "text_color_focus=\"#aabbcc\"/>")))
        << Report();
    std::vector<CGUIParamTextControl*> controls = Find<CGUIParamTextControl>();
    ASSERT_EQ(2u, controls.size());
    CTextControlGraphics& first = controls[0]->GetTextGraphics();
    // #102030 is 16, 32, 48 in decimal. State 1 takes text_color, and state 0 takes the same
    // because text_color_disabled is missing.
    EXPECT_TRUE(Graphics::CColor(16, 32, 48) == first.GetStateTextColor(1));
    EXPECT_TRUE(Graphics::CColor(16, 32, 48) == first.GetStateTextColor(0));
    EXPECT_TRUE(Graphics::CColor(64, 80, 96) == first.GetStateTextColor(3));
    // With no focus colour given, states 2 and 4 borrow the hover colour, #405060, instead of
    // returning to text_color.
    EXPECT_TRUE(Graphics::CColor(64, 80, 96) == first.GetStateTextColor(2));
    EXPECT_TRUE(Graphics::CColor(64, 80, 96) == first.GetStateTextColor(4));
    CTextControlGraphics& second = controls[1]->GetTextGraphics();
    // Without text_color the base is black, and the hover state 3 falls back to that base even
    // though a focus colour is set: focus borrows from hover, not the other way round.
    EXPECT_TRUE(Graphics::CColor(0, 0, 0) == second.GetStateTextColor(1));
    EXPECT_TRUE(Graphics::CColor(1, 2, 3) == second.GetStateTextColor(0));
    EXPECT_TRUE(Graphics::CColor(0, 0, 0) == second.GetStateTextColor(3));
    EXPECT_TRUE(Graphics::CColor(170, 187, 204) == second.GetStateTextColor(2));
    // State 4 follows the focus colour when there is one, here #aabbcc or 170, 187, 204, although
    // hover is black.
    EXPECT_TRUE(Graphics::CColor(170, 187, 204) == second.GetStateTextColor(4));

    Graphics::CTextDrawer& drawer = first.GetTextDrawer();
    // Measured at the same width of 80 that the skin sets, because the control's height is not
    // given and has to come from the text at that width.
    const Core::C2DSize measured = drawer.MeasureText(80, nullptr);
    EXPECT_EQ(80, controls[0]->GetSize().width);
    EXPECT_EQ(measured.height, controls[0]->GetSize().height);
    EXPECT_TRUE(controls[0]->IsMouseSensitive());
    EXPECT_EQ(&controls[0]->GetControl().GetWritableParam(), Param("p"));
}

} // namespace
