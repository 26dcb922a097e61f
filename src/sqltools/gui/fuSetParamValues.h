#pragma once
// The parameter values dialog: before a routine or a statement with parameters runs, the user
// types the values of its input parameters. The dialog keeps the last ten distinct sets of values
// entered for the same routine in the registry (under the path the caller gives), shows them in a
// grid below the values, newest first, and fills the values from the history entry the user picks.
//
// Contract:
// - Only OK writes: the values go into the parameters and the history is saved; Cancel leaves both
//   as they were.
// - Registry errors never reach the user: a history that cannot be read is the part read before the
//   error, one that cannot be saved is lost.
// - Secrets: the value of a parameter whose name suggests a secret (password, pwd, secret, token)
//   is stored empty unless the user asks to keep secret values ("Keep secret values").
// GUI thread only.

#include "fuOKDialog.h"
#include "uRegistry.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QTableWidget;
class TParam;
class TParams;

// The key of a parameter in the history: its name; an unnamed one "UNNAMED_<type>_<position>".
QString ParameterHistoryKey(const TParam* param, int position);
// The name, or "$<position>" for an unnamed parameter.
QString ParameterDisplayLabel(const TParam* param, int position);
// The name suggests a secret: it holds password, passwd, pwd, secret or token (any case).
bool IsSecretParameterName(const QString& name);

struct THistoryItem {
  QDateTime Date;
  // "key=value", one per parameter in list order.
  QStringList Values;
};

class TParametersHistoryStorage {
 public:
  static constexpr int kMaxItems = 10;

  explicit TParametersHistoryStorage(TRegRootKey root = TRegRootKey::CurrentUser) : FRoot(root) {}

  // Empty: no history (nothing is loaded or saved).
  QString GetPath() const { return FPath; }
  void SetPath(const QString& path) { FPath = path; }
  // The items read before an error stay; False on an error.
  bool Load();
  // Deletes the stored history and writes it anew; False on an error.
  bool Save();

  // Adds the values of the parameters as the newest item (see the implementation).
  void AddToHistory(const TParams* params);
  std::vector<THistoryItem>& Items() { return FItems; }
  bool AllowParametersHistory = true;
  bool KeepSecretValues = false;

 private:
  TRegRootKey FRoot;
  QString FPath;
  std::vector<THistoryItem> FItems;
};

class TfmSetParamValues : public TfmOKDialog {
  Q_OBJECT
 public:
  explicit TfmSetParamValues(QWidget* owner = nullptr, TRegRootKey root = TRegRootKey::CurrentUser);
  ~TfmSetParamValues() override;

  // One value row per input parameter; with a path the history is loaded and its newest item
  // applied.
  void SetParameters(TParams* params, const QString& historyPath);
  // The value rows into the parameters and, with a path, the history saved (the values added
  // when the history is allowed).
  void ApplyValues();
  // The history item of the history grid's row (newest first) into the value rows.
  void ApplyHistoryItem(int row);

  TParametersHistoryStorage* GetStorage() { return &FStorage; }
  int ValueRowCount() const { return int(FRows.size()); }
  QLineEdit* ValueEditor(int row) const { return FRows.at(size_t(row)).Editor; }
  // Null: the row shows the placeholder and the parameter gets no value.
  bool IsValueNull(int row) const;
  void SetValue(int row, const QString& text, bool null);

  QTableWidget* vgParams;
  QTableWidget* grdHistory;
  QAction* aDeleteHistoryItem;
  QAction* aClearHistory;
  QAction* aAllowParametersHistory;
  QAction* aKeepSecretValues;

 protected:
  void DoCloseQuery(bool& canClose) override;

 private:
  struct TValueRow {
    TParam* Param;
    QString Key;
    QLineEdit* Editor;
    bool Null;
  };
  void RebuildHistoryGrid();
  void UpdateHistoryActions();

  TParams* FParams = nullptr;
  TParametersHistoryStorage FStorage;
  std::vector<TValueRow> FRows;
  bool FFilling = false;
};

// Registers the dialog ("TfmSetParamValues") with the window registry; the text the form manager
// hands over is the history path.
void RegisterSetParamValuesWindow();
void UnregisterSetParamValuesWindow();
