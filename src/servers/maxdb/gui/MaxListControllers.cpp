/*
 * Fills grid rows with MaxDB details in three steps that build on one another. CreateFields makes
 * the fields and keeps their pointers, CreateColumns puts read-only columns on those same fields,
 * and LoadRecord writes one object's values into them. Each override runs its base first, so the
 * framework's fields and columns come before the MaxDB ones. An object of an unexpected class gets
 * cleared fields instead of values.
 */
#include "MaxListControllers.h"

#include "MaxTables.h"
#include "MaxUsers.h"
#include "fruMaxDBObjectProperties.h"
#include "uColumnInfo.h"
#include "uDataFields.h"

#include <QLocale>

namespace {

// A hidden column is still added, so the controller has the same set of columns in both states and
// just the Hidden flag differs.
void AddHiddenWhen(TCommonGUIController* controller, std::initializer_list<TField*> fields, bool hidden) {
  for (TField* field : fields) controller->AddColumn(field)->SetEditable(false)->Hidden = hidden;
}

}  // namespace

// ---- tables ----

void TMaxTablesController::CreateFields() {
  TMetaTablesController::CreateFields();
  // The last argument and the Hidden flag set in CreateColumns both derive from IsOwnerNew(), so
  // the two have to change together.
  FStatsBasis = AddStringField(QStringLiteral("StatsBasis"),
                               MaxFrameText("langStatsBasedOn", "Stats based on"), -1, !IsOwnerNew());
  FSampleValue = AddStringField(QStringLiteral("SampleValue"),
                                MaxFrameText("langSampleValue", "Sample value"), -1, !IsOwnerNew());
}

void TMaxTablesController::CreateColumns() {
  TMetaTablesController::CreateColumns();
  AddHiddenWhen(this, {FStatsBasis, FSampleValue}, IsOwnerNew());
}

void TMaxTablesController::LoadRecord(TVGObject* object) {
  TMetaTablesController::LoadRecord(object);
  auto* table = dynamic_cast<TMaxTable*>(object);
  if (!table) {
    // Cleared, not skipped, so the row can't keep text from an earlier load.
    for (TField* field : {FStatsBasis, FSampleValue}) field->Clear();
    return;
  }
  FStatsBasis->SetAsString(table->GetStatsBasisAsString());
  FSampleValue->SetAsString(QString::number(table->GetStatsSample()));
}

// ---- role memberships ----

void TMaxMemberListController::CreateFields() {
  TCustomMemberListController::CreateFields();
  FGrantor =
      AddStringField(QStringLiteral("Grantor"), MaxFrameText("langGrantor", "Grantor"), -1, !IsOwnerNew());
  FGrantTime =
      AddStringField(QStringLiteral("GrantTime"), MaxFrameText("langTime", "Time"), -1, !IsOwnerNew());
}

void TMaxMemberListController::CreateColumns() {
  TCustomMemberListController::CreateColumns();
  AddHiddenWhen(this, {FGrantor, FGrantTime}, IsOwnerNew());
}

void TMaxMemberListController::LoadRecord(TVGObject* object) {
  TCustomMemberListController::LoadRecord(object);
  auto* member = dynamic_cast<TMaxCustomRoleMember*>(object);
  if (!member) {
    for (TField* field : {FGrantor, FGrantTime}) field->Clear();
    return;
  }
  FGrantor->SetAsString(member->GetGrantor());
  const QDateTime& time = member->GetGrantTime();
  // An invalid time, as when none was recorded, gives an empty cell; a valid one follows the
  // default locale's short format.
  FGrantTime->SetAsString(time.isValid() ? QLocale().toString(time, QLocale::ShortFormat) : QString());
}

// ---- users and groups ----

void TMaxPrincipalsController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FMode = AddStringField(QStringLiteral("Mode"), MaxFrameText("langMode", "Mode"), -1, true);
  FEnableConnect = AddBooleanField(QStringLiteral("EnableConnect"),
                                   MaxFrameText("langEnableConnect", "Enable connect"), true);
  FExclusive = AddBooleanField(QStringLiteral("Exclusive"), MaxFrameText("langExclusive", "Exclusive"), true);
}

void TMaxPrincipalsController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  // Unlike the other two controllers, these columns stay visible for a new owner too.
  AddHiddenWhen(this, {FMode, FEnableConnect, FExclusive}, false);
}

void TMaxPrincipalsController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  TMaxPrincipalOptions* options = nullptr;
  if (auto* user = dynamic_cast<TMaxUser*>(object))
    options = user->GetUserOptions();
  else if (auto* group = dynamic_cast<TMaxGroup*>(object))
    options = group->GetGroupOptions();
  if (!options) {
    for (TField* field : {FMode, FEnableConnect, FExclusive}) field->Clear();
    return;
  }
  QString mode;
  options->Mode->GetDisplayText(mode);
  FMode->SetAsString(mode);
  FEnableConnect->SetAsBoolean(options->ConnectPrivilege->GetValue());
  // The column shows the opposite of the stored flag: MultipleConnections true gives Exclusive
  // false.
  FExclusive->SetAsBoolean(!options->MultipleConnections->GetValue());
}

// The names must equal the strings GetMetaListControllerClassName returns, since text is the one
// link between them.
void RegisterMaxListControllers() {
  RegisterListControllerClass<TMaxTablesController>(QStringLiteral("TMaxTablesController"));
  RegisterListControllerClass<TMaxMemberListController>(QStringLiteral("TMaxMemberListController"));
  RegisterListControllerClass<TMaxPrincipalsController>(QStringLiteral("TMaxPrincipalsController"));
}
