/*
 * Loads the views and materialized views of a PostgreSQL schema and writes their scripts.
 * LoadFromQuery takes in the server's text and reloptions: the text goes through LayOutPgViewText,
 * the options are cut into name=value items, and the clause methods later turn these items back
 * into SQL. Both classes extend a base script by calling the base method first and then appending
 * what PostgreSQL needs, such as rules, column defaults, triggers or indexes. The order matters,
 * since the appended statements refer to the view that the base text creates.
 */
#include "PgViews.h"

#include "DBACoreClassManager.h"
#include "Host.h"
#include "MetaField.h"
#include "ModifyList.h"
#include "PgDatabase.h"
#include "PgDisplayProperties.h"
#include "PgObjects.h"
#include "PgSQLTextUtils.h"
#include "StringProcs.h"

namespace {

// Owner changes (2), renames (4) and ALTER ... SET (6) of a view are ALTER TABLE statements.
bool UsesTableKeyword(int purpose) {
  return purpose == 2 || purpose == 4 || purpose == 6;
}

// The server's text of a reloptions array, {name=value,...}, as its "name=value" items; a value
// of these options holds no comma.
QStringList RelOptionItems(const QString& text) {
  // For example {fillfactor=70,autovacuum_enabled=false} gives two items. An empty text and {}
  // both give an empty list, because empty parts are skipped.
  QString options = text.trimmed();
  if (options.startsWith(u'{') && options.endsWith(u'}')) options = options.mid(1, options.size() - 2);
  QStringList items;
  for (QString option : options.split(u',', Qt::SkipEmptyParts)) {
    option = option.trimmed();
    // The server puts double quotes around an array element that holds special characters; they
    // belong to the array text and not to the option.
    if (option.startsWith(u'"') && option.endsWith(u'"')) option = option.mid(1, option.size() - 2);
    items << option;
  }
  return items;
}

// "WITH (name='value', ...)\r\n": names and values as the server spells them, quoted so that none
// reads as SQL of its own; empty without options.
QString WithOptionsClause(TMetaDatabase* database, const QStringList& items) {
  if (items.isEmpty() || !database) return QString();
  QStringList options;
  for (const QString& option : items) {
    // The first equals sign separates name and value, so a=b=c is the name a with the value b=c.
    // An item without one becomes a bare name.
    const qsizetype equal = option.indexOf(u'=');
    const QString name = equal < 0 ? option : option.left(equal);
    options << database->QuoteIdentifier(name) +
                   (equal < 0 ? QString()
                              : QStringLiteral("='") + database->QuoteStringLiteral(option.mid(equal + 1)) +
                                    QLatin1Char('\''));
  }
  return QStringLiteral("WITH (%1)\r\n").arg(options.join(QStringLiteral(", ")));
}

}  // namespace

// The comparison ignores case on both sides of the version split. Before 7.3 the first four
// characters decide, so "_RETv1" counts as a system rule there but not on a later server; a name
// shorter than four characters cannot match.
bool IsPgSystemRuleName(const QString& name, bool atLeast73) {
  return atLeast73 ? name.compare(QLatin1String("_RETURN"), Qt::CaseInsensitive) == 0
                   : name.left(4).compare(QLatin1String("_RET"), Qt::CaseInsensitive) == 0;
}

// Each pass of the loop removes one semicolon and the blank lines it uncovers, so a text ending in
// ";", an empty line and ";" loses both. An empty text ends the loop at once.
QString LayOutPgViewText(TMetaObject* view, const QString& serverText) {
  // The server ends its definition with ";"; the CREATE statement adds its own terminator.
  QString definition = TrimBlankLines(serverText);
  while (definition.endsWith(u';')) definition = TrimBlankLines(definition.chopped(1));
  // The formatter works on a copy. If it fails, the wrap starts from the untouched definition,
  // whatever the formatter has done to the copy.
  QString text = definition;
  if (FormatSQLText(text, view)) return text;
  QString wrapped;
  WrapSelectText(definition, 80, wrapped);
  return TrimBlankLines(wrapped);
}

// ---------------------------------------------------------------------------------------------------
// TPgView

void TPgView::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  // Without a class manager the list stays as it was passed in. Field and trigger classes are
  // asked for with this class as the owner; the rule class needs no owner.
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return;
  const TDBACoreClassManagerMeta* kind = manager->ClassMethods();
  classes.Add(kind->GetFieldClass(TPgView::ClassRef()));
  classes.Add(kind->GetRuleClass());
  classes.Add(kind->GetTriggerClass(TPgView::ClassRef()));
}

void TPgView::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // The set is a bit mask in which the privilege kind is the bit number, so it has to be cleared
  // before the bits are added.
  privileges = 0;
  for (int kind : {pgpSelect, pgpInsert, pgpUpdate, pgpDelete, pgpReferences, pgpTrigger})
    privileges |= TPrivilegeSet(1) << kind;
  if (!IsServerVersion(8, 2, 0, 0)) privileges |= TPrivilegeSet(1) << pgpRule;
}

bool TPgView::IsSystem() {
  if (TMetaView::IsSystem()) return true;
  TMetaObject* schema = GetNameSpace();
  // The comparison with this keeps the call from recursing into itself should the view be returned
  // as its own namespace.
  return schema && schema != this && schema->IsSystem();
}

void TPgView::GetDefinition(QString& text) {
  TMetaView::GetDefinition(text);
  TMetaObjectList* rules = GetRules();
  // The version is asked once, before the loop, and decides how IsPgSystemRuleName reads each rule
  // name.
  const bool v73 = IsServerVersion(7, 3, 0, 0);
  for (int i = 0; rules && i < rules->GetCount(); ++i) {
    TMetaObject* rule = rules->GetMetaItem(i);
    if (IsPgSystemRuleName(rule->GetName(), v73)) continue;
    QString definition;
    rule->GetDefinition(definition);
    // A rule without text adds nothing, not even the blank line that would separate it.
    if (!definition.isEmpty()) text += QStringLiteral("\r\n\r\n") + definition;
  }
}

// Appends to the base script in a fixed order: first the column defaults, then the triggers. Both
// need the re-created view to exist when they run.
void TPgView::GetRecreateScript(QString& text) {
  TMetaView::GetRecreateScript(text);
  // Inserts through the view take its columns' own defaults, which the drop takes with it.
  TMetaObjectList* fields = GetFields();
  TMetaDatabase* database = GetDatabase();
  for (int i = 0; fields && database && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMetaField*>(fields->GetItem(i));
    // New and deleted columns are passed over, so the script restores the defaults of columns that
    // were loaded and are staying.
    if (!field || field->IsNew() || field->IsDeleted() || !field->HasDefaultValue()) continue;
    QString value;
    field->GetDefaultValue(value);
    if (value.trimmed().isEmpty()) continue;
    // The three values go into one arg call, which replaces the markers in a single pass. With
    // chained calls a "%1" inside a default such as 'a%1' would be taken for a marker.
    AppendParagraph(
        text, QStringLiteral("ALTER VIEW %1\r\n  ALTER COLUMN %2\r\n  SET DEFAULT %3;")
                  .arg(GetDisplayName(1), database->QuoteIdentifier(field->GetName()), value.trimmed()));
  }
  TMetaObjectList* triggers = GetTriggers();
  for (int i = 0; triggers && i < triggers->GetCount(); ++i) {
    TMetaObject* trigger = triggers->GetMetaItem(i);
    if (trigger->IsNew() || trigger->IsDeleted()) continue;
    QString definition;
    trigger->GetDefinition(definition);
    AppendParagraph(text, TrimBlankLines(definition));
  }
}

void TPgView::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaView::LoadFromQuery(query, flags);
  // Without one of these flags the load stops here, and the query text and options keep their
  // earlier values.
  if (!(flags & (rfRows | 4))) return;
  SetQueryText(LayOutPgViewText(this, query->GetString(QStringLiteral("def"))));
  // Both fields are cleared before the test for the reloptions column, so a reload from a query
  // without it leaves no options of an earlier load behind.
  FOptions.clear();
  FCheckOptionKind.clear();
  if (!query->FieldExists(QStringLiteral("reloptions"))) return;
  for (const QString& option : RelOptionItems(query->GetString(QStringLiteral("reloptions")))) {
    const qsizetype equal = option.indexOf(u'=');
    // The check option is kept apart from the others because it is scripted after the query and
    // not in the WITH list. An item check_option=local is stored as LOCAL, the upper case that
    // GetCheckOptionClause compares with.
    if (equal > 0 && option.left(equal).compare(QLatin1String("check_option"), Qt::CaseInsensitive) == 0)
      FCheckOptionKind = option.mid(equal + 1).toUpper();
    else
      FOptions << option;
  }
}

void TPgView::GetDefinitionClause(int position, QString& text) {
  TMetaView::GetDefinitionClause(position, text);
  // Appended to what the base gives for this position, unlike the materialized view, which
  // replaces it.
  if (position == 1) text += WithOptionsClause(GetDatabase(), FOptions);
}

void TPgView::GetCheckOptionClause(QString& text) {
  if (FCheckOptionKind == u"LOCAL" || FCheckOptionKind == u"CASCADED")
    text = QStringLiteral("WITH %1 CHECK OPTION").arg(FCheckOptionKind);
  else
    TMetaView::GetCheckOptionClause(text);
}

void TPgView::Assign(TObject* source) {
  TMetaView::Assign(source);
  // A source that is null or of another class fails the cast, and then the base assignment is the
  // whole effect.
  if (auto* other = dynamic_cast<TPgView*>(source); other && other != this) {
    FOptions = other->FOptions;
    FCheckOptionKind = other->FCheckOptionKind;
  }
}

void TPgView::GetTypeKeyword(int purpose, QString& text) {
  // The grant case is tested first and yields an empty keyword; purposes that neither test claims
  // fall through to the base.
  if (purpose == kpGrant)
    text.clear();
  else if (UsesTableKeyword(purpose))
    text = QStringLiteral("TABLE");
  else
    TMetaView::GetTypeKeyword(purpose, text);
}

// ---------------------------------------------------------------------------------------------------
// TPgMaterializedView

TVGDisplayPropertiesClass TPgMaterializedView::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgMaterializedViewDisplayProperties::ClassRef();
}

void TPgMaterializedView::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  if (TDBACoreClassManager* manager = GetClassManager())
    classes.Add(manager->ClassMethods()->GetFieldClass(TPgMaterializedView::ClassRef()));
}

void TPgMaterializedView::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = 0;
  for (int kind : {pgpSelect, pgpInsert, pgpUpdate, pgpDelete, pgpReferences, pgpTrigger, pgpTruncate})
    privileges |= TPrivilegeSet(1) << kind;
}

void TPgMaterializedView::SetPopulated(bool value) {
  // On a view that already exists the call is silently ignored; loading and Assign write
  // FPopulated directly.
  if (IsNew()) FPopulated = value;
}

void TPgMaterializedView::SetTableSpace(const QString& value) {
  // Setting the same name again records no change, so no ALTER statement arises from it.
  if (value == FTableSpace) return;
  PropertyChanged(pdMViewTableSpace);
  FTableSpace = value;
}

void TPgMaterializedView::Assign(TObject* source) {
  TMetaMView::Assign(source);
  auto* other = dynamic_cast<TPgMaterializedView*>(source);
  if (!other || other == this) return;
  FPopulated = other->FPopulated;
  FOptions = other->FOptions;
  // The tablespace goes through its setter, so a difference from the source is recorded as a
  // change; the two fields above are plain copies.
  SetTableSpace(other->FTableSpace);
}

QString TPgMaterializedView::DatabaseTableSpace() {
  auto* database = dynamic_cast<TPgDatabase*>(GetDatabase());
  return database ? database->GetTableSpace() : QString();
}

void TPgMaterializedView::GetCreateKeyword(QString& text) {
  TMetaMView::GetCreateKeyword(text);
  text += QStringLiteral(" MATERIALIZED");
}

void TPgMaterializedView::GetDefinitionClause(int position, QString& text) {
  // The base is not asked here, so positions other than 1 and 5 yield an empty text.
  text.clear();
  if (position == 1) {
    const QString tableSpace = FTableSpace.trimmed();
    TMetaDatabase* database = GetDatabase();
    // The storage parameters (fillfactor, autovacuum settings) a re-create keeps.
    text = WithOptionsClause(database, FOptions);
    // The storage parameters come first because PostgreSQL's grammar wants WITH before TABLESPACE.
    // A view in the database's own tablespace gets no clause: with the database in pg_default, a
    // view in pg_default adds nothing and one in fast adds TABLESPACE fast.
    if (!tableSpace.isEmpty() && tableSpace != DatabaseTableSpace())
      text += QStringLiteral("TABLESPACE ") +
              (database ? database->QuoteIdentifier(tableSpace) : tableSpace) + QStringLiteral("\r\n");
  } else if (position == 5 && !FPopulated) {
    text = QStringLiteral("\r\nWITH NO DATA");
  }
}

void TPgMaterializedView::GetDefinition(QString& text) {
  TMetaMView::GetDefinition(text);
  TMetaObjectList* indexes = GetIndexes();
  for (int i = 0; indexes && i < indexes->GetCount(); ++i) {
    QString index;
    indexes->GetMetaItem(i)->GetDefinition(index);
    text += QStringLiteral("\r\n\r\n") + index;
  }
}

void TPgMaterializedView::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  // A detail other than the tablespace is left to the base, and text is then whatever the base
  // wrote.
  if (item->Detail != pdMViewTableSpace) {
    TMetaMView::GetAlterPropertyScript(item, text);
    return;
  }
  TMetaDatabase* database = GetDatabase();
  text = QStringLiteral("ALTER MATERIALIZED VIEW %1\r\n  SET TABLESPACE %2;")
             .arg(GetDisplayName(1), database ? database->QuoteIdentifier(FTableSpace) : FTableSpace);
}

void TPgMaterializedView::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaMView::LoadFromQuery(query, flags);
  const bool v93 = IsServerVersion(9, 3, 0, 0);
  if (v93) {
    const QString tableSpace = query->GetString(QStringLiteral("tablespace"));
    // An empty name means the database's default tablespace, so that name is filled in. The field
    // is set directly, because a load must not be recorded as a change, and this happens whatever
    // the flags are.
    FTableSpace = tableSpace.isEmpty() ? DatabaseTableSpace() : tableSpace;
  }
  if (!(flags & (rfRows | 4))) return;
  QString text = LayOutPgViewText(this, query->GetString(QStringLiteral("def")));
  while (text.endsWith(u' ') || text.endsWith(u'\t')) text.chop(1);
  SetQueryText(text);
  // Servers before 9.3 leave FPopulated at its present value.
  if (v93) FPopulated = query->GetBooleanDef(QStringLiteral("ispopulated"), true);
  FOptions = query->FieldExists(QStringLiteral("reloptions"))
                 ? RelOptionItems(query->GetString(QStringLiteral("reloptions")))
                 : QStringList();
}

qint64 TPgMaterializedView::GetReturnRuleOid() {
  THost* host = GetHost();
  // An OID of 0 means there is no server object to look up, so no query is sent.
  if (!host || GetOID() == 0) return 0;
  QString value;
  host->GetSingleValue(
      QStringLiteral("SELECT oid\r\nFROM pg_rewrite\r\nWHERE (rulename = '_RETURN') and (ev_class = %1);")
          .arg(GetOID()),
      value);
  // An empty result converts to 0, which is also the answer for a missing rule.
  return value.toLongLong();
}
