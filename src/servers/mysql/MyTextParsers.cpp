/*
 * Turns MySQL and MariaDB statement text into structured data: the parameters of a CREATE or ALTER
 * routine header, the parts of a GRANT, and the properties in a CREATE USER statement. Parse
 * resets the parser, splits the whole text into tokens and then runs ParseQuery, a recursive
 * descent over those tokens with a little lookahead. The descent stores almost nothing itself: it
 * hands each recognised piece, under a grammar symbol name, to ProcessReduction, which writes it
 * to the parameter list or the options. Quoted tokens keep their quotes until that point, and a
 * syntax error leaves by an EMyTextParseError exception, so results may then be partly filled.
 */
#include "MyTextParsers.h"

#include "uMySQLCommon.h"

namespace {

// Code 160 is the no-break space, which counts as a separator here along with the ASCII blanks.
bool IsBlank(QChar c) {
  const ushort u = c.unicode();
  return u == 9 || u == 10 || u == 11 || u == 12 || u == 13 || u == 32 || u == 160;
}

bool IsIdStart(QChar c) {
  return c.isLetter() || c == u'_';
}

// Digits and the dollar sign may continue a word but not start one, so 5abc splits into the
// integer 5 and the word abc.
bool IsIdPart(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Text that is no number, or that doesn't fit an int, gives 0 instead of an error: 99999999999
// becomes 0.
int ToIntDef(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

// Strips one pair of matching quotes and undoes the escaping inside; text without such a pair
// comes back unchanged, so plain words can be passed as well.
QString MyUnquotedText(const QString& text) {
  // A lone quote character is both the first and the last one, so at least two characters are
  // needed before the ends can be a pair.
  if (text.size() >= 2) {
    const QChar quote = text.front();
    if ((quote == u'`' || quote == u'\'' || quote == u'"') && text.back() == quote) {
      QString inner = text.mid(1, text.size() - 2);
      const QString doubled(2, quote);
      // A doubled quote stands for one: 'it''s' gives it's, and a back-quoted a``b gives a`b.
      inner.replace(doubled, QString(quote));
      // A single-quoted text of a grant or user line may escape its quote with a backslash.
      if (quote == u'\'') inner.replace(QStringLiteral("\\'"), QStringLiteral("'"));
      return inner;
    }
  }
  return text;
}

// ---------------------------------------------------------------------------------------------------
// TMyCommonParser

void TMyCommonParser::Tokenize(const QString& text) {
  // Tokenizing starts from scratch, so one parser object can go through several texts in turn.
  FTokens.clear();
  FIndex = 0;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const QChar c = text[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    if (c == u'#' || (c == u'-' && i + 1 < n && text[i + 1] == u'-')) {
      while (i < n && text[i] != u'\n') ++i;
      // The newline stays unread and is skipped as a blank in the next round.
      continue;
    }
    if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
      const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
      if (end < 0) {
        TToken token{TToken::tkSymbol, QStringLiteral("/*"), i};
        FTokens.append(token);
        Fail(QStringLiteral("the end of the comment"));
      }
      i = end + 2;
      continue;
    }
    TToken token;
    token.Position = i;
    if (c == u'`' || c == u'\'') {
      // To the closing quote; a doubled quote (and in a string a backslash escape) stays inside.
      qsizetype j = i + 1;
      bool closed = false;
      while (j < n) {
        // This test must come before the one for the closing quote, or the quote in \' would end
        // the string. Back-quoted names don't take this branch: a backslash there is an ordinary
        // character.
        if (c == u'\'' && text[j] == u'\\' && j + 1 < n) {
          j += 2;
          continue;
        }
        if (text[j] == c) {
          // Two quotes in a row are an escaped one, so both are stepped over and the token goes
          // on; a single quote ends it.
          if (j + 1 < n && text[j + 1] == c) {
            j += 2;
            continue;
          }
          closed = true;
          break;
        }
        ++j;
      }
      if (!closed) {
        // The stray quote is added as a token and made the current one because Fail reports
        // whatever Peek returns; the message then names the place where the quote was opened.
        FTokens.append({TToken::tkSymbol, QString(c), i});
        FIndex = int(FTokens.size()) - 1;
        Fail(QStringLiteral("the closing quote"));
      }
      token.Kind = c == u'`' ? TToken::tkBackQuoted : TToken::tkSingleQuoted;
      // Here j is on the closing quote, so the token includes both quotes. For 'ab' at i = 5, j is
      // 8 and the length is 4.
      token.Text = text.mid(i, j + 1 - i);
      i = j + 1;
    } else if (c.isDigit()) {
      // An integer is digits alone, with no sign or fraction: 1.5 becomes an integer, the symbol
      // for the dot and another integer.
      qsizetype j = i;
      while (j < n && text[j].isDigit()) ++j;
      token.Kind = TToken::tkInteger;
      token.Text = text.mid(i, j - i);
      i = j;
    } else if (IsIdStart(c)) {
      qsizetype j = i;
      while (j < n && IsIdPart(text[j])) ++j;
      token.Kind = TToken::tkWord;
      token.Text = text.mid(i, j - i);
      i = j;
    } else {
      token.Kind = TToken::tkSymbol;
      token.Text = QString(c);
      ++i;
    }
    FTokens.append(token);
  }
  // The end token means the list is never empty after tokenizing, which Peek and Take rely on. Its
  // position is the text length, so an error at the end points just past the last character.
  FTokens.append({TToken::tkEnd, QString(), n});
}

// The order matters: ParseQuery needs the finished token list. As the whole text is tokenized
// first, an unclosed quote or comment far behind the part of interest, such as in a routine body,
// makes the parse fail as well.
void TMyCommonParser::Parse(const QString& text) {
  Reset();
  Tokenize(text);
  ParseQuery();
}

// Looking past the end gives the end token, so lookahead needs no bounds check by the caller.
// Nothing limits the lower side: a negative value is valid only when that many tokens have already
// been taken.
const TMyCommonParser::TToken& TMyCommonParser::Peek(int ahead) const {
  const int index = std::min(FIndex + ahead, int(FTokens.size()) - 1);
  return FTokens[index];
}

// Returns a copy and stays on the end token once it is reached, so repeated calls there keep
// returning it and never run off the list.
TMyCommonParser::TToken TMyCommonParser::Take() {
  TToken token = Peek();
  if (FIndex < FTokens.size() - 1) ++FIndex;
  return token;
}

// A quoted name is never a keyword, whatever its spelling: a back-quoted `in` has another kind
// than the word IN. Letter case is ignored.
bool TMyCommonParser::IsKeyword(const char* keyword, int ahead) const {
  const TToken& token = Peek(ahead);
  return token.Kind == TToken::tkWord && token.Text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

bool TMyCommonParser::IsSymbol(QChar symbol, int ahead) const {
  const TToken& token = Peek(ahead);
  return token.Kind == TToken::tkSymbol && token.Text == symbol;
}

// Moves on only when the keyword matches, so failed attempts cost nothing and calls can be chained
// to try alternatives.
bool TMyCommonParser::AcceptKeyword(const char* keyword) {
  if (!IsKeyword(keyword)) return false;
  Take();
  return true;
}

bool TMyCommonParser::AcceptSymbol(QChar symbol) {
  if (!IsSymbol(symbol)) return false;
  Take();
  return true;
}

void TMyCommonParser::ExpectKeyword(const char* keyword) {
  if (!AcceptKeyword(keyword)) Fail(QString::fromLatin1(keyword));
}

void TMyCommonParser::ExpectSymbol(QChar symbol) {
  if (!AcceptSymbol(symbol)) Fail(QStringLiteral("\"%1\"").arg(symbol));
}

// Keywords are plain words too and pass as names here, so a caller that treats some word specially
// must test for it before asking for a name. FSingleQuotedIsId decides whether strings such as
// 'root' count as names.
bool TMyCommonParser::IsId(int ahead) const {
  const TToken& token = Peek(ahead);
  return token.Kind == TToken::tkWord || token.Kind == TToken::tkBackQuoted ||
         (FSingleQuotedIsId && token.Kind == TToken::tkSingleQuoted);
}

// The returned text still has its quotes; removing them is left to ProcessReduction.
TMyCommonParser::TToken TMyCommonParser::ExpectId() {
  if (!IsId()) Fail(QStringLiteral("a name"));
  return Take();
}

TMyCommonParser::TToken TMyCommonParser::ExpectInteger() {
  if (Peek().Kind != TToken::tkInteger) Fail(QStringLiteral("a number"));
  return Take();
}

// Describes the current token, so it has to be called before the unexpected token is taken. It
// always throws, and callers rely on not getting control back.
void TMyCommonParser::Fail(const QString& expected) const {
  const TToken& token = Peek();
  const QString found = token.Kind == TToken::tkEnd ? QStringLiteral("the end of the text")
                                                    : QStringLiteral("\"%1\"").arg(token.Text);
  // The position is shown counting from 1. The found text is filled in last, so a percent sequence
  // inside it, such as %1, is not mistaken for a placeholder.
  throw EMyTextParseError(QStringLiteral("%1: %2 expected at position %3, %4 found.")
                              .arg(GetGrammarName(), expected)
                              .arg(token.Position + 1)
                              .arg(found));
}

// ---------------------------------------------------------------------------------------------------
// Routine parameters

TParameterMetaData& TParameterMetaDataList::Add(const QString& name) {
  // The returned reference points into the list and should be used before the next Add, which may
  // move the items.
  FItems.append(TParameterMetaData());
  FItems.back().Name = name;
  return FItems.back();
}

void TMyRoutineParametersParser::Reset() {
  // With -1 no parameter is open yet. The parameter list itself isn't emptied here, so new
  // parameters are appended to whatever it already holds.
  FCurrent = -1;
  FPendingScope.clear();
}

void TMyRoutineParametersParser::ProcessReduction(const QString& symbol, const QString& text) {
  if (symbol.compare(QLatin1String("<Parameter Scope>"), Qt::CaseInsensitive) == 0) {
    // The scope comes before the name, when there is no list item to store it in, so it waits here
    // until the name creates one.
    FPendingScope = text.toUpper();
    return;
  }
  if (symbol.compare(QLatin1String("<Parameter Name>"), Qt::CaseInsensitive) == 0) {
    TParameterMetaData& parameter = FParameters.Add(GetUnquotedText(text));
    parameter.Scope = FPendingScope;
    FPendingScope.clear();
    // Keeps an index, not a reference, since a later Add may move the items.
    FCurrent = FParameters.GetCount() - 1;
    return;
  }
  // Type details describe the parameter named last; before the first name there is nothing to
  // attach them to and they are dropped.
  if (FCurrent < 0) return;
  TParameterMetaData& parameter = FParameters.GetItem(FCurrent);
  // For DECIMAL(10,2) Size becomes 10 and Precision 2. Enum values are collected into one text
  // with their quotes, as in 'a', 'b'.
  if (symbol.compare(QLatin1String("<Data type name>"), Qt::CaseInsensitive) == 0)
    parameter.DataType = text;
  else if (symbol.compare(QLatin1String("<Size>"), Qt::CaseInsensitive) == 0)
    parameter.Size = ToIntDef(text);
  else if (symbol.compare(QLatin1String("<Precision>"), Qt::CaseInsensitive) == 0)
    parameter.Precision = ToIntDef(text);
  else if (symbol.compare(QLatin1String("<Unsigned>"), Qt::CaseInsensitive) == 0)
    parameter.Unsigned = true;
  else if (symbol.compare(QLatin1String("<Zerofill>"), Qt::CaseInsensitive) == 0)
    parameter.Zerofill = true;
  else if (symbol.compare(QLatin1String("<Character set name>"), Qt::CaseInsensitive) == 0)
    parameter.CharacterSet = GetUnquotedText(text);
  else if (symbol.compare(QLatin1String("<Collate name>"), Qt::CaseInsensitive) == 0)
    parameter.Collation = GetUnquotedText(text);
  else if (symbol.compare(QLatin1String("<EnumValue>"), Qt::CaseInsensitive) == 0)
    parameter.EnumValues += (parameter.EnumValues.isEmpty() ? QString() : QStringLiteral(", ")) + text;
}

void TMyRoutineParametersParser::ParseQuery() {
  // Taking the first match ends the chain, so exactly one of the three words is consumed; Fail
  // runs when none is there.
  if (!AcceptKeyword("CREATE") && !AcceptKeyword("RECREATE") && !AcceptKeyword("ALTER"))
    Fail(QStringLiteral("CREATE"));
  if (AcceptKeyword("DEFINER")) {
    ExpectSymbol(u'=');
    // An account, or CURRENT_USER[()].
    if (Peek().Kind == TToken::tkSingleQuoted)
      Take();
    else
      ExpectId();
    // The host part is optional. The parentheses are tried only without it, which covers
    // CURRENT_USER().
    if (AcceptSymbol(u'@')) {
      if (Peek().Kind != TToken::tkSingleQuoted)
        ExpectId();
      else
        Take();
    } else if (AcceptSymbol(u'(')) {
      ExpectSymbol(u')');
    }
  }
  if (!AcceptKeyword("PROCEDURE") && !AcceptKeyword("FUNCTION"))
    Fail(QStringLiteral("PROCEDURE or FUNCTION"));
  if (AcceptKeyword("IF")) {
    ExpectKeyword("NOT");
    ExpectKeyword("EXISTS");
  }
  ExpectId();
  // The first name may be a schema, followed by a dot and the routine name. Neither is reported,
  // as only the parameters are wanted.
  if (AcceptSymbol(u'.')) ExpectId();
  ExpectSymbol(u'(');
  // An empty list has to be caught before the loop, because ParseParameter insists on a name.
  if (AcceptSymbol(u')')) return;
  for (;;) {
    ParseParameter();
    if (AcceptSymbol(u')')) break;
    ExpectSymbol(u',');
  }
  // The rest (RETURNS, characteristics, body) is none of the parameters' business.
}

// Reads one parameter up to, but not including, the comma or closing parenthesis after it. The
// two-token lookahead tells a scope from a name: in "IN p INT" the word IN is the scope, while in
// "IN INT," a comma follows the second word, so IN is the parameter's name and INT its type.
void TMyRoutineParametersParser::ParseParameter() {
  QString scope;
  // A scope keyword is one only when a name follows it.
  if ((IsKeyword("IN") || IsKeyword("OUT") || IsKeyword("INOUT")) && IsId(1) && !IsSymbol(u',', 2) &&
      !IsSymbol(u')', 2))
    scope = Take().Text;
  // Reported even when empty, so ProcessReduction receives scope, name and type in the same order
  // for each parameter.
  ProcessReduction(QStringLiteral("<Parameter Scope>"), scope);
  ProcessReduction(QStringLiteral("<Parameter Name>"), ExpectId().Text);
  // <Data type name>: Id or SET; a second word of the few two-word names belongs to it.
  QString type = ExpectId().Text;
  // The second word must be joined here, or it would reach the attribute loop, which doesn't know
  // it. CHARACTER VARYING(20) gives the type "CHARACTER VARYING" and the size 20.
  if ((type.compare(QLatin1String("DOUBLE"), Qt::CaseInsensitive) == 0 && IsKeyword("PRECISION")) ||
      ((type.compare(QLatin1String("CHARACTER"), Qt::CaseInsensitive) == 0 ||
        type.compare(QLatin1String("CHAR"), Qt::CaseInsensitive) == 0) &&
       IsKeyword("VARYING")) ||
      (type.compare(QLatin1String("LONG"), Qt::CaseInsensitive) == 0 &&
       (IsKeyword("VARCHAR") || IsKeyword("VARBINARY"))))
    type += u' ' + Take().Text;
  ProcessReduction(QStringLiteral("<Data type name>"), type);
  if (AcceptSymbol(u'(')) {
    // A string after the parenthesis means a value list, as for ENUM and SET; otherwise a size
    // with an optional precision is required.
    if (Peek().Kind == TToken::tkSingleQuoted) {
      for (;;) {
        ProcessReduction(QStringLiteral("<EnumValue>"), Take().Text);
        if (!AcceptSymbol(u',')) break;
        // Checked after each comma, so a trailing comma or a number among the strings is an error.
        if (Peek().Kind != TToken::tkSingleQuoted) Fail(QStringLiteral("a string"));
      }
    } else {
      ProcessReduction(QStringLiteral("<Size>"), ExpectInteger().Text);
      if (AcceptSymbol(u',')) ProcessReduction(QStringLiteral("<Precision>"), ExpectInteger().Text);
    }
    ExpectSymbol(u')');
  }
  // Attributes may come in any order and may be absent. SIGNED is consumed without a report
  // because it is the default. The first token that is no attribute ends the loop and is left for
  // the caller to check.
  for (;;) {
    if (AcceptKeyword("UNSIGNED")) {
      ProcessReduction(QStringLiteral("<Unsigned>"), QStringLiteral("UNSIGNED"));
    } else if (AcceptKeyword("SIGNED")) {
    } else if (AcceptKeyword("ZEROFILL")) {
      ProcessReduction(QStringLiteral("<Zerofill>"), QStringLiteral("ZEROFILL"));
    } else if (IsKeyword("CHARACTER") || IsKeyword("CHARSET")) {
      if (AcceptKeyword("CHARACTER"))
        ExpectKeyword("SET");
      else
        Take();
      ProcessReduction(QStringLiteral("<Character set name>"), ExpectId().Text);
    } else if (AcceptKeyword("COLLATE")) {
      ProcessReduction(QStringLiteral("<Collate name>"), ExpectId().Text);
    } else {
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Grants and users

void TGrantOptions::Reset() {
  // AccountLocked is the one value that survives a reset; it keeps its state until an ACCOUNT
  // clause sets it again.
  const bool locked = AccountLocked;
  *this = TGrantOptions();
  AccountLocked = locked;
}

QString TGrantOptions::GetGranteeText() const {
  return FormatAccountName(GranteeUser, GranteeHost, false);
}

bool TGrantOptions::IsObjectKind(const QString& keyword) const {
  return ObjectType.compare(keyword, Qt::CaseInsensitive) == 0;
}

bool TGrantOptions::MatchesAnyKind(const QStringList& keywords) const {
  for (const QString& keyword : keywords)
    if (IsObjectKind(keyword)) return true;
  return false;
}

// SSL gives 1 and X509 gives 2; anything else gives 0, the same value that REQUIRE NONE stores.
int TMyGrantParser::ParseRequireKind(const QString& text) {
  if (text.compare(QLatin1String("SSL"), Qt::CaseInsensitive) == 0) return 1;
  if (text.compare(QLatin1String("X509"), Qt::CaseInsensitive) == 0) return 2;
  return 0;
}

// Privileges accumulate, while a repeated value for another field replaces the earlier one. A bare
// star becomes an empty name, so *.* leaves both names empty and db.* sets just ObjectName; a
// back-quoted star still has its quotes when compared and stays a real name. A role shares
// GranteeUser with a user but brings no host.
void TMyGrantParser::ProcessReduction(const QString& symbol, const QString& text) {
  if (symbol == u"<Privelege id>")
    FOptions.Privileges << text;
  else if (symbol == u"<Object type>")
    FOptions.ObjectType = text.toUpper();
  else if (symbol == u"<Object name>")
    FOptions.ObjectName = text == u"*" ? QString() : MyUnquotedText(text);
  else if (symbol == u"<SubObject name>")
    FOptions.SubObjectName = text == u"*" ? QString() : MyUnquotedText(text);
  else if (symbol == u"<Grantee user name>" || symbol == u"<Grantee role>")
    FOptions.GranteeUser = MyUnquotedText(text);
  else if (symbol == u"<Grantee user host>")
    FOptions.GranteeHost = MyUnquotedText(text);
  else if (symbol == u"<Identified by password value>" || symbol == u"<Password value>")
    FOptions.PasswordValue = MyUnquotedText(text);
  else if (symbol == u"<Require none>")
    FOptions.RequireKind = 0;
  else if (symbol == u"<Require encrypted>")
    FOptions.RequireKind = ParseRequireKind(text);
  else if (symbol == u"<Require cipher value>")
    FOptions.RequireCipher = MyUnquotedText(text);
  else if (symbol == u"<Require issuer value>")
    FOptions.RequireIssuer = MyUnquotedText(text);
  else if (symbol == u"<Require subject value>")
    FOptions.RequireSubject = MyUnquotedText(text);
  else if (symbol == u"<Grant option>")
    FOptions.GrantOption = true;
  else if (symbol == u"<Max_queries_per_hour value>")
    FOptions.MaxQueriesPerHour = ToIntDef(text);
  else if (symbol == u"<Max_updates_per_hour value>")
    FOptions.MaxUpdatesPerHour = ToIntDef(text);
  else if (symbol == u"<Max_connections_per_hour value>")
    FOptions.MaxConnectionsPerHour = ToIntDef(text);
  else if (symbol == u"<Max_user_connections value>")
    FOptions.MaxUserConnections = ToIntDef(text);
}

// Reads what follows IDENTIFIED. The caller passes the symbol to report under, since GRANT and
// CREATE USER use different ones for the password.
void TMyGrantParser::ParseIdentified(const char* valueSymbol) {
  if (AcceptKeyword("BY")) {
    // The result is ignored on purpose: PASSWORD is optional before the value and changes nothing
    // in what is stored.
    AcceptKeyword("PASSWORD");
    ProcessReduction(QString::fromLatin1(valueSymbol), ExpectId().Text);
    return;
  }
  if (!AcceptKeyword("VIA") && !AcceptKeyword("WITH")) Fail(QStringLiteral("BY, VIA or WITH"));
  // The authentication plugin, then its string.
  ExpectId();
  // Without a string after the plugin name nothing is reported, and the password value stays as it
  // was.
  if (AcceptKeyword("USING") || AcceptKeyword("AS"))
    ProcessReduction(QString::fromLatin1(valueSymbol), ExpectId().Text);
}

// Reads one or more requirements, with AND optional between them, as in ISSUER 'a' AND SUBJECT
// 'b'. NONE is accepted only in first place. At least one is required; after that, the first
// unknown token ends the list and is left to the caller.
void TMyGrantParser::ParseRequire(bool allowNone) {
  bool first = true;
  for (;;) {
    if (!first) AcceptKeyword("AND");
    if (allowNone && first && AcceptKeyword("NONE")) {
      ProcessReduction(QStringLiteral("<Require none>"), QStringLiteral("NONE"));
    } else if (IsKeyword("SSL") || IsKeyword("X509")) {
      ProcessReduction(QStringLiteral("<Require encrypted>"), Take().Text);
    } else if (AcceptKeyword("CIPHER")) {
      ProcessReduction(QStringLiteral("<Require cipher value>"), ExpectId().Text);
    } else if (AcceptKeyword("ISSUER")) {
      ProcessReduction(QStringLiteral("<Require issuer value>"), ExpectId().Text);
    } else if (AcceptKeyword("SUBJECT")) {
      ProcessReduction(QStringLiteral("<Require subject value>"), ExpectId().Text);
    } else {
      if (first) Fail(QStringLiteral("a REQUIRE option"));
      return;
    }
    first = false;
  }
}

// The options follow one another without separators, in any order, and at least one is required.
// GRANT OPTION is refused when the caller passes false, as CREATE USER does.
void TMyGrantParser::ParseWith(bool allowGrantOption) {
  bool first = true;
  for (;;) {
    if (allowGrantOption && IsKeyword("GRANT")) {
      Take();
      ExpectKeyword("OPTION");
      ProcessReduction(QStringLiteral("<Grant option>"), QStringLiteral("GRANT OPTION"));
    } else if (AcceptKeyword("MAX_QUERIES_PER_HOUR")) {
      ProcessReduction(QStringLiteral("<Max_queries_per_hour value>"), ExpectInteger().Text);
    } else if (AcceptKeyword("MAX_UPDATES_PER_HOUR")) {
      ProcessReduction(QStringLiteral("<Max_updates_per_hour value>"), ExpectInteger().Text);
    } else if (AcceptKeyword("MAX_CONNECTIONS_PER_HOUR")) {
      ProcessReduction(QStringLiteral("<Max_connections_per_hour value>"), ExpectInteger().Text);
    } else if (AcceptKeyword("MAX_USER_CONNECTIONS")) {
      ProcessReduction(QStringLiteral("<Max_user_connections value>"), ExpectInteger().Text);
    } else if (AcceptKeyword("MAX_STATEMENT_TIME")) {
      // MariaDB's limit, kept nowhere here: a number, possibly with a fraction.
      ExpectInteger();
      if (AcceptSymbol(u'.')) ExpectInteger();
    } else {
      if (first) Fail(QStringLiteral("a WITH option"));
      return;
    }
    first = false;
  }
}

void TMyGrantParser::ParseQuery() {
  ExpectKeyword("GRANT");
  // <Priveleges>: one to four words each, with an optional column list.
  for (;;) {
    // Collects words until ON, a comma, a parenthesis or the fourth word, so CREATE TEMPORARY
    // TABLES is reported as one privilege. ON must be tested explicitly because it would pass as a
    // name.
    QStringList words;
    while (IsId() && !IsKeyword("ON") && words.size() < 4) words << Take().Text;
    if (words.isEmpty()) Fail(QStringLiteral("a privilege"));
    ProcessReduction(QStringLiteral("<Privelege id>"), words.join(u' '));
    // Column names are checked for syntax and then dropped; the privilege is reported without
    // them.
    if (AcceptSymbol(u'(')) {
      for (;;) {
        ExpectId();
        if (!AcceptSymbol(u',')) break;
      }
      ExpectSymbol(u')');
    }
    if (!AcceptSymbol(u',')) break;
  }
  ExpectKeyword("ON");
  QString type;
  if (IsKeyword("TABLE") || IsKeyword("PROCEDURE") || IsKeyword("FUNCTION") || IsKeyword("PACKAGE")) {
    type = Take().Text;
    if (type.compare(QLatin1String("PACKAGE"), Qt::CaseInsensitive) == 0 && IsKeyword("BODY"))
      type += u' ' + Take().Text;
  }
  // Reported as empty when the statement names no type, so ObjectType then stays empty.
  ProcessReduction(QStringLiteral("<Object type>"), type);
  auto objectName = [this](const char* symbol) {
    if (AcceptSymbol(u'*'))
      ProcessReduction(QString::fromLatin1(symbol), QStringLiteral("*"));
    else
      ProcessReduction(QString::fromLatin1(symbol), ExpectId().Text);
  };
  objectName("<Object name>");
  if (AcceptSymbol(u'.')) objectName("<SubObject name>");
  ExpectKeyword("TO");
  // Whether this is a user or a role shows only at the next token, so the name is held back until
  // the @ has been looked for.
  const QString user = ExpectId().Text;
  if (AcceptSymbol(u'@')) {
    ProcessReduction(QStringLiteral("<Grantee user name>"), user);
    ProcessReduction(QStringLiteral("<Grantee user host>"), ExpectId().Text);
  } else {
    ProcessReduction(QStringLiteral("<Grantee role>"), user);
  }
  if (AcceptKeyword("IDENTIFIED")) ParseIdentified("<Identified by password value>");
  if (AcceptKeyword("REQUIRE")) ParseRequire(true);
  if (AcceptKeyword("WITH")) ParseWith(true);
  // Anything left over is an error, even a closing semicolon. The clauses above are tried once
  // each, so they must come in the order IDENTIFIED, REQUIRE, WITH.
  if (Peek().Kind != TToken::tkEnd) Fail(QStringLiteral("the end of the grant"));
}

// Handles the symbols specific to CREATE USER and passes the rest, such as REQUIRE and the hourly
// limits, to the grant parser's version.
void TMyUserPropertiesParser::ProcessReduction(const QString& symbol, const QString& text) {
  if (symbol == u"<User name>")
    FOptions.GranteeUser = MyUnquotedText(text);
  else if (symbol == u"<User host>")
    FOptions.GranteeHost = MyUnquotedText(text);
  else if (symbol == u"<account_lock_option value>")
    FOptions.AccountLocked = text.compare(QLatin1String("LOCK"), Qt::CaseInsensitive) == 0;
  else if (symbol == u"<password_expired_option value>") {
    // Empty text, meaning a bare PASSWORD EXPIRE, gives 2; DEFAULT gives 1, NEVER 3 and a text
    // with INTERVAL 4. Unknown text counts as DEFAULT.
    const QString upper = text.toUpper();
    FOptions.PasswordExpiryKind = upper.isEmpty()               ? 2
                                  : upper == u"DEFAULT"         ? 1
                                  : upper == u"NEVER"           ? 3
                                  : upper.contains(u"INTERVAL") ? 4
                                                                : 1;
  } else if (symbol == u"<password_expired_interval value>")
    FOptions.PasswordExpiryInterval = ToIntDef(text);
  else
    TMyGrantParser::ProcessReduction(symbol, text);
}

void TMyUserPropertiesParser::ParseQuery() {
  ExpectKeyword("CREATE");
  ExpectKeyword("USER");
  ProcessReduction(QStringLiteral("<User name>"), ExpectId().Text);
  // Unlike in a grant, the host is mandatory here.
  ExpectSymbol(u'@');
  ProcessReduction(QStringLiteral("<User host>"), ExpectId().Text);
  if (AcceptKeyword("IDENTIFIED")) ParseIdentified("<Password value>");
  // MariaDB names further authentication plugins after OR: the first one's string is the password.
  while (AcceptKeyword("OR")) {
    // These alternatives are read only to get past them; reporting their strings would overwrite
    // the password already stored.
    ExpectId();
    if (AcceptKeyword("USING") || AcceptKeyword("AS")) ExpectId();
  }
  if (AcceptKeyword("REQUIRE")) ParseRequire(true);
  if (AcceptKeyword("WITH")) ParseWith(false);
  // PASSWORD EXPIRE and ACCOUNT in either order (MariaDB writes ACCOUNT first).
  for (;;) {
    if (AcceptKeyword("PASSWORD")) {
      ExpectKeyword("EXPIRE");
      if (AcceptKeyword("DEFAULT") || AcceptKeyword("NEVER")) {
        // AcceptKeyword has already moved on and returns just a bool, so the matched word is read
        // back from the previous token.
        ProcessReduction(QStringLiteral("<password_expired_option value>"), Peek(-1).Text);
      } else if (AcceptKeyword("INTERVAL")) {
        // EXPIRE INTERVAL 90 DAY sends two reports: 90 as the interval, and the text INTERVAL 90
        // DAY, which selects kind 4.
        const QString days = ExpectInteger().Text;
        ExpectKeyword("DAY");
        ProcessReduction(QStringLiteral("<password_expired_interval value>"), days);
        ProcessReduction(QStringLiteral("<password_expired_option value>"),
                         QStringLiteral("INTERVAL %1 DAY").arg(days));
      } else {
        ProcessReduction(QStringLiteral("<password_expired_option value>"), QString());
      }
    } else if (AcceptKeyword("ACCOUNT")) {
      if (!IsKeyword("LOCK") && !IsKeyword("UNLOCK")) Fail(QStringLiteral("LOCK or UNLOCK"));
      // The check above guarantees one of the two words, so any text but LOCK can be read as
      // unlocked.
      ProcessReduction(QStringLiteral("<account_lock_option value>"), Take().Text);
    } else {
      break;
    }
  }
  if (Peek().Kind != TToken::tkEnd) Fail(QStringLiteral("the end of the statement"));
}
