// Server definitions (CREATE SERVER) on the loopback MariaDB server: read from mysql.servers with
// every option, scripted, created and changed through the model; the password is shown masked in
// scripts and survives a change of another option.

#include "QStringPrinter.h"

#include <QCoreApplication>

#include "MyServerFixture.h"

namespace {

// Server definitions belong to the whole server, not to one database, so their names carry the
// process id to keep test runs on the same server apart.
class MyRemoteServers : public TMyServerFixture {
 protected:
  // With process id 4711 the stem "srv q'" gives "srv q'_4711", whose blank and quote force
  // quoting wherever the name is used.
  QString Name(const char* stem) {
    return QStringLiteral("%1_%2").arg(QLatin1String(stem)).arg(QCoreApplication::applicationPid());
  }
  // Dropping first lets the CREATE succeed even if a definition of that name was left behind. The
  // doubled quotes store one each, and the four backslashes of the C++ literal are two in SQL and
  // one in the stored password: p'w\x.
  QString SetUpSQL() override {
    return TearDownSQL() +
           QStringLiteral("CREATE SERVER `%1` FOREIGN DATA WRAPPER mysql OPTIONS (HOST '127.0.0.1', "
                          "DATABASE 'd''b', USER 'fed', PASSWORD 'p''w\\\\x', SOCKET '/tmp/s.sock', PORT 3307);")
               .arg(Name("srv q'"));
  }
  QString TearDownSQL() override {
    return QStringLiteral("DROP SERVER IF EXISTS `%1`; DROP SERVER IF EXISTS `%2`;").arg(Name("srv q'"), Name("made"));
  }
  // The refresh makes the result show what the server holds now, so a test calls this again after
  // a save. Null means there is no list, no such name or an object of another type.
  TMyRemoteServer* Find(const QString& name) {
    TMetaObjectList* list = Server->GetRemoteServers();
    if (!list) return nullptr;
    list->Refresh(rfRows, TMetadataFilter());
    return dynamic_cast<TMyRemoteServer*>(list->FindObject(name));
  }
  // Reads the table directly, past the model, so a mask or a wrongly escaped password that reached
  // the server shows up here.
  QString StoredPassword(const QString& name) {
    QString value;
    Database->GetHost()->GetSingleValue(
        QStringLiteral("SELECT Password FROM mysql.servers WHERE Server_name = %1").arg(Database->QuoteMySQLString(name)),
        value);
    return value;
  }
};

TEST_F(MyRemoteServers, LoadWithEveryOptionAndScriptWithThePasswordMasked) {
  TMyRemoteServer* server = Find(Name("srv q'"));
  ASSERT_NE(server, nullptr) << "the list exists where mysql.servers can be read";
  TMyRemoteServerProperties* p = server->Properties();
  EXPECT_EQ(p->Host->GetValue(), "127.0.0.1");
  EXPECT_EQ(p->Database->GetValue(), "d'b");
  EXPECT_EQ(p->User->GetValue(), "fed");
  // The model holds the real password; the mask appears only in the script text below.
  EXPECT_EQ(p->Password->GetValue(), "p'w\\x");
  EXPECT_EQ(p->Socket->GetValue(), "/tmp/s.sock");
  EXPECT_EQ(p->Port->GetValue(), 3307);
  EXPECT_FALSE(server->IsModified());
  EXPECT_FALSE(server->CanRename()) << "only before it is saved";

  QString definition;
  server->GetDefinition(definition);
  // The quote set up as '' comes back as \', which is the same value in the other spelling.
  EXPECT_EQ(definition, QStringLiteral("CREATE SERVER `%1`\r\n  FOREIGN DATA WRAPPER mysql\r\n  OPTIONS (\r\n"
                                       "    HOST '127.0.0.1',\r\n    DATABASE 'd\\'b',\r\n    USER 'fed',\r\n"
                                       "    PASSWORD '******',\r\n    SOCKET '/tmp/s.sock',\r\n    PORT 3307\r\n  );")
                            .arg(Name("srv q'")));

  // Changing one option writes all six; the saved statement carries the real password.
  p->Host->SetValue(QStringLiteral("localhost"));
  QString alter;
  server->GetAlterScript(alter);
  EXPECT_EQ(alter, QStringLiteral("ALTER SERVER `%1`\r\n  OPTIONS (\r\n    HOST 'localhost',\r\n    DATABASE 'd\\'b',\r\n"
                                  "    USER 'fed',\r\n    PASSWORD '******',\r\n    SOCKET '/tmp/s.sock',\r\n"
                                  "    PORT 3307\r\n  );")
                       .arg(Name("srv q'")));
  ASSERT_TRUE(server->SaveChanges(true));
  // Had the displayed text been run, the server would now hold six asterisks.
  EXPECT_EQ(StoredPassword(Name("srv q'")), "p'w\\x");
  EXPECT_EQ(Find(Name("srv q'"))->Properties()->Host->GetValue(), "localhost");
}

TEST_F(MyRemoteServers, ANewServerIsCreatedWithTheOptionsSet) {
  TMetaObjectList* list = Server->GetRemoteServers();
  ASSERT_NE(list, nullptr);
  auto* server = dynamic_cast<TMyRemoteServer*>(list->AddNew());
  ASSERT_NE(server, nullptr);
  server->SetObjectName(Name("made"));
  EXPECT_TRUE(server->CanRename());
  server->Properties()->Host->SetValue(QStringLiteral("db.example"));
  server->Properties()->Port->SetValue(3306);
  QString definition;
  server->GetDefinition(definition);
  // Options that were not set are left out, and a name without blanks or quotes stands without
  // backticks.
  EXPECT_EQ(definition, QStringLiteral("CREATE SERVER %1\r\n  FOREIGN DATA WRAPPER mysql\r\n  OPTIONS (\r\n"
                                       "    HOST 'db.example',\r\n    PORT 3306\r\n  );")
                            .arg(Name("made")));
  // Set only after the definition was compared, so that text has no PASSWORD line while the saved
  // statement needs one.
  server->Properties()->Password->SetValue(QStringLiteral("s3cret"));
  ASSERT_TRUE(server->SaveChanges(true));
  EXPECT_EQ(StoredPassword(Name("made")), "s3cret");
  TMyRemoteServer* loaded = Find(Name("made"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Properties()->Port->GetValue(), 3306);
  EXPECT_EQ(loaded->Properties()->Host->GetValue(), "db.example");
}

// Under NO_BACKSLASH_ESCAPES a backslash is an ordinary character, so doubling it would store two;
// in the empty mode a single one would be taken as an escape.
TEST_F(MyRemoteServers, OptionValuesArriveExactlyInEitherQuotingModeOfTheSession) {
  for (const char* mode : {"", "NO_BACKSLASH_ESCAPES"}) {
    SCOPED_TRACE(mode);
    // The second round needs the drop, because the first one saved a server of the same name.
    Exec(QStringLiteral("SET SESSION sql_mode = '%1'; DROP SERVER IF EXISTS `%2`;").arg(mode, Name("made")));
    EXPECT_EQ(Value(QStringLiteral("SELECT @@sql_mode")), QLatin1String(mode));
    auto* server = dynamic_cast<TMyRemoteServer*>(Server->GetRemoteServers()->AddNew());
    ASSERT_NE(server, nullptr);
    server->SetObjectName(Name("made"));
    const QString password = QStringLiteral("a'b\\'c\\");
    // Unescaped, the quote in this value would end the literal and the rest would be read as SQL.
    server->Properties()->Host->SetValue(QStringLiteral("h'); DROP SERVER x; --"));
    server->Properties()->Password->SetValue(password);
    server->Properties()->Socket->SetValue(QStringLiteral("C:\\tmp\\s"));
    ASSERT_TRUE(server->SaveChanges(true));
    EXPECT_EQ(StoredPassword(Name("made")), password);
    TMyRemoteServer* loaded = Find(Name("made"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Properties()->Host->GetValue(), "h'); DROP SERVER x; --");
    EXPECT_EQ(loaded->Properties()->Socket->GetValue(), "C:\\tmp\\s");
  }
  // DEFAULT puts the session back to the server's global mode.
  Exec(QStringLiteral("SET SESSION sql_mode = DEFAULT;"));
}

}  // namespace
