#pragma once
// The base of the DB2 property frames: the framework's object frame with the object's creation
// and last alteration times (from the catalog row, read-only) under "General". A DB2 frame derives
// from it, calls each inherited step first and adds its own rows.
//
// The frames never talk to the server: they write the rows back into the object when the user
// applies, and the object turns what changed into DB2 statements. GUI thread only.

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "fruObjectProperties.h"

class TDB2ObjectProperties;

class TfrmDB2ObjectProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2ObjectProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrCreated;
  TcxEditorRow* vrAltered;

  // The object's DB2 properties record; null for an object without one.
  TDB2ObjectProperties* GetDB2Properties() const;

  // A new object has no times: both rows hidden.
  void SetupRows() override;
  // Each time shown, or its row hidden where the catalog row had no such column.
  void LoadProperties() override;
  void UpdateEditableRows() override;
};

// A caption of a DB2 frame in the user's language: the localized text of the key, else the text.
QString DB2FrameText(const char* key, const char* text);
// An editor row of the grid under the category, captioned with the localized text.
TcxEditorRow* AddDB2Row(TcxVerticalGrid* grid, const char* key, const char* caption, TcxEditorKind kind,
                        TcxCategoryRow* category);

// Registers the frame class under its name for the factory's answers.
template <class T>
void RegisterDB2Frame(const char* name) {
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QString::fromLatin1(name), [](QWidget* owner) -> QWidget* { return CreateFrame<T>(owner); });
}
