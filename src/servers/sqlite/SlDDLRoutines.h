#pragma once
// Small readers of SQLite CREATE statement texts. SQLite keeps no catalog of columns, constraints
// or full-text options beyond the CREATE text in sqlite_master, so the module picks single facts
// out of that text: the object named by an error message, the full-text module and its options,
// the column terms of an index, WITHOUT ROWID, CHECK constraints and FOREIGN KEY clauses.
//
// Every routine walks the text with the SQLite script tokenizer, whitespace and comments skipped;
// keywords compare without regard to case. The tokenizer knows the four quotes SQLite takes for a
// name ("name", [name], `name`, 'name'), so a column named [check] or `check` is never a keyword. None
// raises: at the end of the text a routine returns what it found so far (an empty result, or false). A
// "dequoted" text is a text of two or more characters starting with a double quote, without its enclosing
// quotes and with doubled inner quotes made single; any other text is taken as it stands.
//
// The routines hold no state between calls and may run on any thread.
//
//   bool found = false;
//   GetNamedOptionValue("CREATE VIRTUAL TABLE d USING fts4(a, tokenize=porter)", "tokenize", found);
//   // "porter", found

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The conflict algorithms of ON CONFLICT and OR <algorithm>, numbered by position: 0 "<Default>",
// 1 "ROLLBACK", 2 "ABORT", 3 "FAIL", 4 "IGNORE", 5 "REPLACE".
const QStringList& SQLiteConflictAlgorithms();
// Trigger timings and events: timings 1 BEFORE, 2 AFTER, 3 INSTEAD OF; events by position,
// 0 "INSERT", 1 "DELETE", 2 "UPDATE", 3 "UPDATE OF".
enum : int { sttBefore = 1, sttAfter = 2, sttInsteadOf = 3 };
const QStringList& SQLiteTriggerEvents();

// The number of the name in the list ignoring case; the default when it is not there.
int IndexOfText(const QStringList& list, const QString& name, int defaultIndex = 0);

// The value as an SQL string literal, embedded single quotes doubled.
QString SlQuoteLiteral(const QString& value);

// The text without its double quotes as described above.
QString DequoteSQLiteName(const QString& text);
// A name without whichever of SQLite's four quotes encloses it ("n", [n], `n`, 'n'), a doubled
// inner quote made single (a bracket has none); any other text as it stands.
QString DequoteSQLiteIdentifier(const QString& text);

// One FOREIGN KEY clause of a CREATE TABLE text.
struct TForeignKeyInfo {
  QString Name;
  QString ReferencedTable;
  QStringList Columns;
  QStringList ReferencedColumns;
};
using TForeignKeyInfos = QList<TForeignKeyInfo>;

// The significant tokens of a text, read one after the other.
class TSlTokenCursor {
 public:
  explicit TSlTokenCursor(const QString& text);
  ~TSlTokenCursor();
  TSlTokenCursor(const TSlTokenCursor&) = delete;
  TSlTokenCursor& operator=(const TSlTokenCursor&) = delete;

  // Moves to the next token; false (and an empty current token) at the end.
  bool Next();
  bool AtEnd() const { return FAtEnd; }
  const QString& Current() const { return FCurrent; }
  // Where the current token starts in the text, and where the next character after it is.
  int CurrentStart() const { return FStart; }
  int CurrentEnd() const { return FEnd; }
  // The current token is the word or symbol, ignoring case.
  bool Is(const QString& word) const;
  // Moves on until the current token is the word; false at the end.
  bool SkipTo(const QString& word);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  QString FCurrent;
  int FStart = 0;
  int FEnd = 0;
  bool FAtEnd = false;
};

// The object a SQLite error message names ("no such table: main.t1" gives main.t1, "near
// \"FROM\": syntax error" gives FROM); empty when it names none.
QString GetSQLiteErrorToken(const QString& message);
// The tokens matchinfo, "=", fts3 follow each other somewhere in the text.
bool HasMatchInfoFts3(const QString& text);
// The dequoted value of the first option name "=" value: the tokens after "=", joined by one
// blank, up to "," or ")" or the end. found tells whether the option was there at all (an empty
// quoted value counts).
QString GetNamedOptionValue(const QString& text, const QString& name, bool& found);
QString GetTokenizeOption(const QString& text);
// Every value of the option, in text order, added to the list.
void GetNamedOptionValues(const QString& text, const QString& name, QStringList& list);
// 0 fts3, 1 fts4, 2 fts5: the module after USING of a CREATE VIRTUAL TABLE of an unqualified
// table; 2 for anything else.
int GetFTSModuleKind(const QString& text);
// The module name after USING of a CREATE VIRTUAL TABLE of an unqualified table; empty for any
// other text.
QString GetVirtualTableModule(const QString& text);
// The token ends an index column term: "," or ")" exactly, or COLLATE, ASC or DESC.
bool IsIndexColumnEnd(const QString& token);
// One column term of a CREATE INDEX text: the column or expression as written, its collation
// (dequoted, empty without COLLATE) and its sort order.
struct TIndexTermInfo {
  QString Text;
  QString Collation;
  bool Descending = false;
};
// The terms of the first parenthesised list, in order.
QList<TIndexTermInfo> GetIndexTerms(const QString& text);
// The dequoted column terms of the first parenthesised list, without COLLATE and sort order:
// (a, lower(b) DESC, c COLLATE nocase) gives a, lower(b) and c. The list is cleared first.
void GetIndexColumnNames(const QString& text, QStringList& list);
// The token after the first WITHOUT is ROWID.
bool IsWithoutRowid(const QString& text);
// From a "(" the cursor stands on to the ")" that closes it; false when the text ends first.
bool SkipParenthesised(TSlTokenCursor& cursor);
// The table options after the column list of a CREATE TABLE text name STRICT.
bool IsStrictTable(const QString& text);
// Whether a CREATE TABLE text declares an AUTOINCREMENT key (the keyword outside quotes).
bool IsAutoIncrementDefinition(const QString& text);
// Reads tokens up to the keyword (found tells whether it came); the dequoted name when the
// keyword is preceded by CONSTRAINT name, else empty.
QString GetConstraintNameBefore(TSlTokenCursor& cursor, const QString& keyword, bool& found);
// One CHECK constraint of a CREATE TABLE text, a column's or the table's.
struct TCheckConstraintInfo {
  QString Name;        // dequoted; empty when the check is not named
  QString Expression;  // as written between the parentheses
};
// One entry per CHECK clause, in text order, names and expressions read in the same pass.
QList<TCheckConstraintInfo> GetCheckConstraints(const QString& text);
// The names of GetCheckConstraints, an empty text for an unnamed check.
void GetCheckConstraintNames(const QString& text, QStringList& list);
// The dequoted token before every UNINDEXED, in order, added to the list.
void GetUnindexedColumns(const QString& text, QStringList& list);
// The deferral of one foreign key of a CREATE TABLE text, a column's REFERENCES or the table's
// FOREIGN KEY: its columns (dequoted, in order), the referenced table (dequoted) and the deferral
// words as written after the key's actions, joined by one blank ("DEFERRABLE INITIALLY
// DEFERRED", "NOT DEFERRABLE"); empty without any. Also its MATCH clauses, each "MATCH" and
// the name as written, joined by one blank ("MATCH FULL"); empty without any.
struct TForeignKeyDeferral {
  QStringList Columns;
  QString ReferencedTable;
  QString Deferral;
  QString Match;
};
QList<TForeignKeyDeferral> GetForeignKeyDeferrals(const QString& text);
// One PRIMARY KEY or UNIQUE constraint of a CREATE TABLE text, a column's or the table's: its
// columns (dequoted, in order), the collation written for each in a table constraint (dequoted,
// empty without one), the algorithm word of its ON CONFLICT clause (empty without one), the name a
// column's clause is given by CONSTRAINT (empty without one, and for a table constraint), whether
// each column is sorted DESC, and whether the clause is a column's own.
struct TKeyConstraintInfo {
  bool Primary = false;
  QString Name;
  QStringList Columns;
  QStringList Collations;
  QString Conflict;
  QList<bool> Descending;
  bool InColumn = false;
};
QList<TKeyConstraintInfo> GetKeyConstraints(const QString& text);
// The parts of a CREATE VIEW text: the text inside the parentheses of the view's column list as
// written (empty without one) and the query after AS, trimmed, whether it starts with SELECT, WITH or
// VALUES. False, with both parts empty, when the text has no AS after the view's name.
bool SplitViewDefinition(const QString& text, QString& columnList, QString& query);
// One entry per FOREIGN KEY clause. Each clause starts a fresh entry, so a clause without
// REFERENCES has no referenced table rather than the one of the clause before. Then one entry per
// REFERENCES clause of a column definition, for its column. Names lose whichever of the four
// quotes encloses them.
TForeignKeyInfos GetForeignKeyInfos(const QString& text);
