#pragma once
// Indexes and foreign keys of MySQL tables. TMyIndex carries its index type (simple, unique,
// full-text, spatial) and, per column, the prefix length; the PRIMARY index is the primary key
// and is listed first. TMyForeignKey reads its referenced table and, from 5.1, its referential
// actions from the catalog; older servers have no catalog table of actions (and the oldest none
// of foreign keys), so ParseForeignKeyClauses takes the FOREIGN KEY clauses out of the table's
// SHOW CREATE TABLE text.
//
// Comparison: the primary-key index gives the comparison engine its default key columns.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MetaEnum.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"

#include <vector>

// --- Index type
class TMyIndexTypeCustomState : public TCustomObjectState {
  VG_OBJECT(TMyIndexTypeCustomState, TCustomObjectState)
 public:
  using TCustomObjectState::TCustomObjectState;
};
VG_OBJECT_STATE(TMySimpleIndexTypeState, TMyIndexTypeCustomState, "", "langSimple", "Simple", 1);
VG_OBJECT_STATE(TMyUniqueIndexTypeState, TMyIndexTypeCustomState, "UNIQUE", "langUnique", "Unique", 2);
VG_OBJECT_STATE(TMyFullTextIndexTypeState, TMyIndexTypeCustomState, "FULLTEXT", "langFullText", "Full text",
                3);
VG_OBJECT_STATE(TMySpatialIndexTypeState, TMyIndexTypeCustomState, "SPATIAL", "langSpatial", "Spatial", 4);

class TMyIndexType : public TMetaEnum {
  VG_OBJECT(TMyIndexType, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  void FillStateClasses(TVGClassList& classes) override;
  // Not a clause of its own: the index writes the keyword before INDEX.
  bool IsScripted() override { return false; }
  // INDEX_TYPE: BTREE is simple or unique by NON_UNIQUE, FULLTEXT and SPATIAL their own; any
  // other value (HASH) leaves the state.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool IsUnique() { return StateIs(TMyUniqueIndexTypeState::ClassRef()); }
  bool IsFullText() { return StateIs(TMyFullTextIndexTypeState::ClassRef()); }
  bool IsSpatial() { return StateIs(TMySpatialIndexTypeState::ClassRef()); }
};

class TMyIndexProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMyIndexProperties, TCustomMetaObjectProperties)
 public:
  explicit TMyIndexProperties(TVGObject* parent = nullptr);
  TMyIndexType* GetIndexType() const { return static_cast<TMyIndexType*>(GetProperty(0)); }
  // The table's engine is MyISAM, or InnoDB from 5.6.
  bool AllowsFullText();
  // From 5.0 on MyISAM tables, or InnoDB tables of MariaDB 10.2.2.
  bool AllowsSpatial();
};

// --- Index parts
// The prefix length of an index column: "(n)" when at least 1.
class TMyIndexPartLengthProperty : public TIntegerObjectProperty {
  VG_OBJECT(TMyIndexPartLengthProperty, TIntegerObjectProperty)
 public:
  using TIntegerObjectProperty::TIntegerObjectProperty;
  void GetSQLClause(QString& text) override;
  // SUB_PART, 0 when empty or not a number.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TMyIndexPartProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMyIndexPartProperties, TCustomMetaObjectProperties)
 public:
  explicit TMyIndexPartProperties(TVGObject* parent = nullptr);
  void GetSeparator(QString& text) override { text = QStringLiteral(" "); }
  TMyIndexPartLengthProperty* GetLength() const {
    return static_cast<TMyIndexPartLengthProperty*>(GetProperty(0));
  }
};

class TMyIndexPart : public TMetaIndexPart {
 public:
  struct TClassMethods : TMetaIndexPart::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TMyIndexPartProperties::ClassRef(); }
  };
  VG_OBJECT(TMyIndexPart, TMetaIndexPart)
 public:
  using TMetaIndexPart::TMetaIndexPart;
  TMyIndexPartLengthProperty* GetLength() {
    return static_cast<TMyIndexPartProperties*>(GetProperties())->GetLength();
  }
  // The column followed directly by the prefix length: `name`(10).
  void GetColumnText(QString& text) override;
  // Every version takes DESC after an index column; those that keep it (MariaDB 10.8, MySQL 8.0)
  // report it in the catalog, so a descending part is written only where the server keeps one.
  bool SupportsSortOrder() override { return true; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// --- Indexes
class TMyIndex : public TMetaIndex {
 public:
  struct TClassMethods : TMetaIndex::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TMyIndexProperties::ClassRef(); }
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TMyIndex, TMetaIndex)
 public:
  using TMetaIndex::TMetaIndex;
  TMyIndexProperties* GetMyProperties() { return static_cast<TMyIndexProperties*>(GetProperties()); }
  TMyIndexType* GetIndexType() { return GetMyProperties()->GetIndexType(); }
  bool WasPrimary() const { return FWasPrimary; }

  void GetInfoText(QString& text) override;
  bool NeedsRecreate() override { return true; }
  // A non-primary index is renamed in place from 5.7.
  bool RecreateOnRename() override;
  // DROP PRIMARY KEY for the loaded primary key (even renamed); else DROP <kind> <name>.
  void GetDropScript(QString& text, bool cascade) override;
  void GetRenameScript(QString& text) override;
  void StoreOriginalState() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool ReadIsPrimaryFromQuery(TEngQuery* query) override;
  bool ReadIsUniqueConstraintFromQuery(TEngQuery*) override { return false; }
  bool ReadIsUniqueFromQuery(TEngQuery* query) override;
  void GetIndexTypeKeyword(QString& text) override;

 private:
  bool FWasPrimary = false;
};

// Primary keys first, then by name.
class TMyIndexComparer : public TVGObjectComparer {
  VG_CLASS(TMyIndexComparer, TVGObjectComparer)
 public:
  using TVGObjectComparer::TVGObjectComparer;
  int Compare(TVGObject* a, TVGObject* b) override;
};

class TMyIndexes : public TMetaIndexes {
 public:
  struct TClassMethods : TMetaIndexes::TClassMethods {
    TVGObjectComparerClass GetComparerClass() const override {
      return TVGObjectComparerClass::Of<TMyIndexComparer>();
    }
  };
  VG_OBJECT(TMyIndexes, TMetaIndexes)
 public:
  using TMetaIndexes::TMetaIndexes;
  bool IsFolderList() override { return true; }
  // Index names are never case-sensitive on the server, whatever it does with table names.
  int CompareNames(const QString& a, const QString& b) override {
    return QString::compare(a, b, Qt::CaseInsensitive);
  }
};

// --- Foreign keys
// One FOREIGN KEY clause of a CREATE TABLE text. Actions are the framework's rule codes.
struct TForeignMetaData {
  QString ReferencedTable;
  QString ReferencedDatabase;
  QStringList ReferencedColumns;
  QStringList Columns;
  quint8 DeleteAction = frRestrict;
  quint8 UpdateAction = frRestrict;
  QString ConstraintName;
};
using TForeignMetaDataList = std::vector<TForeignMetaData>;

// The FOREIGN KEY clauses of a CREATE TABLE text, in order (recognised only after a comma).
void ParseForeignKeyClauses(const QString& text, TForeignMetaDataList& list);

class TMyForeignKeyPart : public TMetaForeignKeyPart {
  VG_OBJECT(TMyForeignKeyPart, TMetaForeignKeyPart)
 public:
  using TMetaForeignKeyPart::TMetaForeignKeyPart;
  // The inherited load, then REFERENCED_COLUMN_NAME.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TMyForeignKey : public TMetaForeignKey {
 public:
  struct TClassMethods : TMetaForeignKey::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    // NO ACTION, RESTRICT, CASCADE and SET NULL on every version.
    bool SupportsRule(int, int) const override { return true; }
    quint8 GetDefaultDeleteRule() const override { return frRestrict; }
    quint8 GetDefaultUpdateRule() const override { return frRestrict; }
  };
  VG_OBJECT(TMyForeignKey, TMetaForeignKey)
 public:
  using TMetaForeignKey::TMetaForeignKey;
  // The referenced table; from 5.1 the rules.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "ALTER TABLE t\r\n  DROP FOREIGN KEY name;".
  void GetDropScript(QString& text, bool cascade) override;
};

class TMyForeignKeys : public TMetaForeignKeys {
  VG_OBJECT(TMyForeignKeys, TMetaForeignKeys)
 public:
  using TMetaForeignKeys::TMetaForeignKeys;
  // Constraint names are never case-sensitive on the server, whatever it does with table names.
  int CompareNames(const QString& a, const QString& b) override {
    return QString::compare(a, b, Qt::CaseInsensitive);
  }
  // Only tables that can be referenced (InnoDB) take new keys.
  bool CanAcceptItems() override;
  // The rules of the loaded keys from the table's SHOW CREATE TABLE text (keys not found there
  // keep theirs).
  void ApplyActionsFromDefinition();
  // The keys rebuilt from the table's SHOW CREATE TABLE text (servers without a catalog of keys).
  void RebuildFromDefinition();
};
