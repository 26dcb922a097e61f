/*
 * Extends the generic object lists with the columns that Firebird objects need. Each controller
 * works in the same three steps: CreateFields makes the data fields and keeps their pointers,
 * CreateColumns shows those fields, and LoadRecord copies one object's values into them. The
 * fields must therefore exist before the other two steps run. Each override calls its base first,
 * and an object of an unexpected class keeps only the base values. Role members are the exception
 * to read-only display: their admin option can be edited and is written back. The registration at
 * the end makes the classes available by name.
 */
#include "IbFbListControllers.h"

#include "DBAIbFbProcesses.h"
#include "DBAIbFbSystemTrigger.h"
#include "IbFbConstraints.h"
#include "IbFbRoles.h"
#include "IbFbRoutines.h"
#include "IbFbSchemaObjects.h"
#include "uColumnInfo.h"
#include "uLocalizer.h"

#include <mutex>

namespace {

QString Localized(const char* key, const char* text) {
  // Both literals are read as Latin-1, so a text with other characters would come out garbled.
  return LocalizeText(QLatin1String(key), QLatin1String(text));
}

}  // namespace

// --- Domains

void TIbFbDomainsController::CreateFields() {
  TMetaDomainsController::CreateFields();
  FNotNull = AddBooleanField(QStringLiteral("NotNull"), Localized("langNotNull", "Not Null"), true);
  FDefaultValue = AddStringField(QStringLiteral("DefaultValue"), Localized("langDefault", "Default"), -1, true);
}

void TIbFbDomainsController::CreateColumns() {
  TMetaDomainsController::CreateColumns();
  // Both values are for display only; this controller has no code that writes them back to the
  // domain.
  AddColumn(FNotNull)->SetEditable(false);
  AddColumn(FDefaultValue)->SetEditable(false);
}

void TIbFbDomainsController::LoadRecord(TVGObject* object) {
  TMetaDomainsController::LoadRecord(object);
  auto* domain = dynamic_cast<TIbFbDomain*>(object);
  if (!domain) return;
  FNotNull->SetAsBoolean(domain->IsNotNull());
  // A domain without a default shows the localized word "Null" instead of a blank cell, which
  // could be mistaken for an empty default text.
  FDefaultValue->SetAsString(domain->HasDefault() ? domain->GetDefaultValue() : Localized("langNull", "Null"));
}

// --- Exceptions

void TIbFbExceptionsController::CreateFields() {
  TMetaExceptionsController::CreateFields();
  FText = AddStringField(QStringLiteral("ExceptionText"), Localized("langExceptionText", "Exception text"), -1, true);
  FID = AddIntegerField(QStringLiteral("ExceptionID"), Localized("langExceptionID", "Exception ID"), true);
}

void TIbFbExceptionsController::CreateColumns() {
  TMetaExceptionsController::CreateColumns();
  // The ID column is added ahead of the text, the reverse of the order in which the fields were
  // created. Fields are reached through their pointers, so the two orders are independent.
  AddColumn(FID)->SetEditable(false);
  AddColumn(FText)->SetEditable(false);
}

void TIbFbExceptionsController::LoadRecord(TVGObject* object) {
  TMetaExceptionsController::LoadRecord(object);
  auto* exception = dynamic_cast<TIbFbException*>(object);
  if (!exception) return;
  FText->SetAsString(exception->GetErrorMessage());
  FID->SetAsInteger(exception->GetExceptionID());
}

// --- Indexes

void TIbFbIndexesController::CreateFields() {
  TMetaIndexesController::CreateFields();
  FStatistic = AddStringField(QStringLiteral("Statistic"), Localized("langStatistic", "Statistics"), -1, true);
}

void TIbFbIndexesController::CreateColumns() {
  TMetaIndexesController::CreateColumns();
  TColumnInfo* statistic = AddColumn(FStatistic)->SetEditable(false);
  // Hidden at first, yet still offered when the user customizes the columns. Its field is filled
  // for each index regardless, so the column has data as soon as it is shown.
  statistic->Hidden = true;
  statistic->ShowInCustomization = true;
}

void TIbFbIndexesController::LoadRecord(TVGObject* object) {
  TMetaIndexesController::LoadRecord(object);
  if (auto* index = dynamic_cast<TIbFbIndex*>(object)) FStatistic->SetAsString(index->GetStatistic());
}

// --- External-function arguments

void TIbFbUDFParametersController::CreateFields() {
  TMetaParametersController::CreateFields();
  FReturn = AddBooleanField(QStringLiteral("Return"), Localized("langReturn", "Return"), true);
}

void TIbFbUDFParametersController::CreateColumns() {
  // The base must run first: the code below looks up columns that it made and alters them. Each
  // lookup may return null, and that adjustment is then skipped.
  TMetaParametersController::CreateColumns();
  if (TColumnInfo* name = FindColumn(GetNameField())) {
    // Arguments of an external function are identified by position and have no names of their own,
    // so the name column would tell nothing. The row count and the icon it carried move to the
    // type column below; otherwise they would vanish with it.
    name->Hidden = true;
    name->FooterCount = false;
  }
  if (TColumnInfo* type = FindColumn(QStringLiteral("FieldType"))) {
    type->FooterCount = true;
    // The icon comes from the same image index field as before, so only the column that displays
    // it changes.
    type->ImageFieldName = GetImageIndexField()->FieldName();
  }
  if (TColumnInfo* scope = FindColumn(QStringLiteral("Scope"))) {
    scope->Hidden = true;
    // Hiding alone is not enough: a column that still groups would go on splitting the list by
    // scope.
    scope->Grouped = false;
  }
  AddColumn(FReturn)->SetEditable(false);
}

void TIbFbUDFParametersController::LoadRecord(TVGObject* object) {
  TMetaParametersController::LoadRecord(object);
  // Marks the return value, which sits in the same list as the arguments.
  if (auto* parameter = dynamic_cast<TIbFbUDFParameter*>(object)) FReturn->SetAsBoolean(parameter->IsReturnValue());
}

// --- Role members

void TIbFbRoleMembersController::CreateFields() {
  TCustomMemberListController::CreateFields();
  FAdminOption = AddBooleanField(QStringLiteral("AdminOption"), Localized("langAdminOption", "Admin Option"), true);
  FGrantor = AddStringField(QStringLiteral("Grantor"), Localized("langGrantor", "Grantor"), -1, !IsOwnerNew());
}

void TIbFbRoleMembersController::CreateColumns() {
  TCustomMemberListController::CreateColumns();
  // The user can change this cell; SaveGranted carries the change to the member object.
  AddColumn(FAdminOption)->SetEditable(true);
  TColumnInfo* grantor = AddColumn(FGrantor)->SetEditable(false);
  // A role that has not been created yet has no grants in the database, hence no grantor to show.
  grantor->Hidden = IsOwnerNew();
}

void TIbFbRoleMembersController::LoadRecord(TVGObject* object) {
  TCustomMemberListController::LoadRecord(object);
  auto* member = dynamic_cast<TIbFbRoleMember*>(object);
  if (!member) return;
  // Loads the state that SaveGranted later compares with, so a row the user did not touch shows no
  // difference.
  FAdminOption->SetAsBoolean(member->GetAdminOption());
  FGrantor->SetAsString(member->GetGrantor());
}

void TIbFbRoleMembersController::SaveGranted(TVGObject* object) {
  auto* member = dynamic_cast<TIbFbRoleMember*>(object);
  // True when the granted box still matches the stored membership, so only the admin option can
  // differ. Example: an existing member gets the admin box ticked; granted and membership are both
  // true, and just SetAdminOption(true) runs. A newly ticked non-member compares true with false
  // and goes to the base, as does an object of another class.
  if (member && GetGrantedField()->GetAsBoolean() == member->IsMember()) {
    // Compared first, so that saving an unchanged row does not call the setter and mark a change
    // that never happened.
    if (member->GetAdminOption() != FAdminOption->GetAsBoolean()) member->SetAdminOption(FAdminOption->GetAsBoolean());
    return;
  }
  TCustomMemberListController::SaveGranted(object);
}

// --- Database and DDL triggers

void TIbFbSystemTriggersController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FActive = AddBooleanField(QStringLiteral("Active"), Localized("langActive", "Active"), true);
  FEvents = AddStringField(QStringLiteral("Events"), Localized("langEvent", "Event"), -1, true);
  FPosition = AddIntegerField(QStringLiteral("fnSysTrgPosition"), Localized("langPosition", "Position"), true);
}

void TIbFbSystemTriggersController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  AddColumn(FActive)->SetEditable(false);
  AddColumn(FEvents)->SetEditable(false);
  AddColumn(FPosition)->SetEditable(false);
}

void TIbFbSystemTriggersController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  // The common base class covers database triggers and DDL triggers alike, so one controller
  // serves both lists.
  auto* trigger = dynamic_cast<TIbFbCommonSystemTrigger*>(object);
  if (!trigger) return;
  FActive->SetAsBoolean(trigger->IsActive());
  QString events;
  // The trigger fills the string passed in, so a fresh local is used for each record and no events
  // carry over from the previous row.
  trigger->GetEventsText(events);
  FEvents->SetAsString(events);
  FPosition->SetAsInteger(trigger->GetPosition());
}

// --- Attachments

void TIbFbProcessesController::CreateFields() {
  TMetaProcessesController::CreateFields();
  FClientLibraryVersion = AddStringField(QStringLiteral("P_CLIENT_LIBRARY_VERSION"),
                                         Localized("langClientLibraryVersion", "Client library version"), -1, true);
  FRemoteOSUser =
      AddStringField(QStringLiteral("P_REMOTE_OS_USER"), Localized("langProcessRemoteOSUser", "Remote OS user"), -1, true);
  FRemoteHost =
      AddStringField(QStringLiteral("P_REMOTE_HOST"), Localized("langProcessRemoteHost", "Remote host"), -1, true);
  FAuthMethod =
      AddStringField(QStringLiteral("P_AUTH_METHOD"), Localized("langProcessAuthMethod", "Auth method"), -1, true);
}

void TIbFbProcessesController::CreateColumns() {
  TMetaProcessesController::CreateColumns();
  // The four columns share one setting, so a further attachment field needs an entry here as well
  // as in CreateFields and LoadRecord; left out here, it would hold data without being shown.
  for (TField* field : {FClientLibraryVersion, FRemoteOSUser, FRemoteHost, FAuthMethod})
    AddColumn(field)->SetEditable(false);
}

void TIbFbProcessesController::LoadRecord(TVGObject* object) {
  TMetaProcessesController::LoadRecord(object);
  // For an object that is not a Firebird attachment the four extra fields are not assigned.
  auto* process = dynamic_cast<TIbFbProcess*>(object);
  if (!process) return;
  FClientLibraryVersion->SetAsString(process->GetClientLibraryVersion());
  FRemoteOSUser->SetAsString(process->GetRemoteOSUser());
  FRemoteHost->SetAsString(process->GetRemoteHost());
  FAuthMethod->SetAsString(process->GetAuthMethod());
}

void RegisterIbFbListControllers() {
  static std::once_flag once;
  // Runs once however often it is called. If a registration throws, the flag stays unset and the
  // next call starts again from the first class.
  std::call_once(once, [] {
    // Each string has to stay equal to its class name, since the class is found by that text; the
    // compiler cannot notice a mismatch after a rename.
    RegisterListControllerClass<TIbFbDomainsController>(QStringLiteral("TIbFbDomainsController"));
    RegisterListControllerClass<TIbFbExceptionsController>(QStringLiteral("TIbFbExceptionsController"));
    RegisterListControllerClass<TIbFbIndexesController>(QStringLiteral("TIbFbIndexesController"));
    RegisterListControllerClass<TIbFbUDFParametersController>(QStringLiteral("TIbFbUDFParametersController"));
    RegisterListControllerClass<TIbFbRoleMembersController>(QStringLiteral("TIbFbRoleMembersController"));
    RegisterListControllerClass<TIbFbSystemTriggersController>(QStringLiteral("TIbFbSystemTriggersController"));
    RegisterListControllerClass<TIbFbProcessesController>(QStringLiteral("TIbFbProcessesController"));
  });
}
