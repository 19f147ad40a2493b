// Items removed by a change that starts inside them, in a real skin window: a count lowered by
// an item's own link, its FOREACH, its parameter set from outside, a restored state, a click on
// its own button or text typed into its own box. The item is let go at once (its objects leave
// the model) and destroyed only once the load, the state or the event that removed it has
// returned, so nothing runs in freed memory (ASan), for the skin's collections and for the
// collections of its MODEL alike.
#include "SkinKitFixture.h"

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/GUIWidgets/FineEditDialog.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamButton.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamFineEditDialog.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamTextEditBox.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Zephal/SkinEngine/SkinCollection.h"
#include "Zephal/SkinEngine/UI/SkinUICollectionItemFactory.h"
#include "Zephal/Serialization/IncrementalHistoryManager.h"
#include "Zephal/Serialization/MemDataObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Zephal;

namespace
{

class SkinUICollectionItemFactoryKitTest : public SkinUITest::SkinKitTest
{
protected:
    SkinUICollectionItemFactoryKitTest() : SkinKitTest(Core::C2DSize(300, 200), "skin-items") {}

    int Count(const char* id)
    {
        auto* collection = SkinEngine::FindDynamicObject<DataModel::ICollection>(
            m_Window->GetSkinData().GetModel().GetAllObjects(), id, false);
        return collection != nullptr ? collection->GetCount() : -1;
    }
    // The window's point of a light widget's centre.
    static Core::C2DPoint Centre(GUI::ILightWidget& widget)
    {
        Core::C2DPoint p = widget.GetPosition();
        for (GUI::ILightWidget* parent = widget.GetParent(); parent != nullptr;
             parent = parent->GetParent())
        {
            p.x += parent->GetPosition().x;
            p.y += parent->GetPosition().y;
        }
        p.x += widget.GetSize().width / 2;
        p.y += widget.GetSize().height / 2;
        return p;
    }
    // The centre of the first light widget of item index of the skin's collection id (the
    // control the item holds), or (-1, -1) when there is none.
    Core::C2DPoint ItemCentre(const char* id, int index)
    {
        auto* collection = dynamic_cast<SkinEngine::CSkinCollectionBase*>(
            SkinEngine::FindDynamicObject<DataModel::ICollection>(
                m_Window->GetSkinData().GetModel().GetAllObjects(), id, false));
        auto* factory = collection != nullptr
                            ? dynamic_cast<SkinEngine::CSkinUICollectionItemFactory*>(
                                  collection->GetItemFactory())
                            : nullptr;
        auto* item = factory != nullptr
                         ? dynamic_cast<SkinEngine::CSkinUICollectionItem*>(factory->GetItem(index))
                         : nullptr;
        if (item == nullptr || item->GetSkinData().GetLightWidgets().empty())
            return Core::C2DPoint(-1, -1);
        return Centre(*item->GetSkinData().GetLightWidgets().front());
    }
    // The native widgets of item index of the skin's collection id.
    std::vector<GUI::IChildCreate*> ItemWidgets(const char* id, int index)
    {
        auto* collection = dynamic_cast<SkinEngine::CSkinCollectionBase*>(
            SkinEngine::FindDynamicObject<DataModel::ICollection>(
                m_Window->GetSkinData().GetModel().GetAllObjects(), id, false));
        if (collection == nullptr)
            return {};
        auto* factory =
            dynamic_cast<SkinEngine::CSkinUICollectionItemFactory*>(collection->GetItemFactory());
        auto* item = factory != nullptr
                         ? dynamic_cast<SkinEngine::CSkinUICollectionItem*>(factory->GetItem(index))
                         : nullptr;
        if (item == nullptr)
            return {};
        return item->GetSkinData().GetWidgets();
    }
    // Text typed into the skin's own box of the parameter id (Return ends the edit).
    void TypeInto(const char* id, const std::string& text)
    {
        DataModel::GUIWidgets::CGUISysParamTextEditBox* box = nullptr;
        for (GUI::IChildCreate* widget : m_Window->GetSkinData().GetWidgets())
            if (auto* found = dynamic_cast<DataModel::GUIWidgets::CGUISysParamTextEditBox*>(widget))
                if (&found->GetControl().GetWritableParam() == Param(id))
                    box = found;
        ASSERT_NE(nullptr, box) << id;
        m_Host->window->MakeKeyAndOrderFront(nullptr);
        const Core::C2DPoint at = box->GetPositionInSystemParent();
        m_Driver.Click(m_Host->window, at.x + 5, at.y + 5);
        box->SelectAll();
        Type(text + "\r");
        m_Driver.PumpUntilIdle();
    }
    void Type(const std::string& text)
    {
        for (char c : text)
        {
            m_Driver.KeyDown(m_Host->window, std::string(1, c));
            m_Driver.KeyUp(m_Host->window, std::string(1, c));
        }
    }
    // A state of the skin's model in which the parameter holds the value.
    static void WriteState(Serialization::CMemDataObject& document, const char* id, float value)
    {
        SkinEngine::CSkinModel::CState state;
        state.AddParamState(id, value);
        document.WriteInt("version", 2);
        document.WriteObject("state", state);
    }
};

// Where the change starts.
enum class EOrigin
{
    kLoad,      // a link of the skin, while it loads
    kState,     // a saved state the skin is opened with
    kOpenState, // a saved state restored into the open skin (an undo, a host's reload)
};

// Each case runs with its collections in the skin itself and in the skin's MODEL.
const struct
{
    const char* name;
    const char* collections;
    const char* top; // beside them (links from the top), always in the skin's MODEL
    EOrigin origin;
    const char* stateId; // for the state origins: this param ...
    float stateValue;    // ... holds this
    int count;           // c.count afterwards
} kCases[] = {
    {"a nested count's link removes its parent's item",
     "<COLLECTION id=\"c\" count=\"2\"><COLLECTION id=\"$item_id$.i\" count=\"2\">"
     "<PARAM id=\"$item_id$.q\"/></COLLECTION>"
     "<PARAM_LINK from=\"$item_id$.i.count\" to=\"c.count\"/></COLLECTION>",
     "<PARAM id=\"one\" max=\"8\" default=\"1\"/><PARAM_LINK from=\"one\" to=\"c[1].i.count\"/>",
     EOrigin::kLoad, nullptr, 0, 1},
    {"a nested count's link removes every item",
     "<COLLECTION id=\"c\" count=\"2\"><COLLECTION id=\"$item_id$.i\" count=\"2\">"
     "<PARAM id=\"$item_id$.q\"/></COLLECTION>"
     "<PARAM_LINK from=\"$item_id$.i.count\" to=\"c.count\"/></COLLECTION>",
     "<PARAM id=\"zero\" max=\"8\" default=\"0\"/><PARAM_LINK from=\"zero\" to=\"c[1].i.count\"/>",
     EOrigin::kLoad, nullptr, 0, 0},
    {"a FOREACH count in the item removes its own item",
     "<COLLECTION id=\"c\" count=\"2\"><COLLECTION id=\"$item_id$.i\" count=\"2\">"
     "<PARAM id=\"$item_id$.q\"/></COLLECTION>"
     "<FOREACH id=\"$item_id$.f\" collection_id=\"$item_id$.i\" item_name=\"x\">"
     "<PARAM id=\"$x$.r\"/></FOREACH>"
     "<PARAM_LINK from=\"$item_id$.f.count\" to=\"c.count\"/></COLLECTION>",
     "<PARAM id=\"one\" max=\"8\" default=\"1\"/><PARAM_LINK from=\"one\" to=\"c[1].i.count\"/>",
     EOrigin::kLoad, nullptr, 0, 1},
    {"an item's parameter set from the top removes every item",
     "<COLLECTION id=\"c\" count=\"2\"><PARAM id=\"$item_id$.q\" max=\"8\" default=\"2\"/>"
     "<PARAM_LINK from=\"$item_id$.q\" to=\"c.count\"/></COLLECTION>",
     "<PARAM id=\"zero\" max=\"8\" default=\"0\"/><PARAM_LINK from=\"zero\" to=\"c[1].q\"/>",
     EOrigin::kLoad, nullptr, 0, 0},
    {"an item's parameter set from the top removes its own item and an earlier sibling",
     "<COLLECTION id=\"c\" count=\"3\"><PARAM id=\"$item_id$.q\" max=\"8\" default=\"3\"/>"
     "<PARAM_LINK from=\"$item_id$.q\" to=\"c.count\"/></COLLECTION>",
     "<PARAM id=\"one\" max=\"8\" default=\"1\"/><PARAM_LINK from=\"one\" to=\"c[2].q\"/>",
     EOrigin::kLoad, nullptr, 0, 1},
    {"a saved state of an item's parameter removes its own item",
     "<COLLECTION id=\"c\" count=\"2\" max_count=\"4\">"
     "<PARAM id=\"$item_id$.q\" max=\"4\" default=\"2\" persistent=\"true\"/>"
     "<PARAM_LINK from=\"$item_id$.q\" to=\"c.count\"/></COLLECTION>",
     "", EOrigin::kState, "c[1].q", 1, 1},
    {"a state restored into the open skin removes every item",
     "<COLLECTION id=\"c\" count=\"2\" max_count=\"4\">"
     "<PARAM id=\"$item_id$.q\" max=\"4\" default=\"2\" persistent=\"true\"/>"
     "<PARAM_LINK from=\"$item_id$.q\" to=\"c.count\"/></COLLECTION>",
     "", EOrigin::kOpenState, "c[1].q", 0, 0},
};

std::string Skin(const char* collections, const char* top, bool inModel)
{
    const std::string model =
        std::string("<MODEL>") + (inModel ? collections : "") + top + "</MODEL>";
    return std::string("<SKIN width=\"200\" height=\"100\">") + (inModel ? "" : collections) +
           model + "</SKIN>";
}

TEST_F(SkinUICollectionItemFactoryKitTest, AnItemRemovedByAChangeFromInsideItGoesAfterTheChange)
{
    for (const auto& item : kCases)
    {
        for (bool inModel : {false, true})
        {
            SCOPED_TRACE(std::string(item.name) + (inModel ? " (MODEL)" : " (skin)"));
            m_Window.reset(new SkinEngine::CGUISkinWindow);
            const std::string path = Write("skin.xml", Skin(item.collections, item.top, inModel));
            if (item.origin == EOrigin::kState)
            {
                Serialization::CMemDataObject state;
                WriteState(state, item.stateId, item.stateValue);
                m_Window->DeSerialize(state);
            }
            ASSERT_TRUE(Load(path)) << Report();
            if (item.origin == EOrigin::kOpenState)
            {
                Serialization::CMemDataObject state;
                WriteState(state, item.stateId, item.stateValue);
                m_Window->DeSerialize(state);
                m_Driver.PumpUntilIdle();
            }
            EXPECT_EQ(item.count, Count("c"));
            EXPECT_EQ(nullptr, Param("c[1].q")) << "the removed item's objects left the model";
            EXPECT_EQ(0u, Core::CDeferredDestruction::GetQueuedCount());
            Unload();
        }
    }
}

// The paths beside the model's own changes: a click on the item's own button, and text typed
// into the item's own box, each with the count among the item's objects' users.
TEST_F(SkinUICollectionItemFactoryKitTest, AClickOnAnItemsOwnButtonRemovesEveryItem)
{
    ASSERT_TRUE(Load(WriteSkin("<COLLECTION id=\"c\" count=\"3\" max_count=\"4\">"
                               "<INVISIBLE_PARAM_BUTTON param_id=\"c.count\" width=\"120\" "
                               "height=\"20\"/></COLLECTION>",
                               "width=\"200\" height=\"100\"")))
        << Report();
    auto buttons = Find<DataModel::GUIWidgets::CGUIInvisibleParamButton>();
    ASSERT_EQ(3u, buttons.size());
    const Core::C2DPoint first = Centre(*buttons[0]);
    m_Driver.Click(m_Host->window, first.x, first.y);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(4, Count("c"));
    // The maximum wraps to 0: the clicked button's own item goes, with every other one.
    m_Driver.Click(m_Host->window, first.x, first.y);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(0, Count("c"));
    EXPECT_TRUE(Find<DataModel::GUIWidgets::CGUIInvisibleParamButton>().empty());
    EXPECT_EQ(0u, Core::CDeferredDestruction::GetQueuedCount());
}

TEST_F(SkinUICollectionItemFactoryKitTest, TextTypedIntoAnItemsOwnBoxRemovesItAndAnEarlierSibling)
{
    ASSERT_TRUE(Load(WriteSkin("<COLLECTION id=\"c\" count=\"3\" max_count=\"4\">"
                               "<PARAM_TEXT_EDIT_BOX param_id=\"c.count\" width=\"100\" "
                               "height=\"20\"/></COLLECTION>",
                               "width=\"200\" height=\"100\"")))
        << Report();
    std::vector<GUI::IChildCreate*> third = ItemWidgets("c", 2);
    ASSERT_EQ(1u, third.size());
    auto* box = dynamic_cast<DataModel::GUIWidgets::CGUISysParamTextEditBox*>(third[0]);
    ASSERT_NE(nullptr, box);
    const Core::C2DPoint at = box->GetPositionInSystemParent();
    m_Driver.Click(m_Host->window, at.x + 5, at.y + 5);
    box->SelectAll();
    Type("1\r");
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1, Count("c"));
    EXPECT_TRUE(ItemWidgets("c", 1).empty());
    EXPECT_EQ(0u, Core::CDeferredDestruction::GetQueuedCount());
}

// A gesture whose change removes the item it started in (other items take part in it too:
// every control of the count follows its gesture) is one undo step, and the history goes on
// recording the edits after it.
TEST_F(SkinUICollectionItemFactoryKitTest, AGestureThatRemovesItsOwnItemIsOneUndoStep)
{
    WritePicture("knob.png", 20, 20 * 9);
    const struct
    {
        const char* name;
        const char* control;
        bool typed; // text typed into the first item's box, or a drag on the third item's knob
    } cases[] = {
        {"typed text", "<PARAM_TEXT_EDIT_BOX param_id=\"c.count\" width=\"120\" height=\"20\"/>",
         true},
        {"a knob drag",
         "<IMAGE_PARAM_KNOB param_id=\"c.count\" image=\"knob.png\" images_count=\"9\"/>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Window.reset(new SkinEngine::CGUISkinWindow);
        Serialization::CIncrementalHistoryManager history(m_Window.get());
        m_Window->SetHistoryManager(&history);
        ASSERT_TRUE(Load(WriteSkin(std::string("<COLUMN><COLLECTION id=\"c\" count=\"3\" "
                                               "max_count=\"8\" persistent=\"true\">") +
                                       c.control +
                                       "</COLLECTION><PARAM_TEXT param_id=\"c.count\" "
                                       "content=\"count {value}\"/></COLUMN>",
                                   "width=\"300\" height=\"120\"")))
            << Report();
        history.PushState();
        ASSERT_FALSE(history.CanUndo());
        if (c.typed)
        {
            std::vector<GUI::IChildCreate*> first = ItemWidgets("c", 0);
            ASSERT_EQ(1u, first.size());
            auto* box = dynamic_cast<DataModel::GUIWidgets::CGUISysParamTextEditBox*>(first[0]);
            ASSERT_NE(nullptr, box);
            const Core::C2DPoint at = box->GetPositionInSystemParent();
            m_Driver.Click(m_Host->window, at.x + 5, at.y + 5);
            box->SelectAll();
            Type("1\r");
        }
        else
        {
            auto knobs = Find<DataModel::GUIWidgets::CGUIImageParamKnob>();
            ASSERT_EQ(3u, knobs.size());
            const Core::C2DPoint at = Centre(*knobs[2]);
            // Down: the count falls below 3, which removes the dragged knob's own item.
            m_Driver.MouseDown(m_Host->window, at.x, at.y);
            for (int y = 5; y <= 40; y += 5)
                m_Driver.MouseDragged(m_Host->window, at.x, at.y + y);
            m_Driver.MouseUp(m_Host->window, at.x, at.y + 40);
        }
        m_Driver.PumpUntilIdle();
        const int lowered = Count("c");
        EXPECT_LT(lowered, 3);
        EXPECT_EQ(0, m_Window->GetSkinData().GetOpenGesturesCount());
        ASSERT_TRUE(history.CanUndo()) << "the gesture is a step";
        history.Undo();
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(3, Count("c"));

        // An edit after it is recorded, made in the first item, which stays.
        std::vector<GUI::IChildCreate*> first = ItemWidgets("c", 0);
        auto* box = first.size() == 1
                        ? dynamic_cast<DataModel::GUIWidgets::CGUISysParamTextEditBox*>(first[0])
                        : nullptr;
        if (box != nullptr)
        {
            const Core::C2DPoint at = box->GetPositionInSystemParent();
            m_Driver.Click(m_Host->window, at.x + 5, at.y + 5);
            box->SelectAll();
            Type("5\r");
        }
        else
        {
            auto knobs = Find<DataModel::GUIWidgets::CGUIImageParamKnob>();
            ASSERT_EQ(3u, knobs.size());
            const Core::C2DPoint at = Centre(*knobs[0]);
            m_Driver.MouseDown(m_Host->window, at.x, at.y);
            m_Driver.MouseDragged(m_Host->window, at.x, at.y - 20);
            m_Driver.MouseUp(m_Host->window, at.x, at.y - 20);
        }
        m_Driver.PumpUntilIdle();
        ASSERT_GT(Count("c"), 3);
        ASSERT_TRUE(history.CanUndo());
        history.Undo();
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(3, Count("c")) << "the later edit is its own step";
        Unload();
        m_Window->SetHistoryManager(nullptr);
    }
}

// The same when the gesture's box is the item's own box of the count: text typed into it that
// removes its item ends the count's gesture, so the edits after it are steps of their own and
// each undo brings back the state before one of them.
TEST_F(SkinUICollectionItemFactoryKitTest,
       TextTypedIntoAnItemsOwnCountBoxThatRemovesItIsOneUndoStep)
{
    const struct
    {
        int item;         // the item whose box takes the text
        const char* text; // a count that removes that item
    } cases[] = {
        {1, "1"}, // the item and the sibling after it
        {2, "2"}, // the last item alone
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.item);
        m_Window.reset(new SkinEngine::CGUISkinWindow);
        Serialization::CIncrementalHistoryManager history(m_Window.get());
        m_Window->SetHistoryManager(&history);
        ASSERT_TRUE(Load(WriteSkin("<COLUMN><COLLECTION id=\"c\" count=\"3\" max_count=\"8\" "
                                   "persistent=\"true\"><PARAM_TEXT_EDIT_BOX param_id=\"c.count\" "
                                   "width=\"120\" height=\"20\"/></COLLECTION><PARAM_TEXT "
                                   "param_id=\"c.count\" content=\"count {value}\"/></COLUMN>",
                                   "width=\"300\" height=\"120\"")))
            << Report();
        history.PushState();
        const auto typeInto = [this](int item, const char* text)
        {
            std::vector<GUI::IChildCreate*> widgets = ItemWidgets("c", item);
            ASSERT_EQ(1u, widgets.size());
            auto* box = dynamic_cast<DataModel::GUIWidgets::CGUISysParamTextEditBox*>(widgets[0]);
            ASSERT_NE(nullptr, box);
            const Core::C2DPoint at = box->GetPositionInSystemParent();
            m_Driver.Click(m_Host->window, at.x + 5, at.y + 5);
            box->SelectAll();
            Type(std::string(text) + "\r");
            m_Driver.PumpUntilIdle();
        };
        typeInto(c.item, c.text);
        const int lowered = std::atoi(c.text);
        ASSERT_EQ(lowered, Count("c"));
        EXPECT_TRUE(ItemWidgets("c", c.item).empty()) << "the box's own item went";
        EXPECT_EQ(0, m_Window->GetSkinData().GetOpenGesturesCount());
        // Two edits after it, in the first item, which stays.
        typeInto(0, "5");
        ASSERT_EQ(5, Count("c"));
        typeInto(0, "7");
        ASSERT_EQ(7, Count("c"));
        EXPECT_EQ(0, m_Window->GetSkinData().GetOpenGesturesCount());
        for (int expected : {5, lowered, 3})
        {
            ASSERT_TRUE(history.CanUndo());
            history.Undo();
            m_Driver.PumpUntilIdle();
            EXPECT_EQ(expected, Count("c"));
        }
        Unload();
        m_Window->SetHistoryManager(nullptr);
    }
}

// What the editor shows is what is saved. A stored count the skin refused ("2.5") is saved
// again with the count the collection showed beside it; an undo or a redo that brings such a
// state back shows that count (not the count the collection had when the step was undone), and
// the state saved then opens on what was shown.
TEST_F(SkinUICollectionItemFactoryKitTest, AnUndoToARefusedStoredCountShowsTheCountItWasSavedWith)
{
    const std::string path = WriteSkin(
        "<COLUMN><COLLECTION id=\"c\" count=\"3\" max_count=\"8\" persistent=\"true\">"
        "<COLLECTION id=\"$item_id$.i\" item_name=\"j\" count=\"2\" max_count=\"8\" "
        "persistent=\"true\"><PARAM id=\"$j$.p\" max=\"1\" persistent=\"true\"/></COLLECTION>"
        "<PARAM id=\"$item_id$.p\" max=\"1\" persistent=\"true\"/>"
        "<ROW><PARAM_TEXT param_id=\"$item_id$.p\"/></ROW></COLLECTION>"
        "<PARAM_TEXT param_id=\"c.count\"/></COLUMN>",
        "width=\"300\" height=\"200\"");
    m_Window.reset(new SkinEngine::CGUISkinWindow);
    Serialization::CIncrementalHistoryManager history(m_Window.get());
    m_Window->SetHistoryManager(&history);
    ASSERT_TRUE(Load(path)) << Report();
    history.PushState(); // the editor opened
    // What a state saved now opens on: the count the collection shows after a reopening.
    auto reopened = [&]()
    {
        Unload();
        EXPECT_TRUE(Load(path)) << Report();
        return Count("c");
    };

    // A host restores a state whose stored count is no count: refused, the collection keeps 3.
    Serialization::CMemDataObject stored;
    SkinEngine::CSkinModel::CState state;
    state.AddCollectionCountText("c.count", "2.5");
    stored.WriteInt("version", 2);
    stored.WriteObject("state", state);
    m_Window->DeSerialize(stored);
    ASSERT_EQ(3, Count("c"));
    // A preset saved and loaded again (a step of the history: the refusal is in it).
    Serialization::CMemDataObject preset;
    ASSERT_TRUE(m_Window->Serialize(preset));
    m_Window->DeSerialize(preset);
    history.PushState();
    ASSERT_TRUE(history.CanUndo());
    // The count set to 5 by an edit, a step of its own.
    SkinEngine::TICaptureParam* count = Param("c.count");
    ASSERT_NE(nullptr, count);
    {
        Core::CDeferredDestruction::CScope call;
        count->SetValue(5.0f);
    }
    history.PushState();
    m_Driver.PumpUntilIdle();
    ASSERT_EQ(5, Count("c"));

    const struct
    {
        const char* step;
        void (Serialization::CIncrementalHistoryManager::*move)();
        int shown;
    } steps[] = {
        {"undo to the preset", &Serialization::CIncrementalHistoryManager::Undo, 3},
        {"redo to 5", &Serialization::CIncrementalHistoryManager::Redo, 5},
        {"undo again", &Serialization::CIncrementalHistoryManager::Undo, 3},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.step);
        (history.*step.move)();
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(step.shown, Count("c")) << "the count shown when the step was recorded";
        EXPECT_EQ(step.shown, reopened()) << "what is shown is what is saved";
    }
    Unload();
    m_Window->SetHistoryManager(nullptr);
}

// Every control kind ends the gesture it opened on the parameter it began on, when its own
// change removes the item that holds it (the item's unload moves the control to its fallback
// parameter and the widget goes), when a change from elsewhere removes it while the knob's
// type-in panel is open, and when the editor closes mid-drag. The skin's merged gesture ends
// (no gesture stays open), the history records the gesture as one step and goes on recording
// the edits after it, and the host hears a release for every touch of its parameter (a knob on
// the host's parameter, linked to the count).
TEST_F(SkinUICollectionItemFactoryKitTest, AGestureEndsOnItsParameterWhenItsControlGoes)
{
    WritePicture("knob.png", 20, 20 * 9);
    WritePicture("track.png", 8, 50);
    WritePicture("thumb.png", 12, 6);
    enum EAction
    {
        kDrag,   // a drag down (and left) from the centre of the last item's control
        kClick,  // a click on the last item's control
        kPanel,  // the last item's knob's type-in panel opened, then the count set elsewhere
        kClosed, // a drag of the first item's knob, and the editor closed before the release
    };
    const struct
    {
        const char* name;
        const char* control; // "@" stands for the parameter it edits
        bool host;           // on the host's parameter linked to the count, or on the count
        int count;           // the count at the start
        EAction action;
    } cases[] = {
        {"a knob", "<IMAGE_PARAM_KNOB param_id=\"@\" image=\"knob.png\" images_count=\"9\"/>",
         false, 4, kDrag},
        {"a knob on the host's parameter",
         "<IMAGE_PARAM_KNOB param_id=\"@\" image=\"knob.png\" images_count=\"9\"/>", true, 4,
         kDrag},
        {"a slider",
         "<IMAGE_PARAM_SLIDER param_id=\"@\" image=\"track.png\" thumb_image=\"thumb.png\"/>",
         false, 4, kDrag},
        {"a slider on the host's parameter",
         "<IMAGE_PARAM_SLIDER param_id=\"@\" image=\"track.png\" thumb_image=\"thumb.png\"/>", true,
         4, kDrag},
        {"a button whose click wraps the count to 0",
         "<INVISIBLE_PARAM_BUTTON param_id=\"@\" width=\"20\" height=\"20\"/>", false, 8, kClick},
        {"a button on the host's parameter",
         "<INVISIBLE_PARAM_BUTTON param_id=\"@\" width=\"20\" height=\"20\"/>", true, 8, kClick},
        {"a pad",
         "<XYZ_PARAM_SCRATCH_PAD x_param_id=\"@\" y_param_id=\"@\" width=\"20\" height=\"40\"/>",
         false, 4, kDrag},
        {"a knob's type-in panel",
         "<IMAGE_PARAM_KNOB param_id=\"@\" image=\"knob.png\" images_count=\"9\"/>", false, 4,
         kPanel},
        {"a type-in panel on the host's parameter",
         "<IMAGE_PARAM_KNOB param_id=\"@\" image=\"knob.png\" images_count=\"9\"/>", true, 4,
         kPanel},
        {"the editor closed mid-drag",
         "<IMAGE_PARAM_KNOB param_id=\"@\" image=\"knob.png\" images_count=\"9\"/>", true, 4,
         kClosed},
    };
    DataModel::GUIWidgets::CGUISysParamFineEditDialog::InstallFactory();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The host's parameter, seen by the skin as the plug-in's editor sees it.
        DataModel::Objects::CCaptureParam hostParam;
        hostParam.GetInfo() = DataModel::Objects::CParamInfo(
            DataModel::Objects::IConstParamInfo::kInteger, 0, 8, 4, "Count", "", "");
        hostParam.SetValue(static_cast<float>(c.count));
        Testing::CCountingCommand touches, releases;
        hostParam.GetBeginCaptureEvent().AddListener(touches);
        hostParam.GetEndCaptureEvent().AddListener(releases);
        // The skin (and the proxy over the host's parameter) goes before that parameter, also
        // when an assertion ends the case early.
        struct SWindowReset
        {
            std::unique_ptr<SkinEngine::CGUISkinWindow>& window;
            ~SWindowReset() { window.reset(new SkinEngine::CGUISkinWindow); }
        } windowReset{m_Window};

        std::string control = c.control;
        for (size_t at; (at = control.find('@')) != std::string::npos;)
            control.replace(at, 1, c.host ? "dsp.input1" : "c.count");
        const std::string path = WriteSkin(
            "<ROW><COLLECTION id=\"c\" count=\"" + std::to_string(c.count) +
                "\" max_count=\"8\" persistent=\"true\"><ROW>" + control +
                "</ROW></COLLECTION><COLUMN><PARAM_TEXT_EDIT_BOX param_id=\"c.count\" "
                "width=\"100\" height=\"20\"/><PARAM_TEXT_EDIT_BOX param_id=\"x\" width=\"100\" "
                "height=\"20\"/></COLUMN></ROW><PARAM id=\"x\" max=\"1\" persistent=\"true\"/>" +
                (c.host ? "<PARAM_LINK from=\"dsp.input1\" to=\"c.count\"/>" : ""),
            "width=\"300\" height=\"120\"");
        // Loaded as the editor loads a skin: the plug-in's objects join the model between the
        // pre-parse and the build.
        const auto load = [&]()
        {
            if (m_Window->PreParseSkin(path.c_str()) == nullptr)
                return false;
            SkinEngine::CSkinModel& model = m_Window->GetSkinData().GetModel();
            if (c.host && model.GetTimerProvider() != nullptr)
                model.AddParam("dsp.input1",
                               static_cast<SkinEngine::TICaptureParamTimerProxy*>(
                                   new DataModel::Objects::CCaptureParamTimerProxy(
                                       hostParam, *model.GetTimerProvider())),
                               1, 1);
            const bool ok = m_Window->CreateSkin(*m_Parent, path.c_str(), true);
            m_Driver.PumpUntilIdle();
            return ok;
        };
        m_Window.reset(new SkinEngine::CGUISkinWindow);
        Serialization::CIncrementalHistoryManager history(m_Window.get());
        m_Window->SetHistoryManager(&history);
        ASSERT_TRUE(load()) << Report();
        ASSERT_EQ(c.count, Count("c"));
        history.PushState();
        ASSERT_FALSE(history.CanUndo());

        const Core::C2DPoint last = ItemCentre("c", c.count - 1);
        ASSERT_GE(last.x, 0);
        ::Platform::Kit::CNSWindow* window = m_Host->window;
        switch (c.action)
        {
        case kDrag:
            m_Driver.MouseDown(window, last.x, last.y);
            for (int d = 5; d <= 40; d += 5)
                m_Driver.MouseDragged(window, last.x - d, last.y + d);
            m_Driver.MouseUp(window, last.x - 40, last.y + 40);
            break;
        case kClick:
            m_Driver.Click(window, last.x, last.y);
            break;
        case kPanel:
        {
            m_Driver.Click(window, last.x, last.y);
            m_Driver.Click(window, last.x, last.y, 0, 0, 2);
            m_Driver.PumpUntilIdle();
            ASSERT_TRUE(Param("c.count")->IsCaptured()) << "the panel's gesture is open";
            // A MIDI controller (or a link) sets the panel's parameter meanwhile.
            Core::CDeferredDestruction::CScope call;
            Param(c.host ? "dsp.input1" : "c.count")->SetValue(2.0f);
            break;
        }
        case kClosed:
        {
            const Core::C2DPoint first = ItemCentre("c", 0);
            m_Driver.MouseDown(window, first.x, first.y);
            m_Driver.MouseDragged(window, first.x, first.y - 10);
            m_Driver.PumpUntilIdle();
            ASSERT_TRUE(hostParam.IsCaptured()) << "the host hears the touch";
            Unload();
            m_Driver.MouseUp(window, first.x, first.y - 10);
            m_Driver.PumpUntilIdle();
            EXPECT_FALSE(hostParam.IsCaptured()) << "the host hears the release";
            ASSERT_TRUE(load()) << Report();
            break;
        }
        }
        m_Driver.PumpUntilIdle();
        const int lowered = Count("c");
        if (c.action != kClosed)
        {
            EXPECT_LT(lowered, c.count) << "the control's own item went";
        }
        EXPECT_EQ(0, m_Window->GetSkinData().GetOpenGesturesCount());
        EXPECT_FALSE(Param("c.count")->IsCaptured());
        EXPECT_FALSE(hostParam.IsCaptured());
        EXPECT_EQ(touches.GetCount(), releases.GetCount()) << "every touch is released";

        // An edit after it is a step of its own, and each undo brings back the state before one.
        TypeInto("x", "1");
        ASSERT_EQ(1.0f, Param("x")->GetValue());
        EXPECT_EQ(0, m_Window->GetSkinData().GetOpenGesturesCount());
        if (!history.CanUndo())
        {
            ADD_FAILURE() << "Undo is disabled";
            continue;
        }
        history.Undo();
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(0.0f, Param("x")->GetValue()) << "the typed value is undone";
        EXPECT_EQ(lowered, Count("c"));
        if (c.action != kClosed)
        {
            EXPECT_TRUE(history.CanUndo()) << "the gesture is a step";
            history.Undo();
            m_Driver.PumpUntilIdle();
            // (The host's parameter is no part of the skin's history, and its link sets the
            // count: what that count shows then is the links' rule.)
            if (!c.host)
            {
                EXPECT_EQ(c.count, Count("c"));
            }
        }
        Unload();
        m_Window->SetHistoryManager(nullptr);
        m_Window.reset(new SkinEngine::CGUISkinWindow);
        hostParam.GetBeginCaptureEvent().RemoveListener(&touches);
        hostParam.GetEndCaptureEvent().RemoveListener(&releases);
    }
    DataModel::GUIWidgets::SetParamFineEditDialogFactory(nullptr);
}

} // namespace
