#pragma once
// Text routines for short texts read from database catalogs: qualified names, CHECK
// definitions and conditions, quoted values, and elapsed times. None keeps state.

#include <QChar>
#include <QString>

class TField;
class TParams;

// False for BLOB, memo and wide memo fields (and their subclasses); true for any other field and
// for none. The data frame offers "Use As Filter" by it.
bool CanFilterByField(const TField* field);
// Two leading blanks, parenthesised terms joined by AND or OR on lines of their own, and
// comparisons with NULL written as IS NULL and IS NOT NULL.
QString FormatCheckCondition(const QString& condition);
// True when some parameter is of unknown direction, input or input/output.
bool HasInputParams(const TParams* params);
// The text inside the quotes, a doubled quote standing for one; a text that does not begin with
// the quote (or has nothing inside) is returned as it is, except that two quotes give "".
QString DequoteText(const QString& text, QChar quote);
// The name part of "schema.name", "\"schema\".\"name\"" (quotes kept), or the whole name; a
// full stop after the first "(" does not qualify.
QString ExtractObjectName(const QString& name);
// The qualifier part of such a name, or "".
QString ExtractSchemaName(const QString& name);
// "qualifier.name", or the name alone for an empty qualifier.
QString QualifyParsedName(const QString& qualifier, const QString& name);
// The text in single quotes, inner quotes doubled unless noEscaping.
QString QuoteParsedString(const QString& text, bool noEscaping);
// The two texts with one blank between them.
QString JoinWithSpace(const QString& first, const QString& second);
// The condition of a CHECK definition: without the word CHECK, surrounding blanks and one pair
// of parentheses that enclose the whole condition.
QString ExtractCheckCondition(const QString& text);
// "07", "42", "255".
QString TwoDigits(quint8 number);
// "mm:ss.z", or "h:mm:ss.z" from one hour on (hours counted modulo 256); milliseconds without
// leading zeros.
QString FormatElapsedTime(quint32 milliseconds);
