/*
 * Gathers the move statements of a reorder into one script while the base strategy walks the new
 * order, and hands that script to the database at the end. A flag set when Apply throws makes
 * EndReorder skip both script and reload.
 */
#include "FieldReorderStrategy.h"

#include "MetaDatabase.h"
#include "MetaObject.h"
#include "StringProcs.h"

void TFieldReorderStrategy::Apply(const QStringList& newOrder) {
  try {
    TVGBaseReorderStrategy::Apply(newOrder);
  } catch (...) {
    FApplyFailed = true;
    throw;
  }
}

void TFieldReorderStrategy::EndReorder() {
  if (FScript.isEmpty() || FApplyFailed) return;
  if (auto* provider = dynamic_cast<IDatabaseProvider*>(FOrderable))
    if (TMetaDatabase* database = provider->GetDatabase()) database->ExecDDL(FScript);
  // Comes after ExecDDL, so an error there skips the reload.
  if (auto* refreshable = dynamic_cast<IRefreshable*>(FOrderable))
    refreshable->RefreshableRefreshChildObjects();
}

void TFieldReorderStrategy::MoveItem(TCoreObject* field, const QStringList& newOrder, int index) {
  TVGBaseReorderStrategy::MoveItem(field, newOrder, index);
  QString text;
  GetMoveFieldScript(field, newOrder, text, index);
  AppendParagraph(FScript, text);
}
