#include "uEngRowWriter.h"

#include "DatasetMetadata.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaTable.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

using TParamList = std::vector<std::pair<QString, QVariant>>;

// How a server keeps the row a save checked from changing before its UPDATE runs.
enum class TRowLock {
  None,
  // SELECT ... FOR UPDATE.
  ForUpdate,
  // SELECT ... WITH LOCK.
  WithLock,
  // No row locks: BEGIN IMMEDIATE takes the database's write lock for the transaction, waiting
  // for another connection's write lock up to the busy time-out.
  Immediate,
};

TRowLock RowLockOf(const TEngConnection* connection) {
  // The server modules are not known here: their connection classes are recognised by name.
  for (const TClass* cls = connection ? connection->ClassType() : nullptr; cls; cls = cls->ClassParent()) {
    const char* name = cls->RawName();
    if (!std::strcmp(name, "TPgConnection") || !std::strcmp(name, "TMyConnection"))
      return TRowLock::ForUpdate;
    if (!std::strcmp(name, "TIbFbConnection")) return TRowLock::WithLock;
    if (!std::strcmp(name, "TSlConnection")) return TRowLock::Immediate;
  }
  return TRowLock::None;
}

// How long a save waits for another SQLite connection's write lock before it fails.
constexpr int kSQLiteBusyTimeoutMs = 5000;

}  // namespace

// The transaction a row's check and its write share, so that no other session's change lands
// between them. One of its own is committed by Commit and rolled back when an error passes. Inside
// a transaction the user runs, that one is used and left open, the save's statements under a
// savepoint: a save that fails part-way takes back only what it wrote, and on PostgreSQL the
// failed statement no longer aborts the user's transaction (whose work a COMMIT would then throw
// away). The HTTP tunnel has no transactions (each statement commits on its own): there the check
// and the write stay two statements, as the tunnel allows no better.
class TWriteTransaction {
 public:
  TWriteTransaction(TEngConnection* connection, TRowLock lock) : FConnection(connection) {
    if (!connection || connection->IsHTTPTunneling()) return;
    if (connection->InTransaction()) {
      // Servers not known here may spell savepoints otherwise; the four known ones share this form.
      if (lock == TRowLock::None) return;
      connection->ExecSQL(QStringLiteral("SAVEPOINT ") + kSavepoint);
      FSavepoint = true;
      return;
    }
    if (lock == TRowLock::Immediate) {
      connection->ExecSQL(QStringLiteral("PRAGMA busy_timeout = %1").arg(kSQLiteBusyTimeoutMs));
      connection->ExecSQL(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
      connection->StartTransaction();
    }
    FOwn = true;
  }
  TWriteTransaction(const TWriteTransaction&) = delete;
  TWriteTransaction& operator=(const TWriteTransaction&) = delete;
  ~TWriteTransaction() {
    try {
      if (FOwn) {
        FConnection->Rollback();
      } else if (FSavepoint) {
        FConnection->ExecSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint);
        FConnection->ExecSQL(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
      }
    } catch (...) {
      // The error that ended the save is the one the user sees; nothing of it was committed.
    }
  }
  void Commit() {
    if (FOwn) {
      FOwn = false;
      FConnection->Commit();
    } else if (FSavepoint) {
      FSavepoint = false;
      FConnection->ExecSQL(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
    }
  }

 private:
  static constexpr QLatin1StringView kSavepoint{"db2pcp_row_save"};
  TEngConnection* FConnection;
  bool FOwn = false;
  bool FSavepoint = false;
};

namespace {

// Values compare by kind and content: a number read as text and the same text typed in are equal,
// while NULL equals only NULL.
bool SameValue(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (a.typeId() == b.typeId()) return a == b;
  if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
    return a.toByteArray() == b.toByteArray();
  return a.toString() == b.toString();
}

}  // namespace

TEngTableRowWriter::TEngTableRowWriter(TEngConnection* connection, const QString& quotedTable,
                                       std::vector<TEngRowWriterColumn> columns)
    : FConnection(connection), FQuotedTable(quotedTable), FColumns(std::move(columns)) {
  switch (RowLockOf(connection)) {
    case TRowLock::ForUpdate:
      FLockClause = QStringLiteral(" FOR UPDATE");
      break;
    case TRowLock::WithLock:
      FLockClause = QStringLiteral(" WITH LOCK");
      break;
    default:
      break;
  }
}

QString TEngTableRowWriter::KeyCondition(const TDataRecord& values, TParamList& params) const {
  QStringList conditions;
  for (const TEngRowWriterColumn& column : FColumns) {
    if (!column.Key) continue;
    const QVariant& value = values.at(size_t(column.FieldIndex));
    if (value.isNull()) {
      conditions << column.QuotedName + QStringLiteral(" IS NULL");
      continue;
    }
    const QString name = QStringLiteral("k%1").arg(params.size());
    params.emplace_back(name, value);
    conditions << column.QuotedName + QStringLiteral(" = :") + name;
  }
  if (conditions.isEmpty())
    throw EDatabaseError(QStringLiteral("The table %1 has no key to find the row by").arg(FQuotedTable));
  return conditions.join(QStringLiteral(" AND "));
}

TOwned<TEngQuery> TEngTableRowWriter::NewQuery(const QString& sql, const TParamList& params) const {
  if (!FConnection)
    throw EDatabaseError(QStringLiteral("The dataset has no connection to write its rows through"));
  TOwned<TEngQuery> query = FConnection->CreateQuery();
  query->SetSQL(sql);
  for (const auto& [name, value] : params) query->Params().CreateParam(name, ptInput)->SetValue(value);
  return query;
}

qint64 TEngTableRowWriter::Run(const QString& sql, const TParamList& params, const char* verb,
                               const QStringList& columns) {
  TOwned<TEngQuery> query = NewQuery(sql, params);
  FLastSQL = sql;
  try {
    return query->Execute();
  } catch (Exception& e) {
    // A server's refusal ("string right truncation") often names neither the table nor the
    // column: the user is told which row and which values were not written.
    QString where = QStringLiteral("Cannot %1 the row of %2").arg(QLatin1String(verb), FQuotedTable);
    if (!columns.isEmpty()) where += QStringLiteral(" (columns %1)").arg(columns.join(QStringLiteral(", ")));
    e.SetMessage(QStringLiteral("%1: nothing was written.\n%2").arg(where, e.Message()));
    throw;
  }
}

void TEngTableRowWriter::CheckOneRow(qint64 rows, const char* verb) {
  if (rows == 1) return;
  if (rows == 0)
    throw EDatabaseError(
        QStringLiteral("The row to %1 was not found in %2: it was changed or deleted since it "
                       "was read. Refresh the data and try again.")
            .arg(QLatin1String(verb), FQuotedTable));
  if (rows > 1)
    throw EDatabaseError(QStringLiteral("The statement to %1 one row of %2 changed %3 rows")
                             .arg(QLatin1String(verb), FQuotedTable)
                             .arg(rows));
}

void TEngTableRowWriter::UpdateRow(const TDataRecord& oldValues, TDataRecord& newValues) {
  for (const auto& [index, name] : FFixed)
    if (size_t(index) < oldValues.size() && size_t(index) < newValues.size() &&
        !SameValue(oldValues[size_t(index)], newValues[size_t(index)]))
      throw EDatabaseError(
          QStringLiteral("The column %1 is not a column of %2, so its value cannot be changed")
              .arg(name, FQuotedTable));
  TParamList params;
  QStringList sets, changedNames;
  std::vector<const TEngRowWriterColumn*> changed;
  for (const TEngRowWriterColumn& column : FColumns) {
    const QVariant& before = oldValues.at(size_t(column.FieldIndex));
    const QVariant& after = newValues.at(size_t(column.FieldIndex));
    if (SameValue(before, after)) continue;
    changed.push_back(&column);
    const QString name = QStringLiteral("v%1").arg(params.size());
    params.emplace_back(name, after);
    sets << column.QuotedName + QStringLiteral(" = :") + name;
    changedNames << column.QuotedName;
  }
  if (sets.isEmpty()) return;
  std::optional<TWriteTransaction> transaction;
  BeginWrite(transaction, oldValues, "update");
  CheckNullKeyFindsOneRow(oldValues, "update");
  CheckEditedColumnsUnchanged(changed, oldValues);
  const QString where = KeyCondition(oldValues, params);
  qint64 rows = Run(
      QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(FQuotedTable, sets.join(QStringLiteral(", ")), where),
      params, "update", changedNames);
  // Some servers count the rows changed, not the rows found: a value stored as it was (10.50
  // typed as 10.5) changes none. Such a row is still there under its key, unlike one deleted.
  if (rows == 0 && CountRows(oldValues) == 1) rows = 1;
  CheckOneRow(rows, "update");
  TDataRecord stored = newValues;
  const bool readBack = ReadBackColumns(changed, stored);
  transaction->Commit();
  newValues = std::move(stored);
  // The server changed the one row meant, so the save stands; but the grid cannot show what the
  // server holds, and must not let the typed values pass for it unsaid.
  if (!readBack && FOnNotice)
    FOnNotice(QStringLiteral("The row of %1 with %2 was saved, but it could not be read back by its key: a "
                             "trigger may have changed its key, or the row is no longer visible to this "
                             "session. The grid shows the values as typed; refresh the data to see the row "
                             "as the server holds it.")
                  .arg(FQuotedTable, KeyText(newValues)));
}

bool TEngTableRowWriter::ReadBackColumns(const std::vector<const TEngRowWriterColumn*>& columns,
                                         TDataRecord& newValues) {
  // The row keeps the values as stored (10.50 typed into a NUMERIC of SQLite is 10.5 there): the
  // next edit then finds its columns unchanged, and the grid shows what the server holds.
  TOwned<TEngQuery> query = OpenColumns(columns, newValues, false);
  const bool found = !query->GetEof();
  if (found)
    for (size_t i = 0; i < columns.size(); ++i)
      newValues[size_t(columns[i]->FieldIndex)] = query->GetFieldValue(int(i));
  query->Close();
  return found;
}

QString TEngTableRowWriter::KeyText(const TDataRecord& values) const {
  QStringList parts;
  for (const TEngRowWriterColumn& column : FColumns) {
    if (!column.Key) continue;
    const QVariant& value = values.at(size_t(column.FieldIndex));
    parts << column.QuotedName + QStringLiteral(" = ") +
                 (value.isNull() ? QStringLiteral("NULL") : value.toString().left(100));
  }
  return parts.join(QStringLiteral(", "));
}

TOwned<TEngQuery> TEngTableRowWriter::OpenColumns(const std::vector<const TEngRowWriterColumn*>& columns,
                                                  const TDataRecord& keyValues, bool lock) const {
  QStringList names;
  for (const TEngRowWriterColumn* column : columns) names << column->QuotedName;
  TParamList params;
  const QString where = KeyCondition(keyValues, params);
  TOwned<TEngQuery> query = NewQuery(
      QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
          .arg(names.join(QStringLiteral(", ")), FQuotedTable, where, lock ? FLockClause : QString()),
      params);
  query->Open();
  return query;
}

void TEngTableRowWriter::CheckEditedColumnsUnchanged(const std::vector<const TEngRowWriterColumn*>& edited,
                                                     const TDataRecord& oldValues) {
  // The row as the server holds it now, in the columns this edit sets. They are compared here,
  // as read through the same driver as the old values, rather than in the UPDATE's WHERE: a REAL
  // compared by = rarely matches its printed value, and some servers cannot compare a BLOB. The
  // row is read locked (or under SQLite's write lock) in the transaction the UPDATE runs in, so it
  // cannot change between this check and the write; a lock another session holds is waited for up
  // to the server's lock time-out, and then the save fails naming the row.
  TOwned<TEngQuery> query;
  try {
    query = OpenColumns(edited, oldValues, true);
  } catch (Exception& e) {
    e.SetMessage(QStringLiteral("Cannot read the row of %1 with %2 to update it (another session may hold it "
                                "locked): nothing was written.\n%3")
                     .arg(FQuotedTable, KeyText(oldValues), e.Message()));
    throw;
  }
  if (query->GetEof()) {
    query->Close();
    CheckOneRow(0, "update");
  }
  QStringList changed;
  for (size_t i = 0; i < edited.size(); ++i)
    if (!SameValue(query->GetFieldValue(int(i)), oldValues.at(size_t(edited[i]->FieldIndex))))
      changed << edited[i]->QuotedName;
  query->Close();
  if (!changed.isEmpty())
    throw EDatabaseError(
        QStringLiteral("The row of %1 with %2 was changed by another session since it was read (%3 now "
                       "holds another value): nothing was written, so that change is not overwritten. "
                       "Refresh the data to see the row as it is now.")
            .arg(FQuotedTable, KeyText(oldValues), changed.join(QStringLiteral(", "))));
}

void TEngTableRowWriter::CheckNullKeyFindsOneRow(const TDataRecord& values, const char* verb) {
  // A primary key is unique only among keys without NULL (SQLite lets a key column other than an
  // INTEGER one hold NULL, in several rows): such a key is counted before anything is written.
  const bool nullKey = std::any_of(FColumns.begin(), FColumns.end(), [&](const TEngRowWriterColumn& column) {
    return column.Key && values.at(size_t(column.FieldIndex)).isNull();
  });
  if (!nullKey) return;
  const qint64 rows = CountRows(values);
  if (rows > 1)
    throw EDatabaseError(
        QStringLiteral("The key of the row to %1 in %2 is NULL in %3 rows, so the row cannot be "
                       "told from the others: nothing was written.")
            .arg(QLatin1String(verb), FQuotedTable)
            .arg(rows));
  CheckOneRow(rows, verb);
}

qint64 TEngTableRowWriter::CountRows(const TDataRecord& values) {
  TParamList params;
  const QString where = KeyCondition(values, params);
  TOwned<TEngQuery> query =
      NewQuery(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(FQuotedTable, where), params);
  query->Open();
  QString count;
  if (!query->GetEof()) query->GetFieldAsStringByIndex(0, count);
  query->Close();
  bool ok = false;
  const qint64 rows = count.toLongLong(&ok);
  if (!ok) throw EDatabaseError(QStringLiteral("Cannot count the rows of %1 by their key").arg(FQuotedTable));
  return rows;
}

void TEngTableRowWriter::InsertRow(const TDataRecord& values) {
  TParamList params;
  QStringList names, marks;
  for (const TEngRowWriterColumn& column : FColumns) {
    const QVariant& value = values.at(size_t(column.FieldIndex));
    if (value.isNull()) continue;
    const QString name = QStringLiteral("v%1").arg(params.size());
    params.emplace_back(name, value);
    names << column.QuotedName;
    marks << u':' + name;
  }
  const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(FQuotedTable)
                                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(FQuotedTable, names.join(QStringLiteral(", ")),
                                                 marks.join(QStringLiteral(", ")));
  CheckOneRow(Run(sql, params, "insert", names), "insert");
}

void TEngTableRowWriter::DeleteRow(const TDataRecord& values) {
  // The key's rows are counted and the row deleted in one transaction: a delete that would take
  // more than one row along is rolled back, not committed and then reported.
  std::optional<TWriteTransaction> transaction;
  BeginWrite(transaction, values, "delete");
  CheckNullKeyFindsOneRow(values, "delete");
  TParamList params;
  const QString where = KeyCondition(values, params);
  CheckOneRow(Run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(FQuotedTable, where), params, "delete", {}),
              "delete");
  transaction->Commit();
}

void TEngTableRowWriter::BeginWrite(std::optional<TWriteTransaction>& transaction, const TDataRecord& values,
                                    const char* verb) const {
  try {
    transaction.emplace(FConnection, RowLockOf(FConnection));
  } catch (Exception& e) {
    e.SetMessage(QStringLiteral("Cannot begin the transaction to %1 the row of %2 with %3 (another session "
                                "may hold the database locked): nothing was written.\n%4")
                     .arg(QLatin1String(verb), FQuotedTable, KeyText(values), e.Message()));
    throw;
  }
}

std::shared_ptr<IEngRowWriter> CreateTableRowWriter(TEngDataset* dataset, TEngDatasetMetadata* metadata,
                                                    QString& reason) {
  reason.clear();
  TMetaDatabase* database = metadata ? metadata->GetDatabase() : nullptr;
  if (!dataset || !dataset->IsActive() || !database) {
    reason =
        QStringLiteral("The data is not linked to a database's catalog, so its rows cannot be written back.");
    return nullptr;
  }
  TDataSet* data = dataset->GetNativeDataset();
  TMetaTable* table = nullptr;
  std::vector<TEngRowWriterColumn> columns;
  std::vector<TMetaField*> used;
  std::vector<TField*> computed;
  for (int i = 0; i < data->FieldCount(); ++i) {
    TField* field = data->Fields(i);
    auto* metaField = dynamic_cast<TMetaField*>(metadata->GetMetaField(dataset, field));
    TMetaTable* owner = metaField ? metaField->GetOwnerTable() : nullptr;
    if (!owner || metaField->IsComputed() || std::find(used.begin(), used.end(), metaField) != used.end()) {
      computed.push_back(field);
      continue;
    }
    if (table && owner != table) {
      reason = QStringLiteral(
                   "The rows come from more than one table (%1 and %2), so they cannot be written back.")
                   .arg(table->GetQualifiedName(), owner->GetQualifiedName());
      return nullptr;
    }
    table = owner;
    used.push_back(metaField);
    TEngRowWriterColumn column;
    column.FieldIndex = i;
    database->GetObjectSQLName(metaField, false, column.QuotedName);
    column.Key = metaField->IsPrimaryKey();
    columns.push_back(column);
  }
  if (!table) {
    reason =
        QStringLiteral("No column of the result comes from a table, so its rows cannot be written back.");
    return nullptr;
  }
  int tableKeys = 0;
  for (int i = 0; i < table->GetFields()->GetCount(); ++i)
    if (auto* field = dynamic_cast<TMetaField*>(table->GetFields()->GetItem(i));
        field && field->IsPrimaryKey())
      ++tableKeys;
  const auto resultKeys = std::count_if(columns.begin(), columns.end(), [](const auto& c) { return c.Key; });
  if (tableKeys == 0) {
    reason = QStringLiteral(
                 "The table %1 has no primary key, so a changed row could not be told from the others: "
                 "its data is read-only.")
                 .arg(table->GetQualifiedName());
    return nullptr;
  }
  if (resultKeys < tableKeys) {
    reason = QStringLiteral(
                 "The result does not hold every primary-key column of %1, so its rows cannot be "
                 "written back.")
                 .arg(table->GetQualifiedName());
    return nullptr;
  }
  std::vector<std::pair<int, QString>> fixed;
  for (TField* field : computed) {
    field->SetReadOnly(true);
    fixed.emplace_back(field->Index(), field->FieldName());
  }
  QString quotedTable;
  database->GetObjectSQLName(table, true, quotedTable);
  auto writer =
      std::make_shared<TEngTableRowWriter>(dataset->GetConnection(), quotedTable, std::move(columns));
  writer->SetFixedFields(std::move(fixed));
  return writer;
}
