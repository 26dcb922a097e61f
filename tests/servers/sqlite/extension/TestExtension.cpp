// A minimal SQLite extension library for the tests: it adds the SQL function
// test_extension_answer(), which returns 42.

#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT1

namespace {

void Answer(sqlite3_context* context, int, sqlite3_value**) {
  sqlite3_result_int(context, 42);
}

}  // namespace

extern "C" int sqlite3_extension_init(sqlite3* db, char**, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  return sqlite3_create_function(db, "test_extension_answer", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                 Answer, nullptr, nullptr);
}
