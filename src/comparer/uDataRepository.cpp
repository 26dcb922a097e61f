#include "uDataRepository.h"

#include "uExtractSource.h"

namespace {

constexpr int kMaxWideStringSize = 8192;
constexpr int kDefaultWideStringSize = 4096;
constexpr int kDefaultStringSize = 8192;

// A date, time or date-time column that keeps a text value as it is: every fraction digit the
// server gave survives (the standard date-time field would parse it into a QDateTime and cut it
// at milliseconds). Qt date and time values are kept as they are too; anything that is no date
// or time raises.
class TExactDateTimeField : public TDateTimeField {
  VG_CLASS(TExactDateTimeField, TDateTimeField)
 public:
  TExactDateTimeField(const QString& fieldName, TFieldType dataType) : TDateTimeField(fieldName, dataType) {}

 protected:
  QVariant ConvertValue(const QVariant& value) const override {
    switch (value.typeId()) {
      case QMetaType::QDateTime:
      case QMetaType::QDate:
      case QMetaType::QTime:
        return value;
      case QMetaType::QString: {
        TExtractDateTime parsed;
        if (TExtractDateTime::TryParse(value.toString().trimmed(), parsed)) return value.toString().trimmed();
        break;
      }
      default:
        break;
    }
    RaiseConvertError(value, "date and time");
  }
};

// Memo columns that keep bytes as they are, as the text columns do: an SQLite source keeps a BLOB
// in a TEXT column, and the memo field would decode it into text (invalid UTF-8 one character per
// byte), which would reach the target changed.
class TExactMemoField : public TMemoField {
  VG_CLASS(TExactMemoField, TMemoField)
 protected:
  QVariant ConvertValue(const QVariant& value) const override {
    return value.typeId() == QMetaType::QByteArray ? value : TMemoField::ConvertValue(value);
  }
};

class TExactWideMemoField : public TWideMemoField {
  VG_CLASS(TExactWideMemoField, TWideMemoField)
 protected:
  QVariant ConvertValue(const QVariant& value) const override {
    return value.typeId() == QMetaType::QByteArray ? value : TWideMemoField::ConvertValue(value);
  }
};

// A forward-only reader of another dataset's stored records, with a cursor of its own: the
// transfer reads a set on a worker thread while the views bound to the set's dataset may move
// that dataset's current record on the GUI thread, which would make the transfer write a row
// twice or skip one. The records are read, never changed, and the copy holds one row at a time.
class TStoredRecordsReader : public TDataSet {
  VG_CLASS(TStoredRecordsReader, TDataSet)
 public:
  explicit TStoredRecordsReader(const TDataSet* rows) : FRows(rows) {}

 protected:
  bool FetchRecord(TDataRecord& record) override {
    if (FNext >= FRows->RecordCount()) return false;
    const TDataRecord& stored = FRows->RecordAt(FNext++);
    for (size_t i = 0; i < record.size(); ++i) record[i] = i < stored.size() ? stored[i] : QVariant();
    return true;
  }
  void InternalClose() override { FNext = 0; }

 private:
  const TDataSet* FRows;
  int FNext = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// TDataRepository

TDataRepository::TDataRepository() = default;

TDataRepository::~TDataRepository() = default;

void TDataRepository::CheckInsertState() const {
  if (!FInsertState) throw EDataRepositoryInvalidStateError(sDataRepositoryNotInInsertState);
}

void TDataRepository::Append() {
  if (FInsertState) throw EDataRepositoryInvalidStateError(sDataRepositoryInInsertState);
  FInsertState = true;
  DoAppend();
}

void TDataRepository::SetValue(const QString& columnName, const QVariant& value) {
  CheckInsertState();
  DoSetValue(columnName, value);
}

void TDataRepository::Post() {
  CheckInsertState();
  if (OnBeforePost) OnBeforePost(this);
  FInsertState = false;
  ResetRecordCount();
  DoPost();
  DoAfterPost();
}

void TDataRepository::DoAfterPost() {
  if (OnAfterPost) OnAfterPost(this);
}

TDataSet* TDataRepository::OpenForwardDataSet() {
  TDataSet* dataset = GetDataSet();
  dataset->First();
  return dataset;
}

int TDataRepository::GetRecordCount() {
  if (FRecordCount < 0) FRecordCount = DoGetRecordCount();
  return FRecordCount;
}

void TDataRepository::BeginRead(int unused) {
  if (FReadingState) return;
  FReadingState = true;
  DoBeginRead(unused);
}

void TDataRepository::EndRead() {
  if (!FReadingState) return;
  FReadingState = false;
  ResetRecordCount();
  DoEndRead();
}

// ---------------------------------------------------------------------------------------------
// TMemTableBasedDataRepository

std::unique_ptr<TField> CreateMemTableField(const TExtractColumnDef& def) {
  std::unique_ptr<TField> field;
  int size = def.Size;
  switch (def.DataType) {
    case ftWideString:
      if (size > kMaxWideStringSize) {
        field = std::make_unique<TExactWideMemoField>();
      } else {
        field = std::make_unique<TWideStringField>();
        if (size == 0) size = kDefaultWideStringSize;
      }
      break;
    case ftString:
      field = std::make_unique<TStringField>();
      if (size == 0) size = kDefaultStringSize;
      break;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      field = std::make_unique<TExactDateTimeField>(QString(), def.DataType);
      break;
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
      field = std::make_unique<TExactMemoField>();
      break;
    case ftWideMemo:
      field = std::make_unique<TExactWideMemoField>();
      break;
    default:
      field.reset(DefaultFieldClass(def.DataType).Create());
      break;
  }
  field->SetFieldName(def.Name);
  field->SetSize(size);
  return field;
}

TMemTableBasedDataRepository::TMemTableBasedDataRepository(const IColumnDefContainer* columnDefs)
    : FMemTable(new TDataSet()) {
  VG_ASSERT(columnDefs, "The memory repository needs its column definitions");
  for (int i = 0; i < columnDefs->GetColumnCount(); ++i) {
    FColumns.push_back(*columnDefs->GetColumnDef(i));
    FMemTable->AddField(CreateMemTableField(FColumns.back()));
  }
  FMemTable->Open();
}

TDataSet* TMemTableBasedDataRepository::OpenForwardDataSet() {
  CloseForwardDataSet();
  TOwned<TDataSet> reader = MakeOwned<TStoredRecordsReader>(FMemTable.get());
  for (const TExtractColumnDef& def : FColumns) reader->AddField(CreateMemTableField(def));
  reader->SetUniDirectional(true);
  reader->SetReadOnly(true);
  reader->Open();
  FForward = std::move(reader);
  return FForward.get();
}

void TMemTableBasedDataRepository::CloseForwardDataSet() {
  FForward.reset();
}

TMemTableBasedDataRepository::~TMemTableBasedDataRepository() = default;

int TMemTableBasedDataRepository::DoGetRecordCount() {
  return FMemTable->RecordCount();
}

void TMemTableBasedDataRepository::DoAppend() {
  FMemTable->Append();
}

void TMemTableBasedDataRepository::DoSetValue(const QString& columnName, const QVariant& value) {
  FMemTable->FieldByName(columnName)->SetAsVariant(value);
}

void TMemTableBasedDataRepository::DoPost() {
  try {
    FMemTable->Post();
  } catch (...) {
    // The row is not stored: the table goes back to browsing, ready for the next row.
    FMemTable->Cancel();
    throw;
  }
}

void TMemTableBasedDataRepository::DoEndRead() {
  FMemTable->First();
}
