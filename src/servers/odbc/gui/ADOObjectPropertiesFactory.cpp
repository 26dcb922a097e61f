/*
 * Picks the query builder by the server recognised behind a generic connection, and registers the
 * module's two frames.
 */
#include "ADOObjectPropertiesFactory.h"

#include "DBAADOClassManager.h"
#include "DBACorvaneConnection.h"
#include "fruADOConnectionOptions.h"
#include "fruADOProfileProperties.h"

QString TADOObjectPropertiesFactory::GetQueryBuilderClassName(TMetaDatabase* database) {
  // Without a generic connection the tests are skipped; that case and a server that none of them
  // recognises both end at the base answer below.
  if (const TCorvaneConnection* c = CorvaneConnectionOf(database)) {
    if (c->IsMSSQL() || c->IsMSJet()) return QStringLiteral("TMSSQLQueryBuilder");
    if (c->IsMySQL()) return QStringLiteral("TMySQLQueryBuilder");
    if (c->IsPostgreSQL()) return QStringLiteral("TPgSQLQueryBuilder");
    if (c->IsFirebird()) return QStringLiteral("TInterBaseQueryBuilder");
    if (c->IsOracle()) return QStringLiteral("TOracleQueryBuilder");
    if (c->IsDB2()) return QStringLiteral("TDb2QueryBuilder");
  }
  return TDBAObjectPropertiesFactory::GetQueryBuilderClassName(database);
}

void RegisterADOFrames() {
  RegisterADOConnectionOptionsFrame();
  RegisterADOProfilePropertiesFrame();
}
