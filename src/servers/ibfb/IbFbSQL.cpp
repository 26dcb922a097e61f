/*
 * Fits the framework's statement parsing and data grid to Firebird. The parser supplies three
 * classes: one that splits the script, a grammar that classifies, and the statement class, which
 * maps an object type to the module's metadata class and leaves the rest to the base. The data
 * container, apart from these, writes the SELECT for one page and an ordering term that makes the
 * server sort text by its bytes.
 */
#include "IbFbSQL.h"

#include "DBACoreHost.h"
#include "IbFbDataTypes.h"
#include "IbFbObjects.h"
#include "MetaField.h"
#include "uSAFbSQL.h"
#include "uVersion.h"

TVGObjectClass TIbFbStatement::GetObjectClass() {
  switch (GetObjectType()) {
    case satFbDomain:
      return TIbFbDomain::ClassRef();
    case satFbException:
      return TIbFbException::ClassRef();
    case satFbRole:
      return TIbFbRole::ClassRef();
    case satFbGenerator:
    case satFbSequence:
      return TIbFbGenerator::ClassRef();
    case satFbExternalFunction:
      return TIbFbUDF::ClassRef();
    default:
      return TMetaStatement::GetObjectClass();
  }
}

// Without a parser, connection or version the base class decides, so only a known 2.1 or later
// changes the answer.
bool TIbFbStatement::IsDataModification() {
  TEngConnection* connection = GetParser() ? GetParser()->GetConnection() : nullptr;
  if (connection && connection->GetVersion() && connection->GetVersion()->IsAtLeast(2, 1, 0, 0)) return false;
  return TMetaStatement::IsDataModification();
}

TMetaStatementClass TDBAFirebirdStatementParser::GetStatementClass() const {
  return TMetaStatementClass::Of<TIbFbStatement>();
}

TGrammarClass TDBAFirebirdStatementParser::GetGrammarClass() const {
  return TGrammarClass::Of<TSAFbSqlGrammar>();
}

TStatementParserClass TDBAFirebirdStatementParser::GetSplitterClass() const {
  return TStatementParserClass::Of<TFirebirdStatementParser>();
}

void TFirebirdDataContainerImp::GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                                               QString& text) {
  // The table goes in last, so a percent sign in its name is not taken for a placeholder.
  text = QStringLiteral("SELECT FIRST %1 SKIP %2 * FROM %3").arg(rowCount).arg(offset).arg(table);
}

TOrderString TFirebirdDataContainerImp::GetComparisonOrderTerm(const QString& quotedColumn,
                                                               const TMetaField* field) {
  QString key = quotedColumn;
  // The data type is made on first use, hence the cast; reading it changes nothing.
  auto* type = field ? dynamic_cast<TIbFbDataType*>(const_cast<TMetaField*>(field)->GetDataType()) : nullptr;
  const QString charset = type ? type->GetCharacterSet().trimmed().toUpper() : QString();
  if (type && type->IsCharacterType() && !type->IsLargeObjectType() && charset != u"OCTETS") {
    // A UTF8 character takes up to four bytes; the longest VARCHAR holds 32765.
    constexpr qint32 kLongest = 32765;
    const qint32 size = type->GetSize();
    // A size of zero or over 8191 gets the full 32765. A WIN1252 CHAR(10) is trimmed, cast to
    // VARCHAR(10) in UTF8 and then to VARCHAR(40) in OCTETS.
    const qint32 bytes = size > 0 && size <= kLongest / 4 ? size * 4 : kLongest;
    if (type->IsFixedLengthCharacterType()) key = QStringLiteral("TRIM(TRAILING FROM %1)").arg(key);
    if (!charset.isEmpty() && charset != u"UTF8" && charset != u"UNICODE_FSS" && charset != u"NONE")
      key = QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET UTF8)").arg(key).arg(bytes / 4);
    key = QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET OCTETS)").arg(key).arg(bytes);
  }
  return MakeOrderString(key + QStringLiteral(" ASC NULLS FIRST"), odNone);
}
