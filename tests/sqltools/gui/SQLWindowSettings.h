#pragma once
// The program's administration settings for the SQL window tests, current while the scope lives
// (ad-hoc parameters allowed). Kept apart from the tests: the settings' headers and the metadata
// headers the tests use cannot share one translation unit.

#include <memory>

struct TQBVisualOptions;

class TSQLWindowSettingsScope {
 public:
  TSQLWindowSettingsScope();
  ~TSQLWindowSettingsScope();
  TSQLWindowSettingsScope(const TSQLWindowSettingsScope&) = delete;
  TSQLWindowSettingsScope& operator=(const TSQLWindowSettingsScope&) = delete;
  // The grids' (and the SQL editor's) "use the shared connection" option.
  void SetGridsUseSharedConnection(bool value);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

// The query builder's look from its settings: the defaults, then with the general flags "show
// field types" and "drag field name" and the table colour given (red, green, blue).
TQBVisualOptions DefaultQueryBuilderLook();
TQBVisualOptions QueryBuilderLookWithTypesAndDrag(unsigned char red, unsigned char green, unsigned char blue);
