/*
 * Supplies the PostgreSQL answers to questions the shared framework asks: display terms, which
 * properties a server version has, which classes parse a script and where words end. The methods
 * keep no state; each answer follows from its arguments, the statement's text or fixed values.
 */
#include "DBAPgDictionary.h"

#include "uLocalizer.h"
#include "uSAPgSQL.h"
#include "uVersion.h"

void TDBAPgDictionary::GetDataLoaderTerm(QString& text) const {
  text = LocalizeText(QStringLiteral("langPgSQLDataLoaderTerm"), QStringLiteral("COPY FROM command"));
}

void TDBAPgDictionary::GetDataLoaderDescription(QString& text) const {
  text = LocalizeText(
      QStringLiteral("langPgSQLDataLoaderDescription"),
      QStringLiteral("COPY FROM copies data from a file to a table (appending the data to whatever is "
                     "in the table already)."));
}

void TDBAPgDictionary::GetIDTerm(QString& text) const {
  text = LocalizeText(QStringLiteral("langOID"), QStringLiteral("OID"));
}

void TDBAPgDictionary::GetDebuggerTerm(QString& text) const {
  text = LocalizeText(QStringLiteral("langPlPgSQLDebugger"), QStringLiteral("PL/pgSQL Debugger"));
}

void TDBAPgDictionary::GetDebuggerNotAvailableMessage(QString& text) const {
  text = LocalizeText(
      QStringLiteral("langPgDebuggerIsNotAvailable"),
      QStringLiteral(
          "To use the function debugger, you have to install the appropriate PostgreSQL server-side module "
          "as "
          "described below.<br><br>For PostgreSQL 8.3, 8.4, and 9.0 it is necessary to execute the  "
          "$server_root/share/contrib/pldbgapi.sql script.<br><br>For PostgreSQL 9.1 and above the simplest "
          "way "
          "is to install the pldbgapi extension to a schema listed in search_path."));
}

// Rules are tried in order and the first matching name decides, without regard to case. A name
// that matches none falls through to true.
bool TDBAPgDictionary::IsPropertyAvailable(const QString& propertyName, TPgPropertyListKind list,
                                           int serverVersion) {
  // Versions are compared in packed form, so serverVersion must come from the same packing as
  // PackVersionNumber.
  const auto atLeast = [serverVersion](int major, int minor) {
    return serverVersion >= PackVersionNumber(major, minor, 0, 0);
  };
  const auto is = [&propertyName](const char* name) {
    return propertyName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
  };
  if (is("ConnectionLimit")) return atLeast(8, 1);
  if (is("TableSpace")) return atLeast(8, 0);
  // Only the database list loses this property, from 8.0 on: there 7.4 gives true and 8.0 false,
  // while the other lists always give true.
  if (is("Location")) return list != TPgPropertyListKind::Database || !atLeast(8, 0);
  // Version 7.3 alone lacks them.
  if (is("SendName") || is("ReceiveName")) return atLeast(7, 4) || !atLeast(7, 3);
  if (is("AnalyzeName")) return atLeast(8, 0);
  // These names are common words, so their version rules hold for the server settings alone;
  // "Description" in another list is available on every version.
  if (list == TPgPropertyListKind::Variables) {
    if (is("MinValue") || is("MaxValue") || is("VarType")) return atLeast(7, 4);
    if (is("Category") || is("Description")) return atLeast(8, 0);
  }
  return true;
}

bool TPgSQLStatement::IsDataModification() {
  if (!TMetaStatement::IsDataModification()) return false;
  // The search runs on an upper-cased copy, so "returning id" counts too.
  return !GetText().toUpper().contains(QStringLiteral("RETURNING"));
}

TMetaStatementClass TDBAPgSQLStatementParser::GetStatementClass() const {
  return TMetaStatementClass::Of<TPgSQLStatement>();
}

TGrammarClass TDBAPgSQLStatementParser::GetGrammarClass() const {
  return TGrammarClass::Of<TSAPgSQLGrammar>();
}

TStatementParserClass TDBAPgSQLStatementParser::GetSplitterClass() const {
  return TStatementParserClass::Of<TPgSQLStatementParser>();
}

void TPgIdentManager::GetDelimiterChars(TCharSet& chars) const {
  // The set is built from empty, so whatever the caller passed in is dropped. A colon is not
  // added, which keeps "id::text" one word.
  chars = TCharSet();
  chars.Add(QChar(9)).Add(QChar(10)).Add(QChar(13));
  chars.Add(QStringLiteral(" \"'(),;[]"));
}
