#include "Zephal/Audio/DSP/FFT.h"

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
namespace
{
// Layout of the tables for a real transform of n points, that is a complex transform of
// m = n / 2 points:
//     w[0, n/4)          (cos, sin) of 2 pi q / m for q < m / 4   (split-radix twiddles w^q)
//     w[n/4, n/2)        (cos, sin) of 6 pi q / m for q < m / 4   (twiddles w^3q)
//     w[n/2, 3n/4 + 1)   cos(2 pi k / n) for k <= n / 4           (separation of the half spectra;
//                                                                  sin(2 pi k / n) is entry n/4 -
//                                                                  k)
//     ip[0] = n / 2, ip[1] = n / 4 + 1: the sizes of the two parts built
//     ip[2, 2 + L)       bit reversal of the L = 2^floor(log2(m) / 2) low-half indexes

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
        w1[2 * q + 1] = std::sin(angle);
        w3[2 * q] = std::cos(3.0 * angle);
        w3[2 * q + 1] = std::sin(3.0 * angle);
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
// an optional middle bit and its low half; reversing it swaps the reversed halves.
void BitReverse(double* x, int m, const int* ip)
{
    const int bits = Log2(m);
    const int half = bits / 2;
    const int middles = 1 << (bits & 1);
    const int count = 1 << half;
    const int highShift = half + (bits & 1);
    const int* reversed = ip + 2;
    for (int high = 0; high < count; ++high)
    {
        for (int mid = 0; mid < middles; ++mid)
        {
            for (int low = 0; low < count; ++low)
            {
                const int i = (high << highShift) | (mid << half) | low;
                const int j = (reversed[low] << highShift) | (mid << half) | reversed[high];
                if (i < j)
                {
                    double* p = x + 2 * i;
                    double* q = x + 2 * j;
                    const double re = p[0];
                    const double im = p[1];
                    p[0] = q[0];
                    p[1] = q[1];
                    q[0] = re;
                    q[1] = im;
                }
            }
        }
    }
}

// One complex number (re, im) in a vector register, so that the butterflies below work on whole
// complex points. Every lane does exactly the operations the scalar formulas in the comments
// name, in the same order, so the results are bit for bit those of the plain code.
typedef double Complex2 __attribute__((vector_size(16)));
typedef long long Index2 __attribute__((vector_size(16)));

inline Complex2 Load(const double* p)
{
    Complex2 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void Store(double* p, Complex2 v)
{
    std::memcpy(p, &v, sizeof(v));
}

// (x.re, y.im)
inline Complex2 Blend(Complex2 x, Complex2 y)
{
    return __builtin_shuffle(x, y, Index2{0, 3});
}

// (re, im) -> (im, re)
inline Complex2 Swap(Complex2 x)
{
    return __builtin_shuffle(x, Index2{1, 0});
}

// r1 - i r2 = (r1.re + r2.im, r1.im - r2.re) and r1 + i r2 = (r1.re - r2.im, r1.im + r2.re).
inline void RotateSumDifference(Complex2 r1, Complex2 r2, Complex2& minus, Complex2& plus)
{
    const Complex2 s = Swap(r2);
    const Complex2 sum = r1 + s;
    const Complex2 difference = r1 - s;
    minus = Blend(sum, difference);
    plus = Blend(difference, sum);
}

// a times e^(-i angle), w = (cos, sin): (a.re cos + a.im sin, a.im cos - a.re sin).
inline Complex2 MultiplyConjugate(Complex2 a, Complex2 w)
{
    const Complex2 c = __builtin_shuffle(w, Index2{0, 0});
    const Complex2 s = __builtin_shuffle(w, Index2{1, 1});
    const Complex2 ac = a * c;
    const Complex2 as = Swap(a) * s;
    return Blend(ac + as, ac - as);
}

// Split-radix decimation in frequency over n complex points (kernel e^(-2 pi i jk / n)),
// leaving the result in bit-reversed order. The even outputs come from the half-length
// transform of x[j] + x[j + n/2]; the outputs 4k + 1 and 4k + 3 from quarter-length transforms
// of ((x[j] - x[j + n/2]) -/+ i (x[j + n/4] - x[j + 3n/4])) w^j, respectively w^3j. stride is
// the step through the twiddle tables (m / n).
inline void Leaf2(double* x)
{
    const Complex2 a = Load(x);
    const Complex2 b = Load(x + 2);
    Store(x, a + b);
    Store(x + 2, a - b);
}

inline void Leaf4(double* x)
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

// The butterflies of one split-radix step over n >= 8 points; the three shorter transforms
// follow.
inline void Butterflies(double* x, int n, int stride, const double* w1, const double* w3)
{
    const int quarter = n / 4;
    double* p0 = x;
    double* p1 = x + 2 * quarter;
    double* p2 = x + 4 * quarter;
    double* p3 = x + 6 * quarter;
    {
        const Complex2 a0 = Load(p0);
        const Complex2 a1 = Load(p1);
        const Complex2 a2 = Load(p2);
        const Complex2 a3 = Load(p3);
        Store(p0, a0 + a2);
        Store(p1, a1 + a3);
        Complex2 a;
        Complex2 b;
        RotateSumDifference(a0 - a2, a1 - a3, a, b);
        Store(p2, a);
        Store(p3, b);
    }
    const int step = 2 * stride;
    for (int j = 1, t = step; j < quarter; ++j, t += step)
    {
        const int k = 2 * j;
        const Complex2 a0 = Load(p0 + k);
        const Complex2 a1 = Load(p1 + k);
        const Complex2 a2 = Load(p2 + k);
        const Complex2 a3 = Load(p3 + k);
        Store(p0 + k, a0 + a2);
        Store(p1 + k, a1 + a3);
        Complex2 a;
        Complex2 b;
        RotateSumDifference(a0 - a2, a1 - a3, a, b);
        Store(p2 + k, MultiplyConjugate(a, Load(w1 + t)));
        Store(p3 + k, MultiplyConjugate(b, Load(w3 + t)));
    }
}

void SplitRadix(double* x, int n, int stride, const double* w1, const double* w3)
{
    if (n == 2)
    {
        Leaf2(x);
        return;
    }
    if (n == 4)
    {
        Leaf4(x);
        return;
    }
    Butterflies(x, n, stride, w1, w3);
    if (n == 8)
    {
        Leaf4(x);
        Leaf2(x + 8);
        Leaf2(x + 12);
        return;
    }
    const int quarter = n / 4;
    SplitRadix(x, n / 2, stride * 2, w1, w3);
    SplitRadix(x + 4 * quarter, quarter, stride * 4, w1, w3);
    SplitRadix(x + 6 * quarter, quarter, stride * 4, w1, w3);
}

// The complex transform of m points, in natural order.
void ComplexForward(double* x, int m, const int* ip, const double* w)
{
    SplitRadix(x, m, 1, w, w + m / 2);
    BitReverse(x, m, ip);
}

void RealForward(int n, double* a, const int* ip, const double* w)
{
    const int m = n / 2;
    ComplexForward(a, m, ip, w);

    // a now holds Z, the transform of z[j] = a[2j] + i a[2j + 1]. With Zm = Z[m - k]:
    // E = (Z + conj Zm) / 2 and O = (Z - conj Zm) / 2i are the transforms of the even and of the
    // odd samples, and X[k] = E + w^k O, X[m - k] = conj(E - w^k O), w = e^(-2 pi i / n).
    // The packing keeps R = Re X and I = -Im X.
    const double* c = w + n / 2;
    const int last = n / 4;
    const Complex2 half = {0.5, 0.5};
    const Complex2 conjugate = {1.0, -1.0};
    for (int k = 1; k < last; ++k)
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
}

void RealBackward(int n, double* a, const int* ip, const double* w)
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
    ComplexForward(a, m, ip, w);
    for (int j = 1; j < n; j += 2)
        a[j] = -a[j];
}
} // namespace

void rdft(int n, int isgn, double* a, int* ip, double* w)
{
    if (!IsValidSize(n) || a == nullptr || ip == nullptr || w == nullptr)
        return;
    if (ip[0] != n / 2 || ip[1] != n / 4 + 1)
        BuildTables(n, ip, w);
    if (isgn >= 0)
        RealForward(n, a, ip, w);
    else
        RealBackward(n, a, ip, w);
}

template class TFFT<double>;

} // namespace Algorithm
} // namespace DSP
} // namespace Audio
} // namespace Zephal
