#pragma once
// The program's one shared clipboard object, over QClipboard.
//
// Formats are MIME types. Writes made within one Open/Close pair build one set of formats that
// reaches the system clipboard at the last Close, so several formats written in one opening all
// stay on the clipboard; a write outside an outer pair replaces what the clipboard held.
// Needs a QGuiApplication and runs on its thread only.

#include "uCoreTypes.h"
#include "uException.h"
#include "uObject.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class QMimeData;

VG_DECLARE_EXCEPTION(EClipboardError, Exception);

using TClipboardFormat = QString;

// Text, 8-bit or wide: both are the clipboard's one text format here.
inline const TClipboardFormat CF_TEXT = QStringLiteral("text/plain");
inline const TClipboardFormat CF_UNICODETEXT = QStringLiteral("text/plain");
// A picture of any image format the clipboard holds.
inline const TClipboardFormat CF_BITMAP = QStringLiteral("application/x-qt-image");
inline const TClipboardFormat CF_PICTURE = QStringLiteral("image/*");

// The format registered under a name: "Rich Text Format" and "HTML Format" are their MIME
// types, any other name a private format of that name.
TClipboardFormat RegisterClipboardFormat(const QString& name);

class TClipboard : public TObject {
  VG_CLASS(TClipboard, TObject)
 public:
  TClipboard();
  ~TClipboard() override;

  // Opens the clipboard (nested openings only count); raises EClipboardError "Cannot open
  // clipboard" when there is no GUI application or the caller is not on its thread.
  virtual void Open();
  // Closes one opening; the last one hands what was written to the system clipboard.
  // Nothing without an opening.
  virtual void Close();
  // Empties the clipboard.
  virtual void Clear();

  // Raw data under a format; the clipboard is emptied first unless it was already emptied in
  // this opening.
  void SetBuffer(const TClipboardFormat& format, const QByteArray& data);
  void SetDataHandle(const TClipboardFormat& format, const QByteArray& data) { SetBuffer(format, data); }
  // 8-bit text (ANSI is UTF-8 here) and wide text: the same text format.
  void SetAsText(const QString& text);
  void SetWideText(const QString& text);
  // The text on the clipboard; empty when it holds none.
  QString GetAsText();
  bool HasFormat(const TClipboardFormat& format);
  // The picture on the clipboard; raises "Invalid clipboard format" when it holds none.
  void AssignTo(QImage& destination);
  // Puts the picture on the clipboard.
  void Assign(const QImage& source);

  int OpenCount() const { return FOpenCount; }

 private:
  // Runs fill on the formats being written, within an opening, emptying once per opening.
  template <typename Fill>
  void Write(Fill fill);
  // The formats as they stand for readers in this opening.
  const QMimeData* Current() const;

  int FOpenCount = 0;
  bool FEmptied = false;
  std::unique_ptr<QMimeData> FPending;  // the formats written in this opening, not yet handed over
};

// The shared clipboard object, created on first use and freed at the end of the program.
TClipboard* GetClipboard();

// Writes the clipboard's text to a file in the encoding (with a byte-order mark when asked).
// Raises EFileError naming the file when it cannot be written.
void SaveClipboardTextToFile(const QString& fileName, TVGTextFileEncoding encoding, bool writeBOM);
