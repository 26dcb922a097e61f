/*
 * Places a source and a target connection editor one above the other and keeps the shared server
 * environment matched to the side being worked on. Saving, loading and testing the source side
 * first make the source environment current; ThenActivateTarget brings the target back after a
 * save or load, also when an exception is raised. Copying and switching pass the settings through
 * temporary TConnectionOptions objects and work only while both sides have the same server kind.
 * Server changes, edits and copies end in DoChange, which passes them on to OnChange if one is
 * set.
 */
#include "fruDataComparerConnectionOptions.h"

#include "DBACoreClassManager.h"
#include "dmImages.h"
#include "fruConnectionOptions.h"
#include "fruServerConnectionOptions.h"
#include "fruTitle.h"
#include "uActionList.h"
#include "uConnectionOptions.h"
#include "uServerEnvironmentManager.h"
#include "ucxGUITools.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs the step; the target environment is made current afterwards also when the step raised.
template <typename F>
void ThenActivateTarget(TServerEnvironmentManager* environments, F step) {
  // Only the way back is handled here; making the source current beforehand is up to the caller.
  // The bare throw passes the original exception on with its type intact, after the target has
  // been activated.
  try {
    step();
  } catch (...) {
    environments->ActivateTarget();
    throw;
  }
  environments->ActivateTarget();
}

}  // namespace

// Unlike a frame that falls back to a null localizer, this one asserts that it gets a localizer
// and an environment manager. The target frame maker is optional.
TfrmDataComparerConnectionOptions::TfrmDataComparerConnectionOptions(QWidget* owner,
                                                                     TServerEnvironmentManager* environments,
                                                                     ILocalizerPtr localizer,
                                                                     TTargetFrameMaker targetFrameMaker)
    : TfrmBase(owner), FEnvironments(environments), FLocalizer(std::move(localizer)) {
  VG_ASSERT(FEnvironments, "TfrmDataComparerConnectionOptions: no server environments");
  VG_ASSERT(FLocalizer, "TfrmDataComparerConnectionOptions: no localizer");
  setObjectName(QStringLiteral("frmDataComparerConnectionOptions"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  pnlOptions = new QWidget(this);
  pnlOptions->setObjectName(QStringLiteral("pnlOptions"));
  auto* options = new QVBoxLayout(pnlOptions);
  options->setContentsMargins(0, 0, 0, 0);
  options->setSpacing(0);
  column->addWidget(pnlOptions, 1);

  pnlButtons = new QWidget(this);
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->setContentsMargins(8, 6, 8, 6);
  buCopyCredentials = new QToolButton(pnlButtons);
  buCopyCredentials->setObjectName(QStringLiteral("buCopyCredentials"));
  buCopyCredentials->setText(QStringLiteral("Copy credentials"));
  buCopyCredentials->setMinimumHeight(25);
  buTestConnection = new QPushButton(pnlButtons);
  buTestConnection->setObjectName(QStringLiteral("buTestConnection"));
  buTestConnection->setMinimumHeight(25);
  buttons->addWidget(buCopyCredentials);
  buttons->addStretch();
  buttons->addWidget(buTestConnection);
  column->addWidget(pnlButtons);

  alFrame = new TActionList(this);
  alFrame->setObjectName(QStringLiteral("alFrame"));
  aTestConnection = AddListAction(alFrame, QStringLiteral("Test connection"));
  aTestConnection->setObjectName(QStringLiteral("aTestConnection"));
  aCopySourceToTarget = AddListAction(alFrame, QStringLiteral("Copy source to target"));
  aCopySourceToTarget->setObjectName(QStringLiteral("aCopySourceToTarget"));
  aCopyTargetToSource = AddListAction(alFrame, QStringLiteral("Copy target to source"));
  aCopyTargetToSource->setObjectName(QStringLiteral("aCopyTargetToSource"));
  aSwitchTargetAndSource = AddListAction(alFrame, QStringLiteral("Switch target and source"));
  aSwitchTargetAndSource->setObjectName(QStringLiteral("aSwitchTargetAndSource"));
  alFrame->SetOnUpdate([this](QAction*) { alFrameUpdate(); });
  connect(aTestConnection, &QAction::triggered, this, [this] { aTestConnectionExecute(); });
  connect(aCopySourceToTarget, &QAction::triggered, this, [this] { aCopySourceToTargetExecute(); });
  connect(aCopyTargetToSource, &QAction::triggered, this, [this] { aCopyTargetToSourceExecute(); });
  connect(aSwitchTargetAndSource, &QAction::triggered, this, [this] { aSwitchTargetAndSourceExecute(); });
  BindButtonToAction(buTestConnection, aTestConnection);
  // Set after the binding, so that the button keeps this plural caption although its action is
  // named "Test connection".
  buTestConnection->setText(QStringLiteral("Test connections"));
  connect(buCopyCredentials, &QToolButton::clicked, this, [this] { buCopyCredentialsClick(); });

  const QList<QIcon>* images = &GetImagesModule()->ImageList;
  TfrmTitle* sourceTitle = CreateTitleFrameWithImage(
      this,
      FLocalizer->LocalizeString(QStringLiteral("langSourceDatabase"), QStringLiteral("Source database")),
      nullptr, false, alNone, images, ImageIndex::Database, FLocalizer);
  // The title is created as a child of this frame; adding it to the layout of pnlOptions moves it
  // under that panel.
  options->addWidget(sourceTitle);

  FSource = CreateFrame<TfrmServerConnectionOptions>(pnlOptions, 0, FLocalizer);
  FSource->setObjectName(QStringLiteral("frmSource"));
  // The first two handlers belong together: the changing one tells the manager the new server
  // kind, and the changed one then loads the defaults of the source database that goes with it.
  FSource->OnServerChanging = [this](QObject* sender) { SourceServerChanging(sender); };
  FSource->OnServerChanged = [this](QObject* sender) { SourceServerChanged(sender); };
  FSource->OnOptionsChange = [this](QObject* sender) { DoChange(sender); };
  FSource->OnDatabaseEnter = [this](QObject* sender) { SourceDatabaseEnter(sender); };
  options->addWidget(FSource);

  const QString targetCaption =
      FLocalizer->LocalizeString(QStringLiteral("langTargetDatabase"), QStringLiteral("Target database")) +
      QStringLiteral(" (") +
      FLocalizer->LocalizeString(QStringLiteral("langDatabaseWillBeChanged"),
                                 QStringLiteral("this database will be changed")) +
      u')';
  TfrmTitle* targetTitle = CreateTitleFrameWithImage(this, targetCaption, nullptr, true, alNone, images,
                                                     ImageIndex::Database, FLocalizer);
  options->addWidget(targetTitle);

  // A maker passed in replaces the standard target frame. It must return a frame, as the result is
  // used at once without a test.
  FTarget = targetFrameMaker ? targetFrameMaker(pnlOptions)
                             : CreateConnectionOptionsFrame(pnlOptions, true, ctSSH, false, true, 0);
  FTarget->setObjectName(QStringLiteral("frmTarget"));
  FTarget->SetChangeHandler([this](QObject* sender) { DoChange(sender); });
  FTarget->OnDatabaseEnter = [this](QObject* sender) { TargetDatabaseEnter(sender); };
  // The counterpart of SaveRecentLists in the destructor.
  FTarget->LoadRecentLists();
  // The layout may not squeeze the target frame below its content; the height is taken once, here.
  FTarget->setMinimumHeight(FTarget->GetContentHeight());
  options->addWidget(FTarget);
  options->addStretch();
  FSourceActive = false;
}

TfrmDataComparerConnectionOptions::~TfrmDataComparerConnectionOptions() {
  // The target's host joins the host history.
  FTarget->SaveRecentLists();
}

void TfrmDataComparerConnectionOptions::SourceServerChanging(QObject*) {
  // Has to happen before SourceServerChanged, whose GetSourceDatabase call depends on the kind set
  // here.
  FEnvironments->SetSourceServerKind(FSource->GetServerName());
}

void TfrmDataComparerConnectionOptions::SourceServerChanged(QObject*) {
  // The new kind starts from its own default options.
  ThenActivateTarget(FEnvironments, [this] {
    // Without a source database the source fields stay as they are, but the target is still made
    // current and the change still reported.
    if (TMetaDatabase* database = FEnvironments->GetSourceDatabase())
      FSource->LoadFromOptions(database->GetConnectionOptions());
  });
  DoChange(this);
}

void TfrmDataComparerConnectionOptions::SourceDatabaseEnter(QObject*) {
  FEnvironments->ActivateSource();
  // Remembered so that IsValid can return to the source after testing the target, instead of
  // leaving the target current while the user works in the source's database box.
  FSourceActive = true;
}

void TfrmDataComparerConnectionOptions::TargetDatabaseEnter(QObject*) {
  FEnvironments->ActivateTarget();
  FSourceActive = false;
}

void TfrmDataComparerConnectionOptions::DoChange(QObject* sender) {
  if (OnChange) OnChange(sender);
}

// Tests each side with its own environment current, and the target only once the source has
// passed. The call therefore has a side effect: it may change which environment is current.
bool TfrmDataComparerConnectionOptions::IsValid() {
  bool valid = false;
  if (!FEnvironments->GetSourceDatabase()) {
    // No source kind chosen (or none this program has): nothing to test on the source side.
    valid = false;
  } else {
    FEnvironments->ActivateSource();
    valid = FSource->IsValid();
    if (valid) {
      FEnvironments->ActivateTarget();
      valid = FTarget->IsValid();
    }
  }
  // alFrameUpdate calls this method while the user may be in the source's database box, so the
  // source is made current again. Without a source database there is nothing to return to.
  if (FSourceActive && FEnvironments->GetSourceDatabase()) FEnvironments->ActivateSource();
  return valid;
}

void TfrmDataComparerConnectionOptions::SaveToOptions(TConnectionOptions* sourceOptions,
                                                      TConnectionOptions* targetOptions) {
  // With no source database the activation is skipped, but the source frame is saved all the same.
  if (FEnvironments->GetSourceDatabase()) FEnvironments->ActivateSource();
  ThenActivateTarget(FEnvironments, [&] { FSource->SaveToOptions(sourceOptions); });
  // Placed after the helper, so the target frame is saved with the target environment current.
  FTarget->SaveToOptions(targetOptions);
}

void TfrmDataComparerConnectionOptions::LoadFromOptions(TConnectionOptions* sourceOptions,
                                                        TConnectionOptions* targetOptions) {
  if (FEnvironments->GetSourceDatabase()) FEnvironments->ActivateSource();
  // Same order as in SaveToOptions: the source under its own environment, then the target once the
  // helper has switched back.
  ThenActivateTarget(FEnvironments, [&] { FSource->LoadFromOptions(sourceOptions); });
  FTarget->AssignOptions(targetOptions);
}

void TfrmDataComparerConnectionOptions::SetSourceServerName(const QString& name) {
  // An empty name stands for the target's server kind, so the source starts out matching the
  // target.
  if (!name.isEmpty()) {
    FSource->SelectServerName(name);
    return;
  }
  QString target;
  FEnvironments->GetTargetServerKindName(target);
  FSource->SelectServerName(target);
}

QString TfrmDataComparerConnectionOptions::GetSourceServerName() const {
  return FSource->GetServerName();
}

bool TfrmDataComparerConnectionOptions::IsSameServerKind() const {
  QString target;
  FEnvironments->GetTargetServerKindName(target);
  const QString source = FSource->GetServerName();
  // Case does not matter, so "abc" matches "ABC". An empty source name gives false even against an
  // empty target name: two sides without a kind do not count as equal.
  return !source.isEmpty() && source.compare(target, Qt::CaseInsensitive) == 0;
}

void TfrmDataComparerConnectionOptions::alFrameUpdate() {
  // While updates are suspended the actions keep their last state, and IsValid, which switches
  // environments, is not run.
  if (FUpdatesSuspended) return;
  aTestConnection->setEnabled(IsValid());
  const bool same = IsSameServerKind();
  aCopySourceToTarget->setEnabled(same);
  aCopyTargetToSource->setEnabled(same);
  aSwitchTargetAndSource->setEnabled(same);
  buCopyCredentials->setEnabled(same);
}

void TfrmDataComparerConnectionOptions::buCopyCredentialsClick() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("pmCopyCredentials"));
  // Each click builds a new menu; without this attribute the closed ones would pile up as children
  // of the frame until it is destroyed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  AddActionButtonToMenu(aCopySourceToTarget, menu, false, -1, false, false);
  AddActionButtonToMenu(aCopyTargetToSource, menu, false, -1, false, false);
  AddActionButtonToMenu(aSwitchTargetAndSource, menu, false, -1, false, true);
  PopupMenuBelowButton(buCopyCredentials, menu);
}

void TfrmDataComparerConnectionOptions::aTestConnectionExecute() {
  if (OnTestConnection) OnTestConnection(this);
}

void TfrmDataComparerConnectionOptions::buTestConnectionClick() {
  aTestConnectionExecute();
}

// Creates options of the target's class. They can carry the source's settings too only because
// each caller first checks that the server kinds are the same.
std::unique_ptr<TConnectionOptions> TfrmDataComparerConnectionOptions::NewTargetOptions() {
  return FEnvironments->GetTargetClassManager()->CreateConnectionOptions();
}

void TfrmDataComparerConnectionOptions::aCopySourceToTargetExecute() {
  // alFrameUpdate disables the action in this case as well, but its last answer can be out of
  // date, for instance while updates are suspended, so the test is repeated.
  if (!IsSameServerKind()) return;
  std::unique_ptr<TConnectionOptions> options = NewTargetOptions();
  FEnvironments->ActivateSource();
  ThenActivateTarget(FEnvironments, [&] { FSource->SaveToOptions(options.get()); });
  FTarget->AssignOptions(options.get());
  DoChange(this);
}

void TfrmDataComparerConnectionOptions::aCopyTargetToSourceExecute() {
  if (!IsSameServerKind()) return;
  std::unique_ptr<TConnectionOptions> options = NewTargetOptions();
  FTarget->SaveToOptions(options.get());
  FEnvironments->ActivateSource();
  // The source frame loads under its own environment, and the target is current again by the time
  // DoChange tells the owner.
  ThenActivateTarget(FEnvironments, [&] { FSource->LoadFromOptions(options.get()); });
  DoChange(this);
}

void TfrmDataComparerConnectionOptions::aSwitchTargetAndSourceExecute() {
  if (!IsSameServerKind()) return;
  // Two objects are needed because both sides must be read before either is overwritten. With S in
  // the source and T in the target, the save puts S into b and T into a; the load then gives a,
  // that is T, to the source and b, that is S, to the target.
  std::unique_ptr<TConnectionOptions> a = NewTargetOptions();
  std::unique_ptr<TConnectionOptions> b = NewTargetOptions();
  SaveToOptions(b.get(), a.get());
  LoadFromOptions(a.get(), b.get());
  DoChange(this);
}
