#pragma once
// The program's GUI data module for the object list frame tests, with administration settings and
// the PostgreSQL class manager, so that frames find a form manager and their confirmation options.
// Kept apart from the database layer's headers, which do not mix with the settings'.

#include <QString>

#include <memory>

class QObject;

class ItemsTestModule {
 public:
  ItemsTestModule();
  ~ItemsTestModule();
  ItemsTestModule(const ItemsTestModule&) = delete;
  ItemsTestModule& operator=(const ItemsTestModule&) = delete;

  // Makes the manager the current form manager (null: the module's own again).
  void SetFormManager(QObject* manager);
  // The user's option to confirm dropping objects.
  void SetDropConfirmation(bool value);
  // The option to read an object's lists from the server whenever a frame shows them.
  void SetAlwaysRefreshSubitems(bool value);
  // The settings key of the program.
  QString RegistryPath() const;

 private:
  struct TData;
  std::unique_ptr<TData> FData;
};
