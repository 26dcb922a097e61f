/*
 * Shows and edits the properties of tables, indexes, functions, views, events, users' login
 * mappings, remote objects, sequences and other database objects, with one frame class per kind. A
 * constructor adds the frame's own rows to the inherited grid, SetupRows fills pickers and
 * drop-downs for the object at hand, LoadProperties copies the object into the rows, and
 * SaveProperties copies the rows back. Each of these overrides runs the inherited version first,
 * then looks its object up again by a cast and copes with null. Some drop-downs keep an index list
 * beside their items, filled in SetupRows and read when loading and saving, so SetupRows has to
 * come first. The frames are created by name, through makers registered at the end.
 */
#include "fruASAObjectProperties.h"

#include "ASAConstraints.h"
#include "ASADomains.h"
#include "ASAEvents.h"
#include "ASAObjects.h"
#include "ASARemoteServers.h"
#include "ASARoutines.h"
#include "ASAUsers.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "MetaDataType.h"
#include "MetaDatabase.h"
#include "MetaEnum.h"
#include "MetaServer.h"
#include "MetaTable.h"
#include "cxMetaObjectTreeList.h"
#include "cxTypeTreeList.h"
#include "fruMetaObjectTreeList.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

#include <QLocale>

#include <algorithm>
#include <limits>

namespace {

// Stores a maker for frame class T under the given name. The template argument decides what is
// built and the string only how it is found, so the compiler cannot notice when the two disagree.
template <class T>
void RegisterASAFrame(const char* name) {
  // The lambda captures nothing, so it can be kept in the registry after this call has returned;
  // the name is turned into a QString of its own.
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QString::fromLatin1(name), [](QWidget* owner) -> QWidget* { return CreateFrame<T>(owner); });
}

// Used by the constructors for all their rows. The caption is looked up at that moment, and the
// category decides under which heading the row appears.
TcxEditorRow* AddRow(TcxVerticalGrid* grid, TcxCategoryRow* category, const char* key, const char* caption,
                     TcxEditorKind kind) {
  return grid->AddEditorRow(ASAFrameText(key, caption), kind, category);
}

// The row's text as a whole number within the bounds; false for an empty row or any other text.
bool RowInteger(const TfrmGridObjectProperties* frame, TcxEditorRow* row, qint64 low, qint64 high,
                qint64& value) {
  // toLongLong clears ok for empty text, for letters or separators and for a number beyond 64
  // bits, so "9223372036854775808" is refused instead of wrapping round.
  bool ok = false;
  // The output is written even when the answer is false: it is 0 for unreadable text and the
  // number itself for one out of bounds, such as -1 with a lower bound of 0. Callers must
  // therefore test the result before using the value.
  value = frame->GetRowText(row).trimmed().toLongLong(&ok);
  return ok && value >= low && value <= high;
}

// A drop-down tree of the database's objects of the class under the row, with the "Refresh" link
// that reads the lists again; choosing an object of the kind writes its name into the row (folders
// are not chosen).
TfrmMetaObjectTreeList* CreateObjectPicker(TfrmObjectProperties* frame, TcxEditorRow* row,
                                           TVGObjectClass cls) {
  // The name in the row is meant to come from the tree, so that it is the name of an existing
  // object and not free text.
  row->Properties()->ReadOnlyText = true;
  row->Properties()->PopupWidth = 300;
  row->Properties()->PopupHeight = 320;
  // The frame is handed over as the owner, and the callbacks below hold plain pointers to the
  // frame and the row, so both have to live as long as the picker.
  auto* picker = new TfrmMetaObjectTreeList(frame, true);
  picker->hide();
  picker->AddObjectClass(cls);
  // No root object is set here, because this runs in the frame's constructor, before the frame has
  // been given an object. The frames set the root in SetupRows.
  picker->SetEnvironmentInfo(frame->GetEnvironmentInfo());
  picker->SetOnObjectChosen([frame, row, cls](TcxMetaObjectTreeList*, TVGObject* object) {
    // The test is for inheritance, not for the exact class: a picker for the general tablespace
    // class also accepts classes derived from it.
    if (!object || !object->GetObjectClass().InheritsFrom(cls)) return;
    // Only the name goes into the row. No pointer to the chosen object is kept, so the row stays
    // valid when the lists are read again.
    frame->Grid()->CommitValue(row, object->GetObjectName());
  });
  picker->SetOnCancel([frame] { frame->PostEditor(); });
  frame->SetRowPopupControl(row, picker);
  return picker;
}

}  // namespace

// Both strings are taken as Latin-1, one byte per character. A literal with a non-ASCII letter
// stored as UTF-8 would come out as two or more wrong characters, so keys and captions here should
// stay ASCII.
QString ASAFrameText(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// ---- tables ----

TfrmASATableProperties::TfrmASATableProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmASATableProperties"));
  vrTableSpace = AddRow(vgProperties, vcAdditional, "langTablespace", "Tablespace", TcxEditorKind::Popup);
  // The row has to exist before its picker, which is attached to it.
  FDbspaces = CreateObjectPicker(this, vrTableSpace, TMetaTableSpace::ClassRef());
  // Comes last in the constructor, once the frame's own rows exist. A row added later to this code
  // belongs above this call; the same holds for the other frames.
  BindRowChanges();
}

// Null both when no object is set and when the object is of another class, so callers need only
// one test. The other getters of this kind work the same way.
TASATable* TfrmASATableProperties::GetTable() const {
  return dynamic_cast<TASATable*>(GetMetaObject());
}

// Points the picker at the database of the object now shown. Doing it here rather than in the
// constructor keeps the picker right when the frame is given an object of another database.
void TfrmASATableProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  FDbspaces->SetRootObject(GetDatabase());
}

void TfrmASATableProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  if (TASATable* table = GetTable()) SetRowText(vrTableSpace, table->GetDbspace());
}

// The dbspace of an existing table is shown but locked. SaveProperties uses the same IsNew
// condition, so a locked row is never written back.
void TfrmASATableProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  SetEditorRowEditable(vrTableSpace, GetTable() && GetTable()->IsNew());
}

void TfrmASATableProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TASATable* table = GetTable();
  // A table's dbspace is chosen once, when it is created.
  if (table && table->IsNew()) table->SetDbspace(GetRowText(vrTableSpace).trimmed());
}

// ---- indexes ----

TfrmASAIndexProperties::TfrmASAIndexProperties(QWidget* owner) : TfrmIndexProperties(owner) {
  setObjectName(QStringLiteral("frmASAIndexProperties"));
  vrNullsNotDistinct = AddRow(vgProperties, vcAdditional, "langWithNullsNotDistinct",
                              "with nulls not distinct", TcxEditorKind::Check);
  // Shown under the Unique row it qualifies.
  if (QTreeWidgetItem* parent = vrNullsNotDistinct->parent()) {
    // A tree item can have only one parent, and Qt ignores addChild for an item that still has
    // one. removeChild detaches the row without deleting it, so the pointer stays good for the
    // next line.
    parent->removeChild(vrNullsNotDistinct);
    vrUnique->addChild(vrNullsNotDistinct);
    // Without this the moved row would be hidden inside a collapsed parent.
    vrUnique->setExpanded(true);
  }
  vrClustered = AddRow(vgProperties, vcAdditional, "langClustered", "Clustered", TcxEditorKind::Check);
  vrTablespace = AddRow(vgProperties, vcAdditional, "langTablespace", "Tablespace", TcxEditorKind::Popup);
  // This frame has its own picker for dbspaces, filled from the database in SetupRows just like
  // the one of the table frame.
  FDbspaces = CreateObjectPicker(this, vrTablespace, TMetaTableSpace::ClassRef());
  BindRowChanges();
}

TASAIndex* TfrmASAIndexProperties::GetASAIndex() const {
  return dynamic_cast<TASAIndex*>(GetMetaObject());
}

void TfrmASAIndexProperties::SetupRows() {
  TfrmIndexProperties::SetupRows();
  FDbspaces->SetRootObject(GetDatabase());
  TMetaDatabase* database = GetDatabase();
  // The clause is offered from server version 16 on. Without a database the version is unknown and
  // the row is hidden too.
  vrNullsNotDistinct->SetVisible(database && database->IsServerVersion(16, 0, 0, 0));
}

// The Unique row belongs to the inherited frame and is loaded by the call on the first line.
// UpdateEditableRows relies on it when it decides about the row for nulls.
void TfrmASAIndexProperties::LoadProperties() {
  TfrmIndexProperties::LoadProperties();
  TASAIndex* index = GetASAIndex();
  if (!index) return;
  SetRowText(vrTablespace, index->GetDbspace());
  SetRowBool(vrClustered, index->GetClustered());
  SetRowBool(vrNullsNotDistinct, index->GetNullsNotDistinct());
}

void TfrmASAIndexProperties::UpdateEditableRows() {
  TfrmIndexProperties::UpdateEditableRows();
  TASAIndex* index = GetASAIndex();
  SetEditorRowEditable(vrTablespace, index && index->IsNew());
  const bool unique = GetRowBool(vrUnique);
  // The clause makes sense only for a unique index, so unticking Unique also clears it. An index
  // loaded with both ticked thus saves false for the clause after Unique is unticked, and ticking
  // Unique again does not bring the old tick back.
  if (!unique) SetRowBool(vrNullsNotDistinct, false);
  SetEditorRowEditable(vrNullsNotDistinct, unique);
}

void TfrmASAIndexProperties::SaveProperties() {
  TfrmIndexProperties::SaveProperties();
  TASAIndex* index = GetASAIndex();
  if (!index) return;
  // The dbspace is fixed once the index exists, so it is passed on for a new index only. The
  // clustered flag below is written for existing indexes as well.
  if (index->IsNew()) index->SetDbspace(GetRowText(vrTablespace).trimmed());
  index->SetClustered(GetRowBool(vrClustered));
  // A hidden row reads as unchecked: on a server before 16 the flag stays as loaded.
  if (vrNullsNotDistinct->IsVisible()) index->SetNullsNotDistinct(GetRowBool(vrNullsNotDistinct));
}

// ---- functions ----

TfrmASAFunctionProperties::TfrmASAFunctionProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmASAFunctionProperties"));
  vrReturnDataType =
      AddRow(vgProperties, vcAdditional, "langReturnDataType", "Return data type", TcxEditorKind::Popup);
  vrReturnDataType->Properties()->ReadOnlyText = true;
  vrReturnDataTypeSize = AddRow(vgProperties, vcAdditional, "langSize", "Size", TcxEditorKind::Spin);
  vrReturnDataTypePrecision =
      AddRow(vgProperties, vcAdditional, "langPrecision", "Precision", TcxEditorKind::Spin);
  // The same lower bound is checked again in SaveProperties, which reads the rows as text and does
  // not depend on the editor's limit.
  for (TcxEditorRow* row : {vrReturnDataTypeSize, vrReturnDataTypePrecision}) row->Properties()->MinValue = 0;
  BindRowChanges();
}

TASAFunction* TfrmASAFunctionProperties::GetFunction() const {
  return dynamic_cast<TASAFunction*>(GetMetaObject());
}

void TfrmASAFunctionProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  // The tree belongs to the previous object's return type, so it is dropped before a new one is
  // built. The pointer is cleared at once because the early return below would otherwise leave it
  // pointing to a freed tree, which LoadProperties would then use.
  FreePopupControl(FTypeTree);
  FTypeTree = nullptr;
  TASAFunction* function = GetFunction();
  if (!function || !function->GetReturnType()) return;
  // The list of types is built for the class of this function's return type. A click that selects
  // no type, for instance on a folder, gives an empty name, which TypeChosen ignores.
  FTypeTree = CreateTypeTreeList(vrReturnDataType, function->GetReturnType()->GetObjectClass(),
                                 [this](TcxTypeTreeList* tree, QTreeWidgetItem*) {
                                   QString name;
                                   tree->GetSelectedTypeName(name);
                                   TypeChosen(name);
                                 });
  // Each time the list opens, the tree moves to the type named in the row, which may differ from
  // the last one clicked. The lambda reads FTypeTree through the frame when it runs instead of
  // keeping a copy of the pointer.
  SetRowPopupControl(vrReturnDataType, FTypeTree,
                     [this](TcxPopupEdit*) { FTypeTree->LocateTypeName(GetRowText(vrReturnDataType)); });
}

void TfrmASAFunctionProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TASAFunction* function = GetFunction();
  TMetaDataType* type = function ? function->GetReturnType() : nullptr;
  if (!type) return;
  SetRowValue(vrReturnDataTypeSize, type->GetSize());
  SetRowValue(vrReturnDataTypePrecision, type->GetPrecision());
  SetRowText(vrReturnDataType, type->GetTypeName());
  // The tree is missing when SetupRows found no return type to build it for.
  if (FTypeTree) FTypeTree->LocateTypeName(type->GetTypeName());
}

// The type object answers these questions, not the text in the row. Whether size and precision can
// be edited therefore follows a newly chosen type only after TypeChosen has put its name into the
// object.
void TfrmASAFunctionProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  TASAFunction* function = GetFunction();
  TMetaDataType* type = function ? function->GetReturnType() : nullptr;
  SetEditorRowEditable(vrReturnDataType, type && type->CanRename());
  SetEditorRowEditable(vrReturnDataTypeSize, type && type->CanEditSize());
  SetEditorRowEditable(vrReturnDataTypePrecision, type && type->CanEditPrecision());
}

// Unlike other edits in these frames, a chosen type goes into the object at once and does not wait
// for SaveProperties. The defaults, and the answers about which rows are editable, come from the
// type object, so it has to know its new name first.
void TfrmASAFunctionProperties::TypeChosen(const QString& name) {
  TASAFunction* function = GetFunction();
  TMetaDataType* type = function ? function->GetReturnType() : nullptr;
  if (!type || name.isEmpty()) return;
  vgProperties->CommitValue(vrReturnDataType, name);
  type->SetObjectName(name);
  PostEditor();
  // While the frame is updating its rows, the name has been handed on but the defaults are not
  // applied and nothing is marked as modified. Otherwise filling the rows could overwrite a stored
  // size and look like an edit by the user.
  if (IsUpdating()) return;
  // The defaults go in before the refresh, so that the rows are refreshed from the new type and
  // not from the size and precision of the old one.
  type->ApplyTypeDefaults();
  RefreshProperties();
  DoModified();
}

void TfrmASAFunctionProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TASAFunction* function = GetFunction();
  TMetaDataType* type = function ? function->GetReturnType() : nullptr;
  if (!type) return;
  const QString name = GetRowText(vrReturnDataType).trimmed();
  // The name is set before the size and precision because CanEditSize and CanEditPrecision below
  // have to answer for the new type. An empty row keeps the type as it is.
  if (!name.isEmpty()) type->SetObjectName(name);
  qint64 value = 0;
  // The upper bound makes the narrowing cast exact: 2147483647 is stored, 2147483648 is refused. A
  // row that holds no number leaves the stored size alone.
  if (type->CanEditSize() &&
      RowInteger(this, vrReturnDataTypeSize, 0, std::numeric_limits<qint32>::max(), value))
    type->SetSize(qint32(value));
  if (type->CanEditPrecision() &&
      RowInteger(this, vrReturnDataTypePrecision, 0, std::numeric_limits<qint32>::max(), value))
    type->SetPrecision(qint32(value));
}

// ---- views ----

TfrmASAViewProperties::TfrmASAViewProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmASAViewProperties"));
  vrWithCheckOption =
      AddRow(vgProperties, vcAdditional, "langWithCheckOption", "With check option", TcxEditorKind::Check);
  BindRowChanges();
}

TASAView* TfrmASAViewProperties::GetView() const {
  return dynamic_cast<TASAView*>(GetMetaObject());
}

void TfrmASAViewProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  if (TASAView* view = GetView()) SetRowBool(vrWithCheckOption, view->GetCheckOption());
}

void TfrmASAViewProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  // The view itself decides whether its check option can change. SaveProperties asks the same
  // question, so a view that refuses keeps the option it was loaded with.
  SetEditorRowEditable(vrWithCheckOption, GetView() && GetView()->IsCheckOptionEditable());
}

void TfrmASAViewProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TASAView* view = GetView();
  if (view && view->IsCheckOptionEditable()) view->SetCheckOption(GetRowBool(vrWithCheckOption));
}

// ---- materialized views ----

TfrmASAMViewProperties::TfrmASAMViewProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmASAMViewProperties"));
  vrUseInOptimiztion =
      AddRow(vgProperties, vcAdditional, "langUseInOptimization", "Use in optimiztion", TcxEditorKind::Check);
  vrLastTimeRefreshed =
      AddRow(vgProperties, vcAdditional, "langLastTimeRefreshed", "Last time refreshed", TcxEditorKind::Text);
  BindRowChanges();
}

TASAMView* TfrmASAMViewProperties::GetMView() const {
  return dynamic_cast<TASAMView*>(GetMetaObject());
}

void TfrmASAMViewProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  // A view that has not been created yet has never been refreshed, so the row would have nothing
  // to show.
  vrLastTimeRefreshed->SetVisible(GetMView() && !GetMView()->IsNew());
}

void TfrmASAMViewProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TASAMView* view = GetMView();
  if (!view) return;
  SetRowBool(vrUseInOptimiztion, view->GetUseInOptimization());
  // An invalid time means that no refresh is known, and the row is then left blank. A valid one is
  // written in the short format of the user's default locale.
  const QDateTime& refreshed = view->GetLastRefreshed();
  SetRowText(vrLastTimeRefreshed,
             refreshed.isValid() ? QLocale().toString(refreshed, QLocale::ShortFormat) : QString());
}

void TfrmASAMViewProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  // The time is for display only: it is locked for new and existing views alike, and
  // SaveProperties does not read it back.
  SetEditorRowEditable(vrLastTimeRefreshed, false);
}

void TfrmASAMViewProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  if (TASAMView* view = GetMView()) view->SetUseInOptimization(GetRowBool(vrUseInOptimiztion));
}

// ---- events ----

TfrmASAEventProperties::TfrmASAEventProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmASAEventProperties"));
  vrEventLocation =
      AddRow(vgProperties, vcAdditional, "langEventLocation", "Event location", TcxEditorKind::Combo);
  vrEventLocation->Properties()->DropDownListStyle = true;
  vrEventType = AddRow(vgProperties, vcAdditional, "langEventType", "Event type", TcxEditorKind::Combo);
  vrEventType->Properties()->DropDownListStyle = true;
  vrEnabled = AddRow(vgProperties, vcAdditional, "langEnabled", "Enabled", TcxEditorKind::Check);
  BindRowChanges();
}

TASAEvent* TfrmASAEventProperties::GetEvent() const {
  return dynamic_cast<TASAEvent*>(GetMetaObject());
}

void TfrmASAEventProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  // The method can run again for another object, so the old items are removed first; without this
  // the list would grow by a full set of captions each time.
  vrEventLocation->Properties()->ClearItems();
  for (const QString& caption : ASAEventValues::LocationCaptions())
    vrEventLocation->Properties()->AddItem(caption);
  vrEventType->Properties()->ClearItems();
  // A scheduled event has no type: the empty item stands for none.
  vrEventType->Properties()->AddItem(QString());
  // The types are asked from the event at hand, while the locations above are a fixed list.
  // Without an event the list holds just the empty item.
  if (TASAEvent* event = GetEvent())
    for (const QString& caption : event->GetEventTypeCaptions()) vrEventType->Properties()->AddItem(caption);
}

void TfrmASAEventProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TASAEvent* event = GetEvent();
  if (!event) return;
  // The location is an index into the captions. With three captions, 0 to 2 would be shown, while
  // -1 or 3 gives a blank row instead of reading outside the list.
  const int location = event->GetLocation();
  SetRowText(vrEventLocation, location >= 0 && location < ASAEventValues::LocationCaptions().size()
                                  ? ASAEventValues::LocationCaptions().at(location)
                                  : QString());
  SetRowText(vrEventType, event->GetEventTypeCaption());
  // The enabled state is reached through the IAllowable interface. The cast goes from the event to
  // its own base class, so it cannot fail for an event that is not null.
  SetRowBool(vrEnabled, static_cast<IAllowable*>(event)->AllowableIsEnabled());
}

void TfrmASAEventProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TASAEvent* event = GetEvent();
  if (!event) return;
  event->SetLocationByCaption(GetRowText(vrEventLocation));
  // Unchanged, the type stays as loaded (also one the database does not list by caption).
  if (GetRowText(vrEventType) != event->GetEventTypeCaption())
    event->SetEventTypeByCaption(GetRowText(vrEventType));
  static_cast<IAllowable*>(event)->AllowableSetEnabled(GetRowBool(vrEnabled));
}

// ---- dbspaces ----

TfrmASATablespaceProperties::TfrmASATablespaceProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmASATablespaceProperties"));
  vrFileName = AddRow(vgProperties, vcAdditional, "langFileName", "FileName", TcxEditorKind::Text);
  BindRowChanges();
}

TASATablespace* TfrmASATablespaceProperties::GetTablespace() const {
  return dynamic_cast<TASATablespace*>(GetMetaObject());
}

void TfrmASATablespaceProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  if (TASATablespace* space = GetTablespace()) SetRowText(vrFileName, space->GetFileName());
}

void TfrmASATablespaceProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  // The file of a system dbspace is shown but cannot be changed, and SaveProperties skips such a
  // space by the same test.
  SetEditorRowEditable(vrFileName, GetTablespace() && !GetTablespace()->IsSystemSpace());
}

void TfrmASATablespaceProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TASATablespace* space = GetTablespace();
  if (space && !space->IsSystemSpace()) space->SetFileName(GetRowText(vrFileName));
}

// ---- login mappings ----

TfrmASALoginMappingProperties::TfrmASALoginMappingProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmASALoginMappingProperties"));
  vrMappedToUserName =
      AddRow(vgProperties, vcAdditional, "langMappedToUserName", "Mapped to user name", TcxEditorKind::Popup);
  vrLoginMappingType =
      AddRow(vgProperties, vcAdditional, "langLoginMappingType", "Login mapping type", TcxEditorKind::Combo);
  vrLoginMappingType->Properties()->DropDownListStyle = true;
  FUsers = CreateObjectPicker(this, vrMappedToUserName, TMetaUser::ClassRef());
  BindRowChanges();
}

TASALoginMapping* TfrmASALoginMappingProperties::GetLoginMapping() const {
  return dynamic_cast<TASALoginMapping*>(GetMetaObject());
}

void TfrmASALoginMappingProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  // The users offered are those of the mapping's own database, so the root is set again whenever
  // the rows are prepared.
  FUsers->SetRootObject(GetDatabase());
}

void TfrmASALoginMappingProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  QStringList modes;
  TASALoginMapping::GetLoginModeCaptions(modes);
  // The modes do not depend on the mapping, so the list is filled even when there is none. It has
  // to be complete before the current mode's caption is put into the row at the end.
  vrLoginMappingType->Properties()->ClearItems();
  for (const QString& mode : modes) vrLoginMappingType->Properties()->AddItem(mode);
  TASALoginMapping* mapping = GetLoginMapping();
  if (!mapping) return;
  SetRowText(vrMappedToUserName, mapping->GetDatabaseUser());
  SetRowText(vrLoginMappingType, mapping->GetLoginModeCaption());
}

void TfrmASALoginMappingProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  TASALoginMapping* mapping = GetLoginMapping();
  SetEditorRowEditable(vrMappedToUserName, mapping && mapping->CanEditDatabaseUser());
  SetEditorRowEditable(vrLoginMappingType, mapping && mapping->CanEditLoginMode());
}

// A mapping needs a database user. A name of blanks alone counts as missing, because the text is
// trimmed before the test.
bool TfrmASALoginMappingProperties::IsInputValid() {
  return TfrmObjectProperties::IsInputValid() && !GetRowText(vrMappedToUserName).trimmed().isEmpty();
}

void TfrmASALoginMappingProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TASALoginMapping* mapping = GetLoginMapping();
  if (!mapping) return;
  // Trimmed exactly as in IsInputValid, so the name that passed the check is the name that is
  // stored.
  mapping->SetDatabaseUser(GetRowText(vrMappedToUserName).trimmed());
  if (mapping->CanEditLoginMode()) mapping->SetLoginModeByCaption(GetRowText(vrLoginMappingType));
}

// ---- messages ----

TfrmASAMessageProperties::TfrmASAMessageProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmASAMessageProperties"));
  vrMessageUid = AddRow(vgProperties, vcAdditional, "langMessageUid", "Mesage UID", TcxEditorKind::Text);
  vrMessageText = AddRow(vgProperties, vcAdditional, "langMessageText", "Message text", TcxEditorKind::Text);
  BindRowChanges();
}

TASAMessage* TfrmASAMessageProperties::GetMessage() const {
  return dynamic_cast<TASAMessage*>(GetMetaObject());
}

void TfrmASAMessageProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TASAMessage* message = GetMessage();
  if (!message) return;
  // Handed over as a value, while the message text below goes in as text.
  SetRowValue(vrMessageUid, message->GetUserId());
  SetRowText(vrMessageText, message->GetText());
}

void TfrmASAMessageProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  // The row only informs: SaveProperties writes the message text and leaves this value alone.
  SetEditorRowEditable(vrMessageUid, false);
}

void TfrmASAMessageProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  if (TASAMessage* message = GetMessage()) message->SetText(GetRowText(vrMessageText));
}

// ---- domains ----

TfrmASADomainProperties::TfrmASADomainProperties(QWidget* owner) : TfrmDomainProperties(owner) {
  setObjectName(QStringLiteral("frmASADomainProperties"));
  vrCheckExpression =
      AddRow(vgProperties, vcAdditional, "langCheckExpression", "Check expression", TcxEditorKind::Text);
  BindRowChanges();
}

TASADomain* TfrmASADomainProperties::GetASADomain() const {
  return dynamic_cast<TASADomain*>(GetMetaObject());
}

void TfrmASADomainProperties::LoadProperties() {
  TfrmDomainProperties::LoadProperties();
  if (TASADomain* domain = GetASADomain()) SetRowText(vrCheckExpression, domain->GetCheckExpression());
}

// The check expression is trimmed, so a row of blanks alone is stored as an empty expression.
void TfrmASADomainProperties::SaveProperties() {
  TfrmDomainProperties::SaveProperties();
  if (TASADomain* domain = GetASADomain())
    domain->SetCheckExpression(GetRowText(vrCheckExpression).trimmed());
}

// ---- remote servers ----

TfrmASARemoteServerProperties::TfrmASARemoteServerProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmASARemoteServerProperties"));
  vrRemoteServerType =
      AddRow(vgProperties, vcAdditional, "langRemoteServerType", "Remote server type", TcxEditorKind::Combo);
  vrRemoteServerType->Properties()->DropDownListStyle = true;
  vrConnectionInformation = AddRow(vgProperties, vcAdditional, "langConnectionInformation",
                                   "Connection information", TcxEditorKind::Text);
  vrReadonly = AddRow(vgProperties, vcAdditional, "langReadonly", "Readonly", TcxEditorKind::Check);
  BindRowChanges();
}

TASARemoteServer* TfrmASARemoteServerProperties::GetRemoteServer() const {
  return dynamic_cast<TASARemoteServer*>(GetMetaObject());
}

void TfrmASARemoteServerProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  vrRemoteServerType->Properties()->ClearItems();
  // The items and this list are cleared together, before the early return, so that without a
  // server both are empty and no index of an earlier server remains.
  FClassIndexes.clear();
  TASARemoteServer* server = GetRemoteServer();
  if (!server) return;
  QStringList captions;
  // Captions and indexes are filled side by side: the item at position n of the drop-down stands
  // for FClassIndexes[n]. The items must therefore be added in this order, unsorted and without
  // gaps.
  server->GetServerType()->GetStateTexts(captions, FClassIndexes);
  for (const QString& caption : captions) vrRemoteServerType->Properties()->AddItem(caption);
}

void TfrmASARemoteServerProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TASARemoteServer* server = GetRemoteServer();
  if (!server) return;
  // Translates a server class into a list position. With indexes 0, 3 and 5, class 3 is at
  // position 1. A class that is not in the list gives -1, which selects nothing.
  const auto at = std::find(FClassIndexes.begin(), FClassIndexes.end(), server->GetServerClass());
  SetRowItemIndex(vrRemoteServerType, at == FClassIndexes.end() ? -1 : int(at - FClassIndexes.begin()));
  SetRowText(vrConnectionInformation, server->GetConnectionInfo());
  SetRowBool(vrReadonly, server->IsReadOnly());
}

// Each row has its own permission, asked from the server object. SaveProperties asks the same
// three questions, so a locked row does not reach the object.
void TfrmASARemoteServerProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  TASARemoteServer* server = GetRemoteServer();
  SetEditorRowEditable(vrRemoteServerType, server && server->CanEditServerClass());
  SetEditorRowEditable(vrConnectionInformation, server && server->CanEditConnectionInfo());
  SetEditorRowEditable(vrReadonly, server && server->CanEditReadOnly());
}

void TfrmASARemoteServerProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TASARemoteServer* server = GetRemoteServer();
  if (!server) return;
  const int item = GetRowItemIndex(vrRemoteServerType);
  // The way back from position to class: with indexes 0, 3 and 5, position 1 stores class 3. With
  // nothing selected the position is -1 and the server keeps its class, which also preserves a
  // class the list does not know.
  if (server->CanEditServerClass() && item >= 0 && item < int(FClassIndexes.size()))
    server->SetServerClass(FClassIndexes[size_t(item)]);
  if (server->CanEditConnectionInfo()) server->SetConnectionInfo(GetRowText(vrConnectionInformation));
  if (server->CanEditReadOnly()) server->SetReadOnly(GetRowBool(vrReadonly));
}

// ---- foreign keys ----

TfrmASAForeignKeyProperties::TfrmASAForeignKeyProperties(QWidget* owner) : TfrmForeignKeyProperties(owner) {
  setObjectName(QStringLiteral("frmASAForeignKeyProperties"));
  vrMatchType = AddRow(vgProperties, vcAdditional, "langMatchType", "Match type", TcxEditorKind::Combo);
  vrMatchType->Properties()->DropDownListStyle = true;
  vrNotNull = AddRow(vgProperties, vcAdditional, "langNotNull", "Not null", TcxEditorKind::Check);
  vrCheckOnCommit =
      AddRow(vgProperties, vcAdditional, "langCheckOnCommit", "Check on commit", TcxEditorKind::Check);
  BindRowChanges();
}

TASAForeignKey* TfrmASAForeignKeyProperties::GetASAForeignKey() const {
  return dynamic_cast<TASAForeignKey*>(GetMetaObject());
}

void TfrmASAForeignKeyProperties::SetupRows() {
  TfrmForeignKeyProperties::SetupRows();
  vrMatchType->Properties()->ClearItems();
  // Cleared with the items for the same reason as in the remote server frame: position and index
  // must match, also when the key has no match type and the method returns early.
  FMatchIndexes.clear();
  TASAForeignKey* key = GetASAForeignKey();
  if (!key || !key->GetMatchType()) return;
  QStringList captions;
  key->GetMatchType()->GetStateTexts(captions, FMatchIndexes);
  for (const QString& caption : captions) vrMatchType->Properties()->AddItem(caption);
}

void TfrmASAForeignKeyProperties::LoadProperties() {
  TfrmForeignKeyProperties::LoadProperties();
  TASAForeignKey* key = GetASAForeignKey();
  if (!key) return;
  if (key->GetMatchType()) {
    // The match type's value is looked up among the indexes to find its list position; a value not
    // listed leaves the drop-down without a selection.
    const auto at = std::find(FMatchIndexes.begin(), FMatchIndexes.end(), key->GetMatchType()->GetValue());
    SetRowItemIndex(vrMatchType, at == FMatchIndexes.end() ? -1 : int(at - FMatchIndexes.begin()));
  }
  // The row and the object hold opposite statements: nulls allowed in the key means an unticked
  // row. SaveProperties negates it once more, so an untouched row gives back the value that was
  // loaded.
  SetRowBool(vrNotNull, !key->GetNullsAllowed());
  SetRowBool(vrCheckOnCommit, key->GetCheckOnCommit());
}

void TfrmASAForeignKeyProperties::SaveProperties() {
  TfrmForeignKeyProperties::SaveProperties();
  TASAForeignKey* key = GetASAForeignKey();
  if (!key) return;
  const int item = GetRowItemIndex(vrMatchType);
  // SetStateByIndex is given the stored index, not the position in the list. With nothing selected
  // the match type stays as it was.
  if (key->GetMatchType() && item >= 0 && item < int(FMatchIndexes.size()))
    key->GetMatchType()->SetStateByIndex(FMatchIndexes[size_t(item)]);
  key->SetNullsAllowed(!GetRowBool(vrNotNull));
  key->SetCheckOnCommit(GetRowBool(vrCheckOnCommit));
}

// ---- remote tables ----

TfrmASARemoteTableProperties::TfrmASARemoteTableProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmASARemoteTableProperties"));
  vrLocationString =
      AddRow(vgProperties, vcAdditional, "langLocationString", "Location string", TcxEditorKind::Text);
  BindRowChanges();
}

TASARemoteTable* TfrmASARemoteTableProperties::GetRemoteTable() const {
  return dynamic_cast<TASARemoteTable*>(GetMetaObject());
}

void TfrmASARemoteTableProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  if (TASARemoteTable* table = GetRemoteTable()) SetRowText(vrLocationString, table->GetLocation());
}

void TfrmASARemoteTableProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  // The location is stored as typed, blanks included.
  if (TASARemoteTable* table = GetRemoteTable()) table->SetLocation(GetRowText(vrLocationString));
}

// ---- external logins ----

TfrmASARemoteLoginProperties::TfrmASARemoteLoginProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmASARemoteLoginProperties"));
  vrRemoteUserName =
      AddRow(vgProperties, vcAdditional, "langRemoteUserName", "Remote user name", TcxEditorKind::Text);
  BindRowChanges();
}

TASARemoteLogin* TfrmASARemoteLoginProperties::GetRemoteLogin() const {
  return dynamic_cast<TASARemoteLogin*>(GetMetaObject());
}

void TfrmASARemoteLoginProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  if (TASARemoteLogin* login = GetRemoteLogin()) SetRowText(vrRemoteUserName, login->GetRemoteLoginName());
}

void TfrmASARemoteLoginProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  // The external login decides whether its remote name can change. The save below tests the same
  // condition, so a name shown in a locked row is not written back.
  SetEditorRowEditable(vrRemoteUserName, GetRemoteLogin() && GetRemoteLogin()->CanEditRemoteLogin());
}

void TfrmASARemoteLoginProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TASARemoteLogin* login = GetRemoteLogin();
  if (login && login->CanEditRemoteLogin()) login->SetRemoteLoginName(GetRowText(vrRemoteUserName));
}

// ---- database options ----

TfrmASAVariableProperties::TfrmASAVariableProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmASAVariableProperties"));
  vrValue = AddRow(vgProperties, vcAdditional, "langValue", "Value", TcxEditorKind::Text);
  BindRowChanges();
}

TASAVariable* TfrmASAVariableProperties::GetVariable() const {
  return dynamic_cast<TASAVariable*>(GetMetaObject());
}

void TfrmASAVariableProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  // An option's value travels as a value and not as text, here and in SaveProperties, so this
  // frame neither formats nor parses it.
  if (TASAVariable* variable = GetVariable()) SetRowValue(vrValue, variable->GetValue());
}

void TfrmASAVariableProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  if (TASAVariable* variable = GetVariable()) variable->AssignValue(GetRowValue(vrValue));
}

// ---- sequences ----

TfrmASAGeneratorProperties::TfrmASAGeneratorProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmASAGeneratorProperties"));
  // The numbers of a sequence are kept in plain text rows, so any text can be typed. IsInputValid
  // is what tells whether they are whole numbers.
  vrValue = AddRow(vgProperties, vcAdditional, "langValue", "Value", TcxEditorKind::Text);
  vrIncrement = AddRow(vgProperties, vcAdditional, "langIncrementBy", "Increment by", TcxEditorKind::Text);
  vrMinValue = AddRow(vgProperties, vcAdditional, "langMinimumValue", "Minimum value", TcxEditorKind::Text);
  vrMaxValue = AddRow(vgProperties, vcAdditional, "langMaximumValue", "Maximum value", TcxEditorKind::Text);
  vrCacheSize = AddRow(vgProperties, vcAdditional, "langCacheSize", "Cache size", TcxEditorKind::Text);
  vrCycle = AddRow(vgProperties, vcAdditional, "langCycle", "Cycle", TcxEditorKind::Check);
  BindRowChanges();
}

TASAGenerator* TfrmASAGeneratorProperties::GetGenerator() const {
  return dynamic_cast<TASAGenerator*>(GetMetaObject());
}

void TfrmASAGeneratorProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TASAGenerator* sequence = GetGenerator();
  if (!sequence) return;
  // QString::number writes plain digits without group separators, which is the form RowInteger
  // reads back. A typed "1,000" is refused.
  SetRowText(vrValue, QString::number(sequence->GetValue()));
  SetRowText(vrIncrement, QString::number(sequence->GetIncrement()));
  SetRowText(vrMinValue, QString::number(sequence->GetMinValue()));
  SetRowText(vrMaxValue, QString::number(sequence->GetMaxValue()));
  // One row shows two settings. A sequence without a cache shows 0 even if it still holds a cache
  // size, say 100, and SaveProperties keeps that size.
  SetRowText(vrCacheSize, QString::number(sequence->GetNoCache() ? 0 : sequence->GetCache()));
  SetRowBool(vrCycle, sequence->GetCycle());
}

// Checks the texts that SaveProperties will parse, with the same bounds, so a frame that passes
// here has all its numbers written.
bool TfrmASAGeneratorProperties::IsInputValid() {
  if (!TfrmObjectProperties::IsInputValid()) return false;
  constexpr qint64 low = std::numeric_limits<qint64>::min();
  constexpr qint64 high = std::numeric_limits<qint64>::max();
  qint64 value = 0;
  // The bounds are the full 64-bit range, so this refuses only text that is no whole number or
  // does not fit in 64 bits.
  for (TcxEditorRow* row : {vrValue, vrIncrement, vrMinValue, vrMaxValue})
    if (!RowInteger(this, row, low, high, value)) return false;
  // A sequence never steps by zero.
  RowInteger(this, vrIncrement, low, high, value);
  // The loop leaves the maximum in value, which is why the increment is read once more. That read
  // needs no test, since the loop has already accepted the same text. A negative step such as -1
  // passes.
  if (value == 0) return false;
  // The cache size is stored in 32 bits, hence the smaller upper bound; 0 is allowed and means no
  // cache.
  return RowInteger(this, vrCacheSize, 0, std::numeric_limits<qint32>::max(), value);
}

void TfrmASAGeneratorProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TASAGenerator* sequence = GetGenerator();
  // The rows are checked before saving (IsInputValid); a row that is no number is not written.
  if (!sequence) return;
  constexpr qint64 low = std::numeric_limits<qint64>::min();
  constexpr qint64 high = std::numeric_limits<qint64>::max();
  qint64 value = 0;
  if (RowInteger(this, vrValue, low, high, value)) sequence->SetCurrentValue(value);
  // A zero step is skipped here as well, so the old increment survives even if saving happens
  // without the check.
  if (RowInteger(this, vrIncrement, low, high, value) && value != 0) sequence->SetIncrementBy(value);
  if (RowInteger(this, vrMinValue, low, high, value)) sequence->SetMinimum(value);
  if (RowInteger(this, vrMaxValue, low, high, value)) sequence->SetMaximum(value);
  if (RowInteger(this, vrCacheSize, 0, std::numeric_limits<qint32>::max(), value)) {
    // 0 stands for no cache: the size the sequence had stays, so an unchanged row changes nothing.
    if (value != 0) sequence->SetCacheSize(qint32(value));
    // A row of 50 sets the size to 50 and turns the cache on; a row of 0 turns it off and leaves
    // the size alone. Text that is no number changes neither setting.
    sequence->SetNoCache(value == 0);
  }
  sequence->SetCycled(GetRowBool(vrCycle));
}

// Has to run before a frame is asked for by name. Each string repeats its class name, so renaming
// a class means changing both, and a new frame class needs a line here. The frame for the database
// itself is not in this list; it has a registration function of its own.
void RegisterASAPropertyFrames() {
  RegisterASAFrame<TfrmASATableProperties>("TfrmASATableProperties");
  RegisterASAFrame<TfrmASAIndexProperties>("TfrmASAIndexProperties");
  RegisterASAFrame<TfrmASAFunctionProperties>("TfrmASAFunctionProperties");
  RegisterASAFrame<TfrmASAViewProperties>("TfrmASAViewProperties");
  RegisterASAFrame<TfrmASAMViewProperties>("TfrmASAMViewProperties");
  RegisterASAFrame<TfrmASAEventProperties>("TfrmASAEventProperties");
  RegisterASAFrame<TfrmASATablespaceProperties>("TfrmASATablespaceProperties");
  RegisterASAFrame<TfrmASALoginMappingProperties>("TfrmASALoginMappingProperties");
  RegisterASAFrame<TfrmASAMessageProperties>("TfrmASAMessageProperties");
  RegisterASAFrame<TfrmASADomainProperties>("TfrmASADomainProperties");
  RegisterASAFrame<TfrmASARemoteServerProperties>("TfrmASARemoteServerProperties");
  RegisterASAFrame<TfrmASAForeignKeyProperties>("TfrmASAForeignKeyProperties");
  RegisterASAFrame<TfrmASARemoteTableProperties>("TfrmASARemoteTableProperties");
  RegisterASAFrame<TfrmASARemoteLoginProperties>("TfrmASARemoteLoginProperties");
  RegisterASAFrame<TfrmASAVariableProperties>("TfrmASAVariableProperties");
  RegisterASAFrame<TfrmASAGeneratorProperties>("TfrmASAGeneratorProperties");
}
