// The Oracle catalog queries: every query of the tables, views, columns, indexes, constraints,
// code objects, triggers, other schema objects, partitions and storage, rendered for each of its
// own version branches (and the dictionary-access and system-object switches where it has them)
// and compared with its expected text under tests/fixtures/oracle/queries, and parsed with the
// Oracle grammar. The texts and clauses that must read exactly so are checked again on their own
// below.
//
// DB2PCP_WRITE_GOLDEN=1 writes the expected files from the current texts instead of comparing
// (review the difference before committing it).

#include "DBAOracleQueryManager.h"
#include "OraTestScene.h"
#include "uOracle.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

// Tests ask for the manager through this helper at the point of use and hold no copy of the
// pointer. Its methods take the database and context as arguments, so the same manager serves each
// server version the tests set up.
const TOracleQueryManager::TClassMethods* QM() {
  return GetOracleQueryManager();
}

// Turns the manager's output argument into a return value, so a query can be asked for inside an
// expression. The item class says what is listed, the context says where or which one, and the
// container class says what kind of parent holds the items. With no filter given, an empty one is
// passed.
QString ListQuery(TVGObjectClass itemClass, TMetaObject* context, TMetaDatabase* database,
                  TVGObjectClass containerClass, int flags, TMetadataFilter filter = TMetadataFilter()) {
  // The seed is deliberately not empty. A builder that returned without touching its output would
  // hand back "stale", and the tests that expect "" for an unsupported request would fail instead
  // of passing by accident.
  QString text = QStringLiteral("stale");
  QM()->BuildObjectListQuery(itemClass, context, database, containerClass, flags, filter, text);
  return text;
}

// Whether the text parses with the Oracle grammar.
bool ParsesWithOracleGrammar(const QString& text) {
  // Built on the first call and reused by later ones, since several dozen texts are parsed in one
  // run.
  static TOracleGrammar grammar;
  int reached = 0;
  try {
    // Success means that no EGrammarError came out of Parse; the tree and the position in reached
    // are not looked at. An exception of another type is not caught here and fails the calling
    // test.
    GrammarParserCache()->GetParser(TGrammarClass::Of<TOracleGrammar>())->Parse(&grammar, text, reached);
    return true;
  } catch (const EGrammarError&) {
    return false;
  }
}

// TEST_FIXTURES_DIR must be a quoted string macro, because it is joined to the literal behind it
// at compile time. Writing, comparing and the closing sweep for leftover files use this same
// directory.
QString GoldenDir() {
  return QStringLiteral(TEST_FIXTURES_DIR "/oracle/queries");
}

// Holds a small tree of objects under Db to serve as query contexts: schema HR with its tables,
// view, code objects and cluster, plus a few objects directly under the database. They are built
// in memory with no more than a parent and a name, which is enough for the queries to take their
// owner and object names from.
class OraCatalogQueries : public OraSceneTest {
 protected:
  void SetUp() override {
    OraSceneTest::SetUp();
    // Parents come before children, because each later call passes the raw pointer of an object
    // made earlier. EMP needs HR, and ENAME needs EMP.
    HR = MakeOra<TOraNameSpace>(Db, QStringLiteral("HR"));
    Emp = MakeOra<TOraTable>(HR.get(), QStringLiteral("EMP"));
    EmpName = MakeOra<TOraField>(Emp.get(), QStringLiteral("ENAME"));
    EmpPk = MakeOra<TOraIndex>(Emp.get(), QStringLiteral("EMP_PK"));
    EmpFk = MakeOra<TOraForeignKey>(Emp.get(), QStringLiteral("EMP_DEPT_FK"));
    EmpCheck = MakeOra<TOraCheck>(Emp.get(), QStringLiteral("EMP_SAL_CK"));
    EmpTrigger = MakeOra<TOraTrigger>(Emp.get(), QStringLiteral("EMP_BIU"));
    EmpPart = MakeOra<TOraTablePartition>(Emp.get(), QStringLiteral("P2024"));
    VEmp = MakeOra<TOraView>(HR.get(), QStringLiteral("V_EMP"));
    Pay = MakeOra<TOraPackage>(HR.get(), QStringLiteral("PAY"));
    // The apostrophe in the name is intended. TextsThatMustReadExactly expects it doubled, as
    // NAME='PAY''S', and the compile error case in GoldenTexts also has to parse with it.
    PayBody = MakeOra<TOraPackageBody>(HR.get(), QStringLiteral("PAY'S"));
    PayRaise = MakeOra<TOraPackageMethod>(Pay.get(), QStringLiteral("RAISE"));
    Bonus = MakeOra<TOraFunction>(HR.get(), QStringLiteral("BONUS"));
    Point = MakeOra<TOraObjType>(HR.get(), QStringLiteral("POINT"));
    PointDist = MakeOra<TOraMethod>(Point.get(), QStringLiteral("DIST"));
    Cluster = MakeOra<TOraCluster>(HR.get(), QStringLiteral("EMP_CLU"));
    // Directories, public links and public synonyms belong to no schema, so these three have Db as
    // their parent instead of HR.
    Directory = MakeOra<TOraDirectory>(Db, QStringLiteral("DATA_PUMP_DIR"));
    PublicLink = MakeOra<TOraPublicDatabaseLink>(Db, QStringLiteral("REMOTE.EXAMPLE.ORG"));
    PublicSynonym = MakeOra<TOraPublicSynonym>(Db, QStringLiteral("EMPLOYEES"));
    // A second table with its own column, which the LOB segment cases use as context: one asks by
    // column, the other by the whole table.
    Docs = MakeOra<TOraTable>(HR.get(), QStringLiteral("DOCS"));
    DocsBody = MakeOra<TOraField>(Docs.get(), QStringLiteral("BODY"));
  }
  void TearDown() override {
    // The exact reverse of the order in SetUp, so a child is gone before its parent: DocsBody
    // before Docs, and HR last. A new member belongs in this list too; left out, it would live
    // until the fixture object is destroyed, after the base TearDown has run.
    for (TOwned<TMetaObject>* o :
         {&DocsBody,   &Docs,     &PublicSynonym, &PublicLink, &Directory, &Cluster, &PointDist,
          &Point,      &Bonus,    &PayRaise,      &PayBody,    &Pay,       &VEmp,    &EmpPart,
          &EmpTrigger, &EmpCheck, &EmpFk,         &EmpPk,      &EmpName,   &Emp,     &HR})
      o->reset();
    OraSceneTest::TearDown();
  }

  // Wraps the global helper of the same name and gives up the specific type, so that objects of
  // different classes fit the same kind of member and can be reset in one loop. Ownership passes
  // from the helper's pointer to the returned one through release().
  template <typename T>
  static TOwned<TMetaObject> MakeOra(TVGObject* parent, const QString& name) {
    // The leading :: is required. Without it the name would find this member template, which hides
    // the global one, and the function would call itself.
    return TOwned<TMetaObject>(::MakeOra<T>(parent, name).release());
  }

  TOwned<TMetaObject> HR, Emp, EmpName, EmpPk, EmpFk, EmpCheck, EmpTrigger, EmpPart, VEmp, Pay, PayBody,
      PayRaise, Bonus, Point, PointDist, Cluster, Directory, PublicLink, PublicSynonym, Docs, DocsBody;
};

// One rendered query: its file name, the server it runs on and how it is asked for.
struct TGoldenCase {
  // The stem without its extension; the loop adds ".sql". The parts name the kind of object, the
  // scope of the request and the server version, as in "fields.table.v11.dictionary".
  const char* file;
  // Passed to Server() as the major version before render runs.
  int major;
  // Passed to Server() as its second argument. TriggersOfViewsAndTables shows the effect:
  // ALL_TRIGGERS becomes DBA_TRIGGERS.
  bool dictionary;
  // A function and not a finished text, because the query depends on the server set at the time of
  // the call. Rendering while the table is being built would give one version's text for every
  // row.
  std::function<QString()> render;
};

}  // namespace

// Runs one table of cases through the same steps: set the server, render, parse, check that the
// file name is new, then write or compare the file. A new query branch needs a row here and a file
// of the same name, or the test fails.
TEST_F(OraCatalogQueries, GoldenTexts) {
  TMetadataFilter none;
  // Fills in Db as the database, which is the same for these requests. The case lambdas capture
  // this helper and the class constants by reference, which works because they are called before
  // the function ends.
  const auto list = [this](TVGObjectClass item, TMetaObject* context, TVGObjectClass container, int flags) {
    return ListQuery(item, context, Db, container, flags);
  };
  // Passed as the container class, it asks for items that sit directly in a schema. The context
  // may still be narrower: "tables.one.v10" passes EMP itself with this container and so asks for
  // that one table.
  const TVGObjectClass schemaClass = TOraNameSpace::ClassRef();
  const TVGObjectClass tableClass = TOraTable::ClassRef();
  // Holds the same class as tableClass but plays the other part: it is passed as the item to list,
  // while tableClass is passed as the container of columns, indexes and the like.
  const TVGObjectClass tables = TOraTable::ClassRef();
  // Changes two switches on Db, which the cases share. A case that turns them on has to turn them
  // off again, or the texts of the cases after it would change too.
  const auto showSystemObjects = [this](bool show, bool owned) {
    Db->SetShowSysObjects(show);
    Db->SetRetrieveOnlyOwnedObjects(owned);
  };

  // Columns are file stem, major version, dictionary access and the render function. A query has
  // one row for each version at which its text changes, so "fields.table" appears for 8, 9, 10 and
  // 11, while a query with a single row is pinned at one version.
  const std::vector<TGoldenCase> cases = {
      // Tables: the (+) joins before 9, DEPENDENCIES from 9, the recycle bin and COMPRESSION from 10.
      {"tables.schema.v8", 8, false, [&] { return list(tables, HR.get(), schemaClass, 1); }},
      {"tables.schema.v9", 9, false, [&] { return list(tables, HR.get(), schemaClass, 1); }},
      {"tables.schema.v10", 10, false, [&] { return list(tables, HR.get(), schemaClass, 1); }},
      {"tables.one.v10", 10, false, [&] { return list(tables, Emp.get(), schemaClass, 1); }},
      {"tables.all.v10", 10, false, [&] { return list(tables, Db, TOraDatabase::ClassRef(), 0); }},
      {"tables.all.owned.v10", 10, false,
       [&] {
         // Both are switched on together, so the text has no list of excluded schemas and is
         // limited to the session user's own tables.
         showSystemObjects(true, true);
         // Kept in a variable so that the switches can be put back before the text is returned.
         const QString text = list(tables, Db, TOraDatabase::ClassRef(), 0);
         showSystemObjects(false, false);
         return text;
       }},
      {"tables.filtered.v10", 10, false,
       [&] {
         // The context here is the whole database, so the names HR and EMP can reach the query
         // only through the filter. That sets this case apart from "tables.one.v10", where the
         // context object supplies them.
         TMetadataFilter filter;
         filter.NameSpaces.append(TObjectIdentifier{QStringLiteral("HR")});
         filter.Objects.append(TObjectIdentifier{QStringLiteral("EMP")});
         // Calls ListQuery directly, since the list helper has no parameter for a filter.
         return ListQuery(tables, Db, Db, TOraDatabase::ClassRef(), 0, filter);
       }},
      // Views
      {"views.schema.v8", 8, false, [&] { return list(TOraView::ClassRef(), HR.get(), schemaClass, 1); }},
      {"views.schema.v9", 9, false, [&] { return list(TOraView::ClassRef(), HR.get(), schemaClass, 1); }},
      // Columns: CHAR_LENGTH from 9, HISTOGRAM and LOB storage from 10, ALL_TAB_COLS from 11.
      {"fields.table.v8", 8, false, [&] { return list(TOraField::ClassRef(), Emp.get(), tableClass, 1); }},
      {"fields.table.v9", 9, false, [&] { return list(TOraField::ClassRef(), Emp.get(), tableClass, 1); }},
      {"fields.table.v10", 10, false, [&] { return list(TOraField::ClassRef(), Emp.get(), tableClass, 1); }},
      {"fields.table.v11.dictionary", 11, true,
       [&] { return list(TOraField::ClassRef(), Emp.get(), tableClass, 1); }},
      {"fields.schema.v11", 11, false, [&] { return list(TOraField::ClassRef(), HR.get(), tableClass, 0); }},
      {"fields.statistics.v10", 10, false,
       [&] { return list(TOraField::ClassRef(), Emp.get(), tableClass, 0x40); }},
      {"fields.one.v11", 11, false,
       [&] { return list(TOraField::ClassRef(), EmpName.get(), tableClass, 1); }},
      // Indexes: JOIN_INDEX from 9, DROPPED and STATUS from 10, VISIBILITY from 11; cluster indexes.
      {"indexes.table.v8", 8, false, [&] { return list(TOraIndex::ClassRef(), Emp.get(), tableClass, 1); }},
      {"indexes.table.v9", 9, false, [&] { return list(TOraIndex::ClassRef(), Emp.get(), tableClass, 1); }},
      {"indexes.table.v10", 10, false, [&] { return list(TOraIndex::ClassRef(), Emp.get(), tableClass, 1); }},
      {"indexes.table.v11", 11, false, [&] { return list(TOraIndex::ClassRef(), Emp.get(), tableClass, 1); }},
      {"indexes.schema.v10", 10, false, [&] { return list(TOraIndex::ClassRef(), HR.get(), tableClass, 0); }},
      {"indexes.cluster.v10", 10, false,
       [&] { return list(TOraClusterIndex::ClassRef(), Cluster.get(), TOraCluster::ClassRef(), 1); }},
      {"indexparts.index.v10", 10, false,
       [&] { return list(TOraIndexPart::ClassRef(), EmpPk.get(), TOraIndex::ClassRef(), 1); }},
      {"indexparts.table.v10", 10, false,
       [&] { return list(TOraIndexPart::ClassRef(), Emp.get(), tableClass, 0); }},
      // Constraints
      {"foreignkeys.table.v10", 10, false,
       [&] { return list(TOraForeignKey::ClassRef(), Emp.get(), tableClass, 1); }},
      {"foreignkeys.one.v8", 8, false,
       [&] { return list(TOraForeignKey::ClassRef(), EmpFk.get(), tableClass, 1); }},
      {"foreignkeyparts.key.v10", 10, false,
       [&] { return list(TOraForeignKeyPart::ClassRef(), EmpFk.get(), TOraForeignKey::ClassRef(), 1); }},
      {"foreignkeyparts.key.v8", 8, false,
       [&] { return list(TOraForeignKeyPart::ClassRef(), EmpFk.get(), TOraForeignKey::ClassRef(), 1); }},
      {"checks.table.v10", 10, false, [&] { return list(TOraCheck::ClassRef(), Emp.get(), tableClass, 1); }},
      // Code objects: ALL_PROCEDURES from 9.
      {"procedures.schema.v8", 8, false,
       [&] { return list(TOraProcedure::ClassRef(), HR.get(), schemaClass, 1); }},
      {"procedures.schema.v9", 9, false,
       [&] { return list(TOraProcedure::ClassRef(), HR.get(), schemaClass, 1); }},
      {"functions.schema.v8", 8, false,
       [&] { return list(TOraFunction::ClassRef(), HR.get(), schemaClass, 1); }},
      {"functions.one.v9", 9, false,
       [&] { return list(TOraFunction::ClassRef(), Bonus.get(), schemaClass, 1); }},
      {"packages.schema.v10", 10, false,
       [&] { return list(TOraPackage::ClassRef(), HR.get(), schemaClass, 1); }},
      {"packagebodies.all.v10", 10, false,
       [&] { return list(TOraPackageBody::ClassRef(), Db, TOraDatabase::ClassRef(), 0); }},
      {"typebodies.schema.v10", 10, false,
       [&] { return list(TOraObjTypeBody::ClassRef(), HR.get(), schemaClass, 1); }},
      {"javasources.schema.v10", 10, false,
       [&] { return list(TOraJavaSource::ClassRef(), HR.get(), schemaClass, 1); }},
      {"libraries.schema.v10", 10, false,
       [&] { return list(TOraLibrary::ClassRef(), HR.get(), schemaClass, 1); }},
      {"objecttypes.schema.v8", 8, false,
       [&] { return list(TOraObjType::ClassRef(), HR.get(), schemaClass, 1); }},
      {"objecttypes.schema.v9", 9, false,
       [&] { return list(TOraObjType::ClassRef(), HR.get(), schemaClass, 1); }},
      {"collections.schema.v8", 8, false,
       [&] { return list(TOraCollection::ClassRef(), HR.get(), schemaClass, 1); }},
      {"collections.schema.v9", 9, false,
       [&] { return list(TOraCollection::ClassRef(), HR.get(), schemaClass, 1); }},
      {"parameters.function.v8", 8, false,
       [&] { return list(TOraParameter::ClassRef(), Bonus.get(), TOraFunction::ClassRef(), 1); }},
      {"parameters.procedures.v9", 9, false,
       [&] { return list(TOraParameter::ClassRef(), HR.get(), TOraProcedure::ClassRef(), 0); }},
      {"parameters.package.v9", 9, false,
       [&] { return list(TOraParameter::ClassRef(), Pay.get(), TOraPackageMethod::ClassRef(), 1); }},
      {"parameters.method.v9", 9, false,
       [&] { return list(TOraParameter::ClassRef(), PointDist.get(), TOraMethod::ClassRef(), 0); }},
      {"packagemethods.package.v9", 9, false,
       [&] { return list(TOraPackageMethod::ClassRef(), Pay.get(), TOraPackage::ClassRef(), 1); }},
      {"typemethods.type.v8", 8, false,
       [&] { return list(TOraMethod::ClassRef(), Point.get(), TOraObjType::ClassRef(), 1); }},
      {"typemethods.type.v9", 9, false,
       [&] { return list(TOraMethod::ClassRef(), Point.get(), TOraObjType::ClassRef(), 1); }},
      {"typeattributes.type.v8", 8, false,
       [&] { return list(TOraObjField::ClassRef(), Point.get(), TOraObjType::ClassRef(), 1); }},
      {"typeattributes.schema.v9", 9, false,
       [&] { return list(TOraObjField::ClassRef(), HR.get(), TOraObjType::ClassRef(), 0); }},
      // Triggers
      {"triggers.table.v10", 10, false,
       [&] { return list(TOraTrigger::ClassRef(), Emp.get(), tableClass, 1); }},
      {"triggers.view.v10.dictionary", 10, true,
       [&] { return list(TOraTrigger::ClassRef(), VEmp.get(), TOraView::ClassRef(), 1); }},
      {"systemtriggers.schema.v10", 10, false,
       [&] { return list(TOraSchemaTrigger::ClassRef(), HR.get(), schemaClass, 1); }},
      {"databasetriggers.schema.v10", 10, false,
       [&] { return list(TOraDatabaseTrigger::ClassRef(), HR.get(), schemaClass, 1); }},
      {"triggercolumns.trigger.v10", 10, false,
       [&] { return list(TOraTriggerColumn::ClassRef(), EmpTrigger.get(), TOraTrigger::ClassRef(), 1); }},
      {"triggercolumns.all.v10", 10, false,
       [&] { return list(TOraTriggerColumn::ClassRef(), Db, TOraDatabase::ClassRef(), 0); }},
      {"compileerrors.packagebody.v10", 10, false,
       [&] { return list(TOraError::ClassRef(), PayBody.get(), TOraPackageBody::ClassRef(), 1); }},
      // Other schema objects
      {"sequences.schema.v10", 10, false,
       [&] { return list(TOraGenerator::ClassRef(), HR.get(), schemaClass, 1); }},
      {"synonyms.schema.v10", 10, false,
       [&] { return list(TOraSynonym::ClassRef(), HR.get(), schemaClass, 1); }},
      {"publicsynonyms.all.v10", 10, false,
       [&] { return list(TOraPublicSynonym::ClassRef(), Db, TOraDatabase::ClassRef(), 1); }},
      {"publicsynonyms.one.v10", 10, false,
       [&] { return list(TOraPublicSynonym::ClassRef(), PublicSynonym.get(), TOraDatabase::ClassRef(), 1); }},
      {"mviews.schema.v9", 9, false,
       [&] { return list(TOraMaterializedView::ClassRef(), HR.get(), schemaClass, 1); }},
      {"mviews.schema.v10", 10, false,
       [&] { return list(TOraMaterializedView::ClassRef(), HR.get(), schemaClass, 1); }},
      {"directories.all.v10", 10, false,
       [&] { return list(TOraDirectory::ClassRef(), Db, TOraDatabase::ClassRef(), 1); }},
      {"directories.one.v10", 10, false,
       [&] { return list(TOraDirectory::ClassRef(), Directory.get(), TOraDatabase::ClassRef(), 1); }},
      {"databaselinks.public.one.v10", 10, false,
       [&] {
         // The context is the link itself and the container is the database, so one named link is
         // requested without a schema.
         return list(TOraPublicDatabaseLink::ClassRef(), PublicLink.get(), TOraDatabase::ClassRef(), 1);
       }},
      {"databaselinks.schema.v10", 10, false,
       [&] { return list(TOraDatabaseLink::ClassRef(), HR.get(), schemaClass, 1); }},
      {"jobs.schema.v10", 10, false, [&] { return list(TOraJob::ClassRef(), HR.get(), schemaClass, 1); }},
      {"queues.schema.v9", 9, false, [&] { return list(TOraQueue::ClassRef(), HR.get(), schemaClass, 1); }},
      {"queues.schema.v10", 10, false, [&] { return list(TOraQueue::ClassRef(), HR.get(), schemaClass, 1); }},
      {"queuetables.schema.v10", 10, false,
       [&] { return list(TOraQueueTable::ClassRef(), HR.get(), schemaClass, 1); }},
      {"clusters.schema.v8", 8, false,
       [&] { return list(TOraCluster::ClassRef(), HR.get(), schemaClass, 1); }},
      {"clusters.schema.v9", 9, false,
       [&] { return list(TOraCluster::ClassRef(), HR.get(), schemaClass, 1); }},
      // Partitions and storage: compression and high values from 9.
      {"tablepartitions.table.v8", 8, false,
       [&] { return list(TOraTablePartition::ClassRef(), Emp.get(), tableClass, 1); }},
      {"tablepartitions.table.v9", 9, false,
       [&] { return list(TOraTablePartition::ClassRef(), Emp.get(), tableClass, 1); }},
      {"tablesubpartitions.partition.v10", 10, false,
       [&] {
         // The context is partition P2024 and not its table, so the query has to name the table
         // and the partition, taking the table from the partition's parent.
         return list(TOraTableSubpartition::ClassRef(), EmpPart.get(), TOraTablePartition::ClassRef(), 1);
       }},
      {"indexpartitions.index.v9", 9, false,
       [&] { return list(TOraIndexPartition::ClassRef(), EmpPk.get(), TOraIndex::ClassRef(), 1); }},
      {"indexpartitions.index.v8", 8, false,
       [&] { return list(TOraIndexPartition::ClassRef(), EmpPk.get(), TOraIndex::ClassRef(), 1); }},
      {"indexsubpartitions.index.v10", 10, false,
       [&] { return list(TOraIndexSubpartition::ClassRef(), EmpPk.get(), TOraIndex::ClassRef(), 1); }},
      {"partkeycolumns.table.v10", 10, false,
       [&] { return list(TOraPartKeyColumn::ClassRef(), Emp.get(), tableClass, 1); }},
      {"subpartkeycolumns.index.v10", 10, false,
       [&] { return list(TOraSubpartKeyColumn::ClassRef(), EmpPk.get(), TOraIndex::ClassRef(), 1); }},
      {"lobsegments.column.v10", 10, false,
       [&] { return list(TOraLobSegmentInfo::ClassRef(), DocsBody.get(), TOraField::ClassRef(), 1); }},
      {"lobsegments.table.v10.dictionary", 10, true,
       [&] { return list(TOraLobSegmentInfo::ClassRef(), Docs.get(), tableClass, 1); }},
  };

  // Only the exact value 1 switches to writing. An unset variable reads as an empty string, so an
  // ordinary run compares.
  const bool write = qEnvironmentVariable("DB2PCP_WRITE_GOLDEN") == u"1";
  // Collects the file names used so far. The loop checks it for duplicates, and the sweep at the
  // end uses it to find files that no case produces.
  QStringList seen;
  for (const TGoldenCase& c : cases) {
    // Adds the case name to any failure inside the loop; without it a failed check would not say
    // which row it came from.
    SCOPED_TRACE(c.file);
    // Must come before render, which builds its text for whatever server is set at that moment.
    Server(c.major, c.dictionary);
    const QString text = c.render();
    EXPECT_FALSE(text.isEmpty());
    const QString name = QString::fromLatin1(c.file) + QStringLiteral(".sql");
    // Parsed in writing mode as well, so a text the grammar rejects still fails the test that
    // writes it. The check does not stop the loop, and the file is handled either way.
    EXPECT_TRUE(ParsesWithOracleGrammar(text)) << text.toStdString();
    // With a shared name the later case would overwrite the earlier one's file in writing mode,
    // and one of the two would then fail in each comparing run.
    EXPECT_FALSE(seen.contains(name)) << "two cases write one file";
    seen.append(name);
    QFile file(QDir(GoldenDir()).filePath(name));
    if (write) {
      // Creates the directory with any missing parents, so a first writing run needs no
      // preparation.
      QDir().mkpath(GoldenDir());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      // Written as UTF-8 with one newline added, without the Text flag, so line ends are not
      // translated. The text "select 1" becomes nine bytes, and the comparison below adds the same
      // newline to its side.
      file.write(text.toUtf8() + '\n');
      // A writing run compares nothing, because the file now holds what was just rendered.
      continue;
    }
    // A missing file ends the whole test here: the later cases and the closing sweep do not run. A
    // differing text is only recorded, and the loop goes on.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing " << name.toStdString();
    EXPECT_EQ(text.toStdString() + "\n", file.readAll().toStdString());
  }
  // Every expected file belongs to a case.
  for (const QString& name : QDir(GoldenDir()).entryList({QStringLiteral("*.sql")}, QDir::Files))
    EXPECT_TRUE(seen.contains(name)) << "no case renders " << name.toStdString();
}

// ---------------------------------------------------------------------------------------------------
// The points that must read exactly so

TEST_F(OraCatalogQueries, OldStyleOuterJoinsBeforeOracle9) {
  // Oracle accepts the JOIN keywords from version 9 on, so for 8 an outer join has to be written
  // in the WHERE clause.
  Server(8);
  const QString v8 = ListQuery(TOraField::ClassRef(), Emp.get(), Db, TOraTable::ClassRef(), 1);
  // The (+) stands on the side that may have no match. A column that is in no primary key still
  // gives a row, with nulls for pkcols.
  EXPECT_TRUE(v8.contains(QStringLiteral("TCOL.OWNER = pkcols.owner(+)"))) << v8.toStdString();
  EXPECT_TRUE(v8.contains(QStringLiteral("TCOL.TABLE_NAME = LOB.TABLE_NAME(+)")));
  // The spaces around the word keep names that merely contain it, such as JOIN_INDEX, from
  // counting as a join.
  EXPECT_FALSE(v8.contains(QStringLiteral(" JOIN ")));
  // A join condition with a quoted value stays a plain condition.
  const QString views = ListQuery(TOraView::ClassRef(), HR.get(), Db, TOraNameSpace::ClassRef(), 1);
  // A comparison with a constant gets no (+), while the comparison of the two owner columns in the
  // same join does.
  EXPECT_TRUE(views.contains(QStringLiteral("(TC.TABLE_TYPE = 'VIEW')"))) << views.toStdString();
  EXPECT_TRUE(views.contains(QStringLiteral("OBJ.OWNER = TC.OWNER(+)")));
  // The same request again, now for the first version with the newer form, so the difference
  // between the two texts comes from the server alone.
  Server(9);
  const QString v9 = ListQuery(TOraField::ClassRef(), Emp.get(), Db, TOraTable::ClassRef(), 1);
  // The condition that carried (+) on 8 moves into an ON clause, and the following check makes
  // sure that no old marker is left beside the new form, since Oracle does not allow both in one
  // query.
  EXPECT_TRUE(v9.contains(QStringLiteral("LEFT OUTER JOIN ALL_LOBS LOB ON (TCOL.OWNER = LOB.OWNER)")));
  EXPECT_FALSE(v9.contains(QStringLiteral("(+)")));
}

// Walks one set of requests through servers 9, 8, 10 and 11 and checks the columns and filters
// that come or go at a version boundary. GoldenTexts covers whole texts; these checks say which
// parts must hold even when the expected files are rewritten.
TEST_F(OraCatalogQueries, VersionFixedPoints) {
  // The three helpers build their text anew at each call, so calling one after Server() gives the
  // text for that version. Storing a result across a Server() call would test the wrong one.
  const auto tables = [this] {
    return ListQuery(TOraTable::ClassRef(), HR.get(), Db, TOraNameSpace::ClassRef(), 1);
  };
  const auto fields = [this] {
    return ListQuery(TOraField::ClassRef(), Emp.get(), Db, TOraTable::ClassRef(), 1);
  };
  const auto partitions = [this] {
    return ListQuery(TOraTablePartition::ClassRef(), Emp.get(), Db, TOraTable::ClassRef(), 1);
  };
  Server(9);
  EXPECT_FALSE(tables().contains(QStringLiteral("AT.DROPPED")));
  // Tables and partitions gain compression at different versions: on 9 the partition query has it
  // and the table query does not, and on 10 the table query has it as well.
  EXPECT_FALSE(tables().contains(QStringLiteral("TBL_COMPRESSION")));
  EXPECT_TRUE(partitions().contains(QStringLiteral("PTN.COMPRESSION AS PTN_COMPRESSION")));
  EXPECT_TRUE(partitions().contains(QStringLiteral("PTN.HIGH_VALUE AS PTN_HIGH_VALUE")));
  Server(8);
  // Checked by alias and not by source column, so a leftover placeholder under that name would be
  // found too.
  EXPECT_FALSE(partitions().contains(QStringLiteral("PTN_COMPRESSION")));
  EXPECT_FALSE(partitions().contains(QStringLiteral("PTN_HIGH_VALUE")));
  Server(10);
  // From 10 on a dropped table may stay in the recycle bin and still be listed in the catalog;
  // this condition keeps it out.
  EXPECT_TRUE(tables().contains(QStringLiteral("(AT.DROPPED = 'NO')")));
  EXPECT_TRUE(tables().contains(QStringLiteral("AT.COMPRESSION AS TBL_COMPRESSION")));
  EXPECT_TRUE(fields().contains(QStringLiteral("FROM ALL_TAB_COLUMNS TCOL")));
  // Before 11 there are no virtual columns, so a constant stands under the alias. The result has
  // IS_COMPUTED on both versions, and its reader needs no version check for it.
  EXPECT_TRUE(fields().contains(QStringLiteral("'NO' AS IS_COMPUTED")));
  EXPECT_FALSE(fields().contains(QStringLiteral("HIDDEN_COLUMN")));
  Server(11);
  // ALL_TAB_COLS also lists hidden columns, which ALL_TAB_COLUMNS leaves out. The change of view
  // therefore has to come together with the HIDDEN_COLUMN condition checked next.
  EXPECT_TRUE(fields().contains(QStringLiteral("FROM ALL_TAB_COLS TCOL")));
  EXPECT_TRUE(fields().contains(QStringLiteral("(TCOL.HIDDEN_COLUMN = 'NO')")));
  EXPECT_TRUE(fields().contains(QStringLiteral("TCOL.VIRTUAL_COLUMN AS IS_COMPUTED")));
  // The key data is outer joined, so a column outside the primary key has a null is_pk; nvl turns
  // that null into 'N'.
  EXPECT_TRUE(fields().contains(QStringLiteral("nvl(pkcols.is_pk, 'N') AS TC_IS_PRIMARY")));
}

// Checks which of three owner conditions a request gets: a list of exclusions for the whole
// database, a single equality for a given schema, or the session user when only owned objects are
// wanted.
TEST_F(OraCatalogQueries, BuiltInSchemasAreLeftOutOnlyWithoutASchema) {
  Server(10);
  const QString all = ListQuery(TOraTable::ClassRef(), Db, Db, TOraDatabase::ClassRef(), 0);
  // The searched text includes the closing quote and parenthesis, so the condition for SYS cannot
  // be satisfied by the one for SYSMAN or SYSTEM.
  for (const char* name : {"AURORA$JIS$UTILITY$",
                           "AURORA$ORB$UNAUTHENTICATED",
                           "ANONYMOUS",
                           "CTXSYS",
                           "DBSNMP",
                           "DIP",
                           "DMSYS",
                           "EXFSYS",
                           "FLOWS_FILES",
                           "FLOWS_020100",
                           "MDDATA",
                           "MDSYS",
                           "MGMT_VIEW",
                           "OLAPSYS",
                           "OSE$HTTP$ADMIN",
                           "OUTLN",
                           "ORDSYS",
                           "ORDPLUGINS",
                           "SYS",
                           "SI_INFORMTN_SCHEMA",
                           "SYSMAN",
                           "SYSTEM",
                           "TSMSYS",
                           "XDB",
                           "WMSYS"})
    EXPECT_TRUE(all.contains(QStringLiteral("(AT.OWNER <> '%1')").arg(QLatin1String(name)))) << name;
  // The loop proves that the 25 names are present, and the count proves that there is nothing
  // else. A name added to the query's list has to be added above and counted here.
  EXPECT_EQ(all.count(QStringLiteral("AT.OWNER <> ")), 25);
  const QString schema = ListQuery(TOraTable::ClassRef(), HR.get(), Db, TOraNameSpace::ClassRef(), 0);
  // Looks for the bare operator anywhere in the text, so an exclusion on another column would be
  // caught too.
  EXPECT_FALSE(schema.contains(QStringLiteral("<>"))) << schema.toStdString();
  EXPECT_TRUE(schema.contains(QStringLiteral("(AT.OWNER = 'HR')")));
  // Shown system objects: none left out; owned objects only: the session user in upper case.
  Db->SetShowSysObjects(true);
  // Both switches stay on until the end of this test, which the synonym check below depends on.
  Db->SetRetrieveOnlyOwnedObjects(true);
  const QString owned = ListQuery(TOraTable::ClassRef(), Db, Db, TOraDatabase::ClassRef(), 0);
  EXPECT_FALSE(owned.contains(QStringLiteral("<>")));
  // The name is the session user's, in upper case because Oracle stores unquoted names that way
  // and compares the values in the catalog by case.
  EXPECT_TRUE(owned.contains(QStringLiteral("(AT.OWNER = 'SCOTT')"))) << owned.toStdString();
  // Public synonyms of the built-in schemas' objects stay out even so.
  const QString synonyms = ListQuery(TOraPublicSynonym::ClassRef(), Db, Db, TOraDatabase::ClassRef(), 0);
  // The exclusion is on TABLE_OWNER, the owner of the object the synonym points to.
  EXPECT_EQ(synonyms.count(QStringLiteral("SYN.TABLE_OWNER <> ")), 25);
}

// The USER_ views have no OWNER column, so a query that reads one has to supply the owner itself
// to give the same result columns as those on the ALL_ views.
TEST_F(OraCatalogQueries, UserViewsSelectTheSessionUserAsOwner) {
  Server(10);
  const QString text = ListQuery(TOraClusterIndex::ClassRef(), Cluster.get(), Db, TOraCluster::ClassRef(), 0);
  EXPECT_TRUE(text.contains(QStringLiteral("'SCOTT' AS owner"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("FROM USER_INDEXES IND")));
  // The view lists indexes of tables as well; this condition leaves those of clusters.
  EXPECT_TRUE(text.contains(QStringLiteral("(IND.TABLE_TYPE = 'CLUSTER')")));
  // No built-in schemas need excluding, because the view shows just the session user's own
  // indexes.
  EXPECT_FALSE(text.contains(QStringLiteral("OWNER <>")));
}

// The container class decides the base object type in the query: the same trigger request gives
// 'VIEW' under a view and 'TABLE' under a table.
TEST_F(OraCatalogQueries, TriggersOfViewsAndTables) {
  Server(10);
  const QString view = ListQuery(TOraTrigger::ClassRef(), VEmp.get(), Db, TOraView::ClassRef(), 0);
  EXPECT_TRUE(view.contains(QStringLiteral("(TRG.BASE_OBJECT_TYPE = 'VIEW')"))) << view.toStdString();
  // The trigger view is on the right of the join, so a trigger is kept even when the joined views
  // have no row for it.
  EXPECT_TRUE(view.contains(QStringLiteral("RIGHT OUTER JOIN ALL_TRIGGERS TRG")));
  const QString table = ListQuery(TOraTrigger::ClassRef(), Emp.get(), Db, TOraTable::ClassRef(), 0);
  EXPECT_TRUE(table.contains(QStringLiteral("(TRG.BASE_OBJECT_TYPE = 'TABLE')")));
  // With dictionary access the request stays the same, but the trigger view is taken from the DBA_
  // family.
  Server(10, true);
  EXPECT_TRUE(ListQuery(TOraTrigger::ClassRef(), Emp.get(), Db, TOraTable::ClassRef(), 0)
                  .contains(QStringLiteral("RIGHT OUTER JOIN DBA_TRIGGERS TRG")));
}

TEST_F(OraCatalogQueries, TextsThatMustReadExactly) {
  Server(10);
  // Reused for three calls without being cleared. The last one expects "", which holds only if the
  // builder replaces the previous text.
  QString text;
  QM()->GetDatabasesQuery(Db, Db, TOraDatabase::ClassRef(), 0, text);
  // DUAL has exactly one row, so the database list gets a single entry.
  EXPECT_EQ(text, "select * from dual");
  // The compile errors of a package body; the quote in its name is doubled.
  QM()->GetCompileErrorsQuery(PayBody.get(), text);
  // Compared in full and not by parts. Owner, name and type come from the context object, and
  // ordering by SEQUENCE returns the errors in the order the server numbered them.
  EXPECT_EQ(text,
            "select OWNER || '_' || NAME || '_' || TO_CHAR(SEQUENCE) ERROR_NAME, SEQUENCE ERROR_NUMBER, LINE "
            "ERROR_LINE, POSITION ERROR_POSITION, TEXT ERROR_TEXT from ALL_ERRORS where OWNER='HR' and "
            "NAME='PAY''S' and TYPE='PACKAGE BODY' order by SEQUENCE");
  // An object without compile errors has no such query.
  QM()->GetCompileErrorsQuery(Emp.get(), text);
  // Emp is a table. The text still held the package body's query before this call, so the empty
  // result shows that it was cleared.
  EXPECT_EQ(text, "");
  const QString views = ListQuery(TOraView::ClassRef(), VEmp.get(), Db, TOraNameSpace::ClassRef(), 1);
  // The space between V and the dot is part of the expected text, and a search without it would
  // not match. Oracle allows it there.
  EXPECT_TRUE(views.contains(QStringLiteral("V .VIEW_TYPE_OWNER AS VIEW_VIEW_TYPE_OWNER")));
  const QString methods = ListQuery(TOraMethod::ClassRef(), Point.get(), Db, TOraObjType::ClassRef(), 1);
  // Whether a method is static is worked out from its parameters. An instance method has a
  // parameter named SELF, so the subquery finds a row and the result is 'NO'; a method without one
  // gives 'YES'.
  EXPECT_TRUE(methods.contains(QStringLiteral(
      "case when exists( select * from ALL_METHOD_PARAMS where (ALL_METHOD_PARAMS.OWNER=TM.OWNER) and "
      "(ALL_METHOD_PARAMS.TYPE_NAME=TM.TYPE_NAME) and (ALL_METHOD_PARAMS.METHOD_NAME=TM.METHOD_NAME) and "
      "(ALL_METHOD_PARAMS.METHOD_NO=TM.METHOD_NO) and (ALL_METHOD_PARAMS.PARAM_NAME='SELF')) then 'NO' else "
      "'YES' end AS TM_STATIC")));
  const QString procedures = ListQuery(TOraProcedure::ClassRef(), HR.get(), Db, TOraNameSpace::ClassRef(), 1);
  // As a subquery in the select list, it gives null for a procedure without a matching row and so
  // does not drop the procedure from the result.
  EXPECT_TRUE(procedures.contains(QStringLiteral(
      "(select debuginfo from sys.all_probe_objects po where po.object_id=obj.object_id) AS DEBUGINFO")));
}

// An unsupported request must give an empty text and not an error or a query that the server would
// reject. Requests that do give a query stand in between, so a builder that returned "" for
// everything would fail.
TEST_F(OraCatalogQueries, EmptyWhereTheServerOrTheContextHasNone) {
  // The third argument makes this a server without partition queries, although version 10 has them
  // elsewhere in these tests.
  Server(10, false, 2);
  EXPECT_EQ(ListQuery(TOraTablePartition::ClassRef(), Emp.get(), Db, TOraTable::ClassRef(), 1), "");
  EXPECT_EQ(ListQuery(TOraPartKeyColumn::ClassRef(), Emp.get(), Db, TOraTable::ClassRef(), 1), "");
  // The same server still lists its tables, so the two empty results above come from the kind of
  // object and not from the server as a whole.
  EXPECT_NE(ListQuery(TOraTable::ClassRef(), HR.get(), Db, TOraNameSpace::ClassRef(), 1), "");
  Server(8);
  // Package methods have a query from version 9, as "packagemethods.package.v9" shows, and none on
  // 8.
  EXPECT_EQ(ListQuery(TOraPackageMethod::ClassRef(), Pay.get(), Db, TOraPackage::ClassRef(), 1), "");
  // Columns only of field containers (a cluster is one: ALL_TAB_COLS lists its key columns); index
  // and key columns not on their own.
  EXPECT_NE(ListQuery(TOraField::ClassRef(), Cluster.get(), Db, TOraCluster::ClassRef(), 1), "");
  // A local object under EMP_PK, freed at the end of this test and so before TearDown resets its
  // parent.
  auto part = MakeOra<TOraIndexPart>(EmpPk.get(), QStringLiteral("ENAME"));
  EXPECT_EQ(ListQuery(TOraIndexPart::ClassRef(), part.get(), Db, TOraIndex::ClassRef(), 1), "");
  // Database links of neither a database nor a schema.
  EXPECT_EQ(ListQuery(TOraDatabaseLink::ClassRef(), Emp.get(), Db, TOraTable::ClassRef(), 1), "");
  // Another server kind's database.
  TOwned<TMetaDatabase> other(static_cast<TMetaDatabase*>(TMetaDatabase::ClassRef()->Create(nullptr)));
  // The database is of the base class and serves both as context and as database, so nothing in
  // the request but the item class is Oracle's. The text must be emptied here as well, not left at
  // its seed.
  EXPECT_EQ(ListQuery(TOraTable::ClassRef(), other.get(), other.get(), TMetaDatabase::ClassRef(), 1), "");
}
