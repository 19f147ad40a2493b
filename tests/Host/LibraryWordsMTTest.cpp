// The notes the sound-file library's decoders print on standard error are said as plughost's
// for the thread that called the library alone: a line another thread prints meanwhile (an
// editor's alert, the printing thread's) reaches standard error as it was printed, whole, and
// nothing any thread does changes what standard error is for the others.

#include "Host/Input.h"
#include "Host/LibraryWords.h"
#include "Host/MpegNotes.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The fortified forms of the stream functions, which the libraries call.
extern "C" int __fprintf_chk(FILE* stream, int flag, const char* format, ...);
extern "C" int __vfprintf_chk(FILE* stream, int flag, const char* format, va_list arguments);

namespace
{

using PlugHost::CLibraryWords;

// The function given, called as it is: read through a volatile pointer, so that the compiler
// does not call another in its place (fputs for fprintf's "%s").
template <class F> F Called(F function)
{
    F volatile kept = function;
    return kept;
}

int ThroughV(FILE* stream, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int said = Called(&vfprintf)(stream, format, arguments);
    va_end(arguments);
    return said;
}

int ThroughVChecked(FILE* stream, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int said = Called(&__vfprintf_chk)(stream, 1, format, arguments);
    va_end(arguments);
    return said;
}

// Each entry point the libraries under the sound-file library print with, printing the text.
struct SEntry
{
    const char* name;
    void (*print)(FILE* stream, const char* text);
};
const SEntry kEntries[] = {
    {"fprintf", [](FILE* s, const char* t) { Called (&fprintf)(s, "%s", t); }},
    {"vfprintf", [](FILE* s, const char* t) { ThroughV(s, "%s", t); }},
    {"__fprintf_chk", [](FILE* s, const char* t) { Called (&__fprintf_chk)(s, 1, "%s", t); }},
    {"__vfprintf_chk", [](FILE* s, const char* t) { ThroughVChecked(s, "%s", t); }},
    {"fwrite", [](FILE* s, const char* t) { Called (&fwrite)(t, 1, std::strlen(t), s); }},
    {"fputs", [](FILE* s, const char* t) { Called (&fputs)(t, s); }},
    {"fputc",
     [](FILE* s, const char* t)
     {
         for (const char* c = t; *c != '\0'; ++c)
             Called (&fputc)(*c, s);
     }},
    {"putc",
     [](FILE* s, const char* t)
     {
         for (const char* c = t; *c != '\0'; ++c)
             Called (&putc)(*c, s);
     }},
};

std::string Contents(FILE* file)
{
    std::string bytes;
    std::fflush(file);
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, n);
    return bytes;
}

// Standard error put in a file of the folder for the object's life (the test's threads all
// started after it, and joined before it goes).
class CStandardErrorInFile
{
public:
    explicit CStandardErrorInFile(const std::string& path)
        : m_File(std::fopen(path.c_str(), "w+")), m_Before(stderr)
    {
        if (m_File != nullptr)
            stderr = m_File;
    }
    ~CStandardErrorInFile()
    {
        stderr = m_Before;
        if (m_File != nullptr)
            std::fclose(m_File);
    }
    CStandardErrorInFile(const CStandardErrorInFile&) = delete;
    CStandardErrorInFile& operator=(const CStandardErrorInFile&) = delete;

    bool IsOpen() const { return m_File != nullptr; }
    // What reached it so far; standard error is the test's own again.
    std::string Said()
    {
        stderr = m_Before;
        return m_File != nullptr ? Contents(m_File) : std::string();
    }

private:
    FILE* m_File;
    FILE* m_Before;
};

// The library's thread prints a note in two parts with each entry point; between them, while it
// is inside its call, another thread prints a line of its own with the same entry point. The
// note is said as the library's, the other thread's line as it is, whole; what the library's
// thread prints on another stream and after the call is as it is too.
TEST(LibraryWordsMTTest, OnlyTheLibrarysThreadIsSaidAsTheLibrarys)
{
    for (const SEntry& entry : kEntries)
    {
        SCOPED_TRACE(entry.name);
        Zephal::Testing::CTempFolder folder;
        // Made before standard error is put elsewhere: a note goes to the one there is then.
        CLibraryWords words("in.mp3");
        FILE* other = std::fopen(folder.Join("other").c_str(), "w+");
        ASSERT_NE(nullptr, other);
        CStandardErrorInFile said(folder.Join("said"));
        ASSERT_TRUE(said.IsOpen());

        std::promise<void> inside;
        std::promise<void> printed;
        std::thread another(
            [&]
            {
                inside.get_future().wait();
                entry.print(stderr, "alert: a line of another thread\n");
                printed.set_value();
            });
        {
            const CLibraryWords::CTaken taken(&words);
            entry.print(stderr, "Note: a note ");
            entry.print(other, "a line of the library's thread on another stream\n");
            inside.set_value();
            printed.get_future().wait();
            entry.print(stderr, "in two parts\n");
        }
        another.join();
        entry.print(stderr, "a line of the library's thread after the call\n");

        EXPECT_EQ("alert: a line of another thread\n"
                  "plughost: in.mp3: libsndfile: Note: a note in two parts\n"
                  "a line of the library's thread after the call\n",
                  said.Said());
        EXPECT_EQ("a line of the library's thread on another stream\n", Contents(other));
        std::fclose(other);
    }
}

// The decoder's own notes, printed as an MPEG input opens on one thread and is read on another
// (as plughost's audio thread reads it), while a third prints lines of its own all along:
// every line of the third reaches standard error as printed, whole and in order, and every note
// prefixed as the library's.
TEST(LibraryWordsMTTest, DecoderNotesBesideAnotherThreadsLines)
{
    Zephal::Testing::CTempFolder folder;
    const std::string path = folder.Join("notes.mp3");
    ASSERT_FALSE(Testing::MpegWithNotes(path, 2).empty());
    CStandardErrorInFile said(folder.Join("said"));
    ASSERT_TRUE(said.IsOpen());

    std::atomic<bool> read{false};
    int printed = 0;
    std::thread another(
        [&]
        {
            // Printing on until the input was read (a line at least once it was opened).
            do
            {
                std::fprintf(stderr, "alert: line %d of another thread\n", printed++);
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            } while (!read.load());
        });
    PlugHost::SOptions options;
    options.input = path;
    PlugHost::CInput input;
    const bool opened = input.Open(options, 0);
    long long frames = 0;
    if (opened)
    {
        std::thread audio(
            [&]
            {
                std::vector<std::vector<float>> channels(1, std::vector<float>(64));
                for (int32_t n; (n = input.Read(channels, 64)) > 0;)
                    frames += n;
            });
        audio.join();
    }
    read.store(true);
    another.join();
    const std::string lines = said.Said();
    ASSERT_TRUE(opened) << lines;
    EXPECT_GT(frames, 44100);

    const std::string prefix = "plughost: " + path + ": libsndfile: ";
    std::istringstream in(lines);
    int next = 0;
    int notes = 0;
    for (std::string line; std::getline(in, line);)
    {
        if (line.compare(0, 7, "alert: ") == 0)
            EXPECT_EQ("alert: line " + std::to_string(next++) + " of another thread", line);
        else if (line.compare(0, prefix.size(), prefix) == 0 &&
                 line.find("alert") == std::string::npos)
            notes += line.find("Note: ", prefix.size()) == prefix.size() ? 1 : 0;
        else
            ADD_FAILURE() << "a line neither the other thread's nor a note: " << line;
    }
    EXPECT_EQ(printed, next);
    // A note at least on each place the decoder skipped.
    EXPECT_GE(notes, 2) << lines.substr(0, 4000);
}

} // namespace
