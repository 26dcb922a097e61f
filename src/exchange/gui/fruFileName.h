#pragma once
// A file name box: the label "File name" (or "File name or mask"), an edit with a browse button
// that opens the file dialog of the frame's kind, and in mask mode a "Show files" button that lists
// the files the typed mask matches. GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

class TfrmFileName : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmFileName(QWidget* owner = nullptr);
  ~TfrmFileName() override;
  // The text as typed.
  QString GetFileName() const;
  // Sets the text (fires the change handler when it differs).
  void SetFileName(const QString& text);
  void SetCaption(const QString& text);
  QString GetCaption() const;
  // Label and edit.
  void SetEnabled(bool enabled);
  bool IsEnabled() const;
  // The first file the text matches as a mask: the text's folder and the file's name; the text
  // unchanged when nothing matches.
  QString GetResolvedFileName() const;
  // Replaces the extension of a non-empty text ("." put in front of one given without it).
  void ChangeExtension(const QString& extension);
  // Shows the "Show files" button and the label "File name or mask", or hides it ("File name").
  void SetMaskMode(bool value);
  bool GetMaskMode() const { return FMaskMode; }
  // dkOpen or dkSave (uVCLUtils).
  void SetDialogKind(int kind) { FDialogKind = kind; }
  int GetDialogKind() const { return FDialogKind; }
  // "description (patterns)|patterns|..."
  void SetFilter(const QString& filter) { FFilter = filter; }
  const QString& GetFilter() const { return FFilter; }
  // Without the dot.
  void SetDefaultExtension(const QString& extension) { FDefaultExtension = extension; }
  const QString& GetDefaultExtension() const { return FDefaultExtension; }
  void SetInitialFolder(const QString& folder) { FInitialFolder = folder; }
  const QString& GetInitialFolder() const { return FInitialFolder; }
  void SetLocalizer(ILocalizerPtr localizer);
  void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }
  // Runs after the browse dialog put the name the user chose into the edit (not when cancelled).
  void SetOnBrowsed(std::function<void()> handler) { FOnBrowsed = std::move(handler); }
  // The browse button: the file dialog; a chosen name replaces the text.
  void BrowseClick();
  // The "Show files" button: the matching files in an information message.
  void ShowFilesClick();
  QLineEdit* GetEdit() const { return edFileName; }
  QLabel* GetLabel() const { return laFileName; }
  QToolButton* GetShowFilesButton() const { return buShowFiles; }

 private:
  QString Localize(const QString& key, const QString& text) const;
  QLabel* laFileName;
  QLineEdit* edFileName;
  QToolButton* buBrowse;
  QToolButton* buShowFiles;
  ILocalizerPtr FLocalizer;
  std::function<void()> FOnChange;
  std::function<void()> FOnBrowsed;
  QString FFilter;
  QString FDefaultExtension;
  QString FInitialFolder;
  int FDialogKind = 0;
  bool FMaskMode = false;
};
