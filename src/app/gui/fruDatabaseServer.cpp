/*
 * Offers the available server kinds in a combo box and passes selection changes on to a callback.
 * The constructor builds the widgets and stores the allowed kinds as a bit mask; AfterConstruction
 * then fills the list from that mask, so exclusions have to be set before it runs. The list starts
 * with nothing selected, which GetServerName reports as an empty string.
 */
#include "fruDatabaseServer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

QString DatabaseServerKindName(TDatabaseServerKind kind) {
  // Indexed by the kind's ordinal, so the names have to stay in the order of TDatabaseServerKind.
  static const char* const names[kDatabaseServerKindCount] = {
      "MySQL",  "PostgreSQL", "Firebird",     "MS SQL Server", "SQLite",
      "Oracle", "MaxDB",      "SQL Anywhere", "DB2",           "ODBC / OLE DB"};
  return QLatin1String(names[kind]);
}

TfrmDatabaseServer::TfrmDatabaseServer(QWidget* owner, TDatabaseServerKinds excluded) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmDatabaseServer"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 6, 8, 6);
  laServer = new QLabel(QStringLiteral("Database server"), this);
  laServer->setObjectName(QStringLiteral("laServer"));
  cbServer = new QComboBox(this);
  cbServer->setObjectName(QStringLiteral("cbServer"));
  cbServer->setToolTip(QStringLiteral("Select server"));
  cbServer->setPlaceholderText(QStringLiteral("Select server"));
  cbServer->setEditable(false);
  cbServer->setMinimumWidth(200);
  laServer->setBuddy(cbServer);
  row->addWidget(laServer);
  row->addWidget(cbServer, 1);
  SetExcludedServers(excluded);
  connect(cbServer, &QComboBox::currentIndexChanged, this,
          [this] { cbServerNamePropertiesEditValueChanged(); });
}

TfrmDatabaseServer::~TfrmDatabaseServer() = default;

void TfrmDatabaseServer::AfterConstruction() {
  // A second call must not refill the list, since that would drop the selection.
  if (IsConstructed()) return;
  TfrmBase::AfterConstruction();
  FillServerNames();
}

void TfrmDatabaseServer::SetExcludedServers(TDatabaseServerKinds excluded) {
  // Ten kinds give the full mask 0x3FF; excluding dskSQLite (ordinal 4, bit 0x10) leaves 0x3EF.
  // The mask also clears the high bits that the complement sets.
  FAvailable = static_cast<TDatabaseServerKinds>(((1u << kDatabaseServerKindCount) - 1) & ~excluded);
}

void TfrmDatabaseServer::FillServerNames() {
  // Clearing and refilling can move the current index; with the signals blocked none of that
  // reaches OnServerChanged.
  const QSignalBlocker blocker(cbServer);
  cbServer->clear();
  for (int kind = 0; kind < kDatabaseServerKindCount; ++kind)
    if (FAvailable & (1u << kind)) cbServer->addItem(DatabaseServerKindName(TDatabaseServerKind(kind)));
  cbServer->setCurrentIndex(-1);
}

QString TfrmDatabaseServer::GetServerName() const {
  return cbServer->currentIndex() < 0 ? QString() : cbServer->currentText();
}

void TfrmDatabaseServer::SelectServerName(const QString& name) {
  for (int i = 0; i < cbServer->count(); ++i)
    if (cbServer->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
      // Moving to another index emits currentIndexChanged, so a selection made from code fires
      // OnServerChanged just as the user's does.
      cbServer->setCurrentIndex(i);
      return;
    }
}

void TfrmDatabaseServer::cbServerNamePropertiesEditValueChanged() {
  if (OnServerChanged) OnServerChanged(this);
}
