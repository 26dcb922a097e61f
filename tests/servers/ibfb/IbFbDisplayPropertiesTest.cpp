// The type names of the kinds the Firebird module adds, from a language file where it has them, and
// the statement that moves a table column.

#include "DBACoreEngine.h"
#include "IbFbDisplayProperties.h"
#include "QLocalSource.h"
#include "uLocalizer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The asked-for key must match exactly: langDatabaseTrigger has a line in the file, while the
// plural "Database Triggers" has none and so comes back as the untranslated type name. GetTypeName
// stays English throughout, whichever language is active.
TEST(IbFbDisplayProperties, TypeNamesAndTheirTranslations) {
  struct Case {
    TVGDisplayPropertiesClass cls;
    const char* typeName;
    const char* translated;
  };
  // The language file translates some keys and lacks langTransaction.
  const Case cases[] = {
      {TIbFbRoleMembersDisplayProperties::ClassRef(), "Members", "Mitglieder"},
      {TIbFbProcessDisplayProperties::ClassRef(), "Transaction", "Transaction"},
      {TIbFbProcessesDisplayProperties::ClassRef(), "Transactions", "Transaktionen"},
      {TIbFbDatabaseTriggerDisplayProperties::ClassRef(), "Database Trigger", "Datenbank-Trigger"},
      {TIbFbDatabaseTriggersDisplayProperties::ClassRef(), "Database Triggers", "Database Triggers"},
      {TIbFbDDLTriggerDisplayProperties::ClassRef(), "DDL Trigger", "DDL-Trigger"},
      {TIbFbDDLTriggersDisplayProperties::ClassRef(), "DDL Triggers", "DDL Triggers"},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString fileName = folder.filePath("german.txt");
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "[hardcoded strings]\nlangMembers=Mitglieder\nlangTransactions=Transaktionen\n"
      "langDatabaseTrigger=Datenbank-Trigger\nlangDDLTrigger=DDL-Trigger\n");
  // Closing flushes the text to disk; the language source reads the file by name, through a handle
  // of its own.
  file.close();
  auto source = MakeOwned<TQLanguageSource>();
  source->SetLanguageFile("German", fileName);
  SetCurrentLanguageSource(source.get());
  // Index 0 is the single language added above.
  source->SetActiveLanguage(0);
  for (const Case& c : cases) {
    EXPECT_EQ(c.cls->GetTypeName(), QString::fromUtf8(c.typeName));
    EXPECT_EQ(c.cls->GetLocalizedTypeName(), QString::fromUtf8(c.translated)) << c.typeName;
  }
  // The current source is global and held here as a raw pointer, so it is cleared before source
  // goes out of scope and before other tests ask for a localized name.
  SetCurrentLanguageSource(nullptr);
  // Processes and triggers keep their kind's images.
  EXPECT_EQ(TIbFbProcessDisplayProperties::ClassRef()->GetImageIndex(ikObject),
            TMetaProcessDisplayProperties::ClassRef()->GetImageIndex(ikObject));
}

TEST(IbFbDisplayProperties, SystemUsersAndRolesAreAlwaysShown) {
  auto owner = MakeOwned<TMetaObject>();
  EXPECT_TRUE(TIbFbUserDisplayProperties(owner.get()).AlwaysShowSystemObjects());
  EXPECT_TRUE(TIbFbRoleDisplayProperties(owner.get()).AlwaysShowSystemObjects());
  // The plain kind answers false, which shows that the Firebird class overrides the answer while
  // its type name stays the inherited one.
  EXPECT_FALSE(TMetaUserDisplayProperties(owner.get()).AlwaysShowSystemObjects());
  EXPECT_EQ(TIbFbUserDisplayProperties::ClassRef()->GetTypeName(),
            TMetaUserDisplayProperties::ClassRef()->GetTypeName());
}

TEST(IbFbFieldReorder, MovesAColumnToAPositionCountedFromOne) {
  auto table = MakeOwned<TMetaTable>();
  table->SetObjectName("ORDERS");
  auto field = MakeOwned<TMetaField>(table.get());
  field->SetObjectName("AMOUNT");
  TIbFbFieldReorderStrategy strategy(nullptr);
  QString text;
  // The list gives the columns in their new order and the last argument is the moved column's
  // index in it, from zero: AMOUNT at index 2 becomes POSITION 3.
  strategy.GetMoveFieldScript(field.get(), {"ID", "NAME", "AMOUNT"}, text, 2);
  EXPECT_EQ(text, "ALTER TABLE ORDERS\r\n  ALTER COLUMN AMOUNT\r\n  POSITION 3;");
  // The lower end of the range: index 0 has to give POSITION 1, since Firebird counts columns from
  // one.
  strategy.GetMoveFieldScript(field.get(), {"AMOUNT", "ID", "NAME"}, text, 0);
  EXPECT_TRUE(text.endsWith("POSITION 1;"));
  // Something that is no column of a table cannot be moved.
  EXPECT_THROW(strategy.GetMoveFieldScript(table.get(), {}, text, 0), EInvalidArgument);
}

}  // namespace
