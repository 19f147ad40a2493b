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
// The text of one formula: a parse costs some hundred bytes per token, so a formula is kept
// far below the attribute limit (hand-written formulas are a few dozen bytes).
constexpr int kMaxFormulaLength = 16384;
constexpr int kMaxIncludeDepth = 32;        // skin includes
constexpr int kMaxDefineChain = 64;         // chained defines
constexpr int64_t kMaxTemplateReplay = 1000000; // elements replayed from templates
constexpr int kMaxRepeatCount = 100000;     // REPEAT count
// Skin and model files: elements open at once through the dispatch (replays included), the
// length of an attribute value after "$" expansion, and entity expansions per XML document.
constexpr int kMaxDispatchDepth = 1024;
constexpr int kMaxIncludedFiles = 1024; // files included by one skin or model parse
constexpr int kMaxExpandedValue = 1 << 20;
constexpr int kMaxStoredItems = 65536;      // stored item counts
constexpr int kMaxStoredFunctions = 4096;   // stored function lists
constexpr int kMaxLookupTableValues = 1 << 20; // lookup-table values
constexpr int kMaxImageEdge = 16384;        // bitmap and PNG edge
constexpr int64_t kMaxImagePixels = int64_t(64) << 20; // pixels of one picture
constexpr int kMaxSkinWidgets = 65536;      // light widgets placed by one skin
constexpr int kMax3DSamplesPerAxis = 1024;  // 3D samples per axis
constexpr int kMax3DGridLines = 256;        // 3D grid lines
constexpr int kMinTimerPeriodMs = 1;        // timer periods
// One build of a skin or model (the parse and every collection item built from it, nested
// items included) draws from one budget; the first kind spent stops the build with one error.
// A build at its limits costs about what a few factory skins cost (an item of a skin collection
// holds a skin data of its own, some kilobytes; a persistent parameter some more).
// Objects are the elements handed to element commands; objects and items are live totals
// (an item that goes gives its share back), replays and expanded bytes count the work of one
// build (the parse, or a later count change of a collection).
constexpr int64_t kMaxBuildReplayedElements = kMaxTemplateReplay;
constexpr int64_t kMaxBuildExpandedBytes = int64_t(1) << 25; // attribute text after expansion
constexpr int64_t kMaxBuildObjects = 12288;
constexpr int64_t kMaxBuildItems = 4096;
// Entities of a skin or model file: expansions in one document, references nested inside one
// another, and the text one entity expands to; expansions x entity text stays within the
// expanded-bytes budget, so thousands of uses of a small entity load and a nested bomb is
// refused at its declaration.
constexpr int kMaxXmlEntityExpansions = 4096;
constexpr int kMaxXmlEntityDepth = 16;
constexpr int kMaxXmlEntityBytes = 8192;
// A value quoted in a message: at most this many bytes of it, then an ellipsis.
constexpr int kMaxQuotedValue = 100;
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
