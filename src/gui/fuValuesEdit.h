#pragma once
// The values editor dialog: the list editor of comma-separated values (TfrmValues) above OK and
// Cancel, and the function that runs it.
#include "fuCoreOkDialog.h"

#include <QIcon>
#include <QList>

class TfrmValues;

class TfmValuesEditor : public TfmCoreOkDialog {
  Q_OBJECT
 public:
  TfmValuesEditor(QWidget* owner, ILocalizerPtr localizer);
  ~TfmValuesEditor() override;

  TfrmValues* GetValuesFrame() const { return fmValues; }

 protected:
  void DoShow() override;

 private:
  TfrmValues* fmValues;
};

// Edits the value text in the dialog. On OK the result is the edited list's text; on Cancel the
// value text as given. The drop-down items are comma-separated; the edit kind chooses the value
// editor (see TfrmValues); the images may be null.
bool ShowValuesEditor(const QString& valueText, const QString& dropDownItems, const QString& labelCaption,
                      QString& result, QChar quoteChar, int imageIndex, const QList<QIcon>* images,
                      const ILocalizerPtr& localizer, bool quoteValues, int editKind,
                      const QString& dialogCaption, const QString& columnCaption);
