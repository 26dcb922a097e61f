#pragma once
// The editor frame's code folder (ICodeFolder) for the SQL memo: a multi-parser folding whose
// marker regions win over the statements of the current server kind. Folding is made on the
// first activation and starts disabled; freeing the folder puts every hidden line back.
//
// Contract: every operation but the colours and SetConnection does nothing while folding is
// off, and the texts then are the memo's own. The statements are found on a worker thread while
// the GUI keeps painting (uTextSearch.h RunCancellable); the regions are made on the GUI thread.
// GUI thread only. Secrets: none.

#include "cCF_CustomCodeFolding.h"
#include "uEditorPlugins.h"

#include <memory>

class TDBASynMemo;

class TSynEditCodeFolder : public ICodeFolder {
 public:
  explicit TSynEditCodeFolder(TDBASynMemo* memo);
  ~TSynEditCodeFolder() override;

  void CollapseAll() override;
  void ExpandAll() override;
  void CollapseAtCaret() override;
  void ExpandAtCaret() override;
  // Region markers with the caption around the selection, then the new region collapsed.
  void FoldSelection(const QString& caption) override;
  bool GetActive() override;
  void SetActive(bool value) override;
  void Rescan() override;
  QString GetUnfoldedText() override;
  QString GetSelectedText() override;
  void SetFoldingBarColor(TColor value) override;
  void SetHintWindowColor(TColor value) override;
  void SetConnection(TEngConnection* connection) override;

  TMultiParserCodeFolding* Folding() const { return FFolding.get(); }

 private:
  bool Enabled() const;
  int CaretLine() const;
  TDBASynMemo* FMemo;
  std::unique_ptr<TMultiParserCodeFolding> FFolding;
  TDBAScriptParserWrapper* FScriptWrapper = nullptr;
};
