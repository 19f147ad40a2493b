#pragma once
// Threads: the host's main thread, unless said otherwise above; nothing is locked.
/* The plain C interface between a plug-in module and the host program that loads it.
 *
 * A plug-in module exports the two entry points and the PlugSDK_ functions below, nothing
 * else. The host opens the module (dlopen with RTLD_NOW | RTLD_LOCAL), calls NewMachOPlugIn
 * with its services, drives the plug-in through the returned group and the instances it
 * creates, and ends with CloseMachOPlugIn. Handles are opaque; the host reference of an
 * instance is a 32-bit token the host chooses, never a pointer. All functions answer a status
 * (PlugSDK_NoError = 0, negative on failure) unless stated otherwise. */

#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

#define PLUGSDK_EXPORT __attribute__((visibility("default")))
#define PLUGSDK_INTERFACE_VERSION 1

    typedef struct PlugSDK_Group PlugSDK_Group;
    typedef struct PlugSDK_Instance PlugSDK_Instance;
    typedef struct PlugSDK_Port PlugSDK_Port;     /* a graphics port of a host window */
    typedef struct PlugSDK_Window PlugSDK_Window; /* a host window */

    enum
    {
        PlugSDK_NoError = 0,
        PlugSDK_ErrBadArgument = -1,
        PlugSDK_ErrUnknownChunk = -2,
        PlugSDK_ErrChunkRefused =
            -3, /* malformed record: size field beyond the record, id mismatch */
        PlugSDK_ErrChunkWrite = -4, /* the plug-in did not fill the record within its room */
        PlugSDK_ErrNoMIDI = -5,
        PlugSDK_ErrUnknownControl = -6,
        PlugSDK_ErrNoView = -7,
        PlugSDK_ErrNotAvailable = -8,
        PlugSDK_ErrChunkNotApplied = -9 /* the plug-in could not use the record's data (SetChunk) */
    };

    /* A rectangle in 16-bit view coordinates. */
    typedef struct PlugSDK_Rect
    {
        int16_t top;
        int16_t left;
        int16_t bottom;
        int16_t right;
    } PlugSDK_Rect;

    /* One MIDI event: 16 bytes, status and data bytes at offsets 8, 9 and 10. */
    typedef struct PlugSDK_MIDIEventRecord
    {
        int32_t timestamp; /* sample offset from the start of the block */
        int32_t length;    /* number of bytes used in data (1 to 4) */
        uint8_t data[4];
        uint32_t reserved;
    } PlugSDK_MIDIEventRecord;

    /* A key event handed back to the host. */
    typedef struct PlugSDK_KeyEvent
    {
        int32_t type; /* 10: key down */
        int32_t keyCode;
        uint32_t modifiers;
        double timestamp;
        char characters[16];
    } PlugSDK_KeyEvent;

    /* Window services of the host (for embedding an editor in the host's plug-in window). Any
     * callback may be null: the service is then not offered. */
    typedef struct PlugSDK_WindowServices
    {
        PlugSDK_Window* (*windowFromPort)(void* context, PlugSDK_Port* port);
        int32_t (*getPortBounds)(void* context, PlugSDK_Port* port, PlugSDK_Rect* bounds);
        PlugSDK_Window* (*frontNonFloatingWindow)(void* context);
        PlugSDK_Window* (*nextWindowOfClass)(void* context, PlugSDK_Window* window,
                                             int32_t windowClass, int32_t visibleOnly);
        int32_t (*isValidWindow)(void* context, PlugSDK_Window* window);
        /* Copies the title (UTF-8, NUL-terminated, cut to size - 1); answers its full length or
         * -1. */
        int32_t (*copyWindowTitle)(void* context, PlugSDK_Window* window, char* title,
                                   int32_t size);
        void (*activateWindow)(void* context, PlugSDK_Window* window, int32_t activate);
        int32_t (*getWindowNumber)(void* context, PlugSDK_Window* window);
        /* Top-left corner of the window's content area in global screen coordinates (origin at
         * the top-left corner of the main screen, y downwards); 0 on success. */
        int32_t (*getContentOrigin)(void* context, PlugSDK_Window* window, double* x, double* y);
        void (*setWindowAlpha)(void* context, PlugSDK_Window* window, double alpha);
        double (*getWindowAlpha)(void* context, PlugSDK_Window* window);
        /* Orders the window with number childNumber just above the parent window. */
        void (*orderChildAbove)(void* context, PlugSDK_Window* parent, int32_t childNumber);
        void (*postKeyEvent)(void* context, const PlugSDK_KeyEvent* event, int32_t atStart);
        /* The X window (its XID) that shows the window's content, for a host whose plug-in
         * window is one on the display the editor shows on: the editor's window is then made its
         * child. 0 (or no callback): the host window has none, and the editor's window is a
         * window of its own ordered above it. */
        uint64_t (*getNativeWindow)(void* context, PlugSDK_Window* window);
    } PlugSDK_WindowServices;

    /* What the host offers a loaded module. Null callbacks are skipped. The control callbacks
     * may be called on the audio thread. */
    typedef struct PlugSDK_HostServices
    {
        int32_t version; /* PLUGSDK_INTERFACE_VERSION */
        void* context;
        /* A plug-in-side control change: touch, value and release; touches nest per control and
         * the host hears only the outermost touch and release. */
        void (*controlTouched)(void* context, int32_t hostToken, int32_t controlIndex);
        void (*controlChanged)(void* context, int32_t hostToken, int32_t controlIndex,
                               int32_t value);
        void (*controlReleased)(void* context, int32_t hostToken, int32_t controlIndex);
        /* A message record for the host (for instance a window resize request). */
        int32_t (*postMessage)(void* context, int32_t hostToken, const void* record,
                               int32_t length);
        /* A line of diagnostics from the plug-in. */
        void (*logMessage)(void* context, int32_t hostToken, const char* text);
        PlugSDK_WindowServices window;
    } PlugSDK_HostServices;

    /* How the host sets up a new instance. */
    typedef struct PlugSDK_InstanceSetup
    {
        int32_t hostToken;
        int32_t sampleRate;
        int32_t inputChannels;
        int32_t outputChannels;
        int32_t midiAvailable; /* 0: the plug-in cannot open MIDI */
    } PlugSDK_InstanceSetup;

    typedef struct PlugSDK_EffectTypeInfo
    {
        int32_t typeIndex;
        uint32_t pluginTypeID;
        int32_t classification;
        int32_t capabilityCount;
        int32_t capabilities[16]; /* the first (at most 16) capability codes */
        int32_t inputFormat;
        int32_t outputFormat;
        char names[256];
    } PlugSDK_EffectTypeInfo;

    typedef struct PlugSDK_ControlInfo
    {
        uint32_t id;
        int32_t numSteps; /* -1: continuous */
        int32_t continuous;
        int32_t automatable;
        int32_t defaultValue;
        int32_t value;
        int32_t isMasterBypass;
        char name[64];
    } PlugSDK_ControlInfo;

    /* Entry points. NewMachOPlugIn answers null when the plug-in cannot be loaded. */
    PLUGSDK_EXPORT PlugSDK_Group* NewMachOPlugIn(const PlugSDK_HostServices* services);
    PLUGSDK_EXPORT void CloseMachOPlugIn(PlugSDK_Group* group);

    /* Group. The text getters copy NUL-terminated text cut to size - 1 and answer its full
     * length (or a negative status). */
    PLUGSDK_EXPORT int32_t PlugSDK_GetInterfaceVersion(void);
    PLUGSDK_EXPORT int32_t PlugSDK_GetManufacturer(PlugSDK_Group* group, char* names, int32_t size,
                                                   uint32_t* id);
    PLUGSDK_EXPORT int32_t PlugSDK_GetPluginNames(PlugSDK_Group* group, char* names, int32_t size,
                                                  int32_t* version);
    PLUGSDK_EXPORT int32_t PlugSDK_GetEffectTypeCount(PlugSDK_Group* group);
    PLUGSDK_EXPORT int32_t PlugSDK_GetEffectTypeInfo(PlugSDK_Group* group, int32_t index,
                                                     PlugSDK_EffectTypeInfo* info);

    /* Instances (main thread). */
    PLUGSDK_EXPORT PlugSDK_Instance* PlugSDK_CreateInstance(PlugSDK_Group* group, int32_t typeIndex,
                                                            const PlugSDK_InstanceSetup* setup);
    PLUGSDK_EXPORT void PlugSDK_DestroyInstance(PlugSDK_Instance* instance);

    /* Controls, numbered from 1. SetControlValue is a change made by the host.
     * GetControlValueFromText reads a text as the control does: one of its value names (the
     * texts GetControlValueText shows at its positions, without regard to case) or a text that
     * begins with a number and goes on with what the control takes after it (a control of a
     * parameter with a unit: that unit or nothing); any other text answers
     * PlugSDK_ErrBadArgument and leaves *value alone. The positions of a stepped control of
     * numSteps positions are spread evenly over the control range (position k is the value k
     * of the range 0 .. numSteps - 1). */
    PLUGSDK_EXPORT int32_t PlugSDK_GetControlCount(PlugSDK_Instance* instance);
    PLUGSDK_EXPORT int32_t PlugSDK_GetControlInfo(PlugSDK_Instance* instance, int32_t index,
                                                  PlugSDK_ControlInfo* info);
    PLUGSDK_EXPORT int32_t PlugSDK_GetControlValue(PlugSDK_Instance* instance, int32_t index,
                                                   int32_t* value);
    PLUGSDK_EXPORT int32_t PlugSDK_SetControlValue(PlugSDK_Instance* instance, int32_t index,
                                                   int32_t value);
    PLUGSDK_EXPORT int32_t PlugSDK_GetControlValueText(PlugSDK_Instance* instance, int32_t index,
                                                       int32_t value, char* text, int32_t size);
    PLUGSDK_EXPORT int32_t PlugSDK_GetControlValueFromText(PlugSDK_Instance* instance,
                                                           int32_t index, const char* text,
                                                           int32_t* value);

    /* Audio (the audio thread; one thread at a time per instance). */
    PLUGSDK_EXPORT int32_t PlugSDK_SetSampleRate(PlugSDK_Instance* instance, int32_t rate);
    PLUGSDK_EXPORT int32_t PlugSDK_GetLatency(PlugSDK_Instance* instance, int32_t* samples);
    PLUGSDK_EXPORT int32_t PlugSDK_Render(PlugSDK_Instance* instance, float** inputs,
                                          float** outputs, int32_t frames);

    /* MIDI. Queued input events are delivered from the next block on, at most as many per block
     * as the plug-in's event buffer holds; the rest wait. QueueMIDIInput answers the number of
     * events taken (fewer when the queue is full). ReadMIDIOutput answers the number read. */
    PLUGSDK_EXPORT int32_t PlugSDK_QueueMIDIInput(PlugSDK_Instance* instance,
                                                  const PlugSDK_MIDIEventRecord* events,
                                                  int32_t count);
    PLUGSDK_EXPORT int32_t PlugSDK_GetQueuedMIDIInputCount(PlugSDK_Instance* instance);
    PLUGSDK_EXPORT int32_t PlugSDK_ReadMIDIOutput(PlugSDK_Instance* instance,
                                                  PlugSDK_MIDIEventRecord* events, int32_t max);

    /* State chunks: records with a 56-byte header (total size at bytes 0-3, id at 20-23) and
     * data from byte 56. GetChunk fills at most capacity bytes; SetChunk and CompareChunk refuse
     * a record whose size field exceeds its length. SetChunk answers PlugSDK_ErrChunkNotApplied
     * when the plug-in refused the data (its state then stays as it was). */
    PLUGSDK_EXPORT int32_t PlugSDK_GetChunkCount(PlugSDK_Instance* instance);
    PLUGSDK_EXPORT int32_t PlugSDK_GetChunkInfo(PlugSDK_Instance* instance, int32_t index,
                                                uint32_t* id, char* name, int32_t size);
    PLUGSDK_EXPORT int32_t PlugSDK_GetChunkSize(PlugSDK_Instance* instance, uint32_t id,
                                                int32_t* size);
    PLUGSDK_EXPORT int32_t PlugSDK_GetChunk(PlugSDK_Instance* instance, uint32_t id, void* record,
                                            int32_t capacity);
    PLUGSDK_EXPORT int32_t PlugSDK_SetChunk(PlugSDK_Instance* instance, uint32_t id,
                                            const void* record, int32_t length);
    PLUGSDK_EXPORT int32_t PlugSDK_CompareChunk(PlugSDK_Instance* instance, const void* record,
                                                int32_t length, uint8_t* equal);

    /* Editor view (main thread). */
    PLUGSDK_EXPORT int32_t PlugSDK_OpenView(PlugSDK_Instance* instance, PlugSDK_Rect* size);
    PLUGSDK_EXPORT int32_t PlugSDK_AttachView(PlugSDK_Instance* instance, PlugSDK_Port* port);
    PLUGSDK_EXPORT int32_t PlugSDK_GetViewRect(PlugSDK_Instance* instance, PlugSDK_Rect* rect);
    PLUGSDK_EXPORT int32_t PlugSDK_CloseView(PlugSDK_Instance* instance);
    /* Writes the editor's window, as it is drawn now, to a PNG file (PlugSDK_ErrNoView when
     * the editor has no window in a host window). */
    PLUGSDK_EXPORT int32_t PlugSDK_SnapshotView(PlugSDK_Instance* instance, const char* path);

#ifdef __cplusplus
}
#endif
