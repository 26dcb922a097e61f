#include "MyRoutines.h"

#include "DBACoreHost.h"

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
  text += QStringLiteral("\r\n") + source.trimmed() + terminator;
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
