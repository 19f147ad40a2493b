#pragma once
// Alignments shared by text, layout options and group cells: where a smaller thing sits inside a
// larger area along one axis. Both enumerations are 32-bit wide, so that they keep their width
// wherever they are stored or exposed as integers. Values outside 0..2 can be stored (skins and
// model links write plain integers); every user says how it treats them.
//
// Threads: plain values, no state.

#include <cstdint>

namespace Zephal
{
namespace Core
{
namespace Align
{

enum EHAlign : int32_t
{
    kLeft = 0,
    kHCenter = 1,
    kRight = 2,
};

enum EVAlign : int32_t
{
    kTop = 0,
    kVCenter = 1,
    kBottom = 2,
};

static_assert(sizeof(EHAlign) == 4 && sizeof(EVAlign) == 4, "alignments are 32-bit values");

} // namespace Align
} // namespace Core
} // namespace Zephal
