/*
 * Extends the compile-object editor with a page of the user's own objects and a password command.
 * Binding an object fetches its secure interface, which then decides whether the password command
 * is offered. The owned-objects frame lives only while its page is active: UpdateImage creates,
 * refreshes or deletes it. When a server is selected, the grants frame is pointed at one of that
 * server's connected databases.
 */
#include "fuUserEditor.h"

#include "DBACoreFormManager.h"
#include "MetaDatabase.h"
#include "MetaPermissions.h"
#include "MetaServer.h"
#include "fruCustomGrants.h"
#include "fruObjectProperties.h"
#include "fruOwnObjectsPresentation.h"
#include "fuNavChild.h"
#include "uActionList.h"

#include <QAction>
#include <QTabWidget>
#include <QVBoxLayout>

TfmUserEditor::TfmUserEditor(QWidget* owner) : TfmDBCompileObject(owner) {
  Init();
}

TfmUserEditor::TfmUserEditor(QWidget* owner, TDBACoreClassManager* manager) : TfmDBCompileObject(owner, manager) {
  Init();
}

void TfmUserEditor::Init() {
  tsOwnObjects = AddPage(QStringLiteral("tsOwnObjects"), Localized("langObjects", "Objects"));
  new QVBoxLayout(tsOwnObjects);
  tsOwnObjects->layout()->setContentsMargins(0, 0, 0, 0);
  aChangePassword = AddListAction(GetObjectActions(), Localized("langChangePassword", "Change Password"));
  aChangePassword->setObjectName(QStringLiteral("aChangePassword"));
  connect(aChangePassword, &QAction::triggered, this, [this] { ChangePassword(); });
  nbgGeneral->AddItem(aChangePassword, QStringLiteral("nbiChangePassword"));
}

void TfmUserEditor::FormCreate(QObject* sender) {
  TfmDBCompileObject::FormCreate(sender);
  // Set after the inherited creation step; this makes the selector work with servers instead of
  // databases.
  SetServerLevel(true);
}

void TfmUserEditor::BindObjectInterfaces() {
  TfmDBCompileObject::BindObjectInterfaces();
  // Fetched anew at each binding, so the pointer follows the current object and may be null; its
  // users check for that.
  FSecureObject = FindSecureObject(GetObject());
}

void TfmUserEditor::ObjectChanged() {
  TfmDBCompileObject::ObjectChanged();
  TMetaObject* object = GetObject();
  SetPageVisible(tsOwnObjects, object && !object->IsPredefined());
}

void TfmUserEditor::UpdateImage() {
  // Leaving the page deletes the frame, and the pointer is cleared so that the next visit builds a
  // new one.
  if (FOwnObjects && GetActivePage() != tsOwnObjects) {
    delete FOwnObjects;
    FOwnObjects = nullptr;
  }
  TfmDBCompileObject::UpdateImage();
  auto* user = dynamic_cast<TMetaUser*>(GetObject());
  if (!user || user->IsPredefined() || GetActivePage() != tsOwnObjects) return;
  TMetaObjectList* owned = user->GetOwnObjects();
  if (!owned) return;
  if (!FOwnObjects) {
    FOwnObjects = CreateFrame<TfrmOwnObjectsPresentation>(this);
    FOwnObjects->setObjectName(QStringLiteral("frmOwnObjects"));
    tsOwnObjects->layout()->addWidget(FOwnObjects);
  }
  // The same list is only refreshed; a different one, as after switching to another user, replaces
  // the list shown.
  if (FOwnObjects->GetObjectList() == owned)
    FOwnObjects->Refresh();
  else
    FOwnObjects->SetObjectList(owned);
}

void TfmUserEditor::UpdateObjectActions() {
  TfmDBCompileObject::UpdateObjectActions();
  const bool canChange = FSecureObject && FSecureObject->SecureIsEditable();
  aChangePassword->setVisible(canChange);
  aChangePassword->setEnabled(canChange);
  TfmNavChild::SyncGroupWithActions(nbgGeneral, {aChangePassword});
}

void TfmUserEditor::ChangePassword() {
  auto* password = dynamic_cast<TMetaPassword*>(FSecureObject);
  TDBAFormManager* manager = GetDBAFormManager();
  // A non-null password also proves FSecureObject non-null, since casting a null pointer yields
  // null; that makes the last test valid.
  if (!password || !manager || !FSecureObject->SecureIsEditable()) return;
  // The new password stays in the object until the next save applies it.
  if (manager->ChangePassword(password)) EditorsChanged(true);
}

void TfmUserEditor::DatabaseChanged(bool& accept) {
  TfrmCustomGrants* grants = GetGrantsFrame();
  auto* server = dynamic_cast<TMetaServer*>(GetDatabaseObject());
  TfmDBCompileObject::DatabaseChanged(accept);
  // A refused selection leaves the grants frame on its present database.
  if (!grants || !server || !accept) return;
  // The grants of a server-level user are shown for the first connected database of the server.
  TMetaDatabase* connected = nullptr;
  TMetaDatabases* databases = server->GetDatabases();
  // Stops at the first connected database; a server without a database list skips the loop.
  for (int i = 0; databases && i < databases->GetCount() && !connected; ++i)
    if (auto* database = dynamic_cast<TMetaDatabase*>(databases->GetItem(i)); database && database->GetConnected())
      connected = database;
  // Null is passed when no database is connected, so the frame does not keep a database of the
  // previous server.
  grants->SetDatabase(connected);
}
