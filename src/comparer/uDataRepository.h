#pragma once
// Data repositories: append-only row sets that the comparer fills with the rows of one pair's row
// set, and that the transfer, the differences viewer and the results export read back.
//
// Contract of the insert protocol: Append enters the insert state, SetValue sets one value of
// the new row by column name, Post stores the row and leaves the insert state. Appending while in
// insert state and SetValue or Post outside it raise EDataRepositoryInvalidStateError; a
// repository left in insert state (an exception between Append and Post) refuses further
// appends. Every Post forgets the cached record count, so GetRecordCount reads it anew.
//
// Values go into the rows exactly as given: decimal digit texts, date-time texts with every
// fraction digit, bytes and Unicode text are never converted on the way (no double, no QDateTime
// in between). A value a column cannot hold raises; a row is never dropped without an error.
//
// Two variants: TMemTableBasedDataRepository keeps the rows in the core's work table (a dataset
// that holds its records itself); TTableBasedDataRepository (uTableBasedDataRepository) keeps them
// in a table of a database reached through a connection.
//
// Threads: a repository is used by one thread at a time.
//
// Usage:
//   TMemTableBasedDataRepository rows(&columnDefs);
//   rows.Append();
//   rows.SetValue("ID", 1);
//   rows.SetValue("NAME", QStringLiteral("Anna"));
//   rows.Post();
//   TDataSet* view = rows.GetDataSet();  // read, display, edit single values

#include "uColumnDefContainer.h"
#include "uDataSet.h"
#include "uException.h"
#include "uObject.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

VG_DECLARE_EXCEPTION(EDataRepositoryInvalidStateError, Exception);

inline const QString sDataRepositoryInInsertState =
    QStringLiteral("DataRepository is in insert state already");
inline const QString sDataRepositoryNotInInsertState =
    QStringLiteral("DataRepository must be in insert state");

class IDataRepository {
 public:
  virtual ~IDataRepository() = default;
  virtual void Append() = 0;
  virtual void SetValue(const QString& columnName, const QVariant& value) = 0;
  virtual void Post() = 0;
  virtual int GetRecordCount() = 0;
  virtual void BeginRead(int unused = 0) = 0;
  virtual void EndRead() = 0;
  virtual TDataSet* GetDataSet() = 0;
};

class TDataRepository : public TObject, public IDataRepository {
  VG_CLASS(TDataRepository, TObject)
 public:
  using TNotifyEvent = std::function<void(TDataRepository* sender)>;

  TDataRepository();
  ~TDataRepository() override;

  // EDataRepositoryInvalidStateError "DataRepository is in insert state already" in insert state.
  void Append() override;
  // A null value is kept as NULL. Outside insert state: "DataRepository must be in insert state".
  void SetValue(const QString& columnName, const QVariant& value) override;
  // OnBeforePost (still in insert state), leave the insert state, forget the cached count,
  // DoPost, OnAfterPost. Outside insert state: "DataRepository must be in insert state". When
  // DoPost raises, the row is not stored and the error goes on (OnAfterPost does not fire).
  void Post() override;
  // The cached count, read with DoGetRecordCount when unknown.
  int GetRecordCount() override;
  // The argument is not used.
  void BeginRead(int unused = 0) override;
  void EndRead() override;
  TDataSet* GetDataSet() override = 0;
  // The rows in the order they were posted, for one forward pass from the first row (the
  // transfer): a dataset that holds no more of them in memory than the repository itself does.
  // Each variant answers a read-only, forward-only dataset of its own, opened anew at each call,
  // which keeps only the current row: moving the dataset the views show does not move it. Valid
  // until the next call or CloseForwardDataSet.
  virtual TDataSet* OpenForwardDataSet();
  // Lets go of what OpenForwardDataSet opened.
  virtual void CloseForwardDataSet() {}

  bool GetInsertState() const { return FInsertState; }
  bool GetReadingState() const { return FReadingState; }

  // After each posted row (the table-based variant also after each posted edit of its reading
  // dataset).
  TNotifyEvent OnAfterPost;
  // Before each posted row, while still in insert state: the handler may set values.
  TNotifyEvent OnBeforePost;

 protected:
  virtual int DoGetRecordCount() = 0;
  virtual void DoAppend() = 0;
  virtual void DoSetValue(const QString& columnName, const QVariant& value) = 0;
  virtual void DoPost() = 0;
  virtual void DoBeginRead(int) {}
  virtual void DoEndRead() {}
  void DoAfterPost();
  void ResetRecordCount() { FRecordCount = -1; }

 private:
  void CheckInsertState() const;

  bool FInsertState = false;
  bool FReadingState = false;
  int FRecordCount = -1;
};

// The rows in the core's work table, one field per column definition: the field class of the
// definition's type, with exceptions that keep values exact: a wide-string definition longer
// than 8192 characters gives a wide memo field; date and time definitions give fields that
// keep a date-time text with all its fraction digits as it is (a QDateTime stops at
// milliseconds); memo fields keep bytes as they are, as the text fields do. Sizes: a wide string
// of size 0 gets 4096, an 8-bit string of size 0 gets 8192.
class TMemTableBasedDataRepository : public TDataRepository {
  VG_CLASS(TMemTableBasedDataRepository, TDataRepository)
 public:
  // The definitions are read at construction only.
  explicit TMemTableBasedDataRepository(const IColumnDefContainer* columnDefs);
  ~TMemTableBasedDataRepository() override;

  TDataSet* GetDataSet() override { return FMemTable.get(); }
  // Reads the stored records through a cursor of its own; the dataset's rows must not change
  // while it is open.
  TDataSet* OpenForwardDataSet() override;
  void CloseForwardDataSet() override;

 protected:
  int DoGetRecordCount() override;
  void DoAppend() override;
  // EDatabaseError "Field '<name>' not found" for an unknown column; EConvertError for a value
  // the column cannot hold.
  void DoSetValue(const QString& columnName, const QVariant& value) override;
  void DoPost() override;
  void DoEndRead() override;

 private:
  std::vector<TExtractColumnDef> FColumns;
  TOwned<TDataSet> FMemTable;
  TOwned<TDataSet> FForward;
};

// The field the memory variant makes for a column definition (not yet attached to a dataset).
std::unique_ptr<TField> CreateMemTableField(const TExtractColumnDef& def);
