// The Access source of the import: a user table of an .mdb or .accdb file, read through mdbtools'
// libmdb where the build has it.

#include "uImport3Readers.h"

#include <QFile>
#include <QFileInfo>

#ifdef DB2PCP_HAVE_LIBMDB
#include <mdbtools.h>

#include <charconv>
#include <cmath>
#include <cstring>
#endif

namespace {

// Only the build without the Access library calls it.
[[noreturn, maybe_unused]] void NotAvailable() {
  throw Exception(
      QStringLiteral("%1 import is not available on this platform").arg(ImportTypeShortName(itAccess)));
}

}  // namespace

#ifdef DB2PCP_HAVE_LIBMDB

namespace {

struct TMdbHandleCloser {
  void operator()(MdbHandle* handle) const { mdb_close(handle); }
};
struct TMdbTableCloser {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

// The text of a stored date-time: days since 1899-12-30 with the time of day as the fraction.
// Before that day the whole value is negative while the time of day still counts forward: -1.25
// is 1899-12-29 06:00.
QString AccessDateText(double serial) {
  if (serial < 0) serial = 2 * std::trunc(serial) - serial;
  return OleDateText(serial);
}

QString ShortestText(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

}  // namespace

struct TMdbSource {
  std::unique_ptr<MdbHandle, TMdbHandleCloser> Handle;
  std::unique_ptr<MdbTableDef, TMdbTableCloser> Table;
  std::vector<MdbColumn*> Columns;
  QHash<QString, int> ByName;
  // One bound buffer and length per column.
  std::vector<QByteArray> Buffers;
  std::vector<int> Lengths;
};

namespace {

std::unique_ptr<MdbHandle, TMdbHandleCloser> OpenDatabase(const QString& fileName) {
  if (!QFileInfo(fileName).isFile())
    throw EFileError(QStringLiteral("Cannot open file \"%1\": no such file").arg(fileName));
  std::unique_ptr<MdbHandle, TMdbHandleCloser> handle(
      mdb_open(QFile::encodeName(fileName).constData(), MDB_NOFLAGS));
  if (!handle) throw EFileError(QStringLiteral("\"%1\" is not a readable Access database").arg(fileName));
  if (!mdb_read_catalog(handle.get(), MDB_TABLE))
    throw EFileError(
        QStringLiteral("\"%1\" is not a readable Access database: its catalog cannot be read").arg(fileName));
  mdb_set_boolean_fmt_numbers(handle.get());
  return handle;
}

// A memo's text, read whole. The library gives NULL and a zero-length text alike: empty, for the
// target column's rule on empty texts. The text the library binds is cut at its bind size without
// a word, so the stored bytes are read here, part by part, through the column's buffer (which
// they overwrite), and converted from UCS-2 or its compressed form to UTF-8.
QString MemoText(MdbHandle* mdb, MdbColumn* column, const QString& tableName, const QString& fileName) {
  if (column->cur_value_len < MDB_MEMO_OVERHEAD) return QString();
  // The value's header in the row: its length (with two flag bits) and where its parts lie.
  char header[MDB_MEMO_OVERHEAD];
  memcpy(header, mdb->pg_buf + column->cur_value_start, MDB_MEMO_OVERHEAD);
  const quint32 expected = mdb_get_int32(header, 0) & 0x3FFFFFFF;
  QByteArray raw;
  const char* part = static_cast<const char*>(column->bind_ptr);
  size_t length = mdb_ole_read(mdb, column, header, mdb->bind_size);
  while (length > 0) {
    raw.append(part, qsizetype(length));
    length = mdb_ole_read_next(mdb, column, header);
  }
  if (quint32(raw.size()) != expected)
    throw EFileError(
        QStringLiteral("The value of \"%1\" in \"%2\" of \"%3\" cannot be read: %4 of its %5 bytes "
                       "were found")
            .arg(QString::fromUtf8(column->name), tableName, fileName)
            .arg(raw.size())
            .arg(expected));
  // UTF-8 takes at most three bytes for the two of a UCS-2 character, or two for the one of a
  // compressed one.
  QByteArray text(raw.size() * 2 + 16, '\0');
  const int written =
      mdb_unicode2ascii(mdb, raw.constData(), size_t(raw.size()), text.data(), size_t(text.size()));
  return QString::fromUtf8(text.constData(), written);
}

}  // namespace

TADO_QImport3Access::TADO_QImport3Access() = default;
TADO_QImport3Access::~TADO_QImport3Access() = default;

bool TADO_QImport3Access::Available() {
  return true;
}

QStringList TADO_QImport3Access::GetTableNames() {
  const auto handle = OpenDatabase(FileName);
  QStringList names;
  for (unsigned int i = 0; i < handle->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(handle->catalog, i));
    if (mdb_is_user_table(entry)) names << QString::fromUtf8(entry->object_name);
  }
  return names;
}

void TADO_QImport3Access::OpenSource() {
  if (TableName.isEmpty()) throw Exception(QStringLiteral("The Access import needs a table name"));
  auto source = std::make_unique<TMdbSource>();
  source->Handle = OpenDatabase(FileName);
  QByteArray name = TableName.toUtf8();
  source->Table.reset(mdb_read_table_by_name(source->Handle.get(), name.data(), MDB_TABLE));
  if (!source->Table)
    throw Exception(
        QStringLiteral("The Access database \"%1\" has no table \"%2\"").arg(FileName, TableName));
  MdbTableDef* table = source->Table.get();
  if (!mdb_read_columns(table))
    throw EFileError(
        QStringLiteral("The columns of \"%1\" in \"%2\" cannot be read").arg(TableName, FileName));
  mdb_rewind_table(table);
  source->Buffers.resize(table->num_cols);
  source->Lengths.assign(table->num_cols, 0);
  for (unsigned int i = 0; i < table->num_cols; ++i) {
    auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
    source->Columns.push_back(column);
    source->ByName.insert(QString::fromUtf8(column->name), int(i));
    source->Buffers[i] = QByteArray(qsizetype(source->Handle->bind_size) + 1, '\0');
    mdb_bind_column(table, int(i) + 1, source->Buffers[i].data(), &source->Lengths[i]);
  }
  FSource = std::move(source);
}

void TADO_QImport3Access::CloseSource() {
  FSource.reset();
}

bool TADO_QImport3Access::ReadRecord(qint64& lineNumber) {
  if (!mdb_fetch_row(FSource->Table.get())) return false;
  lineNumber = 0;
  return true;
}

QString TADO_QImport3Access::ValueOf(const QString& key, bool& missing) const {
  auto it = FSource->ByName.constFind(key);
  if (it == FSource->ByName.constEnd()) {
    for (auto i = FSource->ByName.constBegin(); i != FSource->ByName.constEnd(); ++i)
      if (i.key().compare(key, Qt::CaseInsensitive) == 0) it = i;
    if (it == FSource->ByName.constEnd())
      throw Exception(
          QStringLiteral("The table \"%1\" of \"%2\" has no column \"%3\"").arg(TableName, FileName, key));
  }
  const int index = *it;
  MdbColumn* column = FSource->Columns[size_t(index)];
  MdbHandle* mdb = FSource->Handle.get();
  const int length = FSource->Lengths[size_t(index)];
  const QByteArray& buffer = FSource->Buffers[size_t(index)];
  missing = false;
  switch (column->col_type) {
    case MDB_BOOL:
      return QString::fromUtf8(buffer.constData()) == QString::fromUtf8(mdb->boolean_true_value)
                 ? QStringLiteral("1")
                 : QStringLiteral("0");
    case MDB_TEXT:
      // NULL and a zero-length text alike, as for memos.
      return QString::fromUtf8(buffer.constData(), length);
    case MDB_MEMO:
      return MemoText(mdb, column, TableName, FileName);
    default:
      break;
  }
  if (length == 0 || column->cur_value_len == 0) {
    missing = true;
    return QString();
  }
  switch (column->col_type) {
    case MDB_FLOAT:
      return ShortestText(mdb_get_single(mdb->pg_buf, column->cur_value_start));
    case MDB_DOUBLE:
      return ImportNumberText(mdb_get_double(mdb->pg_buf, column->cur_value_start));
    case MDB_DATETIME:
      return AccessDateText(mdb_get_double(mdb->pg_buf, column->cur_value_start));
    case MDB_OLE:
    case MDB_BINARY:
      return QString();  // BinaryValueOf
    default:
      break;
  }
  return QString::fromUtf8(buffer.constData(), length);
}

bool TADO_QImport3Access::BinaryValueOf(const QString& key, QByteArray& bytes) const {
  const int index = FSource->ByName.value(key, -1);
  if (index < 0) return false;
  MdbColumn* column = FSource->Columns[size_t(index)];
  if (column->col_type == MDB_BINARY) {
    bytes = FSource->Buffers[size_t(index)].left(FSource->Lengths[size_t(index)]);
    return true;
  }
  if (column->col_type != MDB_OLE) return false;
  size_t size = 0;
  void* data = mdb_ole_read_full(FSource->Handle.get(), column, &size);
  if (!data)
    throw EFileError(QStringLiteral("The value of \"%1\" in \"%2\" of \"%3\" cannot be read")
                         .arg(key, TableName, FileName));
  bytes = QByteArray(static_cast<const char*>(data), qsizetype(size));
  g_free(data);
  return true;
}

bool TADO_QImport3Access::GetColumnNames(QStringList& entries, bool) {
  entries.clear();
  const TSourceScope source(this);
  for (MdbColumn* column : FSource->Columns) entries << QString::fromUtf8(column->name);
  return !entries.isEmpty();
}

#else

struct TMdbSource {};

TADO_QImport3Access::TADO_QImport3Access() = default;
TADO_QImport3Access::~TADO_QImport3Access() = default;
bool TADO_QImport3Access::Available() {
  return false;
}
QStringList TADO_QImport3Access::GetTableNames() {
  NotAvailable();
}
void TADO_QImport3Access::OpenSource() {
  NotAvailable();
}
void TADO_QImport3Access::CloseSource() {}
bool TADO_QImport3Access::ReadRecord(qint64&) {
  NotAvailable();
}
QString TADO_QImport3Access::ValueOf(const QString&, bool&) const {
  NotAvailable();
}
bool TADO_QImport3Access::GetColumnNames(QStringList&, bool) {
  NotAvailable();
}
QString TADO_QImport3Access::MemoText(MdbColumn* column) const {
  // The bound buffer holds at most the library's bind size and cuts longer memos without a word:
  // the value is read whole from its long-value pages and converted here.
  if (column->cur_value_len == 0) return QString();
  size_t size = 0;
  void* data = mdb_ole_read_full(FSource->Handle.get(), column, &size);
  if (!data)
    throw EFileError(QStringLiteral("The value of \"%1\" in \"%2\" of \"%3\" cannot be read")
                         .arg(QString::fromUtf8(column->name), TableName, FileName));
  // UCS-2 (two bytes a character) or the compressed form (one byte a character) to UTF-8: at most
  // three bytes for every two read, or two for every one.
  QByteArray text(qsizetype(size) * 2 + 16, '\0');
  const int length = mdb_unicode2ascii(FSource->Handle.get(), static_cast<const char*>(data), size,
                                       text.data(), size_t(text.size()));
  g_free(data);
  return QString::fromUtf8(text.constData(), length);
}

bool TADO_QImport3Access::BinaryValueOf(const QString&, QByteArray&) const {
  return false;
}

#endif
