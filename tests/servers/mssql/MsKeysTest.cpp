// MS SQL keys and certificates: the catalog queries of certificates, keys, key encryptions,
// credentials and DDL triggers (golden texts on 2008, parsed by the T-SQL grammar, empty where the
// server has no such objects), and the scripts of certificates, asymmetric keys, symmetric keys,
// the master key and key encryptions (names and literals quoted, dates the server reads in any
// language, passwords masked, a key that cannot be opened refused).

#include "DBAMsSQLConnection.h"
#include "Host.h"
#include "MetaServer.h"
#include "ModifyList.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLHost.h"
#include "MsSQLKeys.h"
#include "MsSQLQueryManager.h"
#include "MsSQLServer.h"
#include "MsSQLTriggers.h"
#include "RecordedEngine.h"
#include "SQLGrammarTestUtils.h"
#include "uException.h"
#include "uMSSql.h"
#include "uMsSQLConnectionOptions.h"
#include "uParser.h"
#include "uSAMsSQL.h"
#include "uVersion.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Collapses each run of whitespace, line breaks included, to a single blank, so a golden query can
// be written as one flowing text and does not depend on how the builder breaks its lines. The
// script tests compare without it, because there the \r\n and the indents are part of what is
// expected.
QString Squeezed(const QString& text) {
  return text.simplified();
}

// The statements of a script as the module's parser cuts them at GO (the OPEN statement of a
// commented opening part is no statement), each classified by the T-SQL statement grammar:
// "operation object-type [name]".
QStringList Statements(const QString& script) {
  // The module's own parser does the cutting, so a script passes only if its GO lines and comments
  // are laid out in a way the program itself can read back.
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  TGrammarParser* grammarParser = GrammarParserCache()->GetParser(TGrammarClass::Of<TSAMsSQLGrammar>());
  QStringList statements;
  for (int i = 0; i < parser.GetCount(); ++i) {
    const QString text = parser.GetStatement(i)->GetText().trimmed();
    // Pieces that are blank after trimming, such as the gap behind a final GO, are not counted as
    // statements.
    if (text.isEmpty()) continue;
    // A fresh grammar object for each statement keeps the operation and name of the previous one
    // from leaking into the next result.
    TSAMsSQLGrammar grammar;
    int reached = 0;
    QString operation, name;
    try {
      grammarParser->Parse(&grammar, text, reached);
      grammar.GetOperation(operation);
      grammar.GetObjectName(name);
    } catch (const Exception& error) {
      // A parse failure is recorded without ending the test. The loop goes on and still appends an
      // entry for this statement, so the caller's list comparison shows which position went wrong.
      ADD_FAILURE() << error.Message().toStdString() << " at " << reached << ":\n" << text.toStdString();
    }
    // The name keeps its brackets and doubled quotes as written in the script, for example "CREATE
    // CERTIFICATE [Sales]]Cert]". A master key has no name, so the entry ends after the type:
    // "DROP MASTER KEY".
    QStringList parts({operation, grammar.ObjectTypeText(grammar.GetObjectType())});
    if (!name.isEmpty()) parts << name;
    statements << parts.join(u' ');
  }
  return statements;
}

// Holds a database object that is filled by hand and not connected, so scripts and queries depend
// only on the version, the edition and the objects a test adds. The class manager is made current
// before the database is created, and the database is released while that manager is still
// current.
class MsKeysBase : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    // Major version 10 is the baseline of the golden texts; a test that needs another server calls
    // Version again.
    Version(10);
  }
  void TearDown() override {
    // The database goes first, while the class manager is still the current one. Db points into
    // the same object and must not be used after this line.
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }
  // Edition 3 stands for an ordinary server here and 5 for an Azure database. Calling this in the
  // middle of a test changes what the query builder returns from then on.
  void Version(int major, int engineEdition = 3) {
    Db->GetHost()->SetServerVersion(PackServerVersion(major, 0, 0, 0));
    Db->SetEngineEdition(engineEdition);
    // The lists are built after version and edition are set because both decide which lists exist:
    // with (11, 5) the database has no certificate list, with (12, 5) it has one.
    Db->CreateDatabaseLists();
  }
  template <typename T>
  T* Add(TMetaObject* parent, const QString& name, bool isNew = false) {
    // The list is found by the class of the object, so the same helper serves certificates,
    // asymmetric keys and symmetric keys. If the server version has no such list the test is
    // marked as failed and null comes back; callers that use the result at once rely on the list
    // being there.
    TMetaObjectList* list = parent->FindChildMetaList(T::ClassRef());
    EXPECT_NE(list, nullptr) << T::ClassRef().ClassName().toStdString();
    if (!list) return nullptr;
    auto* object = dynamic_cast<T*>(static_cast<TVGObject*>(list->AddNew()));
    object->SetObjectName(name);
    // A symmetric key needs its child lists before Encrypt can add an encryption to it.
    object->CreateChildLists();
    // The flag decides which script the tests get: a new object is written as CREATE, an existing
    // one as ALTER of what was changed. The default of false therefore stands for an object
    // already on the server.
    object->SetNew(isNew);
    return object;
  }
  // Adds an encryption to the key's own list. For a certificate or an asymmetric key, the name is
  // that of the protecting object, and the scripts that open the key look it up among the
  // database's objects. For a password it is just the label the catalog query gives such rows.
  TMsEncryption* Encrypt(TMsSymmetricKey* key, quint8 kind, const QString& name, bool isNew = false) {
    auto* encryption = dynamic_cast<TMsEncryption*>(static_cast<TVGObject*>(key->GetEncryptions()->AddNew()));
    encryption->SetKind(kind);
    encryption->SetObjectName(name);
    encryption->SetNew(isNew);
    return encryption;
  }
  // Returns the script that creates the object. For an encryption added to an existing key this is
  // the opening of the key followed by ALTER ... ADD ENCRYPTION, not a CREATE.
  static QString Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text;
  }
  // Returns the script that would save the pending changes. It is meant for display, so passwords
  // appear as the mask; the real values are covered by PasswordsGoOnlyToTheServer.
  static QString Apply(TMetaObject* object) {
    QString text;
    object->GetApplyScript(text);
    return text;
  }
  // Lets exceptions through on purpose, since some tests expect the drop of an encryption to be
  // refused with one.
  static QString Drop(TMetaObject* object) {
    QString text;
    object->GetDropScript(text, false);
    return text;
  }

  // Declared ahead of the database so that it is destroyed after it, even if a test ends early.
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// Queries

class MsKeyQueries : public MsKeysBase {
 protected:
  // Asks the query builder through its general dispatch. The context sets the scope: the database
  // gives the whole list, an object gives the query that reloads that object alone, and a key
  // gives the encryptions of that key. An empty result means that the server has no such objects.
  QString List(TVGObjectClass item, TMetaObject* context, int flags) {
    QString sql;
    TMetadataFilter filter;
    GetMsQueryManager()->BuildObjectListQuery(item, context, Db, {}, flags, filter, sql);
    return sql;
  }
};

}  // namespace

TEST_F(MsKeyQueries, ListsReadAsTheirGoldenTexts) {
  // With flags 1 the text carries the detail columns as well, such as the subject and the dates,
  // and the full list is sorted by name.
  EXPECT_EQ(Squeezed(List(TMsCertificate::ClassRef(), Db, 1)),
            u"SELECT o.certificate_id AS oid, o.name, u.name AS owner, o.pvt_key_encryption_type, "
            u"o.is_active_for_begin_dialog, o.issuer_name, o.subject, o.expiry_date, o.start_date FROM "
            u"sys.certificates o INNER JOIN sys.database_principals u ON u.principal_id = o.principal_id "
            u"ORDER BY o.name"_s);
  auto* certificate = Add<TMsCertificate>(Db, u"Cert1"_s);
  // The id is what the single-object query filters by, so it must be set before the text is built;
  // 261 comes back as "o.certificate_id = 261". With flags 0 the detail columns are gone, and the
  // single row needs no ORDER BY.
  certificate->SetOID(261);
  EXPECT_EQ(Squeezed(List(TMsCertificate::ClassRef(), certificate, 0)),
            u"SELECT o.certificate_id AS oid, o.name, u.name AS owner, o.pvt_key_encryption_type FROM "
            u"sys.certificates o INNER JOIN sys.database_principals u ON u.principal_id = o.principal_id "
            u"WHERE (o.certificate_id = 261)"_s);
  EXPECT_EQ(Squeezed(List(TMsAsymmetricKey::ClassRef(), Db, 1)),
            u"SELECT o.asymmetric_key_id AS oid, o.name, u.name AS owner, o.pvt_key_encryption_type, "
            u"o.key_length, o.algorithm FROM sys.asymmetric_keys o INNER JOIN sys.database_principals u ON "
            u"u.principal_id = o.principal_id ORDER BY o.name"_s);
  // One row per symmetric key, however many encryptions protect it.
  EXPECT_EQ(Squeezed(List(TMsSymmetricKey::ClassRef(), Db, 1)),
            u"SELECT o.symmetric_key_id AS oid, o.name, u.name AS owner, o.key_length, o.key_algorithm, "
            u"o.create_date, o.modify_date, (SELECT MIN(ke.crypt_type) FROM sys.key_encryptions ke WHERE "
            u"ke.key_id = o.symmetric_key_id) AS crypt_type FROM sys.symmetric_keys o INNER JOIN "
            u"sys.database_principals u ON u.principal_id = o.principal_id ORDER BY o.name"_s);

  // A key protected by a certificate: refreshing that encryption alone filters by the key and EPUC.
  auto* key = Add<TMsSymmetricKey>(Db, u"Key1"_s);
  // This id reappears as "o.key_id = 256" in the encryption queries below.
  key->SetOID(256);
  TMsEncryption* byCertificate = Encrypt(key, TMsEncryption::ekCertificate, u"Cert1"_s);
  // The common stem of the three encryption queries; they differ only in what follows it. The
  // joins are outer joins because a password or the master key matches no certificate or key, and
  // an inner join would lose those rows. The CASE gives such rows a fixed name, and a protector
  // that cannot be found falls back to its type code, so the name is not left null.
  const QString encryptions =
      u"SELECT o.key_id AS contoid, o.crypt_type, c.name AS certificate, sk.name AS symmetric_key, ask.name "
      u"AS asymmetric_key, CASE o.crypt_type WHEN 'ESKP' THEN 'Password' WHEN 'ESKM' THEN 'Master Key' ELSE "
      u"COALESCE(c.name, sk.name, ask.name, o.crypt_type) END AS name FROM sys.key_encryptions o LEFT OUTER "
      u"JOIN sys.certificates c ON c.thumbprint = "
      u"o.thumbprint LEFT OUTER JOIN sys.symmetric_keys sk ON CONVERT(varbinary(max), sk.key_guid) = "
      u"o.thumbprint LEFT OUTER JOIN sys.asymmetric_keys ask ON ask.thumbprint = o.thumbprint"_s;
  // For the whole database the rows are ordered by key id, which keeps the encryptions of one key
  // together.
  EXPECT_EQ(Squeezed(List(TMsEncryption::ClassRef(), Db, 0)), encryptions + u" ORDER BY o.key_id"_s);
  EXPECT_EQ(Squeezed(List(TMsEncryption::ClassRef(), key, 0)), encryptions + u" WHERE (o.key_id = 256)"_s);
  EXPECT_EQ(Squeezed(List(TMsEncryption::ClassRef(), byCertificate, 0)),
            encryptions + u" WHERE (o.key_id = 256) AND (o.crypt_type = 'EPUC')"_s);

  QString credentials;
  // Credentials belong to the server and not to a database, so the query also works without a
  // context object.
  GetMsQueryManager()->GetCredentialsQuery(nullptr, Db, credentials);
  EXPECT_EQ(Squeezed(credentials),
            u"SELECT credential_id AS oid, name, credential_identity, create_date, modify_date FROM "
            u"sys.credentials ORDER BY name"_s);
}

TEST_F(MsKeyQueries, DdlTriggersOfTheDatabaseAreNoTableTriggersAndTheServersComeFromServerTriggers) {
  // The golden text below contains the join to sys.extended_properties and the comment column, so
  // the flag is set before the query is built.
  Db->SetHasExtendedProperties(true);
  QString database;
  // The third argument selects CLR triggers; false gives the T-SQL ones, type 'TR'. The condition
  // parent_class = 0 keeps triggers of tables and views out, as sys.triggers holds both sorts.
  GetMsQueryManager()->GetDDLTriggersQuery(Db, Db, false, 1, database);
  EXPECT_EQ(
      Squeezed(database),
      u"SELECT o.object_id AS oid, o.name, o.create_date, o.modify_date, o.is_disabled, CAST(p.value AS "
      u"nvarchar(4000)) AS comment, m.definition, m.is_recompiled, m.execute_as_principal_id, CAST (CASE "
      u"WHEN me.definition IS NULL THEN 1 ELSE 0 END AS bit) AS encrypted FROM sys.triggers o LEFT OUTER "
      u"JOIN sys.extended_properties p ON p.major_id = o.object_id AND p.minor_id = 0 AND p.name = "
      u"'MS_Description' LEFT OUTER JOIN sys.all_sql_modules m ON m.object_id = o.object_id LEFT OUTER "
      u"JOIN sys.all_sql_modules me ON me.object_id = o.object_id WHERE o.parent_class = 0 AND o.type = "
      u"'TR'"_s);
  // The list dispatch gives the same text.
  TMetadataFilter filter;
  QString dispatched;
  GetMsQueryManager()->BuildObjectListQuery(TMsSystemTrigger::ClassRef(), Db, Db, {}, 1, filter, dispatched);
  // Compared without squeezing, so both ways of asking must agree to the last blank.
  EXPECT_EQ(dispatched, database);

  TOwned<TMsServer> owner = MakeOwned<TMsServer>();
  TMsServer& server = *owner;
  QString serverLevel;
  // The context being a server switches the catalog view to sys.server_triggers, and true switches
  // to CLR triggers: their type is 'TA', and their details come from the assembly modules. No
  // parent_class condition is needed, since that view holds server triggers alone.
  GetMsQueryManager()->GetDDLTriggersQuery(&server, Db, true, 1, serverLevel);
  EXPECT_TRUE(serverLevel.contains(u"FROM sys.server_triggers o"_s)) << serverLevel.toStdString();
  EXPECT_TRUE(serverLevel.contains(u"sys.server_assembly_modules am"_s)) << serverLevel.toStdString();
  EXPECT_TRUE(serverLevel.endsWith(u"WHERE o.type = 'TA'"_s)) << serverLevel.toStdString();
  EXPECT_FALSE(serverLevel.contains(u"parent_class"_s));

  QString events;
  // The contoid column carries the id of the trigger that an event belongs to, and sorting by it
  // keeps the events of one trigger together.
  GetMsQueryManager()->GetDDLEventsQuery(&server, Db, events);
  EXPECT_EQ(Squeezed(events),
            u"SELECT o.object_id AS contoid, o.type, o.type_desc AS name FROM sys.server_events o ORDER BY "
            u"o.object_id"_s);
}

TEST_F(MsKeyQueries, EveryTextParsesAndServersWithoutKeysGetNone) {
  Db->SetHasExtendedProperties(true);
  // The bracket and the quote would damage the statement if the name were put into it unquoted,
  // which makes this object a probe for the check of the name further down.
  auto* certificate = Add<TMsCertificate>(Db, u"C]'1"_s);
  auto* asymmetric = Add<TMsAsymmetricKey>(Db, u"A1"_s);
  auto* key = Add<TMsSymmetricKey>(Db, u"K1"_s);
  TMsEncryption* encryption = Encrypt(key, TMsEncryption::ekPassword, u"Password"_s);
  TOwned<TMsServer> owner = MakeOwned<TMsServer>();
  TMsServer& server = *owner;
  TSQLParse<TMSSQLGrammar> parse;
  // The lambda builds the texts anew at each call and works by reference, so after Version it
  // describes the new server. One call gives 29 texts: for each of the two flags 2 certificate, 2
  // asymmetric key, 2 symmetric key, 3 encryption and 4 trigger queries, which makes 26, then 1
  // for credentials and 2 for events.
  const auto texts = [&]() {
    QStringList all;
    for (int flags : {0, 1}) {
      for (TMetaObject* context : std::initializer_list<TMetaObject*>{Db, certificate})
        all << List(TMsCertificate::ClassRef(), context, flags);
      for (TMetaObject* context : std::initializer_list<TMetaObject*>{Db, asymmetric})
        all << List(TMsAsymmetricKey::ClassRef(), context, flags);
      for (TMetaObject* context : std::initializer_list<TMetaObject*>{Db, key})
        all << List(TMsSymmetricKey::ClassRef(), context, flags);
      for (TMetaObject* context : std::initializer_list<TMetaObject*>{Db, key, encryption})
        all << List(TMsEncryption::ClassRef(), context, flags);
      // Both trigger kinds are combined with both levels, because each pair takes its own route
      // through the builder.
      for (bool clr : {false, true})
        for (TMetaObject* context : std::initializer_list<TMetaObject*>{Db, &server}) {
          QString text;
          GetMsQueryManager()->GetDDLTriggersQuery(context, Db, clr, flags, text);
          all << text;
        }
    }
    QString credentials;
    GetMsQueryManager()->GetCredentialsQuery(&server, Db, credentials);
    all << credentials;
    for (TMetaObject* context : std::initializer_list<TMetaObject*>{Db, &server}) {
      QString events;
      GetMsQueryManager()->GetDDLEventsQuery(context, Db, events);
      all << events;
    }
    return all;
  };
  for (const QString& text : texts()) {
    // Emptiness is tested ahead of the parse because an empty text is how the builder says "not on
    // this server"; for 2008 that would be wrong for each of these queries.
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(parse.Parse(text)) << text.toStdString();
  }
  // The certificate's name never reaches a condition: its id does.
  EXPECT_FALSE(List(TMsCertificate::ClassRef(), certificate, 0).contains(u"C]'1"_s));

  // A 2005 server gets texts its grammar reads as well.
  Version(9);
  for (const QString& text : texts()) {
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(parse.Parse(text)) << text.toStdString();
  }

  // SQL Server 2000 has none of these; an Azure database below 12.0 has no keys or certificates.
  Version(8);
  // All texts must be empty here, the triggers, events and credentials included, and not just
  // those of the keys.
  for (const QString& text : texts()) EXPECT_TRUE(text.isEmpty()) << text.toStdString();
  // Below 12.0 on Azure two things must agree: the database offers no certificate list, and the
  // builder gives no text even when it is asked directly.
  Version(11, 5);
  EXPECT_EQ(Db->FindChildMetaList(TMsCertificate::ClassRef()), nullptr);
  for (TVGObjectClass cls : {TMsCertificate::ClassRef(), TMsAsymmetricKey::ClassRef(),
                             TMsSymmetricKey::ClassRef(), TMsEncryption::ClassRef()})
    EXPECT_TRUE(List(cls, Db, 1).isEmpty()) << cls.ClassName().toStdString();
  // The first version on the other side of the limit, so the pair 11 and 12 pins exactly where it
  // lies.
  Version(12, 5);
  EXPECT_NE(Db->FindChildMetaList(TMsCertificate::ClassRef()), nullptr);
  EXPECT_FALSE(List(TMsCertificate::ClassRef(), Db, 1).isEmpty());
}

// ---------------------------------------------------------------------------------------------------
// Certificates and asymmetric keys

namespace {
using MsKeyScripts = MsKeysBase;
}  // namespace

TEST_F(MsKeyScripts, GeneratedCertificateQuotesItsSubjectAndWritesDatesTheServerReadsInAnyLanguage) {
  auto* certificate = Add<TMsCertificate>(Db, u"Cert]1"_s, true);
  // One name with a bracket and one subject with a quote show the two ways of quoting: an
  // identifier doubles the closing bracket, [Cert]]1], and a literal doubles the quote, 'O''Neil'.
  // With nothing else set, the dates, the password and the BEGIN_DIALOG clause are left out and
  // the server's defaults apply.
  certificate->SetSubject(u"O'Neil"_s);
  EXPECT_EQ(Definition(certificate), u"CREATE CERTIFICATE [Cert]]1]\r\n  WITH SUBJECT = 'O''Neil'\r\nGO"_s);

  // The date is written as '20301231', without separators. SQL Server reads that form as year,
  // month, day whatever the session's language or date format is, while a form with separators can
  // swap day and month.
  certificate->SetExpiryDate(QDate(2030, 12, 31));
  certificate->SetPrivateKeyEncryption(TMsPrivateKeyContainer::pkPassword);
  // The password contains a quote, yet the mask has six stars regardless of the content, so
  // neither the characters nor the length can be read from the script.
  certificate->SetPassword(u"s3cr'et"_s);
  certificate->SetActiveForBeginDialog(false);
  EXPECT_EQ(Definition(certificate),
            u"CREATE CERTIFICATE [Cert]]1]\r\n  ENCRYPTION BY PASSWORD = '******'\r\n  WITH SUBJECT = "
            u"'O''Neil',\r\n    EXPIRY_DATE = '20301231'\r\n  ACTIVE FOR BEGIN_DIALOG = OFF\r\nGO"_s);
  // Although it is set after the expiry date, the start date is written ahead of it: the order of
  // the clauses is fixed by the script builder and not by the order of the calls.
  certificate->SetStartDate(QDate(2025, 1, 2));
  EXPECT_TRUE(
      Definition(certificate).contains(u"'O''Neil',\r\n    START_DATE = '20250102',\r\n    EXPIRY_DATE"_s));
  EXPECT_FALSE(Definition(certificate).contains(u"s3cr"_s));
}

TEST_F(MsKeyScripts, CertificateSourcesAndPrivateKeyClauses) {
  auto* fromFile = Add<TMsCertificate>(Db, u"FromFile"_s, true);
  // The source kind selects the FROM clause and replaces WITH SUBJECT, which belongs to a
  // certificate that the server generates itself.
  fromFile->SetSourceKind(TMsPrivateKeyContainer::skFile);
  fromFile->SetSource(u"C:\\keys\\o'neil.cer"_s);
  EXPECT_EQ(Definition(fromFile),
            u"CREATE CERTIFICATE [FromFile]\r\n  FROM FILE = 'C:\\keys\\o''neil.cer'\r\nGO"_s);
  // Naming a private key file is what brings in the WITH PRIVATE KEY clause. The decryption
  // password opens that file, and the encryption password protects the key once it is in the
  // database; both are masked.
  fromFile->SetPrivateKeyFile(u"C:\\keys\\o'neil.pvk"_s);
  fromFile->SetDecryptionPassword(u"old"_s);
  fromFile->SetEncryptionPassword(u"new"_s);
  EXPECT_EQ(Definition(fromFile),
            u"CREATE CERTIFICATE [FromFile]\r\n  FROM FILE = 'C:\\keys\\o''neil.cer'\r\n  WITH PRIVATE KEY "
            u"(\r\n    FILE = 'C:\\keys\\o''neil.pvk',\r\n    DECRYPTION BY PASSWORD = '******',\r\n    "
            u"ENCRYPTION BY PASSWORD = '******')\r\nGO"_s);
  // The password that protects a generated key is not offered for a file's certificate.
  EXPECT_FALSE(fromFile->GetPassword()->IsEditable());

  auto* fromAssembly = Add<TMsCertificate>(Db, u"FromAssembly"_s, true);
  fromAssembly->SetSourceKind(TMsPrivateKeyContainer::skAssembly);
  // An assembly is named by an identifier, so its bracket is doubled inside brackets, whereas a
  // file path is a literal in quotes.
  fromAssembly->SetSource(u"Shop]Crypto"_s);
  // The private key file stays in the object but must not reach the script, because an assembly
  // source takes no private key clause.
  fromAssembly->SetPrivateKeyFile(u"ignored.pvk"_s);
  EXPECT_EQ(Definition(fromAssembly),
            u"CREATE CERTIFICATE [FromAssembly]\r\n  FROM ASSEMBLY [Shop]]Crypto]\r\nGO"_s);

  auto* executable = Add<TMsCertificate>(Db, u"FromExe"_s, true);
  executable->SetSourceKind(TMsPrivateKeyContainer::skExecutableFile);
  executable->SetSource(u"D:\\bin\\signed.dll"_s);
  EXPECT_EQ(Definition(executable),
            u"CREATE CERTIFICATE [FromExe]\r\n  FROM EXECUTABLE FILE = 'D:\\bin\\signed.dll'\r\nGO"_s);
  // The scripts are joined with an empty line, as a script of several objects would be, to show
  // that the parser still cuts them into three statements.
  EXPECT_EQ(Statements(Definition(fromFile) + u"\r\n\r\n"_s + Definition(fromAssembly) + u"\r\n\r\n"_s +
                       Definition(executable)),
            QStringList({u"CREATE CERTIFICATE [FromFile]"_s, u"CREATE CERTIFICATE [FromAssembly]"_s,
                         u"CREATE CERTIFICATE [FromExe]"_s}));
}

TEST_F(MsKeyScripts, ExistingCertificateAltersItsBeginDialogFlagAndPrivateKey) {
  // An existing certificate cannot be renamed, and its generation password cannot be edited, as
  // that password has a place only in CREATE.
  auto* certificate = Add<TMsCertificate>(Db, u"Cert1"_s);
  EXPECT_FALSE(certificate->CanRename());
  EXPECT_FALSE(certificate->GetPassword()->IsEditable());
  certificate->SetActiveForBeginDialog(false);
  EXPECT_EQ(Apply(certificate), u"ALTER CERTIFICATE [Cert1]\r\n  WITH ACTIVE FOR BEGIN_DIALOG = OFF\r\nGO"_s);

  // A second certificate is used so that the pending change of the first does not end up in the
  // expected script.
  auto* other = Add<TMsCertificate>(Db, u"Cert2"_s);
  other->RemovePrivateKey();
  EXPECT_EQ(Apply(other), u"ALTER CERTIFICATE [Cert2]\r\n  REMOVE PRIVATE KEY\r\nGO"_s);
  QString typeKeyword;
  // For a GRANT the keyword carries the scope qualifier "::", which T-SQL requires before the name
  // of a certificate.
  other->GetTypeKeyword(kpGrant, typeKeyword);
  EXPECT_EQ(typeKeyword, u"CERTIFICATE ::"_s);
}

TEST_F(MsKeyScripts, AsymmetricKeysDefaultToRsa2048AndAlterBothPasswordsInOneStatement) {
  auto* key = Add<TMsAsymmetricKey>(Db, u"AKey"_s, true);
  // No algorithm was set, so this pins the default of a new key.
  EXPECT_EQ(Definition(key), u"CREATE ASYMMETRIC KEY [AKey]\r\n  WITH ALGORITHM = RSA_2048\r\nGO"_s);
  key->SetPrivateKeyEncryption(TMsPrivateKeyContainer::pkPassword);
  key->SetPassword(u"pw"_s);
  EXPECT_EQ(Definition(key),
            u"CREATE ASYMMETRIC KEY [AKey]\r\n  WITH ALGORITHM = RSA_2048\r\n  ENCRYPTION BY PASSWORD = "
            u"'******'\r\nGO"_s);
  // Once the key comes from a file the ALGORITHM clause disappears, since the file already
  // determines the key.
  key->SetSourceKind(TMsPrivateKeyContainer::skFile);
  key->SetSource(u"C:\\k'.snk"_s);
  // The password set above is still in the object, but with pkNone no ENCRYPTION BY clause is
  // written: the encryption kind decides, not the presence of a password.
  key->SetPrivateKeyEncryption(TMsPrivateKeyContainer::pkNone);
  EXPECT_EQ(Definition(key), u"CREATE ASYMMETRIC KEY [AKey]\r\n  FROM FILE = 'C:\\k''.snk'\r\nGO"_s);

  // "1R" is RSA 512, whatever its case and blanks.
  EXPECT_EQ(TMsAsymmetricKey::AlgorithmOfCode(u" 1r "_s), TMsAsymmetricKey::kaRsa512);
  // One algorithm has two spellings, "RSA 512" for display and RSA_512 for the script. The key
  // still has a file as its source, so this choice does not show in its definition below.
  key->SetAlgorithm(TMsAsymmetricKey::AlgorithmOfCode(u"1R"_s));
  EXPECT_EQ(key->GetAlgorithmText(), u"RSA 512"_s);
  EXPECT_EQ(key->GetAlgorithmSQLName(), u"RSA_512"_s);

  auto* existing = Add<TMsAsymmetricKey>(Db, u"Old"_s);
  // Changing the password of a private key needs the old one to decrypt and the new one to
  // encrypt, so the two belong in the same PRIVATE KEY clause and not in two separate ALTER
  // statements.
  existing->SetDecryptionPassword(u"old"_s);
  existing->SetEncryptionPassword(u"new"_s);
  EXPECT_EQ(
      Apply(existing),
      u"ALTER ASYMMETRIC KEY [Old]\r\n  WITH PRIVATE KEY (\r\n    DECRYPTION BY PASSWORD = '******',\r\n    "
      u"ENCRYPTION BY PASSWORD = '******')\r\nGO"_s);
  EXPECT_EQ(Statements(Apply(existing) + u"\r\n\r\n"_s + Definition(key)),
            QStringList({u"ALTER ASYMMETRIC KEY [Old]"_s, u"CREATE ASYMMETRIC KEY [AKey]"_s}));
}

// ---------------------------------------------------------------------------------------------------
// Symmetric keys, the master key and encryptions

TEST_F(MsKeyScripts, NewSymmetricKeyListsItsOptionsAndEncryptions) {
  auto* key = Add<TMsSymmetricKey>(Db, u"Key]1"_s, true);
  // A symmetric key has to be protected by at least one encryption when it is created, so the
  // definition counts as incomplete until the first one is added.
  EXPECT_FALSE(key->IsDefinitionComplete());
  // The catalog's algorithm code is read regardless of case: "a3" gives AES 256.
  key->SetAlgorithm(TMsSymmetricKey::AlgorithmOfCode(u"a3"_s));
  EXPECT_EQ(key->GetAlgorithmText(), u"AES 256"_s);
  Encrypt(key, TMsEncryption::ekCertificate, u"Cert1"_s, true);
  EXPECT_TRUE(key->IsDefinitionComplete());
  EXPECT_EQ(Definition(key),
            u"CREATE SYMMETRIC KEY [Key]]1]\r\n  WITH ALGORITHM = AES_256\r\n  ENCRYPTION BY CERTIFICATE "
            u"[Cert1]\r\nGO"_s);
  // The key source is a secret from which the key is derived, so it is masked like a password. The
  // identity value is written in clear. Both are placed ahead of the algorithm.
  key->SetKeySource(u"pass'phrase"_s);
  key->SetIdentityValue(u"id"_s);
  // The second encryption continues the list after a comma, and the words ENCRYPTION BY are not
  // repeated.
  TMsEncryption* password = Encrypt(key, TMsEncryption::ekPassword, u"Password"_s, true);
  password->SetPassword(u"hidden"_s);
  EXPECT_EQ(Definition(key),
            u"CREATE SYMMETRIC KEY [Key]]1]\r\n  WITH KEY_SOURCE = '******',\r\nIDENTITY_VALUE = "
            u"'id',\r\nALGORITHM = AES_256\r\n  ENCRYPTION BY CERTIFICATE [Cert1],\r\n    PASSWORD = "
            u"'******'\r\nGO"_s);
  // The display text is matched without regard to case, and the script gets the name with the
  // underscore.
  key->SetAlgorithmText(u"triple des"_s);
  EXPECT_EQ(key->GetAlgorithmSQLName(), u"TRIPLE_DES"_s);
  // An unknown text does not keep the previous algorithm and raises no error; it falls back to
  // RC2. Anyone changing the list of names should know that a misspelling ends there silently.
  key->SetAlgorithmText(u"no such"_s);
  EXPECT_EQ(key->GetAlgorithmSQLName(), u"RC2"_s);
  EXPECT_EQ(Statements(Definition(key)), QStringList({u"CREATE SYMMETRIC KEY [Key]]1]"_s}));
}

TEST_F(MsKeyScripts, AddingAnEncryptionOpensTheKeyWithTheMaskAndTellsWhichPasswordToType) {
  auto* certificate = Add<TMsCertificate>(Db, u"Cert1"_s);
  // The encryption kind of the certificate's private key decides how the key is opened. With a
  // password the program cannot supply a working OPEN statement, so it writes one with the mask
  // inside a comment for the user to complete.
  certificate->SetPrivateKeyEncryption(TMsPrivateKeyContainer::pkPassword);
  auto* key = Add<TMsSymmetricKey>(Db, u"Key1"_s);
  Encrypt(key, TMsEncryption::ekCertificate, u"Cert1"_s);
  // The key exists and just this encryption is new, so its definition must first open the key
  // through the encryption already on the server, here Cert1.
  TMsEncryption* added = Encrypt(key, TMsEncryption::ekPassword, u"Password"_s, true);
  added->SetPassword(u"typed"_s);
  EXPECT_EQ(Definition(added),
            u"/* The symmetric key that is being changed is encrypted by certificate \"Cert1\". Enter the "
            u"certificate`s private key password for open this key.\r\nOPEN SYMMETRIC KEY [Key1]\r\n  "
            u"DECRYPTION BY CERTIFICATE [Cert1]\r\n    WITH PASSWORD = '******'\r\nGO\r\n*/\r\n\r\nALTER "
            u"SYMMETRIC KEY [Key1]\r\n  ADD ENCRYPTION BY PASSWORD = '******'\r\nGO"_s);

  // A certificate without a password opens the key itself.
  certificate->SetPrivateKeyEncryption(TMsPrivateKeyContainer::pkMasterKey);
  EXPECT_TRUE(Definition(added).startsWith(
      u"OPEN SYMMETRIC KEY [Key1]\r\n  DECRYPTION BY CERTIFICATE [Cert1]\r\nGO\r\n\r\nALTER SYMMETRIC KEY"_s))
      << Definition(added).toStdString();
  // The OPEN is now a live statement and is counted. In the commented form the parser finds
  // nothing but the ALTER.
  EXPECT_EQ(Statements(Definition(added)),
            QStringList({u"OPEN SYMMETRIC KEY [Key1]"_s, u"ALTER SYMMETRIC KEY [Key1]"_s}));

  // The master key opens with its password.
  auto* master = Add<TMsSymmetricKey>(Db, TMsSymmetricKey::MasterKeyName);
  // The flag, and not the name, turns the scripts into the MASTER KEY statements, which carry no
  // name at all; other tests use names like "x" and "m" for the same purpose.
  master->SetMasterKey(true);
  ASSERT_TRUE(master->IsMasterKey());
  // The service master key needs no name or password in its clause. Opening the master key takes
  // its password, and that OPEN is written live with the mask, not in a comment.
  TMsEncryption* service = Encrypt(master, TMsEncryption::ekServiceMasterKey, u"Service Master Key"_s, true);
  EXPECT_EQ(Definition(service),
            u"OPEN MASTER KEY DECRYPTION BY PASSWORD = '******'\r\nGO\r\n\r\nALTER MASTER KEY\r\n  ADD "
            u"ENCRYPTION BY SERVICE MASTER KEY\r\nGO"_s);
  EXPECT_EQ(Statements(Definition(service)), QStringList({u"OPEN MASTER KEY"_s, u"ALTER MASTER KEY"_s}));
}

TEST_F(MsKeyScripts, DroppingAnEncryptionNeverWritesAPasswordAndAKeysLastEncryptionIsRefused) {
  auto* key = Add<TMsSymmetricKey>(Db, u"Key1"_s);
  TMsEncryption* password = Encrypt(key, TMsEncryption::ekPassword, u"Password"_s);
  password->SetPassword(u"known"_s);
  // The encryption being removed is not accepted as the way to open the key. As it is the only
  // one, nothing remains to open the key with, and the script is refused.
  EXPECT_THROW(Drop(password), EDatabaseError);
  // The drop is repeated because EXPECT_THROW discards the exception, and the message has to be
  // seen to check that it names the key.
  try {
    Drop(password);
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains(u"Key1"_s)) << error.Message().toStdString();
  }
  Add<TMsAsymmetricKey>(Db, u"AKey"_s);
  // With a second encryption, whose asymmetric key is listed in the database, the same drop
  // becomes possible and opens the key through [AKey].
  Encrypt(key, TMsEncryption::ekAsymmetricKey, u"AKey"_s);
  const QString drop = Drop(password);
  EXPECT_EQ(
      drop,
      u"OPEN SYMMETRIC KEY [Key1]\r\n  DECRYPTION BY ASYMMETRIC KEY [AKey]\r\nGO\r\n\r\nALTER SYMMETRIC KEY "
      u"[Key1]\r\n  /* Enter the password that you want to remove. */\r\nDROP ENCRYPTION BY PASSWORD = "
      u"'******'\r\nGO"_s);
  // The password set on the object is known here, yet the script still has the mask and asks the
  // user to enter it.
  EXPECT_FALSE(drop.contains(u"known"_s));
  EXPECT_EQ(Statements(drop), QStringList({u"OPEN SYMMETRIC KEY [Key1]"_s, u"ALTER SYMMETRIC KEY [Key1]"_s}));

  // An encryption whose object the database does not list cannot open the key.
  auto* orphan = Add<TMsSymmetricKey>(Db, u"Key2"_s);
  // No certificate called "Gone" was added to the database. The key does have a second encryption,
  // but one that cannot be resolved counts as no way to open it.
  Encrypt(orphan, TMsEncryption::ekCertificate, u"Gone"_s);
  TMsEncryption* second = Encrypt(orphan, TMsEncryption::ekPassword, u"Password"_s);
  EXPECT_THROW(Drop(second), EDatabaseError);

  // The master key's own encryption cannot be dropped; the master key drops as itself.
  auto* master = Add<TMsSymmetricKey>(Db, u"x"_s);
  master->SetMasterKey(true);
  TMsEncryption* byMaster = Encrypt(master, TMsEncryption::ekMasterKey, u"Master Key"_s);
  EXPECT_FALSE(byMaster->CanDrop());
  // An empty clause means that this kind cannot be written into an ADD or DROP ENCRYPTION
  // statement.
  EXPECT_TRUE(byMaster->GetEncryptingClause().isEmpty());
  EXPECT_EQ(Drop(master), u"DROP MASTER KEY\r\nGO"_s);
  EXPECT_FALSE(master->HasOwner());
  EXPECT_FALSE(master->CanChangeOwner());
  // Dropping the whole key needs no OPEN first, in contrast to dropping one of its encryptions.
  EXPECT_EQ(Drop(key), u"DROP SYMMETRIC KEY [Key1]\r\nGO"_s);
  EXPECT_EQ(Statements(Drop(master) + u"\r\n\r\n"_s + Drop(key)),
            QStringList({u"DROP MASTER KEY"_s, u"DROP SYMMETRIC KEY [Key1]"_s}));
}

TEST_F(MsKeyScripts, MasterKeyPasswordIsMaskedInCreateAndRegenerate) {
  auto* master = Add<TMsSymmetricKey>(Db, u"m"_s, true);
  master->SetMasterKey(true);
  master->SetPassword(u"Str0ng'pw"_s);
  EXPECT_EQ(Definition(master), u"CREATE MASTER KEY\r\n  ENCRYPTION BY PASSWORD = '******'\r\nGO"_s);
  // From here the same object counts as existing on the server, so a newly set password becomes
  // ALTER MASTER KEY with REGENERATE and no longer CREATE.
  master->SetNew(false);
  master->SetPassword(u"N3w'pw"_s);
  EXPECT_EQ(Apply(master),
            u"ALTER MASTER KEY\r\n  REGENERATE WITH ENCRYPTION BY PASSWORD = '******'\r\nGO"_s);
  EXPECT_EQ(Statements(Apply(master)), QStringList({u"ALTER MASTER KEY"_s}));
}

// ---------------------------------------------------------------------------------------------------
// Recorded catalog

namespace {

const QString kKeysFixture = QStringLiteral("mssql/keys.sql");

// Runs the module against a recorded server that answers a statement by its text with prepared
// rows. A test first connects, then registers an answer for each list it will load, and then
// refreshes the list. A list refreshed before its answer is registered would not get the fixture's
// rows.
class MsKeysCatalog : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentClassManager(Manager.get()); }
  void TearDown() override {
    // The teardown goes from the user to the used: mark the host as disconnected, release the
    // database, then the recorded server it talked to, and finally the class manager.
    if (Database) Database->GetHost()->SetConnected(false);
    Database.reset();
    Server.reset();
    SetCurrentClassManager(nullptr);
  }
  TMsDataBase* Connect() {
    Server = std::make_unique<TRecordedServer>(QStringList{sMsDefaultDriver});
    Server->UseFixture(kKeysFixture);
    // The host probes, the version banner and the collation list are scripted before Connect,
    // since connecting sends these statements.
    ScriptMsHostProbes(*Server);
    ScriptMsBanner(*Server, "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)", "10.50.4000.0",
                   "Enterprise Edition (64-bit)", 3);
    Server->On(u"SELECT name FROM ::fn_helpcollations()"_s)
        .Returns({"name nvarchar(128)"}, {{"SQL_Latin1_General_CP1_CI_AS"}});
    Database = Manager->ClassMethods()->CreateDatabase();
    TConnectionOptions* options = Database->GetHost()->GetConnectionOptions();
    options->SetHost(u"db1"_s);
    options->SetDatabase(u"sales"_s);
    options->SetLogin(u"sa"_s);
    options->SetPassword(u"secret"_s);
    EXPECT_TRUE(Database->Connect());
    return dynamic_cast<TMsDataBase*>(Database.get());
  }
  // The module's query of the list answered with the fixture's rows of that select.
  void Answer(TVGObjectClass item, TMetaObject* context, const QString& select) {
    QString sql;
    TMetadataFilter filter;
    // The text is taken from the query builder and not spelled out, because the answer is found by
    // the statement's text; a changed query then still matches its rows. The columns of the given
    // select must follow the order of the module's query.
    GetMsQueryManager()->BuildObjectListQuery(item, context, Database.get(), {}, rfRows, filter, sql);
    // In a helper this assertion leaves just the helper, not the test, so the caller goes on
    // without a registered answer.
    ASSERT_FALSE(sql.isEmpty());
    TRecordedResult rows = TRecordedFixture::Get(kKeysFixture).Select(select);
    // The fixture's select for encryptions returns five columns, while the module's query has a
    // sixth, name, that the server computes. It is rebuilt here from the other columns.
    if (item.InheritsFrom(TMsEncryption::StaticClass())) {
      // The server's CASE: the protecting object's name, or the kind's for a password and the
      // master key.
      for (auto& row : rows.Rows) {
        // The type code is trimmed because the column is a fixed-length char and may carry
        // trailing blanks.
        const QString type = row[1].toString().trimmed();
        QVariant name = type == u"ESKP"_s   ? QVariant(u"Password"_s)
                        : type == u"ESKM"_s ? QVariant(u"Master Key"_s)
                                            : QVariant();
        // Columns 2 to 4 are certificate, symmetric key and asymmetric key, the same order as in
        // the query's COALESCE. A row protected by SalesCert takes its name from column 2 and the
        // loop stops there.
        for (size_t i = 2; i < 5 && name.isNull(); ++i)
          if (!row[i].isNull()) name = row[i];
        row.push_back(name.isNull() ? QVariant(type) : name);
      }
      // The column is added once, after each row has received its sixth value, so that the header
      // and the rows have the same width.
      rows.Columns.push_back(RecordedColumn(u"name"_s, u"nvarchar(128)"_s, true));
    }
    Server->On(sql).Returns(rows.Columns, rows.Rows);
  }
  TMetaObjectList* Refreshed(TMetaObject* owner, TVGObjectClass item) {
    TMetaObjectList* list = owner->FindChildMetaList(item);
    EXPECT_NE(list, nullptr) << item.ClassName().toStdString();
    // The list is loaded through the ordinary refresh of the model, so the reading of the rows is
    // tested along with the query.
    if (list) list->Refresh(rfList | rfRows, TMetadataFilter());
    return list;
  }
  template <typename T>
  static T* Named(TMetaObjectList* list, const QString& name) {
    // A null list is treated like an empty one: the name is reported as missing and null is
    // returned, so a failed Refreshed does not crash here.
    for (int i = 0; list && i < list->GetCount(); ++i)
      if (list->GetItem(i)->GetName() == name) return dynamic_cast<T*>(list->GetItem(i));
    ADD_FAILURE() << name.toStdString();
    return nullptr;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  std::unique_ptr<TRecordedServer> Server;
  TOwned<TMetaDatabase> Database;
};

// Shared by two tests. It selects the same columns in the same order as the module's certificate
// query, from the fixture's tables, which have no sys prefix.
const char* const kCertificateRows =
    "SELECT o.certificate_id AS oid, o.name, u.name AS owner, o.pvt_key_encryption_type, "
    "o.is_active_for_begin_dialog, o.issuer_name, o.subject, o.expiry_date, o.start_date FROM certificates o "
    "JOIN database_principals u ON u.principal_id = o.principal_id ORDER BY o.name";

}  // namespace

TEST_F(MsKeysCatalog, CertificatesAndAsymmetricKeysLoadWithoutPrivateKeySecrets) {
  TMsDataBase* db = Connect();
  ASSERT_NE(db, nullptr);
  Answer(TMsCertificate::ClassRef(), db, QString::fromLatin1(kCertificateRows));
  Answer(
      TMsAsymmetricKey::ClassRef(), db,
      u"SELECT o.asymmetric_key_id AS oid, o.name, u.name AS owner, o.pvt_key_encryption_type, o.key_length, "
      u"o.algorithm FROM asymmetric_keys o JOIN database_principals u ON u.principal_id = o.principal_id "
      u"ORDER BY o.name"_s);
  TMetaObjectList* certificates = Refreshed(db, TMsCertificate::ClassRef());
  ASSERT_EQ(certificates->GetCount(), 2);
  auto* sales = Named<TMsCertificate>(certificates, u"SalesCert"_s);
  ASSERT_NE(sales, nullptr);
  EXPECT_EQ(sales->GetOID(), 256);
  EXPECT_EQ(sales->GetPrivateKeyEncryption(), TMsPrivateKeyContainer::pkPassword);
  EXPECT_EQ(sales->GetSubject(), u"Sales O'Neil"_s);
  EXPECT_EQ(sales->GetStartDate(), QDate(2025, 1, 2));
  EXPECT_EQ(sales->GetExpiryDate(), QDate(2030, 12, 31));
  EXPECT_TRUE(sales->GetActiveForBeginDialog());
  // The catalog query returns neither file names nor passwords, so these fields must be empty
  // after loading and not hold leftovers.
  EXPECT_TRUE(sales->GetPrivateKeyFile().isEmpty());
  EXPECT_TRUE(sales->GetDecryptionPassword().isEmpty());
  auto* shipping = Named<TMsCertificate>(certificates, u"Ship]Cert"_s);
  ASSERT_NE(shipping, nullptr);
  EXPECT_FALSE(shipping->GetActiveForBeginDialog());
  EXPECT_EQ(shipping->GetPrivateKeyEncryptionText(), u"No Private Key"_s);

  TMetaObjectList* asymmetric = Refreshed(db, TMsAsymmetricKey::ClassRef());
  auto* old = Named<TMsAsymmetricKey>(asymmetric, u"OldKey"_s);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetAlgorithmText(), u"RSA 512"_s);
  EXPECT_EQ(old->GetKeyLength(), 512);
  auto* newer = Named<TMsAsymmetricKey>(asymmetric, u"NewKey"_s);
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(newer->GetAlgorithmSQLName(), u"RSA_2048"_s);
}

TEST_F(MsKeysCatalog, SymmetricKeysLoadWithTheirEncryptionsAndTheMasterKeyIsKnownByName) {
  TMsDataBase* db = Connect();
  ASSERT_NE(db, nullptr);
  // The fixture's select reaches the single crypt_type per key by a join on the smallest type,
  // where the module's query uses a subselect. The rows agree: one for each key, even if it has
  // several encryptions.
  Answer(
      TMsSymmetricKey::ClassRef(), db,
      u"SELECT o.symmetric_key_id AS oid, o.name, u.name AS owner, o.key_length, o.key_algorithm, "
      u"o.create_date, o.modify_date, ke.crypt_type FROM symmetric_keys o JOIN database_principals u ON "
      u"u.principal_id = o.principal_id LEFT JOIN key_encryptions ke ON ke.key_id = o.symmetric_key_id AND "
      u"ke.crypt_type = (SELECT MIN(crypt_type) FROM key_encryptions WHERE key_id = o.symmetric_key_id) "
      u"ORDER BY o.name"_s);
  Answer(TMsCertificate::ClassRef(), db, QString::fromLatin1(kCertificateRows));
  TMetaObjectList* keys = Refreshed(db, TMsSymmetricKey::ClassRef());
  ASSERT_EQ(keys->GetCount(), 3);
  auto* master = Named<TMsSymmetricKey>(keys, TMsSymmetricKey::MasterKeyName);
  ASSERT_NE(master, nullptr);
  // Nothing in this test sets the flag; loading a key under the fixed master key name is enough.
  EXPECT_TRUE(master->IsMasterKey());
  EXPECT_EQ(master->GetImageIndex(), 34);
  auto* card = Named<TMsSymmetricKey>(keys, u"CardKey"_s);
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->IsMasterKey());
  EXPECT_EQ(card->GetAlgorithmSQLName(), u"AES_256"_s);
  EXPECT_EQ(card->GetKeyLength(), 256);
  // The code in lower case reads as well.
  EXPECT_EQ(Named<TMsSymmetricKey>(keys, u"NoteKey"_s)->GetAlgorithmText(), u"AES 128"_s);

  // The card key is protected by the password-protected certificate and by a password.
  Answer(
      TMsEncryption::ClassRef(), card,
      u"SELECT o.key_id AS contoid, o.crypt_type, c.name AS certificate, sk.name AS symmetric_key, ask.name "
      u"AS asymmetric_key FROM key_encryptions o LEFT JOIN certificates c ON c.thumbprint = o.thumbprint "
      u"LEFT JOIN symmetric_keys sk ON sk.key_guid = o.thumbprint LEFT JOIN asymmetric_keys ask ON "
      u"ask.thumbprint = o.thumbprint WHERE o.key_id = 256"_s);
  // The answer was registered with the card key as context, so it fits just the query filtered by
  // that key's id, 256.
  TMetaObjectList* encryptions = Refreshed(card, TMsEncryption::ClassRef());
  ASSERT_EQ(encryptions->GetCount(), 2);
  auto* byCertificate = Named<TMsEncryption>(encryptions, u"SalesCert"_s);
  ASSERT_NE(byCertificate, nullptr);
  EXPECT_EQ(byCertificate->GetKind(), TMsEncryption::ekCertificate);
  auto* byPassword = Named<TMsEncryption>(encryptions, u"Password"_s);
  ASSERT_NE(byPassword, nullptr);
  EXPECT_EQ(byPassword->GetKind(), TMsEncryption::ekPassword);

  // Dropping the password opens the key through the certificate, whose password the user types.
  Refreshed(db, TMsCertificate::ClassRef());
  QString drop;
  byPassword->GetDropScript(drop, false);
  QFile golden(QStringLiteral(TEST_FIXTURES_DIR "/mssql/keys/drop_password_encryption.sql"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
  QString expected = QString::fromUtf8(golden.readAll());
  // Line ends are first brought to \n, the outer blanks trimmed, and then all are turned into
  // \r\n, so the comparison holds whether the file was checked out with one form or the other.
  expected.replace(u"\r\n"_s, u"\n"_s);
  expected = expected.trimmed().replace(u"\n"_s, u"\r\n"_s);
  EXPECT_EQ(drop.toStdString(), expected.toStdString());
  // SalesCert has a password-protected private key, so the OPEN statement stands in a comment and
  // the ALTER is the single statement found.
  EXPECT_EQ(Statements(drop), QStringList({u"ALTER SYMMETRIC KEY [CardKey]"_s}));
}

TEST_F(MsKeysCatalog, AnEncryptionTypeThisProgramDoesNotKnowIsRefusedNamingTheKey) {
  TMsDataBase* db = Connect();
  ASSERT_NE(db, nullptr);
  Answer(TMsSymmetricKey::ClassRef(), db,
         u"SELECT o.symmetric_key_id AS oid, o.name, u.name AS owner FROM symmetric_keys o JOIN "
         u"database_principals u ON u.principal_id = o.principal_id WHERE o.name = 'CardKey'"_s);
  // Refreshed without details: only the list columns.
  TMetaObjectList* keys = db->FindChildMetaList(TMsSymmetricKey::ClassRef());
  ASSERT_NE(keys, nullptr);
  QString sql;
  TMetadataFilter filter;
  GetMsQueryManager()->BuildObjectListQuery(TMsSymmetricKey::ClassRef(), db, db, {}, rfList | rfRows, filter,
                                            sql);
  // The key is built by hand with the id 256 and marked as existing, since the test needs just an
  // owner whose encryptions can be refreshed.
  auto* card = dynamic_cast<TMsSymmetricKey*>(static_cast<TVGObject*>(keys->AddNew()));
  card->SetObjectName(u"CardKey"_s);
  card->SetOID(256);
  card->SetNew(false);
  QString encryptions;
  GetMsQueryManager()->GetKeyEncryptionsQuery(card, db, encryptions);
  // The row carries the type EXXX and no protecting object, so its name falls back to the code
  // itself, as the server's CASE would give it.
  Server->On(encryptions)
      .Returns({"contoid int", "crypt_type char(4)", "certificate nvarchar(128)",
                "symmetric_key nvarchar(128)", "asymmetric_key nvarchar(128)", "name nvarchar(128)"},
               {{256, "EXXX", QVariant(), QVariant(), QVariant(), "EXXX"}});
  try {
    card->GetEncryptions()->Refresh(rfList | rfRows, TMetadataFilter());
    // Reached only when the refresh did not throw. The message must name both the key and the
    // code, so that the user can tell which object was refused and why.
    ADD_FAILURE() << "an unknown encryption type loaded";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains(u"CardKey"_s)) << error.Message().toStdString();
    EXPECT_TRUE(error.Message().contains(u"EXXX"_s)) << error.Message().toStdString();
  }
}

// The passwords reach the server only in the statements of a save, quotes doubled; the SQL monitor
// sees the mask, and the model keeps none of them afterwards.
TEST_F(MsKeysCatalog, PasswordsGoOnlyToTheServer) {
  TMsDataBase* db = Connect();
  ASSERT_NE(db, nullptr);
  // The text sent to the server differs from the shown script in two ways: the real password
  // stands in it with its quote doubled, pa'ss becoming 'pa''ss', and there is no GO, which
  // separates statements in scripts and is not sent.
  const QString create =
      u"CREATE ASYMMETRIC KEY [AKey]\r\n  WITH ALGORITHM = RSA_2048\r\n  ENCRYPTION BY PASSWORD = 'pa''ss'"_s;
  Server->On(create).NoResultSet();
  TMetaObjectList* list = db->FindChildMetaList(TMsAsymmetricKey::ClassRef());
  ASSERT_NE(list, nullptr);
  auto* key = dynamic_cast<TMsAsymmetricKey*>(static_cast<TVGObject*>(list->AddNew()));
  key->SetObjectName(u"AKey"_s);
  key->SetPrivateKeyEncryption(TMsPrivateKeyContainer::pkPassword);
  key->SetPassword(u"pa'ss"_s);
  ASSERT_TRUE(key->GetPassword()->IsEditable());
  QString shown;
  key->GetApplyScript(shown);
  EXPECT_TRUE(shown.contains(u"PASSWORD = '******'"_s)) << shown.toStdString();
  // The search is case-sensitive, so the keyword PASSWORD in the script does not match and a hit
  // could come only from the password itself.
  EXPECT_FALSE(shown.contains(u"pa"_s)) << shown.toStdString();

  TMsSQLMonitor monitor;
  QStringList traced;
  // The monitor listens on the same connection that the save uses, and it is activated after its
  // handler is set, so that the traced list misses nothing of the save.
  monitor.AddConnection(Database->GetHost()->GetConnection());
  monitor.OnTrace = [&traced](QString& statement, QString&) { traced << statement; };
  monitor.SetActive(true);
  // Counting the statements sent so far cuts off those of the connect, which leaves the ones of
  // this save.
  const int before = int(Server->Statements().size());
  ASSERT_TRUE(key->SaveChanges(false));
  QStringList sent = Server->Statements().mid(before);
  // Plain SELECT 1 statements are not part of the save and would disturb the exact comparison.
  sent.removeAll(u"SELECT 1"_s);
  EXPECT_EQ(sent, QStringList{create});
  EXPECT_FALSE(traced.join(u'|').contains(u"pa"_s)) << traced.join(u'|').toStdString();
  EXPECT_TRUE(traced.join(u'|').contains(u"CREATE ASYMMETRIC KEY [AKey]"_s))
      << traced.join(u'|').toStdString();
  QString kept;
  // Reading the plain text back shows that a successful save has emptied the password in the
  // object.
  key->GetPassword()->GetPlainText(kept);
  EXPECT_TRUE(kept.isEmpty());

  // Both private-key passwords of the saved key change in one statement.
  const QString alter =
      u"ALTER ASYMMETRIC KEY [AKey]\r\n  WITH PRIVATE KEY (\r\n    DECRYPTION BY PASSWORD = 'o''ld',\r\n    "
      u"ENCRYPTION BY PASSWORD = 'n''ew')"_s;
  Server->On(alter).NoResultSet();
  key->SetNew(false);
  // Clearing the changes together with the new flag makes the key look freshly loaded, so the next
  // save contains the two private-key passwords and nothing of the CREATE.
  key->ClearChanges();
  key->SetDecryptionPassword(u"o'ld"_s);
  key->SetEncryptionPassword(u"n'ew"_s);
  traced.clear();
  const int beforeAlter = int(Server->Statements().size());
  ASSERT_TRUE(key->SaveChanges(false));
  monitor.SetActive(false);
  sent = Server->Statements().mid(beforeAlter);
  sent.removeAll(u"SELECT 1"_s);
  EXPECT_EQ(sent, QStringList{alter});
  // The fragments ld' and ew' are the ends of the quoted passwords 'o''ld' and 'n''ew', so they
  // are found whether or not the inner quote was doubled.
  EXPECT_FALSE(traced.join(u'|').contains(u"ld'"_s) || traced.join(u'|').contains(u"ew'"_s))
      << traced.join(u'|').toStdString();
  EXPECT_TRUE(key->GetDecryptionPassword().isEmpty());
  EXPECT_TRUE(key->GetEncryptionPassword().isEmpty());
}

// A new key's encryptions are part of its CREATE statement: its apply script adds none of them again.
TEST_F(MsKeyScripts, NewKeyAppliesOneCreateWithItsEncryptions) {
  auto* key = Add<TMsSymmetricKey>(Db, u"Key1"_s, true);
  key->SetAlgorithm(TMsSymmetricKey::kaAES128);
  Encrypt(key, TMsEncryption::ekCertificate, u"Cert1"_s, true);
  TMsEncryption* password = Encrypt(key, TMsEncryption::ekPassword, u"Password"_s, true);
  password->SetPassword(u"pw"_s);
  // While the key itself is new, neither a definition nor a drop script exists for one of its
  // encryptions; both are empty and no error is raised. For an existing key the same call gives an
  // ALTER with the OPEN before it.
  EXPECT_TRUE(Definition(password).isEmpty());
  EXPECT_TRUE(Drop(password).isEmpty());
  EXPECT_EQ(Apply(key),
            u"CREATE SYMMETRIC KEY [Key1]\r\n  WITH ALGORITHM = AES_128\r\n  ENCRYPTION BY CERTIFICATE "
            u"[Cert1],\r\n    "
            u"PASSWORD = '******'\r\nGO"_s);
}

TEST_F(MsKeyScripts, CreateScriptsMatchTheGoldenFile) {
  auto* master = Add<TMsSymmetricKey>(Db, u"m"_s, true);
  master->SetMasterKey(true);
  master->SetPassword(u"secret"_s);
  auto* certificate = Add<TMsCertificate>(Db, u"Sales]Cert"_s, true);
  certificate->SetSubject(u"O'Neil"_s);
  certificate->SetExpiryDate(QDate(2030, 12, 31));
  certificate->SetActiveForBeginDialog(false);
  auto* fromFile = Add<TMsCertificate>(Db, u"FromFile"_s, true);
  fromFile->SetSourceKind(TMsPrivateKeyContainer::skFile);
  fromFile->SetSource(u"C:\\keys\\o'neil.cer"_s);
  fromFile->SetPrivateKeyFile(u"C:\\keys\\o'neil.pvk"_s);
  fromFile->SetDecryptionPassword(u"secret"_s);
  auto* asymmetric = Add<TMsAsymmetricKey>(Db, u"AKey"_s, true);
  auto* key = Add<TMsSymmetricKey>(Db, u"CardKey"_s, true);
  key->SetAlgorithmText(u"AES 256"_s);
  Encrypt(key, TMsEncryption::ekCertificate, u"Sales]Cert"_s, true);
  Encrypt(key, TMsEncryption::ekAsymmetricKey, u"AKey"_s, true);
  QString script;
  // The order follows the dependencies: the master key comes first, and the certificate and
  // asymmetric key come before the symmetric key whose encryptions name them. Run from top to
  // bottom, each statement finds what it refers to.
  for (TMetaObject* object :
       std::initializer_list<TMetaObject*>{master, certificate, fromFile, asymmetric, key})
    script += (script.isEmpty() ? QString() : u"\r\n\r\n"_s) + Definition(object);
  QFile golden(QStringLiteral(TEST_FIXTURES_DIR "/mssql/keys/create_keys.sql"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
  QString expected = QString::fromUtf8(golden.readAll());
  expected.replace(u"\r\n"_s, u"\n"_s);
  expected = expected.trimmed().replace(u"\n"_s, u"\r\n"_s);
  EXPECT_EQ(script.toStdString(), expected.toStdString());
  // The master key and the private key file were both given this password, so one search covers
  // both clauses.
  EXPECT_FALSE(script.contains(u"secret"_s));
  EXPECT_EQ(Statements(script),
            QStringList({u"CREATE MASTER KEY"_s, u"CREATE CERTIFICATE [Sales]]Cert]"_s,
                         u"CREATE CERTIFICATE [FromFile]"_s, u"CREATE ASYMMETRIC KEY [AKey]"_s,
                         u"CREATE SYMMETRIC KEY [CardKey]"_s}));
}
