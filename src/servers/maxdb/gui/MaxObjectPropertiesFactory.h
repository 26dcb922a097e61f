#pragma once
// The object-properties factory of MaxDB databases: the MaxDB property frames of each kind, the
// column dialog with the code type, the list controllers with MaxDB columns and the connection
// frame (with the installed MaxDB ODBC drivers) and the documentation report. A frame that is not registered falls back to the
// framework's answer, so an object never goes without an editor.
//
//   RegisterMaxFrames();                               // once, before a MaxDB profile is edited
//   TDBAFormManager manager(..., [] { return std::make_unique<TMaxObjectPropertiesFactory>(); });
//
// GUI thread only.

#include "DBACoreFormManager.h"

class TMaxObjectPropertiesFactory : public TDBAObjectPropertiesFactory {
 public:
  // The framework's plain object frame becomes the MaxDB one; then user, group, role (a later
  // match wins), table, view, procedure, function, sequence, synonym, trigger and index frames.
  QString GetPropertiesFrameClassName(TVGObject* object) override;
  QString GetConnectionOptionsFrameClassName() override { return QStringLiteral("TfrmMaxConnectionOptions"); }
  QString GetDatabaseReportClassName() override { return QStringLiteral("TMaxDBDatabaseReport"); }
  QString GetAddFieldDialogClassName(TVGObject* object) override;
  // Type names may be typed in the type editor.
  bool IsDataTypeNameEditable(TVGObject*) override { return true; }
  // Tables, role members, and users and groups (not roles) get the MaxDB controllers.
  QString GetMetaListControllerClassName(TVGObject* owner, TVGObjectClass itemClass) override;
};

// Registers the module's frames, dialogs, list controllers and report under the class names the factory
// answers.
void RegisterMaxFrames();
