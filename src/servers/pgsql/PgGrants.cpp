#include "PgGrants.h"

#include "MetaGrantLoading.h"
#include "PgDatabase.h"
#include "PgObjects.h"

TPgPublicGrantee::TPgPublicGrantee(TVGObject* parent) : TMetaUser(parent) {
  SetObjectName(QStringLiteral("PUBLIC"));
}

void TPgGrant::GetGranteeClause(QString& text) {
  if (dynamic_cast<TPgPublicGrantee*>(GetGrantee())) {
    text = QStringLiteral("PUBLIC");
    return;
  }
  TMetaGrant::GetGranteeClause(text);
}

void TPgRole::GetPasswordChangeScript(const QString& password, QString& text) {
  text.clear();
  auto* database = dynamic_cast<TPgDatabase*>(GetServer() ? GetServer()->GetDatabase() : GetDatabase());
  if (!database) return;
  text = QStringLiteral("ALTER ROLE ") + database->QuoteIdentifier(GetName()) + QStringLiteral(" PASSWORD ") +
         database->QuotePgLiteral(password);
}

void TPgRole::ChangePassword(const QString& password) {
  QString statement;
  GetPasswordChangeScript(password, statement);
  auto* database = dynamic_cast<TPgDatabase*>(GetServer() ? GetServer()->GetDatabase() : GetDatabase());
  SendPasswordChange(this, statement, {database ? database->QuotePgLiteral(password) : QString(), password});
}
