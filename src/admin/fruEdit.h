#pragma once
// The SQL edit frame the form manager makes ("TfrmEdit"): the SQL text editor of fruCustomEdit.h
// that also takes metadata objects dragged from object trees and lists. A drop inserts, at the
// drop point, each object's quoted name (a table or view: its SELECT statement with the
// statement terminator) or, with InsertNamesOnDrop off, its full definition. GUI thread only.
//
//   auto* edit = static_cast<TfrmEdit*>(GetDBAFormManager()->CreateSQLEditFrame(owner));
//   edit->SetDatabase(database);

#include "fruCustomEdit.h"

class TfrmEdit : public TfrmCustomEdit {
  Q_OBJECT
 public:
  using TfrmCustomEdit::TfrmCustomEdit;

  bool GetInsertNamesOnDrop() const { return FInsertNamesOnDrop; }
  void SetInsertNamesOnDrop(bool value) { FInsertNamesOnDrop = value; }

  // A drag of metadata objects while the editor is writable, and files as the base takes them.
  bool CanDropData(const QMimeData* data) override;
  // Objects go to the drop point (only with a database); files as the base takes them.
  void DropData(const QMimeData* data, const QPoint& position) override;
  // The text a drop of the objects inserts.
  QString GetDropText(const QList<class TMetaObject*>& objects);

 private:
  bool FInsertNamesOnDrop = true;
};

// Registers the SQL frames of the administration layer with the window registry under their
// class names ("TfrmEdit", "TfrmSQL", "TfrmFormatterOptionsProperties"), and takes them off again.
void RegisterSQLEditFrames();
void UnregisterSQLEditFrames();
