// The formula language of skin and model attributes: numbers, the constants pi, true and false,
// named parameters, the logical, comparison and arithmetic operators, and calls of named
// functions. The recognizers are generated for the C runtime; the formula builders walk the tree
// they return and switch on the token constants generated from this file.
//
// Token numbers are part of the contract with the builders and with the token-name table that
// the runtime prints in its messages; they are fixed by the vocabulary file FormulaTokens.tokens
// beside this grammar, so that editing the rules never renumbers a token.

grammar Formula;

options
{
    language = C;
    output = AST;
    tokenVocab = FormulaTokens;
    ASTLabelType = pANTLR3_BASE_TREE;
}

tokens
{
    PARAM;
    NEGATE;
}

// The parser recurses once per nested level: each parenthesis (of a group or a call) and each
// prefix operator is one level. The caller sets the limit before parsing; the level that would
// pass it fails as a syntax error, so a hostile formula can never run the stack out.
@parser::context
{
    ANTLR3_INT32 nesting;
    ANTLR3_INT32 maxNesting;
}

@parser::apifuncs
{
    ctx->nesting = 0;
    ctx->maxNesting = 0;
}

// ---------------------------------------------------------------------------------------------
// Parser: from the loosest binding to the tightest. Every infix operator is left-associative,
// the power operator included ('2^3^2' is (2^3)^2).
// ---------------------------------------------------------------------------------------------

expression
    : logicalExpression EOF!
    ;

logicalExpression
    : andExpression (OR^ andExpression)*
    ;

andExpression
    : equalityExpression (AND^ equalityExpression)*
    ;

equalityExpression
    : relationalExpression ((EQUALS^ | NOTEQUALS^) relationalExpression)*
    ;

relationalExpression
    : additiveExpression ((LTH^ | LTEQ^ | GT^ | GTEQ^) additiveExpression)*
    ;

additiveExpression
    : multiplicativeExpression ((PLUS^ | MINUS^) multiplicativeExpression)*
    ;

multiplicativeExpression
    : powerExpression ((MULT^ | DIV^ | MOD^) powerExpression)*
    ;

powerExpression
    : unaryExpression (POW^ unaryExpression)*
    ;

// The operand of a prefix operator is a primary: '--x' and '!!x' are rejected, '-(-x)' is not,
// and the leading minus binds tighter than '^' ('-2^2' is (-2)^2).
unaryExpression
    : primaryExpression
    | NOT^ nest primaryExpression { CTX->nesting--; }
    | MINUS nest primaryExpression { CTX->nesting--; } -> ^(NEGATE primaryExpression)
    ;

primaryExpression
    : '('! nest logicalExpression ')'! { CTX->nesting--; }
    | value
    ;

// Enters one nested level, or fails past the limit. A failed parse is discarded whole, so a level
// left by an error path stays counted: the count can only err towards refusing.
nest
    : { CTX->nesting < CTX->maxNesting }? { CTX->nesting++; }
    ;

value
    : INTEGER
    | FLOAT
    | STRING
    | DATETIME
    | BOOLEAN
    | functionCall
    | parameter
    ;

parameter
    : IDENT -> ^(PARAM IDENT)
    ;

functionCall
    : IDENT '(' nest (logicalExpression (',' logicalExpression)*)? ')' { CTX->nesting--; }
        -> ^(IDENT logicalExpression*)
    ;

// ---------------------------------------------------------------------------------------------
// Lexer. Between two rules that match the same text the earlier one wins, so the keywords come
// before IDENT; a longer identifier ('order', 'nothing', 'trueValue') is always an IDENT.
// ---------------------------------------------------------------------------------------------

OR : '||' | 'or';
AND : '&&' | 'and';

EQUALS : '==' | '=';
NOTEQUALS : '!=' | '<>';

LTH : '<';
LTEQ : '<=';
GT : '>';
GTEQ : '>=';

PLUS : '+';
MINUS : '-';
MULT : '*';
DIV : '/';
MOD : '%';
POW : '^';
NOT : '!' | 'not';

// Quoted text; the token keeps the quotes and the escapes as written. Plain characters are every
// byte but the control characters, the quote and the backslash.
STRING
    : '\'' (EscapeSequence | ('\u0020'..'\u0026' | '\u0028'..'\u005b' | '\u005d'..'\u00ff'))* '\''
    ;

// Numbers are unsigned and have no exponent.
INTEGER : ('0'..'9')+;
FLOAT : ('0'..'9')* '.' ('0'..'9')+;

DATETIME : '#' (~'#')* '#';

BOOLEAN : 'true' | 'false';

IDENT
    : ('a'..'z' | 'A'..'Z' | '_' | '$') ('a'..'z' | 'A'..'Z' | '_' | '$' | '0'..'9' | '.')*
    ;

// Vertical tab is not white space.
// The punctuation keeps the names the runtime prints for it; the rules are spelt out because
// literals whose numbers come from the vocabulary file get no lexer rule of their own.
T__31 : '(' ;
T__32 : ')' ;
T__33 : ',' ;

WS : (' ' | '\t' | '\n' | '\u000C' | '\r') { $channel = HIDDEN; };

fragment EscapeSequence
    : '\\' ('n' | 'r' | 't' | '\'' | '\\' | UnicodeEscape)
    ;

fragment UnicodeEscape
    : 'u' HexDigit HexDigit HexDigit HexDigit
    ;

fragment HexDigit
    : ('0'..'9' | 'a'..'f' | 'A'..'F')
    ;
