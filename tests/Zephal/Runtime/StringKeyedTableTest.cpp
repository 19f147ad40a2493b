/*
 * Checks the hash, the bucket sizing and the key rules of TStringKeyedTable. The hash and prime
 * functions are called as statics, without a table, so their exact results are pinned apart from
 * insertion, lookup and iteration.
 */
#include "Zephal/Runtime/StringKeyedTable.h"

#include <gtest/gtest.h>

using Zephal::Core::CCharString;
using Zephal::Runtime::TStringKeyedTable;

TEST(StringKeyedTable, HashIsFiveTimesPlusEachByte)
{
    EXPECT_EQ(0u, TStringKeyedTable<int>::Hash(CCharString()));
    // The hash starts at 0 and does h = 5h + byte: 'a' gives 97, then 5 * 97 + 98 = 583.
    EXPECT_EQ(5u * 'a' + 'b', TStringKeyedTable<int>::Hash(CCharString("ab")));
    // Wraps at 32 bits.
    const CCharString longKey("{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}");
    // Bytes enter sign-extended, whatever the sign of plain char on the platform.
    uint32_t h = 0;
    for (const char* p = longKey.GetString(); *p; ++p)
        h = 5u * h + static_cast<uint32_t>(static_cast<signed char>(*p));
    EXPECT_EQ(h, TStringKeyedTable<int>::Hash(longKey));
}

TEST(StringKeyedTable, BucketCountsComeFromThePrimeList)
{
    // A count that is itself in the list is kept, as 53 and 389 are; one more moves up to the next
    // prime. Past the last prime the result stays there, below the count asked for.
    const struct
    {
        uint32_t count;
        uint32_t prime;
    } cases[] = {{0, 53},
                 {53, 53},
                 {54, 97},
                 {100, 193},
                 {194, 389},
                 {389, 389},
                 {390, 769},
                 {4294967291u, 4294967291u},
                 {4294967295u, 4294967291u}};
    for (const auto& c : cases)
        EXPECT_EQ(c.prime, TStringKeyedTable<int>::NextPrime(c.count)) << c.count;
    EXPECT_EQ(193u, TStringKeyedTable<int>().GetBucketCount());
}

TEST(StringKeyedTable, KeysAreUniqueAndComparedWithCase)
{
    TStringKeyedTable<int> table;
    EXPECT_TRUE(table.Insert("Key", 1));
    // The refused insert leaves the stored 1 alone, so the sum below is 1 + 3 + 4 = 8.
    EXPECT_FALSE(table.Insert("Key", 2));
    EXPECT_TRUE(table.Insert("key", 3));
    EXPECT_TRUE(table.Insert("", 4));
    ASSERT_NE(nullptr, table.Find("Key"));
    EXPECT_EQ(1, *table.Find("Key"));
    EXPECT_EQ(3, *table.Find("key"));
    EXPECT_EQ(4, *table.Find(""));
    EXPECT_EQ(nullptr, table.Find("KEY"));
    EXPECT_EQ(3u, table.GetCount());

    int sum = 0;
    table.ForEach([&](const CCharString&, int value) { sum += value; });
    EXPECT_EQ(8, sum);
}
