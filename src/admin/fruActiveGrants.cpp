/*
 * Fills the grid with the rights one grantee holds: a row per object that can be granted to it,
 * matched with its grant when there is one. LoadObject prepares what depends on the grantee (grant
 * list, grantable classes, privilege columns), and LoadGrants walks those classes to make the
 * rows, so LoadObject has to come first. The database in use is the base frame's FDatabase, set by
 * the chooser through DatabaseSelected or by loading code through SetDatabase. Each load numbers
 * its groups afresh, and the check boxes are rebuilt from the groups because the filter matches
 * the two by that number.
 */
#include "fruActiveGrants.h"

#include "MetaDatabase.h"
#include "MetaServer.h"
#include "cxMetaObjectTreeList.h"
#include "VGMisc.h"
#include "fruSelectMetaObject.h"
#include "uLocalizer.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString L(const char* key, const char* text) {
  return LocalizeText(QLatin1String(key), QString::fromUtf8(text));
}

// Group type of the database rows. The other groups use an index into FObjectLists, which starts
// at 0, so a negative value cannot collide with them.
constexpr int kDatabaseType = -1;

// A row names its database as the server knows it (the privileges are the server's), not by the
// profile's alias, which a database opened without a profile does not have.
QString DatabaseName(TMetaDatabase* database) {
  const QString name = database->GetName();
  return name.isEmpty() ? ObjectCaption(database, 0, false) : name;
}
// These positions match the header labels set in the constructor, and their number must equal what
// FixedColumnCount returns.
enum : int { kObjectColumn = 0, kDatabaseColumn = 1, kSchemaColumn = 2 };

}  // namespace

// The cast relies on the base frame having installed a QVBoxLayout. The chooser goes in at index
// 0, above the base frame's widgets, and the panel for the check boxes is appended below them.
TfrmActiveGrants::TfrmActiveGrants(QWidget* owner) : TfrmCustomGrants(owner) {
  setObjectName(QStringLiteral("frmActiveGrants"));
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  plDatabases = new QWidget(this);
  plDatabases->setObjectName(QStringLiteral("plDatabases"));
  plDatabases->setFixedHeight(29);
  auto* top = new QHBoxLayout(plDatabases);
  top->setContentsMargins(6, 2, 6, 2);
  lbDatabase = new QLabel(L("langDatabase", "Database"), plDatabases);
  lbDatabase->setObjectName(QStringLiteral("lbDatabase"));
  top->addWidget(lbDatabase);
  frmSelectDatabase = CreateFrame<TfrmSelectDatabase>(plDatabases);
  frmSelectDatabase->setObjectName(QStringLiteral("frmSelectDatabase"));
  frmSelectDatabase->SetCurrentServerOnly(true);
  frmSelectDatabase->SetShowSchemas(false);
  frmSelectDatabase->OnSelect = [this](TfrmSelectMetaObject*, TVGObject*) { DatabaseSelected(); };
  top->addWidget(frmSelectDatabase, 1);
  layout->insertWidget(0, plDatabases);

  pnlObjTypes = new QWidget(this);
  pnlObjTypes->setObjectName(QStringLiteral("pnlObjTypes"));
  layout->addWidget(pnlObjTypes);

  grGrants->setColumnCount(3);
  grGrants->setHeaderLabels({L("langObject", "Object"), L("langDatabase", "Database"), L("langSchema", "Schema")});
  grGrants->setColumnWidth(kObjectColumn, 200);
  SetShowDatabaseColumn(false);
}

// The column and the chooser exclude each other. LoadObject applies the same rule again and also
// hides the chooser for a grantee that is not at server level.
void TfrmActiveGrants::SetShowDatabaseColumn(bool value) {
  FShowDatabaseColumn = value;
  grGrants->setColumnHidden(kDatabaseColumn, !value);
  plDatabases->setVisible(!value);
}

// The chooser follows only while it has no selection; a later call changes the frame's database
// but leaves the chooser's selection alone.
void TfrmActiveGrants::SetDatabase(TMetaDatabase* database) {
  TfrmCustomGrants::SetDatabase(database);
  if (database && !frmSelectDatabase->GetSelectedObject()) {
    // Shown in the chooser without counting as the user's choice.
    auto handler = std::move(frmSelectDatabase->OnSelect);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly. With the
    // handler in place, the selection below would run DatabaseSelected and could reload the grid;
    // it is put back on both the normal and the exception path.
    frmSelectDatabase->OnSelect = nullptr;
    try {
      frmSelectDatabase->SetSelectedObject(database);
    } catch (...) {
      frmSelectDatabase->OnSelect = std::move(handler);
      throw;
    }
    frmSelectDatabase->OnSelect = std::move(handler);
  }
}

// Calls the base SetDatabase directly, since the chooser already shows this database. While
// FSettingObject is set the reload is skipped and only the database is recorded.
void TfrmActiveGrants::DatabaseSelected() {
  auto* database = dynamic_cast<TMetaDatabase*>(frmSelectDatabase->GetSelectedObject());
  if (!database) return;
  TfrmCustomGrants::SetDatabase(database);
  if (!FSettingObject) Reload();
}

TMetaObject* TfrmActiveGrants::GetGrantedObject() {
  return GetRowGrantedObject(GetFocusedRow());
}

TMetaObject* TfrmActiveGrants::GetRowGrantedObject(QTreeWidgetItem* row) {
  return dynamic_cast<TMetaObject*>(GetRowObject(row));
}

// Without a grant list the method stops before the grantable classes and columns are touched, so
// those keep their earlier content; LoadGrants makes no rows in that case either.
void TfrmActiveGrants::LoadObject() {
  plDatabases->setVisible(!FShowDatabaseColumn && FObject->IsServerLevel());
  // The grant modes come from the database; with none chosen, the fixed mask stands in. They are
  // set before SetActionVisibility runs.
  FGrantModes = FDatabase ? FDatabase->GetGrantModes() : 0b0011;
  SetActionVisibility();
  FGrants = FObject->GetGranteeGrants(FDatabase);
  if (!FGrants) return;
  SetGrantClass(FGrants->GetItemClass());
  FGrantableClasses.Clear();
  // Without a database the list stays empty, so LoadGrants has no classes to walk and shows no
  // rows.
  if (FDatabase) FDatabase->GetGrantableClasses(-1, FGrantableClasses);
  TMetaObject::TPrivilegeSet privileges = 0;
  FObject->GetGranteePrivileges(privileges);
  BuildPrivilegeColumns(privileges);
}

TMetaDatabase* TfrmActiveGrants::DatabaseOfObject(TMetaObject* object) {
  if (!object->IsServerLevel()) return object->GetDatabase();
  // A grantee of the server keeps the database chosen for it, else its server's when connected.
  if (FDatabase) return FDatabase;
  if (auto* server = dynamic_cast<TMetaServer*>(object->GetParent()))
    if (TMetaDatabase* database = server->GetDatabase(); database && database->GetConnected()) return database;
  return object->GetDatabase();
}

// A database-level grantee is tied to its own database. For a server-level one, a database that is
// already set is kept; otherwise the server's database is taken, but only when it is connected.
void TfrmActiveGrants::AfterLoadObject() {
  if (!FObject->IsServerLevel()) {
    SetDatabase(FObject->GetDatabase());
    return;
  }
  if (FDatabase) return;
  if (auto* server = dynamic_cast<TMetaServer*>(FObject->GetParent()))
    if (auto* database = dynamic_cast<TMetaDatabase*>(server->GetDatabase()); database && database->GetConnected())
      SetDatabase(database);
}

// An object gets a row only if it takes at least one privilege, the environment does not hide it,
// and the grantee accepts it. The privilege test comes first, so objects with nothing to grant are
// dropped before the other two are asked.
bool TfrmActiveGrants::AcceptsRowObject(TMetaObject* object) {
  if (!object) return false;
  TMetaObject::TPrivilegeSet privileges = 0;
  object->GetObjectPrivileges(privileges);
  if (privileges == 0) return false;
  if (TVGEnvironmentInfo* info = GetEnvironmentInfo(); info && !info->IsObjectShown(object)) return false;
  return FObject->CanBeGrantedTo(object);
}

void TfrmActiveGrants::AddRowCells(QTreeWidgetItem* row, TMetaObject* object) {
  TMetaObject::TPrivilegeSet objectPrivileges = 0;
  object->GetObjectPrivileges(objectPrivileges);
  for (int kind = 0; kind < kPrivilegeKinds; ++kind) {
    const int column = GetPrivilegeColumn(kind);
    // A negative column means this privilege has no column for the current grantee, so there is
    // nothing to mark.
    if (column < 0) continue;
    if (!TMetaGrant::Has(objectPrivileges, kind)) SetCellText(row, column, NotApplicableText());
  }
  TMetaGrant* grant = FindRowGrant(row);
  FillRowCells(row, grant);
  // The state is stored only after the cells are filled, as the starting point for later edits. A
  // row without a grant has nothing to store.
  if (grant) grant->StoreOriginalState();
}

void TfrmActiveGrants::AddObjectRows(TMetaObjectList* list, const QString& databaseName, const QString& schemaName) {
  if (!list) return;
  int type = -1;
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* object = dynamic_cast<TMetaObject*>(list->GetItem(i));
    if (!AcceptsRowObject(object)) continue;
    // The type is settled at the first accepted object, so a list with no accepted objects takes
    // no number and creates no group. It is the list's index in FObjectLists: the first list with
    // rows gets 0, the next new one 1, and a list met again keeps its number.
    if (type < 0) {
      const auto found = std::find(FObjectLists.begin(), FObjectLists.end(), list);
      type = int(found - FObjectLists.begin());
      if (found == FObjectLists.end()) FObjectLists.push_back(list);
    }
    QTreeWidgetItem* group = GroupItem(type, list->GetCaption(), list->GetImageIndex());
    QTreeWidgetItem* row = AddRow(group, object, object->GetFullName(0, false), object->GetImageIndex());
    row->setText(kDatabaseColumn, databaseName);
    row->setText(kSchemaColumn, schemaName);
    AddRowCells(row, object);
  }
}

// The grant list is fetched again here because the database may have changed since LoadObject.
// Classes other than databases need a connected database; database rows come from the server's
// connected databases and only for a server-level grantee.
void TfrmActiveGrants::LoadGrants(TVGObject* focusToken) {
  if (FLoadingLock > 0 || !FObject) return;
  FillRows([&] {
    FObjectLists.clear();
    FGrants = FObject->GetGranteeGrants(FDatabase);
    if (FGrants) {
      TMetaServer* server = FObject->IsServerLevel() ? dynamic_cast<TMetaServer*>(FObject->GetParent()) : nullptr;
      for (int c = 0; c < FGrantableClasses.GetCount(); ++c) {
        const TVGObjectClass cls = FGrantableClasses.GetClass(c);
        if (!cls.InheritsFrom(TMetaDatabase::ClassRef())) {
          if (!FDatabase || !FDatabase->GetConnected()) continue;
          const QString databaseName = DatabaseName(FDatabase);
          // A list held directly by the database wins. Schemas are searched only when that list is
          // missing or empty, and each visible schema then adds its own list with its name in the
          // Schema column.
          if (auto* own = dynamic_cast<TMetaObjectList*>(FDatabase->FindChildListByItemClass(cls, false)); own && own->GetCount() > 0) {
            AddObjectRows(own, databaseName, QString());
          } else if (FDatabase->HasNameSpaces() && FDatabase->GetNameSpaces()) {
            TMetaObjectList* schemas = FDatabase->GetNameSpaces();
            for (int s = 0; s < schemas->GetCount(); ++s) {
              auto* schema = dynamic_cast<TMetaObject*>(schemas->GetItem(s));
              if (!schema || !schema->IsVisible()) continue;
              AddObjectRows(dynamic_cast<TMetaObjectList*>(schema->FindChildListByItemClass(cls, false)),
                            databaseName, schema->GetFullName(0, false));
            }
          }
        } else if (server && server->GetDatabases()) {
          TMetaDatabases* databases = server->GetDatabases();
          for (int d = 0; d < databases->GetCount(); ++d) {
            auto* database = dynamic_cast<TMetaDatabase*>(databases->GetItem(d));
            if (!database || !database->GetConnected() || !AcceptsRowObject(database)) continue;
            QTreeWidgetItem* group = GroupItem(kDatabaseType, L("langDatabases", "Databases"), database->GetImageIndex());
            QTreeWidgetItem* row = AddRow(group, database, DatabaseName(database), database->GetImageIndex());
            AddRowCells(row, database);
          }
        }
      }
    }
    RestoreFocus(focusToken);
    grGrants->setColumnHidden(kSchemaColumn, !(FDatabase && FDatabase->HasNameSpaces()));
  });
  // Must follow the filling, because the boxes are made from the groups now in the grid. The new
  // boxes start unchecked.
  BuildTypeBoxes();
}

TMetaGrant* TfrmActiveGrants::FindRowGrant(QTreeWidgetItem* row) {
  auto* grants = dynamic_cast<TMetaGrants*>(FGrants);
  TMetaObject* object = GetRowGrantedObject(row);
  return grants && object ? grants->FindByObject(object) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Object-kind filter

void TfrmActiveGrants::BuildTypeBoxes() {
  // Deleting a box also removes it from the panel and drops its connection, so the pointer
  // captured by its lambda is not used afterwards.
  for (QCheckBox* box : FTypeBoxes) delete box;
  FTypeBoxes.clear();
  for (int g = 0; g < grGrants->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = grGrants->topLevelItem(g);
    const int type = GetRowType(group);
    auto* box = new QCheckBox(group->text(0), pnlObjTypes);
    box->setProperty("GrantedObjType", type);
    box->setFixedWidth(150);
    // The clicked signal comes from user action and not from setChecked, so checking a box in code
    // does not apply the filter.
    connect(box, &QCheckBox::clicked, this, [this, box] { ApplyTypeFilter(box); });
    // A child added to a parent that is already visible stays hidden until it is shown.
    box->show();
    FTypeBoxes.push_back(box);
  }
  LayoutTypeBoxes();
}

void TfrmActiveGrants::LayoutTypeBoxes() {
  const int width = pnlObjTypes->width() > 0 ? pnlObjTypes->width() : this->width();
  int boxHeight = 20;
  for (size_t n = 0; n < FTypeBoxes.size(); ++n) {
    QCheckBox* box = FTypeBoxes[n];
    boxHeight = box->sizeHint().height();
    // Three a line: left, middle and right; a narrow panel keeps them from overlapping.
    int left = 10;
    // At width 600 the columns start at 10, 217 and 445. At width 400 the centred values would be
    // 117 and 245, so the minimums 170 and 330 apply.
    if (n % 3 == 1) left = std::max((width - 315) / 2 + 75, 10 + 160);
    if (n % 3 == 2) left = std::max(width - 155, 10 + 2 * 160);
    box->move(left, int(n / 3) * 24 + 10);
    box->resize(150, boxHeight);
  }
  // Rounds up to whole lines: 4 boxes give (4 + 2) / 3 = 2. With a box height of 20 the panel is
  // 20 + 48 + 20 - 24 = 64 high, which leaves 10 pixels above and below the boxes.
  const int lines = int((FTypeBoxes.size() + 2) / 3);
  pnlObjTypes->setFixedHeight(FTypeBoxes.empty() ? 0 : boxHeight + lines * 24 + 20 - 24);
}

void TfrmActiveGrants::resizeEvent(QResizeEvent* event) {
  TfrmCustomGrants::resizeEvent(event);
  LayoutTypeBoxes();
}

// The filter hides whole groups, so a row's answer is that of its group, and a group row answers
// for itself. True means the row is shown.
bool TfrmActiveGrants::IsRowFiltered(QTreeWidgetItem* row) const {
  if (!row) return false;
  QTreeWidgetItem* group = row->parent() ? row->parent() : row;
  return !group->isHidden();
}

void TfrmActiveGrants::ApplyTypeFilter(QCheckBox* clicked) {
  std::vector<int> checked;
  for (QCheckBox* box : FTypeBoxes)
    if (box->isChecked()) checked.push_back(box->property("GrantedObjType").toInt());
  for (int g = 0; g < grGrants->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = grGrants->topLevelItem(g);
    const int type = GetRowType(group);
    // With no box checked nothing is hidden. With only the box of type 1 checked, the groups of
    // types 0 and -1 disappear; clearing it brings them back.
    group->setHidden(!checked.empty() && std::find(checked.begin(), checked.end(), type) == checked.end());
    if (clicked && type == clicked->property("GrantedObjType").toInt()) group->setExpanded(true);
  }
}
