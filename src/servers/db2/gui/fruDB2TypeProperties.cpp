/*
 * Grid frames that show and edit DB2 domains, structured types and their attributes, sequences,
 * identity options, routines and triggers. Each frame builds its rows in the constructor, copies
 * the object into them in LoadProperties and writes them back in SaveProperties;
 * UpdateEditableRows decides in between what may be typed. Where a frame has a SetupRows it must
 * run before loading, since it fills lists and sets visibility, and hidden rows take no value. The
 * rows for a data type's parameters and for number generation are two shared groups, TDB2TypeRows
 * and TDB2ValueRows, which hold the rows while the frame passes itself and the type in. On saving,
 * a type's name is written before its parameters, because the name decides which parameters apply.
 */
#include "fruDB2TypeProperties.h"

#include "DB2DataTypes.h"
#include "DB2Fields.h"
#include "DB2Indexes.h"
#include "DB2Routines.h"
#include "DB2Schemas.h"
#include "DB2Sequences.h"
#include "DB2Types.h"
#include "MetaDatabase.h"
#include "ModifyList.h"
#include "cxMetaObjectTreeList.h"
#include "cxTypeTreeList.h"
#include "uException.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

#include <limits>
#include <optional>

namespace {

// The item data of fixed lists whose items carry their code.
const void* CodeData(int code) {
  // The number itself is carried in the pointer value, which is no address and must not be
  // dereferenced. The routine frame casts it back to a quint8 when saving, so a code has to lie
  // within 0 to 255 to survive the round trip.
  return reinterpret_cast<const void*>(static_cast<quintptr>(code));
}

// TDB2TypeRows loads and saves this row by item index, not by the code attached to the item. The
// order in which FillLOBUnitChoices delivers the units therefore matters: reordering them would
// change which unit a stored number shows.
void FillLOBUnitRow(TcxEditorRow* row) {
  TcxEditProperties* p = row->Properties();
  p->DropDownListStyle = true;
  p->ClearItems();
  QList<TDB2CodeChoice> units;
  FillLOBUnitChoices(&units);
  for (const TDB2CodeChoice& unit : units) p->AddItem(unit.Text, CodeData(unit.Code));
}

// The items carry no data, so callers can tell them apart by position or by text alone. Where a
// frame reads the row by index, as the trigger frame does, the order of the texts is part of the
// stored meaning.
void FillFixedRow(TcxEditorRow* row, const QStringList& texts) {
  TcxEditProperties* p = row->Properties();
  p->DropDownListStyle = true;
  p->ClearItems();
  for (const QString& text : texts) p->AddItem(text);
}

// For lists that differ from object to object: each item brings its code along, so a choice is
// found by code wherever it stands in the list. The old items are cleared first because SetupRows
// fills the same row again for the next object.
void FillCodeRow(TcxEditorRow* row, const QList<TDB2CodeChoice>& choices) {
  TcxEditProperties* p = row->Properties();
  p->DropDownListStyle = true;
  p->ClearItems();
  for (const TDB2CodeChoice& choice : choices) p->AddItem(choice.Text, CodeData(choice.Code));
}

// A whole number in a value row: nothing for an empty row; an error naming the row for any text
// that is no whole number within the limits.
template <class T>
std::optional<T> RowNumber(const TfrmGridObjectProperties* frame, TcxEditorRow* row) {
  // The text is read as 64 bits first and then held against the limits of T, so a number too large
  // for T is refused, not cut off. For a qint32 row, 3000000000 parses well but exceeds 2147483647
  // and raises the error; blanks alone count as an empty row.
  const QString text = frame->GetRowText(row).trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok);
  if (!ok || value < qlonglong(std::numeric_limits<T>::min()) ||
      value > qlonglong(std::numeric_limits<T>::max()))
    throw Exception(LocalizeFormat(QStringLiteral("langDB2NotAWholeNumber"),
                                   QStringLiteral("\"%1\" is not a whole number for \"%2\"."), text,
                                   row->GetCaption()));
  return T(value);
}

// Stores the value; a different one marks the object changed (the fields written here have no
// setter of their own that records it, and an unrecorded change would never reach the server).
template <class T, class V>
void Store(TMetaObject* object, T& field, const V& value) {
  // The new value is converted to the field's type before it is compared, so the test is against
  // what would really be stored. Without this test every save would mark the object changed, even
  // when the user altered nothing. A null object still gets its field written, just without a
  // mark.
  if (field == T(value)) return;
  field = T(value);
  if (object) object->MarkModified(ckProperty);
}

// Plain digits with no group separators, whatever the locale, so that RowNumber can read the text
// back: -5 becomes "-5", 1000 becomes "1000".
QString NumberText(qint64 value) {
  return QString::number(value);
}

// A type tree under the row: a pick writes the type's name into the row (whose value change runs
// the frame's rule).
TcxTypeTreeList* MakeTypeTree(TfrmObjectProperties* frame, TcxEditorRow* row, TcxTypeTreeList* old,
                              TVGObject* type) {
  // The tree is built anew on each call and the previous one is released first. The caller must
  // overwrite its own pointer with the returned one, or it would keep a tree that is gone.
  frame->FreePopupControl(old);
  TcxTypeTreeList* tree =
      frame->CreateTypeTreeList(row, TVGObjectClass(), [frame, row](TcxTypeTreeList* list, QTreeWidgetItem*) {
        // A selection without a type name leaves the row as it is, so opening a group in the tree
        // cannot blank a type already chosen.
        const QString name = list->GetSelectedTypeName();
        if (name.isEmpty()) return;
        frame->Grid()->CommitValue(row, name);
      });
  // With no type at hand the class stays empty: the tree is then not narrowed to a class, but the
  // row's pop-up mode is still updated, so nothing remains from the object shown before.
  const TVGObjectClass typeClass = type ? type->GetObjectClass() : TVGObjectClass();
  if (typeClass) tree->SetDataTypeClass(typeClass);
  frame->UpdateTypePopupMode(row, typeClass);
  return tree;
}

}  // namespace

// ---- TDB2TypeRows ----

void TDB2TypeRows::Create(TcxVerticalGrid* grid, TcxCategoryRow* category, const QString& lobUnitCaption) {
  // Must run once, in the frame's constructor, before any other method of the group: the others
  // use the four row pointers without testing them. The caption of the unit row is passed in
  // because the frames take it from different text keys.
  Size = grid->AddEditorRow(DB2FrameText("langSize", "Size"), TcxEditorKind::Spin, category);
  Size->Properties()->MinValue = 0;
  Precision = grid->AddEditorRow(DB2FrameText("langPrecision", "Precision"), TcxEditorKind::Spin, category);
  Precision->Properties()->MinValue = 0;
  LOBUnit = grid->AddEditorRow(lobUnitCaption, TcxEditorKind::Combo, category);
  FillLOBUnitRow(LOBUnit);
  BitData = grid->AddEditorRow(DB2FrameText("langBitData", "Bit data"), TcxEditorKind::Check, category);
}

// Fills all four rows, whether or not the type has the parameter; ApplyCapabilities is what closes
// the rows that do not apply. Without a type the rows keep what they held.
void TDB2TypeRows::Load(TfrmGridObjectProperties* frame, TDB2DataType* type) const {
  if (!type) return;
  frame->SetRowValue(Size, type->GetSize());
  frame->SetRowValue(Precision, type->GetPrecision());
  frame->SetRowItemIndex(LOBUnit, type->GetLOBUnit());
  frame->SetRowBool(BitData, type->GetBitData());
}

// The frames write the type's name before they call this, so HasSize and the other questions are
// answered for the type just chosen and not for the one it replaces.
void TDB2TypeRows::Save(TfrmGridObjectProperties* frame, TDB2DataType* type) const {
  if (!type) return;
  // What the type has: a size or a unit on a type without one would only be noise in its DDL.
  if (type->HasSize()) type->SetSize(frame->GetRowValue(Size).toInt());
  // A type without a precision keeps its stored one untouched; the row's number is dropped in
  // silence, even where a frame left the row open for typing.
  if (type->HasPrecision()) type->SetPrecision(frame->GetRowValue(Precision).toInt());
  // Unlike size, precision and unit, this flag is written for every type: one that cannot hold bit
  // data gets false, so a flag set for an earlier type does not linger after the type was changed.
  type->SetBitData(type->AllowsBitData() && frame->GetRowBool(BitData));
  // A row with no item selected reports a negative index, which is raised to the first unit: -1
  // stores 0, while 2 stores 2.
  if (type->HasLOBUnit()) type->SetLOBUnit(qMax(0, frame->GetRowItemIndex(LOBUnit)));
}

// Asks a probe type found by name, not the object's own type, so the rows can follow a name that
// is only picked in the grid and not yet saved. If writable is false all four rows close, whatever
// the type could hold.
void TDB2TypeRows::ApplyCapabilities(TfrmGridObjectProperties* frame, const QString& typeName,
                                     bool writable) const {
  // An edit still open in the grid is posted first, before the row it belongs to may turn
  // read-only below.
  frame->PostEditor();
  TDB2DataType* probe = TDB2DataType::GetProbeDataType(typeName.trimmed());
  SetEditorRowEditable(LOBUnit, writable && probe->HasLOBUnit());
  SetEditorRowEditable(Size, writable && probe->HasSize());
  SetEditorRowEditable(Precision, writable && probe->HasPrecision());
  SetEditorRowEditable(BitData, writable && probe->AllowsBitData());
}

// ---- TDB2ValueRows ----

void TDB2ValueRows::Create(TcxVerticalGrid* grid, TcxCategoryRow* category) {
  // The five numbers sit in text rows because an empty row has a meaning of its own, "not given",
  // which must stay distinct from 0. The price is that any text can be typed, so Read has to check
  // it.
  const auto text = [&](const char* key, const char* caption) {
    return grid->AddEditorRow(DB2FrameText(key, caption), TcxEditorKind::Text, category);
  };
  StartValue = text("langStartValue", "Start value");
  IncrementBy = text("langIncrementBy", "Increment by");
  MinValue = text("langMinimumValue", "Minimum value");
  MaxValue = text("langMaximumValue", "Maximum value");
  CacheSize = text("langCacheSize", "Cache size");
  Cycle = grid->AddEditorRow(DB2FrameText("langCycle", "Cycle"), TcxEditorKind::Check, category);
  Order = grid->AddEditorRow(DB2FrameText("langOrder", "Order"), TcxEditorKind::Check, category);
}

// Reads the rows from top to bottom and throws at the first bad one, so the error names the
// uppermost faulty row. The cache size is limited to 32 bits, the other four to 64. Cycle and
// Order cannot be malformed and are taken by the frames directly.
TDB2ValueRows::TValues TDB2ValueRows::Read(const TfrmGridObjectProperties* frame) const {
  TValues values;
  values.Start = RowNumber<qint64>(frame, StartValue);
  values.Increment = RowNumber<qint64>(frame, IncrementBy);
  values.Minimum = RowNumber<qint64>(frame, MinValue);
  values.Maximum = RowNumber<qint64>(frame, MaxValue);
  values.Cache = RowNumber<qint32>(frame, CacheSize);
  return values;
}

// Performs the same reading as a save would and throws the result away, so the check and the save
// cannot disagree on what a number is. The message of the error is lost here; it reaches the user
// only when Read is called directly. Other kinds of exceptions pass through.
bool TDB2ValueRows::Valid(const TfrmGridObjectProperties* frame) const {
  try {
    Read(frame);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// ---- TfrmDB2DomainProperties ----

TfrmDB2DomainProperties::TfrmDB2DomainProperties(QWidget* owner) : TfrmDB2ObjectProperties(owner) {
  // The source type row calls UpdateEditableRows on each change, since a new type may allow a size
  // where the old one did not. BindRowChanges comes last, as in the other constructors here, when
  // every row exists.
  setObjectName(QStringLiteral("frmDB2DomainProperties"));
  vrSourceTypeName = vgProperties->AddEditorRow(DB2FrameText("langSourceTypeName", "Source type name"),
                                                TcxEditorKind::Popup, vcAdditional);
  TypeRows.Create(vgProperties, vcAdditional, DB2FrameText("langLOBUnit", "LOB unit"));
  vrSourceTypeName->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { UpdateEditableRows(); };
  BindRowChanges();
}

// Null when the frame has no object or one of another class. The methods below use this as their
// guard, so a frame without a fitting object stays harmlessly idle. The getters of the other
// frames work the same way.
TDB2Domain* TfrmDB2DomainProperties::GetDomain() const {
  return dynamic_cast<TDB2Domain*>(GetObject());
}

// The type tree depends on the class of the domain's data type, so it is replaced each time the
// rows are set up, not kept from the previous object.
void TfrmDB2DomainProperties::SetupRows() {
  TfrmDB2ObjectProperties::SetupRows();
  TDB2Domain* domain = GetDomain();
  FTypeTree = MakeTypeTree(this, vrSourceTypeName, FTypeTree, domain ? domain->GetDataType() : nullptr);
}

// The type's name and its parameters come from the same data type object and must be loaded
// together; the name in the row is what later decides which parameters may be edited.
void TfrmDB2DomainProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  TDB2Domain* domain = GetDomain();
  if (!domain) return;
  SetRowText(vrSourceTypeName, domain->GetDataType()->GetTypeName());
  TypeRows.Load(this, domain->GetDataType());
}

// Runs for a new object and again after each change of the source type row. It goes by the text in
// the row and not by the domain's stored type, which still has the old name until SaveProperties.
void TfrmDB2DomainProperties::UpdateEditableRows() {
  TfrmDB2ObjectProperties::UpdateEditableRows();
  const bool writable = !GetReadOnly() && GetDomain();
  SetEditorRowEditable(vrSourceTypeName, writable);
  TypeRows.ApplyCapabilities(this, GetRowText(vrSourceTypeName), writable);
}

// An emptied type row is not taken as a change: the domain keeps its type, and the parameters are
// then saved to that one. A name equal to the stored one is not set again.
void TfrmDB2DomainProperties::SaveProperties() {
  TfrmDB2ObjectProperties::SaveProperties();
  TDB2Domain* domain = GetDomain();
  if (!domain) return;
  TDB2DataType* type = domain->GetDataType();
  const QString name = GetRowText(vrSourceTypeName).trimmed();
  if (!name.isEmpty() && name != type->GetTypeName()) type->SetObjectName(name);
  TypeRows.Save(this, type);
}

// ---- TfrmDB2UDSTypeProperties ----

TfrmDB2UDSTypeProperties::TfrmDB2UDSTypeProperties(QWidget* owner) : TfrmDB2ObjectProperties(owner) {
  // Only the representation name influences other rows, so it alone gets a change handler. The
  // super type is picked from a tree made later in SetupRows, because that needs the database.
  setObjectName(QStringLiteral("frmDB2UDSTypeProperties"));
  vrSuperType = vgProperties->AddEditorRow(DB2FrameText("langSuperType", "Super type"), TcxEditorKind::Popup,
                                           vcAdditional);
  vrRootType = vgProperties->AddEditorRow(DB2FrameText("langRootType", "Root type"), TcxEditorKind::Text,
                                          vcAdditional);
  vrInstantiable = vgProperties->AddEditorRow(DB2FrameText("langInstantiable", "Instantiable"),
                                              TcxEditorKind::Check, vcAdditional);
  vrInlineLength = vgProperties->AddEditorRow(DB2FrameText("langInlineLength", "Inline length"),
                                              TcxEditorKind::Spin, vcAdditional);
  vrInlineLength->Properties()->MinValue = 0;
  vrNaturalInlineLength = vgProperties->AddEditorRow(
      DB2FrameText("langNaturalInlineLength", "Natural inline length"), TcxEditorKind::Spin, vcAdditional);
  vrRefAsSourceFunction = vgProperties->AddEditorRow(
      DB2FrameText("langRefAsSourceFunction", "Ref as source function"), TcxEditorKind::Text, vcAdditional);
  vrSourceAsRefFunction = vgProperties->AddEditorRow(
      DB2FrameText("langSourceAsRefFunction", "Source as ref function"), TcxEditorKind::Text, vcAdditional);
  vcRepresentationType =
      vgProperties->AddCategory(DB2FrameText("langRepresentationType", "Representation type"));
  vrRepresentationName = vgProperties->AddEditorRow(DB2FrameText("langName", "Name"), TcxEditorKind::Combo,
                                                    vcRepresentationType);
  // The list offers DB2's built-in types by name. The frame loads and saves the text, never the
  // position, so this list may grow or change order freely.
  QStringList names;
  for (const TDB2DataTypeState& state : DB2BuiltInTypes()) names << QString::fromLatin1(state.Name);
  FillFixedRow(vrRepresentationName, names);
  vrRepresentationName->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { UpdateEditableRows(); };
  TypeRows.Create(vgProperties, vcRepresentationType, DB2FrameText("langLOBUnit", "LOB unit"));
  BindRowChanges();
}

TDB2UDSType* TfrmDB2UDSTypeProperties::GetUDSType() const {
  return dynamic_cast<TDB2UDSType*>(GetObject());
}

// New and existing types show different rows: the two function names can be given only at
// creation, while root type and natural inline length are shown for an existing type alone. A
// frame without a type is treated like an existing one.
void TfrmDB2UDSTypeProperties::SetupRows() {
  TfrmDB2ObjectProperties::SetupRows();
  // Shown before the rows are loaded: hidden rows take no value.
  const bool isNew = GetUDSType() && GetUDSType()->IsNew();
  vrSourceAsRefFunction->SetVisible(isNew);
  vrRefAsSourceFunction->SetVisible(isNew);
  vrRootType->SetVisible(!isNew);
  vrNaturalInlineLength->SetVisible(!isNew);
  // In contrast to the data type trees, this one is created once and kept; only its contents are
  // set up again for the current database on each call.
  if (!FSuperTypes) FSuperTypes = CreateObjectTreeList(vrSuperType, TDB2UDSType::ClassRef(), nullptr);
  SetupObjectTreeRow(
      vrSuperType, FSuperTypes, GetDatabase(),
      [this](TcxMetaObjectTreeList*, TVGObject* object, bool& accept) {
        // A type cannot be its own super type, so it is left out of the tree. The earlier verdict
        // is kept in the condition, so an object already refused is not let in again.
        accept = accept && object != GetUDSType();
      },
      0, TDB2UDSType::ClassRef(),
      [this](TcxMetaObjectTreeList*, TVGObject* object) {
        // Nodes that are no structured type, such as a schema, can be clicked without effect on
        // the row.
        auto* type = dynamic_cast<TDB2UDSType*>(object);
        if (!type) return;
        // The pick is written as one text, "APP.T1" for type T1 in schema APP, or just "T1" when
        // the type has no parent or the parent has no name. SaveProperties takes the same form
        // apart again.
        const QString schema = type->GetParentObject() ? type->GetParentObject()->GetName() : QString();
        vgProperties->CommitValue(vrSuperType,
                                  schema.isEmpty() ? type->GetName() : schema + u'.' + type->GetName());
      });
}

// Expects SetupRows to have set the visibility for this object already. Both the row pair of a new
// type and that of an existing one are set here without a test, as the hidden pair takes no value.
void TfrmDB2UDSTypeProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  TDB2UDSType* type = GetUDSType();
  if (!type) return;
  TDB2DataType* representation = type->GetRepresentationType();
  SetRowText(vrRepresentationName, representation->GetTypeName());
  TypeRows.Load(this, representation);
  SetRowBool(vrInstantiable, type->Instantiable);
  SetRowValue(vrNaturalInlineLength, type->NaturalInlineLength);
  SetRowValue(vrInlineLength, type->InlineLength);
  SetRowText(vrSuperType, type->GetSuperType());
  SetRowText(vrRootType, type->GetRootType());
  SetRowText(vrRefAsSourceFunction, type->RefAsSourceFunction);
  SetRowText(vrSourceAsRefFunction, type->SourceAsRefFunction);
}

// The two rows that the server determines are closed after the base class has run, so they stay
// read-only even for a writable object. The remaining rows outside the representation group keep
// the state the base class gave them.
void TfrmDB2UDSTypeProperties::UpdateEditableRows() {
  TfrmDB2ObjectProperties::UpdateEditableRows();
  const bool writable = !GetReadOnly() && GetUDSType();
  SetEditorRowEditable(vrRootType, false);
  SetEditorRowEditable(vrNaturalInlineLength, false);
  TypeRows.ApplyCapabilities(this, GetRowText(vrRepresentationName), writable);
}

// The fields written through Store have no setter to record a change, so assigning one of them
// directly would lose the edit. An empty inline length row is stored as 0.
void TfrmDB2UDSTypeProperties::SaveProperties() {
  TfrmDB2ObjectProperties::SaveProperties();
  TDB2UDSType* type = GetUDSType();
  if (!type) return;
  TDB2DataType* representation = type->GetRepresentationType();
  const QString name = GetRowText(vrRepresentationName).trimmed();
  if (!name.isEmpty() && name != representation->GetTypeName()) representation->SetObjectName(name);
  TypeRows.Save(this, representation);
  Store(type, type->Instantiable, GetRowBool(vrInstantiable));
  Store(type, type->InlineLength, GetRowValue(vrInlineLength).toInt());
  // The natural inline length is the server's; it is only shown.
  const QString super = GetRowText(vrSuperType).trimmed();
  // Split at the last dot: "APP.T1" gives schema "APP" and name "T1". A text without a dot, "T1",
  // is all name and empties the schema, and an empty row empties both parts, which removes the
  // super type.
  const qsizetype dot = super.lastIndexOf(u'.');
  Store(type, type->SuperSchema, dot < 0 ? QString() : super.left(dot));
  Store(type, type->SuperName, dot < 0 ? super : super.mid(dot + 1));
  // For an existing type both rows are hidden and were never filled, so storing them would
  // overwrite the names it has with nothing.
  if (type->IsNew()) {
    Store(type, type->RefAsSourceFunction, GetRowText(vrRefAsSourceFunction).trimmed());
    Store(type, type->SourceAsRefFunction, GetRowText(vrSourceAsRefFunction).trimmed());
  }
}

// ---- TfrmDB2UDSAttributesProperties ----

TfrmDB2UDSAttributesProperties::TfrmDB2UDSAttributesProperties(QWidget* owner)
    : TfrmDB2ObjectProperties(owner) {
  // The data type row gets no handler that updates the other rows, unlike in the domain frame,
  // because here no row's state depends on the type chosen.
  setObjectName(QStringLiteral("frmDB2UDSAttributesProperties"));
  vrDataType = vgProperties->AddEditorRow(DB2FrameText("langDataType", "Data type"), TcxEditorKind::Popup,
                                          vcAdditional);
  TypeRows.Create(vgProperties, vcAdditional, DB2FrameText("langLobUnit", "LOB Unit"));
  vrLogged =
      vgProperties->AddEditorRow(DB2FrameText("langLogged", "Logged"), TcxEditorKind::Check, vcAdditional);
  vrCompact =
      vgProperties->AddEditorRow(DB2FrameText("langCompact", "Compact"), TcxEditorKind::Check, vcAdditional);
  BindRowChanges();
}

TDB2UDSAttribute* TfrmDB2UDSAttributesProperties::GetAttribute() const {
  return dynamic_cast<TDB2UDSAttribute*>(GetObject());
}

// Same exchange of the type tree as in the domain frame: FTypeTree has to take the new tree, since
// the old one was released.
void TfrmDB2UDSAttributesProperties::SetupRows() {
  TfrmDB2ObjectProperties::SetupRows();
  TDB2UDSAttribute* attribute = GetAttribute();
  FTypeTree = MakeTypeTree(this, vrDataType, FTypeTree, attribute ? attribute->GetDataType() : nullptr);
}

// Logged and Compact come from the attribute's LOB options, a separate part beside the data type,
// so they are loaded apart from the shared type rows.
void TfrmDB2UDSAttributesProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  TDB2UDSAttribute* attribute = GetAttribute();
  if (!attribute) return;
  SetRowText(vrDataType, attribute->GetDataType()->GetTypeName());
  TypeRows.Load(this, attribute->GetDataType());
  SetRowBool(vrLogged, attribute->GetLOBOptions()->GetLogged());
  SetRowBool(vrCompact, attribute->GetLOBOptions()->GetCompact());
}

// All seven rows open and close together. A size typed for a type that has none does no harm:
// TDB2TypeRows::Save asks the type again and leaves such a value out.
void TfrmDB2UDSAttributesProperties::UpdateEditableRows() {
  TfrmDB2ObjectProperties::UpdateEditableRows();
  // Every row stays as the user may need it: an attribute's type parameters are all its own.
  const bool writable = !GetReadOnly() && GetAttribute();
  for (TcxEditorRow* row : {vrDataType, TypeRows.Size, TypeRows.Precision, TypeRows.LOBUnit, TypeRows.BitData,
                            vrLogged, vrCompact})
    SetEditorRowEditable(row, writable);
}

void TfrmDB2UDSAttributesProperties::SaveProperties() {
  TfrmDB2ObjectProperties::SaveProperties();
  TDB2UDSAttribute* attribute = GetAttribute();
  if (!attribute) return;
  TDB2DataType* type = attribute->GetDataType();
  const QString name = GetRowText(vrDataType).trimmed();
  if (!name.isEmpty() && name != type->GetTypeName()) type->SetObjectName(name);
  TypeRows.Save(this, type);
  TDB2LOBOptions* lob = attribute->GetLOBOptions();
  // The comparison has to stand before the two setters; after them the options would equal the
  // rows and no change would ever be found. The mark is put on the attribute, because the options
  // are only a part of it.
  if (lob->GetLogged() != GetRowBool(vrLogged) || lob->GetCompact() != GetRowBool(vrCompact))
    attribute->MarkModified(ckProperty);
  lob->SetLogged(GetRowBool(vrLogged));
  lob->SetCompact(GetRowBool(vrCompact));
}

// ---- TfrmDB2SequenceProperties ----

TfrmDB2SequenceProperties::TfrmDB2SequenceProperties(QWidget* owner) : TfrmDB2ObjectProperties(owner) {
  // Sequence type and data type are both loaded and saved as text, so the position of an item has
  // no meaning in this frame.
  setObjectName(QStringLiteral("frmDB2SequenceProperties"));
  vrSequenceType = vgProperties->AddEditorRow(DB2FrameText("langSequenceType", "Sequence type"),
                                              TcxEditorKind::Combo, vcAdditional);
  FillFixedRow(vrSequenceType, {DB2FrameText("langRegularSequence", "Regular sequence"),
                                DB2FrameText("langIdentitySequence", "Identity sequence")});
  vrOrigin =
      vgProperties->AddEditorRow(DB2FrameText("langOrigin", "Origin"), TcxEditorKind::Text, vcAdditional);
  vrDataType = vgProperties->AddEditorRow(DB2FrameText("langDataType", "Data type"), TcxEditorKind::Combo,
                                          vcAdditional);
  // The types DB2 makes sequences of.
  FillFixedRow(vrDataType, {QStringLiteral("SMALLINT"), QStringLiteral("INTEGER"), QStringLiteral("BIGINT"),
                            QStringLiteral("DECIMAL")});
  vrDataTypeSize = vgProperties->AddEditorRow(DB2FrameText("langDataTypeSize", "Data type size"),
                                              TcxEditorKind::Spin, vcAdditional);
  vrDataTypeSize->Properties()->MinValue = 0;
  Values.Create(vgProperties, vcAdditional);
  BindRowChanges();
}

TDB2Sequence* TfrmDB2SequenceProperties::GetSequence() const {
  return dynamic_cast<TDB2Sequence*>(GetObject());
}

// A frame without a sequence is treated as if it held a new one, so the rows that come from the
// server stay hidden until there is something to show.
void TfrmDB2SequenceProperties::SetupRows() {
  TfrmDB2ObjectProperties::SetupRows();
  // Kind and origin are the server's: shown for an existing sequence only.
  const bool isNew = !GetSequence() || GetSequence()->IsNew();
  vrSequenceType->SetVisible(!isNew);
  vrOrigin->SetVisible(!isNew);
}

void TfrmDB2SequenceProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  TDB2Sequence* sequence = GetSequence();
  if (!sequence) return;
  // A new sequence starts from empty rows (the defaults), whatever the frame showed before.
  for (TcxEditorRow* row :
       {Values.StartValue, Values.IncrementBy, Values.MinValue, Values.MaxValue, vrDataType})
    SetRowText(row, QString());
  // An invalid variant leaves the size row without a value, which is different from 0:
  // SaveProperties then takes the default size of the chosen type.
  SetRowValue(vrDataTypeSize, QVariant());
  // Only an existing sequence has values worth showing here. Cycle, Order and the cache size
  // follow below for both cases, so a new sequence shows the settings its object starts with.
  if (!sequence->IsNew()) {
    SetRowText(vrSequenceType, sequence->GetSequenceTypeText());
    SetRowText(vrOrigin, sequence->GetOriginText());
    SetRowText(Values.StartValue, NumberText(sequence->GetValue()));
    SetRowText(Values.IncrementBy, NumberText(sequence->GetIncrement()));
    // No bound shows none: applying leaves it so (a number here would be written as the bound).
    SetRowText(Values.MinValue, sequence->GetNoMinValue() ? QString() : NumberText(sequence->GetMinValue()));
    SetRowText(Values.MaxValue, sequence->GetNoMaxValue() ? QString() : NumberText(sequence->GetMaxValue()));
    SetRowText(vrDataType, sequence->GetDataType()->GetTypeName());
    SetRowValue(vrDataTypeSize, sequence->GetDataType()->GetSize());
  }
  SetRowBool(Values.Cycle, sequence->GetCycle());
  SetRowBool(Values.Order, sequence->GetOrdered());
  // A sequence without a cache shows none, so that applying leaves it so.
  SetRowText(Values.CacheSize, sequence->GetNoCache() ? QString() : NumberText(sequence->GetCache()));
}

// The data type is fixed once the sequence exists, so these rows open for a new one only. The
// number rows are not touched and keep the state from the base class, as they can be altered
// later.
void TfrmDB2SequenceProperties::UpdateEditableRows() {
  TfrmDB2ObjectProperties::UpdateEditableRows();
  TDB2Sequence* sequence = GetSequence();
  const bool isNew = sequence && sequence->IsNew();
  const bool writable = !GetReadOnly() && sequence;
  for (TcxEditorRow* row : {vrDataType, vrDataTypeSize, vrSequenceType, vrOrigin})
    SetEditorRowEditable(row, writable && isNew);
}

// The numbers are checked after the base class has agreed; if it refuses, they are not read at
// all.
bool TfrmDB2SequenceProperties::IsInputValid() {
  return TfrmDB2ObjectProperties::IsInputValid() && Values.Valid(this);
}

void TfrmDB2SequenceProperties::SaveProperties() {
  // Posts the open editor first, or the number still being typed would be missing from the values
  // read next. Those are bound by position, in the order TValues declares its fields; swapping two
  // of them there would compile and exchange, say, minimum and maximum.
  PostEditor();
  TDB2Sequence* sequence = GetSequence();
  // Every number is read before anything is written: a bad one leaves the sequence as it was.
  const auto [start, increment, minimum, maximum, cache] = Values.Read(this);
  // Comes after the reading on purpose: the base class writes too, and an error thrown later would
  // leave the sequence half changed.
  TfrmDB2ObjectProperties::SaveProperties();
  if (!sequence) return;
  TDB2DataType* type = sequence->GetDataType();
  const QString name = GetRowText(vrDataType).trimmed();
  // A new sequence must end up with a type, so an empty row means INTEGER. For an existing one an
  // empty row leaves type and size alone.
  if (sequence->IsNew() || !name.isEmpty()) {
    const QString typeName = name.isEmpty() ? QStringLiteral("INTEGER") : name;
    if (typeName != type->GetTypeName()) type->SetObjectName(typeName);
    // Needs the type's name to be set already, because the default size asked for belongs to the
    // type now chosen. A size row left empty thus yields that default and not 0.
    type->SetSize(RowHasValue(vrDataTypeSize) && !GetRowText(vrDataTypeSize).isEmpty()
                      ? GetRowValue(vrDataTypeSize).toInt()
                      : type->GetApplicableDefaultSize());
  }
  // An empty row skips its setter, so the start value and the increment stay as they are in the
  // object.
  if (start) sequence->SetCurrentValue(*start);
  if (increment) sequence->SetIncrementBy(*increment);
  if (minimum) sequence->SetMinimum(*minimum);
  if (maximum) sequence->SetMaximum(*maximum);
  // For the bounds an empty row is a statement: the flag says there is none, and the number stored
  // earlier no longer counts. Setting the flags after the numbers makes them have the last word.
  sequence->SetNoMinimum(!minimum);
  sequence->SetNoMaximum(!maximum);
  if (cache) sequence->SetCacheSize(*cache);
  // A cache of one value is the same as no cache. 20 clears the flag, 1 or 0 sets it, and so does
  // an empty row, which is tested first because there is no number to look at.
  sequence->SetNoCache(!cache || *cache <= 1);
  sequence->SetCycled(GetRowBool(Values.Cycle));
  sequence->SetOrdered(GetRowBool(Values.Order));
}

// ---- TfrmDB2IdentityOptionsProperties ----

TfrmDB2IdentityOptionsProperties::TfrmDB2IdentityOptionsProperties(QWidget* owner)
    : TfrmGridObjectProperties(owner) {
  // Derives from the plain grid frame, so there is no ready category for additional rows and it
  // adds its own. It needs no SetupRows, as its rows are the same for every object.
  setObjectName(QStringLiteral("frmDB2IdentityOptionsProperties"));
  vcOptions = vgProperties->AddCategory(DB2FrameText("langIdentityOptions", "Identity options"));
  Values.Create(vgProperties, vcOptions);
  BindRowChanges();
}

TDB2IdentityOptions* TfrmDB2IdentityOptionsProperties::GetOptions() const {
  return dynamic_cast<TDB2IdentityOptions*>(GetObject());
}

// Rows that stand at their default are shown empty. An increment of 0 means none was given, and a
// cache of 1 or less means no caching, so 20 is shown as "20" and 1 as nothing.
void TfrmDB2IdentityOptionsProperties::LoadProperties() {
  TfrmGridObjectProperties::LoadProperties();
  TDB2IdentityOptions* options = GetOptions();
  if (!options) return;
  SetRowText(Values.StartValue, NumberText(options->GetStart()));
  SetRowText(Values.IncrementBy,
             options->GetIncrement() != 0 ? NumberText(options->GetIncrement()) : QString());
  // A default bound must not appear as a number: SaveProperties would take it for one given by the
  // user, and it would no longer follow a changed increment.
  SetRowText(Values.MinValue, options->IsDefaultMinValue() ? QString() : NumberText(options->GetMinValue()));
  SetRowText(Values.MaxValue, options->IsDefaultMaxValue() ? QString() : NumberText(options->GetMaxValue()));
  SetRowText(Values.CacheSize, options->GetCache() > 1 ? NumberText(options->GetCache()) : QString());
  SetRowBool(Values.Cycle, options->GetCycle());
  SetRowBool(Values.Order, options->GetOrder());
}

// This grid holds the option rows and nothing that the server alone determines, so one state fits
// all of them.
void TfrmDB2IdentityOptionsProperties::UpdateEditableRows() {
  TfrmGridObjectProperties::UpdateEditableRows();
  const bool writable = !GetReadOnly() && GetOptions();
  for (TcxEditorRow* row : vgProperties->EditorRows()) SetEditorRowEditable(row, writable);
}

bool TfrmDB2IdentityOptionsProperties::IsInputValid() {
  return TfrmGridObjectProperties::IsInputValid() && Values.Valid(this);
}

// As in the sequence frame, everything is read before the base class writes, so a bad number
// changes nothing. The difference is in the empty rows: here they restore the default instead of
// keeping the old value.
void TfrmDB2IdentityOptionsProperties::SaveProperties() {
  PostEditor();
  TDB2IdentityOptions* options = GetOptions();
  const auto [start, increment, minimum, maximum, cache] = Values.Read(this);
  TfrmGridObjectProperties::SaveProperties();
  if (!options) return;
  options->SetStart(start.value_or(options->GetDefaultStart()));
  options->SetIncrement(increment.value_or(options->GetDefaultIncrement()));
  // The default bounds follow the increment just written.
  options->SetMinValue(minimum.value_or(options->GetDefaultMinValue()));
  options->SetMaxValue(maximum.value_or(options->GetDefaultMaxValue()));
  // An empty bound writes both the default number and the flag for "none"; a given bound clears
  // the flag, so the two always agree.
  options->SetNoMinValue(!minimum);
  options->SetNoMaxValue(!maximum);
  if (cache) options->SetCache(*cache);
  // Same rule as for sequences: empty, 0 and 1 all mean no cache. The stored size is left as it
  // was when the row is empty, since the flag overrides it.
  options->SetNoCache(!cache || *cache <= 1);
  options->SetCycle(GetRowBool(Values.Cycle));
  options->SetOrder(GetRowBool(Values.Order));
}

// ---- TfrmDB2RoutineProperties ----

TfrmDB2RoutineProperties::TfrmDB2RoutineProperties(QWidget* owner) : TfrmDB2ObjectProperties(owner) {
  // The four lists of codes stay empty here, because their items depend on the kind of routine and
  // the constructor knows no object yet; SetupRows fills them.
  setObjectName(QStringLiteral("frmDB2RoutineProperties"));
  vrSpecificName = vgProperties->AddEditorRow(DB2FrameText("langSpecificName", "Specific name"),
                                              TcxEditorKind::Text, vcGeneral);
  vrReturns =
      vgProperties->AddEditorRow(DB2FrameText("langReturns", "Returns"), TcxEditorKind::Combo, vcAdditional);
  vrLanguage = vgProperties->AddEditorRow(DB2FrameText("langLanguage", "Language"), TcxEditorKind::Combo,
                                          vcAdditional);
  vrParameterStyle = vgProperties->AddEditorRow(DB2FrameText("langParameterStyle", "Parameter style"),
                                                TcxEditorKind::Combo, vcAdditional);
  vrDataAccess = vgProperties->AddEditorRow(DB2FrameText("langDataAccess", "Data access"),
                                            TcxEditorKind::Combo, vcAdditional);
  vrExternalName = vgProperties->AddEditorRow(DB2FrameText("langExternalName", "External name"),
                                              TcxEditorKind::Text, vcAdditional);
  vrDynamicResultSets = vgProperties->AddEditorRow(
      DB2FrameText("langDynamicResultSets", "Dynamic result sets"), TcxEditorKind::Spin, vcAdditional);
  vrDynamicResultSets->Properties()->MinValue = 0;
  vrScratchpad = vgProperties->AddEditorRow(DB2FrameText("langScratchpad", "Scratchpad"), TcxEditorKind::Spin,
                                            vcAdditional);
  vrScratchpad->Properties()->MinValue = 0;
  vrFinalCall = vgProperties->AddEditorRow(DB2FrameText("langFinalCall", "Final call"), TcxEditorKind::Check,
                                           vcAdditional);
  vrDatabaseInfo = vgProperties->AddEditorRow(DB2FrameText("langDatabaseInfo", "Database info"),
                                              TcxEditorKind::Check, vcAdditional);
  vrThreadSafe = vgProperties->AddEditorRow(DB2FrameText("langThreadSafe", "Thread safe"),
                                            TcxEditorKind::Check, vcAdditional);
  vrDeterministic = vgProperties->AddEditorRow(DB2FrameText("langDeterministic", "Deterministic"),
                                               TcxEditorKind::Check, vcAdditional);
  vrExternalAction = vgProperties->AddEditorRow(DB2FrameText("langExternalAction", "External action"),
                                                TcxEditorKind::Check, vcAdditional);
  vrNullCall = vgProperties->AddEditorRow(DB2FrameText("langNullCall", "Null call"), TcxEditorKind::Check,
                                          vcAdditional);
  vrFenced =
      vgProperties->AddEditorRow(DB2FrameText("langFenced", "Fenced"), TcxEditorKind::Check, vcAdditional);
  vrParallel = vgProperties->AddEditorRow(DB2FrameText("langParallel", "Parallel"), TcxEditorKind::Check,
                                          vcAdditional);
  vcResultOptions = vgProperties->AddCategory(DB2FrameText("langResultOptions", "Result options"));
  vrResultDataType = vgProperties->AddEditorRow(DB2FrameText("langDataType", "Data type"),
                                                TcxEditorKind::Popup, vcResultOptions);
  ResultRows.Create(vgProperties, vcResultOptions, DB2FrameText("langLOBUnit", "LOB unit"));
  vrResultDataType->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { UpdateEditableRows(); };
  BindRowChanges();
}

// The options interface and the key name are looked up once per object and kept until
// ClearEditors. SetupRows, LoadProperties and SaveProperties all stop early while FOptions is
// null, so it has to be set before they can do their part.
void TfrmDB2RoutineProperties::CreateEditors() {
  TfrmDB2ObjectProperties::CreateEditors();
  auto* object = dynamic_cast<TMetaObject*>(GetObject());
  FOptions = dynamic_cast<IDB2RoutineOptionsInf*>(object);
  FKeyname = DB2Keyname(object);
}

// The pointers are dropped before the base class clears, so an override called on the way finds no
// options and does not touch the object being left.
void TfrmDB2RoutineProperties::ClearEditors() {
  FOptions = nullptr;
  FKeyname = nullptr;
  TfrmDB2ObjectProperties::ClearEditors();
}

// A result type exists only if the kind of routine has result options, the object is a function,
// and its return type is a DB2 data type. Null from here closes the result rows and skips loading
// and saving them, so the test need not be repeated.
TDB2DataType* TfrmDB2RoutineProperties::GetResultType() const {
  if (!FOptions || !FOptions->GetConcreteOptions().ResultOptionsApply) return nullptr;
  auto* function = dynamic_cast<TMetaFunction*>(GetObject());
  return function ? dynamic_cast<TDB2DataType*>(function->GetReturnType()) : nullptr;
}

// What a routine may have is described by its concrete options, one table per kind. The lists are
// filled before LoadProperties, which could not select a code that is not yet among the items, and
// the visibility is settled for the same reason.
void TfrmDB2RoutineProperties::SetupRows() {
  TfrmDB2ObjectProperties::SetupRows();
  if (!FOptions) return;
  const TDB2ConcreteRoutineOptions& kind = FOptions->GetConcreteOptions();
  FillCodeRow(vrReturns, kind.FunctionTypes);
  FillCodeRow(vrLanguage, kind.Languages);
  FillCodeRow(vrParameterStyle, kind.ParameterStyles);
  FillCodeRow(vrDataAccess, kind.SQLDataAccess);
  vrReturns->SetVisible(kind.FunctionTypeApplies);
  vrLanguage->SetVisible(kind.LanguageApplies);
  vrParameterStyle->SetVisible(kind.ParameterStyleApplies);
  vrScratchpad->SetVisible(kind.ScratchpadApplies);
  vrDatabaseInfo->SetVisible(kind.DBInfoApplies);
  vrExternalAction->SetVisible(kind.ExternalActionApplies);
  vrNullCall->SetVisible(kind.NullCallApplies);
  vrFenced->SetVisible(kind.FencedApplies);
  // Thread safety has no flag of its own: it appears together with Fenced.
  vrThreadSafe->SetVisible(kind.FencedApplies);
  vrParallel->SetVisible(kind.ParallelApplies);
  vrFinalCall->SetVisible(kind.FinalCallApplies);
  vrExternalName->SetVisible(kind.ImplementationApplies);
  vrDynamicResultSets->SetVisible(kind.DynamicResultSetsApply);
  // The category is hidden for routines without a result type. The type tree is still replaced
  // then, so that it does not go on offering the types of the previous routine.
  TDB2DataType* result = GetResultType();
  vcResultOptions->SetVisible(result != nullptr);
  FTypeTree = MakeTypeTree(this, vrResultDataType, FTypeTree, result);
}

void TfrmDB2RoutineProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  if (!FOptions) return;
  const TDB2RoutineOptions& options = FOptions->GetRoutineOptions();
  // Selected by code and not by index: each kind of routine has its own lists, so the same code
  // may stand at different positions.
  SetRowItemObject(vrReturns, CodeData(options.FunctionType));
  SetRowItemObject(vrLanguage, CodeData(options.Language));
  SetRowItemObject(vrParameterStyle, CodeData(options.ParameterStyle));
  SetRowItemObject(vrDataAccess, CodeData(options.SQLDataAccess));
  SetRowText(vrExternalName, options.Implementation);
  SetRowValue(vrDynamicResultSets, options.ResultSets);
  SetRowValue(vrScratchpad, options.ScratchpadLength);
  SetRowBool(vrFinalCall, options.FinalCall);
  SetRowBool(vrDatabaseInfo, options.DBInfo);
  SetRowBool(vrThreadSafe, options.ThreadSafe);
  SetRowBool(vrDeterministic, options.Deterministic);
  SetRowBool(vrExternalAction, options.ExternalAction);
  SetRowBool(vrNullCall, options.NullCall);
  SetRowBool(vrFenced, options.Fenced);
  SetRowBool(vrParallel, options.Parallel);
  // The specific name is shown from the key name and not from the options; SaveProperties writes
  // both, which keeps them equal.
  if (FKeyname) SetRowText(vrSpecificName, FKeyname->GetKeyName());
  if (TDB2DataType* result = GetResultType()) {
    SetRowText(vrResultDataType, result->GetTypeName());
    ResultRows.Load(this, result);
  }
}

// Without a result type the result rows close even if the routine itself can be edited.
void TfrmDB2RoutineProperties::UpdateEditableRows() {
  TfrmDB2ObjectProperties::UpdateEditableRows();
  const bool writable = !GetReadOnly() && FOptions;
  ResultRows.ApplyCapabilities(this, GetRowText(vrResultDataType), writable && GetResultType());
}

void TfrmDB2RoutineProperties::SaveProperties() {
  TfrmDB2ObjectProperties::SaveProperties();
  if (!FOptions) return;
  TDB2RoutineOptions& options = FOptions->GetRoutineOptions();
  auto* routine = dynamic_cast<TMetaObject*>(GetObject());
  // Saves a coded row only if it is visible and has an item selected. Otherwise the stored code
  // stays, as a kind of routine that lacks the setting would have it replaced by 0. An item with
  // code 3 holds the pointer value 3, which becomes the quint8 3 again.
  const auto code = [&](TcxEditorRow* row, quint8& field) {
    if (row->IsVisible() && GetRowItemIndex(row) >= 0)
      Store(routine, field, quint8(reinterpret_cast<quintptr>(GetRowItemObject(row))));
  };
  code(vrReturns, options.FunctionType);
  code(vrLanguage, options.Language);
  code(vrParameterStyle, options.ParameterStyle);
  code(vrDataAccess, options.SQLDataAccess);
  Store(routine, options.Implementation, GetRowText(vrExternalName));
  Store(routine, options.ResultSets, GetRowValue(vrDynamicResultSets).toInt());
  Store(routine, options.ScratchpadLength, GetRowValue(vrScratchpad).toInt());
  Store(routine, options.FinalCall, GetRowBool(vrFinalCall));
  Store(routine, options.DBInfo, GetRowBool(vrDatabaseInfo));
  Store(routine, options.ThreadSafe, GetRowBool(vrThreadSafe));
  Store(routine, options.Deterministic, GetRowBool(vrDeterministic));
  Store(routine, options.ExternalAction, GetRowBool(vrExternalAction));
  Store(routine, options.NullCall, GetRowBool(vrNullCall));
  Store(routine, options.Fenced, GetRowBool(vrFenced));
  Store(routine, options.Parallel, GetRowBool(vrParallel));
  // Kept in two places, the options and the object's key name, and both are updated from the same
  // trimmed text. If one were left out, the frame would show a different name from the one in the
  // options.
  const QString specificName = GetRowText(vrSpecificName).trimmed();
  Store(routine, options.SpecificName, specificName);
  // The key name is changed through its own interface and not through Store, so the change is
  // marked by hand.
  if (FKeyname && FKeyname->GetKeyName() != specificName) {
    FKeyname->SetKeyName(specificName);
    if (routine) routine->MarkModified(ckProperty);
  }
  // The name goes first here too, so that ResultRows.Save asks the newly named type which
  // parameters it has.
  if (TDB2DataType* result = GetResultType()) {
    const QString name = GetRowText(vrResultDataType).trimmed();
    if (!name.isEmpty() && name != result->GetTypeName()) result->SetObjectName(name);
    ResultRows.Save(this, result);
  }
}

// ---- TfrmDB2TriggerProperties ----

TfrmDB2TriggerProperties::TfrmDB2TriggerProperties(QWidget* owner) : TfrmDB2ObjectProperties(owner) {
  setObjectName(QStringLiteral("frmDB2TriggerProperties"));
  vrType = vgProperties->AddEditorRow(DB2FrameText("langType", "Type"), TcxEditorKind::Combo, vcAdditional);
  // The order of the items is the code: timing is index + 1, so After is 1, Before 2 and Instead
  // of 3. A new item may only be added at the end.
  FillFixedRow(vrType, {DB2FrameText("langAfter", "After"), DB2FrameText("langBefore", "Before"),
                        DB2FrameText("langInsteadOf", "Instead of")});
  vrEvent =
      vgProperties->AddEditorRow(DB2FrameText("langEvent", "Event"), TcxEditorKind::Combo, vcAdditional);
  // This order must match the events array in SaveProperties and the indexes chosen in
  // LoadProperties: Insert 0, Update 1, Delete 2.
  FillFixedRow(vrEvent, {DB2FrameText("langInsert", "Insert"), DB2FrameText("langUpdate", "Update"),
                         DB2FrameText("langDelete", "Delete")});
  vrGranularity = vgProperties->AddEditorRow(DB2FrameText("langGranularity", "Granularity"),
                                             TcxEditorKind::Combo, vcAdditional);
  // Again index + 1: For each statement is granularity 1, For each row is 2.
  FillFixedRow(vrGranularity, {DB2FrameText("langForEachStatement", "For each statement"),
                               DB2FrameText("langForEachRow", "For each row")});
  vrTriggerSchema = vgProperties->AddEditorRow(DB2FrameText("langTriggerSchema", "Trigger schema"),
                                               TcxEditorKind::Text, vcAdditional);
  vrValid =
      vgProperties->AddEditorRow(DB2FrameText("langValid", "Valid"), TcxEditorKind::Check, vcAdditional);
  vrWhenExpression = vgProperties->AddEditorRow(DB2FrameText("langWhenExpression", "When expression"),
                                                TcxEditorKind::Text, vcAdditional);
  vrFunctionPath = vgProperties->AddEditorRow(DB2FrameText("langFunctionPath", "Function path"),
                                              TcxEditorKind::Text, vcAdditional);
  vrQualifier = vgProperties->AddEditorRow(DB2FrameText("langQualifier", "Qualifier"), TcxEditorKind::Text,
                                           vcAdditional);
  // These five rows exist in the grid but are not shown; nothing in this frame makes them visible
  // later.
  for (TcxEditorRow* row : {vrTriggerSchema, vrValid, vrWhenExpression, vrFunctionPath, vrQualifier})
    row->SetVisible(false);
  vcReferences = vgProperties->AddCategory(DB2FrameText("langReferences", "References"));
  vrOldRow =
      vgProperties->AddEditorRow(DB2FrameText("langOldRow", "Old row"), TcxEditorKind::Text, vcReferences);
  vrNewRow =
      vgProperties->AddEditorRow(DB2FrameText("langNewRow", "New row"), TcxEditorKind::Text, vcReferences);
  vrOldTable = vgProperties->AddEditorRow(DB2FrameText("langOldTable", "Old table"), TcxEditorKind::Text,
                                          vcReferences);
  vrNewTable = vgProperties->AddEditorRow(DB2FrameText("langNewTable", "New table"), TcxEditorKind::Text,
                                          vcReferences);
  BindRowChanges();
}

TDB2Trigger* TfrmDB2TriggerProperties::GetTrigger() const {
  return dynamic_cast<TDB2Trigger*>(GetObject());
}

void TfrmDB2TriggerProperties::LoadProperties() {
  TfrmDB2ObjectProperties::LoadProperties();
  TDB2Trigger* trigger = GetTrigger();
  if (!trigger) return;
  // Turns the code back into an index: timing 2 selects item 1, Before. A timing of 0 gives -1,
  // which stands for no item.
  SetRowItemIndex(vrType, trigger->GetTiming() - 1);
  // The row can show one event, so Insert goes before Update, and Delete is what remains when the
  // trigger has neither of these.
  const int event = trigger->HasEvent(teInsert) ? 0 : trigger->HasEvent(teUpdate) ? 1 : 2;
  SetRowItemIndex(vrEvent, event);
  SetRowItemIndex(vrGranularity, trigger->GetGranularity() - 1);
  // The three rows filled here are hidden, so their values are set on the rows themselves and not
  // through the frame's helpers.
  vrTriggerSchema->SetValue(trigger->GetTriggerSchema());
  vrFunctionPath->SetValue(trigger->GetFunctionPath());
  vrQualifier->SetValue(trigger->GetQualifier());
  SetRowText(vrOldRow, trigger->OldRowName);
  SetRowText(vrNewRow, trigger->NewRowName);
  SetRowText(vrOldTable, trigger->OldTableName);
  SetRowText(vrNewTable, trigger->NewTableName);
}

// Function path and qualifier are closed after the base class has run, so that it cannot leave
// them open.
void TfrmDB2TriggerProperties::UpdateEditableRows() {
  TfrmDB2ObjectProperties::UpdateEditableRows();
  SetEditorRowEditable(vrFunctionPath, false);
  SetEditorRowEditable(vrQualifier, false);
}

void TfrmDB2TriggerProperties::SaveProperties() {
  TfrmDB2ObjectProperties::SaveProperties();
  TDB2Trigger* trigger = GetTrigger();
  if (!trigger) return;
  // Indexed by the item of the event row; the range test in the next line keeps a row without a
  // selection, index -1, from reading outside the array.
  static const int events[] = {teInsert, teUpdate, teDelete};
  if (const int event = GetRowItemIndex(vrEvent); event >= 0 && event < 3) trigger->SetEvent(events[event]);
  // Compared as code, index + 1: with Before selected, item 1 gives 2, and nothing happens if the
  // timing is 2 already. Without a selection the trigger keeps its timing. The granularity below
  // follows the same rule.
  if (const int type = GetRowItemIndex(vrType); type >= 0 && type + 1 != trigger->GetTiming()) {
    trigger->MarkModified(ckProperty);
    trigger->SetTiming(type + 1);
  }
  if (const int granularity = GetRowItemIndex(vrGranularity);
      granularity >= 0 && granularity + 1 != trigger->GetGranularity()) {
    trigger->MarkModified(ckProperty);
    trigger->SetGranularity(granularity + 1);
  }
  // The four correlation names are plain fields, so Store is needed to record a change. An emptied
  // row stores an empty name, which removes it.
  Store(trigger, trigger->OldRowName, GetRowText(vrOldRow).trimmed());
  Store(trigger, trigger->NewRowName, GetRowText(vrNewRow).trimmed());
  Store(trigger, trigger->OldTableName, GetRowText(vrOldTable).trimmed());
  Store(trigger, trigger->NewTableName, GetRowText(vrNewTable).trimmed());
}

// ---- registration ----

void RegisterDB2TypeFrames() {
  // Each frame is registered under its class name as text. The compiler does not compare the text
  // with the class, so both must be changed together when a frame is renamed, and a new frame
  // needs a line of its own.
  RegisterDB2Frame<TfrmDB2DomainProperties>("TfrmDB2DomainProperties");
  RegisterDB2Frame<TfrmDB2UDSTypeProperties>("TfrmDB2UDSTypeProperties");
  RegisterDB2Frame<TfrmDB2UDSAttributesProperties>("TfrmDB2UDSAttributesProperties");
  RegisterDB2Frame<TfrmDB2SequenceProperties>("TfrmDB2SequenceProperties");
  RegisterDB2Frame<TfrmDB2IdentityOptionsProperties>("TfrmDB2IdentityOptionsProperties");
  RegisterDB2Frame<TfrmDB2RoutineProperties>("TfrmDB2RoutineProperties");
  RegisterDB2Frame<TfrmDB2TriggerProperties>("TfrmDB2TriggerProperties");
}
