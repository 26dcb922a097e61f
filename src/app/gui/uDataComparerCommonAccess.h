#pragma once
// What the module's two halves tell each other: duDataComparerCommon.cpp sees the GUI module and
// the settings, uDataComparerCommon.cpp the database layers, and the two sets of headers share
// enumerator names. Nothing else includes this.
#include <memory>

class QObject;
class TDBACoreClassManager;

// The program's current form manager; null without the GUI module.
QObject* GetProgramFormManager();
// Makes the manager current in the GUI module (not owned; null: the module's own).
void SetProgramFormManager(QObject* manager);
class QString;
// The form managers get the object-properties factory of the server kind named (the property
// frames, list controllers and dialogs of that kind's module); the framework's where the program
// brings none for the kind.
std::unique_ptr<QObject> MakeDataComparerCommon(TDBACoreClassManager* targetClassManager,
                                                const QString& kindName);
std::unique_ptr<QObject> MakeDataComparerFormManager(TDBACoreClassManager* classManager,
                                                     const QString& kindName);
