// The object list controller's columns of published properties: the item class's Q_PROPERTY
// declarations become fields and columns of the work table, filled from each object, and only the
// plain controller shows them.
#include "VGObjects.h"
#include "uGUIController.h"

#include <QObject>

#include <gtest/gtest.h>

class TGauge : public QObject, public TVGObject {
  Q_OBJECT
 public:
  enum TShape { gsLinear, gsRound };
  Q_ENUM(TShape)
  enum TMark { gmMinor = 1, gmMajor = 2 };
  Q_DECLARE_FLAGS(TMarks, TMark)
  Q_FLAG(TMarks)

 private:
  Q_PROPERTY(bool Enabled MEMBER Enabled)
  Q_PROPERTY(QString Unit MEMBER Unit)
  Q_PROPERTY(TShape Shape MEMBER Shape)
  Q_PROPERTY(TMarks Marks READ GetMarks WRITE SetMarks)
  Q_PROPERTY(int Hidden MEMBER Hidden)
  VG_OBJECT(TGauge, TVGObject)
 public:
  TMarks GetMarks() const { return Marks; }
  void SetMarks(TMarks value) { Marks = value; }
  explicit TGauge(TVGObject* parent = nullptr) : TVGObject(parent) {}
  bool Enabled = false;
  QString Unit;
  TShape Shape = gsLinear;
  TMarks Marks;
  int Hidden = 0;
};

// A descendant without registration of its own publishes what its ancestor does.
class TDialGauge : public TGauge {
  VG_OBJECT(TDialGauge, TGauge)
 public:
  using TGauge::TGauge;
};

class TGauges : public TVGObjectList {
  VG_OBJECT(TGauges, TVGObjectList)
 public:
  explicit TGauges(TVGObject* parent = nullptr) : TVGObjectList(parent) {
    SetItemClass(TDialGauge::ClassRef());
  }
};

namespace {

// A descendant controller with its own class.
class TGaugesController : public TVGObjectListController {
  VG_CLASS(TGaugesController, TVGObjectListController)
};

// Leaves a property out and captions the others.
class TCaptionedController : public TVGObjectListController {
 protected:
  bool AcceptProperty(const QString& name) override { return name != "Hidden"; }
  void GetPropertyCaption(const QString& name, QString& caption) override { caption = name.toUpper(); }
};

struct Gauges {
  TOwned<TGauges> list{new TGauges()};
  Gauges() {
    RegisterPublishedClass<TGauge>();
    auto* first = static_cast<TDialGauge*>(list->AddNew());
    first->SetObjectName("speed");
    first->Enabled = true;
    first->Unit = "km/h";
    first->Shape = TGauge::gsRound;
    first->Marks = TGauge::TMarks(TGauge::gmMinor) | TGauge::gmMajor;
    list->AddNew()->SetObjectName("fuel");
  }
};

QVariant Value(TDataSet& table, int row, const char* field) {
  return table.RecordAt(row)[size_t(table.IndexOfField(table.FindField(field)))];
}

TEST(ObjectListProperties, PublishedPropertiesBecomeReadOnlyColumnsFilledFromEachObject) {
  Gauges g;
  TDataSet table;
  TVGObjectListController controller;
  controller.Bind(&table, g.list.get());
  ASSERT_EQ(controller.GetPropertyFields().size(), 5u);
  EXPECT_EQ(table.FindField("Enabled")->DataType(), ftBoolean);
  EXPECT_EQ(table.FindField("Unit")->DataType(), ftWideString);
  ASSERT_NE(controller.FindColumn("Shape"), nullptr);
  EXPECT_EQ(controller.FindColumn("Shape")->Caption, "Shape");
  EXPECT_TRUE(controller.FindColumn("Shape")->ReadOnly);
  controller.OpenDataSet();
  controller.Refresh();
  EXPECT_EQ(Value(table, 0, "Enabled"), QVariant(true));
  EXPECT_EQ(Value(table, 0, "Unit").toString(), "km/h");
  EXPECT_EQ(Value(table, 0, "Shape").toString(), "gsRound");
  EXPECT_EQ(Value(table, 0, "Marks").toString(), "gmMinor|gmMajor");
  EXPECT_EQ(Value(table, 1, "Shape").toString(), "gsLinear");

  // Columns made again while the table is open keep its fields; a rebuild makes them anew.
  controller.RebuildColumns();
  EXPECT_NE(controller.FindColumn("Unit"), nullptr);
  controller.RebuildAll();
  EXPECT_EQ(controller.GetPropertyFields().size(), 5u);
  EXPECT_EQ(table.FieldCount(), 12);
}

TEST(ObjectListProperties, ADescendantControllerGetsNoneAndHooksChooseAndCaption) {
  Gauges g;
  TDataSet table;
  TGaugesController sub;
  sub.Bind(&table, g.list.get());
  EXPECT_TRUE(sub.GetPropertyFields().empty());
  EXPECT_EQ(table.FindField("Unit"), nullptr);

  // Without VG_CLASS of its own a controller class counts as the plain one.
  TDataSet other;
  TCaptionedController captioned;
  captioned.Bind(&other, g.list.get());
  EXPECT_EQ(other.FindField("Hidden"), nullptr);
  ASSERT_NE(captioned.FindColumn("Unit"), nullptr);
  EXPECT_EQ(captioned.FindColumn("Unit")->Caption, "UNIT");

  // An item class that publishes nothing gives no columns.
  TOwned<TVGObjectList> plain(new TVGObjectList());
  TDataSet third;
  TVGObjectListController controller;
  controller.Bind(&third, plain.get());
  EXPECT_TRUE(controller.GetPropertyFields().empty());
}

}  // namespace

#include "ObjectListPropertiesTest.moc"
