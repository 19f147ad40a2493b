#pragma once
// The way in from formula texts (skin and model attributes) to function objects. Each entry
// point parses the formula, builds a new tree of function objects that computes it and hands it
// to the caller, or returns null for a null formula, a lexical or syntax error, a construct that
// is not built (the "%" operator, quoted strings, dates, unknown names in the plain forms, calls
// with no or more than two arguments) or nesting deeper than the formula nesting limit. Nothing
// is logged: the caller reports the failure. Every entry point may run on any thread at once.
//
// Threads: one build per thread at a time; the functions built are used as any function object (one
// thread at a time).

#include "Zephal/Math/Function.h"
#include "Zephal/Math/ParametrizedFunction.h"

namespace Zephal
{
namespace Math
{
// Whether the formula is longer than a formula may be (Core::Limits::kMaxFormulaLength bytes):
// every entry point below refuses such a text unread, and a caller names the limit in its
// message rather than calling the text invalid. False for null.
bool IsFormulaTooLong(const char* formula);
// Whether the formula nests deeper than the formula nesting limit (Core::Limits::kMaxNesting
// levels: each parenthesis and each prefix operator is one) before any other error in it:
// every entry point below refuses it, and a caller names the limit in its message. One parse,
// linear in the text. False for null and for a text too long.
bool IsFormulaTooDeep(const char* formula);

// A formula without variables; "pi", "true" and "false" are its only names.
IConstant* CreateConstantFromFormula(const char* formula);
// A formula of the one variable named variable (null: no variable).
IFunction* CreateFunctionFromFormula(const char* formula, const char* variable);

// The parametrized forms: every name that is not "pi", a variable or a library function
// becomes a parameter of the result (a constant parameter, a function parameter for a
// one-argument call, a binary function parameter for a two-argument call other than "min" and
// "max").
TIParametrizedFunction<IConstant>* CreateParametrizedConstantFromFormula(const char* formula);
TIParametrizedFunction<IFunction>* CreateParametrizedFunctionFromFormula(const char* formula,
                                                                         const char* variable);
TIParametrizedFunction<IBinaryFunction>*
CreateParametrizedBinaryFunctionFromFormula(const char* formula, const char* xVariable,
                                            const char* yVariable);
} // namespace Math
} // namespace Zephal
