/*
 * Keeps named sets of colours and font styles per language, reports changes to them, and holds the
 * common part of the text exporters. A class reference picked by kind constructs a descriptor,
 * which creates its attributes, then sets their defaults, and last passes through the installed
 * setup handler. An attribute's change travels through its own notifier to the owning descriptor,
 * which passes it on unless an update bracket is open. SQL word lists have a separate notifier
 * that ignores brackets. Subclasses extend creation, defaults and copying by running the common
 * step first, except that the XML defaults replace it.
 */
#include "cCustomHighlighter.h"

#include "GUIStandards.h"
#include "uException.h"

#include <QIODevice>

// --- TTextAttribute ---

TTextAttribute::TTextAttribute(const QString& name) : FName(name), FChangeNotifier(this) {}

TTextAttribute::~TTextAttribute() = default;

// An equal value returns early, so listeners hear only real changes; the new value is stored
// first, so they can read it back.
void TTextAttribute::SetBackground(TColor value) {
  if (FBackground == value) return;
  FBackground = value;
  Changed();
}

void TTextAttribute::SetForeground(TColor value) {
  if (FForeground == value) return;
  FForeground = value;
  Changed();
}

void TTextAttribute::SetStyle(TFontStyles value) {
  if (FStyle == value) return;
  FStyle = value;
  Changed();
}

// The flags are plain stores that notify no one, so they go first: a listener run by the first
// colour setter already sees them.
void TTextAttribute::Assign(TObject* source) {
  auto* other = dynamic_cast<TTextAttribute*>(source);
  if (!other) return;
  FUseDefaultForeground = other->FUseDefaultForeground;
  FUseDefaultBackground = other->FUseDefaultBackground;
  SetBackground(other->FBackground);
  SetForeground(other->FForeground);
  SetStyle(other->FStyle);
}

void TTextAttribute::Changed() {
  FChangeNotifier.Notify();
}

// --- TCustomHighlighterClass ---

namespace {
// A function-local static is built on first use, so a handler can be installed even during static
// initialisation.
THighlighterSetupHandler& SetupHandler() {
  static THighlighterSetupHandler handler;
  return handler;
}
}  // namespace

// Replaces the previous handler and affects only descriptors created afterwards.
void SetHighlighterSetupHandler(THighlighterSetupHandler handler) {
  SetupHandler() = std::move(handler);
}

// Initialize runs after construction because virtual calls made inside the base constructor would
// not reach the subclass. The pointer is owned before that, so an exception in Initialize or the
// handler frees the descriptor.
std::unique_ptr<TCustomHighlighter> TCustomHighlighterClass::Create() const {
  VG_ASSERT(FCreate != nullptr, "cCustomHighlighter: highlighter class is not assigned");
  std::unique_ptr<TCustomHighlighter> highlighter(FCreate());
  highlighter->Initialize();
  // Calling an empty std::function throws, hence the test. The handler runs last so that its
  // colours win over the class defaults.
  if (SetupHandler()) SetupHandler()(highlighter.get());
  return highlighter;
}

// --- TCustomHighlighter ---

TCustomHighlighter::TCustomHighlighter() : FAttributes(true), FAttributesChanged(this), FWordsChanged(this) {}

// Runs while the attribute list still exists; the binding must equal the one AddAttribute
// subscribed.
TCustomHighlighter::~TCustomHighlighter() {
  for (int i = 0; i < FAttributes.Count(); ++i)
    Attributes(i)->GetChangeNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TCustomHighlighter::AttributeChanged>(this));
}

// The order matters: ResetDefaults dereferences the pointers that CreateAttributes sets. A second
// call would append a second set of attributes.
void TCustomHighlighter::Initialize() {
  CreateAttributes();
  ResetDefaults();
}

// Creation order is index order. Subclasses call this first, so the common attributes hold indexes
// 0 to 4 and, for SQL, "Identifier" gets 5.
void TCustomHighlighter::CreateAttributes() {
  FDefault = AddAttribute(QStringLiteral("Default"));
  FDefault->SetForeground(clDefaultColor);
  FDefault->SetBackground(clWindow);
  FSelected = AddAttribute(QStringLiteral("Selected"));
  FSelected->SetForeground(clWindow);
  FSelected->SetBackground(clDefaultColor);
  FSymbol = AddAttribute(QStringLiteral("Symbol"));
  FComment = AddAttribute(QStringLiteral("Comment"));
  FText = AddAttribute(QStringLiteral("Text"));
}

// Colours are passed foreground first, but the flags background first. For example, true, false on
// the comment attribute means the default background with its own navy foreground.
void TCustomHighlighter::SetAttribute(TTextAttribute* attribute, TColor foreground, TColor background,
                                      bool useDefaultBackground, bool useDefaultForeground,
                                      TFontStyles style) {
  attribute->SetForeground(foreground);
  attribute->SetBackground(background);
  attribute->SetUseDefaultBackground(useDefaultBackground);
  attribute->SetUseDefaultForeground(useDefaultForeground);
  attribute->SetStyle(style);
}

void TCustomHighlighter::ResetDefaults() {
  SetAttribute(FDefault, clWindowText, clWindow, false, false, {});
  SetAttribute(FSelected, clWindow, clHighlight, false, false, {});
  SetAttribute(FSymbol, clWindowText, clWindow, true, true, fsBold);
  SetAttribute(FComment, clNavy, clWindow, true, false, fsItalic);
  SetAttribute(FText, clWindowText, clWindow, false, false, {});
}

void TCustomHighlighter::AssignAttributes(TCustomHighlighter* source) {
  FDefault->Assign(source->FDefault);
  FSelected->Assign(source->FSelected);
  FText->Assign(source->FText);
  FSymbol->Assign(source->FSymbol);
  FComment->Assign(source->FComment);
}

// A null source also fails the cast and is refused. With the count going from 0 to 1, each copied
// attribute's change stays silent, and EndUpdate then fires once, even when nothing differed.
void TCustomHighlighter::Assign(TObject* source) {
  auto* other = dynamic_cast<TCustomHighlighter*>(source);
  if (!other) RaiseAssignError(source, this);
  BeginUpdate();
  try {
    AssignAttributes(other);
  } catch (...) {
    // Without this the count would stay raised and the notifier silent for good. Attributes copied
    // before the failure keep their new values.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The list keeps the attribute, so callers must not delete the returned pointer. Names are not
// checked for duplicates.
TTextAttribute* TCustomHighlighter::AddAttribute(const QString& name) {
  auto* attribute = new TTextAttribute(name);
  FAttributes.Add(attribute);
  attribute->GetChangeNotifier()->Subscribe(TNotifyEvent::Bind<&TCustomHighlighter::AttributeChanged>(this));
  return attribute;
}

TTextAttribute* TCustomHighlighter::Attributes(int index) {
  return static_cast<TTextAttribute*>(FAttributes.GetItem(index));
}

// The match is exact and case-sensitive: SQL has "Keyword" but PHP has "KeyWord". With duplicates
// the first one added wins.
TTextAttribute* TCustomHighlighter::FindAttribute(const QString& name) {
  for (int i = 0; i < FAttributes.Count(); ++i)
    if (Attributes(i)->GetName() == name) return Attributes(i);
  return nullptr;
}

// Brackets nest: closing from 2 to 1 is silent, from 1 to 0 fires. Each call needs its own
// BeginUpdate; an extra one leaves -1, and the next bracket would then reach only 0 and suppress
// nothing.
void TCustomHighlighter::EndUpdate() {
  --FUpdateCount;
  Changed();
}

void TCustomHighlighter::Changed() {
  if (FUpdateCount > 0) return;
  FAttributesChanged.Notify();
}

void TCustomHighlighter::WordsChanged() {
  FWordsChanged.Notify();
}

// Reported through the attributes-changed notifier, so its listeners must not assume that a colour
// changed.
void TCustomHighlighter::SetLinksEnabled(bool value) {
  if (FLinksEnabled == value) return;
  FLinksEnabled = value;
  Changed();
}

void TCustomHighlighter::AttributeChanged(TObject*) {
  Changed();
}

// --- TSQLHighlighter ---

void TSQLHighlighter::CreateAttributes() {
  TCustomHighlighter::CreateAttributes();
  FIdentifier = AddAttribute(QStringLiteral("Identifier"));
  FLink = AddAttribute(QStringLiteral("Link"));
  FKeyword = AddAttribute(QStringLiteral("Keyword"));
  FNumber = AddAttribute(QStringLiteral("Number"));
  FDataType = AddAttribute(QStringLiteral("Data type"));
}

void TSQLHighlighter::ResetDefaults() {
  TCustomHighlighter::ResetDefaults();
  SetAttribute(FNumber, clWindowText, clWindow, true, true, {});
  SetAttribute(FKeyword, clWindowText, clWindow, true, true, fsBold);
  SetAttribute(FIdentifier, clWindowText, clWindow, true, true, {});
  SetAttribute(FLink, GetLinkColor(), clWindow, true, false, fsUnderline);
  // With both flags off, data types keep these colours even when "Default" is recoloured, unlike
  // keywords.
  SetAttribute(FDataType, clWindowText, clWindow, false, false, fsBold);
}

// A source of another class gives only the common attributes; the word lists then stay as they
// were.
void TSQLHighlighter::AssignAttributes(TCustomHighlighter* source) {
  TCustomHighlighter::AssignAttributes(source);
  auto* other = dynamic_cast<TSQLHighlighter*>(source);
  if (!other) return;
  FIdentifier->Assign(other->FIdentifier);
  FLink->Assign(other->FLink);
  FKeyword->Assign(other->FKeyword);
  FNumber->Assign(other->FNumber);
  FDataType->Assign(other->FDataType);
  // Fires the words notifier inside Assign's bracket, so its listeners run before the attributes
  // notification, with the colours already copied.
  SetWords(other->FDialect, other->FReservedWords, other->FFunctionNames, other->FDataTypeNames);
}

// All four values are stored before notifying, so a listener never sees a mixed set. Equal values
// notify too.
void TSQLHighlighter::SetWords(const QString& dialect, const QString& reservedWords,
                               const QString& functionNames, const QString& dataTypeNames) {
  FDialect = dialect;
  FReservedWords = reservedWords;
  FFunctionNames = functionNames;
  FDataTypeNames = dataTypeNames;
  WordsChanged();
}

// --- TXMLHighlighter ---

void TXMLHighlighter::CreateAttributes() {
  TCustomHighlighter::CreateAttributes();
  FInstruction = AddAttribute(QStringLiteral("Instruction"));
  FAttributeValue = AddAttribute(QStringLiteral("Attribute value"));
  FElement = AddAttribute(QStringLiteral("Element"));
  FAttribute = AddAttribute(QStringLiteral("Attribute"));
}

// The base version is not called, so a new common attribute needs its default here as well.
// "Default" gets real colours because the attributes with a flag set take theirs from it.
void TXMLHighlighter::ResetDefaults() {
  SetAttribute(GetDefault(), clWindowText, clWindow, false, false, {});
  SetAttribute(GetSelected(), clWindow, clHighlight, false, false, {});
  SetAttribute(GetSymbol(), clBlue, clNone, true, false, {});
  SetAttribute(GetComment(), clGrayText, clNone, false, false, fsBold | fsItalic);
  SetAttribute(GetText(), clNone, clNone, true, true, fsBold);
  SetAttribute(FAttributeValue, clNavy, clNone, true, false, fsBold);
  SetAttribute(FElement, clMaroon, clNone, true, false, fsBold);
  SetAttribute(FInstruction, clBlue, clNone, true, false, {});
  SetAttribute(FAttribute, clMaroon, clNone, true, false, {});
}

void TXMLHighlighter::AssignAttributes(TCustomHighlighter* source) {
  TCustomHighlighter::AssignAttributes(source);
  auto* other = dynamic_cast<TXMLHighlighter*>(source);
  if (!other) return;
  FInstruction->Assign(other->FInstruction);
  FAttributeValue->Assign(other->FAttributeValue);
  FElement->Assign(other->FElement);
  FAttribute->Assign(other->FAttribute);
}

// --- TPHPHighlighter ---

void TPHPHighlighter::CreateAttributes() {
  TCustomHighlighter::CreateAttributes();
  FIdentifier = AddAttribute(QStringLiteral("Identifier"));
  FKeyWord = AddAttribute(QStringLiteral("KeyWord"));
  FNumber = AddAttribute(QStringLiteral("Number"));
  FVariable = AddAttribute(QStringLiteral("Variable"));
}

void TPHPHighlighter::ResetDefaults() {
  TCustomHighlighter::ResetDefaults();
  SetAttribute(FIdentifier, clWindowText, clWindow, true, true, {});
  // The red is kept but not shown while the default foreground is used.
  SetAttribute(FNumber, clRed, clWindow, true, true, {});
  SetAttribute(FVariable, clWindowText, clWindow, true, true, {});
  SetAttribute(FKeyWord, clWindowText, clWindow, true, true, fsBold);
}

// Copying goes by class, not by name: an SQL source leaves "Identifier" and "Number" here
// untouched, though it has attributes of the same names.
void TPHPHighlighter::AssignAttributes(TCustomHighlighter* source) {
  TCustomHighlighter::AssignAttributes(source);
  auto* other = dynamic_cast<TPHPHighlighter*>(source);
  if (!other) return;
  FIdentifier->Assign(other->FIdentifier);
  FKeyWord->Assign(other->FKeyWord);
  FNumber->Assign(other->FNumber);
  FVariable->Assign(other->FVariable);
}

// Only picks the class reference; nothing is constructed until Create. A kind added without a case
// here silently becomes plain text.
TCustomHighlighterClass HighlighterClassByKind(int kind) {
  switch (kind) {
    case hkSQL:
      return TCustomHighlighterClass::Of<TSQLHighlighter>();
    case hkXML:
      return TCustomHighlighterClass::Of<TXMLHighlighter>();
    case hkJava:
      return TCustomHighlighterClass::Of<TJavaHighlighter>();
    case hkJScript:
      return TCustomHighlighterClass::Of<TJScriptHighlighter>();
    case hkPHP:
      return TCustomHighlighterClass::Of<TPHPHighlighter>();
    case hkCSS:
      return TCustomHighlighterClass::Of<TCSSHighlighter>();
    case hkUnixShellScript:
      return TCustomHighlighterClass::Of<TUnixShellScriptHighlighter>();
    case hkINI:
      return TCustomHighlighterClass::Of<TINIHighlighter>();
    case hkHTML:
      return TCustomHighlighterClass::Of<THTMLHighlighter>();
    default:
      return TCustomHighlighterClass::Of<TPlainTextHighlighter>();
  }
}

// --- TCustomTextExporter ---

TCustomTextExporter::TCustomTextExporter() = default;

TCustomTextExporter::~TCustomTextExporter() = default;

QString TCustomTextExporter::GetDefaultFilter() const {
  return QStringLiteral("*.*");
}

void TCustomTextExporter::SetFont(const QFont& font) {
  FFont = font;
}

// Compares pointers only, so setting the same descriptor again after its colours changed does not
// call HighlighterChanged. Null is stored like any other value, and the descriptor must outlive
// its use here.
void TCustomTextExporter::SetHighlighter(TCustomHighlighter* highlighter) {
  if (FHighlighter == highlighter) return;
  FHighlighter = highlighter;
  HighlighterChanged();
}

// ClassName is virtual, so a subclass that overrides it changes the format name too.
QString TCustomTextExporter::GetFormatName() const {
  return QString::fromLatin1(ClassName());
}

void TCustomTextExporter::Export() {
  ExportLines();
}

// The stream remains the caller's: it is neither opened nor closed here.
void TCustomTextExporter::SaveTo(QIODevice* stream) {
  VG_ASSERT(stream != nullptr, "cCustomTextExporter: no stream");
  SaveToStream(stream);
}

QString THTMLExporter::GetDefaultFilter() const {
  return QStringLiteral("*.html");
}
