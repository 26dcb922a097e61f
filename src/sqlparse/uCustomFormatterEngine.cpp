/*
 * Runs one text through an engine's begin, work and end steps, and wraps creation and deletion in
 * hooks that reach the subclass.
 */
#include "uCustomFormatterEngine.h"

TCustomFormatterEngine::~TCustomFormatterEngine() = default;

void TCustomFormatterEngine::Format(const QString& text, QString& result) {
  BeginFormat();
  try {
    DoFormat(text, result);
  } catch (...) {
    EndFormat();
    throw;
  }
  EndFormat();
}

void TCustomFormatterEngine::DoFormat(const QString& text, QString& result) {
  result = text;
}

void TFormatterEngineDeleter::operator()(TCustomFormatterEngine* engine) const {
  if (!engine) return;
  engine->BeforeDestroy();
  delete engine;
}

TFormatterEnginePtr NewFormatterEngine(const TFormatterEngineClass& engineClass) {
  VG_ASSERT(engineClass, "a formatter engine of no class");
  TFormatterEnginePtr engine(engineClass.Create());
  // The pointer already owns the engine, so an exception from AfterCreate still runs BeforeDestroy
  // and frees it.
  engine->AfterCreate();
  return engine;
}
