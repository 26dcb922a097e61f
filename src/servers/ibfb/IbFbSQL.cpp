#include "IbFbSQL.h"

#include "DBACoreHost.h"
#include "IbFbObjects.h"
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
  text = QStringLiteral("SELECT FIRST %1 SKIP %2 * FROM %3").arg(rowCount).arg(offset).arg(table);
}
