// The 3D view elements: VIEW_3D and the 3D objects built on the handler without a parse (stack
// discipline, initial transform, model values, persistence), and a VIEW_3D in a real skin window
// over a Kit window (the OpenGL texts once the context exists).
#include "SkinKitFixture.h"
#include "SkinUIBuilderFixture.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/System/MessageBox.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/DataModel/GUIWidgets/3DColorSurface.h"
#include "Zephal/DataModel/GUIWidgets/3DXYZCurves.h"
#include "Zephal/GUI/GUITestObjects.h"
#include "Zephal/GUI/KitHost.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/GUI/OpenGL/3DObjectBase.h"
#include "Zephal/GUI/OpenGL/GUI3DObjectViewer.h"
#include "Zephal/SkinEngine/BuildBudget.h"
#include "Zephal/SkinEngine/UI/GUISkinWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace SkinUITest
{
namespace
{

using GUI::OpenGL::CGUI3DObjectViewer;
using GUI::OpenGL::I3DObject;

class SkinUI3DTest : public SkinUIBuilderTest
{
protected:
    // Runs a start builder; the element stays open.
    bool Start(CSkinUIElementsHandler::StartMember member, const Attributes& list)
    {
        Containers::CNamedAttributes attributes;
        for (const auto& a : list)
            attributes.SetValue(a.first, a.second);
        return (m_Handler.*member)(attributes);
    }
    // A VIEW_3D left open (its end not run); null when it placed nothing.
    CGUI3DObjectViewer* BeginView(const Attributes& list, bool* result = nullptr)
    {
        const bool ok = Start(&CSkinUIElementsHandler::BuildView3D, list);
        if (result != nullptr)
            *result = ok;
        return dynamic_cast<CGUI3DObjectViewer*>(m_Handler.GetCurrentHost().widget);
    }
    // Room for surfaces left at their default 128 x 128 samples, more than one build's 3D
    // samples allow: for the tests of the elements themselves, not of the budget.
    void AllowDefaultSurfaces()
    {
        auto budget = std::make_shared<SkinEngine::CBuildBudget>();
        budget->SetLimit(SkinEngine::CBuildBudget::k3DSamples, int64_t(1) << 20);
        m_Parser.SetBudget(budget);
    }
    bool Logged(int32_t type, const char* text) const
    {
        for (const auto& entry : m_Log)
            if (entry.type == type && std::string(entry.text.GetString()) == text)
                return true;
        return false;
    }
};

TEST_F(SkinUI3DTest, ViewsDoNotNestAndObjectsNeedAView)
{
    bool ok = true;
    EXPECT_FALSE(Start(&CSkinUIElementsHandler::BuildXYCurves3D, {}));
    EXPECT_TRUE(
        Logged(Core::IMessageLog::kError, "Cannot create 3D Object outside of a 3D Viewer"));
    EXPECT_EQ(0u, m_Handler.Get3DStackSize());
    m_Handler.End3DObject();

    CGUI3DObjectViewer* outer = BeginView({{"width", "40"}, {"height", "30"}}, &ok);
    ASSERT_NE(nullptr, outer);
    EXPECT_TRUE(ok);
    I3DObject* root = m_Handler.GetCurrent3DObject();
    EXPECT_EQ(&outer->GetRoot(), root);
    const size_t cells = m_Handler.GetCellStackSize();

    EXPECT_EQ(outer, BeginView({}, &ok)) << "the inner view makes nothing";
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Logged(Core::IMessageLog::kError, "Cannot instantiate a 3D viewer within another"));
    m_Handler.EndView3D();
    // The refused view's end leaves the outer view's entries in place.
    EXPECT_EQ(root, m_Handler.GetCurrent3DObject());
    EXPECT_EQ(outer, m_Handler.GetCurrentHost().widget);
    EXPECT_EQ(cells, m_Handler.GetCellStackSize());

    // A 3D object inside a 3D object becomes its child.
    EXPECT_TRUE(Start(&CSkinUIElementsHandler::BuildXYCurves3D,
                      {{"x_curve_id", "c"}, {"y_curve_id", "c"}}));
    I3DObject* curves = m_Handler.GetCurrent3DObject();
    EXPECT_NE(root, curves);
    EXPECT_TRUE(Start(&CSkinUIElementsHandler::BuildGrid3D, {}));
    EXPECT_NE(curves, m_Handler.GetCurrent3DObject());
    m_Handler.End3DObject();
    EXPECT_EQ(curves, m_Handler.GetCurrent3DObject());
    m_Handler.End3DObject();
    m_Handler.EndView3D();
    EXPECT_EQ(0u, m_Handler.Get3DStackSize());

    // Two views side by side are both built.
    ASSERT_NE(nullptr, BeginView({}, &ok));
    EXPECT_TRUE(ok);
    m_Handler.EndView3D();
}

TEST_F(SkinUI3DTest, TheInitialTransformIsPublishedAndAModelWriteFiresOnlyItsOwnEvent)
{
    Use({"v.transform.rx", "v.transform.tz", "v.transform.tx", "v.x_ratio"});
    bool ok = false;
    CGUI3DObjectViewer* viewer =
        BeginView({{"id", "v"}, {"transform.rx", "90"}, {"x_ratio", "0.5"}}, &ok);
    ASSERT_NE(nullptr, viewer);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(90.0f, viewer->GetRotationX(), 1e-3f);
    EXPECT_FLOAT_EQ(-2.0f, viewer->GetTranslationZ()) << "the default distance";
    ASSERT_NE(nullptr, Param("v.transform.rx"));
    EXPECT_NEAR(90.0f, Param("v.transform.rx")->GetValue(), 1e-3f);
    EXPECT_FLOAT_EQ(-180.0f, Param("v.transform.rx")->GetInfo().GetMin());
    EXPECT_FLOAT_EQ(-20.0f, Param("v.transform.tz")->GetInfo().GetMin());
    EXPECT_FLOAT_EQ(0.0f, Param("v.transform.tz")->GetInfo().GetMax());
    EXPECT_FLOAT_EQ(0.5f, Param("v.x_ratio")->GetValue());
    EXPECT_EQ(nullptr, Param("v.transform.ry")) << "not used by the skin";

    GUITest::CCounter events[6];
    Core::IEventProvider* providers[6] = {
        &viewer->GetTranslationXChangedEvent(), &viewer->GetTranslationYChangedEvent(),
        &viewer->GetTranslationZChangedEvent(), &viewer->GetRotationXChangedEvent(),
        &viewer->GetRotationYChangedEvent(),    &viewer->GetRotationZChangedEvent()};
    for (int i = 0; i < 6; ++i)
        providers[i]->AddListener(&events[i]);
    GUITest::CCounter modelEvent;
    Param("v.transform.tz")->GetValueChangedEvent().AddListener(&modelEvent);
    Param("v.transform.tz")->SetValue(-5.0f);
    EXPECT_FLOAT_EQ(-5.0f, viewer->GetTranslationZ());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(i == 2 ? 1 : 0, events[i].count) << "event " << i;
    EXPECT_EQ(1, modelEvent.count);
    for (int i = 0; i < 6; ++i)
        providers[i]->RemoveListener(&events[i]);
    Param("v.transform.tz")->GetValueChangedEvent().RemoveListener(&modelEvent);
    m_Handler.EndView3D();
}

TEST_F(SkinUI3DTest, APersistentViewpointComesBackWithTheSkinStateAndTheRatiosDoNot)
{
    Use({"v.x_ratio", "v.transform.rx", "v.transform.ry", "v.transform.rz", "v.transform.tx",
         "v.transform.ty", "v.transform.tz"});
    CGUI3DObjectViewer* viewer = BeginView({{"id", "v"}, {"persistent_viewpoint", "true"}});
    ASSERT_NE(nullptr, viewer);
    m_Handler.EndView3D();
    EXPECT_STREQ("v.transform.rx;v.transform.ry;v.transform.rz;v.transform.tx;v.transform.ty;"
                 "v.transform.tz",
                 m_Handler.GetModelFactory().GetPersistentIds());
    ASSERT_TRUE(m_Handler.GetModelFactory().OnModelEnd());

    viewer->SetRotationY(45.0f);
    viewer->SetTranslationX(1.5f);
    viewer->SetXRatio(0.25f);
    SkinEngine::CSkinModel::CState state;
    m_Data.GetModel().CaptureState(state);
    viewer->ResetView();
    viewer->SetXRatio(0.75f);
    EXPECT_NEAR(0.0f, viewer->GetRotationY(), 1e-3f);
    m_Data.GetModel().ApplyState(state);
    EXPECT_NEAR(45.0f, viewer->GetRotationY(), 1e-3f);
    EXPECT_FLOAT_EQ(1.5f, viewer->GetTranslationX());
    EXPECT_FLOAT_EQ(0.75f, viewer->GetXRatio()) << "ratios are not saved";
}

TEST_F(SkinUI3DTest, AViewWithoutIdPublishesAndPersistsNothing)
{
    const char* names[] = {".transform.rx", "transform.rx", ".x_ratio", ".vendor"};
    for (const char* name : names)
        m_Handler.GetModelFactory().GetExposure().DeclareUsed(name);
    CGUI3DObjectViewer* viewer = BeginView({{"persistent_viewpoint", "true"}});
    ASSERT_NE(nullptr, viewer);
    m_Handler.EndView3D();
    for (const char* name : names)
        EXPECT_EQ(nullptr, m_Data.GetModel().GetAllObjects().Find(name)) << name;
    EXPECT_STREQ("", m_Handler.GetModelFactory().GetPersistentIds());
}

TEST_F(SkinUI3DTest, DrawStyleIsReadCaseSensitivelyAndPointsReadOutOfBounds)
{
    AllowDefaultSurfaces();
    Use({"s.draw_style", "p.draw_style"});
    ASSERT_NE(nullptr, BeginView({}));
    const struct
    {
        const char* id;
        const char* style;
        int expected;
    } cases[] = {{"s", "points", 0}, {"p", "Points", 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        EXPECT_TRUE(Start(&CSkinUIElementsHandler::BuildColorSurface3D,
                          {{"id", c.id}, {"surface_id", "f"}, {"draw_style", c.style}}));
        auto* surface =
            dynamic_cast<DataModel::GUIWidgets::C3DColorSurface*>(m_Handler.GetCurrent3DObject());
        ASSERT_NE(nullptr, surface);
        EXPECT_EQ(c.expected, static_cast<int>(surface->GetDrawStyle()));
        SkinEngine::TICaptureParam* param = Param((std::string(c.id) + ".draw_style").c_str());
        ASSERT_NE(nullptr, param);
        EXPECT_FLOAT_EQ(float(c.expected), param->GetValue());
        m_Handler.End3DObject();
    }
    const DataModel::Objects::IConstParamInfo& info = Param("s.draw_style")->GetInfo();
    EXPECT_EQ("Out Of Bounds", Text(info, 0.0f));
    EXPECT_EQ("wireframe", Text(info, 1.0f));
    EXPECT_EQ("solid", Text(info, 2.0f));
    m_Handler.EndView3D();
}

TEST_F(SkinUI3DTest, PositionsCountIsHeldToTheBoundFromTheAttributeAndTheModel)
{
    Use({"c.positions_count", "c.opacity", "c.visible"});
    ASSERT_NE(nullptr, BeginView({}));
    EXPECT_TRUE(Start(&CSkinUIElementsHandler::BuildXYCurves3D, {{"id", "c"},
                                                                 {"x_curve_id", "a"},
                                                                 {"y_curve_id", "b"},
                                                                 {"positions_count", "100000"},
                                                                 {"opacity", "0.5"},
                                                                 {"visible", "false"}}));
    auto* curves =
        dynamic_cast<DataModel::GUIWidgets::C3DXYZCurves*>(m_Handler.GetCurrent3DObject());
    ASSERT_NE(nullptr, curves);
    EXPECT_EQ(1024, curves->GetSamplesCount());
    EXPECT_FLOAT_EQ(0.5f, curves->GetOpacity());
    EXPECT_FALSE(curves->IsVisible());
    ASSERT_NE(nullptr, Param("c.visible"));
    EXPECT_EQ("false", Text(Param("c.visible")->GetInfo(), 0.0f));
    SkinEngine::TICaptureParam* count = Param("c.positions_count");
    ASSERT_NE(nullptr, count);
    count->SetValue(10.0f);
    EXPECT_EQ(10, curves->GetSamplesCount());
    count->SetValue(5000.0f);
    EXPECT_EQ(1024, curves->GetSamplesCount());
    count->SetValue(-3.0f);
    EXPECT_EQ(0, curves->GetSamplesCount());
    m_Handler.End3DObject();
    m_Handler.EndView3D();
}

// A VIEW_3D in a real skin window: its OpenGL texts read once the viewer has its context.
class SkinUI3DKitTest : public SkinUITest::SkinKitTest
{
protected:
    SkinUI3DKitTest() : SkinKitTest(Core::C2DSize(100, 50), "skin-3d") {}

    bool Load(const std::string& content) { return Create(WriteSkin(content)); }
    // Room for surfaces left at their default 128 x 128 samples, more than one build's 3D
    // samples allow: for the tests of the scene itself, not of the budget.
    void AllowDefaultSurfaces()
    {
        auto budget = std::make_shared<SkinEngine::CBuildBudget>();
        budget->SetLimit(SkinEngine::CBuildBudget::k3DSamples, int64_t(1) << 20);
        m_Window->GetParser().SetBudget(budget);
    }
};

TEST_F(SkinUI3DKitTest, TheVendorReadsOnceTheContextExists)
{
    ASSERT_TRUE(
        Load("<VIEW_3D id=\"v\" width=\"60\" height=\"40\"/><TEXT string_id=\"v.vendor\"/>"));
    m_Driver.PumpUntilIdle();
    auto* vendor = SkinEngine::FindDynamicObject<SkinEngine::TIConstCaptureString>(
        m_Window->GetSkinData().GetModel().GetAllObjects(), "v.vendor", false);
    ASSERT_NE(nullptr, vendor);
    EXPECT_STREQ("Mesa/X.org", vendor->GetValue());
}

// The 3D objects of a collection's items join the view's scene and leave it with their item:
// the scene never draws, nor deletes at the end, an object whose item went (ASan).
TEST_F(SkinUI3DKitTest, AnItemsObjectsLeaveTheSceneWithTheItem)
{
    AllowDefaultSurfaces();
    ASSERT_TRUE(Load("<VIEW_3D width=\"60\" height=\"40\">"
                     "<COLLECTION id=\"c\" count=\"2\">"
                     "<XY_CURVES_3D/><GRID_3D/><COLOR_SURFACE_3D><XY_CURVES_3D/></COLOR_SURFACE_3D>"
                     "</COLLECTION>"
                     "<GRID_3D/>"
                     "</VIEW_3D>"
                     "<PARAM_TEXT param_id=\"c.count\"/>"))
        << Report();
    CGUI3DObjectViewer* viewer = nullptr;
    for (GUI::IChildCreate* widget : m_Window->GetSkinData().GetWidgets())
        if (auto* found = dynamic_cast<CGUI3DObjectViewer*>(widget))
            viewer = found;
    ASSERT_NE(nullptr, viewer);
    auto* root = dynamic_cast<GUI::OpenGL::C3DObjectBase*>(&viewer->GetRoot());
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(7, root->GetChildrenCount()) << "three objects of each item and the view's own";
    Param("c.count")->SetValue(1.0f);
    EXPECT_EQ(4, root->GetChildrenCount());
    Pixel(0, 0); // a paint of the scene
    Param("c.count")->SetValue(3.0f);
    EXPECT_EQ(10, root->GetChildrenCount());
    Param("c.count")->SetValue(0.0f);
    EXPECT_EQ(1, root->GetChildrenCount());
    Pixel(0, 0);
    Param("c.count")->SetValue(2.0f);
    Unload();
}

TEST_F(SkinUI3DKitTest, AConstantSurfaceFillsItsQuarterOfTheViewInItsLowColor)
{
    AllowDefaultSurfaces();
    m_Parent.reset();
    m_Host.reset(new GUITest::CKitHost(Core::C2DSize(200, 200)));
    m_Parent.reset(new GUI::CWidgetAdapter(m_Host->contentView));
    ASSERT_TRUE(Load("<MODEL><FORMULA_SURFACE id=\"s\" formula=\"0.2\"/></MODEL>"
                     "<VIEW_3D width=\"200\" height=\"200\">"
                     "<COLOR_SURFACE_3D surface_id=\"s\" low_color=\"#FF0000\"/>"
                     "</VIEW_3D>"));
    // Without a z range (0 to 0 by default) every value maps to height 0, the bottom of the
    // range: the plane lies 2 in front of the eye in the low colour, and its quarter x, y in
    // [0, 1] covers the view right of the centre and above it.
    m_Driver.PixelAt(m_Host->window, 0, 0);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const uint32_t expected = x >= 100 && y < 100 ? 0xFFFF0000u : 0xFF000000u;
            if (m_Host->window->GetPixel(x, y) != expected && ++wrong < 5)
                ADD_FAILURE() << x << "," << y << ": " << std::hex
                              << m_Host->window->GetPixel(x, y);
        }
    EXPECT_EQ(0, wrong);
}

// The scene of the 3D objects' own window check, built by a skin: a constant 0.2 over x, y and
// z ranges of 0 to 1 with the default colours, in a 200 x 200 view.
TEST_F(SkinUI3DKitTest, AConstantSurfaceShowsTheSameGreyAsTheObjectAlone)
{
    AllowDefaultSurfaces();
    m_Parent.reset();
    m_Host.reset(new GUITest::CKitHost(Core::C2DSize(200, 200)));
    m_Parent.reset(new GUI::CWidgetAdapter(m_Host->contentView));
    ASSERT_TRUE(Load("<MODEL><FORMULA_SURFACE id=\"s\" formula=\"0.2\" x_min=\"0\" x_max=\"1\" "
                     "y_min=\"0\" y_max=\"1\" z_min=\"0\" z_max=\"1\"/></MODEL>"
                     "<VIEW_3D width=\"200\" height=\"200\">"
                     "<COLOR_SURFACE_3D surface_id=\"s\"/>"
                     "</VIEW_3D>"));
    // The plane z = 0.2 is 1.8 in front of the eye: its quarter covers the view right of the
    // centre and above it, grey 0.2 of the way from black to white.
    m_Driver.PixelAt(m_Host->window, 0, 0);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const uint32_t expected = x >= 100 && y < 100 ? 0xFF333333u : 0xFF000000u;
            if (m_Host->window->GetPixel(x, y) != expected && ++wrong < 5)
                ADD_FAILURE() << x << "," << y << ": " << std::hex
                              << m_Host->window->GetPixel(x, y);
        }
    EXPECT_EQ(0, wrong);
}

// The samples and lines 3D objects draw come from the build's budget (its 3D samples are
// lowered here to three objects' worth): each kind at the skin's top and in collection items,
// at the limit and one object past it. Past it one error says so, the build stops and the skin
// fails (items built with the skin are part of its build); what was taken never passes the
// limit, a held scene still paints, items that go give their samples back, later items
// take them again, and everything goes back when the skin goes (ASan).
TEST_F(SkinUI3DKitTest, ThreeDObjectsDrawTheirSamplesFromTheBuildsBudget)
{
    using SkinEngine::CBuildBudget;
    const int64_t kGridLine = Core::Limits::k3DSamplesPerGridLine;
    const struct
    {
        const char* name;
        const char* element;
        int64_t cost;
    } kObjects[] = {
        {"surface of 10 x 20 samples",
         "<COLOR_SURFACE_3D surface_id=\"s\" x_positions_count=\"10\" "
         "y_positions_count=\"20\"/>",
         200},
        {"curves of 50 samples",
         "<XY_CURVES_3D x_curve_id=\"c\" y_curve_id=\"c\" "
         "positions_count=\"50\"/>",
         2 * 50},
        // 5 positions an axis: a step of 1/4, paid for as 4 + 2 positions of two lines.
        {"grid of 5 positions an axis",
         "<GRID_3D x_param_info_id=\"p.info\" y_param_info_id=\"p.info\" "
         "z_param_info_id=\"p.info\" x_positions_count=\"5\" y_positions_count=\"5\" "
         "z_positions_count=\"5\"/>",
         3 * 6 * 2 * kGridLine},
    };
    const char* const kModel = "<MODEL><PARAM id=\"p\" min=\"0\" max=\"1\"/>"
                               "<FORMULA_CURVE id=\"c\" formula=\"x\"/>"
                               "<FORMULA_SURFACE id=\"s\" formula=\"x*y\"/></MODEL>";
    for (const auto& object : kObjects)
        for (bool inItems : {false, true})
            for (int count : {3, 4})
            {
                SCOPED_TRACE(std::string(object.name) + (inItems ? ", in items, " : ", top, ") +
                             std::to_string(count));
                const int64_t limit = 3 * object.cost;
                auto budget = std::make_shared<CBuildBudget>();
                budget->SetLimit(CBuildBudget::k3DSamples, limit);
                m_Window->GetParser().SetBudget(budget);
                const std::string n = std::to_string(count);
                const std::string content =
                    std::string(kModel) + "<VIEW_3D width=\"60\" height=\"40\">" +
                    (inItems ? "<COLLECTION id=\"col\" count=\"" + n + "\">"
                             : "<REPEAT count=\"" + n + "\">") +
                    object.element + (inItems ? "</COLLECTION>" : "</REPEAT>") + "</VIEW_3D>" +
                    (inItems ? "<PARAM_TEXT param_id=\"col.count\"/>" : "");
                const bool loaded = Load(content);
                int refusals = 0;
                for (const auto& entry : m_Window->GetLastReport())
                    refusals += entry.second.find("3D samples exceeds " + std::to_string(limit)) !=
                                        std::string::npos
                                    ? 1
                                    : 0;
                EXPECT_EQ(count > 3 ? 1 : 0, refusals) << Report();
                EXPECT_EQ(count <= 3, loaded) << Report();
                // A refused skin is taken apart at once and gives everything back.
                EXPECT_EQ(loaded ? limit : 0, budget->GetSpent(CBuildBudget::k3DSamples));
                if (loaded)
                {
                    Pixel(0, 0); // a paint of the scene
                    if (inItems)
                    {
                        Param("col.count")->SetValue(1.0f);
                        EXPECT_EQ(object.cost, budget->GetSpent(CBuildBudget::k3DSamples));
                        Param("col.count")->SetValue(0.0f);
                        EXPECT_EQ(0, budget->GetSpent(CBuildBudget::k3DSamples));
                        Param("col.count")->SetValue(5.0f);
                        EXPECT_EQ(limit, budget->GetSpent(CBuildBudget::k3DSamples));
                        Pixel(0, 0);
                    }
                }
                Unload();
                EXPECT_EQ(0, budget->GetSpent(CBuildBudget::k3DSamples));
            }
}

// A surface the skin gave no size draws its viewer's default sampling, more than one build may
// draw: it is held to what is left of the build's 3D samples, said in a warning, and the skin
// loads (such skins loaded before 3D samples were counted). At the top and in items alike, the
// second such surface gets what the first left, and everything goes back with the skin.
TEST_F(SkinUI3DKitTest, ASurfaceLeftAtItsDefaultSizeIsHeldNotRefused)
{
    using SkinEngine::CBuildBudget;
    const char* const kModel = "<MODEL><FORMULA_SURFACE id=\"s\" formula=\"x*y\"/></MODEL>";
    const char* const kSurface = "<COLOR_SURFACE_3D surface_id=\"s\"/>";
    for (bool inItems : {false, true})
    {
        SCOPED_TRACE(inItems ? "in items" : "at the top");
        auto budget = std::make_shared<CBuildBudget>();
        const int64_t limit = budget->GetLimit(CBuildBudget::k3DSamples);
        m_Window->GetParser().SetBudget(budget);
        const std::string content =
            std::string(kModel) + "<VIEW_3D width=\"60\" height=\"40\">" +
            (inItems ? "<COLLECTION id=\"col\" count=\"2\">" : "<REPEAT count=\"2\">") + kSurface +
            (inItems ? "</COLLECTION>" : "</REPEAT>") + "</VIEW_3D>";
        ASSERT_TRUE(Load(content)) << Report();
        int held = 0;
        for (const auto& entry : m_Window->GetLastReport())
            held += entry.second.find("default") != std::string::npos &&
                            entry.second.find("3D samples exceeds") != std::string::npos
                        ? 1
                        : 0;
        EXPECT_EQ(2, held) << Report();
        EXPECT_EQ(limit, budget->GetSpent(CBuildBudget::k3DSamples));
        Pixel(0, 0); // the held scene paints
        Unload();
        EXPECT_EQ(0, budget->GetSpent(CBuildBudget::k3DSamples));
    }
}

// A size the model writes later (a positions count linked to a model value, as a count that
// follows the audio) stays within the build's 3D samples: a growth past what is left is held
// there, said once in an alert, the held scene paints, and a smaller size gives back what it
// no longer draws, so the other object can grow into it.
TEST_F(SkinUI3DKitTest, ALaterSizeStaysWithinTheBuildsBudget)
{
    using SkinEngine::CBuildBudget;
    const struct
    {
        const char* name;
        const char* element;
        const char* size;
    } kObjects[] = {
        {"surface",
         "<COLOR_SURFACE_3D id=\"o\" surface_id=\"s\" x_positions_count=\"10\" "
         "y_positions_count=\"10\"/>",
         "o.x_positions_count"},
        {"curves",
         "<XY_CURVES_3D id=\"o\" x_curve_id=\"c\" y_curve_id=\"c\" "
         "positions_count=\"10\"/>",
         "o.positions_count"},
        {"grid",
         "<GRID_3D id=\"o\" x_positions_count=\"11\" y_positions_count=\"11\" "
         "z_positions_count=\"11\"/>",
         "o.x_positions_count"},
    };
    for (const auto& object : kObjects)
    {
        SCOPED_TRACE(object.name);
        auto budget = std::make_shared<CBuildBudget>();
        budget->SetLimit(CBuildBudget::k3DSamples, 1000);
        m_Window->GetParser().SetBudget(budget);
        const size_t boxes = m_Boxes.GetBoxes().size();
        ASSERT_TRUE(Load(std::string("<MODEL><FORMULA_CURVE id=\"c\" formula=\"x\"/>"
                                     "<FORMULA_SURFACE id=\"s\" formula=\"x*y\"/></MODEL>"
                                     "<VIEW_3D width=\"60\" height=\"40\">") +
                         object.element +
                         "<COLOR_SURFACE_3D surface_id=\"s\" x_positions_count=\"10\" "
                         "y_positions_count=\"10\"/></VIEW_3D><PARAM_TEXT param_id=\"" +
                         object.size + "\"/>"))
            << Report();
        const int64_t start = budget->GetSpent(CBuildBudget::k3DSamples);
        ASSERT_LE(start, 1000);
        SkinEngine::TICaptureParam* size = Param(object.size);
        ASSERT_NE(nullptr, size);
        for (float grown : {1000.0f, 100000.0f, 5000.0f})
        {
            size->SetValue(grown);
            EXPECT_EQ(1000, budget->GetSpent(CBuildBudget::k3DSamples)) << grown;
            Pixel(0, 0); // the held scene paints
        }
        size_t held = 0;
        for (size_t i = boxes; i < m_Boxes.GetBoxes().size(); ++i)
            held += m_Boxes.GetBoxes()[i].text.find("3D samples exceeds 1000") != std::string::npos
                        ? 1
                        : 0;
        EXPECT_EQ(1u, held) << "said once";
        size->SetValue(2.0f);
        EXPECT_LT(budget->GetSpent(CBuildBudget::k3DSamples), start) << "given back";
        Pixel(0, 0);
        Unload();
        EXPECT_EQ(0, budget->GetSpent(CBuildBudget::k3DSamples));
    }
}

} // namespace
} // namespace SkinUITest
