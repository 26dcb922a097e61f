#pragma once
// The editor frame for SQL text: the SQL memo frame with code folding, change markers, a
// code-completion list and a parameter hint. The frame answers the editor features ICodeFolder,
// IChangeMarkers and ICodeCompleter through its parts and ICodeHint itself, so owners reach them
// through ObtainEditorFeatures like on any editor frame.
//
// With folding on, the frame's text, selected text, copy and cut include the hidden lines of
// collapsed regions, so no collapsed line is ever lost on the way out. Setting a new text resets
// the change markers; Clear finds the regions again. Folding and markers start off until the
// owner switches them on. The gutter is kept at least 20 pixels wide, plus one line height with
// folding and 6 pixels with markers.
//
// The parameter hint lists the parameters of the routine at the caret as lines of at most about
// 120 characters ("(" before the first, ")" and the result type after the last) followed by the
// description, quoted and indented; the current parameter is bold.
//
//   auto* editor = CreateFrame<TfrmDBASynEditContainer>(parent);
//   TEditorFeatureAbilities features;
//   ObtainEditorFeatures(editor, features);
//   features.CodeFolding->SetActive(true);
//   features.ChangeMarkers->SetEnabled(true);
//
// GUI thread only. Secrets: none.

#include "DBASynEditCodeCompleter.h"
#include "DBASynEditCodeFolder.h"
#include "fruSynEditImp.h"
#include "uChangeMarkersSynEditPlugin.h"

#include <memory>
#include <vector>

class TfrmDBASynEditContainer : public TfrmSynEditImp,
                                public ICodeHint,
                                public ICodeFolder,
                                public IChangeMarkers,
                                public ICodeCompleter {
  Q_OBJECT
 public:
  explicit TfrmDBASynEditContainer(QWidget* owner = nullptr);
  ~TfrmDBASynEditContainer() override;

  TSynEditCodeFolder* CodeFolder() const { return FCodeFolder.get(); }
  TSynEditChangeMarkersImplementation* ChangeMarkers() const { return FChangeMarkers.get(); }
  TSynEditCodeCompleter* CodeCompleter() const { return FCodeCompleter.get(); }
  TSynCompletionProposal* CompletionProposal() const { return FCompletionProposal; }
  TSynCompletionProposal* ParamProposal() const { return FParamProposal; }

  // --- frame operations ---
  QString GetSelText() override;
  QString GetText() override;
  void SetText(const QString& text) override;
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void Clear() override;
  void ApplyGeneralProperties(TEditorGeneralProperties* properties) override;
  void ApplyDisplayProperties(TEditorDisplayProperties* properties) override;
  void SetGutterVisible(bool value) override;
  void AfterPaint(QPainter* painter, const QRect& clip, int firstLine, int lastLine) override;
  void CreateEditor() override;
  void DestroyEditor() override;
  void ApplyAppearance() override;
  // The gutter at least as wide as folding and markers need.
  void UpdateGutterWidth();
  // The total width of the gutter (every margin of the control).
  int GutterWidth() const;

  // --- parameter hint ---
  // Fills the parameter proposal: OnParamHintExecute, then the parameter and description lines.
  void ParamHintExecute(bool& canExecute);
  // The parameter lines and the parameter index each starts with (plus the parameter count).
  void BuildParamLines(QStringList& lines);
  const std::vector<int>& ParamLineStarts() const { return FParamLineStarts; }
  static void BuildDescriptionLines(const QString& description, QStringList& lines);
  // The pretty-text markup of parameter line k (the current parameter bold).
  QString ParamLineMarkup(int k) const;

  // ICodeHint
  int GetHintIndex() override { return FHintIndex; }
  void SetHintIndex(int value) override { FHintIndex = value; }
  QString GetHintPrefix() override { return FHintPrefix; }
  void SetHintPrefix(const QString& value) override { FHintPrefix = value; }
  QString GetHintSuffix() override { return FHintSuffix; }
  void SetHintSuffix(const QString& value) override { FHintSuffix = value; }
  void ClearHints() override;
  void AddHint(const QString& name, const QString& type, const QString& mode,
               const QString& defaultValue) override;

  // ICodeFolder, through the code folder
  void CollapseAll() override { FCodeFolder->CollapseAll(); }
  void ExpandAll() override { FCodeFolder->ExpandAll(); }
  void CollapseAtCaret() override { FCodeFolder->CollapseAtCaret(); }
  void ExpandAtCaret() override { FCodeFolder->ExpandAtCaret(); }
  void FoldSelection(const QString& caption) override { FCodeFolder->FoldSelection(caption); }
  bool GetActive() override { return FCodeFolder && FCodeFolder->GetActive(); }
  void SetActive(bool value) override;
  void Rescan() override { FCodeFolder->Rescan(); }
  QString GetUnfoldedText() override { return FCodeFolder->GetUnfoldedText(); }
  QString GetSelectedText() override { return FCodeFolder->GetSelectedText(); }
  void SetFoldingBarColor(TColor value) override { FCodeFolder->SetFoldingBarColor(value); }
  void SetHintWindowColor(TColor value) override { FCodeFolder->SetHintWindowColor(value); }
  void SetConnection(TEngConnection* connection) override { FCodeFolder->SetConnection(connection); }

  // IChangeMarkers, through the change markers
  TColor GetMarkerColor1() override { return FChangeMarkers->GetMarkerColor1(); }
  TColor GetMarkerColor2() override { return FChangeMarkers->GetMarkerColor2(); }
  void SetMarkerColor1(TColor value) override { FChangeMarkers->SetMarkerColor1(value); }
  void SetMarkerColor2(TColor value) override { FChangeMarkers->SetMarkerColor2(value); }
  bool GetEnabled() override { return FChangeMarkers && FChangeMarkers->GetEnabled(); }
  void SetEnabled(bool value) override;
  void ClearMarkers() override { FChangeMarkers->ClearMarkers(); }
  void ResetLines() override { FChangeMarkers->ResetLines(); }

  // ICodeCompleter, through the code completer
  QString GetTitle() override { return FCodeCompleter->GetTitle(); }
  TColor GetSelectedColor() override { return FCodeCompleter->GetSelectedColor(); }
  TColor GetSelectedTextColor() override { return FCodeCompleter->GetSelectedTextColor(); }
  int GetTimerInterval() override { return FCodeCompleter->GetTimerInterval(); }
  void SetSelectedColor(TColor value) override { FCodeCompleter->SetSelectedColor(value); }
  void SetSelectedTextColor(TColor value) override { FCodeCompleter->SetSelectedTextColor(value); }
  void SetTimerInterval(int value) override { FCodeCompleter->SetTimerInterval(value); }
  void SetTitle(const QString& value) override { FCodeCompleter->SetTitle(value); }
  QString GetTriggerChars() override { return FCodeCompleter->GetTriggerChars(); }
  void SetTriggerChars(const QString& value) override { FCodeCompleter->SetTriggerChars(value); }
  void PublishItems() override { FCodeCompleter->PublishItems(); }
  int GetItemCount() override { return FCodeCompleter->GetItemCount(); }
  TCodeCompletionItem* AddItem(quint8 kind, const QString& displayText, const QString& insertText,
                               const QString& detail) override {
    return FCodeCompleter->AddItem(kind, displayText, insertText, detail);
  }
  void ClearItems() override { FCodeCompleter->ClearItems(); }

 private:
  void CopyUnicode(const QString& text);
  void CompletionExecute(TSynCompletionProposal* proposal, const QString& input, bool& allowed);
  void CompletionAccepted(TSynCompletionProposal* proposal, QString& value);
  void ParamExecute(TSynCompletionProposal* proposal, const QString& input, bool& allowed);
  void ParamPaintItem(int index, QString& markup, bool& customDrawn);
  void LinkClicked(QObject* sender, const QString& word, const QString& qualifier);

  std::unique_ptr<TSynEditCodeFolder> FCodeFolder;
  std::unique_ptr<TSynEditCodeCompleter> FCodeCompleter;
  TSynCompletionProposal* FCompletionProposal = nullptr;
  TSynCompletionProposal* FParamProposal = nullptr;
  std::unique_ptr<TSynEditChangeMarkersImplementation> FChangeMarkers;
  QString FHintPrefix;
  QString FHintSuffix;
  int FHintIndex = -1;
  QStringList FParamNames;
  QStringList FParamModes;
  QStringList FParamDefaults;
  QStringList FParamTypes;
  std::vector<int> FParamLineStarts;
};
