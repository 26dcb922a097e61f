// The form manager's dual-list frames and list controllers: made from the classes its properties
// factory names, so that a layer's own factory gives its own frames and controllers.
#include "VGClassManager.h"
#include "VGObjects.h"
#include "fruDualList.h"
#include "uCommonFormManager.h"
#include "uGUIController.h"

#include <gtest/gtest.h>

namespace {

class TTestClassManager : public TCommonClassManager {
  VG_CLASS(TTestClassManager, TCommonClassManager)
 public:
  // The form manager needs a class manager to work with; this one adds nothing beyond the id.
  void GetServerKindId(QString& id) override { id = QStringLiteral("db2"); }
};

class TPart : public TVGObject {
  VG_OBJECT(TPart, TVGObject)
 public:
  using TVGObject::TVGObject;
};

class TParts : public TVGObjectList {
  VG_OBJECT(TParts, TVGObjectList)
 public:
  explicit TParts(TVGObject* parent = nullptr) : TVGObjectList(parent) { SetItemClass(TPart::ClassRef()); }
};

// A controller of a layer: names cannot be edited.
class TPartsController : public TVGObjectListController {
  VG_CLASS(TPartsController, TVGObjectListController)
 protected:
  // Shows up as a read-only Name column once the controller is bound to a list.
  bool CanEditNames() override { return false; }
};

// A layer's factory: its own controller; no dual list for lists of parts.
class TPartsFactory : public TObjectPropertiesFactory {
 public:
  // Returns a function that makes the controller, not the controller itself. The list is ignored,
  // so every list gets a TPartsController.
  TListControllerClass GetListControllerClass(TVGObjectList*) override {
    return [] { return std::make_unique<TPartsController>(); };
  }
  TDualListFrameClass GetDualListFrameClass(TVGObjectList* list, TVGObjectList* source) override {
    // An empty class means that there is no dual list, and the manager then returns nullptr for
    // the frame. Only the edited list decides this, not the source; lists of other types fall
    // through to the base factory.
    if (dynamic_cast<TParts*>(list)) return {};
    return TObjectPropertiesFactory::GetDualListFrameClass(list, source);
  }
};

struct Lists {
  TOwned<TParts> available{new TParts()};
  TOwned<TParts> chosen{new TParts()};
  Lists() {
    for (const char* name : {"bolt", "nut", "gear"}) available->AddNew()->SetObjectName(name);
    // A separate object from the "gear" in the available list; the two share only the name.
    chosen->AddNew()->SetObjectName("gear");
  }
};

TEST(FormManagerLists, TheBaseFactoryGivesTheObjectListControllerAndTheDualList) {
  TTestClassManager classManager;
  TCommonFormManager manager(&classManager);
  Lists lists;

  std::unique_ptr<TVGObjectListController> controller = manager.CreateListController(lists.available.get());
  ASSERT_NE(controller, nullptr);
  // Compares the exact class, so a derived controller would fail here.
  EXPECT_EQ(controller->ClassType(), TVGObjectListController::StaticClass());
  TDataSet table;
  // The controller is bound to the table and list first, then the data set is opened, and
  // Refresh() comes last. The three available parts give three records.
  controller->Bind(&table, lists.available.get());
  controller->OpenDataSet();
  controller->Refresh();
  EXPECT_EQ(table.RecordCount(), 3);

  QWidget parent;
  QWidget owner;
  TfrmDualList* frame =
      manager.CreateDualListFrame(lists.chosen.get(), lists.available.get(), &parent, &owner);
  ASSERT_NE(frame, nullptr);
  // Parent and owner are different widgets, so mixing them up would be noticed. As a child of
  // parent the frame is deleted with it, which is why the test does not free it; parent is
  // declared after the lists and so goes before them.
  EXPECT_EQ(frame->parentWidget(), &parent);
  EXPECT_TRUE(frame->objectName().isEmpty());
  frame->Fill();
  EXPECT_EQ(frame->RowNames(), QStringList({"gear"}));  // the list's items, picked from the source
}

TEST(FormManagerLists, ALayersFactoryNamesItsOwnClassesOrNone) {
  TTestClassManager classManager;
  // The third argument supplies the layer's factory in place of the base one, again as a function
  // that makes it.
  TCommonFormManager manager(&classManager, nullptr, [] { return std::make_unique<TPartsFactory>(); });
  Lists lists;
  std::unique_ptr<TVGObjectListController> controller = manager.CreateListController(lists.available.get());
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->ClassType(), TPartsController::StaticClass());
  TDataSet table;
  controller->Bind(&table, lists.available.get());
  // Bind() alone is enough for the columns to exist; the data set has not been opened here.
  EXPECT_TRUE(controller->FindColumn("Name")->ReadOnly);

  QWidget parent;
  EXPECT_EQ(manager.CreateDualListFrame(lists.chosen.get(), lists.available.get(), &parent, nullptr),
            nullptr);
}

}  // namespace
