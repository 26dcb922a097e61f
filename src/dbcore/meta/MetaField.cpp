/*
 * Implements a table column's behaviour: guarded changes to its flags and default, the SQL written
 * from them, and copying by assignment, keeper or transfer record. The setters for flags and
 * default record a modification only when the value differs. The copy and load methods go through
 * them, so the order in which they set key and NOT NULL decides the result. The clause methods
 * each write one piece, which GetColumnDefinition joins and GetDefinition wraps in ALTER ... ADD.
 * Questions about keys and indexes are answered by walking the owning table's lists, and items of
 * keys and indexes find their column by name through their grandparent.
 */
#include "MetaField.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "StringProcs.h"
#include "uDataFields.h"
#include "uLocalizer.h"

namespace {

// Null and an object of another class both give null, so the functions below test one pointer and
// treat either case as a container without columns.
TMetaFieldContainer* AsContainer(TMetaObject* object) {
  return object && object->InheritsFrom(TMetaFieldContainer::StaticClass())
             ? static_cast<TMetaFieldContainer*>(object)
             : nullptr;
}

TMetaField* AsField(TVGObject* object) {
  return object && object->InheritsFrom(TMetaField::StaticClass()) ? static_cast<TMetaField*>(object)
                                                                   : nullptr;
}

// The byte size a dataset keeps a value of the field in (a text field holds its terminating zero).
int DataSizeOf(TField* field) {
  switch (field->DataType()) {
    case ftString:
    case ftFixedChar:
      // For ftString a Size of 20 gives 21 here; GetTypeNameForFieldType takes the 1 off again and
      // writes VARCHAR(20), so the two must change together.
      return field->Size() + 1;
    case ftWideString:
    case ftFixedWideChar:
      return (field->Size() + 1) * 2;
    case ftFloat:
    case ftCurrency:
      return 8;
    case ftBCD:
      return 34;
    default:
      return field->Size();
  }
}

}  // namespace

// Asks the virtual IsPrimaryKey, so a field class that works out its key state in another way is
// counted by its own answer.
int CountPrimaryKeyFields(TMetaObject* container) {
  TMetaFieldContainer* fields = AsContainer(container);
  TMetaObjectList* list = fields ? fields->GetFields() : nullptr;
  int count = 0;
  for (int i = 0; list && i < list->GetCount(); ++i)
    if (TMetaField* field = AsField(list->GetItem(i)); field && field->IsPrimaryKey()) ++count;
  return count;
}

TMetaIndex* FindPrimaryKeyIndex(TMetaObject* container) {
  TMetaFieldContainer* fields = AsContainer(container);
  TMetaObjectList* list = fields ? fields->GetIndexes() : nullptr;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    TVGObject* item = list->GetItem(i);
    if (item->InheritsFrom(TMetaIndex::StaticClass()) && static_cast<TMetaIndex*>(item)->IsPrimary())
      return static_cast<TMetaIndex*>(item);
  }
  return nullptr;
}

QString StatementTerminatorOf(TMetaObject* object) {
  // Set before the database is looked up, so an object that belongs to none still ends its
  // statements with a terminator.
  QString text = QStringLiteral(";");
  if (TMetaDatabase* database = object ? object->GetDatabase() : nullptr)
    database->GetStatementTerminator(text);
  return text;
}

TMetaObjectList* FindForeignKeyList(TMetaObject* container) {
  return container ? container->FindChildMetaList(TMetaForeignKey::ClassRef()) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Class-level operations

TVGObjectClass TMetaField::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetFieldsClass() : TMetaFields::ClassRef();
}

// The field class itself goes to the manager as Self(), so one manager can pair different field
// classes with different data types.
TVGObjectClass TMetaField::TClassMethods::GetDataTypeClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetDataTypeClass(Self()) : TMetaDataType::ClassRef();
}

void TMetaField::TClassMethods::GetTypeNameForDatasetField(TMetaDatabase*, TField* field,
                                                           QString& text) const {
  text.clear();
  if (!field) return;
  int size = DataSizeOf(field);
  int second = 0;
  // For ftFloat and ftBCD the first size passed on is Precision() and the byte size goes second.
  // The base mapping writes DOUBLE and uses neither, but an override receives both. Other types
  // pass their byte size in both places.
  const bool sized = field->DataType() == ftFloat || field->DataType() == ftBCD;
  if (sized) second = field->Precision();
  GetTypeNameForFieldType(field->DataType(), sized ? second : size, text, size);
}

void TMetaField::TClassMethods::GetTypeNameForFieldType(int fieldType, int size, QString& text,
                                                        int secondSize) const {
  switch (fieldType) {
    case ftString:
      text = QStringLiteral("VARCHAR(%1)").arg(size - 1);
      break;
    case ftSmallint:
      text = QStringLiteral("SMALLINT");
      break;
    case ftFloat:
    case ftBCD:
      text = QStringLiteral("DOUBLE");
      break;
    case ftCurrency:
      text = QStringLiteral("FLOAT(%1,%2)").arg(secondSize).arg(size);
      break;
    case ftDate:
      text = QStringLiteral("DATE");
      break;
    case ftTime:
      text = QStringLiteral("TIME");
      break;
    case ftDateTime:
      text = QStringLiteral("DATETIME");
      break;
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
      text = QStringLiteral("BLOB");
      break;
    case ftWideString:
      text = QStringLiteral("NVARCHAR(%1)").arg(size - 1);
      break;
    default:
      text = QStringLiteral("INTEGER");
      break;
  }
}

// ---------------------------------------------------------------------------------------------------
// TMetaField

TMetaField::TMetaField(TVGObject* parent) : TMetaObject(parent) {}

TMetaField::~TMetaField() = default;

// The type forwarders such as IsNumeric come through here too, so even a mere question about the
// type can create it. Later calls return the same object.
TMetaDataType* TMetaField::GetDataType() {
  if (!FDataType) {
    // Made on first use: the class of a descendant is not known while the base constructs.
    const TVGObjectClass cls = FieldMethods()->GetDataTypeClass();
    // A class that does not descend from TMetaDataType is replaced by the base class, so the
    // object made fits FDataType.
    FDataType = TMetaDataType::Make(
        cls.InheritsFrom(TMetaDataType::StaticClass()) ? cls : TMetaDataType::ClassRef(), this);
  }
  return FDataType.get();
}

// The limits apply to an explicit width as well as to the type's size: a size of 2 gives 5, and a
// width set to 40 gives 25. Only the result is limited, FDisplayWidth keeps what was set.
int TMetaField::GetDisplayWidth() {
  const int width = FDisplayWidth == -1 ? GetDataType()->GetSize() : FDisplayWidth;
  return std::clamp(width, 5, 25);
}

// The fallback is worked out on each call and not stored, so while FAlignment is empty the answer
// follows a change of data type.
void TMetaField::GetAlignment(QString& text) {
  text = FAlignment;
  if (text.isEmpty()) text = IsNumeric() ? QStringLiteral("Right") : QStringLiteral("Left");
}

// The early return keeps an unchanged value from being recorded. All three flags share the detail
// mdFieldFlags, so FNotNullChanged is what tells this change from one of the key flag.
void TMetaField::SetNotNull(bool value) {
  if (value == FNotNull) return;
  AddModification(ckProperty, GetName(), mdFieldFlags);
  FNotNullChanged = true;
  FNotNull = value;
}

// Clearing the key leaves FNotNull as it is: a nullable column that is made a key and then
// released stays NOT NULL until SetNotNull(false) is called.
void TMetaField::SetPrimaryKey(bool value) {
  if (value == FPrimaryKey) return;
  AddModification(ckProperty, GetName(), mdFieldFlags);
  FPrimaryKey = value;
  FPrimaryKeyChanged = true;
  // A key column cannot hold NULL.
  if (value) FNotNull = true;
}

// Unlike the other two flags this one has no changed flag of its own; the change shows only in the
// recorded modification.
void TMetaField::SetAutoIncrement(bool value) {
  if (value == FAutoIncrement) return;
  AddModification(ckProperty, GetName(), mdFieldFlags);
  FAutoIncrement = value;
}

// Empty text is turned into the "no default" mark before the comparison, so clearing a field that
// has no default records nothing.
void TMetaField::SetDefaultValue(const QString& text) {
  const QString value = text.isEmpty() ? NoDefaultValue() : text;
  if (value == FDefaultValue) return;
  PropertyChanged(mdDefault);
  FDefaultValue = value;
}

void TMetaField::MakeAutoIncrementKey() {
  SetPrimaryKey(true);
  SetAutoIncrement(true);
}

void TMetaField::AssignDataType(TMetaField* field) {
  if (field && field != this) GetDataType()->Assign(field->GetDataType());
}

// The blank after COLUMN belongs to the text, so GetDefinition and GetDropScript can put keyword
// and name side by side whether or not the keyword is there.
void TMetaField::GetColumnKeywordText(QString& text) {
  text = NeedsColumnKeyword() ? QStringLiteral("COLUMN ") : QString();
}

void TMetaField::GetTypeText(QString& text) {
  GetDataType()->GetSQLClause(text);
}

void TMetaField::GetDefaultClause(QString& text) {
  QString value;
  GetDefaultValue(value);
  // Both parts are filled in by one arg call, so a default that itself contains %1 is written as
  // it stands and not taken for a place marker.
  text = value != NoDefaultValue() ? QStringLiteral("%1 %2").arg(QStringLiteral("DEFAULT"), value.trimmed())
                                   : QString();
}

void TMetaField::GetPrimaryKeyClause(QString& text) {
  text.clear();
  TMetaTable* table = GetOwnerTable();
  if (!IsPrimaryKey() || !table) return;
  // A key over several columns, or one an index carries, is written by the table.
  if (IsInPrimaryKeyIndex(true) || CountPrimaryKeyFields(table) > 1) return;
  text = QStringLiteral("PRIMARY KEY");
}

// A nullable column writes nothing rather than an explicit NULL.
void TMetaField::GetNullClause(QString& text) {
  text = IsNotNull() ? QStringLiteral("NOT NULL") : QString();
}

// One buffer, part, serves all the clauses after the type, so an override of a clause method must
// replace or clear its text. One that leaves it alone would have the previous clause written
// twice.
void TMetaField::GetColumnDefinition(QString& text) {
  GetTypeText(text);
  QString part;
  GetNullClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
  GetDefaultClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
  GetPrimaryKeyClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
  GetColumnConstraintClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
}

void TMetaField::GetEnumerationValuesList(QStringList& strings) {
  strings.clear();
  GetEnumerationValues(strings);
}

// The comparison is exact, including case: a default of "now" does not match a choice "NOW".
bool TMetaField::IsDefaultAmongChoices() {
  QStringList choices;
  GetDataType()->GetDefaultValueChoicesFor(&choices);
  QString value;
  GetDefaultValue(value);
  return choices.contains(value);
}

bool TMetaField::CanBePrimaryKey() {
  TMetaTable* table = GetOwnerTable();
  // A type that cannot be indexed rules the key out whatever the table says; a field outside a
  // table is judged by its type alone.
  if (!GetDataType()->CanBeIndexed() || !table) return GetDataType()->CanBeIndexed();
  // In a new table further columns may still join the key, as long as no index flagged primary
  // carries it already.
  if (table->IsNew()) return FindPrimaryKeyIndex(table) == nullptr;
  const int keyFields = CountPrimaryKeyFields(table);
  if (keyFields > 1) return false;
  // In an existing table the key can be given only while there is none. With one key column, that
  // column alone still answers true, so its flag can be kept or taken off.
  return keyFields == 0 || IsPrimaryKey();
}

bool TMetaField::CanChangeNullability() {
  return GetOwnerTable() && GetDataType()->AllowsNullabilityChange();
}

bool TMetaField::CanHaveDefault() {
  return GetOwnerTable() && GetDataType()->CanHaveDefault();
}

TMetaTable* TMetaField::GetOwnerTable() {
  TMetaObject* parent = GetParentObject();
  return parent && parent->InheritsFrom(TMetaTable::StaticClass()) ? static_cast<TMetaTable*>(parent)
                                                                   : nullptr;
}

bool TMetaField::IsForeignKeyColumn() {
  TMetaObjectList* keys = FindForeignKeyList(GetOwnerTable());
  for (int i = 0; keys && i < keys->GetCount(); ++i) {
    TVGObject* key = keys->GetItem(i);
    if (key->InheritsFrom(TMetaForeignKey::StaticClass()) &&
        static_cast<TMetaForeignKey*>(key)->ContainsColumn(GetName()))
      return true;
  }
  return false;
}

bool TMetaField::IsInPrimaryKeyIndex(bool checkSingle) {
  TMetaTable* table = GetOwnerTable();
  if (!table || !IsPrimaryKey()) return false;
  TMetaIndex* index = FindPrimaryKeyIndex(table);
  if (!index || !index->ContainsColumn(GetName())) return false;
  // With checkSingle a column of a composite key answers false although the index holds it.
  return !checkSingle || CountPrimaryKeyFields(table) <= 1;
}

void TMetaField::AssignFromDatasetField(TMetaDatabase* database, TField* field) {
  if (!field) return;
  SetObjectName(field->FieldName());
  TMetaDataType* type = GetDataType();
  type->SetSize(field->Size());
  // For a float column the dataset's Precision() becomes the type's size and its Size() the type's
  // precision: Precision 15 and Size 2 give size 15, precision 2. The size set just above is
  // overwritten.
  if (field->DataType() == ftFloat) {
    type->SetSize(field->Precision());
    type->SetPrecision(field->Size());
  }
  QString name;
  FieldMethods()->GetTypeNameForDatasetField(database, field, name);
  type->SetObjectName(name);
}

// Starts from a fresh record, so nothing of an earlier column survives in a reused one. Default is
// filled even when there is none and then holds the "no default" mark; a reader has to look at
// HasDefault first.
void TMetaField::SaveToTransferInfo(TVGFieldSerializationInfo& info) {
  info = TVGFieldSerializationInfo();
  info.NotNull = IsNotNull();
  info.PrimaryKey = IsPrimaryKey();
  info.AutoIncrement = IsAutoIncrement();
  info.Reserved1 = 1;
  info.Reserved2 = 1;
  GetDefaultValue(info.Default);
  info.HasDefault = CanHaveDefault() && info.Default != NoDefaultValue();
  if (!info.HasDefault) return;
  // Boolean defaults travel as "1" or "0" because servers spell them differently;
  // LoadFromTransferInfo turns them back into the target's literal. "True" and "TRUE" both become
  // "1", and DefaultIsChoice stays false for them.
  if (!IsBooleanType()) {
    info.DefaultIsChoice = IsDefaultAmongChoices();
  } else if (info.Default.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0) {
    info.Default = QStringLiteral("1");
  } else if (info.Default.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0) {
    info.Default = QStringLiteral("0");
  }
}

void TMetaField::LoadFromTransferInfo(const TVGFieldSerializationInfo& info) {
  SetNotNull(info.NotNull);
  // Comes after SetNotNull, so a record with PrimaryKey true and NotNull false still ends as a NOT
  // NULL column.
  SetPrimaryKey(info.PrimaryKey);
  SetAutoIncrement(info.AutoIncrement);
  // An auto-increment column is made a key here even when the record says otherwise: PrimaryKey
  // false with AutoIncrement true ends with both flags set, and NOT NULL with them.
  if (IsAutoIncrement()) MakeAutoIncrementKey();
  if (!CanHaveDefault() || !info.HasDefault) {
    SetDefaultValue(NoDefaultValue());
    return;
  }
  QStringList choices;
  GetDataType()->GetDefaultValueChoicesFor(&choices);
  if (info.DefaultIsChoice && !choices.contains(info.Default)) {
    // The source's predefined choice has no counterpart here.
    SetDefaultValue(NoDefaultValue());
    return;
  }
  if (!IsBooleanType()) {
    SetDefaultValue(info.Default);
    return;
  }
  // The target's database supplies the literal, so a source default of TRUE arrives as "1" and is
  // stored in this server's own spelling; without a database the digit itself is stored.
  TMetaDatabase* database = GetDatabase();
  QString literal;
  if (info.Default == QLatin1String("1")) {
    if (database)
      database->GetTrueLiteral(literal);
    else
      literal = QStringLiteral("1");
    SetDefaultValue(literal);
  } else if (info.Default == QLatin1String("0")) {
    if (database)
      database->GetFalseLiteral(literal);
    else
      literal = QStringLiteral("0");
    SetDefaultValue(literal);
  }
}

// The inherited part is copied for any source, the column's own values only from another field.
// The data type is copied by content into this field's own type object, so the two fields share
// nothing there.
void TMetaField::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaField*>(source);
  if (!other || other == this) return;
  GetDataType()->Assign(other->GetDataType());
  FNullable = other->FNullable;
  QString value;
  other->GetDefaultValue(value);
  SetDefaultValue(value);
  // The column's own flag: a server that lets a column take NOT NULL from elsewhere (its domain)
  // answers that in IsNotNull, and the copy takes it from the same place.
  SetNotNull(other->FNotNull);
  SetPrimaryKey(other->IsPrimaryKey());
  // Setting the key may have set NOT NULL; the source's flag stands.
  SetNotNull(other->FNotNull);
  SetAutoIncrement(other->IsAutoIncrement());
  // Width and alignment are taken as worked out, not as stored: a source width of -1 with a type
  // size of 12 gives the copy a fixed 12, which no longer follows the type.
  FDisplayWidth = other->GetDisplayWidth();
  other->GetAlignment(FAlignment);
}

// Keeps the stored members rather than the answers of the virtual getters, so what an override
// derives from elsewhere is not frozen into the keeper.
void TMetaField::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaObject::SaveToKeeper(keeper);
  auto* kept = dynamic_cast<TMetaFieldKeeper*>(keeper);
  if (!kept) return;
  kept->Nullable = FNullable;
  kept->DefaultValue = FDefaultValue;
  kept->NotNull = FNotNull;
  kept->PrimaryKey = FPrimaryKey;
  kept->AutoIncrement = FAutoIncrement;
  kept->SetDataTypeKeeper(GetDataType()->CreateKeeper());
}

void TMetaField::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaObject::LoadFromKeeper(keeper);
  auto* kept = dynamic_cast<TMetaFieldKeeper*>(keeper);
  if (!kept) return;
  FNullable = kept->Nullable;
  SetDefaultValue(kept->DefaultValue);
  // The key is set before NOT NULL because SetPrimaryKey(true) turns FNotNull on; SetNotNull then
  // puts back the kept value, even when that is false for a key column.
  SetPrimaryKey(kept->PrimaryKey);
  SetNotNull(kept->NotNull);
  SetAutoIncrement(kept->AutoIncrement);
  // A keeper without a data-type part leaves the present type as it is.
  if (TVGObjectKeeper* typeKeeper = kept->GetDataTypeKeeper()) GetDataType()->LoadFromKeeper(typeKeeper);
}

void TMetaField::GetInfoText(QString& text) {
  TMetaObject::GetInfoText(text);
  TDBACoreClassManager* manager = GetClassManager();
  if (manager && manager->ClassMethods()->ShowFieldDataTypeInDescription()) {
    QString type;
    GetDataTypeText(type);
    AppendInfoLine(text, LocalizeText(QStringLiteral("langDataType"), QStringLiteral("Data type")), type);
  }
  TMetaObjectList* keys = FindForeignKeyList(GetOwnerTable());
  for (int i = 0; keys && i < keys->GetCount(); ++i) {
    TVGObject* item = keys->GetItem(i);
    if (!item->InheritsFrom(TMetaForeignKey::StaticClass())) continue;
    auto* key = static_cast<TMetaForeignKey*>(item);
    if (!key->ContainsColumn(GetName())) continue;
    // The localized text marks the table name with %s, which is replaced as plain text; a
    // translation lacking the mark shows no table name.
    AppendWithSeparator(
        text,
        LocalizeText(QStringLiteral("langForeignKeyToTable"), QStringLiteral("Foreign key for the %s table"))
            .replace(QStringLiteral("%s"), key->GetForeignTableName()),
        QStringLiteral("\r\n"));
  }
}

// The first match wins, so the order sets the priority: an auto-increment key that is also a
// foreign key shows 81, not 324. The walk through the foreign keys is made only after the cheaper
// test has failed.
int TMetaField::GetImageIndex() {
  const bool key = IsPrimaryKey();
  const bool increment = IsAutoIncrement();
  if (key && increment) return 81;
  const bool foreign = IsForeignKeyColumn();
  if (key && foreign) return 324;
  if (key) return 34;
  if (increment) return 63;
  if (foreign) return 125;
  return TMetaObject::GetImageIndex();
}

// The last remaining column of an existing table cannot be dropped; a table not yet created may
// lose it.
bool TMetaField::CanDrop() {
  TMetaTable* table = GetOwnerTable();
  if (!table) return false;
  TMetaObjectList* fields = table->GetFields();
  return (fields && fields->GetCount() > 1) || table->IsNew();
}

// With keep set, the changed flags stay along with the modifications they belong to.
void TMetaField::ClearModifications(bool keep) {
  TMetaObject::ClearModifications(keep);
  if (keep) return;
  FNotNullChanged = false;
  FPrimaryKeyChanged = false;
}

void TMetaField::GetDefinition(QString& text) {
  text.clear();
  TVGObjectList* list = GetOwnerList();
  TMetaObject* owner = GetParentObject();
  if (!list || !list->CanAcceptItems() || !owner) return;
  QString keyword, columnKeyword, definition;
  owner->GetTypeKeyword(kpGeneral, keyword);
  GetColumnKeywordText(columnKeyword);
  GetColumnDefinition(definition);
  // All five parts go in by one arg call, so a % sequence in a name or default is not replaced a
  // second time.
  text = QStringLiteral("ALTER %1 %2\r\n  ADD %3%4 %5")
             .arg(keyword, owner->GetDisplayName(1), columnKeyword, GetDisplayName(0), definition);
  text += StatementTerminatorOf(this);
}

void TMetaField::GetDropScript(QString& text, bool cascade) {
  text.clear();
  TMetaObject* owner = GetParentObject();
  if (!owner) return;
  QString keyword, columnKeyword;
  owner->GetTypeKeyword(kpGeneral, keyword);
  GetColumnKeywordText(columnKeyword);
  // The cascade clause follows the name directly, so any blank between the two has to come from
  // GetCascadeClause.
  text = QStringLiteral("ALTER %1 %2\r\n  DROP %3%4%5")
             .arg(keyword, owner->GetDisplayName(1), columnKeyword, GetDisplayName(0),
                  GetCascadeClause(cascade));
  text += StatementTerminatorOf(this);
}

// Values just read are the server's state and must not count as edits, so the changed flags are
// reset last. An override that sets flags through the setters after calling this raises them
// again.
void TMetaField::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  GetDataType()->Load(query, flags);
  FNotNullChanged = false;
  FPrimaryKeyChanged = false;
}

void TMetaField::GetTypeKeyword(int, QString& text) {
  text = QStringLiteral("COLUMN");
}

// ---------------------------------------------------------------------------------------------------
// TFieldBasedItem

TMetaField* TFieldBasedItem::GetField() {
  // The field is looked up by name on each call and not kept, so the item holds no pointer that
  // could outlive the column. An item whose name matches no column gets null.
  TMetaObject* owner = GetParentObject();
  TMetaFieldContainer* container = AsContainer(owner ? owner->GetParentObject() : nullptr);
  return container ? AsField(container->FindField(GetName())) : nullptr;
}

int TFieldBasedItem::GetImageIndex() {
  if (TMetaField* field = GetField()) return field->GetImageIndex();
  return TSimpleMetaObject::GetImageIndex();
}

void TMetaField::Accept(TMetaObjectVisitor& visitor) {
  visitor.VisitField(this);
}
