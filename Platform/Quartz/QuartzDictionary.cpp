/*
 * Implements dictionaries, numbers and the two boolean constants as small objects that do not
 * change after construction. A dictionary is a pair of parallel vectors searched from the front,
 * and a number holds a double together with a 64-bit integer and a flag saying which one it was
 * made from. The create functions check their input and return null before anything is built, so
 * the constructors rely on valid arguments. Each constructor fetches its type id through a
 * function that registers the type on its first call.
 */
#include "Platform/Quartz/QuartzDictionary.h"

#include "Platform/Quartz/QuartzString.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Platform
{
namespace Quartz
{

// Entry i of both vectors forms one pair, in the order given, and duplicate keys are kept as
// separate entries. The arguments must have passed the checks in DictionaryCreate: a negative
// count would turn into a huge size in reserve.
CQuartzDictionary::CQuartzDictionary(const CObject* const* keys, const CObject* const* values,
                                     long count, bool retainContents)
    : CObject(DictionaryGetTypeID()), m_RetainsContents(retainContents)
{
    m_Keys.reserve(static_cast<size_t>(count));
    m_Values.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i)
    {
        // The dictionary hands its contents out as writable handles (retain and release need
        // them), as the platform's untyped references do.
        CObject* key = const_cast<CObject*>(keys[i]);
        CObject* value = const_cast<CObject*>(values[i]);
        if (m_RetainsContents)
        {
            Platform::Quartz::Retain(key);
            Platform::Quartz::Retain(value);
        }
        m_Keys.push_back(key);
        m_Values.push_back(value);
    }
}

CQuartzDictionary::~CQuartzDictionary()
{
    // Without retained contents the objects may already be gone by now, so the pointers must not
    // be touched.
    if (!m_RetainsContents)
        return;
    for (size_t i = 0; i < m_Keys.size(); ++i)
    {
        Platform::Quartz::Release(m_Values[i]);
        Platform::Quartz::Release(m_Keys[i]);
    }
}

// Searches twice: first for the same object, which works for a key of any type, then for equal
// text. With two distinct keys that both read "a", looking up the second object gives its own
// value, while a third string "a" gives the value of the first.
CObject* CQuartzDictionary::GetValue(const CObject* key) const
{
    if (!key)
        return nullptr;
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i] == key)
            return m_Values[i];
    // The type id is what makes the static casts below valid. Keys of other types match by
    // identity alone, so two separate number objects holding 5 are different keys.
    if (key->GetTypeID() != StringGetTypeID())
        return nullptr;
    const CQuartzString* text = static_cast<const CQuartzString*>(key);
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i]->GetTypeID() == StringGetTypeID() &&
            static_cast<const CQuartzString*>(m_Keys[i])->GetUTF8() == text->GetUTF8())
            return m_Values[i];
    return nullptr;
}

CObject* CQuartzDictionary::GetKeyAtIndex(long index) const
{
    // The range test comes before the cast, because a negative index would become a large unsigned
    // one.
    return index >= 0 && index < GetCount() ? m_Keys[static_cast<size_t>(index)] : nullptr;
}

CObject* CQuartzDictionary::GetValueAtIndex(long index) const
{
    return index >= 0 && index < GetCount() ? m_Values[static_cast<size_t>(index)] : nullptr;
}

TypeID DictionaryGetTypeID()
{
    static const TypeID type = RegisterType("Quartz.Dictionary");
    return type;
}

DictionaryRef DictionaryCreate(const CObject* const* keys, const CObject* const* values, long count,
                               bool retainContents)
{
    // A count of 0 is valid even with null arrays and makes an empty dictionary.
    if (count < 0 || (count > 0 && (!keys || !values)))
        return nullptr;
    // All entries are checked before the first retain, so a refusal leaves no reference counts to
    // undo.
    for (long i = 0; i < count; ++i)
        if (!keys[i] || !values[i])
            return nullptr;
    return new CQuartzDictionary(keys, values, count, retainContents);
}

long DictionaryGetCount(DictionaryRef dictionary)
{
    return dictionary ? dictionary->GetCount() : 0;
}

CObject* DictionaryGetValue(DictionaryRef dictionary, const CObject* key)
{
    return dictionary ? dictionary->GetValue(key) : nullptr;
}

// ---------------------------------------------------------------------------------------------

CQuartzNumber::CQuartzNumber(double value, bool isInteger, int64_t integer)
    : CObject(NumberGetTypeID()), m_Double(value), m_Integer(integer), m_IsInteger(isInteger)
{
}

TypeID NumberGetTypeID()
{
    static const TypeID type = RegisterType("Quartz.Number");
    return type;
}

// Reads 4 or 8 bytes, depending on the type. Copying them with memcpy means the pointer need not
// be aligned. A type outside the list gives null.
NumberRef NumberCreate(NumberType type, const void* value)
{
    if (!value)
        return nullptr;
    switch (type)
    {
    case kNumberSInt32Type:
    case kNumberIntType:
    {
        int32_t v;
        std::memcpy(&v, value, sizeof v);
        return new CQuartzNumber(v, true, v);
    }
    case kNumberSInt64Type:
    case kNumberLongType:
    {
        int64_t v;
        std::memcpy(&v, value, sizeof v);
        // A double holds every integer only up to 2^53: 9007199254740993 becomes 9007199254740992.
        // The integer kept beside it stays exact for integer reads.
        return new CQuartzNumber(static_cast<double>(v), true, v);
    }
    case kNumberFloatType:
    {
        float v;
        std::memcpy(&v, value, sizeof v);
        return new CQuartzNumber(v, false, 0);
    }
    case kNumberDoubleType:
    {
        double v;
        std::memcpy(&v, value, sizeof v);
        return new CQuartzNumber(v, false, 0);
    }
    }
    return nullptr;
}

namespace
{
// The integer a double converts to without undefined behaviour (saturated; NaN gives 0), and
// whether the conversion kept the value.
template <class T> T ToInteger(double v, bool* exact)
{
    if (std::isnan(v))
    {
        *exact = false;
        return 0;
    }
    // The minimum is a negative power of two and so exact as a double, which makes the equality
    // test reliable.
    if (v <= static_cast<double>(std::numeric_limits<T>::min()))
    {
        *exact = v == static_cast<double>(std::numeric_limits<T>::min());
        return std::numeric_limits<T>::min();
    }
    if (v >= static_cast<double>(std::numeric_limits<T>::max()))
    {
        *exact = false;
        return std::numeric_limits<T>::max();
    }
    // Only values strictly between the limits get here, so the cast is defined and cuts towards
    // zero: 2.75 gives 2 and is not exact, −3.0 gives −3 and is. The int64_t maximum rounds up to
    // 2^63 as a double, and the test above stops that value too.
    T r = static_cast<T>(v);
    *exact = static_cast<double>(r) == v;
    return r;
}
} // namespace

// Writes 4 or 8 bytes to value, depending on the type. With a null argument or an unknown type it
// returns false and writes nothing.
bool NumberGetValue(NumberRef number, NumberType type, void* value)
{
    if (!number || !value)
        return false;
    bool exact = true;
    switch (type)
    {
    case kNumberSInt32Type:
    case kNumberIntType:
    {
        int32_t v;
        if (number->IsInteger())
        {
            // Narrowing saturates instead of wrapping: 3000000000 is written as 2147483647 and the
            // result is false.
            int64_t i = number->GetInteger();
            exact = i >= std::numeric_limits<int32_t>::min() &&
                    i <= std::numeric_limits<int32_t>::max();
            v = exact ? static_cast<int32_t>(i)
                      : (i < 0 ? std::numeric_limits<int32_t>::min()
                               : std::numeric_limits<int32_t>::max());
        }
        else
            v = ToInteger<int32_t>(number->GetDouble(), &exact);
        std::memcpy(value, &v, sizeof v);
        return exact;
    }
    case kNumberSInt64Type:
    case kNumberLongType:
    {
        int64_t v = number->IsInteger() ? number->GetInteger()
                                        : ToInteger<int64_t>(number->GetDouble(), &exact);
        std::memcpy(value, &v, sizeof v);
        return exact;
    }
    case kNumberFloatType:
    {
        // Integers take this path through their double as well: 16777217 is written as 16777216
        // and reported as changed. NaN never equals itself, so it needs its own test to count as
        // kept.
        float v = static_cast<float>(number->GetDouble());
        std::memcpy(value, &v, sizeof v);
        return static_cast<double>(v) == number->GetDouble() || std::isnan(v);
    }
    case kNumberDoubleType:
    {
        double v = number->GetDouble();
        std::memcpy(value, &v, sizeof v);
        return true;
    }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

CQuartzBoolean::CQuartzBoolean(bool value) : CObject(BooleanGetTypeID()), m_Value(value) {}

TypeID BooleanGetTypeID()
{
    static const TypeID type = RegisterType("Quartz.Boolean");
    return type;
}

// Both constants are made during static initialisation and are null until then. Their constructor
// can already use BooleanGetTypeID, because its local static registers the type on demand.
BooleanRef const kBooleanTrue = new CQuartzBoolean(true);
BooleanRef const kBooleanFalse = new CQuartzBoolean(false);

bool BooleanGetValue(BooleanRef boolean)
{
    // Null and kBooleanFalse give the same answer here; a caller that must tell them apart has to
    // compare the handles.
    return boolean && boolean->GetValue();
}

} // namespace Quartz
} // namespace Platform
