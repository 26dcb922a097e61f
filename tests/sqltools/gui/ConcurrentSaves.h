#pragma once
// Saves of the data grid's rows while another session works on them, or while the rows are still
// being read: the steps the SQLite, PostgreSQL and MariaDB cases share.

#include "DBACoreHost.h"
#include "DatasetMetadata.h"
#include "uEngRowWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

// Puts the value into the field of the dataset's current row and posts it while `commit` runs on
// another thread after a pause (another session ending the transaction that holds the row);
// answers the database error of the post, empty when there is none.
inline QString PostWhileAnotherSessionCommits(TDataSet* data, const QString& field, const QVariant& value,
                                              const std::function<void()>& commit) {
  std::thread committer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    commit();
  });
  QString error;
  try {
    data->Edit();
    data->FieldByName(field)->SetAsVariant(value);
    data->Post();
  } catch (const EDatabaseError& e) {
    error = e.Message();
  } catch (...) {
    committer.join();
    throw;
  }
  committer.join();
  return error;
}

// Opens the statement's rows with their table's row writer and, before every row is read, saves
// "first" into the field of the first row and deletes the second row, then reads on to the end.
// Answers the rows read before the save and in the end ({-1, -1} when no writer could be made).
inline std::pair<int, int> SaveAndDeleteWhileRowsAreStillBeingRead(TEngConnection* connection,
                                                                   TEngDatasetMetadata* metadata,
                                                                   const QString& sql, const QString& field) {
  TOwned<TEngDataset> dataset = connection->CreateDataset();
  dataset->SetSQL(sql);
  dataset->Open();
  dataset->CheckError();
  QString reason;
  std::shared_ptr<IEngRowWriter> writer = CreateTableRowWriter(dataset.get(), metadata, reason);
  if (!writer) {
    ADD_FAILURE() << reason.toStdString();
    return {-1, -1};
  }
  auto* data = static_cast<TEngNativeDataset*>(dataset->GetNativeDataset());
  data->SetRowWriter(writer);
  const int before = data->RecordCount();
  data->Edit();
  data->FieldByName(field)->SetAsVariant(QStringLiteral("first"));
  data->Post();
  data->Next();
  data->Delete();
  data->FetchAll();
  return {before, data->RecordCount()};
}
