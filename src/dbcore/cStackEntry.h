#pragma once
// One frame of a debugged routine's call stack (TStackEntry) and the stack a debugger fills,
// innermost frame first (TStackEntries).

#include "Persistent.h"

#include <QString>

#include <memory>
#include <vector>

class TStackEntry : public TPersistent {
  Q_OBJECT
  VG_CLASS(TStackEntry, TPersistent)
 public:
  explicit TStackEntry(QObject* parent = nullptr);
  ~TStackEntry() override;

  // The raw entry as the server gives it.
  const QString& GetText() const { return FText; }
  void SetText(const QString& value) { FText = value; }
  int GetLine() const { return FLine; }
  void SetLine(int value) { FLine = value; }
  const QString& GetName() const { return FName; }
  void SetName(const QString& value) { FName = value; }
  const QString& GetObjectType() const { return FObjectType; }
  void SetObjectType(const QString& value) { FObjectType = value; }
  const QString& GetOwner() const { return FOwner; }
  void SetOwner(const QString& value) { FOwner = value; }
  qint64 GetObjectId() const { return FObjectId; }
  void SetObjectId(qint64 value) { FObjectId = value; }
  const QString& GetEntryPointName() const { return FEntryPointName; }
  void SetEntryPointName(const QString& value) { FEntryPointName = value; }
  const QString& GetBackTraceLine() const { return FBackTraceLine; }
  void SetBackTraceLine(const QString& value) { FBackTraceLine = value; }

  // From another stack entry: all eight fields. Any other source: the inherited Assign.
  void Assign(const TPersistent* source) override;

 private:
  QString FText;
  int FLine = 0;
  QString FName;
  QString FObjectType;
  QString FOwner;
  qint64 FObjectId = 0;
  QString FEntryPointName;
  QString FBackTraceLine;
};

// Owns its entries.
class TStackEntries : public TObject {
  VG_CLASS(TStackEntries, TObject)
 public:
  TStackEntries();
  ~TStackEntries() override;

  // A new empty entry at the end.
  TStackEntry* Add();
  int Count() const { return int(FItems.size()); }
  // Raises EListError for an index out of range.
  TStackEntry* Items(int index) const;
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TStackEntry>> FItems;
};
