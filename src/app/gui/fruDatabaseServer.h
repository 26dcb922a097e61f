#pragma once
// The "Database server" combo box of the wizard's connection page: the server kinds a comparison
// can read from, in their fixed order, minus the kinds the caller excludes. GUI thread only.

#include "fruBase.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;

// The server kinds, numbered in the order they are listed; a set of kinds is a 16-bit set of
// these ordinals.
enum TDatabaseServerKind : int {
  dskMySQL,
  dskPostgreSQL,
  dskFirebird,
  dskMSSQLServer,
  dskSQLite,
  dskOracle,
  dskMaxDB,
  dskSQLAnywhere,
  dskDB2,
  dskODBC,
};
inline constexpr int kDatabaseServerKindCount = 10;
using TDatabaseServerKinds = quint16;
// The name shown for the kind and passed to the server environments.
QString DatabaseServerKindName(TDatabaseServerKind kind);

class TfrmDatabaseServer : public TfrmBase {
  Q_OBJECT
 public:
  // Offers every kind but the excluded ones; nothing is selected.
  TfrmDatabaseServer(QWidget* owner, TDatabaseServerKinds excluded);
  ~TfrmDatabaseServer() override;

  void AfterConstruction() override;

  // The selected kind's name; empty while none is selected.
  QString GetServerName() const;
  // Selects the first kind whose name equals the name, letter case ignored; leaves the selection
  // as it is when none does.
  void SelectServerName(const QString& name);
  TDatabaseServerKinds GetAvailableServers() const { return FAvailable; }
  void SetExcludedServers(TDatabaseServerKinds excluded);

  // Fired on every change of the selection.
  std::function<void(QObject*)> OnServerChanged;

  QLabel* laServer;
  QComboBox* cbServer;

 private:
  void FillServerNames();
  void cbServerNamePropertiesEditValueChanged();

  TDatabaseServerKinds FAvailable = 0;
};
