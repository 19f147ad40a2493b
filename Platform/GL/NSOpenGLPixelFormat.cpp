/*
 * Checks a zero-terminated attribute list against fixed limits and a process-wide policy, and
 * keeps the accepted values in a format object. New allocates the object and lets Read fill it,
 * releasing it again if Read refuses. The policy sits behind a mutex and is handed in and out by
 * copy, so a change affects later formats and leaves existing ones as they are.
 */
#include "Platform/GL/NSOpenGLPixelFormat.h"

#include "Platform/Kit/Diagnostics.h"

#include <mutex>
#include <string>

namespace Platform
{
namespace Kit
{
namespace
{

// Guards g_Policy, which is reached only through the two functions below.
std::mutex g_PolicyLock;
SPixelFormatPolicy g_Policy;

// A list longer than this is taken as one that lost its end.
constexpr int kMaxAttributes = 256;

} // namespace

void SetPixelFormatPolicy(const SPixelFormatPolicy& policy)
{
    std::lock_guard<std::mutex> lock(g_PolicyLock);
    g_Policy = policy;
}

SPixelFormatPolicy GetPixelFormatPolicy()
{
    // The copy is made while the lock is held, so a caller never sees a policy half replaced.
    std::lock_guard<std::mutex> lock(g_PolicyLock);
    return g_Policy;
}

Class CNSOpenGLPixelFormat::GetNSOpenGLPixelFormatClass()
{
    static const Class cls = DefineBuiltInClass(
        "NSOpenGLPixelFormat", CNSObject::GetNSObjectClass(), &CNSOpenGLPixelFormat::Create);
    return cls;
}

CNSObject* CNSOpenGLPixelFormat::Create(Class cls)
{
    return new CNSOpenGLPixelFormat(cls);
}

CNSOpenGLPixelFormat* CNSOpenGLPixelFormat::New(const NSOpenGLPixelFormatAttribute* attributes)
{
    NoteOperation(GetNSOpenGLPixelFormatClass(), RegisterSelector("initWithAttributes:"), true);
    CNSOpenGLPixelFormat* format =
        static_cast<CNSOpenGLPixelFormat*>(CNSObject::Alloc(GetNSOpenGLPixelFormatClass()));
    if (!format)
        return nullptr;
    // Read may have set some fields before refusing, so the object is dropped whole and never
    // handed out in part.
    if (!format->Read(attributes))
    {
        Kit::Release(format);
        return nullptr;
    }
    return format;
}

// Makes one pass over the list, storing values as they come, and checks the limits at the end. A
// refusal by value only sets a flag and reading goes on, so a malformed entry after it is still
// recorded as a fault.
bool CNSOpenGLPixelFormat::Read(const NSOpenGLPixelFormatAttribute* attributes)
{
    // One copy serves the whole call, so the refusal test and the sample limit come from the same
    // policy.
    const SPixelFormatPolicy policy = GetPixelFormatPolicy();
    if (policy.RefuseAll)
        return false;
    if (!attributes)
    {
        m_DoubleBuffer = true;
        m_DepthSize = 16;
        return true;
    }
    // These three are only checked against limits and are not stored in the format.
    int colorSize = 0, alphaSize = 0, auxBuffers = 0;
    bool refused = false;
    for (int i = 0;; ++i)
    {
        // Tested before the read, so the terminating 0 must be at index 255 or earlier.
        if (i >= kMaxAttributes)
        {
            RecordFault("Kit: initWithAttributes: attribute list without its end");
            return false;
        }
        const NSOpenGLPixelFormatAttribute attribute = attributes[i];
        if (attribute == 0)
            break;
        switch (attribute)
        {
        case kNSOpenGLPFADoubleBuffer:
            m_DoubleBuffer = true;
            break;
        case kNSOpenGLPFAAccelerated:
            m_Accelerated = true;
            break;
        // Accepted without effect. These are flags, so no value is skipped after them.
        case kNSOpenGLPFAAllRenderers:
        case kNSOpenGLPFAMultisample:
        case kNSOpenGLPFASupersample:
        case kNSOpenGLPFASampleAlpha:
        case kNSOpenGLPFANoRecovery:
        case kNSOpenGLPFAClosestPolicy:
        case kNSOpenGLPFAMinimumPolicy:
        case kNSOpenGLPFAMaximumPolicy:
            break;
        case kNSOpenGLPFAStereo:
        case kNSOpenGLPFAColorFloat:
            refused = true;
            break;
        case kNSOpenGLPFAAuxBuffers:
        case kNSOpenGLPFAColorSize:
        case kNSOpenGLPFAAlphaSize:
        case kNSOpenGLPFADepthSize:
        case kNSOpenGLPFAStencilSize:
        case kNSOpenGLPFAAccumSize:
        case kNSOpenGLPFASampleBuffers:
        case kNSOpenGLPFASamples:
        case kNSOpenGLPFARendererID:
        case kNSOpenGLPFAScreenMask:
        case kNSOpenGLPFAOpenGLProfile:
        {
            // The value takes a list entry too, so its index needs the same bound before it is
            // read.
            if (i + 1 >= kMaxAttributes)
            {
                RecordFault("Kit: initWithAttributes: attribute list without its end");
                return false;
            }
            // Advancing i here keeps a value of 0 from being taken as the end: in 12, 24, 8, 0, 0
            // the depth is 24, the colour size is 0 and only the last 0 ends the list.
            const NSOpenGLPixelFormatAttribute value = attributes[++i];
            // Clamped because a large unsigned value could turn negative as an int and slip under
            // the upper limits below. 0xFFFFFFFF becomes 0x7FFFFFFF and is refused where a limit
            // applies.
            const int number = value > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(value);
            switch (attribute)
            {
            case kNSOpenGLPFAAuxBuffers:
                auxBuffers = number;
                break;
            case kNSOpenGLPFAColorSize:
                colorSize = number;
                break;
            case kNSOpenGLPFAAlphaSize:
                alphaSize = number;
                break;
            case kNSOpenGLPFADepthSize:
                m_DepthSize = number;
                break;
            case kNSOpenGLPFAStencilSize:
                m_StencilSize = number;
                break;
            case kNSOpenGLPFAAccumSize:
                m_AccumSize = number;
                break;
            case kNSOpenGLPFASampleBuffers:
                m_SampleBuffers = number;
                break;
            case kNSOpenGLPFASamples:
                m_Samples = number;
                break;
            case kNSOpenGLPFAOpenGLProfile:
                // Compares the raw value, and the "or" keeps an earlier refusal standing.
                refused = refused || value != kNSOpenGLProfileVersionLegacy;
                break;
            // Renderer id and screen mask land here: their value is consumed to keep the list in
            // step, then ignored.
            default:
                break;
            }
            break;
        }
        default:
            RecordFault("Kit: initWithAttributes: unknown pixel format attribute " +
                        std::to_string(attribute));
            return false;
        }
    }
    // Checked after the loop, so the order of attributes does not matter and a repeated attribute
    // counts with its last value.
    if (m_SampleBuffers > 1 || m_Samples > policy.MaxSamples)
        refused = true;
    if (colorSize > 32 || alphaSize > 8 || m_DepthSize > 32 || m_StencilSize > 8 || auxBuffers > 4)
        refused = true;
    return !refused;
}

} // namespace Kit
} // namespace Platform
