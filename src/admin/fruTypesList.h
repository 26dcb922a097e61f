#pragma once
// The list of the kinds of objects under one root object (a database: its tables, views,
// procedures ...) with two switches per kind: "Selected" (the kind takes part) and "Individual
// Page" (the kind gets a page of its own). A report wizard lets the user choose with it what goes
// into a report and keeps the choice as lists of excluded classes. An individual page implies the
// selection: switching "Selected" off switches the page off, switching the page on selects.
//
//   TfrmTypesList* kinds = CreateFrame<TfrmTypesList>(page);
//   kinds->SetRootObject(database);
//   kinds->ApplyExclusions(storedPages, storedSelection);
//   ...
//   kinds->GetExclusions(pages, selection);
//
// Contract: the root object outlives the frame (or is replaced first). GUI thread only.

#include "VGObjects.h"
#include "fruBase.h"
#include "uDataSet.h"

#include <functional>
#include <memory>
#include <vector>

class TfrmcxGrid;
class TColumnInfoList;

class TfrmTypesList : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmTypesList(QWidget* owner = nullptr);
  ~TfrmTypesList() override;

  // Stores the root and lists its kinds anew.
  void SetRootObject(TVGObject* root);
  TVGObject* GetRootObject() const { return FRootObject; }
  // Both switches of every kind on (resp. off); the current kind stays current.
  void SelectAll();
  void ClearAll();
  // A kind's page (resp. selection) is on exactly when its class derives from none of the classes.
  void ApplyExclusions(const TVGClassList& pageExclusions, const TVGClassList& selectionExclusions);
  // The classes of the kinds whose page (resp. selection) is off, in list order.
  void GetExclusions(TVGClassList& pageExclusions, TVGClassList& selectionExclusions);

  // The kinds in list order, and the state of a kind's switches.
  int GetKindCount();
  QString GetKindCaption(int index);
  TVGObjectClass GetKindClass(int index);
  bool IsSelected(int index);
  bool HasIndividualPage(int index);
  // Sets a switch as the user's check box does (the rules above apply).
  void SetSwitch(int index, bool individualPage, bool value);

  TfrmcxGrid* GetGrid() const { return grTypes; }
  TDataSet* GetTable() { return &mtTypes; }

  // (class, accept): clearing accept leaves the kind out.
  std::function<void(TVGObjectClass cls, bool& accept)> OnFilterClass;

 private:
  void FillKinds();
  void AddKind(TVGClassList& classes, std::vector<TVGObjectList*>& lists, TVGObjectList* list);
  void TableBeforePost(TDataSet* table);
  // Runs the change on every record, the current one kept, the grid's updates suspended.
  void ForEachRecord(const std::function<void()>& change);
  void GoTo(int index);
  TVGObjectClass ClassOfCurrent() const;

  TfrmcxGrid* grTypes;
  std::unique_ptr<TColumnInfoList> FColumns;
  TDataSet mtTypes;
  TField* FType;
  TField* FTypeData;
  TField* FImageIndex;
  TField* FIndivPage;
  TField* FSelected;
  // The record's "TypeData" indexes this list; -1 where a kind has no metadata class.
  std::vector<TVGObjectClass> FClasses;
  TVGObject* FRootObject = nullptr;
  bool FLoading = false;
};
