#pragma once
// The property frame whose editors are the rows of one vertical grid: the base of the object
// property frames, the formatter options frame, the profile properties frame and the option frames
// of server commands. Subclasses add their rows to vgProperties and read and write them only
// through the row operations below, which hide how a value is kept in a row.
//
// Row conventions: a row's value is a variant and its text the variant as a string; a hidden row
// reads as the empty text and the visible-only writes (SetRowValue, SetRowText, SetRowBool) skip
// it; Boolean rows hold a Boolean and any text that is no Boolean word reads as False; combo items
// may carry an attached object, and enumerated options keep small integers in that place.
//
// Any committed edit of a row (except memo rows, which a subclass binds itself) marks the frame
// modified. GUI thread only.

#include "cxVerticalGrid.h"
#include "fruCustomObjectProperties.h"

#include <QStringList>

#include <functional>

class TVGObject;
class TVGObjectList;
class TWideStrings;

// Frames that tell their host how high their content is.
class IContentContainer {
 public:
  virtual ~IContentContainer() = default;
  virtual int ContentHeight() = 0;
  virtual bool HasContent() = 0;
};

// A kind of object listed in a row: its class and, once a frame sets it, its parent.
struct TVGObjectInfo {
  explicit TVGObjectInfo(const void* objectClass) : ObjectClass(objectClass) {}
  const void* ObjectClass;
  TVGObject* Parent = nullptr;
};

class TfrmGridObjectProperties : public TfrmCustomObjectProperties, public IContentContainer {
  Q_OBJECT
 public:
  using TFillProc = std::function<void(TWideStrings* items)>;
  using TObjectFilter = std::function<void(TVGObject* object, bool& accept)>;
  using TRowCreated = std::function<void(TcxEditorRow* row, TVGObject* object)>;

  explicit TfrmGridObjectProperties(QWidget* owner = nullptr);
  ~TfrmGridObjectProperties() override;

  TcxVerticalGrid* Grid() const { return vgProperties; }

  virtual bool IsNewObject() { return false; }
  // The first editor row, in display order among the visible rows, whose editing is on.
  virtual TcxEditorRow* GetFirstEditableRow();
  virtual bool HasVisibleRows() { return false; }

  // 2 plus, for every laid-out row, its height plus 1, plus 1 for the image list.
  int GetContentHeight() override;
  int MeasureContentHeight();
  // Binds the change event of every non-memo row to DoModified; subclasses call it once their rows
  // are made (the constructor binds the rows there are then).
  void BindRowChanges();
  bool GetReadOnly() override;
  void SetReadOnly(bool value) override;
  void FocusFirstEditor() override;

  int ContentHeight() override { return GetContentHeight() + 1; }
  bool HasContent() override { return true; }

  // ---- row operations ----
  QVariant GetRowValue(TcxEditorRow* row) const;
  void SetRowValue(TcxEditorRow* row, const QVariant& value);
  QString GetRowText(TcxEditorRow* row) const;
  void SetRowText(TcxEditorRow* row, const QString& text);
  bool GetRowBool(TcxEditorRow* row) const;
  void SetRowBool(TcxEditorRow* row, bool value);
  int GetRowItemIndex(TcxEditorRow* row) const;
  void SetRowItemIndex(TcxEditorRow* row, int index);
  const void* GetRowItemObject(TcxEditorRow* row) const;
  void SetRowItemObject(TcxEditorRow* row, const void* object);
  int GetRowItemData(TcxEditorRow* row) const;
  void SetRowItemData(TcxEditorRow* row, int data);
  bool RowHasValue(TcxEditorRow* row) const;
  // The object's full name in the mode (no parents), written also into a hidden row.
  void SetRowObjectName(TVGObject* object, TcxEditorRow* row, int nameMode);
  void PostEditor();
  void ClearCategoryValues(TcxCategoryRow* category);
  void FillComboRow(TcxEditorRow* row, bool addFirst, const TFillProc& fill, const QString& selectText,
                    const QString& firstItemText, bool editable);
  void FillObjectListRow(TcxEditorRow* row, TVGObjectList* list, bool imageCombo, bool addExtra,
                         const QString& selectText, const QString& extraItemText, bool qualifiedNames,
                         bool editable, const TObjectFilter& filter = {});
  void SelectImageComboItem(TcxEditorRow* row, const QString& text);
  void FillComboRowFromArray(const QStringList& texts, TcxEditorRow* row);
  void FillCategoryFromList(TcxVerticalGrid* grid, TcxCategoryRow* category, TcxEditorKind kind,
                            TVGObjectList* list, const TRowCreated& rowCreated, const TObjectFilter& filter,
                            const std::function<void(TcxEditorRow* row)>& valueChanged);

 protected:
  void DoBeginUpdate() override;
  void DoEndUpdate() override;
  void vgPropertiesEnter();
  void vgPropertiesInitEdit(TcxEditorRow* row, TcxEditProperties* properties);

  TcxVerticalGrid* vgProperties;
};

// When the row is visible and edited by a combo box: the first item equal to the text ignoring
// case (with the item's own capitalisation), else the text itself.
void SelectComboRowText(TcxEditorRow* row, const QString& text);
