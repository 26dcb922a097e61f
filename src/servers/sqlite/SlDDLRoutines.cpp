/*
 * Picks single facts out of SQLite CREATE texts and error messages by scanning tokens instead of
 * parsing the full grammar. The readers of CREATE texts run on TSlTokenCursor, a forward-only
 * cursor, and helpers that receive the cursor by reference leave it where the caller must go on.
 * Key constraints and foreign key deferrals start from TableItems, which cuts the column list into
 * items with a parenthesis depth per token, so that a keyword inside an expression is not taken
 * for a clause. GetForeignKeyInfos combines both ways. Where the wording matters, as for index
 * terms, checks and view queries, the result is sliced from the source text by token positions,
 * not rebuilt from tokens.
 */
#include "SlDDLRoutines.h"

#include "SQLiteVGToken.h"
#include "WideCharStream.h"

#include <QRegularExpression>

const QStringList& SQLiteConflictAlgorithms() {
  // The position of an entry is its number, so a new entry belongs at the end; inserting one
  // elsewhere renumbers those after it. The list is built once, on the first call, and the
  // returned reference stays valid for the life of the program.
  static const QStringList list = {QStringLiteral("<Default>"), QStringLiteral("ROLLBACK"),
                                   QStringLiteral("ABORT"),     QStringLiteral("FAIL"),
                                   QStringLiteral("IGNORE"),    QStringLiteral("REPLACE")};
  return list;
}

const QStringList& SQLiteTriggerEvents() {
  static const QStringList list = {QStringLiteral("INSERT"), QStringLiteral("DELETE"),
                                   QStringLiteral("UPDATE"), QStringLiteral("UPDATE OF")};
  return list;
}

// The first match wins. With the default of 0 a missing name looks the same as the first entry; a
// caller that must tell them apart has to pass a value outside the list, such as -1.
int IndexOfText(const QStringList& list, const QString& name, int defaultIndex) {
  for (int i = 0; i < list.size(); ++i)
    if (list[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return defaultIndex;
}

QString SlQuoteLiteral(const QString& value) {
  QString quoted = value;
  // Doubling comes before the outer quotes are added, as those must stay single: it's becomes
  // 'it''s'. An empty value gives ''.
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString DequoteSQLiteName(const QString& text) {
  if (text.size() < 2 || text[0] != QLatin1Char('"')) return text;
  // Without a closing quote only the opening one is dropped: "ab" with both quotes takes 2
  // characters from position 1, and "ab without the last one also takes 2, so both give ab. Inner
  // pairs are reduced only after the outer quotes are gone; otherwise the empty name "" would
  // collapse to a single quote.
  QString inner = text.mid(1, text.endsWith(QLatin1Char('"')) ? text.size() - 2 : text.size() - 1);
  inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  return inner;
}

QString DequoteSQLiteIdentifier(const QString& text) {
  // Brackets have no escape for an inner bracket, so the inside is returned unchanged. Brackets,
  // single quotes and backticks are removed only when both ends are there; text that fits none of
  // them falls through to the double quote rule.
  if (text.size() >= 2 && text.front() == u'[' && text.back() == u']') return text.mid(1, text.size() - 2);
  for (const QChar quote : {QChar(u'\''), QChar(u'`')})
    if (text.size() >= 2 && text.front() == quote && text.back() == quote)
      return text.mid(1, text.size() - 2).replace(QString(2, quote), QString(quote));
  return DequoteSQLiteName(text);
}

// ---------------------------------------------------------------------------------------------------

struct TSlTokenCursor::TImpl {
  explicit TImpl(const QString& text) : Stream(text), Tokenizer(&Stream, toSkipWhitespace | toSkipComments) {}
  // Stream has to be declared before Tokenizer: members are initialised in declaration order, and
  // the tokenizer is given the stream's address.
  TWideStringCharStream Stream;
  TSQLiteDDLVGTokenizer Tokenizer;
};

// No token is read here. The cursor starts in front of the first token, so Next or SkipTo has to
// be called before Current means anything.
TSlTokenCursor::TSlTokenCursor(const QString& text) : FImpl(std::make_unique<TImpl>(text)) {}

// Defined here and not in the header because unique_ptr needs the complete TImpl to delete it.
TSlTokenCursor::~TSlTokenCursor() = default;

bool TSlTokenCursor::Next() {
  // The end is final: once it is reached, the tokenizer is not asked again. The start and end
  // positions then still belong to the last token read, while the current text is empty.
  if (FAtEnd) return false;
  ITokenPtr token;
  FImpl->Tokenizer.NextToken(token);
  if (!token || token->GetKind() == tkEof) {
    FAtEnd = true;
    FCurrent.clear();
    return false;
  }
  FCurrent = token->GetText();
  FStart = token->GetStartPos();
  // The tokenizer's end position is that of the token's last character; adding 1 makes the range
  // half open, so end minus start is the length that text.mid needs.
  FEnd = token->GetEndPos() + 1;
  return true;
}

bool TSlTokenCursor::Is(const QString& word) const {
  return !FAtEnd && FCurrent.compare(word, Qt::CaseInsensitive) == 0;
}

bool TSlTokenCursor::SkipTo(const QString& word) {
  // Moves before it compares, so a word the cursor already stands on is passed over. That lets
  // repeated calls find one occurrence after another.
  while (Next())
    if (Is(word)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------

QString GetSQLiteErrorToken(const QString& message) {
  // The expressions are compiled once. Group picks the capture that holds the name: "no such
  // column: a" captures column as 1 and a as 2, and the second is wanted.
  static const struct {
    QRegularExpression Expression;
    int Group;
  } patterns[] = {
      {QRegularExpression(QStringLiteral("near \"(.*)\":")), 1},
      {QRegularExpression(QStringLiteral("no such (.*): (.*)")), 2},
      {QRegularExpression(QStringLiteral("unrecognized token: \"(.*)\"")), 1},
  };
  for (const auto& pattern : patterns) {
    const QRegularExpressionMatch match = pattern.Expression.match(message);
    if (match.hasMatch()) return match.captured(pattern.Group);
  }
  return QString();
}

bool HasMatchInfoFts3(const QString& text) {
  TSlTokenCursor cursor(text);
  while (cursor.SkipTo(QStringLiteral("matchinfo"))) {
    if (!cursor.Next()) return false;
    if (!cursor.Is(QStringLiteral("="))) continue;
    if (!cursor.Next()) return false;
    if (cursor.Is(QStringLiteral("fts3"))) return true;
  }
  return false;
}

namespace {

// From the cursor on: skips to the sequence name "=" and reads the value after it, leaving the
// cursor on the token that ended the value.
QString ReadNamedOptionValue(TSlTokenCursor& cursor, const QString& name, bool& found) {
  found = false;
  while (cursor.SkipTo(name)) {
    if (!cursor.Next()) return QString();
    if (cursor.Is(QStringLiteral("="))) {
      // Set before the value is read, so an option whose text ends right after "=" counts as found
      // with an empty value.
      found = true;
      break;
    }
  }
  if (!found) return QString();
  QString value;
  if (cursor.Next()) {
    value = cursor.Current();
    // Joins a value of several tokens: tokenize = porter ascii) gives "porter ascii" and leaves
    // the cursor on the closing parenthesis.
    while (cursor.Next() && cursor.Current() != QLatin1String(",") && cursor.Current() != QLatin1String(")"))
      value += QLatin1Char(' ') + cursor.Current();
  }
  // Quotes are removed from the joined value, and only double ones; a value in single quotes keeps
  // them.
  return DequoteSQLiteName(value);
}

}  // namespace

QString GetNamedOptionValue(const QString& text, const QString& name, bool& found) {
  TSlTokenCursor cursor(text);
  return ReadNamedOptionValue(cursor, name, found);
}

QString GetTokenizeOption(const QString& text) {
  bool found = false;
  return GetNamedOptionValue(text, QStringLiteral("tokenize"), found);
}

void GetNamedOptionValues(const QString& text, const QString& name, QStringList& list) {
  // One cursor serves all the reads, so each search goes on where the last value ended: (a,
  // prefix=2, prefix=4) adds 2, then 4. A fresh cursor for each read would find the first option
  // again and never finish.
  TSlTokenCursor cursor(text);
  for (;;) {
    bool found = false;
    const QString value = ReadNamedOptionValue(cursor, name, found);
    if (!found) return;
    list << value;
    // The token that ended the value may itself start the next option.
    if (cursor.AtEnd()) return;
  }
}

QString GetVirtualTableModule(const QString& text) {
  TSlTokenCursor cursor(text);
  // The words must be the first three tokens. A name qualified by a schema, or IF NOT EXISTS, puts
  // another token where USING is expected, and the result is empty.
  for (const char* word : {"CREATE", "VIRTUAL", "TABLE"})
    if (!cursor.Next() || !cursor.Is(QLatin1String(word))) return QString();
  // The table name, then USING and the module.
  if (!cursor.Next() || !cursor.Next() || !cursor.Is(QStringLiteral("USING")) || !cursor.Next())
    return QString();
  return cursor.Current();
}

int GetFTSModuleKind(const QString& text) {
  const QString module = GetVirtualTableModule(text);
  if (module.compare(QLatin1String("fts4"), Qt::CaseInsensitive) == 0) return 1;
  if (module.compare(QLatin1String("fts3"), Qt::CaseInsensitive) == 0) return 0;
  // This also covers ordinary tables and modules that have nothing to do with full text, so 2
  // alone does not prove that the table is fts5.
  return 2;
}

bool IsIndexColumnEnd(const QString& token) {
  return token == QLatin1String(",") || token == QLatin1String(")") ||
         token.compare(QLatin1String("COLLATE"), Qt::CaseInsensitive) == 0 ||
         token.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ||
         token.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
}

QList<TIndexTermInfo> GetIndexTerms(const QString& text) {
  QList<TIndexTermInfo> terms;
  TSlTokenCursor cursor(text);
  if (!cursor.SkipTo(QStringLiteral("("))) return terms;
  // Each term runs to the "," or ")" outside its own parentheses; a COLLATE and a sort order at
  // its end are the term's, one inside it (CASE WHEN a THEN b COLLATE NOCASE END) belongs to the
  // expression. The text is kept as written, blanks between the tokens included.
  struct TToken {
    QString Text;
    int Start;
    int End;
  };
  QList<TToken> tokens;
  const auto endTerm = [&] {
    TIndexTermInfo term;
    // The sort order is written last, so it has to be taken off first; only then is COLLATE the
    // second token from the end. For b COLLATE nocase DESC, taking off DESC leaves three tokens,
    // then the collation nocase is taken, and b remains.
    if (!tokens.isEmpty() && (tokens.last().Text.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ||
                              tokens.last().Text.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)) {
      term.Descending = tokens.takeLast().Text.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
    }
    // More than two tokens are required so that something is left as the term itself once COLLATE
    // and its name are removed.
    if (tokens.size() > 2 &&
        tokens.at(tokens.size() - 2).Text.compare(QLatin1String("COLLATE"), Qt::CaseInsensitive) == 0) {
      term.Collation = DequoteSQLiteIdentifier(tokens.takeLast().Text);
      tokens.removeLast();
    }
    if (!tokens.isEmpty())
      term.Text = text.mid(tokens.first().Start, tokens.last().End - tokens.first().Start);
    // Added even when no token was collected, so the number of terms follows the commas.
    terms << term;
    tokens.clear();
  };
  int depth = 0;
  while (cursor.Next()) {
    // Tested before the depth is changed, so the comma in substr(a, 1) stays part of the term and
    // the list's own closing parenthesis is recognised at depth 0.
    if (depth == 0 && (cursor.Is(QStringLiteral(",")) || cursor.Is(QStringLiteral(")")))) {
      endTerm();
      // Stopping here keeps the WHERE clause of a partial index out of the terms.
      if (cursor.Is(QStringLiteral(")"))) break;
      continue;
    }
    if (cursor.Is(QStringLiteral("(")))
      ++depth;
    else if (cursor.Is(QStringLiteral(")")))
      --depth;
    tokens << TToken{cursor.Current(), cursor.CurrentStart(), cursor.CurrentEnd()};
  }
  return terms;
}

void GetIndexColumnNames(const QString& text, QStringList& list) {
  list.clear();
  // Entries keep the order and number of GetIndexTerms. Only double quotes are removed, so [a]
  // stays [a].
  for (const TIndexTermInfo& term : GetIndexTerms(text)) list << DequoteSQLiteName(term.Text);
}

bool IsWithoutRowid(const QString& text) {
  TSlTokenCursor cursor(text);
  return cursor.SkipTo(QStringLiteral("WITHOUT")) && cursor.Next() && cursor.Is(QStringLiteral("ROWID"));
}

bool SkipParenthesised(TSlTokenCursor& cursor) {
  // Starts at 1 for the "(" already read. The depth is tested before Next, so on success the
  // cursor still stands on the matching ")" and its start marks the end of the inner text.
  int depth = 1;
  while (depth > 0 && cursor.Next())
    if (cursor.Is(QStringLiteral("(")))
      ++depth;
    else if (cursor.Is(QStringLiteral(")")))
      --depth;
  return depth == 0;
}

bool IsStrictTable(const QString& text) {
  TSlTokenCursor cursor(text);
  // The column list is skipped first so that a column called strict does not count as the option.
  if (!cursor.SkipTo(QStringLiteral("(")) || !SkipParenthesised(cursor)) return false;
  while (cursor.Next())
    if (cursor.Is(QStringLiteral("STRICT"))) return true;
  return false;
}

bool IsAutoIncrementDefinition(const QString& text) {
  TSlTokenCursor cursor(text);
  return cursor.SkipTo(QStringLiteral("AUTOINCREMENT"));
}

QString GetConstraintNameBefore(TSlTokenCursor& cursor, const QString& keyword, bool& found) {
  // The last two tokens form a sliding window: in CONSTRAINT c CHECK they are CONSTRAINT and c
  // when CHECK arrives. The window starts empty on every call, so tokens read before the call
  // cannot supply a name. On success the cursor is left on the keyword.
  QString beforeLast;
  QString last;
  found = false;
  while (cursor.Next()) {
    if (cursor.Is(keyword)) {
      found = true;
      return beforeLast.compare(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive) == 0
                 ? DequoteSQLiteIdentifier(last)
                 : QString();
    }
    beforeLast = last;
    last = cursor.Current();
  }
  return QString();
}

QList<TCheckConstraintInfo> GetCheckConstraints(const QString& text) {
  QList<TCheckConstraintInfo> result;
  TSlTokenCursor cursor(text);
  for (;;) {
    bool found = false;
    TCheckConstraintInfo check;
    check.Name = GetConstraintNameBefore(cursor, QStringLiteral("CHECK"), found);
    if (!found || !cursor.Next()) break;
    // A CHECK without a parenthesis is no clause; the search goes on behind the token just read.
    if (cursor.Current() != QLatin1String("(")) continue;
    const int from = cursor.CurrentEnd();
    int depth = 1;
    while (depth > 0 && cursor.Next()) {
      if (cursor.Current() == QLatin1String("("))
        ++depth;
      else if (cursor.Current() == QLatin1String(")"))
        --depth;
    }
    // A clause cut short is no check SQLite would have stored.
    if (depth > 0) break;
    // The cursor stands on the closing parenthesis. In CHECK (a > 0) the inside starts at 7 and
    // the parenthesis is at 12, so the 5 characters a > 0 are kept, with any blanks or comments
    // between them.
    check.Expression = text.mid(from, cursor.CurrentStart() - from);
    result << check;
  }
  return result;
}

void GetCheckConstraintNames(const QString& text, QStringList& list) {
  // Appends without clearing, unlike GetIndexColumnNames, so a caller that reuses a list has to
  // empty it for the positions to match GetCheckConstraints.
  for (const TCheckConstraintInfo& check : GetCheckConstraints(text)) list << check.Name;
}

void GetUnindexedColumns(const QString& text, QStringList& list) {
  TSlTokenCursor cursor(text);
  QString previous;
  while (cursor.Next()) {
    // Has to run before previous is updated, otherwise the keyword itself would be added in place
    // of the column in front of it.
    if (cursor.Is(QStringLiteral("UNINDEXED"))) list << DequoteSQLiteName(previous);
    previous = cursor.Current();
  }
}

namespace {

// Reads the tokens of a parenthesised list after its "(" up to the matching ")", adding every
// token but "," without whichever of the four quotes encloses it; true when the ")" came.
bool ReadColumnList(TSlTokenCursor& cursor, QStringList& columns) {
  int depth = 1;
  while (cursor.Next()) {
    // A nested parenthesis changes the depth and is then added as an entry like other tokens; only
    // the ")" that brings the depth to 0 ends the list. If the text ends first, the entries read
    // so far stay in columns.
    if (cursor.Current() == QLatin1String("("))
      ++depth;
    else if (cursor.Current() == QLatin1String(")") && --depth == 0)
      return true;
    if (cursor.Current() != QLatin1String(",")) columns << DequoteSQLiteIdentifier(cursor.Current());
  }
  return false;
}

}  // namespace

namespace {

// The column definitions and table constraints of a CREATE TABLE text, each as its tokens with
// their parenthesis depth inside the item (a parenthesis counts at the depth of what encloses it).
using TItemTokens = QList<QPair<QString, int>>;
QList<TItemTokens> TableItems(const QString& text) {
  QList<TItemTokens> items;
  TSlTokenCursor cursor(text);
  if (!cursor.SkipTo(QStringLiteral("("))) return items;
  TItemTokens item;
  int depth = 0;
  while (cursor.Next()) {
    if (depth == 0 && (cursor.Is(QStringLiteral(",")) || cursor.Is(QStringLiteral(")")))) {
      // Empty items are dropped, so each item returned has at least one token; callers rely on
      // this when they use first() without a test. An item is stored only at its "," or ")", so
      // one cut off by the end of the text is left out.
      if (!item.isEmpty()) items << item;
      item.clear();
      if (cursor.Is(QStringLiteral(")"))) break;
      continue;
    }
    // A closing parenthesis lowers the depth before it is recorded and an opening one raises it
    // afterwards, so both carry the outer depth. In a DECIMAL(10,2) the tokens 10, the comma and 2
    // have depth 1, the others 0. Loops over an inner list depend on this to stop at its ")".
    if (cursor.Is(QStringLiteral(")"))) --depth;
    item << qMakePair(cursor.Current(), depth);
    if (cursor.Is(QStringLiteral("("))) ++depth;
  }
  return items;
}

bool IsWord(const QString& token, const char* word) {
  return token.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The name "CONSTRAINT name" gives the column constraint whose keyword is the k-th token of a column
// definition; empty when it has none.
QString ColumnConstraintName(const TItemTokens& item, int k) {
  // The column name is token 0, so CONSTRAINT can stand at 1 at the earliest, its name at 2 and
  // the keyword at 3. In b INTEGER CONSTRAINT fk REFERENCES t the keyword is token 4 and the name
  // is fk.
  return k >= 3 && item.at(k - 2).second == 0 && IsWord(item.at(k - 2).first, "CONSTRAINT")
             ? DequoteSQLiteIdentifier(item.at(k - 1).first)
             : QString();
}

}  // namespace

QList<TKeyConstraintInfo> GetKeyConstraints(const QString& text) {
  QList<TKeyConstraintInfo> result;
  for (const TItemTokens& item : TableItems(text)) {
    // The algorithm of an ON CONFLICT clause starting at i, else empty.
    const auto conflictAt = [&item](int i) {
      // The bound covers all three tokens read below. The algorithm is returned in upper case, so
      // on conflict ignore gives IGNORE.
      return i + 2 < item.size() && item.at(i).second == 0 && IsWord(item.at(i).first, "ON") &&
                     IsWord(item.at(i + 1).first, "CONFLICT")
                 ? item.at(i + 2).first.toUpper()
                 : QString();
    };
    // Steps over CONSTRAINT and its name to the word that tells the kind of item. With a truncated
    // pair the index can pass the end, so each later use tests it first.
    int i = 0;
    while (i < item.size() && IsWord(item.at(i).first, "CONSTRAINT")) i += 2;
    if (i < item.size() && (IsWord(item.at(i).first, "PRIMARY") || IsWord(item.at(i).first, "UNIQUE"))) {
      // A table constraint: its column terms inside the parentheses, then the conflict clause.
      TKeyConstraintInfo key;
      key.Primary = IsWord(item.at(i).first, "PRIMARY");
      while (i < item.size() && item.at(i).first != QLatin1String("(")) ++i;
      bool termStart = true;
      // Walks the list until the ")" at depth 0. The first token of a term is its column and adds
      // one entry to each of the three lists, which keeps them equally long; COLLATE and DESC then
      // change the last entry. UNIQUE (a COLLATE nocase DESC, b) gives columns a and b, collations
      // nocase and empty, descending true and false.
      for (++i; i < item.size() && item.at(i).second > 0; ++i) {
        const QString& token = item.at(i).first;
        if (item.at(i).second == 1 && token == QLatin1String(",")) {
          termStart = true;
        } else if (termStart) {
          key.Columns << DequoteSQLiteIdentifier(token);
          key.Collations << QString();
          key.Descending << false;
          termStart = false;
        } else if (item.at(i).second == 1 && IsWord(token, "COLLATE") && i + 1 < item.size()) {
          key.Collations.last() = DequoteSQLiteIdentifier(item.at(++i).first);
        } else if (item.at(i).second == 1 && IsWord(token, "DESC")) {
          key.Descending.last() = true;
        }
      }
      // The loop stopped on the closing parenthesis, so a conflict clause can only start one token
      // later.
      key.Conflict = conflictAt(i + 1);
      result << key;
      continue;
    }
    // A column definition: its PRIMARY KEY and UNIQUE clauses, each with the conflict clause that
    // follows it (after a sort order for the key).
    const QString column = DequoteSQLiteIdentifier(item.first().first);
    for (int k = 1; k < item.size(); ++k) {
      // Words inside parentheses, as in a CHECK or DEFAULT expression, are not clauses of the
      // column.
      if (item.at(k).second != 0) continue;
      const bool primary =
          IsWord(item.at(k).first, "PRIMARY") && k + 1 < item.size() && IsWord(item.at(k + 1).first, "KEY");
      if (!primary && !IsWord(item.at(k).first, "UNIQUE")) continue;
      TKeyConstraintInfo key;
      key.Primary = primary;
      key.Name = ColumnConstraintName(item, k);
      key.Columns << column;
      key.Collations << QString();
      key.InColumn = true;
      // The index of the first token after the clause's keywords. In id INTEGER PRIMARY KEY DESC
      // ON CONFLICT IGNORE, PRIMARY is token 2 and next is 4; DESC sets the sort order and moves
      // next to 5, where the conflict clause is read.
      int next = primary ? k + 2 : k + 1;
      key.Descending << (next < item.size() && IsWord(item.at(next).first, "DESC"));
      if (next < item.size() && (IsWord(item.at(next).first, "ASC") || IsWord(item.at(next).first, "DESC")))
        ++next;
      key.Conflict = conflictAt(next);
      result << key;
    }
  }
  return result;
}

QList<TForeignKeyDeferral> GetForeignKeyDeferrals(const QString& text) {
  QList<TForeignKeyDeferral> result;
  for (const TItemTokens& item : TableItems(text)) {
    QStringList columns;
    int i = 0;
    // A table constraint names its columns after FOREIGN KEY; a column definition is its column.
    while (i < item.size() && IsWord(item.at(i).first, "CONSTRAINT")) i += 2;
    if (i < item.size() && IsWord(item.at(i).first, "FOREIGN")) {
      // Skips FOREIGN, KEY and the opening parenthesis; the columns follow at depth 1 until the
      // closing one at depth 0.
      for (i += 3; i < item.size() && item.at(i).second > 0; ++i)
        if (item.at(i).first != QLatin1String(",")) columns << DequoteSQLiteIdentifier(item.at(i).first);
    } else {
      columns << DequoteSQLiteIdentifier(item.first().first);
    }
    for (; i < item.size(); ++i) {
      if (item.at(i).second != 0 || !IsWord(item.at(i).first, "REFERENCES") || i + 1 >= item.size()) continue;
      TForeignKeyDeferral key;
      key.Columns = columns;
      key.ReferencedTable = DequoteSQLiteIdentifier(item.at(++i).first);
      QStringList words;
      QStringList matches;
      // The words up to the next REFERENCES or CONSTRAINT belong to this key; reading past them
      // would credit it with the deferral of a later clause.
      for (int k = i + 1; k < item.size() && !IsWord(item.at(k).first, "REFERENCES") &&
                          !IsWord(item.at(k).first, "CONSTRAINT");
           ++k) {
        if (item.at(k).second == 0 && IsWord(item.at(k).first, "MATCH") && k + 1 < item.size()) {
          matches << QStringLiteral("MATCH") << item.at(++k).first;
          continue;
        }
        if (item.at(k).second != 0 || !IsWord(item.at(k).first, "DEFERRABLE")) continue;
        // The token before k always exists, as k starts behind the referenced table's name.
        if (IsWord(item.at(k - 1).first, "NOT")) words << QStringLiteral("NOT");
        words << QStringLiteral("DEFERRABLE");
        // The word after INITIALLY is put in upper case, while a MATCH name stays as written.
        // REFERENCES t(id) MATCH FULL DEFERRABLE INITIALLY deferred gives the deferral DEFERRABLE
        // INITIALLY DEFERRED and the match MATCH FULL.
        if (k + 2 < item.size() && IsWord(item.at(k + 1).first, "INITIALLY"))
          words << QStringLiteral("INITIALLY") << item.at(k + 2).first.toUpper();
        break;
      }
      key.Deferral = words.join(u' ');
      key.Match = matches.join(u' ');
      // A key without deferral or MATCH is added too, with empty texts, so the entries follow the
      // REFERENCES clauses in text order.
      result << key;
    }
  }
  return result;
}

bool SplitViewDefinition(const QString& text, QString& columnList, QString& query) {
  // Both results are emptied first and filled only once AS has been seen, so each early return
  // leaves them empty.
  columnList.clear();
  query.clear();
  TSlTokenCursor cursor(text);
  if (!cursor.SkipTo(QStringLiteral("VIEW")) || !cursor.Next()) return false;
  // From IF the three steps pass NOT and EXISTS and reach the name, the same place the cursor has
  // without IF.
  if (cursor.Is(QStringLiteral("IF")) && !(cursor.Next() && cursor.Next() && cursor.Next())) return false;
  // The name, qualified or not.
  if (!cursor.Next()) return false;
  // The cursor is on the token after the first name part. A dot means that part was the schema, so
  // two more steps pass the view's own name and reach "(" or AS.
  if (cursor.Is(QStringLiteral(".")) && !(cursor.Next() && cursor.Next())) return false;
  QString columns;
  if (cursor.Is(QStringLiteral("("))) {
    const int from = cursor.CurrentEnd();
    if (!SkipParenthesised(cursor)) return false;
    columns = text.mid(from, cursor.CurrentStart() - from).trimmed();
    if (!cursor.Next()) return false;
  }
  if (!cursor.Is(QStringLiteral("AS"))) return false;
  columnList = columns;
  // Taken from the source text, not from tokens, so comments and line breaks inside the query are
  // kept. CREATE VIEW main.v(a, b) AS SELECT 1, 2 gives a, b and SELECT 1, 2.
  query = text.mid(cursor.CurrentEnd()).trimmed();
  return true;
}

TForeignKeyInfos GetForeignKeyInfos(const QString& text) {
  TForeignKeyInfos result;
  TSlTokenCursor cursor(text);
  for (;;) {
    bool found = false;
    const QString name = GetConstraintNameBefore(cursor, QStringLiteral("FOREIGN"), found);
    if (!found) break;
    if (!cursor.Next() || !cursor.Is(QStringLiteral("KEY"))) continue;
    if (!cursor.Next() || cursor.Current() != QLatin1String("(")) continue;
    // The entry is appended before its contents are read, so a clause whose column list is never
    // closed still leaves an empty entry at the end of the result.
    result.append(TForeignKeyInfo());
    TForeignKeyInfo entry;
    if (!ReadColumnList(cursor, entry.Columns)) break;
    if (!entry.Columns.isEmpty()) entry.Name = name;
    if (cursor.SkipTo(QStringLiteral("REFERENCES")) && cursor.Next()) {
      entry.ReferencedTable = DequoteSQLiteIdentifier(cursor.Current());
      // Without a parenthesis after the table name ReferencedColumns stays empty; SQLite then
      // refers to the parent table's primary key.
      if (cursor.Next() && cursor.Current() == QLatin1String("("))
        ReadColumnList(cursor, entry.ReferencedColumns);
    }
    result.last() = entry;
  }
  // A column definition's REFERENCES clauses; an item that starts with a keyword is a table
  // constraint, read above.
  for (const TItemTokens& item : TableItems(text)) {
    const QString& first = item.first().first;
    // Table constraints are skipped here because the pass above has already added their foreign
    // keys. Column keys therefore come after all table keys, whatever their place in the text, so
    // positions need not match those of GetForeignKeyDeferrals, which follows text order.
    if (IsWord(first, "CONSTRAINT") || IsWord(first, "FOREIGN") || IsWord(first, "PRIMARY") ||
        IsWord(first, "UNIQUE") || IsWord(first, "CHECK"))
      continue;
    // Starts behind the column name and stops one token early, so the table name at k + 1 can be
    // read. A column with two REFERENCES clauses yields two entries.
    for (int k = 1; k + 1 < item.size(); ++k) {
      if (item.at(k).second != 0 || !IsWord(item.at(k).first, "REFERENCES")) continue;
      TForeignKeyInfo entry;
      entry.Name = ColumnConstraintName(item, k);
      entry.Columns << DequoteSQLiteIdentifier(first);
      entry.ReferencedTable = DequoteSQLiteIdentifier(item.at(k + 1).first);
      // With the parenthesis at k + 2 the first referenced column is at k + 3; the list ends where
      // the depth returns to 0.
      if (k + 2 < item.size() && item.at(k + 2).first == QLatin1String("("))
        for (int i = k + 3; i < item.size() && item.at(i).second > 0; ++i)
          if (item.at(i).first != QLatin1String(","))
            entry.ReferencedColumns << DequoteSQLiteIdentifier(item.at(i).first);
      result << entry;
    }
  }
  return result;
}
