#pragma once
// The test program's administration settings made the current ones for the life of the object,
// for tests that also use the database layer's headers (they do not mix with the settings').

#include <QString>

#include <memory>

class TAdminTestSettings;
class TDBAQueryBuilder;

class ScopedAdminSettings {
 public:
  ScopedAdminSettings();
  ~ScopedAdminSettings();
  ScopedAdminSettings(const ScopedAdminSettings&) = delete;
  ScopedAdminSettings& operator=(const ScopedAdminSettings&) = delete;

  void SetSQLEditorMultipleInstances(bool value);
  void SetGridsUseSharedConnection(bool value);
  TDBAQueryBuilder* GetSQLBuilder() const;
  // Adds the type name to the recent-types list (it goes on top).
  void AddRecentType(const QString& typeName);

 private:
  std::unique_ptr<TAdminTestSettings> FSettings;
  void* FFormer;
};
