#pragma once
// Bounds applied to everything read from outside the process (presets, host chunks, skins,
// model files, images, formulas, global settings). A count or size beyond a limit, a negative
// one, or a non-finite range is refused: the reader answers false and keeps a valid default.

#include <cstdint>

namespace Zephal
{
namespace Core
{
namespace Limits
{
constexpr int kMaxNesting = 256;            // formula and XML nesting
constexpr int kMaxIncludeDepth = 32;        // skin includes
constexpr int kMaxDefineChain = 64;         // chained defines
constexpr int64_t kMaxTemplateReplay = 1000000; // elements replayed from templates
constexpr int kMaxRepeatCount = 100000;     // REPEAT count
// Skin and model files: elements open at once through the dispatch (replays included), the
// length of an attribute value after "$" expansion, and entity expansions per XML document.
constexpr int kMaxDispatchDepth = 1024;
constexpr int kMaxIncludedFiles = 1024; // files included by one skin or model parse
constexpr int kMaxExpandedValue = 1 << 20;
constexpr int kMaxXmlEntityExpansions = 100;
constexpr int kMaxStoredItems = 65536;      // stored item counts
constexpr int kMaxStoredFunctions = 4096;   // stored function lists
constexpr int kMaxLookupTableValues = 1 << 20; // lookup-table values
constexpr int kMaxImageEdge = 16384;        // bitmap and PNG edge
constexpr int64_t kMaxImagePixels = int64_t(64) << 20; // pixels of one picture
constexpr int kMaxSkinWidgets = 65536;      // light widgets placed by one skin
constexpr int kMax3DSamplesPerAxis = 1024;  // 3D samples per axis
constexpr int kMax3DGridLines = 256;        // 3D grid lines
constexpr int kMinTimerPeriodMs = 1;        // timer periods
// XML texts (state chunks, presets, preset banks, global settings): a bank of kMaxStoredItems
// full state documents fits, and the size stays below what a memory load can be handed.
constexpr int64_t kMaxXmlDocumentBytes = int64_t(1) << 30;

// True when a stored count may be accepted under the given limit.
constexpr bool IsValidCount(int64_t count, int64_t limit = kMaxStoredItems)
{
    return count >= 0 && count <= limit;
}

// Drawing cost, whatever counts, rates and sizes a skin gives: a sampled map takes at most
// kMaxMapSamplesPerPixel samples per pixel of its drawer (along each axis and in all), and a
// small picture repeated over an area is first repeated into a tile of at least
// kMinRepeatTileEdge pixels each way.
constexpr int kMaxMapSamplesPerPixel = 4;
constexpr int kMinRepeatTileEdge = 64;
} // namespace Limits
} // namespace Core
} // namespace Zephal
