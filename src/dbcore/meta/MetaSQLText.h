#pragma once
// Text routines that server modules use on catalog text (view bodies, routine sources, check
// clauses): keyword and bracket searches that skip the dialect's quoted identifiers, string
// literals and comments. Positions are 1-based; 0 means not found. Without a database nothing is
// found, since the quoting is the database's.

#include <QChar>
#include <QString>

class TMetaDatabase;

// The position of the keyword (case ignored) outside quoted identifiers, string literals and
// comments; with wholeWord the characters around it must be word delimiters (or the text's ends).
int FindSQLKeyword(const QString& text, const QString& keyword, TMetaDatabase* database, bool wholeWord);
// Empty when the keyword is not found; else the rest of the text from the keyword (fromKeyword),
// or from after the keyword and the one character that follows it.
void GetTextAfterSQLKeyword(const QString& text, const QString& keyword, TMetaDatabase* database,
                            QString& result, bool fromKeyword, bool wholeWord);
// The position of the close character that balances the first open character outside quoted
// identifiers, string literals and comments; 0 when none.
int FindClosingBracket(const QString& text, QChar open, QChar close, TMetaDatabase* database);
// The localized text of a "lang" key.
void LocalizeMetaText(const QString& key, const QString& defaultText, QString& result);
