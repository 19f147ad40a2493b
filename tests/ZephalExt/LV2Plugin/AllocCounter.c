/* Preloaded into an LV2 host (LD_PRELOAD, before any other preloaded library): counts what the
 * plug-ins' run() calls must never do, from each instance's first block on: heap allocations,
 * system calls, waits on locks and page faults. At exit it writes them to the file
 * LV2_ALLOC_TRACE names, a line per row of blocks:
 *   row<TAB><name><TAB>blocks <n> allocations <n> syscalls <n> locks <n> faults <n>
 * then, for the first events of each kind in each row, what they were and their call stack as "
 * <object>+0x<offset>" lines, which scripts/alloc-trace turns into functions and lines.
 *
 * Rows: each instance's first block counts in "first block"; the others in the row the host
 * named last through lv2_counter_row (a host of the tests' own names what it does to the
 * plug-in), or in "later blocks".
 *
 * The host finds a plug-in's entry point with dlsym: the counter answers "lv2_descriptor" with
 * its own, whose descriptors are the plug-in's with run() bracketed.
 *
 * Allocations are seen by the allocators defined here, which go on to the C library's; where the
 * plug-ins are built with AddressSanitizer (LV2_COUNT_WITH_SANITIZER), its runtime owns the
 * allocators, and the counter hears of each allocation through the runtime's allocation hook.
 *
 * System calls: the first thread that runs a block is put under a seccomp filter that hands each
 * of its system calls to a watcher thread of the counter's, which counts those made inside run()
 * (with the instruction that made them) and lets every call go on unchanged. A kernel without
 * the user notifications reports -1 syscalls.
 *
 * Locks: pthread_mutex_lock, the timed and reader/writer forms, spin locks, semaphores and
 * condition waits, and the guard of a function's static variable that is not yet made
 * (__cxa_guard_acquire), are defined here and go on to the next definition; where the sanitizer's
 * runtime defines one too, its definition goes on to the counter's. A try-lock never waits and
 * is not counted. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <errno.h>
#include <execinfo.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <linux/filter.h>
#include <linux/seccomp.h>

#include <lv2/core/lv2.h>

#define MAX_EVENTS 256
#define TRACES_PER_KIND 4 /* events of a kind traced per row */
#define TRACE_DEPTH 32
#define MAX_DESCRIPTORS 16
#define MAX_INSTANCES 256
#define MAX_ROWS 96
#define ROW_NAME 80

enum
{
    kAllocation = 0,
    kSyscall = 1,
    kLock = 2
};

typedef const LV2_Descriptor* (*DescriptorFunction)(uint32_t);
typedef void* (*DlsymFunction)(void*, const char*);

struct SRow
{
    char name[ROW_NAME];
    atomic_long blocks;
    atomic_long counts[3];
    atomic_long faults;
};

struct SEvent
{
    int kind;
    int row;
    long detail; /* the system call's number, or the lock's function */
    int depth;
    void* frames[TRACE_DEPTH];
};

static __thread int t_inRun;
static __thread int t_inside; /* the counter's own work: not counted */
static struct SRow g_rows[MAX_ROWS];
static atomic_int g_rowCount;
static atomic_int g_currentRow = -1; /* the row of the block being run */
static atomic_int g_hostRow = -1;    /* the row the host named last */
static atomic_long g_events;
static struct SEvent g_traces[MAX_EVENTS];

static DescriptorFunction g_realDescriptor;
static LV2_Descriptor g_wrapped[MAX_DESCRIPTORS];
static const LV2_Descriptor* g_real[MAX_DESCRIPTORS];
static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
/* Blocks each instance has run, to tell its first one. */
static LV2_Handle g_handles[MAX_INSTANCES];
static long g_runs[MAX_INSTANCES];

/* The thread whose system calls are watched, and whether it is inside run() now. */
static atomic_int g_watchedThread;
static atomic_int g_watchedInRun;
static atomic_int g_syscallsWatched;

/* The C library's dlsym (the counter's own answers "lv2_descriptor" and the locks). */
static DlsymFunction RealDlsym(void)
{
    static DlsymFunction real;
    if (!real)
        real = (DlsymFunction)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (!real)
        real = (DlsymFunction)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    return real;
}

/* The definition after the counter's. */
static void* Next(const char* name)
{
    return RealDlsym()(RTLD_NEXT, name);
}

/* The definition after the counter's, or the C++ library's where the program has none: the C++
 * library may be the plug-in's alone (loaded with it, outside the global scope), as it is in a
 * host written in C. */
static void* NextOrCxx(const char* name)
{
    void* found = Next(name);
    if (found == NULL)
    {
        void* library = dlopen("libstdc++.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (library != NULL)
            found = RealDlsym()(library, name);
    }
    return found;
}

/* A row by its name, made on first use (no allocation: the rows are a fixed table). */
static int RowNamed(const char* name)
{
    int count = atomic_load(&g_rowCount);
    for (int i = 0; i < count; ++i)
        if (strncmp(g_rows[i].name, name, ROW_NAME - 1) == 0)
            return i;
    if (count >= MAX_ROWS)
        return MAX_ROWS - 1;
    strncpy(g_rows[count].name, name, ROW_NAME - 1);
    atomic_store(&g_rowCount, count + 1);
    return count;
}

/* The host's name for the blocks it runs from now on (between blocks, on its audio thread). */
__attribute__((visibility("default"))) void lv2_counter_row(const char* name)
{
    pthread_mutex_lock(&g_lock);
    atomic_store(&g_hostRow, RowNamed(name != NULL ? name : "later blocks"));
    pthread_mutex_unlock(&g_lock);
}

static void Record(int kind, long detail, void* const* frames, int depth)
{
    int row = atomic_load(&g_currentRow);
    if (row < 0)
        return;
    if (atomic_fetch_add(&g_rows[row].counts[kind], 1) >= TRACES_PER_KIND)
        return;
    long n = atomic_fetch_add(&g_events, 1);
    if (n >= MAX_EVENTS)
        return;
    struct SEvent* event = &g_traces[n];
    event->kind = kind;
    event->row = row;
    event->detail = detail;
    if (frames != NULL)
    {
        memcpy(event->frames, frames, sizeof(void*) * (size_t)depth);
        event->depth = depth;
    }
    else
    {
        /* The stack is taken on the counted thread: the runtime's walk of it makes calls of its
         * own, which are the counter's, not the plug-in's. */
        t_inside = 1;
        const int watching = atomic_exchange(&g_watchedInRun, 0);
        event->depth = backtrace(event->frames, TRACE_DEPTH);
        atomic_store(&g_watchedInRun, watching);
        t_inside = 0;
    }
}

static void Count(int kind, long detail)
{
    if (!t_inRun || t_inside)
        return;
    Record(kind, detail, NULL, 0);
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
    Count(kAllocation, (long)size);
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

/* dlsym itself may ask for memory before the real allocators are known. */
static char g_early[4096];
static size_t g_earlyUsed;

void* malloc(size_t size)
{
    static void* (*real)(size_t);
    if (!real)
        real = (void* (*)(size_t))Next("malloc");
    Count(kAllocation, (long)size);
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
    Count(kAllocation, (long)(count * size));
    return real(count, size);
}

void* realloc(void* block, size_t size)
{
    static void* (*real)(void*, size_t);
    if (!real)
        real = (void* (*)(void*, size_t))Next("realloc");
    Count(kAllocation, (long)size);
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
    Count(kAllocation, (long)size);
    return real(out, alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    static void* (*real)(size_t, size_t);
    if (!real)
        real = (void* (*)(size_t, size_t))Next("aligned_alloc");
    Count(kAllocation, (long)size);
    return real(alignment, size);
}

/* operator new (size), new[] (size), and their aligned forms. Each counts one allocation: what
 * the next definition asks of the allocators below it in turn (new[] asks new, new asks malloc)
 * is the same block, not counted again. */
#define COUNTED_NEW(symbol)                                                                        \
    void* symbol(size_t size)                                                                      \
    {                                                                                              \
        static void* (*real)(size_t);                                                              \
        if (!real)                                                                                 \
            real = (void* (*)(size_t))NextOrCxx(#symbol);                                          \
        Count(kAllocation, (long)size);                                                            \
        const int inside = t_inside;                                                               \
        t_inside = 1;                                                                              \
        void* block = real(size);                                                                  \
        t_inside = inside;                                                                         \
        return block;                                                                              \
    }
COUNTED_NEW(_Znwm)
COUNTED_NEW(_Znam)
#define COUNTED_ALIGNED_NEW(symbol)                                                                \
    void* symbol(size_t size, size_t alignment)                                                    \
    {                                                                                              \
        static void* (*real)(size_t, size_t);                                                      \
        if (!real)                                                                                 \
            real = (void* (*)(size_t, size_t))NextOrCxx(#symbol);                                  \
        Count(kAllocation, (long)size);                                                            \
        const int inside = t_inside;                                                               \
        t_inside = 1;                                                                              \
        void* block = real(size, alignment);                                                       \
        t_inside = inside;                                                                         \
        return block;                                                                              \
    }
COUNTED_ALIGNED_NEW(_ZnwmSt11align_val_t)
COUNTED_ALIGNED_NEW(_ZnamSt11align_val_t)

#endif

/* --- The locks ----------------------------------------------------------------------------- */

/* The functions that wait, by the number a lock event carries. */
static const char* const kLockNames[] = {"pthread_mutex_lock",
                                         "pthread_mutex_timedlock",
                                         "pthread_rwlock_rdlock",
                                         "pthread_rwlock_wrlock",
                                         "pthread_rwlock_timedrdlock",
                                         "pthread_rwlock_timedwrlock",
                                         "pthread_spin_lock",
                                         "sem_wait",
                                         "sem_timedwait",
                                         "pthread_cond_wait",
                                         "pthread_cond_timedwait",
                                         "__cxa_guard_acquire"};

/* Each lock function has a local name too (Own_<name>): the address the runtime is given must be
 * the counter's definition, which the exported name, interposed by the runtime's, is not. */
#define COUNTED_LOCK(index, symbol, type)                                                          \
    static int Own_##symbol(type* lock)                                                            \
    {                                                                                              \
        static int (*real)(type*);                                                                 \
        if (!real)                                                                                 \
            real = (int (*)(type*))Next(#symbol);                                                  \
        Count(kLock, index);                                                                       \
        return real(lock);                                                                         \
    }                                                                                              \
    int symbol(type* lock)                                                                         \
    {                                                                                              \
        return Own_##symbol(lock);                                                                 \
    }
#define COUNTED_TIMED_LOCK(index, symbol, type)                                                    \
    static int Own_##symbol(type* lock, const struct timespec* until)                              \
    {                                                                                              \
        static int (*real)(type*, const struct timespec*);                                         \
        if (!real)                                                                                 \
            real = (int (*)(type*, const struct timespec*))Next(#symbol);                          \
        Count(kLock, index);                                                                       \
        return real(lock, until);                                                                  \
    }                                                                                              \
    int symbol(type* lock, const struct timespec* until)                                           \
    {                                                                                              \
        return Own_##symbol(lock, until);                                                          \
    }
COUNTED_LOCK(0, pthread_mutex_lock, pthread_mutex_t)
COUNTED_TIMED_LOCK(1, pthread_mutex_timedlock, pthread_mutex_t)
COUNTED_LOCK(2, pthread_rwlock_rdlock, pthread_rwlock_t)
COUNTED_LOCK(3, pthread_rwlock_wrlock, pthread_rwlock_t)
COUNTED_TIMED_LOCK(4, pthread_rwlock_timedrdlock, pthread_rwlock_t)
COUNTED_TIMED_LOCK(5, pthread_rwlock_timedwrlock, pthread_rwlock_t)
COUNTED_LOCK(6, pthread_spin_lock, pthread_spinlock_t)
COUNTED_LOCK(7, sem_wait, sem_t)
COUNTED_TIMED_LOCK(8, sem_timedwait, sem_t)

int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    static int (*real)(pthread_cond_t*, pthread_mutex_t*);
    if (!real)
        real = (int (*)(pthread_cond_t*, pthread_mutex_t*))dlvsym(RTLD_NEXT, "pthread_cond_wait",
                                                                  "GLIBC_2.3.2");
    if (!real)
        real = (int (*)(pthread_cond_t*, pthread_mutex_t*))Next("pthread_cond_wait");
    Count(kLock, 9);
    return real(condition, mutex);
}

int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex,
                           const struct timespec* until)
{
    static int (*real)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
    if (!real)
        real = (int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*))dlvsym(
            RTLD_NEXT, "pthread_cond_timedwait", "GLIBC_2.3.2");
    if (!real)
        real = (int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*))Next(
            "pthread_cond_timedwait");
    Count(kLock, 10);
    return real(condition, mutex, until);
}

/* A function's static variable made on first use takes the process's guard lock. */
int __cxa_guard_acquire(int64_t* guard)
{
    static int (*real)(int64_t*);
    if (!real)
        real = (int (*)(int64_t*))NextOrCxx("__cxa_guard_acquire");
    Count(kLock, 11);
    return real(guard);
}

static const struct
{
    const char* name;
    void* function;
} kOwnLocks[] = {{"pthread_mutex_lock", (void*)Own_pthread_mutex_lock},
                 {"pthread_mutex_timedlock", (void*)Own_pthread_mutex_timedlock},
                 {"sem_wait", (void*)Own_sem_wait},
                 {"sem_timedwait", (void*)Own_sem_timedwait}};

/* --- The system calls ---------------------------------------------------------------------- */

static const struct
{
    long number;
    const char* name;
} kSyscallNames[] = {
    {SYS_read, "read"},
    {SYS_write, "write"},
    {SYS_openat, "openat"},
    {SYS_close, "close"},
    {SYS_mmap, "mmap"},
    {SYS_munmap, "munmap"},
    {SYS_mprotect, "mprotect"},
    {SYS_madvise, "madvise"},
    {SYS_brk, "brk"},
    {SYS_futex, "futex"},
    {SYS_mremap, "mremap"},
    {SYS_sched_yield, "sched_yield"},
    {SYS_clock_nanosleep, "clock_nanosleep"},
    {SYS_nanosleep, "nanosleep"},
    {SYS_getrandom, "getrandom"},
    {SYS_newfstatat, "newfstatat"},
    {SYS_gettid, "gettid"},
    {SYS_rt_sigprocmask, "rt_sigprocmask"},
};

static const char* SyscallName(long number)
{
    for (size_t i = 0; i < sizeof(kSyscallNames) / sizeof(kSyscallNames[0]); ++i)
        if (kSyscallNames[i].number == number)
            return kSyscallNames[i].name;
    return "?";
}

/* The code of the sanitizers' runtimes loaded (the address sanitizer's, and the undefined
 * behaviour sanitizer's the modules bring), found when the watch starts. */
#define MAX_RUNTIMES 4
static uintptr_t g_runtimeStarts[MAX_RUNTIMES];
static uintptr_t g_runtimeEnds[MAX_RUNTIMES];
static int g_runtimes;

static int FindRuntimes(struct dl_phdr_info* info, size_t size, void* unused)
{
    (void)size;
    (void)unused;
    const char* slash = info->dlpi_name != NULL ? strrchr(info->dlpi_name, '/') : NULL;
    const char* name = slash != NULL ? slash + 1 : (info->dlpi_name != NULL ? info->dlpi_name : "");
    if (strncmp(name, "libasan.so", 10) != 0 && strncmp(name, "libubsan.so", 11) != 0)
        return 0;
    for (int i = 0; i < info->dlpi_phnum && g_runtimes < MAX_RUNTIMES; ++i)
    {
        const ElfW(Phdr)* segment = &info->dlpi_phdr[i];
        if (segment->p_type != PT_LOAD || (segment->p_flags & PF_X) == 0)
            continue;
        g_runtimeStarts[g_runtimes] = info->dlpi_addr + segment->p_vaddr;
        g_runtimeEnds[g_runtimes] = g_runtimeStarts[g_runtimes] + segment->p_memsz;
        ++g_runtimes;
    }
    return 0;
}

static int InRuntime(uintptr_t at)
{
    for (int i = 0; i < g_runtimes; ++i)
        if (at >= g_runtimeStarts[i] && at < g_runtimeEnds[i])
            return 1;
    return 0;
}

/* The watcher's end of the filter: -1 until the filter is in place, -2 when it could not be. */
static atomic_int g_listener = -1;

/* Answers every call of the watched thread with "go on", counting those made inside run(). Makes
 * no allocation and takes no lock: the watched thread may hold the allocator's. */
static void* Watch(void* unused)
{
    (void)unused;
    const struct timespec pause = {0, 1000000};
    while (atomic_load(&g_listener) == -1)
        nanosleep(&pause, NULL);
    const int listener = atomic_load(&g_listener);
    if (listener < 0)
        return NULL;
    void* pendingPipe = 0;
    static union
    {
        struct seccomp_notif notif;
        char room[4096];
    } request;
    static union
    {
        struct seccomp_notif_resp resp;
        char room[4096];
    } response;
    for (;;)
    {
        memset(&request, 0, sizeof(request));
        if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request.notif) != 0)
        {
            if (errno == EINTR || errno == ENOENT)
                continue;
            return NULL;
        }
        if ((int)request.notif.pid == atomic_load(&g_watchedThread) && atomic_load(&g_watchedInRun))
        {
            const uintptr_t at = (uintptr_t)request.notif.data.instruction_pointer;
            const long number = (long)request.notif.data.nr;
            /* The runtime's own calls are its work, not the plug-in's: an allocation it makes
             * room for is counted as the allocation, and its probe of memory (a pipe written
             * to and closed by the runtime) when it checks a dynamic type the first time. */
            const int runtimes = InRuntime(at);
            if (pendingPipe != 0 && !runtimes)
                Record(kSyscall, SYS_pipe2, &pendingPipe, 1);
            pendingPipe = 0;
            if (number == SYS_pipe2 && g_runtimes > 0)
                pendingPipe = (void*)at;
            else if (!runtimes)
                Record(kSyscall, number, (void* const*)&at, 1);
        }
        memset(&response, 0, sizeof(response));
        response.resp.id = request.notif.id;
        response.resp.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response.resp);
    }
}

/* Puts the calling thread's system calls under the watcher (once, for the first thread that
 * runs a block). The watcher is started before the filter: once the filter is in place, every
 * call of this thread waits for it. */
static void WatchThisThread(void)
{
    static atomic_int tried;
    if (atomic_exchange(&tried, 1))
        return;
    dl_iterate_phdr(FindRuntimes, NULL);
    pthread_t watcher;
    if (pthread_create(&watcher, NULL, Watch, NULL) != 0)
        return;
    pthread_detach(watcher);
    struct sock_filter filter[] = {BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF)};
    struct sock_fprog program = {1, filter};
    atomic_store(&g_watchedThread, (int)syscall(SYS_gettid));
    long listener = -2;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
        listener = syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER,
                           &program);
    if (listener < 0)
    {
        atomic_store(&g_listener, -2);
        return;
    }
    atomic_store(&g_syscallsWatched, 1);
    atomic_store(&g_listener, (int)listener);
}

/* --- The plug-ins' run() ----------------------------------------------------------------- */

static int IndexOf(const LV2_Descriptor* descriptor)
{
    for (int i = 0; i < MAX_DESCRIPTORS; ++i)
        if (g_wrapped[i].URI != NULL && strcmp(g_wrapped[i].URI, descriptor->URI) == 0)
            return i;
    return -1;
}

/* The page faults of the calling thread so far, minor and major: memory or code that run() meets
 * for the first time (what the instance could have had mapped when it was made or activated). */
static long ThreadFaults(void)
{
    struct rusage usage;
    if (getrusage(RUSAGE_THREAD, &usage) != 0)
        return 0;
    return usage.ru_minflt + usage.ru_majflt;
}

static void Run(int which, LV2_Handle handle, uint32_t frames)
{
    t_inside = 1;
    WatchThisThread();
    int first = 0;
    pthread_mutex_lock(&g_lock);
    for (int i = 0; i < MAX_INSTANCES; ++i)
        if (g_handles[i] == handle || g_handles[i] == NULL)
        {
            g_handles[i] = handle;
            first = g_runs[i]++ == 0;
            break;
        }
    int row = first ? RowNamed("first block") : atomic_load(&g_hostRow);
    if (row < 0)
        row = RowNamed("later blocks");
    pthread_mutex_unlock(&g_lock);
    atomic_fetch_add(&g_rows[row].blocks, 1);
    atomic_store(&g_currentRow, row);
    const int watched = (int)syscall(SYS_gettid) == atomic_load(&g_watchedThread);
    const long faultsBefore = ThreadFaults();
    t_inside = 0;
    if (watched)
        atomic_store(&g_watchedInRun, 1);
    t_inRun = 1;
    g_real[which]->run(handle, frames);
    t_inRun = 0;
    atomic_store(&g_watchedInRun, 0);
    t_inside = 1;
    atomic_fetch_add(&g_rows[row].faults, ThreadFaults() - faultsBefore);
    t_inside = 0;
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

/* strcmp of our own: the runtime asks for its functions before its strcmp can call anything. */
static int Same(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
        ++a, ++b;
    return *a == *b;
}

void* dlsym(void* handle, const char* name)
{
    /* The sanitizer's runtime, preloaded before the counter, defines pthread_mutex_lock and
     * sem_wait too, and looks for the definitions its own go on to as the next ones: those are
     * the counter's. */
    if (handle == RTLD_NEXT)
        for (size_t i = 0; i < sizeof(kOwnLocks) / sizeof(kOwnLocks[0]); ++i)
            if (Same(name, kOwnLocks[i].name))
                return kOwnLocks[i].function;
    void* found = RealDlsym()(handle, name);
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

static void WriteFrames(FILE* file, void* const* frames, int depth)
{
    for (int f = 0; f < depth; ++f)
    {
        Dl_info info;
        if (dladdr(frames[f], &info) && info.dli_fname != NULL)
            fprintf(file, "  %s+0x%lx\n", info.dli_fname,
                    (unsigned long)((char*)frames[f] - (char*)info.dli_fbase));
    }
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
    const int watched = atomic_load(&g_syscallsWatched);
    const int rows = atomic_load(&g_rowCount);
    for (int r = 0; r < rows; ++r)
        fprintf(file, "row\t%s\tblocks %ld allocations %ld syscalls %ld locks %ld faults %ld\n",
                g_rows[r].name, atomic_load(&g_rows[r].blocks),
                atomic_load(&g_rows[r].counts[kAllocation]),
                watched ? atomic_load(&g_rows[r].counts[kSyscall]) : -1L,
                atomic_load(&g_rows[r].counts[kLock]), atomic_load(&g_rows[r].faults));
    const long events = atomic_load(&g_events);
    for (long n = 0; n < events && n < MAX_EVENTS; ++n)
    {
        const struct SEvent* event = &g_traces[n];
        const char* row = g_rows[event->row].name;
        if (event->kind == kAllocation)
            fprintf(file, "allocation of %ld bytes in \"%s\":\n", event->detail, row);
        else if (event->kind == kSyscall)
            fprintf(file, "syscall %ld (%s) in \"%s\", made at:\n", event->detail,
                    SyscallName(event->detail), row);
        else
            fprintf(file, "lock (%s) in \"%s\":\n", kLockNames[event->detail], row);
        WriteFrames(file, event->frames, event->depth);
    }
    fclose(file);
}
