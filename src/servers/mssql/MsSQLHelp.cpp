// The help of the MS SQL Server kind: the Transact-SQL reference page of a topic code, in one of
// three generations chosen by the server version. From 2014 (12.0) the vendor's current online
// documentation, a relative page under its base address; from 2005 to 2012 (9.x to 11.x) the
// older online library, a page number with the generation's suffix; before 2005 the topic inside
// the local reference file "tsqlref.chm". A topic without a page gives the generation's fallback:
// the statements page, the library's overview page, or nothing.

#include "MsSQLClassManager.h"

#include "uVersion.h"

namespace {

const QString sCurrentDocumentation = QStringLiteral("https://learn.microsoft.com/en-us/sql/");
const QString sLibrary = QStringLiteral("https://msdn.microsoft.com/en-us/library/");

struct TMsHelpPage {
  int Topic;
  // Under the current documentation; null: none.
  const char* Current;
  // The older library's page number; null: none.
  const char* Library;
  // The page inside the local reference file; null: none.
  const char* Local;
};

// Codes 7 and 10 are two topics of the local file and one page online.
const TMsHelpPage kPages[] = {
    {0, nullptr, nullptr, "tsqlref.htm"},
    {1, "t-sql/statements/create-table-transact-sql", "ms174979", "ts_create2_8g9x.htm"},
    {23, "t-sql/statements/create-table-transact-sql", "ms174979", "ts_create2_8g9x.htm"},
    {2, "t-sql/statements/grant-transact-sql", "ms187965", "ts_ga-gz_8odw.htm"},
    {3, "t-sql/statements/create-index-transact-sql", "ms188783", "ts_create_64l4.htm"},
    {4, "t-sql/statements/create-trigger-transact-sql", "ms189799", "ts_create2_7eeq.htm"},
    {5, "t-sql/statements/create-database-transact-sql", "ms176061", "ts_create_1up1.htm"},
    {6, "t-sql/statements/create-type-transact-sql", "ms175007", "ts_sp_addp_0ryf.htm"},
    {7, "t-sql/statements/create-function-transact-sql", "ms186755", "ts_create_7r1l.htm"},
    {10, "t-sql/statements/create-function-transact-sql", "ms186755", "ts_fa-fz_1p1p.htm"},
    {8, "t-sql/statements/create-rule-transact-sql", "ms188064", "ts_create2_2ro8.htm"},
    {9, "t-sql/statements/create-view-transact-sql", "ms187956", "ts_create2_30hj.htm"},
    {11, "t-sql/statements/create-schema-transact-sql", "ms189462", nullptr},
    {12, "t-sql/statements/create-procedure-transact-sql", "ms187926", "ts_create_4hk5.htm"},
    {14, "t-sql/statements/create-user-transact-sql", "ms173463", "ts_sp_adda_3ozl.htm"},
    {15, "t-sql/statements/create-aggregate-transact-sql", "ms182741", nullptr},
    {16, "relational-databases/system-stored-procedures/sp-add-operator-transact-sql", "ms186747",
     "ts_sp_add_44pk.htm"},
    {19, "t-sql/statements/create-role-transact-sql", "ms187936", "ts_sp_adda_8wpy.htm"},
    {20, "t-sql/statements/alter-database-transact-sql-file-and-filegroup-options", "bb522469",
     "ts_aa-az_4e5h.htm"},
    {21, "relational-databases/system-stored-procedures/sp-configure-transact-sql", "ms188787",
     "ts_sp_ca-cz_0put.htm"},
    {22, "t-sql/queries/select-transact-sql", "ms189499", "ts_sa-ses_9sfo.htm"},
    {110, "t-sql/statements/create-default-transact-sql", "ms173565", "ts_create_6c9s.htm"},
    {120, "t-sql/statements/create-login-transact-sql", "ms189751", "ts_sp_adda_2ivh.htm"},
    {130, "t-sql/statements/create-server-role-transact-sql", "ee677627", "ts_sp_adda_4qhw.htm"},
    {140, nullptr, nullptr, "ts_dbcc_8fy8.htm"},
    {160, "relational-databases/system-stored-procedures/sp-add-alert-transact-sql", "ms189531",
     "ts_sp_add_0sh7.htm"},
    {170, "relational-databases/system-stored-procedures/sp-addumpdevice-transact-sql", "ms188409",
     "ts_sp_adda_3a2w.htm"},
    {180, "relational-databases/system-stored-procedures/sp-add-category-transact-sql", "ms181597",
     "ts_sp_add_2fby.htm"},
    {200, "relational-databases/system-stored-procedures/sp-add-job-transact-sql", "ms182079",
     "ts_sp_add_6qoq.htm"},
    {240, "t-sql/statements/create-assembly-transact-sql", "ms189524", nullptr},
    {250, "t-sql/statements/create-asymmetric-key-transact-sql", "ms174430", nullptr},
    {260, "t-sql/statements/create-certificate-transact-sql", "ms187798", nullptr},
    {320, "t-sql/statements/create-credential-transact-sql", "ms189522", nullptr},
    {330, "t-sql/statements/create-symmetric-key-transact-sql", "ms188357", nullptr},
    {340, "t-sql/statements/create-synonym-transact-sql", "ms177544", nullptr},
    {360, "t-sql/statements/create-xml-schema-collection-transact-sql", "ms176009", nullptr},
    {370, "t-sql/statements/create-fulltext-catalog-transact-sql", nullptr, nullptr},
    {380, "t-sql/statements/create-fulltext-index-transact-sql", nullptr, nullptr},
    {390, "t-sql/statements/create-partition-scheme-transact-sql", nullptr, nullptr},
    {400, "t-sql/statements/create-partition-function-transact-sql", nullptr, nullptr},
    {410, "t-sql/statements/create-security-policy-transact-sql", nullptr, nullptr},
};

const TMsHelpPage* FindPage(int topic) {
  for (const TMsHelpPage& page : kPages)
    if (page.Topic == topic) return &page;
  return nullptr;
}

bool IsCurrentGeneration(int version) {
  return version >= PackVersionNumber(12, 0, 0, 0);
}

bool IsLibraryGeneration(int version) {
  return version >= PackVersionNumber(9, 0, 0, 0) && !IsCurrentGeneration(version);
}

}  // namespace

using M = TMsClassManager::TClassMethods;

void M::GetHelpFileName(int, QString& fileName) const {
  fileName = QStringLiteral("tsqlref.chm");
}

void M::GetHelpLocation(int version, QString& location) const {
  if (IsCurrentGeneration(version))
    location = sCurrentDocumentation;
  else if (IsLibraryGeneration(version))
    location = sLibrary;
  else
    TDBACoreClassManager::TClassMethods::GetHelpLocation(version, location);
}

void M::GetHelpTopic(int topicIndex, int version, QString& topic) const {
  const TMsHelpPage* page = FindPage(topicIndex);
  if (IsCurrentGeneration(version)) {
    topic = QLatin1String(page && page->Current ? page->Current : "t-sql/statements/statements");
    return;
  }
  if (IsLibraryGeneration(version)) {
    if (!page || !page->Library) {
      topic = QStringLiteral("bb510741.aspx");
      return;
    }
    const int major = version / 1000000;
    topic = QStringLiteral("%1(v=sql.%2).aspx").arg(QLatin1String(page->Library)).arg(major * 10);
    return;
  }
  topic = page && page->Local ? QLatin1String(page->Local) : QString();
}
