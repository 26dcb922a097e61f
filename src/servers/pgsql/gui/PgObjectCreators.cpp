#include "PgObjectCreators.h"

#include "DBAWindowRegistry.h"
#include "PgFields.h"
#include "fruPgObjectProperties.h"

void TPgFieldCreator::AfterCreate(TMetaObject* object) {
  TMetaFieldCreator::AfterCreate(object);
  auto* field = dynamic_cast<TPgField*>(object);
  // A field still new exists only in its editor: the server has made no sequence for it yet.
  if (!field || field->IsNew() || !field->IsSerial()) return;
  TMetaObject* schema = field->GetNameSpace();
  auto* routines = dynamic_cast<TMetaNameSpace*>(schema);
  if (TMetaObjectList* sequences = routines ? routines->GetGenerators() : nullptr)
    sequences->Refresh(rfList, TMetadataFilter());
}

bool TPgFunctionOutputColumnCreator::Execute(TMetaObject* object) {
  return WindowMaker<TDBAFormManager::TAddItemDialogMaker>(
      QStringLiteral("TfmPgAddFunctionOutputColumn"),
      PgLocalized("langOutputColumnDialog", "The output column dialog"))(object, 0);
}
