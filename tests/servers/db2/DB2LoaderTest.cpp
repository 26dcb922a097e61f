// The DB2 catalog loader on the stand-in: the columns of tables load through it with their kinds,
// sizes, value generation and identity options; routines of one name are told apart by their
// specific name across refreshes; a routine made in the editor takes the row of its specific name
// once it is on the server. And the foreign keys that reference a table.

#include "DB2MetadataLoader.h"
#include "DB2Objects.h"
#include "DB2StandIn.h"
#include "DB2TestClassManager.h"

#include <gtest/gtest.h>

namespace {

class DB2LoaderTest : public DB2StandInDatabaseTest {
 protected:
  TMetaObjectList* ListOf(TMetaObject* owner, TVGObjectClass itemClass, int flags = rfList) {
    TMetaObjectList* list = owner ? owner->FindChildMetaList(itemClass) : nullptr;
    if (list) list->Refresh(flags, TMetadataFilter());
    return list;
  }
  TMetaObject* Schema(const QString& name) {
    TMetaObjectList* schemas = Db->GetNameSpaces();
    schemas->Refresh(rfList, TMetadataFilter());
    return dynamic_cast<TMetaObject*>(schemas->FindObject(name));
  }
};

// "name:definition" of every column of the table, as the loader read them.
std::vector<std::string> Definitions(TMetaObjectList* fields) {
  std::vector<std::string> result;
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TDB2Field*>(fields->GetItem(i));
    if (!field) return {"not a DB2 column"};
    QString definition;
    field->GetColumnDefinition(definition);
    result.push_back((field->GetName() + u':' + definition).toStdString());
  }
  return result;
}

}  // namespace

TEST_F(DB2LoaderTest, ColumnsLoadWithKindsSizesAndIdentity) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaObject* hr = Schema(QStringLiteral("HR"));
  ASSERT_NE(dynamic_cast<TDB2NameSpace*>(hr), nullptr);
  TMetaObjectList* tables = ListOf(hr, TDB2Table::ClassRef());
  ASSERT_NE(tables, nullptr);
  auto* emp = dynamic_cast<TDB2Table*>(tables->FindObject(QStringLiteral("EMP")));
  ASSERT_NE(emp, nullptr);
  TMetaObjectList* fields = ListOf(emp, TDB2Field::ClassRef(), rfRows | rfList);
  EXPECT_EQ(Definitions(fields),
            (std::vector<std::string>{"ID:INTEGER NOT NULL PRIMARY KEY", "NAME:VARCHAR(50) NOT NULL",
                                      "SALARY:DECIMAL(31,2)", "HIRED:TIMESTAMP(6)", "PHOTO:BLOB",
                                      "NOTES:CLOB", "WORKDEPT:CHARACTER(3)"}));
  // What the comparison's column mapping asks of the target's columns.
  auto* photo = dynamic_cast<TDB2Field*>(fields->FindObject(QStringLiteral("PHOTO")));
  ASSERT_NE(photo, nullptr);
  EXPECT_TRUE(photo->GetDataType()->IsLargeObjectType());
  EXPECT_EQ(photo->GetDB2DataType()->GetSize(), 1048576);
  auto* salary = dynamic_cast<TDB2Field*>(fields->FindObject(QStringLiteral("SALARY")));
  ASSERT_NE(salary, nullptr);
  EXPECT_EQ(salary->GetDB2DataType()->GetSize(), 31);
  EXPECT_EQ(salary->GetDB2DataType()->GetPrecision(), 2);
  EXPECT_TRUE(salary->GetDataType()->IsFloatType());
  EXPECT_FALSE(salary->IsModified());

  // Identity columns: their options as the catalog holds them, ALWAYS and BY DEFAULT.
  TMetaObject* north = Schema(QStringLiteral("NORTH"));
  auto* staff =
      dynamic_cast<TDB2Table*>(ListOf(north, TDB2Table::ClassRef())->FindObject(QStringLiteral("STAFF")));
  ASSERT_NE(staff, nullptr);
  TMetaObjectList* staffFields = ListOf(staff, TDB2Field::ClassRef(), rfRows | rfList);
  auto* id = dynamic_cast<TDB2Field*>(staffFields->FindObject(QStringLiteral("ID")));
  ASSERT_NE(id, nullptr);
  EXPECT_TRUE(id->IsAutoIncrement());
  EXPECT_FALSE(id->GetGeneratedByDefault());
  EXPECT_EQ(id->GetIdentityOptions()->GetStart(), 10);
  EXPECT_EQ(id->GetIdentityOptions()->GetIncrement(), 5);
  // DB2's default cache, which the options leave unwritten.
  EXPECT_FALSE(id->GetIdentityOptions()->GetNoCache());
  EXPECT_EQ(id->GetIdentityOptions()->GetCache(), 20);
  // Nothing is pending after the load: the first change alters from the loaded values.
  QString alter;
  id->GetAlterScript(alter);
  EXPECT_EQ(alter, "");
  id->GetIdentityOptions()->SetIncrement(1);
  id->GetAlterScript(alter);
  EXPECT_EQ(alter, "ALTER TABLE NORTH.STAFF ALTER ID\r\n  SET INCREMENT BY 1@");

  // A list refresh reads no detail columns: the columns keep what their detail rows gave.
  Db->RetrievalDone();
  staffFields->Refresh(rfList, TMetadataFilter());
  ASSERT_EQ(staffFields->FindObject(QStringLiteral("ID")), id);
  EXPECT_TRUE(id->IsAutoIncrement());
  EXPECT_EQ(id->GetIdentityOptions()->GetStart(), 10);
  EXPECT_EQ(id->GetIdentityOptions()->GetCache(), 20);

  TMetaObject* south = Schema(QStringLiteral("SOUTH"));
  auto* southStaff =
      dynamic_cast<TDB2Table*>(ListOf(south, TDB2Table::ClassRef())->FindObject(QStringLiteral("STAFF")));
  ASSERT_NE(southStaff, nullptr);
  auto* southId =
      dynamic_cast<TDB2Field*>(ListOf(southStaff, TDB2Field::ClassRef(), rfRows | rfList)->FindObject("ID"));
  ASSERT_NE(southId, nullptr);
  EXPECT_TRUE(southId->IsAutoIncrement());
  EXPECT_TRUE(southId->GetGeneratedByDefault());
  EXPECT_EQ(southId->GetIdentityOptions()->GetMaxValue(), std::numeric_limits<qint64>::max());
}

TEST_F(DB2LoaderTest, RoutinesAreMatchedBySpecificName) {
  DB2_REQUIRE_STANDIN_ENV();
  Exec(QStringLiteral("DROP SCHEMA IF EXISTS \"LOADTEST\" CASCADE"));
  Exec(QStringLiteral("CREATE SCHEMA \"LOADTEST\""));
  Exec(
      QStringLiteral("CREATE FUNCTION \"LOADTEST\".\"TWICE\"(a integer) RETURNS integer "
                     "LANGUAGE sql IMMUTABLE AS 'SELECT a * 2'"));
  Exec(
      QStringLiteral("CREATE FUNCTION \"LOADTEST\".\"TWICE\"(a bigint) RETURNS bigint "
                     "LANGUAGE sql IMMUTABLE AS 'SELECT a * 2'"));
  struct TDropSchema {
    DB2LoaderTest* Test;
    ~TDropSchema() { Test->Exec(QStringLiteral("DROP SCHEMA IF EXISTS \"LOADTEST\" CASCADE")); }
  } dropSchema{this};

  TMetaObject* schema = Schema(QStringLiteral("LOADTEST"));
  ASSERT_NE(schema, nullptr);
  TMetaObjectList* functions = ListOf(schema, TDB2SqlFunction::ClassRef());
  ASSERT_NE(functions, nullptr);
  ASSERT_EQ(functions->GetCount(), 2);
  const auto keyOf = [](TVGObject* object) {
    IDB2KeynameInterface* keyed = DB2Keyname(dynamic_cast<TMetaObject*>(object));
    return keyed ? keyed->GetKeyName() : QStringLiteral("<none>");
  };
  TVGObject* first = functions->GetItem(0);
  TVGObject* second = functions->GetItem(1);
  const QString firstKey = keyOf(first);
  const QString secondKey = keyOf(second);
  EXPECT_TRUE(firstKey.startsWith(u"SQL")) << firstKey.toStdString();
  EXPECT_NE(firstKey, secondKey);

  // The same two objects again, each keeping its specific name, although their names are equal.
  Db->RetrievalDone();
  functions->Refresh(rfList, TMetadataFilter());
  ASSERT_EQ(functions->GetCount(), 2);
  ASSERT_TRUE(functions->IndexOf(first) >= 0 && functions->IndexOf(second) >= 0);
  EXPECT_EQ(keyOf(first), firstKey);
  EXPECT_EQ(keyOf(second), secondKey);

  // A function made in the editor, first in the list, is saved: its row comes to it, the rows of
  // the others stay with theirs although it stands before them without a specific name.
  auto* made = static_cast<TMetaObject*>(functions->AddNew());
  made->SetObjectName(QStringLiteral("ZERO"));
  made->MoveToIndex(0);
  // Its row comes after theirs: the rows of the others must not take it.
  Exec(
      QStringLiteral("CREATE FUNCTION \"LOADTEST\".\"ZERO\"(a integer) RETURNS integer "
                     "LANGUAGE sql IMMUTABLE AS 'SELECT 0'"));
  functions->Refresh(rfList, TMetadataFilter());
  ASSERT_EQ(functions->GetCount(), 3);
  ASSERT_TRUE(functions->IndexOf(made) >= 0);
  EXPECT_EQ(made->GetName(), "ZERO");
  const QString madeKey = keyOf(made);
  EXPECT_TRUE(madeKey.startsWith(u"SQL")) << madeKey.toStdString();
  ASSERT_TRUE(functions->IndexOf(first) >= 0 && functions->IndexOf(second) >= 0);
  EXPECT_EQ(keyOf(first), firstKey);
  EXPECT_EQ(keyOf(second), secondKey);

  // A row that no object has gets a new one; the routine gone from the catalog leaves the list.
  Exec(
      QStringLiteral("CREATE FUNCTION \"LOADTEST\".\"HALF\"(a integer) RETURNS integer "
                     "LANGUAGE sql IMMUTABLE AS 'SELECT a / 2'"));
  Exec(QStringLiteral("DROP FUNCTION \"LOADTEST\".\"TWICE\"(bigint)"));
  functions->Refresh(rfList, TMetadataFilter());
  ASSERT_EQ(functions->GetCount(), 3);
  ASSERT_TRUE(functions->IndexOf(made) >= 0);
  EXPECT_EQ(keyOf(made), madeKey);
  EXPECT_NE(functions->FindObject(QStringLiteral("HALF")), nullptr);
  const bool firstKept = functions->IndexOf(first) >= 0;
  const bool secondKept = functions->IndexOf(second) >= 0;
  EXPECT_NE(firstKept, secondKept) << "one TWICE stays, with its own specific name";

  // Specific names are identifiers: a routine whose name differs from the row's by letter case
  // alone is another routine, which the catalog no longer lists.
  DB2Keyname(made)->SetKeyName(madeKey.toLower());
  functions->Refresh(rfList, TMetadataFilter());
  ASSERT_EQ(functions->GetCount(), 3);
  EXPECT_LT(functions->IndexOf(made), 0);
  auto* zero = functions->FindObject(QStringLiteral("ZERO"));
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(keyOf(zero), madeKey);
}

// The key column of each level of a load: the specific name wherever a routine stands, a
// parameter's kind and position (its OID: a parameter may have no name), the name elsewhere.
TEST_F(DB2LoaderTest, RoutineLevelsAreKeyedBySpecificName) {
  auto owned = MakeDB2<TDB2Database>(nullptr, QStringLiteral("SAMPLE"));
  auto* schema = static_cast<TMetaObject*>(owned->GetNameSpaces()->AddNew());
  schema->SetObjectName(QStringLiteral("S1"));
  TDB2SQLMetadataLoader loader;
  const auto keys = [&](std::initializer_list<TVGObjectClass> classes) {
    TQueryInfoList list(&loader);
    for (TVGObjectClass cls : classes) list.Add().ItemClass = cls;
    list.GetInfo(0).Container = schema;
    list.FillKeyColumns();
    QStringList result;
    for (int i = 0; i < list.Count(); ++i)
      result << QString::number(list.GetInfo(i).KeyKind) + u':' + list.GetInfo(i).KeyColumn;
    return result.join(u' ').toStdString();
  };
  EXPECT_EQ(keys({TDB2SqlFunction::ClassRef()}), "2:KeyName");
  EXPECT_EQ(keys({TDB2ExternalProcedure::ClassRef(), TDB2ProcedureParameter::ClassRef()}),
            "2:ContKeyName 1:OID");
  EXPECT_EQ(keys({TDB2UDSType::ClassRef(), TDB2SqlMethod::ClassRef(), TDB2MethodParameter::ClassRef()}),
            "0:ContContName 2:ContKeyName 1:OID");
  EXPECT_EQ(keys({TDB2Table::ClassRef(), TDB2Field::ClassRef()}), "0:ContName 0:Name");
}

// Every loaded object carries the DB2 property set: validity from the catalog's VALID.
TEST_F(DB2LoaderTest, ObjectsCarryTheDB2PropertySet) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaObjectList* views = ListOf(Schema(QStringLiteral("NORTH")), TDB2View::ClassRef());
  ASSERT_NE(views, nullptr);
  TMetaObject* view = views->FindObject(QStringLiteral("V_STAFF"));
  ASSERT_NE(view, nullptr);
  auto* properties = dynamic_cast<TDB2ObjectProperties*>(view->GetServerProperties());
  ASSERT_NE(properties, nullptr);
  EXPECT_TRUE(view->IsValid());
  // A list row has no times; they stay as made until a detail row says otherwise.
  EXPECT_TRUE(properties->HasCreateTime());
}

// The references of a table: the keys of the loaded tables that name it, and those whose
// referenced table resolves to it, each once; no catalog query runs.
TEST_F(DB2LoaderTest, ForeignKeyReferencesOfLoadedTables) {
  auto owned = MakeDB2<TDB2Database>(nullptr, QStringLiteral("SAMPLE"));
  TMetaObjectList* schemas = owned->GetNameSpaces();
  ASSERT_NE(schemas, nullptr);
  auto* schema = static_cast<TMetaObject*>(schemas->AddNew());
  schema->SetObjectName(QStringLiteral("S1"));
  TMetaObjectList* tables = schema->FindChildMetaList(TDB2Table::ClassRef());
  ASSERT_NE(tables, nullptr);
  auto* parent = static_cast<TDB2Table*>(tables->AddNew());
  parent->SetObjectName(QStringLiteral("PARENT"));
  auto* child = static_cast<TDB2Table*>(tables->AddNew());
  child->SetObjectName(QStringLiteral("CHILD"));
  // As a load from the catalog makes them.
  parent->CreateChildLists();
  child->CreateChildLists();
  ASSERT_NE(child->GetForeignKeys(), nullptr);
  auto* byObject = static_cast<TMetaForeignKey*>(child->GetForeignKeys()->AddNew());
  byObject->SetObjectName(QStringLiteral("FK_OBJECT"));
  byObject->SetForeignTable(parent);
  auto* byName = static_cast<TMetaForeignKey*>(child->GetForeignKeys()->AddNew());
  byName->SetObjectName(QStringLiteral("FK_NAME"));
  byName->SetReferencedTableName(parent->GetQualifiedName());
  auto* other = static_cast<TMetaForeignKey*>(child->GetForeignKeys()->AddNew());
  other->SetObjectName(QStringLiteral("FK_OTHER"));
  other->SetForeignTable(child);

  TMetaObjectList* references = parent->GetForeignKeyReferences();
  ASSERT_NE(dynamic_cast<TDB2ForeignKeyReferences*>(references), nullptr);
  references->Refresh(rfList, TMetadataFilter());
  QStringList names;
  for (int i = 0; i < references->GetCount(); ++i) names << references->GetMetaItem(i)->GetName();
  names.sort();
  EXPECT_EQ(names, QStringList({"FK_NAME", "FK_OBJECT"}));
}
