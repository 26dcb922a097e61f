/*
 * Supplies the SQL side of a grammar: the quotes and composite operators its tokenizer recognises,
 * and the root rule. That rule takes its statement class from a builder created on demand through
 * the virtual GetObjectBuilderClass and then kept, so a dialect can swap statement parts by
 * overriding that method.
 */
#include "uCommonSQL.h"

TCommonSQLGrammar::TCommonSQLGrammar() = default;

TCommonSQLGrammar::~TCommonSQLGrammar() = default;

void TCommonSQLGrammar::SetupTokenizer(TTokenizer& tokenizer) {
  tokenizer.StringQuotes().clear();
  AddQuote(tokenizer.StringQuotes(), QStringLiteral("'"));
  AddQuote(tokenizer.StringQuotes(), QStringLiteral("\""));
  AddQuote(tokenizer.IdentifierQuotes(), QStringLiteral("\""));
  QStringList operators;
  GetCompositeOperators(operators);
  TCompositeOperators& list = tokenizer.CompositeOperators();
  list.Clear();
  for (const QString& text : operators) list.Add(text);
}

TCommonObjectBuilderClass TCommonSQLGrammar::GetObjectBuilderClass() const {
  return TCommonObjectBuilderClass::Of<TCommonObjectBuilder>();
}

void TCommonSQLGrammar::GetCompositeOperators(QStringList& list) const {
  list = QStringList{QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("::"), QStringLiteral(">="),
                     QStringLiteral("<="), QStringLiteral("->"), QStringLiteral("==")};
}

const TCommonObjectBuilder& TCommonSQLGrammar::ObjectBuilder() {
  if (!FObjectBuilder) FObjectBuilder.reset(GetObjectBuilderClass().Create());
  return *FObjectBuilder;
}

void TCommonSQLGrammar::DefineRule(TSymbols& rule) {
  Add(rule, ObjectBuilder().GetStatementClass());
}

TCommonSQLGrammar& GetSQLGrammar(const TSymbol* production) {
  // A null production, one without a grammar and one from another grammar family all leave the
  // pointer null, so they end in the same exception.
  auto* grammar = production ? dynamic_cast<TCommonSQLGrammar*>(production->GetGrammar()) : nullptr;
  if (!grammar) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  return *grammar;
}
