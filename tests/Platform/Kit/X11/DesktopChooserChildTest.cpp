#include "Platform/Kit/KitFilePanel.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/X11/DesktopFileChooser.h"

#include "tests/Platform/System/StartedChild.h"

#include <gtest/gtest.h>

#include <string>

using namespace Platform::Kit;
using namespace StartedChildTest;

namespace
{
class DesktopChooserChildTest : public Testing::CKitTest
{
};
} // namespace

// The desktop's chooser is started with the signals the caller gave this process, not those
// this process blocked or ignored since (plughost blocks SIGURG in every thread and ignores
// SIGPIPE), and with its own standard input and output, this process's standard error and
// nothing else: not a descriptor this process holds without close-on-exec.
TEST_F(DesktopChooserChildTest, TheChooserGetsTheCallersSignalsAndTheStandardDescriptorsOnly)
{
    CStandIn standIn("zenity");
    ASSERT_FALSE(standIn.GetFolder().empty());
    bool read = false;
    {
        CAlteredSignals altered;
        EXPECT_TRUE(altered.IsValid());
        FilePanel::SRequest request;
        request.Title = "Open Preset";
        bool ok = false;
        std::string path;
        DesktopFileChooser::Run(standIn.GetProgram(), request, 0, &ok, &path,
                                [&](int)
                                {
                                    read = standIn.Read();
                                    standIn.End();
                                });
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(CAlteredSignals::kCallerBlocked, standIn.GetBlocked());
    EXPECT_EQ(CAlteredSignals::kCallerIgnoredSpawned, standIn.GetIgnored());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), standIn.GetDescriptorNumbers())
        << standIn.DescribeDescriptors();
}
