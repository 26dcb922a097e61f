/*
 * Writes the PL/SQL block that calls a routine under the debugger and answers the debugger's
 * questions about that routine. GetScript loads the routine's details if needed, then asks for the
 * declarations, the NULL assignments and the call; all three take their names from Arguments(), so
 * they agree on names and order. The function generator overrides the first and the last step to
 * add FUNC_RESULT, and both overrides test HasReturnType, so the variable is declared whenever it
 * is assigned. The starter object owns a generator and leaves the block to it, while the routine
 * is only pointed to and must outlive both.
 */
#include "OraRoutineDebugScripts.h"

#include "MetaDataType.h"
#include "MetaDatabase.h"
#include "MetaProcedures.h"
#include "MetaRoutines.h"
#include "OraDataTypes.h"
#include "uException.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Every line of the text indented by one tab.
QString Indented(const QString& text) {
  // An empty text stays empty: splitting it would give one empty line and so a lone tab.
  if (text.isEmpty()) return text;
  QStringList lines = text.split(kCRLF);
  for (QString& line : lines) line.prepend(u'\t');
  return lines.join(kCRLF);
}

}  // namespace

TOraRoutineDebugScriptGenerator::TOraRoutineDebugScriptGenerator(TMetaCustomProcedure* routine)
    : FRoutine(routine) {
  VG_ASSERT(routine != nullptr, "OraRoutineDebugScripts: a debug block needs its routine");
}

QString TOraRoutineDebugScriptGenerator::DeclaredTypeText(TMetaDataType* type) {
  if (!type) return QString();
  const TOraDataTypeParams* params = FindOraDataTypeParams(type->GetName());
  // PL/SQL refuses a VARCHAR2 variable without a length, though an argument has none, so the
  // length is added here.
  if (params && params->HasSize)
    return QStringLiteral("%1(%2)").arg(type->GetName().toUpper()).arg(params->MaxSize);
  QString text;
  type->GetTypeText(text);
  return text;
}

QString TOraRoutineDebugScriptGenerator::ArgumentName(TMetaParameter* parameter) {
  TMetaDatabase* database = parameter->GetDatabase();
  return database ? database->QuoteIdentifier(parameter->GetName()) : parameter->GetName();
}

std::vector<TMetaParameter*> TOraRoutineDebugScriptGenerator::Arguments() {
  std::vector<TMetaParameter*> arguments;
  for (int i = 0; i < FRoutine->GetParameterCount(); ++i) {
    TMetaParameter* parameter = FRoutine->GetParameter(i);
    if (parameter && !parameter->IsDeleted()) arguments.push_back(parameter);
  }
  return arguments;
}

QString TOraRoutineDebugScriptGenerator::GetDeclarations() {
  QStringList lines;
  for (TMetaParameter* parameter : Arguments())
    lines << ArgumentName(parameter) + u' ' + DeclaredTypeText(parameter->GetDataType()) + u';';
  return lines.join(kCRLF);
}

QString TOraRoutineDebugScriptGenerator::GetAssignments() {
  QStringList lines;
  for (TMetaParameter* parameter : Arguments()) lines << ArgumentName(parameter) + QStringLiteral(":=NULL;");
  return lines.join(kCRLF);
}

QString TOraRoutineDebugScriptGenerator::GetArgumentList() {
  QStringList names;
  for (TMetaParameter* parameter : Arguments()) names << ArgumentName(parameter);
  return names.join(u',');
}

QString TOraRoutineDebugScriptGenerator::GetCall() {
  return QStringLiteral("%1(%2);").arg(FRoutine->GetDisplayName(1), GetArgumentList());
}

QString TOraRoutineDebugScriptGenerator::GetScript() {
  // A new routine has nothing on the server to load and is scripted from its arguments as they
  // stand. The load has to come before the three parts are built.
  if (!FRoutine->IsNew() && !FRoutine->IsFullyLoaded()) FRoutine->RefreshFully();
  // All three parts go into a single arg call, so a "%1" inside a quoted name is not taken for a
  // place marker.
  return QStringLiteral(
             "declare\r\n\t/* local variables declaration */\r\n%1\r\nbegin\r\n\t/* setting up variables "
             "*/\r\n%2\r\n\t/* calling routine */\r\n%3\r\nend;")
      .arg(Indented(GetDeclarations()), Indented(GetAssignments()), Indented(GetCall()));
}

bool TOraFunctionDebugScriptGenerator::HasReturnType() {
  auto* function = dynamic_cast<TMetaFunction*>(GetRoutine());
  return function && function->GetReturnType() && !function->GetReturnType()->GetName().isEmpty();
}

QString TOraFunctionDebugScriptGenerator::GetDeclarations() {
  QString text = TOraRoutineDebugScriptGenerator::GetDeclarations();
  if (!HasReturnType()) return text;
  // The break is added only after declared arguments, so a function without any gets no blank line
  // before FUNC_RESULT.
  if (!text.isEmpty()) text += kCRLF;
  // HasReturnType has already shown by dynamic_cast that the routine is a TMetaFunction, so the
  // static_cast holds.
  auto* function = static_cast<TMetaFunction*>(GetRoutine());
  return text + QStringLiteral("FUNC_RESULT ") + DeclaredTypeText(function->GetReturnType()) + u';';
}

QString TOraFunctionDebugScriptGenerator::GetCall() {
  if (!HasReturnType()) return TOraRoutineDebugScriptGenerator::GetCall();
  return QStringLiteral("FUNC_RESULT:=%1(%2);").arg(GetRoutine()->GetDisplayName(1), GetArgumentList());
}

// ---------------------------------------------------------------------------------------------------

TOraDebugStartableImp::TOraDebugStartableImp(TMetaCustomProcedure* routine,
                                             std::unique_ptr<TOraRoutineDebugScriptGenerator> generator)
    : FRoutine(routine), FGenerator(std::move(generator)) {
  VG_ASSERT(routine != nullptr, "OraRoutineDebugScripts: a debug starter needs its routine");
  VG_ASSERT(FGenerator != nullptr, "OraRoutineDebugScripts: a debug starter needs its generator");
}

bool TOraDebugStartableImp::CanDebug() {
  TMetaDatabase* database = FRoutine->GetDatabase();
  return database && database->SupportsDebugging();
}

void TOraDebugStartableImp::GetDebugBody(QString& text) {
  text.clear();
  if (auto* body = dynamic_cast<IDebugBody*>(FRoutine)) body->GetDebugBody(text);
}

void TOraDebugStartableImp::GetDebugTarget(TModuleIdentifier& target) {
  // Cleared first, so that what is not set below keeps no value from an earlier target.
  target.Clear();
  FRoutine->GetTypeKeyword(0, target.ObjectType);
  FRoutine->GetSchemaName(target.Owner);
  target.Name = FRoutine->GetName();
}

TMetaObjectList* TOraDebugStartableImp::GetParameters() {
  return FRoutine->GetParameters();
}

bool TOraDebugStartableImp::HasInputParameters() {
  return FRoutine->ForEachParameter([](TMetaParameter* parameter) {
    return !parameter->IsDeleted() && (parameter->IsInput() || parameter->IsInputOutput());
  });
}
