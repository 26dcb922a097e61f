#pragma once
// The optional features of an editor frame: code completion, parameter hints, code folding and
// change markers. A frame that has a feature implements its interface; a frame that lacks it is
// answered by a shared null object that does nothing and answers neutral values, so owners never
// test for a feature before using it. Each feature is held in an "ability" that records whether
// the real feature is present.
//
// Contract: the null objects live as long as the program (one instance each, made on the first
// request); abilities do not own the interface they hold, and an owner frees the abilities before
// the editor frame. GUI thread only.
//
//   TEditorFeatureAbilities features;
//   ObtainEditorFeatures(editorFrame, features);
//   features.CodeFolding->SetActive(true);   // a no-op on a plain editor frame

#include "uColors.h"

#include <QString>

#include <memory>
#include <vector>

class QObject;
class TEngConnection;

class TCodeCompletionItem {
 public:
  QString InsertText;
  QString DisplayText;
  quint8 Kind = 0;
  QString Detail;
  QString Category;
};

class TCodeCompletionItemList {
 public:
  explicit TCodeCompletionItemList(bool ownsItems);
  ~TCodeCompletionItemList();
  TCodeCompletionItemList(const TCodeCompletionItemList&) = delete;
  TCodeCompletionItemList& operator=(const TCodeCompletionItemList&) = delete;

  // Creates and appends an item (the list owns it when made owning).
  TCodeCompletionItem* Add(quint8 kind, const QString& displayText, const QString& insertText,
                           const QString& detail);
  void Clear();
  TCodeCompletionItem* Items(int index) const;
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  std::vector<TCodeCompletionItem*> FItems;
  bool FOwnsItems;
};

class ICodeCompleter {
 public:
  virtual ~ICodeCompleter() = default;
  virtual QString GetTitle() = 0;
  virtual TColor GetSelectedColor() = 0;
  virtual TColor GetSelectedTextColor() = 0;
  virtual int GetTimerInterval() = 0;
  virtual void SetSelectedColor(TColor value) = 0;
  virtual void SetSelectedTextColor(TColor value) = 0;
  virtual void SetTimerInterval(int value) = 0;
  virtual void SetTitle(const QString& value) = 0;
  virtual QString GetTriggerChars() = 0;
  virtual void SetTriggerChars(const QString& value) = 0;
  virtual void PublishItems() = 0;
  virtual int GetItemCount() = 0;
  virtual TCodeCompletionItem* AddItem(quint8 kind, const QString& displayText, const QString& insertText,
                                       const QString& detail) = 0;
  virtual void ClearItems() = 0;
};

class ICodeHint {
 public:
  virtual ~ICodeHint() = default;
  virtual int GetHintIndex() = 0;
  virtual void SetHintIndex(int value) = 0;
  virtual QString GetHintPrefix() = 0;
  virtual void SetHintPrefix(const QString& value) = 0;
  virtual QString GetHintSuffix() = 0;
  virtual void SetHintSuffix(const QString& value) = 0;
  virtual void ClearHints() = 0;
  // One parameter: name, type, mode and default value.
  virtual void AddHint(const QString& name, const QString& type, const QString& mode,
                       const QString& defaultValue) = 0;
};

class ICodeFolder {
 public:
  virtual ~ICodeFolder() = default;
  virtual void CollapseAll() = 0;
  virtual void ExpandAll() = 0;
  virtual void CollapseAtCaret() = 0;
  virtual void ExpandAtCaret() = 0;
  virtual void FoldSelection(const QString& caption) = 0;
  virtual bool GetActive() = 0;
  virtual void SetActive(bool value) = 0;
  virtual void Rescan() = 0;
  virtual QString GetUnfoldedText() = 0;
  virtual QString GetSelectedText() = 0;
  virtual void SetFoldingBarColor(TColor value) = 0;
  virtual void SetHintWindowColor(TColor value) = 0;
  virtual void SetConnection(TEngConnection* connection) = 0;
};

class IChangeMarkers {
 public:
  virtual ~IChangeMarkers() = default;
  virtual TColor GetMarkerColor1() = 0;
  virtual TColor GetMarkerColor2() = 0;
  virtual void SetMarkerColor1(TColor value) = 0;
  virtual void SetMarkerColor2(TColor value) = 0;
  virtual bool GetEnabled() = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual void ClearMarkers() = 0;
  virtual void ResetLines() = 0;
};

// The null objects: every setter and command does nothing; the queries answer as commented.
class TNullCodeCompleter : public ICodeCompleter {
 public:
  // Empty title and trigger characters, colours clNone, interval 0, no items; AddItem answers none.
  QString GetTitle() override { return {}; }
  TColor GetSelectedColor() override { return clNone; }
  TColor GetSelectedTextColor() override { return clNone; }
  int GetTimerInterval() override { return 0; }
  void SetSelectedColor(TColor) override {}
  void SetSelectedTextColor(TColor) override {}
  void SetTimerInterval(int) override {}
  void SetTitle(const QString&) override {}
  QString GetTriggerChars() override { return {}; }
  void SetTriggerChars(const QString&) override {}
  void PublishItems() override {}
  int GetItemCount() override { return 0; }
  TCodeCompletionItem* AddItem(quint8, const QString&, const QString&, const QString&) override {
    return nullptr;
  }
  void ClearItems() override {}
};

class TNullCodeHint : public ICodeHint {
 public:
  // Index -1, empty prefix and suffix.
  int GetHintIndex() override { return -1; }
  void SetHintIndex(int) override {}
  QString GetHintPrefix() override { return {}; }
  void SetHintPrefix(const QString&) override {}
  QString GetHintSuffix() override { return {}; }
  void SetHintSuffix(const QString&) override {}
  void ClearHints() override {}
  void AddHint(const QString&, const QString&, const QString&, const QString&) override {}
};

class TNullCodeFolder : public ICodeFolder {
 public:
  // Never active; empty texts.
  void CollapseAll() override {}
  void ExpandAll() override {}
  void CollapseAtCaret() override {}
  void ExpandAtCaret() override {}
  void FoldSelection(const QString&) override {}
  bool GetActive() override { return false; }
  void SetActive(bool) override {}
  void Rescan() override {}
  QString GetUnfoldedText() override { return {}; }
  QString GetSelectedText() override { return {}; }
  void SetFoldingBarColor(TColor) override {}
  void SetHintWindowColor(TColor) override {}
  void SetConnection(TEngConnection*) override {}
};

class TNullChangeMarkers : public IChangeMarkers {
 public:
  // Lime and yellow; never enabled.
  TColor GetMarkerColor1() override { return clLime; }
  TColor GetMarkerColor2() override { return clYellow; }
  void SetMarkerColor1(TColor) override {}
  void SetMarkerColor2(TColor) override {}
  bool GetEnabled() override { return false; }
  void SetEnabled(bool) override {}
  void ClearMarkers() override {}
  void ResetLines() override {}
};

// The shared null objects (made on the first request, never freed before the program ends).
TNullCodeCompleter* GetNullCodeCompleter();
TNullCodeHint* GetNullCodeHint();
TNullCodeFolder* GetNullCodeFolder();
TNullChangeMarkers* GetNullChangeMarkers();

// A feature of an editor frame: the frame's own implementation (Supported) or the null object.
template <typename Intf>
class TEditorFeatureAbility {
 public:
  TEditorFeatureAbility(bool supported, Intf* feature) : FSupported(supported), FFeature(feature) {}
  bool Supported() const { return FSupported; }
  Intf* Feature() const { return FFeature; }
  Intf* operator->() const { return FFeature; }

 private:
  bool FSupported;
  Intf* FFeature;
};

using TCodeCompletionAbility = TEditorFeatureAbility<ICodeCompleter>;
using TCodeHintAbility = TEditorFeatureAbility<ICodeHint>;

class TCodeFoldingAlbility : public TEditorFeatureAbility<ICodeFolder> {
 public:
  using TEditorFeatureAbility::TEditorFeatureAbility;
  bool GetActive() const { return Feature()->GetActive(); }
  void SetActive(bool value) const { Feature()->SetActive(value); }
};

class TChangeMarkersAlbility : public TEditorFeatureAbility<IChangeMarkers> {
 public:
  using TEditorFeatureAbility::TEditorFeatureAbility;
  void SetEnabled(bool value) const { Feature()->SetEnabled(value); }
};

// The four features of an editor frame, asked for in the order completer, hint, folder, markers.
struct TEditorFeatureAbilities {
  std::unique_ptr<TCodeCompletionAbility> CodeCompletion;
  std::unique_ptr<TCodeHintAbility> CodeHint;
  std::unique_ptr<TCodeFoldingAlbility> CodeFolding;
  std::unique_ptr<TChangeMarkersAlbility> ChangeMarkers;
  void Clear();
};

// Fills the four abilities from what the editor frame implements; a missing feature gets the
// shared null object with Supported False.
void ObtainEditorFeatures(QObject* editorFrame, TEditorFeatureAbilities& abilities);
