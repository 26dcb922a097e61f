#pragma once
// The SQLite table-level object kinds as far as the CREATE text readers need them: tables with
// columns, views, indexes with their parts, triggers and foreign keys. Each kind keeps the facts
// the readers find in its CREATE text (SlDDLParsers.h); loading, scripts and editing of these
// kinds build on them.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"
#include "SlDDLRoutines.h"

// A column of an SQLite table, with the column constraints its CREATE text gives it. Conflict
// algorithms are numbers of SQLiteConflictAlgorithms (0 the default).
class TSlField : public TMetaField {
 public:
  struct TClassMethods : TMetaField::TClassMethods {
    int GetObjectType() const override { return otField; }
  };
  VG_OBJECT(TSlField, TMetaField)
 public:
  using TMetaField::TMetaField;
  bool IsPrimaryKey() override { return PrimaryKey; }
  // Every constraint setting back to none (the primary-key flag and the type name stay).
  void ResetConstraints();

  QString TypeName;
  bool PrimaryKey = false;
  int PrimaryKeyConflict = 0;
  bool NotNull = false;
  int NotNullConflict = 0;
  bool Unique = false;
  int UniqueConflict = 0;
  QString Collation;
  bool AutoIncrement = false;
};

class TSlTable : public TMetaTable {
 public:
  struct TClassMethods : TMetaTable::TClassMethods {
    int GetObjectType() const override { return otTable; }
  };
  VG_OBJECT(TSlTable, TMetaTable)
 public:
  using TMetaTable::TMetaTable;
  bool SupportsForeignKeys() override { return true; }
  bool SupportsIndexes() override { return true; }
  bool SupportsTriggers() override { return true; }
  TSlField* FindSlField(const QString& name);
};

class TSlView : public TMetaView {
 public:
  struct TClassMethods : TMetaView::TClassMethods {
    int GetObjectType() const override { return otView; }
  };
  VG_OBJECT(TSlView, TMetaView)
 public:
  using TMetaView::TMetaView;
  bool SupportsTriggers() override { return true; }
};

// One column term of an index.
class TSlIndexPart : public TMetaIndexPart {
  VG_OBJECT(TSlIndexPart, TMetaIndexPart)
 public:
  using TMetaIndexPart::TMetaIndexPart;
  bool Descending = false;
  QString Collation;
};

class TSlIndexParts : public TMetaIndexParts {
  VG_OBJECT(TSlIndexParts, TMetaIndexParts)
 public:
  using TMetaIndexParts::TMetaIndexParts;
  bool IsPositionSignificant() override { return true; }
};

class TSlIndex : public TMetaIndex {
 public:
  struct TClassMethods : TMetaIndex::TClassMethods {
    int GetObjectType() const override { return otIndex; }
  };
  VG_OBJECT(TSlIndex, TMetaIndex)
 public:
  explicit TSlIndex(TVGObject* parent = nullptr);
  ~TSlIndex() override;
  TMetaObjectList* GetParts() const { return FParts.get(); }
  TSlIndexPart* FindPart(const QString& name);
  // A new part of that name at the end of the part list.
  TSlIndexPart* AddPart(const QString& name);

  bool Unique = false;
  // The name given in the table's CREATE text to the constraint the index serves; empty when the
  // constraint is unnamed or the index is a plain one.
  QString ConstraintName;

 private:
  TOwned<TMetaObjectList> FParts;
};

class TSlTrigger : public TMetaTrigger {
 public:
  struct TClassMethods : TMetaTrigger::TClassMethods {
    int GetObjectType() const override { return otTrigger; }
  };
  VG_OBJECT(TSlTrigger, TMetaTrigger)
 public:
  using TMetaTrigger::TMetaTrigger;
  // sttBefore, sttAfter, sttInsteadOf.
  int Timing = sttBefore;
  // The number of SQLiteTriggerEvents.
  int Event = 0;
  // The columns of UPDATE OF, joined by ", ".
  QString UpdateColumns;
  bool ForEachStatement = false;
};

// Foreign keys carry the numeric id PRAGMA foreign_key_list gives them.
class TSlForeignKey : public TMetaForeignKey {
 public:
  struct TClassMethods : TMetaForeignKey::TClassMethods {
    int GetObjectType() const override { return otForeignKey; }
  };
  VG_OBJECT(TSlForeignKey, TMetaForeignKey)
 public:
  using TMetaForeignKey::TMetaForeignKey;
};
