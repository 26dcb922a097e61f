// The grammar parser with every SQL grammar over any text: it matches or raises its own error.
// The first byte chooses the grammar, the rest is the text as UTF-8.

#include "DB2Grammar.h"
#include "SQLiteGrammar.h"
#include "uCommonSQL.h"
#include "uException.h"
#include "uMSSql.h"
#include "uMySql.h"
#include "uOracle.h"
#include "uParser.h"
#include "uPostgreSQL.h"
#include "uSAFbSQL.h"
#include "uSAMsSQL.h"
#include "uSAMySQL.h"
#include "uSAOracle.h"
#include "uSAPgSQL.h"

#include <functional>
#include <vector>

namespace {

template <typename G>
void Run(const QString& text) {
  static G grammar;
  int maxPosition = 0;
  try {
    GrammarParserCache()->GetParser(TGrammarClass::Of<G>())->Parse(&grammar, text, maxPosition);
  } catch (const Exception&) {
  }
}

const std::vector<std::function<void(const QString&)>>& Grammars() {
  static const std::vector<std::function<void(const QString&)>> grammars = {
      Run<TCommonSQLGrammar>, Run<TMySqlGrammar>,   Run<TPgSQLGrammar>,   Run<TSQLiteGrammar>,
      Run<TDB2Grammar>,       Run<TSAMySQLGrammar>, Run<TSAPgSQLGrammar>, Run<TSAFbSqlGrammar>,
      Run<TSADB2Grammar>,     Run<TMSSQLGrammar>,   Run<TSAMsSQLGrammar>, Run<TOracleGrammar>,
      Run<TSAOracleGrammar>,
  };
  return grammars;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& grammars = Grammars();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  grammars[data[0] % grammars.size()](text);
  return 0;
}
