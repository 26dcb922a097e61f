/*
 * Helps forms with Qt chores: asking for a file or a colour, styling labels, moving focus, scaling
 * and placing controls, enabling them and fitting texts to a width. The file dialogs end either in
 * ExecuteFileDialog, which goes through the prompt service, or in ExecuteTextFileDialog, which
 * adds a choice of encoding; both write to the caller's variables only after OK. Placement hands
 * state on through the layout: the stretch factor EmbedControl gives a client control is what
 * AddSpacerBevel later looks for. Two small classes tie a clean-up to their own lifetime, one for
 * a watched object and one for the wait cursor.
 */
#include "uVCLUtils.h"

#include "GUIStandards.h"
#include "OpenTextFileDialog.h"
#include "PromptService.h"
#include "TaskDialogUtils.h"
#include "uEncodingUtils.h"
#include "uException.h"
#include "uFileUtils.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

void CheckDialogKind(int kind) {
  if (kind != dkOpen && kind != dkSave) throw EInvalidArgument(QStringLiteral("Unknown dialog kind"));
}

// Removes every trailing slash, so "/data//" becomes "/data". The size test keeps the root "/"
// from turning into an empty path.
QString WithoutTrailingDelimiter(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

// Underlines a hover link label while the mouse is over it; one object serves every label.
class THoverLinkHandler : public QObject {
 public:
  // The underline follows the event type, so no state is kept per label and one handler can serve
  // many. Returning false lets the label still process the event itself.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
      if (auto* label = qobject_cast<QLabel*>(watched)) {
        QFont font = label->font();
        font.setUnderline(event->type() == QEvent::Enter);
        label->setFont(font);
      }
    }
    return false;
  }
};

// The static object is created on first use. Labels don't own their event filter, so none of them
// deletes it when it goes away.
THoverLinkHandler* HoverLinkHandler() {
  static THoverLinkHandler handler;
  return &handler;
}

// Sets two palette roles because widgets differ in the one they draw with: labels use WindowText,
// edit-like controls use Text.
void SetTextColour(QWidget* control, const QColor& colour) {
  QPalette palette = control->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  control->setPalette(palette);
}

// The widgets of the container in tab order: children by top, then left (earlier child first),
// each followed by its own.
void CollectByPosition(QWidget* container, QList<QWidget*>& order) {
  QList<QWidget*> children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Dialogs and other windows parented to the container are children too, but their positions are
  // screen positions and they have a tab order of their own.
  children.removeIf([](const QWidget* child) { return child->isWindow(); });
  // Top decides before left, even by a single pixel: children at (0,10), (50,0) and (0,0) come out
  // as (0,0), (50,0), (0,10). The sort must be stable so that children at the same position keep
  // their child order.
  std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
    if (a->y() != b->y()) return a->y() < b->y();
    return a->x() < b->x();
  });
  for (QWidget* child : children) {
    order << child;
    CollectByPosition(child, order);
  }
}

// QWIDGETSIZE_MAX is Qt's way of saying that a widget has no maximum. It is passed on unscaled,
// because a larger value is outside the range Qt accepts.
int ScaledSize(int size) {
  return size >= QWIDGETSIZE_MAX ? size : ScaleValue(size);
}

// Shortens the folder and keeps the file name whole. With maxLength 18, "/home/user/docs/a.txt"
// has room = 18 - 5 - 3 = 10, so 9 characters of the folder stay and the result is
// "/home/use.../a.txt", exactly 18 long. An empty result means that the name with the dots doesn't
// fit; TruncatePathToWidth relies on this as its stop signal.
QString TruncatePath(const QString& path, int maxLength) {
  if (path.size() <= maxLength) return path;
  const QFileInfo info(path);
  const QString name = info.fileName();
  const QString folder = path.left(path.size() - name.size());
  const qsizetype room = maxLength - name.size() - 3;
  if (room <= 0 || folder.isEmpty()) return QString();
  return folder.left(room - 1) + QStringLiteral(".../") + name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// File dialogs

bool ExecuteFileDialog(int kind, QString& fileName, const QString& filter, const QString& initialFolder,
                       const QString& defaultExtension) {
  // Has to come first: the branches below treat whatever is not dkOpen as a save dialog.
  CheckDialogKind(kind);
  TFileDialogRequest request;
  request.Filter = filter;
  request.DefaultExtension = defaultExtension;
  if (kind == dkOpen) {
    request.Kind = TFileDialogKind::Open;
    // Opening without a name starts with a wildcard in the initial folder, "*.css" for the
    // extension "css" or "*.*" without one. A name of blanks counts as no name.
    if (fileName.trimmed().isEmpty())
      request.FileName =
          AddTrailingBackslash(initialFolder) +
          (defaultExtension.isEmpty() ? QStringLiteral("*.*") : QStringLiteral("*.") + defaultExtension);
    else
      request.FileName = fileName;
    request.InitialFolder = WithoutTrailingDelimiter(initialFolder);
  } else {
    request.Kind = TFileDialogKind::Save;
    request.FileName = fileName;
    request.InitialFolder = initialFolder;
    request.OverwritePrompt = true;
  }
  // On cancel the caller's fileName stays as it was, even though the request may have started with
  // a wildcard name.
  if (!GetPromptService()->ExecuteFileDialog(request)) return false;
  fileName = request.FileName;
  return true;
}

bool ExecuteFilteredFileDialog(int kind, QString& fileName, const QList<TFileDialogFilterItem>& fileTypes,
                               const QString& initialFolder, const QString& defaultExtension) {
  return ExecuteFileDialog(kind, fileName, BuildFileFilter(fileTypes), initialFolder, defaultExtension);
}

bool ExecuteStyleSheetDialog(int kind, QString& fileName) {
  return ExecuteFileDialog(kind, fileName,
                           QStringLiteral("Style sheets files (*.css)|*.css|All Files (*.*)|*.*"), QString(),
                           QStringLiteral("css"));
}

bool ExecuteImageFileDialog(int kind, QString& fileName) {
  return ExecuteFileDialog(
      kind, fileName,
      QStringLiteral("All (*.png;*.gif;*.gif;*.tee;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|"
                     "*.png;*.gif;*.gif;*.tee;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
                     "Portable Network Graphics (*.png)|*.png|CompuServe GIF Image (*.gif)|*.gif|"
                     "GIF Image (*.gif)|*.gif|TeeChart (*.tee)|*.tee|JPEG Image File (*.jpg)|*.jpg|"
                     "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|"
                     "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf"),
      QString(), QString());
}

bool ExecuteLogFileDialog(int kind, QString& fileName) {
  return ExecuteFilteredFileDialog(kind, fileName,
                                   {MakeFileFilterItem(QStringLiteral("Log files"), QStringLiteral("log")),
                                    MakeFileFilterItem(QStringLiteral("Text files"), QStringLiteral("txt"))},
                                   QString(), QStringLiteral("log"));
}

// encodingIndex goes both ways: it selects the entry offered first and receives the user's choice.
// It counts within the list that FillEncodingNames produces, so a stored index is meaningful only
// against that list. On cancel neither it nor fileName changes.
bool ExecuteTextFileDialog(int kind, QString& fileName, int& encodingIndex, const QString& initialFolder,
                           const QString& defaultExtension, const QString& filter) {
  CheckDialogKind(kind);
  std::unique_ptr<TOpenTextFileDialog> dialog =
      kind == dkOpen ? std::make_unique<TOpenTextFileDialog>() : std::make_unique<TSaveTextFileDialog>();
  dialog->SetOverwritePrompt(kind == dkSave);
  QStringList encodings;
  FillEncodingNames(&encodings);
  dialog->SetEncodings(encodings);
  dialog->SetEncodingIndex(encodingIndex);
  dialog->SetFileName(fileName);
  dialog->SetInitialDir(initialFolder);
  dialog->SetDefaultExt(defaultExtension);
  dialog->SetFilter(filter);
  if (!dialog->Execute()) return false;
  encodingIndex = dialog->GetEncodingIndex();
  fileName = dialog->GetFileName();
  return true;
}

bool ExecuteFilteredTextFileDialog(int kind, QString& fileName, int& encodingIndex,
                                   const QString& initialFolder, const QString& defaultExtension,
                                   const QList<TFileDialogFilterItem>& fileTypes) {
  return ExecuteTextFileDialog(kind, fileName, encodingIndex, initialFolder, defaultExtension,
                               BuildFileFilter(fileTypes));
}

// Works on a converted copy, so a cancelled dialog leaves colour untouched.
bool ExecuteColorDialog(TColor& colour) {
  QColor chosen = ToQColor(colour);
  if (!GetPromptService()->ExecuteColorDialog(chosen)) return false;
  colour = FromQColor(chosen);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Labels and fonts

void MakeLinkLabel(QLabel* label) {
  VG_ASSERT(label, "MakeLinkLabel: no label");
  SetTextColour(label, ToQColor(GetLinkColor()));
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  label->setCursor(Qt::PointingHandCursor);
}

// Unlike MakeLinkLabel, sets no underline here; the shared handler adds it when the mouse enters
// and removes it on leaving. Calling this again for the same label is harmless, since Qt keeps a
// filter object installed only once per watched object.
void MakeHoverLinkLabel(QLabel* label, TColor colour) {
  VG_ASSERT(label, "MakeHoverLinkLabel: no label");
  label->setCursor(Qt::PointingHandCursor);
  SetTextColour(label, ToQColor(colour));
  label->installEventFilter(HoverLinkHandler());
}

void SaveFontInfo(const QWidget* control, TSavedFontInfo& info) {
  VG_ASSERT(control, "SaveFontInfo: no font");
  const QFont font = control->font();
  info.Name = font.family();
  info.Color = control->palette().color(QPalette::WindowText);
  // Qt reports -1 here when the font size was set in pixels; RestoreFontInfo tests for that.
  info.PointSize = font.pointSizeF();
  info.Bold = font.bold();
  info.Italic = font.italic();
  info.Underline = font.underline();
  info.StrikeOut = font.strikeOut();
}

void RestoreFontInfo(QWidget* control, const TSavedFontInfo& info) {
  VG_ASSERT(control, "RestoreFontInfo: no font");
  // Starts from the control's present font, so attributes that TSavedFontInfo doesn't hold, such
  // as letter spacing, keep their present values.
  QFont font = control->font();
  font.setFamily(info.Name);
  // A size that isn't positive can't be set as a point size. The control then keeps the size it
  // has now, which need not be the one it had when the info was saved.
  if (info.PointSize > 0) font.setPointSizeF(info.PointSize);
  font.setBold(info.Bold);
  font.setItalic(info.Italic);
  font.setUnderline(info.Underline);
  font.setStrikeOut(info.StrikeOut);
  control->setFont(font);
  if (info.Color.isValid()) SetTextColour(control, info.Color);
}

// ---------------------------------------------------------------------------------------------------
// Focus and tab order

QWidget* FindParentForm(QWidget* control) {
  return control ? control->window() : nullptr;
}

// True means that the focus was requested, not that the control has it: Qt delivers the focus only
// once the window is active.
bool FocusControlSafely(QWidget* control) {
  if (!control || !IsShowingRecursively(control) || !IsEnabledRecursively(control)) return false;
  control->setFocus(Qt::OtherFocusReason);
  return true;
}

bool IsShowingRecursively(const QWidget* control) {
  // No walk over the parents is needed, because isVisible is already false when an ancestor is
  // hidden.
  return control && control->isVisible();
}

bool IsEnabledRecursively(const QWidget* control) {
  for (const QWidget* w = control; w; w = w->parentWidget()) {
    if (!w->isEnabled()) return false;
    // Disabling a widget doesn't disable the windows parented to it, so the walk ends at the
    // control's own window.
    if (w->isWindow()) break;
  }
  return control != nullptr;
}

// Gives the first match in tab order, not by position, so call ArrangeTabOrder first if the two
// should agree. A null controlClass accepts every class; null comes back when nothing matches.
QWidget* FindFirstTabStop(QWidget* container, const QMetaObject* controlClass) {
  if (!container) return nullptr;
  // The focus chain is a ring through the whole window. The walk therefore ends on returning to
  // the container, and widgets outside the container have to be skipped on the way.
  for (QWidget* w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain()) {
    if (!container->isAncestorOf(w)) continue;
    if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (controlClass && !w->metaObject()->inherits(controlClass)) continue;
    return w;
  }
  return nullptr;
}

// The control itself counts as a match. The walk doesn't stop at a window, so it can reach the
// parents of a dialog.
QWidget* FindParentOfClass(QWidget* control, const QMetaObject* controlClass) {
  for (QWidget* w = control; w; w = w->parentWidget())
    if (w->metaObject()->inherits(controlClass)) return w;
  return nullptr;
}

void ArrangeTabOrder(QWidget* form) {
  if (!form) return;
  QList<QWidget*> order;
  CollectByPosition(form, order);
  // Filtered only after collecting: a panel that takes no focus drops out here, while the controls
  // inside it are already in the list and stay.
  order.removeIf([](const QWidget* w) { return w->focusPolicy() == Qt::NoFocus; });
  // The chain is anchored at the form itself: Qt keeps only the cyclic order of a chain, so
  // without the anchor the first control could end up anywhere in the cycle. setTabOrder takes
  // only focusable widgets, hence the passing focus policy.
  const Qt::FocusPolicy policy = form->focusPolicy();
  form->setFocusPolicy(Qt::TabFocus);
  QWidget* previous = form;
  for (QWidget* control : order) {
    // Each call links one pair, so for A, B, C the chain grows as form-A, A-B, B-C. The calls must
    // run from front to back, since each one moves its second widget to just behind the first.
    QWidget::setTabOrder(previous, control);
    previous = control;
  }
  form->setFocusPolicy(policy);
}

// ---------------------------------------------------------------------------------------------------
// Sizes

int ScaleValue(int value) {
  if (!IsLargeFonts()) return value;
  // The product is formed in 64 bits so that a large value can't overflow before the division. The
  // fraction is dropped: at 1.25 times the design density 10 becomes 12, not 12.5.
  return static_cast<int>(static_cast<qint64>(value) * GetScreenPixelsPerInch() / kDesignPixelsPerInch);
}

// Call this once per control. It scales the present limits, so a second call scales them again: at
// a factor of 1.25 a minimum of 100 becomes 125 and then 156.
void ScaleConstraints(QWidget* control) {
  VG_ASSERT(control, "ScaleConstraints: no control");
  control->setMinimumSize(ScaledSize(control->minimumWidth()), ScaledSize(control->minimumHeight()));
  control->setMaximumSize(ScaledSize(control->maximumWidth()), ScaledSize(control->maximumHeight()));
}

void ScaleFormForLargeFonts(QWidget* form) {
  VG_ASSERT(form, "ScaleFormForLargeFonts: no form");
  if (!IsLargeFonts()) return;
  // The limits come before the size, because Qt clamps resize to the maximum: a form at its
  // maximum of 400 could not grow to 500 while the old limit holds.
  ScaleConstraints(form);
  form->resize(ScaleValue(form->width()), ScaleValue(form->height()));
}

void SpreadControlsVertically(QWidget* frame) {
  VG_ASSERT(frame, "SpreadControlsVertically: no frame");
  const QList<QWidget*> children = frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  if (children.isEmpty()) return;
  // Integer division leaves a remainder unused: 100 pixels for 3 children give 33 each. Only the
  // heights are set, the children are not moved, and hidden children take a share as well.
  const int height = frame->height() / static_cast<int>(children.size());
  for (QWidget* child : children) child->resize(child->width(), height);
}

void SpreadControlsHorizontally(QWidget* panel, int gap) {
  VG_ASSERT(panel, "SpreadControlsHorizontally: no panel");
  const QList<QWidget*> children = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  if (children.isEmpty()) return;
  const int count = static_cast<int>(children.size());
  gap = ScaleValue(gap);
  // There is one gap before each child and one after the last. A panel of 320 with a scaled gap of
  // 10 and 3 children gives (320 - 10 - 30) / 3 = 93, so the children start at 10, 113 and 216,
  // and the last ends at 309. They are placed in child order, whatever their positions were.
  const int width = (panel->width() - gap - gap * count) / count;
  int left = gap;
  for (QWidget* child : children) {
    child->setGeometry(left, child->y(), width, child->height());
    left += width + gap;
  }
}

// ---------------------------------------------------------------------------------------------------
// Placement

QFrame* AddSpacerBevel(QObject* owner, QWidget* parent, TAlign alignment, int size) {
  if (alignment != alTop && alignment != alBottom && alignment != alLeft && alignment != alRight)
    throw EInvalidArgument(QStringLiteral("Impossible alignment for spacer"));
  VG_ASSERT(parent, "AddSpacerBevel: no parent");
  auto* spacer = new QFrame(parent);
  spacer->setFrameShape(QFrame::NoFrame);
  // The parent deletes the spacer in any case. This connection also removes it when a different
  // owner goes first.
  if (owner && owner != parent) QObject::connect(owner, &QObject::destroyed, spacer, &QObject::deleteLater);
  const bool vertical = alignment == alTop || alignment == alBottom;
  if (vertical)
    spacer->setFixedHeight(size);
  else
    spacer->setFixedWidth(size);

  auto* layout = qobject_cast<QBoxLayout*>(parent->layout());
  if (!layout) {
    layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(parent)) : new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  // The control that fills the client: the first with a stretch factor.
  int client = -1;
  for (int i = 0; i < layout->count(); ++i)
    if (layout->stretch(i) > 0) {
      client = i;
      break;
    }
  const bool leading = alignment == alTop || alignment == alLeft;
  int position = layout->count();
  // A top or left spacer goes just before the client, a bottom or right one just after it. With
  // stretch factors 0, 1, 0 the client is at 1, so the spacer is inserted at 1 or at 2. Without a
  // client it goes to the end for every alignment.
  if (client >= 0) position = leading ? client : client + 1;
  layout->insertWidget(position, spacer);
  return spacer;
}

// The parent takes ownership of the control. The alignment picks the direction only when a layout
// has to be created; in an existing box layout it matters only whether it is alClient, and the
// control is always appended at the end.
QWidget* EmbedControl(QWidget* control, QWidget* parent, TAlign alignment) {
  VG_ASSERT(control && parent, "EmbedControl: no control or parent");
  // From here on a findChild by the control's old name no longer finds it.
  control->setObjectName(QString());
  control->setParent(parent);
  QLayout* layout = parent->layout();
  if (!layout) {
    layout = alignment == alLeft || alignment == alRight ? static_cast<QLayout*>(new QHBoxLayout(parent))
                                                         : new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  if (auto* box = qobject_cast<QBoxLayout*>(layout))
    box->addWidget(control, alignment == alClient ? 1 : 0);
  else
    layout->addWidget(control);
  // Needed because setParent hides a widget, even one that was visible before.
  control->show();
  return control;
}

// ---------------------------------------------------------------------------------------------------
// Enabling

void EnableLabeledControl(QLabel* label, bool enabled) {
  // The control is found as the label's buddy, so setBuddy must have been called beforehand.
  VG_ASSERT(label && label->buddy(), "EnableLabeledControl: no label or no control");
  label->setEnabled(enabled);
  label->buddy()->setEnabled(enabled);
}

// Sets the state of every descendant but not of the control itself. Earlier states are not
// remembered: disabling and enabling again also enables children that were disabled before.
void EnableChildControls(QWidget* control, bool enabled) {
  if (!control) return;
  for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    child->setEnabled(enabled);
    EnableChildControls(child, enabled);
  }
}

void EnableGroupBox(QGroupBox* groupBox, bool enabled) {
  VG_ASSERT(groupBox, "EnableGroupBox: no group box");
  // Inside a disabled box the children can't become enabled yet; Qt only notes the wish. They come
  // alive when the box itself is enabled in the next step.
  EnableChildControls(groupBox, enabled);
  groupBox->setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------------
// Action lists

void RegisterFrameActionLists(QWidget* control, int mode) {
  // Adds or removes the action lists of a frame and of the frames nested in it at the window they
  // are in. The control must already sit in that window, and must still be there for removal,
  // since the host is looked up through it. If the control provides no lists, its children are not
  // searched either.
  if (!control) return;
  auto* host = dynamic_cast<IActionListHost*>(FindParentForm(control));
  auto* provider = dynamic_cast<IActionListProvider*>(control);
  if (!host || !provider || !host->HasActionLists()) return;
  QList<QActionGroup*> lists;
  provider->GetActionLists(lists);
  for (QActionGroup* list : lists) {
    if (mode == ralAdd)
      host->AddActionList(list);
    else if (mode == ralRemove)
      host->RemoveActionList(list);
  }
  // Frames inside the frame; other controls are searched for frames further down.
  QList<QWidget*> pending = control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // A nested provider is handed to a recursive call, which also covers everything below it. Its
  // children are therefore not queued here; otherwise their lists would be registered twice. Plain
  // containers are replaced by their children until the queue is empty.
  while (!pending.isEmpty()) {
    QWidget* child = pending.takeFirst();
    if (dynamic_cast<IActionListProvider*>(child))
      RegisterFrameActionLists(child, mode);
    else
      pending << child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  }
}

// ---------------------------------------------------------------------------------------------------
// Menus, pictures, help

QAction* CreateMenuItem(QObject* owner, const QString& caption, std::function<void()> onClick) {
  auto* item = new QAction(caption, owner);
  // With the item as context the connection ends when the item is destroyed. An empty onClick is
  // not connected, because calling an empty std::function throws.
  if (onClick) QObject::connect(item, &QAction::triggered, item, [onClick] { onClick(); });
  return item;
}

QAction* CreateMenuSeparator(QObject* owner) {
  auto* item = new QAction(QStringLiteral("-"), owner);
  item->setSeparator(true);
  return item;
}

void SetMenuItemCaption(QAction* item, const QString& caption) {
  VG_ASSERT(item, "SetMenuItemCaption: no menu item");
  item->setText(caption);
}

bool LoadPictureFromResource(QPixmap& picture, const QString& resourceName) {
  // Loads into a local pixmap, so a failed load leaves the caller's picture as it was.
  QPixmap loaded;
  if (resourceName.isEmpty() || !loaded.load(QStringLiteral(":/") + resourceName)) return false;
  picture = loaded;
  return true;
}

int GetHelpContext(const QWidget* control) {
  // The context is stored as a dynamic property. Where it was never set, the invalid variant
  // converts to 0, which ShowFormHelp takes as "no help here".
  return control ? control->property("helpContext").toInt() : 0;
}

void SetHelpContext(QWidget* control, int helpContext) {
  if (control) control->setProperty("helpContext", helpContext);
}

void ShowFormHelp(QWidget* form) {
  if (!form) return;
  // The form's own context wins. Only when it is 0 does the search climb from the focused widget
  // towards the form, and the nearest non-zero context is used. If none is found, nothing is
  // shown.
  int context = GetHelpContext(form);
  if (context == 0)
    for (QWidget* w = form->focusWidget(); w && w != form && context == 0; w = w->parentWidget())
      context = GetHelpContext(w);
  if (context != 0) ShowHelpContext(context);
}

// ---------------------------------------------------------------------------------------------------
// Texts fitted to a width

QString TruncateTextToWidth(const QFontMetrics& metrics, int width, const QString& text) {
  // Tries one length after the other from the full text down, since in a proportional font the
  // width can't be derived from the number of characters. The first candidate that fits is
  // returned, and an empty string if even length 0 is too wide.
  for (int length = static_cast<int>(text.size()); length >= 0; --length) {
    const QString candidate = TruncateText(text, length, true);
    if (metrics.horizontalAdvance(candidate) <= width) return candidate;
  }
  return QString();
}

QString TruncatePathToWidth(const QFontMetrics& metrics, int width, const QString& path) {
  for (int length = static_cast<int>(path.size()); length >= 0; --length) {
    const QString candidate = TruncatePath(path, length);
    // An empty candidate means that no part of the folder fits any more, and shorter lengths can't
    // change that. The bare file name is then returned, even if it is wider than asked.
    if (candidate.isEmpty()) break;
    if (metrics.horizontalAdvance(candidate) <= width) return candidate;
  }
  return QFileInfo(path).fileName();
}

void RestartApplication() {
  // The first argument is the program itself, which startDetached passes on its own, so it is
  // skipped. The new process starts before this one has ended, so both run side by side for a
  // moment; quit only asks the event loop to finish.
  QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
  QCoreApplication::quit();
}

// ---------------------------------------------------------------------------------------------------
// Small pieces

TComponentLink::TComponentLink(QObject* parent) : QObject(parent) {}

// Drops the connection without calling FOnRemoved, which is reserved for the component's own
// destruction.
TComponentLink::~TComponentLink() {
  SetComponent(nullptr);
}

void TComponentLink::SetComponent(QObject* component) {
  if (FComponent == component) return;
  if (FConnection) disconnect(FConnection);
  FComponent = component;
  if (component)
    FConnection = connect(component, &QObject::destroyed, this, [this] {
      // The link is emptied and disconnected before the callback runs, so FOnRemoved may call
      // SetComponent with a new object. Disconnecting afterwards would cut that new connection.
      // The callback receives only the link, because destroyed is emitted when the component is
      // already largely torn down.
      FComponent = nullptr;
      disconnect(FConnection);
      if (FOnRemoved) FOnRemoved(this);
    });
}

TWaitCursor::TWaitCursor() {
  // Without a GUI application there is no cursor to set, so the object does nothing in a console
  // program. Override cursors form a stack, so nested objects work as long as each destructor
  // takes back exactly one.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::restoreOverrideCursor();
}
