// The run's input: a sound file, a pipe bringing WAV, or a generated signal, read one block at
// a time.
#pragma once

#include "Host/ContainerHeader.h"
#include "Host/LibraryWords.h"
#include "Host/Options.h"
#include "Host/WaveHeader.h"

#include <sndfile.h>
#include <sys/types.h>

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <random>
#include <memory>
#include <string>
#include <vector>

namespace PlugHost
{

// What every file the library reads through virtual I/O shares: a length, a position, moves
// within it, and no writing. F adds Read (and what it reads from).
template <class F> struct TVirtualFile
{
    sf_count_t length = 0;
    sf_count_t position = 0;

    static sf_count_t Length(void* self) { return static_cast<F*>(self)->length; }
    static sf_count_t Tell(void* self) { return static_cast<F*>(self)->position; }
    static sf_count_t Seek(sf_count_t offset, int whence, void* self)
    {
        F& f = *static_cast<F*>(self);
        const sf_count_t base = whence == SEEK_CUR ? f.position : whence == SEEK_END ? f.length : 0;
        if (base + offset >= 0)
            f.position = base + offset;
        return f.position;
    }
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    static SF_VIRTUAL_IO Io() { return {&F::Length, &F::Seek, &F::Read, &F::Write, &F::Tell}; }
};

// Opens the path (as ReadPath gives it) for reading, as open(2) does with the flags given.
// Standard input (/dev/stdin, /dev/fd/0, /proc/self/fd/0; a link to one where it is a socket)
// is not opened again: the answer is a copy of descriptor 0, whatever its kind and owner,
// sharing the caller's offset and flags (those given are not set on it but O_CLOEXEC). -1
// (errno set) where it cannot, EBADF for a standard input open for writing only.
int OpenForReading(const std::string& path, int flags);

// The input, read from the file or generated one block at a time, so that memory stays the
// same whatever the length.
class CInput
{
public:
    // A stream of a codec's blocks whose length is not known is given to the library as data
    // chunks of at most segmentBytes (whole blocks) each, one after the other (the default: as
    // long as the library counts right; a test gives less). G.721's, which the library cannot
    // take back to a block, are given to one decoder as one chunk of at most decoderBytes (the
    // default: as many as the library reads with one; a test gives less).
    explicit CInput(uint32_t segmentBytes = kSegmentBytes, long long decoderBytes = kDecoderBytes);
    CInput(const CInput&) = delete;
    CInput& operator=(const CInput&) = delete;
    ~CInput();

    bool Open(const SOptions& o, int32_t wantedChannels);

    int Rate() const { return m_Rate; }
    int32_t Channels() const { return m_Channels; }
    // The input's length in frames, as its file or the options give it; where a WAV header
    // did not know it, the frames read once its data ended. Read by the main thread once the
    // audio thread joined.
    long long Frames() const { return m_Frames; }

    // What Read does at the end of the input: ends (the default), starts again from the
    // beginning, or goes on with silence. Set from the main thread, also once a dialog has
    // started the audio thread that reads it.
    enum EAtEnd
    {
        kEnd,
        kLoop,
        kHold
    };
    void SetAtEnd(EAtEnd atEnd) { m_AtEnd.store(atEnd); }
    // Whether the file ended (or failed) before the length it announced. Read ends the input
    // there whatever it does at the end: looping or holding an input that cannot be read
    // whole would hide that it was not. An input interrupted is not cut: the run was ended,
    // not the input. Read by the main thread once the audio thread joined.
    bool IsCut() const { return m_Cut || m_NotReadAgain; }
    // Whether Frames is the input's length: not while a stream whose header did not know it
    // has not reached its end, nor for a file whose length the library could not find (an
    // Ogg stream cut short). Read by the main thread once the audio thread joined.
    bool IsLengthKnown() const { return (!m_LengthUnknown || m_Seekable) && !m_LibraryLength; }
    const char* CutReason() const;

    // Wakes a Read (or an Open) blocked waiting for its input and makes every later Read
    // answer 0: the run is ending. Safe from any thread (not from a signal handler); harmless
    // before Open, after the end, and again.
    void Interrupt();
    // Why the pipe that wakes it could not be made (errno's value), 0 when it was: without it
    // Interrupt could not wake a Read waiting for its input.
    int WakeError() const { return m_WakeError; }

    // Fills channels[c][0 .. n) with the next frames (at most n); answers how many (0 at the
    // end).
    int32_t Read(std::vector<std::vector<float>>& channels, int32_t n);

    // The most bytes of a data chunk a stream of a codec's blocks is given to the library in.
    static constexpr uint32_t kSegmentBytes = 0xFFFFFFFEu;
    // The most bytes of the chunk before a decoder opened again on the next is given first.
    static constexpr size_t kPrimerBytes = 16384;
    // The most bytes of G.721's blocks one decoder is given: the library counts them in an int.
    static constexpr long long kDecoderBytes = 60ll * 0x7FFFFFFF;

private:
    // The length a stream is given: it has none, and the library must not stop it short.
    static constexpr sf_count_t kStreamLength = sf_count_t(1) << 60;

    // Reads at most count bytes of the source; waits for a stream to bring some, until it
    // ends or Interrupt is called. Answers the bytes read (0 at the end or once interrupted,
    // -1 on an error).
    static ssize_t ReadSource(int source, bool seekable, off_t at, char* to, size_t count,
                              const std::atomic<bool>& interrupted, int wake);

    // Opens the input with the sound-file library; answers whether it is a WAV file whose
    // data chunk was found (wave tells it); refused says why a header that is no good was
    // refused. A header that does not know its length is read to the data's end: the library
    // counts a size of 0 as no audio, and a size it can read (0xFFFFFFFF, up to 4 GiB) as a
    // bound, so frames are given to it as an RF64 header of the same format whose data goes
    // on as far as the data goes (a codec's blocks, which RF64 does not take, as data chunks
    // one after the other; so are a codec's blocks past what the library counts right, 2^31
    // frames, whatever the header declares, a file's read in order as a stream's). A pipe (or
    // anything else that cannot seek) is read once, and only as WAV: its header is read here,
    // and the library reads the header made of it and the rest of the stream through the
    // virtual file, which waits for the stream. Of the chunks before the audio, the library is
    // shown only the first fmt chunk and RF64's ds64 chunk as they are, every other as JUNK (see
    // ReadWaveHeader).
    bool OpenFile(const std::string& path, SF_INFO* info, SWaveData* wave, const char** refused);

    // Opens a file of another container than WAV (of the bytes given): where its walk found its
    // audio, the library reads the walk's header and the audio from there, through the virtual
    // file; a header cut before its audio, or with no usable format, is refused (refused says
    // why); a shape the walk leaves to the library is opened by the library as it is.
    void OpenContainer(SF_INFO* info, const char** refused, long long fileBytes);

    // Goes on to the next segment of a stream of blocks without opening the library again
    // where it can seek (a decoder opened again would lose what it keeps from block to block):
    // the library goes back to its second block, and the virtual file brings the stream's
    // next bytes there. Answers whether it could.
    bool NextSegment();

    // The frames the library decodes from the stream's data, the bytes given, read as a file
    // of its header: a codec's last block, whole or not, counts as the library counts it (but
    // a partial GSM 6.10 block, which is no audio).
    long long StreamFrames(long long dataBytes) const;

    // The frames the header of a file of another container than WAV (AIFF, AU, CAF, Wave64)
    // declares, never counted by the library reading a length the file does not have: frames of
    // samples from the data's declared bytes, a codec's as the library counts them in the
    // header's bytes given silence for its data. -1 where not more than the file holds, not
    // known, or another codec's; dataEnd tells where its data ends, as the header declares,
    // where past the file's end (-1: not so, or not known).
    long long DeclaredFrames(const SF_INFO& info, long long fileBytes, long long* dataEnd) const;

    // Reads on from the file opened again, where it has the channels read so far; answers
    // whether it could (a file that cannot take over is closed).
    bool TakeOver(SNDFILE* file, const SF_INFO& info);

    // The source file as the library opens it.
    SNDFILE* OpenSource(SF_INFO* info);
    SNDFILE* OpenVirtual(SF_INFO* info);

    // Opens a file again from its start, for a format the library cannot seek in (GSM 6.10
    // among them); answers whether it could.
    bool Reopen();

    // The frames the library decodes from a WAV data chunk of the bytes given, counted in 64
    // bits (the library counts a codec's frames in an int), header being the header it reads
    // (-1: it would not open it). A partial GSM 6.10 block is no audio: the library counts it as
    // a block (an odd data size among them, its padding byte taken for one), decoded from what
    // is not there.
    static long long DataFrames(const std::string& header, const SWaveData& wave, long long bytes);

    // The input ends here, cut short, framesRead read: missingBytes of its data (as its header
    // declares it) did not come (0 or less: not known).
    void SetCut(long long missingBytes, long long framesRead);

    // Whether a stream of known length brings the bytes its header declares past the frames the
    // library decoded (a partial frame or block); reads them. Answers false once interrupted.
    bool StreamHoldsItsData();

    // The input as the library reads it: the header made for it, then the source's bytes
    // from where its header ended. A stream is read as it comes: only the next byte of it
    // can be read, and reading it waits for it (until Interrupt).
    struct SVirtualFile : TVirtualFile<SVirtualFile>
    {
        int fd = -1;
        bool seekable = true;
        std::string header;
        off_t sourceAt = 0;      // the source's offset of the byte after the header
        sf_count_t streamAt = 0; // a stream's next byte
        // While the library opens the file, what it reads of a stream is kept with the header:
        // a codec reads its first block there, and the library goes back to the data's start.
        bool opening = false;
        sf_count_t dataStart = 0; // where the data starts in the header made
        sf_count_t dataEnd = 0;   // where the data ends, as its header declares
        bool ended = false;       // a read of the data came short: the data ends there
        long long dataBytes = 0;  // the bytes of a stream's data read so far
        long long dataLimit = -1; // the most bytes of a stream's data (-1: as far as it goes)
        // A file read in order as a stream is (in segments): the source's next offset (-1: a
        // file read where the library reads, or a stream).
        off_t sequentialAt = -1;
        // The next read past the header made is of the stream's next byte, wherever the library
        // reads it: the library went back into its data chunk for the next segment.
        bool rebase = false;
        // The last bytes of a stream's data read (at most twice tailBytes, at least tailBytes
        // once that many were read): the next segment's decoder reads them first.
        std::string tail;
        size_t tailBytes = 0;
        const std::atomic<bool>* interrupted = nullptr;
        int wake = -1;

        static sf_count_t Read(void* to, sf_count_t count, void* self);
    };

    // An MPEG input's words, taken around each read (audio thread).
    std::unique_ptr<CLibraryWords> m_MpegWords;

    std::atomic<EAtEnd> m_AtEnd{kEnd};
    std::atomic<bool> m_Interrupted{false};
    bool m_Cut = false;           // audio thread
    bool m_NotReadAgain = false;  // audio thread: a loop that could not go back to the start
    bool m_LengthUnknown = false; // audio thread, once the input is open
    bool m_Seekable = false;      // the library counted the frames of a file
    bool m_Segmented = false;     // a stream of blocks of unknown length, read in segments
    bool m_Blocks = false;        // a stream of a codec's blocks: its data's end is counted
    bool m_LibraryLength = false; // the library does not know the file's length
    bool m_ShortData = false;     // a file whose data is shorter than its header declares
    uint32_t m_SegmentBytes = kSegmentBytes;
    long long m_DecoderBytes = kDecoderBytes;
    // The frames the first decoder of a stream in segments gives; whether the run was told that
    // another went on from it.
    long long m_DecoderFrames = 0;
    bool m_RestartSaid = false;
    long long m_BlockFrames = 0; // the frames of a codec's block, for a stream in segments
    uint16_t m_BlockAlign = 0;
    long long m_StreamFrames = -1;  // a stream of blocks: its frames, once its data ended
    long long m_DeclaredBytes = -1; // a stream's data, as its header declares it
    // The frames a WAV header of known length declares (or a file of unknown length holds),
    // counted in 64 bits; -1 where not known before the data ends.
    long long m_KnownFrames = -1;
    // GSM 6.10 in a file: the frames of the whole blocks it holds (-1: no bound but the data's).
    long long m_WholeFrames = -1;
    bool m_Gsm = false;
    bool m_Mpeg = false;          // MPEG audio, whose decoder prints notes on standard error
    long long m_MissingBytes = 0; // a file's data: the bytes its header declares past its end
    // The frames a WAV header of a file holding less than it declares declares (-1: not known).
    long long m_HeaderFrames = -1;
    bool m_StreamChecked = false; // a stream's declared bytes past the library's frames were read
    std::string m_CutReason;
    SContainerData m_Container;  // a file of another container than WAV: its walk
    std::string m_Refusal;       // why the input was refused, where the reason is made
    SVirtualFile m_VirtualStart; // a file read in segments, as it starts (to loop it)
    // The header a stream's frames are counted with: as it came, with an unknown length said
    // as the largest size.
    std::string m_CountHeader;
    int m_Source = -1;
    int m_WakeError = 0;
    int m_Wake[2] = {-1, -1}; // Interrupt writes to [1]; a read waiting for a stream polls [0]
    SVirtualFile m_Virtual;
    const SOptions* m_Options = nullptr;
    SNDFILE* m_File = nullptr;
    int m_Rate = 44100;
    int32_t m_Channels = 0;
    long long m_Frames = 0;
    long long m_Position = 0;
    std::vector<float> m_Interleaved;
    std::mt19937 m_Random{12345};
    std::uniform_real_distribution<float> m_Noise{-1.0f, 1.0f};
};

} // namespace PlugHost
