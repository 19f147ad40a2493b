// The notes the sound-file library's decoders print on standard error, said as plughost's.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace PlugHost
{

// While a thread has it taken (around its calls into the library), the lines that thread prints
// on standard error reach it prefixed as plughost's, with the input's name (a line of plughost's
// own as it is). Only that thread's: standard error stays what it is for every other thread,
// whose lines meanwhile reach it as they are printed. The decoders print through the C stream
// functions; the program's own definitions of those the libraries call (exported from it, so
// that the libraries' calls reach them first) hand a line printed on standard error by a thread
// inside a call to its words, and everything else to the function they stand in front of.
class CLibraryWords
{
public:
    explicit CLibraryWords(const std::string& input);
    CLibraryWords(const CLibraryWords&) = delete;
    CLibraryWords& operator=(const CLibraryWords&) = delete;
    ~CLibraryWords();

    // Takes the words on this thread for the scope's length (none given: nothing is taken).
    class CTaken
    {
    public:
        explicit CTaken(CLibraryWords* words);
        ~CTaken();
        CTaken(const CTaken&) = delete;
        CTaken& operator=(const CTaken&) = delete;

    private:
        FILE* m_Before;
    };

private:
    static constexpr size_t kMostLineBytes = 4096;
    static ssize_t Write(void* self, const char* bytes, size_t size);
    void Say();

    std::string m_Input;
    std::string m_Line;
    FILE* m_Stream = nullptr;
};

} // namespace PlugHost
