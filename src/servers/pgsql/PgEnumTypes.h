#pragma once
// The enum types of a PostgreSQL schema (TPgEnumType) and their labels (TPgEnumTypeValue), read by
// the enum-type and enum-label queries of the catalog query manager (8.3 and later, not on
// EnterpriseDB servers). A new type is written as CREATE TYPE ... AS ENUM with its labels in list
// order; a label added to an existing type becomes ALTER TYPE ... ADD VALUE at the chosen position
// (9.1), a renamed label ALTER TYPE ... RENAME VALUE (10.0). Labels of an existing type can be
// neither dropped nor reordered. Columns of an enum type list its labels as their values.
//
// Labels reach SQL as string literals (quotes doubled), type names as quoted identifiers.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"

#include <QStringList>

class TPgEnumTypeValues;

// Where a new label goes among the labels of an existing type.
enum class TPgEnumValuePosition : quint8 { AtEnd, Before, After };

// The captions of the positions, in their order: "At the end of the list", "Before value",
// "After value".
void FillEnumValuePositionNames(QStringList& strings);

class TPgEnumTypeValue : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TPgEnumTypeValue, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  TPgEnumValuePosition GetPosition() const { return FPosition; }
  void SetPosition(TPgEnumValuePosition value) { FPosition = value; }
  // The existing label the position refers to.
  const QString& GetNeighbour() const { return FNeighbour; }
  void SetNeighbour(const QString& value) { FNeighbour = value; }

  // The label as a string literal.
  QString GetDisplayName(int mode) override;
  bool CanRename() override { return IsNew() || IsServerVersion(10, 0, 0, 0); }
  bool CanDrop() override { return IsNew(); }
  bool CanEdit() override { return IsNew(); }
  // ALTER TYPE ... ADD VALUE (runs outside a transaction).
  void GetCreateScript(QString& text) override;
  void GetRenameScript(QString& text) override;
  bool UseTransaction() override { return false; }
  bool UsesOwnScriptGenerator() override { return false; }

 private:
  TPgEnumValuePosition FPosition = TPgEnumValuePosition::AtEnd;
  QString FNeighbour;
};

class TPgEnumTypeValues : public TMetaObjectList {
  VG_OBJECT(TPgEnumTypeValues, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  // While the type is new its labels form a free, ordered grid list.
  bool IsPositionSignificant() override { return IsTypeNew(); }
  bool IsGridEditable() override { return IsTypeNew(); }
  bool CanAcceptItems() override;

 private:
  bool IsTypeNew();
};

class TPgEnumType : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    // The labels.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TPgEnumType, TMetaObject)
 public:
  explicit TPgEnumType(TVGObject* parent = nullptr);
  ~TPgEnumType() override;
  TPgEnumTypeValues* GetLabels() const { return FLabels.get(); }
  // The labels the server has (not new ones), in list order.
  void GetExistingValueNames(QStringList& strings);

  bool CanRename() override { return IsNew() || IsServerVersion(9, 1, 0, 0); }
  bool CanChangeOwner() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TYPE"); }
  // "CREATE TYPE name AS ENUM\r\n  ('a', 'b');"
  void GetDefinition(QString& text) override;
  void Assign(TObject* source) override;

 private:
  TOwned<TPgEnumTypeValues> FLabels;
};

class TPgEnumTypes : public TMetaObjectList {
  VG_OBJECT(TPgEnumTypes, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};
