/* Preloaded into an LV2 host (LD_PRELOAD, after the sanitizer's runtime where the modules have
 * one): says on which thread the XML reader (Xerces-C) is started. It defines the library's
 * XMLPlatformUtils::Initialize, which a plug-in module calls ahead of the library's own, writes
 * one line to standard error, then goes on to the library's definition:
 *   xml reader started on the main thread
 *   xml reader started on another thread
 * A host that makes its instances on its main thread and reads no XML itself thus learns whether
 * making them started the reader on its own thread. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

typedef void (*InitializeFunction)(const char*, const char*, void*, void*);

/* xercesc_3_2::XMLPlatformUtils::Initialize(const char*, const char*, PanicHandler*,
 * MemoryManager*) */
#define INITIALIZE_NAME                                                                            \
    "_ZN11xercesc_3_216XMLPlatformUtils10InitializeEPKcS2_PNS_12PanicHandlerEPNS_13MemoryManagerE"

void _ZN11xercesc_3_216XMLPlatformUtils10InitializeEPKcS2_PNS_12PanicHandlerEPNS_13MemoryManagerE(
    const char* locale, const char* nlsHome, void* panicHandler, void* memoryManager)
{
    const int main = syscall(SYS_gettid) == getpid();
    fprintf(stderr, "xml reader started on %s\n", main ? "the main thread" : "another thread");
    /* The library came with a module opened on its own (RTLD_LOCAL): found by its name. */
    void* library = dlopen("libxerces-c-3.2.so", RTLD_NOW | RTLD_NOLOAD);
    InitializeFunction next =
        library != NULL ? (InitializeFunction)dlsym(library, INITIALIZE_NAME) : NULL;
    if (next == NULL)
    {
        fprintf(stderr, "xml start probe: the library's Initialize is not there\n");
        abort();
    }
    next(locale, nlsHome, panicHandler, memoryManager);
}
