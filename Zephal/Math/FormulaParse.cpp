#include "Zephal/Math/FormulaParse.h"

#include "Zephal/Core/Limits.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Last: the generated headers define a macro per token type.
#include "Zephal/SkinEngine/FormulaLexer.h"
#include "Zephal/SkinEngine/FormulaParser.h"

namespace Zephal
{
namespace Math
{
namespace
{
bool IsIdentifierStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool IsIdentifierPart(unsigned char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9') || c == '.';
}

bool IsDigitOrPoint(unsigned char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

// True when the next character after white space opens a parenthesis.
bool IsCallAhead(const unsigned char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\f' || *p == '\r')
        ++p;
    return *p == '(';
}

bool IsWord(const char* start, size_t length, const char* word)
{
    return std::strlen(word) == length && std::memcmp(start, word, length) == 0;
}
} // namespace

int CFormulaParse::GetNestingDepth(const char* formula, int limit)
{
    if (formula == nullptr)
        return 0;

    // Each open parenthesis opens one level for itself and one for every prefix operator
    // written directly before it; its entry remembers how many, to close them together.
    std::vector<int> open;
    int depth = 0;
    int maxDepth = 0;
    int pendingPrefix = 0;     // prefix operators waiting for their operand
    bool expectOperand = true; // a minus sign here is a prefix operator

    const auto operand = [&]()
    {
        pendingPrefix = 0;
        expectOperand = false;
    };
    const auto infix = [&]()
    {
        pendingPrefix = 0;
        expectOperand = true;
    };

    const unsigned char* p = reinterpret_cast<const unsigned char*>(formula);
    while (*p != 0)
    {
        const unsigned char c = *p;
        if (c == '\'')
        {
            // A quoted string: its characters are not structure.
            ++p;
            while (*p != 0 && *p != '\'')
                p += (*p == '\\' && p[1] != 0) ? 2 : 1;
            if (*p != 0)
                ++p;
            operand();
            continue;
        }
        if (c == '#')
        {
            ++p;
            while (*p != 0 && *p != '#')
                ++p;
            if (*p != 0)
                ++p;
            operand();
            continue;
        }
        if (IsDigitOrPoint(c))
        {
            while (IsDigitOrPoint(*p))
                ++p;
            operand();
            continue;
        }
        if (IsIdentifierStart(c))
        {
            const unsigned char* start = p;
            while (IsIdentifierPart(*p))
                ++p;
            const char* word = reinterpret_cast<const char*>(start);
            const size_t length = static_cast<size_t>(p - start);
            if (IsWord(word, length, "not"))
            {
                ++pendingPrefix;
                if (depth + pendingPrefix > maxDepth)
                    maxDepth = depth + pendingPrefix;
            }
            else if (IsWord(word, length, "or") || IsWord(word, length, "and"))
                infix();
            else if (!IsCallAhead(p))
                operand();
            // else a call: its parenthesis carries the prefix operators written before it.
            if (maxDepth > limit)
                return maxDepth;
            continue;
        }

        ++p;
        switch (c)
        {
        case '(':
        {
            const int levels = pendingPrefix + 1;
            open.push_back(levels);
            depth += levels;
            if (depth > maxDepth)
                maxDepth = depth;
            infix();
            break;
        }
        case ')':
            if (!open.empty())
            {
                depth -= open.back();
                open.pop_back();
            }
            operand();
            break;
        case '-':
        case '!':
            if (c == '!' && *p == '=')
            {
                ++p;
                infix();
            }
            else if (c == '-' && !expectOperand)
                infix();
            else
            {
                ++pendingPrefix;
                if (depth + pendingPrefix > maxDepth)
                    maxDepth = depth + pendingPrefix;
            }
            break;
        case ',':
        case '+':
        case '*':
        case '/':
        case '%':
        case '^':
        case '<':
        case '>':
        case '=':
        case '|':
        case '&':
            infix();
            break;
        default:
            // White space, and characters the lexer drops with an error: no structure.
            break;
        }
        if (maxDepth > limit)
            return maxDepth;
    }
    return maxDepth;
}

CFormulaParse::CFormulaParse(const char* formula)
    : m_Input(nullptr), m_Lexer(nullptr), m_Tokens(nullptr), m_Parser(nullptr), m_Tree(nullptr)
{
    if (formula == nullptr)
        return;
    const size_t length = std::strlen(formula);
    if (length > UINT32_MAX)
        return;
    // The parser recurses once per nested level: refuse deep nesting before it starts.
    if (GetNestingDepth(formula, Core::Limits::kMaxNesting) > Core::Limits::kMaxNesting)
        return;

    // The stream reads the text in place; the text is also the stream's name, with which the
    // runtime's messages begin.
    pANTLR3_UINT8 text = reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(formula));
    m_Input =
        antlr3StringStreamNew(text, ANTLR3_ENC_8BIT, static_cast<ANTLR3_UINT32>(length), text);
    if (m_Input == nullptr)
        return;
    m_Lexer = FormulaLexerNew(m_Input);
    if (m_Lexer == nullptr)
        return;
    m_Tokens = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, TOKENSOURCE(m_Lexer));
    if (m_Tokens == nullptr)
        return;
    m_Parser = FormulaParserNew(m_Tokens);
    if (m_Parser == nullptr)
        return;

    FormulaParser_expression_return result = m_Parser->expression(m_Parser);
    // Lexical errors are counted by the lexer only and do not fail the formula.
    if (m_Parser->pParser->rec->state->errorCount != 0)
        return;
    m_Tree = result.tree;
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
