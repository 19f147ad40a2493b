#pragma once
// Shared pieces of the native widget tests: a plain native widget that counts its own
// destruction, and a fixture with a Kit window whose content view hosts the widget under test.

#include "../KitHost.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Zephal/GUI/OSX/OSXWidget.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"

#include <memory>

namespace GUITest
{

// A plain view widget; *deleted is set when it goes.
class CPlainWidget : public Zephal::GUI::CWidget
{
public:
    explicit CPlainWidget(bool* deleted = nullptr) : m_Deleted(deleted) {}
    ~CPlainWidget() override
    {
        if (m_Deleted)
            *m_Deleted = true;
    }
    bool CreateSystemObject(Zephal::GUI::IWidget& parent) override
    {
        return CreateNSViewInParent(parent);
    }

private:
    bool* m_Deleted;
};

class CNativeWidgetTest : public ::Platform::Kit::Testing::CKitTest
{
protected:
    void SetUp() override
    {
        CKitTest::SetUp();
        host.reset(new CKitHost(Zephal::Core::C2DSize(400, 400)));
        parent.reset(new Zephal::GUI::CWidgetAdapter(host->contentView));
    }
    void TearDown() override
    {
        parent.reset();
        host.reset();
        CKitTest::TearDown();
    }

    std::unique_ptr<CKitHost> host;
    std::unique_ptr<Zephal::GUI::CWidgetAdapter> parent;
    ::Platform::Kit::CKitDriver driver;
};

} // namespace GUITest
