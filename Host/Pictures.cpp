#include "Host/Pictures.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/System/RegularFile.h"
#include "Host/Editors.h"

#include <cstdio>
#include <cstring>

namespace PlugHost
{

namespace
{

// The width and height of a PNG file, from its header chunk.
bool PNGSize(const std::string& path, unsigned* width, unsigned* height)
{
    unsigned char header[24];
    FILE* file = Platform::System::OpenRegularFileStream(path.c_str());
    if (file == nullptr)
        return false;
    const bool read = std::fread(header, 1, sizeof(header), file) == sizeof(header);
    std::fclose(file);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!read || std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4))
        return false;
    auto big = [&header](int at)
    {
        return static_cast<unsigned>(header[at]) << 24 |
               static_cast<unsigned>(header[at + 1]) << 16 |
               static_cast<unsigned>(header[at + 2]) << 8 | static_cast<unsigned>(header[at + 3]);
    };
    *width = big(16);
    *height = big(20);
    return true;
}

} // namespace

bool TakeSnapshot(SHost& host, const SInstance& s, const std::string& path)
{
    Platform::Kit::CKitDriver().PumpFor(500);
    const int32_t status = s.module->Api().PlugSDK_SnapshotView(s.instance, path.c_str());
    if (status != PlugSDK_NoError)
    {
        // The editor's size tells the likeliest cause: a view with nothing to picture.
        PlugSDK_Rect view = {0, 0, 0, 0};
        s.module->Api().PlugSDK_GetViewRect(s.instance, &view);
        std::fprintf(stderr,
                     "plughost: cannot write a snapshot of [%d] to %s (status %d; the editor is "
                     "%dx%d)\n",
                     s.token, path.c_str(), status, view.right - view.left, view.bottom - view.top);
        return false;
    }
    // A FIFO or a device got the picture and keeps nothing to read back.
    if (!Platform::System::IsRegularFile(path.c_str()))
    {
        std::printf("[%d] wrote snapshot %s\n", s.token, path.c_str());
        return true;
    }
    // The size of the picture as written (the editor may have been cut to the screen, so the
    // host window's size is not necessarily what the picture holds).
    unsigned width = 0, height = 0;
    if (!PNGSize(path, &width, &height))
    {
        std::fprintf(stderr, "plughost: the snapshot %s of [%d] is not a PNG picture\n",
                     path.c_str(), s.token);
        return false;
    }
    const PlugHost::SHostWindow* window = host.FindByToken(s.token);
    std::printf("[%d] wrote snapshot %s (%ux%u; host window %dx%d)\n", s.token, path.c_str(), width,
                height, window != nullptr ? window->width : 0,
                window != nullptr ? window->height : 0);
    return true;
}

void TakePictures(SRun& run)
{
    const SOptions& o = run.o;
    SHost& host = run.host;
    std::vector<SInstance>& instances = run.instances;
    int& exitCode = run.exitCode;
    const std::unique_ptr<Platform::Kit::CX11Presenter>& presenter = run.presenter;
    const bool editors = run.editors;
    const bool snapshotWanted = run.snapshotWanted;
    const bool snapshotTaken = run.snapshotTaken;
    if (snapshotWanted && editors && !snapshotTaken &&
        !TakeSnapshot(host, instances.front(), o.snapshot))
        exitCode = 1;
    if (editors)
        ServeAlerts(run);
    if (!o.screenshot.empty() && !(presenter && editors))
    {
        std::fprintf(stderr, "plughost: no editor on a display to take a screenshot of\n");
        exitCode = 1;
    }
    else if (!o.screenshot.empty())
    {
        // The first editor's own window: the Kit window over the first host window.
        Platform::Kit::CNSWindow* shown = nullptr;
        for (Platform::Kit::CNSWindow* w : Platform::Kit::CNSWindow::GetOrderedWindows())
        {
            Platform::Kit::CNSWindow* parent = w->GetParentWindow();
            if (parent && parent->IsForeign())
                shown = w;
        }
        Platform::Kit::CKitDriver().PumpFor(100);
        if (shown && presenter->CaptureScreen(shown, o.screenshot.c_str()))
            std::printf("wrote screenshot %s\n", o.screenshot.c_str());
        else
        {
            std::fprintf(stderr, "plughost: cannot write a screenshot to %s\n",
                         o.screenshot.c_str());
            exitCode = 1;
        }
    }
}

} // namespace PlugHost
