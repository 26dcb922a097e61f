/*
 * Fills the editor option groups with defaults, copies them between option objects, and moves
 * colour sets to and from highlighter descriptors. TEditorProperties creates its groups on first
 * access; each colour set copies the common attributes in TEditorSyn and lets the language
 * subclass add its own. A colour travels from an attribute through CopyInto, which resolves the
 * "use default" flags against the set's Default attribute, into the descriptor. General and
 * display values skip that step, because their groups write straight into the property objects
 * they own. The one piece of shared state is the pointer to the attached options, which
 * AttachEditorOptions sets together with the highlighter setup handler and which the
 * TEditorProperties destructor clears.
 */
#include "DBAEditorOptions.h"

#include "GUIStandards.h"

#include <QScopeGuard>

namespace {

// The attribute gets a parent and is also held by the caller's unique_ptr member. Members are
// destroyed before the QObject base, so the attribute is gone, and out of the parent's child list,
// by the time the parent deletes its remaining children.
std::unique_ptr<TEditorColorAttribute> NewAttribute(const QString& caption, QObject* owner) {
  return std::make_unique<TEditorColorAttribute>(caption, owner);
}

// Copies colours, style and flags through Assign; the target keeps its own caption.
void AssignAttribute(TEditorColorAttribute* target, const TEditorColorAttribute* source) {
  target->Assign(source);
}

// The colour of tooltips' and code folding's defaults.
const TColor kFoldingLineColor = TColor::FromRgb(0xA0, 0xA0, 0xA4);
const TColor kCommentColor = clNavy;

// Returns a reference to the static pointer, so the same call both reads and sets it. It is null
// until AttachEditorOptions first stores an object. The pointer is compared by the
// TEditorProperties destructor to find out whether the dying object is the attached one.
const TEditorProperties*& AttachedOptions() {
  static const TEditorProperties* options = nullptr;
  return options;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TEditorColorAttribute

TEditorColorAttribute::TEditorColorAttribute(QObject* parent) : TPersistent(parent) {}

// The caption is set only here. Neither Assign nor AssignFromText touches it, so an attribute
// keeps its label whatever values are copied into it.
TEditorColorAttribute::TEditorColorAttribute(const QString& caption, QObject* parent)
    : TPersistent(parent), FCaption(caption) {}

TEditorColorAttribute::~TEditorColorAttribute() = default;

// Stores the values as given, without resolving the flags: a colour stays in the attribute even
// while its flag makes the Default colour apply. Nothing is sent to existing descriptors.
void TEditorColorAttribute::Set(TColor foreground, TColor background, TFontStyles style,
                                bool useDefForeground, bool useDefBackground) {
  Foreground = foreground;
  Background = background;
  Style = style;
  UseDefForeground = useDefForeground;
  UseDefBackground = useDefBackground;
}

void TEditorColorAttribute::Assign(const TPersistent* source) {
  if (const auto* attribute = AssignSourceAs<TEditorColorAttribute>(source)) {
    Set(attribute->Foreground, attribute->Background, attribute->Style, attribute->UseDefForeground,
        attribute->UseDefBackground);
    return;
  }
  TPersistent::Assign(source);
}

// A null source leaves the attribute unchanged.
void TEditorColorAttribute::AssignFromText(const TTextAttribute* source) {
  if (!source) return;
  Set(source->GetForeground(), source->GetBackground(), source->GetStyle(), source->GetUseDefaultForeground(),
      source->GetUseDefaultBackground());
}

// Resolves each colour on its own and leaves this attribute unchanged. For the PHP Number default
// (clRed, UseDefForeground on) and a Default foreground of clWindowText, the target receives
// clWindowText with its flag on, while clRed stays stored here. With a null defaultAttr the
// attribute's own colours are used even if the flags are set. The style has no such flag, so it is
// the attribute's own in either case.
void TEditorColorAttribute::AssignToText(TTextAttribute* target,
                                         const TEditorColorAttribute* defaultAttr) const {
  if (!target) return;
  target->SetUseDefaultForeground(UseDefForeground);
  target->SetUseDefaultBackground(UseDefBackground);
  target->SetForeground(UseDefForeground && defaultAttr ? defaultAttr->Foreground : Foreground);
  target->SetBackground(UseDefBackground && defaultAttr ? defaultAttr->Background : Background);
  target->SetStyle(Style);
}

// Passes the bits through as an integer, so TFontStyles and the stored enumeration must keep the
// same bit for the same style. Changing a value in either one would change the meaning of saved
// styles.
EditorKinds::TAttributeFontStyles TEditorColorAttribute::GetStoredStyle() const {
  return EditorKinds::TAttributeFontStyles::fromInt(static_cast<int>(Style.toInt()));
}

void TEditorColorAttribute::SetStoredStyle(EditorKinds::TAttributeFontStyles value) {
  // Keeps only the four known bits (1 + 2 + 4 + 8 = 0xF). A stored value of 0x13, for instance,
  // becomes 0x3, bold and italic.
  Style = TFontStyles::fromInt(value.toInt() & 0xF);
}

// ---------------------------------------------------------------------------------------------------
// TEditorSyn

TEditorSyn::TEditorSyn(QObject* parent)
    : TSettingGroup(parent),
      FDefaultAttr(NewAttribute(QStringLiteral("Default"), this)),
      FStringAttr(NewAttribute(QStringLiteral("String"), this)),
      FSymbolAttr(NewAttribute(QStringLiteral("Symbol"), this)),
      FCommentAttr(NewAttribute(QStringLiteral("Comment"), this)),
      FSelectedAttr(NewAttribute(QStringLiteral("Selected Text"), this)) {}

TEditorSyn::~TEditorSyn() = default;

// The last two arguments are the foreground and background flags. Symbol has both on, so it
// follows the Default colours and differs only by being bold. Comment keeps its navy foreground
// but follows the Default background. String has both off, so it stays clWindowText on clWindow
// even after the Default attribute is changed.
void TEditorSyn::SetCommonDefaults() {
  FDefaultAttr->Set(clWindowText, clWindow, {}, false, false);
  FSelectedAttr->Set(clWindow, clHighlight, {}, false, false);
  FSymbolAttr->Set(clWindowText, clWindow, fsBold, true, true);
  FCommentAttr->Set(kCommentColor, clWindow, fsItalic, false, true);
  FStringAttr->Set(clWindowText, clWindow, {}, false, false);
}

void TEditorSyn::SetDefaults() {
  SetCommonDefaults();
}

// Accepts any colour set, so an XML set can take the common attributes of an SQL set. Subclass
// overrides call this first and rely on it to deal with a source that is no colour set at all.
void TEditorSyn::Assign(const TPersistent* source) {
  if (const auto* syn = AssignSourceAs<TEditorSyn>(source)) {
    AssignAttribute(FDefaultAttr.get(), syn->FDefaultAttr.get());
    AssignAttribute(FStringAttr.get(), syn->FStringAttr.get());
    AssignAttribute(FSymbolAttr.get(), syn->FSymbolAttr.get());
    AssignAttribute(FCommentAttr.get(), syn->FCommentAttr.get());
    AssignAttribute(FSelectedAttr.get(), syn->FSelectedAttr.get());
    return;
  }
  TSettingGroup::Assign(source);
}

// Takes the colours as the descriptor holds them. After AssignToHighlighter those are the resolved
// ones, so reading them back puts the Default colour in place of an attribute's own colour
// wherever its flag was on.
void TEditorSyn::AssignFromHighlighter(TCustomHighlighter* source) {
  if (!source) return;
  FDefaultAttr->AssignFromText(source->GetDefault());
  FSymbolAttr->AssignFromText(source->GetSymbol());
  FCommentAttr->AssignFromText(source->GetComment());
  FSelectedAttr->AssignFromText(source->GetSelected());
  // The descriptor's counterpart of the String attribute is its Text attribute;
  // AssignToHighlighter uses the same pairing.
  FStringAttr->AssignFromText(source->GetText());
}

// Also used for the Default attribute itself, which then resolves against itself and so passes on
// its own colours whatever its flags say.
void TEditorSyn::CopyInto(const TEditorColorAttribute* attribute, TTextAttribute* target) const {
  attribute->AssignToText(target, FDefaultAttr.get());
}

void TEditorSyn::AssignToHighlighter(TCustomHighlighter* target) const {
  if (!target) return;
  target->BeginUpdate();
  // The guard ends the update on every way out of the function, including an exception, so
  // BeginUpdate cannot be left without its EndUpdate.
  auto end = qScopeGuard([target] { target->EndUpdate(); });
  CopyInto(FDefaultAttr.get(), target->GetDefault());
  CopyInto(FStringAttr.get(), target->GetText());
  CopyInto(FSymbolAttr.get(), target->GetSymbol());
  CopyInto(FCommentAttr.get(), target->GetComment());
  CopyInto(FSelectedAttr.get(), target->GetSelected());
}

// ---------------------------------------------------------------------------------------------------
// TEditorSQLSyn

TEditorSQLSyn::TEditorSQLSyn(QObject* parent)
    : TEditorSyn(parent),
      FNumberAttr(NewAttribute(QStringLiteral("Number"), this)),
      FKeyAttr(NewAttribute(QStringLiteral("SQL Keyword"), this)),
      FIdentifierAttr(NewAttribute(QStringLiteral("Identifier"), this)),
      FLinkAttr(NewAttribute(QStringLiteral("Link"), this)),
      FDataTypeAttr(NewAttribute(QStringLiteral("Data type"), this)) {}

TEditorSQLSyn::~TEditorSQLSyn() = default;

// Number, Identifier and SQL Keyword follow the Default colours, the keyword standing out by bold
// alone. Link has its own foreground on the Default background. Data type has both flags off, so a
// changed Default colour does not reach it.
void TEditorSQLSyn::SetDefaults() {
  TEditorSyn::SetDefaults();
  FNumberAttr->Set(clWindowText, clWindow, {}, true, true);
  FKeyAttr->Set(clWindowText, clWindow, fsBold, true, true);
  FIdentifierAttr->Set(clWindowText, clWindow, {}, true, true);
  FLinkAttr->Set(GetLinkColor(), clWindow, fsUnderline, false, true);
  FDataTypeAttr->Set(clWindowText, clWindow, fsBold, false, false);
}

// The base call copies the common attributes and handles sources that are not colour sets. That is
// why there is no fallback here: for an XML or PHP source the cast gives null and only the common
// part is copied.
void TEditorSQLSyn::Assign(const TPersistent* source) {
  TEditorSyn::Assign(source);
  if (const auto* syn = AssignSourceAs<TEditorSQLSyn>(source)) {
    AssignAttribute(FNumberAttr.get(), syn->FNumberAttr.get());
    AssignAttribute(FKeyAttr.get(), syn->FKeyAttr.get());
    AssignAttribute(FIdentifierAttr.get(), syn->FIdentifierAttr.get());
    AssignAttribute(FLinkAttr.get(), syn->FLinkAttr.get());
    AssignAttribute(FDataTypeAttr.get(), syn->FDataTypeAttr.get());
  }
}

void TEditorSQLSyn::AssignFromHighlighter(TCustomHighlighter* source) {
  TEditorSyn::AssignFromHighlighter(source);
  // Casting a null pointer gives null, so this test covers a null source as well as a descriptor
  // of another language.
  auto* sql = dynamic_cast<TSQLHighlighter*>(source);
  if (!sql) return;
  FNumberAttr->AssignFromText(sql->GetNumber());
  FKeyAttr->AssignFromText(sql->GetKeyword());
  FIdentifierAttr->AssignFromText(sql->GetIdentifier());
  FLinkAttr->AssignFromText(sql->GetLink());
  FDataTypeAttr->AssignFromText(sql->GetDataType());
}

void TEditorSQLSyn::AssignToHighlighter(TCustomHighlighter* target) const {
  TEditorSyn::AssignToHighlighter(target);
  auto* sql = dynamic_cast<TSQLHighlighter*>(target);
  if (!sql) return;
  // The base call has already closed its own update bracket, so a second one is opened for the SQL
  // attributes. Between the two, the descriptor holds the new common attributes and its previous
  // SQL ones.
  sql->BeginUpdate();
  auto end = qScopeGuard([sql] { sql->EndUpdate(); });
  CopyInto(FNumberAttr.get(), sql->GetNumber());
  CopyInto(FKeyAttr.get(), sql->GetKeyword());
  CopyInto(FIdentifierAttr.get(), sql->GetIdentifier());
  CopyInto(FLinkAttr.get(), sql->GetLink());
  CopyInto(FDataTypeAttr.get(), sql->GetDataType());
}

// ---------------------------------------------------------------------------------------------------
// TEditorXMLSyn

TEditorXMLSyn::TEditorXMLSyn(QObject* parent)
    : TEditorSyn(parent),
      FInstructAttr(NewAttribute(QStringLiteral("Instruction"), this)),
      FAttrValueAttr(NewAttribute(QStringLiteral("Attribute Value"), this)),
      FElementAttr(NewAttribute(QStringLiteral("Element"), this)),
      FAttributeAttr(NewAttribute(QStringLiteral("Attribute"), this)) {}

TEditorXMLSyn::~TEditorXMLSyn() = default;

// Does not call the base version, so every attribute has to be set here; one left out would keep
// its former value. Default and Selected match the common defaults. String's clNone colours are
// placeholders while both its flags are on: the descriptor gets the Default colours. Comment has
// both flags off, so its clNone background is passed on as it is.
void TEditorXMLSyn::SetDefaults() {
  GetDefaultAttr()->Set(clWindowText, clWindow, {}, false, false);
  GetSelectedAttr()->Set(clWindow, clHighlight, {}, false, false);
  GetSymbolAttr()->Set(clBlue, clNone, {}, false, true);
  GetCommentAttr()->Set(clGrayText, clNone, fsBold | fsItalic, false, false);
  GetStringAttr()->Set(clNone, clNone, fsBold, true, true);
  FAttrValueAttr->Set(clNavy, clNone, fsBold, false, true);
  FElementAttr->Set(clMaroon, clNone, fsBold, false, true);
  FInstructAttr->Set(clBlue, clNone, {}, false, true);
  FAttributeAttr->Set(clMaroon, clNone, {}, false, true);
}

// Follows the SQL set's pattern: the base first, then the XML attributes if the source is an XML
// set.
void TEditorXMLSyn::Assign(const TPersistent* source) {
  TEditorSyn::Assign(source);
  if (const auto* syn = AssignSourceAs<TEditorXMLSyn>(source)) {
    AssignAttribute(FInstructAttr.get(), syn->FInstructAttr.get());
    AssignAttribute(FAttrValueAttr.get(), syn->FAttrValueAttr.get());
    AssignAttribute(FElementAttr.get(), syn->FElementAttr.get());
    AssignAttribute(FAttributeAttr.get(), syn->FAttributeAttr.get());
  }
}

void TEditorXMLSyn::AssignFromHighlighter(TCustomHighlighter* source) {
  TEditorSyn::AssignFromHighlighter(source);
  auto* xml = dynamic_cast<TXMLHighlighter*>(source);
  if (!xml) return;
  FInstructAttr->AssignFromText(xml->GetInstruction());
  FAttrValueAttr->AssignFromText(xml->GetAttributeValue());
  FElementAttr->AssignFromText(xml->GetElement());
  FAttributeAttr->AssignFromText(xml->GetAttribute());
}

void TEditorXMLSyn::AssignToHighlighter(TCustomHighlighter* target) const {
  TEditorSyn::AssignToHighlighter(target);
  auto* xml = dynamic_cast<TXMLHighlighter*>(target);
  if (!xml) return;
  // A separate bracket after the base one, as in the SQL set.
  xml->BeginUpdate();
  auto end = qScopeGuard([xml] { xml->EndUpdate(); });
  CopyInto(FInstructAttr.get(), xml->GetInstruction());
  CopyInto(FElementAttr.get(), xml->GetElement());
  CopyInto(FAttributeAttr.get(), xml->GetAttribute());
  CopyInto(FAttrValueAttr.get(), xml->GetAttributeValue());
}

// ---------------------------------------------------------------------------------------------------
// TEditorPHPSyn

TEditorPHPSyn::TEditorPHPSyn(QObject* parent)
    : TEditorSyn(parent),
      FKeyWordAttr(NewAttribute(QStringLiteral("Keyword"), this)),
      FNumberAttr(NewAttribute(QStringLiteral("Number"), this)),
      FVariableAttr(NewAttribute(QStringLiteral("Variable"), this)),
      FIdentifierAttr(NewAttribute(QStringLiteral("Identifier"), this)) {}

TEditorPHPSyn::~TEditorPHPSyn() = default;

// Number stores clRed with UseDefForeground on, so it shows in the Default foreground until that
// flag is cleared; only then does the red appear.
void TEditorPHPSyn::SetDefaults() {
  TEditorSyn::SetDefaults();
  FIdentifierAttr->Set(clWindowText, clWindow, {}, true, true);
  FNumberAttr->Set(clRed, clWindow, {}, true, true);
  FVariableAttr->Set(clWindowText, clWindow, {}, true, true);
  FKeyWordAttr->Set(clWindowText, clWindow, fsBold, true, true);
}

void TEditorPHPSyn::Assign(const TPersistent* source) {
  TEditorSyn::Assign(source);
  if (const auto* syn = AssignSourceAs<TEditorPHPSyn>(source)) {
    AssignAttribute(FKeyWordAttr.get(), syn->FKeyWordAttr.get());
    AssignAttribute(FNumberAttr.get(), syn->FNumberAttr.get());
    AssignAttribute(FVariableAttr.get(), syn->FVariableAttr.get());
    AssignAttribute(FIdentifierAttr.get(), syn->FIdentifierAttr.get());
  }
}

void TEditorPHPSyn::AssignFromHighlighter(TCustomHighlighter* source) {
  TEditorSyn::AssignFromHighlighter(source);
  // A descriptor of another language stops here, having supplied the common attributes only, and
  // the PHP attributes keep their values.
  auto* php = dynamic_cast<TPHPHighlighter*>(source);
  if (!php) return;
  FKeyWordAttr->AssignFromText(php->GetKeyWord());
  FNumberAttr->AssignFromText(php->GetNumber());
  FVariableAttr->AssignFromText(php->GetVariable());
  FIdentifierAttr->AssignFromText(php->GetIdentifier());
}

void TEditorPHPSyn::AssignToHighlighter(TCustomHighlighter* target) const {
  TEditorSyn::AssignToHighlighter(target);
  auto* php = dynamic_cast<TPHPHighlighter*>(target);
  if (!php) return;
  php->BeginUpdate();
  auto end = qScopeGuard([php] { php->EndUpdate(); });
  CopyInto(FKeyWordAttr.get(), php->GetKeyWord());
  CopyInto(FNumberAttr.get(), php->GetNumber());
  CopyInto(FVariableAttr.get(), php->GetVariable());
  CopyInto(FIdentifierAttr.get(), php->GetIdentifier());
}

// ---------------------------------------------------------------------------------------------------
// TEditorGeneral, TEditorFont, TEditorDisplay

TEditorGeneral::TEditorGeneral(QObject* parent)
    : TSettingGroup(parent), FProperties(std::make_unique<TEditorGeneralProperties>()) {}

TEditorGeneral::~TEditorGeneral() = default;

// The setters write into the object returned by GetPropertyObject, so whoever holds that pointer
// sees the defaults without a further step.
void TEditorGeneral::SetDefaults() {
  SetAutoIndent(true);
  SetInsertMode(true);
  SetSyntaxHighlight(true);
  SetShowHyperlinks(true);
  SetShowLineNums(false);
  SetTabStops(4);
  SetUndoLimit(50);
  SetSmartTabs(true);
  SetTabsToSpaces(true);
  SetShowSpecialChars(false);
}

// Copies into the existing property object instead of replacing it, so pointers obtained from
// GetPropertyObject remain valid.
void TEditorGeneral::Assign(const TPersistent* source) {
  if (const auto* general = AssignSourceAs<TEditorGeneral>(source)) {
    FProperties->Assign(general->FProperties.get());
    return;
  }
  TSettingGroup::Assign(source);
}

TEditorFont::TEditorFont(QFont* font, QObject* parent) : TPersistent(parent), FFont(font) {}

TEditorFont::~TEditorFont() = default;

// An empty name, such as a blank stored value, leaves the current family in place.
void TEditorFont::SetName(const QString& value) {
  if (!value.isEmpty()) FFont->setFamily(value);
}

void TEditorFont::SetSize(int value) {
  // QFont accepts only point sizes above zero, and it reports -1 when its size was set in pixels.
  // A -1 saved by GetSize is therefore skipped when it is read back.
  if (value >= 1) FFont->setPointSize(value);
}

// QFont reports bold for weights above Medium, so an intermediate weight such as DemiBold is
// stored simply as bold and returns through SetStyle as Bold.
EditorKinds::TAttributeFontStyles TEditorFont::GetStyle() const {
  EditorKinds::TAttributeFontStyles style;
  style.setFlag(EditorKinds::fsBold, FFont->bold());
  style.setFlag(EditorKinds::fsItalic, FFont->italic());
  style.setFlag(EditorKinds::fsUnderline, FFont->underline());
  style.setFlag(EditorKinds::fsStrikeOut, FFont->strikeOut());
  return style;
}

// Sets or clears all four properties, so a style missing from the value is switched off, not left
// as it was.
void TEditorFont::SetStyle(EditorKinds::TAttributeFontStyles value) {
  FFont->setBold(value.testFlag(EditorKinds::fsBold));
  FFont->setItalic(value.testFlag(EditorKinds::fsItalic));
  FFont->setUnderline(value.testFlag(EditorKinds::fsUnderline));
  FFont->setStrikeOut(value.testFlag(EditorKinds::fsStrikeOut));
}

// FEditorFont works on the QFont inside FProperties, so FProperties must be declared, and thereby
// constructed, first; it is also destroyed last. The pointer is taken once, here, so FProperties
// must not be replaced later and its font must stay at the same address.
TEditorDisplay::TEditorDisplay(QObject* parent)
    : TSettingGroup(parent),
      FProperties(std::make_unique<TEditorDisplayProperties>()),
      FEditorFont(std::make_unique<TEditorFont>(FProperties->GetFont(), this)) {}

TEditorDisplay::~TEditorDisplay() = default;

void TEditorDisplay::SetDefaults() {
  SetVisibleRightMargin(true);
  SetVisibleGutter(true);
  SetRightMargin(80);
  SetGutterWidth(20);
  QFont font(QStringLiteral("Courier New"));
  font.setPointSize(10);
  SetEditorFont(&font);
}

void TEditorDisplay::SetEditorFont(const QFont* value) {
  if (value) FProperties->SetFont(*value);
}

// FEditorFont needs no copying of its own, since it holds no values and only reads and writes the
// font in FProperties.
void TEditorDisplay::Assign(const TPersistent* source) {
  if (const auto* display = AssignSourceAs<TEditorDisplay>(source)) {
    FProperties->Assign(display->FProperties.get());
    return;
  }
  TSettingGroup::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// TEditorCodeInsight, TEditorCodeFolding

TEditorCodeInsight::TEditorCodeInsight(QObject* parent) : TSettingGroup(parent) {}

TEditorCodeInsight::~TEditorCodeInsight() = default;

// These differ from the member initializers (completion off, no delay, lower case), which apply
// until this method runs or stored values are loaded.
void TEditorCodeInsight::SetDefaults() {
  CodeCompletion = true;
  CodeDelay = 1000;
  CodeCase = ccUpper;
}

// Keeps a stored number from becoming an invalid enumeration value. The valid ordinals are 0 to 2:
// 2 gives ccFirstUpper, while -1 or 3 gives ccUpper. The check relies on ccLower being the first
// enumerator and ccFirstUpper the last, so a new case must go between them or the bounds must
// change.
void TEditorCodeInsight::SetCodeCaseOrdinal(int value) {
  CodeCase = value >= ccLower && value <= ccFirstUpper ? TEditorCodeCase(value) : ccUpper;
}

void TEditorCodeInsight::Assign(const TPersistent* source) {
  if (const auto* insight = AssignSourceAs<TEditorCodeInsight>(source)) {
    CodeCompletion = insight->CodeCompletion;
    CodeDelay = insight->CodeDelay;
    CodeCase = insight->CodeCase;
    return;
  }
  TSettingGroup::Assign(source);
}

TEditorCodeFolding::TEditorCodeFolding(QObject* parent) : TSettingGroup(parent) {}

TEditorCodeFolding::~TEditorCodeFolding() = default;

// Until this or a load runs, folding is disabled and the colours are whatever TColor's default
// constructor gives.
void TEditorCodeFolding::SetDefaults() {
  Enabled = true;
  LineColor = kFoldingLineColor;
  HintBackColor = clInfoBk;
  HintFontColor = clInfoText;
}

void TEditorCodeFolding::Assign(const TPersistent* source) {
  if (const auto* folding = AssignSourceAs<TEditorCodeFolding>(source)) {
    Enabled = folding->Enabled;
    LineColor = folding->LineColor;
    HintBackColor = folding->HintBackColor;
    HintFontColor = folding->HintFontColor;
    return;
  }
  TSettingGroup::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// TEditorProperties

TEditorProperties::TEditorProperties(QObject* parent) : TSettingGroup(parent) {}

// Detaches before the members are destroyed; otherwise the setup handler would keep a pointer to a
// dead object and use it for the next descriptor created. The comparison lets a temporary copy of
// the options be destroyed without detaching the attached one.
TEditorProperties::~TEditorProperties() {
  if (AttachedOptions() == this) AttachEditorOptions(nullptr);
}

// Called from EnsureGroups on first access, not from the constructor, where a virtual call would
// not reach a descendant's override.
const QMetaObject* TEditorProperties::GetSQLSynClass() const {
  return &TEditorSQLSyn::staticMetaObject;
}

// FGeneral stands for all the groups: once it is set, the others are taken to exist, so a new
// group has to be created in this same function. The members are mutable so that the const getters
// can build them. There is no locking, which fits use from the GUI thread only. The new groups
// hold their initial values, not the defaults of SetDefaults.
void TEditorProperties::EnsureGroups() const {
  if (FGeneral) return;
  FGeneral = std::make_unique<TEditorGeneral>();
  FDisplay = std::make_unique<TEditorDisplay>();
  // Built from the class that GetSQLSynClass names, so a descendant can supply an extended SQL set
  // while the getter's type stays the same.
  FSQLSyn = CreateOfClass<TEditorSQLSyn>(GetSQLSynClass());
  FXMLSyn = std::make_unique<TEditorXMLSyn>();
  FPHPSyn = std::make_unique<TEditorPHPSyn>();
  FCodeInsight = std::make_unique<TEditorCodeInsight>();
  FCodeFolding = std::make_unique<TEditorCodeFolding>();
}

// Like the other group getters, creates all groups if needed. A group is never replaced
// afterwards, so the returned pointer stays valid until this object is destroyed; SetDefaults and
// Assign change only the contents.
TEditorGeneral* TEditorProperties::GetGeneral() const {
  EnsureGroups();
  return FGeneral.get();
}

TEditorDisplay* TEditorProperties::GetDisplay() const {
  EnsureGroups();
  return FDisplay.get();
}

TEditorSQLSyn* TEditorProperties::GetSQLSyn() const {
  EnsureGroups();
  return FSQLSyn.get();
}

TEditorXMLSyn* TEditorProperties::GetXMLSyn() const {
  EnsureGroups();
  return FXMLSyn.get();
}

TEditorPHPSyn* TEditorProperties::GetPHPSyn() const {
  EnsureGroups();
  return FPHPSyn.get();
}

TEditorCodeInsight* TEditorProperties::GetCodeInsight() const {
  EnsureGroups();
  return FCodeInsight.get();
}

TEditorCodeFolding* TEditorProperties::GetCodeFolding() const {
  EnsureGroups();
  return FCodeFolding.get();
}

// Changes the option values only. Descriptors that already exist keep their colours until
// ApplyToHighlighter is called for them.
void TEditorProperties::SetDefaults() {
  GetGeneral()->SetDefaults();
  GetDisplay()->SetDefaults();
  GetCodeInsight()->SetDefaults();
  GetCodeFolding()->SetDefaults();
  GetSQLSyn()->SetDefaults();
  GetXMLSyn()->SetDefaults();
  GetPHPSyn()->SetDefaults();
}

// Goes through the getters on both sides, so groups not yet created in either object, even the
// const source, are created before copying. Copying into an attached object needs no new
// attachment, because the handler reads the values each time it runs.
void TEditorProperties::Assign(const TPersistent* source) {
  if (const auto* editor = AssignSourceAs<TEditorProperties>(source)) {
    GetGeneral()->Assign(editor->GetGeneral());
    GetDisplay()->Assign(editor->GetDisplay());
    GetCodeInsight()->Assign(editor->GetCodeInsight());
    GetCodeFolding()->Assign(editor->GetCodeFolding());
    GetSQLSyn()->Assign(editor->GetSQLSyn());
    GetXMLSyn()->Assign(editor->GetXMLSyn());
    GetPHPSyn()->Assign(editor->GetPHPSyn());
    return;
  }
  TSettingGroup::Assign(source);
}

// Callers must expect null for a kind without a colour set.
TEditorSyn* TEditorProperties::GetSynForKind(int highlighterKind) const {
  switch (highlighterKind) {
    case hkSQL:
      return GetSQLSyn();
    case hkXML:
      return GetXMLSyn();
    case hkPHP:
      return GetPHPSyn();
    default:
      return nullptr;
  }
}

// Two checks apply: the kind selects the set, then the set casts the descriptor to its language
// class. A descriptor that reports hkSQL without being a TSQLHighlighter receives the common
// attributes only.
void TEditorProperties::ApplyToHighlighter(TCustomHighlighter* highlighter) const {
  if (!highlighter) return;
  if (TEditorSyn* syn = GetSynForKind(highlighter->GetKind())) syn->AssignToHighlighter(highlighter);
}

// Only one object is attached at a time. Attaching another replaces both the pointer and the
// handler, after which the first object's destructor leaves them alone. Descriptors that already
// exist are not touched.
void AttachEditorOptions(const TEditorProperties* options) {
  AttachedOptions() = options;
  if (!options) {
    SetHighlighterSetupHandler({});
    return;
  }
  // The handler captures the pointer, not the values, so a colour changed after attaching is used
  // by the next descriptor created.
  SetHighlighterSetupHandler(
      [options](TCustomHighlighter* highlighter) { options->ApplyToHighlighter(highlighter); });
}
