// The CREATE scripts the Firebird module writes for tables, indexes, table triggers and views
// loaded from a database of the loopback test server read back, through the metadata text parser,
// into the objects they came from.

#include "IbFbScratchDatabase.h"
#include "MetaRoundTrip.h"

namespace {

constexpr TMetaDialect Dialect = TMetaDialect::Firebird;

class IbFbMetaTextRoundTrip : public TIbFbFixtureSuite<IbFbMetaTextRoundTrip> {
 public:
  // Each view's name, and the statement that makes it. The module holds a view's whole stored
  // CREATE VIEW text, so the description it is compared with is built from these queries.
  static QList<std::pair<QString, QString>> ViewQueries() {
    return {
        {QStringLiteral("Main View"),
         QStringLiteral("CREATE VIEW \"Main View\" (ID, \"Label\") AS\nSELECT ID, NAME FROM T_MAIN\n"
                        "WHERE QTY > 0 AND NAME <> 'it''s -- not a comment'")},
        {QStringLiteral("V_CHECKED"),
         QStringLiteral("CREATE VIEW V_CHECKED AS SELECT ID, QTY FROM T_MAIN WHERE QTY >= 10 WITH CHECK OPTION")},
    };
  }

  static QStringList Fixture() {
    return {
        "CREATE TABLE \"Parent\" (\"Id\" INTEGER NOT NULL, \"Name\" VARCHAR(20), CONSTRAINT PK_PARENT "
        "PRIMARY "
        "KEY (\"Id\"))",
        "CREATE TABLE T_MAIN (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) DEFAULT 'it''s' NOT NULL, "
        "QTY NUMERIC(12,2) DEFAULT 0, PARENT_ID INTEGER, "
        "CONSTRAINT CK_QTY CHECK (QTY >= 0), "
        "CONSTRAINT FK_MAIN_PARENT FOREIGN KEY (PARENT_ID) REFERENCES \"Parent\" (\"Id\") ON DELETE CASCADE)",
        "CREATE DESCENDING INDEX IX_MAIN_QTY ON T_MAIN (QTY)",
        "CREATE UNIQUE INDEX IX_MAIN_NAME ON T_MAIN (NAME, QTY)",
        // The body holds the usual terminator: the script's block takes another one.
        "CREATE TRIGGER \"Main BIU\" FOR T_MAIN ACTIVE BEFORE INSERT OR UPDATE POSITION 2 AS\n"
        "DECLARE X VARCHAR(5) = '^';\nBEGIN\n  NEW.QTY = COALESCE(NEW.QTY, 0);\nEND",
        "CREATE TRIGGER T_MAIN_AD FOR T_MAIN INACTIVE AFTER DELETE AS\nBEGIN\n  EXIT;\nEND",
        ViewQueries()[0].second,
        ViewQueries()[1].second,
    };
  }

  template <typename T>
  T* Load(const QString& name) {
    TMetaObject* schema = database->GetDefaultNameSpace();
    TMetaObjectList* list = schema ? schema->FindChildMetaList(T::ClassRef()) : nullptr;
    if (!list) return nullptr;
    list->Refresh(rfList, TMetadataFilter());
    auto* object = dynamic_cast<T*>(list->FindObject(name));
    if (object) object->RefreshFully();
    return object;
  }
};

TEST_F(IbFbMetaTextRoundTrip, TablesAndIndexes) {
  for (const char* name : {"Parent", "T_MAIN"}) {
    SCOPED_TRACE(name);
    auto* table = Load<TIbFbTable>(QString::fromUtf8(name));
    ASSERT_NE(table, nullptr);
    roundtrip::ExpectRoundTrip<TFirebirdStatementParser>(table, roundtrip::DescribeTable(table, Dialect),
                                                         Dialect);
    TMetaObjectList* indexes = table->GetIndexes();
    for (int i = 0; i < indexes->GetCount(); ++i) {
      auto* index = static_cast<TMetaIndex*>(indexes->GetItem(i));
      if (index->IsConstraint() || index->IsSystem()) continue;
      SCOPED_TRACE(index->GetName().toStdString());
      TMetaIndexDefinition described = roundtrip::DescribeIndex(index, Dialect);
      // Firebird orders a whole index, not its columns.
      described.Descending = index->GetSortOrder() == soDescending;
      for (TMetaIndexPartDefinition& part : described.Parts) part.Descending = false;
      roundtrip::ExpectRoundTrip<TFirebirdStatementParser>(index, described, Dialect);
    }
  }
}

TEST_F(IbFbMetaTextRoundTrip, TableTriggers) {
  auto* table = Load<TIbFbTable>(QStringLiteral("T_MAIN"));
  ASSERT_NE(table, nullptr);
  TMetaObjectList* triggers = table->GetTriggers();
  ASSERT_NE(triggers, nullptr);
  ASSERT_EQ(triggers->GetCount(), 2);
  for (int i = 0; i < triggers->GetCount(); ++i) {
    auto* trigger = static_cast<TIbFbTrigger*>(triggers->GetItem(i));
    SCOPED_TRACE(trigger->GetName().toStdString());
    TMetaTriggerDefinition described = roundtrip::DescribeTrigger(trigger, Dialect);
    // The firing position is Firebird's own.
    described.Position = trigger->GetPosition();
    roundtrip::ExpectRoundTrip<TFirebirdStatementParser>(trigger, described, Dialect);
  }
}

TEST_F(IbFbMetaTextRoundTrip, Views) {
  for (const auto& [name, statement] : ViewQueries()) {
    SCOPED_TRACE(name.toStdString());
    auto* view = Load<TIbFbView>(name);
    ASSERT_NE(view, nullptr);
    // The fixture's own statement read through the parser gives the query and the column names
    // as written; the loaded view must script back to the same.
    TMetaDefinition written;
    try {
      written = ReadMetaDefinition(statement, Dialect);
    } catch (const EMetaTextError& e) {
      FAIL() << e.Message().toStdString();
    }
    auto* described = std::get_if<TMetaViewDefinition>(&written);
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->Name, name);
    if (described->Columns.isEmpty()) {
      TMetaObjectList* fields = view->GetFields();
      ASSERT_NE(fields, nullptr);
      for (int i = 0; i < fields->GetCount(); ++i) described->Columns << fields->GetItem(i)->GetName();
    }
    roundtrip::ExpectRoundTrip<TFirebirdStatementParser>(view, *described, Dialect);
  }
}

}  // namespace
