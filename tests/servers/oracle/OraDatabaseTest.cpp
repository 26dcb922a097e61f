// The Oracle database's dialect answers: what a server of each version offers, the data-type
// names, and COMMENT statements.

#include "OraDataTypes.h"
#include "OraTestScene.h"
#include "uStatementParser.h"
#include "uUnicode.h"

namespace {

// Db, Manager and Server() are inherited from the scene, so the empty class just gives these tests
// a suite name of their own.
class OraDatabase : public OraSceneTest {};

}  // namespace

TEST_F(OraDatabase, OffersByServerVersion) {
  struct Case {
    int major;
    // The rows sit on both sides of the version boundary: 8 has neither feature, 9 has both, and
    // 11 shows that a later version keeps them.
    bool profiles, debugging;
  } const cases[] = {{8, false, false}, {9, true, true}, {11, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.major);
    Server(c.major);
    EXPECT_EQ(Db->HasUserProfiles(), c.profiles);
    EXPECT_EQ(Db->SupportsDebugging(), c.debugging);
    // Table spaces and grant modes are expected alike for each row, so they must not depend on the
    // server version. The grant modes are compared as one whole number, so an added or lost mode
    // fails as well.
    EXPECT_TRUE(Db->HasTableSpaces());
    EXPECT_EQ(int(Db->GetGrantModes()), 7);
  }
}

TEST_F(OraDatabase, DataTypeNamesBuiltInThenSuppliedWithoutRefCursor) {
  Server(11);
  TWideStringList names;
  Db->GetDataTypeNames(&names);
  const QStringList list = names.ToStringList();
  // The size is asserted first because at(32), at(33) and first() need a filled list. The
  // positions fix the seam between the groups: indexes 0 to 32 are 33 built-in names, 33 to 54 are
  // 22 supplied ones, together 55.
  ASSERT_EQ(list.size(), 55);
  EXPECT_EQ(list.first(), QStringLiteral("CHAR"));
  EXPECT_EQ(list.at(32), QStringLiteral("UROWID"));
  EXPECT_EQ(list.at(33), QStringLiteral("ANYTYPE"));
  EXPECT_EQ(list.last(), QStringLiteral("SI_FEATURELIST"));
  EXPECT_FALSE(list.contains(QStringLiteral("SYS_REFCURSOR")));
}

// SYS_REFCURSOR types routine arguments from version 9 only, and no column; the type tree and a
// column's type object also look among the object types.
TEST_F(OraDatabase, RefCursorForArgumentsAndObjectTypesAsUserTypes) {
  // Rows differ in one thing at a time. The same parameter class gives the cursor on 9 but not on
  // 8, and version 11 gives it for a method parameter but not for a field or for an empty class
  // reference.
  struct Case {
    int major;
    TVGObjectClass dataTypeClass;
    bool refCursor;
  } const cases[] = {{9, TOraParameterDataType::ClassRef(), true},
                     {11, TOraMethodParameterDataType::ClassRef(), true},
                     {8, TOraParameterDataType::ClassRef(), false},
                     {11, TOraFieldDataType::ClassRef(), false},
                     {11, TVGObjectClass(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.major);
    Server(c.major);
    TWideStringList names;
    Db->GetDataTypeNamesFor(&names, c.dataTypeClass);
    const QStringList list = names.ToStringList();
    // The cursor is one extra entry at the very end, 55 + 1 = 56, so the plain list keeps its
    // order and positions in both cases.
    EXPECT_EQ(list.size(), c.refCursor ? 56 : 55);
    EXPECT_EQ(list.last() == QLatin1String("SYS_REFCURSOR"), c.refCursor);
  }
  TVGClassList classes;
  Db->GetUserTypeClassList(&classes);
  // Without this guard an empty list would ask for the class at index -1 below.
  ASSERT_GT(classes.GetCount(), 0);
  EXPECT_EQ(classes.GetClass(classes.GetCount() - 1), TOraObjType::ClassRef());
  // This compares the lists themselves, not their contents: the owned list must be the users list,
  // not a copy of it.
  EXPECT_EQ(Db->GetObjectOwnedList(), Db->GetUsers());
}

TEST_F(OraDatabase, CommentStatementOnOneLineWithQuotesDoubled) {
  Server(11);
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("APP"));
  auto table = MakeOra<TOraTable>(schema.get(), QStringLiteral("ORDERS"));
  // A line break or tab in the comment becomes one space, and the CR LF pair counts as a single
  // break: "the\r\nshop's\tcustomers" gives "the shop''s customers". An empty comment still yields
  // a full statement, with '' as its text.
  struct Case {
    const char* comment;
    const char* is;
  } const cases[] = {
      {"Orders of the\r\nshop's\tcustomers", "'Orders of the shop''s customers'"},
      {"", "''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.is);
    table->SetComment(QString::fromLatin1(c.comment));
    QString text;
    Db->BuildCommentStatement(table.get(), text);
    // The break before IS belongs to the statement's layout and stays; only the comment's own text
    // is put on one line.
    EXPECT_EQ(
        text.toStdString(),
        QStringLiteral("COMMENT ON TABLE APP.ORDERS\r\n  IS %1;").arg(QLatin1String(c.is)).toStdString());
  }
}

TEST_F(OraDatabase, ListsGranteesAndGrantableKinds) {
  // The database's own lists, in their order, besides the framework's.
  EXPECT_EQ(Db->GetDirectories()->GetItemClass(), TOraDirectory::ClassRef());
  EXPECT_EQ(Db->GetRoles()->GetItemClass(), TOraRole::ClassRef());
  EXPECT_EQ(Db->GetPublicSynonyms()->GetItemClass(), TOraPublicSynonym::ClassRef());
  EXPECT_EQ(Db->GetPublicDatabaseLinks()->GetItemClass(), TOraPublicDatabaseLink::ClassRef());
  // Positions are measured from the directories list, so lists the framework puts before it do not
  // matter. The assertion rules out -1, which would make the sum below meaningless.
  const int directories = Db->IndexOfChildList(Db->GetDirectories());
  ASSERT_GE(directories, 0);
  // With directories at index d, the database links come at d + 3, which leaves exactly two lists
  // between them.
  EXPECT_EQ(Db->IndexOfChildList(Db->GetPublicDatabaseLinks()), directories + 3);
  EXPECT_TRUE(Db->UseUpperCase);
  EXPECT_FALSE(Db->CanDrop());

  std::vector<TMetaObjectList*> grantees;
  Db->GetGranteeLists(1, grantees);
  // front() on an empty vector is undefined, so the test has to stop here when no list came back.
  ASSERT_FALSE(grantees.empty());
  EXPECT_EQ(grantees.front(), Db->GetRoles());
  TVGClassList grantable;
  Db->GetGrantableClasses(1, grantable);
  // IndexOf gives a negative number for a class that is not in the list, so packages and
  // directories are grantable here and triggers are not.
  EXPECT_GE(grantable.IndexOf(TOraPackage::ClassRef()), 0);
  EXPECT_GE(grantable.IndexOf(TOraDirectory::ClassRef()), 0);
  EXPECT_LT(grantable.IndexOf(TOraTrigger::ClassRef()), 0);
}

TEST_F(OraDatabase, ClassManagerAnswersByOwner) {
  const TDBACoreClassManagerMeta* m = Manager->ClassMethods();
  // The answers are worked out while the array is filled; the loop further down just compares
  // them. Where a more specific class exists the owner selects it, and otherwise a general one is
  // given, as for a system trigger on a table, which gets the framework's TMetaSystemTrigger. The
  // data-type answers are converted so that all rows share one type.
  struct Case {
    TVGObjectClass answer, expected;
  } const cases[] = {
      // A package routine is a function: its own answer comes first.
      {m->GetParameterClass(TOraPackageMethod::ClassRef()), TOraPackageMethodParameter::ClassRef()},
      {m->GetParameterClass(TOraFunction::ClassRef()), TOraFuncParameter::ClassRef()},
      {m->GetParameterClass(TOraMethod::ClassRef()), TOraMethodParameter::ClassRef()},
      {m->GetParameterClass(), TOraParameter::ClassRef()},
      {m->GetParametersClass(TOraMethod::ClassRef()), TOraMethodParameters::ClassRef()},
      {m->GetParametersClass(TOraPackageMethod::ClassRef()), TOraPackageMethodParameters::ClassRef()},
      {m->GetParametersClass(TOraProcedure::ClassRef()), TOraParameters::ClassRef()},
      {m->GetTriggerClass(TOraView::ClassRef()), TOraViewTrigger::ClassRef()},
      {m->GetTriggerClass(TOraTable::ClassRef()), TOraTrigger::ClassRef()},
      {m->GetSystemTriggerClass(TOraNameSpace::ClassRef()), TOraSchemaTrigger::ClassRef()},
      {m->GetSystemTriggerClass(TOraDatabase::ClassRef()), TOraDatabaseTrigger::ClassRef()},
      {m->GetSystemTriggerClass(TOraTable::ClassRef()), TMetaSystemTrigger::ClassRef()},
      {TVGObjectClass(m->GetDataTypeClass(TOraMethod::ClassRef())), TOraMethodReturnDataType::ClassRef()},
      {TVGObjectClass(m->GetDataTypeClass(TOraMethodParameter::ClassRef())),
       TOraMethodParameterDataType::ClassRef()},
      {TVGObjectClass(m->GetDataTypeClass(TOraObjField::ClassRef())), TOraObjFieldDataType::ClassRef()},
  };
  // The row index is printed on failure, since the class references alone would not tell which
  // question was answered wrongly.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].answer, cases[i].expected) << i;
  EXPECT_TRUE(m->CanHaveComment(TOraViewField::ClassRef()));
  EXPECT_TRUE(m->CanHaveComment(TOraQueueTable::ClassRef()));
  EXPECT_FALSE(m->CanHaveComment(TOraProcedure::ClassRef()));
  EXPECT_FALSE(m->IsConnectionNeededForDatabaseList());
}

TEST_F(OraDatabase, HelpTopicsSampleAndWordLists) {
  const TDBACoreClassManagerMeta* m = Manager->ClassMethods();
  QString text;
  // Four different kinds share one topic. The same string is passed to each call, so an answer
  // that appended instead of replacing would fail on the second kind.
  for (int kind : {4, 30, 52, 64}) {
    m->GetHelpTopic(kind, 0, text);
    EXPECT_EQ(text, "b10759/statements_7004") << kind;
  }
  m->GetHelpTopic(14, 0, text);
  EXPECT_EQ(text, "b10759/statements_9008");
  m->GetHelpTopic(6, 0, text);
  EXPECT_EQ(text, "b10759/toc");
  m->GetSampleSQL(text);
  EXPECT_TRUE(text.startsWith(u"-- Oracle Sample\r\nCREATE TABLE MY_TABLE (\r\n"));
  EXPECT_TRUE(text.endsWith(u"\r\n  IS 'A sample table';"));
  // The sample is a script the Oracle splitter cuts in two.
  EXPECT_EQ(m->GetStatementParserClass(nullptr), TStatementParserClass::Of<TOracleStatementParser>());

  m->GetReservedWords(text);
  QStringList words = text.split(u',');
  // The count and the tail are checked together: mid(771) of 777 words leaves the last six, which
  // shows that the list is complete and in its order.
  EXPECT_EQ(words.size(), 777);
  EXPECT_EQ(words.mid(771),
            QStringList({"BUILD", "SERVERERROR", "RETENTION", "LOGOFF", "DDL", "ORGANIZATION"}));
  m->GetFunctionNames(text);
  EXPECT_EQ(text.split(u',').size(), 371);
  m->GetDataTypeNames(text);
  words = text.split(u',');
  // This list is separate from the 55 names the database offers for columns, and unlike that one
  // it includes SYS_REFCURSOR.
  EXPECT_EQ(words.size(), 67);
  EXPECT_TRUE(words.contains(QStringLiteral("SYS_REFCURSOR")));
  // The reserved words make names quoted.
  EXPECT_EQ(Db->QuoteIdentifier(QStringLiteral("BODY")), "\"BODY\"");
  // A name that is not reserved and is already in upper case stays bare.
  EXPECT_EQ(Db->QuoteIdentifier(QStringLiteral("EMPNO")), "EMPNO");
}

// The module's own answers: the identifier an invalid-identifier error names, jobs kept out of the
// schema tree, the identifier length and the default types.
TEST_F(OraDatabase, ErrorTokenTreeAndDefaults) {
  // The token runs from the first quote to the last one before the error text, so a qualified name
  // keeps its inner quotes: "E"."Sal" gives E"."Sal. A driver prefix or a trailing line break does
  // not disturb it. Another error number, or no quoted name, gives an empty token.
  struct Case {
    const char* message;
    const char* token;
  } const cases[] = {
      {"ORA-00904: \"SALARY\": invalid identifier", "SALARY"},
      {"[Oracle][ODBC][Ora]ORA-00904: \"E\".\"Sal\": invalid identifier\n", "E\".\"Sal"},
      {"ORA-00942: table or view does not exist", ""},
      {"ORA-00904: invalid identifier", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TOraDatabase::GetErrorToken(QString::fromLatin1(c.message)), QString::fromLatin1(c.token))
        << c.message;
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
  auto job = MakeOra<TOraJob>(schema.get(), QStringLiteral("42"));
  auto table = MakeOra<TOraTable>(schema.get(), QStringLiteral("EMP"));
  // The job and the table share the schema, so the differing answers come from their classes
  // alone.
  EXPECT_FALSE(TOraDatabase::ShowInSchemaTree(job.get()));
  EXPECT_TRUE(TOraDatabase::ShowInSchemaTree(table.get()));
  EXPECT_EQ(TOraDatabase::GetMaxIdentifierLength(), 30);
  EXPECT_EQ(TOraDatabase::GetDefaultIntegerType(), "INTEGER");
  EXPECT_EQ(TOraDatabase::GetDefaultStringType(), "VARCHAR2");
}
