// The SQL dialect of a database: how names are quoted and split, comments and terminators, and
// the privilege tables. The base answers for a server that folds unquoted names to upper case;
// server kinds override what differs.

#include "DBACoreClassManager.h"
#include "MetaDatabase.h"
#include "StringProcs.h"

#include <QRegularExpression>

#include <array>

namespace {

// An entry's position in the table is its privilege kind, so inserting or reordering rows changes
// what existing kind numbers mean. Kind 16, for example, has the caption "ReplSlave" and the
// keyword "REPLICATION SLAVE".
struct TPrivilegeName {
  const char* Caption;
  const char* Keyword;
};

// Kinds 25 ("Owner") and 26 ("Unknown") have no keyword: they never reach a grant statement.
constexpr std::array<TPrivilegeName, 48> PrivilegeNames{{
    {"Create", "CREATE"},
    {"Select", "SELECT"},
    {"Insert", "INSERT"},
    {"Update", "UPDATE"},
    {"Delete", "DELETE"},
    {"Drop", "DROP"},
    {"Reload", "RELOAD"},
    {"Shutdown", "SHUTDOWN"},
    {"Process", "PROCESS"},
    {"File", "FILE"},
    {"Grant", "GRANT"},
    {"Index", "INDEX"},
    {"Alter", "ALTER"},
    {"ShowDB", "SHOWDB"},
    {"Super", "SUPER"},
    {"Lock", "LOCK"},
    {"ReplSlave", "REPLICATION SLAVE"},
    {"ReplClient", "REPLICATION CLIENT"},
    {"Bind", "BIND"},
    {"Rule", "RULE"},
    {"References", "REFERENCES"},
    {"Trigger", "TRIGGER"},
    {"Temp", "TEMPORARY"},
    {"Execute", "EXECUTE"},
    {"Usage", "USAGE"},
    {"Owner", ""},
    {"Unknown", ""},
    {"Impersonate", "IMPERSONATE"},
    {"Receive", "RECEIVE"},
    {"Send", "SEND"},
    {"View def.", "VIEW DEFINITION"},
    {"Control", "CONTROL"},
    {"Ownership", "TAKE OWNERSHIP"},
    {"Debug", "DEBUG"},
    {"FlashBack", "FLASHBACK"},
    {"On Commit Refresh", "ON COMMIT REFRESH"},
    {"Query rewrite", "QUERY REWRITE"},
    {"Under", "UNDER"},
    {"Read", "READ"},
    {"Write", "WRITE"},
    {"None", "NONE"},
    {"Create view", "CREATE VIEW"},
    {"Show view", "SHOW VIEW"},
    {"Create routine", "CREATE ROUTINE"},
    {"Alter routine", "ALTER ROUTINE"},
    {"Event", "EVENT"},
    {"Connect", "CONNECT"},
    {"Truncate", "TRUNCATE"},
}};

}  // namespace

// Lower-case letters are left out because an unquoted name is folded to upper case, so a name
// holding them keeps its spelling only in quotes. Digits are missing here but allowed from the
// second character on.
void TMetaDatabase::GetIdentStartChars(TCharSet& chars) {
  chars = TCharSet();
  chars.AddRange(u'A', u'Z').Add(QLatin1Char('_'));
}

void TMetaDatabase::GetIdentChars(TCharSet& chars) {
  chars = TCharSet();
  chars.AddRange(u'0', u'9').AddRange(u'A', u'Z').Add(QLatin1Char('_'));
}

// The ranges stop short of the underscore, which is an ordinary identifier character. NeedsQuoting
// works from the two identifier sets above, so a change here does not alter its answer.
void TMetaDatabase::GetQuoteForcingChars(TCharSet& chars) {
  chars = TCharSet();
  chars.Add(QChar(9)).Add(QChar(10)).Add(QChar(13)).Add(QLatin1Char(' '));
  chars.AddRange(u'!', u'/')
      .AddRange(u':', u'<')
      .AddRange(u'>', u'@')
      .AddRange(u'[', u'^')
      .AddRange(u'{', u'~');
}

void TMetaDatabase::GetQuoteCharSet(TCharSet& chars) {
  chars = TCharSet();
  chars.Add(GetIdentManager()->GetOpenQuote()).Add(GetIdentManager()->GetCloseQuote());
}

// Clearing first means that without a class manager the caller gets an empty text rather than its
// old contents. The next three getters follow the same pattern.
void TMetaDatabase::GetReservedWordList(QString& text) {
  text.clear();
  if (TDBACoreClassManager* manager = GetClassManager()) manager->ClassMethods()->GetReservedWords(text);
}

void TMetaDatabase::GetFunctionNameList(QString& text) {
  text.clear();
  if (TDBACoreClassManager* manager = GetClassManager()) manager->ClassMethods()->GetFunctionNames(text);
}

void TMetaDatabase::GetDataTypeWordList(QString& text) {
  text.clear();
  if (TDBACoreClassManager* manager = GetClassManager()) manager->ClassMethods()->GetDataTypeNames(text);
}

void TMetaDatabase::GetSQLDialectName(QString& text) {
  text.clear();
  if (TDBACoreClassManager* manager = GetClassManager()) manager->ClassMethods()->GetSQLDialectName(text);
}

namespace {

// Whether the text is one quoted identifier: it starts with the open quote, ends with the close
// quote, and every close quote between them is doubled (so none of them ends the name early).
bool IsQuotedIdentifier(const QString& text, QChar open, QChar close) {
  if (text.size() < 2 || text.front() != open || text.back() != close) return false;
  const int last = int(text.size()) - 1;
  for (int i = 1; i < last; ++i) {
    if (text[i] != close) continue;
    // The bound keeps the final quote from serving as the second half of a pair: in "a"" the inner
    // quote stands alone, so the text is not one quoted name.
    if (i + 1 < last && text[i + 1] == close) {
      ++i;
      continue;
    }
    return false;
  }
  // Two quote characters alone are no name.
  return last > 1;
}

}  // namespace

// The early exits come first: an empty name, PUBLIC in any letter case, and a name already in
// quotes stay as they are. The last of these lets QuoteIdentifier run twice without adding a
// second pair of quotes.
bool TMetaDatabase::NeedsQuoting(const QString& name) {
  if (name.isEmpty() || name.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0) return false;
  TDBACoreIdentManager* ident = GetIdentManager();
  if (IsQuotedIdentifier(name, ident->GetOpenQuote(), ident->GetCloseQuote())) return false;
  // Without a class manager the word checks are skipped and the characters alone decide.
  if (TDBACoreClassManager* manager = GetClassManager())
    if (manager->IsReservedWordOrDataType(name) || manager->IsFunctionName(name)) return true;
  TCharSet start, rest;
  GetIdentStartChars(start);
  // The name cannot be empty here, so front() is valid. With these base sets EMP_1 stays bare,
  // while 1ST fails on its first character and Emp on its second.
  if (!start.Contains(name.front())) return true;
  GetIdentChars(rest);
  for (qsizetype i = 1; i < name.size(); ++i)
    if (!rest.Contains(name[i])) return true;
  return false;
}

QString TMetaDatabase::QuoteIdentifier(const QString& name) {
  if (!NeedsQuoting(name)) return name;
  const QChar open = GetIdentManager()->GetOpenQuote();
  const QChar close = GetIdentManager()->GetCloseQuote();
  // The close quote is doubled also where it differs from the open one: "]" inside a bracketed
  // name would otherwise end the name and let the rest run as SQL.
  QString quoted = name;
  quoted.replace(close, QString(close) + close);
  return open + quoted + close;
}

// Expects a single name, since only the outer characters are checked: passing "A"."B" whole would
// give A"."B. Qualified names go through SplitQualifiedName first. A bare pair of quotes comes
// back unchanged.
QString TMetaDatabase::UnquoteIdentifier(const QString& name) {
  const QChar open = GetIdentManager()->GetOpenQuote();
  const QChar close = GetIdentManager()->GetCloseQuote();
  if (name.size() <= 2 || name.front() != open || name.back() != close) return name;
  // The doubled close quotes become single again, so quoting the result gives the name back.
  QString inner = name.mid(1, name.size() - 2);
  inner.replace(QString(close) + close, QString(close));
  return inner;
}

// Separators inside quotes do not split: with a dot, A."B.C" gives A and B.C, both unquoted. An
// unclosed quote takes the rest of the name into its part.
QStringList TMetaDatabase::SplitQualifiedName(const QString& name) {
  QString separator;
  GetNameSeparator(separator);
  const QChar open = GetIdentManager()->GetOpenQuote();
  const QChar close = GetIdentManager()->GetCloseQuote();
  QStringList parts;
  // An empty separator would match at every position without moving forward, so the loop below
  // would never end.
  if (separator.isEmpty()) return {UnquoteIdentifier(name)};
  qsizetype begin = 0;
  bool quoted = false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    if (quoted) {
      if (c != close) continue;
      // A doubled close quote stands for one inside the name.
      if (i + 1 < name.size() && name[i + 1] == close)
        ++i;
      else
        quoted = false;
    } else if (c == open) {
      quoted = true;
    } else if (name.mid(i, separator.size()) == separator) {
      parts << UnquoteIdentifier(name.mid(begin, i - begin));
      begin = i + separator.size();
      // The loop's own increment then lands on the first character after the separator, even when
      // the separator is longer than one character.
      i = begin - 1;
    }
  }
  // The last part has no separator after it. An empty name therefore yields one empty part, and a
  // trailing separator an empty last one.
  parts << UnquoteIdentifier(name.mid(begin));
  return parts;
}

// Splitting removes existing quotes and QuoteIdentifier restores only those needed. With double
// quotes and a dot, emp."A.B" becomes "emp"."A.B", while quotes around a plain upper-case name
// that is no reserved word are dropped.
QString TMetaDatabase::QuoteQualifiedName(const QString& name) {
  QString separator;
  GetNameSeparator(separator);
  QStringList quoted;
  for (const QString& part : SplitQualifiedName(name)) quoted << QuoteIdentifier(part);
  return quoted.join(separator);
}

bool TMetaDatabase::SupportsBlockComments() {
  QString start;
  GetBlockCommentStart(start);
  return !start.isEmpty();
}

void TMetaDatabase::CommentOut(const QString& text, bool forceBlock, QString& result) {
  result.clear();
  QString blockStart, blockEnd, lineStart;
  GetBlockCommentStart(blockStart);
  GetBlockCommentEnd(blockEnd);
  GetLineCommentStart(lineStart);
  if (text.isEmpty() || (blockStart.isEmpty() && lineStart.isEmpty())) return;
  const bool oneLine = !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
  // Line comments serve single-line text unless a block is forced, and any text where the dialect
  // has no block comments; there forceBlock has no effect.
  if (blockStart.isEmpty() || (!lineStart.isEmpty() && oneLine && !forceBlock)) {
    // The two-character line break is tried first, so it counts as one break and leaves no empty
    // line between.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
      AppendWithSeparator(result, lineStart + line, QStringLiteral("\r\n"));
    return;
  }
  result = blockStart + QLatin1Char(' ') + text + QLatin1Char(' ') + blockEnd;
}

// Returns only the inside of the literal: O'Neil becomes O''Neil, and the caller must add the
// surrounding quotes.
QString TMetaDatabase::QuoteStringLiteral(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return quoted;
}

// An override can answer for its own kinds and pass the others to the default lookup.
void TMetaDatabase::GetPrivilegeCaption(int kind, QString& text) {
  GetDefaultPrivilegeCaption(kind, text);
}

void TMetaDatabase::GetPrivilegeKeyword(int kind, QString& text) {
  GetDefaultPrivilegeKeyword(kind, text);
}

void TMetaDatabase::GetDefaultPrivilegeCaption(int kind, QString& text) {
  text.clear();
  // The range is tested before the cast, because a negative kind would turn into a huge index.
  // Kinds outside 0 to 47 leave the text empty.
  if (kind >= 0 && kind < int(PrivilegeNames.size()))
    text = QString::fromLatin1(PrivilegeNames[size_t(kind)].Caption);
}

// An empty result means either a kind out of range or one without a keyword, so callers must check
// for it before building a statement.
void TMetaDatabase::GetDefaultPrivilegeKeyword(int kind, QString& text) {
  text.clear();
  if (kind >= 0 && kind < int(PrivilegeNames.size()))
    text = QString::fromLatin1(PrivilegeNames[size_t(kind)].Keyword);
}

// The base offers no classes for any kind, and clearing removes whatever the caller's list held.
void TMetaDatabase::GetGrantableClasses(int, TVGClassList& classes) {
  classes.Clear();
}
