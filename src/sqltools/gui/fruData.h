#pragma once
// The data frame: the rows of one engine dataset (a table's or view's data, or the result of a
// query) in the grid frame, with what the grid frame does not know of: the database and its
// metadata (column kinds from the catalog, foreign-key lookups, the primary-key warning), the
// further result sets of one statement on tabs, the page navigator, master-detail levels, inline
// images in BLOB columns, the long-value editors, export, SQL dump, printing and the cell commands.
//
// Contract:
// - The dataset, database, metadata, container and factory are not owned; the owner keeps them
//   alive while they are bound and unbinds (SetDataset(nullptr, ...)) or destroys the frame first.
// - Rows are edited through the dataset: a changed cell puts the record into edit mode and posts
//   it; the engine dataset writes the row back with bound values and a WHERE on the full key
//   (TEngRowWriter). A table result without a key, or a statement without FROM, is read-only, and
//   the frame says why in its warning panel.
// - Post, delete and edit errors are shown once and the operation is aborted; every other failure
//   propagates to the caller.
// GUI thread only. Secrets: none.
//
//   auto* frame = new TfrmData(parent);
//   frame->SetDataset(dataset, database, 0, 0, false, nullptr, metadata, nullptr, container, factory);
//   frame->SetIsTable(true);

#include "DBACoreFormManager.h"
#include "fruDBALocalized.h"
#include "fruPopupGrid.h"
#include "uDataFields.h"
#include "uEditCommands.h"
#include "uLimitNavigator.h"
#include "uStorer.h"
#include "ucxGridFilter.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QStatusBar;
class QTabBar;
class QToolBar;
class QWidget;
class IDataContainer;
class IDatasetMetadata;
class TColumnInfo;
class TConnectionFactory;
class TDataSet;
class TEngDataset;
class TField;
class TMetaDatabase;
class TNullDatasetMetadata;
class TfrmLimitNavigator;
class TfrmModernInfoPanel;
class TfrmcxGrid;
class TfrmData;

// The grid filter's names and texts as the database's dialect writes them; standard SQL without a
// database.
TSQLQuoting DialectQuoting(TMetaDatabase* database);

// ---------------------------------------------------------------------------------------------------
// Foreign-key lookups

// One foreign key of a result that a cell offers as a drop-down grid of the referenced rows.
class TLookupInfo {
 public:
  // "SELECT * FROM <quoted referenced table>", the fields of the frame's datasets holding the key
  // (in key order) and the referenced key columns.
  TLookupInfo(const QString& sql, const std::vector<TField*>& localFields, const QStringList& keyNames);
  ~TLookupInfo();

  const QString& GetSQL() const { return FSQL; }
  bool ContainsField(const TField* field) const;
  QString KeyNamesJoined(const QString& separator) const;
  QString LocalFieldNamesJoined(const QString& separator) const;
  QString KeyName(int index) const { return FKeyNames.at(index); }
  TField* LocalField(int index) const { return FLocalFields.at(size_t(index)); }
  int LocalFieldCount() const { return int(FLocalFields.size()); }
  // One value for one field, a list of values for several.
  QVariant CurrentValues() const;
  // "Lookup\" and the local field names joined by "_"; empty when a local field is unassigned.
  QString KeyPart() const;
  // The lookup dataset's row whose key columns equal the local fields' values (exact,
  // case-sensitive); False (the position unchanged) when there is none.
  bool Locate();

  void SetSettingsKey(const QString& key) { FSettingsKey = key; }
  const QString& GetSettingsKey() const { return FSettingsKey; }
  // The popup's size ("PopupWidth", "PopupHeight"; 250 by 200 without stored ones) and its grid's
  // layout under the settings key and the key part.
  void LoadPopupSettings();
  void SavePopupSettings(const QString& key);

  TEngDataset* GetDataset() const { return FDataset; }
  TfrmPopupGrid* GetPopup() const { return FPopup; }

 private:
  friend class TfrmData;
  QString FSQL;
  QStringList FKeyNames;
  std::vector<TField*> FLocalFields;
  QString FSettingsKey;
  // Owned: made when the popup first opens.
  TEngDataset* FDataset = nullptr;
  QPointer<TfrmPopupGrid> FPopup;
};

// ---------------------------------------------------------------------------------------------------
// Inline images

// Fit modes of an image column: 0 original size, 1 fit to cell width, 2 fit to cell height, 3 fit
// visible.
struct TInlineImageInfo {
  QString FieldName;
  int FitMode = 0;
  int RowHeight = 0;
};

// The BLOB columns a grid shows as pictures. Field names compare without regard to case. Stored as
// one child "InlineImageField" per info with "FitMode", "FieldName" and "RowHeight".
class TInlineImageInfoList : public IStoreRestore {
 public:
  // Appends (an info of the same field is not looked for).
  void Add(const QString& fieldName, int fitMode, int rowHeight);
  bool HasField(const QString& fieldName) const;
  // The first info's fit mode; 0 when none.
  int FitModeOf(const QString& fieldName) const;
  void RemoveField(const QString& fieldName);
  int Count() const { return int(FItems.size()); }
  bool HasAny() const { return !FItems.empty(); }
  const TInlineImageInfo& Item(int index) const { return FItems.at(size_t(index)); }
  // 0 when empty.
  int LargestRowHeight() const;
  void Clear() { FItems.clear(); }

  void Store(TStorageItem* item) override;
  // Clears the list first; children of other names are passed over.
  void Restore(TStorageItem* item) override;

 private:
  std::vector<TInlineImageInfo> FItems;
};

// The window the inline-image action shows (brought by the BLOB frames' module, registered with
// the form manager under "TfrmSetupBlobPresentation"). Enabled, fit mode and row height come in as
// the column stands and go out as chosen; True on OK.
using TSetupBlobPresentationMaker = bool(QWidget* owner, const QString& fieldName, bool& enabled,
                                         int& fitMode, int& rowHeight);

// ---------------------------------------------------------------------------------------------------
// Digests of the "Encrypt by algorithm" menu

// The 19 algorithms in menu order: MD2, MD4, MD5, SHA1, SHA256, SHA384, SHA512, Haval128 ..
// Haval256, RipeMD128, RipeMD160, RipeMD256, RipeMD320, Tiger192, Snefru128, Snefru256.
int DigestAlgorithmCount();
QString DigestAlgorithmName(int index);
// The digest of the bytes in lower-case hexadecimal; "Invalid encryption algorithm" outside 0..18,
// and an error naming the algorithm when this build cannot compute it.
QString DigestHex(int index, const QByteArray& data);

// ---------------------------------------------------------------------------------------------------
// The frame

class TfrmData : public TfrmDBALocalized, public IEditCommands {
  Q_OBJECT
 public:
  using TNotifyEvent = std::function<void(TfrmData* sender)>;

  explicit TfrmData(QWidget* owner = nullptr);
  ~TfrmData() override;

  // Binds the dataset (null unbinds). Availability: 0 offered, 1 not offered. The metadata may be
  // null (a null metadata then answers "no"); so may the navigator, container and factory.
  void SetDataset(TEngDataset* dataset, TMetaDatabase* database, int exportAvailability,
                  int importAvailability, bool readOnly, const ILimitNavigatorPtr& navigator,
                  IDatasetMetadata* metadata, const ISQLDumpContextPtr& dumpContext,
                  IDataContainer* container, const TConnectionFactory* factory);
  TEngDataset* GetDataset() const { return FDataset; }
  TMetaDatabase* GetDatabase() const { return FDatabase; }
  IDatasetMetadata* GetMetadata() const;
  // Ends the grid's loading of rows at its next portion.
  void StopFetching();
  void SetIsTable(bool value);
  bool GetIsTable() const { return FIsTable; }
  void LoadSettings(const QString& key);
  void SaveSettings(const QString& key);

  // Master-detail levels: the dataset is not owned.
  void AddDetail(TEngDataset* detail, const QString& caption, const QString& masterKeyFields,
                 const QString& keyFields, const QString& detailKeyFields);
  void RemoveDetail(TEngDataset* detail);
  int DetailCount() const { return int(FDetails.size()); }
  TEngDataset* Details(int index) const { return FDetails.at(size_t(index)); }

  int RecordCount() const;
  TfrmcxGrid* Grid() const { return FGrid; }

  // --- State for owners and tests
  bool IsReadOnly() const { return FReadOnly; }
  // Why the rows cannot be edited (empty when they can).
  const QString& GetReadOnlyReason() const { return FReadOnlyReason; }
  bool IsSimpleMode() const { return FSimpleMode; }
  // 0 Table, 1 Card.
  void SetViewStyle(int index);
  int GetViewStyle() const { return FViewStyle; }
  void SwitchToFullMode();
  // The result set shown: -1 the main one, k the additional result set k.
  int GetShownResultSet() const { return FShownResultSet; }
  void ShowResultSet(int tabIndex);
  TDataSet* GetCurrentResultSet() const;
  const ISQLDumpContextPtr& GetDumpContext() const { return FDumpContext; }
  // The wizard starts with the table name given (the rows' own export name when empty) and the
  // context given (the frame's own when none is).
  void GetSQLDump(const QString& tableName = QString(), ISQLDumpContextPtr context = nullptr);
  // The form manager the frame opens its wizards and dialogs through: the program's unless the
  // owner sets another (not owned).
  void SetFormManager(TDBAFormManager* manager) { FFormManager = manager; }
  TDBAFormManager* FormManager() const;
  QTabBar* GetResultSetTabs() const { return tcRecordsets; }
  QStatusBar* GetStatusBar() const { return stData; }
  QString GetStatusText(int panel) const;
  TfrmModernInfoPanel* GetSimpleModeHint() const { return FSimpleModeHint; }
  TfrmModernInfoPanel* GetNoPrimaryKeyWarning() const { return FNoPrimaryKeyWarning; }
  bool IsSimpleModeHintVisible() const;
  bool IsNoPrimaryKeyWarningVisible() const;
  QWidget* GetLimitPanel() const { return paLimit; }
  TfrmLimitNavigator* GetLimitNavigatorFrame() const { return FLimitFrame; }
  // "data" when neither the container nor the dataset names a table.
  QString GetExportName() const;
  // The actions by their names ("aSetToNull", ...); null for an unknown name.
  QAction* FindAction(const QString& name) const;
  // Runs the enabling rules now (they also run before the popup menu shows).
  void UpdateDataActions();
  // The popup menu as the user sees it (built anew each time it shows, with the digest submenu).
  QMenu* GetDataMenu() const { return pmData; }
  void BuildDataMenu();

  // --- Cell commands
  // Edits the focused field of the focused record: edit, set (null clears), post when the dataset
  // was browsing; a failure cancels the edit and propagates.
  void SetFocusedCellValue(const QVariant& value);
  // The digest of the focused string cell's text (its UTF-8 bytes) replaces it; a NULL or a cell
  // of another type stays as it is.
  void EncryptFocusedCell(int algorithm);
  // The focused field's long value in its editor (XML, BLOB, plain string).
  void EditLongValue(TField* field);
  // The inline-image setup of the focused column.
  void SetupBlobPresentation();
  const TInlineImageInfoList& GetInlineImages() const { return FInlineImages; }
  // Deletes the selected rows after "Delete record?" (asked through the confirmation hook).
  void DeleteSelectedRecords();
  QString CopyFilterAsSQL();
  // The navigator's bookmark: Save remembers the focused record; Go focuses it again, found by its
  // values when rows came or went since, and raises when it is gone or filtered out.
  void SaveBookmark();
  void GotoBookmark();

  // --- Lookups
  int LookupCount() const { return int(FLookups.size()); }
  TLookupInfo* Lookup(int index) const { return FLookups.at(size_t(index)); }
  TLookupInfo* LookupOfField(const TField* field) const;
  bool IsLookupDataset(const TDataSet* dataset) const;
  const QString& GetLookupSettingsKey() const { return FLookupSettingsKey; }
  void SetLookupSettingsKey(const QString& key);
  // The popup of the field's lookup, opened on the row the cell refers to; null without a lookup.
  TfrmPopupGrid* OpenLookupPopup(TField* field, bool fromGrid);
  // The popup closed: when accepted, the chosen row's key values go into the local fields.
  void LookupPopupClosed(TfrmPopupGrid* popup, bool accepted);
  // The column descriptions the data input form shows for the dataset's fields: the default
  // editor of each field's type, then the grid's column configuration (lookups included, their
  // popups made through each description's popup creator).
  void BuildInputFormColumns(TDataSet* dataset, TColumnInfoList& infos);
  // The dataset of the frame (main, its result sets, details, lookups) that owns the field; null
  // when none.
  TDataSet* OwningDataset(const TField* field) const;
  TEngDataset* OwningEngDataset(const TField* field) const;

  // --- Notifications the owner may set
  TNotifyEvent OnBeforeViewStyleChange;
  TNotifyEvent OnAfterViewStyleChange;
  TNotifyEvent OnBeforeBinding;
  TNotifyEvent OnAfterBinding;
  TNotifyEvent OnImportRequested;
  TNotifyEvent OnImportFromClipboardRequested;
  TNotifyEvent OnCreatePrimaryKeyRequested;
  // Asked before deleting ("Delete record?"); a message box when not set.
  std::function<bool(const QString& question)> OnConfirm;
  // Shows an error of a post, delete or edit; a message box when not set.
  std::function<void(const QString& message)> OnShowError;

  // --- The shell's edit commands: copy and select all while the grid has rows.
  bool CanCopy() override;
  bool CanCut() override { return false; }
  bool CanPaste() override { return false; }
  bool CanRedo() override { return false; }
  bool CanSelectAll() override;
  bool CanUndo() override { return false; }
  bool IsAvailable() override { return true; }
  void CutToClipboard() override {}
  void CopyToClipboard() override;
  void PasteFromClipboard() override {}
  void SelectAll() override;
  void Undo() override {}
  void Redo() override {}

 protected:
  // The grid options (also when the options change); the first run marks the frame initialised.
  void InitializeFrame() override;
  void showEvent(QShowEvent* event) override;
  // The grid's focus gives and takes the copy-cell shortcut.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  QAction* AddAction(const QString& name, const QString& caption, const QString& hint,
                     std::function<void()> handler);
  void ApplyGridOptions();
  void ApplyDisplayFormats(TDataSet* dataset);
  void AttachDatasetEvents();
  void DetachDatasetEvents();
  void FillResultSetTabs();
  void BindGrid();
  void UpdateCounters();
  void UpdateReadOnly(bool ownerReadOnly);
  void ApplyReadOnly(bool value);
  void ChooseSimpleMode();
  void UpdateSimpleModeHint();
  void UpdateNoPrimaryKeyWarning();
  bool HasKeyColumn() const;
  bool IsMain() const;
  bool IsDateTimeField(const TField* field) const;
  void ConfigureColumn(TfrmcxGrid* grid, TField* field, TColumnInfo* info, bool forLookupGrid);
  // The column side's callbacks on a grid of the frame (its own or a detail level's).
  void WireColumnCallbacks(TfrmcxGrid* grid);
  void WidenPopupColumns(TfrmcxGrid* grid);
  bool FindLookup(TEngDataset* owner, TField* field);
  void DropLookup(TLookupInfo* lookup);
  void DropLookupsOf(const TDataSet* driver);
  void DropAllLookups();
  void ApplyInlineImages();
  // Image columns get the picture painter, the others the grid's own.
  void UpdateImageColumns();
  void ExportData();
  // The diagram viewer on a copy of the rows of the result shown.
  void ShowDiagram();
  void PrintData();
  void ExportBlobs(bool import);
  TField* FocusedField() const;
  void ShowError(const QString& message);

  // Controls
  QTabBar* tcRecordsets;
  QWidget* pnlSimpleGridModeHint;
  QWidget* pnlNoPrimaryKeysWarning;
  QStatusBar* stData;
  QLabel* FStatusPanels[4];
  QToolBar* paBar;
  QComboBox* cbViewStyle;
  QWidget* paLimit;
  QToolBar* DBNavigator;
  QMenu* pmData;
  TfrmcxGrid* FGrid;
  TfrmModernInfoPanel* FSimpleModeHint;
  TfrmModernInfoPanel* FNoPrimaryKeyWarning;
  TfrmLimitNavigator* FLimitFrame = nullptr;
  std::vector<QAction*> FActions;
  std::vector<QAction*> FNavigatorEditButtons;
  // The navigator's bookmark: the record's place and values in the data set shown when it was set.
  TDataSet* FBookmarkDataSet = nullptr;
  int FBookmarkIndex = -1;
  TDataRecord FBookmarkValues;
  void ClearBookmark();
  class TInlineImageDelegate* FImageDelegate = nullptr;

  // State
  TEngDataset* FDataset = nullptr;
  TMetaDatabase* FDatabase = nullptr;
  IDataContainer* FContainer = nullptr;
  const TConnectionFactory* FFactory = nullptr;
  ISQLDumpContextPtr FDumpContext;
  QPointer<TDBAFormManager> FFormManager;
  IDatasetMetadata* FMetadata = nullptr;
  std::unique_ptr<TNullDatasetMetadata> FNullMetadata;
  ILimitNavigatorPtr FNavigator;
  std::vector<TEngDataset*> FDetails;
  std::vector<TLookupInfo*> FLookups;
  QString FLookupSettingsKey;
  // The cell editor whose drop-down shows a lookup popup now (of the frame's grid or a detail
  // level's): once a row is chosen it must show the chosen key, or closing it would write the
  // old text back over the choice.
  QPointer<class TcxVGPopupEdit> FLookupEditor;
  TField* FLookupEditorField = nullptr;
  TInlineImageInfoList FInlineImages;
  QString FReadOnlyReason;
  int FImportAvailability = 1;
  int FExportAvailability = 1;
  int FShownResultSet = -1;
  int FViewStyle = 0;
  bool FIsTable = false;
  bool FReadOnly = false;
  // The owner's read-only flag of the last binding.
  bool FOwnerReadOnly = false;
  bool FStopFetching = false;
  bool FInitialized = false;
  bool FConstructed = false;
  bool FSimpleMode = false;
};
