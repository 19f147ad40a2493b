#include "Zephal/Math/FormulaParse.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/Math/FormulaBuilder.h"

#include <gtest/gtest.h>

#include <string>

// Last: the generated header defines a macro per token type.
#include "Zephal/SkinEngine/FormulaParser.h"

using Zephal::Math::CFormulaParse;

extern "C" pANTLR3_UINT8 FormulaParserTokenNames[];

namespace
{
std::string TextOf(pANTLR3_BASE_TREE node)
{
    pANTLR3_STRING text = node->getText(node);
    return text != nullptr && text->chars != nullptr ? reinterpret_cast<const char*>(text->chars)
                                                     : std::string();
}

// The tree as "TYPE(children)", with the text of literals and identifiers as "TYPE:text".
std::string Shape(pANTLR3_BASE_TREE node)
{
    const ANTLR3_UINT32 type = node->getType(node);
    std::string shape = reinterpret_cast<const char*>(FormulaParserTokenNames[type]);
    switch (type)
    {
    case INTEGER:
    case FLOAT:
    case STRING:
    case DATETIME:
    case BOOLEAN:
    case IDENT:
        shape += ":" + TextOf(node);
        break;
    default:
        break;
    }
    const ANTLR3_UINT32 count = node->getChildCount(node);
    if (count > 0)
    {
        shape += "(";
        for (ANTLR3_UINT32 i = 0; i < count; ++i)
        {
            if (i > 0)
                shape += " ";
            shape += Shape(static_cast<pANTLR3_BASE_TREE>(node->getChild(node, i)));
        }
        shape += ")";
    }
    return shape;
}

std::string ShapeOf(const char* formula)
{
    CFormulaParse parse(formula);
    return parse.GetTree() != nullptr ? Shape(parse.GetTree()) : "<error>";
}
} // namespace

TEST(FormulaParse, TokenNameTableMatchesTheTokenConstants)
{
    const struct
    {
        int type;
        const char* name;
    } tokens[] = {
        {PARAM, "PARAM"},
        {NEGATE, "NEGATE"},
        {STRING, "STRING"},
        {OR, "OR"},
        {AND, "AND"},
        {EQUALS, "EQUALS"},
        {NOTEQUALS, "NOTEQUALS"},
        {LTH, "LTH"},
        {LTEQ, "LTEQ"},
        {GT, "GT"},
        {GTEQ, "GTEQ"},
        {PLUS, "PLUS"},
        {MINUS, "MINUS"},
        {MULT, "MULT"},
        {DIV, "DIV"},
        {MOD, "MOD"},
        {POW, "POW"},
        {NOT, "NOT"},
        {INTEGER, "INTEGER"},
        {FLOAT, "FLOAT"},
        {DATETIME, "DATETIME"},
        {BOOLEAN, "BOOLEAN"},
        {IDENT, "IDENT"},
        {EscapeSequence, "EscapeSequence"},
        {UnicodeEscape, "UnicodeEscape"},
        {HexDigit, "HexDigit"},
        {WS, "WS"},
        {T__31, "'('"},
        {T__32, "')'"},
        {T__33, "','"},
    };
    // The table above is in the order of the token numbers, which start after the four
    // reserved types: stored and printed numbers must never shift when the grammar changes.
    int expectedType = 4;
    for (const auto& token : tokens)
    {
        EXPECT_EQ(token.type, expectedType++) << token.name;
        EXPECT_STREQ(reinterpret_cast<const char*>(FormulaParserTokenNames[token.type]),
                     token.name);
    }
    EXPECT_STREQ(reinterpret_cast<const char*>(FormulaParserTokenNames[0]), "<invalid>");
}

TEST(FormulaParse, Trees)
{
    const struct
    {
        const char* formula;
        const char* shape;
    } cases[] = {
        {"not x and y", "AND(NOT(PARAM(IDENT:x)) PARAM(IDENT:y))"},
        {"-x^2", "POW(NEGATE(PARAM(IDENT:x)) INTEGER:2)"},
        {"2^-1", "POW(INTEGER:2 NEGATE(INTEGER:1))"},
        {"a or b", "OR(PARAM(IDENT:a) PARAM(IDENT:b))"},
        {"a || b", "OR(PARAM(IDENT:a) PARAM(IDENT:b))"},
        {"a && b", "AND(PARAM(IDENT:a) PARAM(IDENT:b))"},
        {"order", "PARAM(IDENT:order)"},
        {"nothing + andy", "PLUS(PARAM(IDENT:nothing) PARAM(IDENT:andy))"},
        {"x = 1", "EQUALS(PARAM(IDENT:x) INTEGER:1)"},
        {"x == 1", "EQUALS(PARAM(IDENT:x) INTEGER:1)"},
        {"x <> 1", "NOTEQUALS(PARAM(IDENT:x) INTEGER:1)"},
        {"x != 1", "NOTEQUALS(PARAM(IDENT:x) INTEGER:1)"},
        {"x <= 1 >= 2", "GTEQ(LTEQ(PARAM(IDENT:x) INTEGER:1) INTEGER:2)"},
        {"a < b < c", "LTH(LTH(PARAM(IDENT:a) PARAM(IDENT:b)) PARAM(IDENT:c))"},
        {"1 + 2 * 3", "PLUS(INTEGER:1 MULT(INTEGER:2 INTEGER:3))"},
        {"(1 + 2) * 3", "MULT(PLUS(INTEGER:1 INTEGER:2) INTEGER:3)"},
        {"8 - 3 - 2", "MINUS(MINUS(INTEGER:8 INTEGER:3) INTEGER:2)"},
        {"2^3^2", "POW(POW(INTEGER:2 INTEGER:3) INTEGER:2)"},
        {"6 / 3 % 2", "MOD(DIV(INTEGER:6 INTEGER:3) INTEGER:2)"},
        {"-(-x)", "NEGATE(NEGATE(PARAM(IDENT:x)))"},
        {"!(!x)", "NOT(NOT(PARAM(IDENT:x)))"},
        {"f()", "IDENT:f"},
        {"max(a, b, c)", "IDENT:max(PARAM(IDENT:a) PARAM(IDENT:b) PARAM(IDENT:c))"},
        {"sin(-x)", "IDENT:sin(NEGATE(PARAM(IDENT:x)))"},
        {".5", "FLOAT:.5"},
        {"007", "INTEGER:007"},
        {"dsp.output1 * 2", "MULT(PARAM(IDENT:dsp.output1) INTEGER:2)"},
        {"a..b + x.1 + $v_2", "PLUS(PLUS(PARAM(IDENT:a..b) PARAM(IDENT:x.1)) PARAM(IDENT:$v_2))"},
        {"'it\\'s'", "STRING:'it\\'s'"},
        {"'\\u00e9\\n'", "STRING:'\\u00e9\\n'"},
        {"#2020-01-01 'x'#", "DATETIME:#2020-01-01 'x'#"},
        {"true", "BOOLEAN:true"},
        {"True", "PARAM(IDENT:True)"},
        {"trueValue", "PARAM(IDENT:trueValue)"},
        {" \t\r\n\f1", "INTEGER:1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShapeOf(c.formula), c.shape) << c.formula;
}

TEST(FormulaParse, TokenTextIsKept)
{
    CFormulaParse parse("a || b");
    ASSERT_NE(parse.GetTree(), nullptr);
    EXPECT_EQ(TextOf(parse.GetTree()), "||");
    CFormulaParse negate("-x");
    ASSERT_NE(negate.GetTree(), nullptr);
    EXPECT_EQ(TextOf(negate.GetTree()), "NEGATE");
}

TEST(FormulaParse, LexicalAndSyntaxErrorsGiveNoTree)
{
    const char* errors[] = {
        "1.5.2", "--x",   "!!x",     "not not x", "-!x",   "a b", "a not b",  "f(1,)",
        "(1",    "1)",    "",        "   ",       "1 2",   "a)",  "2 ? 3",    "2 *",
        "'abc",  "#2020", "1.",      "1.x",       "1e5",   "x ?", "x\v",      "a | b",
        "a & b", "'\\q'", "'\\u12'", "'a\tb'",    "\"x\"", "x;",  "\xc3\xa9",
    };
    // The errors are the caller's to report: nothing reaches the host's standard error.
    testing::internal::CaptureStderr();
    for (const char* formula : errors)
    {
        CFormulaParse parse(formula);
        EXPECT_EQ(parse.GetTree(), nullptr) << formula;
    }
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    CFormulaParse none(nullptr);
    EXPECT_EQ(none.GetTree(), nullptr);
}

// Each parenthesis (of a group or a call) and each prefix operator is one level.
TEST(FormulaParse, NestingIsCountedPerLevel)
{
    const int limit = Zephal::Core::Limits::kMaxNesting;
    const struct
    {
        const char* formula;
        int depth;
    } cases[] = {
        {"1 + 2", 0},       {"(1)", 1},      {"((1) + (2))", 2},   {"-x", 1},
        {"a - b", 0},       {"-(x)", 2},     {"not (x)", 2},       {"!(x) != (y)", 2},
        {"f(g(x), -1)", 2}, {"-sin(x)", 2},  {"not f (-g(x))", 4}, {"'((((' + (1)", 1},
        {"#((#", 0},        {"x - -(1)", 2}, {"1 or not x", 1},    {"f()", 1},
    };
    for (const auto& c : cases)
    {
        // Wrapped so that the formula's deepest level is exactly at the limit, then one past it.
        const auto wrapped = [&](int levels)
        {
            const size_t count = static_cast<size_t>(levels);
            return std::string(count, '(') + c.formula + std::string(count, ')');
        };
        EXPECT_NE(CFormulaParse(wrapped(limit - c.depth).c_str()).GetTree(), nullptr) << c.formula;
        EXPECT_EQ(CFormulaParse(wrapped(limit - c.depth + 1).c_str()).GetTree(), nullptr)
            << c.formula;
    }
}

TEST(FormulaParse, NestingBeyondTheLimitIsRefused)
{
    const int limit = Zephal::Core::Limits::kMaxNesting;
    const auto nested = [](const std::string& open, int levels)
    {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += open + "(";
        text += "1";
        text += std::string(static_cast<size_t>(levels), ')');
        return text;
    };

    EXPECT_NE(CFormulaParse(nested("", limit).c_str()).GetTree(), nullptr);
    EXPECT_EQ(CFormulaParse(nested("", limit + 1).c_str()).GetTree(), nullptr);
    EXPECT_EQ(CFormulaParse(nested("", 10000).c_str()).GetTree(), nullptr);
    EXPECT_EQ(CFormulaParse(std::string(10000, '(').c_str()).GetTree(), nullptr);
    EXPECT_NE(CFormulaParse(nested("-", limit / 2).c_str()).GetTree(), nullptr);
    EXPECT_EQ(CFormulaParse(nested("-", limit / 2 + 1).c_str()).GetTree(), nullptr);
    EXPECT_EQ(CFormulaParse(nested("not ", limit / 2 + 1).c_str()).GetTree(), nullptr);
    EXPECT_EQ(CFormulaParse(nested("f", 10000).c_str()).GetTree(), nullptr);
    EXPECT_EQ(CFormulaParse(nested("f", 100000).c_str()).GetTree(), nullptr);

    // Parentheses inside a quoted string are not nesting.
    const std::string quoted = "'" + std::string(10000, '(') + "'";
    EXPECT_NE(CFormulaParse(quoted.c_str()).GetTree(), nullptr);

    // Nor can text the lexer drops hide nesting: a bad escape or a control character ends the
    // string there, and what was quoted after it is lexed as brackets.
    for (const char* start : {"'\t", "'\\q", "'\x01", "#x# '\\"})
    {
        const std::string hidden = start + nested("", 100000) + "'";
        EXPECT_EQ(CFormulaParse(hidden.c_str()).GetTree(), nullptr) << start;
    }
    // The limit holds also where every level is a syntax error of its own.
    std::string broken;
    for (int i = 0; i < 100000; ++i)
        broken += "(1 2";
    EXPECT_EQ(CFormulaParse(broken.c_str()).GetTree(), nullptr);
}

// Why a nested formula fails: past the nesting limit it is too deep (whether the count of open
// parentheses refuses it unread or the parser finds the level), below it a broken level is
// invalid, and the first error decides. The broken texts are the shapes that made the runtime
// mend the input at every level (an unclosed parenthesis per level, each followed by what cannot
// follow it), among them the 445-byte one of the formula fuzz corpus.
TEST(FormulaParse, NestedFormulasFailForTheirFirstError)
{
    using EFailure = CFormulaParse::EFailure;
    const int limit = Zephal::Core::Limits::kMaxNesting;
    const auto repeat = [](const std::string& text, int times)
    {
        std::string repeated;
        for (int i = 0; i < times; ++i)
            repeated += text;
        return repeated;
    };
    const auto closed = [&](const std::string& open, int levels)
    { return repeat(open + "(", levels) + "1" + repeat(")", levels); };
    const struct
    {
        std::string name;
        std::string formula;
        EFailure failure;
    } cases[] = {
        {"groups at the limit", closed("", limit), EFailure::kNone},
        {"calls at the limit", closed("f", limit), EFailure::kNone},
        {"negated groups at the limit", closed("-", limit / 2), EFailure::kNone},
        {"groups past the limit", closed("", limit + 1), EFailure::kTooDeep},
        {"open parentheses past the limit", repeat("(", limit + 1), EFailure::kTooDeep},
        {"negated groups past the limit", closed("-", limit / 2 + 1), EFailure::kTooDeep},
        {"negations past the limit, unclosed", repeat("-(", limit / 2 + 1), EFailure::kTooDeep},
        {"'not' past the limit", closed("not ", limit / 2 + 1), EFailure::kTooDeep},
        {"every level unclosed, closed short", repeat("(", limit) + repeat(")", limit - 67),
         EFailure::kInvalid},
        {"every level unclosed, then operators", repeat("(", limit) + repeat("+", 189),
         EFailure::kInvalid},
        {"every level unclosed, then commas", repeat("(", limit) + repeat(",", 189),
         EFailure::kInvalid},
        {"every level unclosed, then names", repeat("(", limit) + repeat("x", 189),
         EFailure::kInvalid},
        {"an operand before each level", repeat("(x", 222), EFailure::kInvalid},
        {"calls unclosed", repeat("f(", 148) + repeat("x", 149), EFailure::kInvalid},
        {"an error before a level past the limit", "x +* " + closed("-", limit / 2 + 1),
         EFailure::kInvalid},
        {"too long",
         "1" + std::string(static_cast<size_t>(Zephal::Core::Limits::kMaxFormulaLength), '('),
         EFailure::kTooLong},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CFormulaParse parse(c.formula.c_str());
        EXPECT_EQ(parse.GetFailure(), c.failure);
        EXPECT_EQ(parse.GetTree() != nullptr, c.failure == EFailure::kNone);
        EXPECT_EQ(Zephal::Math::IsFormulaTooDeep(c.formula.c_str()),
                  c.failure == EFailure::kTooDeep);
    }
    EXPECT_EQ(CFormulaParse(nullptr).GetFailure(), EFailure::kInvalid);
    EXPECT_FALSE(Zephal::Math::IsFormulaTooDeep(nullptr));
}

// The length limit and the count of open parentheses refuse a text before it is read into
// tokens; brackets inside a string or a date are no nesting, and the last level counts.
TEST(FormulaParse, OverlongTextsAndTooManyOpenParenthesesAreRefusedUnread)
{
    const size_t limit = static_cast<size_t>(Zephal::Core::Limits::kMaxFormulaLength);
    const size_t depth = static_cast<size_t>(Zephal::Core::Limits::kMaxNesting);
    EXPECT_NE(CFormulaParse(("1" + std::string(limit - 1, ' ')).c_str()).GetTree(), nullptr);
    EXPECT_EQ(CFormulaParse(("1" + std::string(limit, ' ')).c_str()).GetTree(), nullptr);
    EXPECT_EQ(CFormulaParse(("1+" + std::string((1 << 20) - 16, '(')).c_str()).GetTree(), nullptr);

    const std::string open(depth + 1, '(');
    EXPECT_NE(CFormulaParse(("#" + open + "#").c_str()).GetTree(), nullptr);
    EXPECT_NE(CFormulaParse(("'\\\'" + open + "'").c_str()).GetTree(), nullptr);
    EXPECT_NE(
        CFormulaParse(("(1)+" + std::string(depth, '(') + "1" + std::string(depth, ')')).c_str())
            .GetTree(),
        nullptr);
    EXPECT_EQ(CFormulaParse(("x+" + open + "1" + std::string(depth + 1, ')')).c_str()).GetTree(),
              nullptr);
}

TEST(FormulaParse, LongOperatorChainsParse)
{
    // As long as a formula may be: thousands of operators, far more than the nesting limit.
    std::string chain = "1";
    for (int i = 0; i < (Zephal::Core::Limits::kMaxFormulaLength - 1) / 2; ++i)
        chain += "+1";
    EXPECT_NE(CFormulaParse(chain.c_str()).GetTree(), nullptr);
}
