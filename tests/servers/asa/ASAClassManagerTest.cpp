// The SQL Anywhere class manager: the classes it hands out, help topics, word lists, sample script
// and flags, and the dictionary's terms with and without a language file.

#include "ASAClassManager.h"
#include "ASAConnection.h"
#include "ASADatabase.h"
#include "QLocalSource.h"
#include "QStringPrinter.h"
#include "uLocalizer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Checks the module's fixed answers against literal values, so a change to one of its lists, flags
// or texts has to be repeated here. Class names, flags and texts come from the meta object, which
// ClassRef().Get() gives without a manager and ClassMethods() gives from one; the word lists and
// factory methods need a manager made by CreateClassManager. Text getters fill a QString passed by
// reference, so each result is compared before the next call overwrites it. The dictionary test
// also depends on the current language source, which it sets and has to clear again.
TEST(ASAClassManager, HandsOutTheSQLAnywhereClasses) {
  std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TASAClassManager::ClassRef());
  const TDBACoreClassManagerMeta* m = manager->ClassMethods();
  QString text;
  m->GetServerKindId(text);
  EXPECT_EQ(text, "sql_anywhere");
  m->GetServerDisplayName(text);
  EXPECT_EQ(text, "ASA");
  m->GetSQLDialectName(text);
  EXPECT_EQ(text, "sqlSybase");
  // Each class reference is reduced to its name as text, so one table can hold getters of
  // different types; operation only labels a failure.
  struct Case {
    const char* operation;
    QString actual;
    const char* expected;
  } const cases[] = {
      {"GetHostClass", m->GetHostClass().ClassName(), "TASAHost"},
      {"GetConnectionClass", m->GetConnectionClass().ClassName(), "TASAConnection"},
      {"GetSQLMonitorClass", m->GetSQLMonitorClass().ClassName(), "TASASQLMonitor"},
      {"GetDBAStatementParserClass", m->GetDBAStatementParserClass().ClassName(), "TDBAASAStatementParser"},
      {"GetDictionaryClass", m->GetDictionaryClass().ClassName(), "TASADictionary"},
      {"GetConnectionOptionsClass", QString::fromLatin1(m->GetConnectionOptionsClass()->className()),
       "TASAConnectionOptions"},
      {"GetDatabaseClass", m->GetDatabaseClass().ClassName(), "TASADatabase"},
      {"GetExtractImpClass", m->GetExtractImpClass(nullptr, false).ClassName(), "TASAExtractImp"},
      {"GetDataContainerImpClass", m->GetDataContainerImpClass(nullptr).ClassName(), "TASADataContainerImp"},
      {"GetStatementParserClass", m->GetStatementParserClass(nullptr).ClassName(), "TSybaseStatementParser"},
      {"GetConstraintClass", m->GetConstraintClass({}).ClassName(), "TASAConstraint"},
      {"GetIndexClass", m->GetIndexClass().ClassName(), "TASAIndex"},
      {"GetIndexPartClass", m->GetIndexPartClass().ClassName(), "TASAIndexPart"},
      {"GetForeignKeyClass", m->GetForeignKeyClass().ClassName(), "TASAForeignKey"},
      {"GetForeignKeyPartClass", m->GetForeignKeyPartClass().ClassName(), "TASAForeignKeyPart"},
      {"GetCheckClass", m->GetCheckClass().ClassName(), "TASACheck"},
      {"GetGeneratorClass", m->GetGeneratorClass().ClassName(), "TASAGenerator"},
      {"GetGeneratorsClass", m->GetGeneratorsClass().ClassName(), "TASAGenerators"},
      {"GetDomainClass", m->GetDomainClass().ClassName(), "TASADomain"},
      {"GetVariableClass", m->GetVariableClass().ClassName(), "TASAVariable"},
      {"GetRefreshDependenciesStrategyClass", m->GetRefreshDependenciesStrategyClass().ClassName(),
       "TASARefreshDependenciesStrategy"},
      {"GetForeignKeyCheckerClass", m->GetForeignKeyCheckerClass().ClassName(), "TASAForeignKeyChecker"},
  };
  // EXPECT rather than ASSERT, so one wrong class does not hide the rows after it.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.operation;
  EXPECT_TRUE(m->CanListDatabases());
  EXPECT_TRUE(m->IsFileDatabase());
  EXPECT_FALSE(m->DefaultIncludeOwnershipSQL());
  EXPECT_FALSE(m->HasDebugger());
  EXPECT_FALSE(m->HasDatabaseDumper());
  EXPECT_EQ(m->GetDefaultPort(), 2638);
  EXPECT_TRUE(m->SupportsWindowsAuth());

  // The factory's engine objects are the module's.
  TOwned<TEngConnection> connection = manager->CreateEngineConnection();
  // dynamic_cast gives null for an object of another class, so this checks the type really built,
  // not just the declared one.
  EXPECT_NE(dynamic_cast<TASAConnection*>(connection.get()), nullptr);
  std::unique_ptr<TConnectionOptions> options = manager->CreateConnectionOptions();
  EXPECT_EQ(options->GetLogin(), "DBA");
  EXPECT_EQ(options->GetPassword(), "");
}

TEST(ASAClassManager, HelpTopicsWordsAndSample) {
  const TDBACoreClassManagerMeta* m = TASAClassManager::ClassRef().Get();
  // Kinds 5, 8 and 99 share the general manual topic, so a kind without a statement topic still
  // yields a usable text.
  const std::pair<int, const char*> topics[] = {
      {1, "CREATE=TABLE=statement"},
      {12, "CREATE=DBPROC[EDURE]=Statement=(create_dbproc_statement)"},
      {30, "CREATE=SYSTEM=TRIGGER=Statement(create_system_trigger_statement)"},
      {5, "Reference=Manual"},
      {8, "Reference=Manual"},
      {99, "Reference=Manual"},
  };
  for (const auto& [kind, topic] : topics) {
    // Declared inside the loop: with a shared variable, a call that wrote nothing for 8 or 99
    // would pass on the topic left by the row before.
    QString text;
    m->GetHelpTopic(kind, 0, text);
    EXPECT_EQ(text, topic) << kind;
  }

  std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TASAClassManager::ClassRef());
  // The sizes catch a word lost or added anywhere in the lists; the lookups below test only a few
  // entries.
  EXPECT_EQ(manager->GetDataTypeNameList().size(), 29);
  EXPECT_EQ(manager->GetFunctionNameList().size(), 200);
  EXPECT_EQ(manager->GetReservedWordList().size(), 274);
  EXPECT_TRUE(manager->GetDataTypeNameList().contains("TEXT"));
  EXPECT_TRUE(manager->GetDataTypeNameList().contains("XML"));
  // TEXT and XML are type names but must stay out of the reserved words.
  EXPECT_FALSE(manager->IsReservedWord("TEXT"));
  EXPECT_FALSE(manager->IsReservedWord("XML"));
  for (const char* word : {"DATABASE", "DOMAIN", "OWNER", "go"})
    EXPECT_TRUE(manager->IsReservedWord(word)) << word;
  // Asked in upper case although the list holds lower-case names, so the lookup has to ignore
  // case.
  EXPECT_TRUE(manager->IsFunctionName("CONNECTION_PROPERTY"));
  EXPECT_TRUE(manager->GetFunctionNameList().contains("ymd")) << "function names are lower-cased";

  QString sample;
  m->GetSampleSQL(sample);
  // Compared whole, including the CRLF line ends and the missing line break after the last GO.
  EXPECT_EQ(sample,
            "-- ASA Sample\r\nCREATE TABLE my_table (\r\n  int_field  INTEGER,\r\n  char_field CHAR(25)\r\n"
            ") ON Tablespace\r\nGO\r\n\r\n/* comments */\r\nCOMMENT ON TABLE my_table\r\n  IS 'A sample "
            "table'\r\nGO");
}

TEST(ASADictionary, TermsFromTheLanguageFileOrTheirDefaults) {
  // No language source has been set in this test yet, so the terms below are the built-in
  // defaults.
  TASADictionary dictionary;
  QString text;
  dictionary.GetDataLoaderTerm(text);
  EXPECT_EQ(text, "LOAD TABLE statement");
  dictionary.GetOSAuthenticationTerm(text);
  EXPECT_EQ(text, "integrated login (only for database servers running on Windows)");
  dictionary.GetDataLoaderOptionHint(text);
  EXPECT_TRUE(text.startsWith("LOAD TABLE statement efficiently imports data")) << text.toStdString();

  // A language file that has one term but lacks another.
  QTemporaryDir folder;
  const QString fileName = folder.filePath("german.txt");
  QFile file(fileName);
  // ASSERT ends the test here, since the steps below need the file.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[hardcoded strings]\nlangASADataLoaderDescription=LOAD TABLE liest Daten aus einer Datei.\n");
  // Closing flushes the buffered text to disk before the language source reads the file.
  file.close();
  auto source = MakeOwned<TQLanguageSource>();
  source->SetLanguageFile("German", fileName);
  SetCurrentLanguageSource(source.get());
  // Index 0 is German, the only language registered.
  source->SetActiveLanguage(0);
  dictionary.GetDataLoaderDescription(text);
  EXPECT_EQ(text, "LOAD TABLE liest Daten aus einer Datei.");
  // The file has no entry for this term, so the default is used for it alone, while the
  // description above stays German.
  dictionary.GetDataLoaderTerm(text);
  EXPECT_EQ(text, "LOAD TABLE statement");
  // The source is a local object destroyed when the test ends; leaving it current would hand later
  // tests a dangling pointer.
  SetCurrentLanguageSource(nullptr);
}
