#pragma once
// The statement classification grammar of MS SQL Server (T-SQL): bracketed names, CREATE, ALTER and
// DROP of XML schema collections, types, default objects and rules under codes of their own, and PRINT and
// EXEC as statements of their own. The storage and encryption objects (partition functions and schemes,
// full-text catalogs and indexes, certificates, asymmetric, symmetric and master keys) have codes of
// their own too; their words stay plain words, so a table or database called "key" or "master" is still
// a name.

#include "uSACommonClasses.h"
#include "uSACommonSQL.h"

// Operation codes.
enum : int { saoMsPrint = 101, saoMsExec = 102 };
// Object type codes.
enum : int { satMsXmlSchemaCollection = 101, satMsType = 102, satMsDefault = 103, satMsRule = 104 };
// DENY, the third permission statement beside GRANT and REVOKE.
enum : int { saoMsDeny = 121 };
// The principals beyond USER (9) and ROLE (10).
enum : int { satMsLogin = 121, satMsApplicationRole = 122, satMsServerRole = 123 };
// Storage and encryption objects.
enum : int {
  satMsPartitionFunction = 131,
  satMsPartitionScheme = 132,
  satMsFullTextCatalog = 133,
  satMsFullTextIndex = 134,
  satMsCertificate = 135,
  satMsAsymmetricKey = 136,
  satMsSymmetricKey = 137,
  satMsMasterKey = 138,
  satMsServiceMasterKey = 139,
  satMsCredential = 140,
};
// OPEN and CLOSE of keys.
enum : int { saoMsOpen = 131, saoMsClose = 132 };
// Statements of their own: RECONFIGURE, KILL, RESTORE (of a backup or its header and file list) and
// IF (a batch's conditional statement).
enum : int { saoMsReconfigure = 133, saoMsKill = 134, saoMsRestore = 135, saoMsIf = 136 };

// operation, words, [identifier]: a statement form whose words are plain words (constants, never
// reserved) and that may have no name (CREATE MASTER KEY, CLOSE ALL SYMMETRIC KEYS). The words are the
// object type's text unless given.
class TSAMsWordsStatement : public TSAProduction {
  VG_CLASS(TSAMsWordsStatement, TSAProduction)
 public:
  TSAMsWordsStatement(TProduction* owner, int objectType, int operation, bool named,
                      const QString& words = QString());
  void Assign(const TObject* source) override;
  // Also the words and whether a name follows: two forms of one operation and object type differ.
  QString GetText() const override;
  QString GetObjectName() const override { return FNamed ? LastIdentifierText() : QString(); }

 protected:
  void DefineRule(TSymbols& rule) override;

 private:
  QString Words() const;

  bool FNamed = true;
  QString FWords;
};

class TSAMsSQLGrammar : public TSAGrammar {
  VG_CLASS(TSAMsSQLGrammar, TSAGrammar)
 public:
  // Also "[" and "]" around identifiers; "--" is the only line comment ("#" begins a temporary name).
  void SetupTokenizer(TTokenizer& tokenizer) override;
  void FillOperations() override;
  void FillObjectTypes() override;
  // CREATE, ALTER and DROP of USER and ROLE.
  bool HasUsers() const override { return true; }
  bool HasRoles() const override { return true; }
  // PRINT and EXEC after the common statements.
  void DefineMiscStatements(TProduction* production, TSymbols& symbols) override;
  // The XML schema collection forms first, then the common forms, then the type, default and rule
  // forms, and ALTER TRIGGER.
  void DefineStatementRules(TProduction* production, TSymbols& symbols) override;

  // Appends a TSAMsWordsStatement for each operation.
  void AddWordsRules(TProduction* production, TSymbols& symbols, std::initializer_list<int> operations,
                     int objectType, bool named = true, const QString& words = QString());
};
