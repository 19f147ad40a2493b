// The C stream functions are defined here in front of the C library's: the inline wrappers a
// fortified build puts in their place would stand in the way.
#undef _FORTIFY_SOURCE

#include "Host/LibraryWords.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>

namespace
{

// Where standard error's lines go on this thread: the stream of the words it has taken, or
// none (as printed).
thread_local FILE* t_Words = nullptr;

// The stream a line printed on the stream given goes to on this thread.
FILE* Said(FILE* stream)
{
    return t_Words != nullptr && stream == stderr ? t_Words : stream;
}

// The function the program's definition of it stands in front of: the C library's (or a
// sanitizer's, which hands it on). Each is looked up once, when the program starts (below), and
// never after: dlsym takes the loader's lock, which a module's load holds while its
// initialisers run, so that a line said while another thread's load is stuck (the run ended
// around it) would wait for that load for ever. A line printed sooner, by a library's own
// initialiser, looks it up then, on the thread that holds the lock if any does.
template <class F> F Next(std::atomic<F>& slot, const char* name)
{
    F next = slot.load(std::memory_order_acquire);
    if (next == nullptr)
    {
        next = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
        slot.store(next, std::memory_order_release);
    }
    return next;
}

using VPrint = int (*)(FILE*, const char*, va_list);
using VPrintChecked = int (*)(FILE*, int, const char*, va_list);
using Write = size_t (*)(const void*, size_t, size_t, FILE*);
using Put = int (*)(const char*, FILE*);
using PutChar = int (*)(int, FILE*);

std::atomic<VPrint> g_VPrint{nullptr};
std::atomic<VPrintChecked> g_VPrintChecked{nullptr};
std::atomic<Write> g_Write{nullptr};
std::atomic<Put> g_Put{nullptr};
std::atomic<PutChar> g_PutChar{nullptr};
std::atomic<PutChar> g_PutC{nullptr};

__attribute__((constructor)) void LookUpTheNextFunctions()
{
    Next(g_VPrint, "vfprintf");
    Next(g_VPrintChecked, "__vfprintf_chk");
    Next(g_Write, "fwrite");
    Next(g_Put, "fputs");
    Next(g_PutChar, "fputc");
    Next(g_PutC, "putc");
}

int SayV(FILE* stream, const char* format, va_list arguments)
{
    return Next(g_VPrint, "vfprintf")(Said(stream), format, arguments);
}

int SayVChecked(FILE* stream, int flag, const char* format, va_list arguments)
{
    return Next(g_VPrintChecked, "__vfprintf_chk")(Said(stream), flag, format, arguments);
}

} // namespace

// The entry points through which the decoders under the library (and the library) print on
// standard error: those of a fortified build, and their plain forms.
extern "C"
{

    __attribute__((visibility("default"))) int fprintf(FILE* stream, const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        const int said = SayV(stream, format, arguments);
        va_end(arguments);
        return said;
    }

    __attribute__((visibility("default"))) int vfprintf(FILE* stream, const char* format,
                                                        va_list arguments)
    {
        return SayV(stream, format, arguments);
    }

    __attribute__((visibility("default"))) int __fprintf_chk(FILE* stream, int flag,
                                                             const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        const int said = SayVChecked(stream, flag, format, arguments);
        va_end(arguments);
        return said;
    }

    __attribute__((visibility("default"))) int __vfprintf_chk(FILE* stream, int flag,
                                                              const char* format, va_list arguments)
    {
        return SayVChecked(stream, flag, format, arguments);
    }

    __attribute__((visibility("default"))) size_t fwrite(const void* bytes, size_t size,
                                                         size_t count, FILE* stream)
    {
        return Next(g_Write, "fwrite")(bytes, size, count, Said(stream));
    }

    __attribute__((visibility("default"))) int fputs(const char* text, FILE* stream)
    {
        return Next(g_Put, "fputs")(text, Said(stream));
    }

    __attribute__((visibility("default"))) int fputc(int c, FILE* stream)
    {
        return Next(g_PutChar, "fputc")(c, Said(stream));
    }

    __attribute__((visibility("default"))) int putc(int c, FILE* stream)
    {
        return Next(g_PutC, "putc")(c, Said(stream));
    }

} // extern "C"

namespace PlugHost
{

CLibraryWords::CLibraryWords(const std::string& input) : m_Input(input)
{
    cookie_io_functions_t io = {nullptr, &CLibraryWords::Write, nullptr, nullptr};
    m_Stream = fopencookie(this, "w", io);
    if (m_Stream != nullptr)
        setvbuf(m_Stream, nullptr, _IONBF, 0);
}

CLibraryWords::~CLibraryWords()
{
    if (m_Stream == nullptr)
        return;
    std::fclose(m_Stream);
    if (!m_Line.empty())
        Say();
}

CLibraryWords::CTaken::CTaken(CLibraryWords* words) : m_Before(t_Words)
{
    if (words != nullptr && words->m_Stream != nullptr)
        t_Words = words->m_Stream;
}

CLibraryWords::CTaken::~CTaken()
{
    t_Words = m_Before;
}

ssize_t CLibraryWords::Write(void* self, const char* bytes, size_t size)
{
    CLibraryWords& words = *static_cast<CLibraryWords*>(self);
    for (size_t i = 0; i < size; ++i)
    {
        // A line longer than any note is said in parts.
        if (bytes[i] == '\n' || words.m_Line.size() >= kMostLineBytes)
            words.Say();
        if (bytes[i] != '\n')
            words.m_Line.push_back(bytes[i]);
    }
    return static_cast<ssize_t>(size);
}

void CLibraryWords::Say()
{
    // Said on the standard error there is now (a caller may have put another stream there since
    // the input opened), as it is: not through the words again.
    FILE* const taken = t_Words;
    t_Words = nullptr;
    if (m_Line.compare(0, 10, "plughost: ") == 0)
        std::fprintf(stderr, "%s\n", m_Line.c_str());
    else
        std::fprintf(stderr, "plughost: %s: libsndfile: %s\n", m_Input.c_str(), m_Line.c_str());
    t_Words = taken;
    m_Line.clear();
}

} // namespace PlugHost
