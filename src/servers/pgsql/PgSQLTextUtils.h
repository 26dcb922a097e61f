#pragma once
// Small text routines of the PostgreSQL module: the simple layout of SELECT texts that the view,
// materialized-view and rule loaders fall back on when the SQL formatter cannot parse a
// definition, the escaping of string literals for escape-string constants, and the conversion of
// a floating-point catalog value to an integer.
//
// The layout only moves line breaks and blanks: quoted literals and identifiers are copied as
// they are, and keywords are recognised only as whole words, so a name such as my_from or a
// literal holding 'select from' keeps its text.
//
// Threads: none of their own; the routines are pure.

#include <QString>
#include <QStringList>

// The clause keywords the layout starts lines with, by index: 0 "SELECT", 1 "FROM", 2 "WHERE",
// 3 "GROUP BY", 4 "HAVING", 5 "UNION", 6 "INTERSECT", 7 "EXCEPT", 8 "ORDER BY", 9 "FOR UPDATE",
// 10 "LIMIT", 11 "OFFSET", 12 "SET"; empty outside the table.
QString GetSelectClauseKeyword(int index);
inline constexpr int SelectClauseKeywordCount = 13;

// A number of the catalog (reltuples and the like, written with "." by the server) rounded to a
// 64-bit integer; 0 when the text is not a number. Independent of the user's locale.
qint64 PgFloatTextToInt64(const QString& text);

// The text for the inside of an escape-string constant (E'...'): every single quote doubled, then
// every backslash doubled. Inside a plain '...' literal on a server with standard-conforming
// strings the doubled backslashes would stay doubled, so callers write it between E' and '.
void EscapePgStringLiteral(const QString& text, QString& result);

// Skips the leading blanks and control characters (code 32 and below), then takes the run of
// ASCII letters that follows. Returns the word and the number of characters up to and including
// its last letter; 0 and an empty word when no letter follows.
void ReadNextWord(const QString& text, int& endPosition, QString& word);

// One SELECT text with each clause keyword starting a new line and every sub-select in
// parentheses on lines of its own, indented by four blanks; with indent set, the whole result is
// indented by four blanks. depth is raised to one more than the deepest sub-select's depth (it
// starts at 1 for a text without sub-selects).
void FormatSelectClauses(const QString& text, bool indent, int& depth, QString& result);

// The definition laid out for display: a text that holds no "SELECT " comes back trimmed;
// otherwise its clauses are put on lines of their own (FormatSelectClauses) and every line longer
// than the width plus a tenth of it is broken at a blank outside quotes, continuation lines
// indented four blanks deeper than their line. The width is raised for deeply nested texts
// (to depth * 4 + 5). Every line ends with CR LF.
void WrapSelectText(const QString& text, int width, QString& result);

// The elements of an array in the server's text form ("{a,b}"): the text between the braces split
// at the commas outside double quotes; a double-quoted element is unquoted, a backslash inside it
// taking the next character as it stands. No elements for "{}" or an empty text.
QStringList ParseArrayText(const QString& text);

// The text without the pairs of parentheses that enclose all of it, trimmed: "((a + b))" gives
// "a + b", "(a) + (b)" stays as it is. Parentheses inside single quotes do not count.
QString StripPgEnclosingParentheses(QString text);
