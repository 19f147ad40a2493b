/*
 * Runs an RTAS effect process through the calls a host makes (open view, attach to a port, detach,
 * snapshot) and checks what its view helper does with the editor and its window. A fake host
 * supplies the windows and records the messages, alpha changes, activations and keys sent to it,
 * while a test editor records how it is opened, shown and closed. The fixture wires both into a
 * fresh process; a test then changes the editor's or host's plain fields, triggers an event or
 * host call, and reads the records. Opening comes before attaching, and the process must go before
 * the host services and the Kit.
 */
#include "ZephalExt/RTASPlugin/RTASPluginViewHelper.h"

#include "Platform/Carbon/FakeWindowServices.h"
#include "Platform/HostSDK/FourCharCode.h"
#include "Platform/HostSDK/HostServices.h"
#include "Platform/Kit/Kit.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "PluginsFilters/QuorvanePro.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/Widget.h"
#include "ZephalExt/RTASPlugin/RTASEffectProcess.h"
#include "ZephalExt/RTASPlugin/RTASPluginView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace ZephalExt::RTASPlugin;
using CarbonTest::CFakeWindowServices;
using Zephal::Core::C2DPoint;
using Zephal::Core::C2DSize;
namespace Kit = ::Platform::Kit;

namespace
{

// An editor that puts one plain view of its size into the parent it is opened in and records
// what the embedding asks of it.
class CTestEditor : public Zephal::Audio::Plugin::IPluginGUI
{
public:
    // The closing here releases a view that is still open, so deleting the editor leaves no Kit
    // object behind for the count in TearDown.
    ~CTestEditor() override { Close(); }

    void OnIdle() override {}
    bool Serialize(Zephal::Serialization::IWriteDataStream&) const override { return true; }
    bool Deserialize(const Zephal::Serialization::IReadDataStream&) override { return true; }
    void SetConnections(const Zephal::Audio::Plugin::IPluginGUIConnections*) override {}
    // Records the parent before converting it, so a refused open is counted too. Opening again
    // without a close keeps the same view and hands it to the new parent, which is how the editor
    // gets from the helper's own view into the window's content view.
    bool Open(void* parent) override
    {
        opens.push_back(parent);
        Kit::CNSView* into = Zephal::GUI::OSXGUIUtils::AsNSView(static_cast<Kit::id>(parent));
        if (into == nullptr)
            return false;
        // The view takes the size at its first open and keeps it: a later change of the size field
        // does not resize it until a close drops it and the next open makes another.
        if (m_View == nullptr)
            m_View = Kit::CNSView::New(Kit::CNSView::GetNSViewClass(),
                                       Kit::NSMakeRect(0, 0, size.width, size.height));
        if (m_View->GetSuperview() != into)
            into->AddSubview(m_View);
        return true;
    }
    // Counts calls even when nothing is open. Clearing the pointer makes a repeated close
    // harmless, which matters because the destructor closes once more.
    void Close() override
    {
        ++closes;
        if (m_View != nullptr)
        {
            // Must be read before the view leaves its parent, or each entry would be false
            // whatever the caller's order was. A close without a view adds no entry.
            if (closedInside != nullptr)
                closedInside->push_back(m_View->GetSuperview() != nullptr);
            m_View->RemoveFromSuperview();
            // Gives up the reference that New returned; the parent's own reference ended with the
            // removal above.
            Kit::Release(m_View);
            m_View = nullptr;
        }
    }
    void Show(bool show) override { shows.push_back(show); }
    void SetBounds(int, int, int, int) override {}
    void Redraw() override {}
    C2DSize GetSize() const override { return size; }
    const char* GetLabel() const override { return ""; }
    void* GetSystemHandle() const override { return m_View; }
    Zephal::Core::IEventProvider& GetSizeChangedEvents() override { return sizeEvents; }
    Zephal::Core::IEventProvider& GetNotificationEvents() override { return notifications; }
    float GetOpacity() const override { return opacity; }
    Zephal::Core::IEventProvider& GetOpacityChangedEvents() override { return opacityEvents; }

    Kit::CNSView* GetView() const { return m_View; }

    // Tests write this directly. The embedding hears of a change only when the test also notifies
    // sizeEvents; opacity works the same way with opacityEvents.
    C2DSize size{120, 80};
    float opacity = 1.0f;
    std::vector<void*> opens;
    int closes = 0;
    std::vector<bool> shows;
    // Set by a test: for each close of an open view, whether it still sat in its parent.
    std::vector<bool>* closedInside = nullptr;
    Zephal::Core::CEventProvider sizeEvents;
    Zephal::Core::CEventProvider notifications;
    Zephal::Core::CEventProvider opacityEvents;

private:
    // Owned; null whenever the editor is closed, so GetSystemHandle then returns null as well.
    Kit::CNSView* m_View = nullptr;
};

// Points XDG_CONFIG_HOME at a folder of the test run, so that code looking there does not touch
// the user's own settings. The process id in the name keeps parallel runs apart, and the flag
// makes it happen once per process.
void UseViewHelperPreferences()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::string folder = testing::TempDir() + "rtas_view_prefs_" + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
}

// Builds one process with one editor over a fake host of three windows. The members die in reverse
// order of declaration, so the process would still go before the host it uses.
class RTASPluginViewHelperTest : public testing::Test
{
protected:
    // A test may call this again after resetting the process: it adds three more host windows, and
    // m_Plugin then means the newest document window.
    void SetUp() override
    {
        UseViewHelperPreferences();
        ASSERT_TRUE(Kit::Initialize());
        // Two plug-in windows of this product in front, then the host's document window that
        // holds this instance's view.
        m_Host.Add("__VLMCMyRTASWindow", 10, 10, PlugSDK_Rect{0, 0, 50, 50});
        m_Host.Add("__VLMCMyRTASWindow", 20, 20, PlugSDK_Rect{0, 0, 50, 50});
        // The rectangle runs top, left, bottom, right: 80 high and 120 wide, the default size of
        // the test editor. The returned value serves as the index into m_Host.windows.
        m_Plugin = m_Host.Add("Insert 1 - Quorvane", 300, 200, PlugSDK_Rect{0, 0, 80, 120});
        m_Services = m_Host.Services();
        // The services are passed by address, so they live in a member until TearDown passes null.
        Platform::HostSDK::SetHostServices(&m_Services);

        static const Zephal::DataModel::Objects::CProductInfo product(
            "Velmora's Quorvane Pro (Mono)", "1.95", "", "");
        m_Editor = new CTestEditor();
        m_Process.reset(dynamic_cast<CRTASEffectProcess*>(
            NewRTASEffectProcess(new PluginsFilters::CQuorvanePro(), 50.0, m_Editor, &product)));
        // The 77 is the token by which the resize test recognizes this instance in the messages to
        // the host.
        PlugSDK_InstanceSetup setup = {77, 44100, 1, 1, 0};
        m_Process->HostSetup(nullptr, 0, setup);
        m_Process->BuildHostControls();
        m_Process->SyncInitialParameters();
        ASSERT_NE(nullptr, m_Process->GetViewHelper());
    }
    // The order matters: the process goes while the host services are still set, so its closing
    // calls can reach the fake host, and the Kit shuts down last. A count of 0 shows that each
    // view and window was released. Resetting is harmless if the test has already done it.
    void TearDown() override
    {
        m_Process.reset();
        Platform::HostSDK::SetHostServices(nullptr);
        EXPECT_EQ(0, Kit::Shutdown()) << Kit::DescribeLiveObjects();
    }

    CRTASPluginViewHelper& Helper() { return *m_Process->GetViewHelper(); }
    // Asks for the handle on each call, since detaching drops the native window and a later attach
    // makes one; null while there is none.
    Kit::CNSWindow* NativeWindow()
    {
        return Zephal::GUI::OSXGUIUtils::AsNSWindow(
            static_cast<Kit::id>(Helper().GetWindow().GetSystemHandle()));
    }
    // Opens the view and attaches it to the plug-in window's port, as a host does.
    void OpenAndAttach()
    {
        PlugSDK_Rect rect;
        // An ASSERT in a helper leaves only the helper: the test is marked as failed, but its body
        // goes on.
        ASSERT_EQ(PlugSDK_NoError, m_Process->HostOpenView(&rect));
        ASSERT_EQ(PlugSDK_NoError, m_Process->HostAttachView(CFakeWindowServices::Port(m_Plugin)));
        ASSERT_TRUE(Helper().IsAttached());
    }

    CFakeWindowServices m_Host;
    PlugSDK_HostServices m_Services = {};
    int m_Plugin = 0;
    CTestEditor* m_Editor = nullptr; // owned by the process's core
    std::unique_ptr<CRTASEffectProcess> m_Process;
};

} // namespace

// Opening without a port already builds the editor, so that the host can be told its size.
TEST_F(RTASPluginViewHelperTest, SizeBeforeAPortBuildsTheEditorInTheOwnView)
{
    // Starts with ones so that the expected zeros prove that top and left are written.
    PlugSDK_Rect rect = {1, 1, 1, 1};
    ASSERT_EQ(PlugSDK_NoError, m_Process->HostOpenView(&rect));
    EXPECT_EQ(0, rect.top);
    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(80, rect.bottom);
    EXPECT_EQ(120, rect.right);
    ASSERT_EQ(1u, m_Editor->opens.size());
    EXPECT_EQ(static_cast<void*>(Helper().GetOwnView()), m_Editor->opens[0]);
    EXPECT_FALSE(Helper().IsAttached());
    // The SDK's view takes the answered size; it draws nothing itself.
    ASSERT_NE(nullptr, dynamic_cast<CRTASPluginView*>(m_Process->GetPluginView()));
    EXPECT_EQ(80, m_Process->GetPluginView()->GetRect().bottom);
    EXPECT_EQ(120, m_Process->GetPluginView()->GetRect().right);
    // An opened view is not enough for a snapshot: it needs the window that attaching makes.
    EXPECT_EQ(PlugSDK_ErrNoView, m_Process->SnapshotView("/nonexistent/x.png"));
}

TEST_F(RTASPluginViewHelperTest, AttachPlacesTheWindowOverTheHostContent)
{
    // Set before attaching without a notification, so the 0.5 checked below must have been read
    // during the attach.
    m_Editor->opacity = 0.5f;
    OpenAndAttach();
    Kit::CNSWindow* window = NativeWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ("__VLMCMyRTASWindow", window->GetTitleText());
    EXPECT_EQ(0u, window->GetStyleMask());
    EXPECT_FALSE(window->HasShadow());
    EXPECT_TRUE(window->IsExcludedFromWindowsMenu());
    EXPECT_TRUE(window->IsVisible());
    ASSERT_NE(nullptr, window->GetParentWindow());
    // The parent is a Kit object standing for the host's window, matched by its window number.
    EXPECT_TRUE(window->GetParentWindow()->IsForeign());
    EXPECT_EQ(m_Host.windows[static_cast<size_t>(m_Plugin)].number,
              window->GetParentWindow()->GetWindowNumber());
    // The editor sits in the window's content view, which has the editor's size.
    EXPECT_EQ(static_cast<void*>(window->GetContentView()), m_Editor->opens.back());
    EXPECT_EQ(120, window->GetContentSize().width);
    EXPECT_EQ(80, window->GetContentSize().height);
    EXPECT_EQ(std::vector<bool>{true}, m_Editor->shows);
    EXPECT_EQ(C2DSize(120, 80), Helper().GetLastSize());
    // Ordered above the host window, through the host.
    ASSERT_FALSE(m_Host.childOrders.empty());
    EXPECT_EQ(m_Plugin, m_Host.childOrders.back().first);
    EXPECT_EQ(window->GetWindowNumber(), m_Host.childOrders.back().second);
    // Alpha 0 first, so that the host redraws, then the editor's opacity.
    ASSERT_EQ(2u, m_Host.alphas.size());
    EXPECT_DOUBLE_EQ(0.0, m_Host.alphas[0].second);
    EXPECT_DOUBLE_EQ(0.5, m_Host.alphas[1].second);

    m_Editor->opacity = 0.75f;
    // A change repeats the pair of alphas, 0 and then the new value, which takes the count from 2
    // to 4.
    m_Editor->opacityEvents.Notify();
    ASSERT_EQ(4u, m_Host.alphas.size());
    EXPECT_DOUBLE_EQ(0.0, m_Host.alphas[2].second);
    EXPECT_DOUBLE_EQ(0.75, m_Host.alphas[3].second);
}

// With left -10 and top -20 the content corner is at 290, 180, and the offset of 10, 20 brings the
// window back to 300, 200. In the last case only top is negative, so nothing is added and the
// window stays at 303, 195. Each rectangle is 80 by 120, so only the position differs.
TEST_F(RTASPluginViewHelperTest, PortBoundsAtOrBeforeZeroMoveTheWindow)
{
    struct SCase
    {
        PlugSDK_Rect bounds;
        C2DPoint offset;
    };
    const SCase cases[] = {
        {{-20, -10, 60, 110}, {10, 20}},
        {{5, 0, 85, 120}, {0, 0}},
        {{0, 0, 80, 120}, {0, 0}},
        {{-5, 3, 75, 123}, {0, 0}},
    };
    for (const SCase& c : cases)
    {
        // Has to be set before attaching, which is when the position is worked out.
        m_Host.windows[static_cast<size_t>(m_Plugin)].bounds = c.bounds;
        OpenAndAttach();
        // The host content area's top-left corner as the host counts it.
        const double x = 300 + c.bounds.left;
        const double y = 200 + c.bounds.top;
        EXPECT_EQ(C2DPoint(static_cast<int>(x + c.offset.x), static_cast<int>(y + c.offset.y)),
                  Helper().GetWindow().GetPosition())
            << "bounds " << c.bounds.left << "," << c.bounds.top;
        // Detaches so that the next case starts with a new window instead of attaching again to
        // the same port.
        m_Process->HostAttachView(nullptr);
    }
}

TEST_F(RTASPluginViewHelperTest, OnlyANewSizeAsksTheHostToResize)
{
    // Detached: nothing.
    m_Editor->size = C2DSize(300, 200);
    m_Editor->sizeEvents.Notify();
    EXPECT_TRUE(m_Host.messages.empty());
    // Back to the size the host knows, so the first notification after attaching reports nothing
    // new.
    m_Editor->size = C2DSize(120, 80);

    OpenAndAttach();
    m_Editor->sizeEvents.Notify();
    EXPECT_TRUE(m_Host.messages.empty());

    m_Editor->size = C2DSize(200, 100);
    m_Editor->sizeEvents.Notify();
    ASSERT_EQ(1u, m_Host.messages.size());
    EXPECT_EQ(77, m_Host.messageTokens[0]);
    const std::vector<unsigned char>& record = m_Host.messages[0];
    ASSERT_EQ(38u, record.size());
    // Copies the bytes out because the record is a plain byte buffer, which must not be read
    // through an int32_t pointer.
    auto at32 = [&](size_t offset)
    {
        int32_t v = 0;
        std::memcpy(&v, record.data() + offset, sizeof(v));
        return v;
    };
    using Platform::HostSDK::MakeFourCharCode;
    EXPECT_EQ(77, at32(0));
    EXPECT_EQ(static_cast<int32_t>(MakeFourCharCode("SETV")), at32(4));
    EXPECT_EQ(static_cast<int32_t>(MakeFourCharCode("WNRS")), at32(8));
    EXPECT_EQ(static_cast<int32_t>(MakeFourCharCode("DGDN")), at32(12));
    EXPECT_EQ(static_cast<int32_t>(MakeFourCharCode("Proc")), at32(16));
    EXPECT_EQ(77, at32(20));
    EXPECT_EQ(0, at32(24));
    EXPECT_EQ(0, at32(28));
    // The last two bytes, at offset 36, repeat the length of the whole record: 38.
    int16_t number = 0;
    std::memcpy(&number, record.data() + 36, sizeof(number));
    EXPECT_EQ(38, number);

    const PlugSDK_Rect& rect = m_Process->GetPluginView()->GetRect();
    EXPECT_EQ(100, rect.bottom);
    EXPECT_EQ(200, rect.right);
    EXPECT_EQ(200, NativeWindow()->GetContentSize().width);
    EXPECT_EQ(100, NativeWindow()->GetContentSize().height);

    // The size is now the last one reported, so the same notification sends no second message.
    m_Editor->sizeEvents.Notify();
    EXPECT_EQ(1u, m_Host.messages.size());
}

TEST_F(RTASPluginViewHelperTest, KeysGoBackToTheHostOnce)
{
    OpenAndAttach();
    Kit::CNSWindow* window = NativeWindow();
    window->MakeKeyWindow();
    ASSERT_TRUE(window->IsKeyWindow());
    Kit::CKitDriver driver;
    Kit::SEventData key;
    key.Type = Kit::kNSKeyDown;
    key.Characters = key.CharactersIgnoringModifiers = "a";
    key.KeyCode = 0;
    // The timestamp is what the window remembers of the last key; injecting this same event again
    // below checks that it is recognized.
    key.Timestamp = 12.5;
    driver.Inject(window, key);
    // The expectations below hold only once the queued events have been delivered.
    driver.PumpUntilIdle();

    // Both plug-in windows in front are passed over; the host's document window is activated,
    // becomes key and receives the key.
    EXPECT_EQ(std::vector<int>{m_Plugin}, m_Host.activations);
    EXPECT_DOUBLE_EQ(12.5, Helper().GetWindow().GetLastKeyTimestamp());
    ASSERT_EQ(1u, m_Host.keys.size());
    EXPECT_EQ(Kit::kNSKeyDown, m_Host.keys[0].type);
    EXPECT_STREQ("a", m_Host.keys[0].characters);
    EXPECT_TRUE(Helper().GetHostWindow()->IsKeyWindow());

    // The editor's window taking the keys back while "a" is down ends that key where it went:
    // the host hears its release (once). The same event coming back to the editor's window is
    // dropped.
    window->MakeKeyWindow();
    ASSERT_EQ(2u, m_Host.keys.size());
    EXPECT_EQ(Kit::kNSKeyUp, m_Host.keys[1].type);
    EXPECT_STREQ("a", m_Host.keys[1].characters);
    driver.Inject(window, key);
    driver.PumpUntilIdle();
    EXPECT_EQ(1u, m_Host.activations.size());
    EXPECT_EQ(2u, m_Host.keys.size());

    // No host window to give a key to: dropped.
    m_Host.windows[static_cast<size_t>(m_Plugin)].valid = false;
    // A new timestamp makes this a different event from the one at 12.5, so it cannot be dropped
    // as a repeat and the missing host window has to be the reason.
    key.Timestamp = 13.0;
    window->MakeKeyWindow();
    driver.Inject(window, key);
    driver.PumpUntilIdle();
    EXPECT_EQ(1u, m_Host.activations.size());
    EXPECT_EQ(2u, m_Host.keys.size());
    EXPECT_TRUE(driver.Faults().empty()) << driver.Faults().front();
}

TEST_F(RTASPluginViewHelperTest, DetachAndAttachAgainRebuildTheWindow)
{
    OpenAndAttach();
    ASSERT_NE(nullptr, NativeWindow());
    ASSERT_EQ(PlugSDK_NoError, m_Process->HostAttachView(nullptr));
    EXPECT_FALSE(Helper().IsAttached());
    // One close in all: the move from the own view into the window was a second open without a
    // close between.
    EXPECT_EQ(1, m_Editor->closes);
    EXPECT_EQ(nullptr, Helper().GetWindow().GetSystemHandle());
    EXPECT_EQ(nullptr, Helper().GetHostWindow());
    EXPECT_EQ(PlugSDK_ErrNoView, m_Process->SnapshotView("/nonexistent/x.png"));

    // A port without a host window changes nothing.
    m_Process->HostAttachView(reinterpret_cast<PlugSDK_Port*>(0x77));
    EXPECT_FALSE(Helper().IsAttached());
    EXPECT_EQ(nullptr, Helper().GetWindow().GetSystemHandle());

    // Attaching works without another HostOpenView, and the failed attach above has left nothing
    // in the way.
    ASSERT_EQ(PlugSDK_NoError, m_Process->HostAttachView(CFakeWindowServices::Port(m_Plugin)));
    EXPECT_TRUE(Helper().IsAttached());
    ASSERT_NE(nullptr, NativeWindow());
    EXPECT_EQ(static_cast<void*>(NativeWindow()->GetContentView()), m_Editor->opens.back());

    // Attaching to another port re-parents the same native window.
    Kit::CNSWindow* before = NativeWindow();
    // Index 1 is the second of the two windows in front; its bounds are changed from 50 by 50 to
    // fit the editor.
    const int other = 1;
    m_Host.windows[other].bounds = PlugSDK_Rect{0, 0, 80, 120};
    ASSERT_EQ(PlugSDK_NoError, m_Process->HostAttachView(CFakeWindowServices::Port(other)));
    EXPECT_EQ(before, NativeWindow());
    EXPECT_EQ(m_Host.windows[other].number, NativeWindow()->GetParentWindow()->GetWindowNumber());

    const std::string path = testing::TempDir() + "rtas_view_" + std::to_string(getpid()) + ".png";
    EXPECT_EQ(PlugSDK_NoError, m_Process->SnapshotView(path.c_str()));
    struct stat info;
    EXPECT_EQ(0, stat(path.c_str(), &info));
    std::remove(path.c_str());
}

// A view taken out of its parent before the editor closes would record false. The destructor's
// extra close finds no view and adds no entry, so each process leaves exactly one.
TEST_F(RTASPluginViewHelperTest, TheEditorIsClosedBeforeItsViewsGo)
{
    std::vector<bool> closedInside;
    m_Editor->closedInside = &closedInside;
    OpenAndAttach();
    m_Process.reset();
    EXPECT_EQ(std::vector<bool>{true}, closedInside);

    // Also when it was only built in the helper's own view.
    SetUp();
    // SetUp has made a new editor, so the pointer is set again. The process is reset before the
    // test ends because the editor writes into this local vector when it closes.
    m_Editor->closedInside = &closedInside;
    PlugSDK_Rect rect;
    ASSERT_EQ(PlugSDK_NoError, m_Process->HostOpenView(&rect));
    m_Process.reset();
    EXPECT_EQ((std::vector<bool>{true, true}), closedInside);
}

// An editor of 800 x 600 on a 1024 x 768 screen with a 640 x 480 one to its right, under a
// window manager's frame: moved by the desktop onto the smaller screen its window is cut to
// 638 x 455 (the editor keeps its size; the host is asked for nothing), and moved back it shows
// the whole editor again. What the framework's window asks on the way, the size it was cut
// to, is no new size for it.
TEST_F(RTASPluginViewHelperTest, AnEditorCutOnASmallerScreenIsWholeAgainOnALargerOne)
{
    // The second screen is 480 high and starts at 288, so both screens end at 768, counted
    // upwards.
    Kit::CNSScreen::SetScreenFrames(
        {Kit::NSMakeRect(0, 0, 1024, 768), Kit::NSMakeRect(1024, 288, 640, 480)});
    // The frame takes 1 + 1 from the width and 24 + 1 from the height, which leaves 638 x 455 of
    // the 640 x 480 screen.
    Kit::CNSScreen::SetWindowDecoration({1, 24, 1, 1});
    m_Editor->size = C2DSize(800, 600);
    m_Host.windows[static_cast<size_t>(m_Plugin)].bounds = PlugSDK_Rect{0, 0, 600, 800};
    OpenAndAttach();
    Kit::CNSWindow* window = NativeWindow();
    ASSERT_NE(nullptr, window);
    Kit::CKitDriver driver;
    // Moves the window as the desktop would, keeping its current size. The origin is the lower
    // left corner, so the given top is lowered by the height.
    auto moveTo = [&](double left, double top)
    {
        const Kit::NSRect f = window->GetFrame();
        window->FollowDesktopFrame(
            Kit::NSMakeRect(left, top - f.size.height, f.size.width, f.size.height));
        driver.PumpUntilIdle();
    };
    // True only if the native window and the framework's content widget agree on the size; either
    // alone could lag behind the other.
    auto shows = [&](double width, double height)
    {
        const Zephal::GUI::IWidget* content = Helper().GetWindow().GetContent();
        return Kit::NSEqualSizes(Kit::NSMakeSize(width, height), window->GetContentSize()) &&
               content != nullptr &&
               content->GetSize() == C2DSize(static_cast<int>(width), static_cast<int>(height));
    };
    ASSERT_TRUE(shows(800, 600));
    // Taken as a baseline, so that only messages caused by the two moves count.
    const size_t messages = m_Host.messages.size();

    moveTo(1100, 700);
    EXPECT_TRUE(shows(638, 455)) << window->GetContentSize().width << " x "
                                 << window->GetContentSize().height;
    ASSERT_NE(nullptr, m_Editor->GetView());
    EXPECT_TRUE(Kit::NSEqualSizes(Kit::NSMakeSize(800, 600), m_Editor->GetView()->GetFrame().size));

    moveTo(20, 740);
    EXPECT_TRUE(shows(800, 600)) << window->GetContentSize().width << " x "
                                 << window->GetContentSize().height;
    EXPECT_EQ(C2DSize(800, 600), Helper().GetLastSize());
    EXPECT_EQ(messages, m_Host.messages.size());
    EXPECT_TRUE(driver.Faults().empty()) << driver.Faults().front();
    // The screens are set through static calls and would otherwise stay in place for the tests
    // that follow.
    Kit::CNSScreen::ResetScreens();
}
