// File-name attributes of CSkinParser: paths of image, font and cursor files relative to the
// folder of the root skin file, and the state-image lookups that fall back step by step to
// more general attribute and file names.
#include "Zephal/SkinEngine/SkinParser.h"

#include "Zephal/System/FilePath.h"

#include <memory>

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;
using Core::CCharString;

namespace
{
// The attribute's path with the suffix inserted before its extension (a new[] text), or null.
char* ResolveWithSuffix(const IConstNamedAttributes& attributes, const char* name, const char* base,
                        const char* suffix)
{
    // The array has one owner at a time: Attach gives it to the CFilePath, and Detach takes the
    // result back for the caller to free with delete[]. The suffix "_hot" turns "a.png" into
    // "a_hot.png".
    char* path = Containers::GetPathAttribute(attributes, name, base);
    if (path == nullptr || suffix == nullptr || suffix[0] == '\0')
        return path;
    System::CFilePath file;
    file.Attach(path);
    file.InsertBeforeExtension(suffix);
    return file.Detach();
}
} // namespace

void CSkinParser::JoinStrings(const TextParts& parts, int first, int last, CCharString& out)
{
    out.Clear();
    // The last index is inclusive, and a negative or too large one means the final part. A first
    // index beyond the end leaves the result empty.
    const int end = last < 0 || last >= parts.GetSize() ? parts.GetSize() - 1 : last;
    for (int i = first < 0 ? 0 : first; i <= end; ++i)
        out.Append(parts[i]);
}

void CSkinParser::ConcatStrings(const char* first, const char* second, CCharString& out)
{
    out = first;
    out.Append(second);
}

char* CSkinParser::GetFileAttribute(const IConstNamedAttributes& attributes, const char* name,
                                    const char* attributeSuffix, const char* fileSuffix)
{
    CCharString attribute;
    ConcatStrings(name, attributeSuffix, attribute);
    // An attribute with the full name wins, and its file is taken as written. Otherwise the plain
    // attribute is used with the suffix added to its file name. Neither path is checked for
    // existence.
    if (attributes.GetValue(attribute.GetString()) != nullptr)
        return Containers::GetPathAttribute(attributes, attribute.GetString(),
                                            m_RootFolder.GetString());
    return ResolveWithSuffix(attributes, name, m_RootFolder.GetString(), fileSuffix);
}

char* CSkinParser::GetFileAttributeFromParts(const IConstNamedAttributes& attributes,
                                             const TextParts& parts)
{
    CCharString name;
    JoinStrings(parts, 0, -1, name);
    return Containers::GetPathAttribute(attributes, name.GetString(), m_RootFolder.GetString());
}

// Parts move one by one from the attribute name to the file name until a file exists. For "image",
// "_hot", "_left" it tries attribute image_hot_left as written, then image_hot with "_left"
// inserted, then image with "_hot_left", so image="b.png" ends at b_hot_left.png.
char* CSkinParser::GetExistingFileAttribute(const IConstNamedAttributes& attributes,
                                            const TextParts& parts)
{
    CCharString name;
    CCharString suffix;
    for (int k = parts.GetSize() - 1; k >= 0; --k)
    {
        JoinStrings(parts, 0, k, name);
        if (k + 1 <= parts.GetSize() - 1)
            JoinStrings(parts, k + 1, -1, suffix);
        else
            suffix.Clear();
        std::unique_ptr<char[]> path(ResolveWithSuffix(
            attributes, name.GetString(), m_RootFolder.GetString(), suffix.GetString()));
        // A rejected candidate is freed at the end of its pass; release hands the found one to the
        // caller.
        if (path != nullptr && FileExists(path.get()))
            return path.release();
    }
    return nullptr;
}

char* CSkinParser::GetFileAttributeFromList(const IConstNamedAttributes& attributes,
                                            const TextParts& nameParts)
{
    // A path given under the full name is returned even if the file does not exist.
    if (char* path = GetFileAttributeFromParts(attributes, nameParts))
        return path;
    // The passes after the first drop parts from the end, and a dropped part no longer appears in
    // the file name either.
    for (int m = nameParts.GetSize(); m >= 1; --m)
    {
        TextParts first;
        first.SetSize(m, false);
        for (int i = 0; i < m; ++i)
            first[i] = nameParts[i];
        if (char* path = GetExistingFileAttribute(attributes, first))
            return path;
    }
    return nullptr;
}

char* CSkinParser::GetStateFileAttribute(const IConstNamedAttributes& attributes,
                                         const TextParts& nameParts, const TextParts& stateParts)
{
    CCharString names;
    CCharString states;
    JoinStrings(nameParts, 0, -1, names);
    JoinStrings(stateParts, 0, -1, states);
    names.AppendString(states);
    // As in GetFileAttributeFromParts, an exact match is returned without looking for the file.
    if (attributes.GetValue(names.GetString()) != nullptr)
        return Containers::GetPathAttribute(attributes, names.GetString(),
                                            m_RootFolder.GetString());
    // Names are shortened from the end and, within each length, states from the front; the last
    // state is never dropped. Names "image", "_left" with states "_checked", "_hot" try
    // image_left_checked_hot, image_left_hot, image_checked_hot and image_hot, each with the
    // fallbacks of GetExistingFileAttribute.
    for (int m = nameParts.GetSize(); m >= 1; --m)
    {
        for (int i = 0; i < stateParts.GetSize(); ++i)
        {
            TextParts parts;
            // The size must match what the two loops fill: two names and two states with i = 1
            // give 3.
            parts.SetSize(m + stateParts.GetSize() - i, false);
            int n = 0;
            for (int a = 0; a < m; ++a)
                parts[n++] = nameParts[a];
            for (int b = i; b < stateParts.GetSize(); ++b)
                parts[n++] = stateParts[b];
            if (char* path = GetExistingFileAttribute(attributes, parts))
                return path;
        }
    }
    return nullptr;
}

} // namespace SkinEngine
} // namespace Zephal
