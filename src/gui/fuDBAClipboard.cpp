/*
 * Extends the text clipboard commands with object paths kept in a private clipboard format.
 * Copying asks GetCopyTexts for both texts and stores them together; pasting reads the paths back
 * and gives them to the behaviour manager of the paste target. A window that takes objects has to
 * override both GetPasteTarget and GetPasteKind, because the inherited answers make Paste stop
 * after the text part.
 */
#include "fuDBAClipboard.h"

#include "vgDialogs.h"
#include "VGObjects.h"
#include "uCommonFormManager.h"
#include "uException.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

QString DBAObjectClipboardFormat() {
  return QStringLiteral("CF_DBAOBJECT");
}

namespace {

// The first line of the object text (lines end at "\r").
QString FirstObjectPath(const QString& objectText) {
  // Without a "\r" indexOf gives -1, and left(-1) returns the whole text, so a single unterminated
  // path works too.
  return objectText.left(objectText.indexOf(QLatin1Char('\r')));
}

// The class part of the last level of the path.
QString LastClassPart(const QString& path) {
  // A path with a single level has no separator: -1 + 1 is 0, and the whole path is taken as the
  // level.
  const QString level = path.mid(path.lastIndexOf(cPathLevelSeparator) + 1);
  const qsizetype nameStart = level.indexOf(cPathNameSeparator);
  return nameStart < 0 ? QString() : level.left(nameStart);
}

}  // namespace

TfmDBAClipboard::TfmDBAClipboard(QWidget* owner) : TfmClipboard(owner) {}

bool TfmDBAClipboard::HasObjectsOnClipboard() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasFormat(DBAObjectClipboardFormat());
}

QString TfmDBAClipboard::ObjectTextOnClipboard() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(DBAObjectClipboardFormat())) return QString();
  return QString::fromUtf8(data->data(DBAObjectClipboardFormat()));
}

void TfmDBAClipboard::PutOnClipboard(const QString& objectText, const QString& plainText) {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  auto* data = new QMimeData;
  // Written as UTF-8 because ObjectTextOnClipboard decodes it as UTF-8; the two must change
  // together.
  if (!objectText.isEmpty()) data->setData(DBAObjectClipboardFormat(), objectText.toUtf8());
  if (!plainText.isEmpty()) data->setText(plainText);
  // The clipboard owns the data from here on.
  clipboard->setMimeData(data);
}

bool TfmDBAClipboard::GetCopyTexts(QString& /*objectText*/, QString& /*plainText*/) {
  return false;
}

void TfmDBAClipboard::Copy() {
  TfmClipboard::Copy();
  if (!CanCopy()) return;
  QString objectText;
  QString plainText;
  // PutOnClipboard empties the clipboard first, so these texts replace whatever the base copy put
  // there. When GetCopyTexts returns false, the base result stays.
  if (GetCopyTexts(objectText, plainText)) PutOnClipboard(objectText, plainText);
}

QString TfmDBAClipboard::FirstObjectClassOnClipboard() {
  const QString path = FirstObjectPath(ObjectTextOnClipboard());
  return path.isEmpty() ? QString() : LastClassPart(path);
}

bool TfmDBAClipboard::CanPaste() {
  if (TfmClipboard::CanPaste()) return true;
  TVGObject* target = GetPasteTarget();
  if (!target) return false;
  const QString className = FirstObjectClassOnClipboard();
  // Only the class of the first path is tested, even when several objects are on the clipboard. A
  // path without a class part gives an empty name and is refused.
  return !className.isEmpty() && target->CanPaste(className);
}

void TfmDBAClipboard::Paste() {
  TfmClipboard::Paste();
  if (!CanPaste()) return;
  TVGObject* target = GetPasteTarget();
  // CanPaste may have said yes because of plain text alone, so the target, the paste kind and the
  // object data are each checked here.
  if (!target || GetPasteKind() != PasteKindObjects || !HasObjectsOnClipboard()) return;
  TCommonFormManager* manager = GetFormManager();
  if (!manager) return;
  try {
    manager->GetBehaviourManager(target)->PasteObjectPaths(target, ObjectTextOnClipboard());
  } catch (const Exception& error) {
    // Only Exception is turned into a message; any other exception type passes on to the caller.
    ShowErrorMessage(error.Message());
  }
}
