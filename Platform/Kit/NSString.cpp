/*
 * Turns UTF-8 text into runtime string objects that hold the text twice. The original bytes are
 * kept to be handed back, and the UTF-16 units are decoded once, at initialisation, for length,
 * indexing and comparison to read. Creation goes through the runtime class and then the
 * initialiser, so both copies are filled before a caller gets the object.
 */
#include "Platform/Kit/NSString.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/System/Utf8.h"

namespace Platform
{
namespace Kit
{

Class CNSString::GetNSStringClass()
{
    static const Class cls =
        DefineBuiltInClass("NSString", CNSObject::GetNSObjectClass(), &CNSString::Create);
    return cls;
}

CNSObject* CNSString::Create(Class cls)
{
    return new CNSString(cls);
}

CNSString::CNSString(Class cls) : CNSObject(cls) {}

// A null utf16 makes this a pure check. On a false result the vector may already hold the units
// decoded before the bad sequence.
bool CNSString::DecodeUTF8(const char* text, std::vector<unichar>* utf16)
{
    if (!text)
        return false;
    while (*text)
    {
        uint32_t c = 0;
        const int length = System::DecodeUtf8Character(text, c);
        if (length == 0)
            return false;
        text += length;
        if (utf16)
        {
            // U+1F600 becomes 0xF600 after the subtraction; its top bits 0x3D give 0xD83D and its
            // low ten bits 0x200 give 0xDE00.
            if (c >= 0x10000)
            {
                c -= 0x10000;
                utf16->push_back(static_cast<unichar>(0xD800 + (c >> 10)));
                utf16->push_back(static_cast<unichar>(0xDC00 + (c & 0x3FF)));
            }
            else
            {
                utf16->push_back(static_cast<unichar>(c));
            }
        }
    }
    return true;
}

CNSString* CNSString::NewWithUTF8String(const char* text)
{
    CNSString* string = static_cast<CNSString*>(CNSObject::Alloc(GetNSStringClass()));
    return string ? string->InitWithUTF8String(text) : nullptr;
}

CNSString* CNSString::InitWithUTF8String(const char* text)
{
    static const SEL s_Init = RegisterSelector("initWithUTF8String:");
    NoteOperation(GetClass(), s_Init, true);
    if (!text)
        RecordFault("Kit: initWithUTF8String: nil string");
    std::vector<unichar> utf16;
    if (!text || !DecodeUTF8(text, &utf16))
    {
        // This drops the caller's reference, so only the returned pointer may be used afterwards.
        Kit::Release(this);
        return nullptr;
    }
    m_UTF8 = text;
    m_UTF16.swap(utf16);
    return this;
}

const char* CNSString::GetUTF8String() const
{
    static const SEL s_UTF8String = RegisterSelector("UTF8String");
    NoteOperation(GetClass(), s_UTF8String, true);
    // The pointer belongs to this string and must not outlive it.
    return m_UTF8.c_str();
}

size_t CNSString::GetLength() const
{
    static const SEL s_Length = RegisterSelector("length");
    NoteOperation(GetClass(), s_Length, true);
    return m_UTF16.size();
}

unichar CNSString::CharacterAtIndex(size_t index) const
{
    static const SEL s_CharacterAtIndex = RegisterSelector("characterAtIndex:");
    NoteOperation(GetClass(), s_CharacterAtIndex, true);
    if (index >= m_UTF16.size())
    {
        RecordFault("Kit: characterAtIndex: index " + std::to_string(index) +
                    " out of range (length " + std::to_string(m_UTF16.size()) + ")");
        return 0;
    }
    // This can be one half of a surrogate pair.
    return m_UTF16[index];
}

bool CNSString::IsEqualToString(const CNSString* other) const
{
    static const SEL s_IsEqualToString = RegisterSelector("isEqualToString:");
    NoteOperation(GetClass(), s_IsEqualToString, true);
    // Units are compared one by one, so composed and decomposed accents differ.
    return other && other->m_UTF16 == m_UTF16;
}

} // namespace Kit
} // namespace Platform
