#pragma once
// The message panel of the parameter dialogs; the popup message as it is.

#include "fruPopupMessage.h"

class TfrmParamMessage : public TfrmPopupMessage {
  Q_OBJECT
 public:
  using TfrmPopupMessage::TfrmPopupMessage;
};
