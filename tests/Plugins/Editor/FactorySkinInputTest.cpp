// The mono module's factory skin, opened as a host opens it in a headless Kit window and
// clicked as a person clicks it: a left click with Control is the one-button mouse's right
// click. Over the graph, an action button (Undo) and the momentary resets it opens the plug-in
// menu and changes nothing; over a knob it resets the knob, as a right click does. A key held
// on a knob is one gesture, whatever modifiers come and go and whichever window has the keys.
//
// A module reads its global settings once per process and stays loaded: the one editor of
// this program serves every case, in order.

#include "ZephalExt/EditorHosting/HostWindows.h"
#include "Platform/HostSDK/PluginModule.h"
#include "Platform/Kit/Kit.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitScripts.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/System/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(QUORVANE_MONO_MODULE)

namespace
{

namespace Kit = ::Platform::Kit;

// The Kit window that shows the editor: the one with a backing store of the skin's size.
Kit::CNSWindow* FindEditorWindow()
{
    for (Kit::CNSWindow* window : Kit::CNSWindow::GetAllWindows())
    {
        const Kit::NSSize size = window->GetContentSize();
        if (window->GetBackingContext() != nullptr && size.width == 760 && size.height == 470)
            return window;
    }
    return nullptr;
}

// The touches ("T<index>") and releases ("R<index>") the host heard, in order.
std::vector<std::string> g_Gestures;

class FactorySkinInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string folder =
            testing::TempDir() + "factory_skin_input_" + std::to_string(getpid());
        mkdir(folder.c_str(), 0700);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        ASSERT_TRUE(Kit::Initialize());
        m_KitUp = true;
        m_Windows.reset(new ZephalExt::EditorHosting::CHostWindows);
        m_Services = m_Windows->MakeServices();
        g_Gestures.clear();
        m_Services.controlTouched = [](void*, int32_t, int32_t index)
        { g_Gestures.push_back("T" + std::to_string(index)); };
        m_Services.controlReleased = [](void*, int32_t, int32_t index)
        { g_Gestures.push_back("R" + std::to_string(index)); };
        m_Module.reset(new Platform::HostSDK::CPluginModule);
        std::string error;
        ASSERT_TRUE(m_Module->Load(QUORVANE_MONO_MODULE, &m_Services, &error)) << error;
        PlugSDK_InstanceSetup setup = {1, 44100, 1, 1, 1};
        m_Instance = Api().PlugSDK_CreateInstance(m_Module->GetGroup(), 0, &setup);
        ASSERT_NE(nullptr, m_Instance);
        m_Driver.reset(new Kit::CKitDriver);
        m_Driver->SetFakeClock(&m_Clock);
        PlugSDK_Rect rect = {0, 0, 0, 0};
        ASSERT_EQ(PlugSDK_NoError, Api().PlugSDK_OpenView(m_Instance, &rect));
        ZephalExt::EditorHosting::SHostWindow& host =
            m_Windows->Add("Quorvane", 100, 100, rect.right - rect.left, rect.bottom - rect.top, 1);
        ASSERT_EQ(PlugSDK_NoError,
                  Api().PlugSDK_AttachView(m_Instance,
                                           ZephalExt::EditorHosting::CHostWindows::PortOf(host)));
        m_Window = FindEditorWindow();
        ASSERT_NE(nullptr, m_Window);
        m_Window->MakeKeyAndOrderFront(nullptr);
        m_Driver->PumpUntilIdle();
        ASSERT_TRUE(m_Driver->AlertRecords().empty()) << "the factory skin loads without a report";
    }
    void TearDown() override
    {
        if (m_Instance != nullptr)
        {
            Api().PlugSDK_CloseView(m_Instance);
            Api().PlugSDK_DestroyInstance(m_Instance);
        }
        if (m_Windows)
            m_Windows->Clear();
        if (m_Driver)
            m_Driver->PumpUntilIdle();
        m_Driver.reset();
        m_Module.reset();
        m_Windows.reset();
        if (m_KitUp)
            Kit::Shutdown();
    }

    const Platform::HostSDK::SPlugSDKFunctions& Api() const { return m_Module->Api(); }

    // Every host control's value, from 1 up.
    std::vector<int32_t> Controls()
    {
        std::vector<int32_t> values;
        const int32_t count = Api().PlugSDK_GetControlCount(m_Instance);
        for (int32_t i = 1; i <= count; ++i)
        {
            int32_t value = 0;
            Api().PlugSDK_GetControlValue(m_Instance, i, &value);
            values.push_back(value);
        }
        return values;
    }
    // The host control of that name, 0 when none.
    int32_t ControlNamed(const char* name)
    {
        const int32_t count = Api().PlugSDK_GetControlCount(m_Instance);
        for (int32_t i = 1; i <= count; ++i)
        {
            PlugSDK_ControlInfo info = {};
            if (Api().PlugSDK_GetControlInfo(m_Instance, i, &info) == PlugSDK_NoError &&
                std::strcmp(info.name, name) == 0)
                return i;
        }
        return 0;
    }

    Platform::System::CFakeClock m_Clock{Platform::System::GetSystemTicks()};
    Platform::System::CScopedClock m_ScopedClock{m_Clock};
    bool m_KitUp = false;
    std::unique_ptr<ZephalExt::EditorHosting::CHostWindows> m_Windows;
    PlugSDK_HostServices m_Services = {};
    std::unique_ptr<Platform::HostSDK::CPluginModule> m_Module;
    PlugSDK_Instance* m_Instance = nullptr;
    std::unique_ptr<Kit::CKitDriver> m_Driver; // made once the Kit runs
    Kit::CNSWindow* m_Window = nullptr;
};

TEST_F(FactorySkinInputTest, AControlClickGoesWhereARightClickGoes)
{
    const int32_t precision = ControlNamed("Precision");
    ASSERT_NE(0, precision);
    PlugSDK_ControlInfo info = {};
    ASSERT_EQ(PlugSDK_NoError, Api().PlugSDK_GetControlInfo(m_Instance, precision, &info));
    const size_t index = static_cast<size_t>(precision - 1);

    // A change to undo: the Precision knob (the first of the bottom row) dragged up.
    m_Driver->MouseDown(m_Window, 34, 430);
    m_Driver->MouseDragged(m_Window, 34, 400);
    m_Driver->MouseUp(m_Window, 34, 400);
    m_Driver->PumpUntilIdle();
    const std::vector<int32_t> changed = Controls();
    ASSERT_NE(info.defaultValue, changed[index]) << "the drag turned the knob";

    const struct
    {
        const char* where;
        int x, y;
        int menus;
    } cases[] = {
        {"the graph", 300, 150, 1},
        {"Undo", 500, 12, 1},
        {"Reset Peak", 552, 382, 1},
        {"Reset Average", 552, 409, 1},
        // A knob takes the right button: it goes back to its default and opens no menu.
        {"the Precision knob", 34, 430, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        std::vector<int32_t> expected = Controls();
        if (c.menus == 0)
            expected[index] = info.defaultValue;
        const size_t menus = m_Driver->MenuRecords().size();
        m_Driver->ScriptMenuDismiss();
        m_Driver->MouseDown(m_Window, c.x, c.y, 0, Kit::kNSControlKeyMask);
        m_Driver->PumpUntilIdle();
        if (c.menus != 0)
        {
            EXPECT_EQ(Controls(), expected) << "while the button is down";
        }
        m_Driver->MouseUp(m_Window, c.x, c.y, 0, Kit::kNSControlKeyMask);
        m_Driver->PumpUntilIdle();
        EXPECT_EQ(menus + size_t(c.menus), m_Driver->MenuRecords().size());
        if (c.menus != 0 && m_Driver->MenuRecords().size() > menus)
        {
            ASSERT_FALSE(m_Driver->MenuRecords().back().Items.empty());
            EXPECT_EQ("Factory Presets", m_Driver->MenuRecords().back().Items[0].Title)
                << "the plug-in menu";
        }
        EXPECT_EQ(Controls(), expected);
        // A dismissal no menu took is not left for the next case.
        Kit::SMenuScript unused;
        while (Kit::Scripts::TakeMenuScript(&unused))
        {
        }
    }
}

// A key held on each of the skin's setting knobs, the keys going to the window that has them
// as the display sends them: the press, the repeats and the release are one gesture whatever
// modifiers come and go (the host hears one touch and one release, and one Undo takes it back),
// and the fine-edit panel "e" opens gets none of its repeats.
TEST_F(FactorySkinInputTest, AKeyHeldOnEachKnobIsOneGesture)
{
    const unsigned long shift = Kit::kNSShiftKeyMask;
    struct SInput
    {
        char type; // 'd' key down (press or repeat), 'u' key up, 'm' Shift pressed or let go
        const char* characters;
        unsigned long modifiers;
        unsigned short key;
    };
    const struct
    {
        const char* name;
        std::vector<SInput> inputs;
        bool panel; // "e": a panel is open at the end, and no gesture of the knob's own
    } sequences[] = {
        {"\"-\" held, Shift pressed and let go meanwhile",
         {{'d', "-", 0, 20},
          {'d', "-", 0, 20},
          {'m', "", shift, 0},
          {'d', "_", shift, 20},
          {'m', "", 0, 0},
          {'d', "-", 0, 20},
          {'d', "-", 0, 20},
          {'u', "-", 0, 20}},
         false},
        {"\"+\" typed with Shift, Shift let go while it repeats",
         {{'m', "", shift, 0},
          {'d', "+", shift, 21},
          {'d', "+", shift, 21},
          {'m', "", 0, 0},
          {'d', "=", 0, 21},
          {'d', "=", 0, 21},
          {'u', "=", 0, 21}},
         false},
        {"\"e\" held",
         {{'d', "e", 0, 26}, {'d', "e", 0, 26}, {'d', "e", 0, 26}, {'u', "e", 0, 26}},
         true},
    };
    const auto send = [this](const SInput& input)
    {
        Kit::CNSWindow* key = Kit::CNSWindow::GetKeyWindow();
        if (!key)
            key = m_Window;
        if (input.type == 'd')
            m_Driver->KeyDown(key, input.characters, input.modifiers, input.key);
        else if (input.type == 'u')
            m_Driver->KeyUp(key, input.characters, input.modifiers, input.key);
        else
            m_Driver->FlagsChanged(key, input.modifiers);
        m_Driver->PumpUntilIdle();
    };
    // The setting knobs, inputs 1 to 9, in a row of 58-pixel columns from x 8.
    for (int32_t index = 1; index <= 9; ++index)
        for (const auto& sequence : sequences)
        {
            SCOPED_TRACE("knob of input " + std::to_string(index) + ": " + sequence.name);
            const int x = 8 + 58 * (index - 1) + 29;
            m_Window->MakeKeyWindow();
            // A click gives the knob the keys (and is a gesture of its own).
            m_Driver->MouseDown(m_Window, x, 430);
            m_Driver->MouseUp(m_Window, x, 430);
            m_Driver->PumpUntilIdle();
            g_Gestures.clear();
            const std::vector<int32_t> before = Controls();
            for (const SInput& input : sequence.inputs)
                send(input);
            // The host's controls count the bypass first.
            const std::string touch = "T" + std::to_string(index + 1);
            const std::string release = "R" + std::to_string(index + 1);
            if (sequence.panel)
            {
                Kit::CNSWindow* panel = Kit::CNSWindow::GetKeyWindow();
                ASSERT_NE(nullptr, panel);
                ASSERT_NE(m_Window, panel) << "the panel has the keys";
                // Escape closes it, writing nothing: its own gesture, one touch and release.
                send({'d', "\x1b", 0, 9});
                send({'u', "\x1b", 0, 9});
                EXPECT_EQ(before, Controls()) << "nothing typed into the panel";
                EXPECT_EQ((std::vector<std::string>{touch, release}), g_Gestures);
                continue;
            }
            EXPECT_EQ((std::vector<std::string>{touch, release}), g_Gestures);
            if (before == Controls())
                continue; // a knob at the end the key turns it to: nothing to undo
            // One Undo takes the whole key back.
            m_Driver->MouseDown(m_Window, 500, 12);
            m_Driver->MouseUp(m_Window, 500, 12);
            m_Driver->PumpUntilIdle();
            EXPECT_EQ(before, Controls()) << "one undo step";
        }
}

} // namespace

#endif
