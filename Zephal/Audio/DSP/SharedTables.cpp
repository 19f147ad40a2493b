#include "Zephal/Audio/DSP/SharedTables.h"

#include <cstring>
#include <mutex>
#include <new>

namespace Zephal
{
namespace Audio
{
namespace DSP
{
namespace
{

// One built table: a header, then the table on the next 64-byte boundary.
struct SEntry
{
    CSharedTables::Builder builder;
    int n;
    SEntry* next;
    void* table;
};

constexpr size_t kAlignment = 64;

// The built tables, newest first, freed when the module is unloaded: the list is a plain
// pointer, so that the tables stay reachable (not leaked) up to then.
struct SStore
{
    ~SStore()
    {
        while (head != nullptr)
        {
            SEntry* next = head->next;
            ::operator delete(head->table, std::align_val_t(kAlignment));
            delete head;
            head = next;
        }
    }

    std::mutex lock;
    SEntry* head = nullptr;
    int count = 0;
};

// Not a function's static: its guard would be one more lock on every call.
SStore g_Store;

} // namespace

const void* CSharedTables::Get(Builder builder, int n, size_t bytes)
{
    if (builder == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(g_Store.lock);
    for (const SEntry* e = g_Store.head; e != nullptr; e = e->next)
        if (e->builder == builder && e->n == n)
            return e->table;
    SEntry* entry = new (std::nothrow) SEntry{builder, n, g_Store.head, nullptr};
    if (entry == nullptr)
        return nullptr;
    entry->table =
        ::operator new(bytes > 0 ? bytes : 1, std::align_val_t(kAlignment), std::nothrow);
    if (entry->table == nullptr)
    {
        delete entry;
        return nullptr;
    }
    // Entries a builder leaves alone read as zeros, the same in every process.
    std::memset(entry->table, 0, bytes);
    builder(entry->table, n);
    g_Store.head = entry;
    ++g_Store.count;
    return entry->table;
}

int CSharedTables::GetCount()
{
    std::lock_guard<std::mutex> guard(g_Store.lock);
    return g_Store.count;
}

} // namespace DSP
} // namespace Audio
} // namespace Zephal
