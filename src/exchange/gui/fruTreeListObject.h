#pragma once
// A one-column, read-only list of named objects with pictures; the option frames use it to pick
// the item being edited. Each item carries one object (not owned). GUI thread only.
#include "fruBase.h"

#include <functional>

class QTreeWidget;
class TImageList;

class TfrmTreeListObject : public TfrmBase {
  Q_OBJECT
 public:
  // The pictures come from the list (may be null; not owned).
  explicit TfrmTreeListObject(QWidget* owner = nullptr, const TImageList* images = nullptr);
  ~TfrmTreeListObject() override;

  void AddItem(const QString& text, void* object, int imageIndex);
  void Clear();
  int ItemCount() const;
  QString ItemText(int index) const;
  // The focused item's object, or null.
  void* SelectedObject() const;
  // The focused item's index, or -1.
  int SelectedIndex() const;
  void SelectFirst();
  void SelectIndex(int index);
  // Focuses the first item carrying the object.
  void SelectObject(const void* object);
  // Called when the focused item changes.
  void SetOnFocusChange(std::function<void()> handler) { FOnFocusChange = std::move(handler); }
  QTreeWidget* GetTree() const { return tlObjects; }

 private:
  QTreeWidget* tlObjects;
  const TImageList* FImages;
  std::function<void()> FOnFocusChange;
};
