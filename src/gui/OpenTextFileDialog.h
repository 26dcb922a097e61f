#pragma once
// The open and save dialogs of text files: the file dialog with an "Encoding" drop-down list below
// its file-type box. Both ask through the prompt service (PromptService.h).

#include <QObject>
#include <QString>
#include <QStringList>

class TOpenTextFileDialog : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList Encodings READ GetEncodings WRITE SetEncodings)
  Q_PROPERTY(int EncodingIndex READ GetEncodingIndex WRITE SetEncodingIndex)
 public:
  explicit TOpenTextFileDialog(QObject* owner = nullptr);
  ~TOpenTextFileDialog() override;

  // "ANSI", "Unicode", "Unicode big endian", "UTF-8".
  static QStringList DefaultEncodings();

  const QStringList& GetEncodings() const { return FEncodings; }
  void SetEncodings(const QStringList& value) { FEncodings = value; }
  // Stored only when they differ from the default ones in count or, ignoring case, in an item.
  bool IsEncodingsStored() const;
  int GetEncodingIndex() const { return FEncodingIndex; }
  void SetEncodingIndex(int value) { FEncodingIndex = value; }

  const QString& GetFileName() const { return FFileName; }
  void SetFileName(const QString& value) { FFileName = value; }
  const QString& GetFilter() const { return FFilter; }
  void SetFilter(const QString& value) { FFilter = value; }
  // Counted from 1.
  int GetFilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int value) { FFilterIndex = value; }
  const QString& GetInitialDir() const { return FInitialDir; }
  void SetInitialDir(const QString& value) { FInitialDir = value; }
  const QString& GetDefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const QString& value) { FDefaultExt = value; }
  const QString& GetTitle() const { return FTitle; }
  void SetTitle(const QString& value) { FTitle = value; }
  // Saving over an existing file asks first.
  bool GetOverwritePrompt() const { return FOverwritePrompt; }
  void SetOverwritePrompt(bool value) { FOverwritePrompt = value; }

  // Shows the dialog with the encodings, EncodingIndex selected; on OK the file name, the filter
  // index and the encoding index are read back. True for OK.
  bool Execute();

 protected:
  virtual bool IsSaveDialog() const { return false; }

 private:
  QStringList FEncodings;
  int FEncodingIndex = 0;
  QString FFileName;
  QString FFilter;
  int FFilterIndex = 1;
  QString FInitialDir;
  QString FDefaultExt;
  QString FTitle;
  bool FOverwritePrompt = false;
};

class TSaveTextFileDialog : public TOpenTextFileDialog {
  Q_OBJECT
 public:
  using TOpenTextFileDialog::TOpenTextFileDialog;

 protected:
  bool IsSaveDialog() const override { return true; }
};
