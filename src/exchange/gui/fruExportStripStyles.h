#pragma once
// The list of strip styles of an export format (styles that alternate by row or column) with its
// tool bar: add, delete, move up and down, and load and save through the owner's handlers, and the
// strip type. The list edits a collection it does not own through IStripStyleList; every change
// rebuilds the list, whose items are named "STYLE_1", "STYLE_2", ... GUI thread only.
#include "fruBase.h"

#include <functional>
#include <vector>

class QAction;
class QBoxLayout;
class QRadioButton;
class TImageList;
class TStripStyles;
class TfrmTreeListObject;

// A collection of strip styles, seen by position.
class IStripStyleList {
 public:
  virtual ~IStripStyleList() = default;
  virtual int Count() const = 0;
  virtual void* Item(int index) = 0;
  virtual void Append() = 0;
  virtual void Delete(int index) = 0;
  virtual void Move(int from, int to) = 0;
};

// The styles of a writer's vector; items are the vector's elements.
template <typename T>
class TVectorStripStyleList : public IStripStyleList {
 public:
  explicit TVectorStripStyleList(std::vector<T>* styles) : FStyles(styles) {}
  int Count() const override { return int(FStyles->size()); }
  void* Item(int index) override { return &(*FStyles)[size_t(index)]; }
  void Append() override { FStyles->emplace_back(); }
  void Delete(int index) override { FStyles->erase(FStyles->begin() + index); }
  void Move(int from, int to) override {
    T style = (*FStyles)[size_t(from)];
    FStyles->erase(FStyles->begin() + from);
    FStyles->insert(FStyles->begin() + to, style);
  }

 private:
  std::vector<T>* FStyles;
};

// The office formats' strip styles; items are TStyle objects.
class TOfficeStripStyleList : public IStripStyleList {
 public:
  explicit TOfficeStripStyleList(TStripStyles* styles) : FStyles(styles) {}
  int Count() const override;
  void* Item(int index) override;
  void Append() override;
  void Delete(int index) override;
  void Move(int from, int to) override;

 private:
  TStripStyles* FStyles;
};

// Asks for a style file to read (the filter as TFileDialogRequest takes it, the default extension)
// and reads it with load; a warning names the file and the keys load answers as defaulted, an
// error is shown with its message. True when the file was read.
bool LoadStyleFileAsked(QWidget* parent, const QString& filter, const QString& extension,
                        const std::function<QStringList(const QString&)>& load);
// Asks for a file name to save under and saves with save (an error is shown). True when saved.
bool SaveStyleFileAsked(QWidget* parent, const QString& filter, const QString& extension,
                        const std::function<void(const QString&)>& save);

// Adds the row with "Reset Item" and "Reset All" (at its right) under a style editor.
void AddResetButtons(QWidget* parent, QBoxLayout* layout, std::function<void()> resetItem,
                     std::function<void()> resetAll);

class TfrmExportStripStyles : public TfrmBase {
  Q_OBJECT
 public:
  // The list is owned by the frame; the collection behind it is not.
  TfrmExportStripStyles(QWidget* owner, int itemImageIndex, const TImageList* images,
                        std::unique_ptr<IStripStyleList> list);
  ~TfrmExportStripStyles() override;

  // 0 none, 1 columns, 2 rows.
  int GetStripType() const;
  void SetStripType(int type);
  // The focused style, or null.
  void* SelectedStyle() const;
  int SelectedIndex() const;
  void RefreshList();
  // Hides or shows "Load style", "Save style" and their separator.
  void SetFileButtonsVisible(bool visible);

  void SetOnLoad(std::function<void()> handler) { FOnLoad = std::move(handler); }
  void SetOnSave(std::function<void()> handler) { FOnSave = std::move(handler); }
  void SetOnSelectionChange(std::function<void()> handler) { FOnSelectionChange = std::move(handler); }

  // The tool bar's actions.
  void AddStyle();
  void DeleteStyle();
  void MoveStyle(int delta);
  QAction* GetAction(const QString& text) const;
  TfrmTreeListObject* GetList() const { return FList; }

 private:
  void UpdateButtons();
  void SelectionChanged();

  std::unique_ptr<IStripStyleList> FStyles;
  int FImageIndex;
  bool FRefreshing = false;
  TfrmTreeListObject* FList;
  QAction* acAdd;
  QAction* acDelete;
  QAction* acUp;
  QAction* acDown;
  QAction* acSeparator;
  QAction* acLoad;
  QAction* acSave;
  QRadioButton* rbNone;
  QRadioButton* rbCol;
  QRadioButton* rbRow;
  std::function<void()> FOnLoad;
  std::function<void()> FOnSave;
  std::function<void()> FOnSelectionChange;
};
