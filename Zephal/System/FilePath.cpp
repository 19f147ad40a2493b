/*
 * Edits and splits paths as text, by searching for separators and dots; only Exists and
 * CreateFolder touch the file system. AppendComponent and the getters know only "/" as a
 * separator, so a path with backslashes has to go through Normalize before they can split it.
 * MakeRelativeTo normalises both sides before comparing them, while MakeAbsolute normalises only
 * the base.
 */
#include "Zephal/System/FilePath.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Zephal
{
namespace System
{
namespace
{
char* NewCopy(const char* text, int length)
{
    char* copy = new char[length + 1];
    std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = '\0';
    return copy;
}

char* NewCopy(const char* text)
{
    return NewCopy(text, Core::CCharString::TextLength(text));
}

// Copies the path piece by piece, each with its closing slash, and skips empty pieces, which come
// from slashes in a row. For "a/b//c" it copies "a/", then "b/", finds an empty piece at index 4,
// and ends with "c", giving "a/b/c". After a trailing slash the last piece is empty and adds
// nothing.
void NormalizeText(Core::CCharString& path)
{
    path.Replace("\\", "/");
    const char* text = path.GetString();
    const int length = path.GetLength();

    Core::CCharString result;
    const int firstSlash = path.FindChar('/', 0);
    if (firstSlash < 0)
        return; // no separator at all: nothing to collapse
    // Everything up to and including the first "/" is kept as it is.
    result.AppendChars(text, firstSlash + 1);
    int start = firstSlash + 1;
    for (;;)
    {
        const int next = path.FindChar('/', start);
        if (next < 0 || next >= length)
            break;
        if (next > start)
            result.AppendChars(text + start, next - start + 1);
        start = next + 1;
    }
    result.Append(text + start);
    path = result;
}
} // namespace

CFilePath::CFilePath(const char* text) : m_Path(text) {}

CFilePath::~CFilePath() {}

void CFilePath::Attach(char* text)
{
    m_Path.Attach(text);
}

char* CFilePath::Detach()
{
    return m_Path.Detach();
}

void CFilePath::AppendComponent(const char* component)
{
    const int length = m_Path.GetLength();
    // An empty path gets no slash, since that would turn a relative component into an absolute
    // path.
    if (length > 0 && m_Path.GetString()[length - 1] != '/')
        m_Path.Append("/");
    m_Path.Append(component);
}

void CFilePath::InsertBeforeExtension(const char* text)
{
    const int dot = m_Path.ReverseFindChar('.');
    if (dot >= 0)
        m_Path.Insert(text, dot);
}

void CFilePath::Normalize()
{
    NormalizeText(m_Path);
}

char* CFilePath::GetFileName() const
{
    const char* text = m_Path.GetString();
    const int slash = m_Path.ReverseFindChar('/');
    return NewCopy(slash >= 0 ? text + slash + 1 : text);
}

char* CFilePath::GetFileNameWithoutExtension() const
{
    const char* text = m_Path.GetString();
    const int slash = m_Path.ReverseFindChar('/');
    const char* name = slash >= 0 ? text + slash + 1 : text;
    // Searched in the name alone, so a dot in a folder does not count: "/a.b/c" gives "c", and
    // "x.tar.gz" gives "x.tar".
    const char* dot = std::strrchr(name, '.');
    return dot ? NewCopy(name, static_cast<int>(dot - name)) : NewCopy(name);
}

char* CFilePath::GetExtension() const
{
    const int dot = m_Path.ReverseFindChar('.');
    return NewCopy(dot >= 0 ? m_Path.GetString() + dot : "");
}

char* CFilePath::GetFolder() const
{
    const int slash = m_Path.ReverseFindChar('/');
    return NewCopy(m_Path.GetString(), slash >= 0 ? slash + 1 : 0);
}

bool CFilePath::MakeRelativeTo(const char* baseFolder)
{
    Normalize();
    if (!baseFolder || !*baseFolder)
        return false;
    // The folder ends with exactly one "/", so that "/a/b" never matches "/a/bc/x". Folders
    // that differ only in letter case are different folders here.
    Core::CCharString base(baseFolder);
    // Added even when the base already ends with a slash, because NormalizeText collapses the
    // pair: "/a/b" and "/a/b/" both become "/a/b/", and the path "/a/b/c/x" then becomes "c/x".
    base.Append("/");
    NormalizeText(base);
    if (m_Path.Find(base.GetString(), 0) != 0)
        return false;
    // Built as a separate string first, because the source text lies inside the buffer of m_Path
    // that is about to be replaced.
    Core::CCharString relative(m_Path.GetString() + base.GetLength());
    m_Path = relative;
    return true;
}

bool CFilePath::MakeAbsolute(const char* baseFolder)
{
    if (m_Path.GetLength() > 0 && m_Path.GetString()[0] == '/')
        return false;
    CFilePath joined(baseFolder);
    joined.Normalize();
    joined.AppendComponent(m_Path.GetString());
    m_Path = joined.m_Path;
    return true;
}

bool CFilePath::Exists(const char* path)
{
    return path && access(path, F_OK) == 0;
}

bool CFilePath::CreateFolder(const char* path)
{
    if (!path || !*path)
        return false;
    // Each missing folder on the way made in turn, as mkdir -p makes them; one already there
    // (a folder, or a link to one) is left as it is.
    const std::string whole(path);
    // The search starts at index 1, so a leading "/" is never taken for a folder to create. For
    // "/a/b/c" the loop makes "/a" and "/a/b", and the last mkdir makes "/a/b/c".
    for (std::string::size_type slash = whole.find('/', 1); slash != std::string::npos;
         slash = whole.find('/', slash + 1))
    {
        if (whole[slash - 1] == '/')
            continue;
        const std::string folder = whole.substr(0, slash);
        struct stat info;
        // A failed mkdir is accepted only if stat, which follows links, finds a folder there; a
        // plain file in the way ends the attempt.
        if (mkdir(folder.c_str(), S_IRWXU) != 0 &&
            !(stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
            return false;
    }
    return mkdir(path, S_IRWXU) == 0 || errno == EEXIST;
}

} // namespace System
} // namespace Zephal
