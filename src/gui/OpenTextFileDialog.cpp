/*
 * Carries the settings of a text file dialog, its encoding list included, into a
 * TFileDialogRequest, has the current prompt service run it and copies the choices back. Opening
 * and saving share this path and differ only in the virtual IsSaveDialog.
 */
#include "OpenTextFileDialog.h"

#include "PromptService.h"

TOpenTextFileDialog::TOpenTextFileDialog(QObject* owner) : QObject(owner), FEncodings(DefaultEncodings()) {}

TOpenTextFileDialog::~TOpenTextFileDialog() = default;

QStringList TOpenTextFileDialog::DefaultEncodings() {
  return {QStringLiteral("ANSI"), QStringLiteral("Unicode"), QStringLiteral("Unicode big endian"),
          QStringLiteral("UTF-8")};
}

bool TOpenTextFileDialog::IsEncodingsStored() const {
  const QStringList defaults = DefaultEncodings();
  if (FEncodings.size() != defaults.size()) return true;
  for (qsizetype i = 0; i < defaults.size(); ++i)
    if (FEncodings.at(i).compare(defaults.at(i), Qt::CaseInsensitive) != 0) return true;
  return false;
}

bool TOpenTextFileDialog::Execute() {
  TFileDialogRequest request;
  request.Kind = IsSaveDialog() ? TFileDialogKind::Save : TFileDialogKind::Open;
  request.Title = FTitle;
  request.FileName = FFileName;
  request.InitialFolder = FInitialDir;
  request.Filter = FFilter;
  request.FilterIndex = FFilterIndex;
  request.DefaultExtension = FDefaultExt;
  request.OverwritePrompt = FOverwritePrompt;
  request.Encodings = FEncodings;
  request.EncodingIndex = FEncodingIndex;
  // On a refusal the return comes before the copying, so the last file name, filter and encoding
  // stay as they were for the next Execute.
  if (!GetPromptService()->ExecuteFileDialog(request)) return false;
  FFileName = request.FileName;
  FFilterIndex = request.FilterIndex;
  FEncodingIndex = request.EncodingIndex;
  return true;
}
