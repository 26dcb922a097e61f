/*
 * Turns one SQL text into laid-out text by parsing it into a grammar tree, hanging the layout
 * rules on that tree and writing the tokens out. DoFormat works on the three objects BeginFormat
 * makes, so it runs between BeginFormat and EndFormat, while the options live as long as the
 * engine. The parser and the grammar instance both come from GetGrammarClass, so overriding that
 * one method switches both together.
 */
#include "uVGFormatterEngine.h"

#include "uCommonClasses.h"
#include "uCommonSQL.h"

namespace {

bool Holds(TGrammar& grammar, const TClass* statementClass) {
  return grammar.FindSymbol(statementClass) != nullptr;
}

}  // namespace

TVGFormatterEngine::TVGFormatterEngine()
    : FOptions(std::make_unique<TSQLFormatterOptions>(ctUnchanged, ctUnchanged, ctUnchanged)) {}

TVGFormatterEngine::~TVGFormatterEngine() = default;

TGrammarClass TVGFormatterEngine::GetGrammarClass() const {
  return TGrammarClass::Of<TCommonSQLGrammar>();
}

TGrammarParser* TVGFormatterEngine::GetGrammarParser() const {
  return GrammarParserCache()->GetParser(GetGrammarClass());
}

std::unique_ptr<TGrammar> TVGFormatterEngine::CreateGrammar() const {
  return std::unique_ptr<TGrammar>(GetGrammarClass().Create());
}

void TVGFormatterEngine::BeginFormat() {
  TCustomFormatterEngine::BeginFormat();
  FGrammar = CreateGrammar();
  VG_ASSERT(FGrammar, "the formatter engine made no grammar");
  // The formatter walks the token list the parser fills.
  FFormatter = std::make_unique<TFormatter>(GetGrammarParser()->Tokenizer());
  // Made last because it takes plain pointers to the formatter, the options and the grammar.
  FConfigurator =
      std::make_unique<TCommonSQLFormatterConfigurator>(FFormatter.get(), FOptions.get(), FGrammar.get());
}

void TVGFormatterEngine::EndFormat() {
  // The configurator was given pointers to the other two objects, so it is freed before them.
  FConfigurator.reset();
  FFormatter.reset();
  FGrammar.reset();
  TCustomFormatterEngine::EndFormat();
}

void TVGFormatterEngine::DoFormat(const QString& text, QString& result) {
  try {
    int reached = 0;
    GetGrammarParser()->Parse(FGrammar.get(), text, reached);

    // Wrapping at a column length applies to the statement kind whose format asks for it; the
    // INSERT setting (which also governs UPDATE) takes precedence over the SELECT one.
    int lineWidth = 0;
    // With the INSERT setting on, a text holding only a SELECT keeps width 0, because the SELECT
    // setting is looked at only in the other branch.
    if (IsInsertFormatAtColumn(*FOptions)) {
      if (Holds(*FGrammar, TInsertStatement::StaticClass()) ||
          Holds(*FGrammar, TUpdateStatement::StaticClass()))
        lineWidth = FOptions->InsertColummLength;
    } else if (IsSelectFormatAtColumn(*FOptions)) {
      if (Holds(*FGrammar, TSelectStatement::StaticClass())) lineWidth = FOptions->SelectColummLength;
    }
    FFormatter->Writer().SetLineWidth(lineWidth);

    // Needs the tree Parse has just matched, and must come before Format, which writes by the
    // rules attached here.
    FConfigurator->Configure();
    FFormatter->Format(FGrammar->RootToken());
    result = FFormatter->Writer().Lines().GetTextStr();
  } catch (const EGrammarError& error) {
    throw EFormatterEngineError(error.Message());
  }
}
