/*
 * Turns a parsed statement into formatting rules by visiting its tree. For most production kinds a
 * visit runs three steps: a Setup hook fills the shared list FOperations from the options, the
 * list is attached to the production's first token, and the base visit goes on to the children.
 * Other kinds write their rules directly, some of them on the last token. Because there is a
 * single list, it has to be reset before each row and applied before the descent. The configurator
 * starts the walk at the grammar.
 */
#include "uCommonSQLFormatterConfigurator.h"

#include "uCommonClasses.h"
#include "uCommonExpression.h"
#include "uParserFactory.h"

// --- Search visitors ----------------------------------------------------------------------------

void TLookingForSymbolVisitor::VisitProduction(TProduction* production) {
  // Found is set but never cleared here, so each question needs a fresh visitor, as IsOnLeftEdge
  // makes for every step.
  if (production->InheritsFrom(SymbolClass)) Found = true;
}

// --- Grammar visitor ----------------------------------------------------------------------------

TCommonSQLGrammarVisitor::TCommonSQLGrammarVisitor(TFormatter* formatter, TSQLFormatterOptions* options)
    : FFormatter(formatter), FOptions(options) {}

TCommonSQLGrammarVisitor::~TCommonSQLGrammarVisitor() {
  // The formatter is borrowed, so the pointer is dropped and nothing is freed.
  FFormatter = nullptr;
}

void TCommonSQLGrammarVisitor::ResetOperations(bool withDefault) {
  // Every hook has to come through here first; otherwise operations left by the previously visited
  // production would be attached to this one's token too.
  FOperations.clear();
  if (withDefault) FOperations.push_back(StyleManager()->Default());
}

void TCommonSQLGrammarVisitor::Row(bool condition, TFormattingOperation* operation) {
  ResetOperations(true);
  if (condition) FOperations.push_back(operation);
}

void TCommonSQLGrammarVisitor::ApplyToToken(TToken* token, TProduction* production) {
  // A hook whose condition failed leaves the list as [Default] or empty, and then no rule is made;
  // [Default, Indent] has two entries and passes. The test compares pointers, so it relies on the
  // style manager handing out one shared Default object.
  const bool onlyDefault = FOperations.size() == 1 && FOperations.front() == StyleManager()->Default();
  if (FOperations.empty() || onlyDefault) return;
  // A production without tokens has nowhere to put a rule.
  if (token) FFormatter->Rules().AddRuleWithOperations(token, FOperations, production);
}

void TCommonSQLGrammarVisitor::ApplyOperations(TProduction* production) {
  ApplyToToken(ParserFactory()->FirstToken(production), production);
}

void TCommonSQLGrammarVisitor::ApplyOperationsToLastToken(TProduction* production) {
  ApplyToToken(ParserFactory()->LastToken(production), production);
}

void TCommonSQLGrammarVisitor::RuleOnFirst(TProduction* p, TFormattingOperation* operation) {
  // Filling and applying in one step serves the rows that have no Setup hook; a descendant changes
  // those by overriding the visit itself.
  Row(true, operation);
  ApplyOperations(p);
}

void TCommonSQLGrammarVisitor::RuleOnLast(TProduction* p, TFormattingOperation* operation) {
  Row(true, operation);
  ApplyOperationsToLastToken(p);
}

void TCommonSQLGrammarVisitor::ApplyOperationsToTerminal(TTerminal* terminal) {
  // Unlike ApplyToToken, this does not filter out an empty list or a lone Default, so the caller
  // must decide beforehand whether a rule is wanted.
  if (terminal->Token()) FFormatter->Rules().AddRuleWithOperations(terminal->Token(), FOperations, terminal);
}

TFormattingOperation* TCommonSQLGrammarVisitor::GetCaseOperation(TCaseType caseType) const {
  TStyleManager* manager = StyleManager();
  switch (caseType) {
    case ctUpperCase:
      return manager->UpperCase();
    case ctLowerCase:
      return manager->LowerCase();
    case ctInitCap:
      return manager->Capitalise();
    default:
      // Any other value, ctUnchanged included, maps to Default, which changes nothing when it is
      // the only operation passed to ApplyToToken.
      return manager->Default();
  }
}

bool TCommonSQLGrammarVisitor::IsOnLeftEdge(TSymbol* symbol, const TClass* symbolClass) {
  for (TSymbolLeftChildIterator edge(symbol); !edge.Eof(); edge.Next()) {
    // The visitor judges one symbol without descending; the iterator does the moving, one leftmost
    // child at a time. A class found further right, such as the bracket in "a + (b)", is therefore
    // not reported.
    TLookingForSymbolVisitor looking(symbolClass);
    edge.Current()->Accept(looking);
    if (looking.Found) return true;
  }
  return false;
}

bool TCommonSQLGrammarVisitor::StartsWithTupleOrCase(TSymbol* symbol) {
  // A null symbol is accepted and gives false, so callers can pass NextSibling() of a last child
  // unchecked.
  return symbol && (IsOnLeftEdge(symbol, TExpressionTuple::StaticClass()) ||
                    IsOnLeftEdge(symbol, TCaseClause::StaticClass()));
}

bool TCommonSQLGrammarVisitor::HasNestedExpressionTuple(TProduction* production) {
  for (TSymbol* child : production->Symbols()) {
    // The counter looks at the child alone, and the recursion below covers deeper levels. For
    // "((a), b)" the outer list answers true because of "(a)", while "(a)" itself answers false.
    TExpressionLevelCounterVisitor counter;
    child->Accept(counter);
    if (counter.Count > 0) return true;
    if (auto* inner = dynamic_cast<TProduction*>(child); inner && HasNestedExpressionTuple(inner))
      return true;
  }
  return false;
}

bool TCommonSQLGrammarVisitor::InsertFormatInRows() const {
  // True for the two layouts that indent a list as a whole. Under ctFormatAtList it is false, and
  // the hooks of the single items add the indent instead. The UPDATE SET clause follows this
  // option as well.
  return FOptions->InsertFormatType == ctFormatAtColumm || FOptions->InsertFormatType == ctFormatAtLine;
}

// --- Hooks --------------------------------------------------------------------------------------

void TCommonSQLGrammarVisitor::SetupBooleanOperator(TProduction* p, TBooleanExpressionFormat format) {
  ResetOperations(true);
  TSymbol* operand = p->NextSibling();
  // Only an operand that begins with a bracketed list earns a break: "a AND (b OR c)" can get one
  // at AND, "a AND b" cannot. Leaving early keeps just Default in the list, so no rule results; a
  // format other than the two below ends the same way.
  if (!operand || !IsOnLeftEdge(operand, TExpressionTuple::StaticClass())) return;
  if (format == befAfterKeyword) FOperations.push_back(StyleManager()->BreakAfter());
  if (format == befBeforeKeyword) FOperations.push_back(StyleManager()->BreakBefore());
}

void TCommonSQLGrammarVisitor::SetupAndOperator(TProduction* p) {
  SetupBooleanOperator(p, FOptions->AndOperatorFormat);
}

void TCommonSQLGrammarVisitor::SetupOrOperator(TProduction* p) {
  SetupBooleanOperator(p, FOptions->OrOperatorFormat);
}

void TCommonSQLGrammarVisitor::SetupCaseElse(TProduction* p) {
  Row(true, StyleManager()->Indent());
  // ELSE is indented in every case. If its value opens with a bracket or a nested CASE, the text
  // after the keyword is indented too. An ELSE production without children skips that second step.
  TSymbol* elseKeyword = p->Symbols().First();
  if (elseKeyword && StartsWithTupleOrCase(elseKeyword->NextSibling()))
    FOperations.push_back(StyleManager()->IndentAfter());
}

void TCommonSQLGrammarVisitor::SetupCaseThen(TProduction* p) {
  TSymbol* thenKeyword = p->Symbols().First();
  // THEN gets a rule only when its value opens with a bracket or a nested CASE; a plain value such
  // as "THEN 1" stays on the line without one.
  Row(thenKeyword && StartsWithTupleOrCase(thenKeyword->NextSibling()), StyleManager()->IndentAfter());
}

void TCommonSQLGrammarVisitor::SetupCaseWhenChain(TProduction* p) {
  // The owner tells the links of the chain apart: the one directly under the CASE clause opens the
  // indentation, and the others, owned by something else, only break the line at the level already
  // set. Indenting each of them would push every WHEN further right.
  const bool first = p->Owner() && p->Owner()->InheritsFrom(TCaseClause::StaticClass());
  Row(true,
      first ? static_cast<TFormattingOperation*>(StyleManager()->Indent()) : StyleManager()->BreakBefore());
}

void TCommonSQLGrammarVisitor::SetupColumnExpressionItem(TProduction*) {
  // Governed by InsertFormatType, not by the SELECT option that SetupColumnItem reads.
  Row(FOptions->InsertFormatType == ctFormatAtList, StyleManager()->Indent());
}

void TCommonSQLGrammarVisitor::SetupColumnItem(TProduction*) {
  // SetupColumnItem and SetupColumns exclude each other: ctFormatAtList indents at every item,
  // while the other two layouts indent once, at the first token of the whole list. The first
  // column thus never receives both indents.
  Row(FOptions->SelectFormatType == ctFormatAtList, StyleManager()->Indent());
}

void TCommonSQLGrammarVisitor::SetupColumns(TProduction*) {
  Row(FOptions->SelectFormatType == ctFormatAtColumm || FOptions->SelectFormatType == ctFormatAtLine,
      StyleManager()->Indent());
}

void TCommonSQLGrammarVisitor::SetupComparsionOperator(TProduction*) {
  ResetOperations(true);
  // Spaces are added on both sides or not at all; with another format the list holds only Default
  // and the operator gets no rule.
  if (FOptions->ComparsionOperatorFormat != cofWhitespace) return;
  FOperations.push_back(StyleManager()->WhiteSpaceBefore());
  FOperations.push_back(StyleManager()->WhiteSpaceAfter());
}

void TCommonSQLGrammarVisitor::SetupConstantTerminal(TConstantTerminal*) {
  ResetOperations(false);
  const TCaseType caseType = FOptions->KeyWordCaseType;
  // The three cases are named one by one because ApplyOperationsToTerminal would accept a lone
  // Default. With any other setting the list stays empty, and VisitConstant then makes no rule.
  if (caseType == ctUpperCase || caseType == ctLowerCase || caseType == ctInitCap)
    FOperations.push_back(GetCaseOperation(caseType));
}

void TCommonSQLGrammarVisitor::SetupFunctionIdentifierItem(TProduction*) {
  // Starting without Default leaves the list empty for ctUnchanged, which ApplyToToken skips.
  // SetupIdentifierItem works the same way with its own option.
  ResetOperations(false);
  if (FOptions->FuncCallCaseType != ctUnchanged)
    FOperations.push_back(GetCaseOperation(FOptions->FuncCallCaseType));
}

void TCommonSQLGrammarVisitor::SetupIdentifierItem(TProduction*) {
  ResetOperations(false);
  if (FOptions->IdentifierCaseType != ctUnchanged)
    FOperations.push_back(GetCaseOperation(FOptions->IdentifierCaseType));
}

void TCommonSQLGrammarVisitor::SetupInsertColumnList(TProduction*) {
  Row(InsertFormatInRows(), StyleManager()->Indent());
}

void TCommonSQLGrammarVisitor::SetupInsertColumnReference(TProduction*) {
  Row(FOptions->InsertFormatType == ctFormatAtList, StyleManager()->Indent());
}

void TCommonSQLGrammarVisitor::SetupInsertValuesExpression(TProduction*) {
  Row(FOptions->InsertFormatType == ctFormatAtList, StyleManager()->Indent());
}

void TCommonSQLGrammarVisitor::SetupInsertValuesList(TProduction*) {
  Row(InsertFormatInRows(), StyleManager()->Indent());
}

void TCommonSQLGrammarVisitor::SetupUpdateSetClause(TProduction*) {
  Row(InsertFormatInRows(), StyleManager()->Indent());
}

void TCommonSQLGrammarVisitor::SetupWhereClause(TProduction*) {
  Row(true, StyleManager()->BreakBefore());
  // Joins the break in the same rule, so WHERE starts a new line and the condition after it is
  // indented.
  FOperations.push_back(StyleManager()->IndentAfter());
}

// The rows that always make their rule.
#define VG_ALWAYS_ROW(Setup, Operation)                \
  void TCommonSQLGrammarVisitor::Setup(TProduction*) { \
    Row(true, StyleManager()->Operation());            \
  }

// These hooks depend on neither the options nor the production, yet each is still a virtual method
// that a descendant can override. Indent acts at the production's first token, whereas IndentAfter
// for the USING condition acts on what follows it.
VG_ALWAYS_ROW(SetupCaseEnd, BreakBefore)
VG_ALWAYS_ROW(SetupDeleteUsingClause, BreakBefore)
VG_ALWAYS_ROW(SetupFromClause, BreakBefore)
VG_ALWAYS_ROW(SetupGroupClause, BreakBefore)
VG_ALWAYS_ROW(SetupHavingClause, BreakBefore)
VG_ALWAYS_ROW(SetupInsertStatementTail, BreakBefore)
VG_ALWAYS_ROW(SetupInsertVariants, BreakBefore)
VG_ALWAYS_ROW(SetupJoinConditionUsing, IndentAfter)
VG_ALWAYS_ROW(SetupJoin, Indent)
VG_ALWAYS_ROW(SetupLimitClause, BreakBefore)
VG_ALWAYS_ROW(SetupOrderClause, BreakBefore)
VG_ALWAYS_ROW(SetupOrderItem, Indent)
VG_ALWAYS_ROW(SetupSubSelectStatement, Indent)

#undef VG_ALWAYS_ROW

// --- Visits -------------------------------------------------------------------------------------

void TCommonSQLGrammarVisitor::VisitConstant(TConstantTerminal* terminal) {
  SetupConstantTerminal(terminal);
  // The empty check belongs here because the terminal path does not make it. Keywords get their
  // case through this visit, separately from the layout rules of the productions around them.
  if (!FOperations.empty()) ApplyOperationsToTerminal(terminal);
  TSQLProductionVisitor::VisitConstant(terminal);
}

// A visit that makes its row's rule on the first token and then descends.
#define VG_CONFIGURED_VISIT(Visit, Setup)                \
  void TCommonSQLGrammarVisitor::Visit(TProduction* p) { \
    Setup(p);                                            \
    ApplyOperations(p);                                  \
    TSQLProductionVisitor::Visit(p);                     \
  }

// The order inside these visits matters: visiting a child refills FOperations, so a rule applied
// after the descent would carry the operations of some descendant. Applying first also puts the
// outer production's rule ahead of the inner ones when both start at the same token.
VG_CONFIGURED_VISIT(VisitColumnItem, SetupColumnItem)
VG_CONFIGURED_VISIT(VisitColumns, SetupColumns)
VG_CONFIGURED_VISIT(VisitFromClause, SetupFromClause)
VG_CONFIGURED_VISIT(VisitJoin, SetupJoin)
VG_CONFIGURED_VISIT(VisitOrderClause, SetupOrderClause)
VG_CONFIGURED_VISIT(VisitGroupClause, SetupGroupClause)
VG_CONFIGURED_VISIT(VisitOrderItem, SetupOrderItem)
VG_CONFIGURED_VISIT(VisitSubSelectStatement, SetupSubSelectStatement)
VG_CONFIGURED_VISIT(VisitHavingClause, SetupHavingClause)
VG_CONFIGURED_VISIT(VisitInsertColumnReference, SetupInsertColumnReference)
VG_CONFIGURED_VISIT(VisitInsertVariants, SetupInsertVariants)
VG_CONFIGURED_VISIT(VisitInsertValuesExpression, SetupInsertValuesExpression)
VG_CONFIGURED_VISIT(VisitWhereClause, SetupWhereClause)
VG_CONFIGURED_VISIT(VisitAndOperator, SetupAndOperator)
VG_CONFIGURED_VISIT(VisitUpdateSetClause, SetupUpdateSetClause)
VG_CONFIGURED_VISIT(VisitColumnExpressionItem, SetupColumnExpressionItem)
VG_CONFIGURED_VISIT(VisitInsertColumnList, SetupInsertColumnList)
VG_CONFIGURED_VISIT(VisitInsertValuesList, SetupInsertValuesList)
VG_CONFIGURED_VISIT(VisitIdentifierItem, SetupIdentifierItem)
VG_CONFIGURED_VISIT(VisitFunctionIdentifierItem, SetupFunctionIdentifierItem)
VG_CONFIGURED_VISIT(VisitLimitClause, SetupLimitClause)
VG_CONFIGURED_VISIT(VisitJoinConditionUsing, SetupJoinConditionUsing)
VG_CONFIGURED_VISIT(VisitOrOperator, SetupOrOperator)
VG_CONFIGURED_VISIT(VisitComparisonOperator, SetupComparsionOperator)
VG_CONFIGURED_VISIT(VisitCaseWhenChain, SetupCaseWhenChain)
VG_CONFIGURED_VISIT(VisitCaseElse, SetupCaseElse)
VG_CONFIGURED_VISIT(VisitCaseThen, SetupCaseThen)
VG_CONFIGURED_VISIT(VisitCaseEnd, SetupCaseEnd)

#undef VG_CONFIGURED_VISIT

void TCommonSQLGrammarVisitor::VisitInsertStatementTail(TProduction* p) {
  // Without the base visit the walk stops here, so this visitor makes no rules for what lies
  // below, keyword case included. VisitDeleteUsingClause stops in the same way.
  SetupInsertStatementTail(p);
  ApplyOperations(p);
}

void TCommonSQLGrammarVisitor::VisitDeleteUsingClause(TProduction* p) {
  SetupDeleteUsingClause(p);
  ApplyOperations(p);
}

void TCommonSQLGrammarVisitor::VisitExpression(TProduction* p) {
  // Only an expression directly owned by a TJoinCondition_01 is indented. Elsewhere, or without an
  // owner, the row holds just Default and ApplyOperations does nothing, but the descent still
  // takes place.
  Row(p->Owner() && p->Owner()->InheritsFrom(TJoinCondition_01::StaticClass()), StyleManager()->Indent());
  ApplyOperations(p);
  TSQLProductionVisitor::VisitExpression(p);
}

void TCommonSQLGrammarVisitor::VisitExpressionTuple(TProduction* p) {
  // Both rules hang on one condition so that the indentation opened after the first token is taken
  // back at the last. In "((a), b)" the outer brackets get the pair, and "(a)" stays inline.
  if (HasNestedExpressionTuple(p)) {
    RuleOnFirst(p, StyleManager()->IndentAfter());
    RuleOnLast(p, StyleManager()->UnIndent());
  }
  TSQLProductionVisitor::VisitExpressionTuple(p);
}

void TCommonSQLGrammarVisitor::VisitUnionOperator(TProduction* p) {
  // An operator of several words breaks before its first and after its last; with a single word
  // both rules go to the same token.
  RuleOnFirst(p, StyleManager()->BreakBefore());
  RuleOnLast(p, StyleManager()->BreakAfter());
  TSQLProductionVisitor::VisitUnionOperator(p);
}

void TCommonSQLGrammarVisitor::VisitWithClause(TProduction* p) {
  // Placed on the last token, so that the break and the step back come after the whole clause,
  // ahead of the statement it introduces.
  RuleOnLast(p, StyleManager()->BreakUnIndentAfter());
  TSQLProductionVisitor::VisitWithClause(p);
}

void TCommonSQLGrammarVisitor::VisitWithClauseItemStatement(TProduction* p) {
  RuleOnFirst(p, StyleManager()->Indent());
  TSQLProductionVisitor::VisitWithClauseItemStatement(p);
}

void TCommonSQLGrammarVisitor::VisitReturningClause(TProduction* p) {
  RuleOnFirst(p, StyleManager()->BreakBefore());
  TSQLProductionVisitor::VisitReturningClause(p);
}

// --- Configurator -------------------------------------------------------------------------------

TCommonSQLFormatterConfigurator::TCommonSQLFormatterConfigurator(TFormatter* formatter,
                                                                 TSQLFormatterOptions* options,
                                                                 TGrammar* grammar)
    : FVisitor(std::make_unique<TCommonSQLGrammarVisitor>(formatter, options)),
      FFormatter(formatter),
      FGrammar(grammar) {}

TCommonSQLFormatterConfigurator::~TCommonSQLFormatterConfigurator() = default;

void TCommonSQLFormatterConfigurator::Configure() {
  // The grammar must already hold a matched tree. Nothing here removes rules made earlier, so a
  // repeated call would add them to the formatter again.
  FGrammar->Accept(*FVisitor);
}
