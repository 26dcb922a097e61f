// The names and images of the DB2 kinds and lists, from a language file where it has them.

#include "DB2Common.h"
#include "DB2DisplayProperties.h"
#include "DB2Objects.h"
#include "QLocalSource.h"
#include "uLocalizer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs the name table while a temporary language file is active, then withdraws the source and
// checks that the built-in English names come back. In a row the first text is what GetTypeName
// answers and the second what GetLocalizedTypeName answers. For a structured type the first stays
// English and the second turns German; for the external procedure the two change places.
TEST(DB2DisplayProperties, NamesAndTheirTranslations) {
  struct Case {
    TVGDisplayPropertiesClass cls;
    const char* typeName;
    const char* localized;
  };
  // The language file translates the structured type and the external procedures, nothing else.
  const Case cases[] = {
      {TDB2UDSTypeDisplayProperties::ClassRef(), "Structured type", "Strukturierter Typ"},
      {TDB2UDSTypesDisplayProperties::ClassRef(), "Structured types", "Structured types"},
      {TDB2NickNameDisplayProperties::ClassRef(), "Nick Name", "Nick Name"},
      {TDB2DomainDisplayProperties::ClassRef(), "Distinct type", "Distinct type"},
      {TDB2SynonymsDisplayProperties::ClassRef(), "Aliases", "Aliases"},
      {TDB2IdentityOptionsDisplayProperties::ClassRef(), "Identity", "Identity"},
      // The external procedures answer their names the other way round.
      {TDB2ExternalProcedureDisplayProperties::ClassRef(), "Externe Prozedur", "External procedure"},
      {TDB2ExternalProceduresDisplayProperties::ClassRef(), "External procedures", "External procedures"},
  };
  // The folder deletes itself and its contents when the test ends, so the language file needs no
  // cleanup of its own.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString fileName = folder.filePath("german.txt");
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Two singular names have an entry. The plural "Structured types" has none, so its row expects
  // the English text from both calls: a missing key falls back to the built-in name.
  file.write(
      "[hardcoded strings]\nlangStructuredType=Strukturierter Typ\nlangExtProcedure=Externe Prozedur\n");
  // Closing writes out the buffered text. Before that, a reader of the same path could find the
  // file empty.
  file.close();
  auto source = MakeOwned<TQLanguageSource>();
  source->SetLanguageFile("German", fileName);
  // The current source is set from a bare pointer while the local variable keeps ownership, so it
  // has to be withdrawn before the test returns.
  SetCurrentLanguageSource(source.get());
  source->SetActiveLanguage(0);
  // The checks in the loop are EXPECT, which carries on after a mismatch. An ASSERT would leave
  // the function at once and skip the reset below, leaving the global source pointing at a
  // destroyed object.
  for (const Case& c : cases) {
    EXPECT_EQ(c.cls->GetTypeName(), QString::fromUtf8(c.typeName));
    EXPECT_EQ(c.cls->GetLocalizedTypeName(), QString::fromUtf8(c.localized)) << c.typeName;
  }
  // With no source set, both kinds answer their English names again, including the external
  // procedure whose GetTypeName was German a moment ago.
  SetCurrentLanguageSource(nullptr);
  EXPECT_EQ(TDB2UDSTypeDisplayProperties::ClassRef()->GetLocalizedTypeName(), "Structured type");
  EXPECT_EQ(TDB2ExternalProcedureDisplayProperties::ClassRef()->GetTypeName(), "External procedure");
}

// Compares image numbers with fixed values where a DB2 kind has its own picture, and with the
// framework class where it should have none, so a renumbering in the framework does not break
// those checks.
TEST(DB2DisplayProperties, Images) {
  const auto udsTypes = TDB2UDSTypesDisplayProperties::ClassRef();
  EXPECT_EQ(udsTypes->GetImageIndex(ikObject), 200);
  EXPECT_EQ(udsTypes->GetImageIndex(ikListItem), 199);
  const auto monitor = TDB2EventMonitorDisplayProperties::ClassRef();
  EXPECT_EQ(monitor->GetImageIndex(ikObject), 191);
  EXPECT_EQ(monitor->GetImageIndex(ikDropCommand), 338);
  // The event monitor has its own object and drop images, but its list item must equal the one of
  // the base display class.
  EXPECT_EQ(monitor->GetImageIndex(ikListItem),
            TMetaObjectDisplayProperties::ClassRef()->GetImageIndex(ikListItem));
  EXPECT_EQ(TDB2BufferPoolsDisplayProperties::ClassRef()->GetImageIndex(ikListItem), 185);
  // Distinct types keep the framework's images.
  EXPECT_EQ(TDB2DomainDisplayProperties::ClassRef()->GetImageIndex(ikObject),
            TMetaDomainDisplayProperties::ClassRef()->GetImageIndex(ikObject));
  // A column's identity options show as "Identity".
  auto options = MakeOwned<TDB2IdentityOptions>(nullptr);
  // Goes from an instance to its class and from there to the display class, the way code holding
  // just an object would find it.
  EXPECT_EQ(options->ClassMethods()->GetDisplayPropertiesClass(),
            TDB2IdentityOptionsDisplayProperties::ClassRef());
  EXPECT_EQ(TDB2IdentityOptionsDisplayProperties::ClassRef()->GetImageIndex(ikObject), 61);
}

// The same question goes to the DB2 class and to the framework class it is compared with, which
// shows that the true answer is specific to DB2 indexes. The owner is declared first and so
// outlives both temporaries.
TEST(DB2DisplayProperties, SystemIndexesStayListed) {
  auto owner = MakeOwned<TMetaObject>();
  EXPECT_TRUE(TDB2IndexDisplayProperties(owner.get()).AlwaysShowSystemObjects());
  EXPECT_FALSE(TMetaIndexDisplayProperties(owner.get()).AlwaysShowSystemObjects());
}

// The DB2 kinds name their own display properties; the kinds the framework names keep its classes.
TEST(DB2DisplayProperties, ClassesNameTheirDisplayProperties) {
  // TDB2SqlMethod shares the display class of TDB2Method, while TDB2ExternalMethod has its own.
  // The last four rows expect framework classes, so giving one of those kinds a DB2 display class
  // means changing its row here.
  const std::pair<TVGObjectClass, TVGDisplayPropertiesClass> cases[] = {
      {TDB2EventMonitor::ClassRef(), TDB2EventMonitorDisplayProperties::ClassRef()},
      {TDB2EventTable::ClassRef(), TDB2EventTableDisplayProperties::ClassRef()},
      {TDB2DataSource::ClassRef(), TDB2DataSourceDisplayProperties::ClassRef()},
      {TDB2Wrapper::ClassRef(), TDB2WrapperDisplayProperties::ClassRef()},
      {TDB2Nickname::ClassRef(), TDB2NickNameDisplayProperties::ClassRef()},
      {TDB2Package::ClassRef(), TDB2PackageDisplayProperties::ClassRef()},
      {TDB2PackageStatement::ClassRef(), TDB2PackageStatementDisplayProperties::ClassRef()},
      {TDB2UDSType::ClassRef(), TDB2UDSTypeDisplayProperties::ClassRef()},
      {TDB2UDSAttribute::ClassRef(), TDB2UDSAttributeDisplayProperties::ClassRef()},
      {TDB2Method::ClassRef(), TDB2MethodDisplayProperties::ClassRef()},
      {TDB2SqlMethod::ClassRef(), TDB2MethodDisplayProperties::ClassRef()},
      {TDB2ExternalMethod::ClassRef(), TDB2ExternalMethodDisplayProperties::ClassRef()},
      {TDB2DBPartitionGroup::ClassRef(), TDB2DBPartitionGroupDisplayProperties::ClassRef()},
      {TDB2BufferPool::ClassRef(), TDB2BufferPoolDisplayProperties::ClassRef()},
      {TDB2MQTable::ClassRef(), TDB2MQTableDisplayProperties::ClassRef()},
      {TDB2Domain::ClassRef(), TDB2DomainDisplayProperties::ClassRef()},
      {TDB2Synonym::ClassRef(), TDB2SynonymDisplayProperties::ClassRef()},
      {TDB2Container::ClassRef(), TDB2ContainerDisplayProperties::ClassRef()},
      {TDB2ExternalFunction::ClassRef(), TDB2ExternalFunctionDisplayProperties::ClassRef()},
      {TDB2ExternalProcedure::ClassRef(), TDB2ExternalProcedureDisplayProperties::ClassRef()},
      {TDB2Index::ClassRef(), TDB2IndexDisplayProperties::ClassRef()},
      {TDB2Table::ClassRef(), TMetaTableDisplayProperties::ClassRef()},
      {TDB2SqlFunction::ClassRef(), TMetaFunctionDisplayProperties::ClassRef()},
      {TDB2SqlProcedure::ClassRef(), TMetaProcedureDisplayProperties::ClassRef()},
      {TDB2Field::ClassRef(), TMetaFieldDisplayProperties::ClassRef()},
  };
  for (const auto& [cls, display] : cases)
    EXPECT_EQ(cls->GetDisplayPropertiesClass(), display) << cls->Info()->ClassName().toStdString();
  // The class passes such questions on to its display properties. The English name relies on no
  // language source being current at this point.
  EXPECT_EQ(TDB2UDSType::ClassRef()->GetLocalizedTypeName(), "Structured type");
  EXPECT_EQ(TDB2BufferPool::ClassRef()->GetClassImageIndex(ikObject), 185);
}
