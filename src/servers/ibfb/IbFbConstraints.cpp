/*
 * Fills indexes, foreign keys and checks from catalog rows and writes the Firebird parts of their
 * DDL. The load methods run the framework's load and then set what Firebird adds; edits made
 * through the setters are recorded as changes, which the framework later turns into scripts.
 * Version-dependent syntax is decided by asking the owning TIbFbDatabase, and an object without
 * one is treated as if the feature were absent. An index also carries the name of the constraint
 * it backs, which TIbFbConstraint reads back from it.
 */
#include "IbFbConstraints.h"

#include "IbFbDatabase.h"
#include "IbFbTables.h"
#include "SQLMetadataLoader.h"
#include "StringProcs.h"

namespace {

// A missing column, an empty value and text that is not an int all give 0, so callers cannot tell
// them from a stored 0 and must treat 0 as the default.
int RowInt(TEngQuery* query, const QString& column) {
  if (!query->FieldExists(column)) return 0;
  bool ok = false;
  const int value = query->GetString(column).trimmed().toInt(&ok);
  return ok ? value : 0;
}

bool SupportsExpressionIndexes(TMetaObject* object) {
  TIbFbDatabase* database = IbFbDatabaseOf(object);
  return database && database->SupportsExpressionIndexes();
}

// "/* Comment for index (name) */" and the UPDATE of RDB$INDICES, for servers without COMMENT ON.
QString IndexCommentUpdate(const QString& comment, const QString& indexName) {
  // Both values go into one arg call, which substitutes in a single pass, so a "%2" typed in a
  // comment is not replaced by the index name. The name is compared as a string value here, hence
  // escaped and not quoted as an identifier.
  return QStringLiteral(
             "/* Comment for index (%2) */\r\nUPDATE RDB$INDICES\r\n  SET RDB$DESCRIPTION = '%1'\r\n  WHERE "
             "RDB$INDEX_NAME = '%2';")
      .arg(EscapeQuotes(comment), EscapeQuotes(indexName));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TIbFbConstraint

void TIbFbConstraint::GetConstraintName(QString& text) {
  // For an index the answer may be empty, meaning that it backs no constraint. It does not fall
  // back to the index's own name.
  if (auto* index = dynamic_cast<TIbFbIndex*>(GetOwnerObject())) {
    text = index->GetConstraintName();
    return;
  }
  TCommonConstraint::GetConstraintName(text);
}

void TIbFbConstraint::LoadFromQuery(TEngQuery* query, int flags) {
  TCommonConstraint::LoadFromQuery(query, flags);
  QString name;
  GetConstraintName(name);
  // The name comes from the override above, so for an index the constraint's name decides, not the
  // index's.
  SetSystemNamed(TIbFbTypeStorage::IsSystemName(name));
}

// ---------------------------------------------------------------------------------------------------
// TIbFbIndexParts

void TIbFbIndexParts::ExecuteRefresh(TQueryInfoList* list, int flags) {
  auto* index = dynamic_cast<TIbFbIndex*>(GetOwnerObject());
  // Skipping the framework's refresh preserves the part that SetExpression made.
  if (index && index->IsExpressionIndex()) return;
  TMetaIndexParts::ExecuteRefresh(list, flags);
}

// ---------------------------------------------------------------------------------------------------
// TIbFbIndex

void TIbFbIndex::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TIbFbIndexPart::ClassRef());
}

QString TIbFbIndex::GetExpression() {
  TMetaIndexParts* parts = GetColumns();
  // An expression must be the sole part; with two parts the result is empty even if one of them is
  // an expression.
  if (!parts || parts->GetCount() != 1) return QString();
  TMetaIndexPart* part = parts->GetPart(0);
  return part && part->IsExpression() ? part->GetColumnName() : QString();
}

bool TIbFbIndex::IsExpressionIndex() {
  return !GetExpression().isEmpty() && SupportsExpressionIndexes(this);
}

void TIbFbIndex::SetExpression(const QString& text) {
  // Equal text returns before anything is touched. This matters when a plain index is loaded: its
  // expression is empty, as is the text passed in, so its column parts are not cleared.
  if (text == GetExpression() || !SupportsExpressionIndexes(this)) return;
  Changed();
  TMetaIndexParts* parts = GetColumns();
  if (!parts) return;
  parts->Clear();
  if (text.isEmpty()) return;
  TMetaIndexPart* part = parts->AddPart(text);
  part->SetIsExpression(true);
  part->SetNew(false);
}

void TIbFbIndex::SetRecomputeStatistics(bool value) {
  // No flag is stored. The request lives only as the recorded change, which GetAlterPropertyScript
  // turns into SET STATISTICS.
  if (value && !IsConstraint()) PropertyChanged(ibmdStatistics);
}

void TIbFbIndex::LoadFromQuery(TEngQuery* query, int flags) {
  // Set before the framework's load, so that a constraint asking for its name during that load
  // gets this row's name and not an earlier one.
  FConstraintName = IbFbRowName(query, QStringLiteral("constraintname"));
  TMetaIndex::LoadFromQuery(query, flags);
  // The column works opposite to its name: 1 disables the index, while 0, an empty value or a
  // missing column leaves it enabled.
  SetEnabled(RowInt(query, QStringLiteral("isactive")) <= 0);
  bool ok = false;
  const double statistic = query->GetString(QStringLiteral("idxstatistic")).trimmed().toDouble(&ok);
  // 0.33333 becomes "0.3333"; unreadable text becomes "0.0000".
  FStatistic = QString::number(ok ? statistic : 0.0, 'f', 4);
  SetSortOrder(RowInt(query, QStringLiteral("isdesc")) == 1 ? soDescending : soAscending);
  if (SupportsExpressionIndexes(this) && FConstraintName.isEmpty()) {
    QString expression = query->GetString(QStringLiteral("expression")).trimmed();
    // Strips the outer parentheses: "(UPPER(NAME))" loses its first "(" and its last ")" and
    // becomes "UPPER(NAME)". The text is expected to arrive with that outer pair.
    const int open = expression.indexOf(u'(');
    if (open >= 0) expression.remove(open, 1);
    const int close = expression.lastIndexOf(u')');
    if (close >= 0) expression.remove(close, 1);
    SetExpression(expression);
  }
}

void TIbFbIndex::GetDefinition(QString& text) {
  TMetaIndex::GetDefinition(text);
  if (!IsEnabled())
    text += QStringLiteral("\r\nALTER INDEX %1\r\n  %2;").arg(GetDisplayName(0), QStringLiteral("INACTIVE"));
}

void TIbFbIndex::GetIndexTypeKeyword(QString& text) {
  TMetaIndex::GetIndexTypeKeyword(text);
  if (GetSortOrder() == soDescending) AppendWithSeparator(text, QStringLiteral("DESC"), QStringLiteral(" "));
}

void TIbFbIndex::GetAccessMethodClause(QString& text) {
  TMetaIndex::GetAccessMethodClause(text);
  if (IsExpressionIndex()) text += QStringLiteral("\r\n  COMPUTED BY ");
}

bool TIbFbIndex::SupportsExpressions() {
  return SupportsExpressionIndexes(this);
}

// The comparison is case-sensitive. No parts or no match gives -1.
int TIbFbIndex::IndexOfColumn(const QString& name) {
  TMetaIndexParts* parts = GetColumns();
  for (int i = 0; parts && i < parts->GetCount(); ++i)
    if (parts->GetPart(i)->GetColumnName() == name) return i;
  return -1;
}

void TIbFbIndex::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item) return;
  // The state is read when the script is written, not taken from the change item, so after several
  // toggles the last one counts. Other details leave the text empty.
  if (item->Detail == mdEnabled)
    text = QStringLiteral("ALTER INDEX %1\r\n  %2;")
               .arg(GetDisplayName(0), IsEnabled() ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"));
  else if (item->Detail == ibmdStatistics)
    text = QStringLiteral("SET STATISTICS INDEX\r\n  %1;").arg(GetDisplayName(0));
}

bool TIbFbIndex::IsSystem() {
  return TIbFbTypeStorage::IsSystemName(GetName());
}

QString TIbFbIndex::GetDisplayName(int) {
  return TMetaIndex::GetDisplayName(0);
}

void TIbFbIndex::GetCommentStatement(QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  if (database && database->SupportsCommentStatement()) {
    TMetaIndex::GetCommentStatement(text);
    return;
  }
  QString comment;
  GetCommentText(comment);
  text = IndexCommentUpdate(comment, GetName());
}

void TIbFbIndex::Assign(TObject* source) {
  TMetaIndex::Assign(source);
  if (auto* other = dynamic_cast<TIbFbIndex*>(source); other && other != this) {
    // Copies the fields directly and records no change for them, unlike the foreign key's Assign,
    // which goes through its setters.
    FConstraintName = other->FConstraintName;
    FStatistic = other->FStatistic;
  }
}

// ---------------------------------------------------------------------------------------------------
// TIbFbForeignKeyPart

void TIbFbForeignKeyPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKeyPart::LoadFromQuery(query, flags);
  SetReferencedFieldName(IbFbRowName(query, QStringLiteral("fname")));
}

// ---------------------------------------------------------------------------------------------------
// TIbFbForeignKey

void TIbFbForeignKey::SetIndexName(const QString& value) {
  // Without this test, setting the same value would record a change and cause the key to be
  // dropped and added again.
  if (value == FIndexName) return;
  PropertyChanged(2);
  FIndexName = value;
}

void TIbFbForeignKey::SetIndexDescending(bool value) {
  if (value == FIndexDescending) return;
  PropertyChanged(2);
  FIndexDescending = value;
}

void TIbFbForeignKey::GetSupportedRules(QList<quint8>& rules) {
  rules = {frNoAction, frCascade, frSetNull, frSetDefault};
}

void TIbFbForeignKey::GetIndexSortOrderNames(QStringList& names) {
  names = {QStringLiteral("Ascending"), QStringLiteral("Descending")};
}

QString TIbFbForeignKey::GetIndexSortOrderName() const {
  return FIndexDescending ? QStringLiteral("Descending") : QStringLiteral("Ascending");
}

// The positions match the flag: 0 is ascending and 1 descending, so an unknown name means
// ascending.
int TIbFbForeignKey::FindIndexSortOrder(const QString& name) {
  QStringList names;
  GetIndexSortOrderNames(names);
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return 0;
}

void TIbFbForeignKey::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKey::LoadFromQuery(query, flags);
  SetReferencedTableName(IbFbRowName(query, QStringLiteral("FKTable")));
  // Without rfRows the rules and index keep their earlier values; only the referenced table has
  // been updated.
  if (!(flags & rfRows)) return;
  const auto rule = [&](const char* column) {
    return quint8(TIbFbTypeStorage::RuleIndexToKind(
        TIbFbTypeStorage::RuleTextToIndex(query->GetString(QLatin1String(column)).trimmed())));
  };
  SetDeleteRule(rule("deleterule"));
  SetUpdateRule(rule("updaterule"));
  // Written to the fields rather than through the setters, so that loading does not record change
  // 2.
  FIndexName = IbFbRowName(query, QStringLiteral("index_name"));
  FIndexDescending = RowInt(query, QStringLiteral("index_type")) == 1;
}

void TIbFbForeignKey::GetRulesClause(QString& text) {
  TMetaForeignKey::GetRulesClause(text);
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  if (!database || !database->SupportsForeignKeyIndexClause()) return;
  // An index named by the server is left out, so the server can name it again on replay.
  if (FIndexName.isEmpty() || TIbFbTypeStorage::IsSystemName(FIndexName)) return;
  TMetaObjectList* list = GetOwnerMetaList();
  // Firebird names the index after the constraint by default, so an equal name needs no clause.
  // The list's own comparison is preferred; without a list the names must match exactly. A key
  // FK_A on a descending index IX_A does get USING DESCENDING INDEX with that name.
  if (list ? list->CompareNames(FIndexName, GetName()) == 0 : FIndexName == GetName()) return;
  AppendWithSeparator(text,
                      QStringLiteral("USING %1INDEX %2")
                          .arg(FIndexDescending ? QStringLiteral("DESCENDING ") : QString(),
                               database->QuoteIdentifier(FIndexName)),
                      QStringLiteral("\r\n    "));
}

void TIbFbForeignKey::GetCommentStatement(QString& text) {
  text.clear();
  // The comment is kept on the key's index, which exists only once the key does.
  if (IsNew()) return;
  QString comment;
  GetCommentText(comment);
  // With no index name known, the key's name is used, which is the name Firebird gives the index
  // of a named key by default.
  const QString index = FIndexName.isEmpty() ? GetName() : FIndexName;
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  // Firebird 3 keeps its system tables read-only: the statement is the only way there.
  if (database && database->SupportsCommentStatement())
    text = QStringLiteral("COMMENT ON INDEX %1\r\n  IS '%2';")
               .arg(database->QuoteIdentifier(index), database->QuoteStringLiteral(comment));
  else
    text = IndexCommentUpdate(comment, index);
}

void TIbFbForeignKey::Assign(TObject* source) {
  TMetaForeignKey::Assign(source);
  if (auto* other = dynamic_cast<TIbFbForeignKey*>(source); other && other != this) {
    SetIndexName(other->FIndexName);
    SetIndexDescending(other->FIndexDescending);
  }
}

// ---------------------------------------------------------------------------------------------------
// TIbFbCheck

void TIbFbCheck::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCheck::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  QString condition = query->GetString(QStringLiteral("condition"));
  // "CHECK (QTY > 0)" loses "CHECK ", then the first "(" and the last ")", leaving "QTY > 0".
  // "check(QTY > 0)" has no space after the keyword and takes the second branch, with the same
  // result. Inner pairs survive: "CHECK ((A > 0) AND (B > 0))" becomes "(A > 0) AND (B > 0)".
  int at = condition.indexOf(QStringLiteral("CHECK "), 0, Qt::CaseInsensitive);
  if (at >= 0)
    condition.remove(at, 6);
  else if ((at = condition.indexOf(QStringLiteral("CHECK"), 0, Qt::CaseInsensitive)) >= 0)
    condition.remove(at, 5);
  const int open = condition.indexOf(u'(');
  if (open >= 0) condition.remove(open, 1);
  const int close = condition.lastIndexOf(u')');
  if (close >= 0) condition.remove(close, 1);
  SetCondition(condition.trimmed());
}
