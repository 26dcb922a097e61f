#pragma once
// The editor options of the administration GUI (the "Editor" group of TDBAOptions): general
// behaviour and display of every text editor, three colour sets (SQL, XML, PHP), code completion
// and code folding. They are stored like every option group (DBAOptions.h) under
// "Options\Editor".
//
// How the values reach the editors:
// - General and Display own the property objects the editor frames apply
//   (TEditorGeneralProperties, TEditorDisplayProperties): a value written through the group is in
//   the editors' object at once, with no copy in between.
// - A colour set copies itself into a highlighter descriptor (AssignTo): the common five
//   attributes into any descriptor, its own ones only into a descriptor of its language. The
//   descriptor then drives the editor's lexer colours. AttachEditorOptions makes every descriptor
//   the program creates from then on take the set of its kind, so a freshly opened editor shows
//   the current colours.
// - An attribute flagged UseDefForeground (UseDefBackground) takes the set's Default foreground
//   (background) instead of its own.
//
// Threads: the GUI thread. Secrets: none.
//
//   options->GetSQLSyn()->KeyAttr()->SetForeground(clRed);
//   AttachEditorOptions(options);
//   auto sql = HighlighterClassByKind(hkSQL).Create();  // keywords red

#include "CommonClasses.h"
#include "cCustomHighlighter.h"
#include "fruTextEditorImp.h"
#include "uColors.h"

#include <QFont>
#include <QString>

#include <memory>

namespace EditorKinds {
Q_NAMESPACE
// The font style of an attribute, stored by these names.
enum TAttributeFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TAttributeFontStyles, TAttributeFontStyle)
Q_FLAG_NS(TAttributeFontStyles)
}  // namespace EditorKinds
Q_DECLARE_OPERATORS_FOR_FLAGS(EditorKinds::TAttributeFontStyles)

// How code completion writes the words it inserts.
enum TEditorCodeCase { ccLower, ccUpper, ccFirstUpper };

// One token kind's colours and font style.
class TEditorColorAttribute : public TPersistent {
  Q_OBJECT
  VG_CLASS(TEditorColorAttribute, TPersistent)
  Q_PROPERTY(bool UseDefForeground MEMBER UseDefForeground)
  Q_PROPERTY(bool UseDefBackground MEMBER UseDefBackground)
  Q_PROPERTY(uint Background READ GetBackgroundValue WRITE SetBackgroundValue)
  Q_PROPERTY(uint Foreground READ GetForegroundValue WRITE SetForegroundValue)
  Q_PROPERTY(EditorKinds::TAttributeFontStyles Style READ GetStoredStyle WRITE SetStoredStyle)
 public:
  Q_INVOKABLE explicit TEditorColorAttribute(QObject* parent = nullptr);
  TEditorColorAttribute(const QString& caption, QObject* parent);
  ~TEditorColorAttribute() override;

  // The name the highlighter option page shows.
  const QString& GetCaption() const { return FCaption; }
  TColor GetForeground() const { return Foreground; }
  void SetForeground(TColor value) { Foreground = value; }
  TColor GetBackground() const { return Background; }
  void SetBackground(TColor value) { Background = value; }
  TFontStyles GetStyle() const { return Style; }
  void SetStyle(TFontStyles value) { Style = value; }
  // All five values at once.
  void Set(TColor foreground, TColor background, TFontStyles style, bool useDefForeground,
           bool useDefBackground);

  // From another attribute: the five values.
  void Assign(const TPersistent* source) override;
  // The five values of a descriptor's attribute.
  void AssignFromText(const TTextAttribute* source);
  // Into a descriptor's attribute: the flags and style as they are, each colour the default
  // attribute's when its flag is set.
  void AssignToText(TTextAttribute* target, const TEditorColorAttribute* defaultAttr) const;

  uint GetBackgroundValue() const { return Background.Value(); }
  void SetBackgroundValue(uint value) { Background = TColor::FromValue(value); }
  uint GetForegroundValue() const { return Foreground.Value(); }
  void SetForegroundValue(uint value) { Foreground = TColor::FromValue(value); }
  EditorKinds::TAttributeFontStyles GetStoredStyle() const;
  void SetStoredStyle(EditorKinds::TAttributeFontStyles value);

  bool UseDefForeground = false;
  bool UseDefBackground = false;
  TColor Background;
  TColor Foreground;
  TFontStyles Style;

 private:
  QString FCaption;
};

// A colour set: the five attributes every language has.
class TEditorSyn : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TEditorSyn, TSettingGroup)
  Q_PROPERTY(TEditorColorAttribute* DefaultAttr READ GetDefaultAttr CONSTANT)
  Q_PROPERTY(TEditorColorAttribute* CommentAttr READ GetCommentAttr CONSTANT)
  Q_PROPERTY(TEditorColorAttribute* StringAttr READ GetStringAttr CONSTANT)
  Q_PROPERTY(TEditorColorAttribute* SymbolAttr READ GetSymbolAttr CONSTANT)
  Q_PROPERTY(TEditorColorAttribute* SelectedAttr READ GetSelectedAttr CONSTANT)
 public:
  Q_INVOKABLE explicit TEditorSyn(QObject* parent = nullptr);
  ~TEditorSyn() override;

  TEditorColorAttribute* GetDefaultAttr() const { return FDefaultAttr.get(); }
  TEditorColorAttribute* GetStringAttr() const { return FStringAttr.get(); }
  TEditorColorAttribute* GetSymbolAttr() const { return FSymbolAttr.get(); }
  TEditorColorAttribute* GetCommentAttr() const { return FCommentAttr.get(); }
  TEditorColorAttribute* GetSelectedAttr() const { return FSelectedAttr.get(); }

  // The SQL and PHP defaults of the five attributes (the XML set has its own).
  void SetDefaults() override;
  // From another set: the attributes of the same name; a subclass copies its own only from its
  // own class. Any other source is refused.
  void Assign(const TPersistent* source) override;
  // From a descriptor: the common attributes (all five values), then a subclass's own from a
  // descriptor of its language.
  virtual void AssignFromHighlighter(TCustomHighlighter* source);
  // Into a descriptor, inside its update bracket: the common attributes, then a subclass's own
  // when the descriptor is of its language.
  virtual void AssignToHighlighter(TCustomHighlighter* target) const;

 protected:
  void SetCommonDefaults();
  // Copies one attribute into a descriptor's, resolving the UseDef flags against DefaultAttr.
  void CopyInto(const TEditorColorAttribute* attribute, TTextAttribute* target) const;

 private:
  std::unique_ptr<TEditorColorAttribute> FDefaultAttr;
  std::unique_ptr<TEditorColorAttribute> FStringAttr;
  std::unique_ptr<TEditorColorAttribute> FSymbolAttr;
  std::unique_ptr<TEditorColorAttribute> FCommentAttr;
  std::unique_ptr<TEditorColorAttribute> FSelectedAttr;
};

class TEditorSQLSyn : public TEditorSyn {
  Q_OBJECT
  VG_CLASS(TEditorSQLSyn, TEditorSyn)
  Q_PROPERTY(TEditorColorAttribute* IdentifierAttr READ GetIdentifierAttr CONSTANT)
  Q_PROPERTY(TEditorColorAttribute* KeyAttr READ GetKeyAttr CONSTANT)
  Q_PROPERTY(TEditorColorAttribute* LinkAttr READ GetLinkAttr CONSTANT)
  Q_PROPERTY(TEditorColorAttribute* NumberAttr READ GetNumberAttr CONSTANT)
  Q_PROPERTY(TEditorColorAttribute* DataTypeAttr READ GetDataTypeAttr CONSTANT)
 public:
  Q_INVOKABLE explicit TEditorSQLSyn(QObject* parent = nullptr);
  ~TEditorSQLSyn() override;

  TEditorColorAttribute* GetNumberAttr() const { return FNumberAttr.get(); }
  TEditorColorAttribute* GetKeyAttr() const { return FKeyAttr.get(); }
  TEditorColorAttribute* GetIdentifierAttr() const { return FIdentifierAttr.get(); }
  TEditorColorAttribute* GetLinkAttr() const { return FLinkAttr.get(); }
  TEditorColorAttribute* GetDataTypeAttr() const { return FDataTypeAttr.get(); }

  void SetDefaults() override;
  void Assign(const TPersistent* source) override;
  void AssignFromHighlighter(TCustomHighlighter* source) override;
  void AssignToHighlighter(TCustomHighlighter* target) const override;

 private:
  std::unique_ptr<TEditorColorAttribute> FNumberAttr;
  std::unique_ptr<TEditorColorAttribute> FKeyAttr;
  std::unique_ptr<TEditorColorAttribute> FIdentifierAttr;
  std::unique_ptr<TEditorColorAttribute> FLinkAttr;
  std::unique_ptr<TEditorColorAttribute> FDataTypeAttr;
};

class TEditorXMLSyn : public TEditorSyn {
  Q_OBJECT
  VG_CLASS(TEditorXMLSyn, TEditorSyn)
  Q_PROPERTY(TEditorColorAttribute* AttributeAttr READ GetAttributeAttr CONSTANT)
  Q_PROPERTY(TEditorColorAttribute* AttrValueAttr READ GetAttrValueAttr CONSTANT)
  Q_PROPERTY(TEditorColorAttribute* ElementAttr READ GetElementAttr CONSTANT)
  Q_PROPERTY(TEditorColorAttribute* InstructAttr READ GetInstructAttr CONSTANT)
 public:
  Q_INVOKABLE explicit TEditorXMLSyn(QObject* parent = nullptr);
  ~TEditorXMLSyn() override;

  TEditorColorAttribute* GetInstructAttr() const { return FInstructAttr.get(); }
  TEditorColorAttribute* GetAttrValueAttr() const { return FAttrValueAttr.get(); }
  TEditorColorAttribute* GetElementAttr() const { return FElementAttr.get(); }
  TEditorColorAttribute* GetAttributeAttr() const { return FAttributeAttr.get(); }

  // Defaults of its own for all nine attributes.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;
  void AssignFromHighlighter(TCustomHighlighter* source) override;
  void AssignToHighlighter(TCustomHighlighter* target) const override;

 private:
  std::unique_ptr<TEditorColorAttribute> FInstructAttr;
  std::unique_ptr<TEditorColorAttribute> FAttrValueAttr;
  std::unique_ptr<TEditorColorAttribute> FElementAttr;
  std::unique_ptr<TEditorColorAttribute> FAttributeAttr;
};

class TEditorPHPSyn : public TEditorSyn {
  Q_OBJECT
  VG_CLASS(TEditorPHPSyn, TEditorSyn)
  Q_PROPERTY(TEditorColorAttribute* IdentifierAttr READ GetIdentifierAttr CONSTANT)
  Q_PROPERTY(TEditorColorAttribute* KeyWordAttr READ GetKeyWordAttr CONSTANT)
  Q_PROPERTY(TEditorColorAttribute* NumberAttr READ GetNumberAttr CONSTANT)
  Q_PROPERTY(TEditorColorAttribute* VariableAttr READ GetVariableAttr CONSTANT)
 public:
  Q_INVOKABLE explicit TEditorPHPSyn(QObject* parent = nullptr);
  ~TEditorPHPSyn() override;

  TEditorColorAttribute* GetKeyWordAttr() const { return FKeyWordAttr.get(); }
  TEditorColorAttribute* GetNumberAttr() const { return FNumberAttr.get(); }
  TEditorColorAttribute* GetVariableAttr() const { return FVariableAttr.get(); }
  TEditorColorAttribute* GetIdentifierAttr() const { return FIdentifierAttr.get(); }

  void SetDefaults() override;
  void Assign(const TPersistent* source) override;
  void AssignFromHighlighter(TCustomHighlighter* source) override;
  void AssignToHighlighter(TCustomHighlighter* target) const override;

 private:
  std::unique_ptr<TEditorColorAttribute> FKeyWordAttr;
  std::unique_ptr<TEditorColorAttribute> FNumberAttr;
  std::unique_ptr<TEditorColorAttribute> FVariableAttr;
  std::unique_ptr<TEditorColorAttribute> FIdentifierAttr;
};

// General editing behaviour; every value lives in the editors' general-properties object.
class TEditorGeneral : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TEditorGeneral, TSettingGroup)
  Q_PROPERTY(bool AutoIndent READ GetAutoIndent WRITE SetAutoIndent)
  Q_PROPERTY(bool InsertMode READ GetInsertMode WRITE SetInsertMode)
  Q_PROPERTY(bool SyntaxHighlight READ GetSyntaxHighlight WRITE SetSyntaxHighlight)
  Q_PROPERTY(bool ShowHyperlinks READ GetShowHyperlinks WRITE SetShowHyperlinks)
  Q_PROPERTY(bool ShowLineNums READ GetShowLineNums WRITE SetShowLineNums)
  Q_PROPERTY(bool SmartTabs READ GetSmartTabs WRITE SetSmartTabs)
  Q_PROPERTY(int TabStops READ GetTabStops WRITE SetTabStops)
  Q_PROPERTY(int UndoLimit READ GetUndoLimit WRITE SetUndoLimit)
  Q_PROPERTY(bool TabsToSpaces READ GetTabsToSpaces WRITE SetTabsToSpaces)
  Q_PROPERTY(bool ShowSpecialChars READ GetShowSpecialChars WRITE SetShowSpecialChars)
 public:
  Q_INVOKABLE explicit TEditorGeneral(QObject* parent = nullptr);
  ~TEditorGeneral() override;
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  // The object the editor frames apply (owned).
  TEditorGeneralProperties* GetPropertyObject() const { return FProperties.get(); }

  bool GetAutoIndent() const { return FProperties->AutoIndent; }
  void SetAutoIndent(bool value) { FProperties->AutoIndent = value; }
  bool GetInsertMode() const { return FProperties->InsertMode; }
  void SetInsertMode(bool value) { FProperties->InsertMode = value; }
  bool GetSyntaxHighlight() const { return FProperties->SyntaxHighlighting; }
  void SetSyntaxHighlight(bool value) { FProperties->SyntaxHighlighting = value; }
  bool GetShowHyperlinks() const { return FProperties->HighlightLinks; }
  void SetShowHyperlinks(bool value) { FProperties->HighlightLinks = value; }
  bool GetShowLineNums() const { return FProperties->ShowLineNumbers; }
  void SetShowLineNums(bool value) { FProperties->ShowLineNumbers = value; }
  bool GetSmartTabs() const { return FProperties->SmartTabs; }
  void SetSmartTabs(bool value) { FProperties->SmartTabs = value; }
  int GetTabStops() const { return FProperties->TabWidth; }
  void SetTabStops(int value) { FProperties->TabWidth = value; }
  int GetUndoLimit() const { return FProperties->MaxUndo; }
  void SetUndoLimit(int value) { FProperties->MaxUndo = value; }
  bool GetTabsToSpaces() const { return FProperties->TabsToSpaces; }
  void SetTabsToSpaces(bool value) { FProperties->TabsToSpaces = value; }
  bool GetShowSpecialChars() const { return FProperties->ShowSpecialChars; }
  void SetShowSpecialChars(bool value) { FProperties->ShowSpecialChars = value; }

 private:
  std::unique_ptr<TEditorGeneralProperties> FProperties;
};

// The editor font as it is stored: its family, point size and style.
class TEditorFont : public TPersistent {
  Q_OBJECT
  VG_CLASS(TEditorFont, TPersistent)
  Q_PROPERTY(QString Name READ GetName WRITE SetName)
  Q_PROPERTY(int Size READ GetSize WRITE SetSize)
  Q_PROPERTY(EditorKinds::TAttributeFontStyles Style READ GetStyle WRITE SetStyle)
 public:
  // Reads and writes the given font (not owned).
  explicit TEditorFont(QFont* font, QObject* parent = nullptr);
  ~TEditorFont() override;

  QString GetName() const { return FFont->family(); }
  void SetName(const QString& value);
  int GetSize() const { return FFont->pointSize(); }
  // Sizes below 1 are ignored.
  void SetSize(int value);
  EditorKinds::TAttributeFontStyles GetStyle() const;
  void SetStyle(EditorKinds::TAttributeFontStyles value);

 private:
  QFont* FFont;
};

// Display of the editors; every value lives in the editors' display-properties object.
class TEditorDisplay : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TEditorDisplay, TSettingGroup)
  Q_PROPERTY(bool VisibleRightMargin READ GetVisibleRightMargin WRITE SetVisibleRightMargin)
  Q_PROPERTY(bool VisibleGutter READ GetVisibleGutter WRITE SetVisibleGutter)
  Q_PROPERTY(int RightMargin READ GetRightMargin WRITE SetRightMargin)
  Q_PROPERTY(int GutterWidth READ GetGutterWidth WRITE SetGutterWidth)
  Q_PROPERTY(TEditorFont* EditorFont READ GetEditorFontGroup CONSTANT)
 public:
  Q_INVOKABLE explicit TEditorDisplay(QObject* parent = nullptr);
  ~TEditorDisplay() override;
  // Right margin shown at column 80, gutter of 20 pixels shown, "Courier New" 10 pt.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  TEditorDisplayProperties* GetPropertyObject() const { return FProperties.get(); }

  bool GetVisibleRightMargin() const { return FProperties->ShowRightEdge; }
  void SetVisibleRightMargin(bool value) { FProperties->ShowRightEdge = value; }
  bool GetVisibleGutter() const { return FProperties->GutterVisible; }
  void SetVisibleGutter(bool value) { FProperties->GutterVisible = value; }
  int GetRightMargin() const { return FProperties->RightEdge; }
  void SetRightMargin(int value) { FProperties->RightEdge = value; }
  int GetGutterWidth() const { return FProperties->GutterWidth; }
  void SetGutterWidth(int value) { FProperties->GutterWidth = value; }
  QFont GetEditorFont() const { return *FProperties->GetFont(); }
  // A null font leaves the font unchanged.
  void SetEditorFont(const QFont* value);
  TEditorFont* GetEditorFontGroup() const { return FEditorFont.get(); }

 private:
  std::unique_ptr<TEditorDisplayProperties> FProperties;
  std::unique_ptr<TEditorFont> FEditorFont;
};

class TEditorCodeInsight : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TEditorCodeInsight, TSettingGroup)
  Q_PROPERTY(bool CodeCompletion MEMBER CodeCompletion)
  Q_PROPERTY(int CodeDelay MEMBER CodeDelay)
  Q_PROPERTY(int CodeCase READ GetCodeCaseOrdinal WRITE SetCodeCaseOrdinal)
 public:
  Q_INVOKABLE explicit TEditorCodeInsight(QObject* parent = nullptr);
  ~TEditorCodeInsight() override;
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  int GetCodeCaseOrdinal() const { return CodeCase; }
  // An ordinal outside the enumeration reads as upper case.
  void SetCodeCaseOrdinal(int value);

  bool CodeCompletion = false;
  // Milliseconds before the completion list opens.
  int CodeDelay = 0;
  TEditorCodeCase CodeCase = ccLower;
};

class TEditorCodeFolding : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TEditorCodeFolding, TSettingGroup)
  Q_PROPERTY(bool Enabled MEMBER Enabled)
  Q_PROPERTY(uint LineColor READ GetLineColorValue WRITE SetLineColorValue)
  Q_PROPERTY(uint HintBackColor READ GetHintBackColorValue WRITE SetHintBackColorValue)
  Q_PROPERTY(uint HintFontColor READ GetHintFontColorValue WRITE SetHintFontColorValue)
 public:
  Q_INVOKABLE explicit TEditorCodeFolding(QObject* parent = nullptr);
  ~TEditorCodeFolding() override;
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  uint GetLineColorValue() const { return LineColor.Value(); }
  void SetLineColorValue(uint value) { LineColor = TColor::FromValue(value); }
  uint GetHintBackColorValue() const { return HintBackColor.Value(); }
  void SetHintBackColorValue(uint value) { HintBackColor = TColor::FromValue(value); }
  uint GetHintFontColorValue() const { return HintFontColor.Value(); }
  void SetHintFontColorValue(uint value) { HintFontColor = TColor::FromValue(value); }

  bool Enabled = false;
  TColor LineColor;
  TColor HintBackColor;
  TColor HintFontColor;
};

class TEditorProperties : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TEditorProperties, TSettingGroup)
  Q_PROPERTY(TEditorGeneral* General READ GetGeneral CONSTANT)
  Q_PROPERTY(TEditorDisplay* Display READ GetDisplay CONSTANT)
  Q_PROPERTY(TEditorSQLSyn* SQLSyn READ GetSQLSyn CONSTANT)
  Q_PROPERTY(TEditorXMLSyn* XMLSyn READ GetXMLSyn CONSTANT)
  Q_PROPERTY(TEditorPHPSyn* PHPSyn READ GetPHPSyn CONSTANT)
  Q_PROPERTY(TEditorCodeInsight* CodeInsight READ GetCodeInsight CONSTANT)
  Q_PROPERTY(TEditorCodeFolding* CodeFolding READ GetCodeFolding CONSTANT)
 public:
  Q_INVOKABLE explicit TEditorProperties(QObject* parent = nullptr);
  ~TEditorProperties() override;
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  TEditorGeneral* GetGeneral() const;
  TEditorDisplay* GetDisplay() const;
  TEditorSQLSyn* GetSQLSyn() const;
  TEditorXMLSyn* GetXMLSyn() const;
  TEditorPHPSyn* GetPHPSyn() const;
  TEditorCodeInsight* GetCodeInsight() const;
  TEditorCodeFolding* GetCodeFolding() const;

  // The colour set of a highlighter kind (SQL, XML, PHP); null for the other kinds, which keep
  // their own colours.
  TEditorSyn* GetSynForKind(int highlighterKind) const;
  // Copies the set of the descriptor's kind into it; other kinds are left alone.
  void ApplyToHighlighter(TCustomHighlighter* highlighter) const;

 protected:
  // The class of the SQL colour set (a TEditorSQLSyn descendant).
  virtual const QMetaObject* GetSQLSynClass() const;

 private:
  void EnsureGroups() const;

  mutable std::unique_ptr<TEditorGeneral> FGeneral;
  mutable std::unique_ptr<TEditorDisplay> FDisplay;
  mutable std::unique_ptr<TEditorSQLSyn> FSQLSyn;
  mutable std::unique_ptr<TEditorXMLSyn> FXMLSyn;
  mutable std::unique_ptr<TEditorPHPSyn> FPHPSyn;
  mutable std::unique_ptr<TEditorCodeInsight> FCodeInsight;
  mutable std::unique_ptr<TEditorCodeFolding> FCodeFolding;
};

// Makes every highlighter descriptor created from now on take the colour set of its kind from
// the editor options (null detaches). The options must outlive the attachment.
void AttachEditorOptions(const TEditorProperties* options);
