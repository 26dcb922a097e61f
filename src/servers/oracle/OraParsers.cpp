/*
 * Reads the heads of Oracle package and object type sources with a grammar and keeps the code part
 * as unparsed text. Parse clears the old results, loads the grammar, lets PrepareText move the
 * body out of the text, parses the rest and walks the tree, where HandleReduction copies values
 * into the parser's fields. Those fields describe the source only after Parse has returned true.
 * The search functions at the end serve this cutting; their positions count from 1, and 0 means
 * not found.
 */
#include "OraParsers.h"

#include "MetaObject.h"
#include "MetaParser.h"
#include "MetaSQLText.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Characters that continue an Oracle name besides letters and digits.
bool IsNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// The head before the first whole-word AS or IS stays for the grammar; the rest, keyword
// included, is the body. Without either the whole text is the body and nothing is cut.
void CutAtAsOrIs(QString& text, QString& body, TMetaDatabase* database) {
  // The search runs on an upper-case copy, while the cut is made in the original, so the body
  // keeps its letter case.
  const int at =
      FindFirstSQLKeywordOf(text.toUpper(), QStringLiteral("AS"), QStringLiteral("IS"), true, database, 1);
  if (at == 0) {
    // Callers recognize this case by comparing Body with the source they passed in.
    body = text;
    return;
  }
  // Positions count from 1, hence the minus 1. In "PACKAGE PAY AS X" the keyword is at 13: the
  // body becomes "AS X" and the first 12 characters stay as the head. The body has to be copied
  // before the text is cut.
  body = text.mid(at - 1);
  text.truncate(at - 1);
}

}  // namespace

// --- TCommonParser ------------------------------------------------------------------------------

TCommonParser::TCommonParser(TMetaObject* owner) : FOwner(owner) {}

TCommonParser::~TCommonParser() = default;

TMetaDatabase* TCommonParser::GetDatabase() const {
  return FOwner ? FOwner->GetDatabase() : nullptr;
}

bool TCommonParser::Parse(const QString& text) {
  // Clearing first lets one parser be used for several texts without values left over from the
  // last.
  OtherClauses.clear();
  Reset();
  QString grammarName;
  GetGrammarName(grammarName);
  TMetaParser parser;
  // Reductions with a single nonterminal child are folded into it.
  parser.SetTrimReductions(true);
  // The grammar is found by name: the parser's own grammar name in upper case with "_GRAMMAR"
  // added.
  if (!parser.LoadGrammar(grammarName.toUpper() + QStringLiteral("_GRAMMAR"))) return false;
  QString head = text;
  // Works on a copy and may fill Body before the grammar runs, so Body can be set even though
  // Parse then returns false.
  PrepareText(head);
  std::unique_ptr<TMetaReduction> root;
  try {
    root = parser.ParseText(head);
  } catch (const EMetaTextError&) {
    // Text the grammar rejects is an expected outcome and becomes false; exceptions of other types
    // pass on to the caller.
    return false;
  }
  Visit(root.get());
  // The tree is freed on return, so the pointer into it is dropped. After that the current rule
  // name is empty.
  FCurrent = nullptr;
  return true;
}

// Children are visited before their parent, so when both set the same field, the value from the
// outer reduction remains.
void TCommonParser::Visit(const TMetaReduction* reduction) {
  for (const TMetaToken& token : reduction->Tokens())
    if (!token.IsTerminal()) Visit(token.Reduction.get());
  // Set only after the loop, because each visit to a child moves FCurrent to that child.
  FCurrent = reduction;
  if (IsCurrentRule(QStringLiteral("<other_head_clause>"))) OtherClauses << GetCurrentReductionText();
  HandleReduction();
}

QString TCommonParser::GetCurrentRuleName() const {
  return FCurrent ? FCurrent->Rule() : QString();
}

// Joins just the reduction's own terminal tokens with single spaces; text inside nested reductions
// is left out. Extra blanks or line breaks between AUTHID and CURRENT_USER therefore vanish, and
// the comparisons with "AUTHID CURRENT_USER" work.
QString TCommonParser::GetCurrentReductionText() const {
  if (!FCurrent) return QString();
  QStringList texts;
  for (const TMetaToken& token : FCurrent->Tokens())
    if (token.IsTerminal()) texts << token.Text;
  return texts.join(u' ').trimmed();
}

bool TCommonParser::IsCurrentRule(const QString& name) const {
  return GetCurrentRuleName().compare(name, Qt::CaseInsensitive) == 0;
}

// --- Packages -----------------------------------------------------------------------------------

void TOraStdBodyParser::PrepareText(QString& text) {
  CutAtAsOrIs(text, Body, GetDatabase());
}

void TOraPackageParser::Reset() {
  TOraStdBodyParser::Reset();
  PackageName.clear();
  InvokerRightsCurrentUser = false;
}

// Without an invoker rights clause the flag keeps the false from Reset, so a missing clause and
// AUTHID DEFINER give the same result.
void TOraPackageParser::HandleReduction() {
  if (IsCurrentRule(QStringLiteral("<package_name>")))
    PackageName = GetCurrentReductionText();
  else if (IsCurrentRule(QStringLiteral("<invoker_rights_clause>")))
    InvokerRightsCurrentUser =
        GetCurrentReductionText().compare(QLatin1String("AUTHID CURRENT_USER"), Qt::CaseInsensitive) == 0;
}

void TOraPackageBodyParser::Reset() {
  TOraStdBodyParser::Reset();
  PackageBodyName.clear();
}

void TOraPackageBodyParser::HandleReduction() {
  if (IsCurrentRule(QStringLiteral("<package_body_name>"))) PackageBodyName = GetCurrentReductionText();
}

// --- Object types -------------------------------------------------------------------------------

void TOraObjTypeParser::Reset() {
  TypeName.clear();
  TypeKind = 0;
  InvokerRightsCurrentUser = false;
  ObjectIdentifier.clear();
  DataType.clear();
  Limit = 0;
  ElementNotNull = false;
  // Oracle types are final and instantiable unless declared otherwise, so a head without these
  // clauses must leave both true.
  IsFinal = true;
  IsInstantiable = true;
  Body.clear();
}

// TypeKind tells how to read DataType: with 1 it is the base type, with 2 (nested table) or 3
// (varray) the type of the elements. It stays 0 when none of these rules occurs.
void TOraObjTypeParser::HandleReduction() {
  const QString text = GetCurrentReductionText();
  if (IsCurrentRule(QStringLiteral("<type_name>"))) {
    TypeName = text;
  } else if (IsCurrentRule(QStringLiteral("<object_identifier>"))) {
    ObjectIdentifier = text;
  } else if (IsCurrentRule(QStringLiteral("<invoker_rights_clause>"))) {
    InvokerRightsCurrentUser = text.compare(QLatin1String("AUTHID CURRENT_USER"), Qt::CaseInsensitive) == 0;
  } else if (IsCurrentRule(QStringLiteral("<limit>"))) {
    bool ok = false;
    const int limit = text.toInt(&ok);
    // A limit that is not a number, or too large for an int, reads as 0, the same as no limit.
    Limit = ok ? limit : 0;
  } else if (IsCurrentRule(QStringLiteral("<datatype>"))) {
    DataType = text;
  } else if (IsCurrentRule(QStringLiteral("<base_type>"))) {
    TypeKind = 1;
    DataType = text;
  } else if (IsCurrentRule(QStringLiteral("<final_clause>"))) {
    // Only the NOT form turns the flag off; a plain FINAL compares unequal and leaves it true.
    IsFinal = text.compare(QLatin1String("NOT FINAL"), Qt::CaseInsensitive) != 0;
  } else if (IsCurrentRule(QStringLiteral("<instantiable_clause>"))) {
    IsInstantiable = text.compare(QLatin1String("NOT INSTANTIABLE"), Qt::CaseInsensitive) != 0;
  } else if (IsCurrentRule(QStringLiteral("<varray_or_varying_array_keyword>"))) {
    TypeKind = 3;
  } else if (IsCurrentRule(QStringLiteral("<nested_table_clause>"))) {
    TypeKind = 2;
  } else if (IsCurrentRule(QStringLiteral("<not_null_clause>"))) {
    ElementNotNull = true;
  }
}

void TOraObjTypeWithBodyParser::PrepareText(QString& text) {
  TMetaDatabase* database = GetDatabase();
  // The block follows the kind (OBJECT, or UNDER and the base type): an ACCESSIBLE BY list before
  // it is part of the head.
  const int kind = FindFirstSQLKeywordOf(text.toUpper(), QStringLiteral("OBJECT"), QStringLiteral("UNDER"),
                                         true, database, 1);
  // Whole-word matching is off because a parenthesis usually touches a name, as in "(A", and would
  // be rejected. Without OBJECT or UNDER the search starts at the beginning.
  const int open = FindSQLKeywordFrom(text, QStringLiteral("("), kind > 0 ? kind : 1, false, database);
  if (open == 0) return;
  // The last closing parenthesis is wanted, since types such as NUMBER(10) inside the block have
  // their own.
  const int close = FindLastSQLKeyword(text, QStringLiteral(")"), open, false, database);
  if (close == 0) return;
  // In "TYPE T AS OBJECT (A NUMBER) NOT FINAL" the block runs from 18 to 27, so 10 characters go
  // to Body. NOT FINAL stays in the text, where the grammar can read it.
  Body = text.mid(open - 1, close - open + 1);
  text.remove(open - 1, close - open + 1);
}

void TOraObjTypeBodyParser::Reset() {
  TypeBodyName.clear();
  Body.clear();
}

void TOraObjTypeBodyParser::PrepareText(QString& text) {
  CutAtAsOrIs(text, Body, GetDatabase());
}

void TOraObjTypeBodyParser::HandleReduction() {
  if (IsCurrentRule(QStringLiteral("<type_body_name>"))) TypeBodyName = GetCurrentReductionText();
}

// --- Factory ------------------------------------------------------------------------------------

std::unique_ptr<TOraPackageParser> TOraParserFactory::CreatePackageParser(TMetaObject* owner) {
  // The caller owns the new parser; the owner object passed in supplies the database for the
  // keyword search.
  return std::make_unique<TOraPackageParser>(owner);
}

std::unique_ptr<TOraPackageBodyParser> TOraParserFactory::CreatePackageBodyParser(TMetaObject* owner) {
  return std::make_unique<TOraPackageBodyParser>(owner);
}

std::unique_ptr<TOraObjTypeWithBodyParser> TOraParserFactory::CreateObjTypeWithBodyParser(
    TMetaObject* owner) {
  return std::make_unique<TOraObjTypeWithBodyParser>(owner);
}

std::unique_ptr<TOraObjTypeParser> TOraParserFactory::CreateObjTypeParser(TMetaObject* owner) {
  return std::make_unique<TOraObjTypeParser>(owner);
}

std::unique_ptr<TOraObjTypeBodyParser> TOraParserFactory::CreateObjTypeBodyParser(TMetaObject* owner) {
  return std::make_unique<TOraObjTypeBodyParser>(owner);
}

// --- Text functions -----------------------------------------------------------------------------

int FindSQLKeywordFrom(const QString& text, const QString& keyword, int start, bool wholeWord,
                       TMetaDatabase* database) {
  if (keyword.isEmpty()) return 0;
  int from = start < 1 ? 1 : start;
  while (from <= text.size()) {
    // The finder sees only the rest of the text, so its result counts from there: with from 5 and
    // found 3 the keyword is at 7. The character before the hit is checked in the whole text,
    // because the cut may have hidden it.
    const int found = FindSQLKeyword(text.mid(from - 1), keyword, database, wholeWord);
    if (found == 0) return 0;
    const int at = from - 1 + found;  // 1-based in the whole text
    // The framework's word delimiters count "$" and "#" as punctuation; in Oracle they continue a
    // name (A$IS is one name).
    const bool joined =
        wholeWord && ((at > 1 && IsNameChar(text[at - 2])) ||
                      (at - 1 + keyword.size() < text.size() && IsNameChar(text[at - 1 + keyword.size()])));
    if (!joined) return at;
    // After a rejected hit the search moves on by one character. In "A$IS IS" the hit at 3 follows
    // a "$" and is dropped, and the next one, at 6, is returned.
    from = at + 1;
  }
  return 0;
}

int FindFirstSQLKeywordOf(const QString& text, const QString& keyword1, const QString& keyword2,
                          bool wholeWord, TMetaDatabase* database, int start, int* position1,
                          int* position2) {
  const int first = FindSQLKeywordFrom(text, keyword1, start, wholeWord, database);
  const int second = FindSQLKeywordFrom(text, keyword2, start, wholeWord, database);
  if (position1) *position1 = first;
  if (position2) *position2 = second;
  // Zero means not found, so the smaller position counts only when both exist; otherwise a missing
  // keyword would win.
  if (first > 0 && second > 0) return std::min(first, second);
  return first > 0 ? first : second;
}

int FindLastSQLKeyword(const QString& text, const QString& keyword, int start, bool wholeWord,
                       TMetaDatabase* database) {
  int last = 0;
  // Walks forward through all hits and keeps the latest; without one the result is 0.
  for (int at = FindSQLKeywordFrom(text, keyword, start, wholeWord, database); at > 0;
       at = FindSQLKeywordFrom(text, keyword, at + 1, wholeWord, database))
    last = at;
  return last;
}

void ExtractFunctionReturnType(const QString& source, QString& type) {
  // This default stays for an empty source or one the pattern does not match.
  type = QStringLiteral("REF CURSOR");
  if (source.isEmpty()) return;
  // The type between the head's RETURN and the AS or IS that opens the body, both whole words, so
  // neither a name holding RETURN nor a later AS in the body decides it.
  static const QRegularExpression pattern(
      QStringLiteral("FUNCTION.*?\\(?.*?\\)?\\s*\\bRETURN\\b\\s*(.*?)\\s*\\b(?:AS|IS)\\b"),
      QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(source);
  // "FUNCTION F(A NUMBER) RETURN NUMBER IS" gives "NUMBER"; a blank capture keeps the default.
  if (match.hasMatch() && !match.captured(1).trimmed().isEmpty()) type = match.captured(1).trimmed();
}

void ExtractParameterType(const QString& source, const QString& parameterName, QString& type) {
  type = QStringLiteral("REF CURSOR");
  if (source.isEmpty() || parameterName.isEmpty()) return;
  // The name is matched as text, never as a pattern, and not inside a longer name.
  const QRegularExpression pattern(
      QStringLiteral(
          "(?<![\\w$#])\"?%1\"?\\s+(IN\\s+OUT(?:\\s+NOCOPY)?|IN|OUT(?:\\s+NOCOPY)?)\\s+(.*?)(,|\\)|\\s)")
          .arg(QRegularExpression::escape(parameterName)),
      QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(source);
  // Group 1 is the mode (IN, OUT or IN OUT) and group 2 the type up to the next comma, closing
  // parenthesis or blank, so "P_ID IN NUMBER, ..." gives "NUMBER".
  if (match.hasMatch() && match.lastCapturedIndex() > 1) type = match.captured(2);
}
