#include "IbFbQueryManager.h"

#include "IbFbDatabase.h"

namespace {

bool IsOf(TMetaObject* object, const TClass* cls) {
  return object && object->InheritsFrom(cls);
}

// The schema (or the database, whose one schema is implicit), or no target at all.
bool IsNameSpaceTarget(TMetaObject* object) {
  return !object || IsOf(object, TMetaNameSpace::StaticClass()) || IsOf(object, TMetaDatabase::StaticClass());
}

QString NameOf(TMetaObject* object) {
  return object ? object->GetName() : QString();
}

TMetaObject* ParentOf(TMetaObject* object) {
  return object ? object->GetParentObject() : nullptr;
}

// Firebird 2.1 with a database of ODS 11.1 or later: the catalog has RDB$RELATION_TYPE.
bool IsNewCatalog(TMetaDatabase* database) {
  auto* fb = dynamic_cast<TIbFbDatabase*>(database);
  return fb && fb->SupportsRelationType();
}

bool IsFirebird3(TMetaDatabase* database) {
  return database && database->IsServerVersion(3, 0, 0, 0);
}

bool ShowsSystemObjects(TMetaDatabase* database) {
  return database && database->GetShowSysObjects();
}

const QString kRelationOrder = QStringLiteral("R.RDB$RELATION_NAME");
const QString kRelationOrderWithSystem = QStringLiteral("R.RDB$SYSTEM_FLAG, R.RDB$RELATION_NAME");

// "(SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS RC, RDB$INDEX_SEGMENTS I WHERE ...)": whether
// (count) or which (name) constraint of the kind the column belongs to.
QString ColumnConstraintQuery(const QString& kind, bool nameForm) {
  TSelectQueryBuilder builder;
  builder.AddField(nameForm ? QStringLiteral("RC.RDB$CONSTRAINT_NAME") : QStringLiteral("COUNT(*)"));
  builder.SetFrom(QStringLiteral("RDB$RELATION_CONSTRAINTS RC"));
  builder.AddFrom(QStringLiteral("RDB$INDEX_SEGMENTS I"));
  builder.AddWhere(QStringLiteral("I.RDB$INDEX_NAME = RC.RDB$INDEX_NAME"));
  builder.AddComparison(QStringLiteral("RC.RDB$CONSTRAINT_TYPE"), kind, coEqual, true);
  builder.AddWhere(QStringLiteral("RC.RDB$RELATION_NAME = F.RDB$RELATION_NAME"));
  builder.AddWhere(QStringLiteral("I.RDB$FIELD_NAME = F.RDB$FIELD_NAME"));
  return builder.GetSQL(true);
}

// The constraint an index backs (name form), or whether it backs one of the kind (count form).
QString IndexConstraintQuery(const QString& kind, bool nameForm) {
  TSelectQueryBuilder builder;
  builder.AddField(nameForm ? QStringLiteral("RC.RDB$CONSTRAINT_NAME") : QStringLiteral("COUNT(*)"));
  builder.SetFrom(QStringLiteral("RDB$RELATION_CONSTRAINTS RC"));
  builder.AddWhere(QStringLiteral("I.RDB$INDEX_NAME = RC.RDB$INDEX_NAME"));
  if (!nameForm) {
    builder.AddComparison(QStringLiteral("RC.RDB$CONSTRAINT_TYPE"), kind, coEqual, true);
    builder.AddWhere(QStringLiteral("RC.RDB$RELATION_NAME = I.RDB$RELATION_NAME"));
  }
  return builder.GetSQL(true);
}

// The type columns of a field source: the data types' row keys.
void AddColumnTypeFields(TSelectQueryBuilder& builder, const QString& alias) {
  const auto field = [&](const char* column, const char* key) {
    builder.AddField(alias + u'.' + QLatin1String(column), QLatin1String(key));
  };
  field("RDB$FIELD_TYPE", "typeasis");
  field("RDB$FIELD_SUB_TYPE", "subtypeasis");
  field("RDB$FIELD_PRECISION", "fieldsize");
  if (alias == u"FS") field("RDB$SEGMENT_LENGTH", "fieldblobsize");
  field("RDB$FIELD_LENGTH", "fieldtextsize");
  field("RDB$CHARACTER_LENGTH", "fieldcharsize");
  field("RDB$FIELD_SCALE", "fieldprecision");
}

// A name column of the catalog without the blanks that pad it to the column's length, so that the
// names the objects take and the loader matches are the names themselves (TRIM exists from 2.0).
QString NameColumn(TMetaDatabase* database, const QString& column) {
  auto* fb = dynamic_cast<TIbFbDatabase*>(database);
  return fb && fb->IsFirebirdVersion20() ? QStringLiteral("TRIM(%1)").arg(column) : column;
}

bool HasDetails(int flags) {
  return (flags & rfRows) != 0;
}

// The target of a query over one kind of table object: a single object of the kind (by its table's
// name, where byTable is set, and its own), one table's objects (ordered by name) or the whole
// schema's (ordered by table and name).
void AddTableObjectTarget(TSelectQueryBuilder& b, TMetaObject* object, const TClass* kind,
                          const QString& tableColumn, const QString& nameColumn, bool byTable) {
  if (IsOf(object, kind)) {
    if (byTable) b.AddComparison(tableColumn, NameOf(ParentOf(object)), coEqual, true);
    b.AddComparison(nameColumn, NameOf(object), coEqual, true);
  } else if (IsNameSpaceTarget(object)) {
    b.SetOrderByFields({tableColumn, nameColumn});
  } else {
    b.AddComparison(tableColumn, NameOf(object), coEqual, true);
    b.SetOrderBy(nameColumn);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Tables and views

void TIbFbQueryManager::TClassMethods::GetTablesQuery(TMetaObject* object, TMetaDatabase* database,
                                                      TVGObjectClass, int flags, TMetadataFilter& filter,
                                                      QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("R.RDB$RELATION_NAME")), QStringLiteral("name"));
  b.AddField(QStringLiteral("R.RDB$OWNER_NAME"), QStringLiteral("owner"));
  b.AddField(QStringLiteral("D.RDB$DESCRIPTION"), QStringLiteral("description"));
  b.AddField(QStringLiteral("R.RDB$SYSTEM_FLAG"), QStringLiteral("IsSystem"));
  b.AddField(IsNewCatalog(database)
                 ? QStringLiteral("COALESCE(%1)").arg(QStringLiteral("R.RDB$RELATION_TYPE, 0"))
                 : QStringLiteral("CAST(%1 AS SMALLINT)").arg(0),
             QStringLiteral("RELATION_TYPE"));
  b.SetFrom(QStringLiteral("RDB$RELATIONS R"));
  b.AddJoin(jkLeftOuter, QStringLiteral("RDB$RELATIONS D"),
            QStringLiteral("D.RDB$RELATION_NAME = R.RDB$RELATION_NAME"));
  b.AddWhere(QStringLiteral("R.RDB$VIEW_SOURCE is NULL"));
  if (!ShowsSystemObjects(database)) b.AddWhere(QStringLiteral("R.RDB$SYSTEM_FLAG = 0"));
  if (HasDetails(flags))
    b.AddField(QStringLiteral("(select max(frm.rdb$format) from rdb$formats frm where frm.rdb$relation_id = "
                              "r.rdb$relation_id)"),
               QStringLiteral("updatecount"));
  if (IsOf(object, TMetaTable::StaticClass())) {
    b.AddComparison(QStringLiteral("R.RDB$RELATION_NAME"), NameOf(object), coEqual, true);
  } else {
    b.AddInList(QStringLiteral("R.RDB$RELATION_NAME"), ObjectIdentifiersToNames(filter.Objects), true);
    b.SetOrderBy(kRelationOrderWithSystem);
  }
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetViewsQuery(TMetaObject* object, TMetaDatabase* database,
                                                     TVGObjectClass, int flags, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("R.RDB$RELATION_NAME")), QStringLiteral("name"));
  b.AddField(QStringLiteral("R.RDB$OWNER_NAME"), QStringLiteral("owner"));
  b.AddField(QStringLiteral("R.RDB$DESCRIPTION"), QStringLiteral("description"));
  b.AddField(QStringLiteral("r.RDB$SYSTEM_FLAG"), QStringLiteral("IsSystem"));
  if (HasDetails(flags)) b.AddField(QStringLiteral("R.RDB$VIEW_SOURCE"), QStringLiteral("viewsource"));
  b.SetFrom(QStringLiteral("RDB$RELATIONS R"));
  b.AddWhere(QStringLiteral("NOT (R.RDB$VIEW_SOURCE IS NULL)"));
  if (!ShowsSystemObjects(database)) b.AddIntComparison(QStringLiteral("R.RDB$SYSTEM_FLAG"), 0, coEqual);
  if (IsOf(object, TMetaView::StaticClass()))
    b.AddComparison(QStringLiteral("R.RDB$RELATION_NAME"), NameOf(object), coEqual, true);
  else
    b.SetOrderBy(kRelationOrder);
  text = b.GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Columns

void TIbFbQueryManager::TClassMethods::GetFieldsQuery(TMetaObject* object, TMetaDatabase* database,
                                                      TVGObjectClass refreshedClass, int flags,
                                                      TMetadataFilter& filter, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("F.RDB$FIELD_NAME")), QStringLiteral("name"));
  b.AddField(QStringLiteral("FD.RDB$DESCRIPTION"), QStringLiteral("description"));
  b.AddField(NameColumn(database, QStringLiteral("F.RDB$RELATION_NAME")), QStringLiteral("contname"));
  b.AddField(ColumnConstraintQuery(QStringLiteral("PRIMARY KEY"), false), QStringLiteral("isprimarykey"));
  b.SetFrom(QStringLiteral("RDB$RELATION_FIELDS F"));
  b.AddJoin(jkInner, QStringLiteral("RDB$RELATIONS R"),
            QStringLiteral("F.RDB$RELATION_NAME = R.RDB$RELATION_NAME"));
  b.AddJoin(
      jkLeftOuter, QStringLiteral("RDB$RELATION_FIELDS FD"),
      QStringLiteral("F.RDB$RELATION_NAME = FD.RDB$RELATION_NAME AND F.RDB$FIELD_NAME = FD.RDB$FIELD_NAME"));

  const bool single = IsOf(object, TMetaField::StaticClass());
  TMetaObject* container = single ? ParentOf(object) : object;
  const TVGObjectClass containerClass = IsNameSpaceTarget(container)
                                            ? refreshedClass
                                            : (container ? container->GetObjectClass() : TVGObjectClass());
  if (containerClass && containerClass.InheritsFrom(TMetaView::StaticClass()))
    b.AddWhere(QStringLiteral("NOT (R.RDB$VIEW_SOURCE IS NULL)"));
  else if (containerClass && containerClass.InheritsFrom(TMetaTable::StaticClass()))
    b.AddWhere(QStringLiteral("R.RDB$VIEW_SOURCE IS NULL"));

  if (single) {
    b.AddField(ColumnConstraintQuery(QStringLiteral("PRIMARY KEY"), true), QStringLiteral("primarykeyname"));
    b.AddComparison(QStringLiteral("F.RDB$RELATION_NAME"), NameOf(container), coEqual, true);
    b.AddComparison(QStringLiteral("F.RDB$FIELD_NAME"), NameOf(object), coEqual, true);
  } else if (IsNameSpaceTarget(object)) {
    b.AddInList(QStringLiteral("F.RDB$RELATION_NAME"), ObjectIdentifiersToNames(filter.Objects), true);
    b.SetOrderByFields({QStringLiteral("F.RDB$RELATION_NAME"), QStringLiteral("F.RDB$FIELD_POSITION")});
  } else {
    b.AddComparison(QStringLiteral("F.RDB$RELATION_NAME"), NameOf(object), coEqual, true);
    b.SetOrderBy(QStringLiteral("F.RDB$FIELD_POSITION"));
  }

  b.AddJoin(jkLeftOuter, QStringLiteral("RDB$FIELDS FS"),
            QStringLiteral("FS.RDB$FIELD_NAME = F.RDB$FIELD_SOURCE"));
  AddColumnTypeFields(b, QStringLiteral("FS"));
  b.AddField(QStringLiteral("FS.RDB$FIELD_NAME"), QStringLiteral("domainname"));
  b.AddField(QStringLiteral("CO.RDB$COLLATION_NAME"), QStringLiteral("collatename"));
  b.AddJoinConditions(jkLeftOuter, QStringLiteral("RDB$COLLATIONS CO"), QString(),
                      {MakeConditionPair(QStringLiteral("F.RDB$COLLATION_ID"),
                                         QStringLiteral("CO.RDB$COLLATION_ID"), false, coEqual),
                       MakeConditionPair(QStringLiteral("FS.RDB$CHARACTER_SET_ID"),
                                         QStringLiteral("CO.RDB$CHARACTER_SET_ID"), false, coEqual)});
  b.AddField(QStringLiteral("CR.RDB$CHARACTER_SET_NAME"), QStringLiteral("charsetname"));
  b.AddJoinOn(jkLeftOuter, QStringLiteral("RDB$CHARACTER_SETS CR"), QStringLiteral("FS.RDB$CHARACTER_SET_ID"),
              QStringLiteral("CR.RDB$CHARACTER_SET_ID"));
  b.AddField(QStringLiteral("FS.RDB$COMPUTED_SOURCE"), QStringLiteral("compsource"));
  b.AddField(QStringLiteral("F.RDB$NULL_FLAG"), QStringLiteral("isnotnull"));
  if (IsFirebird3(database)) b.AddField(QStringLiteral("F.RDB$IDENTITY_TYPE"), QStringLiteral("isidentity"));
  if (HasDetails(flags)) {
    b.AddField(QStringLiteral("F.RDB$DEFAULT_SOURCE"), QStringLiteral("defvalue"));
    b.AddField(
        QStringLiteral("(SELECT COUNT(*) FROM RDB$FIELD_DIMENSIONS WHERE RDB$FIELD_DIMENSIONS.RDB$FIELD_NAME "
                       "= FS.RDB$FIELD_NAME)"),
        QStringLiteral("isarray"));
  }
  text = b.GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Indexes, keys and checks

void TIbFbQueryManager::TClassMethods::GetIndexesQuery(TMetaObject* object, TMetaDatabase* database,
                                                       TVGObjectClass, int, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("i.rdb$index_name")), QStringLiteral("name"));
  b.AddField(QStringLiteral("i.rdb$description"), QStringLiteral("description"));
  b.AddField(NameColumn(database, QStringLiteral("i.rdb$relation_name")), QStringLiteral("contname"));
  b.AddField(QStringLiteral("i.RDB$INDEX_INACTIVE"), QStringLiteral("isactive"));
  b.AddField(IndexConstraintQuery(QString(), true), QStringLiteral("constraintname"));
  b.AddField(IndexConstraintQuery(QStringLiteral("PRIMARY KEY"), false), QStringLiteral("IS_PRIMARY_KEY"));
  b.AddField(IndexConstraintQuery(QStringLiteral("UNIQUE"), false), QStringLiteral("IS_UNIQUE_CONSTRAINT"));
  b.AddField(QStringLiteral("I.RDB$UNIQUE_FLAG"), QStringLiteral("IS_UNIQUE"));
  b.AddField(QStringLiteral("I.RDB$INDEX_TYPE"), QStringLiteral("isdesc"));
  b.AddField(QStringLiteral("I.RDB$STATISTICS"), QStringLiteral("idxstatistic"));
  b.AddField(QStringLiteral("I.RDB$EXPRESSION_SOURCE"), QStringLiteral("expression"));
  b.SetFrom(QStringLiteral("RDB$INDICES I"));
  b.AddWhere(QStringLiteral("(select count(*) from rdb$relation_constraints rc where (rc.rdb$index_name = "
                            "i.rdb$index_name) and (rc.rdb$constraint_type = '%1')) = 0")
                 .arg(QStringLiteral("FOREIGN KEY")));
  AddTableObjectTarget(b, object, TMetaIndex::StaticClass(), QStringLiteral("I.RDB$RELATION_NAME"),
                       QStringLiteral("I.RDB$INDEX_NAME"), true);
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database,
                                                           TVGObjectClass, int, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("A.RDB$CONSTRAINT_NAME")), QStringLiteral("name"));
  b.AddField(NameColumn(database, QStringLiteral("A.RDB$RELATION_NAME")), QStringLiteral("contname"));
  b.AddField(QStringLiteral("B.RDB$UPDATE_RULE"), QStringLiteral("updaterule"));
  b.AddField(QStringLiteral("B.RDB$DELETE_RULE"), QStringLiteral("deleterule"));
  b.AddField(NameColumn(database, QStringLiteral("C.RDB$RELATION_NAME")), QStringLiteral("FKTable"));
  b.AddField(NameColumn(database, QStringLiteral("A.RDB$INDEX_NAME")), QStringLiteral("index_name"));
  b.AddField(QStringLiteral("B.RDB$CONST_NAME_UQ"));
  b.AddField(QStringLiteral("IDX.RDB$INDEX_TYPE"), QStringLiteral("index_type"));
  b.AddField(QStringLiteral("IDX.RDB$DESCRIPTION"), QStringLiteral("description"));
  b.SetFrom(QStringLiteral("RDB$RELATION_CONSTRAINTS A"));
  for (const char* table :
       {"RDB$REF_CONSTRAINTS B", "RDB$RELATION_CONSTRAINTS C", "RDB$INDEX_SEGMENTS I", "RDB$INDICES IDX"})
    b.AddFrom(QLatin1String(table));
  b.AddComparison(QStringLiteral("A.RDB$CONSTRAINT_TYPE"), QStringLiteral("FOREIGN KEY"), coEqual, true);
  b.AddWhere(QStringLiteral("A.RDB$CONSTRAINT_NAME = B.RDB$CONSTRAINT_NAME"));
  b.AddWhere(QStringLiteral("B.RDB$CONST_NAME_UQ = C.RDB$CONSTRAINT_NAME"));
  b.AddWhere(QStringLiteral("I.RDB$INDEX_NAME = A.RDB$INDEX_NAME"));
  b.AddWhere(QStringLiteral("IDX.RDB$INDEX_NAME = A.RDB$INDEX_NAME"));
  AddTableObjectTarget(b, object, TMetaForeignKey::StaticClass(), QStringLiteral("A.RDB$RELATION_NAME"),
                       QStringLiteral("A.RDB$CONSTRAINT_NAME"), true);
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetChecksQuery(TMetaObject* object, TMetaDatabase* database,
                                                      TVGObjectClass, int, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("A.RDB$CONSTRAINT_NAME")), QStringLiteral("name"));
  b.AddField(NameColumn(database, QStringLiteral("A.RDB$RELATION_NAME")), QStringLiteral("contname"));
  b.AddField(QStringLiteral("C.RDB$TRIGGER_SOURCE"), QStringLiteral("condition"));
  b.AddField(QStringLiteral("C.RDB$DESCRIPTION"), QStringLiteral("description"));
  b.SetFrom(QStringLiteral("RDB$RELATION_CONSTRAINTS A, RDB$CHECK_CONSTRAINTS B, RDB$TRIGGERS C"));
  b.AddComparison(QStringLiteral("A.RDB$CONSTRAINT_TYPE"), QStringLiteral("CHECK"), coEqual, true);
  b.AddWhere(QStringLiteral("A.RDB$CONSTRAINT_NAME = B.RDB$CONSTRAINT_NAME"));
  b.AddWhere(QStringLiteral("B.RDB$TRIGGER_NAME = C.RDB$TRIGGER_NAME"));
  b.AddIntComparison(QStringLiteral("C.RDB$TRIGGER_TYPE"), 1, coEqual);
  AddTableObjectTarget(b, object, TMetaCheck::StaticClass(), QStringLiteral("A.RDB$RELATION_NAME"),
                       QStringLiteral("A.RDB$CONSTRAINT_NAME"), false);
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database,
                                                          TVGObjectClass, int, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("ISG.RDB$FIELD_NAME")), QStringLiteral("name"));
  b.AddField(NameColumn(database, QStringLiteral("I.RDB$INDEX_NAME")), QStringLiteral("contname"));
  b.AddField(NameColumn(database, QStringLiteral("I.RDB$RELATION_NAME")), QStringLiteral("contcontname"));
  b.SetFrom(QStringLiteral("RDB$INDEX_SEGMENTS ISG"));
  b.AddJoinOn(jkLeftOuter, QStringLiteral("RDB$INDICES I"), QStringLiteral("I.RDB$INDEX_NAME"),
              QStringLiteral("ISG.RDB$INDEX_NAME"));
  if (IsOf(object, TMetaIndexPart::StaticClass())) {
    TMetaObject* index = ParentOf(object);
    b.AddComparison(QStringLiteral("I.RDB$RELATION_NAME"), NameOf(ParentOf(index)), coEqual, true);
    b.AddComparison(QStringLiteral("I.RDB$INDEX_NAME"), NameOf(index), coEqual, true);
    b.AddComparison(QStringLiteral("ISG.RDB$FIELD_NAME"), NameOf(object), coEqual, true);
  } else if (IsOf(object, TMetaIndex::StaticClass())) {
    b.AddComparison(QStringLiteral("I.RDB$RELATION_NAME"), NameOf(ParentOf(object)), coEqual, true);
    b.AddComparison(QStringLiteral("I.RDB$INDEX_NAME"), NameOf(object), coEqual, true);
    b.SetOrderBy(QStringLiteral("ISG.RDB$FIELD_POSITION"));
  } else if (IsNameSpaceTarget(object)) {
    b.SetOrderByFields({QStringLiteral("I.RDB$RELATION_NAME"), QStringLiteral("I.RDB$INDEX_NAME"),
                        QStringLiteral("ISG.RDB$FIELD_POSITION")});
  } else {
    b.AddComparison(QStringLiteral("I.RDB$RELATION_NAME"), NameOf(object), coEqual, true);
    b.SetOrderByFields({QStringLiteral("I.RDB$INDEX_NAME"), QStringLiteral("ISG.RDB$FIELD_POSITION")});
  }
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database,
                                                               TVGObjectClass, int, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("PRIDX.RDB$FIELD_NAME")), QStringLiteral("name"));
  b.AddField(NameColumn(database, QStringLiteral("RC.RDB$CONSTRAINT_NAME")), QStringLiteral("contname"));
  b.AddField(NameColumn(database, QStringLiteral("RC.RDB$RELATION_NAME")), QStringLiteral("contcontname"));
  b.AddField(NameColumn(database, QStringLiteral("FKIDX.RDB$FIELD_NAME")), QStringLiteral("fname"));
  b.SetFrom(
      QStringLiteral("RDB$RELATION_CONSTRAINTS RC, RDB$RELATION_CONSTRAINTS RC2,RDB$REF_CONSTRAINTS RCREF, "
                     "RDB$INDEX_SEGMENTS FKIDX, RDB$INDEX_SEGMENTS PRIDX"));
  b.AddComparison(QStringLiteral("RC.RDB$CONSTRAINT_TYPE"), QStringLiteral("FOREIGN KEY"), coEqual, true);
  b.AddWhere(QStringLiteral("RC.RDB$CONSTRAINT_NAME = RCREF.RDB$CONSTRAINT_NAME"));
  b.AddWhere(QStringLiteral("RCREF.RDB$CONST_NAME_UQ = RC2.RDB$CONSTRAINT_NAME"));
  b.AddWhere(QStringLiteral("RC2.RDB$INDEX_NAME = FKIDX.RDB$INDEX_NAME"));
  b.AddWhere(QStringLiteral("RC.RDB$INDEX_NAME = PRIDX.RDB$INDEX_NAME"));
  b.AddWhere(QStringLiteral("PRIDX.RDB$FIELD_POSITION = FKIDX.RDB$FIELD_POSITION"));
  if (IsOf(object, TMetaForeignKeyPart::StaticClass())) {
    TMetaObject* key = ParentOf(object);
    b.AddComparison(QStringLiteral("RC.RDB$RELATION_NAME"), NameOf(ParentOf(key)), coEqual, true);
    b.AddComparison(QStringLiteral("RC.RDB$CONSTRAINT_NAME"), NameOf(key), coEqual, true);
    b.AddComparison(QStringLiteral("PRIDX.RDB$FIELD_NAME"), NameOf(object), coEqual, true);
  } else if (IsOf(object, TMetaForeignKey::StaticClass())) {
    b.AddComparison(QStringLiteral("RC.RDB$RELATION_NAME"), NameOf(ParentOf(object)), coEqual, true);
    b.AddComparison(QStringLiteral("RC.RDB$CONSTRAINT_NAME"), NameOf(object), coEqual, true);
    b.SetOrderBy(QStringLiteral("PRIDX.RDB$FIELD_POSITION"));
  } else if (IsNameSpaceTarget(object)) {
    b.SetOrderByFields({QStringLiteral("RC.RDB$RELATION_NAME"), QStringLiteral("RC.RDB$CONSTRAINT_NAME"),
                        QStringLiteral("PRIDX.RDB$FIELD_POSITION")});
  } else {
    b.AddComparison(QStringLiteral("rc.rdb$relation_name"), NameOf(object), coEqual, true);
    b.SetOrderByFields({QStringLiteral("RC.RDB$RELATION_NAME"), QStringLiteral("PRIDX.RDB$FIELD_POSITION")});
  }
  text = b.GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// The module's own kinds

void TIbFbQueryManager::TClassMethods::BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object,
                                                            TMetaDatabase* database,
                                                            TVGObjectClass refreshedClass, int flags,
                                                            TMetadataFilter& filter, QString& text) const {
  text.clear();
  if (itemClass.InheritsFrom(TIbFbDBFile::StaticClass()))
    GetDBFilesQuery(object, database, flags, text);
  else if (itemClass.InheritsFrom(TIbFbPackage::StaticClass()))
    GetPackagesQuery(object, database, flags, false, text);
  else if (itemClass.InheritsFrom(TIbFbPackageBody::StaticClass()))
    GetPackagesQuery(object, database, flags, true, text);
  else if (itemClass.InheritsFrom(TIbFbRoleMember::StaticClass()))
    GetRoleMembersQuery(object, database, flags, text);
  else if (itemClass.InheritsFrom(TIbFbDatabaseTrigger::StaticClass()))
    GetDatabaseTriggersQuery(object, database, flags, 1, text);
  else if (itemClass.InheritsFrom(TIbFbDDLTrigger::StaticClass()))
    GetDatabaseTriggersQuery(object, database, flags, 2, text);
  else
    TDBACoreQueryManager::TClassMethods::BuildObjectListQuery(itemClass, object, database, refreshedClass,
                                                              flags, filter, text);
}

void TIbFbQueryManager::TClassMethods::GetDBFilesQuery(TMetaObject*, TMetaDatabase*, int,
                                                       QString& text) const {
  text.clear();
}

void TIbFbQueryManager::TClassMethods::GetPackagesQuery(TMetaObject*, TMetaDatabase*, int, bool,
                                                        QString& text) const {
  text.clear();
}

void TIbFbQueryManager::TClassMethods::GetRoleMembersQuery(TMetaObject*, TMetaDatabase*, int,
                                                           QString& text) const {
  text.clear();
}

void TIbFbQueryManager::TClassMethods::GetDatabaseTriggersQuery(TMetaObject*, TMetaDatabase*, int, int,
                                                                QString& text) const {
  text.clear();
}
