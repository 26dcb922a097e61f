/*
 * Shows, edits and writes back functions, aggregates, operators, triggers and types, with one
 * frame for each kind; all but the operator frame share a base that manages drop-down pickers.
 * SetupRows has to run before LoadProperties: it replaces the previous object's combo items and
 * pickers, and the loaded values are then looked up in the new ones. SaveProperties carries the
 * rows back, some as text and some by item position, where the order of the items stands for an
 * enumeration. The additional rows of aggregates, operators and types are editable and saved for a
 * new object only, while those of functions and triggers stay open to change later.
 */
#include "fruPgRoutineProperties.h"

#include "MetaRoutines.h"
#include "MetaTrigger.h"
#include "PgDataTypes.h"
#include "PgDatabase.h"
#include "PgOperators.h"
#include "PgRoutines.h"
#include "PgTriggers.h"
#include "PgTypes.h"
#include "cxMetaObjectTreeList.h"
#include "cxTypeTreeList.h"
#include "uUnicode.h"

#include <QListWidget>
#include "uLocalizer.h"
#include "ucxStyles.h"

namespace {

// The type as SQL text, with an empty string for a null type, so callers can pass a getter's
// result unchecked. The function frame also compares this text on saving to see whether the return
// type was edited.
QString TypeText(TMetaDataType* type) {
  QString text;
  if (type) type->GetSQLClause(text);
  return text.trimmed();
}

// The display form differs from the SQL clause where a type is unset: the aggregate's base type is
// shown through it, and ApplySignatureType reads a "*" back as the unset type.
QString TypeDisplayText(TMetaDataType* type) {
  QString text;
  if (type) type->GetDisplayText(text);
  return text.trimmed();
}

// An editor row of the category, captioned in the user's language.
TcxEditorRow* AddAdditionalRow(TcxVerticalGrid* grid, TcxCategoryRow* category, const char* key,
                               const char* caption, TcxEditorKind kind) {
  return grid->AddEditorRow(PgLocalized(key, caption), kind, category);
}

// A trigger event's caption ("Insert", "Update", "Delete") in the user's language.
QString EventCaption(const QString& caption) {
  // The key is built from the English caption: "Insert" is looked up as "langInsert". Both the
  // event list and the parsing of the row's text go through here, so they agree in any language.
  return LocalizeText(QStringLiteral("lang") + caption, caption);
}

// The framework's events (Insert, Update, Delete: bits 1, 2, 4), then PostgreSQL's Truncate (bit 8).
QStringList PgEventCaptions() {
  // Truncate has to stay last. Positions are turned into bits by shifting, so index 3 gives 1 << 3
  // = 8, which is kTruncateBit, and the trigger frame hides the last item on servers without the
  // event.
  return TMetaTrigger::GetEventCaptions() << QStringLiteral("Truncate");
}

constexpr int kTruncateBit = 8;

// The combo row's items, each carrying the state index of its enumeration state.
void FillStateRow(TcxEditorRow* row, TMetaEnum* enumeration) {
  QStringList captions;
  std::vector<int> indexes;
  enumeration->GetStateCaptions(captions, indexes);
  // The row outlives a change of object, so the old items go first; otherwise the states would
  // pile up with each setup.
  row->Properties()->ClearItems();
  // The pointer slot of the item holds a plain number, not an address: it must never be
  // dereferenced, and SelectedStateIndex casts it back. The index is stored because an item's
  // position need not equal its state index. The loop stops at the shorter of the two lists.
  for (int i = 0; i < captions.size() && i < int(indexes.size()); ++i)
    row->Properties()->AddItem(captions.at(i), reinterpret_cast<const void*>(quintptr(indexes[size_t(i)])));
}

// The state index carried by the row's selected item; -1 without a selection.
int SelectedStateIndex(TfrmGridObjectProperties* frame, TcxEditorRow* row) {
  const int item = frame->GetRowItemIndex(row);
  // The selection is checked first because -1 is no valid item position. Callers treat a negative
  // result as "leave the state alone".
  return item < 0 ? -1 : int(quintptr(row->Properties()->ItemObject(item)));
}

// The names of the list's objects, the list read first when it never was and the database is on.
QStringList ListNames(TMetaObjectList* list, TMetaDatabase* database, bool qualified) {
  QStringList names;
  if (!list) return names;
  // An empty list that was already read is not read again, so a database without such objects
  // costs one query and not one per setup. Without a connection the names stay those already
  // known.
  if (list->GetCount() == 0 && !list->IsRowsRefreshed() && database && database->GetConnected())
    list->Refresh(rfList, TMetadataFilter());
  for (int i = 0; i < list->GetCount(); ++i) {
    TMetaObject* object = list->GetMetaItem(i);
    // Objects marked as deleted stay in the list, so they are filtered out here and not offered
    // for a choice.
    if (!object || object->IsDeleted()) continue;
    const QString name = qualified ? object->GetFullName(2, false) : object->GetName();
    // Overloaded functions share one name and differ in their arguments, so the name is entered
    // once. The comparison is case-sensitive, as quoted PostgreSQL names can differ in case alone.
    if (!names.contains(name)) names << name;
  }
  return names;
}

// A signature type set from a row: "NONE", "ANY", "*" or nothing stand for the unset argument.
void ApplySignatureType(TPgSignatureType* type, const QString& text) {
  const QString trimmed = text.trimmed();
  // Words are matched without regard to case: "none", "<NONE>" and "*" all end in OID 0, while "
  // int4 " is trimmed and set as the name "int4".
  if (trimmed.isEmpty() || trimmed.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0 ||
      trimmed.compare(QLatin1String("<NONE>"), Qt::CaseInsensitive) == 0 ||
      trimmed.compare(QLatin1String("ANY"), Qt::CaseInsensitive) == 0 || trimmed == u"*")
    type->SetFromOid(0);
  else
    type->SetObjectName(trimmed);
}

// Each name array runs parallel to its letter array, and a position in one is used in the other:
// "int4" at index 2 belongs to 'i', "MAIN" at index 2 to 'm'. A new entry must go into both at the
// same place. The letters are the codes PostgreSQL's pg_type catalog uses.
const char* const AlignmentNames[] = {"char", "int2", "int4", "double"};
const char AlignmentLetters[] = {'c', 's', 'i', 'd'};
const char* const StorageNames[] = {"PLAIN", "EXTERNAL", "MAIN", "EXTENDED"};
const char StorageLetters[] = {'p', 'e', 'm', 'x'};

}  // namespace

// ---- TfrmPgPickerProperties ----

TfrmPgPickerProperties::TfrmPgPickerProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  // The handler already installed is kept and called first, because the assignment below replaces
  // it and its work on the editor would otherwise be lost.
  const auto common = vgProperties->OnInitEdit;
  vgProperties->OnInitEdit = [this, common](TcxEditorRow* row, TcxEditProperties* properties) {
    if (common) common(row, properties);
    // A row without an entry yields 0 and keeps the default height. Both the height and its
    // minimum are set, so the popup does not open smaller than asked for.
    const int height = FPopupHeights.value(row);
    if (height <= 0 || properties->Kind != TcxEditorKind::Popup) return;
    properties->PopupHeight = height;
    properties->PopupMinHeight = height;
  };
}

TcxMetaObjectTreeList* TfrmPgPickerProperties::AddFunctionPicker(
    TcxEditorRow* row, std::function<void(TVGObject* function, bool& accept)> filter) {
  auto* list = CreateObjectTreeList(row, TMetaFunction::ClassRef(),
                                    [this, row](TcxMetaObjectTreeList*, TVGObject* object) {
                                      auto* function = dynamic_cast<TMetaObject*>(object);
                                      // The tree also holds schemas and lists. Choosing one of
                                      // those commits nothing, so the row takes the name of a
                                      // function or stays as it was.
                                      if (!function || !dynamic_cast<TMetaFunction*>(function)) return;
                                      vgProperties->CommitValue(row, function->GetFullName(2, false));
                                    });
  list->SetFolderNameMode(2);
  // The filter is captured by value because the list calls it long after this method has returned.
  // Without a filter, no handler is set and the functions are all offered.
  if (filter)
    list->OnFilterObject = [filter](TcxMetaObjectTreeList*, TVGObject* object, bool& accept) {
      // Only functions are filtered: schemas and lists lead to them.
      if (dynamic_cast<TMetaFunction*>(object)) filter(object, accept);
    };
  // The database's functions are listed when the list first drops down, not when the frame opens.
  SetRowPopupControl(row, list, [this, list](TcxPopupEdit*) {
    // The root is set once: later drop-downs find it in place and keep the tree as the user left
    // it. A frame without a database leaves the list empty.
    if (TMetaDatabase* database = GetDatabase(); database && !list->GetRootObject())
      list->SetRootObject(database);
  });
  // Registered here so that ClearPickers can release the list when the frame turns to another
  // object.
  FPickers << list;
  return list;
}

TcxTypeTreeList* TfrmPgPickerProperties::AddTypePicker(TcxEditorRow* row, TVGObjectClass typeClass,
                                                       int popupHeight) {
  TcxTypeTreeList* tree =
      CreateTypeTreeList(row, typeClass, [this, row](TcxTypeTreeList* sender, QTreeWidgetItem*) {
        const QString name = sender->GetSelectedTypeName();
        // A node that stands for no type, such as a heading, gives an empty name and must not wipe
        // the row's text.
        if (!name.isEmpty()) vgProperties->CommitValue(row, name);
      });
  // Before the tree drops down it moves to the type now in the editor, so text typed by hand is
  // followed as well.
  SetRowPopupControl(row, tree, [tree](TcxPopupEdit* edit) { tree->LocateTypeName(edit->text()); });
  SetPopupHeight(row, popupHeight);
  // The pair lets LocateType find a row's tree again. The tree is entered in both lists, and
  // ClearPickers empties both.
  FTypeTrees << qMakePair(row, tree);
  FPickers << tree;
  return tree;
}

void TfrmPgPickerProperties::LocateType(TcxEditorRow* row, const QString& text) {
  // Rows without a tree simply find no match. That is the case for an existing aggregate, whose
  // pickers are not created, so the load code can call this without asking. An empty text leaves
  // the tree's position unchanged.
  for (const auto& [typeRow, tree] : FTypeTrees)
    if (typeRow == row && !text.isEmpty()) tree->LocateTypeName(text);
}

void TfrmPgPickerProperties::ClearPickers() {
  // Both lists hold bare pointers, so they are emptied along with the release; a pair left in
  // FTypeTrees would let LocateType reach a tree that is gone. The trigger frame's event list was
  // never entered in FPickers and therefore survives the change of object.
  for (QWidget* picker : FPickers) FreePopupControl(picker);
  FPickers.clear();
  FTypeTrees.clear();
}

// ---- TfrmPgFuncProperties ----

TfrmPgFuncProperties::TfrmPgFuncProperties(QWidget* owner) : TfrmPgPickerProperties(owner) {
  setObjectName(QStringLiteral("frmPgFuncProperties"));
  const auto add = [this](const char* key, const char* caption, TcxEditorKind kind) {
    return AddAdditionalRow(vgProperties, vcAdditional, key, caption, kind);
  };
  vrReturns = add("langReturns", "Returns", TcxEditorKind::Combo);
  vrReturnType = add("langReturnType", "Return Type", TcxEditorKind::Popup);
  vrLanguage = add("langLanguage", "Language", TcxEditorKind::Combo);
  vrStrict = add("langStrict", "Strict", TcxEditorKind::Check);
  vrExecPrivs = add("langExecutionPrivileges", "Execution Privilegies", TcxEditorKind::Combo);
  vrCachable = add("langCachable", "Cachable", TcxEditorKind::Check);
  vrStability = add("langStability", "Stability", TcxEditorKind::Combo);
  // These three rows are read back by item position, so their value has to come from the list.
  for (TcxEditorRow* row : {vrReturns, vrExecPrivs, vrStability}) row->Properties()->DropDownListStyle = true;
  vrStrict->SetValue(false);
  vrCachable->SetValue(false);
  BindRowChanges();
  // Choosing a table as the result locks the return type row, and choosing something else opens it
  // again, so the editable state is worked out anew at each change.
  vrReturns->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrReturnsEditPropertiesEditValueChanged();
  };
}

TPgFunction* TfrmPgFuncProperties::GetFunction() const {
  return dynamic_cast<TPgFunction*>(GetObject());
}

void TfrmPgFuncProperties::SetupRows() {
  TfrmPgPickerProperties::SetupRows();
  TPgFunction* function = GetFunction();
  // The order is a contract with riSingleValue, riSetOfValues and riTable: loading and saving
  // compare positions, not captions, which vary with the language. The table item comes last so
  // that leaving it out before 8.4 moves no other item.
  QStringList returns = {PgLocalized("langSingleValue", "Single value"),
                         PgLocalized("langSetOfValues", "Set of values")};
  if (function && function->IsServerVersion(8, 4, 0, 0)) returns << PgLocalized("langTable", "Table");
  SetRowItems(vrReturns, returns);
  // Done before the early return below, so that a frame without a function or database does not
  // keep the pickers of the previous one.
  ClearPickers();
  TPgDatabase* database = GetPgDatabase();
  if (!function || !database) return;
  // From 7.3 on, security and the three-way stability replace the single cachable flag. Exactly
  // one of the stability and cachable rows is visible, and SaveProperties uses this visibility to
  // decide which one to read.
  const bool v73 = function->IsServerVersion(7, 3, 0, 0);
  vrExecPrivs->SetVisible(v73);
  vrStability->SetVisible(v73);
  vrCachable->SetVisible(!v73);
  const QStringList languages = ListNames(database->GetLanguages(), database, false);
  SetRowItems(vrLanguage, languages);
  AddTypePicker(vrReturnType, TPgFunctionReturnType::ClassRef(), 250);
  UpdateTypePopupMode(vrReturnType, TPgFunctionReturnType::ClassRef());
  SetRowItems(vrStability, {PgLocalized("langImmutable", "Immutable"), PgLocalized("langStable", "Stable"),
                            PgLocalized("langVolatile", "Volatile")});
  SetRowItems(vrExecPrivs, {PgLocalized("langDefiner", "Definer"), PgLocalized("langInvoker", "Invoker")});
}

void TfrmPgFuncProperties::LoadProperties() {
  TfrmPgPickerProperties::LoadProperties();
  TPgFunction* function = GetFunction();
  if (!function) return;
  // The table item is chosen only if SetupRows offered it. On a server without it the function
  // falls through to the set or single value item, and no position outside the list is selected.
  SetRowItemIndex(vrReturns, function->GetReturnsTable() && vrReturns->Properties()->Items.size() > riTable
                                 ? riTable
                             : function->GetReturnsSet() ? riSetOfValues
                                                         : riSingleValue);
  // Remembered as the reference for SaveProperties, which leaves the type object alone while the
  // row still holds this text.
  FLoadedReturnType = TypeText(function->GetReturnType());
  SetRowText(vrReturnType, FLoadedReturnType);
  LocateType(vrReturnType, FLoadedReturnType);
  // A function without a language yet gets plpgsql where the database has it.
  const bool plpgsql = vrLanguage->Properties()->Items.contains(QLatin1String("plpgsql"));
  // The default is only put into the row here. The function itself receives it when the frame is
  // saved, and a language already set is never replaced.
  SetRowText(vrLanguage, function->GetLanguage().isEmpty() && plpgsql ? QStringLiteral("plpgsql")
                                                                      : function->GetLanguage());
  SetRowBool(vrStrict, function->GetIsStrict());
  // Before 7.3 a cachable function is what later servers call immutable.
  SetRowBool(vrCachable, function->GetVolatility() == TPgFunction::fvImmutable);
  // The items are the states' captions in the states' order.
  SetRowItemIndex(vrExecPrivs, function->GetSecurity() == TPgFunction::fsDefiner ? 0 : 1);
  SetRowItemIndex(vrStability, function->GetVolatility());
}

void TfrmPgFuncProperties::UpdateEditableRows() {
  TfrmPgPickerProperties::UpdateEditableRows();
  const bool writable = !GetReadOnly() && GetFunction();
  for (TcxEditorRow* row : {vrReturns, vrLanguage, vrStrict, vrExecPrivs, vrCachable, vrStability})
    SetEditorRowEditable(row, writable);
  // A function returning a table is described by its output columns, so its return type is not
  // typed in. The base and the loop above do not cover this row, hence the separate call.
  SetEditorRowEditable(vrReturnType, writable && GetRowItemIndex(vrReturns) != riTable);
}

bool TfrmPgFuncProperties::IsInputValid() {
  if (!TfrmPgPickerProperties::IsInputValid()) return false;
  TPgFunction* function = GetFunction();
  // The language is required in any case. The return type may be empty if at least one output
  // column remains, since the columns then define the result.
  if (GetRowText(vrLanguage).trimmed().isEmpty()) return false;
  if (!GetRowText(vrReturnType).trimmed().isEmpty()) return true;
  TMetaObjectList* columns = function ? function->GetOutputColumns() : nullptr;
  for (int i = 0; columns && i < columns->GetCount(); ++i)
    if (!columns->GetMetaItem(i)->IsDeleted()) return true;
  return false;
}

void TfrmPgFuncProperties::SaveProperties() {
  TfrmPgPickerProperties::SaveProperties();
  TPgFunction* function = GetFunction();
  if (!function) return;
  // Takes over a value still being typed in an open editor; the rows read below would otherwise
  // give the old one.
  PostEditor();
  function->SetLanguage(GetRowText(vrLanguage).trimmed());
  function->SetIsStrict(GetRowBool(vrStrict));
  // Only the visible row of the two speaks for the function. The hidden one may hold a value that
  // means nothing on this server, and reading it would overwrite the volatility.
  if (vrStability->IsVisible()) {
    const int stability = GetRowItemIndex(vrStability);
    if (stability >= 0) function->SetVolatility(stability);
  } else if (vrCachable->IsVisible()) {
    // The check box knows two states, so an unchecked one is written as volatile.
    function->SetVolatility(GetRowBool(vrCachable) ? TPgFunction::fvImmutable : TPgFunction::fvVolatile);
  }
  if (vrExecPrivs->IsVisible()) {
    const int security = GetRowItemIndex(vrExecPrivs);
    if (security >= 0) function->SetSecurity(security == 0 ? TPgFunction::fsDefiner : TPgFunction::fsInvoker);
  }
  // The two flags exclude each other because both come from one position. A single value, or no
  // selection at all, clears both.
  const int returns = GetRowItemIndex(vrReturns);
  function->SetReturnsSet(returns == riSetOfValues);
  function->SetReturnsTable(returns == riTable);
  // An unchanged text leaves the loaded type as it is (with its size and schema).
  const QString type = GetRowText(vrReturnType).trimmed();
  // For a loaded "integer" that is still "integer" nothing is set; changed to "text", the new name
  // goes to the function and becomes the reference, so a second save without edits leaves the type
  // alone again.
  if (type != FLoadedReturnType) {
    function->SetReturnTypeName(type);
    FLoadedReturnType = type;
  }
}

void TfrmPgFuncProperties::vrReturnsEditPropertiesEditValueChanged() {
  // The new choice has to be posted first, because UpdateEditableRows reads it back from the row.
  PostEditor();
  UpdateEditableRows();
}

// ---- TfrmPgAggregateProperties ----

TfrmPgAggregateProperties::TfrmPgAggregateProperties(QWidget* owner) : TfrmPgPickerProperties(owner) {
  setObjectName(QStringLiteral("frmPgAggregateProperties"));
  const auto add = [this](const char* key, const char* caption, TcxEditorKind kind) {
    return AddAdditionalRow(vgProperties, vcAdditional, key, caption, kind);
  };
  vrBaseType = add("langBaseType", "Base Type", TcxEditorKind::Popup);
  vrStateType = add("langStateType", "State Type", TcxEditorKind::Popup);
  vrStateFunction = add("langStateFunction", "State Function", TcxEditorKind::Popup);
  vrFinalFunction = add("langFinalFunction", "Final Function", TcxEditorKind::Popup);
  vrFinalType = add("langFinalType", "Final Type", TcxEditorKind::Popup);
  vrInitialCondition = add("langInitialCondition", "InitialCondition", TcxEditorKind::Text);
  BindRowChanges();
}

TPgAggregate* TfrmPgAggregateProperties::GetAggregate() const {
  return dynamic_cast<TPgAggregate*>(GetObject());
}

void TfrmPgAggregateProperties::SetupRows() {
  TfrmPgPickerProperties::SetupRows();
  // Precedes both early returns: an existing aggregate shown after a new one must not keep the
  // editable pickers.
  ClearPickers();
  TPgAggregate* aggregate = GetAggregate();
  if (!aggregate) return;
  const bool isNew = aggregate->IsNew();
  // The final type is a result the server reports, so a new aggregate has none to show.
  vrFinalType->SetVisible(!isNew);
  if (!isNew) return;
  AddTypePicker(vrBaseType, TPgAggregateType::ClassRef(), 250);
  AddTypePicker(vrStateType, TPgAggregateType::ClassRef(), 300);
  UpdateTypePopupMode(vrBaseType, TPgAggregateType::ClassRef());
  UpdateTypePopupMode(vrStateType, TPgAggregateType::ClassRef());
  AddFunctionPicker(vrStateFunction);
  AddFunctionPicker(vrFinalFunction);
}

void TfrmPgAggregateProperties::LoadProperties() {
  TfrmPgPickerProperties::LoadProperties();
  TPgAggregate* aggregate = GetAggregate();
  if (!aggregate) return;
  // "*" for an aggregate over any rows, as the server's own listing shows it.
  SetRowText(vrBaseType, TypeDisplayText(aggregate->GetBaseType()));
  // Has an effect for a new aggregate only, as an existing one has no trees. The row's own text is
  // used, so tree and row start from the same type.
  LocateType(vrBaseType, GetRowText(vrBaseType));
  SetRowText(vrStateType, TypeText(aggregate->GetStateType()));
  LocateType(vrStateType, GetRowText(vrStateType));
  SetRowText(vrStateFunction, aggregate->GetStateFunction());
  SetRowText(vrFinalFunction, aggregate->GetFinalFunction());
  SetRowText(vrInitialCondition, aggregate->GetInitialCondition());
  if (!aggregate->IsNew()) SetRowText(vrFinalType, TypeText(aggregate->GetFinalType()));
}

void TfrmPgAggregateProperties::UpdateEditableRows() {
  TfrmPgPickerProperties::UpdateEditableRows();
  TPgAggregate* aggregate = GetAggregate();
  // The definition of an existing aggregate is shown but not changed here; SaveProperties applies
  // the same condition and returns early.
  const bool editable = !GetReadOnly() && aggregate && aggregate->IsNew();
  for (TcxEditorRow* row : {vrBaseType, vrStateType, vrStateFunction, vrFinalFunction, vrInitialCondition})
    SetEditorRowEditable(row, editable);
  SetEditorRowEditable(vrFinalType, false);
  // Set after the base call and so overrides it: the owner stays editable on an existing aggregate
  // too, provided the server is 8.0 or later and the row is shown.
  SetEditorRowEditable(
      vrOwner, !GetReadOnly() && aggregate && aggregate->IsServerVersion(8, 0, 0, 0) && vrOwner->IsVisible());
}

bool TfrmPgAggregateProperties::IsInputValid() {
  // The final function and the initial condition are optional and therefore not checked.
  return TfrmPgPickerProperties::IsInputValid() && !GetRowText(vrBaseType).trimmed().isEmpty() &&
         !GetRowText(vrStateType).trimmed().isEmpty() && !GetRowText(vrStateFunction).trimmed().isEmpty();
}

void TfrmPgAggregateProperties::SaveProperties() {
  TfrmPgPickerProperties::SaveProperties();
  TPgAggregate* aggregate = GetAggregate();
  if (!aggregate || !aggregate->IsNew()) return;
  PostEditor();
  // The base type may be unset, so "*" and "ANY" become OID 0. The state type below has no such
  // form, and its text is taken as a name.
  ApplySignatureType(aggregate->GetBaseType(), GetRowText(vrBaseType));
  aggregate->GetStateType()->SetObjectName(GetRowText(vrStateType).trimmed());
  aggregate->SetStateFunction(GetRowText(vrStateFunction).trimmed());
  aggregate->SetFinalFunction(GetRowText(vrFinalFunction).trimmed());
  // Not trimmed, unlike the names above: blanks can be part of the initial value.
  aggregate->SetInitialCondition(GetRowText(vrInitialCondition));
}

// ---- TfrmPgOperatorProperties ----

TfrmPgOperatorProperties::TfrmPgOperatorProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgOperatorProperties"));
  const auto add = [this](const char* key, const char* caption, TcxEditorKind kind) {
    return AddAdditionalRow(vgProperties, vcAdditional, key, caption, kind);
  };
  vrKind = add("langKind", "Kind", TcxEditorKind::Text);
  vrFunction = add("langFunction", "Function", TcxEditorKind::Combo);
  vrLeftArg = add("langLeftOperandType", "Left Operand Type", TcxEditorKind::Combo);
  vrRightArg = add("langRightOperandType", "Right Operand Type", TcxEditorKind::Combo);
  vrCommutator = add("langCommutator", "Commutator", TcxEditorKind::Combo);
  vrNegator = add("langNegator", "Negator", TcxEditorKind::Combo);
  vrRestrictFunction = add("langRestrictFunction", "Restrict Function", TcxEditorKind::Combo);
  vrJoinFunction = add("langJoinFunction", "Join Function", TcxEditorKind::Combo);
  vrLeftSortOperator = add("langLeftSortOperator", "Left Sort Operator", TcxEditorKind::Combo);
  vrRightSortOperator = add("langRightSortOperator", "Right Sort Operator", TcxEditorKind::Combo);
  vrLessThanOperator = add("langLessThanOperator", "Less Than Operator", TcxEditorKind::Combo);
  vrGreaterThanOperator = add("langGreaterThanOperator", "Greater Than Operator", TcxEditorKind::Combo);
  vrSupportsHashJoins = add("langSupportsHashJoins", "Supports Hash Joins", TcxEditorKind::Check);
  vrSupportsMergeJoins = add("langSupportsMergeJoins", "Supports Merge Joins", TcxEditorKind::Check);
  BindRowChanges();
}

TPgOperator* TfrmPgOperatorProperties::GetOperator() const {
  return dynamic_cast<TPgOperator*>(GetObject());
}

void TfrmPgOperatorProperties::SetupRows() {
  TfrmPgObjectProperties::SetupRows();
  TPgOperator* op = GetOperator();
  // The kind follows from the operands, so it is shown once the operator exists and left out while
  // it is being defined.
  vrKind->SetVisible(op && !op->IsNew());
  // Emptied before the early return, so that an existing operator does not inherit the choices
  // collected for a new one.
  for (TcxEditorRow* row :
       {vrFunction, vrLeftArg, vrRightArg, vrCommutator, vrNegator, vrRestrictFunction, vrJoinFunction,
        vrLeftSortOperator, vrRightSortOperator, vrLessThanOperator, vrGreaterThanOperator})
    row->Properties()->ClearItems();
  TMetaDatabase* database = GetDatabase();
  if (!op || !op->IsNew() || !database) return;
  TWideStringList types;
  database->GetDataTypeNames(&types);
  // "NONE" comes first as the choice for a missing operand; ApplySignatureType turns it into OID 0
  // on saving.
  QStringList operands = {QStringLiteral("NONE")};
  for (int i = 0; i < types.GetCount(); ++i) operands << types.Get(i);
  SetRowItems(vrLeftArg, operands);
  SetRowItems(vrRightArg, operands);
  auto* schema = dynamic_cast<TMetaNameSpace*>(op->GetNameSpace());
  if (!schema) return;
  // The candidates come from the operator's own schema and carry qualified names. ListNames reads
  // the list from the server if that has not happened yet, so this step can take a query.
  const QStringList functions = ListNames(schema->GetFunctions(), database, true);
  for (TcxEditorRow* row : {vrFunction, vrRestrictFunction, vrJoinFunction}) SetRowItems(row, functions);
  // Operators are offered by bare name, taken from the list the new operator belongs to. If the
  // parent is no such list, the cast gives null and ListNames returns nothing.
  QStringList operators = ListNames(dynamic_cast<TMetaObjectList*>(op->GetParent()), database, false);
  // The empty first item lets the user take back a choice, as all six of these operators are
  // optional.
  operators.prepend(QString());
  for (TcxEditorRow* row : {vrCommutator, vrNegator, vrLeftSortOperator, vrRightSortOperator,
                            vrLessThanOperator, vrGreaterThanOperator})
    SetRowItems(row, operators);
}

void TfrmPgOperatorProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  TPgOperator* op = GetOperator();
  if (!op) return;
  SetRowText(vrKind, op->KindAsString());
  SetRowText(vrFunction, op->GetFunctionName());
  SetRowText(vrLeftArg, TypeText(op->GetLeftType()));
  SetRowText(vrRightArg, TypeText(op->GetRightType()));
  SetRowText(vrCommutator, op->GetCommutator());
  SetRowText(vrNegator, op->GetNegator());
  SetRowText(vrRestrictFunction, op->GetRestrictFunction());
  SetRowText(vrJoinFunction, op->GetJoinFunction());
  SetRowText(vrLeftSortOperator, op->GetLeftSortOperator());
  SetRowText(vrRightSortOperator, op->GetRightSortOperator());
  SetRowText(vrLessThanOperator, op->GetLessThanOperator());
  SetRowText(vrGreaterThanOperator, op->GetGreaterThanOperator());
  SetRowBool(vrSupportsHashJoins, op->GetHashes());
  SetRowBool(vrSupportsMergeJoins, op->GetMerges());
}

void TfrmPgOperatorProperties::UpdateEditableRows() {
  TfrmPgObjectProperties::UpdateEditableRows();
  TPgOperator* op = GetOperator();
  // One condition for all the definition rows: they open for a new operator and stay locked for an
  // existing one, matching the early return in SaveProperties.
  const bool editable = !GetReadOnly() && op && op->IsNew();
  SetEditorRowEditable(vrKind, false);
  for (TcxEditorRow* row : {vrFunction, vrLeftArg, vrRightArg, vrCommutator, vrNegator, vrRestrictFunction,
                            vrJoinFunction, vrLeftSortOperator, vrRightSortOperator, vrLessThanOperator,
                            vrGreaterThanOperator, vrSupportsHashJoins, vrSupportsMergeJoins})
    SetEditorRowEditable(row, editable);
}

bool TfrmPgOperatorProperties::IsInputValid() {
  if (!TfrmPgObjectProperties::IsInputValid()) return false;
  TPgOperator* op = GetOperator();
  // The definition rows of an existing operator are not written back, so they have no say in
  // whether the frame can be applied.
  if (!op || !op->IsNew()) return true;
  const auto none = [this](TcxEditorRow* row) {
    const QString text = GetRowText(row).trimmed();
    return text.isEmpty() || text.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("<NONE>"), Qt::CaseInsensitive) == 0;
  };
  // One operand may be missing, but not both: "NONE" and "int4" pass as a prefix operator, while
  // an empty text and "<NONE>" are refused.
  return !GetRowText(vrFunction).trimmed().isEmpty() && !(none(vrLeftArg) && none(vrRightArg));
}

void TfrmPgOperatorProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  TPgOperator* op = GetOperator();
  if (!op || !op->IsNew()) return;
  PostEditor();
  auto text = [this](TcxEditorRow* row) { return GetRowText(row).trimmed(); };
  op->SetFunctionName(text(vrFunction));
  ApplySignatureType(op->GetLeftType(), text(vrLeftArg));
  ApplySignatureType(op->GetRightType(), text(vrRightArg));
  op->SetCommutator(text(vrCommutator));
  op->SetNegator(text(vrNegator));
  op->SetRestrictFunction(text(vrRestrictFunction));
  op->SetJoinFunction(text(vrJoinFunction));
  // The sort operators, like the comparison operators after them, are handed over as a pair, left
  // or lesser one first.
  op->SetSortOperators(text(vrLeftSortOperator), text(vrRightSortOperator));
  op->SetComparisonOperators(text(vrLessThanOperator), text(vrGreaterThanOperator));
  op->SetHashes(GetRowBool(vrSupportsHashJoins));
  op->SetMerges(GetRowBool(vrSupportsMergeJoins));
}

// ---- TfrmPgTriggerProperties ----

TfrmPgTriggerProperties::TfrmPgTriggerProperties(QWidget* owner) : TfrmPgPickerProperties(owner) {
  setObjectName(QStringLiteral("frmPgTriggerProperties"));
  const auto add = [this](const char* key, const char* caption, TcxEditorKind kind) {
    return AddAdditionalRow(vgProperties, vcAdditional, key, caption, kind);
  };
  vrEnabled = add("langEnabled", "Enabled", TcxEditorKind::Check);
  vrType = add("langType", "Type", TcxEditorKind::Combo);
  vrSubject = add("langForEach", "For Each", TcxEditorKind::Combo);
  vrEvent = add("langEvents", "Event(s)", TcxEditorKind::Popup);
  vrFunction = add("langFunction", "Function", TcxEditorKind::Popup);
  vrArguments = add("langArguments", "Arguments", TcxEditorKind::Text);
  vrWhenCondition = add("langCondition", "Condition", TcxEditorKind::Text);
  vrType->Properties()->DropDownListStyle = true;
  vrSubject->Properties()->DropDownListStyle = true;
  BindRowChanges();
  // The events are checked in a list under the row; the row shows the checked ones joined.
  vrEvent->Properties()->ReadOnlyText = true;
  // Built once for the life of the frame and not per object, since the events are the same for all
  // triggers; SetupRows merely hides or shows the last one.
  FEventList = new QListWidget(this);
  FEventList->setObjectName(QStringLiteral("trigger_event_list"));
  for (const QString& caption : PgEventCaptions()) {
    auto* item = new QListWidgetItem(EventCaption(caption), FEventList);
    // The flags leave out selection, so an item can be checked but not highlighted. The order of
    // the items gives the bit numbers used below.
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(Qt::Unchecked);
  }
  // Room for the four events, no more.
  SetPopupHeight(vrEvent, FEventList->count() * (FEventList->fontMetrics().height() + 6) +
                              2 * FEventList->frameWidth() + 4);
  SetRowPopupControl(
      vrEvent, FEventList,
      [this](TcxPopupEdit* edit) {
        // The row's text is the only place where the choice is kept. The checks are rebuilt from
        // it at each opening, so marks left from another trigger cannot linger.
        const int bits = EventBitsOfText(edit->text());
        for (int i = 0; i < FEventList->count(); ++i)
          FEventList->item(i)->setCheckState((bits >> i) & 1 ? Qt::Checked : Qt::Unchecked);
      },
      [this](TcxPopupEdit* edit) {
        // The way back from checks to text. The value is committed only if the text differs, so
        // looking at the list without changing it does not count as an edit.
        int bits = 0;
        for (int i = 0; i < FEventList->count(); ++i)
          if (FEventList->item(i)->checkState() == Qt::Checked) bits |= 1 << i;
        const QString text = EventsText(bits);
        edit->setText(text);
        if (GetRowText(vrEvent) != text) vgProperties->CommitValue(vrEvent, text);
      });
}

QString TfrmPgTriggerProperties::EventsText(int bits) {
  const QStringList captions = PgEventCaptions();
  QStringList checked;
  // Bits 5 (binary 101) give "Insert OR Delete" in an English interface, and 0 gives an empty
  // text. Higher bits without a caption are ignored.
  for (int i = 0; i < captions.size(); ++i)
    if ((bits >> i) & 1) checked << EventCaption(captions.at(i));
  return checked.join(QStringLiteral(" OR "));
}

int TfrmPgTriggerProperties::EventBitsOfText(const QString& text) {
  const QStringList captions = PgEventCaptions();
  int bits = 0;
  // Reverses EventsText: "Insert OR Delete" splits into two parts that set 1 and 4, together 5. An
  // unknown part adds nothing, a repeated one sets the same bit again, and an empty text gives 0.
  for (const QString& part : text.split(QStringLiteral(" OR "), Qt::SkipEmptyParts))
    for (int i = 0; i < captions.size(); ++i)
      if (part.trimmed().compare(EventCaption(captions.at(i)), Qt::CaseInsensitive) == 0) bits |= 1 << i;
  return bits;
}

TPgTrigger* TfrmPgTriggerProperties::GetTrigger() const {
  return dynamic_cast<TPgTrigger*>(GetObject());
}

void TfrmPgTriggerProperties::SetupRows() {
  TfrmPgPickerProperties::SetupRows();
  ClearPickers();
  TPgTrigger* trigger = GetTrigger();
  if (!trigger) return;
  vrEnabled->SetVisible(trigger->IsServerVersion(8, 1, 0, 0));
  vrWhenCondition->SetVisible(trigger->IsServerVersion(9, 0, 0, 0));
  // TRUNCATE fires triggers from 8.4 on.
  FEventList->item(FEventList->count() - 1)->setHidden(!trigger->IsServerVersion(8, 4, 0, 0));
  // Only functions returning "trigger" can serve a trigger. A refusal made earlier stands, because
  // accept is combined and never raised from false to true.
  AddFunctionPicker(vrFunction, [](TVGObject* object, bool& accept) {
    auto* function = dynamic_cast<TMetaFunction*>(object);
    accept = accept && function &&
             TypeText(function->GetReturnType()).compare(QLatin1String("trigger"), Qt::CaseInsensitive) == 0;
  });
  FillStateRow(vrType, trigger->GetTriggerType());
  QStringList scopes;
  TMetaTrigger::GetScopeNames(scopes);
  // The names are translated in place, which keeps their positions; loading and saving use the
  // position as the scope's value.
  for (QString& scope : scopes) scope = LocalizeText(QStringLiteral("lang") + scope, scope);
  SetRowItems(vrSubject, scopes);
}

void TfrmPgTriggerProperties::LoadProperties() {
  TfrmPgPickerProperties::LoadProperties();
  TPgTrigger* trigger = GetTrigger();
  if (!trigger) return;
  SetRowBool(vrEnabled, trigger->IsActive());
  QString timing;
  trigger->GetTriggerType()->GetDisplayText(timing);
  SetRowText(vrType, timing);
  SetRowItemIndex(vrSubject, trigger->GetScope());
  // Truncate is kept apart from the framework's three events, so the two sources are merged:
  // Insert (1) with Truncate gives 1 | 8 = 9, shown as "Insert OR Truncate".
  SetRowText(vrEvent, EventsText(TMetaTrigger::EventsToBits(trigger->GetEvents()) |
                                 (trigger->HasTruncateEvent() ? kTruncateBit : 0)));
  SetRowText(vrFunction, trigger->GetFunctionName());
  SetRowText(vrArguments, trigger->GetArgumentsText());
  SetRowText(vrWhenCondition, trigger->GetWhenCondition());
}

void TfrmPgTriggerProperties::UpdateEditableRows() {
  TfrmPgPickerProperties::UpdateEditableRows();
  const bool writable = !GetReadOnly() && GetTrigger();
  for (TcxEditorRow* row : {vrEnabled, vrType, vrSubject, vrEvent, vrFunction, vrArguments, vrWhenCondition})
    SetEditorRowEditable(row, writable);
}

int TfrmPgTriggerProperties::GetEventBits() const {
  const int bits = EventBitsOfText(GetRowText(vrEvent));
  TPgTrigger* trigger = GetTrigger();
  // The mask is 15 from 8.4 on and 7 before. Bits 9 therefore stay 9 on a newer server and become
  // 1 on an older one, and a lone Truncate becomes 0, which IsInputValid refuses.
  return bits & ((trigger && trigger->IsServerVersion(8, 4, 0, 0)) ? 7 | kTruncateBit : 7);
}

bool TfrmPgTriggerProperties::IsInputValid() {
  // The function and at least one event are required; the other rows can stay as they are.
  return TfrmPgPickerProperties::IsInputValid() && !GetRowText(vrFunction).trimmed().isEmpty() &&
         GetEventBits() != 0;
}

void TfrmPgTriggerProperties::SaveProperties() {
  TfrmPgPickerProperties::SaveProperties();
  TPgTrigger* trigger = GetTrigger();
  if (!trigger) return;
  PostEditor();
  // The row shows each argument as a literal; it is read back only when the user changed it, so
  // the values pass through a save untouched, and before any other change, so that an argument
  // text that cannot be read leaves the trigger as it was.
  const QString argumentsText = GetRowText(vrArguments);
  const bool argumentsEdited = argumentsText != trigger->GetArgumentsText();
  const QStringList arguments =
      argumentsEdited ? TPgTrigger::ParseArgumentsText(argumentsText) : trigger->GetArguments();
  if (vrEnabled->IsVisible()) trigger->SetActive(GetRowBool(vrEnabled));
  const int timing = SelectedStateIndex(this, vrType);
  // Passes the stored state index, not the item's position. Without a selected item the trigger
  // keeps its timing.
  if (timing >= 0) trigger->GetTriggerType()->SetStateByIndex(timing);
  const int events = GetEventBits();
  // Splits what LoadProperties merged: bits 11 go out as 11 & 7 = 3, Insert and Update, and the
  // remaining 8 sets the Truncate flag.
  trigger->SetEvents(TMetaTrigger::EventsFromBits(events & 7));
  trigger->SetTruncateEvent((events & kTruncateBit) != 0);
  const int scope = GetRowItemIndex(vrSubject);
  if (scope >= 0) trigger->SetScope(quint8(scope));
  trigger->SetFunctionName(GetRowText(vrFunction).trimmed());
  if (argumentsEdited) trigger->SetArguments(arguments);
  // The row is hidden before 9.0, and its text is then not carried over to the trigger.
  if (vrWhenCondition->IsVisible()) trigger->SetWhenCondition(GetRowText(vrWhenCondition).trimmed());
}

// ---- TfrmPgTypeProperties ----

TfrmPgTypeProperties::TfrmPgTypeProperties(QWidget* owner) : TfrmPgPickerProperties(owner) {
  setObjectName(QStringLiteral("frmPgTypeProperties"));
  const auto add = [this](const char* key, const char* caption, TcxEditorKind kind) {
    return AddAdditionalRow(vgProperties, vcAdditional, key, caption, kind);
  };
  vrInputFunction = add("langInputFunction", "Input Function", TcxEditorKind::Popup);
  vrOutputFunction = add("langOutputFunction", "Output Function", TcxEditorKind::Popup);
  vrReceiveFunction = add("langReceiveFunction", "Receive Function", TcxEditorKind::Popup);
  vrSendFunction = add("langSendFunction", "Send Function", TcxEditorKind::Popup);
  vrAnalyzeFunction = add("langAnalyzeFunction", "Analyze Function", TcxEditorKind::Popup);
  vrInternalLength = add("langInternalLength", "Internal Length", TcxEditorKind::Spin);
  vrDefault = add("langDefault", "Default", TcxEditorKind::Text);
  vrElement = add("langElement", "Element", TcxEditorKind::Popup);
  vrDelimiter = add("langDelimiter", "Delimiter", TcxEditorKind::Text);
  vrAlignment = add("langAlignment", "Alignment", TcxEditorKind::Combo);
  vrPassedByValue = add("langPassedByValue", "Passed By Value", TcxEditorKind::Check);
  vrStorage = add("langStorage", "Storage", TcxEditorKind::Combo);
  // The lower bound has to admit -1, which is also the value the row starts with.
  vrInternalLength->Properties()->MinValue = -1;
  vrInternalLength->Properties()->MaxValue = 100000;
  vrInternalLength->SetValue(-1);
  // An empty first item leaves the server's default.
  QStringList alignments = {QString()};
  for (const char* name : AlignmentNames) alignments << QString::fromLatin1(name);
  QStringList storages = {QString()};
  for (const char* name : StorageNames) storages << QString::fromLatin1(name);
  SetRowItems(vrAlignment, alignments);
  SetRowItems(vrStorage, storages);
  vrAlignment->Properties()->DropDownListStyle = true;
  vrStorage->Properties()->DropDownListStyle = true;
  BindRowChanges();
}

TPgType* TfrmPgTypeProperties::GetType() const {
  return dynamic_cast<TPgType*>(GetObject());
}

void TfrmPgTypeProperties::SetupRows() {
  TfrmPgPickerProperties::SetupRows();
  ClearPickers();
  TPgType* type = GetType();
  if (!type) return;
  const bool sendReceive = type->IsServerVersion(7, 4, 0, 0) || !type->IsServerVersion(7, 3, 0, 0);
  vrReceiveFunction->SetVisible(sendReceive);
  vrSendFunction->SetVisible(sendReceive);
  vrAnalyzeFunction->SetVisible(type->IsServerVersion(8, 0, 0, 0));
  if (!type->IsNew()) return;
  // Hidden rows get no picker. A type that already exists has none at all, as its rows are locked.
  for (TcxEditorRow* row :
       {vrInputFunction, vrOutputFunction, vrReceiveFunction, vrSendFunction, vrAnalyzeFunction})
    if (row->IsVisible()) AddFunctionPicker(row);
  AddTypePicker(vrElement, TPgParameterType::ClassRef(), 250);
}

void TfrmPgTypeProperties::LoadProperties() {
  TfrmPgPickerProperties::LoadProperties();
  TPgType* type = GetType();
  if (!type) return;
  // "-" is the catalog's word for no function.
  const auto name = [](const QString& text) { return text.trimmed() == u"-" ? QString() : text.trimmed(); };
  SetRowText(vrInputFunction, name(type->GetInputName()));
  SetRowText(vrOutputFunction, name(type->GetOutputName()));
  SetRowText(vrReceiveFunction, name(type->GetReceiveName()));
  SetRowText(vrSendFunction, name(type->GetSendName()));
  SetRowText(vrAnalyzeFunction, name(type->GetAnalyzeName()));
  SetRowValue(vrInternalLength, type->GetInternalLength());
  SetRowText(vrDefault, type->GetDefaultValue().trimmed());
  SetRowText(vrElement, name(type->GetElementName()));
  SetRowText(vrDelimiter, type->GetDelimiter());
  // The text has to be one of the names in the list for SaveProperties to find its position later.
  SetRowText(vrAlignment, type->AlignmentAsString());
  SetRowText(vrStorage, type->StorageAsString());
  SetRowBool(vrPassedByValue, type->GetPassedByValue());
}

void TfrmPgTypeProperties::UpdateEditableRows() {
  TfrmPgPickerProperties::UpdateEditableRows();
  TPgType* type = GetType();
  // Matches the early return in SaveProperties: what cannot be saved for an existing type cannot
  // be edited either.
  const bool editable = !GetReadOnly() && type && type->IsNew();
  for (TcxEditorRow* row :
       {vrInputFunction, vrOutputFunction, vrReceiveFunction, vrSendFunction, vrAnalyzeFunction,
        vrInternalLength, vrDefault, vrElement, vrDelimiter, vrAlignment, vrPassedByValue, vrStorage})
    SetEditorRowEditable(row, editable);
}

bool TfrmPgTypeProperties::IsInputValid() {
  // The input and output functions are the two that CREATE TYPE demands for a base type; the
  // remaining rows may stay empty or at their defaults.
  return TfrmPgPickerProperties::IsInputValid() && !GetRowText(vrInputFunction).trimmed().isEmpty() &&
         !GetRowText(vrOutputFunction).trimmed().isEmpty();
}

void TfrmPgTypeProperties::SaveProperties() {
  TfrmPgPickerProperties::SaveProperties();
  TPgType* type = GetType();
  if (!type || !type->IsNew()) return;
  PostEditor();
  auto text = [this](TcxEditorRow* row) { return GetRowText(row).trimmed(); };
  type->SetInputName(text(vrInputFunction));
  type->SetOutputName(text(vrOutputFunction));
  type->SetInternalLength(GetRowValue(vrInternalLength).toInt());
  // Rows that do not apply to the server's version are hidden, and what they hold is not passed
  // on.
  if (vrReceiveFunction->IsVisible()) type->SetReceiveName(text(vrReceiveFunction));
  if (vrSendFunction->IsVisible()) type->SetSendName(text(vrSendFunction));
  if (vrAnalyzeFunction->IsVisible()) type->SetAnalyzeName(text(vrAnalyzeFunction));
  type->SetDefaultValue(GetRowText(vrDefault));
  type->SetElementName(text(vrElement));
  // The server takes one character as the delimiter.
  const QString delimiter = GetRowText(vrDelimiter);
  // Of ";," only ";" is kept. An empty row leaves the type's present delimiter in place.
  if (!delimiter.isEmpty()) type->SetDelimiter(delimiter.left(1));
  type->SetPassedByValue(GetRowBool(vrPassedByValue));
  // "int4" is item 3, so 3 - 1 = 2 picks 'i'. The empty item gives -1 and no selection gives -2;
  // both end in a null character, which stands for the server's default.
  const int alignment = GetRowItemIndex(vrAlignment) - 1;
  type->SetAlignment(alignment >= 0 ? QChar(QLatin1Char(AlignmentLetters[alignment])) : QChar());
  // Counted in the same way: "MAIN" is item 3 and gives index 2, the letter 'm'.
  const int storage = GetRowItemIndex(vrStorage) - 1;
  type->SetStorage(storage >= 0 ? QChar(QLatin1Char(StorageLetters[storage])) : QChar());
}
