/*
 * Builds the SQL text of the triggers that stand in for one foreign key.
 * BuildForeignKeyTriggerScript puts temporary trigger objects into the tables' trigger lists, has
 * the generator fill them, collects their definitions and takes them out again. The generator
 * picks a maker for each trigger by the key's update and delete rules. Make then runs the fixed
 * sequence of name, timing and event, and body, while the subclasses supply the parts that differ.
 * The makers share the column lists from PartNames, where entry i of the key belongs to entry i of
 * the referenced columns.
 */
#include "SlFKTriggerGenerator.h"

#include "SlDDLRoutines.h"
#include "StringProcs.h"
#include "uException.h"

#include <QMap>

// The result is itself a template, filled later by ExpandForeignKeyTriggerName. For a key
// orders.customer_id to customers it ends as orders_customer_id_bi_fk_customers.
QString GetDefaultInsertTriggerName() {
  return QStringLiteral("%1_%2_bi_fk_%3").arg("%CHILD%", "%CHILD_FIELDS%", "%PARENT%");
}

QString GetDefaultUpdateTriggerName() {
  return QStringLiteral("%1_%2_bu_fk_%3").arg("%CHILD%", "%CHILD_FIELDS%", "%PARENT%");
}

// The parent comes first here because this trigger sits on the referenced table:
// customers_id_bd_fkr_orders for a key from orders to customers.id.
QString GetDefaultRefDeleteTriggerName() {
  return QStringLiteral("%1_%2_bd_fkr_%3").arg("%PARENT%", "%PARENT_FIELDS%", "%CHILD%");
}

QString GetDefaultRefUpdateTriggerName() {
  return QStringLiteral("%1_%2_au_fkr_%3").arg("%PARENT%", "%PARENT_FIELDS%", "%CHILD%");
}

namespace {

// A key without a table gives an empty name rather than a failure, so names and messages can still
// be built.
QString KeyTableName(TSlForeignKey* key) {
  TMetaTable* table = key->GetTable();
  return table ? table->GetName() : QString();
}

// "REFERENCES parent" without columns references the parent's primary key, in the key's own
// column order (which the table's column order need not follow).
QStringList ParentPrimaryKey(TSlForeignKey* key) {
  QMap<int, QString> byPosition;
  TMetaDatabase* database = key->GetDatabase();
  THost* host = database ? database->GetHost() : nullptr;
  if (host && host->GetConnected())
    host->QueryForEach(
        QStringLiteral("PRAGMA main.table_info(%1)").arg(SlQuoteLiteral(key->GetForeignTableName())), 0,
        [&byPosition](TEngQuery* query, int) {
          const int position = query->GetIntegerDef(QStringLiteral("pk"), 0);
          if (position > 0) byPosition.insert(position, query->GetString(QStringLiteral("name")));
        });
  QStringList names = byPosition.values();
  if (names.isEmpty())
    if (auto* parent = dynamic_cast<TMetaFieldContainer*>(key->GetForeignTable()))
      parent->GetPrimaryKeyFieldNames(names);
  return names;
}

// With referenced false these are the key's own column names; with true, the parent's. Both lists
// follow the order of the key's parts, so callers may pair them by index. Asking for the
// referenced names can query the database and can throw.
QStringList PartNames(TSlForeignKey* key, bool referenced) {
  QStringList names;
  TMetaForeignKeyParts* parts = key->GetColumns();
  bool unnamed = false;
  for (int i = 0; parts && i < parts->GetCount(); ++i) {
    names << (referenced ? parts->GetPart(i)->GetReferencedFieldName() : parts->GetPart(i)->GetName());
    // One part without a referenced name is enough: the whole list is then replaced by the
    // parent's primary key, not just the gap.
    unnamed = unnamed || names.last().isEmpty();
  }
  if (!referenced || !unnamed) return names;
  const QStringList primaryKey = ParentPrimaryKey(key);
  // Triggers comparing with nothing would be invalid SQL, or enforce another key than this one.
  if (primaryKey.size() != names.size())
    throw Exception(
        QStringLiteral("The foreign key \"%1\" of table \"%2\" names no referenced columns, and the "
                       "primary key of table \"%3\" does not match its %4 column(s).")
            .arg(key->GetName(), KeyTableName(key), key->GetForeignTableName())
            .arg(names.size()));
  return primaryKey;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Makers

void TSlForeignTriggerMaker::Make() {
  // Key is tested before CanMake, since an override reads it. A missing trigger is a normal case:
  // the parent's two are null when the referenced table is not known as an object.
  if (!Key || !Options || !Trigger || !CanMake()) return;
  Trigger->SetObjectName(ExpandName());
  // Must come before BuildBody: the message inside the body is worded by the event set here.
  SetupTrigger();
  QString body;
  BuildBody(body);
  // The closing semicolon is added here, so BuildBody has to deliver one statement without it.
  Trigger->SetBody(QStringLiteral("BEGIN\r\n  ") + body + QStringLiteral(";\r\nEND"));
}

// Both column lists are worked out even if the template has no placeholder for them, so the
// exception of PartNames can come from here too.
QString ExpandForeignKeyTriggerName(TSlForeignKey* key, const QString& nameTemplate) {
  QString name = nameTemplate;
  name.replace(QStringLiteral("%PARENT%"), key->GetForeignTableName());
  name.replace(QStringLiteral("%CHILD%"), KeyTableName(key));
  name.replace(QStringLiteral("%PARENT_FIELDS%"), PartNames(key, true).join(QLatin1Char('_')));
  name.replace(QStringLiteral("%CHILD_FIELDS%"), PartNames(key, false).join(QLatin1Char('_')));
  return name;
}

QString TSlForeignTriggerMaker::ExpandName() {
  return ExpandForeignKeyTriggerName(Key, Options->NameTemplate);
}

// Reads the trigger's event, so it is valid only after SetupTrigger. Any event other than 0 and 1
// is worded as UPDATE, which covers the 3 that the update makers set.
QString TSlForeignTriggerMaker::Message() {
  const QString event = Trigger->Event == 0   ? QStringLiteral("INSERT")
                        : Trigger->Event == 1 ? QStringLiteral("DELETE")
                                              : QStringLiteral("UPDATE");
  return QStringLiteral("%1 statement conflicted with COLUMN REFERENCE constraint [%2].")
      .arg(event, QStringLiteral("%1 -> %2").arg(KeyTableName(Key), Key->GetForeignTableName()));
}

// A scalar subquery without a row is NULL. With childrenExist false the trigger therefore aborts
// when no row is found (parent missing), with true when one is found (child left behind). If the
// condition fails, CASE has no ELSE and the SELECT just yields NULL. The guard is joined with AND,
// so one containing OR must bring its own parentheses.
QString TSlForeignTriggerMaker::CheckBody(const QString& table, const QString& condition, bool childrenExist,
                                          const QString& guard) {
  return QStringLiteral("SELECT CASE") + QStringLiteral("\r\n    ") + QStringLiteral("WHEN ") +
         (guard.isEmpty() ? QString() : guard + QStringLiteral(" AND ")) +
         QStringLiteral("(SELECT 1 FROM %1 WHERE %2)").arg(table, condition) + QStringLiteral(" IS ") +
         (childrenExist ? QStringLiteral("NOT ") : QString()) + QStringLiteral("NULL") +
         QStringLiteral("\r\n    ") + QStringLiteral("THEN ") +
         QStringLiteral("RAISE(ABORT, %1)").arg(SlQuoteLiteral(Message())) + QStringLiteral("\r\n  END");
}

// Ignores case, as SQLite does for table names: Node and node are the same table.
bool TSlForeignTriggerMaker::SelfReferencing() {
  return KeyTableName(Key).compare(Key->GetForeignTableName(), Qt::CaseInsensitive) == 0;
}

// IS treats two NULLs as equal and yields true or false, not NULL, so callers can put NOT in front
// without the whole condition turning NULL.
QString TSlForeignTriggerMaker::SameRow(const QStringList& columns, const QString& row) {
  const QStringList referenced = ReferencedColumns();
  QStringList same;
  for (int i = 0; i < columns.size() && i < referenced.size(); ++i)
    same << QStringLiteral("%1.%2 IS %1.%3").arg(row, columns.at(i), referenced.at(i));
  return same.join(QStringLiteral(" AND "));
}

QString TSlForeignTriggerMaker::Quote(const QString& name) {
  TMetaDatabase* database = Key->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

QStringList TSlForeignTriggerMaker::KeyColumns() {
  QStringList names = PartNames(Key, false);
  for (QString& name : names) name = Quote(name);
  return names;
}

QStringList TSlForeignTriggerMaker::ReferencedColumns() {
  QStringList names = PartNames(Key, true);
  for (QString& name : names) name = Quote(name);
  return names;
}

// For orders.cust referencing customers.id, quotes aside, the check reads: WHEN NEW.cust IS NOT
// NULL AND (SELECT 1 FROM customers WHERE customers.id = NEW.cust) IS NULL THEN RAISE. With two
// columns, a NULL in either makes the guard false and the row passes.
void TSlSelfForeignTriggerMaker::BuildBody(QString& text) {
  const QString parent = Quote(Key->GetForeignTableName());
  const QStringList columns = KeyColumns();
  const QStringList referenced = ReferencedColumns();
  QStringList conditions;
  // A row with NULL in any of the key's columns references nothing and is let through, as SQLite
  // itself lets it through.
  QStringList present;
  for (int i = 0; i < columns.size() && i < referenced.size(); ++i) {
    conditions << QStringLiteral("%1.%2 = NEW.%3").arg(parent, referenced.at(i), columns.at(i));
    present << QStringLiteral("NEW.%1 IS NOT NULL").arg(columns.at(i));
  }
  // A row of a self-referencing key may reference itself: SQLite checks once the row is written.
  if (SelfReferencing()) present << QStringLiteral("NOT (%1)").arg(SameRow(columns, QStringLiteral("NEW")));
  text = CheckBody(parent, conditions.join(QStringLiteral(" AND ")), false,
                   present.join(QStringLiteral(" AND ")));
}

void TSlSelfInsertForeignTriggerMaker::SetupTrigger() {
  Trigger->SetTiming(sttBefore);
  Trigger->SetEvent(0);
}

void TSlSelfUpdateForeignTriggerMaker::SetupTrigger() {
  Trigger->SetTiming(sttBefore);
  Trigger->SetEvent(3);
  // Limits the trigger to updates that name a key column; others cannot break the reference and
  // skip the check.
  Trigger->SetUpdateColumns(KeyColumns().join(QStringLiteral(", ")));
}

bool TSlRefForeignTriggerMaker::CanMake() {
  return Key->GetForeignTable() != nullptr;
}

// The same text serves as a WHERE condition, joined with AND, and as a SET list, joined with
// commas. As a condition, "=" does not match NULL, so child rows without a reference are left
// alone.
QStringList TSlRefForeignTriggerMaker::Pairs(const QString& row) {
  const QStringList columns = KeyColumns();
  const QStringList referenced = ReferencedColumns();
  QStringList pairs;
  for (int i = 0; i < columns.size() && i < referenced.size(); ++i)
    pairs << QStringLiteral("%1 = %2.%3").arg(columns.at(i), row, referenced.at(i));
  return pairs;
}

// The exclusion is one extra entry after the pairs. The cascading delete relies on that position
// when it cuts the pairs off.
QStringList TSlRefForeignTriggerMaker::ChildPairs(const QString& row) {
  QStringList pairs = Pairs(row);
  // The parent row itself, in a self-referencing key, is no child left behind.
  if (SelfReferencing()) {
    QStringList same;
    for (const QString& column : ReferencedColumns()) same << QStringLiteral("%1 IS %2.%1").arg(column, row);
    pairs << QStringLiteral("NOT (%1)").arg(same.join(QStringLiteral(" AND ")));
  }
  return pairs;
}

QString TSlRefForeignTriggerMaker::ChildrenExistBody(bool keyChanged) {
  // An update that leaves the key as it was (another column of the row, or the key set to itself)
  // strands no child row.
  return CheckBody(Quote(KeyTableName(Key)), ChildPairs(QStringLiteral("OLD")).join(QStringLiteral(" AND ")),
                   true, keyChanged ? KeyChanged() : QString());
}

// IS NOT also counts a change from or to NULL. Two columns give (OLD.a IS NOT NEW.a OR OLD.b IS
// NOT NEW.b); the parentheses are needed because callers append further conditions with AND.
QString TSlRefForeignTriggerMaker::KeyChanged() {
  QStringList changed;
  for (const QString& column : ReferencedColumns())
    changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(column);
  return changed.size() > 1 ? QLatin1Char('(') + changed.join(QStringLiteral(" OR ")) + QLatin1Char(')')
                            : changed.join(QString());
}

QString TSlRefForeignTriggerMaker::SetBody(bool toDefault, bool keyChanged) {
  TMetaTable* table = Key->GetTable();
  TMetaObjectList* fields = table ? table->GetFields() : nullptr;
  QStringList assignments;
  for (const QString& name : PartNames(Key, false)) {
    // Stays NULL for SET NULL, and for SET DEFAULT when the column has no default or its field is
    // not found.
    QString value = QStringLiteral("NULL");
    auto* field = fields ? dynamic_cast<TMetaField*>(fields->FindObject(name)) : nullptr;
    if (toDefault && field && field->HasDefaultValue()) {
      field->GetDefaultValue(value);
      // The parentheses keep a default that is an expression together as one value in the SET
      // list.
      value = QLatin1Char('(') + value.trimmed() + QLatin1Char(')');
    }
    assignments << QStringLiteral("%1 = %2").arg(Quote(name), value);
  }
  // On delete, a self-referencing row is left out: SQLite leaves the outcome undefined when a
  // BEFORE DELETE trigger modifies the row about to go. On update the row stays in, as its own
  // reference must be reset too.
  QStringList conditions = keyChanged ? Pairs(QStringLiteral("OLD")) : ChildPairs(QStringLiteral("OLD"));
  if (keyChanged) conditions.prepend(KeyChanged());
  return QStringLiteral("UPDATE ") + (table ? table->GetDisplayName(1) : QString()) +
         QStringLiteral("\r\n  SET ") + assignments.join(QStringLiteral(",\r\n    ")) +
         QStringLiteral("\r\n  WHERE ") + conditions.join(QStringLiteral(" AND\r\n    "));
}

void TSlRefDeleteForeignTriggerMaker::SetupTrigger() {
  Trigger->SetTiming(sttBefore);
  Trigger->SetEvent(1);
}

void TSlRefDeleteCascadeForeignTriggerMaker::BuildBody(QString& text) {
  TMetaTable* table = Key->GetTable();
  const QString child = table ? table->GetDisplayName(1) : QString();
  if (!SelfReferencing()) {
    text = QStringLiteral("DELETE FROM ") + child + QStringLiteral("\r\n  WHERE ") +
           Pairs(QStringLiteral("OLD")).join(QStringLiteral(" AND\r\n    "));
    return;
  }
  // A trigger does not fire itself again, so deleting the direct children would leave their own
  // children behind: the whole subtree below the row goes in one statement.
  const QStringList columns = KeyColumns();
  // The recursive set s starts with the deleted row's key and adds the key of each row that refers
  // to a member. With rows 1, 2 (parent 1) and 3 (parent 2), deleting 1 gives s = 1, 2, 3, and
  // rows 2 and 3 match by their parent. UNION drops repeats, so a cycle of references ends.
  const QStringList referenced = ReferencedColumns();
  QStringList keys, start, step, join, match;
  for (int i = 0; i < columns.size() && i < referenced.size(); ++i) {
    const QString key = QStringLiteral("k%1").arg(i + 1);
    keys << key;
    start << QStringLiteral("OLD.%1").arg(referenced.at(i));
    step << QStringLiteral("d.%1").arg(referenced.at(i));
    join << QStringLiteral("d.%1 = s.%2").arg(columns.at(i), key);
    match << QStringLiteral("%1 = s.%2").arg(columns.at(i), key);
  }
  const QString subtree =
      QStringLiteral("WITH RECURSIVE s(%1) AS (SELECT %2 UNION SELECT %3 FROM %4 AS d JOIN s ON %5) ")
          .arg(keys.join(QStringLiteral(", ")), start.join(QStringLiteral(", ")),
               step.join(QStringLiteral(", ")), child, join.join(QStringLiteral(" AND ")));
  // Skips the direct pairs, one per key column, and keeps only the clause that excludes the row
  // being deleted; the subtree test takes the pairs' place.
  QStringList conditions = ChildPairs(QStringLiteral("OLD")).mid(columns.size());
  // The WITH stands inside the EXISTS subquery because SQLite does not accept it at the head of a
  // statement in a trigger.
  conditions.prepend(QStringLiteral("EXISTS (") + subtree + QStringLiteral("SELECT 1 FROM s WHERE ") +
                     match.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
  text = QStringLiteral("DELETE FROM ") + child + QStringLiteral("\r\n  WHERE ") +
         conditions.join(QStringLiteral(" AND\r\n    "));
}

void TSlRefUpdateForeignTriggerMaker::SetupTrigger() {
  // AFTER matters for cascading: updating the child rows fires the child's own update trigger,
  // which looks for a parent with the new key. When 5 becomes 7, the parent must already hold 7 or
  // that check would abort.
  Trigger->SetTiming(sttAfter);
  Trigger->SetEvent(3);
  Trigger->SetUpdateColumns(ReferencedColumns().join(QStringLiteral(", ")));
}

void TSlRefUpdateCascadeForeignTriggerMaker::BuildBody(QString& text) {
  TMetaTable* table = Key->GetTable();
  text = QStringLiteral("UPDATE ") + (table ? table->GetDisplayName(1) : QString()) +
         QStringLiteral("\r\n  SET ") + Pairs(QStringLiteral("NEW")).join(QStringLiteral(",\r\n    ")) +
         QStringLiteral("\r\n  WHERE ") + Pairs(QStringLiteral("OLD")).join(QStringLiteral(" AND\r\n    "));
}

// ---------------------------------------------------------------------------------------------------
// Generator

void TSlForeignTriggerGenerator::Generate() {
  const auto run = [](TSlForeignTriggerMaker&& maker) { maker.Make(); };
  // Triggers that refused what the key sets to NULL, or cascaded what it keeps, would not be the key.
  const quint8 updateRule = Key ? Key->GetUpdateRule() : quint8(frNoAction);
  // SET NULL and SET DEFAULT win over the cascade option, which only matters for a key with
  // another rule. Without a key the rule is a placeholder, as Make then does nothing.
  const quint8 deleteRule = Key ? Key->GetDeleteRule() : quint8(frNoAction);
  if (updateRule == frSetNull || updateRule == frSetDefault)
    run(TSlRefUpdateSetForeignTriggerMaker(Key, RefUpdateOptions, RefUpdateTrigger,
                                           updateRule == frSetDefault));
  else if (updateRule == frCascade || (RefUpdateOptions && RefUpdateOptions->Cascade))
    run(TSlRefUpdateCascadeForeignTriggerMaker(Key, RefUpdateOptions, RefUpdateTrigger));
  else
    run(TSlRefUpdateForeignTriggerMaker(Key, RefUpdateOptions, RefUpdateTrigger));
  if (deleteRule == frSetNull || deleteRule == frSetDefault)
    run(TSlRefDeleteSetForeignTriggerMaker(Key, RefDeleteOptions, RefDeleteTrigger,
                                           deleteRule == frSetDefault));
  else if (deleteRule == frCascade || (RefDeleteOptions && RefDeleteOptions->Cascade))
    run(TSlRefDeleteCascadeForeignTriggerMaker(Key, RefDeleteOptions, RefDeleteTrigger));
  else
    run(TSlRefDeleteForeignTriggerMaker(Key, RefDeleteOptions, RefDeleteTrigger));
  run(TSlSelfInsertForeignTriggerMaker(Key, InsertOptions, InsertTrigger));
  run(TSlSelfUpdateForeignTriggerMaker(Key, UpdateOptions, UpdateTrigger));
}

QString BuildForeignKeyTriggerScript(TSlForeignKey* key, const QString& insertTemplate,
                                     const QString& updateTemplate, const QString& refDeleteTemplate,
                                     const QString& refUpdateTemplate, bool cascadeDelete,
                                     bool cascadeUpdate) {
  VG_ASSERT(key != nullptr, "DBASQLiteFKTriggerGenerator: no foreign key");
  TSlForeignTriggerMakerOptions insert(insertTemplate, false);
  TSlForeignTriggerMakerOptions update(updateTemplate, false);
  TSlForeignTriggerMakerOptions refDelete(refDeleteTemplate, cascadeDelete);
  TSlForeignTriggerMakerOptions refUpdate(refUpdateTemplate, cascadeUpdate);
  // The triggers stand in the tables' trigger lists while they are written (their ON clause names
  // the table), and leave them again afterwards.
  QList<QPair<TMetaObjectList*, TSlTrigger*>> made;
  const auto newTrigger = [&made](TMetaObject* table) -> TSlTrigger* {
    auto* container = dynamic_cast<TMetaFieldContainer*>(table);
    TMetaObjectList* triggers = container ? container->GetTriggers() : nullptr;
    auto* trigger = triggers ? dynamic_cast<TSlTrigger*>(triggers->AddNew()) : nullptr;
    // Recorded at once, so freeMade also finds the triggers added before a later step throws.
    if (trigger) made << qMakePair(triggers, trigger);
    return trigger;
  };
  const auto freeMade = [&made] {
    // The index is looked up anew for each trigger, because removing one shifts those behind it in
    // the same list.
    for (const auto& [list, trigger] : made) list->Delete(list->IndexOf(trigger));
    made.clear();
  };
  QString script;
  // Building names and bodies can throw, for instance when the parent's primary key does not fit
  // the key's columns. The tables must lose the temporary triggers in that case as well, hence the
  // cleanup before the exception goes on.
  try {
    TSlForeignTriggerGenerator generator;
    generator.Key = key;
    generator.InsertOptions = &insert;
    generator.UpdateOptions = &update;
    generator.RefDeleteOptions = &refDelete;
    generator.RefUpdateOptions = &refUpdate;
    if (TMetaObject* parent = key->GetForeignTable()) {
      generator.RefUpdateTrigger = newTrigger(parent);
      generator.RefDeleteTrigger = newTrigger(parent);
    }
    generator.InsertTrigger = newTrigger(key->GetTable());
    generator.UpdateTrigger = newTrigger(key->GetTable());
    generator.Generate();
    for (TSlTrigger* trigger : {generator.RefUpdateTrigger, generator.RefDeleteTrigger,
                                generator.InsertTrigger, generator.UpdateTrigger}) {
      if (!trigger) continue;
      QString part;
      // The definition has to be read while the trigger is still in its table's list, so the
      // cleanup follows this loop.
      trigger->GetDefinition(part);
      AppendWithSeparator(script, part.trimmed(), QStringLiteral("\r\n\r\n"));
    }
  } catch (...) {
    freeMade();
    throw;
  }
  freeMade();
  return script;
}
