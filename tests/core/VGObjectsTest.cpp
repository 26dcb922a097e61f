/*
 * Checks the behaviour of single objects and of the helpers around them: renaming, captions,
 * paths, listeners, keepers, cloning, placing, filtering, searching, links, class lists and the
 * display settings. Most tests build a small tree of database, schemas, tables and fields, change
 * one thing and look at the result from both the object and its list. The classes at the top
 * override hooks to record calls, to force an error or to supply unusual texts. Listeners are
 * plain structs whose pointers have to be set before they are registered.
 */
#include "SelectedObjectsSource.h"
#include "VGMisc.h"
#include "VGObjectsFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vgfixture;

namespace {

// Records the rename hooks; NameChanging upper-cases names that start with "up:".
class TRecordingObject : public TVGObject {
  VG_OBJECT(TRecordingObject, TVGObject)
 public:
  using TVGObject::TVGObject;
  std::string log;
  // The name comes by reference and can be rewritten before it is stored: "up:customers" loses its
  // three-character mark and becomes "CUSTOMERS".
  void NameChanging(QString& value) override {
    log += "changing;";
    if (value.startsWith("up:")) value = value.mid(3).toUpper();
  }
  void NameChanged() override { log += "changed;"; }
  // Logs first and then calls the inherited hook, so the base class still does its part of the
  // rename. AfterNameChange works in the same way.
  void BeforeNameChange() override {
    log += "before;";
    TVGObject::BeforeNameChange();
  }
  void AfterNameChange() override {
    log += "after;";
    TVGObject::AfterNameChange();
  }
};

// A list that compares names without regard to case.
class TCaselessList : public TVGObjectList {
  VG_OBJECT(TCaselessList, TVGObjectList)
 public:
  explicit TCaselessList(TVGObject* parent = nullptr) : TVGObjectList(parent) {
    SetItemClass(TRecordingObject::ClassRef());
  }
  // Rules both the question whether a rename changes anything and the lookup by name, so "orders"
  // and "ORDERS" count as one name here.
  int CompareNames(const QString& a, const QString& b) override {
    return QString::compare(a, b, Qt::CaseInsensitive);
  }
};

class TPackage : public TVGObject {
 public:
  struct TClassMethods : TVGObject::TClassMethods {
    // An empty class reference means there are no display properties. The type name is then taken
    // from the class name without its leading T, and the image index is -1.
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override { return {}; }
  };
  VG_OBJECT(TPackage, TVGObject)
 public:
  using TVGObject::TVGObject;
};

// Has no leading T to drop, so its type name must be the whole class name, the same as that of
// TPackage.
class Package : public TVGObject {
  VG_OBJECT(Package, TVGObject)
 public:
  using TVGObject::TVGObject;
};

// Says "Add New" and carries a translation whose placeholders differ from the default text.
class TTranslatedTable : public TTestTable {
 public:
  struct TClassMethods : TTestTable::TClassMethods {
    bool UseAddNewCaption() const override { return true; }
    // Only one key gets a translation. It has a %d and one %s too many for the single value the
    // caption supplies, and a doubled percent sign at the end.
    QString Localize(const QString& key, const QString& defaultText) const override {
      return key == "langDropObjectBlank" ? QStringLiteral("%d %s weg %s 100%%") : defaultText;
    }
  };
  VG_OBJECT(TTranslatedTable, TTestTable)
 public:
  using TTestTable::TTestTable;
};

// A table with name choices.
class TChoosingTable : public TTestTable {
  VG_OBJECT(TChoosingTable, TTestTable)
 public:
  using TTestTable::TTestTable;
  QStringList Choices;
  // Makes the default name come from the choices. When they are empty, the type name is used
  // instead.
  bool HasNameChoices() override { return true; }
  void GetNameChoices(TWideStrings* strings) override { strings->Assign(Choices); }
};

// A table whose restore fails.
class TBrokenTable : public TTestTable {
  VG_OBJECT(TBrokenTable, TTestTable)
 public:
  using TTestTable::TTestTable;
  // Always raises, so a test can watch what a list does with an item that it has created but could
  // not restore.
  void LoadFromKeeper(TVGObjectKeeper*) override { throw Exception("cannot restore"); }
};

// Appends its mark to a shared log when notified; may leave or come back during the pass.
struct Listener : TObject {
  std::string* log = nullptr;
  char mark = '?';
  // Needed by ComeBack and Leave alone; Note works without it.
  TNotifyEventList* list = nullptr;
  void Note(TObject*) { *log += mark; }
  // Replaces its own record in the middle of a pass. The fresh record is bound to Note, so the
  // next pass writes the mark and not another R.
  void ComeBack(TObject*) {
    *log += 'R';
    list->Remove(this);
    list->Add(this, TNotifyEvent::Bind<&Listener::Note>(this));
  }
  void Leave(TObject*) {
    *log += 'L';
    list->Remove(this);
  }
};

// Builds one level of an object path, the class name and the object name with the separator
// between them.
QString Path(const char* cls, const char* name) {
  return QString::fromLatin1(cls) + cPathNameSeparator + QString::fromLatin1(name);
}

}  // namespace

TEST(VGObject, RenameRunsTheProtocolOnlyForADifferentName) {
  TCaselessList list;
  // Belongs to the caseless list, so the object compares its names by the rule of that list.
  auto* object = static_cast<TRecordingObject*>(list.AddNew());
  object->SetObjectName("orders");
  int notified = 0;
  struct Counter : TObject {
    int* count;
    void Bump(TObject*) { ++*count; }
  } counter;
  // The pointer has no initial value and must be set before the first notice.
  counter.count = &notified;
  object->GetChangeNotifier()->Subscribe(TNotifyEvent::Bind<&Counter::Bump>(&counter));
  // Forgets the calls made when the object got its first name.
  object->log.clear();

  object->SetObjectName("ORDERS");  // the same name as this list compares names
  EXPECT_EQ(object->log, "");
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(object->GetName(), "orders");

  // NameChanging comes first because it may still alter the name. The remaining hooks follow in a
  // fixed order, and subscribers hear of the rename once.
  object->SetObjectName("up:customers");
  EXPECT_EQ(object->log, "changing;before;changed;after;");
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(object->GetName(), "CUSTOMERS");
  // The list must know the name as NameChanging left it, not as it was passed in.
  EXPECT_EQ(list.FindByName("customers"), object);
  EXPECT_EQ(list.FindByName("orders"), nullptr);
}

// Classes with display properties take their type name from there, the others from the class name:
// TFieldList becomes "FieldList". Without a translation the localized name is the same.
TEST(VGObject, TypeNamesComeFromTheDisplayPropertiesOrTheClassName) {
  struct Case {
    TVGObjectClass cls;
    const char* typeName;
  } cases[] = {
      {TPackage::ClassRef(), "Package"},     {Package::ClassRef(), "Package"},
      {TTestTable::ClassRef(), "Table"},     {TTableList::ClassRef(), "Tables"},
      {TFieldList::ClassRef(), "FieldList"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls.ClassName().toStdString());
    EXPECT_EQ(c.cls->GetTypeName(), c.typeName);
    EXPECT_EQ(c.cls->GetLocalizedTypeName(), c.typeName);
  }
  EXPECT_EQ(TPackage::ClassRef()->GetClassImageIndex(ikObject), -1);
  // The fixture's base of 200 for tables plus the kind gives 203.
  EXPECT_EQ(TTestTable::ClassRef()->GetClassImageIndex(ikDropCommand), 203);
  EXPECT_EQ(TVGObject::ClassRef()->GetClassImageIndex(ikObject), iiGenericObject);
  EXPECT_EQ(TVGObjectList::ClassRef()->GetClassImageIndex(ikObject), iiGenericObjectList);
  EXPECT_EQ(TVGObjectList::ListMethodsOf(TVGObjectList::ClassRef())->GetCollectionImageIndex(),
            iiGenericObject);
}

TEST(VGObject, ActionCaptionsQuoteTheObjectName) {
  TTableList tables;
  TTestTable* ohara = AddTable(tables, "O'Hara");
  TTestTable* orders = AddTable(tables, "ORDERS");
  // An object puts its quoted name into the caption and doubles a quote inside it, so O'Hara
  // becomes 'O''Hara'. A list speaks of its type in the plural and keeps the %s for the caller to
  // fill. Kinds without a caption give an empty text, though for a list akNone is the reorder
  // caption.
  struct Case {
    TVGObject* object;
    int kind;
    const char* caption;
  } cases[] = {
      {ohara, akDrop, "Drop Table 'O''Hara'"},
      {orders, akDrop, "Drop Table 'ORDERS'"},
      {orders, akLocalizedTypeName, "Table"},
      {orders, akTypeName, "Table"},
      {orders, akCreateNew, "Create New Table..."},
      {orders, akInsert, "Insert Table"},
      {orders, akEdit, "Edit Table 'ORDERS'"},
      {orders, akDropBlank, "Drop Table"},
      {orders, akProperties, "Table Properties..."},
      {orders, akConfirmDrop, "Do you really want to drop Table 'ORDERS'?"},
      {orders, akNone, ""},
      {orders, 24, ""},
      {&tables, akDrop, "Drop Tables"},
      {&tables, akNone, "Reorder Tables..."},
      {&tables, akConfirmDrop, "Do you really want to drop selected Tables?"},
      {&tables, akRename, "Rename Tables %s"},  // a list never puts in a name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.object->GetName().toStdString());
    EXPECT_EQ(c.object->GetActionCaption(c.kind), c.caption);
  }
  // Asked through the list, the caption speaks of the item type, "Table", and not of "Tables".
  EXPECT_EQ(tables.GetItemActionCaption(akCreateNew), "Create New Table...");
  EXPECT_EQ(orders->GetKindCaption(), "Table");
}

TEST(VGObject, TranslatedCaptionsWithOtherPlaceholdersStaySafe) {
  TTranslatedTable table;
  table.SetObjectName("T");
  // UseAddNewCaption swaps "Create New" for "Add New" in the caption.
  EXPECT_EQ(table.GetActionCaption(akCreateNew), "Add New Table...");
  // One value is available and goes into the first %s. The %d and the second %s have nothing to
  // take and stay as they are, while the doubled percent sign becomes a single one.
  EXPECT_EQ(table.GetActionCaption(akDropBlank), "%d Table weg %s 100%");
  EXPECT_EQ(FormatCaption("100%% of %s and %s", "x"), "100% of x and %s");
}

TEST(VGObject, ObjectPathsResolveBackToTheSameObject) {
  TTestDatabase db;
  TTestSchema* schema = AddSchema(db, "PUBLIC", {"CUSTOMERS", "ORDERS"});
  auto* orders = static_cast<TTestTable*>(schema->Tables->FindByName("ORDERS"));
  TVGObject* id = orders->Fields->AddNew();
  id->SetObjectName("ID");

  const QChar level = cPathLevelSeparator;
  const QString fieldPath = Path("TTestTable", "ORDERS") + level + Path("TTestField", "ID");
  // The path names each level from the schema down. The database is missing because its own path
  // is empty.
  EXPECT_EQ(id->GetObjectPath(false, false), Path("TTestSchema", "PUBLIC") + level + fieldPath);
  EXPECT_EQ(schema->FindByPath(fieldPath), id);
  EXPECT_EQ(db.FindByPath(id->GetObjectPath(false, false)), id);
  // Text from the carriage return on is ignored, since that character parts the paths of several
  // objects. For the same reason a path that begins with one is empty and finds nothing, as tried
  // below.
  EXPECT_EQ(db.FindByPath(orders->GetObjectPath(false, false) + "\rignored"), orders);
  EXPECT_EQ(orders->Fields->FindByPath(Path("TTestField", "ID")), id);

  // Malformed or unknown paths find nothing.
  for (const QString& path :
       {QString(), QStringLiteral("ORDERS"), Path("", "ORDERS"), Path("TTestTable", ""),
        Path("TTestField", "ORDERS"), Path("TTestTable", "NOPE"), "\r" + Path("TTestTable", "ORDERS")})
    EXPECT_EQ(schema->FindByPath(path), nullptr) << path.toStdString();

  // Only selected (or visible) objects give a path; a list joins its items' paths.
  schema->Tables->GetFirst()->SetSelected(true);
  orders->SetVisible(false);
  // The second flag asks for visible objects only, and a hidden one gives an empty path.
  EXPECT_EQ(orders->GetObjectPath(false, true), "");
  EXPECT_EQ(schema->Tables->GetObjectPath(true, false),
            Path("TTestSchema", "PUBLIC") + level + Path("TTestTable", "CUSTOMERS"));
  // Without flags both tables take part, and two paths need one separator.
  EXPECT_EQ(schema->Tables->GetObjectPath(false, false).count(QChar(13)), 1);
}

TEST(VGObject, DestroyListenersRunLastFirstAndMayReRegister) {
  std::string log;
  // Declared outside the block, because the listeners are called when the table goes at its end.
  Listener a, b, c;
  a.log = b.log = c.log = &log;
  a.mark = 'A';
  b.mark = 'B';
  c.mark = 'C';
  {
    TTestTable table;
    table.AddDestroyListener(&a, TNotifyEvent::Bind<&Listener::Note>(&a));
    table.AddDestroyListener(&b, TNotifyEvent::Bind<&Listener::Note>(&b));
    table.AddDestroyListener(&c, TNotifyEvent::Bind<&Listener::Note>(&c));
    // Taken off before the destruction, so no B appears in the log. C registers twice but is
    // written once, and ahead of A because the last one added is called first.
    table.RemoveDestroyListener(&b);
    table.AddDestroyListener(&c, TNotifyEvent::Bind<&Listener::Note>(&c));  // already there: no second record
  }
  EXPECT_EQ(log, "CA");

  // On a live list: a listener that comes back during a pass stays registered, one that leaves
  // does not; the fresh record is not called in the pass that made it.
  log.clear();
  TTestTable sender;
  TNotifyEventList listeners(&sender);
  a.list = b.list = &listeners;
  listeners.Add(&a, TNotifyEvent::Bind<&Listener::ComeBack>(&a));
  listeners.Add(&b, TNotifyEvent::Bind<&Listener::Leave>(&b));
  // Runs backwards: b writes L and leaves, then a writes R and registers anew. If the new record
  // were called in the same pass, an A would follow.
  listeners.Notify();
  EXPECT_EQ(log, "LR");
  EXPECT_TRUE(listeners.Contains(&a));
  EXPECT_FALSE(listeners.Contains(&b));
  EXPECT_EQ(listeners.Count(), 1);
  // Only the fresh record is left, and it is bound to Note, so a single A is added.
  listeners.Notify();
  EXPECT_EQ(log, "LRA");
}

TEST(VGObject, ChildListsFollowTheirDestruction) {
  TTestTable table;
  // Not held by any owning member, so the test can free it while the table still lists it as a
  // child.
  auto* extra = new TFieldList(&table);
  table.AddChildList(extra);
  table.InsertChildList(5, extra);  // outside the range: nothing
  ASSERT_EQ(table.GetChildListCount(), 2);
  EXPECT_EQ(table.GetChildNode(1), extra);
  // Positions outside the range give null and raise nothing.
  EXPECT_EQ(table.GetChildNode(2), nullptr);
  EXPECT_EQ(table.GetChildNode(-1), nullptr);
  EXPECT_TRUE(table.AreChildListsEmpty());
  // The table must forget the freed list by itself, or its child lists would hold a dangling
  // pointer.
  TCoreObject::Free(extra);
  EXPECT_EQ(table.GetChildListCount(), 1);
  EXPECT_EQ(table.GetChildList(0), table.Fields.get());
  // A single item in one child list is enough for the lists to count as not empty.
  table.Fields->AddNew();
  EXPECT_FALSE(table.AreChildListsEmpty());
}

TEST(VGObject, FreeingAnOwnedObjectTakesItOutOfItsList) {
  TTableList tables;
  TTestTable* a = AddTable(tables, "A");
  AddTable(tables, "B");
  ChangeLog log;
  log.Watch(tables);
  // The list drops the object, its index entry goes too, and the notice still carries the name A.
  TCoreObject::Free(a);
  EXPECT_EQ(Names(tables), "B");
  EXPECT_EQ(tables.FindByName("A"), nullptr);
  EXPECT_EQ(log.log, "A;");
  // A plain delete announces the destruction too.
  std::string destroyed;
  Listener listener;
  listener.log = &destroyed;
  listener.mark = 'B';
  TVGObject* b = tables.GetFirst();
  b->AddDestroyListener(&listener, TNotifyEvent::Bind<&Listener::Note>(&listener));
  // Goes past TCoreObject::Free on purpose: the destroy listeners must run and the list must let
  // go of the item all the same.
  delete b;
  EXPECT_EQ(destroyed, "B");
  EXPECT_EQ(tables.GetCount(), 0);
}

TEST(VGObject, KeepersSaveAndRestoreState) {
  TTableList tables;
  TTestTable* orders = AddTable(tables, "ORDERS");
  // Holds the state as it is now, so the rename that follows can be undone from it.
  std::unique_ptr<TVGObjectKeeper> keeper = orders->CreateKeeper();
  EXPECT_EQ(keeper->GetName(), "ORDERS");
  orders->SetObjectName("OTHER");
  // Restoring the name has to reach the list too, which is why the lookup is done through the
  // list.
  orders->RestoreFromKeeper(keeper.get());
  EXPECT_EQ(tables.FindByName("ORDERS"), orders);
  orders->RestoreFromKeeper(nullptr);  // nothing

  // A list keeps one keeper per item and rebuilds its items from them.
  AddTable(tables, "CUSTOMERS");
  TVGObjectListKeeper listKeeper;
  tables.SaveToKeeper(&listKeeper);
  EXPECT_EQ(listKeeper.ItemKeepers().size(), 2u);
  tables.Clear();
  // Shows that loading replaces what the list holds at that moment and does not add to it.
  AddTable(tables, "GONE");
  tables.LoadFromKeeper(&listKeeper);
  EXPECT_EQ(Names(tables), "ORDERS,CUSTOMERS");

  // A failing restore frees the new item and passes the error on.
  TTableList broken;
  // Replaces the item class of the list, so the items it creates while loading are ones that fail.
  broken.SetItemClass(TBrokenTable::ClassRef());
  EXPECT_EQ(MessageOf([&] { broken.LoadFromKeeper(&listKeeper); }), "cannot restore");
  // The failure happens on the first item, and the half-restored object must not stay behind in
  // the list.
  EXPECT_EQ(broken.GetCount(), 0);
}

TEST(VGObject, CloneAndAssignCopyNameParentAndVisibility) {
  TTestSchema schema;
  TTestTable* orders = AddTable(*schema.Tables, "ORDERS");
  orders->SetVisible(false);
  // The copy keeps the parent of its source but belongs to no list, so the test holds it in an
  // owning pointer.
  TOwned<TVGObject> copy(orders->Clone(nullptr));
  EXPECT_EQ(copy->GetObjectClass(), TTestTable::ClassRef());
  EXPECT_EQ(copy->GetName(), "ORDERS");
  EXPECT_EQ(copy->GetParent(), &schema);
  EXPECT_FALSE(copy->IsVisible());
  TNameList notAnObject;
  // The message names both classes, source first.
  EXPECT_EQ(MessageOf([&] { copy->Assign(&notAnObject); }), "Cannot assign a TNameList to a TTestTable");
  // The database class offers no constructor that takes a parent, so creating it through its class
  // reference must raise an error. The wording is left open.
  EXPECT_NE(MessageOf([&] { TTestDatabase::ClassRef()->Create(nullptr); }), "<no exception>");
}

TEST(VGObject, DefaultNamesAreTypeNamesMadeUnique) {
  TTableList tables;
  EXPECT_EQ(tables.AddNew()->GetName(), "");
  tables.GetFirst()->AssignDefaultName();
  TVGObject* second = tables.AddNew();
  second->AssignDefaultName();
  EXPECT_EQ(Names(tables), "Table01,Table02");
  // A plain rename may produce a duplicate. Uniqueness is made only on request, by the next call.
  second->SetObjectName("Table01");
  // The whole present name serves as the base, so 01 is put behind "Table01" instead of counting
  // up to "Table02".
  second->EnsureUniqueName(false);
  EXPECT_EQ(second->GetName(), "Table0101");

  TChoosingTable choosing;
  choosing.Choices = {"FIRST", "SECOND"};
  // The first choice wins over the type name.
  choosing.AssignDefaultName();
  EXPECT_EQ(choosing.GetName(), "FIRST");
  choosing.Choices.clear();
  // With no choices left the type name is used, and outside a list it needs no number.
  choosing.AssignDefaultName();
  EXPECT_EQ(choosing.GetName(), "Table");  // the display properties of TTestTable

  // In the grandparent: the name is made unique among all tables of the database's schemas.
  TTestDatabase db;
  AddSchema(db, "S", {"T"});
  TTestSchema* s2 = AddSchema(db, "S2", {"T"});
  // Must run after both schemas exist, as the union it builds is what the search through the
  // grandparent uses.
  db.CollectUnions();
  TVGObject* t2 = s2->Tables->GetFirst();
  // T is unique within its own schema. Only the look at all schemas finds the other T and leads to
  // T01.
  t2->EnsureUniqueName(true);
  EXPECT_EQ(t2->GetName(), "T01");
  TVGObject* field = static_cast<TTestTable*>(t2)->Fields->AddNew();
  field->SetObjectName("F");
  field->EnsureUniqueName(true);  // the schema has no list of fields: the default name stays
  EXPECT_EQ(field->GetName(), "Field01");
}

TEST(VGObject, InfoTextAndPropertyTexts) {
  TTestSchema schema;
  schema.SetObjectName("S");
  TTestTable* orders = AddTable(*schema.Tables, "ORDERS");
  QString info;
  // Fills the text passed by reference: one line for the name with its schema, one for the type,
  // with a carriage return and line feed between them.
  orders->GetInfoText(info);
  EXPECT_EQ(info, "Name: S.ORDERS\r\nType: Table");
  EXPECT_EQ(orders->GetFullName(0, false), "ORDERS");
  EXPECT_EQ(orders->GetFullName(0, true), "S.ORDERS");
  // The property name is accepted in capitals, and an unknown property gives an empty text, not an
  // error.
  EXPECT_EQ(orders->GetPropertyText("NAME", false), "ORDERS");
  EXPECT_EQ(orders->GetPropertyText("other", true), "");
  EXPECT_EQ(schema.Tables->GetFullName(1, true), "Tables");
  EXPECT_EQ(orders->GetCaption(), "ORDERS");
}

TEST(VGObject, PlacingAndPastingFollowChildListItemClasses) {
  TTestDatabase db;
  TTestSchema* schema = AddSchema(db, "S", {"ORDERS"});
  auto* orders = static_cast<TTestTable*>(schema->Tables->GetFirst());

  auto* copy = new TTestTable(nullptr);
  copy->SetObjectName("ORDERS");
  // A table has no list for tables, so it hands the copy on to its parent. There the name is taken
  // and becomes "ORDERS01", and the list now owns the copy.
  EXPECT_EQ(orders->PlaceObject(copy, true, -1), schema->Tables.get());  // same class: the parent places it
  EXPECT_EQ(Names(*schema->Tables), "ORDERS,ORDERS01");
  TTestField field;
  // This field lives on the stack, so it matters that no list takes it over: an owner would later
  // try to free it.
  EXPECT_EQ(db.PlaceObject(&field, false, 0), nullptr);  // no list of the database takes fields
  // Here a list does accept the field, so it is created on the heap and freed by that list.
  EXPECT_EQ(orders->PlaceObject(new TTestField(nullptr), false, 0), orders->Fields.get());
  EXPECT_EQ(orders->Fields->GetCount(), 1);

  EXPECT_TRUE(schema->CanPaste("TTestTable"));
  EXPECT_FALSE(schema->CanPaste("TTestField"));
  EXPECT_TRUE(orders->CanPaste("TTestTable"));  // asks the parent
  // Its only child list takes schemas, and the database has no parent that it could ask.
  EXPECT_FALSE(db.CanPaste("TTestDatabase"));

  TVGLinkList links;
  links.Add(orders);
  EXPECT_TRUE(schema->CanAcceptAnyOf(&links));
  EXPECT_TRUE(schema->Tables->CanAcceptAnyOf(&links));
  // Looks at the table's own child lists only, which take fields. CanPaste above differs in that
  // it asks the parent as well.
  EXPECT_FALSE(orders->CanAcceptAnyOf(&links));
  EXPECT_FALSE(schema->CanAcceptAnyOf(nullptr));
}

TEST(VGObject, NameFilterMarksItemsAndRecursesIntoChildren) {
  TTestDatabase db;
  TTestSchema* schema = AddSchema(db, "S", {"ORDERS", "ORDER_LINES", "CUSTOMERS", "HIDDEN"});
  schema->Tables->FindByName("HIDDEN")->SetVisible(false);
  // HIDDEN matches "HID*" and passes although it is not visible, since the filter and the
  // visibility are separate marks.
  const QStringList include = {"ORD*", "HID*"};
  // An exclusion wins over an inclusion: ORDER_LINES matches "ORD*" and is filtered out all the
  // same.
  const QStringList exclude = {"*LINES"};
  auto passing = [&] {
    QStringList names;
    for (TVGObject* t : *schema->Tables)
      if (t->GetPassesNameFilter()) names << t->GetName();
    return names.join(u',');
  };
  EXPECT_EQ(schema->Tables->ApplyNameFilter(&include, &exclude, nullptr), 3);
  EXPECT_EQ(passing(), "ORDERS,HIDDEN");
  int visible = 0, filteredOut = 0;
  // The two counts overlap. Three tables are visible, and two of them, ORDER_LINES and CUSTOMERS,
  // are also counted as filtered out.
  schema->Tables->CountVisibleAndFiltered(visible, filteredOut);
  EXPECT_EQ(visible, 3);
  EXPECT_EQ(filteredOut, 2);

  // Only the listed classes (or their descendants) are filtered.
  TVGClassList onlyFields{TTestField::ClassRef()};
  // Tables are not in the class list, so all of them pass, including those that the earlier call
  // had filtered out.
  db.ApplyNameFilter(&include, nullptr, &onlyFields);
  EXPECT_EQ(passing(), "ORDERS,ORDER_LINES,CUSTOMERS,HIDDEN");
  schema->Tables->ApplyNameFilter(&include, nullptr, nullptr);
  // Called on the database, so the marks must be cleared down through the schemas to the tables.
  db.ClearNameFilter();
  EXPECT_EQ(passing(), "ORDERS,ORDER_LINES,CUSTOMERS,HIDDEN");
}

TEST(VGObject, FindsChildrenAndAncestors) {
  TTestDatabase db;
  TTestSchema* schema = AddSchema(db, "S", {"ORDERS"});
  auto* orders = static_cast<TTestTable*>(schema->Tables->GetFirst());
  TVGObject* id = orders->Fields->AddNew();
  id->SetObjectName("ID");
  EXPECT_EQ(db.FindGrandChild("S", TTestSchema::ClassRef(), "ORDERS", TTestTable::ClassRef()), orders);
  // Asking for the base class finds objects of any class derived from it.
  EXPECT_EQ(schema->FindChild("ORDERS", TVGObject::ClassRef(), false), orders);
  EXPECT_EQ(schema->FindChildListByClass(TTableList::ClassRef(), false), schema->Tables.get());
  EXPECT_EQ(id->FindSelfOrAncestor(TTestSchema::StaticClass()), schema);
  // The search goes from parent to parent and does not stop at the lists between them, so no list
  // is ever found this way.
  EXPECT_EQ(id->FindSelfOrAncestor(TVGObjectList::StaticClass()), nullptr);
  EXPECT_TRUE(id->IsDescendantOf(&db));
  EXPECT_FALSE(schema->IsDescendantOf(orders));
  EXPECT_TRUE(id->ParentInheritsFrom(TTestTable::StaticClass()));
  EXPECT_TRUE(id->OwnerListInheritsFrom(TFieldList::StaticClass()));
  // Containers alternate, unlike parents: a field sits in its list, and that list sits in the
  // table.
  EXPECT_EQ(id->GetContainer(), orders->Fields.get());
  EXPECT_EQ(orders->Fields->GetContainer(), orders);

  // All tables of all schemas through the union of the database.
  AddSchema(db, "T", {"A", "B"});
  db.CollectUnions();
  // With true the search answers with the union, so ORDERS from one schema and A and B from the
  // other make three.
  EXPECT_EQ(db.FindChildListByItemClass(TTestTable::ClassRef(), true)->GetCount(), 3);
  EXPECT_EQ(db.FindChild("B", TTestTable::ClassRef(), true)->GetName(), "B");
  EXPECT_EQ(db.FindChildListByClass(TTableList::ClassRef(), true)->GetCount(), 3);
}

TEST(VGObject, ParentFromListAndMoves) {
  TTestSchema schema;
  TTestTable* a = AddTable(*schema.Tables, "A");
  AddTable(*schema.Tables, "B");
  // Created without a parent. Adding it to the list gives it an owner, and the calls below settle
  // where its parent comes from.
  auto* loose = new TTestTable(nullptr);
  schema.Tables->Add(loose);
  loose->SetParentFromList(true);
  EXPECT_EQ(loose->GetParent(), &schema);
  // Switching back must not lose the parent: the schema stays, now as the direct parent of the
  // table.
  loose->SetParentFromList(false);
  EXPECT_EQ(loose->GetDirectParent(), &schema);
  // The table has no name, which is why the text begins with a comma.
  loose->MoveToIndex(0);
  EXPECT_EQ(Names(*schema.Tables), ",A,B");
  // Goes from 1 to 2, the last place, so the next attempt asks for position 3 and fails.
  a->MoveDown();
  EXPECT_EQ(schema.Tables->IndexOf(a), 2);
  EXPECT_EQ(MessageOf([&] { a->MoveDown(); }), "List index out of bounds (3)");
  // Extract gives the table away without freeing it, so the owning pointer takes it over.
  TOwned<TVGObject> extracted(schema.Tables->Extract(loose));
  EXPECT_EQ(extracted->GetOwnerList(), nullptr);
  EXPECT_EQ(Names(*schema.Tables), "B,A");
}

TEST(VGObjectLink, FollowsTheTargetAndTheLinkListDropsDestroyedObjects) {
  auto* table = new TTestTable(nullptr);
  TVGObjectLink link(table);
  TVGLinkList links;
  TTestField field;
  links.Add(table);
  links.Add(&field);
  // A second entry for the same object is ignored, and so is null, which leaves two.
  links.Add(table);
  links.Add(nullptr);
  EXPECT_EQ(links.GetCount(), 2);
  // The link falls back to null and the link list drops the entry, so neither keeps a pointer to
  // the freed table.
  TCoreObject::Free(table);
  EXPECT_EQ(link.GetObject(), nullptr);
  EXPECT_EQ(links.GetCount(), 1);
  EXPECT_EQ(links.GetObject(0), &field);
  // The classes are kept even after an object has gone, so the freed table's class is still the
  // first of two.
  ASSERT_EQ(links.GetClasses().GetCount(), 2);
  EXPECT_EQ(links.GetClasses().GetClass(0), TTestTable::ClassRef());
  link.SetObject(&field);
  EXPECT_EQ(link.GetObject(), &field);
}

TEST(VGClassList, AssignOperationsAndLookups) {
  const TVGObjectClass t = TTestTable::ClassRef(), f = TTestField::ClassRef(), s = TTestSchema::ClassRef(),
                       o = TVGObject::ClassRef();
  auto names = [](const TVGClassList& list) {
    QStringList result;
    // Cuts off the five letters "TTest", so TTestField reads "Field".
    for (const TVGObjectClass& cls : list.ToArray()) result << cls.ClassName().mid(5);
    return result.join(u',');
  };
  // The target starts as Table, Field and the source is Field, Schema. Taking only what one side
  // alone holds gives Table, Schema for laXor, and the two unique operations give one half each.
  // Entries of the target keep their place before those of the source.
  struct Case {
    TListAssignOp op;
    const char* result;
  } cases[] = {
      {laCopy, "Field,Schema"}, {laAnd, "Field"},        {laOr, "Table,Field,Schema"},
      {laXor, "Table,Schema"},  {laSrcUnique, "Schema"}, {laDestUnique, "Table"},
  };
  const TVGClassList source{f, s};
  for (const Case& c : cases) {
    TVGClassList dest{t, f};
    dest.Assign(source, c.op);
    EXPECT_EQ(names(dest), c.result) << c.op;
  }
  const TVGClassList list{t, f};
  // The choosing table derives from the test table, which is in the list. The base class itself is
  // not, though the list has descendants of it.
  EXPECT_TRUE(list.ContainsClassOrAncestor(TChoosingTable::ClassRef()));
  EXPECT_FALSE(list.ContainsClassOrAncestor(o));
  EXPECT_TRUE(list.ContainsDescendantOf(o));
  // The type name is compared without regard to case.
  EXPECT_EQ(list.FindByTypeName("table"), t);
  EXPECT_FALSE(list.FindByTypeName("Schema"));
}

TEST(VGEnvironmentInfo, ShowsObjectsAndConfiguresFonts) {
  TTestSchema schema;
  TTestTable* table = AddTable(*schema.Tables, "T");
  TVGEnvironmentInfo info;
  // An object is shown when it is visible and passes the filter and, if only selected ones are
  // wanted, is selected. The fourth row fails on the last condition alone.
  struct Case {
    bool visible, passes, selected, onlySelected, shown;
  } cases[] = {
      {true, true, false, false, true},   {false, true, false, false, false},
      {true, false, false, false, false}, {true, true, false, true, false},
      {true, true, true, true, true},
  };
  for (const Case& c : cases) {
    table->SetVisible(c.visible);
    table->SetPassesNameFilter(c.passes);
    table->SetSelected(c.selected);
    info.OnlySelected = c.onlySelected;
    EXPECT_EQ(info.IsObjectShown(table), c.shown);
  }
  info.Reset();
  EXPECT_FALSE(info.OnlySelected);
  EXPECT_FALSE(info.IsObjectShown(nullptr));

  TFontInfo font;
  // With no handler set, colour and style come from the display properties of the table.
  info.ConfigureFont(table, &font);
  EXPECT_EQ(font.Color, clNavy);
  EXPECT_EQ(font.Style, TFontStyles(fsBold));
  struct Colorer : TObject {
    void Red(TVGEnvironmentInfo*, TVGObject*, TColor& color, bool& handled) {
      color = clRed;
      // Tells the caller that the colour set here counts, in place of the one from the display
      // properties.
      handled = true;
    }
  } colorer;
  info.OnGetFontColor = TGetFontColorEvent::Bind<&Colorer::Red>(&colorer);
  info.ConfigureFont(table, &font);
  EXPECT_EQ(font.Color, clRed);
  // A missing font is accepted and ignored. A missing object gives the plain window text colour.
  info.ConfigureFont(table, nullptr);
  EXPECT_EQ(info.GetFontColor(nullptr), clWindowText);

  TFontInfo untouched{clLime, fsItalic};
  // The null view leaves fonts alone, so the colour put in before must still be there.
  GetNullViewInfo()->ConfigureFont(table, &untouched);
  EXPECT_EQ(untouched.Color, clLime);
}

TEST(VGEnvironmentInfo, EmptyContainersNeedItemsWhenTheirClassHidesThem) {
  class THidingDisplayProperties : public TVGDisplayProperties {
    VG_DISPLAY_PROPERTIES(THidingDisplayProperties, TVGDisplayProperties)
   public:
    using TVGDisplayProperties::TVGDisplayProperties;
    // Only a wish of the class. It takes effect when the view has also switched off
    // ShowEmptyContainers, as the first check below shows.
    bool ShowWhenEmpty() override { return false; }
  };
  class THidingSchema : public TTestSchema {
   public:
    struct TClassMethods : TTestSchema::TClassMethods {
      TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
        return THidingDisplayProperties::ClassRef();
      }
    };
    VG_OBJECT(THidingSchema, TTestSchema)
   public:
    using TTestSchema::TTestSchema;
  };
  THidingSchema schema;
  TVGEnvironmentInfo info;
  EXPECT_TRUE(info.IsObjectShown(&schema));
  info.ShowEmptyContainers = false;
  EXPECT_FALSE(info.IsObjectShown(&schema));
  // One table in the child list makes the schema count as filled, so it is shown again under the
  // same settings.
  AddTable(*schema.Tables, "T");
  EXPECT_TRUE(info.IsObjectShown(&schema));
}

TEST(SelectedObjectsSource, AViewFillsTheLinkListWithItsSelection) {
  struct TView : TObject, ISelectedObjectsSource {
    // Has no initial value and must be set before the selection is asked for.
    TVGObjectList* list;
    void GetSelectedObjects(TVGLinkList* objects) override {
      for (TVGObject* item : *list)
        if (item->GetSelected()) objects->Add(item);
    }
  };
  TTableList tables;
  AddTable(tables, "A")->SetSelected(true);
  AddTable(tables, "B");
  TView view;
  view.list = &tables;
  TVGLinkList links;
  // Held as a plain TObject, the way a caller would meet it. The cast then has to cross from
  // TObject to an interface that does not derive from it, which works because the object behind it
  // implements both.
  TObject* source = &view;
  if (auto* selection = dynamic_cast<ISelectedObjectsSource*>(source)) selection->GetSelectedObjects(&links);
  EXPECT_EQ(links.GetCount(), 1);
  // The view does not implement this interface, so the cast gives null and raises nothing.
  EXPECT_EQ(dynamic_cast<IObjectEditorMarker*>(source), nullptr);
}
