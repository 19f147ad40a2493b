// A skin's parameters hold values of their domain (their range and, for integer, enumeration
// and boolean parameters, one of their steps) whichever way a value reaches them: a restored
// state, typed text, a link from another parameter. What the text widget shows, what a formula
// reads, what a count builds and what is saved is that one value.
#include "SkinKitFixture.h"

#include "Zephal/DataModel/GUIWidgets/GUIParamTextWidget.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamTextEditBox.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

using namespace Zephal;

namespace
{

// One parameter of each kind, shown by a text widget, edited by a text box and kept in the
// state, and a twin of each ("<id>_l") that a link from a real parameter ("<id>_src") drives;
// the integer one also gives a collection its count, the on/off one the opacity a formula
// makes of it.
std::string Skin()
{
    const char* const kinds[][2] = {
        {"int", "type=\"integer\" min=\"1\" max=\"10\" default=\"1\""},
        {"peak", "type=\"enumeration\" enum_values=\"Off;On\" default=\"0\""},
        {"sym", "type=\"boolean\" min=\"-1\" max=\"1\" default=\"-1\""},
        {"high", "type=\"boolean\" min=\"10\" max=\"20\" default=\"20\""},
        {"real", "min=\"0\" max=\"10\" default=\"0\""},
    };
    std::string skin, texts, boxes;
    for (const auto& kind : kinds)
    {
        const std::string id = kind[0];
        for (const std::string& name : {id, id + "_l"})
        {
            skin += "<PARAM id=\"" + name + "\" " + kind[1] + " persistent=\"true\"/>";
            texts += "<PARAM_TEXT param_id=\"" + name + "\" width=\"36\"/>";
            boxes += "<PARAM_TEXT_EDIT_BOX param_id=\"" + name + "\" width=\"36\"/>";
        }
        skin += "<PARAM id=\"" + id + "_src\" min=\"-100\" max=\"100\" default=\"-100\"/>";
        skin += "<PARAM_LINK from=\"" + id + "_src\" to=\"" + id + "_l\"/>";
    }
    skin += "<FORMULA_PARAM id=\"opacity\" formula=\"peak\" min=\"0\" max=\"1\"/>"
            "<COLLECTION id=\"c\" count=\"1\" max_count=\"16\"/>"
            "<PARAM_LINK from=\"int\" to=\"c.count\"/>";
    texts += "<PARAM_TEXT param_id=\"opacity\" width=\"36\"/>";
    return skin + "<ROW>" + texts + "</ROW><ROW>" + boxes + "</ROW>";
}

class SkinParamStepsKitTest : public SkinUITest::SkinKitTest
{
protected:
    SkinParamStepsKitTest() : SkinKitTest(Core::C2DSize(400, 200), "skin-steps") {}

    std::string StateText()
    {
        Serialization::CXmlDataObject document("State", 0);
        EXPECT_TRUE(m_Window->Serialize(document));
        char* text = nullptr;
        EXPECT_TRUE(document.SaveToString(text));
        std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }
    // The saved value of a parameter ("" when the state names none).
    std::string Saved(const std::string& state, const std::string& id)
    {
        const std::string key = "<name>" + id + "</name><value>";
        const size_t at = state.find(key);
        if (at == std::string::npos)
            return "";
        const size_t begin = at + key.size();
        return state.substr(begin, state.find('<', begin) - begin);
    }
    // Restores the saved state with one value replaced by the given text.
    void Restore(const std::string& id, const std::string& value)
    {
        std::string state = StateText();
        const std::string key = "<name>" + id + "</name><value>";
        const size_t at = state.find(key);
        ASSERT_NE(std::string::npos, at) << state;
        const size_t begin = at + key.size();
        state.replace(begin, state.find('<', begin) - begin, value);
        Serialization::CXmlDataObject document("State", 0);
        ASSERT_TRUE(document.LoadFromMemory(state.c_str(), static_cast<int>(state.size())));
        ASSERT_TRUE(m_Window->DeSerialize(document));
        m_Driver.PumpUntilIdle();
    }
    std::string Shown(const std::string& id)
    {
        for (auto* widget : Find<DataModel::GUIWidgets::CGUIParamTextWidget>())
            if (&widget->GetTextViewer().GetParam() == Param(id.c_str()))
                return widget->GetTextViewer().GetValue();
        return "<no text widget>";
    }
    DataModel::GUIWidgets::CGUISysParamTextEditBox* Box(const std::string& id)
    {
        for (GUI::IChildCreate* widget : m_Window->GetSkinData().GetWidgets())
            if (auto* box = dynamic_cast<DataModel::GUIWidgets::CGUISysParamTextEditBox*>(widget))
                if (&box->GetControl().GetParam() == Param(id.c_str()))
                    return box;
        return nullptr;
    }
    const SkinEngine::TIConstCaptureParam* ConstParam(const char* id)
    {
        return SkinEngine::FindDynamicObject<SkinEngine::TIConstCaptureParam>(
            m_Window->GetSkinData().GetModel().GetAllObjects(), id, false);
    }
    static std::string Number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }
};

} // namespace

TEST_F(SkinParamStepsKitTest, EveryWayInHoldsAStepAndShowsAndSavesIt)
{
    enum EPath
    {
        kState,
        kTyped,
        kLink
    };
    const char* const pathNames[] = {"restored state", "typed text", "link"};
    const struct
    {
        const char* id;
        float value, held;
        const char* shown;
    } cases[] = {
        {"int", 7.5f, 8.0f, "8.00 "},     {"int", 6.5f, 7.0f, "7.00 "},
        {"int", 7.2f, 7.0f, "7.00 "},     {"int", 40.0f, 10.0f, "10.00 "},
        {"peak", 0.5f, 1.0f, "On "},      {"peak", 0.7f, 1.0f, "On "},
        {"peak", 0.3f, 0.0f, "Off "},     {"sym", 0.0f, 1.0f, "1.00 "},
        {"sym", -0.2f, -1.0f, "-1.00 "},  {"high", 14.0f, 10.0f, "10.00 "},
        {"high", 15.0f, 20.0f, "20.00 "}, {"real", 7.25f, 7.25f, "7.25 "}, // no steps: as given
    };
    ASSERT_TRUE(Load(WriteSkin(Skin(), "width=\"400\" height=\"200\""))) << Report();
    for (const auto& c : cases)
        for (const EPath path : {kState, kTyped, kLink})
        {
            SCOPED_TRACE(std::string(pathNames[path]) + ": " + c.id + " = " + Number(c.value));
            const std::string id = path == kLink ? std::string(c.id) + "_l" : c.id;
            SkinEngine::TICaptureParam* param = Param(id.c_str());
            ASSERT_NE(nullptr, param);
            // From the default, so that every case starts from a value it changes.
            param->SetValue(param->GetInfo().GetDefault());
            switch (path)
            {
            case kState:
                Restore(id, Number(c.value));
                break;
            case kTyped:
                ASSERT_NE(nullptr, Box(id));
                Box(id)->GetControl().SetValue(Number(c.value).c_str());
                break;
            case kLink:
                Param((std::string(c.id) + "_src").c_str())->SetValue(c.value);
                break;
            }
            m_Driver.PumpUntilIdle();
            EXPECT_EQ(c.held, param->GetValue());
            EXPECT_TRUE(DataModel::Objects::IsInDomain(param->GetValue(), param->GetInfo()));
            EXPECT_EQ(c.shown, Shown(id));
            EXPECT_EQ(Number(c.held), Saved(StateText(), id));
            if (id == "int")
            {
                EXPECT_EQ(c.held, Param("c.count")->GetValue());
            }
            if (id == "peak")
            {
                ASSERT_NE(nullptr, ConstParam("opacity"));
                EXPECT_EQ(c.held, ConstParam("opacity")->GetValue());
            }
        }
}

// A range is read the same whichever order its ends are written in (a default at the minimum
// of a range written maximum first loads as written), and an enumeration whose minimum is
// below zero names its values from that minimum.
TEST_F(SkinParamStepsKitTest, RangesWrittenEitherWayAndNegativeEnumerationsHoldAsWritten)
{
    const float loaded = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* id;
        float set; // loaded: the value the skin loads with
        float held;
        const char* shown; // null: not checked
    } cases[] = {
        {"sign", loaded, 0.0f, "Zero "},  {"sign", -1.0f, -1.0f, "Neg "},
        {"sign", 1.0f, 1.0f, "Pos "},     {"sign", 0.4f, 0.0f, "Zero "},
        {"down", loaded, 5.0f, nullptr},  {"down", 3.0f, 3.0f, nullptr},
        {"down", 7.0f, 5.0f, nullptr},    {"down", 0.0f, 1.0f, nullptr},
        {"flag", loaded, 20.0f, nullptr}, {"flag", 12.0f, 10.0f, nullptr},
        {"flag", 16.0f, 20.0f, nullptr},
    };
    const std::string skin =
        "<PARAM id=\"sign\" type=\"enumeration\" enum_values=\"Neg;Zero;Pos\" min=\"-1\" "
        "max=\"1\" default=\"0\"/>"
        "<PARAM id=\"down\" type=\"integer\" min=\"5\" max=\"1\" default=\"5\"/>"
        "<PARAM id=\"flag\" type=\"boolean\" min=\"20\" max=\"10\" default=\"20\"/>"
        "<ROW><PARAM_TEXT param_id=\"sign\" width=\"60\"/><PARAM_TEXT param_id=\"down\" "
        "width=\"60\"/><PARAM_TEXT param_id=\"flag\" width=\"60\"/></ROW>";
    ASSERT_TRUE(Load(WriteSkin(skin, "width=\"400\" height=\"200\""))) << Report();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " = " + Number(c.set));
        SkinEngine::TICaptureParam* param = Param(c.id);
        ASSERT_NE(nullptr, param);
        if (!std::isnan(c.set))
            param->SetValue(c.set);
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(c.held, param->GetValue());
        if (c.shown != nullptr)
        {
            EXPECT_EQ(c.shown, Shown(c.id));
        }
    }
}

// An enumeration is the same enumeration whichever end of its range is written first: its
// first name on the lower end, its default loaded as written, every stored value of the range
// restored, shown and saved as itself, and no warning that the names do not fit the range. Each
// pair below differs only in the order of min and max.
TEST_F(SkinParamStepsKitTest, EnumerationsWrittenMaximumFirstAreTheSameEnumeration)
{
    const float loaded = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* id; // "<id>_up" writes min first, "<id>_down" max first
        const char* attributes;
        float stored; // loaded: the value the skin loads with
        float held;
        const char* shown;
    } cases[] = {
        {"abc", "enum_values=\"A;B;C\" min=\"0\" max=\"2\" default=\"1\"", loaded, 1.0f, "B "},
        {"abc", "enum_values=\"A;B;C\" min=\"0\" max=\"2\" default=\"1\"", 0.0f, 0.0f, "A "},
        {"abc", "enum_values=\"A;B;C\" min=\"0\" max=\"2\" default=\"1\"", 2.0f, 2.0f, "C "},
        {"abc", "enum_values=\"A;B;C\" min=\"0\" max=\"2\" default=\"1\"", 5.0f, 2.0f, "C "},
        {"neg", "enum_values=\"Neg;Zero;Pos\" min=\"-1\" max=\"1\" default=\"-1\"", loaded, -1.0f,
         "Neg "},
        {"neg", "enum_values=\"Neg;Zero;Pos\" min=\"-1\" max=\"1\" default=\"-1\"", 0.0f, 0.0f,
         "Zero "},
        {"neg", "enum_values=\"Neg;Zero;Pos\" min=\"-1\" max=\"1\" default=\"-1\"", 1.0f, 1.0f,
         "Pos "},
        {"zero", "enum_values=\"Neg;Zero;Pos\" min=\"-1\" max=\"1\" default=\"0\"", loaded, 0.0f,
         "Zero "},
        {"zero", "enum_values=\"Neg;Zero;Pos\" min=\"-1\" max=\"1\" default=\"0\"", -1.0f, -1.0f,
         "Neg "},
        {"zero", "enum_values=\"Neg;Zero;Pos\" min=\"-1\" max=\"1\" default=\"0\"", -0.6f, -1.0f,
         "Neg "},
    };
    // One skin with both writings of every enumeration of the table.
    std::string skin, texts;
    for (const auto& c : cases)
    {
        const std::string id = c.id;
        if (skin.find("id=\"" + id + "_up\"") != std::string::npos)
            continue;
        std::string down = c.attributes;
        const size_t min = down.find("min=\"");
        const size_t max = down.find("max=\"");
        const std::string minText = down.substr(min + 5, down.find('"', min + 5) - min - 5);
        const std::string maxText = down.substr(max + 5, down.find('"', max + 5) - max - 5);
        down.replace(max + 5, maxText.size(), minText);
        down.replace(min + 5, minText.size(), maxText);
        skin += "<PARAM id=\"" + id + "_up\" type=\"enumeration\" " + c.attributes +
                " persistent=\"true\"/>";
        skin +=
            "<PARAM id=\"" + id + "_down\" type=\"enumeration\" " + down + " persistent=\"true\"/>";
        texts += "<PARAM_TEXT param_id=\"" + id + "_up\" width=\"40\"/><PARAM_TEXT param_id=\"" +
                 id + "_down\" width=\"40\"/>";
    }
    ASSERT_TRUE(Load(WriteSkin(skin + "<ROW>" + texts + "</ROW>", "width=\"400\" height=\"200\"")))
        << Report();
    EXPECT_EQ(std::string::npos, Report().find("enumeration list"))
        << "the names fit the range however it is written: " << Report();
    for (const auto& c : cases)
        for (const char* way : {"_up", "_down"})
        {
            const std::string id = std::string(c.id) + way;
            SCOPED_TRACE(id + " = " + Number(c.stored));
            SkinEngine::TICaptureParam* param = Param(id.c_str());
            ASSERT_NE(nullptr, param);
            EXPECT_EQ(Param((std::string(c.id) + "_up").c_str())->GetInfo().GetMin(),
                      param->GetInfo().GetMin());
            EXPECT_EQ(Param((std::string(c.id) + "_up").c_str())->GetInfo().GetMax(),
                      param->GetInfo().GetMax());
            if (!std::isnan(c.stored))
                Restore(id, Number(c.stored));
            m_Driver.PumpUntilIdle();
            EXPECT_EQ(c.held, param->GetValue());
            EXPECT_EQ(c.shown, Shown(id));
            EXPECT_EQ(Number(c.held), Saved(StateText(), id));
        }
}
