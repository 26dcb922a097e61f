/*
 * These classes turn catalog rows into index objects and those objects into CREATE, ALTER, DROP
 * and CLUSTER statements. LoadFromQuery fills the fields directly, while most setters record a
 * change detail when a value differs. NeedsRecreate, GetAlterPropertyScript and GetAlterScript
 * read those details to decide between a new index and an ALTER in place. TPgIndexPart writes one
 * column or expression of the index and looks up its owning TPgIndex to learn whether it belongs
 * to an exclusion constraint. Server version checks run through both classes and decide which
 * clauses are read and written.
 */
#include "PgIndexes.h"

#include "ModifyList.h"
#include "PgDatabase.h"
#include "PgSQLTextUtils.h"
#include "StringProcs.h"
#include "uCatalogText.h"

namespace {

// Without a database there are no quoting rules to apply, so the name comes back as it is.
QString Quoted(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TPgIndex

void TPgIndex::SetAccessMethod(const QString& value) {
  if (value == FAccessMethod) return;
  // This detail is the one NeedsRecreate looks for: recording it turns the edit into a new index
  // instead of an ALTER. The comparison above keeps setting an equal value from causing that.
  PropertyChanged(pdIndexProperty);
  FAccessMethod = value;
}

void TPgIndex::SetPredicate(const QString& value) {
  if (value == FPredicate) return;
  PropertyChanged(pdIndexProperty);
  FPredicate = value;
}

void TPgIndex::SetFunctionName(const QString& value) {
  if (value == FFunctionName) return;
  PropertyChanged(pdIndexProperty);
  FFunctionName = value;
}

void TPgIndex::SetOperatorClass(const QString& value) {
  if (value == FOperatorClass) return;
  // The new value is stored either way; only the record of a change depends on the function name.
  if (!FFunctionName.isEmpty()) PropertyChanged(pdIndexProperty);
  FOperatorClass = value;
}

void TPgIndex::SetTableSpace(const QString& value) {
  if (value == FTableSpace) return;
  // Tablespace and clustering have details of their own, which GetAlterPropertyScript turns into
  // statements that leave the index in place.
  PropertyChanged(pdIndexTableSpace);
  FTableSpace = value;
}

void TPgIndex::SetClustered(bool value) {
  if (value == FClustered) return;
  PropertyChanged(pdIndexClustered);
  FClustered = value;
}

void TPgIndex::SetIsExclusionConstraint(bool value) {
  if (value == FIsExclusionConstraint) return;
  Changed();
  FIsExclusionConstraint = value;
  if (value) SetIndexKind(ikPlain);
}

TPgIndexProperties82* TPgIndex::StorageProperties() {
  // Callers must expect null, both before 8.2 and when the property bag is of another class.
  return AtLeast(8, 2) ? dynamic_cast<TPgIndexProperties82*>(GetProperties()) : nullptr;
}

int TPgIndex::GetFillFactor() {
  TPgIndexProperties82* properties = StorageProperties();
  return properties ? properties->GetFillFactor() : 100;
}

void TPgIndex::SetFillFactor(int value) {
  if (TPgIndexProperties82* properties = StorageProperties()) properties->SetFillFactor(value);
}

void TPgIndex::FillAccessMethods(QStringList& strings) {
  // The assignment replaces whatever the list held before.
  strings = {QStringLiteral("btree"), QStringLiteral("hash"), QStringLiteral("rtree"), QStringLiteral("gist"),
             QStringLiteral("gin")};
  if (AtLeast(9, 5)) strings << QStringLiteral("brin");
}

void TPgIndex::Assign(TObject* source) {
  TMetaIndex::Assign(source);
  auto* other = dynamic_cast<TPgIndex*>(source);
  if (!other || other == this) return;
  // Going through the setters records a change for the values that differ, so assigning over an
  // existing index can make it one to be re-created. The function name must be set before the
  // operator class, because SetOperatorClass records its change only while a function is named.
  SetAccessMethod(other->FAccessMethod);
  SetPredicate(other->FPredicate);
  SetFunctionName(other->FFunctionName);
  SetOperatorClass(other->FOperatorClass);
  SetTableSpace(other->FTableSpace);
  SetIsExclusionConstraint(other->FIsExclusionConstraint);
  FConstraintOid = other->FConstraintOid;
  FConstraintName = other->FConstraintName;
  FClustered = other->FClustered;
}

QString TPgIndex::TableDisplayName() {
  TMetaObject* table = GetParentObject();
  return table ? table->GetDisplayName(1) : QString();
}

QString TPgIndex::GetQualifiedName() {
  TMetaDatabase* database = GetDatabase();
  TMetaObject* schema = GetNameSpace();
  if (!database || !database->HasNameSpaces() || !schema) return GetName();
  // This form is built from the plain names, whereas GetDisplayName joins display names for use in
  // statements.
  return QualifyParsedName(schema->GetName(), GetName());
}

QString TPgIndex::GetDisplayName(int mode) {
  TMetaDatabase* database = GetDatabase();
  TMetaObject* schema = GetNameSpace();
  // Mode 0 asks for the bare name. The other modes put the schema in front, provided the database
  // has schemas and this index has one.
  if (mode == 0 || !database || !database->HasNameSpaces() || !schema) return TMetaIndex::GetDisplayName(0);
  return schema->GetDisplayName(0) + u'.' + TMetaIndex::GetDisplayName(0);
}

bool TPgIndex::IsSystem() {
  TMetaObject* table = GetParentObject();
  return table ? table->IsSystem() : TMetaIndex::IsSystem();
}

QString TPgIndex::DatabaseTableSpace() {
  auto* database = dynamic_cast<TPgDatabase*>(GetDatabase());
  return database ? database->GetTableSpace() : QString();
}

QString TPgIndex::ClusterStatement() {
  const QString index = Quoted(this, GetName());
  // For an index i on table t the newer form only marks i as the one to cluster on, while the old
  // form also reorders the table's rows at once.
  return AtLeast(7, 4) ? QStringLiteral("ALTER TABLE %1\r\n  CLUSTER ON %2;").arg(TableDisplayName(), index)
                       : QStringLiteral("CLUSTER %1 ON %2;").arg(index, TableDisplayName());
}

void TPgIndex::GetDefinition(QString& text) {
  TMetaIndex::GetDefinition(text);
  // CREATE INDEX has no clause for clustering, so the mark takes a second statement, which must
  // come after the index exists.
  if (FClustered) text += QStringLiteral("\r\n\r\n") + ClusterStatement();
}

void TPgIndex::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  // Each call handles one recorded change. The two details with a statement of their own are
  // served here and the rest go to the inherited method.
  if (item->Detail == pdIndexTableSpace) {
    text = QStringLiteral("ALTER INDEX %1\r\n  SET TABLESPACE %2;")
               .arg(GetDisplayName(1), Quoted(this, FTableSpace.trimmed()));
  } else if (item->Detail == pdIndexClustered) {
    // Both clustering statements alter the table, so without a parent table the script stays
    // empty.
    if (!GetParentObject()) return;
    text = FClustered ? ClusterStatement()
                      : QStringLiteral("ALTER TABLE %1\r\n  SET WITHOUT CLUSTER;").arg(TableDisplayName());
  } else {
    TMetaIndex::GetAlterPropertyScript(item, text);
  }
}

void TPgIndex::GetAlterScript(QString& text) {
  TMetaIndex::GetAlterScript(text);
  TPgIndexProperties82* properties = StorageProperties();
  // An index that is re-created gets its storage parameters from GetIndexOptionsClause as part of
  // the new definition, so writing them here too would set them twice.
  if (NeedsRecreate() || !properties || !properties->RelationOptions->IsModified()) return;
  QString clause;
  properties->RelationOptions->GetSQLClause(clause);
  if (clause.isEmpty()) return;
  // The semicolon is the fallback for an index without a database; otherwise the database supplies
  // the terminator.
  QString terminator = QStringLiteral(";");
  if (TMetaDatabase* database = GetDatabase()) database->GetStatementTerminator(terminator);
  AppendParagraph(text,
                  QStringLiteral("ALTER INDEX %1\r\n  SET (%2)").arg(GetDisplayName(1), clause) + terminator);
}

bool TPgIndex::NeedsRecreate() {
  // Method, predicate and storage changes take a new index; tablespace and clustering alter it.
  return TMetaIndex::NeedsRecreate() || HasChangeDetail(pdIndexProperty);
}

void TPgIndex::GetRenameScript(QString& text) {
  // A re-created index takes its new name from its new definition, and before 8.0 there is no
  // statement to rename it with.
  if (NeedsRecreate() || !AtLeast(8, 0)) {
    TMetaIndex::GetRenameScript(text);
    return;
  }
  // The qualified display name is still the loaded name while the rename is pending.
  text = QStringLiteral("ALTER INDEX %1\r\n  RENAME TO %2;").arg(GetDisplayName(1), Quoted(this, GetName()));
}

void TPgIndex::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndex::LoadFromQuery(query, flags);
  if (!dynamic_cast<TPgDatabase*>(GetDatabase())) return;
  FTableSpace.clear();
  if (AtLeast(8, 0)) {
    const QString tableSpace = query->GetString(QStringLiteral("tblspace"));
    // An empty value in the catalog row means the database's default tablespace. Storing that name
    // shows the user where the index really is, and GetIndexOptionsClause compares against the
    // same default to keep it out of scripts.
    FTableSpace = tableSpace.isEmpty() ? DatabaseTableSpace() : tableSpace;
  }
  // Without rfRows only the tablespace is refreshed here and the other fields keep their values.
  if (!(flags & rfRows)) return;
  FIsExclusionConstraint = query->GetBooleanDef(QStringLiteral("is_exclusion_constraint"), false);
  if (FIsExclusionConstraint) SetIndexKind(ikPlain);
  FAccessMethod = query->GetString(QStringLiteral("amname"));
  FPredicate = AtLeast(7, 2) ? query->GetString(QStringLiteral("wh")) : QString();
  FClustered = query->GetBooleanDef(QStringLiteral("isclustered"), false);
  // IsConstraint looks at FIsExclusionConstraint, so that flag must have been read before this
  // point. For a plain index the constraint's OID and name are reset, so nothing stays behind from
  // an earlier load.
  if (IsConstraint()) {
    FConstraintOid = query->GetString(QStringLiteral("constroid")).toLongLong();
    FConstraintName = query->GetString(QStringLiteral("constrname"));
  } else {
    FConstraintOid = 0;
    FConstraintName.clear();
  }
}

void TPgIndex::GetIndexOptionsClause(QString& text) {
  TMetaIndex::GetIndexOptionsClause(text);
  // PostgreSQL fixes the order of these clauses: storage parameters, then tablespace, then
  // predicate. The appends below must stay in that order, one clause to a line.
  const auto appendLine = [&text](const QString& line) {
    if (!text.isEmpty()) text += QStringLiteral("\r\n");
    text += line;
  };
  // A re-created index writes its storage parameters here; one altered in place writes them in
  // its ALTER INDEX ... SET statement.
  if (TPgIndexProperties82* properties = StorageProperties(); properties && !IsSavingInPlace()) {
    QString storage;
    properties->GetSQLClause(storage);
    if (!storage.isEmpty()) appendLine(storage);
  }
  const QString tableSpace = FTableSpace.trimmed();
  // The database's default tablespace is not written, which lets the script run in a database with
  // another default. With a tablespace named fast, an index gets "TABLESPACE fast" and a
  // constraint gets "USING INDEX TABLESPACE fast".
  if (AtLeast(8, 0) && !tableSpace.isEmpty() && tableSpace != DatabaseTableSpace())
    appendLine((IsConstraint() ? QStringLiteral("USING INDEX ") : QString()) + QStringLiteral("TABLESPACE ") +
               Quoted(this, tableSpace));
  const QString predicate = FPredicate.trimmed();
  if (!predicate.isEmpty() && !IsConstraint() && AtLeast(7, 2))
    appendLine(QStringLiteral("WHERE ") + predicate);
}

void TPgIndex::GetAccessMethodClause(QString& text) {
  text.clear();
  // The server uses btree when no method is named, so only another one is written, for example
  // "USING gist".
  if (FAccessMethod.isEmpty() || FAccessMethod.compare(QLatin1String("btree"), Qt::CaseInsensitive) == 0)
    return;
  text = QStringLiteral("USING ") + FAccessMethod;
}

void TPgIndex::GetConstraintUsingClause(QString& text) {
  text.clear();
  // Here btree is written as well, unlike in GetAccessMethodClause. The trailing blank separates
  // the clause from the text that follows it.
  if (FIsExclusionConstraint && !FAccessMethod.trimmed().isEmpty())
    text = QStringLiteral("USING ") + FAccessMethod + u' ';
}

void TPgIndex::GetConstraintTypeKeyword(QString& text) {
  if (FIsExclusionConstraint)
    text = QStringLiteral("EXCLUDE");
  else
    TMetaIndex::GetConstraintTypeKeyword(text);
}

bool TPgIndex::SupportsDescendingColumns() {
  auto* database = dynamic_cast<TPgDatabase*>(GetDatabase());
  return AtLeast(8, 3) && !(database && database->IsEnterpriseDB());
}

void TPgIndex::GetDropIndexScript(bool cascade, QString& text) {
  // Ended like every other statement: a recreate puts the CREATE right after it.
  QString terminator = QStringLiteral(";");
  if (TMetaDatabase* database = GetDatabase()) database->GetStatementTerminator(terminator);
  text = QStringLiteral("DROP INDEX ") + GetDisplayName(1) + GetCascadeClause(cascade) + terminator;
}

// ---------------------------------------------------------------------------------------------------
// TPgIndexPart

TPgIndex* TPgIndexPart::Index() {
  // The whole chain of parents is searched, so the part finds its index even when other objects
  // stand between the two. The result is null for a part that is not inside an index.
  for (TMetaObject* object = GetParentObject(); object; object = object->GetParentObject())
    if (auto* index = dynamic_cast<TPgIndex*>(object)) return index;
  return nullptr;
}

QString TPgIndexPart::GetNullsOrderName() const {
  return IsNullsLast() ? QStringLiteral("Last") : QStringLiteral("First");
}

void TPgIndexPart::SetNullsOrderName(const QString& text) {
  SetNullsLast(text.compare(QLatin1String("Last"), Qt::CaseInsensitive) == 0);
}

void TPgIndexPart::Assign(TObject* source) {
  TMetaIndexPart::Assign(source);
  auto* other = dynamic_cast<TPgIndexPart*>(source);
  if (!other || other == this) return;
  FOperatorClass = other->FOperatorClass;
  FIsDefaultOperatorClass = other->FIsDefaultOperatorClass;
  // The optional is copied as it is, so an unset null order stays unset and goes on following the
  // sort direction.
  FNullsLast = other->FNullsLast;
  FExclusionOperator = other->FExclusionOperator;
  FPosition = other->FPosition;
}

void TPgIndexPart::GetColumnText(QString& text) {
  TMetaIndexPart::GetColumnText(text);
  // PostgreSQL wants an index expression in parentheses. ReadNameFromQuery strips the enclosing
  // pair on loading and it is put back here: "(a + b)" is kept as "a + b" and written as "(a + b)"
  // again.
  if (IsExpression()) text = u'(' + text + u')';
}

void TPgIndexPart::GetDefinition(QString& text) {
  GetColumnText(text);
  QString collation;
  GetCollationClause(collation);
  AppendWithSeparator(text, collation, QStringLiteral(" "));
  // The default operator class is what the server picks unasked, so it is left out even when its
  // name was loaded.
  if (!FOperatorClass.trimmed().isEmpty() && !FIsDefaultOperatorClass) {
    TMetaDatabase* database = GetDatabase();
    AppendWithSeparator(text, database ? database->QuoteQualifiedName(FOperatorClass) : FOperatorClass,
                        QStringLiteral(" "));
  }
  TPgIndex* index = Index();
  if (index && index->IsExclusionConstraint()) {
    // An element of an exclusion constraint ends with its operator, as in "room WITH =", and the
    // sort and null order below are not written for it.
    text += QStringLiteral(" WITH ") + FExclusionOperator;
    return;
  }
  if (!SupportsSortOrder()) return;
  const bool descending = GetSortOrder() == soDescending;
  AppendWithSeparator(text, GetSortOrderKeyword(), QStringLiteral(" "));
  // Only the order that differs from the server's default for the direction is written.
  if (IsNullsLast() == descending)
    text += descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
}

void TPgIndexPart::ReadNameFromQuery(TEngQuery* query, QString& name) {
  name = StripPgEnclosingParentheses(query->GetString(QStringLiteral("name")));
}

void TPgIndexPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndexPart::LoadFromQuery(query, flags);
  // Before 8.3 the part keeps only what the inherited load has read.
  if (!SupportsSortOrder()) return;
  FPosition = query->GetIntegerDef(QStringLiteral("index_part_position"), 0);
  SetIsExpression(query->GetBooleanDef(QStringLiteral("index_part_is_expr"), false));
  const QString opClass = query->GetString(QStringLiteral("index_part_opclass"));
  const QString opSchema = query->GetString(QStringLiteral("index_part_opclass_namespace_name"));
  // The schema and the class are joined without quotes, since GetDefinition quotes the qualified
  // name when it writes it.
  FOperatorClass = opSchema.isEmpty() || opClass.isEmpty() ? opClass : opSchema + u'.' + opClass;
  FIsDefaultOperatorClass = query->GetBooleanDef(QStringLiteral("is_opclass_default"), false);
  const int options = query->GetIntegerDef(QStringLiteral("index_part_option"), 0);
  // The option is a set of bits: 1 stands for descending and 2 for nulls first. A value of 3 is
  // thus descending with nulls first, the default for that direction, and a value of 1 is
  // descending with nulls last, which has to be written out.
  SetSortOrder((options & 1) ? soDescending : soAscending);
  // After a load the null order is explicit, even where it equals the default.
  FNullsLast = (options & 2) == 0;
  if (IsServerVersion(9, 1, 0, 0))
    FExclusionOperator = query->GetString(QStringLiteral("index_part_excl_operator_name"));
}
