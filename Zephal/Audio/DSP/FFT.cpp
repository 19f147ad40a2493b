#include "Zephal/Audio/DSP/FFT.h"

#include <cmath>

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

// Split-radix decimation in frequency over n complex points (kernel e^(-2 pi i jk / n)),
// leaving the result in bit-reversed order. The even outputs come from the half-length
// transform of x[j] + x[j + n/2]; the outputs 4k + 1 and 4k + 3 from quarter-length transforms
// of ((x[j] - x[j + n/2]) -/+ i (x[j + n/4] - x[j + 3n/4])) w^j, respectively w^3j. stride is
// the step through the twiddle tables (m / n).
void SplitRadix(double* x, int n, int stride, const double* w1, const double* w3)
{
    if (n == 2)
    {
        const double re = x[0] - x[2];
        const double im = x[1] - x[3];
        x[0] += x[2];
        x[1] += x[3];
        x[2] = re;
        x[3] = im;
        return;
    }
    if (n == 4)
    {
        const double sumRe0 = x[0] + x[4];
        const double sumIm0 = x[1] + x[5];
        const double sumRe1 = x[2] + x[6];
        const double sumIm1 = x[3] + x[7];
        const double difRe0 = x[0] - x[4];
        const double difIm0 = x[1] - x[5];
        const double difRe1 = x[2] - x[6];
        const double difIm1 = x[3] - x[7];
        x[0] = sumRe0 + sumRe1; // X0
        x[1] = sumIm0 + sumIm1;
        x[2] = sumRe0 - sumRe1; // X2
        x[3] = sumIm0 - sumIm1;
        x[4] = difRe0 + difIm1; // X1 = d0 - i d1
        x[5] = difIm0 - difRe1;
        x[6] = difRe0 - difIm1; // X3 = d0 + i d1
        x[7] = difIm0 + difRe1;
        return;
    }

    const int quarter = n / 4;
    double* p0 = x;
    double* p1 = x + 2 * quarter;
    double* p2 = x + 4 * quarter;
    double* p3 = x + 6 * quarter;
    for (int j = 0; j < quarter; ++j)
    {
        const int k = 2 * j;
        const double r1Re = p0[k] - p2[k];
        const double r1Im = p0[k + 1] - p2[k + 1];
        const double r2Re = p1[k] - p3[k];
        const double r2Im = p1[k + 1] - p3[k + 1];
        p0[k] += p2[k];
        p0[k + 1] += p2[k + 1];
        p1[k] += p3[k];
        p1[k + 1] += p3[k + 1];
        // r1 - i r2 and r1 + i r2
        const double aRe = r1Re + r2Im;
        const double aIm = r1Im - r2Re;
        const double bRe = r1Re - r2Im;
        const double bIm = r1Im + r2Re;
        if (j == 0)
        {
            p2[0] = aRe;
            p2[1] = aIm;
            p3[0] = bRe;
            p3[1] = bIm;
            continue;
        }
        const int t = 2 * j * stride;
        const double c1 = w1[t];
        const double s1 = w1[t + 1];
        const double c3 = w3[t];
        const double s3 = w3[t + 1];
        // times e^(-i angle) = (cos, -sin)
        p2[k] = aRe * c1 + aIm * s1;
        p2[k + 1] = aIm * c1 - aRe * s1;
        p3[k] = bRe * c3 + bIm * s3;
        p3[k + 1] = bIm * c3 - bRe * s3;
    }
    SplitRadix(x, n / 2, stride * 2, w1, w3);
    SplitRadix(p2, quarter, stride * 4, w1, w3);
    SplitRadix(p3, quarter, stride * 4, w1, w3);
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
    for (int k = 1; k < last; ++k)
    {
        double* p = a + 2 * k;
        double* q = a + 2 * (m - k);
        const double eRe = 0.5 * (p[0] + q[0]);
        const double eIm = 0.5 * (p[1] - q[1]);
        const double oRe = 0.5 * (p[1] + q[1]);
        const double oIm = 0.5 * (q[0] - p[0]);
        const double cs = c[k];
        const double sn = c[last - k];
        const double tRe = cs * oRe + sn * oIm;
        const double tIm = cs * oIm - sn * oRe;
        p[0] = eRe + tRe;
        p[1] = -(eIm + tIm);
        q[0] = eRe - tRe;
        q[1] = eIm - tIm;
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
