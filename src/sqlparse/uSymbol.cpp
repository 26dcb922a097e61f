/*
 * Matches grammar rules against a token stream by recursive descent and builds a tree of the
 * symbols that matched. TryMatch drives it: it consults the memo of the token it starts at, and
 * otherwise calls DoMatch, where a production makes fresh symbols for its rule and hands them to a
 * strategy that calls TryMatch on them in turn. New symbols register with their owner's grammar,
 * in one list while that grammar is matching and in another at other times, and the grammar frees
 * them. Memo entries point at symbols, so the grammar clears the memos before it frees matched
 * symbols.
 */
#include "uSymbol.h"

#include "uParserFactory.h"

#include <QHash>

#include <pthread.h>

#include <algorithm>

namespace {

template <class T>
bool Is(const TObject* object) {
  // Null gives false, so a missing token simply fails the class test.
  return object && object->InheritsFrom(T::StaticClass());
}

// --- Recursion bound ----------------------------------------------------------------------------

// Matching recurses once per nesting level of the text, so a deeply nested text would overflow
// the stack. Each thread matches only while more than a reserve of its stack is left; the
// reserve covers the frames between two checks. When the room runs out, every match still
// running on the thread fails at once (returning, not unwinding through thousands of frames),
// and the outermost one raises the error.
const char* StackFloor() {
  // Looked up once per thread and then reused; null means the bounds could not be read, and
  // StackRoomLeft falls back to counting depth.
  thread_local const char* floor = []() -> const char* {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return nullptr;
    void* low = nullptr;
    size_t size = 0;
    const bool ok = pthread_attr_getstack(&attr, &low, &size) == 0;
    pthread_attr_destroy(&attr);
    if (!ok || !low) return nullptr;
    // The stack grows down towards low, so the floor lies a reserve above it: a quarter of the
    // stack, at most 512 KiB. An 8 MiB stack keeps 512 KiB free, a 1 MiB stack 256 KiB.
    return static_cast<const char*>(low) + std::min<size_t>(size / 4, 512 * 1024);
  }();
  return floor;
}

// Where the stack bounds cannot be read, a fixed depth stands in.
constexpr int kFallbackMaxDepth = 2000;
thread_local int tMatchDepth = 0;
thread_local bool tOutOfStack = false;

bool StackRoomLeft() {
  const char* floor = StackFloor();
  // The address of the current frame stands for the stack in use. In the fallback the match being
  // started is already counted, so number 2000 still runs and number 2001 fails.
  return floor ? static_cast<const char*>(__builtin_frame_address(0)) >= floor
               : tMatchDepth <= kFallbackMaxDepth;
}

// Counts the nesting of matches for the thread and for the symbol's grammar.
class TDepth {
 public:
  explicit TDepth(int* grammarDepth) : FGrammarDepth(grammarDepth) {
    ++tMatchDepth;
    if (FGrammarDepth) ++*FGrammarDepth;
  }
  ~TDepth() {
    // The flag holds until the thread's outermost match ends, also when that match throws, so the
    // next match on the thread starts afresh.
    if (--tMatchDepth == 0) tOutOfStack = false;
    if (FGrammarDepth) --*FGrammarDepth;
  }
  TDepth(const TDepth&) = delete;
  TDepth& operator=(const TDepth&) = delete;
  bool Outermost() const { return tMatchDepth == 1; }

 private:
  int* FGrammarDepth;
};

}  // namespace

// --- Symbol lists -------------------------------------------------------------------------------

void TSymbols::Clear() {
  // The list is emptied before the first symbol is deleted, so a destructor that comes back to it
  // finds no half-deleted content.
  std::vector<TSymbol*> items;
  items.swap(FItems);
  if (FOwns)
    for (TSymbol* symbol : items) delete symbol;
}

TSymbol* TSymbols::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[size_t(index)];
}

int TSymbols::IndexOf(const TSymbol* symbol) const {
  const auto it = std::find(FItems.begin(), FItems.end(), symbol);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TSymbols::CopyFrom(const TSymbols& other) {
  // Without this test, copying a list to itself would clear the source first. The copy takes the
  // pointers only, so both lists then refer to the same symbols.
  if (&other == this) return;
  Clear();
  FItems = other.FItems;
}

// --- Symbol -------------------------------------------------------------------------------------

TSymbol::TSymbol(TProduction* owner, bool required) : FOwner(owner), FRequired(required) {
  // The grammar comes from the owner. A symbol made without an owner is registered nowhere, so its
  // creator has to free it.
  if (owner) FGrammar = owner->GetGrammar();
  if (FGrammar) FGrammar->AddOwned(this);
}

TSymbol::~TSymbol() {
  // A slot of -1 means that no grammar list holds the symbol; FreeAll and TrimParseSymbols set it
  // before deleting, so that the lists are not edited once per symbol.
  if (FSlot >= 0 && FGrammar) FGrammar->RemoveOwned(this);
}

void TSymbol::Assign(const TObject* source) {
  const auto* symbol = dynamic_cast<const TSymbol*>(source);
  if (!symbol) RaiseAssignError(source, this);
  FRequired = symbol->FRequired;
  FEndPosition = symbol->FEndPosition;
}

void TSymbol::Accept(TSymbolVisitor& visitor) {
  visitor.VisitSymbol(this);
}

QString TSymbol::Name() const {
  if (FName.isNull()) {
    // Every attempt makes new symbols whose names are memo keys: share one text per class.
    thread_local QHash<const TClass*, QString> names;
    auto it = names.find(ClassType());
    if (it == names.end()) it = names.insert(ClassType(), ClassName());
    FName = *it;
  }
  return FName;
}

bool TSymbol::TryMatch(TTokenIterator& iterator) {
  TToken* start = iterator.Current();
  // Taken before matching, because a terminal's text changes once it holds a token. Symbols with
  // the same text share one outcome per token, so rules that match differently need different
  // texts.
  const QString key = GetText();
  const size_t hash = TTokenMemo::HashText(key);
  TTokenMemo& memo = start->Memo();
  if (const TTokenMemo::TEntry* entry = memo.Find(key, hash)) {
    if (!entry->Matched) return false;
    // A hit takes over the earlier symbol's result, end position included, without matching again.
    // A production gets the same child pointers, whose Owner remains the production they were made
    // under.
    Assign(entry->Symbol);
    iterator.SetPosition(FEndPosition);
    return true;
  }

  // Once the stack has run out, alternatives and siblings still to be tried fail here instead of
  // descending again.
  if (tOutOfStack) return false;
  // Remembers whose tokens will carry memo entries, for ClearMemos. It must come before TDepth
  // raises the grammar's depth, or the test would never hold.
  if (FGrammar && FGrammar->FMatchDepth == 0) FGrammar->FMatchedRoot = iterator.Root();
  TDepth depth(FGrammar ? &FGrammar->FMatchDepth : nullptr);
  if (!StackRoomLeft()) tOutOfStack = true;
  // The outcome enters the memo only after DoMatch returns. A production whose rule begins with
  // itself therefore finds no entry, recurses at the same token and ends in the nesting error.
  const bool matched = !tOutOfStack && DoMatch(iterator);
  if (tOutOfStack) {
    // Nothing is recorded: the outcome says nothing about the text.
    if (depth.Outermost()) throw EGrammarError(QStringLiteral("Grammar failed: the text nests too deeply"));
    return false;
  }
  if (matched) {
    // The entry refers to this symbol, so the token and the end position set just below are there
    // when a later hit assigns from it.
    memo.Add(key, hash, this, true);
    MatchSucceeded(iterator);
    // Read after MatchSucceeded, since a terminal moves past its token only there.
    FEndPosition = iterator.GetPosition();
    return true;
  }
  memo.Add(key, hash, this, false);
  if (Is<TTerminal>(this)) memo.AddFailedTerminal(this);
  MatchFailed(iterator);
  return false;
}

TSymbol* TSymbol::NextSibling() const {
  if (!FOwner) return nullptr;
  const TSymbols& siblings = FOwner->Symbols();
  // The owner's children are searched for this symbol; null also results when the owner does not
  // list it, as after a failed match.
  const int index = siblings.IndexOf(this);
  return index >= 0 && index + 1 < siblings.Count() ? siblings.Items(index + 1) : nullptr;
}

int TSymbol::IndexInParent() const {
  return FOwner ? FOwner->Symbols().IndexOf(this) : -1;
}

// --- Terminals ----------------------------------------------------------------------------------

void TTerminal::Assign(const TObject* source) {
  TSymbol::Assign(source);
  if (const auto* terminal = dynamic_cast<const TTerminal*>(source)) FToken = terminal->FToken;
}

QString TTerminal::GetText() const {
  // Before a match and after a failed one this is the symbol's name; after a match it is the
  // token's text.
  return FToken ? FToken->GetText() : Name();
}

void TTerminal::MatchSucceeded(TTokenIterator& iterator) {
  // The terminals' DoMatch only looks at the current token; this step stores it and consumes
  // exactly one.
  FToken = iterator.Current();
  iterator.Next();
}

void TTerminal::MatchFailed(TTokenIterator&) {
  FToken = nullptr;
}

void TConstantTerminal::Assign(const TObject* source) {
  TTerminal::Assign(source);
  if (const auto* constant = dynamic_cast<const TConstantTerminal*>(source)) FConstant = constant->FConstant;
}

void TConstantTerminal::Accept(TSymbolVisitor& visitor) {
  visitor.VisitConstant(this);
}

bool TConstantTerminal::DoMatch(TTokenIterator& iterator) {
  return iterator.Current()->GetText().compare(FConstant, Qt::CaseInsensitive) == 0;
}

bool TIdentifierTerminal::DoMatch(TTokenIterator& iterator) {
  const TToken* token = iterator.Current();
  // An unquoted text token satisfies TTextTerminal too, so in a choice between the two the order
  // of the alternatives decides.
  return Is<TQuotedIdentifierToken>(token) || Is<TTextToken>(token);
}

bool TNumericTerminal::DoMatch(TTokenIterator& iterator) {
  return Is<TNumericToken>(iterator.Current());
}

bool TTextTerminal::DoMatch(TTokenIterator& iterator) {
  const TToken* token = iterator.Current();
  return Is<TTextToken>(token) || Is<TQuotedStringToken>(token);
}

// --- Productions --------------------------------------------------------------------------------

void TProduction::Assign(const TObject* source) {
  TSymbol::Assign(source);
  if (const auto* production = dynamic_cast<const TProduction*>(source))
    FSymbols.CopyFrom(production->FSymbols);
}

void TProduction::Accept(TSymbolVisitor& visitor) {
  visitor.VisitProduction(this);
}

void TProduction::GetRule(TSymbols& rule) {
  rule.Clear();
  DefineRule(rule);
}

TStrategyClass TProduction::GetStrategyClass() const {
  // Unless a production chooses otherwise, its rule is a sequence.
  return SequenceStrategy();
}

std::unique_ptr<TProductionMatchingStrategy> TProduction::CreateStrategy() {
  return std::unique_ptr<TProductionMatchingStrategy>(GetStrategyClass().Create(this));
}

QString TProduction::GetGrammarText() {
  // An owning list: the symbols made just to print the rule are deleted on return, and each takes
  // itself off its grammar's list.
  TSymbols rule(true);
  GetRule(rule);
  return GetText() + QStringLiteral(" ::=") + CreateStrategy()->GetRuleText(rule);
}

TSymbol* TProduction::FindSymbol(const TClass* symbolClass) const {
  for (TSymbol* child : FSymbols) {
    // The search is depth first and left to right, and accepts descendants of the class. The
    // production it is called on is not tested itself.
    if (child->InheritsFrom(symbolClass)) return child;
    if (const auto* production = dynamic_cast<const TProduction*>(child))
      if (TSymbol* found = production->FindSymbol(symbolClass)) return found;
  }
  return nullptr;
}

TStrategyClass TProduction::SequenceStrategy() {
  return TStrategyClass::Of<TLinearMatchingStrategy>();
}

TStrategyClass TProduction::ChoiceStrategy() {
  return TStrategyClass::Of<TMatchingByOrStrategy>();
}

TStrategyClass TProduction::DelimitedListStrategy() {
  return TStrategyClass::Of<TMatchingDelimitedListStrategy>();
}

bool TProduction::DoMatch(TTokenIterator& iterator) {
  TSymbols rule;
  // Children left by an earlier or partly failed attempt are dropped, as the strategies only
  // append.
  FSymbols.Clear();
  GetRule(rule);
  return CreateStrategy()->MatchRule(&rule, &iterator);
}

TSymbol* TProduction::Add(TSymbols& rule, const TSymbolClass& symbolClass, bool required) {
  TSymbol* symbol = ParserFactory()->CreateSymbolEx(symbolClass, this, required);
  rule.Add(symbol);
  return symbol;
}

TConstantTerminal* TProduction::AddConstant(TSymbols& rule, const QString& text, bool required) {
  TConstantTerminal* symbol = ParserFactory()->CreateConstant(this, text, required);
  rule.Add(symbol);
  return symbol;
}

TReservedTerminal* TProduction::AddReserved(TSymbols& rule, const QString& word, bool required) {
  TReservedTerminal* symbol = ParserFactory()->CreateReserved(this, word, required);
  rule.Add(symbol);
  return symbol;
}

TConstantProduction* TProduction::AddConstantWords(TSymbols& rule, const QString& words, bool required) {
  TConstantProduction* symbol = ParserFactory()->CreateConstantProduction(this, words, required);
  rule.Add(symbol);
  return symbol;
}

TReservedProduction* TProduction::AddReservedWords(TSymbols& rule, const QString& words, bool required) {
  TReservedProduction* symbol = ParserFactory()->CreateReservedProduction(this, words, required);
  rule.Add(symbol);
  return symbol;
}

TConstantProduction::TConstantProduction(TProduction* owner, const QString& words, bool required)
    : TProduction(owner, required) {
  SetWords(words);
}

void TConstantProduction::SetWords(const QString& words) {
  // Runs of blanks count as one separator: "ORDER  BY" gives the two words ORDER and BY, each a
  // terminal of its own in the rule.
  FWords = words.split(u' ', Qt::SkipEmptyParts);
}

void TConstantProduction::DefineRule(TSymbols& rule) {
  for (const QString& word : FWords) AddConstant(rule, word);
}

void TReservedProduction::DefineRule(TSymbols& rule) {
  for (const QString& word : Words()) AddReserved(rule, word);
}

// --- Grammar ------------------------------------------------------------------------------------

TGrammar::TGrammar() : TProduction(nullptr, true) {
  // Set after the base constructor has run with no owner, so the grammar is not in its own lists
  // and FreeAll cannot delete it.
  FGrammar = this;
}

TGrammar::~TGrammar() {
  // The memos refer to symbols; the matched tree must not outlive its children.
  ClearMemos();
  Symbols().Clear();
  FreeAll(FParseSymbols);
  FreeAll(FOwned);
}

void TGrammar::FillReservedWords(QStringList& list) {
  ParserFactory()->GetReservedWords(this, list);
  list.sort(Qt::CaseInsensitive);
}

void TGrammar::Prepare(TTokenizer& tokenizer) {
  SetupTokenizer(tokenizer);
  FillReservedWords(tokenizer.ReservedWords());
}

void TGrammar::Accept(TSymbolVisitor& visitor) {
  visitor.VisitGrammar(this);
}

bool TGrammar::DoMatch(TTokenIterator& iterator) {
  if (!TProduction::DoMatch(iterator)) return false;
  if (!RequiresEndOfText()) return true;
  // The end of the text is a token of its own and must be the current one; any token left over
  // after the rule makes the match fail.
  return !iterator.Eof() && Is<TEOFToken>(iterator.Current());
}

void TGrammar::AddOwned(TSymbol* symbol) {
  // The depth tells the symbols of a parse, which can be released or trimmed afterwards, from
  // those made outside matching, which stay until they are deleted or the grammar goes.
  std::vector<TSymbol*>& list = FMatchDepth > 0 ? FParseSymbols : FOwned;
  symbol->FParseSymbol = FMatchDepth > 0;
  symbol->FSlot = int(list.size());
  list.push_back(symbol);
}

void TGrammar::RemoveOwned(TSymbol* symbol) {
  std::vector<TSymbol*>& list = symbol->FParseSymbol ? FParseSymbols : FOwned;
  const size_t slot = size_t(symbol->FSlot);
  VG_ASSERT(slot < list.size() && list[slot] == symbol, "symbol not held by its grammar");
  // The last symbol fills the gap, so removal takes constant time but changes the order. If the
  // symbol is itself the last, the next line rewrites its own slot, so -1 must be set at the end.
  list[slot] = list.back();
  list[slot]->FSlot = int(slot);
  list.pop_back();
  symbol->FSlot = -1;
}

void TGrammar::FreeAll(std::vector<TSymbol*>& symbols) {
  std::vector<TSymbol*> doomed;
  doomed.swap(symbols);
  // Every slot is cleared before the first delete; a destructor that still had one would look for
  // itself in the emptied list and fail the assertion in RemoveOwned.
  for (TSymbol* symbol : doomed) symbol->FSlot = -1;
  for (TSymbol* symbol : doomed) delete symbol;
}

void TGrammar::ClearMemos() {
  FRootToken.ClearMemos();
  // The match may have run over tokens other than the grammar's own root. That root must still
  // exist when this is called.
  if (FMatchedRoot && FMatchedRoot != &FRootToken) FMatchedRoot->ClearMemos();
  FMatchedRoot = nullptr;
}

void TGrammar::ReleaseParseSymbols() {
  // Running matches hold pointers to these symbols, so they may be freed only between matches.
  VG_ASSERT(FMatchDepth == 0, "parse symbols released while matching");
  ClearMemos();
  Symbols().Clear();
  FreeAll(FParseSymbols);
}

void TGrammar::TrimParseSymbols() {
  VG_ASSERT(FMatchDepth == 0, "parse symbols trimmed while matching");
  ClearMemos();
  // Keep the matched tree, and with every kept symbol its owner: NextSibling and IndexInParent
  // read the owner's children, and a child reached through a memo copy may have been made under
  // a production that is not itself in the tree.
  std::vector<TSymbol*> pending(Symbols().begin(), Symbols().end());
  std::vector<TSymbol*> heldSymbols;  // symbols made outside matching that the walk passed
  while (!pending.empty()) {
    TSymbol* symbol = pending.back();
    pending.pop_back();
    // FKeep doubles as the visited mark, which ends the walk although owners and children lead
    // back to each other.
    if (symbol->FKeep || symbol == this) continue;
    symbol->FKeep = true;
    if (!symbol->FParseSymbol) heldSymbols.push_back(symbol);
    if (symbol->Owner()) pending.push_back(symbol->Owner());
    if (const auto* production = dynamic_cast<const TProduction*>(symbol))
      pending.insert(pending.end(), production->Symbols().begin(), production->Symbols().end());
  }
  // The loop below resets the mark only on parse symbols; a mark left here would make the next
  // trim skip the symbol and whatever is reached through it.
  for (TSymbol* symbol : heldSymbols) symbol->FKeep = false;
  std::vector<TSymbol*> kept;
  std::vector<TSymbol*> doomed;
  for (TSymbol* symbol : FParseSymbols) {
    if (symbol->FKeep) {
      symbol->FKeep = false;
      // Slots are renumbered to the new list: if the symbols in slots 1 and 3 of four are kept,
      // they move to slots 0 and 1.
      symbol->FSlot = int(kept.size());
      kept.push_back(symbol);
    } else {
      symbol->FSlot = -1;
      doomed.push_back(symbol);
    }
  }
  FParseSymbols.swap(kept);
  for (TSymbol* symbol : doomed) delete symbol;
}

// --- Strategies ---------------------------------------------------------------------------------

bool TProductionMatchingStrategy::MatchRule(TSymbols* rule, TTokenIterator* iterator) {
  return rule && iterator && Match(*rule, *iterator);
}

QString TProductionMatchingStrategy::SymbolText(const TSymbol* symbol) {
  QString text = symbol->GetText();
  // Quoting comes before the brackets, so an optional break character x reads ['x'].
  if (text.size() == 1 && IsBreakChar(text.at(0))) text = QStringLiteral("'%1'").arg(text);
  if (!symbol->Required()) text = QStringLiteral("[%1]").arg(text);
  return text;
}

bool TLinearMatchingStrategy::Match(TSymbols& rule, TTokenIterator& iterator) {
  for (TSymbol* symbol : rule) {
    // Running out of tokens fails the sequence even if only optional symbols remain.
    if (iterator.Eof()) return false;
    const int saved = iterator.GetPosition();
    if (symbol->TryMatch(iterator)) {
      FProduction->Symbols().Add(symbol);
    } else {
      // A skipped optional symbol must leave no trace: for the rule A [B] C and the tokens A C, B
      // fails at the second token and C is tried at that same token. An optional symbol that
      // matched is not given up later to make the rest fit.
      iterator.SetPosition(saved);
      if (symbol->Required()) return false;
    }
  }
  return true;
}

QString TLinearMatchingStrategy::GetRuleText(TSymbols& rule) {
  QString text;
  for (const TSymbol* symbol : rule) text += u' ' + SymbolText(symbol);
  return text;
}

bool TMatchingByOrStrategy::Match(TSymbols& rule, TTokenIterator& iterator) {
  for (TSymbol* symbol : rule) {
    if (iterator.Eof()) return false;
    const int saved = iterator.GetPosition();
    if (symbol->TryMatch(iterator)) {
      // The first alternative that matches wins. With A | A B the tokens A B give only A, so the
      // longer alternative has to be listed first.
      FProduction->Symbols().Add(symbol);
      return true;
    }
    iterator.SetPosition(saved);
  }
  return false;
}

QString TMatchingByOrStrategy::GetRuleText(TSymbols& rule) {
  QStringList parts;
  for (const TSymbol* symbol : rule) parts << SymbolText(symbol);
  return u' ' + parts.join(QStringLiteral(" | "));
}

bool TMatchingDelimitedListStrategy::Match(TSymbols& rule, TTokenIterator& iterator) {
  VG_ASSERT(rule.Count() == 3, "a delimited list rule is item, delimiter, list");
  TSymbol* item = rule.Items(0);
  TSymbol* delimiter = rule.Items(1);
  TSymbol* list = rule.Items(2);
  if (iterator.Eof() || !item->TryMatch(iterator)) return false;
  FProduction->Symbols().Add(item);
  if (iterator.Eof()) return true;
  int saved = iterator.GetPosition();
  if (!delimiter->TryMatch(iterator)) {
    iterator.SetPosition(saved);
    return true;
  }
  FProduction->Symbols().Add(delimiter);
  if (iterator.Eof()) return true;
  saved = iterator.GetPosition();
  // When the third symbol is the production itself, "1, 2, 3" nests three lists deep, each with
  // one item, so the depth grows with the list's length. Tokens after a delimiter that form no
  // list fail the whole rule.
  if (!list->TryMatch(iterator)) {
    iterator.SetPosition(saved);
    return false;
  }
  FProduction->Symbols().Add(list);
  return true;
}

QString TMatchingDelimitedListStrategy::GetRuleText(TSymbols& rule) {
  VG_ASSERT(rule.Count() == 3, "a delimited list rule is item, delimiter, list");
  const QString item = SymbolText(rule.Items(0));
  // One call fills all the places at once, so a percent sign and digit inside a symbol's text are
  // not taken for a placeholder.
  return QStringLiteral(" %1 %2 %3 | %1").arg(item, SymbolText(rule.Items(1)), SymbolText(rule.Items(2)));
}

// --- Visitor and iterators ----------------------------------------------------------------------

void TSymbolVisitor::VisitProduction(TProduction* production) {
  // Descent happens here through each child's Accept; a visitor that replaces this method has to
  // call it to reach the children.
  for (TSymbol* child : production->Symbols()) child->Accept(*this);
}

void TSymbolVisitor::VisitGrammar(TGrammar* grammar) {
  VisitProduction(grammar);
}

void TSymbolVisitor::VisitConstant(TConstantTerminal* terminal) {
  VisitSymbol(terminal);
}

void TProductionSymbolsIterator::Next() {
  VG_ASSERT(FCurrent, "symbol iterator without a current symbol");
  FCurrent = FCurrent->NextSibling();
}

void TSymbolLeftChildIterator::Next() {
  VG_ASSERT(FCurrent, "symbol iterator without a current symbol");
  const auto* production = dynamic_cast<const TProduction*>(FCurrent);
  // Steps down to the first child; at a symbol that is no production the iteration ends with null.
  FCurrent = production ? production->Symbols().First() : nullptr;
}
