#pragma once
// The field chooser: a dual list of the fields of one field container (a table or a view), the
// available ones on the left and the included ones on the right, kept in the order the user picks
// them. In qualified mode the included items are shown as "container.field" and items of other
// containers stay on the right when the container changes, so fields of several tables can be
// chosen one table after the other; removing such an item drops it (it is not available here).
//
//   TfrmAddFields* fields = CreateFrame<TfrmAddFields>(parent);
//   fields->SetQualifiedNames(true);
//   fields->SetContainer(table);
//   ... the user moves fields ...
//   for (int i = 0; i < fields->GetSelectedCount(); ++i) use(fields->GetSelectedField(i));
//
// Contract: the container and the fields of included items outlive the frame or the items (the
// frame keeps plain pointers to them). GUI thread only.

#include "fruBase.h"

#include <functional>

class QAction;
class TExtraDualList;
class TMetaDatabase;
class TMetaField;
class TMetaFieldContainer;

class TfrmAddFields : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmAddFields(QWidget* owner = nullptr);
  ~TfrmAddFields() override;

  // Remembers the container and its qualified name, then lists its fields as available. Null
  // empties the available side.
  void SetContainer(TMetaFieldContainer* container);
  TMetaFieldContainer* GetContainer() const { return FContainer; }
  // The prefix of included items in qualified mode: the container's qualified name.
  const QString& GetContainerName() const { return FContainerName; }
  // Prefixes the included items with their container's name (or strips the prefixes, dropping
  // the items of other containers); nothing when unchanged.
  void SetQualifiedNames(bool value);
  bool GetQualifiedNames() const { return FQualifiedNames; }

  // The included fields in order.
  int GetSelectedCount() const;
  TMetaField* GetSelectedField(int index) const;
  // The container's database; null without a container.
  TMetaDatabase* GetDatabase() const;

  TExtraDualList* GetDualList() const { return dlFieldsList; }
  QAction* GetAddFieldAction() const { return aAddField; }
  QAction* GetRemoveFieldAction() const { return aRemoveField; }
  QAction* GetFieldUpAction() const { return aFieldUp; }
  QAction* GetFieldDownAction() const { return aFieldDown; }

  // After every field added to or removed from the included side.
  std::function<void(TfrmAddFields* sender)> OnSelectionChanged;

  void dlFieldsListAddItem(QObject* sender, QString& item);
  void dlFieldsListRemoveItem(QObject* sender, QString& item, bool& addToLeft);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fill();
  // The item's text carries the container's name as its prefix.
  bool HasOwnPrefix(const QString& item) const;
  bool IsIncluded(TMetaField* field) const;

  TExtraDualList* dlFieldsList;
  QAction* aAddField;
  QAction* aRemoveField;
  QAction* aFieldUp;
  QAction* aFieldDown;
  TMetaFieldContainer* FContainer = nullptr;
  QString FContainerName;
  bool FQualifiedNames = false;
};
