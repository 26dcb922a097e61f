/*
 * Writes tokens out as indented lines by running each one through the operations of its rule.
 * TFormatter walks the tokens, TFormattingRules finds the rule, and the rule's style runs its
 * operations before, at and after the token against one TTextWriter. The rules must be in place
 * before Format, because indentation is counted from them while the tokens are written. Operations
 * and styles live in the global manager; rules and styles refer to them by plain pointers, so the
 * order of destruction matters.
 */
#include "uFormattingRoutines.h"

#include <algorithm>

// --- Token text ---------------------------------------------------------------------------------

void TTokenTextVisitor::VisitQuotedIdentifier(TQuotedIdentifierToken* token) {
  // CaseMode is ignored here because upper or lower case is part of a quoted name.
  Text = token->GetText();
}

void TTokenTextVisitor::VisitToken(TToken* token) {
  const QString text = token->GetText();
  switch (CaseMode) {
    case cmUpperCase:
      Text = UpperCaseWide(text);
      break;
    case cmLowerCase:
      Text = LowerCaseWide(text);
      break;
    case cmCapitalise:
      Text = LowerCaseWide(text);
      // The rest was lowered first, so "SELECT" gives "Select"; an empty text has no first
      // character to raise.
      if (!Text.isEmpty()) Text[0] = UpperCaseWideChar(Text.at(0));
      break;
    default:
      Text = text;
  }
}

void TTokenTextVisitor::VisitWhiteSpace(TWhiteSpace*) {
  Text = QStringLiteral(" ");
}

// --- Writer -------------------------------------------------------------------------------------

TTextWriter::TTextWriter() = default;

TTextWriter::~TTextWriter() = default;

void TTextWriter::EnsureLine() {
  // A new writer holds no lines, and the last index would then be -1.
  if (FLines.GetCount() == 0) FLines.Add(QString());
}

QString TTextWriter::GetLastLine() {
  EnsureLine();
  return FLines.Get(FLines.GetCount() - 1);
}

void TTextWriter::SetLastLine(const QString& text) {
  EnsureLine();
  FLines.Put(FLines.GetCount() - 1, text);
}

void TTextWriter::Append(const QString& text) {
  SetLastLine(GetLastLine() + text);
}

void TTextWriter::NewLine() {
  FLines.Add(QString());
}

void TTextWriter::NewLineIndented(int level) {
  NewLine();
  // UnIndent at level 0 passes -1, which leaves the new line empty.
  for (int i = 0; i < level; ++i) Append(FIndentText);
}

bool TTextWriter::IsLastLineBlank() {
  const QString line = GetLastLine();
  // An empty line counts as blank too, which keeps WriteSpace from putting a blank at the start of
  // a line.
  return std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() <= 32; });
}

bool TTextWriter::EndsWithBlank() {
  const QString line = GetLastLine();
  return !line.isEmpty() && line.back() == u' ';
}

void TTextWriter::WriteSpace() {
  if (!IsLastLineBlank() && !EndsWithBlank()) Append(QStringLiteral(" "));
}

void TTextWriter::WriteToken(TToken* token, TTokenTextVisitor& visitor, int level) {
  if (token->InheritsFrom(TWhiteSpace::StaticClass())) {
    // Cleared even when the white space itself is dropped below: the source kept the prefix and
    // the literal apart, so they must not be joined.
    FPrefixPending = false;
    if (IsLastLineBlank() || EndsWithBlank()) return;
  }
  WriteTokenText(token, visitor, level);
}

namespace {

bool IsStringPrefix(TToken* token) {
  // White space and comments are ruled out by class before the text is compared. The comparison
  // uses the token's own text, so the case the visitor gave the output plays no part.
  if (!token->InheritsFrom(TTextToken::StaticClass()) || token->InheritsFrom(TWhiteSpace::StaticClass()) ||
      token->InheritsFrom(TCommentToken::StaticClass()))
    return false;
  static const QStringList prefixes = {QStringLiteral("E"), QStringLiteral("N"), QStringLiteral("B"),
                                       QStringLiteral("X"), QStringLiteral("U&")};
  return prefixes.contains(token->GetText(), Qt::CaseInsensitive);
}

}  // namespace

void TTextWriter::WriteTokenText(TToken* token, TTokenTextVisitor& visitor, int level) {
  token->Accept(visitor);
  const QString text = visitor.Text;
  if (FPrefixPending && text.startsWith(u'\'')) {
    // Only white space of the formatter's own can stand after the prefix: take it back.
    while (FLines.GetCount() > FPrefixLine + 1) FLines.Delete(FLines.GetCount() - 1);
    SetLastLine(GetLastLine().left(FPrefixEnd));
  } else if (FLineWidth > 0 && text.size() < FLineWidth && GetLastLine().size() + text.size() > FLineWidth) {
    // With a width of 20 and 15 characters on the line, a text of 5 still fits and one of 6 wraps.
    // At level 1 the new line starts with three units, six spaces. A text as long as the width or
    // longer stays on the current line.
    NewLineIndented(level + 2);
  }
  Append(text);
  // Recorded after Append, so that the stored length includes the prefix. Any other token, a
  // comment among them, clears the flag.
  FPrefixPending = IsStringPrefix(token);
  if (FPrefixPending) {
    FPrefixLine = FLines.GetCount() - 1;
    FPrefixEnd = GetLastLine().size();
  }
}

// --- Operations ---------------------------------------------------------------------------------

void TFormattingOperation::Before(TTextWriter* writer, TFormattingRule* rule) {
  VG_ASSERT(writer, "formatting operation without a writer");
  if (rule) DoBefore(*writer, *rule);
}

void TFormattingOperation::Write(TTextWriter* writer, TFormattingRule* rule) {
  VG_ASSERT(writer, "formatting operation without a writer");
  if (rule) DoWrite(*writer, *rule);
}

void TFormattingOperation::After(TTextWriter* writer, TFormattingRule* rule) {
  VG_ASSERT(writer, "formatting operation without a writer");
  if (rule) DoAfter(*writer, *rule);
}

TFormattingOperationText::TFormattingOperationText() : FVisitor(std::make_unique<TTokenTextVisitor>()) {}

TFormattingOperationText::~TFormattingOperationText() = default;

void TFormattingOperationText::SetupVisitor() {
  FVisitor->CaseMode = TTokenTextVisitor::cmUnchanged;
}

void TFormattingOperationText::DoWrite(TTextWriter& writer, TFormattingRule& rule) {
  // Set again for each token, since Visitor() lets callers change the mode in between. The level
  // passed on matters only if the text wraps.
  SetupVisitor();
  writer.WriteToken(rule.Token, *FVisitor, rule.GetIndentLevel());
}

void TFormattingOperationUpperCase::SetupVisitor() {
  Visitor().CaseMode = TTokenTextVisitor::cmUpperCase;
}

void TFormattingOperationLowerCase::SetupVisitor() {
  Visitor().CaseMode = TTokenTextVisitor::cmLowerCase;
}

void TFormattingOperationCapitalise::SetupVisitor() {
  Visitor().CaseMode = TTokenTextVisitor::cmCapitalise;
}

void TFormattingOperationBreakBefore::DoBefore(TTextWriter& writer, TFormattingRule& rule) {
  writer.NewLineIndented(rule.GetIndentLevel());
}

void TFormattingOperationBreakAfter::DoAfter(TTextWriter& writer, TFormattingRule& rule) {
  writer.NewLineIndented(rule.GetIndentLevel());
}

void TFormattingOperationBreakUnIndentAfter::DoBefore(TTextWriter& writer, TFormattingRule& rule) {
  writer.NewLineIndented(rule.GetIndentLevel());
}

void TFormattingOperationBreakUnIndentAfter::DoAfter(TTextWriter& writer, TFormattingRule& rule) {
  writer.NewLineIndented(rule.GetIndentLevel());
}

void TFormattingOperationIndent::DoBefore(TTextWriter& writer, TFormattingRule& rule) {
  // GetIndentLevel counts Indent on the rule itself, so no extra unit is added here.
  writer.NewLineIndented(rule.GetIndentLevel());
}

void TFormattingOperationIndentAfter::DoAfter(TTextWriter& writer, TFormattingRule& rule) {
  // GetIndentLevel leaves out the rule's own IndentAfter, hence the added unit. At level 0 the
  // next line starts one unit in, the same depth the symbols below get by counting this rule.
  writer.NewLineIndented(rule.GetIndentLevel() + 1);
}

void TFormattingOperationUnIndent::DoBefore(TTextWriter& writer, TFormattingRule& rule) {
  writer.NewLineIndented(rule.GetIndentLevel() - 1);
}

void TFormattingOperationWhiteSpaceBefore::DoBefore(TTextWriter& writer, TFormattingRule&) {
  writer.WriteSpace();
}

void TFormattingOperationWhiteSpaceAfter::DoAfter(TTextWriter& writer, TFormattingRule&) {
  writer.WriteSpace();
}

// --- Styles -------------------------------------------------------------------------------------

void TFormattingStyle::BeforeToken(TTextWriter* writer, TFormattingRule* rule) {
  for (TFormattingOperation* operation : FOperations) operation->Before(writer, rule);
}

void TFormattingStyle::WriteToken(TTextWriter* writer, TFormattingRule* rule) {
  bool written = false;
  for (TFormattingOperation* operation : FOperations) {
    // Every text operation in the list writes the token, so a style with two of them would output
    // it twice; AddRuleWithOperations drops the earlier ones for that reason.
    operation->Write(writer, rule);
    written = written || operation->WritesText();
  }
  if (!written) StyleManager()->Default()->Write(writer, rule);
}

void TFormattingStyle::AfterToken(TTextWriter* writer, TFormattingRule* rule) {
  // In reverse, the operations nest around the token. For WhiteSpaceAfter followed by BreakAfter,
  // the break comes first and the blank is then suppressed on the new line; in list order the
  // finished line would end in a blank.
  for (auto it = FOperations.rbegin(); it != FOperations.rend(); ++it) (*it)->After(writer, rule);
}

void TFormattingStyle::Apply(TTextWriter* writer, TFormattingRule* rule) {
  BeforeToken(writer, rule);
  WriteToken(writer, rule);
  AfterToken(writer, rule);
}

void TFormattingStyle::Add(TFormattingOperation* operation) {
  if (operation) FOperations.push_back(operation);
}

bool TFormattingStyle::Contains(const TFormattingOperation* operation) const {
  return std::find(FOperations.begin(), FOperations.end(), operation) != FOperations.end();
}

TFormattingOperation* TFormattingStyle::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FOperations[size_t(index)];
}

// --- Rules --------------------------------------------------------------------------------------

int TFormattingRule::GetIndentLevel() {
  VG_ASSERT(Rules, "the indent level of a rule that belongs to no rules");
  const TStyleManager* manager = StyleManager();
  // Climbs from the symbol through its owners and looks only at the first rule made for each. A
  // symbol with Indent under an owner with IndentAfter is at level 2, four spaces. The default
  // rule has no symbol and stays at 0.
  int count = 0;
  for (const TSymbol* symbol = Symbol; symbol; symbol = symbol->Owner()) {
    const TFormattingRule* rule = Rules->FindRuleBySymbol(symbol);
    if (!rule) continue;
    if (rule->Style->Contains(manager->Indent())) ++count;
    // The test compares rules, not symbols: a second rule on the same symbol does count the first
    // one's IndentAfter. If the first stands at level 0, the second is at 1, and an UnIndent in it
    // brings its line back to 0.
    if (rule != this && rule->Style->Contains(manager->IndentAfter())) ++count;
  }
  return count;
}

void TFormattingRule::Apply(TTextWriter* writer) {
  Style->Apply(writer, this);
}

TFormattingRules::TFormattingRules() : FDefaultRule(std::make_unique<TFormattingRule>()) {
  FDefaultRule->Style = StyleManager()->DefaultStyle();
  // GetIndentLevel asserts this link, and it is called for default-rule tokens as well.
  FDefaultRule->Rules = this;
}

TFormattingRules::~TFormattingRules() {
  // Rules go first because they point to the styles. Releasing the styles from the last one back
  // suits the manager's search, which starts at its end.
  FRules.clear();
  for (auto it = FStyles.rbegin(); it != FStyles.rend(); ++it) StyleManager()->ReleaseStyle(*it);
}

TFormattingRule* TFormattingRules::FindRule(TToken* token, bool useDefault) {
  if (TFormattingRule* rule = FByToken.value(token)) return rule;
  if (!useDefault) return nullptr;
  // One default rule serves all tokens without their own, so the returned rule fits this token
  // only until the next such call.
  FDefaultRule->Token = token;
  return FDefaultRule.get();
}

TFormattingRule* TFormattingRules::FindRuleBySymbol(const TSymbol* symbol) const {
  return FFirstBySymbol.value(symbol);
}

TFormattingRule* TFormattingRules::AddRule(TToken* token, TFormattingStyle* style, TSymbol* symbol) {
  VG_ASSERT(FRuleClass, "making a formatting rule without a rule class");
  std::unique_ptr<TFormattingRule> rule(FRuleClass.Create());
  rule->Token = token;
  rule->Style = style;
  rule->Symbol = symbol;
  rule->Rules = this;
  FRules.push_back(std::move(rule));
  TFormattingRule* added = FRules.back().get();
  // The first rule for a token or symbol stays the one found by lookup. The maps can hold plain
  // pointers because the rule objects do not move when FRules grows.
  if (!FByToken.contains(token)) FByToken.insert(token, added);
  if (symbol && !FFirstBySymbol.contains(symbol)) FFirstBySymbol.insert(symbol, added);
  return added;
}

TFormattingRule* TFormattingRules::AddRuleWithOperations(TToken* token,
                                                         const TFormattingOperations& operations,
                                                         TSymbol* symbol) {
  TStyleManager* manager = StyleManager();
  // Adding WhiteSpaceAfter and BreakBefore to a rule with UpperCase and BreakBefore gives
  // BreakBefore, WhiteSpaceAfter, UpperCase. Had the new list held LowerCase, UpperCase would be
  // gone. An existing rule keeps its first symbol, so the symbol passed here then has no effect on
  // its indentation.
  TFormattingRule* rule = FindRule(token, false);
  if (!rule) return AddRule(token, Keep(manager->CreateStyle(operations)), symbol);

  // A fresh style is built instead of changing the current one, which may be the default style
  // that other rules share. The replaced style stays in FStyles until the run ends.
  TFormattingStyle* merged = Keep(manager->CreateEmptyStyle(QStringLiteral("ComplexStyle")));
  TFormattingOperations earlierText;
  for (int i = 0; i < rule->Style->Count(); ++i) {
    TFormattingOperation* operation = rule->Style->Items(i);
    if (operation->WritesText())
      earlierText.push_back(operation);
    else
      merged->Add(operation);
  }
  bool writesText = false;
  for (TFormattingOperation* operation : operations) {
    if (!operation) continue;
    if (!merged->Contains(operation)) merged->Add(operation);
    writesText = writesText || operation->WritesText();
  }
  if (!writesText)
    for (TFormattingOperation* operation : earlierText) merged->Add(operation);
  rule->Style = merged;
  return rule;
}

void TFormattingRules::ApplyFor(TToken* token, TTextWriter* writer) {
  FindRule(token, true)->Apply(writer);
}

TFormattingRule* TFormattingRules::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FRules[size_t(index)].get();
}

TFormattingStyle* TFormattingRules::Keep(TFormattingStyle* style) {
  // The default style outlives the run, so it must not be listed for release.
  if (style != StyleManager()->DefaultStyle()) FStyles.push_back(style);
  return style;
}

// --- Style manager ------------------------------------------------------------------------------

TStyleManager::~TStyleManager() {
  // Styles hold plain pointers to the operations and therefore go first. Called from a destructor,
  // FreeOperations runs this class's version, not a subclass override.
  FDefaultStyle.reset();
  FStyles.clear();
  FreeOperations();
}

void TStyleManager::Initialize() {
  // Operations must exist first: CreateStyles puts FDefault into the default style, and Add would
  // silently ignore a null.
  CreateOperations();
  CreateStyles();
}

// The list owns the new operation, while the field keeps a typed pointer for the accessor. That
// pointer stays valid as the list grows, since each operation is allocated separately.
template <class T>
T* TStyleManager::MakeOperation(T*& field) {
  FOperations.push_back(std::make_unique<T>());
  field = static_cast<T*>(FOperations.back().get());
  return field;
}

void TStyleManager::CreateOperations() {
  MakeOperation(FDefault);
  MakeOperation(FUpperCase);
  MakeOperation(FLowerCase);
  MakeOperation(FCapitalise);
  MakeOperation(FBreakBefore);
  MakeOperation(FBreakAfter);
  MakeOperation(FBreakUnIndentAfter);
  MakeOperation(FIndent);
  MakeOperation(FIndentAfter);
  MakeOperation(FUnIndent);
  MakeOperation(FWhiteSpaceBefore);
  MakeOperation(FWhiteSpaceAfter);
}

void TStyleManager::CreateStyles() {
  // Held outside FStyles, so StyleCount does not include it and ReleaseStyle cannot find it.
  FDefaultStyle = std::make_unique<TFormattingStyle>(QStringLiteral("Default"));
  FDefaultStyle->Add(FDefault);
}

void TStyleManager::FreeOperations() {
  FOperations.clear();
  FDefault = nullptr;
  FUpperCase = nullptr;
  FLowerCase = nullptr;
  FCapitalise = nullptr;
  FBreakBefore = nullptr;
  FBreakAfter = nullptr;
  FBreakUnIndentAfter = nullptr;
  FIndent = nullptr;
  FIndentAfter = nullptr;
  FUnIndent = nullptr;
  FWhiteSpaceBefore = nullptr;
  FWhiteSpaceAfter = nullptr;
}

TFormattingStyle* TStyleManager::CreateNamedStyle(const QString& name,
                                                  const TFormattingOperations& operations) {
  auto style = std::make_unique<TFormattingStyle>(name);
  for (TFormattingOperation* operation : operations) style->Add(operation);
  FStyles.push_back(std::move(style));
  return FStyles.back().get();
}

TFormattingStyle* TStyleManager::CreateStyle(const TFormattingOperations& operations) {
  // This is the shared object itself, so callers must not add operations to it.
  if (operations.empty()) return FDefaultStyle.get();
  return CreateNamedStyle(QString(), operations);
}

void TStyleManager::ReleaseStyle(TFormattingStyle* style) {
  // A run releases its styles last made first, so the search from the back is short.
  for (auto it = FStyles.rbegin(); it != FStyles.rend(); ++it) {
    if (it->get() == style) {
      // A reverse iterator's base lies one place after its element, hence the extra step. With
      // three styles and a match on the last, it.base() is the end and std::next(it).base() is
      // index 2. The erase invalidates the iterator, so the loop must end here.
      FStyles.erase(std::next(it).base());
      return;
    }
  }
}

TStyleManager* StyleManager() {
  static std::unique_ptr<TStyleManager> manager;
  if (!manager) {
    // The constructor is protected and open to this function as a friend, which std::make_unique
    // is not.
    manager.reset(new TStyleManager);
    manager->Initialize();
  }
  return manager.get();
}

// --- Formatter ----------------------------------------------------------------------------------

TFormatter::TFormatter(TTokenizer* tokenizer)
    : FRules(std::make_unique<TFormattingRules>()),
      FTokenizer(tokenizer),
      FWriter(std::make_unique<TTextWriter>()) {}

TFormatter::~TFormatter() = default;

void TFormatter::Format(TCompositeToken* root) {
  const std::unique_ptr<TTokenIterator> iterator = FTokenizer->CreateIterator(root);
  // White space has to reach the writer, both to separate tokens and to show that a string prefix
  // stands apart from the literal after it. Skipped comments would be lost from the output.
  iterator->SetSkipWhiteSpace(false);
  iterator->SetSkipComments(false);
  // The writer is not emptied first, so a second call continues on the last line of the previous
  // one.
  for (iterator->First(); !iterator->Eof(); iterator->Next())
    FRules->ApplyFor(iterator->Current(), FWriter.get());
}
