// A plug-in module's own saves (its settings, saved at the editor's first open) in plughost's
// process: a second signal while one is being written ends the process and leaves nothing of
// the save behind, as for the host's own saves. The module saves through the process's one
// whole-file writer, whose temporary the host's signal handler removes.
#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_SIGNALS_WHILE_RENAMING) &&                       \
    defined(QUORVANE_MONO_MODULE) && defined(QUORVANE_STEREO_MODULE)

// A namespace of its own, tests and all: in a batch of the unity build, file-local names share
// one scope.
namespace PlugHostModuleSave
{

using Testing::ReadBytes;
using Testing::StartPlugHost;
using Zephal::Testing::CTempFolder;

// Waits (boundedly) for a process to end; answers its raw status (-1: it did not end, and was
// killed).
int WaitForRawStatus(pid_t pid)
{
    for (int waited = 0; waited < 60000; waited += 20)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        usleep(20 * 1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// Every file and folder under the folder, by its path from there.
std::vector<std::string> AllBelow(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        found.push_back(std::filesystem::relative(it->path(), folder).string());
    return found;
}

TEST(PlugHostModuleSaveTest, ASecondSignalWhileTheModuleSavesItsSettingsLeavesNothingBehind)
{
    for (const char* module : {QUORVANE_MONO_MODULE, QUORVANE_STEREO_MODULE})
    {
        SCOPED_TRACE(module);
        CTempFolder folder("plughost-module-save");
        ASSERT_TRUE(folder.IsValid());
        const std::string preferences = folder.Join("preferences");
        ASSERT_TRUE(std::filesystem::create_directory(preferences));
        // Both signals come once the settings are written beside their file, before the rename.
        setenv("PLUGHOST_TEST_SIGNALS_RENAMING", "global.pref.tmp-", 1);
        Testing::SPlugHostStart start;
        start.preferences = preferences;
        start.log = folder.Join("log");
        start.preload = PLUGHOST_SIGNALS_WHILE_RENAMING;
        const pid_t pid =
            StartPlugHost({module, "--editor", "--seconds", "0.1", "--print-every", "0"}, start);
        unsetenv("PLUGHOST_TEST_SIGNALS_RENAMING");
        ASSERT_GT(pid, 0);
        const int status = WaitForRawStatus(pid);
        const std::string log = ReadBytes(folder.Join("log"));
        // Ended by the second signal, in the save: the settings were never renamed into place.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status << "\n" << log;
        for (const std::string& path : AllBelow(preferences))
        {
            const std::string name = std::filesystem::path(path).filename().string();
            EXPECT_EQ(std::string::npos, name.find(".tmp-")) << "left behind: " << path;
            EXPECT_NE("global.pref", name) << "the signals came after the save: " << path;
        }
    }
}

} // namespace PlugHostModuleSave

#endif
