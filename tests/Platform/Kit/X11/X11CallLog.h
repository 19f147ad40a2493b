#pragma once
// The file through which the presenter's X connection tells a test its Xlib calls
// (ZEPHAL_X11_CALLS, see Platform/Kit/X11/X11Connection.h): how many were admitted, which
// function each was, and the call at which the connection is to be cut. The test reads and
// writes it while the connection runs (in this process or in a plughost it started).
//
// Threads: the test's own thread only.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Testing
{

class CX11CallLog
{
public:
    // A file of the given path with room for the functions of that many calls.
    explicit CX11CallLog(const std::string& path, size_t calls = 1 << 16)
        : m_Path(path), m_Room(calls)
    {
        m_File = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (m_File >= 0 && ftruncate(m_File, static_cast<off_t>((2 + calls) * 8)) != 0)
        {
            close(m_File);
            m_File = -1;
        }
    }
    ~CX11CallLog()
    {
        if (m_File >= 0)
            close(m_File);
        std::remove(m_Path.c_str());
    }
    CX11CallLog(const CX11CallLog&) = delete;
    CX11CallLog& operator=(const CX11CallLog&) = delete;

    bool IsOpen() const { return m_File >= 0; }
    const std::string& GetPath() const { return m_Path; }
    // The calls admitted so far.
    uint64_t Calls() const { return Word(0); }
    // Cuts the connection just before the call of that number (0: none).
    void CutAt(uint64_t call) { SetWord(1, call); }
    // Clears the count, the cut and the functions, for another run.
    void Reset()
    {
        const off_t size = lseek(m_File, 0, SEEK_END);
        const std::vector<char> zeros(static_cast<size_t>(size > 0 ? size : 0), 0);
        if (pwrite(m_File, zeros.data(), zeros.size(), 0) != static_cast<ssize_t>(zeros.size()))
            std::perror("CX11CallLog::Reset");
    }
    // The function each admitted call was (in the calling process's addresses), the first
    // call first.
    std::vector<uint64_t> Functions() const
    {
        std::vector<uint64_t> functions(std::min<uint64_t>(Calls(), m_Room));
        for (size_t i = 0; i < functions.size(); ++i)
            functions[i] = Word(2 + i);
        return functions;
    }

private:
    uint64_t Word(size_t index) const
    {
        uint64_t value = 0;
        if (pread(m_File, &value, sizeof value, static_cast<off_t>(index * 8)) != sizeof value)
            return 0;
        return value;
    }
    void SetWord(size_t index, uint64_t value)
    {
        if (pwrite(m_File, &value, sizeof value, static_cast<off_t>(index * 8)) != sizeof value)
            std::perror("CX11CallLog::SetWord");
    }

    std::string m_Path;
    size_t m_Room;
    int m_File = -1;
};

} // namespace Testing
