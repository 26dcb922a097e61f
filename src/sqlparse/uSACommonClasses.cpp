/*
 * Turns the codes of a statement form into a rule of words to match, and reads the object name
 * back from the matched children. The grammar's maps supply the words and its builder the
 * identifier class, so the forms work only under a TSAGrammar. A skip list lets words between
 * operation and object type pass, as OR REPLACE in CREATE OR REPLACE VIEW v, but gives up at
 * another object type word. The object name is read from the last child, so a named form must end
 * its rule with the identifier.
 */
#include "uSACommonClasses.h"

#include "uParserFactory.h"
#include "uSACommonSQL.h"

namespace {

// The object type word(s) of a statement form; the skip list stops at the first of them.
QString FirstWord(const QString& words) {
  // Empty fields are dropped, so extra spaces never give an empty stop word: "EXTERNAL  FUNCTION"
  // yields EXTERNAL.
  return words.section(u' ', 0, 0, QString::SectionSkipEmpty);
}

}  // namespace

// --- TSACustomProduction --------------------------------------------------------------------------

TSAGrammar& TSACustomProduction::SAGrammar() const {
  auto* grammar = dynamic_cast<TSAGrammar*>(GetGrammar());
  VG_ASSERT(grammar, "a classification production outside a classification grammar");
  return *grammar;
}

// --- TSAProduction --------------------------------------------------------------------------------

TSAProduction::TSAProduction(TProduction* owner, int objectType, int operation)
    : TSACustomProduction(owner, true), FObjectType(objectType), FOperation(operation) {}

// The codes select the words that DefineRule adds, so a copy without them would match another
// form. A source of another class leaves them as they are.
void TSAProduction::Assign(const TObject* source) {
  TSACustomProduction::Assign(source);
  if (const auto* production = dynamic_cast<const TSAProduction*>(source)) {
    FObjectType = production->FObjectType;
    FOperation = production->FOperation;
  }
}

QString TSAProduction::GetText() const {
  // Leading and trailing words are not part of the text: two alternatives of one class with the
  // same codes read alike. The two USE DATABASE forms differ here by their class names.
  TSAGrammar& grammar = SAGrammar();
  return QStringLiteral("%1(%2 %3)")
      .arg(Name(), grammar.OperationText(FOperation), grammar.ObjectTypeText(FObjectType));
}

void TSAProduction::AddWords(TSymbols& rule, const QString& words) {
  // A code without a map entry arrives as an empty text and takes the single-word path, so the
  // codes of a form need entries in the maps.
  if (words.contains(u' '))
    AddReservedWords(rule, words);
  else
    AddReserved(rule, words);
}

QString TSAProduction::LastIdentifierText() const {
  // The name stays empty unless the identifier class of the builder derives from TSAIdentifier.
  const auto* identifier = dynamic_cast<const TSAIdentifier*>(Symbols().Last());
  return identifier ? identifier->GetIdentifierText() : QString();
}

// --- Statement forms ------------------------------------------------------------------------------

TSAStatement::TSAStatement(TProduction* owner, int objectType, int operation, const QString& trailingWords)
    : TSAProduction(owner, objectType, operation), FTrailingWords(trailingWords) {}

void TSAStatement::Assign(const TObject* source) {
  TSAProduction::Assign(source);
  if (const auto* statement = dynamic_cast<const TSAStatement*>(source))
    FTrailingWords = statement->FTrailingWords;
}

void TSAStatement::DefineRule(TSymbols& rule) {
  TSAGrammar& grammar = SAGrammar();
  const QString objectType = grammar.ObjectTypeText(GetObjectTypeCode());
  AddWords(rule, grammar.OperationText(GetOperationCode()));
  // For CREATE UNIQUE INDEX i the list takes UNIQUE and stops before INDEX. It looks at the first
  // word only: for EXTERNAL FUNCTION it stops at EXTERNAL, and the words added next must still
  // match in full.
  rule.Add(ParserFactory()->Create<TSAIgnoreList>(this, FirstWord(objectType)));
  AddWords(rule, objectType);
  // The false makes the list optional, so the identifier may also follow the object type directly.
  if (!FTrailingWords.isEmpty())
    rule.Add(ParserFactory()->Create<TSAConstantIgnoreList>(this, FTrailingWords, false));
  Add(rule, grammar.Builder().GetIdentifierClass());
}

TSACommonStatement::TSACommonStatement(TProduction* owner, int objectType, int operation,
                                       const QString& trailingWords, const QString& leadingWords)
    : TSAProduction(owner, objectType, operation),
      FTrailingWords(trailingWords),
      FLeadingWords(leadingWords) {}

void TSACommonStatement::Assign(const TObject* source) {
  TSAProduction::Assign(source);
  if (const auto* statement = dynamic_cast<const TSACommonStatement*>(source)) {
    FTrailingWords = statement->FTrailingWords;
    FLeadingWords = statement->FLeadingWords;
  }
}

// Nothing is skipped here, unlike in TSAStatement: a word between operation and object type must
// be one of the leading words. Without leading words CREATE TABLE t matches and CREATE TEMPORARY
// TABLE t does not.
void TSACommonStatement::DefineRule(TSymbols& rule) {
  TSAGrammar& grammar = SAGrammar();
  AddWords(rule, grammar.OperationText(GetOperationCode()));
  if (!FLeadingWords.isEmpty())
    rule.Add(ParserFactory()->Create<TSAConstantIgnoreList>(this, FLeadingWords, false));
  AddWords(rule, grammar.ObjectTypeText(GetObjectTypeCode()));
  if (!FTrailingWords.isEmpty())
    rule.Add(ParserFactory()->Create<TSAConstantIgnoreList>(this, FTrailingWords, false));
  Add(rule, grammar.Builder().GetIdentifierClass());
}

// The object type is not among the words to match; its code is only reported.
void TSADMLStatement::DefineRule(TSymbols& rule) {
  TSAGrammar& grammar = SAGrammar();
  AddWords(rule, grammar.OperationText(GetOperationCode()));
  Add(rule, grammar.Builder().GetIdentifierClass());
}

TSAMiscStatement::TSAMiscStatement(TProduction* owner, int operation)
    : TSAProduction(owner, satMiscellaneous, operation) {}

void TSAMiscStatement::DefineRule(TSymbols& rule) {
  AddWords(rule, SAGrammar().OperationText(GetOperationCode()));
}

TSAProduction* TSASQLStatement::MatchedStatement() const {
  return dynamic_cast<TSAProduction*>(Symbols().First());
}

// The grammar fills the rule, so a dialect changes the alternatives through the grammar's virtual
// hooks, not here.
void TSASQLStatement::DefineRule(TSymbols& rule) {
  SAGrammar().DefineStatementRules(this, rule);
}

// --- Identifiers ----------------------------------------------------------------------------------

QString TSAIdentifier::GetIdentifierText() const {
  QStringList parts;
  // The "." terminals pass neither cast, and join puts the dots back. When a.b.c is held as a and
  // a nested b.c, the inner call returns "b.c" and the outer one "a.b.c".
  for (const TSymbol* child : Symbols()) {
    if (const auto* item = dynamic_cast<const TSAIdentifierItem*>(child))
      parts << item->GetItemText();
    else if (const auto* rest = dynamic_cast<const TSAIdentifier*>(child))
      parts << rest->GetIdentifierText();
  }
  return parts.join(u'.');
}

void TSAIdentifier::DefineRule(TSymbols& rule) {
  Add<TSAIdentifierItem>(rule);
  AddConstant(rule, QStringLiteral("."));
  Add(rule, SAGrammar().Builder().GetIdentifierClass());
}

QString TSAIdentifierItem::GetItemText() const {
  const auto* terminal = dynamic_cast<const TTerminal*>(Symbols().First());
  // Empty while the terminal is absent or has no token.
  return terminal && terminal->Token() ? terminal->Token()->GetText() : QString();
}

void TSAIdentifierItem::DefineRule(TSymbols& rule) {
  Add<TIdentifierTerminal>(rule);
}

// --- Skip lists -----------------------------------------------------------------------------------

TSAIgnoreList::TSAIgnoreList(TProduction* owner, const QString& stopWord)
    : TSACustomProduction(owner, true), FStopWord(stopWord) {}

void TSAIgnoreList::Assign(const TObject* source) {
  TSACustomProduction::Assign(source);
  if (const auto* list = dynamic_cast<const TSAIgnoreList*>(source)) FStopWord = list->FStopWord;
}

// The stop word keeps the texts of different lists apart, as the match memo needs.
QString TSAIgnoreList::GetText() const {
  return QStringLiteral("TSAIgnoreList(%1)").arg(FStopWord);
}

bool TSAIgnoreList::DoMatch(TTokenIterator& iterator) {
  // Children left from an earlier attempt would otherwise stay in front of the new ones.
  Symbols().Clear();
  TSAGrammar& grammar = SAGrammar();
  while (!iterator.Eof()) {
    const TToken* token = iterator.Current();
    if (token->InheritsFrom(TEOFToken::StaticClass())) return false;
    const QString text = token->GetText();
    // Must come before the object type test: the stop word is itself the first word of an object
    // type, so in the other order a list would fail at its own stop word. In CREATE VIEW v it is
    // met at once, and the list succeeds without children.
    if (text.compare(FStopWord, Qt::CaseInsensitive) == 0) return true;
    // With CREATE OR REPLACE VIEW v, the list of the PROCEDURE form takes OR and REPLACE and fails
    // at VIEW, which leaves the statement to the VIEW form.
    if (grammar.IsObjectTypeWord(text)) return false;
    TConstantTerminal* skipped = ParserFactory()->CreateConstant(this, text, true);
    // Matching the constant is what moves the iterator on; without it the loop would stay on one
    // token.
    if (!skipped->TryMatch(iterator)) return false;
    Symbols().Add(skipped);
  }
  return false;
}

TSAConstantIgnoreList::TSAConstantIgnoreList(TProduction* owner, const QString& words, bool required)
    : TSACustomProduction(owner, required), FWords(words) {}

void TSAConstantIgnoreList::Assign(const TObject* source) {
  TSACustomProduction::Assign(source);
  if (const auto* list = dynamic_cast<const TSAConstantIgnoreList*>(source)) FWords = list->FWords;
}

QString TSAConstantIgnoreList::GetText() const {
  return QStringLiteral("TSAConstantIgnoreList(%1)").arg(FWords);
}

void TSAConstantIgnoreList::DefineRule(TSymbols& rule) {
  // One required word, then the same list as an optional tail. With the words "A B", the input B A
  // x takes B, then A in the tail, and ends at x; a word may also repeat. The constructor only
  // stores the words, so creating the tail here does not expand it further.
  rule.Add(ParserFactory()->Create<TSAORConstantProduction>(this, FWords, true));
  rule.Add(ParserFactory()->Create<TSAConstantIgnoreList>(this, FWords, false));
}
