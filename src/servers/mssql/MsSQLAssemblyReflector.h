#pragma once
// The inspector of CLR assemblies (IMsAssemblyReflector): loads an assembly given as the Base64
// text of its binary image, lists its classes and a class's methods, and says whether an assembly
// is loaded. The assembly objects use it to offer class and method names for EXTERNAL NAME.
//
// The module's inspector is the null one (TMsNullAssemblyReflector): it never loads anything, so
// no code read from a server is ever run or mapped into this process; its lists stay empty and it
// is never ready. A real inspector would have to run outside the program, isolated from it.
//
// The plain routines work on the inspector of the current class manager (none when the current
// kind is not MS SQL Server: they do nothing, and the lists are emptied).
//
//   MsReflectorLoadAssembly(base64Image);
//   QStringList classes;
//   MsReflectorGetClasses(classes);  // empty with the null inspector
//
// Threads: the null inspector has no state and may be used from any thread. Secrets: none.

#include <QString>
#include <QStringList>

class IMsAssemblyReflector {
 public:
  virtual ~IMsAssemblyReflector() = default;
  // Takes the assembly's binary image as Base64 text.
  virtual void LoadAssembly(const QString& base64Image) = 0;
  virtual QStringList GetClasses() const = 0;
  // All methods of the class, or only those that qualify when the flag is set.
  virtual QStringList GetMethods(const QString& className, bool qualifyingOnly) const = 0;
  virtual bool IsLoaded() const = 0;
};

class TMsNullAssemblyReflector final : public IMsAssemblyReflector {
 public:
  void LoadAssembly(const QString&) override {}
  QStringList GetClasses() const override { return {}; }
  QStringList GetMethods(const QString&, bool) const override { return {}; }
  bool IsLoaded() const override { return false; }
};

// The inspector of the current class manager; null when the current kind is not MS SQL Server.
IMsAssemblyReflector* MsCurrentReflector();
// True when the current class manager has an inspector.
bool MsEnsureReflector();
// Hands the assembly to the inspector; never raises.
void MsReflectorLoadAssembly(const QString& base64Image);
// The inspector exists and has an assembly loaded.
bool MsReflectorIsReady();
// The list emptied, then filled with the loaded assembly's classes when the inspector is ready.
void MsReflectorGetClasses(QStringList& list);
// The list emptied, then filled with the class's methods (only the qualifying ones when the flag is
// set) when the inspector is ready.
void MsReflectorGetMethods(QStringList& list, const QString& className, bool qualifyingOnly);
