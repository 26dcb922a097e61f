// The grammars of the metadata text parser by resource name. The server modules name the fifteen
// grammars of their source texts; each dialect also has the grammar of the CREATE statements it
// writes.

#include "MetaReader.h"

namespace {

// Wraps ReadCreateStatement into the two-argument form the table's function pointers need, with
// the dialect fixed at compile time. It passes nullptr where the SQLite readers below name a root
// rule, so these rows are not tied to one statement kind.
template <TMetaDialect Dialect>
std::unique_ptr<TMetaReduction> ReadDialect(const QString& text, bool trim) {
  return ReadCreateStatement(text, Dialect, nullptr, trim);
}

// The SQLite grammars of one statement kind each, rooted at that statement's rule.
std::unique_ptr<TMetaReduction> ReadSQLiteTable(const QString& text, bool trim) {
  return ReadCreateStatement(text, TMetaDialect::SQLite, "create_table", trim);
}
std::unique_ptr<TMetaReduction> ReadSQLiteIndex(const QString& text, bool trim) {
  return ReadCreateStatement(text, TMetaDialect::SQLite, "create_index", trim);
}
std::unique_ptr<TMetaReduction> ReadSQLiteView(const QString& text, bool trim) {
  return ReadCreateStatement(text, TMetaDialect::SQLite, "Create_View", trim);
}
std::unique_ptr<TMetaReduction> ReadSQLiteTrigger(const QString& text, bool trim) {
  return ReadCreateStatement(text, TMetaDialect::SQLite, "create_trigger", trim);
}

// Each row holds the name without its suffix, the root rule in angle brackets and the reader.
// Names without a server prefix do not all belong to one server: CREATETRIGGER reads MS SQL text,
// while CREATETABLE, CREATEINDEX and CREATEVIEW read SQLite, whose trigger is under
// SQLITECREATETRIGGER.
constexpr TMetaGrammar Grammars[] = {
    {"CREATEFUNC", "<Create function>", &ReadMsSQLFunctionHead},
    {"CREATEPROC", "<Create procedure>", &ReadMsSQLProcedureHead},
    {"CREATETRIGGER", "<Create trigger>", &ReadMsSQLTriggerHead},
    {"CREATEINDEX", "<create_index>", &ReadSQLiteIndex},
    {"CREATETABLE", "<create_table>", &ReadSQLiteTable},
    {"CREATEVIEW", "<Create_View>", &ReadSQLiteView},
    {"MY_CREATEPROC", "<Query>", &ReadMySQLCreateRoutine},
    {"MY_GRANT", "<Query>", &ReadMySQLGrant},
    {"MY_GRANTROLES", "<Query>", &ReadMySQLGrantRoles},
    {"MY_USERPROPERTIES", "<Query>", &ReadMySQLUserProperties},
    {"OBJECT_TYPE", "<object_type>", &ReadOracleObjectTypeHead},
    {"OBJECT_TYPE_BODY", "<object_type_body>", &ReadOracleObjectTypeBodyHead},
    {"PACKAGE", "<package>", &ReadOraclePackageHead},
    {"PACKAGE_BODY", "<package_body>", &ReadOraclePackageBodyHead},
    {"SQLITECREATETRIGGER", "<create_trigger>", &ReadSQLiteTrigger},
    {"SQLITE_DDL", "<create>", &ReadDialect<TMetaDialect::SQLite>},
    {"POSTGRESQL_DDL", "<create>", &ReadDialect<TMetaDialect::PostgreSQL>},
    {"MYSQL_DDL", "<create>", &ReadDialect<TMetaDialect::MySQL>},
    {"FIREBIRD_DDL", "<create>", &ReadDialect<TMetaDialect::Firebird>},
};

const QLatin1String GrammarSuffix("_GRAMMAR");

}  // namespace

QString TMetaGrammar::ResourceName() const {
  return QLatin1String(Name) + GrammarSuffix;
}

// Cuts the suffix off and compares the whole remaining name in either case, so "my_grant_grammar"
// finds MY_GRANT and not MY_GRANTROLES. A name without the suffix or without a row gives nullptr.
// The result points into the static table, so the caller must not delete it.
const TMetaGrammar* FindGrammarResource(const QString& resourceName) {
  if (!resourceName.endsWith(GrammarSuffix, Qt::CaseInsensitive)) return nullptr;
  const QString name = resourceName.left(resourceName.size() - GrammarSuffix.size());
  for (const TMetaGrammar& grammar : Grammars)
    if (name.compare(QLatin1String(grammar.Name), Qt::CaseInsensitive) == 0) return &grammar;
  return nullptr;
}

// Takes the name without the suffix. "PACKAGE_GRAMMAR" would become "PACKAGE_GRAMMAR_GRAMMAR",
// lose one suffix in the search and match no row.
const TMetaGrammar* OpenGrammarResource(const QString& name) {
  return FindGrammarResource(name.toUpper() + GrammarSuffix);
}

QStringList MetaGrammarNames() {
  QStringList names;
  for (const TMetaGrammar& grammar : Grammars) names << QLatin1String(grammar.Name);
  return names;
}

// The strings must equal the names of the _DDL rows above, because the link between a dialect and
// its reader is by text alone.
QString MetaDialectGrammarName(TMetaDialect dialect) {
  switch (dialect) {
    case TMetaDialect::SQLite:
      return QStringLiteral("SQLITE_DDL");
    case TMetaDialect::PostgreSQL:
      return QStringLiteral("POSTGRESQL_DDL");
    case TMetaDialect::MySQL:
      return QStringLiteral("MYSQL_DDL");
    case TMetaDialect::Firebird:
      return QStringLiteral("FIREBIRD_DDL");
  }
  // Reached only for a value outside the cases; OpenGrammarResource then finds no row for the null
  // string and returns nullptr.
  return QString();
}
