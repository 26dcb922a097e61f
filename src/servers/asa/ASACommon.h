#pragma once
// Text routines the SQL Anywhere object classes share: backslashes doubled for quoted paths, a
// list rewritten line by line, the first token of a text, the catalog's Y/N flags and the status
// column of object rows. The token-sequence search they use is the shared one (uTokenSequence.h).
//
// Threads: no shared state. Secrets: none.

#include "uTokenSequence.h"

#include <QString>
#include <QStringList>

#include <functional>

class TEngQuery;

// The text with every "\" doubled.
QString EscapeBackslashes(const QString& text);
// Every line of the list replaced, first to last, by what the function makes of it.
void TransformStrings(QStringList& lines,
                      const std::function<void(const QString& line, QString& result)>& function);
// The text of the first token from the 1-based position on (a double-quoted name is one token,
// quotes included); empty when there is none or the position is outside the text.
QString GetFirstTokenText(const QString& text, int from);
// "Y" is true, "N" false (exactly, case-sensitive), anything else the second argument.
bool IsYesFlag(const QString& value, bool otherIsYes);
// The text begins with "ASA" (case-sensitive).
bool StartsWithASA(const QString& text);
// False only when the row has a "status" column whose value reads as the integer 2 (an invalid
// object); true without the column.
bool IsStatusValid(TEngQuery* query);
