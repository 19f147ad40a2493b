// The link and connection elements and their companion switches, built from real model files.

#include "Support/TempFolder.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/SkinModelFactory.h"
#include "Zephal/SkinEngine/SkinParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Zephal
{
namespace
{

using SkinEngine::CSkinModel;
using SkinEngine::CSkinModelFactory;
using SkinEngine::CSkinParser;
using SkinEngine::FindDynamicObject;
using SkinEngine::TICaptureParam;
using SkinEngine::TICaptureString;

// ValueToText hands back an array that the caller owns, so it is copied into a string and freed
// with delete[]. A null text becomes an empty string.
std::string Text(const DataModel::Objects::IConstParamInfo& info, float value)
{
    char* text = nullptr;
    info.GetValueToText()->ValueToText(value, &text);
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

// Fixture that puts a fixed set of params and strings in front of the elements under test, so a
// test body holds only its links. Tests write to one end of a link and read the other, or reach
// its switches as params named after the link's id.
class CLinkElementsTest : public ::testing::Test
{
protected:
    // The model gets no timer, so timed elements belong in the other fixture. Members are built in
    // declaration order, which puts the log first, before the parser, model and factory that keep
    // its address.
    CLinkElementsTest()
        : m_Parser(&m_Log), m_Model(nullptr, nullptr, &m_Log),
          m_Factory(new CSkinModelFactory(&m_Log, &m_Parser, &m_Model))
    {
    }

    // Builds a model holding the params a, b, c, d (0..10, default 0), strings s and t, plus body.
    bool Build(const std::string& body)
    {
        // The names a, b, c, d, s and t are taken by these objects, so a body must choose other
        // identifiers for its own elements.
        const std::string text = "<MODEL>"
                                 "<PARAM id=\"a\" min=\"0\" max=\"10\" default=\"0\"/>"
                                 "<PARAM id=\"b\" min=\"0\" max=\"10\" default=\"0\"/>"
                                 "<PARAM id=\"c\" min=\"0\" max=\"10\" default=\"0\"/>"
                                 "<PARAM id=\"d\" min=\"0\" max=\"10\" default=\"0\"/>"
                                 "<STRING id=\"s\" default=\"x\"/><STRING id=\"t\" default=\"\"/>" +
                                 body + "</MODEL>";
        m_Folder.WriteFile("model.xml", text);
        return m_Factory->Parse(m_Folder.Join("model.xml").c_str(), false);
    }
    // Gives null for an unknown identifier, which some tests use to show that a companion param
    // does not exist.
    TICaptureParam* Param(const char* id)
    {
        return FindDynamicObject<TICaptureParam>(m_Model.GetAllObjects(), id, false);
    }
    TICaptureString* String(const char* id)
    {
        return FindDynamicObject<TICaptureString>(m_Model.GetAllObjects(), id, false);
    }
    // Matches whole texts, so an expected message must be complete.
    bool Logged(const std::string& text) const
    {
        for (const auto& entry : m_Log)
            if (text == entry.text.GetString())
                return true;
        return false;
    }

    Testing::CTempFolder m_Folder;
    CoreUtilities::CMemMessageLog m_Log;
    CSkinParser m_Parser;
    CSkinModel m_Model;
    std::unique_ptr<CSkinModelFactory> m_Factory;
};

TEST_F(CLinkElementsTest, MissingEndsNameTheMissingAttribute)
{
    // When both ends are missing, "to" is the one reported. An empty attribute counts as missing.
    struct SCase
    {
        const char* element;
        const char* message;
    };
    const SCase cases[] = {
        {"<PARAM_LINK from=\"a\"/>", "PARAM_LINK: invalid link, missing to attribute."},
        {"<PARAM_LINK to=\"a\"/>", "PARAM_LINK: invalid link, missing from attribute."},
        {"<PARAM_LINK/>", "PARAM_LINK: invalid link, missing to attribute."},
        {"<PARAM_MULTI_LINK from=\"a\" to=\"\"/>",
         "PARAM_MULTI_LINK: invalid link, missing to attribute."},
        {"<PARAM_CONNECTION id1=\"a\"/>",
         "PARAM_CONNECTION: invalid connection, missing id2 attribute."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.element);
        // Several cases expect the same text, so the log is emptied to keep an earlier case from
        // satisfying a later one.
        m_Log.Clear();
        EXPECT_FALSE(Build(c.element));
        EXPECT_TRUE(Logged(c.message));
    }
}

TEST_F(CLinkElementsTest, DisabledLinkSwitchesOnThroughItsEnabledParam)
{
    ASSERT_TRUE(Build("<PARAM_LINK id=\"l1\" from=\"a\" to=\"b\" enabled=\"false\"/>"));
    TICaptureParam* enabled = Param("l1.enabled");
    ASSERT_NE(nullptr, enabled);
    EXPECT_EQ(0.0f, enabled->GetValue());
    // The default follows the attribute: a link written as disabled has 0 as its default.
    EXPECT_EQ(0.0f, enabled->GetInfo().GetDefault());
    EXPECT_EQ("disabled", Text(enabled->GetInfo(), 0.0f));
    EXPECT_EQ("enabled", Text(enabled->GetInfo(), 1.0f));
    // While the link is off, the write stays in a and b keeps its 0.
    Param("a")->SetValue(4.0f);
    EXPECT_EQ(0.0f, Param("b")->GetValue());
    // The value is stored as 1, and b takes over the 4 at once without a new write to a.
    enabled->SetValue(0.5f); // any non-zero value enables
    EXPECT_EQ(1.0f, enabled->GetValue());
    EXPECT_EQ(4.0f, Param("b")->GetValue());
    // Negative zero equals zero, so it disables the link. The later 6 no longer arrives and b
    // keeps its 4.
    enabled->SetValue(-0.0f);
    Param("a")->SetValue(6.0f);
    EXPECT_EQ(4.0f, Param("b")->GetValue());
}

TEST_F(CLinkElementsTest, OnlyTheExactTextsSwitchOptions)
{
    // "no" is not "false", so the link stays enabled, and "TRUE" and "Diff" differ in case from
    // the known texts and leave the options at 0. The second link shows the exact spellings taking
    // effect.
    ASSERT_TRUE(Build("<PARAM_LINK id=\"l\" from=\"a\" to=\"b\" enabled=\"no\" reverse=\"TRUE\" "
                      "mode=\"Diff\"/>"
                      "<PARAM_LINK id=\"m\" from=\"a\" to=\"c\" reverse=\"true\" mode=\"diff\"/>"));
    EXPECT_EQ(1.0f, Param("l.enabled")->GetValue());
    EXPECT_EQ(0.0f, Param("l.reverse")->GetValue());
    EXPECT_EQ(0.0f, Param("l.mode")->GetValue());
    EXPECT_EQ(1.0f, Param("m.reverse")->GetValue());
    EXPECT_EQ(1.0f, Param("m.mode")->GetValue());
    EXPECT_EQ("diff", Text(Param("m.mode")->GetInfo(), 1.0f));
    EXPECT_EQ("reverse", Text(Param("m.reverse")->GetInfo(), 1.0f));
}

TEST_F(CLinkElementsTest, LinksWithoutIdHaveNoCompanions)
{
    ASSERT_TRUE(Build("<PARAM_LINK from=\"a\" to=\"b\" enabled=\"false\"/>"));
    // With an empty id the companion would be called ".enabled", so that name is the one to look
    // for.
    EXPECT_EQ(nullptr, Param(".enabled"));
    Param("a")->SetValue(3.0f);
    EXPECT_EQ(0.0f, Param("b")->GetValue()); // the attribute still applied
}

TEST_F(CLinkElementsTest, FormulaBeatsResponseCurve)
{
    // With both attributes given the curve is ignored: 8 through x/2 arrives as 4.
    ASSERT_TRUE(Build("<PARAM_LINK from=\"a\" to=\"b\" formula=\"x/2\" response_curve=\"exp\"/>"));
    Param("a")->SetValue(8.0f);
    EXPECT_FLOAT_EQ(4.0f, Param("b")->GetValue());
}

TEST_F(CLinkElementsTest, InvalidFormulaFailsTheElement)
{
    EXPECT_FALSE(Build("<PARAM_LINK from=\"a\" to=\"b\" formula=\"x+\"/>"));
    EXPECT_TRUE(Logged("Cannot create curve for link, invalid formula."));
}

TEST_F(CLinkElementsTest, MultiLinkMuxFunctions)
{
    // With a = 2 and b = 6 the unknown key "MAX" gives the mean, 4, where a real maximum would
    // give 6. The known key "min" gives 2.
    ASSERT_TRUE(Build("<PARAM_MULTI_LINK from=\"a;b\" to=\"c\" mux_function=\"MAX\"/>"
                      "<PARAM_MULTI_LINK from=\"a;b\" to=\"d\" mux_function=\"min\"/>"));
    Param("a")->SetValue(2.0f);
    Param("b")->SetValue(6.0f);
    // "MAX" is not a key: the mean of a and b.
    EXPECT_FLOAT_EQ(4.0f, Param("c")->GetValue());
    EXPECT_FLOAT_EQ(2.0f, Param("d")->GetValue());
}

TEST_F(CLinkElementsTest, StrictlyIncreasingMux)
{
    // The function is "<", escaped for XML. The result is 1 while each source is greater than the
    // one before: 1, 2, 3 passes, but 1, 3, 3 gives 0 because equal neighbours do not count as
    // increasing.
    ASSERT_TRUE(Build("<PARAM_MULTI_LINK from=\"a;b;c\" to=\"d\" mux_function=\"&lt;\"/>"));
    Param("a")->SetValue(1.0f);
    Param("b")->SetValue(2.0f);
    Param("c")->SetValue(3.0f);
    EXPECT_EQ(1.0f, Param("d")->GetValue());
    Param("b")->SetValue(3.0f);
    EXPECT_EQ(0.0f, Param("d")->GetValue());
}

// The gap between the two semicolons is an empty identifier. It is not skipped but fails the whole
// build.
TEST_F(CLinkElementsTest, EmptyPieceOfAListFailsTheBuild)
{
    EXPECT_FALSE(Build("<PARAM_MULTI_LINK from=\"a;;b\" to=\"c\"/>"));
    EXPECT_TRUE(Logged("Fatal error: model parsing failed"));
}

TEST_F(CLinkElementsTest, ConnectionKeepsBothInStepWithConstraintByDefault)
{
    // A connection works in both directions, unlike a link: 5 goes from a to b, then 7 from b to
    // a. With an id it also gets mode, reverse and enabled params.
    ASSERT_TRUE(Build("<PARAM_CONNECTION id=\"k\" id1=\"a\" id2=\"b\"/>"));
    Param("a")->SetValue(5.0f);
    EXPECT_EQ(5.0f, Param("b")->GetValue());
    Param("b")->SetValue(7.0f);
    EXPECT_EQ(7.0f, Param("a")->GetValue());
    ASSERT_NE(nullptr, Param("k.mode"));
    ASSERT_NE(nullptr, Param("k.reverse"));
    ASSERT_NE(nullptr, Param("k.enabled"));
}

TEST_F(CLinkElementsTest, StringAndParamToStringLinks)
{
    ASSERT_TRUE(Build("<STRING_LINK id=\"sl\" from=\"s\" to=\"t\"/>"));
    // Nothing was written after the build, so the link itself carried the start value "x" over the
    // empty default of t.
    EXPECT_STREQ("x", String("t")->GetValue());
    EXPECT_NE(nullptr, Param("sl.enabled"));
    // A string link can be switched on and off, but it has no reverse option and so no param for
    // it.
    EXPECT_EQ(nullptr, Param("sl.reverse"));
}

// The second link would need companions such as "x.enabled", which the first already holds, and
// the clash fails the build.
TEST_F(CLinkElementsTest, TakenCompanionNameFailsTheElement)
{
    EXPECT_FALSE(Build("<PARAM_LINK id=\"x\" from=\"a\" to=\"b\"/>"
                       "<PARAM_LINK id=\"x\" from=\"a\" to=\"c\"/>"));
}

} // namespace
} // namespace Zephal
