#pragma once
// The object-properties factory of the SQLite module: which property frame shows an SQLite object
// (tables, views, triggers, the database, users, full-text tables and their columns, and the
// table's columns, indexes and foreign keys), which frame edits the options of "Generate
// referential integrity triggers", which connection and profile frames, profile connection page,
// add-column dialog, database and user editors, list controllers and documentation report the
// administration framework uses for the server kind "SQLite". Anything it does not name keeps the
// framework's answer.
//
//   RegisterSlFrames();                                  // once, before the first frame is asked for
//   TDBAFormManager manager(classManager, owner, [] { return
//   std::make_unique<TDBASlObjectPropertiesFactory>(); });
//
// Stateless; GUI thread only.

#include "DBACoreFormManager.h"

class TDBASlObjectPropertiesFactory : public TDBAObjectPropertiesFactory {
 public:
  // The SQLite frame of the object's class when it is registered, else the framework's.
  QString GetPropertiesFrameClassName(TVGObject* object) override;
  // The SQLite frame named for the object's class, registered or not; empty for a class the
  // module has no frame of its own for.
  static QString SlPropertiesFrameClassName(TVGObject* object);
  // The framework's answer, else the trigger-generation frame for its options.
  TFrameClass GetCommandOptionsFrameClass(TVGCommandOptions* options) override;
  static QString CommandOptionsFrameClassName(TVGCommandOptions* options);

  QString GetConnectionOptionsFrameClassName() override { return QStringLiteral("TfrmSlConnectionOptions"); }
  QString GetProfileConnectionPageClassName() override {
    return QStringLiteral("TfrmSlProfileConnectionOptionsPage");
  }
  QString GetProfilePropertiesFrameClassName() override { return QStringLiteral("TfrmSlProfileProperties"); }
  QString GetDatabaseReportClassName() override { return QStringLiteral("TSQLiteDatabaseReport"); }
  QString GetFieldPropertiesFrameClassName() override { return QStringLiteral("TfrmSQLiteFieldProperties"); }
  QString GetIndexPropertiesFrameClassName(TVGObject*) override {
    return QStringLiteral("TfrmSQLiteIndexProperties");
  }
  QString GetForeignKeyPropertiesFrameClassName() override {
    return QStringLiteral("TfrmSlForeignKeyProperties");
  }
  QString GetAddFieldDialogClassName(TVGObject*) override { return QStringLiteral("TfmSQLiteAddField"); }
  // The key columns of an index with their collations; the framework's other column lists.
  QString GetDualListFrameClassName(TVGObjectList* sourceList, TVGObjectList* itemList) override;
  const QMetaObject* GetDatabaseEditorClass() override;
  const QMetaObject* GetUserEditorClass() override;
  // Indexes, users and full-text columns get SQLite controllers (SlListControllers.h).
  QString GetMetaListControllerClassName(TVGObject* owner, TVGObjectClass itemClass) override;
  // The users of a database and the columns of a full-text table by their lists, whatever class
  // their items are made of; the base's answer for any other list.
  TListControllerClass GetListControllerClass(TVGObjectList* list) override;
  // A column's type is typed freely: SQLite takes any type name.
  bool IsDataTypeNameEditable(TVGObject*) override { return true; }
  // The framework's kinds, and full-text columns (made in their property dialog).
  bool IsCreatedByDialog(TVGObjectClass objectClass) override;
};

// Registers the module's frames, dialogs, list controllers, connection frame and report under the
// names the factory answers.
void RegisterSlFrames();
