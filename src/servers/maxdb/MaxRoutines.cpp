/*
 * Reads MaxDB procedures, functions and triggers from the catalog and writes the statements that
 * create, drop and execute them. The catalog delivers a routine as its full definition text, so
 * loading cuts the body out with a small scanner that ignores keywords and parentheses inside
 * literals, quoted names and comments. GetDefinition goes the other way and puts the header,
 * parameters and stored body together again. Body, events and cursor flag are read only when the
 * flags contain rfRows.
 */
#include "MaxRoutines.h"

#include "MaxDatabase.h"
#include "MetaDataType.h"
#include "MetaField.h"

namespace {

// The qualified SQL name of the object as the database writes it.
QString SQLName(TMetaObject* object) {
  // A null object gives an empty name, and an object without a database gives its plain name.
  TMetaDatabase* database = object ? object->GetDatabase() : nullptr;
  if (!database) return object ? object->GetName() : QString();
  QString text;
  database->GetObjectSQLName(object, true, text);
  return text;
}

QString Terminated(TMetaObject* object, const QString& statement) {
  const QString terminator = StatementTerminatorOf(object);
  return statement.endsWith(terminator) ? statement : statement + terminator;
}

// Strips blanks, tabs and line ends from both ends only; the layout inside stays. Text made of
// nothing else becomes empty, because the two indexes meet.
QString TrimLines(const QString& text) {
  qsizetype begin = 0, end = text.size();
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (begin < end && blank(text.at(begin))) ++begin;
  while (end > begin && blank(text.at(end - 1))) --end;
  return text.mid(begin, end - begin);
}

// A missing column counts as no.
bool Yes(TEngQuery* query, const char* column) {
  return query->FieldExists(QLatin1String(column)) &&
         query->GetString(QLatin1String(column)).trimmed().compare(u"YES", Qt::CaseInsensitive) == 0;
}

QString Text(TEngQuery* query, const char* column) {
  return query->FieldExists(QLatin1String(column)) ? query->GetString(QLatin1String(column)) : QString();
}

// Underscore, $ and # belong to a word, so a search for AS does not match inside AS_OF or $AS.
bool IsWordChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// The index after a literal, quoted name or comment starting at i; i itself when none starts there.
qsizetype SkipQuoted(const QString& text, qsizetype i) {
  // Reads the character at i without a check, so callers must keep i below the text size.
  const QChar c = text.at(i);
  if (c == u'\'' || c == u'"') {
    qsizetype j = i + 1;
    while (j < text.size()) {
      if (text.at(j) == c) {
        // A doubled quote is an escaped one and does not end the literal: 'a''b' starting at 0
        // passes the pair at 2 and 3 and returns 6.
        if (j + 1 < text.size() && text.at(j + 1) == c) {
          j += 2;
          continue;
        }
        return j + 1;
      }
      ++j;
    }
    // An unterminated literal runs to the end of the text, as does an unterminated comment below,
    // so scanning loops still finish.
    return text.size();
  }
  if (text.mid(i, 2) == u"--") {
    const qsizetype end = text.indexOf(u'\n', i);
    return end < 0 ? text.size() : end + 1;
  }
  if (text.mid(i, 2) == u"/*") {
    const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
    return end < 0 ? text.size() : end + 2;
  }
  return i;
}

}  // namespace

// Returns the index just after the first whole word that equals the keyword without regard to
// case, or -1. In "CREATE x AS BEGIN" the search for AS returns 11. Callers can therefore cut the
// text at the result without knowing the keyword's length.
qsizetype MaxFindKeyword(const QString& text, const QString& keyword, qsizetype from) {
  qsizetype i = from;
  while (i < text.size()) {
    const qsizetype skipped = SkipQuoted(text, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    if (IsWordChar(text.at(i))) {
      qsizetype j = i;
      while (j < text.size() && IsWordChar(text.at(j))) ++j;
      if (QStringView(text).mid(i, j - i).compare(keyword, Qt::CaseInsensitive) == 0) return j;
      // Jumps over the whole word; going on by one character would find keywords at the tail of
      // longer names.
      i = j;
      continue;
    }
    ++i;
  }
  return -1;
}

QString MaxRoutineBody(const QString& definition) {
  const qsizetype after = MaxFindKeyword(definition, QStringLiteral("AS"));
  if (after < 0) return TrimLines(definition);
  // The + 1 passes the separator after AS, such as the carriage return in "AS\r\nTRY", and
  // trimming removes the rest. Without an AS the trimmed definition serves as the body.
  return TrimLines(definition.mid(after + 1));
}

// Gives the text between the outer parentheses after EXECUTE. For "EXECUTE (IF f(1) > 0 THEN
// STOP;) WHENEVER x" the depth goes 1, 2, 1, 0 and the result is "IF f(1) > 0 THEN STOP;". If the
// keyword, the opening parenthesis or its partner is not found, the definition comes back
// unchanged.
QString MaxExecuteBody(const QString& definition) {
  const qsizetype after = MaxFindKeyword(definition, QStringLiteral("EXECUTE"));
  if (after < 0) return definition;
  const QString rest = TrimLines(definition.mid(after + 1));
  // The first "(" outside literals and comments, and the ")" that balances it.
  qsizetype open = -1;
  for (qsizetype i = 0; i < rest.size();) {
    const qsizetype skipped = SkipQuoted(rest, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    if (rest.at(i) == u'(') {
      open = i;
      break;
    }
    ++i;
  }
  if (open < 0) return definition;
  int depth = 0;
  for (qsizetype i = open; i < rest.size();) {
    const qsizetype skipped = SkipQuoted(rest, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    if (rest.at(i) == u'(') ++depth;
    // The depth is lowered only on a closing parenthesis, because && does not evaluate its right
    // side otherwise.
    if (rest.at(i) == u')' && --depth == 0) return TrimLines(rest.mid(open + 1, i - open - 1));
    ++i;
  }
  return definition;
}

// The result begins with its own line break, so callers append it directly to the routine name,
// and it is empty when no parameter remains. Lines inside a definition are indented by two blanks
// like its first.
QString MaxParameterText(TMetaCustomProcedure* routine) {
  QStringList definitions;
  for (int i = 0; i < routine->GetParameterCount(); ++i) {
    TMetaParameter* parameter = routine->GetParameter(i);
    // Deleted parameters can still be in the list until the change is saved, and must not appear
    // in the new definition.
    if (!parameter || parameter->IsDeleted()) continue;
    QString definition;
    parameter->GetDefinition(definition);
    definitions << QStringLiteral("  ") +
                       definition.split(QStringLiteral("\r\n")).join(QStringLiteral("\r\n  "));
  }
  if (definitions.isEmpty()) return QString();
  return QStringLiteral("\r\n(\r\n") + definitions.join(QStringLiteral(",\r\n")) + QStringLiteral("\r\n)");
}

QString MaxArgumentText(TMetaCustomProcedure* routine) {
  QString text;
  if (TMetaParameters* parameters = routine->GetParameterList()) parameters->GetArgumentListText(text);
  return text;
}

// ---------------------------------------------------------------------------------------------------
// Parameters

void TMaxParamScope::LoadFromQuery(TEngQuery* query, int) {
  // Only IN and OUT are tested; any other text, a missing column included, gives the input/output
  // state.
  const QString scope = Text(query, "Scope").trimmed().toUpper();
  if (scope == u"IN")
    SetStateClass(GetInputStateClass());
  else if (scope == u"OUT")
    SetStateClass(GetOutputStateClass());
  else
    SetStateClass(GetInputOutputStateClass());
}

TMaxParameter::TMaxParameter(TVGObject* parent) : TMetaParameter(parent) {
  RecreateScope();
  // GetDefinition uses the data type without a null check, so a parameter needs one from
  // construction on.
  RecreateDataType();
}

// Decided by the owner's class; a parameter without an owner counts as one of a procedure and is
// written with a direction.
bool TMaxParameter::IsFunctionParameter() {
  TMetaObject* owner = GetParentObject();
  return owner && owner->InheritsFrom(TMaxCustomFunction::StaticClass());
}

void TMaxParameter::GetDefinition(QString& text) {
  text.clear();
  if (!IsFunctionParameter()) {
    TMetaParamScope* scope = GetScope();
    // Function parameters get no direction word. For the others a missing scope is written as IN.
    text = scope && scope->IsOutput()        ? QStringLiteral("OUT ")
           : scope && scope->IsInputOutput() ? QStringLiteral("INOUT ")
                                             : QStringLiteral("IN ");
  }
  QString type;
  GetDataType()->GetSQLClause(type);
  text += (GetDatabase() ? GetDatabase()->QuoteIdentifier(GetName()) : GetName()) + u' ' + type;
}

void TMaxProcParameter::GetValueText(QString& text) {
  TMaxParameter::GetValueText(text);
  // An output parameter adds a colon and its name to the base's value text.
  if (GetScope() && GetScope()->IsOutput()) text += u':' + GetName();
}

bool TMaxFuncParameter::IsVoid() {
  // The output parameter of a function stands for its result, not for an argument.
  return GetScope() && GetScope()->IsOutput();
}

void TMaxFuncParameter::LoadFromQuery(TEngQuery* query, int flags) {
  TMaxParameter::LoadFromQuery(query, flags);
  // IsVoid depends on the scope, so it is asked after the base has loaded the row. The type of the
  // output row then becomes the function's return type, which GetDefinition writes after RETURNS.
  if (!IsVoid()) return;
  if (auto* function = dynamic_cast<TMetaFunction*>(GetParentObject()))
    function->AssignReturnType(GetDataType());
}

// ---------------------------------------------------------------------------------------------------
// TMaxProcedure

void TMaxProcedure::SetReturnsCursor(bool value) {
  // Setting the same value again reports no change. Loading and Assign write the field directly
  // and so do not go through Changed.
  if (value == FReturnsCursor) return;
  FReturnsCursor = value;
  Changed();
}

void TMaxProcedure::Assign(TObject* source) {
  TMetaProcedure::Assign(source);
  if (auto* procedure = dynamic_cast<TMaxProcedure*>(source)) {
    FReturnsCursor = procedure->FReturnsCursor;
    FSQLSupport = procedure->FSQLSupport;
    FLanguage = procedure->FLanguage;
  }
}

void TMaxProcedure::GetDefinition(QString& text) {
  QString keyword, body;
  GetTypeKeyword(kpGeneral, keyword);
  GetSource(body);
  // All parts go into one arg call, so a percent sign followed by a digit in the body is left
  // alone. The parameter and cursor parts bring their own leading line breaks and vanish when
  // empty.
  text = Terminated(this, QStringLiteral("CREATE %1 %2%3%4\r\nAS\r\n%5")
                              .arg(keyword, SQLName(this), MaxParameterText(this),
                                   FReturnsCursor ? QStringLiteral("\r\nRETURNS CURSOR") : QString(), body));
}

bool TMaxProcedure::NeedsRecreate() {
  TMetaParameters* parameters = GetParameterList();
  // A modified parameter list counts too, since the parameters are part of the CREATE statement.
  return HasAnyChangeOf({1, 8}) || (parameters && parameters->IsModified());
}

void TMaxProcedure::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaProcedure::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  const QString definition = Text(query, "DEFINITION");
  SetSource(MaxRoutineBody(definition));
  FSQLSupport = Yes(query, "SQL_SUPPORT");
  FLanguage = Text(query, "LANGUAGE").trimmed();
  auto* database = dynamic_cast<TMaxDatabase*>(GetDatabase());
  // From kMaxDB76 on, a catalog column tells whether a cursor is returned. For older servers the
  // definition must contain both RETURNS and CURSOR as words outside literals and comments.
  if (database && database->IsAtLeast(kMaxDB76))
    FReturnsCursor = Yes(query, "CURSOR_SUPPORT");
  else
    FReturnsCursor = MaxFindKeyword(definition, QStringLiteral("RETURNS")) >= 0 &&
                     MaxFindKeyword(definition, QStringLiteral("CURSOR")) >= 0;
}

void TMaxProcedure::InitNewBody() {
  TMetaProcedure::InitNewBody();
  // The template is set only for a new procedure, so an existing body is not overwritten.
  if (!IsNew()) return;
  // The cursor line goes right after TRY: a procedure P that returns a cursor starts with $CURSOR
  // = 'P_CURSOR'; before the body comment.
  const QString cursor =
      FReturnsCursor ? QStringLiteral("\r\n  $CURSOR = '%1_CURSOR';").arg(GetName()) : QString();
  SetSource(
      QStringLiteral("-- VAR\r\n-- local variable list\r\nTRY%1\r\n  /* procedure body */\r\n  RETURN;\r\n"
                     "CATCH\r\n  IF $RC <> 100 THEN STOP ($RC, 'unexpected error');")
          .arg(cursor));
}

void TMaxProcedure::GetExecuteStatement(QString& text) {
  const QString arguments = MaxArgumentText(this);
  // Without arguments the parentheses are left out as well.
  text = arguments.isEmpty() ? QStringLiteral("CALL %1").arg(SQLName(this))
                             : QStringLiteral("CALL %1(%2)").arg(SQLName(this), arguments);
}

// ---------------------------------------------------------------------------------------------------
// TMaxCustomFunction

TMaxCustomFunction::TMaxCustomFunction(TVGObject* parent) : TMetaFunction(parent) {
  // The list must hold TMaxFuncParameter items, because their loading is what passes the return
  // type to the function.
  if (TMetaParameters* parameters = GetParameterList())
    parameters->SetItemClass(TMaxFuncParameter::ClassRef());
}

void TMaxCustomFunction::GetDefinition(QString& text) {
  QString keyword, body, result;
  GetTypeKeyword(kpGeneral, keyword);
  GetSource(body);
  if (TMetaDataType* type = GetReturnType()) type->GetSQLClause(result);
  text = Terminated(this, QStringLiteral("CREATE %1 %2%3\r\nRETURNS %4\r\nAS\r\n%5")
                              .arg(keyword, SQLName(this), MaxParameterText(this), result, body));
}

bool TMaxCustomFunction::NeedsRecreate() {
  TMetaParameters* parameters = GetParameterList();
  // Compared with a procedure, change detail 2 also forces a recreate.
  return HasAnyChangeOf({1, 2, 8}) || (parameters && parameters->IsModified());
}

void TMaxCustomFunction::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaFunction::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  SetSource(MaxRoutineBody(Text(query, "definition")));
  FSQLSupport = Yes(query, "sql_support");
  FDeterministic = Yes(query, "deterministic");
}

void TMaxCustomFunction::InitNewBody() {
  TMetaFunction::InitNewBody();
  if (IsNew()) SetSource(QStringLiteral("-- place here real RETURN statement\r\nRETURN |;"));
}

void TMaxCustomFunction::GetExecuteStatement(QString& text) {
  // The function is called in a one-row select from dual, its value in the column RESULT. Unlike
  // CALL above, the parentheses are written even without arguments.
  text = QStringLiteral("SELECT %1(%2) AS RESULT FROM dual").arg(SQLName(this), MaxArgumentText(this));
}

void TMaxCustomFunction::Assign(TObject* source) {
  TMetaFunction::Assign(source);
  if (auto* function = dynamic_cast<TMaxCustomFunction*>(source)) {
    FSQLSupport = function->FSQLSupport;
    FDeterministic = function->FDeterministic;
  }
}

TVGObjectClass TMaxPublicFunction::TClassMethods::GetOwnerClass() const {
  return TMaxPublicFunctions::ClassRef();
}

// ---------------------------------------------------------------------------------------------------
// Triggers

TMaxTrigger::TMaxTrigger(TVGObject* parent) : TMetaTrigger(parent) {
  // GetDefinition writes AFTER as fixed text, so the type is set to match from the start.
  GetTriggerType()->SetStateClass(TAfterTriggerTypeState::ClassRef());
  SetBody(QStringLiteral(
      "TRY\r\n  |CLOSE;\r\n  /* handling exceptions */\r\nCATCH\r\n  IF $RC <> 100 THEN\r\n    STOP "
      "($RC, 'unexpected error');"));
}

void TMaxTrigger::SetCondition(const QString& value) {
  if (value == FCondition) return;
  FCondition = value;
  Changed();
}

void TMaxTrigger::GetDefinition(QString& text) {
  QString body, events;
  GetBody(body);
  GetEventsText(events);
  TMetaObject* table = GetParentObject();
  // The body is wrapped in the parentheses that MaxExecuteBody removes on loading, so the stored
  // body must not include them. WHENEVER follows the closing one and is written only with a
  // condition.
  text = Terminated(
      this,
      QStringLiteral("CREATE TRIGGER %1 FOR %2\r\nAFTER %3 EXECUTE\r\n(\r\n%4\r\n)%5")
          .arg(GetDatabase() ? GetDatabase()->QuoteIdentifier(GetName()) : GetName(), SQLName(table), events,
               body, FCondition.isEmpty() ? QString() : QStringLiteral(" WHENEVER ") + FCondition));
}

void TMaxTrigger::GetDropScript(QString& text, bool) {
  // The trigger name is quoted but not qualified; the table after OF carries the qualification.
  text = Terminated(this, QStringLiteral("DROP TRIGGER %1 OF %2")
                              .arg(GetDatabase() ? GetDatabase()->QuoteIdentifier(GetName()) : GetName(),
                                   SQLName(GetParentObject())));
}

bool TMaxTrigger::NeedsRecreate() {
  return HasAnyChangeOf({1, 8});
}

void TMaxTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTrigger::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  const QString definition = Text(query, "DEFINITION").trimmed();
  SetBody(MaxExecuteBody(definition));
  // Each event is the bit at its enumerator's position, so a row with YES for INSERT and DELETE
  // sets the bits teInsert and teDelete. Starting from 0 drops events of an earlier load.
  TTriggerEvents events = 0;
  if (Yes(query, "INSERT")) events |= TTriggerEvents(1u << teInsert);
  if (Yes(query, "UPDATE")) events |= TTriggerEvents(1u << teUpdate);
  if (Yes(query, "DELETE")) events |= TTriggerEvents(1u << teDelete);
  SetEvents(events);
  const qsizetype whenever = MaxFindKeyword(definition, QStringLiteral("WHENEVER"));
  // The condition is what follows the keyword WHENEVER, without the keyword itself, since
  // GetDefinition writes that again. It is assigned directly, not through SetCondition, so loading
  // does not call Changed.
  FCondition = whenever < 0 ? QString() : definition.mid(whenever + 1).trimmed();
}

void TMaxTrigger::Assign(TObject* source) {
  TMetaTrigger::Assign(source);
  if (auto* trigger = dynamic_cast<TMaxTrigger*>(source)) FCondition = trigger->FCondition;
}

void TMaxSystemTrigger::GetDefinition(QString& text) {
  QString body;
  GetBody(body);
  // A system trigger has no table and no event list: it fires after a restart, and its own name is
  // the qualified one.
  text =
      Terminated(this, QStringLiteral("CREATE SYSTEM TRIGGER %1\r\n  AFTER RESTART EXECUTE\r\n(\r\n%2\r\n)")
                           .arg(SQLName(this), body));
}

bool TMaxSystemTrigger::NeedsRecreate() {
  return HasAnyChangeOf({1, 8});
}

void TMaxSystemTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaSystemTrigger::LoadFromQuery(query, flags);
  // Only the body is taken from the definition, by the same extraction as for table triggers,
  // because the rest of the statement is fixed text apart from the name.
  if (flags & rfRows) SetBody(MaxExecuteBody(Text(query, "DEFINITION").trimmed()));
}
