#pragma once
// The object-properties factory of the SQL Anywhere module: the property frame of each SQL Anywhere
// kind, the connection frame with the engine name, the column dialog, the list of database options
// (the variables list) and how event schedules are made (in their own dialog, not an editor
// window). A frame or dialog that is not registered falls back to the framework's answer, so an
// object never goes without an editor.
//
//   RegisterASAFrames();   // once, before a SQL Anywhere profile or object is edited
//   TDBAFormManager manager(classManager, owner, [] { return std::make_unique<TASAObjectPropertiesFactory>();
//   });
//
// GUI thread only.

#include "DBACoreFormManager.h"
#include "DbaGUIController.h"

class TASAObjectPropertiesFactory : public TDBAObjectPropertiesFactory {
 public:
  // The frame of the first class of the table (see ASAPropertiesFrameClassName) when registered,
  // else the framework's answer.
  QString GetPropertiesFrameClassName(TVGObject* object) override;
  // The module's frame named for the object's class, registered or not; empty for a class the
  // module has no frame of its own for (procedures, users, groups, schemas, publications ...).
  static QString ASAPropertiesFrameClassName(TVGObject* object);
  QString GetConnectionOptionsFrameClassName() override;
  QString GetAddFieldDialogClassName(TVGObject* object) override;
  // Database options: TASAVariablesController.
  QString GetMetaListControllerClassName(TVGObject* owner, TVGObjectClass itemClass) override;
  // The type of a parameter or a domain may be typed; otherwise the framework's answer.
  bool IsDataTypeNameEditable(TVGObject* object) override;
  // Schedules are made in the add-schedule dialog.
  bool CreatesInEditor(TVGObjectClass objectClass) override;
  using TDBAObjectPropertiesFactory::GetObjectCreator;
  std::unique_ptr<TVGObjectCreator> GetObjectCreator(TVGObjectClass objectClass,
                                                     TDBAFormManager* formManager) override;
};

// Database options show their value only: SQL Anywhere keeps no default, minimum or maximum of an
// option.
class TASAVariablesController : public TMetaVariablesController {
  VG_CLASS(TASAVariablesController, TMetaVariablesController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
};

// New schedules of an event: the add-schedule dialog; once made, the owning event is handed to the
// behaviour manager as changed (in immediate mode it is altered on the server).
class TASAScheduleCreator : public TVGObjectCreator {
 public:
  using TVGObjectCreator::TVGObjectCreator;
  bool Execute(TMetaObject* object) override;
  void AfterCreate(TMetaObject* object) override;
};

// The module's frames, dialogs and list controllers under the class names the factory gives.
void RegisterASAFrames();
