// The grid frame's spin, calculator and popup cell editors over a real dataset: the spin range and
// Ctrl stepping, calculator values kept to the last digit, and popup controls chosen by the frame's
// owner.
#include "frucxGrid.h"
#include "uDatasetUtils.h"
#include "ucxGridCellEditors.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// A dataset holding one record (QTY 3, PRICE 2.5, PICK left unset) under a grid whose columns each
// get a different editor kind. The grid is declared after the dataset it is bound to, so it is
// destroyed first and never outlives its data.
struct Stock {
  TDataSet data;
  std::unique_ptr<TfrmcxGrid> grid{CreateFrame<TfrmcxGrid>()};
  Stock() {
    CreateFieldOfType(&data, ftInteger, "QTY", "Quantity", true);
    CreateFieldOfType(&data, ftFloat, "PRICE", "Price", true);
    CreateWideStringField(&data, "PICK", "Pick", 20, true);
    data.Open();
    data.Append();
    SetFieldValue(data.Fields(0), 3);
    SetFieldValue(data.Fields(1), 2.5);
    data.Post();
    // Assigned ahead of SetDataSet and BuildColumns, so that it is in place when the columns are
    // set up.
    grid->OnColumnInfoCreated = [](TfrmcxGrid*, TField* field, TColumnInfo* info) {
      info->SetEditable(true);
      if (field->FieldName() == "QTY") {
        info->EditorKind = cekSpin;
        info->MinValue = 1;
        info->MaxValue = 5;
      } else if (field->FieldName() == "PRICE") {
        info->EditorKind = cekCalc;
      } else {
        info->EditorKind = cekPopup;
      }
    };
    grid->SetDataSet(&data);
    grid->BuildColumns();
  }
  QModelIndex Cell(const char* field) const {
    return grid->GetModel()->index(0, grid->FindColumnOfField(field));
  }
  // Builds the editor through the delegate instead of the view's own editing, with the cell
  // focused first. The caller owns the result although its parent is the viewport, so it has to be
  // destroyed before the Stock; the tests declare it after the Stock for that.
  std::unique_ptr<QWidget> Editor(const char* field) {
    auto* delegate = static_cast<QStyledItemDelegate*>(grid->GetView()->itemDelegate());
    grid->FocusCell(0, grid->FindColumnOfField(field));
    std::unique_ptr<QWidget> editor(
        delegate->createEditor(grid->GetView()->viewport(), QStyleOptionViewItem(), Cell(field)));
    delegate->setEditorData(editor.get(), Cell(field));
    return editor;
  }
  // Writes the editor's value through the delegate into the model, then posts, so that the tests
  // can read the stored field.
  void Commit(QWidget* editor, const char* field) {
    grid->GetView()->itemDelegate()->setModelData(editor, grid->GetModel(), Cell(field));
    data.Post();
  }
};

TEST(GridEditors, SpinEditorsKeepTheRangeAndStepOnlyWithCtrlWhenAsked) {
  Stock s;
  s.grid->SetSpinCtrlIncrement(true);
  std::unique_ptr<QWidget> editor = s.Editor("QTY");
  auto* spin = qobject_cast<QSpinBox*>(editor.get());
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->minimum(), 1);
  EXPECT_EQ(spin->maximum(), 5);
  EXPECT_EQ(spin->value(), 3);
  // Starting from 3, inside the range 1 to 5, a plain Up that changes nothing can't be explained
  // by the limit.
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QCoreApplication::sendEvent(spin, &up);
  EXPECT_EQ(spin->value(), 3);
  // Straight to the editor's key filter: a Ctrl key event sent through the application would leave
  // Ctrl held down for the tests that follow.
  QObject* filter = spin->findChild<QObject*>("spinCtrlIncrement", Qt::FindDirectChildrenOnly);
  ASSERT_NE(filter, nullptr);
  QKeyEvent ctrlUp(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
  // A true result means the filter consumed the key, so the step from 3 to 4 is its own work and
  // the spin box never handles the event.
  EXPECT_TRUE(filter->eventFilter(spin, &ctrlUp));
  EXPECT_EQ(spin->value(), 4);
  s.Commit(spin, "QTY");
  EXPECT_EQ(s.data.Fields(0)->GetAsInteger(), 4);
}

TEST(GridEditors, CalculatorValuesKeepEveryDigit) {
  Stock s;
  std::unique_ptr<QWidget> editor = s.Editor("PRICE");
  auto* line = qobject_cast<QLineEdit*>(editor.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), "2.5");
  // Fifteen significant digits, compared below for exact equality: rounding to fewer decimals on
  // the way from text to field would fail the test.
  line->setText("3.14159265358979");
  s.Commit(line, "PRICE");
  EXPECT_EQ(s.data.Fields(1)->GetAsFloat(), 3.14159265358979);
}

TEST(GridEditors, APopupEditorShowsTheControlTheOwnerChoosesAndReportsItsClosing) {
  Stock s;
  s.grid->show();
  // Owns the control before and after the popup borrows it. If the control stayed in the popup
  // window, it could be deleted along with the editor.
  QWidget home;
  auto* control = new QWidget(&home);
  TField* asked = nullptr;
  int closed = 0;
  s.grid->OnGetPopupControl = [&](TfrmcxGrid*, TField* field, QWidget*& c) {
    asked = field;
    c = control;
  };
  s.grid->OnPopupClosed = [&closed](TfrmcxGrid*) { ++closed; };
  std::unique_ptr<QWidget> editor = s.Editor("PICK");
  auto* popup = qobject_cast<TcxVGPopupEdit*>(editor.get());
  ASSERT_NE(popup, nullptr);
  QCoreApplication::processEvents();  // immediate popup
  ASSERT_TRUE(popup->IsPopupVisible());
  EXPECT_EQ(asked, s.data.FindField("PICK"));
  EXPECT_EQ(s.grid->GetCurrentPopupEditor(), popup);
  EXPECT_EQ(control->parentWidget(), popup->GetPopupWindow());
  // Closing has three effects checked here: one notification, no current popup editor, and the
  // control back under its former parent.
  s.grid->ClosePopup();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(s.grid->GetCurrentPopupEditor(), nullptr);
  EXPECT_EQ(control->parentWidget(), &home);
}

}  // namespace
