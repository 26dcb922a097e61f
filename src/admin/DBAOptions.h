#pragma once
// The option tree of the administration GUI: one tree of setting groups whose published
// properties the storing framework writes under the settings key (StoringClasses), one value per
// property and one sub-key per nested group, so the property names and their declaration order are
// the stored format of every program built on this layer. The root is TDBAOptions (the editor
// options of DBAEditorOptions.h, the SQL formatter, the diagram and report designers, the dump
// wizard); the application properties TDBAAppProperties hold the grids, confirmations, recent data
// types, the tool windows and the object editors. The settings root TDBAAppSettings (DBAAppSettings.h)
// owns the tree and fixes where it is stored.
//
// Contract of every group:
// - The constructor makes nothing but the group; nested groups are made on first use from a class
//   slot or creation slot a descendant may override, so a descendant's choice holds from the start.
// - SetDefaults puts the documented defaults in place and then those of the nested groups; the
//   settings root runs it once before the stored values are read, so a value missing from the store
//   keeps its default.
// - Assign copies what its comment lists from a source of the group's class (nested groups through
//   their own Assign); any other source raises EConvertError "Cannot assign a %s to a %s".
// - A setter of a nested group copies the given group into the owned one; the owned object is never
//   replaced.
// - Enumerations are stored as their ordinals; a stored ordinal outside the enumeration reads as the
//   default, so a hand-edited file cannot put an unknown value into the tree.
// - Colours are TColor values (uColors.h).
//
// Threads: the main thread. Secrets: none.
//
//   TDBAOptions* options = GetAppOptions(GetAppSettings());
//   int pageSize = GetLimitCount(GetAppSettings());      // 1000 unless the user changed it

#include "CommonClasses.h"
#include "DBAEditorOptions.h"
#include "GUIOptions.h"
#include "uColors.h"
#include "uSQLFormatterOptions.h"

#include <QString>

#include <memory>
#include <vector>

namespace DBAKinds {
Q_NAMESPACE

enum TQBOption {
  qboRowSelect = 0x1,
  qboDragFieldName = 0x2,
  qboHideSelection = 0x4,
  qboShowFieldTypes = 0x8,
  qboClearTabsOnTypeChange = 0x10
};
Q_DECLARE_FLAGS(TQBOptions, TQBOption)
Q_FLAG_NS(TQBOptions)

enum TQBVisibleTab {
  qbtCriterions = 0x1,
  qbtSelection = 0x2,
  qbtGroupCriterions = 0x4,
  qbtSorting = 0x8,
  qbtData = 0x10
};
Q_DECLARE_FLAGS(TQBVisibleTabs, TQBVisibleTab)
Q_FLAG_NS(TQBVisibleTabs)

enum TVGPivotGridSummaryType {
  pgstCount = 0x1,
  pgstSum = 0x2,
  pgstMin = 0x4,
  pgstMax = 0x8,
  pgstAverage = 0x10,
  pgstStdDev = 0x20,
  pgstStdDevP = 0x40,
  pgstVariance = 0x80,
  pgstVarianceP = 0x100
};
Q_DECLARE_FLAGS(TVGPivotGridSummaryTypes, TVGPivotGridSummaryType)
Q_FLAG_NS(TVGPivotGridSummaryTypes)

}  // namespace DBAKinds

Q_DECLARE_OPERATORS_FOR_FLAGS(DBAKinds::TQBOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(DBAKinds::TQBVisibleTabs)
Q_DECLARE_OPERATORS_FOR_FLAGS(DBAKinds::TVGPivotGridSummaryTypes)
using DBAKinds::TQBOptions;
using DBAKinds::TQBVisibleTabs;
using DBAKinds::TVGPivotGridSummaryTypes;
using enum DBAKinds::TQBOption;
using enum DBAKinds::TQBVisibleTab;
using enum DBAKinds::TVGPivotGridSummaryType;

// What the SQL editor does with an open transaction when a query closes.
enum TFinalizeTransactionMode { ftmConfirm, ftmCommit, ftmRollback };
// Where the SQL editor shows its query tabs.
enum TcxTabPosition { tpTop, tpBottom, tpLeft, tpRight };
enum TDBADesignerTableAutoHeightMode { tbmCaption, tbmKeyFields, tbmAllFields, tbmAll };
enum TImageFileFormat { iffBmp, iffJpeg, iffGif };
// The button look of the visual query builder.
enum TQBButtonStyle { qbsStandard, qbsFlat, qbsUltraFlat };
enum TQBBorderKind { qbkNone, qbkFlat, qbkLowered, qbkRaised };

// The ordinal when it names a value of an enumeration of count values, else the fallback.
inline int CheckedOrdinal(int ordinal, int count, int fallback) {
  return ordinal >= 0 && ordinal < count ? ordinal : fallback;
}

// ---------------------------------------------------------------------------------------------------
// Recent data types

class TRecentTypeInfo : public TPersistent {
  Q_OBJECT
  VG_CLASS(TRecentTypeInfo, TPersistent)
  Q_PROPERTY(QString TypeName MEMBER TypeName)
 public:
  Q_INVOKABLE explicit TRecentTypeInfo(QObject* parent = nullptr);
  ~TRecentTypeInfo() override;
  void Assign(const TPersistent* source) override;

  QString TypeName;
};

// The data-type names used last, newest first; stored item by item.
class TRecentTypeInfoCollection : public TPersistent {
  Q_OBJECT
  VG_CLASS(TRecentTypeInfoCollection, TPersistent)
 public:
  // The items are made from the item class (a TRecentTypeInfo descendant); the maximum is 5.
  explicit TRecentTypeInfoCollection(const QMetaObject* itemClass = &TRecentTypeInfo::staticMetaObject,
                                     QObject* parent = nullptr);
  ~TRecentTypeInfoCollection() override;

  // The item with exactly this name (letter case counts), or a new one, moves to the front; the
  // last item goes when the list grows beyond the maximum.
  void AddRecent(const QString& typeName);
  TRecentTypeInfo* FindRecent(const QString& typeName) const;
  // Raises EListError outside the list.
  TRecentTypeInfo* GetRecent(int index) const;
  int GetCount() const { return static_cast<int>(FItems.size()); }
  int GetMaxCount() const { return FMaxCount; }
  // A maximum below 1 becomes 1; items beyond the maximum are deleted from the end.
  void SetMaxCount(int value);
  void Clear() { FItems.clear(); }
  // A new empty item at the position (0 .. count), for the storer; null when the list is full.
  TRecentTypeInfo* InsertNew(int index);

  // The items of another collection (copies); any other source is refused.
  void Assign(const TPersistent* source) override;

 private:
  const QMetaObject* FItemClass;
  std::vector<std::unique_ptr<TRecentTypeInfo>> FItems;
  int FMaxCount = 5;
};

// ---------------------------------------------------------------------------------------------------
// Groups of the application properties

// The folders a profile starts its file dialogs in (also the program-wide defaults).
class TDBAProfileDirs : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBAProfileDirs, TSettingGroup)
  Q_PROPERTY(QString ExtractDir MEMBER ExtractDir)
  Q_PROPERTY(QString ExportDir MEMBER ExportDir)
  Q_PROPERTY(QString ImportDir MEMBER ImportDir)
  Q_PROPERTY(QString DumpDir MEMBER DumpDir)
  Q_PROPERTY(QString ScriptDir MEMBER ScriptDir)
  Q_PROPERTY(bool DiagramFileNameNewPath MEMBER DiagramFileNameNewPath)
 public:
  Q_INVOKABLE explicit TDBAProfileDirs(QObject* parent = nullptr);
  ~TDBAProfileDirs() override;
  // Every folder the user's documents folder; DiagramFileNameNewPath off.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  QString ExtractDir;
  QString ExportDir;
  QString ImportDir;
  QString DumpDir;
  QString ScriptDir;
  bool DiagramFileNameNewPath = false;
};

class TDBAGrids : public TAppGrids {
  Q_OBJECT
  VG_CLASS(TDBAGrids, TAppGrids)
  Q_PROPERTY(bool AllwaysUseFullMode MEMBER AllwaysUseFullMode)
  Q_PROPERTY(int MaxRowCountForFullMode MEMBER MaxRowCountForFullMode)
  Q_PROPERTY(bool DisplaySimpleModeNotification MEMBER DisplaySimpleModeNotification)
  Q_PROPERTY(int LimitCount MEMBER LimitCount)
  Q_PROPERTY(bool SelectAll MEMBER SelectAll)
  Q_PROPERTY(bool UseSharedConnection MEMBER UseSharedConnection)
  Q_PROPERTY(bool DisplayNoPrimaryKeyNotification MEMBER DisplayNoPrimaryKeyNotification)
 public:
  Q_INVOKABLE explicit TDBAGrids(QObject* parent = nullptr);
  ~TDBAGrids() override;
  void SetDefaults() override;
  // The base's values, then all seven own.
  void Assign(const TPersistent* source) override;

  bool AllwaysUseFullMode = false;
  int MaxRowCountForFullMode = 0;
  bool DisplaySimpleModeNotification = false;
  // Rows a data grid fetches per page.
  int LimitCount = 0;
  bool SelectAll = false;
  bool UseSharedConnection = false;
  bool DisplayNoPrimaryKeyNotification = false;
};

class TDBAAppConfirmations : public TAppConfirmations {
  Q_OBJECT
  VG_CLASS(TDBAAppConfirmations, TAppConfirmations)
  Q_PROPERTY(int FinalizeTransactionMode READ GetFinalizeTransactionModeOrdinal WRITE
                 SetFinalizeTransactionModeOrdinal)
  Q_PROPERTY(bool CommitTransaction MEMBER CommitTransaction)
  Q_PROPERTY(bool RollbackTransaction MEMBER RollbackTransaction)
  Q_PROPERTY(bool MetadataChanging MEMBER MetadataChanging)
  Q_PROPERTY(bool ProcedureExecution MEMBER ProcedureExecution)
 public:
  Q_INVOKABLE explicit TDBAAppConfirmations(QObject* parent = nullptr);
  ~TDBAAppConfirmations() override;
  void SetDefaults() override;
  // The base's values, FinalizeTransactionMode, MetadataChanging and ProcedureExecution; not the
  // commit and rollback questions.
  void Assign(const TPersistent* source) override;

  int GetFinalizeTransactionModeOrdinal() const { return FinalizeTransactionMode; }
  void SetFinalizeTransactionModeOrdinal(int value) {
    FinalizeTransactionMode = TFinalizeTransactionMode(CheckedOrdinal(value, 3, ftmConfirm));
  }

  TFinalizeTransactionMode FinalizeTransactionMode = ftmConfirm;
  bool CommitTransaction = false;
  bool RollbackTransaction = false;
  bool MetadataChanging = false;
  bool ProcedureExecution = false;
};

class TDBAAppPreferences : public TGUIAppPreferences {
  Q_OBJECT
  VG_CLASS(TDBAAppPreferences, TGUIAppPreferences)
 public:
  Q_INVOKABLE explicit TDBAAppPreferences(QObject* parent = nullptr);
  ~TDBAAppPreferences() override;
};

// ---------------------------------------------------------------------------------------------------
// Tool windows

class TDBASQLScript : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBASQLScript, TSettingGroup)
  Q_PROPERTY(bool StopOnError MEMBER StopOnError)
  Q_PROPERTY(bool RollbackError MEMBER RollbackError)
  Q_PROPERTY(bool MultipleInstances MEMBER MultipleInstances)
  Q_PROPERTY(uint EditableScriptMaxSize READ GetEditableScriptMaxSize WRITE SetEditableScriptMaxSize)
  Q_PROPERTY(bool CanEditLargeScripts MEMBER CanEditLargeScripts)
  Q_PROPERTY(bool StartTransactionBeforeExecute MEMBER StartTransactionBeforeExecute)
  Q_PROPERTY(bool ShowServerOutput MEMBER ShowServerOutput)
 public:
  static constexpr uint kDefaultEditableScriptMaxSize = 102400;
  Q_INVOKABLE explicit TDBASQLScript(QObject* parent = nullptr);
  ~TDBASQLScript() override;
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  // The largest script (in characters) the script editor still lets the user edit.
  uint GetEditableScriptMaxSize() const { return FEditableScriptMaxSize; }
  // 0 stores the default.
  void SetEditableScriptMaxSize(uint value);

  bool StopOnError = false;
  bool RollbackError = false;
  bool MultipleInstances = false;
  bool CanEditLargeScripts = false;
  bool StartTransactionBeforeExecute = false;
  bool ShowServerOutput = false;

 private:
  uint FEditableScriptMaxSize = 0;
};

class TDBASQLEditor : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBASQLEditor, TSettingGroup)
  Q_PROPERTY(bool AskQueryName MEMBER AskQueryName)
  Q_PROPERTY(bool MultipleInstances MEMBER MultipleInstances)
  Q_PROPERTY(bool FetchAll MEMBER FetchAll)
  Q_PROPERTY(int TabPosition READ GetTabPositionOrdinal WRITE SetTabPositionOrdinal)
  Q_PROPERTY(bool AutoCommit MEMBER AutoCommit)
 public:
  Q_INVOKABLE explicit TDBASQLEditor(QObject* parent = nullptr);
  ~TDBASQLEditor() override;
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  int GetTabPositionOrdinal() const { return TabPosition; }
  void SetTabPositionOrdinal(int value) { TabPosition = TcxTabPosition(CheckedOrdinal(value, 4, tpTop)); }

  bool AskQueryName = false;
  bool MultipleInstances = false;
  bool FetchAll = false;
  TcxTabPosition TabPosition = tpTop;
  bool AutoCommit = false;
};

// The colours of the visual query builder.
class TQBPalette : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TQBPalette, TSettingGroup)
  Q_PROPERTY(uint ActiveCondition READ GetActiveConditionValue WRITE SetActiveConditionValue)
  Q_PROPERTY(uint TableClient READ GetTableClientValue WRITE SetTableClientValue)
 public:
  Q_INVOKABLE explicit TQBPalette(QObject* parent = nullptr);
  ~TQBPalette() override;
  // Both white.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  uint GetActiveConditionValue() const { return ActiveCondition.Value(); }
  void SetActiveConditionValue(uint value) { ActiveCondition = TColor::FromValue(value); }
  uint GetTableClientValue() const { return TableClient.Value(); }
  void SetTableClientValue(uint value) { TableClient = TColor::FromValue(value); }

  TColor ActiveCondition;
  TColor TableClient;
};

// The layout of the SQL text the visual query builder writes; nothing to set in this builder.
class TQBScriptFormat : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TQBScriptFormat, TSettingGroup)
 public:
  Q_INVOKABLE explicit TQBScriptFormat(QObject* parent = nullptr);
  ~TQBScriptFormat() override;
  void Assign(const TPersistent* source) override;
};

// The look of the tables in the visual query builder.
class TQBObjectStyle : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TQBObjectStyle, TSettingGroup)
  Q_PROPERTY(int BorderKind READ GetBorderKindOrdinal WRITE SetBorderKindOrdinal)
  Q_PROPERTY(bool Flat MEMBER Flat)
  Q_PROPERTY(bool FlatButtons MEMBER FlatButtons)
 public:
  Q_INVOKABLE explicit TQBObjectStyle(QObject* parent = nullptr);
  ~TQBObjectStyle() override;
  // Raised, flat, flat buttons.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  int GetBorderKindOrdinal() const { return BorderKind; }
  void SetBorderKindOrdinal(int value) { BorderKind = TQBBorderKind(CheckedOrdinal(value, 4, qbkRaised)); }

  TQBBorderKind BorderKind = qbkNone;
  bool Flat = false;
  bool FlatButtons = false;
};

class TQBStyle : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TQBStyle, TSettingGroup)
  Q_PROPERTY(int ButtonStyle READ GetButtonStyleOrdinal WRITE SetButtonStyleOrdinal)
  Q_PROPERTY(TQBObjectStyle* ObjectStyle READ GetObjectStyle WRITE SetObjectStyle)
 public:
  Q_INVOKABLE explicit TQBStyle(QObject* parent = nullptr);
  ~TQBStyle() override;
  // Ultra-flat buttons and the object style's defaults.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  int GetButtonStyleOrdinal() const { return ButtonStyle; }
  void SetButtonStyleOrdinal(int value) {
    ButtonStyle = TQBButtonStyle(CheckedOrdinal(value, 3, qbsUltraFlat));
  }
  TQBObjectStyle* GetObjectStyle() const { return FObjectStyle.get(); }
  void SetObjectStyle(TQBObjectStyle* value);

  TQBButtonStyle ButtonStyle = qbsStandard;

 private:
  std::unique_ptr<TQBObjectStyle> FObjectStyle;
};

class TDBAQueryBuilder : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBAQueryBuilder, TSettingGroup)
  Q_PROPERTY(DBAKinds::TQBOptions General MEMBER General)
  Q_PROPERTY(TQBPalette* Palette READ GetPalette WRITE SetPalette)
  Q_PROPERTY(TQBScriptFormat* Format READ GetFormat WRITE SetFormat)
  Q_PROPERTY(TQBStyle* Style READ GetStyle WRITE SetStyle)
  Q_PROPERTY(DBAKinds::TQBVisibleTabs Tabs MEMBER Tabs)
  Q_PROPERTY(bool MultipleInstances MEMBER MultipleInstances)
  Q_PROPERTY(bool AutoLink MEMBER AutoLink)
 public:
  Q_INVOKABLE explicit TDBAQueryBuilder(QObject* parent = nullptr);
  ~TDBAQueryBuilder() override;
  void SetDefaults() override;
  // Every value but Format.
  void Assign(const TPersistent* source) override;

  TQBPalette* GetPalette() const { return FPalette.get(); }
  void SetPalette(TQBPalette* value);
  TQBScriptFormat* GetFormat() const { return FFormat.get(); }
  void SetFormat(TQBScriptFormat* value);
  TQBStyle* GetStyle() const { return FStyle.get(); }
  void SetStyle(TQBStyle* value);

  TQBOptions General;
  TQBVisibleTabs Tabs;
  bool MultipleInstances = false;
  bool AutoLink = false;

 private:
  std::unique_ptr<TQBPalette> FPalette;
  std::unique_ptr<TQBScriptFormat> FFormat;
  std::unique_ptr<TQBStyle> FStyle;
};

// Which events the SQL monitor shows.
class TDBASQLMonitorFilter : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBASQLMonitorFilter, TSettingGroup)
  Q_PROPERTY(bool Connect MEMBER Connect)
  Q_PROPERTY(bool Disconnect MEMBER Disconnect)
  Q_PROPERTY(bool StartTransact MEMBER StartTransact)
  Q_PROPERTY(bool CommitTransact MEMBER CommitTransact)
  Q_PROPERTY(bool RollbackTransact MEMBER RollbackTransact)
  Q_PROPERTY(bool Execute MEMBER Execute)
 public:
  Q_INVOKABLE explicit TDBASQLMonitorFilter(QObject* parent = nullptr);
  ~TDBASQLMonitorFilter() override;
  // All on.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  bool Connect = false;
  bool Disconnect = false;
  bool StartTransact = false;
  bool CommitTransact = false;
  bool RollbackTransact = false;
  bool Execute = false;
};

class TDBASQLMonitor : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBASQLMonitor, TSettingGroup)
  Q_PROPERTY(TDBASQLMonitorFilter* Filter READ GetFilter WRITE SetFilter)
  Q_PROPERTY(bool ShowTime MEMBER ShowTime)
  Q_PROPERTY(bool LogMonitor MEMBER LogMonitor)
  Q_PROPERTY(QString SQLLogFile MEMBER SQLLogFile)
  Q_PROPERTY(bool LimitLog MEMBER LimitLog)
  Q_PROPERTY(int LogLimitSize MEMBER LogLimitSize)
 public:
  Q_INVOKABLE explicit TDBASQLMonitor(QObject* parent = nullptr);
  ~TDBASQLMonitor() override;
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  TDBASQLMonitorFilter* GetFilter() const;
  void SetFilter(TDBASQLMonitorFilter* value);

  bool ShowTime = false;
  bool LogMonitor = false;
  QString SQLLogFile;
  bool LimitLog = false;
  int LogLimitSize = 0;

 protected:
  virtual std::unique_ptr<TDBASQLMonitorFilter> CreateFilter() const;

 private:
  mutable std::unique_ptr<TDBASQLMonitorFilter> FFilter;
};

class TDBABlobViewer : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBABlobViewer, TSettingGroup)
  Q_PROPERTY(int InitTab MEMBER InitTab)
  Q_PROPERTY(bool MultipleInstances MEMBER MultipleInstances)
 public:
  Q_INVOKABLE explicit TDBABlobViewer(QObject* parent = nullptr);
  ~TDBABlobViewer() override;
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  int InitTab = 0;
  bool MultipleInstances = false;
};

class TDBADiagramViewer : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBADiagramViewer, TSettingGroup)
  Q_PROPERTY(bool MultipleInstances MEMBER MultipleInstances)
 public:
  Q_INVOKABLE explicit TDBADiagramViewer(QObject* parent = nullptr);
  ~TDBADiagramViewer() override;
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  bool MultipleInstances = false;
};

class TDBAExplorer : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBAExplorer, TSettingGroup)
  Q_PROPERTY(bool ShowSubobjects READ GetShowSubobjects WRITE SetShowSubobjects)
  Q_PROPERTY(bool ShowEmptySchemas MEMBER ShowEmptySchemas)
 public:
  Q_INVOKABLE explicit TDBAExplorer(QObject* parent = nullptr);
  ~TDBAExplorer() override;
  void SetDefaults() override;
  // ShowEmptySchemas only: the sub-object switch is not the group's.
  void Assign(const TPersistent* source) override;

  // The current class manager's switch (shared by every options object); False and ignored while
  // no class manager is current.
  bool GetShowSubobjects() const;
  void SetShowSubobjects(bool value);

  bool ShowEmptySchemas = false;
};

class TDBAAppReports : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBAAppReports, TSettingGroup)
  Q_PROPERTY(int PaperSize MEMBER PaperSize)
  Q_PROPERTY(QString ReportPath MEMBER ReportPath)
  Q_PROPERTY(QString LastReportName MEMBER LastReportName)
  Q_PROPERTY(int LastWriterIndex MEMBER LastWriterIndex)
 public:
  Q_INVOKABLE explicit TDBAAppReports(QObject* parent = nullptr);
  ~TDBAAppReports() override;
  // PaperSize 0, the last report and writer cleared; ReportPath keeps its value.
  void SetDefaults() override;
  // PaperSize only.
  void Assign(const TPersistent* source) override;

  int PaperSize = 0;
  QString ReportPath;
  QString LastReportName;
  int LastWriterIndex = 0;
};

class TDBAExportDatabase : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBAExportDatabase, TSettingGroup)
  Q_PROPERTY(QString UtilityFileName MEMBER UtilityFileName)
  Q_PROPERTY(bool UseSystemUtilityFileName MEMBER UseSystemUtilityFileName)
 public:
  Q_INVOKABLE explicit TDBAExportDatabase(QObject* parent = nullptr);
  ~TDBAExportDatabase() override;
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  QString UtilityFileName;
  bool UseSystemUtilityFileName = false;
};

class TDBAPivotGrid : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBAPivotGrid, TSettingGroup)
  Q_PROPERTY(DBAKinds::TVGPivotGridSummaryTypes Subtotals MEMBER Subtotals)
 public:
  Q_INVOKABLE explicit TDBAPivotGrid(QObject* parent = nullptr);
  ~TDBAPivotGrid() override;
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  TVGPivotGridSummaryTypes Subtotals;
};

class TDBAAppTools : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBAAppTools, TSettingGroup)
  Q_PROPERTY(bool AllowParams MEMBER AllowParams)
  Q_PROPERTY(bool RetrieveRecordCount MEMBER RetrieveRecordCount)
  Q_PROPERTY(bool SelectsInQB MEMBER SelectsInQB)
  Q_PROPERTY(TDBASQLScript* SQLScript READ GetSQLScript WRITE SetSQLScript)
  Q_PROPERTY(TDBASQLEditor* SQLEditor READ GetSQLEditor WRITE SetSQLEditor)
  Q_PROPERTY(TDBAQueryBuilder* SQLBuilder READ GetSQLBuilder WRITE SetSQLBuilder)
  Q_PROPERTY(TDBASQLMonitor* SQLMonitor READ GetSQLMonitor WRITE SetSQLMonitor)
  Q_PROPERTY(TDBABlobViewer* BlobViewer READ GetBlobViewer WRITE SetBlobViewer)
  Q_PROPERTY(TDBADiagramViewer* DiagramViewer READ GetDiagramViewer WRITE SetDiagramViewer)
  Q_PROPERTY(TDBAExplorer* Explorer READ GetExplorer WRITE SetExplorer)
  Q_PROPERTY(TDBAAppReports* Reports READ GetReports WRITE SetReports)
  Q_PROPERTY(TDBAExportDatabase* ExportDatabase READ GetExportDatabase WRITE SetExportDatabase)
  Q_PROPERTY(TDBAPivotGrid* PivotGrid READ GetPivotGrid WRITE SetPivotGrid)
 public:
  Q_INVOKABLE explicit TDBAAppTools(QObject* parent = nullptr);
  ~TDBAAppTools() override;
  void SetDefaults() override;
  // The three switches and all ten groups.
  void Assign(const TPersistent* source) override;

  TDBASQLScript* GetSQLScript() const;
  void SetSQLScript(TDBASQLScript* value) { GetSQLScript()->Assign(value); }
  TDBASQLEditor* GetSQLEditor() const;
  void SetSQLEditor(TDBASQLEditor* value) { GetSQLEditor()->Assign(value); }
  TDBAQueryBuilder* GetSQLBuilder() const;
  void SetSQLBuilder(TDBAQueryBuilder* value) { GetSQLBuilder()->Assign(value); }
  TDBASQLMonitor* GetSQLMonitor() const;
  void SetSQLMonitor(TDBASQLMonitor* value) { GetSQLMonitor()->Assign(value); }
  TDBABlobViewer* GetBlobViewer() const;
  void SetBlobViewer(TDBABlobViewer* value) { GetBlobViewer()->Assign(value); }
  TDBADiagramViewer* GetDiagramViewer() const;
  void SetDiagramViewer(TDBADiagramViewer* value) { GetDiagramViewer()->Assign(value); }
  TDBAExplorer* GetExplorer() const;
  void SetExplorer(TDBAExplorer* value) { GetExplorer()->Assign(value); }
  TDBAAppReports* GetReports() const;
  void SetReports(TDBAAppReports* value) { GetReports()->Assign(value); }
  TDBAExportDatabase* GetExportDatabase() const;
  void SetExportDatabase(TDBAExportDatabase* value) { GetExportDatabase()->Assign(value); }
  TDBAPivotGrid* GetPivotGrid() const;
  void SetPivotGrid(TDBAPivotGrid* value) { GetPivotGrid()->Assign(value); }

  bool AllowParams = false;
  bool RetrieveRecordCount = false;
  bool SelectsInQB = false;

 protected:
  // The creation slots of the tool groups.
  virtual std::unique_ptr<TDBASQLScript> CreateSQLScript() const;
  virtual std::unique_ptr<TDBASQLEditor> CreateSQLEditor() const;
  virtual std::unique_ptr<TDBAQueryBuilder> CreateSQLBuilder() const;
  virtual std::unique_ptr<TDBASQLMonitor> CreateSQLMonitor() const;
  virtual std::unique_ptr<TDBABlobViewer> CreateBlobViewer() const;
  virtual std::unique_ptr<TDBADiagramViewer> CreateDiagramViewer() const;
  virtual std::unique_ptr<TDBAExplorer> CreateExplorer() const;
  virtual std::unique_ptr<TDBAAppReports> CreateReports() const;
  virtual std::unique_ptr<TDBAExportDatabase> CreateExportDatabase() const;
  virtual std::unique_ptr<TDBAPivotGrid> CreatePivotGrid() const;

 private:
  mutable std::unique_ptr<TDBASQLScript> FSQLScript;
  mutable std::unique_ptr<TDBASQLEditor> FSQLEditor;
  mutable std::unique_ptr<TDBAQueryBuilder> FSQLBuilder;
  mutable std::unique_ptr<TDBASQLMonitor> FSQLMonitor;
  mutable std::unique_ptr<TDBABlobViewer> FBlobViewer;
  mutable std::unique_ptr<TDBADiagramViewer> FDiagramViewer;
  mutable std::unique_ptr<TDBAExplorer> FExplorer;
  mutable std::unique_ptr<TDBAAppReports> FReports;
  mutable std::unique_ptr<TDBAExportDatabase> FExportDatabase;
  mutable std::unique_ptr<TDBAPivotGrid> FPivotGrid;
};

// ---------------------------------------------------------------------------------------------------
// Object editors and generated scripts

class TDBAAppTables : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBAAppTables, TSettingGroup)
  Q_PROPERTY(int InitTab MEMBER InitTab)
  Q_PROPERTY(bool ShowDetailsByDefault MEMBER ShowDetailsByDefault)
 public:
  Q_INVOKABLE explicit TDBAAppTables(QObject* parent = nullptr);
  ~TDBAAppTables() override;
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  int InitTab = 0;
  bool ShowDetailsByDefault = false;
};

class TDBAAppObjects : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBAAppObjects, TSettingGroup)
  Q_PROPERTY(TDBAAppTables* Tables READ GetTables WRITE SetTables)
  Q_PROPERTY(bool IncPermissionsSQL MEMBER IncPermissionsSQL)
  Q_PROPERTY(bool IncOwnershipSQL MEMBER IncOwnershipSQL)
  Q_PROPERTY(bool IncDropSQL MEMBER IncDropSQL)
  Q_PROPERTY(bool IncCommentSQL MEMBER IncCommentSQL)
  Q_PROPERTY(bool DropSQLInComments MEMBER DropSQLInComments)
  Q_PROPERTY(bool CheckObjectExistenceInDropSQL MEMBER CheckObjectExistenceInDropSQL)
  Q_PROPERTY(bool ShowDependsDetails MEMBER ShowDependsDetails)
  Q_PROPERTY(TGUIGridRowNumbers* RowNumbers READ GetRowNumbers WRITE SetRowNumbers)
 public:
  Q_INVOKABLE explicit TDBAAppObjects(QObject* parent = nullptr);
  ~TDBAAppObjects() override;
  // The permission, ownership and comment switches take the current class manager's answers (all
  // on while none is current).
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  TDBAAppTables* GetTables() const;
  void SetTables(TDBAAppTables* value) { GetTables()->Assign(value); }
  TGUIGridRowNumbers* GetRowNumbers() const { return FRowNumbers.get(); }
  void SetRowNumbers(TGUIGridRowNumbers* value) { FRowNumbers->Assign(value); }

  bool IncPermissionsSQL = false;
  bool IncOwnershipSQL = false;
  bool IncDropSQL = false;
  bool IncCommentSQL = false;
  bool DropSQLInComments = false;
  bool CheckObjectExistenceInDropSQL = false;
  bool ShowDependsDetails = false;

 protected:
  virtual std::unique_ptr<TDBAAppTables> CreateTables() const;

 private:
  mutable std::unique_ptr<TDBAAppTables> FTables;
  std::unique_ptr<TGUIGridRowNumbers> FRowNumbers;
};

// ---------------------------------------------------------------------------------------------------
// The application properties

class TDBAAppProperties : public TGUIAppProperties {
  Q_OBJECT
  VG_CLASS(TDBAAppProperties, TGUIAppProperties)
  Q_PROPERTY(TDBAProfileDirs* GlobalProfileDirectories READ GetGlobalProfileDirectories CONSTANT)
  Q_PROPERTY(bool UseSystemColor MEMBER UseSystemColor)
  Q_PROPERTY(uint SystemColor READ GetSystemColorValue WRITE SetSystemColorValue)
  Q_PROPERTY(bool UseInvalidColor MEMBER UseInvalidColor)
  Q_PROPERTY(uint InvalidColor READ GetInvalidColorValue WRITE SetInvalidColorValue)
  Q_PROPERTY(bool GroupTypes MEMBER GroupTypes)
  Q_PROPERTY(bool AlwaysRefreshSubitems MEMBER AlwaysRefreshSubitems)
  Q_PROPERTY(int RecentTypeMaxCount READ GetRecentTypeMaxCount WRITE SetRecentTypeMaxCount)
  Q_PROPERTY(TRecentTypeInfoCollection* RecentTypes READ GetRecentTypes CONSTANT)
  Q_PROPERTY(TDBAAppTools* Tools READ GetTools WRITE SetTools)
  Q_PROPERTY(TDBAAppObjects* Objects READ GetObjects WRITE SetObjects)
 public:
  Q_INVOKABLE explicit TDBAAppProperties(QObject* parent = nullptr);
  ~TDBAAppProperties() override;
  void SetDefaults() override;
  // The GUI layer's values, the colours and switches, the recent types, Tools and Objects; not the
  // profile directories nor the recent-type maximum.
  void Assign(const TPersistent* source) override;

  TDBAGrids* GetDBAGrids() const;
  TDBAAppConfirmations* GetDBAConfirmations() const;
  TDBAProfileDirs* GetGlobalProfileDirectories() const;
  uint GetSystemColorValue() const { return SystemColor.Value(); }
  void SetSystemColorValue(uint value) { SystemColor = TColor::FromValue(value); }
  uint GetInvalidColorValue() const { return InvalidColor.Value(); }
  void SetInvalidColorValue(uint value) { InvalidColor = TColor::FromValue(value); }
  // The recent-type collection's maximum.
  int GetRecentTypeMaxCount() const { return GetRecentTypes()->GetMaxCount(); }
  void SetRecentTypeMaxCount(int value) { GetRecentTypes()->SetMaxCount(value); }
  TRecentTypeInfoCollection* GetRecentTypes() const;
  TDBAAppTools* GetTools() const;
  void SetTools(TDBAAppTools* value) { GetTools()->Assign(value); }
  TDBAAppObjects* GetObjects() const;
  void SetObjects(TDBAAppObjects* value) { GetObjects()->Assign(value); }

  bool UseSystemColor = false;
  TColor SystemColor;
  bool UseInvalidColor = false;
  TColor InvalidColor;
  bool GroupTypes = false;
  bool AlwaysRefreshSubitems = false;

 protected:
  const QMetaObject* GetGridsClass() const override;
  const QMetaObject* GetConfirmationsClass() const override;
  std::unique_ptr<TGUIAppPreferences> CreatePreferences() const override;
  virtual const QMetaObject* GetRecentTypeItemClass() const;
  virtual std::unique_ptr<TDBAAppTools> CreateTools() const;
  virtual std::unique_ptr<TDBAAppObjects> CreateObjects() const;

 private:
  mutable std::unique_ptr<TRecentTypeInfoCollection> FRecentTypes;
  mutable std::unique_ptr<TDBAAppTools> FTools;
  mutable std::unique_ptr<TDBAAppObjects> FObjects;
  mutable std::unique_ptr<TDBAProfileDirs> FGlobalProfileDirectories;
};

// ---------------------------------------------------------------------------------------------------
// Formatter, designers, dump wizard

class TDBAFormatter : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBAFormatter, TSettingGroup)
  Q_PROPERTY(int KeyWordCaseType READ GetKeyWordCaseType WRITE SetKeyWordCaseType)
  Q_PROPERTY(int IdentifierCaseType READ GetIdentifierCaseType WRITE SetIdentifierCaseType)
  Q_PROPERTY(int FuncCallCaseType READ GetFuncCallCaseType WRITE SetFuncCallCaseType)
  Q_PROPERTY(int SelectFormatType READ GetSelectFormatType WRITE SetSelectFormatType)
  Q_PROPERTY(int SelectColummLength MEMBER SelectColummLength)
  Q_PROPERTY(int InsertFormatType READ GetInsertFormatType WRITE SetInsertFormatType)
  Q_PROPERTY(int InsertColummLength MEMBER InsertColummLength)
  Q_PROPERTY(int AndOperatorFormat READ GetAndOperatorFormat WRITE SetAndOperatorFormat)
  Q_PROPERTY(int OrOperatorFormat READ GetOrOperatorFormat WRITE SetOrOperatorFormat)
  Q_PROPERTY(int ComparsionOperatorFormat READ GetComparsionOperatorFormat WRITE SetComparsionOperatorFormat)
 public:
  Q_INVOKABLE explicit TDBAFormatter(QObject* parent = nullptr);
  ~TDBAFormatter() override;
  // Lower case everywhere, one list item per line, 80 columns, AND and OR after the keyword; the
  // comparison format keeps its value.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  // The ten values from and into the formatter's options, field for field.
  void CopyFromFormatterOptions(const TSQLFormatterOptions& options);
  void CopyIntoFormatterOptions(TSQLFormatterOptions& options) const;

  int GetKeyWordCaseType() const { return KeyWordCaseType; }
  void SetKeyWordCaseType(int value) { KeyWordCaseType = TCaseType(CheckedOrdinal(value, 4, ctLowerCase)); }
  int GetIdentifierCaseType() const { return IdentifierCaseType; }
  void SetIdentifierCaseType(int value) {
    IdentifierCaseType = TCaseType(CheckedOrdinal(value, 4, ctLowerCase));
  }
  int GetFuncCallCaseType() const { return FuncCallCaseType; }
  void SetFuncCallCaseType(int value) { FuncCallCaseType = TCaseType(CheckedOrdinal(value, 4, ctLowerCase)); }
  int GetSelectFormatType() const { return SelectFormatType; }
  void SetSelectFormatType(int value) {
    SelectFormatType = TFormatType(CheckedOrdinal(value, 3, ctFormatAtList));
  }
  int GetInsertFormatType() const { return InsertFormatType; }
  void SetInsertFormatType(int value) {
    InsertFormatType = TFormatType(CheckedOrdinal(value, 3, ctFormatAtList));
  }
  int GetAndOperatorFormat() const { return AndOperatorFormat; }
  void SetAndOperatorFormat(int value) {
    AndOperatorFormat = TBooleanExpressionFormat(CheckedOrdinal(value, 3, befAfterKeyword));
  }
  int GetOrOperatorFormat() const { return OrOperatorFormat; }
  void SetOrOperatorFormat(int value) {
    OrOperatorFormat = TBooleanExpressionFormat(CheckedOrdinal(value, 3, befAfterKeyword));
  }
  int GetComparsionOperatorFormat() const { return ComparsionOperatorFormat; }
  void SetComparsionOperatorFormat(int value) {
    ComparsionOperatorFormat = TComparsionOperatorFormat(CheckedOrdinal(value, 2, cofUnchanged));
  }

  TCaseType KeyWordCaseType = ctUnchanged;
  TCaseType IdentifierCaseType = ctUnchanged;
  TCaseType FuncCallCaseType = ctUnchanged;
  TFormatType SelectFormatType = ctFormatAtColumm;
  int SelectColummLength = 0;
  TFormatType InsertFormatType = ctFormatAtColumm;
  int InsertColummLength = 0;
  TBooleanExpressionFormat AndOperatorFormat = befUnchanged;
  TBooleanExpressionFormat OrOperatorFormat = befUnchanged;
  TComparsionOperatorFormat ComparsionOperatorFormat = cofUnchanged;
};

// Page margins in thousandths of a millimetre.
class TPrintMargins : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TPrintMargins, TSettingGroup)
  Q_PROPERTY(int Left MEMBER Left)
  Q_PROPERTY(int Top MEMBER Top)
  Q_PROPERTY(int Right MEMBER Right)
  Q_PROPERTY(int Bottom MEMBER Bottom)
 public:
  Q_INVOKABLE explicit TPrintMargins(QObject* parent = nullptr);
  ~TPrintMargins() override;
  void Assign(const TPersistent* source) override;

  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

class TPrintPageSize : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TPrintPageSize, TSettingGroup)
  Q_PROPERTY(int X MEMBER X)
  Q_PROPERTY(int Y MEMBER Y)
 public:
  Q_INVOKABLE explicit TPrintPageSize(QObject* parent = nullptr);
  ~TPrintPageSize() override;
  void Assign(const TPersistent* source) override;

  int X = 0;
  int Y = 0;
};

// Print settings of the diagram designer.
class TPrintOptions : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TPrintOptions, TSettingGroup)
  Q_PROPERTY(int DMPaper MEMBER DMPaper)
  Q_PROPERTY(TPrintMargins* Margins READ GetMargins CONSTANT)
  Q_PROPERTY(TPrintPageSize* PageSize READ GetPageSize CONSTANT)
  Q_PROPERTY(int Orientation MEMBER Orientation)
  Q_PROPERTY(int PageOrder MEMBER PageOrder)
  Q_PROPERTY(int PaperSource MEMBER PaperSource)
  Q_PROPERTY(bool CenterOnPageH MEMBER CenterOnPageH)
  Q_PROPERTY(bool CenterOnPageV MEMBER CenterOnPageV)
 public:
  Q_INVOKABLE explicit TPrintOptions(QObject* parent = nullptr);
  ~TPrintOptions() override;
  // Margins 12700 each, portrait, over then down, automatic paper source (7), not centred, Letter
  // paper (1); the page size keeps its value.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  TPrintMargins* GetMargins() const { return FMargins.get(); }
  TPrintPageSize* GetPageSize() const { return FPageSize.get(); }

  int DMPaper = 0;
  int Orientation = 0;
  int PageOrder = 0;
  int PaperSource = 0;
  bool CenterOnPageH = false;
  bool CenterOnPageV = false;

 private:
  std::unique_ptr<TPrintMargins> FMargins;
  std::unique_ptr<TPrintPageSize> FPageSize;
};

class TDBADBDesignerOptions : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBADBDesignerOptions, TSettingGroup)
  Q_PROPERTY(TPrintOptions* Print READ GetPrint CONSTANT)
  Q_PROPERTY(uint DiagramBackgroundColor READ GetDiagramBackgroundColor WRITE SetDiagramBackgroundColor)
  Q_PROPERTY(uint NoteBackgroundColor READ GetNoteBackgroundColor WRITE SetNoteBackgroundColor)
  Q_PROPERTY(uint TableBackgroundColor READ GetTableBackgroundColor WRITE SetTableBackgroundColor)
  Q_PROPERTY(uint ViewBackgroundColor READ GetViewBackgroundColor WRITE SetViewBackgroundColor)
  Q_PROPERTY(uint NavigatorViewBoxColor READ GetNavigatorViewBoxColor WRITE SetNavigatorViewBoxColor)
  Q_PROPERTY(uint PageDelimiterColor READ GetPageDelimiterColor WRITE SetPageDelimiterColor)
  Q_PROPERTY(uint HighlightedFieldColor READ GetHighlightedFieldColor WRITE SetHighlightedFieldColor)
  Q_PROPERTY(bool ShowGrid MEMBER ShowGrid)
  Q_PROPERTY(int GridSize MEMBER GridSize)
  Q_PROPERTY(bool SnapToGrid MEMBER SnapToGrid)
  Q_PROPERTY(bool ShowPageDelimiters MEMBER ShowPageDelimiters)
  Q_PROPERTY(int TableAutoHeightMode READ GetTableAutoHeightMode WRITE SetTableAutoHeightMode)
  Q_PROPERTY(bool IncludeRelationsIntoSelection MEMBER IncludeRelationsIntoSelection)
  Q_PROPERTY(bool UseDiagramBackgroungAsImageBackground MEMBER UseDiagramBackgroungAsImageBackground)
  Q_PROPERTY(int DefaultImageFormat READ GetDefaultImageFormat WRITE SetDefaultImageFormat)
  Q_PROPERTY(bool ShowHints MEMBER ShowHints)
  Q_PROPERTY(int PaperSize MEMBER PaperSize)
 public:
  Q_INVOKABLE explicit TDBADBDesignerOptions(QObject* parent = nullptr);
  ~TDBADBDesignerOptions() override;
  void SetDefaults() override;
  // Every value but Print, NavigatorViewBoxColor, SnapToGrid, ShowHints and PaperSize.
  void Assign(const TPersistent* source) override;

  TPrintOptions* GetPrint() const { return FPrint.get(); }
  uint GetDiagramBackgroundColor() const { return DiagramBackgroundColor.Value(); }
  void SetDiagramBackgroundColor(uint value) { DiagramBackgroundColor = TColor::FromValue(value); }
  uint GetNoteBackgroundColor() const { return NoteBackgroundColor.Value(); }
  void SetNoteBackgroundColor(uint value) { NoteBackgroundColor = TColor::FromValue(value); }
  uint GetTableBackgroundColor() const { return TableBackgroundColor.Value(); }
  void SetTableBackgroundColor(uint value) { TableBackgroundColor = TColor::FromValue(value); }
  uint GetViewBackgroundColor() const { return ViewBackgroundColor.Value(); }
  void SetViewBackgroundColor(uint value) { ViewBackgroundColor = TColor::FromValue(value); }
  uint GetNavigatorViewBoxColor() const { return NavigatorViewBoxColor.Value(); }
  void SetNavigatorViewBoxColor(uint value) { NavigatorViewBoxColor = TColor::FromValue(value); }
  uint GetPageDelimiterColor() const { return PageDelimiterColor.Value(); }
  void SetPageDelimiterColor(uint value) { PageDelimiterColor = TColor::FromValue(value); }
  uint GetHighlightedFieldColor() const { return HighlightedFieldColor.Value(); }
  void SetHighlightedFieldColor(uint value) { HighlightedFieldColor = TColor::FromValue(value); }
  int GetTableAutoHeightMode() const { return TableAutoHeightMode; }
  void SetTableAutoHeightMode(int value) {
    TableAutoHeightMode = TDBADesignerTableAutoHeightMode(CheckedOrdinal(value, 4, tbmAll));
  }
  int GetDefaultImageFormat() const { return DefaultImageFormat; }
  void SetDefaultImageFormat(int value) {
    DefaultImageFormat = TImageFileFormat(CheckedOrdinal(value, 3, iffGif));
  }

  TColor DiagramBackgroundColor;
  TColor NoteBackgroundColor;
  TColor TableBackgroundColor;
  TColor ViewBackgroundColor;
  TColor NavigatorViewBoxColor;
  TColor PageDelimiterColor;
  TColor HighlightedFieldColor;
  bool ShowGrid = false;
  int GridSize = 0;
  bool SnapToGrid = false;
  bool ShowPageDelimiters = false;
  TDBADesignerTableAutoHeightMode TableAutoHeightMode = tbmCaption;
  bool IncludeRelationsIntoSelection = false;
  bool UseDiagramBackgroungAsImageBackground = false;
  TImageFileFormat DefaultImageFormat = iffBmp;
  bool ShowHints = false;
  int PaperSize = 0;

 private:
  std::unique_ptr<TPrintOptions> FPrint;
};

class TDBAReportDesignerOptions : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBAReportDesignerOptions, TSettingGroup)
  Q_PROPERTY(bool ShowGrid MEMBER ShowGrid)
  Q_PROPERTY(bool ShowRulers MEMBER ShowRulers)
  Q_PROPERTY(bool SnapToGrid MEMBER SnapToGrid)
  Q_PROPERTY(double GridSize MEMBER GridSize)
 public:
  // Constructed with its defaults.
  Q_INVOKABLE explicit TDBAReportDesignerOptions(QObject* parent = nullptr);
  ~TDBAReportDesignerOptions() override;
  void SetDefaults() override;
  // All four values (the options dialog edits the live tree; a copy keeps nothing back).
  void Assign(const TPersistent* source) override;

  bool ShowGrid = false;
  bool ShowRulers = false;
  bool SnapToGrid = false;
  double GridSize = 0;
};

// The dump wizard's per-object options; the wizard fills it, the options keep it empty.
class TDBADumpOptionsGroup : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBADumpOptionsGroup, TSettingGroup)
 public:
  Q_INVOKABLE explicit TDBADumpOptionsGroup(QObject* parent = nullptr);
  ~TDBADumpOptionsGroup() override;
  void Assign(const TPersistent* source) override;
};

class TDBADumperOptions : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDBADumperOptions, TSettingGroup)
  Q_PROPERTY(TDBADumpOptionsGroup* Options READ GetOptions CONSTANT)
  Q_PROPERTY(QString DumpFileName MEMBER DumpFileName)
  Q_PROPERTY(QString LogFileName MEMBER LogFileName)
 public:
  Q_INVOKABLE explicit TDBADumperOptions(QObject* parent = nullptr);
  ~TDBADumperOptions() override;
  // Both file names (the options dialog edits the live tree; a copy keeps nothing back).
  void Assign(const TPersistent* source) override;

  TDBADumpOptionsGroup* GetOptions() const { return FOptions.get(); }

  QString DumpFileName;
  QString LogFileName;

 private:
  std::unique_ptr<TDBADumpOptionsGroup> FOptions;
};

// ---------------------------------------------------------------------------------------------------
// The root

// The administration options. The application properties (TDBAAppProperties) are not published
// here: a program's options subclass publishes them as "Application".
class TDBAOptions : public TGUIOptions {
  Q_OBJECT
  VG_CLASS(TDBAOptions, TGUIOptions)
  Q_PROPERTY(TEditorProperties* Editor READ GetEditor WRITE SetEditor)
  Q_PROPERTY(TDBAFormatter* Formatter READ GetFormatter WRITE SetFormatter)
  Q_PROPERTY(TDBADBDesignerOptions* Designer READ GetDesigner WRITE SetDesigner)
  Q_PROPERTY(TDBAReportDesignerOptions* ReportDesigner READ GetReportDesigner WRITE SetReportDesigner)
  Q_PROPERTY(TDBADumperOptions* Dumper READ GetDumper CONSTANT)
 public:
  Q_INVOKABLE explicit TDBAOptions(QObject* parent = nullptr);
  ~TDBAOptions() override;
  void SetDefaults() override;
  // The GUI options, then every group of the tree.
  void Assign(const TPersistent* source) override;

  TDBAAppProperties* GetDBAProperties() const;
  TEditorProperties* GetEditor() const;
  void SetEditor(TEditorProperties* value);
  TDBAFormatter* GetFormatter() const;
  void SetFormatter(TDBAFormatter* value);
  TDBADBDesignerOptions* GetDesigner() const;
  void SetDesigner(TDBADBDesignerOptions* value);
  TDBAReportDesignerOptions* GetReportDesigner() const;
  void SetReportDesigner(TDBAReportDesignerOptions* value);
  TDBADumperOptions* GetDumper() const;

 protected:
  const QMetaObject* GetPropertiesClass() const override;
  // The class of the Editor group (a TEditorProperties descendant).
  virtual const QMetaObject* GetEditorPropertiesClass() const;

 private:
  mutable std::unique_ptr<TEditorProperties> FEditor;
  mutable std::unique_ptr<TDBAFormatter> FFormatter;
  mutable std::unique_ptr<TDBADBDesignerOptions> FDesigner;
  mutable std::unique_ptr<TDBAReportDesignerOptions> FReportDesigner;
  mutable std::unique_ptr<TDBADumperOptions> FDumper;
};
