// MS SQL storage: database files, filegroups, partition functions and schemes, the compression of
// partitioned tables and indexes, data space references and full-text catalogs. Catalog rows of a
// recorded 2008 R2 database (tests/fixtures/mssql/storage.sql) are loaded through the engine; the
// statements are compared with golden texts and cut at GO and classified by the module's statement
// parser.

#include "DBAMsSQLConnection.h"
#include "MetaServer.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLFiles.h"
#include "MsSQLFullText.h"
#include "MsSQLHost.h"
#include "MsSQLPartitions.h"
#include "MsSQLQueryManager.h"
#include "MsSQLServer.h"
#include "MsSQLStorage.h"
#include "SQLGrammarTestUtils.h"
#include "uDataFields.h"
#include "uException.h"
#include "uMSSql.h"
#include "uMsSQLConnectionOptions.h"
#include "uParser.h"
#include "uSAMsSQL.h"
#include "uVersion.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Tests query this recording with plain SELECTs, reshape the rows into the columns of the module's
// own catalog query and let Load replay them as that query's answer. The production loaders thus
// run on recorded data with no live server, and the script generators then work from objects in
// the same state as after a real load.
const QString kFixture = u"mssql/storage.sql"_s;

// The statements of a script as the module's parser cuts them at GO, each classified by the T-SQL
// statement grammar: "operation object-type name" for each.
QStringList Classified(const QString& script) {
  // Failures are recorded with EXPECT and ADD_FAILURE because gtest's ASSERT macros need a
  // function returning void. The loop therefore runs on and the result keeps one entry per
  // statement, so checks by position, such as the first five of a long script, stay aligned after
  // a parse error.
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  TGrammarParser* grammarParser = GrammarParserCache()->GetParser(TGrammarClass::Of<TSAMsSQLGrammar>());
  QStringList statements;
  for (int i = 0; i < parser.GetCount(); ++i) {
    const QString text = parser.GetStatement(i)->GetText().trimmed();
    // GO is a batch separator of the client tools and no T-SQL, so the grammar must not see it. A
    // statement that still ends in it was not cut where it should have been.
    EXPECT_FALSE(text.endsWith(u"GO"_s)) << text.toStdString();
    // A fresh grammar for each statement keeps the operation and name of the previous one from
    // showing up in the result of a statement that failed to parse.
    TSAMsSQLGrammar grammar;
    int reached = 0;
    QString operation, name;
    try {
      grammarParser->Parse(&grammar, text, reached);
      grammar.GetOperation(operation);
      grammar.GetObjectName(name);
    } catch (const Exception& error) {
      ADD_FAILURE() << error.Message().toStdString() << " at " << reached << ":\n" << text.toStdString();
    }
    EXPECT_FALSE(operation.isEmpty()) << text.toStdString();
    // The name comes back as written in the script, brackets included, hence entries such as
    // "ALTER DATABASE [sales]". For files and filegroups that is the database altered, not the
    // file or group inside it.
    statements << QStringList({operation, grammar.ObjectTypeText(grammar.GetObjectType()), name}).join(u' ');
  }
  return statements;
}

// Breaks go between the lines and none after the last. An empty entry makes a blank line: {"GO",
// "", "ALTER"} gives GO, a blank line, ALTER. An empty last entry therefore makes the text end in
// a line break.
QString Lines(std::initializer_list<const char*> lines) {
  QStringList list;
  for (const char* line : lines) list << QString::fromUtf8(line);
  return list.join(u"\r\n"_s);
}

QString Golden(const char* name) {
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/mssql/storage/") + QLatin1String(name));
  // A missing golden file does not stop the helper: the text stays empty, so the caller's
  // comparison fails as well, after this message has named the path.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  QString text = QString::fromUtf8(file.readAll());
  // The golden files keep plain line breaks; the scripts have the server's.
  text.replace(u"\r\n"_s, u"\n"_s);
  // Folding CRLF to LF beforehand matters when the files were checked out with CRLF; otherwise
  // this step would produce CR CR LF. Trimming removes the final newline of the file, which the
  // compared scripts do not have after their last GO.
  return text.trimmed().replace(u"\n"_s, u"\r\n"_s);
}

// Paragraphs are separated by one blank line. An empty text adds nothing, so an object without
// changes leaves no stray separator, and the first paragraph gets no leading one.
void AppendParagraph(QString& script, const QString& text) {
  if (text.isEmpty()) return;
  if (!script.isEmpty()) script += u"\r\n\r\n"_s;
  script += text;
}

// The column of the fixture result by name.
QVariant At(const TRecordedResult& result, const std::vector<QVariant>& row, const char* name) {
  // Columns and row values are parallel, so the index of the name is the index of the value. The
  // comparison respects case: the name has to match the column name or alias of the fixture's
  // SELECT exactly.
  for (size_t i = 0; i < result.Columns.size(); ++i)
    if (result.Columns[i].Name == QLatin1String(name)) return row[i];
  // An unknown column marks the test as failed and yields a null variant. Conversions of it give 0
  // or an empty string, so later mismatches in the same test may merely follow from this one.
  ADD_FAILURE() << name;
  return {};
}

// Gives each test a new database object named sales, set up as 2008 R2 with engine edition 3 and
// with empty storage lists. The object itself is not connected; Load opens a recorded connection
// for the time of one query. Tests fill the lists with Add for new objects or Load for existing
// ones, then compare the scripts these produce.
class MsStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manager is made current before the database exists and is withdrawn in TearDown after
    // the database is gone, so it is current for the whole life of the objects.
    SetCurrentClassManager(Manager.get());
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    Db->SetObjectName(u"sales"_s);
    // Version and edition are set by hand because no connection reports them. Queries and loaders
    // depend on them, so tests of another generation overwrite these values before they build a
    // query.
    Db->GetHost()->SetServerVersion(PackServerVersion(10, 50, 0, 0));
    Db->SetEngineEdition(3);
    // The assertions that follow guard the tests, which use these lists without checking. A fatal
    // failure in SetUp makes gtest skip the test body. The last one also fixes that the table
    // space list of this database is the filegroup list, which lets Load and Add create filegroups
    // through GetTableSpaces.
    Db->CreateStorageLists();
    ASSERT_NE(Db->GetDataFiles(), nullptr);
    ASSERT_NE(Db->GetPartitionFunctions(), nullptr);
    ASSERT_NE(Db->GetPartitionSchemes(), nullptr);
    ASSERT_NE(Db->GetFullTextCatalogs(), nullptr);
    ASSERT_NE(dynamic_cast<TMsFileGroups*>(Db->GetTableSpaces()), nullptr);
  }
  void TearDown() override {
    // Db points into this object and is dangling from here on; nothing may use it after the reset.
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }
  // Creates the object through the list, so the returned pointer is borrowed. Unlike the objects
  // from Load, it stays new and its original state is not stored.
  template <typename T>
  T* Add(TMetaObjectList* list, const QString& name) {
    auto* object = dynamic_cast<T*>(list->AddNew());
    EXPECT_NE(object, nullptr);
    object->SetObjectName(name);
    return object;
  }
  // The object as loaded: existing, no pending change.
  static void Loaded(TMetaObject* object) {
    // The state is stored last, after the flags are cleared, so that it describes an unchanged
    // object. Alter scripts depend on it: after renaming sales_2012 to sales_13, MODIFY FILE still
    // finds the file by its stored name sales_2012.
    object->SetNew(false);
    object->ClearChanges();
    object->StoreOriginalState();
  }
  static QString Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text;
  }
  // An empty text means there is nothing to change on the server; several tests rely on that.
  static QString Alter(TMetaObject* object) {
    QString text;
    object->GetAlterScript(text);
    return text;
  }
  // Answers the query with the rows and loads every row into a new item of the list.
  template <typename T>
  std::vector<T*> Load(TMetaObjectList* list, const QString& sql, const TRecordedResult& rows,
                       int flags = rfRows) {
    // The recorded server lives for this call and answers exactly the given text. Callers must
    // therefore pass the statement the query manager built for the current version and context,
    // not one of their own.
    TRecordedServer server({sMsDefaultDriver});
    server.On(sql).Returns(rows.Columns, rows.Rows);
    TOwned<TMsConnection> connection = ConnectMs(server);
    TOwned<TEngQuery> query = connection->CreateQuery();
    query->SetSQL(sql);
    query->Open();
    std::vector<T*> objects;
    // The item enters the list before its row is read. If LoadFromQuery raises, the exception
    // leaves the function and the unfinished item remains in the list, which is why the tests for
    // broken rows come after the checks that count or index items.
    for (; !query->GetEof(); query->Next()) {
      auto* object = dynamic_cast<T*>(list->AddNew());
      EXPECT_NE(object, nullptr);
      object->LoadFromQuery(query.get(), flags);
      Loaded(object);
      objects.push_back(object);
    }
    // The loaded objects outlive query and connection, since they belong to the list and hold
    // their values themselves.
    connection->Disconnect();
    return objects;
  }

  // Declared before Owned because members are destroyed in reverse order: the manager must outlast
  // the objects created through it.
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
};

// The file rows as the detail query of 2005 and later delivers them: pages turned into megabytes
// by the server's integer arithmetic, a percentage growth kept.
TRecordedResult FileRows() {
  // The LEFT JOIN keeps the log file, which belongs to no filegroup; an inner join would drop it
  // and leave two rows instead of three. The order by file_id fixes the positions the tests use:
  // data file, log, secondary file.
  const TRecordedResult raw = TRecordedFixture::Get(kFixture).Select(
      u"SELECT f.file_id, f.name, f.type, f.physical_name, g.name AS filegroup, f.is_percent_growth, "
      "f.growth, f.size, f.max_size FROM database_files f LEFT JOIN filegroups g "
      "ON g.data_space_id = f.data_space_id ORDER BY f.file_id"_s);
  // The rows below are pushed in the order of these columns. A test also addresses size by its
  // index 8, so a column inserted before it would shift that check.
  TRecordedResult rows;
  for (const char* column :
       {"oid int", "name nvarchar(128)", "type tinyint", "location nvarchar(260)", "comment nvarchar(4000)",
        "filegroup nvarchar(128)", "is_percent_growth bit", "growth int", "size int", "maxsize bigint"})
    rows.Columns.push_back(RecordedColumn(QString::fromLatin1(column)));
  // T-SQL integer division truncates toward zero: -1 pages give 0.
  const auto mb = [](qint64 pages) { return qint64(pages * 8 / 1024); };
  // Pages are 8 KB, so 1024 pages make 8 MB. The arithmetic has to be 64-bit: a log's limit of
  // 268435456 pages times 8 is 2147483648, one more than a 32-bit int holds, and gives 2097152 MB
  // after the division.
  for (const auto& row : raw.Rows) {
    const bool percent = At(raw, row, "is_percent_growth").toInt() == 1;
    const qint64 growth = At(raw, row, "growth").toLongLong();
    // Growth has two meanings, told apart by the flag. A percentage of 10 passes through as 10,
    // while 128 pages become 1 MB; converting the percentage as well would turn 10 into 0.
    rows.Rows.push_back({At(raw, row, "file_id"), At(raw, row, "name"), At(raw, row, "type"),
                         At(raw, row, "physical_name"), QVariant(), At(raw, row, "filegroup"),
                         qint64(percent), percent ? growth : mb(growth),
                         mb(At(raw, row, "size").toLongLong()), mb(At(raw, row, "max_size").toLongLong())});
  }
  return rows;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Files

TEST_F(MsStorage, NewFilesDefineThemselves) {
  auto* file = Add<TMsDataFile>(Db->GetDataFiles(), u"X"_s);
  file->SetLocation(u"D:\\Data\\X.ndf"_s);
  file->SetFileGroupStr(u"FG1"_s);
  // Default size and growth are left out; the maximum size of 10 MB is not the default size.
  EXPECT_EQ(Definition(file).toStdString(),
            Lines({"ALTER DATABASE [sales]", "ADD FILE", "(FILENAME = 'D:\\Data\\X.ndf',", "  NAME = [X],",
                   "  MAXSIZE = 10MB)", "TO FILEGROUP [FG1]", "GO"})
                .toStdString());

  // A log file: its default name, no filegroup clause even when one is named, a quote in the path
  // doubled and a bracket in the name doubled.
  auto* log = dynamic_cast<TMsDataFile*>(Db->GetDataFiles()->AddNew());
  // AddNew is called directly here, since Add would give the file a name and the point is to have
  // it choose its own.
  ASSERT_NE(log, nullptr);
  // The log flag is set before the default name is asked for, because the name sales_Log combines
  // the database's name with the file's role.
  log->SetLogFile(true);
  log->AssignDefaultName();
  EXPECT_EQ(log->GetName(), u"sales_Log"_s);
  EXPECT_TRUE(log->IsDefaultNamed());
  // Renaming ends the default naming. The bracket in the name shows the escaping: l]og is written
  // as [l]]og], since a single ] would close the identifier early.
  log->SetObjectName(u"l]og"_s);
  EXPECT_FALSE(log->IsDefaultNamed());
  log->SetLocation(u"D:\\O'Neil\\log.ldf"_s);
  log->SetFileGroupStr(u"FG1"_s);
  log->SetSize(20);
  log->SetUnlimited(true);
  // Growth is a plain number whose unit comes from this flag: with the percentage off, 5 is
  // written as 5MB.
  log->SetPercentGrowth(false);
  log->SetGrowth(5);
  EXPECT_EQ(
      Definition(log).toStdString(),
      Lines({"ALTER DATABASE [sales]", "ADD LOG FILE", "(FILENAME = 'D:\\O''Neil\\log.ldf',",
             "  NAME = [l]]og],", "  SIZE = 20MB,", "  MAXSIZE = UNLIMITED,", "  FILEGROWTH = 5MB)", "GO"})
          .toStdString());
  // Both scripts end in GO, so joining them gives two batches. ADD FILE and ADD LOG FILE are each
  // classified as ALTER DATABASE.
  EXPECT_EQ(Classified(Definition(file) + u"\r\n\r\n"_s + Definition(log)),
            QStringList({"ALTER DATABASE [sales]", "ALTER DATABASE [sales]"}));

  // Units a part does not take are refused, naming the file.
  EXPECT_THROW(file->SetSizeUnit(ssPercent), Exception);
  EXPECT_THROW(file->SetGrowthUnit(ssUnlimited), Exception);
}

TEST_F(MsStorage, FilesLoadFromTheCatalogAndChangeInPlace) {
  QString sql;
  // The text built here serves twice: as the statement the recorded server recognises and as the
  // query Load opens.
  GetMsQueryManager()->GetDataFilesQuery(Db, QString(), kMsDetailsFlag, sql);
  const auto files = Load<TMsDataFile>(Db->GetDataFiles(), sql, FileRows());
  ASSERT_EQ(files.size(), 3u);
  TMsDataFile* data = files[0];
  TMsDataFile* log = files[1];
  TMsDataFile* secondary = files[2];
  EXPECT_EQ(data->GetLocation(), u"D:\\Data\\sales.mdf"_s);
  // Sizes arrive in megabytes: 1024 recorded pages would give the 8 expected here.
  EXPECT_EQ(data->GetSize(), 8);
  EXPECT_FALSE(data->IsLogFile());
  // max_size -1 and a log's 268435456 pages (0 and 2097152 MB) are both no limit.
  EXPECT_TRUE(data->IsUnlimited());
  EXPECT_EQ(data->GetGrowth(), 1);
  EXPECT_FALSE(data->IsPercentGrowth());
  EXPECT_TRUE(log->IsLogFile());
  EXPECT_EQ(log->GetMaxSize(), 2097152);
  EXPECT_TRUE(log->IsUnlimited());
  EXPECT_TRUE(log->IsPercentGrowth());
  EXPECT_EQ(log->GetGrowth(), 10);
  EXPECT_EQ(log->GetFileTypeAsString(), u"Log"_s);
  EXPECT_EQ(secondary->GetFileGroupStr(), u"FG2012"_s);
  EXPECT_EQ(secondary->GetMaxSize(), 100);
  EXPECT_EQ(secondary->GetMaxSizeUnit(), int(ssMB));
  // Loading assigns many properties; Loaded clears the marks this leaves, so the alter scripts
  // below contain nothing but the edits made in this test.
  EXPECT_FALSE(secondary->IsModified());

  // The unlimited maximum size scripts as such.
  data->SetSize(20);
  // Size is the one part that differs from the stored state, so MAXSIZE and FILEGROWTH stay out of
  // the statement although the file has values for both.
  EXPECT_EQ(Alter(data).toStdString(),
            Lines({"ALTER DATABASE [sales]", "MODIFY FILE ( NAME = [sales],", "  SIZE = 20MB )", "GO"})
                .toStdString());
  // A rename travels in MODIFY FILE, with the name the server knows.
  secondary->SetObjectName(u"sales_13"_s);
  EXPECT_EQ(Alter(secondary).toStdString(),
            Lines({"ALTER DATABASE [sales]", "MODIFY FILE ( NAME = [sales_2012],", "  NEWNAME = [sales_13] )",
                   "GO"})
                .toStdString());
  // The rename has already gone into MODIFY FILE as NEWNAME. A separate rename script would repeat
  // it with an old name the server no longer knows, so it has to be empty for files.
  QString rename;
  secondary->GetRenameScript(rename);
  EXPECT_TRUE(rename.isEmpty());
  // The limit is lifted from unlimited to a number in two steps, the flag and then the value. They
  // result in one MAXSIZE clause, and the percentage growth, being unchanged, is not written.
  log->SetUnlimited(false);
  log->SetMaxSize(500);
  EXPECT_EQ(Alter(log).toStdString(), Lines({"ALTER DATABASE [sales]", "MODIFY FILE ( NAME = [sales_log],",
                                             "  MAXSIZE = 500MB )", "GO"})
                                          .toStdString());
  // Asking for an alter script does not use up the changes: both scripts were already produced
  // above and come out again here.
  EXPECT_EQ(Classified(Alter(data) + u"\r\n\r\n"_s + Alter(secondary)),
            QStringList({"ALTER DATABASE [sales]", "ALTER DATABASE [sales]"}));

  QString drop;
  // The drop script uses the current name sales_13, while MODIFY FILE had to address the file by
  // its stored name.
  secondary->GetDropScript(drop, false);
  EXPECT_EQ(drop.toStdString(),
            Lines({"ALTER DATABASE [sales]", "  REMOVE FILE [sales_13]", "GO"}).toStdString());

  // A row without a column the loader needs, or with a size that is no number, raises.
  TRecordedResult broken = FileRows();
  // Index 8 is the size column. Its declared type is changed together with the value, so that the
  // text reaches the loader instead of failing as a value that does not fit an int column.
  broken.Rows[0][8] = u"big"_s;
  broken.Columns[8] = RecordedColumn(u"size nvarchar(10)"_s);
  EXPECT_THROW(Load<TMsDataFile>(Db->GetDataFiles(), sql, broken), EDatabaseError);
}

TEST_F(MsStorage, PrimaryFilesAndCopies) {
  auto* first = Add<TMsDataFile>(Db->GetDataFiles(), u"sales"_s);
  first->SetLocation(u"D:\\Data\\sales.MDF"_s);
  first->SetPrimaryFile(true);
  // A database cannot exist without its primary data file, so this one refuses to be dropped.
  EXPECT_FALSE(first->CanDrop());
  // A second file copied from the primary one is a secondary file: .ndf, and droppable.
  auto* second = Add<TMsDataFile>(Db->GetDataFiles(), u"sales2"_s);
  second->Assign(first);
  second->SetObjectName(u"sales2"_s);
  // Assign has brought over the primary file's path; AfterCopy does the correction. It keeps
  // folder and base name and replaces the extension, recognising .MDF in capitals too, which gives
  // sales.ndf.
  second->AfterCopy();
  EXPECT_EQ(second->GetLocation(), u"D:\\Data\\sales.ndf"_s);
  EXPECT_TRUE(second->CanDrop());
  // A log file keeps its extension.
  auto* log = Add<TMsDataFile>(Db->GetDataFiles(), u"sales_log"_s);
  log->SetLogFile(true);
  log->SetLocation(u"D:\\Data\\sales.ldf"_s);
  log->AfterCopy();
  EXPECT_EQ(log->GetLocation(), u"D:\\Data\\sales.ldf"_s);

  // The PRIMARY specifications of CREATE DATABASE, the log's apart.
  QString specs;
  // Neither data file was assigned a filegroup, yet both count as PRIMARY, and the lower-case
  // argument finds them. The specifications are joined by commas with none after the last, ready
  // to stand after ON in CREATE DATABASE.
  static_cast<TMsDataFiles*>(Db->GetDataFiles())->GetFileSpecs(u"primary"_s, specs);
  EXPECT_EQ(specs.toStdString(),
            Lines({"(FILENAME = 'D:\\Data\\sales.MDF',", "  NAME = [sales],", "  MAXSIZE = 10MB),",
                   "(FILENAME = 'D:\\Data\\sales.ndf',", "  NAME = [sales2],", "  MAXSIZE = 10MB)"})
                .toStdString());
  // The call replaces the text left in specs by the first one and does not append to it. It yields
  // the log file alone, since LOG ON takes its own list.
  static_cast<TMsDataFiles*>(Db->GetDataFiles())->GetFileSpecs(QString(), specs);
  EXPECT_EQ(specs.toStdString(),
            Lines({"(FILENAME = 'D:\\Data\\sales.ldf',", "  NAME = [sales_log],", "  MAXSIZE = 10MB)"})
                .toStdString());
}

// A new database's CREATE DATABASE takes its PRIMARY files and log files from the file list; the server
// takes one primary data file, so a second .MDF becomes .ndf.
TEST_F(MsStorage, CreateDatabaseWritesItsFiles) {
  // Being new selects the form of the script: a new database writes its PRIMARY and log files,
  // while an existing one also scripts its other filegroups.
  Db->SetNew(true);
  auto* first = Add<TMsDataFile>(Db->GetDataFiles(), u"sales"_s);
  first->SetLocation(u"D:\\Data\\sales.MDF"_s);
  auto* second = Add<TMsDataFile>(Db->GetDataFiles(), u"sales2"_s);
  // Two PRIMARY files now end in .MDF. The first in list order keeps the extension, so the order
  // in which files are added decides which one is the primary file.
  second->SetLocation(u"D:\\Data\\sales2.MDF"_s);
  second->SetSize(20);
  auto* other = Add<TMsDataFile>(Db->GetDataFiles(), u"other"_s);
  other->SetLocation(u"D:\\Data\\other.mdf"_s);
  other->SetFileGroupStr(u"FG1"_s);
  auto* log = dynamic_cast<TMsDataFile*>(Db->GetDataFiles()->AddNew());
  ASSERT_NE(log, nullptr);
  log->SetLogFile(true);
  log->AssignDefaultName();
  log->SetLocation(u"D:\\Logs\\sales_Log.ldf"_s);
  QString script;
  // Building the script also corrects the file object itself: the check of second's location
  // further down sees the .ndf path, although nothing but this call has touched it.
  Db->GetDefinition(script);
  // Only the beginning is compared, as more statements may follow the CREATE DATABASE. The empty
  // last entry demands a line break after GO, so that it stands as a line of its own.
  EXPECT_TRUE(script.startsWith(
      Lines({"CREATE DATABASE [sales]", "ON", "(FILENAME = 'D:\\Data\\sales.MDF',", "  NAME = [sales],",
             "  MAXSIZE = 10MB),", "(FILENAME = 'D:\\Data\\sales2.ndf',", "  NAME = [sales2],",
             "  SIZE = 20MB,", "  MAXSIZE = 10MB)", "LOG ON", "(FILENAME = 'D:\\Logs\\sales_Log.ldf',",
             "  NAME = [sales_Log],", "  MAXSIZE = 10MB)", "GO", ""})))
      << script.toStdString();
  EXPECT_EQ(second->GetLocation(), u"D:\\Data\\sales2.ndf"_s);
  // A file of another filegroup is no PRIMARY file, and a log file names no filegroup.
  EXPECT_EQ(other->GetLocation(), u"D:\\Data\\other.mdf"_s);
  EXPECT_FALSE(script.contains(u"other"_s));
  EXPECT_FALSE(script.contains(u"FILEGROUP"_s));
  // value(0) gives an empty string when the script held no statement, so the comparison fails
  // cleanly instead of reading past the end of the list.
  EXPECT_EQ(Classified(script).value(0), u"CREATE DATABASE [sales]"_s);
}

// An existing database scripts every part of its files, then adds its other filegroups and their files.
TEST_F(MsStorage, CreateScriptOfAnExistingDatabase) {
  QString sql;
  GetMsQueryManager()->GetDataFilesQuery(Db, QString(), kMsDetailsFlag, sql);
  Load<TMsDataFile>(Db->GetDataFiles(), sql, FileRows());
  // With nullptr in place of a single filegroup the query covers all groups of the database.
  GetMsQueryManager()->GetTableSpacesQuery(nullptr, Db, {}, kMsDetailsFlag, sql);
  const TRecordedResult raw = TRecordedFixture::Get(kFixture).Select(
      u"SELECT data_space_id, name, is_default, is_read_only, type FROM filegroups ORDER BY data_space_id"_s);
  TRecordedResult rows;
  for (const char* column : {"oid int", "name nvarchar(128)", "is_default bit", "is_read_only bit",
                             "comment nvarchar(4000)", "contains_file_stream bit", "filecount int"})
    rows.Columns.push_back(RecordedColumn(QString::fromLatin1(column)));
  // The type FD marks a filegroup for FILESTREAM data; the comparison turns it into the 0 or 1 of
  // contains_file_stream. The file count is a constant 1, since no check of this test looks at it.
  for (const auto& row : raw.Rows)
    rows.Rows.push_back({At(raw, row, "data_space_id"), At(raw, row, "name"), At(raw, row, "is_default"),
                         At(raw, row, "is_read_only"), QVariant(), qint64(At(raw, row, "type") == u"FD"_s),
                         qint64(1)});
  Load<TMsFileGroup>(Db->GetTableSpaces(), sql, rows);
  // The database object itself must count as existing too. This makes GetDefinition write the
  // files in full and go on to the other filegroups, in contrast to the test of a new database.
  Loaded(Db);
  QString script;
  Db->GetDefinition(script);
  // The options script follows.
  EXPECT_TRUE(script.startsWith(Golden("create_database.sql") + u"\r\n\r\nUSE master\r\nGO"_s))
      << script.toStdString();
  const QStringList statements = Classified(script);
  // The options after USE master belong to the rest of the script and are left open here. Taking
  // the first five statements still shows that the switch to master comes after the files and
  // filegroups.
  EXPECT_EQ(statements.mid(0, 5),
            QStringList({"CREATE DATABASE [sales]", "ALTER DATABASE [sales]", "ALTER DATABASE [sales]",
                         "ALTER DATABASE [sales]", "USE DATABASE master"}));
}

// ---------------------------------------------------------------------------------------------------
// Filegroups

TEST_F(MsStorage, FileGroups) {
  QString sql;
  GetMsQueryManager()->GetTableSpacesQuery(nullptr, Db, {}, kMsDetailsFlag, sql);
  const TRecordedResult raw = TRecordedFixture::Get(kFixture).Select(
      u"SELECT data_space_id, name, is_default, is_read_only, type FROM filegroups ORDER BY name"_s);
  TRecordedResult rows;
  for (const char* column : {"oid int", "name nvarchar(128)", "is_default bit", "is_read_only bit",
                             "comment nvarchar(4000)", "contains_file_stream bit", "filecount int"})
    rows.Columns.push_back(RecordedColumn(QString::fromLatin1(column)));
  for (const auto& row : raw.Rows)
    rows.Rows.push_back({At(raw, row, "data_space_id"), At(raw, row, "name"), At(raw, row, "is_default"),
                         At(raw, row, "is_read_only"), QVariant(), qint64(At(raw, row, "type") == u"FD"_s),
                         qint64(1)});
  const auto groups = Load<TMsFileGroup>(Db->GetTableSpaces(), sql, rows);
  ASSERT_EQ(groups.size(), 3u);
  // The positions follow from ORDER BY name: Docs, FG2012, PRIMARY.
  TMsFileGroup* docs = groups[0];
  TMsFileGroup* fg2012 = groups[1];
  TMsFileGroup* primary = groups[2];
  EXPECT_TRUE(docs->ContainsFileStream());
  EXPECT_TRUE(fg2012->IsReadOnly());
  EXPECT_TRUE(primary->IsDefault());
  EXPECT_TRUE(primary->IsPrimary());

  // PRIMARY stays; a group of that name in another case is an ordinary one.
  EXPECT_FALSE(primary->CanDrop());
  EXPECT_FALSE(primary->CanRename());
  // The comparison with PRIMARY respects case, in contrast to the file list's lookup by filegroup
  // name. Dropping and renaming therefore stay possible for this group.
  auto* lower = Add<TMsFileGroup>(Db->GetTableSpaces(), u"primary"_s);
  EXPECT_TRUE(lower->CanDrop());
  EXPECT_TRUE(lower->CanRename());
  // The group is checked a second time as an existing one, which shows that renaming is allowed
  // because of its name and not merely because it was still new.
  Loaded(lower);
  EXPECT_TRUE(lower->CanRename());

  EXPECT_EQ(Definition(docs).toStdString(),
            Lines({"ALTER DATABASE [sales]", "  ADD FILEGROUP [Docs]", "  CONTAINS FILESTREAM", "GO"})
                .toStdString());
  // SQL Server does not let the PRIMARY filegroup be made read-only, so the change yields no
  // statement rather than one the server would refuse.
  primary->SetIsReadOnly(true);
  EXPECT_TRUE(Alter(primary).isEmpty());
  // MODIFY FILEGROUP takes one option at a time, so two changed marks give two statements, each
  // with its own GO. The access mode is written before the default mark, whatever the order of the
  // setters.
  fg2012->SetIsReadOnly(false);
  fg2012->SetIsDefault(true);
  EXPECT_EQ(Alter(fg2012).toStdString(),
            Lines({"ALTER DATABASE [sales]", "  MODIFY FILEGROUP [FG2012] READWRITE", "GO", "",
                   "ALTER DATABASE [sales]", "  MODIFY FILEGROUP [FG2012] DEFAULT", "GO"})
                .toStdString());
  QString text;
  // Filegroups have a rename script of their own, unlike files. The old name comes from the stored
  // state, and the new name F]Y is written as [F]]Y].
  fg2012->SetObjectName(u"F]Y"_s);
  fg2012->GetRenameScript(text);
  EXPECT_EQ(
      text.toStdString(),
      Lines({"ALTER DATABASE [sales]", "  MODIFY FILEGROUP [FG2012] NAME = [F]]Y]", "GO"}).toStdString());
  // The variable still holds the rename script; the drop script replaces it, so the classification
  // below sees one drop statement after the definition.
  docs->GetDropScript(text, false);
  EXPECT_EQ(text.toStdString(),
            Lines({"ALTER DATABASE [sales]", "  REMOVE FILEGROUP [Docs]", "GO"}).toStdString());
  EXPECT_EQ(Classified(Definition(docs) + u"\r\n\r\n"_s + text),
            QStringList({"ALTER DATABASE [sales]", "ALTER DATABASE [sales]"}));
}

// ---------------------------------------------------------------------------------------------------
// Partitioning

TEST_F(MsStorage, PartitionFunctionsOfEachValueKind) {
  // The cases differ in how a boundary value is written. An int stays bare; for nvarchar the
  // declared type decides, so 10 becomes '10' and O'B becomes 'O''B'; a datetime given as a
  // CONVERT expression passes through unchanged. RANGE without a side means LEFT in T-SQL, and the
  // blank left before the line break is part of the expected text.
  struct TCase {
    const char* Type;
    std::vector<const char*> Values;
    bool Right;
    const char* Expected;
  } const cases[] = {
      {"int",
       {"10", "20"},
       false,
       "CREATE PARTITION FUNCTION [pf](int)\r\n  AS RANGE \r\n  FOR VALUES (10, 20)\r\nGO"},
      {"nvarchar(10)",
       {"10", "O'B"},
       true,
       "CREATE PARTITION FUNCTION [pf](nvarchar(10))\r\n  AS RANGE RIGHT\r\n  FOR VALUES ('10', "
       "'O''B')\r\nGO"},
      {"datetime",
       {"CONVERT(datetime, '2008-01-01')"},
       false,
       "CREATE PARTITION FUNCTION [pf](datetime)\r\n  AS RANGE \r\n  FOR VALUES (CONVERT(datetime, "
       "'2008-01-01'))\r\nGO"},
  };
  for (const TCase& c : cases) {
    auto* function = Add<TMsPartitionFunction>(Db->GetPartitionFunctions(), u"pf"_s);
    function->SetDataType(QString::fromLatin1(c.Type));
    function->SetRightBounded(c.Right);
    for (const char* value : c.Values) function->AddRange(QString::fromUtf8(value));
    EXPECT_EQ(Definition(function).toStdString(), c.Expected) << c.Type;
    EXPECT_EQ(Classified(Definition(function)), QStringList({"CREATE PARTITION FUNCTION [pf]"})) << c.Type;
    // Removing the function takes it out of the list, so the next case can create another one
    // named pf without a duplicate beside it.
    delete function;
  }
}

TEST_F(MsStorage, PartitionFunctionsAndSchemesFromTheCatalog) {
  // Replaces the declared type of the named columns and leaves the others, as well as the row
  // values, as they were. The result is taken by value, so the caller's recording is not changed.
  const auto retype = [](TRecordedResult rows, const std::map<QString, QString>& types) {
    for (TRecordedColumn& column : rows.Columns)
      if (const auto it = types.find(column.Name); it != types.end())
        column = RecordedColumn(column.Name, it->second);
    return rows;
  };
  QString sql;
  GetMsQueryManager()->GetPartitionFunctionsQuery(nullptr, Db, kMsDetailsFlag, sql);
  EXPECT_TRUE(sql.contains(u"sys.partition_functions o"_s));
  // The aliases are the names the loader reads. In SQL Server max_length counts bytes and nvarchar
  // takes two for a character, so an nvarchar(10) parameter has length 20 in the catalog, while
  // GetDataType has to give back 10.
  const auto functions = Load<TMsPartitionFunction>(
      Db->GetPartitionFunctions(), sql,
      TRecordedFixture::Get(kFixture).Select(
          u"SELECT f.function_id AS oid, f.name AS name, f.boundary_value_on_right AS right_bounded, "
          "t.name AS typename, p.max_length AS length, p.precision AS size, p.scale AS prec "
          "FROM partition_functions f JOIN partition_parameters p ON p.function_id = f.function_id "
          "AND p.parameter_id = 1 JOIN types t ON t.user_type_id = p.user_type_id ORDER BY f.name"_s));
  ASSERT_EQ(functions.size(), 2u);
  // Ordering by name puts pfCodes before pfYears.
  TMsPartitionFunction* codes = functions[0];
  TMsPartitionFunction* years = functions[1];
  EXPECT_EQ(codes->GetDataType(), u"nvarchar(10)"_s);
  EXPECT_FALSE(codes->IsRightBounded());
  EXPECT_EQ(years->GetDataType(), u"int"_s);
  EXPECT_TRUE(years->IsRightBounded());

  // The function rows carry no boundaries, so these come from a second query per function. The
  // order by boundary_id matters: the position in the list is the position of the boundary, and
  // from it follow the partitions and their captions.
  for (TMsPartitionFunction* function : functions) {
    GetMsQueryManager()->GetPartitionRangesQuery(function, Db, sql);
    Load<TMsPartitionRange>(
        function->GetRanges(), sql,
        TRecordedFixture::Get(kFixture).Select(
            u"SELECT v.value AS name FROM partition_range_values v JOIN partition_functions f "
            "ON f.function_id = v.function_id WHERE f.name = '%1' AND v.parameter_id = 1 "
            "ORDER BY v.boundary_id"_s.arg(function->GetName())));
  }
  EXPECT_EQ(years->GetRangeValues(), QStringList({"2012", "2013"}));
  EXPECT_EQ(
      Definition(codes).toStdString(),
      "CREATE PARTITION FUNCTION [pfCodes](nvarchar(10))\r\n  AS RANGE \r\n  FOR VALUES ('K', 'O''B')\r\nGO");

  // Merging 2012 and splitting at 2014, in list order.
  dynamic_cast<TMetaObject*>(years->GetRanges()->GetItem(0))->SetDeleted(true);
  // A value marked as deleted stays in the list and becomes a MERGE; an added one is new and
  // becomes a SPLIT. The list now holds 2012 (deleted), 2013 and 2014, and the unchanged 2013
  // produces nothing. T-SQL takes one boundary per ALTER PARTITION FUNCTION, hence two statements.
  years->AddRange(u"2014"_s);
  EXPECT_EQ(Alter(years).toStdString(),
            Lines({"ALTER PARTITION FUNCTION [pfYears]()", "  MERGE RANGE (2012)", "GO", "",
                   "ALTER PARTITION FUNCTION [pfYears]()", "  SPLIT RANGE (2014)", "GO"})
                .toStdString());
  EXPECT_EQ(Classified(Alter(years)),
            QStringList({"ALTER PARTITION FUNCTION [pfYears]", "ALTER PARTITION FUNCTION [pfYears]"}));
  // Both edits are undone before the scheme is loaded: 2012 is restored and 2014, at index 2,
  // removed. With 2014 left in, the scheme below would have four partitions instead of three.
  dynamic_cast<TMetaObject*>(years->GetRanges()->GetItem(0))->SetDeleted(false);
  delete years->GetRanges()->GetItem(2);

  // The scheme over pfYears: three partitions and the next-used entry.
  GetMsQueryManager()->GetPartitionSchemesQuery(nullptr, Db, kMsDetailsFlag, sql);
  const auto schemes =
      Load<TMsPartitionScheme>(Db->GetPartitionSchemes(), sql,
                               TRecordedFixture::Get(kFixture).Select(
                                   u"SELECT s.data_space_id AS oid, s.name AS name, f.name AS funcname "
                                   "FROM partition_schemes s JOIN partition_functions f "
                                   "ON f.function_id = s.function_id"_s));
  ASSERT_EQ(schemes.size(), 1u);
  TMsPartitionScheme* scheme = schemes[0];
  // The row gives just the name pfYears, which resolves to the object in the database's list. The
  // functions must therefore be loaded before a scheme is asked for its function.
  EXPECT_EQ(scheme->GetFunction(), years);
  GetMsQueryManager()->GetPartitionFileGroupsQuery(scheme, Db, sql);
  // The destination number is an integer in the catalog but serves as the item's name, so its
  // column is declared as text.
  const TRecordedResult groupRows =
      retype(TRecordedFixture::Get(kFixture).Select(
                 u"SELECT d.destination_id AS name, g.name AS file_group_name "
                 "FROM destination_data_spaces d JOIN filegroups g "
                 "ON g.data_space_id = d.data_space_id ORDER BY d.destination_id"_s),
             {{u"name"_s, u"nvarchar(10)"_s}});
  Load<TMsPartitionFileGroup>(scheme->GetFileGroups(), sql, groupRows);
  // Matches the loaded groups to the partitions of the function. Two boundaries make three
  // partitions, and the next-used entry is the fourth item; the captions come from the boundaries,
  // so these have to be loaded already.
  scheme->RebuildFileGroups();
  TMsPartitionFileGroups* groups = scheme->GetFileGroups();
  ASSERT_EQ(groups->GetCount(), 4);
  QStringList captions, names;
  for (int i = 0; i < groups->GetCount(); ++i) {
    auto* item = dynamic_cast<TMsPartitionFileGroup*>(groups->GetItem(i));
    captions << item->GetCaption();
    names << item->GetFileGroupName();
  }
  // pfYears is right bounded, so a boundary value belongs to the partition on its right: 2011
  // falls into the first partition, 2012 into the second and 2013 into the third.
  EXPECT_EQ(captions,
            QStringList({"Less than [2012]", "From [2012] to [2013]", "Greater than [2013]", "Next used"}));
  // No filegroup is set as next used, which leaves the last entry empty. That does not make the
  // definition incomplete, and TO lists the three partitions' groups without it.
  EXPECT_EQ(names, QStringList({"PRIMARY", "FG2012", "FG2012", ""}));
  EXPECT_TRUE(dynamic_cast<TMsPartitionFileGroup*>(groups->GetItem(3))->IsNextUsed());
  EXPECT_TRUE(scheme->IsDefinitionComplete());
  EXPECT_TRUE(scheme->GetAllToFileGroup().isEmpty());
  EXPECT_EQ(Definition(scheme).toStdString(),
            "CREATE PARTITION SCHEME [psYears] AS\r\n  PARTITION [pfYears]\r\n  TO ([PRIMARY], [FG2012], "
            "[FG2012])\r\nGO");
  // Rebuilding the entries after the load must not count as an edit of the scheme.
  EXPECT_TRUE(Alter(scheme).isEmpty());
  // Only the next-used entry changes an existing scheme.
  dynamic_cast<TMsPartitionFileGroup*>(groups->GetItem(3))->SetFileGroupName(u"FG2014"_s);
  EXPECT_EQ(Alter(scheme).toStdString(), "ALTER PARTITION SCHEME [psYears]\r\n  NEXT USED [FG2014]\r\nGO");
  EXPECT_EQ(Classified(Definition(scheme) + u"\r\n\r\n"_s + Alter(scheme)),
            QStringList({"CREATE PARTITION SCHEME [psYears]", "ALTER PARTITION SCHEME [psYears]"}));

  // A new scheme sending every partition to one group.
  auto* all = Add<TMsPartitionScheme>(Db->GetPartitionSchemes(), u"ps1"_s);
  // The new scheme refers to its function by name. With one filegroup for all partitions, ALL TO
  // replaces the list, so no entries have to be built first.
  all->SetFunctionName(u"pfYears"_s);
  all->SetAllToFileGroup(u"FG1"_s);
  EXPECT_EQ(Definition(all).toStdString(),
            "CREATE PARTITION SCHEME [ps1] AS\r\n  PARTITION [pfYears]\r\n  ALL TO ([FG1])\r\nGO");
  EXPECT_EQ(Classified(Definition(all)), QStringList({"CREATE PARTITION SCHEME [ps1]"}));
  // Without one group, a partition left without a group stops the script, naming it.
  all->SetAllToFileGroup(QString());
  // After the single group is taken away the entries must be built from pfYears. There are again
  // four, this time without a filegroup, so the scheme cannot be written.
  all->RebuildFileGroups();
  EXPECT_EQ(all->GetFileGroups()->GetCount(), 4);
  EXPECT_FALSE(all->IsDefinitionComplete());
  EXPECT_THROW(Definition(all), Exception);
}

// ---------------------------------------------------------------------------------------------------
// Compression and data spaces

TEST_F(MsStorage, CompressionOverPartitions) {
  // Neighbouring numbers are folded into a run, even a run of two: 1, 2, 3, 5 gives "1 TO 3,5" and
  // 1, 2, 5 gives "1 TO 2,5". The inputs here are in ascending order.
  EXPECT_EQ(MsFormatPartitionRanges({1, 2, 3, 5}), u"1 TO 3,5"_s);
  EXPECT_EQ(MsFormatPartitionRanges({}), QString());
  EXPECT_EQ(MsFormatPartitionRanges({2}), u"2"_s);
  // Object is the mode of the whole and Modes those of partitions 1, 2 and so on, with 0, 1 and 2
  // for NONE, ROW and PAGE. With -1 the partitions decide: {1, 1, 2, 0, 1} gives ROW for 1, 2 and
  // 5 and PAGE for 3. Equal modes need no ON PARTITIONS. Any other Object value in these cases
  // overrides the partitions. Create omits NONE, being the default; Rebuild writes it, as
  // otherwise existing compression would not be removed.
  struct TCase {
    int Object;
    std::vector<int> Modes;
    const char* Create;
    const char* Rebuild;
  } const cases[] = {
      {-1,
       {1, 1, 2, 0, 1},
       "DATA_COMPRESSION = ROW\r\n  ON PARTITIONS (1 TO 2,5),\r\nDATA_COMPRESSION = PAGE\r\n  ON PARTITIONS "
       "(3)",
       "DATA_COMPRESSION = ROW\r\n  ON PARTITIONS (1 TO 2,5),\r\nDATA_COMPRESSION = PAGE\r\n  ON PARTITIONS "
       "(3),\r\n"
       "DATA_COMPRESSION = NONE\r\n  ON PARTITIONS (4)"},
      {-1, {2, 2}, "DATA_COMPRESSION = PAGE", "DATA_COMPRESSION = PAGE"},
      {-1, {0, 0}, "", "DATA_COMPRESSION = NONE"},
      {0, {1, 2}, "", "DATA_COMPRESSION = NONE"},
      {1, {}, "DATA_COMPRESSION = ROW", "DATA_COMPRESSION = ROW"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(MsCompressionClause(c.Object, c.Modes, false).toStdString(), c.Create);
    EXPECT_EQ(MsCompressionClause(c.Object, c.Modes, true).toStdString(), c.Rebuild);
  }

  // The list of a table's partitions works out the whole's mode when loaded.
  TOwned<TMsTablePartitionFileGroups> list = MakeOwned<TMsTablePartitionFileGroups>();
  EXPECT_FALSE(list->IsVisible());
  for (int mode : {1, 1, 2, 0, 1}) {
    // No partition number is assigned here; the position in the list, counted from 1, supplies it,
    // as the result {1, 2, 5} for ROW shows.
    auto* item = dynamic_cast<TMsTablePartitionFileGroup*>(list->AddNew());
    ASSERT_NE(item, nullptr);
    item->GetCompression()->SetValue(mode);
  }
  // The mode of the whole is worked out on request, so this call must follow the changes to the
  // items. Differing modes give cmMixed, which is what makes the clause list partitions one by
  // one.
  list->UpdateObjectCompression();
  EXPECT_EQ(list->GetObjectCompression()->GetValue(), int(TCompressionMode::cmMixed));
  std::vector<int> numbers;
  list->GetPartitionsWithCompression(TCompressionMode::cmRow, numbers);
  EXPECT_EQ(numbers, std::vector<int>({1, 2, 5}));
  QString text;
  // The joined definitions match the form for creating a table: partition 4 has no compression and
  // does not appear.
  list->GetJoinedDefinitions(text);
  EXPECT_EQ(text.toStdString(), cases[0].Create);
}

TEST_F(MsStorage, DataSpaceClauses) {
  TOwned<TMsDataspaceWithPartitioningProperty> scheme = MakeOwned<TMsDataspaceWithPartitioningProperty>();
  scheme->SetDataSpaceName(u"PS1"_s);
  scheme->SetPartitionColumn(u"OrderDate"_s);
  // Without a database the clause is built from the names alone, so a reference can be written
  // before its target can be looked up.
  EXPECT_EQ(scheme->GetClause(), u"ON [PS1]([OrderDate])"_s);
  TOwned<TMsDataspaceProperty> group = MakeOwned<TMsDataspaceProperty>();
  group->SetDataSpaceName(u"F]G1"_s);
  EXPECT_EQ(group->GetClause(), u"ON [F]]G1]"_s);

  // Under the database the names resolve: a scheme before a filegroup of the same name.
  auto* fg = Add<TMsFileGroup>(Db->GetTableSpaces(), u"FG1"_s);
  auto* ps = Add<TMsPartitionScheme>(Db->GetPartitionSchemes(), u"PS1"_s);
  // A filegroup with the scheme's name makes the lookup ambiguous on purpose. The property that
  // allows partitioning finds the scheme, while the plain one, which has no partition column,
  // finds this filegroup.
  auto* twin = Add<TMsFileGroup>(Db->GetTableSpaces(), u"PS1"_s);
  scheme->SetDatabase(Db);
  group->SetDatabase(Db);
  EXPECT_EQ(scheme->GetObject(), ps);
  // The lookup ignores case, so fg1 finds FG1.
  group->SetDataSpaceName(u"fg1"_s);
  EXPECT_EQ(group->GetObject(), fg);
  TOwned<TMsDataspaceProperty> plain = MakeOwned<TMsDataspaceProperty>();
  plain->SetDatabase(Db);
  plain->SetDataSpaceName(u"PS1"_s);
  EXPECT_EQ(plain->GetObject(), twin);
  // A name of nothing the database has keeps the name.
  group->SetDataSpaceName(u"gone"_s);
  EXPECT_EQ(group->GetObject(), nullptr);
  EXPECT_EQ(group->GetDataSpaceName(), u"gone"_s);
}

// ---------------------------------------------------------------------------------------------------
// Full-text catalogs

TEST_F(MsStorage, FullTextCatalogs) {
  auto* fresh = Add<TMsFullTextCatalog>(Db->GetFullTextCatalogs(), u"cat"_s);
  fresh->SetFileGroup(u"FG1"_s);
  fresh->SetPath(u"D:\\FT\\"_s);
  fresh->SetAccentSensitive(false);
  EXPECT_EQ(Definition(fresh).toStdString(),
            Lines({"CREATE FULLTEXT CATALOG [cat]", "  ON FILEGROUP [FG1]", "  IN PATH 'D:\\FT\\'",
                   "  WITH ACCENT_SENSITIVITY = OFF", "GO"})
                .toStdString());
  fresh->SetIsDefault(true);
  // Inside brackets a quote is an ordinary character, so the owner O'Neil is not doubled here,
  // unlike in a quoted path.
  fresh->SetOwner(u"O'Neil"_s);
  EXPECT_TRUE(Definition(fresh).endsWith(u"\r\n  AS DEFAULT\r\n   AUTHORIZATION [O'Neil]\r\nGO"_s));

  QString sql;
  GetMsQueryManager()->GetFullTextCatalogsQuery(nullptr, Db, kMsDetailsFlag, sql);
  TRecordedResult raw = TRecordedFixture::Get(kFixture).Select(
      u"SELECT c.fulltext_catalog_id AS oid, c.name AS name, c.principal_id, g.name AS groupname, c.path AS "
      u"path, "
      "c.is_accent_sensitivity_on AS is_accent_sensitivity_on, c.is_default AS is_default "
      "FROM fulltext_catalogs c LEFT JOIN filegroups g ON g.data_space_id = c.data_space_id ORDER BY c.name"_s);
  // USER_NAME(principal_id) as the server answers it.
  raw.Columns[2] = RecordedColumn(u"owner nvarchar(128)"_s);
  // The third column was selected as principal_id and has just been declared as the owner's name,
  // so its values are changed to match: id 1 is dbo, and the other one becomes etl. The column is
  // addressed by position, so the SELECT must keep principal_id in third place.
  for (auto& row : raw.Rows) row[2] = row[2].toInt() == 1 ? QVariant(u"dbo"_s) : QVariant(u"etl"_s);
  const auto catalogs = Load<TMsFullTextCatalog>(Db->GetFullTextCatalogs(), sql, raw);
  ASSERT_EQ(catalogs.size(), 2u);
  TMsFullTextCatalog* docs = catalogs[0];
  TMsFullTextCatalog* notes = catalogs[1];
  EXPECT_EQ(docs->GetPath(), u"D:\\FT\\"_s);
  EXPECT_EQ(docs->GetFileGroup(), u"PRIMARY"_s);
  EXPECT_TRUE(docs->IsDefault());
  // T-SQL can make a catalog the default but has no clause to take the mark away; it moves when
  // another catalog gets it. For the current default the property is therefore locked.
  EXPECT_TRUE(docs->IsDefaultReadOnly());
  EXPECT_TRUE(notes->GetPath().isEmpty());
  EXPECT_FALSE(notes->IsAccentSensitive());
  EXPECT_EQ(notes->GetOwner(), u"etl"_s);
  // ALTER FULLTEXT CATALOG cannot move a catalog, so the setter refuses a path once the catalog
  // exists. The new catalog above accepted one.
  EXPECT_THROW(notes->SetPath(u"E:\\"_s), Exception);

  // Accent sensitivity can change only with a rebuild of the catalog, and AS DEFAULT is a separate
  // form of the statement, so the two edits give two batches.
  notes->SetAccentSensitive(true);
  notes->SetIsDefault(true);
  EXPECT_EQ(Alter(notes).toStdString(),
            Lines({"ALTER FULLTEXT CATALOG [ftNotes]", "REBUILD WITH ACCENT_SENSITIVITY = ON", "GO", "",
                   "ALTER FULLTEXT CATALOG [ftNotes]", "AS DEFAULT", "GO"})
                .toStdString());
  // fresh is still new and by now also has the default mark and an owner, so the golden text
  // covers every optional clause set above.
  QString script = Definition(fresh);
  AppendParagraph(script, Alter(notes));
  EXPECT_EQ(script.toStdString(), Golden("fulltext.sql").toStdString());
  EXPECT_EQ(Classified(script),
            QStringList({"CREATE FULLTEXT CATALOG [cat]", "ALTER FULLTEXT CATALOG [ftNotes]",
                         "ALTER FULLTEXT CATALOG [ftNotes]"}));
}

// ---------------------------------------------------------------------------------------------------
// Catalog queries

TEST_F(MsStorage, ListQueriesParseAndFollowTheGeneration) {
  // The quote in the name is there for the literal check at the end of the test: a name pasted in
  // unescaped would end the string early.
  auto* function = Add<TMsPartitionFunction>(Db->GetPartitionFunctions(), u"pf'1"_s);
  auto* scheme = Add<TMsPartitionScheme>(Db->GetPartitionSchemes(), u"ps"_s);
  auto* catalog = Add<TMsFullTextCatalog>(Db->GetFullTextCatalogs(), u"cat"_s);
  auto* file = Add<TMsDataFile>(Db->GetDataFiles(), u"f"_s);
  // Context decides the scope: the database asks for the whole list, the object itself for its own
  // row, and ranges and partition filegroups are read through their function or scheme.
  // Partitioning picks which of the two generation flags applies; full-text catalogs share it,
  // since they are present in the same generations of the table below.
  struct TKind {
    TVGObjectClass Item;
    TMetaObject* Context;
    bool Partitioning;
  } const kinds[] = {
      {TMsDataFile::ClassRef(), Db, false},
      {TMsDataFile::ClassRef(), file, false},
      {TMsPartitionFunction::ClassRef(), Db, true},
      {TMsPartitionFunction::ClassRef(), function, true},
      {TMsPartitionRange::ClassRef(), function, true},
      {TMsPartitionScheme::ClassRef(), Db, true},
      {TMsPartitionFileGroup::ClassRef(), scheme, true},
      {TMsFullTextCatalog::ClassRef(), Db, true},
      {TMsFullTextCatalog::ClassRef(), catalog, true},
  };
  struct TGeneration {
    int Major;
    int Edition;
    bool Files;
    bool Partitioning;
  } const generations[] = {
      {8, 3, true, false},    // 2000: files, no partitioning or catalogs of this kind
      {10, 3, true, true},    // 2008 R2
      {10, 4, true, false},   // Express has neither partitioning nor full-text search
      {11, 5, false, false},  // Azure below 12: none of them
      {12, 5, true, true},
  };
  TSQLParse<TMSSQLGrammar> parse;
  for (const TGeneration& g : generations) {
    // The database and its objects stay the same while version and edition change under them, so
    // the queries must read both at the time they are built.
    Db->GetHost()->SetServerVersion(PackServerVersion(g.Major, 0, 0, 0));
    Db->SetEngineEdition(g.Edition);
    for (const TKind& kind : kinds)
      for (int flags : {0, kMsDetailsFlag}) {
        QString sql;
        TMetadataFilter filter;
        GetMsQueryManager()->BuildObjectListQuery(kind.Item, kind.Context, Db, kind.Item, flags, filter, sql);
        const std::string where = std::to_string(g.Major) + "/" + std::to_string(g.Edition) + " " +
                                  kind.Item.ClassName().toStdString() + ": " + sql.toStdString();
        // An unsupported kind is reported by an empty statement and not by an exception, which
        // lets callers skip it.
        const bool wanted = kind.Partitioning ? g.Partitioning : g.Files;
        EXPECT_EQ(!sql.isEmpty(), wanted) << where;
        if (!sql.isEmpty()) {
          EXPECT_TRUE(parse.Parse(sql)) << where;
        }
        // A name reaches the text as a literal with its quote doubled.
        if (kind.Context == function && !sql.isEmpty()) {
          EXPECT_TRUE(sql.contains(u"N'pf''1'"_s)) << where;
        }
      }
  }
}

// A new default filegroup, saved on the server, takes the mark from the old one: every other group
// reloads its row.
TEST(MsStorageSaved, ANewDefaultFileGroupRefreshesTheOthers) {
  // This test builds its own database instead of using the fixture, because saving needs a
  // connection that stays open between the statements. The inner block ends the life of server and
  // database before the manager is withdrawn.
  std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TMsClassManager::ClassRef());
  SetCurrentClassManager(manager.get());
  {
    TRecordedServer server({sMsDefaultDriver});
    // The answers for connecting are registered before Connect, since the recorded server can only
    // reply to what it has been told.
    ScriptMsHostProbes(server);
    ScriptMsBanner(server, "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)", "10.50.4000.0",
                   "Enterprise Edition", 3);
    server.On(u"SELECT name FROM ::fn_helpcollations()"_s)
        .Returns({"name nvarchar(128)"}, {{"SQL_Latin1_General_CP1_CI_AS"}});
    // Declared before the database so that, on an early return from a failed assertion, the parent
    // is still destroyed after its child.
    TOwned<TMsServer> metaServer = MakeOwned<TMsServer>();
    TOwned<TMetaDatabase> owned = manager->ClassMethods()->CreateDatabase();
    owned->SetParent(metaServer.get());
    owned->SetObjectName(u"sales"_s);
    TConnectionOptions* options = owned->GetHost()->GetConnectionOptions();
    options->SetHost(u"db1"_s);
    options->SetDatabase(u"sales"_s);
    options->SetLogin(u"sa"_s);
    options->SetPassword(u"secret"_s);
    ASSERT_TRUE(owned->GetHost()->Connect());
    auto* db = dynamic_cast<TMsDataBase*>(owned.get());
    ASSERT_NE(db, nullptr);

    // The two groups as loaded: PRIMARY the default.
    const auto row = [](const QString& name, int oid, bool isDefault) {
      // The values follow the order of the column list below, with bit columns given as 0 or 1.
      return std::vector<QVariant>{qint64(oid), name,      qint64(isDefault), qint64(0),
                                   QVariant(),  qint64(0), qint64(1)};
    };
    const QStringList columns = {"oid int",          "name nvarchar(128)",     "is_default bit",
                                 "is_read_only bit", "comment nvarchar(4000)", "contains_file_stream bit",
                                 "filecount int"};
    QString sql;
    TMsFileGroup* groups[2] = {};
    const QString names[2] = {u"PRIMARY"_s, u"FG2012"_s};
    for (int i = 0; i < 2; ++i) {
      groups[i] = dynamic_cast<TMsFileGroup*>(db->GetTableSpaces()->AddNew());
      ASSERT_NE(groups[i], nullptr);
      groups[i]->SetObjectName(names[i]);
      // The groups are made by hand but must count as existing, so that a later save writes a
      // MODIFY and not an ADD FILEGROUP.
      groups[i]->SetNew(false);
    }
    // The query is for one group, so PRIMARY and FG2012 have different texts and the server can
    // answer them separately.
    GetMsQueryManager()->GetTableSpacesQuery(groups[0], db, {}, kMsDetailsFlag, sql);
    server.On(sql).Returns(columns, {row(u"PRIMARY"_s, 1, true)});
    // PRIMARY receives its default mark from the server's row and not from a setter. The assertion
    // after it makes sure there is a mark to lose.
    groups[0]->RefreshObject(rfRows, TMetadataFilter());
    ASSERT_TRUE(groups[0]->IsDefault());

    // Saving FG2012 as the default: the statement, then PRIMARY's row as the server now has it.
    server.OnMatch(u"ALTER DATABASE \\[sales\\]\\s+MODIFY FILEGROUP \\[FG2012\\] DEFAULT\\s*"_s)
        .NoResultSet();
    // The same query gets a second answer, registered after the first refresh has run. A reload of
    // PRIMARY now reads 0 for is_default.
    server.On(sql).Returns(columns, {row(u"PRIMARY"_s, 1, false)});
    QString own;
    GetMsQueryManager()->GetTableSpacesQuery(groups[1], db, {}, kMsDetailsFlag, own);
    server.On(own).Returns(columns, {row(u"FG2012"_s, 2, true)});
    groups[1]->SetIsDefault(true);
    ASSERT_TRUE(groups[1]->SaveChanges(false));
    // Nothing in the test changes PRIMARY after the save, so the lost mark can only come from its
    // row having been read again.
    EXPECT_FALSE(groups[0]->IsDefault());
    EXPECT_TRUE(groups[1]->IsDefault());
    // One statement is enough, because the server moves the mark by itself. A second one would
    // mean that the program also tried to alter PRIMARY.
    EXPECT_EQ(server.Statements().filter(u"MODIFY FILEGROUP"_s).size(), 1)
        << server.Statements().join(u"\n"_s).toStdString();
    // The connection is closed while the database still exists, and the database is released
    // before its parent and the recorded server leave the block.
    owned->GetHost()->SetConnected(false);
    owned.reset();
  }
  SetCurrentClassManager(nullptr);
}

// The partitions of a table on a partition scheme: each one's filegroup and compression, and the
// compression options the table's rebuild writes from them.
TEST_F(MsStorage, TablePartitionsFromTheCatalog) {
  // The table has to hang under a schema of the database, because the query addresses it by schema
  // and name.
  auto* schema = dynamic_cast<TMetaObject*>(Db->GetNameSpaces()->AddNew());
  ASSERT_NE(schema, nullptr);
  schema->SetObjectName(u"dbo"_s);
  TMetaObjectList* tables = schema->FindChildMetaList(Manager->ClassMethods()->GetTableClass());
  ASSERT_NE(tables, nullptr);
  auto* table = dynamic_cast<TMetaObject*>(tables->AddNew());
  ASSERT_NE(table, nullptr);
  table->SetObjectName(u"ord'ers"_s);
  QString sql;
  GetMsQueryManager()->GetTablePartitionsQuery(table, Db, sql);
  EXPECT_TRUE(TSQLParse<TMSSQLGrammar>().Parse(sql)) << sql.toStdString();
  // Two escapings follow one another: the parts are put in brackets, then the whole goes into a
  // string literal with the quote doubled, so ord'ers becomes [ord''ers] inside N'...'.
  EXPECT_TRUE(sql.contains(u"OBJECT_ID(N'[dbo].[ord''ers]')"_s)) << sql.toStdString();

  // Index 0 is the heap and 1 the clustered index; a table has one or the other, and it holds the
  // rows. Other indexes have partitions of their own and would repeat the numbers. The outer joins
  // keep a table that sits on a plain filegroup and has no scheme destinations.
  const TRecordedResult raw = TRecordedFixture::Get(kFixture).Select(
      u"SELECT p.partition_number AS partition_number, p.data_compression AS data_compression, fg.name AS "
      u"fgname, "
      "ds.name AS dsname, ds.type AS dstype FROM partitions p JOIN indexes i ON i.object_id = p.object_id "
      "AND i.index_id = p.index_id JOIN data_spaces ds ON ds.data_space_id = i.data_space_id "
      "LEFT JOIN destination_data_spaces dds ON dds.partition_scheme_id = ds.data_space_id "
      "AND dds.destination_id = p.partition_number LEFT JOIN filegroups fg ON fg.data_space_id = "
      "dds.data_space_id "
      "WHERE p.object_id = 309576141 AND i.index_id IN (0, 1) ORDER BY p.partition_number"_s);
  // COALESCE and CASE of the query, as the server evaluates them.
  TRecordedResult rows;
  for (const char* column : {"name nvarchar(10)", "partition_number int", "data_compression_mode tinyint",
                             "groupname nvarchar(128)", "dataspacetype char(2)"})
    rows.Columns.push_back(RecordedColumn(QString::fromLatin1(column)));
  for (const auto& row : raw.Rows) {
    const QVariant fg = At(raw, row, "fgname");
    // The partition number is delivered twice, as text for the item's name and as a number. If a
    // scheme destination exists, its filegroup is used with type FG; otherwise name and type come
    // from the data space itself.
    rows.Rows.push_back({At(raw, row, "partition_number").toString(), At(raw, row, "partition_number"),
                         At(raw, row, "data_compression"), fg.isNull() ? At(raw, row, "dsname") : fg,
                         fg.isNull() ? At(raw, row, "dstype") : QVariant(u"FG"_s)});
  }
  TOwned<TMsTablePartitionFileGroups> list = MakeOwned<TMsTablePartitionFileGroups>();
  const auto partitions = Load<TMsTablePartitionFileGroup>(list.get(), sql, rows);
  ASSERT_EQ(partitions.size(), 3u);
  QStringList groups;
  for (TMsTablePartitionFileGroup* partition : partitions)
    groups << partition->GetDataspace()->GetDataSpaceName();
  EXPECT_EQ(groups, QStringList({"PRIMARY", "FG2012", "FG2012"}));
  EXPECT_EQ(partitions[2]->GetPartitionNumber(), 3);
  // Has to run before the clause is requested: loading sets the modes of the partitions, and this
  // derives the mixed mode of the whole from them.
  list->UpdateObjectCompression();
  EXPECT_EQ(list->GetObjectCompression()->GetValue(), int(TCompressionMode::cmMixed));
  QString clause;
  list->GetRebuildCompressionClause(clause);
  // The recorded modes are ROW for partitions 1 and 2 and PAGE for 3. No partition is
  // uncompressed, so this rebuild clause has no part with NONE.
  EXPECT_EQ(clause.toStdString(),
            "DATA_COMPRESSION = ROW\r\n  ON PARTITIONS (1 TO 2),\r\nDATA_COMPRESSION = PAGE\r\n  ON "
            "PARTITIONS (3)");

  // A compression the program does not know raises, naming the partition.
  rows.Rows[0][2] = qint64(3);
  EXPECT_THROW(Load<TMsTablePartitionFileGroup>(list.get(), sql, rows), EDatabaseError);
  // Before 2008 there is no compression to read.
  Db->GetHost()->SetServerVersion(PackServerVersion(9, 0, 0, 0));
  GetMsQueryManager()->GetTablePartitionsQuery(table, Db, sql);
  EXPECT_TRUE(sql.isEmpty());
}

// A 2000 catalog tells log files, percentage growth and the filegroup marks by status bits.
TEST_F(MsStorage, FilesAndFileGroupsOf2000) {
  // Must precede the query, since the 2000 form reads other system tables and returns a status
  // number in place of the later columns.
  Db->GetHost()->SetServerVersion(PackServerVersion(8, 0, 0, 0));
  QString sql;
  GetMsQueryManager()->GetDataFilesQuery(Db, QString(), kMsDetailsFlag, sql);
  const TRecordedResult raw = TRecordedFixture::Get(kFixture).Select(
      u"SELECT f.fileid AS fileid, f.name AS name, f.status AS status, f.filename AS filename, "
      "g.groupname AS groupname, f.growth AS growth, f.size AS size, f.maxsize AS maxsize "
      "FROM sysfiles f LEFT JOIN sysfilegroups g ON g.groupid = f.groupid ORDER BY f.fileid"_s);
  TRecordedResult rows;
  for (const char* column :
       {"oid smallint", "name nchar(128)", "status int", "location nchar(260)", "filegroup nvarchar(128)",
        "is_percent_growth bit", "growth int", "size int", "maxsize int"})
    rows.Columns.push_back(RecordedColumn(QString::fromLatin1(column)));
  const auto mb = [](qint64 pages) { return qint64(pages * 8 / 1024); };
  for (const auto& row : raw.Rows) {
    // For 2000 the bit 0x100000 of status says whether growth is a percentage. The raw status is
    // passed on as well, and the loader has to recognise the log file from it, as there is no type
    // column.
    const bool percent = (At(raw, row, "status").toLongLong() & 0x100000) != 0;
    const qint64 growth = At(raw, row, "growth").toLongLong();
    rows.Rows.push_back({At(raw, row, "fileid"), At(raw, row, "name"), At(raw, row, "status"),
                         At(raw, row, "filename"), At(raw, row, "groupname"), qint64(percent),
                         percent ? growth : mb(growth), mb(At(raw, row, "size").toLongLong()),
                         mb(At(raw, row, "maxsize").toLongLong())});
  }
  const auto files = Load<TMsDataFile>(Db->GetDataFiles(), sql, rows);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_FALSE(files[0]->IsLogFile());
  EXPECT_TRUE(files[0]->IsPercentGrowth());
  EXPECT_TRUE(files[0]->IsUnlimited());
  EXPECT_TRUE(files[1]->IsLogFile());
  EXPECT_FALSE(files[1]->IsPercentGrowth());
  // This growth is a size, so 10 is in megabytes and corresponds to 1280 pages.
  EXPECT_EQ(files[1]->GetGrowth(), 10);
  EXPECT_TRUE(files[1]->IsUnlimited());

  GetMsQueryManager()->GetTableSpacesQuery(nullptr, Db, {}, kMsDetailsFlag, sql);
  const TRecordedResult groupRaw = TRecordedFixture::Get(kFixture).Select(
      u"SELECT groupid AS oid, groupname AS name, status AS status FROM sysfilegroups ORDER BY groupname"_s);
  TRecordedResult groupRows = groupRaw;
  groupRows.Columns.push_back(RecordedColumn(u"filecount int"_s));
  // The column is appended at the end and so is its value in each row, which keeps both lists
  // parallel. Group 1 gets a count of one file, the others 0.
  for (auto& row : groupRows.Rows) row.push_back(qint64(row[0].toInt() == 1 ? 1 : 0));
  const auto groups = Load<TMsFileGroup>(Db->GetTableSpaces(), sql, groupRows);
  ASSERT_EQ(groups.size(), 2u);
  // These rows have no columns for read-only and default; both marks come from the status bits.
  // Ordering by name puts PRIMARY second, and that group carries the default mark.
  EXPECT_TRUE(groups[0]->IsReadOnly());
  EXPECT_FALSE(groups[0]->IsDefault());
  EXPECT_TRUE(groups[1]->IsDefault());
  EXPECT_FALSE(groups[1]->IsReadOnly());
  EXPECT_EQ(groups[1]->GetFileCount(), 1);
}
