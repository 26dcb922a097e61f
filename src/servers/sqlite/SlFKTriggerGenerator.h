#pragma once
// The triggers that emulate one foreign key where SQLite does not enforce it (old libraries, or
// enforcement switched off): on the key's own table a BEFORE INSERT and a BEFORE UPDATE OF trigger
// refuse a row whose parent row does not exist; on the referenced table a BEFORE DELETE and an
// AFTER UPDATE OF trigger refuse (or cascade) a change that would leave child rows without their
// parent. The generator only writes the CREATE TRIGGER script; it executes nothing and leaves the
// tables as they were.
//
// Trigger names come from templates with the placeholders %PARENT%, %CHILD%, %PARENT_FIELDS% and
// %CHILD_FIELDS% (the column names joined by "_"). Table and column names in the trigger bodies are
// quoted by the database; the RAISE message is an SQL literal with its quotes doubled.
//
// Threads: the metadata model's.

#include "SlObjects.h"

// %CHILD%_%CHILD_FIELDS%_bi_fk_%PARENT% and its three companions.
QString GetDefaultInsertTriggerName();
QString GetDefaultUpdateTriggerName();
QString GetDefaultRefDeleteTriggerName();
QString GetDefaultRefUpdateTriggerName();

// The template with its placeholders filled for the key.
QString ExpandForeignKeyTriggerName(TSlForeignKey* key, const QString& nameTemplate);

class TSlForeignTriggerMakerOptions : public TObject {
  VG_CLASS(TSlForeignTriggerMakerOptions, TObject)
 public:
  TSlForeignTriggerMakerOptions(const QString& nameTemplate, bool cascade)
      : NameTemplate(nameTemplate), Cascade(cascade) {}
  QString NameTemplate;
  bool Cascade = false;
};

// Fills one trigger for one key. Key, options and trigger are not owned.
class TSlForeignTriggerMaker : public TObject {
  VG_CLASS(TSlForeignTriggerMaker, TObject)
 public:
  TSlForeignTriggerMaker(TSlForeignKey* key, TSlForeignTriggerMakerOptions* options, TSlTrigger* trigger)
      : Key(key), Options(options), Trigger(trigger) {}
  // Name, timing, event, columns and body; nothing unless key and options are set and CanMake.
  void Make();
  virtual void BuildBody(QString& text) = 0;
  virtual void SetupTrigger() {}
  virtual bool CanMake() { return true; }

  TSlForeignKey* Key;
  TSlForeignTriggerMakerOptions* Options;
  TSlTrigger* Trigger;

 protected:
  // The template with its placeholders filled.
  QString ExpandName();
  // "<EVENT> statement conflicted with COLUMN REFERENCE constraint [<child> -> <parent>]."
  QString Message();
  // "SELECT CASE WHEN [G AND ](SELECT 1 FROM T WHERE C) IS [NOT ]NULL THEN RAISE(ABORT, 'M') END",
  // the guard G limiting the check to the rows it concerns.
  QString CheckBody(const QString& table, const QString& condition, bool childrenExist,
                    const QString& guard = QString());
  QString Quote(const QString& name);
  // The key's table is its referenced table.
  bool SelfReferencing();
  // "row.c1 IS row.r1 AND ...": the row references itself through the given key columns.
  QString SameRow(const QStringList& columns, const QString& row);
  // Column i of the key and its referenced column, quoted.
  QStringList KeyColumns();
  QStringList ReferencedColumns();
};

class TSlSelfForeignTriggerMaker : public TSlForeignTriggerMaker {
  VG_CLASS(TSlSelfForeignTriggerMaker, TSlForeignTriggerMaker)
 public:
  using TSlForeignTriggerMaker::TSlForeignTriggerMaker;
  // The parent row must exist.
  void BuildBody(QString& text) override;
};

class TSlSelfInsertForeignTriggerMaker : public TSlSelfForeignTriggerMaker {
  VG_CLASS(TSlSelfInsertForeignTriggerMaker, TSlSelfForeignTriggerMaker)
 public:
  using TSlSelfForeignTriggerMaker::TSlSelfForeignTriggerMaker;
  void SetupTrigger() override;
};

class TSlSelfUpdateForeignTriggerMaker : public TSlSelfForeignTriggerMaker {
  VG_CLASS(TSlSelfUpdateForeignTriggerMaker, TSlSelfForeignTriggerMaker)
 public:
  using TSlSelfForeignTriggerMaker::TSlSelfForeignTriggerMaker;
  void SetupTrigger() override;
};

// Triggers on the referenced table: made only when that table is known as an object.
class TSlRefForeignTriggerMaker : public TSlForeignTriggerMaker {
  VG_CLASS(TSlRefForeignTriggerMaker, TSlForeignTriggerMaker)
 public:
  using TSlForeignTriggerMaker::TSlForeignTriggerMaker;
  bool CanMake() override;

 protected:
  // The pairs "child = <row>.parent".
  QStringList Pairs(const QString& row);
  // The pairs, and for a self-referencing key the row itself left out.
  QStringList ChildPairs(const QString& row);
  // For an update, only when the key's value changed.
  QString ChildrenExistBody(bool keyChanged = false);
  // "UPDATE child SET <key columns> = NULL or their defaults WHERE <pairs with OLD>", for an
  // update only where the key's value changed.
  QString SetBody(bool toDefault, bool keyChanged);
  // "(OLD.a IS NOT NEW.a OR ...)": the referenced columns' value changed.
  QString KeyChanged();
};

class TSlRefDeleteForeignTriggerMaker : public TSlRefForeignTriggerMaker {
  VG_CLASS(TSlRefDeleteForeignTriggerMaker, TSlRefForeignTriggerMaker)
 public:
  using TSlRefForeignTriggerMaker::TSlRefForeignTriggerMaker;
  void SetupTrigger() override;
  void BuildBody(QString& text) override { text = ChildrenExistBody(); }
};

class TSlRefDeleteCascadeForeignTriggerMaker : public TSlRefDeleteForeignTriggerMaker {
  VG_CLASS(TSlRefDeleteCascadeForeignTriggerMaker, TSlRefDeleteForeignTriggerMaker)
 public:
  using TSlRefDeleteForeignTriggerMaker::TSlRefDeleteForeignTriggerMaker;
  void BuildBody(QString& text) override;
};

class TSlRefUpdateForeignTriggerMaker : public TSlRefForeignTriggerMaker {
  VG_CLASS(TSlRefUpdateForeignTriggerMaker, TSlRefForeignTriggerMaker)
 public:
  using TSlRefForeignTriggerMaker::TSlRefForeignTriggerMaker;
  void SetupTrigger() override;
  void BuildBody(QString& text) override { text = ChildrenExistBody(true); }
};

class TSlRefUpdateCascadeForeignTriggerMaker : public TSlRefUpdateForeignTriggerMaker {
  VG_CLASS(TSlRefUpdateCascadeForeignTriggerMaker, TSlRefUpdateForeignTriggerMaker)
 public:
  using TSlRefUpdateForeignTriggerMaker::TSlRefUpdateForeignTriggerMaker;
  void BuildBody(QString& text) override;
};

// ON DELETE SET NULL / SET DEFAULT: the child rows of the deleted key get NULL, or their columns'
// defaults, in the key's columns.
class TSlRefDeleteSetForeignTriggerMaker : public TSlRefDeleteForeignTriggerMaker {
  VG_CLASS(TSlRefDeleteSetForeignTriggerMaker, TSlRefDeleteForeignTriggerMaker)
 public:
  TSlRefDeleteSetForeignTriggerMaker(TSlForeignKey* key, TSlForeignTriggerMakerOptions* options,
                                     TSlTrigger* trigger, bool toDefault)
      : TSlRefDeleteForeignTriggerMaker(key, options, trigger), ToDefault(toDefault) {}
  void BuildBody(QString& text) override { text = SetBody(ToDefault, false); }
  bool ToDefault;
};

// ON UPDATE SET NULL / SET DEFAULT, for the child rows of a key whose value changed.
class TSlRefUpdateSetForeignTriggerMaker : public TSlRefUpdateForeignTriggerMaker {
  VG_CLASS(TSlRefUpdateSetForeignTriggerMaker, TSlRefUpdateForeignTriggerMaker)
 public:
  TSlRefUpdateSetForeignTriggerMaker(TSlForeignKey* key, TSlForeignTriggerMakerOptions* options,
                                     TSlTrigger* trigger, bool toDefault)
      : TSlRefUpdateForeignTriggerMaker(key, options, trigger), ToDefault(toDefault) {}
  void BuildBody(QString& text) override { text = SetBody(ToDefault, true); }
  bool ToDefault;
};

// Runs the four makers on four triggers; nothing is owned. The key's own ON DELETE and ON UPDATE
// actions (CASCADE, SET NULL, SET DEFAULT) are emulated as the key states them; the cascade
// options add cascading to a key without an action.
class TSlForeignTriggerGenerator : public TObject {
  VG_CLASS(TSlForeignTriggerGenerator, TObject)
 public:
  void Generate();
  TSlForeignKey* Key = nullptr;
  TSlForeignTriggerMakerOptions* InsertOptions = nullptr;
  TSlForeignTriggerMakerOptions* UpdateOptions = nullptr;
  TSlForeignTriggerMakerOptions* RefDeleteOptions = nullptr;
  TSlForeignTriggerMakerOptions* RefUpdateOptions = nullptr;
  TSlTrigger* InsertTrigger = nullptr;
  TSlTrigger* UpdateTrigger = nullptr;
  TSlTrigger* RefDeleteTrigger = nullptr;
  TSlTrigger* RefUpdateTrigger = nullptr;
};

// The CREATE TRIGGER script of the key's four triggers: parent update, parent delete, child
// insert, child update, a blank line apart; the parent's two are left out when the referenced
// table is not known as an object.
QString BuildForeignKeyTriggerScript(TSlForeignKey* key, const QString& insertTemplate,
                                     const QString& updateTemplate, const QString& refDeleteTemplate,
                                     const QString& refUpdateTemplate, bool cascadeDelete,
                                     bool cascadeUpdate);
