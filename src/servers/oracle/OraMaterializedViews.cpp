/*
 * Loads an Oracle materialized view's settings from a catalog row, tracks edits to them and writes
 * them back as SQL. A setting is held as an index into a small table pairing the catalog's name
 * with the statement's word, so loading, the setters and the SQL builders share one numbering. The
 * setters look the name up first and then record a change detail, which later decides the route: a
 * refresh change becomes an ALTER, while a body or build change asks for the view to be recreated.
 * GetRefreshClause supplies the refresh text to both routes.
 */
#include "OraMaterializedViews.h"

#include "ModifyList.h"
#include "OraCommon.h"
#include "StringProcs.h"

namespace {

// The position of a row is the value stored in the object, so the rows must stay in the order of
// the enums in the header: index 1 in kRefreshModes is COMMIT and also ormOnCommit.
struct TChoice {
  const char* Name;  // as the catalog reads it
  const char* Word;  // as the statements write it
};

const TChoice kRefreshModes[] = {{"DEMAND", "ON DEMAND"}, {"COMMIT", "ON COMMIT"}, {"NEVER", "NEVER"}};
const TChoice kRefreshMethods[] = {
    {"FORCE", "FORCE"}, {"FAST", "FAST"}, {"COMPLETE", "COMPLETE"}, {"NEVER", "NEVER"}};
const TChoice kBuildModes[] = {{"IMMEDIATE", "IMMEDIATE"}, {"DEFERRED", "DEFERRED"}};
const TChoice kRefreshKeys[] = {{"PRIMARY KEY", "PRIMARY KEY"}, {"ROWID", "ROWID"}};

// An index outside the table clears the name and returns false, so a caller can list the choices
// by counting up from 0 until it gets false; for kRefreshModes that happens at 3.
template <size_t N>
bool ChoiceName(const TChoice (&choices)[N], int index, QString& name) {
  if (index < 0 || size_t(index) >= N) {
    name.clear();
    return false;
  }
  name = QLatin1String(choices[index].Name);
  return true;
}

// An index outside the table gives an empty word instead of an error, and GetRefreshClause leaves
// empty words out.
template <size_t N>
QString ChoiceWord(const TChoice (&choices)[N], int index) {
  return index >= 0 && size_t(index) < N ? QLatin1String(choices[index].Word) : QString();
}

// The index of a catalog name or SQL word (blanks and case aside); EConvertError names the
// setting and the value it does not know.
template <size_t N>
int ChoiceIndex(const TChoice (&choices)[N], const QString& value, const char* setting) {
  // Both columns of the table are matched, so " on demand " becomes "ON DEMAND" and finds index 0
  // by its word, just as "DEMAND" does by its name.
  const QString wanted = value.trimmed().toUpper();
  for (size_t i = 0; i < N; ++i)
    if (wanted == QLatin1String(choices[i].Name) || wanted == QLatin1String(choices[i].Word)) return int(i);
  throw EConvertError(
      QStringLiteral("'%1' is not a materialized view %2").arg(value, QLatin1String(setting)));
}

// A missing column, a NULL and a blank value all come back empty, which lets LoadFromQuery treat
// the three alike. The existence test has to stay first, because the null test takes the column by
// name.
QString RowText(TEngQuery* query, const QString& column) {
  if (!query->FieldExists(column) || query->FieldIsNullByName(column)) return QString();
  return query->GetString(column).trimmed();
}

// Only "Y" counts as set, so a NULL or a column the query does not have reads as false.
bool RowFlag(TEngQuery* query, const QString& column) {
  return RowText(query, column) == QLatin1String("Y");
}

// NULL (and a missing column) is date 0; a value that is no date raises.
QDateTime RowDate(TEngQuery* query, const QString& column) {
  if (!query->FieldExists(column) || query->FieldIsNullByName(column)) return QDateTime();
  // The driver's own date conversion is tried first; the ISO text form is the fallback for a value
  // that does not convert directly.
  const QVariant value = query->GetFieldValue(query->GetFieldIndex(column));
  QDateTime date = value.toDateTime();
  if (!date.isValid()) date = QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
  if (!date.isValid())
    throw EConvertError(
        QStringLiteral("The column %1 holds '%2', which is no date").arg(column, value.toString()));
  return date;
}

// The semicolon stays in place for an object that belongs to no database.
QString Terminator(TMetaObject* object) {
  QString text = QStringLiteral(";");
  if (TMetaDatabase* database = object->GetDatabase()) database->GetStatementTerminator(text);
  return text;
}

}  // namespace

// The choice tables are private to this unit; this function and the seven after it are the way in
// for other code, by index only.
bool OraMViewRefreshModeName(int index, QString& name) {
  return ChoiceName(kRefreshModes, index, name);
}
bool OraMViewRefreshMethodName(int index, QString& name) {
  return ChoiceName(kRefreshMethods, index, name);
}
bool OraMViewBuildModeName(int index, QString& name) {
  return ChoiceName(kBuildModes, index, name);
}
bool OraMViewRefreshKeyName(int index, QString& name) {
  return ChoiceName(kRefreshKeys, index, name);
}
QString OraMViewRefreshModeWord(int index) {
  return ChoiceWord(kRefreshModes, index);
}
QString OraMViewRefreshMethodWord(int index) {
  return ChoiceWord(kRefreshMethods, index);
}
QString OraMViewBuildModeWord(int index) {
  return ChoiceWord(kBuildModes, index);
}
QString OraMViewRefreshKeyWord(int index) {
  return ChoiceWord(kRefreshKeys, index);
}

void TOraMaterializedView::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TOraField::ClassRef());
}

// The paging itself is shared with other field containers and lives in GetOraPageSelect.
void TOraMaterializedView::GetSelectRowRangeSQL(int count, int offset, QString& text) {
  GetOraPageSelect(this, count, offset, text);
}

// Setting the present value again records nothing, so it causes no statement on saving.
// PropertyChanged is called while the slot still holds the old value; keep that order.
void TOraMaterializedView::SetChoice(int& slot, int value, int detail) {
  if (slot == value) return;
  PropertyChanged(detail);
  slot = value;
}

// The name is resolved before SetChoice runs, so an unknown one raises with the setting and the
// change record untouched. The other name setters work the same way.
void TOraMaterializedView::SetRefreshMode(const QString& name) {
  SetChoice(FRefreshMode, ChoiceIndex(kRefreshModes, name, "refresh mode"), mdOraMViewRefresh);
}

void TOraMaterializedView::SetRefreshMethod(const QString& name) {
  SetChoice(FRefreshMethod, ChoiceIndex(kRefreshMethods, name, "refresh method"), mdOraMViewRefresh);
}

void TOraMaterializedView::SetBuildMode(const QString& name) {
  SetChoice(FBuildMode, ChoiceIndex(kBuildModes, name, "build mode"), mdOraMViewBuild);
}

void TOraMaterializedView::SetRefreshKey(const QString& name) {
  SetChoice(FRefreshKey, ChoiceIndex(kRefreshKeys, name, "refresh key"), mdOraMViewRefresh);
}

// The flag is kept apart from the mode and the method: switching it off leaves both as they were,
// and switching it on again brings back the earlier clause, unless one of them is itself NEVER.
void TOraMaterializedView::SetCanRefresh(bool value) {
  if (FCanRefresh == value) return;
  PropertyChanged(mdOraMViewRefresh);
  FCanRefresh = value;
}

QString TOraMaterializedView::GetRefreshClause() const {
  // A NEVER mode or method is no word of a REFRESH clause: either one means the view is never
  // refreshed.
  if (!FCanRefresh || FRefreshMode == ormNever || FRefreshMethod == ormtNever)
    return QStringLiteral("NEVER REFRESH");
  // With the default settings this builds "REFRESH FORCE ON DEMAND WITH PRIMARY KEY".
  QString text = QStringLiteral("REFRESH");
  for (const QString& word :
       {OraMViewRefreshMethodWord(FRefreshMethod), OraMViewRefreshModeWord(FRefreshMode)})
    if (!word.isEmpty()) text += u' ' + word;
  if (const QString key = OraMViewRefreshKeyWord(FRefreshKey); !key.isEmpty())
    text += QStringLiteral(" WITH ") + key;
  return text;
}

// The line break between the BUILD and REFRESH parts is also the separator at which
// GetDefinitionClause splits this text, so the two must change together.
QString TOraMaterializedView::GetOptionsText() const {
  QString text = QStringLiteral("BUILD ") + OraMViewBuildModeWord(FBuildMode) + QStringLiteral("\r\n") +
                 GetRefreshClause();
  if (!text.isEmpty()) text += u' ';
  return text;
}

void TOraMaterializedView::Assign(TObject* source) {
  TMetaMView::Assign(source);
  auto* other = dynamic_cast<TOraMaterializedView*>(source);
  // A source of another class has given what the base could copy, and the Oracle attributes here
  // keep their values.
  if (!other || other == this) return;
  // The fields are written directly and not through the setters, so the copying below records no
  // refresh or build change. A field added to the class needs a line here as well.
  FContainerName = other->FContainerName;
  FQueryLength = other->FQueryLength;
  FUpdatable = other->FUpdatable;
  FUpdateLog = other->FUpdateLog;
  FMasterRollbackSegment = other->FMasterRollbackSegment;
  FMasterLink = other->FMasterLink;
  FRewriteEnabled = other->FRewriteEnabled;
  FRewriteCapability = other->FRewriteCapability;
  FRefreshMode = other->FRefreshMode;
  FRefreshMethod = other->FRefreshMethod;
  FBuildMode = other->FBuildMode;
  FRefreshKey = other->FRefreshKey;
  FPrebuilt = other->FPrebuilt;
  FCanRefresh = other->FCanRefresh;
  FFastRefreshable = other->FFastRefreshable;
  FLastRefreshType = other->FLastRefreshType;
  FLastRefreshDate = other->FLastRefreshDate;
  FStaleness = other->FStaleness;
  FAfterFastRefresh = other->FAfterFastRefresh;
  FUnknownPrebuilt = other->FUnknownPrebuilt;
  FUnknownPlsqlFunc = other->FUnknownPlsqlFunc;
  FUnknownExternalTable = other->FUnknownExternalTable;
  FUnknownConsiderFresh = other->FUnknownConsiderFresh;
  FUnknownImport = other->FUnknownImport;
  FCompileState = other->FCompileState;
  FUseNoIndex = other->FUseNoIndex;
  FUnknownTrustedFd = other->FUnknownTrustedFd;
  FStaleSince = other->FStaleSince;
  FObjectIdType = other->FObjectIdType;
  FTableTypeOwner = other->FTableTypeOwner;
  FTableTypeName = other->FTableTypeName;
}

void TOraMaterializedView::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaMView::LoadFromQuery(query, flags);
  // A result without the column leaves the present query text alone, while a NULL body empties it.
  if (query->FieldExists(QStringLiteral("body"))) {
    // The body does not go through RowText, whose trimming would also strip the indentation of the
    // first line.
    const QString body = query->FieldIsNullByName(QStringLiteral("body"))
                             ? QString()
                             : query->GetString(QStringLiteral("body"));
    SetQueryText(TrimBlankLines(OraNormalizeLineBreaks(body)));
  }
  // Without the full-detail bit the attributes below keep what they held before.
  if (!(flags & 1)) return;
  FContainerName = RowText(query, QStringLiteral("MV_CONTAINER_NAME"));
  {
    // An empty or non-numeric length counts as 0 and does not stop the load.
    const QString length = RowText(query, QStringLiteral("MV_QUERY_LEN"));
    bool ok = false;
    FQueryLength = length.toInt(&ok);
    if (!ok) FQueryLength = 0;
  }
  FUpdatable = RowFlag(query, QStringLiteral("MV_UPDATABLE"));
  FUpdateLog = RowText(query, QStringLiteral("MV_UPDATE_LOG"));
  FMasterRollbackSegment = RowText(query, QStringLiteral("MV_MASTER_ROLLBACK_SEG"));
  FMasterLink = RowText(query, QStringLiteral("MV_MASTER_LINK"));
  FRewriteEnabled = RowFlag(query, QStringLiteral("MV_REWRITE_ENABLED"));
  FRewriteCapability = RowText(query, QStringLiteral("MV_REWRITE_CAPABILITY"));
  // Read outside change tracking: the object refreshes.
  const QString mode = RowText(query, QStringLiteral("MV_REFRESH_MODE"));
  const QString method = RowText(query, QStringLiteral("MV_REFRESH_METHOD"));
  const QString build = RowText(query, QStringLiteral("MV_BUILD_MODE"));
  // An empty value takes the default, so a query without these columns still loads; only a
  // non-empty name outside the table raises.
  FRefreshMode = mode.isEmpty() ? ormOnDemand : ChoiceIndex(kRefreshModes, mode, "refresh mode");
  FRefreshMethod = method.isEmpty() ? ormtForce : ChoiceIndex(kRefreshMethods, method, "refresh method");
  // A view made ON PREBUILT TABLE loads, but its statement cannot be written (GetDefinitionClause).
  FPrebuilt = build == QLatin1String("PREBUILT");
  // PREBUILT has no row in kBuildModes and ChoiceIndex would raise on it, so FPrebuilt must be set
  // first. The build mode then holds IMMEDIATE merely as a filler.
  FBuildMode = build.isEmpty() || FPrebuilt ? ombImmediate : ChoiceIndex(kBuildModes, build, "build mode");
  // Derived from both settings, so a view the catalog reports as NEVER in either one starts with
  // refreshing off.
  FCanRefresh = FRefreshMode != ormNever && FRefreshMethod != ormtNever;
  FFastRefreshable = RowText(query, QStringLiteral("MV_FAST_REFRESHABLE"));
  FLastRefreshType = RowText(query, QStringLiteral("MV_LAST_REFRESH_TYPE"));
  FLastRefreshDate = RowDate(query, QStringLiteral("MV_LAST_REFRESH_DATE"));
  FStaleness = RowText(query, QStringLiteral("MV_STALENESS"));
  FAfterFastRefresh = RowText(query, QStringLiteral("MV_AFTER_FAST_REFRESH"));
  FUnknownPrebuilt = RowFlag(query, QStringLiteral("MV_UNKNOWN_PREBUILT"));
  FUnknownPlsqlFunc = RowFlag(query, QStringLiteral("MV_UNKNOWN_PLSQL_FUNC"));
  FUnknownExternalTable = RowFlag(query, QStringLiteral("MV_UNKNOWN_EXTERNAL_TABLE"));
  FUnknownConsiderFresh = RowFlag(query, QStringLiteral("MV_UNKNOWN_CONSIDER_FRESH"));
  FUnknownImport = RowFlag(query, QStringLiteral("MV_UNKNOWN_IMPORT"));
  FCompileState = RowText(query, QStringLiteral("MV_COMPILE_STATE"));
  FUseNoIndex = RowFlag(query, QStringLiteral("MV_USE_NO_INDEX"));
  TMetaDatabase* database = GetDatabase();
  // Without a database the server counts as older than 10, and the two columns that depend on this
  // are not read at all.
  const bool v10 = database && database->IsServerVersion(10, 0, 0, 0);
  FUnknownTrustedFd = v10 && RowFlag(query, QStringLiteral("MV_UNKNOWN_TRUSTED_FD"));
  FStaleSince = v10 ? RowDate(query, QStringLiteral("MV_STALE_SINCE")) : QDateTime();
  FObjectIdType = RowText(query, QStringLiteral("TBL_OBJECT_ID_TYPE"));
  FTableTypeOwner = RowText(query, QStringLiteral("TBL_TABLE_TYPE_OWNER"));
  FTableTypeName = RowText(query, QStringLiteral("TBL_TABLE_TYPE"));
}

// A refresh change is absent here on purpose of the split: GetAlterPropertyScript can write it
// without dropping the view.
bool TOraMaterializedView::NeedsRecreate() {
  return HasChangeDetail(mdBody) || HasChangeDetail(mdOraMViewBuild);
}

void TOraMaterializedView::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item) return;
  if (item->Detail == mdOraMViewRefresh) {
    // Every refresh change is covered by the one statement of the present settings.
    text = QStringLiteral("ALTER MATERIALIZED VIEW %1\r\n  %2").arg(GetDisplayName(1), GetRefreshClause()) +
           Terminator(this);
    // The statement holds the mode, method and key together, so the remaining refresh changes are
    // marked as done too; otherwise a second changed setting could write the same ALTER again.
    MarkChangesApplied(mdOraMViewRefresh);
    return;
  }
  TMetaMView::GetAlterPropertyScript(item, text);
}

void TOraMaterializedView::GetTypeKeyword(int kind, QString& text) {
  TMetaDatabase* database = GetDatabase();
  // An object without a database is treated like an older server and gets TABLE.
  if (kind == kpComment && !(database && database->IsServerVersion(10, 0, 0, 0)))
    text = QStringLiteral("TABLE");
  else
    text = QStringLiteral("MATERIALIZED VIEW");
}

// Each bit position is a privilege kind. The shifts start from TPrivilegeSet(1) because shifting a
// plain 32-bit int by 34 would be undefined.
void TOraMaterializedView::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // SELECT and FLASHBACK; INSERT, UPDATE and DELETE on an updatable view.
  privileges = (TPrivilegeSet(1) << 1) | (TPrivilegeSet(1) << 34);
  if (FUpdatable) privileges |= (TPrivilegeSet(1) << 2) | (TPrivilegeSet(1) << 3) | (TPrivilegeSet(1) << 4);
}

void TOraMaterializedView::GetCreateKeyword(QString& text) {
  text = QStringLiteral("CREATE MATERIALIZED");
}

void TOraMaterializedView::GetDefinitionClause(int position, QString& text) {
  text.clear();
  // Position 1 is the only place that gets text. The test comes before the prebuilt one, so asking
  // for another position of a prebuilt view returns empty and does not raise.
  if (position != 1) return;
  if (FPrebuilt)
    throw EDatabaseError(
        QStringLiteral("The materialized view %1 is built on a prebuilt table: its statement "
                       "cannot be written")
            .arg(GetDisplayName(1)));
  // The options are indented line by line; the defaults become "  BUILD IMMEDIATE", a line break
  // and "  REFRESH FORCE ON DEMAND WITH PRIMARY KEY ", with no break after the last line.
  const QStringList lines = GetOptionsText().split(QStringLiteral("\r\n"));
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) text += QStringLiteral("\r\n");
    text += QStringLiteral("  ") + lines[i];
  }
}
