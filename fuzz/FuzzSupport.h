#pragma once
// Shared pieces of the fuzz targets: the input as a NUL-terminated text, a private temporary
// folder per process (removed at exit, and on SIGINT and SIGTERM) with files written into it, the
// faulty writer of the oracles' own test, and the values at which built functions are evaluated.
// Every target runs on one thread; nothing here locks.
//
// Threads: the target's one thread.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Fuzz
{
// The input as text: embedded NUL bytes end it, as they end every C string the readers get.
inline std::string TextOf(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The exit status of a target whose harness could not write an input's file for a full disk
// (or the file size limit), or whose product could not write a file that the disk could not
// hold either (CTempFolder::ExpectRoom): a failure of the fuzzing machine, which scripts/fuzz
// reports as such, not a crash of the product (abort() would make libFuzzer keep the input as
// one).
constexpr int kHarnessDiskFullExit = 74;

// A folder of this process under the system's temporary folder ($TMPDIR, else /tmp), made on
// first use and removed with what the target left in it when the process ends: at exit, and on
// SIGINT or SIGTERM (libFuzzer ends a run it was asked to stop with _Exit, which no destructor
// follows; the handler removes the folder, then passes the signal on to the handler that was
// there, or ends the process with it). What ends it otherwise (a crash, SIGKILL) leaves it to
// scripts/fuzz, which gives each target a TMPDIR of its own and removes it.
class CTempFolder
{
public:
    static const std::string& Get()
    {
        static CTempFolder folder;
        return folder.m_Path;
    }

    // Writes exactly size bytes to name inside the folder; the full path. A full disk ends the
    // process with kHarnessDiskFullExit, said as such; any other failure aborts.
    static std::string WriteFile(const char* name, const void* data, size_t size)
    {
        const std::string path = Get() + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            FailToWrite(path, errno);
        bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
        int error = errno;
        // What the stream still holds is written as it closes: that can fail too.
        if (std::fclose(file) != 0 && written)
        {
            written = false;
            error = errno;
        }
        if (!written)
            FailToWrite(path, error);
        return path;
    }

    // Copies a file into the folder as name (a path inside it, its folders made); the full path.
    // Written as WriteFile writes (the library's copy says a short copy as an input/output
    // error, whatever stopped it): a full disk ends the process as there; a source that cannot
    // be read aborts, said.
    static std::string CopyFile(const std::string& from, const std::string& name)
    {
        MakeFolder(std::filesystem::path(name).parent_path().string());
        std::ifstream in(from, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        if (!in.is_open() || in.bad())
            FailToWrite(name + " (its source " + from + " cannot be read)", EIO);
        return WriteFile(name.c_str(), bytes.data(), bytes.size());
    }

    // Makes a folder inside the folder (name; empty: the folder itself), with those above it;
    // its full path. Fails as WriteFile does.
    static std::string MakeFolder(const std::string& name)
    {
        const std::string path = name.empty() ? Get() : Get() + "/" + name;
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (error)
            FailToWrite(path, error.value());
        return path;
    }

    // Where the product did not write a file of about size bytes into the folder (what says
    // which): whether the disk is to blame. A file of that size and a page more is written
    // beside what is there, and removed; where the disk cannot hold it the process ends with
    // kHarnessDiskFullExit, said as the disk's failure, not the product's. Where it fits the
    // call returns: the failure is the product's own.
    static void ExpectRoom(const std::string& what, size_t size)
    {
        const std::string path = Get() + "/.room";
        const std::string said =
            what + ", and " + std::to_string(size + kPage) + " bytes do not fit beside it either";
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (file < 0)
            FailToWrite(said, errno);
        static const char kZeros[kPage] = {};
        int error = 0;
        for (size_t left = size + kPage; left > 0 && error == 0;)
        {
            const ssize_t n = write(file, kZeros, std::min(left, sizeof kZeros));
            if (n > 0)
                left -= static_cast<size_t>(n);
            else if (n < 0 && errno != EINTR)
                error = errno;
        }
        if (close(file) != 0 && error == 0)
            error = errno;
        unlink(path.c_str());
        if (error != 0)
            FailToWrite(said, error);
    }

private:
    CTempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base ? base : "/tmp") + "/zephal-fuzz-XXXXXX";
        if (pattern.size() >= sizeof Removal().path)
            std::abort();
        // No other folder is tried: a run whose TMPDIR cannot take it stops, said so.
        if (mkdtemp(&pattern[0]) == nullptr)
            FailToWrite("its temporary folder " + pattern, errno);
        m_Path = pattern;
        std::memcpy(Removal().path, m_Path.c_str(), m_Path.size() + 1);
        for (int signal : {SIGINT, SIGTERM})
            RemoveOnSignal(signal);
    }
    ~CTempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_Path, error);
    }

    static constexpr size_t kPage = 4096;

    // The message goes straight to descriptor 2: a target may point the stream stderr elsewhere
    // around a call that talks too much. What was not written is a path, or says what it was.
    [[noreturn]] static void FailToWrite(const std::string& what, int error)
    {
        const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
        char message[4200];
        const int length =
            std::snprintf(message, sizeof message,
                          full ? "fuzz: the fuzz harness's disk is full (%s: %s): this is no "
                                 "crash of the product\n"
                               : "fuzz: the fuzz harness cannot write %s (%s)\n",
                          what.c_str(), std::strerror(error));
        if (length > 0)
        {
            ssize_t written = write(STDERR_FILENO, message,
                                    std::min(static_cast<size_t>(length), sizeof message - 1));
            (void)written;
        }
        if (!full)
            std::abort();
        RemoveFolder(Removal().path);
        _exit(kHarnessDiskFullExit);
    }

    // What the signal handler reads: the folder's path and the handlers it passes signals on to.
    struct SRemoval
    {
        char path[4096];
        struct sigaction previous[NSIG];
    };
    static SRemoval& Removal()
    {
        static SRemoval removal;
        return removal;
    }

    // A signal the caller ignored stays ignored.
    static void RemoveOnSignal(int signal)
    {
        struct sigaction& previous = Removal().previous[signal];
        if (sigaction(signal, nullptr, &previous) != 0 ||
            ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN))
            return;
        struct sigaction action = {};
        action.sa_sigaction = &OnEndingSignal;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }

    static void OnEndingSignal(int signal, siginfo_t* info, void* context)
    {
        const int savedErrno = errno;
        RemoveFolder(Removal().path);
        const struct sigaction& previous = Removal().previous[signal];
        if ((previous.sa_flags & SA_SIGINFO) != 0)
            previous.sa_sigaction(signal, info, context);
        else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN)
            previous.sa_handler(signal);
        else
        {
            // Ends the process with the signal as it returns (the signal is blocked until then).
            struct sigaction fallback = {};
            fallback.sa_handler = SIG_DFL;
            sigemptyset(&fallback.sa_mask);
            sigaction(signal, &fallback, nullptr);
            raise(signal);
            errno = savedErrno;
            return;
        }
        // A handler that returned: the process goes on, with its folder.
        mkdir(Removal().path, 0700);
        errno = savedErrno;
    }

    // Removes a folder with what it holds, by system calls alone (async-signal-safe).
    static void RemoveFolder(const char* path) { RemoveEntry(AT_FDCWD, path, 0); }
    static void RemoveEntry(int parent, const char* name, int depth)
    {
        if (unlinkat(parent, name, 0) == 0 || errno != EISDIR || depth > 32)
            return;
        const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder >= 0)
        {
            // Entries removed while the folder is read may hide others: it is read again until
            // nothing is left (a few times at most: what cannot be removed stays).
            bool removed = true;
            for (int pass = 0; removed && pass < 8; ++pass)
            {
                removed = false;
                lseek(folder, 0, SEEK_SET);
                alignas(struct dirent64) char buffer[4096];
                ssize_t got;
                while ((got = getdents64(folder, buffer, sizeof buffer)) > 0)
                {
                    for (ssize_t at = 0; at < got;)
                    {
                        const struct dirent64* entry =
                            reinterpret_cast<const struct dirent64*>(buffer + at);
                        at += entry->d_reclen;
                        if (std::strcmp(entry->d_name, ".") == 0 ||
                            std::strcmp(entry->d_name, "..") == 0)
                            continue;
                        RemoveEntry(folder, entry->d_name, depth + 1);
                        removed = true;
                    }
                }
            }
            close(folder);
        }
        unlinkat(parent, name, AT_REMOVEDIR);
    }

    std::string m_Path;
};

// At least the bytes an XML data object whose compact text (SaveToString) is given takes as a
// file (SaveToFile), for CTempFolder::ExpectRoom: the file's layout puts each tag on a line of
// its own, four spaces in a level (comments and declarations counted as levels too, which only
// adds).
inline size_t XmlFileSizeBound(const std::string& compact)
{
    size_t size = compact.size() + 1;
    size_t depth = 0;
    for (size_t i = 0; i + 1 < compact.size(); ++i)
    {
        if (compact[i] != '<')
            continue;
        if (compact[i + 1] == '/')
            depth = depth > 0 ? depth - 1 : 0;
        size += 1 + 4 * depth;
        const size_t close = compact.find('>', i);
        if (compact[i + 1] != '/' && (close == std::string::npos || compact[close - 1] != '/'))
            ++depth;
    }
    return size;
}

// For the oracles' own test (tests/scripts/oracle-fault-test.sh): with FUZZ_STORED_TEXT_FAULT set
// to "FROM|TO", every stored text a target reads back to judge a round trip has its first FROM
// replaced by TO, as a writer with that fault would have written it; the test checks that the
// oracle then fails. Unset (or without "|"), texts are left alone.
inline void AsFaultyWriterWrote(std::string& text)
{
    static const std::string fault = []()
    {
        const char* value = std::getenv("FUZZ_STORED_TEXT_FAULT");
        return std::string(value != nullptr ? value : "");
    }();
    const size_t bar = fault.find('|');
    if (bar == std::string::npos || bar == 0)
        return;
    const std::string from = fault.substr(0, bar);
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), fault.substr(bar + 1));
}

// Points at which built functions are evaluated: ordinary values, edges and non-finite ones.
constexpr float kProbes[] = {0.0f, 1.0f, -1.0f, 0.5f, 1e-30f, 3e38f, -3e38f, INFINITY, NAN};
} // namespace Fuzz
