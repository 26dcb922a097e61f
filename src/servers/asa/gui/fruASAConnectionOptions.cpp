/*
 * Builds the connection frame for SQL Anywhere by adding an engine name to the framework's server
 * options and two switches to its database frame. Loading and saving run the base class first and
 * then copy the extra values, provided the options are of the SQL Anywhere type. Edits are
 * reported through DoChange or OnChange. The engine button runs a search in a dialog and copies
 * the chosen engine into host, name and port. The search and the modal run are replaceable
 * functions, so both can be driven without a network or a user.
 */
#include "fruASAConnectionOptions.h"

#include "ASAConnection.h"
#include "ASAEngineLocator.h"
#include "dmImages.h"
#include "fuSelectSingleItem.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The picture of an engine in the engine dialog's rows.
constexpr int kEngineImageIndex = 24;

}  // namespace

// ---- database name with start and stop ----

TfrmASAConnectionDatabase::TfrmASAConnectionDatabase(QWidget* owner, TSelectDatabaseStrategy* strategy)
    : TfrmConnectionDatabase(owner, strategy) {
  setObjectName(QStringLiteral("frmASAConnectionDatabase"));
  laDBName->setText(QStringLiteral("Database name or file"));
  pnlAutoStartStop = new QWidget(this);
  pnlAutoStartStop->setObjectName(QStringLiteral("pnlAutoStartStop"));
  cbAutoStartDatabase = new QCheckBox(QStringLiteral("Start database before connection"), pnlAutoStartStop);
  cbAutoStartDatabase->setObjectName(QStringLiteral("cbAutoStartDatabase"));
  cbAutoStopDatabase = new QCheckBox(QStringLiteral("Stop database after last disconnect"), pnlAutoStartStop);
  cbAutoStopDatabase->setObjectName(QStringLiteral("cbAutoStopDatabase"));
  auto* column = new QVBoxLayout(pnlAutoStartStop);
  column->setContentsMargins(0, 4, 0, 0);
  column->setSpacing(2);
  column->addWidget(cbAutoStartDatabase);
  column->addWidget(cbAutoStopDatabase);
  // The cast is unchecked: it relies on the base frame having a vertical box layout, to whose end
  // the switches are added.
  static_cast<QVBoxLayout*>(layout())->addWidget(pnlAutoStartStop);
  for (QCheckBox* box : {cbAutoStartDatabase, cbAutoStopDatabase})
    connect(box, &QCheckBox::toggled, this, [this] {
      // OnChange is read at the moment of the toggle, so a handler assigned after construction is
      // called too, and an unset one is tolerated.
      if (OnChange) OnChange(this);
    });
}

void TfrmASAConnectionDatabase::EnabledChanged(bool enabled) {
  TfrmConnectionDatabase::EnabledChanged(enabled);
  cbAutoStartDatabase->setEnabled(enabled);
  cbAutoStopDatabase->setEnabled(enabled);
}

void TfrmASAConnectionDatabase::AfterLoad(TConnectionOptions* options) {
  TfrmConnectionDatabase::AfterLoad(options);
  // Options of another kind fail the cast, and the switches then keep the state they had.
  if (auto* asa = dynamic_cast<TASAConnectionOptions*>(options)) {
    cbAutoStartDatabase->setChecked(asa->GetAutoStartDatabase());
    cbAutoStopDatabase->setChecked(asa->GetAutoStopDatabase());
  }
}

void TfrmASAConnectionDatabase::AfterSave(TConnectionOptions* options) {
  TfrmConnectionDatabase::AfterSave(options);
  if (auto* asa = dynamic_cast<TASAConnectionOptions*>(options)) {
    asa->SetAutoStartDatabase(cbAutoStartDatabase->isChecked());
    asa->SetAutoStopDatabase(cbAutoStopDatabase->isChecked());
  }
}

// ---- connection options ----

TfrmASAConnectionOptions::TfrmASAConnectionOptions(QWidget* owner, bool databaseFrame,
                                                   TConnectionTunnels tunnels, bool serverOptions,
                                                   bool clientEncoding, int usage)
    : TfrmConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage),
      ExecuteEngineDialog([](TfmSelectSingleItem* dialog) { return dialog->Execute(); }),
      LocateEngines([] { return LocateASAEngines(); }) {
  // Both replaceable functions are already set in the initializer list, so a caller can exchange
  // them as soon as the constructor has returned.
  setObjectName(QStringLiteral("frmASAConnectionOptions"));
  // The engine name under host and port.
  pnlEngineName = new QWidget(pnlServerOptions);
  pnlEngineName->setObjectName(QStringLiteral("pnlEngineName"));
  edEngineName = new QLineEdit(pnlEngineName);
  edEngineName->setObjectName(QStringLiteral("edEngineName"));
  buEngineName = new QToolButton(pnlEngineName);
  buEngineName->setObjectName(QStringLiteral("buEngineName"));
  buEngineName->setText(QStringLiteral("..."));
  buEngineName->setToolTip(QStringLiteral("Select a running engine"));
  auto* row = new QHBoxLayout(pnlEngineName);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addWidget(edEngineName, 1);
  row->addWidget(buEngineName);
  laEngineName = CreateBuddyLabel(QStringLiteral("Engine name"), edEngineName, pnlServerOptions,
                                  QStringLiteral("laEngineName"));
  // Another unchecked cast: the base class must have laid its server panel out as a grid and left
  // rows 2 and 3 free. Label and edit each take one row and span both columns.
  auto* grid = static_cast<QGridLayout*>(pnlServerOptions->layout());
  grid->addWidget(laEngineName, 2, 0, 1, 2);
  grid->addWidget(pnlEngineName, 3, 0, 1, 2);

  // The database frame with the start and stop switches (the base made its own one).
  RecreateDatabaseFrame();

  connect(edEngineName, &QLineEdit::textChanged, this, [this] { DoChange(); });
  connect(buEngineName, &QToolButton::clicked, this, [this] { edEngineNamePropertiesButtonClick(); });
  // While the base constructor runs, virtual calls reach only the base version, so the engine
  // controls get their enabled state here. The height is worked out afterwards, when all the rows
  // exist.
  UpdateControlsEnabled();
  UpdateMinimumHeight();
  resize(width(), GetContentHeight());
}

// The base constructor cannot reach this override for the same reason of virtual calls, which is
// why the constructor above has the database frame made a second time.
TfrmConnectionDatabase* TfrmASAConnectionOptions::CreateDatabaseFrameInstance(
    QWidget* owner, TSelectDatabaseStrategy* strategy) {
  return new TfrmASAConnectionDatabase(owner, strategy);
}

bool TfrmASAConnectionOptions::IsDatabaseRequired() {
  // An edit that does not exist yet counts as no engine name, so the database is then required.
  return !edEngineName || edEngineName->text().isEmpty();
}

bool TfrmASAConnectionOptions::CanListDatabases() {
  // Naming an engine is a condition on top of the base class's own, and it is tested first; a
  // missing edit or a text of blanks gives false without asking the base class.
  return edEngineName && !edEngineName->text().trimmed().isEmpty() &&
         TfrmConnectionOptions::CanListDatabases();
}

void TfrmASAConnectionOptions::LoadFromOptions(TConnectionOptions* options) {
  TfrmConnectionOptions::LoadFromOptions(options);
  // setText emits textChanged when the text differs from the one shown, so loading can run
  // DoChange just as typing does.
  if (auto* asa = dynamic_cast<TASAConnectionOptions*>(options)) edEngineName->setText(asa->GetEngineName());
}

void TfrmASAConnectionOptions::SaveToOptions(TConnectionOptions* options) {
  TfrmConnectionOptions::SaveToOptions(options);
  // Options of another kind still receive what the base class saves; only the engine name is left
  // out.
  if (auto* asa = dynamic_cast<TASAConnectionOptions*>(options)) asa->SetEngineName(edEngineName->text());
}

void TfrmASAConnectionOptions::UpdateControlsEnabled() {
  TfrmConnectionOptions::UpdateControlsEnabled();
  // Called by the base constructor before the edit exists.
  if (!edEngineName) return;
  const bool enabled = GetControlsEnabled();
  edEngineName->setEnabled(enabled);
  buEngineName->setEnabled(enabled);
  laEngineName->setEnabled(enabled);
}

void TfrmASAConnectionOptions::FillEngines(TfmSelectSingleItem* dialog) {
  // An empty list does not tell why it is empty, so the tool is looked up separately. The result
  // only chooses the wording of the note and does not stop the search.
  const bool installed = !FindDblocate().isEmpty();
  const QList<TEngineInfo> engines = LocateEngines ? LocateEngines() : QList<TEngineInfo>();
  for (const TEngineInfo& engine : engines) dialog->AddEngine(engine);
  // With no engines, the note about the missing tool appears only if a search function is set and
  // the tool was not found. With an unset search function, or the tool present, the note says that
  // no engine answered. Once engines are listed the note is emptied.
  if (engines.isEmpty())
    dialog->SetNote(installed || !LocateEngines
                        ? QStringLiteral("No engine answered. Type the engine name, host and port.")
                        : QStringLiteral("The engine search needs the SQL Anywhere client's dblocate tool, "
                                         "which is not installed. Type the engine name, host and port."));
  else
    dialog->SetNote(QString());
}

void TfrmASAConnectionOptions::edEngineNamePropertiesButtonClick() {
  TfmSelectSingleItem dialog(
      nullptr, [this](TfmSelectSingleItem* d) { FillEngines(d); }, true, kEngineImageIndex,
      &GetImagesModule()->ImageList, QStringLiteral("Select engine form"));
  dialog.AfterConstruction();
  // An unset ExecuteEngineDialog counts as cancelled. Nothing has been written so far, so
  // cancelling, or closing with no row chosen, leaves host, engine name and port as they were.
  if (!ExecuteEngineDialog || !ExecuteEngineDialog(&dialog)) return;
  TEngineInfo engine;
  if (!dialog.GetSelection(engine)) return;
  // All three are taken from the same engine, since a name combined with another engine's host or
  // port would describe no engine that was found.
  cbHost->setEditText(engine.Address);
  edEngineName->setText(engine.EngineName);
  edPort->setValue(engine.Port);
}

void RegisterASAConnectionOptionsFrame() {
  // The maker captures nothing, so the same one can serve both registrations: by class name and by
  // database kind. Both lookups therefore build the same frame with the same arguments.
  const auto maker = [](QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels, bool serverOptions,
                        bool clientEncoding, int usage) -> TfrmConnectionOptions* {
    return new TfrmASAConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage);
  };
  RegisterConnectionOptionsFrameClass(QStringLiteral("TfrmASAConnectionOptions"), maker);
  // The wizard's source page builds the frame of the source's kind.
  RegisterConnectionOptionsFrameForKind(QStringLiteral("sql_anywhere"), maker);
}
