/*
 * Adds SQLite's own fields and columns to the framework's metadata lists. A controller creates its
 * field, places a column on it and fills it from the object of the record; the field pointers
 * start null, so CreateFields has to run before the other steps. The overrides call the base
 * first. Index names also travel back to the object, while the other two controllers just display.
 */
#include "SlListControllers.h"

#include "SlDatabase.h"
#include "SlFTSTable.h"
#include "SlObjects.h"
#include "uColumnInfo.h"
#include "uDataFields.h"
#include "uLocalizer.h"

namespace {

QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// The index's constraint name where the index serves a constraint; a plain index has none to show.
QString ShownConstraintName(TSlIndex* index) {
  return index->IsPrimary() || index->IsUniqueConstraint() ? index->GetConstraintName() : QString();
}

}  // namespace

// ---- indexes ----

void TSQLiteIndexesController::CreateFields() {
  TMetaIndexesController::CreateFields();
  FConstraintName = AddStringField(QStringLiteral("ConstraintName"),
                                   Localized("langConstraintName", "Constraint name"), -1, true);
}

void TSQLiteIndexesController::CreateColumns() {
  TMetaIndexesController::CreateColumns();
  // Right after the name columns (-100, -99), before every column placed by count.
  AddColumn(FConstraintName, -1, 1)->SetEditable(true);
}

void TSQLiteIndexesController::LoadRecord(TVGObject* object) {
  TMetaIndexesController::LoadRecord(object);
  // The shown name, not the stored one, goes into the cell; an object that is no SQLite index
  // leaves the field as the base left it.
  if (auto* index = dynamic_cast<TSlIndex*>(object)) FConstraintName->SetAsString(ShownConstraintName(index));
}

void TSQLiteIndexesController::SaveRecord(TVGObject* object) {
  TMetaIndexesController::SaveRecord(object);
  auto* index = dynamic_cast<TSlIndex*>(object);
  if (!index) return;
  const QString text = FConstraintName->GetAsString();
  // Compares with what LoadRecord showed, so saving a plain index whose cell was left empty
  // compares "" with "" and does not touch the index. Clearing a shown "pk_a" does differ and
  // passes an empty name on.
  if (text.compare(ShownConstraintName(index), Qt::CaseInsensitive) != 0) index->SetConstraintName(text);
}

// ---- users ----

void TSQLiteUsersController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FIsAdmin = AddBooleanField(QStringLiteral("IsAdmin"), Localized("langIsAdmin", "Is admin"), true);
}

void TSQLiteUsersController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  // Not editable because this controller has no SaveRecord of its own: a changed value would not
  // reach the user object.
  AddColumn(FIsAdmin)->SetEditable(false);
}

void TSQLiteUsersController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  if (auto* user = dynamic_cast<TSlUser*>(object)) FIsAdmin->SetAsBoolean(user->GetIsAdmin());
}

// ---- full-text columns ----

void TSQLiteFTSFieldController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FUnindexed = AddBooleanField(QStringLiteral("unindexed"), Localized("langUnindexed", "Unindexed"), true);
}

void TSQLiteFTSFieldController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  // Read-only for the same reason as the admin flag: LoadRecord copies the value out of the column
  // object and nothing here copies it back.
  AddColumn(FUnindexed)->SetEditable(false);
}

void TSQLiteFTSFieldController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  if (auto* field = dynamic_cast<TSlFTSField*>(object)) FUnindexed->SetAsBoolean(field->Unindexed);
}

// The strings must match those the object-properties factory answers, since the controllers are
// looked up by name.
void RegisterSlListControllers() {
  RegisterListControllerClass<TSQLiteIndexesController>(QStringLiteral("TSQLiteIndexesController"));
  RegisterListControllerClass<TSQLiteUsersController>(QStringLiteral("TSQLiteUsersController"));
  RegisterListControllerClass<TSQLiteFTSFieldController>(QStringLiteral("TSQLiteFTSFieldController"));
}
