#pragma once
// CKitHostTest: a test of native widgets in a real Kit window. SetUp starts the Kit and makes a
// window of the chosen content size (GUITest::CKitHost) whose content view is the parent of the
// widgets under test (a CWidgetAdapter over it); the driver works the window as a user would.
// A fixture that holds widgets drops them in its TearDown before calling this one; one that must
// clean up after the window went but before the Kit shuts down calls ReleaseHost, cleans up and
// then ends with CKitTest::TearDown itself.
//
// Threads: test thread only.

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Zephal/Core/2DRectangle.h"
#include "Zephal/GUI/KitHost.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"

#include <memory>

namespace GUITest
{

class CKitHostTest : public ::Platform::Kit::Testing::CKitTest
{
protected:
    explicit CKitHostTest(const Zephal::Core::C2DSize& size = Zephal::Core::C2DSize(200, 150))
        : m_Size(size)
    {
    }

    void SetUp() override
    {
        CKitTest::SetUp();
        host.reset(new CKitHost(m_Size));
        parent.reset(new Zephal::GUI::CWidgetAdapter(host->contentView));
    }
    void TearDown() override
    {
        ReleaseHost();
        CKitTest::TearDown();
    }

    // The parent adapter goes, then the window with every view in it.
    void ReleaseHost()
    {
        parent.reset();
        host.reset();
    }

    std::unique_ptr<CKitHost> host;
    std::unique_ptr<Zephal::GUI::CWidgetAdapter> parent;
    ::Platform::Kit::CKitDriver driver;

private:
    Zephal::Core::C2DSize m_Size;
};

} // namespace GUITest
