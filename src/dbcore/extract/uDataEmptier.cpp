/*
 * Empties a data container by asking it for its delete SQL and running that on the connection,
 * with a do-nothing emptier for containers where no work is wanted.
 */
#include "uDataEmptier.h"

#include "DBACoreHost.h"

TDataContainerEmptier::TDataContainerEmptier(TEngConnection* connection, const IDataContainerPtr& container)
    : FConnection(connection), FContainer(container) {
  VG_ASSERT(connection, "DBACoreHost: emptier without connection");
  VG_ASSERT(container, "DBACoreHost: emptier without data container");
}

void TDataContainerEmptier::Empty(bool truncate) {
  QString sql;
  FContainer->GetDeleteAllSQL(truncate, sql);
  FConnection->ExecSQL(sql, false);
}

IDataEmptierPtr GetNullDataEmptier() {
  static const IDataEmptierPtr instance = std::make_shared<TNullDataEmptier>();
  return instance;
}

TDataEmptinessAbility::TDataEmptinessAbility(bool canEmpty, const IDataEmptierPtr& emptier)
    : FCanEmpty(canEmpty), FEmptier(emptier) {
  // An emptier is required even when canEmpty is false; GetNullDataEmptier serves there, so
  // callers of GetEmptier need no null check.
  VG_ASSERT(emptier, "uDataEmptier: no emptier");
}

IDataEmptinessAbilityPtr CreateDataEmptinessAbility(bool canEmpty, const IDataEmptierPtr& emptier) {
  return std::make_shared<TDataEmptinessAbility>(canEmpty, emptier);
}
