#pragma once
// Property objects of the drawing layer: immutable dictionaries, numbers and the two booleans.
//
// Contract:
// - DictionaryCreate copies the key and value arrays. With retainContents the dictionary
//   retains every key and value and releases them when it goes; without it (the "no callbacks"
//   form) it only points at them and the caller keeps them alive. Null keys or values, or a
//   negative count, give null. Keys are found by identity, or by equal text when both are
//   strings.
// - NumberCreate stores the value given through the pointer in the type named; NumberGetValue
//   converts it to the type asked for (false when the conversion loses the value, e.g. a
//   fraction read as an integer; the converted value is still written).
// - kBooleanTrue and kBooleanFalse live for the whole process; releasing them never frees them.
// - Null handles are accepted everywhere and give null, 0 or false.
//
// Threads: immutable after creation; reading from several threads is safe.

#include "Platform/Quartz/Object.h"

#include <cstdint>
#include <vector>

namespace Platform
{
namespace Quartz
{

enum NumberType : int
{
    kNumberSInt32Type = 3,
    kNumberSInt64Type = 4,
    kNumberFloatType = 12,
    kNumberDoubleType = 13,
    kNumberIntType = 9,
    kNumberLongType = 10,
};

class CQuartzDictionary : public CObject
{
public:
    CQuartzDictionary(const CObject* const* keys, const CObject* const* values, long count,
                      bool retainContents);

    long GetCount() const { return static_cast<long>(m_Keys.size()); }
    CObject* GetValue(const CObject* key) const;
    CObject* GetKeyAtIndex(long index) const;
    CObject* GetValueAtIndex(long index) const;

protected:
    ~CQuartzDictionary() override;

private:
    std::vector<CObject*> m_Keys;
    std::vector<CObject*> m_Values;
    bool m_RetainsContents;
};

class CQuartzNumber : public CObject
{
public:
    CQuartzNumber(double value, bool isInteger, int64_t integer);

    bool IsInteger() const { return m_IsInteger; }
    double GetDouble() const { return m_Double; }
    int64_t GetInteger() const { return m_Integer; }

private:
    double m_Double;
    int64_t m_Integer;
    bool m_IsInteger;
};

class CQuartzBoolean : public CObject
{
public:
    explicit CQuartzBoolean(bool value);
    bool GetValue() const { return m_Value; }

protected:
    // Process-wide constants: the last release never frees them.
    void OnLastRelease() override {}

private:
    bool m_Value;
};

typedef CQuartzDictionary* DictionaryRef;
typedef CQuartzNumber* NumberRef;
typedef CQuartzBoolean* BooleanRef;

extern BooleanRef const kBooleanTrue;
extern BooleanRef const kBooleanFalse;

TypeID DictionaryGetTypeID();
DictionaryRef DictionaryCreate(const CObject* const* keys, const CObject* const* values, long count,
                               bool retainContents);
long DictionaryGetCount(DictionaryRef dictionary);
// The value of the key, not retained for the caller, or null.
CObject* DictionaryGetValue(DictionaryRef dictionary, const CObject* key);

TypeID NumberGetTypeID();
NumberRef NumberCreate(NumberType type, const void* value);
bool NumberGetValue(NumberRef number, NumberType type, void* value);

TypeID BooleanGetTypeID();
bool BooleanGetValue(BooleanRef boolean);

} // namespace Quartz
} // namespace Platform
