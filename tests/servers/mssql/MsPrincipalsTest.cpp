// MS SQL principals: logins, database users, database and application roles and server roles as
// scripts of each server generation (the 2000 system procedures, CREATE/ALTER of 2005 and later,
// the password alone on Azure), their fixed and system members, names that need quoting (O'Brien,
// a]b) in every kind, passwords that never show in a script and reach the server with their quotes
// doubled, and the rows of tests/fixtures/mssql/principals_users.sql loaded through the recorded
// engine.

#include "DBAMsSQLConnection.h"
#include "Host.h"
#include "MetaServer.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLHost.h"
#include "MsSQLLogins.h"
#include "MsSQLPermissions.h"
#include "MsSQLQueryManager.h"
#include "MsSQLRoles.h"
#include "MsSQLServer.h"
#include "MsSQLUsers.h"
#include "QStringPrinter.h"
#include "RecordedEngine.h"
#include "SQLGrammarTestUtils.h"
#include "uException.h"
#include "uMsSQLConnectionOptions.h"
#include "uParser.h"
#include "uSAMsSQL.h"
#include "uVersion.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One path serves both sides: Prepare installs these tables on the recorded server, and Rows
// selects from them to build the answers, so the expected names and scripts below depend on the
// rows of this one file.
const QString kFixture = QStringLiteral("mssql/principals_users.sql");

// The statements of a script as the module's parser cuts them at GO, each classified by the T-SQL
// statement grammar: the operations it gives. Every statement of a principal's script classifies.
QStringList Classified(const QString& script) {
  // The script is split first and each piece is classified on its own, because GO separates
  // batches for the client and is not part of the T-SQL grammar. Many callers ignore the returned
  // list and call this only for the expectations it holds.
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  // The parser comes from a shared cache and is only borrowed here; one parser serves every
  // statement of the script.
  TGrammarParser* grammarParser = GrammarParserCache()->GetParser(TGrammarClass::Of<TSAMsSQLGrammar>());
  QStringList operations;
  for (int i = 0; i < parser.GetCount(); ++i) {
    const QString text = parser.GetStatement(i)->GetText().trimmed();
    // The text is trimmed before this check, since a line break after the separator would
    // otherwise hide a GO that the split had left inside the statement.
    EXPECT_FALSE(text.endsWith(u"GO"_s)) << text.toStdString();
    // Each statement gets a fresh grammar object, so an operation found in one statement cannot be
    // reported for the next.
    TSAMsSQLGrammar grammar;
    int reached = 0;
    QString classified;
    try {
      grammarParser->Parse(&grammar, text, reached);
      // Reading the operation belongs inside the try: when Parse throws, this call is skipped and
      // classified stays empty.
      grammar.GetOperation(classified);
    } catch (const Exception& error) {
      // A parse error is recorded without leaving the loop, so the remaining statements are still
      // checked. The same statement then also fails the check for an empty operation below.
      ADD_FAILURE() << error.Message().toStdString() << " at " << reached << ":\n" << text.toStdString();
    }
    EXPECT_FALSE(classified.isEmpty()) << text.toStdString();
    // The entry is added even when it is empty, so the size of the result equals the number of
    // statements. Tests rely on that: a disabled new login gives 2, its CREATE and its ALTER.
    operations << classified;
  }
  return operations;
}

// Gives the script that creates the object from its present state, for new and saved objects
// alike. Pending changes are included as plain values, because the whole object is written and not
// the difference.
QString Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text;
}

// Gives only what saving would have to run. For a saved object without recorded changes the text
// is empty, and asking for it does not use the changes up: they stay until ClearChanges.
QString Apply(TMetaObject* object) {
  QString text;
  object->GetApplyScript(text);
  return text;
}

// Like the two helpers above, it returns the text that the method writes into its output argument,
// so a script can be compared in one expression.
QString Drop(TMetaObject* object) {
  QString text;
  object->GetDropScript(text, false);
  return text;
}

// Script tests that need no connection: principals are built in memory and the server generation
// is a number set on the database's host. The text therefore depends only on the object's values
// and on the last call of Version, and one object can be scripted for several generations in a
// row.
class MsPrincipalScripts : public ::testing::Test {
 protected:
  // The class manager is made current before the server and the database are created, and TearDown
  // takes it away only after they are gone, so every object of a test lives while a manager is
  // set.
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Server = MakeOwned<TMetaServer>();
    Owned = Manager->ClassMethods()->CreateDatabase();
    // Db is a borrowed pointer into Owned. The cast gives null if the manager creates another
    // class of database, and the assertion then ends the setup, so no test body runs with a null
    // Db.
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    Db->SetParent(Server.get());
    // Tests start at major version 10 with edition 3. Those about another generation call Version
    // again, before or after creating their objects.
    Version(10);
  }
  // Children go before their parents: the principals were made with Server or Db as parent, and
  // the database has Server as parent. Turning this order round would leave objects pointing at a
  // destroyed parent while they are being destroyed.
  void TearDown() override {
    Objects.clear();
    Owned.reset();
    Server.reset();
    SetCurrentClassManager(nullptr);
  }
  // Changes the generation for everything under the shared database, including principals that
  // already exist and logins, which hang under the server. The edition falls back to 3 unless it
  // is given: Version(12, 5) selects Azure, and a later Version(8) leaves it again.
  void Version(int major, int engineEdition = 3) {
    Db->GetHost()->SetServerVersion(PackServerVersion(major, 0, 0, 0));
    Db->SetEngineEdition(engineEdition);
  }
  // A new principal under the parent (the server for logins and server roles).
  template <typename T>
  T* Make(TVGObject* parent, const QString& name) {
    // The object is handed to Objects, and the caller gets a plain pointer that stays valid until
    // TearDown clears that list. Callers must not delete it.
    TOwned<T> object = MakeOwned<T>(parent);
    object->SetObjectName(name);
    object->CreateChildLists();
    // The pointer is taken before release() empties the typed owner. The ownership then moves to
    // an owner of the base class, so that principals of different types fit into one list.
    T* result = object.get();
    Objects.push_back(TOwned<TMetaObject>(object.release()));
    return result;
  }
  // The principal as if read from the server: not new, nothing changed.
  template <typename T>
  T* Existing(T* object) {
    // The changes are cleared last, so all values set up to here become the saved state and only
    // later setters appear in Apply. The same pointer comes back, which allows the call to be
    // wrapped around Make.
    object->SetNew(false);
    object->ClearChanges();
    return object;
  }
  // The kind has to be set explicitly, because a login without one is scripted as a Windows login.
  // An empty password is accepted, which is how a saved login is modelled whose password is not
  // known.
  TMsLogin* SqlLogin(const QString& name, const QString& password) {
    TMsLogin* login = Make<TMsLogin>(Server.get(), name);
    login->SetLoginKind(TMsLogin::lkSqlServer);
    login->SetPassword(password);
    return login;
  }

  // Declared first and therefore destroyed last, after the objects that were created while it was
  // current.
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMetaServer> Server;
  TOwned<TMetaDatabase> Owned;
  // Not an owner: it is the database in Owned under its concrete type and becomes invalid when
  // Owned is reset.
  TMsDataBase* Db = nullptr;
  // Owns what Make returns. When the vector grows, it moves the owners and not the objects, so
  // pointers handed out earlier remain valid.
  std::vector<TOwned<TMetaObject>> Objects;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Logins

TEST_F(MsPrincipalScripts, LoginsOf2005ByKind) {
  // No kind is set here, and the script shows the default: FROM WINDOWS. The doubled backslash is
  // C++ escaping; the name and the script hold a single one.
  TMsLogin* group = Make<TMsLogin>(Server.get(), u"CORP\\dev team"_s);
  group->SetDefaultDatabase(u"sales"_s);
  group->SetDefaultLanguage(u"us_english"_s);
  EXPECT_EQ(Definition(group),
            "CREATE LOGIN [CORP\\dev team]\r\nFROM WINDOWS\r\nWITH\r\n  DEFAULT_DATABASE = [sales],\r\n"
            "  DEFAULT_LANGUAGE = [us_english]\r\nGO");

  // A disabled new login is created, then disabled; the password never shows.
  TMsLogin* sql = SqlLogin(u"O'Brien"_s, u"pa'ss"_s);
  // Names in brackets have only their closing bracket doubled, so a]b becomes [a]]b], while the
  // apostrophe of O'Brien stays as it is. The credential follows the same rule.
  sql->SetDefaultDatabase(u"a]b"_s);
  sql->SetDefaultLanguage(u"Deutsch"_s);
  sql->SetCheckExpiration(true);
  sql->SetCheckPolicy(false);
  sql->SetCredential(u"backup]share"_s);
  // DISABLE is not an option of CREATE LOGIN, so this one value adds a second statement after the
  // GO instead of another line in the WITH list.
  sql->SetEnabled(false);
  EXPECT_EQ(Definition(sql),
            "CREATE LOGIN [O'Brien]\r\nWITH\r\n  PASSWORD = '******',\r\n  DEFAULT_DATABASE = [a]]b],\r\n"
            "  DEFAULT_LANGUAGE = [Deutsch],\r\n  CHECK_EXPIRATION = ON,\r\n  CHECK_POLICY = OFF,\r\n"
            "  CREDENTIAL = [backup]]share]\r\nGO\r\n\r\nALTER LOGIN [O'Brien]\r\n  DISABLE\r\nGO");
  // Counts the statements after parsing: the CREATE and the ALTER must be in separate batches and
  // both must be valid for the grammar.
  EXPECT_EQ(Classified(Definition(sql)).size(), 2);

  // MUST_CHANGE belongs to the password and stands before the comma, not as an option of its own.
  // The server accepts it only together with expiration checking, hence the second setter. Only
  // the start of the script is compared, since the options after it are covered by the case above.
  TMsLogin* temporary = SqlLogin(u"temp"_s, u"x"_s);
  temporary->SetMustChangePassword(true);
  temporary->SetCheckExpiration(true);
  EXPECT_TRUE(
      Definition(temporary).startsWith("CREATE LOGIN [temp]\r\nWITH\r\n  PASSWORD = '******' MUST_CHANGE,"));

  // The kind decides which source is written, and such a login has no WITH part at all, even
  // though the object also has a default database and language.
  TMsLogin* certificate = Make<TMsLogin>(Server.get(), u"a]b"_s);
  certificate->SetLoginKind(TMsLogin::lkCertificate);
  certificate->SetCertificateName(u"signing]cert"_s);
  EXPECT_EQ(Definition(certificate), "CREATE LOGIN [a]]b]\r\nFROM CERTIFICATE [signing]]cert]\r\nGO");
  TMsLogin* key = Make<TMsLogin>(Server.get(), u"keyed"_s);
  key->SetLoginKind(TMsLogin::lkAsymmetricKey);
  key->SetAsymmetricKeyName(u"O'Key"_s);
  EXPECT_EQ(Definition(key), "CREATE LOGIN [keyed]\r\nFROM ASYMMETRIC KEY [O'Key]\r\nGO");
  EXPECT_EQ(Drop(key), "DROP LOGIN [keyed]\r\nGO");

  // On an Azure SQL database the password is the only option, and the login has no server roles.
  Version(12, 5);
  // The object still holds the database, language, checks and credential set above. They are left
  // out when the script is written because of the edition, so the same login would show them again
  // on another server. The separate DISABLE statement remains.
  EXPECT_EQ(Definition(sql),
            "CREATE LOGIN [O'Brien]\r\nWITH\r\n  PASSWORD = '******'\r\nGO\r\n\r\nALTER LOGIN [O'Brien]\r\n  "
            "DISABLE\r\nGO");
  EXPECT_FALSE(sql->HasServerRoleMemberships());
  EXPECT_FALSE(sql->HasServerPermissions());
}

TEST_F(MsPrincipalScripts, ChangesOfASavedLoginOn2005) {
  // One login goes through all the cases below, and its values accumulate from case to case; only
  // the record of changes is cleared in between. The order of the cases therefore matters:
  // enabling is a change only because the case before it disabled the login.
  TMsLogin* login = SqlLogin(u"O'Brien"_s, QString());
  // Set before Existing, so it counts as the stored credential: the later change to another name
  // and the clearing both start from a login that has one.
  login->SetCredential(u"backup"_s);
  Existing(login);
  // Change modifies the shared login, and Script is the complete text expected from Apply. An
  // empty Script means that the change must produce no statement.
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    const char* Script;
  };
  const std::vector<TCase> cases = {
      {"disabled", [&] { login->SetEnabled(false); }, "ALTER LOGIN [O'Brien]\r\n  DISABLE\r\nGO"},
      {"enabled", [&] { login->SetEnabled(true); }, "ALTER LOGIN [O'Brien]\r\n  ENABLE\r\nGO"},
      {"password", [&] { login->SetPassword(u"n'ew"_s); },
       "ALTER LOGIN [O'Brien]\r\nWITH\r\n  PASSWORD = '******'\r\nGO"},
      {"database", [&] { login->SetDefaultDatabase(u"a]b"_s); },
       "ALTER LOGIN [O'Brien]\r\nWITH\r\n  DEFAULT_DATABASE = [a]]b]\r\nGO"},
      {"language", [&] { login->SetDefaultLanguage(u"Deutsch"_s); },
       "ALTER LOGIN [O'Brien]\r\nWITH\r\n  DEFAULT_LANGUAGE = [Deutsch]\r\nGO"},
      {"expiration", [&] { login->SetCheckExpiration(true); },
       "ALTER LOGIN [O'Brien]\r\nWITH\r\n  CHECK_EXPIRATION = ON\r\nGO"},
      {"policy", [&] { login->SetCheckPolicy(false); },
       "ALTER LOGIN [O'Brien]\r\nWITH\r\n  CHECK_POLICY = OFF\r\nGO"},
      {"credential", [&] { login->SetCredential(u"vault]1"_s); },
       "ALTER LOGIN [O'Brien]\r\nWITH\r\n  CREDENTIAL = [vault]]1]\r\nGO"},
      {"credential cleared", [&] { login->SetCredential(QString()); },
       "ALTER LOGIN [O'Brien]\r\nWITH\r\n  NO CREDENTIAL\r\nGO"},
      // Denying a Windows login is a 2000 change: nothing to write here.
      {"denied", [&] { login->SetLoginDenied(true); }, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Change();
    EXPECT_EQ(Apply(login), QString::fromUtf8(c.Script));
    // The result is ignored because Classified carries its own expectations. An empty script has
    // no statement to classify and is skipped.
    if (*c.Script) Classified(Apply(login));
    // Forgets the change but keeps the value, so the next case shows its own statement alone.
    login->ClearChanges();
  }
  // A setter that changes nothing records nothing.
  login->SetCheckPolicy(false);
  EXPECT_EQ(Apply(login), "");
}

TEST_F(MsPrincipalScripts, LoginsOf2000AreSystemProcedureCalls) {
  Version(8);
  // In calls of system procedures the names are string literals, not bracketed identifiers, so the
  // quoting is reversed: O'Brien becomes 'O''Brien', while a]b is written unchanged.
  TMsLogin* sql = SqlLogin(u"O'Brien"_s, u"pa'ss"_s);
  sql->SetDefaultDatabase(u"a]b"_s);
  sql->SetDefaultLanguage(u"Deutsch"_s);
  EXPECT_EQ(
      Definition(sql),
      "EXEC sp_addlogin 'O''Brien', @passwd = '******', @defdb = 'a]b', @deflanguage = 'Deutsch'\r\nGO");
  TMsLogin* windows = Make<TMsLogin>(Server.get(), u"CORP\\a]b"_s);
  // The denied flag chooses the first call: sp_denylogin when it is set, sp_grantlogin when it is
  // not. Neither takes defaults, so the database and the language follow as calls of their own, in
  // contrast to the single sp_addlogin of an SQL login.
  windows->SetLoginDenied(true);
  windows->SetDefaultDatabase(u"sales"_s);
  windows->SetDefaultLanguage(u"us_english"_s);
  EXPECT_EQ(Definition(windows),
            "EXEC sp_denylogin 'CORP\\a]b'\r\nGO\r\n\r\nEXEC sp_defaultdb 'CORP\\a]b', 'sales'\r\nGO\r\n\r\n"
            "EXEC sp_defaultlanguage 'CORP\\a]b', 'us_english'\r\nGO");
  windows->SetLoginDenied(false);
  EXPECT_TRUE(Definition(windows).startsWith("EXEC sp_grantlogin 'CORP\\a]b'\r\nGO"));
  EXPECT_EQ(Classified(Definition(windows)), (QStringList{"EXEC", "EXEC", "EXEC"}));
  EXPECT_EQ(Drop(sql), "EXEC sp_droplogin 'O''Brien'\r\nGO");

  // From here on both logins count as saved, so Apply writes only what the setters below change.
  // The denied flag was reset to false just before, which makes setting it a real change again.
  Existing(sql);
  Existing(windows);
  windows->SetLoginDenied(true);
  EXPECT_EQ(Apply(windows), "EXEC sp_denylogin 'CORP\\a]b'\r\nGO");
  sql->SetDefaultDatabase(u"O'Db"_s);
  sql->SetDefaultLanguage(u"O'Lang"_s);
  sql->SetPassword(u"n'ew"_s);
  // Each changed value needs its own procedure and its own batch. In sp_password the leading NULL
  // stands in the place of the old password, the mask in that of the new one, and the login name
  // comes last.
  EXPECT_EQ(Apply(sql),
            "EXEC sp_defaultdb 'O''Brien', 'O''Db'\r\nGO\r\n\r\nEXEC sp_defaultlanguage 'O''Brien', "
            "'O''Lang'\r\nGO\r\n\r\n"
            "EXEC sp_password NULL, '******', 'O''Brien'\r\nGO");
  // An emptied password is no password at all.
  sql->ClearChanges();
  // The password was n'ew until now, so emptying it is a change. The new value is written as NULL
  // without quotes and without the mask, because a masked literal would claim that there is a
  // password.
  sql->SetPassword(QString());
  EXPECT_EQ(Apply(sql), "EXEC sp_password NULL, NULL, 'O''Brien'\r\nGO");
  // An existing login's stored password is not sent with sp_addlogin again.
  EXPECT_EQ(Definition(sql), "EXEC sp_addlogin 'O''Brien', @defdb = 'O''Db', @deflanguage = 'O''Lang'\r\nGO");
}

TEST_F(MsPrincipalScripts, SaAndTheSystemLogins) {
  // None of these checks needs a connection; at this point the login has only its name, so the
  // name alone decides the answers.
  TMsLogin* sa = Make<TMsLogin>(Server.get(), u"sa"_s);
  EXPECT_FALSE(sa->CanDrop());
  EXPECT_FALSE(sa->HasServerRoleMemberships());
  EXPECT_FALSE(sa->HasServerPermissions());
  EXPECT_TRUE(sa->IsSystemLogin());
  // The letter case matters for one check and not for the other: SA may be dropped, unlike sa, yet
  // like sa it has no server role memberships.
  TMsLogin* other = Make<TMsLogin>(Server.get(), u"SA"_s);
  EXPECT_TRUE(other->CanDrop());
  EXPECT_FALSE(other->HasServerRoleMemberships());
  struct TCase {
    const char* Name;
    bool System;
  };
  // The rows come partly in pairs that differ only in letter case, to pin that system logins are
  // recognised by exact case: BUILTIN\Administrators is one, builtin\administrators is not. The
  // name with SQLServer2005MSSQLUser follows a host name and is followed by more text, so it is
  // not matched as a whole.
  for (const TCase& c : std::vector<TCase>{{"BUILTIN\\Administrators", true},
                                           {"builtin\\administrators", false},
                                           {"NT AUTHORITY\\SYSTEM", true},
                                           {"##MS_AgentSigningCertificate##", true},
                                           {"HOST\\SQLServer2005MSSQLUser$HOST$MSSQLSERVER", true},
                                           {"HOST\\sqlserver2005mssqluser$HOST", false},
                                           {"O'Brien", false}}) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Make<TMsLogin>(Server.get(), QString::fromUtf8(c.Name))->IsSystemLogin(), c.System);
  }
  // Enabling is a 2005 switch; renaming too, except while the login is new.
  Existing(other);
  EXPECT_TRUE(other->AllowableSupportsEnabling());
  EXPECT_TRUE(other->CanRename());
  // The same saved login is asked again after the version change, which shows that both answers
  // are computed from the server version at the time of the call.
  Version(8);
  EXPECT_FALSE(other->AllowableSupportsEnabling());
  EXPECT_FALSE(other->CanRename());
  QString keyword;
  // The keyword is the class prefix that a GRANT on the login needs before the name, including the
  // double colon.
  other->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "LOGIN ::");
}

// ---------------------------------------------------------------------------------------------------
// Database users

TEST_F(MsPrincipalScripts, UsersOfEachGeneration) {
  Version(9);
  // With neither a login, a certificate nor a key, the user is written as WITHOUT LOGIN; nothing
  // has to be set for that.
  TMsUser* loginless = Make<TMsUser>(Db, u"O'Brien"_s);
  EXPECT_EQ(Definition(loginless), "CREATE USER [O'Brien]\r\n  WITHOUT LOGIN\r\nGO");
  loginless->SetDefaultSchemaName(u"sales]q"_s);
  EXPECT_EQ(Definition(loginless),
            "CREATE USER [O'Brien]\r\n  WITHOUT LOGIN\r\n  WITH DEFAULT_SCHEMA = [sales]]q]\r\nGO");

  TMsUser* mapped = Make<TMsUser>(Db, u"a]b"_s);
  mapped->SetLogin(u"CORP\\O'Brien"_s);
  // A default schema of dbo is not written into the CREATE statement, as the script below shows.
  // Any other name, such as sales]q above, adds the WITH DEFAULT_SCHEMA line.
  mapped->SetDefaultSchemaName(u"dbo"_s);
  EXPECT_EQ(Definition(mapped), "CREATE USER [a]]b]\r\n  FOR LOGIN [CORP\\O'Brien]\r\nGO");
  TMsUser* certificate = Make<TMsUser>(Db, u"signer"_s);
  // The type can be chosen by its caption, as here, or by its value, as for the key below. It
  // decides which of the name properties the script uses.
  certificate->SetForUserTypeCaption(u"for certificate"_s);
  certificate->SetCertificateName(u"user]cert"_s);
  EXPECT_EQ(Definition(certificate), "CREATE USER [signer]\r\n  FOR CERTIFICATE [user]]cert]\r\nGO");
  TMsUser* key = Make<TMsUser>(Db, u"keyed"_s);
  key->SetForUserType(TMsUser::utAsymmetricKey);
  key->SetAsymmetricKeyName(u"O'Key"_s);
  EXPECT_EQ(Definition(key), "CREATE USER [keyed]\r\n  FOR ASYMMETRIC KEY [O'Key]\r\nGO");
  // Each of the four scripts must be one statement for the grammar, whatever source it names.
  for (TMsUser* user : {loginless, mapped, certificate, key})
    EXPECT_EQ(Classified(Definition(user)).size(), 1);
  // Any other caption selects the login.
  key->SetForUserTypeCaption(u"for nothing"_s);
  EXPECT_EQ(key->GetForUserType(), TMsUser::utLogin);

  // A changed login goes through sp_change_users_login, also from 2005; a schema through ALTER USER.
  Existing(mapped);
  // The user was saved with CORP\O'Brien, so this is a change of its mapping. The procedure takes
  // literals, so the user appears as 'a]b' and the login with its quote doubled.
  mapped->SetLogin(u"O'Brien"_s);
  EXPECT_EQ(Apply(mapped), "EXEC sp_change_users_login 'Update_One', 'a]b', 'O''Brien'\r\nGO");
  mapped->ClearChanges();
  mapped->SetDefaultSchemaName(u"sales]q"_s);
  EXPECT_EQ(Apply(mapped), "ALTER USER [a]]b]\r\nWITH\r\n  DEFAULT_SCHEMA = [sales]]q]\r\nGO");
  EXPECT_EQ(Drop(mapped), "DROP USER [a]]b]\r\nGO");
  QString keyword;
  mapped->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "USER ::");

  Version(8);
  // The script uses the login and schema changed above, but the schema is dropped, since the
  // procedure call has no place for it. The login comes first and the database user second.
  EXPECT_EQ(Definition(mapped), "EXEC sp_grantdbaccess 'O''Brien', 'a]b'\r\nGO");
  EXPECT_EQ(Drop(mapped), "EXEC sp_revokedbaccess 'a]b'\r\nGO");
  EXPECT_EQ(Classified(Definition(mapped)), QStringList{"EXEC"});
}

TEST_F(MsPrincipalScripts, TheFixedUsers) {
  Version(9);
  // Droppable also stands for renaming: the loop checks CanDrop and CanRename against the same
  // value.
  struct TCase {
    const char* Name;
    bool Grantee, Droppable, System;
  };
  for (const TCase& c : std::vector<TCase>{{"dbo", false, false, false},
                                           {"guest", true, false, false},
                                           {"sys", false, false, true},
                                           {"INFORMATION_SCHEMA", false, false, true},
                                           {"Guest", true, true, false},
                                           {"O'Brien", true, true, false}}) {
    SCOPED_TRACE(c.Name);
    // The user is marked as saved, so the answers hold for one that is on the server and not for
    // one still being entered. Guest with a capital letter is an ordinary user: the fixed names
    // are compared with their case.
    TMsUser* user = Existing(Make<TMsUser>(Db, QString::fromUtf8(c.Name)));
    EXPECT_EQ(user->IsGrantee(), c.Grantee);
    EXPECT_EQ(user->CanDrop(), c.Droppable);
    EXPECT_EQ(user->CanRename(), c.Droppable);
    EXPECT_EQ(user->IsSystem(), c.System);
  }
  // guest may hold permissions but owns nothing.
  TMsUser* guest = Make<TMsUser>(Db, u"guest"_s);
  // Ownership is a separate question from receiving permissions: the table above expects guest to
  // be a grantee, and here the same user must be refused as an owner.
  EXPECT_FALSE(guest->CanOwn(Db));
  EXPECT_TRUE(Make<TMsUser>(Db, u"O'Brien"_s)->CanOwn(Db));
}

// ---------------------------------------------------------------------------------------------------
// Roles

TEST_F(MsPrincipalScripts, DatabaseAndApplicationRoles) {
  Version(9);
  TMsRole* app = Make<TMsRole>(Db, u"O'Brien"_s);
  app->SetApplicationRole(true);
  app->SetPassword(u"pa'ss"_s);
  // As with users, dbo is left out of the CREATE script. The second value shows the schema joining
  // the password in the same WITH list.
  app->SetDefaultSchemaName(u"dbo"_s);
  EXPECT_EQ(Definition(app), "CREATE APPLICATION ROLE [O'Brien]\r\n  WITH PASSWORD = '******'\r\nGO");
  app->SetDefaultSchemaName(u"sales]q"_s);
  EXPECT_EQ(
      Definition(app),
      "CREATE APPLICATION ROLE [O'Brien]\r\n  WITH PASSWORD = '******', DEFAULT_SCHEMA = [sales]]q]\r\nGO");
  EXPECT_EQ(Drop(app), "DROP APPLICATION ROLE [O'Brien]\r\nGO");
  EXPECT_EQ(app->GetImageIndex(), 99);
  // Application roles are activated with a password instead of having members, so the role offers
  // neither member lists nor an owner. The standard role below offers both.
  EXPECT_FALSE(app->HasMemberLists());
  EXPECT_FALSE(app->HasOwner());
  TMsRole* role = Make<TMsRole>(Db, u"a]b"_s);
  EXPECT_EQ(Definition(role).toStdString(), "CREATE ROLE [a]]b]\r\nGO");
  EXPECT_EQ(Drop(role), "DROP ROLE [a]]b]\r\nGO");
  EXPECT_TRUE(role->HasMemberLists());
  EXPECT_TRUE(role->HasOwner());
  for (TMsRole* r : {app, role}) EXPECT_EQ(Classified(Definition(r)).size(), 1);
  // The keyword depends on the purpose as well as on the kind of role: a grant on an application
  // role gets its class prefix, while a comment on a standard role uses USER.
  QString keyword;
  app->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "APPLICATION ROLE ::");
  role->GetTypeKeyword(kpComment, keyword);
  EXPECT_EQ(keyword, "USER");

  Existing(app);
  app->SetPassword(u"n'ew"_s);
  EXPECT_EQ(Apply(app), "ALTER APPLICATION ROLE [O'Brien]\r\nWITH\r\n  PASSWORD = '******'\r\nGO");
  app->ClearChanges();
  // This time dbo does appear in the script: the role had sales]q before, and leaving the new
  // value out would lose the change. Only the CREATE statement may omit the default.
  app->SetDefaultSchemaName(u"dbo"_s);
  EXPECT_EQ(Apply(app), "ALTER APPLICATION ROLE [O'Brien]\r\nWITH\r\n  DEFAULT_SCHEMA = [dbo]\r\nGO");
  // A standard role has neither password nor schema to change.
  Existing(role);
  // The setter is accepted, but the script of a standard role has no clause for the value, so
  // Apply stays empty.
  role->SetDefaultSchemaName(u"x"_s);
  EXPECT_EQ(Apply(role), "");

  Version(8);
  // Clears the schema change made above, so that the script for 2000 further down contains the
  // password change alone.
  app->ClearChanges();
  EXPECT_EQ(Definition(app), "EXEC sp_addapprole 'O''Brien', '******'\r\nGO");
  EXPECT_EQ(Drop(app), "EXEC sp_dropapprole 'O''Brien'\r\nGO");
  app->SetPassword(u"an'other"_s);
  EXPECT_EQ(Apply(app), "EXEC sp_approlepassword 'O''Brien', '******'\r\nGO");
  EXPECT_EQ(Definition(role), "EXEC sp_addrole 'a]b'\r\nGO");
  EXPECT_EQ(Drop(role), "EXEC sp_droprole 'a]b'\r\nGO");
  // The very role that had an owner under version 9 has none under version 8, so ownership follows
  // the server generation and is not stored with the role.
  EXPECT_FALSE(role->HasOwner());
}

TEST_F(MsPrincipalScripts, ServerRolesAreFixedUntil2012) {
  Version(10);
  // The list is owned by this test and not by Objects, so it is destroyed when the test body ends,
  // before TearDown resets the server that is its parent.
  TOwned<TMsServerRoles> roles = MakeOwned<TMsServerRoles>(Server.get());
  EXPECT_FALSE(roles->CanAcceptItems());
  TMsServerRole* role = Make<TMsServerRole>(Server.get(), u"O'Brien]s"_s);
  // The script can be written at version 10 although the list accepts no new items there. The
  // version limit is kept by CanAcceptItems and not by the script.
  EXPECT_EQ(Definition(role), "CREATE SERVER ROLE [O'Brien]]s]\r\nGO");
  EXPECT_EQ(Drop(role), "DROP SERVER ROLE [O'Brien]]s]\r\nGO");
  EXPECT_FALSE(role->HasPermissionList());
  // Moving from 10 to 11 changes the answers of the list and the role that already exist, so
  // neither has to be created again for the newer server.
  Version(11);
  EXPECT_TRUE(roles->CanAcceptItems());
  EXPECT_TRUE(role->HasPermissionList());
  EXPECT_TRUE(role->CanRename());
  QString keyword;
  role->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "SERVER ROLE");
}

// ---------------------------------------------------------------------------------------------------
// The rows of the recorded catalog, and passwords on their way to the server

namespace {

// The index of the answer's column of that name.
size_t ColumnOf(const TRecordedResult& result, const char* name) {
  // The comparison is exact, including the letter case, and the first match wins.
  for (size_t i = 0; i < result.Columns.size(); ++i)
    if (result.Columns[i].Name == QLatin1String(name)) return i;
  // A missing column fails the test, but the function still returns an index, so the caller
  // carries on with the first column.
  ADD_FAILURE() << name;
  return 0;
}

// The security identifier as the 2005 queries read it: the varbinary as hexadecimal text
// (CAST('' as xml).value('xs:hexBinary(...)', 'varchar(max)')), upper case, NULL kept.
void SidAsHexText(TRecordedResult& result) {
  // The column and its values change together: the description must say text once the rows hold
  // text. The bytes 01 05, for example, become the string 0105.
  const size_t sid = ColumnOf(result, "sid");
  result.Columns[sid] = RecordedColumn(u"sid"_s, u"varchar(max)"_s, true);
  // toHex gives lower case letters, so the upper case is made here. A NULL is left alone because
  // turning it into text would make it an empty string, and the model must see that there is no
  // identifier.
  for (auto& row : result.Rows)
    if (!row[sid].isNull()) row[sid] = QString::fromLatin1(row[sid].toByteArray().toHex().toUpper());
}

// Tests that load principals through queries. Prepare records the answers and builds the server
// and database, the test adds answers of its own, Open connects, and Refresh on a list runs the
// query behind it. An answer must be recorded before the step that asks for it: logins and server
// roles before Open, users and database roles before their Refresh.
class MsPrincipalsCatalog : public ::testing::Test {
 protected:
  // Nothing is connected here, since each test needs its own banner and some connect twice, to one
  // generation after the other.
  void SetUp() override { SetCurrentClassManager(Manager.get()); }
  void TearDown() override {
    Disconnect();
    SetCurrentClassManager(nullptr);
  }
  // Takes everything down from the leaves to the engine: principals, connection, database, server
  // and finally the recorded server that the connection talks to. It can run when nothing was
  // prepared and again after an earlier call, so tests use it between two generations and TearDown
  // calls it once more. Pointers from Make or from a list are invalid afterwards.
  void Disconnect() {
    Objects.clear();
    if (Database) Database->GetHost()->SetConnected(false);
    Database.reset();
    MetaServer.reset();
    Recorded.reset();
  }
  // A recorded server of that banner answering what a database of it asks when it connects: the
  // host's probes, the companion connection to master, the permissions the server offers (rows of
  // principals.sql), and no logins, server roles or options unless a test answers them (the entry
  // added last wins). The server object and its database are made, not yet connected.
  void Prepare(const char* banner, const char* product, int engineEdition = 3) {
    // Prepare replaces the members without clearing the old ones first, so a test that connects a
    // second time calls Disconnect before.
    Recorded = std::make_unique<TRecordedServer>(QStringList{sMsDefaultDriver});
    Recorded->UseFixture(kFixture);
    ScriptMsHostProbes(*Recorded);
    ScriptMsBanner(*Recorded, banner, product, "Enterprise Edition", engineEdition);
    // On expects the complete statement, while OnMatch takes a regular expression for statements
    // with varying parts, such as the procedure name in the permission probe below.
    Recorded->On(QStringLiteral("SELECT name FROM ::fn_helpcollations()"))
        .Returns({"name nvarchar(128)"}, {{"SQL_Latin1_General_CP1_CI_AS"}});
    Recorded->On(QStringLiteral("USE [master]")).NoResultSet();
    Recorded->OnMatch(QStringLiteral("SELECT PERMISSIONS\\(OBJECT_ID\\(N'sp_help_\\w+'\\)\\)"))
        .Returns({RecordedColumn(QString(), "int")}, {{0}});
    // Empty results keep the connection going when a test is not about logins or server roles. A
    // test that is about them records a later answer for the same query, which then takes
    // precedence.
    Recorded->OnMatch(QStringLiteral("SELECT LOGINS\\..*")).Returns({"name nvarchar(128)"}, {});
    Recorded->OnMatch(QStringLiteral("SELECT (v1\\.name|server_roles\\.principal_id) .*"))
        .Returns({"name nvarchar(128)"}, {});
    // The procedure returns rows although its text is not a SELECT, so the script has to state
    // this separately.
    Recorded->On(QStringLiteral("EXEC sp_configure")).Returns({"name nvarchar(35)"}, {}).NotASelect();
    // Both scopes come from one fixture table and differ only in the class that is filtered. The
    // permission lists checked in EachPrincipalHasItsPermissionList are made of these rows, in
    // this order of names.
    for (const char* scope : {"SERVER", "DATABASE"}) {
      const TRecordedResult offered =
          TRecordedFixture::Get(u"mssql/principals.sql"_s)
              .Select(QStringLiteral("SELECT permission_name AS name, type FROM builtin_permissions WHERE "
                                     "class_desc = '%1' ORDER BY permission_name")
                          .arg(QLatin1String(scope)));
      // The statement text is taken from the query manager instead of being repeated here, so the
      // answer is found even if the module's query is reworded.
      Recorded
          ->On(QString(scope) == u"SERVER"_s ? GetMsQueryManager()->GetAvailableServerPermissionsQuery()
                                             : GetMsQueryManager()->GetAvailableDatabasePermissionsQuery())
          .Returns(offered.Columns, offered.Rows);
    }
    MetaServer = MakeOwned<TMsServer>();
    Database = Manager->ClassMethods()->CreateDatabase();
    Database->SetParent(MetaServer.get());
    Database->SetObjectName(QStringLiteral("sales"));
    TConnectionOptions* options = Database->GetHost()->GetConnectionOptions();
    options->SetHost(QStringLiteral("db1"));
    options->SetDatabase(QStringLiteral("sales"));
    options->SetLogin(QStringLiteral("sa"));
    options->SetPassword(QStringLiteral("secret"));
  }
  // Connects the prepared database: the server object reads its logins and server roles.
  TMsDataBase* Open() {
    // A failed connection is recorded but does not stop the test; callers that go on to use the
    // database assert that the pointer is not null. The database remains owned by the fixture.
    EXPECT_TRUE(Database->GetHost()->Connect());
    return dynamic_cast<TMsDataBase*>(Database.get());
  }
  // Suits tests whose answers are first needed after connecting. A test that must answer the
  // logins or server roles itself calls Prepare and Open separately.
  TMsDataBase* Connect(const char* banner, const char* product, int engineEdition = 3) {
    Prepare(banner, product, engineEdition);
    return Open();
  }
  // The fixture select with its columns retyped as the server's expressions type them.
  TRecordedResult Rows(const QString& select, const std::map<QString, QString>& types) {
    // Columns are looked up by name in the map, and those it does not mention keep the type of the
    // fixture table. The values of the rows are not converted.
    TRecordedResult result = TRecordedFixture::Get(kFixture).Select(select);
    for (TRecordedColumn& column : result.Columns)
      if (const auto it = types.find(column.Name); it != types.end())
        column = RecordedColumn(column.Name, it->second, true);
    return result;
  }
  void Answer(TRecordedScript& script, const QString& select, const std::map<QString, QString>& types,
              const std::function<void(TRecordedResult&)>& evaluate = {}) {
    TRecordedResult rows = Rows(select, types);
    // The hook stands in for expressions that the fixture's own SQL cannot evaluate as the server
    // does, such as hexadecimal text or an inverted flag. It has to run before the rows are handed
    // to the script.
    if (evaluate) evaluate(rows);
    script.Returns(rows.Columns, rows.Rows);
  }
  // The item of exactly that name (the list's own search ignores the letter case).
  template <typename T>
  static T* Exactly(TMetaObjectList* list, const char* name) {
    // A null list skips the loop and ends in the same failure as a missing name. The exact
    // comparison is needed where the list holds names such as Public and public, for which a
    // search ignoring case could return the wrong one.
    for (int i = 0; list && i < list->GetCount(); ++i)
      if (list->GetItem(i)->GetName() == QString::fromUtf8(name)) return dynamic_cast<T*>(list->GetItem(i));
    ADD_FAILURE() << name;
    return nullptr;
  }
  // A new principal under the parent, kept until the test ends.
  template <typename T>
  T* Make(TVGObject* parent, const QString& name) {
    // Kept until Disconnect clears Objects, which may be in the middle of a test: a principal made
    // for the first generation must not be used after switching to the second.
    TOwned<T> object = MakeOwned<T>(parent);
    object->SetObjectName(name);
    object->CreateChildLists();
    T* result = object.get();
    Objects.push_back(TOwned<TMetaObject>(object.release()));
    return result;
  }
  // The server object's logins read again with their details, in the list's order.
  std::vector<TMsLogin*> Logins() {
    std::vector<TMsLogin*> logins;
    // The list belongs to the server object. A null list is reported and gives an empty vector, so
    // the size assertion in the test stops it before any element is used.
    TMetaObjectList* list = MetaServer->GetUsers();
    if (!list) ADD_FAILURE() << "no logins";
    // Connecting has already read the logins; this reads the rows again with the details that the
    // scripts need, using a default filter.
    if (list) list->Refresh(rfRows | rfList, TMetadataFilter());
    for (int i = 0; list && i < list->GetCount(); ++i)
      logins.push_back(dynamic_cast<TMsLogin*>(list->GetItem(i)));
    return logins;
  }
  // A null list gives an empty result instead of a crash, and the comparison with the expected
  // names then fails with a readable message.
  static QStringList Names(TMetaObjectList* list) {
    QStringList names;
    for (int i = 0; list && i < list->GetCount(); ++i) names << list->GetItem(i)->GetName();
    return names;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  // Must outlive the connection, which gets its answers from here; Disconnect therefore resets it
  // last.
  std::unique_ptr<TRecordedServer> Recorded;
  // The concrete server class and not the plain TMetaServer of the script tests, because here the
  // server object reads its own logins and server roles.
  TOwned<TMsServer> MetaServer;
  TOwned<TMetaDatabase> Database;
  std::vector<TOwned<TMetaObject>> Objects;
};

// The text a 2008 R2 server reports about itself. Tests pass it together with the matching product
// version 10.50.4000.0, so that both sources name the same release.
const char* const k2008Banner = "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)";

}  // namespace

// The server object reads its logins with its own query when the first database connects; the
// list shows them by name without regard to case, as the server's collation orders them.
TEST_F(MsPrincipalsCatalog, LoginsOf2008AndTheirScripts) {
  // The login query runs during the connection, so Prepare and Open are called separately and the
  // answer is recorded between them.
  Prepare(k2008Banner, "10.50.4000.0");
  Answer(Recorded->OnMatch(u"SELECT LOGINS\\.\\[name\\] AS name, .*LOGINS\\.default_database_name, .*"
                           u"FROM master\\.sys\\.server_principals LOGINS .*"_s),
         u"SELECT l.name AS name, l.principal_id AS oid, l.sid AS sid, l.is_disabled AS is_enabled, "
         u"l.type "
         u"AS type, l.default_database_name AS default_database_name, l.default_language_name AS language, "
         u"c.name AS "
         u"credential, ce.name AS certificate_name, ak.name AS asymmetric_key_name, s.is_policy_checked AS "
         u"is_policy_checked, s.is_expiration_checked AS is_expiration_checked FROM server_principals l LEFT "
         u"JOIN "
         u"credentials c ON c.credential_id = l.credential_id LEFT JOIN sql_logins s ON s.principal_id = "
         u"l.principal_id LEFT JOIN certificates ce ON ce.sid = l.sid LEFT JOIN asymmetric_keys ak ON ak.sid "
         u"= l.sid WHERE l.type IN ('G', 'S', 'U', 'C', 'K') "
         u"ORDER BY l.name COLLATE NOCASE"_s,
         {}, [](TRecordedResult& result) {
           // The conversion comes from the shared helper, the inverted flag from the lines below.
           // The fixture select only renames is_disabled to is_enabled, so a disabled login
           // arrives as 1 and must leave as 0.
           SidAsHexText(result);
           // The server reads the flag as ~is_disabled.
           const size_t enabled = ColumnOf(result, "is_enabled");
           for (auto& row : result.Rows)
             if (!row[enabled].isNull()) row[enabled] = qint64(row[enabled].toLongLong() == 0 ? 1 : 0);
         });
  // The returned database is not needed: the logins hang under MetaServer, which the connection
  // has filled.
  Open();
  const std::vector<TMsLogin*> logins = Logins();
  // Stops the test on a wrong count, since the lines below index the vector directly.
  ASSERT_EQ(logins.size(), 4u);
  // The positions show the order without regard to case: a]b, CORP\dev team, O'Brien, sa. A
  // comparison by character code would put the two names with capital letters first.
  TMsLogin* certificate = logins[0];
  EXPECT_EQ(certificate->GetName(), "a]b");
  EXPECT_EQ(Definition(certificate), "CREATE LOGIN [a]]b]\r\nFROM CERTIFICATE [signing cert]\r\nGO");
  TMsLogin* group = logins[1];
  EXPECT_EQ(group->GetName(), "CORP\\dev team");
  EXPECT_TRUE(group->IsWindowsGroup());
  // The domain is the part of the name before the backslash; O'Brien, which has no backslash,
  // gives an empty one.
  EXPECT_EQ(group->GetDomain(), "CORP");
  EXPECT_EQ(Definition(group),
            "CREATE LOGIN [CORP\\dev team]\r\nFROM WINDOWS\r\nWITH\r\n  DEFAULT_DATABASE = [sales],\r\n"
            "  DEFAULT_LANGUAGE = [us_english]\r\nGO");
  TMsLogin* obrien = logins[2];
  EXPECT_EQ(obrien->GetName(), "O'Brien");
  EXPECT_EQ(obrien->GetLoginKind(), TMsLogin::lkSqlServer);
  EXPECT_FALSE(obrien->GetEnabled());
  EXPECT_EQ(obrien->GetImageIndex(), 128);
  // Sixteen bytes of the identifier appear as 32 upper case digits, the form produced by
  // SidAsHexText.
  EXPECT_EQ(obrien->GetSidText(), "5F3A1C0E9B7D4E2A8C6F1B3D5E7A9C0B");
  EXPECT_EQ(obrien->GetDomain(), "");
  // This is the same text that LoginsOf2005ByKind expects from a login built by setters, so
  // loading must fill each of these properties. The mask is written although no password was
  // loaded, because CREATE LOGIN needs one.
  EXPECT_EQ(Definition(obrien),
            "CREATE LOGIN [O'Brien]\r\nWITH\r\n  PASSWORD = '******',\r\n  DEFAULT_DATABASE = [a]]b],\r\n"
            "  DEFAULT_LANGUAGE = [Deutsch],\r\n  CHECK_EXPIRATION = ON,\r\n  CHECK_POLICY = OFF,\r\n"
            "  CREDENTIAL = [backup]]share]\r\nGO\r\n\r\nALTER LOGIN [O'Brien]\r\n  DISABLE\r\nGO")
      << "the password is never read: the user must give it where the mask stands";
  TMsLogin* sa = logins[3];
  EXPECT_TRUE(sa->IsSystem());
  EXPECT_TRUE(sa->GetCheckPolicy());
  EXPECT_FALSE(sa->CanDrop());
}

TEST_F(MsPrincipalsCatalog, LoginsOf2000) {
  Prepare("Microsoft SQL Server  2000 - 8.00.2039 (Intel X86)", "8.00.2039");
  const QString fixture =
      u"SELECT name AS name, sid AS sid, hasaccess AS is_enabled, dbname AS default_database_name, "
      u"denylogin AS denylogin, isntname AS isntname, isntuser AS isntuser, isntgroup AS "
      u"isntgroup, language AS language FROM syslogins ORDER BY name COLLATE NOCASE"_s;
  // No hook is passed: for 2000 the identifier arrives as bytes, and the model itself must turn it
  // into the text 0105 checked below.
  Answer(Recorded->OnMatch(u"SELECT LOGINS\\.loginname AS name, .*LOGINS\\.dbname AS default_database_name, "
                           u".*FROM master\\.dbo\\.syslogins LOGINS .*"_s),
         fixture, {});
  Open();
  const std::vector<TMsLogin*> logins = Logins();
  ASSERT_EQ(logins.size(), 3u);
  TMsLogin* windows = logins[0];
  EXPECT_EQ(windows->GetName(), "CORP\\a]b");
  EXPECT_TRUE(windows->GetLoginDenied());
  EXPECT_TRUE(windows->IsWindowsUser());
  EXPECT_EQ(windows->GetSidText(), "0105");
  EXPECT_EQ(Definition(windows),
            "EXEC sp_denylogin 'CORP\\a]b'\r\nGO\r\n\r\nEXEC sp_defaultdb 'CORP\\a]b', 'sales'\r\nGO\r\n\r\n"
            "EXEC sp_defaultlanguage 'CORP\\a]b', 'us_english'\r\nGO");
  TMsLogin* obrien = logins[1];
  EXPECT_EQ(obrien->GetLoginKind(), TMsLogin::lkSqlServer);
  // The result of this query has no column for the policy, so the flag must be false and not keep
  // a value that only later servers know.
  EXPECT_FALSE(obrien->GetCheckPolicy());
  // For 2000 a loaded login is scripted without @passwd, unlike the 2008 script, which shows the
  // mask: sp_addlogin can do without the parameter.
  EXPECT_EQ(Definition(obrien),
            "EXEC sp_addlogin 'O''Brien', @defdb = 'a]b', @deflanguage = 'Deutsch'\r\nGO");
}

TEST_F(MsPrincipalsCatalog, UsersOf2008) {
  TMsDataBase* db = Connect(k2008Banner, "10.50.4000.0");
  ASSERT_NE(db, nullptr);
  const QString select =
      u"SELECT u.principal_id AS oid, u.name AS name, u.type AS type, u.sid AS sid, l.name AS loginname, "
      u"u.create_date AS create_date, u.modify_date AS modify_date, u.default_schema_name AS "
      u"default_schema_name, "
      u"c.name AS certificate_name, ak.name AS asymmetric_key_name FROM database_principals u LEFT JOIN "
      u"server_principals l ON l.sid = u.sid LEFT JOIN certificates c ON c.sid = u.sid LEFT JOIN "
      u"asymmetric_keys ak ON "
      u"ak.sid = u.sid WHERE u.type IN ('S', "
      u"'U', "
      u"'G', 'C', 'K') ORDER BY u.name COLLATE NOCASE"_s;
  TRecordedResult rows = Rows(select, {});
  SidAsHexText(rows);
  // Recorded after the connection is open, which is early enough because the users are read only
  // by the Refresh below.
  Recorded->OnMatch(u"SELECT USR\\.principal_id AS oid, .*FROM sys\\.database_principals USR .*"_s)
      .Returns(rows.Columns, rows.Rows);
  TMetaObjectList* users = db->GetUsers();
  ASSERT_NE(users, nullptr);
  users->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(Names(users),
            (QStringList{"a]b", "dbo", "guest", "INFORMATION_SCHEMA", "O'Brien", "signer", "sys"}));
  // Looks the user up anew for each check and captures the list by reference, so the list must
  // stay loaded while the lambda is in use.
  auto user = [&](const char* name) { return Exactly<TMsUser>(users, name); };
  ASSERT_NE(user("a]b"), nullptr);
  // A user whose security identifier maps to no login was made without one.
  EXPECT_EQ(Definition(user("a]b")), "CREATE USER [a]]b]\r\n  WITHOUT LOGIN\r\nGO");
  // The login and the schema come from two columns of one row: the joined login name gives FOR
  // LOGIN, and a schema other than dbo adds the last line.
  EXPECT_EQ(Definition(user("O'Brien")),
            "CREATE USER [O'Brien]\r\n  FOR LOGIN [O'Brien]\r\n  WITH DEFAULT_SCHEMA = [sales]]q]\r\nGO");
  EXPECT_EQ(Definition(user("signer")), "CREATE USER [signer]\r\n  FOR CERTIFICATE [user cert]\r\nGO");
  EXPECT_TRUE(user("sys")->IsSystem());
  EXPECT_FALSE(user("guest")->CanDrop());
  EXPECT_EQ(user("dbo")->GetLogin(), "sa");
}

// An Azure SQL database cannot join the server's logins: a user takes the name of the server login
// of its security identifier, and keeps none when no login has it.
TEST_F(MsPrincipalsCatalog, AzureUsersFindTheirLoginBySid) {
  // The server object reads the SQL logins of an Azure SQL Database when it connects.
  Prepare("Microsoft SQL Azure (RTM) - 12.0.2000.8", "12.0.2000.8", 5);
  // Only SQL logins are selected, matching the query on sys.sql_logins. Their identifiers are
  // converted to text just like those of the users below; without the same form on both sides no
  // user would find its login.
  Answer(
      Recorded->OnMatch(u"SELECT LOGINS\\.\\[name\\] AS name, .*FROM sys\\.sql_logins LOGINS.*"_s),
      u"SELECT l.name AS name, l.principal_id AS oid, l.sid AS sid, l.type AS type FROM server_principals l "
      u"WHERE l.type IN ('S') ORDER BY l.name"_s,
      {}, SidAsHexText);
  TMsDataBase* db = Open();
  ASSERT_NE(db, nullptr);
  // The edition given to Prepare is what makes the database Azure; the checks below mean something
  // only in that mode.
  ASSERT_TRUE(db->IsAzure());
  TMetaObjectList* logins = MetaServer->GetUsers();
  ASSERT_NE(logins, nullptr);
  ASSERT_EQ(Names(logins), (QStringList{"O'Brien", "sa"}));
  // The join condition 1 = 0 never holds, so the login name is NULL for every user. A name found
  // in the checks below can therefore only come from comparing identifiers with the logins already
  // read.
  const QString select =
      u"SELECT u.principal_id AS oid, u.name AS name, u.type AS type, u.sid AS sid, none.name AS loginname "
      u"FROM "
      u"database_principals u LEFT JOIN server_principals none ON 1 = 0 WHERE u.type IN ('S', 'U', 'G', 'C', "
      u"'K') "
      u"ORDER BY u.name COLLATE NOCASE"_s;
  TRecordedResult rows = Rows(select, {});
  SidAsHexText(rows);
  Recorded->OnMatch(u"SELECT USR\\.principal_id AS oid, .*FROM sys\\.database_principals USR .*"_s)
      .Returns(rows.Columns, rows.Rows);
  TMetaObjectList* users = db->GetUsers();
  users->Refresh(rfRows | rfList, TMetadataFilter());
  EXPECT_EQ(Exactly<TMsUser>(users, "O'Brien")->GetLogin(), "O'Brien");
  EXPECT_EQ(Exactly<TMsUser>(users, "dbo")->GetLogin(), "sa");
  // No login among those read has this user's identifier, so the login stays empty and the script
  // falls back to WITHOUT LOGIN.
  EXPECT_EQ(Exactly<TMsUser>(users, "a]b")->GetLogin(), "");
  EXPECT_EQ(Definition(Exactly<TMsUser>(users, "a]b")), "CREATE USER [a]]b]\r\n  WITHOUT LOGIN\r\nGO");
}

TEST_F(MsPrincipalsCatalog, RolesOf2008AndOf2000) {
  {
    // The inner block limits the first database, its role list and the lambda to this generation,
    // so none of them can be used by mistake after the Disconnect at its end.
    TMsDataBase* db = Connect(k2008Banner, "10.50.4000.0");
    ASSERT_NE(db, nullptr);
    // The second sort key settles names that are equal without regard to case: Public comes before
    // public, which gives the list checked below a definite order.
    const QString select =
        u"SELECT o.principal_id AS oid, o.name AS name, o.type AS type, o.is_fixed_role AS is_fixed_role, "
        u"own.name "
        u"AS owner, spv.name AS role_description, o.create_date AS create_date, o.modify_date AS "
        u"modify_date, "
        u"o.default_schema_name AS default_schema_name FROM database_principals o LEFT JOIN "
        u"database_principals own "
        u"ON own.principal_id = o.owning_principal_id LEFT JOIN spt_values spv ON spv.number = "
        u"o.principal_id AND "
        u"spv.type = 'DBR' AND spv.low = -1 WHERE o.type IN ('A', 'R') ORDER BY o.name COLLATE NOCASE, o.name"_s;
    const TRecordedResult rows = Rows(select, {});
    Recorded->OnMatch(u"SELECT o\\.principal_id AS oid, .*FROM sys\\.database_principals o .*"_s)
        .Returns(rows.Columns, rows.Rows);
    TMetaObjectList* roles = db->GetGroups();
    ASSERT_NE(roles, nullptr);
    roles->Refresh(rfRows | rfList, TMetadataFilter());
    ASSERT_EQ(Names(roles), (QStringList{"db_owner", "Public", "public", "shop app"}));
    // The exact lookup is essential here, because two roles differ only in their first letter and
    // must give opposite answers.
    auto role = [&](const char* name) { return Exactly<TMsRole>(roles, name); };
    // From 2005 only the catalog's flag and the exact name public make a role fixed.
    EXPECT_TRUE(role("db_owner")->IsFixed());
    EXPECT_TRUE(role("public")->IsFixed());
    EXPECT_FALSE(role("Public")->IsFixed());
    // public holds permissions and receives grants, has no members, is neither dropped nor renamed.
    EXPECT_FALSE(role("public")->HasMemberLists());
    EXPECT_TRUE(role("public")->HasPermissionList());
    EXPECT_TRUE(role("public")->IsGrantee());
    EXPECT_FALSE(role("public")->CanDrop());
    EXPECT_FALSE(role("public")->CanRename());
    // Being fixed does not decide whether a role may receive permissions: public and db_owner are
    // both fixed, but only public is a grantee.
    EXPECT_FALSE(role("db_owner")->IsGrantee());
    EXPECT_TRUE(role("shop app")->IsApplicationRole());
    EXPECT_EQ(Definition(role("Public")), "CREATE ROLE [Public]\r\nGO");
    EXPECT_EQ(role("shop app")->GetDefaultSchemaName(), "sales]q");
    // Must come before the second Connect, which replaces the server and database objects: this
    // way the old ones are destroyed in the right order and with their own engine still present.
    Disconnect();
  }
  TMsDataBase* db = Connect("Microsoft SQL Server  2000 - 8.00.2039 (Intel X86)", "8.00.2039");
  ASSERT_NE(db, nullptr);
  const QString select =
      u"SELECT o.uid AS oid, o.name AS name, o.isapprole AS isapprole, spv.name AS role_description, "
      u"o.createdate "
      u"AS create_date, o.updatedate AS modify_date FROM sysusers o LEFT JOIN spt_values spv ON o.uid = "
      u"spv.number "
      u"AND spv.type = 'DBR' AND spv.low = -1 WHERE (o.issqlrole = 1 OR o.isapprole = 1) ORDER BY o.name "
      u"COLLATE "
      u"NOCASE, o.name"_s;
  const TRecordedResult rows = Rows(select, {});
  Recorded->OnMatch(u"SELECT o\\.uid AS oid, .*FROM sysusers o .*"_s).Returns(rows.Columns, rows.Rows);
  TMetaObjectList* roles = db->GetGroups();
  roles->Refresh(rfRows | rfList, TMetadataFilter());
  auto role = [&](const char* name) { return Exactly<TMsRole>(roles, name); };
  // Asserted once before the checks, which use the results of the lookup without testing them for
  // null.
  ASSERT_NE(role("DB_OWNER"), nullptr);
  // 2000 knows the fixed roles by name, without regard to case.
  EXPECT_TRUE(role("DB_OWNER")->IsFixed());
  EXPECT_TRUE(role("db_owner")->IsFixed());
  EXPECT_FALSE(role("O'Brien")->IsFixed());
  // For 2000 the kind of role comes from the isapprole column, and it selects sp_dropapprole
  // instead of sp_droprole.
  EXPECT_TRUE(role("a]b")->IsApplicationRole());
  EXPECT_EQ(Drop(role("a]b")), "EXEC sp_dropapprole 'a]b'\r\nGO");
  EXPECT_EQ(Definition(role("O'Brien")), "EXEC sp_addrole 'O''Brien'\r\nGO");
}

// Server roles: before 2012 every one is the server's own; from 2012 the catalog says which.
TEST_F(MsPrincipalsCatalog, ServerRolesByGeneration) {
  // Reads the list as the connection left it, without a Refresh, so the test also shows that
  // connecting loads the server roles. It looks at MetaServer on each call and therefore works
  // again after the second Prepare.
  const auto roles = [this] {
    std::vector<TMsServerRole*> result;
    TMetaObjectList* list = MetaServer->GetGroups();
    for (int i = 0; list && i < list->GetCount(); ++i)
      result.push_back(dynamic_cast<TMsServerRole*>(list->GetItem(i)));
    return result;
  };
  // Used for the 2012 part only; it is the one of the two selects that has the is_fixed_role flag.
  const QString select =
      u"SELECT r.name AS name, r.principal_id AS oid, d.name AS description, r.is_fixed_role AS "
      u"is_fixed_role FROM "
      u"server_principals r LEFT JOIN spt_values v ON v.name = r.name LEFT JOIN spt_values d ON d.number = "
      u"v.number "
      u"AND d.low = -1 WHERE r.type = 'R' ORDER BY r.name"_s;
  // What 2008 reads: the role names of spt_values (a role of the server's own only).
  Prepare(k2008Banner, "10.50.4000.0");
  // The table is joined to itself by number: the row with low 0 supplies the name, the one with
  // low -1 the description. There is no flag for a fixed role in this result, yet the loaded role
  // must be fixed.
  Answer(Recorded->OnMatch(
             u"SELECT v1\\.name AS name, v2\\.name AS description FROM master\\.dbo\\.spt_values .*"_s),
         u"SELECT v1.name AS name, v2.name AS description FROM spt_values v1, spt_values v2 WHERE v1.low = 0 "
         u"AND "
         u"v1.type = 'SRV' AND v2.low = -1 AND v2.type = 'SRV' AND v1.number = v2.number ORDER BY v1.name"_s,
         {});
  Open();
  std::vector<TMsServerRole*> loaded = roles();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_TRUE(loaded[0]->IsFixed());
  EXPECT_FALSE(loaded[0]->CanDrop());
  EXPECT_FALSE(loaded[0]->HasPermissionList());
  Disconnect();

  Prepare("Microsoft SQL Server 2012 - 11.0.2100.60 (X64)", "11.0.2100.60");
  Answer(Recorded->OnMatch(
             u"SELECT server_roles\\.principal_id AS oid, .*FROM sys\\.server_principals server_roles .*"_s),
         select, {});
  Open();
  // The pointers of the first generation were destroyed by Disconnect, so the vector is filled
  // again before it is used.
  loaded = roles();
  // Sorted by name, the role auditors comes first. Its flag is not set, so it may be dropped,
  // while the second role is fixed on the same server.
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0]->GetName(), "auditors");
  EXPECT_FALSE(loaded[0]->IsFixed());
  EXPECT_TRUE(loaded[0]->CanDrop());
  EXPECT_TRUE(loaded[1]->IsFixed());
  EXPECT_EQ(Definition(loaded[0]), "CREATE SERVER ROLE [auditors]\r\nGO");
}
// Each principal has the permission list of its scope and server version: a login and a server
// role the server's permissions (none before 2005), a user and a database role the database's
// (before 2005 the statement permissions); a changed entry reaches the principal's script, the
// server's statements run in master.
TEST_F(MsPrincipalsCatalog, EachPrincipalHasItsPermissionList) {
  const auto entries = [](TMetaObjectList* list) {
    QStringList names;
    for (int i = 0; list && i < list->GetCount(); ++i) names << list->GetItem(i)->GetName();
    return names.join(u", ");
  };
  // Returns the first entry of exactly that name. The cast on the null at the end is needed
  // because a lambda without a declared return type must return the same type from each path.
  const auto entry = [](TMetaObjectList* list, const char* name) {
    for (int i = 0; list && i < list->GetCount(); ++i)
      if (list->GetItem(i)->GetName() == QLatin1String(name))
        return dynamic_cast<TMsPermission*>(list->GetItem(i));
    ADD_FAILURE() << name;
    return static_cast<TMsPermission*>(nullptr);
  };
  TMsDataBase* db = Connect(k2008Banner, "10.50.4000.0");
  ASSERT_NE(db, nullptr);
  TMsLogin* login = Make<TMsLogin>(MetaServer.get(), u"O'Brien"_s);
  login->SetLoginKind(TMsLogin::lkWindows);
  // Checks the class of the list as well as its content, since the class decides how its entries
  // are scripted.
  ASSERT_NE(dynamic_cast<TMsSQL2005ServerPermissions*>(login->GetServerPermissions()), nullptr);
  EXPECT_EQ(entries(login->GetServerPermissions()).toStdString(),
            "ALTER ANY LOGIN, CONNECT SQL, CREATE ANY DATABASE, SHUTDOWN, VIEW SERVER STATE");
  auto* connect = dynamic_cast<TMsSQL2005Permission*>(entry(login->GetServerPermissions(), "CONNECT SQL"));
  ASSERT_NE(connect, nullptr);
  // Only the grant option is set, yet the script below contains a complete GRANT: the option
  // implies the permission itself.
  connect->SetWithGrantOption(true);
  // No defaults were set on this login, so master and English appear. Server permissions can only
  // be granted in master, so the script switches there and returns to sales at the end; whatever
  // runs next would otherwise run in master.
  EXPECT_EQ(Definition(login).toStdString(),
            "CREATE LOGIN [O'Brien]\r\nFROM WINDOWS\r\nWITH\r\n  DEFAULT_DATABASE = [master],\r\n"
            "  DEFAULT_LANGUAGE = [English]\r\nGO\r\n\r\n"
            "/* Permissions at the server scope require master database */\r\nUSE master\r\nGO\r\n\r\n"
            "GRANT CONNECT SQL TO [O'Brien] WITH GRANT OPTION\r\nGO\r\n\r\nUSE [sales]\r\nGO");

  TMsUser* user = Make<TMsUser>(db, u"a]b"_s);
  ASSERT_NE(dynamic_cast<TMsSQL2005DatabasePermissions*>(user->GetPermissionList()), nullptr);
  EXPECT_EQ(entries(user->GetPermissionList()).toStdString(),
            "ALTER ANY USER, BACKUP DATABASE, BACKUP LOG, CONNECT, CREATE TABLE, CREATE VIEW");
  // A denied entry is written as a DENY statement after the CREATE USER. A database permission
  // needs no change of database, so the script ends with it.
  entry(user->GetPermissionList(), "BACKUP LOG")->SetDenied(true);
  EXPECT_TRUE(Definition(user).endsWith(u"DENY BACKUP LOG TO [a]]b]\r\nGO"_s))
      << Definition(user).toStdString();

  TMsRole* role = Make<TMsRole>(db, u"O'Brien]s"_s);
  ASSERT_NE(role->GetPermissionList(), nullptr);
  // The same six database permissions that were listed by name for the user above.
  EXPECT_EQ(role->GetPermissionList()->GetCount(), 6);
  entry(role->GetPermissionList(), "CREATE TABLE")->SetGranted(true);
  EXPECT_EQ(Definition(role).toStdString(),
            "CREATE ROLE [O'Brien]]s]\r\nGO\r\n\r\nGRANT CREATE TABLE TO [O'Brien]]s]\r\nGO");

  // A loaded login: the changed entry is what its save runs.
  TMsLogin* existing = Make<TMsLogin>(MetaServer.get(), u"a]b"_s);
  // The identifier ties the login to the answer recorded below, whose pattern contains
  // grantee_principal_id = 7.
  existing->SetOID(7);
  existing->SetNew(false);
  existing->ClearChanges();
  ASSERT_NE(existing->GetServerPermissions(), nullptr);
  // The one row with state G marks CONNECT SQL as granted for this login. As it is loaded and not
  // set, it is part of the saved state and not a change to be written.
  Recorded->OnMatch(u".*FROM sys\\.server_permissions p WHERE \\(p\\.grantee_principal_id = 7\\).*"_s)
      .Returns(QStringList{"contoid int", "name nvarchar(128)", "state char(1)"}, {{7, "CONNECT SQL", "G"}});
  existing->GetServerPermissions()->Refresh(rfList, TMetadataFilter());
  EXPECT_TRUE(entry(existing->GetServerPermissions(), "CONNECT SQL")->IsGranted());
  // Now there is exactly one change to save, and the failing statement recorded below is the one
  // it leads to.
  entry(existing->GetServerPermissions(), "SHUTDOWN")->SetGranted(true);
  EXPECT_TRUE(Apply(existing).contains(u"GRANT SHUTDOWN TO [a]]b]"_s)) << Apply(existing).toStdString();
  // The save fails in master and switching back to the database fails too: the error says both,
  // so nobody runs the next statements in master unawares.
  Recorded->OnMatch(u"(BEGIN|COMMIT|ROLLBACK) TRAN.*"_s).NoResultSet();
  // The first group makes the comment in front of USE master optional, because the script carries
  // one there and it may be sent along with the statement.
  Recorded->OnMatch(u"(/\\*[^*]*\\*/\\s*)?USE master\\s*"_s).NoResultSet();
  Recorded->OnMatch(u"GRANT SHUTDOWN TO \\[a\\]\\]b\\]\\s*"_s)
      .Fails(u"42000"_s, 15151, u"Cannot find the login 'a]b'"_s);
  // Makes the way back fail as well, with a different error, so that the test can tell both
  // messages apart in the one exception.
  Recorded->On(u"USE [sales]"_s).Fails(u"08S01"_s, 0, u"Communication link failure"_s);
  // Remembers how many statements were sent before, so that the count below covers this save and
  // not the connection.
  const qsizetype beforeSave = Recorded->Statements().size();
  try {
    existing->SaveChanges(false);
    ADD_FAILURE() << "the save of a refused grant succeeded";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains(u"Cannot find the login 'a]b'"_s)) << error.Message().toStdString();
    EXPECT_TRUE(error.Message().contains(u"could not switch back to database [sales]"_s))
        << error.Message().toStdString();
  }
  // Exactly one attempt to return is expected: none would leave the connection in master without
  // trying, and a second would repeat a statement that has just failed.
  EXPECT_EQ(Recorded->Statements().mid(beforeSave).filter(u"USE [sales]"_s).size(), 1)
      << Recorded->Statements().mid(beforeSave).join(u'|').toStdString();
  // The entry added last wins, so from here on the switch works again and the recorded failure
  // does not affect later steps.
  Recorded->On(u"USE [sales]"_s).NoResultSet();
  // The scripts end with GO and no line break. Joined directly, GO and the next CREATE would share
  // a line and no longer separate the batches, hence the breaks between them.
  Classified(Definition(login) + u"\r\n"_s + Definition(user) + u"\r\n"_s + Definition(role));
  Disconnect();

  // 2000: no server-scope list; the statement permissions of a database principal.
  db = Connect("Microsoft SQL Server  2000 - 8.00.2039 (Intel X86)", "8.00.2039");
  // The variables are reused, as the objects they pointed to were destroyed by Disconnect.
  login = Make<TMsLogin>(MetaServer.get(), u"O'Brien"_s);
  EXPECT_EQ(login->GetServerPermissions(), nullptr);
  user = Make<TMsUser>(db, u"O'Brien"_s);
  user->SetLogin(u"O'Brien"_s);
  ASSERT_NE(dynamic_cast<TMsSQL2000DatabasePermissions*>(user->GetPermissionList()), nullptr);
  EXPECT_EQ(user->GetPermissionList()->GetCount(), 9);
  entry(user->GetPermissionList(), "CREATE TABLE")->SetGranted(true);
  // Both ways of quoting meet in one script: the procedure gets literals with the quote doubled,
  // the GRANT names the user in brackets with the quote unchanged.
  EXPECT_EQ(
      Definition(user).toStdString(),
      "EXEC sp_grantdbaccess 'O''Brien', 'O''Brien'\r\nGO\r\n\r\nGRANT CREATE TABLE TO [O'Brien]\r\nGO");
}

// The password reaches the server once, quotes doubled, in the statement that needs it; the SQL
// monitor sees the mask, and no script shown before or after holds it.
TEST_F(MsPrincipalsCatalog, APasswordGoesOnlyToTheServer) {
  Connect(k2008Banner, "10.50.4000.0");
  // This is the statement as the server must receive it: the real password with its quote doubled,
  // and no GO, which only separates batches on the client. The exact text is recorded, so a
  // statement that carried the mask would find no answer here.
  const QString create =
      u"CREATE LOGIN [O'Brien]\r\nWITH\r\n  PASSWORD = 'pa''ss',\r\n  DEFAULT_DATABASE = [master],\r\n"
      u"  DEFAULT_LANGUAGE = [English],\r\n  CHECK_EXPIRATION = OFF,\r\n  CHECK_POLICY = ON"_s;
  Recorded->On(create).NoResultSet();
  // Owned by the test itself and declared in its body, so it is destroyed before TearDown closes
  // the connection and resets the server object.
  TOwned<TMsLogin> login = MakeOwned<TMsLogin>(MetaServer.get());
  login->SetObjectName(u"O'Brien"_s);
  login->SetLoginKind(TMsLogin::lkSqlServer);
  login->SetPassword(u"pa'ss"_s);
  QString shown;
  login->GetApplyScript(shown);
  // Both forms are looked for, because a leak could show the password as typed, pa'ss, or as
  // quoted for the statement, pa''ss.
  EXPECT_FALSE(shown.contains(u"pa'ss"_s) || shown.contains(u"pa''ss"_s)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(u"PASSWORD = '******'"_s)) << shown.toStdString();

  TMsSQLMonitor monitor;
  QStringList traced;
  monitor.AddConnection(Database->GetHost()->GetConnection());
  // The handler only collects the text. It holds a reference to traced, so the list is declared
  // before the monitor and outlives it.
  monitor.OnTrace = [&traced](QString& statement, QString&) { traced << statement; };
  // Tracing is on only around the save, so the collected text contains what the save caused and
  // nothing of the preparation.
  monitor.SetActive(true);
  const int before = int(Recorded->Statements().size());
  ASSERT_TRUE(login->SaveChanges(false));
  monitor.SetActive(false);
  QStringList sent = Recorded->Statements().mid(before);
  // This statement is taken out wherever it occurs, so the comparison below covers the rest: the
  // CREATE LOGIN exactly once and nothing beside it.
  sent.removeAll(u"SELECT 1"_s);
  EXPECT_EQ(sent, QStringList{create});
  // The search respects the letter case, so the keyword PASSWORD does not match pa, but a part of
  // the real password would.
  EXPECT_FALSE(traced.join(u'|').contains(u"pa"_s)) << traced.join(u'|').toStdString();
  // Shows that the monitor did see the statement; without this check an empty trace would also
  // satisfy the one above.
  EXPECT_TRUE(traced.join(u'|').contains(u"CREATE LOGIN [O'Brien]"_s)) << traced.join(u'|').toStdString();
  // After the save the password is gone from the model.
  QString kept;
  // Read from the password object directly, because the scripts show a mask and could not tell
  // whether the plain text is still held.
  login->GetPassword()->GetPlainText(kept);
  EXPECT_EQ(kept, "");

  // A password that holds a line with GO is still one literal of one statement.
  const QString odd = u"ALTER LOGIN [O'Brien]\r\nWITH\r\n  PASSWORD = 'a''\r\nGO\r\nb'"_s;
  Recorded->On(odd).NoResultSet();
  // The login is treated as saved from here on, so the next password leads to an ALTER with this
  // one option instead of a second CREATE.
  login->SetNew(false);
  login->ClearChanges();
  // The value contains a quote, then GO alone on a line, then b. Only the quote is changed, by
  // doubling it, and the line breaks go to the server as they are.
  login->SetPassword(u"a'\r\nGO\r\nb"_s);
  const int beforeOdd = int(Recorded->Statements().size());
  ASSERT_TRUE(login->SaveChanges(false));
  sent = Recorded->Statements().mid(beforeOdd);
  sent.removeAll(u"SELECT 1"_s);
  // The list must have a single entry. If the text had been cut at the GO inside the literal, two
  // broken pieces would be here instead.
  EXPECT_EQ(sent, QStringList{odd});

  // An application role's password change: the same.
  const QString alter = u"ALTER APPLICATION ROLE [shop app]\r\nWITH\r\n  PASSWORD = 'n''ew'"_s;
  Recorded->On(alter).NoResultSet();
  TOwned<TMsRole> role = MakeOwned<TMsRole>(Database.get());
  role->SetObjectName(u"shop app"_s);
  role->SetApplicationRole(true);
  role->SetNew(false);
  role->ClearChanges();
  role->SetPassword(u"n'ew"_s);
  // Removes what the login's save left behind; the save with the GO line was not traced, as the
  // monitor was off.
  traced.clear();
  monitor.SetActive(true);
  ASSERT_TRUE(role->SaveChanges(false));
  monitor.SetActive(false);
  // Only the last statement is compared, so this check leaves open what the save sends before it.
  EXPECT_EQ(Recorded->Statements().last(), alter);
  // Again both spellings are excluded. The monitor must show neither the password as it was set
  // nor the form with doubled quotes that the server received.
  EXPECT_FALSE(traced.join(u'|').contains(u"n'ew"_s) || traced.join(u'|').contains(u"n''ew"_s))
      << traced.join(u'|').toStdString();
}
