/*
 * Stands in for the server's catalog by translating queries while a test runs. The script methods
 * register a pattern for each query; when a statement matches, its function takes the names out
 * with Captured, quotes them again with Literal and builds a SELECT on the fixture. Words in the
 * statement also decide whether detail columns are added, so a list query and a detail query get
 * different result columns. A test scripts its server first, then calls Connect, and then reaches
 * objects through Admin and Loaded; ColumnLines turns their columns into text to compare.
 */
#pragma once
// The recorded catalog of a 7.6 server (tests/fixtures/maxdb/catalog.sql) answering the MaxDB
// module's own catalog queries: each answer is a SQLite SELECT over the fixture shaped like the
// module's query, its names captured from the query's text. A test connects a database object
// through the module's connection and loads what it needs with the module's loaders.

#include "MaxConnection.h"
#include "MaxDBFixture.h"
#include "RecordedEngine.h"

#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace max_recorded {

// Script hands this name to the server, and the answers built at query time look the fixture up by
// it again, so both must stay on the same catalog.
inline const QString kFixture = QStringLiteral("maxdb/catalog.sql");

// The first group of the pattern in the statement, its doubled quotes made single.
inline QString Captured(const QString& sql, const QString& pattern) {
  // The search is not anchored and takes the first match anywhere in the statement. From NAME =
  // 'O''Hare' the group O''Hare comes back as O'Hare. No match gives an empty string, which
  // callers read as a name the query does not restrict.
  const QRegularExpressionMatch match = QRegularExpression(pattern).match(sql);
  return match.hasMatch() ? match.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")) : QString();
}

// The text as a SQLite string literal.
inline QString Literal(const QString& text) {
  // The reverse of Captured: O'Hare becomes 'O''Hare', and an empty text becomes '', which is
  // still a valid literal. The replacement works on a copy, since the argument is const.
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The server is passed to each script method and not held here, so a test decides how long it
// lives and which groups of queries it answers.
class MaxRecordedTest : public MaxDBFixture {
 public:
  // The catalog answers of a 7.6 server, each a SQLite SELECT over the fixture shaped like the
  // module's query.
  void Script(TRecordedServer& server) {
    server.UseFixture(kFixture);
    // The version query is matched through the module's own constant, so its text is not repeated
    // here, unlike the patterns below.
    server.On(kMaxDBVersionQuery)
        .ReturnsFixture(
            QStringLiteral("SELECT ID, MAJORVERSION, MINORVERSION, CORRECTIONLEVEL, BUILD FROM VERSION"));
    // A filter in the module's schema query is ignored: the answer holds every schema of the
    // fixture, sorted by name.
    server.OnMatch(QStringLiteral("SELECT S\\.SCHEMANAME AS name, .* FROM \"DOMAIN\"\\.SCHEMAS S.*"))
        .ReturnsFixture(QStringLiteral("SELECT SCHEMANAME AS name, OWNER AS owner, CREATEDATE, CREATETIME "
                                       "FROM SCHEMAS ORDER BY SCHEMANAME"));
    server
        .OnMatch(QStringLiteral("SELECT t\\.SCHEMANAME AS contname, .* FROM \"DOMAIN\"\\.TABLES t WHERE .*"))
        .Answers([](const QString& sql, const std::vector<QVariant>&) {
          // The group accepts any character but a quote, or a doubled quote, so it runs past ''
          // inside a name and stops at the closing quote. The query may use LIKE or =, but the
          // fixture is compared with =, so a wildcard in the captured text would be taken
          // literally.
          const QString schema = Captured(sql, QStringLiteral("t\\.SCHEMANAME (?:LIKE|=) '((?:[^']|'')*)'"));
          // Present when the module asks for one table. Otherwise the result is empty, the
          // condition is left out below, and all tables of the schema are returned.
          const QString table = Captured(sql, QStringLiteral("t\\.TABLENAME = '((?:[^']|'')*)'"));
          // The search is case-sensitive and marks the detail form of the query; the extra columns
          // are added to the answer just for that form.
          const bool details = sql.contains(QStringLiteral("TABLEID"));
          TRecordedAnswer answer;
          // All three values go into one arg call, which replaces the markers in a single pass, so
          // a name that itself contains %2 is not expanded. For ORDERS in ADMIN the conditions
          // become SCHEMANAME = 'ADMIN' and, at the end, AND TABLENAME = 'ORDERS'.
          answer.Results.push_back(TRecordedFixture::Get(kFixture).Select(
              QStringLiteral(
                  "SELECT SCHEMANAME AS contname, TABLENAME AS name, OWNER AS owner, COMMENT AS comment, "
                  "CREATEDATE, CREATETIME, ALTERDATE, ALTERTIME%1 FROM TABLES WHERE SCHEMANAME = %2 "
                  "AND TABLETYPE = 'TABLE' AND TYPE <> 'SYSTEM'%3 ORDER BY TABLENAME")
                  .arg(details ? QStringLiteral(
                                     ", UPDSTATDATE, UPDSTATTIME, SAMPLE_PERCENT, SAMPLE_ROWS, TABLEID")
                               : QString(),
                       Literal(schema),
                       table.isEmpty() ? QString() : QStringLiteral(" AND TABLENAME = ") + Literal(table))));
          return answer;
        });
    server.OnMatch(QStringLiteral("SELECT v\\.SCHEMANAME AS contname, .* FROM \"DOMAIN\"\\.VIEWS v .*"))
        .Answers([](const QString& sql, const std::vector<QVariant>&) {
          const QString schema = Captured(sql, QStringLiteral("v\\.SCHEMANAME (?:LIKE|=) '((?:[^']|'')*)'"));
          const QString name = Captured(sql, QStringLiteral("v\\.VIEWNAME = '((?:[^']|'')*)'"));
          // Spelled in small letters as in the module's query, because the search is
          // case-sensitive; a query without it gets neither the check option nor the definition.
          const bool details = sql.contains(QStringLiteral("vd.definition"));
          TRecordedAnswer answer;
          // The inner join means that a view is returned only if the fixture has a row for it in
          // VIEWDEFS too, even when the definition itself is not asked for.
          answer.Results.push_back(TRecordedFixture::Get(kFixture).Select(
              QStringLiteral(
                  "SELECT v.SCHEMANAME AS contname, v.VIEWNAME AS name, v.OWNER AS owner, v.COMMENT AS "
                  "comment, v.CREATEDATE, v.CREATETIME, v.COMPLEX AS Complex%1 FROM VIEWS v JOIN "
                  "VIEWDEFS vd ON vd.SCHEMANAME = v.SCHEMANAME AND vd.VIEWNAME = v.VIEWNAME WHERE "
                  "v.SCHEMANAME = %2 AND v.TYPE <> 'SYSTEM'%3 ORDER BY v.VIEWNAME")
                  .arg(details ? QStringLiteral(
                                     ", v.WITHCHECKOPTION AS WITH_CHECK_OPTION, vd.DEFINITION AS definition")
                               : QString(),
                       Literal(schema),
                       name.isEmpty() ? QString() : QStringLiteral(" AND v.VIEWNAME = ") + Literal(name))));
          return answer;
        });
    server.OnMatch(QStringLiteral("SELECT C\\.DATATYPE, .* FROM \"DOMAIN\"\\.COLUMNS C WHERE .*"))
        .Answers([](const QString& sql, const std::vector<QVariant>&) {
          const QString schema = Captured(sql, QStringLiteral("C\\.SCHEMANAME = '((?:[^']|'')*)'"));
          const QString table = Captured(sql, QStringLiteral("C\\.TABLENAME = '((?:[^']|'')*)'"));
          // Tables and views share the COLUMNS table, so the kind is read from the query's own
          // condition and repeated in the answer's TABLETYPE condition.
          const bool view = sql.contains(QStringLiteral("C.TABLETYPE = 'VIEW'"));
          const bool details = sql.contains(QStringLiteral("defaultfunction"));
          QString columns = QStringLiteral(
              "DATATYPE, CODETYPE, LEN, DEC, SCHEMANAME AS contcontname, TABLENAME AS contname, COLUMNNAME "
              "AS name, "
              "OWNER AS owner, CREATEDATE AS createdate, CREATETIME AS createtime, COMMENT AS comment");
          // The columns are appended in pieces so that a view's answer simply lacks the mode and
          // nullability, with the position and domain columns following for both kinds.
          if (!view) columns += QStringLiteral(", MODE AS mode, NULLABLE AS nullable");
          columns += QStringLiteral(", POS AS pos, DOMAINOWNER AS domainowner, DOMAINNAME AS domainname");
          // Defaults and key positions are for tables in the detail form only. DEFAULT is quoted
          // because it is a keyword in SQLite and could not be read as a column name otherwise.
          if (!view && details)
            columns += QStringLiteral(
                ", \"DEFAULT\", DEFAULTFUNCTION AS defaultfunction, KEYPOS AS keypos, "
                "ALTERDATE AS alterdate, ALTERTIME AS altertime");
          TRecordedAnswer answer;
          // Sorting by POS gives the columns in the order of their declaration, which the tests
          // compare line by line.
          answer.Results.push_back(TRecordedFixture::Get(kFixture).Select(
              QStringLiteral(
                  "SELECT %1 FROM COLUMNS WHERE SCHEMANAME = %2 AND TABLENAME = %3 AND TABLETYPE = %4 "
                  "ORDER BY POS")
                  .arg(columns, Literal(schema), Literal(table),
                       view ? QStringLiteral("'VIEW'") : QStringLiteral("'TABLE'"))));
          return answer;
        });
  }

  // The lists of a table MaxDB keeps beside its columns, empty here.
  void ScriptNoTableParts(TRecordedServer& server) {
    // Each entry is the catalog view with the alias the module gives it, and goes into the pattern
    // unescaped because it has only letters and a blank. The answer has one column and no rows: an
    // empty list, not a failed statement.
    for (const char* view : {"INDEXES idx", "FOREIGNKEYS fk", "CONSTRAINTS CNS", "TRIGGERS TR"})
      server.OnMatch(QStringLiteral("SELECT .* FROM \"DOMAIN\"\\.%1 .*").arg(QLatin1String(view)))
          .Returns({QStringLiteral("name char(32)")}, {});
  }

  // The database of the recorded server, connected as a profile connects it.
  void Connect() {
    // This comes first because Database is used from the next line on; the host name, database and
    // login are then all set before Connect uses them.
    MakeDatabase(0);
    THost* host = Database->GetHost();
    host->GetConnectionOptions()->SetHost(QStringLiteral("dbsrv"));
    host->SetDatabaseName(QStringLiteral("MAXDB1"));
    host->SetLogin(QStringLiteral("ADMIN"));
    host->SetPassword(QStringLiteral("secret"));
    Database->Connect(false);
  }

  // Each call refreshes the schema list, so tests also call it just to have the schemas loaded and
  // ignore the result. Callers that need the schema check the result for null.
  TMetaObject* Admin() {
    TMetaObjectList* schemas = Database->GetNameSpaces();
    schemas->Refresh(rfList, TMetadataFilter());
    return schemas->FindObject(QStringLiteral("ADMIN"));
  }

  // A statement matching the pattern answered by the fixture rows of the SQLite SELECT that the
  // function builds from the statement's text.
  static void AnswerFromFixture(TRecordedServer& server, const QString& pattern,
                                std::function<QString(const QString& sql)> select) {
    // The function is captured by value because the server keeps the answer and calls it after
    // this method has returned. It runs again for each matching statement, with that statement's
    // text.
    server.OnMatch(pattern).Answers([select](const QString& sql, const std::vector<QVariant>&) {
      TRecordedAnswer answer;
      answer.Results.push_back(TRecordedFixture::Get(kFixture).Select(select(sql)));
      return answer;
    });
  }

  // The users, groups, group members, roles, role memberships and the grant queries.
  void ScriptPrincipals(TRecordedServer& server) {
    // Users and groups are rows of the same USERS table, so one builder serves both; the caller
    // chooses the column that gives the name and the condition that picks the rows. The lambdas
    // below copy it, since it is a local that is gone by the time a query arrives.
    const auto principals = [](const QString& sql, const char* nameColumn, const char* where) {
      const bool details = sql.contains(QStringLiteral("U.USERMODE"));
      // The marker %1 stands twice, so the name column is both selected and sorted by, for example
      // GROUPNAME AS name with ORDER BY GROUPNAME.
      return QStringLiteral(
                 "SELECT %1 AS name, OWNER AS owner, CREATEDATE, CREATETIME, COMMENT AS comment, ALTERDATE, "
                 "ALTERTIME, CONNECTMODE%2 FROM USERS WHERE %3 ORDER BY %1")
          .arg(QLatin1String(nameColumn),
               details ? QStringLiteral(
                             ", USERMODE, MAXTIMEOUT, COSTWARNING, COSTLIMIT, DEFAULTCODE, PWCREADATE, "
                             "PWCREATIME, SERVERDB, SERVERNODE, USER_ID, ISREPLICATIONUSER")
                       : QString(),
               QLatin1String(where));
    };
    AnswerFromFixture(server, QStringLiteral("SELECT U\\.USERNAME AS name, .* FROM \"DOMAIN\"\\.USERS U .*"),
                      [principals](const QString& sql) {
                        // A user that belongs to a group has a GROUPNAME and is left out here.
                        // AUDIT1 is such a user: it is expected among the members of AUDITORS and
                        // not in the list of users.
                        return principals(sql, "USERNAME", "USERNAME <> '' AND GROUPNAME = ''");
                      });
    AnswerFromFixture(server, QStringLiteral("SELECT U\\.GROUPNAME AS name, .* FROM \"DOMAIN\"\\.USERS U .*"),
                      [principals](const QString& sql) {
                        // The group itself is the row with a group name and no user name.
                        return principals(sql, "GROUPNAME", "USERNAME = '' AND GROUPNAME <> ''");
                      });
    AnswerFromFixture(
        server, QStringLiteral("SELECT GROUPNAME AS contname, USERNAME AS name FROM USERS .*"),
        [](const QString& sql) {
          const QString group = Captured(sql, QStringLiteral("GROUPNAME = '((?:[^']|'')*)'"));
          // The group's own row has the same GROUPNAME as its members, so the empty user name is
          // excluded to keep the group from being listed as its own member.
          return QStringLiteral(
                     "SELECT GROUPNAME AS contname, USERNAME AS name FROM USERS WHERE GROUPNAME = %1 "
                     "AND USERNAME <> '' ORDER BY USERNAME")
              .arg(Literal(group));
        });
    AnswerFromFixture(server, QStringLiteral("SELECT R\\.ROLE AS name, .* FROM \"DOMAIN\"\\.ROLES R.*"),
                      [](const QString& sql) {
                        // The alias HasPassword occurs in the detail form of the query; the plain
                        // list gets names, owners and creation times only.
                        const bool details = sql.contains(QStringLiteral("HasPassword"));
                        return QStringLiteral(
                                   "SELECT ROLE AS name, OWNER AS owner, CREATEDATE, CREATETIME%1 "
                                   "FROM ROLES ORDER BY ROLE")
                            .arg(details ? QStringLiteral(", PASSWORD_REQUIRED AS HasPassword, GRANTED AS "
                                                          "IsGranted, DEFAULTROLE AS IsDefault")
                                         : QString());
                      });
    AnswerFromFixture(
        server, QStringLiteral("SELECT \"ROLE\" AS name, GRANTEE AS contname, .*"), [](const QString& sql) {
          const QString grantee = Captured(sql, QStringLiteral("GRANTEE = '((?:[^']|'')*)'"));
          // Memberships seen from the grantee are the rows whose SCHEMANAME is an empty string,
          // while the query from the role's side below tests TABLENAME for NULL. SQLite keeps the
          // two apart, so a membership row in the fixture needs both values to show up from both
          // sides.
          return QStringLiteral(
                     "SELECT ROLE AS name, GRANTEE AS contname, GRANTOR, CREATEDATE, CREATETIME FROM "
                     "ROLEPRIVILEGES WHERE GRANTEE = %1 AND SCHEMANAME = ''")
              .arg(Literal(grantee));
        });
    AnswerFromFixture(
        server, QStringLiteral("SELECT GRANTEE AS name, \"ROLE\" AS contname, .*"), [](const QString& sql) {
          const QString role = Captured(sql, QStringLiteral("\"ROLE\" = '((?:[^']|'')*)'"));
          return QStringLiteral(
                     "SELECT GRANTEE AS name, ROLE AS contname, GRANTOR, CREATEDATE, CREATETIME FROM "
                     "ROLEPRIVILEGES WHERE ROLE = %1 AND TABLENAME IS NULL")
              .arg(Literal(role));
        });
    AnswerFromFixture(
        server, QStringLiteral("SELECT grantee, privilege, is_grantable FROM DOMAIN\\.TABLEPRIVILEGES .*"),
        [](const QString& sql) {
          // Each privilege is a row of its own. Sorting by GRANTEE keeps the rows of one grantee
          // together, and rowid keeps them in the order of the fixture. The two captures differ in
          // case, SCHEMANAME and tablename, because they must match the module's text exactly.
          return QStringLiteral(
                     "SELECT GRANTEE AS grantee, PRIVILEGE AS privilege, IS_GRANTABLE AS is_grantable "
                     "FROM TABLEPRIVILEGES WHERE SCHEMANAME = %1 AND TABLENAME = %2 ORDER BY GRANTEE, "
                     "rowid")
              .arg(Literal(Captured(sql, QStringLiteral("SCHEMANAME = '((?:[^']|'')*)'"))),
                   Literal(Captured(sql, QStringLiteral("tablename = '((?:[^']|'')*)'"))));
        });
    AnswerFromFixture(
        server, QStringLiteral("SELECT T\\.SCHEMANAME AS obj_schema, .*"), [](const QString& sql) {
          // Rows come back for every object the grantee has a privilege on, including tables that
          // are in no list, such as DROPPED; skipping those is left to the module.
          return QStringLiteral(
                     "SELECT SCHEMANAME AS obj_schema, TABLENAME AS obj_name, PRIVILEGE, IS_GRANTABLE FROM "
                     "TABLEPRIVILEGES WHERE GRANTEE = %1 ORDER BY SCHEMANAME, TABLENAME, rowid")
              .arg(Literal(Captured(sql, QStringLiteral("T\\.GRANTEE = '((?:[^']|'')*)'"))));
        });
    AnswerFromFixture(server, QStringLiteral("SELECT SP\\.SCHEMANAME, .*"), [](const QString& sql) {
      // Unlike table privileges, one row holds all three schema rights as columns, with a single
      // GRANTOPTION for the row.
      return QStringLiteral(
                 "SELECT SCHEMANAME, CREATEIN, DROPIN, ALTERIN, GRANTOPTION, GRANTDATE, GRANTTIME FROM "
                 "SCHEMAPRIVILEGES WHERE GRANTEE = %1 ORDER BY SCHEMANAME")
          .arg(Literal(Captured(sql, QStringLiteral("SP\\.GRANTEE = '((?:[^']|'')*)'"))));
    });
    AnswerFromFixture(server, QStringLiteral("SELECT grantor, grantee, createin, .*"),
                      [](const QString& sql) {
                        // Every grantee of the schema is returned, roles included, so that the
                        // test for schema grants can show the module leaving out REPORTING.
                        return QStringLiteral(
                                   "SELECT GRANTOR AS grantor, GRANTEE AS grantee, CREATEIN AS createin, "
                                   "DROPIN AS dropin, ALTERIN AS "
                                   "alterin, GRANTOPTION AS grantoption, GRANTDATE AS grantdate, GRANTTIME "
                                   "AS granttime FROM "
                                   "SCHEMAPRIVILEGES WHERE SCHEMANAME = %1 ORDER BY GRANTEE")
                            .arg(Literal(Captured(sql, QStringLiteral("SCHEMANAME = '((?:[^']|'')*)'"))));
                      });
  }

  // The indexes with their columns, the foreign keys with their columns, and the checks of a table.
  void ScriptTableParts(TRecordedServer& server) {
    // The schema and table of the statement, and the object (or part) when it names one.
    const auto where = [](const QString& sql, const char* alias,
                          std::initializer_list<const char*> names = {}) {
      // Builds the pattern from alias and column, so idx and INDEXNAME look for idx.INDEXNAME =
      // '...'. An empty result means the statement has no such condition.
      const auto equal = [&sql, alias](const char* column) {
        return Captured(
            sql,
            QStringLiteral("%1\\.%2 = '((?:[^']|'')*)'").arg(QLatin1String(alias), QLatin1String(column)));
      };
      // The table name is searched without the alias, unlike the schema, so it is found whatever
      // stands before TABLENAME.
      QString text = QStringLiteral("SCHEMANAME = %1 AND TABLENAME = %2")
                         .arg(Literal(equal("SCHEMANAME")),
                              Literal(Captured(sql, QStringLiteral("TABLENAME = '((?:[^']|'')*)'"))));
      // A list query names no object and gets all rows of the table. A query for a foreign key F1
      // of ORDERS adds its name: SCHEMANAME = 'ADMIN' AND TABLENAME = 'ORDERS' AND FKEYNAME =
      // 'F1'.
      for (const char* column : names)
        if (const QString value = equal(column); !value.isEmpty())
          text += QStringLiteral(" AND %1 = %2").arg(QLatin1String(column), Literal(value));
      return text;
    };
    AnswerFromFixture(
        server, QStringLiteral("SELECT idx\\.SCHEMANAME AS contcontname, .*"), [where](const QString& sql) {
          // The markers are filled by number and not by position: the conditions are the first
          // argument although %2 stands earlier in the text. The same holds for the answers below
          // that have detail columns.
          return QStringLiteral(
                     "SELECT SCHEMANAME AS contcontname, TABLENAME AS contname, INDEXNAME AS name, OWNER AS "
                     "owner, "
                     "CREATEDATE AS createdate, CREATETIME AS createtime, COMMENT AS comment, DISABLED AS "
                     "disabled, TYPE "
                     "AS IS_UNIQUE%2 FROM INDEXES WHERE %1 ORDER BY INDEXNAME")
              .arg(where(sql, "idx", {"INDEXNAME"}),
                   sql.contains(QStringLiteral("Frequency"))
                       ? QStringLiteral(", FILEID, FILESTATE AS Status, INDEX_USED AS Frequency")
                       : QString());
        });
    AnswerFromFixture(
        server, QStringLiteral("SELECT IC\\.SCHEMANAME AS contcontcontname, .*"),
        [where](const QString& sql) {
          // COLUMNNO keeps the columns of an index in their key order, and sorting by INDEXNAME
          // first keeps each index's columns together when the query covers the whole table.
          return QStringLiteral(
                     "SELECT SCHEMANAME AS contcontcontname, TABLENAME AS contcontname, INDEXNAME AS "
                     "contname, COLUMNNAME "
                     "AS name, OWNER AS owner, SORT FROM INDEXCOLUMNS WHERE %1 ORDER BY INDEXNAME, COLUMNNO")
              .arg(where(sql, "IC", {"INDEXNAME", "COLUMNNAME"}));
        });
    AnswerFromFixture(server, QStringLiteral("SELECT fk\\.SCHEMANAME AS contcontname, .*"),
                      [where](const QString& sql) {
                        // The delete rule is selected only when the query asks for it under its
                        // alias delete_rule; the fixture stores it as RULE.
                        return QStringLiteral(
                                   "SELECT SCHEMANAME AS contcontname, TABLENAME AS contname, FKEYNAME AS "
                                   "name, OWNER AS owner, "
                                   "CREATEDATE AS createdate, CREATETIME AS createtime%2 FROM FOREIGNKEYS "
                                   "WHERE %1 ORDER BY FKEYNAME")
                            .arg(where(sql, "fk", {"FKEYNAME"}), sql.contains(QStringLiteral("delete_rule"))
                                                                     ? QStringLiteral(", RULE AS delete_rule")
                                                                     : QString());
                      });
    AnswerFromFixture(server, QStringLiteral("SELECT FKC\\.SCHEMANAME AS contcontcontname, .*"),
                      [where](const QString& sql) {
                        // No position column is sorted by here: rowid gives the columns of a key
                        // in the order in which the fixture inserts them, so that order matters in
                        // the fixture.
                        return QStringLiteral(
                                   "SELECT SCHEMANAME AS contcontcontname, TABLENAME AS contcontname, "
                                   "FKEYNAME AS contname, COLUMNNAME "
                                   "AS name, OWNER AS owner, REFSCHEMANAME, REFTABLENAME, REFCOLUMNNAME FROM "
                                   "FOREIGNKEYCOLUMNS WHERE %1 "
                                   "ORDER BY FKEYNAME, rowid")
                            .arg(where(sql, "FKC", {"FKEYNAME", "COLUMNNAME"}));
                      });
    AnswerFromFixture(
        server, QStringLiteral("SELECT CNS\\.SCHEMANAME AS contcontname, .*"), [where](const QString& sql) {
          // The word condition marks the detail form, and the check's text is stored as
          // DEFINITION, so it is renamed to what the module reads.
          return QStringLiteral(
                     "SELECT SCHEMANAME AS contcontname, TABLENAME AS contname, CONSTRAINTNAME AS name, "
                     "OWNER AS owner%2 "
                     "FROM CONSTRAINTS WHERE %1 ORDER BY CONSTRAINTNAME")
              .arg(where(sql, "CNS", {"CONSTRAINTNAME"}), sql.contains(QStringLiteral("condition"))
                                                              ? QStringLiteral(", DEFINITION AS condition")
                                                              : QString());
        });
    AnswerFromFixture(server, QStringLiteral("SELECT TR\\.SCHEMANAME AS contcontname, .*"),
                      [where](const QString& sql) {
                        // INSERT, UPDATE and DELETE are columns here and SQL keywords too, hence
                        // the quotes. They come with the definition, in the detail form only.
                        return QStringLiteral(
                                   "SELECT SCHEMANAME AS contcontname, TABLENAME AS contname, TRIGGERNAME AS "
                                   "name, OWNER AS owner, "
                                   "CREATEDATE AS createdate, CREATETIME AS createtime, COMMENT AS comment%2 "
                                   "FROM TRIGGERS WHERE %1 "
                                   "ORDER BY TRIGGERNAME")
                            .arg(where(sql, "TR", {"TRIGGERNAME"}),
                                 sql.contains(QStringLiteral("DEFINITION"))
                                     ? QStringLiteral(", \"INSERT\", \"UPDATE\", \"DELETE\", DEFINITION")
                                     : QString());
                      });
  }

  // The sequences of a schema (the generator list).
  void ScriptSequences(TRecordedServer& server) {
    AnswerFromFixture(
        server, QStringLiteral("SELECT S\\.SCHEMANAME AS contname, .* FROM \"DOMAIN\"\\.SEQUENCES S.*"),
        [](const QString& sql) {
          // As with tables, the schema may be given by LIKE or =, and the fixture is compared for
          // equality in both cases.
          QString where =
              QStringLiteral("SCHEMANAME = %1")
                  .arg(Literal(Captured(sql, QStringLiteral("S\\.SCHEMANAME (?:LIKE|=) '((?:[^']|'')*)'"))));
          // The name condition is added when the query asks for a single sequence; without it the
          // whole schema is listed.
          if (const QString name = Captured(sql, QStringLiteral("S\\.SEQUENCE_NAME = '((?:[^']|'')*)'"));
              !name.isEmpty())
            where += QStringLiteral(" AND SEQUENCE_NAME = ") + Literal(name);
          return QStringLiteral(
                     "SELECT SCHEMANAME AS contname, SEQUENCE_NAME AS name, OWNER AS owner, COMMENT AS "
                     "comment, CREATEDATE, CREATETIME%1 FROM SEQUENCES WHERE %2 ORDER BY SEQUENCE_NAME")
              .arg(sql.contains(QStringLiteral("LAST_NUMBER"))
                       ? QStringLiteral(", MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, "
                                        "CACHE_SIZE, LAST_NUMBER")
                       : QString(),
                   where);
        });
  }

  // Finds an object by name and reads it with its details. The result is null when the schema has
  // no list for the type or no object of that name, so tests check it before use. The schema
  // itself must not be null.
  template <typename T>
  T* Loaded(TMetaObject* schema, const QString& name) {
    TMetaObjectList* list = schema->FindChildMetaList(T::ClassRef());
    if (!list) return nullptr;
    // The list is read only while it is empty, so further calls for the same schema reuse it and
    // send no second list query.
    if (list->GetCount() == 0) list->Refresh(rfList, TMetadataFilter());
    auto* object = dynamic_cast<T*>(list->FindObject(name));
    // The list gives the object with its list columns only; this refresh brings the rest, such as
    // the fields that ColumnLines prints.
    if (object) object->RefreshDefault();
    return object;
  }
};

// "name TYPE NOT NULL KEY DEFAULT d" per column, in order.
inline QStringList ColumnLines(TMetaFieldContainer* container) {
  QStringList lines;
  TMetaObjectList* fields = container->GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMaxField*>(fields->GetItem(i));
    QString type, line = field->GetName() + u' ';
    field->GetDataType()->GetSQLClause(type);
    line += type;
    if (field->IsNotNull()) line += QStringLiteral(" NOT NULL");
    if (field->IsPrimaryKey()) line += QStringLiteral(" KEY");
    QString value;
    // The text is fetched first but printed only if the field reports a default. A plain nullable
    // column thus ends after its type, as in QTY FIXED(5), while a full line reads AMOUNT
    // FIXED(38,10) DEFAULT 0.
    field->GetDefaultValue(value);
    if (field->HasDefaultValue()) line += QStringLiteral(" DEFAULT ") + value;
    lines << line;
  }
  return lines;
}

}  // namespace max_recorded
