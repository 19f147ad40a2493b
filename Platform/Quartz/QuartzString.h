#pragma once
// Text objects of the drawing layer: immutable strings, attributed strings (a string with one
// set of attributes for its whole length) and file URLs. Every object derives from CObject
// (Object.h's contract: retain count 1 at creation, the creator releases it).
//
// Contract:
// - StringCreateWithCString: a copy of the text. Null text, invalid UTF-8 (overlong forms,
//   surrogates, code points above U+10FFFF, cut sequences) or, for the ASCII encoding, a byte
//   above 0x7F give null.
// - StringGetLength and StringGetCharacterAtIndex count UTF-16 code units; an index outside the
//   string answers 0.
// - StringGetCStringPtr answers the string's own storage for UTF-8, and for ASCII only when every
//   character is ASCII; null otherwise. StringGetCString copies into the caller's buffer
//   (terminated) and answers false when it does not fit or cannot be represented.
// - AttributedStringCreate retains the string and the attributes; null without a string.
// - URLCreateWithFileSystemPath keeps the path text; only the POSIX style is known.
// - Every function accepts null handles and answers null, 0 or false.
//
// A string may be handed wherever the Kit expects its string object: the Kit recognises the
// type id (StringGetTypeID) and reads the text through these functions.
//
// Threads: the objects are immutable after creation; reading them from several threads is
// safe, and so are retain and release.

#include "Platform/Quartz/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
namespace Quartz
{

class CQuartzDictionary;

enum StringEncoding : uint32_t
{
    kStringEncodingUTF8 = 0x08000100,
    kStringEncodingASCII = 0x0600,
};

enum URLPathStyle : int
{
    kURLPOSIXPathStyle = 0,
};

class CQuartzString : public CObject
{
public:
    // text must be valid UTF-8 (the create function checks it).
    CQuartzString(const char* text, size_t length);

    const std::string& GetUTF8() const { return m_Text; }
    long GetLength() const { return static_cast<long>(m_UTF16.size()); }
    uint16_t GetCharacterAtIndex(long index) const;
    bool IsASCII() const { return m_IsASCII; }

protected:
    CQuartzString(TypeID type, const char* text, size_t length);

private:
    void Decode();

    std::string m_Text;
    std::vector<uint16_t> m_UTF16;
    bool m_IsASCII;
};

class CQuartzAttributedString : public CObject
{
public:
    CQuartzAttributedString(CQuartzString* string, CQuartzDictionary* attributes);

    CQuartzString* GetString() const { return m_String; }
    CQuartzDictionary* GetAttributes() const { return m_Attributes; }

protected:
    ~CQuartzAttributedString() override;

private:
    CQuartzString* m_String;
    CQuartzDictionary* m_Attributes;
};

class CQuartzURL : public CObject
{
public:
    CQuartzURL(const std::string& path, bool isDirectory);

    const std::string& GetPath() const { return m_Path; }
    bool IsDirectory() const { return m_IsDirectory; }

private:
    std::string m_Path;
    bool m_IsDirectory;
};

typedef CQuartzString* StringRef;
typedef CQuartzAttributedString* AttributedStringRef;
typedef CQuartzURL* URLRef;

// True when the bytes form valid UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUTF8(const char* text, size_t length);

TypeID StringGetTypeID();
StringRef StringCreateWithCString(const char* text, StringEncoding encoding);
long StringGetLength(StringRef string);
uint16_t StringGetCharacterAtIndex(StringRef string, long index);
const char* StringGetCStringPtr(StringRef string, StringEncoding encoding);
bool StringGetCString(StringRef string, char* buffer, long bufferSize, StringEncoding encoding);
// Equal texts, byte for byte.
bool StringEqual(StringRef a, StringRef b);

TypeID AttributedStringGetTypeID();
AttributedStringRef AttributedStringCreate(StringRef string, CQuartzDictionary* attributes);
StringRef AttributedStringGetString(AttributedStringRef string);
CQuartzDictionary* AttributedStringGetAttributes(AttributedStringRef string);

TypeID URLGetTypeID();
URLRef URLCreateWithFileSystemPath(StringRef path, URLPathStyle style, bool isDirectory);
// A new string with the path (the caller releases it), or null.
StringRef URLCopyFileSystemPath(URLRef url, URLPathStyle style);

} // namespace Quartz
} // namespace Platform
