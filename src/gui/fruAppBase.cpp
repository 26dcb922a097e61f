/*
 * Adds only a default size of 300 by 227 pixels.
 */
#include "fruAppBase.h"

TfrmAppBase::TfrmAppBase(QWidget* owner) : TfrmLocalized(owner) {
  resize(300, 227);
}

TfrmAppBase::~TfrmAppBase() = default;
