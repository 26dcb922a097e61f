#pragma once
// The report designer window of one database: the designer frame (fruReportDesigner.h) on a
// "Design" tab, the preview (fruReportPreview.h) on a "Preview" tab, and a side panel with the data
// sources' tree and the inspector. Each data source reads all rows of one table or view of the
// window's database; sources of tables that reference each other by foreign keys are linked master
// to detail, so a detail band shows the rows of its master's current row. Report files (".vgr")
// name their data sets by the tables' qualified names; loading binds each name to the table or
// view of that name in the window's database.
//
// Threads: GUI thread only. Errors of files and of the report run reach the caller (the window's
// default error handling).

#include "ReportDataSources.h"
#include "fuDBObject.h"
#include "VGObjects.h"
#include "uCoreObjectList.h"

#include <QStringList>

#include <memory>

class QAction;
class QDropEvent;
class QMimeData;
class QToolButton;
class TDatabaseObjectReference;
class TEngDataset;
class TfrmOverlay;
class TfrmReportDesigner;
class TfrmReportPreview;
class TfrmTabComposite;
class TMetaDatabase;
class TMetaObject;

// A data source over all rows of a table or view of a database (the class name is spelled as the
// program always spelled it).
class TMetaFieldConatainerBasedReportDatasource : public TDatasetBasedReportDataSource {
  VG_CLASS(TMetaFieldConatainerBasedReportDatasource, TDatasetBasedReportDataSource)
 public:
  // Bound to the table or view; the source is named by its qualified name.
  static TMetaFieldConatainerBasedReportDatasource* CreateForObject(TMetaDatabase* database, TMetaObject* object);
  // Kept by the name until a table or view of that name resolves.
  static TMetaFieldConatainerBasedReportDatasource* CreateForName(TMetaDatabase* database, const QString& name);
  ~TMetaFieldConatainerBasedReportDatasource() override;
  void BeforeDestruction() override;

  int GetImageIndex() override;
  TDataSet* GetDataSet() override;
  void FillFieldNames(QStringList& names) override;
  void GetSourceName(QString& name) override;
  void SetMaster(TDatasetBasedReportDataSource* master, const QStringList& masterFields,
                 const QStringList& detailFields) override;

  // False while the reference is unresolved; else the query exists (made on first use with the
  // object's select-all statement).
  bool EnsureQuery();
  void CloseQuery();
  // The referenced table or view; null while unresolved.
  TMetaObject* GetObject();
  TDatabaseObjectReference* GetObjectReference() const { return FObjectReference.get(); }
  // Points the reference at the database, keeping the name.
  void SetDatabase(TMetaDatabase* database);
  TDatasetBasedReportDataSource* GetMasterSource() const { return FMasterSource; }
  const QStringList& GetMasterFields() const { return FMasterFields; }
  const QStringList& GetDetailFields() const { return FDetailFields; }

 protected:
  // A detail source keeps the rows whose detail fields equal the master's current row.
  bool AcceptsCurrentRow() override;

 private:
  TMetaFieldConatainerBasedReportDatasource(TMetaDatabase* database, const QString& name,
                                            const std::vector<TVGObjectClass>& classes);
  void ReferenceReplaced(TObject* sender);
  void ReferenceChanged(TObject* sender);
  void MasterDestroyed(TObject* sender);

  std::unique_ptr<TDatabaseObjectReference> FObjectReference;
  TOwned<TEngDataset> FQuery;
  TDatasetBasedReportDataSource* FMasterSource = nullptr;
  QStringList FMasterFields;
  QStringList FDetailFields;
};

class TfmDBAReportDesigner : public TfmDBNavChild {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Report designer")
 public:
  Q_INVOKABLE explicit TfmDBAReportDesigner(QWidget* owner = nullptr);
  ~TfmDBAReportDesigner() override;

  int GetHelpContextId() override { return 50160; }
  // The sources follow the new database, the links are rebuilt, the designer's settings key set.
  void SetDatabaseObject(TMetaDatabase* database) override;
  // The report-designer options of the application (grid, rulers, snapping).
  void ApplyOptions();

  void AddDataSourceFor(TMetaObject* object);
  void AddDataSource(TMetaFieldConatainerBasedReportDatasource* source);
  bool HasDataSourceFor(TMetaObject* object);
  // The object selection over the database's tables and views without a source.
  void ShowAddDataSourcesDialog();
  void LinkDataSources();
  void SaveReportToFile(const QString& fileName);
  void LoadReportFromFile(const QString& fileName);
  // Closes every source's query, prepares the preview and fits its width.
  void ShowPreview();
  void UpdateActions();
  // Whether a drag of these objects is taken, and what a drop of them adds.
  bool AcceptsDrag(const QMimeData* data);
  void DropObjects(const QMimeData* data);

  // The window's sources (not owned: the designer frame owns them).
  int GetDataSourceCount() const { return FDataSources.Count(); }
  TMetaFieldConatainerBasedReportDatasource* GetDataSource(int index);
  TfrmReportDesigner* GetDesigner() const { return frmReportDesigner; }
  TfrmReportPreview* GetPreview() const { return FPreview; }
  TfrmTabComposite* GetTabs() const { return FTabs; }
  TfrmOverlay* GetOverlay() const { return FOverlay; }
  QWidget* GetDataSourcesPanel() const { return gcReportDatasources; }
  // The settings key of the window ("...\Windows\Tools") and its name.
  QString GetSettingsKey() const;
  static QString GetSettingsName() { return QStringLiteral("ReportDesigner"); }

  QAction* aAddDataSource;
  QAction* aPrintReport;
  QAction* aSaveReport;
  QAction* aLoadReport;
  QAction* aConfigureReportDesigner;
  QAction* aAddDatasourcesMenu;
  QAction* aRemoveDatasource;
  QAction* aRemoveAllDataSources;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void UpdateOverlay();
  void ShowDataSourcesMenu(const QPoint& globalPosition);
  void SaveLayout();
  void RestoreLayout();

  TCoreObjectList FDataSources{false};
  TfrmReportDesigner* frmReportDesigner;
  TfrmReportPreview* FPreview;
  TfrmTabComposite* FTabs;
  TfrmOverlay* FOverlay;
  QWidget* gcReportDatasources;
  QWidget* pnlReportInspector;
  QToolButton* nbgReportDatasources;
  QToolButton* nbgReportInspector;
  bool FShownOnce = false;
};
