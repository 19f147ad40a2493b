#include "Host/Pictures.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/System/WholeFile.h"
#include "Host/Editors.h"
#include "Host/Endings.h"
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

// The width and height of a PNG picture, from its header chunk.
bool PNGSize(const std::vector<char>& bytes, unsigned* width, unsigned* height)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    auto big = [&bytes](size_t at)
    {
        const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
        return static_cast<unsigned>(byte(at)) << 24 | static_cast<unsigned>(byte(at + 1)) << 16 |
               static_cast<unsigned>(byte(at + 2)) << 8 | static_cast<unsigned>(byte(at + 3));
    };
    *width = big(16);
    *height = big(20);
    return true;
}

// A picture taken into memory: its writer writes it through a path of the process's own (a
// file it is written in place into), where it is looked at, and only then do the bytes go to
// where the user named, whole. Nothing is read back from there: a file its user may write but
// not read (mode 0222) gets the picture as any other, and a FIFO or a device gets it once.
// Standard output's own file gets the bytes through its descriptor, as any program's output (a
// log opened for appending gets them at its end, and stays what it is).
class CPictureInMemory
{
public:
    CPictureInMemory() : m_Fd(memfd_create("plughost-picture", MFD_CLOEXEC)) {}
    ~CPictureInMemory()
    {
        if (m_Fd >= 0)
            close(m_Fd);
    }
    CPictureInMemory(const CPictureInMemory&) = delete;
    CPictureInMemory& operator=(const CPictureInMemory&) = delete;

    // Where the writer writes; empty when there is no memory for it (errno says why).
    std::string Path() const
    {
        return m_Fd >= 0 ? "/proc/self/fd/" + std::to_string(m_Fd) : std::string();
    }
    // What the writer wrote; false with errno set when it cannot be had.
    bool Bytes(std::vector<char>* bytes) const
    {
        struct stat info;
        if (fstat(m_Fd, &info) != 0)
            return false;
        bytes->assign(static_cast<size_t>(info.st_size), 0);
        size_t got = 0;
        while (got < bytes->size())
        {
            const ssize_t n =
                pread(m_Fd, bytes->data() + got, bytes->size() - got, static_cast<off_t>(got));
            if (n <= 0)
            {
                if (n == 0)
                    errno = EIO;
                return false;
            }
            got += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int m_Fd;
};

// Writes the picture whole where the user named it: through standard output's descriptor for
// its own file (toStdout), else as every file written whole is. A signal that ends the run ends
// a wait for a FIFO's reader (one before it: no reader is waited for). False with errno set.
bool WritePicture(const std::vector<char>& bytes, const std::string& path, bool toStdout)
{
    if (toStdout)
        return WriteToStandardOutput(bytes.data(), bytes.size());
    const std::string file = WritePath(path);
    int held = -1;
    if (!WaitsForNoReader(file, &held))
        return false;
    Platform::System::SWholeFileOptions options;
    options.interrupted = []() { return g_Interrupted != 0; };
    const bool ok =
        Platform::System::WriteWholeFile(file.c_str(), bytes.data(), bytes.size(), options);
    const int error = errno;
    if (held >= 0)
        close(held);
    errno = error;
    return ok;
}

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
    CPictureInMemory memory;
    const std::string target = memory.Path();
    if (target.empty())
    {
        std::fprintf(stderr, "plughost: cannot write a snapshot of [%d] to %s (%s)\n", s.token,
                     path.c_str(), std::strerror(errno));
        return false;
    }
    // The writer says why it failed as writes do, in errno.
    errno = 0;
    const int32_t status = s.module->Api().PlugSDK_SnapshotView(s.instance, target.c_str());
    const int error = errno;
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
    // The size of the picture as written (the editor may have been cut to the screen, so the
    // host window's size is not necessarily what the picture holds).
    std::vector<char> bytes;
    unsigned width = 0, height = 0;
    if (!memory.Bytes(&bytes) || !PNGSize(bytes, &width, &height))
    {
        std::fprintf(stderr, "plughost: the snapshot %s of [%d] is not a PNG picture\n",
                     path.c_str(), s.token);
        return false;
    }
    if (!WritePicture(bytes, path, toStdout))
    {
        std::fprintf(stderr, "plughost: cannot write a snapshot of [%d] to %s (%s)\n", s.token,
                     path.c_str(),
                     errno == ENXIO && g_Interrupted
                         ? "nobody reads the FIFO, and the run was ended by a signal: it waits "
                           "for no reader"
                         : std::strerror(errno));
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
        // Taken into memory first: what fails is then told apart, the display's picture or
        // the file's write, and the write's reason is its own.
        CPictureInMemory memory;
        const std::string target = memory.Path();
        const int noMemory = target.empty() ? errno : 0;
        std::vector<char> bytes;
        std::string why;
        if (!shown)
            why = "the editor has no window on the display";
        else if (target.empty())
            why = std::strerror(noMemory);
        else if (!presenter->CaptureScreen(shown, target.c_str()) || !memory.Bytes(&bytes))
            why = "the display gave no picture of the editor's window";
        else if (!WritePicture(bytes, o.screenshot, o.screenshotToStdout))
            why = errno == ENXIO && g_Interrupted ? "nobody reads the FIFO, and the run was ended "
                                                    "by a signal: it waits for no reader"
                                                  : std::strerror(errno);
        if (why.empty())
            std::printf("wrote screenshot %s\n", o.screenshot.c_str());
        else
        {
            std::fprintf(stderr, "plughost: cannot write a screenshot to %s (%s)\n",
                         o.screenshot.c_str(), why.c_str());
            exitCode = 1;
        }
    }
}

} // namespace PlugHost
