/*
 * Answers a client's SQL statements from prepared scripts, through the recording ODBC driver and
 * without a database server. A test makes one TRecordedServer and attaches scripts to statement
 * texts; Execute picks the script for a statement and returns its results and errors. Rows come
 * from literal values or from a SQLite fixture, where the declared column types decide the SQL
 * type and form of the values. A small tokenizer reads a statement's select list, so that the
 * answer's columns are checked against it. FChecked keeps those lists for CheckFieldLookup, which
 * checks the fields the client reads later.
 */
#include "RecordedEngine.h"

#include "uODBC.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <sqlucode.h>

#include <stdexcept>

namespace {

// Mistakes in a test's own data end here as exceptions, while a mismatch between a statement and
// its answer goes through ADD_FAILURE and lets the test run on.
[[noreturn]] void Refuse(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

// ---------------------------------------------------------------------------------------------------
// Declared types

struct TDeclaredType {
  QString Base;  // lower case, single blanks: "nvarchar", "double precision", "long byte"
  // -1 means not given, for Scale too. The difference counts: timestamp(0) gets scale 0, a plain
  // timestamp gets 6.
  qint64 Size = -1;
  int Scale = -1;
  bool Max = false;
};

TDeclaredType ParseDeclaredType(const QString& text) {
  // Words, an optional "(size)" or "(precision, scale)", and words after it ("with time zone").
  TDeclaredType t;
  const qsizetype open = text.indexOf(u'(');
  const qsizetype close = open < 0 ? -1 : text.indexOf(u')', open);
  if (open >= 0 && close < 0) Refuse(QStringLiteral("the declared type \"%1\" cannot be read").arg(text));
  // The words on both sides of the parentheses join up: "timestamp(6) with time zone" gives the
  // base "timestamp with time zone" and the size 6. The blank put between them keeps the words
  // apart, and simplified() removes the surplus.
  t.Base = (open < 0 ? text : text.left(open) + u' ' + text.mid(close + 1)).simplified().toLower();
  if (open >= 0) {
    const QStringList inside = text.mid(open + 1, close - open - 1).split(u',');
    bool ok = true;
    if (inside[0].trimmed().compare(u"max", Qt::CaseInsensitive) == 0)
      t.Max = true;
    else
      t.Size = inside[0].trimmed().toLongLong(&ok);
    // The second number is read only after a good first one, since toInt would overwrite ok and
    // hide the first failure. "decimal(10, 2)" gives size 10 and scale 2.
    if (ok && inside.size() == 2) t.Scale = inside[1].trimmed().toInt(&ok);
    if (!ok || inside.size() > 2) Refuse(QStringLiteral("the declared type \"%1\" cannot be read").arg(text));
  }
  if (t.Base.isEmpty()) Refuse(QStringLiteral("the declared type \"%1\" cannot be read").arg(text));
  return t;
}

// SQLite's affinity of a declared type (its own rules, in their order).
enum class TAffinity { Integer, Text, Blob, Real, Numeric };

// The order decides when a type holds several of these words: "varchar" stops at CHAR, and a type
// with INT anywhere in it is an integer whatever else it says. Decimals, dates and Booleans match
// nothing and fall to Numeric, the one case KeepAsWritten acts on.
TAffinity AffinityOf(const QString& declared) {
  const QString t = declared.toUpper();
  if (t.contains(u"INT")) return TAffinity::Integer;
  if (t.contains(u"CHAR") || t.contains(u"CLOB") || t.contains(u"TEXT")) return TAffinity::Text;
  if (t.contains(u"BLOB") || t.trimmed().isEmpty()) return TAffinity::Blob;
  if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB")) return TAffinity::Real;
  return TAffinity::Numeric;
}

// Columns whose declared type SQLite would convert values of (decimals, dates, Booleans) are kept
// as written: their declared type gets this word in front, which gives them no affinity.
const QString kAsWritten = QStringLiteral("RECORDEDBLOB ");

}  // namespace

// Turns a declared type into the ODBC type, size and scale a driver would describe the column
// with. Missing sizes get defaults: "decimal" becomes 38 digits with scale 0, "varchar" 255
// characters, "char" one. For "time(3)" the size is 8 + 3 + 1 = 12, the length of 12:34:56.789.
TRecordedColumn RecordedColumn(const QString& name, const QString& declaredType, bool nullable) {
  const TDeclaredType t = ParseDeclaredType(declaredType);
  TRecordedColumn c;
  c.Name = name;
  c.Nullable = nullable;
  c.TypeName = t.Base;
  auto set = [&](short type, qint64 size, int scale = 0) {
    c.SQLType = type;
    c.Size = size;
    c.Scale = short(scale);
  };
  const QString& b = t.Base;
  // The lists are compared with the parsed base, so their entries must be in lower case with
  // single blanks.
  static const QStringList wideChars = {"nchar", "national char", "national character", "graphic",
                                        "unicode char"};
  static const QStringList chars = {"char", "character", "char byte", "char ascii", "char unicode"};
  static const QStringList wideVarchars = {
      "nvarchar",   "nvarchar2",       "national varchar", "national character varying",
      "vargraphic", "varchar unicode", "nchar varying"};
  static const QStringList varchars = {"varchar", "varchar2", "character varying", "varchar ascii",
                                       "char varying"};
  static const QStringList longTexts = {"text",          "ntext",        "clob",           "nclob", "long",
                                        "long varchar",  "long unicode", "long ascii",     "xml",   "memo",
                                        "long nvarchar", "dbclob",       "long vargraphic"};
  static const QStringList longBinaries = {"blob",  "image",       "long raw",      "long byte",
                                           "bytea", "long binary", "long varbinary"};
  if (b == u"bit" || b == u"boolean" || b == u"bool") {
    set(SQL_BIT, 1);
  } else if (b == u"tinyint") {
    set(SQL_TINYINT, 3);
  } else if (b == u"smallint") {
    set(SQL_SMALLINT, 5);
  } else if (b == u"int" || b == u"integer" || b == u"mediumint") {
    set(SQL_INTEGER, 10);
  } else if (b == u"bigint") {
    set(SQL_BIGINT, 19);
  } else if (b == u"real" || b == u"binary_float") {
    set(SQL_REAL, 7);
  } else if (b == u"float" || b == u"double" || b == u"double precision" || b == u"binary_double") {
    set(SQL_DOUBLE, 15);
  } else if (b == u"decimal" || b == u"numeric" || b == u"number" || b == u"fixed" || b == u"dec") {
    set(b == u"numeric" ? SQL_NUMERIC : SQL_DECIMAL, t.Size > 0 ? t.Size : 38, std::max(0, t.Scale));
  } else if (b == u"money") {
    set(SQL_DECIMAL, 19, 4);
  } else if (b == u"smallmoney") {
    set(SQL_DECIMAL, 10, 4);
  } else if (wideChars.contains(b)) {
    set(SQL_WCHAR, t.Size > 0 ? t.Size : 1);
  } else if (chars.contains(b)) {
    set(SQL_CHAR, t.Size > 0 ? t.Size : 1);
  } else if (b == u"sysname") {
    set(SQL_WVARCHAR, 128);
  } else if (wideVarchars.contains(b) || varchars.contains(b)) {
    // "(max)" turns a varying type into a long one, whose size is given as 0; the binary types
    // below do the same.
    if (t.Max)
      set(SQL_WLONGVARCHAR, 0);
    else
      set(wideVarchars.contains(b) ? SQL_WVARCHAR : SQL_VARCHAR, t.Size > 0 ? t.Size : 255);
  } else if (longTexts.contains(b)) {
    set(SQL_WLONGVARCHAR, 0);
  } else if (b == u"date") {
    set(SQL_TYPE_DATE, 10);
  } else if (b == u"time") {
    set(SQL_TYPE_TIME, 8 + (t.Size > 0 ? t.Size + 1 : 0), std::max<qint64>(0, t.Size));
  } else if (b == u"timestamp" || b == u"datetime" || b == u"datetime2" || b == u"smalldatetime" ||
             b == u"datetimeoffset" || b.startsWith(u"timestamp with")) {
    set(SQL_TYPE_TIMESTAMP, 29, t.Size >= 0 ? int(t.Size) : 6);
  } else if (b == u"binary" || b == u"raw" || b == u"varbinary" || b == u"char for bit data" ||
             b == u"varchar for bit data" || b == u"byte" || b == u"char byte") {
    if (t.Max)
      set(SQL_LONGVARBINARY, 0);
    else
      set(b == u"binary" ? SQL_BINARY : SQL_VARBINARY, t.Size > 0 ? t.Size : 1);
  } else if (longBinaries.contains(b)) {
    set(SQL_LONGVARBINARY, 0);
  } else if (b == u"uniqueidentifier" || b == u"guid") {
    set(SQL_GUID, 36);
  } else {
    // An unknown type is refused rather than taken for text, so that a misspelled type in a
    // fixture shows up at once.
    Refuse(QStringLiteral("the declared type \"%1\" of column \"%2\" is not known to the recorded engine")
               .arg(declaredType, name));
  }
  return c;
}

TRecordedColumn RecordedColumn(const QString& nameAndType) {
  const QString text = nameAndType.trimmed();
  const qsizetype blank = text.indexOf(u' ');
  // The name ends at the first blank, so it cannot hold one itself. The text is trimmed already,
  // so a blank at 0 cannot occur and only a missing type fails here.
  if (blank <= 0) Refuse(QStringLiteral("\"%1\" is no \"NAME type\"").arg(nameAndType));
  QString type = text.mid(blank + 1);
  bool nullable = true;
  static const QRegularExpression notNull(QStringLiteral(R"(\s+not\s+null\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
  // "ID decimal(10, 2) not null" gives the name ID, the type "decimal(10, 2)" and a column that is
  // not nullable. The words must go before the type is parsed, or they would become part of its
  // base.
  if (type.contains(notNull)) {
    type.remove(notNull);
    nullable = false;
  }
  return RecordedColumn(text.left(blank), type, nullable);
}

// ---------------------------------------------------------------------------------------------------
// Select lists

namespace {

// Quoted identifiers are kept apart from words, so that a column written as "from" in quotes is
// not taken for the keyword.
enum class TTok { Word, Quoted, String, Number, Punct, Open, Close, Comma };

struct TToken {
  TTok Kind;
  QString Text;
  int Depth = 0;  // parentheses around the token (an Open and its Close count as outside)
};

// Splits a statement into tokens without checking its grammar; blanks and comments yield none.
// Input that ends inside a literal or a comment is read to its end rather than refused.
std::vector<TToken> Tokenize(const QString& sql) {
  std::vector<TToken> tokens;
  int depth = 0;
  const qsizetype n = sql.size();
  qsizetype i = 0;
  auto isWordChar = [](QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
  };
  // Reads up to the closing character and moves i past it. A doubled closing character stands for
  // itself: 'it''s' gives it's. The other functions see the text without its quotes.
  auto closing = [&](QChar close, qsizetype from) {
    QString text;
    qsizetype j = from;
    while (j < n) {
      if (sql[j] == close) {
        if (j + 1 < n && sql[j + 1] == close) {
          text += close;
          j += 2;
          continue;
        }
        break;
      }
      text += sql[j++];
    }
    i = j + 1;
    return text;
  };
  while (i < n) {
    const QChar c = sql[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c == u'\'') {
      tokens.push_back({TTok::String, closing(u'\'', i + 1), depth});
    } else if (c == u'"') {
      tokens.push_back({TTok::Quoted, closing(u'"', i + 1), depth});
    } else if (c == u'[') {
      tokens.push_back({TTok::Quoted, closing(u']', i + 1), depth});
    } else if (c == u'`') {
      tokens.push_back({TTok::Quoted, closing(u'`', i + 1), depth});
    } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
      const qsizetype start = i;
      while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'.')) ++i;
      tokens.push_back({TTok::Number, sql.mid(start, i - start), depth});
    } else if (isWordChar(c)) {
      const qsizetype start = i;
      while (i < n && isWordChar(sql[i])) ++i;
      // N'text', X'0F', E'...': one literal.
      if (i < n && sql[i] == u'\'' && i - start <= 2) {
        // The prefix is dropped: N'abc' becomes the string abc. After a word of three or more
        // characters the literal is a token of its own.
        tokens.push_back({TTok::String, closing(u'\'', i + 1), depth});
        continue;
      }
      tokens.push_back({TTok::Word, sql.mid(start, i - start), depth});
    } else if (c == u'(') {
      // The depth rises after the token is made, so in "f(a)" the parentheses have f's depth 0 and
      // only a has 1. The select-list reader relies on this to see a call as a name with an empty
      // pair behind it.
      tokens.push_back({TTok::Open, QStringLiteral("("), depth++});
      ++i;
    } else if (c == u')') {
      // Lowered before the token is made, to match the Open; a surplus ")" leaves the depth at 0.
      depth = std::max(0, depth - 1);
      tokens.push_back({TTok::Close, QStringLiteral(")"), depth});
      ++i;
    } else if (c == u',') {
      tokens.push_back({TTok::Comma, QStringLiteral(","), depth});
      ++i;
    } else {
      // Two-character operators stay whole. Were "=>" split, ItemName would see a name followed by
      // "=" and take it for an alias.
      static const QStringList pairs = {"::", "||", "<=", ">=", "<>", "!=", "=>"};
      const QString two = sql.mid(i, 2);
      if (pairs.contains(two)) {
        tokens.push_back({TTok::Punct, two, depth});
        i += 2;
      } else {
        tokens.push_back({TTok::Punct, QString(c), depth});
        ++i;
      }
    }
  }
  return tokens;
}

bool IsWord(const TToken& t, const char* word) {
  return t.Kind == TTok::Word && t.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Words that, written without quotes, cannot be an output name. Function names are not among them,
// so ItemName has to tell "count" in "count(*)" by the parenthesis behind it.
bool IsKeyword(const TToken& t) {
  static const QStringList keywords = {"SELECT",  "FROM",    "AS",       "CASE", "WHEN",   "THEN", "ELSE",
                                       "END",     "AND",     "OR",       "NOT",  "NULL",   "IS",   "IN",
                                       "LIKE",    "BETWEEN", "DISTINCT", "ALL",  "EXISTS", "TRUE", "FALSE",
                                       "COLLATE", "ESCAPE",  "ON",       "OVER", "PRIOR"};
  return t.Kind == TTok::Word && keywords.contains(t.Text, Qt::CaseInsensitive);
}

bool IsName(const TToken& t) {
  return t.Kind == TTok::Quoted || (t.Kind == TTok::Word && !IsKeyword(t));
}

// The output name of one select-list item (its tokens at the list's own depth); empty when the
// item has none; "*" for a star.
QString ItemName(const std::vector<TToken>& top) {
  // The tests run from the clearest form to the least clear: "t.*" gives "*", "Total = a + b"
  // gives Total, "a + b AS c" gives c, and "count(*)" gives nothing because it ends in a
  // parenthesis.
  const size_t n = top.size();
  if (n == 0) return QString();
  const TToken& last = top[n - 1];
  if (last.Kind == TTok::Punct && last.Text == u"*" && (n == 1 || top[n - 2].Text == u"."))
    return QStringLiteral("*");
  // T-SQL's "alias = expression".
  if (n >= 3 && IsName(top[0]) && top[1].Kind == TTok::Punct && top[1].Text == u"=") return top[0].Text;
  if (n >= 2 && IsWord(top[n - 2], "AS") && (IsName(last) || last.Kind == TTok::String)) return last.Text;
  if (!IsName(last)) return QString();
  if (n == 1) return last.Text;
  // What stands before the last name decides: a dot makes it part of a reference, an operand makes
  // it an alias. "t.a" gives a, but "t.a + t.b" is no chain of names and dots and gives nothing.
  const TToken& previous = top[n - 2];
  if (previous.Kind == TTok::Punct && previous.Text == u".") {
    // A column reference (a.b.c) names its last part; an expression ending in one names nothing.
    for (size_t i = 0; i < n; ++i)
      if (i % 2 == 0 ? !IsName(top[i]) : top[i].Text != u".") return QString();
    return last.Text;
  }
  // A bare alias after an operand.
  const bool operand = IsName(previous) || previous.Kind == TTok::String || previous.Kind == TTok::Number ||
                       previous.Kind == TTok::Close || IsWord(previous, "END") || IsWord(previous, "NULL") ||
                       IsWord(previous, "TRUE") || IsWord(previous, "FALSE");
  // "count(*) n" gives n because ")" ends an operand; in "a * b" the "*" does not, so b is part of
  // the expression. END, NULL, TRUE and FALSE are asked for by word because IsName turns keywords
  // down.
  return operand ? last.Text : QString();
}

}  // namespace

// With a star the columns cannot be known from the text, so any name passes; otherwise case does
// not matter.
bool TRecordedSelectList::Contains(const QString& name) const {
  return Star || Names.contains(name, Qt::CaseInsensitive);
}

// "WITH x AS (SELECT a FROM t) SELECT b AS c, d FROM x" gives the names c and d. A text without
// SELECT returns before IsSelect is set. Expressions without a name add nothing to Names.
TRecordedSelectList RecordedSelectList(const QString& sql) {
  TRecordedSelectList list;
  const std::vector<TToken> tokens = Tokenize(sql);
  // The outermost SELECT: the first of those at the least depth (a WITH's queries and subqueries
  // lie deeper; "(SELECT ...) UNION (SELECT ...)" takes the first branch).
  size_t select = tokens.size();
  // The comparison is strict, so among SELECTs of equal depth the first one stays chosen.
  for (size_t i = 0; i < tokens.size(); ++i)
    if (IsWord(tokens[i], "SELECT") && (select == tokens.size() || tokens[i].Depth < tokens[select].Depth))
      select = i;
  if (select == tokens.size()) return list;
  list.IsSelect = true;
  const int depth = tokens[select].Depth;
  size_t i = select + 1;
  auto at = [&](size_t k) { return k < tokens.size() && tokens[k].Depth == depth; };
  // Quantifiers and row limits before the list.
  while (at(i)) {
    if (IsWord(tokens[i], "DISTINCT") || IsWord(tokens[i], "ALL") || IsWord(tokens[i], "UNIQUE")) {
      ++i;
    } else if (IsWord(tokens[i], "TOP") || IsWord(tokens[i], "FIRST") || IsWord(tokens[i], "SKIP")) {
      ++i;
      // For "TOP (10)" this skips to the closing parenthesis, which has the list's own depth; for
      // "TOP 10" it skips the one token. Left in place, the limit would become part of the first
      // item.
      if (at(i) && tokens[i].Kind == TTok::Open) {
        while (i < tokens.size() && !(tokens[i].Kind == TTok::Close && tokens[i].Depth == depth)) ++i;
        ++i;
      } else if (at(i)) {
        ++i;
      }
      if (at(i) && IsWord(tokens[i], "PERCENT")) ++i;
      if (at(i) && IsWord(tokens[i], "WITH") && at(i + 1) && IsWord(tokens[i + 1], "TIES")) i += 2;
    } else {
      break;
    }
  }
  // These words end the list only at its own depth: the FROM in EXTRACT(YEAR FROM d) lies deeper
  // and is passed over.
  static const QStringList ends = {"FROM",  "INTO",   "WHERE",  "UNION",   "INTERSECT", "EXCEPT",
                                   "MINUS", "ORDER",  "GROUP",  "HAVING",  "LIMIT",     "FETCH",
                                   "FOR",   "OFFSET", "WINDOW", "CONNECT", "START"};
  std::vector<TToken> item;
  auto finish = [&] {
    const QString name = ItemName(item);
    if (name == u"*")
      list.Star = true;
    else if (!name.isEmpty())
      list.Names << name;
    item.clear();
  };
  for (; i < tokens.size(); ++i) {
    const TToken& t = tokens[i];
    // A token at a lesser depth is the parenthesis that closes the whole SELECT, as in "(SELECT a)
    // UNION (SELECT b)".
    if (t.Depth < depth) break;
    // What lies inside parentheses is dropped, commas included, so "coalesce(a, b) c" stays one
    // item and reaches ItemName as coalesce ( ) c.
    if (t.Depth > depth) continue;
    if (t.Kind == TTok::Word && ends.contains(t.Text, Qt::CaseInsensitive)) break;
    if (t.Kind == TTok::Punct && t.Text == u";") break;
    if (t.Kind == TTok::Comma) {
      finish();
      continue;
    }
    item.push_back(t);
  }
  // The last item has no comma behind it. An empty item has no name and adds nothing.
  finish();
  return list;
}

// ---------------------------------------------------------------------------------------------------
// Fixtures

struct TRecordedFixture::TImpl {
  // The destructor's body closes the database before this member goes, so the file is no longer
  // open when its folder is removed.
  QTemporaryDir Dir;
  sqlite3* Db = nullptr;
  ~TImpl() {
    if (Db) sqlite3_close(Db);
  }
  QString Error() const { return QString::fromUtf8(sqlite3_errmsg(Db)); }
  QStringList Tables() const {
    QStringList names;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(Db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
      names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return names;
  }
  void Exec(const QString& sql) {
    char* message = nullptr;
    if (sqlite3_exec(Db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
      // The message is SQLite's memory: it is copied and freed before Refuse throws.
      const QString text = QString::fromUtf8(message);
      sqlite3_free(message);
      Refuse(text + QStringLiteral(" in: ") + sql);
    }
  }
  // Makes the new table again with its decimal, date and Boolean columns kept as written.
  void KeepAsWritten(const QString& table) {
    struct TCol {
      QString Name, Type, Default;
      bool NotNull;
    };
    std::vector<TCol> columns;
    bool change = false;
    sqlite3_stmt* s = nullptr;
    const QByteArray pragma = QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toUtf8();
    sqlite3_prepare_v2(Db, pragma.constData(), -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
      // The columns of table_info: 1 is the name, 2 the declared type, 3 the NOT NULL flag and 4
      // the default as SQL text.
      auto text = [&](int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
      };
      TCol c{text(1), text(2), sqlite3_column_type(s, 4) == SQLITE_NULL ? QString() : text(4),
             sqlite3_column_int(s, 3) != 0};
      // Numeric affinity would turn a stored '1.10' into the number 1.1 and lose the last digit,
      // which an exact decimal column has to give back.
      if (AffinityOf(c.Type) == TAffinity::Numeric) {
        c.Type = kAsWritten + c.Type;
        change = true;
      }
      columns.push_back(c);
    }
    sqlite3_finalize(s);
    // A table without such columns stays just as the script made it.
    if (!change) return;
    QStringList definitions;
    // The new definitions carry name, type, NOT NULL and default, in the old column order, which
    // the SELECT * below depends on.
    for (const TCol& c : columns) {
      QString d =
          QStringLiteral("\"%1\" %2").arg(QString(c.Name).replace(u'"', QStringLiteral("\"\"")), c.Type);
      if (c.NotNull) d += QStringLiteral(" NOT NULL");
      if (!c.Default.isEmpty()) d += QStringLiteral(" DEFAULT ") + c.Default;
      definitions << d;
    }
    // Rows already there (CREATE TABLE ... AS SELECT) move over.
    const QString quoted = QString(table).replace(u'"', QStringLiteral("\"\""));
    // SQLite cannot change a column's type in place, so a second table takes the rows and then the
    // old name. Quotes in the name are doubled before it is put into the statements.
    const QString moving = QStringLiteral("recorded_moving_") + quoted;
    Exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(moving, definitions.join(QStringLiteral(", "))));
    Exec(QStringLiteral("INSERT INTO \"%1\" SELECT * FROM \"%2\"").arg(moving, quoted));
    Exec(QStringLiteral("DROP TABLE \"%1\"").arg(quoted));
    Exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(moving, quoted));
  }
};

// A fixture is built at its first use and shared by later calls with the same path. The map holds
// pointers, so the returned reference stays valid as others are added. When building throws, the
// entry stays empty and the next call tries again.
TRecordedFixture& TRecordedFixture::Get(const QString& relativePath) {
  static std::map<QString, std::unique_ptr<TRecordedFixture>> built;
  std::unique_ptr<TRecordedFixture>& fixture = built[relativePath];
  if (!fixture)
    fixture =
        std::make_unique<TRecordedFixture>(QDir(QStringLiteral(TEST_FIXTURES_DIR)).filePath(relativePath));
  return *fixture;
}

// Runs the script one statement at a time instead of in one go, so that new tables can be
// converted between statements. A throw from here still closes the database, since FImpl is
// already complete.
TRecordedFixture::TRecordedFixture(const QString& scriptPath)
    : FImpl(std::make_unique<TImpl>()), FScriptPath(scriptPath) {
  QFile file(scriptPath);
  if (!file.open(QIODevice::ReadOnly)) Refuse(QStringLiteral("cannot read the fixture %1").arg(scriptPath));
  const QByteArray script = file.readAll();
  if (!FImpl->Dir.isValid())
    Refuse(QStringLiteral("cannot make a folder for the fixture %1").arg(scriptPath));
  const QByteArray path = FImpl->Dir.filePath(QStringLiteral("fixture.db")).toUtf8();
  if (sqlite3_open(path.constData(), &FImpl->Db) != SQLITE_OK)
    Refuse(QStringLiteral("cannot open a SQLite file for the fixture %1").arg(scriptPath));
  const char* tail = script.constData();
  while (tail && *tail) {
    sqlite3_stmt* statement = nullptr;
    const char* next = nullptr;
    if (sqlite3_prepare_v2(FImpl->Db, tail, -1, &statement, &next) != SQLITE_OK)
      Refuse(QStringLiteral("%1: %2 near: %3")
                 .arg(scriptPath, FImpl->Error(), QString::fromUtf8(tail).left(200).simplified()));
    tail = next;
    // A comment or blanks alone compile to no statement; SQLite has moved the tail past them.
    if (!statement) continue;
    // The text belongs to the statement, so it is copied before sqlite3_finalize for the message
    // below.
    const QString text = QString::fromUtf8(sqlite3_sql(statement));
    // The difference between the table names before and after shows what the statement created,
    // without reading the SQL for it.
    const QStringList before = FImpl->Tables();
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
      Refuse(QStringLiteral("%1: %2 in: %3").arg(scriptPath, FImpl->Error(), text.left(200)));
    // This must happen before the next statement: an INSERT right after the CREATE TABLE has to
    // meet the converted columns to keep its values as written.
    for (const QString& table : FImpl->Tables())
      if (!before.contains(table)) FImpl->KeepAsWritten(table);
  }
}

// Defined here, where TImpl is complete, as the unique_ptr to it requires.
TRecordedFixture::~TRecordedFixture() = default;

namespace {

// Checks that a value is a plain decimal and pads it to the column's scale. Exponents, a leading
// plus and a bare ".5" are refused. Columns of type "number" and those with scale 0 keep the text
// as it is.
QString DecimalText(const QString& text, const TRecordedColumn& column, const QString& where) {
  static const QRegularExpression decimal(QStringLiteral(R"(^-?\d+(\.\d+)?$)"));
  if (!decimal.match(text).hasMatch())
    Refuse(QStringLiteral("%1: \"%2\" is no exact decimal").arg(where, text));
  const qsizetype point = text.indexOf(u'.');
  const qsizetype digits = point < 0 ? 0 : text.size() - point - 1;
  if (column.Scale > 0 && column.TypeName != u"number") {
    if (digits > column.Scale)
      Refuse(QStringLiteral("%1: \"%2\" has more than %3 decimals").arg(where, text).arg(column.Scale));
    // With scale 2, "3" becomes "3." and then "3.00", and "3.5" becomes "3.50". The check above
    // keeps the number of added zeros from going below 0.
    return (point < 0 ? text + u'.' : text) + QString(column.Scale - digits, u'0');
  }
  return text;
}

// A SQLite value as the driver of the column's type gives it.
QVariant WireValue(sqlite3_stmt* s, int i, const TRecordedColumn& column, const QString& where) {
  // The storage class is read first, because SQLite's typed readers below may convert the value
  // and then the reported type means nothing.
  const int storage = sqlite3_column_type(s, i);
  if (storage == SQLITE_NULL) return QVariant();
  const qint64 integer = sqlite3_column_int64(s, i);
  const double real = sqlite3_column_double(s, i);
  QString text;
  if (storage == SQLITE_TEXT || storage == SQLITE_BLOB)
    text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_blob(s, i)),
                             sqlite3_column_bytes(s, i));
  else if (storage == SQLITE_INTEGER)
    text = QString::number(integer);
  switch (column.SQLType) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: {
      // Quoted integers are accepted as well: '42' gives 42. A floating-point value is refused
      // even when it is whole.
      if (storage == SQLITE_INTEGER) return integer;
      bool ok = false;
      const qint64 value = text.trimmed().toLongLong(&ok);
      if (storage == SQLITE_FLOAT || !ok) Refuse(QStringLiteral("%1: \"%2\" is no integer").arg(where, text));
      return value;
    }
    case SQL_REAL:
    case SQL_DOUBLE:
      if (storage == SQLITE_TEXT) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok) Refuse(QStringLiteral("%1: \"%2\" is no number").arg(where, text));
        return value;
      }
      return real;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      // A binary floating-point value may already have lost the digits that were written. Integers
      // and quoted text pass, so 5 in a decimal(10,2) column gives "5.00".
      if (storage == SQLITE_FLOAT)
        Refuse(
            QStringLiteral("%1: a floating-point value in an exact decimal column; write it as quoted text")
                .arg(where));
      return DecimalText(text, column, where);
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
    case SQL_CHAR:
    case SQL_WCHAR:
      if (storage == SQLITE_FLOAT) text = QString::number(real, 'g', 17);
      // Checked before padding, because leftJustified leaves a longer text whole. In a char(5)
      // column 'ab' becomes ab and three blanks.
      if (text.size() > column.Size)
        Refuse(QStringLiteral("%1: \"%2\" is longer than %3 characters").arg(where, text).arg(column.Size));
      return text.leftJustified(int(column.Size), u' ');
    default:
      // Varying and long texts, dates, times and GUIDs go out as their text. Seventeen significant
      // digits are enough to read the same double back.
      if (storage == SQLITE_FLOAT) text = QString::number(real, 'g', 17);
      return text;
  }
}

}  // namespace

// Runs a SELECT on the fixture and returns the columns with their declared types and the rows in
// the driver's form. Column descriptions are made even when there are no rows.
TRecordedResult TRecordedFixture::Select(const QString& sqliteSelect) const {
  sqlite3_stmt* s = nullptr;
  const QByteArray sql = sqliteSelect.toUtf8();
  if (sqlite3_prepare_v2(FImpl->Db, sql.constData(), -1, &s, nullptr) != SQLITE_OK || !s)
    Refuse(QStringLiteral("%1: %2 in: %3").arg(FScriptPath, FImpl->Error(), sqliteSelect));
  TRecordedResult result;
  const int count = sqlite3_column_count(s);
  for (int i = 0; i < count; ++i) {
    const QString name = QString::fromUtf8(sqlite3_column_name(s, i));
    const char* declared = sqlite3_column_decltype(s, i);
    // SQLite gives a declared type only for a result column that comes straight from a table
    // column; count(*) or a + b has none. The name was copied already, so the statement can be
    // finalized before the throw.
    if (!declared) {
      sqlite3_finalize(s);
      Refuse(
          QStringLiteral("%1: column \"%2\" of \"%3\" is no column of a fixture table, so it has no declared "
                         "type; select table columns (with an alias where needed)")
              .arg(FScriptPath, name, sqliteSelect));
    }
    QString type = QString::fromUtf8(declared);
    // Takes off the word KeepAsWritten put in front, so that the type is known to RecordedColumn
    // again.
    if (type.startsWith(kAsWritten)) type = type.mid(kAsWritten.size());
    int notNull = 0;
    // The NOT NULL flag is looked up under the table's own column name, since the result name may
    // be an alias: for "ID as X" the lookup needs ID.
    const char* table = sqlite3_column_table_name(s, i);
    const char* origin = sqlite3_column_origin_name(s, i);
    if (table && origin)
      sqlite3_table_column_metadata(FImpl->Db, sqlite3_column_database_name(s, i), table, origin, nullptr,
                                    nullptr, &notNull, nullptr, nullptr);
    result.Columns.push_back(RecordedColumn(name, type, notNull == 0));
  }
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    std::vector<QVariant> row;
    row.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
      const QString where = QStringLiteral("%1, column \"%2\" of row %3 of \"%4\"")
                                .arg(FScriptPath, result.Columns[size_t(i)].Name)
                                .arg(result.Rows.size() + 1)
                                .arg(sqliteSelect);
      try {
        row.push_back(WireValue(s, i, result.Columns[size_t(i)], where));
      } catch (...) {
        // Nothing else owns the statement, so it is finalized here before the exception goes on to
        // the caller.
        sqlite3_finalize(s);
        throw;
      }
    }
    result.Rows.push_back(std::move(row));
  }
  sqlite3_finalize(s);
  // The loop also ends on an error, and rows read up to then must not pass for a whole result.
  if (rc != SQLITE_DONE)
    Refuse(QStringLiteral("%1: %2 in: %3").arg(FScriptPath, FImpl->Error(), sqliteSelect));
  return result;
}

// ---------------------------------------------------------------------------------------------------
// Scripts

TRecordedScript& TRecordedScript::Returns(const QStringList& columns,
                                          const std::vector<std::vector<QVariant>>& rows) {
  // Each text is a "NAME type" pair, parsed by RecordedColumn; the other overload does the rest.
  std::vector<TRecordedColumn> typed;
  for (const QString& c : columns) typed.push_back(RecordedColumn(c));
  return Returns(typed, rows);
}

TRecordedScript& TRecordedScript::Returns(const std::vector<TRecordedColumn>& columns,
                                          const std::vector<std::vector<QVariant>>& rows) {
  // Each call adds one more result set to the same answer. No rows at all is allowed and gives an
  // empty set that still has its columns.
  TRecordedResult result;
  result.Columns = columns;
  for (const std::vector<QVariant>& row : rows) {
    if (row.size() != columns.size())
      Refuse(
          QStringLiteral("a scripted row has %1 values for %2 columns").arg(row.size()).arg(columns.size()));
    std::vector<QVariant> values;
    for (size_t i = 0; i < row.size(); ++i) {
      QVariant v = row[i];
      // Integers travel as 64-bit, texts of CHAR(n) blank-padded, as from a fixture.
      if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt) v = v.toLongLong();
      // Null values stay null and are not padded. Unlike in a fixture, a text longer than the
      // column is not refused.
      const short type = columns[i].SQLType;
      if (!v.isNull() && (type == SQL_CHAR || type == SQL_WCHAR))
        v = v.toString().leftJustified(int(columns[i].Size), u' ');
      values.push_back(v);
    }
    result.Rows.push_back(std::move(values));
  }
  FAnswer.Results.push_back(std::move(result));
  return *this;
}

// The SELECT runs now, while the script is being set up, and the answer keeps its rows. A fixture
// named here wins over the server's, which must be set before this call if none is named.
TRecordedScript& TRecordedScript::ReturnsFixture(const QString& sqliteSelect, const QString& fixture) {
  const QString path = fixture.isEmpty() ? FServer->Fixture() : fixture;
  if (path.isEmpty()) Refuse(QStringLiteral("ReturnsFixture without a fixture: call UseFixture first"));
  FAnswer.Results.push_back(TRecordedFixture::Get(path).Select(sqliteSelect));
  return *this;
}

// A result without columns, so Execute does not check it against a select list.
TRecordedScript& TRecordedScript::AffectsRows(qint64 rows) {
  TRecordedResult result;
  result.RowsAffected = rows;
  FAnswer.Results.push_back(result);
  return *this;
}

TRecordedScript& TRecordedScript::NoResultSet() {
  FAnswer.Results.push_back(TRecordedResult());
  return *this;
}

// Calls add up: two of them give an answer with two errors.
TRecordedScript& TRecordedScript::Fails(const QString& sqlState, int nativeError, const QString& message) {
  FAnswer.Errors.push_back({sqlState, nativeError, message});
  return *this;
}

TRecordedScript& TRecordedScript::FailsAfter(int results, const QString& sqlState, int nativeError,
                                             const QString& message) {
  // There is one such position for the whole answer: a later call replaces it, while its error
  // joins those already there.
  FAnswer.ErrorAfter = results;
  return Fails(sqlState, nativeError, message);
}

TRecordedScript& TRecordedScript::WithInfo(const QString& sqlState, int nativeError, const QString& message) {
  FAnswer.Infos.push_back({sqlState, nativeError, message});
  return *this;
}

TRecordedScript& TRecordedScript::Outputs(const std::vector<QVariant>& values) {
  FAnswer.OutputValues = values;
  return *this;
}

// The function takes the place of the stored answer, so what Returns or Fails put on the same
// script is not used. It gets the statement and its parameters at each execution.
TRecordedScript& TRecordedScript::Answers(TAnswerFunction function) {
  FFunction = std::move(function);
  return *this;
}

TRecordedScript& TRecordedScript::WaitsForCancel() {
  FWaitForCancel = true;
  return *this;
}

// Execute counts this down and passes over the script at 0; a negative count is not used up.
TRecordedScript& TRecordedScript::Times(int count) {
  FRemaining = count;
  return *this;
}

// Turns off the comparison of the answer's columns with the select list, for statements such as
// procedure calls that return rows without a SELECT.
TRecordedScript& TRecordedScript::NotASelect() {
  FCheckColumns = false;
  return *this;
}

// ---------------------------------------------------------------------------------------------------
// Server

namespace {

// LookupObserver is a plain function without an object to call, so it finds the server here. This
// is why there can be only one at a time.
TRecordedServer* gRecordedServer = nullptr;

void LookupObserver(const TEngQuery& query, const QString& name) {
  if (!gRecordedServer) return;
  QString sql;
  query.GetSQLText(sql);
  gRecordedServer->CheckFieldLookup(sql, name);
}

// The SQL type a FakeEngine column reads as.
TRecordedColumn FromEngColumn(const TEngColumn& c) {
  // Results tables describe their columns in the engine's field types. Numbers, Booleans, dates,
  // memos and binaries have their own cases; the rest go out as wide text of the given size, or
  // 255.
  TRecordedColumn r;
  r.Name = c.Name;
  r.Nullable = !c.Required;
  switch (c.DataType) {
    case ftSmallint:
      r.SQLType = SQL_SMALLINT;
      break;
    case ftInteger:
      r.SQLType = SQL_INTEGER;
      break;
    case ftLargeint:
      r.SQLType = SQL_BIGINT;
      break;
    case ftFloat:
      r.SQLType = SQL_DOUBLE;
      break;
    case ftFMTBcd:
      // For this field type Precision holds the digits and Size the scale: 10 and 2 describe a
      // decimal(10,2).
      r.SQLType = SQL_DECIMAL;
      r.Size = c.Precision > 0 ? c.Precision : 38;
      r.Scale = short(c.Size);
      break;
    case ftBoolean:
      r.SQLType = SQL_BIT;
      break;
    case ftDate:
      r.SQLType = SQL_TYPE_DATE;
      break;
    case ftBlob:
      r.SQLType = SQL_LONGVARBINARY;
      break;
    case ftVarBytes:
      r.SQLType = SQL_VARBINARY;
      r.Size = c.Size;
      break;
    case ftWideMemo:
      r.SQLType = SQL_WLONGVARCHAR;
      break;
    default:
      r.SQLType = SQL_WVARCHAR;
      r.Size = c.Size > 0 ? c.Size : 255;
      break;
  }
  return r;
}

}  // namespace

// Writes the driver configuration first and sets the three global hooks after it, so a throw from
// the configuration leaves none of them pointing at a server that was not made.
TRecordedServer::TRecordedServer(const QStringList& driverNames, const QStringList& dataSources) {
  if (gRecordedServer) Refuse(QStringLiteral("one recorded server at a time"));
  std::vector<TODBCIniScope::TDriver> drivers;
  for (const QString& name : driverNames) drivers.push_back({name, TODBCIniScope::RecordedDriverLibrary()});
  std::vector<TODBCIniScope::TDataSource> sources;
  // Data sources use the first driver of the list.
  for (const QString& name : dataSources)
    sources.push_back({name, driverNames.isEmpty() ? QString() : driverNames.first()});
  FIni = std::make_unique<TODBCIniScope>(drivers, sources);
  gRecordedServer = this;
  RecordedODBCBackend() = this;
  TEngQuery::FieldLookupObserver.store(&LookupObserver);
}

// The observer goes first, so that no field lookup reaches the server while it is being taken
// down. The members are destroyed after this body, and FIni then restores the configuration files.
TRecordedServer::~TRecordedServer() {
  TEngQuery::FieldLookupObserver.store(nullptr);
  if (RecordedODBCBackend() == this) RecordedODBCBackend() = nullptr;
  gRecordedServer = nullptr;
}

// Scripts are held by pointer, so the reference a test keeps for chained calls stays valid when
// more are added.
TRecordedScript& TRecordedServer::Add(std::unique_ptr<TRecordedScript> script) {
  FScripts.push_back(std::move(script));
  return *FScripts.back();
}

// The statement must equal this text in every character, case and blanks included.
TRecordedScript& TRecordedServer::On(const QString& exactText) {
  std::unique_ptr<TRecordedScript> script(new TRecordedScript(this));
  script->FExact = exactText;
  return Add(std::move(script));
}

// The pattern must cover the whole statement, ignores case, and its dot matches line breaks:
// "select .* from t" fits a statement over several lines but not one with a WHERE behind it.
TRecordedScript& TRecordedServer::OnMatch(const QString& pattern) {
  std::unique_ptr<TRecordedScript> script(new TRecordedScript(this));
  QRegularExpression re(
      QRegularExpression::anchoredPattern(pattern),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  if (!re.isValid())
    Refuse(QStringLiteral("the pattern \"%1\" is no regular expression: %2").arg(pattern, re.errorString()));
  script->FPattern = re;
  return Add(std::move(script));
}

// Repeated calls return the same script, so their settings add up. Connect takes only its stored
// answer; Times, Answers and WaitsForCancel have no effect there.
TRecordedScript& TRecordedServer::OnConnect() {
  if (!FConnect) FConnect.reset(new TRecordedScript(this));
  return *FConnect;
}

void TRecordedServer::Append(const QString& entry) {
  // The lock is taken and released here and is not recursive, so a caller must not hold it
  // already.
  std::lock_guard<std::mutex> lock(Lock);
  TFakeServer::Log.append(entry);
}

QStringList TRecordedServer::Statements() const {
  QStringList statements;
  // Entries that begin with "<" are events such as "<connect>" and "<cancel>", not SQL.
  for (const QString& entry : TFakeServer::Log)
    if (!entry.startsWith(u'<')) statements << entry;
  return statements;
}

QStringList TRecordedServer::Connects() const {
  QStringList strings;
  const QString prefix = QStringLiteral("<connect> ");
  for (const QString& entry : TFakeServer::Log)
    if (entry.startsWith(prefix)) strings << entry.mid(prefix.size());
  return strings;
}

// The pattern may match any part of a statement, unlike in OnMatch, where it must cover all of it.
bool TRecordedServer::Sent(const QString& pattern) const {
  const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
  for (const QString& statement : Statements())
    if (re.match(statement).hasMatch()) return true;
  return false;
}

TRecordedAnswer TRecordedServer::Connect(const QString& connectionString) {
  ++ConnectCalls;
  Append(QStringLiteral("<connect> ") + ODBCMaskConnectionString(connectionString));
  // With ConnectFailures at 2, the first two calls fail with SQLSTATE 08001 and the third goes
  // through. Refused calls are logged and counted too.
  if (ConnectFailures > 0) {
    --ConnectFailures;
    TRecordedAnswer refused;
    refused.Errors.push_back({QStringLiteral("08001"), 0, QStringLiteral("cannot reach the server")});
    return refused;
  }
  Alive = true;
  return FConnect ? FConnect->FAnswer : TRecordedAnswer();
}

void TRecordedServer::Event(const QString& event) {
  Append(event);
  if (event == u"<cancel>") {
    // Execute waits on this flag with the same lock. Append above has released the lock by now, so
    // taking it again does not block.
    std::lock_guard<std::mutex> lock(Lock);
    Interrupted = true;
    Waiting.notify_all();
  }
}

// An invalid QVariant means that the test set no value for this type.
QVariant TRecordedServer::Info(int infoType) {
  const auto found = FInfo.find(infoType);
  return found == FInfo.end() ? QVariant() : found->second;
}

// Looks for an answer first among the scripts, then in Results by exact text, and otherwise
// returns an error. The statement is logged before the search, so those without an answer appear
// in Statements as well.
TRecordedAnswer TRecordedServer::Execute(const QString& sql, const std::vector<QVariant>& params) {
  Append(sql);
  {
    // Sessions of one test may run statements on threads of their own at the same time.
    std::lock_guard<std::mutex> lock(Lock);
    FParams.push_back(params);
  }
  TRecordedScript* script = nullptr;
  // The newest script is tried first, so a test can override a general one. When On(x) is followed
  // by On(x).Times(1), the second answers once and the first from then on.
  for (auto it = FScripts.rbegin(); it != FScripts.rend(); ++it) {
    TRecordedScript& s = **it;
    if (s.FRemaining == 0) continue;
    const bool matches = s.FPattern ? s.FPattern->match(sql).hasMatch() : s.FExact == sql;
    if (matches) {
      script = &s;
      break;
    }
  }
  TRecordedAnswer answer;
  bool check = true;
  if (script) {
    if (script->FRemaining > 0) --script->FRemaining;
    // The stored answer is copied, so the script can give it again.
    answer = script->FFunction ? script->FFunction(sql, params) : script->FAnswer;
    check = script->FCheckColumns;
    if (script->FWaitForCancel) {
      std::unique_lock<std::mutex> lock(Lock);
      // Cleared under the lock before waiting, so that a cancel sent before this statement does
      // not end it.
      Interrupted = false;
      // Tells a waiting thread that the statement is now running and can be cancelled.
      WaitStarted = true;
      Waiting.notify_all();
      // The wait lets go of the lock, so Event can get in. The predicate guards against a wake-up
      // without a cancel, and after 60 seconds the test fails instead of hanging.
      if (!Waiting.wait_for(lock, std::chrono::seconds(60), [this] { return Interrupted; }))
        ADD_FAILURE() << "the statement was never cancelled: " << sql.toStdString();
      WaitStarted = false;
      Interrupted = false;
      // The script's own errors win; without any, the client gets HY008, the ODBC state for a
      // cancelled operation.
      if (answer.Errors.empty())
        answer.Errors.push_back({QStringLiteral("HY008"), 0, QStringLiteral("Operation canceled")});
      return answer;
    }
  } else if (const auto found = Results.find(sql); found != Results.end()) {
    TRecordedResult result;
    for (const TEngColumn& c : found->second.Columns) result.Columns.push_back(FromEngColumn(c));
    for (const TDataRecord& row : found->second.Rows) result.Rows.emplace_back(row.begin(), row.end());
    answer.Results.push_back(std::move(result));
  } else {
    // With FailUnscripted off the test does not fail here, and the client still gets the error
    // below to deal with.
    if (FailUnscripted) ADD_FAILURE() << "no recorded answer for the statement: " << sql.toStdString();
    answer.Errors.push_back({QStringLiteral("42000"), 0, QStringLiteral("no recorded answer for: ") + sql});
    return answer;
  }
  // Only the first result is compared; row counts and empty answers have no columns to check.
  const bool rows = !answer.Results.empty() && !answer.Results.front().Columns.empty();
  if (check && rows) {
    const TRecordedSelectList list = RecordedSelectList(sql);
    if (!list.IsSelect) {
      ADD_FAILURE() << "rows answer a statement that is no SELECT (mark its script NotASelect()): "
                    << sql.toStdString();
    } else {
      for (const TRecordedColumn& c : answer.Results.front().Columns)
        if (!c.Name.isEmpty() && !list.Contains(c.Name))
          ADD_FAILURE() << "the answer's column " << c.Name.toStdString()
                        << " is not selected by the statement: " << sql.toStdString();
      // Kept under the text as it was sent, which CheckFieldLookup has to rebuild when the
      // statement has named parameters.
      FChecked[sql] = list;
    }
  }
  return answer;
}

// Fails the test when the client reads a field by a name the statement does not select. Statements
// whose rows Execute did not check have no entry and are passed over.
void TRecordedServer::CheckFieldLookup(const QString& sql, const QString& name) {
  auto found = FChecked.find(sql);
  if (found == FChecked.end()) {
    // The engine sends ":name" parameters as "?".
    QString sent = sql;
    const std::vector<TSQLParamRef> refs = FindSQLParamRefs(sql);
    // Replacing from the last parameter to the first keeps the earlier positions valid, as ":id"
    // and "?" differ in length. "a = :x and b = :y" becomes "a = ? and b = ?".
    for (auto ref = refs.rbegin(); ref != refs.rend(); ++ref) sent.replace(ref->Pos, ref->Length, u'?');
    found = FChecked.find(sent);
    if (found == FChecked.end()) return;
  }
  if (!found->second.Contains(name))
    ADD_FAILURE() << "the loader reads column " << name.toStdString()
                  << ", which the statement does not select: " << sql.toStdString();
}
