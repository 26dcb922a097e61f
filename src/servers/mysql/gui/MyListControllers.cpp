#include "MyListControllers.h"

#include "MyChecks.h"
#include "MyEvents.h"
#include "MyPartitions.h"
#include "MyRoles.h"
#include "MyTables.h"
#include "uColumnInfo.h"
#include "uDataFields.h"
#include "uException.h"
#include "uLocalizer.h"

namespace {

QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

}  // namespace

// ---- tables ----

void TMyTablesController::CreateFields() {
  TMetaTablesController::CreateFields();
  FEngine = AddStringField(QStringLiteral("ENGINE"), Localized("langEngine", "Engine"), -1, true);
  // Row counts and data lengths pass 2^31 on large tables.
  FRows = AddLargeIntField(QStringLiteral("Rows"), Localized("langRows", "Rows"), true);
  FDataLength =
      AddLargeIntField(QStringLiteral("DataLength"), Localized("langDataLength", "Data length"), true);
  FCreationTime = AddStringField(QStringLiteral("CreationTime"),
                                 Localized("langCreationTime", "Creation time"), -1, true);
}

void TMyTablesController::CreateColumns() {
  TMetaTablesController::CreateColumns();
  for (TField* field : {FRows, FDataLength, FEngine, FCreationTime}) AddColumn(field)->SetEditable(false);
}

void TMyTablesController::LoadRecord(TVGObject* object) {
  TMetaTablesController::LoadRecord(object);
  auto* table = dynamic_cast<TMyTable*>(object);
  if (!table) return;
  FRows->SetAsLargeInt(table->GetRowCount());
  FDataLength->SetAsLargeInt(table->GetDataLength());
  QString engine;
  table->GetEngine()->GetDisplayText(engine);
  FEngine->SetAsString(engine);
  if (table->IsServerVersion(5, 0, 0, 0)) FCreationTime->SetAsString(table->GetCreationTime());
}

// ---- events ----

void TMyEventsController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FEnabled = AddBooleanField(QStringLiteral("Enabled"), Localized("langEnabled", "Enabled"), true);
  FSchedule = AddStringField(QStringLiteral("Schedule"), Localized("langSchedule", "Schedule"), -1, true);
}

void TMyEventsController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  AddColumn(FEnabled)->SetEditable(false);
  AddColumn(FSchedule)->SetEditable(false);
}

void TMyEventsController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* event = dynamic_cast<TMyEvent*>(object);
  if (!event) return;
  FEnabled->SetAsBoolean(event->GetEnabled());
  FSchedule->SetAsString(event->GetSchedule().GetDisplayText());
}

// ---- partitions ----

void TMyRangePartitionsController::CreateFields() {
  TMyCustomPartitionsController::CreateFields();
  // The bound as text: a BIGINT UNSIGNED bound may lie beyond the signed 64-bit range.
  FValue = AddStringField(QStringLiteral("VALUE"), Localized("langValue", "Value"), -1, true);
  FMaxValue = AddBooleanField(QStringLiteral("MAX_VALUE"), Localized("langMaxValue", "Max Value"), true);
}

void TMyRangePartitionsController::CreateColumns() {
  TMyCustomPartitionsController::CreateColumns();
  AddColumn(FMaxValue)->SetEditable(true);
  AddColumn(FValue)->SetEditable(true);
}

void TMyRangePartitionsController::LoadRecord(TVGObject* object) {
  TMyCustomPartitionsController::LoadRecord(object);
  auto* partition = dynamic_cast<TMyRangePartition*>(object);
  if (!partition) return;
  FValue->SetAsString(partition->GetBoundText());
  FMaxValue->SetAsBoolean(partition->IsMaxValue());
}

void TMyRangePartitionsController::SaveRecord(TVGObject* object) {
  TMyCustomPartitionsController::SaveRecord(object);
  auto* partition = dynamic_cast<TMyRangePartition*>(object);
  if (!partition) return;
  // MAXVALUE first: setting it clears the value, which the row then shows.
  if (partition->IsMaxValue() != FMaxValue->GetAsBoolean()) partition->SetMaxValue(FMaxValue->GetAsBoolean());
  if (!partition->IsMaxValue() && !partition->SetBoundText(FValue->GetAsString()))
    throw Exception(QStringLiteral("\"%1\" is not a bound of partition %2: the bound is a whole number")
                        .arg(FValue->GetAsString(), partition->GetName()));
}

void TMyRangePartitionsController::UpdateColumnState(TVGObject* object) {
  TMyCustomPartitionsController::UpdateColumnState(object);
  auto* partition = dynamic_cast<TMyRangePartition*>(object);
  if (TColumnInfo* value = FindColumn(FValue)) value->SetEditable(partition && !partition->IsMaxValue());
}

void TMyListPartitionsController::CreateFields() {
  TMyCustomPartitionsController::CreateFields();
  FValues = AddStringField(QStringLiteral("VALUES"), Localized("langValues", "Values"), -1, true);
}

void TMyListPartitionsController::CreateColumns() {
  TMyCustomPartitionsController::CreateColumns();
  AddColumn(FValues)->SetEditable(true);
}

void TMyListPartitionsController::LoadRecord(TVGObject* object) {
  TMyCustomPartitionsController::LoadRecord(object);
  if (auto* partition = dynamic_cast<TMyListPartition*>(object)) FValues->SetAsString(partition->GetValues());
}

void TMyListPartitionsController::SaveRecord(TVGObject* object) {
  TMyCustomPartitionsController::SaveRecord(object);
  auto* partition = dynamic_cast<TMyListPartition*>(object);
  if (partition && partition->GetValues() != FValues->GetAsString())
    partition->SetValues(FValues->GetAsString());
}

// ---- processes ----

void TMyProcessesController::CreateFields() {
  TMetaProcessesController::CreateFields();
  FCommand = AddStringField(QStringLiteral("COMMAND"), Localized("langCommand", "Command"), -1, true);
  FState = AddStringField(QStringLiteral("STATE"), Localized("langState", "State"), -1, true);
}

void TMyProcessesController::CreateColumns() {
  TMetaProcessesController::CreateColumns();
  AddColumn(FCommand)->SetEditable(false);
  AddColumn(FState)->SetEditable(false);
  if (TColumnInfo* time = FindColumn(QStringLiteral("P_CONNECTTIME")))
    time->Caption = Localized("langTime", "Time");
}

void TMyProcessesController::LoadRecord(TVGObject* object) {
  TMetaProcessesController::LoadRecord(object);
  auto* process = dynamic_cast<TMyProcess*>(object);
  if (!process) return;
  FCommand->SetAsString(process->GetCommand());
  FState->SetAsString(process->GetState());
}

// ---- memberships ----

void TMyMemberListController::CreateFields() {
  TCustomMemberListController::CreateFields();
  FAdminOption =
      AddBooleanField(QStringLiteral("Admin_option"), Localized("langAdminOption", "Admin Option"), true);
}

void TMyMemberListController::CreateColumns() {
  TCustomMemberListController::CreateColumns();
  AddColumn(FAdminOption)->SetEditable(true);
}

void TMyMemberListController::LoadRecord(TVGObject* object) {
  TCustomMemberListController::LoadRecord(object);
  if (auto* member = dynamic_cast<TMyCustomMember*>(object))
    FAdminOption->SetAsBoolean(member->GetAdminOption());
}

void TMyMemberListController::SaveGranted(TVGObject* object) {
  auto* member = dynamic_cast<TMyCustomMember*>(object);
  if (!member) return;
  if (member->IsMember() != GetGrantedField()->GetAsBoolean()) {
    TCustomMemberListController::SaveGranted(object);
    // A revoked membership has no options to keep.
    if (!member->IsMember()) return;
  }
  SaveAdminOption(object);
}

void TMyMemberListController::SaveAdminOption(TVGObject* object) {
  auto* member = dynamic_cast<TMyCustomMember*>(object);
  if (member && member->GetAdminOption() != FAdminOption->GetAsBoolean())
    member->SetAdminOption(FAdminOption->GetAsBoolean());
}

void TMyUserMembersController::CreateFields() {
  TMyMemberListController::CreateFields();
  FIsDefaultRole = AddBooleanField(QStringLiteral("is_default_role"),
                                   Localized("langIsDefaultRole", "Is default role"), true);
}

void TMyUserMembersController::CreateColumns() {
  TMyMemberListController::CreateColumns();
  AddColumn(FIsDefaultRole)->SetEditable(true);
}

void TMyUserMembersController::LoadRecord(TVGObject* object) {
  TMyMemberListController::LoadRecord(object);
  if (auto* member = dynamic_cast<TMyMemberOf*>(object))
    FIsDefaultRole->SetAsBoolean(member->GetDefaultRole());
}

void TMyUserMembersController::SaveAdminOption(TVGObject* object) {
  TMyMemberListController::SaveAdminOption(object);
  auto* member = dynamic_cast<TMyMemberOf*>(object);
  if (member && member->GetDefaultRole() != FIsDefaultRole->GetAsBoolean())
    member->SetDefaultRole(FIsDefaultRole->GetAsBoolean());
}

// ---- function parameters ----

void TMyFunctionParametersController::CreateColumns() {
  TMetaParametersController::CreateColumns();
  if (TColumnInfo* scope = FindColumn(QStringLiteral("Scope"))) scope->Hidden = true;
}

void RegisterMyListControllers() {
  RegisterListControllerClass<TMyTablesController>(QStringLiteral("TMyTablesController"));
  RegisterListControllerClass<TMyEventsController>(QStringLiteral("TMyEventsController"));
  RegisterListControllerClass<TMyRangePartitionsController>(QStringLiteral("TMyRangePartitionsController"));
  RegisterListControllerClass<TMyListPartitionsController>(QStringLiteral("TMyListPartitionsController"));
  RegisterListControllerClass<TMyProcessesController>(QStringLiteral("TMyProcessesController"));
  RegisterListControllerClass<TMyMemberListController>(QStringLiteral("TMyMemberListController"));
  RegisterListControllerClass<TMyUserMembersController>(QStringLiteral("TMyUserMembersController"));
  RegisterListControllerClass<TMyFunctionParametersController>(
      QStringLiteral("TMyFunctionParametersController"));
}
