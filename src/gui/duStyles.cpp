/*
 * Supplies the styles of data grid cards and a set of free helpers for property rows, options
 * trees and data grids. The grid helpers take explicit preferences or fall back to those of the
 * program's settings, and cope with there being none. The combo helpers build on each other: a row
 * holds only its text, the text is looked up among the items to get an index, and the index leads
 * to the item's object. Apart from the single styles module, the helpers keep no state here.
 */
#include "duStyles.h"

#include "GUIOptions.h"
#include "GUIStandards.h"
#include "uException.h"
#include "uLocalizer.h"

#include "ucxGUIUtils.h"

#include <QPainter>
#include <QTabWidget>
#include <QTreeWidget>

// CardBackgroundStyle is left as it was constructed. The caption colour is a fixed grey, while the
// other colours are named system colours.
TdmStyles::TdmStyles() {
  const QFont tahoma(QStringLiteral("Tahoma"), 8);
  CardBorderStyle.Color = clBtnShadow;
  CardSelectionStyle.Font = tahoma;
  CardSelectionStyle.TextColor = clWindowText;
  CardRowCaptionStyle.Color = TColor::FromRgb(0xD2, 0xD2, 0xD2);
  CardRowCaptionStyle.Font = tahoma;
  CardRowCaptionStyle.TextColor = clWindowText;
}

TdmStyles::~TdmStyles() = default;

// The one instance lives until the program ends and belongs to this function, so callers must not
// delete it.
TdmStyles* GetStylesModule() {
  static TdmStyles module;
  return &module;
}

// Replaces the content of the argument. The trailing bar lets a caller append another pair of
// description and pattern directly. With the default text the result is "Assemblies (*.dll;
// *.exe)|*.dll; *.exe|".
void GetAssembliesFilter(QString& filter) {
  filter = LocalizeText(QStringLiteral("langAssemblies"), QStringLiteral("Assemblies")) +
           QStringLiteral(" (*.dll; *.exe)|*.dll; *.exe|");
}

void SetPropertyRowEditable(QTreeWidgetItem* row, bool editable) {
  SetEditorRowEditable(row, editable);
}

void SetPropertyMultiRowEditable(QTreeWidgetItem* row, bool editable) {
  SetMultiEditorRowEditable(row, editable);
}

void DrawRowValueText(const QString& text, QPainter* painter, const TRowValueInfo& valueInfo, TColor colour,
                      const QString& fontName, TFontStyles fontStyle) {
  VG_ASSERT(painter, "No painter");
  // Font and pen are changed below, so the state is saved here and restored at the end; otherwise
  // the caller's next drawing would use them.
  painter->save();
  painter->fillRect(valueInfo.ClipRect, ToQColor(valueInfo.BackgroundColor));
  QFont font = painter->font();
  font.setFamily(fontName);
  font.setBold(fontStyle.testFlag(fsBold));
  font.setItalic(fontStyle.testFlag(fsItalic));
  font.setUnderline(fontStyle.testFlag(fsUnderline));
  font.setStrikeOut(fontStyle.testFlag(fsStrikeOut));
  painter->setFont(font);
  painter->setPen(ToQColor(colour));
  // Only the left and top edges move. A rectangle of 100 by 20 at (0, 0) becomes one of 98 by 18
  // at (2, 2), with the right and bottom edges where they were.
  const QRect textRect = valueInfo.ClipRect.adjusted(2, 2, 0, 0);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  painter->restore();
}

QTreeWidgetItem* AddOptionsCategoryNode(QTreeWidget* tree, QWidget* sheet, int imageIndex,
                                        QTreeWidgetItem* parentNode) {
  if (!tree) return nullptr;
  // The item's constructor appends it to the parent node or the tree, which then owns it, so the
  // returned pointer is not the caller's to delete.
  auto* node = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(tree);
  if (sheet) {
    QTabWidget* pages = PageControlOf(sheet);
    // A sheet that is in no page control gives -1 here, and its window title serves as the
    // caption.
    const int pageIndex = pages ? pages->indexOf(sheet) : -1;
    node->setText(0, pages ? pages->tabText(pageIndex) : sheet->windowTitle());
    const QList<QIcon>* images = GetTreeListImages(tree);
    // With 10 images and image index 2, the selected image is 2 + 10 / 2 = 7. A tree without an
    // image list gets -1.
    SetTreeListNodeImages(node, imageIndex, images ? imageIndex + images->size() / 2 : -1);
    // TfrmOptions::AddPage overwrites this state index with the page's identifier, so nodes made
    // there do not carry the page index.
    SetTreeListNodeStateIndex(node, pageIndex);
  }
  return node;
}

namespace {

// Preferences given by the caller win over the program's. The result can still be null, and both
// callers handle that.
const TAppGrids* ProgramGrids(const TAppGrids* grids) {
  if (grids) return grids;
  TGUIAppSettings* settings = GetGUIAppSettings();
  return settings ? settings->GetGrids() : nullptr;
}

}  // namespace

// Copies the values, so a later change of the preferences reaches the grid only through another
// call. Fields of the settings not named here keep their values.
void ApplyGridPreferences(TGridCellSettings& settings, const TAppGrids* grids) {
  grids = ProgramGrids(grids);
  if (!grids) return;
  settings.UseCtrlIncrement = grids->UseCtrlInc;
  settings.BestFitMaxWidth = grids->GetBestFitMaxWidth();
  settings.BackgroundColor = ToQColor(grids->GridColor);
  settings.StripesColor = ToQColor(grids->StripesColor);
  settings.Striped = grids->StripedGrid;
  settings.Null.Colour = ToQColor(grids->NullColor);
  settings.Null.Text = grids->NullText;
}

void DrawStripedGridCell(QPainter* painter, TGridCell& cell, bool useStripes, bool highlightSelection,
                         bool fill, const TAppGrids* grids) {
  grids = ProgramGrids(grids);
  const bool striped = useStripes && grids && grids->StripedGrid;
  // Without preferences the cell's own brush colour stands in, and striping is already off by
  // then.
  const QColor stripes = grids ? ToQColor(grids->StripesColor) : cell.BrushColor;
  DrawStripedCell(painter, cell, stripes, highlightSelection, fill, striped);
}

TObject* GetComboRowItemObject(const QTreeWidgetItem* row, int index) {
  const TcxComboBoxProperties* properties = GetEditorRowComboProperties(row);
  return properties ? properties->ObjectAt(index) : nullptr;
}

TObject* GetComboRowSelectedObject(const QTreeWidgetItem* row) {
  return GetComboRowItemObject(row, GetComboRowItemIndex(row));
}

// An invalid QVariant clears the row. With three items, index 2 selects the last one, while 3 and
// -1 both clear it.
void SelectComboRowItem(QTreeWidgetItem* row, int index) {
  const TcxComboBoxProperties* properties = GetEditorRowComboProperties(row);
  if (!properties) return;
  SetEditorRowValue(row, index >= 0 && index < properties->Items.size()
                             ? QVariant(properties->Items.at(index))
                             : QVariant());
}

int IndexOfComboRowItem(const QTreeWidgetItem* row, const QString& text) {
  const TcxComboBoxProperties* properties = GetEditorRowComboProperties(row);
  return properties ? properties->IndexOf(text) : -1;
}

// The index is worked out anew from the row's text at each call. Text that matches no item gives
// -1, for which GetComboRowSelectedObject returns null.
int GetComboRowItemIndex(const QTreeWidgetItem* row) {
  return IndexOfComboRowItem(row, GetEditorRowText(row));
}
