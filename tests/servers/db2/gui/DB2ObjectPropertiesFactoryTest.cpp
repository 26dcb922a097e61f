// The DB2 factory's answers for DB2 objects made under a database of the DB2 class manager (no
// connection): the frame of each object class (and each DB2 frame reached by its classes), the
// list controllers, the dialogs and the other class answers.

#include "DB2ManagerFixture.h"
#include "DB2ObjectPropertiesFactory.h"
#include "DB2Objects.h"
#include "DB2Routines.h"
#include "DB2TestClassManager.h"
#include "DB2Types.h"
#include "DBAWindowRegistry.h"
#include "DbaGUIController.h"
#include "fruObjectProperties.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Only class answers are tested, so a database made without a connection is enough as the parent
// of the test objects. Factory is a plain member: googletest builds a new fixture for each test,
// so no test sees a factory another one has used.
class DB2FactoryTest : public DB2ManagerFixture {
 protected:
  void SetUp() override {
    DB2ManagerFixture::SetUp();
    // Both sets of frames have to be registered before a test looks a frame up by name; otherwise
    // IsWindowRegistered would find nothing for the names the factory answers.
    RegisterObjectPropertiesFrames();
    RegisterDB2Frames();
    MakeDatabase();
  }
  TDBADB2ObjectPropertiesFactory Factory;
};

// Creates a T through its class reference and returns it as a TVGObject. The common return type
// gives every instantiation the same signature, which is what lets their addresses stand in one
// table. The caller owns the result.
template <typename T>
TOwned<TVGObject> Make(TVGObject* parent) {
  return TOwned<TVGObject>(T::ClassRef()->Create(parent));
}

// One expected pairing. The maker is a function and not an object because the table is filled
// before any test runs, when there is no database yet to be the parent. ClassName serves only to
// name the case in a failure message.
struct TFrameCase {
  const char* ClassName;
  TOwned<TVGObject> (*Maker)(TVGObject*);
  const char* Frame;
};

// The module's object classes and the frame each is shown in.
const TFrameCase kFrames[] = {
    {"TDB2Table", &Make<TDB2Table>, "TfrmDB2TableProperties"},
    {"TDB2MQTable", &Make<TDB2MQTable>, "TfrmDB2TableProperties"},
    {"TDB2Nickname", &Make<TDB2Nickname>, "TfrmDB2TableProperties"},
    {"TDB2View", &Make<TDB2View>, "TfrmDB2TableProperties"},
    {"TDB2BufferPool", &Make<TDB2BufferPool>, "TfrmDB2BufferPoolProperties"},
    {"TDB2TableSpace", &Make<TDB2TableSpace>, "TfrmDB2TableSpaceProperties"},
    {"TDB2Synonym", &Make<TDB2Synonym>, "TfrmDB2SynonymProperties"},
    {"TDB2Package", &Make<TDB2Package>, "TfrmDB2PackageProperties"},
    {"TDB2Wrapper", &Make<TDB2Wrapper>, "TfrmDB2WrapperProperties"},
    {"TDB2DataSource", &Make<TDB2DataSource>, "TfrmDB2DataSourceProperties"},
    {"TDB2EventTable", &Make<TDB2EventTable>, "TfrmDB2EventTableProperties"},
    {"TDB2EventMonitor", &Make<TDB2EventMonitor>, "TfrmDB2EventMonitorProperties"},
    {"TDB2Variable", &Make<TDB2Variable>, "TfrmDB2VariableProperties"},
    {"TDB2User", &Make<TDB2User>, "TfrmDB2RoleProperties"},
    {"TDB2Group", &Make<TDB2Group>, "TfrmDB2RoleProperties"},
    {"TDB2Check", &Make<TDB2Check>, "TfrmDB2CheckProperties"},
    {"TDB2Index", &Make<TDB2Index>, "TfrmDB2IndexProperties"},
    {"TDB2Container", &Make<TDB2Container>, "TfrmDB2ContainerProperties"},
    {"TDB2Domain", &Make<TDB2Domain>, "TfrmDB2DomainProperties"},
    {"TDB2Sequence", &Make<TDB2Sequence>, "TfrmDB2SequenceProperties"},
    {"TDB2UDSType", &Make<TDB2UDSType>, "TfrmDB2UDSTypeProperties"},
    {"TDB2UDSAttribute", &Make<TDB2UDSAttribute>, "TfrmDB2UDSAttributesProperties"},
    {"TDB2SqlFunction", &Make<TDB2SqlFunction>, "TfrmDB2RoutineProperties"},
    {"TDB2ExternalFunction", &Make<TDB2ExternalFunction>, "TfrmDB2RoutineProperties"},
    {"TDB2SqlProcedure", &Make<TDB2SqlProcedure>, "TfrmDB2RoutineProperties"},
    {"TDB2ExternalProcedure", &Make<TDB2ExternalProcedure>, "TfrmDB2RoutineProperties"},
    {"TDB2SqlMethod", &Make<TDB2SqlMethod>, "TfrmDB2RoutineProperties"},
    {"TDB2ExternalMethod", &Make<TDB2ExternalMethod>, "TfrmDB2RoutineProperties"},
    {"TDB2Trigger", &Make<TDB2Trigger>, "TfrmDB2TriggerProperties"},
    {"TDB2IdentityOptions", &Make<TDB2IdentityOptions>, "TfrmDB2IdentityOptionsProperties"},
};

}  // namespace

// The first loop asks for the frame name of each class and collects the names in a set, which
// drops repeats: the 30 classes lead to 21 frames, as six routine classes share one and four
// table-like classes another. The second loop makes each of those frames once and shows it every
// class that names it.
TEST_F(DB2FactoryTest, EachClassGetsItsFrameAndEachFrameServesItsClasses) {
  std::set<std::string> reached;
  for (const TFrameCase& c : kFrames) {
    SCOPED_TRACE(c.ClassName);
    TOwned<TVGObject> object = c.Maker(Db);
    ASSERT_NE(object, nullptr);
    // The static function and the factory's own method have to give the same name, so both are
    // asked about the same object.
    EXPECT_EQ(TDBADB2ObjectPropertiesFactory::DB2PropertiesFrameClassName(object.get()), c.Frame);
    EXPECT_EQ(Factory.GetPropertiesFrameClassName(object.get()), c.Frame);
    reached.insert(c.Frame);
  }
  // The other way: every frame is registered and makes a frame of its own class, for an object of
  // each class that names it.
  for (const std::string& name : reached) {
    SCOPED_TRACE(name);
    const QString frameName = QString::fromStdString(name);
    ASSERT_TRUE(IsWindowRegistered(frameName));
    // The frame is made without a parent widget, so the unique_ptr is its only owner.
    std::unique_ptr<QWidget> frame(WindowMaker<TDBAFormManager::TFrameMaker>(frameName, frameName)(nullptr));
    ASSERT_NE(frame, nullptr);
    // The name comes from Qt's meta object, so this also fails when a name is registered with the
    // maker of a different frame class.
    EXPECT_EQ(QString::fromLatin1(frame->metaObject()->className()), frameName);
    for (const TFrameCase& c : kFrames) {
      if (name != c.Frame) continue;
      TOwned<TVGObject> object = c.Maker(Db);
      // The identity options are no metadata object: their frame is a grid frame of its own.
      auto* properties = qobject_cast<TfrmGridObjectProperties*>(frame.get());
      ASSERT_NE(properties, nullptr);
      // One frame is given several objects in turn. Each object dies at the end of its pass while
      // the frame lives on, so the frame has to let go of it through SetObject(nullptr) first.
      properties->SetObject(object.get());
      EXPECT_TRUE(properties->HasVisibleRows()) << c.ClassName;
      properties->SetObject(nullptr);
    }
  }
}

// An empty answer from the static function means that the module has no frame of its own for the
// class. The factory must then answer as its base does; the qualified call goes past the override,
// so no framework frame name has to be repeated here.
TEST_F(DB2FactoryTest, ColumnsAndForeignKeysKeepTheFrameworksFrames) {
  for (auto maker : {&Make<TDB2Field>, &Make<TDB2ForeignKey>}) {
    TOwned<TVGObject> object = maker(Db);
    EXPECT_TRUE(TDBADB2ObjectPropertiesFactory::DB2PropertiesFrameClassName(object.get()).isEmpty());
    EXPECT_EQ(Factory.GetPropertiesFrameClassName(object.get()),
              Factory.TDBAObjectPropertiesFactory::GetPropertiesFrameClassName(object.get()));
  }
}

// The controller is chosen by the class of the list's items, so no list is built. Each name is
// also looked up among the registered makers: a correct name that nothing can make would still
// fail.
TEST_F(DB2FactoryTest, ListsGetTheDB2ControllersByTheirItemClass) {
  const std::pair<TVGObjectClass, const char*> cases[] = {
      {TDB2Container::ClassRef(), "TDB2ContainersController"},
      {TDB2Field::ClassRef(), "TDB2FieldsController"},
      {TDB2UDSAttribute::ClassRef(), "TDB2UDSAttributeController"},
      {TDB2Table::ClassRef(), "TDB2TablesController"},
      {TDB2UDSType::ClassRef(), "TDB2UDSTypesController"},
      {TDB2TableSpace::ClassRef(), "TDB2TableSpacesController"},
      // Any other DB2 kind falls through to the framework's controller of its kind.
      {TDB2View::ClassRef(), "TMetaViewsController"},
      {TDB2Index::ClassRef(), "TMetaIndexesController"},
      {TDB2BufferPool::ClassRef(), "TMetaObjectListController"},
  };
  for (const auto& [cls, name] : cases) {
    EXPECT_EQ(Factory.GetMetaListControllerClassName(Db, cls), name) << name;
    EXPECT_TRUE(FindListControllerMaker(QString::fromLatin1(name))) << name;
  }
}

// Only names and yes-or-no answers are checked; none of these windows is made. The add-field
// dialog is asked for with a null argument, so its answer must not depend on one.
TEST_F(DB2FactoryTest, ClassAnswersNameTheModulesWindows) {
  EXPECT_EQ(Factory.GetDatabaseReportClassName(), "TDB2DatabaseReport");
  EXPECT_EQ(Factory.GetAddFieldDialogClassName(nullptr), "TfmDB2AddField");
  EXPECT_EQ(Factory.GetAddParameterDialogClassName(TDB2ProcedureParameter::ClassRef()), "TfmDB2AddParameter");
  EXPECT_EQ(Factory.GetQueryBuilderClassName(Db), "TDb2QueryBuilder");
  // Containers and structured-type attributes are made with their property dialog, as the
  // framework's own dialog kinds are; tables are not.
  EXPECT_TRUE(Factory.IsCreatedByDialog(TDB2Container::ClassRef()));
  EXPECT_TRUE(Factory.IsCreatedByDialog(TDB2UDSAttribute::ClassRef()));
  EXPECT_TRUE(Factory.IsCreatedByDialog(TDB2Index::ClassRef()));
  EXPECT_TRUE(Factory.IsCreatedByDialog(TDB2Check::ClassRef()));
  EXPECT_FALSE(Factory.IsCreatedByDialog(TDB2Table::ClassRef()));
  EXPECT_FALSE(Factory.IsCreatedByDialog(TDB2TableSpace::ClassRef()));
}
