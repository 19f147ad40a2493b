// The skin window over real Kit windows: loading and its report, size, refresh priority and the
// model thread, the saved state, undo steps, opacity, context clicks and notifications.
#include "SkinKitFixture.h"

#include "Platform/Kit/NSEvent.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamDropDownList.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamTextEditBox.h"
#include "Zephal/DataModel/GUIWidgets/ParamScratchPad.h"
#include "Zephal/DataModel/GUIWidgets/SkinLinearParamSlider.h"
#include "Zephal/Graphics/ColorDrawer.h"
#include "Zephal/Serialization/IncrementalHistoryManager.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/SkinEngine/StateRoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Zephal;
using SkinEngine::CGUISkinWindow;

namespace
{

namespace Kit = ::Platform::Kit;

// Takes a skin window through loading, editing, saving and undo, with skins written as small XML
// files and user input sent as Kit events. A test loads a skin, finds its parameters by id or its
// widgets by class, changes them, and pumps the driver where posted work has to run before the
// result is read. The state tests carry a saved document from one window to new ones. The undo
// tests attach a history manager before the load and detach it before the manager is destroyed.
const int kError = Core::IMessageLog::kError;
const int kInfo = Core::IMessageLog::kInformation;

// Counts the steps the window records.
class CCountingHistory : public Serialization::IHistoryManager
{
public:
    bool CanRedo() override { return false; }
    bool CanUndo() override { return false; }
    void Redo() override {}
    void Undo() override {}
    // The only method with an effect. A test compares the number of pushes before and after a
    // gesture; the other methods satisfy the interface, and undo and redo are reported as
    // impossible.
    void PushState() override { ++pushes; }
    void UpdateCurrentState() override {}
    void BeginStep() override {}
    void AbandonStep() override {}
    void Clear() override {}
    Core::IEventProvider& GetCanRedoChangedEvent() override { return m_Event; }
    Core::IEventProvider& GetCanUndoChangedEvent() override { return m_Event; }
    int pushes = 0;

private:
    Core::CEventProvider m_Event;
};

class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// Matches the type and the whole text of an entry, so a message that differs by one character, or
// that was logged with another severity, counts as missing.
bool Has(const CGUISkinWindow::Report& report, int type, const std::string& text)
{
    for (const auto& entry : report)
        if (entry.first == type && entry.second == text)
            return true;
    return false;
}

// Puts one "type: text" line per entry into a string, which the load assertions print when a load
// fails unexpectedly.
std::string Text(const CGUISkinWindow::Report& report)
{
    std::string text;
    for (const auto& entry : report)
        text += std::to_string(entry.first) + ": " + entry.second + "\n";
    return text;
}

// Two persistent parameters that the skin uses.
const char* const kModelSkin =
    "<PARAM id=\"gain\" min=\"0\" max=\"1\" default=\"0.5\" persistent=\"true\"/>"
    "<PARAM id=\"level\" min=\"0\" max=\"1\" default=\"0.5\" persistent=\"true\"/>"
    "<IMAGE_PARAM_KNOB param_id=\"gain\"/>"
    "<IMAGE_PARAM_KNOB param_id=\"level\"/>";

class GUISkinWindowTest : public SkinUITest::SkinKitTest
{
protected:
    GUISkinWindowTest() : SkinKitTest(Core::C2DSize(200, 150), "skin-window") {}

    // Pre-parse and create, as the editor does (the run loop is left alone).
    bool Load(const std::string& path) { return Create(path); }
};

TEST_F(GUISkinWindowTest, TheReportOfEachPassIsKeptAndAFailedLoadStaysUnloaded)
{
    const std::string model = Write("model.xml", "<MODEL/>");
    // A pre-parse that fails returns null and reports the wrong root element, but not the fatal
    // line. That line comes from CreateSkin, which is how the two passes can be told apart in the
    // report.
    EXPECT_EQ(nullptr, m_Window->PreParseSkin(model.c_str()));
    EXPECT_TRUE(
        Has(m_Window->GetLastReport(), kError, "Invalid file: root element must be 'SKIN'"));
    EXPECT_FALSE(Has(m_Window->GetLastReport(), kError, "Fatal error: skin parsing failed"));

    CCounter loadedEvents;
    m_Window->GetLoadedEvents().AddListener(loadedEvents);
    // The load fails on the same root element, this time with the fatal line added. The window
    // must look untouched afterwards: not loaded, not created, no loaded event and no running
    // hand-over queue.
    EXPECT_FALSE(m_Window->CreateSkin(*m_Parent, model.c_str(), true));
    EXPECT_TRUE(Has(m_Window->GetLastReport(), kError, "Invalid file: root element must be 'SKIN'"))
        << Text(m_Window->GetLastReport());
    EXPECT_TRUE(Has(m_Window->GetLastReport(), kError, "Fatal error: skin parsing failed"));
    EXPECT_FALSE(m_Window->IsLoaded());
    EXPECT_FALSE(m_Window->IsCreated());
    EXPECT_EQ(0, loadedEvents.count);
    EXPECT_FALSE(m_Window->GetHandOverQueue().IsRunning());
    ASSERT_FALSE(m_Boxes.GetBoxes().empty()) << "the report is shown";

    // An unknown tag is skipped with an information entry, so the skin still loads.
    const std::string skin = WriteSkin("<FOO/>");
    ASSERT_TRUE(Load(skin)) << Text(m_Window->GetLastReport());
    const CGUISkinWindow::Report& report = m_Window->GetLastReport();
    EXPECT_TRUE(Has(report, kInfo, "Skipping 'FOO': unknown tag")) << Text(report);
    EXPECT_TRUE(Has(report, kInfo, "Parsing the skin..."));
    EXPECT_TRUE(Has(report, kInfo, "Building widgets..."));
    EXPECT_FALSE(Has(report, kInfo, "Pre-Parsing the model...")) << "the pre-parse ran before";
    EXPECT_TRUE(m_Window->IsLoaded());
    // The failed load raised no event, so this is the first.
    EXPECT_EQ(1, loadedEvents.count);
    EXPECT_TRUE(m_Window->GetHandOverQueue().IsRunning());

    // Destroying the view ends the loaded state, which raises the same event again (1 to 2) and
    // stops the hand-over queue.
    m_Window->DestroySystemObject();
    EXPECT_FALSE(m_Window->IsLoaded());
    EXPECT_EQ(2, loadedEvents.count);
    EXPECT_FALSE(m_Window->GetHandOverQueue().IsRunning());
    m_Window->GetLoadedEvents().RemoveListener(&loadedEvents);
}

TEST_F(GUISkinWindowTest, AnEmptySkinGetsAUsableSize)
{
    // Neither the window nor the skin offers a size here, and the load has to settle on 20 by 20
    // instead of leaving the window at nothing.
    m_Window->SetSize(Core::C2DSize(0, 0));
    ASSERT_TRUE(Load(WriteSkin(""))) << Text(m_Window->GetLastReport());
    EXPECT_EQ(20, m_Window->GetSize().width);
    EXPECT_EQ(20, m_Window->GetSize().height);
}

// The first case shows what a skin without these attributes gets, black and 20 by 20. The second
// gives them all: the colour #102030 is read as the hexadecimal pairs 10, 20 and 30, which are 16,
// 32 and 48.
TEST_F(GUISkinWindowTest, SkinGivesTheWindowItsBackgroundAndSize)
{
    struct Case
    {
        const char* attributes;
        Graphics::CColor color;
        int width, height;
    } cases[] = {
        {"system_widget=\"true\"", Graphics::CColor(0, 0, 0), 20, 20},
        {"system_widget=\"true\" background_color=\"#102030\" width=\"300\" height=\"200\"",
         Graphics::CColor(16, 32, 48), 300, 200},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m_Window->CreateSkin(*m_Parent, WriteSkin("", c.attributes).c_str(), true))
            << Text(m_Window->GetLastReport());
        // The background is painted by a colour drawer, so the cast checks the kind of drawer as
        // well as giving access to its colour.
        auto* drawer = dynamic_cast<Graphics::CColorDrawer*>(m_Window->GetDrawer());
        ASSERT_NE(nullptr, drawer) << c.attributes;
        EXPECT_TRUE(c.color == drawer->GetColor()) << c.attributes;
        EXPECT_EQ(c.width, m_Window->GetSize().width) << c.attributes;
        EXPECT_EQ(c.height, m_Window->GetSize().height) << c.attributes;
        // The same window serves the next case, so its view has to go first.
        m_Window->DestroySystemObject();
    }
}

TEST_F(GUISkinWindowTest, WindowModelObjectsExistWhenTheSkinRefersToThem)
{
    ASSERT_TRUE(Load(WriteSkin(""))) << Text(m_Window->GetLastReport());
    // The window's own model objects are made on demand: a skin that does not mention them finds
    // neither in its model.
    EXPECT_EQ(nullptr, m_Window->GetSkinData().GetModel().GetAllObjects().Find("window.opacity"));
    EXPECT_EQ(nullptr, m_Window->GetSkinData().GetModel().GetAllObjects().Find("window.loaded"));
    m_Window->DestroySystemObject();

    ASSERT_TRUE(Load(WriteSkin("<IMAGE_PARAM_KNOB param_id=\"window.opacity\"/>"
                               "<IMAGE_PARAM_METER param_id=\"window.loaded\"/>",
                               "window.opacity=\"40%\"")))
        << Text(m_Window->GetLastReport());
    SkinEngine::TICaptureParam* opacity = Param("window.opacity");
    auto* loaded = SkinEngine::FindDynamicObject<SkinEngine::TIConstCaptureParam>(
        m_Window->GetSkinData().GetModel().GetAllObjects(), "window.loaded", false);
    ASSERT_NE(nullptr, opacity);
    ASSERT_NE(nullptr, loaded);
    // The attribute on the skin sets the default of the parameter, 40% becoming 0.4.
    EXPECT_FLOAT_EQ(0.4f, opacity->GetInfo().GetDefault());
    EXPECT_STREQ("Window Opacity", opacity->GetInfo().GetName());
    EXPECT_FLOAT_EQ(1.0f, loaded->GetValue());
    // The parameter is tied to the window, so setting it changes the opacity and with it the alpha
    // of the host window. For 0.25 that is (220 * 0.25 + 35.5) / 255 = 90.5 / 255, about 0.355.
    opacity->SetValue(0.25f);
    EXPECT_FLOAT_EQ(0.25f, m_Window->GetOpacity());
    EXPECT_NEAR((220.0f * 0.25f + 35.5f) / 255.0f, m_Host->window->GetAlphaValue(), 1e-6);
}

TEST_F(GUISkinWindowTest, TheSkinSetsTheHandOverPeriod)
{
    // The period before a skin has asked for another one. The attribute then replaces 50 with 20.
    EXPECT_EQ(50, m_Window->GetHandOverQueue().GetRefreshTime());
    ASSERT_TRUE(Load(WriteSkin("", "model_thread_refresh_time=\"20\"")))
        << Text(m_Window->GetLastReport());
    EXPECT_EQ(20, m_Window->GetHandOverQueue().GetRefreshTime());
}

// Normal and high priority ask for the thread, low does not. The last case asks for it too but
// fails to load on its font tag, and a failed load must not leave the thread enabled.
TEST_F(GUISkinWindowTest, TheModelThreadRunsOnlyWhileASkinThatAsksForItIsLoaded)
{
    struct Case
    {
        const char* attributes;
        const char* content;
        bool loads;
        bool threaded;
    } cases[] = {
        {"refresh_priority=\"normal\"", "", true, true},
        {"refresh_priority=\"high\"", "", true, true},
        {"refresh_priority=\"low\"", "", true, false},
        {"refresh_priority=\"normal\"", "<LOAD_FONT/>", false, false},
    };
    for (const Case& c : cases)
    {
        const std::string path = WriteSkin(c.content, c.attributes);
        EXPECT_EQ(c.loads, m_Window->CreateSkin(*m_Parent, path.c_str(), true)) << c.attributes;
        EXPECT_EQ(c.threaded, m_Window->GetModelThread().IsEnabled()) << c.attributes << c.content;
        // With the thread on, the timers have to come from the model thread itself. With it off,
        // both sides are null and the line checks nothing further.
        EXPECT_EQ(c.threaded ? &m_Window->GetModelThread() : nullptr,
                  c.threaded ? m_Window->GetTimerSerializer().GetTimerProvider() : nullptr);
        m_Window->DestroySystemObject();
        EXPECT_FALSE(m_Window->GetModelThread().IsEnabled());
    }
}

TEST_F(GUISkinWindowTest, StateRoundTripsAndAFailedSkinNeverReplacesIt)
{
    Serialization::CMemDataObject saved;
    {
        // A version 2 document with the gain at 0.7.
        ASSERT_TRUE(Load(WriteSkin(kModelSkin))) << Text(m_Window->GetLastReport());
        ASSERT_NE(nullptr, Param("gain"));
        // 0.7 differs from the default of 0.5, so a window that lost the state would show it.
        Param("gain")->SetValue(0.7f);
        ASSERT_TRUE(m_Window->Serialize(saved));
        int version = 0;
        EXPECT_TRUE(saved.ReadInt("version", version));
        EXPECT_EQ(2, version);
        m_Window->DestroySystemObject();
    }

    // The older flat layout restores the same values.
    Serialization::CMemDataObject flat;
    // The state kept by the window outlives its view. A version 2 document holds it in an object
    // of its own, while here it is written straight into the document, which is then marked as
    // version 1.
    ASSERT_TRUE(m_Window->GetSavedState().Serialize(flat));
    flat.WriteInt("version", 1);
    for (Serialization::CMemDataObject* document : {&saved, &flat})
    {
        CGUISkinWindow window;
        // The state arrives before there is a model to put it into, so the window has to keep it
        // and apply it when the skin is created.
        ASSERT_TRUE(window.DeSerialize(*document));
        ASSERT_NE(nullptr, window.PreParseSkin(WriteSkin(kModelSkin).c_str()));
        ASSERT_TRUE(window.CreateSkin(*m_Parent, WriteSkin(kModelSkin).c_str(), true));
        auto* gain = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
            window.GetSkinData().GetModel().GetAllObjects(), "gain", false);
        ASSERT_NE(nullptr, gain);
        EXPECT_FLOAT_EQ(0.7f, gain->GetValue());
        window.DestroySystemObject();
    }

    // A skin that fails (its model keeps defaults) is neither captured at view destruction
    // nor by a save: 0.7 stays.
    ASSERT_TRUE(m_Window->DeSerialize(saved));
    // The parameters come first in this skin and the failing tag last, so a model at its defaults
    // of 0.5 may exist when the load fails. Saving from that model would replace the 0.7 the user
    // had.
    EXPECT_FALSE(m_Window->CreateSkin(
        *m_Parent, WriteSkin(std::string(kModelSkin) + "<LOAD_FONT/>").c_str(), true));
    Serialization::CMemDataObject whileFailed;
    // One save is made while the failed load is still in place and one after the view has been
    // destroyed, since each of these moments could pick up the defaults.
    ASSERT_TRUE(m_Window->Serialize(whileFailed));
    m_Window->DestroySystemObject();
    Serialization::CMemDataObject afterFailed;
    ASSERT_TRUE(m_Window->Serialize(afterFailed));
    for (Serialization::CMemDataObject* document : {&whileFailed, &afterFailed})
    {
        CGUISkinWindow window;
        ASSERT_TRUE(window.DeSerialize(*document));
        ASSERT_TRUE(window.CreateSkin(*m_Parent, WriteSkin(kModelSkin).c_str(), true));
        auto* gain = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
            window.GetSkinData().GetModel().GetAllObjects(), "gain", false);
        ASSERT_NE(nullptr, gain);
        EXPECT_FLOAT_EQ(0.7f, gain->GetValue());
        window.DestroySystemObject();
    }
}

// A user's saved state of a skin with collections in collections (the skin's own and its
// MODEL's): saved, read by a new window before its skin loads (as a saved project is), loaded
// and saved again gives the same document, round after round, with every value set.
TEST_F(GUISkinWindowTest, NestedCountsComeBackWholeRoundAfterRound)
{
    // Each item of the outer collection holds an inner collection named after the item, and each
    // inner item holds one parameter. This gives ids such as c[2].i[2].p.
    const char* const nested =
        "<COLLECTION id=\"c\" count=\"2\" max_count=\"8\" persistent=\"true\">"
        "<COLLECTION id=\"$item_id$.i\" item_name=\"j\" count=\"2\" max_count=\"8\" "
        "persistent=\"true\"><PARAM id=\"$j$.p\" max=\"1\" persistent=\"true\"/>"
        "</COLLECTION></COLLECTION>";
    const struct
    {
        const char* name;
        std::string content;
    } cases[] = {
        {"skin collections", nested},
        {"MODEL collections", std::string("<MODEL>") + nested + "</MODEL>"},
    };
    // Counts by their collection, values by their param.
    const struct
    {
        const char* id;
        bool count;
        float value;
    } edits[] = {
        {"c", true, 4}, {"c[2].i", true, 3}, {"c[2].i[2].p", false, 0.25f}, {"c[3].i", true, 1}};
    // Reads a count or a parameter value, whichever the edit names. When the object is missing it
    // returns false and leaves the value as the caller set it.
    auto valueOf = [](CGUISkinWindow& window, const char* id, bool count, float* value)
    {
        auto& objects = window.GetSkinData().GetModel().GetAllObjects();
        if (count)
        {
            auto* collection =
                SkinEngine::FindDynamicObject<DataModel::ICollection>(objects, id, false);
            if (collection != nullptr)
                *value = static_cast<float>(collection->GetCount());
            return collection != nullptr;
        }
        auto* param = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(objects, id, false);
        if (param != nullptr)
            *value = param->GetValue();
        return param != nullptr;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string skin = WriteSkin(c.content);
        ASSERT_TRUE(Load(skin)) << Text(m_Window->GetLastReport());
        auto& objects = m_Window->GetSkinData().GetModel().GetAllObjects();
        // The edits have to be applied in table order, because each makes room for the next. Both
        // collections start with two items, numbered 0 and 1, so c[2] exists only once c has 4
        // items, and c[2].i[2] only once c[2].i has 3.
        for (const auto& edit : edits)
        {
            if (edit.count)
            {
                auto* collection =
                    SkinEngine::FindDynamicObject<DataModel::ICollection>(objects, edit.id, false);
                ASSERT_NE(nullptr, collection) << edit.id;
                collection->SetCount(static_cast<int>(edit.value));
            }
            else
            {
                ASSERT_NE(nullptr, Param(edit.id)) << edit.id;
                Param(edit.id)->SetValue(edit.value);
            }
        }
        std::string saved = SkinEngine::SaveStateText(*m_Window);
        m_Window->DestroySystemObject();
        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE(round);
            CGUISkinWindow window;
            ASSERT_TRUE(SkinEngine::LoadStateText(window, saved));
            ASSERT_NE(nullptr, window.PreParseSkin(skin.c_str()));
            ASSERT_TRUE(window.CreateSkin(*m_Parent, skin.c_str(), true));
            for (const auto& edit : edits)
            {
                // No edit uses -1, so a value that was not read cannot pass for the expected one.
                float value = -1.0f;
                EXPECT_TRUE(valueOf(window, edit.id, edit.count, &value)) << edit.id;
                // Exact comparison works because the counts are small whole numbers and 0.25 has
                // an exact binary form.
                EXPECT_EQ(edit.value, value) << edit.id;
            }
            const std::string again = SkinEngine::SaveStateText(window);
            EXPECT_EQ(saved, again);
            window.DestroySystemObject();
            // The next round starts from this round's output, so a small drift would build up
            // instead of being hidden by a fresh start.
            saved = again;
        }
    }
}

// A project whose stored count the skin refuses (no whole number), with the count of an
// item's collection beside it: each new window reads it before its skin loads and saves it
// again, and the document stays the same round after round instead of growing.
TEST_F(GUISkinWindowTest, ARefusedStoredCountKeepsTheProjectTheSameRoundAfterRound)
{
    const std::string skin =
        WriteSkin("<COLLECTION id=\"c\" count=\"2\" max_count=\"8\" persistent=\"true\">"
                  "<COLLECTION id=\"$item_id$.i\" item_name=\"j\" count=\"2\" max_count=\"8\" "
                  "persistent=\"true\"><PARAM id=\"$j$.p\" max=\"1\" persistent=\"true\"/>"
                  "</COLLECTION></COLLECTION>");
    for (const char* count : {"2.5", "abc"})
    {
        SCOPED_TRACE(count);
        // The document is put together by hand because its count is not a whole number: it goes in
        // as text, beside a normal numeric count for the collection inside the first item.
        SkinEngine::CSkinModel::CState state;
        state.AddCollectionCountText("c.count", count);
        state.AddCollectionCountState("c[0].i.count", 2);
        Serialization::CMemDataObject document;
        document.WriteInt("version", 2);
        document.WriteObject("state", state);
        std::string saved;
        {
            // This window loads no skin. It reads the hand-made document and writes it back as
            // text, which gives the rounds their starting point.
            CGUISkinWindow window;
            ASSERT_TRUE(window.DeSerialize(document));
            saved = SkinEngine::SaveStateText(window);
        }
        std::string second;
        for (int round = 0; round < 50; ++round)
        {
            SCOPED_TRACE(round);
            CGUISkinWindow window;
            ASSERT_TRUE(SkinEngine::LoadStateText(window, saved));
            ASSERT_NE(nullptr, window.PreParseSkin(skin.c_str()));
            ASSERT_TRUE(window.CreateSkin(*m_Parent, skin.c_str(), true));
            saved = SkinEngine::SaveStateText(window);
            window.DestroySystemObject();
            // The first round with a skin may still rewrite the document, so the text after round
            // 1 becomes the reference, and rounds 2 to 49 have to reproduce it exactly.
            if (round == 1)
                second = saved;
            if (round > 1)
            {
                ASSERT_EQ(second, saved);
            }
        }
        // Stable text could still hold a doubled entry, so the occurrences of the inner count are
        // counted as well. The search resumes one character after each find.
        size_t entries = 0;
        for (size_t at = saved.find("c[0].i.count"); at != std::string::npos;
             at = saved.find("c[0].i.count", at + 1))
            ++entries;
        EXPECT_EQ(1u, entries) << saved;
    }
}

TEST_F(GUISkinWindowTest, OneUndoStepPerGestureThatChangedSomething)
{
    CCountingHistory history;
    m_Window->SetHistoryManager(&history);
    ASSERT_TRUE(Load(WriteSkin(kModelSkin))) << Text(m_Window->GetLastReport());
    ASSERT_NE(nullptr, Param("gain"));
    // Two bare capture sources stand in for controls, so the test decides exactly when gestures
    // overlap.
    SkinUITest::CTestCapture a, b;
    m_Window->GetSkinUI().AddCaptureSource(&a);
    m_Window->GetSkinUI().AddCaptureSource(&b);

    // Two controls, two values: one step.
    a.BeginCapture();
    b.BeginCapture();
    Param("gain")->SetValue(0.1f);
    Param("level")->SetValue(0.2f);
    a.EndCapture();
    // The gesture of b is still open, so the changes are not yet a step. The step is pushed when
    // the last source ends, one for both values.
    EXPECT_EQ(0, history.pushes);
    b.EndCapture();
    EXPECT_EQ(1, history.pushes);

    // Nothing changed: none.
    a.BeginCapture();
    a.EndCapture();
    EXPECT_EQ(1, history.pushes);

    // Restoring a state records none.
    Serialization::CMemDataObject state;
    ASSERT_TRUE(m_Window->Serialize(state));
    // This change is made outside a gesture. The restore then happens inside one and takes the
    // gain from 0.9 back to the saved 0.1: the value differs at the end of the gesture, yet the
    // difference comes from the restore and must not become a step.
    Param("gain")->SetValue(0.9f);
    a.BeginCapture();
    ASSERT_TRUE(m_Window->DeSerialize(state));
    a.EndCapture();
    EXPECT_EQ(1, history.pushes);
    EXPECT_FLOAT_EQ(0.1f, Param("gain")->GetValue());
    // The sources and the history are locals, while the window lives on in the fixture, so they
    // are detached before the test returns.
    m_Window->GetSkinUI().RemoveCaptureSource(&a);
    m_Window->GetSkinUI().RemoveCaptureSource(&b);
    m_Window->SetHistoryManager(nullptr);
}

// A value the host moved (automation, a parameter set from outside) and the user then puts back
// where the history's current step holds it: the user's gesture changed the live model, so it
// is a step, and its undo returns to the value the host had set (redo to the user's).
TEST_F(GUISkinWindowTest, AGestureThatPutsBackWhatTheHostMovedIsAStepOfItsOwn)
{
    enum EGesture
    {
        kType,
        kClick,
        kDrag
    };
    const struct
    {
        const char* name;
        const char* skin; // the persistent parameter "p" and the control the user works
        float host;       // the value the host sets; the user puts back p's default
        EGesture gesture;
    } cases[] = {
        {"a type-in box",
         "<PARAM id=\"p\" max=\"10\" default=\"7\" persistent=\"true\"/>"
         "<PARAM_TEXT_EDIT_BOX param_id=\"p\" width=\"80\" height=\"20\"/>",
         3.0f, kType},
        {"a toggle's click",
         "<PARAM id=\"p\" type=\"boolean\" persistent=\"true\"/>"
         "<INVISIBLE_PARAM_BUTTON param_id=\"p\" width=\"40\" height=\"20\"/>",
         1.0f, kClick},
        {"a knob's drag",
         "<PARAM id=\"p\" max=\"10\" persistent=\"true\"/>"
         "<IMAGE_PARAM_KNOB param_id=\"p\" image=\"knob.png\" images_count=\"9\"/>",
         5.0f, kDrag},
    };
    // Nine frames of 20 by 20 stacked in one picture, to match the images_count of the knob.
    WritePicture("knob.png", 20, 20 * 9);
    // The window's point of a light widget's centre.
    auto centre = [](GUI::ILightWidget& widget)
    {
        Core::C2DPoint p = widget.GetPosition();
        for (GUI::ILightWidget* parent = widget.GetParent(); parent != nullptr;
             parent = parent->GetParent())
        {
            p.x += parent->GetPosition().x;
            p.y += parent->GetPosition().y;
        }
        return Core::C2DPoint(p.x + widget.GetSize().width / 2, p.y + widget.GetSize().height / 2);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new window and its own history, so the step counts start from nothing.
        m_Window.reset(new CGUISkinWindow);
        Serialization::CIncrementalHistoryManager history(m_Window.get());
        m_Window->SetHistoryManager(&history);
        ASSERT_TRUE(Load(WriteSkin(std::string("<COLUMN>") + c.skin + "</COLUMN>")))
            << Text(m_Window->GetLastReport());
        SkinEngine::TICaptureParam* p = Param("p");
        ASSERT_NE(nullptr, p);
        const float recorded = p->GetValue();
        // Records the default as the first step, which makes the history's count 1 before the host
        // or the user does anything.
        history.PushState();

        p->SetValue(c.host); // from outside any gesture, as a host's call
        m_Driver.PumpUntilIdle();
        ASSERT_FLOAT_EQ(c.host, p->GetValue());
        EXPECT_FALSE(history.CanUndo()) << "the host's change is no step";

        if (c.gesture == kType)
        {
            DataModel::GUIWidgets::CGUISysParamTextEditBox* box = nullptr;
            // The text box is looked up in the skin's widget list, whereas the button and the knob
            // below are light widgets and are found by class with FindFirst.
            for (GUI::IChildCreate* widget : m_Window->GetSkinData().GetWidgets())
                if (auto* found =
                        dynamic_cast<DataModel::GUIWidgets::CGUISysParamTextEditBox*>(widget))
                    box = found;
            ASSERT_NE(nullptr, box);
            // The window has to be the key window for the typed keys to reach the box.
            m_Host->window->MakeKeyAndOrderFront(nullptr);
            const Core::C2DPoint at = box->GetPositionInSystemParent();
            m_Driver.Click(m_Host->window, at.x + 5, at.y + 5);
            // With the old text selected, the 7 replaces it instead of being added to it. The
            // return key then enters the value.
            box->SelectAll();
            for (const char* key : {"7", "\r"})
            {
                m_Driver.KeyDown(m_Host->window, key);
                m_Driver.KeyUp(m_Host->window, key);
            }
        }
        else if (c.gesture == kClick)
        {
            auto* button = FindFirst<DataModel::GUIWidgets::CGUIInvisibleParamButton>();
            ASSERT_NE(nullptr, button);
            const Core::C2DPoint at = centre(*button);
            // The host had switched the toggle on, so a single click takes it from 1 back to 0.
            m_Driver.Click(m_Host->window, at.x, at.y);
        }
        else
        {
            auto* knob = FindFirst<DataModel::GUIWidgets::CGUIImageParamKnob>();
            ASSERT_NE(nullptr, knob);
            const Core::C2DPoint at = centre(*knob);
            // Down, far past the bottom of the range.
            m_Driver.MouseDown(m_Host->window, at.x, at.y);
            // The drag goes on for 400 points in steps of 20, far enough to bring the knob from 5
            // down to its minimum of 0 whatever the exact travel per point is.
            for (int y = 20; y <= 400; y += 20)
                m_Driver.MouseDragged(m_Host->window, at.x, at.y + y);
            m_Driver.MouseUp(m_Host->window, at.x, at.y + 400);
        }
        m_Driver.PumpUntilIdle();
        ASSERT_FLOAT_EQ(recorded, p->GetValue()) << "the user put the value back";
        EXPECT_EQ(0, m_Window->GetSkinData().GetOpenGesturesCount());
        // The recorded default and the user's gesture make two steps, although both hold the same
        // value of p.
        EXPECT_EQ(2, history.GetCount());
        ASSERT_TRUE(history.CanUndo()) << "the gesture is a step";

        // For the type-in box the value went 7, 3 (host), 7 (user). Undo must give 3: going back
        // to the state recorded at the start would give 7 and appear to do nothing.
        history.Undo();
        m_Driver.PumpUntilIdle();
        EXPECT_FLOAT_EQ(c.host, Param("p")->GetValue()) << "undo returns to the host's value";
        ASSERT_TRUE(history.CanRedo());
        history.Redo();
        m_Driver.PumpUntilIdle();
        EXPECT_FLOAT_EQ(recorded, Param("p")->GetValue());
        // The history is a local of this pass through the loop, so the window has to let go of it
        // before the pass ends.
        Unload();
        m_Window->SetHistoryManager(nullptr);
    }
}

// The user's step holds 5; the host then sets 10 (automation) and the user makes a gesture that
// changes nothing: it records no step and leaves the user's step as it was recorded, so Undo
// returns to where the user started and Redo to the user's 5, not to the host's 10.
TEST_F(GUISkinWindowTest, AGestureThatChangesNothingLeavesTheUsersStepAsRecorded)
{
    enum EGesture
    {
        kTypeTheSame,
        kDragAndBack,
        kPress
    };
    const struct
    {
        const char* name;
        EGesture gesture;
    } cases[] = {
        {"the host's value typed", kTypeTheSame},
        {"a knob dragged away and back", kDragAndBack},
        {"a knob pressed and released", kPress},
    };
    WritePicture("knob.png", 20, 20 * 9);
    // Both controls edit the same parameter, so the first step can be typed in every case and the
    // gesture under test made on either one.
    const std::string skin = WriteSkin(
        "<PARAM id=\"p\" max=\"10\" default=\"7\" persistent=\"true\"/><COLUMN>"
        "<PARAM_TEXT_EDIT_BOX param_id=\"p\" width=\"80\" height=\"20\"/>"
        "<IMAGE_PARAM_KNOB param_id=\"p\" image=\"knob.png\" images_count=\"9\"/></COLUMN>");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Window.reset(new CGUISkinWindow);
        Serialization::CIncrementalHistoryManager history(m_Window.get());
        m_Window->SetHistoryManager(&history);
        ASSERT_TRUE(Load(skin)) << Text(m_Window->GetLastReport());
        SkinEngine::TICaptureParam* p = Param("p");
        ASSERT_NE(nullptr, p);
        ASSERT_FLOAT_EQ(7.0f, p->GetValue());
        // The first step holds the default of 7. The typed 5 becomes the second, and the count has
        // to stay at 2 from then on.
        history.PushState();
        DataModel::GUIWidgets::CGUISysParamTextEditBox* box = nullptr;
        for (GUI::IChildCreate* widget : m_Window->GetSkinData().GetWidgets())
            if (auto* found = dynamic_cast<DataModel::GUIWidgets::CGUISysParamTextEditBox*>(widget))
                box = found;
        auto* knob = FindFirst<DataModel::GUIWidgets::CGUIImageParamKnob>();
        ASSERT_NE(nullptr, box);
        ASSERT_NE(nullptr, knob);
        m_Host->window->MakeKeyAndOrderFront(nullptr);
        // Clicks into the box, selects its text so that the new text replaces it, and sends the
        // characters one key at a time with a return at the end to enter them. The pump lets the
        // change settle before the caller looks at it.
        auto type = [&](const std::string& text)
        {
            const Core::C2DPoint at = box->GetPositionInSystemParent();
            m_Driver.Click(m_Host->window, at.x + 5, at.y + 5);
            box->SelectAll();
            for (char c : text + "\r")
            {
                m_Driver.KeyDown(m_Host->window, std::string(1, c));
                m_Driver.KeyUp(m_Host->window, std::string(1, c));
            }
            m_Driver.PumpUntilIdle();
        };
        type("5");
        ASSERT_FLOAT_EQ(5.0f, p->GetValue());
        ASSERT_EQ(2, history.GetCount()) << "the user's step";

        p->SetValue(10.0f); // from outside any gesture, as a host's call
        m_Driver.PumpUntilIdle();
        // The box is given the value that the host has already set, so the entry is complete but p
        // stays at 10.
        if (c.gesture == kTypeTheSame)
            type("10");
        else
        {
            // The centre of the knob in window coordinates: its position plus those of its
            // parents, then half its size.
            Core::C2DPoint at = knob->GetPosition();
            for (GUI::ILightWidget* parent = knob->GetParent(); parent != nullptr;
                 parent = parent->GetParent())
            {
                at.x += parent->GetPosition().x;
                at.y += parent->GetPosition().y;
            }
            at.x += knob->GetSize().width / 2;
            at.y += knob->GetSize().height / 2;
            m_Driver.MouseDown(m_Host->window, at.x, at.y);
            if (c.gesture == kDragAndBack)
            {
                // 10 is the top of the range, so a downward drag is what can move the value at
                // all. The pointer goes 30 points down and returns to where it was pressed, which
                // brings p back to 10 before the release.
                for (int y : {10, 20, 30, 20, 10, 0})
                    m_Driver.MouseDragged(m_Host->window, at.x, at.y + y);
            }
            m_Driver.MouseUp(m_Host->window, at.x, at.y);
            m_Driver.PumpUntilIdle();
        }
        ASSERT_FLOAT_EQ(10.0f, p->GetValue()) << "the gesture changed nothing";
        EXPECT_EQ(0, m_Window->GetSkinData().GetOpenGesturesCount());
        EXPECT_EQ(2, history.GetCount()) << "and recorded nothing";

        history.Undo();
        m_Driver.PumpUntilIdle();
        EXPECT_FLOAT_EQ(7.0f, Param("p")->GetValue());
        // Undo went from the user's step to the first one, 5 to 7. If the empty gesture had
        // refreshed the current step with the live value, Redo would now bring the host's 10
        // instead of 5.
        history.Redo();
        m_Driver.PumpUntilIdle();
        EXPECT_FLOAT_EQ(5.0f, Param("p")->GetValue()) << "the user's step as it was recorded";
        Unload();
        m_Window->SetHistoryManager(nullptr);
    }
}

// Every key that changes a control's value is one undo step of its own, whatever the key: the
// reset to the default ("d") as the stepping keys (a pad's reset of its three values one step
// too), and Undo returns to the values before the key, Redo to those after. A key that changes
// nothing ("d" at the default) records none.
TEST_F(GUISkinWindowTest, EveryKeyThatChangesAValueIsOneUndoStep)
{
    const std::string up = "\xEF\x9C\x80", down = "\xEF\x9C\x81", left = "\xEF\x9C\x82",
                      right = "\xEF\x9C\x83", pageUp = "\xEF\x9C\xAC", pageDown = "\xEF\x9C\xAD";
    // The parameters every case edits: the control's p (q and r for the pad's other axes).
    const char* const params =
        "<PARAM id=\"p\" max=\"10\" default=\"7\" persistent=\"true\"/>"
        "<PARAM id=\"q\" max=\"10\" default=\"7\" persistent=\"true\"/>"
        "<PARAM id=\"r\" max=\"10\" default=\"7\" persistent=\"true\"/>"
        "<PARAM id=\"n\" type=\"integer\" max=\"3\" default=\"2\" persistent=\"true\"/>";
    const char* const knob =
        "<IMAGE_PARAM_KNOB param_id=\"p\" image=\"knob.png\" images_count=\"9\"/>";
    const char* const slider =
        "<IMAGE_PARAM_SLIDER param_id=\"p\" image=\"track.png\" thumb_image=\"thumb.png\"/>";
    const char* const text = "<PARAM_TEXT_CONTROL param_id=\"p\" width=\"60\" height=\"20\"/>";
    const char* const button =
        "<IMAGE_PARAM_BUTTON param_id=\"n\" image=\"b.png\" images_count=\"4\"/>";
    const char* const menu = "<IMAGE_PARAM_MENU_BUTTON param_id=\"n\" image=\"m.png\"/>";
    const char* const pad = "<XYZ_PARAM_SCRATCH_PAD x_param_id=\"p\" y_param_id=\"q\" "
                            "z_param_id=\"r\" width=\"40\" height=\"40\"/>";
    // A start of 3 leaves room on both sides for the stepping keys and differs from the default of
    // 7. The cases marked false start at the default itself, 7 for p and 2 for n, where a reset
    // has nothing to do.
    const struct
    {
        const char* control;
        std::string key;
        float start;  // every parameter's value before the key
        bool changes; // whether the key changes a value
    } cases[] = {
        {knob, "d", 3.0f, true},      {knob, "D", 3.0f, true},    {knob, "+", 3.0f, true},
        {knob, "-", 3.0f, true},      {knob, up, 3.0f, true},     {knob, down, 3.0f, true},
        {knob, left, 3.0f, true},     {knob, right, 3.0f, true},  {knob, pageUp, 3.0f, true},
        {knob, pageDown, 3.0f, true}, {knob, "d", 7.0f, false},   {slider, "d", 3.0f, true},
        {slider, up, 3.0f, true},     {text, "d", 3.0f, true},    {text, "+", 3.0f, true},
        {button, "d", 0.0f, true},    {button, "\r", 0.0f, true}, {button, "d", 2.0f, false},
        {menu, "d", 0.0f, true},      {menu, "D", 0.0f, true},    {pad, "d", 3.0f, true},
        {pad, "+", 3.0f, true},       {pad, right, 3.0f, true},   {pad, up, 3.0f, true},
    };
    WritePicture("knob.png", 20, 20 * 9);
    WritePicture("track.png", 8, 50);
    WritePicture("thumb.png", 12, 6);
    // Four frames of 20 by 20, one for each value of n from 0 to 3.
    WritePicture("b.png", 20, 80);
    WritePicture("m.png", 12, 12);
    const char* const ids[] = {"p", "q", "r", "n"};
    // Takes the four values together, so a reset of the pad's three axes is compared as one
    // change.
    auto values = [&]()
    {
        std::vector<float> all;
        for (const char* id : ids)
            all.push_back(Param(id)->GetValue());
        return all;
    };
    // One case; a failed assertion ends that case only.
    auto run = [&](const auto& c)
    {
        m_Window.reset(new CGUISkinWindow);
        Serialization::CIncrementalHistoryManager history(m_Window.get());
        m_Window->SetHistoryManager(&history);
        // Detaches the history in its destructor, so this also happens when a failed assertion
        // leaves the case early. It is declared after the history and is therefore destroyed
        // first, while both the history and the window still exist.
        struct SDetach
        {
            CGUISkinWindow& window;
            ~SDetach() { window.SetHistoryManager(nullptr); }
        } detach{*m_Window};
        ASSERT_TRUE(Load(WriteSkin(std::string(params) + "<COLUMN>" + c.control + "</COLUMN>")))
            << Text(m_Window->GetLastReport());
        for (const char* id : ids)
        {
            ASSERT_NE(nullptr, Param(id)) << id;
            Param(id)->SetValue(c.start);
        }
        m_Driver.PumpUntilIdle();
        // Read back rather than taken from the case, since n ends at 3 while one of the cases
        // starts at 7.
        const std::vector<float> before = values();
        // The first step is recorded after the start values are in place, so Undo has them to
        // return to, not the defaults.
        history.PushState();

        GUI::CLightWidget* widget = nullptr;
        // The skin holds one of these controls, so the search keeps the first that is found. The
        // casts give the list one element type, as the classes differ.
        for (GUI::CLightWidget* found :
             {static_cast<GUI::CLightWidget*>(
                  FindFirst<DataModel::GUIWidgets::CGUIImageParamKnob>()),
              static_cast<GUI::CLightWidget*>(
                  FindFirst<DataModel::GUIWidgets::CSkinLinearParamSlider>()),
              static_cast<GUI::CLightWidget*>(
                  FindFirst<DataModel::GUIWidgets::CGUIParamTextControl>()),
              static_cast<GUI::CLightWidget*>(
                  FindFirst<DataModel::GUIWidgets::CGUIImageParamButton>()),
              static_cast<GUI::CLightWidget*>(
                  FindFirst<DataModel::GUIWidgets::CGUIImageParamDropDownList>()),
              static_cast<GUI::CLightWidget*>(
                  FindFirst<DataModel::GUIWidgets::CParamScratchPad>())})
            if (widget == nullptr)
                widget = found;
        ASSERT_NE(nullptr, widget);
        m_Host->window->MakeKeyAndOrderFront(nullptr);
        // Keys go to the widget with the focus, so it is given directly here, without a click that
        // could change the value itself.
        widget->SetFocus(true);
        ASSERT_TRUE(widget->HasFocus());
        m_Driver.KeyDown(m_Host->window, c.key);
        m_Driver.KeyUp(m_Host->window, c.key);
        m_Driver.PumpUntilIdle();
        const std::vector<float> after = values();
        EXPECT_EQ(0, m_Window->GetSkinData().GetOpenGesturesCount());
        if (!c.changes)
        {
            EXPECT_EQ(before, after) << "the key changes nothing";
            // The one step is the recorded start, so there is nothing to undo.
            EXPECT_EQ(1, history.GetCount()) << "and records no step";
            EXPECT_FALSE(history.CanUndo());
        }
        else
        {
            EXPECT_NE(before, after) << "the key changes a value";
            // For the reset of the pad, p, q and r go from 3 to 7 with one key, and the history
            // still grows by one step, from 1 to 2.
            EXPECT_EQ(2, history.GetCount()) << "and records one step";
            ASSERT_TRUE(history.CanUndo());
            history.Undo();
            m_Driver.PumpUntilIdle();
            EXPECT_EQ(before, values()) << "undo returns to the values before the key";
            ASSERT_TRUE(history.CanRedo());
            history.Redo();
            m_Driver.PumpUntilIdle();
            // The vectors are compared exactly, so Redo has to restore the very values the key
            // produced, also where a key moved p by a fraction.
            EXPECT_EQ(after, values());
        }
        Unload();
    };
    for (const auto& c : cases)
    {
        // The same control appears in several cases, so the trace names the key and the start
        // value as well.
        SCOPED_TRACE(std::string(c.control) + " key \"" + c.key + "\" from " +
                     std::to_string(c.start));
        run(c);
    }
}

TEST_F(GUISkinWindowTest, OpacitySetsTheHostWindowsAlpha)
{
    // Counts opacity events, which follow changes of the opacity in effect and not each call of
    // the setter.
    CCounter events;
    m_Window->GetOpacityEvents().AddListener(events);
    m_Window->SetOpacity(0.5f); // no host window yet: stored only
    EXPECT_EQ(0, events.count);
    EXPECT_DOUBLE_EQ(1.0, m_Host->window->GetAlphaValue());

    ASSERT_TRUE(Load(WriteSkin(""))) << Text(m_Window->GetLastReport());
    EXPECT_EQ(1.0f, m_Window->GetOpacity()) << "a load starts opaque";
    events.count = 0; // the stored 0.5 became 1 with the new view
    m_Window->SetOpacity(0.5f);
    // (220 * 0.5 + 35.5) / 255 = 145.5 / 255, about 0.5706. The opacity maps to a range of alpha
    // that starts above zero, so 0.5 does not give an alpha of one half.
    EXPECT_NEAR(0.5705883, m_Host->window->GetAlphaValue(), 1e-6);
    EXPECT_EQ(1, events.count);
    EXPECT_EQ(0.5f, m_Window->GetOpacity());
    // The same value again changes nothing, so the count stays at 1.
    m_Window->SetOpacity(0.5f);
    EXPECT_EQ(1, events.count);

    // Changes the host behind the window's back. GetOpacity then answers from the host's alpha and
    // gives 1, but the window still remembers the 0.5 it was last given, and ReapplyOpacity puts
    // that back.
    m_Host->window->SetAlphaValue(1.0);
    EXPECT_EQ(1.0f, m_Window->GetOpacity()) << "an opaque host";
    m_Window->ReapplyOpacity();
    EXPECT_NEAR(0.5705883, m_Host->window->GetAlphaValue(), 1e-6);
    m_Window->GetOpacityEvents().RemoveListener(&events);
}

TEST_F(GUISkinWindowTest, RightClickAndControlClickRunTheContextCommand)
{
    CCounter menu;
    // The command is a local that the window merely points to, so it is taken out again at the end
    // of the test.
    m_Window->SetContextMenuCommand(&menu);
    m_Window->SetPosition(Core::C2DPoint(0, 0));
    m_Window->SetSize(Core::C2DSize(100, 100));
    ASSERT_TRUE(Load(WriteSkin(""))) << Text(m_Window->GetLastReport());
    const Core::C2DPoint screen = m_Window->GetPosition();
    (void)screen;

    m_Driver.Click(m_Host->window, 10, 10);
    EXPECT_EQ(0, menu.count) << "plain click";
    // The last argument is the mouse button: 1 is the right one. The Control-click below uses the
    // left button, 0, with the modifier, and must run the same command.
    m_Driver.Click(m_Host->window, 10, 10, 1);
    EXPECT_EQ(1, menu.count) << "right click";
    m_Driver.Click(m_Host->window, 10, 10, 0, Kit::kNSControlKeyMask);
    EXPECT_EQ(2, menu.count) << "Control-click";
    m_Window->SetContextMenuCommand(nullptr);
}

TEST_F(GUISkinWindowTest, NotificationsRunOnTheUIThreadAndNotAfterTheWindowWent)
{
    ASSERT_TRUE(Load(WriteSkin(kModelSkin))) << Text(m_Window->GetLastReport());
    ASSERT_NE(nullptr, Param("gain"));
    CCounter notifications;
    m_Window->GetNotificationEvents().AddListener(notifications);
    // A parameter change reaches the listeners by way of the UI thread's queue, even when it is
    // made on that thread, so the counter stays at 0 until the pump.
    Param("gain")->SetValue(0.2f);
    EXPECT_EQ(0, notifications.count) << "posted, not run";
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1, notifications.count);

    // Posted, then the window goes before the UI thread runs it.
    Param("gain")->SetValue(0.3f);
    m_Window->GetNotificationEvents().RemoveListener(&notifications);
    // The second notification is still queued when the window is destroyed. The pump below has to
    // pass over it, and the count stays at the 1 from before.
    m_Window.reset();
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1, notifications.count);
}

} // namespace
