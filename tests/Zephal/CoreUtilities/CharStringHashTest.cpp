/*
 * Pins the text hash, h = 5 * h + byte starting from 0, together with the equality objects that
 * have to agree with it, because an unordered_map needs equal keys to hash equally.
 */
#include "Zephal/CoreUtilities/CharEquals.h"
#include "Zephal/CoreUtilities/CharStringHash.h"

#include <gtest/gtest.h>

#include <unordered_map>

using Zephal::Core::CCharString;
using Zephal::CoreUtilities::CCharEquals;
using Zephal::CoreUtilities::CCharStringEquals;
using Zephal::CoreUtilities::CCharStringHash;

TEST(CharStringHash, FiveTimesHashPlusByte)
{
    CCharStringHash hash;
    EXPECT_EQ(0u, hash(""));
    // Null hashes like the empty text, in step with the equality object, which takes the two as
    // equal.
    EXPECT_EQ(0u, hash(static_cast<const char*>(nullptr)));
    EXPECT_EQ(static_cast<size_t>('a'), hash("a"));
    // With 'a' = 97 and 'b' = 98 this is 5 * 97 + 98 = 583.
    EXPECT_EQ(static_cast<size_t>(5 * 'a' + 'b'), hash("ab"));
    EXPECT_EQ(static_cast<size_t>(25 * 'a' + 5 * 'b' + 'c'), hash("abc"));
    EXPECT_EQ(hash("abc"), hash(CCharString("abc")));
    EXPECT_EQ(static_cast<size_t>(0xC3), hash("\xC3")); // bytes are unsigned
}

TEST(CharStringHash, EqualityObjects)
{
    CCharStringEquals equals;
    EXPECT_TRUE(equals("a", "a"));
    EXPECT_FALSE(equals("a", "A"));
    EXPECT_TRUE(equals(nullptr, ""));
    EXPECT_TRUE(equals(CCharString("x"), "x"));
    EXPECT_TRUE(equals(CCharString(), CCharString("")));

    CCharEquals charEquals;
    const CCharEquals& base = charEquals;
    EXPECT_TRUE(base("key", "key"));
    EXPECT_FALSE(base("key", "key2"));
}

TEST(CharStringHash, KeysAHashMap)
{
    std::unordered_map<CCharString, int, CCharStringHash, CCharStringEquals> map(193);
    map[CCharString("one")] = 1;
    map[CCharString("two")] = 2;
    // This key is a new object, so it is found by its text; a miss would insert a second "one" and
    // make the size 3.
    EXPECT_EQ(1, map[CCharString("one")]);
    EXPECT_EQ(2u, map.size());
}
