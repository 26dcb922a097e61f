#include "uTableBasedDataRepository.h"

#include "StringProcs.h"
#include "ZDbcSqLite.h"
#include "ZeosConnection.h"
#include "uDataComparerTypes.h"
#include "uDataLoader.h"
#include "uFieldTypeKinds.h"

#include <QDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

// The rows of the table for reading and for editing single values: an engine dataset over the
// all-rows SELECT (so it lets go of its cursor when the connection closes), whose driver dataset
// writes an edited row back with an UPDATE of its non-key columns on the internal key (the first
// column). Inserting and deleting belong to the repository.
namespace {

// A column name as one identifier of the dialect: between its quotes, a closing quote inside
// doubled. Names come from the catalog; a dot in one is part of the name, not a qualifier.
QString QuoteColumnName(TExtractImp* generator, const QString& name) {
  const QChar close = generator->GetCloseQuoteChar();
  QString inner = name;
  inner.replace(close, QString(2, close));
  return generator->GetOpenQuoteChar() + inner + close;
}

// The value SQLite's parser makes of one of its dialect's literals: NULL; a string literal's text
// ("''" read as "'"); a blob literal's bytes; a number literal's integer, or its double when it is
// no integer.
QVariant SQLiteLiteralValue(const QString& literal) {
  if (literal.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return QVariant();
  if (literal.size() >= 2 && literal.front() == u'\'' && literal.back() == u'\'') {
    QString text = literal.mid(1, literal.size() - 2);
    text.replace(QLatin1String("''"), QLatin1String("'"));
    return text;
  }
  if (literal.size() >= 3 && (literal.front() == u'x' || literal.front() == u'X') && literal[1] == u'\'' &&
      literal.back() == u'\'')
    return QByteArray::fromHex(QStringView(literal).mid(2, literal.size() - 3).toLatin1());
  bool ok = false;
  const qint64 integer = literal.toLongLong(&ok);
  if (ok) return integer;
  const double real = literal.toDouble(&ok);
  if (ok) return real;
  throw EConvertError(QStringLiteral("'%1' is no SQLite literal").arg(literal));
}

// The table and the database that holds it (a SQLite connection's is its file), for messages: a
// full disk or a vanished file is found by its name.
QString TablePlace(TEngConnection* connection, const QString& table) {
  QString database;
  connection->GetDatabase(database);
  return QStringLiteral("table %1 in \"%2\"").arg(table, QDir::toNativeSeparators(database));
}

QString StatementErrorText(const QString& place, const QString& message, const QString& statement) {
  return QStringLiteral("A row could not be written into %1: %2\r\nStatement:\r\n%3")
      .arg(place, message, statement);
}

// The SQLite literal of a bound value (the reverse of SQLiteLiteralValue).
QString BoundValueLiteral(const QVariant& value) {
  if (value.isNull()) return QStringLiteral("NULL");
  switch (value.typeId()) {
    case QMetaType::LongLong:
      return QString::number(value.toLongLong());
    case QMetaType::Double:
      return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
      return QStringLiteral("x'") + QString::fromLatin1(value.toByteArray().toHex()) + u'\'';
    default:
      return QuoteSQLString(value.toString());
  }
}

// The most rows one INSERT takes: enough that a row costs little more than its own values, few
// enough that the statements of the flush stay small.
constexpr int kMaxRowsPerInsertPower = 6;
// Rows wait for their statement while their values take less than this many bytes
// (RowValueBytes): 64 rows of documents must not all stay in memory for one INSERT.
constexpr size_t kMaxPendingBytes = size_t(1) << 20;

}  // namespace

class TTableRowsDataset : public TEngDataset {
  VG_CLASS(TTableRowsDataset, TEngDataset)
 public:
  TTableRowsDataset(TEngConnection* connection, TExtractImp* generator, const QString& tableName)
      : TEngDataset(connection), FGenerator(generator), FTableName(tableName) {}

  TDataSetClass GetNativeDatasetClass() const override;
  TExtractImp* GetGenerator() const { return FGenerator; }
  const QString& GetTableName() const { return FTableName; }

 private:
  TExtractImp* FGenerator;
  QString FTableName;
};

namespace {

class TTableRowsNativeDataset : public TEngNativeDataset {
  VG_CLASS(TTableRowsNativeDataset, TEngNativeDataset)
 public:
  explicit TTableRowsNativeDataset(TEngDataset* owner)
      : TEngNativeDataset(owner), FOwner(static_cast<TTableRowsDataset*>(owner)) {}

  bool CanModify() const override { return !ReadOnly(); }

 protected:
  void AfterCreateFields() override {
    TEngNativeDataset::AfterCreateFields();
    // The internal key tells the rows apart: it is never changed through the dataset.
    if (FieldCount() > 0) Fields(0)->SetReadOnly(true);
  }

  void InternalPost(TDataRecord& record, bool inserting) override {
    const QString& table = FOwner->GetTableName();
    if (inserting)
      throw EDatabaseError(
          QStringLiteral("Rows of table %1 are added through its repository, not its dataset").arg(table));
    TExtractImp* generator = FOwner->GetGenerator();
    TDatasetExtractSource source(this);
    for (int i = 0; i < FieldCount(); ++i) {
      const TField* field = Fields(i);
      source.AddColumn(field->FieldName(), field->DataType(), QuoteColumnName(generator, field->FieldName()),
                       i == 0);
    }
    TExtractScope scope(&source);
    // Only the values the edit changed are written: every other value stays as it was stored. A
    // value written back through its literal could come back otherwise (an infinity's literal is
    // a text that a float column reads as 0), and a long text or binary value would be written
    // again for nothing (unticking every row of a set).
    const TDataRecord& stored = RecordAt(CurrentIndex());
    const TColumnFilterEvent onlyChanged = [&](TExtractSource*, int index, bool& include) {
      const QVariant& before = stored[size_t(index)];
      const QVariant& after = record[size_t(index)];
      include = before.typeId() != after.typeId() || before.isNull() != after.isNull() || before != after;
    };
    const QString statement = BuildUpdateStatement(&source, table, generator, false, onlyChanged);
    if (statement.isEmpty()) return;
    qint64 changed = 0;
    try {
      changed = FOwner->GetConnection()->ExecSQL(statement);
    } catch (const Exception& error) {
      throw EDatabaseError(QStringLiteral("The row of %1 was not written back: %2")
                               .arg(TablePlace(FOwner->GetConnection(), table), error.Message()));
    }
    if (changed != 1)
      throw EDatabaseError(QStringLiteral("The row of table %1 was not written back: %2 rows changed")
                               .arg(table)
                               .arg(changed));
  }

  void InternalDelete(const TDataRecord&) override {
    throw EDatabaseError(QStringLiteral("Rows of table %1 cannot be deleted through its repository's dataset")
                             .arg(FOwner->GetTableName()));
  }

 private:
  TTableRowsDataset* FOwner;
};

}  // namespace

TDataSetClass TTableRowsDataset::GetNativeDatasetClass() const {
  return TDataSetClass::Of<TTableRowsNativeDataset>();
}

// ---------------------------------------------------------------------------------------------
// TTableBasedDataRepository

TTableBasedDataRepository::TTableBasedDataRepository(TEngConnection* connection,
                                                     TExtractImpClass extractImpClass,
                                                     const QString& quotedTableName,
                                                     TDataContainerImp* dataContainer)
    : FConnection(connection), FTableName(quotedTableName) {
  VG_ASSERT(connection, "The table-based repository needs a connection");
  VG_ASSERT(bool(extractImpClass), "The table-based repository needs an extract implementation class");
  VG_ASSERT(!quotedTableName.isEmpty(), "The table-based repository needs a table name");
  if (!dataContainer) {
    FOwnDataContainer = std::make_unique<TDataContainerImp>(connection->GetVersion());
    dataContainer = FOwnDataContainer.get();
  }
  FDataContainer = dataContainer;
  FExtractImp.reset(extractImpClass.Create(connection->GetVersion(), nullptr));
}

TTableBasedDataRepository::~TTableBasedDataRepository() = default;

int TTableBasedDataRepository::DoGetRecordCount() {
  FlushRows();
  return int(FConnection->GetRecordCount(FTableName));
}

void TTableBasedDataRepository::ReadAgain() {
  if (!FReadingQuery) return;
  // The views show what the table keeps. This runs while an error is on its way out: a failing
  // read leaves the dataset to be read at the next GetDataSet.
  FReadingStale = true;
  try {
    GetDataSet();
  } catch (const Exception&) {
  }
}

void TTableBasedDataRepository::SetRowsPerInsert(int rows) {
  FlushRows();
  FRowsPerInsert = std::clamp(rows, 1, 1 << kMaxRowsPerInsertPower);
}

void TTableBasedDataRepository::OpenRowBuffer() {
  QString sql;
  FDataContainer->GetStructureSelect(FTableName, sql);
  std::unique_ptr<TEngCursor> cursor = FConnection->RunCursor(sql, nullptr);
  TOwned<TDataSet> buffer(new TDataSet());
  for (const TEngColumn& column : cursor->Columns) {
    std::unique_ptr<TField> field(DefaultFieldClass(column.DataType).Create());
    field->SetFieldName(column.Name);
    field->SetSize(column.Size);
    field->SetPrecision(column.Precision);
    if (auto* binary = dynamic_cast<TBinaryField*>(field.get())) binary->SetUTF8Text(column.UTF8Text);
    buffer->AddField(std::move(field));
  }
  cursor.reset();
  buffer->Open();
  FRowBuffer = std::move(buffer);
}

void TTableBasedDataRepository::DoAppend() {
  if (!FRowBuffer) OpenRowBuffer();
  FRowBuffer->Append();
  FNextField = 0;
}

void TTableBasedDataRepository::DoSetValue(const QString& columnName, const QVariant& value) {
  // Writers set a row's columns in the table's order, mostly skipping a column or two (the internal
  // key, the set's unused columns): the columns after the last one set are tried by their exact
  // name before the lookup that ignores case, which cost more than the rest of the row's values.
  TField* field = nullptr;
  const int count = FRowBuffer->FieldCount();
  for (int i = FNextField; i < count && i <= FNextField + kFieldsSkippedAtMost; ++i)
    if (TField* next = FRowBuffer->Fields(i); next->FieldName() == columnName) {
      field = next;
      FNextField = i + 1;
      break;
    }
  if (!field) {
    field = FRowBuffer->FieldByName(columnName);
    FNextField = FRowBuffer->IndexOfField(field) + 1;
  }
  field->SetAsVariant(value);
}

void TTableBasedDataRepository::PrepareInsert() {
  if (!FRowSource) {
    TDataSet* buffer = FRowBuffer.get();
    FRowSource = std::make_unique<TDatasetExtractSource>(buffer, 1);
    // Every column but the internal key, which the database fills.
    for (int i = 1; i < buffer->FieldCount(); ++i) {
      const TField* field = buffer->Fields(i);
      FRowSource->AddColumn(field->FieldName(), field->DataType(),
                            QuoteColumnName(FExtractImp.get(), field->FieldName()), false);
    }
    FRowSource->BeginExtract();
    FBoundValues.resize(size_t(FRowSource->GetColumnCount()));
    // The fields as the row source finds them, by name, so that a value is read where it reads it.
    FBoundColumns.resize(FBoundValues.size());
    for (int i = 0; i < FRowSource->GetColumnCount(); ++i) {
      const TExtractColumnDef* column = FRowSource->GetColumnDef(i);
      FBoundColumns[size_t(i)].Field = buffer->FindField(column->Name);
      FBoundColumns[size_t(i)].Type = column->DataType;
      VG_ASSERT(FBoundColumns[size_t(i)].Field, "A bound column without its buffer field");
    }
  }
  // Compiled anew when the connection was closed and opened again since.
  if (FInsert && FInsert->IsOpen()) return;
  FInsert.reset();
  auto* engine = dynamic_cast<TZeosConnection*>(FConnection);
  auto* sqlite = engine ? dynamic_cast<IZSQLiteConnection*>(engine->GetDbcConnection()) : nullptr;
  if (!sqlite) return;
  for (auto& block : FBlockInserts) block.reset();
  FInsert = sqlite->PrepareStatement(InsertSQL(1));
  // One statement binds no more parameters than the library allows.
  FMaxRowsPerInsert = sqlite3_limit(sqlite->GetConnectionHandle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1) /
                      std::max(FRowSource->GetColumnCount(), 1);
}

QString TTableBasedDataRepository::InsertSQL(int rows) const {
  QString row = QStringLiteral("(");
  for (int i = 0; i < FRowSource->GetColumnCount(); ++i)
    row += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
  row += u')';
  QString sql = QStringLiteral("INSERT INTO ") + FTableName + QStringLiteral(" (") +
                BuildColumnList(FRowSource.get()) + QStringLiteral(") VALUES ") + row;
  for (int i = 1; i < rows; ++i) sql += QStringLiteral(", ") + row;
  return sql;
}

IZSQLitePreparedStatement* TTableBasedDataRepository::BlockInsert(int power) {
  if (power == 0) return FInsert.get();
  std::unique_ptr<IZSQLitePreparedStatement>& block = FBlockInserts[power];
  if (!block) {
    auto* engine = static_cast<TZeosConnection*>(FConnection);
    block =
        static_cast<IZSQLiteConnection*>(engine->GetDbcConnection())->PrepareStatement(InsertSQL(1 << power));
  }
  return block.get();
}

int TTableBasedDataRepository::RowsPerInsert() const {
  return std::max(std::min(FRowsPerInsert, FMaxRowsPerInsert), 1);
}

void TTableBasedDataRepository::ExecuteInsert(IZSQLitePreparedStatement* insert, const QVariant* values,
                                              int rows) {
  try {
    insert->ExecuteUpdate(values, rows * int(FBoundValues.size()));
  } catch (const Exception& error) {
    throw EDataLoaderError(StatementErrorText(TablePlace(FConnection, FTableName), error.Message(),
                                              PendingRowStatement(values)));
  }
}

QString TTableBasedDataRepository::PendingRowStatement(const QVariant* values) const {
  QStringList literals;
  for (size_t i = 0; i < FBoundValues.size(); ++i) literals << BoundValueLiteral(values[i]);
  return QStringLiteral("INSERT INTO ") + FTableName + QStringLiteral(" (") +
         BuildColumnList(FRowSource.get()) + QStringLiteral(") VALUES (") +
         literals.join(QStringLiteral(", ")) + u')';
}

void TTableBasedDataRepository::FlushRows() {
  if (FPendingRows == 0) return;
  const int rows = FPendingRows;
  FPendingRows = 0;
  FPendingBytes = 0;
  // Compiled anew when the connection was opened again since, as for a single row.
  PrepareInsert();
  if (!FInsert)
    throw EDataLoaderError(
        QStringLiteral("%1 rows of table %2 could not be written: the connection is closed")
            .arg(rows)
            .arg(FTableName));
  const size_t columns = FBoundValues.size();
  auto* engine = static_cast<TZeosConnection*>(FConnection);
  auto* sqlite = static_cast<IZSQLiteConnection*>(engine->GetDbcConnection());
  int done = 0;
  for (int power = kMaxRowsPerInsertPower; power >= 0; --power) {
    const int block = 1 << power;
    while (rows - done >= block) {
      const QVariant* values = &FPending[size_t(done) * columns];
      try {
        ExecuteInsert(BlockInsert(power), values, block);
      } catch (const EDataLoaderError&) {
        // A single row's own error stands; the rows of a rejected block statement are undone
        // together, unless the failure ended the owner's transaction: each goes in again on its
        // own, so the rows before the one at fault are stored and the error names that one.
        if (block == 1 || sqlite->IsAutoCommit()) throw;
        for (int row = 0; row < block; ++row) {
          const QVariant* rowValues = values + size_t(row) * columns;
          ExecuteInsert(FInsert.get(), rowValues, 1);
        }
      }
      done += block;
    }
  }
}

QVariant TTableBasedDataRepository::BoundValue(int index) {
  TDatasetExtractSource* source = FRowSource.get();
  TBoundColumn& column = FBoundColumns[size_t(index)];
  // The buffer's value, read once from the field the row source reads (the writer of the
  // differences binds every value of every row here): a text or bytes value is bound as it is
  // (what the source's text and bytes readings of it give).
  const QVariant raw = column.Field->GetAsVariant();
  if (raw.isNull()) return QVariant();
  const bool bytes = raw.typeId() == QMetaType::QByteArray;
  // The kinds whose literal is their plain text, integer or bytes go in directly; every other
  // kind (decimals, date-times, Booleans, floats without a number literal) as its literal reads.
  const TFieldType type = column.Type;
  if (IsBinaryFieldType(type)) return bytes ? raw : QVariant(source->GetAsBytes(index));
  // Bytes in a column of another kind (an SQLite source keeps a BLOB in any column) are kept as
  // they are: read as text or a number they would change, or fail the comparison.
  if (bytes) return raw;
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftGuid:
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftWideMemo:
      return raw.typeId() == QMetaType::QString ? raw : QVariant(source->GetAsString(index));
    case ftWideString:
    case ftFixedWideChar:
      return raw.typeId() == QMetaType::QString ? raw : QVariant(source->GetAsWideString(index));
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      return qint64(source->GetAsInteger(index));
    case ftLargeint:
      // The buffer keeps a 64-bit integer as the source would read it.
      return raw.typeId() == QMetaType::LongLong ? raw : QVariant(source->GetAsInt64(index));
    case ftBoolean:
      // A Boolean's literal depends on its value alone: each of the two is made once.
      if (raw.typeId() == QMetaType::Bool) {
        const size_t flag = raw.toBool() ? 1 : 0;
        QVariant& bound = column.Flags[flag];
        if (!bound.isValid()) bound = SQLiteLiteralValue(FExtractImp->GetValueLiteral(source, index));
        return bound;
      }
      break;
    case ftFloat:
    case ftCurrency: {
      // An infinity too is bound as the double it is: its literal is a text, which the float
      // column would keep as text and read back as 0. NaN goes as its text: SQLite stores a bound
      // NaN as NULL.
      const double value = source->GetAsFloat(index);
      if (!std::isnan(value)) return value;
      break;
    }
    default:
      break;
  }
  return SQLiteLiteralValue(FExtractImp->GetValueLiteral(source, index));
}

void TTableBasedDataRepository::DoPost() {
  TDataSet* buffer = FRowBuffer.get();
  try {
    buffer->Post();
    PrepareInsert();
    if (FInsert && FRowsPerInsert > 1) {
      // The row waits for the rows that go in with it.
      const size_t columns = FBoundValues.size();
      const int rowsPerInsert = RowsPerInsert();
      if (FPending.size() < size_t(rowsPerInsert) * columns) FPending.resize(size_t(rowsPerInsert) * columns);
      QVariant* values = &FPending[size_t(FPendingRows) * columns];
      for (size_t i = 0; i < columns; ++i) values[i] = BoundValue(int(i));
      FPendingBytes += RowValueBytes(values, columns);
      if (++FPendingRows >= rowsPerInsert || FPendingBytes >= kMaxPendingBytes) FlushRows();
    } else if (FInsert) {
      for (size_t i = 0; i < FBoundValues.size(); ++i) FBoundValues[i] = BoundValue(int(i));
      try {
        FInsert->ExecuteUpdate(FBoundValues.data(), int(FBoundValues.size()));
      } catch (const Exception& error) {
        // The message names the row as the literal INSERT would have written it.
        throw EDataLoaderError(
            StatementErrorText(TablePlace(FConnection, FTableName), error.Message(),
                               BuildInsertStatement(FRowSource.get(), FTableName, FExtractImp.get())));
      }
    } else {
      TInsertDataDumper dumper(FExtractImp.get());
      // No error handler: a rejected INSERT raises with its statement and the database's message.
      TDataLoader loader(&dumper, nullptr, FConnection);
      FRowSource->First();
      loader.Dump(FRowSource.get(), FTableName);
    }
  } catch (...) {
    // The buffer holds only the row being inserted: it is emptied on every path.
    if (buffer->State() == dsInsert) buffer->Cancel();
    while (!buffer->IsEmpty()) buffer->Delete();
    throw;
  }
  while (!buffer->IsEmpty()) buffer->Delete();
  FReadingStale = true;
}

TDataSet* TTableBasedDataRepository::GetDataSet() {
  FlushRows();
  if (!FReadingQuery) {
    QString sql;
    FDataContainer->GetSelectAll(FTableName, sql);
    FReadingQuery.reset(new TTableRowsDataset(FConnection, FExtractImp.get(), FTableName));
    FReadingQuery->SetSQLText(sql);
    FReadingQuery->GetNativeDataset()->AfterPost = [this](TDataSet*) { DoAfterPost(); };
    FReadingStale = true;
  }
  if (FReadingStale) {
    // Rows posted since the dataset was opened are read anew; the dataset object stays the same.
    FReadingQuery->Close();
    FReadingQuery->Open();
    FReadingQuery->CheckError();
    FReadingStale = false;
  }
  return FReadingQuery->GetNativeDataset();
}

TDataSet* TTableBasedDataRepository::OpenForwardDataSet() {
  FlushRows();
  CloseForwardDataSet();
  QString sql;
  FDataContainer->GetSelectAll(FTableName, sql);
  FForwardQuery.reset(new TTableRowsDataset(FConnection, FExtractImp.get(), FTableName));
  FForwardQuery->SetSQLText(sql + QStringLiteral(" ORDER BY 1"));
  FForwardQuery->SetUniDirectional(true);
  FForwardQuery->SetEditable(false);
  FForwardQuery->Open();
  FForwardQuery->CheckError();
  return FForwardQuery->GetNativeDataset();
}

void TTableBasedDataRepository::CloseForwardDataSet() {
  FForwardQuery.reset();
}
