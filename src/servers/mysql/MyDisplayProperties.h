#pragma once
// Three small services of the MySQL module: the captions and images of the MySQL kinds the
// framework has none for (event schedules, the check-table and repair-table commands) and the
// MySQL flavours of character sets and users; the strategy that turns a move of a column within
// its table into ALTER TABLE ... MODIFY COLUMN ... FIRST/AFTER statements; and the statements the
// data grids read MySQL tables with (LIMIT paging, TRUNCATE for emptying).
//
// Threads: class-level answers and per-call texts; any thread. Secrets: none.

#include "DataContainerImp.h"
#include "FieldReorderStrategy.h"
#include "MetaDisplayProperties.h"

// "Schedule": kind 0 image 93, 1: 242, 2: 243, 3: 244, others 149.
VG_META_DISPLAY(TMyScheduleDisplayProperties, TMetaObjectDisplayProperties);
// "Check table", image 419 for every kind.
VG_META_DISPLAY(TMyCheckTableCommandDisplayProperties, TVGDisplayProperties);
// "Repair table", image 422 for every kind.
VG_META_DISPLAY(TMyRepairTableCommandDisplayProperties, TVGDisplayProperties);

// Character sets hold their collations in the tree.
class TMyCharacterSetDisplayProperties : public TMetaCharacterSetDisplayProperties {
 public:
  struct TClassMethods : TMetaCharacterSetDisplayProperties::TClassMethods {
    bool IsContainer() const override { return true; }
  };
  VG_DISPLAY_PROPERTIES(TMyCharacterSetDisplayProperties, TMetaCharacterSetDisplayProperties)
 public:
  using TMetaCharacterSetDisplayProperties::TMetaCharacterSetDisplayProperties;
};

// System users stay visible when the views hide system objects.
class TMyUserDisplayProperties : public TMetaUserDisplayProperties {
  VG_DISPLAY_PROPERTIES(TMyUserDisplayProperties, TMetaUserDisplayProperties)
 public:
  using TMetaUserDisplayProperties::TMetaUserDisplayProperties;
  bool AlwaysShowSystemObjects() override { return true; }
};

// MySQL 8 and MariaDB roles are roles, not the framework's groups: "Role" ("langRole") with the
// role images; the list "Roles" ("langRoles").
VG_META_DISPLAY_PLAIN(TMyRoleDisplayProperties, TMetaRoleDisplayProperties);
VG_META_DISPLAY_PLAIN(TMyRolesDisplayProperties, TMetaRolesDisplayProperties);

// A column moved within its table: ALTER TABLE t MODIFY COLUMN c <definition> FIRST, or AFTER the
// column that precedes it in the new order.
class TMyFieldReorderStrategy : public TFieldReorderStrategy {
  VG_CLASS(TMyFieldReorderStrategy, TFieldReorderStrategy)
 public:
  using TFieldReorderStrategy::TFieldReorderStrategy;
  void GetMoveFieldScript(TCoreObject* field, const QStringList& newOrder, QString& text, int index) override;
};

// The statements with which the data grids read and empty MySQL tables. Table names arrive
// quoted by the dialect.
class TMySQLDataContainerImp : public TDataContainerImp {
  VG_CLASS(TMySQLDataContainerImp, TDataContainerImp)
 public:
  using TDataContainerImp::TDataContainerImp;
  bool SupportsTruncate() override { return true; }
  bool SupportsPaging() override { return true; }
  // "SELECT * FROM t LIMIT count OFFSET offset"; before 4.0 "LIMIT offset, count".
  void GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount, QString& text) override;
  // "CAST(CONVERT(c USING utf8mb4) AS BINARY) ASC" for a text column (character, text, ENUM and
  // SET types): the bytes of its UTF-8 whatever the column's character set and collation, with
  // no blank padding (PAD SPACE collations compare 'ab' and 'ab ' as equal) and an ENUM by its
  // label, not its index ("utf8" before 5.5.3). "c ASC" for every other column. MySQL puts NULL
  // first in an ascending order.
  TOrderString GetComparisonOrderTerm(const QString& quotedColumn, const TMetaField* field) override;
  // "(c + 0E0) AS c" for a FLOAT column: the server writes a FLOAT's text with six digits
  // (1.234567 as 1.23457), the DOUBLE it widens to with all it needs to come back exactly. The
  // driver reads a FLOAT column exactly too, but only by preparing the query; the widened column
  // keeps the comparison's reads on the plain streaming text path.
  QString GetComparisonSelectTerm(const QString& quotedColumn, const TMetaField* field) override;
  TBackslashEscapes GetBackslashEscapes() override { return TBackslashEscapes::AllStrings; }
};
