/* The load probe of the module load rows: a bare process (C, libc only) that loads one library
 * as a host loads a plug-in module (dlopen, RTLD_NOW | RTLD_LOCAL) and prints, on one line, the
 * wall seconds the dlopen took, the number of objects it added to the process, whether one of
 * them is a GL library (OSMesa, LLVM, GLU, the GL dispatch libraries) and the process's peak
 * resident memory in KiB (VmHWM: the system's account of a child's peak also holds its parent's
 * size at the fork). Exit status 1 when the library cannot be loaded. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int g_Objects;
static int g_GL;

static int Count(struct dl_phdr_info* info, size_t size, void* data)
{
    static const char* const kGL[] = {"libOSMesa", "libGLU",        "libGL.",   "libGLX",
                                      "libOpenGL", "libGLdispatch", "libglapi", "libLLVM"};
    const char* name = info->dlpi_name ? info->dlpi_name : "";
    const char* file = strrchr(name, '/');
    (void)size;
    (void)data;
    file = file ? file + 1 : name;
    ++g_Objects;
    for (size_t i = 0; i < sizeof(kGL) / sizeof(kGL[0]); ++i)
        if (strncmp(file, kGL[i], strlen(kGL[i])) == 0)
            g_GL = 1;
    return 0;
}

/* The peak resident size of this process's memory (KiB), -1 when unknown. */
static long PeakKiB(void)
{
    FILE* status = fopen("/proc/self/status", "r");
    char line[256];
    long peak = -1;
    if (!status)
        return -1;
    while (fgets(line, sizeof line, status))
        if (strncmp(line, "VmHWM:", 6) == 0)
            peak = strtol(line + 6, NULL, 10);
    fclose(status);
    return peak;
}

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <library>\n", argv[0]);
        return 2;
    }
    dl_iterate_phdr(Count, NULL);
    const int before = g_Objects;
    const double start = Now();
    void* handle = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    const double seconds = Now() - start;
    if (!handle)
    {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    g_Objects = 0;
    g_GL = 0;
    dl_iterate_phdr(Count, NULL);
    printf("%.9f %d %d %ld\n", seconds, g_Objects - before, g_GL, PeakKiB());
    return 0;
}
