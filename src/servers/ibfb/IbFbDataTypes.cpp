#include "IbFbDataTypes.h"

#include "IbFbDatabase.h"
#include "IbFbObjects.h"
#include "IbFbTypeStorage.h"
#include "StringProcs.h"

namespace {

const QString kUnknownPrefix = QStringLiteral("UNKNOWN(");

bool IsOneOf(const QString& upperName, const QStringList& names) {
  return names.contains(upperName);
}

// Every built-in name the module writes (the names a domain can never be confused with).
bool IsBuiltInTypeName(const QString& name) {
  const QString upper = name.toUpper();
  return IbFbBaseTypes.contains(upper) || upper == u"BIGINT" || upper == u"BOOLEAN" || upper == u"CSTRING" ||
         IsIbFbUnknownTypeName(upper);
}

// An empty value and "NONE" both mean "no character set" (or collation).
bool IsNoneOrEmpty(const QString& value) {
  const QString trimmed = value.trimmed();
  return trimmed.isEmpty() || trimmed.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString IbFbUnknownTypeName(int typeCode) {
  return kUnknownPrefix + QString::number(typeCode) + u')';
}

bool IsIbFbUnknownTypeName(const QString& name) {
  return name.startsWith(kUnknownPrefix, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------------------------------
// TIbFbDataType

TVGObjectKeeperClass TIbFbDataType::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TIbFbDataTypeKeeper>();
}

TIbFbDatabase* TIbFbDataType::GetIbFbDatabase() {
  return dynamic_cast<TIbFbDatabase*>(GetDatabase());
}

int TIbFbDataType::GetDialectIndex() {
  TIbFbDatabase* database = GetIbFbDatabase();
  return database ? database->GetDialectIndex() : 2;
}

void TIbFbDataType::SetCharacterSet(const QString& value) {
  if (value == FCharacterSet) return;
  if (!(IsNoneOrEmpty(FCharacterSet) && IsNoneOrEmpty(value))) RecordChange(102);
  if (value.trimmed().isEmpty()) {
    GetDatabaseDefaultCharacterSet(FCharacterSet);
  } else {
    FCharacterSet = value;
  }
}

void TIbFbDataType::SetCollation(const QString& value) {
  if (value == FCollation) return;
  if (!(IsNoneOrEmpty(FCollation) && IsNoneOrEmpty(value))) RecordChange(101);
  if (value.trimmed().isEmpty()) {
    GetDatabaseDefaultCollation(FCollation);
  } else {
    FCollation = value;
  }
}

void TIbFbDataType::SetSubType(const QString& value) {
  if (value == FSubType) return;
  RecordChange(2);
  FSubType = value;
}

bool TIbFbDataType::HasPrecision() {
  return IsOneOf(TestName(), IbFbScaledTypes);
}

bool TIbFbDataType::HasSize() {
  return IsOneOf(TestName(), IbFbSizedTypes);
}

bool TIbFbDataType::IsLargeObjectType() {
  return TestName() == IbFbBlobType;
}

bool TIbFbDataType::IsBooleanType() {
  return TestName() == u"BOOLEAN";
}

bool TIbFbDataType::IsFloatType() {
  return IsOneOf(TestName(), IbFbFloatTypes);
}

bool TIbFbDataType::IsIntegerType() {
  return IsOneOf(TestName(), IbFbIntegerTypes);
}

bool TIbFbDataType::IsCharacterType() {
  return IsOneOf(TestName(), IbFbCharacterTypes) || (IsLargeObjectType() && TestSubType() == u"TEXT");
}

bool TIbFbDataType::IsDateType() {
  return TestName() == u"DATE";
}

bool TIbFbDataType::IsTimeType() {
  return TestName() == u"TIME";
}

bool TIbFbDataType::IsDateTimeType() {
  return TestName() == u"TIMESTAMP";
}

bool TIbFbDataType::SupportsCharacterSet() {
  return IsOneOf(TestName(), IbFbFixedVaryingTypes) || (IsLargeObjectType() && TestSubType() == u"TEXT");
}

bool TIbFbDataType::SupportsCollation() {
  return IsOneOf(TestName(), IbFbFixedVaryingTypes);
}

bool TIbFbDataType::UsesByteLength() {
  TMetaObject* owner = GetOwnerObject();
  return owner && owner->IsSystem();
}

qint32 TIbFbDataType::GetMaxSize() {
  const QString name = TestName();
  if (name == u"CSTRING") return 32767;
  if (name == u"CHAR" || name == u"VARCHAR") return 32765;
  if (name == IbFbBlobType) return 65535;
  if (IsOneOf(name, IbFbScaledTypes)) return 18;
  return 0;
}

qint32 TIbFbDataType::GetDefaultSize() {
  if (!HasSize()) return 0;
  if (IsLargeObjectType()) return 80;
  if (IsCharacterType()) return 20;
  if (IsFloatType()) return 9;
  return 0;
}

qint32 TIbFbDataType::GetDefaultServerSize() {
  const QString name = TestName();
  if (IsOneOf(name, IbFbScaledTypes)) return 9;
  if (name == u"CHAR") return 1;
  if (name == IbFbBlobType) return 80;
  return 0;
}

void TIbFbDataType::GetDefaultValueChoices(QStringList& choices) {
  TMetaDataType::GetDefaultValueChoices(choices);
  if (IsCharacterType())
    choices << QStringLiteral("CURRENT_USER") << QStringLiteral("USER") << QStringLiteral("CURRENT_ROLE");
  else if (IsDateType())
    choices << QStringLiteral("CURRENT_DATE");
  else if (IsTimeType())
    choices << QStringLiteral("CURRENT_TIME") << QStringLiteral("CURRENT_TIMESTAMP");
  else if (IsDateTimeType())
    choices << QStringLiteral("CURRENT_DATE") << QStringLiteral("CURRENT_TIME")
            << QStringLiteral("CURRENT_TIMESTAMP");
  else if (IsBooleanType())
    choices << QStringLiteral("TRUE") << QStringLiteral("FALSE");
}

quint8 TIbFbDataType::GetTransferKind() {
  const QString name = TestName();
  if (name == u"SMALLINT") return 2;
  if (name == u"INTEGER") return 4;
  if (name == u"BIGINT") return 5;
  if (name == u"CHAR") return 6;
  if (name == u"VARCHAR") return 8;
  if (name == IbFbBlobType) {
    const QString subType = TestSubType();
    return subType == u"TEXT" || subType == u"1" ? 10 : 11;
  }
  if (name == u"DATE") return 13;
  if (name == u"TIME") return 14;
  if (name == u"TIMESTAMP") return 16;
  if (IsOneOf(name, IbFbScaledTypes)) return 17;
  if (name == u"FLOAT") return 19;
  if (name == u"DOUBLE PRECISION") return 20;
  if (name == u"BOOLEAN") return 12;
  return 11;
}

void TIbFbDataType::LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) {
  TMetaDataType::LoadFromTransferInfo(info);
  const bool extra = info.Reserved != 0;
  const qint32 size = GetSize();
  const auto set = [this](const char* name, const QString& subType = QString()) {
    SetObjectName(QLatin1String(name));
    SetSubType(subType);
  };
  const auto textBlob = [&] {
    set("BLOB", QStringLiteral("TEXT"));
    SetSize(80);
  };
  switch (info.Kind) {
    case 0:
      set("CHAR");
      SetSize(1);
      break;
    case 1:
      set("SMALLINT");
      break;
    case 2:
      set(extra ? "INTEGER" : "SMALLINT");
      break;
    case 5:
      set("BIGINT");
      break;
    case 6:
    case 7:
      if (size >= 1 && size <= 255)
        set("CHAR");
      else
        textBlob();
      break;
    case 8:
    case 9:
    case 21:
    case 22:
      if (size >= 1 && size <= 255)
        set("VARCHAR");
      else
        textBlob();
      break;
    case 10:
      textBlob();
      break;
    case 11:
      set("BLOB", QStringLiteral("BINARY"));
      SetSize(80);
      break;
    case 12:
      if (IsServerVersion(3, 0, 0, 0)) {
        set("BOOLEAN");
      } else {
        set("CHAR");
        SetSize(1);
      }
      break;
    case 13:
      set("DATE");
      break;
    case 14:
      set("TIME");
      break;
    case 15:
    case 16:
      set("TIMESTAMP");
      break;
    case 17:
      set("NUMERIC");
      break;
    case 18:
      set("NUMERIC");
      SetSize(18);
      SetPrecision(4);
      break;
    case 19:
      set("FLOAT");
      break;
    case 20:
      set("DOUBLE PRECISION");
      break;
    case 23:
      set("CHAR");
      SetSize(38);
      break;
    default:
      if (info.Kind > 23)
        set("BLOB");
      else
        set(extra ? "BIGINT" : "INTEGER");
      break;
  }
}

void TIbFbDataType::GetCollationDefault(QString& text) {
  text.clear();
  if (TIbFbDatabase* database = GetIbFbDatabase(); database && !FCharacterSet.trimmed().isEmpty())
    database->GetDefaultCollationOf(FCharacterSet.trimmed(), text);
}

void TIbFbDataType::GetDatabaseDefaultCollation(QString& text) {
  TIbFbDatabase* database = GetIbFbDatabase();
  text = database ? database->DefaultCollation : QString();
}

void TIbFbDataType::GetDatabaseDefaultCharacterSet(QString& text) {
  TIbFbDatabase* database = GetIbFbDatabase();
  text = database ? database->DefaultCharacterSet : QString();
}

void TIbFbDataType::GetCharacterSetClause(QString& text) {
  text.clear();
  const QString charset = FCharacterSet.trimmed();
  if (!SupportsCharacterSet() || charset.isEmpty()) return;
  QString databaseDefault;
  GetDatabaseDefaultCharacterSet(databaseDefault);
  if (charset.compare(databaseDefault.trimmed(), Qt::CaseInsensitive) == 0) return;
  TIbFbDatabase* database = GetIbFbDatabase();
  text = QStringLiteral("CHARACTER SET ") + (database ? database->QuoteIdentifier(charset) : charset);
}

void TIbFbDataType::GetCollationClause(QString& text) {
  text.clear();
  if (!SupportsCollation()) return;
  QString collation = FCollation.trimmed();
  QString databaseDefault;
  GetDatabaseDefaultCollation(databaseDefault);
  if (collation.compare(databaseDefault.trimmed(), Qt::CaseInsensitive) == 0) collation.clear();
  if (!collation.isEmpty() && !FCharacterSet.trimmed().isEmpty()) {
    QString charsetDefault;
    GetCollationDefault(charsetDefault);
    if (collation.compare(charsetDefault.trimmed(), Qt::CaseInsensitive) == 0) collation.clear();
  }
  // A collation may be created under a quoted name (lower case, blanks): named as the dialect quotes it.
  TIbFbDatabase* database = GetIbFbDatabase();
  if (!collation.isEmpty())
    text = QStringLiteral("COLLATE ") + (database ? database->QuoteIdentifier(collation) : collation);
}

void TIbFbDataType::GetDefinitionClause(QString& text) {
  GetSQLClause(text);
  QString part;
  GetCharacterSetClause(part);
  AppendDelimited(text, part, QStringLiteral(" "));
  GetCollationClause(part);
  AppendDelimited(text, part, QStringLiteral(" "));
}

void TIbFbDataType::GetSQLClause(QString& text) {
  if (!IsNamed(IbFbBlobType)) {
    TMetaDataType::GetSQLClause(text);
    return;
  }
  text = IbFbBlobType;
  if (!FSubType.isEmpty()) text += QStringLiteral(" SUB_TYPE ") + FSubType;
  if (GetSize() >= 1 && GetSize() != 80) text += QStringLiteral(" SEGMENT SIZE %1").arg(GetSize());
  text = text.trimmed();
}

TMetaObject* TIbFbDataType::FindTypeObject() {
  TIbFbDatabase* database = GetIbFbDatabase();
  if (!database || GetName().isEmpty()) return nullptr;
  TVGClassList classes;
  database->GetUserTypeClassesFor(classes, GetObjectClass());
  TMetaObject* nameSpace = classes.GetCount() > 0 ? database->GetDefaultNameSpace() : nullptr;
  for (int i = 0; nameSpace && i < classes.GetCount(); ++i)
    if (TMetaObject* found = nameSpace->FindMetaChild(GetName(), classes.GetClass(i))) return found;
  return nullptr;
}

int TIbFbDataType::RowInteger(TEngQuery* query, const QString& column) {
  if (!query->FieldExists(column)) return 0;
  QString text;
  query->GetFieldAsString(column, text);
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

void TIbFbDataType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDataType::LoadFromQuery(query, flags);
  SetCharacterSet(query->GetString(QStringLiteral("charsetname")).trimmed());
  const int code = RowInteger(query, QStringLiteral("typeasis"));
  const int subType = RowInteger(query, QStringLiteral("subtypeasis"));
  const int scale = std::abs(RowInteger(query, QStringLiteral("fieldprecision")));
  const bool dialect3 = GetDialectIndex() == 2;
  QString name;
  QString subTypeText;
  const auto integerName = [code] {
    return code == 7   ? QStringLiteral("SMALLINT")
           : code == 8 ? QStringLiteral("INTEGER")
                       : QStringLiteral("BIGINT");
  };
  switch (code) {
    case 7:
    case 8:
    case 16:
      if (dialect3) {
        // The columns of views and computed columns keep sub-type 0 with their expression's
        // scale: a scale makes them exact decimals, not integers.
        if (subType == 1 || (subType == 0 && scale != 0))
          name = QStringLiteral("NUMERIC");
        else if (subType == 2)
          name = QStringLiteral("DECIMAL");
        else if (subType == 0)
          name = integerName();
      } else {
        name = scale != 0 ? QStringLiteral("NUMERIC") : integerName();
      }
      break;
    case 10:
      name = QStringLiteral("FLOAT");
      break;
    case 12:
      name = QStringLiteral("DATE");
      break;
    case 13:
      name = QStringLiteral("TIME");
      break;
    case 14:
      name = QStringLiteral("CHAR");
      break;
    case 23:
      name = QStringLiteral("BOOLEAN");
      break;
    case 27:
      name = !dialect3 && scale != 0 ? QStringLiteral("NUMERIC") : QStringLiteral("DOUBLE PRECISION");
      break;
    case 35:
      name = dialect3 ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATE");
      break;
    case 37:
      name = QStringLiteral("VARCHAR");
      break;
    case 40:
      name = QStringLiteral("CSTRING");
      break;
    case 261:
      name = IbFbBlobType;
      subTypeText = subType == 0   ? QStringLiteral("BINARY")
                    : subType == 1 ? QStringLiteral("TEXT")
                                   : QString::number(subType);
      break;
    default:
      // A type of a newer server: never mistaken for a type this module knows.
      name = IbFbUnknownTypeName(code);
      break;
  }
  SetObjectName(name);
  SetSubType(subTypeText);
  qint32 size;
  if (name == IbFbBlobType) {
    size = RowInteger(query, QStringLiteral("fieldblobsize"));
  } else if (IsOneOf(name, IbFbCharacterTypes)) {
    size = RowInteger(query,
                      UsesByteLength() ? QStringLiteral("fieldtextsize") : QStringLiteral("fieldcharsize"));
  } else {
    size = RowInteger(query, QStringLiteral("fieldsize"));
    if (!dialect3 && name == u"NUMERIC" && size == 0) size = 15;
  }
  SetSize(size);
  SetPrecision(scale);
  SetCollation(query->GetString(QStringLiteral("collatename")).trimmed());
}

void TIbFbDataType::Assign(TObject* source) {
  TMetaDataType::Assign(source);
  auto* other = dynamic_cast<TIbFbDataType*>(source);
  if (!other || other == this) return;
  SetCollation(other->FCollation);
  SetCharacterSet(other->FCharacterSet);
  SetSubType(other->FSubType);
}

void TIbFbDataType::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaDataType::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TIbFbDataTypeKeeper*>(keeper)) {
    kept->Collation = FCollation;
    kept->CharacterSet = FCharacterSet;
    kept->SubType = FSubType;
  }
}

void TIbFbDataType::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaDataType::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TIbFbDataTypeKeeper*>(keeper)) {
    SetCollation(kept->Collation);
    SetCharacterSet(kept->CharacterSet);
    SetSubType(kept->SubType);
  }
}

// ---------------------------------------------------------------------------------------------------
// TIbFbUDFParameterDataType

TVGObjectKeeperClass TIbFbUDFParameterDataType::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TIbFbUDFParameterDataTypeKeeper>();
}

void TIbFbUDFParameterDataType::SetMechanism(TMechanism value) {
  if (value == FMechanism) return;
  RecordChange(1);
  FMechanism = value;
}

bool TIbFbUDFParameterDataType::HasSize() {
  return IsOneOf(TestName(), IbFbSizedParameterTypes);
}

bool TIbFbUDFParameterDataType::SupportsCharacterSet() {
  return !IsLargeObjectType() && TIbFbParameterDataType::SupportsCharacterSet();
}

void TIbFbUDFParameterDataType::GetSQLClause(QString& text) {
  if (IsLargeObjectType())
    text = IbFbBlobType;
  else
    TIbFbParameterDataType::GetSQLClause(text);
}

void TIbFbUDFParameterDataType::LoadFromQuery(TEngQuery* query, int flags) {
  TIbFbParameterDataType::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  bool ok = false;
  int value = query->GetString(QStringLiteral("mechanism")).trimmed().toInt(&ok);
  if (!ok) value = 1;
  if (value == 0)
    SetMechanism(mByValue);
  else if (value >= -100 && value <= -1)
    SetMechanism(mFreeIt);
  else if (value >= 2 && value <= 100)
    SetMechanism(mByDescriptor);
  else
    SetMechanism(mByReference);
}

void TIbFbUDFParameterDataType::Assign(TObject* source) {
  TIbFbParameterDataType::Assign(source);
  if (auto* other = dynamic_cast<TIbFbUDFParameterDataType*>(source); other && other != this)
    SetMechanism(other->FMechanism);
}

void TIbFbUDFParameterDataType::SaveToKeeper(TVGObjectKeeper* keeper) {
  TIbFbParameterDataType::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TIbFbUDFParameterDataTypeKeeper*>(keeper)) kept->Mechanism = FMechanism;
}

void TIbFbUDFParameterDataType::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TIbFbParameterDataType::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TIbFbUDFParameterDataTypeKeeper*>(keeper))
    SetMechanism(TMechanism(kept->Mechanism));
}

// ---------------------------------------------------------------------------------------------------
// TIbFbDataTypeWithArray

TVGObjectKeeperClass TIbFbDataTypeWithArray::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TIbFbDataTypeWithArrayKeeper>();
}

void TIbFbDataTypeWithArray::SetArrayBounds(const QString& value) {
  if (value == FArrayBounds) return;
  RecordChange(2);
  FArrayBounds = value;
}

void TIbFbDataTypeWithArray::GetSQLClause(QString& text) {
  GetPlainClause(text);
  if (CanBeArray()) AppendDelimited(text, FArrayBounds, QStringLiteral(" "));
}

void TIbFbDataTypeWithArray::LoadFromQuery(TEngQuery* query, int flags) {
  TIbFbDataType::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  QString bounds;
  if (RowInteger(query, QStringLiteral("isarray")) > 0)
    if (TIbFbDatabase* database = GetIbFbDatabase())
      database->GetArrayBounds(query->GetString(GetSourceColumnName()).trimmed(), bounds);
  SetArrayBounds(bounds);
}

void TIbFbDataTypeWithArray::Assign(TObject* source) {
  TIbFbDataType::Assign(source);
  if (auto* other = dynamic_cast<TIbFbDataTypeWithArray*>(source); other && other != this)
    SetArrayBounds(other->FArrayBounds);
}

void TIbFbDataTypeWithArray::SaveToKeeper(TVGObjectKeeper* keeper) {
  TIbFbDataType::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TIbFbDataTypeWithArrayKeeper*>(keeper)) kept->ArrayBounds = FArrayBounds;
}

void TIbFbDataTypeWithArray::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TIbFbDataType::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TIbFbDataTypeWithArrayKeeper*>(keeper)) SetArrayBounds(kept->ArrayBounds);
}

// ---------------------------------------------------------------------------------------------------
// TIbFbDataTypeWithDomain

TIbFbDomain* TIbFbDataTypeWithDomain::GetDomain() {
  return dynamic_cast<TIbFbDomain*>(GetTypeObject());
}

QString TIbFbDataTypeWithDomain::GetResolvedTypeName() {
  TIbFbDomain* domain = GetDomain();
  return domain && domain->GetDataType() ? domain->GetDataType()->GetName() : GetName();
}

QString TIbFbDataTypeWithDomain::GetResolvedSubType() {
  TIbFbDomain* domain = GetDomain();
  return domain && domain->GetDataType() ? domain->GetDataType()->GetSubType() : GetSubType();
}

bool TIbFbDataTypeWithDomain::IsDomainNotNull() {
  TIbFbDomain* domain = GetDomain();
  return domain && domain->IsNotNull();
}

bool TIbFbDataTypeWithDomain::IsArrayResolved() {
  TIbFbDomain* domain = GetDomain();
  if (domain && domain->GetDataType()) return !domain->GetDataType()->GetArrayBounds().isEmpty();
  return IsArray();
}

bool TIbFbDataTypeWithDomain::HasSize() {
  return !GetDomain() && TIbFbDataTypeWithArray::HasSize();
}

bool TIbFbDataTypeWithDomain::HasPrecision() {
  return !GetDomain() && TIbFbDataTypeWithArray::HasPrecision();
}

bool TIbFbDataTypeWithDomain::SupportsCharacterSet() {
  return !GetDomain() && TIbFbDataTypeWithArray::SupportsCharacterSet();
}

bool TIbFbDataTypeWithDomain::SupportsCollation() {
  return IsOneOf(TestName(), IbFbFixedVaryingTypes);
}

bool TIbFbDataTypeWithDomain::CanBeArray() {
  return !GetDomain() && TIbFbDataTypeWithArray::CanBeArray();
}

bool TIbFbDataTypeWithDomain::IsDateTimeType() {
  const QString name = TestName();
  return name == u"TIMESTAMP" || name == u"TIME";
}

void TIbFbDataTypeWithDomain::GetCollationDefault(QString& text) {
  TIbFbDomain* domain = GetDomain();
  if (domain && domain->GetDataType())
    text = domain->GetDataType()->GetCollation();
  else
    TIbFbDataTypeWithArray::GetCollationDefault(text);
}

void TIbFbDataTypeWithDomain::GetDatabaseDefaultCollation(QString& text) {
  TIbFbDomain* domain = GetDomain();
  if (domain && domain->GetDataType())
    text = domain->GetDataType()->GetCollation();
  else
    TIbFbDataTypeWithArray::GetDatabaseDefaultCollation(text);
}

void TIbFbDataTypeWithDomain::GetDatabaseDefaultCharacterSet(QString& text) {
  TIbFbDomain* domain = GetDomain();
  if (domain && domain->GetDataType())
    text = domain->GetDataType()->GetCharacterSet();
  else
    TIbFbDataTypeWithArray::GetDatabaseDefaultCharacterSet(text);
}

void TIbFbDataTypeWithDomain::GetTypeText(QString& text) {
  if (GetDomain() || IsBuiltInTypeName(GetName())) {
    TIbFbDataTypeWithArray::GetTypeText(text);
    return;
  }
  TMetaDatabase* database = GetDatabase();
  text = database ? database->QuoteIdentifier(GetName()) : GetName();
}

void TIbFbDataTypeWithDomain::LoadFromQuery(TEngQuery* query, int flags) {
  TIbFbDataTypeWithArray::LoadFromQuery(query, flags);
  if (!GetIbFbDatabase()) return;
  const QString source = IbFbRowName(query, GetSourceColumnName());
  if (!source.isEmpty() && !TIbFbTypeStorage::IsSystemName(source)) SetObjectName(source);
}

void TIbFbDataTypeWithDomain::NameChanged() {
  TIbFbDataTypeWithArray::NameChanged();
  TIbFbDomain* domain = GetDomain();
  TMetaObject* owner = GetOwnerObject();
  TIbFbDatabase* database = GetIbFbDatabase();
  // A domain whose details were not read yet: its list is read, then the name looked up again.
  if (domain && !domain->IsDetailsLoaded() && domain->GetOwnerMetaList() && database &&
      database->GetConnected() && !(owner && owner->IsRefreshing())) {
    domain->GetOwnerMetaList()->Refresh(rfRows, TMetadataFilter());
    RefreshTypeObject();
    domain = GetDomain();
  }
  if (!domain || !domain->GetDataType()) return;
  TIbFbDomainDataType* type = domain->GetDataType();
  SetCharacterSet(type->GetCharacterSet());
  SetSubType(type->GetSubType());
  if (IsOwnerNew()) SetCollation(type->GetCollation());
}

void TIbFbDataTypeWithDomain::GetPlainTypeText(QString& text) {
  TIbFbDomain* domain = GetDomain();
  if (domain && domain->GetDataType() && !IsServerVersion(2, 1, 0, 0))
    domain->GetDataType()->GetSQLClause(text);
  else
    TIbFbDataTypeWithArray::GetPlainTypeText(text);
}

void TIbFbDataTypeWithDomain::SaveToTransferInfo(TVGDataTypeSerializationInfo& info) {
  TIbFbDataTypeWithArray::SaveToTransferInfo(info);
  if (TIbFbDomain* domain = GetDomain(); domain && domain->GetDataType()) {
    info.Size = domain->GetDataType()->GetSize();
    info.Precision = domain->GetDataType()->GetPrecision();
  }
}

// ---------------------------------------------------------------------------------------------------
// TIbFbProcedureParameterDataType

TVGObjectKeeperClass TIbFbProcedureParameterDataType::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TIbFbProcedureParameterDataTypeKeeper>();
}

void TIbFbProcedureParameterDataType::SetTypeOf(bool value) {
  if (value == FTypeOf) return;
  RecordChange(2);
  FTypeOf = value;
}

bool TIbFbProcedureParameterDataType::AppliesTypeOf() {
  TIbFbDatabase* database = GetIbFbDatabase();
  return FTypeOf && database && database->IsFirebirdVersion21() && GetDomain();
}

void TIbFbProcedureParameterDataType::SetTypeOfColumn(const QString& table, const QString& column) {
  if (table == FTypeOfTable && column == FTypeOfColumn) return;
  RecordChange(2);
  FTypeOfTable = table;
  FTypeOfColumn = column;
}

void TIbFbProcedureParameterDataType::GetSQLClause(QString& text) {
  // Written as the column's type, the parameter would no longer follow a change of the column.
  if (TIbFbDatabase* database = GetIbFbDatabase(); database && LinksToColumn()) {
    text = QStringLiteral("TYPE OF COLUMN %1.%2")
               .arg(database->QuoteIdentifier(FTypeOfTable), database->QuoteIdentifier(FTypeOfColumn));
    return;
  }
  TIbFbDataTypeWithDomain::GetSQLClause(text);
  if (AppliesTypeOf()) text = QStringLiteral("TYPE OF ") + text;
}

void TIbFbProcedureParameterDataType::LoadFromQuery(TEngQuery* query, int flags) {
  TIbFbDataTypeWithDomain::LoadFromQuery(query, flags);
  SetTypeOf(query->GetBoolean(QStringLiteral("SUPPRESS_CHECK_AND_DEFAULT")));
  if (query->FieldExists(QStringLiteral("typeoftable")))
    SetTypeOfColumn(IbFbRowName(query, QStringLiteral("typeoftable")),
                    IbFbRowName(query, QStringLiteral("typeofcolumn")));
}

void TIbFbProcedureParameterDataType::Assign(TObject* source) {
  TIbFbDataTypeWithDomain::Assign(source);
  if (auto* other = dynamic_cast<TIbFbProcedureParameterDataType*>(source); other && other != this) {
    SetTypeOf(other->FTypeOf);
    SetTypeOfColumn(other->FTypeOfTable, other->FTypeOfColumn);
  }
}

void TIbFbProcedureParameterDataType::SaveToKeeper(TVGObjectKeeper* keeper) {
  TIbFbDataTypeWithDomain::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TIbFbProcedureParameterDataTypeKeeper*>(keeper)) {
    kept->TypeOf = FTypeOf;
    kept->TypeOfTable = FTypeOfTable;
    kept->TypeOfColumn = FTypeOfColumn;
  }
}

void TIbFbProcedureParameterDataType::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TIbFbDataTypeWithDomain::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TIbFbProcedureParameterDataTypeKeeper*>(keeper)) {
    SetTypeOf(kept->TypeOf);
    SetTypeOfColumn(kept->TypeOfTable, kept->TypeOfColumn);
  }
}

// ---------------------------------------------------------------------------------------------------
// TIbFbFieldDataType

TVGObjectKeeperClass TIbFbFieldDataType::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TIbFbFieldDataTypeKeeper>();
}

void TIbFbFieldDataType::SetComputedSource(const QString& value) {
  if (value == FComputedSource) return;
  MarkModified();
  RecordChange(110);
  FComputedSource = value;
}

bool TIbFbFieldDataType::IsComputed() {
  if (!FComputedSource.isEmpty()) return true;
  TIbFbDatabase* database = GetIbFbDatabase();
  return database && database->SupportsAlterComputedColumn() && !FLoadedComputedSource.isEmpty();
}

bool TIbFbFieldDataType::IsTableColumn() {
  TMetaObject* table = GetOwnerTable();
  return table && table->InheritsFrom(TMetaTable::StaticClass());
}

bool TIbFbFieldDataType::HasSize() {
  return TIbFbDataTypeWithDomain::HasSize() && IsTableColumn();
}

bool TIbFbFieldDataType::HasPrecision() {
  return TIbFbDataTypeWithDomain::HasPrecision() && IsTableColumn();
}

bool TIbFbFieldDataType::SupportsCharacterSet() {
  return !IsComputed() && TIbFbDataTypeWithDomain::SupportsCharacterSet() && IsTableColumn();
}

bool TIbFbFieldDataType::SupportsCollation() {
  return !IsComputed() && TIbFbDataTypeWithDomain::SupportsCollation() && IsTableColumn();
}

bool TIbFbFieldDataType::CanBeArray() {
  return !IsComputed() && TIbFbDataTypeWithDomain::CanBeArray() && IsTableColumn();
}

bool TIbFbFieldDataType::CanHaveDefault() {
  return TIbFbDataTypeWithDomain::CanHaveDefault() && !IsComputed();
}

bool TIbFbFieldDataType::AllowsNullabilityChange() {
  return TIbFbDataTypeWithDomain::AllowsNullabilityChange() && !IsComputed();
}

bool TIbFbFieldDataType::CanBeIndexed() {
  return GetResolvedTypeName().toUpper() != IbFbBlobType && !IsComputed() && !IsArrayResolved();
}

bool TIbFbFieldDataType::UsesByteLength() {
  return TIbFbDataTypeWithDomain::UsesByteLength() || IsComputed();
}

bool TIbFbFieldDataType::CanBeIdentity() {
  return IsServerVersion(3, 0, 0, 0) && (IsIntegerType() || (HasPrecision() && GetPrecision() == 0));
}

bool TIbFbFieldDataType::CanBeIdentityInList() {
  TMetaObject* field = GetOwnerField();
  auto* fields = field ? dynamic_cast<TIbFbFields*>(field->GetOwnerList()) : nullptr;
  if (!CanBeIdentity() || !fields) return false;
  // A table has at most one identity column.
  TIbFbField* identity = fields->GetIdentityColumn();
  return !identity || identity == field;
}

bool TIbFbFieldDataType::CanMakeIdentity() {
  TMetaObject* field = GetOwnerField();
  return CanBeIdentityInList() && field && field->IsNew();
}

bool TIbFbFieldDataType::CanBeAutoIncrement() {
  return IsOneOf(GetResolvedTypeName().toUpper(), IbFbIntegerScaledTypes) && !IsComputed() && !IsArray() &&
         !FIdentity && IsTableColumn();
}

bool TIbFbFieldDataType::CanEditComputedSource() {
  TIbFbDatabase* database = GetIbFbDatabase();
  TMetaObject* field = GetOwnerField();
  return !GetDomain() && !FIdentity &&
         ((field && field->IsNew()) || (database && database->SupportsAlterComputedColumn()));
}

void TIbFbFieldDataType::GetSQLClause(QString& text) {
  if (FComputedSource.isEmpty()) {
    TIbFbDataTypeWithDomain::GetSQLClause(text);
    return;
  }
  text = QStringLiteral("COMPUTED BY (%1)").arg(FComputedSource);
  // A computed column read from the server, its expression unchanged, has the type the server
  // casts its values to: written without it, INTEGER COMPUTED BY (A * 1.5) would give 1.5 where
  // it gave 2. Text and BLOB types stay out: their character set is the expression's.
  const QString name = TestName();
  const bool asLoaded = !IsOwnerNew() && (!IsModified() || FComputedSource == FLoadedComputedSource);
  if (!asLoaded || FInferredScale || IsOneOf(name, IbFbCharacterTypes) || name == IbFbBlobType) return;
  QString type;
  TIbFbDataTypeWithDomain::GetSQLClause(type);
  if (!type.isEmpty()) text = type + u' ' + text;
}

void TIbFbFieldDataType::GetPlainTypeText(QString& text) {
  if (IsComputed())
    TIbFbDataTypeWithDomain::GetSQLClause(text);
  else
    TIbFbDataTypeWithDomain::GetPlainTypeText(text);
}

void TIbFbFieldDataType::SaveOriginalValues() {
  TIbFbDataTypeWithDomain::SaveOriginalValues();
  FLoadedComputedSource = FComputedSource;
}

void TIbFbFieldDataType::LoadFromQuery(TEngQuery* query, int flags) {
  QString source = query->GetString(QStringLiteral("compsource")).trimmed();
  if (source.startsWith(u'(') && source.endsWith(u')')) source = source.mid(1, source.size() - 2);
  SetComputedSource(source);
  FLoadedComputedSource.clear();
  TIbFbDataTypeWithDomain::LoadFromQuery(query, flags);
  FDomainName = IbFbRowName(query, QStringLiteral("domainname"));
  // The row holds the identity's kind, NULL for a plain column: 0 is GENERATED ALWAYS, not "none".
  FIdentity = query->FieldExists(QStringLiteral("isidentity")) &&
              !query->FieldIsNullByName(QStringLiteral("isidentity"));
  const int code = RowInteger(query, QStringLiteral("typeasis"));
  FInferredScale = !source.isEmpty() && (code == 7 || code == 8 || code == 16) &&
                   RowInteger(query, QStringLiteral("subtypeasis")) == 0 &&
                   RowInteger(query, QStringLiteral("fieldprecision")) != 0;
}

void TIbFbFieldDataType::Assign(TObject* source) {
  TIbFbDataTypeWithDomain::Assign(source);
  if (auto* other = dynamic_cast<TIbFbFieldDataType*>(source); other && other != this) {
    FDomainName = other->FDomainName;
    SetComputedSource(other->FComputedSource);
  }
}

void TIbFbFieldDataType::SaveToKeeper(TVGObjectKeeper* keeper) {
  TIbFbDataTypeWithDomain::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TIbFbFieldDataTypeKeeper*>(keeper)) kept->ComputedSource = FComputedSource;
}

void TIbFbFieldDataType::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TIbFbDataTypeWithDomain::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TIbFbFieldDataTypeKeeper*>(keeper)) SetComputedSource(kept->ComputedSource);
}
