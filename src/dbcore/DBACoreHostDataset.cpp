// Datasets of the engine layer: the neutral driver dataset, TEngDataset with its stored errors, and
// the worker thread that executes a dataset.

#include "DBACoreHost.h"

#include "StringProcs.h"
#include "ZDbcWideFields.h"
#include "uCoreExceptions.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// Parameter names

namespace {

// A digit is not accepted here, which keeps ":1" from being read as a parameter and "$1" from
// being read as the start of a dollar quote.
bool IsNameStart(QChar c) {
  return c.isLetter() || c == u'_';
}

// Also used to look back at the preceding character: a colon, dollar or E that directly follows a
// name character belongs to that name or expression, so "a:b" yields no parameter.
bool IsNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

}  // namespace

// `open` is the index of the E, so the content starts two characters later. The result is the
// index just past the closing quote, which lets the caller go on scanning from it.
qsizetype EscapeStringEnd(const QString& sql, qsizetype open) {
  const qsizetype n = sql.size();
  qsizetype i = open + 2;
  for (; i < n; ++i) {
    if (sql[i] == u'\\') {
      // The character after a backslash is skipped unseen. In E'a\'b' the quote at index 4 is
      // passed over, the one at index 6 closes the string, and the result is 7.
      ++i;
    } else if (sql[i] == u'\'') {
      // A doubled quote stands for one quote inside the string and does not end it.
      if (i + 1 < n && sql[i + 1] == u'\'') {
        ++i;
        continue;
      }
      return i + 1;
    }
  }
  // An unterminated string runs to the end of the text, so nothing after it is taken for a
  // parameter.
  return n;
}

// Makes one pass from left to right, jumping over strings, quoted names, comments and
// dollar-quoted bodies. References come back in text order, and a name used twice appears twice.
std::vector<TSQLParamRef> FindSQLParamRefs(const QString& sql) {
  std::vector<TSQLParamRef> refs;
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    const QChar next = i + 1 < n ? sql[i + 1] : QChar();
    if ((c == u'E' || c == u'e') && next == u'\'' && (i == 0 || !IsNameChar(sql[i - 1]))) {
      // The string ends where the server ends it, so a parameter after it is still seen.
      i = EscapeStringEnd(sql, i);
    } else if (c == u'\'' || c == u'"' || c == u'`') {
      i = StringProcsDetail::ClosingQuoteIndex(sql, i, c) + 1;
    } else if (c == u'-' && next == u'-') {
      while (i < n && sql[i] != u'\n' && sql[i] != u'\r') ++i;
    } else if (c == u'/' && next == u'*') {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c == u'$' && (i == 0 || !IsNameChar(sql[i - 1])) && (next == u'$' || IsNameStart(next))) {
      // A dollar-quoted body ($$ ... $$ or $tag$ ... $tag$); "$1" and "$name" alone are no quote.
      qsizetype j = i + 1;
      while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_')) ++j;
      if (j < n && sql[j] == u'$') {
        // The tag includes both dollars: "$$" gives a tag of two characters, "$fn$" one of four.
        // The body ends only at the same tag, so "$$" inside a "$fn$" body does not end it.
        const QString tag = sql.mid(i, j - i + 1);
        const qsizetype end = sql.indexOf(tag, j + 1);
        i = end < 0 ? n : end + tag.size();
      } else {
        // Without a second dollar only the dollar and the name after it are passed, and scanning
        // resumes right behind them.
        i = j;
      }
    } else if (c == u':' && next == u':') {
      // Both colons of a cast are consumed together; stepping over one would make ":int" in
      // "x::int" look like a parameter.
      i += 2;
    } else if (c == u':' && IsNameStart(next) && (i == 0 || !IsNameChar(sql[i - 1]))) {
      qsizetype j = i + 1;
      while (j < n && IsNameChar(sql[j])) ++j;
      // Position and length include the colon, the name does not: "a = :id" gives position 4,
      // length 3 and name "id".
      refs.push_back({i, j - i, sql.mid(i + 1, j - i - 1)});
      i = j;
    } else {
      ++i;
    }
  }
  return refs;
}

// Reduces the references to distinct names, ignoring case. The first spelling is kept, so ":ID"
// followed by ":id" gives just "ID".
QStringList GetSQLParamNames(const QString& sql) {
  QStringList names;
  for (const TSQLParamRef& ref : FindSQLParamRefs(sql))
    if (!names.contains(ref.Name, Qt::CaseInsensitive)) names.append(ref.Name);
  return names;
}

// ---------------------------------------------------------------------------------------------------
// TEngNativeDataset

TEngNativeDataset::~TEngNativeDataset() = default;

// Without a row writer the dataset cannot be changed. An update hands the writer both the stored
// current record and the edited one, while an insert has no earlier record to pass.
void TEngNativeDataset::InternalPost(TDataRecord& record, bool inserting) {
  if (!FRowWriter) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  if (inserting)
    FRowWriter->InsertRow(record);
  else
    FRowWriter->UpdateRow(RecordAt(CurrentIndex()), record);
}

void TEngNativeDataset::InternalDelete(const TDataRecord& record) {
  if (!FRowWriter) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  FRowWriter->DeleteRow(record);
}

void TEngNativeDataset::InternalOpen() {
  // Reset before anything can fail, so a failed open does not leave the count or column details of
  // an earlier statement behind.
  FRowsAffected = -1;
  FOrigins.clear();
  FUTF8Text.clear();
  // A cursor given by OpenOnCursor is used for one open and moved out here; a later open runs the
  // statement again with the current parameters.
  FCursor = FGivenCursor ? std::move(FGivenCursor) : FOwner->RunStatement(&FParams);
  if (FCursor->GetColumnCount() == 0) {
    // The statement has run; it is not run again by anyone who reads this error. Its further
    // results are read first: an error among them is the statement's own.
    std::unique_ptr<TEngCursor> cursor = std::move(FCursor);
    FOwner->FinishStatement(*cursor);
    // Read after FinishStatement has gone through the remaining results, and stored before the
    // throw so that the count is still available to whoever catches the error.
    FRowsAffected = cursor->RowsAffected;
    throw ENoResultSet(sNoResultSet);
  }
  // Definitions, origins and UTF-8 flags are filled in step and share the column index.
  // GetColumnOrigin and AfterCreateFields look up by that index, so the order must stay the same.
  FieldDefs().clear();
  for (const TEngColumn& column : FCursor->Columns) {
    FieldDefs().push_back({column.Name, column.DataType, column.Size, column.Precision, column.Required});
    FOrigins.push_back(column.Origin);
    FUTF8Text.push_back(column.UTF8Text);
  }
}

// Takes ownership of a cursor whose statement has already run and opens on it, with InternalOpen
// picking it up instead of running the SQL.
void TEngNativeDataset::OpenOnCursor(std::unique_ptr<TEngCursor> cursor) {
  VG_ASSERT(cursor, "DBACoreHost: no cursor to open on");
  FGivenCursor = std::move(cursor);
  try {
    Open();
  } catch (...) {
    // If Open failed before taking the cursor, it is dropped here; otherwise the next ordinary
    // open would use it by mistake.
    FGivenCursor.reset();
    throw;
  }
}

void TEngNativeDataset::AfterCreateFields() {
  // The default fields are made from the definitions, one each, in their order.
  const int count = std::min(FieldCount(), int(FUTF8Text.size()));
  for (int i = 0; i < count; ++i)
    if (auto* field = dynamic_cast<TBinaryField*>(Fields(i)); field && FUTF8Text[size_t(i)])
      field->SetUTF8Text(true);
}

// Releases the cursor alone; the affected row count and the column origins stay readable until the
// next run or open.
void TEngNativeDataset::InternalClose() {
  FCursor.reset();
}

bool TEngNativeDataset::FetchRecord(TDataRecord& record) {
  return FCursor && FOwner->FetchRow(*FCursor, record);
}

TFieldClass TEngNativeDataset::GetFieldClass(const TFieldDef& def) const {
  switch (def.DataType) {
    case ftWideString:
    case ftFixedWideChar:
      return TFieldClass::Of<TSimpleWideStringField>();
    case ftWideMemo:
      return TFieldClass::Of<TMemoWideStringField>();
    default:
      return TDataSet::GetFieldClass(def);
  }
}

// Runs the statement without creating fields or keeping a cursor. The count stays -1 if running or
// finishing throws.
qint64 TEngNativeDataset::ExecuteStatement() {
  FRowsAffected = -1;
  std::unique_ptr<TEngCursor> cursor = FOwner->RunStatement(&FParams);
  FOwner->FinishStatement(*cursor);
  FRowsAffected = cursor->RowsAffected;
  return FRowsAffected;
}

bool TEngNativeDataset::GetColumnOrigin(const TField* field, TVGFieldInfo& origin) const {
  const int index = IndexOfField(field);
  // False leaves `origin` untouched, so the caller must have cleared it beforehand, as
  // GetFieldOriginInfo does.
  if (index < 0 || index >= int(FOrigins.size())) return false;
  origin = FOrigins[size_t(index)];
  return true;
}

// ---------------------------------------------------------------------------------------------------
// TEngDataset

TEngDataset::TEngDataset(TEngConnection* connection) : TEngQueryObject(connection) {}

TEngDataset::~TEngDataset() {
  FResultSets.clear();
  FNativeDataset.reset();
}

void TEngDataset::BeforeDestruction() {
  // Close comes first because it passes each listed result set to FreeAdditionalResultSet;
  // clearing the list before that would lose them.
  Close();
  FResultSets.clear();
  FNativeDataset.reset();
  TEngQueryObject::BeforeDestruction();
}

void TEngDataset::SetSQLText(const QString& text) {
  // Texts that are equal after TrimBlankLines count as unchanged: an open dataset stays open and
  // the parameters keep their values.
  if (TrimBlankLines(text) == TrimBlankLines(SQL())) return;
  if (IsActive()) Close();
  TEngQueryObject::SetSQLText(text);
  if (!GetParamCheck()) return;
  TParams* params = GetParams();
  if (!params) return;
  // The parameters of the new text, keeping the values of those that were there before.
  TParams previous;
  // The copy must be made before Clear, which would otherwise discard the values to be carried
  // over.
  previous.Assign(*params);
  params->Clear();
  for (const QString& name : GetSQLParamNames(text)) {
    TParam* param = params->CreateParam(name, ptInput);
    // Only data type and value are carried over. Going from ":a, :b" to ":b, :c" keeps the value
    // of b, drops a and leaves c without a value.
    if (const TParam* old = previous.FindParam(name)) {
      param->SetDataType(old->DataType());
      param->SetValue(old->Value());
    }
  }
}

// Creates the driver dataset on first use and then returns the same one. An FEditable value set
// earlier takes effect at this point.
TDataSet* TEngDataset::GetNativeDataset() {
  if (!FNativeDataset) {
    FNativeDataset.reset(GetNativeDatasetClass().Create(this));
    FNativeDataset->SetReadOnly(!FEditable);
  }
  return FNativeDataset.get();
}

TDataSetClass TEngDataset::GetNativeDatasetClass() const {
  return TDataSetClass::Of<TEngNativeDataset>();
}

TDataSet* TEngDataset::GetMasterSource() {
  RaiseOperationNotImplemented();
}

void TEngDataset::SetMasterSource(TDataSet*) {
  RaiseOperationNotImplemented();
}

void TEngDataset::GetMasterFields(QString&) {
  RaiseOperationNotImplemented();
}

void TEngDataset::SetMasterFields(const QString&) {
  RaiseOperationNotImplemented();
}

void TEngDataset::GetLinkedFields(QString&) {
  RaiseOperationNotImplemented();
}

void TEngDataset::SetLinkedFields(const QString&) {
  RaiseOperationNotImplemented();
}

// The first field with an origin sets the reference, and each later one must match it. Fields
// without an origin, such as computed columns, are ignored, but a result with no origins at all
// gives false.
bool TEngDataset::IsSingleTableResult() {
  if (GetFieldCount() == 0) return false;
  TVGFieldInfo first;
  int i = 0;
  for (; i < GetFieldCount(); ++i) {
    GetFieldOriginInfo(GetField(i), first);
    if (first.HasOriginInfo()) break;
  }
  if (i == GetFieldCount()) return false;
  for (++i; i < GetFieldCount(); ++i) {
    TVGFieldInfo origin;
    GetFieldOriginInfo(GetField(i), origin);
    if (origin.HasOriginInfo() && !origin.SameOrigin(first)) return false;
  }
  return true;
}

void TEngDataset::SetEditable(bool value) {
  FEditable = value;
  if (FNativeDataset) FNativeDataset->SetReadOnly(!value);
}

// Ordinary errors are stored instead of thrown, so the caller learns of them through HasError or
// CheckError.
void TEngDataset::InternalExecute(int mode) {
  switch (mode) {
    case emOpen:
      try {
        OpenDataset();
      } catch (const Exception& error) {
        SetLastError(&error);
      }
      break;
    case emExecute:
      try {
        ExecuteStatement();
      } catch (const Exception& error) {
        SetLastError(&error);
      }
      break;
    case emOpenOrExecute: {
      // These two flags record what to do once the handler is left: run the statement, or keep the
      // error of the open attempt.
      bool execute = false;
      bool keepError = false;
      try {
        OpenDataset();
        return;
      } catch (const Exception& error) {
        SetLastError(&error);
        // The error is already stored when it is rethrown, so it can be seen both ways.
        if (IsFatalError(error)) throw;
        VG_ASSERT(GetConnection(), "DBACoreHost: dataset without connection");
        if (GetConnection()->IsQueryCancelError(error) || IsNoResultSetError(error)) {
          // Cancelled, or run and without rows: nothing more to do and nothing to report.
        } else if (IsNotExecutedError(error)) {
          // The statement has not run yet, so executing it below is its first run and repeats no
          // effects.
          execute = true;
        } else {
          // The statement may have run: it is never run a second time, and its error stays.
          keepError = true;
        }
      }
      // Clears the error of the open attempt before the second try, so that a success there does
      // not leave HasError set.
      if (!keepError) ClearLastError();
      if (execute) {
        try {
          ExecuteStatement();
        } catch (const Exception& error) {
          SetLastError(&error);
        }
      }
      break;
    }
    default:
      break;
  }
}

void TEngDataset::DoOpen() {
  CheckConnected();
  TDataSet* native = GetNativeDataset();
  // An active dataset is left as it is, so a repeated open does not run the statement again.
  if (!native->Active()) native->Open();
}

void TEngDataset::DoClose() {
  if (FNativeDataset) FNativeDataset->Close();
}

void TEngDataset::DoExecute() {
  auto* native = dynamic_cast<TEngNativeDataset*>(GetNativeDataset());
  // Direct execution exists only in TEngNativeDataset; a subclass that supplies another driver
  // class must override this method.
  if (!native) RaiseOperationNotImplemented();
  native->ExecuteStatement();
}

qint64 TEngDataset::GetRowsAffected() {
  // Uses the member and not GetNativeDataset, so asking for the count does not create a dataset.
  // Without one the answer is -1.
  auto* native = dynamic_cast<TEngNativeDataset*>(FNativeDataset.get());
  return native ? native->GetRowsAffected() : -1;
}

bool TEngDataset::HasResultSet() {
  return GetFieldCount() > 0;
}

int TEngDataset::GetRecordCount() {
  try {
    return GetNativeDataset()->RecordCount();
  } catch (const Exception&) {
    return -1;
  }
}

TParams* TEngDataset::GetParams() {
  // The parameters live in the driver dataset, so asking for them creates it if needed.
  return GetNativeDataset()->GetParams();
}

bool TEngDataset::IsFatalError(const Exception& error) const {
  return dynamic_cast<const EAssertionFailed*>(&error) != nullptr;
}

bool TEngDataset::IsNoResultSetError(const Exception& error) const {
  return dynamic_cast<const ENoResultSet*>(&error) != nullptr;
}

void TEngDataset::GetFieldOrigin(const TField* field, TVGFieldInfo& origin) {
  if (auto* native = dynamic_cast<TEngNativeDataset*>(FNativeDataset.get()))
    native->GetColumnOrigin(field, origin);
}

bool TEngDataset::GetUniDirectional() {
  return GetNativeDataset()->GetUniDirectional();
}

void TEngDataset::SetUniDirectional(bool value) {
  GetNativeDataset()->SetUniDirectional(value);
}

void TEngDataset::FreeAdditionalResultSet(TDataSet*&) {}

// AfterExecute runs once whether InternalExecute returns or throws, which keeps it paired with
// BeforeExecute.
void TEngDataset::Execute(int mode) {
  SetCancelled(false);
  BeforeExecute();
  ClearLastError();
  try {
    InternalExecute(mode);
  } catch (...) {
    AfterExecute();
    throw;
  }
  AfterExecute();
}

void TEngDataset::OpenDataset() {
  VG_ASSERT(GetConnection(), "DBACoreHost: dataset without connection");
  GetConnection()->CheckConnection();
  DoOpen();
  // Both steps work on the fields, so they have to follow DoOpen.
  ClearRequiredFlags();
  UpdateFieldReadOnly();
}

void TEngDataset::ExecuteStatement() {
  // An open dataset has already run its statement, so nothing is executed until it is closed.
  if (IsActive()) return;
  VG_ASSERT(GetConnection(), "DBACoreHost: dataset without connection");
  GetConnection()->CheckConnection();
  CheckConnected();
  ClearLastError();
  DoExecute();
}

// A field without an origin cannot be traced to a table column, so editing it is blocked. Fields
// already read-only are left so.
void TEngDataset::UpdateFieldReadOnly() {
  for (int i = 0; i < GetFieldCount(); ++i) {
    TField* field = GetField(i);
    if (field->ReadOnly()) continue;
    TVGFieldInfo origin;
    GetFieldOriginInfo(field, origin);
    if (!origin.HasOriginInfo()) field->SetReadOnly(true);
  }
}

void TEngDataset::Close() {
  FreeAdditionalResultSets();
  DoClose();
}

void TEngDataset::SetLastError(const Exception* error) {
  ClearLastError();
  if (!error) return;
  QString message = error->Message();
  // The untranslated message is the starting value and remains if there is no connection to
  // convert it.
  if (GetConnection()) GetConnection()->ServerTextToWide(error->Message(), message);
  FLastErrorMessage = message.isEmpty() ? sUnknownError : message;
  // The exception object itself is not kept; this flag is what lets CheckError throw the matching
  // type again.
  FLastErrorLost = dynamic_cast<const ELostConnection*>(error) != nullptr;
  FHasError = true;
}

void TEngDataset::ClearLastError() {
  FHasError = false;
  FLastErrorLost = false;
  FLastErrorMessage.clear();
}

// Throws the stored error without clearing it, so each further call throws again until
// ClearLastError. Error types other than a lost connection come back as EExecQueryError.
void TEngDataset::CheckError() const {
  if (!FHasError) return;
  if (FLastErrorLost) throw ELostConnection(FLastErrorMessage);
  throw EExecQueryError(FLastErrorMessage);
}

void TEngDataset::CheckConnected() const {
  VG_ASSERT(GetConnection(), "DBACoreHost: dataset without connection");
  GetConnection()->CheckConnected();
}

TField* TEngDataset::GetField(int index) const {
  if (!FNativeDataset) RaiseListIndexError(index);
  return FNativeDataset->Fields(index);
}

void TEngDataset::ClearRequiredFlags() {
  for (int i = 0; i < GetFieldCount(); ++i) GetField(i)->SetRequired(false);
}

bool TEngDataset::IsEditable() {
  return FNativeDataset && FNativeDataset->CanModify() && IsSingleTableResult();
}

// Returns -1 when there is a result set or the count is unknown, so 0 really means that no row was
// affected.
qint64 TEngDataset::GetRowsAffectedEx() {
  if (HasResultSet()) return -1;
  const qint64 rows = GetRowsAffected();
  return rows < 0 ? -1 : rows;
}

void TEngDataset::GetFieldOriginInfo(const TField* field, TVGFieldInfo& origin) {
  // Cleared first, so a null field or one belonging to another dataset yields an empty origin and
  // not the caller's old values.
  origin.Clear();
  if (field && FNativeDataset && field->DataSet() == FNativeDataset.get()) GetFieldOrigin(field, origin);
}

void TEngDataset::GetFirstTableName(QString& text) {
  text.clear();
  for (int i = 0; i < GetFieldCount(); ++i) {
    TVGFieldInfo origin;
    GetFieldOriginInfo(GetField(i), origin);
    if (!origin.TableName.isEmpty()) {
      text = origin.TableName;
      return;
    }
  }
}

void TEngDataset::AddResultSet(TDataSet* dataset) {
  VG_ASSERT(dataset, "DBACoreHost: no result set");
  // A dataset listed twice would be passed to FreeAdditionalResultSet twice.
  VG_ASSERT(std::find(FResultSets.begin(), FResultSets.end(), dataset) == FResultSets.end(),
            "DBACoreHost: result set listed twice");
  FResultSets.push_back(dataset);
}

void TEngDataset::FreeAdditionalResultSets() {
  while (!FResultSets.empty()) {
    TDataSet* dataset = FResultSets.back();
    // Removed from the list before it is freed, so the list does not hold a freed dataset if that
    // call throws. The last one added goes first.
    FResultSets.pop_back();
    FreeAdditionalResultSet(dataset);
  }
}

void TEngDataset::RefreshAdditionalResultSets() {
  FreeAdditionalResultSets();
  OpenAdditionalResultSets();
}

// The thread is already running when this returns. Dropping the returned pointer blocks until
// execution ends.
std::unique_ptr<TExecThread> TEngDataset::ExecuteInThread(int mode) {
  return std::make_unique<TExecThread>(this, mode);
}

void TEngDataset::ConnectionClosing() {
  Close();
}

// ---------------------------------------------------------------------------------------------------
// TExecThread

TExecThread::TExecThread(TEngDataset* dataset, int mode) : FDataset(dataset), FMode(mode) {
  start();
}

TExecThread::~TExecThread() {
  // Waiting here keeps the thread object alive while run still uses it. The dataset is not owned
  // and must outlive the thread.
  wait();
}

void TExecThread::run() {
  // Nothing may escape a thread; what the dataset did not keep is kept here.
  try {
    FDataset->Execute(FMode);
  } catch (const Exception& error) {
    // Execute stores most errors itself, so one already held is kept and not overwritten.
    if (!FDataset->HasError()) FDataset->SetLastError(&error);
    FFatalException = CloneException(&error);
  } catch (const std::exception& error) {
    // The text of a standard exception is read in the local 8-bit encoding and wrapped, so both
    // kinds of exception end up in the same two places.
    const EExecQueryError copy(QString::fromLocal8Bit(error.what()));
    if (!FDataset->HasError()) FDataset->SetLastError(&copy);
    FFatalException = CloneException(&copy);
  }
}
