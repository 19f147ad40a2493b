#pragma once
// The real discrete Fourier transform of the analyzer, computed in place.
//
// A frame a of N real samples (N a power of two, at least 4) becomes its spectrum, packed as
//     a[0]      = R[0],  the sum of the samples;
//     a[1]      = R[N/2], their alternating sum;
//     a[2k]     = R[k] = sum_j a[j] cos(2 pi j k / N),  0 < k < N/2;
//     a[2k + 1] = I[k] = sum_j a[j] sin(2 pi j k / N),  0 < k < N/2.
//
// The N samples are taken as N/2 complex points (even samples real, odd ones imaginary),
// transformed by a radix-2^2 decimation-in-frequency FFT (radix-4 passes, cache-sized blocks
// finished in place, the last two passes done in registers) whose output is put back in order
// by a bit-reversal permutation done in small tiles (from 256 complex points on, the last two
// passes are done on each row of a tile as it is read), and the two interleaved half spectra
// are then separated into the spectrum of the real frame, four bins at a time. All of it runs
// on four real numbers per vector (the passes keep groups of four points with their real and
// imaginary parts in separate vectors, so that their complex products need no shuffles, and
// the bit reversal puts them back as complex numbers); on a machine with AVX2, or with
// AVX-512 (whose 512-bit vectors take two groups of the passes, two rows of the bit reversal
// or eight bins of the separation at a time), a build of it for that machine is chosen at run
// time, which does the same operations lane by lane and so gives the same bits.
//
// The windowed transform (rdftWindowed) reads a frame of float samples and a window instead:
// its first pass makes the products as it reads its points, so no pass fills the array first,
// and it may hand over the bins' powers from the separation instead of writing the spectrum
// (rdftWindowedPowers), sparing the pass that reads it again; the bits are those of rdft on
// the filled array.
//
// The work tables belong to the caller and are built on the first transform of a size (or
// beforehand by rdftTables):
//     w:  N doubles  - cosines and sines of the complex FFT and of the separation step;
//     ip: trunc(sqrt(N)) + 2 ints - ip[0] and ip[1] record the sizes of the tables built so far
//         (ip[0] = 0 asks for a rebuild), the rest holds the bit-reversal table.
// A transform allocates nothing; with tables built for its size it costs O(N log N). Building
// them costs some N sines and cosines, more than a transform: TFFT::Reserve builds the tables of
// every size up to a bound ahead of time, so that a change of size between transforms (on an
// audio thread) only switches tables.
//
// Threads: a transform object is used by one thread at a time; the tables rdftSharedTables
// builds (under its lock) are shared by every thread, read-only.

#include "Zephal/Containers/Vector.h"
#include "Zephal/Core/DynamicVector.h"

#include <cmath>

namespace Zephal
{
namespace Audio
{
namespace DSP
{
namespace Algorithm
{

// isgn = +1: the forward transform above. isgn = -1: its inverse scaled by N/2 (the packed
// spectrum back to N/2 times the frame). ip and w hold at least trunc(sqrt(N)) + 2 and N
// entries. A size that is not a power of two of at least 4 leaves a untouched.
void rdft(int n, int isgn, double* a, int* ip, double* w);

// The builds of the transform for the instruction sets it is made for; the fastest one the
// machine runs serves rdft.
enum class ERDFTBuild
{
    Baseline,
    AVX2,
    AVX512, // AVX-512F with AVX-512VL
};

// rdft with the build the caller names in place of the one chosen for the machine: all must
// give the same bits, and this lets that be checked. Returns false, with a untouched, when the
// machine cannot run that build.
bool rdftWithBuild(ERDFTBuild build, int n, int isgn, double* a, int* ip, double* w);

// The same with the baseline build or the AVX2 one.
bool rdftWithBuild(bool avx2, int n, int isgn, double* a, int* ip, double* w);

// The forward transform of the frame of n samples x[i] * window[i] into a: the bits rdft(n, 1,
// a, ip, w) gives for a filled with those products (each rounded to double), without the pass
// that fills it (the transform's first pass reads the samples and the window; a frame of fewer
// than 64 samples is filled first). a must not overlap x or window. A size that is not a power
// of two of at least 4, or a null x or window, leaves a untouched.
void rdftWindowed(int n, const float* x, const double* window, double* a, int* ip, double* w);

// rdftWindowed with the build the caller names; false, with a untouched, when the machine
// cannot run it.
bool rdftWindowedWithBuild(ERDFTBuild build, int n, const float* x, const double* window, double* a,
                           int* ip, double* w);

// The power of every bin of the windowed frame's spectrum into powers[0..n/2]: the bits of
//     powers[0] = float(a[0] a[0]),  powers[n/2] = float(a[1] a[1]),
//     powers[k] = float(a[2k] a[2k] + a[2k+1] a[2k+1]),  0 < k < n/2,
// from the a rdftWindowed gives; a serves as the work array and is left holding part of that
// spectrum only (the powers are taken as the last pass makes the bins, which saves writing them
// and reading them again). A size rdftWindowed refuses, or a null x, window or powers, leaves a
// and powers untouched.
void rdftWindowedPowers(int n, const float* x, const double* window, double* a, float* powers,
                        int* ip, double* w);

// rdftWindowedPowers with the build the caller names (a null powers: rdftWindowed); false, with
// nothing written, when the machine cannot run it.
bool rdftWindowedPowersWithBuild(ERDFTBuild build, int n, const float* x, const double* window,
                                 double* a, float* powers, int* ip, double* w);

// Builds into ip and w the tables the first transform of size n would build (the same bits), so
// that no transform of that size builds them. Returns false, with the tables untouched, for a
// size that is not a power of two of at least 4.
bool rdftTables(int n, int* ip, double* w);

// The tables of size n that rdftTables builds, built once per process (at the first call for
// that size, under a lock: not on an audio thread) and then shared by every caller: never
// written after, so that transforms on any thread may read them without a lock. False, with
// *ip and *w untouched, for a size that is not a power of two of at least 4 or when the memory
// cannot be had.
bool rdftSharedTables(int n, const int** ip, const double** w);

// The number of ints ip holds for a transform of size n: trunc(sqrt(n)) + 2.
inline int rdftWorkSize(int n)
{
    return static_cast<int>(std::sqrt(static_cast<float>(n))) + 2;
}

// Holds the work tables of the transform for one size N, and after Reserve the shared built
// tables of every power-of-two size up to the reserved one, among which SetCount only chooses.
template <class T> class TFFT : public virtual Containers::ICount
{
public:
    TFFT()
        : m_Size(0), m_Table(1), m_Work(1), m_PreparedTables(), m_PreparedWork(), m_PreparedMax(0),
          m_CurrentTable(nullptr), m_CurrentWork(nullptr)
    {
        ResizeTables(0);
    }
    ~TFFT() override {}

    TFFT(const TFFT&) = delete;
    TFFT& operator=(const TFFT&) = delete;

    int GetCount() const override { return m_Size; }

    // A new size takes its built tables when Reserve built them; otherwise it resizes the own
    // tables (kept entries are copied) and asks the next transform to rebuild them. The
    // current size changes nothing. A negative size counts as 0.
    void SetCount(int n) override
    {
        if (n < 0)
            n = 0;
        if (n == m_Size)
            return;
        m_Size = n;
        if (IsPrepared(n))
        {
            SelectPrepared(n);
            return;
        }
        ResizeTables(n);
    }

    // Makes room in the tables for sizes up to n, so that SetCount up to n allocates nothing,
    // and takes the tables of every power of two from 4 up to n (off the audio thread: the
    // first Reserve of the process to ask for a size builds them, some 2n sines and cosines;
    // later ones share them), so that SetCount to one of them builds nothing either. The size
    // and the transform stay as they are.
    void Reserve(int n)
    {
        if (n > m_Table.GetSize())
        {
            const int work = m_Work.GetSize();
            const int table = m_Table.GetSize();
            m_Work.SetSize(rdftWorkSize(n), false);
            m_Table.SetSize(n, false);
            m_Work.SetSize(work, false);
            m_Table.SetSize(table, false);
            m_CurrentTable = m_Table.GetData();
            m_CurrentWork = m_Work.GetData();
        }
        Prepare(n);
        if (IsPrepared(m_Size))
            SelectPrepared(m_Size);
    }

    // The largest size whose tables Reserve built (0 for none).
    int GetPreparedCount() const { return m_PreparedMax; }

    // In-place forward transform of a frame of GetCount() samples.
    void Forward(T* a) { rdft(m_Size, 1, a, m_CurrentWork, m_CurrentTable); }

    // Forward of the frame x[i] * window[i] into a (GetCount() samples each), without filling a
    // first: see rdftWindowed.
    void ForwardWindowed(const float* x, const double* window, T* a)
    {
        rdftWindowed(m_Size, x, window, a, m_CurrentWork, m_CurrentTable);
    }

    // The powers of the bins of that transform into powers (GetCount() / 2 + 1 of them), a the
    // work array: see rdftWindowedPowers.
    void ForwardWindowedPowers(const float* x, const double* window, T* a, float* powers)
    {
        rdftWindowedPowers(m_Size, x, window, a, powers, m_CurrentWork, m_CurrentTable);
    }

    // In-place inverse of Forward, scaled by GetCount() / 2.
    void Backward(T* a) { rdft(m_Size, -1, a, m_CurrentWork, m_CurrentTable); }

    // The tables of the current size as rdft takes them.
    T* GetTable() { return m_CurrentTable; }
    int* GetWorkArea() { return m_CurrentWork; }

private:
    void ResizeTables(int n)
    {
        m_Work.SetSize(rdftWorkSize(n), false);
        m_Table.SetSize(n, false);
        m_Work[0] = 0;
        m_Work[1] = 0;
        m_CurrentTable = m_Table.GetData();
        m_CurrentWork = m_Work.GetData();
    }

    bool IsPrepared(int n) const { return n >= 4 && n <= m_PreparedMax && (n & (n - 1)) == 0; }

    static int Level(int n)
    {
        int level = 0;
        while ((4 << level) < n)
            ++level;
        return level;
    }

    void SelectPrepared(int n)
    {
        const int level = Level(n);
        m_CurrentTable = m_PreparedTables[level];
        m_CurrentWork = m_PreparedWork[level];
    }

    // Takes the tables of the powers of two above the largest taken one, up to n (and up to
    // kMaxPrepared: larger sizes build their own tables at their first transform), from those
    // shared by every transform of the process (built by the first to ask for them).
    void Prepare(int n)
    {
        if (n > kMaxPrepared)
            n = kMaxPrepared;
        for (int s = m_PreparedMax > 0 ? 2 * m_PreparedMax : 4; s <= n; s *= 2)
        {
            const int* work = nullptr;
            const double* table = nullptr;
            if (!rdftSharedTables(s, &work, &table))
                return;
            // rdft takes them writable, but never writes the tables of their own size.
            m_PreparedTables[Level(s)] = const_cast<T*>(table);
            m_PreparedWork[Level(s)] = const_cast<int*>(work);
            m_PreparedMax = s;
        }
    }

    static constexpr int kMaxPrepared = 1 << 20;
    static constexpr int kPreparedLevels = 19; // 4 to kMaxPrepared

    int m_Size;
    Core::TDynamicVector<T, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Table;
    Core::TDynamicVector<int, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Work;
    // The shared tables Reserve took, every power of two from 4 to m_PreparedMax (that of
    // size 4 << k at entry k).
    T* m_PreparedTables[kPreparedLevels];
    int* m_PreparedWork[kPreparedLevels];
    int m_PreparedMax;
    // The tables of the current size: the own ones or built ones.
    T* m_CurrentTable;
    int* m_CurrentWork;
};

} // namespace Algorithm
} // namespace DSP
} // namespace Audio
} // namespace Zephal
