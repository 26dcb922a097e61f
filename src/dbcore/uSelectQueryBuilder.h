#pragma once
// The text of a SELECT statement assembled from parts added one by one: select items with
// aliases and comments, the FROM list, joins with their ON conditions, WHERE conditions joined
// with AND or OR, ORDER BY items, DISTINCT, and UNION chains. The catalog query managers build
// their queries with it (a server kind may derive its own builder), and so do the data
// containers.
//
// The builder concatenates text; it neither parses nor validates SQL. Expressions, table names,
// field names and conditions are SQL fragments its callers have already made safe (names
// quoted by the dialect). Values that the builder itself turns into literals go through the
// virtual QuoteValue, the one place a dialect with other escaping rules (backslash escapes)
// overrides.

#include "uObject.h"

#include <QList>
#include <QString>
#include <QStringList>

// The join kinds; a join clause's keyword is the kind's text followed by " JOIN".
enum TJoinKind : quint8 { jkInner, jkOuter, jkLeftOuter, jkRightOuter, jkCross };
// "INNER", "OUTER", "LEFT OUTER", "RIGHT OUTER", "CROSS".
QString JoinKindText(TJoinKind kind);

enum TConditionOperator : quint8 {
  coEqual,
  coNotEqual,
  coLike,
  coNotLike,
  coIn,
  coLess,
  coGreater,
  coLessOrEqual,
};
// "=", "<>", "LIKE", "NOT LIKE", "IN", "<", ">", "<=".
QString ConditionOperatorText(TConditionOperator op);

enum TOrderDirection : quint8 { odNone, odAscending, odDescending };
// Empty, "ASC", "DESC".
QString OrderDirectionText(TOrderDirection direction);

// One comparison of a join condition: left operator right, the right operand as a string literal
// when QuoteRight is set.
struct TConditionPair {
  QString Left;
  QString Right;
  bool QuoteRight = false;
  TConditionOperator Operator = coEqual;
};

// One WHEN ... THEN ... branch of a CASE expression.
struct TConditionActionRecord {
  QString WhenValue;
  QString ThenValue;
};

struct TAliasedField {
  QString Expression;
  QString Alias;
};

struct TOrderString {
  QString Field;
  TOrderDirection Direction = odNone;
};
using TOrderStrings = QList<TOrderString>;

TConditionPair MakeConditionPair(const QString& left, const QString& right, bool quoteRight,
                                 TConditionOperator op);
TConditionActionRecord MakeCaseBranch(const QString& whenValue, const QString& thenValue);
TAliasedField MakeAliasedField(const QString& expression, const QString& alias);
TOrderString MakeOrderString(const QString& field, TOrderDirection direction);

// ---------------------------------------------------------------------------------------------------
// The builder

class TSelectQueryBuilder : public TObject {
  VG_CLASS(TSelectQueryBuilder, TObject)
 public:
  // Every part empty.
  TSelectQueryBuilder();
  ~TSelectQueryBuilder() override;

  // The value as a string literal: in single quotes, embedded single quotes doubled. Every
  // literal the builder makes comes from here.
  virtual QString QuoteValue(const QString& value) const;
  // Appends a select item: the expression, " AS " and the alias when there is one, and the
  // comment as " /* comment */" when there is one. An empty expression adds nothing.
  virtual void AddField(const QString& expression, const QString& alias = QString(),
                        const QString& comment = QString());
  // A join whose ON condition is the non-empty pairs, each in parentheses, joined with " AND ".
  virtual void AddJoinConditions(TJoinKind kind, const QString& table, const QString& comment,
                                 const QList<TConditionPair>& pairs);
  // ANDs "field operator value" into WHERE, the value through QuoteValue when quoteValue is set.
  virtual void AddComparison(const QString& field, const QString& value, TConditionOperator op,
                             bool quoteValue);
  // The UNION prefix and the current SELECT, CR LF between them when both are there; in
  // parentheses when asked and not empty. Empty while neither select items nor FROM list are
  // set (and no prefix).
  virtual QString GetSQL(bool parenthesized = false) const;

  // Empties every part and the UNION prefix.
  void Clear();
  // Clear, then the whole statement is the text (a server answers "SHOW GRANTS" this way).
  void SetSQLPrefix(const QString& text);

  // AddField per expression with the alias of the same position. The aliases may be empty (no
  // aliases); otherwise both lists have the same length (an assertion checks it).
  void AddFields(const QStringList& expressions, const QStringList& aliases = QStringList());
  void AddAliasedFields(const QList<TAliasedField>& fields);
  // "COALESCE(e1, e2...)" with the non-empty expressions, under the alias; nothing when there
  // is no expression.
  void AddCoalesceField(const QStringList& expressions, const QString& alias);
  // A parenthesized CASE (TCaseBuilder) with the WHEN and THEN values and the ELSE value as
  // given, under the alias.
  void AddCaseField(const QString& caseExpression, const QList<TConditionActionRecord>& branches,
                    const QString& alias, const QString& elseValue);

  void SetFrom(const QString& text) { FFrom = text; }
  // Appends ", " and the text to the FROM list; the first item is set with SetFrom.
  void AddFrom(const QString& text) { FFrom += QStringLiteral(", ") + text; }

  // Appends " KIND JOIN table ON condition", or with a comment
  // " KIND JOIN table /* comment */ ON condition".
  void AddJoin(TJoinKind kind, const QString& table, const QString& condition,
               const QString& comment = QString());
  // A join on "leftField = rightField".
  void AddJoinOn(TJoinKind kind, const QString& table, const QString& leftField, const QString& rightField,
                 const QString& comment = QString());

  // Add a condition to WHERE with AND or OR; an empty condition changes nothing. Mixed calls
  // nest left to right: (A) OR (B) AND (C), evaluated by SQL precedence.
  void AddWhere(const QString& condition);
  void AddOrWhere(const QString& condition);
  void AddIntComparison(const QString& field, int value, TConditionOperator op);
  // ANDs "(field op1 value1) OR (field op2 value2)..." into WHERE; nothing for empty lists.
  // Values and operators pair by position (an assertion checks the lengths).
  void AddOrComparisons(const QString& field, const QStringList& values, bool quoteValues,
                        const QList<TConditionOperator>& operators);
  // ANDs "field IN (v1, v2...)" into WHERE; nothing for an empty list.
  void AddInList(const QString& field, const QStringList& values, bool quoteValues);
  // AND "field IS NULL" / "NOT (field IS NULL)".
  void AddIsNull(const QString& field);
  void AddIsNotNull(const QString& field);

  void SetOrderBy(const QString& text) { FOrderBy = text; }
  void SetOrderByFields(const QStringList& fields);
  // Appends the field, with " ASC" or " DESC" for a direction, to the ORDER BY list; an empty
  // field adds nothing.
  void AddOrderByField(const QString& field, TOrderDirection direction);
  void AddOrderByFields(const TOrderStrings& fields);

  // Returns the builder, for chaining.
  TSelectQueryBuilder* SetDistinct(bool value);

  // Moves the current SELECT, without its ORDER BY, into the UNION prefix followed by
  // "UNION ALL" or "UNION", and clears the other parts. The ORDER BY of the next SELECT applies
  // to the whole union.
  void AddUnion(bool all);

  const QString& GetSelectList() const { return FSelect; }
  const QString& GetFrom() const { return FFrom; }
  const QString& GetWhere() const { return FWhere; }
  const QString& GetJoins() const { return FJoins; }
  const QString& GetOrderBy() const { return FOrderBy; }
  bool GetDistinct() const { return FDistinct; }

 private:
  void ClearParts();
  QString FormatBuilderPair(const TConditionPair& pair) const;

  QString FSelect;
  QString FFrom;
  QString FWhere;
  QString FJoins;
  QString FOrderBy;
  bool FDistinct = false;
  QString FUnionPrefix;
};

// A class reference of SELECT builders; a query manager hands out its server kind's.
using TSelectQueryBuilderClass = TMetaClass<TSelectQueryBuilder>;

// ---------------------------------------------------------------------------------------------------
// CASE expressions and condition chains

class TCaseBuilder : public TObject {
  VG_CLASS(TCaseBuilder, TObject)
 public:
  // Without a case expression the branches hold whole conditions. The ELSE value is quoted as a
  // string literal when quoteElse is set.
  TCaseBuilder(const QString& caseExpression, bool quoteElse, const QString& elseValue);
  ~TCaseBuilder() override;

  void AddBranch(const QString& whenValue, const QString& thenValue, bool quoteThen, bool quoteWhen);
  int Count() const { return static_cast<int>(FBranches.size()); }
  // "(CASE (expression) WHEN w THEN t ... ELSE e END)"; the ELSE part is always written.
  QString GetText() const;

 private:
  // A condition text and its action text.
  struct TConditionActionPair {
    QString Condition;
    QString Action;
  };
  QList<TConditionActionPair> FBranches;
  QString FCaseExpression;
  QString FElse;
};

// A chain "(l1 op r1) AND (l2 op r2)..."; operands are used as given.
class TCondition : public TObject {
  VG_CLASS(TCondition, TObject)
 public:
  TCondition(const QString& left, TConditionOperator op, const QString& right);
  ~TCondition() override;

  void AddCondition(const QString& left, const QString& right, TConditionOperator op);
  void AddText(const QString& text);
  // Replaces the chain with this one comparison.
  void SetCondition(const QString& left, const QString& right, TConditionOperator op);
  const QString& GetText() const { return FText; }

 private:
  QString FText;
};

// ---------------------------------------------------------------------------------------------------
// Text routines

// "SELECT[ DISTINCT] list FROM from  joins WHERE where GROUP BY group HAVING having ORDER BY
// order" on one line: "*" for a blank select list, each other part only when not blank, parts
// inserted untrimmed. Empty when both the select list and the FROM list are blank.
QString BuildSelectStatement(const QString& selectList, const QString& from, const QString& joins,
                             const QString& where, const QString& groupBy, const QString& having,
                             const QString& orderBy, bool distinct);
QString BuildSelect(const QString& selectList, const QString& from, const QString& joins,
                    const QString& where, const QString& orderBy, bool distinct);

// Appends a select item: ", " when the list is not empty, the expression, then " keyword alias"
// when there is an alias ("AS" for an empty keyword) and " /* comment */" when there is a
// comment. An empty expression adds nothing.
void AppendSelectItem(QString& list, const QString& expression, const QString& alias,
                      const QString& keyword = QString(), const QString& comment = QString());
// AppendSelectItem per expression with the alias of the same position (none when the aliases
// are empty; otherwise the lengths must agree, an assertion checks it).
void AppendSelectItems(QString& list, const QStringList& expressions, bool clearFirst,
                       const QStringList& aliases = QStringList());
// Adds "(condition)" to the WHERE text, after " AND " or " OR " when it is not empty; an empty
// condition changes nothing.
void AppendCondition(QString& where, const QString& condition, bool useOr);

// "left op right", the right operand as a plain string literal when quoteRight is set.
QString FormatComparison(const QString& left, const QString& right, bool quoteRight, TConditionOperator op);
QString FormatConditionPair(const TConditionPair& pair);
bool IsConditionPairEmpty(const TConditionPair& pair);

QString FormatCast(const QString& expression, const QString& type);  // "CAST(e AS t)"
QString FormatSQLComment(const QString& text);                       // "/* text */"
// "name(a1, a2...)"; the parentheses also without arguments.
QString FormatFunctionCall(const QString& name, const QStringList& arguments);
