#pragma once
// The comparer's option values: what automatic mapping leaves out, how values compare, and
// where the differences of a run are kept. Each is a small persistent object whose published
// properties the settings store and restore (the application settings hold one of each), and
// which a project run copies (Assign) to work on a snapshot of its own.
//
// Threads: plain values; a run copies them before it starts. Secrets: none.

#include "Persistent.h"

#include <QStringList>

// Which columns automatic mapping leaves unmapped. A fresh object maps every column but the
// computed ones.
class TAutoMappingOptions : public TPersistent {
  Q_OBJECT
  VG_CLASS(TAutoMappingOptions, TPersistent)
  Q_PROPERTY(bool IgnoreAutoIncrementColumns MEMBER IgnoreAutoIncrementColumns)
  Q_PROPERTY(bool IgnoreBlobColumns MEMBER IgnoreBlobColumns)
  Q_PROPERTY(bool IgnoreTimestampColumns MEMBER IgnoreTimestampColumns)
  Q_PROPERTY(bool IgnoreGUIDColumns MEMBER IgnoreGUIDColumns)
  Q_PROPERTY(bool IgnoreColumnsByMask MEMBER IgnoreColumnsByMask)
  // One mask a line ("?" one character, "*" any run, a leading "!" inverts); matched against
  // the tail of a column name, letter case ignored.
  Q_PROPERTY(QStringList IgnoringMask MEMBER IgnoringMask)
  Q_PROPERTY(bool IgnoreComputedColumns MEMBER IgnoreComputedColumns)
 public:
  Q_INVOKABLE explicit TAutoMappingOptions(QObject* parent = nullptr);
  ~TAutoMappingOptions() override;

  // Every switch off but IgnoreComputedColumns; no masks.
  void SetDefaults();
  // From another TAutoMappingOptions: every value, the masks by content. Any other source
  // raises EConvertError.
  void Assign(const TPersistent* source) override;

  bool IgnoreAutoIncrementColumns = false;
  bool IgnoreBlobColumns = false;
  bool IgnoreTimestampColumns = false;
  bool IgnoreGUIDColumns = false;
  bool IgnoreColumnsByMask = false;
  QStringList IgnoringMask;
  bool IgnoreComputedColumns = true;
};

// How the comparer compares text values.
class TDataComparisonOptions : public TPersistent {
  Q_OBJECT
  VG_CLASS(TDataComparisonOptions, TPersistent)
  // (The stored name keeps its historical spelling.) When set, leading and trailing blanks and
  // control characters of text values are ignored.
  Q_PROPERTY(bool IgnoreTrallingSpaces MEMBER IgnoreTrallingSpaces)
  Q_PROPERTY(bool IgnoreCase MEMBER IgnoreCase)
 public:
  Q_INVOKABLE explicit TDataComparisonOptions(QObject* parent = nullptr);
  ~TDataComparisonOptions() override;

  // Both off.
  void SetDefaults();
  // From another TDataComparisonOptions: both values. Any other source raises EConvertError.
  void Assign(const TPersistent* source) override;

  bool IgnoreTrallingSpaces = false;
  bool IgnoreCase = false;
};

// Where the differences of a run are kept: in memory, or (set) in a temporary SQLite file. The
// console runner always keeps them in memory.
class TPerformanceOptions : public TPersistent {
  Q_OBJECT
  VG_CLASS(TPerformanceOptions, TPersistent)
  Q_PROPERTY(bool StoreComparisonResultOnDisk MEMBER StoreComparisonResultOnDisk)
  Q_PROPERTY(int DiskStorageThreshold MEMBER DiskStorageThreshold)
 public:
  Q_INVOKABLE explicit TPerformanceOptions(QObject* parent = nullptr);
  ~TPerformanceOptions() override;

  // In memory.
  void SetDefaults();
  // From another TPerformanceOptions: the value. Any other source raises EConvertError.
  void Assign(const TPersistent* source) override;

  bool StoreComparisonResultOnDisk = false;
  // The unattended run keeps up to this many differences in memory, the rest in a temporary file
  // (0: all in the file). Measured on a console run into the DB2 stand-in: a difference of three
  // narrow columns costs about 250 bytes in memory (a run's base is under 40 MB), and the file is
  // as fast (a million differences: 122 s all in the file, 116 s with 100,000 in memory). The
  // default keeps a million differences under 200 MB with rows up to about 3 KB wide.
  static constexpr int kDefaultDiskStorageThreshold = 50000;
  int DiskStorageThreshold = kDefaultDiskStorageThreshold;
};
