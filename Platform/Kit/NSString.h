#pragma once
// Kit strings ("NSString"): immutable Unicode text kept as UTF-8, measured and indexed in UTF-16
// code units as the platform does (a character outside the Basic Multilingual Plane counts 2).
//
// Contract:
// - NewWithUTF8String answers a new string (retain count 1) or null for a null pointer ("Kit:
//   initWithUTF8String: nil string") and for text that is not well-formed UTF-8 (overlong forms,
//   surrogates, code points above U+10FFFF and cut sequences are refused, without a fault: the
//   platform answers nil there too).
// - CharacterAtIndex out of range records "Kit: characterAtIndex: index <i> out of range
//   (length <n>)" and answers 0.
// - IsEqualToString compares the UTF-16 text; a null argument answers false.
// - A Quartz string (once bridged with BridgeQuartzType) answers NSString as its class; these
//   operations serve Kit strings.
//
// Threads: the UI thread's (off-thread use records a fault); strings are immutable, so reading
// one on several threads is harmless.

#include "Platform/Kit/NSObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{

typedef uint16_t unichar;

class CNSString : public CNSObject
{
public:
    static Class GetNSStringClass();
    static CNSString* NewWithUTF8String(const char* text);
    // initWithUTF8String: on an allocated string: answers this or, on failure, releases this and
    // answers null.
    CNSString* InitWithUTF8String(const char* text);

    const char* GetUTF8String() const;
    size_t GetLength() const;
    unichar CharacterAtIndex(size_t index) const;
    bool IsEqualToString(const CNSString* other) const;

    // Decodes well-formed UTF-8 into UTF-16; false for anything else.
    static bool DecodeUTF8(const char* text, std::vector<unichar>* utf16);

    static CNSObject* Create(Class cls);

private:
    explicit CNSString(Class cls);

    std::string m_UTF8;
    std::vector<unichar> m_UTF16;
};

} // namespace Kit
} // namespace Platform
