#pragma once
// The productions of the statement classification grammar (TSAGrammar, uSACommonSQL).
//
// Classification reads only the head of a statement: its operation word(s), the object type
// word(s) and the object name after them; the rest of the text is never examined. Every statement
// form is one alternative of the root choice (TSASQLStatement), built for one (operation, object
// type) pair from the texts of the grammar's two maps:
//
//   TSAStatement        operation  TSAIgnoreList  object-type  [trailing words]  identifier
//   TSACommonStatement  operation  [leading words]  object-type  [trailing words]  identifier
//   TSADMLStatement     operation  identifier
//   TSAMiscStatement    operation
//
// A multi-word text ("INSERT INTO", "EXTERNAL FUNCTION") becomes a reserved production of its
// words, a single word a reserved terminal, so these words cannot be identifiers. Optional
// leading and trailing words are any sequence of the listed words, in any order.

#include "uSymbol.h"

#include <QString>

class TSAGrammar;

class TSACustomProduction : public TProduction {
  VG_SYMBOL(TSACustomProduction, TProduction)
 protected:
  // The classification grammar the production belongs to.
  TSAGrammar& SAGrammar() const;
};

// A production that stands for one classified statement form.
class TSAProduction : public TSACustomProduction {
  VG_SYMBOL(TSAProduction, TSACustomProduction)
 public:
  TSAProduction(TProduction* owner, int objectType, int operation);
  void Assign(const TObject* source) override;
  // "Class(OPERATION OBJECTTYPE)" with the texts of the grammar's maps: distinct for every
  // alternative of a grammar, which the match memo needs.
  QString GetText() const override;

  virtual int GetObjectTypeCode() const { return FObjectType; }
  // The object name as written, quotes included; empty for forms without a name.
  virtual QString GetObjectName() const { return QString(); }
  virtual int GetOperationCode() const { return FOperation; }

 protected:
  // Appends the words: a reserved terminal for one, a reserved production for several.
  void AddWords(TSymbols& rule, const QString& words);
  // The text of the last matched child when it is an identifier; empty otherwise.
  QString LastIdentifierText() const;

 private:
  int FObjectType = 0;
  int FOperation = 0;
};

// operation, anything up to the object type word, object type, [trailing words], identifier.
class TSAStatement : public TSAProduction {
  VG_CLASS(TSAStatement, TSAProduction)
 public:
  TSAStatement(TProduction* owner, int objectType, int operation, const QString& trailingWords);
  void Assign(const TObject* source) override;
  QString GetObjectName() const override { return LastIdentifierText(); }

 protected:
  void DefineRule(TSymbols& rule) override;

 private:
  QString FTrailingWords;
};

// operation, [leading words], object type, [trailing words], identifier.
class TSACommonStatement : public TSAProduction {
  VG_CLASS(TSACommonStatement, TSAProduction)
 public:
  TSACommonStatement(TProduction* owner, int objectType, int operation, const QString& trailingWords,
                     const QString& leadingWords);
  void Assign(const TObject* source) override;
  QString GetObjectName() const override { return LastIdentifierText(); }

 protected:
  void DefineRule(TSymbols& rule) override;

 private:
  QString FTrailingWords;
  QString FLeadingWords;
};

// operation, identifier (INSERT INTO t, UPDATE t, USE db).
class TSADMLStatement : public TSAProduction {
  VG_CLASS(TSADMLStatement, TSAProduction)
 public:
  TSADMLStatement(TProduction* owner, int objectType, int operation)
      : TSAProduction(owner, objectType, operation) {}
  QString GetObjectName() const override { return LastIdentifierText(); }

 protected:
  void DefineRule(TSymbols& rule) override;
};

// operation alone, with the miscellaneous object type (GRANT, SET, SELECT, COMMIT ...).
class TSAMiscStatement : public TSAProduction {
  VG_CLASS(TSAMiscStatement, TSAProduction)
 public:
  TSAMiscStatement(TProduction* owner, int operation);

 protected:
  void DefineRule(TSymbols& rule) override;
};

// The root choice among all statement forms of the grammar; the first that matches wins.
class TSASQLStatement : public TSAProduction {
  VG_SYMBOL(TSASQLStatement, TSAProduction)
 public:
  QString GetText() const override { return Name(); }
  TStrategyClass GetStrategyClass() const override { return ChoiceStrategy(); }
  // The alternative that matched; none before a match.
  TSAProduction* MatchedStatement() const;

 protected:
  void DefineRule(TSymbols& rule) override;
};

// Identifier items joined by "." (schema.table).
class TSAIdentifier : public TSACustomProduction {
  VG_SYMBOL(TSAIdentifier, TSACustomProduction)
 public:
  TStrategyClass GetStrategyClass() const override { return DelimitedListStrategy(); }
  // The matched item texts joined by ".", quotes included.
  QString GetIdentifierText() const;

 protected:
  void DefineRule(TSymbols& rule) override;
};

// One plain word or quoted identifier; not a reserved word.
class TSAIdentifierItem : public TSACustomProduction {
  VG_SYMBOL(TSAIdentifierItem, TSACustomProduction)
 public:
  QString GetItemText() const;

 protected:
  void DefineRule(TSymbols& rule) override;
};

// Every token up to the stop word (compared without regard to case), each taken as a constant
// child; the iterator stays on the stop word. It fails at the end of the text, and at a word
// that begins another object type of the grammar: the object type of a statement is the first
// one named after its operation, so a later word of its body (EXECUTE PROCEDURE p inside a
// trigger) never decides it.
class TSAIgnoreList : public TSACustomProduction {
  VG_CLASS(TSAIgnoreList, TSACustomProduction)
 public:
  TSAIgnoreList(TProduction* owner, const QString& stopWord);
  void Assign(const TObject* source) override;
  QString GetText() const override;
  const QString& StopWord() const { return FStopWord; }

 protected:
  bool DoMatch(TTokenIterator& iterator) override;

 private:
  QString FStopWord;
};

// One or more of the words, in any order.
class TSAConstantIgnoreList : public TSACustomProduction {
  VG_CLASS(TSAConstantIgnoreList, TSACustomProduction)
 public:
  TSAConstantIgnoreList(TProduction* owner, const QString& words, bool required);
  void Assign(const TObject* source) override;
  QString GetText() const override;

 protected:
  void DefineRule(TSymbols& rule) override;

 private:
  QString FWords;
};

// One of its words.
class TSAORConstantProduction : public TConstantProduction {
  VG_SYMBOL(TSAORConstantProduction, TConstantProduction)
 public:
  TStrategyClass GetStrategyClass() const override { return ChoiceStrategy(); }
  // "A | B | C": not the text of the sequence of the same words.
  QString GetText() const override { return Words().join(QStringLiteral(" | ")); }
};
