#pragma once
// The SQL dump of an open dataset as the dump wizard writes it: the current class manager's data
// extractor for the database, one column per dataset field with the field's own type and the
// database's quoting of its name, the connection's own generator.

#include "DBACoreClassManager.h"
#include "DBACoreDataExtractor.h"
#include "DBACoreHost.h"
#include "MetaDatabase.h"
#include "uColumnDefContainer.h"
#include "uDataExtractor.h"
#include "uDataFields.h"
#include "uDataSet.h"
#include "uExtractSource.h"

#include <QBuffer>
#include <QStringList>

#include <memory>

// The extractor of every field of the dataset into the table (named as the script writes it).
inline std::unique_ptr<TCommonDataExtractor> DumpExtractor(TMetaDatabase* database, TEngDataset* dataset,
                                                           const QString& tableName) {
  auto extractor = GetClassManager()->ClassMethods()->CreateDataExtractor(database);
  extractor->SetDatabase(database);
  extractor->SetDataSet(dataset->GetNativeDataset());
  extractor->SetTableName(tableName);
  for (int i = 0; i < dataset->GetFieldCount(); ++i) {
    TField* field = dataset->GetField(i);
    extractor->GetColumnDefs()->Add(field->FieldName(), field->DataType(),
                                    database->QuoteIdentifier(field->FieldName()), false);
  }
  return extractor;
}

// The whole script of the extractor's rows in UTF-8; errors go on.
inline QString DumpScript(TCommonDataExtractor* extractor) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  extractor->Extract(&buffer, extractor->GetExtractImp(), teUTF8, -1);
  return QString::fromUtf8(buffer.data());
}

// The script of every row of the query's dataset on the database's connection.
inline QString DumpScriptOf(TMetaDatabase* database, const QString& select, const QString& tableName) {
  TOwned<TEngDataset> dataset = database->GetHost()->GetConnection()->CreateDataset();
  dataset->SetSQL(select);
  dataset->Open();
  dataset->CheckError();
  const QString script = DumpScript(DumpExtractor(database, dataset.get(), tableName).get());
  dataset->Close();
  return script;
}

// The insert-or-update script of every row of the query's dataset, written by the generator of the
// database's connection: the fields named in keys are the key columns. Errors go on.
inline QString UpsertScriptOf(TMetaDatabase* database, const QString& select, const QString& tableName,
                              const QStringList& keys) {
  TEngConnection* connection = database->GetHost()->GetConnection();
  TOwned<TEngDataset> dataset = connection->CreateDataset();
  dataset->SetSQL(select);
  dataset->Open();
  dataset->CheckError();
  const std::unique_ptr<TExtractImp> generator = GetClassManager()->ClassMethods()->CreateExtractImp(connection);
  TDatasetExtractSource source(dataset.get());
  for (int i = 0; i < dataset->GetFieldCount(); ++i) {
    TField* field = dataset->GetField(i);
    source.AddColumn(field->FieldName(), field->DataType(), database->QuoteIdentifier(field->FieldName()),
                     keys.contains(field->FieldName()));
  }
  TUpsertDataExtractor extractor(generator.get(), 0, QString());
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  extractor.Extract(&source, &buffer, tableName, teUTF8);
  dataset->Close();
  return QString::fromUtf8(buffer.data());
}
