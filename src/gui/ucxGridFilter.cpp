/*
 * Tests dataset records against a list of conditions, writes the same list as an SQL condition,
 * and lets the user edit it in a dialog. Conditions are kept as entered; Prepare turns them into a
 * parallel bound list of field positions, typed values and compiled patterns, which Matches reads
 * for each record. Adding a condition drops the bound list, so Prepare has to run again before the
 * next Matches. The dialog builds and prepares a fresh filter from its lines and replaces the
 * caller's filter only when that succeeds. GridValueText supplies the common text form for text
 * comparisons, patterns, quoted literals and the dialog's edits.
 */
#include "ucxGridFilter.h"

#include "uDataFields.h"
#include "uException.h"
#include "uLocalizer.h"
#include "uPackStrings.h"
#include "vgDialogs.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace {

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QLatin1String(key), QLatin1String(text));
}

bool IsIntegerType(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc || type == ftLargeint;
}

bool IsFloatType(TFieldType type) {
  return type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd;
}

bool IsDateTimeType(TFieldType type) {
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

// The condition's value in the field's type; a value that is already typed stays as it is.
QVariant ConvertToField(const TField* field, const QVariant& value) {
  // NULL and values that are not text skip the conversion, so a cell's own value is never parsed
  // again. Text from the builder goes through the branch of the field's type.
  if (value.isNull() || value.typeId() != QMetaType::QString) return value;
  const QString text = value.toString().trimmed();
  const TFieldType type = field->DataType();
  bool ok = true;
  // A field type with no branch below, such as a text field, keeps the original value, including
  // the outer spaces that were trimmed from the parsed copy.
  QVariant result = value;
  if (IsIntegerType(type)) {
    result = text.toLongLong(&ok);
  } else if (IsFloatType(type)) {
    result = text.toDouble(&ok);
  } else if (type == ftBoolean) {
    const QString lower = text.toLower();
    // Case is ignored, so the "True" and "False" that GridValueText puts into the builder's edit
    // are read back as Booleans.
    ok = lower == u"true" || lower == u"false" || lower == u"1" || lower == u"0";
    result = lower == u"true" || lower == u"1";
  } else if (type == ftDate) {
    result = QDate::fromString(text, Qt::ISODate);
    ok = result.toDate().isValid();
  } else if (type == ftTime) {
    result = QTime::fromString(text, Qt::ISODateWithMs);
    ok = result.toTime().isValid();
  } else if (IsDateTimeType(type)) {
    // Just ftDateTime and ftTimeStamp get this far, since dates and times have their own branches
    // above; the order of the tests matters because IsDateTimeType accepts those two as well. The
    // formats are tried in turn, and a bare date stands for its first moment: "2024-05-01" becomes
    // the start of that day.
    QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid()) when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    if (!when.isValid()) when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!when.isValid()) when = QDate::fromString(text, Qt::ISODate).startOfDay();
    ok = when.isValid();
    result = when;
  }
  // A failed parse leaves a zero or an invalid date in the result, so the error has to be raised
  // before that result can be returned.
  if (!ok)
    throw EConvertError(
        QStringLiteral("'%1' is not a valid value of the field %2").arg(text, field->FieldName()));
  return result;
}

// An SQL pattern as an anchored expression.
QRegularExpression LikePattern(const QString& pattern, bool caseInsensitive) {
  // The wildcards are translated and other characters are escaped, so a dot in the pattern matches
  // just a dot: "a.b%" becomes a literal "a.b" followed by ".*". Anchoring makes the pattern cover
  // the whole text, as LIKE does; without it "b" would also match "abc".
  QString expression;
  for (const QChar c : pattern) {
    if (c == u'%')
      expression += QStringLiteral(".*");
    else if (c == u'_')
      expression += u'.';
    else
      expression += QRegularExpression::escape(QString(c));
  }
  // Lets "%" and "_" match line breaks too, so a value of several lines can match as a whole.
  QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
  if (caseInsensitive) options |= QRegularExpression::CaseInsensitiveOption;
  return QRegularExpression(QRegularExpression::anchoredPattern(expression), options);
}

// Returns a negative number, zero or a positive number as a sorts before, with or after b. One
// text operand makes it a text comparison, in which "10" comes before "9"; two numbers compare by
// value, so 10 comes after 9. This is why Prepare converts typed text to the field's type first.
int CompareFilterValues(const QVariant& a, const QVariant& b, bool caseInsensitive) {
  if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
    return QString::compare(GridValueText(a), GridValueText(b),
                            caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
  const QPartialOrdering order = QVariant::compare(a, b);
  if (order == QPartialOrdering::Less) return -1;
  if (order == QPartialOrdering::Greater) return 1;
  if (order == QPartialOrdering::Equivalent) return 0;
  // Values that QVariant cannot put in order are compared by their text, so the caller still gets
  // an answer.
  return QString::compare(GridValueText(a), GridValueText(b));
}

// The operators as the builder lists them, each with the identifier of its text.
const struct {
  TGridFilterOperator Op;
  const char* Text;
} kOperators[] = {
    {gfoEqual, "cxSFilterOperatorEqual"},     {gfoNotEqual, "cxSFilterOperatorNotEqual"},
    {gfoLess, "cxSFilterOperatorLess"},       {gfoLessOrEqual, "cxSFilterOperatorLessEqual"},
    {gfoGreater, "cxSFilterOperatorGreater"}, {gfoGreaterOrEqual, "cxSFilterOperatorGreaterEqual"},
    {gfoLike, "cxSFilterOperatorLike"},       {gfoNotLike, "cxSFilterOperatorNotLike"},
    {gfoIsNull, "cxSFilterOperatorIsNull"},   {gfoIsNotNull, "cxSFilterOperatorIsNotNull"},
};

// A button text without its mnemonic marks, for a tooltip.
QString WithoutMnemonic(QString text) {
  // The character after the mark is kept, so "&Remove" gives "Remove" and a doubled "&&" gives a
  // single "&".
  static const QRegularExpression mark(QStringLiteral("&(.)"));
  return text.replace(mark, QStringLiteral("\\1"));
}

}  // namespace

// The builder fills its edits with this text and ConvertToField parses it again, so a changed
// date, time or Boolean format must stay readable there. The same text is what LIKE patterns are
// matched against and what Literal puts in quotes.
QString GridValueText(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QDateTime:
      return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case QMetaType::QDate:
      return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
      return value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
      return QString::fromUtf8(value.toByteArray());
    default:
      return value.toString();
  }
}

QString CopiedBytesText(const TField* field, const QByteArray& bytes) {
  if (const auto* binary = dynamic_cast<const TBinaryField*>(field); binary && binary->UTF8Text()) {
    // The decoder reports invalid sequences through hasError; in that case the decoded text is
    // dropped and the bytes go out as hexadecimal instead.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (!decoder.hasError()) return text;
  }
  // Two digits per byte, so the bytes 0, 10 and 255 give "0x000AFF". An empty value of a field
  // without text gives just "0x".
  return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex().toUpper());
}

// --- Filter

namespace {

// The field at the position when it carries the name, else the first field of the name.
const TField* FilterField(const TDataSet* dataset, const QString& name, int index) {
  // The stored position counts only while the field there still has the condition's name, compared
  // without case. A position of -1, one past the end, or one now taken by another field falls
  // through to the lookup by name.
  if (index >= 0 && index < dataset->FieldCount() &&
      dataset->Fields(index)->FieldName().compare(name, Qt::CaseInsensitive) == 0)
    return dataset->Fields(index);
  return dataset->FieldByName(name);
}

}  // namespace

// The bound list goes with the conditions, which keeps the two the same length. The AND/OR choice,
// the active flag and case sensitivity stay as they were.
void TGridFilter::Clear() {
  FConditions.clear();
  FBound.clear();
}

// Dropping the bound list makes its size differ from the conditions, which is how Matches notices
// that Prepare has not run since.
void TGridFilter::Add(const TGridFilterCondition& condition) {
  FConditions.push_back(condition);
  FBound.clear();
}

// Everything is built in a local list and moved into place at the end, so an exception from a
// lookup or conversion leaves the earlier bound list untouched. Case sensitivity is compiled into
// the patterns here, while ordinary comparisons read the flag in Matches; set the flag before
// calling this.
void TGridFilter::Prepare(const TDataSet* dataset) {
  VG_ASSERT(dataset, "TGridFilter.Prepare: no dataset");
  std::vector<TBound> bound;
  for (const TGridFilterCondition& condition : FConditions) {
    const TField* field = FilterField(dataset, condition.FieldName, condition.FieldIndex);
    TBound b;
    b.FieldIndex = dataset->IndexOfField(field);
    b.Operator = condition.Operator;
    // A pattern is taken as text and not converted to the field's type, so LIKE also works on
    // numbers: "1%" on an integer field matches 10 and 15. The bound value stays null here, which
    // GetFilterText has to allow for.
    if (condition.Operator == gfoLike || condition.Operator == gfoNotLike) {
      b.Pattern = LikePattern(GridValueText(condition.Value), FCaseInsensitive);
    } else if (condition.Operator != gfoIsNull && condition.Operator != gfoIsNotNull) {
      b.Value = ConvertToField(field, condition.Value);
    }
    bound.push_back(std::move(b));
  }
  FBound = std::move(bound);
}

// NULL is settled before any ordering is asked for, so CompareFilterValues gets two real values.
// As a result a NULL cell fails gfoNotEqual too: "<> 5" does not pass a row without a value.
bool TGridFilter::ConditionMatches(const TBound& bound, const QVariant& value) const {
  switch (bound.Operator) {
    case gfoIsNull:
      return value.isNull();
    case gfoIsNotNull:
      return !value.isNull();
    case gfoLike:
    case gfoNotLike:
      // As in SQL, NULL is neither like nor unlike anything.
      if (value.isNull()) return false;
      // The comparison with the operator inverts the result for NOT LIKE: no match gives false ==
      // false, which passes.
      return bound.Pattern.match(GridValueText(value)).hasMatch() == (bound.Operator == gfoLike);
    default:
      break;
  }
  // A comparison with NULL on either side is not true.
  if (value.isNull() || bound.Value.isNull()) return false;
  const int order = CompareFilterValues(value, bound.Value, FCaseInsensitive);
  switch (bound.Operator) {
    case gfoEqual:
      return order == 0;
    case gfoNotEqual:
      return order != 0;
    case gfoLess:
      return order < 0;
    case gfoLessOrEqual:
      return order <= 0;
    case gfoGreater:
      return order > 0;
    case gfoGreaterOrEqual:
      return order >= 0;
    default:
      return false;
  }
}

// Stops at the first condition that decides the outcome: a pass under OR, a failure under AND.
bool TGridFilter::Matches(const TDataRecord& record) const {
  // Checked before the active flag, so a filter that has conditions must be prepared even while it
  // is switched off. An empty filter satisfies it with 0 == 0.
  VG_ASSERT(FBound.size() == FConditions.size(), "TGridFilter.Matches: the filter is not prepared");
  if (!IsFiltering()) return true;
  for (const TBound& bound : FBound) {
    // A record with fewer values than the bound position is treated as holding NULL there, so
    // gfoIsNull passes and comparisons fail.
    const QVariant& value =
        size_t(bound.FieldIndex) < record.size() ? record[size_t(bound.FieldIndex)] : NullFieldValue();
    const bool passes = ConditionMatches(bound, value);
    if (FOrJoined && passes) return true;
    if (!FOrJoined && !passes) return false;
  }
  // Reached when no condition decided early: under AND none failed, so the record passes; under OR
  // none passed, so it does not.
  return !FOrJoined;
}

QString TGridFilter::OperatorText(TGridFilterOperator op) {
  switch (op) {
    case gfoEqual:
      return QStringLiteral("=");
    case gfoNotEqual:
      return QStringLiteral("<>");
    case gfoLess:
      return QStringLiteral("<");
    case gfoLessOrEqual:
      return QStringLiteral("<=");
    case gfoGreater:
      return QStringLiteral(">");
    case gfoGreaterOrEqual:
      return QStringLiteral(">=");
    case gfoLike:
      return QStringLiteral("LIKE");
    case gfoNotLike:
      return QStringLiteral("NOT LIKE");
    case gfoIsNull:
      return QStringLiteral("IS NULL");
    case gfoIsNotNull:
      return QStringLiteral("IS NOT NULL");
  }
  return QString();
}

// The caller's quoting takes over completely when it is given. Otherwise ID stays bare, order no
// becomes "order no", and a double quote inside the name is doubled.
QString TGridFilter::QuoteName(const QString& name, const TSQLQuoting& quoting) {
  if (quoting.Name) return quoting.Name(name);
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
  if (plain.match(name).hasMatch()) return name;
  QString quoted = name;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

// NULL is tested first because a null variant can still carry a type and would otherwise be
// written as a zero or an empty text.
QString TGridFilter::Literal(const QVariant& value, const TSQLQuoting& quoting) {
  if (value.isNull()) return QStringLiteral("NULL");
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
      // Seventeen significant digits are enough to read the same double back, at the price of
      // forms such as 0.10000000000000001 for 0.1.
      return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default: {
      // Dates, times, bytes and texts share this path. The quoting's function receives the raw
      // text and returns the complete literal; without one, O'Hara becomes 'O''Hara'.
      QString text = GridValueText(value);
      if (quoting.Text) return quoting.Text(text);
      text.replace(u'\'', QStringLiteral("''"));
      return u'\'' + text + u'\'';
    }
  }
}

// Can be called before Prepare: "3" typed for an integer field then comes out as ID > '3', and as
// ID > 3 once prepared.
QString TGridFilter::GetFilterText(const TSQLQuoting& quoting) const {
  if (!IsFiltering()) return QString();
  QStringList parts;
  for (size_t i = 0; i < FConditions.size(); ++i) {
    const TGridFilterCondition& condition = FConditions[i];
    QString part = QuoteName(condition.FieldName, quoting) + u' ' + OperatorText(condition.Operator);
    if (condition.Operator != gfoIsNull && condition.Operator != gfoIsNotNull) {
      // The typed value once prepared, so a number typed as text is written as a number.
      const QVariant value = i < FBound.size() ? FBound[i].Value : condition.Value;
      const bool pattern = condition.Operator == gfoLike || condition.Operator == gfoNotLike;
      // The bound entry of a pattern has no value, so its text comes from the condition itself. It
      // is always passed on as a string, which keeps a numeric pattern in quotes.
      const QVariant shown = pattern ? QVariant(GridValueText(condition.Value)) : value;
      part += u' ' + Literal(condition.Value.isNull() ? QVariant() : shown, quoting);
    }
    parts << part;
  }
  if (parts.size() == 1) return parts.first();
  // With several conditions each gets its own parentheses, as in (NAME = 'Ann') AND (ID > 3); a
  // single one was returned bare above.
  for (QString& part : parts) part = u'(' + part + u')';
  return parts.join(FOrJoined ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
}

// --- Filter builder

TfmGridFilterBuilder::TfmGridFilterBuilder(TGridFilter* filter, const TDataSet* dataset, QWidget* owner)
    : TfmOKDialog(owner), FFilter(filter), FDataSet(dataset) {
  VG_ASSERT(filter, "TfmGridFilterBuilder: no filter");
  VG_ASSERT(dataset, "TfmGridFilterBuilder: no dataset");
  setObjectName(QStringLiteral("fmGridFilterBuilder"));
  setWindowTitle(PackText("cxSFilterControlDialogCaption"));
  HideHelpButton();
  auto* layout = new QVBoxLayout(GetClientArea());
  auto* top = new QHBoxLayout();
  top->addWidget(new QLabel(PackText("cxSFilterDialogRows"), this));
  // Item 0 means AND and item 1 means OR. The constructor, SetOrJoined and BuildFilter work with
  // these positions, so the items must keep their order.
  FJoin = new QComboBox(this);
  FJoin->setObjectName(QStringLiteral("cbJoin"));
  FJoin->addItems({Localized("langFilterAll", "all of the conditions are met"),
                   Localized("langFilterAny", "any of the conditions is met")});
  top->addWidget(FJoin);
  top->addStretch();
  layout->addLayout(top);
  FGrid = new QGridLayout();
  layout->addLayout(FGrid);
  auto* add = new QPushButton(PackText("cxSFilterAddCondition"), this);
  add->setObjectName(QStringLiteral("bAddCondition"));
  // The lambda drops the checked flag that clicked carries and calls AddLine with its defaults,
  // which gives a blank line.
  connect(add, &QPushButton::clicked, this, [this] { AddLine(); });
  layout->addWidget(add, 0, Qt::AlignLeft);
  layout->addStretch();

  FJoin->setCurrentIndex(filter->IsOrJoined() ? 1 : 0);
  for (const TGridFilterCondition& condition : filter->GetConditions())
    AddLine(condition.FieldName, condition.Operator,
            condition.Value.isNull() ? QString() : GridValueText(condition.Value), condition.FieldIndex);
  if (FLines.empty()) AddLine();

  // Result 1 applies the lines; any other result closes the dialog and leaves the filter alone.
  // The new filter is assigned after BuildFilter has returned, so a value that cannot be converted
  // changes nothing. The filter and the dataset are held as plain pointers and must outlive the
  // dialog.
  OnDialogCloseQuery = [this](TfmOKDialog*, bool& canClose, int modalResult) {
    if (modalResult != 1) return;
    try {
      TGridFilter built = BuildFilter();
      built.SetActive(true);
      *FFilter = std::move(built);
    } catch (const Exception& error) {
      canClose = false;
      ShowExceptionMessage(&error);
    }
  };
}

void TfmGridFilterBuilder::AddLine(const QString& fieldName, TGridFilterOperator op, const QString& value,
                                   int fieldIndex) {
  TLine line;
  line.Field = new QComboBox(this);
  // The user sees the display label, while the item data carries the field name that BuildFilter
  // reads.
  for (int i = 0; i < FDataSet->FieldCount(); ++i) {
    const TField* field = FDataSet->Fields(i);
    line.Field->addItem(field->DisplayLabel().isEmpty() ? field->FieldName() : field->DisplayLabel(),
                        field->FieldName());
  }
  // The items are the fields in their order: a field of a repeated name is picked by its position.
  const TField* field = fieldName.isEmpty() ? nullptr : FDataSet->FindField(fieldName);
  // FindField comes first so that a condition on a field the dataset no longer has does not raise
  // here. With no position found, the combo stays on its first item.
  if (field) field = FilterField(FDataSet, fieldName, fieldIndex);
  const int fieldAt = FDataSet->IndexOfField(field);
  if (fieldAt >= 0) line.Field->setCurrentIndex(fieldAt);
  line.Operator = new QComboBox(this);
  for (const auto& o : kOperators) line.Operator->addItem(PackText(o.Text), int(o.Op));
  line.Operator->setCurrentIndex(line.Operator->findData(int(op)));
  auto* edit = new QLineEdit(value, this);
  line.Value = edit;
  auto* remove = new QPushButton(QStringLiteral("X"), this);
  remove->setToolTip(WithoutMnemonic(PackText("cxSFilterRemoveRow")));
  line.Remove = remove;
  // A null test takes no operand, so the edit is disabled. Its text is kept and is there again
  // when the user goes back to a comparison.
  const auto updateValue = [edit, combo = line.Operator] {
    const int o = combo->currentData().toInt();
    edit->setEnabled(o != gfoIsNull && o != gfoIsNotNull);
  };
  connect(line.Operator, &QComboBox::currentIndexChanged, this, updateValue);
  // The operator was chosen before the signal was connected, so the first state of the edit has to
  // be set by hand.
  updateValue();
  // The line is found by its button and not by a stored index, because indexes shift when an
  // earlier line is removed.
  connect(remove, &QPushButton::clicked, this, [this, remove] {
    for (size_t i = 0; i < FLines.size(); ++i)
      if (FLines[i].Remove == remove) RemoveLine(int(i));
  });
  FLines.push_back(line);
  Relayout();
}

void TfmGridFilterBuilder::RemoveLine(int index) {
  if (index < 0 || index >= GetLineCount()) return;
  // A copy, since the erase below destroys the element while its widgets are still needed.
  const TLine line = FLines[size_t(index)];
  FLines.erase(FLines.begin() + index);
  // Deletion is deferred because this can run inside the clicked signal of the very button being
  // removed.
  for (QWidget* w :
       {static_cast<QWidget*>(line.Field), static_cast<QWidget*>(line.Operator), line.Value, line.Remove})
    w->deleteLater();
  Relayout();
}

// Puts each line in the grid row of its index, closing the gap after a removal. Adding a widget
// that is already in the layout moves it to the new cell.
void TfmGridFilterBuilder::Relayout() {
  for (size_t i = 0; i < FLines.size(); ++i) {
    const int row = int(i);
    FGrid->addWidget(FLines[i].Field, row, 0);
    FGrid->addWidget(FLines[i].Operator, row, 1);
    FGrid->addWidget(FLines[i].Value, row, 2);
    FGrid->addWidget(FLines[i].Remove, row, 3);
  }
}

void TfmGridFilterBuilder::SetOrJoined(bool value) {
  FJoin->setCurrentIndex(value ? 1 : 0);
}

TGridFilter TfmGridFilterBuilder::BuildFilter() const {
  TGridFilter filter;
  filter.SetOrJoined(FJoin->currentIndex() == 1);
  // The dialog has no control for case sensitivity, so the setting is carried over from the filter
  // being edited; otherwise OK would reset it.
  filter.SetCaseInsensitive(FFilter->IsCaseInsensitive());
  for (const TLine& line : FLines) {
    TGridFilterCondition condition;
    condition.FieldName = line.Field->currentData().toString();
    // The combo lists the fields in dataset order, so its index is also the field's position and
    // tells apart fields of the same name.
    condition.FieldIndex = line.Field->currentIndex();
    condition.Operator = TGridFilterOperator(line.Operator->currentData().toInt());
    const QString text = static_cast<QLineEdit*>(line.Value)->text();
    const bool needsValue = condition.Operator != gfoIsNull && condition.Operator != gfoIsNotNull;
    // A line without a field, or a comparison without a value, is no condition.
    if (condition.FieldName.isEmpty() || (needsValue && text.isEmpty())) continue;
    // Stored as text; the conversion to the field's type happens in Prepare below, which raises if
    // the text does not fit.
    if (needsValue) condition.Value = text;
    condition.DisplayText = text;
    filter.Add(condition);
  }
  filter.Prepare(FDataSet);
  return filter;
}
