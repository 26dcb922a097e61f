/*
 * Shows a table's data together with the rows of the tables that reference it. Once data is shown,
 * the foreign keys are read and gathered into the table's reference list, and the details are
 * built from that list, so gathering has to come before building. The Show/Hide action runs the
 * same building step later without gathering again. Its availability is worked out anew with each
 * update of the object actions.
 */
#include "fuTableEditor.h"

#include "DBABehaviourManager.h"
#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "MetaDatabase.h"
#include "MetaForeignKey.h"
#include "MetaTable.h"
#include "fuNavChild.h"
#include "uActionList.h"
#include "uException.h"
#include "uObjectDataView.h"
#include "uSQLStatements.h"
#include "vgDialogs.h"

#include <QAction>

TfmTableEditor::TfmTableEditor(QWidget* owner) : TfmDBCompileObject(owner) {
  Init();
}

TfmTableEditor::TfmTableEditor(QWidget* owner, TDBACoreClassManager* manager) : TfmDBCompileObject(owner, manager) {
  Init();
}

void TfmTableEditor::Init() {
  aConfigure->setText(Localized("langConfigureTableEditor", "Configure table editor"));
  aConfigure->setToolTip(aConfigure->text());
  aShowDetails = AddListAction(GetObjectActions(), Localized("langShowHideDetails", "Show/Hide details"));
  aShowDetails->setObjectName(QStringLiteral("aShowDetails"));
  aShowDetails->setProperty("Category", QStringLiteral("7_Data"));
  nbgData->AddItem(aShowDetails, QStringLiteral("nbiShowDetails"));
  connect(aShowDetails, &QAction::triggered, this, [this] { ToggleDetails(); });
}

void TfmTableEditor::ConfigureEditor() {
  if (TDBAFormManager* manager = GetDBAFormManager()) manager->ExecuteOptionsDialog(4010);
}

void TfmTableEditor::RestoreActivePage() {
  TfmDBCompileObject::RestoreActivePage();
  // Runs after the inherited step, so the page restored there stays when the option names no page
  // or names one that is hidden.
  switch (GetTableEditorInitTab()) {
    case 1:
    case 3:
      if (IsPageVisible(tsProperties)) SetActivePage(tsProperties);
      break;
    case 2:
      if (IsPageVisible(tsResults)) SetActivePage(tsResults);
      break;
    default:
      break;
  }
}

bool TfmTableEditor::CanShowDetails() {
  auto* table = dynamic_cast<TMetaTable*>(GetObject());
  // IsDataReady is asked before IsReferenced, so a table without shown data gets no details even
  // when other tables reference it.
  return table && IsDataReady() && table->IsReferenced();
}

void TfmTableEditor::ToggleDetails() {
  IObjectDataView* view = GetDataView();
  if (!view) return;
  // The view's own state decides the direction, so no separate flag has to be kept in step with
  // it.
  if (view->HasDetails())
    view->CloseDetails();
  else
    ShowDetails();
}

void TfmTableEditor::DataShown() {
  TfmDBCompileObject::DataShown();
  try {
    // A failure here is shown and ends the method: the reference list may be incomplete, so no
    // details are opened from it. The table's own data was already handled by the inherited step.
    RefreshReferences();
  } catch (const Exception& error) {
    ShowErrorMessage(error.Message());
    return;
  }
  if (GetTableShowDetailsByDefault()) ShowDetails();
}

void TfmTableEditor::RefreshReferences() {
  auto* table = dynamic_cast<TMetaTable*>(GetObject());
  TMetaDatabase* database = GetDatabase();
  TDBACoreClassManager* manager = GetClassManager();
  if (!table || !database || !manager || !table->GetForeignKeyReferences()) return;
  // The references are gathered from the foreign keys of the tables the database has listed: those
  // keys are read first, one query per table list.
  const TVGObjectClass tableClass = manager->ClassMethods()->GetTableClass();
  const TVGObjectClass keyClass = manager->ClassMethods()->GetForeignKeyClass();
  // Table lists are looked for under every schema and under the database itself, so tables are
  // found at whichever level holds them. A holder without a table list, or with an empty one, is
  // passed over without a query.
  QList<TVGObject*> holders;
  if (TMetaObjectList* schemas = database->GetNameSpaces())
    for (int i = 0; i < schemas->GetCount(); ++i) holders << schemas->GetItem(i);
  holders << database;
  for (TVGObject* holder : holders) {
    auto* tables = dynamic_cast<TMetaObjectList*>(holder->FindChildListByItemClass(tableClass, false));
    if (tables && tables->GetCount() > 0) tables->RefreshItemsChildren(rfRows | rfChildren, keyClass, {}, TMetadataFilter());
  }
  TMetaForeignKeyReferences* references = table->GetForeignKeyReferences();
  // Has to follow the loop above, since the references are gathered from the keys it has just
  // read.
  references->Refresh(rfList, TMetadataFilter());
  // A key names its columns from its table's columns: a referencing table listed by name only gets
  // its columns read, then its keys again.
  QList<TMetaTable*> unnamed;
  for (int i = 0; i < references->GetCount(); ++i) {
    TMetaForeignKey* key = references->GetReference(i)->GetForeignKey();
    TMetaTable* detail = key ? key->GetTable() : nullptr;
    // The contains check keeps a table with several keys to this one from being read more than
    // once: two keys from one table still give one entry.
    if (detail && detail->GetFields() && !detail->GetFields()->IsRowsRefreshed() && !unnamed.contains(detail))
      unnamed << detail;
  }
  // When every referencing table already has its columns, the first gathering is complete and the
  // second is skipped.
  if (unnamed.isEmpty()) return;
  TDBAFormManager* formManager = GetDBAFormManager();
  TDBABehaviourManager* behaviour = formManager ? formManager->GetObjectEditorBehaviourManager() : nullptr;
  for (TMetaTable* detail : unnamed) {
    // The behaviour manager refreshes the columns when the form manager supplies one; otherwise
    // the list is refreshed directly.
    if (behaviour)
      behaviour->RefreshList(detail->GetFields());
    else
      detail->GetFields()->Refresh(rfRows, TMetadataFilter());
    // Must come after the column refresh, because the keys take their column names from it.
    detail->RefreshForeignKeys(rfRows);
  }
  // The keys were read again in the loop, so the list is gathered a second time to pick up their
  // named columns.
  references->Refresh(rfList, TMetadataFilter());
}

void TfmTableEditor::ShowDetails() {
  if (!CanShowDetails()) return;
  // The static cast relies on CanShowDetails having just found the object to be a TMetaTable.
  auto* table = static_cast<TMetaTable*>(GetObject());
  TMetaDatabase* database = GetDatabase();
  // Every name the statements carry is quoted for the server: a column named with a blank, a
  // quote or mixed case reads as that column and nothing else.
  const auto quoted = [database](const QStringList& names) {
    QStringList list;
    for (const QString& name : names) list << database->QuoteIdentifier(name);
    return list;
  };
  QList<IObjectDataView::TDetail> details;
  TMetaForeignKeyReferences* references = table->GetForeignKeyReferences();
  for (int i = 0; i < references->GetCount(); ++i) {
    TMetaForeignKey* key = references->GetReference(i)->GetForeignKey();
    TMetaTable* detailTable = key ? key->GetTable() : nullptr;
    auto* container = dynamic_cast<IDataContainer*>(detailTable);
    TMetaForeignKeyParts* parts = key ? key->GetColumns() : nullptr;
    // A reference without a key, without a table that can supply rows, or without key columns is
    // left out; the other references still get their details.
    if (!container || !parts || parts->GetCount() == 0) continue;
    // Keys read by column numbers learn the names of the referenced columns here.
    key->ResolveReferencedFieldNames();
    QStringList columns;
    QStringList referenced;
    // Both lists grow in step, so position k pairs a detail column with the master column it
    // refers to. A key (a, b) referencing (x, y) gives DetailKeyFields "a;b" and MasterKeyFields
    // "x;y".
    for (int k = 0; k < parts->GetCount(); ++k) {
      columns << parts->GetPart(k)->GetName();
      referenced << parts->GetPart(k)->GetReferencedFieldName();
    }
    QStringList detailKey;
    detailTable->GetPrimaryKeyFieldNames(detailKey);
    IObjectDataView::TDetail detail;
    detail.Caption = detailTable->GetQualifiedName();
    container->GetSelectAllSQL(detail.SQL);
    // Sorting by the key columns keeps rows of the same master row together. Only the SQL text
    // takes quoted names; the field lists below carry the plain ones.
    detail.SQL += QStringLiteral(" ORDER BY ") + quoted(columns).join(QStringLiteral(", "));
    detail.MasterKeyFields = referenced.join(u';');
    detail.KeyFields = detailKey.join(u';');
    detail.DetailKeyFields = columns.join(u';');
    details << detail;
  }
  try {
    GetDataView()->ShowDetails(details);
  } catch (const Exception& error) {
    ShowErrorMessage(error.Message());
  }
  // Reached after a failure too, so the actions match whatever details the view ended up with.
  UpdateObjectActions();
}

void TfmTableEditor::UpdateObjectActions() {
  TfmDBCompileObject::UpdateObjectActions();
  const bool details = CanShowDetails();
  aShowDetails->setEnabled(details);
  aShowDetails->setVisible(details);
  // The group shows while one of its commands is available.
  TfmNavChild::SyncGroupWithActions(nbgData, GetDataActions() << aShowDetails);
}
