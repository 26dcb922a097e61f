#include "MyRoutines.h"

#include "DBACoreClassManager.h"
#include "DBACoreHost.h"
#include "MyDatabase.h"
#include "SQLMetadataLoader.h"
#include "uMySQLCommon.h"

namespace {

QString Quoted(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMyParameter

void TMyParameter::SetMode(const QString& mode) {
  FMode = mode.trimmed().toUpper();
  // The kernel's directions: in, out, in-out.
  TMetaParamScope* scope = GetScope();
  if (FMode == u"OUT")
    scope->SetStateClass(scope->GetOutputStateClass());
  else if (FMode == u"INOUT")
    scope->SetStateClass(scope->GetInputOutputStateClass());
  else
    scope->SetStateClass(scope->GetInputStateClass());
}

void TMyParameter::SetTypeText(const QString& text) {
  FTypeText = text.trimmed();
}

void TMyParameter::LoadFromQuery(TEngQuery* query, int flags) {
  // The declared type is kept as the server writes it; the data type object reads no columns of
  // the parameters catalog.
  TMetaObject::LoadFromQuery(query, flags);
  SetMode(query->GetString(QStringLiteral("PARAMETER_MODE")));
  SetTypeText(query->GetString(QStringLiteral("DTD_IDENTIFIER")));
}

void TMyParameter::GetArgumentText(QString& text) {
  // A function's parameters are input ones and older servers take no mode keyword for them.
  const bool plainInput = FMode == u"IN" && dynamic_cast<TMetaFunction*>(GetParentObject());
  text = FMode.isEmpty() || plainInput ? QString() : FMode + QLatin1Char(' ');
  text += Quoted(this, GetName()) + QLatin1Char(' ') + FTypeText;
}

// ---------------------------------------------------------------------------------------------------
// Routines

void TMyRoutineTraits::Load(TMetaCustomProcedure* routine, TEngQuery* query, int flags) {
  if (!(flags & rfRows) || !query->FieldExists(QStringLiteral("body"))) return;
  routine->SetSource(query->GetString(QStringLiteral("body")));
  Security = query->GetString(QStringLiteral("SECURITY_TYPE")).trimmed();
  Deterministic = query->GetString(QStringLiteral("IS_DETERMINISTIC")).trimmed() == u"YES";
  DataAccess = query->GetString(QStringLiteral("SQL_DATA_ACCESS")).trimmed();
}

void TMyRoutineTraits::Definition(TMetaCustomProcedure* routine, const QString& returns,
                                  QString& text) const {
  TMetaDatabase* database = routine->GetDatabase();
  QString keyword, name, source, terminator = QStringLiteral(";");
  routine->GetTypeKeyword(kpGeneral, keyword);
  if (database) {
    database->GetObjectSQLName(routine, true, name);
    database->GetStatementTerminator(terminator);
  } else {
    name = routine->GetName();
  }
  QStringList arguments;
  for (int i = 0; i < routine->GetParameterCount(); ++i) {
    if (auto* parameter = dynamic_cast<TMyParameter*>(routine->GetParameter(i))) {
      QString argument;
      parameter->GetArgumentText(argument);
      arguments << argument;
    }
  }
  text = QStringLiteral("CREATE ") + keyword + QLatin1Char(' ') + name + QLatin1Char('(') +
         arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
  if (!returns.isEmpty()) text += QStringLiteral("\r\n  RETURNS ") + returns;
  if (!routine->GetComment().isEmpty()) {
    // The MySQL dialect's literal comes with its quotes.
    const QString literal = database ? database->QuoteStringLiteral(routine->GetComment())
                                     : QLatin1Char('\'') + routine->GetComment() + QLatin1Char('\'');
    text += QStringLiteral("\r\n  COMMENT ") + literal;
  }
  if (Deterministic) text += QStringLiteral("\r\n  DETERMINISTIC");
  if (!DataAccess.isEmpty()) text += QStringLiteral("\r\n  ") + DataAccess;
  if (!Security.isEmpty()) text += QStringLiteral("\r\n  SQL SECURITY ") + Security;
  routine->GetSource(source);
  source = source.trimmed();
  // A compound body (BEGIN ... END) holds the terminator itself: the statement runs between
  // DELIMITER commands, which the mysql client and the program's own script runner both honour.
  if (source.contains(terminator)) {
    const QString delimiter = GetAlternativeDelimiter(text + source);
    text = QStringLiteral("DELIMITER ") + delimiter + QStringLiteral("\r\n") + text + QStringLiteral("\r\n") +
           source + delimiter + QStringLiteral("\r\nDELIMITER ") + terminator;
    return;
  }
  text += QStringLiteral("\r\n") + source + terminator;
}

void TMyProcedure::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaProcedure::LoadFromQuery(query, flags);
  Traits.Load(this, query, flags);
}

void TMyFunction::LoadFromQuery(TEngQuery* query, int flags) {
  // The return type object reads no columns of the routines catalog: the text is kept as is.
  TMetaCustomProcedure::LoadFromQuery(query, flags);
  Traits.Load(this, query, flags);
  if ((flags & rfRows) && query->FieldExists(QStringLiteral("DTD_IDENTIFIER")))
    FReturns = query->GetString(QStringLiteral("DTD_IDENTIFIER")).trimmed();
}

void TMyProcedure::GetObjectPrivileges(TPrivilegeSet& privileges) {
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
  if (list->Count() != 1 || !(flags & rfRows) || routines->GetCount() == 0) return;
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return;
  if (TVGObjectClass parameters = manager->ClassMethods()->GetParameterClass(routines->GetItemClass()))
    routines->RefreshItemsChildren(rfRows | rfChildren, parameters, {}, TMetadataFilter());
}

}  // namespace

void TMyProcedures::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaProcedures::ExecuteRefresh(list, flags);
  RefreshListParameters(this, list, flags);
}

void TMyFunctions::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaFunctions::ExecuteRefresh(list, flags);
  RefreshListParameters(this, list, flags);
}
