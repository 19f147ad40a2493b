#pragma once
// The strict check that every XML text passes before the document model (TinyXML) reads a
// byte of it. The document model is fast and convenient but not safe on hostile text: cut-off
// markup can trip its assertions, a NUL can make it loop, and its recursion follows the
// nesting of the text. So the text is first read by a conforming, non-recursive parser
// (Xerces-C SAX) that never opens the network or another file, and only a text it accepts
// goes further. A text is accepted when all of these hold:
//   - its size is at most kMaxDocumentSize bytes;
//   - it is UTF-8 (shortest forms, no surrogates), holds no NUL byte and is read as UTF-8
//     whatever its declaration says;
//   - it is a well-formed XML document, except that the references "&#x01;" ... "&#x1F;"
//     (two hexadecimal digits, as the data object's own writer stores control characters)
//     count as ordinary character references;
//   - it has no document type declaration (so no entity is declared: only the five
//     predefined entities and numeric references are known) and no processing instruction
//     other than the XML declaration at its start;
//   - its elements nest at most kMaxDepth deep (the root, the nested objects a stream may
//     open, and the values in the deepest of them).
// A refused text gets a reason; nothing is logged here.
//
// Threads: Check may run on several threads at once; each call makes its own parser. The
// parser library is initialised once by the first call (or by InitializeParser), under a
// once-only guard, and never terminated after a check: only when the program ends, or the
// plug-in module holding this code is unloaded, does a static destructor terminate it (the
// library counts initialisations, so other users keep it). Code of the same program or module
// that uses Xerces-C initialises it through InitializeParser.

#include "Zephal/Core/Limits.h"

#include <cstddef>

namespace Zephal
{
namespace Serialization
{
class CXmlInputGate
{
public:
    enum EResult
    {
        kAccepted = 0,
        kTooLarge,              // more than kMaxDocumentSize bytes, or no text at all
        kNulByte,               // a NUL byte anywhere in the text
        kNotUTF8,               // a byte sequence that is not UTF-8
        kMalformed,             // not a well-formed XML document
        kDocumentType,          // a document type declaration
        kProcessingInstruction, // a processing instruction after the XML declaration
        kTooDeep,               // elements nested deeper than kMaxDepth
        kParserUnavailable      // the parser library could not be initialised
    };

    // The root element, Limits::kMaxNesting nested objects and the values of the deepest one.
    static constexpr int kMaxDepth = Core::Limits::kMaxNesting + 2;
    // Large enough for a preset bank of Limits::kMaxStoredItems presets, each a full instance
    // state document in the indented file form (about 10 KB today, every settings list
    // written; up to 16 KB fit), and below what a memory load can be handed.
    static constexpr size_t kMaxDocumentSize =
        static_cast<size_t>(Core::Limits::kMaxXmlDocumentBytes);

    // Checks size bytes at data (not NUL-terminated; a null data is refused).
    static EResult Check(const char* data, size_t size);
    static bool Accepts(const char* data, size_t size) { return Check(data, size) == kAccepted; }
    // A short English description of a result, for messages.
    static const char* Describe(EResult result);

    // Initialises the parser library for the process (once; later calls only answer).
    // False when it could not be initialised; every Check then answers kParserUnavailable.
    static bool InitializeParser();
};
} // namespace Serialization
} // namespace Zephal
