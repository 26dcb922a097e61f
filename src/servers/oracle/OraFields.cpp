/*
 * Loads Oracle columns, checks, foreign keys and LOB storage from query rows and writes the DDL
 * that creates or changes them. Edits are compared with a baseline (the loaded name,
 * FLoadedFormula, FKeptLOB), and a script that takes up a change marks it as applied on the object
 * that recorded it. Checks and columns share one rule for NOT NULL: either the column or a named
 * check writes it, so both sides must build the condition with OraNotNullCondition. In the load
 * flags, bit 1 asks for the full row and 0x40 marks a statistics row, which leaves defaults,
 * formula and LOB values as they were.
 */
#include "OraFields.h"

#include "MetaConstraints.h"
#include "MetaTable.h"
#include "OraConnection.h"
#include "OraObjects.h"
#include "StringProcs.h"
#include "uException.h"
#include "uFieldTypes.h"
#include "uLocalizer.h"
#include "uPropertySuite.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// The trimmed text of a column of the row.
QString Text(TEngQuery* query, const char* name) {
  return query->GetString(QLatin1String(name)).trimmed();
}

// A whole number of the row; 0 for NULL or a text that is no number.
qint32 Number(TEngQuery* query, const char* name) {
  // A text such as "12.5" fails the conversion as a whole and gives 0, not 12, so a caller cannot
  // tell a real 0 from a missing number.
  bool ok = false;
  const qint32 value = Text(query, name).toInt(&ok);
  return ok ? value : 0;
}

bool IsYes(TEngQuery* query, const char* name) {
  return Text(query, name).compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
}

// Gives null both for a null object and for one whose database is not an Oracle one; callers treat
// that as a server without the version-dependent features.
TOraDatabase* OraDatabaseOf(TMetaObject* object) {
  return object ? dynamic_cast<TOraDatabase*>(object->GetDatabase()) : nullptr;
}

}  // namespace

// Builds the condition as the server words it for a NOT NULL column: ID gives "ID" IS NOT NULL,
// with the name in double quotes. TOraCheck::IsColumnNotNull and TOraField::FindNotNullCheck
// compare against this text, so changing its spacing or quoting breaks both matches.
QString OraNotNullCondition(const QString& column) {
  return u'"' + column + QStringLiteral("\" IS NOT NULL");
}

// ---------------------------------------------------------------------------------------------------
// TOraCheck

void TOraConstraint::LoadFromQuery(TEngQuery* query, int flags) {
  TCommonConstraint::LoadFromQuery(query, flags);
  // An index row carries no state of its key: a column the row lacks keeps the state of a plain
  // key (enabled, validated, immediate) rather than reading as "disabled".
  const auto state = [query](const char* column, bool& slot, const char* word) {
    // The word is compared case-sensitively, and a column that is present but blank sets the slot
    // to false; just an absent column leaves it alone.
    if (query->FieldExists(QLatin1String(column))) slot = Text(query, column) == QLatin1String(word);
  };
  state("CNSTR_STATUS", FEnabled, "ENABLED");
  // The foreign-key and key rows do not say who named the constraint.
  state("CNSTR_GENERATED", FUserNamed, "USER NAME");
  // The deferral and validation columns are looked at for a full row; a shorter load leaves these
  // three states as they are.
  if (flags & 1) {
    state("CNSTR_DEFERRABLE", FDeferrable, "DEFERRABLE");
    state("CNSTR_DEFERRED", FDeferred, "DEFERRED");
    state("CNSTR_VALIDATED", FValidated, "VALIDATED");
  }
  // A key or foreign key named SYS_... (or not named) got its name from the server; a check says
  // so itself (CNSTR_GENERATED, read by the check).
  TMetaObject* owner = GetOwnerObject();
  // The owner decides whether this applies: a check fails both casts and keeps what
  // TOraCheck::LoadFromQuery sets. A key named SYS_C007 counts as system-named, PK_EMP does not.
  if (dynamic_cast<TOraIndex*>(owner) || dynamic_cast<TOraForeignKey*>(owner)) {
    const QString name = owner->GetName();
    SetSystemNamed(name.isEmpty() || name.startsWith(QLatin1String("SYS_"), Qt::CaseInsensitive));
  }
}

void TOraConstraint::Assign(TObject* source) {
  TCommonConstraint::Assign(source);
  auto* other = dynamic_cast<TOraConstraint*>(source);
  // A source of another class still gets the base's assignment above, but has no Oracle state to
  // copy.
  if (!other || other == this) return;
  FEnabled = other->FEnabled;
  FDeferrable = other->FDeferrable;
  FDeferred = other->FDeferred;
  FValidated = other->FValidated;
  FUserNamed = other->FUserNamed;
}

// Spells out departures from the server's defaults, in the order the clause needs them. An
// enabled, validated, non-deferrable constraint gives an empty text; one that is deferred,
// disabled and not validated gives DEFERRABLE INITIALLY DEFERRED DISABLE NOVALIDATE.
QString TOraConstraint::GetStateWords() const {
  QStringList words;
  if (FDeferrable && FDeferred) words << QStringLiteral("DEFERRABLE INITIALLY DEFERRED");
  if (!FEnabled) words << QStringLiteral("DISABLE");
  if (!FValidated) words << QStringLiteral("NOVALIDATE");
  return words.join(u' ');
}

// Two steps up the tree: the constraint's owner is the check or key, and that owner's parent is
// the object named in the ALTER statement. The keyword comes from this holder instead of being
// fixed to TABLE. The text ends with an indented new line, ready for MODIFY or RENAME to follow.
QString TOraConstraint::AlterPrefix() {
  TMetaObject* owner = GetOwnerObject();
  TMetaObject* holder = owner ? owner->GetParentObject() : nullptr;
  VG_ASSERT(holder != nullptr,
            "DBAOracleConstraint: a constraint is altered through the object that holds it");
  QString keyword;
  holder->GetTypeKeyword(kpGeneral, keyword);
  return QStringLiteral("ALTER %1 %2\r\n  ").arg(keyword, holder->GetDisplayName(1));
}

// Writes the statement for a single state, from its current value. A detail other than the three
// handled here gives an empty text, which TakeModifyScript reads as nothing to do, so asking with
// any detail number is harmless to the change list.
QString TOraConstraint::GetModifyScript(int detail) {
  QString word;
  switch (detail) {
    case mdOraDeferred:
      word = FDeferred ? QStringLiteral("INITIALLY DEFERRED") : QStringLiteral("INITIALLY IMMEDIATE");
      break;
    case mdOraEnabled:
      word = FEnabled ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE");
      break;
    case mdOraValidated:
      word = FValidated ? QStringLiteral("VALIDATE") : QStringLiteral("NOVALIDATE");
      break;
    default:
      return QString();
  }
  TMetaObject* owner = GetOwnerObject();
  return AlterPrefix() + QStringLiteral("MODIFY CONSTRAINT %1 %2").arg(owner->GetDisplayName(0), word) +
         StatementTerminatorOf(owner);
}

// Fetching the script also consumes the change: the detail is marked as applied on the owner,
// because the check or foreign key records the edits and not the constraint itself. Use
// GetModifyScript to look at the text without that effect.
QString TOraConstraint::TakeModifyScript(int detail) {
  const QString text = GetModifyScript(detail);
  if (!text.isEmpty()) GetOwnerObject()->MarkChangesApplied(detail);
  return text;
}

// Goes from the loaded name to the current one, so it has to run while the owner still remembers
// the name the server knows. Without a database the names are inserted unquoted.
QString TOraConstraint::GetRenameScript() {
  TMetaObject* owner = GetOwnerObject();
  const QString prefix = AlterPrefix();
  TMetaDatabase* database = owner->GetDatabase();
  const auto quoted = [&](const QString& name) { return database ? database->QuoteIdentifier(name) : name; };
  return prefix +
         QStringLiteral("RENAME CONSTRAINT %1 TO %2")
             .arg(quoted(owner->GetLoadedName()), quoted(owner->GetName())) +
         StatementTerminatorOf(owner);
}

void TOraCheck::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCheck::LoadFromQuery(query, flags);
  SetCondition(Text(query, "CNSTR_SEARCH_CONDITION"));
  // Any text but USER NAME, a blank one included, makes the check system-named. IsColumnNotNull
  // depends on this flag: a check wrongly counted as system-named could vanish from the table's
  // script.
  GetConstraint()->SetSystemNamed(Text(query, "CNSTR_GENERATED") != QLatin1String("USER NAME"));
}

// For callers that cannot go on without Oracle state. GetCheckOptionsClause and IsEnabled cast for
// themselves instead, because they have a sensible answer when the constraint is of another kind:
// no options, and enabled.
TOraConstraint* TOraCheck::GetOraConstraint() {
  auto* constraint = dynamic_cast<TOraConstraint*>(GetConstraint());
  VG_ASSERT(constraint != nullptr, "DBAOracleConstraint: an Oracle check keeps an Oracle constraint");
  return constraint;
}

void TOraCheck::GetCheckOptionsClause(QString& text) {
  auto* constraint = dynamic_cast<TOraConstraint*>(GetConstraint());
  text = constraint ? constraint->GetStateWords() : QString();
}

bool TOraCheck::IsEnabled() {
  auto* constraint = dynamic_cast<TOraConstraint*>(GetConstraint());
  return !constraint || constraint->GetEnabled();
}

void TOraCheck::SetEnabled(bool value) {
  GetOraConstraint()->SetEnabled(value);
}

// The script follows the enable argument and not the stored state, and it leaves that state
// unchanged; SetEnabled is the separate step that alters the model.
void TOraCheck::GetEnableScript(bool enable, QString& text) {
  TMetaObject* table = GetParentObject();
  VG_ASSERT(table != nullptr, "DBAOracleConstraint: a check is enabled on its table");
  text = QStringLiteral("ALTER TABLE %1 %2 CONSTRAINT %3")
             .arg(table->GetDisplayName(1), enable ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"),
                  GetDisplayName(0));
  const QString terminator = StatementTerminatorOf(this);
  if (!text.endsWith(terminator)) text += terminator;
}

void TOraCheck::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  TMetaCheck::GetAlterPropertyScript(item, text);
  // The base has the first say. The Oracle states are tried when it wrote nothing, and
  // TakeModifyScript then marks the detail as applied, so a second call for the same change may
  // come back empty.
  if (text.isEmpty() && item) text = GetOraConstraint()->TakeModifyScript(item->Detail);
}

void TOraCheck::GetRenameScript(QString& text) {
  text = GetOraConstraint()->GetRenameScript();
}

// ---------------------------------------------------------------------------------------------------
// TOraForeignKey

TOraConstraint* TOraForeignKey::GetOraConstraint() {
  auto* constraint = dynamic_cast<TOraConstraint*>(GetConstraint());
  VG_ASSERT(constraint != nullptr, "DBAOracleConstraint: an Oracle foreign key keeps an Oracle constraint");
  return constraint;
}

void TOraForeignKey::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKey::LoadFromQuery(query, flags);
  // Owner and table are joined by a dot without quotes, as in HR.DEPT.
  SetReferencedTableName(Text(query, "CNSTR_R_OWNER") + u'.' + Text(query, "CNSTR_R_TABLE_NAME"));
  // The delete rule is read from a full row; otherwise the rule already held stays.
  if (flags & 1) SetDeleteRule(RuleFromText(Text(query, "CNSTR_DELETE_RULE")));
  const QString name = GetName();
  // The same SYS_ prefix test that TOraConstraint::LoadFromQuery makes for its owner; the two must
  // agree. GetName is read after the base load, which is the point where the row's name has been
  // taken over.
  GetConstraint()->SetSystemNamed(name.isEmpty() ||
                                  name.startsWith(QLatin1String("SYS_"), Qt::CaseInsensitive));
}

void TOraForeignKey::GetRulesClause(QString& text) {
  TMetaForeignKey::GetRulesClause(text);
  // The state words follow the base's rules, since the referential action comes before the
  // constraint state in Oracle's syntax.
  if (auto* constraint = dynamic_cast<TOraConstraint*>(GetConstraint()))
    AppendWithSeparator(text, constraint->GetStateWords(), QStringLiteral(" "));
}

void TOraForeignKey::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  TMetaForeignKey::GetAlterPropertyScript(item, text);
  // Works as in TOraCheck: the base's script wins, and the Oracle state script is fetched, and its
  // detail consumed, when there is none.
  if (text.isEmpty() && item) text = GetOraConstraint()->TakeModifyScript(item->Detail);
}

void TOraForeignKeyPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKeyPart::LoadFromQuery(query, flags);
  SetReferencedFieldName(Text(query, "FK_FIELD_NAME"));
}

void TOraForeignKey::GetRenameScript(QString& text) {
  text = GetOraConstraint()->GetRenameScript();
}

// Tells whether the check is merely the server's own record of a NOT NULL column. It must be
// system-named, and its whole condition must equal that of an existing column which is itself NOT
// NULL. The ending is tested first as a cheap filter: "A" > 0 AND "B" IS NOT NULL passes it but
// matches no column in the loop, so it stays a real check.
bool TOraCheck::IsColumnNotNull() {
  if (!GetConstraint()->IsSystemNamed()) return false;
  const QString condition = GetCondition().trimmed();
  if (!condition.endsWith(QLatin1String("IS NOT NULL"), Qt::CaseInsensitive)) return false;
  auto* table = dynamic_cast<TMetaTable*>(GetParentObject());
  TMetaObjectList* fields = table ? table->GetFields() : nullptr;
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMetaField*>(fields->GetItem(i));
    if (field && field->IsNotNull() &&
        condition.compare(OraNotNullCondition(field->GetName()), Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

// The column writes its own NOT NULL, so a check standing for it leaves an empty text; otherwise
// the table's script would state the same rule twice. GetInlineDefinition follows the same rule.
void TOraCheck::GetDefinition(QString& text) {
  if (IsColumnNotNull())
    text.clear();
  else
    TMetaCheck::GetDefinition(text);
}

void TOraCheck::GetInlineDefinition(QString& text) {
  if (IsColumnNotNull())
    text.clear();
  else
    TMetaCheck::GetInlineDefinition(text);
}

// ---------------------------------------------------------------------------------------------------
// LOB storage

namespace {
// Indexed by the TLOBCacheParameters value, so the order must match the enumeration from lcpNULL
// to lcpCacheReads. These words are for conversion to and from text; the DDL in GetStorageText
// spells its own, for example NOCACHE as one word.
const char* const kCacheTexts[] = {"", "NO CACHE", "CACHE", "CACHE READS"};
}

QString LOBCacheParametersToStr(TLOBCacheParameters value) {
  return QLatin1String(kCacheTexts[int(value)]);
}

// Compares without regard to case but does not trim. On failure the value passed in is left
// untouched.
bool TryStrToLOBCacheParameters(const QString& text, TLOBCacheParameters& value) {
  for (int i = lcpNULL; i <= lcpCacheReads; ++i)
    if (text.compare(QLatin1String(kCacheTexts[i]), Qt::CaseInsensitive) == 0) {
      value = TLOBCacheParameters(i);
      return true;
    }
  return false;
}

TLOBCacheParameters StrToLOBCacheParameters(const QString& text) {
  TLOBCacheParameters value = lcpNULL;
  if (!TryStrToLOBCacheParameters(text, value))
    throw EConvertError(
        QStringLiteral("Unable to convert string value %1 to value of type TLOBCacheParameters.").arg(text));
  return value;
}

// Fills a fresh set of attributes and stores it in one assignment, so a column that is not read
// for this server falls back to its default instead of keeping an old value. This bypasses the
// setters that LoadFromKeeper goes through. A statistics row, or a row without bit 1, leaves the
// present values in place.
void TOraLOBProperties::LoadFromQuery(TEngQuery* query, int flags, TOraDatabase* database) {
  if (!(flags & 1) || (flags & 0x40)) return;
  // A null database counts as the oldest server: free pools and retention become 0, and
  // tablespace, format and partitioning are not read.
  const bool v9 = database && database->IsOracle9();
  const bool v10 = database && database->IsOracle10();
  TOraLOBAttributes values;
  values.FreePools = v9 ? Number(query, "LOB_FREEPOOLS") : 0;
  values.PctVersion = Number(query, "LOB_PCTVERSION");
  values.ChunkSize = Number(query, "LOB_CHUNK");
  const QString cache = Text(query, "LOB_CACHE").toUpper();
  // YES and NO map directly and a blank gives lcpNULL; any other word is taken as CACHE READS.
  values.Cache = cache.isEmpty()                 ? lcpNULL
                 : cache == QLatin1String("YES") ? lcpCache
                 : cache == QLatin1String("NO")  ? lcpNoCache
                                                 : lcpCacheReads;
  values.Retention = v9 ? Number(query, "LOB_RETENTION") : 0;
  values.IsLogging = IsYes(query, "LOB_LOGGING");
  values.IsStorageInRow = IsYes(query, "LOB_IN_ROW");
  values.IndexName = Text(query, "LOB_INDEX_NAME");
  if (v10) {
    values.TablespaceName = Text(query, "LOB_TABLESPACE_NAME");
    const QString format = Text(query, "LOB_FORMAT").toUpper();
    values.LOBFormat = format == QLatin1String("NOT APPLICABLE")    ? lfNotApplicable
                       : format == QLatin1String("ENDIAN SPECIFIC") ? lfEndianSpecific
                                                                    : lfEndianNeutral;
    values.IsPartitioned = IsYes(query, "LOB_PARTITIONED");
  }
  FValues = values;
}

// Writes the storage attributes one to a line. With kept given, an attribute appears when it
// differs from the kept one; with null, each that has a usable value appears. If the chunk goes
// from 8192 to 16384 and nothing else changes, the result is the single line CHUNK 16384; if
// nothing changes it is empty, and callers use that to skip the statement.
QString TOraLOBProperties::GetStorageText(const TOraLOBAttributes* kept) const {
  const TOraLOBAttributes& v = FValues;
  QStringList lines;
  // The member pointer lets one test serve text, number, flag and enumeration attributes alike. No
  // kept set means that everything counts as changed.
  const auto changed = [kept]<typename T>(T TOraLOBAttributes::*member, const TOraLOBAttributes& values) {
    return !kept || kept->*member != values.*member;
  };
  if (!v.TablespaceName.isEmpty() && changed(&TOraLOBAttributes::TablespaceName, v))
    lines << QStringLiteral("TABLESPACE %1").arg(v.TablespaceName);
  if (changed(&TOraLOBAttributes::IsStorageInRow, v))
    lines << (v.IsStorageInRow ? QStringLiteral("ENABLE STORAGE IN ROW")
                               : QStringLiteral("DISABLE STORAGE IN ROW"));
  if (v.ChunkSize > 0 && changed(&TOraLOBAttributes::ChunkSize, v))
    lines << QStringLiteral("CHUNK %1").arg(v.ChunkSize);
  // PCTVERSION and RETENTION exclude each other in Oracle, so a positive retention decides the
  // branch. RETENTION is written without its number, because the clause refers to the server's
  // undo retention setting; FREEPOOLS is considered in this branch alone.
  if (v.Retention <= 0) {
    if (v.PctVersion > 0 && changed(&TOraLOBAttributes::PctVersion, v))
      lines << QStringLiteral("PCTVERSION %1").arg(v.PctVersion);
  } else {
    if (changed(&TOraLOBAttributes::Retention, v)) lines << QStringLiteral("RETENTION");
    if (v.FreePools > 0 && changed(&TOraLOBAttributes::FreePools, v))
      lines << QStringLiteral("FREEPOOLS %1").arg(v.FreePools);
  }
  if (changed(&TOraLOBAttributes::Cache, v)) {
    // NOCACHE and CACHE READS take the logging word whatever changed.
    const QString logging = v.IsLogging ? QStringLiteral(" LOGGING") : QStringLiteral(" NOLOGGING");
    switch (v.Cache) {
      case lcpNoCache:
        lines << QStringLiteral("NOCACHE") + logging;
        break;
      case lcpCache:
        lines << QStringLiteral("CACHE");
        break;
      case lcpCacheReads:
        lines << QStringLiteral("CACHE READS") + logging;
        break;
      case lcpNULL:
        break;
    }
  }
  return lines.join(kCRLF);
}

QString TOraLOBProperties::GetDisplayText() const {
  // Uses null so that the full storage shows and not just the changes, and folds the lines into
  // one.
  return GetStorageText(nullptr).simplified();
}

// ---------------------------------------------------------------------------------------------------
// TOraField

QString TOraLobSegmentInfoDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("LOB segment");
}
QString TOraLobSegmentInfoDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("LOB segment");
}
int TOraLobSegmentInfoDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // The kind itself is the index, so the four images must stay in the order of the ik constants; a
  // kind outside that range gives -1.
  static constexpr int images[] = {227, 401, 402, 403};
  if (kind >= ikObject && kind <= ikDropCommand) return images[kind];
  return -1;
}

QString TOraLobSegmentInfoListDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("LOB segments");
}
QString TOraLobSegmentInfoListDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("LOB segments");
}
int TOraLobSegmentInfoListDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  if (kind == ikObject) return 228;
  if (kind == ikListItem) return 227;
  return -1;
}

TOraLobSegmentInfoList::TOraLobSegmentInfoList(TVGObject* parent) : TMetaObjectList(parent) {
  SetVisible(false);
}

// A virtual call made while the base is being constructed cannot reach this class's override,
// hence the call here. The override runs the base's version again before it adds its own list.
TOraField::TOraField(TVGObject* parent) : TMetaField(parent) {
  // The base made its lists before this class could add the LOB segments.
  CreateChildLists();
}

TOraField::~TOraField() {
  // The list must leave the base's child lists before this class's members are destroyed. Members
  // go before the base destructor runs, so the base would otherwise be left with a pointer to a
  // list that no longer exists.
  if (FLOBSegments && HasChildList(FLOBSegments.get())) RemoveChildList(FLOBSegments.get());
}

void TOraField::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaField::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TOraLobSegmentInfo::ClassRef());
}

void TOraField::CreateChildLists() {
  TMetaField::CreateChildLists();
  SetupChildList(true, FLOBSegments, -1, false, TOraLobSegmentInfoList::ClassRef(),
                 TOraLobSegmentInfo::ClassRef());
}

// Picks a template for the type and fills the size and scale in afterwards. ftFloat with size 10
// and secondSize 2 gives NUMBER(10,2); a template without placeholders, such as DATE, ignores both
// numbers. The sizes are not checked here, and a type without an Oracle counterpart throws
// EUnsupportedFieldType with text left unassigned.
void TOraField::TClassMethods::GetTypeNameForFieldType(int fieldType, int size, QString& text,
                                                       int secondSize) const {
  QString name;
  switch (fieldType) {
    case ftString:
      name = QStringLiteral("VARCHAR2(%SIZE%)");
      break;
    case ftSmallint:
    case ftWord:
      name = QStringLiteral("NUMBER(4)");
      break;
    case ftInteger:
    case ftAutoInc:
      name = QStringLiteral("NUMBER(9)");
      break;
    case ftBoolean:
      name = QStringLiteral("VARCHAR2(1)");
      break;
    case ftFloat:
    case ftBCD:
    case ftFMTBcd:
      name = QStringLiteral("NUMBER(%SIZE%,%SCALE%)");
      break;
    case ftCurrency:
      name = QStringLiteral("NUMBER(*,4)");
      break;
    case ftDate:
    case ftTime:
    case ftDateTime:
      name = QStringLiteral("DATE");
      break;
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
      name = QStringLiteral("BLOB");
      break;
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
      name = QStringLiteral("CLOB");
      break;
    case ftFixedChar:
      name = QStringLiteral("CHAR(%SIZE%)");
      break;
    case ftWideString:
      name = QStringLiteral("NVARCHAR2(%SIZE%)");
      break;
    case ftLargeint:
      name = QStringLiteral("NUMBER(%SIZE%)");
      break;
    case ftGuid:
      name = QStringLiteral("VARCHAR2(20)");
      break;
    case ftTimeStamp:
      name = QStringLiteral("TIMESTAMP");
      break;
    default: {
      throw EUnsupportedFieldType(
          LocalizeText(QStringLiteral("langUnsupportedFieldType"),
                       QStringLiteral("Unsupported field type %s."))
              .replace(QStringLiteral("%s"), OraFieldTypeName(TFieldType(fieldType))));
    }
  }
  text = name.replace(QStringLiteral("%SIZE%"), QString::number(size))
             .replace(QStringLiteral("%SCALE%"), QString::number(secondSize));
}

// The change is announced before FFormula is overwritten, so anything that saves the field during
// the announcement still sees the old formula. The second detail is raised when the new text
// differs from the loaded one in being blank or not: going from A+B to A+C reports the formula
// alone, going from A+B to nothing also reports the switch between computed and plain.
void TOraField::SetFormula(const QString& value) {
  if (value == FFormula) return;
  PropertyChanged(mdOraFormula);
  if (FLoadedFormula.trimmed().isEmpty() != value.trimmed().isEmpty()) PropertyChanged(mdOraFormulaSwitched);
  FFormula = value;
}

// The counterpart of IsColumnNotNull: it looks for a check with a name of its own that states NOT
// NULL for this column. GetNullClause leaves the words out when there is one. A field without a
// table finds none.
TMetaCheck* TOraField::FindNotNullCheck() {
  TMetaTable* table = GetOwnerTable();
  TMetaObjectList* checks = table ? table->GetChecks() : nullptr;
  const QString condition = OraNotNullCondition(GetName());
  for (int i = 0; checks && i < checks->GetCount(); ++i) {
    auto* check = dynamic_cast<TMetaCheck*>(checks->GetItem(i));
    if (check && check->GetConstraint()->IsNamedConstraint() &&
        check->GetCondition().trimmed().compare(condition, Qt::CaseInsensitive) == 0)
      return check;
  }
  return nullptr;
}

QString TOraField::GetLOBStorageClause() {
  // Without a kept state the clause holds the full storage; with one it holds the differences, and
  // may be empty.
  const QString storage = FLOBProperties.GetStorageText(FKeptLOB ? &*FKeptLOB : nullptr);
  if (storage.trimmed().isEmpty()) return QString();
  return QStringLiteral("LOB (%1)\r\n  STORE AS (\r\n%2\r\n  )")
      .arg(GetDisplayName(0), IndentLines(storage, QStringLiteral("    "), true, false));
}

bool TOraField::IsOwnerVersion11() {
  TOraDatabase* database = OraDatabaseOf(this);
  return database && database->IsOracle11();
}

QString TOraField::GetAutoIncrementScript(TMetaDatabase* database, const QString& tableName,
                                          const QString& columnName, const TPropertySuite& suite) {
  // No quoting is possible without a database, so no script is written at all.
  if (!database) return QString();
  const QString generator =
      database->QuoteQualifiedName(suite.GetValue(QStringLiteral("AUTO_INC_GENERATOR_NAME")));
  const QString trigger =
      database->QuoteQualifiedName(suite.GetValue(QStringLiteral("AUTO_INC_TRIGGER_NAME")));
  QString text;
  if (suite.GetBool(QStringLiteral("CREATE_AUTO_INC_GENERATOR"), false))
    text = QStringLiteral("CREATE SEQUENCE %1;").arg(generator);
  // The trigger draws from the sequence when the inserted row leaves the column NULL, so an
  // explicit key value is kept. The closing slash ends the PL/SQL block, whose body has semicolons
  // of its own. All texts go into one arg call, so a percent sign in a name cannot disturb the
  // later placeholders.
  AppendParagraph(text,
                  QStringLiteral("CREATE OR REPLACE TRIGGER %1\r\n  BEFORE INSERT\r\n  ON %2\r\n  FOR EACH "
                                 "ROW\r\n  WHEN (NEW.%3 IS NULL)\r\nBEGIN\r\n  SELECT %4.NEXTVAL INTO "
                                 ":NEW.%3 FROM DUAL;\r\nEND;\r\n/")
                      .arg(trigger, tableName, columnName, generator));
  return text;
}

void TOraField::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaField::LoadFromQuery(query, flags);
  // Auto-increment is reset first; nothing in the row says that a trigger feeds the column. The
  // primary key is set afterwards, and SetPrimaryKey keeps the two flags consistent.
  SetAutoIncrement(false);
  TOraDatabase* database = OraDatabaseOf(this);
  FLOBProperties.LoadFromQuery(query, flags, database);
  SetPrimaryKey(Text(query, "TC_IS_PRIMARY") == QLatin1String("Y"));
  // Anything but Y, a blank included, makes the column NOT NULL.
  SetNotNull(Text(query, "TC_NULLABLE") != QLatin1String("Y"));
  const bool statistics = (flags & 0x40) != 0;
  // A short row ends here, with the key and null state refreshed and the details from earlier
  // loads kept.
  if (!(flags & 1) && !statistics) return;
  // The statistics row carries neither the default nor the declared lengths: what the last full
  // row gave stays.
  if (!statistics) {
    const QString defaultText = Text(query, "TC_DATA_DEFAULT");
    // The expression of a virtual column arrives in the same column as a default, and IS_COMPUTED
    // tells them apart. The version test comes first, so IS_COMPUTED is not asked for on a server
    // that does not have it. One of the two values is cleared each time, so a reload cannot leave
    // both set.
    if (database && database->IsOracle11() && Text(query, "IS_COMPUTED") == QLatin1String("YES")) {
      FFormula = defaultText;
      SetDefaultValue(QString());
    } else {
      FFormula.clear();
      SetDefaultValue(defaultText);
    }
    // The baseline for SetFormula. FFormula is assigned directly above, not through the setter, so
    // loading does not count as an edit.
    FLoadedFormula = FFormula;
    FDataTypeMod = Text(query, "TC_DATA_TYPE_MOD");
    FDefaultLength = Number(query, "TC_DEFAULT_LENGTH");
    if (database && database->IsOracle9()) {
      FCharLength = Number(query, "TC_CHAR_LENGTH");
      FCharUsed = Text(query, "TC_CHAR_USED");
    }
  }
  FNumNulls = Number(query, "TC_NUM_NULLS");
  FNumBuckets = Number(query, "TC_NUM_BUCKETS");
  FLastAnalyzed = query->GetFieldValue(query->GetFieldIndex(QStringLiteral("TC_LAST_ANALYZED"))).toDateTime();
  FSampleSize = Number(query, "TC_SAMPLE_SIZE");
  FCharacterSetName = Text(query, "TC_CHARACTER_SET_NAME");
  FCharColDeclLength = Number(query, "TC_CHAR_COL_DECL_LENGTH");
  FGlobalStats = IsYes(query, "TC_GLOBAL_STATS");
  FUserStats = IsYes(query, "TC_USER_STATS");
  FAvgColLen = Number(query, "TC_AVG_COL_LEN");
  const bool v9 = database && database->IsOracle9();
  // Without IsOracle9 these two columns are not read; fixed values stand in for them.
  FV80FmtImage = v9 ? IsYes(query, "TC_V80_FMT_IMAGE") : true;
  FDataUpgraded = v9 ? IsYes(query, "TC_DATA_UPGRADED") : false;
  FHistogram = query->FieldExists(QStringLiteral("TC_HISTOGRAM")) ? Text(query, "TC_HISTOGRAM") : QString();
  if (statistics) return;
  // A query without the cluster columns clears the three names, so a column that has left its
  // cluster does not keep them after a reload.
  const bool cluster = query->FieldExists(QStringLiteral("CLUC_CLUSTER_NAME"));
  FClusterOwner = cluster ? Text(query, "CLUC_CLUSTER_OWNER") : QString();
  FClusterName = cluster ? Text(query, "CLUC_CLUSTER_NAME") : QString();
  FClusterColumnName = cluster ? Text(query, "CLUC_COLUMN_NAME") : QString();
}

void TOraField::Assign(TObject* source) {
  TMetaField::Assign(source);
  auto* other = dynamic_cast<TOraField*>(source);
  if (!other || other == this) return;
  // The segment list is copied item by item through its own Assign; the two fields never share one
  // list.
  if (FLOBSegments && other->FLOBSegments) FLOBSegments->Assign(other->FLOBSegments.get());
  FDataTypeMod = other->FDataTypeMod;
  FDefaultLength = other->FDefaultLength;
  FNumNulls = other->FNumNulls;
  FNumBuckets = other->FNumBuckets;
  FLastAnalyzed = other->FLastAnalyzed;
  FSampleSize = other->FSampleSize;
  FCharacterSetName = other->FCharacterSetName;
  FCharColDeclLength = other->FCharColDeclLength;
  FGlobalStats = other->FGlobalStats;
  FUserStats = other->FUserStats;
  FAvgColLen = other->FAvgColLen;
  FCharLength = other->FCharLength;
  FCharUsed = other->FCharUsed;
  FV80FmtImage = other->FV80FmtImage;
  FDataUpgraded = other->FDataUpgraded;
  FHistogram = other->FHistogram;
  FClusterOwner = other->FClusterOwner;
  FClusterName = other->FClusterName;
  FClusterColumnName = other->FClusterColumnName;
  // Unlike the plain copies above, the formula goes through its setter, so a different formula is
  // recorded as a change of this field and can reach its alter script.
  SetFormula(other->FFormula);
}

void TOraField::GetNullClause(QString& text) {
  // The table writes the named check; NOT NULL beside it would make a second constraint.
  if (IsNotNull() && FindNotNullCheck()) {
    text.clear();
    return;
  }
  TMetaField::GetNullClause(text);
}

// Builds what follows the column name. A computed column is just its expression, such as AS (A +
// B), with neither type, default nor constraints. For others the order is type, default, null
// clause, primary key, column constraint; Oracle wants the default ahead of the constraints. The
// variable part is refilled by each getter in turn.
void TOraField::GetColumnDefinition(QString& text) {
  if (IsComputed()) {
    text = QStringLiteral("AS (%1)").arg(FFormula.trimmed());
    return;
  }
  GetTypeText(text);
  QString part;
  GetDefaultClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
  GetNullClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
  GetPrimaryKeyClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
  GetColumnConstraintClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
  auto* table = dynamic_cast<TOraTable*>(GetParentObject());
  // The LOB clause is added here when a new column joins an existing table, since it then belongs
  // to the ADD statement.
  if (table && !table->IsNew() && IsNew() && IsLargeObjectType()) {
    const QString storage = GetLOBStorageClause();
    if (!storage.isEmpty()) text += kCRLF + IndentLines(storage, QStringLiteral("  "), false, false);
  }
}

// Each argument switches one test on; true for both asks whether another column is either
// auto-increment or a key. The field skips itself, so its own flags do not count.
bool TOraField::OtherColumnIs(bool autoIncrement, bool primaryKey) {
  TMetaTable* table = GetOwnerTable();
  TMetaObjectList* fields = table ? table->GetFields() : nullptr;
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMetaField*>(fields->GetItem(i));
    if (!field || field == this) continue;
    if ((autoIncrement && field->IsAutoIncrement()) || (primaryKey && field->IsPrimaryKey())) return true;
  }
  return false;
}

bool TOraField::NeedsAutoIncrementObjects() {
  // CanBePrimaryKey already rules out another auto-increment column; this call also rules out
  // another key column.
  return IsNew() && IsIntegerType() && CanBePrimaryKey() && !OtherColumnIs(true, true);
}

void TOraField::GetCreateScript(QString& text) {
  TMetaField::GetCreateScript(text);
  TMetaTable* table = GetOwnerTable();
  // The sequence and trigger come after the column's own script, because the trigger names the
  // column. GetAutoIncrementScript takes their names from the property suite that
  // MakeAutoIncrementKey fills.
  if (!table || !IsAutoIncrement() || !NeedsAutoIncrementObjects()) return;
  AppendParagraph(text, GetAutoIncrementScript(GetDatabase(), table->GetDisplayName(1), GetDisplayName(0),
                                               *GetPropertySuite()));
}

void TOraField::GetDefinition(QString& text) {
  text.clear();
  TVGObjectList* list = GetOwnerList();
  TMetaObject* table = GetParentObject();
  // A list that accepts no items, or a field without a parent, leaves the text empty.
  if (!list || !list->CanAcceptItems() || !table) return;
  QString definition;
  GetColumnDefinition(definition);
  text = QStringLiteral("ALTER TABLE %1\r\n  ADD %2%3 %4")
             .arg(table->GetDisplayName(1), QString(), GetDisplayName(0), definition) +
         StatementTerminatorOf(this);
}

QString TOraField::AlterTableHead() {
  TMetaTable* table = GetOwnerTable();
  return table ? QStringLiteral("ALTER TABLE %1").arg(table->GetDisplayName(1)) : QString();
}

// Handles a formula change as one MODIFY with the full column definition, because
// GetAlterPropertyScript stays silent for as long as that detail is set. The statement is built
// before the base writes the rest and then placed in front of it. A column that must be recreated
// skips this step.
void TOraField::GetAlterScript(QString& text) {
  QString formula;
  if (HasChangeDetail(mdOraFormula) && !NeedsRecreate() && GetOwnerTable()) {
    QString definition;
    GetColumnDefinition(definition);
    formula = AlterTableHead() + QStringLiteral("\r\n  MODIFY (%1 %2)").arg(GetDisplayName(0), definition) +
              StatementTerminatorOf(this);
  }
  TMetaField::GetAlterScript(text);
  if (formula.isEmpty()) return;
  QString rest = text;
  text = formula;
  AppendParagraph(text, rest);
}

// Covers the key and null flags, which share one change detail. Two statements may result; the
// first is terminated here and the last is left open for GetAlterPropertyScript to terminate. A
// column that is a primary key gets no NOT NULL statement, since the key already implies it.
QString TOraField::GetFlagsScript() {
  TMetaObject* owner = GetParentObject();
  if (!owner) return QString();
  QString keyword;
  owner->GetTypeKeyword(kpGeneral, keyword);
  const QString head = QStringLiteral("ALTER %1 %2\r\n  ").arg(keyword, owner->GetDisplayName(1));
  const QString column = GetDisplayName(0);
  QString text;
  if (IsPrimaryKeyChanged())
    text = head + (IsPrimaryKey() ? QStringLiteral("ADD PRIMARY KEY (%1)").arg(column)
                                  : QStringLiteral("DROP PRIMARY KEY"));
  if (IsNotNullChanged() && !IsPrimaryKey()) {
    if (!text.isEmpty()) text += StatementTerminatorOf(this) + kCRLF + kCRLF;
    text += head + (IsNotNull() ? QStringLiteral("MODIFY (%1 NOT NULL)") : QStringLiteral("MODIFY (%1 NULL)"))
                       .arg(column);
  }
  return text;
}

void TOraField::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  // A changed formula is written whole by GetAlterScript.
  if (!item || HasChangeDetail(mdOraFormula) || !GetOwnerTable()) return;
  const QString head = AlterTableHead();
  const QString column = GetDisplayName(0);
  switch (item->Detail) {
    case 2: {
      QString type;
      GetDataType()->GetSQLClause(type);
      text = head + QStringLiteral("\r\n  MODIFY (%1 %2)").arg(column, type);
      MarkChangesApplied(2);
      break;
    }
    case mdDefault: {
      QString value;
      GetDefaultValue(value);
      value = value.trimmed();
      // Oracle has no clause that removes a default, so a cleared one is written as DEFAULT NULL.
      if (value.isEmpty() || value == NoDefaultValue()) value = QStringLiteral("NULL");
      text = head + QStringLiteral("\r\n  MODIFY (%1 DEFAULT %2)").arg(column, value);
      break;
    }
    case mdFieldFlags:
      text = GetFlagsScript();
      MarkChangesApplied(mdFieldFlags);
      break;
    case mdOraLOBAttributes: {
      // A move writes the changed attributes with it.
      if (HasChangeDetail(mdOraLOBMove)) break;
      const QString changed = FLOBProperties.GetStorageText(FKeptLOB ? &*FKeptLOB : nullptr);
      if (!changed.trimmed().isEmpty())
        text = head + QStringLiteral("\r\n  MODIFY LOB (%1)\r\n  (\r\n%2\r\n  )")
                          .arg(column, IndentLines(changed, QStringLiteral("    "), true, false));
      // Marked even when nothing was written: an attribute set back to its old value leaves no
      // work to do.
      MarkChangesApplied(mdOraLOBAttributes);
      break;
    }
    case mdOraLOBMove: {
      // Nothing differs any more (an attribute set back): no move of the whole table.
      const QString storage = GetLOBStorageClause();
      if (!storage.isEmpty()) {
        const QString move =
            QStringLiteral("MOVE \r\n") + IndentLines(storage, QStringLiteral("  "), true, false);
        text = head + kCRLF + IndentLines(move, QStringLiteral("  "), true, false);
      }
      // Both details are marked, because the storage clause of the move carries the attribute
      // changes too; without the second mark they would be written again as MODIFY LOB.
      MarkChangesApplied(mdOraLOBMove);
      MarkChangesApplied(mdOraLOBAttributes);
      break;
    }
    default:
      break;
  }
  // The one place that ends the statement, so the branches above must leave their last statement
  // open.
  if (!text.isEmpty()) text += StatementTerminatorOf(this);
}

void TOraField::GetRenameScript(QString& text) {
  text.clear();
  TMetaTable* table = GetOwnerTable();
  TMetaDatabase* database = GetDatabase();
  if (!table || !database) return;
  // Both names are quoted from their plain form: the loaded name is what the server still has, the
  // current name is the new one.
  text = QStringLiteral("ALTER TABLE %1\r\n  RENAME COLUMN %2 TO %3")
             .arg(table->GetDisplayName(1), database->QuoteIdentifier(GetLoadedName()),
                  database->QuoteIdentifier(GetName())) +
         StatementTerminatorOf(this);
}

// Another auto-increment column blocks this one; another ordinary key column does not.
bool TOraField::CanBePrimaryKey() {
  return TMetaField::CanBePrimaryKey() && !IsComputed() && GetOwnerTable() && !OtherColumnIs(true, false);
}

bool TOraField::CanRename() {
  if (IsNew()) return true;
  TOraDatabase* database = OraDatabaseOf(this);
  // Renaming an existing column needs a server for which IsOracle9 holds; a new column has no
  // server name yet and is free to change.
  return database && database->IsOracle9();
}

// Together with SetPrimaryKey this keeps one rule: an auto-increment column is a primary key.
// Turning auto-increment on turns the key on, and turning the key off turns auto-increment off.
// SetPrimaryKey calls the base's setter for that, so the two do not call each other in circles.
void TOraField::SetAutoIncrement(bool value) {
  TMetaField::SetAutoIncrement(value);
  if (value) SetPrimaryKey(true);
}

void TOraField::SetPrimaryKey(bool value) {
  TMetaField::SetPrimaryKey(value);
  if (!value) TMetaField::SetAutoIncrement(false);
}

// Prepares the names that GetAutoIncrementScript reads later. Table EMP in schema HR gives
// "HR"."SQ_EMP" for the sequence and "HR"."TR_BI_EMP" for the trigger, if the database quotes with
// double quotes. The schema part is left out when the table's parent is not a TOraNameSpace.
void TOraField::MakeAutoIncrementKey() {
  TMetaField::MakeAutoIncrementKey();
  TMetaDatabase* database = GetDatabase();
  TMetaObject* table = GetParentObject();
  const QString tableName = table ? table->GetName() : QString();
  TMetaObject* schema = GetParentObject() ? GetParentObject()->GetParentObject() : nullptr;
  const QString schemaName = dynamic_cast<TOraNameSpace*>(schema) ? schema->GetName() : QString();
  // Each part quoted on its own: a table name holding a dot stays one name.
  const auto qualified = [&](const QString& prefix) {
    const QString name = database ? database->QuoteIdentifier(prefix + tableName) : prefix + tableName;
    if (schemaName.isEmpty()) return name;
    return (database ? database->QuoteIdentifier(schemaName) : schemaName) + u'.' + name;
  };
  TPropertySuite* suite = GetPropertySuite();
  suite->SetValue(QStringLiteral("AUTO_INC_GENERATOR_NAME"), qualified(QStringLiteral("SQ_")));
  suite->SetValue(QStringLiteral("AUTO_INC_TRIGGER_NAME"), qualified(QStringLiteral("TR_BI_")));
  suite->SetBool(QStringLiteral("CREATE_AUTO_INC_GENERATOR"), true);
}

// From here on the LOB scripts write differences from this copy instead of the full storage.
void TOraField::StoreOriginalState() {
  TMetaField::StoreOriginalState();
  FKeptLOB = FLOBProperties.Values();
}

void TOraField::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaField::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TOraFieldKeeper*>(keeper)) {
    kept->LOBAttributes = FLOBProperties.Values();
    kept->Formula = FFormula;
  }
}

void TOraField::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaField::LoadFromKeeper(keeper);
  auto* kept = dynamic_cast<TOraFieldKeeper*>(keeper);
  // A keeper of another class restores the base's part and leaves the LOB values and the formula
  // as they are.
  if (!kept) return;
  // Through the setters, in the order the attributes are listed: a revert is a change like any.
  const TOraLOBAttributes& v = kept->LOBAttributes;
  FLOBProperties.SetIndexName(v.IndexName);
  FLOBProperties.SetTablespaceName(v.TablespaceName);
  FLOBProperties.SetLOBFormat(v.LOBFormat);
  FLOBProperties.SetIsPartitioned(v.IsPartitioned);
  FLOBProperties.SetIsStorageInRow(v.IsStorageInRow);
  FLOBProperties.SetChunkSize(v.ChunkSize);
  FLOBProperties.SetFreePools(v.FreePools);
  FLOBProperties.SetPctVersion(v.PctVersion);
  FLOBProperties.SetRetention(v.Retention);
  FLOBProperties.SetCache(v.Cache);
  FLOBProperties.SetIsLogging(v.IsLogging);
  SetFormula(kept->Formula);
}

void TOraField::ClearModifications(bool keep) {
  TMetaField::ClearModifications(keep);
  // With keep set, the baselines stay and later scripts still compare with the old state.
  // Otherwise the present formula becomes the baseline and the kept LOB values are dropped.
  if (keep) return;
  FKeptLOB.reset();
  FLoadedFormula = FFormula;
}

// ---------------------------------------------------------------------------------------------------
// TOraViewField

bool TOraViewField::CanDrop() {
  // A view's columns come from its query, so an existing one cannot be dropped, edited, renamed or
  // modified by itself; these four tests open up while the field is new.
  return IsNew();
}
bool TOraViewField::CanEdit() {
  return IsNew();
}
bool TOraViewField::CanRename() {
  return IsNew();
}
bool TOraViewField::CanModify() {
  return IsNew();
}
