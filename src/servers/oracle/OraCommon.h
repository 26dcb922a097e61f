#pragma once
// Small pieces many Oracle objects share: size texts as the DDL writes them ("64K", "3G"), the
// PARALLEL setting of tables and indexes with the clause that changes it, the privilege kinds of object
// privileges and the system roles.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "CustomObjectProperties.h"
#include "DBACoreEngine.h"
#include "MetaPseudoLists.h"

#include <QDateTime>

#include <QStringList>

#include <optional>
#include <span>

// "0" for 0; else the bytes in the largest of G, M and K that divides them exactly ("3G", "64K"),
// or the plain number.
QString FormatSizeText(qint64 bytes);
// Empty for a negative number (unknown), else FormatSizeText.
QString FormatSizeTextOrEmpty(qint64 bytes);
// A whole number of bytes, optionally followed by K, M or G (any case, blanks around ignored);
// nothing for any other text ("1.5M", "", "12X", an overflow).
std::optional<qint64> ParseSizeText(const QString& text);
qint64 ParseSizeTextDef(const QString& text, qint64 defaultValue);
// The row's whole number in the column; -1 for NULL or a text that is no whole number.
qint64 OraRowNumber(TEngQuery* query, const QString& column);

// The framework's privilege kind of an Oracle object privilege (case-insensitive): SELECT 1,
// INSERT 2, UPDATE 3, DELETE 4, INDEX 11, ALTER 12, REFERENCES 20, EXECUTE 23, DEBUG 33,
// FLASHBACK 34, ON COMMIT REFRESH 35, QUERY REWRITE 36, UNDER 37, READ 38, WRITE 39; any other
// text 40 (none).
int MapPrivilegeName(const QString& privilege);

// The 34 roles the server installs; they count as system objects.
extern const QStringList OracleSystemRoles;

// The PARALLEL setting: degree and instances, -1 for DEFAULT, both 1 when made.
class TOraParallelProperties : public TCustomObjectProperties {
 public:
  struct TClassMethods : TCustomObjectProperties::TClassMethods {
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TOraParallelProperties, TCustomObjectProperties)
 public:
  using TCustomObjectProperties::TCustomObjectProperties;
  qint32 GetDegree() const { return FDegree; }
  qint32 GetInstances() const { return FInstances; }
  // Record change detail 119 when the value differs.
  void SetDegree(qint32 value);
  void SetInstances(qint32 value);
  // With the full-reading bit (1): PP_DEGREE and PP_INSTANCES, "DEFAULT" as -1; another text that
  // is no number raises EConvertError naming the column.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The clause that sets the values: against the kept values of an existing object (the keeper)
  // nothing when unchanged, NOPARALLEL back to 1/1; for a new object (no keeper) nothing for 1/1;
  // PARALLEL for DEFAULT/DEFAULT; else "PARALLEL (INSTANCES i DEGREE d)" with DEFAULT for -1.
  QString GetParallelClause(TVGObjectKeeper* keeper);
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 private:
  qint32 FDegree = 1;
  qint32 FInstances = 1;
};

class TOraParallelPropertiesKeeper : public TVGObjectKeeper {
  VG_CLASS(TOraParallelPropertiesKeeper, TVGObjectKeeper)
 public:
  using TVGObjectKeeper::TVGObjectKeeper;
  qint32 Degree = 1;
  qint32 Instances = 1;
};

// The status the catalog keeps of every Oracle object: CP_CREATED, CP_LAST_DDL_TIME, CP_TIMESTAMP,
// CP_STATUS and CP_TEMPORARY, each read only when the row has it.
class TOraObjectProperties : public TMetaObjectProperties {
  VG_OBJECT(TOraObjectProperties, TMetaObjectProperties)
 public:
  using TMetaObjectProperties::TMetaObjectProperties;
  // Invalid when the server reports "INVALID" (any case); valid without a status.
  bool IsValid() override { return FValid; }
  void SetValid(bool value) { FValid = value; }
  // Invalid (null) when unknown.
  const QDateTime& GetCreated() const { return FCreated; }
  const QDateTime& GetLastDDLTime() const { return FLastDDLTime; }
  const QString& GetTimestamp() const { return FTimestamp; }
  bool GetTemporary() const { return FTemporary; }
  // A different value marks the bag modified.
  void SetTemporary(bool value);
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QDateTime FCreated;
  QDateTime FLastDDLTime;
  QString FTimestamp;
  bool FValid = true;
  bool FTemporary = false;
};

// Optimizer statistics of a table or index: the columns come from the subclass (empty names in the
// base read nothing).
class TOraStatistic : public TCustomObjectProperties {
  VG_OBJECT(TOraStatistic, TCustomObjectProperties)
 public:
  using TCustomObjectProperties::TCustomObjectProperties;
  virtual QString GetUserStatsColumn() const { return QString(); }
  virtual QString GetLastAnalyzedColumn() const { return QString(); }
  virtual QString GetSampleSizeColumn() const { return QString(); }
  virtual QString GetGlobalStatsColumn() const { return QString(); }
  bool GetUserStats() const { return FUserStats; }
  bool GetGlobalStats() const { return FGlobalStats; }
  // -1 when the catalog gives no number.
  qint32 GetSampleSize() const { return FSampleSize; }
  // Invalid when never analysed.
  const QDateTime& GetLastAnalyzed() const { return FLastAnalyzed; }
  // With the full-reading bit (1).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  bool FUserStats = false;
  bool FGlobalStats = false;
  qint32 FSampleSize = -1;
  QDateTime FLastAnalyzed;
};

// The statistics of an object that holds rows: the row count too.
class TOraMultiRowContainerStatistic : public TOraStatistic {
  VG_OBJECT(TOraMultiRowContainerStatistic, TOraStatistic)
 public:
  using TOraStatistic::TOraStatistic;
  virtual QString GetNumRowsColumn() const { return QString(); }
  // -1 when the catalog gives no number.
  qint64 GetNumRows() const { return FNumRows; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  qint64 FNumRows = -1;
};

// The kind of a segment (SEG_SEGMENT_TYPE, any case, blanks around ignored).
enum TOraSegmentKind : quint8 {
  oskIndexPartition,
  oskTablePartition,
  oskTable,
  oskCluster,
  oskIndex,
  oskRollback,
  oskTemporary,
  oskCache,
  oskLobSegment,
  oskOther
};
TOraSegmentKind OraSegmentKind(const QString& text);

// The space one segment (or one partition's segment) takes, as the segment views report it.
class TOraSegmentInfo : public TMetaObject {
  VG_OBJECT(TOraSegmentInfo, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  const QString& GetPartitionName() const { return FPartitionName; }
  TOraSegmentKind GetSegmentKind() const { return FSegmentKind; }
  qint64 GetBytes() const { return FBytes; }
  qint64 GetBlocks() const { return FBlocks; }
  qint32 GetHeaderFile() const { return FHeaderFile; }
  qint32 GetHeaderBlock() const { return FHeaderBlock; }
  qint32 GetRelativeFileNo() const { return FRelativeFileNo; }
  // The inherited reading; with the full-reading bit (1) SEG_PARTITION_NAME, SEG_SEGMENT_TYPE,
  // SEG_BYTES and SEG_BLOCKS, and with dictionary access (DBA_SEGMENTS has them, USER_SEGMENTS
  // not) SEG_HEADER_FILE, SEG_HEADER_BLOCK and SEG_RELATIVE_FNO. Numbers read 0 when not a number.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QString FPartitionName;
  TOraSegmentKind FSegmentKind = oskOther;
  qint64 FBytes = 0;
  qint64 FBlocks = 0;
  qint32 FHeaderFile = 0;
  qint32 FHeaderBlock = 0;
  qint32 FRelativeFileNo = 0;
};

// The AUTHID choices of routines, packages and types: 0 DEFINER, 1 CURRENT_USER.
enum TOraInvokerRights : int { oirDefiner = 0, oirCurrentUser = 1 };
// The name of a choice; false (and an empty name) for any other value.
bool OraInvokerRightsName(int value, QString& name);
// -1 for a name that is no choice (exact match).
int OraInvokerRightsIndex(const QString& name);
// "AUTHID <name>"; empty for DEFINER when the default is left out, and for a value that is no choice.
QString GetAuthIdClause(int value, bool omitDefault);

// An enumeration of the module's choices (OraInvokerRightsName is one): the name of each index
// from 0 up; false and an empty name past the last.
using TOraEnumeration = bool (*)(int index, QString& name);
// The name of the index; an index past the names fails an assertion.
QString GetEnumName(TOraEnumeration enumeration, int index);
// The list (which must be given) cleared, then every name in index order.
void GetEnumNames(TOraEnumeration enumeration, QStringList* names);
// The index of the name (exact match); -1 when it is none of the names.
int GetEnumIndex(TOraEnumeration enumeration, const QString& name);
// As GetEnumIndex, but a name that is none of the names fails an assertion.
int GetEnumIndexAsserted(TOraEnumeration enumeration, const QString& name);
// As GetEnumIndex, but the default for a name that is none of the names.
int GetEnumIndexDef(TOraEnumeration enumeration, const QString& name, int defaultValue);
// Whether the value is one of the values.
bool IntegerInArray(std::span<const int> values, int value);
// Each line of the text (CR, LF and CR LF end a line; a final break adds no line) followed by CR LF:
// the line breaks the server's source views and the editors agree on.
QString OraNormalizeLineBreaks(const QString& text);

// The member classes of this module's memberships (the roles a user or role is granted).
class TOraCustomMember : public TCustomMember {
  VG_OBJECT(TOraCustomMember, TCustomMember)
 public:
  using TCustomMember::TCustomMember;
};

class TOraCustomMemberList : public TCustomMemberList {
  VG_OBJECT(TOraCustomMemberList, TCustomMemberList)
 public:
  using TCustomMemberList::TCustomMemberList;
};

// The NUMBER range the editors offer: 27 nines either way.
extern const QString MaxNumberBcd;
extern const QString MinNumberBcd;
