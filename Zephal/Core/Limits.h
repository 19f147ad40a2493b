#pragma once
// Bounds applied to everything read from outside the process (presets, host chunks, skins,
// model files, images, formulas, global settings). A count or size beyond a limit, a negative
// one, or a non-finite range is refused: the reader answers false and keeps a valid default.
//
// The limits are one set: what a file may hold of each kind (a count, a size, widgets placed,
// items built) is what one build of it may make, so a file within every per-kind limit loads,
// and even the worst such file (each kind spent at once) loads within 2 s and half a gigabyte
// and draws within 4 x the factory skin (the heavy-skin and build benches hold it to that).
// Each line says what it bounds and why that number.
//
// Threads: constants; any thread.

#include <cstdint>

namespace Zephal
{
namespace Core
{
namespace Limits
{
// --- Text read as a tree --------------------------------------------------------------------
// Formula and XML nesting: each level is a frame of a recursive reader, and hand-written
// files nest a few dozen deep.
constexpr int kMaxNesting = 256;
// The text of one formula: a parse costs some hundred bytes per token, so a formula is kept
// far below the attribute limit (hand-written formulas are a few dozen bytes).
constexpr int kMaxFormulaLength = 16384;
// Skin includes nested in one another, and files included by one skin or model parse (a
// skin is a handful of files; an include loop stops at the depth).
constexpr int kMaxIncludeDepth = 32;
constexpr int kMaxIncludedFiles = 1024;
// Chained defines (a define built on another): a cycle stops here.
constexpr int kMaxDefineChain = 64;
// Elements open at once through the dispatch (replays included): each is a frame of the
// parser.
constexpr int kMaxDispatchDepth = 1024;
// The length of an attribute value after "$" expansion: the longest a formula, a list or a
// text of a skin needs, by far.
constexpr int kMaxExpandedValue = 1 << 20;

// --- Counts stored and made -----------------------------------------------------------------
// Stored item counts (list sizes in presets, states and settings, a collection's count): a
// bank of presets, a skin's collection or a graph's samples never needs more.
constexpr int kMaxStoredItems = 65536;
// Stored function lists (curves and surfaces of one state).
constexpr int kMaxStoredFunctions = 4096;
// Lookup-table values: a table of 2^20 floats is 4 MB.
constexpr int kMaxLookupTableValues = 1 << 20;
// REPEAT count: a repeat body is replayed that many times, within the build's replay budget.
constexpr int kMaxRepeatCount = 100000;
// 3D samples per axis and grid lines: a surface of 1,024 x 1,024 samples is a few megabytes.
constexpr int kMax3DSamplesPerAxis = 1024;
constexpr int kMax3DGridLines = 256;
// Timer periods: a timer faster than the clock tick only burns CPU.
constexpr int kMinTimerPeriodMs = 1;

// --- One build ------------------------------------------------------------------------------
// One build of a skin or model (the parse and every collection item built from it, nested
// items included) draws from one budget; the first kind spent stops the build with one error.
// Objects are the elements handed to element commands; objects, widgets and items are live
// totals (an item that goes gives its share back); replays, expanded bytes and formula text count
// the work of one build (the parse, or a later count change of a collection).
// Elements replayed from templates and repeats: a replayed element costs about a microsecond
// in each of the two parses of a load (the pre-parse and the parse), so 2^17 of them stay
// within a third of a second, and a full REPEAT fits.
constexpr int64_t kMaxBuildReplayedElements = int64_t(1) << 17;
constexpr int64_t kMaxTemplateReplay = kMaxBuildReplayedElements;
// Attribute text after expansion: 32 MB, a few seconds of copying at worst.
constexpr int64_t kMaxBuildExpandedBytes = int64_t(1) << 25;
// Formula text read: a formula costs far more per byte than other text (tokens, a tree, a
// function built; about half a second per megabyte over the two parses of a load), so
// formulas share a budget of their own: 512 KB is 32 formulas at the length limit, or ten
// thousand hand-written ones.
constexpr int64_t kMaxBuildFormulaBytes = int64_t(1) << 19;
// Widgets one build places (the skin's and its collection items' together): every widget in
// a dirty area is drawn again, and even a 1 x 1 TEXT costs some microseconds a draw, so 1,024
// of them on the same pixels draw within 4 x the factory skin (82 widgets). It is twelve times
// what the factory skin places.
constexpr int kMaxSkinWidgets = 1024;
// Objects made (every element handed to an element command: widgets, model objects, links,
// layout cells, collection items' contents): an object that draws nothing costs some
// kilobytes and some microseconds to build, so 32,768 of them load within a second and a
// collection at the item limit still has room for its items' contents.
constexpr int64_t kMaxBuildObjects = 32768;
// Collection items made: an item holds a skin data, a parser and an element handler of its
// own (some kilobytes, some tens of microseconds), so 8,192 of them load in about half a
// second. A stored count above it (stored counts go up to kMaxStoredItems) is refused whole
// and kept for the next save.
constexpr int64_t kMaxBuildItems = 8192;
// 3D samples the build's 3D objects draw together (a live total like widgets, also as their
// sizes follow model values later: a growth past it is held to what is left): a surface point,
// a curve sample per curve, or a grid line at k3DSamplesPerGridLine. Every one is evaluated and
// sent to the software renderer at each draw of its view (a smoothed stroke or quad per point,
// some microseconds), so 4,096 of them (a 64 x 64 surface, 4 x the history skin's landscape)
// keep a full draw of the worst file within 4 x the history skin's; 32 surfaces of 1,024 x
// 1,024 took half a minute to open. A surface left at its default 128 x 128 needs a build of
// its own limit (give it positions counts).
constexpr int64_t kMaxBuild3DSamples = 4096;
// A grid line crosses the whole view where a surface point is a short stroke: a grid of the
// most lines (768) then costs 3,072, and draws within 4 x the factory skin.
constexpr int k3DSamplesPerGridLine = 4;

// --- XML documents --------------------------------------------------------------------------
// Entities of a skin or model file: expansions in one document, references nested inside one
// another, and the text one entity expands to; expansions x entity text stays within the
// expanded-bytes budget, so thousands of uses of a small entity load and a nested bomb is
// refused at its declaration.
constexpr int kMaxXmlEntityExpansions = 4096;
constexpr int kMaxXmlEntityDepth = 16;
constexpr int kMaxXmlEntityBytes = 8192;
// XML texts (state chunks, presets, preset banks, global settings): a bank of kMaxStoredItems
// full state documents fits, and the size stays below what a memory load can be handed.
constexpr int64_t kMaxXmlDocumentBytes = int64_t(1) << 30;

// --- Pictures and drawing -------------------------------------------------------------------
// Bitmap and PNG edge, and the pixels of one picture (64 M pixels is 256 MB of RGBA).
constexpr int kMaxImageEdge = 16384;
constexpr int64_t kMaxImagePixels = int64_t(64) << 20;
// Drawing cost, whatever counts, rates and sizes a skin gives: a sampled map takes at most
// kMaxMapSamplesPerPixel samples per pixel of its drawer (along each axis and in all), and a
// small picture repeated over an area is first repeated into a tile of at least
// kMinRepeatTileEdge pixels each way.
constexpr int kMaxMapSamplesPerPixel = 4;
constexpr int kMinRepeatTileEdge = 64;

// --- Messages -------------------------------------------------------------------------------
// A value quoted in a message: at most this many bytes of it, then an ellipsis.
constexpr int kMaxQuotedValue = 100;

// True when a stored count may be accepted under the given limit.
constexpr bool IsValidCount(int64_t count, int64_t limit = kMaxStoredItems)
{
    return count >= 0 && count <= limit;
}
} // namespace Limits
} // namespace Core
} // namespace Zephal
