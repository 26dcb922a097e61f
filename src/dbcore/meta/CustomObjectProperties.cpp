#include "CustomObjectProperties.h"

#include "MetaObject.h"
#include "uLocalizer.h"

#include <algorithm>

TCustomObjectProperties::TCustomObjectProperties(TVGObject* parent) : TVGObject(parent) {}

TCustomObjectProperties::~TCustomObjectProperties() = default;

void TCustomObjectProperties::ClearModified(bool keep) {
  if (!keep) FModified = false;
}

void TCustomObjectProperties::GetDisplayText(QString& text) {
  text = GetName();
}

void TCustomObjectProperties::LoadFromQuery(TEngQuery*, int) {}

TMetaObject* TCustomObjectProperties::GetOwnerObject() {
  TVGObject* parent = GetParent();
  return parent ? static_cast<TMetaObject*>(parent->FindSelfOrAncestor(TMetaObject::StaticClass())) : nullptr;
}

TMetaDatabase* TCustomObjectProperties::GetDatabase() {
  TMetaObject* owner = GetOwnerObject();
  return owner ? owner->GetDatabase() : nullptr;
}

void TCustomObjectProperties::MarkModified() {
  if (FModified) return;
  TMetaObject* owner = GetOwnerObject();
  if (!owner || owner->IsRefreshing()) return;
  SaveOriginalValues();
  FModified = true;
}

void TCustomObjectProperties::Load(TEngQuery* query, int flags) {
  FModified = true;
  try {
    LoadFromQuery(query, flags);
  } catch (...) {
    FModified = false;
    throw;
  }
  FModified = false;
}

void TIntegerObjectProperty::SetValue(qint32 value) {
  value = std::clamp(value, GetMinValue(), GetMaxValue());
  if (value != FValue) {
    MarkModified();
    FValue = value;
  }
  Changed();
}

void TStringObjectProperty::SetValue(const QString& value) {
  if (value != FValue) {
    MarkModified();
    FValue = value;
  }
  Changed();
}

void TDateTimeObjectProperty::SetValue(const QDateTime& value) {
  if (value != FValue) {
    MarkModified();
    FValue = value;
  }
  Changed();
}

void TIntegerObjectProperty::Assign(TObject* source) {
  TSimpleObjectProperty::Assign(source);
  if (auto* other = dynamic_cast<TIntegerObjectProperty*>(source)) SetValue(other->GetValue());
}

void TStringObjectProperty::Assign(TObject* source) {
  TSimpleObjectProperty::Assign(source);
  if (auto* other = dynamic_cast<TStringObjectProperty*>(source)) SetValue(other->GetValue());
}

void TDateTimeObjectProperty::Assign(TObject* source) {
  TSimpleObjectProperty::Assign(source);
  if (auto* other = dynamic_cast<TDateTimeObjectProperty*>(source)) SetValue(other->GetValue());
}

void TDateTimeObjectProperty::GetDisplayText(QString& text) {
  text = FValue.isValid() ? FValue.toString(Qt::ISODate)
                          : LocalizeText(QStringLiteral("langNA"), QStringLiteral("N/A"));
}

TComplexObjectProperty::~TComplexObjectProperty() = default;

TCustomObjectProperties* TComplexObjectProperty::AddProperty(TVGObjectClass propertyClass) {
  VG_ASSERT(propertyClass.InheritsFrom(TCustomObjectProperties::StaticClass()),
            "CustomObjectProperties: a sub-property must be a property class");
  TOwned<TCustomObjectProperties> property(
      static_cast<TCustomObjectProperties*>(propertyClass->Create(this)));
  VG_ASSERT(property != nullptr, "CustomObjectProperties: the sub-property was not created");
  FProperties.push_back(std::move(property));
  return FProperties.back().get();
}

TIntegerObjectProperty* TComplexObjectProperty::AddIntegerProperty() {
  return AddTyped<TIntegerObjectProperty>();
}

TStringObjectProperty* TComplexObjectProperty::AddStringProperty() {
  return AddTyped<TStringObjectProperty>();
}

TDateTimeObjectProperty* TComplexObjectProperty::AddDateTimeProperty() {
  return AddTyped<TDateTimeObjectProperty>();
}

TCustomObjectProperties* TComplexObjectProperty::GetProperty(int index) const {
  if (index < 0 || index >= GetPropertyCount()) RaiseListIndexError(index);
  return FProperties[index].get();
}

void TComplexObjectProperty::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  auto* other = dynamic_cast<TComplexObjectProperty*>(source);
  if (!other || other == this) return;
  // Bags of one class hold the same sub-properties in creation order.
  const int count = std::min(GetPropertyCount(), other->GetPropertyCount());
  for (int i = 0; i < count; ++i) GetProperty(i)->Assign(other->GetProperty(i));
}

bool TComplexObjectProperty::IsModified() {
  if (FModified) return true;
  for (const auto& property : FProperties)
    if (property->IsModified()) return true;
  return false;
}

void TComplexObjectProperty::ClearModified(bool keep) {
  TCustomObjectProperties::ClearModified(keep);
  for (const auto& property : FProperties) property->ClearModified(false);
}

void TComplexObjectProperty::LoadFromQuery(TEngQuery* query, int flags) {
  for (const auto& property : FProperties) property->Load(query, flags);
}

void TComplexObjectProperty::ResetValues() {
  for (const auto& property : FProperties) property->ResetValues();
}

void TComplexObjectProperty::SaveOriginalValues() {
  for (const auto& property : FProperties) property->SaveOriginalValues();
}
