/*
 * Edits the settings of a database connection: host, port, credentials, client encoding and
 * database name, with an optional tunnel frame above them. Which parts appear, load and save
 * depends on the constructor's arguments and on what the current server kind supports, much of it
 * asked through a replaceable helper. Options come in through AssignOptions and leave through
 * SaveToOptions, while edits are reported through OnChange. Opening the database list goes from
 * the combo box to its frame, on to the strategy and back to the connection frame, which asks the
 * server using the values on screen. CreateConnectionOptionsFrame picks the frame class and
 * completes its construction.
 */
#include "fruConnectionOptions.h"

#include "DBACoreClassManager.h"
#include "DBACoreDictionary.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "Host.h"
#include "fuLoginDialog.h"
#include "uConnectTimeout.h"
#include "uConnectionOptions.h"
#include "uHTTPTunnelWarning.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Listing databases waits at most this long for the server (the options may ask for less).
constexpr int kListConnectTimeout = 10;

// Null when there is no class manager. Callers test for it and treat the feature they ask about as
// absent.
const TDBACoreClassManagerMeta* CurrentKind() {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods() : nullptr;
}

// Runs enter when the focus comes into the control (or a child of it) from outside, exit when it
// leaves it.
void WatchFocus(QWidget* control, std::function<void()> enter, std::function<void()> exit) {
  // A null widget, which Qt reports when the focus enters or leaves the application, takes no step
  // in the loop and counts as outside. Switching to another program therefore runs exit, and
  // coming back runs enter.
  auto inside = [control](QWidget* w) {
    for (; w; w = w->parentWidget())
      if (w == control) return true;
    return false;
  };
  // The control is the context object, so Qt drops this connection when the control is destroyed.
  // Handlers that capture the control's owner need an earlier disconnect, which both frame
  // destructors make.
  QObject::connect(qApp, &QApplication::focusChanged, control,
                   [inside, enter = std::move(enter), exit = std::move(exit)](QWidget* old, QWidget* now) {
                     // Comparing both ends filters out inner moves: from one child of the control
                     // to another, was and is are both true and neither handler runs.
                     const bool was = inside(old), is = inside(now);
                     if (!was && is && enter) enter();
                     if (was && !is && exit) exit();
                   });
}

// Restores the normal cursor however the listing ends.
struct TListingCursor {
  TListingCursor() { SetScreenCursor(Qt::WaitCursor); }
  ~TListingCursor() { SetScreenCursor(Qt::ArrowCursor); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Helper and strategies

bool TConnectionOptionsFrameHelper::SupportsHTTPTunnel() {
  // This default helper asks the current server kind anew on each call and keeps no answer of its
  // own. With no kind, the feature is reported as unsupported. The four methods below work the
  // same way.
  const TDBACoreClassManagerMeta* kind = CurrentKind();
  return kind && kind->SupportsHTTPTunnel();
}

bool TConnectionOptionsFrameHelper::IsFileDatabase() {
  const TDBACoreClassManagerMeta* kind = CurrentKind();
  return kind && kind->IsFileDatabase();
}

bool TConnectionOptionsFrameHelper::CanListDatabases() {
  const TDBACoreClassManagerMeta* kind = CurrentKind();
  return kind && kind->CanListDatabases();
}

bool TConnectionOptionsFrameHelper::SupportsSSHTunnel() {
  const TDBACoreClassManagerMeta* kind = CurrentKind();
  return kind && kind->SupportsSSHTunnel();
}

bool TConnectionOptionsFrameHelper::SupportsWindowsAuth() {
  const TDBACoreClassManagerMeta* kind = CurrentKind();
  return kind && kind->SupportsWindowsAuth();
}

// Changes name only when a file was chosen. An empty answer counts as a cancel, and without a form
// manager there is nothing to ask, so both return false and the caller keeps its text.
bool TConnectedSelectDatabaseStrategy::SelectDatabase(QString& name) {
  if (!FFormManager) return false;
  const QString chosen = FFormManager->ChooseDatabaseFileName(name);
  if (chosen.isEmpty()) return false;
  name = chosen;
  return true;
}

// Errors are suppressed because this runs while the list is opening: a failure becomes a message
// under the box instead of an exception passing through showPopup.
void TConnectedSelectDatabaseStrategy::FillDatabaseNames(QStringList& names) {
  FFrame->FetchDatabaseNames(names, true);
}

// ---------------------------------------------------------------------------------------------------
// Database-name frame

TDatabaseNameCombo::TDatabaseNameCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Pressing Enter must not add the typed name to the list, and with the completer removed below
  // Qt does not complete a name from the list while it is typed.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  setMaxVisibleItems(15);
}

// The handler has to run before the base call, so that the popup opens with the fresh names. With
// the list switched off nothing opens, even when ClickButton(0) asks for it.
void TDatabaseNameCombo::showPopup() {
  if (!FListButton) return;
  if (OnBeforeDropDown) OnBeforeDropDown();
  QComboBox::showPopup();
}

void TDatabaseNameCombo::SetListButton(bool value) {
  FListButton = value;
  // Without the list the box is a plain edit: no arrow to invite a click.
  setStyleSheet(value ? QString() : QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
  // Clearing an editable combo box also clears its edit text, so the name is kept aside and put
  // back once the items are gone.
  if (!value) {
    const QString text = currentText();
    clear();
    setEditText(text);
  }
}

// The strategy answers browsing and listing. With a null strategy the frame falls back to OnBrowse
// and OnFillList. The pointer is used on later clicks, so the strategy must stay alive as long as
// the frame can receive them.
TfrmConnectionDatabase::TfrmConnectionDatabase(QWidget* owner, TSelectDatabaseStrategy* strategy)
    : TfrmDBALocalized(owner), FStrategy(strategy) {
  setObjectName(QStringLiteral("frmConnectionDatabase"));
  auto* pnl = new QWidget(this);
  pnl->setObjectName(QStringLiteral("pnlDatabaseNameControls"));
  cbDBName = new TDatabaseNameCombo(pnl);
  cbDBName->setObjectName(QStringLiteral("cbDBName"));
  laDBName = CreateBuddyLabel(QStringLiteral("Database name"), cbDBName, pnl, QStringLiteral("laDBName"));
  buBrowse = new QToolButton(pnl);
  buBrowse->setObjectName(QStringLiteral("buBrowse"));
  buBrowse->setText(QStringLiteral("..."));
  buBrowse->setToolTip(QStringLiteral("Browse for the database file"));
  buBrowse->setVisible(false);
  laListMessage = new QLabel(pnl);
  laListMessage->setObjectName(QStringLiteral("laListMessage"));
  laListMessage->setWordWrap(true);
  QPalette warning = laListMessage->palette();
  warning.setColor(QPalette::WindowText, QColor(0xB0, 0x30, 0x00));
  laListMessage->setPalette(warning);
  laListMessage->setVisible(false);
  auto* grid = new QGridLayout(pnl);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(2);
  grid->addWidget(laDBName, 0, 0, 1, 2);
  grid->addWidget(cbDBName, 1, 0);
  grid->addWidget(buBrowse, 1, 1);
  grid->addWidget(laListMessage, 2, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnl);

  // Runs at each opening of the list, so the names are fetched with the connection values of that
  // moment.
  cbDBName->OnBeforeDropDown = [this] { FillList(); };
  connect(buBrowse, &QToolButton::clicked, this, [this] { ClickButton(1); });
  connect(cbDBName, &QComboBox::editTextChanged, this, [this] {
    if (OnChange) OnChange(this);
  });
  WatchFocus(
      cbDBName,
      [this] {
        if (OnEnter) OnEnter(cbDBName);
      },
      [this] {
        if (OnExit) OnExit(cbDBName);
      });
}

TfrmConnectionDatabase::~TfrmConnectionDatabase() {
  // The box goes later, with the children: no focus change may reach the handlers that go now.
  QObject::disconnect(qApp, &QApplication::focusChanged, cbDBName, nullptr);
}

QString TfrmConnectionDatabase::GetDatabaseName() const {
  return cbDBName->currentText();
}

void TfrmConnectionDatabase::SetDatabaseName(const QString& name) {
  cbDBName->setEditText(name);
}

void TfrmConnectionDatabase::SetControlsEnabled(bool enabled) {
  laDBName->setEnabled(enabled);
  cbDBName->setEnabled(enabled);
  buBrowse->setEnabled(enabled);
  EnabledChanged(enabled);
}

void TfrmConnectionDatabase::SetBrowseButton(bool value) {
  if (value == FBrowse) return;
  FBrowse = value;
  buBrowse->setVisible(value);
}

void TfrmConnectionDatabase::SetListButton(bool value) {
  cbDBName->SetListButton(value);
}

void TfrmConnectionDatabase::LoadFromOptions(TConnectionOptions* options) {
  SetDatabaseName(options->GetDatabase());
  AfterLoad(options);
}

void TfrmConnectionDatabase::SaveToOptions(TConnectionOptions* options) {
  options->SetDatabase(GetDatabaseName());
  AfterSave(options);
}

// Button 0 is the list and button 1 is browsing, the same numbers ClickButton takes. With browsing
// off the count is 1, so index 1 is out of range.
int TfrmConnectionDatabase::ButtonCount() const {
  return FBrowse ? 2 : 1;
}

// Index 1 is ignored while browsing is off. A strategy takes precedence over OnBrowse, and the
// text changes only if the strategy reports a choice.
void TfrmConnectionDatabase::ClickButton(int index) {
  if (index == 0) {
    cbDBName->showPopup();
    return;
  }
  if (index != 1 || !FBrowse) return;
  if (FStrategy) {
    QString name = GetDatabaseName();
    if (FStrategy->SelectDatabase(name)) SetDatabaseName(name);
  } else if (OnBrowse) {
    OnBrowse(this);
  }
}

// The names start as the current items, so a source that leaves the list untouched keeps what was
// there. FetchDatabaseNames does that when the server kind cannot list databases.
void TfrmConnectionDatabase::FillList() {
  QStringList names;
  for (int i = 0; i < cbDBName->count(); ++i) names << cbDBName->itemText(i);
  if (FStrategy)
    FStrategy->FillDatabaseNames(names);
  else if (OnFillList)
    OnFillList(this, names);
  const QString text = cbDBName->currentText();
  // Clearing wipes the edit text, and adding items to an empty combo box selects the first one.
  // The typed name is therefore restored afterwards, and the blocked signals keep these passing
  // texts from being reported through OnChange as edits.
  const QSignalBlocker block(cbDBName);
  cbDBName->clear();
  cbDBName->addItems(names);
  cbDBName->setEditText(text);
}

// An empty text hides the label, so that it takes no height in the grid.
void TfrmConnectionDatabase::SetListMessage(const QString& text) {
  laListMessage->setText(text);
  laListMessage->setVisible(!text.isEmpty());
}

QString TfrmConnectionDatabase::GetListMessage() const {
  return laListMessage->text();
}

// ---------------------------------------------------------------------------------------------------
// Connection options frame

TfrmConnectionOptions::TfrmConnectionOptions(QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels,
                                             bool serverOptions, bool clientEncoding, int usage)
    : TfrmDBALocalized(owner),
      FDatabaseFrame(databaseFrame),
      FTunnels(tunnels),
      FServerOptions(serverOptions),
      FClientEncoding(clientEncoding),
      FUsage(usage) {
  setObjectName(QStringLiteral("frmConnectionOptions"));
  bvTop = new QFrame(this);
  bvTop->setObjectName(QStringLiteral("bvTop"));
  bvTop->setFrameShape(QFrame::HLine);
  bvTop->setFrameShadow(QFrame::Sunken);
  // Stays hidden until CreateConnectionTypeFrame has a tunnel frame for it to separate from the
  // rest.
  bvTop->setVisible(false);
  pnlConnectionControls = new QWidget(this);
  pnlConnectionControls->setObjectName(QStringLiteral("pnlConnectionControls"));

  pnlServerOptions = new QWidget(pnlConnectionControls);
  pnlServerOptions->setObjectName(QStringLiteral("pnlServerOptions"));
  cbHost = CreateMRUEdit(pnlServerOptions, QStringLiteral("cbHost"));
  laHostName = CreateBuddyLabel(QStringLiteral("Host name"), cbHost, pnlServerOptions, QStringLiteral("laHostName"));
  edPort = new QSpinBox(pnlServerOptions);
  edPort->setObjectName(QStringLiteral("edPort"));
  // The full range of a TCP port number. The spin box clamps a value outside it.
  edPort->setRange(0, 65535);
  edPort->setMinimumWidth(90);
  laPortNum = CreateBuddyLabel(QStringLiteral("Port number"), edPort, pnlServerOptions, QStringLiteral("laPortNum"));
  auto* server = new QGridLayout(pnlServerOptions);
  server->setContentsMargins(8, 4, 8, 4);
  server->setVerticalSpacing(2);
  server->addWidget(laHostName, 0, 0);
  server->addWidget(laPortNum, 0, 1);
  server->addWidget(cbHost, 1, 0);
  server->addWidget(edPort, 1, 1);
  server->setColumnStretch(0, 1);

  pnlCredentials = new QWidget(pnlConnectionControls);
  pnlCredentials->setObjectName(QStringLiteral("pnlCredentials"));
  pnlUserNamePassword = new QWidget(pnlCredentials);
  pnlUserNamePassword->setObjectName(QStringLiteral("pnlUserNamePassword"));
  edUserName = new QLineEdit(pnlUserNamePassword);
  edUserName->setObjectName(QStringLiteral("edUserName"));
  laUserName = CreateBuddyLabel(QStringLiteral("User name"), edUserName, pnlUserNamePassword, QStringLiteral("laUserName"));
  edPassword = CreateSecretEdit(pnlUserNamePassword, QStringLiteral("edPassword"));
  laPassword = CreateBuddyLabel(QStringLiteral("Password"), edPassword, pnlUserNamePassword, QStringLiteral("laPassword"));
  auto* credentials = new QGridLayout(pnlUserNamePassword);
  credentials->setContentsMargins(0, 0, 0, 0);
  credentials->setVerticalSpacing(2);
  credentials->addWidget(laUserName, 0, 0);
  credentials->addWidget(laPassword, 0, 1);
  credentials->addWidget(edUserName, 1, 0);
  credentials->addWidget(edPassword, 1, 1);
  pnlClientEncoding = new QWidget(pnlCredentials);
  pnlClientEncoding->setObjectName(QStringLiteral("pnlClientEncoding"));
  cbClientEncoding = new QComboBox(pnlClientEncoding);
  cbClientEncoding->setObjectName(QStringLiteral("cbClientEncoding"));
  cbClientEncoding->setEditable(true);
  laClientEncoding = CreateBuddyLabel(QStringLiteral("Client encoding"), cbClientEncoding, pnlClientEncoding,
                                 QStringLiteral("laClientEncoding"));
  auto* encoding = new QVBoxLayout(pnlClientEncoding);
  encoding->setContentsMargins(0, 0, 0, 0);
  encoding->setSpacing(2);
  encoding->addWidget(laClientEncoding);
  encoding->addWidget(cbClientEncoding);
  auto* credentialsRow = new QHBoxLayout(pnlCredentials);
  credentialsRow->setContentsMargins(8, 4, 8, 4);
  credentialsRow->addWidget(pnlUserNamePassword, 1);
  credentialsRow->addWidget(pnlClientEncoding);

  pnlDatabaseNameLayout = new QWidget(pnlConnectionControls);
  pnlDatabaseNameLayout->setObjectName(QStringLiteral("pnlDatabaseNameLayout"));
  pnlDatabaseName = new QWidget(pnlDatabaseNameLayout);
  pnlDatabaseName->setObjectName(QStringLiteral("pnlDatabaseName"));
  auto* databaseLayout = new QVBoxLayout(pnlDatabaseNameLayout);
  databaseLayout->setContentsMargins(8, 4, 8, 4);
  databaseLayout->addWidget(pnlDatabaseName);
  // The layout is installed while still empty, because CreateDatabaseFrame adds its frame through
  // layout(), which would be null otherwise.
  new QVBoxLayout(pnlDatabaseName);
  pnlDatabaseName->layout()->setContentsMargins(0, 0, 0, 0);

  pnlUseWindowsAuth = new QWidget(pnlConnectionControls);
  pnlUseWindowsAuth->setObjectName(QStringLiteral("pnlUseWindowsAuth"));
  chUseWindowsAuth = new QCheckBox(QStringLiteral("Use &Windows authentication"), pnlUseWindowsAuth);
  chUseWindowsAuth->setObjectName(QStringLiteral("chUseWindowsAuth"));
  auto* auth = new QVBoxLayout(pnlUseWindowsAuth);
  auth->setContentsMargins(8, 4, 8, 4);
  auth->addWidget(chUseWindowsAuth);

  auto* controls = new QVBoxLayout(pnlConnectionControls);
  controls->setContentsMargins(0, 0, 0, 0);
  controls->setSpacing(0);
  controls->addWidget(pnlServerOptions);
  controls->addWidget(pnlUseWindowsAuth);
  controls->addWidget(pnlCredentials);
  controls->addWidget(pnlDatabaseNameLayout);
  controls->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bvTop);
  layout->addWidget(pnlConnectionControls, 1);

  // The order matters: both frame builders ask the helper, and InitControls shows the database
  // panel only if its frame already exists.
  SetHelperClass(nullptr);
  if (FTunnels != 0) CreateConnectionTypeFrame();
  if (FDatabaseFrame) CreateDatabaseFrame();
  InitControls();

  connect(cbHost, &QComboBox::editTextChanged, this, [this] {
    DoChange();
    if (OnHostChange) OnHostChange(cbHost);
  });
  connect(edPort, &QSpinBox::valueChanged, this, [this] { DoChange(); });
  connect(edUserName, &QLineEdit::textChanged, this, [this] { DoChange(); });
  // The warning depends on the password text, so it is brought up to date before the owner hears
  // of the change.
  connect(edPassword, &QLineEdit::textChanged, this, [this] {
    UpdatePasswordWarning();
    DoChange();
  });
  connect(cbClientEncoding, &QComboBox::editTextChanged, this, [this] { DoChange(); });
  // The tick decides whether user name and password can be edited, so the enabled states are
  // worked out again here, and the tunnel frame refreshes its own controls.
  connect(chUseWindowsAuth, &QCheckBox::toggled, this, [this] {
    DoChange();
    UpdateControlsEnabled();
    if (FConnectionTypeFrame) FConnectionTypeFrame->UpdateControls();
  });
  WatchFocus(
      cbHost,
      [this] {
        if (OnHostEnter) OnHostEnter(cbHost);
      },
      [this] {
        if (OnHostExit) OnHostExit(cbHost);
      });
  UpdateControlsEnabled();
  UpdateMinimumHeight();
  resize(width(), GetContentHeight());
}

void TfrmConnectionOptions::UpdateMinimumHeight() {
  // Parts shown, hidden or replaced while the frame itself is hidden leave the layouts' sizes
  // stale: a layout keeps the size hint of each widget it holds until that widget says it changed
  // (a kind's own database frame replacing the plain one would keep the plain one's height).
  for (QWidget* child : findChildren<QWidget*>()) child->updateGeometry();
  // Drops the sizes the layouts have cached. This has to precede GetContentHeight, which adds up
  // size hints that would otherwise be stale.
  for (QLayout* layout : findChildren<QLayout*>()) layout->invalidate();
  const int content = GetContentHeight();
  setMinimumHeight(content);
  // The frame only grows here. With a content height of 200, a frame 150 high becomes 200, while
  // one 260 high stays as it is.
  if (height() < content) resize(width(), content);
}

TfrmConnectionOptions::~TfrmConnectionOptions() {
  // The host box is deleted later, with the other children, when OnHostEnter and OnHostExit are
  // already gone. A focus change in between must not reach them.
  QObject::disconnect(qApp, &QApplication::focusChanged, cbHost, nullptr);
}

// A null class selects the default helper. Frames already built are left alone;
// CreateConnectionTypeFrame and RecreateDatabaseFrame build them again with the new helper's
// answers.
void TfrmConnectionOptions::SetHelperClass(TConnectionOptionsFrameHelperClass helperClass) {
  FHelper = helperClass ? helperClass() : std::make_unique<TConnectionOptionsFrameHelper>();
}

// Picks the tunnel frame from what the caller allows in FTunnels and what the helper reports as
// supported. If the caller allows both but only SSH is supported, the first test fails and the
// second creates the SSH frame. If nothing matches, there is no tunnel frame, and the other
// methods check for that null.
void TfrmConnectionOptions::CreateConnectionTypeFrame() {
  delete FConnectionTypeFrame;
  FConnectionTypeFrame = nullptr;
  const bool ssh = FHelper->SupportsSSHTunnel();
  const bool http = FHelper->SupportsHTTPTunnel();
  if (ssh && http && FTunnels == (ctSSH | ctHTTP))
    FConnectionTypeFrame = new TfrmConnectionType_SSH_HTTP(this);
  else if (ssh && (FTunnels & ctSSH))
    FConnectionTypeFrame = new TfrmConnectionType_SSH(this);
  else if (http && (FTunnels & ctHTTP))
    FConnectionTypeFrame = new TfrmConnectionType_HTTP(this);
  bvTop->setVisible(FConnectionTypeFrame != nullptr);
  if (!FConnectionTypeFrame) return;
  FConnectionTypeFrame->AfterConstruction();
  // The cast relies on the constructor having given this frame a QVBoxLayout. Index 0 puts the
  // tunnel frame above the separating line.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, FConnectionTypeFrame);
  // The tunnel URL is one of the two inputs of the password warning, so the warning is renewed
  // before the change is reported.
  FConnectionTypeFrame->OnChange = [this](QObject*) {
    UpdatePasswordWarning();
    DoChange();
  };
  // Qt's default tab order follows creation, and this frame is created after the panels below it,
  // so its place in front must be set explicitly.
  setTabOrder(FConnectionTypeFrame, pnlConnectionControls);
}

TfrmConnectionDatabase* TfrmConnectionOptions::CreateDatabaseFrameInstance(QWidget* owner,
                                                                         TSelectDatabaseStrategy* strategy) {
  return new TfrmConnectionDatabase(owner, strategy);
}

// Deletes the old frame before CreateDatabaseFrame replaces the strategy, because the old frame
// still points to the old strategy. A name typed into the old frame is not carried over, so the
// options should be loaded after this call.
void TfrmConnectionOptions::RecreateDatabaseFrame() {
  if (!FDatabaseFrame) return;
  delete FDatabaseNameFrame;
  FDatabaseNameFrame = nullptr;
  CreateDatabaseFrame();
}

void TfrmConnectionOptions::CreateDatabaseFrame() {
  // The cast gives null when the form manager is of another type. The strategy then declines to
  // browse, while listing still works because it goes through this frame.
  FStrategy = std::make_unique<TConnectedSelectDatabaseStrategy>(
      dynamic_cast<TDBAFormManager*>(GetFormManager()), this);
  FDatabaseNameFrame = CreateDatabaseFrameInstance(pnlDatabaseName, FStrategy.get());
  FDatabaseNameFrame->AfterConstruction();
  pnlDatabaseName->layout()->addWidget(FDatabaseNameFrame);
  FDatabaseNameFrame->SetBrowseButton(FHelper->IsFileDatabase());
  FDatabaseNameFrame->SetListButton(FHelper->CanListDatabases());
  // The lambdas look at the owner's handlers when the event happens, so those may be assigned
  // after the frame is built.
  FDatabaseNameFrame->OnEnter = [this](QObject* sender) {
    if (OnDatabaseEnter) OnDatabaseEnter(sender);
  };
  FDatabaseNameFrame->OnExit = [this](QObject* sender) {
    if (OnDatabaseExit) OnDatabaseExit(sender);
  };
  FDatabaseNameFrame->OnChange = [this](QObject* sender) {
    DoChange();
    if (OnDatabaseChange) OnDatabaseChange(sender);
  };
}

// The caller must have asked for the encoding and the server kind must support it. Showing,
// loading and saving share this test, so a box that is not offered does not overwrite the encoding
// in the options.
bool TfrmConnectionOptions::ClientEncodingApplies() {
  const TDBACoreClassManagerMeta* kind = CurrentKind();
  return FClientEncoding && kind && kind->HasDefaultClientEncoding();
}

// Sets which panels are visible. GetContentHeight repeats these conditions, so a change to one of
// them has to be made in both places.
void TfrmConnectionOptions::InitControls() {
  const TDBACoreClassManagerMeta* kind = CurrentKind();
  const bool hasHost = kind && kind->HasHost();
  const bool hasPort = kind && kind->HasPort();
  pnlDatabaseNameLayout->setVisible(FDatabaseNameFrame != nullptr);
  pnlServerOptions->setVisible(FServerOptions || hasHost);
  pnlClientEncoding->setVisible(ClientEncodingApplies());
  if (ClientEncodingApplies()) {
    QStringList encodings;
    // The kind is not null here, since ClientEncodingApplies has just tested it.
    kind->GetClientEncodings(encodings);
    cbClientEncoding->addItems(encodings);
  }
  pnlCredentials->setVisible(HasCredentials());
  pnlUseWindowsAuth->setVisible(FHelper->SupportsWindowsAuth());
  // Without a port the host box spans the whole row.
  edPort->setVisible(hasPort);
  laPortNum->setVisible(hasPort);
  LocalizeCaptions();
}

// Replaces the built-in captions with the server's own terms. Without a class manager or
// dictionary the constructor's captions stay, and an empty host term leaves that one caption
// unchanged.
void TfrmConnectionOptions::LocalizeCaptions() {
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager || !manager->GetDictionary()) return;
  QString host;
  manager->GetDictionary()->GetHostTerm(host);
  if (!host.isEmpty()) laHostName->setText(host);
  QString os;
  manager->GetDictionary()->GetOSAuthenticationTerm(os);
  const QString use = GetCurrentLocalizer()->LocalizeString(QStringLiteral("langUseSomething"), QStringLiteral("Use %s"));
  // The placeholder is replaced as plain text: "Use %s" with the term "system login" gives "Use
  // system login".
  chUseWindowsAuth->setText(QString(use).replace(QStringLiteral("%s"), os));
}

// Adds up the parts by the conditions that show them and not by isVisible, which is false for
// every child while the frame itself is hidden.
int TfrmConnectionOptions::GetContentHeight() {
  const TDBACoreClassManagerMeta* kind = CurrentKind();
  int height = 0;
  if (FServerOptions || (kind && kind->HasHost())) height += pnlServerOptions->sizeHint().height();
  if (FHelper->SupportsWindowsAuth()) height += pnlUseWindowsAuth->sizeHint().height();
  if (HasCredentials()) height += pnlCredentials->sizeHint().height();
  if (FDatabaseNameFrame) height += pnlDatabaseNameLayout->sizeHint().height();
  if (FConnectionTypeFrame) height += FConnectionTypeFrame->sizeHint().height() + bvTop->sizeHint().height();
  return height;
}

// The tick counts only where the server kind supports this kind of login, so a leftover tick has
// no effect elsewhere.
bool TfrmConnectionOptions::IsUsingWindowsAuth() {
  return FHelper->SupportsWindowsAuth() && chUseWindowsAuth->isChecked();
}

bool TfrmConnectionOptions::IsCredentialsEditable() {
  return !IsUsingWindowsAuth();
}

bool TfrmConnectionOptions::IsWindowsAuthOffered() {
  return FHelper->SupportsWindowsAuth();
}

bool TfrmConnectionOptions::IsHostRequired() {
  const TDBACoreClassManagerMeta* kind = CurrentKind();
  return FServerOptions || (kind && kind->HasHost());
}

bool TfrmConnectionOptions::IsPortRequired() {
  const TDBACoreClassManagerMeta* kind = CurrentKind();
  return kind && kind->HasPort();
}

// A user name is needed unless Windows authentication is both offered and ticked.
bool TfrmConnectionOptions::IsUserNameRequired() {
  if (IsWindowsAuthOffered()) return !IsUsingWindowsAuth();
  return true;
}

bool TfrmConnectionOptions::CanListDatabases() {
  return FHelper->CanListDatabases();
}

// Loading may change the Windows authentication tick, on which the enabled states depend. They are
// updated explicitly because the toggled signal does not come when the tick keeps its value.
void TfrmConnectionOptions::AssignOptions(TConnectionOptions* options) {
  LoadFromOptions(options);
  UpdateControlsEnabled();
  if (FConnectionTypeFrame) FConnectionTypeFrame->UpdateControls();
}

void TfrmConnectionOptions::LoadFromOptions(TConnectionOptions* options) {
  if (FConnectionTypeFrame) FConnectionTypeFrame->Load(options);
  if (FDatabaseNameFrame) FDatabaseNameFrame->LoadFromOptions(options);
  edUserName->setText(options->GetLogin());
  // When the frame does not keep passwords, the password is neither loaded here nor written by
  // SaveToOptions.
  if (KeepsPassword()) edPassword->setText(options->GetPassword());
  cbHost->setEditText(options->GetHost());
  edPort->setValue(options->GetPort());
  if (ClientEncodingApplies()) cbClientEncoding->setEditText(options->GetClientEncoding());
  if (FHelper->SupportsWindowsAuth()) chUseWindowsAuth->setChecked(options->GetIsWindowsAuth());
  // Comes last, when both the tunnel URL and the password are in place.
  UpdatePasswordWarning();
}

// The conditions match those in LoadFromOptions, so an optional value that was not loaded is not
// written back either.
void TfrmConnectionOptions::SaveToOptions(TConnectionOptions* options) {
  if (FConnectionTypeFrame) FConnectionTypeFrame->Save(options);
  if (FDatabaseNameFrame) FDatabaseNameFrame->SaveToOptions(options);
  options->SetLogin(edUserName->text());
  if (KeepsPassword()) options->SetPassword(edPassword->text());
  options->SetHost(cbHost->currentText());
  options->SetPort(edPort->value());
  if (ClientEncodingApplies()) options->SetClientEncoding(cbClientEncoding->currentText());
  if (FHelper->SupportsWindowsAuth()) options->WriteIsWindowsAuth(chUseWindowsAuth->isChecked());
}

void TfrmConnectionOptions::SetControlsEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  if (FConnectionTypeFrame) FConnectionTypeFrame->SetControlsEnabled(value);
  UpdateControlsEnabled();
  if (FConnectionTypeFrame) FConnectionTypeFrame->UpdateControls();
}

// Combines the owner's switch with the login method. With the frame enabled and Windows
// authentication in use, user name and password are disabled while host, port, encoding and
// database stay editable.
void TfrmConnectionOptions::UpdateControlsEnabled() {
  const bool e = FEnabled;
  for (QWidget* w : std::initializer_list<QWidget*>{cbHost, laHostName, edPort, laPortNum}) w->setEnabled(e);
  const bool credentials = e && IsCredentialsEditable();
  for (QWidget* w : std::initializer_list<QWidget*>{edUserName, laUserName, edPassword, laPassword})
    w->setEnabled(credentials);
  if (FDatabaseNameFrame) FDatabaseNameFrame->SetControlsEnabled(e);
  laClientEncoding->setEnabled(e);
  cbClientEncoding->setEnabled(e);
  if (FHelper->SupportsWindowsAuth()) chUseWindowsAuth->setEnabled(e && IsWindowsAuthOffered());
}

bool TfrmConnectionOptions::IsValid() {
  // Text made of spaces alone counts as missing.
  auto filled = [](const QString& text) { return !text.trimmed().isEmpty(); };
  if (IsHostRequired() && !filled(cbHost->currentText())) return false;
  if (IsPortRequired() && !filled(edPort->text())) return false;
  // A required database name is checked only if this frame has a box for it.
  if (IsDatabaseRequired() && FDatabaseNameFrame && !filled(FDatabaseNameFrame->GetDatabaseName())) return false;
  if (IsUserNameRequired() && !filled(edUserName->text())) return false;
  if (IsPasswordRequired() && !filled(edPassword->text())) return false;
  return !FConnectionTypeFrame || FConnectionTypeFrame->IsValid();
}

void TfrmConnectionOptions::SetChangeHandler(std::function<void(QObject*)> handler) {
  OnChange = std::move(handler);
}

void TfrmConnectionOptions::DoChange() {
  if (OnChange) OnChange(this);
}

// The warning is worked out from the tunnel URL and the password, with an empty password when the
// frame does not keep one. A changed warning can change the height of the tunnel frame, so the
// minimum height is renewed afterwards.
void TfrmConnectionOptions::UpdatePasswordWarning() {
  if (!FConnectionTypeFrame) return;
  FConnectionTypeFrame->SetPasswordWarning(
      HTTPTunnelPasswordWarning(FConnectionTypeFrame->GetURL(), KeepsPassword() ? edPassword->text() : QString()));
  UpdateMinimumHeight();
}

void TfrmConnectionOptions::LoadRecentLists() {
  LoadRecentItems(cbHost, QStringLiteral("Hosts"));
  // Offers localhost when there are no recent hosts. Adding the first item to an empty combo box
  // selects it and would replace the typed host, so the text is saved and restored.
  if (cbHost->count() == 0) {
    const QString text = cbHost->currentText();
    cbHost->addItem(QStringLiteral("localhost"));
    cbHost->setEditText(text);
  }
  if (FConnectionTypeFrame) FConnectionTypeFrame->LoadRecentURLs();
}

void TfrmConnectionOptions::SaveRecentLists() {
  // The key has to stay the same as in LoadRecentLists, or saved hosts would not be found again.
  SaveRecentItems(cbHost, QStringLiteral("Hosts"));
  if (FConnectionTypeFrame) FConnectionTypeFrame->SaveRecentURLs();
}

// Lists the databases using the values on screen, copied into temporary options so that the
// caller's own stay unchanged. If listing is unsupported or there is no class manager, strings is
// left as it was. After a failure it is empty, and suppressErrors decides between a message under
// the database box and an exception.
void TfrmConnectionOptions::FetchDatabaseNames(QStringList& strings, bool suppressErrors) {
  if (!CanListDatabases()) return;
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return;
  // Removes the message of an earlier attempt, which would otherwise remain after a success.
  if (FDatabaseNameFrame) FDatabaseNameFrame->SetListMessage(QString());
  // The message under the database box, when there is one, gets its room.
  struct TFit {
    TfrmConnectionOptions* Frame;
    // The object lives outside the try block, so this runs after a catch block has set its
    // message, and also when an exception leaves the method.
    ~TFit() { Frame->UpdateMinimumHeight(); }
  } fit{this};
  try {
    std::unique_ptr<TConnectionOptions> options = manager->CreateConnectionOptions();
    SaveToOptions(options.get());
    // Listing is a question to the server, so it must not depend on the name in the box, which may
    // be half typed.
    options->SetDatabase(QString());
    const int timeout = GetConnectTimeout(options.get());
    // Takes the smaller of the two limits: 30 becomes 10 and 5 stays 5. A value of 0 or less also
    // becomes 10.
    SetConnectTimeout(options.get(), timeout > 0 ? qMin(timeout, kListConnectTimeout) : kListConnectTimeout);
    // A password that was not given is asked for before anything connects.
    if (HasCredentials() && KeepsPassword() && !IsUsingWindowsAuth() && options->GetPassword().isEmpty()) {
      QString login = options->GetLogin();
      QString password;
      if (!ShowLoginDialogEx(options->GetDisplayText(), login, password, true))
        throw EAbort(QStringLiteral("Listing the databases was cancelled: no password was given."));
      // The password goes into the temporary options and not into the edit box, so the next
      // listing asks for it again.
      options->SetPassword(password);
    }
    QStringList names;
    {
      // The inner scope limits the wait cursor to the server call: the password prompt is over
      // before it starts, and the destructor ends it even on an exception.
      TListingCursor wait;
      THost::FetchDatabaseNames(names, options.get(), true, true);
    }
    strings = names;
  } catch (const Exception& e) {
    // FillList passes in the old items, so without this names from an earlier server would stay in
    // the list after a failure.
    strings.clear();
    if (!suppressErrors) throw;
    if (FDatabaseNameFrame)
      FDatabaseNameFrame->SetListMessage(QStringLiteral("The databases cannot be listed: %1").arg(e.Message()));
  } catch (const std::exception& e) {
    // Handles exceptions outside the Exception hierarchy in the same way. Their text is a byte
    // string, which is read in the local 8-bit encoding.
    strings.clear();
    if (!suppressErrors) throw;
    if (FDatabaseNameFrame)
      FDatabaseNameFrame->SetListMessage(
          QStringLiteral("The databases cannot be listed: %1").arg(QString::fromLocal8Bit(e.what())));
  }
}

// ---------------------------------------------------------------------------------------------------
// Making the server kind's frame

void RegisterConnectionOptionsFrameClass(const QString& className, std::function<TConnectionOptionsFrameMaker> maker) {
  // The entry must hold exactly this std::function type, because CreateConnectionOptionsFrame
  // reads it back with any_cast and passes over an entry of another type.
  RegisterWindowMaker<TConnectionOptionsFrameMaker>(className, std::move(maker));
}

namespace {

// The registry entry of a server kind's connection frame.
QString KindFrameEntryName(const QString& serverKindId) {
  // The prefix separates these entries from those registered under a plain class name. The id
  // "abc" gives "TfrmConnectionOptions@abc".
  return QStringLiteral("TfrmConnectionOptions@") + serverKindId;
}

}  // namespace

void RegisterConnectionOptionsFrameForKind(const QString& serverKindId,
                                           std::function<TConnectionOptionsFrameMaker> maker) {
  RegisterConnectionOptionsFrameClass(KindFrameEntryName(serverKindId), std::move(maker));
}

// Tries three sources in turn: the class name given by the form manager, the entry of the current
// server kind, and finally the plain frame. A missing entry, one of another type or a maker that
// returns null leads on to the next source, so there is a frame in the end.
TfrmConnectionOptions* CreateConnectionOptionsFrame(QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels,
                                                    bool serverOptions, bool clientEncoding, int usage) {
  TfrmConnectionOptions* frame = nullptr;
  if (auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager()))
    if (const std::any* entry = FindWindowEntry(manager->GetConnectionOptionsFrameClassName()))
      if (const auto* maker = std::any_cast<std::function<TConnectionOptionsFrameMaker>>(entry))
        frame = (*maker)(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage);
  if (!frame)
    if (TDBACoreClassManager* kind = GetClassManager()) {
      QString id;
      kind->GetServerKindId(id);
      if (const std::any* entry = FindWindowEntry(KindFrameEntryName(id)))
        if (const auto* maker = std::any_cast<std::function<TConnectionOptionsFrameMaker>>(entry))
          frame = (*maker)(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage);
    }
  if (!frame) frame = new TfrmConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage);
  // Called here for all three sources, after the constructor has finished, so a registered maker
  // should leave this call to this function.
  frame->AfterConstruction();
  return frame;
}
