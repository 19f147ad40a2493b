#pragma once
// The framework's string-keyed hash table (the object registry, dynamic objects): chains of
// nodes in a bucket array sized from a fixed list of primes, new entries at the head of their
// chain, unique keys compared with case. The table never owns its values; an owner that keeps
// owned pointers in it deletes them through ForEach before the table goes.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include "Zephal/Core/CharString.h"
#include "Zephal/CoreUtilities/CharStringHash.h"

#include <cstdint>

namespace Zephal
{
namespace Runtime
{

template <class V> class TStringKeyedTable
{
public:
    // Sized for the expected number of entries: the first listed prime not below it.
    explicit TStringKeyedTable(uint32_t expectedCount = 100)
        : m_Buckets(nullptr), m_BucketCount(NextPrime(expectedCount)), m_Count(0)
    {
        m_Buckets = new SNode*[m_BucketCount]();
    }

    ~TStringKeyedTable()
    {
        for (uint32_t i = 0; i < m_BucketCount; ++i)
        {
            SNode* node = m_Buckets[i];
            while (node)
            {
                SNode* next = node->next;
                delete node;
                node = next;
            }
        }
        delete[] m_Buckets;
    }

    TStringKeyedTable(const TStringKeyedTable&) = delete;
    TStringKeyedTable& operator=(const TStringKeyedTable&) = delete;

    // Adds key -> value unless the key is present (then false, and the table keeps its entry).
    // The table grows before the key is looked for, so a refused insertion can still grow it.
    bool Insert(const Core::CCharString& key, const V& value)
    {
        Grow(m_Count + 1);
        SNode*& head = m_Buckets[BucketOf(key)];
        for (SNode* node = head; node; node = node->next)
        {
            if (node->key.Equals(key))
                return false;
        }
        head = new SNode{key, value, head};
        ++m_Count;
        return true;
    }

    // The value stored under the key, or null.
    const V* Find(const Core::CCharString& key) const
    {
        for (const SNode* node = m_Buckets[BucketOf(key)]; node; node = node->next)
        {
            if (node->key.Equals(key))
                return &node->value;
        }
        return nullptr;
    }

    // Calls f(key, value) for every entry, in no particular order.
    template <class F> void ForEach(F f) const
    {
        for (uint32_t i = 0; i < m_BucketCount; ++i)
        {
            for (const SNode* node = m_Buckets[i]; node; node = node->next)
                f(node->key, node->value);
        }
    }

    uint32_t GetCount() const { return m_Count; }
    uint32_t GetBucketCount() const { return m_BucketCount; }

    // h = 5 * h + c over the key's bytes read as unsigned, wrapping at 32 bits.
    static uint32_t Hash(const Core::CCharString& key)
    {
        return static_cast<uint32_t>(CoreUtilities::CCharStringHash()(key));
    }

    // The first prime of the growth list that is not below count (the last one beyond it).
    static uint32_t NextPrime(uint32_t count)
    {
        static const uint32_t kPrimes[] = {
            53u,        97u,        193u,       389u,       769u,        1543u,       3079u,
            6151u,      12289u,     24593u,     49157u,     98317u,      196613u,     393241u,
            786433u,    1572869u,   3145739u,   6291469u,   12582917u,   25165843u,   50331653u,
            100663319u, 201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u, 4294967291u};
        for (uint32_t prime : kPrimes)
        {
            if (prime >= count)
                return prime;
        }
        return kPrimes[sizeof(kPrimes) / sizeof(kPrimes[0]) - 1];
    }

private:
    struct SNode
    {
        Core::CCharString key;
        V value;
        SNode* next;
    };

    uint32_t BucketOf(const Core::CCharString& key) const { return Hash(key) % m_BucketCount; }

    void Grow(uint32_t needed)
    {
        if (needed <= m_BucketCount)
            return;
        const uint32_t bucketCount = NextPrime(needed);
        if (bucketCount <= m_BucketCount)
            return;
        SNode** buckets = new SNode*[bucketCount]();
        for (uint32_t i = 0; i < m_BucketCount; ++i)
        {
            SNode* node = m_Buckets[i];
            while (node)
            {
                SNode* next = node->next;
                SNode*& head = buckets[Hash(node->key) % bucketCount];
                node->next = head;
                head = node;
                node = next;
            }
        }
        delete[] m_Buckets;
        m_Buckets = buckets;
        m_BucketCount = bucketCount;
    }

    SNode** m_Buckets;
    uint32_t m_BucketCount;
    uint32_t m_Count;
};

} // namespace Runtime
} // namespace Zephal
