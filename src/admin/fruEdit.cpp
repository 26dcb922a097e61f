/*
 * Turns metadata objects dropped on the SQL editor into text at the drop point, and registers the
 * makers of the SQL frames by name. DropData collects the objects, GetDropText writes a piece of
 * text for each, and the result goes in with a single insert. Drags of another kind go to the base
 * class.
 */
#include "fruEdit.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "GUIUtils.h"
#include "MetaDatabase.h"
#include "StringProcs.h"
#include "fruDBASynEditContainer.h"
#include "fruFormatterOptionsProperties.h"
#include "fruSQL.h"
#include "uSQLStatements.h"
#include "uSearchInfo.h"

bool TfrmEdit::CanDropData(const QMimeData* data) {
  if (qobject_cast<const TDragVGObject*>(data)) return !IsReadOnly();
  return TfrmCustomEdit::CanDropData(data);
}

QString TfrmEdit::GetDropText(const QList<TMetaObject*>& objects) {
  QString text;
  QString terminator;
  if (TMetaDatabase* database = GetDatabase()) database->GetStatementTerminator(terminator);
  for (TMetaObject* object : objects) {
    QString part;
    if (!FInsertNamesOnDrop) {
      // The definition is read from the object, so its details are loaded first.
      object->RefreshFully();
      object->GetDefinition(part);
    } else if (auto* container = dynamic_cast<IDataContainer*>(object)) {
      // A data container gives a statement. It gets the terminator unless it ends with it already,
      // so several dropped tables stay separate statements; with no database the terminator is
      // empty and nothing is added.
      container->GetSelectAllSQL(part);
      if (!terminator.isEmpty() && !part.endsWith(terminator)) part += terminator;
    } else {
      part = object->GetDisplayName(1);
    }
    AppendWithSeparator(text, part, QStringLiteral("\r\n"));
  }
  return text;
}

void TfrmEdit::DropData(const QMimeData* data, const QPoint& position) {
  auto* drag = qobject_cast<const TDragVGObject*>(data);
  if (!drag) {
    TfrmCustomEdit::DropData(data, position);
    return;
  }
  if (!GetDatabase() || IsReadOnly()) return;
  QList<TMetaObject*> objects;
  TVGLinkList* links = const_cast<TDragVGObject*>(drag)->GetObjects();
  for (int i = 0; i < links->GetCount(); ++i)
    if (auto* object = dynamic_cast<TMetaObject*>(links->GetObject(i))) objects << object;
  // The text is complete before the caret moves, so a failure while the objects are read leaves
  // the editor as it was.
  const QString text = GetDropText(objects);
  GetEditor()->SetCaretPos(GetEditor()->PixelToCharPos(position));
  GetEditor()->InsertText(text);
  GetTextChangedNotifier()->Notify();
  FocusEditor();
}

void RegisterSQLEditFrames() {
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmEdit"), [](QWidget* owner) -> QWidget* {
        // The search parameters are shared by all SQL editors: the form manager's, or one set of the
        // layer's own while the program has no form manager (a console run).
        static TSearchInfo ownSearchInfo;
        // Asked anew for each frame, so a form manager set up after the registration is used by
        // the frames made from then on.
        TCommonFormManager* manager = GetFormManager();
        return CreateFrame<TfrmEdit>(owner, GetCurrentLocalizer(),
                                     TTextEditorFrameClass::Of<TfrmDBASynEditContainer>(),
                                     manager ? manager->GetSearchInfo() : &ownSearchInfo);
      });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmSQL"), [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmSQL>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmFormatterOptionsProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmFormatterOptionsProperties>(owner); });
}

void UnregisterSQLEditFrames() {
  UnregisterWindow(QStringLiteral("TfrmEdit"));
  UnregisterWindow(QStringLiteral("TfrmSQL"));
  UnregisterWindow(QStringLiteral("TfrmFormatterOptionsProperties"));
}
