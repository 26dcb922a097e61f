#pragma once
// The protocol of a formatter engine: one statement text goes in, the formatted text comes out,
// shaped by the engine's options. Format brackets the work with BeginFormat and EndFormat.
//
// Engines are made through their class reference (NewFormatterEngine), which runs AfterCreate
// once the object is complete, and freed through TFormatterEnginePtr, which runs BeforeDestroy
// while it still is: a C++ constructor or destructor cannot dispatch to the subclass.

#include "uException.h"
#include "uObject.h"
#include "uSQLFormatterOptions.h"

#include <QString>

#include <memory>

// A run whose text does not match the engine's grammar.
VG_DECLARE_EXCEPTION(EFormatterEngineError, Exception);

class TCustomFormatterEngine : public TObject {
  VG_CLASS(TCustomFormatterEngine, TObject)
 public:
  ~TCustomFormatterEngine() override;

  // The options the next run uses; callers change them in place between runs.
  virtual TSQLFormatterOptions* GetOptions() = 0;
  virtual void AfterCreate() {}
  virtual void BeforeDestroy() {}

  // BeginFormat, DoFormat, EndFormat. EndFormat runs also when DoFormat raises (the exception
  // then propagates); it does not run when BeginFormat raises.
  void Format(const QString& text, QString& result);

 protected:
  // The base returns the text unchanged.
  virtual void DoFormat(const QString& text, QString& result);
  virtual void BeginFormat() {}
  virtual void EndFormat() {}
};

using TFormatterEngineClass = TMetaClass<TCustomFormatterEngine>;

struct TFormatterEngineDeleter {
  void operator()(TCustomFormatterEngine* engine) const;
};
using TFormatterEnginePtr = std::unique_ptr<TCustomFormatterEngine, TFormatterEngineDeleter>;

// A new engine of the class, AfterCreate done.
TFormatterEnginePtr NewFormatterEngine(const TFormatterEngineClass& engineClass);
template <class T>
std::unique_ptr<T, TFormatterEngineDeleter> NewFormatterEngine() {
  std::unique_ptr<T, TFormatterEngineDeleter> engine(new T);
  engine->AfterCreate();
  return engine;
}
