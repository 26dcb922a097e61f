#pragma once
// Helpers of the property frame tests: a user's committed edit of a grid row, a move in a dual list,
// and a scratch PostgreSQL schema loaded for the frames with an administration form manager.

#include "DBACoreFormManager.h"
#include "PgScratchSchema.h"
#include "fruDualList.h"
#include "fruObjectProperties.h"
#include "uDataSet.h"

#include <memory>

// What a user's committed edit does to a row: the row's change handlers run.
inline void Commit(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
  frame->Grid()->CommitValue(row, value);
}

// Moves the list's row (1-based) by delta, as the up and down buttons do.
inline void MoveRow(TfrmDualList* list, int row, int delta) {
  list->GetItems()->SetRecNo(row);
  list->MoveItem(delta);
}

class PgPropertyFrameTest : public PgScratchSchemaTest {
 protected:
  // The schema made by the script, its objects loaded, and the frames registered; the caller skips
  // first when there is no test server.
  void OpenSchema(const QString& schema, const QString& script) {
    Open(schema, script);
    Database->SetLastSystemOID(16383);
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    RegisterObjectPropertiesFrames();
  }
  // The schema's table of that name with its columns, indexes and keys loaded.
  TMetaTable* LoadedTable(const char* name) {
    auto* table = static_cast<TMetaTable*>(Schema->FindMetaChild(QLatin1String(name), TMetaTable::ClassRef()));
    if (table) table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return table;
  }

  std::unique_ptr<TDBAFormManager> Manager;
};
