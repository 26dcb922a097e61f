#pragma once
// The report wizard's object selector: a drop-down list of the objects of one class found below a root object
// (the tables of a database over all its schemas, the databases of a host), of which the user
// picks one. Only objects already loaded are offered; an accept filter may refuse some of them.
//
//   TfrmReportObjectSelector* selector = CreateFrame<TfrmReportObjectSelector>(page);
//   selector->SetObjectClass(TMetaTable::ClassRef());
//   selector->SetRootObject(database);
//   selector->Refresh();
//   selector->SetSelectedObject(table);
//
// Contract: the root and the listed objects outlive the selector or it is cleared first. GUI
// thread only.

#include "VGObjects.h"
#include "fruBase.h"

#include <functional>
#include <vector>

class QComboBox;

class TfrmReportObjectSelector : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmReportObjectSelector(QWidget* owner = nullptr);
  ~TfrmReportObjectSelector() override;

  void SetObjectClass(TVGObjectClass cls) { FObjectClass = cls; }
  void SetRootObject(TVGObject* root) { FRoot = root; }
  // (object, accept): clearing accept leaves the object out.
  void SetAcceptFilter(std::function<void(TVGObject* object, bool& accept)> filter) { FFilter = std::move(filter); }
  // Empties the list and forgets root, class and filter.
  void Clear();
  // Lists the objects of the class below the root anew; the selection stays when still listed.
  void Refresh();
  TVGObject* GetSelectedObject() const;
  // Lists the object too (at the end) when it is not listed yet.
  void AddObject(TVGObject* object);
  // Selects the object when it is listed (without the change event); false otherwise.
  bool SetSelectedObject(TVGObject* object);
  int GetObjectCount() const { return int(FObjects.size()); }
  TVGObject* GetObject(int index) const { return FObjects.at(size_t(index)); }
  QComboBox* GetComboBox() const { return cbObjects; }

  // The user chose another object.
  std::function<void(TVGObject* object)> OnChange;

 private:
  void Collect(TVGObject* object, int depth);

  QComboBox* cbObjects;
  TVGObjectClass FObjectClass;
  TVGObject* FRoot = nullptr;
  std::function<void(TVGObject*, bool&)> FFilter;
  std::vector<TVGObject*> FObjects;
  bool FUpdating = false;
};
