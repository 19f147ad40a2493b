#pragma once
// One parse of a formula text on the generated formula recognizers. Each parse owns its own
// input stream, lexer, token stream and parser, so parses may run on any thread at once. The
// tree belongs to the recognizers: it lives as long as this object, and so does the formula
// text, which the input stream reads in place.
//
// Threads: one parse per thread at a time; nothing is shared between parses.

#include <antlr3.h>

// The generated recognizers; their headers define a macro per token type, so only the
// builders include them.
struct FormulaLexer_Ctx_struct;
struct FormulaParser_Ctx_struct;

namespace Zephal
{
namespace Math
{
class CFormulaParse
{
public:
    // Parses formula at once. A null formula, one with a lexical or a syntax error, or one nested
    // deeper than the formula nesting limit gives no tree. Each parenthesis (of a group or a
    // call) and each prefix operator ("-", "!", "not") is one level of nesting; the parser
    // counts them as it recurses, so no text, however hostile, runs the stack out. A text longer
    // than the formula length limit, or one that opens more parentheses at once than the
    // nesting limit, is refused before it is read into tokens. The parse stops at its first
    // error (a formula with an error fails whole), so its cost is linear in the text however
    // many of its levels are broken. Errors are counted, never written anywhere: the caller
    // reports a failed formula in its message log, GetFailure() saying why.
    explicit CFormulaParse(const char* formula);
    ~CFormulaParse();
    CFormulaParse(const CFormulaParse&) = delete;
    CFormulaParse& operator=(const CFormulaParse&) = delete;

    // The root of the syntax tree, or null when the parse failed.
    pANTLR3_BASE_TREE GetTree() const { return m_Tree; }

    // Why the parse gave no tree: the text is longer than the length limit, it nests deeper
    // than the nesting limit (before any other error in it), or it is no formula (null, a
    // lexical or a syntax error). kNone when there is a tree.
    enum class EFailure
    {
        kNone,
        kTooLong,
        kTooDeep,
        kInvalid,
    };
    EFailure GetFailure() const { return m_Failure; }

private:
    void Free();

    pANTLR3_INPUT_STREAM m_Input;
    FormulaLexer_Ctx_struct* m_Lexer;
    pANTLR3_COMMON_TOKEN_STREAM m_Tokens;
    FormulaParser_Ctx_struct* m_Parser;
    pANTLR3_BASE_TREE m_Tree;
    EFailure m_Failure;
};
} // namespace Math
} // namespace Zephal
