/*
 * Supplies the MySQL variants of several framework classes: localized terms, parser classes, the
 * quote characters and a foreign key check. The first three are plain overrides that the base
 * classes call for their answers. The foreign key check has more to it: Check runs the inherited
 * test, GetPartColumns turns the key's parts into plain type descriptions, and CheckPart compares
 * each pair. Since CheckPart sees only those descriptions, its rules do not depend on the metadata
 * objects.
 */
#include "DBAMySQLDictionary.h"

#include "MetaField.h"
#include "MetaForeignKey.h"
#include "MyDataTypes.h"
#include "uLocalizer.h"
#include "uSAMySQL.h"
#include "uStatementParser.h"

void TMyDictionary::GetDataLoaderTerm(QString& text) const {
  text = LocalizeText(QStringLiteral("langMySQLDataLoaderTerm"), QStringLiteral("LOAD DATA INFILE command"));
}

void TMyDictionary::GetDataLoaderDescription(QString& text) const {
  text = LocalizeText(
      QStringLiteral("langMySQLDataLoaderDescription"),
      QStringLiteral("The LOAD DATA INFILE statement reads rows from a text file into a table."));
}

void TMyDictionary::GetOwnerTerm(QString& text) const {
  text = LocalizeText(QStringLiteral("langDefiner"), QStringLiteral("Definer"));
}

TMetaStatementClass TDBAMySQLStatementParser::GetStatementClass() const {
  return TMetaStatementClass::Of<TMyStatement>();
}

TGrammarClass TDBAMySQLStatementParser::GetGrammarClass() const {
  return TGrammarClass::Of<TSAMySQLGrammar>();
}

TStatementParserClass TDBAMySQLStatementParser::GetSplitterClass() const {
  return TStatementParserClass::Of<TMySQLStatementParser>();
}

void TMyidentManager::InitQuoteChars() {
  // The inherited call comes first so that the back quotes set below have the last word.
  TDBACoreIdentManager::InitQuoteChars();
  FOpenQuote = u'`';
  FCloseQuote = u'`';
}

namespace {

TMyKeyColumnType KeyColumnType(TMetaField* field) {
  TMyKeyColumnType t;
  t.ColumnName = field->GetName();
  auto* type = dynamic_cast<TMyMetaDataType*>(field->GetDataType());
  // A column without a MySQL data type keeps the defaults: an empty type name and both kind flags
  // false. CheckPart then compares it by type name alone, so two such columns fit each other.
  if (!type) return t;
  t.TypeName = type->GetName();
  t.IsInteger = type->IsIntegerType();
  t.IsCharacter = type->IsCharacterType();
  t.Size = type->GetSize();
  t.Unsigned = type->IsUnsigned();
  t.SupportsCharsets = type->HasNationalOptions();
  t.Collation = type->GetCollation();
  return t;
}

}  // namespace

void TMySQLForeignKeyChecker::GetPartColumns(std::vector<TMyKeyPartColumns>& parts) {
  parts.clear();
  auto* key = dynamic_cast<TMetaForeignKey*>(GetForeignKey());
  // With no foreign key or no column list the loop does not run, and parts stays empty.
  TMetaForeignKeyParts* columns = key ? key->GetColumns() : nullptr;
  for (int i = 0; columns && i < columns->GetCount(); ++i) {
    TMetaForeignKeyPart* part = columns->GetPart(i);
    TMetaField* column = part ? part->GetField() : nullptr;
    TMetaField* referenced = part ? part->GetReferencedField() : nullptr;
    if (column && referenced) parts.push_back({part, KeyColumnType(column), KeyColumnType(referenced)});
  }
}

bool TMySQLForeignKeyChecker::Check() {
  // The parts are compared even when the inherited check has failed; a later fit never turns the
  // result back to true.
  bool result = TForeignKeyChecker::Check();
  std::vector<TMyKeyPartColumns> parts;
  GetPartColumns(parts);
  // Every misfit is reported, not only the first.
  for (const TMyKeyPartColumns& part : parts)
    if (!CheckPart(part)) result = false;
  return result;
}

bool TMySQLForeignKeyChecker::CheckPart(const TMyKeyPartColumns& part) {
  const TMyKeyColumnType& a = part.Column;
  const TMyKeyColumnType& b = part.Referenced;
  const QString* message = nullptr;
  // Size and sign count only when both sides are integers: INT(11) against INT(11) UNSIGNED is a
  // misfit. An integer paired with a text column falls through to the last branch, where the
  // differing type names reject it.
  if (a.IsInteger && b.IsInteger) {
    if (a.Size != b.Size || a.Unsigned != b.Unsigned) message = &sMyFKSizeAndSign;
  } else if (a.IsCharacter && b.IsCharacter) {
    if (!a.SupportsCharsets || !b.SupportsCharsets || a.Collation != b.Collation)
      message = &sMyFKCharsetAndCollation;
  } else if (a.TypeName != b.TypeName) {
    message = &sMyFKSimilarTypes;
  }
  if (!message) return true;
  // Overwritten at each misfit, so after a check with several of them it holds the last message,
  // while ReportIncompatible has received each one.
  FLastError = message->arg(a.ColumnName, b.ColumnName);
  ReportIncompatible(part.Part, FLastError);
  return false;
}
