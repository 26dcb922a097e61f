#pragma once
// Descriptions of the columns of a data grid: which field a column shows, how wide, with which
// cell editor, whether it may be edited, grouped or counted. A list holds the descriptions of
// one grid and builds them from dataset fields; the grid frame reads them when it builds its
// columns.

#include "uFieldTypes.h"
#include "uObject.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

// The cell editor of a column (TColumnInfo::EditorKind).
enum TColumnEditorKind : quint8 {
  cekText = 0,
  cekSpin = 1,  // integers
  cekCalc = 2,  // floating point
  cekCheckBox = 3,
  cekCurrencyCalc = 4,
  cekDate = 5,
  cekTime = 6,
  cekDateTime = 7,
  cekUnixDateTime = 8,  // date and time stored as a Unix time
  cekBlob = 9,          // binary or memo editor
  cekWideText = 10,
  cekComboBox = 11,
  cekImageComboBox = 12,
  cekPopup = 13,
  cekCheckComboBox = 14,
  cekImage = 15,
};

// One button of a cell editor.
struct TColumnButtonInfo {
  QString Caption;
  // The button shows image ImageIndex of the column's ButtonImages instead of its caption.
  bool Glyph = false;
  int ImageIndex = -1;
};

void MakeButtonInfo(const QString& caption, bool glyph, int imageIndex, TColumnButtonInfo& button);

class TColumnInfo : public TObject {
  VG_CLASS(TColumnInfo, TObject)
 public:
  TColumnInfo();

  // Every field back to its default (the pick list and the buttons emptied).
  void Reset();
  // ReadOnly := not editable; answers the description so that calls can be chained.
  TColumnInfo* SetEditable(bool editable);

  void AddButton(const TColumnButtonInfo& button);
  // Raises EListError "Button index out of bounds" outside 0 .. count - 1.
  void GetButton(int index, TColumnButtonInfo& button) const;
  int GetButtonCount() const { return static_cast<int>(Buttons.size()); }

  // The index into the application's column-header image list chosen by the editor kind and
  // the header marks; -1 for no image.
  int GetHeaderImageIndex() const;

  int Width;
  QString Caption;
  // The dataset field a GUI controller has bound to the column.
  QString BoundFieldName;
  // The dataset field the column shows.
  QString FieldName;
  bool Hidden;
  // A hidden column still offered in the grid's column chooser.
  bool ShowInCustomization;
  // The sort key of the list.
  int Position;
  // The grid groups its rows by the column, which is then not shown as a column.
  bool Grouped;
  // A count summary in the grid footer.
  bool FooterCount;
  // The column names the row's object: its font follows the object's display settings and
  // it is the column of incremental search.
  bool ObjectColumn;
  // Tree views of object lists show only the columns so marked.
  bool TreeColumn;
  // The integer field of the row that holds the index of the picture drawn in the cell (from
  // the common image list); empty for none.
  QString ImageFieldName;
  // Negative hides the column.
  int VisibleLevel;
  bool ReadOnly;
  quint8 EditorKind;  // TColumnEditorKind
  // Combo boxes accept only listed values.
  bool ListOnly;
  bool ImmediateDropDown;
  // 0 as typed, 1 upper case, 2 lower case.
  quint8 CharCase;
  // Items of combo and check-combo editors; for image combos "value=image index" lines.
  QStringList PickList;
  // Separator of check-combo values.
  QString Delimiter;
  // An ellipsis button when the editor has none of its own.
  bool HasButton;
  std::vector<TColumnButtonInfo> Buttons;
  // The image lists of the buttons and of image combos, owned by the GUI that sets them.
  QObject* ButtonImages;
  QObject* Images;
  // 0 memo, 1 picture, 2 binary.
  quint8 BlobEditKind;
  // 0 icon, 1 text.
  quint8 BlobPaintStyle;
  // The values are wide strings.
  bool WideStringValues;
  int BandIndex;
  // Three-state check boxes.
  bool AllowGrayed;
  bool PasswordEcho;
  // Range of spin editors.
  int MinValue;
  int MaxValue;
  // 0 editor default, 1 left, 2 right, 3 centre.
  quint8 Alignment;
  // How an image column fits its picture: 0 at its own size, 1 stretched to the cell,
  // 2 scaled keeping its proportions.
  quint8 ImageKind;
  // Set by the data grid from the field's catalog information; they choose the header image.
  bool IsPrimaryKey;
  bool IsAutoIncrement;
  bool IsComputed;
  bool IsNotNull;
  // For a popup column: makes the control its drop-down shows for the field of that name (a
  // window showing the column outside the grid, such as the input form, asks for it); may
  // answer null, and without a creator there is no drop-down. The control is not owned by the
  // caller.
  std::function<QWidget*(const QString& fieldName)> PopupCreator;
};

// The column descriptions of one grid, owned by the list; the list itself is freed by its
// Qt parent when it has one.
class TColumnInfoList : public QObject {
 public:
  explicit TColumnInfoList(QObject* owner = nullptr);
  ~TColumnInfoList() override;

  // A new description with the defaults, appended.
  TColumnInfo* Add();
  void Clear();
  bool Contains(const TColumnInfo* info) const;
  // Raises EListError for an index outside the list.
  TColumnInfo* GetItem(int index) const;
  int GetCount() const { return static_cast<int>(FItems.size()); }

  // A description for a column of the given data type. Width -1 chooses one by type;
  // position 0 places the column after the others (10 times the new count).
  TColumnInfo* AddColumn(const QString& fieldName, const QString& caption, TFieldType dataType,
                         bool isWideMemo, int dataSize, int width, int position, int bandIndex);
  // A description for a dataset field; an invisible field gives a hidden column.
  TColumnInfo* AddField(const TFieldDescription& field, bool isWideMemo);
  // Ascending by Position; columns of equal position keep their order.
  void SortByPosition();
  // Moves the description at from to the index to (both within the list; EListError otherwise).
  void Move(int from, int to);

 private:
  std::vector<std::unique_ptr<TColumnInfo>> FItems;
};
