// The MySQL texts the server hands back as SQL: a routine's SHOW CREATE text (its parameters; what
// follows them is one rule taken whole), a SHOW GRANTS line granting privileges or roles, and the
// SHOW CREATE USER text. The start rule of each is "<Query>"; with reductions trimmed the root is
// the rule it holds ("<Create routine>", "<Grant>", "<CreateUser>").

#include "MetaReader.h"

namespace {

// The caller has to pick the kind: both grant kinds begin with GRANT, and nothing here looks at
// the text to tell privileges from roles.
enum class TMyText { CreateRoutine, Grant, GrantRoles, UserProperties };

class TMyTextReader : public TMetaReader {
 public:
  TMyTextReader(const QString& text, bool trim, TMyText kind)
      : TMetaReader(text, TMetaLexis::MySQL, trim), FKind(kind) {}

 protected:
  QString FirstWord() const override {
    return FKind == TMyText::Grant || FKind == TMyText::GrantRoles ? QStringLiteral("GRANT")
                                                                   : QStringLiteral("CREATE");
  }

  // Both grant kinds put their result under a "Grant" rule, so the root name does not tell them
  // apart; "Priveleges" or "Roles" inside it does.
  void ReadStatement() override {
    Rule("Query", [this] {
      switch (FKind) {
        case TMyText::CreateRoutine:
          Rule("Create routine", [this] { CreateRoutine(); });
          break;
        case TMyText::Grant:
          Rule("Grant", [this] { Grant(); });
          break;
        case TMyText::GrantRoles:
          Rule("Grant", [this] { GrantRoles(); });
          break;
        case TMyText::UserProperties:
          Rule("CreateUser", [this] { CreateUser(); });
          break;
      }
    });
  }

 private:
  // --- Names ------------------------------------------------------------------------------------

  // A name, a backquoted name or, where the grammar takes one, a text in single quotes.
  bool IsId(bool quotedText) const {
    // quotedText matters just for a text that starts with a single quote. With false, 'abc' is
    // refused while abc and `abc` still go through IsIdentifier.
    const TMetaLexeme* t = Current();
    if (!t) return false;
    if (t->Text.startsWith(u'\'')) return quotedText;
    return IsIdentifier();
  }
  // The token is checked before the rule is opened. Code after a Fail relies on it not returning,
  // here and in the methods below.
  void Id(const char* rule, bool quotedText = true) {
    if (!IsId(quotedText)) Fail(QStringLiteral("a name"));
    Rule(rule, [this] { Take(); });
  }

  // name "@" host, the "@" read alone or glued to the host.
  void Account(const char* nameRule, const char* hostRule) {
    // For 'bob'@'localhost' the tree gets the name rule, a bare "@" terminal and the host rule,
    // side by side in the rule that is open at the call. A name without a host fails.
    Id(nameRule);
    const TMetaLexeme* t = Current();
    if (t && t->Text == QLatin1String("@")) {
      Take();
      Id(hostRule);
    } else if (t && t->Text.size() > 1 && t->Text.startsWith(u'@')) {
      // The tokenizer reads "@'host'" as one variable name.
      const QString host = t->Text.mid(1);
      // One token has to become two terminals, so it is skipped by hand instead of with Take. For
      // "@'h'" at position 10, "@" is stored at 10 and 'h' at 11, which keeps both positions true
      // to the text.
      const int position = t->Position;
      ++FIndex;
      AddTerminal(QStringLiteral("@"), position);
      Rule(hostRule, [&] { AddTerminal(host, position + 1); });
    } else {
      Fail(QStringLiteral("\"@\""));
    }
  }
  // Looks one token past the current one without taking anything. Callers use it to choose between
  // user@host and a plain role name; the current token itself is checked later, by Account.
  bool IsAccountNext() const {
    const TMetaLexeme* next = Peek(1);
    return next && next->Text.startsWith(u'@');
  }

  bool IsInteger() const { return Current() && Current()->Kind == tkInteger; }
  void Integer(const char* rule) {
    if (!IsInteger()) Fail(QStringLiteral("a number"));
    Rule(rule, [this] { Take(); });
  }

  // --- Routine ----------------------------------------------------------------------------------

  void CreateRoutine() {
    // The clauses are read in the fixed order of SHOW CREATE: create word, definer, type, name,
    // parameters. The words after the parameter list are not analysed.
    if (!Is("CREATE") && !Is("RECREATE") && !Is("ALTER")) Fail(QStringLiteral("CREATE"));
    Rule("Create word", [this] {
      Take();
      OptionalWords({"OR", "REPLACE"});
    });
    if (Is("DEFINER")) {
      Rule("Definer", [this] {
        Take();
        Expect("=");
        // User, "@" and host all become terminals of this one rule, unlike Account, which gives
        // the name and the host a rule each.
        Rule("Definer Id", [this] {
          // Tested ahead of the user name because it may carry "()", which the path for names does
          // not look for.
          if (Is("CURRENT_USER")) {
            Take();
            if (IsSymbol("(")) {
              Take();
              Expect(")");
            }
            return;
          }
          if (!IsId(true)) Fail(QStringLiteral("a user name"));
          Take();
          // The host is optional here: with no "@" next, the rule ends after the user name.
          const TMetaLexeme* t = Current();
          if (t && t->Text == QLatin1String("@")) {
            Take();
            if (!IsId(true)) Fail(QStringLiteral("a host name"));
            Take();
          } else if (t && t->Text.startsWith(u'@')) {
            Take();
          }
        });
      });
    }
    Optional("AGGREGATE");
    if (!Is("PROCEDURE") && !Is("FUNCTION")) Fail(QStringLiteral("PROCEDURE or FUNCTION"));
    Rule("Routine type", [this] { Take(); });
    OptionalWords({"IF", "NOT", "EXISTS"});
    // For `db`.`p` the rule holds three terminals, db, "." and p, so its first terminal is the
    // database when one is written and the routine otherwise.
    Rule("Routine name", [this] {
      if (!IsId(false)) Fail(QStringLiteral("a name"));
      Take();
      if (IsSymbol(".")) {
        Take();
        if (!IsId(false)) Fail(QStringLiteral("a name"));
        Take();
      }
    });
    Rule("Routine parameters", [this] {
      Expect("(");
      // An empty "()" leaves "Routine parameters" without a "Parameters list".
      if (!IsSymbol(")")) {
        Rule("Parameters list", [this] {
          do {
            Parameter();
          } while (Optional(","));
        });
      }
      Expect(")");
    });
    // RETURNS, the characteristics and the body.
    if (!AtEnd()) Rest("Routine body", true);
  }

  void Parameter() {
    Rule("Parameter", [this] {
      // A parameter written without a direction gets no "Parameter Scope" rule, so a reader of the
      // tree must supply the default itself.
      if (Is("IN") || Is("OUT") || Is("INOUT")) Rule("Parameter Scope", [this] { Take(); });
      Id("Parameter Name", false);
      // DECIMAL(10,2) UNSIGNED is split into "Data type name" DECIMAL, "Size" 10, "Precision" 2
      // and, under the options, "Unsigned".
      Rule("Data type", [this] {
        if (!IsId(false)) Fail(QStringLiteral("a data type"));
        // CHARACTER is not among the words that continue a name, so in CHAR(5) CHARACTER SET utf8
        // and in CHAR CHARACTER SET utf8 it is left for the options.
        Rule("Data type name", [this] {
          Take();
          // DOUBLE PRECISION, CHARACTER VARYING, NATIONAL CHAR, LONG VARCHAR ...
          while (Is("PRECISION") || Is("VARYING") || Is("VARCHAR") || Is("CHAR") || Is("VARBINARY")) Take();
        });
        if (IsSymbol("(")) {
          Rule("Data type definition", [this] {
            Take();
            // The first token inside the parentheses decides: a quoted text means the value list
            // of an ENUM or SET, anything else must be a number.
            if (Current() && Current()->Text.startsWith(u'\'')) {
              Rule("ValueList", [this] {
                do {
                  if (!Current() || !Current()->Text.startsWith(u'\''))
                    Fail(QStringLiteral("a value in quotes"));
                  Rule("EnumValue", [this] { Take(); });
                } while (Optional(","));
              });
            } else {
              Integer("Size");
              // The second number is optional: VARCHAR(20) has a "Size" alone.
              if (Optional(",")) Integer("Precision");
            }
            Expect(")");
          });
        }
        Rule("Data type options", [this] {
          // Options may come in any order. The first word that is not an option ends the loop,
          // which leaves the "," or ")" of the parameter list to the callers.
          for (;;) {
            if (Is("UNSIGNED")) {
              Rule("Unsigned", [this] { Take(); });
            } else if (Is("ZEROFILL")) {
              Rule("Zerofill", [this] { Take(); });
            } else if (Is("SIGNED") || Is("BINARY")) {
              // SIGNED and BINARY stay plain terminals of "Data type options", with no rule of
              // their own.
              Take();
            } else if ((Is("CHARACTER") && IsAhead(1, "SET")) || Is("CHARSET")) {
              Rule("Character set", [this] {
                // Optional already takes the one word CHARSET; the other spelling, CHARACTER SET,
                // needs two takes.
                if (Optional("CHARSET")) {
                } else {
                  Take();
                  Take();
                }
                Id("Character set name");
              });
            } else if (Is("COLLATE")) {
              Rule("Collation", [this] {
                Take();
                Id("Collate name");
              });
            } else {
              break;
            }
          }
        });
      });
    });
  }

  // --- Grant ------------------------------------------------------------------------------------

  void Grant() {
    Expect("GRANT");
    // The rule names are spelled this way on purpose of matching: a search for a rule compares the
    // whole name, so the spelling must be the same on both sides.
    Rule("Priveleges", [this] {
      do {
        Rule("Privelege", [this] {
          if (!IsId(false)) Fail(QStringLiteral("a privilege"));
          // A privilege can have several words. In GRANT ALL PRIVILEGES ON the loop takes ALL and
          // PRIVILEGES and stops at ON; a "," or "(" stops it too.
          Rule("Privelege id", [this] {
            while (IsId(false) && !Is("ON")) Take();
          });
          if (IsSymbol("(")) {
            Take();
            Rule("Column list", [this] {
              do {
                Id("Column name", false);
              } while (Optional(","));
            });
            Expect(")");
          }
        });
      } while (Optional(","));
    });
    Expect("ON");
    // These words are also possible database names. In ON function.* TO the next token is ".", so
    // function is left to be read as the object's name.
    if ((Is("TABLE") || Is("PROCEDURE") || Is("FUNCTION")) && Peek(1) && !IsAhead(1, "TO") &&
        Peek(1)->Text != QLatin1String("."))
      Rule("Object type", [this] { Take(); });
    // db.* gives "Object name" db and "SubObject name" *, while a lone * gives "Object name"
    // alone.
    Rule("Object id", [this] {
      ObjectName("Object name");
      if (IsSymbol(".")) {
        Take();
        ObjectName("SubObject name");
      } else if (IsSymbol("@")) {
        // PROXY ON user@host.
        Take();
        // The host of a PROXY grant is a plain terminal of "Object id", not a "SubObject name".
        if (!IsId(true)) Fail(QStringLiteral("a host name"));
        Take();
      } else if (Current() && Current()->Text.startsWith(u'@')) {
        Take();
      }
    });
    Expect("TO");
    do {
      Rule("Grantee", [this] {
        // A grantee counts as a user when an "@" follows its name; a name standing alone is stored
        // as a role.
        if (IsAccountNext())
          Rule("Grantee user", [this] { Account("Grantee user name", "Grantee user host"); });
        else
          Id("Grantee role");
      });
    } while (Optional(","));
    if (Is("IDENTIFIED")) {
      Rule("Identified by", [this] {
        Take();
        // Both forms store their string under "Identified by password value". The return below
        // leaves just this rule, so REQUIRE and WITH are still read after it.
        if (Optional("WITH")) {
          // A plugin and its authentication string.
          Id("Identified with plugin");
          if (Optional("AS") || Optional("BY")) Id("Identified by password value");
          return;
        }
        Expect("BY");
        Optional("PASSWORD");
        Id("Identified by password value");
      });
    }
    Require();
    WithClause(true);
  }

  // Accepts "*" besides a name, and a name in single quotes as well.
  void ObjectName(const char* rule) {
    if (!IsSymbol("*") && !IsId(true)) Fail(QStringLiteral("a name or \"*\""));
    Rule(rule, [this] { Take(); });
  }

  // REQUIRE NONE | option [[AND] option]...
  void Require() {
    if (!Is("REQUIRE")) return;
    Rule("Require", [this] {
      Take();
      bool any = false;
      for (;;) {
        // AND may stand between two options but not before the first. In REQUIRE SSL AND ISSUER
        // 'x' the second round drops into this line, takes AND and then reads ISSUER.
        if (any) Optional("AND");
        Rule("Require option", [this] {
          if (Is("NONE")) {
            Rule("Require none", [this] { Take(); });
          } else if (Is("SSL") || Is("X509")) {
            Rule("Require encrypted", [this] { Take(); });
          } else if (Is("CIPHER")) {
            Rule("Require cipher", [this] {
              Take();
              Id("Require cipher value");
            });
          } else if (Is("ISSUER")) {
            Rule("Require issuer", [this] {
              Take();
              Id("Require issuer value");
            });
          } else if (Is("SUBJECT")) {
            Rule("Require subject", [this] {
              Take();
              Id("Require subject value");
            });
          } else {
            Fail(QStringLiteral("SSL, X509, CIPHER, ISSUER or SUBJECT"));
          }
        });
        any = true;
        // NONE is missing from this list, as nothing can be joined to it. An AND keeps the loop
        // going, so an option must follow it or the text fails.
        if (!(Is("AND") || Is("SSL") || Is("X509") || Is("CIPHER") || Is("ISSUER") || Is("SUBJECT"))) break;
      }
    });
  }

  // The four account limits: keyword, rule and the rule of its value.
  struct TLimit {
    const char* Word;
    const char* Rule;
    const char* Value;
  };
  // The table is static, so the returned pointer stays valid after the call and can be captured by
  // the lambda in Limit. Only the first rule name ends in " option"; searches must use the names
  // as they stand here.
  const TLimit* CurrentLimit() const {
    static const TLimit limits[] = {
        {"MAX_QUERIES_PER_HOUR", "Max_queries_per_hour option", "Max_queries_per_hour value"},
        {"MAX_UPDATES_PER_HOUR", "Max_updates_per_hour", "Max_updates_per_hour value"},
        {"MAX_CONNECTIONS_PER_HOUR", "Max_connections_per_hour", "Max_connections_per_hour value"},
        {"MAX_USER_CONNECTIONS", "Max_user_connections", "Max_user_connections value"}};
    for (const TLimit& limit : limits)
      if (Is(limit.Word)) return &limit;
    return nullptr;
  }
  bool IsLimit() const { return CurrentLimit() != nullptr; }
  void Limit() {
    // Looked up before the word is taken, since afterwards the current token is the number and no
    // longer tells which limit it was.
    const TLimit* limit = CurrentLimit();
    if (!limit) Fail(QStringLiteral("a limit"));
    Rule(limit->Rule, [this, limit] {
      Take();
      Integer(limit->Value);
    });
  }

  // GRANT passes true and CREATE USER false, so GRANT OPTION is accepted in the first and fails in
  // the second.
  void WithClause(bool grantOption) {
    if (!Is("WITH")) return;
    Rule("With clause", [this, grantOption] {
      Take();
      // Options follow each other without a separator, and WITH needs at least one of them.
      do {
        Rule("With option", [this, grantOption] {
          if (grantOption && Is("GRANT") && IsAhead(1, "OPTION")) {
            Rule("Grant option", [this] {
              Take();
              Take();
            });
          } else if (IsLimit()) {
            Limit();
          } else {
            Fail(grantOption ? QStringLiteral("GRANT OPTION or a limit") : QStringLiteral("a limit"));
          }
        });
      } while ((grantOption && Is("GRANT")) || IsLimit());
    });
  }

  // --- Roles ------------------------------------------------------------------------------------

  void GrantRoles() {
    // Takes a list of roles but a single grantee, which must be written with its host.
    Expect("GRANT");
    Rule("Roles", [this] {
      do {
        Rule("Role", [this] {
          if (IsAccountNext())
            Rule("Role_user full name", [this] { Account("Role_user name", "Role_user host"); });
          else
            Id("Role name");
        });
      } while (Optional(","));
    });
    Expect("TO");
    Account("Grantee name", "Grantee host");
    // WITH ADMIN OPTION gets no rule; its three words are plain terminals of "Grant".
    if (Is("WITH")) {
      Take();
      Expect("ADMIN");
      Expect("OPTION");
    }
  }

  // --- User -------------------------------------------------------------------------------------

  void CreateUser() {
    // Authentication, default roles, REQUIRE and WITH are read in this order; the password and
    // account options after them may come in any order.
    Expect("CREATE");
    Expect("USER");
    OptionalWords({"IF", "NOT", "EXISTS"});
    Account("User name", "User host");
    if (Is("IDENTIFIED")) {
      Rule("Identified with", [this] {
        Take();
        if (Optional("WITH") || Optional("VIA")) {
          Id("Password type value");
          // A plugin may stand without a value, and then the tree has no "Password value".
          if (Optional("AS") || Optional("USING") || Optional("BY")) PasswordValue();
        } else {
          Expect("BY");
          Optional("PASSWORD");
          PasswordValue();
        }
      });
    }
    if (Is("DEFAULT") && IsAhead(1, "ROLE")) {
      Take();
      Take();
      // Names and hosts of all default roles are put side by side in "CreateUser", so a reader
      // pairs them by their order.
      do {
        if (IsAccountNext())
          Account("Default role name", "Default role host");
        else
          Id("Default role name");
      } while (Optional(","));
    }
    Require();
    WithClause(false);
    // Each branch either takes a token or fails, which is what ends this loop.
    while (!AtEnd()) {
      // Must be tested before the general PASSWORD branch below, which would keep PASSWORD EXPIRE
      // as an unread "User option".
      if (Is("PASSWORD") && IsAhead(1, "EXPIRE")) {
        Take();
        Take();
        if (Is("DEFAULT") || Is("NEVER")) {
          Rule("password_expired_option value", [this] { Take(); });
        } else if (Is("INTERVAL")) {
          Rule("password_expired_option value", [this] {
            // For INTERVAL 90 DAY the number gets a rule inside this one, while INTERVAL and DAY
            // are its plain terminals.
            Take();
            Integer("password_expired_interval value");
            Expect("DAY");
          });
        } else {
          // PASSWORD EXPIRE alone: expired now.
          EmptyRule("password_expired_option value");
        }
      } else if (Is("ACCOUNT")) {
        Take();
        if (!Is("LOCK") && !Is("UNLOCK")) Fail(QStringLiteral("LOCK or UNLOCK"));
        Rule("account_lock_option value", [this] { Take(); });
      } else if (Is("PASSWORD") || Is("FAILED_LOGIN_ATTEMPTS") || Is("PASSWORD_LOCK_TIME") || Is("COMMENT") ||
                 Is("ATTRIBUTE")) {
        // PASSWORD HISTORY, PASSWORD REUSE INTERVAL, PASSWORD REQUIRE CURRENT and the others: kept
        // as written, up to the next option.
        Rule("User option", [this] {
          // The option's own word is taken first, or it would stop the loop at once. PASSWORD
          // HISTORY 5 PASSWORD REUSE INTERVAL 30 DAY becomes two "User option" rules, split at the
          // second PASSWORD.
          Take();
          while (!AtEnd() && !Is("PASSWORD") && !Is("ACCOUNT") && !Is("FAILED_LOGIN_ATTEMPTS") &&
                 !Is("PASSWORD_LOCK_TIME") && !Is("COMMENT") && !Is("ATTRIBUTE"))
            Take();
        });
      } else {
        Fail(QStringLiteral("PASSWORD EXPIRE, ACCOUNT or the end of the statement"));
      }
    }
  }

  // A quoted authentication string or its hexadecimal form.
  void PasswordValue() {
    const TMetaLexeme* t = Current();
    if (!t || !(t->Text.startsWith(u'\'') || t->Kind == tkHexadecimal || IsIdentifier()))
      Fail(QStringLiteral("a password"));
    Rule("Password value", [this] { Take(); });
  }

  TMyText FKind;
};

}  // namespace

// The reader lives for this one call; the caller owns the returned tree.
std::unique_ptr<TMetaReduction> ReadMySQLCreateRoutine(const QString& text, bool trimReductions) {
  return TMyTextReader(text, trimReductions, TMyText::CreateRoutine).Read();
}

std::unique_ptr<TMetaReduction> ReadMySQLGrant(const QString& text, bool trimReductions) {
  return TMyTextReader(text, trimReductions, TMyText::Grant).Read();
}

std::unique_ptr<TMetaReduction> ReadMySQLGrantRoles(const QString& text, bool trimReductions) {
  return TMyTextReader(text, trimReductions, TMyText::GrantRoles).Read();
}

std::unique_ptr<TMetaReduction> ReadMySQLUserProperties(const QString& text, bool trimReductions) {
  return TMyTextReader(text, trimReductions, TMyText::UserProperties).Read();
}
