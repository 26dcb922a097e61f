#pragma once
// The Firebird module's small editing frames and dialogs: an ordered list of items edited through
// item dialogs (new, edit, delete, move up and down, delete all), its array-dimensions variant, and
// the dialogs of one dimension and of a whole dimension list.
//
// Array dimensions text: each dimension as lower bound, ":" and upper bound, joined by ",", the
// whole in "[" and "]" ("[1:10,0:5]"); no dimension is the empty text.
//
//   TfmIbFbArrayEditorList dialog;
//   dialog.SetText(type->GetArrayBounds());
//   if (dialog.Execute(0)) type->SetArrayBounds(dialog.GetText());
//
// GUI thread only. No secrets.

#include "fruDBALocalized.h"
#include "fuOKDialog.h"

#include <QList>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TfmIbFbOkDialog;

struct TIbFbArrayDimension {
  int Lower = 0;
  int Upper = 0;
  bool operator==(const TIbFbArrayDimension&) const = default;
};

// The dimensions of the text: blank text gives none; ":" stands for "=", brackets go, commas and
// blanks separate items, and each item a=b gives lower a and upper b (0 for a bound that is no
// integer). A lone number n is the Firebird short form of 1:n.
QList<TIbFbArrayDimension> ParseArrayDimensions(const QString& text);
// "[1:10,0:5]"; the empty text for no dimension.
QString ArrayDimensionsText(const QList<TIbFbArrayDimension>& dimensions);

// The modal dialog of the module: before it shows it is initialised with a mode, loaded, handed to
// an optional callback and prepared.
class TfmIbFbOkDialog : public TfmOKDialog {
  Q_OBJECT
 public:
  explicit TfmIbFbOkDialog(QWidget* owner = nullptr);

  // InitializeDialog(mode), LoadDialog, the callback when set, PrepareDialog, then modal; True when
  // it closed with OK.
  bool Execute(int mode);

  virtual void InitializeDialog(int mode) { FMode = mode; }
  virtual void LoadDialog() {}
  virtual void PrepareDialog() {}
  int GetMode() const { return FMode; }

  std::function<void(TfmIbFbOkDialog*)> OnShowDialog;

 private:
  int FMode = 0;
};

class TfmIbFbPropertyEditor : public TfmIbFbOkDialog {
  Q_OBJECT
 public:
  using TfmIbFbOkDialog::TfmIbFbOkDialog;
};

class TfrmIbFbBase : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmIbFbBase(QWidget* owner = nullptr) : TfrmDBALocalized(owner) {}
};

// An ordered list of items, each edited in a dialog the descendant makes.
class TfrmIbFbEditOrderList : public TfrmIbFbBase {
  Q_OBJECT
 public:
  explicit TfrmIbFbEditOrderList(QWidget* owner = nullptr);

  QTreeWidget* tlItems;
  QAction* acNew;
  QAction* acEdit;
  QAction* acDel;
  QAction* acMoveUp;
  QAction* acMoveDown;
  QAction* acDelAll;

  // After every change of the list.
  std::function<void()> OnChange;

  virtual std::unique_ptr<TfmIbFbOkDialog> CreateItemDialog() { return nullptr; }
  virtual void LoadItemDialog(TfmIbFbOkDialog*, QTreeWidgetItem*, bool /*isNew*/) {}
  virtual void StoreItemDialog(TfmIbFbOkDialog*, QTreeWidgetItem*, bool /*isNew*/) {}
  virtual void LoadItems() {}
  virtual void SaveItems() {}
  virtual void ItemDeleted(QTreeWidgetItem*) {}

  // Each action's enabled state from the focused node.
  void UpdateActions();
  void NewItem();
  void EditItem();
  void DeleteItem();
  void MoveUp();
  void MoveDown();
  void DeleteAll();

 protected:
  void DoChange();
  // The item dialog for the focused node (new or not), executed in the mode; on OK stored.
  bool RunItemDialog(bool isNew);
  void AfterAction();

  QWidget* pnlButtons;
  QMenu* pmItems;
};

// The dimensions of one array type, one row per dimension with its two bounds.
class TfrmIbFbArrayDimensionsList : public TfrmIbFbEditOrderList {
  Q_OBJECT
 public:
  explicit TfrmIbFbArrayDimensionsList(QWidget* owner = nullptr);

  static constexpr int kLowerColumn = 1;
  static constexpr int kUpperColumn = 2;

  const QString& GetText() const { return FText; }
  // Only stores the text; LoadItems builds the rows from it.
  void SetText(const QString& text) { FText = text; }
  QList<TIbFbArrayDimension> GetDimensions() const;
  // The rows and every action: off for an existing field's list.
  void SetListEnabled(bool enabled);

  std::unique_ptr<TfmIbFbOkDialog> CreateItemDialog() override;
  void LoadItemDialog(TfmIbFbOkDialog* dialog, QTreeWidgetItem* node, bool isNew) override;
  void StoreItemDialog(TfmIbFbOkDialog* dialog, QTreeWidgetItem* node, bool isNew) override;
  void LoadItems() override;
  void SaveItems() override;

 private:
  void SetBounds(QTreeWidgetItem* node, int lower, int upper);
  QString FText;
};

// One dimension: its lower and upper bound. OK with the lower bound above the upper keeps the
// dialog open with an error.
class TfmIbFbArrayEditDimension : public TfmIbFbOkDialog {
  Q_OBJECT
 public:
  explicit TfmIbFbArrayEditDimension(QWidget* owner = nullptr);
  QSpinBox* seLowerBound;
  QSpinBox* seUpperBound;
  void DoCloseQuery(bool& canClose) override;
};

// A dimension list with a preview of its text.
class TfmIbFbArrayEditorList : public TfmIbFbPropertyEditor {
  Q_OBJECT
 public:
  explicit TfmIbFbArrayEditorList(QWidget* owner = nullptr);
  TfrmIbFbArrayDimensionsList* frmDimensions;
  QLabel* lbPreview;

  // Stores the text in the list and builds its rows.
  void SetText(const QString& text);
  // The list's rows as text.
  QString GetText();
  void GetDefaultCaption(QString& caption) override;
};

// The localized text of the key; the text itself without a language file.
QString IbFbLocalized(const char* key, const char* text);
// The framed bold label that previews a type or dimension text.
QLabel* NewIbFbPreviewLabel(QWidget* parent);
// A fixed-list combo box of that object name.
QComboBox* NewIbFbCombo(QWidget* parent, const char* name);
