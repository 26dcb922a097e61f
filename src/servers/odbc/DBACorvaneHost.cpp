/*
 * Answers catalog and capability questions for a generic ODBC host by passing them to its
 * connection, and copies, resets and names the class of the generic profile item. The host methods
 * reach the connection through one asserted cast, so the host must be paired with a generic
 * connection.
 */
#include "DBACorvaneHost.h"

#include "DBACorvaneConnection.h"

TCorvaneConnection* TCorvaneHost::GetCorvaneConnection() {
  auto* connection = dynamic_cast<TCorvaneConnection*>(GetConnection());
  VG_ASSERT(connection, "DBACorvaneHost: a generic host works on a generic connection");
  return connection;
}

void TCorvaneHost::GetDatabaseNames(QStringList& strings, bool) {
  strings.clear();
  ForEachSchemaRow(GetCorvaneConnection(), {adSchemaCatalogs, {}}, [&strings](const TCorvaneSchemaRow& row) {
    strings << row.value(QStringLiteral("CATALOG_NAME")).toString();
  });
}

bool TCorvaneHost::SupportsDDLTransactions() {
  return GetCorvaneConnection()->SupportsDDLTransactions();
}

int TCorvaneHost::GetFeatureCode() {
  TCorvaneConnection* connection = GetCorvaneConnection();
  // The answers add up as bits: both give 3, checks alone 2, neither 0.
  return (connection->GetSupportsForeignKeys() ? 1 : 0) + (connection->GetSupportsChecks() ? 2 : 0);
}

void TADOConnectItem::Assign(const TPersistent* source) {
  TConnectItem::Assign(source);
  // An item of another class hands over only the base settings; the four fields here then keep
  // their values.
  if (const auto* other = dynamic_cast<const TADOConnectItem*>(source)) {
    AutoQuotes = other->AutoQuotes;
    OpenQuote = other->OpenQuote;
    CloseQuote = other->CloseQuote;
    DataLookups = other->DataLookups;
  }
}

void TADOConnectItem::Reset(int a, int b) {
  TConnectItem::Reset(a, b);
  AutoQuotes = true;
  OpenQuote.clear();
  CloseQuote.clear();
  DataLookups = true;
}

TConnectItemClass TADOConnectInfo::GetItemClass() const {
  return TConnectItemClass::Of<TADOConnectItem>();
}
