#include "MetaGrantLoading.h"

#include "DBACoreHost.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "uCoreExceptions.h"
#include "uDataFields.h"
#include "uException.h"

#include <algorithm>

std::vector<TMetaObject*> FindGrantees(TMetaDatabase* database, const QStringList& names) {
  std::vector<TMetaObject*> grantees(size_t(names.size()), nullptr);
  if (!database) return grantees;
  std::vector<TMetaObjectList*> lists;
  database->GetGranteeLists(-1, lists);
  const auto find = [&](const QString& name) -> TMetaObject* {
    for (TMetaObjectList* list : lists)
      for (int i = 0; i < list->GetCount(); ++i)
        if (TMetaObject* grantee = list->GetMetaItem(i); grantee && grantee->GetName() == name)
          return grantee;
    return nullptr;
  };
  bool missing = false;
  for (const QString& name : names) missing = missing || (!name.isEmpty() && !find(name));
  if (missing)
    for (TMetaObjectList* list : lists) list->Refresh(rfRows, TMetadataFilter());
  for (qsizetype i = 0; i < names.size(); ++i)
    if (!names[i].isEmpty()) grantees[size_t(i)] = find(names[i]);
  return grantees;
}

TMetaObject* FindGrantee(TMetaDatabase* database, const QString& name) {
  return FindGrantees(database, {name}).front();
}

int FindPrivilegeKind(TMetaDatabase* database, const QString& keyword) {
  const QString wanted = keyword.trimmed();
  for (int kind = 0; kind < 48; ++kind) {
    QString text;
    if (database)
      database->GetPrivilegeKeyword(kind, text);
    else
      TMetaDatabase::GetDefaultPrivilegeKeyword(kind, text);
    if (!text.isEmpty() && text.compare(wanted, Qt::CaseInsensitive) == 0) return kind;
  }
  return -1;
}

TMetaGrant* AddLoadedPrivilege(TMetaObjectList* grants, TMetaObject* object, TMetaObject* grantee, int kind,
                               bool grantable, bool denied) {
  TMetaGrant* grant = nullptr;
  for (int i = 0; i < grants->GetCount() && !grant; ++i)
    if (auto* item = dynamic_cast<TMetaGrant*>(grants->GetItem(i));
        item && item->GetGrantObject() == object && item->GetGrantee() == grantee)
      grant = item;
  if (!grant) {
    grant = dynamic_cast<TMetaGrant*>(grants->AddNew());
    VG_ASSERT(grant, "MetaGrantLoading: the grants list makes no grants");
    grant->SetNew(false);
    grant->SetObject(object);
    grant->SetGrantee(grantee);
  }
  const TMetaGrant::TPrivilegeSet bit = TMetaGrant::Bit(kind);
  if (denied) {
    grant->SetDenied(grant->GetDenied() | bit);
  } else {
    grant->SetPrivileges(grant->GetPrivileges() | bit);
    if (grantable) grant->SetGrantOptions(grant->GetGrantOptions() | bit);
  }
  return grant;
}

void FinishGrantsLoading(TMetaObjectList* grants) {
  for (int i = 0; i < grants->GetCount(); ++i)
    if (auto* grant = dynamic_cast<TMetaGrant*>(grants->GetItem(i))) {
      grant->StoreOriginalState();
      grant->ClearModifications(false);
    }
}

namespace {

// Every occurrence of a secret (the longest first, so no part of one is left) replaced by "***",
// then the monitor's own masking: a password inside its quoted literal is no longer whole once
// the patterns of MaskSecrets have cut at its first quote.
QString MaskKnown(const QString& text, QStringList secrets) {
  std::sort(secrets.begin(), secrets.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  QString masked = text;
  for (const QString& secret : secrets)
    if (!secret.isEmpty()) masked.replace(secret, QStringLiteral("***"));
  return MaskSecrets(masked);
}

}  // namespace

void SendPasswordChange(TMetaObject* grantee, const QString& statement, const QStringList& secrets) {
  THost* host = grantee ? grantee->GetHost() : nullptr;
  // A user or role hangs under its server, whose host is that of a connected database.
  if (!host && grantee && grantee->GetServer()) host = grantee->GetServer()->GetHost();
  if (statement.isEmpty() || !host)
    throw EOperationNotSupported(QStringLiteral("The password of %1 cannot be changed here")
                                     .arg(grantee ? grantee->GetName() : QString()));
  // The statement runs on the host's engine connection itself with the SQL monitor switched off
  // (an engine's monitor may log every statement of its driver); the monitor is then told the
  // masked text.
  TEngConnection* connection = host->GetConnection();
  if (!connection)
    throw EOperationNotSupported(
        QStringLiteral("The password of %1 cannot be changed here").arg(grantee->GetName()));
  TEngSQLMonitor* monitor = connection->GetMonitor();
  const bool active = monitor && monitor->GetActive();
  if (active) monitor->SetActive(false);
  const QString masked = MaskKnown(statement, secrets);
  try {
    connection->CheckConnected();
    connection->ExecSQL(statement, true);
  } catch (const Exception& error) {
    const QString message = MaskKnown(error.Message(), secrets);
    if (active) monitor->SetActive(true);
    connection->TraceStatement(masked, message);
    throw EDatabaseError(message);
  }
  if (active) monitor->SetActive(true);
  connection->TraceStatement(masked);
}
