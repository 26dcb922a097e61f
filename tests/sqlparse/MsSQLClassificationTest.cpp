// The T-SQL statement classification of storage and encryption objects: partition functions and
// schemes, full-text catalogs and indexes, certificates, asymmetric, symmetric and master keys.

#include "QStringPrinter.h"
#include "uParser.h"
#include "uSAMsSQL.h"

#include <gtest/gtest.h>

namespace {

// One row of a classification table: the statement to parse and what the grammar must report for
// it. Rejected rows have a null operation, and CheckCases leaves their other two fields unread, so
// the tables fill them with 0 and null.
struct Case {
  const char* text;
  const char* operation;  // null: the text is not classified
  int objectType;
  // The name as the statement writes it, brackets and doubled closing brackets included. It is an
  // empty string for a classified statement that names no object, such as CLOSE MASTER KEY.
  const char* name;
};

// Parses each row and compares what the grammar then reports about it. A parse that throws
// EGrammarError counts as "not classified", which is right only for rows with a null operation.
// The function has to return void because ASSERT_NE leaves it with a plain return.
void CheckCases(const std::vector<Case>& cases) {
  // One grammar object serves the whole table, so a row also checks that nothing is left over from
  // the row before. CLOSE ALL SYMMETRIC KEYS, for example, must give an empty name although the
  // preceding row has just reported CardKey.
  TSAMsSQLGrammar grammar;
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<TSAMsSQLGrammar>());
  for (const Case& c : cases) {
    // All rows fail at the same few source lines, so the statement text is attached to tell which
    // row it was.
    SCOPED_TRACE(c.text);
    // Declared outside the try block so that the handler can still print how far the parser came,
    // and set back to 0 for each row.
    int reached = 0;
    QString operation, name;
    try {
      parser->Parse(&grammar, QString::fromUtf8(c.text), reached);
      grammar.GetOperation(operation);
      grammar.GetObjectName(name);
    } catch (const EGrammarError& e) {
      // A row that should have been classified fails here, with the parser's message and position.
      // For a row with a null operation this is the expected end, and the getters have nothing to
      // report.
      EXPECT_EQ(c.operation, nullptr) << e.Message().toStdString() << " at " << reached;
      continue;
    }
    // Reached only when the text was accepted. If the row expected a rejection, this ends
    // CheckCases at once and the remaining rows are not run, whereas the EXPECT checks below let
    // the loop go on.
    ASSERT_NE(c.operation, nullptr) << "classified as " << operation.toStdString();
    // The comparison is case-sensitive: "drop partition function pf" must give DROP, so the
    // operation is reported in upper case however it was typed.
    EXPECT_EQ(operation, QString::fromUtf8(c.operation));
    EXPECT_EQ(grammar.GetObjectType(), c.objectType);
    // The name is not unquoted or folded: [PF]]1] comes back with its brackets and both inner
    // ones, and pf stays in lower case.
    EXPECT_EQ(name, QString::fromUtf8(c.name));
  }
}

// A full-text index has no name of its own in these statements, so the table after ON is reported:
// [dbo].[Notes], not the key index [PK_Notes] or the catalog [cat]. Likewise a partition scheme
// reports its own name and not the function or filegroup that follows.
TEST(MsSQLClassification, PartitionsAndFullText) {
  CheckCases({
      // Was read as a function before partition functions had a form of their own.
      {"CREATE PARTITION FUNCTION [PF]]1](int)\r\nAS RANGE LEFT FOR VALUES (10, 20)", "CREATE",
       satMsPartitionFunction, "[PF]]1]"},
      {"ALTER PARTITION FUNCTION pf() MERGE RANGE (10)", "ALTER", satMsPartitionFunction, "pf"},
      {"ALTER PARTITION FUNCTION [pf]()\r\nSPLIT RANGE ('O''B')", "ALTER", satMsPartitionFunction, "[pf]"},
      {"drop partition function pf", "DROP", satMsPartitionFunction, "pf"},
      {"CREATE PARTITION SCHEME [PS1]\r\nAS PARTITION [PF1]\r\nALL TO ([FG1])", "CREATE",
       satMsPartitionScheme, "[PS1]"},
      {"ALTER PARTITION SCHEME [PS1]\r\nNEXT USED [FG2]", "ALTER", satMsPartitionScheme, "[PS1]"},
      {"DROP PARTITION SCHEME ps", "DROP", satMsPartitionScheme, "ps"},
      {"CREATE FULLTEXT CATALOG [cat]\r\n  ON FILEGROUP [FG1]\r\n  IN PATH 'D:\\FT\\'\r\n  AS DEFAULT",
       "CREATE", satMsFullTextCatalog, "[cat]"},
      {"ALTER FULLTEXT CATALOG [ftNotes]\r\nREBUILD WITH ACCENT_SENSITIVITY = ON", "ALTER",
       satMsFullTextCatalog, "[ftNotes]"},
      {"ALTER FULLTEXT CATALOG [ftNotes]\r\nAS DEFAULT", "ALTER", satMsFullTextCatalog, "[ftNotes]"},
      {"DROP FULLTEXT CATALOG c", "DROP", satMsFullTextCatalog, "c"},
      {"CREATE FULLTEXT INDEX ON [dbo].[Notes] ([Body]) KEY INDEX [PK_Notes] ON [cat]", "CREATE",
       satMsFullTextIndex, "[dbo].[Notes]"},
      {"ALTER FULLTEXT INDEX ON dbo.Notes START FULL POPULATION", "ALTER", satMsFullTextIndex, "dbo.Notes"},
      {"DROP FULLTEXT INDEX ON [Notes]", "DROP", satMsFullTextIndex, "[Notes]"},
      // Database changes of files and filegroups stay database statements.
      {"ALTER DATABASE [db]\r\nADD FILE (NAME = N'f', FILENAME = N'D:\\f.ndf')\r\nTO FILEGROUP [FG1]",
       "ALTER", satDatabase, "[db]"},
      {"CREATE DATABASE [db]\r\nON PRIMARY (NAME = N'a')\r\nLOG ON (NAME = N'a_Log')", "CREATE", satDatabase,
       "[db]"},
  });
}

// Master keys are nameless, so their rows expect an empty name. The type follows the key being
// changed, not the keys mentioned later: ALTER MASTER KEY ADD ENCRYPTION BY SERVICE MASTER KEY
// stays satMsMasterKey, while ALTER SERVICE MASTER KEY has its own type. The row with a comment
// before DROP ENCRYPTION checks that the comment does not disturb the reading and that the inner
// DROP does not replace ALTER as the operation.
TEST(MsSQLClassification, CertificatesAndKeys) {
  CheckCases({
      {"CREATE CERTIFICATE [Sales]]Cert]\r\n  WITH SUBJECT = 'O''Neil',\r\n    EXPIRY_DATE = '20301231'",
       "CREATE", satMsCertificate, "[Sales]]Cert]"},
      {"CREATE CERTIFICATE c FROM FILE = 'C:\\keys\\c.cer'\r\n  WITH PRIVATE KEY (FILE = 'C:\\keys\\c.pvk',"
       " DECRYPTION BY PASSWORD = '******')",
       "CREATE", satMsCertificate, "c"},
      {"CREATE CERTIFICATE c FROM ASSEMBLY [a]", "CREATE", satMsCertificate, "c"},
      {"ALTER CERTIFICATE [c]\r\n  REMOVE PRIVATE KEY", "ALTER", satMsCertificate, "[c]"},
      {"ALTER CERTIFICATE [c]\r\n  WITH ACTIVE FOR BEGIN_DIALOG = OFF", "ALTER", satMsCertificate, "[c]"},
      {"DROP CERTIFICATE [c]", "DROP", satMsCertificate, "[c]"},
      {"CREATE ASYMMETRIC KEY [AKey]\r\n  WITH ALGORITHM = RSA_2048", "CREATE", satMsAsymmetricKey, "[AKey]"},
      {"ALTER ASYMMETRIC KEY k WITH PRIVATE KEY (DECRYPTION BY PASSWORD = '******')", "ALTER",
       satMsAsymmetricKey, "k"},
      {"DROP ASYMMETRIC KEY [k] REMOVE PROVIDER KEY", "DROP", satMsAsymmetricKey, "[k]"},
      {"CREATE SYMMETRIC KEY [CardKey]\r\n  WITH ALGORITHM = AES_256\r\n  ENCRYPTION BY CERTIFICATE [c]",
       "CREATE", satMsSymmetricKey, "[CardKey]"},
      {"ALTER SYMMETRIC KEY [CardKey]\r\n  ADD ENCRYPTION BY PASSWORD = '******'", "ALTER", satMsSymmetricKey,
       "[CardKey]"},
      {"ALTER SYMMETRIC KEY [CardKey]\r\n  /* Enter the password that you want to remove. */\r\n"
       "DROP ENCRYPTION BY PASSWORD = '******'",
       "ALTER", satMsSymmetricKey, "[CardKey]"},
      {"DROP SYMMETRIC KEY [Key]]1]", "DROP", satMsSymmetricKey, "[Key]]1]"},
      {"OPEN SYMMETRIC KEY [CardKey]\r\n  DECRYPTION BY CERTIFICATE [c]\r\n    WITH PASSWORD = '******'",
       "OPEN", satMsSymmetricKey, "[CardKey]"},
      {"CLOSE SYMMETRIC KEY CardKey", "CLOSE", satMsSymmetricKey, "CardKey"},
      {"CLOSE ALL SYMMETRIC KEYS", "CLOSE", satMsSymmetricKey, ""},
      {"CREATE MASTER KEY\r\n  ENCRYPTION BY PASSWORD = '******'", "CREATE", satMsMasterKey, ""},
      {"ALTER MASTER KEY\r\n  REGENERATE WITH ENCRYPTION BY PASSWORD = '******'", "ALTER", satMsMasterKey,
       ""},
      {"ALTER MASTER KEY ADD ENCRYPTION BY SERVICE MASTER KEY", "ALTER", satMsMasterKey, ""},
      {"ALTER MASTER KEY\r\n  DROP ENCRYPTION BY PASSWORD = '******'", "ALTER", satMsMasterKey, ""},
      {"DROP MASTER KEY", "DROP", satMsMasterKey, ""},
      {"OPEN MASTER KEY DECRYPTION BY PASSWORD = '******'", "OPEN", satMsMasterKey, ""},
      {"CLOSE MASTER KEY", "CLOSE", satMsMasterKey, ""},
      {"ALTER SERVICE MASTER KEY REGENERATE", "ALTER", satMsServiceMasterKey, ""},
      // Permissions on keys are permission statements.
      {"GRANT CONTROL ON CERTIFICATE::[c] TO [u]", "GRANT", satMiscellaneous, ""},
      {"DENY VIEW DEFINITION ON SYMMETRIC KEY::[k]]1] TO [O'Neil]", "DENY", satMiscellaneous, ""},
      {"REVOKE TAKE OWNERSHIP ON ASYMMETRIC KEY::[a] FROM [u]", "REVOKE", satMiscellaneous, ""},
      // A key needs its name; a cursor is no key.
      {"CREATE SYMMETRIC KEY", nullptr, 0, nullptr},
      {"OPEN orders_cursor", nullptr, 0, nullptr},
  });
}

// The words of these objects are plain words: tables and databases may still be called by them.
TEST(MsSQLClassification, ObjectWordsStayNames) {
  // Each object word stands where a name belongs, both bare and, for key, in brackets. Making one
  // of them reserved would break the bare rows. The last row guards the other side of the
  // partition function form: a plain CREATE FUNCTION must still give satFunction.
  CheckCases({
      {"USE master", "USE", satDatabase, "master"},
      {"ALTER DATABASE master SET RECOVERY FULL", "ALTER", satDatabase, "master"},
      {"CREATE TABLE certificate (id int)", "CREATE", satTable, "certificate"},
      {"CREATE TABLE [key] (id int)", "CREATE", satTable, "[key]"},
      {"INSERT INTO partition VALUES (1)", "INSERT INTO", satTable, "partition"},
      {"UPDATE catalog SET a = 1", "UPDATE", satTable, "catalog"},
      {"DROP TABLE symmetric", "DROP", satTable, "symmetric"},
      {"CREATE FUNCTION [dbo].[f]() RETURNS int AS BEGIN RETURN 1 END", "CREATE", satFunction, "[dbo].[f]"},
  });
}

// Server-level statements and the temporary tables of a batch.
TEST(MsSQLClassification, ServerStatementsAndTemporaryTables) {
  // The outermost statement decides: the IF row reports IF with no name, although it contains a
  // DROP TABLE. The leading # or ## belongs to a temporary table's name and is reported with it.
  // In [O'Neil proxy] the apostrophe is part of the bracketed name and must not open a string.
  CheckCases({
      {"CREATE CREDENTIAL [a]]b]\r\n  WITH IDENTITY = 'CORP\\x''y',\r\n  SECRET = '******'", "CREATE",
       satMsCredential, "[a]]b]"},
      {"ALTER CREDENTIAL [backup_share]\r\n  WITH IDENTITY = 'CORP\\svc_backup',\r\n  SECRET = '******'",
       "ALTER", satMsCredential, "[backup_share]"},
      {"DROP CREDENTIAL [O'Neil proxy]", "DROP", satMsCredential, "[O'Neil proxy]"},
      {"RECONFIGURE WITH OVERRIDE", "RECONFIGURE", satMiscellaneous, ""},
      {"KILL 61", "KILL", satMiscellaneous, ""},
      {"RESTORE FILELISTONLY FROM [nightly] WITH NOUNLOAD, FILE = 2", "RESTORE", satMiscellaneous, ""},
      {"RESTORE HEADERONLY FROM DISK = N'C:\\it''s.bak' WITH NOUNLOAD", "RESTORE", satMiscellaneous, ""},
      {"IF OBJECT_ID(N'tempdb..#tmp_table', N'U') IS NOT NULL\r\n  DROP TABLE #tmp_table", "IF",
       satMiscellaneous, ""},
      {"CREATE TABLE #tmp_table (catalog_name sysname NULL)", "CREATE", satTable, "#tmp_table"},
      {"INSERT INTO #tmp_table (catalog_name)\r\n  EXEC sp_tables_ex N'O''Hara', @table_catalog = NULL",
       "INSERT INTO", satTable, "#tmp_table"},
      {"DROP TABLE ##shared", "DROP", satTable, "##shared"},
      {"CREATE TABLE credential (id int)", "CREATE", satTable, "credential"},
  });
}

}  // namespace
