// What loading a plug-in module costs a host: each built module loaded by a bare process (the
// load probe, C over libc only: dlopen RTLD_NOW | RTLD_LOCAL, as a host scanning its plug-ins
// loads them) against the same probe loading a plain library (one function over libc), in the
// same run, turn about, each load in a fresh process; the median of kLoads loads each. Also the
// objects each load adds to the process (whether a GL library is among them: the software
// renderer is opened by the first OpenGL view, never by the load), the probe's peak memory, and
// the wall time of `plughost --help` (start, options, exit) against the whole probe process that
// loads the plain library (its memory is not read: the system's account of a child's peak holds
// this program's own size at the fork).

#include "Bench.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Bench
{

namespace
{

constexpr int kLoads = 15;

struct SProbe
{
    bool ok = false;
    double seconds = 0;
    int objects = 0;
    bool gl = false;
    long peakKiB = 0;
    double wall = 0; // the probe's process, start to exit
};

// Runs a program to its end, its standard output read back and standard error dropped. Answers
// false when it cannot be run or does not exit with status 0; wall seconds from fork to exit.
bool RunChild(const std::vector<std::string>& args, std::string& output, double& wall)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const double start = WallSeconds();
    const pid_t pid = fork();
    if (pid < 0)
    {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    if (pid == 0)
    {
        dup2(pipeFds[1], 1);
        if (FILE* null = std::fopen("/dev/null", "w"))
            dup2(fileno(null), 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    output.clear();
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    const pid_t waited = waitpid(pid, &status, 0);
    wall = WallSeconds() - start;
    return waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

SProbe Probe(const std::string& library)
{
    SProbe probe;
    std::string output;
    double wall = 0;
    if (!RunChild({QUORVANE_LOAD_PROBE, library}, output, wall))
        return probe;
    probe.wall = wall;
    int gl = 0;
    probe.ok = std::sscanf(output.c_str(), "%lf %d %d %ld", &probe.seconds, &probe.objects, &gl,
                           &probe.peakKiB) == 4;
    probe.gl = gl != 0;
    return probe;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Milli(double seconds)
{
    return seconds < 0 ? "failed" : Format("%.2f ms", seconds * 1e3);
}

std::string Ratio(double ours, double reference)
{
    return ours > 0 && reference > 0 ? Format("%.0fx", ours / reference) : "";
}

} // namespace

void RunModuleLoadBenchmarks(CTable& table)
{
    struct STarget
    {
        const char* name;
        std::string path;
        std::vector<double> seconds;
        std::vector<double> walls;
        SProbe last;
    };
    STarget targets[] = {{"QuorvaneMono.so", QUORVANE_MONO_MODULE, {}, {}, {}},
                         {"QuorvaneStereo.so", QUORVANE_STEREO_MODULE, {}, {}, {}},
                         {"plain library", QUORVANE_PLAIN_LIBRARY, {}, {}, {}}};
    std::vector<double> help;
    for (int i = 0; i < kLoads; ++i)
    {
        for (STarget& target : targets)
        {
            const SProbe probe = Probe(target.path);
            if (probe.ok)
            {
                target.seconds.push_back(probe.seconds);
                target.walls.push_back(probe.wall);
                target.last = probe;
            }
        }
        std::string output;
        double wall = 0;
        if (RunChild({PLUGHOST_PROGRAM, "--help"}, output, wall))
            help.push_back(wall);
    }
    const STarget& plain = targets[2];
    const double plainSeconds = Median(plain.seconds);
    for (int m = 0; m < 2; ++m)
    {
        const STarget& target = targets[m];
        const double seconds = Median(target.seconds);
        const bool loaded = !target.seconds.empty();
        table.Add({"Module load", std::string(target.name) + " dlopen, bare process (median)",
                   Milli(seconds), Milli(plainSeconds) + " plain library",
                   Ratio(seconds, plainSeconds), "no GL library loaded",
                   loaded ? (target.last.gl ? "no" : "yes") : ""});
        table.Add({"Module load", std::string(target.name) + " objects loaded / peak memory",
                   loaded ? Format("%d / %.1f MiB", target.last.objects,
                                   static_cast<double>(target.last.peakKiB) / 1024.0)
                          : "failed",
                   plain.seconds.empty() ? "failed"
                                         : Format("%d / %.1f MiB", plain.last.objects,
                                                  static_cast<double>(plain.last.peakKiB) / 1024.0),
                   "", "", ""});
    }
    table.Add(
        {"Module load", "plughost --help, fork to exit (median)",
         help.empty() ? "failed" : Milli(Median(help)),
         plain.walls.empty() ? "failed" : Milli(Median(plain.walls)) + " probe, plain library",
         help.empty() ? "" : Ratio(Median(help), Median(plain.walls)), "", ""});
}

} // namespace Bench
