#include "WizardPageControl.h"

namespace {

const char* const kCaptionProperty = "vgPageCaption";
const char* const kTabHiddenProperty = "vgTabHidden";

}  // namespace

TWizardPageControl::TWizardPageControl(QWidget* parent) : QStackedWidget(parent) {}

TWizardPageControl::~TWizardPageControl() = default;

int TWizardPageControl::AddPage(QWidget* page, const QString& caption) {
  page->setProperty(kCaptionProperty, caption);
  return addWidget(page);
}

QString TWizardPageControl::GetPageCaption(int index) const {
  const QWidget* page = widget(index);
  return page ? page->property(kCaptionProperty).toString() : QString();
}

void TWizardPageControl::SetPageCaption(int index, const QString& caption) {
  if (QWidget* page = widget(index)) page->setProperty(kCaptionProperty, caption);
}

bool TWizardPageControl::IsTabVisible(int index) const {
  const QWidget* page = widget(index);
  return page && !page->property(kTabHiddenProperty).toBool();
}

void TWizardPageControl::SetTabVisible(int index, bool visible) {
  if (QWidget* page = widget(index)) page->setProperty(kTabHiddenProperty, !visible);
}

int TWizardPageControl::GetPageHelpContext(int index) const {
  const QWidget* page = widget(index);
  return page ? page->property("helpContext").toInt() : 0;
}

bool TWizardPageControl::SetActivePageIndex(int index) {
  if (index < 0 || index >= count()) return false;
  if (index == currentIndex()) return true;
  bool allow = true;
  if (FOnPageChanging) FOnPageChanging(widget(index), allow);
  if (!allow) return false;
  setCurrentIndex(index);
  return true;
}

bool TWizardPageControl::SetActivePage(QWidget* page) {
  return SetActivePageIndex(indexOf(page));
}

int TWizardPageControl::NextVisiblePageIndex() const {
  for (int index = currentIndex() + 1; index < count(); ++index)
    if (IsTabVisible(index)) return index;
  return count();
}

int TWizardPageControl::PrevVisiblePageIndex() const {
  for (int index = currentIndex() - 1; index >= 0; --index)
    if (IsTabVisible(index)) return index;
  return -1;
}
