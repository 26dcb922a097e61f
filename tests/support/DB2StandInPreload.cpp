// A library the tests and the demo preload (LD_PRELOAD) into the unchanged db2pcp executable when
// it talks to the DB2 stand-in: it drops the DB2-only tails FOR FETCH ONLY, FOR READ ONLY and
// WITH UR from every statement, and ON ROLLBACK RETAIN CURSORS from a SAVEPOINT, handed to the
// ODBC driver manager, as the statement filter of the in-process tests does (DB2StandIn.h). The
// stand-in is PostgreSQL and cannot parse them; a real DB2 needs nothing of this, and the program
// itself has no switch for it.
//
// Only the wide-character entry points the program's ODBC layer calls are wrapped; each hands the
// statement on to the driver manager's own function.

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

#include <string>

namespace {

using TStatementCall = SQLRETURN (*)(SQLHSTMT, SQLWCHAR*, SQLINTEGER);

// The driver manager's function of that name, found once.
TStatementCall NextFunction(const char* name) {
  return reinterpret_cast<TStatementCall>(dlsym(RTLD_NEXT, name));
}

bool IsBlank(SQLWCHAR c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

SQLWCHAR Upper(SQLWCHAR c) {
  return c >= u'a' && c <= u'z' ? SQLWCHAR(c - u'a' + u'A') : c;
}

// Whether the text ends with the blank-separated words (ignoring letter case and trailing
// blanks); when it does, the text is cut before them.
bool CutTail(std::u16string& text, std::initializer_list<const char16_t*> words) {
  size_t end = text.size();
  for (auto word = std::rbegin(words); word != std::rend(words); ++word) {
    while (end > 0 && IsBlank(text[end - 1])) --end;
    const std::u16string w(*word);
    if (end < w.size()) return false;
    const size_t start = end - w.size();
    for (size_t i = 0; i < w.size(); ++i)
      if (Upper(text[start + i]) != w[i]) return false;
    // A whole word only: a blank must stand before it.
    if (start == 0 || !IsBlank(text[start - 1])) return false;
    end = start;
  }
  text.resize(end);
  return true;
}

std::u16string Filtered(SQLWCHAR* sql, SQLINTEGER length) {
  std::u16string text;
  if (length == SQL_NTS) {
    for (SQLWCHAR* p = sql; *p; ++p) text.push_back(char16_t(*p));
  } else {
    text.assign(reinterpret_cast<const char16_t*>(sql), size_t(length));
  }
  CutTail(text, {u"WITH", u"UR"});
  CutTail(text, {u"ON", u"ROLLBACK", u"RETAIN", u"CURSORS"});
  if (!CutTail(text, {u"FOR", u"FETCH", u"ONLY"})) CutTail(text, {u"FOR", u"READ", u"ONLY"});
  return text;
}

SQLRETURN Call(const char* name, SQLHSTMT statement, SQLWCHAR* sql, SQLINTEGER length) {
  static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's wide characters are UTF-16");
  const TStatementCall next = NextFunction(name);
  if (!next) return SQL_ERROR;
  if (!sql) return next(statement, sql, length);
  std::u16string text = Filtered(sql, length);
  return next(statement, reinterpret_cast<SQLWCHAR*>(text.data()), SQLINTEGER(text.size()));
}

}  // namespace

extern "C" SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT statement, SQLWCHAR* sql, SQLINTEGER length) {
  return Call("SQLExecDirectW", statement, sql, length);
}

extern "C" SQLRETURN SQL_API SQLPrepareW(SQLHSTMT statement, SQLWCHAR* sql, SQLINTEGER length) {
  return Call("SQLPrepareW", statement, sql, length);
}
