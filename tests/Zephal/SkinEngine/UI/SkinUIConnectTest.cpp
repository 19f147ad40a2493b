// Connection by identifier: a test element ("TEST_WIDGET") whose targets are bound through the
// handler's binders, loaded in real skins, so that the pre-parse declaration, the queued
// connection at the model's link step, the reports and the unload reconnection all run.
#include "SkinUITestObjects.h"

#include "Zephal/DataModel/Controls/ParamViewerConfig.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Zephal;
using Containers::IConstNamedAttributes;
using SkinEngine::CSkinUIElementsHandler;

namespace
{

const int kError = Core::IMessageLog::kError;
const int kWarning = Core::IMessageLog::kWarning;

// A widget's connect face: remembers what it was connected to.
template <class T> class TTarget : public Core::TIConnect<T>
{
public:
    // The counter tells the two connections apart: 1 after a load that linked the target, 2 once
    // the unload has connected it back to the fallback.
    void Connect(T& object) override
    {
        connected = &object;
        ++connects;
    }
    T* connected = nullptr;
    int connects = 0;
};

// TEST_WIDGET kind="param|const_param|info|string|const_string|curve|surface|action" binds one
// target of that kind; the pre-parse declares what the real elements declare.
class CTestElements : public CSkinUIElementsHandler::IElementRegistrar
{
public:
    // Called with preParse true to register declarations and with false to register construction.
    // The first case returns early, so no target is built while identifiers are only being
    // declared.
    void RegisterElements(SkinEngine::CSkinParser& parser, CSkinUIElementsHandler& handler,
                          bool preParse) override
    {
        // Build receives nothing but the attributes, so the handler has to be remembered here.
        m_Handler = &handler;
        if (preParse)
        {
            // The element name decides which kind of identifier is declared, while the kind
            // attribute decides later which target is bound. A test has to pick both so that they
            // suit each other.
            CSkinUIElementsHandler::RegisterElementStartMember(
                parser, "TEST_WIDGET", &handler, &CSkinUIElementsHandler::DeclareParamId);
            CSkinUIElementsHandler::RegisterElementStartMember(
                parser, "TEST_INFO", &handler, &CSkinUIElementsHandler::DeclareParamInfoId);
            CSkinUIElementsHandler::RegisterElementStartMember(
                parser, "TEST_ACTION", &handler, &CSkinUIElementsHandler::DeclareActionId);
            return;
        }
        // All three names share one Build. The command holds a raw pointer to this object, which
        // must therefore outlive any parsing that uses it.
        for (const char* name : {"TEST_WIDGET", "TEST_INFO", "TEST_ACTION"})
        {
            parser.RegisterElementStartHandler(
                name,
                new Core::TArgReturnCommand<CTestElements, bool, const IConstNamedAttributes&>(
                    this, &CTestElements::Build));
        }
    }

    // Creates the target and hands it to the matching binder. It returns true whatever the
    // identifier is, so a bad identifier fails the load through the handler's connection step and
    // not through this element.
    bool Build(const IConstNamedAttributes& attributes)
    {
        SkinEngine::ISkinModel& model = m_Handler->GetSkinData().GetModel();
        const char* kind = attributes.GetValue("kind");
        // The attribute may be absent, and a std::string must not be built from a null pointer, so
        // a missing kind means "param".
        std::string k = kind != nullptr ? kind : "param";
        if (k == "param")
        {
            // Each target is allocated on its own, so its address holds when the vector grows. The
            // binder's queued commands refer to the target long after this call.
            params.emplace_back(new TTarget<SkinEngine::TICaptureParam>);
            // Preset by hand without going through Connect, so a target that is never linked still
            // shows the fallback while its connects count stays 0.
            params.back()->connected = &model.GetFallbackParam();
            m_Handler->BindParamId(*params.back(), attributes);
        }
        else if (k == "const_param")
        {
            constParams.emplace_back(new TTarget<SkinEngine::TIConstCaptureParam>);
            m_Handler->BindConstParamId(*constParams.back(), attributes);
        }
        else if (k == "info")
        {
            // The config needs an info object from the start, so it begins on the fallback
            // parameter's info, the same one it must return to after an unload.
            configs.emplace_back(
                new DataModel::Controls::CParamViewerConfig(model.GetFallbackParam().GetInfo()));
            m_Handler->BindParamInfoId(*configs.back(), attributes);
        }
        else if (k == "string")
        {
            strings.emplace_back(new TTarget<SkinEngine::TICaptureString>);
            m_Handler->BindStringId(*strings.back(), attributes);
        }
        else if (k == "curve")
        {
            curves.emplace_back(new TTarget<SkinEngine::TIConstCaptureCurve>);
            // The prefix goes in front of the attribute name: with prefix "x_" the binder looks
            // for "x_curve_id".
            m_Handler->BindCurveId(*curves.back(), attributes, attributes.GetValue("prefix"));
        }
        else if (k == "action")
        {
            actions.emplace_back(new TTarget<DataModel::Objects::IConstAction>);
            m_Handler->BindActionId(*actions.back(), attributes);
        }
        return true;
    }

    // These lists are never emptied between loads, so a test that loads several skins finds the
    // targets of all of them here, in build order.
    std::vector<std::unique_ptr<TTarget<SkinEngine::TICaptureParam>>> params;
    std::vector<std::unique_ptr<TTarget<SkinEngine::TIConstCaptureParam>>> constParams;
    std::vector<std::unique_ptr<DataModel::Controls::CParamViewerConfig>> configs;
    std::vector<std::unique_ptr<TTarget<SkinEngine::TICaptureString>>> strings;
    std::vector<std::unique_ptr<TTarget<SkinEngine::TIConstCaptureCurve>>> curves;
    std::vector<std::unique_ptr<TTarget<DataModel::Objects::IConstAction>>> actions;

private:
    CSkinUIElementsHandler* m_Handler = nullptr;
};

class SkinUIConnectTest : public SkinUITest::SkinWindowFixture
{
protected:
    SkinUIConnectTest()
    {
        // Must happen before the first load, since the registrar is what makes the test elements
        // known to the parser.
        m_Window.GetFactory().GetElementsHandler().SetElementRegistrar(&m_Elements);
    }
    ~SkinUIConnectTest() override
    {
        // The unload commands point at the targets, which go first.
        m_Window.UnloadSkin();
        // m_Elements is destroyed before the inherited window, so the handler must not keep
        // pointing at it.
        m_Window.GetFactory().GetElementsHandler().SetElementRegistrar(nullptr);
    }

    SkinEngine::ISkinModel& Model() { return m_Window.GetSkinData().GetModel(); }
    // Looks an object up in the loaded model by interface type. Tests compare the address it
    // returns with the one a target received, which proves identity and not just equal values.
    template <class I> I* Find(const char* id)
    {
        return SkinEngine::FindDynamicObject<I>(Model().GetAllObjects(), id, false);
    }

    CTestElements m_Elements;
};

// The parameter comes last in the skin, so it does not exist yet when the two widgets are built.
// They can only be connected by commands queued until the whole skin has been parsed.
TEST_F(SkinUIConnectTest, AParamDeclaredAfterTheWidgetConnectsAndUnloadPutsTheFallbackBack)
{
    ASSERT_TRUE(
        m_Window.LoadSkin(WriteSkin("<TEST_WIDGET param_id=\"gain\"/>"
                                    "<TEST_WIDGET param_id=\"gain\"/>"
                                    "<PARAM id=\"gain\" min=\"0\" max=\"1\" default=\"0.5\"/>")))
        << m_Window.ReportText();
    SkinEngine::TICaptureParam* gain = Find<SkinEngine::TICaptureParam>("gain");
    ASSERT_NE(nullptr, gain);
    ASSERT_EQ(2u, m_Elements.params.size());
    for (auto& target : m_Elements.params)
    {
        EXPECT_EQ(gain, target->connected) << "both widgets share the one parameter";
        EXPECT_EQ(1, target->connects);
    }
    // Read before the unload, so the test also requires the fallback parameter to keep its address
    // through it.
    SkinEngine::TICaptureParam* fallback = &Model().GetFallbackParam();
    m_Window.UnloadSkin();
    for (auto& target : m_Elements.params)
    {
        EXPECT_EQ(fallback, target->connected);
        EXPECT_EQ(2, target->connects);
    }
}

TEST_F(SkinUIConnectTest, LookupFailuresAreReportedAndFailTheLoad)
{
    // Pairs a skin with the full text of the error it must log: the identifier, a colon and the
    // reason. An object of the wrong type and an object that does not exist give different
    // reasons.
    struct CCase
    {
        const char* skin;
        const char* message;
    };
    // An empty param_id still counts as an identifier: it is looked up, fails, and leaves nothing
    // before the colon. Leaving the attribute out altogether only warns, as the next test shows.
    const CCase cases[] = {
        {"<CURVE id=\"c\"/><TEST_WIDGET param_id=\"c\"/>",
         "c: Unknown parameter identifier (wrong object type)."},
        {"<TEST_WIDGET param_id=\"x\"/>", "x: Unknown identifier (object does not exist)."},
        {"<TEST_WIDGET param_id=\"\"/>", ": Unknown identifier (object does not exist)."},
        {"<PARAM id=\"p\"/><TEST_WIDGET kind=\"curve\" curve_id=\"p\" param_id=\"p\"/>",
         "p: Unknown read only curve identifier (wrong object type)."},
        {"<TEST_WIDGET kind=\"string\" string_id=\"s\"/>",
         "s: Unknown identifier (object does not exist)."},
        // "action" wins over "action_id" when the element has both.
        {"<TEST_ACTION kind=\"action\" action=\"a1\" action_id=\"a2\"/>",
         "a1: Unknown identifier (object does not exist)."},
        {"<TEST_ACTION kind=\"action\" action_id=\"a2\"/>",
         "a2: Unknown identifier (object does not exist)."},
    };
    // One window serves every case, so each failed load is unloaded before the next skin is tried.
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.skin);
        EXPECT_FALSE(m_Window.LoadSkin(WriteSkin(c.skin)));
        EXPECT_TRUE(m_Window.Has(kError, c.message)) << m_Window.ReportText();
        EXPECT_TRUE(m_Window.Has(kError, "Fatal error: skin parsing failed"));
        m_Window.UnloadSkin();
    }
    // The failed widgets stayed on (and went back to) their fallback objects.
    for (auto& target : m_Elements.params)
    {
        // The list covers the whole loop: the first three skins each built a param target, while
        // the later ones built curve, string or action targets.
        EXPECT_EQ(&Model().GetFallbackParam(), target->connected);
    }
}

TEST_F(SkinUIConnectTest, AMissingIdentifierAttributeWarnsAndTheSkinLoads)
{
    ASSERT_TRUE(
        m_Window.LoadSkin(WriteSkin("<TEST_WIDGET/><TEST_WIDGET kind=\"curve\" prefix=\"x_\"/>")))
        << m_Window.ReportText();
    // The warning names both the element and the exact attribute looked for, including any prefix,
    // so the skin's author can find the gap.
    EXPECT_TRUE(m_Window.Has(kWarning,
                             "TEST_WIDGET: missing 'param_id' attribute, the widget stays "
                             "on its fallback object."))
        << m_Window.ReportText();
    EXPECT_TRUE(m_Window.Has(kWarning, "TEST_WIDGET: missing 'x_curve_id' attribute, the widget "
                                       "stays on its fallback object."));
    // Only the first widget lands in this list; the second has kind "curve".
    ASSERT_EQ(1u, m_Elements.params.size());
    EXPECT_EQ(&Model().GetFallbackParam(), m_Elements.params[0]->connected);
    EXPECT_EQ(0, m_Elements.params[0]->connects) << "nothing queued, nothing to put back";
    m_Window.UnloadSkin();
    EXPECT_EQ(0, m_Elements.params[0]->connects);
}

// The info object has an identifier of its own, "gain.info", which comes from declaring the
// parameter "gain". The element using it stands before the parameter, so this connection has to
// wait for the link step too.
TEST_F(SkinUIConnectTest, ParamInfoTargetsTakeTheInfoAndTheFallbackInfoAfterUnload)
{
    ASSERT_TRUE(
        m_Window.LoadSkin(WriteSkin("<TEST_INFO kind=\"info\" param_info_id=\"gain.info\"/>"
                                    "<PARAM id=\"gain\" min=\"-10\" max=\"30\" default=\"0\"/>"
                                    "<TEST_WIDGET kind=\"const_param\" param_id=\"gain\"/>")))
        << m_Window.ReportText();
    ASSERT_EQ(1u, m_Elements.configs.size());
    const DataModel::Objects::IConstParamInfo* info =
        Find<DataModel::Objects::IConstParamInfo>("gain.info");
    ASSERT_NE(nullptr, info);
    // Comparing addresses shows that the config refers to the model's own info object and not to a
    // copy. The maximum of 30 then confirms that it describes the parameter from the skin.
    EXPECT_EQ(info, &m_Elements.configs[0]->GetParamInfo());
    EXPECT_EQ(30.0f, m_Elements.configs[0]->GetParamInfo().GetMax());
    ASSERT_EQ(1u, m_Elements.constParams.size());
    EXPECT_EQ(Find<SkinEngine::TIConstCaptureParam>("gain"), m_Elements.constParams[0]->connected);

    const DataModel::Objects::IConstParamInfo* fallbackInfo = &Model().GetFallbackParam().GetInfo();
    m_Window.UnloadSkin();
    EXPECT_EQ(fallbackInfo, &m_Elements.configs[0]->GetParamInfo());
    EXPECT_NE(nullptr, m_Elements.constParams[0]->connected);
}

// Calls the declaration directly, without loading a skin. It returns true in all three calls, even
// when nothing is declared, so only the exposure shows whether it had an effect.
TEST_F(SkinUIConnectTest, ViewpointDeclarationsNeedAnIdAndAPersistentViewpoint)
{
    CSkinUIElementsHandler& handler = m_Window.GetFactory().GetElementsHandler();
    SkinEngine::ISkinModelExposure& exposure = handler.GetModelFactory().GetExposure();
    Containers::CNamedAttributes attributes;
    attributes.SetValue("persistent_viewpoint", "true");
    EXPECT_TRUE(handler.DeclareViewpoint(attributes));
    // With no id, the name would be the bare suffix, and that must not be marked as used.
    EXPECT_FALSE(exposure.IsUsed(".transform.tx"));
    attributes.SetValue("id", "v");
    // Only "true" switches persistence on here; "yes" is treated as not persistent.
    attributes.SetValue("persistent_viewpoint", "yes");
    EXPECT_TRUE(handler.DeclareViewpoint(attributes));
    EXPECT_FALSE(exposure.IsUsed("v.transform.tx"));
    attributes.SetValue("persistent_viewpoint", "true");
    EXPECT_TRUE(handler.DeclareViewpoint(attributes));
    // A single accepted declaration marks all six transform names, each made of the id "v" and a
    // suffix.
    for (const char* name : {"v.transform.tx", "v.transform.ty", "v.transform.tz", "v.transform.rx",
                             "v.transform.ry", "v.transform.rz"})
    {
        EXPECT_TRUE(exposure.IsUsed(name)) << name;
    }
}

} // namespace

namespace
{

// A collection item's handler looks identifiers up in the outer skin's model, and puts its
// widgets back on its own model's fallback object.
TEST(SkinUIItemConnectTest, ItemIdentifiersResolveInTheParentModel)
{
    Testing::CManualTimerProvider timers;
    GUITest::CNullThreadInvoker invoker;
    CoreUtilities::CMemMessageLog log;
    // The two skins share timers, invoker and log but have separate models. The parameter is added
    // to the outer one alone, so a lookup in the item's model could not find it.
    SkinEngine::CGUISkinData outer(&timers, &invoker, &log);
    SkinEngine::CGUISkinData item(&timers, &invoker, &log);
    SkinEngine::CSkinParser parser(&log);
    DataModel::Objects::CCaptureParam* gain = new DataModel::Objects::CCaptureParam;
    ASSERT_TRUE(outer.GetModel().AddParam("gain", gain, 1, 1));
    TTarget<SkinEngine::TICaptureParam> target;
    {
        // The handler lives only in this inner scope. The later unload still restores the target,
        // so the command that does it must be kept by the item's skin data and not by the handler.
        CSkinUIElementsHandler handler(&log, &parser, item, &GUI::CResourcesManager::GetInstance(),
                                       &outer);
        Containers::CNamedAttributes attributes;
        attributes.SetValue("param_id", "gain");
        handler.BindParamId(target, attributes);
        EXPECT_TRUE(handler.BuildWidgets());
    }
    // The cast gives the address of the interface part of the object, which is what the target
    // stored.
    EXPECT_EQ(static_cast<SkinEngine::TICaptureParam*>(gain), target.connected);
    // Unloading has to happen while the target is alive. The target now moves to the fallback of
    // the item's own model, although its parameter came from the outer one.
    item.Unload();
    EXPECT_EQ(&item.GetModel().GetFallbackParam(), target.connected);
    item.Clear();
    outer.Clear();
}

} // namespace
