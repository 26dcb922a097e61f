// Object builders and the production visitor, on a small grammar written like the SQL grammars:
// rules ask the grammar's builder for replaceable children, and productions with a visit
// operation of their own dispatch to it.
//
//   TVGrammar    ::= TVStatement
//   TVStatement  ::= SELECT {Expression} [TVJoinOn] [WHERE {WhereExpression}]
//   TVExpression ::= TIdentifierTerminal ['+' TIdentifierTerminal]      (VisitExpression)
//   TVJoinOn     ::= ON TIdentifierTerminal              (generic visit, then VisitJoinConditionOn)

#include "ObjectBuilder.h"
#include "QStringPrinter.h"
#include "SQLProductionVisitor.h"
#include "uParser.h"

#include <gtest/gtest.h>

namespace {

class TVExpression : public TProduction {
  VG_SYMBOL(TVExpression, TProduction)
 public:
  void Accept(TSymbolVisitor& visitor) override {
    AcceptSQLProduction(this, visitor, &TSQLProductionVisitor::VisitExpression);
  }

 protected:
  void DefineRule(TSymbols& rule) override {
    Add<TIdentifierTerminal>(rule);
    AddConstant(rule, "+", false);
    Add<TIdentifierTerminal>(rule, false);
  }
};

class TVDialectExpression : public TVExpression {
  VG_SYMBOL(TVDialectExpression, TVExpression)
};

class TVJoinOn : public TProduction {
  VG_SYMBOL(TVJoinOn, TProduction)
 public:
  void Accept(TSymbolVisitor& visitor) override {
    TProduction::Accept(visitor);
    AcceptSQLProduction(this, visitor, &TSQLProductionVisitor::VisitJoinConditionOn);
  }

 protected:
  void DefineRule(TSymbols& rule) override {
    AddReserved(rule, "ON");
    Add<TIdentifierTerminal>(rule);
  }
};

class TVBuilder : public TObjectBuilder {
  VG_CLASS(TVBuilder, TObjectBuilder)
 public:
  virtual TSymbolClass GetExpressionClass() const { return TSymbolClass::Of<TVExpression>(); }
  // A role that answers whatever the expression role answers.
  virtual TSymbolClass GetWhereExpressionClass() const { return GetExpressionClass(); }
};

class TVDialectBuilder : public TVBuilder {
  VG_CLASS(TVDialectBuilder, TVBuilder)
 public:
  TSymbolClass GetExpressionClass() const override { return TSymbolClass::Of<TVDialectExpression>(); }
};

class TVGrammar : public TGrammar {
  VG_CLASS(TVGrammar, TGrammar)
 public:
  // Made on first use: choosing the builder class is virtual, and a constructor cannot dispatch
  // to a subclass.
  const TVBuilder& Builder() {
    if (!FBuilder) FBuilder = CreateBuilder();
    return *FBuilder;
  }

 protected:
  virtual std::unique_ptr<TVBuilder> CreateBuilder() const { return std::make_unique<TVBuilder>(); }
  void DefineRule(TSymbols& rule) override;

 private:
  std::unique_ptr<TVBuilder> FBuilder;
};

class TVDialectGrammar : public TVGrammar {
  VG_CLASS(TVDialectGrammar, TVGrammar)

 protected:
  std::unique_ptr<TVBuilder> CreateBuilder() const override { return std::make_unique<TVDialectBuilder>(); }
};

// The builder of the grammar the production belongs to.
const TVBuilder& BuilderOf(const TSymbol* symbol) {
  return dynamic_cast<TVGrammar&>(*symbol->GetGrammar()).Builder();
}

class TVStatement : public TProduction {
  VG_SYMBOL(TVStatement, TProduction)
 protected:
  void DefineRule(TSymbols& rule) override {
    const TVBuilder& builder = BuilderOf(this);
    AddReserved(rule, "SELECT");
    Add(rule, builder.GetExpressionClass());
    Add<TVJoinOn>(rule, false);
    AddReserved(rule, "WHERE", false);
    Add(rule, builder.GetWhereExpressionClass(), false);
  }
};

void TVGrammar::DefineRule(TSymbols& rule) {
  Add<TVStatement>(rule);
}

template <class G>
void Parse(G& grammar, const QString& text) {
  int max = 0;
  GrammarParserCache()->GetParser(TGrammarClass::Of<G>())->Parse(&grammar, text, max);
}

// Records every terminal it reaches.
template <class Base>
struct TerminalRecorder : Base {
  QStringList terminals;
  void VisitSymbol(TSymbol* symbol) override {
    terminals << static_cast<TTerminal*>(symbol)->Token()->GetText();
  }
};

const char* const kText = "select a + b on c where d";

TEST(ProductionVisitor, PlainVisitorStopsAtProductionsWithTheirOwnOperation) {
  TVGrammar grammar;
  Parse(grammar, kText);
  TerminalRecorder<TSymbolVisitor> visitor;
  grammar.Accept(visitor);
  // Nothing below the expressions; the join condition's children once, by its generic visit.
  EXPECT_EQ(visitor.terminals, QStringList({"select", "on", "c", "where"}));
}

TEST(ProductionVisitor, DefaultOperationsVisitEveryTerminalInOrder) {
  TVGrammar grammar;
  Parse(grammar, kText);
  TerminalRecorder<TSQLProductionVisitor> visitor;
  grammar.Accept(visitor);
  // The join condition's children twice: generic visit, then its own operation.
  EXPECT_EQ(visitor.terminals, QStringList({"select", "a", "+", "b", "on", "c", "on", "c", "where", "d"}));
}

TEST(ProductionVisitor, OverridesDecideWhetherToDescend) {
  struct Visitor : TerminalRecorder<TSQLProductionVisitor> {
    int expressions = 0;
    void VisitExpression(TProduction* p) override {
      // Counts and descends into the second expression only.
      if (++expressions == 2) TSQLProductionVisitor::VisitExpression(p);
    }
    void VisitJoinConditionOn(TProduction*) override { terminals << "<on>"; }
  } visitor;
  TVGrammar grammar;
  Parse(grammar, kText);
  grammar.Accept(visitor);
  EXPECT_EQ(visitor.expressions, 2);
  EXPECT_EQ(visitor.terminals, QStringList({"select", "on", "c", "<on>", "where", "d"}));
}

TEST(ProductionVisitor, ADialectBuilderChangesEveryRuleThatAsksForTheRole) {
  TVGrammar common;
  Parse(common, kText);
  EXPECT_EQ(common.FindSymbol<TVDialectExpression>(), nullptr);

  TVDialectGrammar dialect;
  Parse(dialect, kText);
  const auto* statement = dialect.FindSymbol<TVStatement>();
  ASSERT_TRUE(statement);
  int dialectExpressions = 0;
  for (const TSymbol* child : statement->Symbols())
    if (child->InheritsFrom(TVDialectExpression::StaticClass())) ++dialectExpressions;
  // Overriding the expression role alone also changed the role that delegates to it.
  EXPECT_EQ(dialectExpressions, 2);
}

}  // namespace
