/*
 * Loads column types, columns, tables and views from catalog rows, writes the ALTER TABLE
 * statements for their changes, and maps types to and from the numbered kinds of the transfer
 * format. Changes carry a detail number, and the GetAlterPropertyScript methods pick the statement
 * by it. The loaders mostly set fields directly or read the basic values first, and leave the rest
 * out when the details flag (1) is not set. A type's code type affects its size limit, its SQL
 * text and its transfer kind, so it has to be known before these are asked for.
 */
#include "MaxTables.h"

#include "MaxIndexes.h"
#include "MaxRoutines.h"

#include "MaxDatabase.h"
#include "MetaSQLText.h"
#include "ModifyList.h"
#include "StringProcs.h"

#include <QRegularExpression>

#include <limits>

namespace {

// Indexed by TMaxCodeType, so the order must follow the enumeration. LoadFromQuery searches the
// same array to turn a catalog text back into a code type.
const char* const kCodeTypeTexts[] = {"", "ASCII", "BYTE", "UNICODE"};

QString RowText(TEngQuery* query, const QString& column) {
  QString text;
  query->GetFieldAsString(column, text);
  return text;
}

}  // namespace

QString MaxCodeTypeText(TMaxCodeType codeType) {
  return QString::fromLatin1(kCodeTypeTexts[codeType]);
}

// ---------------------------------------------------------------------------------------------------
// TMaxDataType

TVGObjectKeeperClass TMaxDataType::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TMaxDataTypeKeeper>();
}

TMaxDataType::TMaxDataType(TVGObject* parent) : TMetaDataType(parent) {
  Initialize();
}

void TMaxDataType::SetCodeType(TMaxCodeType value) {
  if (value == FCodeType) return;
  // Recorded before the field changes, so the old code type is still in place at that moment.
  // TMaxField writes its MODIFY statement for the same detail number, 2.
  RecordChange(2);
  FCodeType = value;
}

bool TMaxDataType::HasCodeType() {
  return NameIsOneOf({"CHAR", "VARCHAR", "LONG"});
}

bool TMaxDataType::IsCodeTypeEditable() {
  TMetaObject* field = GetOwnerField();
  // Only the type of a table's column qualifies; a type with no owner field or no owner table can
  // have a code type but not have it edited.
  return HasCodeType() && field && GetOwnerTable() != nullptr;
}

bool TMaxDataType::HasPrecision() {
  return NameIsOneOf({"FIXED", "DECIMAL", "NUMERIC"});
}

bool TMaxDataType::HasSize() {
  // Every type with a precision also has a size. LoadFromQuery stores size 0 for a type not named
  // here, whatever length the row gives.
  return HasPrecision() || NameIsOneOf({"CHAR", "VARCHAR", "FLOAT", "BINARY", "REAL", "SERIAL"});
}

bool TMaxDataType::IsFloatType() {
  return NameIsOneOf({"FIXED", "FLOAT", "DECIMAL", "DOUBLE PRECISION", "NUMERIC", "REAL", "BINARY"});
}

bool TMaxDataType::IsIntegerType() {
  // FIXED without decimals counts as an integer, yet IsFloatType says yes to FIXED with any
  // precision. FIXED(10,0) therefore answers yes to both, and code that treats the two differently
  // must mind which it asks first.
  return NameIsOneOf({"INTEGER", "SMALLINT", "SERIAL"}) ||
         (IsNamed(QStringLiteral("FIXED")) && GetPrecision() == 0);
}

qint32 TMaxDataType::GetMaxSize() {
  // UNICODE halves the limit for character types, so the code type must be set before a size is
  // checked against it.
  if (IsCharacterType()) return FCodeType == mctUnicode ? 4000 : 8000;
  if (NameIsOneOf({"FIXED", "REAL", "FLOAT", "BINARY", "DECIMAL", "NUMERIC"})) return 38;
  if (IsNamed(QStringLiteral("SERIAL"))) return std::numeric_limits<qint32>::max();
  return 8000;
}

qint32 TMaxDataType::GetDefaultSize() {
  if (IsNamed(QStringLiteral("CHAR"))) return 20;
  if (IsNamed(QStringLiteral("VARCHAR"))) return 32;
  if (IsNamed(QStringLiteral("NUMERIC"))) return 4;
  if (IsNamed(QStringLiteral("FIXED"))) return 10;
  return 1;
}

void TMaxDataType::GetDefaultValueChoices(QStringList& choices) {
  TMetaDataType::GetDefaultValueChoices(choices);
  // Only the first matching branch adds choices. FIXED(10,0) is caught here as an integer and
  // offers SERIAL; VARCHAR(32) offers USER and its companions, VARCHAR(31) does not.
  if (IsIntegerType())
    choices << QStringLiteral("SERIAL");
  else if (IsCharacterType() && GetSize() >= 32)
    choices << QStringLiteral("USER") << QStringLiteral("USERGROUP") << QStringLiteral("SYSDBA");
  else if (IsDateType())
    choices << QStringLiteral("DATE");
  else if (IsTimeType())
    choices << QStringLiteral("TIME");
  else if (IsDateTimeType())
    choices << QStringLiteral("TIMESTAMP") << QStringLiteral("UTCDATE");
  else if (IsBooleanType())
    choices << QStringLiteral("TRUE") << QStringLiteral("FALSE");
  else if (IsNamed(QStringLiteral("CHAR")) && GetSize() > 7 && FCodeType == mctByte)
    choices << QStringLiteral("TRANSACTION") << QStringLiteral("STAMP");
  else if (IsNamed(QStringLiteral("FLOAT")) && GetSize() > 3)
    choices << QStringLiteral("UTCDIFF");
}

// Names are compared exactly, letter case included. A name not listed, such as the "OWNER.DOMAIN"
// of a domain column, falls through to 11, the kind of BLOB.
quint8 TMaxDataType::GetTransferKind() {
  const QString name = GetName();
  if (name == u"SMALLINT") return 2;
  if (name == u"INTEGER" || name == u"SERIAL") return 4;
  if (name == u"CHAR") return FCodeType == mctUnicode ? 7 : 6;
  if (name == u"VARCHAR") return FCodeType == mctUnicode ? 9 : 8;
  // LONG with a text code type travels like CLOB; with BYTE or no code type it travels like BLOB.
  if (name == u"LONG") return FCodeType == mctUnicode || FCodeType == mctASCII ? 10 : 11;
  if (name == u"CLOB") return 10;
  if (name == u"BLOB") return 11;
  if (name == u"DATE") return 13;
  if (name == u"TIME") return 14;
  if (name == u"TIMESTAMP") return 16;
  if (name == u"BOOLEAN") return 12;
  if (name == u"FLOAT" || name == u"REAL") return 19;
  if (name == u"DOUBLE PRECISION") return 20;
  if (name == u"DECIMAL" || name == u"NUMERIC") return 17;
  if (name == u"FIXED") {
    // Nine digits fit a 32-bit integer, ten may not: FIXED(9,0) gives 4, the kind of INTEGER, and
    // FIXED(10,0) gives 5. FIXED(10,2) has decimals and gives 17, the kind of DECIMAL.
    if (GetPrecision() == 0 && GetSize() > 9) return 5;
    if (GetPrecision() == 0 && GetSize() >= 1) return 4;
    return 17;
  }
  return 11;
}

void TMaxDataType::SaveToTransferInfo(TVGDataTypeSerializationInfo& info) {
  TMetaDataType::SaveToTransferInfo(info);
  // The kind alone describes a FIXED without decimals, so its digit count is not passed on. Read
  // back here, kind 5 becomes FIXED(38,0).
  if (IsNamed(QStringLiteral("FIXED")) && GetPrecision() == 0) info.Size = 0;
}

void TMaxDataType::LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) {
  TMetaDataType::LoadFromTransferInfo(info);
  // A negative argument leaves what the base reading set, while 0 is a real value: "FIXED", 38, 0
  // does set the precision to 0.
  const auto set = [this](const char* name, qint32 size = -1, qint32 precision = -1) {
    SetObjectName(QString::fromLatin1(name));
    if (size >= 0) SetSize(size);
    if (precision >= 0) SetPrecision(precision);
  };
  // Marks the kinds whose length is checked after the switch, where a text too long for its type
  // becomes LONG.
  bool characters = false;
  switch (info.Kind) {
    case 0:
      set("CHAR");
      if (info.Size <= 1) SetSize(1);
      break;
    case 1:
    // SMALLINT ends at 32767, so an unsigned value of that width needs INTEGER.
    case 2:
      set(info.Unsigned ? "INTEGER" : "SMALLINT");
      break;
    case 3:
    case 4:
      // An unsigned 32-bit value can reach 4294967295, beyond INTEGER's 2147483647, so it goes
      // into FIXED(38,0).
      if (info.Unsigned)
        set("FIXED", 38, 0);
      else
        set("INTEGER");
      break;
    case 5:
      set("FIXED", 38, 0);
      break;
    case 6:
    case 7:
      set("CHAR");
      // The code type is set before the length check below, because GetMaxSize depends on it.
      SetCodeType(info.Kind == 7 ? mctUnicode : mctASCII);
      characters = true;
      break;
    case 8:
    case 9:
    case 21:
    case 22:
      set("VARCHAR");
      SetCodeType(info.Kind == 9 ? mctUnicode : mctASCII);
      characters = true;
      break;
    case 10:
      set("LONG");
      break;
    case 12:
      set("BOOLEAN");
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
      set("numeric", 18, 4);
      break;
    case 19:
    case 20:
      set("DOUBLE PRECISION");
      break;
    case 23:
      set("CHAR", 38);
      break;
    default:
      set("LONG");
      // Kinds without a case of their own, 11 among them, are kept as raw bytes.
      SetCodeType(mctByte);
      break;
  }
  // Size 0 means that no length is known. A text of 5000 characters becomes LONG when it is
  // UNICODE (limit 4000) but keeps its type when it is ASCII (limit 8000).
  if (characters && (GetSize() == 0 || GetSize() > GetMaxSize())) set("LONG");
}

void TMaxDataType::GetSQLClause(QString& text) {
  TMetaDataType::GetSQLClause(text);
  // HasCodeType is asked again because FCodeType can still hold a value after the type name has
  // changed to one without a code type.
  if (HasCodeType() && FCodeType != mctNone) text += u' ' + MaxCodeTypeText(FCodeType);
}

void TMaxDataType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDataType::LoadFromQuery(query, flags);
  // The type of a column is read even without details; a type outside a column is read only with
  // them.
  if ((flags & 1) == 0 && !GetOwnerField()) return;
  const QString domain = MaxCatalogName(RowText(query, QStringLiteral("DomainName")));
  // A column based on a domain is typed by the domain's qualified name. Size, precision and code
  // type are not taken from its row, as the domain defines them.
  if (!domain.isEmpty()) {
    SetObjectName(MaxCatalogName(RowText(query, QStringLiteral("DomainOwner"))) + u'.' + domain);
    return;
  }
  // The name has to be set first, since HasSize and HasPrecision decide by it whether the row's
  // numbers count.
  SetObjectName(RowText(query, QStringLiteral("datatype")).trimmed());
  SetSize(HasSize() ? MaxNumber(RowText(query, QStringLiteral("len"))) : 0);
  SetPrecision(HasPrecision() ? MaxNumber(RowText(query, QStringLiteral("dec"))) : 0);
  const QString code = RowText(query, QStringLiteral("codetype")).trimmed();
  TMaxCodeType codeType = mctNone;
  for (quint8 i = mctASCII; i <= mctUnicode; ++i)
    if (code.compare(QLatin1String(kCodeTypeTexts[i]), Qt::CaseInsensitive) == 0) codeType = TMaxCodeType(i);
  // Set directly, so that loading records no change; a text that matches no entry leaves mctNone.
  FCodeType = codeType;
}

void TMaxDataType::Assign(TObject* source) {
  TMetaDataType::Assign(source);
  if (auto* other = dynamic_cast<TMaxDataType*>(source); other && other != this) FCodeType = other->FCodeType;
}

void TMaxDataType::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaDataType::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TMaxDataTypeKeeper*>(keeper)) kept->CodeType = FCodeType;
}

void TMaxDataType::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaDataType::LoadFromKeeper(keeper);
  // Goes through the setter, so restoring a code type that differs from the present one is
  // recorded as a change, unlike in Assign.
  if (auto* kept = dynamic_cast<TMaxDataTypeKeeper*>(keeper)) SetCodeType(kept->CodeType);
}

// ---------------------------------------------------------------------------------------------------
// TMaxField

bool TMaxField::IsAddedToExistingTable() {
  TMetaTable* table = GetOwnerTable();
  // True for a new column in a table that exists on the server. Such a column gets its NOT NULL
  // and primary key in separate statements; in a new table they stay inside the column definition.
  return IsNew() && table && !table->IsNew();
}

void TMaxField::GetNames(QString& table, QString& column) {
  TMetaObject* owner = GetParentObject();
  table = owner ? owner->GetDisplayName(1) : QString();
  column = GetDisplayName(0);
}

void TMaxField::GetPrimaryKeyClause(QString& text) {
  // GetDefinition appends the key as a statement of its own in this case; writing the clause here
  // as well would ask for it twice.
  if (IsAddedToExistingTable())
    text.clear();
  else
    TMetaField::GetPrimaryKeyClause(text);
}

void TMaxField::GetNullClause(QString& text) {
  // Left out for the same reason as the key clause: the NOT NULL statement follows in
  // GetDefinition.
  if (IsAddedToExistingTable())
    text.clear();
  else
    TMetaField::GetNullClause(text);
}

void TMaxField::GetDefinition(QString& text) {
  TMetaField::GetDefinition(text);
  // Without a base definition there is no column for the extra statements to alter. When there is
  // one, they come after it, because they name a column that must exist by then.
  if (text.isEmpty() || !IsAddedToExistingTable()) return;
  QString table, column;
  GetNames(table, column);
  if (IsNotNull())
    text += QStringLiteral("\r\n\r\nALTER TABLE %1 COLUMN %2 \r\n  NOT NULL\r\n//").arg(table, column);
  if (IsPrimaryKey())
    text += QStringLiteral("\r\n\r\nALTER TABLE %1\r\n  ADD PRIMARY KEY(%2)").arg(table, column) +
            StatementTerminatorOf(this);
}

void TMaxField::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item) return;
  QString table, column;
  GetNames(table, column);
  switch (item->Detail) {
    case 2: {
      QString type;
      GetDataType()->GetSQLClause(type);
      text = QStringLiteral("ALTER TABLE %1\r\n  MODIFY (%2 %3)\r\n//").arg(table, column, type);
      // MODIFY states the complete type, so one statement covers every recorded type change. The
      // other entries with detail 2 are marked as handled, or a change of both size and code type
      // would write the same statement twice.
      if (TModifyList* changes = GetModifyList())
        for (int i = 0; i < changes->Count(); ++i)
          if (changes->GetModifyItem(i)->Detail == 2) changes->GetModifyItem(i)->Handled = true;
      break;
    }
    case 5: {
      QString value;
      GetDefaultValue(value);
      // FServerDefault tells whether the column had a default when it was loaded: ALTER replaces
      // an existing one, ADD creates the first.
      if (HasDefaultValue())
        text = QStringLiteral("ALTER TABLE %1 COLUMN %2 \r\n  %3 DEFAULT %4\r\n//")
                   .arg(table, column, FServerDefault ? QStringLiteral("ALTER") : QStringLiteral("ADD"),
                        value.trimmed());
      else
        text = QStringLiteral("ALTER TABLE %1 COLUMN %2 \r\n  DROP DEFAULT\r\n//").arg(table, column);
      break;
    }
    case 6: {
      // NOT NULL and the primary key share detail 6, so each is asked whether it changed. Both can
      // apply, which gives two statements, the NOT NULL one first.
      if (IsNotNullChanged())
        text = IsNotNull()
                   ? QStringLiteral("ALTER TABLE %1 COLUMN %2 \r\n  NOT NULL\r\n//").arg(table, column)
                   : QStringLiteral("ALTER TABLE %1 COLUMN %2 \r\n  DEFAULT NULL\r\n//").arg(table, column);
      if (IsPrimaryKeyChanged()) {
        const QString key =
            IsPrimaryKey() ? QStringLiteral("ALTER TABLE %1\r\n  ADD PRIMARY KEY(%2)").arg(table, column) +
                                 StatementTerminatorOf(this)
                           : QStringLiteral("ALTER TABLE %1\r\n  DROP PRIMARY KEY\r\n//").arg(table);
        // The text is still empty when only the key changed. DROP PRIMARY KEY names no column
        // because a table has just one primary key.
        AppendWithSeparator(text, key, QStringLiteral("\r\n\r\n"));
      }
      break;
    }
    default:
      break;
  }
}

void TMaxField::MakeAutoIncrementKey() {
  TMetaField::MakeAutoIncrementKey();
  // MaxDB numbers rows through the type SERIAL, so the column's type is replaced, not just its
  // flag.
  SetDataTypeName(QStringLiteral("SERIAL"));
}

void TMaxField::AssignDataType(TMetaField* field) {
  TMetaField::AssignDataType(field);
  // A column that takes over the type of a SERIAL column has to hold the same numbers but not
  // generate its own, hence INTEGER.
  if (GetDataType()->IsNamed(QStringLiteral("SERIAL"))) SetDataTypeName(QStringLiteral("INTEGER"));
}

void TMaxField::SaveToTransferInfo(TVGFieldSerializationInfo& info) {
  TMetaField::SaveToTransferInfo(info);
  TMetaDataType* type = GetDataType();
  if (!info.HasDefault) return;
  if (type->IsCharacterType()) {
    QString value;
    GetDefaultValue(value);
    // The default travels as an SQL literal, with inner quotes doubled: O'Neil becomes 'O''Neil'.
    QString quoted = value.trimmed();
    quoted.replace(u'\'', QStringLiteral("''"));
    info.Default = u'\'' + quoted + u'\'';
  } else if (type->IsIntegerType() && info.Default.contains(QStringLiteral("SERIAL"), Qt::CaseInsensitive)) {
    // SERIAL as a default asks MaxDB to generate numbers and is no value to hand over, so the
    // column travels without a default.
    info.HasDefault = false;
  }
}

void TMaxField::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaField::LoadFromQuery(query, flags);
  // For rows that do not describe table columns, the key, NOT NULL and default are left alone.
  if (!ReadsTableColumns()) return;
  SetPrimaryKey(RowText(query, QStringLiteral("mode")).trimmed() == u"KEY");
  SetNotNull(RowText(query, QStringLiteral("nullable")).trimmed() == u"NO");
  if ((flags & 1) == 0) return;
  const QString function = RowText(query, QStringLiteral("defaultfunction")).trimmed();
  // A default function takes precedence over a literal default; the literal is read only when the
  // function is empty.
  const QString value = function.isEmpty() ? RowText(query, QStringLiteral("default")).trimmed() : function;
  SetDefaultValue(value);
  // Remembered for GetAlterPropertyScript, which chooses between ADD DEFAULT and ALTER DEFAULT by
  // it. It is refreshed only by a reading with details.
  FServerDefault = !value.isEmpty();
}

void TMaxField::ReadNameFromQuery(TEngQuery* query, QString& name) {
  name = MaxRowName(query);
}

TVGObjectClass TMaxViewField::TClassMethods::GetDataTypeClass() const {
  return TMaxViewFieldDataType::ClassRef();
}

// ---------------------------------------------------------------------------------------------------
// TMaxTable

void TMaxTable::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  for (TVGObjectClass cls : {TMaxField::ClassRef(), TMaxIndex::ClassRef(), TMaxForeignKey::ClassRef(),
                             TMaxCheck::ClassRef(), TMaxTrigger::ClassRef()})
    classes.Add(cls);
}

TMaxTable::TMaxTable(TVGObject* parent) : TMetaTable(parent) {
  // The base made its lists before this class could answer that a MaxDB table keeps foreign keys
  // and checks.
  TMaxTable::CreateChildLists();
}

QString TMaxTable::GetStatsBasisAsString() const {
  return FStatsBasis == msbRows ? QStringLiteral("Rows") : QStringLiteral("Percent");
}

void TMaxTable::SetStatsBasisAsString(const QString& value) {
  // Any text other than "Rows", in whatever letter case, means percent, an empty text included.
  const TMaxStatsBasis basis =
      value.compare(QLatin1String("Rows"), Qt::CaseInsensitive) == 0 ? msbRows : msbPercent;
  if (basis == FStatsBasis) return;
  AddModification(ckProperty, GetName(), mdMaxStatistics);
  FStatsBasis = basis;
}

void TMaxTable::SetStatsSample(int value) {
  if (value == FStatsSample) return;
  AddModification(ckProperty, GetName(), mdMaxStatistics);
  FStatsSample = value;
}

bool TMaxTable::IsDefaultSample() const {
  // A sample of 0 or of 20000 rows needs no clause in CREATE TABLE. The basis matters: 10 percent
  // is not a default here and is written out.
  return FStatsSample == 0 || (FStatsBasis == msbRows && FStatsSample == 20000);
}

namespace {

QString SampleText(int sample, TMaxStatsBasis basis) {
  return QStringLiteral("SAMPLE %1 %2")
      .arg(sample)
      .arg(basis == msbRows ? QStringLiteral("ROWS") : QStringLiteral("PERCENT"));
}

}  // namespace

void TMaxTable::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  if (item && item->Detail == mdMaxStatistics) {
    // Basis and size go into one statement, such as "SAMPLE 5 PERCENT", whichever of them changed.
    // A default sample is written here too, since the server may still hold another one.
    text = QStringLiteral("ALTER TABLE %1\r\n  %2\r\n//")
               .arg(GetDisplayName(1), SampleText(FStatsSample, FStatsBasis));
    return;
  }
  TMetaTable::GetAlterPropertyScript(item, text);
}

void TMaxTable::GetTableOptionsClause(QString& text) {
  // The leading blank separates the clause from the text it is appended to.
  text = IsDefaultSample() ? QString() : u' ' + SampleText(FStatsSample, FStatsBasis);
}

void TMaxTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTable::LoadFromQuery(query, flags);
  if ((flags & 1) == 0) return;
  QString hex;
  query->GetFieldAsHex(QStringLiteral("TableID"), hex);
  FTableID = hex;
  // A NULL percentage tells that the sample is counted in rows. The fallback of 20000 is the
  // number IsDefaultSample treats as default, so a table without either value gets no SAMPLE
  // clause.
  if (query->FieldIsNullByName(QStringLiteral("sample_percent"))) {
    FStatsBasis = msbRows;
    FStatsSample = MaxNumber(RowText(query, QStringLiteral("sample_rows")), 20000);
  } else {
    FStatsBasis = msbPercent;
    FStatsSample = MaxNumber(RowText(query, QStringLiteral("sample_percent")), 10);
  }
  FStatisticsDate = MaxRowDateTime(query, QStringLiteral("UPDSTATDATE"), QStringLiteral("UPDSTATTIME"));
}

void TMaxTable::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = MaxPrivileges({mpkSelect, mpkInsert, mpkUpdate, mpkDelete, mpkIndex, mpkAlter, mpkReferences});
}

bool TMaxTable::SupportsDependencies() {
  auto* database = dynamic_cast<TMaxDatabase*>(GetDatabase());
  return database && database->IsAtLeast(kMaxDB7634);
}

void TMaxTable::ReadNameFromQuery(TEngQuery* query, QString& name) {
  name = MaxRowName(query);
}

void TMaxTable::Assign(TObject* source) {
  TMetaTable::Assign(source);
  if (auto* other = dynamic_cast<TMaxTable*>(source); other && other != this) {
    // Copied directly, not through the setters, so that the copy gets no statistics change
    // recorded.
    FStatsBasis = other->FStatsBasis;
    FStatsSample = other->FStatsSample;
    FTableID = other->FTableID;
    FStatisticsDate = other->FStatisticsDate;
  }
}

// ---------------------------------------------------------------------------------------------------
// TMaxView

void TMaxView::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TMaxViewField::ClassRef());
}

bool TMaxView::NeedsRecreate() {
  TModifyList* changes = GetModifyList();
  // Detail 8 alone calls for a recreation; a view without a change list needs none.
  return changes && changes->HasDetail(8);
}

void TMaxView::GetTypeKeyword(int purpose, QString& text) {
  // GRANT and COMMENT address a view as a TABLE; other purposes keep the base keyword.
  if (purpose == kpGrant || purpose == kpComment)
    text = QStringLiteral("TABLE");
  else
    TMetaView::GetTypeKeyword(purpose, text);
}

void TMaxView::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaView::LoadFromQuery(query, flags);
  auto* db = dynamic_cast<TMaxDatabase*>(GetDatabase());
  // Asked for only from 7.6 on; with an older server the view counts as not complex. It is read
  // before the details check because GetObjectPrivileges depends on it even when only the basic
  // row was loaded.
  FComplex = db && db->IsAtLeast(kMaxDB76) && RowText(query, QStringLiteral("complex")).trimmed() == u"YES";
  if ((flags & 1) == 0) return;
  const QString definition = RowText(query, QStringLiteral("definition"));
  QString body;
  // The catalog holds the whole statement and the model only the query: "CREATE VIEW V AS SELECT *
  // FROM T" leaves "SELECT * FROM T".
  GetTextAfterSQLKeyword(definition, QStringLiteral("AS"), db, body, false, true);
  // Uniform line breaks, without leading and trailing blank lines.
  QStringList lines = body.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  while (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  SetQueryText(lines.join(QStringLiteral("\r\n")));
  SetCheckOption(RowText(query, QStringLiteral("WITH_CHECK_OPTION")).trimmed() == u"YES");
}

void TMaxView::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // A complex view offers only SELECT, a plain one also the three privileges for changing rows.
  privileges =
      FComplex ? MaxPrivileges({mpkSelect}) : MaxPrivileges({mpkSelect, mpkInsert, mpkUpdate, mpkDelete});
}

bool TMaxView::SupportsDependencies() {
  auto* database = dynamic_cast<TMaxDatabase*>(GetDatabase());
  // Without a MaxDB database object the cast gives null and the answer is no, as it is for a
  // server older than kMaxDB7634.
  return database && database->IsAtLeast(kMaxDB7634);
}

void TMaxView::ReadNameFromQuery(TEngQuery* query, QString& name) {
  name = MaxRowName(query);
}

void TMaxView::Assign(TObject* source) {
  TMetaView::Assign(source);
  if (auto* other = dynamic_cast<TMaxView*>(source); other && other != this) FComplex = other->FComplex;
}
