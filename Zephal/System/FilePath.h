#pragma once
// A slash-separated file path over the framework string, with the few path operations the
// system needs. A path that begins with "/" is absolute. Texts handed out as char* are new[]
// copies that the caller frees with delete[].
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include "Zephal/Core/CharString.h"

namespace Zephal
{
namespace System
{

class CFilePath
{
public:
    // A copy of the text; null gives the empty path.
    CFilePath(const char* text = nullptr);
    ~CFilePath();

    // The path text, never null.
    const char* GetString() const { return m_Path.GetString(); }

    // Takes a new[] text as the path (null empties it).
    void Attach(char* text);
    // Hands the path's buffer to the caller (null when it has none) and leaves the path empty.
    char* Detach();

    // Appends "/" when the path is not empty and does not end with one, then the component.
    void AppendComponent(const char* component);
    // Inserts the text just before the last "." of the whole path (which may lie in a folder
    // name); nothing happens when the path has no ".".
    void InsertBeforeExtension(const char* text);
    // Backslashes become slashes and runs of slashes collapse into one; "." and ".." segments
    // and a trailing "/" stay.
    void Normalize();

    // The text after the last "/" (the whole path when there is none; empty after a final "/").
    char* GetFileName() const;
    // The file name cut before its last "."; empty when the name begins with its last ".".
    char* GetFileNameWithoutExtension() const;
    // The path from its last "." on, dot included; empty when the path has no ".".
    char* GetExtension() const;
    // The path up to and including its last "/"; empty when it has none.
    char* GetFolder() const;

    // Normalises the path; when it lies inside the base folder (compared with case, on a "/"
    // boundary), the path becomes the part after the folder and the answer is true. Otherwise
    // the (normalised) path stays and the answer is false; so does a path equal to the folder.
    bool MakeRelativeTo(const char* baseFolder);
    // A relative (or empty) path becomes the normalised base folder joined with it; true. An
    // absolute path is left as it is; false.
    bool MakeAbsolute(const char* baseFolder);

    // Whether something exists at the path.
    static bool Exists(const char* path);
    // Creates the folder, and each missing folder on its way, as mkdir -p does (those it makes
    // with owner-only access; those already there keep theirs); true when it was created or
    // something of that name is already there.
    static bool CreateFolder(const char* path);

private:
    Core::CCharString m_Path;
};

} // namespace System
} // namespace Zephal
