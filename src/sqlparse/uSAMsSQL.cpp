/*
 * Adds the T-SQL statement forms to the shared grammar. The Fill methods register the words of
 * each code, and DefineStatementRules builds forms from the codes in two ways: through the
 * inherited AddOperationRules, or through AddWordsRules, which creates TSAMsWordsStatement
 * objects. Such a statement looks its words up in the grammar's tables when its rule is defined,
 * so the tables must be filled by then.
 */
#include "uSAMsSQL.h"

#include "uParserFactory.h"

// --- TSAMsWordsStatement --------------------------------------------------------------------------

TSAMsWordsStatement::TSAMsWordsStatement(TProduction* owner, int objectType, int operation, bool named,
                                         const QString& words)
    : TSAProduction(owner, objectType, operation), FNamed(named), FWords(words) {}

void TSAMsWordsStatement::Assign(const TObject* source) {
  TSAProduction::Assign(source);
  // The cast gives null for a source of another class or a null source; FNamed and FWords then
  // keep their values.
  if (const auto* statement = dynamic_cast<const TSAMsWordsStatement*>(source)) {
    FNamed = statement->FNamed;
    FWords = statement->FWords;
  }
}

// Given words win over the object type's registered text: satMsCertificate without words yields
// CERTIFICATE, while the full-text index form yields FULLTEXT INDEX ON. Both the rule and its text
// go through here, so they agree.
QString TSAMsWordsStatement::Words() const {
  return FWords.isEmpty() ? SAGrammar().ObjectTypeText(GetObjectTypeCode()) : FWords;
}

// Two forms can share operation 132 and object type 137: the text in brackets is "CLOSE SYMMETRIC
// KEY name" for one and "CLOSE ALL SYMMETRIC KEYS" for the other. The four values go into one arg
// call, so a percent sign inside a value is not taken for a placeholder.
QString TSAMsWordsStatement::GetText() const {
  return QStringLiteral("%1(%2 %3%4)")
      .arg(Name(), SAGrammar().OperationText(GetOperationCode()), Words(),
           FNamed ? QStringLiteral(" name") : QString());
}

// The symbols are added in the order they are read: operation, object words, then the name. A form
// without a name ends after its words, and GetObjectName returns an empty string for it. FNamed
// must therefore agree with what is added here.
void TSAMsWordsStatement::DefineRule(TSymbols& rule) {
  TSAGrammar& grammar = SAGrammar();
  AddConstantWords(rule, grammar.OperationText(GetOperationCode()));
  AddConstantWords(rule, Words());
  if (FNamed) Add(rule, grammar.Builder().GetIdentifierClass());
}

// --- TSAMsSQLGrammar ------------------------------------------------------------------------------

void TSAMsSQLGrammar::SetupTokenizer(TTokenizer& tokenizer) {
  // The inherited setup has to run first, because the line comments it may set are cleared below.
  TSAGrammar::SetupTokenizer(tokenizer);
  AddQuotePair(tokenizer.IdentifierQuotes(), QStringLiteral("["), QStringLiteral("]"));
  // T-SQL comments a line with "--" only: "#" begins a temporary table's name.
  tokenizer.ClearLineComments();
  // Must follow the clearing, which would otherwise remove this marker too.
  tokenizer.AddLineComment(QStringLiteral("--"));
}

void TSAMsSQLGrammar::FillOperations() {
  TSAGrammar::FillOperations();
  Operations().Add(saoMsPrint, QStringLiteral("PRINT"));
  Operations().Add(saoMsExec, QStringLiteral("EXEC"));

  Operations().Add(saoMsDeny, QStringLiteral("DENY"));
  // OPEN and CLOSE are used below with symmetric keys and master keys.
  Operations().Add(saoMsOpen, QStringLiteral("OPEN"));
  Operations().Add(saoMsClose, QStringLiteral("CLOSE"));
  Operations().Add(saoMsReconfigure, QStringLiteral("RECONFIGURE"));
  Operations().Add(saoMsKill, QStringLiteral("KILL"));
  Operations().Add(saoMsRestore, QStringLiteral("RESTORE"));
  Operations().Add(saoMsIf, QStringLiteral("IF"));
}

void TSAMsSQLGrammar::FillObjectTypes() {
  TSAGrammar::FillObjectTypes();
  ObjectTypes().Add(satMsXmlSchemaCollection, QStringLiteral("XML SCHEMA COLLECTION"));
  ObjectTypes().Add(satMsType, QStringLiteral("TYPE"));
  ObjectTypes().Add(satMsDefault, QStringLiteral("DEFAULT"));
  ObjectTypes().Add(satMsRule, QStringLiteral("RULE"));

  ObjectTypes().Add(satMsLogin, QStringLiteral("LOGIN"));
  ObjectTypes().Add(satMsApplicationRole, QStringLiteral("APPLICATION ROLE"));
  ObjectTypes().Add(satMsServerRole, QStringLiteral("SERVER ROLE"));

  // For forms added without words of their own, these texts are what TSAMsWordsStatement matches.
  // Changing one changes which statements are recognised, not just how the type is shown.
  ObjectTypes().Add(satMsPartitionFunction, QStringLiteral("PARTITION FUNCTION"));
  ObjectTypes().Add(satMsPartitionScheme, QStringLiteral("PARTITION SCHEME"));
  ObjectTypes().Add(satMsFullTextCatalog, QStringLiteral("FULLTEXT CATALOG"));
  ObjectTypes().Add(satMsFullTextIndex, QStringLiteral("FULLTEXT INDEX"));
  ObjectTypes().Add(satMsCertificate, QStringLiteral("CERTIFICATE"));
  ObjectTypes().Add(satMsAsymmetricKey, QStringLiteral("ASYMMETRIC KEY"));
  ObjectTypes().Add(satMsSymmetricKey, QStringLiteral("SYMMETRIC KEY"));
  ObjectTypes().Add(satMsMasterKey, QStringLiteral("MASTER KEY"));
  ObjectTypes().Add(satMsServiceMasterKey, QStringLiteral("SERVICE MASTER KEY"));
  ObjectTypes().Add(satMsCredential, QStringLiteral("CREDENTIAL"));
}

void TSAMsSQLGrammar::DefineMiscStatements(TProduction* production, TSymbols& symbols) {
  TSAGrammar::DefineMiscStatements(production, symbols);
  // These statements are added by operation code alone, with no object type.
  AddMiscStatements(production, symbols, {saoMsPrint, saoMsExec});

  AddMiscStatements(production, symbols, {saoMsDeny});
  AddMiscStatements(production, symbols, {saoMsReconfigure, saoMsKill, saoMsRestore, saoMsIf});
}

// Appends one statement per operation, in list order, with the production as its owner. The five
// operations given for satMsSymmetricKey make five statements. Empty words are passed on as they
// are and resolved later by Words().
void TSAMsSQLGrammar::AddWordsRules(TProduction* production, TSymbols& symbols,
                                    std::initializer_list<int> operations, int objectType, bool named,
                                    const QString& words) {
  for (int operation : operations)
    symbols.Add(
        ParserFactory()->Create<TSAMsWordsStatement>(production, objectType, operation, named, words));
}

// The order of the calls is the order of the forms in symbols: storage and encryption objects, XML
// schema collections and principals, the common forms, then the remaining T-SQL ones. A form whose
// words begin like a common one belongs before the inherited call.
void TSAMsSQLGrammar::DefineStatementRules(TProduction* production, TSymbols& symbols) {
  // Storage and encryption objects first: "CREATE PARTITION FUNCTION" is no function. What follows the
  // name (AS RANGE, FROM FILE, WITH PRIVATE KEY, ADD or DROP ENCRYPTION BY, DECRYPTION BY ...) is not
  // read.
  AddWordsRules(production, symbols, {saoCreate, saoAlter, saoDrop}, satMsPartitionFunction);
  AddWordsRules(production, symbols, {saoCreate, saoAlter, saoDrop}, satMsPartitionScheme);
  AddWordsRules(production, symbols, {saoCreate, saoAlter, saoDrop}, satMsFullTextCatalog);
  // A full-text index is named by its table: CREATE FULLTEXT INDEX ON [t].
  AddWordsRules(production, symbols, {saoCreate, saoAlter, saoDrop}, satMsFullTextIndex, true,
                QStringLiteral("FULLTEXT INDEX ON"));
  AddWordsRules(production, symbols, {saoCreate, saoAlter, saoDrop}, satMsCertificate);
  AddWordsRules(production, symbols, {saoCreate, saoAlter, saoDrop}, satMsAsymmetricKey);
  AddWordsRules(production, symbols, {saoCreate, saoAlter, saoDrop, saoMsOpen, saoMsClose},
                satMsSymmetricKey);
  // Shares its operation and object type with the CLOSE form just above, so it needs its own words
  // and no name to be told apart.
  AddWordsRules(production, symbols, {saoMsClose}, satMsSymmetricKey, false,
                QStringLiteral("ALL SYMMETRIC KEYS"));
  // The database's master key and the server's service master key have no name.
  AddWordsRules(production, symbols, {saoCreate, saoAlter, saoDrop, saoMsOpen, saoMsClose}, satMsMasterKey,
                false);
  // ALTER is the one operation given for the service master key.
  AddWordsRules(production, symbols, {saoAlter}, satMsServiceMasterKey, false);
  AddWordsRules(production, symbols, {saoCreate, saoAlter, saoDrop}, satMsCredential);

  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoAlter}, satMsXmlSchemaCollection);

  // The principals: logins, application and server roles; a database role is also altered (its
  // name, its members).
  AddOperationRules(production, symbols, QString(), {saoCreate, saoAlter, saoDrop}, satMsLogin);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoAlter, saoDrop}, satMsApplicationRole);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoAlter, saoDrop}, satMsServerRole);
  // Uses the shared satRole code, so an altered database role is classified with the common roles
  // and apart from satMsApplicationRole and satMsServerRole.
  AddOperationRules(production, symbols, QString(), {saoAlter}, satRole);

  TSAGrammar::DefineStatementRules(production, symbols);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoAlter}, satMsType);
  // Default objects and rules get no ALTER form here, unlike types.
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop}, satMsDefault);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop}, satMsRule);
  // T-SQL changes a trigger in place: ALTER TRIGGER.
  AddOperationRules(production, symbols, QString(), {saoAlter}, satTrigger);
}
