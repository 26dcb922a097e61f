/*
 * Builds a dialog around a live, temporary copy of a metadata object, kept in the object tree so
 * that it can generate its own CREATE script. SetSourceObject must run first: it picks the
 * destination, makes the copy and fills the editor and the name field. Typing a name renames the
 * copy and regenerates the script, while changing the database only moves the destination pointer.
 * Closing with OK removes the copy, looks for a namesake on the destination and runs the editor's
 * text there. A refusal or an error cancels the close and makes the copy again. FUpdating mutes
 * the control handlers while code sets the controls.
 */
#include "fuDuplicateSelected.h"

#include "DBABehaviourManager.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "MetaServer.h"
#include "ServerManager.h"
#include "fruDBASynEditContainer.h"
#include "fruEdit.h"
#include "uException.h"
#include "uLocalizer.h"
#include "uSearchInfo.h"
#include "vgDialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString Localized(const char* id, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}

// The alias, else the name, else the database the connection names.
QString DatabaseCaption(TMetaDatabase* database) {
  // The candidates are tried in order and the first non-empty one wins: with an empty alias and a
  // full name of "Shop", the caption is "Shop". The host is asked only when the three are empty,
  // and a database without a host then gets an empty caption.
  for (const QString& text : {database->GetAlias(), database->GetFullName(0, false), database->GetName()})
    if (!text.isEmpty()) return text;
  return database->GetHost() ? database->GetHost()->GetDatabaseName() : QString();
}

// The object's copy beside it: in its direct parent, or in its own parent where the direct one
// (a database without schemas) holds no list of its kind. Null when neither takes it.
TMetaObject* CopyBeside(TMetaObject* source) {
  // A parent that refuses the copy yields null from the cast, and the loop moves on to the next
  // one. A null parent is skipped.
  for (TVGObject* parent : {source->GetDirectParent(), source->GetParent()})
    if (parent)
      if (auto* copy = dynamic_cast<TMetaObject*>(source->CopyTo(parent, false))) return copy;
  return nullptr;
}

// The list of the kind in the container, or in the first of its ancestors that has one.
TVGObjectList* ListOfKind(TVGObject* container, TVGObjectClass kind) {
  // The climb starts at the container itself, so a nearer list wins over one higher up. Null means
  // that not even the root has a list of this kind.
  for (TVGObject* node = container; node; node = node->GetParent())
    if (TVGObjectList* list = node->FindChildListByItemClass(kind, false)) return list;
  return nullptr;
}

// Null when no form manager exists or it is of another class. Callers then skip the refresh and
// carry on, so the dialog also works without the main program's form manager.
TDBABehaviourManager* BehaviourManager() {
  auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager());
  return manager ? manager->GetObjectBehaviourManager() : nullptr;
}

}  // namespace

TfmDuplicateSelected::TfmDuplicateSelected(QWidget* owner) : TfmOKDialog(owner) {
  setObjectName(QStringLiteral("fmDuplicateSelected"));
  resize(560, 440);
  QWidget* client = GetClientArea();
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(8, 8, 8, 4);
  layout->setSpacing(6);

  auto* pnlTop = new QWidget(client);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  auto* top = new QGridLayout(pnlTop);
  top->setContentsMargins(0, 0, 0, 0);
  auto* laDatabases = new QLabel(Localized("langDestinationDatabase", "&Destination database"), pnlTop);
  cbDatabases = new QComboBox(pnlTop);
  cbDatabases->setObjectName(QStringLiteral("cbDatabases"));
  cbDatabases->setEditable(false);
  laDatabases->setBuddy(cbDatabases);
  auto* laObjectName = new QLabel(Localized("langObjectName", "&Object name"), pnlTop);
  edObjectName = new QLineEdit(pnlTop);
  edObjectName->setObjectName(QStringLiteral("edObjectName"));
  laObjectName->setBuddy(edObjectName);
  top->addWidget(laDatabases, 0, 0);
  top->addWidget(cbDatabases, 0, 1);
  top->addWidget(laObjectName, 1, 0);
  top->addWidget(edObjectName, 1, 1);
  top->setColumnStretch(1, 1);
  layout->addWidget(pnlTop);

  laObjectDefinition = new QLabel(Localized("langObjectDefinition", "O&bject definition"), client);
  layout->addWidget(laObjectDefinition);
  pnlObjectDefinition = new QWidget(client);
  pnlObjectDefinition->setObjectName(QStringLiteral("pnlObjectDefinition"));
  auto* definition = new QVBoxLayout(pnlObjectDefinition);
  definition->setContentsMargins(0, 0, 0, 0);
  // Stands in for the shared search state when there is no form manager. It is static because the
  // editor frame receives its address, which must stay valid as long as the frame lives.
  static TSearchInfo ownSearchInfo;
  TCommonFormManager* manager = GetFormManager();
  frmScript = CreateFrame<TfrmEdit>(pnlObjectDefinition, GetCurrentLocalizer(),
                                    TTextEditorFrameClass::Of<TfrmDBASynEditContainer>(),
                                    manager ? manager->GetSearchInfo() : &ownSearchInfo);
  frmScript->setObjectName(QStringLiteral("frmScript"));
  frmScript->SetObjectLinksEnabled(false);
  frmScript->SetDesignQueryAllowed(false);
  definition->addWidget(frmScript);
  layout->addWidget(pnlObjectDefinition, 1);
  laObjectDefinition->setBuddy(frmScript);

  bvBottom = new QFrame(client);
  bvBottom->setObjectName(QStringLiteral("bvBottom"));
  bvBottom->setFrameShape(QFrame::HLine);
  bvBottom->setFrameShadow(QFrame::Sunken);
  layout->addWidget(bvBottom);

  // The list is filled before the signals are connected, so building the dialog does not reach the
  // change handlers.
  FillDatabases();
  connect(cbDatabases, &QComboBox::currentIndexChanged, this, [this] { cbDatabasesChange(); });
  // Qt emits textEdited for the user's typing only, not for setText, so code that sets the name
  // must call edObjectNameChange itself, as SetObjectName does.
  connect(edObjectName, &QLineEdit::textEdited, this, [this] { edObjectNameChange(); });
}

TfmDuplicateSelected::~TfmDuplicateSelected() {
  // The copy is a real node in the object tree, not a child of the dialog, so Qt would not delete
  // it with the window. Leaving it would show an object the server does not have.
  FreeCopy();
  // The editor lets go of its plug-ins while the dialog is still whole.
  delete frmScript;
}

// Lists the databases of the registered servers and leaves FDestination alone. Qt makes the first
// item added to an empty combo box current by itself; the guard keeps that from counting as a
// choice, and SetDestination makes the real one.
void TfmDuplicateSelected::FillDatabases() {
  // The old value is saved and put back, rather than reset to false, so that a call made while the
  // guard is already up does not lower it for its caller.
  const bool updating = std::exchange(FUpdating, true);
  cbDatabases->clear();
  if (TServerManager* servers = GetServerManager())
    for (int s = 0; s < servers->GetServerCount(); ++s) {
      TMetaDatabases* databases = servers->GetServer(s)->GetDatabases();
      for (int d = 0; d < databases->GetCount(); ++d) {
        auto* database = static_cast<TMetaDatabase*>(databases->GetItem(d));
        // The item holds a plain pointer that the dialog does not own. It is stored as void* made
        // from TMetaDatabase*, so it must be cast back to exactly that type.
        cbDatabases->addItem(DatabaseCaption(database), QVariant::fromValue(static_cast<void*>(database)));
      }
    }
  FUpdating = updating;
}

void TfmDuplicateSelected::FreeCopy() {
  // The field is cleared before the delete, so nothing called while the object is being destroyed
  // can reach it through FCopy.
  TMetaObject* copy = std::exchange(FCopy, nullptr);
  delete copy;
}

// Null is allowed: it clears the destination and drops the copy, leaving the script and name as
// they were. An object that neither parent can take a copy of raises an exception, with FCopy left
// null.
void TfmDuplicateSelected::SetSourceObject(TMetaObject* object) {
  FSource = object;
  // The source's own database is offered even when no registered server holds it.
  if (TMetaDatabase* own = object ? object->GetDatabase() : nullptr;
      own && cbDatabases->findData(QVariant::fromValue(static_cast<void*>(own))) < 0) {
    const bool updating = std::exchange(FUpdating, true);
    cbDatabases->addItem(DatabaseCaption(own), QVariant::fromValue(static_cast<void*>(own)));
    FUpdating = updating;
  }
  // Comes after the source's database has been added, because SetDestination accepts only
  // databases found in the list.
  SetDestination(object ? object->GetDatabase() : nullptr);
  if (!object) {
    FreeCopy();
    return;
  }
  QString caption = object->GetActionCaption(akDuplicate);
  caption.remove(u'&');
  SetFormCaption(caption);
  // The list is refreshed before the new copy is made, so that the copy is not in it while it is
  // being read again.
  if (FDestination)
    if (TDBABehaviourManager* behaviour = BehaviourManager()) behaviour->RefreshList(object);
  FreeCopy();
  FCopy = CopyBeside(object);
  if (!FCopy)
    throw Exception(QStringLiteral("%1 '%2' cannot be duplicated").arg(object->GetKindCaption(), object->GetName()));
  ShowCopyScript();
  const bool updating = std::exchange(FUpdating, true);
  // The name comes from the copy, not the source, since copying may have given it a different one.
  edObjectName->setText(FCopy->GetName());
  FUpdating = updating;
}

void TfmDuplicateSelected::ShowCopyScript() {
  QString script;
  if (FCopy) FCopy->GetCreateScript(script);
  SetScript(script);
}

// Sets the combo box and FDestination together. The guard silences cbDatabasesChange, so the field
// is assigned here directly; a null or unlisted database gives index -1, which clears the
// selection.
void TfmDuplicateSelected::SetDestination(TMetaDatabase* database) {
  int index = -1;
  for (int i = 0; i < cbDatabases->count(); ++i)
    if (cbDatabases->itemData(i).value<void*>() == database) index = i;
  const bool updating = std::exchange(FUpdating, true);
  cbDatabases->setCurrentIndex(index);
  FUpdating = updating;
  FDestination = index >= 0 ? database : nullptr;
}

QString TfmDuplicateSelected::GetScript() const {
  return frmScript->GetEditorText();
}

void TfmDuplicateSelected::SetScript(const QString& text) {
  frmScript->SetEditorText(text);
}

void TfmDuplicateSelected::SetObjectName(const QString& name) {
  const bool updating = std::exchange(FUpdating, true);
  // An equal text is not set again, because setText would move the cursor to the end.
  if (edObjectName->text() != name) edObjectName->setText(name);
  FUpdating = updating;
  // Called after the guard is restored, as edObjectNameChange does nothing while FUpdating is set.
  edObjectNameChange();
}

void TfmDuplicateSelected::edObjectNameChange() {
  if (FUpdating || !FCopy) return;
  FCopy->SetObjectName(edObjectName->text());
  // Indexes and constraints of the copy are named after it again (names unique per schema).
  FCopy->AfterCopy();
  ShowCopyScript();
}

void TfmDuplicateSelected::cbDatabasesChange() {
  if (FUpdating) return;
  const int index = cbDatabases->currentIndex();
  FDestination = index >= 0 ? static_cast<TMetaDatabase*>(cbDatabases->itemData(index).value<void*>()) : nullptr;
}

// An empty name or a missing source or destination gives null without asking the server.
// FormCloseQuery takes null as leave to run the script without a question.
TVGObject* TfmDuplicateSelected::FindExistingObject(const QString& name) {
  if (!FDestination || !FSource || name.isEmpty()) return nullptr;
  // The container the script creates the object in: the source's parent in its own database, else
  // the schema of the same name (or the database itself) in the destination.
  TVGObject* container = FSource->GetParent();
  // Take a source in schema "sales" and another database as destination. If that has a schema
  // "sales", the search starts there; if it has no schemas at all, in its current namespace; if it
  // has schemas but no "sales", at the database itself.
  if (FDestination != FSource->GetDatabase()) {
    container = FDestination;
    if (auto* schema = dynamic_cast<TMetaNameSpace*>(FSource->GetParent())) {
      if (TMetaObject* namesake = FDestination->FindMetaChildEx(schema->GetName(), schema->GetObjectClass(), false))
        container = namesake;
      else if (TMetaDatabase* database = FDestination; !database->HasNameSpaces())
        container = database->GetCurrentNameSpace();
    }
  }
  TVGObjectList* list = ListOfKind(container, FSource->GetObjectClass());
  if (!list) return nullptr;
  // What the server holds now, not what was last read.
  if (auto* refreshable = dynamic_cast<IRefreshable*>(list)) refreshable->RefreshableRefresh(rfList, TMetadataFilter());
  return list->FindByName(name);
}

void TfmDuplicateSelected::ExecuteScript(const QString& script) {
  THost* host = FDestination ? FDestination->GetHost() : nullptr;
  if (!host)
    throw Exception(Localized("langChooseDestinationDatabase", "Choose the destination database."));
  // The host decides whether the batch may run in a transaction, because not every server can roll
  // back DDL.
  host->ExecBatchText(script, host->CanUseDDLTransaction());
}

// Does the work of OK while the dialog can still refuse to close. Any other modal result, or a
// close the base class has already refused, passes through untouched.
void TfmDuplicateSelected::FormCloseQuery(QObject* sender, bool& canClose) {
  TfmOKDialog::FormCloseQuery(sender, canClose);
  if (!canClose || GetModalResult() != mrOk) return;
  const QString name = edObjectName->text();
  const QString script = GetScript();
  // The parent and class are read now because FreeCopy deletes the object they come from. The list
  // itself is not kept but looked up again after the script has run.
  TVGObject* ownerParent = FCopy && FCopy->GetOwnerList() ? FCopy->GetOwnerList()->GetParent() : nullptr;
  const TVGObjectClass copyClass = FCopy ? FCopy->GetObjectClass() : TVGObjectClass();
  try {
    // The copy leaves the lists before they are read again from the server.
    FreeCopy();
    if (!FDestination)
      throw Exception(Localized("langChooseDestinationDatabase", "Choose the destination database."));
    if (TVGObject* existing = FindExistingObject(name)) {
      // The two placeholders are filled from left to right, first the kind and then the name. The
      // name goes in last, so a "%s" inside it is not taken for a placeholder.
      QString question = Localized("langDuplicateTargetExists",
                                   "%s '%s' already exists in the destination database.\r\nRunning the "
                                   "script may replace it. Do you want to run it anyway?");
      for (const QString& value : {existing->GetKindCaption(), name})
        if (const qsizetype at = question.indexOf(QStringLiteral("%s")); at >= 0) question.replace(at, 2, value);
      // Answering No leaves by the same path as a failure, but EAbort is caught below without a
      // message.
      if (!ConfirmYesNo(question)) throw EAbort(QString());
    }
    ExecuteScript(script);
    if (ownerParent)
      if (TVGObjectList* list = ownerParent->FindChildListByItemClass(copyClass, false))
        if (TDBABehaviourManager* behaviour = BehaviourManager()) behaviour->RefreshListAll(list);
  } catch (const std::exception& error) {
    if (!dynamic_cast<const EAbort*>(&error)) ShowExceptionMessage(&error);
    canClose = false;
    // The result is reset along with canClose; otherwise a leftover mrOk could make a later close
    // run the script again.
    setResult(mrNone);
    // The dialog stays open: the copy is made again (the name kept), the script is left as it is.
    if (FSource && !FCopy) {
      FCopy = CopyBeside(FSource);
      if (FCopy) {
        FCopy->SetObjectName(name);
        FCopy->AfterCopy();
      }
    }
  }
}

void RegisterDuplicateSelectedDialog() {
  RegisterWindowMaker<TDBAFormManager::TObjectDialogMaker>(QStringLiteral("TfmDuplicateSelected"),
                                                           [](TMetaObject* object) {
                                                             // The dialog lives on the stack for one modal run,
                                                             // so an exception from SetSourceObject also destroys
                                                             // it on its way to the caller. AfterConstruction
                                                             // comes before the source is bound.
                                                             TfmDuplicateSelected dialog(nullptr);
                                                             dialog.AfterConstruction();
                                                             dialog.SetSourceObject(object);
                                                             return dialog.Execute();
                                                           });
}
