#pragma once
// The bases of sequences (TMetaGenerator) and domains (TMetaDomain). They hold the common state,
// read it from catalog rows, keep it for cancel and undo, and write CREATE and ALTER statements in
// the standard form most servers accept; server modules change keywords, defaults and clauses.
//
// Usage:
//   generator->SetIncrementBy(2);
//   QString sql; generator->GetDefinition(sql);   // CREATE SEQUENCE s\r\n  INCREMENT BY 2;
//
// Threads: as every metadata object, one thread at a time.

#include "MetaObject.h"

// Needs TMetaObjectKeeper and TMetaTypedObjectKeeper: included from DBACoreEngine.h after them.

class TMetaDataType;

// Change details of sequences.
enum : int {
  mdSequenceValue = 51,
  mdSequenceCache = 52,
  mdSequenceCycle = 53,
  mdSequenceIncrement = 54,
  mdSequenceMaximum = 55,
  mdSequenceMinimum = 56,
};

class TMetaGenerator : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otGenerator; }
    int GetHelpTopicKind() const override { return 13; }
    TVGObjectClass GetOwnerClass() const override;
    bool HasSystemAttribute(int) const override { return false; }
  };
  VG_OBJECT(TMetaGenerator, TMetaObject)
 public:
  explicit TMetaGenerator(TVGObject* parent = nullptr);
  // The defaults; a C++ constructor cannot reach a descendant's defaults, so a server class whose
  // defaults differ calls it in its own constructor.
  void InitDefaults();

  // --- Defaults and keywords of the server kind
  virtual qint64 GetDefaultStartValue() { return 1; }
  virtual qint64 GetDefaultMinValue() { return 1; }
  virtual qint64 GetDefaultMaxValue() { return FIncrement > 0 ? 2147483647 : -2147483647; }
  virtual qint32 GetDefaultCache() { return 1; }
  virtual qint64 GetDefaultIncrement() { return 1; }
  // Whether the catalog row carries the sequence columns the base reads.
  virtual bool ReadsSequenceColumns() { return false; }
  virtual void GetOptionsClause(QString& text);
  virtual void GetExtraOptionsClause(QString& text) { text.clear(); }
  virtual void GetNoCacheKeyword(QString& text) { text = QStringLiteral("NO CACHE"); }
  virtual void GetNoCycleKeyword(QString& text) { text = QStringLiteral("NO CYCLE"); }
  // A format with one "%1" for the value.
  virtual void GetStartWithFormat(QString& text) { text = QStringLiteral("START WITH %1"); }

  // --- State
  bool GetCycle() const { return FCycle; }
  bool GetNoMinValue() const { return FNoMinValue; }
  bool GetNoMaxValue() const { return FNoMaxValue; }
  qint64 GetIncrement() const { return FIncrement; }
  qint32 GetCache() const { return FCache; }
  qint64 GetMaxValue() const { return FMaxValue; }
  qint64 GetMinValue() const { return FMinValue; }
  qint64 GetValue() const { return FValue; }
  bool GetNoCache() const { return FNoCache; }
  void SetCurrentValue(qint64 value);
  void SetCacheSize(qint32 value);
  void SetNoCache(bool value);
  void SetCycled(bool value);
  void SetIncrementBy(qint64 value);
  void SetMaximum(qint64 value);
  void SetNoMaximum(bool value);
  void SetMinimum(qint64 value);
  void SetNoMinimum(bool value);

  // --- Overrides
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool UsesStateKeeper() override { return true; }
  // CREATE SEQUENCE with the options clause and the terminator.
  void GetDefinition(QString& text) override;
  // The inherited alter script, then ALTER SEQUENCE with the options clause when it has one.
  void GetAlterScript(QString& text) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("GENERATOR"); }

 private:
  bool FCycle = false;
  bool FNoMinValue = false;
  bool FNoMaxValue = false;
  qint64 FIncrement = 1;
  qint32 FCache = 1;
  qint64 FMaxValue = 2147483647;
  qint64 FMinValue = 1;
  qint64 FValue = 1;
  bool FNoCache = false;
};

// The sequence state kept for cancel and undo.
class TMetaGeneratorKeeper : public TMetaObjectKeeper {
  VG_CLASS(TMetaGeneratorKeeper, TMetaObjectKeeper)
 public:
  using TMetaObjectKeeper::TMetaObjectKeeper;
  bool Cycle = false;
  bool NoMinValue = false;
  bool NoMaxValue = false;
  qint64 Increment = 1;
  qint32 Cache = 1;
  qint64 MaxValue = 0;
  qint64 MinValue = 0;
  qint64 Value = 0;
  bool NoCache = false;
};

class TMetaDomain : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otDomain; }
    int GetHelpTopicKind() const override { return 6; }
    TVGObjectClass GetOwnerClass() const override;
    // Whether the property grid shows the "not null" row; True here.
    virtual bool SupportsNotNull(TMetaObject* /*domain*/, TMetaDatabase* /*database*/) const { return true; }
    // Whether the default value can be edited; True here, a server module answers for new domains.
    virtual bool CanChangeDefault(TMetaObject* /*domain*/, TMetaDatabase* /*database*/) const { return true; }
  };
  VG_OBJECT(TMetaDomain, TMetaObject)
 public:
  // The default of a domain whose default was never loaded.
  static QString UnloadedDefault() { return QString(QChar(0)); }

  explicit TMetaDomain(TVGObject* parent = nullptr);
  ~TMetaDomain() override;

  virtual void GetAsKeyword(QString& text) { text = QStringLiteral("AS"); }
  virtual void GetConstraintsClause(QString& text);
  virtual void GetDefaultClause(QString& text);
  virtual void GetNotNullClause(QString& text);
  virtual void GetDataTypeText(QString& text);
  virtual void LoadCheckFromQuery(TEngQuery* query, int flags);
  // Names the object "VALUE", the placeholder of a domain check.
  virtual void NameCheckValue(TVGObject* object);
  // Checks live in a list of the domain only where this answers True (False here).
  virtual bool SupportsChecks() { return false; }

  TMetaDataType* GetDomainDataType() const { return FDataType; }
  TMetaObjectList* GetChecks() const { return FChecks.get(); }
  const QString& GetDefaultValue() const { return FDefaultValue; }
  bool HasDefault() const { return !FDefaultValue.isEmpty() && FDefaultValue != UnloadedDefault(); }
  bool GetNotNull() const { return FNotNull; }
  void SetDefault(const QString& value);
  void SetNotNullable(bool value);
  void RefreshChecks(int flags);
  void GetDataTypeName(QString& text);
  int GetDataTypeSize();
  int GetDataTypePrecision();

  // --- Overrides
  // The check list when supported.
  void CreateChildLists() override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  // The data type reads its columns from the same row.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetInfoText(QString& text) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("DOMAIN"); }

 protected:
  // The data type made anew for the object's class as it is now (TMetaDataType::Remake).
  void RecreateDataType();

 private:
  TOwned<TMetaObjectList> FChecks;
  TOwned<TCustomObjectProperties> FDataTypeOwner;
  TMetaDataType* FDataType = nullptr;
  QString FDefaultValue;
  bool FNotNull = false;
};

// The domain state kept for cancel and undo: the flags, the default and the data type's keeper.
class TMetaDomainKeeper : public TMetaTypedObjectKeeper {
  VG_CLASS(TMetaDomainKeeper, TMetaTypedObjectKeeper)
 public:
  using TMetaTypedObjectKeeper::TMetaTypedObjectKeeper;
  bool NotNull = false;
  QString DefaultValue;
};
