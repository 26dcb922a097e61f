#pragma once
// The PostgreSQL module's creators of new objects (see TVGObjectCreator): a field whose type makes
// the server create a sequence, and an output column of a function (made in its own dialog).
// GUI thread only.

#include "DBACoreFormManager.h"

// New fields in the add-field dialog. A serial field added to an existing table makes the server
// create its sequence; the sequence list of the field's schema is read again so that it shows.
class TPgFieldCreator : public TMetaFieldCreator {
 public:
  using TMetaFieldCreator::TMetaFieldCreator;
  void AfterCreate(TMetaObject* object) override;
};

// New output columns of a function in the dialog "TfmPgAddFunctionOutputColumn"; raises
// EWindowNotAvailable while no module has registered that dialog.
class TPgFunctionOutputColumnCreator : public TVGObjectCreator {
 public:
  using TVGObjectCreator::TVGObjectCreator;
  bool Execute(TMetaObject* object) override;
};
