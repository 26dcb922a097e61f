#pragma once
// The base of the builders of a server's bulk-load command (LOAD DATA, COPY, a loader's control
// file, LOAD TABLE): the target table, the data file (or data source) and the target columns in
// the file's order, and the file's character set. A server module derives and answers
// BuildCommand.
//
// The table name and the column names are SQL forms (already quoted by the caller where the
// dialect needs it); the builders put them in as they stand.

#include "uObject.h"

#include <QString>
#include <QStringList>

class TBulkInsertCommandGenerator : public TObject {
  VG_CLASS(TBulkInsertCommandGenerator, TObject)
 public:
  TBulkInsertCommandGenerator(const QStringList& columns, const QString& tableName, const QString& fileName,
                              const QString& encoding);
  ~TBulkInsertCommandGenerator() override;

  // BuildCommand's text.
  void GetCommand(QString& text) { BuildCommand(text); }
  QString GetCommand() {
    QString text;
    BuildCommand(text);
    return text;
  }

  const QString& GetTableName() const { return FTableName; }
  const QString& GetFileName() const { return FFileName; }
  const QStringList& GetColumns() const { return FColumns; }
  const QString& GetEncoding() const { return FEncoding; }

 protected:
  // Empty in the base.
  virtual void BuildCommand(QString& text) { text.clear(); }

 private:
  QString FTableName;
  QString FFileName;
  QStringList FColumns;
  QString FEncoding;
};
