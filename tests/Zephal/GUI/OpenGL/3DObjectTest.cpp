/*
 * Checks the tree of 3D objects: when a change is told to listeners, who owns whom, in what order
 * and place objects draw, and how the viewer reacts. A change climbs from child to parent until a
 * hidden object stops it, and at the root it reaches the viewer, which invalidates itself.
 * CTestObject writes draws and deaths into a log that must outlive it, while CCounter counts
 * events. The drawing tests also need a current GL context, whose feedback gives back the points
 * drawn.
 */
#include "../KitHost.h"
#include "GLTestContext.h"

#include "Platform/GL/GLFunctions.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Support/FunctionCommand.h"
#include "Zephal/GUI/OpenGL/3DCompositeObject.h"
#include "Zephal/GUI/OpenGL/GUI3DObjectViewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI::OpenGL;
using VMath::Vector3f;

// An object that draws one point at its origin, writes its name into a shared log when it
// draws and when it dies, and can play a change of its own data (Touch).
class CTestObject : public C3DObjectBase
{
public:
    // The log is borrowed and may be null, in which case neither drawing nor dying is recorded.
    CTestObject(const char* name, std::vector<std::string>* log) : m_Name(name), m_Log(log) {}
    ~CTestObject() override
    {
        if (m_Log)
        {
            // The owner has taken its listener off before deleting.
            const auto& events = dynamic_cast<Core::CEventProvider&>(GetChangedEvents());
            // A listener left behind changes the entry, for instance to "~child (listened)", so
            // the exact log comparisons below fail on it.
            m_Log->push_back("~" + m_Name + (events.GetListenersCount() ? " (listened)" : ""));
        }
    }
    // Takes the same way as a change reported by a child, so it is passed on only while this
    // object is visible.
    void Touch() { OnChildChanged(); }

protected:
    // The log gives the order of drawing; the point gives the place, since it comes out
    // transformed by all the positions above it.
    void DrawObject() override
    {
        if (m_Log)
            m_Log->push_back(m_Name);
        glBegin(GL_POINTS);
        glVertex3f(0, 0, 0);
        glEnd();
    }

private:
    std::string m_Name;
    std::vector<std::string>* m_Log;
};

// Counts the notifications of one provider.
struct CCounter
{
    // Listens from construction to destruction, so the provider must outlive the counter.
    explicit CCounter(Core::IEventProvider& event) : m_Event(&event), m_Command([this] { ++count; })
    {
        event.AddListener(&m_Command);
    }
    // The provider holds a pointer to m_Command, so it has to let go before that member dies.
    ~CCounter() { m_Event->RemoveListener(&m_Command); }
    int count = 0;

private:
    Core::IEventProvider* m_Event;
    Testing::CFunctionCommand m_Command;
};

TEST(C3DObjectBaseTest, NotifyRulesDifferPerSetter)
{
    CTestObject object("o", nullptr);
    CCounter changes(object.GetChangedEvents());
    // The rows run in order on one object and each starts from the state the last one left:
    // "position while hidden" is silent only because "hidden" came before. NaN differs from
    // itself, so setting it twice counts as two changes.
    struct SStep
    {
        const char* what;
        std::function<void()> act;
        int events;
    } steps[] = {
        {"position while visible, even unchanged", [&] { object.SetPosition(Vector3f()); }, 1},
        {"opacity unchanged", [&] { object.SetOpacity(1); }, 0},
        {"opacity changed", [&] { object.SetOpacity(0.5f); }, 1},
        {"opacity NaN", [&] { object.SetOpacity(NAN); }, 1},
        {"opacity NaN again", [&] { object.SetOpacity(NAN); }, 1},
        {"visible unchanged", [&] { object.SetVisible(true); }, 0},
        {"hidden", [&] { object.SetVisible(false); }, 1},
        {"hidden again", [&] { object.SetVisible(false); }, 0},
        {"position while hidden", [&] { object.SetPosition(Vector3f(1, 2, 3)); }, 0},
        {"opacity while hidden", [&] { object.SetOpacity(0.25f); }, 0},
        {"data change while hidden", [&] { object.Touch(); }, 0},
        {"child added while hidden", [&] { object.AddChild(new CTestObject("c", nullptr)); }, 1},
        {"shown", [&] { object.SetVisible(true); }, 1},
        {"data change while visible", [&] { object.Touch(); }, 1},
    };
    for (SStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        // Only the step's own events count, so the difference is taken and not the running total.
        const int before = changes.count;
        step.act();
        EXPECT_EQ(step.events, changes.count - before);
    }
    // Values are stored whether or not anyone is told.
    EXPECT_EQ(Vector3f(1, 2, 3), object.GetPosition());
    EXPECT_FLOAT_EQ(0.25f, object.GetOpacity());
    EXPECT_EQ(1, object.GetChildrenCount());
}

TEST(C3DObjectBaseTest, ChildChangesPassUpOnlyThroughVisibleParents)
{
    CTestObject root("root", nullptr);
    CTestObject* child = new CTestObject("child", nullptr);
    CTestObject* grandchild = new CTestObject("grandchild", nullptr);
    root.AddChild(child);
    child->AddChild(grandchild);
    CCounter changes(root.GetChangedEvents());
    // Climbs from grandchild to child to root and arrives as a single event.
    grandchild->Touch();
    EXPECT_EQ(1, changes.count);
    child->SetVisible(false);
    EXPECT_EQ(2, changes.count);
    // The grandchild is visible itself, but its hidden parent passes nothing on, so the root's
    // count stays at 2.
    grandchild->Touch();
    grandchild->SetPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(2, changes.count);
    // A hidden object still tells its parent about a child added to it.
    child->AddChild(new CTestObject("late", nullptr));
    EXPECT_EQ(3, changes.count);
    // Hiding is itself told, although the object is already hidden to later changes.
    root.SetVisible(false);
    EXPECT_EQ(4, changes.count);
}

TEST(C3DObjectBaseTest, AddChildRefusesWhatWouldDrawForeverOrDieTwice)
{
    std::vector<std::string> log;
    {
        // On the heap, because the test deletes the root itself and then reads the log.
        CTestObject* root = new CTestObject("root", &log);
        CTestObject* child = new CTestObject("child", &log);
        CTestObject* grandchild = new CTestObject("grandchild", &log);
        root->AddChild(child);
        child->AddChild(grandchild);
        {
            // Scoped so that the counter stops listening before the root is deleted. Otherwise it
            // would take its listener off a dead provider.
            CCounter changes(root->GetChangedEvents());
            // In turn: null, the object itself, a child it already has, an object deeper in its
            // own tree, and an ancestor. The last would close a loop; the two before it would give
            // an object a second owner.
            root->AddChild(nullptr);
            root->AddChild(root);
            root->AddChild(child);
            root->AddChild(grandchild);
            grandchild->AddChild(root);
            EXPECT_EQ(0, changes.count);
        }
        EXPECT_EQ(1, root->GetChildrenCount());
        EXPECT_EQ(1, child->GetChildrenCount());
        EXPECT_EQ(0, grandchild->GetChildrenCount());
        // Holds looks below the direct children: the root reaches the grandchild through the
        // child.
        EXPECT_TRUE(root->Holds(grandchild));
        EXPECT_FALSE(grandchild->Holds(root));
        delete root;
    }
    // Each object died once (a parent first, then its children), none still listened to.
    EXPECT_EQ((std::vector<std::string>{"~root", "~child", "~grandchild"}), log);
}

class C3DDrawingTest : public Kit::Testing::CKitTest
{
};

TEST_F(C3DDrawingTest, ObjectsDrawThemselvesFirstThenVisibleChildrenRelativeToThem)
{
    GUITest::CGLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent());
    // Declared before the objects, whose destructors still write into it.
    std::vector<std::string> log;
    {
        CTestObject root("root", &log);
        CTestObject* a = new CTestObject("a", &log);
        CTestObject* b = new CTestObject("b", &log);
        CTestObject* hidden = new CTestObject("hidden", &log);
        CTestObject* inA = new CTestObject("inA", &log);
        root.AddChild(a);
        root.AddChild(hidden);
        root.AddChild(b);
        a->AddChild(inA);
        hidden->SetVisible(false);
        root.SetPosition(Vector3f(0.5f, 0, 0));
        a->SetPosition(Vector3f(0, 1, 0));
        inA->SetPosition(Vector3f(0, 0, 1));
        b->SetPosition(Vector3f(-1, 0, 0));
        // Positions add up along the path. Root is at x 0.5, a adds y 1 and inA adds z 1, giving
        // (0.5, 1, 1); b starts again from the root, 0.5 - 1 = -0.5.
        const GUITest::SFeedback feedback = gl.Feedback([&] { root.Draw(); });
        EXPECT_EQ((std::vector<std::string>{"root", "a", "inA", "b"}), log);
        ASSERT_EQ(4, feedback.points);
        const float expected[4][3] = {{0.5f, 0, 0}, {0.5f, 1, 0}, {0.5f, 1, 1}, {-0.5f, 0, 0}};
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(expected[i][k], feedback.vertices[i][k], 1e-4) << i << " " << k;
        // The frame is left as it was found.
        GLint depth = 0;
        // A depth of 1 is the bare stack, so each matrix pushed while drawing was popped again.
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(1, depth);
        log.clear();
    }
    // All five objects log their death, the hidden one included, though only four were drawn.
    EXPECT_EQ(5u, log.size());
}

// Counts its invalidations.
class CTestViewer : public CGUI3DObjectViewer
{
public:
    // The viewer takes the root over and deletes the whole tree with itself.
    explicit CTestViewer(I3DObject* root) : CGUI3DObjectViewer(root) {}
    void Invalidate() override
    {
        ++invalidations;
        CGUI3DObjectViewer::Invalidate();
    }
    int invalidations = 0;
};

TEST_F(C3DDrawingTest, ViewerInvalidatesOncePerVisibleChangeAndDrawsOnlyAVisibleRoot)
{
    GUITest::CGLTestContext gl;
    std::vector<std::string> log;
    {
        CTestObject* root = new CTestObject("root", &log);
        CTestViewer viewer(root);
        CTestObject* child = new CTestObject("child", &log);
        CTestObject* grandchild = new CTestObject("grandchild", &log);
        root->AddChild(child);
        child->AddChild(grandchild);
        // One for each AddChild; the second came up from the child through the root.
        EXPECT_EQ(2, viewer.invalidations);
        viewer.invalidations = 0;
        grandchild->Touch();
        EXPECT_EQ(1, viewer.invalidations);
        grandchild->SetVisible(false);
        EXPECT_EQ(2, viewer.invalidations);
        // The grandchild is hidden by now, so its new opacity is stored without an event and the
        // count stays at 2.
        grandchild->SetOpacity(0.5f);
        EXPECT_EQ(2, viewer.invalidations);

        log.clear();
        EXPECT_EQ(2, gl.Feedback([&] { viewer.DrawScene(); }).points);
        EXPECT_EQ((std::vector<std::string>{"root", "child"}), log);
        root->SetVisible(false);
        EXPECT_EQ(3, viewer.invalidations);
        log.clear();
        // A hidden root stops the whole scene: the child is still visible itself, yet is not
        // drawn.
        EXPECT_EQ(0, gl.Feedback([&] { viewer.DrawScene(); }).points);
        EXPECT_TRUE(log.empty());
    }
    // The viewer took its listener off the root, then deleted the tree; none still listened to.
    EXPECT_EQ((std::vector<std::string>{"~root", "~child", "~grandchild"}), log);
}

TEST_F(C3DDrawingTest, ANullRootBecomesAnEmptyGroup)
{
    CTestViewer viewer(nullptr);
    ASSERT_NE(nullptr, dynamic_cast<C3DCompositeObject*>(&viewer.GetRoot()));
    viewer.GetRoot().AddChild(new CTestObject("child", nullptr));
    // The one invalidation shows that the viewer listens to the group it made for itself, too.
    EXPECT_EQ(1, viewer.invalidations);
}

} // namespace
