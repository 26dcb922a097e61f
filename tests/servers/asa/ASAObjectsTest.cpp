// The SQL Anywhere objects without a server: column default kinds, computed columns and the ALTER
// forms of a column; the table's dbspace clause and rename; a disabled view's script; dbspaces;
// the schema's lists by version; the owner statement; and the data types' rules and transfer kinds.

#include "ASADataTypes.h"
#include "ASADomains.h"
#include "ASAExtractImp.h"
#include "ASAFixture.h"
#include "QStringPrinter.h"

#include "MetaSequences.h"

#include <gtest/gtest.h>

namespace {

class ASAObjectsTest : public ASAFixture {
 public:
  void Build(int version = 12000100) {
    MakeDatabase(version);
    Dba = Make<TASANameSpace>(Database.get(), QStringLiteral("DBA"));
    Table = Make<TASATable>(Dba, QStringLiteral("items"));
    Table->CreateChildLists();
  }
  TASAField* Column(const QString& name, const QString& type) {
    auto* field = dynamic_cast<TASAField*>(Table->GetFields()->AddNew());
    field->SetObjectName(name);
    field->SetDataTypeName(type);
    field->SetNew(false);
    return field;
  }
  TASANameSpace* Dba = nullptr;
  TASATable* Table = nullptr;
};

}  // namespace

TEST(ASADefaultKinds, CatalogTextsGiveKindsAndPartitions) {
  struct Case {
    const char* text;
    int kind;
    int partition;
  };
  const Case cases[] = {
      {"autoincrement", 2, -1},
      {"AutoIncrement", 2, -1},
      {"GLOBAL AUTOINCREMENT (1000000)", 5, 1000000},
      {"global autoincrement", 5, -1},
      {"getdate()", 1, -1},
      {"current timestamp", 12, -1},
      {"CURRENT UTC TIMESTAMP", 13, -1},
      {"user", 16, -1},
      {"", 0, -1},
  };
  for (const Case& c : cases) {
    int partition = 0;
    EXPECT_EQ(ASADefaultKinds::KindOfText(QString::fromLatin1(c.text), &partition), c.kind) << c.text;
    EXPECT_EQ(partition, c.partition) << c.text;
  }
  EXPECT_EQ(ASADefaultKinds::Captions().size(), 17);
  EXPECT_EQ(ASADefaultKinds::SQLText(13), "CURRENT UTC TIMESTAMP");
  // A Boolean field of a dataset becomes a BIT column; the other kinds keep the framework's types.
  QString type;
  const auto* methods =
      static_cast<const TASAField::TClassMethods*>(TMetaObject::MetaMethodsOf(TASAField::ClassRef()));
  methods->GetTypeNameForFieldType(ftBoolean, 0, type, 0);
  EXPECT_EQ(type, "BIT");
  methods->GetTypeNameForFieldType(ftString, 21, type, 0);
  EXPECT_EQ(type, "VARCHAR(20)");
}

TEST_F(ASAObjectsTest, ColumnDefinitionsAndAlterForms) {
  Build();
  TASAField* id = Column("id", "INTEGER");
  id->SetDefaultKind(2);
  QString text;
  id->GetColumnDefinition(text);
  EXPECT_EQ(text, "INTEGER DEFAULT AUTOINCREMENT");
  EXPECT_FALSE(id->CanHaveDefault());

  TASAField* seq = Column("seq", "BIGINT");
  seq->SetDefaultKind(5);
  seq->SetPartitionSize(1000000);
  EXPECT_EQ(seq->GetDefaultText(), "GLOBAL AUTOINCREMENT ( 1000000 )");
  seq->SetPartitionSize(-1);
  EXPECT_EQ(seq->GetDefaultText(), "GLOBAL AUTOINCREMENT");

  TASAField* total = Column("total", "NUMERIC");
  total->SetComputed(true);
  total->SetComputeExpression("price * qty");
  total->SetCompressed(true);
  total->GetColumnDefinition(text);
  EXPECT_TRUE(text.endsWith("COMPRESSED COMPUTE (price * qty)")) << text.toStdString();
  EXPECT_FALSE(total->CanBePrimaryKey());

  // A refresh keeps the module's column properties.
  auto kept = std::make_unique<TASAFieldKeeper>();
  total->SaveToKeeper(kept.get());
  TASAField* copy = Column("copy", "NUMERIC");
  copy->LoadFromKeeper(kept.get());
  EXPECT_TRUE(copy->IsComputedColumn());
  EXPECT_EQ(copy->GetComputeExpression(), "price * qty");
  EXPECT_TRUE(copy->IsCompressed());

  // Dropping a default is one DROP DEFAULT statement with the terminator.
  TASAField* qty = Column("qty", "INTEGER");
  qty->SetDefaultValue("0");
  qty->SetDefaultKind(1);
  qty->ClearModifications(false);
  qty->SetDefaultKind(0);
  qty->SetDefaultValue(QString());
  qty->GetAlterScript(text);
  EXPECT_EQ(text, "ALTER TABLE DBA.\"items\" \r\n  ALTER \"qty\" DROP DEFAULT\r\nGO");

  // Only nullability: one ALTER ... NULL statement.
  TASAField* note = Column("Note", "VARCHAR");
  note->SetNotNull(true);
  note->ClearModifications(false);
  note->SetNotNull(false);
  note->GetAlterScript(text);
  EXPECT_EQ(text, "ALTER TABLE DBA.\"items\" \r\n  ALTER \"Note\" NULL\r\nGO");
}

// A table in the default dbspace writes no IN clause: SYSTEM is the default when the database names
// none. Renaming quotes both names, so a typed name cannot add SQL.
TEST_F(ASAObjectsTest, TableDbspaceClauseAndRename) {
  Build();
  QString clause;
  Table->SetDbspace("SYSTEM");
  Table->GetTableOptionsClause(clause);
  EXPECT_EQ(clause, "");
  // The catalog names the main dbspace in lower case.
  Table->SetDbspace("system");
  Table->GetTableOptionsClause(clause);
  EXPECT_EQ(clause, "");
  Table->SetDbspace("SYSTEM");
  Database->DefaultTableSpace = "data";
  Table->GetTableOptionsClause(clause);
  EXPECT_EQ(clause, "IN SYSTEM");
  Table->SetDbspace("data");
  Table->SetEncrypted(true);
  Table->GetTableOptionsClause(clause);
  EXPECT_EQ(clause, "ENCRYPTED");

  auto* t1 = Make<TASATable>(Dba, QStringLiteral("T1"));
  t1->SetObjectName("T2");
  QString rename;
  t1->GetRenameScript(rename);
  EXPECT_EQ(rename, "ALTER TABLE T1 RENAME T2");
  t1->SetObjectName("x; DROP TABLE T3");
  t1->GetRenameScript(rename);
  EXPECT_EQ(rename, "ALTER TABLE T1 RENAME \"x; DROP TABLE T3\"");
}

TEST_F(ASAObjectsTest, DisabledViewEndsWithItsDisableStatement) {
  Build();
  auto* view = Make<TASAView>(Dba, QStringLiteral("V_OLD"));
  view->SetQueryText("SELECT 1 AS one");
  view->SetEnabled(false);
  QString text;
  view->GetDefinition(text);
  EXPECT_TRUE(text.endsWith("\r\n\r\nALTER VIEW DBA.V_OLD DISABLE\r\nGO")) << text.toStdString();
  EXPECT_EQ(view->GetImageIndex(), 277);

  auto* mview = Make<TASAMView>(Dba, QStringLiteral("MV"));
  mview->SetQueryText("SELECT 1 AS one");
  mview->GetDefinition(text);
  EXPECT_TRUE(text.endsWith("\r\n\r\nREFRESH MATERIALIZED VIEW DBA.MV\r\nGO")) << text.toStdString();
  mview->ClearModifications(false);
  mview->SetQueryText("SELECT 2 AS two");
  EXPECT_TRUE(mview->NeedsRecreate());
  view->ClearModifications(false);
  view->SetQueryText("SELECT 2 AS two");
  EXPECT_FALSE(view->NeedsRecreate());
}

// A dbspace's file name is a literal with its quotes doubled; a change of letter case alone is
// none.
TEST_F(ASAObjectsTest, DbspaceScripts) {
  Build();
  auto* dbspace = Make<TASATablespace>(Database.get(), QStringLiteral("d1"), false);
  dbspace->SetFileName("C:\\data\\d1.db");
  QString text;
  dbspace->GetDefinition(text);
  EXPECT_EQ(text, "CREATE DBSPACE \"d1\" AS 'C:\\\\data\\\\d1.db'\r\nGO");
  dbspace->SetNew(false);
  dbspace->ClearModifications(false);
  dbspace->SetFileName("c:\\DATA\\d1.db");
  dbspace->GetAlterScript(text);
  EXPECT_EQ(text, "");
  dbspace->SetFileName("C:\\it's\\d1.db");
  dbspace->GetAlterScript(text);
  EXPECT_EQ(text, "ALTER DBSPACE \"d1\" RENAME 'C:\\\\it''s\\\\d1.db'\r\nGO");
}

// Sequences are listed from version 12; tables change owners from version 16.
TEST_F(ASAObjectsTest, VersionDependentAnswers) {
  for (const auto& [version, sequences] : {std::pair{11000000, false}, std::pair{12000000, true}}) {
    Build(version);
    EXPECT_EQ(Dba->SupportsGenerators(), sequences) << version;
    TVGClassList classes;
    TMetaObject::MetaMethodsOf(TASANameSpace::ClassRef())->GetChildClasses(classes, version);
    EXPECT_EQ(classes.IndexOf(TASAGenerator::ClassRef()) >= 0, sequences) << version;
  }
  Build(12000000);
  EXPECT_NE(dynamic_cast<TASANameSpaces*>(Database->GetNameSpaces()), nullptr);
  EXPECT_FALSE(Database->GetNameSpaces()->CanPaste("TASANameSpace"));
  QString text = "stale";
  Database->BuildOwnerStatement(Table, text);
  EXPECT_EQ(text, "");
  Build(16000000);
  Table->SetObjectName("items");
  QString owner;
  Database->BuildOwnerStatement(Table, text);
  EXPECT_TRUE(text.startsWith("ALTER TABLE DBA.\"items\"\r\n  ALTER OWNER TO ")) << text.toStdString();
}

TEST(ASADataTypes, RulesAndTransferKinds) {
  TOwned<TASADataType> type(static_cast<TASADataType*>(TASADataType::ClassRef()->Create(nullptr)));
  type->SetObjectName("numeric");
  EXPECT_TRUE(type->HasSize());
  EXPECT_TRUE(type->HasPrecision());
  EXPECT_EQ(type->GetDefaultSize(), 30);
  EXPECT_EQ(type->GetDefaultPrecision(), 6);
  EXPECT_EQ(type->GetMaxSize(), 127);
  EXPECT_EQ(type->GetMaxPrecision(), 127);
  type->SetObjectName("FLOAT");
  EXPECT_EQ(type->GetDefaultSize(), 24);
  EXPECT_EQ(type->GetMaxSize(), 53);
  EXPECT_FALSE(type->HasPrecision());
  type->SetObjectName("item_code");
  type->SetBaseTypeName("INTEGER");
  EXPECT_FALSE(type->HasSize());
  // None, Expression, AutoIncrement and Global autoincrement.
  EXPECT_EQ(type->GetDefaultValueKinds(), (1u << 0) | (1u << 1) | (1u << 2) | (1u << 5));
  EXPECT_EQ(ASADefaultValueKinds(ASATypeRule("varchar")), 65499u);
  EXPECT_EQ(ASATypeRule("varchar").Kind, ASATypeRule("VARCHAR").Kind);

  EXPECT_EQ(ASATypeNameForTransferKind(8, 10000, false, false), "VARCHAR");
  EXPECT_EQ(ASATypeNameForTransferKind(8, 10000, false, true), "TEXT");
  EXPECT_EQ(ASATypeNameForTransferKind(6, 0, false, false), "TEXT");
  EXPECT_EQ(ASATypeNameForTransferKind(1, 0, true, false), "SMALLINT");
  EXPECT_EQ(ASATypeNameForTransferKind(1, 0, false, false), "TINYINT");
  EXPECT_EQ(ASATypeNameForTransferKind(12, 0, false, false), "BIT");
  qint32 size = 0;
  EXPECT_EQ(ASATypeNameForTransferKind(23, 0, false, false, &size), "CHAR");
  EXPECT_EQ(size, 38);
}

// Comparison keys: a text key by the bytes of its UTF-8 (a CHAR or NCHAR without its padding, a
// domain by its base type), NULL first; any other key as it is.
TEST_F(ASAObjectsTest, ComparisonOrderTerms) {
  Build();
  TASADataContainerImp container(nullptr);
  const auto term = [&container](TMetaField* field) {
    const TOrderString order = container.GetComparisonOrderTerm(field->GetDisplayName(0), field);
    return order.Field + (order.Direction == odNone
                              ? QString()
                              : QStringLiteral(" ") + OrderDirectionText(order.Direction));
  };
  EXPECT_EQ(term(Column("CODE", "CHAR")),
            "CASE WHEN CODE IS NULL THEN 0 ELSE 1 END, CSCONVERT(RTRIM(CODE), 'UTF-8') ASC");
  EXPECT_EQ(term(Column("N", "NVARCHAR")),
            "CASE WHEN N IS NULL THEN 0 ELSE 1 END, CSCONVERT(N, 'UTF-8') ASC");
  TASAField* domain = Column("D", "short_code");
  dynamic_cast<TASADataType*>(domain->GetDataType())->SetBaseTypeName("NCHAR");
  EXPECT_EQ(term(domain), "CASE WHEN D IS NULL THEN 0 ELSE 1 END, CSCONVERT(RTRIM(D), 'UTF-8') ASC");
  EXPECT_EQ(term(Column("ID", "INTEGER")), "CASE WHEN ID IS NULL THEN 0 ELSE 1 END, ID ASC");
}
