/*
 * Keeps a document window tied to one server, database or schema and keeps its selector, caption
 * and icon in step with it. A pick in the selector runs through DatabaseSelected into
 * BindDatabaseObject, where FDatabaseObject is set. Binding reduces the given object to its
 * database level, moves the selector silently and then lets DatabaseChanged accept or refuse. The
 * tab hint, colour and group are worked out from the bound object whenever they are asked for.
 */
#include "fuDBNavChild.h"

#include "MetaEnvironmentInfo.h"

#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBACoreStorage.h"
#include "DBADatabaseOptions.h"
#include "GUIStandards.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "MetaServer.h"
#include "StringProcs.h"
#include "fruSelectMetaObject.h"
#include "uActionList.h"
#include "uLocalizer.h"
#include "uVisualSchemeApplier.h"

#include <QAction>
#include <QCoreApplication>
#include <QVBoxLayout>

namespace {

QString Localized(const char* id, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}

// Null when the current class manager is of another kind; HasSQLHelp then answers False and the
// help action is hidden.
TDBACoreClassManager* CurrentDBAClassManager() {
  return dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager());
}

bool IsDatabaseLevel(TVGObject* object) {
  return dynamic_cast<TMetaServer*>(object) || dynamic_cast<TMetaDatabase*>(object) ||
         dynamic_cast<TMetaNameSpace*>(object);
}

}  // namespace

TfmDBNavChild::TfmDBNavChild(QWidget* owner) : TfmNavChild(owner) {
  Init(CurrentDBAClassManager());
}

TfmDBNavChild::TfmDBNavChild(QWidget* owner, TDBACoreClassManager* manager) : TfmNavChild(owner) {
  VG_ASSERT(manager != nullptr, "TfmDBNavChild: the class manager is not assigned");
  Init(manager);
}

void TfmDBNavChild::Init(TDBACoreClassManager* manager) {
  nbgDatabase = nbActions->AddGroup(QStringLiteral("nbgDatabase"), Localized("langDatabase", "Database"));
  nbActions->MoveGroup(nbgDatabase, 0);
  nbgDatabaseControl = new QWidget;
  nbgDatabaseControl->setObjectName(QStringLiteral("nbgDatabaseControl"));
  auto* selectors = new QVBoxLayout(nbgDatabaseControl);
  selectors->setContentsMargins(0, 4, 0, 4);
  selectors->setSpacing(4);
  frmSelectDatabase = new TfrmSelectDatabase(nbgDatabaseControl);
  frmSelectDatabase->setObjectName(QStringLiteral("frmSelectDatabase"));
  selectors->addWidget(frmSelectDatabase);
  nbgDatabase->SetControl(nbgDatabaseControl);

  aSQLHelp = AddListAction(ObjectActions, Localized("langShowSQLHelp", "Show SQL Help"));
  aSQLHelp->setObjectName(QStringLiteral("aSQLHelp"));
  aSQLHelp->setToolTip(aSQLHelp->text());
  connect(aSQLHelp, &QAction::triggered, this, [this] { ShowSQLHelp(); });
  nbgGeneral->AddItem(aSQLHelp, QStringLiteral("nbiSQLHelp"));

  frmSelectDatabase->OnSelect = [this](TfrmSelectMetaObject* sender, TVGObject* object) {
    DatabaseSelected(sender, object);
  };
  frmSelectDatabase->SetConnectedDatabasesOnly(true);
  // Only server nodes are judged here; for other nodes accept keeps the value it came with.
  frmSelectDatabase->SetObjectFilter([this](TcxMetaObjectTreeList*, TVGObject* object, bool& accept) {
    if (dynamic_cast<TMetaServer*>(object)) AcceptServerNode(object, accept);
  });
  SetClassManager(manager);
  // During construction the virtual calls inside stop at this class's versions, so FormCreate
  // arranges the bar again, when the overrides of a subclass take part.
  ArrangeNavigationBar();
}

TfmDBNavChild::~TfmDBNavChild() {
  // The handler captures this window, while the selector is a child widget that is destroyed only
  // later, by the base destructor. Clearing it keeps a late selection from calling into a window
  // already half gone.
  frmSelectDatabase->OnSelect = nullptr;
}

void TfmDBNavChild::SetClassManager(TDBACoreClassManager* manager) {
  FClassManager = manager;
  const bool help = HasSQLHelp();
  aSQLHelp->setEnabled(help);
  aSQLHelp->setVisible(help);
  SyncGroupWithActions(nbgGeneral, {aSQLHelp});
}

void TfmDBNavChild::SetDBAFormManager(TDBAFormManager* manager) {
  FFormManager = manager;
}

TDBAFormManager* TfmDBNavChild::GetDBAFormManager() const {
  // FFormManager is a QPointer, so it turns null when that manager is destroyed and the lookup
  // falls back to the current one.
  if (FFormManager) return FFormManager;
  return dynamic_cast<TDBAFormManager*>(GetFormManager());
}

void TfmDBNavChild::ShowServerHelpTopic(int topicKind, int serverVersion) const {
  if (FClassManager) FClassManager->ClassMethods()->ShowHelpTopic(topicKind, serverVersion);
}

bool TfmDBNavChild::HasSQLHelp() const {
  return FClassManager && FClassManager->ClassMethods()->HasHelpFile();
}

TMetaDatabase* TfmDBNavChild::GetDatabase() const {
  return FDatabaseObject ? FDatabaseObject->GetDatabase() : nullptr;
}

void TfmDBNavChild::SetDatabaseObject(TMetaDatabase* database) {
  BindDatabaseObject(database);
}

void TfmDBNavChild::BindDatabaseObject(TMetaObject* object) {
  // With nothing bound and nothing to bind, subclasses still get DatabaseChanged to set themselves
  // up, but their answer is ignored.
  if (!object && !FDatabaseObject) {
    bool accept = true;
    DatabaseChanged(accept);
    return;
  }
  // Calls that arrive while a binding runs, for instance out of DatabaseChanged, are dropped. The
  // comparison takes the object as passed, so a table of the bound database still goes through the
  // whole binding.
  if (object == FDatabaseObject || FBindingDatabase) return;
  FBindingDatabase = true;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{FBindingDatabase};

  TMetaObject* previous = FDatabaseObject;
  BeforeDatabaseChange();
  // Climbs the parents to the nearest server, database or schema: a table below a schema gives
  // that schema, or its database when the database has no schemas. Null, or an object without such
  // an ancestor, unbinds the window.
  TVGObject* node = object;
  while (node && !IsDatabaseLevel(node)) node = node->GetParent();
  if (auto* schema = dynamic_cast<TMetaNameSpace*>(node))
    if (TMetaDatabase* database = schema->GetDatabase(); database && !database->HasNameSpaces()) node = database;
  FDatabaseObject = dynamic_cast<TMetaObject*>(node);

  // The handler is taken out so that moving the selector does not count as a user's pick and run
  // DatabaseSelected. It must be put back on the exception path too, or later picks would do
  // nothing.
  auto onSelect = std::move(frmSelectDatabase->OnSelect);
  frmSelectDatabase->OnSelect = nullptr;
  try {
    if (frmSelectDatabase->GetSelectedObject() != FDatabaseObject) frmSelectDatabase->SetSelectedObject(FDatabaseObject);
  } catch (...) {
    frmSelectDatabase->OnSelect = std::move(onSelect);
    throw;
  }
  frmSelectDatabase->OnSelect = std::move(onSelect);

  bool accept = true;
  DatabaseChanged(accept);
  if (accept) {
    ApplyVisualScheme(this);
    UpdateDatabaseCaption();
    UpdateIcon();
    if (CanStorePlacement()) RestorePlacement();
  } else if (previous) {
    // Both fields are reset because the nested call would otherwise return at once on the binding
    // flag. Its own previous object is then null, so a second refusal ends there instead of
    // recursing without end.
    FDatabaseObject = nullptr;
    FBindingDatabase = false;
    BindDatabaseObject(previous);
  }
}

void TfmDBNavChild::UpdateDatabaseCaption() {
  QString name;
  if (FDatabaseObject) {
    name = FDatabaseObject->GetFullName(0, false);
    TMetaDatabase* database = GetDatabase();
    if (name.isEmpty() && database && !database->GetAlias().isEmpty()) name = database->GetAlias();
  }
  SetFormCaption(name);
  // Subclasses may draw the caption their own way; the window title follows the database here.
  QString caption;
  GetFormCaption(caption);
  setWindowTitle(caption);
}

// Databases take the virtual SetDatabaseObject so that overrides see them; servers and schemas
// bind directly, and null unbinds.
void TfmDBNavChild::DatabaseSelected(TfrmSelectMetaObject*, TVGObject* object) {
  if (auto* database = dynamic_cast<TMetaDatabase*>(object))
    SetDatabaseObject(database);
  else
    BindDatabaseObject(dynamic_cast<TMetaObject*>(object));
}

void TfmDBNavChild::DatabaseChanged(bool& accept) {
  accept = true;
}

void TfmDBNavChild::SetServerLevel(bool value) {
  FServerLevel = value;
  frmSelectDatabase->SetShowServersOnly(value);
}

TDBAProfile* TfmDBNavChild::GetProfile() const {
  return FindProfileOfDatabase(GetDatabase());
}

// The last test matters only for a window bound to a server, where it accepts whatever belongs to
// that server. A window bound to a schema owns the schema and its database, but not a table inside
// them.
bool TfmDBNavChild::IsOwnObject(TVGObject* object) {
  auto* meta = dynamic_cast<TMetaObject*>(object);
  if (!meta) return false;
  if (meta == GetDatabase() || meta == FDatabaseObject) return true;
  return FDatabaseObject && meta->GetServer() == FDatabaseObject;
}

void TfmDBNavChild::RefreshDatabaseSelector() {
  frmSelectDatabase->Rebuild();
}

// OnSelect is muted as in BindDatabaseObject, so a rebuild never rebinds the window. With a null
// selection the selector keeps whatever the rebuild left.
void TfmDBNavChild::RebuildKeepingSelection(TfrmSelectMetaObject* selector, TVGObject* selected) {
  auto onSelect = std::move(selector->OnSelect);
  selector->OnSelect = nullptr;
  try {
    selector->Rebuild();
    if (selected && selector->GetSelectedObject() != selected) selector->SetSelectedObject(selected);
  } catch (...) {
    selector->OnSelect = std::move(onSelect);
    throw;
  }
  selector->OnSelect = std::move(onSelect);
}

void TfmDBNavChild::RefreshSelectors() {
  RebuildKeepingSelection(frmSelectDatabase, FDatabaseObject);
}

void TfmDBNavChild::ArrangeSelectors() {
  frmSelectDatabase->updateGeometry();
}

int TfmDBNavChild::GetSelectorsHeight() {
  return nbgDatabaseControl->sizeHint().height();
}

// The selectors are arranged before their height is read, since the size hint depends on them. A
// larger minimum height can make the layout resize the window, so the earlier size is restored.
void TfmDBNavChild::ArrangeNavigationBar() {
  const QSize client = size();
  ArrangeSelectors();
  nbgDatabaseControl->setMinimumHeight(GetSelectorsHeight());
  if (size() != client) resize(client);
}

void TfmDBNavChild::spNavBarAfterOpen() {
  ArrangeSelectors();
}

// Assigns accept outright, so an override has to call this first and narrow the result afterwards.
// Without environment info every server is accepted.
void TfmDBNavChild::AcceptServerNode(TVGObject* server, bool& accept) {
  TVGEnvironmentInfo* info = GetEnvironmentInfo();
  accept = !info || info->IsObjectShown(server);
}

void TfmDBNavChild::AfterConstruction() {
  TfmNavChild::AfterConstruction();
  RefreshDatabaseSelector();
  // Moves the group to the front again in case another group was placed before it since Init.
  nbActions->MoveGroup(nbgDatabase, 0);
  nbgDatabase->show();
}

void TfmDBNavChild::FormCreate(QObject* sender) {
  TfmNavChild::FormCreate(sender);
  SetClassManager(FClassManager);
  ArrangeNavigationBar();
}

void TfmDBNavChild::OpenNewInstance() {
  // metaObject() is virtual, so the new window gets the class of the actual subclass. Without a
  // form manager nothing opens.
  if (TDBAFormManager* manager = GetDBAFormManager()) manager->OpenDatabaseWindow(GetDatabase(), metaObject(), false, true);
}

void TfmDBNavChild::AppendDatabaseHint(QString& text) {
  if (TDBAProfile* profile = GetProfile())
    AppendInfoLine(text, Localized("langDatabase", "Database"), profile->GetAlias());
}

void TfmDBNavChild::GetTabHint(QString& text) {
  TfmNavChild::GetTabHint(text);
  AppendDatabaseHint(text);
}

void TfmDBNavChild::GetGroupName(QString& text) {
  // A window bound to a server has no database, so it takes the inherited group name, and
  // GetGroupImageIndex answers -1.
  if (TMetaDatabase* database = GetDatabase())
    text = database->GetAlias();
  else
    TfmNavChild::GetGroupName(text);
}

int TfmDBNavChild::GetGroupImageIndex() {
  TMetaDatabase* database = GetDatabase();
  return database ? database->GetImageIndex() : -1;
}

QColor TfmDBNavChild::GetTabColor() {
  if (TDBAProfile* profile = GetProfile()) {
    const TColor colour = profile->GetProfileTabColor();
    // Both values mean that the profile sets no colour of its own, so the inherited tab colour
    // applies.
    if (colour != clProfileTabDefault && colour != clNone) return ToQColor(colour);
  }
  return TfmNavChild::GetTabColor();
}

bool TfmDBNavChild::event(QEvent* event) {
  if (event->type() == TFormMessageEvent::EventType()) {
    const int message = static_cast<TFormMessageEvent*>(event)->GetMessage();
    // Both messages end here with True and do not reach the inherited handler.
    if (message == kDatabaseSelectorsMessage || message == kDatabaseSelectorsChangedMessage) {
      RefreshSelectors();
      return true;
    }
  }
  return TfmNavChild::event(event);
}
