/*
 * Shows the SQLite storage settings and the foreign key flag as grid rows and copies them to and
 * from a profile item or a database. Both routes share LoadStorageOptions and SaveStorageOptions
 * and differ in where they find the options and the flag. Choice rows hold small integers as item
 * data; loading selects by position and saving mostly reads the data back, so item order and data
 * must stay in step with the option enums.
 */
#include "fruSlProfileProperties.h"

#include "DBAConnectInfo.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "SQLiteClassManager.h"
#include "SlConnectionOptions.h"
#include "SlDatabase.h"
#include "fruSlObjectProperties.h"
#include "uLocalizer.h"

namespace {

// Both strings are read as Latin-1, so literals with characters outside it would come out garbled.
QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// Carries a number in the item's pointer-sized data slot; the pointer is not dereferenced here,
// and 0 becomes a null pointer.
const void* Data(int value) {
  return reinterpret_cast<const void*>(quintptr(value));
}

// An item's data equals its position, so the order of the items is the numbering of the format
// enum: in the date lists the third entry, Unix time in seconds, gets 2, and saving casts that 2
// back to the enum. Reordering the items would change what is stored.
TcxEditorRow* AddListRow(TcxVerticalGrid* grid, const char* key, const char* caption,
                         TcxCategoryRow* category, const QStringList& items) {
  TcxEditorRow* row = grid->AddEditorRow(Localized(key, caption), TcxEditorKind::Combo, category);
  row->Properties()->DropDownListStyle = true;
  for (int i = 0; i < items.size(); ++i) row->Properties()->AddItem(items.at(i), Data(i));
  return row;
}

// A null item, an item without connection info and options of another kind all end as null, which
// the storage methods take as nothing to do.
TSlConnectionOptions* OptionsOfItem(TConnectItem* item) {
  TConnectInfo* info = item ? item->GetOwner() : nullptr;
  return info ? dynamic_cast<TSlConnectionOptions*>(info->GetConnectionOptions()) : nullptr;
}

}  // namespace

TfrmSlProfileProperties::TfrmSlProfileProperties(QWidget* owner) : TfrmProfileProperties(owner) {
  setObjectName(QStringLiteral("frmSlProfileProperties"));
  vrLoginPrompt->SetVisible(false);
  vrKeepAlive->SetVisible(false);
  vrAllowForeignKeys = vgProperties->AddEditorRow(Localized("langAllowForeignKeys", "Allow foreign keys"),
                                                  TcxEditorKind::Check);
  vrAllowForeignKeys->SetValue(true);
  vcStorage = vgProperties->AddCategory(Localized("langStorageOptions", "Storage options"));
  vrUnicodeFields =
      vgProperties->AddEditorRow(Localized("langTextFieldsStoredInUnicode", "Text fields stored in Unicode"),
                                 TcxEditorKind::Combo, vcStorage);
  vrUnicodeFields->Properties()->DropDownListStyle = true;
  // Data here starts at 1, unlike the other lists: a true option selects position 1, whose data is
  // 2, and saving tests for 2.
  vrUnicodeFields->Properties()->AddItem(Localized("langOnlyNVarchar", "Only nvarchar fields"), Data(1));
  vrUnicodeFields->Properties()->AddItem(Localized("langAllFields", "All string fields"), Data(2));
  vrGUIDFormat = AddListRow(vgProperties, "langGUIDStorageFormat", "GUID storage format", vcStorage,
                            {QStringLiteral("Text"), QStringLiteral("Binary")});
  const QStringList dateTimes = {Localized("langANSISQL", "ANSI SQL"), Localized("langJulian", "Julian"),
                                 Localized("langUnixTimeSeconds", "Unix time (seconds)"),
                                 Localized("langUnixTimeMicroseconds", "Unix time (microseconds)")};
  vrDateTimeFormat =
      AddListRow(vgProperties, "langDateTimeStorageFormat", "DateTime storage format", vcStorage, dateTimes);
  vrDateFormat =
      AddListRow(vgProperties, "langDateStorageFormat", "Date storage format", vcStorage, dateTimes);
  vrTimeFormat = AddListRow(vgProperties, "langTimeStorageFormat", "Time storage format", vcStorage,
                            {Localized("langANSISQL", "ANSI SQL"), Localized("langJulian", "Julian"),
                             Localized("langNumberOfSeconds", "Number of seconds"),
                             Localized("langNumberOfMicroseconds", "Number of microseconds")});
  BindRowChanges();
  // A new profile shows the options' construction values.
  TSlConnectionOptions defaults;
  LoadStorageOptions(&defaults);
  // Filling in the defaults must not count as an edit, so the modified state is cleared after it.
  SetModified(false);
  FitSlGridCaptions(vgProperties);
}

void TfrmSlProfileProperties::LoadStorageOptions(TSlConnectionOptions* options) {
  if (!options) return;
  SetRowItemIndex(vrUnicodeFields, options->GetAllFieldsUnicode() ? 1 : 0);
  SetRowItemIndex(vrGUIDFormat, options->GetUseBinaryGUIDs() ? 1 : 0);
  SetRowItemIndex(vrDateTimeFormat, int(options->GetDateTimeStorageFormat()));
  SetRowItemIndex(vrDateFormat, int(options->GetDateStorageFormat()));
  SetRowItemIndex(vrTimeFormat, int(options->GetTimeStorageFormat()));
}

void TfrmSlProfileProperties::SaveStorageOptions(TSlConnectionOptions* options) {
  if (!options) return;
  PostEditor();
  options->SetAllFieldsUnicode(GetRowItemData(vrUnicodeFields) == 2);
  // With no item shown the index is not 1, so this stores false, whereas the three format rows
  // below leave their option alone.
  options->SetUseBinaryGUIDs(GetRowItemIndex(vrGUIDFormat) == 1);
  // A row showing no item keeps the option as it is.
  if (GetRowItemIndex(vrDateTimeFormat) >= 0)
    options->SetDateTimeStorageFormat(
        TSlConnectionOptions::TSlDateTimeStorageFormat(GetRowItemData(vrDateTimeFormat)));
  if (GetRowItemIndex(vrDateFormat) >= 0)
    options->SetDateStorageFormat(
        TSlConnectionOptions::TSlDateTimeStorageFormat(GetRowItemData(vrDateFormat)));
  if (GetRowItemIndex(vrTimeFormat) >= 0)
    options->SetTimeStorageFormat(TSlConnectionOptions::TSlTimeStorageFormat(GetRowItemData(vrTimeFormat)));
}

// The storage options and the flag are found by separate casts, so either part can be skipped
// without the other.
void TfrmSlProfileProperties::LoadFromConnectItem(TConnectItem* item) {
  TfrmProfileProperties::LoadFromConnectItem(item);
  LoadStorageOptions(OptionsOfItem(item));
  if (auto* sqlite = dynamic_cast<TSlConnectItem*>(item))
    SetRowBool(vrAllowForeignKeys, sqlite->AllowForeignKeys);
}

void TfrmSlProfileProperties::SaveToConnectItem(TConnectItem* item) {
  TfrmProfileProperties::SaveToConnectItem(item);
  SaveStorageOptions(OptionsOfItem(item));
  // Read after SaveStorageOptions, which posts the editor before it reads the rows.
  if (auto* sqlite = dynamic_cast<TSlConnectItem*>(item))
    sqlite->AllowForeignKeys = GetRowBool(vrAllowForeignKeys);
}

// The base method runs before the null check and so receives a null database as well.
void TfrmSlProfileProperties::LoadFromDatabase(TMetaDatabase* database) {
  TfrmProfileProperties::LoadFromDatabase(database);
  if (!database) return;
  LoadStorageOptions(dynamic_cast<TSlConnectionOptions*>(database->GetConnectionOptions()));
  if (auto* sqlite = dynamic_cast<TSlDatabase*>(database))
    SetRowBool(vrAllowForeignKeys, sqlite->ForeignKeysSupported);
}

void TfrmSlProfileProperties::SaveToDatabase(TMetaDatabase* database) {
  TfrmProfileProperties::SaveToDatabase(database);
  if (!database) return;
  SaveStorageOptions(dynamic_cast<TSlConnectionOptions*>(database->GetConnectionOptions()));
  if (auto* sqlite = dynamic_cast<TSlDatabase*>(database))
    sqlite->ForeignKeysSupported = GetRowBool(vrAllowForeignKeys);
}

// The name is a literal, so renaming the class does not change the name the frame is registered
// under.
void RegisterSlProfilePropertiesFrame() {
  RegisterSlFrame<TfrmSlProfileProperties>("TfrmSlProfileProperties");
}
