/*
 * Builds a perspective matrix and carries points between object and window space in double
 * arithmetic on column-major 4x4 arrays. Projection applies the model matrix, then the projection
 * matrix, divides by w and scales to the viewport. Unprojection inverts the product of those two
 * matrices and runs the steps backwards, so the two must keep the same matrix order and depth
 * range. Only the perspective function touches GL state; the others work from the matrices and
 * viewport they are handed.
 */
#include "Platform/GL/GLU.h"

#include "Platform/GL/GLFunctions.h"

#include <cmath>

namespace Platform
{
namespace Kit
{
namespace
{

constexpr double kGLUPi = 3.14159265358979323846;

// out = matrix * in, the matrix column-major.
void MultiplyMatrixVector(const double matrix[16], const double in[4], double out[4])
{
    // Each output element reads all four inputs, so out must be a different array from in.
    for (int i = 0; i < 4; ++i)
        out[i] = in[0] * matrix[0 * 4 + i] + in[1] * matrix[1 * 4 + i] + in[2] * matrix[2 * 4 + i] +
                 in[3] * matrix[3 * 4 + i];
}

// r = a * b as arrays of rows (column-major: the product b * a).
void MultiplyMatrices(const double a[16], const double b[16], double r[16])
{
    // r is written while a and b are still being read, so it must be neither of them. Passing
    // (model, projection) gives the single matrix that applies model first and projection second.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i * 4 + j] = a[i * 4 + 0] * b[0 * 4 + j] + a[i * 4 + 1] * b[1 * 4 + j] +
                           a[i * 4 + 2] * b[2 * 4 + j] + a[i * 4 + 3] * b[3 * 4 + j];
}

// The inverse by cofactors; false when the determinant is 0. out may be m.
bool InvertMatrix(const double m[16], double out[16])
{
    // The cofactors are collected here and reach out only after the determinant test, which is
    // what lets out be m and leaves out unchanged on failure.
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along m[0] to m[3], reusing the cofactors already held in inv[0], inv[4], inv[8] and
    // inv[12].
    double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0)
        return false;
    det = 1.0 / det;
    for (int i = 0; i < 16; ++i)
        out[i] = inv[i] * det;
    return true;
}

} // namespace

void GLUPerspective(double fovy, double aspect, double zNear, double zFar)
{
    const double radians = fovy / 2 * kGLUPi / 180;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    // Each of these three values is a divisor below.
    if (deltaZ == 0 || sine == 0 || aspect == 0)
        return;
    const double cotangent = std::cos(radians) / sine;
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m[0] = cotangent / aspect;
    m[5] = cotangent;
    m[10] = -(zFar + zNear) / deltaZ;
    // With zNear 1 and zFar 3 this is -2 and m[14] is -3. A point at z = -1 gets depth 2 - 3 = -1
    // with w = 1, and one at z = -3 gets 6 - 3 = 3 with w = 3, so the planes land on -1 and 1
    // after the divide.
    m[11] = -1;
    // Together with the zero in m[15] this makes w equal to -z, so the later divide by w shrinks
    // distant points.
    m[14] = -2 * zNear * zFar / deltaZ;
    m[15] = 0;
    // Multiplies rather than loads, so the result depends on the matrix mode and on what the
    // current matrix already holds.
    glMultMatrixd(m);
}

bool GLUProject(double objX, double objY, double objZ, const double model[16],
                const double projection[16], const int viewport[4], double* winX, double* winY,
                double* winZ)
{
    double in[4] = {objX, objY, objZ, 1.0};
    double out[4];
    MultiplyMatrixVector(model, in, out);
    // The two buffers swap roles here: in now holds the projected point, and its fourth element is
    // the w to divide by.
    MultiplyMatrixVector(projection, out, in);
    if (in[3] == 0.0)
        return false;
    in[0] /= in[3];
    in[1] /= in[3];
    in[2] /= in[3];
    // From -1..1 to 0..1, then x and y onto the viewport.
    in[0] = in[0] * 0.5 + 0.5;
    in[1] = in[1] * 0.5 + 0.5;
    in[2] = in[2] * 0.5 + 0.5;
    // With a viewport of {10, 20, 200, 100}, an x of 0.5 after the divide becomes 0.75 and then
    // 0.75 * 200 + 10 = 160.
    in[0] = in[0] * viewport[2] + viewport[0];
    in[1] = in[1] * viewport[3] + viewport[1];
    *winX = in[0];
    *winY = in[1];
    *winZ = in[2];
    return true;
}

bool GLUUnProject(double winX, double winY, double winZ, const double model[16],
                  const double projection[16], const int viewport[4], double* objX, double* objY,
                  double* objZ)
{
    double matrix[16];
    MultiplyMatrices(model, projection, matrix);
    // Inverts in place, which relies on InvertMatrix working in its own scratch array.
    if (!InvertMatrix(matrix, matrix))
        return false;
    double in[4] = {winX, winY, winZ, 1.0};
    // From the viewport to 0..1, then to -1..1.
    in[0] = (in[0] - viewport[0]) / viewport[2];
    // Offset and size are undone in the reverse of GLUProject's order: for an origin of 20 and a
    // height of 100, a y of 45 gives 0.25, then -0.5 below.
    in[1] = (in[1] - viewport[1]) / viewport[3];
    in[0] = in[0] * 2 - 1;
    in[1] = in[1] * 2 - 1;
    in[2] = in[2] * 2 - 1;
    double out[4];
    MultiplyMatrixVector(matrix, in, out);
    // The w lost in GLUProject's divide is not needed: starting from w = 1 scales the whole result
    // by one common factor, which out[3] also carries, so dividing by it restores the object
    // point.
    if (out[3] == 0.0)
        return false;
    out[0] /= out[3];
    out[1] /= out[3];
    out[2] /= out[3];
    *objX = out[0];
    *objY = out[1];
    *objZ = out[2];
    return true;
}

} // namespace Kit
} // namespace Platform
