// The command line of plughost: what a run is asked to do.
#pragma once

#include "Platform/HostSDK/HostInterface.h"

#include <string>
#include <utility>
#include <vector>

namespace PlugHost
{

struct SOptions
{
    std::vector<std::string> modules;
    bool list = false;
    int type = 0;
    int instances = 1;
    std::string input;
    std::string signal = "sine";
    double frequency = 1000.0;
    double amplitude = 0.5;
    double seconds = 1.0;
    int rate = 44100;
    int block = 512;
    std::string output;
    std::vector<std::pair<int, std::string>> sets;
    std::vector<PlugSDK_MIDIEventRecord> ccs;
    int ccCount = 1;
    std::string loadChunk;
    std::string saveChunk;
    std::string chunkID;
    int printEvery = 20;
    bool verbose = false;
    bool editor = false;
    std::string snapshot;
    int snapshotBlock = 0; // 0: after the run
    bool show = false;
    bool realtime = false;
    bool loop = false;
    bool hold = false;
    std::string screenshot;
    // Set once the command line is read (CheckOutputPaths): the outputs that are standard
    // output's own file, written through its descriptor while the printed lines go to standard
    // error.
    bool outputToStdout = false;
    bool chunkToStdout = false;
    bool snapshotToStdout = false;
    bool screenshotToStdout = false;
    bool LinesToStderr() const
    {
        return outputToStdout || chunkToStdout || snapshotToStdout || screenshotToStdout;
    }
};

// "-" names standard input where the run reads (--input, --load-chunk) and standard output
// where it writes (--output, --save-chunk, --snapshot, --screenshot), as /dev/stdin and
// /dev/stdout do and under their rules; the messages name it "-", as it was given. The path to
// open for a name as given:
inline std::string ReadPath(const std::string& name)
{
    return name == "-" ? "/dev/stdin" : name;
}
inline std::string WritePath(const std::string& name)
{
    return name == "-" ? "/dev/stdout" : name;
}

// Reads the command line into o. 0 on success, 1 to stop successfully (--help), 2 on a usage
// error (said on standard error), among them outputs that CheckOutputPaths refuses.
int ParseArguments(int argc, char** argv, SOptions& o);

} // namespace PlugHost
