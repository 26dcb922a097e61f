/*
 * Binds the editor to the server picked in the database selector and drops what a server does not
 * need: the object selector and the compile command. The selector area is measured by the database
 * selector alone, because the object selector is hidden.
 */
#include "fuServerEditor.h"

#include "MetaServer.h"
#include "fuDBEditor.h"
#include "fuNavChild.h"
#include "fruSelectMetaObject.h"

#include <QAction>

TfmServerEditor::TfmServerEditor(QWidget* owner) : TfmDBCompileObject(owner) {}

TfmServerEditor::TfmServerEditor(QWidget* owner, TDBACoreClassManager* manager) : TfmDBCompileObject(owner, manager) {}

void TfmServerEditor::ArrangeSelectors() {
  TfmDBCompileObject::ArrangeSelectors();
  frmSelectMetaObject->hide();
}

int TfmServerEditor::GetSelectorsHeight() {
  // The selector area ends below the database selector.
  return frmSelectDatabase->sizeHint().height();
}

void TfmServerEditor::DatabaseChanged(bool& accept) {
  TfmDBCompileObject::DatabaseChanged(accept);
  if (!accept) return;
  // Comparing with the bound object avoids binding the same server twice; a selection that is not
  // a server leaves the binding unchanged.
  if (auto* server = dynamic_cast<TMetaServer*>(GetDatabaseObject()); server && server != GetObject())
    SetObject(server);
}

void TfmServerEditor::AcceptServerNode(TVGObject* server, bool& accept) {
  TfmDBCompileObject::AcceptServerNode(server, accept);
  accept = accept && HasConnectedDatabase(server);
}

void TfmServerEditor::UpdateObjectActions() {
  TfmDBCompileObject::UpdateObjectActions();
  // Nothing of a server is compiled here.
  aCompile->setEnabled(false);
  TfmNavChild::SyncGroupWithActions(nbgGeneral, {aCompile});
}
