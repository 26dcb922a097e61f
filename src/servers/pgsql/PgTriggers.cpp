/*
 * Moves PostgreSQL triggers between catalog rows, the model's objects and SQL scripts. A load
 * decodes the tgtype bits, cuts the argument bytes into values and takes the WHEN condition out of
 * the definition text; GetDefinition puts the same fields back together as CREATE TRIGGER. The
 * setters record mdChanged only on a real difference, while a load writes most fields directly.
 * The trigger's body is its function's source, so applying changes saves the function before the
 * trigger. The column list is a checkable view of the trigger's update columns: a refresh marks
 * its entries from them and a changed check rebuilds them.
 */
#include "PgTriggers.h"

#include "MetaFieldContainer.h"
#include "MetaSQLText.h"
#include "ModifyList.h"
#include "PgDatabase.h"
#include "PgObjects.h"
#include "PgSQLTextUtils.h"
#include "StringProcs.h"
#include "uLocalizer.h"

namespace {

// The bits of pg_trigger.tgtype.
enum : int {
  // AFTER and statement scope have no bit of their own: they are read from the absence of the
  // others. A BEFORE INSERT OR UPDATE trigger for each row is 1 + 2 + 4 + 16 = 23; an AFTER INSERT
  // one for each row is 1 + 4 = 5.
  tgRow = 1,
  tgBefore = 2,
  tgInsert = 4,
  tgDelete = 8,
  tgUpdate = 16,
  tgTruncate = 32,
  tgInsteadOf = 64,
};

// The bytes of a bytea column: the driver's value, or its hexadecimal text form.
QByteArray ByteaValue(TEngQuery* query, const QString& column) {
  const QVariant value = query->GetFieldValue(query->GetFieldIndex(column));
  if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
  const QString text = value.toString();
  // The prefix is cut off before decoding: \x6100 gives the two bytes 61 and 00, that is "a" and
  // its NUL.
  if (text.startsWith(QLatin1String("\\x"))) return QByteArray::fromHex(text.mid(2).toLatin1());
  return text.toUtf8();
}

// The condition of a trigger's definition as the server writes it: the parenthesised text after the
// first WHEN outside quoted names and literals (the server quotes a name spelt WHEN), without its
// enclosing parentheses; empty when the trigger has none. A condition whose parenthesis is not
// closed is refused rather than cut.
QString WhenConditionOf(const QString& definition, TMetaDatabase* database) {
  // The position counts from 1, with 0 for not found, so a trigger without a condition leaves here
  // with an empty text.
  const int when = FindSQLKeyword(definition, QStringLiteral("WHEN"), database, true);
  if (when == 0) return QString();
  // when - 1 is the index of the W and 4 the length of WHEN, so rest starts right after the
  // keyword.
  const QString rest = definition.mid(when - 1 + 4);
  if (!rest.trimmed().startsWith(u'('))
    throw Exception(
        QStringLiteral("The WHEN condition of the trigger cannot be read from: %1").arg(definition));
  // This position counts from 1 as well, so left(close) below keeps the closing parenthesis and
  // drops the EXECUTE clause that follows it.
  const int close = FindClosingBracket(rest, u'(', u')', database);
  if (close == 0)
    throw Exception(
        QStringLiteral("The WHEN condition of the trigger cannot be read from: %1").arg(definition));
  return StripPgEnclosingParentheses(rest.left(close));
}

}  // namespace

// The count decides how many values there are, since an empty value is legal: the bytes a NUL NUL
// b NUL with a count of 3 give "a", "" and "b". Without the count, the end after the last NUL
// would read as a fourth, empty value.
QStringList SplitPgTriggerArguments(const QByteArray& bytes, int count) {
  QStringList arguments;
  qsizetype start = 0;
  for (int i = 0; i < count && start <= bytes.size(); ++i) {
    qsizetype end = bytes.indexOf('\0', start);
    // A last value without its NUL runs to the end of the bytes; start then passes the size and
    // the loop ends even if the count asks for more.
    if (end < 0) end = bytes.size();
    // The catalog holds the values themselves: quotes in them are part of the value.
    arguments << QString::fromUtf8(bytes.mid(start, end - start));
    start = end + 1;
  }
  return arguments;
}

// ---------------------------------------------------------------------------------------------------
// TPgTriggerType

bool TPgTriggerType::OnView() {
  // A type object without an owning trigger counts as not on a view, so BEFORE and AFTER stay on
  // offer.
  TMetaObject* trigger = GetOwnerObject();
  return trigger && dynamic_cast<TMetaView*>(trigger->GetParentObject()) != nullptr;
}

void TPgTriggerType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTriggerType::LoadFromQuery(query, flags);
  // tgtype is read only on a load of full rows; any other load leaves the timing as it was.
  if (!(flags & rfRows)) return;
  const int type = query->GetIntegerDef(QStringLiteral("tgtype"), 0);
  // The order of the tests is the precedence: 23 has bit 2 and gives BEFORE, 69 (64 + 4 + 1) gives
  // INSTEAD OF, and 5, or the default 0, falls through to AFTER.
  if (type & tgBefore)
    SetStateClass(GetBeforeStateClass());
  else if (type & tgInsteadOf)
    SetStateClass(GetInsteadOfStateClass());
  else
    SetStateClass(GetAfterStateClass());
}

// ---------------------------------------------------------------------------------------------------
// TPgTrigger

void TPgTrigger::SetArguments(const QStringList& value) {
  // Setting an equal list must record nothing: mdChanged makes NeedsRecreate true, so a needless
  // call would have the trigger recreated.
  if (value == FArguments) return;
  PropertyChanged(mdChanged);
  FArguments = value;
}

void TPgTrigger::SetWhenCondition(const QString& value) {
  if (value == FWhenCondition) return;
  PropertyChanged(mdChanged);
  FWhenCondition = value;
}

// TRUNCATE is held in its own flag beside the framework's event set, so HasEvent does not report
// it and GetDefinition adds it separately.
void TPgTrigger::SetTruncateEvent(bool value) {
  if (value == FTruncate) return;
  PropertyChanged(mdChanged);
  FTruncate = value;
}

void TPgTrigger::SetFunctionName(const QString& value) {
  if (value == FFunctionName) return;
  PropertyChanged(mdChanged);
  FFunctionName = value;
  // The catalog's parts belong to the old name. If they stayed, SplitFunctionName would go on
  // returning them and scripts would call the former function.
  FFunctionSchema.clear();
  FFunctionBareName.clear();
}

void TPgTrigger::SplitFunctionName(QString& schema, QString& name) {
  // The catalog's own parts, while the name is the one loaded: either may hold a dot.
  if (!FFunctionBareName.isEmpty()) {
    schema = FFunctionSchema;
    name = FFunctionBareName;
    return;
  }
  // A name the user typed: a dot inside double quotes is part of the name.
  TMetaDatabase* database = GetDatabase();
  // Only the last two parts count: audit gives no schema, sales.audit gives schema sales and name
  // audit, and a further part in front is ignored.
  const QStringList parts =
      database ? database->SplitQualifiedName(FFunctionName) : FFunctionName.split(u'.', Qt::KeepEmptyParts);
  // value() gives an empty name for an empty list, where indexing would be out of range.
  name = parts.value(parts.size() - 1);
  schema = parts.size() > 1 ? parts[parts.size() - 2] : QString();
}

TPgTrigger::~TPgTrigger() = default;

void TPgTrigger::CreateChildLists() {
  TMetaTrigger::CreateChildLists();
  // The list is tied to 9.0 like the update columns themselves, which LoadFromQuery and
  // GetDefinition also pass over on older servers.
  SetupChildList(IsServerVersion(9, 0, 0, 0), FColumnList, -1, false, TPgTriggerColumns::ClassRef(),
                 TPgTriggerColumn::ClassRef());
}

void TPgTrigger::SetUpdateColumns(const QStringList& value) {
  // The comparison minds the order: the same columns in another order are a change.
  if (value == FUpdateColumns) return;
  PropertyChanged(mdChanged);
  FUpdateColumns = value;
}

// The inverse of ParseArgumentsText: the values it's and a,b become 'it''s', 'a,b', which parse
// back to the same two values.
QString TPgTrigger::GetArgumentsText() const {
  QStringList literals;
  for (const QString& argument : FArguments)
    literals << u'\'' + QString(argument).replace(u'\'', QStringLiteral("''")) + u'\'';
  return literals.join(QStringLiteral(", "));
}

QStringList TPgTrigger::ParseArgumentsText(const QString& text) {
  // Throws on every call, so the code after a failed check is not reached; the character reads
  // below rely on this for their bounds.
  const auto refuse = [&text](const QString& reason) {
    throw Exception(QStringLiteral("The trigger arguments %1 cannot be read: %2.").arg(text, reason));
  };
  QString rest = text.trimmed();
  // One outer pair comes off, so ('a', 1) and 'a', 1 read alike.
  if (rest.startsWith(u'(') && rest.endsWith(u')')) rest = rest.mid(1, rest.size() - 2).trimmed();
  QStringList items;
  // No text means no arguments. Without this return the loop would refuse it as an empty argument.
  if (rest.isEmpty()) return items;
  const qsizetype size = rest.size();
  qsizetype i = 0;
  const auto skipSpaces = [&] {
    while (i < size && rest[i].isSpace()) ++i;
  };
  // Each pass reads one item and leaves i on the comma after it or at the end. For 'a,b', 1 the
  // first pass yields a,b because the comma inside the quotes is skipped over, and the second
  // yields 1. After a trailing comma one more pass finds nothing and refuses.
  for (;;) {
    skipSpaces();
    QString value;
    const QChar quote = i < size ? rest[i] : QChar();
    if (quote == u'\'' || quote == u'"') {
      // A doubled quote inside stands for one.
      for (++i;; ++i) {
        // Has to come before rest[i] is read, as the loop has no bound of its own.
        if (i >= size) refuse(QStringLiteral("a quote is not closed"));
        if (rest[i] != quote) {
          value += rest[i];
        } else if (i + 1 < size && rest[i + 1] == quote) {
          // In 'it''s' the two inner quotes add one quote to the value, and i skips the second so
          // that it does not close the item.
          value += quote;
          ++i;
        } else {
          // Steps past the closing quote. For '' this happens at once, which makes it the way to
          // write an empty argument.
          ++i;
          break;
        }
      }
      skipSpaces();
      if (i < size && rest[i] != u',') refuse(QStringLiteral("text follows a quoted argument"));
    } else {
      const qsizetype comma = rest.indexOf(u',', i);
      const qsizetype end = comma < 0 ? size : comma;
      value = rest.mid(i, end - i).trimmed();
      // Also catches two commas in a row and a trailing comma.
      if (value.isEmpty()) refuse(QStringLiteral("an argument is empty"));
      if (value.contains(u'\'') || value.contains(u'"'))
        refuse(QStringLiteral("an argument holding a quote must be quoted"));
      i = end;
    }
    items << value;
    if (i >= size) return items;
    ++i;  // the comma
  }
}

void TPgTrigger::SetArgumentsText(const QString& text) {
  // The text is parsed first, so a refused text leaves the old arguments in place.
  SetArguments(ParseArgumentsText(text));
}

TMetaFunction* TPgTrigger::GetFunction() {
  TMetaDatabase* database = GetDatabase();
  if (!database) return nullptr;
  QString schemaName, name;
  SplitFunctionName(schemaName, name);
  auto* schema = dynamic_cast<TMetaNameSpace*>(database->GetNameSpaces()->FindObject(schemaName));
  TMetaObjectList* functions = schema ? schema->GetFunctions() : nullptr;
  if (!functions) return nullptr;
  // The schema's functions are read on first need.
  if (!functions->IsRowsRefreshed() && !schema->IsNew() && database->GetConnected())
    functions->Refresh(rfRows, TMetadataFilter());
  // A trigger function takes no arguments: among overloads of the name, the one without any.
  TMetaFunction* found = nullptr;
  // The name must match exactly, case included. The first match stands until an overload without
  // parameters replaces it: with audit(integer) and audit() the second is returned, wherever it is
  // in the list; with audit(integer) alone, that one is.
  for (int i = 0; i < functions->GetCount(); ++i) {
    auto* function = dynamic_cast<TMetaFunction*>(functions->GetItem(i));
    if (!function || function->GetName() != name) continue;
    if (!found || function->GetParameterCount() == 0) found = function;
  }
  return found;
}

void TPgTrigger::SetBody(const QString& text) {
  TMetaTrigger::SetBody(text);
  // A refresh brings the text from the server, so it is no edit of the function. Without this
  // check each refreshed trigger would also look up its function and might read the schema's whole
  // function list.
  if (IsRefreshing()) return;
  if (auto* function = dynamic_cast<TMetaCustomProcedure*>(GetFunction())) function->SetSource(text);
}

void TPgTrigger::ApplyChanges() {
  TMetaFunction* function = GetFunction();
  // The body is the function's: an edited body that has no function to go to is not dropped
  // silently.
  if (HasChangeDetail(mdBody)) {
    // Raised before any statement runs, so neither the function nor the trigger is touched.
    if (!function)
      throw EDatabaseError(QStringLiteral("The function %1 of trigger %2 was not found: the edited body cannot "
                                          "be saved.")
                               .arg(FFunctionName, GetName()));
    // The body is handed over again here, since SetBody passes it on only if the function could be
    // found at that moment.
    QString body;
    GetBody(body);
    if (auto* routine = dynamic_cast<TMetaCustomProcedure*>(function)) routine->SetSource(body);
  }
  // Covers any pending change of the function, not just an edited body.
  if (function && function->IsModified()) {
    QString script;
    function->GetApplyScript(script);
    if (THost* host = GetHost(); host && !script.trimmed().isEmpty()) host->ExecBatchText(script, false);
    // Reached only when the script did not raise an error; after a failure the function still
    // counts as modified.
    function->ClearModifications(false);
  }
  TMetaTrigger::ApplyChanges();
}

void TPgTrigger::Assign(TObject* source) {
  TMetaTrigger::Assign(source);
  auto* other = dynamic_cast<TPgTrigger*>(source);
  // The base class has already copied its part; a source of another kind gives nothing more.
  if (!other || other == this) return;
  SetArguments(other->FArguments);
  SetUpdateColumns(other->FUpdateColumns);
  SetWhenCondition(other->FWhenCondition);
  SetFunctionName(other->FFunctionName);
  // Must follow SetFunctionName, which clears both parts when the name differs. Without them a
  // name with a dot in it would be split in the wrong place.
  FFunctionSchema = other->FFunctionSchema;
  FFunctionBareName = other->FFunctionBareName;
  FDeferrable = other->FDeferrable;
  FInitiallyDeferred = other->FInitiallyDeferred;
  FConstraint = other->FConstraint;
  FTruncate = other->FTruncate;
  FOldTable = other->FOldTable;
  FNewTable = other->FNewTable;
  FFiring = other->FFiring;
}

QString TPgTrigger::Terminator() {
  QString text = QStringLiteral(";");
  if (TMetaDatabase* database = GetDatabase()) database->GetStatementTerminator(text);
  return text;
}

QString TPgTrigger::Quoted(const QString& name) {
  TMetaDatabase* database = GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

QString TPgTrigger::FunctionReference() {
  TMetaDatabase* database = GetDatabase();
  QString schema, name;
  SplitFunctionName(schema, name);
  // PostgreSQL searches pg_catalog without being told, so the bare name is enough.
  if (schema.compare(QLatin1String("pg_catalog"), Qt::CaseInsensitive) == 0) schema.clear();
  if (database) {
    // The parts are quoted one by one, after the split, so that a dot inside a name stays inside
    // its quotes.
    name = database->QuoteIdentifier(name);
    if (!schema.isEmpty()) schema = database->QuoteIdentifier(schema);
  }
  return schema.isEmpty() ? name : schema + u'.' + name;
}

void TPgTrigger::GetEnableScript(bool enable, QString& text) {
  text.clear();
  TMetaObject* table = GetParentObject();
  // The text stays empty without a table or before 8.1, so callers get no statement rather than a
  // broken one.
  if (!table || !SupportsActivation()) return;
  text = QStringLiteral("ALTER TABLE %1\r\n  %2 TRIGGER %3;")
             .arg(table->GetDisplayName(1), enable ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"),
                  GetDisplayName(0));
}

void TPgTrigger::GetDefinition(QString& text) {
  TMetaObject* table = GetParentObject();
  QString timing;
  GetTriggerType()->GetSQLClause(timing);
  QStringList events;
  // UPDATE OF only for some of the table's columns; all of them is a plain UPDATE.
  QStringList columns;
  if (IsServerVersion(9, 0, 0, 0) && !FUpdateColumns.isEmpty()) {
    auto* container = dynamic_cast<TMetaFieldContainer*>(table);
    TMetaObjectList* fields = container ? container->GetFields() : nullptr;
    // Stays false when the table's fields are not known; the columns are then listed one by one.
    // In a table of id, name and price, the update columns id and price give UPDATE OF, all three
    // a plain UPDATE.
    bool all = fields && fields->GetCount() > 0;
    for (int i = 0; all && i < fields->GetCount(); ++i)
      all = FUpdateColumns.contains(fields->GetItem(i)->GetName());
    if (!all)
      for (const QString& column : FUpdateColumns)
        columns << (GetDatabase() ? GetDatabase()->QuoteIdentifier(column) : column);
  }
  // Update columns have effect only together with the UPDATE event; without it they are left out
  // of the script.
  if (HasEvent(teUpdate))
    events << (columns.isEmpty() ? QStringLiteral("UPDATE")
                                 : QStringLiteral("UPDATE OF ") + columns.join(QStringLiteral(", ")));
  if (HasEvent(teInsert)) events << QStringLiteral("INSERT");
  if (HasEvent(teDelete)) events << QStringLiteral("DELETE");
  if (FTruncate) events << QStringLiteral("TRUNCATE");
  QStringList arguments;
  // The server's own literal quoting needs a TPgDatabase; without one, the quotes in a value are
  // simply doubled.
  auto* database = dynamic_cast<TPgDatabase*>(GetDatabase());
  for (const QString& argument : FArguments)
    arguments << (database ? database->QuotePgLiteral(argument)
                           : u'\'' + QString(argument).replace(u'\'', QStringLiteral("''")) + u'\'');
  // The lines follow the order PostgreSQL's grammar demands: timing and events, table, deferral,
  // REFERENCING, scope, WHEN, function. Moving one makes the statement invalid.
  QStringList lines;
  // Only a constraint trigger can be deferred: one that is keeps its kind and its deferral.
  lines << (IsConstraintTrigger() ? QStringLiteral("CREATE CONSTRAINT TRIGGER ")
                                  : QStringLiteral("CREATE TRIGGER ")) +
               GetDisplayName(0)
        << timing + u' ' + events.join(QStringLiteral(" OR "))
        << QStringLiteral("ON ") + (table ? table->GetDisplayName(1) : QString());
  if (FDeferrable)
    lines << (FInitiallyDeferred ? QStringLiteral("DEFERRABLE INITIALLY DEFERRED")
                                 : QStringLiteral("DEFERRABLE INITIALLY IMMEDIATE"));
  // The function may read the transition tables by these names.
  QStringList transitions;
  // With both names set the line reads REFERENCING OLD TABLE AS x NEW TABLE AS y, parted by a
  // space and not by a comma.
  if (!FOldTable.isEmpty()) transitions << QStringLiteral("OLD TABLE AS ") + Quoted(FOldTable);
  if (!FNewTable.isEmpty()) transitions << QStringLiteral("NEW TABLE AS ") + Quoted(FNewTable);
  if (!transitions.isEmpty()) lines << QStringLiteral("REFERENCING ") + transitions.join(u' ');
  lines << QStringLiteral("FOR EACH ") + GetScopeKeyword(GetScope());
  // The condition is kept without its enclosing parentheses, which the syntax requires, so they
  // are added back here.
  if (IsServerVersion(9, 0, 0, 0) && !FWhenCondition.trimmed().isEmpty())
    lines << QStringLiteral("WHEN (%1)").arg(FWhenCondition);
  // Older servers know only this spelling, and newer ones still accept it beside EXECUTE FUNCTION.
  lines << QStringLiteral("EXECUTE PROCEDURE %1(%2)")
               .arg(FunctionReference(), arguments.join(QStringLiteral(", ")));
  text = lines.join(QStringLiteral("\r\n  "));
  const QString terminator = Terminator();
  if (!text.endsWith(terminator)) text += terminator;
  // CREATE TRIGGER leaves a trigger enabled in origin mode, so any other state takes a second
  // statement. Disabled goes first and excludes ALWAYS and REPLICA; mode O needs nothing.
  if (CanEnable() && !IsActive()) {
    QString disable;
    GetEnableScript(false, disable);
    AppendParagraph(text, disable);
  } else if (table && SupportsActivation() && (FFiring == u'A' || FFiring == u'R')) {
    AppendParagraph(text, QStringLiteral("ALTER TABLE %1\r\n  ENABLE %2 TRIGGER %3;")
                              .arg(table->GetDisplayName(1),
                                   FFiring == u'A' ? QStringLiteral("ALWAYS") : QStringLiteral("REPLICA"),
                                   GetDisplayName(0)));
  }
}

void TPgTrigger::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  // IsActive already gives the edited state, so the script switches the server to it.
  if (item->Detail == mdFieldFlags)
    GetEnableScript(IsActive(), text);
  else
    TMetaTrigger::GetAlterPropertyScript(item, text);
}

void TPgTrigger::GetDropScript(QString& text, bool cascade) {
  text.clear();
  TMetaObject* table = GetParentObject();
  // Trigger names are unique only within their table, so DROP TRIGGER cannot do without the ON
  // clause.
  if (!table) return;
  text = QStringLiteral("DROP TRIGGER %1\r\n  ON %2%3")
             .arg(GetDisplayName(0), table->GetDisplayName(1),
                  cascade ? QStringLiteral(" CASCADE") : QString()) +
         Terminator();
}

void TPgTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTrigger::LoadFromQuery(query, flags);
  bool active = true;
  // Reset on every load, so that a mode read earlier does not outlive a change on the server.
  FFiring = u'O';
  // From 8.3 tgenabled is a letter and anything but D is active; in 8.1 and 8.2 it is a boolean;
  // before that the trigger counts as active.
  if (IsServerVersion(8, 3, 0, 0)) {
    const QString enabled = query->GetString(QStringLiteral("tgenabled")).trimmed().toUpper();
    active = enabled != QLatin1String("D");
    // D leaves the mode at O, so a disabled trigger carries no ALWAYS or REPLICA.
    if (enabled == QLatin1String("A") || enabled == QLatin1String("R")) FFiring = enabled[0];
  } else if (IsServerVersion(8, 1, 0, 0))
    active = query->GetBooleanDef(QStringLiteral("tgenabled"), true);
  SetActive(active);
  // The switch and firing mode above are read on every load, everything below only with full rows.
  if (!(flags & rfRows)) return;
  const int type = query->GetIntegerDef(QStringLiteral("tgtype"), 0);
  SetScope((type & tgRow) ? tsRow : tsStatement);
  TTriggerEvents events = 0;
  // The framework numbers its events in its own way, so each catalog bit is translated and not
  // copied: type 23 sets teInsert and teUpdate.
  if (type & tgInsert) events |= TTriggerEvents(1u << teInsert);
  if (type & tgUpdate) events |= TTriggerEvents(1u << teUpdate);
  if (type & tgDelete) events |= TTriggerEvents(1u << teDelete);
  SetEvents(events);
  FTruncate = (type & tgTruncate) != 0;
  FDeferrable = query->GetBooleanDef(QStringLiteral("tgdeferrable"), false);
  FInitiallyDeferred = query->GetBooleanDef(QStringLiteral("tginitdeferred"), false);
  FConstraint = query->GetBooleanDef(QStringLiteral("is_constraint"), false);
  // A result without this column gives an empty name, which also clears one loaded before.
  FOldTable = query->FieldExists(QStringLiteral("tgoldtable"))
                  ? query->GetString(QStringLiteral("tgoldtable"))
                  : QString();
  FNewTable = query->FieldExists(QStringLiteral("tgnewtable"))
                  ? query->GetString(QStringLiteral("tgnewtable"))
                  : QString();
  // Raises an error when the condition cannot be read, which ends the load here with the fields
  // below not yet renewed.
  FWhenCondition = IsServerVersion(9, 0, 0, 0) && query->FieldExists(QStringLiteral("triggerdef"))
                       ? WhenConditionOf(query->GetString(QStringLiteral("triggerdef")), GetDatabase())
                       : QString();
  // Cleared first, so a result without the column does not keep the former list.
  FUpdateColumns.clear();
  if (IsServerVersion(9, 0, 0, 0) && query->FieldExists(QStringLiteral("update_columns")))
    FUpdateColumns = ParseArrayText(query->GetString(QStringLiteral("update_columns")));
  const QString schema = query->GetString(QStringLiteral("procnsp"));
  const QString function = query->GetString(QStringLiteral("proname"));
  FFunctionName = schema.isEmpty() ? function : schema + u'.' + function;
  // The joined name alone is ambiguous: schema a.b with function c reads a.b.c, which a split
  // would take for schema b. Hence the parts are kept beside it.
  FFunctionSchema = schema;
  FFunctionBareName = function;
  FArguments = SplitPgTriggerArguments(ByteaValue(query, QStringLiteral("tgargs")),
                                       query->GetIntegerDef(QStringLiteral("tgnargs"), 0));
  // Comes after the function's name and parts, because SetBody may look the function up by them.
  SetBody(TrimBlankLines(query->GetString(QStringLiteral("procbody"))));
}

// ---------------------------------------------------------------------------------------------------
// Trigger columns

void TPgTriggerColumn::GetMembershipCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langIncluded"), QStringLiteral("Included"));
}

void TPgTriggerColumn::MembershipChanged() {
  TCustomMember::MembershipChanged();
  // The whole list is rebuilt from all entries, not just this one; an entry outside a
  // TPgTriggerColumns list changes no trigger.
  if (auto* list = dynamic_cast<TPgTriggerColumns*>(GetOwnerMetaList())) list->WriteBack();
}

void TPgTriggerColumn::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomMember::LoadFromQuery(query, flags);
  LoadIsMember(query->GetBoolean(QStringLiteral("included")));
}

TMetaObjectList* TPgTriggerColumns::GetSourceList() {
  auto* trigger = dynamic_cast<TMetaObject*>(GetDirectParent());
  // Null when the trigger has no parent or the parent holds no fields, and the list then has no
  // source.
  auto* table = trigger ? dynamic_cast<TMetaFieldContainer*>(trigger->GetParentObject()) : nullptr;
  return table ? table->GetFields() : nullptr;
}

void TPgTriggerColumns::ExecuteRefresh(TQueryInfoList* list, int flags) {
  // Has to run first: it fills the entries that the loop below marks.
  TCustomMemberList::ExecuteRefresh(list, flags);
  auto* trigger = dynamic_cast<TPgTrigger*>(GetDirectParent());
  if (!trigger) return;
  const QStringList& columns = trigger->GetUpdateColumns();
  for (int i = 0; i < GetCount(); ++i)
    if (auto* entry = dynamic_cast<TPgTriggerColumn*>(GetItem(i))) {
      // The marks come from the trigger's present value, so columns changed but not yet saved show
      // as checked. An empty list, meaning every column, leaves all unchecked.
      entry->LoadIncluded(columns.contains(entry->GetName()));
      // Marking is no edit by the user, so no change may stay recorded on the entry.
      entry->ClearChanges();
    }
}

void TPgTriggerColumns::WriteBack() {
  auto* trigger = dynamic_cast<TPgTrigger*>(GetDirectParent());
  // Nothing is written while the list is updating, so its entries at that stage do not replace the
  // trigger's columns.
  if (!trigger || IsUpdating()) return;
  QStringList columns;
  for (int i = 0; i < GetCount(); ++i)
    if (auto* entry = dynamic_cast<TPgTriggerColumn*>(GetItem(i)); entry && entry->IsMember())
      columns << entry->GetName();
  // The setter records a change only if the list differs. With every entry unchecked it becomes
  // empty, which scripts as a plain UPDATE.
  trigger->SetUpdateColumns(columns);
}
