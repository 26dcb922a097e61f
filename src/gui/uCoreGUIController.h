#pragma once
// GUI controllers: they bind a collection of framework objects to a grid. A controller keeps an
// in-memory work table with one row per accepted object (the row's "object" field holds the
// object), describes the grid's columns and bands, and keeps table and objects in step: a posted
// row is written back into its object (a row appended in the grid first gets a new collection
// item), a deleted row deletes its object, and a change of the collection rebuilds the rows while
// keeping the current object current. Listeners of the change notifier hear of moves and changes.
//
// Subclasses add the fields and columns of their object kind through the virtual operations; they
// are called once the whole object exists, so a controller is made with CreateGuiController, never
// with a bare constructor.
//
// Contract: the collection outlives the controller or is replaced (SetCollection) before it goes;
// the objects in the rows are the collection's, a row never owns one. GUI thread only.

#include "BandInfoList.h"
#include "uAccepter.h"
#include "uColumnInfo.h"
#include "uCoreObject.h"
#include "uDataSet.h"
#include "uLocalizer.h"
#include "uObjectCollection.h"

#include <QHash>

#include <functional>
#include <memory>

// Where the current row was: its object, only compared, never used (it may be gone by the time the
// bookmark is looked up).
class TGUIControllerBookmark : public TObject {
  VG_CLASS(TGUIControllerBookmark, TObject)
 public:
  explicit TGUIControllerBookmark(TCoreObject* object) : Object(object) {}
  TCoreObject* Object;
};

class TCoreGuiController : public TCoreObject {
  VG_CLASS(TCoreGuiController, TCoreObject)
 public:
  // A null accepter accepts every object; the localizer is required. The collection is bound by
  // AfterConstruction.
  TCoreGuiController(IObjectCollection* collection, ILocalizerPtr localizer, IObjectAccepterPtr accepter);
  ~TCoreGuiController() override;

  // Fields, bands and columns, then the collection and its rows. Once, by CreateGuiController.
  void AfterConstruction();

  // Null binds the empty collection. Another collection than the current one is bound and shown.
  void SetCollection(IObjectCollection* collection);
  IObjectCollection* GetCollection() const { return FCollection; }
  // Null accepts every object. Takes effect with the next Refresh.
  void SetAccepter(IObjectAccepterPtr accepter);

  // Rebuilds the rows, keeping the current object current when it is still shown.
  void Refresh();
  // Reloads the row of the object, if it has one; the current row stays.
  void RefreshObject(TCoreObject* object);

  // The current row's object; null when there are no rows.
  TCoreObject* GetCurrentObject() const;
  bool IsEmpty() const;
  // Makes the object's row current; false when it has none.
  bool LocateObject(TCoreObject* object);

  TDataSet* GetTable() const { return FTable.get(); }
  TField* GetObjectField() const { return FObjectField; }
  TField* GetDefaultImageField() const { return FDefaultImageField; }
  // The object a value of the "object" field stands for.
  static TCoreObject* ObjectOfValue(const QVariant& value);

  // --- Columns and bands
  // A description for the field: its display label as caption, the band (the default band when
  // null), width -1 for a default by type, position 0 after the others.
  TColumnInfo* AddColumn(TField* field, int width = -1, int position = 0, TBandInfo* band = nullptr);
  TColumnInfo* AddEditableColumn(TField* field, int width = -1, int position = 0);
  TColumnInfo* AddComboColumn(TField* field, bool dropDownListOnly, const QStringList& items);
  TColumnInfo* AddHiddenColumn(TField* field);
  // Compared without regard to case; null when there is none.
  TColumnInfo* FindColumn(const TField* field) const;
  TColumnInfo* FindColumn(const QString& fieldName) const;
  // The column shows an image whose index comes from the image field; the field gets a hidden
  // column.
  void SetColumnImageField(const QString& columnName, TField* imageField);
  // The image field of the column; empty when it shows none.
  QString GetColumnImageField(const QString& columnName) const;
  // Takes effect when the columns are made: call it from InitController.
  void SetDefaultImage(const QString& columnName, int imageIndex);
  TBandInfo* AddBand(const QString& caption, bool fixedLeft = false, bool visible = true);
  int GetBandCount() const { return FBands.GetCount(); }
  TBandInfo* GetBand(int index) { return FBands.GetItem(index); }
  int IndexOfBand(const TBandInfo* band) const { return FBands.IndexOf(band); }
  TBandInfo* GetDefaultBand() const { return FDefaultBand; }
  int GetColumnCount() const { return FColumns->GetCount(); }
  TColumnInfo* GetColumn(int index) const { return FColumns->GetItem(index); }
  TColumnInfoList* GetColumns() const { return FColumns.get(); }

  // --- Updates and notification
  // Nestable; the first disables the table's controls, the last enables them again. Every
  // EndUpdate ends with NotifyChanged.
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }
  // DoChanged; then, when not updating and the controls are enabled, the change notifier.
  void NotifyChanged();
  TMultiNotifier* GetChangeNotifier() { return &FChangeNotifier; }

  // The only ways rows are written.
  void AppendRow(TCoreObject* object);
  void LoadRow(TCoreObject* object);
  void SaveRow(TCoreObject* object);

 protected:
  virtual void DoChanged() {}
  // Before the table exists.
  virtual void InitController() {}
  virtual void CreateFields();
  virtual void CreateBands();
  virtual void CreateColumns();
  // The object into the current row (the table is in edit or insert mode).
  virtual void LoadRecord(TCoreObject* object);
  // The posted current row back into the object.
  virtual void SaveRecord(TCoreObject*) {}
  virtual bool AcceptsObject(TCoreObject*) { return true; }
  virtual std::unique_ptr<TGUIControllerBookmark> CreateBookmark();
  virtual bool GotoBookmark(TGUIControllerBookmark* bookmark);
  virtual QString GetDefaultBandCaption() { return QStringLiteral("Default"); }

  QString Localize(const QString& key, const QString& text) const;
  ILocalizerPtr GetLocalizer() const { return FLocalizer; }
  // Makes the first row whose field value satisfies the test current; false when none does.
  bool LocateRow(const TField* field, const std::function<bool(const QVariant&)>& test);

 private:
  void CollectionChanged(TObject* sender);
  void TableBeforeDelete(TDataSet* table);
  void TableAfterScroll(TDataSet* table);
  void TableAfterPost(TDataSet* table);
  // Posts the row being edited even when filling it failed, then raises that failure.
  void EditRow(const std::function<void()>& fill);

  ILocalizerPtr FLocalizer;
  IObjectAccepterPtr FAccepter;
  IObjectCollection* FCollection;
  IObjectCollection* FKeptCollection;
  int FUpdateCount = 0;
  TMultiNotifier FChangeNotifier;
  std::unique_ptr<TColumnInfoList> FColumns;
  TBandInfoList FBands;
  TBandInfo* FDefaultBand = nullptr;
  TOwned<TDataSet> FTable;
  TField* FObjectField = nullptr;
  TField* FDefaultImageField = nullptr;
  QString FDefaultImageColumn;
  int FDefaultImageIndex = -1;
  QHash<QString, QString> FImageFields;  // column name in lower case -> image field name
  bool FConstructed = false;
};

// A new controller of the class T, constructed and bound to its collection.
template <typename T, typename... Args>
TOwned<T> CreateGuiController(Args&&... args) {
  static_assert(std::is_base_of_v<TCoreGuiController, T>);
  TOwned<T> controller(new T(std::forward<Args>(args)...));
  controller->AfterConstruction();
  return controller;
}
