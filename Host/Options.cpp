/*
 * Turns the command line into an SOptions and refuses, with a message on standard error, what
 * cannot be used as given. It works in two stages: a loop takes the arguments in order, storing
 * each value as it is read and noting the option's name, and checks over the whole set follow, so
 * that they hold whatever order the options came in. The number readers at the top check syntax
 * and range together and leave their target alone on failure. What one option implies for another
 * is filled in after those checks, and the output paths are looked at last, once every option is
 * known.
 */
#include "Host/Options.h"

#include "Host/OutputPaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace PlugHost
{

namespace
{

// Printed as it stands by --help, with fputs, so a percent sign in it would need no doubling. The
// defaults, ranges and "needs" or "implies" rules it quotes are plain text tied to nothing in the
// code: a bound changed in ParseArguments, or an option added there, has to be changed here by
// hand.
const char* const kUsage =
    "Usage: plughost [options] MODULE [MODULE...]\n"
    "\n"
    "Loads plug-in modules (side by side in one process), names them and renders audio\n"
    "through their instances in blocks on an audio thread.\n"
    "\n"
    "Options (a value may also follow its option after \"=\", as in --seconds=2; an empty\n"
    "value is refused; \"--\" ends the options: every argument after it is a MODULE; a number\n"
    "is decimal digits, blanks around them aside, those of --frequency, --amplitude and\n"
    "--seconds also with a fraction and an exponent, as 0.25 or 1e3; no sign, 0x, inf or nan):\n"
    "  -h, --help             show this text\n"
    "  --list                 print names, effect types and controls, then stop (of the other\n"
    "                         options only --type, --instances, --rate and --verbose apply;\n"
    "                         the others are refused)\n"
    "  --type N               effect type index to instantiate (default 0)\n"
    "  --instances N          instances per module (default 1)\n"
    "  --input FILE           render this sound file (WAV or another libsndfile format, at most\n"
    "                         64 channels), or what a pipe brings (WAV only), as libsndfile\n"
    "                         decodes the same bytes as a file; a WAV header that does not know\n"
    "                         its length (0xFFFFFFFF, 0, or a mark a writer to a pipe leaves:\n"
    "                         0x7FFFF000 in whole blocks, 0x7FFF0000, 0x7FFFFFFF, 0x80000000)\n"
    "                         ends where the data ends\n"
    "  --signal KIND          generated input when no file is given: sine, noise or silence\n"
    "                         (default sine)\n"
    "  --frequency HZ         frequency of the sine (default 1000)\n"
    "  --amplitude A          peak amplitude of the generated signal (default 0.5)\n"
    "  --seconds S            length of the generated signal (default 1)\n"
    "  --rate HZ              sample rate of the generated signal (default 44100); it and the\n"
    "                         four above shape the generated signal only: refused with --input\n"
    "  --block N              block size in samples (default 512)\n"
    "  --output FILE          write the first instance's output as a WAV file\n"
    "  --set INDEX=TEXT       set control INDEX (from 1) as the host does; TEXT is read by the\n"
    "                         control: a number (followed by nothing but the control's unit,\n"
    "                         as in \"12 ms\") or one of its value names, as --list shows\n"
    "                         them (\"raw:N\" gives the 32-bit control value N); a text it\n"
    "                         cannot read leaves it as it is and the exit status is 1, as\n"
    "                         does an output control; a stepped control takes the step\n"
    "                         nearest to the value\n"
    "  --cc CH:NUM:VAL        queue a MIDI control change (channel 1-16, number and value\n"
    "                         0-127) before rendering; repeatable\n"
    "  --cc-count N           queue each --cc N times (default 1); needs --cc\n"
    "  --load-chunk FILE      restore the state chunk from FILE before rendering\n"
    "  --save-chunk FILE      save the state chunk to FILE after rendering\n"
    "  --chunk ID             four-character id of the state chunk (default: the first one\n"
    "                         the plug-in registers); needs --save-chunk\n"
    "  --print-every N        print the output controls every N blocks (default 20; 0: at the\n"
    "                         end only)\n"
    "  --verbose              also print control gestures, the plug-ins' log lines, host\n"
    "                         messages, keys and the editors' file panels (the editors'\n"
    "                         alerts, skin reports among them, are always printed, on\n"
    "                         standard error)\n"
    "  --editor               open each instance's editor in a host window of its own\n"
    "  --snapshot FILE        write the first instance's editor as a PNG picture after the run\n"
    "                         (the user interface runs 500 ms first); implies --editor\n"
    "  --snapshot-block N     take the snapshot after block N instead: the audio pauses there\n"
    "  --show                 show the editors live on the X display ($DISPLAY) while the\n"
    "                         input plays in real time; implies --editor and --realtime;\n"
    "                         the run ends with the input, also while an editor's alert,\n"
    "                         menu or dialog is open\n"
    "  --realtime             pace the blocks to the sample rate (the user interface runs\n"
    "                         between them)\n"
    "  --screenshot FILE      with --show: write what the display shows of the first editor's\n"
    "                         window as a PNG picture at the end of the run\n"
    "  --loop                 with --show: play the input again from its start each time it\n"
    "                         ends, until an editor's window is closed; the input must be a\n"
    "                         file (a pipe is read once)\n"
    "  --hold                 with --show: once the input ends, go on with silence until an\n"
    "                         editor's window is closed\n"
    "                         (closing it, or an interrupt, ends the run as the input's end\n"
    "                         does: the chunk is saved when asked and the exit status is 0)\n"
    "\n"
    "With several modules (or instances), each instance renders the same input. Output controls\n"
    "are the controls whose names begin with \"OUT:\".\n"
    "A run without --loop or --hold renders its whole input, also while an editor's alert or\n"
    "dialog waits for an answer: one ended before the input's end (its window closed, an\n"
    "interrupt) or whose input cannot be read to the end it announces says how much it rendered\n"
    "and exits with status 1. Any run whose input cannot be read to that end (it is neither\n"
    "looped nor held), or whose X display goes away, ends there the same way, its output and\n"
    "chunk written.\n"
    "SIGINT, SIGTERM and SIGHUP end a run this way from its start to its end, with or without\n"
    "a display, also while it waits for its input (a second signal ends it at once), unless\n"
    "ignored as plughost starts (as under nohup): then they stay ignored. Ended before its\n"
    "input (a pipe) is open, a run writes nothing; nor does --output or --save-chunk once\n"
    "--load-chunk did not load (status 1). Standard output failing (its reader\n"
    "gone, its disk full) ends it the same way, with status 1. Printing never holds the run: a\n"
    "standard output nobody reads holds at most about a MiB of lines (a run that is not paced\n"
    "waits for its reader, a paced one drops what is beyond); an ended run waits at most two\n"
    "seconds for its last lines, and the lines dropped are counted on standard error and fail\n"
    "the run. The state chunk replaces its file only once written whole; the output WAV is\n"
    "written as the run goes, its header kept current about once a second, and becomes RF64\n"
    "past 4 GiB of audio. An output that is a file the run reads (a module among them), another\n"
    "output or standard error's file is refused (status 2), as is standard output or error into\n"
    "a file the run reads; an output that is standard output's file is written through it, and\n"
    "the lines then go to standard error. A FILE of \"-\" is standard input for --input and\n"
    "--load-chunk, standard output for the outputs. Standard input (\"-\", /dev/stdin,\n"
    "/dev/fd/0, /proc/self/fd/0) is read through descriptor 0 as the caller gave it, whoever\n"
    "opened it; a file there is read from its start.\n"
    "The manual page says it whole: man -l doc/plughost.1 in the source tree.\n";

// Reads the whole text as one number within minimum and maximum, both included. On false, *value
// keeps what it had: "--instances 65" fails against 1 to 64 and leaves o.instances alone.
bool ParseInt(const char* text, int minimum, int maximum, int* value)
{
    long long v = 0;
    // The range is checked on the 64-bit value, before the cast: 4294967297 narrowed to a 32-bit
    // int first would be 1 and pass for a valid count.
    if (!ReadWholeNumber(text, &v) || v < minimum || v > maximum)
        return false;
    *value = static_cast<int>(v);
    return true;
}

// The same contract as ParseInt for a real number: both bounds are included, and *value is written
// only on success.
bool ParseDouble(const char* text, double minimum, double maximum, double* value)
{
    double v = 0;
    // The range test alone would let a NaN through, since both comparisons are false for one; the
    // reader before it has to refuse that text.
    if (!ReadRealNumber(text, &v) || v < minimum || v > maximum)
        return false;
    *value = v;
    return true;
}

// CH:NUM:VAL, each a number as every option reads one.
bool ParseCC(const char* text, PlugSDK_MIDIEventRecord* event)
{
    // The second search starts only where the first colon was found, as strchr must not be given
    // an address made from a null pointer.
    const char* first = std::strchr(text, ':');
    const char* second = first ? std::strchr(first + 1, ':') : nullptr;
    // Exactly two colons are wanted: "1:7" has no second one and "1:7:100:3" has a third, and both
    // are refused before any number is read.
    if (second == nullptr || std::strchr(second + 1, ':') != nullptr)
        return false;
    int channel = 0, number = 0, value = 0;
    // The first two fields are copied out so that each ends in a null where its colon stood, since
    // ParseInt reads to the end of its text. The last field already ends with the argument. The
    // event is not touched until all three have passed.
    if (!ParseInt(std::string(text, first).c_str(), 1, 16, &channel) ||
        !ParseInt(std::string(first + 1, second).c_str(), 0, 127, &number) ||
        !ParseInt(second + 1, 0, 127, &value))
        return false;
    *event = PlugSDK_MIDIEventRecord{};
    event->length = 3;
    // The status byte of a control change is 0xB0 with the channel, counted from 0, in its low
    // four bits: channel 1 gives 0xB0 and channel 16 gives 0xBF. "2:7:100" becomes the bytes 0xB1,
    // 0x07, 0x64. The range check above keeps the sum from running into the next kind of message.
    event->data[0] = static_cast<uint8_t>(0xB0 + channel - 1);
    event->data[1] = static_cast<uint8_t>(number);
    event->data[2] = static_cast<uint8_t>(value);
    return true;
}

} // namespace

// Answers 1 once the help was printed, 2 for a command line it refuses, and otherwise what
// CheckOutputPaths answers. The options are written into o as they are read, so after a refusal o
// holds those read so far. An option given twice keeps its last value, but --set, --cc and the
// modules add up in the order given.
int ParseArguments(int argc, char** argv, SOptions& o)
{
    // The options given, in their order: those a mode does not use are refused below, not
    // dropped.
    std::vector<std::string> given;
    // The index is also moved on inside the loop: value() steps over the argument it takes, so a
    // value is not looked at again as an option or a module.
    for (int i = 1; i < argc; ++i)
    {
        // "--" ends the options: every argument after it is a module, also one that starts
        // with a hyphen.
        if (std::strcmp(argv[i], "--") == 0)
        {
            // Leaving the loop here skips only the reading: the modules added this way still go
            // through the checks below, the one for an empty name among them.
            o.modules.insert(o.modules.end(), argv + i + 1, argv + argc);
            break;
        }
        std::string a = argv[i];
        // A long option's value may follow it after "=" (--seconds=2), as in the next argument.
        const char* attached = nullptr;
        const std::string::size_type equals = a.find('=');
        // Only an argument that begins with "--" is split, so a module path with "=" in it stays
        // whole, and only at its first "=": "--set=3=12 ms" becomes the option "--set" with the
        // value "3=12 ms".
        if (a.compare(0, 2, "--") == 0 && equals != std::string::npos)
        {
            // Points into argv, not into the copy, which the next line shortens; the offset is the
            // same in both.
            attached = argv[i] + equals + 1;
            a.erase(equals);
        }
        // An empty value names nothing: taken as given, it would leave the option as if it
        // had not been given, with nothing said.
        bool empty = false;
        // Fetches the option's value, from after "=" if there was one, else from the next
        // argument, whatever that looks like: "--output --list" writes to a file named "--list".
        // Null means missing or empty, with empty telling which. Taking the attached text also
        // clears it, which is how the check after the chain knows that the option used it.
        auto value = [&](const char* name) -> const char*
        {
            const char* text = nullptr;
            if (attached != nullptr)
                text = std::exchange(attached, nullptr);
            else if (i + 1 < argc)
                text = argv[++i];
            else
            {
                std::fprintf(stderr, "plughost: %s needs a value\n", name);
                return nullptr;
            }
            empty = *text == '\0';
            return empty ? nullptr : text;
        };
        const char* v = nullptr;
        // Each branch that takes a value sets ok to whether it was good. In the form (o.input = v,
        // true) the assignment runs only after v was found not null, and the comma makes the whole
        // expression true whatever was assigned.
        bool ok = true;
        if (a == "-h" || a == "--help")
        {
            if (attached == nullptr) // else refused below: it takes no value
            {
                // Ends the reading at once: what follows on the command line is not looked at, so
                // "--help --bogus" prints the text, while "--bogus --help" is refused at its first
                // argument.
                std::fputs(kUsage, stdout);
                return 1;
            }
        }
        else if (a == "--list")
            o.list = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--editor")
            o.editor = true;
        else if (a == "--show")
            o.show = true;
        else if (a == "--realtime")
            o.realtime = true;
        else if (a == "--screenshot")
            ok = (v = value("--screenshot")) != nullptr && *v != '\0' && (o.screenshot = v, true);
        else if (a == "--loop")
            o.loop = true;
        else if (a == "--hold")
            o.hold = true;
        else if (a == "--snapshot")
            ok = (v = value("--snapshot")) != nullptr && *v != '\0' && (o.snapshot = v, true);
        else if (a == "--snapshot-block")
            ok = (v = value("--snapshot-block")) && ParseInt(v, 1, 1 << 30, &o.snapshotBlock);
        else if (a == "--type")
            ok = (v = value("--type")) && ParseInt(v, 0, 1000, &o.type);
        else if (a == "--instances")
            ok = (v = value("--instances")) && ParseInt(v, 1, 64, &o.instances);
        else if (a == "--input")
            ok = (v = value("--input")) != nullptr && (o.input = v, true);
        else if (a == "--signal")
        {
            ok = (v = value("--signal")) != nullptr;
            if (ok)
            {
                // Stored before it is compared, which does no harm: a kind that is none of the
                // three ends the parse with 2 below.
                o.signal = v;
                ok = o.signal == "sine" || o.signal == "noise" || o.signal == "silence";
            }
        }
        else if (a == "--frequency")
            ok = (v = value("--frequency")) && ParseDouble(v, 0.0, 1e6, &o.frequency);
        else if (a == "--amplitude")
            ok = (v = value("--amplitude")) && ParseDouble(v, 0.0, 100.0, &o.amplitude);
        else if (a == "--seconds")
            ok = (v = value("--seconds")) && ParseDouble(v, 0.0, 3600.0, &o.seconds);
        else if (a == "--rate")
            ok = (v = value("--rate")) && ParseInt(v, kLowestRate, kHighestRate, &o.rate);
        else if (a == "--block")
            ok = (v = value("--block")) && ParseInt(v, 1, 65536, &o.block);
        else if (a == "--output")
            ok = (v = value("--output")) != nullptr && (o.output = v, true);
        else if (a == "--set")
        {
            ok = (v = value("--set")) != nullptr;
            // Splits at the first "=", so the control's text may hold others. "3=12 ms" sets
            // control 3 to "12 ms", and "3=" passes with an empty text, since the value as a whole
            // is not empty.
            const char* eq = ok ? std::strchr(v, '=') : nullptr;
            int index = 0;
            // The order of the tests matters: the index is copied out from v to eq only once both
            // are known not to be null. Whether the modules have a control of that index is not
            // known yet.
            ok = ok && eq != nullptr && ParseInt(std::string(v, eq).c_str(), 1, 1 << 20, &index);
            if (ok)
                o.sets.emplace_back(index, std::string(eq + 1));
        }
        else if (a == "--cc")
        {
            // Filled by ParseCC and kept only if that succeeded. The repeat count is stored apart,
            // so --cc-count may come before or after the --cc it applies to.
            PlugSDK_MIDIEventRecord event;
            ok = (v = value("--cc")) && ParseCC(v, &event);
            if (ok)
                o.ccs.push_back(event);
        }
        else if (a == "--cc-count")
            ok = (v = value("--cc-count")) && ParseInt(v, 1, 100000, &o.ccCount);
        else if (a == "--load-chunk")
            ok = (v = value("--load-chunk")) != nullptr && (o.loadChunk = v, true);
        else if (a == "--save-chunk")
            ok = (v = value("--save-chunk")) != nullptr && (o.saveChunk = v, true);
        else if (a == "--chunk")
            ok = (v = value("--chunk")) != nullptr && std::strlen(v) == 4 && (o.chunkID = v, true);
        else if (a == "--print-every")
            ok = (v = value("--print-every")) && ParseInt(v, 0, 1 << 20, &o.printEvery);
        else if (!a.empty() && a[0] == '-')
        {
            // A lone "-" as an argument of its own ends here too; as the value of an option it was
            // already taken by value(). The argument is shown as typed, with any "=value".
            std::fprintf(stderr, "plughost: unknown option %s (see --help)\n", argv[i]);
            return 2;
        }
        else
            o.modules.push_back(a);
        // Still set, so no branch asked for it: the option is a plain switch, as in "--list=1".
        // "--list=" is caught as well, since attached then points to an empty text and is not
        // null.
        if (attached != nullptr)
        {
            std::fprintf(stderr, "plughost: %s takes no value (see --help)\n", a.c_str());
            return 2;
        }
        if (!ok)
        {
            // "--seconds=" is told as an empty value, "--instances 0" as a bad one.
            std::fprintf(stderr, "plughost: %s value for %s (see --help)\n",
                         empty ? "empty" : "bad", a.c_str());
            return 2;
        }
        // Safe for an empty argument, whose a[0] is the terminating null; it went to the modules
        // and is refused below. The name is noted without its "=value", as the lists below spell
        // it.
        if (a[0] == '-')
            given.push_back(a);
    }
    if (o.modules.empty())
    {
        std::fprintf(stderr, "plughost: no module given (see --help)\n");
        return 2;
    }
    // An empty argument names no file, as an option's empty value names none: a slip of the
    // command line (an unset variable), refused as one before anything loads.
    if (std::find(o.modules.begin(), o.modules.end(), std::string()) != o.modules.end())
    {
        std::fprintf(stderr, "plughost: empty module name (see --help)\n");
        return 2;
    }
    // Asks whether the option was typed, not whether its value differs from the default: "--signal
    // noise --frequency 1000" is refused though 1000 is the default.
    const auto has = [&given](const std::string& option)
    { return std::find(given.begin(), given.end(), option) != given.end(); };
    // A listing makes the instances (of --type, --instances of each, at --rate) and renders
    // nothing: what only a rendering uses would be dropped.
    static const std::string kRenderingOnly =
        " --input --signal --frequency --amplitude --seconds --block --output --set --cc"
        " --cc-count --load-chunk --save-chunk --chunk --print-every --editor --snapshot"
        " --snapshot-block --show --realtime --screenshot --loop --hold ";
    // The spaces around the name make the search match whole names only: "--snapshot" is not found
    // merely because "--snapshot-block" is there. An option added for rendering has to be added to
    // the list, or --list would accept it and drop it in silence.
    for (const std::string& option : given)
        if (o.list && kRenderingOnly.find(" " + option + " ") != std::string::npos)
        {
            std::fprintf(stderr,
                         "plughost: %s is not used with --list, which renders nothing (see "
                         "--help)\n",
                         option.c_str());
            return 2;
        }
    // The generated signal's options shape nothing an input file plays: its length, rate and
    // samples are the file's.
    static const std::string kGeneratedOnly = " --signal --frequency --amplitude --seconds --rate ";
    // An empty --input value was refused in the loop, so a name in o.input is enough to know that
    // a file or pipe is played. --rate is in this list but not in the one above, as a listing does
    // use it.
    for (const std::string& option : given)
        if (!o.input.empty() && kGeneratedOnly.find(" " + option + " ") != std::string::npos)
        {
            std::fprintf(stderr,
                         "plughost: %s is not used with --input, which renders the input, not "
                         "the generated signal (see --help)\n",
                         option.c_str());
            return 2;
        }
    // Nor do those of a sine shape noise or silence.
    if (has("--frequency") && o.signal != "sine")
    {
        std::fprintf(stderr,
                     "plughost: --frequency is not used with --signal %s, which has no "
                     "frequency (see --help)\n",
                     o.signal.c_str());
        return 2;
    }
    // Noise is let through, unlike with --frequency: it still has a peak to set.
    if (has("--amplitude") && o.signal == "silence")
    {
        std::fprintf(stderr,
                     "plughost: --amplitude is not used with --signal silence, which has no "
                     "amplitude (see --help)\n");
        return 2;
    }
    if (has("--cc-count") && o.ccs.empty())
    {
        std::fprintf(stderr, "plughost: --cc-count needs --cc (see --help)\n");
        return 2;
    }
    // --load-chunk does not satisfy this: the id only chooses what is saved.
    if (has("--chunk") && o.saveChunk.empty())
    {
        std::fprintf(stderr, "plughost: --chunk needs --save-chunk (see --help)\n");
        return 2;
    }
    // The loop takes no block below 1, so a number above 0 means that one was asked for.
    if (o.snapshotBlock > 0 && o.snapshot.empty())
    {
        std::fprintf(stderr, "plughost: --snapshot-block needs --snapshot (see --help)\n");
        return 2;
    }
    if ((o.loop || o.hold || !o.screenshot.empty()) && !o.show)
    {
        // Where --screenshot comes with --loop or --hold and all lack --show, only --screenshot is
        // named.
        if (!o.screenshot.empty())
        {
            std::fprintf(stderr, "plughost: --screenshot needs --show (see --help)\n");
            return 2;
        }
        std::fprintf(stderr, "plughost: --loop and --hold need --show (see --help)\n");
        return 2;
    }
    if (o.loop && o.hold)
    {
        std::fprintf(stderr, "plughost: --loop and --hold exclude each other (see --help)\n");
        return 2;
    }
    // A pipe is read once: there is no start to go back to.
    struct stat status;
    // stat follows links, so a link to a regular file can be looped. A path it cannot look up
    // passes here and is left to the opening of the input to report; status is read only once stat
    // has filled it. Without --input there is nothing to check, as a generated signal can be made
    // again.
    if (o.loop && !o.input.empty() && stat(ReadPath(o.input).c_str(), &status) == 0 &&
        !S_ISREG(status.st_mode))
    {
        std::fprintf(stderr,
                     "plughost: --loop needs an input that can be read again: %s is not a file "
                     "(a pipe is read once; save it to a file to loop it)\n",
                     o.input.c_str());
        return 2;
    }
    // Either option is enough to have the editors opened, without --editor being typed. This is
    // set before the last check, so the options are complete when it sees them.
    if (!o.snapshot.empty() || o.show)
        o.editor = true;
    // Comes last because it needs the input, the modules and every output together, whatever order
    // they were given in; its answer goes to the caller unchanged.
    return CheckOutputPaths(o);
}

} // namespace PlugHost
