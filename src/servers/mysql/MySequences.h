#pragma once
// MariaDB sequences (10.3 and later). The list comes from information_schema.TABLES (type
// SEQUENCE); the options of each sequence come from the sequence's own table (next_not_cached_value,
// minimum_value, maximum_value, increment, cache_size, cycle_option), read one sequence at a time
// once the list is loaded: a MariaDB result is streamed, so no query may run while the list's
// rows are read.
//
// The defaults are MariaDB's (64-bit bounds one inside the type's range, a cache of 1000, the start
// at the bound the increment leaves from), so a generated CREATE SEQUENCE writes only what
// differs; a cache of 0 is NOCACHE.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"

class TMySequence : public TMetaGenerator {
  VG_OBJECT(TMySequence, TMetaGenerator)
 public:
  explicit TMySequence(TVGObject* parent = nullptr);
  qint64 GetDefaultStartValue() override;
  qint64 GetDefaultMinValue() override;
  qint64 GetDefaultMaxValue() override;
  qint32 GetDefaultCache() override { return 1000; }
  void GetNoCacheKeyword(QString& text) override { text = QStringLiteral("NOCACHE"); }
  void GetNoCycleKeyword(QString& text) override { text = QStringLiteral("NOCYCLE"); }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SEQUENCE"); }
  // Reads the options from the sequence's table; the loaded state is recorded, so the read marks
  // nothing as changed. A sequence whose table gives no row fails naming it.
  void ReadSequenceTable();
  // The catalog row, then the sequence's table (a full refresh).
  void ExecuteRefresh(TQueryInfoList* list) override;
};

class TMySequences : public TMetaObjectList {
  VG_OBJECT(TMySequences, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  // The catalog's list, then each sequence's table on a full refresh.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};
