#pragma once
// The "Columns" page of the import wizard: the column grid (TfrmImportColumnList) with the
// commands below it: auto fill by index or by name, clear, the fixed-width map builder, the data
// formats, saving and loading the column map (*.cmf), and two previews (the source's first rows,
// and the first rows as the target would receive them). It keeps a copy of the wizard's source
// settings for the previews and the builder. The target columns and the engine are not owned.
// GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"

#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class TDataFormats;
class TImageList;
class TImportEngine;
class TImportTargetColumns;
class TfrmImportColumnList;

class TfrmImportColumns : public TfrmBase {
  Q_OBJECT
 public:
  // The localizer, the data formats, the engine and the target columns must be given (assertion
  // failures).
  TfrmImportColumns(QWidget* owner, int loadMapImageIndex, int saveMapImageIndex, const TImageList* images,
                    ILocalizerPtr localizer, TDataFormats* dataFormats, TImportTargetColumns* targetColumns,
                    TImportEngine* engine);
  ~TfrmImportColumns() override;

  // Keeps the source settings and hands the list to the grid; fixed-width mode for type 5.
  void SetSource(int importType, const QStringList& sourceList, int xmlDataLocation, const QString& password,
                 const QString& dataSource, bool hasHeader, int encoding, const QString& fileName);
  QStringList GetSourceList() const;
  void ClearMap();
  void Refresh();
  void EnablePreview(bool enabled);

  // The commands (the buttons and menus run these).
  void AutoFillByIndex();
  void AutoFillByName();
  // Asks first.
  void ClearMapAsked();
  void SaveMap();
  void LoadMap();
  void SaveMapToFile(const QString& fileName);
  void LoadMapFromFile(const QString& fileName);
  void DefineDataFormats();
  void PreviewResults();
  void ViewDataSource();
  void BuildMap();

  // Fired after the map builder wrote a new map.
  void SetOnMapBuilt(std::function<void()> handler) { FOnMapBuilt = std::move(handler); }

  TfrmImportColumnList* GetColumnList() const { return frmColumnList; }
  QAction* GetAutoFillByIndexAction() const { return aAutoFillByIndex; }
  QAction* GetAutoFillByNameAction() const { return aAutoFillByName; }
  QAction* GetBuildMapAction() const { return aBuildMap; }
  QAction* GetDataFormatsAction() const { return aDataFormats; }
  QAction* GetPreviewAction() const { return aPreview; }
  QAction* GetViewSourceAction() const { return aViewSource; }
  QAction* GetSaveMapAction() const { return aSaveMap; }
  QAction* GetLoadMapAction() const { return aLoadMap; }
  QPushButton* GetClearButton() const { return buClear; }
  QMenu* GetMoreMenu() const { return pmMore; }

 private:
  void UpdateActions();
  // The source's columns have names: a header row, or a source whose columns are named.
  bool HasColumnNames() const;

  ILocalizerPtr FLocalizer;
  TDataFormats* FDataFormats;
  TImportTargetColumns* FTargetColumns;
  TImportEngine* FEngine;
  int FImportType = 4;
  QStringList FSourceList;
  int FXMLDataLocation = 0;
  QString FPassword;
  QString FDataSource;
  bool FHasHeader = false;
  int FEncoding = 0;
  QString FFileName;
  bool FPreviewEnabled = true;
  std::function<void()> FOnMapBuilt;

  TfrmImportColumnList* frmColumnList;
  QToolButton* buAutoFill;
  QPushButton* buClear;
  QPushButton* buBuildMap;
  QPushButton* buDataFormats;
  QToolButton* buMore;
  QMenu* pmMore;
  QAction* aAutoFillByIndex;
  QAction* aAutoFillByName;
  QAction* aBuildMap;
  QAction* aDataFormats;
  QAction* aSaveMap;
  QAction* aLoadMap;
  QAction* aViewSource;
  QAction* aPreview;
};
