#pragma once
// E3DDrawStyle: how a 3D surface sends its mesh, as the polygon mode of its quads: the vertices
// as points, the outlines of the quads, or the quads filled. A 32-bit value, because skins and
// model links store it as a plain integer; a value other than 0 and 1 draws filled.
//
// Threads: a plain value, no state.

#include <cstdint>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

enum E3DDrawStyle : int32_t
{
    k3DDrawPoints = 0,
    k3DDrawWireframe = 1,
    k3DDrawSolid = 2,
};

static_assert(sizeof(E3DDrawStyle) == 4, "the draw style is a 32-bit value");

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
