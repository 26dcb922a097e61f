#pragma once
// The window every form of the program stands on: a QDialog with the rules the forms rely on.
//   - Modal results are the classic ones (TaskDialog.h): closing with the window's close button
//     or reject() answers mrCancel, accept() mrOk.
//   - Every close (done, close, a button with a modal result) first asks CloseQuery, while
//     GetModalResult answers the result the form is closing with; a form that refuses stays open
//     with the result mrNone. A close that goes ahead runs DoClose, then hides the form. A close
//     query that raises keeps the form open too (the error goes on to the application's handler).
//   - Escape clicks the form's cancel button (a button marked with SetButtonCancel that is shown
//     and enabled); without one it does nothing.
//   - DoShow runs each time the program shows the form.

#include "TaskDialog.h"

#include <QDialog>

#include <functional>

class QAbstractButton;
class QFrame;

// (sender, canClose): clearing canClose keeps the form open.
using TCloseQueryEvent = std::function<void(QObject* sender, bool& canClose)>;
using TFormNotifyEvent = std::function<void(QObject* sender)>;

class TCustomForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCustomForm(QWidget* owner = nullptr);
  ~TCustomForm() override;

  // Shows the form modally until it closes; its modal result.
  int ShowModal();
  int GetModalResult() const { return result(); }
  // Any result but mrNone closes the form with it (when CloseQuery allows).
  void SetModalResult(int modalResult);

  // The border: a sizeable form gets the maximize button and may grow from the minimum size (and
  // the main form's icon when there is a main form); any other keeps its current size.
  void SetBorder(bool sizeable, const QSize& minimumSize);

  // Asked before every close; the base asks OnCloseQuery.
  virtual bool CloseQuery();

  void done(int modalResult) override;
  void reject() override;
  void accept() override;

  TCloseQueryEvent OnCloseQuery;
  TFormNotifyEvent OnClose;
  TFormNotifyEvent OnShow;

 protected:
  // Runs when a close goes ahead, before the form hides; the base calls OnClose.
  virtual void DoClose();
  // Runs when the form is shown; the base calls OnShow.
  virtual void DoShow();

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool FClosing = false;
};

// The parts of a dialog, top to bottom: the client area, which takes the room; a sunken line named
// lineName; the button panel ("pnlButtons", 41 pixels high). The form's new layout holds them.
struct TDialogParts {
  QWidget* Client;
  QFrame* Line;
  QWidget* Buttons;
};
TDialogParts CreateDialogParts(QWidget* form, const QString& lineName);

// The program's main form (not owned); null while there is none.
void SetApplicationMainForm(QWidget* form);
QWidget* GetApplicationMainForm();

// A click of the button closes its form with the modal result (mrNone: nothing).
void SetButtonModalResult(QAbstractButton* button, int modalResult);
int GetButtonModalResult(const QAbstractButton* button);
// Marks the button as its form's cancel button, which Escape clicks.
void SetButtonCancel(QAbstractButton* button, bool cancel = true);
bool IsButtonCancel(const QAbstractButton* button);
