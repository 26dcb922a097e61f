#pragma once
// The stored settings of a database profile. A TConnectInfo holds the items of one profile's
// connections and a default object of the class the profile code hands it; each server module
// derives its own item class (GetItemClass) and adds its settings there. The profile property
// frames read and write the items.

#include "Persistent.h"
#include "uColors.h"
#include "uObject.h"

#include <QString>

#include <memory>
#include <vector>

class TConnectInfo;
class TConnectionOptions;

// The class of a profile's default object, as the profile code gives it: a virtual constructor
// without arguments, a class-level value the connect info keeps, and the class-level answer that
// an item takes as RefreshOnDemand when it is reset.
class TConnectInfoDefaultsMeta {
 public:
  virtual ~TConnectInfoDefaultsMeta() = default;
  virtual TObject* Create() const = 0;
  virtual int GetClassValue() const { return 0; }
  virtual bool GetRefreshOnDemand(int a, int b) const = 0;
};
using TConnectInfoDefaultsClass = const TConnectInfoDefaultsMeta*;

// The stored settings of one database profile connection.
class TConnectItem : public TPersistent {
  Q_OBJECT
  VG_CLASS(TConnectItem, TPersistent)
 public:
  explicit TConnectItem(TConnectInfo* owner = nullptr);
  ~TConnectItem() override;

  // From another connect item: the prompt, keep-alive, auto-connect and system-object switches,
  // both texts, the database name, the owned-objects switch, the reset flag, RefreshOnDemand and
  // both colours; not the owner and not the name-case switches. Other sources raise EConvertError.
  void Assign(const TPersistent* source) override;
  // The reset flag cleared, RefreshOnDemand as the owner's default class answers for (a, b)
  // (False without owner), ProfileColor "none" and the second colour "default".
  virtual void Reset(int a, int b);

  TConnectInfo* GetOwner() const { return FOwner; }

  bool LoginPrompt = false;
  bool KeepAlive = false;
  bool AutoConnect = false;
  QString Text1;
  QString Text2;
  bool ShowSystemObjects = false;
  // The database the connection opens, and whether only the login's own objects are listed.
  QString DatabaseName;
  bool RetrieveOnlyOwnedObjects = false;
  // How names of new objects are cased; both False: as typed.
  bool UpperCaseNewNames = false;
  bool LowerCaseNewNames = false;
  bool ResetFlag = false;
  // The profile does not refresh the whole database at once.
  bool RefreshOnDemand = false;
  TColor ProfileColor;
  TColor SecondColor;

 private:
  TConnectInfo* FOwner;
};

using TConnectItemClass = TMetaClass<TConnectItem, TConnectInfo*>;

class TConnectInfo : public TObject {
  VG_CLASS(TConnectInfo, TObject)
 public:
  // The virtual constructor: an empty owning item list, the default object made by the class's
  // virtual constructor, the class's value, counter 0. A missing class fails an assertion.
  explicit TConnectInfo(TConnectInfoDefaultsClass defaultsClass);
  ~TConnectInfo() override;

  virtual TConnectItemClass GetItemClass() const;
  // A hook for the server modules; nothing here.
  virtual void Changed() {}
  // Frees the item when the list holds it.
  virtual void RemoveItem(TConnectItem* item);
  // Frees every item.
  virtual void Clear();

  // A new item of GetItemClass owned by the list.
  TConnectItem* AddItem();
  int GetCount() const { return int(FItems.size()); }
  TConnectItem* GetItem(int index) const { return FItems.at(size_t(index)).get(); }

  // The connection options the items describe; null until set (owned).
  TConnectionOptions* GetConnectionOptions() const { return FConnectionOptions.get(); }
  void SetConnectionOptions(std::unique_ptr<TConnectionOptions> value);

  TConnectInfoDefaultsClass GetDefaultsClass() const { return FDefaultsClass; }
  TObject* GetDefaultObject() const { return FDefaultObject.get(); }
  int GetClassValue() const { return FClassValue; }
  int GetCounter() const { return FCounter; }
  void SetCounter(int value) { FCounter = value; }

 private:
  std::vector<std::unique_ptr<TConnectItem>> FItems;
  TConnectInfoDefaultsClass FDefaultsClass;
  std::unique_ptr<TObject> FDefaultObject;
  std::unique_ptr<TConnectionOptions> FConnectionOptions;
  int FClassValue = 0;
  int FCounter = 0;
};
