/*
 * Reads table and view triggers from catalog rows and turns them back into SQL. LoadFromQuery
 * stores the body without its AS keyword, and BuildTriggerScript adds the keyword again around the
 * current timing, events, activity and position. GetAlterPropertyScript chooses between that full
 * ALTER and the short activation statement, so that one change of a trigger is not written twice.
 * The default body contains a caret mark, which each user of it in this code strips before storing
 * or scripting the text.
 */
#include "DBAIbFbTrigger.h"

#include "IbFbDatabase.h"
#include "IbFbTables.h"
#include "StringProcs.h"

// ---------------------------------------------------------------------------------------------------
// TIbFbTriggerType

void TIbFbTriggerType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTriggerType::LoadFromQuery(query, flags);
  // A row without the column leaves the timing as the base class set it.
  if (!query->FieldExists(QStringLiteral("T_TYPE"))) return;
  const int type = IbFbRowInt(query, QStringLiteral("T_TYPE"), 0);
  // Type 1 is BEFORE and type 2 is AFTER. DDL triggers use the opposite parity, so the two readers
  // cannot share this test.
  SetStateClass(type % 2 != 0 ? GetBeforeStateClass() : GetAfterStateClass());
}

// ---------------------------------------------------------------------------------------------------
// TIbFbTrigger

void TIbFbTrigger::SetPosition(int value) {
  if (value == FPosition) return;
  // Reported before the field is written, and only for a real difference; setting the same
  // position again leaves the trigger unmodified.
  PropertyChanged(mdChanged);
  FPosition = value;
}

void TIbFbTrigger::GetDefaultBody(QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  // Without a database the server is taken for Firebird, the only kind this program connects to.
  const QString statement = !database || database->IsFirebirdServer()
                                ? QStringLiteral("/* Trigger text */")
                                : QStringLiteral("POST_EVENT '%1';").arg(EscapeQuotes(GetName()));
  // The bar marks the caret and is not SQL. Callers remove every bar from the result, so a default
  // text that uses the || operator would lose it too.
  text = QStringLiteral("BEGIN\r\n  |%1\r\nEND").arg(statement);
}

QString TIbFbTrigger::GetDisplayName(int) {
  // The mode passed in is ignored; 0 is used for any caller.
  return TMetaTrigger::GetDisplayName(0);
}

void TIbFbTrigger::AssignDefaultName() {
  TVGObjectList* own = GetOwnerList();
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  // The case setting is applied before the table name is put in front, so it changes only the type
  // word and the table name keeps its own case.
  QString base = TypeNameForNames();
  if (database && database->UpperCaseNewNames())
    base = base.toUpper();
  else if (database && database->LowerCaseNewNames())
    base = base.toLower();
  TMetaObject* table = GetParentObject();
  if (table) base = table->GetName() + u'_' + base;
  // Trigger names are one namespace in the database: the name must not be taken by a trigger of
  // another table or view, nor by a database trigger.
  TMetaObject* schema = database ? database->GetDefaultNameSpace() : nullptr;
  // Looks from the cheapest place to the widest: the trigger's own list, the database triggers,
  // then the triggers of each table and view in the default schema. Without a database or schema
  // the later steps are skipped.
  const auto taken = [&](const QString& name) {
    const auto inList = [&](TVGObjectList* list) {
      TVGObject* found = list ? list->FindByName(name) : nullptr;
      // The trigger's own present name does not count as taken.
      return found && found != this;
    };
    if (inList(own)) return true;
    if (database && inList(database->GetDatabaseTriggers())) return true;
    if (!schema) return false;
    for (TVGObjectClass kind : {TIbFbTable::ClassRef(), TIbFbView::ClassRef()}) {
      TMetaObjectList* containers = schema->FindChildMetaList(kind);
      for (int i = 0; containers && i < containers->GetCount(); ++i)
        if (auto* container = dynamic_cast<TMetaFieldContainer*>(containers->GetMetaItem(i));
            container && inList(container->GetTriggers()))
          return true;
    }
    return false;
  };
  SetObjectName(MakeUniqueNameWith(base, 1, taken));
  // Only a new trigger with a blank body gets the default text; a body that is already there is
  // kept.
  if (!IsNew()) return;
  QString body;
  GetBody(body);
  if (!body.trimmed().isEmpty()) return;
  // No editor here consumes the caret mark: left in the text it would break the statement.
  GetDefaultBody(body);
  SetBody(body.remove(u'|'));
}

void TIbFbTrigger::ResetQueryText() {
  QString body;
  GetDefaultBody(body);
  // The caret mark goes out here as well, since SetBody stores the text that is later scripted.
  SetBody(body.remove(u'|'));
}

void TIbFbTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTrigger::LoadFromQuery(query, flags);
  SetSystem(query->GetString(QStringLiteral("T_IS_SYSTEM")).trimmed() == u"1");
  SetActive(query->GetString(QStringLiteral("T_IS_INACTIVE")).trimmed() != u"1");
  // A row that gives no validity counts as valid.
  FValid = IbFbRowInt(query, QStringLiteral("IS_VALID"), 1) != 0;
  if (!(flags & rfRows)) return;
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  // Decoding the events needs the database's type storage; without a database they stay unchanged,
  // while position and body are still read.
  if (database)
    SetEvents(
        database->GetTypeStorage()->DecodeTriggerEvents(IbFbRowInt(query, QStringLiteral("T_TYPE"), 0)));
  FPosition = IbFbRowInt(query, QStringLiteral("T_POSITION"), 0);
  // BuildTriggerScript writes AS itself, so the keyword must not stay in the stored body.
  QString body = RemoveAsKeyword(query->GetString(QStringLiteral("T_BODY")), database);
  SetBody(TrimBlankLines(body).trimmed());
}

void TIbFbTrigger::BuildTriggerScript(bool setTerm, bool asCreate, QString& text) {
  QString body;
  GetBody(body);
  // The default fills the script only and is not stored in the trigger.
  if (body.trimmed().isEmpty()) {
    GetDefaultBody(body);
    body.remove(u'|');
  }
  TMetaDatabase* database = GetDatabase();
  const auto quote = [&](const QString& name) { return database ? database->QuoteIdentifier(name) : name; };
  QString timing, events;
  GetTriggerType()->GetSQLClause(timing);
  GetEventsText(events);
  const QString activity = IsActive() ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
  TMetaObject* table = GetParentObject();
  // The ALTER form is written as such rather than derived from the CREATE text, so that no name or
  // body text can be taken for the FOR clause.
  const QString statement =
      asCreate
          ? QStringLiteral("CREATE TRIGGER %1 FOR %2\r\n%3 %4 %5 POSITION %6\r\nAS\r\n%7")
                .arg(quote(GetName()), quote(table ? table->GetName() : QString()), activity, timing, events)
                .arg(FPosition)
                .arg(body)
          : QStringLiteral("ALTER TRIGGER %1\r\n%2 %3 %4 POSITION %5\r\nAS\r\n%6")
                .arg(quote(GetName()), activity, timing, events)
                .arg(FPosition)
                .arg(body);
  // The body holds semicolons of its own, so a script needs the changed terminator; without
  // setTerm the caller gets the bare statement.
  text = setTerm ? SetTermScript(statement) : statement;
}

void TIbFbTrigger::GetActivateStatement(bool active, QString& text) {
  TMetaDatabase* database = GetDatabase();
  text = QStringLiteral("ALTER TRIGGER %1 %2;")
             .arg(database ? database->QuoteIdentifier(GetName()) : GetName(),
                  active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"));
}

void TIbFbTrigger::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  switch (item->Detail) {
    case mdChanged:
    case mdBody:
      // This ALTER states body, position, events and activity at once, so the three details are
      // marked as applied together.
      BuildTriggerScript(true, false, text);
      MarkChangesApplied(mdBody);
      MarkChangesApplied(mdChanged);
      MarkChangesApplied(mdFieldFlags);
      break;
    case mdFieldFlags:
      // A pending body or property change brings the full ALTER, which already says ACTIVE or
      // INACTIVE; the text then stays empty here.
      if (!HasChangeDetail(mdBody) && !HasChangeDetail(mdChanged)) GetActivateStatement(IsActive(), text);
      break;
    default:
      break;
  }
}

void TIbFbTrigger::GetCommentStatement(QString& text) {
  TIbFbDatabase* database = IbFbDatabaseOf(this);
  // Without a database the UPDATE form is used.
  if (database && database->SupportsCommentStatement()) {
    TMetaTrigger::GetCommentStatement(text);
    return;
  }
  text = IbFbTriggerCommentUpdate(this);
}

QString IbFbTriggerCommentUpdate(TMetaObject* trigger) {
  // The name appears twice and is prepared differently each time: by IbFbInComment for the comment
  // line and by EscapeQuotes for the string in the WHERE clause. All three values go into one arg
  // call, so a percent sign in a comment or name is not expanded again.
  return QStringLiteral(
             "/* Comment for trigger (%2) */\r\nUPDATE RDB$TRIGGERS\r\n  SET RDB$DESCRIPTION = '%1'\r\n  "
             "WHERE RDB$TRIGGER_NAME='%3';")
      .arg(IbFbCommentLiteral(trigger), IbFbInComment(trigger->GetName()), EscapeQuotes(trigger->GetName()));
}

void TIbFbTrigger::GetGranteePrivileges(TPrivilegeSet& privileges) {
  // A trigger can be a grantee itself, so these are the privileges its code may be given on other
  // objects.
  IbFbSetPrivileges(privileges, {ibpSelect, ibpInsert, ibpUpdate, ibpDelete, ibpReferences, ibpExecute});
}

void TIbFbTrigger::Assign(TObject* source) {
  TMetaTrigger::Assign(source);
  // Position and validity are copied only from another table trigger; the fields are set directly
  // and record no change.
  if (auto* other = dynamic_cast<TIbFbTrigger*>(source); other && other != this) {
    FPosition = other->FPosition;
    FValid = other->FValid;
  }
}

void TIbFbTrigger::AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) {
  // The builder receives the trigger itself, which supplies its name and the same type code for
  // both directions.
  builder.AddDependenciesOf(this, dependents);
}
