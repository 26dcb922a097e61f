#pragma once
// The MaxDB tables, views, columns and data types: what each reads from its catalog row, and the
// MaxDB statements it adds to the framework's CREATE and ALTER generation.
//
// - A table reads its statistics sample (SAMPLE n ROWS or SAMPLE n PERCENT; 20000 rows is MaxDB's
//   default and is not written), its internal identifier and the date of its last statistics
//   update. Changing the sample gives "ALTER TABLE t\r\n  SAMPLE n ROWS\r\n//".
// - A view reads whether it is complex (from 7.6) and its query: the catalog's definition from one
//   character after its first AS keyword outside quotes and comments, with uniform line breaks.
// - A column reads its type, key membership (mode KEY), nullability (nullable NO) and default (a
//   default function such as DATE before a literal default). A new NOT NULL or key column of an
//   existing table is added without those clauses and followed by the separate statements
//   "ALTER TABLE t COLUMN c \r\n  NOT NULL\r\n//" and "ALTER TABLE t\r\n  ADD PRIMARY KEY(c)\r\n//".
// - A data type carries MaxDB's code type (ASCII, BYTE, UNICODE) for CHAR, VARCHAR and LONG, written
//   after the type ("CHAR(10) ASCII"), and translates to and from the framework's server-neutral
//   type codes.
//
// Threads: the metadata model's (one thread at a time).

#include "MetaField.h"
#include "MetaTable.h"

#include <QDateTime>

// Change details of MaxDB objects besides the framework's.
enum : int { mdMaxStatistics = 14 };

enum TMaxCodeType : quint8 { mctNone, mctASCII, mctByte, mctUnicode };
// "", "ASCII", "BYTE", "UNICODE".
QString MaxCodeTypeText(TMaxCodeType codeType);

class TMaxDataType : public TMetaDataType {
 public:
  struct TClassMethods : TMetaDataType::TClassMethods {
    // TMaxDataTypeKeeper: a kept type carries its code type.
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TMaxDataType, TMetaDataType)
 public:
  // INTEGER, code type ASCII.
  explicit TMaxDataType(TVGObject* parent = nullptr);

  TMaxCodeType GetCodeType() const { return FCodeType; }
  // A different value records a type change (detail 2) of the owner.
  void SetCodeType(TMaxCodeType value);
  // CHAR, VARCHAR and LONG have a code type (not for parameters and function results).
  virtual bool HasCodeType();
  // The type has a code type and belongs to a column of a table.
  bool IsCodeTypeEditable();

  void GetDefaultTypeName(QString& text) override { text = QStringLiteral("INTEGER"); }
  // FIXED, DECIMAL, NUMERIC.
  bool HasPrecision() override;
  // The precision types, CHAR, VARCHAR, FLOAT, BINARY, REAL, SERIAL.
  bool HasSize() override;
  bool IsCharacterType() override { return NameIsOneOf({"CHAR", "VARCHAR"}); }
  bool IsLargeObjectType() override { return NameIsOneOf({"LONG"}); }
  bool IsBooleanType() override { return NameIsOneOf({"BOOLEAN"}); }
  bool IsDateType() override { return NameIsOneOf({"DATE"}); }
  bool IsTimeType() override { return NameIsOneOf({"TIME"}); }
  bool IsDateTimeType() override { return NameIsOneOf({"TIMESTAMP"}); }
  bool IsFloatType() override;
  // INTEGER, SMALLINT, SERIAL, and FIXED with precision 0.
  bool IsIntegerType() override;
  qint32 GetMaxSize() override;
  qint32 GetDefaultSize() override;
  qint32 GetDefaultServerSize() override { return IsCharacterType() ? 1 : 0; }
  qint32 GetDefaultServerPrecision() override { return 0; }
  void GetDefaultValueChoices(QStringList& choices) override;
  quint8 GetTransferKind() override;
  // The base record; FIXED with precision 0 transfers without a size.
  void SaveToTransferInfo(TVGDataTypeSerializationInfo& info) override;
  void LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) override;
  // The type text, then a blank and the code type where the type has one.
  void GetSQLClause(QString& text) override;
  // A domain-based column: "DomainOwner.DomainName"; else datatype, len, dec and codetype.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 private:
  TMaxCodeType FCodeType = mctASCII;
};

class TMaxDataTypeKeeper : public TMetaDataTypeKeeper {
  VG_CLASS(TMaxDataTypeKeeper, TMetaDataTypeKeeper)
 public:
  using TMetaDataTypeKeeper::TMetaDataTypeKeeper;
  TMaxCodeType CodeType = mctASCII;
};

// The type of a view column: neither its name nor its size can change.
class TMaxViewFieldDataType : public TMaxDataType {
  VG_OBJECT(TMaxViewFieldDataType, TMaxDataType)
 public:
  using TMaxDataType::TMaxDataType;
  bool CanChangeSize() override { return false; }
  bool IsSizeEditable() override { return false; }
  bool IsPrecisionEditable() override { return false; }
};

class TMaxField : public TMetaField {
  VG_OBJECT(TMaxField, TMetaField)
 public:
  using TMetaField::TMetaField;
  TMaxDataType* GetMaxDataType() { return dynamic_cast<TMaxDataType*>(GetDataType()); }
  // Whether the column has a default on the server (as loaded).
  bool HasServerDefault() const { return FServerDefault; }

  // The base column definition, then the separate NOT NULL and ADD PRIMARY KEY statements of a new
  // column of an existing table.
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // Empty for a new column of an existing table; else the base clauses.
  void GetPrimaryKeyClause(QString& text) override;
  void GetNullClause(QString& text) override;
  // The base flags; the type becomes SERIAL.
  void MakeAutoIncrementKey() override;
  // The base copy; a copied SERIAL becomes INTEGER.
  void AssignDataType(TMetaField* field) override;
  void SaveToTransferInfo(TVGFieldSerializationInfo& info) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void ReadNameFromQuery(TEngQuery* query, QString& name) override;

 protected:
  // Whether the catalog row carries mode, nullable and the defaults (a table's column does).
  virtual bool ReadsTableColumns() { return true; }

 private:
  // The column is new and its table is not.
  bool IsAddedToExistingTable();
  // The table's qualified name and the column's quoted name.
  void GetNames(QString& table, QString& column);
  bool FServerDefault = false;
};

class TMaxViewField : public TMaxField {
 public:
  struct TClassMethods : TMaxField::TClassMethods {
    TVGObjectClass GetDataTypeClass() const override;
  };
  VG_OBJECT(TMaxViewField, TMaxField)
 public:
  using TMaxField::TMaxField;

 protected:
  bool ReadsTableColumns() override { return false; }
};

enum TMaxStatsBasis : quint8 { msbPercent, msbRows };

class TMaxTable : public TMetaTable {
 public:
  struct TClassMethods : TMetaTable::TClassMethods {
    // The columns, indexes, foreign keys, checks and triggers.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMaxTable, TMetaTable)
 public:
  // Basis Rows, sample 20000.
  explicit TMaxTable(TVGObject* parent = nullptr);

  bool SupportsForeignKeys() override { return true; }
  bool SupportsChecks() override { return true; }
  bool SupportsTriggers() override { return true; }
  // The catalog tells dependencies between tables and views from 7.6.34 on.
  bool SupportsDependencies() override;

  TMaxStatsBasis GetStatsBasis() const { return FStatsBasis; }
  // "Percent" or "Rows".
  QString GetStatsBasisAsString() const;
  // Matched ignoring case; any other text means Percent. A different value records detail 14.
  void SetStatsBasisAsString(const QString& value);
  int GetStatsSample() const { return FStatsSample; }
  void SetStatsSample(int value);
  const QString& GetTableID() const { return FTableID; }
  const QDateTime& GetStatisticsDate() const { return FStatisticsDate; }
  // The sample is 0, or 20000 rows.
  bool IsDefaultSample() const;

  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // " SAMPLE n ROWS" or " SAMPLE n PERCENT" when the sample is not the default.
  void GetTableOptionsClause(QString& text) override;
  // Select, Insert, Update, Delete, Index, Alter and References.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void ReadNameFromQuery(TEngQuery* query, QString& name) override;
  void Assign(TObject* source) override;

 private:
  TMaxStatsBasis FStatsBasis = msbRows;
  int FStatsSample = 20000;
  QString FTableID;
  QDateTime FStatisticsDate;
};

class TMaxView : public TMetaView {
 public:
  struct TClassMethods : TMetaView::TClassMethods {
    // The columns.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMaxView, TMetaView)
 public:
  using TMetaView::TMetaView;
  bool IsComplex() const { return FComplex; }
  // A view is recreated when its query text changed (MaxDB has no CREATE OR REPLACE).
  bool NeedsRecreate() override;
  // "TABLE" for GRANT and COMMENT ON, the base's "VIEW" otherwise.
  void GetTypeKeyword(int purpose, QString& text) override;
  bool SupportsCreateOrReplace() override { return false; }
  // From 7.6.34, as for tables.
  bool SupportsDependencies() override;
  bool IsUpdatable() override { return !FComplex; }
  // Select alone for a complex view; Select, Insert, Update and Delete otherwise.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void ReadNameFromQuery(TEngQuery* query, QString& name) override;
  void Assign(TObject* source) override;

 private:
  bool FComplex = false;
};
