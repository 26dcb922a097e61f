/*
 * Lays out a one-row heading over a gradient and turns mouse events on its labels into calls of a
 * link handler. The constructor creates the labels and installs the frame as event filter on the
 * title and the link; eventFilter then leads through laLinkClick to the handler stored by SetLink.
 * The frame has a fixed height that each AddSpacer call enlarges. CreateTitleFrame assembles a
 * finished strip in a set order: caption, placement on the parent, spacers, translation.
 */
#include "fruTitle.h"

#include "GUIStandards.h"
#include "QLocalUtils.h"
#include "VGBackground.h"
#include "uException.h"
#include "uVisualSchemeApplier.h"
#include "ucxGUIUtils.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr int kImageSize = 16;
constexpr int kSpacerSize = 4;

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

TfrmTitle::TfrmTitle(QWidget* owner) : QWidget(owner) {
  setObjectName(QStringLiteral("frmTitle"));
  SetLocalizationRoot(this);
  // Qt fills a child widget with its palette's Window colour only when this flag is on, so the
  // flag and the palette below belong together.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ToQColor(GetButtonFaceColor()));
  setPalette(palette);

  FBackground = new TVGBackground(this, GetButtonFaceColor(), GetButtonFaceShade90(), GetButtonFaceShade70());
  imTitle = MakeLabel(FBackground, QString(), "imTitle");
  imTitle->setAlignment(Qt::AlignCenter);
  laImageSpace = MakeLabel(FBackground, QStringLiteral(" "), "laImageSpace");
  laTitle = MakeLabel(FBackground, QString(), "laTitle");
  // The title keeps its own font whatever the visual scheme says.
  SetComponentTag(laTitle, kKeepFontsTagFlag * 1000);
  laTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont font = laTitle->font();
  font.setPointSize(8);
  font.setBold(false);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  laTitle->setFont(font);
  QPalette titlePalette = laTitle->palette();
  titlePalette.setColor(QPalette::WindowText, ToQColor(clWindowText));
  laTitle->setPalette(titlePalette);
  // QLabel has no click signal of its own, so the mouse events of the title and the link are
  // caught by this filter.
  laTitle->installEventFilter(this);
  laLink = MakeLabel(FBackground, QString(), "laLink");
  MakeLinkLabel(laLink);
  laLink->hide();
  laLink->installEventFilter(this);
  laLinkSpace = MakeLabel(FBackground, QStringLiteral("  "), "laLinkSpace");

  auto* row = new QHBoxLayout(FBackground);
  row->setContentsMargins(2, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(imTitle);
  row->addWidget(laImageSpace);
  // The only stretch in the row: the title takes all spare width and pushes the link to the right
  // edge.
  row->addWidget(laTitle, 1);
  row->addWidget(laLink);
  row->addWidget(laLinkSpace);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FBackground, 1);
  setFixedHeight(GetStandardControlHeight());
  // No picture is set yet, so this narrows the image label to 1 pixel.
  UpdateImageWidth();
}

TfrmTitle::~TfrmTitle() = default;

void TfrmTitle::SetTitle(const QString& text) {
  laTitle->setText(text);
}

QString TfrmTitle::GetTitle() const {
  return laTitle->text();
}

void TfrmTitle::SetImage(const QList<QIcon>* images, int index) {
  if (images) AssignImageListIcon(imTitle, images, index, QSize(kImageSize, kImageSize));
  // Must follow the assignment, because the width depends on the pixmap the label holds by then.
  UpdateImageWidth();
}

void TfrmTitle::SetLink(bool visible, const QString& caption, TTitleLinkEvent handler) {
  laLink->setVisible(visible);
  laLink->setText(caption);
  // Replaces the earlier handler even when the link is being hidden. An empty handler is allowed,
  // since laLinkClick tests it before calling.
  FLinkHandler = std::move(handler);
}

bool TfrmTitle::IsLinkVisible() const {
  // isVisibleTo ignores whether the frame itself is on screen, so the answer is right even before
  // the dialog is shown.
  return laLink->isVisibleTo(const_cast<TfrmTitle*>(this));
}

void TfrmTitle::AddSpacer(TAlign edge) {
  AddSpacerBevel(this, this, edge, kSpacerSize);
  // Grows from the current height, so calls add up: a top and a bottom spacer make the strip 8
  // pixels taller.
  setFixedHeight(height() + kSpacerSize);
}

void TfrmTitle::laLinkClick() {
  if (FLinkHandler) FLinkHandler(this);
}

void TfrmTitle::laTitleDblClick() {
  if (IsLinkVisible()) laLinkClick();
}

bool TfrmTitle::eventFilter(QObject* watched, QEvent* event) {
  if (watched == laLink && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    laLinkClick();
  else if (watched == laTitle && event->type() == QEvent::MouseButtonDblClick)
    laTitleDblClick();
  // The event is not consumed, so the label still processes it afterwards. The link handler has
  // already run by this point, so it must not delete the frame directly; deleteLater is the way to
  // do that.
  return QWidget::eventFilter(watched, event);
}

void TfrmTitle::UpdateImageWidth() {
  const QPixmap picture = imTitle->pixmap();
  // A 16-pixel picture centred in 20 pixels leaves 2 on each side.
  imTitle->setFixedWidth(picture.isNull() ? 1 : 20);
}

TfrmTitle* CreateTitleFrame(QObject* owner, const QString& caption, QWidget* parent, bool topSpacer,
                            TAlign align, const ILocalizerPtr& localizer) {
  VG_ASSERT(localizer, "CreateTitleFrame: no localizer");
  auto* title = new TfrmTitle(parent);
  // An owner other than the parent takes the frame with it when it goes.
  if (owner && owner != parent) QObject::connect(owner, &QObject::destroyed, title, &QObject::deleteLater);
  title->SetTitle(caption);
  if (parent) EmbedControl(title, parent, align);
  // Drops the "frmTitle" name given by the constructor, so several strips under one parent do not
  // share it in lookups by name.
  title->setObjectName(QString());
  if (topSpacer) title->AddSpacer(alTop);
  title->AddSpacer(alBottom);
  // Comes after the caption is set and the spacers exist; text assigned to the frame later does
  // not pass through this call.
  localizer->LocalizeObject(title);
  return title;
}

TfrmTitle* CreateTitleFrameWithImage(QObject* owner, const QString& caption, QWidget* parent, bool topSpacer,
                                     TAlign align, const QList<QIcon>* images, int index,
                                     const ILocalizerPtr& localizer) {
  TfrmTitle* title = CreateTitleFrame(owner, caption, parent, topSpacer, align, localizer);
  // Changes only the width of the image label, so the height reached with the spacers stays as it
  // is.
  title->SetImage(images, index);
  return title;
}
