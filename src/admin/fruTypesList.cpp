/*
 * Lists the kinds of object found under a root object, each with two switches: selected, and shown
 * on an individual page. SetRootObject has FillKinds collect the kinds into mtTypes, which the
 * grid shows and edits; the class of a row is kept in FClasses and reached through the row's
 * TypeData. TableBeforePost ties the two switches together for single edits, while FLoading
 * suspends that rule during filling and bulk changes. Callers turn the switches into class
 * exclusion lists and back with GetExclusions and ApplyExclusions.
 */
#include "fruTypesList.h"

#include "MetaObject.h"
#include "dmImages.h"
#include "frucxGrid.h"
#include "uColumnInfo.h"
#include "uDatasetUtils.h"

#include <QTableView>
#include <QVBoxLayout>

TfrmTypesList::TfrmTypesList(QWidget* owner)
    : TfrmBase(owner), FColumns(std::make_unique<TColumnInfoList>()) {
  setObjectName(QStringLiteral("frmTypesList"));
  FType = CreateWideStringField(&mtTypes, QStringLiteral("Type"), QStringLiteral("Type"), 100, true);
  FTypeData = CreateIntegerField(&mtTypes, QStringLiteral("TypeData"), QString(), false);
  FImageIndex = CreateIntegerField(&mtTypes, QStringLiteral("ImageIndex"), QString(), false);
  FIndivPage =
      CreateBooleanField(&mtTypes, QStringLiteral("IndivPage"), QStringLiteral("Individual Page"), true);
  FSelected = CreateBooleanField(&mtTypes, QStringLiteral("Selected"), QStringLiteral("Selected"), true);
  mtTypes.BeforePost = [this](TDataSet* table) { TableBeforePost(table); };
  mtTypes.Open();

  FColumns->AddColumn(QStringLiteral("Type"), QStringLiteral("Type"), ftWideString, false, 100, 200, 0, 0)
      ->SetEditable(false);
  FColumns
      ->AddColumn(QStringLiteral("IndivPage"), QStringLiteral("Individual Page"), ftBoolean, false, 0, 90, 0,
                  0)
      ->SetEditable(true);
  FColumns->AddColumn(QStringLiteral("Selected"), QStringLiteral("Selected"), ftBoolean, false, 0, 70, 0, 0)
      ->SetEditable(true);
  // Hidden but still a grid column, because OnCellImage reads the row's image index through the
  // grid model.
  FColumns->AddColumn(QStringLiteral("ImageIndex"), QString(), ftInteger, false, 0, -1, 0, 0)->Hidden = true;
  FColumns->AddColumn(QStringLiteral("TypeData"), QString(), ftInteger, false, 0, -1, 0, 0)->Hidden = true;

  grTypes = CreateFrame<TfrmcxGrid>(this);
  grTypes->setObjectName(QStringLiteral("grTypes"));
  grTypes->SetGroupByBox(false);
  grTypes->SetAllowInserting(false);
  grTypes->SetAllowDeleting(false);
  grTypes->SetColumnFiltering(false);
  grTypes->SetColumnSorting(false);
  grTypes->SetImmediateEditor(true);
  grTypes->SetColumnAutoWidth(true);
  grTypes->SetDataSet(&mtTypes);
  grTypes->BuildViewColumns(FColumns.get(), &mtTypes);
  // Posting at once runs TableBeforePost after each toggle, so the other switch follows without
  // the user leaving the row.
  grTypes->OnEditValueChanged = [this](TfrmcxGrid*, const QModelIndex&) {
    if (mtTypes.State() != dsBrowse) mtTypes.Post();
  };
  grTypes->OnCellImage = [this](TfrmcxGrid* grid, const QModelIndex& index) {
    if (index.column() != grid->FindColumnOfField(QStringLiteral("Type"))) return QIcon();
    const QVariant image =
        grid->GetModel()->CellValue(index.row(), grid->FindColumnOfField(QStringLiteral("ImageIndex")));
    const TImageList& images = GetImagesModule()->ImageList;
    const int i = image.isNull() ? -1 : image.toInt();
    return i >= 0 && i < images.size() ? images.at(i) : QIcon();
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grTypes);
}

TfrmTypesList::~TfrmTypesList() {
  // Members are destroyed before the base class deletes its child widgets, so the grid outlives
  // mtTypes and must let go of it here.
  mtTypes.BeforePost = nullptr;
  grTypes->SetDataSet(nullptr);
}

void TfrmTypesList::SetRootObject(TVGObject* root) {
  FRootObject = root;
  FillKinds();
}

// The first list of a class wins. A class the filter refuses is not remembered, so the filter is
// asked again when another list has the same class.
void TfrmTypesList::AddKind(TVGClassList& classes, std::vector<TVGObjectList*>& lists, TVGObjectList* list) {
  if (!list) return;
  const TVGObjectClass itemClass = list->GetItemClass();
  if (!itemClass || classes.Contains(itemClass)) return;
  bool accept = true;
  if (OnFilterClass) OnFilterClass(itemClass, accept);
  if (!accept) return;
  classes.Add(itemClass);
  lists.push_back(list);
}

void TfrmTypesList::FillKinds() {
  FLoading = true;
  struct TLoadingOff {
    bool& Flag;
    ~TLoadingOff() { Flag = false; }
  } loadingOff{FLoading};
  // The guards run in reverse order on every way out: the controls are enabled first, while
  // FLoading is still set.
  mtTypes.DisableControls();
  struct TEnable {
    TDataSet& Table;
    ~TEnable() { Table.EnableControls(); }
  } enable{mtTypes};
  mtTypes.Close();
  mtTypes.Open();
  // TypeData values are indexes into FClasses, so the classes must go whenever the rows do.
  FClasses.clear();
  if (!FRootObject) {
    grTypes->GetModel()->Resync();
    return;
  }
  TVGClassList classes;
  std::vector<TVGObjectList*> lists;
  FRootObject->CollectUnions();
  // The root's class is entered first, so a child list of that same class adds no second row.
  classes.Add(FRootObject->GetObjectClass());
  for (TVGObjectList* list : FRootObject->GetChildLists()) AddKind(classes, lists, list);
  TUnionList* unions = FRootObject->GetUnionList();
  const int unionCount = unions ? unions->GetCount() : 0;
  for (int i = 0; i < unionCount; ++i) AddKind(classes, lists, unions->GetUnion(i));
  // The first object of each union stands for the others: its child lists supply further kinds. An
  // empty union supplies none.
  for (int i = 0; i < unionCount; ++i)
    if (TVGObject* first = unions->GetUnion(i)->GetFirst())
      for (TVGObjectList* list : first->GetChildLists()) AddKind(classes, lists, list);

  const auto append = [this](const QString& caption, int image, TVGObjectClass cls) {
    mtTypes.Append();
    FType->SetAsString(caption);
    FImageIndex->SetAsInteger(image);
    // Each kind keeps its own class; a kind of no metadata class has none.
    if (cls && cls.InheritsFrom(TMetaObject::ClassRef())) {
      // The index is that of the class, not of the row. With a root, a metadata kind, a kind of no
      // metadata class and another metadata kind, the rows get TypeData 0, 1, null and 2.
      FTypeData->SetAsInteger(int(FClasses.size()));
      FClasses.push_back(cls);
    } else if (cls == FRootObject->GetObjectClass()) {
      FTypeData->SetAsInteger(int(FClasses.size()));
      FClasses.push_back(cls);
    }
    FIndivPage->SetAsBoolean(true);
    FSelected->SetAsBoolean(true);
    mtTypes.Post();
  };
  append(FRootObject->GetActionCaption(akLocalizedTypeName), FRootObject->GetImageIndex(),
         FRootObject->GetObjectClass());
  for (TVGObjectList* list : lists)
    append(list->GetFullName(0, false), list->GetImageIndex(), list->GetItemClass());
  mtTypes.First();
  grTypes->GetModel()->Resync();
}

TVGObjectClass TfrmTypesList::ClassOfCurrent() const {
  const QVariant data = mtTypes.GetFieldValue(FTypeData);
  if (data.isNull()) return {};
  const int index = data.toInt();
  return index >= 0 && index < int(FClasses.size()) ? FClasses[size_t(index)] : TVGObjectClass();
}

// Keeps the rule that an individual page needs a selected kind. Clearing Selected on a row with
// both switches on clears IndivPage too; setting IndivPage on a row with both off sets Selected
// too. The record still holds the values from before the edit, while the fields hold the new ones.
void TfrmTypesList::TableBeforePost(TDataSet* table) {
  if (FLoading || table->State() != dsEdit) return;
  const TDataRecord& old = table->RecordAt(table->CurrentIndex());
  const bool wasSelected = old[size_t(table->IndexOfField(FSelected))].toBool();
  const bool hadPage = old[size_t(table->IndexOfField(FIndivPage))].toBool();
  const bool selected = FSelected->Value().toBool();
  const bool page = FIndivPage->Value().toBool();
  if (wasSelected && !selected) FIndivPage->SetAsBoolean(false);
  if (!hadPage && page) FSelected->SetAsBoolean(true);
}

void TfrmTypesList::GoTo(int index) {
  mtTypes.SetRecNo(index + 1);
}

// Runs the change on each record in turn, with that record current and in edit state. FLoading is
// set so that the callback decides both switches itself. If it throws, the open edit is cancelled,
// but rows already posted keep their new values.
void TfrmTypesList::ForEachRecord(const std::function<void()>& change) {
  const int current = mtTypes.RecNo();
  mtTypes.DisableControls();
  FLoading = true;
  try {
    for (mtTypes.First(); !mtTypes.Eof(); mtTypes.Next()) {
      mtTypes.Edit();
      change();
      mtTypes.Post();
    }
  } catch (...) {
    FLoading = false;
    if (mtTypes.State() != dsBrowse) mtTypes.Cancel();
    mtTypes.EnableControls();
    throw;
  }
  FLoading = false;
  // RecNo is 0 when there was no current record, and then there is no position to return to.
  if (current > 0) mtTypes.SetRecNo(current);
  mtTypes.EnableControls();
  grTypes->GetModel()->Update();
}

void TfrmTypesList::SelectAll() {
  ForEachRecord([this] {
    FIndivPage->SetAsBoolean(true);
    FSelected->SetAsBoolean(true);
  });
}

void TfrmTypesList::ClearAll() {
  ForEachRecord([this] {
    FIndivPage->SetAsBoolean(false);
    FSelected->SetAsBoolean(false);
  });
}

void TfrmTypesList::ApplyExclusions(const TVGClassList& pageExclusions,
                                    const TVGClassList& selectionExclusions) {
  ForEachRecord([&] {
    // A kind without a class cannot be matched and gets both switches on. Otherwise an excluded
    // ancestor class switches off its descendants as well.
    const TVGObjectClass cls = ClassOfCurrent();
    FIndivPage->SetAsBoolean(!cls || !pageExclusions.ContainsClassOrAncestor(cls));
    FSelected->SetAsBoolean(!cls || !selectionExclusions.ContainsClassOrAncestor(cls));
  });
}

void TfrmTypesList::GetExclusions(TVGClassList& pageExclusions, TVGClassList& selectionExclusions) {
  pageExclusions.Clear();
  selectionExclusions.Clear();
  for (int i = 0; i < GetKindCount(); ++i) {
    const TVGObjectClass cls = GetKindClass(i);
    // Without a class there is nothing to put in a list, so the switches of such a kind are not
    // reported.
    if (!cls) continue;
    if (!HasIndividualPage(i)) pageExclusions.Add(cls);
    if (!IsSelected(i)) selectionExclusions.Add(cls);
  }
}

int TfrmTypesList::GetKindCount() {
  // All rows are fetched first, so that the count covers the whole table.
  mtTypes.FetchAll();
  return mtTypes.RecordCount();
}

namespace {
// Reads by zero-based index without moving the current record; the index must be below
// GetKindCount.
const QVariant& ValueAt(TDataSet& table, int index, TField* field) {
  return table.RecordAt(index)[size_t(table.IndexOfField(field))];
}
}  // namespace

QString TfrmTypesList::GetKindCaption(int index) {
  return ValueAt(mtTypes, index, FType).toString();
}

TVGObjectClass TfrmTypesList::GetKindClass(int index) {
  const QVariant& data = ValueAt(mtTypes, index, FTypeData);
  if (data.isNull()) return {};
  const int i = data.toInt();
  return i >= 0 && i < int(FClasses.size()) ? FClasses[size_t(i)] : TVGObjectClass();
}

bool TfrmTypesList::IsSelected(int index) {
  return ValueAt(mtTypes, index, FSelected).toBool();
}

bool TfrmTypesList::HasIndividualPage(int index) {
  return ValueAt(mtTypes, index, FIndivPage).toBool();
}

// FLoading is off here, so posting applies the rule of TableBeforePost: SetSwitch(2, true, true)
// on a row with both switches off also selects the kind. GoTo turns index 2 into record number 3,
// and that record stays current afterwards.
void TfrmTypesList::SetSwitch(int index, bool individualPage, bool value) {
  GoTo(index);
  mtTypes.Edit();
  (individualPage ? FIndivPage : FSelected)->SetAsBoolean(value);
  mtTypes.Post();
  grTypes->GetModel()->Update();
}
