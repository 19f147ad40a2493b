#include "Host/OutputPaths.h"

#include "Platform/System/RegularFile.h"
#include "Host/Endings.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace PlugHost
{

namespace
{

// A path the run reads or writes, and what it names.
struct SPlace
{
    SPlace(const char* option_, std::string* path_, bool* toStdout_)
        : option(option_), path(path_), toStdout(toStdout_)
    {
    }
    const char* option;
    std::string* path;
    bool* toStdout;   // for an output: set when it is standard output's file (null: an input)
    std::string file; // the file looked at (empty: the path itself)
    bool exists = false;
    struct stat info = {};
    // A name not taken yet: the folder it would be made in, and its name there.
    bool placed = false;
    dev_t folderDevice = 0;
    ino_t folderNode = 0;
    std::string name;
};

bool IsNullDevice(const struct stat& info)
{
    struct stat null;
    return S_ISCHR(info.st_mode) && stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           info.st_rdev == null.st_rdev;
}

void Look(SPlace& place)
{
    const char* path = place.file.empty() ? place.path->c_str() : place.file.c_str();
    if (stat(path, &place.info) == 0)
    {
        place.exists = true;
        return;
    }
    if (errno != ENOENT)
        return; // what cannot be looked at is said by its write
    // A new name, or a link to one: where the file would be made.
    const std::string target = Platform::System::FollowLinks(path);
    if (target.empty())
        return;
    const std::string::size_type slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : target.substr(0, slash);
    struct stat info;
    if (stat(folder.c_str(), &info) != 0)
        return;
    place.placed = true;
    place.folderDevice = info.st_dev;
    place.folderNode = info.st_ino;
    place.name = slash == std::string::npos ? target : target.substr(slash + 1);
}

bool Same(const SPlace& a, const SPlace& b)
{
    if (a.exists && b.exists)
        return a.info.st_dev == b.info.st_dev && a.info.st_ino == b.info.st_ino &&
               !IsNullDevice(a.info);
    return a.placed && b.placed && a.folderDevice == b.folderDevice &&
           a.folderNode == b.folderNode && a.name == b.name;
}

// Whether the place is the file of the descriptor (standard output's or error's).
bool IsFileOf(const SPlace& place, int fd)
{
    struct stat info;
    return place.exists && fstat(fd, &info) == 0 && info.st_dev == place.info.st_dev &&
           info.st_ino == place.info.st_ino && !IsNullDevice(info);
}

// The file of a module, as far as it is known before the loader looks: the path given, also a
// name without a "/" that names a file (the file of that name in the current folder, which is
// what is opened). Empty for a name the loader will search for: where its search ends is known
// once the modules are open (CheckOutputsAgainstModules).
std::string ModuleFile(const std::string& name)
{
    struct stat info;
    return name.find('/') != std::string::npos || lstat(name.c_str(), &info) == 0 ? name
                                                                                  : std::string();
}

// Whether what is written into the descriptor stays in a file (a regular file, a disk): the
// standard streams that would write into what the run reads.
bool KeepsWhatIsWritten(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode));
}

const char* KindOf(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return "a folder";
    if (S_ISSOCK(info.st_mode))
        return "a socket";
    if (S_ISFIFO(info.st_mode))
        return "a pipe (a FIFO)";
    return "a device";
}

int Refuse(const std::string& message)
{
    std::fprintf(stderr, "plughost: %s (see --help)\n", message.c_str());
    return 2;
}

} // namespace

int CheckOutputPaths(SOptions& o)
{
    std::vector<SPlace> inputs;
    std::vector<SPlace> outputs;
    if (!o.input.empty())
        inputs.emplace_back("--input", &o.input, nullptr);
    if (!o.loadChunk.empty())
        inputs.emplace_back("--load-chunk", &o.loadChunk, nullptr);
    // The modules are mapped as the run goes: a module written over ends it at its next page.
    for (std::string& module : o.modules)
    {
        inputs.emplace_back("the module", &module, nullptr);
        inputs.back().file = ModuleFile(module);
        if (inputs.back().file.empty())
            inputs.pop_back();
    }
    if (!o.output.empty())
        outputs.emplace_back("--output", &o.output, &o.outputToStdout);
    if (!o.saveChunk.empty())
        outputs.emplace_back("--save-chunk", &o.saveChunk, &o.chunkToStdout);
    if (!o.snapshot.empty())
        outputs.emplace_back("--snapshot", &o.snapshot, &o.snapshotToStdout);
    if (!o.screenshot.empty())
        outputs.emplace_back("--screenshot", &o.screenshot, &o.screenshotToStdout);
    // "-": standard input for an input, standard output for an output.
    for (SPlace& place : inputs)
        if (*place.path == "-")
            place.file = ReadPath(*place.path);
    for (SPlace& place : outputs)
        if (*place.path == "-")
            place.file = WritePath(*place.path);
    // An input that is not there is no file an output could destroy (its opening says so).
    for (SPlace& place : inputs)
    {
        Look(place);
        place.placed = false;
    }
    for (SPlace& place : outputs)
        Look(place);
    const auto named = [](const SPlace& place)
    { return std::string(place.option) + " " + *place.path; };

    // Standard error into a file the run reads: every message, this refusal among them, would
    // be written into it. The run ends at once, saying nothing.
    if (KeepsWhatIsWritten(STDERR_FILENO))
        for (const SPlace& in : inputs)
            if (IsFileOf(in, STDERR_FILENO))
                return 2;

    // Two inputs that are one stream (a pipe, a FIFO, a terminal): each would take a part of
    // what the other needs. A file is read by each from its start.
    for (size_t i = 0; i < inputs.size(); ++i)
        for (size_t j = i + 1; j < inputs.size(); ++j)
            if (Same(inputs[i], inputs[j]) && !S_ISREG(inputs[i].info.st_mode))
                return Refuse(named(inputs[i]) + " and " + named(inputs[j]) +
                              " are one stream: each would read a part of what the other needs");

    // By its kind, before anything waits for it (a FIFO's reader).
    for (const SPlace& out : outputs)
    {
        if (!out.exists)
            continue;
        const mode_t mode = out.info.st_mode;
        const bool wave = out.toStdout == &o.outputToStdout;
        // A socket is written as a pipe is where it is standard output's own (inetd, a
        // service manager, socketpair); another cannot be opened.
        if (S_ISDIR(mode) || (S_ISSOCK(mode) && (wave || !IsFileOf(out, STDOUT_FILENO))))
            return Refuse(named(out) + " is " + KindOf(out.info) + ", not a file");
        if (wave && !S_ISREG(mode) && !IsNullDevice(out.info))
            return Refuse(named(out) + " is " + KindOf(out.info) +
                          ": the output is a WAV file whose header is brought up to date as the "
                          "run goes, so it must be a file");
        if (wave && S_ISREG(mode) && IsFileOf(out, STDOUT_FILENO) &&
            (fcntl(STDOUT_FILENO, F_GETFL) & O_APPEND) != 0)
            return Refuse(named(out) +
                          " is standard output's file, opened for appending: the WAV's header, "
                          "brought up to date as the run goes, could not be rewritten in place");
    }
    // What the run reads is never written over.
    for (const SPlace& out : outputs)
        for (const SPlace& in : inputs)
            if (Same(out, in) && !(in.path == &o.loadChunk && out.path == &o.saveChunk))
                return Refuse(named(out) + " and " + named(in) +
                              " are one file: the output would destroy what the run reads");
    // Nor by the lines the run prints: standard output into a file the run reads. A chunk saved
    // into standard output's file goes round as into its own name (the lines go to standard
    // error then).
    bool chunkToStdout = false;
    for (const SPlace& out : outputs)
        chunkToStdout = chunkToStdout || (out.path == &o.saveChunk && IsFileOf(out, STDOUT_FILENO));
    if (KeepsWhatIsWritten(STDOUT_FILENO))
        for (const SPlace& in : inputs)
            if (IsFileOf(in, STDOUT_FILENO) && !(in.path == &o.loadChunk && chunkToStdout))
                return Refuse("standard output and " + named(in) +
                              " are one file: the output would destroy what the run reads");
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j)
            if (Same(outputs[i], outputs[j]))
                return Refuse(named(outputs[i]) + " and " + named(outputs[j]) +
                              " are one file: one output would destroy the other");
    for (const SPlace& out : outputs)
        if (IsFileOf(out, STDERR_FILENO))
            return Refuse(named(out) +
                          " is standard error's file: the run's messages would land inside it");
    for (SPlace& out : outputs)
        *out.toStdout = IsFileOf(out, STDOUT_FILENO);
    return 0;
}

int CheckOutputsAgainstModules(const SOptions& o, const std::vector<std::string>& mapped)
{
    // The names said, kept in place for the places that point at them.
    std::vector<std::string> names;
    names.reserve(mapped.size() + 4);
    std::vector<SPlace> modules;
    for (size_t i = 0; i < mapped.size() && i < o.modules.size(); ++i)
    {
        if (mapped[i].empty())
            continue;
        // Where the loader found a name it searched for, that is said too.
        const std::string& given = o.modules[i];
        names.push_back(given.find('/') != std::string::npos || mapped[i] == "./" + given
                            ? given
                            : given + " (" + mapped[i] + ", where the loader found it)");
        modules.emplace_back("the module", &names.back(), nullptr);
        modules.back().file = mapped[i];
        Look(modules.back());
        modules.back().placed = false;
    }
    std::vector<SPlace> outputs;
    const std::pair<const char*, const std::string*> written[] = {{"--output", &o.output},
                                                                  {"--save-chunk", &o.saveChunk},
                                                                  {"--snapshot", &o.snapshot},
                                                                  {"--screenshot", &o.screenshot}};
    for (const auto& out : written)
    {
        if (out.second->empty())
            continue;
        names.push_back(*out.second);
        outputs.emplace_back(out.first, &names.back(), nullptr);
        if (*out.second == "-")
            outputs.back().file = WritePath(*out.second);
        Look(outputs.back());
    }
    const auto named = [](const SPlace& place)
    { return std::string(place.option) + " " + *place.path; };
    // Standard error into a module: its message would be written into it.
    if (KeepsWhatIsWritten(STDERR_FILENO))
        for (const SPlace& module : modules)
            if (IsFileOf(module, STDERR_FILENO))
                return 2;
    for (const SPlace& out : outputs)
        for (const SPlace& module : modules)
            if (Same(out, module))
                return Refuse(named(out) + " and " + named(module) +
                              " are one file: the output would destroy what the run reads");
    if (KeepsWhatIsWritten(STDOUT_FILENO))
        for (const SPlace& module : modules)
            if (IsFileOf(module, STDOUT_FILENO))
                return Refuse("standard output and " + named(module) +
                              " are one file: the output would destroy what the run reads");
    return 0;
}

bool OutputsWritable(const SOptions& o)
{
    const struct
    {
        const char* option;
        const std::string& path;
        bool toStdout;
    } outputs[] = {{"--output", o.output, o.outputToStdout},
                   {"--save-chunk", o.saveChunk, o.chunkToStdout},
                   {"--snapshot", o.snapshot, o.snapshotToStdout},
                   {"--screenshot", o.screenshot, o.screenshotToStdout}};
    for (const auto& out : outputs)
    {
        struct stat info;
        if (out.path.empty() || out.path == "-" || out.toStdout)
            continue;
        if (stat(out.path.c_str(), &info) == 0)
        {
            // Every write opens what is there for writing first, the rename's too: its
            // permission decides, whoever owns it and whatever its folder allows.
            if (access(out.path.c_str(), W_OK) == 0)
                continue;
            const int error = errno;
            std::fprintf(stderr,
                         "plughost: cannot write %s (%s): the file of %s is there and cannot be "
                         "written to\n",
                         out.path.c_str(), std::strerror(error), out.option);
            return false;
        }
        // Where the file would be made: behind the links, in the folder of the file they name.
        const std::string target = Platform::System::FollowLinks(out.path.c_str());
        if (target.empty())
            continue; // a loop of links: said by the write
        const std::string::size_type slash = target.rfind('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : target.substr(0, slash);
        int error = 0;
        const char* why = nullptr;
        if (stat(folder.c_str(), &info) != 0)
        {
            error = errno;
            why = error == ENOENT || error == ENOTDIR ? "is not there" : "cannot be reached";
        }
        else if (!S_ISDIR(info.st_mode))
        {
            error = ENOTDIR;
            why = "is not a folder";
        }
        else if (access(folder.c_str(), W_OK | X_OK) != 0)
        {
            error = errno;
            why = "cannot be written to";
        }
        if (why != nullptr)
        {
            std::fprintf(stderr, "plughost: cannot write %s (%s): the folder of %s, %s, %s\n",
                         out.path.c_str(), std::strerror(error), out.option, folder.c_str(), why);
            return false;
        }
    }
    return true;
}

int StandardStreamNamed(const std::string& path)
{
    // The process's descriptor folder, by its two names (its threads' are folders of their own).
    struct stat own, thread;
    const bool ownKnown = stat("/proc/self/fd", &own) == 0;
    const bool threadKnown = stat("/proc/thread-self/fd", &thread) == 0;
    if (!ownKnown && !threadKnown)
        return -1;
    // Each symbolic link followed in turn, until an entry of that folder.
    std::string at = path;
    for (int links = 0; links <= 40 && !at.empty(); ++links)
    {
        const std::string::size_type slash = at.rfind('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : at.substr(0, slash);
        const std::string name = slash == std::string::npos ? at : at.substr(slash + 1);
        struct stat info;
        if (stat(folder.c_str(), &info) == 0 &&
            ((ownKnown && info.st_dev == own.st_dev && info.st_ino == own.st_ino) ||
             (threadKnown && info.st_dev == thread.st_dev && info.st_ino == thread.st_ino)))
            return name == "0" ? 0 : name == "1" ? 1 : name == "2" ? 2 : -1;
        char target[PATH_MAX];
        const ssize_t length = readlink(at.c_str(), target, sizeof target - 1);
        if (length <= 0)
            return -1;
        target[length] = '\0';
        at = target[0] == '/' || slash == std::string::npos ? std::string(target)
                                                            : folder + "/" + target;
    }
    return -1;
}

bool WaitsForNoReader(const std::string& path, int* held)
{
    *held = -1;
    struct stat info;
    if (!g_Interrupted || stat(path.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode))
        return true;
    *held = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // Another failure is said by the write itself.
    return *held >= 0 || errno != ENXIO;
}

bool WriteToStandardOutput(const void* bytes, std::size_t size)
{
    const char* at = static_cast<const char*>(bytes);
    const bool endedBefore = g_Interrupted;
    while (size > 0)
    {
        // Not taken up after EINTR: only a signal that ends the run interrupts a write here, or
        // the wait for a pipe the caller left non-blocking to take more (its flags, shared with
        // other processes, left as they are).
        const ssize_t n = write(STDOUT_FILENO, at, size);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            struct pollfd ready = {STDOUT_FILENO, POLLOUT, 0};
            if (poll(&ready, 1, -1) < 0)
                return false;
            continue;
        }
        if (n < 0)
            return false;
        if (n == 0)
        {
            errno = EIO;
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
        // Written short by the signal that ends the run, where the reader did not take it all:
        // the write waits no more.
        if (size > 0 && g_Interrupted && !endedBefore)
        {
            errno = EINTR;
            return false;
        }
    }
    return true;
}

} // namespace PlugHost
