/*
 * Decides which statement forms a classification grammar offers, in what order they are tried, and
 * what is reported after a parse. The maps, the set of object type words and the builder are made
 * on first use and then kept by the grammar. DefineRule takes the root production from the
 * builder; the root calls back into DefineStatementRules, whose hooks append alternatives through
 * the Add routines. The getters then read codes and name from the alternative that matched, and
 * the operation text comes from the same map that supplied the words to match.
 */
#include "uSACommonSQL.h"

#include "uParserFactory.h"

// --- Maps -----------------------------------------------------------------------------------------

const TSAMapItem& TSAMap::Items(int index) const {
  // Checked while the index is still signed: -1 cast to size_t would become a huge position.
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[size_t(index)];
}

bool TSAMap::Lookup(int code, QString& text) const {
  // The first item wins, so a dialect that adds a code again after the inherited fill does not
  // change its text. The role and domain words can be changed through their virtual getters.
  for (const TSAMapItem& item : FItems) {
    if (item.Code != code) continue;
    text = item.Text;
    return true;
  }
  return false;
}

QString TSAMap::TextOf(int code) const {
  QString text;
  Lookup(code, text);
  return text;
}

// --- Grammar --------------------------------------------------------------------------------------

TSAGrammar::TSAGrammar() = default;

TSAGrammar::~TSAGrammar() = default;

void TSAGrammar::SetupTokenizer(TTokenizer& tokenizer) {
  // Emptied first, so that only the two quotes below delimit strings; the identifier quotes are
  // added to what that list already holds.
  tokenizer.StringQuotes().clear();
  AddQuote(tokenizer.StringQuotes(), QStringLiteral("'"));
  AddQuote(tokenizer.StringQuotes(), QStringLiteral("\""));
  AddQuote(tokenizer.IdentifierQuotes(), QStringLiteral("\""));
}

TSAObjectBuilderClass TSAGrammar::GetBuilderClass() const {
  return TSAObjectBuilderClass::Of<TSACommonObjectBuilder>();
}

void TSAGrammar::FillOperations() {
  TSAOperations& map = Operations();
  // Each text serves twice: AddWords makes it the words a form must match, and GetOperation
  // returns it to the caller.
  map.Add(saoNone, QString());
  map.Add(saoCreate, QStringLiteral("CREATE"));
  map.Add(saoCreateOrReplace, QStringLiteral("CREATE OR REPLACE"));
  map.Add(saoAlter, QStringLiteral("ALTER"));
  map.Add(saoDrop, QStringLiteral("DROP"));
  map.Add(saoSelect, QStringLiteral("SELECT"));
  map.Add(saoInsertInto, QStringLiteral("INSERT INTO"));
  map.Add(saoUpdate, QStringLiteral("UPDATE"));
  map.Add(saoDeleteFrom, QStringLiteral("DELETE FROM"));
  map.Add(saoRename, QStringLiteral("RENAME"));
  map.Add(saoCommentOn, QStringLiteral("COMMENT ON"));
  map.Add(saoGrant, QStringLiteral("GRANT"));
  map.Add(saoRevoke, QStringLiteral("REVOKE"));
  map.Add(saoSet, QStringLiteral("SET"));
  map.Add(saoBeginTran, QStringLiteral("BEGIN TRAN"));
  map.Add(saoBeginTransaction, QStringLiteral("BEGIN TRANSACTION"));
  map.Add(saoCommit, QStringLiteral("COMMIT"));
  map.Add(saoRollback, QStringLiteral("ROLLBACK"));
  map.Add(saoUse, QStringLiteral("USE"));
}

void TSAGrammar::FillObjectTypes() {
  TSAObjectTypes& map = ObjectTypes();
  // An empty text gives no word to the set that stops the skip lists.
  map.Add(satNone, QString());
  map.Add(satTable, QStringLiteral("TABLE"));
  map.Add(satView, QStringLiteral("VIEW"));
  map.Add(satProcedure, QStringLiteral("PROCEDURE"));
  map.Add(satFunction, QStringLiteral("FUNCTION"));
  map.Add(satIndex, QStringLiteral("INDEX"));
  map.Add(satTrigger, QStringLiteral("TRIGGER"));
  map.Add(satSchema, QStringLiteral("SCHEMA"));
  map.Add(satTablespace, QStringLiteral("TABLESPACE"));
  map.Add(satUser, QStringLiteral("USER"));
  map.Add(satRole, GetRoleWord());
  map.Add(satSequence, QStringLiteral("SEQUENCE"));
  map.Add(satDomain, GetDomainWord());
  map.Add(satDatabase, QStringLiteral("DATABASE"));
  // TSAMiscStatement leaves this text out of its rule. It appears in GetText, and its word joins
  // the set that stops the skip lists.
  map.Add(satMiscellaneous, QStringLiteral("MISCELLANEOUS"));
}

void TSAGrammar::DefineMiscStatements(TProduction* production, TSymbols& symbols) {
  AddMiscStatements(
      production, symbols,
      {saoGrant, saoRevoke, saoSet, saoSelect, saoCommit, saoRollback, saoBeginTransaction, saoBeginTran});
}

void TSAGrammar::DefineTableStatements(TProduction* production, TSymbols& symbols) {
  // The two empty texts are the trailing and the leading words, in that order. A dialect that
  // passes TEMPORARY as the leading one accepts CREATE TEMPORARY TABLE t.
  AddCommonStatements(production, symbols, QString(), QString(), satTable,
                      {saoCreate, saoDrop, saoAlter, saoCommentOn});
}

// The statements name no object type, so satTable is given as a fixed answer: INSERT INTO t
// reports INSERT INTO, satTable and t.
void TSAGrammar::DefineDMLStatements(TProduction* production, TSymbols& symbols) {
  AddDMLStatement(production, symbols, saoInsertInto, satTable);
  AddDMLStatement(production, symbols, saoDeleteFrom, satTable);
  AddDMLStatement(production, symbols, saoUpdate, satTable);
}

void TSAGrammar::DefineProcedureStatements(TProduction* production, TSymbols& symbols) {
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoAlter, saoCommentOn},
                    satProcedure);
}

void TSAGrammar::DefineFunctionStatements(TProduction* production, TSymbols& symbols) {
  // CREATE OR REPLACE FUNCTION f is matched by the saoCreate form, whose skip list takes OR and
  // REPLACE, so the reported operation is CREATE.
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoAlter, saoCommentOn},
                    satFunction);
}

void TSAGrammar::DefineViewStatements(TProduction* production, TSymbols& symbols) {
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoCommentOn}, satView);
}

void TSAGrammar::DefineIndexStatements(TProduction* production, TSymbols& symbols) {
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoCommentOn}, satIndex);
}

void TSAGrammar::DefineTriggerStatements(TProduction* production, TSymbols& symbols) {
  // In CREATE TRIGGER t ... EXECUTE PROCEDURE p the procedure form, tried earlier, gives up at
  // TRIGGER; this form then takes t as the name.
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoCommentOn}, satTrigger);
}

void TSAGrammar::DefineSchemaStatements(TProduction* production, TSymbols& symbols) {
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoCommentOn}, satSchema);
}

void TSAGrammar::DefineTablespaceStatements(TProduction* production, TSymbols& symbols) {
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoCommentOn}, satTablespace);
}

void TSAGrammar::DefineDatabaseStatements(TProduction* production, TSymbols& symbols) {
  AddCommonStatements(production, symbols, QString(), QString(), satDatabase,
                      {saoCreate, saoDrop, saoAlter, saoUse});
  // USE has two forms: USE DATABASE d matches the common one above, while USE d fails there for
  // want of the word DATABASE and matches this one. Both report satDatabase and d.
  AddDMLStatement(production, symbols, saoUse, satDatabase);
}

void TSAGrammar::DefineStatementRules(TProduction* production, TSymbols& symbols) {
  // A false flag removes the forms but not the object type word, which stays in the map and still
  // stops the skip lists. Without roles, CREATE ROLE r therefore fails in the other skip-list
  // forms instead of being classified by a later word.
  if (HasUsers()) AddOperationRules(production, symbols, QString(), {saoCreate, saoAlter, saoDrop}, satUser);
  if (HasRoles()) AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop}, satRole);
  if (HasSequences())
    AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoAlter}, satSequence);
  if (HasDomains())
    AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoAlter}, satDomain);
  DefineDMLStatements(production, symbols);
  DefineTableStatements(production, symbols);
  if (HasProcedures()) DefineProcedureStatements(production, symbols);
  if (HasFunctions()) DefineFunctionStatements(production, symbols);
  if (HasTriggers()) DefineTriggerStatements(production, symbols);
  DefineViewStatements(production, symbols);
  DefineIndexStatements(production, symbols);
  if (HasSchemas()) DefineSchemaStatements(production, symbols);
  if (HasTablespaces()) DefineTablespaceStatements(production, symbols);
  DefineDatabaseStatements(production, symbols);
  // A dialect form that a common form also matches does not get its turn here; such a form has to
  // be put first in the hook of its object type.
  DefineDialectStatements(production, symbols);
  // Has to stay last: these forms match on the operation alone, so SET would win over any longer
  // dialect form that begins with SET.
  DefineMiscStatements(production, symbols);
}

void TSAGrammar::MakeMaps() {
  // Also ends the recursion: FillOperations and FillObjectTypes call Operations() and
  // ObjectTypes(), which come back here. Both maps must therefore exist before either is filled.
  if (FOperations) return;
  FOperations = std::make_unique<TSAOperations>();
  FObjectTypes = std::make_unique<TSAObjectTypes>();
  FillOperations();
  FillObjectTypes();
  // The set is built once from the filled map, so an object type added after this point would not
  // stop the skip lists. Dialects add theirs in FillObjectTypes.
  for (int i = 0; i < FObjectTypes->Count(); ++i) {
    const QString text = FObjectTypes->Items(i).Text;
    const QString first = text.section(u' ', 0, 0, QString::SectionSkipEmpty);
    // Only the first word counts: "EXTERNAL FUNCTION" adds EXTERNAL. Upper case here pairs with
    // the upper-casing in IsObjectTypeWord.
    if (!first.isEmpty()) FObjectTypeWords.insert(first.toUpper());
  }
}

// The grammar owns the builder, and the virtual GetBuilderClass is asked only when none exists
// yet, so the reference stays good as long as the grammar does.
TSACommonObjectBuilder& TSAGrammar::Builder() {
  if (!FBuilder) FBuilder.reset(GetBuilderClass().Create());
  return *FBuilder;
}

TSAOperations& TSAGrammar::Operations() {
  MakeMaps();
  return *FOperations;
}

TSAObjectTypes& TSAGrammar::ObjectTypes() {
  MakeMaps();
  return *FObjectTypes;
}

bool TSAGrammar::IsObjectTypeWord(const QString& word) {
  MakeMaps();
  return FObjectTypeWords.contains(word.toUpper());
}

TSAProduction* TSAGrammar::MatchedStatement() const {
  // A statement production class from the builder must derive from TSASQLStatement; otherwise the
  // cast gives null and a matched statement is reported as none.
  const auto* root = dynamic_cast<const TSASQLStatement*>(Symbols().First());
  return root ? root->MatchedStatement() : nullptr;
}

void TSAGrammar::GetOperation(QString& text) {
  const TSAProduction* statement = MatchedStatement();
  // The caller's text is overwritten even without a match, so no earlier result survives in it.
  text = statement ? OperationText(statement->GetOperationCode()) : QString();
}

void TSAGrammar::GetObjectName(QString& text) {
  const TSAProduction* statement = MatchedStatement();
  text = statement ? statement->GetObjectName() : QString();
}

int TSAGrammar::GetObjectType() {
  const TSAProduction* statement = MatchedStatement();
  // satNone means that nothing matched, whereas a matched GRANT or COMMIT gives satMiscellaneous.
  return statement ? statement->GetObjectTypeCode() : satNone;
}

void TSAGrammar::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetStatementProductionClass());
}

// --- Appending alternatives -----------------------------------------------------------------------

void TSAGrammar::AddStatement(TProduction* production, TSymbols& symbols, const QString& trailingWords,
                              int objectType, int operation) {
  symbols.Add(ParserFactory()->Create<TSAStatement>(production, objectType, operation, trailingWords));
}

void TSAGrammar::AddOperationRules(TProduction* production, TSymbols& symbols, const QString& trailingWords,
                                   std::initializer_list<int> operations, int objectType) {
  // One alternative is added per operation, and the order of the list is the order in which they
  // are tried.
  for (int operation : operations) AddStatement(production, symbols, trailingWords, objectType, operation);
}

void TSAGrammar::AddCommonStatement(TProduction* production, TSymbols& symbols, const QString& trailingWords,
                                    const QString& leadingWords, int objectType, int operation) {
  // Trailing words come before leading words, here and in the constructor. Both are QString, so
  // swapped arguments would still compile.
  symbols.Add(ParserFactory()->Create<TSACommonStatement>(production, objectType, operation, trailingWords,
                                                          leadingWords));
}

void TSAGrammar::AddCommonStatements(TProduction* production, TSymbols& symbols, const QString& trailingWords,
                                     const QString& leadingWords, int objectType,
                                     std::initializer_list<int> operations) {
  for (int operation : operations)
    AddCommonStatement(production, symbols, trailingWords, leadingWords, objectType, operation);
}

void TSAGrammar::AddDMLStatement(TProduction* production, TSymbols& symbols, int operation, int objectType) {
  // The operation comes first in this routine but second in the constructor. Both are int, so the
  // compiler would accept a swap, and the form would look up the wrong words.
  symbols.Add(ParserFactory()->Create<TSADMLStatement>(production, objectType, operation));
}

void TSAGrammar::AddMiscStatement(TProduction* production, TSymbols& symbols, int operation) {
  // No object type is passed, since the constructor sets satMiscellaneous itself.
  symbols.Add(ParserFactory()->Create<TSAMiscStatement>(production, operation));
}

void TSAGrammar::AddMiscStatements(TProduction* production, TSymbols& symbols,
                                   std::initializer_list<int> operations) {
  for (int operation : operations) AddMiscStatement(production, symbols, operation);
}
