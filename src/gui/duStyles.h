#pragma once
// The styles data module: the card styles of data grids, and helpers of the object property
// frames (editable rows, the value text of a row, the file filter of assemblies).

#include "uColors.h"
#include "ucxStyles.h"

#include <QRect>
#include <QString>

class QPainter;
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
