#pragma once
// Audio crosses the DSP layer as streams: views of float samples read or written at a fixed
// stride. Host buffers are wrapped without copying, a channel the host lacks reads one float
// at stride 0, silence needs no buffer at all, and scratch streams own growable buffers.
// A set of channels is a vector of streams (IVector<IAudioStream>).
//
// Everything here runs on the audio thread and takes no locks. Nothing allocates except
// CDynamicAudioStream when its samples count grows past its capacity.
//
// Threads: the audio thread; nothing is locked.

#include "Zephal/Containers/Vector.h"
#include "Zephal/Core/DynamicVector.h"
#include "Zephal/CoreUtilities/Collection.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

class IAudioStream
{
public:
    // Sample k is GetBuffer()[k * GetStride()], for k below GetSamplesCount().
    virtual const float* GetBuffer() const = 0;
    // Null when the stream cannot be written.
    virtual float* GetBuffer() = 0;
    virtual int GetSamplesCount() const = 0;
    // Distance in floats between consecutive samples; 0 makes every sample the same float.
    virtual int GetStride() const = 0;
    virtual ~IAudioStream() {}
};

typedef Containers::IConstVector<IAudioStream> IConstAudioStreams;
typedef Containers::IVector<IAudioStream> IAudioStreams;

// A view of an outside buffer. The buffer is freed (as an array) only when the stream was told
// it owns it. A copy is always a view of the same samples that owns nothing.
class CAudioStream : public IAudioStream
{
public:
    CAudioStream();
    CAudioStream(float* buffer, int size, int stride = 1, int offset = 0, bool ownsBuffer = false);
    CAudioStream(const CAudioStream& other);
    CAudioStream& operator=(const CAudioStream& other);
    ~CAudioStream() override;

    // The accessors and the per-block setting are defined here: the host adapter sets its
    // streams and the filters read them once or more per block.
    const float* GetBuffer() const override
    {
        return m_Buffer != nullptr ? m_Buffer + m_Offset : nullptr;
    }
    float* GetBuffer() override { return m_Buffer != nullptr ? m_Buffer + m_Offset : nullptr; }
    // size / |stride| (size itself at stride 0); never negative.
    int GetSamplesCount() const override
    {
        if (m_Size <= 0)
            return 0;
        if (m_Stride == 0 || m_Stride == 1)
            return m_Size;
        long long stride = m_Stride < 0 ? -static_cast<long long>(m_Stride) : m_Stride;
        return static_cast<int>(m_Size / stride);
    }
    int GetStride() const override { return m_Stride; }

    // The per-block setting of the host adapter: a view of size floats at the given stride,
    // not owned, offset 0. A buffer owned before is freed first.
    void Set(float* buffer, int size, int stride = 1)
    {
        SetBuffer(buffer, false);
        m_Offset = 0;
        m_Size = size;
        m_Stride = stride;
    }
    // Replaces the buffer (freeing an owned one first) and says whether the new one is owned.
    void SetBuffer(float* buffer, bool ownsBuffer = false)
    {
        if (buffer != m_Buffer)
            FreeBuffer();
        m_Buffer = buffer;
        m_OwnsBuffer = ownsBuffer && buffer != nullptr;
    }
    void SetOffset(int offset) { m_Offset = offset; }
    void SetSize(int size) { m_Size = size; }
    void SetStride(int stride) { m_Stride = stride; }

    int GetOffset() const { return m_Offset; }
    int GetSize() const { return m_Size; }
    bool OwnsBuffer() const { return m_OwnsBuffer; }

private:
    void FreeBuffer()
    {
        if (m_OwnsBuffer && m_Buffer != nullptr)
            delete[] m_Buffer;
        m_OwnsBuffer = false;
    }

    float* m_Buffer;
    int m_Offset;
    int m_Size;
    int m_Stride;
    bool m_OwnsBuffer;
};

// An array of CAudioStream shown as a vector, without copying. With ownsArray the array (from
// new[]) is destroyed with the vector. Get does not test the index.
class CAudioStreams : public IAudioStreams
{
public:
    // A null array, or a negative count, gives an empty vector.
    CAudioStreams(int count, CAudioStream* items, bool ownsArray = false);
    CAudioStreams(const CAudioStreams&) = delete;
    CAudioStreams& operator=(const CAudioStreams&) = delete;
    ~CAudioStreams() override;

    int GetCount() const override { return m_Count; }
    const IAudioStream* Get(int index) const override { return &m_Items[index]; }
    IAudioStream* Get(int index) override { return &m_Items[index]; }

private:
    CAudioStream* m_Items;
    bool m_OwnsArray;
    int m_Count;
};

// One stream shown as a vector of one (of none for a null stream); every index gives the stream.
class CAudioStreamToStreams : public IAudioStreams
{
public:
    // Defined here: the stereo filters make one per channel for every block.
    explicit CAudioStreamToStreams(IAudioStream* stream = nullptr, bool ownsStream = false)
        : m_Stream(stream), m_OwnsStream(ownsStream), m_Count(stream != nullptr ? 1 : 0)
    {
    }
    CAudioStreamToStreams(const CAudioStreamToStreams&) = delete;
    CAudioStreamToStreams& operator=(const CAudioStreamToStreams&) = delete;
    ~CAudioStreamToStreams() override
    {
        if (m_OwnsStream)
            delete m_Stream;
        m_Stream = nullptr;
    }

    // Points the vector at another stream (deleting an owned one first).
    void SetStream(IAudioStream* stream, bool ownsStream = false)
    {
        if (m_OwnsStream && m_Stream != stream)
            delete m_Stream;
        m_Stream = stream;
        m_OwnsStream = ownsStream;
        m_Count = stream != nullptr ? 1 : 0;
    }

    int GetCount() const override { return m_Count; }
    const IAudioStream* Get(int) const override { return m_Stream; }
    IAudioStream* Get(int) override { return m_Stream; }

private:
    IAudioStream* m_Stream;
    bool m_OwnsStream;
    int m_Count;
};

// A stream that owns its samples (stride 1) in a buffer that grows by the step rule. Used as
// scratch output: owners resize it per block without shrinking, so a steady block size
// allocates nothing after the first block.
class CDynamicAudioStream : public IAudioStream
{
public:
    typedef Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier> CSamples;

    CDynamicAudioStream();
    CDynamicAudioStream(const CDynamicAudioStream& other);
    ~CDynamicAudioStream() override;

    // Takes the source's samples count and samples (reallocating only when the capacity
    // changes).
    CDynamicAudioStream& operator=(const CDynamicAudioStream& other);
    // Takes the samples of any stream, read at its stride (a stream without buffer reads 0).
    CDynamicAudioStream& operator=(const IAudioStream& other);

    const float* GetBuffer() const override { return m_Samples.GetData(); }
    float* GetBuffer() override { return m_Samples.GetData(); }
    int GetSamplesCount() const override { return m_Samples.GetSize(); }
    int GetStride() const override { return 1; }

    // The first samples are kept across a reallocation; new samples are not initialised.
    // The buffer only gets smaller when allowShrink is set. A negative count counts as 0.
    void SetSamplesCount(int count, bool allowShrink = false);
    int GetCapacity() const { return m_Samples.GetCapacity(); }

private:
    CSamples m_Samples;
};

// Scratch streams: owned CDynamicAudioStream items seen as a vector of streams. Changing the
// item count keeps the existing items and adds empty ones.
typedef CoreUtilities::TDynamicCollection<
    CDynamicAudioStream, IAudioStream, IAudioStreams,
    Core::TDynamicVector<CDynamicAudioStream, Core::CStepGrowthStrategy,
                         Core::TEqualOperatorCopier>>
    CDynamicAudioStreams;

// Silence without a buffer: every sample reads the one zero, and nothing can be written.
class CEmptyStream : public IAudioStream
{
public:
    explicit CEmptyStream(int samplesCount = 0);

    const float* GetBuffer() const override { return &m_Zero; }
    float* GetBuffer() override { return nullptr; }
    int GetSamplesCount() const override { return m_SamplesCount; }
    int GetStride() const override { return 0; }

private:
    float m_Zero;
    int m_SamplesCount;
};

// channelsCount silent channels of samplesCount samples; every channel is the same object.
class CEmptyStreams : public IAudioStreams
{
public:
    CEmptyStreams(int channelsCount, int samplesCount);

    int GetCount() const override { return m_ChannelsCount; }
    const IAudioStream* Get(int) const override { return &m_Stream; }
    IAudioStream* Get(int) override { return &m_Stream; }

private:
    int m_ChannelsCount;
    CEmptyStream m_Stream;
};

// Destination sample k = source sample k, for k below n, each stream at its own stride. Writes
// nothing when the destination cannot be written, when both share buffer and stride, or when
// n <= 0. At most the destination's samples count is written; source samples beyond its own
// count (or of a source without buffer) read as 0.
void CopyStream(const IAudioStream& source, IAudioStream& destination, int n);

// CopyStream for every channel both vectors have.
void CopyStreams(const IConstAudioStreams& source, IAudioStreams& destination, int n);

// out = a + (b - a) * p on every channel that a, b and out all have, with p starting at
// position and moving by step after every sample, clamped to [0, 1] (upper bound first).
// position receives the value reached after n steps (unchanged when there is no channel).
// Answers true while the fade is unfinished (final position neither 0 nor 1).
bool CrossfadeStreams(const IConstAudioStreams& a, const IConstAudioStreams& b, IAudioStreams& out,
                      int n, float& position, float step);

// Writes 0 into every sample of every writable stream.
void ClearStreams(IAudioStreams& streams);

} // namespace DSP
} // namespace Audio
} // namespace Zephal
