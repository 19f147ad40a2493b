// Widgets bound by identifier to objects that go with their collection item, in a real skin
// window: each kind of binding, wherever the object lies, whenever its item goes. The widget is
// put back on its fallback object before the object goes, so nothing draws, listens to or lets
// go of an object that went (ASan), and an item that comes back is bound again.
#include "SkinKitFixture.h"

#include "Zephal/DataModel/GUIWidgets/GUIParamTextWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Zephal;

namespace
{

class SkinUIBindingsKitTest : public SkinUITest::SkinKitTest
{
protected:
    SkinUIBindingsKitTest() : SkinKitTest(Core::C2DSize(200, 100), "skin-bindings") {}

    // The texts of the skin's PARAM_TEXT widgets, sorted.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (auto* widget : Find<DataModel::GUIWidgets::CGUIParamTextWidget>())
            texts.push_back(widget->GetTextViewer().GetValue());
        std::sort(texts.begin(), texts.end());
        return texts;
    }
};

// Replaces every "@" of the pattern with the text.
std::string Fill(std::string pattern, const std::string& text)
{
    for (size_t at = pattern.find('@'); at != std::string::npos;
         at = pattern.find('@', at + text.size()))
        pattern.replace(at, 1, text);
    return pattern;
}

// One element of each kind of binding; "@" stands for the item (or top) that holds the
// objects. The 3D objects need the view around them.
const struct
{
    const char* widget;
    bool in3D;
} kWidgets[] = {
    {"<IMAGE_PARAM_KNOB param_id=\"@.q\"/>", false},
    {"<PARAM_TEXT param_id=\"@.q\"/>", false},
    {"<PARAM_TOOLTIP param_id=\"@.q\"/>", false},
    {"<TOOLTIP string_id=\"@.t\"/>", false},
    {"<PARAM_TEXT_EDIT_BOX param_id=\"@.q\"/>", false},
    {"<TEXT_EDIT_BOX string_id=\"@.t\"/>", false},
    {"<TEXT string_id=\"@.t\"/>", false},
    {"<XY_PARAM_PAD x_param_id=\"@.q\" y_param_id=\"@.q\" width=\"20\" height=\"20\"/>", false},
    {"<INVISIBLE_ACTION_BUTTON action_id=\"@.a\" width=\"20\" height=\"20\"/>", false},
    {"<CURVE_GRAPH curve_id=\"@.k\" width=\"40\" height=\"20\"/>", false},
    {"<XY_CURVES_GRAPH x_curve_id=\"@.k\" y_curve_id=\"@.k\" width=\"40\" height=\"20\"/>", false},
    {"<CURVE_YSCALE curve_id=\"@.k\" width=\"20\" height=\"20\"/>", false},
    {"<RULER param_info_id=\"@.q.info\" width=\"40\" height=\"20\"/>", false},
    {"<COLOR_SCALE param_info_id=\"@.q.info\" width=\"40\" height=\"20\"/>", false},
    {"<GRID x_param_info_id=\"@.q.info\" y_param_info_id=\"@.q.info\" width=\"40\" "
     "height=\"20\"/>",
     false},
    {"<SURFACE_COLORMAP_2DPLOT surface_id=\"@.s\" width=\"40\" height=\"20\"/>", false},
    {"<GRID_3D x_param_info_id=\"@.q.info\" y_param_info_id=\"@.q.info\" "
     "z_param_info_id=\"@.q.info\"/>",
     true},
    {"<XY_CURVES_3D x_curve_id=\"@.k\" y_curve_id=\"@.k\"/>", true},
    {"<COLOR_SURFACE_3D surface_id=\"@.s\" x_positions_count=\"8\" y_positions_count=\"8\"/>",
     true},
};

// The objects the widgets name, under "@".
const char* const kObjects =
    "<PARAM id=\"@.q\" min=\"0\" max=\"1\" default=\"0.5\"/><CURVE id=\"@.k\"/>"
    "<FORMULA_SURFACE id=\"@.s\" formula=\"x*y\"/><STRING id=\"@.t\" default=\"hi\"/>"
    "<FUNCTION_INVOKE_ACTION id=\"@.a\" function=\"OpenUrl\" arg_url=\"'http://x'\"/>";

// Where the objects (O, with their holder) and the widget (W, with the holder it names) lie,
// the count that takes them apart, and the count that brings them back.
const struct
{
    const char* where;
    const char* skin;
    const char* count;
    float full;
} kPlacements[] = {
    {"object in an item of another collection",
     "<COLLECTION id=\"c\" count=\"1\">O($item_id$)</COLLECTION>"
     "<COLLECTION id=\"d\" count=\"1\">W(c[0])</COLLECTION>",
     "c.count", 1.0f},
    {"object in an item of the widget's own collection (its own item and the next)",
     "<COLLECTION id=\"c\" count=\"2\">O($item_id$)W(c[0])</COLLECTION>", "c.count", 2.0f},
    {"object in an item, widget at the top",
     "<COLLECTION id=\"c\" count=\"1\">O($item_id$)"
     "</COLLECTION>W(c[0])",
     "c.count", 1.0f},
    {"object at the top, widget in an item",
     "O(top)<COLLECTION id=\"d\" count=\"1\">W(top)</COLLECTION>", "d.count", 1.0f},
};

enum EMoment
{
    kAtLoad,  // a link of the skin drops the count while it loads
    kLater,   // the count drops while the editor runs
    kAtClose, // the skin closes with every item in place
};

// Expands "O(holder)" and "W(holder)" of a placement.
std::string Expand(std::string skin, const std::string& widget)
{
    for (char what : {'O', 'W'})
    {
        const size_t at = skin.find(std::string(1, what) + "(");
        const size_t end = skin.find(')', at);
        const std::string holder = skin.substr(at + 2, end - at - 2);
        skin.replace(at, end - at + 1, Fill(what == 'O' ? kObjects : widget, holder));
    }
    return skin;
}

TEST_F(SkinUIBindingsKitTest, AWidgetLetsGoOfAnObjectBeforeItsItemGoes)
{
    int done = 0;
    for (const auto& widget : kWidgets)
        for (const auto& placement : kPlacements)
            for (EMoment moment : {kAtLoad, kLater, kAtClose})
            {
                SCOPED_TRACE(std::string(widget.widget) + ", " + placement.where + ", moment " +
                             std::to_string(moment));
                std::string skin = Expand(placement.skin, widget.widget);
                if (widget.in3D)
                    skin = "<VIEW_3D width=\"50\" height=\"50\">" + skin + "</VIEW_3D>";
                // The skin uses the count, so that the count param is made.
                skin += std::string("<IMAGE_PARAM_KNOB param_id=\"") + placement.count + "\"/>";
                if (moment == kAtLoad)
                    skin += std::string("<MODEL><PARAM id=\"zero\" min=\"0\" max=\"2\" "
                                        "default=\"0\"/><PARAM_LINK from=\"zero\" to=\"") +
                            placement.count + "\"/></MODEL>";
                m_Window.reset(new SkinEngine::CGUISkinWindow);
                ASSERT_TRUE(Load(WriteSkin(skin, "width=\"200\" height=\"100\""))) << Report();
                SkinEngine::TICaptureParam* count = Param(placement.count);
                ASSERT_NE(nullptr, count);
                Pixel(0, 0); // a paint of everything bound
                if (moment == kLater)
                    count->SetValue(0.0f);
                if (moment != kAtClose)
                {
                    EXPECT_EQ(0.0f, count->GetValue());
                    m_Driver.PumpUntilIdle();
                    Pixel(0, 0);
                    // Back through the link that holds the count, where one does.
                    if (moment == kAtLoad)
                        Param("zero")->SetValue(placement.full);
                    else
                        count->SetValue(placement.full);
                    m_Driver.PumpUntilIdle();
                    Pixel(0, 0);
                }
                EXPECT_EQ(placement.full, count->GetValue());
                Unload();
                m_Window.reset();
                EXPECT_TRUE(m_Boxes.GetBoxes().empty());
                ++done;
            }
    EXPECT_EQ(19 * 4 * 3, done);
}

// What a user sees: texts bound to an item of another collection show the model's fallback
// value once the item went; a text of an item made again is bound to the new item, while the
// text at the top stays on the fallback.
TEST_F(SkinUIBindingsKitTest, ATextBoundToAnItemShowsTheFallbackOnceTheItemWent)
{
    ASSERT_TRUE(Load(WriteSkin("<COLLECTION id=\"c\" count=\"1\">"
                               "<PARAM id=\"$item_id$.q\" min=\"0\" max=\"10\" default=\"7\"/>"
                               "</COLLECTION><PARAM_TEXT param_id=\"c[0].q\"/>"
                               "<COLLECTION id=\"d\" count=\"1\"><PARAM_TEXT param_id=\"c[0].q\"/>"
                               "</COLLECTION><IMAGE_PARAM_KNOB param_id=\"c.count\"/>"
                               "<IMAGE_PARAM_KNOB param_id=\"d.count\"/>",
                               "width=\"200\" height=\"100\"")))
        << Report();
    const std::vector<std::string> bound = Texts();
    ASSERT_EQ(2u, bound.size());
    EXPECT_EQ(bound[0], bound[1]);
    Param("c.count")->SetValue(0.0f);
    m_Driver.PumpUntilIdle();
    const std::vector<std::string> fallback = Texts();
    ASSERT_EQ(2u, fallback.size());
    EXPECT_EQ(fallback[0], fallback[1]);
    EXPECT_NE(bound[0], fallback[0]) << "the fallback param's value";
    Pixel(0, 0);

    Param("c.count")->SetValue(1.0f);
    Param("d.count")->SetValue(0.0f);
    Param("d.count")->SetValue(1.0f);
    m_Driver.PumpUntilIdle();
    std::vector<std::string> again = {bound[0], fallback[0]};
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, Texts());
    Pixel(0, 0);
    Unload();
}

} // namespace
