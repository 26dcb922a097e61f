#pragma once
// The parameter names (":name") of ad-hoc SQL read as the server kind reads its quoted texts. A
// MySQL text ends only at a quote no backslash escapes ('it\'s :p' is one text, and a mark after it
// is one): read with standard quoting, the mark inside would be asked for and the one after it
// missed, so the statement would fail with its mark unbound.
#include "DataContainerImp.h"

#include <QString>
#include <QStringList>

class TDBACoreClassManager;

// How the kind's quoted texts take backslashes (its data container's answer); EscapeStrings (only
// E'...' strings) without a kind, as ad-hoc SQL of no known kind has always been read.
TBackslashEscapes BackslashEscapesOf(const TDBACoreClassManager* manager);

// The names of the parameters of the SQL in order of first appearance, each once (case ignored).
// Comments, quoted texts and names, dollar-quoted texts, "::" casts and times such as 12:30 hold
// none; a backslash escapes the next character in the quoted texts the escapes name.
QStringList ParseSQLParamNames(const QString& sql, TBackslashEscapes escapes);
