#pragma once
// The formatter engine of the object grammars: parses the statement with a dialect grammar,
// lets the configurator attach the layout rules to the matched tree, and writes the tokens
// through the formatter. A dialect engine only names its grammar class.
//
// Each run makes and frees its own grammar instance, formatter and configurator; runs share the
// cached parser of the grammar class (and its tokenizer) and the style manager, so they must not
// overlap.

#include "uCommonSQLFormatterConfigurator.h"
#include "uCustomFormatterEngine.h"
#include "uFormattingRoutines.h"
#include "uParser.h"

#include <memory>

class TVGFormatterEngine : public TCustomFormatterEngine {
  VG_CLASS(TVGFormatterEngine, TCustomFormatterEngine)
 public:
  // The options start with every case type unchanged.
  TVGFormatterEngine();
  ~TVGFormatterEngine() override;

  TSQLFormatterOptions* GetOptions() override { return FOptions.get(); }
  // The common SQL grammar.
  virtual TGrammarClass GetGrammarClass() const;
  // The cached parser of the grammar class, shared by every engine of that class.
  TGrammarParser* GetGrammarParser() const;
  virtual std::unique_ptr<TGrammar> CreateGrammar() const;

 protected:
  // Parse, choose the wrapping width, configure, write; the lines joined with CR LF after each.
  // A text the grammar does not accept raises EFormatterEngineError with the grammar's message.
  void DoFormat(const QString& text, QString& result) override;
  void BeginFormat() override;
  void EndFormat() override;

 private:
  std::unique_ptr<TSQLFormatterOptions> FOptions;
  std::unique_ptr<TGrammar> FGrammar;
  std::unique_ptr<TFormatter> FFormatter;
  std::unique_ptr<TCommonSQLFormatterConfigurator> FConfigurator;
};
