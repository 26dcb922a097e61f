/*
 * Turns a metadata object into a script and shows it in an embedded SQL editor. ShowDefinition
 * clears the editor, refreshes the object and then takes one of two paths: the server's own
 * definition for objects with a body, when that is switched on, or the joined script from a
 * TCreateSQLGenerator. The generator collects its pieces by visiting the object, using switches
 * copied from the frame. FBusy spans the whole fill and is released by a scope guard, even when a
 * refresh throws.
 */
#include "fruSQL.h"

#include "DBABehaviourManager.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "MetaContainerInterfaces.h"
#include "MetaDatabase.h"
#include "StringProcs.h"
#include "fruAnimate.h"
#include "fruEdit.h"
#include "uLocalizer.h"

#include <QApplication>
#include <QScopeGuard>
#include <QVBoxLayout>

// ---- TCreateSQLGenerator ----

TCreateSQLGenerator::TCreateSQLGenerator(bool includeOwner, bool includeGrants, bool includeDrop,
                                         bool dropInComments, bool checkExistence, bool includeComment)
    : IncludeOwner(includeOwner),
      IncludeGrants(includeGrants),
      IncludeDrop(includeDrop),
      DropInComments(dropInComments),
      CheckExistence(checkExistence),
      IncludeComment(includeComment) {}

void TCreateSQLGenerator::VisitObject(TMetaObject* object) {
  QString text;
  // Every piece passes through here, so all are trimmed and separated alike. Two CR LF pairs leave
  // one blank line between pieces.
  const auto append = [&text](const QString& piece) {
    AppendWithSeparator(text, TrimBlankLines(piece), QStringLiteral("\r\n\r\n"));
  };
  // For a table this reads like "Table: sales.orders", with the type name localized.
  QString header =
      QStringLiteral("%1: %2").arg(object->GetActionCaption(akLocalizedTypeName), object->GetQualifiedName());
  if (TMetaDatabase* database = object->GetDatabase()) {
    QString commented;
    database->CommentOut(header, commented);
    header = commented;
  }
  append(header);
  QString piece;
  // The DROP goes ahead of the definition, so a script run from top to bottom removes the old
  // object before creating the new one.
  if (IncludeDrop) {
    object->GetDropStatement(false, DropInComments, piece, CheckExistence);
    append(piece);
  }
  // The buffer is reused and cleared before each call, so a call that writes nothing cannot add
  // the previous piece again.
  piece.clear();
  object->GetDefinition(piece);
  append(piece);
  // Both conditions are needed: an object can have an owner that cannot be changed.
  if (IncludeOwner && object->HasOwner() && object->CanChangeOwner()) {
    piece.clear();
    object->GetCreateOwnerScript(piece);
    append(piece);
  }
  if (IncludeComment) {
    piece.clear();
    object->GetCommentScript(piece);
    append(piece);
  }
  if (IncludeGrants) {
    piece.clear();
    object->GetObjectGrantsScript(piece);
    append(piece);
    piece.clear();
    object->GetGranteeGrantsScript(piece);
    append(piece);
  }
  // Assigned only once everything has succeeded. If a metadata call throws, the earlier text
  // remains.
  FText = text;
}

// ---- TfrmSQL ----

TfrmSQL::TfrmSQL(QWidget* owner) : TfrmDBALocalized(owner) {
  setObjectName(QStringLiteral("frmSQL"));
  auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager());
  // Without a suitable form manager, the editor is made by the maker registered as "TfrmEdit".
  QWidget* frame = manager ? manager->CreateSQLEditFrame(this)
                           : WindowMaker<TDBAFormManager::TFrameMaker>(
                                 QStringLiteral("TfrmEdit"), QStringLiteral("The SQL text editor"))(this);
  FEditFrame = qobject_cast<TfrmEdit*>(frame);
  // The cast gives null for any other widget, and every later method uses FEditFrame unchecked.
  VG_ASSERT(FEditFrame != nullptr, "fruSQL: the SQL edit frame is no TfrmEdit");
  FEditFrame->setParent(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FEditFrame);
  FEditFrame->SetSnippetsEnabled(true);
  FEditFrame->SetReadOnly(true);
}

TfrmSQL::~TfrmSQL() = default;

// The generator's switches are const, so a new one is made per call to pick up the frame's current
// settings. The object is not refreshed here.
QString TfrmSQL::GenerateCreateScript(TMetaObject* object) {
  if (!object) return QString();
  TCreateSQLGenerator generator(IncludeOwner, IncludeGrants, IncludeDrop, DropInComments, CheckExistence,
                                IncludeComment);
  object->Accept(generator);
  return generator.GetText();
}

void TfrmSQL::ShowDefinition(TMetaObject* object) {
  // A call arriving during a fill is dropped, not queued.
  if (FBusy) return;
  FBusy = true;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  FEditFrame->BeginUpdate();
  // Undoes the three steps above in reverse order on every exit, including the early return and
  // exceptions.
  const auto restore = qScopeGuard([this] {
    FEditFrame->EndUpdate();
    QApplication::restoreOverrideCursor();
    FBusy = false;
  });
  // Cleared before the null check, so passing no object leaves an empty editor instead of the
  // previous script.
  FEditFrame->SetEditorText(QString());
  if (!object) return;
  FEditFrame->SetDatabase(object->GetDatabase());
  auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager());
  TDBABehaviourManager* behaviour = manager ? manager->GetSQLFrameBehaviourManager() : nullptr;
  // Both the switch and a body are required; other objects get the generated script even with the
  // switch on.
  if (FUseServerDefinition && dynamic_cast<IBodyContainer*>(object)) {
    if (behaviour)
      behaviour->RefreshObject(object);
    else
      object->Refresh();
    QString body;
    object->GetServerDefinition(body);
    FEditFrame->SetEditorText(body);
  } else {
    // The progress indicator needs a visible frame. A hidden one does the same refresh without it.
    if (isVisible()) {
      TAnimateManager indicator;
      indicator.StartIndicator(
          this, GetLocalizer()->LocalizeString(QStringLiteral("langRefreshingObjectDefinition"),
                                               QStringLiteral("Refreshing object definition...")));
      // Declared after the indicator, so it runs while the indicator still exists, and before the
      // script is generated.
      const auto stop = qScopeGuard([&indicator] { indicator.FinishIndicator(); });
      if (behaviour)
        behaviour->RefreshList(object);
      else
        object->RefreshFully();
    } else if (behaviour) {
      behaviour->RefreshList(object);
    } else {
      object->RefreshFully();
    }
    FEditFrame->SetEditorText(GenerateCreateScript(object));
    // Has to follow the text change, as the regions belong to the new script.
    FEditFrame->RescanRegions();
  }
  FEditFrame->SetSaveFileName(object->GetObjectName());
}

void TfrmSQL::SetReadOnly(bool value) {
  FEditFrame->SetReadOnly(value);
}

void TfrmSQL::SetModified(bool value) {
  FEditFrame->SetModified(value);
}

bool TfrmSQL::IsModified() {
  return FEditFrame->IsModified();
}

void TfrmSQL::SetObjectLinksEnabled(bool value) {
  FEditFrame->SetObjectLinksEnabled(value);
}

QString TfrmSQL::GetText() {
  return FEditFrame->GetEditorText();
}

void TfrmSQL::SetText(const QString& text) {
  FEditFrame->SetEditorText(text);
}
