#pragma once
// A frame over one dual list in which the user picks object names of one kind at a time (the
// database profiles of a settings export, the tables of a database ...) and which remembers the
// picks of every kind: picks made for one class come back as selected items when that class is
// shown again. Names come from the database (connected for the listing and disconnected again
// when it was not connected before), or, for the database class, from the aliases of every
// database the server manager knows.
//
// Contract: the database, when set, outlives the frame. GUI thread only.

#include "VGObjects.h"
#include "fruBase.h"

#include <vector>

class TExtraDualList;
class TMetaDatabase;

class TfrmSelectObjects : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmSelectObjects(QWidget* owner = nullptr);
  ~TfrmSelectObjects() override;

  void SetDatabase(TMetaDatabase* database) { FDatabase = database; }
  TMetaDatabase* GetDatabase() const { return FDatabase; }
  // The names of schema objects are read with the plain child-name query instead of the detailed
  // one (which qualifies them with their schema where the database has schemas).
  void SetPlainNames(bool value) { FPlainNames = value; }

  // Makes the class current and lists its names, the picked ones on the right.
  void ShowClass(TVGObjectClass cls);
  TVGObjectClass GetCurrentClass() const { return FCurrentClass; }
  // The picked names of the class in pick order, without blanks and duplicates.
  void GetSelectedNames(QStringList& names, TVGObjectClass cls) const;

  TExtraDualList* GetDualList() const { return dlObjects; }
  // The database class: the aliases of every database, and the aliases picked, in pick order.
  void ShowDatabaseAliases();
  bool IsShowingDatabaseAliases() const;
  void GetSelectedDatabaseAliases(QStringList& aliases) const;

  void dlObjectsAddItem(QObject* sender, QString& item);
  void dlObjectsRemoveItem(QObject* sender, QString& item, bool& addToLeft);

 private:
  struct TPick {
    QString Name;
    TVGObjectClass Class;
  };
  int IndexOfPick(const QString& name, TVGObjectClass cls) const;

  TExtraDualList* dlObjects;
  std::vector<TPick> FPicks;
  TVGObjectClass FCurrentClass;
  TMetaDatabase* FDatabase = nullptr;
  bool FPlainNames = false;
};
