#pragma once
// The round trip of the metadata text parser: a metadata object of a server module writes its
// CREATE script, the parser reads the script's CREATE statement back, and the description must
// equal the one read off the object itself through the metadata model.
//
// Describe* read an object through the model's common interface; what that interface does not
// hold (the collation of a column, the schema of a referenced table, a prefix length of an index
// part) is left out of both sides by Comparable.

#include "MetaConstraints.h"
#include "MetaDefinitions.h"
#include "MetaEnum.h"
#include "MetaField.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaTable.h"
#include "MetaTrigger.h"
#include "QStringPrinter.h"
#include "uStatementParser.h"

#include <gtest/gtest.h>

#include <memory>

namespace roundtrip {

inline QString Text(TMetaObject* object, void (TMetaObject::*get)(QString&)) {
  QString text;
  (object->*get)(text);
  return text;
}

inline QString ConstraintName(IConstraintContainer* container) {
  TCommonConstraint* constraint = container ? container->GetConstraint() : nullptr;
  if (!constraint || constraint->IsSystemNamed()) return QString();
  QString name;
  constraint->GetConstraintName(name);
  return name;
}

inline QList<TMetaIndexPartDefinition> DescribeParts(TMetaIndex* index, TMetaDialect dialect) {
  QList<TMetaIndexPartDefinition> parts;
  TMetaIndexParts* columns = index->GetColumns();
  for (int i = 0; columns && i < columns->GetCount(); ++i) {
    TMetaIndexPart* part = columns->GetPart(i);
    TMetaIndexPartDefinition p;
    if (part->IsExpression())
      p.Expression = CanonicalSQLText(part->GetName(), dialect);
    else
      p.Column = part->GetName();
    p.Descending = part->GetSortOrder() == soDescending;
    parts << p;
  }
  return parts;
}

inline TMetaTableDefinition DescribeTable(TMetaTable* table, TMetaDialect dialect) {
  TMetaTableDefinition d;
  d.Name = table->GetName();
  TMetaObjectList* fields = table->GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = static_cast<TMetaField*>(fields->GetItem(i));
    TMetaColumnDefinition c;
    c.Name = field->GetName();
    QString text;
    field->GetDataTypeText(text);
    c.DataType = CanonicalSQLText(text, dialect);
    c.NotNull = field->IsNotNull();
    field->GetDefaultValue(text);
    c.DefaultValue = CanonicalSQLText(text, dialect);
    c.AutoIncrement = field->IsAutoIncrement();
    d.Columns << c;
  }
  TMetaObjectList* indexes = table->GetIndexes();
  for (int i = 0; indexes && i < indexes->GetCount(); ++i) {
    auto* index = static_cast<TMetaIndex*>(indexes->GetItem(i));
    if (!index->IsConstraint()) continue;
    TMetaConstraintDefinition k;
    k.Kind = index->IsPrimary() ? TMetaConstraintKind::PrimaryKey : TMetaConstraintKind::Unique;
    k.Name = ConstraintName(index);
    for (const TMetaIndexPartDefinition& part : DescribeParts(index, dialect)) k.Columns << part.Column;
    d.Constraints << k;
  }
  // A key column without a key index (SQLite's INTEGER PRIMARY KEY).
  if (std::none_of(d.Constraints.begin(), d.Constraints.end(),
                   [](const auto& k) { return k.Kind == TMetaConstraintKind::PrimaryKey; })) {
    TMetaConstraintDefinition k;
    for (int i = 0; fields && i < fields->GetCount(); ++i)
      if (auto* field = static_cast<TMetaField*>(fields->GetItem(i)); field->IsPrimaryKey())
        k.Columns << field->GetName();
    if (!k.Columns.isEmpty()) d.Constraints.prepend(k);
  }
  TMetaObjectList* keys = table->GetForeignKeys();
  for (int i = 0; keys && i < keys->GetCount(); ++i) {
    auto* key = static_cast<TMetaForeignKey*>(keys->GetItem(i));
    TMetaConstraintDefinition k;
    k.Kind = TMetaConstraintKind::ForeignKey;
    k.Name = ConstraintName(key);
    TMetaForeignKeyParts* parts = key->GetColumns();
    for (int p = 0; parts && p < parts->GetCount(); ++p) {
      k.Columns << parts->GetPart(p)->GetName();
      TMetaForeignKeyPart* part = parts->GetPart(p);
      QString referenced = part->GetReferencedFieldName();
      if (referenced.isEmpty() && part->GetReferencedField())
        referenced = part->GetReferencedField()->GetName();
      if (referenced.isEmpty())
        referenced =
            UnquoteMetaName(parts->GetReferencedNamesText(true, QStringLiteral("\n")).section(u'\n', p, p));
      k.RefColumns << referenced;
    }
    k.RefTable = key->GetForeignTableName().section(u'.', -1);
    if (key->GetDeleteRule() != key->KeyMethods()->GetDefaultDeleteRule())
      k.OnDelete = key->GetDeleteRuleText().toUpper();
    if (key->GetUpdateRule() != key->KeyMethods()->GetDefaultUpdateRule())
      k.OnUpdate = key->GetUpdateRuleText().toUpper();
    d.Constraints << k;
  }
  TMetaObjectList* checks = table->GetChecks();
  for (int i = 0; checks && i < checks->GetCount(); ++i) {
    auto* check = static_cast<TMetaCheck*>(checks->GetItem(i));
    TMetaConstraintDefinition k;
    k.Kind = TMetaConstraintKind::Check;
    k.Name = ConstraintName(check);
    k.Check = CanonicalSQLText(check->GetCondition(), dialect);
    d.Constraints << k;
  }
  return d;
}

inline TMetaIndexDefinition DescribeIndex(TMetaIndex* index, TMetaDialect dialect) {
  TMetaIndexDefinition d;
  d.Name = index->GetName();
  d.Table = index->GetTable() ? index->GetTable()->GetName() : QString();
  d.Unique = index->IsUnique();
  d.Parts = DescribeParts(index, dialect);
  return d;
}

inline TMetaViewDefinition DescribeView(TMetaView* view, TMetaDialect dialect) {
  TMetaViewDefinition d;
  d.Name = view->GetName();
  TMetaObjectList* fields = view->GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) d.Columns << fields->GetItem(i)->GetName();
  QString query;
  view->GetQueryText(query);
  d.Query = CanonicalSQLText(query, dialect);
  return d;
}

inline TMetaTriggerDefinition DescribeTrigger(TMetaTrigger* trigger, TMetaDialect dialect) {
  TMetaTriggerDefinition d;
  d.Name = trigger->GetName();
  if (TMetaObject* container = trigger->GetParentObject()) d.Table = container->GetName();
  TMetaTriggerType* type = trigger->GetTriggerType();
  d.Timing = type->StateIs(type->GetBeforeStateClass())  ? QStringLiteral("BEFORE")
             : type->StateIs(type->GetAfterStateClass()) ? QStringLiteral("AFTER")
                                                         : QStringLiteral("INSTEAD OF");
  QString events;
  trigger->GetEventsText(events);
  d.Events = events.toUpper().split(QStringLiteral(" OR "), Qt::SkipEmptyParts);
  d.Active = trigger->IsActive();
  QString body;
  trigger->GetBody(body);
  d.Body = CanonicalSQLText(body, dialect);
  return d;
}

// What the common interface cannot tell is taken out of a description.
inline TMetaDefinition Comparable(TMetaDefinition definition) {
  if (auto* t = std::get_if<TMetaTableDefinition>(&definition)) {
    t->Schema.clear();
    t->Temporary = false;
    for (TMetaColumnDefinition& c : t->Columns) {
      c.Collation.clear();
      c.Computed.clear();
    }
    for (TMetaConstraintDefinition& k : t->Constraints) k.RefSchema.clear();
    // Keys in the order primary, unique, foreign, check; within a kind as written.
    std::stable_sort(t->Constraints.begin(), t->Constraints.end(),
                     [](const auto& a, const auto& b) { return int(a.Kind) < int(b.Kind); });
    t->Indexes.clear();
  } else if (auto* i = std::get_if<TMetaIndexDefinition>(&definition)) {
    i->Schema.clear();
    i->TableSchema.clear();
    for (TMetaIndexPartDefinition& p : i->Parts) {
      p.Collation.clear();
      p.Length = 0;
    }
  } else if (auto* v = std::get_if<TMetaViewDefinition>(&definition)) {
    v->Schema.clear();
  } else if (auto* g = std::get_if<TMetaTriggerDefinition>(&definition)) {
    g->Schema.clear();
    g->TableSchema.clear();
    g->Events.sort();
  }
  return definition;
}

// The first statement of the script (split as the dialect's scripts are) that begins with CREATE.
template <typename Splitter>
QString CreateStatement(const QString& script) {
  TWideStringCharStream stream(script);
  std::unique_ptr<TStatementParser> splitter(
      TStatementParserClass::Of<Splitter>().Create(&stream, spoDiscardDelimiterCommands));
  while (!splitter->Eof()) {
    IScriptStatementPtr statement;
    splitter->GetNextStatement(statement);
    if (!statement || statement->IsEmpty()) continue;
    const QString text = statement->GetText().trimmed();
    if (text.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)) return text;
  }
  return QString();
}

// The object's CREATE script read back equals the object's own description.
template <typename Splitter>
void ExpectRoundTrip(TMetaObject* object, const TMetaDefinition& described, TMetaDialect dialect) {
  QString script;
  object->GetCreateScript(script);
  SCOPED_TRACE(script.toStdString());
  const QString statement = CreateStatement<Splitter>(script);
  ASSERT_FALSE(statement.isEmpty());
  TMetaDefinition parsed;
  try {
    parsed = ReadMetaDefinition(statement, dialect);
  } catch (const EMetaTextError& e) {
    FAIL() << e.Message().toStdString();
  }
  ASSERT_EQ(parsed.index(), described.index());
  const TMetaDefinition left = Comparable(parsed);
  TMetaDefinition right = Comparable(described);
  // A view whose text names no columns takes them from its query; the loaded view lists them
  // whether or not its text did, so they are compared only where the text states them.
  if (auto* v = std::get_if<TMetaViewDefinition>(&right);
      v && std::get<TMetaViewDefinition>(left).Columns.isEmpty())
    v->Columns.clear();
  EXPECT_EQ(MetaDefinitionText(left).toStdString(), MetaDefinitionText(right).toStdString());
  EXPECT_TRUE(left == right);
}

}  // namespace roundtrip
