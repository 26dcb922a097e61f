#pragma once
// A GUI controller over a framework object list (TVGObjectList): one row per object with its name
// (or qualified name) and image, bookmarks that find an object again by name after its list was
// rebuilt (a refresh of the metadata makes new objects), and an adapter that lets the core
// controller consume the list as an item collection. The object selection frame and the object
// collection frame build on it.
//
//   TOwned<TVGObjectList> tables = ...;
//   auto controller = CreateGuiController<TVGObjectListGUIController>(tables.get(), true, nullptr,
//   localizer);
//
// Contract: the list outlives the controller (or the controller is given another collection first);
// the rows never own their objects. Whether a name typed into the grid renames the object is the
// subclass's choice (CanEditNames): pickers of database objects must not rename them. GUI thread only.

#include "VGObjects.h"
#include "uCoreGUIController.h"

#include <memory>

// The list as the item collection a core controller consumes; the list's changes fire the
// adapter's notifier.
class TVGObjectListToObjectCollectionAdapter : public TObject, public IObjectCollection {
  VG_CLASS(TVGObjectListToObjectCollectionAdapter, TObject)
 public:
  // The list is required.
  explicit TVGObjectListToObjectCollectionAdapter(TVGObjectList* list);
  ~TVGObjectListToObjectCollectionAdapter() override;

  TCoreObject* GetItem(int index) override { return FList->GetItem(index); }
  TMultiNotifier* GetNotifier() override { return FNotifier.get(); }
  int GetCount() override { return FList->GetCount(); }
  // A new item of the list's item class, added to it.
  TCoreObject* AddNew() override { return FList->AddNew(); }
  // Anything but a TVGObject of the list is an internal error.
  void Remove(TCoreObject* object) override;
  TVGObjectList* GetList() const { return FList; }

 private:
  void ListChanged(TVGObjectList* list, TVGObject* item);

  TVGObjectList* FList;
  std::unique_ptr<TMultiNotifier> FNotifier;
};

// The row's object (only compared), its name and, where the rows show it, its container: to find a
// rebuilt object of the same name in the same schema (two schemas may hold tables of one name).
class TVGObjectListGUIControllerBookmark : public TGUIControllerBookmark {
  VG_CLASS(TVGObjectListGUIControllerBookmark, TGUIControllerBookmark)
 public:
  TVGObjectListGUIControllerBookmark(TCoreObject* object, const QString& name, const QString& container = {})
      : TGUIControllerBookmark(object), Name(name), Container(container) {}
  QString Name;
  QString Container;
};

namespace vg_object_list_gui_controller_detail {
// Made before the controller's base, which keeps a pointer to the adapter.
struct TAdapterHolder {
  explicit TAdapterHolder(TVGObjectList* list);
  std::unique_ptr<TVGObjectListToObjectCollectionAdapter> Adapter;
};
}  // namespace vg_object_list_gui_controller_detail

class TVGObjectListGUIController : private vg_object_list_gui_controller_detail::TAdapterHolder,
                                   public TCoreGuiController {
  VG_CLASS(TVGObjectListGUIController, TCoreGuiController)
 public:
  // A null list binds no collection; a null accepter accepts every object; the localizer is
  // required. With display names the name cell shows the qualified name.
  TVGObjectListGUIController(TVGObjectList* list, bool useDisplayNames, IObjectAccepterPtr accepter,
                             ILocalizerPtr localizer);
  ~TVGObjectListGUIController() override;

  TVGObjectList* GetList() const { return Adapter ? Adapter->GetList() : nullptr; }
  TField* GetNameField() const { return FNameField; }
  TField* GetImageField() const { return FImageField; }
  // Null unless the subclass shows containers and kinds.
  TField* GetContainerField() const { return FContainerField; }
  TField* GetTypeField() const { return FTypeField; }
  // The controller's own accepter (never null).
  const IObjectAccepterPtr& GetAccepter() const { return FAccepter; }

 protected:
  virtual bool CanEditNames() { return true; }
  // For CreateFields of subclasses whose rows show each object's container (its parent's name)
  // and kind: the string fields "container" and "object_type", filled for every row and kept by
  // bookmarks (two schemas may hold objects of one name).
  void CreateContainerAndTypeFields();

  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;
  void SaveRecord(TCoreObject* object) override;
  std::unique_ptr<TGUIControllerBookmark> CreateBookmark() override;
  bool GotoBookmark(TGUIControllerBookmark* bookmark) override;

 private:
  bool FUseDisplayNames;
  IObjectAccepterPtr FAccepter;
  TField* FNameField = nullptr;
  TField* FImageField = nullptr;
  TField* FContainerField = nullptr;
  TField* FTypeField = nullptr;
};
