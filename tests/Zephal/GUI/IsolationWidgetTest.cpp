// The isolation widget between a host's view and the editor, and the custom widget base: both
// make one plain view, in a foreign view or in a parent widget's view.
#include "KitHost.h"

#include "Platform/Kit/KitTestFixture.h"
#include "Zephal/GUI/CustomWidget.h"
#include "Zephal/GUI/IsolationWidget.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

class IsolationWidgetTest : public Kit::Testing::CKitTest
{
protected:
    // The hosts must release their windows while the Kit is still up. Left to the member
    // destructors, they would go after CKitTest::TearDown has run.
    void TearDown() override
    {
        second.reset();
        first.reset();
        CKitTest::TearDown();
    }
    std::unique_ptr<GUITest::CKitHost> first{new GUITest::CKitHost(C2DSize(400, 300))};
    std::unique_ptr<GUITest::CKitHost> second{new GUITest::CKitHost(C2DSize(400, 300))};
};

TEST_F(IsolationWidgetTest, OpensHiddenInAHostViewAndMovesToAnother)
{
    CIsolationWidget isolation;
    // Position, visibility and size are set while there is no native view yet, so
    // CreateInSystemView has to carry all three over to the view it makes.
    isolation.SetPosition(C2DPoint(0, 0));
    isolation.Show(false);
    isolation.SetSize(C2DSize(300, 200));
    ASSERT_TRUE(isolation.CreateInSystemView(first->contentView));

    ASSERT_EQ(1u, first->contentView->GetSubviewList().size());
    Kit::CNSView* view = first->contentView->GetSubviewList()[0];
    EXPECT_EQ(isolation.GetSystemHandle(), static_cast<NativeViewHandle>(view));
    EXPECT_TRUE(view->IsHidden());
    EXPECT_EQ(C2DRectangle(0, 0, 300, 200),
              C2DRectangle(NativeView::GetPosition(view), NativeView::GetSize(view)));

    // The editor opened again in another host view: the same view moves there.
    NativeView::SetParent(isolation.GetSystemHandle(), second->contentView);
    EXPECT_TRUE(first->contentView->GetSubviewList().empty());
    ASSERT_EQ(1u, second->contentView->GetSubviewList().size());
    EXPECT_EQ(view, second->contentView->GetSubviewList()[0]);
    // The parent was changed through the native handle and not through the widget, whose geometry
    // must still read as before.
    EXPECT_EQ(C2DPoint(0, 0), isolation.GetPosition());
    EXPECT_EQ(C2DSize(300, 200), isolation.GetSize());

    // Without a host view there is nothing to put the view in, and creation reports false.
    EXPECT_FALSE(CIsolationWidget().CreateInSystemView(nullptr));
    isolation.DestroySystemObject();
}

// Adds nothing, so what the test sees is the behaviour of CCustomWidget itself.
class CTestCustomWidget : public CCustomWidget
{
};

// Both widget kinds are created in the same parent adapter, and each must add exactly one subview
// to the view behind it.
TEST_F(IsolationWidgetTest, WidgetsMakeOnePlainViewInTheirParentWidget)
{
    CWidgetAdapter parent(first->contentView);
    CTestCustomWidget custom;
    custom.SetPosition(C2DPoint(10, 20));
    custom.SetSize(C2DSize(30, 40));
    ASSERT_TRUE(custom.Create(static_cast<IWidget&>(parent)));
    CIsolationWidget isolation;
    ASSERT_TRUE(isolation.Create(static_cast<IWidget&>(parent)));

    ASSERT_EQ(2u, first->contentView->GetSubviewList().size());
    // The custom widget was created first and is therefore entry 0; the isolation widget's view
    // follows it.
    EXPECT_EQ(custom.GetSystemHandle(), first->contentView->GetSubviewList()[0]);
    EXPECT_EQ(C2DPoint(10, 20), NativeView::GetPosition(custom.GetSystemHandle()));
    EXPECT_EQ(C2DSize(30, 40), NativeView::GetSize(custom.GetSystemHandle()));
    // The way back: the widget must be found from its native view alone.
    EXPECT_EQ(&custom, CWidget::FromView(static_cast<Kit::id>(custom.GetSystemHandle())));

    // A parent without view gives no view.
    CTestCustomWidget orphan;
    CTestCustomWidget viewless;
    EXPECT_FALSE(orphan.Create(static_cast<IWidget&>(viewless)));
    custom.DestroySystemObject();
    isolation.DestroySystemObject();
}

} // namespace
