// The import engine, its options and column storing, the statement and bulk strategies, and the
// runner with its log: files read by the real readers and loaded into a real SQLite file and the
// loopback PostgreSQL, MariaDB and Firebird test servers, the tables read back value by value.

#include "ExtractImp.h"
#include "IbFbExtractImp.h"
#include "IbFbScratchDatabase.h"
#include "MyBulkInsert.h"
#include "MyExtractImp.h"
#include "ODBCTestSupport.h"
#include "PgBulkInsert.h"
#include "PgExtractImp.h"
#include "RealConnections.h"
#include "SlExtractImp.h"
#include "uAdoDBEx.h"
#include "uDataSet.h"
#include "uExport4Engine.h"
#include "uImport3Common.h"
#include "uImport3Engine.h"
#include "uImport3Utils.h"
#include "uMySQLConnection.h"
#include "uPgSQLConnection.h"
#include "uVersion.h"
#include "uXMLStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Imports run here from a written source (CSV, fixed-width text, XML, DBF, a workbook, an Access
// file or an ODBC table) into a target table, and the rows read back are compared as texts joined
// by bars. A typical run opens a side, which holds the connection, the dialect and the empty
// table, fills the target columns from that table, maps them to the columns the engine finds in
// the source, and calls RunImport with the statement or the bulk strategy. The map and the options
// live in the fixture's engine, so they must be set before the run and carry over into the next
// one.
void WriteFile(const QString& name, const QByteArray& bytes) {
  QFile file(name);
  // A fatal assertion returns from this helper only, so the calling test goes on without the file
  // and fails again at its own checks.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The bytes are flushed when the file object goes out of scope, so the file is whole once the
  // helper has returned.
  file.write(bytes);
}

// A fatal assertion cannot stand in a function that returns a value. When the open fails, the
// failure is recorded and the text comes back empty, so the caller's comparisons still run.
QString ReadText(const QString& name) {
  QFile file(name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll());
}

// The rows of the CSV fixture as the table must hold them: id|name|note|amount|born, NULL as <null>.
const QStringList kExpectedRows = {
    QStringLiteral("1|Müller, Jürgen|line one\nline two|1234.5|1970-01-31"),
    QStringLiteral("2|Ørsted \"the Dane\"|He said \"hi\"|-0.01|2000-02-29"),
    QStringLiteral("3|'); DROP TABLE items; --|<null>|0|1999-12-31"),
    QStringLiteral("4|Ça va|\\ back\\slash|12345678901234.5678|2024-12-01"),
};

// Quoted fields with the delimiter, doubled quotes and line breaks inside them, CR LF line ends,
// an empty field, and text no SQL literal may hold unescaped.
QString CsvText() {
  // The break inside the first note is a bare LF while records end in CR LF, so splitting this
  // text at CR LF yields whole records. The last amount has 18 digits, more than a double carries,
  // so a value that passed through floating point on its way would show.
  return QStringLiteral(
      "id,name,note,amount,born\r\n"
      "1,\"Müller, Jürgen\",\"line one\nline two\",1234.5000,1970-01-31\r\n"
      "2,\"Ørsted \"\"the Dane\"\"\",\"He said \"\"hi\"\"\",-0.0100,2000-02-29\r\n"
      "3,\"'); DROP TABLE items; --\",,0,1999-12-31\r\n"
      "4,Ça va,\\ back\\slash,12345678901234.5678,2024-12-01\r\n");
}

// The three bytes are the UTF-8 byte order mark. It lets a reader recognise the encoding whatever
// encoding the caller names.
QByteArray Utf8WithBom(const QString& text) {
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// A decimal text without trailing zeros after the point ("1234.5000" -> "1234.5", "0.000" -> "0").
QString PlainDecimal(QString text) {
  // Zeros are cut only after a decimal point: "12300" stays as it is, while "1234.5000" loses
  // three zeros.
  if (text.contains(u'.')) {
    while (text.endsWith(u'0')) text.chop(1);
    // A value with nothing but zeros after the point is left with the point itself: "0.000" has
    // become "0." by now.
    if (text.endsWith(u'.')) text.chop(1);
  }
  // "-0.0000" comes down to "-0", which must compare equal to a plain zero.
  if (text == u"-0") text = QStringLiteral("0");
  return text;
}

// One target of the import: a connection, its dialect and the table as it goes into SQL.
struct TImportSide {
  // One of "sqlite", "pgsql", "mysql" or "firebird"; the tests and ServerLoader choose their
  // dialect branches by it.
  QString Kind;
  // Not owned: the fixture, or its Firebird scratch database, holds the connection, so a side must
  // not be used after its test.
  TEngConnection* Connection = nullptr;
  // Built with a raw pointer to the fixture's version object, which therefore has to stay in place
  // while the side is in use.
  std::unique_ptr<TExtractImp> ExtractImp;
  // Already quoted for the dialect, and with its schema where there is one, so it is put into SQL
  // texts as it stands. A test may point it at another table before it fills the columns or reads
  // rows.
  QString Table;
  std::function<void()> Cleanup;
  // The key column of the imports, by position.
  int KeyColumn = 0;
  // The columns of the table as the target columns.
  void FillColumns(TImportTargetColumns& columns) const {
    // The condition is never true, so the query describes the columns without returning a row.
    columns.FillFromSQL(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(Table), QStringList(), Connection);
    // The flagged column is the one an insert-or-update looks rows up by. A test that sets
    // KeyColumn to 1 makes name the key in place of id.
    columns.Item(KeyColumn)->KeyColumn = true;
    // SQLite answers no declared types for an empty result: the types are the table's, as its
    // metadata gives them (amount is TEXT there: SQLite has no exact decimal).
    if (Kind == u"sqlite") columns.Item(4)->DataType = ftDate;
  }
  // Reads the table back as one text per row, sorted by the first selected column so that the
  // order of storage does not matter. The treatment of values goes by position, not by name:
  // position 3 is taken for an amount and position 4 for a date, whatever columns the caller
  // selects.
  QStringList Rows(const QString& columns = QStringLiteral("id, name, note, amount, born")) const {
    TOwned<TEngQuery> query = Connection->CreateQuery();
    query->SetSQL(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(columns, Table));
    query->Open();
    QStringList rows;
    for (; !query->GetEof(); query->Next()) {
      QStringList values;
      for (int i = 0; i < query->GetFieldCount(); ++i) {
        // NULL is asked for before the text is read, so that it stays distinct from an empty text.
        if (query->FieldIsNullByIndex(i)) {
          values << QStringLiteral("<null>");
          continue;
        }
        QString text;
        query->GetFieldAsStringByIndex(i, text);
        // Servers differ in the zeros they show: a column with four decimals may give 1234.5000
        // where SQLite returns the text it was given. Both end up as 1234.5.
        if (i == 3) text = PlainDecimal(text.trimmed());
        // A date takes ten characters, as in 1970-01-31; a time of day the connection may add
        // behind it is dropped.
        if (i == 4) text = text.left(10);
        values << text;
      }
      rows << values.join(u'|');
    }
    return rows;
  }
};

// Asks the server for its version and keeps the four numbers; the text is only needed to make the
// call. The dialect objects take the result as a raw pointer, so the caller has to store it for as
// long as they are used.
std::unique_ptr<TVGVersion> VersionOf(TEngConnection* connection) {
  QString text;
  int major = 0, minor = 0, release = 0, build = 0;
  connection->GetServerVersion(text, major, minor, release, build);
  auto version = std::make_unique<TVGVersion>();
  version->SetVersion(major, minor, release, build);
  return version;
}

// Holds what one test shares: a temporary folder, the engine and the connections. It is made for
// one side in a test, since a second OpenSide replaces FVersion, the object the first side's
// dialect was built with.
class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works with an empty
    // folder path.
    ASSERT_TRUE(FDir.isValid());
    Folder = FDir.path();
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, and also after a failed assertion,
    // so the connections the cleanups use still exist.
    for (auto& cleanup : FCleanups) cleanup();
  }

  QString FilePath(const QString& name) const { return QDir(Folder).filePath(name); }

  // The CSV fixture's table on the server kind, empty. Null (the test skips) without the server.
  std::unique_ptr<TImportSide> OpenSide(const QString& kind) {
    auto side = std::make_unique<TImportSide>();
    side->Kind = kind;
    if (kind == u"sqlite") {
      // The database file lies in the temporary folder and goes with it, which is why this branch
      // registers no cleanup.
      FSqlite = ConnectSQLiteFile(FilePath(QStringLiteral("target.db")));
      FSqlite->ExecSQL(
          QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(200), note VARCHAR(500), "
                         "amount TEXT, born DATE)"));
      side->Connection = FSqlite.get();
      // The version is stored in the fixture first and handed over second, because the dialect
      // object receives only its address.
      FVersion = VersionOf(FSqlite.get());
      side->ExtractImp = std::make_unique<TSlExtractImp>(FVersion.get(), nullptr);
      side->Table = QStringLiteral("\"items\"");
    } else if (kind == u"pgsql") {
      FPg = ConnectPostgreSQL<TPgConnection>();
      // A null side is the sign for the caller to skip the test; nothing has been created or
      // registered for cleanup at this point.
      if (!FPg) return nullptr;
      // A run that broke off may have left the schema behind, and creating it again would fail.
      FPg->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS imp_test CASCADE"));
      FPg->ExecSQL(QStringLiteral("CREATE SCHEMA imp_test"));
      FPg->ExecSQL(
          QStringLiteral("CREATE TABLE imp_test.items (id integer PRIMARY KEY, name varchar(200), note "
                         "varchar(500), amount numeric(30,4), born date)"));
      // The cleanup captures the fixture and uses its connection at TearDown, so FPg must not be
      // replaced before that.
      FCleanups.push_back([this] { FPg->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS imp_test CASCADE")); });
      side->Connection = FPg.get();
      FVersion = VersionOf(FPg.get());
      side->ExtractImp = std::make_unique<TPgExtractImp>(FVersion.get(), nullptr);
      side->Table = QStringLiteral("\"imp_test\".\"items\"");
    } else if (kind == u"mysql") {
      // The server is checked before the connection is made, so a machine without it skips the
      // test and does not fail in Connect.
      if (!HasMySQLTestServer()) return nullptr;
      TMyConnectionOptions options;
      SetMySQLTestOptions(&options);
      FMy = MakeOwned<TMyConnection>();
      FMy->ApplyOptions(&options);
      FMy->Connect();
      // The table lies in a shared test database, so one left by a broken run has to go before it
      // is created.
      FMy->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS imp_items"));
      FMy->ExecSQL(
          QStringLiteral("CREATE TABLE imp_items (id int PRIMARY KEY, name varchar(200), note "
                         "varchar(500), amount decimal(30,4), born date) ENGINE=InnoDB "
                         "DEFAULT CHARSET=utf8mb4"));
      FCleanups.push_back([this] { FMy->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS imp_items")); });
      side->Connection = FMy.get();
      FVersion = VersionOf(FMy.get());
      side->ExtractImp = std::make_unique<TMyExtractImp>(FVersion.get(), nullptr);
      side->Table = QStringLiteral("`imp_items`");
    } else if (kind == u"firebird") {
      // The scratch database is only attempted when a host is configured in the environment.
      if (qEnvironmentVariable("DB2PCP_TEST_FB_HOST").isEmpty()) return nullptr;
      // The amount column has exactly room for the fixture's largest value: 12345678901234.5678
      // has 14 digits before the point and 4 after it, 18 together.
      FFb = std::make_unique<TIbFbScratchDatabase>(
          3, QStringList{
                 QStringLiteral("CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(200), "
                                "NOTE VARCHAR(500), AMOUNT NUMERIC(18,4), BORN DATE)")});
      // The connection belongs to the scratch database object, so it lives as long as FFb does.
      side->Connection = FFb->Admin();
      FVersion = VersionOf(FFb->Admin());
      side->ExtractImp = std::make_unique<TIbFbExtractImp>(FVersion.get(), nullptr);
      // Firebird stores unquoted names in upper case, and a quoted name has to match that exactly.
      side->Table = QStringLiteral("\"ITEMS\"");
    }
    // A kind that none of the branches knows arrives here with no connection and no table, so
    // callers have to pass one of the four names.
    return side;
  }

  // Runs the import of the file into the side's table with the CSV settings of the fixture (a bulk
  // import through the loader when one is given).
  TImportRunResult Import(TImportSide& side, const QString& fileName, int encoding, TLogger* logger = nullptr,
                          int kind = iskStatements, const QString& columnsFrom = QString(),
                          TExecuteBulkInsertCommandStrategy* loader = nullptr) {
    // The target columns are filled anew for each import, so a changed KeyColumn or Table of the
    // side takes effect with the next call.
    TImportTargetColumns columns;
    side.FillColumns(columns);
    QStringList sourceColumns;
    Engine.GetCSVOptions()->SetDelimiter(u',');
    // A mask such as part*.csv is no file whose header could be read, so a caller that imports a
    // mask names one matching file in columnsFrom.
    Engine.GetSourceColumns(itCSV, columnsFrom.isEmpty() ? fileName : columnsFrom, 0, QString(), QString(),
                            sourceColumns, true, encoding);
    // Mapping goes by position. A file with only id and name fills the first two target columns
    // and leaves note, amount and born unmapped, which several tests rely on.
    AutoFillMapByIndex(&columns, sourceColumns);
    Engine.SetColumnMap(&columns);
    // The first record is the header. Options not set here stay as the test left them, so
    // UpdateExisting or RollbackOnError set once holds for later imports of the same test.
    Engine.GetOptions()->SkipCount = 1;
    return RunImport(kind, &Engine, side.Connection, logger, loader, side.ExtractImp.get(), &columns,
                     side.Table, 0, encoding, QString(), QString(), fileName, itCSV);
  }

  // The server's own loader (COPY, LOAD DATA) for the side's connection.
  static std::unique_ptr<TExecuteBulkInsertCommandStrategy> ServerLoader(const TImportSide& side) {
    if (side.Kind == u"pgsql") return std::make_unique<TPgExecuteBulkInsertCommandStrategy>(side.Connection);
    // Any kind but "pgsql" ends up here, so callers first make sure that the side is one of the
    // two with a loader.
    return std::make_unique<TMyExecuteBulkInsertCommandStrategy>(side.Connection);
  }

  QString Folder;
  // Shared by the imports of one test: its map, options, error list and callbacks carry over from
  // one call to the next.
  TImportEngine Engine;

 private:
  // Declared ahead of the connections and thus destroyed after them, so the SQLite file has been
  // let go when the folder is deleted.
  QTemporaryDir FDir;
  // Run in the order they were added. Each entry captures the fixture's address and is meant for
  // TearDown alone.
  std::vector<std::function<void()>> FCleanups;
  TOwned<TZeosConnection> FSqlite;
  TOwned<TPgConnection> FPg;
  TOwned<TMyConnection> FMy;
  std::unique_ptr<TIbFbScratchDatabase> FFb;
  // Owns the version whose address the side's dialect object was given. The side is local to the
  // test body, so it is gone before this is.
  std::unique_ptr<TVGVersion> FVersion;
};

}  // namespace

// --- Options, target columns and their storing

TEST(ImportCommonTest, OffsetWidthMapValues) {
  // A part that cannot be read as a number becomes -1 and leaves the other part alone: "x;5" gives
  // -1 and 5. Without a semicolon both parts are -1, one trailing semicolon does no harm, and 0;0
  // counts as valid.
  struct {
    const char* text;
    int offset, width;
    bool valid;
  } cases[] = {{"12;5", 12, 5, true}, {"12;5;", 12, 5, true}, {"12", -1, -1, false},
               {"", -1, -1, false},   {"0;0", 0, 0, true},    {"x;5", -1, 5, false}};
  for (const auto& c : cases) {
    // The variables start at 0, which is a valid result, so an expected -1 shows that the function
    // wrote it.
    int offset = 0, width = 0;
    SplitOffsetWidth(QString::fromLatin1(c.text), offset, width);
    EXPECT_EQ(offset, c.offset) << c.text;
    EXPECT_EQ(width, c.width) << c.text;
    EXPECT_EQ(IsValidOffsetWidth(offset, width), c.valid) << c.text;
  }
  EXPECT_EQ(FormatOffsetWidth(3, 7), QStringLiteral("3;7"));
}

TEST(ImportCommonTest, AutoFillByNameAndIndex) {
  TImportTargetColumns columns;
  columns.Add(QStringLiteral("name"));
  columns.Add(QStringLiteral("id"));
  columns.Add(QStringLiteral("other"));
  // The text before the equals sign is the reference that goes into the map, the text after it is
  // the caption that is matched. Captions match without regard to case: "ID" finds id, so id gets
  // A.
  const QStringList source = {QStringLiteral("A=ID"), QStringLiteral("B=Name")};
  AutoFillMapByName(&columns, source);
  EXPECT_EQ(columns.Item(0)->MapValue, QStringLiteral("B"));
  EXPECT_EQ(columns.Item(1)->MapValue, QStringLiteral("A"));
  EXPECT_EQ(columns.Item(2)->MapValue, QString());
  AutoFillMapByIndex(&columns, source);
  // The same two sources now go by position: the first target column takes A although its name is
  // not the caption of A. The third target column has no source left and stays empty.
  EXPECT_EQ(columns.Item(0)->MapValue, QStringLiteral("A"));
  EXPECT_EQ(columns.Item(2)->MapValue, QString());
  EXPECT_TRUE(IsAnyColumnMapped(&columns));
}

TEST(ImportCommonTest, ColumnMapFileRoundTripsAndRestoresOnlyKnownColumns) {
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("map.cmf"));
  TImportTargetColumns columns;
  TImportTargetColumn* id = columns.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("1"));
  TImportTargetColumn* name = columns.Add(QStringLiteral("NAME"), ftWideString, QStringLiteral("2"));
  // Set against the default so that the flag appears in the file; ID keeps the default, which is
  // why the text is expected just once.
  name->EmptyValuesAsNull = false;
  // The search text holds characters that XML must escape, and the replacement holds a CR LF,
  // which an XML parser would normalise if it were written raw.
  name->Replacements.Add(QStringLiteral("\"<&>"), QStringLiteral("x\r\ny"), true);
  SaveColumnMapFile(&columns, file);
  const QString text = ReadText(file);
  EXPECT_TRUE(text.startsWith(QStringLiteral("<columns>"))) << text.toStdString();
  // The flag is written only when it is off.
  EXPECT_EQ(text.count(QStringLiteral("empty_values_regard_as_null")), 1);

  TImportTargetColumns other;
  // The name differs in case from the saved NAME, so the load has to match columns without regard
  // to case.
  TImportTargetColumn* otherName = other.Add(QStringLiteral("name"));
  TImportTargetColumn* extra = other.Add(QStringLiteral("EXTRA"), ftString, QStringLiteral("9"));
  LoadColumnMapFile(&other, file);
  EXPECT_EQ(otherName->MapValue, QStringLiteral("2"));
  EXPECT_FALSE(otherName->EmptyValuesAsNull);
  ASSERT_EQ(otherName->Replacements.Count(), 1);
  EXPECT_EQ(otherName->Replacements.Item(0).TextToFind, QStringLiteral("\"<&>"));
  EXPECT_EQ(otherName->Replacements.Item(0).ReplaceWith, QStringLiteral("x\r\ny"));
  EXPECT_TRUE(otherName->Replacements.Item(0).IgnoreCase);
  EXPECT_EQ(extra->MapValue, QStringLiteral("9"));  // not in the file: kept

  // Written again, the file is the same.
  TImportTargetColumns again;
  // ID starts as a full copy while NAME starts with its name alone, so what is written for NAME
  // the second time must have come from the file.
  again.Add(QStringLiteral("ID"))->Assign(*id);
  again.Add(QStringLiteral("NAME"));
  LoadColumnMapFile(&again, file);
  const QString second = QDir(dir.path()).filePath(QStringLiteral("again.cmf"));
  SaveColumnMapFile(&again, second);
  EXPECT_EQ(ReadText(second), text);

  // An element name may not begin with a digit, so this text is not well-formed XML.
  WriteFile(QDir(dir.path()).filePath(QStringLiteral("bad.cmf")), "<columns><1column name=\"a\"/></columns>");
  try {
    LoadColumnMapFile(&other, QDir(dir.path()).filePath(QStringLiteral("bad.cmf")));
    FAIL() << "a broken file must not load";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error load columns map from ")))
        << e.Message().toStdString();
  }
}

// Stores settings, formats and options in one node, writes it to a file, and restores the file
// into fresh objects, so that an equal value can only have come through the file.
TEST(ImportCommonTest, SettingsNodeRoundTripsThroughAFile) {
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("settings.xml"));
  TImportSourceSettings settings;
  settings.ImportType = itText;
  settings.CSVDelimiter = u'\t';
  settings.CSVQuoteChar = u'\'';
  settings.DataSource = QStringLiteral("/rows/row");
  settings.XMLDataLocation = 1;
  settings.TextFileEncoding = 1;
  settings.FileName = QStringLiteral("/data/*.txt");
  // The password stands in braces and holds a semicolon and a doubled closing brace. Code that
  // looked for its end at the next semicolon would cut it short.
  settings.ConnectionString = QStringLiteral("DSN=x;UID=u;PWD={s3cret;}}x}");
  settings.FirstQuoteChar = u'[';
  settings.LastQuoteChar = u']';
  auto formats = TDataFormats::CreateForImport();
  formats->SetDateFormat(QStringLiteral("dd.MM.yyyy"));
  formats->SetNullString(QStringLiteral(";NULL;n/a"));
  TImportOptions options;
  options.RollbackOnError = true;
  {
    // The node that was stored lives only in this block, so nothing below can read from it by
    // mistake.
    TStorageItem root(QStringLiteral("import"));
    StoreImportSettings(settings, formats.get(), &root, &options);
    TXMLStorer(file).Store(&root);
  }
  TStorageItem read;
  TRealXMLRestorer(file).Restore(&read);
  TImportSourceSettings back;
  auto backFormats = TDataFormats::CreateForImport();
  TImportOptions backOptions;
  RestoreImportSettings(back, backFormats.get(), &read, &backOptions);
  EXPECT_TRUE(backOptions.RollbackOnError);
  EXPECT_EQ(read.GetProperties()->GetValue(QStringLiteral("RollbackOnError")), QStringLiteral("true"));
  // A node written before the option existed keeps the default: the other rows are written.
  read.GetProperties()->SetValue(QStringLiteral("RollbackOnError"), QString());
  // backOptions still holds true from the first restore, so a false here proves that the restore
  // sets the default and does not just leave the option alone. The formats may be null, in which
  // case only the other settings are read.
  RestoreImportSettings(back, nullptr, &read, &backOptions);
  EXPECT_FALSE(backOptions.RollbackOnError);
  EXPECT_EQ(back.ImportType, itText);
  EXPECT_EQ(back.CSVDelimiter, QChar(u'\t'));
  EXPECT_EQ(back.CSVQuoteChar, QChar(u'\''));
  EXPECT_EQ(back.DataSource, settings.DataSource);
  EXPECT_EQ(back.XMLDataLocation, 1);
  EXPECT_EQ(back.TextFileEncoding, 1);
  EXPECT_EQ(back.FileName, settings.FileName);
  EXPECT_EQ(back.ConnectionString, settings.ConnectionString);
  // The connection string comes back whole, yet its password must not be readable in the file.
  EXPECT_FALSE(ReadText(file).contains(QStringLiteral("s3cret"))) << ReadText(file).toStdString();
  EXPECT_EQ(back.FirstQuoteChar, QChar(u'['));
  EXPECT_EQ(back.LastQuoteChar, QChar(u']'));
  EXPECT_EQ(backFormats->GetDateFormat(), QStringLiteral("dd.MM.yyyy"));
  EXPECT_EQ(backFormats->GetNullString(), QStringLiteral(";NULL;n/a"));

  // A stored number outside the known import types has to be refused and not taken over as a type.
  read.GetProperties()->SetInt(QStringLiteral("import_type"), 12);
  EXPECT_THROW(RestoreImportSettings(back, nullptr, &read), Exception);
}

TEST(ImportCommonTest, TypesAndConversions) {
  // The extension decides the type without regard to case, and an unknown extension throws instead
  // of falling back to some default.
  EXPECT_EQ(ImportTypeOfFileName(QStringLiteral("a.CSV")), int(itCSV));
  EXPECT_EQ(ImportTypeOfFileName(QStringLiteral("a.xlsx")), int(itXLSX));
  EXPECT_THROW(ImportTypeOfFileName(QStringLiteral("a.pdf")), Exception);
  // An ODBC source is not a file, so there is no file format to map it to.
  EXPECT_THROW(DataFileFormatOfImportType(itODBC), Exception);
  EXPECT_THROW(CheckImportType(9), Exception);
  EXPECT_EQ(ImportTypeShortName(itCSV), QStringLiteral("CSV"));
  // Columns of fixed-width text are given as offset and width by the user, so there is nothing in
  // the file to list them from.
  EXPECT_FALSE(ImportTypeCanReadSourceColumns(itText));
  EXPECT_EQ(ImportTypeImageIndex(itODBC), 7);
  TImportEngine engine;
  QStringList list;
  EXPECT_THROW(engine.GetDataSources(itCSV, QString(), QString(), list), Exception);
}

TEST(ImportCommonTest, ValuesConvertExactlyOrFail) {
  TQImportFormats formats;
  formats.DecimalSeparator = u',';
  formats.ThousandSeparator = u'.';
  formats.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  TQImportValueConverter c(&formats);
  // The thousand separators go, the decimal comma becomes a point, and the trailing zeros stay:
  // the number is rewritten as text and not calculated.
  EXPECT_EQ(c.ToDecimalText(QStringLiteral("1.234.567,8900")), QStringLiteral("1234567.8900"));
  // A very small value keeps its digits in plain notation, with no exponent and no rounding to
  // zero.
  EXPECT_EQ(c.ToDecimalText(QStringLiteral("-0,000000000000000000001")),
            QStringLiteral("-0.000000000000000000001"));
  EXPECT_THROW(c.ToDecimalText(QStringLiteral("12abc")), EConvertError);
  // A fraction in an integer column is an error, since rounding it would change the value unseen.
  EXPECT_THROW(c.ToInteger(QStringLiteral("12,5")), EConvertError);
  EXPECT_EQ(c.ToDate(QStringLiteral("03.04.2021")), QDate(2021, 4, 3));
  // An ISO date is read even when another date format is set.
  EXPECT_EQ(c.ToDate(QStringLiteral("2021-04-03")), QDate(2021, 4, 3));
  // The text fits the format, but February has no 31st day; the date is refused and not moved into
  // March.
  EXPECT_THROW(c.ToDate(QStringLiteral("31.02.2021")), EConvertError);
  // Without a format only ISO dates are read: 03/04/2021 could be either day or month.
  TQImportFormats iso;
  TQImportValueConverter isoConverter(&iso);
  EXPECT_THROW(isoConverter.ToDate(QStringLiteral("03/04/2021")), EConvertError);
  QDate d;
  QTime t;
  QString fraction;
  // The fraction comes back as text because QTime stops at milliseconds: of .123456 it could hold
  // only .123.
  isoConverter.ToDateTime(QStringLiteral("2021-04-03 10:11:12.123456"), d, t, fraction);
  EXPECT_EQ(fraction, QStringLiteral("123456"));
  EXPECT_TRUE(isoConverter.ToBoolean(QStringLiteral("yes")));
  EXPECT_FALSE(isoConverter.ToBoolean(QStringLiteral("False")));
  EXPECT_THROW(isoConverter.ToBoolean(QStringLiteral("maybe")), EConvertError);
}

// --- Readers and the runner on SQLite

TEST_F(ImportTest, CsvWithBomQuotesAndLineBreaksIntoSQLite) {
  const QString file = FilePath(QStringLiteral("items.csv"));
  WriteFile(file, Utf8WithBom(CsvText()));
  auto side = OpenSide(QStringLiteral("sqlite"));
  // The file is UTF-8 but the caller says ANSI: the byte order mark has to win, or the name would
  // arrive as "MÃ¼ller".
  const TImportRunResult result = Import(*side, file, teAnsi);
  EXPECT_TRUE(result.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(result.Written, 4);
  EXPECT_EQ(side->Rows(), kExpectedRows);
}

TEST_F(ImportTest, Latin1TextUnderAnsiAndFixedWidthColumns) {
  const QString file = FilePath(QStringLiteral("items_latin1.csv"));
  // Without a byte order mark, and with single bytes for ü, Ø and Ç that are not valid UTF-8, the
  // text can only be read by the code page asked for.
  WriteFile(file, CsvText().toLatin1());
  auto side = OpenSide(QStringLiteral("sqlite"));
  const TImportRunResult result = Import(*side, file, teAnsi);
  EXPECT_TRUE(result.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(side->Rows(), kExpectedRows);

  // Fixed-width columns: offset;width from 0, blanks around a value dropped.
  const QString fixed = FilePath(QStringLiteral("fixed.txt"));
  WriteFile(fixed,
            QStringLiteral("10   Zoë       7.25  2001-05-06\n11   Kai       -3    2002-07-08\n").toUtf8());
  side->Connection->ExecSQL(QStringLiteral("DELETE FROM items"));
  TImportTargetColumns columns;
  side->FillColumns(columns);
  // Traced on the first line: characters 0 to 4 hold "10", 5 to 14 "Zoë", 15 to 20 "7.25" and 21
  // to 30 the date. Offsets count characters, not bytes: ë takes two bytes in UTF-8, and the
  // columns behind it are still found.
  columns.Item(0)->MapValue = FormatOffsetWidth(0, 5);
  columns.Item(1)->MapValue = FormatOffsetWidth(5, 10);
  columns.Item(3)->MapValue = FormatOffsetWidth(15, 6);
  columns.Item(4)->MapValue = FormatOffsetWidth(21, 10);
  Engine.SetColumnMap(&columns);
  // This file has no header, and the Import call above has left the count at 1, which would drop
  // the first row.
  Engine.GetOptions()->SkipCount = 0;
  const TImportRunResult fixedResult =
      RunImport(iskStatements, &Engine, side->Connection, nullptr, nullptr, side->ExtractImp.get(), &columns,
                side->Table, 0, teUTF8, QString(), QString(), fixed, itText);
  EXPECT_TRUE(fixedResult.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  // note was given no offset and width, so it is NULL in both rows.
  EXPECT_EQ(side->Rows(), (QStringList{QStringLiteral("10|Zoë|<null>|7.25|2001-05-06"),
                                       QStringLiteral("11|Kai|<null>|-3|2002-07-08")}));
}

TEST_F(ImportTest, BadRowIsLoggedWithItsLineAndTheOthersAreWritten) {
  const QString file = FilePath(QStringLiteral("bad.csv"));
  // The record of id 3 spans lines 4 and 5; the bad date of id 4 stands on line 6.
  WriteFile(file, QStringLiteral("id,name,note,amount,born\n1,a,,1,2000-01-01\n2,b,,2,2000-01-02\n"
                                 "3,\"c\nc\",,3,2000-01-03\n4,d,,4,2000-13-45\n5,e,,5,2000-01-05\n")
                      .toUtf8());
  auto side = OpenSide(QStringLiteral("sqlite"));
  // The folder "logs" does not exist yet, so it has to be created on the way for the log to be
  // readable below.
  const QString logName = FilePath(QStringLiteral("logs/import.log"));
  Engine.GetOptions()->EffectiveLogFileName = logName;
  std::unique_ptr<TLogger> logger = CreateImportLogger(Engine.GetOptions());
  const TImportRunResult result = Import(*side, file, teUTF8, logger.get());
  // The logger is released before the log is read, so that its file is complete and closed.
  logger.reset();
  EXPECT_FALSE(result.Succeeded());
  // Five records are read from seven lines: the header does not count, and the quoted line break
  // does not start a new record.
  EXPECT_EQ(result.Read, 5);
  EXPECT_EQ(result.Written, 4);
  EXPECT_EQ(result.Failed, 1);
  EXPECT_EQ(side->Rows(QStringLiteral("id")), (QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                                           QStringLiteral("3"), QStringLiteral("5")}));
  const QString log = ReadText(logName);
  // The heading names the table without its quotes, while the error text further down shows it
  // quoted.
  EXPECT_TRUE(log.startsWith(QString(80, u'*') + QStringLiteral("\r\n* Importing from ") + file +
                             QStringLiteral(" to table items\r\n") + QString(80, u'*')))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Error while importing to table \"items\":"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("'2000-13-45' is not a valid date"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Source record number: 4"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Source line number: 6"))) << log.toStdString();
  // The log ends without a line break after the error count, so a summary line added behind it
  // would break this check.
  EXPECT_TRUE(log.endsWith(QStringLiteral("Finished\r\nImported row count: 4\r\nError count:        1")))
      << log.toStdString();
}

// The second row has a date that does not exist, after one good row has already been taken and
// before another one.
TEST_F(ImportTest, RollbackOnErrorKeepsNoRow) {
  const QString file = FilePath(QStringLiteral("bad.csv"));
  WriteFile(file, QStringLiteral(
                      "id,name,note,amount,born\n1,a,,1,2000-01-01\n2,b,,2,2000-02-30\n3,c,,3,2000-01-03\n")
                      .toUtf8());
  auto side = OpenSide(QStringLiteral("sqlite"));
  Engine.GetOptions()->RollbackOnError = true;
  const TImportRunResult result = Import(*side, file, teUTF8);
  EXPECT_TRUE(result.RolledBack);
  EXPECT_FALSE(result.Succeeded());
  // The count is that of rows left in the table. The first row had been inserted, but the rollback
  // took it away again.
  EXPECT_EQ(result.Written, 0);
  EXPECT_TRUE(side->Rows(QStringLiteral("id")).isEmpty());
  EXPECT_TRUE(Engine.GetErrors().join(u'\n').contains(QStringLiteral("rolled back")));
}

TEST_F(ImportTest, MaskImportsEveryMatchingFileIntoOneLog) {
  auto side = OpenSide(QStringLiteral("sqlite"));
  // Each file gets one good row and one with a day 32. For the first file these are the ids 1 and
  // 11, so no key repeats across the three files.
  for (int i = 1; i <= 3; ++i)
    WriteFile(FilePath(QStringLiteral("part%1.csv").arg(i)),
              QStringLiteral("id,name,note,amount,born\n%1,n%1,,%1,2000-01-0%1\n%2,bad,,1,2000-01-32\n")
                  .arg(i)
                  .arg(i + 10)
                  .toUtf8());
  const QString logName = FilePath(QStringLiteral("mask.log"));
  Engine.GetOptions()->EffectiveLogFileName = logName;
  std::unique_ptr<TLogger> logger = CreateImportLogger(Engine.GetOptions());
  // The header is read from part1.csv, while the mask goes to the run, which opens the matching
  // files one after another.
  const TImportRunResult result = Import(*side, FilePath(QStringLiteral("part*.csv")), teUTF8, logger.get(),
                                         iskStatements, FilePath(QStringLiteral("part1.csv")));
  logger.reset();
  EXPECT_EQ(result.Sources, 3);
  EXPECT_EQ(result.Written, 3);
  // One bad row in each of the three files: the total goes over the whole run and does not start
  // again with a new file.
  EXPECT_EQ(Engine.GetErrorTotal(), 3);
  EXPECT_EQ(ReadText(logName).count(QStringLiteral("* Importing from ")), 3);

  // A mask that matches nothing is a run with no sources and not an exception.
  const TImportRunResult none = Import(*side, FilePath(QStringLiteral("nothing*.csv")), teUTF8, nullptr,
                                       iskStatements, FilePath(QStringLiteral("part1.csv")));
  EXPECT_EQ(none.Sources, 0);
}

// With 2500 rows and the default interval, the callback comes at each 1000 rows and once more for
// the remaining 500.
TEST_F(ImportTest, CommitIntervalFiresStatisticsPerCommit) {
  QByteArray csv = "id,name,note,amount,born\n";
  for (int i = 1; i <= 2500; ++i) csv += QByteArray::number(i) + ",n,,1,2000-01-01\n";
  const QString file = FilePath(QStringLiteral("many.csv"));
  WriteFile(file, csv);
  auto side = OpenSide(QStringLiteral("sqlite"));
  QList<int> commits;
  // The first number is the running total of inserted rows, not the size of the last commit.
  Engine.OnStatistics = [&](TImportEngine*, int inserted, int, int) { commits << inserted; };
  const TImportRunResult result = Import(*side, file, teUTF8);
  EXPECT_EQ(result.Written, 2500);
  EXPECT_EQ(commits, (QList<int>{1000, 2000, 2500}));
}

TEST_F(ImportTest, PreviewConvertsAndReportsEveryError) {
  const QString file = FilePath(QStringLiteral("p.csv"));
  WriteFile(file, "1,2021-01-02\nx,2021-01-03\n3,2021-02-31\n");
  TImportTargetColumns columns;
  // This file has no header, so the map refers to the source columns by their number.
  columns.Add(QStringLiteral("N"), ftInteger, QStringLiteral("1"));
  columns.Add(QStringLiteral("D"), ftDate, QStringLiteral("2"));
  Engine.GetCSVOptions()->SetDelimiter(u',');
  TDataSet table;
  try {
    // The preview does not stop at the first bad value. It throws once at the end, with one line
    // for each row that failed: "x" is no integer, and February 31 is no date.
    PreviewImport(&columns, &Engine, itCSV, nullptr, 10, &table, 0, teUTF8, QString(), QString(), file);
    FAIL() << "two rows cannot be converted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().split(u'\n').size(), 2) << e.Message().toStdString();
  }
  TDataSet view;
  // The view shows the source as text without converting it, so the rows that failed above do no
  // harm here. It stops after the 2 rows asked for, and "1=N" labels the first column N.
  ViewSourceData({QStringLiteral("1=N"), QStringLiteral("2=D")}, &Engine, itCSV, 2, &view, 0, teUTF8,
                 QString(), QString(), file);
  EXPECT_EQ(view.RecordCount(), 2);
  EXPECT_EQ(view.Fields(0)->DisplayLabel(), QStringLiteral("N"));
  EXPECT_EQ(view.Fields(0)->GetAsString(), QStringLiteral("1"));
}

TEST_F(ImportTest, ClipboardTextWithHeaderUpserts) {
  auto side = OpenSide(QStringLiteral("sqlite"));
  side->Connection->ExecSQL(QStringLiteral("INSERT INTO items (id, name) VALUES (1, 'old')"));
  TImportTargetColumns columns;
  side->FillColumns(columns);
  // The pasted text brings its own header, so each target column is mapped to the header of the
  // same name.
  for (int i = 0; i < columns.Count(); ++i) columns.Item(i)->MapValue = columns.Item(i)->GetName();
  TImportFromClipboardOperation operation(side->Connection, side->ExtractImp.get(), side->Table, &columns);
  // Fields are separated by tabs and the first line holds the names. Row 1 exists already and must
  // be updated, row 2 is new.
  operation.SetText(
      QStringLiteral("id\tname\tnote\tamount\tborn\n1\tnew\t\t1\t2000-01-01\n2\tsecond\t\t2\t2000-01-02\n"));
  operation.Execute();
  // The update of row 1 needs no option to be set: the operation itself updates rows it finds by
  // the key column that FillColumns flagged.
  EXPECT_TRUE(operation.GetResult().Succeeded());
  EXPECT_EQ(side->Rows(QStringLiteral("id, name")),
            (QStringList{QStringLiteral("1|new"), QStringLiteral("2|second")}));
}

// A table without a primary key has no key to find a row by: the pasted rows are inserted.
TEST_F(ImportTest, ClipboardIntoATableWithoutKeyInsertsTheRows) {
  auto side = OpenSide(QStringLiteral("sqlite"));
  side->Connection->ExecSQL(QStringLiteral("CREATE TABLE plain (id integer, name text)"));
  side->Connection->ExecSQL(QStringLiteral("INSERT INTO plain VALUES (1, 'old')"));
  TImportTargetColumns columns;
  // No column is flagged as a key here, unlike in FillColumns.
  columns.FillFromSQL(QStringLiteral("SELECT * FROM plain WHERE 1 = 0"), QStringList(), side->Connection);
  for (int i = 0; i < columns.Count(); ++i) columns.Item(i)->MapValue = columns.Item(i)->GetName();
  TImportFromClipboardOperation operation(side->Connection, side->ExtractImp.get(),
                                          QStringLiteral("\"plain\""), &columns);
  operation.SetText(QStringLiteral("id\tname\n1\tnew\n2\tsecond\n"));
  operation.Execute();
  EXPECT_TRUE(operation.GetResult().Succeeded());
  side->Table = QStringLiteral("\"plain\"");
  // The pasted row 1 stands beside the old row 1; nothing was updated, so there are three rows.
  EXPECT_EQ(side->Rows(QStringLiteral("id, name")).size(), 3);
}

// The grid copies a binary value as 0x and its bytes in hexadecimal: pasted back into a binary
// column it is those bytes again (it was the bytes of the text "0x..."); a text column keeps the
// text as it is.
TEST_F(ImportTest, ClipboardBytesCopiedFromTheGridArePastedAsTheBytes) {
  auto side = OpenSide(QStringLiteral("sqlite"));
  side->Connection->ExecSQL(QStringLiteral("ALTER TABLE items ADD COLUMN data BLOB"));
  TImportTargetColumns columns;
  side->FillColumns(columns);
  // SQLite gives no type for the empty result, so the column has to be marked as binary by hand,
  // or the text would be stored as text.
  columns.Find(QStringLiteral("data"))->DataType = ftBlob;
  for (int i = 0; i < columns.Count(); ++i) columns.Item(i)->MapValue = columns.Item(i)->GetName();
  TImportFromClipboardOperation operation(side->Connection, side->ExtractImp.get(), side->Table, &columns);
  // The same notation is used in a text column and in a binary one. The third row has a capital X
  // and lower-case digits, which must be read as well.
  operation.SetText(QStringLiteral("id\tname\tdata\n1\t0xCAFE\t0xCAFE00\n2\tb\t0x\n3\tc\t0Xab\n"));
  operation.Execute();
  EXPECT_TRUE(operation.GetResult().Succeeded());
  // A bare 0x is a value of no bytes, not NULL: its hex is empty while typeof still says blob.
  EXPECT_EQ(side->Rows(QStringLiteral("id, name, hex(data), typeof(data)")),
            (QStringList{QStringLiteral("1|0xCAFE|CAFE00|blob"), QStringLiteral("2|b||blob"),
                         QStringLiteral("3|c|AB|blob")}));
}

// --- The same file into every server kind, and upsert

class ImportServersTest : public ImportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ImportServersTest, CsvMatchesTheTableValueByValueAndUpsertUpdatesKeys) {
  auto side = OpenSide(QString::fromLatin1(GetParam()));
  // A server that is not configured skips the test; the SQLite run needs none and always takes
  // place.
  if (!side) GTEST_SKIP() << "no " << GetParam() << " test server";
  const QString file = FilePath(QStringLiteral("items.csv"));
  WriteFile(file, Utf8WithBom(CsvText()));
  const TImportRunResult result = Import(*side, file, teUTF8);
  EXPECT_TRUE(result.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  // One list of expected rows serves all four kinds: Rows evens out the differences in how servers
  // show decimals and dates.
  EXPECT_EQ(side->Rows(), kExpectedRows);

  // Existing keys are updated, the others inserted.
  const QString upsert = FilePath(QStringLiteral("upsert.csv"));
  WriteFile(upsert,
            QStringLiteral("id,name,note,amount,born\n2,changed,n2,2.5,2010-10-10\n9,new,n9,9,2009-09-09\n")
                .toUtf8());
  // Key 2 exists and is updated, key 9 does not and is inserted.
  Engine.GetOptions()->UpdateExisting = 1;
  const TImportRunResult second = Import(*side, upsert, teUTF8);
  EXPECT_TRUE(second.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  // Index 1 holds id 2, and id 9 belongs at the end because Rows sorts by id.
  QStringList expected = kExpectedRows;
  expected[1] = QStringLiteral("2|changed|n2|2.5|2010-10-10");
  expected << QStringLiteral("9|new|n9|9|2009-09-09");
  EXPECT_EQ(side->Rows(), expected);
}

TEST_P(ImportServersTest, AFailedRowKeepsTheRowsBeforeIt) {
  auto side = OpenSide(QString::fromLatin1(GetParam()));
  if (!side) GTEST_SKIP() << "no " << GetParam() << " test server";
  // Row 2 repeats the key of row 1: the server refuses it, the transaction must keep row 1.
  const QString file = FilePath(QStringLiteral("dup.csv"));
  WriteFile(file, "id,name,note,amount,born\n1,a,,1,2000-01-01\n1,dup,,2,2000-01-02\n3,c,,3,2000-01-03\n");
  const TImportRunResult result = Import(*side, file, teUTF8);
  // PostgreSQL refuses further statements in a transaction after an error until it is rolled back,
  // at least to a savepoint. That row 1 stays and row 3 still goes in shows that the failed row
  // alone was undone.
  EXPECT_EQ(result.Failed, 1);
  EXPECT_EQ(result.Written, 2);
  EXPECT_EQ(side->Rows(QStringLiteral("id, name")),
            (QStringList{QStringLiteral("1|a"), QStringLiteral("3|c")}));
}

// The servers' own loaders (COPY, LOAD DATA) through the pipelined bulk load: three full batches
// and a part one of the fixture's awkward values (quotes, line breaks, backslashes, a literal that
// looks like SQL, a text that reads as an escaped NULL) arrive value by value.
TEST_P(ImportServersTest, BulkLoadThroughTheServersLoaderKeepsEveryValue) {
  const QString kind = QString::fromLatin1(GetParam());
  if (kind != u"pgsql" && kind != u"mysql") GTEST_SKIP() << "no bulk loader for " << GetParam();
  auto side = OpenSide(kind);
  if (!side) GTEST_SKIP() << "no " << GetParam() << " test server";
  // Only record ends are CR LF, so the break inside the first note does not split it. Taking the
  // list from index 1 drops the header.
  const QStringList fixture = CsvText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1);
  QString csv = QStringLiteral("id,name,note,amount,born\r\n");
  QStringList expected;
  // 15003 rows from the loop and one more added below it make three full batches of 5000 and a
  // last one of 4.
  for (int i = 0; i < 15003; ++i) {
    const QString& line = fixture[i % fixture.size()];
    const int id = i + 1;
    // Everything from the first comma on is kept and the id in front is replaced, so the four
    // awkward records repeat under new keys.
    csv += QString::number(id) + line.mid(line.indexOf(u',')) + QStringLiteral("\r\n");
    if (i < fixture.size())
      expected << QString::number(id) + kExpectedRows[i].mid(kExpectedRows[i].indexOf(u'|'));
  }
  // Texts a loader could read as escapes or as NULL.
  csv += QStringLiteral("15004,\\N,a\\tb\\,0,2000-01-01\r\n");
  const QString file = FilePath(QStringLiteral("bulk-server.csv"));
  WriteFile(file, csv.toUtf8());
  // The loader is created once and used for both runs below, the one that succeeds and the one
  // that fails.
  const std::unique_ptr<TExecuteBulkInsertCommandStrategy> loader = ServerLoader(*side);
  const TImportRunResult result = Import(*side, file, teUTF8, nullptr, iskBulk, QString(), loader.get());
  EXPECT_TRUE(result.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(result.Written, 15004);
  const QStringList rows = side->Rows();
  ASSERT_EQ(rows.size(), 15004);
  // The text in name is a backslash and a capital N, the mark both loaders read as NULL when it is
  // not escaped; it must come back as those two characters.
  EXPECT_EQ(rows.last(), QStringLiteral("15004|\\N|a\\tb\\|0|2000-01-01"));
  EXPECT_EQ(rows.mid(0, fixture.size()), expected);
  // The last row of each batch and the first of the next.
  for (const int id : {5000, 5001, 10000, 10001, 15000, 15003}) {
    // Row n repeats the fixture record (n - 1) mod 4: id 5000 is the fourth record and id 5001 the
    // first again. A row lost or doubled at the seam of two batches would shift this.
    const QString& want = kExpectedRows[(id - 1) % fixture.size()];
    EXPECT_EQ(rows[id - 1], QString::number(id) + want.mid(want.indexOf(u'|')));
  }

  // The same file again: the server refuses the first batch's keys, the run stops naming those
  // rows and the table keeps what it held.
  try {
    Import(*side, file, teUTF8, nullptr, iskBulk, QString(), loader.get());
    // ADD_FAILURE does not leave the test, so the table is compared afterwards whether or not the
    // run threw.
    ADD_FAILURE() << "the duplicate keys were reported as loaded";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error while loading rows 1 to 5000 into table ")))
        << e.Message().toStdString();
  }
  EXPECT_EQ(side->Rows(), rows);
}

// An insert-or-update finds the row by the key columns the user chose, whatever unique keys the
// table has, and changes only the mapped columns: the other columns of the row keep their values
// (a REPLACE would delete the row and insert it again, losing them).
TEST_P(ImportServersTest, UpsertUpdatesOnlyTheMappedColumnsOfTheRowItsKeyFinds) {
  auto side = OpenSide(QString::fromLatin1(GetParam()));
  if (!side) GTEST_SKIP() << "no " << GetParam() << " test server";
  side->Connection->ExecSQL(QStringLiteral("INSERT INTO %1 (id, name, note, amount, born) VALUES "
                                           "(1, 'old', 'keep', 7, '2001-01-01')")
                                .arg(side->Table));
  const QString file = FilePath(QStringLiteral("names.csv"));
  // The name holds a quote and ends in a backslash. Put unescaped into a literal, the quote would
  // end it early, and in MariaDB's default mode the backslash would swallow the closing quote.
  WriteFile(file, "id,name\n1,O'New \\\n2,added\n");
  Engine.GetOptions()->UpdateExisting = 1;
  const TImportRunResult result = Import(*side, file, teUTF8);
  EXPECT_TRUE(result.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(result.Written, 2);
  // The file has only id and name. Row 1 keeps its note, amount and date; the inserted row has
  // NULL in the columns that were not mapped.
  EXPECT_EQ(side->Rows(), (QStringList{QStringLiteral("1|O'New \\|keep|7|2001-01-01"),
                                       QStringLiteral("2|added|<null>|<null>|<null>")}));

  // A text key finds its row by the exact text (bound, quote and backslash as they are).
  side->KeyColumn = 1;
  const QString byName = FilePath(QStringLiteral("by-name.csv"));
  WriteFile(byName, "id,name,note\n1,O'New \\,changed\n");
  const TImportRunResult second = Import(*side, byName, teUTF8);
  EXPECT_TRUE(second.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(side->Rows(), (QStringList{QStringLiteral("1|O'New \\|changed|7|2001-01-01"),
                                       QStringLiteral("2|added|<null>|<null>|<null>")}));
}

// No server loader updates a row in place by the chosen key (COPY only inserts, LOAD DATA's
// REPLACE deletes the row and inserts it again): a bulk import that updates existing rows runs as
// the insert-or-update statements.
TEST_P(ImportServersTest, BulkUpsertThroughTheLoaderUpdatesInPlace) {
  const QString kind = QString::fromLatin1(GetParam());
  if (kind != u"pgsql" && kind != u"mysql") GTEST_SKIP() << "no bulk loader for " << GetParam();
  auto side = OpenSide(kind);
  if (!side) GTEST_SKIP() << "no " << GetParam() << " test server";
  side->Connection->ExecSQL(QStringLiteral("INSERT INTO %1 (id, name, note, amount, born) VALUES "
                                           "(1, 'old', 'keep', 7, '2001-01-01')")
                                .arg(side->Table));
  const QString file = FilePath(QStringLiteral("bulk-names.csv"));
  WriteFile(file, "id,name\n1,new\n2,added\n");
  const std::unique_ptr<TExecuteBulkInsertCommandStrategy> loader = ServerLoader(*side);
  // Set before the import although a loader is passed as well: the option decides that the rows go
  // in as statements.
  Engine.GetOptions()->UpdateExisting = 1;
  const TImportRunResult result = Import(*side, file, teUTF8, nullptr, iskBulk, QString(), loader.get());
  EXPECT_TRUE(result.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(result.Written, 2);
  // The kept note, amount and date are the proof: a row deleted and inserted again would have lost
  // them.
  EXPECT_EQ(side->Rows(), (QStringList{QStringLiteral("1|new|keep|7|2001-01-01"),
                                       QStringLiteral("2|added|<null>|<null>|<null>")}));
}

// A batch the server takes only in part (LOAD DATA LOCAL skips a duplicate key or cuts a text
// with a warning, and goes on) fails as a whole: the run stops naming its rows, and none of them
// is left in the table, cut or not, as if the batch had loaded.
TEST_P(ImportServersTest, ABatchTheLoaderTakesOnlyInPartLeavesNoneOfItsRows) {
  const QString kind = QString::fromLatin1(GetParam());
  if (kind != u"pgsql" && kind != u"mysql") GTEST_SKIP() << "no bulk loader for " << GetParam();
  auto side = OpenSide(kind);
  if (!side) GTEST_SKIP() << "no " << GetParam() << " test server";
  // With an empty mode the server cuts a text that is too long and gives a warning. In strict mode
  // it could refuse the text itself, and the case would not arise.
  if (kind == u"mysql") side->Connection->ExecSQL(QStringLiteral("SET SESSION sql_mode = ''"));
  // The row of id 2 is the key the first case runs into and the only row that may be left at the
  // end.
  side->Connection->ExecSQL(QStringLiteral("INSERT INTO %1 (id, name) VALUES (2, 'there')").arg(side->Table));
  const std::unique_ptr<TExecuteBulkInsertCommandStrategy> loader = ServerLoader(*side);
  const struct {
    const char* What;
    QByteArray Csv;
  } cases[] = {
      {"a key already there", "id,name\n1,a\n2,dup\n3,c\n"},
      {"a text too long for its column", "id,name\n1,a\n3," + QByteArray(300, 'x') + "\n4,d\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case starts from the single row of id 2, whatever the case before it left.
    side->Connection->ExecSQL(QStringLiteral("DELETE FROM %1 WHERE id <> 2").arg(side->Table));
    const QString file = FilePath(QStringLiteral("part.csv"));
    WriteFile(file, c.Csv);
    try {
      Import(*side, file, teUTF8, nullptr, iskBulk, QString(), loader.get());
      ADD_FAILURE() << "the batch was reported as loaded";
    } catch (const Exception& e) {
      // Three rows do not fill a batch, so the error speaks of the last rows and gives no row
      // numbers.
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error while loading the last rows into table ")))
          << e.Message().toStdString();
    }
    EXPECT_EQ(side->Rows(QStringLiteral("id, name")), QStringList{QStringLiteral("2|there")});
  }
}

// Rollback on error asks for one transaction over the run; a server loader commits each batch, so
// such a run goes as statements and its first failing row leaves the table as it was.
TEST_P(ImportServersTest, BulkImportWithRollbackOnErrorKeepsNoRow) {
  const QString kind = QString::fromLatin1(GetParam());
  if (kind != u"pgsql" && kind != u"mysql") GTEST_SKIP() << "no bulk loader for " << GetParam();
  auto side = OpenSide(kind);
  if (!side) GTEST_SKIP() << "no " << GetParam() << " test server";
  QByteArray csv = "id,name\n";
  // The repeated key comes after 5003 good rows, past a full batch of 5000. A loader that
  // committed by batch would already have made those rows permanent.
  for (int i = 1; i <= 5003; ++i) csv += QByteArray::number(i) + ",n\n";
  csv += "1,dup\n";
  const QString file = FilePath(QStringLiteral("rollback.csv"));
  WriteFile(file, csv);
  const std::unique_ptr<TExecuteBulkInsertCommandStrategy> loader = ServerLoader(*side);
  Engine.GetOptions()->RollbackOnError = true;
  const TImportRunResult result = Import(*side, file, teUTF8, nullptr, iskBulk, QString(), loader.get());
  EXPECT_TRUE(result.RolledBack);
  EXPECT_EQ(result.Written, 0);
  // The count is selected as a single column, so the whole result is one row with the text 0.
  EXPECT_EQ(side->Rows(QStringLiteral("count(*)")), QStringList{QStringLiteral("0")});
}

// A MariaDB session that reads backslashes as plain characters takes the texts as they are, in
// the insert and in the insert-or-update's lookup by a text key.
TEST_P(ImportServersTest, TextsArriveExactlyInASessionWithoutBackslashEscapes) {
  const QString kind = QString::fromLatin1(GetParam());
  if (kind != u"mysql") GTEST_SKIP() << "a MariaDB session mode";
  auto side = OpenSide(kind);
  if (!side) GTEST_SKIP() << "no " << GetParam() << " test server";
  // In this mode a backslash is a plain character, and code that doubled it would store two. The
  // strict part keeps values from being altered with a mere warning.
  side->Connection->ExecSQL(
      QStringLiteral("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES,STRICT_ALL_TABLES'"));
  const QString file = FilePath(QStringLiteral("nbe.csv"));
  WriteFile(file, Utf8WithBom(CsvText()));
  EXPECT_TRUE(Import(*side, file, teUTF8).Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(side->Rows(), kExpectedRows);
  // From here on rows are looked up by name, whose text has to match under the same session mode.
  side->KeyColumn = 1;
  Engine.GetOptions()->UpdateExisting = 1;
  // The note starts with a backslash and holds quotes, so it also checks the update's own
  // literals.
  WriteFile(file, QStringLiteral("id,name,note\n4,\"\u00C7a va\",\\ 'changed'\n").toUtf8());
  EXPECT_TRUE(Import(*side, file, teUTF8).Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(side->Rows(QStringLiteral("id, note")).last(), QStringLiteral("4|\\ 'changed'"));
  // Still four rows: the name was found and its row updated, not inserted again.
  EXPECT_EQ(side->Rows(QStringLiteral("count(*)")), QStringList{QStringLiteral("4")});
}

// The key columns of an insert-or-update need not be a unique key of the table: a key found once
// is updated (never inserted a second time; a number key given as "002" finds 2), one found in
// several rows fails the row without
// touching any of them (a NULL key finds the rows whose key is NULL), and the counts say so.
TEST_P(ImportServersTest, UpsertByAKeyThatIsNoUniqueKeyUpdatesOneRowOrFails) {
  const QString kind = QString::fromLatin1(GetParam());
  if (kind == u"firebird") GTEST_SKIP() << "the Firebird fixture has only its keyed table";
  auto side = OpenSide(kind);
  if (!side) GTEST_SKIP() << "no " << GetParam() << " test server";
  const QString table = kind == u"pgsql"   ? QStringLiteral("\"imp_test\".\"loose\"")
                        : kind == u"mysql" ? QStringLiteral("`imp_loose`")
                                           : QStringLiteral("\"loose\"");
  // SQLite has no exact decimal type, so amounts are kept there as text, as in the fixture's own
  // table.
  const QString amount = kind == u"sqlite" ? QStringLiteral("TEXT") : QStringLiteral("decimal(30,4)");
  // The MariaDB table outlives a broken run, since the fixture's cleanup does not know of it.
  side->Connection->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
  side->Connection->ExecSQL(
      QStringLiteral("CREATE TABLE %1 (id integer, name varchar(200), note varchar(500), "
                     "amount %2, born date)")
          .arg(table, amount));
  // The guard drops the table on every way out of the test, a failed assertion included, while the
  // fixture's connection is still open.
  const auto drop =
      qScopeGuard([&] { side->Connection->ExecSQL(QStringLiteral("DROP TABLE %1").arg(table)); });
  side->Connection->ExecSQL(
      QStringLiteral("INSERT INTO %1 (id, name, note) VALUES (1, 'a', 'n'), (1, 'b', 'n'), "
                     "(NULL, 'x', 'n'), (NULL, 'y', 'n'), (2, 'c', 'n')")
          .arg(table));
  // FillColumns, the import and Rows all go through this name, so from here on they work on the
  // table without a unique key.
  side->Table = table;
  const QString file = FilePath(QStringLiteral("loose.csv"));
  // Key 1 is found twice and an empty key matches the two NULL rows, so these two records fail.
  // "002" finds the single row of 2, and 3 is found nowhere and is inserted.
  WriteFile(file, "id,name\n1,twice\n,nulls\n002,once\n3,new\n");
  Engine.GetOptions()->UpdateExisting = 1;
  const TImportRunResult result = Import(*side, file, teUTF8);
  EXPECT_EQ(result.Failed, 2);
  EXPECT_EQ(result.Written, 2);
  const QString errors = Engine.GetErrors().join(u'\n');
  // The message gives the number of rows found, so the user can see that the key was not unique.
  EXPECT_TRUE(errors.contains(QStringLiteral("match 2 rows"))) << errors.toStdString();
  // NULL keys are shown as 0 to give each row a first field. The texts are sorted afterwards
  // because the order among rows with the same id is up to the server.
  QStringList rows = side->Rows(QStringLiteral("coalesce(id, 0), name, note"));
  rows.sort();
  EXPECT_EQ(rows, (QStringList{QStringLiteral("0|x|n"), QStringLiteral("0|y|n"), QStringLiteral("1|a|n"),
                               QStringLiteral("1|b|n"), QStringLiteral("2|once|n"),
                               QStringLiteral("3|new|<null>")}));
}

// Every road the server has: statements, and its own loader where it has one.
std::vector<int> Roads(const QString& kind) {
  // The kinds listed here have to be the ones ServerLoader has a loader for, because the tests
  // create a loader by the same condition.
  if (kind == u"pgsql" || kind == u"mysql") return {iskStatements, iskBulk};
  return {iskStatements};
}

// A record with fewer or more fields than the header would put its values into the wrong columns,
// or drop one: it fails with its line on every road, the others are written; padding short records
// is the user's explicit choice.
TEST_P(ImportServersTest, RaggedRecordsFailWithTheirLinesAndTheOthersAreWritten) {
  const QString kind = QString::fromLatin1(GetParam());
  auto side = OpenSide(kind);
  if (!side) GTEST_SKIP() << "no " << GetParam() << " test server";
  const QString file = FilePath(QStringLiteral("ragged.csv"));
  WriteFile(
      file,
      "id,name,note,amount,born\n1,a,,1,2000-01-01\n2,b,,2\n3,c,,3,2000-01-03,lost\n4,d,,4,2000-01-04\n");
  // Kinds without a loader get a null one and run the statements road alone.
  const std::unique_ptr<TExecuteBulkInsertCommandStrategy> loader =
      kind == u"pgsql" || kind == u"mysql" ? ServerLoader(*side) : nullptr;
  for (const int road : Roads(kind)) {
    SCOPED_TRACE(road == iskBulk ? "the server's loader" : "statements");
    side->Connection->ExecSQL(QStringLiteral("DELETE FROM ") + side->Table);
    // Reset for each road: the end of the loop's last pass left the option on.
    Engine.GetOptions()->PadShortRecords = false;
    const TImportRunResult result = Import(*side, file, teUTF8, nullptr, road, QString(), loader.get());
    const QString errors = Engine.GetErrors().join(u'\n');
    // Failed records are counted as read, so read equals written plus failed.
    EXPECT_EQ(result.Read, 4);
    EXPECT_EQ(result.Failed, 2) << errors.toStdString();
    EXPECT_EQ(result.Written, 2);
    EXPECT_TRUE(errors.contains(QStringLiteral("line 3 has 4 fields, expected 5"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("line 4 has 6 fields, expected 5"))) << errors.toStdString();
    EXPECT_EQ(side->Rows(QStringLiteral("id")), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));

    side->Connection->ExecSQL(QStringLiteral("DELETE FROM ") + side->Table);
    Engine.GetOptions()->PadShortRecords = true;
    const TImportRunResult padded = Import(*side, file, teUTF8, nullptr, road, QString(), loader.get());
    // Padding helps only the short record, whose date becomes NULL. The record with a surplus
    // field still fails, since a value would have to be dropped.
    EXPECT_EQ(padded.Failed, 1) << Engine.GetErrors().join(u'\n').toStdString();
    EXPECT_EQ(padded.Written, 3);
    EXPECT_EQ(side->Rows(QStringLiteral("id, born")),
              (QStringList{QStringLiteral("1|2000-01-01"), QStringLiteral("2|<null>"),
                           QStringLiteral("4|2000-01-04")}));
  }
}

// The id and amount of each row, the amount without trailing zeros.
QStringList Amounts(const TImportSide& side) {
  QStringList rows;
  // Takes fields 0 and 3 of each row text. This works while no name or note holds a bar, which is
  // so in the test that uses it.
  for (const QString& row : side.Rows()) rows << row.section(u'|', 0, 0) + u'|' + row.section(u'|', 3, 3);
  return rows;
}

// A decimal with more digits after the point than its column keeps would be rounded by the server
// and counted as written: the row fails naming the column and its line, unless rounding is asked.
TEST_P(ImportServersTest, ADecimalBeyondItsColumnsScaleFailsUnlessRoundingIsAllowed) {
  const QString kind = QString::fromLatin1(GetParam());
  if (kind == u"sqlite") GTEST_SKIP() << "the SQLite fixture keeps amounts as text";
  auto side = OpenSide(kind);
  if (!side) GTEST_SKIP() << "no " << GetParam() << " test server";
  const QString file = FilePath(QStringLiteral("scale.csv"));
  // Five ways to write an amount for a column with four decimals. The zeros that end -7.12340000
  // carry no value, so it passes; 1.5e-5 is 0.000015 and has six digits after the point although
  // none of the text shows them; 12300 has no point at all.
  WriteFile(file,
            "id,name,note,amount,born\n1,a,,1.2345,2000-01-01\n2,b,,1.23456789,2000-01-02\n"
            "3,c,,-7.12340000,2000-01-03\n4,d,,1.5e-5,2000-01-04\n5,e,,12300,2000-01-05\n");
  const std::unique_ptr<TExecuteBulkInsertCommandStrategy> loader =
      kind == u"pgsql" || kind == u"mysql" ? ServerLoader(*side) : nullptr;
  for (const int road : Roads(kind)) {
    SCOPED_TRACE(road == iskBulk ? "the server's loader" : "statements");
    side->Connection->ExecSQL(QStringLiteral("DELETE FROM ") + side->Table);
    // Reset for each road, because the pass before it ended with rounding switched on.
    Engine.GetOptions()->RoundDecimals = false;
    const TImportRunResult result = Import(*side, file, teUTF8, nullptr, road, QString(), loader.get());
    const QString errors = Engine.GetErrors().join(u'\n');
    EXPECT_EQ(result.Failed, 2) << errors.toStdString();
    EXPECT_EQ(result.Written, 3);
    EXPECT_EQ(Amounts(*side), (QStringList{QStringLiteral("1|1.2345"), QStringLiteral("3|-7.1234"),
                                           QStringLiteral("5|12300")}));
    // A fatal check, since the loop below reads exactly two errors by index.
    ASSERT_EQ(Engine.GetErrors().size(), 2);
    const struct {
      const char* Value;
      int Line;
    } failed[] = {{"1.23456789", 3}, {"1.5e-5", 5}};
    for (int i = 0; i < 2; ++i) {
      const QString& error = Engine.GetErrors()[i];
      // Compared without case because the Firebird table names its column AMOUNT. The value is
      // quoted as written in the file, not in a converted form.
      EXPECT_TRUE(error.contains(QStringLiteral("Column \"amount\" keeps 4 digits after the point: '%1'")
                                     .arg(QLatin1String(failed[i].Value)),
                                 Qt::CaseInsensitive))
          << error.toStdString();
      EXPECT_TRUE(error.contains(QStringLiteral("Source line number: %1").arg(failed[i].Line)))
          << error.toStdString();
    }

    // MariaDB's loader reports a rounded decimal as a truncation, which fails the load: rounding
    // is for its statements only.
    if (kind == u"mysql" && road == iskBulk) continue;
    side->Connection->ExecSQL(QStringLiteral("DELETE FROM ") + side->Table);
    Engine.GetOptions()->RoundDecimals = true;
    const TImportRunResult rounded = Import(*side, file, teUTF8, nullptr, road, QString(), loader.get());
    EXPECT_TRUE(rounded.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
    // 1.23456789 rounds up to 1.2346 at the fourth digit. Reading with value gives an empty text
    // when the row is missing, so the check fails without an index out of range.
    EXPECT_EQ(Amounts(*side).value(1), QStringLiteral("2|1.2346"));
  }
}

// These texts are the kinds OpenSide knows. Each test runs once for each of them and skips by
// itself where the server is missing.
INSTANTIATE_TEST_SUITE_P(Servers, ImportServersTest,
                         ::testing::Values("sqlite", "pgsql", "mysql", "firebird"));

// --- Bulk load

namespace {

// The server's loader as the bulk strategy sees it: here it loads each data file by reading its
// lines back and counting them (the server modules' loaders run COPY or LOAD DATA).
class TCountingLoader : public TExecuteBulkInsertCommandStrategy {
 public:
  using TExecuteBulkInsertCommandStrategy::TExecuteBulkInsertCommandStrategy;
  // Records what the bulk strategy hands over and puts nothing into the table, so the same file
  // can be loaded repeatedly without key clashes. It may be called on a thread other than the
  // test's.
  void Execute(const QStringList& columns, const QString& tableName, const QString& characterSet,
               const QString& dataFileName) override {
    // Loads share one connection: never two at once.
    EXPECT_FALSE(Loading.exchange(true)) << "a load started while another ran";
    // Cleared through a guard, so the flag also goes back when the call ends in the exception
    // below.
    const auto done = qScopeGuard([this] { Loading = false; });
    QFile file(dataFileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // One line feed for each row, which holds as long as the test data has no line breaks inside
    // its values.
    Loads << int(bytes.count('\n'));
    // The first field runs up to the first semicolon and may be quoted. An empty data file gives
    // 0.
    FirstIds << bytes.left(bytes.indexOf(';')).replace('"', "").toInt();
    // Counts the loads that ran on another thread than the one that created this object.
    if (std::this_thread::get_id() != Caller) ++LoadsBesideTheReader;
    Columns = columns;
    Table = tableName;
    CharacterSet = characterSet;
    LastData = QString::fromUtf8(bytes);
    // The load is recorded before it fails, so the failing one is included in Loads, and the
    // comparison counts from 1.
    if (Loads.size() == FailingLoad) throw Exception(QStringLiteral("duplicate key value"));
  }
  // This and the other plain members need no lock as long as loads never overlap, which the flag
  // checks. The tests read them after the run has returned.
  QList<int> Loads;
  QList<int> FirstIds;
  QStringList Columns;
  QString Table, CharacterSet, LastData;
  // The number of the load that shall fail, counted from 1. With 0 none fails, because Loads
  // already has an entry when it is compared.
  int FailingLoad = 0;
  int LoadsBesideTheReader = 0;
  // Taken when the object is created, so the loader has to be created on the thread that calls the
  // import.
  std::thread::id Caller = std::this_thread::get_id();
  // Atomic because two loads that did overlap would set it from different threads, and the
  // exchange has to tell them apart.
  std::atomic<bool> Loading{false};
};

}  // namespace

TEST_F(ImportTest, BulkLoadsBatchesOf5000AndAnEmptyLastOne) {
  QByteArray csv = "id,name,note,amount,born\n";
  // Exactly one full batch: the end of the file is only noticed after the batch has gone out.
  for (int i = 1; i <= 5000; ++i)
    csv += QByteArray::number(i) + ",n" + QByteArray::number(i) + ",,1.5,2000-01-01\n";
  const QString file = FilePath(QStringLiteral("bulk.csv"));
  WriteFile(file, csv);
  auto side = OpenSide(QStringLiteral("sqlite"));
  TCountingLoader loader(side->Connection);
  // The steps of Import are done by hand here because the last check of the test calls RunImport
  // with the same columns.
  TImportTargetColumns columns;
  side->FillColumns(columns);
  QStringList sourceColumns;
  Engine.GetCSVOptions()->SetDelimiter(u',');
  Engine.GetSourceColumns(itCSV, file, 0, QString(), QString(), sourceColumns, true, teUTF8);
  AutoFillMapByIndex(&columns, sourceColumns);
  Engine.SetColumnMap(&columns);
  Engine.GetOptions()->SkipCount = 1;
  const TImportRunResult result =
      RunImport(iskBulk, &Engine, side->Connection, nullptr, &loader, side->ExtractImp.get(), &columns,
                side->Table, 0, teUTF8, QString(), QString(), file, itCSV);
  EXPECT_TRUE(result.Succeeded());
  // The rest after the full batch is empty, and it is still handed to the loader as a load of no
  // rows.
  EXPECT_EQ(loader.Loads, (QList<int>{5000, 0}));
  EXPECT_EQ(loader.Table, side->Table);
  EXPECT_EQ(loader.CharacterSet, QStringLiteral("UTF8"));
  EXPECT_EQ(loader.Columns.size(), 5);

  // Without the server's loader the rows go in as statements committed in batches.
  const TImportRunResult statements = Import(*side, file, teUTF8, nullptr, iskBulk);
  EXPECT_EQ(statements.Written, 5000);
  EXPECT_EQ(side->Rows(QStringLiteral("count(*)")), QStringList{QStringLiteral("5000")});
  // Only the statement and bulk kinds exist; another number is refused before it can pass for one
  // of them.
  EXPECT_THROW(RunImport(2, &Engine, side->Connection, nullptr, nullptr, side->ExtractImp.get(), &columns,
                         side->Table, 0, teUTF8, QString(), QString(), file, itCSV),
               Exception);
}

// A full batch loads on its own thread while the next batch is read; loads run one at a time and
// in order, each from its own whole data file, and a failed load stops the run naming its rows:
// the rows after it are never loaded.
TEST_F(ImportTest, BulkBatchesLoadBesideTheReadingInOrderAndAFailedOneNamesItsRows) {
  QByteArray csv = "id,name,note,amount,born\n";
  // Three full batches of 5000 and a rest of 2000.
  for (int i = 1; i <= 17000; ++i)
    csv += QByteArray::number(i) + ",n" + QByteArray::number(i) + ",,1.5,2000-01-01\n";
  const QString file = FilePath(QStringLiteral("bulk3.csv"));
  WriteFile(file, csv);
  auto side = OpenSide(QStringLiteral("sqlite"));
  // The rows in the table at each load's end (the count a user watches).
  QList<int> commits;
  // Collects the running totals; the callback stays set on the engine for all runs of this test.
  Engine.OnStatistics = [&](TImportEngine*, int inserted, int, int) { commits << inserted; };
  const auto run = [&](TCountingLoader& loader) {
    return Import(*side, file, teUTF8, nullptr, iskBulk, QString(), &loader);
  };

  TCountingLoader loader(side->Connection);
  const TImportRunResult result = run(loader);
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(result.Written, 17000);
  EXPECT_EQ(loader.Loads, (QList<int>{5000, 5000, 5000, 2000}));
  // The first id of each data file shows that batches neither overlap nor leave a gap, and that
  // they were loaded in order.
  EXPECT_EQ(loader.FirstIds, (QList<int>{1, 5001, 10001, 15001}));
  // The three full batches are loaded beside the reading, while the last part is loaded on the
  // reading thread itself when there is nothing left to read.
  EXPECT_EQ(loader.LoadsBesideTheReader, 3) << "the full batches were loaded on the reading thread";
  EXPECT_EQ(commits, (QList<int>{5000, 10000, 15000, 17000}));

  // The second load is a full batch that fails on its own thread; the fourth is the last part and
  // fails on the reading thread. Both errors have to reach the caller.
  for (const int failing : {2, 4}) {
    SCOPED_TRACE(failing);
    // A new loader for each round, since the number of the failing load is compared with all loads
    // it has recorded.
    TCountingLoader broken(side->Connection);
    broken.FailingLoad = failing;
    commits.clear();
    try {
      run(broken);
      ADD_FAILURE() << "the failed load was reported as done";
    } catch (const Exception& e) {
      const QString rows = failing == 2 ? QStringLiteral("Error while loading rows 5001 to 10000 into table ")
                                        : QStringLiteral("Error while loading the last rows into table ");
      EXPECT_TRUE(e.Message().startsWith(rows)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().endsWith(QStringLiteral("duplicate key value"))) << e.Message().toStdString();
    }
    EXPECT_EQ(broken.Loads.size(), failing) << "rows after the failed batch were loaded";
    // A total is reported only for a load that finished: one for the failure in the second load,
    // three for the failure in the fourth.
    EXPECT_EQ(commits, failing == 2 ? (QList<int>{5000}) : (QList<int>{5000, 10000, 15000}));
  }
}

// --- XML and DBF sources

namespace {

// A dBASE III table: ID N(5), NAME C(12), BORN D(8), OK L(1); the second record is deleted.
QByteArray DbfFile(const QByteArray& nameInCodePage) {
  struct TField {
    const char* Name;
    char Type;
    int Length;
  } fields[] = {{"ID", 'N', 5}, {"NAME", 'C', 12}, {"BORN", 'D', 8}, {"OK", 'L', 1}};
  // The leading 1 is the flag byte in front of each record, which makes 27 bytes.
  const int recordSize = 1 + 5 + 12 + 8 + 1;
  // A block of 32 bytes, one of 32 for each of the four fields, and the closing byte make 161.
  const int headerSize = 32 + 32 * 4 + 1;
  QByteArray header(32, '\0');
  header[0] = 0x03;
  header[4] = 3;  // records
  // Sizes are stored with the low byte first. The record size of 27 fits one byte, so its high
  // byte can stay zero.
  header[8] = char(headerSize & 0xFF);
  header[9] = char(headerSize >> 8);
  header[10] = char(recordSize);
  for (const TField& f : fields) {
    QByteArray d(32, '\0');
    // The name is laid over zero bytes, so what is left of its place is zero as the format wants.
    d.replace(0, int(strlen(f.Name)), f.Name);
    d[11] = f.Type;
    d[16] = char(f.Length);
    header += d;
  }
  header += '\r';
  const auto record = [](char flag, const QByteArray& id, const QByteArray& name, const QByteArray& born,
                         char ok) {
    // Numbers are padded on the left and texts on the right. The padding does not cut a longer
    // value, so an id over 5 bytes or a name over 12 would shift the rest of the record.
    return QByteArray(1, flag) + id.rightJustified(5, ' ') + name.leftJustified(12, ' ') + born +
           QByteArray(1, ok);
  };
  // The flag is a blank for a live record and an asterisk for a deleted one. The third record has
  // a blank date and a question mark for the logical value, the ways of this format to say that
  // there is none.
  return header + record(' ', "1", nameInCodePage, "19700131", 'T') +
         record('*', "2", "gone", "20000101", 'F') + record(' ', "3", "plain", "        ", '?') +
         QByteArray(1, 0x1A);
}

}  // namespace

TEST_F(ImportTest, XmlAttributesAndSubNodesIntoSQLite) {
  auto side = OpenSide(QStringLiteral("sqlite"));
  const QString attributes = FilePath(QStringLiteral("a.xml"));
  WriteFile(attributes,
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data>\n <items>\n"
                           "  <item id=\"1\" name=\"M&#252;ller &amp; Co\" born=\"1970-01-31\"/>\n"
                           "  <item id=\"2\" name=\"&lt;b&gt;\"/>\n </items>\n</data>\n")
                .toUtf8());
  TImportTargetColumns columns;
  side->FillColumns(columns);
  QStringList source;
  // Location 0 reads the attributes of the nodes the path leads to, and their names become the
  // source columns.
  ASSERT_TRUE(Engine.GetSourceColumns(itXML, attributes, 0, QString(), QStringLiteral("/data/items/item"),
                                      source, false, teUTF8));
  EXPECT_EQ(source, (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("born")}));
  AutoFillMapByName(&columns, source);
  Engine.SetColumnMap(&columns);
  TImportRunResult result =
      RunImport(iskStatements, &Engine, side->Connection, nullptr, nullptr, side->ExtractImp.get(), &columns,
                side->Table, 0, teUTF8, QString(), QStringLiteral("/data/items/item"), attributes, itXML);
  EXPECT_TRUE(result.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  // The entities arrive decoded, and the date attribute that the second item lacks becomes NULL.
  EXPECT_EQ(side->Rows(QStringLiteral("id, name, born")),
            (QStringList{QStringLiteral("1|Müller & Co|1970-01-31"), QStringLiteral("2|<b>|<null>")}));

  side->Connection->ExecSQL(QStringLiteral("DELETE FROM items"));
  const QString nodes = FilePath(QStringLiteral("n.xml"));
  WriteFile(nodes,
            "<rows><row><id>5</id><name>five</name></row><row><id>6</id><name>six</name></row></rows>");
  // Location 1 takes the values from the sub-nodes. The map from the attributes still fits,
  // because the sub-nodes have the same names.
  result = RunImport(iskStatements, &Engine, side->Connection, nullptr, nullptr, side->ExtractImp.get(),
                     &columns, side->Table, 1, teUTF8, QString(), QStringLiteral("/"), nodes, itXML);
  EXPECT_TRUE(result.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(side->Rows(QStringLiteral("id, name")),
            (QStringList{QStringLiteral("5|five"), QStringLiteral("6|six")}));

  // A document that breaks off is an error of the run, not a short import passing for whole.
  WriteFile(nodes, "<rows><row><id>7</id></row><row><id>8</id>");
  EXPECT_THROW(RunImport(iskStatements, &Engine, side->Connection, nullptr, nullptr, side->ExtractImp.get(),
                         &columns, side->Table, 1, teUTF8, QString(), QStringLiteral("/"), nodes, itXML),
               Exception);
}

TEST_F(ImportTest, DbfRecordsWithoutTheDeletedOne) {
  auto side = OpenSide(QStringLiteral("sqlite"));
  side->Connection->ExecSQL(QStringLiteral("ALTER TABLE items ADD COLUMN ok BOOLEAN"));
  const QString file = FilePath(QStringLiteral("t.dbf"));
  // "Zoë" in Windows-1252, the ANSI code page of older files.
  WriteFile(file, DbfFile(QByteArray("Zo\xEB")));
  TImportTargetColumns columns;
  side->FillColumns(columns);
  // SQLite gives no type for the empty result, so the column is marked as Boolean by hand.
  columns.Find(QStringLiteral("ok"))->DataType = ftBoolean;
  QStringList source;
  // The name field holds one byte for ë, so the text is right only if the file is read with the
  // ANSI code page.
  ASSERT_TRUE(Engine.GetSourceColumns(itDBF, file, 0, QString(), QString(), source, false, teAnsi));
  EXPECT_EQ(source, (QStringList{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("BORN"),
                                 QStringLiteral("OK")}));
  // The field names are in upper case and the table's in lower case, so the match has to ignore
  // case.
  AutoFillMapByName(&columns, source);
  Engine.SetColumnMap(&columns);
  const TImportRunResult result =
      RunImport(iskStatements, &Engine, side->Connection, nullptr, nullptr, side->ExtractImp.get(), &columns,
                side->Table, 0, teAnsi, QString(), QString(), file, itDBF);
  EXPECT_TRUE(result.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  // The deleted record is absent, and the third one has NULL for its blank date and its unknown
  // logical value. As plain strings a mismatch prints both sides readably.
  EXPECT_EQ(side->Rows(QStringLiteral("id, name, note, amount, born, ok")).join(u'/').toStdString(),
            "1|Zoë|<null>|<null>|1970-01-31|True/3|plain|<null>|<null>|<null>|<null>");

  // 100 bytes end inside the header, which takes 161, so the field list itself is cut off.
  WriteFile(file, DbfFile("x").left(100));
  EXPECT_THROW(RunImport(iskStatements, &Engine, side->Connection, nullptr, nullptr, side->ExtractImp.get(),
                         &columns, side->Table, 0, teAnsi, QString(), QString(), file, itDBF),
               EFileError);
}

TEST_F(ImportTest, XlsxWrittenByTheExportReadsBackIntoSQLite) {
  auto side = OpenSide(QStringLiteral("sqlite"));
  // The workbook comes from the program's own export of a source table.
  TOwned<TZeosConnection> source = ConnectSQLiteFile(FilePath(QStringLiteral("source.db")));
  source->ExecSQL(QStringLiteral("CREATE TABLE src (id INTEGER, name TEXT, amount TEXT, born DATE)"));
  // The values hold characters XML must escape, blanks at both ends of a text, and a missing date.
  source->ExecSQL(QStringLiteral(
      "INSERT INTO src VALUES (1, 'Müller & <Co>', '1234.5', '1970-01-31'), (2, '  two  ', '-0.25', NULL)"));
  auto dataset = source->CreateDataset();
  dataset->SetSQL(QStringLiteral("SELECT id, name, amount, born FROM src ORDER BY id"));
  dataset->SetUniDirectional(true);
  dataset->Execute(emOpen);
  ASSERT_FALSE(dataset->HasError()) << dataset->GetLastErrorMessage().toStdString();
  const QString file = FilePath(QStringLiteral("book.xlsx"));
  TExportEngine exporter;
  exporter.Execute(int(TDataExportType::Excel2007), dataset->GetNativeDataset(), file);
  // The source has been read to the end by the export, and from here on only the workbook file is
  // used.
  dataset->Close();

  QStringList sheets;
  Engine.GetDataSources(itXLSX, file, QString(), sheets);
  ASSERT_FALSE(sheets.isEmpty());
  TImportTargetColumns columns;
  side->FillColumns(columns);
  QStringList source_columns;
  ASSERT_TRUE(
      Engine.GetSourceColumns(itXLSX, file, 0, QString(), sheets.first(), source_columns, true, teUTF8));
  AutoFillMapByName(&columns, source_columns);
  // Columns of a sheet are referred to by letter: born is the fourth column exported, hence D.
  EXPECT_EQ(columns.Find(QStringLiteral("born"))->MapValue, QStringLiteral("D"))
      << source_columns.join(u',').toStdString();
  Engine.SetColumnMap(&columns);
  Engine.GetOptions()->SkipCount = 1;
  const TImportRunResult result =
      RunImport(iskStatements, &Engine, side->Connection, nullptr, nullptr, side->ExtractImp.get(), &columns,
                side->Table, 0, teUTF8, QString(), sheets.first(), file, itXLSX);
  EXPECT_TRUE(result.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  // The blanks around "two" survive, and note is NULL because the workbook has no such column.
  EXPECT_EQ(side->Rows(QStringLiteral("id, name, note, amount, born")).join(u'/').toStdString(),
            "1|Müller & <Co>|<null>|1234.5|1970-01-31/2|  two  |<null>|-0.25|<null>");
}

TEST_F(ImportTest, OnlyTheNullTextItselfIsNull) {
  // The null texts are markers: a name "Null" or a note "null" are data, only "NULL" (the null
  // text as written) and the empty value mean none.
  const QString file = FilePath(QStringLiteral("nulls.csv"));
  WriteFile(file, "id,name,note,amount,born\n1,Null,null,NULL,\n2,NULL,nUlL,,\n");
  auto side = OpenSide(QStringLiteral("sqlite"));
  const TImportRunResult result = Import(*side, file, teUTF8);
  EXPECT_TRUE(result.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  // The row numbers show the rule side by side: "Null" and "null" stay texts, NULL in the number
  // column and the empty date become NULL.
  EXPECT_EQ(side->Rows(QStringLiteral("id, name, note, amount, born")),
            (QStringList{QStringLiteral("1|Null|null|<null>|<null>"),
                         QStringLiteral("2|<null>|nUlL|<null>|<null>")}));
}

TEST_F(ImportTest, AQuoteNeverClosedIsAnErrorWithItsLine) {
  const QString file = FilePath(QStringLiteral("open.csv"));
  WriteFile(file,
            "id,name,note,amount,born\n1,a,,1,2000-01-01\n2,b,,2,2000-01-02\n3,\"never "
            "closed,,3,2000-01-03\n4,d\n");
  auto side = OpenSide(QStringLiteral("sqlite"));
  const TImportRunResult result = Import(*side, file, teUTF8);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.Written, 2);
  // One failure and not two: the swallowed line never became a record of its own. The two rows
  // before it stay.
  EXPECT_EQ(result.Failed, 1);
  EXPECT_TRUE(
      Engine.GetErrors().join(u'\n').contains(QStringLiteral("Unterminated quoted field starting at line 4")))
      << Engine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(side->Rows(QStringLiteral("id")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

// --- Excel 97-2003 workbooks, written by Python's xlwt

namespace {

// Writes the workbook: sheet "Items" in the layout of the CSV fixture's table (a text long enough
// to run across the shared strings' continuation records among them), sheet "Second" with the
// other kinds of cells.
void WriteXlsWorkbook(const QString& file) {
  // The long text is 9 characters repeated 1200 times, 10800 in all. With characters beyond
  // Latin-1 it takes two bytes for each, far more than the 8224 bytes one record of the format may
  // hold. In "Second" no cell is written in the row with index 6, so that an empty row can be told
  // from a record.
  static const char* const kScript = R"(
import sys, datetime, xlwt
wb = xlwt.Workbook(encoding='utf-8')
date = xlwt.easyxf(num_format_str='YYYY-MM-DD')
stamp = xlwt.easyxf(num_format_str='YYYY-MM-DD hh:mm:ss')
clock = xlwt.easyxf(num_format_str='hh:mm')
ws = wb.add_sheet('Items')
for c, h in enumerate(['id', 'name', 'note', 'amount', 'born']):
    ws.write(0, c, h)
rows = [(1, 'Müller & Søn – ünïcødé 日本', None, 1234.5, datetime.date(1970, 1, 31)),
        (2, "'); DROP TABLE items; --", 'x', 0.1, None),
        (3, 'Grüße 日本 ' * 1200, 'long', 12345678.125, datetime.date(2024, 2, 29))]
for r, row in enumerate(rows, 1):
    for c, v in enumerate(row):
        if v is None:
            continue
        ws.write(r, c, v, date) if isinstance(v, datetime.date) else ws.write(r, c, v)
ws = wb.add_sheet('Second')
ws.write(0, 0, 'k'); ws.write(0, 1, 'v')
ws.write(1, 0, True); ws.write(1, 1, False)
ws.write(2, 0, -7); ws.write(2, 1, -12.34)
ws.write(3, 0, 1e20); ws.write(3, 1, 0.1 + 0.2)
ws.write(4, 0, 45322 + 37230.5 / 86400, stamp)  # 2024-01-31 10:20:30.5 (xlwt drops fractions of dates)
ws.write(4, 1, datetime.time(6, 30), clock)
ws.write(5, 0, '', date); ws.write(5, 1, 'after blank')
ws.write(7, 0, 'last')
wb.save(sys.argv[1])
)";
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kScript), file});
  // A process that cannot be started also ends here, so a machine without this interpreter fails
  // the test and does not skip it.
  ASSERT_TRUE(python.waitForFinished(60000));
  // The script's error output goes into the message, which is the only way to see, for example,
  // that xlwt is not installed.
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

// Reads a sheet's columns A and B as "line:A|B" rows, NULL as <null>.
QStringList ReadSheet(const QString& file, const QString& sheet) {
  TQImport3XLS reader;
  reader.FileName = file;
  reader.DefaultSheetName = sheet;
  // Uses both ways to refer to a column: a bare letter, which takes the default sheet, and the
  // long form, which names its sheet itself.
  reader.Map = QStringList{QStringLiteral("a=A"), QStringLiteral("b=[%1]B-COLFINISH;").arg(sheet)};
  QStringList rows;
  // The callback receives the rows in place of a target table, so the reader is tested without any
  // conversion to column types.
  reader.OnUserDefinedImport = [&rows](TQImport3*, TQImportRow& row) {
    QStringList values;
    for (const TQImportRow::TValue& value : row.Values)
      values << (value.Missing ? QStringLiteral("<null>") : value.Text);
    // The values are appended after the number has been filled in, so a percent sign in a cell
    // cannot be taken for a placeholder.
    rows << QStringLiteral("%1:").arg(row.LineNumber) + values.join(u'|');
  };
  reader.Execute();
  return rows;
}

}  // namespace

TEST_F(ImportTest, XlsSheetsReadEveryValueExactlyIntoSQLite) {
  const QString file = FilePath(QStringLiteral("book.xls"));
  WriteXlsWorkbook(file);
  QStringList sheets;
  Engine.GetDataSources(itXLS, file, QString(), sheets);
  // The sheets are listed in the order of the workbook.
  EXPECT_EQ(sheets, (QStringList{QStringLiteral("Items"), QStringLiteral("Second")}));

  auto side = OpenSide(QStringLiteral("sqlite"));
  TImportTargetColumns columns;
  side->FillColumns(columns);
  QStringList sourceColumns;
  ASSERT_TRUE(
      Engine.GetSourceColumns(itXLS, file, 0, QString(), QStringLiteral("Items"), sourceColumns, true, 0));
  // The reference stands before the last equals sign here and the caption from the header row
  // behind it; the next step matches by that caption and stores the reference.
  EXPECT_EQ(sourceColumns.first(), QStringLiteral("[Items]A-COLFINISH;=id"));
  AutoFillMapByName(&columns, sourceColumns);
  EXPECT_EQ(columns.Find(QStringLiteral("born"))->MapValue, QStringLiteral("[Items]E-COLFINISH;"));
  Engine.SetColumnMap(&columns);
  Engine.GetOptions()->SkipCount = 1;
  const TImportRunResult result =
      RunImport(iskStatements, &Engine, side->Connection, nullptr, nullptr, side->ExtractImp.get(), &columns,
                side->Table, 0, 0, QString(), QStringLiteral("Items"), file, itXLS);
  EXPECT_TRUE(result.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(result.Written, 3);
  // Built by the same repetition as in the script, so a character lost at a record boundary makes
  // the texts differ.
  QString longText;
  for (int i = 0; i < 1200; ++i) longText += QStringLiteral("Grüße 日本 ");
  EXPECT_EQ(side->Rows(),
            (QStringList{QStringLiteral("1|Müller & Søn – ünïcødé 日本|<null>|1234.5|1970-01-31"),
                         QStringLiteral("2|'); DROP TABLE items; --|x|0.1|<null>"),
                         QStringLiteral("3|%1|long|12345678.125|2024-02-29").arg(longText)}));

  // The other sheet, cell kind by cell kind; empty rows are no records, blank cells NULL.
  EXPECT_EQ(ReadSheet(file, QStringLiteral("Second")),
            (QStringList{QStringLiteral("1:k|v"), QStringLiteral("2:1|0"), QStringLiteral("3:-7|-12.34"),
                         QStringLiteral("4:1e+20|0.30000000000000004"),
                         QStringLiteral("5:2024-01-31 10:20:30.500|06:30:00"),
                         QStringLiteral("6:<null>|after blank"), QStringLiteral("8:last|<null>")}));
}

// The script writes the header and then 512-byte sectors in a fixed order: the sector table, the
// directory, the table of the 64-byte mini sectors, and from sector 3 on the container holding
// them. Container sector i lies at 3 + i, so its chain entry is 4 + i, or the end mark for the
// last one. Moving a part means changing these numbers and the starts in the header and the
// directory entries.
TEST_F(ImportTest, XlsWithItsWorkbookInTheMiniStreamReads) {
  // A workbook stream below 4096 bytes lies in the compound document's mini stream; xlwt pads its
  // streams past that size, so the document is put together here around xlwt's workbook stream.
  static const char* const kScript = R"(
import struct, sys, xlwt
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('Tiny')
ws.write(0, 0, 'Zürich'); ws.write(0, 1, 42)
data = wb.get_biff_data()
assert len(data) < 4096
END, FREE, FATSECT, NOSTREAM = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
mini = (len(data) + 63) // 64
container = data + b'\0' * (mini * 64 - len(data))
container += b'\0' * (-len(container) % 512)
csect = len(container) // 512
fat = [FATSECT, END, END] + [4 + i if i + 1 < csect else END for i in range(csect)]
fat += [FREE] * (128 - len(fat))
minifat = [i + 1 if i + 1 < mini else END for i in range(mini)] + [FREE] * (128 - mini)
def entry(name, kind, child, start, size):
    n = name.encode('utf-16-le') + b'\0\0'
    return (n.ljust(64, b'\0') + struct.pack('<HBBIII', len(n), kind, 1, NOSTREAM, NOSTREAM, child)
            + b'\0' * 36 + struct.pack('<III', start, size, 0))
directory = entry('Root Entry', 5, 1, 3, len(container)) + entry('Workbook', 2, NOSTREAM, 0, len(data))
directory = directory.ljust(512, b'\0')
header = (b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + b'\0' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6)
          + b'\0' * 6 + struct.pack('<IIIIIIIII', 0, 1, 1, 0, 4096, 2, 1, END, 0)
          + struct.pack('<I', 0) + struct.pack('<I', FREE) * 108)
with open(sys.argv[1], 'wb') as f:
    f.write(header + struct.pack('<128I', *fat) + directory + struct.pack('<128I', *minifat) + container)
)";
  const QString file = FilePath(QStringLiteral("mini.xls"));
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kScript), file});
  ASSERT_TRUE(python.waitForFinished(60000));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  // Both cells come out only if the reader follows the chain of mini sectors inside the container
  // and not the ordinary sectors.
  EXPECT_EQ(ReadSheet(file, QStringLiteral("Tiny")), QStringList{QStringLiteral("1:Zürich|42")});
}

TEST_F(ImportTest, XlsThatIsCutOrNoWorkbookRaisesNamingTheFile) {
  const QString book = FilePath(QStringLiteral("book.xls"));
  WriteXlsWorkbook(book);
  QFile whole(book);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  const QString cut = FilePath(QStringLiteral("cut.xls"));
  const QString text = FilePath(QStringLiteral("text.xls"));
  // Two thirds of the file keep its beginning intact, so it is recognised as a compound document
  // and breaks off further on.
  WriteFile(cut, bytes.left(bytes.size() * 2 / 3));
  WriteFile(text, "id,name\n1,a\n");
  // Three ways to be no readable workbook: cut short, a text with the wrong extension, and no file
  // at all. Each has to raise the same kind of error.
  for (const QString& file : {cut, text, FilePath(QStringLiteral("missing.xls"))}) {
    try {
      ReadSheet(file, QStringLiteral("Second"));
      ADD_FAILURE() << "no error for " << file.toStdString();
    } catch (const EFileError& e) {
      EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
    }
  }
  // A sheet the workbook lacks.
  EXPECT_THROW(ReadSheet(book, QStringLiteral("Third")), Exception);
}

// --- ODBC sources (the drivers registered in the ODBC tests' throwaway configuration)

class ImportOdbcTest : public ImportTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Opens the import's ODBC connection to the target, with its credentials.
  static void Connect(const TODBCTarget& target, TADOConnectionWrapper& connection) {
    QString connectionString = target.ConnectionString;
    // Credentials are added only where the target has them; a driver without users gets the plain
    // connection string.
    if (!target.User.isEmpty()) connectionString += u';' + ODBCAttribute(QStringLiteral("UID"), target.User);
    if (!target.Password.isEmpty())
      connectionString += u';' + ODBCAttribute(QStringLiteral("PWD"), target.Password);
    connection.SetConnectionString(connectionString);
    connection.Reconnect();
  }
};

TEST_P(ImportOdbcTest, TableOfADataSourceArrivesValueByValue) {
  const TODBCTarget target = ODBCTarget(GetParam(), Folder);
  ODBC_REQUIRE_TARGET(target);
  TADOConnectionWrapper connection;
  Connect(target, connection);
  const bool maria = target.Name == "MariaDB";
  // The blanks in the name make it unusable without quotes, so each statement that reaches it has
  // to quote it.
  const QString table = maria ? QStringLiteral("`imp odbc src`") : QStringLiteral("\"imp odbc src\"");
  // SQLite would turn a decimal into a floating point number and lose digits of
  // 12345678901234.5678, so the amount is kept there as text.
  const QString amountType =
      target.Name == "SQLite" ? QStringLiteral("varchar(40)") : QStringLiteral("decimal(30,4)");
  TODBCConnection* odbc = connection.GetConnection();
  odbc->Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
  odbc->Execute(
      QStringLiteral("CREATE TABLE %1 (id int, name varchar(200), note varchar(500), amount %2, born date)")
          .arg(table, amountType));
  odbc->Execute(QStringLiteral("INSERT INTO %1 VALUES (1, 'Müller & Søn', NULL, '12345678901234.5678', "
                               "'1970-01-31'), (2, '''); DROP TABLE items; --', 'x', '-0.0100', NULL)")
                    .arg(table));
  // Drops the table when the test ends, also after a fatal assertion. It is declared after the
  // connection and is therefore destroyed before it.
  struct TDrop {
    TODBCConnection* Odbc;
    QString Table;
    ~TDrop() { Odbc->Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(Table)); }
  } drop{odbc, table};

  Engine.SetADOConnection(&connection);
  // MariaDB quotes names with backticks by default; for the other two the engine keeps the quotes
  // it starts with.
  if (maria) Engine.SetIdentifierQuotes(u'`', u'`');
  QStringList tables;
  Engine.GetDataSources(itODBC, QString(), QString(), tables);
  QString source;
  // Some drivers list a table with its schema in front, so only the end of the name is compared.
  for (const QString& name : tables)
    if (name.endsWith(QStringLiteral("imp odbc src"))) source = name;
  ASSERT_FALSE(source.isEmpty()) << tables.join(u',').toStdString();

  auto side = OpenSide(QStringLiteral("sqlite"));
  TImportTargetColumns columns;
  side->FillColumns(columns);
  QStringList sourceColumns;
  ASSERT_TRUE(Engine.GetSourceColumns(itODBC, QString(), 0, QString(), source, sourceColumns, true, 0));
  // Source and target columns stand in the same order, so the position is enough.
  AutoFillMapByIndex(&columns, sourceColumns);
  Engine.SetColumnMap(&columns);
  const TImportRunResult result =
      RunImport(iskStatements, &Engine, side->Connection, nullptr, nullptr, side->ExtractImp.get(), &columns,
                side->Table, 0, 0, QString(), source, QString(), itODBC);
  EXPECT_TRUE(result.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(side->Rows(), (QStringList{QStringLiteral("1|Müller & Søn|<null>|12345678901234.5678|1970-01-31"),
                                       QStringLiteral("2|'); DROP TABLE items; --|x|-0.01|<null>")}));

  // A query of the source's own in place of a table.
  TQImport3ODBC query(&connection);
  // The name field also takes a SELECT. The alias in it shows that the column names come from the
  // result and not from the table.
  query.TableName = QStringLiteral("SELECT name AS who, amount FROM %1 WHERE id = 2").arg(table);
  QStringList queryColumns;
  ASSERT_TRUE(query.GetColumnNames(queryColumns, true));
  EXPECT_EQ(queryColumns, (QStringList{QStringLiteral("who"), QStringLiteral("amount")}));

  // Floating point values in their shortest exact text, binary values as bytes, NULL as NULL.
  const QString dbl =
      maria ? QStringLiteral("DOUBLE")
            : (target.Name == "SQLite" ? QStringLiteral("REAL") : QStringLiteral("DOUBLE PRECISION"));
  // Each database has its own type and its own literal for the same three bytes, one of which is
  // zero and would end a C string.
  const QString binType = target.Name == "PostgreSQL" ? QStringLiteral("bytea") : QStringLiteral("blob");
  const QString bin =
      target.Name == "PostgreSQL" ? QStringLiteral("decode('00ff41', 'hex')") : QStringLiteral("X'00FF41'");
  const QString kinds = maria ? QStringLiteral("`imp odbc kinds`") : QStringLiteral("\"imp odbc kinds\"");
  odbc->Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kinds));
  odbc->Execute(QStringLiteral("CREATE TABLE %1 (f %2, g %2, b %3, n int)").arg(kinds, dbl, binType));
  TDrop dropKinds{odbc, kinds};
  odbc->Execute(QStringLiteral("INSERT INTO %1 VALUES (0.1, 1e300, %2, NULL)").arg(kinds, bin));
  // The name is given without quotes this time; the reader has to add them because of the blanks.
  query.TableName = QStringLiteral("imp odbc kinds");
  // The reader is used without the engine, so the engine's quote setting does not reach it and is
  // made here again.
  if (maria) query.FirstQuoteChar = query.LastQuoteChar = u'`';
  query.Map =
      QStringList{QStringLiteral("f=f"), QStringLiteral("g=g"), QStringLiteral("b=b"), QStringLiteral("n=n")};
  QStringList values;
  query.OnUserDefinedImport = [&values](TQImport3*, TQImportRow& row) {
    for (const TQImportRow::TValue& value : row.Values)
      values << (value.Missing  ? QStringLiteral("<null>")
                 : value.Binary ? QString::fromLatin1(value.Bytes.toHex())
                                : value.Text);
  };
  query.Execute();
  // 0.1 must not show the digits of its binary approximation, and the zero byte at the start of
  // the bytes must be kept.
  EXPECT_EQ(values.join(u'|').toStdString(), "0.1|1e+300|00ff41|<null>");
}

TEST_P(ImportOdbcTest, TableWhoseNameHoldsADotAndAQuoteIsReadWhole) {
  // The table list gives "schema.name"; the name's own dot must not split it into more parts,
  // nor its quote character end the quoted name early.
  const TODBCTarget target = ODBCTarget(GetParam(), Folder);
  ODBC_REQUIRE_TARGET(target);
  TADOConnectionWrapper connection;
  Connect(target, connection);
  const bool maria = target.Name == "MariaDB";
  const QChar quote = maria ? u'`' : u'"';
  // For MariaDB the name is imp.odbc `dot` with real backticks in it; for the others it has double
  // quotes in the same places.
  const QString name = QStringLiteral("imp.odbc %1dot%1").arg(quote);
  // Inside a quoted name the quote character is doubled, so the SQL form differs from the real
  // name.
  const QString sqlName = quote + QString(name).replace(quote, QString(2, quote)) + quote;
  TODBCConnection* odbc = connection.GetConnection();
  odbc->Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(sqlName));
  odbc->Execute(QStringLiteral("CREATE TABLE %1 (id int, name varchar(20))").arg(sqlName));
  // The guard captures the names by reference and runs before they and the connection are
  // destroyed.
  const auto drop =
      qScopeGuard([&] { odbc->Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(sqlName)); });
  odbc->Execute(QStringLiteral("INSERT INTO %1 VALUES (7, 'seven')").arg(sqlName));

  Engine.SetADOConnection(&connection);
  Engine.SetIdentifierQuotes(quote, quote);
  QStringList tables;
  Engine.GetDataSources(itODBC, QString(), QString(), tables);
  QString source;
  for (const QString& listed : tables)
    if (listed.endsWith(name)) source = listed;
  ASSERT_FALSE(source.isEmpty()) << tables.join(u',').toStdString();

  TQImport3ODBC reader(&connection);
  reader.FirstQuoteChar = reader.LastQuoteChar = quote;
  // The name is passed on just as the list gave it, schema included, which is what a user's choice
  // from the list would do.
  reader.TableName = source;
  reader.Map = QStringList{QStringLiteral("id=id"), QStringLiteral("name=name")};
  QStringList values;
  reader.OnUserDefinedImport = [&values](TQImport3*, TQImportRow& row) {
    for (const TQImportRow::TValue& value : row.Values) values << value.Text;
  };
  reader.Execute();
  EXPECT_EQ(values, (QStringList{QStringLiteral("7"), QStringLiteral("seven")}))
      << reader.SelectText().toStdString();
  // The name typed already quoted stands as typed; an unclosed quote is refused by name.
  values.clear();
  reader.TableName = sqlName;
  reader.Execute();
  EXPECT_EQ(values, (QStringList{QStringLiteral("7"), QStringLiteral("seven")}))
      << reader.SelectText().toStdString();
  // Opens with a quote that never closes. The error has to come when the statement is built,
  // before anything is sent to the server.
  reader.TableName = quote + QStringLiteral("imp.odbc");
  try {
    reader.SelectText();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(reader.TableName)) << e.Message().toStdString();
  }
}

// The tests compare the target's name with these texts to choose quotes and types, so the spelling
// matters.
INSTANTIATE_TEST_SUITE_P(Drivers, ImportOdbcTest, ::testing::Values("SQLite", "PostgreSQL", "MariaDB"));

TEST_F(ImportTest, BinarySourceValueIntoATextColumnFailsTheRowByName) {
  // The bytes of a BLOB have no text: written to a text column they would arrive as an empty text,
  // the value lost without a word. The row fails naming the column; the other rows arrive, and a
  // BLOB column takes the bytes as they are.
  const TODBCTarget target = ODBCTarget("SQLite", Folder);
  ODBC_REQUIRE_TARGET(target);
  TADOConnectionWrapper connection;
  connection.SetConnectionString(target.ConnectionString);
  connection.Reconnect();
  TODBCConnection* odbc = connection.GetConnection();
  odbc->Execute(QStringLiteral("DROP TABLE IF EXISTS imp_bin_src"));
  odbc->Execute(QStringLiteral("CREATE TABLE imp_bin_src (id int, note blob)"));
  const auto drop = qScopeGuard([&] { odbc->Execute(QStringLiteral("DROP TABLE IF EXISTS imp_bin_src")); });
  // One row has bytes and the other NULL: NULL fits a text column, so only the first may fail.
  odbc->Execute(QStringLiteral("INSERT INTO imp_bin_src VALUES (1, X'00FF41'), (3, NULL)"));

  auto side = OpenSide(QStringLiteral("sqlite"));
  TImportTargetColumns columns;
  side->FillColumns(columns);
  // Only id and note are mapped; the source has no other columns.
  columns.Find(QStringLiteral("id"))->MapValue = QStringLiteral("id");
  columns.Find(QStringLiteral("note"))->MapValue = QStringLiteral("note");
  Engine.SetADOConnection(&connection);
  Engine.SetColumnMap(&columns);
  const TImportRunResult result =
      RunImport(iskStatements, &Engine, side->Connection, nullptr, nullptr, side->ExtractImp.get(), &columns,
                side->Table, 0, 0, QString(), QStringLiteral("imp_bin_src"), QString(), itODBC);
  EXPECT_EQ(result.Written, 1);
  EXPECT_EQ(result.Failed, 1);
  EXPECT_EQ(side->Rows(QStringLiteral("id, note")), QStringList{QStringLiteral("3|<null>")});
  ASSERT_EQ(Engine.GetErrors().size(), 1);
  // The column is named in quotes, so the user can tell which one needs another type.
  EXPECT_TRUE(Engine.GetErrors()[0].contains(QStringLiteral("\"note\"")))
      << Engine.GetErrors()[0].toStdString();

  side->Connection->ExecSQL(QStringLiteral("ALTER TABLE items ADD COLUMN data BLOB"));
  TImportTargetColumns blobColumns;
  side->FillColumns(blobColumns);
  // Without this the column would not count as binary, because SQLite gives no type for the empty
  // result.
  blobColumns.Find(QStringLiteral("data"))->DataType = ftBlob;
  blobColumns.Find(QStringLiteral("id"))->MapValue = QStringLiteral("id");
  // The same source column as before now goes into the new column, while the table's own note
  // stays unmapped.
  blobColumns.Find(QStringLiteral("data"))->MapValue = QStringLiteral("note");
  // The row of id 3 is still there from the first run, and its key would be refused the second
  // time.
  side->Connection->ExecSQL(QStringLiteral("DELETE FROM items"));
  Engine.SetColumnMap(&blobColumns);
  const TImportRunResult blobs =
      RunImport(iskStatements, &Engine, side->Connection, nullptr, nullptr, side->ExtractImp.get(),
                &blobColumns, side->Table, 0, 0, QString(), QStringLiteral("imp_bin_src"), QString(), itODBC);
  EXPECT_TRUE(blobs.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  // hex gives an empty text for NULL in SQLite, which is why the second row ends after the bar and
  // does not show the mark for NULL.
  EXPECT_EQ(side->Rows(QStringLiteral("id, hex(data)")),
            (QStringList{QStringLiteral("1|00FF41"), QStringLiteral("3|")}));
}

TEST(ImportOdbcConnectionTest, DataSourcesAndAFailedReconnect) {
  // Called for its effect on the ODBC setup, so it has to come before the names are listed.
  ODBCTestConfigDir();
  const QStringList names = ODBCDataSourceNames();
  // The PostgreSQL source is expected only when its server is configured in the environment.
  if (!qEnvironmentVariable("DB2PCP_TEST_PG_HOST").isEmpty()) {
    EXPECT_TRUE(names.contains(QStringLiteral("db2pcp_pg"))) << names.join(u',').toStdString();
  }
  TADOConnectionWrapper connection;
  connection.SetConnectionString(QStringLiteral("DSN=db2pcp_no_such_source"));
  EXPECT_THROW(connection.Reconnect(), EODBCError);
  // After the failed attempt the connection counts as closed, so later code cannot take it for
  // usable.
  EXPECT_FALSE(connection.IsOpen());
}

// --- Access databases

// The fixture database, written by make_access_fixture.py from the file-format description (no
// tool here writes Access files). Its table "Items": ID, Price, Amount (currency), Born (date),
// Active, Name, Notes (memo), Picture (OLE).
QString WriteAccessFixture(const QString& file) {
  // Returns an empty text on success and the reason otherwise, so that the calling test can stop
  // with its own fatal assertion and show the reason.
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(TEST_SOURCE_DIR "/make_access_fixture.py"), file});
  // A process that never started, ran out of time or ended with an error code is treated alike.
  if (!python.waitForFinished(60000) || python.exitCode() != 0)
    return QStringLiteral("make_access_fixture.py failed: ") +
           QString::fromUtf8(python.readAllStandardError());
  return QString();
}

// The fixture's memos that do not fit their row: one on a long-value page of its own, one on three
// chained pages and longer in UTF-8 than the library's column buffer.
QString AccessLongMemo() {
  // 24 characters repeated 70 times are 1680 characters. Four of each 24 take two bytes in UTF-8,
  // so the text is 1960 bytes long there.
  return QStringLiteral("Ünïcödé long memo line. ").repeated(70);
}
QString AccessChainedMemo() {
  // 9 characters repeated 600 times and an ending of 3 make 5403 characters, or 16209 bytes in
  // UTF-8. The ending occurs nowhere else in the text, so a memo that lost its tail is noticed.
  return QStringLiteral("東京都の長いメモ。").repeated(600) + QStringLiteral("終わり");
}

// A value short enough for a failure message: long ones by their ends and length.
std::string Brief(const QString& value) {
  // A chained memo shows as its first 30 characters, the length 5403 and its last 20, enough to
  // see a cut or a wrong join.
  if (value.size() <= 80) return value.toStdString();
  return QStringLiteral("%1...(%2 characters)...%3")
      .arg(value.left(30))
      .arg(value.size())
      .arg(value.right(20))
      .toStdString();
}

TEST_F(ImportTest, AccessTableReadsEveryValueExactlyIntoSQLite) {
  if (!TADO_QImport3Access::Available()) GTEST_SKIP() << "built without libmdb";
  const QString file = FilePath(QStringLiteral("fixture.mdb"));
  const QString failure = WriteAccessFixture(file);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  QStringList tables;
  Engine.GetDataSources(itAccess, file, QString(), tables);
  // Only the user's table is listed, not the system tables an Access file also holds.
  EXPECT_EQ(tables, QStringList{QStringLiteral("Items")});

  // Value by value as the reader gives them: NULL as <null>, bytes in hex.
  TADO_QImport3Access reader;
  reader.FileName = file;
  reader.TableName = QStringLiteral("Items");
  // Each column is mapped to itself in the order of the expected values below.
  for (const char* name : {"ID", "Price", "Amount", "Born", "Active", "Name", "Notes", "Picture"})
    reader.Map << QStringLiteral("%1=%1").arg(QLatin1String(name));
  std::vector<QStringList> rows;
  reader.OnUserDefinedImport = [&rows](TQImport3*, TQImportRow& row) {
    QStringList values;
    for (const TQImportRow::TValue& value : row.Values)
      values << (value.Missing  ? QStringLiteral("<null>")
                 : value.Binary ? QString::fromLatin1(value.Bytes.toHex())
                                : value.Text);
    rows.push_back(values);
  };
  reader.Execute();
  // Two hex digits for each of 300 bytes, written as the callback writes binary values.
  const QString picture4 = QStringLiteral("01").repeated(300);
  // The largest amount is the highest a 64-bit count of ten-thousandths can express,
  // 9223372036854775807 divided by 10000. It has 19 digits, so a reader that went through a double
  // would change it.
  const std::vector<QStringList> expected = {
      {"1", "0.1", "12345.6789", "2024-02-29 13:45:30", "1", "Müller & Søn – 東京", "Line one\r\nLine two ✓",
       "00ff4110"},
      // Before 1899-12-30 the whole serial is negative and the time of day a positive fraction.
      {"2", "-2.5", "-0.0001", "1899-12-29 06:00:00", "0", "'); DROP TABLE items; --", AccessLongMemo(),
       "<null>"},
      // NULL text reads as empty text (the library gives both alike); a Boolean is never NULL.
      {"3", "<null>", "<null>", "<null>", "0", "", "", "<null>"},
      {"4", "12345678.125", "922337203685477.5807", "1800-01-01", "1", "x", AccessChainedMemo(), picture4},
  };
  // The sizes are checked with fatal assertions because the loops index both lists.
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), expected[i].size()) << "row " << i + 1;
    // The comparison is inside EXPECT_TRUE so that the message is made by Brief; EXPECT_EQ would
    // print the memos in full.
    for (qsizetype c = 0; c < rows[i].size(); ++c)
      EXPECT_TRUE(rows[i][c] == expected[i][c]) << "row " << i + 1 << " column " << c << ": "
                                                << Brief(rows[i][c]) << " <> " << Brief(expected[i][c]);
  }

  // Through the import into a SQLite table, read back as stored.
  auto side = OpenSide(QStringLiteral("sqlite"));
  // The columns have the types that keep each value as it is: text for the exact amount and for
  // dates before 1899, a blob for the picture.
  side->Connection->ExecSQL(
      QStringLiteral("CREATE TABLE acc (id INTEGER PRIMARY KEY, price REAL, amount TEXT, born TEXT, active "
                     "INTEGER, name TEXT, "
                     "notes TEXT, picture BLOB)"));
  TImportTargetColumns columns;
  columns.FillFromSQL(QStringLiteral("SELECT * FROM acc WHERE 1 = 0"), QStringList(), side->Connection);
  columns.Item(0)->KeyColumn = true;
  QStringList sourceColumns;
  ASSERT_TRUE(
      Engine.GetSourceColumns(itAccess, file, 0, QString(), QStringLiteral("Items"), sourceColumns, true, 0));
  AutoFillMapByName(&columns, sourceColumns);
  Engine.SetColumnMap(&columns);
  const TImportRunResult result =
      RunImport(iskStatements, &Engine, side->Connection, nullptr, nullptr, side->ExtractImp.get(), &columns,
                QStringLiteral("acc"), 0, 0, QString(), QStringLiteral("Items"), file, itAccess);
  EXPECT_TRUE(result.Succeeded()) << Engine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(result.Written, 4);
  TOwned<TEngQuery> query = side->Connection->CreateQuery();
  // quote shows how SQLite has stored a value: a number stands bare, a text in quotes, bytes as
  // X'...' and NULL as the word. An amount stored with the wrong type would be seen this way.
  query->SetSQL(
      QStringLiteral("SELECT id, quote(price), amount, born, active, quote(name), notes, quote(picture) FROM "
                     "acc ORDER BY id"));
  query->Open();
  std::vector<QStringList> stored;
  for (; !query->GetEof(); query->Next()) {
    QStringList values;
    for (int i = 0; i < query->GetFieldCount(); ++i) {
      QString text = QStringLiteral("<null>");
      // Here NULL has its own mark, for the columns that are selected without quote.
      if (!query->FieldIsNullByIndex(i)) query->GetFieldAsStringByIndex(i, text);
      values << text;
    }
    stored.push_back(values);
  }
  // In row 3 the reader gave empty texts for name and notes; the import stores them as NULL, since
  // empty values count as NULL by default.
  const std::vector<QStringList> expectedStored = {
      {"1", "0.1", "12345.6789", "2024-02-29 13:45:30", "1", "'Müller & Søn – 東京'",
       "Line one\r\nLine two ✓", "X'00FF4110'"},
      {"2", "-2.5", "-0.0001", "1899-12-29 06:00:00", "0", "'''); DROP TABLE items; --'", AccessLongMemo(),
       "NULL"},
      {"3", "NULL", "<null>", "<null>", "0", "NULL", "<null>", "NULL"},
      {"4", "12345678.125", "922337203685477.5807", "1800-01-01", "1", "'x'", AccessChainedMemo(),
       QStringLiteral("X'%1'").arg(picture4)},
  };
  ASSERT_EQ(stored.size(), expectedStored.size());
  for (size_t i = 0; i < stored.size(); ++i)
    for (qsizetype c = 0; c < stored[i].size(); ++c)
      EXPECT_TRUE(stored[i][c] == expectedStored[i][c])
          << "row " << i + 1 << " column " << c << ": " << Brief(stored[i][c]) << " <> "
          << Brief(expectedStored[i][c]);
}

TEST_F(ImportTest, AccessMemoWhosePagesAreMissingRaisesNamingColumnAndFile) {
  if (!TADO_QImport3Access::Available()) GTEST_SKIP() << "built without libmdb";
  const QString file = FilePath(QStringLiteral("cut.mdb"));
  const QString failure = WriteAccessFixture(file);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  // The last page of the fourth row's chained memo is gone: its value cannot be read whole.
  ASSERT_TRUE(QFile::resize(file, QFileInfo(file).size() - 4096));
  TADO_QImport3Access reader;
  reader.FileName = file;
  reader.TableName = QStringLiteral("Items");
  reader.Map = QStringList{QStringLiteral("ID=ID"), QStringLiteral("Notes=Notes")};
  QStringList ids;
  // Only the id is kept: the test asks which rows arrived, not what they hold.
  reader.OnUserDefinedImport = [&ids](TQImport3*, TQImportRow& row) { ids << row.Values[0].Text; };
  try {
    reader.Execute();
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    // The column and the file are both named, so the user knows which value is damaged and where.
    EXPECT_TRUE(e.Message().contains(u"\"Notes\"") && e.Message().contains(file))
        << e.Message().toStdString();
  }
  // The three rows before the damaged one were delivered, and the fourth was not passed on with a
  // shortened memo.
  EXPECT_EQ(ids, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(ImportTest, AccessFileThatIsNoDatabaseRaisesNamingTheFile) {
  const QString file = FilePath(QStringLiteral("data.mdb"));
  // The size is that of two pages, so the file is refused for its content and not for being too
  // short.
  WriteFile(file, QByteArray(8192, 'x'));
  QStringList tables;
  try {
    Engine.GetDataSources(itAccess, file, QString(), tables);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    // The test is not skipped in a build without the library: there the error has to say that the
    // import is unavailable, and otherwise it has to name the file.
    const QString expected =
        TADO_QImport3Access::Available()
            ? file
            : QStringLiteral("Microsoft Access import is not available on this platform");
    EXPECT_TRUE(e.Message().contains(expected)) << e.Message().toStdString();
  }
}
