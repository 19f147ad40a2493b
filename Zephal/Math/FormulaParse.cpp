#include "Zephal/Math/FormulaParse.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/Math/FormulaBuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

// Last: the generated headers define a macro per token type.
#include "Zephal/SkinEngine/FormulaLexer.h"
#include "Zephal/SkinEngine/FormulaParser.h"

namespace Zephal
{
namespace Math
{
namespace
{
// The runtime's default display writes each error on the standard error stream, which belongs
// to the host. The formula's caller reports the failure in the skin's message log instead.
void DisplayNothing(pANTLR3_BASE_RECOGNIZER, pANTLR3_UINT8*) {}

// A formula with an error fails whole, so the parser stops at its first error instead of
// mending the input and reading on. The runtime's recovery works out the follow set of every
// rule on the stack at each error it mends, and a formula broken at each of its levels (an
// unclosed parenthesis per level) cost the square of its depth: 445 bytes of parentheses took
// seconds. Here a mismatch only records the error, and the error stays outstanding, so every
// rule leaves at once through its error exit: a failed parse costs no more than the text read
// up to its first error.
void* StopAtMismatchedToken(pANTLR3_BASE_RECOGNIZER recognizer, ANTLR3_UINT32 expected,
                            pANTLR3_BITSET_LIST)
{
    recognizer->exConstruct(recognizer);
    recognizer->state->exception->type = ANTLR3_MISMATCHED_TOKEN_EXCEPTION;
    recognizer->state->exception->expecting = expected;
    recognizer->state->error = ANTLR3_TRUE;
    return nullptr;
}

void* StopAtMismatchedSet(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_BITSET_LIST)
{
    recognizer->exConstruct(recognizer);
    recognizer->state->exception->type = ANTLR3_MISMATCHED_SET_EXCEPTION;
    recognizer->state->error = ANTLR3_TRUE;
    return nullptr;
}

void StayFailed(pANTLR3_BASE_RECOGNIZER recognizer)
{
    recognizer->state->error = ANTLR3_TRUE;
}

// True when the text opens more parentheses at once than the nesting limit lets the parser
// enter; each one is a level. Quoted strings and #dates# hold no parenthesis. One pass over the
// text, so a hostile formula is refused before the lexer makes a token of each character.
bool OpensTooManyParentheses(const char* text, size_t length)
{
    int depth = 0;
    for (size_t i = 0; i < length; ++i)
    {
        switch (text[i])
        {
        case '(':
            if (++depth > Core::Limits::kMaxNesting)
                return true;
            break;
        case ')':
            depth = std::max(depth - 1, 0);
            break;
        case '\'':
            for (++i; i < length && text[i] != '\''; ++i)
                if (text[i] == '\\')
                    ++i;
            break;
        case '#':
            for (++i; i < length && text[i] != '#'; ++i)
            {
            }
            break;
        default:
            break;
        }
    }
    return false;
}
} // namespace

bool IsFormulaTooLong(const char* formula)
{
    // Only what the limit needs is measured: a huge text costs no more than a long one.
    const size_t limit = static_cast<size_t>(Core::Limits::kMaxFormulaLength);
    return formula != nullptr && strnlen(formula, limit + 1) > limit;
}

bool IsFormulaTooDeep(const char* formula)
{
    return CFormulaParse(formula).GetFailure() == CFormulaParse::EFailure::kTooDeep;
}

CFormulaParse::CFormulaParse(const char* formula)
    : m_Input(nullptr), m_Lexer(nullptr), m_Tokens(nullptr), m_Parser(nullptr), m_Tree(nullptr),
      m_Failure(EFailure::kInvalid)
{
    if (formula == nullptr)
        return;
    if (IsFormulaTooLong(formula))
    {
        m_Failure = EFailure::kTooLong;
        return;
    }
    const size_t length = std::strlen(formula);
    if (OpensTooManyParentheses(formula, length))
    {
        m_Failure = EFailure::kTooDeep;
        return;
    }

    // The stream reads the text in place; a line's worth of the text is the stream's name (the
    // runtime copies it), with which the runtime's messages begin.
    pANTLR3_UINT8 text = reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(formula));
    std::string name(formula, std::min(length, static_cast<size_t>(Core::Limits::kMaxQuotedValue)));
    if (name.size() < length)
        name += "...";
    m_Input = antlr3StringStreamNew(text, ANTLR3_ENC_8BIT, static_cast<ANTLR3_UINT32>(length),
                                    reinterpret_cast<pANTLR3_UINT8>(&name[0]));
    if (m_Input == nullptr)
        return;
    m_Lexer = FormulaLexerNew(m_Input);
    if (m_Lexer == nullptr)
        return;
    pANTLR3_BASE_RECOGNIZER lexer = m_Lexer->pLexer->rec;
    lexer->displayRecognitionError = &DisplayNothing;
    // A lexical error fails the formula, so the lexer stops at the first: it skips to the end
    // of the text, where it finds the end of the input.
    m_Lexer->pLexer->recover = [](pANTLR3_LEXER failed)
    {
        pANTLR3_INPUT_STREAM input = failed->input;
        const ANTLR3_MARKER end =
            reinterpret_cast<ANTLR3_MARKER>(static_cast<pANTLR3_UINT8>(input->data)) +
            input->sizeBuf;
        input->istream->seek(input->istream, end);
    };
    m_Tokens = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, TOKENSOURCE(m_Lexer));
    if (m_Tokens == nullptr)
        return;

    // The token stream reads every token on its first look ahead. A lexical error fails the
    // formula: the dropped text could otherwise change what the formula means.
    m_Tokens->tstream->_LT(m_Tokens->tstream, 1);
    if (lexer->state->errorCount != 0)
        return;

    m_Parser = FormulaParserNew(m_Tokens);
    if (m_Parser == nullptr)
        return;
    pANTLR3_BASE_RECOGNIZER parser = m_Parser->pParser->rec;
    parser->displayRecognitionError = &DisplayNothing;
    parser->recoverFromMismatchedToken = &StopAtMismatchedToken;
    parser->recoverFromMismatchedSet = &StopAtMismatchedSet;
    parser->recover = &StayFailed;
    // The parser recurses once per nested level; the level past the limit is a syntax error.
    m_Parser->maxNesting = Core::Limits::kMaxNesting;

    FormulaParser_expression_return result = m_Parser->expression(m_Parser);
    if (parser->state->errorCount != 0 || parser->state->error == ANTLR3_TRUE)
    {
        // The level past the limit is counted before its check fails, and the parse stops at
        // that error: only then is the count past the limit.
        if (m_Parser->nesting > m_Parser->maxNesting)
            m_Failure = EFailure::kTooDeep;
        return;
    }
    m_Tree = result.tree;
    m_Failure = EFailure::kNone;
}

CFormulaParse::~CFormulaParse()
{
    Free();
}

void CFormulaParse::Free()
{
    m_Tree = nullptr;
    if (m_Parser != nullptr)
        m_Parser->free(m_Parser);
    if (m_Tokens != nullptr)
        m_Tokens->free(m_Tokens);
    if (m_Lexer != nullptr)
        m_Lexer->free(m_Lexer);
    if (m_Input != nullptr)
        m_Input->close(m_Input);
    m_Parser = nullptr;
    m_Tokens = nullptr;
    m_Lexer = nullptr;
    m_Input = nullptr;
}
} // namespace Math
} // namespace Zephal
