#pragma once
// The row filter of the data grid: conditions on fields, joined by AND or by OR, that the grid's
// view applies to the rows it shows. The dataset itself is neither filtered nor copied: the view
// keeps the indexes of the records that pass and reads the rows from the dataset as it scrolls.
//
// The filter also answers its text as an SQL condition, which callers append to a WHERE clause.
// Callers that know the server pass its dialect's quoting, so a name is written as that server
// reads it (backquotes on MySQL, quotes around a mixed-case PostgreSQL name) and a text with its
// escapes; without it a field name that is no plain identifier is double-quoted (inner quotes
// doubled) and a text is put in single quotes with inner quotes doubled. Numbers are bare and
// date-times in ISO form, so no cell value can change what the statement does.
//
// The filter builder dialog edits a filter over the fields of a dataset. GUI thread only.

#include "fuOKDialog.h"
#include "uDataSet.h"

#include <QRegularExpression>
#include <QVariant>

#include <functional>
#include <vector>

class QComboBox;
class QGridLayout;

// A cell value as the grid writes it: date-times in ISO form with milliseconds, Booleans as
// "True" and "False", bytes as UTF-8 text.
QString GridValueText(const QVariant& value);
// The text a copy of a field's bytes puts on the clipboard: the value itself, never what a cell
// shows in its place ("(BLOB)") nor one character per byte (a 0 byte cuts the text short where it
// is pasted, and other bytes become unrelated letters). Bytes that hold no text go as hexadecimal
// digits after "0x"; a field whose bytes hold UTF-8 text gives its text when they are valid UTF-8.
QString CopiedBytesText(const TField* field, const QByteArray& bytes);

enum TGridFilterOperator {
  gfoEqual,
  gfoNotEqual,
  gfoLess,
  gfoLessOrEqual,
  gfoGreater,
  gfoGreaterOrEqual,
  // SQL patterns: "%" any text, "_" one character.
  gfoLike,
  gfoNotLike,
  gfoIsNull,
  gfoIsNotNull,
};

struct TGridFilterCondition {
  QString FieldName;
  TGridFilterOperator Operator = gfoEqual;
  // Text typed by the user or a cell's own value; converted to the field's type when applied.
  QVariant Value;
  // The value as the user sees it; the value's text when empty.
  QString DisplayText;
  // The field's position in the dataset where the condition was made on one column: a result may
  // hold several fields of one name (a.id, b.id). -1, or a position that holds another name now:
  // the first field of the name.
  int FieldIndex = -1;
};

// How a server writes a name (as one identifier) and a text (the whole literal, quotes included).
struct TSQLQuoting {
  std::function<QString(const QString&)> Name;
  std::function<QString(const QString&)> Text;
};

class TGridFilter {
 public:
  void Clear();
  void Add(const TGridFilterCondition& condition);
  const std::vector<TGridFilterCondition>& GetConditions() const { return FConditions; }
  bool IsEmpty() const { return FConditions.empty(); }
  // OR instead of AND between the conditions.
  void SetOrJoined(bool value) { FOrJoined = value; }
  bool IsOrJoined() const { return FOrJoined; }
  void SetActive(bool value) { FActive = value; }
  // Filtering: active with at least one condition.
  bool IsFiltering() const { return FActive && !FConditions.empty(); }
  void SetCaseInsensitive(bool value) { FCaseInsensitive = value; }
  bool IsCaseInsensitive() const { return FCaseInsensitive; }

  // Binds the conditions to the dataset's fields and converts each value to its field's type.
  // Raises EDatabaseError for a field the dataset lacks and EConvertError for a value its field's
  // type cannot take (naming field and value); the filter is left as it was.
  void Prepare(const TDataSet* dataset);
  // After Prepare: whether the record passes.
  bool Matches(const TDataRecord& record) const;

  // The conditions as SQL, e.g. "NAME = 'Ann' AND ID > 3"; empty when not filtering.
  QString GetFilterText(const TSQLQuoting& quoting = {}) const;
  static QString OperatorText(TGridFilterOperator op);
  // A field name as SQL: the quoting's own form; without one bare when a plain identifier, else
  // double-quoted.
  static QString QuoteName(const QString& name, const TSQLQuoting& quoting = {});
  // A value as an SQL literal (texts in the quoting's own form).
  static QString Literal(const QVariant& value, const TSQLQuoting& quoting = {});

 private:
  struct TBound {
    int FieldIndex = -1;
    TGridFilterOperator Operator = gfoEqual;
    QVariant Value;
    QRegularExpression Pattern;
  };
  bool ConditionMatches(const TBound& bound, const QVariant& value) const;

  std::vector<TGridFilterCondition> FConditions;
  std::vector<TBound> FBound;
  bool FOrJoined = false;
  bool FActive = true;
  bool FCaseInsensitive = false;
};

// The filter builder: one line per condition (field, operator, value), AND or OR between them,
// lines added and removed with buttons. OK applies the lines to the filter (blank lines are left
// out); a value that its field's type cannot take keeps the dialog open with the error shown.
class TfmGridFilterBuilder : public TfmOKDialog {
  Q_OBJECT
 public:
  TfmGridFilterBuilder(TGridFilter* filter, const TDataSet* dataset, QWidget* owner = nullptr);

  // A new line (field, operator, value text; the field at fieldIndex when it has that name).
  void AddLine(const QString& fieldName = QString(), TGridFilterOperator op = gfoEqual,
               const QString& value = QString(), int fieldIndex = -1);
  void RemoveLine(int index);
  int GetLineCount() const { return int(FLines.size()); }
  void SetOrJoined(bool value);
  // The lines as a filter; raises as TGridFilter::Prepare does.
  TGridFilter BuildFilter() const;

 private:
  struct TLine {
    QComboBox* Field;
    QComboBox* Operator;
    QWidget* Value;
    QWidget* Remove;
  };
  void Relayout();

  TGridFilter* FFilter;
  const TDataSet* FDataSet;
  QComboBox* FJoin;
  QGridLayout* FGrid;
  std::vector<TLine> FLines;
};
