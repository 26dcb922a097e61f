#pragma once
// What the windows that show the rows of one table, view or query of a database (the BLOB viewer,
// the diagram viewer) share: which objects they take, the object they fall back on, the columns of
// an object without its rows, and where their settings and exports go. GUI thread only.

#include "DBACoreHost.h"

#include <QString>

class IDataContainer;
class TDBAProfile;
class TMetaDatabase;
class TMetaObject;
class TVGObject;

// Tables, views and stored queries.
bool IsRowSourceObject(TMetaObject* object);
// The object selector may show the object: a row source, or anything that holds no rows.
bool CanShowInRowSourceWindow(TVGObject* object);
// The first table of the database (of its current schema where the server keeps tables there);
// null when there is none.
TMetaObject* FirstTableOf(TMetaDatabase* database);
// The container's columns through a statement that answers no rows, opened on the database's
// connection; null when the container shows no data or there is no connection. Raises the
// statement's error.
TOwned<TEngDataset> OpenColumnsOf(IDataContainer* container, TMetaDatabase* database);
// The key of a per-database tool window's settings: the database's alias (key-safe, at most 254
// characters), "\Tools\" and the tool's name; empty without a database.
QString DatabaseToolKey(TMetaDatabase* database, const QString& toolName);
// The export folder of the profile; empty without one (the export then asks).
QString ProfileExportFolder(TDBAProfile* profile);
