/* A small LV2 host of the tests' own, built on lilv: it runs one plug-in through what a host's
 * audio thread does to it, a row of blocks at a time, and names each row to the run() counter
 * preloaded with it (AllocCounter.c, lv2_counter_row), so that what run() does is counted per
 * row:
 *   first block          the instance's first block, controls at their defaults
 *   steady               blocks with nothing changed
 *   <symbol> every block each input control changed at every block (stepped controls through
 *                        each of their steps, the others between their ends), then set back
 *   every control every block  all of them at once
 *   <symbol> every 4 blocks, 3 s   one control flipped between two values, as automation does
 *   block of 1 frame     a block of one frame
 *   longer block         a block longer than any before: --longest N frames, else the host's
 *                        maximum, or, when it names none, twice the plug-in's own
 *
 * usage: lv2-run-host URI [--max-block N] [--flip SYMBOL] [--rate HZ] [--longest N] [--idle
 * SECONDS] With --max-block the instance gets the host's maximum and nominal block lengths
 * (options); without, it gets no options at all. With --idle the instance is made and activated and
 * never run: once what it started has settled (half a second), the host sleeps SECONDS and then
 * says how often the process's other threads woke meanwhile ("idle wake-ups N threads T": their
 * context switches, from /proc/self/task/<tid>/status), and ends. Blocks are 256 frames at 48 kHz
 * (or --rate), of noise. Exits 0 when the plug-in was run, 1 otherwise (with the reason on stderr).
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include "ThreadWakeUps.h"

#define BLOCK 256
#define MAX_URIDS 256
#define MAX_PORTS 128
#define ATOM_ROOM 8192

typedef void (*RowFunction)(const char*);

static char* g_uris[MAX_URIDS];
static uint32_t g_uriCount;

static LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri)
{
    (void)handle;
    for (uint32_t i = 0; i < g_uriCount; ++i)
        if (strcmp(g_uris[i], uri) == 0)
            return i + 1;
    if (g_uriCount == MAX_URIDS)
        return 0;
    g_uris[g_uriCount] = strdup(uri);
    return ++g_uriCount;
}

enum EKind
{
    kOther,
    kAudioIn,
    kAudioOut,
    kControlIn,
    kControlOut,
    kAtomIn,
    kAtomOut
};

struct SPort
{
    enum EKind kind;
    const char* symbol;
    float minimum, maximum, value;
    int stepped; /* integer or toggle: run through its steps */
    float* audio;
    union
    {
        LV2_Atom_Sequence sequence;
        uint8_t room[ATOM_ROOM];
    } atom;
};

static struct SPort g_ports[MAX_PORTS];
static uint32_t g_portCount;
static LilvInstance* g_instance;
static RowFunction g_row;
static LV2_URID g_sequence, g_chunk;
static double g_rate = 48000.0;

static void SleepSeconds(double seconds)
{
    struct timespec rest = {(time_t)seconds, (long)((seconds - (double)(time_t)seconds) * 1e9)};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR)
    {
    }
}

/* A sanitizer's runtime (preloaded for sanitized modules) checks its shadow of every byte the
 * plug-in reads or writes; the shadow of this program's own buffers is read here first, as the
 * program itself is not sanitized and never reads it, so that a page of it first read in run()
 * is not counted as the plug-in's fault. Without the runtime this does nothing. */
static void MapShadow(const void* memory, size_t bytes)
{
    typedef void* (*RegionFunction)(void*, size_t);
    static RegionFunction region;
    static int looked;
    if (!looked)
    {
        looked = 1;
        region = (RegionFunction)dlsym(RTLD_DEFAULT, "__asan_region_is_poisoned");
    }
    if (region != NULL)
        region((void*)memory, bytes);
}

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

/* The sanitizers' runtimes keep tables of their own in their zero-initialised data (the undefined
 * behaviour checker's cache of the dynamic types it has seen, for one): the first time a check in
 * run() lands on a page of them not written yet is a fault of the runtime, at a page that moves
 * with the process's address layout, not the plug-in's. Those pages are made resident here
 * (without changing their contents), before the first block. Without the runtimes, or on a
 * system that cannot populate, this does nothing. */
static void MapSanitizerTables(void)
{
    FILE* maps = fopen("/proc/self/maps", "r");
    if (maps == NULL)
        return;
    char line[4096];
    unsigned long runtimeEnd = 0;
    while (fgets(line, sizeof(line), maps) != NULL)
    {
        unsigned long start = 0;
        unsigned long end = 0;
        char permissions[8] = "";
        if (sscanf(line, "%lx-%lx %7s", &start, &end, permissions) != 3)
            continue;
        const int runtime =
            strstr(line, "/libasan.so") != NULL || strstr(line, "/libubsan.so") != NULL;
        const int anonymous = strchr(line, '/') == NULL && strchr(line, '[') == NULL;
        if (runtime)
            runtimeEnd = end;
        else if (anonymous && start == runtimeEnd && strncmp(permissions, "rw", 2) == 0)
            madvise((void*)start, end - start, MADV_POPULATE_WRITE);
        if (!runtime)
            runtimeEnd = 0;
    }
    fclose(maps);
}

/* The stack a block may use, written before the first block as a real-time host does for its
 * audio thread (a sanitized build's frames are large), so that run() meets no stack page for the
 * first time. */
__attribute__((noinline)) static void MapStack(void)
{
    volatile char stack[1 << 20];
    for (size_t i = 0; i < sizeof(stack); i += 4096)
        stack[i] = 0;
}

/* Waits (at most 5 s) until the process's other threads have been still for 100 ms: the work an
 * instance starts on a thread of its own when it is made (its message loop coming up) is over
 * before the first block, as in a host that opens a session before it plays. A block run while
 * that work still runs may be the first to execute a page of code it would have mapped, a fault
 * that depends on the machine's load rather than on what run() does. */
static void SettleOtherThreads(void)
{
    int threads = 0;
    long last = OtherThreadsSwitches(&threads);
    int still = 0;
    for (int step = 0; step < 100 && still < 2 && last >= 0; ++step)
    {
        SleepSeconds(0.05);
        const long now = OtherThreadsSwitches(&threads);
        still = now == last ? still + 1 : 0;
        last = now;
    }
}

static void Row(const char* name)
{
    if (g_row != NULL)
        g_row(name);
}

/* One block: the atom ports set up as a host does before each run. */
static void Block(uint32_t frames)
{
    for (uint32_t p = 0; p < g_portCount; ++p)
    {
        struct SPort* port = &g_ports[p];
        if (port->kind == kAtomIn)
        {
            port->atom.sequence.atom.size = sizeof(LV2_Atom_Sequence_Body);
            port->atom.sequence.atom.type = g_sequence;
        }
        else if (port->kind == kAtomOut)
        {
            port->atom.sequence.atom.size = ATOM_ROOM - sizeof(LV2_Atom);
            port->atom.sequence.atom.type = g_chunk;
        }
    }
    lilv_instance_run(g_instance, frames);
}

static void Blocks(int count)
{
    for (int i = 0; i < count; ++i)
        Block(BLOCK);
}

/* Value number step of a control that changes at every block. */
static float Varied(const struct SPort* port, int step)
{
    if (port->stepped)
    {
        const int steps = (int)(port->maximum - port->minimum) + 1;
        return port->minimum + (float)(step % (steps > 1 ? steps : 1));
    }
    return step % 2 == 0 ? port->maximum : port->minimum;
}

static struct SPort* PortNamed(const char* symbol)
{
    for (uint32_t p = 0; p < g_portCount; ++p)
        if (g_ports[p].kind == kControlIn && strcmp(g_ports[p].symbol, symbol) == 0)
            return &g_ports[p];
    return NULL;
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(
            stderr,
            "usage: lv2-run-host URI [--max-block N] [--flip SYMBOL] [--rate HZ] [--longest N]\n");
        return 1;
    }
    int32_t maxBlock = 0;
    const char* flip = NULL;
    double idle = 0;
    int32_t longestAsked = 0;
    for (int i = 2; i + 1 < argc; i += 2)
    {
        if (strcmp(argv[i], "--max-block") == 0)
            maxBlock = atoi(argv[i + 1]);
        else if (strcmp(argv[i], "--flip") == 0)
            flip = argv[i + 1];
        else if (strcmp(argv[i], "--idle") == 0)
            idle = atof(argv[i + 1]);
        else if (strcmp(argv[i], "--rate") == 0)
            g_rate = atof(argv[i + 1]);
        else if (strcmp(argv[i], "--longest") == 0)
            longestAsked = atoi(argv[i + 1]);
    }
    g_row = (RowFunction)dlsym(RTLD_DEFAULT, "lv2_counter_row");

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all(world);
    LilvNode* uri = lilv_new_uri(world, argv[1]);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    if (plugin == NULL)
    {
        fprintf(stderr, "lv2-run-host: no plug-in %s\n", argv[1]);
        return 1;
    }

    LV2_URID_Map map = {NULL, Map};
    g_sequence = Map(NULL, LV2_ATOM__Sequence);
    g_chunk = Map(NULL, LV2_ATOM__Chunk);
    const int32_t nominal = BLOCK;
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, Map(NULL, LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
         Map(NULL, LV2_ATOM__Int), &maxBlock},
        {LV2_OPTIONS_INSTANCE, 0, Map(NULL, LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t),
         Map(NULL, LV2_ATOM__Int), &nominal},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, NULL}};
    const LV2_Feature mapFeature = {LV2_URID__map, &map};
    const LV2_Feature optionsFeature = {LV2_OPTIONS__options, (void*)options};
    const LV2_Feature* features[] = {&mapFeature, maxBlock > 0 ? &optionsFeature : NULL, NULL};

    g_instance = lilv_plugin_instantiate(plugin, g_rate, features);
    if (g_instance == NULL)
    {
        fprintf(stderr, "lv2-run-host: %s made no instance\n", argv[1]);
        return 1;
    }

    /* The longest block: the one asked for, the host's maximum, or twice the plug-in's own
     * (4096). */
    const uint32_t longest = longestAsked > 0 ? (uint32_t)longestAsked
                             : maxBlock > 0   ? (uint32_t)maxBlock
                                              : 8192;
    LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* atom = lilv_new_uri(world, LV2_ATOM__AtomPort);
    LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
    LilvNode* integer = lilv_new_uri(world, LV2_CORE__integer);
    LilvNode* toggled = lilv_new_uri(world, LV2_CORE__toggled);
    g_portCount = lilv_plugin_get_num_ports(plugin);
    if (g_portCount > MAX_PORTS)
        g_portCount = MAX_PORTS;
    float* minimums = calloc(g_portCount, sizeof(float));
    float* maximums = calloc(g_portCount, sizeof(float));
    float* defaults = calloc(g_portCount, sizeof(float));
    lilv_plugin_get_port_ranges_float(plugin, minimums, maximums, defaults);
    uint32_t noise = 12345;
    for (uint32_t p = 0; p < g_portCount; ++p)
    {
        const LilvPort* lilvPort = lilv_plugin_get_port_by_index(plugin, p);
        struct SPort* port = &g_ports[p];
        const int in = lilv_port_is_a(plugin, lilvPort, input);
        port->symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, lilvPort));
        port->minimum = minimums[p];
        port->maximum = maximums[p];
        port->value = defaults[p] == defaults[p] ? defaults[p] : minimums[p];
        port->stepped = lilv_port_has_property(plugin, lilvPort, integer) ||
                        lilv_port_has_property(plugin, lilvPort, toggled);
        if (lilv_port_is_a(plugin, lilvPort, audio))
        {
            port->kind = in ? kAudioIn : kAudioOut;
            /* Every buffer is written here, the outputs too (run() writes over them): a page
             * that the plug-in's run() touched first would count as its fault. */
            port->audio = calloc(longest, sizeof(float));
            for (uint32_t s = 0; s < longest; ++s)
            {
                if (!in)
                {
                    port->audio[s] = 1.0f;
                    continue;
                }
                noise = noise * 1664525u + 1013904223u;
                port->audio[s] = (float)(int32_t)noise / 2147483648.0f * 0.5f;
            }
            lilv_instance_connect_port(g_instance, p, port->audio);
        }
        else if (lilv_port_is_a(plugin, lilvPort, control))
        {
            port->kind = in ? kControlIn : kControlOut;
            lilv_instance_connect_port(g_instance, p, &port->value);
        }
        else if (lilv_port_is_a(plugin, lilvPort, atom))
        {
            port->kind = in ? kAtomIn : kAtomOut;
            memset(&port->atom, 0, sizeof(port->atom));
            lilv_instance_connect_port(g_instance, p, &port->atom);
        }
        else
        {
            lilv_instance_connect_port(g_instance, p, NULL);
        }
    }
    lilv_instance_activate(g_instance);
    MapShadow(g_ports, sizeof(g_ports));
    for (uint32_t p = 0; p < g_portCount; ++p)
        if (g_ports[p].audio != NULL)
            MapShadow(g_ports[p].audio, longest * sizeof(float));
    MapSanitizerTables();
    MapStack();
    SettleOtherThreads();

    if (idle > 0)
    {
        SleepSeconds(0.5);
        int threads = 0;
        const long before = OtherThreadsSwitches(&threads);
        SleepSeconds(idle);
        const long after = OtherThreadsSwitches(&threads);
        if (before < 0 || after < 0)
        {
            fprintf(stderr, "lv2-run-host: the threads cannot be counted\n");
            return 1;
        }
        printf("idle wake-ups %ld threads %d\n", after - before, threads);
        lilv_instance_deactivate(g_instance);
        lilv_instance_free(g_instance);
        lilv_world_free(world);
        return 0;
    }

    Row("first block");
    Block(BLOCK);
    Row("steady");
    Blocks(64);

    char name[96];
    for (uint32_t p = 0; p < g_portCount; ++p)
    {
        struct SPort* port = &g_ports[p];
        if (port->kind != kControlIn)
            continue;
        snprintf(name, sizeof(name), "%s every block", port->symbol);
        Row(name);
        for (int step = 0; step < 16; ++step)
        {
            port->value = Varied(port, step);
            Block(BLOCK);
        }
        port->value = defaults[p];
        Block(BLOCK);
    }

    Row("every control every block");
    for (int step = 0; step < 16; ++step)
    {
        for (uint32_t p = 0; p < g_portCount; ++p)
            if (g_ports[p].kind == kControlIn)
                g_ports[p].value = Varied(&g_ports[p], step + (int)p);
        Block(BLOCK);
    }
    for (uint32_t p = 0; p < g_portCount; ++p)
        if (g_ports[p].kind == kControlIn)
            g_ports[p].value = defaults[p];
    Block(BLOCK);

    /* Automation of one control for 3 s: flipped between its two ends every 4 blocks. */
    struct SPort* flipped = flip != NULL ? PortNamed(flip) : NULL;
    if (flip != NULL && flipped == NULL)
    {
        fprintf(stderr, "lv2-run-host: no input control %s\n", flip);
        return 1;
    }
    if (flipped != NULL)
    {
        snprintf(name, sizeof(name), "%s every 4 blocks, 3 s", flip);
        Row(name);
        const int blocks = (int)(3.0 * g_rate / BLOCK);
        for (int b = 0; b < blocks; ++b)
        {
            if (b % 4 == 0)
                flipped->value = (b / 4) % 2 == 0 ? flipped->minimum : flipped->maximum;
            Block(BLOCK);
        }
        flipped->value = defaults[flipped - g_ports];
        Block(BLOCK);
    }

    Row("block of 1 frame");
    Block(1);
    Row("longer block");
    Block(longest);
    Row("steady after");
    Blocks(8);

    lilv_instance_deactivate(g_instance);
    lilv_instance_free(g_instance);
    for (uint32_t p = 0; p < g_portCount; ++p)
        free(g_ports[p].audio);
    free(minimums);
    free(maximums);
    free(defaults);
    lilv_node_free(audio);
    lilv_node_free(control);
    lilv_node_free(atom);
    lilv_node_free(input);
    lilv_node_free(integer);
    lilv_node_free(toggled);
    lilv_node_free(uri);
    lilv_world_free(world);
    for (uint32_t i = 0; i < g_uriCount; ++i)
        free(g_uris[i]);
    printf("ran %s\n", argv[1]);
    return 0;
}
