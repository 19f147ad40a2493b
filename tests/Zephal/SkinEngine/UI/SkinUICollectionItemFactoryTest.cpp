// The UI item factory on its own: item slots and handler states across count changes, the
// collection cell's layout switch, and what deleting an item tells the creating handler.
#include "SkinUITestObjects.h"

#include "Zephal/SkinEngine/UI/SkinUICollectionItemFactory.h"

#include <gtest/gtest.h>

using namespace Zephal;
using SkinEngine::CSkinUICollectionItem;
using SkinEngine::CSkinUICollectionItemFactory;
using SkinUITest::CTestChildWidget;

namespace
{

// Stands in for the list that a building handler keeps of widgets waiting to be opened. It records
// removals only, so a test can check exactly which keys the factory reports when an item is
// deleted.
class CRecordingOpenList : public SkinEngine::ISkinWidgetOpenList
{
public:
    // The command is deleted at once because this list never runs it and nothing else here would
    // free it.
    void AddOpenWidget(GUI::IChildCreate*, Core::ICommand* command) override { delete command; }
    void RemoveOpenWidget(GUI::IChildCreate* widget) override { removed.push_back(widget); }
    std::vector<GUI::IChildCreate*> removed;
};

class SkinUICollectionItemFactoryTest : public ::testing::Test
{
protected:
    SkinUICollectionItemFactoryTest() : m_Parent(&m_Timers, &m_Invoker, nullptr), m_Parser(nullptr)
    {
        m_State.m_RootCell = &m_Cell;
        m_Factory.reset(new CSkinUICollectionItemFactory(m_Parent, nullptr,
                                                         &GUI::CResourcesManager::GetInstance(),
                                                         m_State, m_Parser.GetPublicState()));
    }

    // Runs a whole growth in the order the factory expects: announce the change, fill each new
    // slot, then close with the same difference. Grow(0, 2) announces 2 and creates items 0 and 1.
    void Grow(int from, int to)
    {
        Containers::CNamedAttributes attributes;
        m_Factory->BeginCountChange(to - from);
        for (int i = from; i < to; ++i)
            m_Factory->CreateItem(i, attributes);
        m_Factory->EndCountChange(to - from);
    }

    // Declaration order matters: m_Parent is built from pointers to the timers and the invoker,
    // and m_Factory comes last so that it is destroyed while the parent, parser, cell and state it
    // was given still exist.
    Testing::CManualTimerProvider m_Timers;
    GUITest::CNullThreadInvoker m_Invoker;
    SkinEngine::CGUISkinData m_Parent;
    SkinEngine::CSkinParser m_Parser;
    Layout::CGroupLayoutCell m_Cell{0, 0, 0, 0, 0, 0};
    SkinEngine::CSkinUIElementsHandler::CHandlerState m_State;
    std::unique_ptr<CSkinUICollectionItemFactory> m_Factory;
};

TEST_F(SkinUICollectionItemFactoryTest, ACountChangeLaysTheCellOutOnceAndKeepsOneStateMore)
{
    // Layout starts enabled so that the switch to disabled inside the count change can be seen.
    m_Cell.SetLayoutEnabled(true);
    m_Factory->BeginCountChange(2);
    EXPECT_FALSE(m_Cell.IsLayoutEnabled());
    EXPECT_EQ(2, m_Factory->GetCount());
    // There is one state more than there are items: 2 items give 3 states, and 0 items still leave
    // 1.
    EXPECT_EQ(3, m_Factory->GetStatesCount());
    Containers::CNamedAttributes attributes;
    m_Factory->CreateItem(0, attributes);
    m_Factory->CreateItem(1, attributes);
    m_Factory->CreateItem(5, attributes); // no such slot: ignored
    m_Factory->EndCountChange(2);
    EXPECT_TRUE(m_Cell.IsLayoutEnabled());
    // Index 2 is the extra state past the last item, and it carries the root cell too.
    EXPECT_EQ(&m_Cell, m_Factory->GetState(2).m_RootCell);
    EXPECT_EQ(2u, m_Parent.GetCaptureSourcesCount()) << "each item is a capture source";

    // Shrinking announces a negative difference first. Disconnecting is what withdraws the items
    // as capture sources: the count is already 0 before either item is deleted.
    m_Factory->BeginCountChange(-2);
    m_Factory->GetItem(0)->Disconnect();
    m_Factory->GetItem(1)->Disconnect();
    EXPECT_EQ(0u, m_Parent.GetCaptureSourcesCount());
    m_Factory->DeleteItem(0);
    m_Factory->DeleteItem(1);
    m_Factory->EndCountChange(-2);
    EXPECT_EQ(0, m_Factory->GetCount());
    EXPECT_EQ(1, m_Factory->GetStatesCount());
}

TEST_F(SkinUICollectionItemFactoryTest, DeletingAnItemForgetsItsQueuedWidgetsWhileTheHandlerBuilds)
{
    Grow(0, 2);
    CSkinUICollectionItem* item = dynamic_cast<CSkinUICollectionItem*>(m_Factory->GetItem(1));
    ASSERT_NE(nullptr, item);
    CTestChildWidget* widget = new CTestChildWidget("w", nullptr);
    // The key is taken before the item is deleted, because afterwards only its pointer value is
    // compared and the widget is not touched again.
    GUI::IChildCreate* key = widget->Key();
    item->GetSkinData().AddWidget(widget);

    CRecordingOpenList list;
    m_Factory->SetElementsHandler(&list);
    m_Factory->DeleteItem(1);
    EXPECT_EQ(std::vector<GUI::IChildCreate*>{key}, list.removed);
    EXPECT_EQ(nullptr, m_Factory->GetItem(1));

    // Once the handler's build stage ran, nothing is told.
    m_Factory->SetElementsHandler(nullptr);
    m_Factory->DeleteItem(0);
    EXPECT_EQ(1u, list.removed.size());
}

} // namespace
