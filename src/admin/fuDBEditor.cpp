/*
 * Narrows the inherited object editor to connected databases: a server must pass the inherited
 * check and have a connected database, and a database can be shown only while it is connected.
 */
#include "fuDBEditor.h"

#include "MetaDatabase.h"
#include "MetaServer.h"
#include "VGObjects.h"
#include "fruSelectMetaObject.h"

// Null, an object of another kind and a server without a database list all give False.
bool HasConnectedDatabase(TVGObject* server) {
  auto* meta = dynamic_cast<TMetaServer*>(server);
  TMetaDatabases* databases = meta ? meta->GetDatabases() : nullptr;
  for (int i = 0; databases && i < databases->GetCount(); ++i)
    if (auto* database = dynamic_cast<TMetaDatabase*>(databases->GetItem(i)); database && database->GetConnected())
      return true;
  return false;
}

TfmDBEditor::TfmDBEditor(QWidget* owner) : TfmDBCompileObject(owner) {}

TfmDBEditor::TfmDBEditor(QWidget* owner, TDBACoreClassManager* manager) : TfmDBCompileObject(owner, manager) {}

void TfmDBEditor::FormCreate(QObject* sender) {
  TfmDBCompileObject::FormCreate(sender);
  frmSelectDatabase->SetShowSchemas(false);
}

bool TfmDBEditor::CanShowObject(TVGObject* object) {
  auto* database = dynamic_cast<TMetaDatabase*>(object);
  return (!database || database->GetConnected()) && TfmDBCompileObject::CanShowObject(object);
}

// The inherited answer comes first; the connection test can only turn it to False.
void TfmDBEditor::AcceptServerNode(TVGObject* server, bool& accept) {
  TfmDBCompileObject::AcceptServerNode(server, accept);
  accept = accept && HasConnectedDatabase(server);
}
