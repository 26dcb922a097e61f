/*
 * Builds the PostgreSQL statements for enum types and their labels, and decides when labels may be
 * added. A type owns its label list, and each label finds its type through the parent link. Labels
 * of a new type go out together in its CREATE TYPE, while a label added later writes its own ALTER
 * TYPE. Both paths quote labels through the same helper.
 */
#include "PgEnumTypes.h"

#include "StringProcs.h"

namespace {

// The label as a string literal, inner quotes doubled.
QString LabelLiteral(const QString& label) {
  QString text = label;
  // Doubling comes before the outer quotes are added, or those would be doubled too: it's becomes
  // 'it''s'.
  text.replace(u'\'', QStringLiteral("''"));
  return u'\'' + text + u'\'';
}

}  // namespace

void FillEnumValuePositionNames(QStringList& strings) {
  strings = {QStringLiteral("At the end of the list"), QStringLiteral("Before value"),
             QStringLiteral("After value")};
}

// ---------------------------------------------------------------------------------------------------
// TPgEnumTypeValue

TVGObjectClass TPgEnumTypeValue::TClassMethods::GetOwnerClass() const {
  return TPgEnumTypeValues::ClassRef();
}

QString TPgEnumTypeValue::GetDisplayName(int) {
  return LabelLiteral(GetName());
}

void TPgEnumTypeValue::GetCreateScript(QString& text) {
  // Cleared first, so a label without a parent type leaves an empty script.
  text.clear();
  TMetaObject* type = GetParentObject();
  if (!type) return;
  QString position;
  if (FPosition != TPgEnumValuePosition::AtEnd)
    position = QStringLiteral("\r\n  %1 %2")
                   .arg(FPosition == TPgEnumValuePosition::Before ? QStringLiteral("BEFORE")
                                                                  : QStringLiteral("AFTER"),
                        LabelLiteral(FNeighbour));
  // One arg call fills all three places, so a %1 inside a label is not taken for a placeholder.
  // Adding ok before happy gives ADD VALUE 'ok', a line break and BEFORE 'happy';
  text = QStringLiteral("ALTER TYPE %1 ADD VALUE %2%3;")
             .arg(type->GetDisplayName(1), GetDisplayName(0), position);
}

void TPgEnumTypeValue::GetRenameScript(QString& text) {
  TMetaObject* type = GetParentObject();
  if (!type) return;
  QString loaded;
  GetOriginalName(loaded);
  text = QStringLiteral("ALTER TYPE %1\r\n  RENAME VALUE %2 TO %3")
             .arg(type->GetDisplayName(1), LabelLiteral(loaded), GetDisplayName(0));
}

// ---------------------------------------------------------------------------------------------------
// TPgEnumTypeValues

bool TPgEnumTypeValues::IsTypeNew() {
  auto* type = dynamic_cast<TMetaObject*>(GetParent());
  return type && type->IsNew();
}

bool TPgEnumTypeValues::CanAcceptItems() {
  auto* type = dynamic_cast<TMetaObject*>(GetParent());
  // A new type takes labels on any server, since they go into CREATE TYPE; an existing one needs
  // ADD VALUE.
  return type && (type->IsNew() || type->IsServerVersion(9, 1, 0, 0));
}

// ---------------------------------------------------------------------------------------------------
// TPgEnumType

TVGObjectClass TPgEnumType::TClassMethods::GetOwnerClass() const {
  return TPgEnumTypes::ClassRef();
}

void TPgEnumType::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaObject::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TPgEnumTypeValue::ClassRef());
}

TPgEnumType::TPgEnumType(TVGObject* parent) : TMetaObject(parent) {
  SetupChildList(true, FLabels, -1, false, TPgEnumTypeValues::ClassRef(), TPgEnumTypeValue::ClassRef());
}

TPgEnumType::~TPgEnumType() {
  SetupChildList(false, FLabels, -1, false, {}, {});
}

// New labels are left out because BEFORE and AFTER can only name a label the server already has.
void TPgEnumType::GetExistingValueNames(QStringList& strings) {
  strings.clear();
  for (int i = 0; i < FLabels->GetCount(); ++i)
    if (TMetaObject* label = FLabels->GetMetaItem(i); !label->IsNew()) strings << label->GetName();
}

void TPgEnumType::GetDefinition(QString& text) {
  QStringList labels;
  for (int i = 0; i < FLabels->GetCount(); ++i) labels << FLabels->GetMetaItem(i)->GetDisplayName(0);
  // With no labels the parentheses stay empty, which PostgreSQL accepts.
  text = QStringLiteral("CREATE TYPE %1 AS ENUM\r\n  (%2);")
             .arg(GetDisplayName(1), labels.join(QStringLiteral(", ")));
}

void TPgEnumType::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TPgEnumType*>(source);
  // A source of another class gives only the base part, and the self check keeps the list from
  // being assigned to itself.
  if (other && other != this) FLabels->Assign(other->FLabels.get());
}
