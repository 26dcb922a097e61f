// MS SQL keys and certificates: the catalog queries of certificates, keys, key encryptions,
// credentials and DDL triggers (golden texts on 2008, parsed by the T-SQL grammar, empty where the
// server has no such objects), and the scripts of certificates, asymmetric keys, symmetric keys,
// the master key and key encryptions (names and literals quoted, dates the server reads in any
// language, passwords masked, a key that cannot be opened refused).

#include "Host.h"
#include "MetaServer.h"
#include "ModifyList.h"
#include "MsSQLClassManager.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLHost.h"
#include "MsSQLKeys.h"
#include "MsSQLQueryManager.h"
#include "MsSQLServer.h"
#include "MsSQLTriggers.h"
#include "SQLGrammarTestUtils.h"
#include "uException.h"
#include "uMSSql.h"
#include "uParser.h"
#include "uSAMsSQL.h"
#include "uVersion.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString Squeezed(const QString& text) {
  return text.simplified();
}

// The statements of a script as the module's parser cuts them at GO (the OPEN statement of a
// commented opening part is no statement).
QStringList Statements(const QString& script) {
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  QStringList statements;
  for (int i = 0; i < parser.GetCount(); ++i)
    if (const QString text = parser.GetStatement(i)->GetText().trimmed(); !text.isEmpty())
      statements << text.section(u' ', 0, 0).section(u'\r', 0, 0);
  return statements;
}

class MsKeysBase : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    Version(10);
  }
  void TearDown() override {
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }
  void Version(int major, int engineEdition = 3) {
    Db->GetHost()->SetServerVersion(PackServerVersion(major, 0, 0, 0));
    Db->SetEngineEdition(engineEdition);
    Db->CreateDatabaseLists();
  }
  template <typename T>
  T* Add(TMetaObject* parent, const QString& name, bool isNew = false) {
    TMetaObjectList* list = parent->FindChildMetaList(T::ClassRef());
    EXPECT_NE(list, nullptr) << T::ClassRef().ClassName().toStdString();
    if (!list) return nullptr;
    auto* object = dynamic_cast<T*>(static_cast<TVGObject*>(list->AddNew()));
    object->SetObjectName(name);
    object->CreateChildLists();
    object->SetNew(isNew);
    return object;
  }
  TMsEncryption* Encrypt(TMsSymmetricKey* key, quint8 kind, const QString& name, bool isNew = false) {
    auto* encryption = dynamic_cast<TMsEncryption*>(static_cast<TVGObject*>(key->GetEncryptions()->AddNew()));
    encryption->SetKind(kind);
    encryption->SetObjectName(name);
    encryption->SetNew(isNew);
    return encryption;
  }
  static QString Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text;
  }
  static QString Apply(TMetaObject* object) {
    QString text;
    object->GetApplyScript(text);
    return text;
  }
  static QString Drop(TMetaObject* object) {
    QString text;
    object->GetDropScript(text, false);
    return text;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// Queries

class MsKeyQueries : public MsKeysBase {
 protected:
  QString List(TVGObjectClass item, TMetaObject* context, int flags) {
    QString sql;
    TMetadataFilter filter;
    GetMsQueryManager()->BuildObjectListQuery(item, context, Db, {}, flags, filter, sql);
    return sql;
  }
};

}  // namespace

TEST_F(MsKeyQueries, ListsReadAsTheirGoldenTexts) {
  EXPECT_EQ(Squeezed(List(TMsCertificate::ClassRef(), Db, 1)),
            u"SELECT o.certificate_id AS oid, o.name, u.name AS owner, o.pvt_key_encryption_type, "
            u"o.is_active_for_begin_dialog, o.issuer_name, o.subject, o.expiry_date, o.start_date FROM "
            u"sys.certificates o INNER JOIN sys.database_principals u ON u.principal_id = o.principal_id "
            u"ORDER BY o.name"_s);
  auto* certificate = Add<TMsCertificate>(Db, u"Cert1"_s);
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
  key->SetOID(256);
  TMsEncryption* byCertificate = Encrypt(key, TMsEncryption::ekCertificate, u"Cert1"_s);
  const QString encryptions =
      u"SELECT o.key_id AS contoid, o.crypt_type, c.name AS certificate, sk.name AS symmetric_key, ask.name "
      u"AS asymmetric_key FROM sys.key_encryptions o LEFT OUTER JOIN sys.certificates c ON c.thumbprint = "
      u"o.thumbprint LEFT OUTER JOIN sys.symmetric_keys sk ON CONVERT(varbinary(max), sk.key_guid) = "
      u"o.thumbprint LEFT OUTER JOIN sys.asymmetric_keys ask ON ask.thumbprint = o.thumbprint"_s;
  EXPECT_EQ(Squeezed(List(TMsEncryption::ClassRef(), Db, 0)), encryptions + u" ORDER BY o.key_id"_s);
  EXPECT_EQ(Squeezed(List(TMsEncryption::ClassRef(), key, 0)), encryptions + u" WHERE (o.key_id = 256)"_s);
  EXPECT_EQ(Squeezed(List(TMsEncryption::ClassRef(), byCertificate, 0)),
            encryptions + u" WHERE (o.key_id = 256) AND (o.crypt_type = 'EPUC')"_s);

  QString credentials;
  GetMsQueryManager()->GetCredentialsQuery(nullptr, Db, credentials);
  EXPECT_EQ(Squeezed(credentials),
            u"SELECT credential_id AS oid, name, credential_identity, create_date, modify_date FROM "
            u"sys.credentials ORDER BY name"_s);
}

TEST_F(MsKeyQueries, DdlTriggersOfTheDatabaseAreNoTableTriggersAndTheServersComeFromServerTriggers) {
  Db->SetHasExtendedProperties(true);
  QString database;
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
  EXPECT_EQ(dispatched, database);

  TOwned<TMsServer> owner = MakeOwned<TMsServer>();
  TMsServer& server = *owner;
  QString serverLevel;
  GetMsQueryManager()->GetDDLTriggersQuery(&server, Db, true, 1, serverLevel);
  EXPECT_TRUE(serverLevel.contains(u"FROM sys.server_triggers o"_s)) << serverLevel.toStdString();
  EXPECT_TRUE(serverLevel.contains(u"sys.server_assembly_modules am"_s)) << serverLevel.toStdString();
  EXPECT_TRUE(serverLevel.endsWith(u"WHERE o.type = 'TA'"_s)) << serverLevel.toStdString();
  EXPECT_FALSE(serverLevel.contains(u"parent_class"_s));

  QString events;
  GetMsQueryManager()->GetDDLEventsQuery(&server, Db, events);
  EXPECT_EQ(Squeezed(events),
            u"SELECT o.object_id AS contoid, o.type, o.type_desc AS name FROM sys.server_events o ORDER BY "
            u"o.object_id"_s);
}

TEST_F(MsKeyQueries, EveryTextParsesAndServersWithoutKeysGetNone) {
  Db->SetHasExtendedProperties(true);
  auto* certificate = Add<TMsCertificate>(Db, u"C]'1"_s);
  auto* asymmetric = Add<TMsAsymmetricKey>(Db, u"A1"_s);
  auto* key = Add<TMsSymmetricKey>(Db, u"K1"_s);
  TMsEncryption* encryption = Encrypt(key, TMsEncryption::ekPassword, u"Password"_s);
  TOwned<TMsServer> owner = MakeOwned<TMsServer>();
  TMsServer& server = *owner;
  TSQLParse<TMSSQLGrammar> parse;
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
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(parse.Parse(text)) << text.toStdString();
  }
  // The certificate's name never reaches a condition: its id does.
  EXPECT_FALSE(List(TMsCertificate::ClassRef(), certificate, 0).contains(u"C]'1"_s));

  // SQL Server 2000 has none of these; an Azure database below 12.0 has no keys or certificates.
  Version(8);
  for (const QString& text : texts()) EXPECT_TRUE(text.isEmpty()) << text.toStdString();
  Version(11, 5);
  EXPECT_EQ(Db->FindChildMetaList(TMsCertificate::ClassRef()), nullptr);
  for (TVGObjectClass cls : {TMsCertificate::ClassRef(), TMsAsymmetricKey::ClassRef(),
                             TMsSymmetricKey::ClassRef(), TMsEncryption::ClassRef()})
    EXPECT_TRUE(List(cls, Db, 1).isEmpty()) << cls.ClassName().toStdString();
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
  certificate->SetSubject(u"O'Neil"_s);
  EXPECT_EQ(Definition(certificate), u"CREATE CERTIFICATE [Cert]]1]\r\n  WITH SUBJECT = 'O''Neil'\r\nGO"_s);

  certificate->SetExpiryDate(QDate(2030, 12, 31));
  certificate->SetPrivateKeyEncryption(TMsPrivateKeyContainer::pkPassword);
  certificate->SetPassword(u"s3cr'et"_s);
  certificate->SetActiveForBeginDialog(false);
  EXPECT_EQ(Definition(certificate),
            u"CREATE CERTIFICATE [Cert]]1]\r\n  ENCRYPTION BY PASSWORD = '******'\r\n  WITH SUBJECT = "
            u"'O''Neil',\r\n    EXPIRY_DATE = '20301231'\r\n  ACTIVE FOR BEGIN_DIALOG = OFF\r\nGO"_s);
  certificate->SetStartDate(QDate(2025, 1, 2));
  EXPECT_TRUE(
      Definition(certificate).contains(u"'O''Neil',\r\n    START_DATE = '20250102',\r\n    EXPIRY_DATE"_s));
  EXPECT_FALSE(Definition(certificate).contains(u"s3cr"_s));
}

TEST_F(MsKeyScripts, CertificateSourcesAndPrivateKeyClauses) {
  auto* fromFile = Add<TMsCertificate>(Db, u"FromFile"_s, true);
  fromFile->SetSourceKind(TMsPrivateKeyContainer::skFile);
  fromFile->SetSource(u"C:\\keys\\o'neil.cer"_s);
  EXPECT_EQ(Definition(fromFile),
            u"CREATE CERTIFICATE [FromFile]\r\n  FROM FILE = 'C:\\keys\\o''neil.cer'\r\nGO"_s);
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
  fromAssembly->SetSource(u"Shop]Crypto"_s);
  fromAssembly->SetPrivateKeyFile(u"ignored.pvk"_s);
  EXPECT_EQ(Definition(fromAssembly),
            u"CREATE CERTIFICATE [FromAssembly]\r\n  FROM ASSEMBLY [Shop]]Crypto]\r\nGO"_s);

  auto* executable = Add<TMsCertificate>(Db, u"FromExe"_s, true);
  executable->SetSourceKind(TMsPrivateKeyContainer::skExecutableFile);
  executable->SetSource(u"D:\\bin\\signed.dll"_s);
  EXPECT_EQ(Definition(executable),
            u"CREATE CERTIFICATE [FromExe]\r\n  FROM EXECUTABLE FILE = 'D:\\bin\\signed.dll'\r\nGO"_s);
  EXPECT_EQ(Statements(Definition(fromFile) + u"\r\n\r\n"_s + Definition(fromAssembly)),
            QStringList({u"CREATE"_s, u"CREATE"_s}));
}

TEST_F(MsKeyScripts, ExistingCertificateAltersItsBeginDialogFlagAndPrivateKey) {
  auto* certificate = Add<TMsCertificate>(Db, u"Cert1"_s);
  EXPECT_FALSE(certificate->CanRename());
  EXPECT_FALSE(certificate->GetPassword()->IsEditable());
  certificate->SetActiveForBeginDialog(false);
  EXPECT_EQ(Apply(certificate), u"ALTER CERTIFICATE [Cert1]\r\n  WITH ACTIVE FOR BEGIN_DIALOG = OFF\r\nGO"_s);

  auto* other = Add<TMsCertificate>(Db, u"Cert2"_s);
  other->RemovePrivateKey();
  EXPECT_EQ(Apply(other), u"ALTER CERTIFICATE [Cert2]\r\n  REMOVE PRIVATE KEY\r\nGO"_s);
  QString typeKeyword;
  other->GetTypeKeyword(kpGrant, typeKeyword);
  EXPECT_EQ(typeKeyword, u"CERTIFICATE ::"_s);
}

TEST_F(MsKeyScripts, AsymmetricKeysDefaultToRsa2048AndAlterBothPasswordsInOneStatement) {
  auto* key = Add<TMsAsymmetricKey>(Db, u"AKey"_s, true);
  EXPECT_EQ(Definition(key), u"CREATE ASYMMETRIC KEY [AKey]\r\n  WITH ALGORITHM = RSA_2048\r\nGO"_s);
  key->SetPrivateKeyEncryption(TMsPrivateKeyContainer::pkPassword);
  key->SetPassword(u"pw"_s);
  EXPECT_EQ(Definition(key),
            u"CREATE ASYMMETRIC KEY [AKey]\r\n  WITH ALGORITHM = RSA_2048\r\n  ENCRYPTION BY PASSWORD = "
            u"'******'\r\nGO"_s);
  key->SetSourceKind(TMsPrivateKeyContainer::skFile);
  key->SetSource(u"C:\\k'.snk"_s);
  key->SetPrivateKeyEncryption(TMsPrivateKeyContainer::pkNone);
  EXPECT_EQ(Definition(key), u"CREATE ASYMMETRIC KEY [AKey]\r\n  FROM FILE = 'C:\\k''.snk'\r\nGO"_s);

  // "1R" is RSA 512, whatever its case and blanks.
  EXPECT_EQ(TMsAsymmetricKey::AlgorithmOfCode(u" 1r "_s), TMsAsymmetricKey::kaRsa512);
  key->SetAlgorithm(TMsAsymmetricKey::AlgorithmOfCode(u"1R"_s));
  EXPECT_EQ(key->GetAlgorithmText(), u"RSA 512"_s);
  EXPECT_EQ(key->GetAlgorithmSQLName(), u"RSA_512"_s);

  auto* existing = Add<TMsAsymmetricKey>(Db, u"Old"_s);
  existing->SetDecryptionPassword(u"old"_s);
  existing->SetEncryptionPassword(u"new"_s);
  EXPECT_EQ(
      Apply(existing),
      u"ALTER ASYMMETRIC KEY [Old]\r\n  WITH PRIVATE KEY (\r\n    DECRYPTION BY PASSWORD = '******',\r\n    "
      u"ENCRYPTION BY PASSWORD = '******')\r\nGO"_s);
  EXPECT_EQ(Statements(Apply(existing) + u"\r\n\r\n"_s + Definition(key)),
            QStringList({u"ALTER"_s, u"CREATE"_s}));
}

// ---------------------------------------------------------------------------------------------------
// Symmetric keys, the master key and encryptions

TEST_F(MsKeyScripts, NewSymmetricKeyListsItsOptionsAndEncryptions) {
  auto* key = Add<TMsSymmetricKey>(Db, u"Key]1"_s, true);
  EXPECT_FALSE(key->IsDefinitionComplete());
  key->SetAlgorithm(TMsSymmetricKey::AlgorithmOfCode(u"a3"_s));
  EXPECT_EQ(key->GetAlgorithmText(), u"AES 256"_s);
  Encrypt(key, TMsEncryption::ekCertificate, u"Cert1"_s, true);
  EXPECT_TRUE(key->IsDefinitionComplete());
  EXPECT_EQ(Definition(key),
            u"CREATE SYMMETRIC KEY [Key]]1]\r\n  WITH ALGORITHM = AES_256\r\n  ENCRYPTION BY CERTIFICATE "
            u"[Cert1]\r\nGO"_s);
  key->SetKeySource(u"pass'phrase"_s);
  key->SetIdentityValue(u"id"_s);
  TMsEncryption* password = Encrypt(key, TMsEncryption::ekPassword, u"Password"_s, true);
  password->SetPassword(u"hidden"_s);
  EXPECT_EQ(Definition(key),
            u"CREATE SYMMETRIC KEY [Key]]1]\r\n  WITH KEY_SOURCE = 'pass''phrase',\r\nIDENTITY_VALUE = "
            u"'id',\r\nALGORITHM = AES_256\r\n  ENCRYPTION BY CERTIFICATE [Cert1],\r\n    PASSWORD = "
            u"'******'\r\nGO"_s);
  key->SetAlgorithmText(u"triple des"_s);
  EXPECT_EQ(key->GetAlgorithmSQLName(), u"TRIPLE_DES"_s);
  key->SetAlgorithmText(u"no such"_s);
  EXPECT_EQ(key->GetAlgorithmSQLName(), u"RC2"_s);
  EXPECT_EQ(Statements(Definition(key)), QStringList({u"CREATE"_s}));
}

TEST_F(MsKeyScripts, AddingAnEncryptionOpensTheKeyWithTheMaskAndTellsWhichPasswordToType) {
  auto* certificate = Add<TMsCertificate>(Db, u"Cert1"_s);
  certificate->SetPrivateKeyEncryption(TMsPrivateKeyContainer::pkPassword);
  auto* key = Add<TMsSymmetricKey>(Db, u"Key1"_s);
  Encrypt(key, TMsEncryption::ekCertificate, u"Cert1"_s);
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
  EXPECT_EQ(Statements(Definition(added)), QStringList({u"OPEN"_s, u"ALTER"_s}));

  // The master key opens with its password.
  auto* master = Add<TMsSymmetricKey>(Db, TMsSymmetricKey::MasterKeyName);
  master->SetMasterKey(true);
  ASSERT_TRUE(master->IsMasterKey());
  TMsEncryption* service = Encrypt(master, TMsEncryption::ekServiceMasterKey, u"Service Master Key"_s, true);
  EXPECT_EQ(Definition(service),
            u"OPEN MASTER KEY DECRYPTION BY PASSWORD = '******'\r\nGO\r\n\r\nALTER MASTER KEY\r\n  ADD "
            u"ENCRYPTION BY SERVICE MASTER KEY\r\nGO"_s);
}

TEST_F(MsKeyScripts, DroppingAnEncryptionNeverWritesAPasswordAndAKeysLastEncryptionIsRefused) {
  auto* key = Add<TMsSymmetricKey>(Db, u"Key1"_s);
  TMsEncryption* password = Encrypt(key, TMsEncryption::ekPassword, u"Password"_s);
  password->SetPassword(u"known"_s);
  EXPECT_THROW(Drop(password), EDatabaseError);
  try {
    Drop(password);
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains(u"Key1"_s)) << error.Message().toStdString();
  }
  Add<TMsAsymmetricKey>(Db, u"AKey"_s);
  Encrypt(key, TMsEncryption::ekAsymmetricKey, u"AKey"_s);
  const QString drop = Drop(password);
  EXPECT_EQ(
      drop,
      u"OPEN SYMMETRIC KEY [Key1]\r\n  DECRYPTION BY ASYMMETRIC KEY [AKey]\r\nGO\r\n\r\nALTER SYMMETRIC KEY "
      u"[Key1]\r\n  /* Enter the password that you want to remove. */\r\nDROP ENCRYPTION BY PASSWORD = "
      u"'******'\r\nGO"_s);
  EXPECT_FALSE(drop.contains(u"known"_s));

  // An encryption whose object the database does not list cannot open the key.
  auto* orphan = Add<TMsSymmetricKey>(Db, u"Key2"_s);
  Encrypt(orphan, TMsEncryption::ekCertificate, u"Gone"_s);
  TMsEncryption* second = Encrypt(orphan, TMsEncryption::ekPassword, u"Password"_s);
  EXPECT_THROW(Drop(second), EDatabaseError);

  // The master key's own encryption cannot be dropped; the master key drops as itself.
  auto* master = Add<TMsSymmetricKey>(Db, u"x"_s);
  master->SetMasterKey(true);
  TMsEncryption* byMaster = Encrypt(master, TMsEncryption::ekMasterKey, u"Master Key"_s);
  EXPECT_FALSE(byMaster->CanDrop());
  EXPECT_TRUE(byMaster->GetEncryptingClause().isEmpty());
  EXPECT_EQ(Drop(master), u"DROP MASTER KEY\r\nGO"_s);
  EXPECT_FALSE(master->HasOwner());
  EXPECT_FALSE(master->CanChangeOwner());
  EXPECT_EQ(Drop(key), u"DROP SYMMETRIC KEY [Key1]\r\nGO"_s);
}

TEST_F(MsKeyScripts, MasterKeyPasswordIsMaskedInCreateAndRegenerate) {
  auto* master = Add<TMsSymmetricKey>(Db, u"m"_s, true);
  master->SetMasterKey(true);
  master->SetPassword(u"Str0ng'pw"_s);
  EXPECT_EQ(Definition(master), u"CREATE MASTER KEY\r\n  ENCRYPTION BY PASSWORD = '******'\r\nGO"_s);
  master->SetNew(false);
  master->SetPassword(u"N3w'pw"_s);
  EXPECT_EQ(Apply(master),
            u"ALTER MASTER KEY\r\n  REGENERATE WITH ENCRYPTION BY PASSWORD = '******'\r\nGO"_s);
}
