#pragma once
// One parse of a formula text on the generated formula recognizers. Each parse owns its own
// input stream, lexer, token stream and parser, so parses may run on any thread at once. The
// tree belongs to the recognizers: it lives as long as this object, and so does the formula
// text, which the input stream reads in place.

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
    // Parses formula at once. A null formula, one nested deeper than the formula nesting limit
    // or one with a syntax error gives no tree; lexical errors alone are only reported on the
    // standard error stream by the runtime.
    explicit CFormulaParse(const char* formula);
    ~CFormulaParse();
    CFormulaParse(const CFormulaParse&) = delete;
    CFormulaParse& operator=(const CFormulaParse&) = delete;

    // The root of the syntax tree, or null when the parse failed.
    pANTLR3_BASE_TREE GetTree() const { return m_Tree; }

    // The deepest nesting of parentheses, "not" or "!" and leading minus signs in formula, or
    // a value above limit as soon as the nesting passes it (the scan stops there). Quoted
    // strings and dates are skipped. The parser recurses once per level, so a formula is
    // checked with this before it is parsed.
    static int GetNestingDepth(const char* formula, int limit);

private:
    void Free();

    pANTLR3_INPUT_STREAM m_Input;
    FormulaLexer_Ctx_struct* m_Lexer;
    pANTLR3_COMMON_TOKEN_STREAM m_Tokens;
    FormulaParser_Ctx_struct* m_Parser;
    pANTLR3_BASE_TREE m_Tree;
};
} // namespace Math
} // namespace Zephal
