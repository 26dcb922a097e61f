/*
 * Keeps a type name with its numbers, turns them into SQL text and finds the user type behind the
 * name when first needed. That lookup steers much of the rest: once a type object is found the
 * type is not built in, so the base rules give it no size or precision and SQL shows only its
 * qualified name. The result stays cached until the name changes or a refresh drops it. The value
 * setters record a change before storing, while ApplyTypeDefaults and LoadFromTransferInfo write
 * the fields directly and record nothing.
 */
#include "MetaDataType.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "uDebug.h"

TMetaDataType::TMetaDataType(TVGObject* parent)
    : TCustomObjectProperties(parent), FTypeObject(std::make_unique<TVGObjectLink>()) {
  // The base's own defaults; a server kind's are applied by Initialize.
  SetNameQuietly(QStringLiteral("CHAR"));
}

// NameChanging skips its change record while the flag is up. The flag is also lowered when the
// rename throws, otherwise later renames would go unrecorded.
void TMetaDataType::SetNameQuietly(const QString& name) {
  FQuietName = true;
  try {
    SetObjectName(name);
  } catch (...) {
    FQuietName = false;
    throw;
  }
  FQuietName = false;
}

TMetaDataType::~TMetaDataType() = default;

TOwned<TMetaDataType> TMetaDataType::Make(TVGObjectClass cls, TVGObject* owner) {
  VG_ASSERT(cls.InheritsFrom(TMetaDataType::StaticClass()),
            "DBACoreEngine: the class is not a data type class");
  TOwned<TMetaDataType> type(static_cast<TMetaDataType*>(cls->Create(owner)));
  // Initialize must follow construction: virtual calls inside the base constructor would not reach
  // the descendant's default name and bounds.
  type->Initialize();
  return type;
}

void TMetaDataType::Initialize() {
  QString name;
  GetDefaultTypeName(name);
  // The name comes first because the defaults applied next can depend on it.
  SetNameQuietly(name);
  ApplyTypeDefaults();
}

// Class order outranks location: for each class the default namespace is searched, then the
// database, then the qualified name, before the next class gets a turn. An object found by
// qualified name counts only if it is of the class being tried.
TMetaObject* TMetaDataType::FindTypeObject() {
  TMetaDatabase* database = GetDatabase();
  if (!database || GetName().isEmpty()) return nullptr;
  TVGClassList classes;
  database->GetUserTypeClassList(&classes);
  TMetaObject* nameSpace = database->GetDefaultNameSpace();
  for (int i = 0; i < classes.GetCount(); ++i) {
    const TVGObjectClass cls = classes.GetClass(i);
    TMetaObject* found = nameSpace ? nameSpace->FindMetaChild(GetName(), cls) : nullptr;
    if (!found) found = database->FindMetaChild(GetName(), cls);
    // A schema-qualified type name finds the type in its schema.
    if (!found)
      if (TMetaObject* named = database->FindObjectByName(GetName());
          named && named->InheritsFrom(cls.Info()))
        found = named;
    if (found) return found;
  }
  return nullptr;
}

TMetaObject* TMetaDataType::GetTypeObject() {
  if (!FTypeObjectLooked) {
    // Set before the search, so a nested call during it returns the current link instead of
    // searching again. It also makes a miss stick: a name without a user type is not looked up on
    // each call.
    FTypeObjectLooked = true;
    FTypeObject->SetObject(FindTypeObject());
  }
  return static_cast<TMetaObject*>(FTypeObject->GetObject());
}

void TMetaDataType::SetTypeObject(TMetaObject* object) {
  // Marks the lookup as done so that a later GetTypeObject keeps this object. Passing null
  // therefore makes the type built in under the base rule, whereas RefreshTypeObject leads to a
  // new search.
  FTypeObjectLooked = true;
  FTypeObject->SetObject(object);
}

void TMetaDataType::RefreshTypeObject() {
  FTypeObjectLooked = false;
  FTypeObject->SetObject(nullptr);
}

void TMetaDataType::GetQualifiedTypeName(QString& text) {
  if (TMetaObject* object = GetTypeObject()) {
    text = object->GetDisplayName(1);
    return;
  }
  TMetaDatabase* database = GetDatabase();
  text = database ? database->QuoteQualifiedName(GetName()) : GetName();
}

bool TMetaDataType::IsCharacterType() {
  return NameIsOneOf({"CHAR", "VARCHAR", "VARCHAR2"});
}

// Only the type's own name is converted, so the names passed in must be in upper case.
bool TMetaDataType::NameIsOneOf(std::initializer_list<const char*> names) const {
  const QString upper = GetName().toUpper();
  for (const char* name : names)
    if (upper == QLatin1String(name)) return true;
  return false;
}

qint32 TMetaDataType::ServerSize() {
  if (!HasSize()) return 0;
  const qint32 size = GetDefaultServerSize();
  // A missing default is reported and then counts as 0, so any size above 0 is written out in the
  // type text.
  if (size != -1) return size;
  DebugCheck(false, QStringLiteral("Default server size is not defined for data type %1").arg(GetName()));
  return 0;
}

qint32 TMetaDataType::ServerPrecision() {
  if (!HasPrecision()) return 0;
  const qint32 precision = GetDefaultServerPrecision();
  if (precision != -1) return precision;
  DebugCheck(false,
             QStringLiteral("Default server precision is not defined for data type %1").arg(GetName()));
  return 0;
}

void TMetaDataType::GetTypeText(QString& text) {
  text = GetName();
  // Only built-in names have their letter case adjusted; a user type's name stays as entered.
  if (IsBuiltIn()) text = UsesLowerCaseNames() ? text.toLower() : text.toUpper();
  // Numbers equal to the server's defaults are left out. With defaults 5 and 0, DECIMAL of size 31
  // and precision 8 gives DECIMAL(31,8), and size 31 with precision 0 gives DECIMAL(31), unless
  // the type has a precision that requires the size, which gives DECIMAL(31,0). Size 5 with
  // precision 0 gives plain DECIMAL.
  if (HasPrecision() &&
      (FPrecision != ServerPrecision() || (FSize != ServerSize() && PrecisionRequiresSize()))) {
    text = QStringLiteral("%1(%2,%3)").arg(text).arg(FSize).arg(FPrecision);
  } else if (HasSize() && FSize != ServerSize()) {
    text = QStringLiteral("%1(%2)").arg(text).arg(FSize);
  }
}

void TMetaDataType::GetSQLClause(QString& text) {
  if (IsBuiltIn())
    GetTypeText(text);
  else
    GetQualifiedTypeName(text);
}

// Neither setter checks bounds; a value out of range stays until ApplyTypeDefaults runs.
void TMetaDataType::SetSizeAndPrecision(const TSizeAndPrecision& value) {
  SetSize(value.Size);
  SetPrecision(value.Precision);
}

void TMetaDataType::GetDefaultValueChoices(QStringList& choices) {
  choices << QString() << QStringLiteral("NULL");
}

void TMetaDataType::GetDefaultValueChoicesFor(QStringList* choices) {
  VG_ASSERT(choices != nullptr, "DBACoreEngine: the list is not assigned");
  // GetDefaultValueChoices appends, so a reused list would otherwise collect duplicates.
  choices->clear();
  GetDefaultValueChoices(*choices);
}

void TMetaDataType::ApplyServerDefaults() {
  // Unlike ApplyTypeDefaults, this goes through the setters and records a change for a value that
  // differs.
  SetSize(ServerSize());
  SetPrecision(ServerPrecision());
}

void TMetaDataType::ApplyTypeDefaults() {
  if (!HasSize())
    FSize = 0;
  else if (FSize < GetApplicableMinSize() || FSize > GetApplicableMaxSize())
    FSize = GetApplicableDefaultSize();
  // Size is settled first because the base's largest precision is the size. Size 10 with precision
  // 12 exceeds that bound, so the precision becomes the default 2.
  if (!HasPrecision())
    FPrecision = 0;
  else if (FPrecision < GetApplicableMinPrecision() || FPrecision > GetApplicableMaxPrecision())
    FPrecision = GetApplicableDefaultPrecision();
  RefreshTypeObject();
}

void TMetaDataType::SaveToTransferInfo(TVGDataTypeSerializationInfo& info) {
  // Clears what a reused record may still hold, such as enumeration values or the unsigned mark.
  info = TVGDataTypeSerializationInfo();
  info.Kind = GetTransferKind();
  info.Size = FSize;
  info.Precision = FPrecision;
  info.Unlimited = FMaxSize ? 1 : 0;
}

void TMetaDataType::LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) {
  FSize = info.Size;
  FPrecision = info.Precision;
  FMaxSize = info.Unlimited != 0;
  if (info.Kind == tkEnumeration) {
    // An enumeration's size is its longest value, whatever size was sent: "red" and "green" give
    // 5, an empty list gives 0.
    qint32 longest = 0;
    for (const QString& value : info.Values) longest = std::max(longest, qint32(value.size()));
    FSize = longest;
  } else if (info.Kind == tkSet) {
    FSize = 255;
  }
}

void TMetaDataType::SetSize(qint32 value) {
  if (value == FSize) return;
  RecordChange(2);
  FSize = value;
}

void TMetaDataType::SetPrecision(qint32 value) {
  if (value == FPrecision) return;
  RecordChange(2);
  FPrecision = value;
}

void TMetaDataType::SetMaxSize(bool value) {
  if (value == FMaxSize || (value && !SupportsMaxSize())) return;
  RecordChange(2);
  FMaxSize = value;
  if (!value) ApplyTypeDefaults();
}

void TMetaDataType::NameChanging(QString& value) {
  TCustomObjectProperties::NameChanging(value);
  if (!FQuietName) RecordChange(2);
  // The stored name is still the old one here, which the comparison relies on. A change of letter
  // case alone keeps the type object, though it is recorded like any other rename.
  if (value.compare(GetName(), Qt::CaseInsensitive) != 0) RefreshTypeObject();
}

TMetaObject* TMetaDataType::GetOwnerField() {
  TVGObject* parent = GetParent();
  return parent && parent->InheritsFrom(TMetaField::StaticClass()) ? static_cast<TMetaObject*>(parent)
                                                                   : nullptr;
}

TMetaObject* TMetaDataType::GetOwnerTable() {
  TMetaObject* field = GetOwnerField();
  return field ? field->GetParentObject() : nullptr;
}

bool TMetaDataType::UsesLowerCaseNames() {
  TMetaDatabase* database = GetDatabase();
  return database && database->LowerCaseTypeNames();
}

void TMetaDataType::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  auto* other = dynamic_cast<TMetaDataType*>(source);
  if (!other || other == this) return;
  SetObjectName(other->GetName());
  SetSize(other->FSize);
  SetPrecision(other->FPrecision);
  // Copied directly rather than through SetMaxSize, which would run ApplyTypeDefaults on clearing
  // and could alter the size and precision just copied.
  if (other->FMaxSize != FMaxSize) {
    RecordChange(2);
    FMaxSize = other->FMaxSize;
  }
}

TVGObjectKeeperClass TMetaDataType::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TMetaDataTypeKeeper>();
}

void TMetaDataType::SaveToKeeper(TVGObjectKeeper* keeper) {
  TCustomObjectProperties::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TMetaDataTypeKeeper*>(keeper)) {
    kept->Size = FSize;
    kept->Precision = FPrecision;
    kept->MaxSize = FMaxSize;
  }
}

void TMetaDataType::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TCustomObjectProperties::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TMetaDataTypeKeeper*>(keeper)) {
    SetSize(kept->Size);
    SetPrecision(kept->Precision);
    // Restored last, because clearing the flag checks the bounds and must see the kept size and
    // precision, not the ones being replaced.
    SetMaxSize(kept->MaxSize);
  }
}

void TMetaDataType::Remake(TMetaObject* owner, TOwned<TCustomObjectProperties>& holder,
                           TMetaDataType*& type) {
  TDBACoreClassManager* manager = GetClassManager();
  TOwned<TCustomObjectProperties> made = manager ? manager->ClassMethods()->CreateDataType(owner) : nullptr;
  auto* typed = dynamic_cast<TMetaDataType*>(made.get());
  // The old type and pointer stay untouched unless a usable new one exists. Past this point the
  // holder's previous type is released, so pointers to it must not be used any more.
  if (!typed) return;
  holder = std::move(made);
  type = typed;
}
