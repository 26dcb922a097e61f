/*
 * Adds a name and a value column to the base controller's table and copies them between each row
 * and its pair. Every override calls the base first, so the inherited fields, columns and record
 * data are handled before the two added here. CreateFields must run before the other overrides,
 * which use the field pointers it sets.
 */
#include "uNameValuePairController.h"

#include "uDatasetUtils.h"
#include "uException.h"
#include "uNameValuePair.h"

TNameValuePairController::TNameValuePairController(IObjectCollection* collection, ILocalizerPtr localizer,
                                                   const QString& nameCaption, const QString& valueCaption)
    : TCoreGuiController(collection, std::move(localizer), GetNullAccepter()),
      FNameCaption(nameCaption),
      FValueCaption(valueCaption) {}

// The fallback is looked up at each call, not stored, so an empty caption stays empty in the
// member.
QString TNameValuePairController::GetNameCaption() const {
  return FNameCaption.isEmpty() ? Localize(QStringLiteral("langName"), QStringLiteral("Name")) : FNameCaption;
}

QString TNameValuePairController::GetValueCaption() const {
  return FValueCaption.isEmpty() ? Localize(QStringLiteral("langValue"), QStringLiteral("Value"))
                                 : FValueCaption;
}

void TNameValuePairController::CreateFields() {
  TCoreGuiController::CreateFields();
  FNameField = CreateWideStringField(GetTable(), QStringLiteral("fn_Name"), GetNameCaption(), 255, true);
  FValueField = CreateWideStringField(GetTable(), QStringLiteral("fn_Value"), GetValueCaption(), 255, true);
}

void TNameValuePairController::CreateColumns() {
  TCoreGuiController::CreateColumns();
  AddEditableColumn(FNameField, 160);
  AddEditableColumn(FValueField, 200);
}

void TNameValuePairController::LoadRecord(TCoreObject* object) {
  TCoreGuiController::LoadRecord(object);
  auto* pair = dynamic_cast<TNameValuePair*>(object);
  // A null object fails here too, since dynamic_cast gives null for it.
  VG_ASSERT(pair != nullptr, "TNameValuePairController: not a name/value pair");
  FNameField->SetAsString(pair->Name);
  FValueField->SetAsString(pair->Value);
}

void TNameValuePairController::SaveRecord(TCoreObject* object) {
  TCoreGuiController::SaveRecord(object);
  auto* pair = dynamic_cast<TNameValuePair*>(object);
  VG_ASSERT(pair != nullptr, "TNameValuePairController: not a name/value pair");
  // A NULL cell is stored as an empty string, so clearing a cell empties that part of the pair.
  pair->Name = FNameField->IsNull() ? QString() : FNameField->GetAsString();
  pair->Value = FValueField->IsNull() ? QString() : FValueField->GetAsString();
}
