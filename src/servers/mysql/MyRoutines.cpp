/*
 * Loads stored procedures, functions and their parameters from the server's catalog and writes
 * them back as SQL: CREATE, ALTER, DROP and the statement that runs them. Both routine classes
 * hand the shared work to a traits object, which holds the security, determinism, data access and
 * SQL mode. A list refresh reads the routine rows first and then the parameters, either from the
 * catalog or by parsing each routine's definition text. The setters record change details, and
 * these later decide between an ALTER in place and a recreate.
 */
#include "MyRoutines.h"

#include "DBACoreClassManager.h"
#include "DBACoreHost.h"
#include "MyDatabase.h"
#include "MyTextParsers.h"
#include "MyTriggers.h"
#include "SQLMetadataLoader.h"
#include "StringProcs.h"
#include "uMySQLCommon.h"

namespace {

// An object without a database gets its name back unquoted.
QString Quoted(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

// The declared type with the character set and collation of its own the catalog gives apart.
QString TypeTextOf(TEngQuery* query) {
  // A type of varchar(20) with a national_clause of CHARACTER SET latin1 gives "varchar(20)
  // CHARACTER SET latin1". Parameters and function results share this form.
  QString text = query->GetString(QStringLiteral("DTD_IDENTIFIER")).trimmed();
  if (query->FieldExists(QStringLiteral("national_clause")))
    AppendWithSeparator(text, query->GetString(QStringLiteral("national_clause")).trimmed(),
                        QStringLiteral(" "));
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMyParameter

void TMyParameter::SetMode(const QString& mode) {
  // Kept trimmed and in upper case because the comparisons here and in GetArgumentText are exact.
  FMode = mode.trimmed().toUpper();
  // The kernel's directions: in, out, in-out.
  TMetaParamScope* scope = GetScope();
  // Anything but OUT and INOUT counts as input, an empty mode included. FMode still keeps the
  // empty text, so GetArgumentText can leave the keyword out.
  if (FMode == u"OUT")
    scope->SetStateClass(scope->GetOutputStateClass());
  else if (FMode == u"INOUT")
    scope->SetStateClass(scope->GetInputOutputStateClass());
  else
    scope->SetStateClass(scope->GetInputStateClass());
}

// GetArgumentText writes this text into the CREATE statement as it stands, so it must already be a
// complete SQL type.
void TMyParameter::SetTypeText(const QString& text) {
  FTypeText = text.trimmed();
}

void TMyParameter::LoadFromQuery(TEngQuery* query, int flags) {
  // The declared type is kept as the server writes it; the data type object reads no columns of
  // the parameters catalog.
  TMetaObject::LoadFromQuery(query, flags);
  // Going through SetMode keeps the scope's state class in step with the loaded mode.
  SetMode(query->GetString(QStringLiteral("PARAMETER_MODE")));
  SetTypeText(TypeTextOf(query));
}

// Gives the argument that ExecuteStatement places in the call: a variable, NULL, a bare integer or
// a string literal.
void TMyParameter::GetValueText(QString& text) {
  TMetaDatabase* database = GetDatabase();
  // A procedure's output argument must be something the server can assign to, so it becomes a user
  // variable with the parameter's quoted name. Functions return their result instead and go on to
  // the value below.
  if (IsOutput() && !dynamic_cast<TMetaFunction*>(GetParentObject())) {
    text = u'@' + Quoted(this, GetName());
    return;
  }
  // Tested before the type switch, so an unset value and a typed null are both written as NULL and
  // not as an empty string literal.
  if (Value.isNull() || !Value.isValid()) {
    text = QStringLiteral("NULL");
    return;
  }
  // Only integer types are written bare: an int 42 gives 42, while a double 1.5 falls to the
  // default and becomes the literal '1.5'.
  switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      text = Value.toString();
      return;
    default:
      break;
  }
  // Any other value is a string literal of the session: a number in text form converts on the
  // server without losing digits, a text never becomes SQL.
  auto* my = dynamic_cast<TMyDatabase*>(database);
  // The database quotes by its session's rules; without a TMyDatabase the general quoting function
  // has to do.
  text = my ? my->QuoteMySQLString(Value.toString()) : MySQLQuoteString(Value.toString());
}

void TMyParameter::GetArgumentText(QString& text) {
  // A function's parameters are input ones and older servers take no mode keyword for them.
  const bool plainInput = FMode == u"IN" && dynamic_cast<TMetaFunction*>(GetParentObject());
  // An INOUT parameter p of type int gives "INOUT p int", with p quoted. For a function's IN
  // parameter the same code gives "p int".
  text = FMode.isEmpty() || plainInput ? QString() : FMode + QLatin1Char(' ');
  text += Quoted(this, GetName()) + QLatin1Char(' ') + FTypeText;
}

// ---------------------------------------------------------------------------------------------------
// Routines

void TMyRoutineTraits::SetSecurity(TMetaCustomProcedure* routine, const QString& value) {
  // Compared in upper case, so "definer" over DEFINER records no change. PropertyChanged runs
  // before the assignment, while the field still holds the old value.
  const QString upper = value.trimmed().toUpper();
  if (upper == Security) return;
  routine->PropertyChanged(mdRoutineSecurity);
  Security = upper;
}

void TMyRoutineTraits::SetDeterministic(TMetaCustomProcedure* routine, bool value) {
  // The early return matters: a recorded change of this property makes NeedsRecreate choose a full
  // recreate over an ALTER.
  if (value == Deterministic) return;
  routine->PropertyChanged(mdRoutineDeterministic);
  Deterministic = value;
}

void TMyRoutineTraits::SetDataAccess(TMetaCustomProcedure* routine, const QString& value) {
  const QString upper = value.trimmed().toUpper();
  if (upper == DataAccess) return;
  routine->PropertyChanged(mdRoutineDataAccess);
  DataAccess = upper;
}

void TMyRoutineTraits::Load(TMetaCustomProcedure* routine, TEngQuery* query, int flags) {
  // A query without row data or without a body column leaves the state loaded earlier untouched.
  if (!(flags & rfRows) || !query->FieldExists(QStringLiteral("body"))) return;
  routine->SetSource(query->GetString(QStringLiteral("body")));
  // A null body is told apart from an empty one here, since the source text alone may not show the
  // difference. ApplyChanges passes the flag to the check it makes before applying.
  BodyHidden = query->FieldIsNullByName(QStringLiteral("body"));
  // Assigned directly and not through the setters, which would record a loaded value as a user's
  // edit.
  Security = query->GetString(QStringLiteral("SECURITY_TYPE")).trimmed().toUpper();
  Deterministic = query->GetString(QStringLiteral("IS_DETERMINISTIC"))
                      .trimmed()
                      .compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
  DataAccess = query->GetString(QStringLiteral("SQL_DATA_ACCESS")).trimmed().toUpper();
  // Where the column is absent, SqlMode keeps the value it had.
  if (query->FieldExists(QStringLiteral("SQL_MODE")))
    SqlMode = query->GetString(QStringLiteral("SQL_MODE")).trimmed();
}

namespace {

QString Terminator(TMetaObject* object) {
  QString terminator = QStringLiteral(";");
  if (TMetaDatabase* database = object->GetDatabase()) database->GetStatementTerminator(terminator);
  return terminator;
}

QString QualifiedName(TMetaObject* object) {
  QString name = object->GetName();
  if (TMetaDatabase* database = object->GetDatabase()) database->GetObjectSQLName(object, true, name);
  return name;
}

// With a mode, the literal is escaped for the SQL mode the routine is created under; without one,
// for the current session. Definition uses the first for CREATE and the second for ALTER.
QString CommentLiteral(TMetaObject* object, std::optional<TMySQLEscapeMode> mode = std::nullopt) {
  if (mode) return MySQLQuoteString(object->GetComment(), *mode);
  TMyDatabase* database = MyDatabaseOf(object);
  return database ? database->QuoteMySQLString(object->GetComment()) : MySQLQuoteString(object->GetComment());
}

// The routine is written as ALTER: it exists and is saved in place.
bool IsAlterMode(TMetaCustomProcedure* routine) {
  // A saved routine with no pending changes is not in alter mode, so its definition shows the
  // whole CREATE text. A changed comment alone gives ALTER; a changed comment and body give
  // CREATE.
  return !routine->IsNew() && routine->HasPendingChanges() && !TMyRoutineTraits::NeedsRecreate(routine);
}

}  // namespace

void TMyRoutineTraits::Definition(TMetaCustomProcedure* routine, const QString& returns,
                                  QString& text) const {
  QString keyword;
  routine->GetTypeKeyword(kpGeneral, keyword);
  const QString name = QualifiedName(routine);
  const QString terminator = Terminator(routine);
  // ALTER lists only the changed characteristics, and the server keeps the rest. Determinism has
  // no branch here because changing it leads to a recreate.
  if (IsAlterMode(routine)) {
    text = QStringLiteral("ALTER ") + keyword + u' ' + name;
    if (routine->HasChangeDetail(mdRoutineDataAccess)) text += QStringLiteral("\r\n  ") + DataAccess;
    if (routine->HasChangeDetail(mdRoutineSecurity)) text += QStringLiteral("\r\n  SQL SECURITY ") + Security;
    if (routine->HasChangeDetail(mdComment))
      text += QStringLiteral("\r\n  COMMENT ") + CommentLiteral(routine);
    text += terminator;
    return;
  }
  QStringList arguments;
  for (int i = 0; i < routine->GetParameterCount(); ++i) {
    auto* parameter = dynamic_cast<TMyParameter*>(routine->GetParameter(i));
    // A parameter marked as deleted can still be in the list, and must not reach the new
    // definition.
    if (!parameter || parameter->IsDeleted()) continue;
    QString argument;
    parameter->GetArgumentText(argument);
    arguments << QStringLiteral("  ") + argument;
  }
  QString source;
  routine->GetSource(source);
  source = source.trimmed();
  // A delimiter the body does not hold, so the body cannot end the statement early.
  const QString delimiter = GetAlternativeDelimiter(source);
  // A loaded routine is made under the SQL mode it has: its body was written for it (|| may join
  // texts, a backslash be a plain character), and the head's literals follow it as well.
  const std::optional<TMySQLEscapeMode> mode = MyEscapeModeOf(SqlMode);
  QString head = QStringLiteral("CREATE");
  AppendWithSeparator(head, MyDefinerClause(routine, mode), QStringLiteral(" "));
  head += u' ' + keyword + u' ' + name;
  // MySQL requires the parentheses even when the routine takes no parameters.
  head += arguments.isEmpty() ? QStringLiteral(" ()")
                              : QStringLiteral("\r\n(\r\n") + arguments.join(QStringLiteral(",\r\n")) +
                                    QStringLiteral("\r\n)");
  if (!returns.isEmpty()) head += QStringLiteral("\r\nRETURNS ") + returns;
  // The server's defaults (CONTAINS SQL, not deterministic, DEFINER) are written only as changes.
  if (DataAccess != u"CONTAINS SQL" || routine->HasChangeDetail(mdRoutineDataAccess))
    head += QStringLiteral("\r\n  ") + DataAccess;
  // Nothing is written for false: the CREATE starts from the server's default, so leaving the
  // keyword out is enough to turn determinism off.
  if (Deterministic) head += QStringLiteral("\r\n  DETERMINISTIC");
  if (Security != u"DEFINER" || routine->HasChangeDetail(mdRoutineSecurity))
    head += QStringLiteral("\r\n  SQL SECURITY ") + Security;
  if (!routine->GetComment().isEmpty())
    head += QStringLiteral("\r\n  COMMENT ") + CommentLiteral(routine, mode);
  text = QStringLiteral("DELIMITER ") + delimiter + QStringLiteral("\r\n\r\n") + head +
         QStringLiteral("\r\n") + source;
  if (!text.endsWith(delimiter)) text += delimiter;
  // Restores the usual delimiter, so that statements placed after this one in a script are split
  // as normal.
  text += QStringLiteral("\r\n\r\nDELIMITER ;");
  // Wrapping comes last so that it takes in the DELIMITER lines along with the CREATE.
  text = MyWithinSqlMode(SqlMode, text);
}

bool TMyRoutineTraits::NeedsRecreate(TMetaCustomProcedure* routine) {
  // A new routine has nothing on the server to replace.
  if (routine->IsNew()) return false;
  // MySQL's ALTER PROCEDURE and ALTER FUNCTION cannot change the body, determinism, definer or
  // return type. Parameters, tested below, are under the same limit.
  if (routine->HasAnyChangeOf({mdBody, mdRoutineDeterministic, mdOwner, mdRoutineReturns})) return true;
  TMetaObjectList* parameters = routine->GetParameters();
  return parameters && parameters->IsModified();
}

void TMyRoutineTraits::AlterScript(TMetaCustomProcedure* routine, QString& text) {
  text.clear();
  // Tested first, so a body change made together with a comment change gives one recreate script
  // and no separate ALTER. If no listed property changed either, the text stays empty.
  if (NeedsRecreate(routine)) {
    routine->GetRecreateScript(text);
    return;
  }
  if (routine->HasAnyChangeOf({mdRoutineDataAccess, mdRoutineSecurity, mdComment}))
    routine->GetDefinition(text);
}

void TMyRoutineTraits::DropIfExistsScript(TMetaCustomProcedure* routine, QString& text) {
  QString keyword;
  routine->GetTypeKeyword(kpGeneral, keyword);
  // The two-argument form of arg fills both places in one pass, so a routine name that contains
  // "%1" is not substituted again.
  text = QStringLiteral("DROP %1 IF EXISTS %2").arg(keyword, QualifiedName(routine)) + Terminator(routine);
}

void TMyRoutineTraits::ExecuteStatement(TMetaCustomProcedure* routine, QString& text) {
  QStringList values;
  for (int i = 0; i < routine->GetParameterCount(); ++i) {
    QString value;
    routine->GetParameter(i)->GetValueText(value);
    values << value;
  }
  const QString call = QualifiedName(routine) + u'(' + values.join(QStringLiteral(", ")) + u')';
  // For a procedure p with an input value 5 and an output parameter total, this gives CALL p(5,
  // @total); for a function f, SELECT f(5) AS RESULT. Names are shown here without their qualifier
  // and quotes.
  text = dynamic_cast<TMetaFunction*>(routine) ? QStringLiteral("SELECT %1 AS RESULT").arg(call)
                                               : QStringLiteral("CALL %1").arg(call);
}

// True from server 5.1.0 on, and also for a routine that has no database to ask.
bool TMyRoutineTraits::HasOwner(TMetaCustomProcedure* routine) {
  TMyDatabase* database = MyDatabaseOf(routine);
  return !database || database->AtLeast(5, 1, 0);
}

// Matches the list to the parsed text by name instead of rebuilding it, so parameter objects that
// still apply are kept.
void LoadMyParametersFromDefinition(TMetaCustomProcedure* routine, const QString& definition) {
  TMyRoutineParametersParser parser;
  parser.Parse(definition);
  TMetaObjectList* list = routine->GetParameters();
  if (!list) return;
  const QList<TParameterMetaData>& parsed = parser.GetParameters()->Items();
  QStringList names;
  for (const TParameterMetaData& item : parsed) names << item.Name;
  WithinUpdateOf(*list, [&] {
    // Runs from the end so that a deletion does not shift the items still to be visited.
    for (int i = list->GetCount() - 1; i >= 0; --i)
      if (!names.contains(list->GetItem(i)->GetName())) list->Delete(i);
    // Items before position are already in their final order. With a, b, c in the list and c, a
    // parsed, b is deleted above, c moves from index 1 to 0, and a is then found at index 1.
    for (int position = 0; position < parsed.size(); ++position) {
      const TParameterMetaData& item = parsed[position];
      auto* parameter = dynamic_cast<TMyParameter*>(list->FindByName(item.Name));
      if (!parameter) {
        parameter = dynamic_cast<TMyParameter*>(list->AddNew());
        if (!parameter) continue;
        parameter->SetObjectName(item.Name);
      }
      const int index = list->IndexOf(parameter);
      if (index != position) list->Move(index, position);
      // SQL takes a parameter without a direction as IN. GetArgumentText leaves that keyword out
      // again for functions.
      parameter->SetMode(item.Scope.isEmpty() ? QStringLiteral("IN") : item.Scope);
      // The declared type as the server's catalog writes it.
      QString type = item.DataType.toLower();
      // A negative Size or Precision means none was given: DECIMAL with 10 and 2 becomes
      // decimal(10,2), and with 10 and -1 decimal(10). Enum values lose the space after each
      // comma, so 'a', 'b' becomes ('a','b').
      if (item.Size >= 0)
        type += QStringLiteral("(%1%2)").arg(item.Size).arg(
            item.Precision >= 0 ? QStringLiteral(",%1").arg(item.Precision) : QString());
      else if (!item.EnumValues.isEmpty())
        type += u'(' + QString(item.EnumValues).replace(QStringLiteral("', '"), QStringLiteral("','")) + u')';
      // Order matters for matching the catalog's form, as in "int(10) unsigned zerofill".
      if (item.Unsigned) type += QStringLiteral(" unsigned");
      if (item.Zerofill) type += QStringLiteral(" zerofill");
      parameter->SetTypeText(type);
      // What the server holds: no edit.
      parameter->ResetChangeState();
    }
  });
}

void TMyProcedure::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaProcedure::LoadFromQuery(query, flags);
  Traits.Load(this, query, flags);
}

void TMyFunction::SetReturnsText(const QString& text) {
  // The comparison is exact, so a difference in letter case alone counts as a change and leads to
  // a recreate.
  if (text == FReturns) return;
  PropertyChanged(mdRoutineReturns);
  FReturns = text;
}

void TMyFunction::LoadFromQuery(TEngQuery* query, int flags) {
  // The return type object reads no columns of the routines catalog: the text is kept as is.
  TMetaCustomProcedure::LoadFromQuery(query, flags);
  Traits.Load(this, query, flags);
  // In the routines catalog this column describes the function's result. It is assigned directly,
  // so no change is recorded.
  if ((flags & rfRows) && query->FieldExists(QStringLiteral("DTD_IDENTIFIER"))) FReturns = TypeTextOf(query);
}

void TMyProcedure::ApplyChanges() {
  // Must come before the apply, while the routine on the server is still untouched.
  MyRefuseRecreateThatWouldLose(this, Traits.BodyHidden);
  // The base version is called by its qualified name; a plain ApplyChanges() would enter this
  // override again without end.
  MyApplyKeepingSessionMode(this, [this] { TMetaProcedure::ApplyChanges(); });
}

void TMyFunction::ApplyChanges() {
  MyRefuseRecreateThatWouldLose(this, Traits.BodyHidden);
  MyApplyKeepingSessionMode(this, [this] { TMetaFunction::ApplyChanges(); });
}

void TMyProcedure::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // Cleared first, so a procedure without a database reports no privileges whatever the caller
  // passed in.
  privileges = 0;
  if (TMyDatabase* database = MyDatabaseOf(this)) database->GetRoutinePrivileges(privileges);
}

void TMyFunction::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = 0;
  if (TMyDatabase* database = MyDatabaseOf(this)) database->GetRoutinePrivileges(privileges);
}

// ---------------------------------------------------------------------------------------------------
// Routine lists

namespace {

// After a load of the list's own rows (not of a level below it, which is the parameters' load
// itself): the parameters of all its routines.
void RefreshListParameters(TMetaObjectList* routines, TQueryInfoList* list, int flags) {
  // The count check also protects GetMetaItem(0) on the next line, which needs at least one
  // routine.
  if (list->Count() != 1 || !(flags & rfRows) || routines->GetCount() == 0) return;
  TMyDatabase* database = MyDatabaseOf(routines->GetMetaItem(0));
  if (database && !database->IsServerVersion(5, 5, 0, 0)) {
    // No parameters catalog: each routine's own CREATE text names them.
    for (int i = 0; i < routines->GetCount(); ++i) {
      auto* routine = static_cast<TMetaCustomProcedure*>(routines->GetMetaItem(i));
      QString definition;
      // This asks for a definition once per routine, so the cost of the refresh grows with the
      // list.
      database->GetServerDefinitionOf(routine, definition);
      LoadMyParametersFromDefinition(routine, definition);
    }
    return;
  }
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return;
  // Without a class manager or a parameter class for this kind of routine, the parameters are left
  // as they are.
  if (TVGObjectClass parameters = manager->ClassMethods()->GetParameterClass(routines->GetItemClass()))
    routines->RefreshItemsChildren(rfRows | rfChildren, parameters, {}, TMetadataFilter());
}

}  // namespace

void TMyProcedures::ExecuteRefresh(TQueryInfoList* list, int flags) {
  // The base refresh has to run first: it fills in the routines whose parameters are loaded next.
  TMetaProcedures::ExecuteRefresh(list, flags);
  RefreshListParameters(this, list, flags);
}

void TMyFunctions::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaFunctions::ExecuteRefresh(list, flags);
  RefreshListParameters(this, list, flags);
}
