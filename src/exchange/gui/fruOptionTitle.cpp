/*
 * Builds a section header from stacked Qt widgets and lets the owner change its texts, picture and
 * link afterwards. The constructor creates every widget inside the frame, so the setters use the
 * pointers without null checks. The labels themselves store the texts: the getters and Localize
 * read back what is shown. A click of the link runs laCustomizeClick, which passes it on to the
 * owner's handler.
 */
#include "fruOptionTitle.h"

#include "fruConnectionType.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmOptionTitle::TfrmOptionTitle(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmOptionTitle"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 4, 0, 4);
  layout->setSpacing(2);
  bvTop = new QFrame(this);
  bvTop->setObjectName(QStringLiteral("bvTop"));
  bvTop->setFrameShape(QFrame::HLine);
  bvTop->setFrameShadow(QFrame::Sunken);
  layout->addWidget(bvTop);

  auto* row = new QHBoxLayout();
  row->setSpacing(6);
  imTitle = new QLabel(this);
  imTitle->setObjectName(QStringLiteral("imTitle"));
  imTitle->setFixedSize(16, 16);
  row->addWidget(imTitle, 0, Qt::AlignTop);
  laCaption = new QLabel(QStringLiteral("[Caption]  "), this);
  laCaption->setObjectName(QStringLiteral("laCaption"));
  QFont bold = laCaption->font();
  bold.setBold(true);
  laCaption->setFont(bold);
  row->addWidget(laCaption, 1);
  pnlCustomize = new QWidget(this);
  pnlCustomize->setObjectName(QStringLiteral("pnlCustomize"));
  auto* customizeLayout = new QHBoxLayout(pnlCustomize);
  customizeLayout->setContentsMargins(0, 0, 0, 0);
  laCustomize = new TLinkLabel(QStringLiteral("Customize"), pnlCustomize);
  laCustomize->setObjectName(QStringLiteral("laCustomize"));
  laCustomize->OnClick = [this] { laCustomizeClick(); };
  customizeLayout->addWidget(laCustomize);
  pnlCustomize->setVisible(false);
  row->addWidget(pnlCustomize, 0, Qt::AlignTop);
  layout->addLayout(row);

  laDescription = new QLabel(QStringLiteral("[Description]"), this);
  laDescription->setObjectName(QStringLiteral("laDescription"));
  laDescription->setWordWrap(true);
  // 22 is the image width of 16 plus the row spacing of 6, so the description starts under the
  // caption.
  laDescription->setContentsMargins(22, 0, 0, 0);
  layout->addWidget(laDescription);
  // A title taller than its texts keeps them at its top.
  layout->addStretch(1);
}

TfrmOptionTitle::~TfrmOptionTitle() = default;

void TfrmOptionTitle::SetImage(const QList<QIcon>* images, int index) {
  if (!images || index < 0 || index >= images->size()) {
    imTitle->clear();
    return;
  }
  imTitle->setPixmap(images->at(index).pixmap(16, 16));
}

void TfrmOptionTitle::EnableCustomizeLink(bool enabled) {
  laCustomize->setEnabled(enabled);
}

void TfrmOptionTitle::ShowCustomize(bool visible) {
  pnlCustomize->setVisible(visible);
}

// Tests the panel's own hidden flag rather than isVisible(), which would stay false until the
// whole window is shown.
bool TfrmOptionTitle::IsCustomizeVisible() const {
  return !pnlCustomize->isHidden();
}

void TfrmOptionTitle::SetCaption(const QString& text) {
  laCaption->setText(text + QStringLiteral("  "));
}

// Returns the label text with its two blanks: after SetCaption("Files") this is "Files  ".
QString TfrmOptionTitle::GetCaption() const {
  return laCaption->text();
}

void TfrmOptionTitle::SetDescription(const QString& text) {
  laDescription->setText(text);
}

QString TfrmOptionTitle::GetDescription() const {
  return laDescription->text();
}

void TfrmOptionTitle::Localize(const ILocalizerPtr& localizer, const QString& captionKey,
                               const QString& descriptionKey) {
  if (!localizer) return;
  QString caption = laCaption->text();
  // The default goes through SetCaption again, so its two blanks come off first; otherwise each
  // translation that falls back to the default would lengthen the caption by two.
  if (caption.endsWith(QStringLiteral("  "))) caption.chop(2);
  SetCaption(localizer->LocalizeString(captionKey, caption));
  SetDescription(localizer->LocalizeString(descriptionKey, laDescription->text()));
}

// Also callable directly, so it checks the enabled state itself; without a handler it does
// nothing.
void TfrmOptionTitle::laCustomizeClick() {
  if (laCustomize->isEnabled() && FOnCustomizeClick) FOnCustomizeClick();
}
