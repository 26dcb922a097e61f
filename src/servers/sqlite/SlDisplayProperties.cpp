/*
 * Supplies the type names, translated captions and image numbers with which attached databases,
 * full-text tables and the trigger generation command are displayed. Each class answers for the
 * image kinds it knows and hands the others to its base class.
 */
#include "SlDisplayProperties.h"

#include "uLocalizer.h"

namespace {

// Passes a translation key with its English text; both are converted as Latin-1, so the literals
// given here must stay within that character set.
QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

}  // namespace

QString TSlAttachedDatabaseDisplayProperties::TClassMethods::GetTypeName() const {
  // Fixed English, independent of the interface language; the translated caption comes from
  // GetLocalizedTypeName.
  return QStringLiteral("Attached database");
}

QString TSlAttachedDatabaseDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return Localized("langAttachedDatabase", "Attached database");
}

int TSlAttachedDatabaseDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  static const int images[] = {1, 3, 77, 76};
  // The kind is used directly as an index into four entries, so ikObject to ikDropCommand must
  // stay the values 0 to 3 in this order. Adding a kind between them needs a new entry in the
  // table.
  if (kind >= ikObject && kind <= ikDropCommand) return images[kind];
  return TMetaObjectDisplayProperties::TClassMethods::GetImageIndex(kind);
}

QString TSlAttachedDatabasesDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Attached databases");
}

QString TSlAttachedDatabasesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return Localized("langAttachedDatabases", "Attached databases");
}

int TSlAttachedDatabasesDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  if (kind == ikObject) return 127;
  // The same number as the first entry in the table of the single attached database.
  if (kind == ikListItem) return 1;
  return TMetaObjectListDisplayProperties::TClassMethods::GetImageIndex(kind);
}

QString TSlFTSTableDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("FTS table");
}

QString TSlFTSTableDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return Localized("langFTSTable", "FTS table");
}

int TSlFTSTableDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Replaces the object image alone; the other kinds look like those of an ordinary table.
  if (kind == ikObject) return 325;
  return TMetaTableDisplayProperties::TClassMethods::GetImageIndex(kind);
}

QString TSlFTSTablesDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("FTS tables");
}

QString TSlFTSTablesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return Localized("langFTSTables", "FTS tables");
}

QString TSlGenerateTriggerByForeignKeyCommandDisplayProperties::TClassMethods::GetTypeName() const {
  // Unlike the other classes here, the command has no fixed English type name, so this text
  // changes with the interface language and is unsuitable as a stable key.
  return GetLocalizedTypeName();
}

QString TSlGenerateTriggerByForeignKeyCommandDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return Localized("langGenerateReferentialIntegrityTriggers", "Generate referential integrity triggers");
}
