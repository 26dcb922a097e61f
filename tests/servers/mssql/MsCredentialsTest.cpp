// MS SQL credentials: loaded from the documented rows of sys.credentials, written as CREATE and
// ALTER CREDENTIAL with the identity always stated and the secret only when one was typed, the
// secret masked in every script and in the SQL monitor and forgotten after a save, and a change of
// the identity alone refused because the server would drop the stored secret with it.

#include "MsSQLCredentials.h"
#include "MsServerLevelSupport.h"
#include "QStringPrinter.h"

using namespace Qt::StringLiterals;

namespace {

QString Apply(TMetaObject* object) {
  QString text;
  object->GetApplyScript(text);
  return text;
}

class MsCredentials : public MsServerLevelTest {
 protected:
  TMetaObjectList* Credentials() { return Detailed(MetaServer->GetServerList(mslCredentials)); }
};

}  // namespace

TEST_F(MsCredentials, LoadAndScriptWithTheSecretMasked) {
  Open();
  TMetaObjectList* list = Credentials();
  QStringList names = Names(list);
  names.sort();
  EXPECT_EQ(names.join(u'|').toStdString(), "O'Neil proxy|backup_share");
  auto* oneil = Named<TMsCredential>(list, u"O'Neil proxy"_s);
  ASSERT_NE(oneil, nullptr);
  EXPECT_EQ(oneil->GetIdentity(), "CORP\\o'neil");
  EXPECT_EQ(oneil->GetPlainSecret(), "");
  EXPECT_FALSE(oneil->IsModified());
  EXPECT_FALSE(oneil->CanRename());
  QString text;
  oneil->GetDropScript(text, false);
  EXPECT_EQ(text, "DROP CREDENTIAL [O'Neil proxy]\r\nGO");
  oneil->GetTypeKeyword(kpGrant, text);
  EXPECT_EQ(text, "CREDENTIAL ::");

  // A new credential: CREATE with the identity and the secret, masked until it is saved.
  auto* made = dynamic_cast<TMsCredential*>(static_cast<TVGObject*>(list->AddNew()));
  ASSERT_NE(made, nullptr);
  made->SetObjectName(u"a]b"_s);
  made->SetIdentity(u"CORP\\x'y"_s);
  made->SetSecret(u"s'x"_s);
  EXPECT_TRUE(made->CanRename());
  EXPECT_EQ(Apply(made),
            "CREATE CREDENTIAL [a]]b]\r\n  WITH IDENTITY = 'CORP\\x''y',\r\n  SECRET = '******'\r\nGO");
  EXPECT_TRUE(Apply(made).startsWith(u"CREATE CREDENTIAL "_s));
  QString secret;
  made->SecureGetPassword(secret);
  EXPECT_EQ(secret, "s'x");  // a new object's secret shows to its editor
  EXPECT_FALSE(made->SecureAllowsEmptyPassword());
  EXPECT_TRUE(oneil->SecureAllowsEmptyPassword());
}

// Only a new secret: ALTER with the identity, then the secret. A second save writes no SECRET. The
// secret travels once, quotes doubled, and the monitor sees the mask.
TEST_F(MsCredentials, ANewSecretIsSentOnceAndForgotten) {
  Open();
  auto* share = Named<TMsCredential>(Credentials(), u"backup_share"_s);
  ASSERT_NE(share, nullptr);
  share->SetSecret(u"n'ew"_s);
  EXPECT_TRUE(share->IsModified());
  EXPECT_EQ(Apply(share),
            "ALTER CREDENTIAL [backup_share]\r\n  WITH IDENTITY = 'CORP\\svc_backup',\r\n  SECRET = "
            "'******'\r\nGO");
  const QString alter =
      u"ALTER CREDENTIAL [backup_share]\r\n  WITH IDENTITY = 'CORP\\svc_backup',\r\n  SECRET = 'n''ew'"_s;
  Recorded->On(alter).NoResultSet();
  QStringList traced;
  EXPECT_EQ(Save(share, &traced), QStringList{alter});
  EXPECT_FALSE(traced.join(u'|').contains(u"n'ew"_s) || traced.join(u'|').contains(u"n''ew"_s))
      << traced.join(u'|').toStdString();
  EXPECT_TRUE(traced.join(u'|').contains(u"ALTER CREDENTIAL [backup_share]"_s))
      << traced.join(u'|').toStdString();
  EXPECT_EQ(share->GetPlainSecret(), "");

  // The identity with a new secret again: both; then the identity alone is refused, nothing sent.
  share->SetIdentity(u"CORP\\svc2"_s);
  share->SetSecret(u"2nd"_s);
  const QString both =
      u"ALTER CREDENTIAL [backup_share]\r\n  WITH IDENTITY = 'CORP\\svc2',\r\n  SECRET = '2nd'"_s;
  Recorded->On(both).NoResultSet();
  EXPECT_EQ(Save(share), QStringList{both});
  EXPECT_EQ(Apply(share), "");
  share->SetIdentity(u"CORP\\svc3"_s);
  EXPECT_EQ(Apply(share), "ALTER CREDENTIAL [backup_share]\r\n  WITH IDENTITY = 'CORP\\svc3'\r\nGO");
  const int before = int(Recorded->Statements().size());
  try {
    share->SaveChanges(false);
    ADD_FAILURE() << "the secret would have been dropped";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains(u"enter the secret again"_s)) << error.Message().toStdString();
  }
  EXPECT_TRUE(Recorded->Statements().mid(before).filter(u"ALTER CREDENTIAL"_s).isEmpty());
}
