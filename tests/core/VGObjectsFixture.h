/*
 * Supplies the objects, lists and helpers that the core tests share. Each parent object creates
 * its child list in the constructor, registers it with AddChildList and keeps it in an owning
 * member, while each list fixes the class of its items so that AddNew creates the right type. The
 * helpers fill such a tree by name, turn a list or an exception into text that can be compared,
 * and record change notices.
 */
#pragma once
// A small object model for the tests of the framework objects: a database holds schemas, a schema
// tables, a table fields; each level has its list class and display properties.

#include "VGObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace vgfixture {

// Display properties with a type name and images of their own.
template <int ImageBase>
struct TNamedMethods : TVGDisplayProperties::TClassMethods {
  // The base tells the classes apart and the kind is added to it: a table, with base 200, gives
  // 203 for kind 3.
  int GetImageIndex(int kind) const override { return ImageBase + kind; }
};

class TFieldDisplayProperties : public TVGDisplayProperties {
 public:
  struct TClassMethods : TNamedMethods<100> {
    QString GetTypeName() const override { return QStringLiteral("Field"); }
  };
  VG_DISPLAY_PROPERTIES(TFieldDisplayProperties, TVGDisplayProperties)
 public:
  using TVGDisplayProperties::TVGDisplayProperties;
};

class TTableDisplayProperties : public TVGDisplayProperties {
 public:
  struct TClassMethods : TNamedMethods<200> {
    QString GetTypeName() const override { return QStringLiteral("Table"); }
  };
  VG_DISPLAY_PROPERTIES(TTableDisplayProperties, TVGDisplayProperties)
 public:
  using TVGDisplayProperties::TVGDisplayProperties;
  // Colour and style differ from the usual window text, so a test can see that a font was really
  // set from here.
  TColor GetTextColor() override { return clNavy; }
  TFontStyles GetFontStyle() override { return fsBold; }
};

class TTablesDisplayProperties : public TVGObjectListDisplayProperties {
 public:
  struct TClassMethods : TVGObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Tables"); }
  };
  VG_DISPLAY_PROPERTIES(TTablesDisplayProperties, TVGObjectListDisplayProperties)
 public:
  using TVGObjectListDisplayProperties::TVGObjectListDisplayProperties;
};

class TTestField : public TVGObject {
 public:
  struct TClassMethods : TVGObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TFieldDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TTestField, TVGObject)
 public:
  using TVGObject::TVGObject;
  QString DataType = QStringLiteral("INTEGER");
  QString GetPropertyText(const QString& name, bool forDisplay) override {
    // The name must match in exact small letters. Any other property is left to the base class.
    return name == QLatin1String("datatype") ? DataType : TVGObject::GetPropertyText(name, forDisplay);
  }
  void Assign(TObject* source) override {
    TVGObject::Assign(source);
    // The cast gives null for a source that is not a field, and the data type then stays as it is.
    // The base Assign has run before, so an error it raises leaves the type untouched too.
    if (auto* field = dynamic_cast<TTestField*>(source)) DataType = field->DataType;
  }
};

class TFieldList : public TVGObjectList {
  VG_OBJECT(TFieldList, TVGObjectList)
 public:
  explicit TFieldList(TVGObject* parent = nullptr) : TVGObjectList(parent) {
    // Decides what AddNew creates. The tests cast new items to TTestField without a check and rely
    // on this.
    SetItemClass(TTestField::ClassRef());
  }
  // Makes the reorder strategy move the items. Lists that do not override this keep their order.
  bool IsPositionSignificant() override { return true; }
};

// A table owns its field list, as metadata objects own the child lists they create.
class TTestTable : public TVGObject {
 public:
  struct TClassMethods : TVGObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TTableDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TTestTable, TVGObject)
 public:
  // The list gets its parent while the table is still being built; the TVGObject part is complete
  // by then. Registering the list makes it known to searches, paths and filters, while the owning
  // member frees it.
  explicit TTestTable(TVGObject* parent = nullptr) : TVGObject(parent), Fields(new TFieldList(this)) {
    AddChildList(Fields.get());
  }
  TOwned<TFieldList> Fields;
};

class TTableList : public TVGObjectList {
 public:
  struct TClassMethods : TVGObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TTablesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TTableList, TVGObjectList)
 public:
  explicit TTableList(TVGObject* parent = nullptr) : TVGObjectList(parent) {
    // AddTable casts what AddNew returns and depends on this class.
    SetItemClass(TTestTable::ClassRef());
  }
};

class TTestSchema : public TVGObject {
  VG_OBJECT(TTestSchema, TVGObject)
 public:
  explicit TTestSchema(TVGObject* parent = nullptr) : TVGObject(parent), Tables(new TTableList(this)) {
    // Ownership stays with the member, and the registration only lets the schema reach the list as
    // a child.
    AddChildList(Tables.get());
  }
  TOwned<TTableList> Tables;
};

class TSchemaList : public TVGObjectList {
  VG_OBJECT(TSchemaList, TVGObjectList)
 public:
  explicit TSchemaList(TVGObject* parent = nullptr) : TVGObjectList(parent) {
    SetItemClass(TTestSchema::ClassRef());
  }
};

// The root: it takes no part in object paths.
class TTestDatabase : public TVGObject {
  VG_OBJECT(TTestDatabase, TVGObject)
 public:
  // There is no constructor that takes a parent, so this class cannot be created under one.
  TTestDatabase() : Schemas(new TSchemaList(this)) { AddChildList(Schemas.get()); }
  // The empty text makes the path of a nested object start at its schema, and FindByPath on the
  // database expects paths of that form.
  QString GetObjectPath(bool, bool) override { return QString(); }
  TOwned<TSchemaList> Schemas;
};

// The list owns the table, and the returned pointer is good only as long as the table lives. The
// name is set after the item has joined the list, so list and index see it as a rename.
inline TTestTable* AddTable(TTableList& tables, const QString& name) {
  auto* table = static_cast<TTestTable*>(tables.AddNew());
  table->SetObjectName(name);
  return table;
}

// The schema belongs to the database and the tables to the schema, so freeing the database's
// schema takes its tables with it.
inline TTestSchema* AddSchema(TTestDatabase& db, const QString& name, const QStringList& tables) {
  auto* schema = static_cast<TTestSchema*>(db.Schemas->AddNew());
  schema->SetObjectName(name);
  for (const QString& table : tables) AddTable(*schema->Tables, table);
  return schema;
}

// Null entries show up as "<null>", while an item without a name gives an empty piece: an unnamed
// item before A reads ",A".
inline QString Names(TVGObjectList& list) {
  QStringList names;
  for (int i = 0; i < list.GetCount(); ++i)
    names << (list.GetItem(i) ? list.GetItem(i)->GetName() : "<null>");
  return names.join(u',');
}

// Runs the action and returns the text of the error it raises. The marker at the end lets a test
// see that nothing was raised. Only Exception is caught, so other types pass through.
template <typename F>
QString MessageOf(F&& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("<no exception>");
}

// Records list changes as "*" (general) or the name of the changed item.
struct ChangeLog : TObject {
  std::string log;
  // A null item stands for a general change. The name is read at the time of the notice, so the
  // item must still have it then.
  void Changed(TVGObjectList*, TVGObject* item) {
    log += item ? item->GetName().toStdString() : std::string("*");
    log += ';';
  }
  void Watch(TVGObjectList& list) {
    // The log itself serves as the key under which RemoveChangeListener can take it off again,
    // which is needed when it ends before the list does.
    list.AddChangeListener(this, TVGListChangeEvent::Bind<&ChangeLog::Changed>(this));
  }
};

}  // namespace vgfixture
