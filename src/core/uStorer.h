#pragma once
// The storage tree: the neutral in-memory form of everything the program stores (project files,
// option collections, connection options, snippets, recent lists). Writers and readers of a
// medium (XML, settings) turn a tree into their form and back; objects that can put themselves
// into a node implement IStoreRestore. Also the table of data file formats of the file dialogs.

#include "uPropertySuite.h"

#include <QString>

#include <memory>
#include <vector>

class TStorageItemVisitor;

// One node: a name, a text value, its properties and its children, which it owns. Freeing and
// copying walk the tree without recursion, so a tree of any depth can be freed and copied.
// A node carries either a value or children, never both: adding a child empties the value and
// setting a different value frees the children. Properties live beside either.
class TStorageItem : public TObject {
  VG_CLASS(TStorageItem, TObject)
 public:
  // A root node; children are made with AddChild, which sets their parent.
  explicit TStorageItem(const QString& name = QString(), const QString& value = QString());
  ~TStorageItem() override;

  const QString& GetName() const { return FName; }
  void SetName(const QString& name) { FName = name; }
  const QString& GetValue() const { return FValue; }
  // A text that differs from the current value (case-sensitive) is stored and frees all
  // children; an equal text changes nothing.
  void SetValue(const QString& value);
  TPropertySuite* GetProperties() const { return FProperties.get(); }
  // The node that created this one through AddChild, or nullptr for a root.
  TStorageItem* GetParent() const { return FParent; }

  // Appends a new child (no check for an existing name) and empties this node's value.
  TStorageItem* AddChild(const QString& name, const QString& value = QString());
  int GetChildCount() const { return static_cast<int>(FChildren.size()); }
  // 0-based; an index outside the list raises EListError.
  TStorageItem* GetChild(int index) const;
  // The first child whose name equals the argument ignoring letter case, or nullptr.
  TStorageItem* FindChild(const QString& name) const;
  // The found child's value (even when empty), else the default.
  QString GetChildValue(const QString& name, const QString& defaultValue = QString()) const;

  bool HasValue() const { return !FValue.isEmpty(); }
  // No children and no value; properties are not considered.
  bool IsEmpty() const { return FChildren.empty() && FValue.isEmpty(); }
  // Frees the children, empties the value and clears the properties; the name stays.
  void Clear();
  // A deep copy of another node (name, properties, value, children); this node keeps its own
  // parent. nullptr leaves the node cleared; any other class raises EConvertError.
  void Assign(const TObject* source);
  // Hands this node to the visitor's Visit; the visitor decides whether to descend.
  void Accept(TStorageItemVisitor* visitor);

 private:
  TStorageItem(const QString& name, const QString& value, TStorageItem* parent);
  void CopyFrom(const TStorageItem& source);
  void FreeChildren();
  bool IsAncestorOf(const TStorageItem* node) const;

  QString FName;
  QString FValue;
  std::unique_ptr<TPropertySuite> FProperties;
  TStorageItem* FParent = nullptr;
  std::vector<std::unique_ptr<TStorageItem>> FChildren;
};

// Base of the tree walkers. A walk is pre-order: Accept hands a node to Visit, and a Visit
// that wants the subtree calls VisitChildren.
class TStorageItemVisitor : public TObject {
  VG_CLASS(TStorageItemVisitor, TObject)
 public:
  virtual void Visit(TStorageItem* item);
  // Calls Accept of each child of the item in order with this visitor.
  void VisitChildren(TStorageItem* item);
};

// An object that writes its state into a storage node and reads it back. Each implementer
// chooses its property names and child nodes; by convention it writes a property only when
// the value differs from its default and reads every property with its default.
class IStoreRestore {
 public:
  virtual ~IStoreRestore() = default;
  virtual void Store(TStorageItem* item) = 0;
  virtual void Restore(TStorageItem* item) = 0;
};

// The data file formats of the export, import, logging and extension dialogs, in table order.
enum class TDataFileFormat {
  Xls,
  Xlsx,
  Mdb,
  Accdb,
  Doc,
  Docx,
  Rtf,
  Html,
  Pdf,
  Txt,
  Csv,
  Dif,
  Slk,
  Tex,
  Xml,
  Dbf,
  Ods,
  Odt,
  Log,
  Dll,
  Json,
};
inline constexpr int DataFileFormatCount = static_cast<int>(TDataFileFormat::Json) + 1;

// The first format whose extension (no leading dot) equals the argument ignoring letter case;
// an unknown extension raises Exception "Unknown file extension".
TDataFileFormat FindDataFormatByExtension(const QString& extension);
QString GetDataFormatExtension(TDataFileFormat format);
// The file-dialog filter: description/pattern pairs separated by "|"; withAllFiles appends
// "|All files (*.*)|*.*".
QString GetDataFormatFilter(TDataFileFormat format, bool withAllFiles);
