// The field chooser frame offscreen over two tables of a real SQLite file: fields move both ways
// and keep the order they were picked in, and in qualified mode fields of several tables are
// chosen one table after the other.

#include "MetaField.h"
#include "SQLiteTestSupport.h"
#include "fruAddFields.h"
#include "vgDualList.h"

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QStringList Texts(QTreeWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(0);
  return texts;
}

class FieldChooserTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open(QStringLiteral("CREATE TABLE a (id INTEGER PRIMARY KEY, name TEXT, note TEXT);\n"
                        "CREATE TABLE b (id INTEGER PRIMARY KEY, a_id INTEGER, qty INTEGER);"));
    for (const char* name : {"a", "b"}) {
      TSlTable* table = Table(QLatin1String(name));
      ASSERT_NE(table, nullptr);
      table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    }
    Frame.reset(CreateFrame<TfrmAddFields>());
    Frame->OnSelectionChanged = [this](TfrmAddFields*) { ++Changes; };
  }
  // Picks the available items with these texts, one click each, in the order given.
  void Pick(const QStringList& texts) {
    QTreeWidget* left = Frame->GetDualList()->GetLeftList();
    for (const QString& text : texts) {
      left->clearSelection();
      const auto found = left->findItems(text, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << text.toStdString();
      found.first()->setSelected(true);
      Frame->GetDualList()->GetButton(btAddSelected)->click();
    }
  }
  void Unpick(const QString& text) {
    QTreeWidget* right = Frame->GetDualList()->GetRightList();
    right->clearSelection();
    const auto found = right->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    found.first()->setSelected(true);
    Frame->GetDualList()->GetButton(btRemoveSelected)->click();
  }
  QStringList Left() { return Texts(Frame->GetDualList()->GetLeftList()); }
  QStringList Right() { return Texts(Frame->GetDualList()->GetRightList()); }
  QStringList SelectedFields() {
    QStringList names;
    for (int i = 0; i < Frame->GetSelectedCount(); ++i) {
      TMetaField* field = Frame->GetSelectedField(i);
      names << field->GetParentObject()->GetName() + u':' + field->GetName();
    }
    return names;
  }

  std::unique_ptr<TfrmAddFields> Frame;
  int Changes = 0;
};

TEST_F(FieldChooserTest, FieldsMoveBothWaysAndKeepThePickedOrder) {
  Frame->SetContainer(Table("a"));
  EXPECT_EQ(Frame->GetDatabase(), Database);
  EXPECT_EQ(Left(), QStringList({"id", "name", "note"}));
  Pick({"note", "id"});
  EXPECT_EQ(Right(), QStringList({"note", "id"}));
  EXPECT_EQ(SelectedFields(), QStringList({"a:note", "a:id"}));
  EXPECT_EQ(Changes, 2);

  // The focused included field moves up with Ctrl+Alt+Up, once per key press.
  QTreeWidget* right = Frame->GetDualList()->GetRightList();
  Frame->resize(460, 260);
  Frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
  right->setFocus();
  right->setCurrentItem(right->topLevelItem(1));
  QTest::keyClick(right, Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(Right(), QStringList({"id", "note"}));
  Frame->GetFieldDownAction()->trigger();
  EXPECT_EQ(Right(), QStringList({"note", "id"}));
  EXPECT_TRUE(Frame->grab().toImage().save(QStringLiteral("/tmp/a12fld-field-chooser.png")));

  // Back to the available side in the table's own column order.
  Unpick(QStringLiteral("id"));
  EXPECT_EQ(Left(), QStringList({"id", "name"}));
  Frame->GetDualList()->GetButton(btRemoveAll)->click();
  EXPECT_EQ(Left(), QStringList({"id", "name", "note"}));
  EXPECT_EQ(Frame->GetSelectedCount(), 0);

  // Another container starts afresh without qualified names.
  Pick({"name"});
  Frame->SetContainer(Table("b"));
  EXPECT_EQ(Left(), QStringList({"id", "a_id", "qty"}));
  EXPECT_TRUE(Right().isEmpty());
}

TEST_F(FieldChooserTest, QualifiedModeCollectsFieldsOfSeveralTables) {
  Frame->SetContainer(Table("a"));
  Pick({"name"});
  // Switched on twice: the prefix is written once.
  Frame->SetQualifiedNames(true);
  Frame->SetQualifiedNames(true);
  EXPECT_EQ(Right(), QStringList({"a.name"}));

  Frame->SetContainer(Table("b"));
  Pick({"qty", "a_id"});
  EXPECT_EQ(Right(), QStringList({"a.name", "b.qty", "b.a_id"}));
  EXPECT_EQ(SelectedFields(), QStringList({"a:name", "b:qty", "b:a_id"}));

  // Back to the first table: its included field is not offered a second time.
  Frame->SetContainer(Table("a"));
  EXPECT_EQ(Left(), QStringList({"id", "note"}));
  Pick({"id"});
  EXPECT_EQ(Right(), QStringList({"a.name", "b.qty", "b.a_id", "a.id"}));

  // A field of another table leaves the list; one of the current table goes back without prefix.
  Unpick(QStringLiteral("b.qty"));
  EXPECT_EQ(Right(), QStringList({"a.name", "b.a_id", "a.id"}));
  EXPECT_EQ(Left(), QStringList({"note"}));
  Unpick(QStringLiteral("a.id"));
  EXPECT_EQ(Left(), QStringList({"id", "note"}));

  // Switched off: the other table's fields go, the current table's lose their prefix.
  Frame->SetQualifiedNames(false);
  EXPECT_EQ(Right(), QStringList({"name"}));
  EXPECT_EQ(SelectedFields(), QStringList({"a:name"}));
}

}  // namespace
