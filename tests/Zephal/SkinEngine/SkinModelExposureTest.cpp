/*
 * Checks how skin identifiers are declared, read and looked up. Declared texts, which may contain
 * stars, go into an exposure object that answers with a bit mask for each kind of object, telling
 * which companions of an identifier are used. Two attribute readers turn texts into type and
 * response curve codes and fall back to a default for texts they do not know. The typed lookups
 * run against a dictionary whose entries carry chosen faces, and a memory log shared with that
 * dictionary shows the exact wording of each failure.
 */
#include "Zephal/SkinEngine/SkinModelExposure.h"

#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/CaptureString.h"
#include "Zephal/DataModel/Objects/CaptureSurface.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "SkinModelFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zephal;
using SkinEngine::CSkinModelExposure;
using SkinEngine::FindDynamicObject;

namespace
{

// Nothing is exposed until something is declared. The star then sets all bits of each mask, 31 for
// parameters, 3 for curves and surfaces and 1 for strings, and it matches the empty identifier
// too.
TEST(SkinModelExposureTest, StarMakesEveryIdentifierFullyUsed)
{
    CSkinModelExposure exposure;
    EXPECT_EQ(0, exposure.GetParamExposure("gain"));
    exposure.DeclareUsed("*");
    EXPECT_EQ(31, exposure.GetParamExposure("gain"));
    EXPECT_EQ(31, exposure.GetParamExposure(""));
    EXPECT_EQ(3, exposure.GetCurveExposure("spectrum"));
    EXPECT_EQ(3, exposure.GetSurfaceExposure("map"));
    EXPECT_EQ(1, exposure.GetStringExposure("label"));
}

// Each row declares some texts and lists the masks expected for "gain". The bits add up: "gain"
// with "gain.info" gives 3, "gain.min" with "gain.default" gives 12 and "gain.max" gives 16, which
// together make the 31 of "gain*".
TEST(SkinModelExposureTest, MasksFollowTheDeclaredCompanions)
{
    struct SCase
    {
        std::vector<const char*> declared;
        int param;
        int curve;
        int surface;
        int string;
    };
    // The axis infos concern curves and surfaces, not parameters: x_info and y_info set bit 2 in
    // both masks, z_info in the surface mask alone. "gain.info.max" sets nothing, since a
    // companion of a companion does not count for "gain". A leading star works as well, so "*.max"
    // covers "gain.max".
    const SCase cases[] = {
        {{"gain.max"}, 16, 0, 0, 0},
        {{"gain.min", "gain.default"}, 12, 0, 0, 0},
        {{"gain", "gain.info"}, 3, 1, 1, 1},
        {{"gain.x_info"}, 0, 2, 2, 0},
        {{"gain.y_info"}, 0, 2, 2, 0},
        {{"gain.z_info"}, 0, 0, 2, 0},
        {{"gain.info.max"}, 0, 0, 0, 0},
        {{"gain*"}, 31, 3, 3, 1},
        {{"*.max"}, 16, 0, 0, 0},
    };
    for (const SCase& c : cases)
    {
        // Declarations add up within one exposure, so each row needs a fresh one.
        CSkinModelExposure exposure;
        for (const char* text : c.declared)
            exposure.DeclareUsed(text);
        // Reads the first text without a check, so each row must declare at least one.
        SCOPED_TRACE(c.declared[0]);
        EXPECT_EQ(c.param, exposure.GetParamExposure("gain"));
        EXPECT_EQ(c.curve, exposure.GetCurveExposure("gain"));
        EXPECT_EQ(c.surface, exposure.GetSurfaceExposure("gain"));
        EXPECT_EQ(c.string, exposure.GetStringExposure("gain"));
    }
}

// Brackets and dots stand for themselves, and the star may match nothing, as in "voices[].gain". A
// pattern has to cover the whole identifier, so "voices[1].gain.max" is not used, and letter case
// counts.
TEST(SkinModelExposureTest, PatternsMatchLiterallyExceptStar)
{
    CSkinModelExposure exposure;
    exposure.DeclareUsed("voices[*].gain");
    exposure.DeclareUsed("Gain");
    // A null text is accepted and declares nothing, as the null identifier in the last row shows.
    exposure.DeclareUsed(nullptr);
    struct SCase
    {
        const char* id;
        bool used;
    };
    const SCase cases[] = {{"voices[12].gain", true},
                           {"voices[].gain", true},
                           {"voices.gain", false},
                           {"voices[1].gain.max", false},
                           {"Gain", true},
                           {"gain", false},
                           {"GAIN", false},
                           {nullptr, false}};
    for (const SCase& c : cases)
    {
        // The trace needs a printable text, so the null identifier is replaced before it gets
        // there.
        SCOPED_TRACE(c.id != nullptr ? c.id : "(null)");
        EXPECT_EQ(c.used, exposure.IsUsed(c.id));
    }
    EXPECT_EQ(0, exposure.GetParamExposure(nullptr));
}

// The same text is stored under both attributes, so each row tests both readers and most texts are
// unknown to one of them. Unknown, missing, empty or differently cased texts give type 2 and curve
// 6.
TEST(SkinModelExposureTest, AttributeReadersCompareExactly)
{
    Containers::CNamedAttributes attributes;
    struct SCase
    {
        const char* text; // null: attribute missing
        int type;
        int curve;
    };
    // Code 6 is both the result for "linear" and the fallback, so "log0" and "exp0" read the same
    // as "linear". The numbered forms have codes of their own, for example 0 for "log3" and 12 for
    // "exp3".
    const SCase cases[] = {
        {nullptr, 2, 6},   {"boolean", 0, 6},     {"Boolean", 2, 6},
        {"integer", 1, 6}, {"enumeration", 1, 6}, {"real", 2, 6},
        {"log3", 2, 0},    {"log2", 2, 1},        {"log1", 2, 2},
        {"log0", 2, 6},    {"square_root", 2, 4}, {"Square_Root", 2, 6},
        {"log", 2, 5},     {"linear", 2, 6},      {"exp", 2, 7},
        {"square", 2, 8},  {"exp0", 2, 6},        {"exp1", 2, 10},
        {"exp2", 2, 11},   {"exp3", 2, 12},       {"", 2, 6},
    };
    for (const SCase& c : cases)
    {
        // The attributes are shared by all rows. Clearing them keeps a row with null text free of
        // values from the row before, wherever it stands in the table.
        attributes.Clear();
        if (c.text != nullptr)
        {
            attributes.SetValue("type", c.text);
            attributes.SetValue("response_curve", c.text);
        }
        SCOPED_TRACE(c.text != nullptr ? c.text : "(missing)");
        EXPECT_EQ(c.type, SkinEngine::ParseParamType(attributes, "type"));
        EXPECT_EQ(c.curve, SkinEngine::ParseResponseCurve(attributes, "response_curve"));
    }
}

// ------------------------------------------------------------------------------------------
// Typed lookups

std::vector<std::string> ExposureTexts(const CoreUtilities::CMemMessageLog& log)
{
    std::vector<std::string> texts;
    for (const auto& entry : log)
        texts.push_back(entry.text.GetString());
    return texts;
}

// A dictionary holding one object of every kind, each with the faces the model gives it.
class CLookupFixture : public ::testing::Test
{
protected:
    // The faces added here decide what the lookups can find. The explicit template argument
    // converts the address to the face that belongs to the interface id, so the two must be
    // changed together.
    CLookupFixture() : m_Dictionary(&m_Log), m_Collection(nullptr, "c")
    {
        namespace Ids = Runtime::InterfaceIds;
        using namespace SkinEngine;
        Runtime::CDynamicObject* o = Add("param");
        o->AddInterface<TIConstCaptureParam>(&m_Param, Ids::kTIConstCaptureObjectParam);
        o->AddInterface<TICaptureParam>(&m_Param, Ids::kTICaptureObjectParam);
        // Uses the same parameter as "param" but leaves out the writable face. This gives an
        // identifier that exists and still fails a writable lookup.
        o = Add("const_param");
        o->AddInterface<TIConstCaptureParam>(&m_Param, Ids::kTIConstCaptureObjectParam);
        o = Add("param.info");
        // Points to the info inside m_Param, so the lookup test can compare it with the address
        // GetInfo returns.
        o->AddInterface<DataModel::Objects::IConstParamInfo>(&m_Param.GetInfo(),
                                                             Ids::kIConstParamInfo);
        o = Add("curve");
        o->AddInterface<TIConstCaptureCurve>(&m_Curve, Ids::kTIConstCaptureObjectCurve);
        o->AddInterface<TICaptureCurve>(&m_Curve, Ids::kTICaptureObjectCurve);
        o = Add("surface");
        o->AddInterface<TIConstCaptureSurface>(&m_Surface, Ids::kTIConstCaptureObjectSurface);
        o->AddInterface<TICaptureSurface>(&m_Surface, Ids::kTICaptureObjectSurface);
        o = Add("string");
        o->AddInterface<TIConstCaptureString>(&m_String, Ids::kTIConstCaptureObjectString);
        o->AddInterface<TICaptureString>(&m_String, Ids::kTICaptureObjectString);
        o = Add("collection");
        o->AddInterface<DataModel::IConstCollection>(&m_Collection, Ids::kIConstCollection);
        o->AddInterface<DataModel::ICollection>(&m_Collection, Ids::kICollection);
        o = Add("action");
        o->AddInterface<DataModel::Objects::IConstAction>(&m_Action, Ids::kIConstAction);
    }

    // The object is entered while still empty and returned so that the caller can add its faces
    // afterwards. A refused identifier shows up as a test failure here.
    Runtime::CDynamicObject* Add(const char* id)
    {
        Runtime::CDynamicObject* object = new Runtime::CDynamicObject;
        EXPECT_TRUE(m_Dictionary.Add(id, object, 1));
        return object;
    }

    // Declared before the dictionary, which receives its address on construction, so the log is
    // also destroyed after it.
    CoreUtilities::CMemMessageLog m_Log;
    SkinEngine::CDynamicObjectsDictionary m_Dictionary;
    DataModel::Objects::CCaptureParam m_Param;
    DataModel::Objects::CCaptureCurve m_Curve;
    DataModel::Objects::CCaptureSurface m_Surface;
    DataModel::Objects::CCaptureString m_String;
    Testing::CFakeCollection m_Collection;
    DataModel::Objects::CAction m_Action;
};

// Expected addresses are cast to the requested face, so each comparison is between pointers of the
// same type and shows that the lookup returned that face of the right object.
TEST_F(CLookupFixture, EveryKindFindsItsFace)
{
    EXPECT_EQ(&m_Param.GetInfo(), FindDynamicObject<DataModel::Objects::IConstParamInfo>(
                                      m_Dictionary, "param.info", true));
    EXPECT_EQ(static_cast<SkinEngine::TICaptureParam*>(&m_Param),
              FindDynamicObject<SkinEngine::TICaptureParam>(m_Dictionary, "param", true));
    EXPECT_EQ(
        static_cast<SkinEngine::TIConstCaptureParam*>(&m_Param),
        FindDynamicObject<SkinEngine::TIConstCaptureParam>(m_Dictionary, "const_param", true));
    EXPECT_EQ(static_cast<SkinEngine::TICaptureCurve*>(&m_Curve),
              FindDynamicObject<SkinEngine::TICaptureCurve>(m_Dictionary, "curve", true));
    EXPECT_EQ(static_cast<SkinEngine::TIConstCaptureCurve*>(&m_Curve),
              FindDynamicObject<SkinEngine::TIConstCaptureCurve>(m_Dictionary, "curve", true));
    EXPECT_EQ(static_cast<SkinEngine::TICaptureSurface*>(&m_Surface),
              FindDynamicObject<SkinEngine::TICaptureSurface>(m_Dictionary, "surface", true));
    EXPECT_EQ(static_cast<SkinEngine::TIConstCaptureSurface*>(&m_Surface),
              FindDynamicObject<SkinEngine::TIConstCaptureSurface>(m_Dictionary, "surface", true));
    EXPECT_EQ(static_cast<SkinEngine::TICaptureString*>(&m_String),
              FindDynamicObject<SkinEngine::TICaptureString>(m_Dictionary, "string", true));
    EXPECT_EQ(static_cast<SkinEngine::TIConstCaptureString*>(&m_String),
              FindDynamicObject<SkinEngine::TIConstCaptureString>(m_Dictionary, "string", true));
    EXPECT_EQ(static_cast<DataModel::ICollection*>(&m_Collection),
              FindDynamicObject<DataModel::ICollection>(m_Dictionary, "collection", true));
    EXPECT_EQ(static_cast<DataModel::IConstCollection*>(&m_Collection),
              FindDynamicObject<DataModel::IConstCollection>(m_Dictionary, "collection", true));
    EXPECT_EQ(static_cast<DataModel::Objects::IConstAction*>(&m_Action),
              FindDynamicObject<DataModel::Objects::IConstAction>(m_Dictionary, "action", true));
    // All lookups above asked for logging, so an empty log shows that a successful one reports
    // nothing.
    EXPECT_EQ(0, m_Log.GetMessagesCount());
}

// The text starts with the identifier and names the kind that was asked for, not the kind that was
// found: "const_param" requested as writable reads "Unknown parameter identifier". Each failed
// lookup adds one message, so the order of the calls must match the expected list.
TEST_F(CLookupFixture, WrongKindsAreWordedWithTheKindName)
{
    EXPECT_EQ(nullptr,
              FindDynamicObject<SkinEngine::TICaptureParam>(m_Dictionary, "const_param", true));
    // A parameter entry does not answer for its info. That has to be requested under "param.info".
    EXPECT_EQ(nullptr,
              FindDynamicObject<DataModel::Objects::IConstParamInfo>(m_Dictionary, "param", true));
    EXPECT_EQ(nullptr,
              FindDynamicObject<SkinEngine::TIConstCaptureCurve>(m_Dictionary, "param", true));
    EXPECT_EQ(nullptr,
              FindDynamicObject<SkinEngine::TIConstCaptureSurface>(m_Dictionary, "curve", true));
    EXPECT_EQ(nullptr,
              FindDynamicObject<SkinEngine::TIConstCaptureString>(m_Dictionary, "surface", true));
    EXPECT_EQ(nullptr, FindDynamicObject<SkinEngine::TICaptureCurve>(m_Dictionary, "string", true));
    EXPECT_EQ(nullptr,
              FindDynamicObject<SkinEngine::TICaptureSurface>(m_Dictionary, "string", true));
    EXPECT_EQ(nullptr,
              FindDynamicObject<SkinEngine::TICaptureString>(m_Dictionary, "action", true));
    EXPECT_EQ(nullptr, FindDynamicObject<DataModel::ICollection>(m_Dictionary, "param", true));
    EXPECT_EQ(nullptr, FindDynamicObject<DataModel::IConstCollection>(m_Dictionary, "param", true));
    EXPECT_EQ(nullptr, FindDynamicObject<DataModel::Objects::IConstAction>(m_Dictionary,
                                                                           "collection", true));
    EXPECT_EQ(nullptr,
              FindDynamicObject<SkinEngine::TIConstCaptureParam>(m_Dictionary, "action", true));
    const std::vector<std::string> expected = {
        "const_param: Unknown parameter identifier (wrong object type).",
        "param: Unknown parameter info identifier (wrong object type).",
        "param: Unknown read only curve identifier (wrong object type).",
        "curve: Unknown read only surface identifier (wrong object type).",
        "surface: Unknown read only string identifier (wrong object type).",
        "string: Unknown curve identifier (wrong object type).",
        "string: Unknown surface identifier (wrong object type).",
        "action: Unknown string identifier (wrong object type).",
        "param: Unknown collection identifier (wrong object type).",
        "param: Unknown read only collection identifier (wrong object type).",
        "collection: Unknown action identifier (wrong object type).",
        "action: Unknown read only parameter identifier (wrong object type).",
    };
    EXPECT_EQ(expected, ExposureTexts(m_Log));
    // The wording was compared above; this checks that each message is also logged as an error at
    // level 0.
    for (const auto& entry : m_Log)
    {
        EXPECT_EQ(Core::IMessageLog::kError, entry.type);
        EXPECT_EQ(0u, entry.level);
    }
}

TEST_F(CLookupFixture, MissingIdentifiersAreWordedAndLogFalseIsSilent)
{
    EXPECT_EQ(nullptr, FindDynamicObject<SkinEngine::TICaptureParam>(m_Dictionary, "x", true));
    // Letter case counts, so this is reported as an object that does not exist, although "param"
    // does.
    EXPECT_EQ(nullptr, FindDynamicObject<SkinEngine::TICaptureParam>(m_Dictionary, "Param", true));
    // With logging off, neither the missing identifier nor the wrong type in the next lookup
    // leaves a message, which is why two texts are expected from four lookups.
    EXPECT_EQ(nullptr, FindDynamicObject<SkinEngine::TICaptureParam>(m_Dictionary, "x", false));
    EXPECT_EQ(nullptr,
              FindDynamicObject<SkinEngine::TICaptureParam>(m_Dictionary, "const_param", false));
    const std::vector<std::string> expected = {
        "x: Unknown identifier (object does not exist).",
        "Param: Unknown identifier (object does not exist)."};
    EXPECT_EQ(expected, ExposureTexts(m_Log));

    // Without a log the lookup still returns null, even when logging is requested. The count stays
    // at the two messages written before.
    m_Dictionary.SetMessageLog(nullptr);
    EXPECT_EQ(nullptr, FindDynamicObject<SkinEngine::TICaptureParam>(m_Dictionary, "y", true));
    EXPECT_EQ(2, m_Log.GetMessagesCount());
}

} // namespace
