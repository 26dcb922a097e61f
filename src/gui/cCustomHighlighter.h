#pragma once
// Editor-neutral descriptions of syntax highlighters and the text exporters that use them.
//
// A highlighter descriptor (TCustomHighlighter and one subclass per language) owns a named list of
// text attributes (colours, font style, and flags that take the colours of the "Default" attribute
// instead), tells its listeners when an attribute or the SQL word lists change, and can be copied
// from another descriptor. Editor frames never hand colours straight to the editor control: they
// map a descriptor onto a lexer of the control (cSynEditHighlighterImplementation.h). Options pages
// walk the attributes by index.
//
// Contract:
// - Descriptors are made through their class reference (HighlighterClassByKind(kind).Create() or
//   NewHighlighter<T>()), which creates the attributes and sets the class's default colours; a
//   class reference then hands the descriptor to the installed setup handler (the user's colours).
// - The attributes-changed notifier fires once per change, or once on the EndUpdate that closes an
//   update bracket; the words-changed notifier fires on every SetWords, bracket or not.
// - Colours are TColor values; clNone and clDefaultColor mean "no colour of its own".
//
// A text exporter turns lines into a formatted document with a descriptor's colours; callers run
// SetFont, set the lines, Export, SaveTo(stream).
//
// GUI thread only; nothing here holds secrets.
//
//   auto sql = NewHighlighter<TSQLHighlighter>();
//   sql->GetAttributesChangedNotifier()->Subscribe(TNotifyEvent::Bind<&TMyView::Repaint>(view));
//   sql->SetWords("sqlDB2", reserved, functions, dataTypes);

#include "uColors.h"
#include "uCoreObject.h"
#include "uCoreObjectList.h"
#include "uMultiNotifier.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;

// "Use whatever the drawing side uses by default" (0x20000000).
inline constexpr TColor clDefaultColor = TColor::FromValue(0x20000000u);

class TTextAttribute : public TCoreObject {
  VG_CLASS(TTextAttribute, TCoreObject)
 public:
  // Colours 0 (black), no style, both flags off.
  explicit TTextAttribute(const QString& name);
  ~TTextAttribute() override;

  TColor GetBackground() const { return FBackground; }
  void SetBackground(TColor value);
  TColor GetForeground() const { return FForeground; }
  void SetForeground(TColor value);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles value);
  const QString& GetName() const { return FName; }
  // When set, the background (foreground) of the descriptor's "Default" attribute is used.
  bool GetUseDefaultBackground() const { return FUseDefaultBackground; }
  void SetUseDefaultBackground(bool value) { FUseDefaultBackground = value; }
  bool GetUseDefaultForeground() const { return FUseDefaultForeground; }
  void SetUseDefaultForeground(bool value) { FUseDefaultForeground = value; }

  // From another attribute: both flags, then the colours and the style through their setters;
  // any other source is ignored.
  virtual void Assign(TObject* source);
  // Fires the change notifier.
  virtual void Changed();
  TMultiNotifier* GetChangeNotifier() { return &FChangeNotifier; }

 private:
  TColor FBackground;
  TColor FForeground;
  TFontStyles FStyle;
  QString FName;
  bool FUseDefaultBackground = false;
  bool FUseDefaultForeground = false;
  TMultiNotifier FChangeNotifier;
};

// The highlighter kinds; the numbers are those the text editors store (3 and 5 are unused).
enum THighlighterKind {
  hkSQL = 0,
  hkXML = 1,
  hkJava = 2,
  hkVBScript = 3,
  hkJScript = 4,
  hkCmdBatch = 5,
  hkPHP = 6,
  hkCSS = 7,
  hkUnixShellScript = 8,
  hkINI = 9,
  hkPlainText = 10,
  hkHTML = 11
};

class TCustomHighlighter;
// The class reference of descriptors; Create() gives a ready descriptor (attributes and defaults).
class TCustomHighlighterClass {
 public:
  using Factory = TCustomHighlighter* (*)();
  constexpr TCustomHighlighterClass() = default;
  constexpr TCustomHighlighterClass(const TClass* info, Factory create) : FInfo(info), FCreate(create) {}
  template <typename T>
  static TCustomHighlighterClass Of();
  explicit operator bool() const { return FInfo != nullptr; }
  const TClass* Info() const { return FInfo; }
  std::unique_ptr<TCustomHighlighter> Create() const;
  bool operator==(const TCustomHighlighterClass& other) const { return FInfo == other.FInfo; }

 private:
  const TClass* FInfo = nullptr;
  Factory FCreate = nullptr;
};

class TCustomHighlighter : public TObject {
  VG_CLASS(TCustomHighlighter, TObject)
 public:
  TCustomHighlighter();
  ~TCustomHighlighter() override;

  // Creates the attributes and sets the defaults; the class reference runs it after construction.
  void Initialize();

  virtual QString GetLanguageName() const = 0;
  // The common attributes "Default", "Selected", "Symbol", "Comment", "Text", in that order.
  virtual void CreateAttributes();
  // The class's default colours and styles.
  virtual void ResetDefaults();
  // Copies the common attributes; subclasses add theirs when the source is of their class.
  virtual void AssignAttributes(TCustomHighlighter* source);
  // hkPlainText in the base.
  virtual int GetKind() const { return hkPlainText; }
  // From another descriptor: AssignAttributes inside an update bracket (closed also on failure);
  // any other source is refused with the assignment error.
  virtual void Assign(TObject* source);

  // A new attribute appended to the list; its changes make the descriptor Changed.
  TTextAttribute* AddAttribute(const QString& name);
  int AttributeCount() const { return FAttributes.Count(); }
  TTextAttribute* Attributes(int index);
  // The attribute of that name; null when none.
  TTextAttribute* FindAttribute(const QString& name);

  void BeginUpdate() { ++FUpdateCount; }
  // Closes a bracket and calls Changed.
  void EndUpdate();
  // Fires the attributes-changed notifier unless an update bracket is open.
  void Changed();
  // Fires the words-changed notifier.
  void WordsChanged();
  bool GetLinksEnabled() const { return FLinksEnabled; }
  void SetLinksEnabled(bool value);

  TMultiNotifier* GetAttributesChangedNotifier() { return &FAttributesChanged; }
  TMultiNotifier* GetWordsChangedNotifier() { return &FWordsChanged; }

  TTextAttribute* GetDefault() const { return FDefault; }
  TTextAttribute* GetSelected() const { return FSelected; }
  TTextAttribute* GetText() const { return FText; }
  TTextAttribute* GetSymbol() const { return FSymbol; }
  TTextAttribute* GetComment() const { return FComment; }

 protected:
  // Sets the five values of an attribute (without notifications counting: used by ResetDefaults).
  static void SetAttribute(TTextAttribute* attribute, TColor foreground, TColor background,
                           bool useDefaultBackground, bool useDefaultForeground, TFontStyles style);

 private:
  void AttributeChanged(TObject* sender);

  TCoreObjectList FAttributes;
  TMultiNotifier FAttributesChanged;
  bool FLinksEnabled = true;
  TMultiNotifier FWordsChanged;
  int FUpdateCount = 0;
  TTextAttribute* FDefault = nullptr;
  TTextAttribute* FSelected = nullptr;
  TTextAttribute* FText = nullptr;
  TTextAttribute* FSymbol = nullptr;
  TTextAttribute* FComment = nullptr;
};

template <typename T>
TCustomHighlighterClass TCustomHighlighterClass::Of() {
  static_assert(std::is_base_of_v<TCustomHighlighter, T>);
  return TCustomHighlighterClass(T::StaticClass(), []() -> TCustomHighlighter* { return new T(); });
}

// A ready descriptor of the class.
template <typename T>
std::unique_ptr<T> NewHighlighter() {
  auto highlighter = std::make_unique<T>();
  highlighter->Initialize();
  return highlighter;
}

class TSQLHighlighter : public TCustomHighlighter {
  VG_CLASS(TSQLHighlighter, TCustomHighlighter)
 public:
  QString GetLanguageName() const override { return QStringLiteral("SQL"); }
  void CreateAttributes() override;
  void ResetDefaults() override;
  void AssignAttributes(TCustomHighlighter* source) override;
  int GetKind() const override { return hkSQL; }

  // Stores the dialect name and the three comma-separated word lists and fires WordsChanged.
  void SetWords(const QString& dialect, const QString& reservedWords, const QString& functionNames,
                const QString& dataTypeNames);
  const QString& GetDialect() const { return FDialect; }
  const QString& GetReservedWords() const { return FReservedWords; }
  const QString& GetFunctionNames() const { return FFunctionNames; }
  const QString& GetDataTypeNames() const { return FDataTypeNames; }

  TTextAttribute* GetIdentifier() const { return FIdentifier; }
  TTextAttribute* GetLink() const { return FLink; }
  TTextAttribute* GetKeyword() const { return FKeyword; }
  TTextAttribute* GetNumber() const { return FNumber; }
  TTextAttribute* GetDataType() const { return FDataType; }

 private:
  QString FDialect;
  QString FReservedWords;
  QString FFunctionNames;
  QString FDataTypeNames;
  TTextAttribute* FIdentifier = nullptr;
  TTextAttribute* FLink = nullptr;
  TTextAttribute* FKeyword = nullptr;
  TTextAttribute* FNumber = nullptr;
  TTextAttribute* FDataType = nullptr;
};

class TXMLHighlighter : public TCustomHighlighter {
  VG_CLASS(TXMLHighlighter, TCustomHighlighter)
 public:
  QString GetLanguageName() const override { return QStringLiteral("XML"); }
  void CreateAttributes() override;
  // Sets every attribute itself (the common ones too).
  void ResetDefaults() override;
  void AssignAttributes(TCustomHighlighter* source) override;
  int GetKind() const override { return hkXML; }

  TTextAttribute* GetInstruction() const { return FInstruction; }
  TTextAttribute* GetAttributeValue() const { return FAttributeValue; }
  TTextAttribute* GetElement() const { return FElement; }
  TTextAttribute* GetAttribute() const { return FAttribute; }

 private:
  TTextAttribute* FInstruction = nullptr;
  TTextAttribute* FAttributeValue = nullptr;
  TTextAttribute* FElement = nullptr;
  TTextAttribute* FAttribute = nullptr;
};

class TPHPHighlighter : public TCustomHighlighter {
  VG_CLASS(TPHPHighlighter, TCustomHighlighter)
 public:
  QString GetLanguageName() const override { return QStringLiteral("PHP"); }
  void CreateAttributes() override;
  void ResetDefaults() override;
  void AssignAttributes(TCustomHighlighter* source) override;
  int GetKind() const override { return hkPHP; }

  TTextAttribute* GetIdentifier() const { return FIdentifier; }
  TTextAttribute* GetKeyWord() const { return FKeyWord; }
  TTextAttribute* GetNumber() const { return FNumber; }
  TTextAttribute* GetVariable() const { return FVariable; }

 private:
  TTextAttribute* FIdentifier = nullptr;
  TTextAttribute* FKeyWord = nullptr;
  TTextAttribute* FNumber = nullptr;
  TTextAttribute* FVariable = nullptr;
};

// The languages with the common attributes only.
#define VG_SIMPLE_HIGHLIGHTER(Name, Kind, Language)                               \
  class Name : public TCustomHighlighter {                                        \
    VG_CLASS(Name, TCustomHighlighter)                                            \
   public:                                                                        \
    QString GetLanguageName() const override { return QStringLiteral(Language); } \
    int GetKind() const override { return Kind; }                                 \
  };

VG_SIMPLE_HIGHLIGHTER(TJavaHighlighter, hkJava, "Java")
VG_SIMPLE_HIGHLIGHTER(TJScriptHighlighter, hkJScript, "JScript")
VG_SIMPLE_HIGHLIGHTER(TCSSHighlighter, hkCSS, "CSS")
VG_SIMPLE_HIGHLIGHTER(TUnixShellScriptHighlighter, hkUnixShellScript, "UnixShellScript")
VG_SIMPLE_HIGHLIGHTER(TINIHighlighter, hkINI, "INI")
VG_SIMPLE_HIGHLIGHTER(TPlainTextHighlighter, hkPlainText, "Plain text")
VG_SIMPLE_HIGHLIGHTER(THTMLHighlighter, hkHTML, "HTML")
#undef VG_SIMPLE_HIGHLIGHTER

// The descriptor class of a kind; any kind without a class of its own (3, 5, 10 and every other
// value) gives TPlainTextHighlighter.
TCustomHighlighterClass HighlighterClassByKind(int kind);

// What sets up each descriptor made through a class reference, after its class defaults: the
// user's colours, installed by the administration settings (AttachEditorOptions). An empty handler
// (the start) leaves the class defaults.
using THighlighterSetupHandler = std::function<void(TCustomHighlighter* highlighter)>;
void SetHighlighterSetupHandler(THighlighterSetupHandler handler);

// Turns lines into a formatted document with a descriptor's colours.
class TCustomTextExporter {
 public:
  TCustomTextExporter();
  virtual ~TCustomTextExporter();
  TCustomTextExporter(const TCustomTextExporter&) = delete;
  TCustomTextExporter& operator=(const TCustomTextExporter&) = delete;

  // "*.*".
  virtual QString GetDefaultFilter() const;
  // Copies the font.
  virtual void SetFont(const QFont& font);
  // Stores a different descriptor (not owned) and calls HighlighterChanged.
  virtual void SetHighlighter(TCustomHighlighter* highlighter);
  // Empty here.
  virtual void HighlighterChanged() {}
  // The exporter's class name.
  virtual QString GetFormatName() const;
  virtual void Clear() = 0;
  virtual void ExportLines() = 0;
  virtual void SaveToStream(QIODevice* stream) = 0;
  virtual const char* ClassName() const { return "TCustomTextExporter"; }

  // ExportLines.
  void Export();
  // SaveToStream; a missing stream is an internal error.
  void SaveTo(QIODevice* stream);

  TCustomHighlighter* GetHighlighter() const { return FHighlighter; }
  const QFont& GetFont() const { return FFont; }
  // The lines to export (not owned).
  void SetLines(const QStringList* lines) { FLines = lines; }
  const QStringList* GetLines() const { return FLines; }

 private:
  TCustomHighlighter* FHighlighter = nullptr;
  QFont FFont;
  const QStringList* FLines = nullptr;
};

class THTMLExporter : public TCustomTextExporter {
 public:
  // "*.html".
  QString GetDefaultFilter() const override;
  // Prepares the exporter's style table from the descriptor's attributes.
  virtual void EnumAttributes() = 0;
  const char* ClassName() const override { return "THTMLExporter"; }
};

// The class reference of HTML exporters (the form manager names the program's).
using THTMLExporterClass = std::unique_ptr<THTMLExporter> (*)();
