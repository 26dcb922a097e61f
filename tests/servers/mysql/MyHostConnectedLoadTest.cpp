// A MySQL database whose host was connected on its own (THost::SetConnected), without the
// database's Connect: on the loopback MariaDB server its tables, views, columns and foreign keys
// load fully, as a comparison loads them, whether the database object is named or takes its name
// from the connection options; without any database name the load fails with a clear error.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "MyFields.h"
#include "MyMetaSupport.h"
#include "MyServerFixture.h"

namespace {

class MyHostConnectedLoad : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP VIEW IF EXISTS my7_view; DROP TABLE IF EXISTS my7_child; DROP TABLE IF EXISTS my7_parent;"
        "CREATE TABLE my7_parent (id INT PRIMARY KEY, name VARCHAR(20), born DATE);"
        "CREATE TABLE my7_child (id INT PRIMARY KEY, parent_id INT, note TEXT,"
        "  CONSTRAINT my7_fk FOREIGN KEY (parent_id) REFERENCES my7_parent (id));"
        "CREATE VIEW my7_view AS SELECT id, name FROM my7_parent;");
  }
  QString TearDownSQL() override {
    return QStringLiteral("DROP VIEW my7_view; DROP TABLE my7_child; DROP TABLE my7_parent;");
  }
  void TearDown() override {
    if (Loose) Loose->GetHost()->SetConnected(false);
    Loose.reset();
    TMyServerFixture::TearDown();
  }

  // A second database object of the test server whose host alone is connected (or, with
  // viaConnect, the database itself); with nameSpaceFirst its namespace is made before that.
  TMyDatabase* ConnectHostOnly(const QString& objectName, const QString& optionsDatabase,
                               bool nameSpaceFirst = false, bool viaConnect = false) {
    Loose = MakeOwned<TMyDatabase>();
    Loose->SetParent(Server.get());
    SetMySQLTestOptions(Loose->GetHost()->GetConnectionOptions());
    Loose->GetHost()->GetConnectionOptions()->SetDatabase(optionsDatabase);
    Loose->SetObjectName(objectName);
    if (nameSpaceFirst) {
      EXPECT_NE(Loose->GetCurrentNameSpace(), nullptr);
    }
    if (viaConnect)
      Loose->Connect();
    else
      Loose->GetHost()->SetConnected(true);
    return Loose.get();
  }

  // Loads the implicit namespace's tables and views with their columns, and the tables' foreign
  // keys with their column pairs, the way a comparison prepares a database; then what the fixture's
  // own objects hold.
  static std::string LoadAndDescribe(TMyDatabase* database) {
    database->RefreshObject(rfRows, TMetadataFilter());
    database->RefreshChildren(rfList | rfChildren, {}, {}, TMetadataFilter());
    TMetaObject* nameSpace = database->GetCurrentNameSpace();
    if (!nameSpace) return "no namespace";
    TMetaObjectList* tables = nameSpace->FindChildMetaList(TMyTable::ClassRef());
    TMetaObjectList* views = nameSpace->FindChildMetaList(TMyView::ClassRef());
    if (!tables || !views) return "no table or view list";
    const TMetadataFilter filter;
    tables->Refresh(rfRows, filter);
    tables->RefreshItemsChildren(rfRows | rfChildren, TMyField::ClassRef(), {}, filter);
    tables->RefreshItemsChildren(rfRows | rfChildren, TMetaForeignKey::ClassRef(), {}, filter);
    tables->RefreshItemsChildren(rfRows | rfGrandChildren, TMetaForeignKeyPart::ClassRef(),
                                 TMetaForeignKey::ClassRef(), filter);
    views->Refresh(rfRows, filter);
    views->RefreshItemsChildren(rfRows | rfChildren, TMyViewField::ClassRef(), {}, filter);
    QStringList lines;
    for (TMetaObjectList* list : {tables, views})
      for (int i = 0; i < list->GetCount(); ++i) {
        auto* object = dynamic_cast<TMetaFieldContainer*>(list->GetMetaItem(i));
        if (!object || !object->GetName().startsWith(QLatin1String("my7_"))) continue;
        QStringList columns;
        for (int c = 0; c < object->GetFields()->GetCount(); ++c)
          columns << object->GetFields()->GetItem(c)->GetName();
        QString line = object->GetName() + ": " + columns.join(u',');
        if (auto* table = dynamic_cast<TMetaTable*>(object))
          for (int k = 0; k < table->GetForeignKeys()->GetCount(); ++k) {
            auto* key = static_cast<TMetaForeignKey*>(table->GetForeignKeys()->GetMetaItem(k));
            QStringList pairs;
            for (int p = 0; p < key->GetColumns()->GetCount(); ++p)
              pairs << key->GetColumns()->GetPart(p)->GetName() + u'=' +
                           key->GetColumns()->GetPart(p)->GetReferencedFieldName();
            line += "; FK " + key->GetName() + " (" + pairs.join(u',') + ")";
          }
        lines << line;
      }
    lines.sort();
    return lines.join(u'\n').toStdString();
  }

  TOwned<TMyDatabase> Loose;
};

const std::string kFixtureShape =
    "my7_child: id,parent_id,note; FK my7_fk (parent_id=id)\n"
    "my7_parent: id,name,born\n"
    "my7_view: id,name";

TEST_F(MyHostConnectedLoad, LoadsFullyWhetherTheNameComesFromTheObjectOrTheOptions) {
  const QString name = Database->GetName();
  // Loaded through the database's Connect: the reference.
  EXPECT_EQ(LoadAndDescribe(Database.get()), kFixtureShape);
  const struct {
    const char* Case;
    QString ObjectName, OptionsDatabase;
    bool NameSpaceFirst = false, ViaConnect = false;
  } cases[] = {
      {"named object", name, name},
      {"unnamed object", QString(), name},
      // The connection has no current database: the catalog queries name the database.
      {"named object, no current database", name, QString()},
      // The namespace was made before the server version was known.
      {"namespace made first", name, name, true},
      {"namespace made first, database connected", name, name, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TMyDatabase* database = ConnectHostOnly(c.ObjectName, c.OptionsDatabase, c.NameSpaceFirst, c.ViaConnect);
    ASSERT_TRUE(database->GetConnected());
    EXPECT_TRUE(database->SupportsInformationSchema());
    EXPECT_EQ(LoadAndDescribe(database), kFixtureShape);
    // The database's own row was found: its character set is the server's.
    EXPECT_EQ(database->GetCharacterSetName(), Database->GetCharacterSetName());
    Loose->GetHost()->SetConnected(false);
    Loose.reset();
  }
}

TEST_F(MyHostConnectedLoad, WithoutADatabaseNameTheLoadFails) {
  TMyDatabase* database = ConnectHostOnly(QString(), QString());
  try {
    LoadAndDescribe(database);
    ADD_FAILURE() << "a database without a name loaded";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("no database name"))) << e.Message().toStdString();
  }
}

}  // namespace
