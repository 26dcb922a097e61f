/*
 * Wraps a labelled combo box whose position is the encoding index. The names come from
 * FillEncodingNames, so their order there defines what each index means.
 */
#include "fruTextFileEncoding.h"

#include "uEncodingUtils.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

TfrmTextFileEncoding::TfrmTextFileEncoding(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmTextFileEncoding"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  laEncoding = new QLabel(QStringLiteral("Encoding"), this);
  laEncoding->setObjectName(QStringLiteral("laEncoding"));
  layout->addWidget(laEncoding);
  cbEncoding = new QComboBox(this);
  cbEncoding->setObjectName(QStringLiteral("cbEncoding"));
  QStringList names;
  FillEncodingNames(&names);
  cbEncoding->addItems(names);
  cbEncoding->setCurrentIndex(0);
  laEncoding->setBuddy(cbEncoding);
  layout->addWidget(cbEncoding);
  // Connected after the list is filled, so the setup stays silent. Later the handler runs for user
  // choices and for SetEncodingIndex alike, but not when the index stays the same.
  connect(cbEncoding, &QComboBox::currentIndexChanged, this, [this] {
    if (FOnChange) FOnChange();
  });
}

TfrmTextFileEncoding::~TfrmTextFileEncoding() = default;

int TfrmTextFileEncoding::GetEncodingIndex() const {
  return cbEncoding->currentIndex();
}

void TfrmTextFileEncoding::SetEncodingIndex(int index) {
  cbEncoding->setCurrentIndex(index);
}

// Switches the two children, not the frame, whose own enabled state stays as it was.
void TfrmTextFileEncoding::SetEnabled(bool enabled) {
  laEncoding->setEnabled(enabled);
  cbEncoding->setEnabled(enabled);
}
