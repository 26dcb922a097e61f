#pragma once
// The SQLite list controllers: the framework's metadata list controllers (DbaGUIController.h) with
// the SQLite column of each kind.
//   indexes             "Constraint name" right after the name (editable): the name the table's
//                       CREATE text gives a PRIMARY KEY or UNIQUE constraint; empty for a plain index
//   users               "Is admin" at the end (read-only)
//   full-text columns   "Unindexed" at the end (read-only)
// RegisterSlListControllers() makes them known under the names the SQLite factory answers.
// GUI thread only.

#include "DbaGUIController.h"

class TSQLiteIndexesController : public TMetaIndexesController {
  VG_CLASS(TSQLiteIndexesController, TMetaIndexesController)
 public:
  TField* GetConstraintNameField() const { return FConstraintName; }

 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  // The cell's text becomes the constraint name when it differs other than in letter case.
  void SaveRecord(TVGObject* object) override;

 private:
  TField* FConstraintName = nullptr;
};

class TSQLiteUsersController : public TMetaObjectListController {
  VG_CLASS(TSQLiteUsersController, TMetaObjectListController)
 public:
  TField* GetIsAdminField() const { return FIsAdmin; }

 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FIsAdmin = nullptr;
};

class TSQLiteFTSFieldController : public TMetaObjectListController {
  VG_CLASS(TSQLiteFTSFieldController, TMetaObjectListController)
 public:
  TField* GetUnindexedField() const { return FUnindexed; }

 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FUnindexed = nullptr;
};

void RegisterSlListControllers();
