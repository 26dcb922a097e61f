#pragma once
// The pending changes of a metadata object: what an editor changed since the object was loaded,
// kept until the object is saved (its apply script is built from them) or its changes are cancelled.

#include "uObject.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

// Change kinds: the members of an object's change set (0..7).
enum : int {
  // A rename is pending: only the set member, no item.
  ckRename = 1,
  // A property changed: an item with the property's detail code.
  ckProperty = 2,
  // A statement the server class adds to the apply script: an item with the SQL and detail 0.
  ckScript = 5,
};

// Detail codes of property changes used by the framework's classes (server classes add theirs).
enum : int {
  // A property without a code of its own.
  mdChanged = 1,
  mdComment = 3,
  mdOwner = 4,
  // The default value of a field.
  mdDefault = 5,
  // The not-null, primary-key or auto-increment flag of a field.
  mdFieldFlags = 6,
  // The query text of a view, the body of a routine.
  mdBody = 8,
  // The enabled flag of an index.
  mdEnabled = 12,
};

// Purposes of a kind's statement keyword (GetTypeKeyword); server kinds use further codes (2, 4).
enum : int {
  // Messages, and the ALTER statements sub-objects build on their owner.
  kpGeneral = 0,
  kpGrant = 1,
  kpComment = 3,
  kpDrop = 5,
};

// One pending change.
class TModifyItem : public TObject {
  VG_CLASS(TModifyItem, TObject)
 public:
  TModifyItem(int kind, const QString& text, int detail) : Kind(quint8(kind)), Text(text), Detail(detail) {}

  quint8 Kind;
  // The object's name at the time of the change, or the SQL of a script item.
  QString Text;
  // What changed; 0 for a script item.
  qint32 Detail;
  // Set while an ALTER script is built, once a statement covers this change.
  bool Handled = false;
};

class TModifyList : public TObject {
  VG_CLASS(TModifyList, TObject)
 public:
  TModifyList() = default;
  ~TModifyList() override;

  // True when no identical item (same kind, same text exactly, same detail) exists and the kind is
  // neither 0 nor 7.
  virtual bool ShouldRecord(int kind, const QString& text, int detail);

  // The index of the new item; -1 when ShouldRecord refuses it.
  int Add(int kind, const QString& text, int detail);
  // The first identical item, or null.
  TModifyItem* Find(int kind, const QString& text, int detail) const;
  bool HasDetail(int detail) const;
  int GetKind(int index) const { return GetModifyItem(index)->Kind; }
  TModifyItem* GetModifyItem(int index) const;
  int Count() const { return int(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  void Delete(int index);
  void Clear() { FItems.clear(); }

  // Every item with the detail becomes handled.
  void MarkDetailHandled(int detail);
  void MarkDetailsHandled(std::initializer_list<int> details);
  // Every item becomes not handled.
  void ClearHandled();

 private:
  std::vector<std::unique_ptr<TModifyItem>> FItems;
};
