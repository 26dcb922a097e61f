/*
 * Feeds a grid with the column mappings of a comparison pair and writes the user's edits back into
 * them. The base controller handles the column names and leaves open how a chosen source name
 * becomes a column; the derived one resolves it against the pair's source object and adds the key
 * flag and the column images. The bound pair is the shared state: BindPair subscribes to it, fills
 * the drop-down and hands its mappings to the grid. Unbind has to run while the pair is alive, and
 * PairDestroyed covers the case where the pair goes first.
 */
#include "fruColumnMappings.h"

#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "fruTableMappings.h"
#include "uDataComparisonPair.h"
#include "uDatasetUtils.h"

// --- TColumnMappingsController

TColumnMappingsController::TColumnMappingsController(TComparisonFieldMappings* mappings,
                                                     ILocalizerPtr localizer)
    : TCoreGuiController(mappings, std::move(localizer), GetNullAccepter()) {}

void TColumnMappingsController::CreateFields() {
  TCoreGuiController::CreateFields();
  FSourceColumnField = CreateWideStringField(
      GetTable(), QStringLiteral("source_column"),
      Localize(QStringLiteral("langSourceColumn"), QStringLiteral("Source column")), 255, true);
  FTargetColumnField = CreateWideStringField(
      GetTable(), QStringLiteral("target_column"),
      Localize(QStringLiteral("langTargetColumn"), QStringLiteral("Target column")), 255, true);
}

// The fields made by CreateFields must exist by now. The source column is an editable drop-down,
// while the target column is added for display, which is why SaveRecord writes back no target
// name.
void TColumnMappingsController::CreateColumns() {
  TCoreGuiController::CreateColumns();
  AddComboColumn(FSourceColumnField, true, FSourcePickList)->Width = 50;
  AddColumn(FTargetColumnField);
}

// Works before and after the grid columns exist: the kept copy is what CreateColumns starts with,
// and a column already there gets the new items directly.
void TColumnMappingsController::SetSourcePickList(const QStringList& items) {
  FSourcePickList = items;
  if (TColumnInfo* column = FindColumn(QStringLiteral("source_column"))) column->PickList = items;
}

void TColumnMappingsController::LoadRecord(TCoreObject* object) {
  TCoreGuiController::LoadRecord(object);
  auto* mapping = dynamic_cast<TComparisonFieldMapping*>(object);
  if (!mapping) return;
  QString source, target;
  mapping->GetSourceColumnName(source);
  mapping->GetTargetColumnName(target);
  // A mapping that gives no target column name shows the target's identity instead, so its row can
  // still be recognised.
  if (target.isEmpty()) target = mapping->GetTargetColumnIdentity();
  FSourceColumnField->SetAsString(source);
  FTargetColumnField->SetAsString(target);
}

void TColumnMappingsController::SaveRecord(TCoreObject* object) {
  TCoreGuiController::SaveRecord(object);
  if (auto* mapping = dynamic_cast<TComparisonFieldMapping*>(object))
    SetSourceColumn(mapping, FSourceColumnField->GetAsString());
}

// --- TComparisonColumnMappingsController

TComparisonColumnMappingsController::TComparisonColumnMappingsController(TDataComparisonPair* pair,
                                                                         ILocalizerPtr localizer)
    : TColumnMappingsController(nullptr, std::move(localizer)) {
  // The pair is bound once the controller is whole (BindPair needs its table).
  FPendingPair = pair;
}

TComparisonColumnMappingsController::~TComparisonColumnMappingsController() {
  // The pair may outlive this controller, and its events are bound to this object, so they must be
  // taken off first.
  Unbind();
}

void TComparisonColumnMappingsController::CreateFields() {
  TColumnMappingsController::CreateFields();
  FKeyField = CreateBooleanField(GetTable(), QStringLiteral("comparison_key"),
                                 Localize(QStringLiteral("langKey"), QStringLiteral("Key")), true);
  // The two image fields get no grid column of their own; CreateColumns ties them to the name
  // columns through SetColumnImageField.
  FSourceImageField =
      CreateIntegerField(GetTable(), QStringLiteral("source_column_image_index"), QString(), false);
  FTargetImageField =
      CreateIntegerField(GetTable(), QStringLiteral("target_column_image_index"), QString(), false);
}

void TComparisonColumnMappingsController::CreateColumns() {
  TColumnMappingsController::CreateColumns();
  AddEditableColumn(FKeyField)->EditorKind = cekCheckBox;
  SetColumnImageField(FSourceColumnField->FieldName(), FSourceImageField);
  SetColumnImageField(FTargetColumnField->FieldName(), FTargetImageField);
  // Done last, since binding loads rows into the fields and sets the items of the drop-down column
  // made above. The pending pointer is cleared first, so the pair is bound from here just once.
  if (FPendingPair) {
    TDataComparisonPair* pair = FPendingPair;
    FPendingPair = nullptr;
    BindPair(pair);
  }
}

void TComparisonColumnMappingsController::LoadRecord(TCoreObject* object) {
  TColumnMappingsController::LoadRecord(object);
  auto* mapping = dynamic_cast<TComparisonFieldMapping*>(object);
  if (!mapping) return;
  FKeyField->SetAsBoolean(mapping->GetIsComparisonKey());
  // A mapping may lack a column on either side, for instance an unmapped source; index 0 is stored
  // then instead of asking a null column for its class.
  const auto imageOf = [](TMetaField* column) {
    return column ? column->ClassMethods()->GetClassImageIndex(ikObject) : 0;
  };
  FSourceImageField->SetAsInteger(imageOf(mapping->GetSourceColumn()));
  FTargetImageField->SetAsInteger(imageOf(mapping->GetTargetColumn()));
}

// The inherited call stores the source column through SetSourceColumn, then the key flag follows.
// The flag is written even when SetSourceColumn leaves the mapping alone for want of a source
// object.
void TComparisonColumnMappingsController::SaveRecord(TCoreObject* object) {
  TColumnMappingsController::SaveRecord(object);
  if (auto* mapping = dynamic_cast<TComparisonFieldMapping*>(object))
    mapping->SetIsComparisonKey(FKeyField->GetAsBoolean());
}

void TComparisonColumnMappingsController::SetSourceColumn(TComparisonFieldMapping* mapping,
                                                          const QString& name) {
  TMetaFieldContainer* source = FPair ? FPair->GetSourceTable() : nullptr;
  // Without a source object there is nothing to choose from: the mapping stays as it is.
  if (!source) return;
  // The blank drop-down entry arrives as an empty name and clears the mapping's source column. A
  // lookup result that is null or not a TMetaField clears it too.
  auto* column = name.isEmpty() ? nullptr : dynamic_cast<TMetaField*>(source->FindField(name));
  mapping->SetSourceColumn(column);
}

// Undoes the three registrations made by BindPair, calling into the pair to do so. It leaves the
// grid's collection as it is; BindPair replaces that right afterwards.
void TComparisonColumnMappingsController::Unbind() {
  if (!FPair) return;
  FPair->SetOnSourceChanged({});
  FPair->GetNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TComparisonColumnMappingsController::PairDestroyed>(this));
  FPair->GetMappings()->GetNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TComparisonColumnMappingsController::MappingsChanged>(this));
  FPair = nullptr;
}

void TComparisonColumnMappingsController::BindPair(TDataComparisonPair* pair) {
  // Binding the same pair again would only repeat the subscriptions and reload the rows.
  if (pair == FPair) return;
  Unbind();
  FPair = pair;
  if (FPair) {
    FPair->GetMappings()->GetNotifier()->Subscribe(
        TNotifyEvent::Bind<&TComparisonColumnMappingsController::MappingsChanged>(this));
    FPair->SetOnSourceChanged(TNotifyEvent::Bind<&TComparisonColumnMappingsController::SourceChanged>(this));
    FPair->GetNotifier()->Subscribe(
        TNotifyEvent::Bind<&TComparisonColumnMappingsController::PairDestroyed>(this));
  }
  // The drop-down gets the new source's names before the rows are loaded, so the rows never appear
  // beside the previous pair's list.
  RefreshSourceColumnNames();
  SetCollection(FPair ? FPair->GetMappings() : nullptr);
}

void TComparisonColumnMappingsController::RefreshSourceColumnNames() {
  // A source with the columns ID and NAME gives three entries: blank, ID, NAME. Without a pair, a
  // source object or a field list, just the blank entry remains.
  QStringList names{QString()};
  if (TMetaFieldContainer* source = FPair ? FPair->GetSourceTable() : nullptr)
    if (TMetaObjectList* columns = source->GetFields())
      for (int i = 0; i < columns->GetCount(); ++i) names << columns->GetItem(i)->GetName();
  SetSourcePickList(names);
}

void TComparisonColumnMappingsController::MappingsChanged(TObject*) {
  if (OnMappingsChanged) OnMappingsChanged(this);
}

void TComparisonColumnMappingsController::PairDestroyed(TObject*) {
  // The pair and its mappings are going: nothing of them may be touched any more.
  FPair = nullptr;
  // With FPair already null this reads nothing from the dying pair and cuts the drop-down down to
  // its blank entry. Unbind is not used here because it would call into the pair.
  RefreshSourceColumnNames();
  SetCollection(nullptr);
}

void TComparisonColumnMappingsController::SourceChanged(TObject*) {
  // The names are renewed before the event goes out, so a listener already finds the new source's
  // columns in the list.
  RefreshSourceColumnNames();
  if (OnPairSourceChanged) OnPairSourceChanged(this);
}
