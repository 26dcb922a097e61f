/*
 * Builds and runs the part of the connection page that belongs to a SQLite file. The constructor
 * slots its own controls into the layout the base class has already made, and LoadFromOptions and
 * SaveToOptions carry their values between the page and a TSlConnectionOptions, each after the
 * base has handled the common settings. An edit in one of these controls reports through DoChange.
 * The registration at the end gives the framework a factory for the page, so callers need not know
 * this class.
 */
#include "fruSlConnectionOptions.h"

#include "SlConnectionOptions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <mutex>

TfrmSlConnectionOptions::TfrmSlConnectionOptions(QWidget* owner, bool databaseFrame,
                                                 TConnectionTunnels tunnels, bool serverOptions,
                                                 bool clientEncoding, int usage)
    : TfrmConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage) {
  setObjectName(QStringLiteral("frmSlConnectionOptions"));
  // The cast is unchecked: the base must have given this panel a QVBoxLayout by now. The position
  // then moves on with each insertion: with the database name at index 3, the key lands at 4 and
  // the two switches at 5 and 6.
  auto* controls = static_cast<QVBoxLayout*>(pnlConnectionControls->layout());
  // Below the database name, before the closing stretch.
  int at = controls->indexOf(pnlDatabaseNameLayout) + 1;

  pnlSlDatabaseKey = new QWidget(pnlConnectionControls);
  pnlSlDatabaseKey->setObjectName(QStringLiteral("pnlSlDatabaseKey"));
  auto* key = new QVBoxLayout(pnlSlDatabaseKey);
  key->setContentsMargins(8, 2, 8, 2);
  key->setSpacing(2);
  laSlDatabaseKey = new QLabel(QStringLiteral("Encryption key"), pnlSlDatabaseKey);
  edSlDatabaseKey = new QLineEdit(pnlSlDatabaseKey);
  edSlDatabaseKey->setObjectName(QStringLiteral("edSlDatabaseKey"));
  edSlDatabaseKey->setEchoMode(QLineEdit::Password);
  laSlDatabaseKey->setBuddy(edSlDatabaseKey);
  key->addWidget(laSlDatabaseKey);
  key->addWidget(edSlDatabaseKey);
  pnlSlDatabaseKey->setVisible(databaseFrame);
  controls->insertWidget(at++, pnlSlDatabaseKey);

  // Captures the insert position by reference, so the order of the calls is the order on the page.
  // The box comes back through the reference parameter, and the panel is returned so that it can
  // be hidden as a whole, margins included.
  const auto checkPanel = [&](const char* panelName, const char* boxName, const QString& caption,
                              QCheckBox*& box) {
    auto* panel = new QWidget(pnlConnectionControls);
    panel->setObjectName(QLatin1String(panelName));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 2, 8, 2);
    box = new QCheckBox(caption, panel);
    box->setObjectName(QLatin1String(boxName));
    row->addWidget(box);
    controls->insertWidget(at++, panel);
    connect(box, &QCheckBox::toggled, this, [this] { DoChange(); });
    return panel;
  };
  pnlEnableNativeForeignKeySupport =
      checkPanel("pnlEnableNativeForeignKeySupport", "chEnableNativeForeignKeySupport",
                 QStringLiteral("Enable native foreign key support"), chEnableNativeForeignKeySupport);
  pnlOpenInReadOnlyMode = checkPanel("pnlOpenInReadOnlyMode", "chOpenInReadOnlyMode",
                                     QStringLiteral("Open database in read-only mode"), chOpenInReadOnlyMode);
  // Purpose 1 (a database list of its own) shows neither switch.
  pnlEnableNativeForeignKeySupport->setVisible(usage != 1);
  pnlOpenInReadOnlyMode->setVisible(usage != 1);
  connect(edSlDatabaseKey, &QLineEdit::textChanged, this, [this] { DoChange(); });
  // The base laid its credentials out before this class's answer was known.
  pnlCredentials->setVisible(HasCredentials());
  // Comes last because it needs the finished controls, which take over the enabled state of the
  // page here.
  UpdateControlsEnabled();
}

TfrmSlConnectionOptions::~TfrmSlConnectionOptions() = default;

int TfrmSlConnectionOptions::GetContentHeight() {
  int height = TfrmConnectionOptions::GetContentHeight();
  // isHidden rather than isVisible: a widget whose window is not yet shown reports isVisible as
  // false, and the height would then come out too small.
  if (!pnlSlDatabaseKey->isHidden()) height += pnlSlDatabaseKey->sizeHint().height();
  // The two switch panels are built alike, so one size hint counts twice. The condition must match
  // the one that shows them in the constructor.
  if (GetUsage() != 1) height += 2 * pnlEnableNativeForeignKeySupport->sizeHint().height();
  return height;
}

void TfrmSlConnectionOptions::LoadFromOptions(TConnectionOptions* options) {
  TfrmConnectionOptions::LoadFromOptions(options);
  auto* sqlite = dynamic_cast<TSlConnectionOptions*>(options);
  if (!sqlite) return;
  edSlDatabaseKey->setText(sqlite->GetDatabaseKey());
  // The box knows two states: a mode other than fkmEnabled shows as unticked, and SaveToOptions
  // then writes fkmDisabled.
  chEnableNativeForeignKeySupport->setChecked(sqlite->GetInitialForeignKeyMode() ==
                                              TSlConnectionOptions::fkmEnabled);
  chOpenInReadOnlyMode->setChecked(sqlite->GetOpenInReadOnlyMode());
}

// Mirrors LoadFromOptions: options of another server kind get the base's settings and nothing
// more. The key is not trimmed, since a space can be part of it.
void TfrmSlConnectionOptions::SaveToOptions(TConnectionOptions* options) {
  TfrmConnectionOptions::SaveToOptions(options);
  auto* sqlite = dynamic_cast<TSlConnectionOptions*>(options);
  if (!sqlite) return;
  sqlite->SetDatabaseKey(edSlDatabaseKey->text());
  sqlite->SetInitialForeignKeyMode(chEnableNativeForeignKeySupport->isChecked()
                                       ? TSlConnectionOptions::fkmEnabled
                                       : TSlConnectionOptions::fkmDisabled);
  sqlite->SetOpenInReadOnlyMode(chOpenInReadOnlyMode->isChecked());
}

void TfrmSlConnectionOptions::UpdateControlsEnabled() {
  TfrmConnectionOptions::UpdateControlsEnabled();
  const bool enabled = GetControlsEnabled();
  // The base calls this while it is being made, before this class's controls exist.
  if (!chOpenInReadOnlyMode) return;
  for (QWidget* control : std::initializer_list<QWidget*>{
           laSlDatabaseKey, edSlDatabaseKey, chEnableNativeForeignKeySupport, chOpenInReadOnlyMode})
    control->setEnabled(enabled);
}

void RegisterSQLiteConnectionFrames() {
  static std::once_flag once;
  // The flag makes repeated calls harmless, even from several threads; the factory is registered
  // by the first one.
  std::call_once(once, [] {
    RegisterConnectionOptionsFrameForKind(
        QStringLiteral("sqlite"),
        [](QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels, bool serverOptions,
           bool clientEncoding, int usage) -> TfrmConnectionOptions* {
          return new TfrmSlConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding,
                                             usage);
        });
  });
}
