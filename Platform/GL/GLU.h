#pragma once
// The three GLU operations the 3D view uses, ours rather than the system's libGLU (see
// GLLibrary.h for why). They compute what GLU computes, operation for operation in the same
// order, so the view renders and picks to the bit as it did over libGLU.
//
// Contract:
// - GLUPerspective multiplies the current GL matrix by the perspective projection of a vertical
//   field of view fovy (degrees), an aspect (width / height) and the near and far planes; it does
//   nothing when zFar equals zNear, the aspect is 0 or the field's sine is 0.
// - GLUProject maps an object point through a model-view and a projection matrix (column-major,
//   as GL keeps them) and a viewport (x, y, width, height) to window coordinates (depth in
//   0..1); false, the outputs untouched, when the point's w is 0.
// - GLUUnProject maps window coordinates back to object coordinates; false, the outputs
//   untouched, when the product of the matrices cannot be inverted or the point's w is 0.
//
// Threads: GLUPerspective acts on the calling thread's current context; the others are pure.

namespace Platform
{
namespace Kit
{

void GLUPerspective(double fovy, double aspect, double zNear, double zFar);
bool GLUProject(double objX, double objY, double objZ, const double model[16],
                const double projection[16], const int viewport[4], double* winX, double* winY,
                double* winZ);
bool GLUUnProject(double winX, double winY, double winZ, const double model[16],
                  const double projection[16], const int viewport[4], double* objX, double* objY,
                  double* objZ);

} // namespace Kit
} // namespace Platform
