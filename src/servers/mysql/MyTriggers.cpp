/*
 * Writes the CREATE and DROP scripts of a MySQL trigger, loads a trigger from its catalog row and
 * works out which trigger each ordered one follows. The SQL mode read with the row decides how the
 * definer is quoted and wraps the CREATE script, so a recreated body is parsed as it was at first.
 * A save first checks that the connected user could create the trigger again, then runs the
 * inherited save and sets the session's mode back. The order relation is derived from the sibling
 * triggers, so it is computed once they are in the list.
 */
#include "MyTriggers.h"

#include "MyDatabase.h"
#include "StringProcs.h"
#include "uMySQLCommon.h"

QString MyDefinerClause(TMetaObject* object, std::optional<TMySQLEscapeMode> mode) {
  const QString owner = object->GetOwner();
  if (owner.isEmpty() || !object->HasOwner()) return QString();
  QString user, host;
  SplitAccountName(owner, user, host, false);
  // With a mode given, the quoting must suit the mode the statement will run under, not that of
  // the current session: GetDefinition puts a SET sql_mode before its CREATE.
  if (mode)
    return QStringLiteral("DEFINER = ") + MySQLQuoteString(user, *mode) + u'@' +
           MySQLQuoteString(host, *mode);
  TMyDatabase* database = MyDatabaseOf(object);
  return QStringLiteral("DEFINER = ") +
         (database ? database->QuoteMySQLString(user) + u'@' + database->QuoteMySQLString(host)
                   : FormatAccountName(user, host, true));
}

std::optional<TMySQLEscapeMode> MyEscapeModeOf(const QString& sqlMode) {
  // No mode leaves the choice of literals to the database in MyDefinerClause. Otherwise whole
  // names between commas are compared: "ANSI_QUOTES,NO_BACKSLASH_ESCAPES" gives NoBackslash,
  // "ANSI_QUOTES" alone gives Backslash.
  if (sqlMode.isEmpty()) return std::nullopt;
  return sqlMode.split(u',').contains(QStringLiteral("NO_BACKSLASH_ESCAPES"), Qt::CaseInsensitive)
             ? TMySQLEscapeMode::NoBackslash
             : TMySQLEscapeMode::Backslash;
}

QString MyWithinSqlMode(const QString& sqlMode, const QString& script) {
  // The old mode is kept in a user variable of the same connection. If a statement between the two
  // SET commands fails, the closing SET is not reached; MyApplyKeepingSessionMode covers that case
  // during a save.
  if (sqlMode.isEmpty()) return script;
  // The mode's name list holds no quote or backslash: one literal in either escape mode.
  return QStringLiteral("SET @saved_sql_mode = @@sql_mode;\r\nSET sql_mode = ") + MySQLQuoteString(sqlMode) +
         QStringLiteral(";\r\n\r\n") + script + QStringLiteral("\r\n\r\nSET sql_mode = @saved_sql_mode;");
}

void MyApplyKeepingSessionMode(TMetaObject* object, const std::function<void()>& apply) {
  THost* host = object->GetHost();
  if (!host) {
    apply();
    return;
  }
  // Read before apply runs, because the script may change the mode and the old value could not be
  // asked for afterwards.
  QString session;
  host->GetSingleValue(QStringLiteral("SELECT @@SESSION.sql_mode"), session);
  MyRunThenRestore(apply, [&] {
    host->ExecBatchText(QStringLiteral("SET SESSION sql_mode = ") + MySQLQuoteString(session), false);
  });
}

void MyRefuseRecreateThatWouldLose(TMetaObject* object, bool bodyHidden) {
  THost* host = object->GetHost();
  // Only an existing object that is about to be dropped and created again can be lost; new,
  // deleted and unchanged ones pass.
  if (!host || object->IsNew() || object->IsDeleted() || !object->IsRecreatePending()) return;
  QString keyword;
  object->GetTypeKeyword(kpGeneral, keyword);
  const auto refuse = [&](const QString& reason) {
    throw EDatabaseError(QStringLiteral("The %1 %2 is not changed: the change drops it and creates it again, "
                                        "and %3. It is left as it is on the server.")
                             .arg(keyword.toLower(), object->GetName(), reason));
  };
  if (bodyHidden)
    refuse(
        QStringLiteral("the server does not show its body to the connected user, so it could not be "
                       "created again as it was"));
  // Without a definer clause the CREATE names no other account, so no privilege for that is
  // needed.
  if (MyDefinerClause(object).isEmpty()) return;
  QString definerUser, definerHost, current, currentUser, currentHost;
  SplitAccountName(object->GetOwner(), definerUser, definerHost, false);
  host->GetSingleValue(QStringLiteral("SELECT CURRENT_USER()"), current);
  SplitAccountName(current, currentUser, currentHost, false);
  // Account names are compared exactly and hosts without regard to case: bob@LOCALHOST is
  // bob@localhost, but Bob@localhost is another account.
  if (definerUser == currentUser && definerHost.compare(currentHost, Qt::CaseInsensitive) == 0) return;
  // Naming another account as the definer takes one of these privileges (by server and version).
  QString granted;
  // GRANTEE holds the account with its quotes, as 'bob'@'%', so that whole text becomes the value
  // inside the SQL literal. An empty or non-numeric answer converts to 0 and ends in the refusal.
  host->GetSingleValue(
      QStringLiteral("SELECT COUNT(*) FROM information_schema.USER_PRIVILEGES WHERE GRANTEE = ") +
          MySQLQuoteString(QStringLiteral("'%1'@'%2'").arg(currentUser, currentHost)) +
          QStringLiteral(" AND PRIVILEGE_TYPE IN ('SUPER', 'SET USER', 'SET_USER_ID', "
                         "'SET_ANY_DEFINER')"),
      granted);
  if (granted.trimmed().toInt() > 0) return;
  refuse(QStringLiteral("its definer %1 is another account than the connected user %2, who may not name "
                        "another definer (SUPER or SET USER privilege)")
             .arg(object->GetOwner(), current));
}

// ---------------------------------------------------------------------------------------------------
// TMyTrigger

TMyTrigger::TMyTrigger(TVGObject* parent) : TMetaTrigger(parent) {
  SetBody(NewBody);
  // Events are a bit set with one bit per event; a new trigger starts with the INSERT bit alone.
  SetEvents(TTriggerEvents(1u << teInsert));
}

void TMyTrigger::SetOrderKind(quint8 kind) {
  // An equal value returns before PropertyChanged, so setting the same kind again does not make
  // the trigger count as edited.
  if (kind == FOrderKind) return;
  PropertyChanged(mdTriggerOrderKind);
  FOrderKind = kind;
}

void TMyTrigger::SetOtherTrigger(const QString& name) {
  if (name == FOtherTrigger) return;
  PropertyChanged(mdTriggerOtherTrigger);
  FOtherTrigger = name;
}

void TMyTrigger::SetActionOrder(int value) {
  // Reports no change, since the order is the server's position and not an edit. A value of 1
  // leaves the order kind as it was.
  FActionOrder = value;
  if (value > 1) FOrderKind = tokFollows;
}

bool TMyTrigger::IsWrittenAnew() {
  // Decides whether the user's chosen relation or the loaded action order is used for the order
  // clause and its caption.
  return IsNew() || IsRecreatePending() || HasPendingChanges();
}

void TMyTrigger::GetOrderClause(QString& text) {
  text.clear();
  TMetaDatabase* database = GetDatabase();
  const QString other = database ? database->QuoteIdentifier(FOtherTrigger) : FOtherTrigger;
  if (IsWrittenAnew()) {
    // The default kind with a trigger named also gives an empty clause, as neither test below
    // matches. The leading space is needed because GetDefinition appends the clause directly after
    // FOR EACH ROW.
    if (FOtherTrigger.isEmpty()) return;
    if (FOrderKind == tokPrecedes) text = QStringLiteral(" PRECEDES ") + other;
    if (FOrderKind == tokFollows) text = QStringLiteral(" FOLLOWS ") + other;
    return;
  }
  if (FActionOrder >= 2 && !FOtherTrigger.isEmpty()) text = QStringLiteral(" FOLLOWS ") + other;
}

void TMyTrigger::GetOrderKindNames(QStringList& names) {
  names = {QStringLiteral("Default"), QStringLiteral("Precedes"), QStringLiteral("Follows")};
}

void TMyTrigger::GetOrderKindCaption(QString& text) {
  QStringList names;
  GetOrderKindNames(names);
  if (IsWrittenAnew())
    text = names.value(FOrderKind);
  else
    text = FActionOrder == 1 ? names[tokDefault] : names[tokFollows];
}

quint8 TMyTrigger::ParseOrderKind(const QString& text) {
  // The words are tested in a fixed order and the first one found wins, so the captions of
  // GetOrderKindNames convert back: "Follows" gives 2.
  const QString upper = text.toUpper();
  if (upper.contains(QLatin1String("DEFAULT"))) return tokDefault;
  if (upper.contains(QLatin1String("PRECEDES"))) return tokPrecedes;
  if (upper.contains(QLatin1String("FOLLOWS"))) return tokFollows;
  return tokDefault;
}

QString TMyTrigger::GetDisplayName(int) {
  // A trigger lives in its table's schema: never qualified.
  TMetaDatabase* database = GetDatabase();
  return database ? database->QuoteIdentifier(GetName()) : GetName();
}

void TMyTrigger::GetDefinition(QString& text) {
  QString body, keyword, timing, events, order;
  GetBody(body);
  body = body.trimmed();
  // A delimiter the body does not hold, so the body cannot end the statement early.
  const QString delimiter = GetAlternativeDelimiter(body);
  GetTypeKeyword(kpGeneral, keyword);
  GetTriggerType()->GetSQLClause(timing);
  GetEventsText(events);
  TMetaObject* table = GetParentObject();
  auto* database = MyDatabaseOf(this);
  // On a server without ordered triggers the clause stays empty, since such a server would reject
  // the CREATE that holds it.
  if (database && database->SupportsTriggerOrder()) GetOrderClause(order);
  QString head = QStringLiteral("CREATE");
  // A loaded trigger is made under the SQL mode it has: its body was written for it.
  AppendWithSeparator(head, MyDefinerClause(this, MyEscapeModeOf(FSqlMode)), QStringLiteral(" "));
  AppendWithSeparator(head, keyword, QStringLiteral(" "));
  AppendWithSeparator(head, GetDisplayName(0), QStringLiteral(" "));
  text = QStringLiteral("DELIMITER ") + delimiter + QStringLiteral("\r\n\r\n") + head;
  text += QStringLiteral("\r\n  ") + timing + u' ' + events;
  text += QStringLiteral("\r\n  ON ") + (table ? table->GetDisplayName(1) : QString());
  text += QStringLiteral("\r\n  FOR EACH ROW") + order;
  text += QStringLiteral("\r\n") + body;
  if (!text.endsWith(delimiter)) text += delimiter;
  text += QStringLiteral("\r\n\r\nDELIMITER ;");
  // The mode commands go outside the DELIMITER pair, so their own ";" ends them.
  text = MyWithinSqlMode(FSqlMode, text);
}

void TMyTrigger::ApplyChanges() {
  // Stays ahead of the guarded call: it throws before the drop has been sent.
  MyRefuseRecreateThatWouldLose(this, FBodyHidden);
  MyApplyKeepingSessionMode(this, [this] { TMetaTrigger::ApplyChanges(); });
}

void TMyTrigger::GetDropScript(QString& text, bool) {
  text = QStringLiteral("DROP TRIGGER ") + GetDisplayName(0) + u';';
}

void TMyTrigger::GetDropIfExistsScript(QString& text, bool cascade) {
  TMyDatabase* database = MyDatabaseOf(this);
  // With no database to ask for a version, the IF EXISTS form is written.
  if (database && !database->AtLeast(5, 0, 32)) {
    TMetaTrigger::GetDropIfExistsScript(text, cascade);
    return;
  }
  text = QStringLiteral("DROP TRIGGER IF EXISTS ") + GetDisplayName(0) + u';';
}

void TMyTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTrigger::LoadFromQuery(query, flags);
  // A partial row returns here, before any property of the trigger is overwritten with missing
  // values.
  if (!(flags & rfRows) || !query->FieldExists(QStringLiteral("body"))) return;
  SetBody(query->GetString(QStringLiteral("body")));
  // Kept apart from the body's text, because ApplyChanges must tell a hidden body from an empty
  // one.
  FBodyHidden = query->FieldIsNullByName(QStringLiteral("body"));
  TMetaTriggerType* timing = GetTriggerType();
  timing->SetStateClass(timing->FindStateByKey(query->GetString(QStringLiteral("ACTION_TIMING")).trimmed()));
  SetEvents(EventsFromText(query->GetString(QStringLiteral("EVENT_MANIPULATION"))));
  if (query->FieldExists(QStringLiteral("SQL_MODE")))
    FSqlMode = query->GetString(QStringLiteral("SQL_MODE")).trimmed();
  TMyDatabase* database = MyDatabaseOf(this);
  if (database && database->SupportsTriggerOrder() && query->FieldExists(QStringLiteral("ACTION_ORDER"))) {
    bool ok = false;
    const int order = query->GetString(QStringLiteral("ACTION_ORDER")).trimmed().toInt(&ok);
    // An unreadable order counts as 1, which means first of its group and following none.
    SetActionOrder(ok ? order : 1);
    // A trigger loaded alone takes its relation from the triggers already in its list.
    if (auto* list = dynamic_cast<TMyTriggers*>(GetOwnerList()); list && !list->IsRefreshing())
      list->ComputeOrderRelations();
  }
  // The setters above may report changes. Clearing them makes the loaded values the unedited
  // state, which IsWrittenAnew relies on.
  ClearChanges();
}

void TMyTrigger::Assign(TObject* source) {
  TMetaTrigger::Assign(source);
  auto* other = dynamic_cast<TMyTrigger*>(source);
  if (!other || other == this) return;
  SetOrderKind(other->FOrderKind);
  SetOtherTrigger(other->FOtherTrigger);
  // Copied to the field and not through SetActionOrder, which would turn a copied "precedes" into
  // "follows" for an order above 1.
  FActionOrder = other->FActionOrder;
  FSqlMode = other->FSqlMode;
  FBodyHidden = other->FBodyHidden;
}

// ---------------------------------------------------------------------------------------------------
// TMyTriggers

void TMyTriggers::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaTriggers::ExecuteRefresh(list, flags);
  // Waits for the whole refresh: while rows are still arriving, the trigger that another one
  // follows may not be in the list yet, so single loads skip this step.
  ComputeOrderRelations();
}

void TMyTriggers::ComputeOrderRelations() {
  TMyDatabase* database = nullptr;
  for (int i = 0; i < GetCount() && !database; ++i) database = MyDatabaseOf(GetMetaItem(i));
  if (!database || !database->SupportsTriggerOrder()) return;
  for (int i = 0; i < GetCount(); ++i) {
    auto* trigger = dynamic_cast<TMyTrigger*>(GetItem(i));
    if (!trigger) continue;
    QString other;
    // Three BEFORE INSERT triggers a, b and c with orders 1, 2 and 3 give b the name a and c the
    // name b, while a gets an empty name. A trigger of another timing or event set is no candidate
    // even if its order fits.
    if (trigger->GetActionOrder() > 1)
      for (int j = 0; j < GetCount(); ++j) {
        auto* candidate = dynamic_cast<TMyTrigger*>(GetItem(j));
        if (candidate && candidate != trigger && candidate->GetEvents() == trigger->GetEvents() &&
            candidate->GetTriggerType()->GetStateIndex() == trigger->GetTriggerType()->GetStateIndex() &&
            candidate->GetActionOrder() == trigger->GetActionOrder() - 1)
          other = candidate->GetName();
      }
    // The relation as the server keeps it: not an edit.
    const bool wasModified = trigger->HasPendingChanges();
    trigger->SetOtherTrigger(other);
    // SetOtherTrigger reports a change when the name differs. A trigger without earlier edits is
    // cleared again; one with edits keeps them pending.
    if (!wasModified) trigger->ClearChanges();
  }
}
