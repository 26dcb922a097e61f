/*
 * Small helpers for database GUI code: status bar and record-count texts, name casing, drop
 * confirmations and owner-drawn tree cells. User-visible wording passes through one localizer call
 * that takes an id and a fallback text. The two drop confirmations differ in where the question
 * comes from and then share one decision routine. Cell drawing asks the count routine for a list
 * node's caption, and name casing first tests whether the object is new. Nothing is kept between
 * calls, so state lives in the widgets and objects passed in.
 */
#include "DbaGuiUtils.h"

#include "GUIStandards.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "TaskDialog.h"
#include "TaskDialogUtils.h"
#include "VGMisc.h"
#include "fuBase.h"
#include "uLocalizer.h"
#include "ucxGUIUtils.h"
#include "vgDialogs.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QValidator>

namespace {

QString Localized(const char* id, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}

// Folds what is typed to one letter case.
class TCaseValidator : public QValidator {
 public:
  TCaseValidator(bool upper, QObject* parent) : QValidator(parent), FUpper(upper) {}
  // Rewrites the input in place and accepts it, so typing is never refused, only folded.
  State validate(QString& input, int&) const override {
    input = FUpper ? input.toUpper() : input.toLower();
    return Acceptable;
  }

 private:
  bool FUpper;
};

// Returns true without a dialog only when the object is below server level and ask is false;
// cascade is then false. Callers must read cascade only after a true result, since the box state
// is copied out even when the user cancels.
bool AskDrop(TVGObject* first, const QString& question, bool ask, bool& cascade) {
  cascade = false;
  if (!first->IsServerLevel() && !ask) return true;
  auto* meta = dynamic_cast<TMetaObject*>(first);
  if (meta && meta->SupportsCascadeDrop()) {
    bool checked = false;
    const int result = ShowMessageWithCheck(question, mtConfirmation, mbOKCancel, {}, checked,
                                            Localized("langCascadeDrop", "Drop dependent objects too (CASCADE)"),
                                            mbOK);
    cascade = checked;
    return result == mrOk;
  }
  return ConfirmYesNo(question);
}

}  // namespace

void ShowDatabaseInStatusBar(QStatusBar* statusBar, TMetaDatabase* database, int panelIndex) {
  VG_ASSERT(statusBar != nullptr, "ShowDatabaseInStatusBar: no status bar");
  // Only direct child labels count as panels. With one label present and panelIndex 2, the loop
  // adds two more, so the later at() is in range; panelIndex must not be negative.
  QList<QLabel*> panels = statusBar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  while (panels.size() <= panelIndex) {
    auto* panel = new QLabel(statusBar);
    statusBar->addPermanentWidget(panel);
    panels << panel;
  }
  const QString name = database ? database->GetAlias() : Localized("langNone", "(none)");
  panels.at(panelIndex)->setText(Localized("langDatabase", "Database") + QStringLiteral(": ") + name);
}

QString TrimBlankLinesOf(const QString& text) {
  // Splitting at the line feed leaves a carriage return on CRLF lines, which trimmed() treats as
  // blank. "\r\n  a\r\n\r\n" becomes "  a": the indentation survives because trimming is used only
  // for the test.
  QStringList lines = text.split(u'\n');
  while (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  // The last line kept loses the carriage return of the line end that followed it.
  if (!lines.isEmpty() && lines.last().endsWith(u'\r')) lines.last().chop(1);
  return lines.join(u'\n');
}

void FormatRecordsFetched(QString& text, int fetched, qint64 total) {
  text = Localized("langRecordsFetched", "Records fetched: %d");
  // The placeholder is replaced as text, so a translation may put %d anywhere. 50 fetched of 200
  // gives "Records fetched: 50/200"; a total of zero or less leaves the slash out.
  text.replace(QStringLiteral("%d"), QString::number(fetched));
  if (total > 0) text += u'/' + QString::number(total);
}

void AddRefreshButton(TcxButtonEditProperties* properties, std::function<void()> onClick) {
  VG_ASSERT(properties != nullptr, "AddRefreshButton: no properties");
  TcxEditButton button;
  button.Kind = bkText;
  button.Caption = Localized("langRefresh", "Refresh");
  button.OnClick = std::move(onClick);
  properties->Buttons << button;
}

bool IsNewObjectOfDatabase(TVGObject* object) {
  auto* meta = dynamic_cast<TMetaObject*>(object);
  return meta && meta->IsNew() && meta->GetDatabase() != nullptr;
}

int GetNewObjectNameCharCase(TVGObject* object) {
  if (!IsNewObjectOfDatabase(object)) return 0;
  // The cast and the unchecked database pointer rely on the test above. Upper case wins if both
  // options are set.
  TMetaDatabase* database = static_cast<TMetaObject*>(object)->GetDatabase();
  if (database->UpperCaseNewNames()) return 1;
  if (database->LowerCaseNewNames()) return 2;
  return 0;
}

void ApplyIdentifierCharCase(TVGObject* object, QLineEdit* edit) {
  if (!edit) return;
  const int charCase = GetNewObjectNameCharCase(object);
  // setValidator does not delete the validator it replaces, so repeated calls would pile them up
  // under the edit. Whatever validator was set before is lost, even when the new case is 0.
  delete edit->validator();
  edit->setValidator(charCase == 0 ? nullptr : new TCaseValidator(charCase == 1, edit));
  // Text already in the edit is folded here, because the validator acts on later input.
  if (charCase != 0) edit->setText(charCase == 1 ? edit->text().toUpper() : edit->text().toLower());
}

bool ConfirmDropObject(TVGObject* object, bool ask, bool& cascade) {
  cascade = false;
  if (!object) return false;
  return AskDrop(object, object->GetActionCaption(akConfirmDrop), ask, cascade);
}

bool ConfirmDropObjects(TVGObjectList* list, bool ask, bool& cascade) {
  cascade = false;
  if (!list || list->GetCount() == 0 || !list->GetItem(0)) return false;
  // The first item alone decides on server level and CASCADE support, so the list should hold
  // objects of one kind.
  return AskDrop(list->GetItem(0), list->GetActionCaption(akConfirmDrop), ask, cascade);
}

QString GetNodeCountText(TVGObjectList* list, const QTreeWidgetItem* node, const TNodeCountFunction& count,
                         const QTreeWidget* tree) {
  VG_ASSERT(list != nullptr && node != nullptr, "GetNodeCountText: no list or node");
  int number = 0;
  int filtered = 0;
  if (count) {
    number = count(tree, node);
  } else {
    int visible = 0;
    list->CountVisibleAndFiltered(visible, filtered);
    // Filtered items have no node, so they are added back: 7 children and 3 filtered give "(7 /
    // 10)". With a count function filtered stays 0 and the plain form is used.
    number = node->childCount() + filtered;
  }
  if (number == 0) return QString();
  if (filtered == 0) return QStringLiteral("(%1)").arg(number);
  return QStringLiteral("(%1 / %2)").arg(number - filtered).arg(number);
}

void DrawObjectTreeCell(TVGObject* object, QPainter* painter, const QStyleOptionViewItem& cell,
                        const TNodeCountFunction& count, const QTreeWidget* tree, const QTreeWidgetItem* node,
                        const QString& searchText, bool& done, TVGEnvironmentInfo* environmentInfo) {
  done = false;
  if (!object || !painter || !environmentInfo || !node) return;
  QFont font = cell.font;
  const TFontStyles style = environmentInfo->GetFontStyle(object);
  font.setBold(style.testFlag(fsBold));
  font.setItalic(style.testFlag(fsItalic));
  font.setUnderline(style.testFlag(fsUnderline));
  font.setStrikeOut(style.testFlag(fsStrikeOut));
  const bool selected = cell.state.testFlag(QStyle::State_Selected);
  const QColor text = selected ? cell.palette.color(QPalette::HighlightedText)
                               : ToQColor(environmentInfo->GetFontColor(object));
  QString counter;
  if (auto* list = dynamic_cast<TVGObjectList*>(object); list && node->childCount() > 0) {
    counter = GetNodeCountText(list, node, count, tree);
    // Bold must be set before the metrics are built below, or the measured caption width would not
    // match the drawn text.
    font.setBold(true);
  }

  painter->save();
  if (selected) painter->fillRect(cell.rect, cell.palette.brush(QPalette::Highlight));
  QRect rect = cell.rect;
  if (!cell.icon.isNull()) {
    const QSize size = cell.decorationSize;
    const QRect iconRect(rect.left() + 2, rect.top() + (rect.height() - size.height()) / 2, size.width(),
                         size.height());
    cell.icon.paint(painter, iconRect);
    // QRect::right() is left + width - 1: with the cell at 0 and a 16-pixel icon, the icon spans 2
    // to 17 and the text starts at 21.
    rect.setLeft(iconRect.right() + 4);
  } else {
    rect.setLeft(rect.left() + 2);
  }
  const QString caption = node->text(0);
  painter->setFont(font);
  const QFontMetrics metrics(font);
  if (!searchText.isEmpty() && caption.startsWith(searchText, Qt::CaseInsensitive)) {
    // The typed prefix of the incremental search on the highlight colours.
    const QRect prefix(rect.left(), rect.top(), metrics.horizontalAdvance(caption.left(searchText.size())),
                       rect.height());
    painter->fillRect(prefix, cell.palette.brush(QPalette::Highlight));
  }
  painter->setPen(text);
  painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, caption);
  if (!counter.isEmpty()) {
    QFont light = font;
    light.setBold(false);
    painter->setFont(light);
    painter->setPen(selected ? text : cell.palette.color(QPalette::Link));
    // The offset uses the caption's bold metrics, although the count itself is drawn in normal
    // weight.
    painter->drawText(rect.adjusted(metrics.horizontalAdvance(caption) + 4, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter, counter);
  }
  painter->restore();
  // Set only after everything is painted, so an early return leaves it false for the caller.
  done = true;
}

// A holder that returns null does not end the search; the walk goes on to its parents. A null
// control gives null.
TVGEnvironmentInfo* FindEnvironmentInfo(QWidget* control) {
  for (QWidget* widget = control; widget; widget = widget->parentWidget())
    if (auto* holder = dynamic_cast<IEnvironmentInfoHolder*>(widget))
      if (TVGEnvironmentInfo* info = holder->GetEnvironmentInfo()) return info;
  return nullptr;
}
