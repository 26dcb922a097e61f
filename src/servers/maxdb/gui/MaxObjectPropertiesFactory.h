#pragma once
// The object-properties factory of MaxDB databases: their connection frame (with the installed
// MaxDB ODBC drivers). Property frames and dialogs of MaxDB objects are the framework's.
//
//   RegisterMaxFrames();                               // once, before a MaxDB profile is edited
//   TDBAFormManager manager(..., [] { return std::make_unique<TMaxObjectPropertiesFactory>(); });
//
// GUI thread only.

#include "DBACoreFormManager.h"

class TMaxObjectPropertiesFactory : public TDBAObjectPropertiesFactory {
 public:
  QString GetConnectionOptionsFrameClassName() override { return QStringLiteral("TfrmMaxConnectionOptions"); }
};

// Registers the module's frames under the class names the factory answers.
void RegisterMaxFrames();
