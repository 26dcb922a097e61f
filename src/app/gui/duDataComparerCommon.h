#pragma once
// The program's data module on the wizard road. The environment (class manager, query manager,
// server manager of the DB2 target) and the settings are made by the start-up before it, so the
// module makes none of them; it brings what the windows reach through the common module: the
// comparer's form manager (the options window with the comparer's pages, the SQL edit frames),
// the handler of uncaught exceptions and the registration of the administration's dialogs, frames
// and wizards that the program's windows open (the SQL edit frames, object selection, the view
// wizard, ...; RegisterAdministrationWindows in duDBACommon.h). The form
// manager serves the target's class manager, with the DB2 module's object-properties factory for
// the DB2 target.
//
// The settings' storing classes and the SQL parser share enumerator names, so this header stays
// apart from the database layers; uDataComparerCommon.h is what the wizard's code includes.
//
// Threads: the GUI thread. Secrets: none.

#include "duDBACommon.h"

class TDBACoreClassManager;

// No meta-object of its own: its moc would join the library's others, which see the database
// layers.
class TdmDataComparerCommon : public TdmDBACommon {
  VG_CLASS(TdmDataComparerCommon, TdmDBACommon)
 public:
  // The module with a comparer form manager for the class manager current (with the
  // object-properties factory of its server kind) and the administration's windows registered.
  TdmDataComparerCommon(TDBACoreClassManager* targetClassManager, const QString& kindName,
                        QObject* owner = nullptr);
  // Takes the administration's windows off again; the form manager goes with the base.
  ~TdmDataComparerCommon() override;

  // The module does not make the settings or the class manager (the start-up did).
  const QMetaObject* GetSettingsClass() const override;
  TCommonClassManagerClass GetClassManagerClass() const override;
};
