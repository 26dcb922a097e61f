/*
 * Resolves a classified Oracle statement to the metadata class of the object it names, and tells
 * whether it changes data. TDBAOracleStatementParser supplies the statement, grammar and splitter
 * classes that the framework parser works with. The user profile class is not referenced directly
 * but held in one process-wide slot, which has to be filled through
 * RegisterOraProfileStatementClass before a profile statement can resolve to it.
 */
#include "DBAOracleStatementParser.h"

#include "OraObjects.h"
#include "OraSource.h"
#include "OraSynonyms.h"
#include "uSAOracle.h"
#include "uStatementParser.h"

namespace {

TVGObjectClass& ProfileClass() {
  static TVGObjectClass cls;
  return cls;
}

}  // namespace

void RegisterOraProfileStatementClass(TVGObjectClass profileClass) {
  ProfileClass() = profileClass;
}

TVGObjectClass TOraStatement::GetObjectClass() {
  switch (GetObjectType()) {
    case satOraSequence:
      return TOraGenerator::ClassRef();
    case satOraSynonym:
      return TOraSynonym::ClassRef();
    case satOraPackage:
      return TOraPackage::ClassRef();
    case satOraPackageBody:
      return TOraPackageBody::ClassRef();
    case satOraType:
      return TOraObjType::ClassRef();
    case satOraTypeBody:
      return TOraObjTypeBody::ClassRef();
    case satOraCluster:
      return TOraCluster::ClassRef();
    case satOraDirectory:
      return TOraDirectory::ClassRef();
    case satOraDatabaseLink:
      return TOraDatabaseLink::ClassRef();
    case satOraProfile:
      if (const TVGObjectClass profile = ProfileClass()) return profile;
      break;
    default:
      break;
  }
  return TMetaStatement::GetObjectClass();
}

bool TOraStatement::IsDataModification() {
  if (TMetaStatement::IsDataModification()) return true;
  QString operation;
  // The whole operation text has to match, in upper or lower case: "insert all into" counts, a
  // text with further words does not.
  GetOperation(operation);
  return operation.compare(QLatin1String("INSERT ALL INTO"), Qt::CaseInsensitive) == 0;
}

TMetaStatementClass TDBAOracleStatementParser::GetStatementClass() const {
  return TMetaStatementClass::Of<TOraStatement>();
}

TGrammarClass TDBAOracleStatementParser::GetGrammarClass() const {
  return TGrammarClass::Of<TSAOracleGrammar>();
}

TStatementParserClass TDBAOracleStatementParser::GetSplitterClass() const {
  return TStatementParserClass::Of<TOracleStatementParser>();
}
