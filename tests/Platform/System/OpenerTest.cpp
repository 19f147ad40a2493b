/*
 * Checks how a text reaches the default application. The first tests put a recording opener in
 * place through a scope and look at what it was given, so no program starts. The tests built with
 * OPENER_MODULE start real processes and steer them through PATH, which they change for the whole
 * process and put back afterwards.
 */
#include "Platform/System/Opener.h"

#include <gtest/gtest.h>

using namespace Platform::System;

TEST(Opener, InjectedOpenerRecordsTheTextAsGiven)
{
    CRecordingOpener recorder;
    CScopedOpener scope(recorder);
    EXPECT_TRUE(OpenWithDefaultApplication("https://example.invalid/a b?c=1&d=$(x)"));
    EXPECT_TRUE(OpenWithDefaultApplication("/tmp/a file; rm -rf x"));
    // The recorder's answer becomes the result of the call, but the request is still recorded,
    // hence three below.
    recorder.SetAnswer(false);
    EXPECT_FALSE(OpenWithDefaultApplication("/tmp/failing"));
    ASSERT_EQ(3u, recorder.GetRequests().size());
    EXPECT_EQ("https://example.invalid/a b?c=1&d=$(x)", recorder.GetRequests()[0]);
    EXPECT_EQ("/tmp/a file; rm -rf x", recorder.GetRequests()[1]);
}

TEST(Opener, TextsThatCouldBeTakenForOptionsOrAreEmptyAreRefused)
{
    CRecordingOpener recorder;
    CScopedOpener scope(recorder);
    EXPECT_FALSE(OpenWithDefaultApplication(nullptr));
    EXPECT_FALSE(OpenWithDefaultApplication(""));
    EXPECT_FALSE(OpenWithDefaultApplication("-"));
    EXPECT_FALSE(OpenWithDefaultApplication("--help"));
    // The refusal comes before the opener is asked, so the recorder saw none of the four texts.
    EXPECT_TRUE(recorder.GetRequests().empty());
    // A dash counts only at the start of the text.
    EXPECT_TRUE(IsOpenableText("a-b"));
}

TEST(Opener, DefaultOpenerPassesTheTextAsOneArgument)
{
    const std::vector<std::string> arguments = GetOpenerArguments("/a b/c d.txt");
    // The spaces do not split the text: it stays one argument after the program name.
    ASSERT_EQ(2u, arguments.size());
    EXPECT_EQ("xdg-open", arguments[0]);
    EXPECT_EQ("/a b/c d.txt", arguments[1]);
}

TEST(Opener, ScopedOpenerPutsThePreviousOneBack)
{
    CRecordingOpener outer, inner;
    CScopedOpener outerScope(outer);
    {
        CScopedOpener innerScope(inner);
        OpenWithDefaultApplication("x");
    }
    OpenWithDefaultApplication("y");
    ASSERT_EQ(1u, inner.GetRequests().size());
    ASSERT_EQ(1u, outer.GetRequests().size());
    EXPECT_EQ("y", outer.GetRequests()[0]);
}

#ifdef OPENER_MODULE
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// A folder in front of PATH whose "xdg-open" waits a little longer than the opener is watched
// for an early end (a second), then writes its argument to a file beside it; everything goes
// when the object does.
class CFakeOpenerFolder
{
public:
    CFakeOpenerFolder()
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array, and it
        // holds the folder's name afterwards.
        char pattern[] = "/tmp/opener-test-XXXXXX";
        m_Folder = ::mkdtemp(pattern) ? pattern : "";
        m_Output = m_Folder + "/opened";
        const std::string script = m_Folder + "/xdg-open";
        // The text goes to a ".part" file first and is then renamed within the same folder, so a
        // reader that finds the output file finds it complete.
        std::ofstream(script) << "#!/bin/sh\nsleep 2\nprintf '%s' \"$1\" > '" << m_Output
                              << ".part'\nmv '" << m_Output << ".part' '" << m_Output << "'\n";
        ::chmod(script.c_str(), 0755);
        // The value is copied because the setenv below may invalidate the pointer getenv returned.
        const char* path = std::getenv("PATH");
        m_OldPath = path ? path : "";
        ::setenv("PATH", (m_Folder + ":" + m_OldPath).c_str(), 1);
    }
    ~CFakeOpenerFolder()
    {
        ::setenv("PATH", m_OldPath.c_str(), 1);
        // rmdir removes only an empty folder, so the files have to go first.
        std::remove((m_Folder + "/xdg-open").c_str());
        std::remove(m_Output.c_str());
        ::rmdir(m_Folder.c_str());
    }
    // What the opener was given, once it has finished (empty when it never did within 10 s).
    std::string WaitForOpened() const
    {
        // 1000 tries with 10 ms between them make the 10 seconds.
        for (int i = 0; i < 1000; ++i)
        {
            std::ifstream in(m_Output);
            if (in)
                return std::string(std::istreambuf_iterator<char>(in), {});
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    }
    bool IsValid() const { return !m_Folder.empty(); }

private:
    std::string m_Folder;
    std::string m_Output;
    std::string m_OldPath;
};
} // namespace

TEST(Opener, AModuleUnloadedWhileItsOpenerRunsLeavesNothingBehind)
{
    CFakeOpenerFolder fake;
    ASSERT_TRUE(fake.IsValid());
    // RTLD_NOW resolves the module's functions here, so a missing one fails the load and not the
    // later call.
    void* module = dlopen(OPENER_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << dlerror();
    auto open = reinterpret_cast<bool (*)(const char*)>(dlsym(module, "OpenerModule_Open"));
    ASSERT_NE(nullptr, open);
    EXPECT_TRUE(open("/tmp/a file.txt"));
    // The script is still in its two-second sleep when the module is closed.
    EXPECT_EQ(0, dlclose(module));
    // The opener ends after the module went: nothing of this process waits for it in code
    // that is no longer there.
    EXPECT_EQ("/tmp/a file.txt", fake.WaitForOpened());
    // The output appears just before the script exits; the pause lets anything that reacts to its
    // end run while this test can still notice a crash.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST(Opener, AProgramThatCannotBeStartedIsAFailure)
{
    const char* path = std::getenv("PATH");
    const std::string old = path ? path : "";
    ::setenv("PATH", "/nonexistent-folder", 1);
    // The only folder in PATH does not exist, so "xdg-open" is not found and the call must report
    // it.
    EXPECT_FALSE(OpenWithDefaultApplication("/tmp/x"));
    ::setenv("PATH", old.c_str(), 1);
}
#endif
