/*
 * Keeps a wizard's pages in a QStackedWidget and builds the common wizard form around them.
 * Caption and hidden mark are dynamic properties of the page widget itself, so they stay with the
 * page when an insertion shifts the indexes. A step is taken by asking NextVisiblePageIndex or
 * PrevVisiblePageIndex for a target and passing it to SetActivePageIndex, which consults the
 * page-changing handler. BuildWizardParts must run before AddWizardButton, which needs its button
 * panel and row.
 */
#include "WizardPageControl.h"

#include "WizardInfoPanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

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

// When before is null or not in the stack, indexOf gives -1 and the page is appended.
int TWizardPageControl::InsertPage(QWidget* page, const QString& caption, QWidget* before) {
  page->setProperty(kCaptionProperty, caption);
  const int index = indexOf(before);
  return insertWidget(index < 0 ? count() : index, page);
}

QString TWizardPageControl::GetPageCaption(int index) const {
  const QWidget* page = widget(index);
  return page ? page->property(kCaptionProperty).toString() : QString();
}

void TWizardPageControl::SetPageCaption(int index, const QString& caption) {
  if (QWidget* page = widget(index)) page->setProperty(kCaptionProperty, caption);
}

// The property holds the hidden state, so a page that never had it set counts as visible; an index
// without a page does not.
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

// The handler is asked only for a real change: a bad index fails first, and the active page
// succeeds without a call. The hidden mark is not checked, so a hidden page can still be activated
// by its index. QStackedWidget's own setCurrentIndex changes the page without asking the handler.
bool TWizardPageControl::SetActivePageIndex(int index) {
  if (index < 0 || index >= count()) return false;
  if (index == currentIndex()) return true;
  bool allow = true;
  if (FOnPageChanging) FOnPageChanging(widget(index), allow);
  if (!allow) return false;
  setCurrentIndex(index);
  return true;
}

// A page that is not in the stack gives index -1, which is refused.
bool TWizardPageControl::SetActivePage(QWidget* page) {
  return SetActivePageIndex(indexOf(page));
}

// With four pages, page 1 active and page 2 hidden, the answer is 3; with page 3 hidden too it is
// 4, the count, which SetActivePageIndex refuses. An empty stack has current index -1, so the walk
// starts at 0 and answers 0.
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

namespace {

template <typename Layout>
Layout* TightLayout(QWidget* owner) {
  auto* layout = new Layout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// The page is made without a parent; adding it to the stack gives it one.
QWidget* NamedPage(const char* name) {
  auto* page = new QWidget();
  page->setObjectName(QString::fromLatin1(name));
  return page;
}

}  // namespace

TWizardParts BuildWizardParts(QWidget* form) {
  TWizardParts parts{};
  auto* root = TightLayout<QVBoxLayout>(form);
  auto* body = new QHBoxLayout();
  body->setSpacing(0);
  root->addLayout(body, 1);

  parts.ImagePanel = new QWidget(form);
  parts.ImagePanel->setObjectName(QStringLiteral("pnlImage"));
  TightLayout<QHBoxLayout>(parts.ImagePanel);
  body->addWidget(parts.ImagePanel);

  parts.ContentPanel = new QWidget(form);
  parts.ContentPanel->setObjectName(QStringLiteral("pnlContent"));
  auto* content = TightLayout<QVBoxLayout>(parts.ContentPanel);
  body->addWidget(parts.ContentPanel, 1);
  parts.InfoPanel = new TWizardInfoPanel(parts.ContentPanel);
  parts.InfoPanel->setObjectName(QStringLiteral("wipWizard"));
  parts.InfoPanel->SetCaption(QStringLiteral("[Wizard Caption]"));
  content->addWidget(parts.InfoPanel);
  parts.Pages = new TWizardPageControl(parts.ContentPanel);
  parts.Pages->setObjectName(QStringLiteral("pcWizard"));
  content->addWidget(parts.Pages, 1);
  // QStackedWidget makes the first page added the current one, so the begin page must be added
  // before the finish page. The page-changing handler is not involved.
  parts.BeginPage = NamedPage("tsBegin");
  parts.Pages->AddPage(parts.BeginPage, QString());
  parts.FinishPage = NamedPage("tsFinish");
  parts.Pages->AddPage(parts.FinishPage, QString());

  auto* bevel = new QFrame(form);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  root->addWidget(bevel);
  parts.ButtonPanel = new QWidget(form);
  parts.ButtonPanel->setObjectName(QStringLiteral("paButtons"));
  parts.ButtonPanel->setFixedHeight(41);
  root->addWidget(parts.ButtonPanel);
  parts.ButtonRow = new QHBoxLayout(parts.ButtonPanel);
  // Margins of 8 above and below leave 25 of the panel's 41 pixels, the height AddWizardButton
  // gives its buttons.
  parts.ButtonRow->setContentsMargins(8, 8, 8, 8);
  return parts;
}

QPushButton* AddWizardButton(const TWizardParts& parts, const char* name) {
  auto* button = new QPushButton(parts.ButtonPanel);
  button->setObjectName(QString::fromLatin1(name));
  button->setFixedSize(77, 25);
  parts.ButtonRow->addWidget(button);
  return button;
}
