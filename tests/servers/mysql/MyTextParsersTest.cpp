// The parsers of the server's SQL texts: routine parameters of CREATE PROCEDURE and FUNCTION texts,
// SHOW GRANTS lines and SHOW CREATE USER texts, in both the MySQL and the MariaDB shape; malformed
// text raising with its position; and on the loopback MariaDB server the texts the server itself
// answers for routines, grants and an account named with quotes and blanks.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "MyServerFixture.h"
#include "MyTextCompare.h"
#include "MyTextParsers.h"

namespace {

// One line per parameter: a dash stands for a missing IN, OUT or INOUT, and -1 for a size or
// precision the text doesn't give. The single-value arg calls fill the lowest place still open, so
// size has to come before precision. The flags bring their own leading blank and leave no gap when
// absent.
QString Describe(const TParameterMetaData& p) {
  return QStringLiteral("%1 %2 %3 size %4 prec %5%6%7 cs %8 coll %9 [%10]")
      .arg(p.Scope.isEmpty() ? QStringLiteral("-") : p.Scope, p.Name, p.DataType)
      .arg(p.Size)
      .arg(p.Precision)
      .arg(p.Unsigned ? " unsigned" : "", p.Zerofill ? " zerofill" : "", p.CharacterSet, p.Collation,
           p.EnumValues);
}

// Uses a new parser per text and joins one described row per parameter; a routine without
// parameters gives an empty string.
QString Parameters(const QString& text) {
  TMyRoutineParametersParser parser;
  parser.Parse(text);
  QStringList rows;
  for (const TParameterMetaData& parameter : parser.GetParameters()->Items()) rows << Describe(parameter);
  return rows.join(u'\n');
}

// Covers quoted names with blanks and backquotes, comments between parameters, a type of two
// words, and a DEFINER in front. Text after the parameter list, such as RETURNS or the body, must
// not add parameters.
TEST(MyRoutineParametersParser, ParametersOfCreateTexts) {
  EXPECT_EQ(
      S(Parameters(QStringLiteral(
          "CREATE DEFINER=`root`@`localhost` PROCEDURE `p x`(IN a INT, OUT `b``c` VARCHAR(20) CHARACTER SET "
          "utf8 COLLATE utf8_bin, e ENUM('x','y'))\nBEGIN SELECT 1; END"))),
      S("IN a INT size -1 prec -1 cs  coll  []\n"
        "OUT b`c VARCHAR size 20 prec -1 cs utf8 coll utf8_bin []\n"
        "- e ENUM size -1 prec -1 cs  coll  ['x', 'y']"));
  // DECIMAL(10,2) splits into size 10 and precision 2. The quoted `in` is a parameter name, not a
  // direction, so its row starts with a dash.
  EXPECT_EQ(S(Parameters(QStringLiteral("create function f(d DECIMAL(10,2) UNSIGNED ZEROFILL, -- note\n"
                                        "  /* x */ g double precision, `in` int) RETURNS int RETURN 1"))),
            S("- d DECIMAL size 10 prec 2 unsigned zerofill cs  coll  []\n"
              "- g double precision size -1 prec -1 cs  coll  []\n"
              "- in int size -1 prec -1 cs  coll  []"));
  EXPECT_EQ(S(Parameters(QStringLiteral("CREATE DEFINER='u'@'%' PROCEDURE d.p() SELECT 1"))), S(""));
}

// One parser reads three lines in turn, so the test also shows that values of an earlier line
// don't survive into the next.
TEST(MyGrantParser, GrantLines) {
  TMyGrantParser parser;
  parser.Parse(QStringLiteral("GRANT SELECT, INSERT ON `shop db`.* TO 'o''neil'@'10.%' WITH GRANT OPTION"));
  // The pointer is taken once and read after each later Parse, so the parser has to refill this
  // same object rather than replace it.
  TGrantOptions* o = parser.GetGrantOptions();
  EXPECT_EQ(S(o->Privileges.join(u'|')), S("SELECT|INSERT"));
  EXPECT_EQ(S(o->ObjectName), S("shop db"));
  // The star in `shop db`.* is reported as an empty name, meaning the whole database; after *.* in
  // the next line both names are empty.
  EXPECT_EQ(S(o->SubObjectName), S(""));
  EXPECT_EQ(S(o->GetGranteeText()), S("o'neil@10.%"));
  EXPECT_TRUE(o->GrantOption);

  parser.Parse(
      QStringLiteral("GRANT USAGE ON *.* TO `u`@`h` IDENTIFIED BY PASSWORD '*AB' REQUIRE ISSUER '/CN=b' "
                     "AND SUBJECT '/CN=a' CIPHER 'EDH' WITH MAX_QUERIES_PER_HOUR 5 MAX_USER_CONNECTIONS 3 "
                     "MAX_STATEMENT_TIME 1.5"));
  EXPECT_EQ(S(o->Privileges.join(u'|')), S("USAGE"));
  EXPECT_EQ(S(o->ObjectName + o->SubObjectName), S(""));
  // The first line had WITH GRANT OPTION and this one doesn't, so the flag must have been reset in
  // between.
  EXPECT_FALSE(o->GrantOption);
  EXPECT_EQ(S(o->PasswordValue), S("*AB"));
  // ISSUER is written before SUBJECT and CIPHER follows without AND; each value must still land in
  // its own field. Joined, they read /CN=b, /CN=a and EDH.
  EXPECT_EQ(S(o->RequireIssuer + o->RequireSubject + o->RequireCipher), S("/CN=b/CN=aEDH"));
  EXPECT_EQ(S(o->MaxQueriesPerHour), S(5));
  EXPECT_EQ(S(o->MaxUserConnections), S(3));

  parser.Parse(
      QStringLiteral("GRANT INSERT (`id`, b), SHOW VIEW, CREATE TEMPORARY TABLES ON PROCEDURE `d`.`p` TO "
                     "role1 REQUIRE X509"));
  // The column list after INSERT is dropped from the privilege, and its comma doesn't start a new
  // one. Privileges of several words stay whole.
  EXPECT_EQ(S(o->Privileges.join(u'|')), S("INSERT|SHOW VIEW|CREATE TEMPORARY TABLES"));
  EXPECT_TRUE(o->IsObjectKind(QStringLiteral("procedure")));
  EXPECT_TRUE(o->MatchesAnyKind({QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE")}));
  EXPECT_EQ(S(o->ObjectName + u'/' + o->SubObjectName), S("d/p"));
  // A role is written without a host part, so the host stays empty.
  EXPECT_EQ(S(o->GranteeUser + u'/' + o->GranteeHost), S("role1/"));
  EXPECT_EQ(S(o->RequireKind), S(2));
  EXPECT_EQ(S(TMyGrantParser::ParseRequireKind(QStringLiteral("ssl"))), S(1));
}

// Each text is reduced to one line of the properties of interest. The two numbers after expiry are
// kind and interval: 1 when nothing is said, 2 for PASSWORD EXPIRE, 3 for NEVER and 4 for
// INTERVAL, so 90 days read as 4/90.
TEST(MyUserPropertiesParser, CreateUserTexts) {
  struct Case {
    const char* Text;
    const char* Want;
  };
  const Case cases[] = {
      // MySQL 5.7.
      {"CREATE USER 'app'@'%' IDENTIFIED WITH 'mysql_native_password' AS '*AB' REQUIRE SSL WITH "
       "MAX_UPDATES_PER_HOUR 7 PASSWORD EXPIRE ACCOUNT UNLOCK",
       "app@% pw *AB req 1 upd 7 expiry 2/0 locked 0"},
      {"CREATE USER 'app'@'%' IDENTIFIED WITH 'sha256_password' REQUIRE NONE PASSWORD EXPIRE INTERVAL 90 DAY "
       "ACCOUNT LOCK",
       "app@% pw  req 0 upd 0 expiry 4/90 locked 1"},
      {"CREATE USER 'app'@'%' IDENTIFIED WITH 'x' PASSWORD EXPIRE NEVER ACCOUNT UNLOCK",
       "app@% pw  req 0 upd 0 expiry 3/0 locked 0"},
      // MariaDB: back quotes, ACCOUNT before PASSWORD EXPIRE, parts left out.
      {"CREATE USER `my u'x`@`10.%` IDENTIFIED BY PASSWORD '*D8' ACCOUNT LOCK PASSWORD EXPIRE",
       "my u'x@10.% pw *D8 req 0 upd 0 expiry 2/0 locked 1"},
      {"CREATE USER `r`@`localhost`", "r@localhost pw  req 0 upd 0 expiry 1/0 locked 0"},
      {"CREATE USER `v`@`%` IDENTIFIED VIA ed25519 USING 'k' OR unix_socket",
       "v@% pw k req 0 upd 0 expiry 1/0 locked 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // A new parser per case, so a property missing from a text shows its default and not a value
    // of the case before.
    TMyUserPropertiesParser parser;
    parser.Parse(QString::fromLatin1(c.Text));
    TGrantOptions* o = parser.GetGrantOptions();
    EXPECT_EQ(S(QStringLiteral("%1 pw %2 req %3 upd %4 expiry %5/%6 locked %7")
                    .arg(o->GetGranteeText(), o->PasswordValue)
                    .arg(o->RequireKind)
                    .arg(o->MaxUpdatesPerHour)
                    .arg(o->PasswordExpiryKind)
                    .arg(o->PasswordExpiryInterval)
                    .arg(o->AccountLocked)),
              S(QString::fromLatin1(c.Want)));
  }
}

// The messages count positions from 1: in the first text the x inside INT(x) is character 29. Text
// that ends too early is reported one past its last character, 25 for a text of 24, and an
// unclosed quote at the place where it opens.
TEST(MyTextParsers, MalformedTextRaisesWithItsPosition) {
  // The base class pointer lets one loop drive the three kinds of parser.
  struct Case {
    TMyCommonParser* Parser;
    const char* Text;
    const char* Message;
  };
  // Each parser serves more than one case or is at least shared by the loop, so a parse that
  // raised must not disturb the next one on the same object.
  TMyRoutineParametersParser routine;
  TMyGrantParser grant;
  TMyUserPropertiesParser user;
  const Case cases[] = {
      {&routine, "CREATE PROCEDURE p(IN a INT(x))",
       "My_CreateProc: a number expected at position 29, \"x\" found."},
      {&routine, "CREATE PROCEDURE p(a INT",
       "My_CreateProc: \",\" expected at position 25, the end of the text found."},
      {&routine, "CREATE TABLE t (a int)", "My_CreateProc: PROCEDURE or FUNCTION expected at position 8"},
      {&grant, "GRANT SELECT ON `d`.* TO `u", "MY_GRANT: the closing quote expected at position 26"},
      {&grant, "GRANT SELECT ON d.* TO u@h garbage",
       "MY_GRANT: the end of the grant expected at position 28"},
      {&user, "CREATE USER u@h ACCOUNT MAYBE", "MY_USERPROPERTIES: LOCK or UNLOCK expected at position 25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      c.Parser->Parse(QString::fromLatin1(c.Text));
      // Reached when Parse returned normally, which for these texts is itself the failure.
      ADD_FAILURE() << "no error";
    } catch (const EMyTextParseError& e) {
      // Just the start is compared, because some expected messages stop after the position and
      // leave out what was found there.
      EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(c.Message))) << e.Message().toStdString();
    }
  }
}

// Feeds the parsers with what the server answers, which can differ in quoting, order and letter
// case from the statements that created the objects.
class MyServerTexts : public TMyServerFixture {
 protected:
  // The account name holds a blank and a quote, and the procedure name a blank, so the server has
  // to quote them in its answers. The grants come last because they need the account, table and
  // procedure to exist.
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP PROCEDURE IF EXISTS `My5 p`; DROP FUNCTION IF EXISTS my5_f; DROP TABLE IF EXISTS my5_g;"
        "DROP USER IF EXISTS 'my5 u''x'@'10.%';"
        "CREATE TABLE my5_g (id int);"
        "CREATE PROCEDURE `My5 p`(IN a INT, OUT `b c` VARCHAR(20) CHARACTER SET utf8mb4, INOUT e "
        "ENUM('x','y'), d DECIMAL(10,2) UNSIGNED) SELECT 1;"
        "CREATE FUNCTION my5_f(s SET('a','b')) RETURNS int DETERMINISTIC RETURN 1;"
        "CREATE USER 'my5 u''x'@'10.%' IDENTIFIED BY 'pw' REQUIRE SUBJECT '/CN=a' AND ISSUER '/CN=b' "
        "WITH MAX_QUERIES_PER_HOUR 5 PASSWORD EXPIRE INTERVAL 90 DAY ACCOUNT LOCK;"
        "GRANT SELECT, SHOW VIEW ON my5_g TO 'my5 u''x'@'10.%' WITH GRANT OPTION;"
        "GRANT INSERT (id) ON my5_g TO 'my5 u''x'@'10.%';"
        "GRANT EXECUTE ON PROCEDURE `My5 p` TO 'my5 u''x'@'10.%';");
  }
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP USER IF EXISTS 'my5 u''x'@'10.%'; DROP PROCEDURE IF EXISTS `My5 p`; DROP FUNCTION IF EXISTS "
        "my5_f; DROP TABLE IF EXISTS my5_g;");
  }
  // Gives the column's first value, or an empty string when the statement returned no rows, since
  // value(0) doesn't fail on an empty list.
  QString Column(const QString& sql, const QString& column) {
    QStringList values;
    Database->GetHost()->GetConnection()->GetValueList(sql, column, values);
    return values.value(0);
  }
};

TEST_F(MyServerTexts, TheServersOwnTextsParse) {
  EXPECT_EQ(S(Parameters(
                Column(QStringLiteral("SHOW CREATE PROCEDURE `My5 p`"), QStringLiteral("Create Procedure")))),
            S("IN a INT size -1 prec -1 cs  coll  []\n"
              "OUT b c VARCHAR size 20 prec -1 cs utf8mb4 coll  []\n"
              "INOUT e ENUM size -1 prec -1 cs  coll  ['x', 'y']\n"
              "- d DECIMAL size 10 prec 2 unsigned cs  coll  []"));
  EXPECT_EQ(
      S(Parameters(Column(QStringLiteral("SHOW CREATE FUNCTION my5_f"), QStringLiteral("Create Function")))),
      S("- s SET size -1 prec -1 cs  coll  ['a', 'b']"));

  TMyUserPropertiesParser user;
  user.Parse(Column(QStringLiteral("SHOW CREATE USER 'my5 u''x'@'10.%'"), QString()));
  TGrantOptions* o = user.GetGrantOptions();
  EXPECT_EQ(S(o->GetGranteeText()), S("my5 u'x@10.%"));
  // The password was given in plain text as pw, but the server answers with its hash; checking the
  // leading star avoids repeating the hash here.
  EXPECT_TRUE(o->PasswordValue.startsWith(u'*'));
  EXPECT_EQ(S(o->RequireSubject + o->RequireIssuer), S("/CN=a/CN=b"));
  EXPECT_EQ(S(o->MaxQueriesPerHour), S(5));
  EXPECT_EQ(S(o->PasswordExpiryKind), S(4));
  EXPECT_EQ(S(o->PasswordExpiryInterval), S(90));
  EXPECT_TRUE(o->AccountLocked);

  QStringList lines;
  Database->GetHost()->GetConnection()->GetValueList(QStringLiteral("SHOW GRANTS FOR 'my5 u''x'@'10.%'"),
                                                     QString(), lines);
  QStringList parsed;
  for (const QString& line : lines) {
    TMyGrantParser grant;
    grant.Parse(line);
    TGrantOptions* g = grant.GetGrantOptions();
    parsed << QStringLiteral("%1 on %2 %3.%4 to %5%6")
                  .arg(g->Privileges.join(u','), g->ObjectType, g->ObjectName, g->SubObjectName,
                       g->GetGranteeText(), g->GrantOption ? " with grant" : "");
  }
  // Sorting makes the comparison independent of the order in which the server lists the grants.
  parsed.sort();
  const QString db = Database->GetName();
  // The two grants on my5_g come back as one line, so three privileges stand together, the column
  // list of INSERT left out. The procedure created as My5 p is listed in lower case. For the USAGE
  // line kind and both names are empty, which leaves just the dot.
  EXPECT_EQ(S(parsed.join(u'\n')),
            S(QStringLiteral("EXECUTE on PROCEDURE %1.my5 p to my5 u'x@10.%\n"
                             "SELECT,INSERT,SHOW VIEW on  %1.my5_g to my5 u'x@10.% with grant\n"
                             "USAGE on  . to my5 u'x@10.%")
                  .arg(db)));
}

}  // namespace
