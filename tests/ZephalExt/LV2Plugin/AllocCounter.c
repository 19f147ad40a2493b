/* Preloaded into an LV2 host (LD_PRELOAD, before any other preloaded library): counts the heap
 * allocations made inside the plug-ins' run() calls, after each instance's first block, and
 * writes them at exit to the file LV2_ALLOC_TRACE names:
 *   blocks <blocks counted> allocations <allocations in them>
 * then, for each allocation (the first 64), its call stack as "  <object>+0x<offset>" lines,
 * which scripts/alloc-trace turns into functions and lines.
 *
 * The host finds a plug-in's entry point with dlsym: the counter answers "lv2_descriptor" with
 * its own, whose descriptors are the plug-in's with run() bracketed. Allocations are seen by
 * the allocators defined here, which go on to the C library's; where the plug-ins are built with
 * AddressSanitizer (LV2_COUNT_WITH_SANITIZER), its runtime is preloaded first and owns the
 * allocators, and the counter hears of each allocation through the runtime's allocation hook. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <lv2/core/lv2.h>

#define MAX_TRACES 64
#define TRACE_DEPTH 24
#define MAX_DESCRIPTORS 16
#define MAX_INSTANCES 256

typedef const LV2_Descriptor* (*DescriptorFunction)(uint32_t);
typedef void* (*DlsymFunction)(void*, const char*);

static __thread int t_inRun;
static __thread int t_inside; /* the counter's own work: not counted */
static atomic_long g_blocks;
static atomic_long g_allocations;
static void* g_traces[MAX_TRACES][TRACE_DEPTH];
static int g_depths[MAX_TRACES];

static DescriptorFunction g_realDescriptor;
static LV2_Descriptor g_wrapped[MAX_DESCRIPTORS];
static const LV2_Descriptor* g_real[MAX_DESCRIPTORS];
static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
/* Blocks each instance has run, to pass over its first one. */
static LV2_Handle g_handles[MAX_INSTANCES];
static long g_runs[MAX_INSTANCES];

static void Count(void)
{
    if (!t_inRun || t_inside)
        return;
    long n = atomic_fetch_add(&g_allocations, 1);
    if (n < MAX_TRACES)
    {
        t_inside = 1;
        g_depths[n] = backtrace(g_traces[n], TRACE_DEPTH);
        t_inside = 0;
    }
}

/* --- The allocators ---------------------------------------------------------------------- */

#if defined(LV2_COUNT_WITH_SANITIZER)

/* The runtime's hook (its public interface; the runtime is preloaded). */
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*))
    __attribute__((weak));

static void AllocationHook(const volatile void* block, size_t size)
{
    (void)block;
    (void)size;
    Count();
}

/* The runtime takes the two hooks together or none. */
static void FreeHook(const volatile void* block)
{
    (void)block;
}

__attribute__((constructor)) static void InstallHook(void)
{
    if (__sanitizer_install_malloc_and_free_hooks == NULL ||
        __sanitizer_install_malloc_and_free_hooks(AllocationHook, FreeHook) == 0)
        fprintf(stderr, "lv2 allocation counter: the sanitizer's runtime took no hook\n");
}

#else

static void* Next(const char* name)
{
    return dlsym(RTLD_NEXT, name);
}

/* dlsym itself may ask for memory before the real allocators are known. */
static char g_early[4096];
static size_t g_earlyUsed;

void* malloc(size_t size)
{
    static void* (*real)(size_t);
    if (!real)
        real = (void* (*)(size_t))Next("malloc");
    Count();
    return real(size);
}

void* calloc(size_t count, size_t size)
{
    static void* (*real)(size_t, size_t);
    static int resolving;
    if (!real)
    {
        if (resolving)
        {
            void* p = g_early + g_earlyUsed;
            g_earlyUsed += (count * size + 15) & ~(size_t)15;
            return p;
        }
        resolving = 1;
        real = (void* (*)(size_t, size_t))Next("calloc");
        resolving = 0;
    }
    Count();
    return real(count, size);
}

void* realloc(void* block, size_t size)
{
    static void* (*real)(void*, size_t);
    if (!real)
        real = (void* (*)(void*, size_t))Next("realloc");
    Count();
    return real(block, size);
}

void free(void* block)
{
    static void (*real)(void*);
    if ((char*)block >= g_early && (char*)block < g_early + sizeof(g_early))
        return;
    if (!real)
        real = (void (*)(void*))Next("free");
    real(block);
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
    static int (*real)(void**, size_t, size_t);
    if (!real)
        real = (int (*)(void**, size_t, size_t))Next("posix_memalign");
    Count();
    return real(out, alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    static void* (*real)(size_t, size_t);
    if (!real)
        real = (void* (*)(size_t, size_t))Next("aligned_alloc");
    Count();
    return real(alignment, size);
}

/* operator new (size), new[] (size), and their aligned forms. */
#define COUNTED_NEW(symbol)                                                                        \
    void* symbol(size_t size)                                                                      \
    {                                                                                              \
        static void* (*real)(size_t);                                                              \
        if (!real)                                                                                 \
            real = (void* (*)(size_t))Next(#symbol);                                               \
        Count();                                                                                   \
        return real(size);                                                                         \
    }
COUNTED_NEW(_Znwm)
COUNTED_NEW(_Znam)
#define COUNTED_ALIGNED_NEW(symbol)                                                                \
    void* symbol(size_t size, size_t alignment)                                                    \
    {                                                                                              \
        static void* (*real)(size_t, size_t);                                                      \
        if (!real)                                                                                 \
            real = (void* (*)(size_t, size_t))Next(#symbol);                                       \
        Count();                                                                                   \
        return real(size, alignment);                                                              \
    }
COUNTED_ALIGNED_NEW(_ZnwmSt11align_val_t)
COUNTED_ALIGNED_NEW(_ZnamSt11align_val_t)

#endif

/* --- The plug-ins' run() ----------------------------------------------------------------- */

static int IndexOf(const LV2_Descriptor* descriptor)
{
    for (int i = 0; i < MAX_DESCRIPTORS; ++i)
        if (g_wrapped[i].URI != NULL && strcmp(g_wrapped[i].URI, descriptor->URI) == 0)
            return i;
    return -1;
}

static void Run(int which, LV2_Handle handle, uint32_t frames)
{
    int first = 0;
    pthread_mutex_lock(&g_lock);
    for (int i = 0; i < MAX_INSTANCES; ++i)
        if (g_handles[i] == handle || g_handles[i] == NULL)
        {
            g_handles[i] = handle;
            first = g_runs[i]++ == 0;
            break;
        }
    pthread_mutex_unlock(&g_lock);
    if (!first)
        atomic_fetch_add(&g_blocks, 1);
    t_inRun = !first;
    g_real[which]->run(handle, frames);
    t_inRun = 0;
}

#define RUN_OF(n)                                                                                  \
    static void Run##n(LV2_Handle handle, uint32_t frames)                                         \
    {                                                                                              \
        Run(n, handle, frames);                                                                    \
    }
RUN_OF(0)
RUN_OF(1)
RUN_OF(2)
RUN_OF(3)
static void (*const g_runs_of[4])(LV2_Handle, uint32_t) = {Run0, Run1, Run2, Run3};

static const LV2_Descriptor* CountingDescriptor(uint32_t index)
{
    const LV2_Descriptor* real = g_realDescriptor ? g_realDescriptor(index) : NULL;
    if (real == NULL)
        return NULL;
    pthread_mutex_lock(&g_lock);
    int i = IndexOf(real);
    for (int j = 0; i < 0 && j < 4; ++j)
        if (g_wrapped[j].URI == NULL)
        {
            g_wrapped[j] = *real;
            g_wrapped[j].run = g_runs_of[j];
            g_real[j] = real;
            i = j;
        }
    pthread_mutex_unlock(&g_lock);
    return i >= 0 ? &g_wrapped[i] : real;
}

void* dlsym(void* handle, const char* name)
{
    static DlsymFunction real;
    if (!real)
        real = (DlsymFunction)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (!real)
        real = (DlsymFunction)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    void* found = real(handle, name);
    if (found != NULL && handle != RTLD_NEXT && strcmp(name, "lv2_descriptor") == 0)
    {
        /* One plug-in library at a time is enough for the tests' hosts. */
        g_realDescriptor = (DescriptorFunction)found;
        return (void*)CountingDescriptor;
    }
    return found;
}

/* --- The report -------------------------------------------------------------------------- */

__attribute__((constructor)) static void Start(void)
{
    void* frames[4];
    t_inside = 1;
    backtrace(frames, 4); /* loads the unwinder now, not inside a block */
    t_inside = 0;
}

__attribute__((destructor)) static void Report(void)
{
    const char* path = getenv("LV2_ALLOC_TRACE");
    if (path == NULL)
        return;
    t_inside = 1;
    FILE* file = fopen(path, "w");
    if (file == NULL)
        return;
    long allocations = atomic_load(&g_allocations);
    fprintf(file, "blocks %ld allocations %ld\n", atomic_load(&g_blocks), allocations);
    for (long n = 0; n < allocations && n < MAX_TRACES; ++n)
    {
        fprintf(file, "allocation %ld:\n", n + 1);
        for (int f = 0; f < g_depths[n]; ++f)
        {
            Dl_info info;
            if (dladdr(g_traces[n][f], &info) && info.dli_fname != NULL)
                fprintf(file, "  %s+0x%lx\n", info.dli_fname,
                        (unsigned long)((char*)g_traces[n][f] - (char*)info.dli_fbase));
        }
    }
    fclose(file);
}
