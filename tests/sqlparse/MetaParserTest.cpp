// The metadata text parser: CREATE statements of the four dialects read into descriptions,
// errors that name their position, the tree searches and the analyser base.

#include "MetaDefinitions.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

// Reads the text and demands a table. EXPECT_TRUE records a failure but lets the function go on,
// so the return checks the variant a second time: for a view or an index the caller gets an empty
// table and its own comparisons fail, where std::get would throw. A syntax error is not caught
// here and reaches the calling test.
TMetaTableDefinition ReadTable(const QString& text, TMetaDialect dialect) {
  TMetaDefinition definition = ReadMetaDefinition(text, dialect);
  EXPECT_TRUE(std::holds_alternative<TMetaTableDefinition>(definition))
      << MetaDefinitionText(definition).toStdString();
  return std::holds_alternative<TMetaTableDefinition>(definition) ? std::get<TMetaTableDefinition>(definition)
                                                                  : TMetaTableDefinition();
}

// Builds an expected column. Types must be given in the form the reader yields: unquoted words in
// upper case and a space after a comma, so numeric(12,2) is expected as "NUMERIC(12, 2)". Defaults
// are source text, quotes included: "'x'" is the string x, while an empty def means that no
// DEFAULT was written. Collation, AutoIncrement and Computed are set afterwards by the cases that
// need them.
TMetaColumnDefinition Col(const QString& name, const QString& type, bool notNull = false,
                          const QString& def = {}) {
  TMetaColumnDefinition c;
  c.Name = name;
  c.DataType = type;
  c.NotNull = notNull;
  c.DefaultValue = def;
  return c;
}

// Builds an expected constraint of any kind. A CHECK is made with no columns and gets its
// condition in Check afterwards; Foreign adds the referenced side to what this returns.
TMetaConstraintDefinition Key(TMetaConstraintKind kind, const QString& name, const QStringList& columns) {
  TMetaConstraintDefinition k;
  k.Kind = kind;
  k.Name = name;
  k.Columns = columns;
  return k;
}

// An empty schema means that the text names the referenced table without one, and an empty
// onDelete that it states no ON DELETE action.
TMetaConstraintDefinition Foreign(const QString& name, const QStringList& columns, const QString& schema,
                                  const QString& table, const QStringList& refColumns,
                                  const QString& onDelete = {}) {
  TMetaConstraintDefinition k = Key(TMetaConstraintKind::ForeignKey, name, columns);
  k.RefSchema = schema;
  k.RefTable = table;
  k.RefColumns = refColumns;
  k.OnDelete = onDelete;
  return k;
}

// One statement and the whole description it must give; fields a case leaves alone are compared
// too, at their defaults.
struct TTableCase {
  TMetaDialect Dialect;
  QString Text;
  TMetaTableDefinition Expected;
};

// The same table written the ways the dialects and the modules write it.
TEST(MetaParserTest, TablesOfEveryDialect) {
  // The description shared by the four "Order Items" cases; the SQLite and MySQL texts must give
  // exactly this one. Columns and constraints stand in the order the text writes them. The UNIQUE
  // (name) clause carries no name, so its constraint has an empty one.
  TMetaTableDefinition orders;
  orders.Name = "Order Items";
  orders.Columns = {Col("id", "INTEGER", true), Col("name", "VARCHAR(40)", true, "'x'"),
                    Col("qty", "NUMERIC(12, 2)", false, "0")};
  orders.Constraints = {Key(TMetaConstraintKind::PrimaryKey, "pk_items", {"id"}),
                        Key(TMetaConstraintKind::Unique, "", {"name"}),
                        Foreign("fk_items", {"qty"}, "", "parent", {"id"}, "CASCADE")};
  // PostgreSQL differs by its schemas: the table is sales."Order Items" and the key refers to
  // sales.parent. Constraints[2] is the foreign key by its place in the list above, so a
  // constraint added before it there must move this index.
  TMetaTableDefinition pgOrders = orders;
  pgOrders.Schema = "sales";
  pgOrders.Constraints[2].RefSchema = "sales";
  // The Firebird text writes id, name and qty unquoted in lower case, and they are expected that
  // way: the reader keeps a name as written and does not fold it to upper case as the server
  // would.
  TMetaTableDefinition fbOrders = orders;
  fbOrders.Name = "Order Items";

  // A key or check written on a column is expected among the table's constraints. PRIMARY KEY on x
  // becomes an unnamed key over {"x"} and leaves NotNull false, since the text has no NOT NULL.
  // Column y has no type, which SQLite allows, so its DataType is empty.
  TMetaTableDefinition sqliteAuto;
  sqliteAuto.Name = "t2";
  sqliteAuto.Columns = {Col("x", "INTEGER"), Col("y", ""), Col("z", "TEXT", false, "NULL")};
  sqliteAuto.Columns[0].AutoIncrement = true;
  sqliteAuto.Columns[2].Collation = "NOCASE";
  sqliteAuto.Constraints = {Key(TMetaConstraintKind::PrimaryKey, "", {"x"}),
                            Key(TMetaConstraintKind::Check, "", {})};
  // The condition is a rebuilt expression, so the unquoted y comes out in upper case. The
  // constraint's Columns stay empty although the check is written on y.
  sqliteAuto.Constraints[1].Check = "Y > 0";

  // Separates the MySQL key clauses: UNIQUE KEY is expected as a constraint, plain KEY as an index
  // inside the table's description. The column's COMMENT, its ON UPDATE and the options after the
  // closing parenthesis have no counterpart here.
  TMetaTableDefinition myKeys;
  myKeys.Name = "my2_t";
  myKeys.Columns = {Col("id", "INT(11) UNSIGNED", true),
                    Col("code", "VARCHAR(10) CHARACTER SET UTF8MB4", false, "NULL"),
                    Col("at", "TIMESTAMP", true, "CURRENT_TIMESTAMP")};
  myKeys.Columns[0].AutoIncrement = true;
  // CHARACTER SET stays part of the data type, while COLLATE is split off into its own field and
  // keeps the case it was written in.
  myKeys.Columns[1].Collation = "utf8mb4_bin";
  myKeys.Constraints = {Key(TMetaConstraintKind::PrimaryKey, "", {"id"}),
                        Key(TMetaConstraintKind::Unique, "ux_code", {"code"})};
  TMetaIndexDefinition myIndex;
  myIndex.Name = "ix_at";
  myIndex.Table = "my2_t";
  // The values fill the part's fields by position, so they depend on the order in which the struct
  // declares them. `code`(4) DESC gives true for descending and 4 for the prefix length; `at` has
  // neither, and 0 stands for the whole column.
  myIndex.Parts = {{"at", {}, false, {}, 0}, {"code", {}, true, {}, 4}};
  myKeys.Indexes = {myIndex};

  // GENERATED BY DEFAULT AS IDENTITY sets the same AutoIncrement flag as AUTOINCREMENT and
  // AUTO_INCREMENT do in the other dialects. DOUBLED has an expression instead of a type, so its
  // DataType is empty and Computed holds "QTY * 2" without the parentheses around it. The check's
  // condition loses its outer parentheses in the same way.
  TMetaTableDefinition fbComputed;
  fbComputed.Name = "T_MAIN";
  fbComputed.Columns = {Col("ID", "INTEGER", true),
                        Col("NAME", "VARCHAR(40) CHARACTER SET ASCII", true, "'x'"), Col("DOUBLED", "")};
  fbComputed.Columns[0].AutoIncrement = true;
  fbComputed.Columns[2].Computed = "QTY * 2";
  fbComputed.Constraints = {Key(TMetaConstraintKind::PrimaryKey, "", {"ID"}),
                            Key(TMetaConstraintKind::Check, "CK_QTY", {})};
  fbComputed.Constraints[1].Check = "QTY >= 0";

  // Where a text differs slightly from a shared description, a lambda called on the spot changes a
  // copy, so the description itself stays fit for the other cases.
  const TTableCase cases[] = {
      {TMetaDialect::SQLite,
       "CREATE TABLE \"Order Items\" (\r\n  id    INTEGER NOT NULL,\r\n  name  varchar(40) NOT NULL DEFAULT "
       "'x',\r\n"
       "  qty   numeric(12,2) DEFAULT 0,\r\n  CONSTRAINT pk_items PRIMARY KEY (id),\r\n  UNIQUE (name),\r\n"
       "  CONSTRAINT fk_items FOREIGN KEY (qty) REFERENCES parent (id) ON DELETE CASCADE\r\n);",
       orders},
      {TMetaDialect::PostgreSQL,
       "CREATE TABLE sales.\"Order Items\" (\n  id integer NOT NULL,\n  name character varying(40) DEFAULT "
       "'x'::character "
       "varying NOT NULL,\n  qty numeric(12, 2) DEFAULT 0,\n  CONSTRAINT pk_items PRIMARY KEY (id),\n  "
       "UNIQUE (name),\n"
       "  CONSTRAINT fk_items FOREIGN KEY (qty) REFERENCES sales.parent(id) ON DELETE CASCADE\n) WITH "
       "(fillfactor=70)",
       [&] {
         // The type keeps its long spelling and is not turned into VARCHAR. The cast belongs to
         // the default, which has to end before NOT NULL; inside it the unquoted type name is put
         // in upper case and the string 'x' is left alone.
         TMetaTableDefinition t = pgOrders;
         t.Columns[1].DataType = "CHARACTER VARYING(40)";
         t.Columns[1].DefaultValue = "'x'::CHARACTER VARYING";
         return t;
       }()},
      {TMetaDialect::MySQL,
       "CREATE TABLE `Order Items` (\n  `id` integer NOT NULL,\n  `name` varchar(40) NOT NULL DEFAULT 'x',\n"
       "  `qty` numeric(12,2) DEFAULT 0,\n  CONSTRAINT `pk_items` PRIMARY KEY (`id`),\n  UNIQUE (`name`),\n"
       "  CONSTRAINT `fk_items` FOREIGN KEY (`qty`) REFERENCES `parent` (`id`) ON DELETE CASCADE\n"
       ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci",
       orders},
      {TMetaDialect::Firebird,
       "CREATE TABLE \"Order Items\" (\r\n  id    INTEGER NOT NULL,\r\n  name  VARCHAR(40) DEFAULT 'x' NOT "
       "NULL,\r\n"
       "  qty   NUMERIC(12,2) DEFAULT 0,\r\n  CONSTRAINT pk_items PRIMARY KEY (id),\r\n  UNIQUE (name),\r\n"
       "  CONSTRAINT fk_items FOREIGN KEY (qty) REFERENCES parent (id) ON DELETE CASCADE\r\n)",
       fbOrders},
      {TMetaDialect::SQLite,
       "create table t2 (x INTEGER PRIMARY KEY AUTOINCREMENT, y CHECK (y > 0), [z] text default null collate "
       "nocase)",
       [&] {
         TMetaTableDefinition t = sqliteAuto;
         // Unlike the keyword null, which becomes NULL in the default, a collation name is not put
         // in upper case, so the lower-case spelling of this text is expected.
         t.Columns[2].Collation = "nocase";
         return t;
       }()},
      {TMetaDialect::MySQL,
       "CREATE TABLE `my2_t` (\n  `id` int(11) unsigned NOT NULL AUTO_INCREMENT,\n  `code` varchar(10) "
       "CHARACTER SET "
       "utf8mb4 COLLATE utf8mb4_bin DEFAULT NULL COMMENT 'the code',\n  `at` timestamp NOT NULL DEFAULT "
       "current_timestamp() ON UPDATE current_timestamp(),\n  PRIMARY KEY (`id`),\n  UNIQUE KEY `ux_code` "
       "(`code`),\n"
       "  KEY `ix_at` (`at`,`code`(4) DESC)\n) ENGINE=InnoDB AUTO_INCREMENT=3",
       [&] {
         TMetaTableDefinition t = myKeys;
         // The parentheses of the call stay in the default, and the default stops before ON
         // UPDATE, although the same function call follows there.
         t.Columns[2].DefaultValue = "CURRENT_TIMESTAMP()";
         return t;
       }()},
      {TMetaDialect::Firebird,
       "CREATE TABLE T_MAIN (ID INTEGER GENERATED BY DEFAULT AS IDENTITY NOT NULL PRIMARY KEY, "
       "NAME VARCHAR(40) CHARACTER SET ASCII DEFAULT 'x' NOT NULL, DOUBLED COMPUTED BY (QTY * 2), "
       "CONSTRAINT CK_QTY CHECK (QTY >= 0))",
       fbComputed},
  };
  for (const TTableCase& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    const TMetaTableDefinition table = ReadTable(c.Text, c.Dialect);
    // The printed forms are compared first because a difference between two texts is readable in
    // the test's output; the comparison of the structs after it also covers whatever the printed
    // form may leave out.
    EXPECT_EQ(MetaDefinitionText(table), MetaDefinitionText(c.Expected));
    EXPECT_EQ(table, c.Expected);
  }
}

// One statement and its printed description. The printer's layout is part of the expectation: a
// change in its spacing or order of fields breaks these cases even when the reading is right.
struct TOtherCase {
  TMetaDialect Dialect;
  QString Text;
  QString Expected;  // MetaDefinitionText
};

// Compares each statement's printed description with the expected one. A mismatch is recorded and
// the next case runs, but an error raised by the reader is not caught here and ends the test at
// that case; the trace names its text.
void ExpectDefinitions(const std::vector<TOtherCase>& cases) {
  for (const TOtherCase& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    EXPECT_EQ(MetaDefinitionText(ReadMetaDefinition(c.Text, c.Dialect)), c.Expected);
  }
}

// The message of the error reading the text raises, and its position; empty when the text reads.
QString ReadError(const QString& text, TMetaDialect dialect, int& position) {
  // Set before reading, so a text that reads leaves -1, which cannot be taken for offset 0, the
  // valid position of an error at the first word. Errors of another class pass through and fail
  // the test.
  position = -1;
  try {
    ReadMetaDefinition(text, dialect);
  } catch (const EMetaTextError& e) {
    position = e.Position();
    return e.Message();
  }
  return QString();
}

// Names given as fields lose their quotes, while expressions, queries and bodies keep them, as in
// ("Amount" > 0). Those longer texts are rebuilt from tokens: line breaks and runs of blanks
// become single spaces and unquoted words go to upper case. WITH CHECK OPTION is cut from the end
// of a view's query and kept apart.
TEST(MetaParserTest, IndexesViewsAndTriggers) {
  // Descending order has two places: Firebird's DESCENDING marks the whole index, DESC after a
  // column marks that part. A MySQL trigger's FOLLOWS clause is not taken into the body. The
  // Firebird trigger ON CONNECT has neither table nor timing, and the two empty fields leave three
  // spaces in "on   CONNECT".
  ExpectDefinitions({
      // Indexes.
      {TMetaDialect::SQLite, "CREATE UNIQUE INDEX t_code\r\n  ON t\r\n  (code COLLATE NOCASE DESC, a);",
       "index t_code on t unique=yes descending=no method=\n  part code desc=yes collate=NOCASE length=0\n"
       "  part a desc=no collate= length=0"},
      {TMetaDialect::PostgreSQL,
       "CREATE INDEX \"Ix\"\r\n  ON sales.orders USING hash\r\n  (\"Amount\" DESC NULLS LAST, lower(note) "
       "text_pattern_ops) INCLUDE (a) WHERE (\"Amount\" > 0);",
       "index Ix on sales.orders unique=no descending=no method=HASH\n  part Amount desc=yes collate= "
       "length=0\n"
       "  part LOWER(NOTE) desc=no collate= length=0\n  include a\n  where (\"Amount\" > 0)"},
      {TMetaDialect::MySQL, "CREATE FULLTEXT INDEX `ft` ON `db`.`t` (`body`)",
       "index ft on db.t unique=no descending=no method=FULLTEXT\n  part body desc=no collate= length=0"},
      {TMetaDialect::Firebird,
       "CREATE INDEX IX_MAIN_UPPER\r\n  ON T_MAIN \r\n  COMPUTED BY \r\n  (UPPER(NAME));",
       "index IX_MAIN_UPPER on T_MAIN unique=no descending=no method=\n  computed by UPPER(NAME)"},
      {TMetaDialect::Firebird, "CREATE UNIQUE DESCENDING INDEX IX_MAIN_NAME ON T_MAIN (NAME)",
       "index IX_MAIN_NAME on T_MAIN unique=yes descending=yes method=\n  part NAME desc=no collate= "
       "length=0"},
      // Views.
      {TMetaDialect::PostgreSQL,
       "CREATE VIEW pg5_v.\"Open Orders\"\r\n  (id, note)\r\nAS\r\n SELECT o.id,\n    o.note\n   FROM "
       "pg5_v.orders o\n  "
       "WHERE o.open;",
       "view pg5_v.Open Orders (id,note) check=\n  as SELECT O.ID, O.NOTE FROM PG5_V.ORDERS O WHERE O.OPEN"},
      {TMetaDialect::MySQL,
       "CREATE ALGORITHM=UNDEFINED DEFINER=`root`@`localhost` SQL SECURITY DEFINER VIEW `v` AS select "
       "`t`.`a` AS `a` "
       "from `t` WITH CASCADED CHECK OPTION",
       "view v () check=CASCADED CHECK OPTION\n  as SELECT `t`.`a` AS `a` FROM `t`"},
      {TMetaDialect::Firebird,
       "CREATE VIEW V_MAIN (ID, NAME, QTY) AS\n\nSELECT ID, NAME, QTY\n\n  \nFROM T_MAIN WHERE QTY > 0 WITH "
       "CHECK OPTION",
       "view V_MAIN (ID,NAME,QTY) check=CHECK OPTION\n  as SELECT ID, NAME, QTY FROM T_MAIN WHERE QTY > 0"},
      {TMetaDialect::SQLite, "CREATE VIEW IF NOT EXISTS v AS SELECT 1 AS \"a b\"",
       "view v () check=\n  as SELECT 1 AS \"a b\""},
      // Triggers.
      {TMetaDialect::SQLite,
       "CREATE TRIGGER fixed_bi\r\n  BEFORE UPDATE OF a, b\r\n  ON t\r\n  FOR EACH ROW WHEN new.a > "
       "(1)\r\nBEGIN\r\n  "
       "SELECT RAISE(ABORT, 'no');\r\nEND;",
       "trigger fixed_bi on t BEFORE UPDATE of (a,b) row=yes active=yes position=0\n  when NEW.A > (1)\n"
       "  body BEGIN SELECT RAISE(ABORT, 'no'); END"},
      {TMetaDialect::PostgreSQL,
       "CREATE TRIGGER \"Audit\"\r\n  AFTER INSERT OR DELETE OR UPDATE OF note\r\n  ON pg5_t.orders\r\n  FOR "
       "EACH ROW\r\n"
       "  WHEN (new.id > 0)\r\n  EXECUTE FUNCTION pg5_t.audit('x');",
       "trigger Audit on pg5_t.orders AFTER INSERT OR DELETE OR UPDATE of (note) row=yes active=yes "
       "position=0\n"
       "  when NEW.ID > 0\n  body EXECUTE FUNCTION PG5_T.AUDIT('x')"},
      {TMetaDialect::MySQL,
       "CREATE DEFINER=`root`@`%` TRIGGER `t_bu` BEFORE UPDATE ON `t` FOR EACH ROW FOLLOWS `t_bu0` SET NEW.a "
       "= OLD.a + 1",
       "trigger t_bu on t BEFORE UPDATE of () row=yes active=yes position=0\n  body SET NEW.A = OLD.A + 1"},
      {TMetaDialect::Firebird,
       "CREATE TRIGGER T_BI FOR T\r\nACTIVE BEFORE INSERT OR UPDATE POSITION 5\r\nAS\r\nBEGIN\r\n  IF "
       "(NEW.ID IS NULL) "
       "THEN\r\n    NEW.ID = GEN_ID(GEN_T_ID,1);\r\nEND",
       "trigger T_BI on T BEFORE INSERT OR UPDATE of () row=no active=yes position=5\n"
       "  body BEGIN IF(NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_T_ID, 1); END"},
      {TMetaDialect::Firebird, "CREATE TRIGGER X INACTIVE ON CONNECT AS BEGIN END",
       "trigger X on   CONNECT of () row=no active=no position=0\n  body BEGIN END"},
  });
}

// Malformed text names the line, the column and the offset of the token where it stopped.
TEST(MetaParserTest, MalformedTextNamesThePosition) {
  const struct {
    TMetaDialect Dialect;
    QString Text;
    int Position;
    QString Message;
  } cases[] = {
      {TMetaDialect::SQLite, "CREATE TABLE t (a INTEGER,\n  b TEXT NOT NUL)", 40,
       "Syntax error at line 2, column 14 (offset 40): NULL expected, found \"NUL\""},
      {TMetaDialect::PostgreSQL, "CREATE TABLE t (a integer", 25,
       "Syntax error at line 1, column 26 (offset 25): \")\" expected, found the end of the text"},
      {TMetaDialect::MySQL, "DROP TABLE t", 0,
       "Syntax error at line 1, column 1 (offset 0): CREATE expected, found \"DROP\""},
      {TMetaDialect::Firebird, "CREATE SEQUENCE s", 17,
       "Syntax error at line 1, column 18 (offset 17): TABLE, VIEW, INDEX or TRIGGER expected, found the end "
       "of the text"},
      {TMetaDialect::PostgreSQL, "CREATE INDEX ix ON t (a) ; CREATE INDEX", 27,
       "Syntax error at line 1, column 28 (offset 27): the end of the statement expected, found \"CREATE\""},
      {TMetaDialect::SQLite, "CREATE TRIGGER tr AFTER INSERT ON t", 35,
       "Syntax error at line 1, column 36 (offset 35): the trigger's body expected, found the end of the "
       "text"},
      {TMetaDialect::PostgreSQL, "CREATE TABLE t (a int DEFAULT (1 + (2)", 38,
       "Syntax error at line 1, column 39 (offset 38): \")\" expected, found the end of the text"},
      {TMetaDialect::MySQL, "", 0,
       "Syntax error at line 1, column 1 (offset 0): CREATE expected, found the end of the text"},
      // A definer cut off at the end: a syntax error, not a read past the text.
      {TMetaDialect::MySQL, "CREATE DEFINER=", 15,
       "Syntax error at line 1, column 16 (offset 15): a user name expected, found the end of the text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    int position = 0;
    EXPECT_EQ(ReadError(c.Text, c.Dialect, position), c.Message);
    EXPECT_EQ(position, c.Position);
  }
  // The quiet form calls no handler and says so.
  TMetaParser parser(TMetaDialect::SQLite);
  // Shared by both calls, so a single reduction reported by either of them would set it. A text of
  // blanks counts as a failure too, not as an empty success.
  bool called = false;
  EXPECT_FALSE(parser.Parse("CREATE TABLE (", [&](const TMetaReduction*) { called = true; }));
  EXPECT_FALSE(parser.Parse("  ", [&](const TMetaReduction*) { called = true; }));
  EXPECT_FALSE(called);
}

// Quotes, escapes, comments and dollar quotes end where the server ends them, so nothing inside
// them cuts a name, a default or a body short; names keep every character, in any script.
TEST(MetaParserTest, NamesStringsAndCommentsAreReadWhole) {
  // Gives the printed line of a plain column, starting with its line break so that lines can be
  // appended to the table's heading. The three values go in with one arg call, which replaces them
  // in a single pass; chained calls would also replace a %2 or %3 inside a value already inserted.
  auto column = [](const QString& name, const QString& type, const QString& def = {}) {
    return QStringLiteral("\n  column %1 [%2] notnull=no default=[%3] collate= autoinc=no computed=[]")
        .arg(name, type, def);
  };
  // Whether a backslash escapes depends on dialect and prefix: it does in PostgreSQL's E'it\'s )'
  // and in MySQL's 'a\')', but the plain PostgreSQL string 'C:\' ends at the quote after it. $x$
  // is closed by $x$, not by the $y$ within. MySQL starts a comment with -- only before a blank,
  // so --x is read as two minus signs and a name, which join the default as "- - X".
  ExpectDefinitions({
      {TMetaDialect::SQLite,
       "CREATE TABLE \"a\"\"b\" (\"c d\" INTEGER, [e.f] TEXT DEFAULT 'it''s', `g``h` INT)",
       "table a\"b temporary=no" + column("c d", "INTEGER") + column("e.f", "TEXT", "'it''s'") +
           column("g`h", "INT")},
      {TMetaDialect::SQLite,
       QString::fromUtf8("CREATE TABLE Журнал (поле TEXT, \xF0\x9F\x98\x80x INT, \xC3\xA9t\xC3\xA9 REAL)"),
       QString::fromUtf8("table Журнал temporary=no") + column(QString::fromUtf8("поле"), "TEXT") +
           column(QString::fromUtf8("\xF0\x9F\x98\x80x"), "INT") +
           column(QString::fromUtf8("\xC3\xA9t\xC3\xA9"), "REAL")},
      {TMetaDialect::PostgreSQL,
       QString::fromUtf8("CREATE TABLE \"Sch.1\".\"Ta \"\"B\"\"\" (\"𝒳\" text DEFAULT E'it\\'s )', "
                         "b text DEFAULT 'C:\\', c text DEFAULT $x$a;$y$)'$x$)"),
       QString::fromUtf8("table Sch.1.Ta \"B\" temporary=no") +
           column(QString::fromUtf8("𝒳"), "TEXT", "E'it\\'s )'") + column("b", "TEXT", "'C:\\'") +
           column("c", "TEXT", "$x$a;$y$)'$x$")},
      // PostgreSQL nests block comments, MySQL does not.
      {TMetaDialect::PostgreSQL, "CREATE TABLE t (a int /* x /* y */ ), */, b int -- )\n)",
       "table t temporary=no" + column("a", "INT") + column("b", "INT")},
      {TMetaDialect::MySQL, "CREATE TABLE t (a int /* x /* y */, b varchar(3) DEFAULT 'a\\')' --x\n)",
       "table t temporary=no" + column("a", "INT") + column("b", "VARCHAR(3)", "'a\\')' - - X")},
      // A string's prefix stays against it; a keyword written against a string is no prefix.
      {TMetaDialect::MySQL,
       "CREATE TABLE t (a char(1) DEFAULT _utf8mb4'x', b binary(1) DEFAULT X'0F', c int DEFAULT (CASE WHEN "
       "1 THEN'y' END))",
       "table t temporary=no" + column("a", "CHAR(1)", "_UTF8MB4'x'") + column("b", "BINARY(1)", "X'0F'") +
           column("c", "INT", "(CASE WHEN 1 THEN 'y' END)")},
      {TMetaDialect::Firebird, "CREATE TRIGGER T_BI FOR T ACTIVE BEFORE INSERT AS BEGIN NEW.A = ';END'; END",
       "trigger T_BI on T BEFORE INSERT of () row=no active=yes position=0\n  body BEGIN NEW.A = ';END'; "
       "END"},
  });
}

// A string, a quoted name or a block comment still open at the end means the text was cut: an
// error naming where it opened, never a definition made of what came before. A line comment
// needs no line break at the end.
TEST(MetaParserTest, TextLeftOpenAtTheEndIsAnError) {
  const struct {
    TMetaDialect Dialect;
    QString Text;
    QString Message;  // empty: the text is read
  } cases[] = {
      {TMetaDialect::MySQL, "CREATE TABLE t (a int) COMMENT 'abc",
       "Unterminated string at line 1, column 32 (offset 31)"},
      {TMetaDialect::MySQL, "CREATE TABLE t (a int) COMMENT 'abc\\'",
       "Unterminated string at line 1, column 32 (offset 31)"},
      {TMetaDialect::PostgreSQL, "CREATE TABLE t (a int) WITH (x = 'it''s",
       "Unterminated string at line 1, column 34 (offset 33)"},
      {TMetaDialect::PostgreSQL, "CREATE TABLE t (a text DEFAULT $x$ab)",
       "Unterminated string at line 1, column 32 (offset 31)"},
      {TMetaDialect::PostgreSQL, "CREATE TABLE \"t (a int)",
       "Unterminated quoted name at line 1, column 14 (offset 13)"},
      {TMetaDialect::SQLite, "CREATE TABLE t (a int) /* note",
       "Unterminated comment at line 1, column 24 (offset 23)"},
      {TMetaDialect::PostgreSQL, "CREATE TABLE t (a int) /* a /* b */",
       "Unterminated comment at line 1, column 24 (offset 23)"},
      {TMetaDialect::Firebird, "CREATE TRIGGER tr FOR t BEFORE INSERT AS\nBEGIN x = 'a; END",
       "Unterminated string at line 2, column 11 (offset 51)"},
      {TMetaDialect::SQLite, "CREATE TABLE t (a int) -- note", ""},
      {TMetaDialect::PostgreSQL, "CREATE TABLE t (a int) /* a /* b */ */", ""},
      {TMetaDialect::MySQL, "CREATE TABLE t (a int) /* a /* b */", ""},
      {TMetaDialect::MySQL, "CREATE TABLE t (a int) # note", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    int position = 0;
    EXPECT_EQ(ReadError(c.Text, c.Dialect, position), c.Message);
    if (!c.Message.isEmpty()) {
      // Takes the expected offset out of the message itself: the last word of "... (offset 31)" is
      // "31)", and without its last character it gives 31. Cases that read have no message and
      // therefore no offset to compare.
      EXPECT_EQ(position, c.Message.section(u' ', -1).chopped(1).toInt());
    }
  }
  // A column in an error message counts a character beyond the BMP once.
  int position = 0;
  // The emoji takes two UTF-16 units in a QString, so the closing parenthesis is at offset 26 in
  // units but is the 26th character of the line. Counted in units the column would be 27.
  EXPECT_TRUE(ReadError(QString::fromUtf8("CREATE TABLE \"😀\" (a int, )"), TMetaDialect::PostgreSQL, position)
                  .startsWith("Syntax error at line 1, column 26 (offset 26)"));
}

// Nesting far deeper than any stack could follow by recursion reads, or fails, as a plain error.
TEST(MetaParserTest, DeepNestingCostsNoStack) {
  // Deep enough that a reader, or a destructor of its tree, which called itself once per level
  // would risk exhausting the stack.
  const int depth = 50000;
  const QString open(depth, u'(');
  const QString close(depth, u')');
  const TMetaTableDefinition table =
      ReadTable("CREATE TABLE t (a INT DEFAULT " + open + "1" + close + ")", TMetaDialect::PostgreSQL);
  // Stops the test if the column is missing, because the next line indexes the list.
  ASSERT_EQ(table.Columns.size(), 1);
  // 50000 opening and 50000 closing parentheses around one digit make 100001 characters, which
  // also shows that no spaces are put between nested parentheses.
  EXPECT_EQ(table.Columns[0].DefaultValue.size(), 2 * depth + 1);
  // One parenthesis closes and 49999 stay open when the text ends; this must come out as the
  // parser's own error class.
  EXPECT_THROW(ReadMetaDefinition("CREATE TABLE t (a INT DEFAULT " + open + "1)", TMetaDialect::PostgreSQL),
               EMetaTextError);
}

TEST(MetaParserTest, TreeSearches) {
  const QString text = "CREATE UNIQUE INDEX \"ix\" ON s.t (a DESC, b)";
  TMetaParser parser(TMetaDialect::PostgreSQL);
  // root owns the tree and the searches below borrow it through plain pointers, so it has to live
  // until the last of them is done.
  const std::unique_ptr<TMetaReduction> root = parser.ParseText(text);
  EXPECT_EQ(root->Rule(), "<create>");
  QString found;
  FindRuleText(root.get(), "<index_name>", found);
  // The search returns the name with its quotes; taking them off is a separate step,
  // UnquoteMetaName, tested at the end.
  EXPECT_EQ(found, "\"ix\"");
  FindRuleText(root.get(), "<sort_order>", found);
  EXPECT_EQ(found, "DESC");
  // found still holds "DESC" from the search before, so the empty result shows that a rule missing
  // from the tree clears the string. Without that a caller reusing the variable would take the old
  // text for a match.
  FindRuleText(root.get(), "<where_clause>", found);
  EXPECT_EQ(found, "");
  EXPECT_TRUE(HasRule(root.get(), "<unique>"));
  EXPECT_FALSE(HasRule(root.get(), "<temporary>"));
  // Starts at -1, a value no match gives, so the checks below cannot pass on values left
  // untouched.
  int position = -1;
  int length = -1;
  FindRulePosition(root.get(), "<table_name>", position, length);
  // s is at offset 28 of the text counted from 0, hence 29 here and the position - 1 in the call
  // of mid. This differs from EMetaTextError::Position, which counts from 0. The length of 1
  // covers s alone, not s.t.
  EXPECT_EQ(position, 29);  // 1-based, as the engine counts
  EXPECT_EQ(length, 1);
  EXPECT_EQ(text.mid(position - 1, 1), "s");
  EXPECT_EQ(FindFirstTerminal(root.get())->Text, "CREATE");
  // With the reductions trimmed, a part of a bare name is that name's rule.
  QStringList parts;
  ForEachRule(
      FindRule(root.get(), "<create_index>"), "<index_parts>",
      [&](const TMetaReduction* part) { parts << part->SourceText(text); }, "<index_part>");
  EXPECT_EQ(parts, QStringList{"a DESC"});
  QStringList names;
  // The same list walked for the other rule gives b and not a, whose DESC makes it an
  // <index_part>. Code that wants every part of an index has to ask for both rules.
  ForEachRule(
      FindRule(root.get(), "<create_index>"), "<index_parts>",
      [&](const TMetaReduction* part) { names << part->SourceText(text); }, "<part_name>");
  EXPECT_EQ(names, QStringList{"b"});
  // Inside double quotes and backticks a doubled quote stands for one, so "a""b" becomes a"b. A
  // name without quotes comes back unchanged.
  EXPECT_EQ(UnquoteMetaName("\"a\"\"b\""), "a\"b");
  EXPECT_EQ(UnquoteMetaName("`a``b`"), "a`b");
  EXPECT_EQ(UnquoteMetaName("[a b]"), "a b");
  EXPECT_EQ(UnquoteMetaName("plain"), "plain");
}

// An analyser sees the reductions children first, as an LALR parser reduces them, and forgets a
// target that goes away.
class TRuleRecorder : public TMetaTextAnalyser {
 public:
  using TMetaTextAnalyser::TMetaTextAnalyser;
  QStringList Seen;

 protected:
  // Drops what an earlier Analyse recorded, so the list describes the latest text alone.
  void Reset() override { Seen.clear(); }
  // Called for each reduction, with the rule name and text queries answering for the current one.
  // Recording three kinds of rule is enough to show the order: names and types inside the table,
  // then the table.
  void OnReduction() override {
    if (IsRuleWithText("<field_name>") || IsRule("<data_type>") || IsRule("<create_table>"))
      Seen << GetRuleName() + u'=' + GetReductionText();
  }
};

TEST(MetaParserTest, AnalyserSeesChildrenFirst) {
  // The test owns the target and deletes it itself; the recorder just refers to it, and its
  // Target() must turn null at the deletion instead of keeping a dangling pointer.
  auto* target = new TVGObject();
  TRuleRecorder recorder(TMetaDialect::SQLite, target);
  recorder.Analyse("CREATE TABLE t (a varchar (10), b)");
  // A reduction's text holds its own tokens, not those of its children: <create_table> gives
  // "TABLE ( )" without the columns, and <data_type> gives "( 10 )" without the type's name.
  // Column b has no type and so adds no <data_type> entry.
  EXPECT_EQ(recorder.Seen, (QStringList{"<field_name>=a", "<data_type>=( 10 )", "<field_name>=b",
                                        "<create_table>=TABLE ( )"}));
  EXPECT_EQ(recorder.Target(), target);
  delete target;
  EXPECT_EQ(recorder.Target(), nullptr);
  // Analyse still runs with its target gone, and a text cut short neither throws out of it nor
  // leaves entries: the four recorded before are cleared and nothing of the broken statement is
  // reported.
  recorder.Analyse("CREATE TABLE t (a");
  EXPECT_TRUE(recorder.Seen.isEmpty());
}

}  // namespace
