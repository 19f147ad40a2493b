/*
 * Reads and writes float samples through strided views, some over outside buffers, some owning
 * their samples, some plain silence. The free functions at the end know a stream only through
 * IAudioStream: they ask for its buffer, stride and samples count, then step through it by index
 * times stride. Destinations are asked through the non-const GetBuffer, where null means the
 * stream cannot be written and is skipped. Source samples that do not exist read as 0, so a short
 * source ends in silence. No state is kept here between blocks; the progress of a fade lives in
 * the caller's position variable.
 */
#include "Zephal/Audio/DSP/AudioStream.h"

#include <cstddef>

namespace Zephal
{
namespace Audio
{
namespace DSP
{

namespace
{
int Min(int a, int b)
{
    return a < b ? a : b;
}

// Samples a stream can be read at: none without a buffer.
int ReadableCount(const IAudioStream& stream, const float* buffer)
{
    if (buffer == nullptr)
        return 0;
    // A negative count is taken as 0, so callers can compare an index with the result directly.
    int count = stream.GetSamplesCount();
    return count > 0 ? count : 0;
}

float Sample(const float* buffer, int stride, int index)
{
    // The product is formed in ptrdiff_t because int could overflow: index 100000 at stride 30000
    // is 3000000000, beyond a 32-bit int. At stride 0 each index reads buffer[0].
    return buffer[static_cast<std::ptrdiff_t>(index) * stride];
}
} // namespace

// ---------------------------------------------------------------------------------------------
CAudioStream::CAudioStream()
    : m_Buffer(nullptr), m_Offset(0), m_Size(0), m_Stride(1), m_OwnsBuffer(false)
{
}

CAudioStream::CAudioStream(float* buffer, int size, int stride, int offset, bool ownsBuffer)
    : m_Buffer(buffer), m_Offset(offset), m_Size(size), m_Stride(stride),
      m_OwnsBuffer(ownsBuffer && buffer != nullptr)
{
}

// The copy never takes ownership, so an owned buffer is freed once, by the original. The copy must
// not be read after that.
CAudioStream::CAudioStream(const CAudioStream& other)
    : m_Buffer(other.m_Buffer), m_Offset(other.m_Offset), m_Size(other.m_Size),
      m_Stride(other.m_Stride), m_OwnsBuffer(false)
{
}

CAudioStream& CAudioStream::operator=(const CAudioStream& other)
{
    if (this != &other)
    {
        // A view of the buffer this stream owns keeps the ownership here (nobody else would
        // free it); any other buffer is only viewed.
        if (m_Buffer != other.m_Buffer)
            FreeBuffer();
        // m_OwnsBuffer is deliberately not assigned: FreeBuffer has cleared it if the buffer
        // changed, and if it did not change the flag has to survive.
        m_Buffer = other.m_Buffer;
        m_Offset = other.m_Offset;
        m_Size = other.m_Size;
        m_Stride = other.m_Stride;
    }
    return *this;
}

CAudioStream::~CAudioStream()
{
    FreeBuffer();
}

// ---------------------------------------------------------------------------------------------
CAudioStreams::CAudioStreams(int count, CAudioStream* items, bool ownsArray)
    : m_Items(items), m_OwnsArray(ownsArray), m_Count(items != nullptr && count > 0 ? count : 0)
{
}

// Deleting an owned array runs the destructor of each item, so buffers those items own are freed
// with it. A borrowed array is left to its owner.
CAudioStreams::~CAudioStreams()
{
    if (m_OwnsArray && m_Items != nullptr)
        delete[] m_Items;
    m_Items = nullptr;
    m_Count = 0;
}

// ---------------------------------------------------------------------------------------------
CDynamicAudioStream::CDynamicAudioStream() : m_Samples(1) {}

CDynamicAudioStream::CDynamicAudioStream(const CDynamicAudioStream& other)
    : IAudioStream(), m_Samples(other.m_Samples)
{
}

CDynamicAudioStream::~CDynamicAudioStream() {}

CDynamicAudioStream& CDynamicAudioStream::operator=(const CDynamicAudioStream& other)
{
    m_Samples = other.m_Samples;
    return *this;
}

CDynamicAudioStream& CDynamicAudioStream::operator=(const IAudioStream& other)
{
    if (&other == this)
        return *this;
    const float* source = other.GetBuffer();
    int count = other.GetSamplesCount();
    if (count < 0)
        count = 0;
    // The old samples need not survive the resize, because the loop below writes all count of
    // them.
    m_Samples.CSamples::NonCopying::SetSize(count, true);
    float* data = m_Samples.GetData();
    if (data == nullptr)
        return *this;
    int stride = other.GetStride();
    // A source that reports a count but has no buffer still sets the length here; its samples
    // become zeros.
    for (int k = 0; k < count; ++k)
        data[k] = source != nullptr ? Sample(source, stride, k) : 0.0f;
    return *this;
}

void CDynamicAudioStream::SetSamplesCount(int count, bool allowShrink)
{
    m_Samples.SetSize(count, allowShrink);
}

// ---------------------------------------------------------------------------------------------
CEmptyStream::CEmptyStream(int samplesCount)
    : m_Zero(0.0f), m_SamplesCount(samplesCount > 0 ? samplesCount : 0)
{
}

// One stream can stand for all the channels because it holds a single zero and hands out no
// writable buffer.
CEmptyStreams::CEmptyStreams(int channelsCount, int samplesCount)
    : m_ChannelsCount(channelsCount > 0 ? channelsCount : 0), m_Stream(samplesCount)
{
}

// ---------------------------------------------------------------------------------------------
void CopyStream(const IAudioStream& source, IAudioStream& destination, int n)
{
    if (n <= 0)
        return;
    float* to = destination.GetBuffer();
    if (to == nullptr)
        return;
    const float* from = source.GetBuffer();
    int toStride = destination.GetStride();
    int fromStride = source.GetStride();
    if (from == to && fromStride == toStride)
        return;
    int count = Min(n, destination.GetSamplesCount());
    // With n = 512, a destination of 480 samples and a source of 300, count is 480 and available
    // is 300: the first loop copies 300 samples and the second, going on from the same k, writes
    // 180 zeros.
    int available = Min(count, ReadableCount(source, from));
    int k = 0;
    for (; k < available; ++k)
        to[static_cast<std::ptrdiff_t>(k) * toStride] = Sample(from, fromStride, k);
    for (; k < count; ++k)
        to[static_cast<std::ptrdiff_t>(k) * toStride] = 0.0f;
}

void CopyStreams(const IConstAudioStreams& source, IAudioStreams& destination, int n)
{
    int channels = Min(source.GetCount(), destination.GetCount());
    for (int i = 0; i < channels; ++i)
    {
        const IAudioStream* from = source.Get(i);
        IAudioStream* to = destination.Get(i);
        if (from != nullptr && to != nullptr)
            CopyStream(*from, *to, n);
    }
}

// Each channel replays the same ramp from position, so the channels stay in step. With position
// 0.9, step 0.25 and n = 2, the samples are mixed at 0.9 and 1.0, position ends at 1 and the
// answer is false.
bool CrossfadeStreams(const IConstAudioStreams& a, const IConstAudioStreams& b, IAudioStreams& out,
                      int n, float& position, float step)
{
    int channels = Min(Min(a.GetCount(), b.GetCount()), out.GetCount());
    if (channels <= 0)
        return position != 0.0f && position != 1.0f;
    float p = position;
    for (int c = 0; c < channels; ++c)
    {
        const IAudioStream* sa = a.Get(c);
        const IAudioStream* sb = b.Get(c);
        IAudioStream* so = out.Get(c);
        // A null stream is treated like one without a buffer: its count stays 0, so the loop below
        // never touches the pointer.
        const float* bufA = sa != nullptr ? sa->GetBuffer() : nullptr;
        const float* bufB = sb != nullptr ? sb->GetBuffer() : nullptr;
        float* bufOut = so != nullptr ? so->GetBuffer() : nullptr;
        int strideA = bufA != nullptr ? sa->GetStride() : 0;
        int strideB = bufB != nullptr ? sb->GetStride() : 0;
        int strideOut = bufOut != nullptr ? so->GetStride() : 0;
        int countA = bufA != nullptr ? ReadableCount(*sa, bufA) : 0;
        int countB = bufB != nullptr ? ReadableCount(*sb, bufB) : 0;
        int writable = bufOut != nullptr ? Min(n, so->GetSamplesCount()) : 0;
        // The ramp restarts for each channel; carrying p over would start the second channel where
        // the first one ended.
        p = position;
        for (int k = 0; k < n; ++k)
        {
            // Only the write depends on writable. p still advances through all n steps, so a short
            // or missing output does not hold back the final position.
            if (k < writable)
            {
                // Both inputs are read before the output is written, so out may use the same
                // buffer and stride as a or b.
                float va = k < countA ? Sample(bufA, strideA, k) : 0.0f;
                float vb = k < countB ? Sample(bufB, strideB, k) : 0.0f;
                bufOut[static_cast<std::ptrdiff_t>(k) * strideOut] = va + (vb - va) * p;
            }
            p = p + step;
            if (p > 1.0f)
                p = 1.0f;
            if (p < 0.0f)
                p = 0.0f;
        }
    }
    // Any channel gives the same p, so the last one's is stored. The exact comparisons below work
    // because clamping assigns exactly 0 or 1.
    position = p;
    return position != 0.0f && position != 1.0f;
}

void ClearStreams(IAudioStreams& streams)
{
    int channels = streams.GetCount();
    for (int i = 0; i < channels; ++i)
    {
        IAudioStream* stream = streams.Get(i);
        if (stream == nullptr)
            continue;
        float* buffer = stream->GetBuffer();
        if (buffer == nullptr)
            continue;
        int stride = stream->GetStride();
        // The stream's own samples count sets the length, not a block size, so the whole view is
        // zeroed.
        int count = stream->GetSamplesCount();
        for (int k = 0; k < count; ++k)
            buffer[static_cast<std::ptrdiff_t>(k) * stride] = 0.0f;
    }
}

} // namespace DSP
} // namespace Audio
} // namespace Zephal
