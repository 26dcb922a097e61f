#pragma once
// The object-properties factory of generic ODBC sources: their connection and profile frames, and
// the query-builder dialect of the server recognised behind the source.
//
//   RegisterADOFrames();                               // once, before a generic profile is edited
//   TDBAFormManager manager(..., [] { return std::make_unique<TADOObjectPropertiesFactory>(); });
//
// GUI thread only.

#include "DBACoreFormManager.h"

class TADOObjectPropertiesFactory : public TDBAObjectPropertiesFactory {
 public:
  QString GetConnectionOptionsFrameClassName() override { return QStringLiteral("TfrmADOConnectionOptions"); }
  QString GetProfilePropertiesFrameClassName() override { return QStringLiteral("TfrmADOProfileProperties"); }
  // By the first of MS SQL Server or Access, MySQL, PostgreSQL, Firebird, Oracle, DB2 behind the
  // database's generic connection; the base answer otherwise.
  QString GetQueryBuilderClassName(TMetaDatabase* database) override;
};

// Registers the module's frames under the class names the factory answers.
void RegisterADOFrames();
