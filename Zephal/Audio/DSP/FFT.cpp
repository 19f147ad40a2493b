#include "Zephal/Audio/DSP/FFT.h"

#include "Zephal/Audio/DSP/SharedTables.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace Zephal
{
namespace Audio
{
namespace DSP
{
namespace Algorithm
{
// The kernels are inlined into each instruction-set build of the passes, so the calling
// convention of the 32-byte vectors below never matters.
#define ZEPHAL_FFT_INLINE inline __attribute__((always_inline))
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
// Layout of the tables for a real transform of n points, that is a complex transform of
// m = n / 2 points:
//     w[0, n/4)          (cos, -sin) of 2 pi q / m for q < m / 4  (twiddles w^q)
//     w[n/4, n/2)        (cos, -sin) of 6 pi q / m for q < m / 4  (twiddles w^3q)
//     w[n/2, 3n/4 + 1)   cos(2 pi k / n) for k <= n / 4           (separation of the half spectra;
//                                                                  sin(2 pi k / n) is entry n/4 -
//                                                                  k)
//     w[3n/4 + 4, n)     the twiddles of the passes over blocks of L points, m / 4 >= L > 16,
//                        one pass after the other from the largest blocks down, each in the
//                        order the pass reads them: per group of four indexes the cosines
//                        and the negated sines of W^j, W^2j and W^3j, in the lanes the
//                        group's points take (1.5 L doubles a pass; they add up to less than
//                        n / 4 - 4)
// The twiddles keep the sine negated: the product by the conjugate twiddle is then a product
// by the entry.
//     ip[0] = n / 2, ip[1] = n / 4 + 1: the sizes of the parts built
//     ip[2, 2 + L)       bit reversal of the L = 2^floor(log2(m) / 2) low-half indexes (used by
//                        the small transforms; from kTile^2 points on, the permutation is done in
//                        tiles and needs no table)

const double kTwoPi = 6.283185307179586476925286766559;

bool IsValidSize(int n)
{
    return n >= 4 && (n & (n - 1)) == 0;
}

int Log2(int n)
{
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    return bits;
}

void BuildTables(int n, int* ip, double* w)
{
    const int m = n / 2;
    const int quarter = m / 4;
    double* w1 = w;
    double* w3 = w + n / 4;
    for (int q = 0; q < quarter; ++q)
    {
        const double angle = kTwoPi * q / m;
        w1[2 * q] = std::cos(angle);
        w1[2 * q + 1] = -std::sin(angle);
        w3[2 * q] = std::cos(3.0 * angle);
        w3[2 * q + 1] = -std::sin(3.0 * angle);
    }

    // Filled from both ends so that cos and sin come from angles below pi / 4, where they are
    // most accurate, and the end points are exact.
    double* c = w + n / 2;
    const int last = n / 4;
    for (int k = 0; 2 * k <= last; ++k)
    {
        const double angle = kTwoPi * k / n;
        c[k] = std::cos(angle);
        c[last - k] = std::sin(angle);
    }

    const int bits = Log2(m);
    const int half = bits / 2;
    const int count = 1 << half;
    int* reversed = ip + 2;
    for (int i = 0; i < count; ++i)
    {
        int r = 0;
        for (int b = 0; b < half; ++b)
            if (i & (1 << b))
                r |= 1 << (half - 1 - b);
        reversed[i] = r;
    }

    ip[0] = n / 2;
    ip[1] = n / 4 + 1;
}

// Puts the m complex points of x in bit-reversed order. An index is split into its high half,
// an optional middle bit and its low half; reversing it swaps the reversed halves. Index i =
// (high, mid, low) goes with j = (rev low, mid, rev high), and i < j exactly when high < rev low,
// so each pair is visited once and the loops need no test.
ZEPHAL_FFT_INLINE void BitReverse(double* x, int m, const int* ip)
{
    const int bits = Log2(m);
    const int half = bits / 2;
    const int middles = 1 << (bits & 1);
    const int count = 1 << half;
    const int highShift = half + (bits & 1);
    const int* reversed = ip + 2;
    for (int mid = 0; mid < middles; ++mid)
    {
        for (int low = 0; low < count; ++low)
        {
            const int r = reversed[low];
            const int iBase = (mid << half) | low;
            const int jBase = (r << highShift) | (mid << half);
            for (int high = 0; high < r; ++high)
            {
                double* p = x + 2 * ((high << highShift) | iBase);
                double* q = x + 2 * (jBase | reversed[high]);
                double re = p[0];
                double im = p[1];
                p[0] = q[0];
                p[1] = q[1];
                q[0] = re;
                q[1] = im;
            }
        }
    }
}

// One complex number (re, im) in a vector register, so that the butterflies below work on whole
// complex points. Every lane does exactly the operations the scalar formulas in the comments
// name, in the same order, so the results are bit for bit those of the plain code.
typedef double Complex2 __attribute__((vector_size(16)));

// A vector of doubles from or to memory of any alignment.
template <class V> ZEPHAL_FFT_INLINE V LoadVector(const double* p)
{
    V v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

template <class V> ZEPHAL_FFT_INLINE void StoreVector(double* p, V v)
{
    std::memcpy(p, &v, sizeof(v));
}

ZEPHAL_FFT_INLINE Complex2 Load(const double* p)
{
    return LoadVector<Complex2>(p);
}

ZEPHAL_FFT_INLINE void Store(double* p, Complex2 v)
{
    StoreVector(p, v);
}

// (x.re, y.im)
ZEPHAL_FFT_INLINE Complex2 Blend(Complex2 x, Complex2 y)
{
    return __builtin_shufflevector(x, y, 0, 3);
}

// (re, im) -> (im, re)
ZEPHAL_FFT_INLINE Complex2 Swap(Complex2 x)
{
    return __builtin_shufflevector(x, x, 1, 0);
}

// r1 - i r2 = (r1.re + r2.im, r1.im - r2.re) and r1 + i r2 = (r1.re - r2.im, r1.im + r2.re).
ZEPHAL_FFT_INLINE void RotateSumDifference(Complex2 r1, Complex2 r2, Complex2& minus,
                                           Complex2& plus)
{
    const Complex2 s = Swap(r2);
    const Complex2 sum = r1 + s;
    const Complex2 difference = r1 - s;
    minus = Blend(sum, difference);
    plus = Blend(difference, sum);
}

// a times e^(-i angle), w = (cos, sin): (a.re cos + a.im sin, a.im cos - a.re sin).
ZEPHAL_FFT_INLINE Complex2 MultiplyConjugate(Complex2 a, Complex2 w)
{
    const Complex2 c = __builtin_shufflevector(w, w, 0, 0);
    const Complex2 s = __builtin_shufflevector(w, w, 1, 1);
    const Complex2 ac = a * c;
    const Complex2 as = Swap(a) * s;
    return Blend(ac + as, ac - as);
}

ZEPHAL_FFT_INLINE void Leaf2(double* x)
{
    const Complex2 a = Load(x);
    const Complex2 b = Load(x + 2);
    Store(x, a + b);
    Store(x + 2, a - b);
}

ZEPHAL_FFT_INLINE void Leaf4(double* x)
{
    const Complex2 a0 = Load(x);
    const Complex2 a1 = Load(x + 2);
    const Complex2 a2 = Load(x + 4);
    const Complex2 a3 = Load(x + 6);
    const Complex2 sum0 = a0 + a2;
    const Complex2 sum1 = a1 + a3;
    Complex2 x1;
    Complex2 x3;
    // X1 = d0 - i d1, X3 = d0 + i d1
    RotateSumDifference(a0 - a2, a1 - a3, x1, x3);
    Store(x, sum0 + sum1);     // X0
    Store(x + 2, sum0 - sum1); // X2
    Store(x + 4, x1);
    Store(x + 6, x3);
}

// Two complex numbers (re0, im0, re1, im1) in one vector: the butterflies of the passes below
// work on two neighbouring indexes at once. Every lane does the same operations as the scalar
// formulas in the comments, so the results do not depend on how wide the machine's registers
// are (the AVX2 build of the transform gives the same bits as the SSE2 one).
typedef double ComplexPair __attribute__((vector_size(32)));
// Four real numbers, or four real or imaginary parts.
typedef ComplexPair Quad;

// (x0, x1, x2, x3) -> (x2, x3, x0, x1): the two complex numbers swapped.
ZEPHAL_FFT_INLINE ComplexPair SwapHalves(ComplexPair x)
{
    return __builtin_shufflevector(x, x, 2, 3, 0, 1);
}

ZEPHAL_FFT_INLINE ComplexPair LoadPair(const double* p)
{
    return LoadVector<ComplexPair>(p);
}

ZEPHAL_FFT_INLINE void StorePair(double* p, ComplexPair v)
{
    StoreVector(p, v);
}

// Two (cos, sin) table entries, `stride` entries apart.
ZEPHAL_FFT_INLINE ComplexPair LoadTwiddles(const double* p, int stride)
{
    const Complex2 first = Load(p);
    const Complex2 second = Load(p + 2 * stride);
    return __builtin_shufflevector(first, second, 0, 1, 2, 3);
}

ZEPHAL_FFT_INLINE ComplexPair SwapPair(ComplexPair x)
{
    return __builtin_shufflevector(x, x, 1, 0, 3, 2);
}

// (x.re, y.im) per complex number
ZEPHAL_FFT_INLINE ComplexPair BlendPair(ComplexPair x, ComplexPair y)
{
    return __builtin_shufflevector(x, y, 0, 5, 2, 7);
}

ZEPHAL_FFT_INLINE void RotateSumDifference(ComplexPair r1, ComplexPair r2, ComplexPair& minus,
                                           ComplexPair& plus)
{
    const ComplexPair s = SwapPair(r2);
    const ComplexPair sum = r1 + s;
    const ComplexPair difference = r1 - s;
    minus = BlendPair(sum, difference);
    plus = BlendPair(difference, sum);
}

// As above, with w = (cos, -sin) as the tables of the passes hold it, so that the product is
// that of a by w: (a.re cos - a.im (-sin), a.im cos + a.re (-sin)), the same numbers as above
// since negation is exact and x - (-y) is x + y. The blend of a difference and a sum is one
// subtract-add instruction with AVX2.
ZEPHAL_FFT_INLINE ComplexPair MultiplyConjugate(ComplexPair a, ComplexPair w)
{
    const ComplexPair c = __builtin_shufflevector(w, w, 0, 0, 2, 2);
    const ComplexPair minusSine = __builtin_shufflevector(w, w, 1, 1, 3, 3);
    const ComplexPair ac = a * c;
    const ComplexPair as = SwapPair(a) * minusSine;
    return BlendPair(ac - as, ac + as);
}

// The table entry (cos, -sin) of angle + pi / 2 from that of angle: (-sin, -cos).
ZEPHAL_FFT_INLINE Complex2 QuarterTurn(Complex2 w)
{
    return Complex2{w[1], -w[0]};
}

ZEPHAL_FFT_INLINE ComplexPair QuarterTurn(ComplexPair w)
{
    return __builtin_shufflevector(w, -w, 1, 4, 3, 6);
}

// Radix-2^2 decimation in frequency: one pass fuses two radix-2 passes, so the result is in
// bit-reversed order as with plain radix 2. Over a block of L points (q = L / 4, W = e^(-2 pi i
// / L)), for j < q with a_r = x[j + r q]:
//     x[j]      = (a0 + a2) + (a1 + a3)
//     x[j + q]  = ((a0 + a2) - (a1 + a3)) W^2j
//     x[j + 2q] = ((a0 - a2) - i (a1 - a3)) W^j
//     x[j + 3q] = ((a0 - a2) + i (a1 - a3)) W^3j
// The tables hold W^j and W^3j (entries j m / L of the size-m tables); W^2j is entry 2j m / L of
// the first table while that is below m / 4, and beyond a quarter turn of entry 2j m / L - m / 4.
ZEPHAL_FFT_INLINE void ButterflyRegisters(ComplexPair& a0, ComplexPair& a1, ComplexPair& a2,
                                          ComplexPair& a3, ComplexPair w1, ComplexPair w2,
                                          ComplexPair w3)
{
    const ComplexPair s02 = a0 + a2;
    const ComplexPair s13 = a1 + a3;
    ComplexPair minus;
    ComplexPair plus;
    RotateSumDifference(a0 - a2, a1 - a3, minus, plus);
    a0 = s02 + s13;
    a1 = MultiplyConjugate(s02 - s13, w2);
    a2 = MultiplyConjugate(minus, w1);
    a3 = MultiplyConjugate(plus, w3);
}

// The vector of the first complex numbers of x and y, and that of their second ones.
ZEPHAL_FFT_INLINE ComplexPair Lows(ComplexPair x, ComplexPair y)
{
    return __builtin_shufflevector(x, y, 0, 1, 4, 5);
}

ZEPHAL_FFT_INLINE ComplexPair Highs(ComplexPair x, ComplexPair y)
{
    return __builtin_shufflevector(x, y, 2, 3, 6, 7);
}

// Leaf2 on the blocks (x0, x1) and (x2, x3) held in v = (x0, x1) and u = (x2, x3).
ZEPHAL_FFT_INLINE void Leaf2Pairs(ComplexPair& v, ComplexPair& u)
{
    const ComplexPair first = Lows(v, u);
    const ComplexPair second = Highs(v, u);
    const ComplexPair sum = first + second;
    const ComplexPair difference = first - second;
    v = Lows(sum, difference);
    u = Highs(sum, difference);
}

// Leaf4 on the block (x0, x1, x2, x3) held in v = (x0, x1) and u = (x2, x3): the sums
// (x0 + x2, x1 + x3) and differences d = (x0 - x2, x1 - x3) are combined crosswise, X0 and X2
// from the sums, X1 = d0 - i d1 and X3 = d0 + i d1 from the differences.
ZEPHAL_FFT_INLINE void Leaf4Pairs(ComplexPair& v, ComplexPair& u)
{
    const ComplexPair sums = v + u;
    const ComplexPair differences = v - u;
    const ComplexPair first = Lows(sums, differences);             // (s0, d0)
    const ComplexPair second = Highs(sums, SwapPair(differences)); // (s1, swapped d1)
    const ComplexPair sum = first + second;
    const ComplexPair difference = first - second;
    v = Lows(sum, difference);                                // (X0, X2)
    u = __builtin_shufflevector(sum, difference, 2, 7, 6, 3); // (X1, X3)
}

// Eight real numbers: the separation of the half spectra in the AVX-512 build works on eight
// bins at a time.
typedef double Oct __attribute__((vector_size(64)));

// Four and eight floats: samples read by the windowed transform, powers written by the
// separation.
typedef float Float4 __attribute__((vector_size(16)));
typedef float Float8 __attribute__((vector_size(32)));

ZEPHAL_FFT_INLINE Oct LoadOct(const double* p)
{
    return LoadVector<Oct>(p);
}

ZEPHAL_FFT_INLINE void StoreOct(double* p, Oct v)
{
    StoreVector(p, v);
}

// The passes over blocks larger than 16 points keep every four neighbouring points (indexes
// 4g to 4g + 3) as a group of eight doubles: their real parts, then their imaginary parts, the
// lanes holding the points in the order 4g, 4g + 2, 4g + 1, 4g + 3. A butterfly then works on
// four indexes at once with the real and imaginary parts in separate vectors, so the complex
// products need no shuffles. The first pass converts each group of interleaved points as it
// reads it (the order above is the one the interleaving splits into within the halves of a
// vector) and the last pass converts back as it writes, so the rest of the transform keeps the
// interleaved points. Every lane does the operations of the interleaved butterfly above, in
// the same order.
const int kLaneIndex[4] = {0, 2, 1, 3};

template <class V> struct TSplit
{
    V m_Re;
    V m_Im;
};
typedef TSplit<Quad> SSplit;

// Four (cos, -sin) entries of one twiddle, cosines and negated sines apart.
typedef SSplit SSplitTwiddles;

// The points of one group from its eight doubles, converted from interleaved when In.
template <bool In> ZEPHAL_FFT_INLINE SSplit GroupOf(Quad first, Quad second)
{
    if (!In)
        return SSplit{first, second};
    return SSplit{__builtin_shufflevector(first, second, 0, 4, 2, 6),
                  __builtin_shufflevector(first, second, 1, 5, 3, 7)};
}

template <bool In> ZEPHAL_FFT_INLINE SSplit LoadGroup(const double* p)
{
    return GroupOf<In>(LoadPair(p), LoadPair(p + 4));
}

template <bool Out> ZEPHAL_FFT_INLINE void StoreGroup(double* p, SSplit v)
{
    if (!Out)
    {
        StorePair(p, v.m_Re);
        StorePair(p + 4, v.m_Im);
        return;
    }
    StorePair(p, __builtin_shufflevector(v.m_Re, v.m_Im, 0, 4, 2, 6));
    StorePair(p + 4, __builtin_shufflevector(v.m_Re, v.m_Im, 1, 5, 3, 7));
}

// The arithmetic on split points is lane by lane: it serves a group (Quad lanes) and two
// neighbouring groups side by side (Oct lanes, the AVX-512 build) alike.
template <class V> ZEPHAL_FFT_INLINE TSplit<V> operator+(TSplit<V> a, TSplit<V> b)
{
    return TSplit<V>{a.m_Re + b.m_Re, a.m_Im + b.m_Im};
}

template <class V> ZEPHAL_FFT_INLINE TSplit<V> operator-(TSplit<V> a, TSplit<V> b)
{
    return TSplit<V>{a.m_Re - b.m_Re, a.m_Im - b.m_Im};
}

// a times w, w = (cos, -sin): (a.re cos - a.im (-sin), a.im cos + a.re (-sin)).
template <class V> ZEPHAL_FFT_INLINE TSplit<V> MultiplyConjugate(TSplit<V> a, TSplit<V> w)
{
    return TSplit<V>{a.m_Re * w.m_Re - a.m_Im * w.m_Im, a.m_Im * w.m_Re + a.m_Re * w.m_Im};
}

// d1 - i d2 and d1 + i d2 on split groups.
template <class V>
ZEPHAL_FFT_INLINE void RotateSumDifference(TSplit<V> d1, TSplit<V> d2, TSplit<V>& minus,
                                           TSplit<V>& plus)
{
    minus = TSplit<V>{d1.m_Re + d2.m_Im, d1.m_Im - d2.m_Re};
    plus = TSplit<V>{d1.m_Re - d2.m_Im, d1.m_Im + d2.m_Re};
}

// ButterflyRegisters on split groups: the radix-2^2 butterfly of four indexes in each lane.
template <class V>
ZEPHAL_FFT_INLINE void ButterflySplit(TSplit<V>& a0, TSplit<V>& a1, TSplit<V>& a2, TSplit<V>& a3,
                                      TSplit<V> w1, TSplit<V> w2, TSplit<V> w3)
{
    const TSplit<V> s02 = a0 + a2;
    const TSplit<V> s13 = a1 + a3;
    TSplit<V> minus;
    TSplit<V> plus;
    RotateSumDifference(a0 - a2, a1 - a3, minus, plus);
    a0 = s02 + s13;
    a1 = MultiplyConjugate(s02 - s13, w2);
    a2 = MultiplyConjugate(minus, w1);
    a3 = MultiplyConjugate(plus, w3);
}

// Two neighbouring groups (indexes j..j + 7) side by side in 512-bit vectors, the first in the
// low lanes, each lane in the order its group keeps: the AVX-512 build does the butterflies of
// both at once. The groups are read and written whole (16 doubles) and rearranged by
// two-vector permutations, which take one instruction there.
typedef TSplit<Oct> SWideSplit;

// Two groups from their sixteen doubles, converted from interleaved points when In.
template <bool In> ZEPHAL_FFT_INLINE SWideSplit WideGroupsOf(Oct first, Oct second)
{
    if (In)
        return SWideSplit{__builtin_shufflevector(first, second, 0, 4, 2, 6, 8, 12, 10, 14),
                          __builtin_shufflevector(first, second, 1, 5, 3, 7, 9, 13, 11, 15)};
    return SWideSplit{__builtin_shufflevector(first, second, 0, 1, 2, 3, 8, 9, 10, 11),
                      __builtin_shufflevector(first, second, 4, 5, 6, 7, 12, 13, 14, 15)};
}

// The groups at p and next (next = p + 8 when In).
template <bool In> ZEPHAL_FFT_INLINE SWideSplit LoadWideGroups(const double* p, const double* next)
{
    return WideGroupsOf<In>(LoadOct(p), LoadOct(next));
}

// Where the first pass reads its points. The plain transform reads the array it works in
// place; the windowed one reads the frame's samples times the window (see rdftWindowed), the
// double at index i of the array standing for sample i, each product the one a pass filling
// the array would make.
struct SInPlace
{
    template <bool In> ZEPHAL_FFT_INLINE SSplit Group(const double* p) const
    {
        return LoadGroup<In>(p);
    }
    template <bool In> ZEPHAL_FFT_INLINE SWideSplit WideGroups(const double* p) const
    {
        return LoadWideGroups<In>(p, p + 8);
    }
};

// Four or eight floats widened to doubles. Built lane by lane, which the compiler makes one
// conversion instruction of; a vector conversion it splits in halves through memory.
ZEPHAL_FFT_INLINE Quad Widen(const float* x)
{
    return Quad{x[0], x[1], x[2], x[3]};
}

ZEPHAL_FFT_INLINE Oct WidenOct(const float* x)
{
    return Oct{x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]};
}

struct SWindowedFrame
{
    const double* m_Array; // the array the transform works in
    const float* m_Samples;
    const double* m_Window;

    template <bool In> ZEPHAL_FFT_INLINE SSplit Group(const double* p) const
    {
        const std::ptrdiff_t i = p - m_Array;
        const Quad first = Widen(m_Samples + i) * LoadPair(m_Window + i);
        const Quad second = Widen(m_Samples + i + 4) * LoadPair(m_Window + i + 4);
        return GroupOf<In>(first, second);
    }
    template <bool In> ZEPHAL_FFT_INLINE SWideSplit WideGroups(const double* p) const
    {
        const std::ptrdiff_t i = p - m_Array;
        const Oct first = WidenOct(m_Samples + i) * LoadOct(m_Window + i);
        const Oct second = WidenOct(m_Samples + i + 8) * LoadOct(m_Window + i + 8);
        return WideGroupsOf<In>(first, second);
    }
};

template <bool Out> ZEPHAL_FFT_INLINE void StoreWideGroups(double* p, SWideSplit v)
{
    if (Out)
    {
        StoreOct(p, __builtin_shufflevector(v.m_Re, v.m_Im, 0, 8, 2, 10, 1, 9, 3, 11));
        StoreOct(p + 8, __builtin_shufflevector(v.m_Re, v.m_Im, 4, 12, 6, 14, 5, 13, 7, 15));
        return;
    }
    StoreOct(p, __builtin_shufflevector(v.m_Re, v.m_Im, 0, 1, 2, 3, 8, 9, 10, 11));
    StoreOct(p + 8, __builtin_shufflevector(v.m_Re, v.m_Im, 4, 5, 6, 7, 12, 13, 14, 15));
}

// The points of a quarter block at p from the source, and back to p: one group (Quad lanes) or
// two side by side (Oct lanes).
template <bool In, class V, class Source>
ZEPHAL_FFT_INLINE TSplit<V> ReadQuarter(const Source& source, const double* p)
{
    if constexpr (sizeof(V) == sizeof(Quad))
        return source.template Group<In>(p);
    else
        return source.template WideGroups<In>(p);
}

template <bool Out> ZEPHAL_FFT_INLINE void WriteQuarter(double* p, SSplit v)
{
    StoreGroup<Out>(p, v);
}

template <bool Out> ZEPHAL_FFT_INLINE void WriteQuarter(double* p, SWideSplit v)
{
    StoreWideGroups<Out>(p, v);
}

// The radix-4 butterflies of the points at x in the four quarters of a block of 4 q points.
template <bool In, bool Out, class V, class Source>
ZEPHAL_FFT_INLINE void ButterflyQuarters(double* x, int q, TSplit<V> w1, TSplit<V> w2, TSplit<V> w3,
                                         const Source& source)
{
    double* p0 = x;
    double* p1 = x + 2 * q;
    double* p2 = x + 4 * q;
    double* p3 = x + 6 * q;
    TSplit<V> a0 = ReadQuarter<In, V>(source, p0);
    TSplit<V> a1 = ReadQuarter<In, V>(source, p1);
    TSplit<V> a2 = ReadQuarter<In, V>(source, p2);
    TSplit<V> a3 = ReadQuarter<In, V>(source, p3);
    ButterflySplit(a0, a1, a2, a3, w1, w2, w3);
    WriteQuarter<Out>(p0, a0);
    WriteQuarter<Out>(p1, a1);
    WriteQuarter<Out>(p2, a2);
    WriteQuarter<Out>(p3, a3);
}

template <bool In, bool Out, class Source = SInPlace>
ZEPHAL_FFT_INLINE void ButterflyGroup(double* x, int q, SSplitTwiddles w1, SSplitTwiddles w2,
                                      SSplitTwiddles w3, const Source& source = Source())
{
    ButterflyQuarters<In, Out>(x, q, w1, w2, w3, source);
}

// The same four lanes twice.
ZEPHAL_FFT_INLINE SWideSplit Twice(SSplit v)
{
    return SWideSplit{__builtin_shufflevector(v.m_Re, v.m_Re, 0, 1, 2, 3, 0, 1, 2, 3),
                      __builtin_shufflevector(v.m_Im, v.m_Im, 0, 1, 2, 3, 0, 1, 2, 3)};
}

// The twiddles of two neighbouring groups: (cos, -sin) entries of an interleaved table, every
// `step`-th from p on, eight of them in the lanes of the indexes of the groups.
ZEPHAL_FFT_INLINE SWideSplit LoadWideEntries(const double* p)
{
    return LoadWideGroups<true>(p, p + 8);
}

ZEPHAL_FFT_INLINE SWideSplit GatherWideEvenEntries(const double* p)
{
    const Oct q0 = LoadOct(p);
    const Oct q1 = LoadOct(p + 8);
    const Oct q2 = LoadOct(p + 16);
    const Oct q3 = LoadOct(p + 24);
    // Entries 0, 4, 2, 6 of the first 16 doubles' pairs, then of the next 16: cosines, sines.
    const Oct low = __builtin_shufflevector(q0, q1, 0, 8, 4, 12, 1, 9, 5, 13);
    const Oct high = __builtin_shufflevector(q2, q3, 0, 8, 4, 12, 1, 9, 5, 13);
    return SWideSplit{__builtin_shufflevector(low, high, 0, 1, 2, 3, 8, 9, 10, 11),
                      __builtin_shufflevector(low, high, 4, 5, 6, 7, 12, 13, 14, 15)};
}

// The butterflies of the groups of indexes j..j + 7 of the first pass (blocks of 4 q = m
// points), their twiddles read from the first tables.
template <bool Out, class Source>
ZEPHAL_FFT_INLINE void ButterflyWideGroups(double* x, int j, int q, int L, int m, const double* w1,
                                           const double* w3, const Source& source)
{
    const SWideSplit tw1 = LoadWideEntries(w1 + 2 * j);
    const SWideSplit tw3 = LoadWideEntries(w3 + 2 * j);
    SWideSplit tw2;
    if (j < L / 8)
        tw2 = GatherWideEvenEntries(w1 + 4 * j);
    else
    {
        const SWideSplit turned = GatherWideEvenEntries(w1 + (4 * j - m / 2));
        tw2 = SWideSplit{turned.m_Im, -turned.m_Re};
    }
    ButterflyQuarters<true, Out>(x, q, tw1, tw2, tw3, source);
}

// Where the twiddles of the pass over blocks of L < m points start in w.
int PassTableOffset(int m, int L)
{
    int offset = 3 * m / 2 + 4;
    for (int l = m / 4; l > L; l /= 4)
        offset += 3 * l / 2;
    return offset;
}

// The twiddles of the passes over blocks smaller than m, copied from the first tables in the
// order the passes read them: per group of four indexes, the cosines and the negated sines of
// W^j, W^2j and W^3j in the lanes of the indexes.
void BuildPassTables(int m, double* w)
{
    const double* w1 = w;
    const double* w3 = w + m / 2;
    for (int L = m / 4; L > 16; L /= 4)
    {
        double* table = w + PassTableOffset(m, L);
        const int stride = m / L;
        for (int j = 0; j < L / 4; ++j)
        {
            double* group = table + 24 * (j / 4) + kLaneIndex[j % 4];
            const int e = j * stride;
            group[0] = w1[2 * e];
            group[4] = w1[2 * e + 1];
            if (2 * e < m / 4)
            {
                group[8] = w1[4 * e];
                group[12] = w1[4 * e + 1];
            }
            else
            {
                group[8] = w1[4 * e - m / 2 + 1];
                group[12] = -w1[4 * e - m / 2];
            }
            group[16] = w3[2 * e];
            group[20] = w3[2 * e + 1];
        }
    }
}

// Entries e, e + 2, e + 4 and e + 6 of an interleaved table (p at entry e) in the lanes of the
// indexes of a group.
ZEPHAL_FFT_INLINE SSplitTwiddles GatherEvenEntries(const double* p)
{
    const Quad low = __builtin_shufflevector(Load(p), Load(p + 4), 0, 1, 2, 3);
    const Quad high = __builtin_shufflevector(Load(p + 8), Load(p + 12), 0, 1, 2, 3);
    return SSplitTwiddles{__builtin_shufflevector(low, high, 0, 4, 2, 6),
                          __builtin_shufflevector(low, high, 1, 5, 3, 7)};
}

// Four neighbouring entries of an interleaved table in the lanes of the indexes of a group.
ZEPHAL_FFT_INLINE SSplitTwiddles LoadEntries(const double* p)
{
    return LoadGroup<true>(p);
}

// One radix-4 pass over the blocks of L points in the array of m, L > 16, blocks in x[0, count).
// The first pass (L = m) reads its points from the source, converts the interleaved points to
// groups and reads the tables of W^j and W^3j directly; the others read their own table. The
// last one (L <= 64) converts back, unless the bit reversal that follows reads the groups.
template <bool In, bool Out, bool Wide, class Source = SInPlace>
ZEPHAL_FFT_INLINE void Radix4PassGroups(double* x, int count, int L, int m, const double* w1,
                                        const double* w3, const Source& source = Source())
{
    const int q = L / 4;
    // Two groups at a time while a quarter block holds whole pairs of them and, in the first
    // pass, no pair straddles the eighth of a turn where W^2j changes table.
    if constexpr (Wide)
    {
        if (q >= 8 && (!In || (L / 8) % 8 == 0))
        {
            if (In)
            {
                // The first pass is over one block, the whole array.
                for (int j = 0; j < q; j += 8)
                    ButterflyWideGroups<Out>(x + 2 * j, j, q, L, m, w1, w3, source);
                return;
            }
            // The twiddles of indexes j..j + 7 (24 doubles per group of four) loaded once for
            // every block.
            const double* table = w1 + PassTableOffset(m, L);
            for (int j = 0; j < q; j += 8)
            {
                const double* t = table + 6 * j;
                const SWideSplit tw1 = LoadWideGroups<false>(t, t + 24);
                const SWideSplit tw2 = LoadWideGroups<false>(t + 8, t + 32);
                const SWideSplit tw3 = LoadWideGroups<false>(t + 16, t + 40);
                for (int block = 0; block < count; block += L)
                    ButterflyQuarters<In, Out>(x + 2 * (block + j), q, tw1, tw2, tw3, source);
            }
            return;
        }
    }
    if (!In)
    {
        // The twiddles of a group of indexes loaded once for every block.
        const double* t = w1 + PassTableOffset(m, L);
        for (int j = 0; j < q; j += 4, t += 24)
        {
            const SSplitTwiddles tw1{LoadPair(t), LoadPair(t + 4)};
            const SSplitTwiddles tw2{LoadPair(t + 8), LoadPair(t + 12)};
            const SSplitTwiddles tw3{LoadPair(t + 16), LoadPair(t + 20)};
            for (int block = 0; block < count; block += L)
                ButterflyGroup<In, Out>(x + 2 * (block + j), q, tw1, tw2, tw3);
        }
        return;
    }
    // W^2j is the entry 2j of the first table below an eighth of a turn, and beyond a quarter
    // turn of entry 2j - m / 4.
    const int eighth = L / 8;
    int j = 0;
    for (; j < eighth; j += 4)
        ButterflyGroup<In, Out>(x + 2 * j, q, LoadEntries(w1 + 2 * j),
                                GatherEvenEntries(w1 + 4 * j), LoadEntries(w3 + 2 * j), source);
    for (; j < q; j += 4)
    {
        const SSplitTwiddles turned = GatherEvenEntries(w1 + (4 * j - m / 2));
        ButterflyGroup<In, Out>(x + 2 * j, q, LoadEntries(w1 + 2 * j),
                                SSplitTwiddles{turned.m_Im, -turned.m_Re}, LoadEntries(w3 + 2 * j),
                                source);
    }
}

// With keepGroups, the last pass leaves the groups for the fused bit reversal to read. The first
// pass reads its points from the source, the others from x.
template <bool Wide, class Source>
ZEPHAL_FFT_INLINE void Radix4Pass(double* x, int count, int L, int m, const double* w1,
                                  const double* w3, bool keepGroups, const Source& source)
{
    const bool first = L == m;
    const bool last = L <= 64 && !keepGroups;
    if (first && last)
        Radix4PassGroups<true, true, Wide>(x, count, L, m, w1, w3, source);
    else if (first)
        Radix4PassGroups<true, false, Wide>(x, count, L, m, w1, w3, source);
    else if (last)
        Radix4PassGroups<false, true, Wide>(x, count, L, m, w1, w3);
    else
        Radix4PassGroups<false, false, Wide>(x, count, L, m, w1, w3);
}

// The last passes, done in registers block by block: blocks of 8 then 2 points (odd log2 m) or
// of 16 then 4 points (even log2 m). The twiddles of the block size are the same for every
// block, so they are loaded once.
struct SLastPasses
{
    SLastPasses(int L, int m, const double* w1, const double* w3) : m_L(L)
    {
        if (L == 8)
        {
            // Lane 0 takes points 0, 2, 4, 6 (twiddles 1), lane 1 points 1, 3, 5, 7.
            const int stride = m / 8;
            const Complex2 one = {1.0, -0.0};
            const Complex2 w = Load(w1 + 2 * stride);
            const Complex2 wq = QuarterTurn(Load(w1));
            const Complex2 w3s = Load(w3 + 2 * stride);
            m_U1 = ComplexPair{one[0], one[1], w[0], w[1]};
            m_U2 = ComplexPair{one[0], one[1], wq[0], wq[1]};
            m_U3 = ComplexPair{one[0], one[1], w3s[0], w3s[1]};
            m_V1 = m_V2 = m_V3 = m_U1;
            // The same in the lanes (j = 0, 0, 1, 1) of the blocks read as groups.
            m_G1 =
                SSplitTwiddles{Quad{one[0], one[0], w[0], w[0]}, Quad{one[1], one[1], w[1], w[1]}};
            m_G2 = SSplitTwiddles{Quad{one[0], one[0], wq[0], wq[0]},
                                  Quad{one[1], one[1], wq[1], wq[1]}};
            m_G3 = SSplitTwiddles{Quad{one[0], one[0], w3s[0], w3s[0]},
                                  Quad{one[1], one[1], w3s[1], w3s[1]}};
        }
        else
        {
            // Points 0, 1 | 4, 5 | 8, 9 | 12, 13 with the twiddles of j = 0, the others with
            // j = 2.
            const int stride = m / 16;
            const int t = 2 * stride;
            m_U1 = LoadTwiddles(w1, stride);
            m_U2 = LoadTwiddles(w1, 2 * stride);
            m_U3 = LoadTwiddles(w3, stride);
            m_V1 = LoadTwiddles(w1 + 2 * t, stride);
            m_V2 = QuarterTurn(LoadTwiddles(w1 + (4 * t - m / 2), 2 * stride));
            m_V3 = LoadTwiddles(w3 + 2 * t, stride);
            // The same twiddles in the lanes of a group, for the blocks read as groups.
            for (int lane = 0; lane < 4; ++lane)
            {
                const int j = kLaneIndex[lane];
                const double* e1 = w1 + 2 * j * stride;
                const double* e3 = w3 + 2 * j * stride;
                m_G1.m_Re[lane] = e1[0];
                m_G1.m_Im[lane] = e1[1];
                m_G3.m_Re[lane] = e3[0];
                m_G3.m_Im[lane] = e3[1];
                if (j < 2)
                {
                    m_G2.m_Re[lane] = w1[4 * j * stride];
                    m_G2.m_Im[lane] = w1[4 * j * stride + 1];
                }
                else
                {
                    const double* e2 = w1 + (4 * j * stride - m / 2);
                    m_G2.m_Re[lane] = e2[1];
                    m_G2.m_Im[lane] = -e2[0];
                }
            }
        }
    }

    // One block of 8 points, two in each of a0..a3.
    ZEPHAL_FFT_INLINE void Block8(ComplexPair& a0, ComplexPair& a1, ComplexPair& a2,
                                  ComplexPair& a3) const
    {
        ButterflyRegisters(a0, a1, a2, a3, m_U1, m_U2, m_U3);
        Leaf2Pairs(a0, a1);
        Leaf2Pairs(a2, a3);
    }

    // One block of 16 points, two in each of a0..a7.
    ZEPHAL_FFT_INLINE void Block16(ComplexPair& a0, ComplexPair& a1, ComplexPair& a2,
                                   ComplexPair& a3, ComplexPair& a4, ComplexPair& a5,
                                   ComplexPair& a6, ComplexPair& a7) const
    {
        ButterflyRegisters(a0, a2, a4, a6, m_U1, m_U2, m_U3);
        ButterflyRegisters(a1, a3, a5, a7, m_V1, m_V2, m_V3);
        Leaf4Pairs(a0, a1);
        Leaf4Pairs(a2, a3);
        Leaf4Pairs(a4, a5);
        Leaf4Pairs(a6, a7);
    }

    // Every block of x[0, count).
    ZEPHAL_FFT_INLINE void Run(double* x, int count) const
    {
        if (m_L == 8)
        {
            for (int block = 0; block < count; block += 8)
            {
                double* b = x + 2 * block;
                ComplexPair a0 = LoadPair(b);
                ComplexPair a1 = LoadPair(b + 4);
                ComplexPair a2 = LoadPair(b + 8);
                ComplexPair a3 = LoadPair(b + 12);
                Block8(a0, a1, a2, a3);
                StorePair(b, a0);
                StorePair(b + 4, a1);
                StorePair(b + 8, a2);
                StorePair(b + 12, a3);
            }
            return;
        }
        for (int block = 0; block < count; block += 16)
        {
            double* b = x + 2 * block;
            ComplexPair a0 = LoadPair(b);
            ComplexPair a1 = LoadPair(b + 4);
            ComplexPair a2 = LoadPair(b + 8);
            ComplexPair a3 = LoadPair(b + 12);
            ComplexPair a4 = LoadPair(b + 16);
            ComplexPair a5 = LoadPair(b + 20);
            ComplexPair a6 = LoadPair(b + 24);
            ComplexPair a7 = LoadPair(b + 28);
            Block16(a0, a1, a2, a3, a4, a5, a6, a7);
            StorePair(b, a0);
            StorePair(b + 4, a1);
            StorePair(b + 8, a2);
            StorePair(b + 12, a3);
            StorePair(b + 16, a4);
            StorePair(b + 20, a5);
            StorePair(b + 24, a6);
            StorePair(b + 28, a7);
        }
    }

    int m_L;
    ComplexPair m_U1, m_U2, m_U3, m_V1, m_V2, m_V3;
    SSplitTwiddles m_G1, m_G2, m_G3;
};

// Passes are made over the whole array while the blocks are larger than this many points;
// below, each block gets all its remaining passes while it is still in the cache.
const int kCacheBlock = 2048;

// The passes down to blocks of 8 or 16 points, whose size is returned; with finishLast, the
// last passes over those blocks too, else they are left to the bit reversal, which then reads
// the points as groups. The first pass reads its points from the source, which must be x itself
// below 32 points.
template <bool Wide, class Source>
ZEPHAL_FFT_INLINE int ComplexPasses(double* x, int m, const double* w, bool finishLast,
                                    const Source& source)
{
    const double* w1 = w;
    const double* w3 = w + m / 2;
    if (m <= 2)
    {
        if (m == 2)
            Leaf2(x);
        return m;
    }
    if (m == 4)
    {
        Leaf4(x);
        return m;
    }
    int L = m;
    for (; L > 16 && L > kCacheBlock; L /= 4)
        Radix4Pass<Wide>(x, m, L, m, w1, w3, false, source);
    if (L <= 16)
    {
        if (finishLast)
            SLastPasses(L, m, w1, w3).Run(x, m);
        return L;
    }
    int l = L;
    while (l > 16)
        l /= 4;
    // The fused bit reversal finishes the blocks from the groups.
    const bool keepGroups = !finishLast;
    for (int block = 0; block < m; block += L)
    {
        double* b = x + 2 * block;
        for (int k = L; k > 16; k /= 4)
            Radix4Pass<Wide>(b, L, k, m, w1, w3, keepGroups, source);
        if (finishLast)
            SLastPasses(l, m, w1, w3).Run(b, L);
    }
    return l;
}

// The bit-reversal permutation in tiles. An index of m = 2^bits points is split into its high
// TileBits bits h, a middle part and its low TileBits bits l; its reverse is (rev l, rev middle,
// rev h). The points of one middle value form a tile of 2^TileBits rows (one per h) of as many
// neighbouring points (one per l), and all go to the tile of the reversed middle value, point
// (h, l) to row rev l, column rev h. So tiles are swapped in pairs through two small buffers,
// and every row is read and written whole, which keeps the far-apart rows from evicting each
// other from the cache as single-point swaps at power-of-two distances do.
// From 2^8 points on, rows of 16 points are whole blocks of the last passes: those are done on
// each row as it is read, which saves a trip through memory, and the row is read as the groups
// the passes before left (see the passes over larger blocks), which saves converting it back.
const int kTileBits = 3;
const int kTile = 1 << kTileBits;
const int kFusedTileBits = 4;
const int kFusedTile = 1 << kFusedTileBits;

constexpr unsigned ReverseBits(unsigned x, int bits)
{
    x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
    x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
    x = ((x >> 4) & 0x0F0F0F0Fu) | ((x & 0x0F0F0F0Fu) << 4);
    x = ((x >> 8) & 0x00FF00FFu) | ((x & 0x00FF00FFu) << 8);
    x = (x >> 16) | (x << 16);
    return bits == 0 ? 0 : x >> (32 - bits);
}

template <int TileBits> struct STileReverse
{
    constexpr STileReverse() : m_Reverse()
    {
        for (int i = 0; i < (1 << TileBits); ++i)
            m_Reverse[i] = static_cast<int>(ReverseBits(static_cast<unsigned>(i), TileBits));
    }
    int m_Reverse[1 << TileBits];
};

// Copies the tile whose rows start rowStride doubles apart into buffer, in its reversed order.
template <int TileBits>
ZEPHAL_FFT_INLINE void GatherTile(const double* tile, int rowStride, double* buffer,
                                  const int* reverse)
{
    const int tileSize = 1 << TileBits;
    for (int h = 0; h < tileSize; ++h)
    {
        const double* row = tile + h * rowStride;
        const int column = 2 * reverse[h];
        for (int l = 0; l < tileSize; ++l)
            Store(buffer + 2 * tileSize * reverse[l] + column, Load(row + 2 * l));
    }
}

template <int TileBits>
ZEPHAL_FFT_INLINE void PutTile(double* tile, int rowStride, const double* buffer)
{
    const int tileSize = 1 << TileBits;
    for (int r = 0; r < tileSize; ++r)
        for (int l = 0; l < tileSize; l += 2)
            StorePair(tile + r * rowStride + 2 * l, LoadPair(buffer + 2 * tileSize * r + 2 * l));
}

// The fused tiles. Rows h and h + 8 are read together: their points of one column l go to
// neighbouring places of row rev l (columns rev h and rev h + 1), so each pair is one store.

// Lanes 0 and 2 of x and y interleaved, and lanes 1 and 3; on eight lanes, the same in each
// half (each half holds a group of its own).
ZEPHAL_FFT_INLINE Quad InterleaveEven(Quad x, Quad y)
{
    return __builtin_shufflevector(x, y, 0, 4, 2, 6);
}

ZEPHAL_FFT_INLINE Quad InterleaveOdd(Quad x, Quad y)
{
    return __builtin_shufflevector(x, y, 1, 5, 3, 7);
}

ZEPHAL_FFT_INLINE Oct InterleaveEven(Oct x, Oct y)
{
    return __builtin_shufflevector(x, y, 0, 8, 2, 10, 4, 12, 6, 14);
}

ZEPHAL_FFT_INLINE Oct InterleaveOdd(Oct x, Oct y)
{
    return __builtin_shufflevector(x, y, 1, 9, 3, 11, 5, 13, 7, 15);
}

// Lows and Highs in each half.
ZEPHAL_FFT_INLINE Oct Lows(Oct x, Oct y)
{
    return __builtin_shufflevector(x, y, 0, 1, 8, 9, 4, 5, 12, 13);
}

ZEPHAL_FFT_INLINE Oct Highs(Oct x, Oct y)
{
    return __builtin_shufflevector(x, y, 2, 3, 10, 11, 6, 7, 14, 15);
}

// The 4 x 4 transpose of rows a..d: lane r of row k becomes lane k of row r (in each half).
template <class V> ZEPHAL_FFT_INLINE void Transpose4(V a, V b, V c, V d, V& r0, V& r1, V& r2, V& r3)
{
    const V t0 = InterleaveEven(a, b);
    const V t1 = InterleaveOdd(a, b);
    const V t2 = InterleaveEven(c, d);
    const V t3 = InterleaveOdd(c, d);
    r0 = Lows(t0, t2);
    r1 = Highs(t0, t2);
    r2 = Lows(t1, t3);
    r3 = Highs(t1, t3);
}

// The four groups of a row; side by side with those of another row in the AVX-512 build.
ZEPHAL_FFT_INLINE void LoadRowGroups(const double* row, const double*, SSplit g[4])
{
    for (int r = 0; r < 4; ++r)
        g[r] = LoadGroup<false>(row + 8 * r);
}

ZEPHAL_FFT_INLINE void LoadRowGroups(const double* row, const double* other, SWideSplit g[4])
{
    for (int r = 0; r < 4; ++r)
        g[r] = LoadWideGroups<false>(row + 8 * r, other + 8 * r);
}

// The last passes over a block of 16 points kept as four groups g0..g3 (points 4r..4r + 3 in
// group r): the radix-4 butterfly is lane by lane across the groups; the groups are then
// transposed so that the four-point butterflies within them are lane by lane too. On return,
// y[k] holds point 4r + k of the finished block in lane r.
template <class V>
ZEPHAL_FFT_INLINE void FinishGroups(TSplit<V> g[4], const TSplit<V> w[3], TSplit<V> y[4])
{
    ButterflySplit(g[0], g[1], g[2], g[3], w[0], w[1], w[2]);
    // Group r holds points 4r, 4r + 2, 4r + 1, 4r + 3; p[k] gets point 4r + k in lane r.
    TSplit<V> p[4];
    Transpose4(g[0].m_Re, g[1].m_Re, g[2].m_Re, g[3].m_Re, p[0].m_Re, p[1].m_Re, p[2].m_Re,
               p[3].m_Re);
    Transpose4(g[0].m_Im, g[1].m_Im, g[2].m_Im, g[3].m_Im, p[0].m_Im, p[1].m_Im, p[2].m_Im,
               p[3].m_Im);
    // X0 = (a0 + a2) + (a1 + a3), X2 = (a0 + a2) - (a1 + a3), X1 = (a0 - a2) - i (a1 - a3),
    // X3 = (a0 - a2) + i (a1 - a3), left in the order X0, X2, X1, X3.
    const TSplit<V> e02 = p[0] + p[2];
    const TSplit<V> e13 = p[1] + p[3];
    const TSplit<V> f02 = p[0] - p[2];
    const TSplit<V> f13 = p[1] - p[3];
    y[0] = e02 + e13;
    y[1] = e02 - e13;
    RotateSumDifference(f02, f13, y[2], y[3]);
}

// The last passes over two blocks of 8 points kept as four groups (points 0..7 of the row in
// groups 0 and 1, 8..15 in groups 2 and 3): the groups are interleaved so that each vector
// holds one index j < 2 of the radix-4 butterfly of both blocks, lanes (block 0 j = 0, block 1
// j = 0, block 0 j = 1, block 1 j = 1), and the two-point butterflies then pair the halves of
// two vectors. On return y holds the finished points (0, 8, 2, 10), (1, 9, 3, 11),
// (4, 12, 6, 14) and (5, 13, 7, 15) of the row.
template <class V>
ZEPHAL_FFT_INLINE void FinishGroupsOf8(const TSplit<V> g[4], const TSplit<V> w[3], TSplit<V> y[4])
{
    // Group r holds points 4r, 4r + 2, 4r + 1, 4r + 3.
    TSplit<V> b0{InterleaveEven(g[0].m_Re, g[2].m_Re),
                 InterleaveEven(g[0].m_Im, g[2].m_Im)}; // 0, 8, 1, 9
    TSplit<V> b1{InterleaveOdd(g[0].m_Re, g[2].m_Re),
                 InterleaveOdd(g[0].m_Im, g[2].m_Im)}; // 2, 10, 3, 11
    TSplit<V> b2{InterleaveEven(g[1].m_Re, g[3].m_Re),
                 InterleaveEven(g[1].m_Im, g[3].m_Im)}; // 4, 12, 5, 13
    TSplit<V> b3{InterleaveOdd(g[1].m_Re, g[3].m_Re),
                 InterleaveOdd(g[1].m_Im, g[3].m_Im)}; // 6, 14, 7, 15
    ButterflySplit(b0, b1, b2, b3, w[0], w[1], w[2]);
    // Points 2r + j of both blocks in b_r; the pairs (2r, 2r + 1) are the halves of b_r.
    const TSplit<V> p01{Lows(b0.m_Re, b1.m_Re), Lows(b0.m_Im, b1.m_Im)};
    const TSplit<V> q01{Highs(b0.m_Re, b1.m_Re), Highs(b0.m_Im, b1.m_Im)};
    const TSplit<V> p23{Lows(b2.m_Re, b3.m_Re), Lows(b2.m_Im, b3.m_Im)};
    const TSplit<V> q23{Highs(b2.m_Re, b3.m_Re), Highs(b2.m_Im, b3.m_Im)};
    y[0] = p01 + q01;
    y[1] = p01 - q01;
    y[2] = p23 + q23;
    y[3] = p23 - q23;
}

template <int L, class V>
ZEPHAL_FFT_INLINE void FinishRow(TSplit<V> g[4], const TSplit<V> w[3], TSplit<V> y[4])
{
    if (L == 16)
        FinishGroups(g, w, y);
    else
        FinishGroupsOf8(g, w, y);
}

// Rows h and h + 8 of a tile are finished together: their points of one column l go to
// neighbouring places of row rev l (columns rev h and rev h + 1), so each pair is one store.
// Blocks of 16 points: point 4r + k of both goes to row rev(4r + k) = 4 rev2(k) + rev2(r).
// Blocks of 8: y[k] of FinishGroupsOf8 holds the points (l0, l1, l2, l3) of kPointsOf8[k].
constexpr int kPointsOf8[4][4] = {{0, 8, 2, 10}, {1, 9, 3, 11}, {4, 12, 6, 14}, {5, 13, 7, 15}};

// The row of the tile that takes lane `lane` of the finished points y[k].
template <int L, int k> constexpr int LaneRow(int lane)
{
    return static_cast<int>(ReverseBits(
        static_cast<unsigned>(L == 16 ? 4 * lane + k : kPointsOf8[k][lane]), kFusedTileBits));
}

// Lanes of y and z (rows h and h + 8) in pairs to the rows of their points, rowStride
// doubles apart from column rev h on.
template <int L, int k>
ZEPHAL_FFT_INLINE void StoreLanePairs(double* column, int rowStride, SSplit y, SSplit z)
{
    double* const rows[4] = {
        column + rowStride * LaneRow<L, k>(0), column + rowStride * LaneRow<L, k>(1),
        column + rowStride * LaneRow<L, k>(2), column + rowStride * LaneRow<L, k>(3)};
    // (y r, y r + 2) and (z r, z r + 2) interleaved, for r = 0 and 1.
    const Quad y0 = InterleaveEven(y.m_Re, y.m_Im);
    const Quad y1 = InterleaveOdd(y.m_Re, y.m_Im);
    const Quad z0 = InterleaveEven(z.m_Re, z.m_Im);
    const Quad z1 = InterleaveOdd(z.m_Re, z.m_Im);
    StorePair(rows[0], Lows(y0, z0));
    StorePair(rows[2], Highs(y0, z0));
    StorePair(rows[1], Lows(y1, z1));
    StorePair(rows[3], Highs(y1, z1));
}

// The same with row h in the low half of v and row h + 8 in the high half.
template <int L, int k>
ZEPHAL_FFT_INLINE void StoreLanePairs(double* column, int rowStride, SWideSplit v)
{
    double* const rows[4] = {
        column + rowStride * LaneRow<L, k>(0), column + rowStride * LaneRow<L, k>(1),
        column + rowStride * LaneRow<L, k>(2), column + rowStride * LaneRow<L, k>(3)};
    const Oct even = __builtin_shufflevector(v.m_Re, v.m_Im, 0, 8, 4, 12, 2, 10, 6, 14);
    const Oct odd = __builtin_shufflevector(v.m_Re, v.m_Im, 1, 9, 5, 13, 3, 11, 7, 15);
    StorePair(rows[0], __builtin_shufflevector(even, even, 0, 1, 2, 3));
    StorePair(rows[2], __builtin_shufflevector(even, even, 4, 5, 6, 7));
    StorePair(rows[1], __builtin_shufflevector(odd, odd, 0, 1, 2, 3));
    StorePair(rows[3], __builtin_shufflevector(odd, odd, 4, 5, 6, 7));
}

// The finished blocks of a tile read as groups, to the rows of dst.
template <int L, bool Wide>
ZEPHAL_FFT_INLINE void MoveTile(const double* src, int srcStride, double* dst, int dstStride,
                                const SLastPasses& last)
{
    const int half = kFusedTile / 2;
    for (int h = 0; h < half; ++h)
    {
        const double* rowY = src + h * srcStride;
        const double* rowZ = src + (h + half) * srcStride;
        double* column = dst + 2 * static_cast<int>(ReverseBits(h, kFusedTileBits));
        if constexpr (Wide)
        {
            const SWideSplit w[3] = {Twice(last.m_G1), Twice(last.m_G2), Twice(last.m_G3)};
            SWideSplit g[4];
            SWideSplit y[4];
            LoadRowGroups(rowY, rowZ, g);
            FinishRow<L>(g, w, y);
            StoreLanePairs<L, 0>(column, dstStride, y[0]);
            StoreLanePairs<L, 1>(column, dstStride, y[1]);
            StoreLanePairs<L, 2>(column, dstStride, y[2]);
            StoreLanePairs<L, 3>(column, dstStride, y[3]);
        }
        else
        {
            const SSplit w[3] = {last.m_G1, last.m_G2, last.m_G3};
            SSplit g[4];
            SSplit y[4];
            SSplit z[4];
            LoadRowGroups(rowY, nullptr, g);
            FinishRow<L>(g, w, y);
            LoadRowGroups(rowZ, nullptr, g);
            FinishRow<L>(g, w, z);
            StoreLanePairs<L, 0>(column, dstStride, y[0], z[0]);
            StoreLanePairs<L, 1>(column, dstStride, y[1], z[1]);
            StoreLanePairs<L, 2>(column, dstStride, y[2], z[2]);
            StoreLanePairs<L, 3>(column, dstStride, y[3], z[3]);
        }
    }
}

// The bit reversal with the last passes fused in, from 2^8 points on. Of a pair of tiles, the
// second is finished into the buffer, the first straight into the place of the second, and
// the buffer then copied into the place of the first.
template <int L, bool Wide>
ZEPHAL_FFT_INLINE void BitReverseFinishing(double* x, int m, const SLastPasses& last)
{
    const int bits = Log2(m);
    const int middleBits = bits - 2 * kFusedTileBits;
    const int rowStride = 2 << (bits - kFusedTileBits);
    const int middles = 1 << middleBits;
    const int bufferStride = 2 * kFusedTile;
    alignas(32) double buffer[2 * kFusedTile * kFusedTile];
    for (int middle = 0; middle < middles; ++middle)
    {
        const int reversed =
            static_cast<int>(ReverseBits(static_cast<unsigned>(middle), middleBits));
        if (reversed < middle)
            continue;
        double* tileA = x + 2 * (middle << kFusedTileBits);
        if (reversed == middle)
        {
            MoveTile<L, Wide>(tileA, rowStride, buffer, bufferStride, last);
        }
        else
        {
            double* tileB = x + 2 * (reversed << kFusedTileBits);
            MoveTile<L, Wide>(tileB, rowStride, buffer, bufferStride, last);
            MoveTile<L, Wide>(tileA, rowStride, tileB, rowStride, last);
        }
        PutTile<kFusedTileBits>(tileA, rowStride, buffer);
    }
}

// The plain permutation in tiles of 2^TileBits.
template <int TileBits> ZEPHAL_FFT_INLINE void BitReverseTiled(double* x, int m)
{
    static constexpr STileReverse<TileBits> table{};
    const int* reverse = table.m_Reverse;
    const int tileSize = 1 << TileBits;
    const int bits = Log2(m);
    const int middleBits = bits - 2 * TileBits;
    const int rowStride = 2 << (bits - TileBits);
    const int middles = 1 << middleBits;
    alignas(32) double first[2 * tileSize * tileSize];
    alignas(32) double second[2 * tileSize * tileSize];
    for (int middle = 0; middle < middles; ++middle)
    {
        const int reversed =
            static_cast<int>(ReverseBits(static_cast<unsigned>(middle), middleBits));
        if (reversed < middle)
            continue;
        double* tileA = x + 2 * (middle << TileBits);
        GatherTile<TileBits>(tileA, rowStride, first, reverse);
        if (reversed == middle)
        {
            PutTile<TileBits>(tileA, rowStride, first);
            continue;
        }
        double* tileB = x + 2 * (reversed << TileBits);
        GatherTile<TileBits>(tileB, rowStride, second, reverse);
        PutTile<TileBits>(tileB, rowStride, first);
        PutTile<TileBits>(tileA, rowStride, second);
    }
}

// The complex transform of m points, in natural order; the first pass reads its points from
// the source (x itself below 32 points).
template <bool Wide, class Source = SInPlace>
ZEPHAL_FFT_INLINE void ComplexTransform(double* x, int m, const int* ip, const double* w,
                                        const Source& source = Source())
{
    if (m >= kFusedTile * kFusedTile)
    {
        const int L = ComplexPasses<Wide>(x, m, w, false, source);
        const SLastPasses last(L, m, w, w + m / 2);
        if (L == 8)
            BitReverseFinishing<8, Wide>(x, m, last);
        else
            BitReverseFinishing<16, Wide>(x, m, last);
        return;
    }
    ComplexPasses<Wide>(x, m, w, true, source);
    if (m >= kTile * kTile)
        BitReverseTiled<kTileBits>(x, m);
    else
        BitReverse(x, m, ip);
}

// a now holds Z, the transform of z[j] = a[2j] + i a[2j + 1]. With Zm = Z[m - k]:
// E = (Z + conj Zm) / 2 and O = (Z - conj Zm) / 2i are the transforms of the even and of the
// odd samples, and X[k] = E + w^k O, X[m - k] = conj(E - w^k O), w = e^(-2 pi i / n).
// The packing keeps R = Re X and I = -Im X. Bins k and k + 1 are done together (their mirror
// bins m - k - 1 and m - k are neighbours too), each lane as the single-bin code below does.
// The separation of the bins in the lanes of pr + i pi (Z[k]) from their mirrors qr + i qi
// (Z[m - k]), with cs and sn the cosines and sines of their angles: as the single-bin code of
// SeparateHalves does it (1.0 x and -1.0 x there are x and -x here, the same numbers), X[k]
// packed (R, I) into x and the mirror bin into y.
template <class V>
ZEPHAL_FFT_INLINE void SeparateBins(V pr, V pi, V qr, V qi, V cs, V sn, TSplit<V>& x, TSplit<V>& y)
{
    const V half = V{} + 0.5;
    const V er = half * (pr + qr);
    const V ei = half * (pi - qi);
    const V oRe = half * (pi + qi);
    const V oIm = half * -(pr - qr);
    const V tr = oRe * cs + oIm * sn;
    const V ti = oIm * cs - oRe * sn;
    x = TSplit<V>{er + tr, -(ei + ti)};
    y = TSplit<V>{er - tr, ei - ti};
}

// The power R^2 + I^2 of the bins in the lanes of a split vector, rounded to float.
ZEPHAL_FFT_INLINE Float4 PowersOf(const SSplit& v)
{
    const Quad p = v.m_Re * v.m_Re + v.m_Im * v.m_Im;
    return Float4{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]),
                  static_cast<float>(p[3])};
}

ZEPHAL_FFT_INLINE Float8 PowersOf(const TSplit<Oct>& v)
{
    const Oct p = v.m_Re * v.m_Re + v.m_Im * v.m_Im;
    return Float8{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]),
                  static_cast<float>(p[3]), static_cast<float>(p[4]), static_cast<float>(p[5]),
                  static_cast<float>(p[6]), static_cast<float>(p[7])};
}

template <class F> ZEPHAL_FFT_INLINE void StoreFloats(float* p, F v)
{
    std::memcpy(p, &v, sizeof(v));
}

// The separation below with Powers: the bins of the vector loops go to `powers` (R^2 + I^2
// rounded to float, bin k at entry k) instead of back to a; the others are finished in a and
// their powers taken from there.
template <bool Wide, bool Powers = false>
ZEPHAL_FFT_INLINE void SeparateHalves(int n, double* a, const double* w, float* powers = nullptr)
{
    const int m = n / 2;
    const double* c = w + n / 2;
    const int last = n / 4;
    int k = 1;
    if constexpr (Wide)
    {
        // Eight bins k..k+7 at a time in 512-bit vectors, in their natural order in the lanes
        // (a permutation of two vectors is one instruction there); each lane does the
        // operations of the four-bin loop below.
        for (; k + 7 < last; k += 8)
        {
            double* p = a + 2 * k;
            double* q = a + 2 * (m - k - 7);
            const Oct p0 = LoadOct(p);     // bins k..k + 3
            const Oct p1 = LoadOct(p + 8); // bins k + 4..k + 7
            const Oct q0 = LoadOct(q);     // bins m - k - 7..m - k - 4
            const Oct q1 = LoadOct(q + 8); // bins m - k - 3..m - k
            const Oct pr = __builtin_shufflevector(p0, p1, 0, 2, 4, 6, 8, 10, 12, 14);
            const Oct pi = __builtin_shufflevector(p0, p1, 1, 3, 5, 7, 9, 11, 13, 15);
            // Lane j takes bin m - k - j.
            const Oct qr = __builtin_shufflevector(q0, q1, 14, 12, 10, 8, 6, 4, 2, 0);
            const Oct qi = __builtin_shufflevector(q0, q1, 15, 13, 11, 9, 7, 5, 3, 1);
            const Oct cs = LoadOct(c + k);
            const Oct sinesReversed = LoadOct(c + last - k - 7);
            const Oct sn =
                __builtin_shufflevector(sinesReversed, sinesReversed, 7, 6, 5, 4, 3, 2, 1, 0);
            TSplit<Oct> x;
            TSplit<Oct> y;
            SeparateBins(pr, pi, qr, qi, cs, sn, x, y);
            if constexpr (Powers)
            {
                // Lane j of y is bin m - k - j.
                const Float8 mirrored = PowersOf(y);
                StoreFloats(powers + k, PowersOf(x));
                StoreFloats(powers + m - k - 7,
                            __builtin_shufflevector(mirrored, mirrored, 7, 6, 5, 4, 3, 2, 1, 0));
                continue;
            }
            StoreOct(p, __builtin_shufflevector(x.m_Re, x.m_Im, 0, 8, 1, 9, 2, 10, 3, 11));
            StoreOct(p + 8, __builtin_shufflevector(x.m_Re, x.m_Im, 4, 12, 5, 13, 6, 14, 7, 15));
            StoreOct(q, __builtin_shufflevector(y.m_Re, y.m_Im, 7, 15, 6, 14, 5, 13, 4, 12));
            StoreOct(q + 8, __builtin_shufflevector(y.m_Re, y.m_Im, 3, 11, 2, 10, 1, 9, 0, 8));
        }
    }
    {
        // Four bins k..k+3 at a time with their real and imaginary parts in separate vectors,
        // so that the arithmetic needs no shuffles. The lanes hold the bins in the order k, k + 2,
        // k + 1, k + 3, which takes the fewest shuffles on both sides: the interleaving works
        // within the halves of the vectors.
        for (; k + 3 < last; k += 4)
        {
            double* p = a + 2 * k;
            double* q = a + 2 * (m - k - 3);
            const Quad p0 = LoadPair(p);                 // bins k, k + 1
            const Quad p1 = LoadPair(p + 4);             // bins k + 2, k + 3
            const Quad q0 = SwapHalves(LoadPair(q));     // bins m - k - 2, m - k - 3
            const Quad q1 = SwapHalves(LoadPair(q + 4)); // bins m - k, m - k - 1
            const Quad pr = __builtin_shufflevector(p0, p1, 0, 4, 2, 6);
            const Quad pi = __builtin_shufflevector(p0, p1, 1, 5, 3, 7);
            const Quad qr = __builtin_shufflevector(q1, q0, 0, 4, 2, 6);
            const Quad qi = __builtin_shufflevector(q1, q0, 1, 5, 3, 7);
            const Quad cosines = LoadPair(c + k);
            const Quad sinesReversed = LoadPair(c + last - k - 3);
            const Quad cs = __builtin_shufflevector(cosines, cosines, 0, 2, 1, 3);
            const Quad sn = __builtin_shufflevector(sinesReversed, sinesReversed, 3, 1, 2, 0);
            SSplit x;
            SSplit y;
            SeparateBins(pr, pi, qr, qi, cs, sn, x, y);
            if constexpr (Powers)
            {
                // The lanes of x hold bins k, k + 2, k + 1, k + 3, those of y their mirrors
                // m - k, m - k - 2, m - k - 1, m - k - 3.
                const Float4 direct = PowersOf(x);
                const Float4 mirrored = PowersOf(y);
                StoreFloats(powers + k, __builtin_shufflevector(direct, direct, 0, 2, 1, 3));
                StoreFloats(powers + m - k - 3,
                            __builtin_shufflevector(mirrored, mirrored, 3, 1, 2, 0));
                continue;
            }
            StorePair(p, __builtin_shufflevector(x.m_Re, x.m_Im, 0, 4, 2, 6));
            StorePair(p + 4, __builtin_shufflevector(x.m_Re, x.m_Im, 1, 5, 3, 7));
            StorePair(q, SwapHalves(__builtin_shufflevector(y.m_Re, y.m_Im, 1, 5, 3, 7)));
            StorePair(q + 4, SwapHalves(__builtin_shufflevector(y.m_Re, y.m_Im, 0, 4, 2, 6)));
        }
    }
    [[maybe_unused]] const int vectorsEnd = k;
    {
        const ComplexPair half = {0.5, 0.5, 0.5, 0.5};
        const ComplexPair conjugate = {1.0, -1.0, 1.0, -1.0};
        for (; k + 1 < last; k += 2)
        {
            double* p = a + 2 * k;
            double* q = a + 2 * (m - k - 1);
            const ComplexPair zp = LoadPair(p);
            const ComplexPair zqSwapped = LoadPair(q);
            const ComplexPair zq = __builtin_shufflevector(zqSwapped, zqSwapped, 2, 3, 0, 1);
            const ComplexPair sum = zp + zq;
            const ComplexPair difference = zp - zq;
            const ComplexPair e = half * BlendPair(sum, difference);
            const ComplexPair o = half * BlendPair(SwapPair(sum), -SwapPair(difference));
            const ComplexPair cosSin =
                __builtin_shufflevector(Load(c + k), Load(c + last - k - 1), 0, 3, 1, 2);
            const ComplexPair t = MultiplyConjugate(o, cosSin * conjugate);
            StorePair(p, conjugate * (e + t));
            const ComplexPair r = e - t;
            StorePair(q, __builtin_shufflevector(r, r, 2, 3, 0, 1));
        }
    }
    const Complex2 half = {0.5, 0.5};
    const Complex2 conjugate = {1.0, -1.0};
    for (; k < last; ++k)
    {
        double* p = a + 2 * k;
        double* q = a + 2 * (m - k);
        const Complex2 zp = Load(p);
        const Complex2 zq = Load(q);
        const Complex2 sum = zp + zq;
        const Complex2 difference = zp - zq;
        // E = (p.re + q.re, p.im - q.im) / 2, O = (p.im + q.im, q.re - p.re) / 2
        const Complex2 e = half * Blend(sum, difference);
        const Complex2 o = half * Blend(Swap(sum), -Swap(difference));
        // T = w^k O = (cos o.re + sin o.im, cos o.im - sin o.re)
        const Complex2 t = MultiplyConjugate(o, Complex2{c[k], c[last - k]});
        // R = Re X and I = -Im X: p = conj(E + T), q = E - T
        Store(p, conjugate * (e + t));
        Store(q, e - t);
    }
    // The middle bin (k = n / 4) already holds R and I. Bins 0 and n / 2 are real.
    const double re = a[0];
    const double im = a[1];
    a[0] = re + im;
    a[1] = re - im;
    if constexpr (Powers)
    {
        // The bins the vector loops left, from k to its mirror, middle bin included.
        for (int b = vectorsEnd; b <= m - vectorsEnd; ++b)
            powers[b] = static_cast<float>(a[2 * b] * a[2 * b] + a[2 * b + 1] * a[2 * b + 1]);
        powers[0] = static_cast<float>(a[0] * a[0]);
        powers[m] = static_cast<float>(a[1] * a[1]);
    }
}

// The forward transform is built twice, for the baseline instruction set and for AVX2 (no FMA:
// products and sums stay separately rounded, so both builds give the same bits), and the build
// for the machine is chosen on first use.
template <bool Wide>
ZEPHAL_FFT_INLINE void RealForwardKernel(int n, double* a, const int* ip, const double* w)
{
    ComplexTransform<Wide>(a, n / 2, ip, w);
    SeparateHalves<Wide>(n, a, w);
}

// The forward transform of the frame x[i] window[i] into a. From 32 complex points on the first
// pass reads the products itself; a smaller frame is filled first. With Powers, the powers of
// the bins go to `powers` and a holds only part of the spectrum (see SeparateHalves).
template <bool Wide, bool Powers>
ZEPHAL_FFT_INLINE void RealForwardWindowedKernel(int n, const float* x, const double* window,
                                                 double* a, float* powers, const int* ip,
                                                 const double* w)
{
    const int m = n / 2;
    if (m > 16)
    {
        ComplexTransform<Wide>(a, m, ip, w, SWindowedFrame{a, x, window});
    }
    else
    {
        for (int i = 0; i < n; ++i)
            a[i] = static_cast<double>(x[i]) * window[i];
        ComplexTransform<Wide>(a, m, ip, w);
    }
    SeparateHalves<Wide, Powers>(n, a, w, powers);
}

// The windowed transform, and with powers (not null) the powers of its bins.
template <bool Wide>
ZEPHAL_FFT_INLINE void RealForwardWindowedBuild(int n, const float* x, const double* window,
                                                double* a, float* powers, const int* ip,
                                                const double* w)
{
    if (powers != nullptr)
        RealForwardWindowedKernel<Wide, true>(n, x, window, a, powers, ip, w);
    else
        RealForwardWindowedKernel<Wide, false>(n, x, window, a, nullptr, ip, w);
}

void RealForwardDefault(int n, double* a, const int* ip, const double* w)
{
    RealForwardKernel<false>(n, a, ip, w);
}

__attribute__((target("avx2"))) void RealForwardAVX2(int n, double* a, const int* ip,
                                                     const double* w)
{
    RealForwardKernel<false>(n, a, ip, w);
}

void RealForwardWindowedDefault(int n, const float* x, const double* window, double* a,
                                float* powers, const int* ip, const double* w)
{
    RealForwardWindowedBuild<false>(n, x, window, a, powers, ip, w);
}

__attribute__((target("avx2"))) void RealForwardWindowedAVX2(int n, const float* x,
                                                             const double* window, double* a,
                                                             float* powers, const int* ip,
                                                             const double* w)
{
    RealForwardWindowedBuild<false>(n, x, window, a, powers, ip, w);
}

// The AVX-512 build does the radix-4 passes two groups at a time, the last passes of the fused
// bit reversal on two rows at a time and the separation of the half spectra eight bins at a
// time, in 512-bit vectors; the rest is the AVX2 build's code given the 32 vector registers of
// AVX-512VL. AVX-512 brings fused multiply-adds, but the tree is built without contraction
// (-ffp-contract=off), so a product and a sum stay two roundings and the bits stay those of
// the other builds.
#define ZEPHAL_FFT_AVX512 __attribute__((target("avx512f,avx512vl")))

ZEPHAL_FFT_AVX512 void RealForwardAVX512(int n, double* a, const int* ip, const double* w)
{
    RealForwardKernel<true>(n, a, ip, w);
}

ZEPHAL_FFT_AVX512 void RealForwardWindowedAVX512(int n, const float* x, const double* window,
                                                 double* a, float* powers, const int* ip,
                                                 const double* w)
{
    RealForwardWindowedBuild<true>(n, x, window, a, powers, ip, w);
}

void ComplexTransformDefault(double* x, int m, const int* ip, const double* w)
{
    ComplexTransform<false>(x, m, ip, w);
}

__attribute__((target("avx2"))) void ComplexTransformAVX2(double* x, int m, const int* ip,
                                                          const double* w)
{
    ComplexTransform<false>(x, m, ip, w);
}

ZEPHAL_FFT_AVX512 void ComplexTransformAVX512(double* x, int m, const int* ip, const double* w)
{
    ComplexTransform<true>(x, m, ip, w);
}

typedef void (*RealForwardFunction)(int, double*, const int*, const double*);
typedef void (*RealForwardWindowedFunction)(int, const float*, const double*, double*, float*,
                                            const int*, const double*);
typedef void (*ComplexTransformFunction)(double*, int, const int*, const double*);

bool HasBuild(ERDFTBuild build)
{
    __builtin_cpu_init();
    switch (build)
    {
    case ERDFTBuild::Baseline:
        return true;
    case ERDFTBuild::AVX2:
        return __builtin_cpu_supports("avx2");
    case ERDFTBuild::AVX512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    }
    return false;
}

// The fastest build the machine runs.
ERDFTBuild MachineBuild()
{
    if (HasBuild(ERDFTBuild::AVX512))
        return ERDFTBuild::AVX512;
    return HasBuild(ERDFTBuild::AVX2) ? ERDFTBuild::AVX2 : ERDFTBuild::Baseline;
}

// The forward transform, the windowed one and the complex transform (of the inverse) of a
// build.
struct SBuildFunctions
{
    RealForwardFunction m_RealForward;
    RealForwardWindowedFunction m_RealForwardWindowed;
    ComplexTransformFunction m_ComplexTransform;
};

SBuildFunctions FunctionsOf(ERDFTBuild build)
{
    switch (build)
    {
    case ERDFTBuild::AVX512:
        return SBuildFunctions{RealForwardAVX512, RealForwardWindowedAVX512,
                               ComplexTransformAVX512};
    case ERDFTBuild::AVX2:
        return SBuildFunctions{RealForwardAVX2, RealForwardWindowedAVX2, ComplexTransformAVX2};
    case ERDFTBuild::Baseline:
        break;
    }
    return SBuildFunctions{RealForwardDefault, RealForwardWindowedDefault, ComplexTransformDefault};
}

// The builds for the machine, chosen at the first transform. Not a function's static: the first
// transform may run on an audio thread, where the guard of such a static takes a lock. Two
// threads that choose at once choose the same.
std::atomic<RealForwardFunction> g_RealForward{nullptr};
std::atomic<ComplexTransformFunction> g_ComplexTransform{nullptr};
std::atomic<RealForwardWindowedFunction> g_RealForwardWindowed{nullptr};

void RealForward(int n, double* a, const int* ip, const double* w)
{
    RealForwardFunction forward = g_RealForward.load(std::memory_order_relaxed);
    if (forward == nullptr)
    {
        forward = FunctionsOf(MachineBuild()).m_RealForward;
        g_RealForward.store(forward, std::memory_order_relaxed);
    }
    forward(n, a, ip, w);
}

void RealForwardWindowed(int n, const float* x, const double* window, double* a, float* powers,
                         const int* ip, const double* w)
{
    RealForwardWindowedFunction forward = g_RealForwardWindowed.load(std::memory_order_relaxed);
    if (forward == nullptr)
    {
        forward = FunctionsOf(MachineBuild()).m_RealForwardWindowed;
        g_RealForwardWindowed.store(forward, std::memory_order_relaxed);
    }
    forward(n, x, window, a, powers, ip, w);
}

void ComplexForward(double* x, int m, const int* ip, const double* w)
{
    ComplexTransformFunction transform = g_ComplexTransform.load(std::memory_order_relaxed);
    if (transform == nullptr)
    {
        transform = FunctionsOf(MachineBuild()).m_ComplexTransform;
        g_ComplexTransform.store(transform, std::memory_order_relaxed);
    }
    transform(x, m, ip, w);
}

void RealBackward(int n, double* a, const int* ip, const double* w,
                  ComplexTransformFunction complexForward)
{
    const int m = n / 2;
    const double* c = w + n / 2;
    const int last = n / 4;
    for (int k = 1; k < last; ++k)
    {
        double* p = a + 2 * k;
        double* q = a + 2 * (m - k);
        // X[k] = (p[0], -p[1]), X[m - k] = (q[0], -q[1])
        const double eRe = 0.5 * (p[0] + q[0]);
        const double eIm = 0.5 * (q[1] - p[1]);
        const double tRe = 0.5 * (p[0] - q[0]);
        const double tIm = -0.5 * (p[1] + q[1]);
        const double cs = c[k];
        const double sn = c[last - k];
        // O = T conj(w^k)
        const double oRe = tRe * cs - tIm * sn;
        const double oIm = tRe * sn + tIm * cs;
        // Z[k] = E + i O, Z[m - k] = conj E + i conj O; stored conjugated for the inverse
        p[0] = eRe - oIm;
        p[1] = -(eIm + oRe);
        q[0] = eRe + oIm;
        q[1] = -(oRe - eIm);
    }
    const double e0 = 0.5 * (a[0] + a[1]);
    const double o0 = 0.5 * (a[0] - a[1]);
    a[0] = e0;
    a[1] = -o0;
    a[m + 1] = -a[m + 1];

    // The inverse transform as the conjugate of the forward transform of the conjugate.
    complexForward(a, m, ip, w);
    for (int j = 1; j < n; j += 2)
        a[j] = -a[j];
}

bool PrepareTables(int n, double* a, int* ip, double* w)
{
    if (!IsValidSize(n) || a == nullptr || ip == nullptr || w == nullptr)
        return false;
    if (ip[0] != n / 2 || ip[1] != n / 4 + 1)
        rdftTables(n, ip, w);
    return true;
}
} // namespace

void rdft(int n, int isgn, double* a, int* ip, double* w)
{
    if (!PrepareTables(n, a, ip, w))
        return;
    if (isgn >= 0)
        RealForward(n, a, ip, w);
    else
        RealBackward(n, a, ip, w, ComplexForward);
}

bool rdftWithBuild(ERDFTBuild build, int n, int isgn, double* a, int* ip, double* w)
{
    if (!HasBuild(build))
        return false;
    if (!PrepareTables(n, a, ip, w))
        return true;
    const SBuildFunctions functions = FunctionsOf(build);
    if (isgn >= 0)
        functions.m_RealForward(n, a, ip, w);
    else
        RealBackward(n, a, ip, w, functions.m_ComplexTransform);
    return true;
}

bool rdftWithBuild(bool avx2, int n, int isgn, double* a, int* ip, double* w)
{
    return rdftWithBuild(avx2 ? ERDFTBuild::AVX2 : ERDFTBuild::Baseline, n, isgn, a, ip, w);
}

void rdftWindowed(int n, const float* x, const double* window, double* a, int* ip, double* w)
{
    if (x == nullptr || window == nullptr || !PrepareTables(n, a, ip, w))
        return;
    RealForwardWindowed(n, x, window, a, nullptr, ip, w);
}

bool rdftWindowedWithBuild(ERDFTBuild build, int n, const float* x, const double* window, double* a,
                           int* ip, double* w)
{
    return rdftWindowedPowersWithBuild(build, n, x, window, a, nullptr, ip, w);
}

void rdftWindowedPowers(int n, const float* x, const double* window, double* a, float* powers,
                        int* ip, double* w)
{
    if (x == nullptr || window == nullptr || powers == nullptr || !PrepareTables(n, a, ip, w))
        return;
    RealForwardWindowed(n, x, window, a, powers, ip, w);
}

bool rdftWindowedPowersWithBuild(ERDFTBuild build, int n, const float* x, const double* window,
                                 double* a, float* powers, int* ip, double* w)
{
    if (!HasBuild(build))
        return false;
    if (x == nullptr || window == nullptr || !PrepareTables(n, a, ip, w))
        return true;
    FunctionsOf(build).m_RealForwardWindowed(n, x, window, a, powers, ip, w);
    return true;
}

bool rdftTables(int n, int* ip, double* w)
{
    if (!IsValidSize(n) || ip == nullptr || w == nullptr)
        return false;
    BuildTables(n, ip, w);
    BuildPassTables(n / 2, w);
    return true;
}

namespace
{
// The shared tables of a size: w (n doubles), then ip.
void BuildSharedTables(void* room, int n)
{
    double* w = static_cast<double*>(room);
    rdftTables(n, reinterpret_cast<int*>(w + n), w);
}
} // namespace

bool rdftSharedTables(int n, const int** ip, const double** w)
{
    if (!IsValidSize(n) || ip == nullptr || w == nullptr)
        return false;
    const size_t bytes = sizeof(double) * static_cast<size_t>(n) +
                         sizeof(int) * static_cast<size_t>(rdftWorkSize(n));
    const double* tables =
        static_cast<const double*>(CSharedTables::Get(BuildSharedTables, n, bytes));
    if (tables == nullptr)
        return false;
    *w = tables;
    *ip = reinterpret_cast<const int*>(tables + n);
    return true;
}

template class TFFT<double>;

} // namespace Algorithm
} // namespace DSP
} // namespace Audio
} // namespace Zephal
