#pragma once
// The query builder window: a SELECT composed on a diagram ("Diagram" page), its SQL text
// ("Editor" page) kept in step with the diagram, and its rows ("Result" page, shown from the first
// run on). Leaving the diagram writes its SQL into the editor; leaving an edited editor reads the
// text back into the diagram, and a text the builder cannot read keeps the user on the editor
// page with the reason shown. The diagram of a database is kept in the registry between sessions.
//
// TfmModalSQLBuilder is the same builder in a dialog that edits one SELECT and hands it back.
//
// Contract: the window owns its builder frame, edit frame, result frame and the result's extra
// connection (given back on destruction). Query parameters are bound, never pasted. GUI thread
// only. Secrets: none.

#include "fuCustomSQLEditor.h"
#include "fuOKDialog.h"

#include <QString>

#include <memory>

class QTabWidget;
class TDBAQueryBuilder;
class TParams;
class TLogicalConnection;
class TfrmSQLBuilder;

class TfmSQLBuilder : public TfmCustomSQLEditor, public ISQLWindow {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Visual Query Builder")
 public:
  Q_INVOKABLE explicit TfmSQLBuilder(QWidget* owner = nullptr);
  ~TfmSQLBuilder() override;

  // Stores the diagram of the database it leaves and restores the one of the new database.
  void SetDatabaseObject(TMetaDatabase* database) override;

  // ---- ISQLWindow ----
  void SetEditorFeatures(bool snippetsEnabled, bool codeFoldingAllowed) override;
  bool HasText() override { return !IsEmpty(); }
  void AddPage() override {}
  void SetText(const QString& text, bool) override { SetSQLText(text); }

  // ---- slots ----
  void FocusEditor() override;
  void GetSQLText(QString& text) override;
  void SetSQLText(const QString& text) override;
  void Execute() override;
  void LoadFromFile() override;
  void SaveToFile() override;
  bool IsEmpty() override;
  void GetQueryName(QString& name) override { name = FQueryName; }
  void SetQueryName(const QString& name) override { FQueryName = name; }
  bool CanLoad() override;
  bool FilesGroupVisible() override;
  TfrmEdit* GetEditFrame() override;
  TfrmSQLResult* GetActiveResult() override;
  bool IsExecuting() override;
  void OpenStoredQuery(const QString& name) override;
  void UpdateActions() override;
  int GetImageIndex() override { return 26; }
  // The options dialog at the query builder's page; on OK the options are applied.
  void Configure() override;
  // Auto-link and the look of the diagrams from the query builder settings.
  void ApplyOptions();

  // The text with the dialect's terminator cut off goes to the builder; a text it cannot read
  // leaves it empty. True when it read the text.
  bool SetBuilderSQL(const QString& text);
  void CopyBuilderToEditor();
  void ExecuteQuery(const QString& text);
  // The registry key of the database's diagram.
  QString DiagramKey() const;
  void RestoreDiagramOfWindow();
  void StoreDiagramOfWindow();

  TfrmSQLBuilder* GetBuilderFrame() const { return FBuilderFrame; }
  TfrmSQLResult* GetResultFrame() const { return FResultFrame; }
  TParams* GetParams() const { return FParams.get(); }

  QTabWidget* pcSQLBuilder;
  QWidget* tsDiagram;
  QWidget* tsEditor;
  QWidget* tsResult;
  QAction* aClearQuery;
  QAction* aLoadDiagram;
  QAction* aSaveDiagram;
  QAction* aAddTables;
  QAction* aExecuteCurrentQuery;
  QAction* aCreateViewFromSQL;

 protected:
  void closeEvent(QCloseEvent* event) override;
  QStringList StoredGroups() const override { return {QStringLiteral("nbgData"), QStringLiteral("nbgDatabase")}; }
  QString SettingsSection() const override { return QStringLiteral("SQLBuilder"); }

 private:
  void PageChanged(int index);
  void ShowParserError(const QString& message, int position);
  void EnsureResultFrame();
  void ReleaseResultConnection();

  bool FShowParserErrors = true;
  QString FQueryName;
  TfrmSQLBuilder* FBuilderFrame = nullptr;
  TfrmEdit* FEditFrame = nullptr;
  TfrmSQLResult* FResultFrame = nullptr;
  TLogicalConnection* FResultConnection = nullptr;
  std::unique_ptr<TParams> FParams;
  int FCurrentPage = 0;
  bool FPageChanging = false;
};

class TfmModalSQLBuilder : public TfmOKDialog {
  Q_OBJECT
 public:
  TfmModalSQLBuilder(QWidget* owner, TDBAQueryBuilder* settings, const QString& sql, TMetaDatabase* database);
  ~TfmModalSQLBuilder() override;

  // The builder's SQL, trimmed, with the database's terminator when the text handed in ended
  // with it.
  void GetResultSQL(QString& sql) const;
  TfrmSQLBuilder* GetBuilderFrame() const { return FBuilderFrame; }

 protected:
  void FormCreate(QObject* sender) override;
  void showEvent(QShowEvent* event) override;

 private:
  QString FSQL;
  TMetaDatabase* FDatabase;
  TfrmSQLBuilder* FBuilderFrame;
  bool FShown = false;
};

// Registers the query builder window ("TfmSQLBuilder") and dialog ("TfmModalSQLBuilder") with the
// window registry, and takes them off again.
void RegisterSQLBuilderWindows();
void UnregisterSQLBuilderWindows();
