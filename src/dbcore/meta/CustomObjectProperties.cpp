/*
 * Holds the typed values that hang under a metadata object, filling them from catalog rows and
 * turning them into script clauses. A bag creates its sub-properties with itself as parent, and
 * they climb that chain to find the owner and its database, so tracking and scripting depend on
 * the chain being in place. An edit runs setter, MarkModified, store, Changed, in that order,
 * while a load raises the modified flag first so that the same setters do not track. Flags sit on
 * the single properties; a bag combines them with its own when asked, and when an existing object
 * is saved it writes the changed parts alone.
 */
#include "CustomObjectProperties.h"

#include "DBACoreEngine.h"
#include "StringProcs.h"
#include "uCatalogText.h"
#include "uFileNameUtils.h"
#include "uLocalizer.h"

#include <gmpxx.h>

#include <algorithm>

TCustomObjectProperties::TCustomObjectProperties(TVGObject* parent) : TVGObject(parent) {}

TCustomObjectProperties::~TCustomObjectProperties() = default;

// Touches the flag only: the saved value stays as it was until the next first change overwrites
// it.
void TCustomObjectProperties::ClearModified(bool keep) {
  if (!keep) FModified = false;
}

void TCustomObjectProperties::GetDisplayText(QString& text) {
  text = GetName();
}

void TCustomObjectProperties::LoadFromQuery(TEngQuery*, int) {}

// The search starts at the parent, not at this property, and passes through any enclosing bags, so
// a nested sub-property finds the same owner as its bag.
TMetaObject* TCustomObjectProperties::GetOwnerObject() {
  TVGObject* parent = GetParent();
  return parent ? static_cast<TMetaObject*>(parent->FindSelfOrAncestor(TMetaObject::StaticClass())) : nullptr;
}

// The owner's database wins over the one set on the property, which serves only when there is no
// owner or the owner has no database.
TMetaDatabase* TCustomObjectProperties::GetDatabase() {
  TMetaObject* owner = GetOwnerObject();
  TMetaDatabase* database = owner ? owner->GetDatabase() : nullptr;
  return database ? database : FDatabase;
}

void TCustomObjectProperties::RecordChange(int detail) {
  if (TMetaObject* owner = GetOwnerObject()) owner->PropertyChanged(detail);
}

bool TCustomObjectProperties::IsOwnerNew() {
  TMetaObject* owner = GetOwnerObject();
  return owner && owner->IsNew();
}

bool TCustomObjectProperties::IsOwnerSaving() {
  TMetaObject* owner = GetOwnerObject();
  return owner && owner->IsSaving();
}

// Because a missing owner gives false, a bag or option without an owner is scripted as if the
// object were new: in full rather than as changes.
bool TCustomObjectProperties::IsOwnerSavingExisting() {
  TMetaObject* owner = GetOwnerObject();
  return owner && owner->IsSavingExisting();
}

bool TCustomObjectProperties::IsOwnerSavingInPlace() {
  TMetaObject* owner = GetOwnerObject();
  return owner && owner->IsSavingInPlace();
}

bool TCustomObjectProperties::IsOwnerRecreatePending() {
  TMetaObject* owner = GetOwnerObject();
  return owner && owner->IsRecreatePending();
}

bool TCustomObjectProperties::IsServerVersion(int major, int minor, int release, int build) {
  TMetaObject* owner = GetOwnerObject();
  return owner && owner->IsServerVersion(major, minor, release, build);
}

// Must run before the new value is stored, since SaveOriginalValues copies whatever the property
// holds at that moment. The early return keeps the first copy: loaded with 5 and set to 7 and then
// 9, the saved value remains 5. When there is no owner or the owner is refreshing, the setter
// still stores its value, but nothing is saved or flagged.
void TCustomObjectProperties::MarkModified() {
  if (FModified) return;
  TMetaObject* owner = GetOwnerObject();
  if (!owner || owner->IsRefreshing()) return;
  SaveOriginalValues();
  FModified = true;
}

// The raised flag makes MarkModified return at once. An exception lowers the flag again but does
// not undo values already read, so a failed load can leave a property partly updated.
void TCustomObjectProperties::Load(TEngQuery* query, int flags) {
  FModified = true;
  try {
    LoadFromQuery(query, flags);
  } catch (...) {
    FModified = false;
    throw;
  }
  FModified = false;
}

void TIntegerObjectProperty::SetValue(qint32 value) {
  // Clamping comes before the comparison, so an out-of-range request that lands on the current
  // value is no change: with a maximum of 10 and a value of 10, setting 50 marks nothing.
  // std::clamp needs the minimum not to exceed the maximum, which overriding classes have to
  // respect.
  value = std::clamp(value, GetMinValue(), GetMaxValue());
  if (value != FValue) {
    MarkModified();
    FValue = value;
  }
  Changed();
}

void TBoolObjectProperty::SetValue(bool value) {
  if (value != FValue) {
    MarkModified();
    FValue = value;
  }
  Changed();
}

// Going through SetValue makes the copy a tracked change of this property; the source's saved
// value and modified flag are not taken over. A source of another kind leaves the value alone.
void TBoolObjectProperty::Assign(TObject* source) {
  TSimpleObjectProperty::Assign(source);
  if (auto* other = dynamic_cast<TBoolObjectProperty*>(source)) SetValue(other->GetValue());
}

QString TBoolObjectProperty::GetTrueText() {
  return LocalizeText(QStringLiteral("langTrue"), QStringLiteral("True"));
}

QString TBoolObjectProperty::GetFalseText() {
  return LocalizeText(QStringLiteral("langFalse"), QStringLiteral("False"));
}

TSimpleIntegerProperty::TSimpleIntegerProperty(TVGObject* parent) : TIntegerObjectProperty(parent) {
  // A virtual call in a constructor does not reach an override in a derived class, hence the
  // explicit qualification. A derived class with its own default therefore still starts at -1
  // until ResetValues, which does use the override.
  FValue = FSaved = TSimpleIntegerProperty::GetDefaultValue();
}

// With keyword CACHE and default -1, a value of 20 gives "CACHE 20". At -1 a new object gives an
// empty clause, while saving an existing one gives "CACHE -1", or "CACHE NULL" if UsesNullText is
// true. The text is cleared first, so callers get no leftovers.
void TSimpleIntegerProperty::GetSQLClause(QString& text) {
  text.clear();
  QString keyword;
  GetKeyword(keyword);
  if (GetValue() != GetDefaultValue()) {
    text = QStringLiteral("%1 %2").arg(keyword).arg(GetValue());
    return;
  }
  if (!IsOwnerSavingExisting() && !IsAlwaysScripted()) return;
  QString value = QString::number(GetDefaultValue());
  if (UsesNullText()) GetNullText(value);
  text = QStringLiteral("%1 %2").arg(keyword, value);
}

void TInt64ObjectProperty::SetValue(qint64 value) {
  value = std::clamp(value, GetMinValue(), GetMaxValue());
  if (value != FValue) {
    MarkModified();
    FValue = value;
  }
  Changed();
}

// Widening from 32 bits loses nothing. The opposite direction is not offered:
// TIntegerObjectProperty::Assign takes no value from a 64-bit source.
void TInt64ObjectProperty::Assign(TObject* source) {
  TSimpleObjectProperty::Assign(source);
  if (auto* other = dynamic_cast<TInt64ObjectProperty*>(source))
    SetValue(other->GetValue());
  else if (auto* narrow = dynamic_cast<TIntegerObjectProperty*>(source))
    SetValue(narrow->GetValue());
}

// Defined here so that the GMP types stay out of the header, which only sees an incomplete type
// behind a pointer.
struct TLargeIntObjectProperty::TValues {
  mpz_class Value;
  mpz_class Saved;
};

namespace {

// Blanks around the number and one leading plus are dropped, so " +42 " becomes 42. Empty text is
// refused. Characters outside Latin-1 do not survive the conversion as digits, so they fail the
// digit check too.
mpz_class ParseLargeInt(const QString& text) {
  const QByteArray digits = text.trimmed().toLatin1();
  mpz_class value;
  // GMP takes a leading "-" but no "+", and no blanks inside the number.
  const QByteArray plain = digits.startsWith('+') ? digits.mid(1) : digits;
  bool valid = !plain.isEmpty() && !plain.contains(' ');
  for (qsizetype i = plain.startsWith('-') ? 1 : 0; valid && i < plain.size(); ++i)
    valid = plain[i] >= '0' && plain[i] <= '9';
  // A lone "-" passes the digit loop, which starts behind the sign and finds nothing to check, so
  // it is refused separately. The error quotes the text as given, before trimming.
  if (!valid || plain == "-" || value.set_str(plain.constData(), 10) != 0)
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

QString LargeIntText(const mpz_class& value) {
  return QString::fromLatin1(value.get_str(10));
}

}  // namespace

TLargeIntObjectProperty::TLargeIntObjectProperty(TVGObject* parent)
    : TSimpleObjectProperty(parent), FValues(std::make_unique<TValues>()) {}

// Has to stay in this file, where TValues is complete; std::unique_ptr cannot delete an incomplete
// type.
TLargeIntObjectProperty::~TLargeIntObjectProperty() = default;

QString TLargeIntObjectProperty::GetText() const {
  return LargeIntText(FValues->Value);
}

QString TLargeIntObjectProperty::GetSavedText() const {
  return LargeIntText(FValues->Saved);
}

// Parsing finishes before the assignment, so bad text leaves the old value in place. Neither
// MarkModified nor Changed is called, which suits loading from a catalog row.
void TLargeIntObjectProperty::SetText(const QString& text) {
  FValues->Value = ParseLargeInt(text);
}

void TLargeIntObjectProperty::SetValue(const QString& text) {
  // Parsed first, so text that raises neither saves the original value nor marks the property
  // modified. Comparing numbers instead of text makes "007" equal to a stored 7.
  const mpz_class value = ParseLargeInt(text);
  if (value != FValues->Value) {
    MarkModified();
    FValues->Value = value;
  }
  Changed();
}

bool TLargeIntObjectProperty::IsZero() const {
  return FValues->Value == 0;
}

void TLargeIntObjectProperty::SaveOriginalValues() {
  FValues->Saved = FValues->Value;
}

void TLargeIntObjectProperty::ResetValues() {
  FValues->Value = 0;
}

void TStringObjectProperty::SetValue(const QString& value) {
  if (value != FValue) {
    MarkModified();
    FValue = value;
  }
  Changed();
}

void TDateTimeObjectProperty::SetValue(const QDateTime& value) {
  if (value != FValue) {
    MarkModified();
    FValue = value;
  }
  Changed();
}

void TIntegerObjectProperty::Assign(TObject* source) {
  TSimpleObjectProperty::Assign(source);
  if (auto* other = dynamic_cast<TIntegerObjectProperty*>(source)) SetValue(other->GetValue());
}

void TStringObjectProperty::Assign(TObject* source) {
  TSimpleObjectProperty::Assign(source);
  if (auto* other = dynamic_cast<TStringObjectProperty*>(source)) SetValue(other->GetValue());
}

void TDateTimeObjectProperty::Assign(TObject* source) {
  TSimpleObjectProperty::Assign(source);
  if (auto* other = dynamic_cast<TDateTimeObjectProperty*>(source)) SetValue(other->GetValue());
}

void TDateTimeObjectProperty::GetDisplayText(QString& text) {
  // Qt::ISODate writes no milliseconds, so two values differing only there look alike here yet
  // still count as different in SetValue.
  text = FValue.isValid() ? FValue.toString(Qt::ISODate)
                          : LocalizeText(QStringLiteral("langNA"), QStringLiteral("N/A"));
}

TComplexObjectProperty::~TComplexObjectProperty() = default;

TOwned<TCustomObjectProperties> TComplexObjectProperty::MakeProperty(TVGObjectClass propertyClass) {
  // Checked before the static_cast below, which would not notice a class of another family.
  VG_ASSERT(propertyClass.InheritsFrom(TCustomObjectProperties::StaticClass()),
            "CustomObjectProperties: a sub-property must be a property class");
  TOwned<TCustomObjectProperties> property(
      static_cast<TCustomObjectProperties*>(propertyClass->Create(this)));
  VG_ASSERT(property != nullptr, "CustomObjectProperties: the sub-property was not created");
  return property;
}

// The returned pointer is borrowed; the list owns the property. It stays usable when the list
// grows or is reordered, because only the owning handles move, not the property itself.
TCustomObjectProperties* TComplexObjectProperty::AddProperty(TVGObjectClass propertyClass) {
  FProperties.push_back(MakeProperty(propertyClass));
  return FProperties.back().get();
}

TCustomObjectProperties* TComplexObjectProperty::InsertProperty(int index, TVGObjectClass propertyClass) {
  // The count itself is allowed and means append; -3 inserts at the front.
  index = std::clamp(index, 0, GetPropertyCount());
  auto made = FProperties.insert(FProperties.begin() + index, MakeProperty(propertyClass));
  return made->get();
}

int TComplexObjectProperty::IndexOfProperty(TCustomObjectProperties* property) const {
  for (int i = 0; i < GetPropertyCount(); ++i)
    if (FProperties[size_t(i)].get() == property) return i;
  return -1;
}

// The index is the position the property has afterwards. In A, B, C, moving A to 2 first leaves B,
// C and then inserts at 2, giving B, C, A.
void TComplexObjectProperty::MoveProperty(TCustomObjectProperties* property, int index) {
  const int from = IndexOfProperty(property);
  // Also covers the empty list, for which the clamp below would get an upper bound of -1, less
  // than its lower one.
  if (from < 0) return;
  index = std::clamp(index, 0, GetPropertyCount() - 1);
  TOwned<TCustomObjectProperties> moved = std::move(FProperties[size_t(from)]);
  FProperties.erase(FProperties.begin() + from);
  FProperties.insert(FProperties.begin() + index, std::move(moved));
}

void TComplexObjectProperty::MovePropertyToEnd(TCustomObjectProperties* property) {
  MoveProperty(property, GetPropertyCount() - 1);
}

TBoolObjectProperty* TComplexObjectProperty::AddBoolProperty() {
  return AddTyped<TBoolObjectProperty>();
}

TIntegerObjectProperty* TComplexObjectProperty::AddIntegerProperty() {
  return AddTyped<TIntegerObjectProperty>();
}

TInt64ObjectProperty* TComplexObjectProperty::AddInt64Property() {
  return AddTyped<TInt64ObjectProperty>();
}

TStringObjectProperty* TComplexObjectProperty::AddStringProperty() {
  return AddTyped<TStringObjectProperty>();
}

TWideStringObjectProperty* TComplexObjectProperty::AddWideStringProperty() {
  return AddTyped<TWideStringObjectProperty>();
}

TDateTimeObjectProperty* TComplexObjectProperty::AddDateTimeProperty() {
  return AddTyped<TDateTimeObjectProperty>();
}

void TComplexObjectProperty::GetSQLClause(QString& text) {
  text.clear();
  QString separator;
  GetSeparator(separator);
  const bool onlyChanges = IsOwnerSavingExisting();
  for (const auto& property : FProperties) {
    // A nested bag counts as modified when anything inside it is, so it is not skipped here and
    // then applies the same filter to its own sub-properties.
    if ((onlyChanges && !property->IsModified()) || !property->IsScripted()) continue;
    QString clause;
    property->GetSQLClause(clause);
    AppendWithSeparator(text, clause, separator);
  }
}

TCustomObjectProperties* TComplexObjectProperty::GetProperty(int index) const {
  if (index < 0 || index >= GetPropertyCount()) RaiseListIndexError(index);
  return FProperties[index].get();
}

// Pairing is by position alone, so inserting or moving a property in one bag shifts what is copied
// into what. Surplus sub-properties of the longer bag are left untouched.
void TComplexObjectProperty::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  auto* other = dynamic_cast<TComplexObjectProperty*>(source);
  if (!other || other == this) return;
  // Bags of one class hold the same sub-properties in creation order.
  const int count = std::min(GetPropertyCount(), other->GetPropertyCount());
  for (int i = 0; i < count; ++i) GetProperty(i)->Assign(other->GetProperty(i));
}

// A change to a sub-property never sets the bag's own flag, so the sub-properties have to be asked
// each time.
bool TComplexObjectProperty::IsModified() {
  if (FModified) return true;
  for (const auto& property : FProperties)
    if (property->IsModified()) return true;
  return false;
}

void TComplexObjectProperty::ClearModified(bool keep) {
  TCustomObjectProperties::ClearModified(keep);
  // The keep argument protects the bag's own flag alone; sub-properties are cleared in either
  // case.
  for (const auto& property : FProperties) property->ClearModified(false);
}

void TComplexObjectProperty::LoadFromQuery(TEngQuery* query, int flags) {
  // Load rather than LoadFromQuery, because MarkModified looks only at the flag of the property
  // being set; the bag's raised flag would not shield its sub-properties. An exception stops the
  // loop, leaving the later ones as they were.
  for (const auto& property : FProperties) property->Load(query, flags);
}

void TComplexObjectProperty::ResetValues() {
  for (const auto& property : FProperties) property->ResetValues();
}

void TComplexObjectProperty::SaveOriginalValues() {
  for (const auto& property : FProperties) property->SaveOriginalValues();
}

// ---------------------------------------------------------------------------------------------------
// Reference properties

TMetaObjectReferenceProperty::TMetaObjectReferenceProperty(TVGObject* parent)
    : TSimpleObjectProperty(parent), FObject(std::make_unique<TVGObjectLink>()) {}

TMetaObjectReferenceProperty::~TMetaObjectReferenceProperty() = default;

// Untracked and without a Changed call. The comparison must precede the store, or the link to the
// old name's object would survive the new name.
void TMetaObjectReferenceProperty::SetReferenceNameValue(const QString& name) {
  if (name != FReferenceName) FObject->SetObject(nullptr);
  FReferenceName = name;
}

void TMetaObjectReferenceProperty::NameChanged(const QString& name) {
  if (name == FReferenceName) return;
  MarkModified();
  SetReferenceNameValue(name);
}

// Looked up on first use and then kept in the link. A failed look-up is not remembered, so a name
// that resolves later, once its object exists, is found by a later call.
TMetaObject* TMetaObjectReferenceProperty::GetObject() {
  if (!FObject->GetObject() && !FReferenceName.isEmpty())
    if (TMetaObject* found = ResolveObject(FReferenceName)) FObject->SetObject(found);
  return static_cast<TMetaObject*>(FObject->GetObject());
}

void TMetaObjectReferenceProperty::SetObject(TMetaObject* object) {
  // Null is never taken as unchanged: the link may be empty while a name is still stored
  // unresolved, and that name has to be cleared. The comparison uses the link without a look-up,
  // so passing the object an unresolved name stands for counts as a change.
  if (object && object == FObject->GetObject()) return;
  MarkModified();
  // The name keeps the object's schema where the server has schemas: a later look-up by the name
  // (a refresh, a copy, a script) must not land on an object of the same name in another schema.
  QString schema;
  if (object) object->GetSchemaName(schema);
  FReferenceName = object ? QualifyName(schema, object->GetName()) : QString();
  FObject->SetObject(object);
  Changed();
}

// Unlike SetObject with null, this neither marks the property modified nor calls Changed.
void TMetaObjectReferenceProperty::Clear() {
  FObject->SetObject(nullptr);
  FReferenceName.clear();
}

QString TMetaObjectReferenceProperty::GetQualifiedDisplayName() {
  if (TMetaObject* object = GetObject()) return object->GetDisplayName(1);
  TMetaDatabase* database = GetDatabase();
  return database ? database->QuoteQualifiedName(FReferenceName) : FReferenceName;
}

void TMetaObjectReferenceProperty::Assign(TObject* source) {
  TSimpleObjectProperty::Assign(source);
  // Only the name is copied, so this property resolves it in its own database instead of sharing
  // the source's object.
  if (auto* other = dynamic_cast<TMetaObjectReferenceProperty*>(source)) NameChanged(other->FReferenceName);
}

TMetaObject* TMetaForeignKeyForeignTablePropetry::ResolveObject(const QString& name) {
  TMetaDatabase* database = GetDatabase();
  if (!database) return nullptr;
  if (TMetaObject* found = database->FindMetaChild(name, TMetaTable::ClassRef())) return found;
  // "schema.table" is looked for in its schema alone; the first table of the bare name in any
  // schema may be another schema's table of the same name. The name joins the two with a dot that
  // either may hold as well, so each dot is tried as the one between them.
  if (database->HasNameSpaces())
    for (qsizetype dot = name.indexOf(u'.'); dot > 0; dot = name.indexOf(u'.', dot + 1))
      if (TMetaObject* found = database->FindSchemaTable(name.left(dot), name.mid(dot + 1))) return found;
  return database->FindTable(name);
}

void TMetaAliasedObject::NameChanged(const QString& name) {
  TMetaObjectReferenceProperty::NameChanged(name);
  // Without a dot the whole name is the object; "sales.orders" gives the object "orders".
  FBaseObjectName = name.contains(QLatin1Char('.')) ? SplitAtFirstDot(name, false) : name;
  FBaseSchemaName = ExtractSchemaName(name);
}

QString TMetaAliasedObject::GetAliasedName() {
  if (!GetReferenceName().isEmpty()) return GetReferenceName();
  return QualifyName(FBaseSchemaName, FBaseObjectName);
}

void TMetaAliasedObject::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObjectReferenceProperty::LoadFromQuery(query, flags);
  query->GetFieldAsString(GetBaseObjectNameColumn(), FBaseObjectName);
  query->GetFieldAsString(GetBaseSchemaNameColumn(), FBaseSchemaName);
  // GetAliasedName prefers the stored name, so one set before the load would hide the schema and
  // object just read. Emptying it also drops the object linked to it.
  SetReferenceNameValue(QString());
}

// The OnChange handler runs before the owner hears of the change.
void TMetaAliasedObject::Changed() {
  TMetaObjectReferenceProperty::Changed();
  RecordChange(1);
}

TMetaObject* TMetaAliasedObject::ResolveObject(const QString& name) {
  TMetaDatabase* database = GetDatabase();
  return database ? database->FindObjectByName(name) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Property bags

TMetaForeignKeyProperties::TMetaForeignKeyProperties(TVGObject* parent)
    : TCustomMetaObjectProperties(parent) {
  // The bag's list owns the property; the field is a typed shortcut to it and must not be deleted.
  // The same holds for the fields of the sequence bag.
  ForeignTable = static_cast<TMetaForeignKeyForeignTablePropetry*>(
      AddProperty(TMetaForeignKeyForeignTablePropetry::ClassRef()));
}

TMetaSequenceProperties::TMetaSequenceProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  const auto large = [this] {
    return static_cast<TLargeIntObjectProperty*>(AddProperty(TLargeIntObjectProperty::ClassRef()));
  };
  // Creation order is also the order of clauses and of pairing in Assign. Since large integers
  // copy no value there, assigning one sequence bag to another carries over just Cycle and Order.
  Value = large();
  MinValue = large();
  MaxValue = large();
  CacheSize = large();
  Increment = large();
  Cycle = AddBoolProperty();
  Order = AddBoolProperty();
}

void TMetaSequenceProperties::LoadFromQuery(TEngQuery* query, int flags) {
  // The values arrive as text, so bounds beyond 64 bits are kept exactly.
  const auto readLarge = [query](TLargeIntObjectProperty* property, const char* column) {
    QString text;
    query->GetFieldAsString(QString::fromLatin1(column), text);
    // An empty or blank column becomes 0, because the parser would raise on empty text.
    property->SetText(text.trimmed().isEmpty() ? QStringLiteral("0") : text);
  };
  readLarge(Value, "value");
  // Without flag 1 the bounds, cache size, increment and flags keep their earlier values, though
  // the final ClearModified still unmarks them.
  if (flags & 1) {
    readLarge(MinValue, "min_value");
    readLarge(MaxValue, "max_value");
    readLarge(CacheSize, "cache_size");
    readLarge(Increment, "increment");
    // These two go through the tracking setter, which may flag them as modified, since only the
    // bag itself is under Load here; that is why the flags are cleared at the end.
    Cycle->SetValue(query->GetBoolean(QStringLiteral("cycle")));
    Order->SetValue(query->GetBoolean(QStringLiteral("order")));
  }
  // What was just read is the loaded state, not a change.
  ClearModified(false);
}
