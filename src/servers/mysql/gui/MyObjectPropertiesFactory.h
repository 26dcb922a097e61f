#pragma once
// The object-properties factory of the MySQL module (MariaDB servers count as MySQL): which frame
// edits a MySQL object or the options of a table maintenance command, which connection and profile
// frames, dialogs, list controllers, query-builder dialect and documentation report the
// administration framework uses for this server kind.
//
// Frames are answered by class name. A MySQL frame that is not registered gives way to the
// framework's frame for the object, so an object never goes without an editor.
//
//   RegisterMyFrames();                                 // once at start
//   TDBAFormManager manager(classManager, owner, [] { return std::make_unique<TMyObjectPropertiesFactory>();
//   });
//
// Stateless; GUI thread only.

#include "DBACoreFormManager.h"

class TMyObjectPropertiesFactory : public TDBAObjectPropertiesFactory {
 public:
  // Formatter options, events, event schedules, databases, tables, views, procedures, functions, triggers,
  // variables, range and list partitions, UDFs, users and remote servers in this order (the first
  // class the object is an instance of wins); any other object: the base answer.
  QString GetPropertiesFrameClassName(TVGObject* object) override;
  // The base answer, else the check, repair, backup/restore or log-switch frame of the options.
  TFrameClass GetCommandOptionsFrameClass(TVGCommandOptions* options) override;
  // The frame class name GetCommandOptionsFrameClass makes; empty for options of another kind.
  static QString CommandOptionsFrameClassName(TVGCommandOptions* options);

  QString GetConnectionOptionsFrameClassName() override { return QStringLiteral("TfrmMyConnectionOptions"); }
  QString GetProfilePropertiesFrameClassName() override { return QStringLiteral("TfrmMyProfileProperties"); }
  QString GetQueryBuilderClassName(TMetaDatabase*) override { return QStringLiteral("TMySQLQueryBuilder"); }
  QString GetDatabaseReportClassName() override { return QStringLiteral("TMyDatabaseReport"); }
  QString GetFieldPropertiesFrameClassName() override;
  // The 5.1 index frame for an index (or owner) of a server from 5.1.0 on, else the older one.
  QString GetIndexPropertiesFrameClassName(TVGObject* object) override;
  QString GetAddFieldDialogClassName(TVGObject* object) override;
  // The MySQL index columns (with prefix lengths) in place of the framework's.
  QString GetDualListFrameClassName(TVGObjectList* sourceList, TVGObjectList* itemList) override;
  // Tables, processes, parameters of stored functions, events, range and list partitions and role
  // memberships get MySQL controllers (MyListControllers.h).
  QString GetMetaListControllerClassName(TVGObject* owner, TVGObjectClass itemClass) override;
  // Type names are typed freely (the server accepts attributes the type list does not know).
  bool IsDataTypeNameEditable(TVGObject*) override { return true; }
  // The base kinds and the partitions of every kind.
  bool IsCreatedByDialog(TVGObjectClass objectClass) override;

  // The MySQL answers without the fallback to the framework's frames, for the module that brings
  // the frames still missing.
  static QString MySQLPropertiesFrameClassName(TVGObject* object);
  static QString MySQLIndexPropertiesFrameClassName(TVGObject* object);
};

// Registers the module's frames (table, database, field, index, event, object kinds, command
// options, connection, profile), dialogs, list controllers and documentation report under the names
// the factory answers.
void RegisterMyFrames();
