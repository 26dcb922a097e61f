#include "OraObjects.h"

#include "OraHost.h"

const QStringList OracleSystemSchemas = {QStringLiteral("AURORA$JIS$UTILITY$"),
                                         QStringLiteral("AURORA$ORB$UNAUTHENTICATED"),
                                         QStringLiteral("ANONYMOUS"),
                                         QStringLiteral("CTXSYS"),
                                         QStringLiteral("DBSNMP"),
                                         QStringLiteral("DIP"),
                                         QStringLiteral("DMSYS"),
                                         QStringLiteral("EXFSYS"),
                                         QStringLiteral("FLOWS_FILES"),
                                         QStringLiteral("FLOWS_020100"),
                                         QStringLiteral("MDDATA"),
                                         QStringLiteral("MDSYS"),
                                         QStringLiteral("MGMT_VIEW"),
                                         QStringLiteral("OLAPSYS"),
                                         QStringLiteral("OSE$HTTP$ADMIN"),
                                         QStringLiteral("OUTLN"),
                                         QStringLiteral("ORDSYS"),
                                         QStringLiteral("ORDPLUGINS"),
                                         QStringLiteral("SYS"),
                                         QStringLiteral("SI_INFORMTN_SCHEMA"),
                                         QStringLiteral("SYSMAN"),
                                         QStringLiteral("SYSTEM"),
                                         QStringLiteral("TSMSYS"),
                                         QStringLiteral("XDB"),
                                         QStringLiteral("WMSYS")};

// ---------------------------------------------------------------------------------------------------
// TOraDatabase

TOraHost* TOraDatabase::GetOraHost() {
  return dynamic_cast<TOraHost*>(GetHost());
}

bool TOraDatabase::HasDictionaryAccess() {
  TOraHost* host = GetOraHost();
  return host && host->GetHasDictionaryAccess();
}

bool TOraDatabase::IsOracle9() {
  TOraHost* host = GetOraHost();
  return host && host->IsOracle9();
}

bool TOraDatabase::IsOracle10() {
  TOraHost* host = GetOraHost();
  return host && host->IsOracle10();
}

bool TOraDatabase::IsOracle11() {
  TOraHost* host = GetOraHost();
  return host && host->IsOracle11();
}

bool TOraDatabase::IsExpressEdition() {
  TOraHost* host = GetOraHost();
  return host && host->IsExpressEdition();
}

QString TOraDatabase::GetUserName() {
  TOraHost* host = GetOraHost();
  if (host && !host->GetCurrentUser().isEmpty()) return host->GetCurrentUser();
  return TMetaDatabase::GetUserName();
}

// ---------------------------------------------------------------------------------------------------
// TOraNameSpace

namespace {

struct TOwnList {
  TVGObjectClass (*ListClass)();
  TVGObjectClass (*ItemClass)();
};

template <typename T>
TVGObjectClass RefOf() {
  return T::ClassRef();
}

// In the order of the schema's own lists.
const TOwnList kOwnLists[] = {
    {&RefOf<TOraDatabaseLinks>, &RefOf<TOraDatabaseLink>},
    {&RefOf<TOraPackages>, &RefOf<TOraPackage>},
    {&RefOf<TOraPackageBodies>, &RefOf<TOraPackageBody>},
    {&RefOf<TOraObjTypes>, &RefOf<TOraObjType>},
    {&RefOf<TOraObjTypeBodies>, &RefOf<TOraObjTypeBody>},
    {&RefOf<TOraCollections>, &RefOf<TOraCollection>},
    {&RefOf<TOraJavaSources>, &RefOf<TOraJavaSource>},
    {&RefOf<TOraJobs>, &RefOf<TOraJob>},
    {&RefOf<TOraQueues>, &RefOf<TOraQueue>},
    {&RefOf<TOraQueueTables>, &RefOf<TOraQueueTable>},
    {&RefOf<TOraClusters>, &RefOf<TOraCluster>},
    {&RefOf<TOraLibraries>, &RefOf<TOraLibrary>},
    {&RefOf<TOraDatabaseTriggers>, &RefOf<TOraDatabaseTrigger>},
};
constexpr int kDatabaseTriggers = 12;

}  // namespace

void TOraNameSpace::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  for (const TVGObjectClass cls : {TOraTable::ClassRef(),
                                   TOraView::ClassRef(),
                                   TOraMaterializedView::ClassRef(),
                                   TOraProcedure::ClassRef(),
                                   TOraFunction::ClassRef(),
                                   TOraGenerator::ClassRef(),
                                   TOraSynonym::ClassRef(),
                                   TOraDatabaseLink::ClassRef(),
                                   TOraPackage::ClassRef(),
                                   TOraPackageBody::ClassRef(),
                                   TOraObjType::ClassRef(),
                                   TOraObjTypeBody::ClassRef(),
                                   TOraJavaSource::ClassRef(),
                                   TOraLibrary::ClassRef(),
                                   TOraJob::ClassRef(),
                                   TOraQueue::ClassRef(),
                                   TOraQueueTable::ClassRef(),
                                   TOraCluster::ClassRef(),
                                   TOraSchemaTrigger::ClassRef(),
                                   TOraDatabaseTrigger::ClassRef(),
                                   TOraCollection::ClassRef()})
    classes.Add(cls);
}

TOraNameSpace::TOraNameSpace(TVGObject* parent) : TMetaNameSpace(parent) {
  // The base made its lists before this class could answer which kinds an Oracle schema keeps.
  CreateChildLists();
}

TOraNameSpace::~TOraNameSpace() {
  for (TOwned<TMetaObjectList>& list : FLists) {
    if (list && HasChildList(list.get())) RemoveChildList(list.get());
    list.reset();
  }
}

void TOraNameSpace::CreateChildLists() {
  TMetaNameSpace::CreateChildLists();
  for (int i = 0; i < kOwnListCount; ++i) {
    TOwned<TMetaObjectList>& list = FLists[i];
    if (!list) {
      list.reset(static_cast<TMetaObjectList*>(kOwnLists[i].ListClass()->Create(this)));
      list->SetItemClass(kOwnLists[i].ItemClass());
    }
    if (i != kDatabaseTriggers && !HasChildList(list.get())) AddChildList(list.get());
  }
  // The database triggers stand beside the schema triggers; the framework's lists may arrive after
  // the own ones (they need the class manager), so the place is found again each time.
  TMetaObjectList* databaseTriggers = FLists[kDatabaseTriggers].get();
  if (HasChildList(databaseTriggers)) RemoveChildList(databaseTriggers);
  TMetaObjectList* schemaTriggers = GetSystemTriggers();
  if (schemaTriggers && HasChildList(schemaTriggers))
    InsertChildList(IndexOfChildList(schemaTriggers) + 1, databaseTriggers);
  else
    AddChildList(databaseTriggers);
}

bool TOraNameSpace::IsSystem() {
  return OracleSystemSchemas.contains(GetName());
}
