#include "ASADataTypes.h"

#include "ASAConnection.h"
#include "DBACoreEngine.h"
#include "Host.h"
#include "MetaDatabase.h"

#include <QHash>

using K = TASATypeRuleKind;

namespace {

const QHash<QString, TASATypeRule>& Rules() {
  static const QHash<QString, TASATypeRule> rules = [] {
    QHash<QString, TASATypeRule> r;
    const auto add = [&r](std::initializer_list<const char*> names, TASATypeRule rule) {
      for (const char* name : names) r.insert(QString::fromLatin1(name), rule);
    };
    add({"VARCHAR", "CHAR"}, {K::SizableString, 32767, 0});
    add({"NCHAR", "NVARCHAR"}, {K::SizableString, 8191, 0});
    add({"LONG VARCHAR", "LONG NVARCHAR"}, {K::LongString, 2147483647, 0});
    add({"TEXT", "XML", "UNIQUEIDENTIFIERSTR", "UNIQUEIDENTIFIER"}, {K::LongString, 8191, 0});
    add({"BIGINT", "INTEGER", "SMALLINT", "TINYINT"}, {K::Ordinal, 0, 0});
    add({"DECIMAL", "NUMERIC"}, {K::Numeric, 0, 0});
    add({"FLOAT"}, {K::Float, 0, 0});
    add({"DOUBLE", "REAL"}, {K::Real, 0, 0});
    add({"BINARY", "VARBINARY", "VARBIT"}, {K::Binary, 0, 0});
    add({"IMAGE", "LONG BINARY", "LONG VARBIT"}, {K::LongBinary, 0, 0});
    add({"TIMESTAMP", "DATETIME", "SMALLDATETIME"}, {K::DateTime, 0, 12675});
    add({"DATE"}, {K::DateTime, 0, 1027});
    add({"TIME"}, {K::DateTime, 0, 2051});
    return r;
  }();
  return rules;
}

bool IsOneOf(const QString& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

TASATypeRule ASATypeRule(const QString& name) {
  if (name.trimmed().isEmpty()) return {K::Root, 0, 1};
  const auto found = Rules().constFind(name.trimmed().toUpper());
  return found == Rules().constEnd() ? TASATypeRule{K::Domain, 0, 1} : *found;
}

quint32 ASADefaultValueKinds(const TASATypeRule& rule) {
  switch (rule.Kind) {
    case K::SizableString:
    case K::LongString:
      return 65499;
    case K::Ordinal:
      return 39;
    case K::Numeric:
    case K::Float:
    case K::Real:
      return 36;
    case K::Binary:
      return 3;
    case K::DateTime:
      return rule.DefaultKinds;
    default:
      return 1;
  }
}

QString ASATypeNameForTransferKind(quint8 kind, qint32 size, bool flag, bool utf8, qint32* newSize) {
  const qint32 limit = utf8 ? 8191 : 32767;
  if (newSize) *newSize = size;
  const auto unsized = [newSize](const char* name) {
    if (newSize) *newSize = 0;
    return QString::fromLatin1(name);
  };
  switch (kind) {
    case 1:
      return unsized(flag ? "SMALLINT" : "TINYINT");
    case 2:
      return unsized(flag ? "INTEGER" : "SMALLINT");
    case 3:
    case 4:
      return unsized(flag ? "BIGINT" : "INTEGER");
    case 5:
      return unsized("BIGINT");
    case 6:
      return size != 0 && size <= limit ? QStringLiteral("CHAR") : unsized("TEXT");
    case 7:
      return size != 0 && size <= 8191 ? QStringLiteral("NCHAR") : unsized("TEXT");
    case 8:
    case 21:
    case 22:
      return size <= limit ? QStringLiteral("VARCHAR") : unsized("TEXT");
    case 9:
      return size < 8192 ? QStringLiteral("NVARCHAR") : unsized("TEXT");
    case 10:
      return unsized("TEXT");
    case 11:
      return unsized("LONG BINARY");
    case 13:
      return unsized("DATE");
    case 14:
      return unsized("TIME");
    case 15:
      return unsized("DATETIME");
    case 16:
      return unsized("TIMESTAMP");
    case 17:
      return QStringLiteral("NUMERIC");
    case 18:
      return unsized("MONEY");
    case 19:
    case 20:
      return unsized("DOUBLE");
    case 23:
      if (newSize) *newSize = 38;
      return QStringLiteral("CHAR");
    default:
      return unsized("BIT");
  }
}

// ---------------------------------------------------------------------------------------------------
// TASADataType

TASATypeRule TASADataType::Rule() const {
  TASATypeRule rule = ASATypeRule(GetName());
  if (rule.Kind == K::Domain && !FBaseTypeName.isEmpty()) {
    const TASATypeRule base = ASATypeRule(FBaseTypeName);
    if (base.Kind != K::Domain) return base;
  }
  return rule;
}

QString TASADataType::BuiltInName() const {
  if (ASATypeRule(GetName()).Kind == K::Domain && !FBaseTypeName.isEmpty()) return FBaseTypeName.toUpper();
  return GetName().trimmed().toUpper();
}

bool TASADataType::Is(std::initializer_list<const char*> names) const {
  return IsOneOf(BuiltInName(), names);
}

bool TASADataType::HasSize() {
  switch (ASATypeRule(GetName()).Kind) {
    case K::Root:
      return GetSize() > 0;
    case K::SizableString:
    case K::Numeric:
    case K::Float:
    case K::Binary:
      return true;
    default:
      return false;
  }
}

bool TASADataType::HasPrecision() {
  const K kind = ASATypeRule(GetName()).Kind;
  return kind == K::Numeric || (kind == K::Root && GetSize() > 0);
}

qint32 TASADataType::GetMaxSize() {
  const TASATypeRule rule = ASATypeRule(GetName());
  switch (rule.Kind) {
    case K::SizableString:
    case K::LongString:
      return rule.MaxStringSize;
    case K::Numeric:
      return 127;
    case K::Float:
      return 53;
    case K::Binary:
      return 32767;
    default:
      return 0;
  }
}

qint32 TASADataType::GetDefaultSize() {
  switch (ASATypeRule(GetName()).Kind) {
    case K::SizableString:
    case K::LongString:
      return 20;
    case K::Numeric:
      return 30;
    case K::Float:
      return 24;
    default:
      return 0;
  }
}

qint32 TASADataType::GetMinPrecision() {
  return ASATypeRule(GetName()).Kind == K::Numeric ? 1 : 0;
}

qint32 TASADataType::GetMaxPrecision() {
  return ASATypeRule(GetName()).Kind == K::Numeric ? 127 : GetSize();
}

qint32 TASADataType::GetDefaultPrecision() {
  return ASATypeRule(GetName()).Kind == K::Numeric ? 6 : 2;
}

qint32 TASADataType::GetDefaultServerSize() {
  switch (ASATypeRule(GetName()).Kind) {
    case K::SizableString:
    case K::LongString:
    case K::Binary:
      return 1;
    case K::Numeric:
      return 30;
    case K::Float:
      return 24;
    default:
      return -1;
  }
}

qint32 TASADataType::GetDefaultServerPrecision() {
  return ASATypeRule(GetName()).Kind == K::Numeric ? 6 : -1;
}

bool TASADataType::IsLargeObjectType() {
  const K kind = ASATypeRule(GetName()).Kind;
  return kind == K::Binary || kind == K::LongBinary;
}

bool TASADataType::IsCharacterType() {
  return Is({"CHAR", "VARCHAR", "VARCHAR2", "NVARCHAR", "NCHAR"});
}

bool TASADataType::IsIntegerType() {
  return Is({"BIGINT", "INTEGER", "INT", "SMALLINT", "TINYINT", "UNSIGNED BIGINT", "UNSIGNED INT"});
}

bool TASADataType::IsFloatType() {
  return Is({"FLOAT", "DOUBLE", "REAL"});
}

bool TASADataType::IsMoneyType() {
  return Is({"MONEY", "SMALLMONEY"});
}

bool TASADataType::IsBooleanType() {
  return Is({"BIT"});
}

bool TASADataType::IsDateType() {
  return Is({"DATE"});
}

bool TASADataType::IsTimeType() {
  return Is({"TIME"});
}

bool TASADataType::IsDateTimeType() {
  return Is({"TIMESTAMP", "DATETIME", "SMALLDATETIME"});
}

void TASADataType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDataType::LoadFromQuery(query, flags);
  if ((flags & 1) == 0 && !GetOwnerField()) return;
  QString name = query->GetString(QStringLiteral("data_type_name")).trimmed();
  // A domain's row names only its base type, as "data_type_name".
  const QString base = query->FieldExists(QStringLiteral("base_data_type_name"))
                           ? query->GetString(QStringLiteral("base_data_type_name")).trimmed()
                           : name;
  // The catalog's built-in names are lower case; a user type keeps its own spelling.
  if (name.compare(base, Qt::CaseInsensitive) == 0) name = name.toUpper();
  FBaseTypeName = base.toUpper();
  SetObjectName(name);
  SetSize(HasSize() ? query->GetString(QStringLiteral("column_width")).trimmed().toInt() : 0);
  SetPrecision(HasPrecision() ? query->GetString(QStringLiteral("column_scale")).trimmed().toInt() : 0);
}

void TASADataType::LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) {
  TMetaDataType::LoadFromTransferInfo(info);
  bool utf8 = false;
  if (TMetaObject* owner = GetOwnerObject())
    if (TMetaDatabase* database = owner->GetDatabase())
      if (THost* host = database->GetHost())
        if (auto* connection = dynamic_cast<TASAConnection*>(host->GetConnection()))
          utf8 = connection->IsUTF8();
  qint32 size = info.Size;
  SetObjectName(ASATypeNameForTransferKind(info.Kind, info.Size, info.Unsigned != 0, utf8, &size));
  SetSize(size);
  if (!HasPrecision()) SetPrecision(0);
}

void TASADataType::Assign(TObject* source) {
  TMetaDataType::Assign(source);
  if (auto* other = dynamic_cast<TASADataType*>(source); other && other != this)
    FBaseTypeName = other->FBaseTypeName;
}
