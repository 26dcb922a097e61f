// The catalog queries of the database itself, its filegroups and files, the server's options and
// its backup devices and backups (see MsSQLQueryManager.h).

#include "MsSQLQueryManager.h"

#include "MetaIndex.h"
#include "MetaServer.h"
#include "MetaTable.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLFiles.h"
#include "MsSQLFullText.h"
#include "MsSQLPartitions.h"
#include "MsSQLStorage.h"
#include "uException.h"

using namespace Qt::StringLiterals;

namespace {

using M = TMsQueryManager::TClassMethods;

// Any other bits in flags are ignored, so a caller may combine the detail flag with further ones.
bool IsDetail(int flags) {
  return (flags & kMsDetailsFlag) != 0;
}

// The separator goes in front of an item and only when the list already holds something, so the
// result has no leading or trailing comma. Adding "a" and then "b" gives "a", a comma, a line
// break and an indented "b".
void AppendItem(QString& fields, const QString& item) {
  if (!fields.isEmpty()) fields += QStringLiteral(",\r\n  ");
  fields += item;
}

// SELECT fields FROM from joins [WHERE where] [ORDER BY order].
QString Assemble(const QString& fields, const QString& from, const QString& joins, const QStringList& where,
                 const QString& order) {
  // The clauses follow in the order SQL requires, and an empty part drops its keyword too. The
  // joins text is added as it stands, so it must begin with its own line break. Conditions are
  // joined by AND without brackets, so a condition that contains OR has to bring its own.
  QString sql = QStringLiteral("SELECT\r\n  ") + fields + QStringLiteral("\r\nFROM ") + from;
  if (!joins.isEmpty()) sql += joins;
  if (!where.isEmpty()) sql += QStringLiteral("\r\nWHERE ") + where.join(QStringLiteral(" AND "));
  if (!order.isEmpty()) sql += QStringLiteral("\r\nORDER BY ") + order;
  return sql;
}

// Each entry serves twice in PropertyItem, as the property asked for and as the name of the result
// column, so changing a spelling changes both. Recovery and Collation are absent because
// GetDatabasesQuery adds them separately, even when no details are asked for.
const char* const kPropertiesEx[] = {"IsAnsiNullDefault",
                                     "IsAnsiNullsEnabled",
                                     "IsAnsiPaddingEnabled",
                                     "IsAnsiWarningsEnabled",
                                     "IsArithmeticAbortEnabled",
                                     "IsAutoClose",
                                     "IsAutoCreateStatistics",
                                     "IsAutoShrink",
                                     "IsAutoUpdateStatistics",
                                     "IsCloseCursorsOnCommitEnabled",
                                     "IsFulltextEnabled",
                                     "IsInStandBy",
                                     "IsLocalCursorsDefault",
                                     "IsMergePublished",
                                     "IsNullConcat",
                                     "IsNumericRoundAbortEnabled",
                                     "IsQuotedIdentifiersEnabled",
                                     "IsRecursiveTriggersEnabled",
                                     "IsSubscribed",
                                     "IsTornPageDetectionEnabled",
                                     "SQLSortOrder",
                                     "Status",
                                     "Updateability",
                                     "UserAccess",
                                     "Version"};

// The counterpart for servers below major version 8, read through DATABASEPROPERTY. The two lists
// differ in content, so the columns of a detailed row depend on the server version.
const char* const kProperties70[] = {"IsAnsiNullDefault",
                                     "IsAnsiNullsEnabled",
                                     "IsAnsiWarningsEnabled",
                                     "IsAutoClose",
                                     "IsAutoShrink",
                                     "IsAutoUpdateStatistics",
                                     "IsBulkCopy",
                                     "IsCloseCursorsOnCommitEnabled",
                                     "IsDboOnly",
                                     "IsDetached",
                                     "IsEmergencyMode",
                                     "IsFulltextEnabled",
                                     "IsInLoad",
                                     "IsInRecovery",
                                     "IsInStandBy",
                                     "IsLocalCursorsDefault",
                                     "IsNotRecovered",
                                     "IsNullConcat",
                                     "IsOffline",
                                     "IsQuotedIdentifiersEnabled",
                                     "IsReadOnly",
                                     "IsRecursiveTriggersEnabled",
                                     "IsShutDown",
                                     "IsSingleUser",
                                     "IsSuspect",
                                     "IsTruncLog",
                                     "Version"};

// These are plain columns of sys.databases rather than property names, so they are read through
// the alias d, and only from major version 9.
const char* const kOptionColumns2005[] = {"is_trustworthy_on",
                                          "is_db_chaining_on",
                                          "is_parameterization_forced",
                                          "page_verify_option",
                                          "is_date_correlation_on",
                                          "is_auto_update_stats_async_on",
                                          "is_supplemental_logging_enabled",
                                          "is_broker_enabled"};

// DATABASEPROPERTYEX ('db', 'Property') AS Property; the database name is a literal with its quotes
// doubled.
QString PropertyItem(const char* function, const QString& database, const char* property) {
  // The three values go into one arg call, which substitutes them in a single pass, so a database
  // name that itself contains "%3" is not expanded again. The property is put between quotes
  // without escaping, which suits the fixed names passed here but not arbitrary text.
  return QStringLiteral("%1 (%2, '%3') AS %3")
      .arg(QLatin1String(function), MsQuoteString(database), QLatin1String(property));
}

}  // namespace

// Builds a query for the single row of one database. The major version picks the catalog view and
// the detail flag widens the column list. The text stays empty when the database is not a
// TMsDataBase or no name can be found, so a caller has to be ready for an empty query.
void M::GetDatabasesQuery(TMetaObject*, TMetaDatabase* database, TVGObjectClass, int flags,
                          QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db) return;
  const int major = db->GetMajorVersion();
  // The database's name on the server: the object's, else the one its connection opens.
  QString name = db->GetName();
  // The host is tested first, so the connection options are consulted only for a database that has
  // one.
  if (name.isEmpty() && db->GetHost()) name = db->GetConnectionOptions()->GetDatabase();
  // The name is needed for the property calls, the join and the filter, so without it there is
  // nothing to ask.
  if (name.isEmpty()) return;
  QString fields, from, joins;
  if (major >= 9) {
    AppendItem(fields, QStringLiteral("d.database_id AS oid"));
    // The loader names the object from its row.
    AppendItem(fields, QStringLiteral("d.name"));
    // This branch reads sys.databases without the master prefix and joins no extended properties.
    // It still returns owner and comment, the latter as NULL, so the row has the same columns as
    // in the other branch.
    if (db->IsAzure()) {
      AppendItem(fields, QStringLiteral("SUSER_SNAME() AS owner"));
      AppendItem(fields, QStringLiteral("NULL AS comment"));
      from = QStringLiteral("sys.databases d");
    } else {
      AppendItem(fields, QStringLiteral("SUSER_SNAME(d.owner_sid) AS owner"));
      AppendItem(fields, QStringLiteral("CAST (p.value AS nvarchar(4000)) AS comment"));
      from = QStringLiteral("master.sys.databases d");
      // Extended properties are stored in each database, so the view is qualified with the quoted
      // database name instead of being read from master. Class 0 with major_id 0 denotes the
      // database itself. The outer join keeps the row when no description was set; an inner join
      // would make the database vanish from the result.
      joins = QStringLiteral(
                  "\r\nLEFT OUTER JOIN %1.sys.extended_properties p ON p.major_id = 0 AND p.class = 0 "
                  "AND p.name = 'MS_Description'")
                  .arg(MsQuoteName(name));
    }
    if (IsDetail(flags)) {
      AppendItem(fields, QStringLiteral("d.create_date"));
      AppendItem(fields, QStringLiteral("d.compatibility_level"));
    }
  } else {
    AppendItem(fields, QStringLiteral("dbid AS oid"));
    // The name is qualified because sysproperties, which may be joined below, has a name column
    // too.
    AppendItem(fields, QStringLiteral("d.name"));
    AppendItem(fields, QStringLiteral("SUSER_SNAME(sid) AS owner"));
    from = QStringLiteral("master.dbo.sysdatabases d");
    // When this test fails the comment column is missing from the row altogether, unlike the NULL
    // of the Azure branch.
    if (major == 8 && db->HasExtendedProperties()) {
      AppendItem(fields, QStringLiteral("CAST (p.value AS nvarchar(4000)) AS comment"));
      joins = QStringLiteral(
                  "\r\nLEFT OUTER JOIN %1..sysproperties p ON p.id = 0 AND p.smallid = 0 AND p.name = "
                  "'MS_Description'")
                  .arg(MsQuoteName(name));
    }
    if (IsDetail(flags)) {
      // The aliases give the old columns the names that sys.databases uses, so both branches
      // deliver the same two detail columns.
      AppendItem(fields, QStringLiteral("crdate AS create_date"));
      AppendItem(fields, QStringLiteral("cmptlevel AS compatibility_level"));
    }
  }
  // Recovery and Collation are part of the short read as well as the detailed one. Below major
  // version 8 neither column is returned.
  if (major >= 8) {
    AppendItem(fields, PropertyItem("DATABASEPROPERTYEX", name, "Recovery"));
    AppendItem(fields, PropertyItem("DATABASEPROPERTYEX", name, "Collation"));
  }
  if (IsDetail(flags)) {
    // The details build up with the version. Major version 8 gets the property list, 9 adds the
    // option columns, and 10 adds the change data capture and encryption flags on top of both. The
    // columns prefixed with d exist only in the newer catalog view, so they must stay behind their
    // version tests.
    if (major >= 8) {
      for (const char* property : kPropertiesEx)
        AppendItem(fields, PropertyItem("DATABASEPROPERTYEX", name, property));
      if (major >= 9)
        for (const char* column : kOptionColumns2005) AppendItem(fields, u"d."_s + QLatin1String(column));
      if (major >= 10) {
        AppendItem(fields, QStringLiteral("d.is_cdc_enabled"));
        AppendItem(fields, QStringLiteral("d.is_encrypted"));
      }
    } else {
      for (const char* property : kProperties70)
        AppendItem(fields, PropertyItem("DATABASEPROPERTY", name, property));
    }
  }
  // The filter uses the same name as the property calls above, so the catalog columns and the
  // property values describe one database. With a single row expected, no order is given.
  text = Assemble(fields, from, joins, {u"d.name = "_s + MsUnicodeLiteral(name)}, QString());
}

// For a server the procedure runs without an argument and lists the options; for a variable
// directly under a server it is asked for that one name. Anything else, a null object included,
// fails both casts and leaves the text empty.
void M::GetVariablesQuery(TMetaObject* object, TMetaDatabase*, TVGObjectClass, int, QString& text) const {
  text.clear();
  if (dynamic_cast<TMetaServer*>(object)) {
    text = QStringLiteral("EXEC sp_configure");
  } else if (dynamic_cast<TMetaVariable*>(object) && dynamic_cast<TMetaServer*>(object->GetParentObject())) {
    text = QStringLiteral("EXEC sp_configure %1").arg(MsUnicodeLiteral(object->GetName()));
  }
}

// A filegroup as the object narrows the query to its name. Any other object, or null, yields the
// whole list sorted by name. A database without storage options gets an empty text.
void M::GetTableSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                            QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db || !db->SupportsStorageOptions()) return;
  TMetaObject* group = dynamic_cast<TMetaTableSpace*>(object);
  QString fields, joins;
  QStringList where;
  QString from, order;
  if (db->GetMajorVersion() >= 9) {
    AppendItem(fields, QStringLiteral("o.data_space_id AS oid"));
    AppendItem(fields, QStringLiteral("o.name"));
    AppendItem(fields, QStringLiteral("o.is_default"));
    AppendItem(fields, QStringLiteral("o.is_read_only"));
    AppendItem(fields, QStringLiteral("CAST (p.value AS nvarchar(4000)) AS comment"));
    // Type FD marks a FILESTREAM filegroup. Below major version 10 the column is left out, so the
    // reader cannot count on it.
    if (db->GetMajorVersion() >= 10)
      AppendItem(fields, QStringLiteral("cast ((case when o.type = 'FD' then 1 else 0 end) as bit) AS "
                                        "contains_file_stream"));
    from = QStringLiteral("sys.filegroups o");
    // Class 20 restricts the properties to data spaces. Without it, the description of another
    // kind of object with the same numeric id could be attached to the filegroup.
    joins = QStringLiteral(
        "\r\nLEFT OUTER JOIN sys.extended_properties p ON p.major_id = o.data_space_id AND "
        "p.class = 20 AND p.name = 'MS_Description'");
    // Log files belong to no filegroup.
    if (IsDetail(flags))
      AppendItem(fields, QStringLiteral("(SELECT COUNT(*) FROM sys.database_files f WHERE f.data_space_id = "
                                        "o.data_space_id AND f.type <> 1) AS filecount"));
    if (group)
      where << u"o.name = "_s + MsUnicodeLiteral(group->GetName());
    else
      order = QStringLiteral("o.name");
  } else {
    AppendItem(fields, QStringLiteral("o.groupid AS oid"));
    AppendItem(fields, QStringLiteral("o.groupname AS name"));
    from = QStringLiteral("sysfilegroups o");
    if (IsDetail(flags)) {
      AppendItem(fields, QStringLiteral("o.status"));
      // The mask test does here what the type test does in the newer branch. In T-SQL the &
      // operator binds tighter than <>, so the mask is applied first: a status of 0x42 gives 0x40
      // and the file is left out, while 0x02 gives 0 and it is counted.
      AppendItem(fields, QStringLiteral("(SELECT COUNT(*) FROM sysfiles f WHERE f.groupid = o.groupid AND "
                                        "(f.status & 0x40 <> 0x40)) AS filecount"));
    }
    if (group)
      where << u"o.groupname = "_s + MsUnicodeLiteral(group->GetName());
    else
      order = QStringLiteral("o.groupname");
  }
  text = Assemble(fields, from, joins, where, order);
}

// An empty file name asks for all files of the database, a non-empty one for that file alone.
void M::GetDataFilesQuery(TMetaDatabase* database, const QString& fileName, int flags, QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db || !db->SupportsStorageOptions()) return;
  QString fields, joins, from, order;
  QStringList where;
  if (db->GetMajorVersion() >= 9) {
    AppendItem(fields, QStringLiteral("o.file_id AS oid"));
    // The name is trimmed here and again in the filter below, so a name taken from this list finds
    // its row when it is passed back.
    AppendItem(fields, QStringLiteral("RTRIM(o.name) AS name"));
    AppendItem(fields, QStringLiteral("o.type"));
    AppendItem(fields, QStringLiteral("RTRIM(o.physical_name) AS location"));
    AppendItem(fields, QStringLiteral("CAST (p.value AS nvarchar(4000)) AS comment"));
    from = QStringLiteral("sys.database_files o");
    // Class 22 stands for database files, so a property of another object with an equal id is not
    // picked up.
    joins = QStringLiteral(
        "\r\nLEFT OUTER JOIN sys.extended_properties p ON p.major_id = o.file_id AND p.class = "
        "22 AND p.name = 'MS_Description'");
    if (IsDetail(flags)) {
      // Sizes in megabytes from 8-kilobyte pages.
      AppendItem(fields, QStringLiteral("FILEGROUP_NAME(o.data_space_id) AS filegroup"));
      AppendItem(fields, QStringLiteral("o.is_percent_growth"));
      // Growth is either a percentage or a number of pages, and only pages are converted. With
      // is_percent_growth at 1 a growth of 10 stays 10; otherwise 1280 pages become 1280 * 8 /
      // 1024 = 10 megabytes. The division is an integer one and drops the fraction, so the value
      // must be read together with is_percent_growth.
      AppendItem(
          fields,
          QStringLiteral(
              "CASE WHEN o.is_percent_growth = 1 THEN o.growth ELSE o.growth * 8 / 1024 END AS growth"));
      AppendItem(fields, QStringLiteral("o.size * 8 / 1024 AS size"));
      // The cast has to come before the multiplication. A limit of 268435456 pages times 8 is
      // 2147483648, one more than an int can hold, and the server would raise an overflow error.
      AppendItem(fields, QStringLiteral("CAST(o.max_size AS bigint) * 8 / 1024 AS maxsize"));
    }
    // Ordering by id puts the primary data file, which has id 1, at the top.
    order = QStringLiteral("file_id");
  } else {
    AppendItem(fields, QStringLiteral("o.fileid AS oid"));
    AppendItem(fields, QStringLiteral("RTRIM(o.name) AS name"));
    // The old view has no type column, so status is returned in its place and the reader must take
    // the kind of file from there. The location, which the newer branch always returns, comes only
    // with the details here.
    AppendItem(fields, QStringLiteral("o.status"));
    from = QStringLiteral("sysfiles o");
    if (IsDetail(flags)) {
      AppendItem(fields, QStringLiteral("RTRIM(o.filename) AS location"));
      AppendItem(fields, QStringLiteral("FILEGROUP_NAME(o.groupid) AS filegroup"));
      // The old catalog keeps this setting as a bit of status. The casts turn it into a bit value,
      // so the column has the same type as the real is_percent_growth of the newer view. The
      // growth column below tests the same mask to choose between percent and megabytes.
      AppendItem(fields,
                 QStringLiteral("CASE o.status & 0x100000 WHEN 0x100000 THEN CAST(1 AS bit) ELSE CAST(0 AS "
                                "bit) END AS is_percent_growth"));
      AppendItem(fields,
                 QStringLiteral("CASE o.status & 0x100000 WHEN 0x100000 THEN o.growth ELSE o.growth * 8 / "
                                "1024 END AS growth"));
      AppendItem(fields, QStringLiteral("o.size * 8 / 1024 AS size"));
      AppendItem(fields, QStringLiteral("o.maxsize * 8 / 1024 AS maxsize"));
    }
    order = QStringLiteral("fileid");
  }
  if (!fileName.isEmpty()) {
    where << u"RTRIM(o.name) = "_s + MsUnicodeLiteral(fileName);
    // Both branches have already set an order for the list; a query for one file does not need it.
    order.clear();
  }
  text = Assemble(fields, from, joins, where, order);
}

// Backup devices belong to the server, so both branches read from master and the database serves
// only to tell the version. No storage option check is made here.
void M::GetBackupDevicesQuery(TMetaDatabase* database, const QString& deviceName, QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db) return;
  QString fields;
  QStringList where;
  QString from;
  if (db->GetMajorVersion() >= 9) {
    fields = QStringLiteral("name, type, physical_name");
    from = QStringLiteral("master.sys.backup_devices");
    where << QStringLiteral("type > 0");
  } else {
    // The aliases bring the old columns to the names of the newer view, so one reader can handle
    // both results.
    fields = QStringLiteral("name, cntrltype AS type, phyname AS physical_name");
    from = QStringLiteral("master..sysdevices");
    where << QStringLiteral("cntrltype > 0");
  }
  if (!deviceName.isEmpty()) where << u"name = "_s + MsUnicodeLiteral(deviceName);
  text = Assemble(fields, from, QString(), where, deviceName.isEmpty() ? u"name"_s : QString());
}

// A logical name takes precedence: when it is given, the kind and the path are neither used nor
// checked. Otherwise the device is spelled out from both. An unknown kind raises an exception,
// unlike the query methods that answer bad input with an empty text.
QString M::GetBackupDeviceContentQuery(const QString& logicalName, const QString& deviceKind,
                                       const QString& physicalPath) const {
  QString device;
  if (!logicalName.isEmpty()) {
    device = MsQuoteName(logicalName);
  } else {
    const QString kind = deviceKind.trimmed().toLower();
    // The kind goes into the statement as a bare keyword that cannot be quoted, so only these
    // three words are let through. Trimming and lowering come first, which lets " Disk " pass and
    // end up as DISK. The message shows the kind as the caller wrote it.
    if (kind != u"disk" && kind != u"tape" && kind != u"pipe")
      throw Exception(QStringLiteral("Unknown backup device kind \"%1\".").arg(deviceKind));
    device = QStringLiteral("%1 = %2").arg(kind.toUpper(), MsUnicodeLiteral(physicalPath));
  }
  // NOUNLOAD leaves a tape in its drive after the headers have been read.
  return QStringLiteral("RESTORE HEADERONLY FROM %1 WITH NOUNLOAD").arg(device);
}

// Takes only a name because the history is kept in msdb for the whole server. The device path
// comes from a TOP 1 subquery, since a media set striped over several devices has several family
// rows and a join would repeat each file for every one of them.
QString M::GetDatabaseBackupsQuery(const QString& databaseName) const {
  QString fields;
  for (const char* item :
       {"s.backup_set_id AS oid", "s.backup_start_date AS BackupStartDate",
        "s.expiration_date AS ExpirationDate", "s.backup_size AS BackupSize",
        "s.description AS BackupDescription", "s.server_name AS ServerName",
        "s.database_name AS DatabaseName", "m.name AS MediaName", "s.name AS BackupName",
        "s.backup_finish_date", "s.type", "s.position",
        "(SELECT TOP 1 physical_device_name FROM msdb..backupmediafamily WHERE media_set_id = "
        "s.media_set_id) AS "
        "physical_device_name",
        "f.logical_name", "f.physical_name", "f.file_type AS type", "f.file_size AS BackupSize"})
    AppendItem(fields, QLatin1String(item));
  // Joining backupfile makes the result one row per file of a backup set, not one per set, so the
  // set's own columns repeat.
  const QString joins = QStringLiteral(
      "\r\nINNER JOIN msdb..backupmediaset m ON m.media_set_id = s.media_set_id"
      "\r\nINNER JOIN msdb..backupfile f ON f.backup_set_id = s.backup_set_id");
  // Type I, the differential backups, is left out. The last condition drops the log file rows of
  // full backups but keeps those of other types: a full backup of two data files and one log file
  // gives two rows, while the L rows of a log backup remain.
  return Assemble(fields, QStringLiteral("msdb..backupset s"), joins,
                  {u"s.database_name = "_s + MsUnicodeLiteral(databaseName), u"s.type != 'I'"_s,
                   u"NOT (s.type = 'D' AND f.file_type = 'L')"_s},
                  QStringLiteral("s.backup_start_date"));
}

// ---------------------------------------------------------------------------------------------------
// Partitioning and full-text catalogs

void M::GetPartitionFunctionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                   QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  // On a server without partitioning these views may not exist, so the text stays empty instead of
  // holding a query that would fail.
  if (!db || !db->SupportsPartitioning()) return;
  QString fields, joins;
  QStringList where;
  AppendItem(fields, QStringLiteral("o.function_id AS oid"));
  AppendItem(fields, QStringLiteral("o.name"));
  if (IsDetail(flags)) {
    AppendItem(fields, QStringLiteral("o.boundary_value_on_right AS right_bounded"));
    AppendItem(fields, QStringLiteral("t.name AS typename"));
    AppendItem(fields, QStringLiteral("pp.max_length AS length"));
    // The aliases shift the meaning of the words: the type's precision arrives as size and its
    // scale as prec. A decimal(10, 2) parameter therefore gives size 10 and prec 2.
    AppendItem(fields, QStringLiteral("pp.precision AS size"));
    AppendItem(fields, QStringLiteral("pp.scale AS prec"));
    // The type is matched by user_type_id because it is unique in sys.types. The system type id is
    // shared, for example by nvarchar and sysname, and would return the function twice.
    joins = QStringLiteral(
        "\r\nINNER JOIN sys.partition_parameters pp ON pp.function_id = o.function_id AND pp.parameter_id = 1"
        "\r\nINNER JOIN sys.types t ON t.user_type_id = pp.user_type_id");
  }
  // Only a partition function narrows the query; for any other object the filter stays empty,
  // which in turn switches on the sort by name.
  if (dynamic_cast<TMsPartitionFunction*>(object))
    where << u"o.name = "_s + MsUnicodeLiteral(object->GetName());
  text = Assemble(fields, QStringLiteral("sys.partition_functions o"), joins, where,
                  where.isEmpty() ? u"o.name"_s : QString());
}

// Returns the boundary values of one function. They are sorted by boundary_id and not by the text,
// because as text "10" would come before "9".
void M::GetPartitionRangesQuery(TMetaObject* function, TMetaDatabase* database, QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db || !db->SupportsPartitioning() || !function) return;
  // The values as text: a date keeps its style 121 form, which CONVERT reads back exactly.
  text = Assemble(
      QStringLiteral("CASE WHEN SQL_VARIANT_PROPERTY(v.value, 'BaseType') IN ('datetime', 'smalldatetime', "
                     "'date', 'datetime2', 'datetimeoffset', 'time') "
                     "THEN CONVERT(nvarchar(4000), v.value, 121) "
                     "ELSE CONVERT(nvarchar(4000), v.value) END AS name"),
      QStringLiteral("sys.partition_range_values v"),
      QStringLiteral("\r\nINNER JOIN sys.partition_functions f ON f.function_id = v.function_id"),
      {u"f.name = "_s + MsUnicodeLiteral(function->GetName()), u"v.parameter_id = 1"_s},
      QStringLiteral("v.boundary_id"));
}

void M::GetPartitionSchemesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                 QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db || !db->SupportsPartitioning()) return;
  QString fields, joins;
  QStringList where;
  AppendItem(fields, QStringLiteral("o.data_space_id AS oid"));
  AppendItem(fields, QStringLiteral("o.name"));
  // The function is joined only for the details, since the short list needs nothing but the id and
  // the name.
  if (IsDetail(flags)) {
    AppendItem(fields, QStringLiteral("f.name AS funcname"));
    joins = QStringLiteral("\r\nINNER JOIN sys.partition_functions f ON f.function_id = o.function_id");
  }
  if (dynamic_cast<TMsPartitionScheme*>(object))
    where << u"o.name = "_s + MsUnicodeLiteral(object->GetName());
  text = Assemble(fields, QStringLiteral("sys.partition_schemes o"), joins, where,
                  where.isEmpty() ? u"o.name"_s : QString());
}

// The destination number is turned into text to serve as the name, but the sort uses the number
// itself, so the tenth destination follows the ninth. The same number is matched with
// partition_number in GetTablePartitionsQuery.
void M::GetPartitionFileGroupsQuery(TMetaObject* scheme, TMetaDatabase* database, QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db || !db->SupportsPartitioning() || !scheme) return;
  text = Assemble(
      QStringLiteral("CAST(d.destination_id AS nvarchar(10)) AS name,\r\n  g.name AS file_group_name"),
      QStringLiteral("sys.destination_data_spaces d"),
      QStringLiteral("\r\nINNER JOIN sys.partition_schemes s ON s.data_space_id = d.partition_scheme_id"
                     "\r\nINNER JOIN sys.filegroups g ON g.data_space_id = d.data_space_id"),
      {u"s.name = "_s + MsUnicodeLiteral(scheme->GetName())}, QStringLiteral("d.destination_id"));
}

void M::GetFullTextCatalogsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                 QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db || !db->SupportsFullText()) return;
  QString fields, joins;
  QStringList where;
  AppendItem(fields, QStringLiteral("o.fulltext_catalog_id AS oid"));
  AppendItem(fields, QStringLiteral("o.name"));
  AppendItem(fields, QStringLiteral("USER_NAME(o.principal_id) AS owner"));
  if (IsDetail(flags)) {
    AppendItem(fields, QStringLiteral("g.name AS groupname"));
    AppendItem(fields, QStringLiteral("o.path"));
    AppendItem(fields, QStringLiteral("o.is_accent_sensitivity_on"));
    AppendItem(fields, QStringLiteral("o.is_default"));
    // An outer join keeps a catalog whose data space matches no filegroup; its groupname is then
    // NULL.
    joins = QStringLiteral("\r\nLEFT OUTER JOIN sys.filegroups g ON g.data_space_id = o.data_space_id");
  }
  if (dynamic_cast<TMsFullTextCatalog*>(object))
    where << u"o.name = "_s + MsUnicodeLiteral(object->GetName());
  text = Assemble(fields, QStringLiteral("sys.fulltext_catalogs o"), joins, where,
                  where.isEmpty() ? u"o.name"_s : QString());
}

// The owner is either a table or one of its indexes. Any other object, or an index whose parent is
// not a table, leaves the text empty.
void M::GetTablePartitionsQuery(TMetaObject* owner, TMetaDatabase* database, QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  // The test is on the version because the data_compression column of sys.partitions appeared with
  // major version 10.
  if (!db || db->GetMajorVersion() < 10 || !owner) return;
  auto* index = dynamic_cast<TMetaIndex*>(owner);
  TMetaObject* table = index ? index->GetParentObject() : owner;
  if (!dynamic_cast<TMetaTable*>(table)) return;
  TMetaObject* schema = table->GetParentObject();
  const QString object =
      (schema ? MsQuoteName(schema->GetName()) + u'.' : QString()) + MsQuoteName(table->GetName());
  // Two layers of quoting are needed. Schema and table are quoted as names first, so a dot inside
  // one of them is not taken for a separator, and the whole is then written as a string literal
  // for OBJECT_ID. Without a schema object the bare table name is used.
  QStringList where{u"p.object_id = OBJECT_ID("_s + MsUnicodeLiteral(object) + u')'};
  // A table's own partitions are those of its heap or clustered index.
  where << (index ? u"i.name = "_s + MsUnicodeLiteral(index->GetName()) : u"i.index_id IN (0, 1)"_s);
  // An index lies either on a filegroup or on a partition scheme. On a scheme, partition 3 finds
  // the destination row with id 3, and fg.name is that filegroup, reported as FG. Directly on a
  // filegroup, no destination matches, fg.name is NULL, and the name and type come from the data
  // space itself. Both joins must be outer ones, or unpartitioned tables would return no rows.
  text = Assemble(
      QStringLiteral("CAST(p.partition_number AS nvarchar(10)) AS name,\r\n  p.partition_number,\r\n  "
                     "p.data_compression AS data_compression_mode,\r\n  "
                     "COALESCE(fg.name, ds.name) AS groupname,\r\n  "
                     "CASE WHEN fg.name IS NULL THEN ds.type ELSE 'FG' END AS dataspacetype"),
      QStringLiteral("sys.partitions p"),
      QStringLiteral("\r\nINNER JOIN sys.indexes i ON i.object_id = p.object_id AND i.index_id = p.index_id"
                     "\r\nINNER JOIN sys.data_spaces ds ON ds.data_space_id = i.data_space_id"
                     "\r\nLEFT OUTER JOIN sys.destination_data_spaces dds ON dds.partition_scheme_id = "
                     "ds.data_space_id AND dds.destination_id = p.partition_number"
                     "\r\nLEFT OUTER JOIN sys.filegroups fg ON fg.data_space_id = dds.data_space_id"),
      where, QStringLiteral("p.partition_number"));
}

// Chooses the query by the class of the items wanted, while the object only narrows or owns them.
// True means that the class is handled here, not that there is a query: the text can still be
// empty, for example on a server without partitioning. The first match wins, so a class derived
// from another in this chain has to be tested before it.
bool M::GetStorageListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database, int flags,
                            QString& text) const {
  text.clear();
  if (itemClass.InheritsFrom(TMsDataFile::StaticClass())) {
    // The name is passed on only if the object is itself a data file; otherwise an empty name asks
    // for the full list.
    GetDataFilesQuery(database, dynamic_cast<TMsDataFile*>(object) ? object->GetName() : QString(), flags,
                      text);
    return true;
  }
  if (itemClass.InheritsFrom(TMsPartitionFunction::StaticClass())) {
    GetPartitionFunctionsQuery(object, database, flags, text);
    return true;
  }
  if (itemClass.InheritsFrom(TMsPartitionRange::StaticClass())) {
    // The cast gives null for any object but a partition function, and the callee answers null
    // with an empty text. A range list without its function thus yields no query instead of mixing
    // the values of several functions.
    GetPartitionRangesQuery(dynamic_cast<TMsPartitionFunction*>(object), database, text);
    return true;
  }
  if (itemClass.InheritsFrom(TMsPartitionScheme::StaticClass())) {
    GetPartitionSchemesQuery(object, database, flags, text);
    return true;
  }
  if (itemClass.InheritsFrom(TMsPartitionFileGroup::StaticClass())) {
    GetPartitionFileGroupsQuery(dynamic_cast<TMsPartitionScheme*>(object), database, text);
    return true;
  }
  if (itemClass.InheritsFrom(TMsTablePartitionFileGroup::StaticClass())) {
    // The object goes through without a cast because the callee accepts both tables and indexes
    // and sorts them out itself.
    GetTablePartitionsQuery(object, database, text);
    return true;
  }
  if (itemClass.InheritsFrom(TMsFullTextCatalog::StaticClass())) {
    GetFullTextCatalogsQuery(object, database, flags, text);
    return true;
  }
  // The text was cleared at the start, so a caller that tries another source after false does not
  // find a leftover query.
  return false;
}
