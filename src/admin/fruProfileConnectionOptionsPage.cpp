/*
 * Builds the connection page from two child frames, one for the connection values and one for the
 * alias, and picks which page class to create. Options pass straight through to the connection
 * frame. The host and database events tie the two frames together: the enter handler compares the
 * alias with a freshly generated one and keeps the answer in FFollow, and the exit handler reads
 * that answer before writing a new alias. Naming rules come from a replaceable helper. Page makers
 * live in the window registry, so they have to be registered before
 * CreateProfileConnectionOptionsPage runs.
 */
#include "fruProfileConnectionOptionsPage.h"

#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "ServerManager.h"
#include "fruProfileProperties.h"
#include "uConnectionOptions.h"
#include "uLocalizer.h"
#include "vgControlProxy.h"

#include <QBoxLayout>
#include <QVBoxLayout>

namespace {

// The current server kind's profile frame (the base frame where its module registered none).
TfrmProfileProperties* CreateProfileFrame(QWidget* owner) {
  // Three things must hold before a module's frame is used: the form manager has the right type,
  // the class name is registered, and the created widget really is a TfrmProfileProperties. If one
  // fails, control falls through to the base frame.
  if (auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager()))
    if (IsWindowRegistered(manager->GetProfilePropertiesFrameClassName()))
      if (auto* frame = qobject_cast<TfrmProfileProperties*>(manager->CreateProfilePropertiesFrame(owner, nullptr)))
        return frame;
  auto* frame = new TfrmProfileProperties(owner);
  // A frame from the form manager is returned as it comes. Only the base frame made here is
  // finished and titled in this function.
  frame->AfterConstruction();
  frame->setWindowTitle(GetCurrentLocalizer()->LocalizeString(QStringLiteral("langProfile"), QStringLiteral("Profile")));
  return frame;
}

}  // namespace

// The template argument is ignored and an empty pattern is passed on. Without a class manager the
// alias keeps the value the caller gave it.
void TProfileConnectionOptionsPageHelper::BuildAlias(TConnectionOptions* options, const QString&, QString& alias) {
  TDBACoreClassManager* manager = GetClassManager();
  if (manager) manager->ClassMethods()->BuildDatabaseAlias(options, alias, QString());
}

TfrmProfileConnectionOptionsPage::TfrmProfileConnectionOptionsPage(QWidget* owner, TMetaDatabase* database,
                                                                   int pageId, int helpContext, bool serverOptions)
    : TfrmProfileConnectionOptionsPage(owner, database, pageId, helpContext, serverOptions, 0) {}

TfrmProfileConnectionOptionsPage::TfrmProfileConnectionOptionsPage(QWidget* owner, TMetaDatabase* database,
                                                                   int pageId, int helpContext, bool serverOptions,
                                                                   int usage)
    : TfrmOptionsPage(owner, pageId, helpContext), FDatabase(database), FUsage(usage) {
  setObjectName(QStringLiteral("frmProfileConnectionOptionsPage"));
  // Has to come before the frame is set up, because FHelper is dereferenced below.
  // FConnectionFrame is still null at this point, so the call only creates the default helper.
  SetHelperClass(nullptr);
  FConnectionFrame = CreateConnectionOptionsFrame(this, true, ctSSH | ctHTTP, serverOptions, true, GetFrameUsage());
  FConnectionFrame->SetHelperClass(FHelper->GetFrameHelperClass());
  // Host and database share one pair of handlers, since a change in either box can change the
  // generated alias.
  FConnectionFrame->OnHostEnter = [this](QObject* sender) { cbHostEnter(sender); };
  FConnectionFrame->OnDatabaseEnter = [this](QObject* sender) { cbHostEnter(sender); };
  FConnectionFrame->OnHostExit = [this](QObject* sender) { cbHostExit(sender); };
  FConnectionFrame->OnDatabaseExit = [this](QObject* sender) { cbHostExit(sender); };

  pnlProfileAlias = new QWidget(this);
  pnlProfileAlias->setObjectName(QStringLiteral("pnlProfileAlias"));
  prxProfileAlias = new TControlProxy(pnlProfileAlias);
  prxProfileAlias->setObjectName(QStringLiteral("prxProfileAlias"));
  auto* aliasLayout = new QVBoxLayout(pnlProfileAlias);
  aliasLayout->setContentsMargins(14, 6, 14, 6);
  aliasLayout->addWidget(prxProfileAlias);

  auto* box = static_cast<QBoxLayout*>(layout());
  box->addWidget(FConnectionFrame);
  box->addWidget(pnlProfileAlias);
  box->addStretch();

  FProfileFrame = CreateProfileFrame(this);
  prxProfileAlias->ReplaceWith(FProfileFrame);
  // Mode 0 makes GetAlias and SetAlias work on the line edit, which the two handlers below rely
  // on.
  FProfileFrame->SetMode(0);
}

TfrmProfileConnectionOptionsPage::~TfrmProfileConnectionOptionsPage() = default;

void TfrmProfileConnectionOptionsPage::PlaceUnderAlias(QWidget* panel) {
  auto* box = static_cast<QBoxLayout*>(layout());
  // The closing stretch gives way to the panel.
  const int last = box->count() - 1;
  // Only a spacer is removed, so an empty layout or one ending in a widget stays as it is. takeAt
  // gives up ownership of the item, hence the delete.
  if (last >= 0 && box->itemAt(last)->spacerItem()) delete box->takeAt(last);
  SetClientControl(panel);
}

// An empty class selects the default helper. When the page already has its connection frame, the
// frame's helper is replaced too, so both follow the same rules.
void TfrmProfileConnectionOptionsPage::SetHelperClass(TProfileConnectionOptionsPageHelperClass helperClass) {
  FHelper = helperClass ? helperClass() : std::make_unique<TProfileConnectionOptionsPageHelper>();
  if (FConnectionFrame) FConnectionFrame->SetHelperClass(FHelper->GetFrameHelperClass());
}

bool TfrmProfileConnectionOptionsPage::IsValid() {
  return FConnectionFrame->IsValid() && FProfileFrame->CanApply();
}

// The alias editor is not touched and stays usable while the connection controls are disabled.
void TfrmProfileConnectionOptionsPage::SetControlsEnabled(bool value) {
  FConnectionFrame->SetControlsEnabled(value);
}

// Fills the connection frame only. The alias is not taken from the options and has to be set
// through the profile frame.
void TfrmProfileConnectionOptionsPage::LoadFromOptions(TConnectionOptions* options) {
  FConnectionFrame->AssignOptions(options);
}

void TfrmProfileConnectionOptionsPage::SaveToOptions(TConnectionOptions* options) {
  FConnectionFrame->SaveToOptions(options);
}

void TfrmProfileConnectionOptionsPage::LoadOptions() {
  TfrmOptionsPage::LoadOptions();
  FConnectionFrame->LoadRecentLists();
}

void TfrmProfileConnectionOptionsPage::SaveOptions() {
  TfrmOptionsPage::SaveOptions();
  FConnectionFrame->SaveRecentLists();
}

// Saves the current values into temporary options, so neither the page nor the caller's options
// change. SaveToOptions is virtual, so values a subclass adds there reach the alias builder too.
// The result is empty without a class manager and is not yet made unique.
QString TfrmProfileConnectionOptionsPage::GeneratedAlias() {
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return QString();
  std::unique_ptr<TConnectionOptions> options = manager->CreateConnectionOptions();
  SaveToOptions(options.get());
  QString alias;
  FHelper->BuildAlias(options.get(), QString(), alias);
  return alias;
}

// Runs before the user edits, while the boxes still hold the values the alias may have come from.
// Spaces at the ends and letter case do not count: " SALES " matches a generated "sales", so
// FFollow becomes true.
void TfrmProfileConnectionOptionsPage::cbHostEnter(QObject*) {
  const QString alias = FProfileFrame->GetAlias().trimmed();
  FFollow = alias.isEmpty() || alias.compare(GeneratedAlias(), Qt::CaseInsensitive) == 0;
}

// Relies on the FFollow value taken on entry. Comparing here would be too late, because
// GeneratedAlias already reflects the edited values.
void TfrmProfileConnectionOptionsPage::cbHostExit(QObject*) {
  if (!IsValid() || !FFollow) return;
  QString alias = GeneratedAlias();
  // Without a server manager the generated alias is used unchanged.
  if (TServerManager* servers = GetServerManager()) alias = servers->MakeUniqueAlias(FDatabase, alias);
  FProfileFrame->SetAlias(alias);
}

// ---- the page of the current server kind

namespace {

// The suffix keeps entries for a kind apart from those under a plain class name: "sqlite" gives
// "TfrmProfileConnectionOptionsPage@sqlite".
QString KindPageEntryName(const QString& serverKindId) {
  return QStringLiteral("TfrmProfileConnectionOptionsPage@") + serverKindId;
}

// The pointer form of any_cast gives null instead of throwing when the entry holds another type,
// so a wrong entry counts as not found. The result points into the entry itself and is not owned
// by the caller.
const std::function<TProfileConnectionOptionsPageMaker>* FindPageMaker(const QString& entryName) {
  const std::any* entry = FindWindowEntry(entryName);
  return entry ? std::any_cast<std::function<TProfileConnectionOptionsPageMaker>>(entry) : nullptr;
}

}  // namespace

void RegisterProfileConnectionOptionsPageClass(const QString& className,
                                               std::function<TProfileConnectionOptionsPageMaker> maker) {
  RegisterWindowMaker<TProfileConnectionOptionsPageMaker>(className, std::move(maker));
}

void RegisterProfileConnectionOptionsPageForKind(const QString& serverKindId,
                                                 std::function<TProfileConnectionOptionsPageMaker> maker) {
  RegisterProfileConnectionOptionsPageClass(KindPageEntryName(serverKindId), std::move(maker));
}

TfrmProfileConnectionOptionsPage* CreateProfileConnectionOptionsPage(QWidget* owner, TMetaDatabase* database,
                                                                     int pageId, int helpContext,
                                                                     bool serverOptions) {
  const std::function<TProfileConnectionOptionsPageMaker>* maker = nullptr;
  if (auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager()))
    maker = FindPageMaker(manager->GetProfileConnectionPageClassName());
  // The kind's entry is looked up only when the class name gave no maker, so a page registered
  // under the class name wins.
  if (!maker)
    if (TDBACoreClassManager* kind = GetClassManager()) {
      QString id;
      kind->GetServerKindId(id);
      maker = FindPageMaker(KindPageEntryName(id));
    }
  TfrmProfileConnectionOptionsPage* page =
      maker ? (*maker)(owner, database, pageId, helpContext, serverOptions)
            : new TfrmProfileConnectionOptionsPage(owner, database, pageId, helpContext, serverOptions);
  // Runs for registered and default pages alike, after the most derived constructor has finished.
  page->AfterConstruction();
  return page;
}
