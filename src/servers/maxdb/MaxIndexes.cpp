/*
 * Loads MaxDB indexes, foreign keys and checks from catalog rows and writes the SQL statements
 * that change them. Each LoadFromQuery first lets the framework base read the row and then adds
 * the MaxDB columns, several of them only when the flags contain rfRows. The statement writers
 * share the helpers below, which quote names, qualify the table and add the terminator. Changes
 * made in the model are recorded as change details, and those decide between an ALTER statement
 * and recreating the index.
 */
#include "MaxIndexes.h"

#include "MaxDatabase.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "ModifyList.h"

namespace {

// The terminator is added only where the statement does not already end with it, so passing a
// finished statement through again does not double it.
QString Terminated(TMetaObject* object, const QString& statement) {
  const QString terminator = StatementTerminatorOf(object);
  return statement.endsWith(terminator) ? statement : statement + terminator;
}

// An object without a database gets its name back unquoted.
QString QuotedName(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

// The qualified SQL name of the object's table.
QString TableName(TMetaObject* object) {
  // The parent is tested before the database because the fallback without a database reads the
  // parent's own name.
  TMetaObject* table = object->GetParentObject();
  TMetaDatabase* database = object->GetDatabase();
  if (!table) return QString();
  if (!database) return table->GetName();
  QString text;
  database->GetObjectSQLName(table, true, text);
  return text;
}

// A column the query does not have reads as empty text, so callers fall to their default: without
// "disabled" an index loads as enabled.
QString Column(TEngQuery* query, const char* column) {
  return query->FieldExists(QLatin1String(column)) ? query->GetString(QLatin1String(column)) : QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMaxIndex

void TMaxIndex::ResetUsage(bool reset) {
  // Only records the request; GetAlterPropertyScript turns this change detail into INIT USAGE.
  // Passing false does nothing, so it does not take back an earlier request.
  if (reset) PropertyChanged(mdMaxIndexUsage);
}

QString TMaxIndex::AlterIndex(const QString& action) {
  return Terminated(this, QStringLiteral("ALTER INDEX %1\r\n  ON %2\r\n  %3")
                              .arg(QuotedName(this, GetName()), TableName(this), action));
}

// The state is a statement of its own after the base definition, so the index exists by the time
// it is disabled.
void TMaxIndex::GetDefinition(QString& text) {
  TMetaIndex::GetDefinition(text);
  if (!IsEnabled()) text += QStringLiteral("\r\n\r\n") + AlterIndex(QStringLiteral("DISABLE"));
}

void TMaxIndex::GetCommentStatement(QString& text) {
  text.clear();
  // Without a parent there is no table for the ON clause, and the text stays empty.
  if (!GetParentObject()) return;
  // Quotes in the comment are doubled, so it's becomes 'it''s'. The arguments go into one arg
  // call, which replaces in a single pass; chained calls would also replace a %1 that is part of
  // the comment.
  text = Terminated(this, QStringLiteral("COMMENT ON INDEX %1\r\n  ON %2\r\n  IS '%3'")
                              .arg(QuotedName(this, GetName()), TableName(this),
                                   QString(GetComment()).replace(u'\'', QStringLiteral("''"))));
}

// ENABLE or DISABLE follows the current state of the index, not the item. A detail other than
// these two leaves the text empty.
void TMaxIndex::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item) return;
  if (item->Detail == mdEnabled)
    text = AlterIndex(IsEnabled() ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"));
  else if (item->Detail == mdMaxIndexUsage)
    text = AlterIndex(QStringLiteral("INIT USAGE"));
}

bool TMaxIndex::NeedsRecreate() {
  return HasChangeDetail(mdChanged);
}

void TMaxIndex::GetDropScript(QString& text, bool) {
  text = Terminated(
      this, QStringLiteral("DROP INDEX %1\r\n  ON %2").arg(QuotedName(this, GetName()), TableName(this)));
}

void TMaxIndex::GetRenameScript(QString& text) {
  // When the index has to be recreated anyway, the base writes the script. Otherwise the loaded
  // name is the one the server still knows, and the current name is the new one.
  if (RecreateOnRename()) {
    TMetaIndex::GetRenameScript(text);
    return;
  }
  text = Terminated(
      this, QStringLiteral("RENAME INDEX %1 ON %2\r\n  TO %3")
                .arg(QuotedName(this, GetLoadedName()), TableName(this), QuotedName(this, GetName())));
}

void TMaxIndex::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndex::LoadFromQuery(query, flags);
  // The test is true exactly when the model and the catalog disagree: an enabled index with
  // disabled = YES gives true == true and is set to false. The base setter is called explicitly,
  // which bypasses this class's virtual dispatch.
  const bool disabled = Column(query, "disabled").trimmed() == u"YES";
  // Loading records no change: the enabled state is the index's as loaded.
  if (IsEnabled() == disabled) TMetaIndex::SetEnabled(!disabled);
  if (!(flags & rfRows)) return;
  FFrequency = MaxNumber(Column(query, "Frequency"), 0);
  auto* database = dynamic_cast<TMaxDatabase*>(GetDatabase());
  // Cleared before the version test, so a reload from an older server or from a row without FILEID
  // leaves no stale identifier.
  FFileID.clear();
  if (database && database->IsAtLeast(kMaxDB76)) {
    // The file identifier is a CHAR(8) BYTE value, shown as hexadecimal text.
    if (query->FieldExists(QStringLiteral("FILEID"))) query->GetFieldAsHex(QStringLiteral("FILEID"), FFileID);
  }
  FStatus = misOK;
}

// The text is trimmed and compared without case; other text or a missing column means not unique.
bool TMaxIndex::ReadIsUniqueFromQuery(TEngQuery* query) {
  return Column(query, "IS_UNIQUE").trimmed().compare(u"UNIQUE", Qt::CaseInsensitive) == 0;
}

void TMaxIndex::Assign(TObject* source) {
  TMetaIndex::Assign(source);
  // The MaxDB fields are copied only from another TMaxIndex; from any other source they keep their
  // values.
  if (auto* index = dynamic_cast<TMaxIndex*>(source)) {
    FFileID = index->FFileID;
    FFrequency = index->FFrequency;
    FStatus = index->FStatus;
  }
}

void TMaxIndexPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndexPart::LoadFromQuery(query, flags);
  // Anything but DESC, a missing column included, loads as ascending.
  SetSortOrder(Column(query, "SORT").trimmed().compare(u"DESC", Qt::CaseInsensitive) == 0 ? soDescending
                                                                                          : soAscending);
}

// A part has a sort order only under an index that is not a constraint; without a parent index the
// answer is false.
bool TMaxIndexPart::SupportsSortOrder() {
  auto* index = dynamic_cast<TMetaIndex*>(GetParentObject());
  return index && !index->IsConstraint();
}

// ---------------------------------------------------------------------------------------------------
// Foreign keys and checks

quint8 MaxDeleteRule(const QString& phrase) {
  // The first word is dropped and the rest compared: in "DELETE SET NULL" the first blank is at 6,
  // which leaves "SET NULL". A phrase of one word leaves an empty rule and, like an unknown one,
  // gives frNoAction.
  const QString text = phrase.trimmed();
  const qsizetype blank = text.indexOf(u' ');
  const QString rule = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
  if (rule.compare(u"CASCADE", Qt::CaseInsensitive) == 0) return frCascade;
  if (rule.compare(u"RESTRICT", Qt::CaseInsensitive) == 0) return frRestrict;
  if (rule.compare(u"SET NULL", Qt::CaseInsensitive) == 0) return frSetNull;
  if (rule.compare(u"SET DEFAULT", Qt::CaseInsensitive) == 0) return frSetDefault;
  return frNoAction;
}

QString MaxCheckCondition(const QString& text) {
  QString condition = text.trimmed();
  // "(a > 0)" becomes "a > 0". The size test keeps a bare "()" as it is.
  if (condition.size() > 2 && condition.startsWith(u'(') && condition.endsWith(u')'))
    condition = condition.mid(1, condition.size() - 2);
  // Splitting at the line feed and chopping a trailing carriage return accepts both line end
  // styles; the join below writes CRLF throughout. Blank lines at the end are dropped, but one
  // line is kept.
  QStringList lines = condition.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].endsWith(u'\r')) lines[i].chop(1);
    if (i > 0) {
      qsizetype start = 0;
      while (start < lines[i].size() && lines[i].at(start).isSpace()) ++start;
      lines[i] = QStringLiteral("      ") + lines[i].mid(start);
    }
  }
  while (lines.size() > 1 && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines.join(QStringLiteral("\r\n"));
}

void TMaxForeignKey::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TMaxForeignKeyPart::ClassRef());
}

TMaxForeignKey::TMaxForeignKey(TVGObject* parent) : TMetaForeignKey(parent) {
  // The same rule that GetDefaultDeleteRule reports, so a new key starts at its class default.
  SetDeleteRule(frRestrict);
}

void TMaxForeignKey::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKey::LoadFromQuery(query, flags);
  if (flags & rfRows) SetDeleteRule(MaxDeleteRule(Column(query, "delete_rule")));
}

void TMaxForeignKey::GetDropScript(QString& text, bool) {
  text = Terminated(this, QStringLiteral("ALTER TABLE %1\r\n  DROP FOREIGN KEY %2")
                              .arg(TableName(this), QuotedName(this, GetName())));
}

void TMaxForeignKeyPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKeyPart::LoadFromQuery(query, flags);
  SetReferencedFieldName(MaxCatalogName(Column(query, "REFCOLUMNNAME")));
  // The referenced table belongs to the key, but it arrives with the part rows, so each part
  // writes it to its parent as schema and table joined by a dot.
  if (auto* key = dynamic_cast<TMetaForeignKey*>(GetParentObject()))
    key->SetReferencedTableName(MaxCatalogName(Column(query, "REFSCHEMANAME")) + u'.' +
                                MaxCatalogName(Column(query, "REFTABLENAME")));
}

void TMaxCheck::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCheck::LoadFromQuery(query, flags);
  if (flags & rfRows) SetCondition(MaxCheckCondition(Column(query, "condition")));
}
