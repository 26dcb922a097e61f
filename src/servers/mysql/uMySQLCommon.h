#pragma once
// The SQL text routines every MySQL metadata class shares: string literals in the MySQL way,
// version comments ("/*!40100 ...*/"), account names of a user and a host joined by "@", the
// DELIMITER lines around stored programs, and the scan of "NAME=value" options in CREATE TABLE
// texts. All are pure functions of their arguments.
//
// String literals: with the server's default SQL mode a backslash inside a literal escapes the
// next character, so a literal must escape backslashes and quotes with backslashes; a session in
// NO_BACKSLASH_ESCAPES mode reads a backslash as itself, and there only doubled quotes are safe.
// The routines that make literals take the mode; callers with a connection ask it
// (TMyConnection::GetNoBackslashEscapes), so the literal always reads back as the text it holds.

#include <QChar>
#include <QString>

#include <functional>

// How string literals of a session are read.
enum class TMySQLEscapeMode {
  // Backslash escapes (the server's default SQL mode).
  Backslash,
  // NO_BACKSLASH_ESCAPES: a backslash is an ordinary character; a quote is doubled.
  NoBackslash
};

// The character, or its backslash escape: code 0 "\0", 8 "\b", 9 "\t", 10 "\n", 13 "\r", 26 "\Z",
// and a backslash before a double quote, a single quote or a backslash.
QString MySQLEscapeChar(QChar c);
// Every character of code 0 to 31 and every double quote, single quote and backslash through
// MySQLEscapeChar (control characters without an escape stay as they are).
QString MySQLEscapeString(const QString& text);
// The text as a single-quoted literal for a session of the mode: backslash escapes
// (MySQLEscapeString), or with NO_BACKSLASH_ESCAPES only the single quotes doubled.
QString MySQLQuoteString(const QString& text, TMySQLEscapeMode mode = TMySQLEscapeMode::Backslash);

// The template "/*!NNNNN %s*/" with NNNNN = major*10000 + minor*100 + release (40100 for 4.1.0);
// the "%s" stays in the text for a later format.
QString MySQLVersionComment(int major, int minor, int release);
// The text inside a version comment (run only by servers of that version and later) when it is
// not empty and enabled; else the text unchanged.
QString MySQLVersionedText(const QString& text, int major, int minor, int release, bool enabled);

// Splits an account text as grant rows and CURRENT_USER() give it ("root@localhost",
// "'root'@'%'", "`app`@`10.0.0.1`"): without "@" the user is empty when clearWithoutHost is set,
// else the whole text, and the host is empty or "%" likewise. Otherwise a quoted user part runs
// to its closing quote (so a user name may hold "@"), an unquoted one to the last "@"; each part
// loses its enclosing quotes (single quotes, back quotes or double quotes; a doubled quote inside
// becomes one); an empty host becomes "%".
void SplitAccountName(const QString& account, QString& user, QString& host, bool clearWithoutHost);
// quoted: both parts as string literals of the mode joined by "@" ('user'@'host'); else
// "user@host" as given.
QString FormatAccountName(const QString& user, const QString& host, bool quoted,
                          TMySQLEscapeMode mode = TMySQLEscapeMode::Backslash);

// The delimiter that stored-program scripts switch to: "|", or when the body holds "|" the first
// of "$$", "//", ";;" and "|||" that it does not hold, so the body cannot end the statement early.
QString GetAlternativeDelimiter(const QString& body = QString());

// Runs work, then restore (a session setting work changed set back), also when work fails; then
// work's own error is the one raised, whatever restore meets.
void MyRunThenRestore(const std::function<void()>& work, const std::function<void()>& restore);
// "DELIMITER " with ";" when restoring, else with the alternative delimiter of the body.
QString GetDelimiterStatement(bool restore, const QString& body = QString());

// The value of a "NAME=value" option in a CREATE TABLE text (SHOW CREATE TABLE prints them so),
// the name matched without regard to case and only as a whole option name (ROW_FORMAT is not
// found as FORMAT). An unquoted value runs to the next blank; a quoted one to its closing quote,
// quotes included. Empty when the option is absent.
QString ExtractTableOption(const QString& text, const QString& optionName);

// The end (exclusive) of the string literal, quoted name or comment that starts at position i;
// i itself when none starts there.
qsizetype SkipMySQLQuotedOrComment(const QString& text, qsizetype i);
// The position of the keyword as a whole word (any case) at or after from, outside quoted names,
// string literals and comments; -1 when there is none.
qsizetype FindMySQLKeyword(const QString& text, const QString& keyword, qsizetype from = 0);
