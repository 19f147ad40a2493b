// Preloaded into fuzz_wave_input for its oracle's own test (wave-oracle-fault-test.sh): a reader
// that gets every frame wrong. Each frame the sound-file library decodes for plughost's input
// comes back changed (1 added to each sample), while a file the library opens by its path (the
// oracle's reference, and nothing of plughost's) is read as it is.
#include <sndfile.h>

#include <dlfcn.h>

#include <mutex>
#include <set>

namespace
{

std::mutex g_Lock;
std::set<SNDFILE*>& References()
{
    static std::set<SNDFILE*> references;
    return references;
}

template <typename F> F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" SNDFILE* sf_open(const char* path, int mode, SF_INFO* info)
{
    static const auto next = Next<SNDFILE* (*)(const char*, int, SF_INFO*)>("sf_open");
    SNDFILE* file = next(path, mode, info);
    if (file != nullptr)
    {
        std::lock_guard<std::mutex> guard(g_Lock);
        References().insert(file);
    }
    return file;
}

extern "C" int sf_close(SNDFILE* file)
{
    static const auto next = Next<int (*)(SNDFILE*)>("sf_close");
    {
        std::lock_guard<std::mutex> guard(g_Lock);
        References().erase(file);
    }
    return next(file);
}

extern "C" sf_count_t sf_readf_float(SNDFILE* file, float* frames, sf_count_t count)
{
    static const auto next = Next<sf_count_t (*)(SNDFILE*, float*, sf_count_t)>("sf_readf_float");
    const sf_count_t got = next(file, frames, count);
    {
        std::lock_guard<std::mutex> guard(g_Lock);
        if (References().count(file) != 0)
            return got;
    }
    SF_INFO info = {};
    sf_command(file, SFC_GET_CURRENT_SF_INFO, &info, sizeof info);
    for (sf_count_t i = 0; i < got * info.channels; ++i)
        frames[i] += 1.0f;
    return got;
}
