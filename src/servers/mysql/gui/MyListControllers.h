#pragma once
// The MySQL list controllers: the framework's metadata list controllers (DbaGUIController.h) with
// the MySQL columns of each kind.
//   tables       Rows, Data length, Engine, Creation time (read-only; counts are 64-bit)
//   events       Enabled, Schedule (read-only)
//   partitions   range: Max Value and Value, list: Values (editable; a range partition bounded
//                by MAXVALUE has no value to edit)
//   processes    Command and State after the framework's columns; the logon time is "Time"
//   memberships  Admin Option (and, for a user's roles, Is default role), editable
//   parameters   of stored functions without the Scope column (a function takes IN only)
// RegisterMyListControllers() makes them known under the names the MySQL factory answers.
// GUI thread only.

#include "DbaGUIController.h"

class TMyTablesController : public TMetaTablesController {
  VG_CLASS(TMyTablesController, TMetaTablesController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FEngine = nullptr;
  TField* FRows = nullptr;
  TField* FDataLength = nullptr;
  TField* FCreationTime = nullptr;
};

class TMyEventsController : public TMetaObjectListController {
  VG_CLASS(TMyEventsController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FEnabled = nullptr;
  TField* FSchedule = nullptr;
};

// The common base of the partition lists.
class TMyCustomPartitionsController : public TMetaObjectListController {
  VG_CLASS(TMyCustomPartitionsController, TMetaObjectListController)
};

class TMyRangePartitionsController : public TMyCustomPartitionsController {
  VG_CLASS(TMyRangePartitionsController, TMyCustomPartitionsController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  void SaveRecord(TVGObject* object) override;
  // The base rule; VALUE read-only while the focused partition is bounded by MAXVALUE.
  void UpdateColumnState(TVGObject* object) override;

 private:
  TField* FValue = nullptr;
  TField* FMaxValue = nullptr;
};

class TMyListPartitionsController : public TMyCustomPartitionsController {
  VG_CLASS(TMyListPartitionsController, TMyCustomPartitionsController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  void SaveRecord(TVGObject* object) override;

 private:
  TField* FValues = nullptr;
};

class TMyProcessesController : public TMetaProcessesController {
  VG_CLASS(TMyProcessesController, TMetaProcessesController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FCommand = nullptr;
  TField* FState = nullptr;
};

class TMyMemberListController : public TCustomMemberListController {
  VG_CLASS(TMyMemberListController, TCustomMemberListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  // A Granted cell left as it was writes only the MySQL columns; a changed one grants or revokes,
  // and a grant takes the MySQL columns with it.
  void SaveGranted(TVGObject* object) override;
  // The admin option from its column.
  virtual void SaveAdminOption(TVGObject* object);

 private:
  TField* FAdminOption = nullptr;
};

class TMyUserMembersController : public TMyMemberListController {
  VG_CLASS(TMyUserMembersController, TMyMemberListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  // The admin option, then the default-role flag.
  void SaveAdminOption(TVGObject* object) override;

 private:
  TField* FIsDefaultRole = nullptr;
};

class TMyFunctionParametersController : public TMetaParametersController {
  VG_CLASS(TMyFunctionParametersController, TMetaParametersController)
 protected:
  void CreateColumns() override;
};

void RegisterMyListControllers();
