#pragma once
// The statement classification grammar: tells, for one SQL statement, which operation it
// performs (CREATE, DROP, INSERT INTO ...), on which kind of object and on which object name,
// without checking its syntax (only the head of the statement must match).
//
//   TSAGrammar grammar;
//   int reached = 0;
//   GrammarParserCache()->GetParser(TGrammarClass::Of<TSAGrammar>())->Parse(&grammar, text, reached);
//   grammar.GetOperation(operation);  // "CREATE"
//   grammar.GetObjectType();          // satFunction
//   grammar.GetObjectName(name);      // "f"
//
// A text that no statement form matches raises EGrammarError "Grammar failed". The root choice
// tries its alternatives in a fixed order (DefineStatementRules) and takes the first that
// matches. Dialects add operations and object types (codes from 101) and statement forms
// through the virtual hooks; they call the inherited hook where they extend rather than
// replace it.

#include "SACommonObjectBuilder.h"
#include "uSACommonClasses.h"
#include "uSymbol.h"

#include <QSet>
#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

// Operation codes.
enum : int {
  saoNone = 0,
  saoCreate = 1,
  saoAlter = 2,
  saoDrop = 3,
  saoSelect = 4,
  saoInsertInto = 5,
  saoUpdate = 6,
  saoDeleteFrom = 7,
  saoRename = 8,
  saoCommentOn = 9,
  saoGrant = 10,
  saoRevoke = 11,
  saoSet = 12,
  saoCommit = 13,
  saoRollback = 14,
  saoUse = 15,
  saoCreateOrReplace = 16,
  saoBeginTransaction = 17,
  saoBeginTran = 18,
};

// Object type codes.
enum : int {
  satNone = 0,
  satTable = 1,
  satProcedure = 2,
  satFunction = 3,
  satView = 4,
  satIndex = 5,
  satTrigger = 6,
  satSchema = 7,
  satTablespace = 8,
  satUser = 9,
  satRole = 10,
  satDatabase = 11,
  satDomain = 12,
  satSequence = 13,
  satMiscellaneous = 50,
};

struct TSAMapItem {
  int Code;
  QString Text;
};

// An ordered list of (code, text) items.
class TSAMap : public TObject {
  VG_CLASS(TSAMap, TObject)
 public:
  void Add(int code, const QString& text) { FItems.push_back({code, text}); }
  int Count() const { return int(FItems.size()); }
  const TSAMapItem& Items(int index) const;
  // The text of the first item with the code; the text is left as it is when none has it.
  bool Lookup(int code, QString& text) const;
  // The same, empty when no item has the code.
  QString TextOf(int code) const;

 private:
  std::vector<TSAMapItem> FItems;
};

class TSAOperations : public TSAMap {
  VG_CLASS(TSAOperations, TSAMap)
};

class TSAObjectTypes : public TSAMap {
  VG_CLASS(TSAObjectTypes, TSAMap)
};

class TSAGrammar : public TGrammar {
  VG_CLASS(TSAGrammar, TGrammar)
 public:
  TSAGrammar();
  ~TSAGrammar() override;

  // Only the head of a statement must match.
  bool RequiresEndOfText() const override { return false; }
  // Strings in apostrophes or double quotes; double quotes also quote identifiers.
  void SetupTokenizer(TTokenizer& tokenizer) override;

  virtual TSAObjectBuilderClass GetBuilderClass() const;
  // Fill the maps; a dialect calls the inherited operation first, then adds its own codes.
  virtual void FillOperations();
  virtual void FillObjectTypes();

  // Each appends statement alternatives to the root choice (the production that owns them and
  // its rule).
  virtual void DefineMiscStatements(TProduction* production, TSymbols& symbols);
  virtual void DefineTableStatements(TProduction* production, TSymbols& symbols);
  virtual void DefineDMLStatements(TProduction* production, TSymbols& symbols);
  virtual void DefineProcedureStatements(TProduction* production, TSymbols& symbols);
  virtual void DefineFunctionStatements(TProduction* production, TSymbols& symbols);
  virtual void DefineViewStatements(TProduction* production, TSymbols& symbols);
  virtual void DefineIndexStatements(TProduction* production, TSymbols& symbols);
  virtual void DefineTriggerStatements(TProduction* production, TSymbols& symbols);
  virtual void DefineSchemaStatements(TProduction* production, TSymbols& symbols);
  virtual void DefineTablespaceStatements(TProduction* production, TSymbols& symbols);
  // The database forms; a dialect whose own database forms are longer puts them first.
  virtual void DefineDatabaseStatements(TProduction* production, TSymbols& symbols);

  virtual QString GetRoleWord() const { return QStringLiteral("ROLE"); }
  virtual QString GetDomainWord() const { return QStringLiteral("DOMAIN"); }

  // Forms of the dialect, tried after the common ones and before the miscellaneous statements.
  virtual void DefineDialectStatements(TProduction*, TSymbols&) {}

  virtual bool HasTriggers() const { return true; }
  virtual bool HasFunctions() const { return true; }
  virtual bool HasSchemas() const { return true; }
  virtual bool HasTablespaces() const { return true; }
  virtual bool HasUsers() const { return false; }
  virtual bool HasRoles() const { return false; }
  virtual bool HasDomains() const { return false; }
  virtual bool HasSequences() const { return false; }
  virtual bool HasProcedures() const { return true; }

  // The alternatives of the root choice, in the order they are tried.
  virtual void DefineStatementRules(TProduction* production, TSymbols& symbols);

  // Made and filled on first use.
  TSACommonObjectBuilder& Builder();
  TSAOperations& Operations();
  TSAObjectTypes& ObjectTypes();
  QString OperationText(int code) { return Operations().TextOf(code); }
  QString ObjectTypeText(int code) { return ObjectTypes().TextOf(code); }
  // Whether the word (without regard to case) is the first word of an object type text.
  bool IsObjectTypeWord(const QString& word);

  // After a successful parse: what the matching alternative reports. Before a parse, or after
  // a failed one, the operation and the name are empty and the object type is 0.
  void GetOperation(QString& text);
  void GetObjectName(QString& text);
  int GetObjectType();
  // The matching alternative; none without a match.
  TSAProduction* MatchedStatement() const;

  // Routines that append alternatives.
  void AddStatement(TProduction* production, TSymbols& symbols, const QString& trailingWords, int objectType,
                    int operation);
  void AddOperationRules(TProduction* production, TSymbols& symbols, const QString& trailingWords,
                         std::initializer_list<int> operations, int objectType);
  void AddCommonStatement(TProduction* production, TSymbols& symbols, const QString& trailingWords,
                          const QString& leadingWords, int objectType, int operation);
  void AddCommonStatements(TProduction* production, TSymbols& symbols, const QString& trailingWords,
                           const QString& leadingWords, int objectType,
                           std::initializer_list<int> operations);
  void AddDMLStatement(TProduction* production, TSymbols& symbols, int operation, int objectType);
  void AddMiscStatement(TProduction* production, TSymbols& symbols, int operation);
  void AddMiscStatements(TProduction* production, TSymbols& symbols, std::initializer_list<int> operations);

 protected:
  // A single statement production made by the builder.
  void DefineRule(TSymbols& rule) override;

 private:
  void MakeMaps();

  std::unique_ptr<TSACommonObjectBuilder> FBuilder;
  std::unique_ptr<TSAOperations> FOperations;
  std::unique_ptr<TSAObjectTypes> FObjectTypes;
  QSet<QString> FObjectTypeWords;  // upper case; made with the maps
};
