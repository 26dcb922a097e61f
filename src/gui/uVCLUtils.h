#pragma once
// Helpers over widgets that every window uses: file dialogs with filters and text encodings, link
// labels, fonts, focus and tab order, scaling for large fonts, enabling groups of controls, the
// action lists of frames, menu items, spacers, embedded controls, texts fitted to a width, and a
// link to an object that may go away.
//
// The file and colour dialogs ask through the prompt service (PromptService.h).

#include "StringProcs.h"
#include "uColors.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QActionGroup;
class QFontMetrics;
class QFrame;
class QGroupBox;
class QLabel;
class QPixmap;
class QWidget;

// ---------------------------------------------------------------------------------------------------
// File dialogs

// Dialog kinds: open and save; any other kind raises "Unknown dialog kind".
constexpr int dkOpen = 0;
constexpr int dkSave = 1;

// Open: starts at the file name, or, when it is blank, at the initial folder with "*.*" (or "*."
// and the default extension) as the name. Save: the file name as given, in the initial folder,
// asking before overwriting. On OK fileName receives the choice.
bool ExecuteFileDialog(int kind, QString& fileName, const QString& filter, const QString& initialFolder,
                       const QString& defaultExtension);
// The same with the filter built from the file types.
bool ExecuteFilteredFileDialog(int kind, QString& fileName, const QList<TFileDialogFilterItem>& fileTypes,
                               const QString& initialFolder, const QString& defaultExtension);
// Style sheets (*.css).
bool ExecuteStyleSheetDialog(int kind, QString& fileName);
// Pictures of the image formats.
bool ExecuteImageFileDialog(int kind, QString& fileName);
// Log files (*.log) and text files (*.txt).
bool ExecuteLogFileDialog(int kind, QString& fileName);
// A text file with its encoding: the list offers FillEncodingNames; encodingIndex in and out.
bool ExecuteTextFileDialog(int kind, QString& fileName, int& encodingIndex, const QString& initialFolder,
                           const QString& defaultExtension, const QString& filter);
bool ExecuteFilteredTextFileDialog(int kind, QString& fileName, int& encodingIndex,
                                   const QString& initialFolder, const QString& defaultExtension,
                                   const QList<TFileDialogFilterItem>& fileTypes);
// The colour dialog, starting at the colour; True when one was chosen.
bool ExecuteColorDialog(TColor& colour);

// ---------------------------------------------------------------------------------------------------
// Labels and fonts

// Link colour, underlined, pointing-hand cursor.
void MakeLinkLabel(QLabel* label);
// Pointing-hand cursor and the colour; underlined while the mouse is over it.
void MakeHoverLinkLabel(QLabel* label, TColor colour);

// A control's font as it can be put back: name, colour, size and style.
struct TSavedFontInfo {
  QString Name;
  QColor Color;
  qreal PointSize = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
};
void SaveFontInfo(const QWidget* control, TSavedFontInfo& info);
void RestoreFontInfo(QWidget* control, const TSavedFontInfo& info);

// ---------------------------------------------------------------------------------------------------
// Focus and tab order

// The window the control is on.
QWidget* FindParentForm(QWidget* control);
// Focuses the control only when it and all its parents are shown and enabled; True when it did.
bool FocusControlSafely(QWidget* control);
bool IsShowingRecursively(const QWidget* control);
bool IsEnabledRecursively(const QWidget* control);
// The first control inside the container, in tab order, that is shown, enabled and takes the Tab
// key (and is of the class, when one is given).
QWidget* FindFirstTabStop(QWidget* container, const QMetaObject* controlClass = nullptr);
// The control itself or its nearest parent of the class.
QWidget* FindParentOfClass(QWidget* control, const QMetaObject* controlClass);
// Orders the tab chain of the form by position: in every container its children by top, then left
// (earlier child first on ties), each child's own children right after it.
void ArrangeTabOrder(QWidget* form);

// ---------------------------------------------------------------------------------------------------
// Sizes

// value x pixels per inch / 96 with large fonts, else value.
int ScaleValue(int value);
// The minimum and maximum sizes scaled with ScaleValue.
void ScaleConstraints(QWidget* control);
// With large fonts, the form's size and its constraints scaled.
void ScaleFormForLargeFonts(QWidget* form);
// Every child gets the height frame height / child count.
void SpreadControlsVertically(QWidget* frame);
// The children side by side, from left = gap, each as wide as (panel width - gap - gap x count) /
// count, gap (scaled) apart.
void SpreadControlsHorizontally(QWidget* panel, int gap);

// ---------------------------------------------------------------------------------------------------
// Placement

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A spacer of the size (its height for top and bottom, its width for left and right) in the
// parent's box layout, at the innermost place of its side: after the top (left) controls and
// before the one that fills the client, or right after that one for bottom (right). Any other
// alignment raises "Impossible alignment for spacer".
QFrame* AddSpacerBevel(QObject* owner, QWidget* parent, TAlign alignment, int size);
// Puts the control into the parent (its layout; a new one without margins when it has none),
// without a name. Returns the control.
QWidget* EmbedControl(QWidget* control, QWidget* parent, TAlign alignment);

// ---------------------------------------------------------------------------------------------------
// Enabling

// The label and the control it is the buddy of, together.
void EnableLabeledControl(QLabel* label, bool enabled);
// Every child control, recursively.
void EnableChildControls(QWidget* control, bool enabled);
// Its children first, then the box.
void EnableGroupBox(QGroupBox* groupBox, bool enabled);

// ---------------------------------------------------------------------------------------------------
// Action lists of frames

// Implemented by frames: hands over their action lists.
class IActionListProvider {
 public:
  virtual ~IActionListProvider() = default;
  virtual void GetActionLists(QList<QActionGroup*>& lists) = 0;
};

// Implemented by forms: the action lists whose shortcuts the form processes.
class IActionListHost {
 public:
  virtual ~IActionListHost() = default;
  // True once the form keeps a list of action lists.
  virtual bool HasActionLists() const = 0;
  virtual void AddActionList(QActionGroup* list) = 0;
  virtual void RemoveActionList(QActionGroup* list) = 0;
};

// Modes of RegisterFrameActionLists.
constexpr int ralAdd = 0;
constexpr int ralRemove = 1;
// Adds (or removes) the action lists of the frame and of the frames inside it to (from) the form
// the frame is on, when the form is a host that keeps action lists and the frame a provider.
void RegisterFrameActionLists(QWidget* control, int mode);

// ---------------------------------------------------------------------------------------------------
// Menus, pictures, help

QAction* CreateMenuItem(QObject* owner, const QString& caption, std::function<void()> onClick);
// A separator (caption "-").
QAction* CreateMenuSeparator(QObject* owner);
void SetMenuItemCaption(QAction* item, const QString& caption);

// The picture of a resource of the program (":/" followed by the name); False when there is none.
bool LoadPictureFromResource(QPixmap& picture, const QString& resourceName);
// The help context of a control (its "helpContext" property; 0 for none).
int GetHelpContext(const QWidget* control);
void SetHelpContext(QWidget* control, int helpContext);
// The help of the form's help context (the "helpContext" property), else of the focused control
// or its nearest parent with one; nothing for 0.
void ShowFormHelp(QWidget* form);

// ---------------------------------------------------------------------------------------------------
// Texts fitted to a width

// The text cut ever shorter with an ellipsis until it fits the width; empty when nothing fits.
QString TruncateTextToWidth(const QFontMetrics& metrics, int width, const QString& text);
// The path with its folder part ever shorter (with an ellipsis) until it fits; the bare file name
// when nothing fits.
QString TruncatePathToWidth(const QFontMetrics& metrics, int width, const QString& path);

// Starts the program again and ends this run.
void RestartApplication();

// ---------------------------------------------------------------------------------------------------
// Small pieces

// Holds one object without owning it; when the object is destroyed the link is cleared and
// OnRemoved is told.
class TComponentLink : public QObject {
  Q_OBJECT
 public:
  explicit TComponentLink(QObject* parent = nullptr);
  ~TComponentLink() override;

  QObject* GetComponent() const { return FComponent; }
  void SetComponent(QObject* component);
  void SetOnRemoved(std::function<void(TComponentLink* link)> handler) { FOnRemoved = std::move(handler); }

 private:
  QPointer<QObject> FComponent;
  QMetaObject::Connection FConnection;
  std::function<void(TComponentLink*)> FOnRemoved;
};

// The hourglass while it lives.
class TWaitCursor {
 public:
  TWaitCursor();
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};
