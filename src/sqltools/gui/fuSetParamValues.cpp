/*
 * Lets the user fill in the input parameters of a list and keeps earlier sets of values in the
 * registry. The registered maker hands the dialog the list and a history path; the dialog then
 * builds one editor per input parameter, loads the history and applies its newest entry. Editors
 * and stored values find each other by a history key, not by row number. On OK the editors are
 * written to the parameters first, and the new history entry is then taken from the parameters.
 * Deleting or clearing history changes only the copy in memory until that moment.
 */
#include "fuSetParamValues.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "GUIOptions.h"
#include "uDataFields.h"
#include "uLocalizer.h"
#include "uUnicode.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {

QString L(const char* key, const char* text) {
  return LocalizeText(QLatin1String(key), QString::fromUtf8(text));
}

// Subkey of the history path; it holds the allow flag as a value and one numbered subkey per
// history item.
const QString kHistoryKey = QStringLiteral("ParametersHistory");
const QString kAllowValue = QStringLiteral("AllowParametersHistory");

// The array is indexed by the numeric value of the type, so its order must follow TFieldType. The
// words also go into the history keys of unnamed parameters: changing a spelling would cut stored
// values off from their parameters.
QString DataTypeName(TFieldType type) {
  static const char* const names[] = {
      "unknown",  "string",   "smallint",  "integer",   "word",      "boolean",    "float",      "currency",
      "bcd",      "date",     "time",      "datetime",  "bytes",     "varbytes",   "autoinc",    "blob",
      "memo",     "graphic",  "fmtmemo",   "paradoxole", "dbaseole", "typedbinary", "cursor",    "fixedchar",
      "widestring", "largeint", "adt",     "array",     "reference", "dataset",    "orablob",    "oraclob",
      "variant",  "interface", "idispatch", "guid",     "timestamp", "fmtbcd",     "fixedwidechar", "widememo"};
  const size_t index = size_t(type);
  return QString::fromLatin1(index < std::size(names) ? names[index] : "unknown");
}

// A parameter whose direction is unknown counts as input, so the user still gets an editor for it.
bool TakesInput(const TParam* param) {
  return param->ParamType() == ptInput || param->ParamType() == ptInputOutput || param->ParamType() == ptUnknown;
}

// Registry date-times are the day count since 30 December 1899 with the time as the fraction.
double ToDayCount(const QDateTime& moment) {
  // The fraction is the share of a day: 1 January 1900 at 06:00 is 2.25.
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  return double(epoch.msecsTo(moment)) / 86400000.0;
}

QDateTime FromDayCount(double days) {
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  // The cast cuts toward zero, so half a millisecond is added with the sign of the number to reach
  // the nearest one. Without it a time that has no exact binary fraction could come back a
  // millisecond off.
  return epoch.addMSecs(qint64(days * 86400000.0 + (days >= 0 ? 0.5 : -0.5)));
}

// Falls back to a fixed text both without settings and with an empty setting, so a null value
// stays visible in the editor.
QString NullText() {
  TGUIAppSettings* settings = GetGUIAppSettings();
  const QString text = settings ? settings->GetNullText() : QString();
  return text.isEmpty() ? QStringLiteral("<null>") : text;
}

}  // namespace

// The position is 1-based and counts the whole parameter list, outputs included. An unnamed
// integer in second place gives "UNNAMED_integer_2", so its stored value is found again only while
// its type and place stay the same.
QString ParameterHistoryKey(const TParam* param, int position) {
  if (!param->Name().isEmpty()) return param->Name();
  return QStringLiteral("UNNAMED_%1_%2").arg(DataTypeName(param->DataType())).arg(position);
}

QString ParameterDisplayLabel(const TParam* param, int position) {
  return param->Name().isEmpty() ? QStringLiteral("$%1").arg(position) : param->Name();
}

// Matches anywhere in the name and in any letter case, so "UserPwd" and "token_id" both count as
// secret.
bool IsSecretParameterName(const QString& name) {
  static const char* const words[] = {"password", "passwd", "pwd", "secret", "token"};
  for (const char* word : words)
    if (name.contains(QLatin1String(word), Qt::CaseInsensitive)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------

bool TParametersHistoryStorage::Load() {
  FItems.clear();
  if (FPath.isEmpty()) return true;
  try {
    TRegistry registry(FRoot);
    // A missing key just means that no history was stored yet: the result is success and the allow
    // flag keeps its current value.
    if (!registry.OpenKeyReadOnly(FPath + u'\\' + kHistoryKey)) return true;
    if (registry.ValueExists(kAllowValue)) AllowParametersHistory = registry.ReadInteger(kAllowValue) != 0;
    const QString base = registry.CurrentPath();
    QStringList names = registry.GetKeyNames();
    std::vector<std::pair<int, QString>> ordered;
    for (const QString& name : names) {
      bool number = false;
      const int index = name.toInt(&number);
      // Subkeys are sorted by number because as text "10" would come before "2". Names that are
      // not numbers go last, and the stable sort keeps them in the order they were read.
      ordered.emplace_back(number ? index : INT_MAX, name);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, name] : ordered) {
      TRegistry item(FRoot);
      if (!item.OpenKeyReadOnly(base + u'\\' + name)) continue;
      THistoryItem entry;
      entry.Date = FromDayCount(item.ReadFloat(QStringLiteral("Date")));
      entry.Values = ParseCommaText(item.ReadString(QStringLiteral("Values")));
      // An index beyond the items read so far appends.
      if (index >= 0 && index < int(FItems.size()))
        FItems.insert(FItems.begin() + index, entry);
      else
        FItems.push_back(entry);
    }
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TParametersHistoryStorage::Save() {
  if (FPath.isEmpty()) return true;
  try {
    TRegistry registry(FRoot);
    if (!registry.OpenKey(FPath, true)) return false;
    const QString base = registry.CurrentPath();
    // Written anew, so deleted items leave the registry.
    registry.DeleteKey(kHistoryKey);
    if (!registry.OpenKey(base + u'\\' + kHistoryKey, true)) return false;
    registry.WriteInteger(kAllowValue, AllowParametersHistory ? 1 : 0);
    for (size_t i = 0; i < FItems.size(); ++i) {
      // The path is built from the base each time, because the same registry object has moved on
      // to the history key or to the previous item. Items are numbered by position, 0 being the
      // oldest.
      if (!registry.OpenKey(base + u'\\' + kHistoryKey + u'\\' + QString::number(i), true)) return false;
      registry.WriteFloat(QStringLiteral("Date"), ToDayCount(FItems[i].Date));
      registry.WriteString(QStringLiteral("Values"), GetCommaText(FItems[i].Values));
    }
    registry.Flush();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Records every parameter of the list as a "key=value" line, null and empty text alike as an empty
// value. A set without a single value left after secrets are blanked is not recorded.
void TParametersHistoryStorage::AddToHistory(const TParams* params) {
  QStringList values;
  bool anyValue = false;
  for (int i = 0; i < params->Count(); ++i) {
    const TParam* param = params->Items(i);
    QString value = param->IsNull() ? QString() : param->Value().toString();
    // A secret is not written to the registry unless the user asked for it.
    if (!KeepSecretValues && IsSecretParameterName(param->Name())) value.clear();
    anyValue = anyValue || !value.isEmpty();
    values << ParameterHistoryKey(param, i + 1) + u'=' + value;
  }
  if (values.isEmpty() || !anyValue) return;
  const QString text = GetCommaText(values);
  // An equal earlier set is removed before the new one is appended, so repeating old values moves
  // them to the newest place instead of listing them twice. Sets that differ only in letter case
  // count as equal, and the latest spelling stays.
  std::erase_if(FItems, [&](const THistoryItem& item) {
    return GetCommaText(item.Values).compare(text, Qt::CaseInsensitive) == 0;
  });
  FItems.push_back({QDateTime::currentDateTime(), values});
  while (int(FItems.size()) > kMaxItems) FItems.erase(FItems.begin());
}

// ---------------------------------------------------------------------------------------------------

TfmSetParamValues::TfmSetParamValues(QWidget* owner, TRegRootKey root) : TfmOKDialog(owner), FStorage(root) {
  setObjectName(QStringLiteral("fmSetParamValues"));
  setWindowTitle(L("langSetParamValues", "Set Param Values"));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(GetClientArea());
  auto* splitter = new QSplitter(Qt::Vertical, GetClientArea());
  layout->addWidget(splitter);

  auto* valuesPanel = new QWidget(splitter);
  auto* valuesLayout = new QVBoxLayout(valuesPanel);
  valuesLayout->setContentsMargins(0, 0, 0, 0);
  valuesLayout->addWidget(new QLabel(L("langParameterValues", " Parameter Values"), valuesPanel));
  vgParams = new QTableWidget(0, 2, valuesPanel);
  vgParams->setObjectName(QStringLiteral("vgParams"));
  vgParams->horizontalHeader()->hide();
  vgParams->verticalHeader()->hide();
  vgParams->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  vgParams->horizontalHeader()->setStretchLastSection(true);
  // Values are typed into the line edits placed in the second column, so the table's own cell
  // editing is off.
  vgParams->setEditTriggers(QAbstractItemView::NoEditTriggers);
  valuesLayout->addWidget(vgParams);

  auto* historyPanel = new QWidget(splitter);
  auto* historyLayout = new QVBoxLayout(historyPanel);
  historyLayout->setContentsMargins(0, 0, 0, 0);
  historyLayout->addWidget(new QLabel(L("langHistory", " History"), historyPanel));
  grdHistory = new QTableWidget(0, 0, historyPanel);
  grdHistory->setObjectName(QStringLiteral("frmHistoryGrid"));
  grdHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdHistory->setSelectionMode(QAbstractItemView::SingleSelection);
  grdHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdHistory->verticalHeader()->hide();
  grdHistory->setWordWrap(false);
  grdHistory->horizontalHeader()->setStretchLastSection(true);
  // The grid emits customContextMenuRequested, which opens the history menu, only under this
  // policy.
  grdHistory->setContextMenuPolicy(Qt::CustomContextMenu);
  historyLayout->addWidget(grdHistory);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);

  aDeleteHistoryItem = new QAction(L("langDeleteHistoryItem", "Delete history item"), this);
  aClearHistory = new QAction(L("langClearHistory", "Clear history"), this);
  aAllowParametersHistory = new QAction(L("langAllowParametersHistory", "Allow parameters history"), this);
  aAllowParametersHistory->setCheckable(true);
  aAllowParametersHistory->setChecked(true);
  aKeepSecretValues = new QAction(L("langKeepSecretValues", "Keep secret values"), this);
  aKeepSecretValues->setCheckable(true);
  connect(aDeleteHistoryItem, &QAction::triggered, this, [this] {
    const int row = grdHistory->currentRow();
    if (row < 0) return;
    // The grid shows the newest item first, so a row is not an index into the storage; the first
    // cell carries that index. The rebuild afterwards renews the indexes that the removal shifted.
    const int item = grdHistory->item(row, 0)->data(Qt::UserRole).toInt();
    FStorage.Items().erase(FStorage.Items().begin() + item);
    RebuildHistoryGrid();
  });
  connect(aClearHistory, &QAction::triggered, this, [this] {
    FStorage.Items().clear();
    RebuildHistoryGrid();
  });
  connect(grdHistory, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdateHistoryActions();
    QMenu menu;
    menu.addAction(aDeleteHistoryItem);
    menu.addAction(aClearHistory);
    menu.addSeparator();
    menu.addAction(aAllowParametersHistory);
    menu.addAction(aKeepSecretValues);
    // The requested position is relative to the viewport, not to the grid with its header.
    menu.exec(grdHistory->viewport()->mapToGlobal(at));
  });
  connect(grdHistory, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    // Selecting a row fills the editors from it, except while the grid is being rebuilt: otherwise
    // deleting an item would overwrite what the user has typed.
    if (!FFilling && row >= 0) ApplyHistoryItem(row);
  });
  resize(560, 420);
}

TfmSetParamValues::~TfmSetParamValues() = default;

// Keeps the pointers to the list and its parameters, so both must outlive their use here. A null
// list gives an empty table.
void TfmSetParamValues::SetParameters(TParams* params, const QString& historyPath) {
  FParams = params;
  FRows.clear();
  vgParams->setRowCount(0);
  for (int i = 0; params && i < params->Count(); ++i) {
    TParam* param = params->Items(i);
    if (!TakesInput(param)) continue;
    const int row = vgParams->rowCount();
    vgParams->insertRow(row);
    const QString label = ParameterDisplayLabel(param, i + 1);
    vgParams->setItem(row, 0, new QTableWidgetItem(QStringLiteral("%1  %2").arg(label, DataTypeName(param->DataType()))));
    auto* editor = new QLineEdit(vgParams);
    editor->setFrame(false);
    editor->setPlaceholderText(NullText());
    editor->setText(param->IsNull() ? QString() : param->Value().toString());
    vgParams->setCellWidget(row, 1, editor);
    FRows.push_back({param, ParameterHistoryKey(param, i + 1), editor, param->IsNull()});
    const size_t index = FRows.size() - 1;
    // The row is captured by index because FRows can move its elements while it grows. textEdited
    // fires for typing only, not for setText, so filling an editor from code leaves the null flag
    // alone.
    connect(editor, &QLineEdit::textEdited, this, [this, index] { FRows[index].Null = false; });
  }
  FStorage.SetPath(historyPath);
  if (historyPath.isEmpty()) {
    RebuildHistoryGrid();
    return;
  }
  FStorage.Load();
  aAllowParametersHistory->setChecked(FStorage.AllowParametersHistory);
  RebuildHistoryGrid();
  // Needed explicitly, since the rebuild selected the first row with FFilling set. The newest
  // entry replaces the parameters' own values wherever a key matches.
  if (!FStorage.Items().empty()) ApplyHistoryItem(0);
}

void TfmSetParamValues::RebuildHistoryGrid() {
  FFilling = true;
  grdHistory->clear();
  QStringList headers = {L("langDateAndTime", "Date and time")};
  // These labels number the input rows only; the loop below corrects them. If an output parameter
  // comes first, an unnamed input behind it is "$1" here and becomes "$2" there.
  for (const TValueRow& row : FRows)
    headers << ParameterDisplayLabel(row.Param, int(&row - FRows.data()) + 1);
  // The labels of the input parameters by their place in the parameter list.
  for (size_t i = 0; i < FRows.size(); ++i)
    for (int p = 0; FParams && p < FParams->Count(); ++p)
      if (FParams->Items(p) == FRows[i].Param) headers[int(i) + 1] = ParameterDisplayLabel(FRows[i].Param, p + 1);
  grdHistory->setColumnCount(int(headers.size()));
  grdHistory->setHorizontalHeaderLabels(headers);
  const auto& items = FStorage.Items();
  grdHistory->setRowCount(int(items.size()));
  // Newest first.
  for (int row = 0; row < int(items.size()); ++row) {
    // With three items, row 0 shows item 2 and row 2 shows item 0.
    const int index = int(items.size()) - 1 - row;
    const THistoryItem& item = items[size_t(index)];
    auto* date = new QTableWidgetItem(QLocale().toString(item.Date, QLocale::ShortFormat));
    date->setData(Qt::UserRole, index);
    grdHistory->setItem(row, 0, date);
    for (const QString& line : item.Values) {
      // Split at the first equals sign, so a value may contain more of them: "a=b=c" gives the key
      // "a" and the value "b=c".
      const qsizetype eq = line.indexOf(u'=');
      const QString key = line.left(eq);
      for (size_t c = 0; c < FRows.size(); ++c)
        if (FRows[c].Key.compare(key, Qt::CaseInsensitive) == 0)
          grdHistory->setItem(row, int(c) + 1, new QTableWidgetItem(line.mid(eq + 1)));
    }
  }
  grdHistory->resizeColumnsToContents();
  if (!items.empty()) grdHistory->setCurrentCell(0, 0);
  FFilling = false;
  UpdateHistoryActions();
}

void TfmSetParamValues::UpdateHistoryActions() {
  aDeleteHistoryItem->setEnabled(grdHistory->rowCount() > 0);
  aClearHistory->setEnabled(grdHistory->rowCount() > 0);
}

// Editors whose key does not occur in the item keep their text. An empty stored value is applied
// as null, because the history does not tell null from empty text.
void TfmSetParamValues::ApplyHistoryItem(int row) {
  QTableWidgetItem* cell = grdHistory->item(row, 0);
  if (!cell) return;
  const THistoryItem& item = FStorage.Items().at(size_t(cell->data(Qt::UserRole).toInt()));
  for (const QString& line : item.Values) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    const QString key = line.left(eq), value = line.mid(eq + 1);
    for (size_t i = 0; i < FRows.size(); ++i)
      if (FRows[i].Key.compare(key, Qt::CaseInsensitive) == 0) SetValue(int(i), value, value.isEmpty());
  }
}

// An untouched null parameter stays null. Once the user types something and erases it again, the
// flag is gone and the value is an empty string.
bool TfmSetParamValues::IsValueNull(int row) const {
  const TValueRow& r = FRows.at(size_t(row));
  return r.Null && r.Editor->text().isEmpty();
}

void TfmSetParamValues::SetValue(int row, const QString& text, bool null) {
  TValueRow& r = FRows.at(size_t(row));
  r.Editor->setText(null ? QString() : text);
  r.Null = null;
}

// The parameters must be set before the history is extended, since AddToHistory reads them and not
// the editors.
void TfmSetParamValues::ApplyValues() {
  for (size_t i = 0; i < FRows.size(); ++i) {
    if (IsValueNull(int(i)))
      FRows[i].Param->Clear();
    else
      FRows[i].Param->SetValue(FRows[i].Editor->text());
  }
  if (FStorage.GetPath().isEmpty() || !FParams) return;
  // Set before AddToHistory, which decides by this flag whether secret values are blanked.
  FStorage.KeepSecretValues = aKeepSecretValues->isChecked();
  if (aAllowParametersHistory->isChecked()) FStorage.AddToHistory(FParams);
  FStorage.AllowParametersHistory = aAllowParametersHistory->isChecked();
  // Saves even when history is switched off, so that the switch itself and any deleted items reach
  // the registry.
  FStorage.Save();
}

void TfmSetParamValues::DoCloseQuery(bool& canClose) {
  TfmOKDialog::DoCloseQuery(canClose);
  // Runs only when the base class lets the dialog close and the result is OK; cancelling leaves
  // the parameters and the stored history as they were.
  if (canClose && GetModalResult() == mrOk) ApplyValues();
}

void RegisterSetParamValuesWindow() {
  // Each request builds its own dialog, which is destroyed on return, so nothing carries over to
  // the next one except through the parameters and the registry.
  RegisterWindowMaker<TDBAFormManager::TSetParamValuesMaker>(
      QStringLiteral("TfmSetParamValues"), [](QWidget* owner, TParams* params, const QString& historyPath) {
        TfmSetParamValues dialog(owner);
        dialog.SetParameters(params, historyPath);
        return dialog.Execute();
      });
}

void UnregisterSetParamValuesWindow() {
  // The name must be the one used for registration.
  UnregisterWindow(QStringLiteral("TfmSetParamValues"));
}
