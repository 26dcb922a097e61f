#pragma once
// Importing the clipboard's rows into a table: tab-separated text whose first line names the
// columns; existing keys are updated, the other rows inserted. The import itself belongs to the
// data exchange, which is built on this library: it registers a maker under the name below at
// start-up, and the editors offer the import only while one is registered. The maker answers
// whether every row arrived; a refused row is shown with the server's message and the user
// chooses whether to go on. GUI thread only.

#include <QString>

class QWidget;
class TMetaDatabase;
class TMetaObject;

inline QString ClipboardImportClassName() {
  return QStringLiteral("TImportFromClipboard");
}
// (owner window, database, target table)
using TClipboardImportMaker = bool(QWidget* owner, TMetaDatabase* database, TMetaObject* target);
