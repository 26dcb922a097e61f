/*
 * Reads SQLite CREATE TABLE, CREATE INDEX and CREATE TRIGGER texts and transfers what they say to
 * a metadata object that already exists. Analyse picks the grammar, resets the parser's state and
 * runs a lexer and a recursive-descent parser over the text. The descent hands rule names with
 * their joined terminals to OnReduction, where each concrete parser updates its target. Order
 * matters: a name is reduced before the details that belong to it, and the handlers remember the
 * current field, part or constraint between calls. A parse that stops early raises nothing to the
 * caller, and what was reduced before the stop stays applied.
 */
#include "SlDDLParsers.h"

#include "SlDDLRoutines.h"

#include <QSet>

#include <functional>

namespace {

enum class TGrammar { Table, Index, Trigger };

// lkEnd is the default kind, so an untouched token already means the end of the text.
enum TLexKind { lkEnd, lkId, lkInteger, lkReal, lkKeyword, lkSymbol };

struct TLexToken {
  TLexKind Kind = lkEnd;
  QString Text;   // as written
  QString Upper;  // keywords and symbols, upper case with one blank inside
};

// Ends a parse: a lexical or a syntax error.
struct TParseStop {};

// A word outside the chosen set is lexed as a plain name. INDEX, for example, is a keyword in the
// index grammar but may name a column in the table grammar. Adding a word here therefore takes it
// away as an unquoted name.
const QSet<QString>& Keywords(TGrammar grammar) {
  static const QSet<QString> table = {
      "CREATE", "TEMP", "TEMPORARY", "TABLE",    "IF",      "NOT",        "EXISTS",        "PRIMARY",
      "KEY",    "NULL", "UNIQUE",    "DEFAULT",  "COLLATE", "CONSTRAINT", "AUTOINCREMENT", "ASC",
      "DESC",   "ON",   "CONFLICT",  "ROLLBACK", "ABORT",   "FAIL",       "IGNORE",        "REPLACE"};
  static const QSet<QString> index = {"CREATE",   "UNIQUE",   "INDEX", "ON",   "COLLATE", "ASC",    "DESC",
                                      "CONFLICT", "ROLLBACK", "ABORT", "FAIL", "IGNORE",  "REPLACE"};
  static const QSet<QString> trigger = {"CREATE", "TEMP",   "TEMPORARY", "TRIGGER",  "BEFORE",
                                        "AFTER",  "DELETE", "INSERT",    "UPDATE",   "ON",
                                        "FOR",    "EACH",   "ROW",       "STATEMENT"};
  switch (grammar) {
    case TGrammar::Table:
      return table;
    case TGrammar::Index:
      return index;
    case TGrammar::Trigger:
      break;
  }
  return trigger;
}

bool IsAsciiLetter(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool IsDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsSpace(QChar c) {
  return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == u' ' || c == QChar(0xA0);
}

// The tokens of one grammar. Raises TParseStop on a lexical error.
class TDDLLexer {
 public:
  TDDLLexer(const QString& text, TGrammar grammar) : FText(text), FGrammar(grammar) {}

  // At the end of the text this returns an lkEnd token however often it is called. The symbols
  // differ by grammar: tables know comma and parentheses, indexes those and the dot, triggers only
  // comma and dot. Any other character that cannot start a word, number or quoted name ends the
  // parse.
  TLexToken Next() {
    SkipSpaceAndComments();
    TLexToken token;
    if (FPos >= FText.size()) return token;
    const QChar c = FText[FPos];
    if (IsAsciiLetter(c) || c == QLatin1Char('_')) return ReadWord();
    if (IsDigit(c)) return ReadNumber();
    if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`') ||
        (c == QLatin1Char('[') && FGrammar != TGrammar::Trigger))
      return ReadQuoted(c == QLatin1Char('[') ? QLatin1Char(']') : c);
    const bool symbol = c == QLatin1Char(',') ||
                        (FGrammar != TGrammar::Trigger && (c == u'(' || c == u')')) ||
                        (FGrammar != TGrammar::Table && c == QLatin1Char('.'));
    if (!symbol) throw TParseStop();
    ++FPos;
    token.Kind = lkSymbol;
    token.Text = token.Upper = QString(c);
    return token;
  }

 private:
  // mid() clips at the end of the text, so a comparison near the end fails instead of reading past
  // it.
  bool At(const char* text) const {
    return FText.mid(FPos, qsizetype(qstrlen(text))).compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
  }

  void SkipSpaceAndComments() {
    // Loops because blanks and comments may alternate; it returns only when neither comment
    // opening follows the blanks.
    for (;;) {
      while (FPos < FText.size() && IsSpace(FText[FPos])) ++FPos;
      if (At("--")) {
        SkipLine();
      } else if (At("/*")) {
        SkipBlock(FPos + 2, QStringLiteral("*/"));
      } else {
        return;
      }
    }
  }

  void SkipLine() {
    while (FPos < FText.size() && FText[FPos] != u'\n' && FText[FPos] != u'\r') ++FPos;
  }

  // An unclosed block runs to the end of the text.
  void SkipBlock(qsizetype from, const QString& end) {
    // Case is ignored for the sake of the trigger body, whose closing word may be written "end".
    // The position lands just behind the closing text.
    const qsizetype found = FText.indexOf(end, from, Qt::CaseInsensitive);
    FPos = found < 0 ? FText.size() : found + end.size();
  }

  // Outside triggers the characters * + - = continue a word but cannot start one, so a-b is a
  // single name there. In a trigger the same characters end the word.
  bool IsWordChar(QChar c) const {
    if (IsAsciiLetter(c) || IsDigit(c) || c == QLatin1Char('_')) return true;
    return FGrammar != TGrammar::Trigger &&
           (c == QLatin1Char('*') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('='));
  }

  TLexToken ReadWord() {
    const qsizetype start = FPos;
    while (FPos < FText.size() && IsWordChar(FText[FPos])) ++FPos;
    TLexToken token;
    token.Text = FText.mid(start, FPos - start);
    const QString upper = token.Text.toUpper();
    if (FGrammar == TGrammar::Trigger) {
      // The WHEN clause's line and the body between BEGIN and END are comments here.
      if (upper == QLatin1String("WHEN")) {
        SkipLine();
        // Skipped text yields no token, so the caller gets the next real one and the parser's
        // rules need not know about WHEN or the body.
        return Next();
      }
      if (upper == QLatin1String("BEGIN")) {
        SkipBlock(FPos, QStringLiteral("END"));
        return Next();
      }
      // "INSTEAD OF" and "UPDATE OF" are single terminals written with exactly one blank.
      if ((upper == QLatin1String("INSTEAD") || upper == QLatin1String("UPDATE")) && At(" OF") &&
          (FPos + 3 >= FText.size() || !IsWordChar(FText[FPos + 3]))) {
        // Steps over the three characters of " OF". The test above also wants no word character
        // behind them: "UPDATE OFFSET" has an F there and stays UPDATE followed by a name. Text is
        // cut again from start so that it covers both words as written.
        FPos += 3;
        token.Kind = lkKeyword;
        token.Text = FText.mid(start, FPos - start);
        token.Upper = upper + QStringLiteral(" OF");
        return token;
      }
    }
    // Only keywords and symbols get an Upper text; for a name it stays empty, which keeps PeekIs
    // from matching it.
    if (Keywords(FGrammar).contains(upper)) {
      token.Kind = lkKeyword;
      token.Upper = upper;
    } else {
      token.Kind = lkId;
    }
    return token;
  }

  TLexToken ReadNumber() {
    const qsizetype start = FPos;
    while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    TLexToken token;
    token.Kind = lkInteger;
    // A dot counts only with a digit behind it: "12.5" becomes one lkReal, while "12." gives the
    // integer 12 and leaves the dot for the next token.
    if (FPos + 1 < FText.size() && FText[FPos] == QLatin1Char('.') && IsDigit(FText[FPos + 1])) {
      ++FPos;
      while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
      token.Kind = lkReal;
    }
    token.Text = FText.mid(start, FPos - start);
    return token;
  }

  // A doubled closing quote stands for one inside the name; a bracket has no such escape.
  TLexToken ReadQuoted(QChar close) {
    // For "a""b" the search finds the quote at offset 2, sees another at 3, goes on from 4 and
    // ends at 5, so the token is all six characters. The quotes stay in Text, and single-quoted
    // text becomes an lkId too. A missing closing quote ends the parse.
    qsizetype end = FText.indexOf(close, FPos + 1);
    while (close != QLatin1Char(']') && end >= 0 && end + 1 < FText.size() && FText[end + 1] == close)
      end = FText.indexOf(close, end + 2);
    if (end < 0) throw TParseStop();
    TLexToken token;
    token.Kind = lkId;
    token.Text = FText.mid(FPos, end - FPos + 1);
    FPos = end + 1;
    return token;
  }

  QString FText;
  TGrammar FGrammar;
  qsizetype FPos = 0;
};

// A recursive-descent parser that reduces the rules of the grammar in bottom-up parse order.
class TDDLParser {
 public:
  using TReduce = std::function<void(const QString& rule, const QString& text)>;

  TDDLParser(const QString& text, TGrammar grammar, TReduce reduce)
      : FLexer(text, grammar), FGrammar(grammar), FReduce(std::move(reduce)) {}

  void Run() {
    // TParseStop is the only way out of the nested rules on an error. It is swallowed here, so a
    // caller cannot tell a full parse from a partial one except by the final <create_...>
    // reduction.
    try {
      switch (FGrammar) {
        case TGrammar::Table:
          CreateTable();
          break;
        case TGrammar::Index:
          CreateIndex();
          break;
        case TGrammar::Trigger:
          CreateTrigger();
          break;
      }
    } catch (const TParseStop&) {
    }
  }

 private:
  // Holds one token of lookahead. The lexer runs only when a token is first looked at, so a
  // lexical error surfaces here, after the reductions that came before it. The reference is
  // overwritten by the first Peek after a Take.
  const TLexToken& Peek() {
    if (!FHasPeek) {
      FPeek = FLexer.Next();
      FHasPeek = true;
    }
    return FPeek;
  }
  // Returns a copy, because the next Peek reuses FPeek.
  TLexToken Take() {
    Peek();
    FHasPeek = false;
    return FPeek;
  }
  bool PeekIs(const char* upper) {
    const TLexToken& token = Peek();
    // A quoted name never matches, so a column called "primary" in quotes is not taken for the
    // start of a constraint.
    return (token.Kind == lkKeyword || token.Kind == lkSymbol) && token.Upper == QLatin1String(upper);
  }
  bool PeekIsAny(std::initializer_list<const char*> uppers) {
    for (const char* upper : uppers)
      if (PeekIs(upper)) return true;
    return false;
  }
  // The keyword or symbol's text as written; a syntax error when another token comes.
  QString Expect(const char* upper) {
    if (!PeekIs(upper)) throw TParseStop();
    return Take().Text;
  }
  QString ExpectKind(TLexKind kind) {
    if (Peek().Kind != kind) throw TParseStop();
    return Take().Text;
  }
  void ExpectEnd() {
    if (Peek().Kind != lkEnd) throw TParseStop();
  }
  void Reduce(const char* rule, const QStringList& terminals = {}) {
    // Joining with one blank evens out the spacing of the source: PRIMARY and KEY on two lines
    // still arrive as "PRIMARY KEY", which the handlers compare as a whole. Letter case stays as
    // written, so they must compare without it.
    FReduce(QLatin1String(rule), terminals.join(QLatin1Char(' ')).trimmed());
  }
  // An optional single keyword among the choices: the rule is reduced with it or empty.
  void Optional(const char* rule, std::initializer_list<const char*> choices) {
    // The rule is reduced even when the keyword is absent, so a handler hears of the omission as
    // an empty text and can apply its default.
    Reduce(rule, PeekIsAny(choices) ? QStringList{Take().Text} : QStringList{});
  }
  // Id | Id . Id
  void QualifiedName(const char* rule) {
    QStringList terminals{ExpectKind(lkId)};
    if (PeekIs(".")) {
      terminals << Take().Text;
      terminals << ExpectKind(lkId);
    }
    Reduce(rule, terminals);
  }
  // Right-recursive lists reduce their innermost (last) element first.
  void ReduceRightList(const char* rule, int count) {
    // With three elements i runs 2, 1, 0 and the texts are empty, ",", ",". Only the list rule
    // comes in this order; the elements themselves were reduced earlier, as they were read.
    for (int i = count - 1; i >= 0; --i)
      Reduce(rule, i + 1 < count ? QStringList{QStringLiteral(",")} : QStringList{});
  }

  // --- Shared rules

  void SortOrder() { Optional("<sort_order>", {"ASC", "DESC"}); }

  void ConflictClause() {
    // Without ON only an empty <conflict_clause> is reduced and no <conflict_algorithm>, so the
    // handlers leave the conflict setting alone.
    if (!PeekIs("ON")) {
      Reduce("<conflict_clause>");
      return;
    }
    // The braces matter: a braced list evaluates its elements from left to right, so ON is taken
    // before CONFLICT is expected. Ordinary function arguments have no such order.
    QStringList terminals{Take().Text, Expect("CONFLICT")};
    if (!PeekIsAny({"ROLLBACK", "ABORT", "FAIL", "IGNORE", "REPLACE"})) throw TParseStop();
    Reduce("<conflict_algorithm>", {Take().Text});
    Reduce("<conflict_clause>", terminals);
  }

  void CollateName() { Reduce("<collate_name>", {ExpectKind(lkId)}); }

  void Temporary() { Optional("<temporary>", {"TEMP", "TEMPORARY"}); }

  // --- Table grammar

  void CreateTable() {
    QStringList terminals{Expect("CREATE")};
    Temporary();
    terminals << Expect("TABLE");
    if (PeekIs("IF")) {
      const QStringList words{Take().Text, Expect("NOT"), Expect("EXISTS")};
      Reduce("<if_not_exists>", words);
    } else {
      Reduce("<if_not_exists>");
    }
    Reduce("<table_name>", {ExpectKind(lkId)});
    terminals << Expect("(");
    int count = 0;
    for (;;) {
      // Each column is reported while it is read, so an error in a later one does not undo the
      // earlier ones.
      ColumnOrConstraint();
      ++count;
      if (!PeekIs(",")) break;
      Take();
    }
    terminals << Expect(")");
    // Text behind the closing parenthesis stops the parse here, when all columns and constraints
    // have been reported and only the list and the closing rule are still due.
    ExpectEnd();
    ReduceRightList("<column_list>", count);
    Reduce("<create_table>", terminals);
  }

  void ColumnOrConstraint() {
    if (PeekIsAny({"CONSTRAINT", "PRIMARY", "UNIQUE"}))
      TableConstraint();
    else
      Column();
    Reduce("<column_or_constraint>");
  }

  void Column() {
    Reduce("<field_name>", {ExpectKind(lkId)});
    Type();
    // Five slots are always run; unused ones reduce an empty <column_constraint>. "NOT NULL
    // UNIQUE" fills two and leaves three empty. A sixth constraint stays unread, and CreateTable
    // stops on it because it is neither a comma nor a closing parenthesis.
    for (int i = 0; i < 5; ++i) ColumnConstraint();
    Reduce("<column_constraints>");
    Reduce("<column>");
  }

  void Type() {
    // A column without a type still reduces <type_name>, with an empty text. Size and scale go to
    // <type> instead: DECIMAL(10,2) gives "DECIMAL" here and "( 10 , 2 )" there.
    Reduce("<type_name>", Peek().Kind == lkId ? QStringList{Take().Text} : QStringList{});
    QStringList terminals;
    if (PeekIs("(")) {
      terminals << Take().Text << ExpectKind(lkInteger);
      if (PeekIs(",")) terminals << Take().Text << ExpectKind(lkInteger);
      terminals << Expect(")");
    }
    Reduce("<type>", terminals);
  }

  void ColumnConstraint() {
    if (PeekIs("CONSTRAINT")) {
      const QString keyword = Take().Text;
      Reduce("<constraint_name>", {ExpectKind(lkId)});
      // After CONSTRAINT and a name a definition is compulsory; ColumnConstraintType ends the
      // parse when none follows.
      ColumnConstraintDefinition();
      Reduce("<column_constraint>", {keyword});
    } else {
      if (PeekIsAny({"PRIMARY", "NOT", "UNIQUE", "DEFAULT", "COLLATE"})) ColumnConstraintDefinition();
      Reduce("<column_constraint>");
    }
  }

  void ColumnConstraintDefinition() {
    // The type must be reduced first: TSlTableParser notes from it which constraint a following ON
    // CONFLICT or AUTOINCREMENT belongs to. The three optional parts are accepted after any type,
    // and the handler decides which of them count.
    ColumnConstraintType();
    SortOrder();
    ConflictClause();
    Optional("<autoincrement>", {"AUTOINCREMENT"});
    Reduce("<column_constraint_definition>");
  }

  void ColumnConstraintType() {
    QStringList terminals;
    if (PeekIs("PRIMARY")) {
      terminals << Take().Text << Expect("KEY");
    } else if (PeekIs("NOT")) {
      terminals << Take().Text << Expect("NULL");
    } else if (PeekIs("UNIQUE")) {
      terminals << Take().Text;
    } else if (PeekIs("DEFAULT")) {
      terminals << Take().Text;
      if (PeekIs("(")) {
        // An expression default, such as (datetime('now')): skipped whole, so that the columns
        // after it are read too.
        QStringList expression;
        int depth = 0;
        do {
          // Without this test an unclosed expression would loop forever, since the lexer keeps
          // returning lkEnd and the depth would never fall to 0.
          if (Peek().Kind == lkEnd) throw TParseStop();
          if (PeekIs("("))
            ++depth;
          else if (PeekIs(")"))
            --depth;
          // The depth is updated before the token is taken. For (datetime('now')) it goes 1, 2, 1,
          // 0, and the loop ends with the outer parenthesis included, giving "( datetime ( 'now' )
          // )".
          expression << Take().Text;
        } while (depth > 0);
        Reduce("<default_value>", {expression.join(QLatin1Char(' '))});
      } else {
        const TLexKind kind = Peek().Kind;
        // lkId covers quoted text as well as words such as CURRENT_TIMESTAMP; NULL needs its own
        // test because it is a keyword.
        if (kind != lkId && kind != lkInteger && kind != lkReal && !PeekIs("NULL")) throw TParseStop();
        Reduce("<default_value>", {Take().Text});
      }
    } else if (PeekIs("COLLATE")) {
      terminals << Take().Text;
      CollateName();
    } else {
      throw TParseStop();
    }
    Reduce("<column_constraint_type>", terminals);
  }

  void TableConstraint() {
    QStringList terminals;
    if (PeekIs("CONSTRAINT")) {
      terminals << Take().Text;
      // The name comes before the type and the columns, and <constraint> comes last.
      // TSlNamedConstraintParser relies on this order to gather the columns under the right name.
      Reduce("<constraint_name>", {ExpectKind(lkId)});
    }
    if (PeekIs("PRIMARY"))
      Reduce("<constraint_type>", {Take().Text, Expect("KEY")});
    else
      Reduce("<constraint_type>", {Expect("UNIQUE")});
    terminals << Expect("(");
    int count = 0;
    for (;;) {
      Reduce("<indexed_column_name>", {ExpectKind(lkId)});
      ++count;
      if (!PeekIs(",")) break;
      Take();
    }
    terminals << Expect(")");
    ReduceRightList("<indexed_column_list>", count);
    ConflictClause();
    Reduce("<constraint>", terminals);
  }

  // --- Index grammar

  void CreateIndex() {
    QStringList terminals{Expect("CREATE")};
    Optional("<unique>", {"UNIQUE"});
    terminals << Expect("INDEX");
    QualifiedName("<index_name>");
    terminals << Expect("ON");
    Reduce("<table_name>", {ExpectKind(lkId)});
    terminals << Expect("(");
    int count = 0;
    for (;;) {
      // The part's name goes first so that TSlIndexParser has its current part when the collation
      // and sort order arrive.
      Reduce("<part_name>", {ExpectKind(lkId)});
      if (PeekIs("COLLATE")) {
        const QString keyword = Take().Text;
        CollateName();
        Reduce("<collate>", {keyword});
      } else {
        Reduce("<collate>");
      }
      SortOrder();
      Reduce("<index_part>");
      ++count;
      if (!PeekIs(",")) break;
      Take();
    }
    terminals << Expect(")");
    ReduceRightList("<index_parts>", count);
    ConflictClause();
    // Further text, such as a WHERE clause, stops the parse here; the parts and the conflict
    // clause have been reported by then.
    ExpectEnd();
    Reduce("<create_index>", terminals);
  }

  // --- Trigger grammar

  void CreateTrigger() {
    QStringList terminals{Expect("CREATE")};
    Temporary();
    terminals << Expect("TRIGGER");
    Reduce("<trigger_name>", {ExpectKind(lkId)});
    Optional("<type>", {"BEFORE", "AFTER", "INSTEAD OF"});
    if (PeekIs("UPDATE OF")) {
      const QString keyword = Take().Text;
      // Left-recursive: each field extends the list reduced so far.
      Reduce("<field_name>", {ExpectKind(lkId)});
      Reduce("<field_list>");
      while (PeekIs(",")) {
        const QString comma = Take().Text;
        Reduce("<field_name>", {ExpectKind(lkId)});
        Reduce("<field_list>", {comma});
      }
      Reduce("<event>", {keyword});
    } else {
      if (!PeekIsAny({"DELETE", "INSERT", "UPDATE"})) throw TParseStop();
      Reduce("<event>", {Take().Text});
    }
    terminals << Expect("ON");
    QualifiedName("<table_fullname>");
    QStringList words;
    if (PeekIs("FOR")) {
      words << Take().Text << Expect("EACH");
      if (!PeekIsAny({"ROW", "STATEMENT"})) throw TParseStop();
      words << Take().Text;
    }
    // The clause is complete only when the text ends after it.
    ExpectEnd();
    // Reduced with an empty text when FOR EACH is absent, so the handler still sets its flag, to
    // false.
    Reduce("<for_each_row>", words);
    Reduce("<create_trigger>", terminals);
  }

  TDDLLexer FLexer;
  TGrammar FGrammar;
  TReduce FReduce;
  TLexToken FPeek;
  bool FHasPeek = false;
};

// An identifier of the grammars without its quotes.
QString DequoteId(const QString& text) {
  return DequoteSQLiteIdentifier(text);
}

bool SameText(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

TSlCommonParser::TSlCommonParser() = default;

TSlCommonParser::~TSlCommonParser() {
  // Unregisters from the target, which could otherwise notify a parser that no longer exists.
  SetTarget(nullptr);
}

void TSlCommonParser::SetTarget(TMetaObject* target) {
  // Setting the same target again must not register a second listener. The target is not owned; it
  // is only watched, so that FTarget becomes null when it is destroyed.
  if (FTarget == target) return;
  if (FTarget) FTarget->RemoveDestroyListener(this);
  FTarget = target;
  if (FTarget) FTarget->AddDestroyListener(this, TNotifyEvent::Bind<&TSlCommonParser::TargetDestroyed>(this));
}

void TSlCommonParser::TargetDestroyed(TObject*) {
  FTarget = nullptr;
}

void TSlCommonParser::Analyse(const QString& text) {
  const QString name = GetGrammarName();
  // The names are compared with case, and any name other than these two selects the table grammar.
  const TGrammar grammar = name == QLatin1String("CreateIndex")           ? TGrammar::Index
                           : name == QLatin1String("SQLITECREATETRIGGER") ? TGrammar::Trigger
                                                                          : TGrammar::Table;
  // Must come before the run: the parser object outlives one analysis and may still hold state
  // from the previous text.
  BeginAnalysis();
  TDDLParser(text, grammar, [this](const QString& rule, const QString& reduced) {
    OnReduction(rule, reduced);
  }).Run();
}

// ---------------------------------------------------------------------------------------------------

void TSlTableParser::BeginAnalysis() {
  // Drops the field pointer of the previous run, which may belong to another table; -1 means that
  // no constraint is waiting for a conflict algorithm.
  FCurrentField = nullptr;
  FPendingClause = -1;
}

void TSlTableParser::OnReduction(const QString& rule, const QString& text) {
  auto* table = dynamic_cast<TSlTable*>(GetTarget());
  if (!table) return;
  if (rule == QLatin1String("<field_name>")) {
    // Fields are looked up, never created. For an unknown name the pointer is null and the
    // reductions up to the next known column are ignored. A known field loses its old constraints
    // first, so that only those in the text remain.
    FCurrentField = table->FindSlField(DequoteId(text));
    if (FCurrentField) FCurrentField->ResetConstraints();
    return;
  }
  if (rule == QLatin1String("<constraint_type>")) {
    // A table constraint follows the columns: its ON CONFLICT is not a column's.
    FCurrentField = nullptr;
    FPendingClause = -1;
    return;
  }
  if (!FCurrentField) return;
  if (rule == QLatin1String("<type_name>")) {
    FCurrentField->TypeName = text;
  } else if (rule == QLatin1String("<collate_name>")) {
    FCurrentField->SetCollation(text);
  } else if (rule == QLatin1String("<column_constraint_type>")) {
    // Remembers which constraint a later ON CONFLICT refers to. For "b INTEGER NOT NULL ON
    // CONFLICT FAIL" the field becomes not null, 104 is stored, and the algorithm then goes to
    // SetNotNullConflict. DEFAULT and COLLATE store -1, so an algorithm after them is dropped.
    if (SameText(text, "PRIMARY KEY")) {
      FPendingClause = 100;
    } else if (SameText(text, "NOT NULL")) {
      FCurrentField->SetNotNull(true);
      FPendingClause = 104;
    } else if (SameText(text, "UNIQUE")) {
      FCurrentField->SetIsUnique(true);
      FPendingClause = 105;
    } else {
      FPendingClause = -1;
    }
  } else if (rule == QLatin1String("<conflict_algorithm>")) {
    const int algorithm = IndexOfText(SQLiteConflictAlgorithms(), text);
    if (FPendingClause == 100)
      FCurrentField->SetPrimaryKeyConflict(algorithm);
    else if (FPendingClause == 104)
      FCurrentField->SetNotNullConflict(algorithm);
    else if (FPendingClause == 105)
      FCurrentField->SetUniqueConflict(algorithm);
  } else if (rule == QLatin1String("<autoincrement>")) {
    // This rule arrives for every constraint definition, mostly empty; it counts only with a text
    // and directly after PRIMARY KEY.
    if (!text.isEmpty() && FPendingClause == 100) FCurrentField->SetAutoIncrement(true);
  }
}

void TSlIndexParser::OnReduction(const QString& rule, const QString& text) {
  auto* index = dynamic_cast<TSlIndex*>(GetTarget());
  if (!index) return;
  if (rule == QLatin1String("<unique>")) {
    // Only ever turns the flag on; a text without UNIQUE leaves the index as it was.
    if (!text.isEmpty()) index->SetUnique(true);
  } else if (rule == QLatin1String("<part_name>")) {
    FCurrentPart = index->FindPart(DequoteId(text));
    if (FCurrentPart) {
      // A collation is reported only when it is written, so the old one is cleared here. "a
      // COLLATE NOCASE DESC" then sets NOCASE and descending on part a.
      FCurrentPart->SetSortOrder(soAscending);
      FCurrentPart->SetCollation(QString());
    }
  } else if (FCurrentPart && rule == QLatin1String("<collate_name>")) {
    FCurrentPart->SetCollation(text);
  } else if (FCurrentPart && rule == QLatin1String("<sort_order>")) {
    FCurrentPart->SetSortOrder(SameText(text, "DESC") ? soDescending : soAscending);
  }
}

void TSlTriggerParser::OnReduction(const QString& rule, const QString& text) {
  auto* trigger = dynamic_cast<TSlTrigger*>(GetTarget());
  if (!trigger) return;
  if (rule == QLatin1String("<trigger_name>")) {
    trigger->SetObjectName(DequoteId(text));
  } else if (rule == QLatin1String("<type>")) {
    // The rule comes with an empty text when no timing is written, which falls through to
    // sttBefore.
    trigger->Timing = SameText(text, "INSTEAD OF") ? sttInsteadOf
                      : SameText(text, "AFTER")    ? sttAfter
                                                   : sttBefore;
  } else if (rule == QLatin1String("<event>")) {
    trigger->Event = IndexOfText(SQLiteTriggerEvents(), text);
  } else if (rule == QLatin1String("<field_name>")) {
    // Appends to whatever UpdateColumns already holds. From an empty list, UPDATE OF a, "b" builds
    // a, "b" with the quotes kept.
    if (!trigger->UpdateColumns.isEmpty()) trigger->UpdateColumns += QStringLiteral(", ");
    trigger->UpdateColumns += text;
  } else if (rule == QLatin1String("<for_each_row>")) {
    trigger->ForEachStatement = SameText(text, "FOR EACH STATEMENT");
  }
}

void TSlNamedConstraintParser::BeginAnalysis() {
  FConstraintName.clear();
  FCollecting = false;
  FColumns.clear();
}

void TSlNamedConstraintParser::OnReduction(const QString& rule, const QString& text) {
  // The target is an index, while the rules handled are those of a table: the index receives the
  // name of the table constraint that covers the same columns.
  auto* index = dynamic_cast<TSlIndex*>(GetTarget());
  if (!index) return;
  if (rule == QLatin1String("<constraint_name>")) {
    FConstraintName = DequoteId(text);
    FCollecting = true;
  } else if (rule == QLatin1String("<column>")) {
    // A column constraint's name belongs to that column, never to a later table constraint.
    FCollecting = false;
  } else if (rule == QLatin1String("<indexed_column_name>")) {
    // Columns of an unnamed constraint are not gathered, so <constraint> finds an empty list and
    // changes nothing.
    if (FCollecting) FColumns << text;
  } else if (rule == QLatin1String("<constraint>")) {
    if (!FColumns.isEmpty()) {
      QStringList parts;
      if (TMetaObjectList* list = index->GetParts())
        for (int i = 0; i < list->GetCount(); ++i) parts << list->GetItem(i)->GetName();
      // Quotes, case and order are ignored: ("B", a) equals (a, b). The list is taken by value, so
      // FColumns itself is not altered.
      const auto normalized = [](QStringList names) {
        for (QString& name : names) name = DequoteId(name).toLower();
        names.sort();
        return names;
      };
      if (normalized(parts) == normalized(FColumns)) index->SetConstraintName(FConstraintName);
      // Emptied after each constraint, so that the next one is compared by its own columns alone.
      // If several constraints match, the last one's name stays.
      FColumns.clear();
    }
    FCollecting = false;
  }
}

TSlSharedParsers& SharedSlParsers() {
  // Built on the first call and then handed to every caller, so any state it holds carries over
  // from one use to the next.
  static TSlSharedParsers parsers;
  return parsers;
}
