#include "Host/Pictures.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/System/RegularFile.h"
#include "Host/Editors.h"
#include "Host/OutputPaths.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// A picture for standard output's own file: its writer writes it into memory, through a path
// of the process's own (a file it is written in place into), and the bytes then go through
// standard output's descriptor, as any program's output (a log opened for appending gets them
// at its end, and stays what it is).
class CPictureForStdout
{
public:
    CPictureForStdout() : m_Fd(memfd_create("plughost-picture", MFD_CLOEXEC)) {}
    ~CPictureForStdout()
    {
        if (m_Fd >= 0)
            close(m_Fd);
    }
    CPictureForStdout(const CPictureForStdout&) = delete;
    CPictureForStdout& operator=(const CPictureForStdout&) = delete;

    // Where the writer writes; empty when there is no memory for it (errno says why).
    std::string Path() const
    {
        return m_Fd >= 0 ? "/proc/self/fd/" + std::to_string(m_Fd) : std::string();
    }
    // Sends what was written to standard output; false with errno set when it cannot.
    bool Send() const
    {
        struct stat info;
        if (fstat(m_Fd, &info) != 0)
            return false;
        std::vector<char> bytes(static_cast<size_t>(info.st_size));
        size_t got = 0;
        while (got < bytes.size())
        {
            const ssize_t n =
                pread(m_Fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
            if (n <= 0)
            {
                if (n == 0)
                    errno = EIO;
                return false;
            }
            got += static_cast<size_t>(n);
        }
        return WriteToStandardOutput(bytes.data(), bytes.size());
    }

private:
    int m_Fd;
};

// Why a picture could not be written: errno as the writer left it, else what the caller
// knows.
std::string Reason(int error, const std::string& otherwise)
{
    return error != 0 ? std::strerror(error) : otherwise;
}

} // namespace

bool TakeSnapshot(SHost& host, const SInstance& s, const std::string& path, bool toStdout)
{
    Platform::Kit::CKitDriver().PumpFor(500);
    std::unique_ptr<CPictureForStdout> memory;
    std::string target = WritePath(path);
    if (toStdout)
    {
        memory = std::make_unique<CPictureForStdout>();
        target = memory->Path();
        if (target.empty())
        {
            std::fprintf(stderr, "plughost: cannot write a snapshot of [%d] to %s (%s)\n", s.token,
                         path.c_str(), std::strerror(errno));
            return false;
        }
    }
    int held = -1;
    if (!WaitsForNoReader(target, &held))
    {
        std::fprintf(stderr,
                     "plughost: cannot write a snapshot of [%d] to %s: nobody reads the FIFO, "
                     "and the run was ended by a signal: it waits for no reader\n",
                     s.token, path.c_str());
        return false;
    }
    // The writer says why it failed as writes do, in errno.
    errno = 0;
    const int32_t status = s.module->Api().PlugSDK_SnapshotView(s.instance, target.c_str());
    const int error = errno;
    if (held >= 0)
        close(held);
    if (status != PlugSDK_NoError)
    {
        // Without a file's reason, the editor's size tells the likeliest cause: a view with
        // nothing to picture.
        PlugSDK_Rect view = {0, 0, 0, 0};
        s.module->Api().PlugSDK_GetViewRect(s.instance, &view);
        const std::string editor = "status " + std::to_string(status) + "; the editor is " +
                                   std::to_string(view.right - view.left) + "x" +
                                   std::to_string(view.bottom - view.top);
        std::fprintf(stderr, "plughost: cannot write a snapshot of [%d] to %s (%s)\n", s.token,
                     path.c_str(), Reason(status == PlugSDK_ErrNoView ? 0 : error, editor).c_str());
        return false;
    }
    // A FIFO or a device got the picture and keeps nothing to read back.
    if (!Platform::System::IsRegularFile(target.c_str()))
    {
        std::printf("[%d] wrote snapshot %s\n", s.token, path.c_str());
        return true;
    }
    // The size of the picture as written (the editor may have been cut to the screen, so the
    // host window's size is not necessarily what the picture holds).
    unsigned width = 0, height = 0;
    if (!PNGSize(target, &width, &height))
    {
        std::fprintf(stderr, "plughost: the snapshot %s of [%d] is not a PNG picture\n",
                     path.c_str(), s.token);
        return false;
    }
    if (memory && !memory->Send())
    {
        std::fprintf(stderr, "plughost: cannot write a snapshot of [%d] to %s (%s)\n", s.token,
                     path.c_str(), std::strerror(errno));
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
        !TakeSnapshot(host, instances.front(), o.snapshot, o.snapshotToStdout))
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
        std::unique_ptr<CPictureForStdout> memory;
        if (o.screenshotToStdout)
            memory = std::make_unique<CPictureForStdout>();
        const std::string target = memory ? memory->Path() : WritePath(o.screenshot);
        if (shown && !target.empty() && presenter->CaptureScreen(shown, target.c_str()) &&
            (!memory || memory->Send()))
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
