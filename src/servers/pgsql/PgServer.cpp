/*
 * Ties what the metadata tree offers at server, schema and tablespace level to the connected
 * version, and writes the CREATE texts for schemas and tablespaces. Most version questions go
 * through a host or database that may be absent; a missing one counts as too old, so the newer
 * features stay off. The GetChildClasses methods are the exception: they use the version their
 * caller passes in. Tablespace changes are built as a script first and then handed to the host as
 * a batch.
 */
#include "PgServer.h"

#include "DBACoreClassManager.h"
#include "PgDatabase.h"
#include "PgEnumTypes.h"
#include "PgTypes.h"
#include "uPgSQLConnection.h"

namespace {

// Bit positions, not masks: GetObjectPrivileges shifts 1 by them to build a TPrivilegeSet.
constexpr int pkCreate = 0;
constexpr int pkUsage = 24;

// The host's version, when a host is known.
bool HostAtLeast(THost* host, int major, int minor) {
  // An unknown host gives false, which HasGroups turns into true by negation and HasTableSpaces
  // passes on as it is.
  return host && host->IsServerVersion(major, minor, 0, 0, false);
}

}  // namespace

void TPgServer::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  classes.Add(TPgDatabase::ClassRef());
  if (serverVersion >= PackServerVersion(8, 0, 0, 0)) classes.Add(TPgTableSpace::ClassRef());
}

bool TPgServer::HasGroups() {
  THost* host = GetHost();
  // Server 8.0 gives true, 8.1 gives false.
  return !HostAtLeast(host, 8, 1);
}

bool TPgServer::HasTableSpaces() {
  return HostAtLeast(GetHost(), 8, 0);
}

// ---------------------------------------------------------------------------------------------------

void TPgNameSpace::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TDBACoreClassManager* manager = GetClassManager();
  // Without a class manager the schema adds no child classes and leaves the given list as it was.
  if (!manager) return;
  const TDBACoreClassManagerMeta* m = manager->ClassMethods();
  // A null class is skipped, and the Contains test keeps a class from being listed twice, for
  // example when it is already in the list or is returned for two kinds.
  for (TVGObjectClass cls :
       {m->GetTableClass(), m->GetViewClass(), m->GetTypeClass(), m->GetDomainClass(), m->GetFunctionClass(),
        m->GetAggregateClass(), m->GetGeneratorClass(), m->GetOperatorClass()})
    if (cls && !classes.Contains(cls)) classes.Add(cls);
  if (serverVersion >= PackServerVersion(9, 3, 0, 0))
    if (TVGObjectClass mview = m->GetMViewClass(); mview && !classes.Contains(mview)) classes.Add(mview);
  if (serverVersion >= PackServerVersion(11, 0, 0, 0))
    if (TVGObjectClass procedure = m->GetProcedureClass(); procedure && !classes.Contains(procedure))
      classes.Add(procedure);
}

bool TPgNameSpace::SupportsProcedures() {
  auto* database = dynamic_cast<TPgDatabase*>(GetDatabase());
  return database && database->AtLeast(11, 0);
}

// Takes the four lists down in the reverse of the order in which CreateChildLists sets them up.
TPgNameSpace::~TPgNameSpace() {
  SetupChildList(false, FCollations, -1, false, {}, {});
  SetupChildList(false, FRangeTypes, -1, false, {}, {});
  SetupChildList(false, FComplexTypes, -1, false, {}, {});
  SetupChildList(false, FEnumTypes, -1, false, {}, {});
}

void TPgNameSpace::CreateChildLists() {
  TMetaNameSpace::CreateChildLists();
  TPgDatabase* database = nullptr;
  // AsPgDatabase has to stay first in this chain: it fills database, which the rest of the
  // condition and the lists below use.
  const bool enums =
      AsPgDatabase(GetDatabase(), database) && database->AtLeast(8, 3) && !database->IsEnterpriseDB();
  SetupChildList(enums, FEnumTypes, -1, false, TPgEnumTypes::ClassRef(), TPgEnumType::ClassRef());
  SetupChildList(true, FComplexTypes, -1, false, TPgComplexTypes::ClassRef(), TPgComplexType::ClassRef());
  // Guards the two AtLeast calls below; without a PostgreSQL database the range type and collation
  // lists are not made, while the composite type list is made regardless.
  const bool known = database != nullptr;
  SetupChildList(known && database->AtLeast(9, 2), FRangeTypes, -1, false, TPgRangeTypes::ClassRef(),
                 TPgRangeType::ClassRef());
  SetupChildList(known && database->AtLeast(9, 1), FCollations, -1, false, TPgCollations::ClassRef(),
                 TPgCollation::ClassRef());
}

bool TPgNameSpace::CanRename() {
  // A schema that is still new has no counterpart on the server to alter, so the version is not
  // asked.
  if (IsNew()) return true;
  TPgDatabase* database = nullptr;
  return AsPgDatabase(GetDatabase(), database) && database->AtLeast(7, 4);
}

bool TPgNameSpace::SupportsMViews() {
  TPgDatabase* database = nullptr;
  return AsPgDatabase(GetDatabase(), database) && database->AtLeast(9, 3);
}

bool TPgNameSpace::IsSystem() {
  const QString& name = GetName();
  // Name and OID must both match. A "public" with another OID, such as one dropped and created
  // again, is judged by the kernel's rule like any other schema.
  const bool builtInPublic = name == u"public" && GetOID() == PgPublicNameSpaceOID;
  if (!builtInPublic && TMetaNameSpace::IsSystem()) return true;
  // Tested for the exempt "public" too, but its name has neither prefix, so the result is false
  // there. A name like pg_temp_3 is a system schema whatever its OID.
  return name.startsWith(QLatin1String("pg_temp_")) || name.startsWith(QLatin1String("pg_toast_temp_"));
}

bool TPgNameSpace::CanChangeOwner() {
  TPgDatabase* database = nullptr;
  return AsPgDatabase(GetDatabase(), database) && database->AtLeast(8, 0);
}

void TPgNameSpace::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = (TPrivilegeSet(1) << pkCreate) | (TPrivilegeSet(1) << pkUsage);
}

void TPgNameSpace::GetDefinition(QString& text) {
  TMetaDatabase* database = GetDatabase();
  const QString name = database ? database->QuoteIdentifier(GetName()) : GetName();
  QString owner;
  // The clause brings its own leading blank, so without an owner the text closes up to "CREATE
  // SCHEMA sales;".
  if (!GetOwner().isEmpty())
    owner =
        QStringLiteral(" AUTHORIZATION ") + (database ? database->QuoteIdentifier(GetOwner()) : GetOwner());
  // Both texts go in through one arg call; with chained calls a "%2" inside the name would be
  // taken for a placeholder.
  text = QStringLiteral("CREATE SCHEMA %1%2;").arg(name, owner);
}

// ---------------------------------------------------------------------------------------------------

void TPgTableSpace::GetDefinition(QString& text) {
  TPgDatabase* database = nullptr;
  // The result is not needed: database stays null when there is no PostgreSQL database, and each
  // quoting step below then takes its fallback.
  AsPgDatabase(GetDatabase(), database);
  const QString name = database ? database->QuoteIdentifier(GetName()) : QuotePgIdentifier(GetName());
  // The fallback doubles the quotes in a copy, so the stored location is untouched: /data/o'x is
  // written as '/data/o''x'.
  const QString location = database ? database->QuotePgLiteral(GetLocation())
                                    : QLatin1Char('\'') +
                                          QString(GetLocation()).replace(u'\'', QStringLiteral("''")) +
                                          QLatin1Char('\'');
  if (!GetOwner().isEmpty()) {
    const QString owner = database ? database->QuoteIdentifier(GetOwner()) : QuotePgIdentifier(GetOwner());
    text = QStringLiteral("CREATE TABLESPACE %1\r\n  OWNER %2\r\n  LOCATION %3;").arg(name, owner, location);
  } else {
    text = QStringLiteral("CREATE TABLESPACE %1 \r\n  LOCATION %2;").arg(name, location);
  }
}

void TPgTableSpace::ApplyChanges() {
  QString script;
  GetApplyScript(script);
  // The flag is false for a new tablespace, as in Drop, because CREATE and DROP TABLESPACE are
  // refused inside a transaction block; changes to an existing one pass true. An empty script is
  // not sent.
  if (THost* host = GetHost(); host && !script.isEmpty()) host->ExecBatchText(script, !IsNew());
}

void TPgTableSpace::Drop(bool cascade, bool& done) {
  QString script;
  GetDropScript(script, cascade);
  // Tells the caller whether there was a drop script; it is set before the script runs.
  done = !script.isEmpty();
  if (!done) return;
  if (THost* host = GetHost()) host->ExecBatchText(script, false);
}

void TPgTableSpace::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTableSpace::LoadFromQuery(query, flags);
  // The catalog table lost this column in 9.2, so a row may come without it; the location then
  // stays as the base reading left it.
  if (query->FieldExists(QStringLiteral("spclocation")))
    SetLocation(query->GetString(QStringLiteral("spclocation")));
}

void TPgTableSpace::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = TPrivilegeSet(1) << pkCreate;
}
