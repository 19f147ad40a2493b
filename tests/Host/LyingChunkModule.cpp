// A plug-in module for plughost's tests: the fixture plug-in (this module's dependency, where
// the host finds every other entry point) whose state chunk record carries the length word
// PLUGHOST_TEST_CHUNK_WORD gives, as a module with a fault in its saving would hand it over.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int32_t
PlugSDK_GetChunk(void* instance, uint32_t id, void* record, int32_t capacity)
{
    using FGetChunk = int32_t (*)(void*, uint32_t, void*, int32_t);
    static const FGetChunk fixture =
        reinterpret_cast<FGetChunk>(dlsym(RTLD_NEXT, "PlugSDK_GetChunk"));
    if (fixture == nullptr)
        return -1;
    const int32_t status = fixture(instance, id, record, capacity);
    const char* word = std::getenv("PLUGHOST_TEST_CHUNK_WORD");
    if (status == 0 && word != nullptr && record != nullptr && capacity >= 4)
    {
        const int32_t length = static_cast<int32_t>(std::strtol(word, nullptr, 10));
        std::memcpy(record, &length, sizeof(length));
    }
    return status;
}
