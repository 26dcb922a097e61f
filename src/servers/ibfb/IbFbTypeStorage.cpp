/*
 * Maps Firebird catalog codes and list positions to dialects, trigger events and foreign-key
 * rules, and edits DDL source as plain text. The storage has one piece of state, the database
 * pointer: until SetDatabase binds it, the dialect, trigger and character set queries work with
 * fallbacks. IndexToDialect and RuleTextToIndex depend on the positions in the constant tables, so
 * reordering a table changes their results. The text functions keep no state and return new
 * strings, except ReplaceKeyword, which edits its argument. MakeAlterSource combines
 * ReplaceKeyword with RegexReplace, SetTermScript relies on ChooseSetTermTerminator, and
 * RemoveBlankLines carries a small SQL scanner from line to line.
 */
#include "IbFbTypeStorage.h"

#include "IbFbDatabase.h"
#include "MetaSQLText.h"
#include "StringProcs.h"
#include "uLocalizer.h"

#include <QRegularExpression>

#include <cstdlib>

const int IbFbDialects[3] = {1, 2, 3};
// The string and list tables are filled during static initialization, so a static initializer in
// another source file must not read them: the order between files is not fixed.
const QStringList IbFbDialectCaptions = {QStringLiteral("DIALECT 1"), QStringLiteral("DIALECT 2"),
                                         QStringLiteral("DIALECT 3")};
const QList<int> IbFbPageSizes = {1024, 2048, 4096, 8192, 16384};
const QStringList IbFbCharacterTypes = {QStringLiteral("CHAR"), QStringLiteral("VARCHAR"),
                                        QStringLiteral("CSTRING")};
const QString IbFbBlobType = QStringLiteral("BLOB");
const QStringList IbFbDateTimeTypes = {QStringLiteral("TIMESTAMP"), QStringLiteral("TIME")};
const QString IbFbTimeType = QStringLiteral("TIME");
const QStringList IbFbFloatTypes = {QStringLiteral("FLOAT"), QStringLiteral("DOUBLE PRECISION"),
                                    QStringLiteral("NUMERIC"), QStringLiteral("DECIMAL")};
const QStringList IbFbIntegerTypes = {QStringLiteral("SMALLINT"), QStringLiteral("INTEGER"),
                                      QStringLiteral("BIGINT")};
const QStringList IbFbSizedTypes = {QStringLiteral("NUMERIC"), QStringLiteral("DECIMAL"),
                                    QStringLiteral("CHAR"), QStringLiteral("VARCHAR"),
                                    QStringLiteral("BLOB")};
const QStringList IbFbSizedParameterTypes = {QStringLiteral("NUMERIC"), QStringLiteral("DECIMAL"),
                                             QStringLiteral("CHAR"), QStringLiteral("VARCHAR"),
                                             QStringLiteral("CSTRING")};
const QStringList IbFbScaledTypes = {QStringLiteral("NUMERIC"), QStringLiteral("DECIMAL")};
const QStringList IbFbCharacterBlobTypes = {QStringLiteral("CHAR"), QStringLiteral("VARCHAR"),
                                            QStringLiteral("BLOB")};
const QStringList IbFbFixedVaryingTypes = {QStringLiteral("CHAR"), QStringLiteral("VARCHAR")};
const QStringList IbFbIntegerScaledTypes = {QStringLiteral("SMALLINT"), QStringLiteral("INTEGER"),
                                            QStringLiteral("NUMERIC"), QStringLiteral("DECIMAL"),
                                            QStringLiteral("BIGINT")};
// BIGINT is in IbFbIntegerTypes but not here, so a lookup in this list alone does not find it.
const QStringList IbFbBaseTypes = {QStringLiteral("SMALLINT"),  QStringLiteral("INTEGER"),
                                   QStringLiteral("FLOAT"),     QStringLiteral("DOUBLE PRECISION"),
                                   QStringLiteral("NUMERIC"),   QStringLiteral("DECIMAL"),
                                   QStringLiteral("DATE"),      QStringLiteral("TIME"),
                                   QStringLiteral("TIMESTAMP"), QStringLiteral("CHAR"),
                                   QStringLiteral("VARCHAR"),   QStringLiteral("BLOB")};
const QStringList IbFbArgumentMechanisms = {QStringLiteral("BY REFERENCE"), QStringLiteral("FREE IT"),
                                            QStringLiteral("BY VALUE"), QStringLiteral("BY DESCRIPTOR")};
const QStringList IbFbReturnMechanisms = {QString(), QStringLiteral("FREE_IT"), QStringLiteral("BY VALUE"),
                                          QStringLiteral("BY DESCRIPTOR")};
const QStringList IbFbMechanismCaptions = {QStringLiteral("Value"), QStringLiteral("Reference"),
                                           QStringLiteral("Reference, Free it")};
// Positions matter: RuleTextToIndex returns them and RuleIndexToKind takes them. The empty entry
// must stay at index 4, the value also returned for an unknown text, so that no rule and an
// unknown rule give the same index.
const QStringList IbFbForeignKeyRules = {QStringLiteral("NO ACTION"), QStringLiteral("CASCADE"),
                                         QStringLiteral("SET NULL"), QStringLiteral("SET DEFAULT"),
                                         QString()};

// ---------------------------------------------------------------------------------------------------
// TIbFbTypeStorage

bool TIbFbTypeStorage::SetDatabase(TObject* object) {
  // A null object or one of another class gives null here, so a failed call also drops a database
  // bound earlier.
  FDatabase = dynamic_cast<TIbFbDatabase*>(object);
  return FDatabase != nullptr;
}

int TIbFbTypeStorage::DialectToIndex(int dialect) {
  return dialect == 1 ? 0 : dialect == 2 ? 1 : 2;
}

int TIbFbTypeStorage::IndexToDialect(int index) {
  return index >= 0 && index < 3 ? IbFbDialects[index] : 3;
}

int TIbFbTypeStorage::GetDialectIndex() const {
  return FDatabase ? FDatabase->GetDialectIndex() : 2;
}

int TIbFbTypeStorage::RuleTextToIndex(const QString& text) {
  const int index = int(IbFbForeignKeyRules.indexOf(text));
  return index < 0 ? 4 : index;
}

int TIbFbTypeStorage::RuleIndexToKind(int index) {
  // NO ACTION (index 0) and the empty entry (index 4) both give 0, so the kind cannot tell them
  // apart.
  return index >= 1 && index <= 3 ? index + 1 : 0;
}

TIbFbTriggerEvents TIbFbTypeStorage::DecodeTriggerEvents(int triggerType) const {
  // Only the low byte counts. Adding 1 lines the event slots up on two-bit fields from bit 1
  // upwards; bit 0 is not read. Type 17 gives 18, binary 10010: the first slot is 1 (insert), the
  // second 2 (update), the third 0 (none). The sum is an int, so 255 becomes 256 and does not
  // wrap.
  const int t = quint8(triggerType) + 1;
  std::vector<int> values{(t & 6) >> 1};
  // Without a database, or on a server lacking multi-action triggers, only the first slot is read:
  // type 17 is then insert alone.
  if (FDatabase && FDatabase->SupportsMultiActionTriggers()) {
    values.push_back((t & 24) >> 3);
    values.push_back((t & 96) >> 5);
  }
  TIbFbTriggerEvents events = 0;
  for (const int slot : values) {
    if (slot == 1) events |= 1 << teInsert;
    if (slot == 2) events |= 1 << teUpdate;
    if (slot == 3) events |= 1 << teDelete;
  }
  // Callers can rely on at least one event being set; type 0, for example, has only empty slots
  // and comes out as insert.
  return events ? events : TIbFbTriggerEvents(1 << teInsert);
}

void TIbFbTypeStorage::GetTriggerEventName(int index, QString& name) {
  static const char* const names[] = {"INSERT", "UPDATE", "DELETE"};
  if (index >= 0 && index < 3) name = QLatin1String(names[index]);
}

void TIbFbTypeStorage::GetTriggerEventNames(QStringList& names) {
  names.clear();
  for (int i = 0; i < 3; ++i) {
    QString name;
    GetTriggerEventName(i, name);
    names.append(name);
  }
}

QString TIbFbTypeStorage::GetSetTermStatement(bool toCaret) {
  // The caret is fixed here, whatever the body holds; ChooseSetTermTerminator is the function that
  // looks at the body.
  return toCaret ? QStringLiteral("SET TERM ^ ;") : QStringLiteral("SET TERM ; ^");
}

QString TIbFbTypeStorage::BracketText(const QString& text) {
  return text.isEmpty() ? QString() : u'[' + text + u']';
}

int TIbFbTypeStorage::AbsInteger(const QString& text) {
  // toInt gives 0 for text that is not a whole number or does not fit an int: " -8 " becomes 8,
  // "12.5" becomes 0.
  return std::abs(text.trimmed().toInt());
}

bool TIbFbTypeStorage::IsSystemName(const QString& name) {
  return name.startsWith(QLatin1String("RDB$"), Qt::CaseInsensitive) ||
         MatchMask(name, QStringLiteral("INTEG_*"), true);
}

void TIbFbTypeStorage::GetServerTypeCaptions(QStringList& captions) {
  captions.clear();
  captions << LocalizeText(QStringLiteral("langStandardServer"), QStringLiteral("Standard server"))
           << LocalizeText(QStringLiteral("langEmbeddedServer30"), QStringLiteral("Embedded server 3.0+"))
           << LocalizeText(QStringLiteral("langEmbeddedServer25"), QStringLiteral("Embedded server 2.5-"));
}

QString TIbFbTypeStorage::GetDefaultCharset() const {
  return FDatabase ? FDatabase->DefaultCharacterSet.trimmed() : QString();
}

// ---------------------------------------------------------------------------------------------------
// DDL text functions

QString AddPathDelimiter(const QString& path) {
  // This test must come first, because back() needs a non-empty string.
  if (path.isEmpty()) return path;
  const QChar last = path.back();
  if (last == u'/' || last == u':' || last == u'\\') return path;
  // "C" becomes "C:\", while "1" falls through and becomes "1\".
  if (path.size() == 1 && path.at(0).isLetter()) return path + QStringLiteral(":\\");
  return path + u'\\';
}

namespace {

// Where a scan of SQL text stands at a line's end: inside a string literal or quoted name (whose
// line breaks are its own characters), inside a block comment, or in plain text.
struct TSQLLineState {
  QChar Closing;  // the character that ends the literal or quoted name; null outside one
  QChar QClose;   // the closing bracket of a q'{...}' string; null otherwise
  // Kept apart from Closing, so InQuoted() is false inside a comment and RemoveBlankLines drops
  // blank lines there.
  bool Comment = false;

  // True for q strings too, since Scan sets Closing together with QClose.
  bool InQuoted() const { return !Closing.isNull(); }

  // Advances over one line (without its line break).
  void Scan(const QString& line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
      const QChar c = line.at(i);
      // Null at the end of the line, so a two-character mark is never put together from two lines.
      const QChar next = i + 1 < line.size() ? line.at(i + 1) : QChar();
      if (Comment) {
        if (c == u'*' && next == u'/') {
          Comment = false;
          ++i;
        }
      } else if (!QClose.isNull()) {
        // Tested before the plain quoted case, because Closing is set here as well: in q'{it's}'
        // the inner quote must not end the string, only the brace followed by a quote does.
        if (c == QClose && next == u'\'') {
          QClose = Closing = QChar();
          ++i;
        }
      } else if (InQuoted()) {
        if (c == Closing) Closing = QChar();  // a doubled quote closes and opens again
      } else if (c == u'-' && next == u'-') {
        // A line comment ends with its line, so nothing is carried over, and quotes inside it open
        // nothing.
        return;
      } else if (c == u'/' && next == u'*') {
        Comment = true;
        ++i;
      } else if ((c == u'q' || c == u'Q') && next == u'\'' && i + 2 < line.size() &&
                 (i == 0 || !(line.at(i - 1).isLetterOrNumber() || line.at(i - 1) == u'_'))) {
        const QChar open = line.at(i + 2);
        static const QString opens = QStringLiteral("([{<"), closes = QStringLiteral(")]}>");
        const qsizetype pair = opens.indexOf(open);
        // Brackets close with their partner, any other character with itself: q'[a]' ends at ]'
        // and q'!a!' at !'.
        QClose = pair >= 0 ? closes.at(pair) : open;
        Closing = u'\'';
        i += 2;
      } else if (c == u'\'' || c == u'"') {
        Closing = c;
      }
    }
  }
};

}  // namespace

QString RemoveBlankLines(const QString& text) {
  static const QRegularExpression line(QStringLiteral("([^\\r\\n]*)(\\r\\n|\\r|\\n|$)"));
  QString result;
  qsizetype position = 0;
  TSQLLineState state;
  while (position < text.size()) {
    const QRegularExpressionMatch match = line.match(text, position);
    // An empty match would leave the position where it is and loop forever.
    if (!match.hasMatch() || match.capturedLength() == 0) break;
    // A line that begins inside a string literal or quoted name is part of its value, blank or not.
    if (state.InQuoted() || !NormalizeWhitespace(match.captured(1)).trimmed().isEmpty())
      result += match.captured(0);
    // Scanned after the test above, which needs the state at the start of the line, not at its
    // end.
    state.Scan(match.captured(1));
    position = match.capturedEnd();
  }
  return result;
}

QString EscapeQuotes(const QString& text) {
  QString result = text;
  return result.replace(u'\'', QStringLiteral("''"));
}

// Blanks at either end shrink to one but stay, so callers that need none trim the result. Quotes
// are not respected: white space inside a string literal shrinks too.
QString NormalizeWhitespace(const QString& text) {
  QString result = text;
  result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  result.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
  while (result.contains(QStringLiteral("  "))) result.replace(QStringLiteral("  "), QStringLiteral(" "));
  return result;
}

QString RegexReplace(const QString& pattern, const QString& text, const QString& replacement, int count,
                     int start) {
  if (count == 0 || start == 0) return text;
  const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
  if (start < 0) {
    int matches = 0;
    for (auto it = expression.globalMatch(text); it.hasNext(); it.next()) ++matches;
    if (matches == 0) return text;
    if (count < 1) {
      // With no limit, a negative start marks the last match to replace, beginning from the first:
      // 5 matches and start -2 give count 4, so matches 1 to 4 are replaced.
      count = start + matches + 1;
      start = 1;
      if (count < 0) return text;
    } else {
      // With a limit, the run ends at the match counted from the back: 5 matches, start -2 and
      // count 2 give start 3, so matches 3 and 4 are replaced.
      start = start + matches - count + 2;
      if (start < 0) return text;
    }
  }
  QString result;
  qsizetype copied = 0;
  int index = 0;
  int replaced = 0;
  for (auto it = expression.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    ++index;
    // A skipped match needs no copying: copied stays put, so the next mid() takes the match along
    // unchanged.
    if (index < start || (count >= 0 && replaced >= count)) continue;
    result += text.mid(copied, match.capturedStart() - copied) + replacement;
    copied = match.capturedEnd();
    ++replaced;
  }
  return result + text.mid(copied);
}

bool ReplaceKeyword(QString& text, const QString& keyword, const QString& replacement) {
  const QString escaped = QRegularExpression::escape(keyword);
  QRegularExpressionMatch match;
  for (const QString& pattern :
       {u'^' + escaped + QStringLiteral("\\s"), QStringLiteral("\\s") + escaped + QStringLiteral("\\s")}) {
    match = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption).match(text);
    if (match.hasMatch()) break;
  }
  if (!match.hasMatch()) return false;
  // The match includes the white space around the keyword; replacing only inside this piece keeps
  // it, so a tab or line break after CREATE survives.
  QString piece = match.captured(0);
  piece.replace(QRegularExpression(escaped, QRegularExpression::CaseInsensitiveOption), replacement);
  text = text.left(match.capturedStart()) + piece + text.mid(match.capturedEnd());
  return true;
}

QString MakeAlterSource(const QString& text) {
  // "CREATE TRIGGER T FOR ORDERS ACTIVE" becomes "ALTER TRIGGER T ACTIVE". The clause takes its
  // surrounding white space with it, hence the single blank as replacement.
  QString result = text;
  ReplaceKeyword(result, QStringLiteral("CREATE"), QStringLiteral("ALTER"));
  // A quoted table name ends at its closing quote (doubled quotes inside it), so a quoted name
  // further down the body is never taken for the end of the table's name.
  return RegexReplace(QStringLiteral("\\s+FOR\\s+(\"(?:[^\"]|\"\")*\"\\s|(\\w|\\$)*\\s)"), result,
                      QStringLiteral(" "), 1, 1);
}

QString RemoveAsKeyword(const QString& text, TMetaDatabase* database) {
  const int position = FindSQLKeyword(text.toUpper(), QStringLiteral("AS"), database, true);
  if (position <= 0) return text;
  QString result = text;
  // The position counts from 1 and remove() from 0; 2 is the length of AS.
  return result.remove(position - 1, 2);
}

QString ChooseSetTermTerminator(const QString& body) {
  static const char* const candidates[] = {"^", "!!", "~~", "##", "@@", "^^^"};
  for (const char* candidate : candidates)
    if (!body.contains(QLatin1String(candidate))) return QLatin1String(candidate);
  // A body holding every mark: a run of carets longer than any run in the body.
  QString terminator = QStringLiteral("^^^^");
  while (body.contains(terminator)) terminator += u'^';
  return terminator;
}

QString SetTermScript(const QString& statement) {
  const QString terminator = ChooseSetTermTerminator(statement);
  // Both values go into one arg() call, which fills the places in a single pass. With chained
  // calls, a "%1" or "%2" inside the statement could be replaced as well.
  return QStringLiteral("\r\nSET TERM %1 ;\r\n\r\n%2%1\r\n\r\nSET TERM ; %1").arg(terminator, statement);
}

QString ExtractViewName(const QString& text) {
  // The pattern is not anchored, so text before CREATE does no harm. Group 2 holds a plain name,
  // group 3 a quoted one without its quotes.
  static const QRegularExpression view(
      QStringLiteral("\\s*create\\s+view\\s+(([_0-9a-zA-Z]+)|\"(.*?)\")\\s*[(]?"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = view.match(text);
  if (!match.hasMatch()) return QString();
  const QString plain = match.captured(2);
  return (plain.isEmpty() ? match.captured(3) : plain).trimmed();
}
