#pragma once
// The styles data module: the card styles of data grids, the grid preferences as data grids take
// them, and helpers of the object property frames (editable rows, combo rows, the value text of a
// row, the file filter of assemblies).

#include "uColors.h"
#include "ucxGUIUtils.h"
#include "ucxStyles.h"

#include <QRect>
#include <QString>

class QPainter;
class TAppGrids;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TdmStyles : public TObject {
  VG_CLASS(TdmStyles, TObject)
 public:
  TdmStyles();
  ~TdmStyles() override;

  // Button-shadow card borders.
  TcxStyle CardBorderStyle;
  // Nothing of its own.
  TcxStyle CardBackgroundStyle;
  // Tahoma 8 pt in window text.
  TcxStyle CardSelectionStyle;
  // A light grey (0xD2D2D2) behind Tahoma 8 pt in window text.
  TcxStyle CardRowCaptionStyle;
};

// The program's styles module, made on first use.
TdmStyles* GetStylesModule();

// "Assemblies" (localized by "langAssemblies") followed by " (*.dll; *.exe)|*.dll; *.exe|".
void GetAssembliesFilter(QString& filter);

// SetEditorRowEditable and SetMultiEditorRowEditable of the property rows.
void SetPropertyRowEditable(QTreeWidgetItem* row, bool editable);
void SetPropertyMultiRowEditable(QTreeWidgetItem* row, bool editable);

// Where a row's value is painted and on what.
struct TRowValueInfo {
  QRect ClipRect;
  TColor BackgroundColor = clWindow;
};

// Fills the clip rectangle with the row's background and writes the text in the colour, the font
// name and style, 2 pixels in from the left and the top.
void DrawRowValueText(const QString& text, QPainter* painter, const TRowValueInfo& valueInfo, TColor colour,
                      const QString& fontName, TFontStyles fontStyle);

// A new category node of an options tree under the parent node (top level without one); none
// without a tree. With a tab sheet: the node's text is the sheet's caption, its image the image
// index and, when the tree has images, its selected image the matching one of the second half of
// the list (image index + count div 2); its state index is the sheet's page index.
QTreeWidgetItem* AddOptionsCategoryNode(QTreeWidget* tree, QWidget* sheet, int imageIndex,
                                        QTreeWidgetItem* parentNode);

// The grid preferences (colour, stripes colour, striping, NULL colour and text, Ctrl increment of spin
// editors, the widest best fit) into the settings a data grid draws and edits with: the grid colour
// becomes the background, the stripes colour the alternate row colour. Without grids, the
// program's preferences (nothing changes when there are none).
void ApplyGridPreferences(TGridCellSettings& settings, const TAppGrids* grids = nullptr);
// DrawStripedCell with the stripes colour of the preferences, striping only when the caller asks
// for it and the preferences stripe grids. Without grids, the program's preferences (no stripes
// when there are none).
void DrawStripedGridCell(QPainter* painter, TGridCell& cell, bool useStripes, bool highlightSelection,
                         bool fill, const TAppGrids* grids = nullptr);

// Combo editor rows. The object carried by the item at the index; null when the row's editor is no
// combo box or the index is -1 or outside the items.
TObject* GetComboRowItemObject(const QTreeWidgetItem* row, int index);
// The object of the item the row's text names.
TObject* GetComboRowSelectedObject(const QTreeWidgetItem* row);
// The row's value becomes the item text at the index, or is cleared for an index outside the
// items; nothing for a row whose editor is no combo box.
void SelectComboRowItem(QTreeWidgetItem* row, int index);
// The index of the item of the text; -1 when there is none or the editor is no combo box.
int IndexOfComboRowItem(const QTreeWidgetItem* row, const QString& text);
// The index of the row's text among its items.
int GetComboRowItemIndex(const QTreeWidgetItem* row);
