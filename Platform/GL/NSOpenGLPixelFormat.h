#pragma once
// OpenGL pixel formats ("NSOpenGLPixelFormat") over the software renderer. A pixel format is a
// checked attribute list: the renderer draws every format the same way (8-bit RGBA colour, the
// depth, stencil and accumulation sizes asked for), and multisampling is accepted and has no
// effect. What a machine would offer is a process-wide policy that tests and the driver set.
//
// Contract:
// - New (alloc + initWithAttributes:) reads a list ended by 0. Flags: 1 all renderers, 5 double
//   buffer, 59 multisample, 60 supersample, 61 sample alpha, 72 no recovery, 73 accelerated,
//   74 closest policy, 76 minimum policy, 77 maximum policy. Attributes followed by a value:
//   7 auxiliary buffers, 8 colour size, 11 alpha size, 12 depth size, 13 stencil size, 14
//   accumulation size, 55 sample buffers, 56 samples, 70 renderer id, 84 screen mask, 99
//   profile (only the legacy profile 0x1000).
// - It answers nil (nothing recorded) when the policy refuses every format, when more samples
//   than the policy's maximum (or more than one sample buffer) are asked for, for stereo (6),
//   floating-point colour (58), another profile, colour above 32, alpha above 8, depth above 32,
//   stencil above 8 bits or more than 4 auxiliary buffers. An attribute the list does not know,
//   or a list without its 0 within 256 entries, answers nil and records "Kit: initWithAttributes:
//   unknown pixel format attribute <n>" (or "... attribute list without its end").
// - A null list answers the default format (double buffer, depth 16).
// - Default policy: up to 4 samples, nothing refused.
//
// Threads: the policy is safe from any thread; pixel formats belong to the UI thread.

#include "Platform/Kit/NSObject.h"

#include <cstdint>

namespace Platform
{
namespace Kit
{

typedef uint32_t NSOpenGLPixelFormatAttribute;

enum : NSOpenGLPixelFormatAttribute
{
    kNSOpenGLPFAAllRenderers = 1,
    kNSOpenGLPFADoubleBuffer = 5,
    kNSOpenGLPFAStereo = 6,
    kNSOpenGLPFAAuxBuffers = 7,
    kNSOpenGLPFAColorSize = 8,
    kNSOpenGLPFAAlphaSize = 11,
    kNSOpenGLPFADepthSize = 12,
    kNSOpenGLPFAStencilSize = 13,
    kNSOpenGLPFAAccumSize = 14,
    kNSOpenGLPFASampleBuffers = 55,
    kNSOpenGLPFASamples = 56,
    kNSOpenGLPFAColorFloat = 58,
    kNSOpenGLPFAMultisample = 59,
    kNSOpenGLPFASupersample = 60,
    kNSOpenGLPFASampleAlpha = 61,
    kNSOpenGLPFARendererID = 70,
    kNSOpenGLPFANoRecovery = 72,
    kNSOpenGLPFAAccelerated = 73,
    kNSOpenGLPFAClosestPolicy = 74,
    kNSOpenGLPFAMinimumPolicy = 76,
    kNSOpenGLPFAMaximumPolicy = 77,
    kNSOpenGLPFAScreenMask = 84,
    kNSOpenGLPFAOpenGLProfile = 99,
};

constexpr uint32_t kNSOpenGLProfileVersionLegacy = 0x1000;

// What the (pretended) graphics hardware offers.
struct SPixelFormatPolicy
{
    // The most samples a multisampled format may ask for.
    int MaxSamples = 4;
    // No format at all (a machine without OpenGL).
    bool RefuseAll = false;
};

void SetPixelFormatPolicy(const SPixelFormatPolicy& policy);
SPixelFormatPolicy GetPixelFormatPolicy();

class CNSOpenGLPixelFormat : public CNSObject
{
public:
    static Class GetNSOpenGLPixelFormatClass();
    // alloc + initWithAttributes: a new format (retain count 1), or nil when refused.
    static CNSOpenGLPixelFormat* New(const NSOpenGLPixelFormatAttribute* attributes);

    bool IsDoubleBuffered() const { return m_DoubleBuffer; }
    int GetDepthSize() const { return m_DepthSize; }
    int GetStencilSize() const { return m_StencilSize; }
    int GetAccumSize() const { return m_AccumSize; }
    int GetSampleBuffers() const { return m_SampleBuffers; }
    int GetSamples() const { return m_Samples; }
    bool IsAccelerated() const { return m_Accelerated; }

    static CNSObject* Create(Class cls);

private:
    explicit CNSOpenGLPixelFormat(Class cls) : CNSObject(cls) {}
    // Reads the list; false when it is refused.
    bool Read(const NSOpenGLPixelFormatAttribute* attributes);

    bool m_DoubleBuffer = false;
    bool m_Accelerated = false;
    int m_DepthSize = 0;
    int m_StencilSize = 0;
    int m_AccumSize = 0;
    int m_SampleBuffers = 0;
    int m_Samples = 0;
};

} // namespace Kit
} // namespace Platform
