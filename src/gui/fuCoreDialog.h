#pragma once
// The frame dialog: a light OK dialog that hosts any control (usually a frame) as its content, and
// the routines that show one. The content belongs to the caller: the dialog gives it back (without
// a parent) when it goes. A content that implements IAcceptCheck decides whether OK is enabled.

#include "fuCoreOkDialog.h"

#include <QPointer>
#include <QUuid>

#include <functional>

// Implemented by the content of a frame dialog that has a say in accepting it.
class IAcceptCheck {
 public:
  static constexpr QUuid IID{0xEE567999, 0x3B0B, 0x48BC, 0xAF, 0x63, 0x5D, 0x7D, 0x46, 0x45, 0xD0, 0x22};
  virtual ~IAcceptCheck() = default;
  virtual bool CanAccept() = 0;
};

class TfmCoreDialog : public TfmCoreOkDialog {
  Q_OBJECT
 public:
  // The content (required: an assertion failure otherwise) fills the dialog above the buttons,
  // inside a border of borderWidth; the dialog is made as large as the content plus the buttons.
  // A non-empty okCaption replaces OK's caption (and is translated); focusControl gets the focus
  // when the dialog is shown.
  TfmCoreDialog(QWidget* owner, ILocalizerPtr localizer, const QString& caption, QWidget* content,
                bool sizeable, const QString& okCaption, QWidget* focusControl, int borderWidth);
  // Takes the content off the dialog first, so that the caller's control survives it.
  ~TfmCoreDialog() override;

  // The translation, then the window caption as given (it is not translated).
  void AfterConstruction() override;
  // The content's CanAccept when it implements IAcceptCheck, else True.
  bool CanAccept() override;
  QWidget* GetDefaultFocusControl() override;

  QWidget* GetContent() const { return FContent; }

 protected:
  QWidget* pnlContent;

 private:
  QString FCaption;
  QPointer<QWidget> FContent;
  QPointer<QWidget> FFocusControl;
};

using TFrameDialogEvent = std::function<void(TfmCoreDialog* dialog)>;

// Shows the content in a frame dialog modally: beforeShow (when given) sees the dialog first, and
// onCloseQuery (when given) is asked before it closes. The dialog is freed whatever happens; the
// content never is. True when the dialog closed with OK.
bool ExecuteFrameDialog(QWidget* owner, const QString& caption, QWidget* content, ILocalizerPtr localizer,
                        bool sizeable, const QString& okCaption, QWidget* focusControl, int borderWidth,
                        const TFrameDialogEvent& beforeShow = {}, const TCloseQueryEvent& onCloseQuery = {});
// The same with OK alone, where Cancel would be.
bool ExecuteFrameDialogOkOnly(QWidget* owner, const QString& caption, QWidget* content,
                              ILocalizerPtr localizer, bool sizeable, const QString& okCaption,
                              QWidget* focusControl, int borderWidth);
