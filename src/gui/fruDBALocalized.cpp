/*
 * Passes the owner to TfrmLocalized and adds no behaviour itself.
 */
#include "fruDBALocalized.h"

TfrmDBALocalized::TfrmDBALocalized(QWidget* owner) : TfrmLocalized(owner) {}

TfrmDBALocalized::~TfrmDBALocalized() = default;
