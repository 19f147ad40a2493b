#pragma once
// Shared pieces of the native widget tests: a plain native widget that counts its own
// destruction, and a fixture with a Kit window whose content view hosts the widget under test.
//
// Threads: the test's own thread only.

#include "../KitHost.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Zephal/GUI/OSX/OSXWidget.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Support/KitHostTest.h"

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

class CNativeWidgetTest : public CKitHostTest
{
protected:
    CNativeWidgetTest() : CKitHostTest(Zephal::Core::C2DSize(400, 400)) {}
};

} // namespace GUITest
