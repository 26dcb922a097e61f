/*
 * Implements a tree of settings objects for a database tool, with TDBAOptions at the root and
 * groups for grids, tools, objects, formatter, designers and dumps below it. SetDefaults and
 * Assign run down the tree: a parent sets its own plain fields and calls the same method on
 * children it owns. Many children are created by their getter on first use, so reach them through
 * the getter and not the field. Assign copies values into existing children, which keeps their
 * addresses stable; the recent-type items are the exception, because they are rebuilt. The
 * recent-type list reaches the storing code through a registered adapter.
 */
#include "DBAOptions.h"

#include "StoringClasses.h"
#include "VGClassManager.h"
#include "uEnvironment.h"
#include "uException.h"
#include "uServerKindAnswers.h"

#include <algorithm>
#include <mutex>

// ---------------------------------------------------------------------------------------------------
// Recent data types

namespace {

// Adapter that lets the generic storing code read and fill a TRecentTypeInfoCollection by index.
// It holds no items itself, and each call goes straight to the collection, so a change made
// through the adapter is visible there at once.
class TRecentTypesStoringList : public IStoringList {
 public:
  explicit TRecentTypesStoringList(TRecentTypeInfoCollection* list) : FList(list) {}
  int GetCount() override { return FList->GetCount(); }
  TPublishedObject GetItem(int index) override { return TPublishedObject(FList->GetRecent(index)); }
  // Passes on the collection's refusal: when the list is full, InsertNew gives nullptr and the
  // caller gets an empty TPublishedObject. A caller must check for that before it writes
  // properties into the result.
  TPublishedObject InsertNew(int index) override {
    TRecentTypeInfo* item = FList->InsertNew(index);
    return item ? TPublishedObject(item) : TPublishedObject();
  }
  void Clear() override { FList->Clear(); }
  // Nothing to batch here: the collection changes its items directly and sends no notifications,
  // so both update calls can stay empty.
  void BeginUpdate() override {}
  void EndUpdate() override {}

 private:
  // Not owned. The collection must outlive the adapter, which is destroyed by whoever holds the
  // unique_ptr returned from the handler.
  TRecentTypeInfoCollection* FList;
};

// Runs from every TRecentTypeInfoCollection constructor, so the handler is in place before any
// collection can be stored. The once_flag keeps it to a single registration however many
// collections are built, also when they are built on several threads.
void RegisterRecentTypesStoring() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    RegisterStoringListHandler([](const TPublishedObject& object) -> std::unique_ptr<IStoringList> {
      // The handler picks its objects by runtime type. For anything that is not a
      // TRecentTypeInfoCollection the cast gives nullptr and so does the handler, which tells the
      // caller that this adapter doesn't apply.
      if (auto* list = qobject_cast<TRecentTypeInfoCollection*>(object.GetQObject()))
        return std::make_unique<TRecentTypesStoringList>(list);
      return nullptr;
    });
  });
}

}  // namespace

TRecentTypeInfo::TRecentTypeInfo(QObject* parent) : TPersistent(parent) {}

TRecentTypeInfo::~TRecentTypeInfo() = default;

// A source of the same type is copied and the method returns; any other source goes to the base
// class. Most groups below follow this pattern, so a new field has to be added to the copying
// branch by hand to travel with Assign.
void TRecentTypeInfo::Assign(const TPersistent* source) {
  if (const auto* item = AssignSourceAs<TRecentTypeInfo>(source)) {
    TypeName = item->TypeName;
    return;
  }
  TPersistent::Assign(source);
}

// itemClass is kept as a pointer to the meta object and decides the concrete type of every item
// created later by AddRecent, InsertNew and Assign. It must describe TRecentTypeInfo or a class
// derived from it.
TRecentTypeInfoCollection::TRecentTypeInfoCollection(const QMetaObject* itemClass, QObject* parent)
    : TPersistent(parent), FItemClass(itemClass) {
  RegisterRecentTypesStoring();
}

TRecentTypeInfoCollection::~TRecentTypeInfoCollection() = default;

// Moves a type name to the front, adding it if it isn't there, so index 0 is the latest and the
// tail is the oldest. With a limit of 3 and the items [A, B, C], adding C gives [C, A, B], while
// adding D gives [D, A, B] and drops C. Names are compared with QString equality, so spellings
// that differ only in case are separate entries.
void TRecentTypeInfoCollection::AddRecent(const QString& typeName) {
  auto found = std::find_if(FItems.begin(), FItems.end(),
                            [&typeName](const auto& item) { return item->TypeName == typeName; });
  std::unique_ptr<TRecentTypeInfo> item;
  if (found != FItems.end()) {
    // Ownership has to leave the vector before erase, which destroys the slot. Reusing the object
    // instead of making a new one keeps pointers from GetRecent or FindRecent valid and preserves
    // whatever else a derived item class holds.
    item = std::move(*found);
    FItems.erase(found);
  } else {
    item = CreateOfClass<TRecentTypeInfo>(FItemClass);
    item->TypeName = typeName;
  }
  FItems.insert(FItems.begin(), std::move(item));
  // A call adds at most one item, so a single pop_back restores the limit for a list that was
  // within it before. The limit is at least 1 once SetMaxCount has set it, so the entry just
  // placed at the front isn't the one removed.
  if (GetCount() > FMaxCount) FItems.pop_back();
}

// Linear search that leaves the order alone, unlike AddRecent. An unknown name gives nullptr. The
// collection keeps ownership of the result, which stops being valid when the item is evicted or
// the list is cleared or reassigned.
TRecentTypeInfo* TRecentTypeInfoCollection::FindRecent(const QString& typeName) const {
  for (const auto& item : FItems)
    if (item->TypeName == typeName) return item.get();
  return nullptr;
}

// Valid indexes run from 0 to GetCount() - 1. With 3 items, 2 returns the oldest one and 3 or -1
// throws EListError; an empty list throws for every index. The pointer stays owned by the
// collection.
TRecentTypeInfo* TRecentTypeInfoCollection::GetRecent(int index) const {
  if (index < 0 || index >= GetCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FItems[index].get();
}

// Zero and negative limits become 1, so the list can always hold at least the latest type.
// Lowering the limit evicts from the tail at once: going from 5 to 2 with the items [A, B, C, D,
// E] leaves [A, B].
void TRecentTypeInfoCollection::SetMaxCount(int value) {
  FMaxCount = value <= 0 ? 1 : value;
  while (GetCount() > FMaxCount) FItems.pop_back();
}

// Creates a blank item at a given position for the storing adapter, and the caller fills it in
// afterwards. Unlike AddRecent it never evicts: a full list refuses with nullptr, so with a limit
// of 5 the sixth insertion yields nothing. The limit should therefore be set before stored items
// are read in.
TRecentTypeInfo* TRecentTypeInfoCollection::InsertNew(int index) {
  if (GetCount() >= FMaxCount) return nullptr;
  // Out-of-range positions are pulled to the nearest end instead of throwing: with 3 items, -1
  // becomes 0 and 9 becomes 3, which appends. The insert below needs this, since an iterator
  // outside the range from begin to end is undefined behaviour.
  index = std::clamp(index, 0, GetCount());
  auto item = CreateOfClass<TRecentTypeInfo>(FItemClass);
  // Taken before the move, because item is empty once its ownership has passed to the vector.
  TRecentTypeInfo* result = item.get();
  FItems.insert(FItems.begin() + index, std::move(item));
  return result;
}

// Replaces the items with copies in the same order. Pointers to the previous items become invalid,
// so callers must fetch them again afterwards.
void TRecentTypeInfoCollection::Assign(const TPersistent* source) {
  if (const auto* other = AssignSourceAs<TRecentTypeInfoCollection>(source)) {
    // Clearing the list would destroy the very items about to be copied. Assigning a whole
    // TDBAAppProperties to itself would also arrive here with the same collection on both sides.
    if (other == this) return;
    FItems.clear();
    for (const auto& item : other->FItems) {
      // Copies are made with this collection's own item class, not the source's, so the two may
      // differ. What gets carried over is decided by the item's Assign.
      auto copy = CreateOfClass<TRecentTypeInfo>(FItemClass);
      copy->Assign(item.get());
      FItems.push_back(std::move(copy));
    }
    return;
  }
  TPersistent::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// TDBAProfileDirs, TDBAGrids, TDBAAppConfirmations, TDBAAppPreferences

TDBAProfileDirs::TDBAProfileDirs(QObject* parent) : TSettingGroup(parent) {}

TDBAProfileDirs::~TDBAProfileDirs() = default;

// Every directory starts at the user's documents folder, looked up once and shared by the chained
// assignment. The folder is read at the time of the call, so the result depends on the machine and
// the account.
void TDBAProfileDirs::SetDefaults() {
  const QString documents = GetMyDocumentsFolder();
  ExtractDir = ExportDir = ImportDir = DumpDir = ScriptDir = documents;
  DiagramFileNameNewPath = false;
}

void TDBAProfileDirs::Assign(const TPersistent* source) {
  if (const auto* dirs = AssignSourceAs<TDBAProfileDirs>(source)) {
    ExtractDir = dirs->ExtractDir;
    ExportDir = dirs->ExportDir;
    ImportDir = dirs->ImportDir;
    DumpDir = dirs->DumpDir;
    ScriptDir = dirs->ScriptDir;
    DiagramFileNameNewPath = dirs->DiagramFileNameNewPath;
    return;
  }
  TSettingGroup::Assign(source);
}

TDBAGrids::TDBAGrids(QObject* parent) : TAppGrids(parent) {}

TDBAGrids::~TDBAGrids() = default;

// The base defaults come first, so the values set here win if both touch the same setting.
void TDBAGrids::SetDefaults() {
  TAppGrids::SetDefaults();
  AllwaysUseFullMode = false;
  MaxRowCountForFullMode = 5000;
  DisplaySimpleModeNotification = true;
  LimitCount = 1000;
  SelectAll = false;
  UseSharedConnection = false;
  DisplayNoPrimaryKeyNotification = true;
}

// The base class always gets the source first and copies the part it knows; the fields of this
// class follow only when the source is a TDBAGrids. This differs from groups derived directly from
// TSettingGroup, which call the base only when the type doesn't match.
void TDBAGrids::Assign(const TPersistent* source) {
  TAppGrids::Assign(source);
  if (const auto* grids = AssignSourceAs<TDBAGrids>(source)) {
    AllwaysUseFullMode = grids->AllwaysUseFullMode;
    MaxRowCountForFullMode = grids->MaxRowCountForFullMode;
    DisplaySimpleModeNotification = grids->DisplaySimpleModeNotification;
    LimitCount = grids->LimitCount;
    SelectAll = grids->SelectAll;
    UseSharedConnection = grids->UseSharedConnection;
    DisplayNoPrimaryKeyNotification = grids->DisplayNoPrimaryKeyNotification;
  }
}

TDBAAppConfirmations::TDBAAppConfirmations(QObject* parent) : TAppConfirmations(parent) {}

TDBAAppConfirmations::~TDBAAppConfirmations() = default;

// Extends the base defaults, so the base call has to stay first. Out of the box every confirmation
// set here is switched on.
void TDBAAppConfirmations::SetDefaults() {
  TAppConfirmations::SetDefaults();
  FinalizeTransactionMode = ftmConfirm;
  CommitTransaction = true;
  RollbackTransaction = true;
  MetadataChanging = true;
  ProcedureExecution = true;
}

void TDBAAppConfirmations::Assign(const TPersistent* source) {
  TAppConfirmations::Assign(source);
  if (const auto* confirmations = AssignSourceAs<TDBAAppConfirmations>(source)) {
    FinalizeTransactionMode = confirmations->FinalizeTransactionMode;
    MetadataChanging = confirmations->MetadataChanging;
    ProcedureExecution = confirmations->ProcedureExecution;
  }
}

TDBAAppPreferences::TDBAAppPreferences(QObject* parent) : TGUIAppPreferences(parent) {}

TDBAAppPreferences::~TDBAAppPreferences() = default;

// ---------------------------------------------------------------------------------------------------
// Tool groups

TDBASQLScript::TDBASQLScript(QObject* parent) : TSettingGroup(parent) {}

TDBASQLScript::~TDBASQLScript() = default;

// Zero isn't stored: it stands for the default size, so readers of the field don't need to handle
// a zero limit set through here. After SetEditableScriptMaxSize(0) the field holds
// kDefaultEditableScriptMaxSize. Other values are taken as they are, with no upper bound.
void TDBASQLScript::SetEditableScriptMaxSize(uint value) {
  if (value == FEditableScriptMaxSize) return;
  FEditableScriptMaxSize = value == 0 ? kDefaultEditableScriptMaxSize : value;
}

void TDBASQLScript::SetDefaults() {
  StopOnError = true;
  RollbackError = true;
  MultipleInstances = false;
  SetEditableScriptMaxSize(kDefaultEditableScriptMaxSize);
  CanEditLargeScripts = false;
  StartTransactionBeforeExecute = true;
  ShowServerOutput = true;
}

void TDBASQLScript::Assign(const TPersistent* source) {
  if (const auto* script = AssignSourceAs<TDBASQLScript>(source)) {
    StopOnError = script->StopOnError;
    RollbackError = script->RollbackError;
    MultipleInstances = script->MultipleInstances;
    // Goes through the setter so that the rule replacing zero with the default also covers copied
    // values.
    SetEditableScriptMaxSize(script->FEditableScriptMaxSize);
    CanEditLargeScripts = script->CanEditLargeScripts;
    StartTransactionBeforeExecute = script->StartTransactionBeforeExecute;
    ShowServerOutput = script->ShowServerOutput;
    return;
  }
  TSettingGroup::Assign(source);
}

TDBASQLEditor::TDBASQLEditor(QObject* parent) : TSettingGroup(parent) {}

TDBASQLEditor::~TDBASQLEditor() = default;

void TDBASQLEditor::SetDefaults() {
  AskQueryName = false;
  MultipleInstances = false;
  FetchAll = true;
  TabPosition = tpTop;
  AutoCommit = true;
}

void TDBASQLEditor::Assign(const TPersistent* source) {
  if (const auto* editor = AssignSourceAs<TDBASQLEditor>(source)) {
    AskQueryName = editor->AskQueryName;
    MultipleInstances = editor->MultipleInstances;
    FetchAll = editor->FetchAll;
    TabPosition = editor->TabPosition;
    AutoCommit = editor->AutoCommit;
    return;
  }
  TSettingGroup::Assign(source);
}

TQBPalette::TQBPalette(QObject* parent) : TSettingGroup(parent) {}

TQBPalette::~TQBPalette() = default;

void TQBPalette::SetDefaults() {
  ActiveCondition = clWhite;
  TableClient = clWhite;
}

void TQBPalette::Assign(const TPersistent* source) {
  if (const auto* palette = AssignSourceAs<TQBPalette>(source)) {
    ActiveCondition = palette->ActiveCondition;
    TableClient = palette->TableClient;
    return;
  }
  TSettingGroup::Assign(source);
}

TQBScriptFormat::TQBScriptFormat(QObject* parent) : TSettingGroup(parent) {}

TQBScriptFormat::~TQBScriptFormat() = default;

// There are no fields to copy at this level. A source of the same type is simply accepted, and
// returning early keeps it away from the base class, which receives only sources of other types.
void TQBScriptFormat::Assign(const TPersistent* source) {
  if (AssignSourceAs<TQBScriptFormat>(source)) return;
  TSettingGroup::Assign(source);
}

TQBObjectStyle::TQBObjectStyle(QObject* parent) : TSettingGroup(parent) {}

TQBObjectStyle::~TQBObjectStyle() = default;

void TQBObjectStyle::SetDefaults() {
  BorderKind = qbkRaised;
  Flat = true;
  FlatButtons = true;
}

void TQBObjectStyle::Assign(const TPersistent* source) {
  if (const auto* style = AssignSourceAs<TQBObjectStyle>(source)) {
    BorderKind = style->BorderKind;
    Flat = style->Flat;
    FlatButtons = style->FlatButtons;
    return;
  }
  TSettingGroup::Assign(source);
}

// The nested object is created here and not on demand, so FObjectStyle can be used without a null
// check. No parent is passed to it, which leaves the unique_ptr as its owner.
TQBStyle::TQBStyle(QObject* parent)
    : TSettingGroup(parent), FObjectStyle(std::make_unique<TQBObjectStyle>()) {}

TQBStyle::~TQBStyle() = default;

// Copies values into the owned object and never adopts the pointer, so the caller keeps ownership
// of value. Passing the object this style already holds does nothing.
void TQBStyle::SetObjectStyle(TQBObjectStyle* value) {
  if (value != FObjectStyle.get()) FObjectStyle->Assign(value);
}

void TQBStyle::SetDefaults() {
  ButtonStyle = qbsUltraFlat;
  FObjectStyle->SetDefaults();
}

void TQBStyle::Assign(const TPersistent* source) {
  if (const auto* style = AssignSourceAs<TQBStyle>(source)) {
    ButtonStyle = style->ButtonStyle;
    // A deep copy: the nested style receives the values while each TQBStyle keeps its own object.
    // Copying the pointer isn't possible with unique_ptr, and sharing the object would let a
    // change in one tree show up in the other.
    FObjectStyle->Assign(style->FObjectStyle.get());
    return;
  }
  TSettingGroup::Assign(source);
}

// All three parts exist from construction on, so the setters, SetDefaults and Assign use them
// without checks. This differs from TDBAAppTools, where the children appear on first access.
TDBAQueryBuilder::TDBAQueryBuilder(QObject* parent)
    : TSettingGroup(parent),
      FPalette(std::make_unique<TQBPalette>()),
      FFormat(std::make_unique<TQBScriptFormat>()),
      FStyle(std::make_unique<TQBStyle>()) {}

TDBAQueryBuilder::~TDBAQueryBuilder() = default;

// This setter and the two after it follow one rule: the argument is a source of values, not a new
// owner. Addresses returned earlier for the parts therefore remain valid after a set.
void TDBAQueryBuilder::SetPalette(TQBPalette* value) {
  if (value != FPalette.get()) FPalette->Assign(value);
}

void TDBAQueryBuilder::SetFormat(TQBScriptFormat* value) {
  if (value != FFormat.get()) FFormat->Assign(value);
}

void TDBAQueryBuilder::SetStyle(TQBStyle* value) {
  if (value != FStyle.get()) FStyle->Assign(value);
}

void TDBAQueryBuilder::SetDefaults() {
  General = qboRowSelect;
  FPalette->SetDefaults();
  FFormat->SetDefaults();
  FStyle->SetDefaults();
  // Tabs is a set of flags joined with a bitwise OR. Exactly these four are on by default, and the
  // whole value is replaced, so flags set before the call are lost.
  Tabs = qbtCriterions | qbtSelection | qbtGroupCriterions | qbtSorting;
  MultipleInstances = false;
  AutoLink = true;
}

void TDBAQueryBuilder::Assign(const TPersistent* source) {
  if (const auto* builder = AssignSourceAs<TDBAQueryBuilder>(source)) {
    General = builder->General;
    FPalette->Assign(builder->FPalette.get());
    FStyle->Assign(builder->FStyle.get());
    Tabs = builder->Tabs;
    MultipleInstances = builder->MultipleInstances;
    AutoLink = builder->AutoLink;
    return;
  }
  TSettingGroup::Assign(source);
}

TDBASQLMonitorFilter::TDBASQLMonitorFilter(QObject* parent) : TSettingGroup(parent) {}

TDBASQLMonitorFilter::~TDBASQLMonitorFilter() = default;

void TDBASQLMonitorFilter::SetDefaults() {
  Connect = Disconnect = StartTransact = CommitTransact = RollbackTransact = Execute = true;
}

void TDBASQLMonitorFilter::Assign(const TPersistent* source) {
  if (const auto* filter = AssignSourceAs<TDBASQLMonitorFilter>(source)) {
    Connect = filter->Connect;
    Disconnect = filter->Disconnect;
    StartTransact = filter->StartTransact;
    CommitTransact = filter->CommitTransact;
    RollbackTransact = filter->RollbackTransact;
    Execute = filter->Execute;
    return;
  }
  TSettingGroup::Assign(source);
}

TDBASQLMonitor::TDBASQLMonitor(QObject* parent) : TSettingGroup(parent) {}

TDBASQLMonitor::~TDBASQLMonitor() = default;

std::unique_ptr<TDBASQLMonitorFilter> TDBASQLMonitor::CreateFilter() const {
  return std::make_unique<TDBASQLMonitorFilter>();
}

// Creates the filter on first access and returns the same object afterwards. FFilter has to be
// mutable for this, since the getter is const. Other methods here call the getter so that they
// never meet an empty pointer.
TDBASQLMonitorFilter* TDBASQLMonitor::GetFilter() const {
  if (!FFilter) FFilter = CreateFilter();
  return FFilter.get();
}

// The comparison already creates the filter if there was none, so it is made against a real
// object. After that only values are copied, and the caller keeps its own filter.
void TDBASQLMonitor::SetFilter(TDBASQLMonitorFilter* value) {
  if (value != GetFilter()) GetFilter()->Assign(value);
}

void TDBASQLMonitor::SetDefaults() {
  GetFilter()->SetDefaults();
  ShowTime = true;
  LogMonitor = false;
  SQLLogFile.clear();
  LimitLog = false;
  LogLimitSize = 50;
}

void TDBASQLMonitor::Assign(const TPersistent* source) {
  if (const auto* monitor = AssignSourceAs<TDBASQLMonitor>(source)) {
    // Both sides go through the getter. If the source has never used its filter, one is created
    // there and its initial values are copied, so a const source can still gain a child object.
    GetFilter()->Assign(monitor->GetFilter());
    ShowTime = monitor->ShowTime;
    LogMonitor = monitor->LogMonitor;
    SQLLogFile = monitor->SQLLogFile;
    LimitLog = monitor->LimitLog;
    LogLimitSize = monitor->LogLimitSize;
    return;
  }
  TSettingGroup::Assign(source);
}

TDBABlobViewer::TDBABlobViewer(QObject* parent) : TSettingGroup(parent) {}

TDBABlobViewer::~TDBABlobViewer() = default;

void TDBABlobViewer::SetDefaults() {
  InitTab = 0;
  MultipleInstances = false;
}

void TDBABlobViewer::Assign(const TPersistent* source) {
  if (const auto* viewer = AssignSourceAs<TDBABlobViewer>(source)) {
    InitTab = viewer->InitTab;
    MultipleInstances = viewer->MultipleInstances;
    return;
  }
  TSettingGroup::Assign(source);
}

TDBADiagramViewer::TDBADiagramViewer(QObject* parent) : TSettingGroup(parent) {}

TDBADiagramViewer::~TDBADiagramViewer() = default;

void TDBADiagramViewer::SetDefaults() {
  MultipleInstances = false;
}

void TDBADiagramViewer::Assign(const TPersistent* source) {
  if (const auto* viewer = AssignSourceAs<TDBADiagramViewer>(source)) {
    MultipleInstances = viewer->MultipleInstances;
    return;
  }
  TSettingGroup::Assign(source);
}

TDBAExplorer::TDBAExplorer(QObject* parent) : TSettingGroup(parent) {}

TDBAExplorer::~TDBAExplorer() = default;

// The flag lives in the current class manager and not in this group. It reads as false while there
// is no manager, and its value can change when another manager becomes current.
bool TDBAExplorer::GetShowSubobjects() const {
  TCommonClassManager* manager = GetCurrentClassManager();
  return manager && manager->GetShowSubobjects();
}

// Without a current class manager the value is dropped, and a later read still returns false.
// Callers that need the setting to stick must have a manager in place first. SetDefaults and
// Assign of this class leave the flag alone for the same reason: it isn't part of this object's
// data.
void TDBAExplorer::SetShowSubobjects(bool value) {
  if (TCommonClassManager* manager = GetCurrentClassManager()) manager->SetShowSubobjects(value);
}

void TDBAExplorer::SetDefaults() {
  ShowEmptySchemas = true;
}

void TDBAExplorer::Assign(const TPersistent* source) {
  if (const auto* explorer = AssignSourceAs<TDBAExplorer>(source)) {
    ShowEmptySchemas = explorer->ShowEmptySchemas;
    return;
  }
  TSettingGroup::Assign(source);
}

TDBAAppReports::TDBAAppReports(QObject* parent) : TSettingGroup(parent) {}

TDBAAppReports::~TDBAAppReports() = default;

void TDBAAppReports::SetDefaults() {
  PaperSize = 0;
  LastReportName.clear();
  LastWriterIndex = 0;
}

void TDBAAppReports::Assign(const TPersistent* source) {
  if (const auto* reports = AssignSourceAs<TDBAAppReports>(source)) {
    PaperSize = reports->PaperSize;
    return;
  }
  TSettingGroup::Assign(source);
}

TDBAExportDatabase::TDBAExportDatabase(QObject* parent) : TSettingGroup(parent) {}

TDBAExportDatabase::~TDBAExportDatabase() = default;

void TDBAExportDatabase::SetDefaults() {
  UtilityFileName.clear();
  UseSystemUtilityFileName = true;
}

void TDBAExportDatabase::Assign(const TPersistent* source) {
  if (const auto* exportDatabase = AssignSourceAs<TDBAExportDatabase>(source)) {
    UtilityFileName = exportDatabase->UtilityFileName;
    UseSystemUtilityFileName = exportDatabase->UseSystemUtilityFileName;
    return;
  }
  TSettingGroup::Assign(source);
}

TDBAPivotGrid::TDBAPivotGrid(QObject* parent) : TSettingGroup(parent) {}

TDBAPivotGrid::~TDBAPivotGrid() = default;

void TDBAPivotGrid::SetDefaults() {
  Subtotals = pgstSum;
}

void TDBAPivotGrid::Assign(const TPersistent* source) {
  if (const auto* grid = AssignSourceAs<TDBAPivotGrid>(source)) {
    Subtotals = grid->Subtotals;
    return;
  }
  TSettingGroup::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// TDBAAppTools

TDBAAppTools::TDBAAppTools(QObject* parent) : TSettingGroup(parent) {}

TDBAAppTools::~TDBAAppTools() = default;

// The Create methods name the concrete type of each tool in one place and hand ownership to the
// caller. The getters generated below call them once per tool and keep the result.
std::unique_ptr<TDBASQLScript> TDBAAppTools::CreateSQLScript() const {
  return std::make_unique<TDBASQLScript>();
}
std::unique_ptr<TDBASQLEditor> TDBAAppTools::CreateSQLEditor() const {
  return std::make_unique<TDBASQLEditor>();
}
std::unique_ptr<TDBAQueryBuilder> TDBAAppTools::CreateSQLBuilder() const {
  return std::make_unique<TDBAQueryBuilder>();
}
std::unique_ptr<TDBASQLMonitor> TDBAAppTools::CreateSQLMonitor() const {
  return std::make_unique<TDBASQLMonitor>();
}
std::unique_ptr<TDBABlobViewer> TDBAAppTools::CreateBlobViewer() const {
  return std::make_unique<TDBABlobViewer>();
}
std::unique_ptr<TDBADiagramViewer> TDBAAppTools::CreateDiagramViewer() const {
  return std::make_unique<TDBADiagramViewer>();
}
std::unique_ptr<TDBAExplorer> TDBAAppTools::CreateExplorer() const {
  return std::make_unique<TDBAExplorer>();
}
std::unique_ptr<TDBAAppReports> TDBAAppTools::CreateReports() const {
  return std::make_unique<TDBAAppReports>();
}
std::unique_ptr<TDBAExportDatabase> TDBAAppTools::CreateExportDatabase() const {
  return std::make_unique<TDBAExportDatabase>();
}
std::unique_ptr<TDBAPivotGrid> TDBAAppTools::CreatePivotGrid() const {
  return std::make_unique<TDBAPivotGrid>();
}

// Generates a lazy getter by pasting Name into three identifiers. DBA_TOOL_GETTER(TDBASQLEditor,
// SQLEditor) defines GetSQLEditor, which fills FSQLEditor from CreateSQLEditor when it is empty. A
// new tool thus needs a field and a Create method with matching names, and also its own lines in
// SetDefaults and Assign, which the macro doesn't produce.
#define DBA_TOOL_GETTER(Type, Name)         \
  Type* TDBAAppTools::Get##Name() const {   \
    if (!F##Name) F##Name = Create##Name(); \
    return F##Name.get();                   \
  }
DBA_TOOL_GETTER(TDBASQLScript, SQLScript)
DBA_TOOL_GETTER(TDBASQLEditor, SQLEditor)
DBA_TOOL_GETTER(TDBAQueryBuilder, SQLBuilder)
DBA_TOOL_GETTER(TDBASQLMonitor, SQLMonitor)
DBA_TOOL_GETTER(TDBABlobViewer, BlobViewer)
DBA_TOOL_GETTER(TDBADiagramViewer, DiagramViewer)
DBA_TOOL_GETTER(TDBAExplorer, Explorer)
DBA_TOOL_GETTER(TDBAAppReports, Reports)
DBA_TOOL_GETTER(TDBAExportDatabase, ExportDatabase)
DBA_TOOL_GETTER(TDBAPivotGrid, PivotGrid)
#undef DBA_TOOL_GETTER

void TDBAAppTools::SetDefaults() {
  AllowParams = false;
  RetrieveRecordCount = true;
  SelectsInQB = false;
  // Calling the getters creates any tool that doesn't exist yet, so after SetDefaults all ten are
  // present and hold their defaults.
  GetSQLScript()->SetDefaults();
  GetSQLEditor()->SetDefaults();
  GetSQLBuilder()->SetDefaults();
  GetSQLMonitor()->SetDefaults();
  GetBlobViewer()->SetDefaults();
  GetDiagramViewer()->SetDefaults();
  GetExplorer()->SetDefaults();
  GetReports()->SetDefaults();
  GetExportDatabase()->SetDefaults();
  GetPivotGrid()->SetDefaults();
}

// Copies the plain flags and then lets each tool copy itself, so what is transferred for a tool is
// decided by that tool's own Assign. Tools missing on either side are created by the getters along
// the way.
void TDBAAppTools::Assign(const TPersistent* source) {
  if (const auto* tools = AssignSourceAs<TDBAAppTools>(source)) {
    AllowParams = tools->AllowParams;
    RetrieveRecordCount = tools->RetrieveRecordCount;
    SelectsInQB = tools->SelectsInQB;
    GetSQLScript()->Assign(tools->GetSQLScript());
    GetSQLEditor()->Assign(tools->GetSQLEditor());
    GetSQLBuilder()->Assign(tools->GetSQLBuilder());
    GetSQLMonitor()->Assign(tools->GetSQLMonitor());
    GetBlobViewer()->Assign(tools->GetBlobViewer());
    GetDiagramViewer()->Assign(tools->GetDiagramViewer());
    GetExplorer()->Assign(tools->GetExplorer());
    GetReports()->Assign(tools->GetReports());
    GetExportDatabase()->Assign(tools->GetExportDatabase());
    GetPivotGrid()->Assign(tools->GetPivotGrid());
    return;
  }
  TSettingGroup::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// TDBAAppTables, TDBAAppObjects

TDBAAppTables::TDBAAppTables(QObject* parent) : TSettingGroup(parent) {}

TDBAAppTables::~TDBAAppTables() = default;

void TDBAAppTables::SetDefaults() {
  InitTab = 0;
  ShowDetailsByDefault = false;
}

void TDBAAppTables::Assign(const TPersistent* source) {
  if (const auto* tables = AssignSourceAs<TDBAAppTables>(source)) {
    InitTab = tables->InitTab;
    ShowDetailsByDefault = tables->ShowDetailsByDefault;
    return;
  }
  TSettingGroup::Assign(source);
}

// The two children have different lifetimes: FRowNumbers is built here and can be used directly,
// while the tables group is built by GetTables on first use and must be reached through it.
TDBAAppObjects::TDBAAppObjects(QObject* parent)
    : TSettingGroup(parent), FRowNumbers(std::make_unique<TGUIGridRowNumbers>()) {}

TDBAAppObjects::~TDBAAppObjects() = default;

std::unique_ptr<TDBAAppTables> TDBAAppObjects::CreateTables() const {
  return std::make_unique<TDBAAppTables>();
}

TDBAAppTables* TDBAAppObjects::GetTables() const {
  if (!FTables) FTables = CreateTables();
  return FTables.get();
}

void TDBAAppObjects::SetDefaults() {
  GetTables()->SetDefaults();
  FRowNumbers->SetDefaults();
  // Has to follow the SetDefaults call above, which could otherwise overwrite the width wanted for
  // this part of the application.
  FRowNumbers->MaxDigitCount = 3;
  // Three of the defaults depend on the kind of server that is current at the moment of the call.
  // Running SetDefaults under another server kind can therefore give different results, and a
  // later switch doesn't update values already set.
  const TServerKindAnswers serverKind = GetCurrentServerKindAnswers();
  IncPermissionsSQL = serverKind.IncludePermissionsSQL;
  IncOwnershipSQL = serverKind.IncludeOwnershipSQL;
  IncCommentSQL = serverKind.IncludeCommentSQL;
  IncDropSQL = true;
  DropSQLInComments = true;
  CheckObjectExistenceInDropSQL = true;
  ShowDependsDetails = true;
}

void TDBAAppObjects::Assign(const TPersistent* source) {
  if (const auto* objects = AssignSourceAs<TDBAAppObjects>(source)) {
    GetTables()->Assign(objects->GetTables());
    IncPermissionsSQL = objects->IncPermissionsSQL;
    IncOwnershipSQL = objects->IncOwnershipSQL;
    IncDropSQL = objects->IncDropSQL;
    IncCommentSQL = objects->IncCommentSQL;
    DropSQLInComments = objects->DropSQLInComments;
    CheckObjectExistenceInDropSQL = objects->CheckObjectExistenceInDropSQL;
    ShowDependsDetails = objects->ShowDependsDetails;
    FRowNumbers->Assign(objects->FRowNumbers.get());
    return;
  }
  TSettingGroup::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// TDBAAppProperties

TDBAAppProperties::TDBAAppProperties(QObject* parent) : TGUIAppProperties(parent) {}

TDBAAppProperties::~TDBAAppProperties() = default;

// Names the grid settings class through its meta object. GetDBAGrids relies on this choice: its
// cast succeeds only if the object held by the base class is a TDBAGrids or derived from it. The
// confirmations class below is paired with GetDBAConfirmations in the same way.
const QMetaObject* TDBAAppProperties::GetGridsClass() const {
  return &TDBAGrids::staticMetaObject;
}

const QMetaObject* TDBAAppProperties::GetConfirmationsClass() const {
  return &TDBAAppConfirmations::staticMetaObject;
}

std::unique_ptr<TGUIAppPreferences> TDBAAppProperties::CreatePreferences() const {
  return std::make_unique<TDBAAppPreferences>();
}

// Sets the item type for the collection that GetRecentTypes creates. It is read once, at that
// creation, and the collection keeps it for its whole life.
const QMetaObject* TDBAAppProperties::GetRecentTypeItemClass() const {
  return &TRecentTypeInfo::staticMetaObject;
}

std::unique_ptr<TDBAAppTools> TDBAAppProperties::CreateTools() const {
  return std::make_unique<TDBAAppTools>();
}

std::unique_ptr<TDBAAppObjects> TDBAAppProperties::CreateObjects() const {
  return std::make_unique<TDBAAppObjects>();
}

// Gives typed access to an object held by the base class, without a transfer of ownership.
// qobject_cast returns nullptr if the object has another type, so the result depends on
// GetGridsClass.
TDBAGrids* TDBAAppProperties::GetDBAGrids() const {
  return qobject_cast<TDBAGrids*>(GetGrids());
}

TDBAAppConfirmations* TDBAAppProperties::GetDBAConfirmations() const {
  return qobject_cast<TDBAAppConfirmations*>(GetConfirmations());
}

TDBAProfileDirs* TDBAAppProperties::GetGlobalProfileDirectories() const {
  if (!FGlobalProfileDirectories) FGlobalProfileDirectories = std::make_unique<TDBAProfileDirs>();
  return FGlobalProfileDirectories.get();
}

// Building the collection also registers its storing adapter, so the first call has an effect
// beyond this object.
TRecentTypeInfoCollection* TDBAAppProperties::GetRecentTypes() const {
  if (!FRecentTypes) FRecentTypes = std::make_unique<TRecentTypeInfoCollection>(GetRecentTypeItemClass());
  return FRecentTypes.get();
}

TDBAAppTools* TDBAAppProperties::GetTools() const {
  if (!FTools) FTools = CreateTools();
  return FTools.get();
}

TDBAAppObjects* TDBAAppProperties::GetObjects() const {
  if (!FObjects) FObjects = CreateObjects();
  return FObjects.get();
}

// Resets the whole branch: the base first, then the fields and children of this class. The getters
// build missing children before resetting them. GetObjects()->SetDefaults() consults the current
// server kind, so that kind should be settled before this runs.
void TDBAAppProperties::SetDefaults() {
  TGUIAppProperties::SetDefaults();
  GetGlobalProfileDirectories()->SetDefaults();
  UseSystemColor = true;
  SystemColor = clPurple;
  UseInvalidColor = true;
  InvalidColor = clRed;
  GroupTypes = false;
  AlwaysRefreshSubitems = true;
  SetRecentTypeMaxCount(5);
  GetTools()->SetDefaults();
  GetObjects()->SetDefaults();
}

void TDBAAppProperties::Assign(const TPersistent* source) {
  TGUIAppProperties::Assign(source);
  if (const auto* properties = AssignSourceAs<TDBAAppProperties>(source)) {
    UseSystemColor = properties->UseSystemColor;
    SystemColor = properties->SystemColor;
    UseInvalidColor = properties->UseInvalidColor;
    InvalidColor = properties->InvalidColor;
    GroupTypes = properties->GroupTypes;
    AlwaysRefreshSubitems = properties->AlwaysRefreshSubitems;
    // Replaces the recent list instead of merging it: names known only on this side are gone
    // afterwards.
    GetRecentTypes()->Assign(properties->GetRecentTypes());
    GetTools()->Assign(properties->GetTools());
    GetObjects()->Assign(properties->GetObjects());
  }
}

// ---------------------------------------------------------------------------------------------------
// TDBAFormatter

TDBAFormatter::TDBAFormatter(QObject* parent) : TSettingGroup(parent) {}

TDBAFormatter::~TDBAFormatter() = default;

void TDBAFormatter::SetDefaults() {
  KeyWordCaseType = ctLowerCase;
  IdentifierCaseType = ctLowerCase;
  FuncCallCaseType = ctLowerCase;
  SelectFormatType = ctFormatAtList;
  SelectColummLength = 80;
  InsertFormatType = ctFormatAtList;
  InsertColummLength = 80;
  AndOperatorFormat = befAfterKeyword;
  OrOperatorFormat = befAfterKeyword;
}

// Takes over the settings of the formatting engine field by field. CopyIntoFormatterOptions is the
// mirror image with the same ten fields, so copying in and out again gives the same values. A new
// formatter option must be added to both methods and to Assign, or it gets lost in one direction.
void TDBAFormatter::CopyFromFormatterOptions(const TSQLFormatterOptions& options) {
  KeyWordCaseType = options.KeyWordCaseType;
  IdentifierCaseType = options.IdentifierCaseType;
  FuncCallCaseType = options.FuncCallCaseType;
  SelectFormatType = options.SelectFormatType;
  SelectColummLength = options.SelectColummLength;
  InsertFormatType = options.InsertFormatType;
  InsertColummLength = options.InsertColummLength;
  AndOperatorFormat = options.AndOperatorFormat;
  OrOperatorFormat = options.OrOperatorFormat;
  ComparsionOperatorFormat = options.ComparsionOperatorFormat;
}

// Writes only these ten fields and leaves anything else in options as it was, so the caller can
// prepare the structure beforehand.
void TDBAFormatter::CopyIntoFormatterOptions(TSQLFormatterOptions& options) const {
  options.KeyWordCaseType = KeyWordCaseType;
  options.IdentifierCaseType = IdentifierCaseType;
  options.FuncCallCaseType = FuncCallCaseType;
  options.SelectFormatType = SelectFormatType;
  options.SelectColummLength = SelectColummLength;
  options.InsertFormatType = InsertFormatType;
  options.InsertColummLength = InsertColummLength;
  options.AndOperatorFormat = AndOperatorFormat;
  options.OrOperatorFormat = OrOperatorFormat;
  options.ComparsionOperatorFormat = ComparsionOperatorFormat;
}

void TDBAFormatter::Assign(const TPersistent* source) {
  if (const auto* formatter = AssignSourceAs<TDBAFormatter>(source)) {
    KeyWordCaseType = formatter->KeyWordCaseType;
    IdentifierCaseType = formatter->IdentifierCaseType;
    FuncCallCaseType = formatter->FuncCallCaseType;
    SelectFormatType = formatter->SelectFormatType;
    SelectColummLength = formatter->SelectColummLength;
    InsertFormatType = formatter->InsertFormatType;
    InsertColummLength = formatter->InsertColummLength;
    AndOperatorFormat = formatter->AndOperatorFormat;
    OrOperatorFormat = formatter->OrOperatorFormat;
    ComparsionOperatorFormat = formatter->ComparsionOperatorFormat;
    return;
  }
  TSettingGroup::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// Print options and the designers

TPrintMargins::TPrintMargins(QObject* parent) : TSettingGroup(parent) {}

TPrintMargins::~TPrintMargins() = default;

void TPrintMargins::Assign(const TPersistent* source) {
  if (const auto* margins = AssignSourceAs<TPrintMargins>(source)) {
    Left = margins->Left;
    Top = margins->Top;
    Right = margins->Right;
    Bottom = margins->Bottom;
    return;
  }
  TSettingGroup::Assign(source);
}

TPrintPageSize::TPrintPageSize(QObject* parent) : TSettingGroup(parent) {}

TPrintPageSize::~TPrintPageSize() = default;

void TPrintPageSize::Assign(const TPersistent* source) {
  if (const auto* size = AssignSourceAs<TPrintPageSize>(source)) {
    X = size->X;
    Y = size->Y;
    return;
  }
  TSettingGroup::Assign(source);
}

// Margins and page size are created together with the options, which is why SetDefaults and Assign
// can dereference them without a check.
TPrintOptions::TPrintOptions(QObject* parent)
    : TSettingGroup(parent),
      FMargins(std::make_unique<TPrintMargins>()),
      FPageSize(std::make_unique<TPrintPageSize>()) {}

TPrintOptions::~TPrintOptions() = default;

void TPrintOptions::SetDefaults() {
  // The chained assignment gives all four sides one value. It writes straight into the child,
  // because TPrintMargins defines no SetDefaults of its own here that would do it.
  FMargins->Left = FMargins->Top = FMargins->Right = FMargins->Bottom = 12700;
  Orientation = 0;
  PageOrder = 0;
  PaperSource = 7;
  CenterOnPageH = false;
  CenterOnPageV = false;
  DMPaper = 1;
}

void TPrintOptions::Assign(const TPersistent* source) {
  if (const auto* print = AssignSourceAs<TPrintOptions>(source)) {
    DMPaper = print->DMPaper;
    // Margins and page size are copied by value into this object's own children, so the two print
    // setups stay independent afterwards.
    FMargins->Assign(print->FMargins.get());
    FPageSize->Assign(print->FPageSize.get());
    Orientation = print->Orientation;
    PageOrder = print->PageOrder;
    PaperSource = print->PaperSource;
    CenterOnPageH = print->CenterOnPageH;
    CenterOnPageV = print->CenterOnPageV;
    return;
  }
  TSettingGroup::Assign(source);
}

TDBADBDesignerOptions::TDBADBDesignerOptions(QObject* parent)
    : TSettingGroup(parent), FPrint(std::make_unique<TPrintOptions>()) {}

TDBADBDesignerOptions::~TDBADBDesignerOptions() = default;

// Resets the diagram's colours, grid and image settings and ends with the nested print options,
// which FPrint holds from construction on.
void TDBADBDesignerOptions::SetDefaults() {
  DiagramBackgroundColor = clWhite;
  NoteBackgroundColor = TColor::FromRgb(250, 250, 210);
  TableBackgroundColor = clWhite;
  ViewBackgroundColor = clWhite;
  NavigatorViewBoxColor = clRed;
  PageDelimiterColor = clSilver;
  HighlightedFieldColor = TColor::FromRgb(153, 222, 253);
  ShowGrid = true;
  GridSize = 10;
  SnapToGrid = true;
  ShowPageDelimiters = true;
  TableAutoHeightMode = tbmAll;
  IncludeRelationsIntoSelection = false;
  UseDiagramBackgroungAsImageBackground = true;
  DefaultImageFormat = iffGif;
  ShowHints = true;
  PaperSize = 9;
  FPrint->SetDefaults();
}

void TDBADBDesignerOptions::Assign(const TPersistent* source) {
  if (const auto* designer = AssignSourceAs<TDBADBDesignerOptions>(source)) {
    DiagramBackgroundColor = designer->DiagramBackgroundColor;
    NoteBackgroundColor = designer->NoteBackgroundColor;
    TableBackgroundColor = designer->TableBackgroundColor;
    ViewBackgroundColor = designer->ViewBackgroundColor;
    PageDelimiterColor = designer->PageDelimiterColor;
    HighlightedFieldColor = designer->HighlightedFieldColor;
    ShowGrid = designer->ShowGrid;
    GridSize = designer->GridSize;
    ShowPageDelimiters = designer->ShowPageDelimiters;
    TableAutoHeightMode = designer->TableAutoHeightMode;
    IncludeRelationsIntoSelection = designer->IncludeRelationsIntoSelection;
    UseDiagramBackgroungAsImageBackground = designer->UseDiagramBackgroungAsImageBackground;
    DefaultImageFormat = designer->DefaultImageFormat;
    return;
  }
  TSettingGroup::Assign(source);
}

// Unlike the other groups here, this one applies its defaults while being constructed, so an
// instance is usable before anyone calls SetDefaults on it.
TDBAReportDesignerOptions::TDBAReportDesignerOptions(QObject* parent) : TSettingGroup(parent) {
  // Called here rather than virtually: SetDefaults of a subclass runs with the tree's defaults.
  TDBAReportDesignerOptions::SetDefaults();
}

TDBAReportDesignerOptions::~TDBAReportDesignerOptions() = default;

void TDBAReportDesignerOptions::SetDefaults() {
  ShowGrid = true;
  ShowRulers = true;
  SnapToGrid = false;
  GridSize = 1.0;
}

void TDBAReportDesignerOptions::Assign(const TPersistent* source) {
  if (const auto* designer = AssignSourceAs<TDBAReportDesignerOptions>(source)) {
    ShowGrid = designer->ShowGrid;
    ShowRulers = designer->ShowRulers;
    SnapToGrid = designer->SnapToGrid;
    GridSize = designer->GridSize;
    return;
  }
  TSettingGroup::Assign(source);
}

TDBADumpOptionsGroup::TDBADumpOptionsGroup(QObject* parent) : TSettingGroup(parent) {}

TDBADumpOptionsGroup::~TDBADumpOptionsGroup() = default;

// As in TQBScriptFormat, no fields are copied at this level; the type check only decides whether
// the source is accepted here or passed to the base class.
void TDBADumpOptionsGroup::Assign(const TPersistent* source) {
  if (AssignSourceAs<TDBADumpOptionsGroup>(source)) return;
  TSettingGroup::Assign(source);
}

TDBADumperOptions::TDBADumperOptions(QObject* parent)
    : TSettingGroup(parent), FOptions(std::make_unique<TDBADumpOptionsGroup>()) {}

TDBADumperOptions::~TDBADumperOptions() = default;

void TDBADumperOptions::Assign(const TPersistent* source) {
  if (const auto* dumper = AssignSourceAs<TDBADumperOptions>(source)) {
    DumpFileName = dumper->DumpFileName;
    LogFileName = dumper->LogFileName;
    return;
  }
  TSettingGroup::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// TDBAOptions

TDBAOptions::TDBAOptions(QObject* parent) : TGUIOptions(parent) {}

TDBAOptions::~TDBAOptions() = default;

// Ties the root to its properties branch. GetDBAProperties casts the object held by the base class
// to this type and returns nullptr if something else is there.
const QMetaObject* TDBAOptions::GetPropertiesClass() const {
  return &TDBAAppProperties::staticMetaObject;
}

const QMetaObject* TDBAOptions::GetEditorPropertiesClass() const {
  return &TEditorProperties::staticMetaObject;
}

TDBAAppProperties* TDBAOptions::GetDBAProperties() const {
  return qobject_cast<TDBAAppProperties*>(GetProperties());
}

// Built on first use from the meta object that GetEditorPropertiesClass returns, not from a fixed
// type, so the class is chosen in that one method. The object then stays the same for the life of
// the options.
TEditorProperties* TDBAOptions::GetEditor() const {
  if (!FEditor) FEditor = CreateOfClass<TEditorProperties>(GetEditorPropertiesClass());
  return FEditor.get();
}

// Copies the values and leaves value with the caller. The check skips a pointless copy when
// someone passes back the pointer they got from GetEditor. The formatter, designer and report
// designer setters work the same way.
void TDBAOptions::SetEditor(TEditorProperties* value) {
  if (value != GetEditor()) GetEditor()->Assign(value);
}

TDBAFormatter* TDBAOptions::GetFormatter() const {
  if (!FFormatter) FFormatter = std::make_unique<TDBAFormatter>();
  return FFormatter.get();
}

void TDBAOptions::SetFormatter(TDBAFormatter* value) {
  if (value != GetFormatter()) GetFormatter()->Assign(value);
}

TDBADBDesignerOptions* TDBAOptions::GetDesigner() const {
  if (!FDesigner) FDesigner = std::make_unique<TDBADBDesignerOptions>();
  return FDesigner.get();
}

void TDBAOptions::SetDesigner(TDBADBDesignerOptions* value) {
  if (value != GetDesigner()) GetDesigner()->Assign(value);
}

TDBAReportDesignerOptions* TDBAOptions::GetReportDesigner() const {
  if (!FReportDesigner) FReportDesigner = std::make_unique<TDBAReportDesignerOptions>();
  return FReportDesigner.get();
}

void TDBAOptions::SetReportDesigner(TDBAReportDesignerOptions* value) {
  if (value != GetReportDesigner()) GetReportDesigner()->Assign(value);
}

TDBADumperOptions* TDBAOptions::GetDumper() const {
  if (!FDumper) FDumper = std::make_unique<TDBADumperOptions>();
  return FDumper.get();
}

// Entry point for resetting everything. The base part runs first, then the five branches kept
// here, each created if needed. Calling it discards user settings throughout the tree, so stored
// values have to be loaded after it and not before.
void TDBAOptions::SetDefaults() {
  TGUIOptions::SetDefaults();
  GetEditor()->SetDefaults();
  GetFormatter()->SetDefaults();
  GetDesigner()->SetDefaults();
  GetReportDesigner()->SetDefaults();
  GetDumper()->SetDefaults();
}

// The base class copies its share from any source it accepts, and the branches below follow only
// when the source is a TDBAOptions. Each branch decides itself which values it takes over, and the
// getters create branches that either side hasn't used yet.
void TDBAOptions::Assign(const TPersistent* source) {
  TGUIOptions::Assign(source);
  if (const auto* options = AssignSourceAs<TDBAOptions>(source)) {
    GetEditor()->Assign(options->GetEditor());
    GetFormatter()->Assign(options->GetFormatter());
    GetDesigner()->Assign(options->GetDesigner());
    GetReportDesigner()->Assign(options->GetReportDesigner());
    GetDumper()->Assign(options->GetDumper());
  }
}
