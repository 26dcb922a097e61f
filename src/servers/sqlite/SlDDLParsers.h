#pragma once
// Readers of SQLite CREATE TABLE, CREATE INDEX and CREATE TRIGGER texts driven by three small
// grammars. Each text is parsed bottom-up in the manner of an LALR parser: every completed rule is
// "reduced" in parse order (children before their parent, left to right), and the reader reacts to
// the reductions of a few named rules ("<field_name>", "<conflict_algorithm>", ...) by setting
// properties of its target object. A reduction carries the texts of the rule's own terminals
// joined by one blank.
//
// The grammars cover what SQLite stores for the plain forms only: a table's columns with at most
// five of PRIMARY KEY, NOT NULL, UNIQUE, DEFAULT <word or number> and COLLATE, and UNIQUE or
// PRIMARY KEY table constraints; an index on plain columns; a trigger header. Anything else
// (FOREIGN KEY, CHECK, REFERENCES, expressions, a qualified table name) ends the parse; what was
// set before stays set, and no error reaches the caller. The trigger grammar skips a WHEN line
// and the BEGIN ... END body as comments.
//
// The table, index and named-constraint readers are shared: SharedSlParsers() makes one of each on
// first use, a caller sets the target and analyses a text. They hold per-text state, so they are
// used from the metadata model's thread only. A trigger reader is made per trigger load.
//
//   TSlTableParser& parser = SharedSlParsers().Table;
//   parser.SetTarget(table);  // its columns loaded
//   parser.Analyse(createText);

#include "SlObjects.h"
#include "uObject.h"

#include <QString>
#include <QStringList>

#include <memory>

// The analysing base of the three readers. The target is not owned; it is forgotten when it is
// destroyed.
class TSlCommonParser : public TObject {
  VG_CLASS(TSlCommonParser, TObject)
 public:
  TSlCommonParser();
  ~TSlCommonParser() override;

  TMetaObject* GetTarget() const { return FTarget; }
  void SetTarget(TMetaObject* target);
  // Parses the text with the reader's grammar, calling OnReduction for every reduction until the
  // end or the first lexical or syntax error.
  void Analyse(const QString& text);

  // "CREATETABLE", "CreateIndex" or "SQLITECREATETRIGGER".
  virtual QString GetGrammarName() const = 0;

 protected:
  // Called before the first reduction of a text.
  virtual void BeginAnalysis() {}
  virtual void OnReduction(const QString& rule, const QString& text) = 0;

 private:
  void TargetDestroyed(TObject* sender);
  TMetaObject* FTarget = nullptr;
};

// Sets the column constraints of a table's loaded columns.
class TSlTableParser : public TSlCommonParser {
  VG_CLASS(TSlTableParser, TSlCommonParser)
 public:
  QString GetGrammarName() const override { return QStringLiteral("CREATETABLE"); }

 protected:
  void BeginAnalysis() override;
  void OnReduction(const QString& rule, const QString& text) override;

 private:
  TSlField* FCurrentField = nullptr;
  // 100 after PRIMARY KEY, 104 after NOT NULL, 105 after UNIQUE, -1 after another constraint.
  int FPendingClause = -1;
};

// Sets the unique kind of an index and the sort order and collation of its loaded parts.
class TSlIndexParser : public TSlCommonParser {
  VG_CLASS(TSlIndexParser, TSlCommonParser)
 public:
  QString GetGrammarName() const override { return QStringLiteral("CreateIndex"); }

 protected:
  void BeginAnalysis() override { FCurrentPart = nullptr; }
  void OnReduction(const QString& rule, const QString& text) override;

 private:
  TSlIndexPart* FCurrentPart = nullptr;
};

// Sets a trigger's name, timing, event, UPDATE OF columns and FOR EACH STATEMENT flag. The caller
// clears the update columns first.
class TSlTriggerParser : public TSlCommonParser {
  VG_CLASS(TSlTriggerParser, TSlCommonParser)
 public:
  QString GetGrammarName() const override { return QStringLiteral("SQLITECREATETRIGGER"); }

 protected:
  void OnReduction(const QString& rule, const QString& text) override;
};

// Reads a table's CREATE text for the named table constraint whose columns are the parts of the
// target index, and gives the index that constraint's name.
class TSlNamedConstraintParser : public TSlCommonParser {
  VG_CLASS(TSlNamedConstraintParser, TSlCommonParser)
 public:
  QString GetGrammarName() const override { return QStringLiteral("CREATETABLE"); }

 protected:
  void BeginAnalysis() override;
  void OnReduction(const QString& rule, const QString& text) override;

 private:
  QString FConstraintName;
  bool FCollecting = false;
  QStringList FColumns;
};

// The readers the table and index loads share.
struct TSlSharedParsers {
  TSlTableParser Table;
  TSlIndexParser Index;
  TSlNamedConstraintParser NamedConstraint;
};
TSlSharedParsers& SharedSlParsers();
