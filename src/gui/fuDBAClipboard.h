#pragma once
// The clipboard window that also copies and pastes metadata objects. Besides plain text the
// clipboard then holds the objects' paths (one per line, lines ending at "\r") in the private
// format "CF_DBAOBJECT"; pasting hands those paths to the behaviour manager of the current form
// manager, which looks the objects up and pastes them into the window's paste target. GUI thread
// only.

#include "fuClipboard.h"

class TVGObject;

// The name of the private clipboard format that carries object paths.
QString DBAObjectClipboardFormat();

class TfmDBAClipboard : public TfmClipboard {
  Q_OBJECT
 public:
  explicit TfmDBAClipboard(QWidget* owner = nullptr);

  // The clipboard holds "CF_DBAOBJECT" data.
  static bool HasObjectsOnClipboard();
  // The object text on the clipboard (empty without any).
  static QString ObjectTextOnClipboard();
  // The class name of the first object on the clipboard (empty without any).
  static QString FirstObjectClassOnClipboard();
  // The object paths as "CF_DBAOBJECT" data and the plain text as text; an empty text is left out.
  // The clipboard is emptied first.
  static void PutOnClipboard(const QString& objectText, const QString& plainText);

  // The paste kind of a window whose paste takes the objects of the clipboard (GetPasteKind):
  // only then does Paste hand them to the paste target.
  static constexpr int PasteKindObjects = 2;

  // Not settled what it counts: -1.
  virtual int GetObjectPasteCount() { return -1; }
  // The object pasted objects go into; none here.
  virtual TVGObject* GetPasteTarget() { return nullptr; }
  // The objects to copy as paths and as plain text; False: nothing to copy.
  virtual bool GetCopyTexts(QString& objectText, QString& plainText);

  // The base copy, then the object texts when the window has some.
  void Copy() override;
  // The base answer; else a paste target that accepts the kind of the first object on the
  // clipboard.
  bool CanPaste() override;
  // The base paste; then the objects on the clipboard go into the paste target. A failure of the
  // program (Exception) is shown as a message.
  void Paste() override;
};
