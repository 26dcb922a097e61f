#pragma once
// The host of a generic ODBC database, and the profile settings of generic connections: whether
// names are quoted automatically, and with which quote characters otherwise; whether data grids
// offer foreign-key lookups.
//
// Threads: used by the thread of its connection. Secrets: none.

#include "ADOConnection.h"
#include "DBAConnectInfo.h"

class TCorvaneConnection;

class TCorvaneHost : public TADOHost {
  VG_OBJECT(TCorvaneHost, TADOHost)
 public:
  using TADOHost::TADOHost;
  // The CATALOG_NAME of each row of the catalogs rowset; driver errors pass to the caller.
  void GetDatabaseNames(QStringList& strings, bool onlyConnectable) override;
  // The connection's answer.
  bool SupportsDDLTransactions() override;
  // What the source can tell besides tables: 1 when it lists foreign keys, plus 2 when it lists
  // checks. Kept apart from the server version, so that version tests of the framework are not
  // misled by it.
  int GetFeatureCode();

 private:
  TCorvaneConnection* GetCorvaneConnection();
};

class TADOConnectItem : public TConnectItem {
  Q_OBJECT
  Q_PROPERTY(bool AutoQuotes MEMBER AutoQuotes)
  Q_PROPERTY(QString OpenQuote MEMBER OpenQuote)
  Q_PROPERTY(QString CloseQuote MEMBER CloseQuote)
  Q_PROPERTY(bool DataLookups MEMBER DataLookups)
  VG_CLASS(TADOConnectItem, TConnectItem)
 public:
  using TConnectItem::TConnectItem;
  // The base settings, and the quote settings from another generic item.
  void Assign(const TPersistent* source) override;
  // The base reset, then automatic quotes and no quote characters.
  void Reset(int a, int b) override;

  bool AutoQuotes = true;
  // One character each; empty for none.
  QString OpenQuote;
  QString CloseQuote;
  // Foreign-key lookups offered in the data grids of the profile's database.
  bool DataLookups = true;
};

class TADOConnectInfo : public TConnectInfo {
  VG_CLASS(TADOConnectInfo, TConnectInfo)
 public:
  using TConnectInfo::TConnectInfo;
  TConnectItemClass GetItemClass() const override;
};
