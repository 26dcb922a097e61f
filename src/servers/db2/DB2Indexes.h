#pragma once
// The DB2 objects below a table: indexes with their parts, foreign keys with their parts, and
// triggers. Primary and unique keys are what a comparison takes as its default key columns on a
// DB2 target, so their kind must load exactly: UNIQUERULE P is the primary key; U on a
// system-required regular index is a unique constraint, on any other index a unique index.
//
// Contract:
// - Loading never fails on a missing or odd catalog column: codes read 0, flags false, numbers 0.
// - Index, key and rule statements are the framework's; DB2 adds the index display name (schema
//   and name), RENAME INDEX and the referenced-table resolution of a foreign key.
// - A trigger's body is its action alone (what follows DB2SQL, else FOR EACH ROW/STATEMENT); its
//   correlation names are read from the REFERENCING clause and written back by GetDefinition, as
//   are its events: several of them ("INSERT OR UPDATE OR DELETE") and the columns of UPDATE OF.
//
// Threads: the metadata model's (one thread at a time).

#include "DB2DisplayProperties.h"
#include "DBACoreEngine.h"

#include <QString>
#include <QStringList>

class TDB2Index : public TMetaIndex {
 public:
  struct TClassMethods : TMetaIndex::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2IndexDisplayProperties::ClassRef();
    }
    // The key columns and the INCLUDE columns.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TDB2Index, TMetaIndex)
 public:
  using TMetaIndex::TMetaIndex;

  // REG 0, CLUS 1, DIM 2, BLOK 3, XPTH 4, XRGN 5, XVIL 6, XVIP 7 (case ignored); 0 otherwise.
  static int IndexTypeFromText(const QString& text);
  int GetIndexType() const { return FIndexType; }
  bool IsRegular() const { return FIndexType == 0; }
  bool IsXmlIndex() const { return FIndexType >= 4 && FIndexType <= 7; }
  const QString& GetIndexSchema() const { return FIndexSchema; }
  void SetIndexSchema(const QString& value) { FIndexSchema = value; }
  bool GetReverseScans() const { return FReverseScans; }
  int GetPercentFree() const { return FPercentFree; }
  int GetMinPercentUsed() const { return FMinPercentUsed; }
  const QString& GetMinPercentUsedText() const { return FMinPercentUsedText; }

  // A constraint index: the base name; any other: schema.name, the schema quoted where needed.
  QString GetDisplayName(int mode) override;
  void GetInlineDefinition(QString& text) override;
  bool NeedsRecreate() override { return !IsOnlyCommentChanged(); }
  void GetRenameScript(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool ReadIsPrimaryFromQuery(TEngQuery* query) override;
  bool ReadIsUniqueConstraintFromQuery(TEngQuery* query) override;
  bool ReadIsUniqueFromQuery(TEngQuery* query) override;
  bool SupportsDescendingColumns() override { return true; }
  bool SupportsIncludedColumns() override { return true; }

 private:
  int FIndexType = 0;
  QString FIndexSchema;
  bool FReverseScans = false;
  int FPercentFree = 0;
  int FMinPercentUsed = 0;
  QString FMinPercentUsedText;
};

// An index column: COLUMN_ORDER "D" is descending, anything else ascending.
class TDB2IndexPart : public TMetaIndexPart {
  VG_OBJECT(TDB2IndexPart, TMetaIndexPart)
 public:
  using TMetaIndexPart::TMetaIndexPart;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool SupportsSortOrder() override { return true; }
};

// The parts of an index: not name-indexed, so a column may stand in it more than once.
class TDB2IndexParts : public TMetaIndexParts {
  VG_OBJECT(TDB2IndexParts, TMetaIndexParts)
 public:
  using TMetaIndexParts::TMetaIndexParts;
  bool IsNameIndexed() override { return false; }
};

// A foreign key: its referenced table is REFTABSCHEMA.REFTABNAME, resolved to the loaded table
// (else nickname) of that name; its rules come from DELACT and UPDACT.
class TDB2ForeignKey : public TMetaForeignKey {
 public:
  struct TClassMethods : TMetaForeignKey::TClassMethods {
    // DB2 writes both the ON DELETE and the ON UPDATE rule.
    bool SupportsRule(int, int) const override { return true; }
  };
  VG_OBJECT(TDB2ForeignKey, TMetaForeignKey)
 public:
  using TMetaForeignKey::TMetaForeignKey;
  // The rules DB2 offers: on delete NO ACTION, RESTRICT, CASCADE, SET NULL; on update NO ACTION,
  // RESTRICT.
  static QList<quint8> GetSupportedRules(int kind);
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "CONSTRAINT" for COMMENT ON (3), the base word otherwise.
  void GetTypeKeyword(int purpose, QString& text) override;
};

// A foreign-key column, with its referenced column from REFFIELDNAME.
class TDB2ForeignKeyPart : public TMetaForeignKeyPart {
  VG_OBJECT(TDB2ForeignKeyPart, TMetaForeignKeyPart)
 public:
  using TMetaForeignKeyPart::TMetaForeignKeyPart;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// A trigger of a table or view.
class TDB2Trigger : public TMetaTrigger {
  VG_OBJECT(TDB2Trigger, TMetaTrigger)
 public:
  // A new trigger is BEFORE, ROW, INSERT.
  explicit TDB2Trigger(TVGObject* parent = nullptr);

  // 1 AFTER, 2 BEFORE, 3 INSTEAD OF.
  int GetTiming() const { return FTiming; }
  void SetTiming(int value) { FTiming = value; }
  // 1 STATEMENT, 2 ROW.
  int GetGranularity() const { return FGranularity; }
  void SetGranularity(int value) { FGranularity = value; }
  // teInsert, teUpdate or teDelete: the first of the trigger's events (a trigger of several events,
  // "INSERT OR UPDATE OR DELETE", holds them all in the events of the base).
  int GetEvent() const;
  // The one event.
  void SetEvent(int event);
  // The columns of "UPDATE OF", as written; empty for an update of any column.
  QStringList UpdateColumns;
  // The events and the UPDATE OF columns from the event clause of a CREATE TRIGGER text (between
  // the timing and ON); false, and nothing changed, when the text has no such clause.
  bool ParseEvents(const QString& text);
  // "INSERT OR UPDATE OF A, B OR DELETE": the events in DB2's order, the UPDATE OF columns.
  QString GetEventClause() const;
  static QString TimingKeyword(int timing);
  static QString TimingCaption(int timing);
  static QString GranularityKeyword(int granularity);
  static QString GranularityCaption(int granularity);
  static QString EventKeyword(int event);

  const QString& GetTriggerSchema() const { return FTriggerSchema; }
  // 1 valid, 2 inoperative.
  int GetValidity() const { return FValidity; }
  const QString& GetCreateTime() const { return FCreateTime; }
  const QString& GetFunctionPath() const { return FFunctionPath; }
  const QString& GetQualifier() const { return FQualifier; }
  QString NewRowName;
  QString OldRowName;
  QString NewTableName;
  QString OldTableName;

  // Reads the correlation names of the REFERENCING clause of a CREATE TRIGGER text.
  void ParseCorrelationNames(const QString& text);
  // The action of a CREATE TRIGGER text: after DB2SQL, else after the granularity keyword.
  QString ExtractAction(const QString& text);

  void Assign(TObject* source) override;
  QString GetDisplayName(int mode) override;
  void GetDefinition(QString& text) override;
  bool NeedsRecreate() override { return !IsOnlyCommentChanged(); }
  bool RecreateOnRename() override { return true; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetNewRowAlias(QString& text) override;
  void GetOldRowAlias(QString& text) override;

 private:
  int FTiming = 2;
  int FGranularity = 2;
  QString FTriggerSchema;
  int FValidity = 0;
  QString FCreateTime;
  QString FFunctionPath;
  QString FQualifier;
};
