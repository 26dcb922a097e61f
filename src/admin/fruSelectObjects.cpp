/*
 * Keeps the picks of all classes in FPicks as pairs of name and class, and fills the two columns
 * of the dual list from it. The dual list reports moves to the add and remove handlers, which file
 * the name under FCurrentClass, so ShowClass has to set the class before the user picks. ShowClass
 * then fetches the names and lets IndexOfPick decide the column for each. GetSelectedNames reads
 * FPicks alone and therefore also answers for classes that are not on display.
 */
#include "fruSelectObjects.h"

#include "MetaDatabase.h"
#include "ServerManager.h"
#include "dmImages.h"
#include "uUnicode.h"
#include "vgDualList.h"

#include <QTreeWidget>
#include <QVBoxLayout>

TfrmSelectObjects::TfrmSelectObjects(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmSelectObjects"));
  dlObjects = new TExtraDualList(this);
  dlObjects->SetImages(&GetImagesModule()->ImageList);
  dlObjects->SetCenterAlign(true);
  dlObjects->SetLeftCaption(QStringLiteral("Available"));
  dlObjects->SetRightCaption(QStringLiteral("Selected"));
  dlObjects->SetButtonCaptions({QStringLiteral("Add all"), QStringLiteral("Add selected"),
                                QStringLiteral("Remove selected"), QStringLiteral("Remove all")});
  dlObjects->SetShowItemCount(true);
  dlObjects->OnAddItem = [this](QObject* sender, QString& item) { dlObjectsAddItem(sender, item); };
  dlObjects->OnRemoveItem = [this](QObject* sender, QString& item, bool& addToLeft) {
    dlObjectsRemoveItem(sender, item, addToLeft);
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(dlObjects);
  resize(480, 300);
}

TfrmSelectObjects::~TfrmSelectObjects() = default;

// Name and class must both match, and case counts: "Orders" as a table and "Orders" as a view are
// two picks.
int TfrmSelectObjects::IndexOfPick(const QString& name, TVGObjectClass cls) const {
  for (size_t i = 0; i < FPicks.size(); ++i)
    if (FPicks[i].Class == cls && FPicks[i].Name == name) return int(i);
  return -1;
}

void TfrmSelectObjects::dlObjectsAddItem(QObject*, QString& item) {
  // Appending keeps pick order, and the test makes a repeated report of the same name harmless.
  if (IndexOfPick(item, FCurrentClass) < 0) FPicks.push_back({item, FCurrentClass});
}

void TfrmSelectObjects::dlObjectsRemoveItem(QObject*, QString& item, bool&) {
  const int index = IndexOfPick(item, FCurrentClass);
  if (index >= 0) FPicks.erase(FPicks.begin() + index);
}

void TfrmSelectObjects::GetSelectedNames(QStringList& names, TVGObjectClass cls) const {
  names.clear();
  for (const TPick& pick : FPicks) {
    if (pick.Class != cls || pick.Name.trimmed().isEmpty() || names.contains(pick.Name)) continue;
    names << pick.Name;
  }
}

void TfrmSelectObjects::ShowDatabaseAliases() {
  ShowClass(TMetaDatabase::ClassRef());
}

bool TfrmSelectObjects::IsShowingDatabaseAliases() const {
  return FCurrentClass == TVGObjectClass(TMetaDatabase::ClassRef());
}

void TfrmSelectObjects::GetSelectedDatabaseAliases(QStringList& aliases) const {
  GetSelectedNames(aliases, TMetaDatabase::ClassRef());
}

void TfrmSelectObjects::ShowClass(TVGObjectClass cls) {
  FCurrentClass = cls;
  dlObjects->Clear();
  const bool databaseClass = cls && cls.InheritsFrom(TMetaDatabase::ClassRef());
  // Aliases come from the server manager, so the database class can be listed without FDatabase;
  // for other classes a missing database leaves both columns empty.
  if (!cls || (!FDatabase && !databaseClass)) return;

  // A database connected only for the listing is disconnected again, whatever happens.
  struct TConnection {
    TMetaDatabase* Database = nullptr;
    ~TConnection() {
      if (Database) Database->Disconnect();
    }
  } connection;
  if (FDatabase && !FDatabase->GetConnected()) {
    FDatabase->Connect(false);
    // Set only after Connect has returned, so an exception from Connect is not followed by
    // Disconnect. A database that was connected before stays connected.
    connection.Database = FDatabase;
  }

  TWideStringList names;
  if (databaseClass) {
    if (TServerManager* manager = GetServerManager()) manager->GetDatabaseAliases(&names, false);
  } else if (FPlainNames) {
    FDatabase->GetChildNames(&names, cls);
  } else {
    const bool schemas = FDatabase->HasNameSpaces();
    FDatabase->GetChildNamesEx(&names, schemas, false, schemas, true, cls);
  }

  const int image = TVGObject::ClassImageIndexOf(cls);
  dlObjects->BeginUpdate();
  for (int i = 0; i < names.GetCount(); ++i) {
    const QString name = names.Get(i);
    // Only names in the fresh listing reach a column. A pick missing from it stays in FPicks and
    // is still returned by GetSelectedNames.
    if (IndexOfPick(name, cls) >= 0)
      dlObjects->AddSelected(name, image, 0, i);
    else
      dlObjects->AddAvailable(name, image, 0, i);
  }
  dlObjects->EndUpdate();
  // An empty column has no first item to select, hence the count test.
  for (QTreeWidget* list : {dlObjects->GetLeftList(), dlObjects->GetRightList()})
    if (list->topLevelItemCount() > 0) {
      list->setCurrentItem(list->topLevelItem(0));
      list->topLevelItem(0)->setSelected(true);
    }
}
