/*
 * Decides which buttons a task dialog shows and what its default button, Escape key and title
 * resolve to, and gets the answer from the prompt service. The caption, default and one-button
 * Escape rules start from the list ButtonIds builds, so a change to its order or its fallback
 * reaches them too.
 */
#include "TaskDialog.h"

#include "PromptService.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

struct TCommonButtonInfo {
  TTaskDialogCommonButton Flag;
  int Id;
  const char* Caption;
};

// In the order the buttons are shown.
constexpr TCommonButtonInfo kCommonButtons[] = {
    {tcbOk, tdrOk, "OK"},           {tcbYes, tdrYes, "&Yes"},         {tcbNo, tdrNo, "&No"},
    {tcbRetry, tdrRetry, "&Retry"}, {tcbCancel, tdrCancel, "Cancel"}, {tcbClose, tdrClose, "&Close"},
};

}  // namespace

int TTaskDialog::Execute() {
  FModalResult = GetPromptService()->Execute(*this);
  return FModalResult;
}

// Two custom buttons with tcbOk | tcbCancel give 100, 101, 1, 2. The OK fallback keeps the list
// from being empty, which EffectiveDefaultButton needs for its call of first().
QList<int> TTaskDialog::ButtonIds() const {
  QList<int> ids;
  for (int i = 0; i < FCustomButtons.size(); ++i) ids << kTaskDialogCustomBase + i;
  for (const TCommonButtonInfo& info : kCommonButtons)
    if (FCommonButtons & info.Flag) ids << info.Id;
  if (ids.isEmpty()) ids << tdrOk;
  return ids;
}

QString TTaskDialog::ButtonCaption(int id) const {
  if (!ButtonIds().contains(id)) return QString();
  // The id is known to be in the list here, so the index is in range: 101 reads caption 1.
  if (id >= kTaskDialogCustomBase) return FCustomButtons.at(id - kTaskDialogCustomBase);
  for (const TCommonButtonInfo& info : kCommonButtons)
    if (info.Id == id) return QString::fromLatin1(info.Caption);
  return QString();
}

int TTaskDialog::EffectiveDefaultButton() const {
  const QList<int> ids = ButtonIds();
  return ids.contains(FDefaultButton) ? FDefaultButton : ids.first();
}

int TTaskDialog::EscapeResult() const {
  if (FAllowCancel || (FCommonButtons & tcbCancel)) return tdrCancel;
  const QList<int> ids = ButtonIds();
  return ids.size() == 1 ? ids.first() : 0;
}

QString TTaskDialog::ShownTitle() const {
  return FTitle.isEmpty() ? GetApplicationTitle() : FTitle;
}

QString GetApplicationTitle() {
  // The display name falls back to the application name, which falls back to the executable's.
  return QGuiApplication::applicationDisplayName();
}

QString StripAccessKey(const QString& caption) {
  QString text;
  text.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // A doubled mark is consumed in one step, so "A && &B" becomes "A & B"; a single mark at the
    // end is dropped.
    if (caption.at(i) != u'&') {
      text += caption.at(i);
    } else if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
      text += u'&';
      ++i;
    }
  }
  return text;
}
