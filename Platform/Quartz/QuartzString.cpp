/*
 * Turns caller bytes into immutable, reference-counted objects. Text is checked first, then kept
 * as UTF-8 and decoded once into UTF-16, so lengths and indexes count code units while C-string
 * access and comparison use the stored bytes. The checking is done by the create function and not
 * repeated by the constructors, so a new way of building a string has to validate its bytes
 * itself. Attributed strings hold references to their parts, while a URL keeps its own copy of the
 * path text and makes a new string from it on request.
 */
#include "Platform/Quartz/QuartzString.h"

#include "Platform/Quartz/QuartzDictionary.h"

#include <cstring>

namespace Platform
{
namespace Quartz
{

bool IsValidUTF8(const char* text, size_t length)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length)
    {
        unsigned char c = s[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        size_t extra;
        uint32_t code;
        // 0xC0 and 0xC1 are left out because they could only lead overlong forms of values below
        // 0x80. Bytes 0x80 to 0xBF are continuation bytes, so they cannot start a sequence and end
        // in the final else.
        if (c >= 0xC2 && c <= 0xDF)
        {
            extra = 1;
            code = c & 0x1F;
        }
        else if (c >= 0xE0 && c <= 0xEF)
        {
            extra = 2;
            code = c & 0x0F;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            extra = 3;
            code = c & 0x07;
        }
        else
            return false;
        // The lead byte and its extra bytes must all remain, or the loop below would read past
        // length: with length 3, i 1 and extra 2, 2 <= 2 refuses the cut sequence.
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            unsigned char n = s[i + k];
            if ((n & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (n & 0x3F);
        }
        // Longer overlong forms show only in the decoded value: E0 80 80 gives 0, below 0x800. F4
        // is a permitted lead byte, yet F4 90 80 80 gives 0x110000, so the upper limit is needed
        // as well.
        if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

CQuartzString::CQuartzString(const char* text, size_t length)
    : CObject(StringGetTypeID()), m_Text(text, length), m_IsASCII(true)
{
    Decode();
}

CQuartzString::CQuartzString(TypeID type, const char* text, size_t length)
    : CObject(type), m_Text(text, length), m_IsASCII(true)
{
    Decode();
}

// Fills m_UTF16 and m_IsASCII from m_Text. The lead byte tests are coarser than in IsValidUTF8
// because they only have to tell sequence lengths apart in text already checked.
void CQuartzString::Decode()
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(m_Text.data());
    size_t n = m_Text.size();
    // One unit per byte is the most that can be needed, since a four-byte sequence gives two
    // units; push_back therefore never reallocates.
    m_UTF16.reserve(n);
    size_t i = 0;
    while (i < n)
    {
        unsigned char c = s[i];
        uint32_t code;
        size_t extra;
        if (c < 0x80)
        {
            code = c;
            extra = 0;
        }
        else if (c < 0xE0)
        {
            code = c & 0x1F;
            extra = 1;
        }
        else if (c < 0xF0)
        {
            code = c & 0x0F;
            extra = 2;
        }
        else
        {
            code = c & 0x07;
            extra = 3;
        }
        for (size_t k = 1; k <= extra && i + k < n; ++k)
            code = (code << 6) | (s[i + k] & 0x3F);
        i += extra + 1;
        if (code >= 0x80)
            m_IsASCII = false;
        if (code >= 0x10000)
        {
            // A surrogate pair carries 20 bits, ten in each half. U+1F600 less 0x10000 is 0xF600:
            // the high bits 0x3D give 0xD83D and the low bits 0x200 give 0xDE00.
            code -= 0x10000;
            m_UTF16.push_back(static_cast<uint16_t>(0xD800 + (code >> 10)));
            m_UTF16.push_back(static_cast<uint16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
            m_UTF16.push_back(static_cast<uint16_t>(code));
    }
}

uint16_t CQuartzString::GetCharacterAtIndex(long index) const
{
    if (index < 0 || index >= GetLength())
        return 0;
    return m_UTF16[static_cast<size_t>(index)];
}

TypeID StringGetTypeID()
{
    // The local static registers the type on the first call and only once, even when several
    // threads arrive together.
    static const TypeID type = RegisterType("Quartz.String");
    return type;
}

StringRef StringCreateWithCString(const char* text, StringEncoding encoding)
{
    if (!text)
        return nullptr;
    size_t length = std::strlen(text);
    // ASCII text needs no conversion before it is stored: bytes below 0x80 are already valid
    // UTF-8.
    if (encoding == kStringEncodingASCII)
    {
        for (size_t i = 0; i < length; ++i)
            if (static_cast<unsigned char>(text[i]) >= 0x80)
                return nullptr;
    }
    else if (encoding != kStringEncodingUTF8 || !IsValidUTF8(text, length))
        return nullptr;
    return new CQuartzString(text, length);
}

long StringGetLength(StringRef string)
{
    return string ? string->GetLength() : 0;
}

uint16_t StringGetCharacterAtIndex(StringRef string, long index)
{
    return string ? string->GetCharacterAtIndex(index) : 0;
}

const char* StringGetCStringPtr(StringRef string, StringEncoding encoding)
{
    if (!string)
        return nullptr;
    // The pointer leads into the string object, so it may be used only while the caller keeps that
    // object alive.
    if (encoding == kStringEncodingUTF8 || (encoding == kStringEncodingASCII && string->IsASCII()))
        return string->GetUTF8().c_str();
    return nullptr;
}

bool StringGetCString(StringRef string, char* buffer, long bufferSize, StringEncoding encoding)
{
    if (!string || !buffer || bufferSize <= 0)
        return false;
    if (encoding != kStringEncodingUTF8 && !(encoding == kStringEncodingASCII && string->IsASCII()))
        return false;
    const std::string& text = string->GetUTF8();
    // bufferSize includes the terminator: a text of 5 bytes needs 6. The test comes before the
    // copy, so a refusal leaves the buffer untouched.
    if (text.size() + 1 > static_cast<size_t>(bufferSize))
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

bool StringEqual(StringRef a, StringRef b)
{
    // Two null handles count as equal here; a single null fails the test below.
    if (a == b)
        return true;
    return a && b && a->GetUTF8() == b->GetUTF8();
}

// ---------------------------------------------------------------------------------------------

CQuartzAttributedString::CQuartzAttributedString(CQuartzString* string,
                                                 CQuartzDictionary* attributes)
    : CObject(AttributedStringGetTypeID()), m_String(string), m_Attributes(attributes)
{
    // The object holds its own references until its destructor, so the creator still releases the
    // ones it had.
    Platform::Quartz::Retain(m_String);
    Platform::Quartz::Retain(m_Attributes);
}

CQuartzAttributedString::~CQuartzAttributedString()
{
    Platform::Quartz::Release(m_Attributes);
    Platform::Quartz::Release(m_String);
}

TypeID AttributedStringGetTypeID()
{
    static const TypeID type = RegisterType("Quartz.AttributedString");
    return type;
}

AttributedStringRef AttributedStringCreate(StringRef string, CQuartzDictionary* attributes)
{
    if (!string)
        return nullptr;
    return new CQuartzAttributedString(string, attributes);
}

StringRef AttributedStringGetString(AttributedStringRef string)
{
    return string ? string->GetString() : nullptr;
}

CQuartzDictionary* AttributedStringGetAttributes(AttributedStringRef string)
{
    return string ? string->GetAttributes() : nullptr;
}

// ---------------------------------------------------------------------------------------------

CQuartzURL::CQuartzURL(const std::string& path, bool isDirectory)
    : CObject(URLGetTypeID()), m_Path(path), m_IsDirectory(isDirectory)
{
}

TypeID URLGetTypeID()
{
    static const TypeID type = RegisterType("Quartz.URL");
    return type;
}

URLRef URLCreateWithFileSystemPath(StringRef path, URLPathStyle style, bool isDirectory)
{
    if (!path || style != kURLPOSIXPathStyle)
        return nullptr;
    return new CQuartzURL(path->GetUTF8(), isDirectory);
}

StringRef URLCopyFileSystemPath(URLRef url, URLPathStyle style)
{
    if (!url || style != kURLPOSIXPathStyle)
        return nullptr;
    // The path is validated again here, so a URL constructed directly from bytes that are not
    // UTF-8 answers null.
    return StringCreateWithCString(url->GetPath().c_str(), kStringEncodingUTF8);
}

} // namespace Quartz
} // namespace Platform
