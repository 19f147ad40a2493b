/* How often the threads of the process woke: the tests' own hosts (LV2RunHost.c, ExitingHost.cpp)
 * count the wake-ups of what a plug-in runs in their process while they sleep.
 *
 * OtherThreadsSwitches: the context switches (voluntary and not) of every thread of the process
 * but the calling one, from /proc/self/task/<tid>/status, and how many such threads there are;
 * -1 when they cannot be read. A thread that ended meanwhile is not counted.
 *
 * Threads: any thread; the counts are the kernel's. */
#ifndef LV2_TESTING_THREAD_WAKE_UPS_H
#define LV2_TESTING_THREAD_WAKE_UPS_H

#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static inline long OtherThreadsSwitches(int* threads)
{
    long total = 0;
    *threads = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == NULL)
        return -1;
    char self[32];
    snprintf(self, sizeof(self), "%ld", (long)gettid());
    for (struct dirent* task = readdir(tasks); task != NULL; task = readdir(tasks))
    {
        if (task->d_name[0] == '.' || strcmp(task->d_name, self) == 0)
            continue;
        char path[300];
        snprintf(path, sizeof(path), "/proc/self/task/%s/status", task->d_name);
        FILE* status = fopen(path, "r");
        if (status == NULL)
            continue;
        ++*threads;
        char line[256];
        long count;
        while (fgets(line, sizeof(line), status) != NULL)
            if (sscanf(line, "voluntary_ctxt_switches: %ld", &count) == 1 ||
                sscanf(line, "nonvoluntary_ctxt_switches: %ld", &count) == 1)
                total += count;
        fclose(status);
    }
    closedir(tasks);
    return total;
}

#endif
