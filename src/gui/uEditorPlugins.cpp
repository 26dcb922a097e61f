/*
 * Finds which optional interfaces an editor frame implements and wraps each in an ability, falling
 * back to a shared do-nothing instance. The abilities hold plain pointers, so one that refers to
 * the frame is valid only while the frame lives. The completion item list stands apart: a flag set
 * at construction decides whether clearing it deletes the items.
 */
#include "uEditorPlugins.h"

#include "uException.h"

#include <QObject>

TCodeCompletionItemList::TCodeCompletionItemList(bool ownsItems) : FOwnsItems(ownsItems) {}

TCodeCompletionItemList::~TCodeCompletionItemList() {
  Clear();
}

TCodeCompletionItem* TCodeCompletionItemList::Add(quint8 kind, const QString& displayText,
                                                  const QString& insertText, const QString& detail) {
  auto item = std::make_unique<TCodeCompletionItem>();
  item->Kind = kind;
  item->DisplayText = displayText;
  item->InsertText = insertText;
  item->Detail = detail;
  // The unique_ptr keeps the item until it is stored, so a push_back that throws does not leak it.
  // In a non-owning list the caller must delete the item.
  FItems.push_back(item.get());
  return item.release();
}

void TCodeCompletionItemList::Clear() {
  if (FOwnsItems)
    for (TCodeCompletionItem* item : FItems) delete item;
  FItems.clear();
}

TCodeCompletionItem* TCodeCompletionItemList::Items(int index) const {
  // Checked before the cast, which would turn -1 into a huge index.
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[static_cast<size_t>(index)];
}

TNullCodeCompleter* GetNullCodeCompleter() {
  static TNullCodeCompleter instance;
  return &instance;
}

TNullCodeHint* GetNullCodeHint() {
  static TNullCodeHint instance;
  return &instance;
}

TNullCodeFolder* GetNullCodeFolder() {
  static TNullCodeFolder instance;
  return &instance;
}

TNullChangeMarkers* GetNullChangeMarkers() {
  static TNullChangeMarkers instance;
  return &instance;
}

void TEditorFeatureAbilities::Clear() {
  // Afterwards the four pointers are null, so the features must be obtained again before use.
  ChangeMarkers.reset();
  CodeFolding.reset();
  CodeHint.reset();
  CodeCompletion.reset();
}

namespace {

template <typename Ability, typename Intf, typename Null>
std::unique_ptr<Ability> Obtain(QObject* frame, Null* null) {
  // Tests the runtime type, as QObject is unrelated to Intf; a null frame casts to null and gets
  // the null object.
  if (auto* feature = dynamic_cast<Intf*>(frame)) return std::make_unique<Ability>(true, feature);
  return std::make_unique<Ability>(false, null);
}

}  // namespace

void ObtainEditorFeatures(QObject* editorFrame, TEditorFeatureAbilities& abilities) {
  abilities.CodeCompletion =
      Obtain<TCodeCompletionAbility, ICodeCompleter>(editorFrame, GetNullCodeCompleter());
  abilities.CodeHint = Obtain<TCodeHintAbility, ICodeHint>(editorFrame, GetNullCodeHint());
  abilities.CodeFolding = Obtain<TCodeFoldingAlbility, ICodeFolder>(editorFrame, GetNullCodeFolder());
  abilities.ChangeMarkers =
      Obtain<TChangeMarkersAlbility, IChangeMarkers>(editorFrame, GetNullChangeMarkers());
}
