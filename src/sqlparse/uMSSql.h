#pragma once
// The T-SQL dialect of the common SQL grammar (MS SQL Server): names in brackets ([a b], "]]" for a
// bracket inside) or double quotes, database..object names, N'...' literals, "::" before the older
// system functions, COLLATE after a value, TOP before the column list and OFFSET/FETCH after
// ORDER BY, through the productions of uMSSQLExpression and uMSSQLSelectStatement. Everything else
// is the common grammar. The formatter and the query tools parse with it; the module's tests parse
// every catalog query and script text it renders with it.
//
//   TMSSQLGrammar grammar;
//   int reached = 0;
//   GrammarParserCache()->GetParser(TGrammarClass::Of<TMSSQLGrammar>())->Parse(&grammar, text, reached);

#include "CommonObjectBuilder.h"
#include "uCommonClasses.h"
#include "uCommonSQL.h"

class TMSObjectBuilder : public TCommonObjectBuilder {
  VG_CLASS(TMSObjectBuilder, TCommonObjectBuilder)
 public:
  TSymbolClass GetStatementClass() const override;      // TMSStatement
  TSymbolClass GetFunctionClass() const override;       // TMSSQLFunction
  TSymbolClass GetColumnsClass() const override;        // TMSColumns
  TSymbolClass GetValueClass() const override;          // TMSSQLValue
  TSymbolClass GetStringLiteralClass() const override;  // TMSSqlStringLiteral
  TSymbolClass GetIdentifierClass() const override;     // TMSSqlIdentifier
  TSymbolClass GetOrderClauseClass() const override;    // TMSOrderClause
};

// The statement of the T-SQL grammar: the common statement.
VG_SQL_DERIVED(TMSStatement, TSQLStatement);

class TMSSQLGrammar : public TCommonSQLGrammar {
  VG_CLASS(TMSSQLGrammar, TCommonSQLGrammar)
 public:
  // The common setup; "[" and "]" also quote identifiers.
  void SetupTokenizer(TTokenizer& tokenizer) override;
  // ".." first, then the common operators (with "::").
  void GetCompositeOperators(QStringList& list) const override;
  TCommonObjectBuilderClass GetObjectBuilderClass() const override;
};
