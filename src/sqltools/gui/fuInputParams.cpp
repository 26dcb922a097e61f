/*
 * Builds a scrolling column of editor frames for the parameters that take input and, on OK, reads
 * them back through a typed conversion. Showing the dialog makes the frames. Closing it with OK
 * runs ApplyValues, which passes typed text to ParamValueFromText and holds the dialog open when
 * that raises EConvertError. A frame finds its parameter again through the ParamIndex property, so
 * the parameter list must keep its order while the dialog is open.
 */
#include "fuInputParams.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "fruParamControls.h"
#include "uDataFields.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

TfmInputParams::TfmInputParams(QWidget* owner, TParamControlsFrameClass frameClass, TParams* params)
    : TfmOKDialog(owner), FFrameClass(std::move(frameClass)), FParams(params) {
  // The member is tested because the argument has already been moved from.
  if (!FFrameClass) throw EAssertionFailed(QStringLiteral("Assertion failure (fuInputParams)"));
  setObjectName(QStringLiteral("fmInputParams"));
  setWindowTitle(LocalizeText(QStringLiteral("langParameters"), QStringLiteral("Parameters")));
  resize(460, 120);
  auto* layout = new QVBoxLayout(GetClientArea());
  layout->setContentsMargins(8, 8, 8, 0);
  ScrollBox = new QScrollArea(GetClientArea());
  ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
  ScrollBox->setWidgetResizable(true);
  ScrollBox->setFrameShape(QFrame::NoFrame);
  auto* host = new QWidget(ScrollBox);
  ScrollBox->setWidget(host);
  layout->addWidget(ScrollBox);
  ShowButtonsBevel(true);
}

TfmInputParams::~TfmInputParams() = default;

void TfmInputParams::CreateFrames() {
  // Without a parameter list the dialog stays empty and is not marked as made.
  if (FFramesMade || !FParams) return;
  FFramesMade = true;
  QWidget* host = ScrollBox->widget();
  int top = 1;
  TfrmParamControls* last = nullptr;
  for (int i = 0; i < FParams->Count(); ++i) {
    TParam* param = FParams->Items(i);
    if (param->ParamType() == ptOutput || param->ParamType() == ptResult) continue;
    TfrmParamControls* frame = FFrameClass(host);
    frame->setObjectName(QString());
    // The index is one-based and counts the skipped output parameters too: with input, output,
    // input the two frames carry 1 and 3. ApplyValues subtracts the one again.
    frame->setProperty("ParamIndex", i + 1);
    LoadParamControls(frame, param);
    frame->move(0, top);
    frame->resize(qMax(host->width(), ScrollBox->viewport()->width()), frame->height());
    frame->show();
    top += frame->height();
    FFrames.push_back(frame);
    last = frame;
  }
  // The frames are placed by hand without a layout, so this minimum height is what makes the
  // resizable scroll area scroll.
  host->setMinimumHeight(top);
  if (last) {
    // QRect's bottom is top + height - 1, hence the + 1; the 2 is a margin. A last frame at top
    // 101 with height 40 ends at 141, so a scroll box 100 high gives a grow of 43. The dialog's
    // height is capped at 600, and beyond that the user scrolls.
    const int grow = last->geometry().bottom() + 1 - ScrollBox->height() + 2;
    if (grow > 0) resize(width(), qMin(height() + grow, 600));
    for (QLineEdit* edit : FFrames.front()->findChildren<QLineEdit*>())
      if (edit->isVisible() && edit->isEnabled()) {
        edit->setFocus();
        break;
      }
  }
}

void TfmInputParams::DoShow() {
  TfmOKDialog::DoShow();
  CreateFrames();
  // This follows CreateFrames because growing the dialog there can change the viewport's width.
  for (TfrmParamControls* frame : FFrames) frame->resize(ScrollBox->viewport()->width(), frame->height());
}

bool TfmInputParams::ApplyValues() {
  // Every value is converted before any parameter changes, so a refused value leaves all as they were.
  std::vector<std::pair<TParam*, QVariant>> values;
  for (TfrmParamControls* frame : FFrames) {
    TParam* param = FParams->Items(frame->property("ParamIndex").toInt() - 1);
    // The frame saves into a scratch parameter of the same name and types, so the real one is
    // untouched while values are still being checked.
    TParam typed(param->Name(), param->ParamType());
    typed.SetDataType(param->DataType());
    SaveParamControls(frame, &typed);
    try {
      const QVariant value = typed.Value();
      // Text goes through the conversion; a value the frame already stored as another type is kept
      // as it is.
      values.emplace_back(param, value.typeId() == QMetaType::QString ? ParamValueFromText(param, value.toString())
                                                                      : value);
    } catch (const EConvertError& e) {
      QMessageBox::warning(this, windowTitle(), e.Message());
      frame->edValue->setFocus();
      return false;
    }
  }
  for (auto& [param, value] : values) param->SetValue(value);
  return true;
}

void TfmInputParams::DoCloseQuery(bool& canClose) {
  TfmOKDialog::DoCloseQuery(canClose);
  // The base class decides first. Values are applied for OK alone, and a refused value turns the
  // close down.
  if (canClose && GetModalResult() == mrOk) canClose = ApplyValues();
}

// A null QVariant stands for NULL. Conversions work on the trimmed text, while error messages
// quote the text as typed.
QVariant ParamValueFromText(const TParam* param, const QString& text) {
  const TFieldType type = param->DataType();
  // The lambda throws and does not return; its QVariant return type just lets the cases write
  // "return fail(...)".
  auto fail = [&](const char* kind) -> QVariant {
    throw EConvertError(QStringLiteral("'%1' is not a valid %2 value for the parameter %3")
                            .arg(text, QString::fromLatin1(kind), param->Name()));
  };
  const QString trimmed = text.trimmed();
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: {
      if (trimmed.isEmpty()) return QVariant();
      bool ok = false;
      const qint64 value = trimmed.toLongLong(&ok);
      if (!ok) return fail("integer");
      return value;
    }
    case ftFloat:
    case ftCurrency: {
      if (trimmed.isEmpty()) return QVariant();
      bool ok = false;
      const double value = trimmed.toDouble(&ok);
      if (!ok || !std::isfinite(value)) return fail("number");
      return value;
    }
    case ftBCD:
    case ftFMTBcd: {
      // Exact decimals stay text: every digit reaches the server as typed.
      if (trimmed.isEmpty()) return QVariant();
      // Accepts "12", "12.", ".5" and "-1.5e3"; refuses a lone "." and "1,5".
      static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
      if (!decimal.match(trimmed).hasMatch()) return fail("decimal");
      return trimmed;
    }
    case ftBoolean: {
      if (trimmed.isEmpty()) return QVariant();
      const QString lower = trimmed.toLower();
      if (lower == u"true" || lower == u"1" || lower == u"yes" || lower == u"t") return true;
      if (lower == u"false" || lower == u"0" || lower == u"no" || lower == u"f") return false;
      return fail("Boolean");
    }
    case ftDate: {
      if (trimmed.isEmpty()) return QVariant();
      const QDate value = QDate::fromString(trimmed, Qt::ISODate);
      if (!value.isValid()) return fail("date (yyyy-mm-dd)");
      return value;
    }
    case ftTime: {
      if (trimmed.isEmpty()) return QVariant();
      const QTime value = QTime::fromString(trimmed, Qt::ISODateWithMs);
      if (!value.isValid()) return fail("time (hh:mm:ss)");
      return value;
    }
    case ftDateTime:
    case ftTimeStamp: {
      if (trimmed.isEmpty()) return QVariant();
      QString iso = trimmed;
      // ISO parsing wants a T between date and time, so "2024-05-01 10:30:00" has the blank at
      // index 10 replaced. A bare date has ten characters and is left alone.
      if (iso.size() > 10 && iso.at(10) == QLatin1Char(' ')) iso[10] = QLatin1Char('T');
      const QDateTime value = QDateTime::fromString(iso, Qt::ISODateWithMs);
      if (!value.isValid()) return fail("date and time (yyyy-mm-dd hh:mm:ss)");
      return value;
    }
    // Text types keep their surrounding blanks, and an empty text stays an empty string instead of
    // becoming NULL.
    default: return text;
  }
}

void RegisterInputParamsWindow() {
  RegisterWindowMaker<TDBAFormManager::TInputParamsMaker>(
      QStringLiteral("TfmInputParams"), [](QWidget* owner, TParams* params) {
        TfmInputParams dialog(owner, [](QWidget* parent) { return CreateFrame<TfrmParamControls>(parent); }, params);
        dialog.AfterConstruction();
        return dialog.Execute();
      });
}

void UnregisterInputParamsWindow() {
  UnregisterWindow(QStringLiteral("TfmInputParams"));
}
