/*
 * Splits a SQL script into statements and tags each with an object name, an object type and an
 * operation. The parser first stores the lines and the script text, then appends statements with
 * 1-based positions, and in a full parse runs each through a classification grammar. Statements
 * keep a pointer back to their parser and use it for the script text and their own index. Two
 * registries shared by the whole program map object types to object classes and statement classes
 * to display properties. TDBACommonStatementParser replaces the splitting step with a stream-based
 * splitter.
 */
#include "DBAStatementParser.h"

#include "StringProcs.h"
#include "WideCharStream.h"

#include <map>

namespace {

// Relies on the order of the codes: whatever lies between satTable and satSequence, both included,
// counts as a framework type.
bool IsFrameworkObjectType(int code) {
  return code >= satTable && code <= satSequence;
}

// A local static is built on first use, so registrations made during static initialization of
// other files find the map ready.
std::map<int, TVGObjectClass>& ObjectClasses() {
  static std::map<int, TVGObjectClass> classes;
  return classes;
}

std::map<const TClass*, TVGDisplayPropertiesClass>& DisplayPropertiesClasses() {
  static std::map<const TClass*, TVGDisplayPropertiesClass> classes;
  return classes;
}

// Only an exact match of the class counts; parent classes are not searched, and an unregistered
// class gets the inherited answer.
TVGDisplayPropertiesClass RegisteredDisplayProperties(const TClass* statementClass,
                                                      TVGDisplayPropertiesClass inherited) {
  const auto& classes = DisplayPropertiesClasses();
  const auto it = classes.find(statementClass);
  return it != classes.end() ? it->second : inherited;
}

bool IsBlankOrControl(QChar c) {
  return c.unicode() <= 32;
}

// The parts of a dotted name; a "." inside identifier quotes belongs to its part.
QStringList SplitQuotedName(const QString& name, const QString& openQuotes, const QString& closeQuotes) {
  // The quotes stay in the parts for UnquotePart to remove: "a.b".c gives the two parts "a.b" and
  // c.
  QStringList parts;
  QString part;
  QChar closing;  // the closing quote of the quote that is open
  bool quoted = false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name.at(i);
    if (quoted) {
      part += c;
      if (c != closing) continue;
      if (i + 1 < name.size() && name.at(i + 1) == closing)
        part += name.at(++i);  // a doubled quote stands for itself
      else
        quoted = false;
    } else if (c == u'.') {
      parts << part;
      part.clear();
    } else {
      // A quote opens only at the start of a part; later in the part it is an ordinary character.
      // The opening and closing quotes are paired by index, so an opening quote without a partner
      // at the same index is ordinary too.
      const qsizetype pair = part.isEmpty() ? openQuotes.indexOf(c) : -1;
      if (pair >= 0 && pair < closeQuotes.size()) {
        quoted = true;
        closing = closeQuotes.at(pair);
      }
      part += c;
    }
  }
  // The last part is added even when empty, so an empty name yields one empty part and "a." yields
  // "a" and an empty part.
  parts << part;
  return parts;
}

// The part without the quote pair around it, doubled closing quotes read as one.
QString UnquotePart(const QString& part, const QString& openQuotes, const QString& closeQuotes) {
  // A single quote character would otherwise match as both ends of a pair.
  if (part.size() < 2) return part;
  const qsizetype count = qMin(openQuotes.size(), closeQuotes.size());
  for (qsizetype n = 0; n < count; ++n) {
    if (part.front() != openQuotes.at(n) || part.back() != closeQuotes.at(n)) continue;
    QString inner = part.mid(1, part.size() - 2);
    const QString close(closeQuotes.at(n));
    // Turns "a""b" into a"b. The first pair that fits decides.
    return inner.replace(close + close, close);
  }
  return part;
}

}  // namespace

// --- Statement object classes ---------------------------------------------------------------------

TVGDisplayPropertiesClass TMiscStatement::TClassMethods::GetDisplayPropertiesClass() const {
  return RegisteredDisplayProperties(Info(), TVGObject::TClassMethods::GetDisplayPropertiesClass());
}

TVGObjectClass TMiscStatement::TClassMethods::GetOwnerClass() const {
  return TMiscStatements::ClassRef();
}

TVGDisplayPropertiesClass TUnknownStatement::TClassMethods::GetDisplayPropertiesClass() const {
  return RegisteredDisplayProperties(Info(), TVGObject::TClassMethods::GetDisplayPropertiesClass());
}

TVGObjectClass TUnknownStatement::TClassMethods::GetOwnerClass() const {
  return TUnknownStatements::ClassRef();
}

TVGDisplayPropertiesClass TMiscStatements::TClassMethods::GetDisplayPropertiesClass() const {
  return RegisteredDisplayProperties(Info(), TVGObjectList::TClassMethods::GetDisplayPropertiesClass());
}

TVGDisplayPropertiesClass TUnknownStatements::TClassMethods::GetDisplayPropertiesClass() const {
  return RegisteredDisplayProperties(Info(), TVGObjectList::TClassMethods::GetDisplayPropertiesClass());
}

void RegisterStatementObjectClass(int objectType, TVGObjectClass objectClass) {
  VG_ASSERT(IsFrameworkObjectType(objectType),
            "statement object classes are registered for the framework's codes");
  // An empty class reference withdraws the registration; another one replaces whatever the code
  // had.
  if (objectClass)
    ObjectClasses()[objectType] = objectClass;
  else
    ObjectClasses().erase(objectType);
}

void RegisterStatementDisplayProperties(TVGObjectClass statementClass, TVGDisplayPropertiesClass properties) {
  VG_ASSERT(statementClass, "display properties registered for no statement class");
  if (properties)
    DisplayPropertiesClasses()[statementClass.Info()] = properties;
  else
    DisplayPropertiesClasses().erase(statementClass.Info());
}

TVGObjectClass RegisteredStatementObjectClass(int objectType) {
  const auto& classes = ObjectClasses();
  // Uses find rather than the index operator, which would add an empty entry for each code asked
  // about.
  const auto it = classes.find(objectType);
  return it != classes.end() ? it->second : TVGObjectClass();
}

// --- Statement ------------------------------------------------------------------------------------

TMetaStatement::TMetaStatement(TDBAStatementParser* parser, const QString& text)
    : FText(text), FParser(parser) {}

TMetaStatement::~TMetaStatement() = default;

void TMetaStatement::GetOpenQuote(QString& text) {
  text = QStringLiteral("\"");
}

// Follows GetOpenQuote, which suits quotes that look the same on both sides. A dialect with
// different closing quotes has to answer both methods, with the pairs at matching indexes.
void TMetaStatement::GetCloseQuote(QString& text) {
  GetOpenQuote(text);
}

void TMetaStatement::GetOperation(QString& text) {
  if (IsUnknown()) {
    text.clear();
    return;
  }
  // INSERT is widened to INSERT INTO, and the next step changes the case, so "INSERT" comes out as
  // "Insert into" and "DROP" as "Drop". Callers that compare the result must fold the case first.
  text = FOperation.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0 ? QStringLiteral("INSERT INTO")
                                                                               : FOperation;
  if (!text.isEmpty()) text = text.left(1).toUpper() + text.mid(1).toLower();
}

void TMetaStatement::SetOperation(const QString& text) {
  FOperation = text;
}

void TMetaStatement::GetObjectName(QString& text) {
  QString openQuotes;
  QString closeQuotes;
  GetOpenQuote(openQuotes);
  GetCloseQuote(closeQuotes);
  if (FObjectName.isEmpty()) {
    text.clear();
    return;
  }
  // Splitting comes before unquoting, because the quotes tell which dots separate parts.
  // "my.db"."t" becomes my.db.t, from which the parts can no longer be told apart.
  QStringList parts = SplitQuotedName(FObjectName, openQuotes, closeQuotes);
  for (QString& part : parts) part = UnquotePart(part, openQuotes, closeQuotes);
  text = parts.join(u'.');
}

// Keeps the name as given, quotes included, and resets FNames to the single unquoted form.
void TMetaStatement::SetObjectName(const QString& text) {
  FObjectName = text;
  FNames.clear();
  QString name;
  GetObjectName(name);
  FNames << name;
}

TVGObjectClass TMetaStatement::GetObjectClass() {
  if (FObjectType == satMiscellaneous) return TMiscStatement::ClassRef();
  // A framework code with nothing registered yields an empty class, not TUnknownStatement, so
  // IsUnknown stays false and the operation is still reported.
  if (IsFrameworkObjectType(FObjectType)) return RegisteredStatementObjectClass(FObjectType);
  return TUnknownStatement::ClassRef();
}

bool TMetaStatement::IsSelect() {
  // The keyword must be followed by a blank. A line break there works because normalizing turns it
  // into one, while "SELECT*" or a text that opens with a comment does not match.
  return StartsWithKeyword(QStringLiteral("SELECT"), true);
}

bool TMetaStatement::IsDataModification() {
  QString operation;
  GetOperation(operation);
  // GetOperation answers in mixed case, and empty for an unknown statement, which then counts as
  // no data modification.
  operation = operation.toUpper();
  return operation == QLatin1String("INSERT INTO") || operation == QLatin1String("UPDATE") ||
         operation == QLatin1String("DELETE FROM");
}

int TMetaStatement::GetIndex() const {
  return FParser ? FParser->IndexOf(this) : -1;
}

TMetaStatement* TMetaStatement::GetPrevious() const {
  const int index = GetIndex();
  // An index above 0 also proves that there is a parser, since GetIndex answers -1 without one.
  return index > 0 ? FParser->GetStatement(index - 1) : nullptr;
}

QString TMetaStatement::GetScriptText() const {
  return FParser ? FParser->GetScriptText() : QString();
}

QString TMetaStatement::GetNormalizedText() const {
  QString result;
  result.reserve(FText.size());
  for (const QChar c : FText) {
    if (c.unicode() >= 32) {
      // Only control characters collapse: "a\r\nb" becomes "a b", while ordinary blanks are all
      // kept, so "a\n  b" ends up with three blanks.
      result += c;
    } else if (result.isEmpty() || result.back() != u' ') {
      result += u' ';
    }
  }
  qsizetype first = 0;
  qsizetype last = result.size();
  while (first < last && IsBlankOrControl(result.at(first))) ++first;
  while (last > first && IsBlankOrControl(result.at(last - 1))) --last;
  return result.mid(first, last - first);
}

bool TMetaStatement::IsUnknown() {
  return GetObjectClass() == TUnknownStatement::ClassRef();
}

bool TMetaStatement::StartsWithKeyword(const QString& keyword, bool addBlank) const {
  const QString prefix = addBlank ? keyword + u' ' : keyword;
  return GetNormalizedText().startsWith(prefix, Qt::CaseInsensitive);
}

bool TMetaStatement::HasResultSet() {
  // Answers yes unless non-queries are detected and the operation is a known DDL or data-changing
  // one, so an unclassified statement is taken to return rows.
  return !(DetectsNonQueries() && (IsDDL() || IsDataModification()));
}

bool TMetaStatement::IsDDL() {
  QString operation;
  GetOperation(operation);
  operation = operation.toUpper();
  return operation == QLatin1String("CREATE") || operation == QLatin1String("ALTER") ||
         operation == QLatin1String("RECREATE") || operation == QLatin1String("DROP");
}

void TMetaStatement::SetStartPos(int position) {
  FStartPos = position;
  const QString script = GetScriptText();
  // Values outside the script, such as the -1 of the default position methods, are stored
  // unchanged. In the script "  SELECT", position 1 moves to 3.
  if (position < 1 || position > script.size()) return;
  // Statements start on their first significant character, whatever the splitter handed over.
  qsizetype index = position - 1;
  while (index < script.size() && IsBlankOrControl(script.at(index))) ++index;
  FStartPos = int(index) + 1;
}

// Adds to the fields directly, without the skipping of SetStartPos, because shifted positions need
// no longer fit this parser's script. The line is left alone.
void TMetaStatement::OffsetPositions(int delta) {
  FStartPos += delta;
  FEndPos += delta;
}

// --- Parser ---------------------------------------------------------------------------------------

TDBAStatementParser::TDBAStatementParser(TEngConnection* connection) : FConnection(connection) {}

TDBAStatementParser::~TDBAStatementParser() = default;

TMetaStatementClass TDBAStatementParser::GetStatementClass() const {
  return TMetaStatementClass::Of<TMetaStatement>();
}

// The empty text means "no more statements", so with this default ExtractStatements falls back to
// the whole script as one statement.
void TDBAStatementParser::GetNextStatementText(QString& text) {
  text.clear();
}

int TDBAStatementParser::GetStatementStart(TMetaStatement*) {
  return -1;
}

int TDBAStatementParser::GetStatementEnd(TMetaStatement*) {
  return -1;
}

int TDBAStatementParser::GetStatementLine(TMetaStatement*) {
  return -1;
}

void TDBAStatementParser::StatementAdded(TMetaStatement* statement) {
  if (FOnStatementAdded) FOnStatementAdded(this, statement);
}

TGrammarClass TDBAStatementParser::GetGrammarClass() const {
  return TGrammarClass::Of<TSAGrammar>();
}

TSAGrammar* TDBAStatementParser::GetGrammar() {
  if (!FGrammar) {
    const TGrammarClass grammarClass = GetGrammarClass();
    VG_ASSERT(grammarClass.InheritsFrom(TSAGrammar::StaticClass()),
              "a statement parser's grammar is a classification grammar");
    // FGrammar alone tells whether the setup was done, so the parser is fetched before it is set.
    // Should GetParser throw, both members stay empty and the next call tries again.
    TGrammarParser* parser = GrammarParserCache()->GetParser(grammarClass);
    FGrammar.reset(static_cast<TSAGrammar*>(grammarClass.Create()));
    FGrammarParser = parser;
  }
  return FGrammar.get();
}

// Without the reset GetGrammar would hand back the existing grammar; this way GetGrammarClass is
// asked again.
void TDBAStatementParser::RecreateGrammar() {
  FGrammar.reset();
  FGrammarParser = nullptr;
  GetGrammar();
}

void TDBAStatementParser::ClassifyStatement(TMetaStatement* statement) {
  try {
    TSAGrammar* grammar = GetGrammar();
    int reached = 0;
    FGrammarParser->Parse(grammar, statement->GetText(), reached);
    QString name;
    QString operation;
    // All answers are read from the grammar before the statement is touched, so a failure in
    // parsing or reading leaves it unclassified instead of half filled.
    grammar->GetObjectName(name);
    grammar->GetOperation(operation);
    statement->SetObjectName(name);
    statement->SetObjectType(grammar->GetObjectType());
    statement->SetOperation(operation);
  } catch (const std::exception&) {
    // A statement the grammar does not read stays as it was.
  }
}

TMetaStatement* TDBAStatementParser::Append(const QString& text) {
  // The list owns the statement; the returned pointer is valid until Clear or the parser's end.
  FStatements.emplace_back(GetStatementClass().Create(this, text));
  return FStatements.back().get();
}

TMetaStatement* TDBAStatementParser::AddStatement(const QString& text) {
  TMetaStatement* statement = Append(text);
  // The statement is already in the list here, so the position methods can use its index and its
  // predecessor.
  statement->SetStartPos(GetStatementStart(statement));
  statement->SetEndPos(GetStatementEnd(statement));
  statement->SetLine(GetStatementLine(statement));
  // Reported last, so a listener sees the positions; the classification of ParseLines comes only
  // after the whole script is split.
  StatementAdded(statement);
  return statement;
}

TMetaStatement* TDBAStatementParser::AddStatementAt(const QString& text, int start, int line, int end) {
  TMetaStatement* statement = Append(text);
  statement->SetStartPos(start);
  statement->SetEndPos(end);
  statement->SetLine(line);
  StatementAdded(statement);
  return statement;
}

void TDBAStatementParser::ParseLines(const TWideStrings& lines) {
  ExtractStatements(lines);
  for (const auto& statement : FStatements) ClassifyStatement(statement.get());
}

void TDBAStatementParser::AssignLines(const TWideStrings& lines) {
  Clear();
  // The caller may pass the parser's own lines, which need no copying. The script text is set
  // before any statement exists because SetStartPos reads it.
  if (&lines != &FLines) FLines.Assign(lines);
  FScriptText = FLines.GetTextStr();
}

void TDBAStatementParser::ExtractStatements(const TWideStrings& lines) {
  AssignLines(lines);
  for (;;) {
    QString text;
    GetNextStatementText(text);
    if (text.isEmpty()) break;
    AddStatement(text);
  }
  if (!FStatements.empty()) return;
  const QString script = GetScriptText();
  // A script of nothing but blank lines gives an empty list; any other script gives at least one
  // statement.
  if (TrimBlankLines(script).isEmpty()) return;
  AddStatement(script)->SetLine(0);
}

// Stops after splitting, so names, types and operations stay unset; Parse goes on to classify.
void TDBAStatementParser::Split(const QString& text) {
  TWideStringList lines;
  lines.SetTextStr(text);
  ExtractStatements(lines);
}

void TDBAStatementParser::Parse(const QString& text) {
  TWideStringList lines;
  lines.SetTextStr(text);
  ParseLines(lines);
}

TMetaStatement* TDBAStatementParser::GetStatement(int index) const {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  return FStatements[size_t(index)].get();
}

int TDBAStatementParser::IndexOf(const TMetaStatement* statement) const {
  // The statements asked about are mostly the recent ones.
  for (int i = GetCount() - 1; i >= 0; --i)
    if (FStatements[size_t(i)].get() == statement) return i;
  return -1;
}

TMetaStatement* TDBAStatementParser::GetFirstStatement() const {
  return FStatements.empty() ? nullptr : FStatements.front().get();
}

void TDBAStatementParser::Clear() {
  // Destroys the statements, so pointers handed out earlier dangle. The lines and the script text
  // stay.
  FStatements.clear();
}

void TDBAStatementParser::SetConnection(TEngConnection* connection) {
  if (connection == FConnection) return;
  FConnection = connection;
  // Runs after the new connection is stored, and not at all when the same one is set again.
  ConnectionChanged();
}

bool TDBAStatementParser::IsObjectClassSupported(TDBAStatementParser* parser, TVGObjectClass cls) {
  return cls && parser && parser->SupportsObjectClass(cls);
}

// --- The shared script-splitting step

namespace {

// Characters of leading blanks and comments ("--" to the end of the line, "/* */") in the text.
qsizetype SkipBlanksAndComments(const QString& text) {
  qsizetype i = 0;
  for (;;) {
    while (i < text.size() && text[i].unicode() <= 32) ++i;
    if (text.mid(i, 2) == u"--") {
      while (i < text.size() && text[i] != u'\n' && text[i] != u'\r') ++i;
    } else if (text.mid(i, 2) == u"/*") {
      const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? text.size() : end + 2;
    } else {
      return i;
    }
  }
}

// The 0-based lines of 1-based positions, every line counted with its length and two characters
// of line break. The statements come in order, so each search goes on from the line found
// before (a position before it starts over).
class TLineOfPosition {
 public:
  explicit TLineOfPosition(const TWideStrings& lines) : FLines(lines) {}
  int operator()(qint64 position) {
    if (position < FLineStart) {
      FLine = 0;
      FLineStart = 1;
    }
    for (; FLine < FLines.GetCount(); ++FLine) {
      const qint64 next = FLineStart + FLines.Get(FLine).size() + 2;
      if (position < next) return FLine;
      FLineStart = next;
    }
    // A position behind the last line counts as being on it; without lines the answer is 0.
    return FLines.GetCount() > 0 ? FLines.GetCount() - 1 : 0;
  }

 private:
  const TWideStrings& FLines;
  int FLine = 0;
  qint64 FLineStart = 1;
};

}  // namespace

// Adds no whole-script fallback, so a script whose statements are all skipped leaves the list
// empty.
void TDBACommonStatementParser::ExtractStatements(const TWideStrings& lines) {
  AssignLines(lines);
  QString text = GetScriptText();
  if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
  TWideStringCharStream stream(text);
  // DELIMITER and SET TERM only steer the splitting: the batches that run the script never send
  // them, so listing them would shift every later statement against the batch's numbering and
  // pin a failure on the statement before the one that failed.
  std::unique_ptr<TStatementParser> splitter(GetSplitterClass().Create(&stream, spoDiscardDelimiterCommands));
  TLineOfPosition lineOf(GetLines());
  while (!splitter->Eof()) {
    IScriptStatementPtr statement;
    splitter->GetNextStatement(statement);
    if (!statement || statement->IsEmpty()) continue;
    const QString statementText = statement->GetText();
    // Blank as the batches judge it (they skip such a statement and do not count it), so that
    // both lists number the statements alike.
    if (!statement->HasData() && StripSQLCommentsW(statementText).trimmed().isEmpty()) continue;
    qsizetype skip = SkipBlanksAndComments(statementText);
    // An unterminated comment runs as it is, from its first character.
    if (skip >= statementText.size())
      for (skip = 0; statementText[skip].unicode() <= 32;) ++skip;
    // The splitter counts from 0, statements from 1.
    const qint64 start = statement->GetStartPos() + 1 + skip;
    // The stored text keeps its leading comments although start points behind them, so the two do
    // not begin at the same character.
    const QString trimmed = statementText.trimmed();
    const qint64 end = statement->GetStartPos() + 1 + statementText.size();
    AddStatementAt(trimmed, int(start), lineOf(start), int(end));
  }
}
