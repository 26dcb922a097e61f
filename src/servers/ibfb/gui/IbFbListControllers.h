#pragma once
// The Firebird module's list controllers: the framework's controller of each kind (DbaGUIController.h)
// with the columns Firebird adds — a domain's not-null flag and default, an exception's number and
// message, an index's statistics, which argument of an external function is its return value, a
// role member's admin option and grantor, a database or DDL trigger's state, events and position,
// and the client details of a Firebird 3 attachment. A row of an object of another class keeps the
// added cells empty. The factory (IbFbObjectPropertiesFactory.h) picks them; RegisterIbFbFrames
// registers them under their class names.
//
// GUI thread only.

#include "DbaGUIController.h"

class TIbFbDomainsController : public TMetaDomainsController {
  VG_CLASS(TIbFbDomainsController, TMetaDomainsController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  // The default's text, or "Null" for a domain without one.
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FNotNull = nullptr;
  TField* FDefaultValue = nullptr;
};

class TIbFbExceptionsController : public TMetaExceptionsController {
  VG_CLASS(TIbFbExceptionsController, TMetaExceptionsController)
 protected:
  void CreateFields() override;
  // The number, then the message.
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FText = nullptr;
  TField* FID = nullptr;
};

// The statistics column is hidden at first and offered in the grid's column chooser.
class TIbFbIndexesController : public TMetaIndexesController {
  VG_CLASS(TIbFbIndexesController, TMetaIndexesController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FStatistic = nullptr;
};

// External-function arguments have no names worth showing and no scope to choose: the type column
// leads with the row count and the row's picture.
class TIbFbUDFParametersController : public TMetaParametersController {
  VG_CLASS(TIbFbUDFParametersController, TMetaParametersController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FReturn = nullptr;
};

// The admin option is edited in the list; the grantor shows once the role is on the server.
class TIbFbRoleMembersController : public TCustomMemberListController {
  VG_CLASS(TIbFbRoleMembersController, TCustomMemberListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;
  // A row whose Granted box is unchanged writes its admin option; a changed Granted box is the
  // framework's membership change alone in that pass.
  void SaveGranted(TVGObject* object) override;

 private:
  TField* FAdminOption = nullptr;
  TField* FGrantor = nullptr;
};

// Database and DDL triggers.
class TIbFbSystemTriggersController : public TMetaObjectListController {
  VG_CLASS(TIbFbSystemTriggersController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FActive = nullptr;
  TField* FEvents = nullptr;
  TField* FPosition = nullptr;
};

// Attachments of a Firebird 3.0 or later server.
class TIbFbProcessesController : public TMetaProcessesController {
  VG_CLASS(TIbFbProcessesController, TMetaProcessesController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FClientLibraryVersion = nullptr;
  TField* FRemoteOSUser = nullptr;
  TField* FRemoteHost = nullptr;
  TField* FAuthMethod = nullptr;
};

// Registers the controllers under their class names (once).
void RegisterIbFbListControllers();
