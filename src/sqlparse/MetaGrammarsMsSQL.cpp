// The MS SQL Server heads of CREATE PROCEDURE, CREATE FUNCTION and CREATE TRIGGER: name,
// parameters with their types, defaults and directions, the WITH options, FOR REPLICATION, and a
// trigger's table, firing and events. The body after AS is one rule taken whole. The texts come
// either whole or as the module's stored header, cut at the body's AS and followed by "GO".

#include "MetaReader.h"

namespace {

enum class TMsHead { Procedure, Function, Trigger };

// A recursive descent reader: the methods look at the current token and a few ahead, take what
// they accept, and wrap it in named rules that nest as the calls do. The code relies on Fail and
// Expect not returning when the text does not fit, since later lines use tokens without testing
// them again.
class TMsHeadReader : public TMetaReader {
 public:
  TMsHeadReader(const QString& text, bool trim, TMsHead head)
      : TMetaReader(text, TMetaLexis::MsSQL, trim), FHead(head) {}

 protected:
  // The batch separator after a stored header belongs to no rule.
  bool IsTrailer(const TMetaLexeme& token) const override {
    return IsTerminator(token) || IsWord(&token, "GO");
  }

  void ReadStatement() override {
    // The outer rule names are the roots that the grammar table in MetaGrammars.cpp lists for
    // these readers, there in angle brackets.
    switch (FHead) {
      case TMsHead::Procedure:
        Rule("Create procedure", [this] { Procedure(); });
        break;
      case TMsHead::Function:
        Rule("Create function", [this] { Function(); });
        break;
      case TMsHead::Trigger:
        Rule("Create trigger", [this] { Trigger(); });
        break;
    }
  }

 private:
  // --- Shared -----------------------------------------------------------------------------------

  void Create() {
    if (!Is("CREATE") && !Is("ALTER")) Fail(QStringLiteral("CREATE"));
    Rule("Create", [this] {
      Take();
      // CREATE OR ALTER stays within the one Create rule. An OR without ALTER is left in place,
      // and the caller's check for its own keyword then rejects it.
      if (Is("OR") && IsAhead(1, "ALTER")) {
        Take();
        Take();
      }
    });
  }

  // A word starting with "@" is refused, so a parameter is not mistaken for an object name. A
  // quoted token passes only when it is a quoted name, which keeps string literals out.
  bool IsName() const {
    const TMetaLexeme* t = Current();
    return t && !t->Text.startsWith(u'@') &&
           (IsQuotedName(t->Text) || (t->Kind != tkQuoted && IsIdentifier()));
  }
  void Name(const char* rule) {
    if (!IsName()) Fail(QStringLiteral("a name"));
    Rule(rule, [this] { Take(); });
  }

  // [owner "."] name; a procedure's name may carry its group number after ";".
  void FullObjectName(bool number = false) {
    Rule("Full Object Name", [this, number] {
      if (!IsName()) Fail(QStringLiteral("a name"));
      // The dot is looked for before anything is taken, because the first name is the owner only
      // when a dot follows. For dbo.p the owner is dbo and the object name p; at most one
      // qualifier is read.
      if (IsAhead(1, ".") || (Peek(1) && Peek(1)->Text == QLatin1String("."))) {
        Name("Object Owner");
        Take();
      }
      Rule("Object Name", [this, number] {
        if (!IsName()) Fail(QStringLiteral("a name"));
        Take();
        const TMetaLexeme* semicolon = Peek(0);
        const TMetaLexeme* value = Peek(1);
        // In "p;2" the semicolon and the number go inside Object Name. Without an integer after it
        // the semicolon is not part of the name and stays untaken, as it may just end the
        // statement.
        if (number && semicolon && semicolon->Text == QLatin1String(";") && value &&
            value->Kind == tkInteger) {
          Take();
          Rule("Proc Number", [this] { Take(); });
        }
      });
    });
  }

  // <Execute> AS <ExecContext>
  bool ExecuteAs() {
    // Returns false before taking a token, so callers can try it as their last alternative and
    // report their own error.
    if (!((Is("EXECUTE") || Is("EXEC")) && IsAhead(1, "AS"))) return false;
    Rule("ExecuteAs", [this] {
      Rule("Execute", [this] { Take(); });
      Take();
      // The empty string stands in for a missing token, so the end of the text is not dereferenced
      // here.
      if (!Is("CALLER") && !Is("SELF") && !Is("OWNER") &&
          !IsStringLiteral(Current() ? Current()->Text : QString()))
        Fail(QStringLiteral("CALLER, SELF, OWNER or a user name"));
      Rule("ExecContext", [this] { Take(); });
    });
    return true;
  }

  // The routine's body: AS and everything after it.
  void Body() {
    // A head without a body is accepted, as is one ending in AS, and neither gets a Body rule.
    // Anything else left after the head must start with AS, so this is also where an unread clause
    // is rejected.
    if (AtEnd()) return;
    Expect("AS");
    if (!AtEnd()) Rest("Body", true);
  }

  // --- Parameters -------------------------------------------------------------------------------

  static const QSet<QString>& DataTypeNames() {
    // Upper case only, because DataType looks words up after toUpper. A type missing here still
    // parses, but as a Full Object Name instead of a Data type name, so adding a word changes the
    // tree for texts that use it.
    static const QSet<QString> names = {
        "BIGINT",        "INT",       "SMALLINT",         "TINYINT",    "BIT",         "DECIMAL",
        "NUMERIC",       "MONEY",     "SMALLMONEY",       "FLOAT",      "REAL",        "DATETIME",
        "SMALLDATETIME", "CHAR",      "VARCHAR",          "TEXT",       "NCHAR",       "NVARCHAR",
        "NTEXT",         "BINARY",    "VARBINARY",        "IMAGE",      "CURSOR",      "SQL_VARIANT",
        "TABLE",         "TIMESTAMP", "UNIQUEIDENTIFIER", "XML",        "SYSNAME",     "DATE",
        "TIME",          "DATETIME2", "DATETIMEOFFSET",   "ROWVERSION", "HIERARCHYID", "GEOGRAPHY",
        "GEOMETRY",      "DEC",       "INTEGER",          "CHARACTER",  "NATIONAL",    "DOUBLE"};
    return names;
  }

  // The tokens of a parameter name: "@" (or "@@") and the word glued to it; 0 when there is none.
  int ParameterNameLength() const {
    // The tokenizer may give the sign and the word as one token or several. "@id" as a single
    // token returns 1, "@" and "id" return 2, and "@", "@", "id" return 3. The positions must
    // touch: "@ id" returns 0.
    const TMetaLexeme* t = Current();
    if (!t || !t->Text.startsWith(u'@')) return 0;
    if (t->Text.size() > 1 && (t->Text[1].isLetterOrNumber() || t->Text[1] == u'_')) return 1;
    int count = 1;
    while (Peek(count - 1) && Peek(count) && Peek(count)->Position == Peek(count - 1)->EndPosition() &&
           Peek(count)->Text == QLatin1String("@"))
      ++count;
    const TMetaLexeme* word = Peek(count);
    if (!word || word->Position != Peek(count - 1)->EndPosition() || word->Kind == tkQuoted ||
        IsQuotedName(word->Text) || !(word->Text[0].isLetterOrNumber() || word->Text[0] == u'_'))
      return 0;
    return count + 1;
  }
  bool IsParameterName() const { return ParameterNameLength() > 0; }
  void ParameterName(const char* rule) {
    const int length = ParameterNameLength();
    if (length == 0) Fail(QStringLiteral("a parameter name"));
    // The length is measured before the rule opens and passed in, so the pieces are joined as one
    // name.
    Rule(rule, [this, length] { TakeJoined(length); });
  }

  // The list with or without parentheses.
  void Parameters() {
    Rule("Parameters", [this] {
      // A comma promises another parameter, so a trailing comma fails in ParameterName. The
      // parentheses are taken by the caller.
      do {
        Parameter();
      } while (Optional(","));
    });
  }

  void Parameter() {
    Rule("Parameter", [this] {
      ParameterName("Parameter Name");
      // This AS is the optional word between name and type, as in "@id AS INT", and not the one
      // that starts the body.
      Optional("AS");
      // Only the pair is caught here; CURSOR alone goes through DataType, which knows it as a type
      // name.
      if (Is("CURSOR") && IsAhead(1, "VARYING")) {
        Rule("Cursor Varying", [this] {
          Take();
          Take();
        });
      } else {
        DataType();
      }
      // Whatever of VARYING, NULL, = default, OUTPUT and READONLY follows, as T-SQL allows them.
      for (;;) {
        // The words may come in any order and number. For "@id INT = 5 OUTPUT" the loop takes "=",
        // Default takes 5, OUTPUT becomes Out, and the next comma, parenthesis or AS ends it.
        if (Is("VARYING") || Is("NULL")) {
          Take();
        } else if (Is("NOT") && IsAhead(1, "NULL")) {
          Take();
          Take();
        } else if (IsSymbol("=")) {
          Take();
          Default();
        } else if (Is("OUTPUT") || Is("OUT")) {
          Rule("Out", [this] { Take(); });
        } else if (Is("READONLY")) {
          Rule("Read only", [this] { Take(); });
        } else {
          break;
        }
      }
    });
  }

  void DataType() {
    Rule("Data type", [this] {
      const TMetaLexeme* t = Current();
      // A listed word followed by a dot is an owner, and a quoted one such as [int] is a plain
      // name, so both go to FullObjectName.
      if (t && !IsQuotedName(t->Text) && DataTypeNames().contains(t->Text.toUpper()) && !IsAhead(1, ".")) {
        Rule("Data type name", [this] {
          Take();
          // The two-word names: DOUBLE PRECISION, CHARACTER VARYING, NATIONAL CHAR ...
          while (Is("PRECISION") || Is("VARYING") || Is("CHAR") || Is("CHARACTER")) Take();
        });
      } else {
        FullObjectName();
      }
      if (IsSymbol("(")) {
        Rule("Data type definition", [this] {
          // The second number goes under Precision whatever it means for the type: decimal(10, 2)
          // gives Size 10 and Precision 2, and varchar(MAX) gives Size MAX alone.
          if (IsAhead(1, "MAX") || (Peek(1) && Peek(1)->Kind == tkInteger)) {
            Take();
            Rule("Size", [this] { Take(); });
            if (Optional(",")) {
              if (!Current() || Current()->Kind != tkInteger) Fail(QStringLiteral("a precision"));
              Rule("Precision", [this] { Take(); });
            }
            Expect(")");
          } else {
            // xml(CONTENT schema) and the like: kept as written.
            Balanced();
          }
        });
      }
    });
  }

  // A number (its sign one token with it), a string, a name or NULL.
  void Default() {
    Rule("Default", [this] {
      const TMetaLexeme* t = Current();
      if (!t) Fail(QStringLiteral("a default value"));
      const TMetaLexeme* next = Peek(1);
      // The sign counts only when the number starts at the very next position, so "-5" is one
      // value and "- 5" is not joined.
      if ((t->Text == QLatin1String("-") || t->Text == QLatin1String("+")) && next &&
          (next->Kind == tkInteger || next->Kind == tkFloat || next->Kind == tkNumber) &&
          next->Position == t->Position + 1) {
        TakeJoined(2);
      } else if (t->Kind == tkInteger || t->Kind == tkFloat || t->Kind == tkNumber ||
                 t->Kind == tkHexadecimal || IsStringLiteral(t->Text) || IsQuotedName(t->Text) ||
                 t->Kind == tkQuoted) {
        Take();
      } else if ((t->Text.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0) && next &&
                 next->Kind == tkQuoted && next->Position == t->Position + 1) {
        // The N of N'abc' must be tested before the plain identifier below, which would take N as
        // the value and leave the string behind.
        TakeJoined(2);
      } else if (IsIdentifier() && !Is("AS") && !Is("WITH") && !Is("FOR") && !Is("OUT") && !Is("OUTPUT") &&
                 !Is("READONLY")) {
        // The words excluded above can follow a default. Without that, "@a INT = AS" would take
        // the body's AS as the value instead of reporting that the value is missing.
        Take();
      } else {
        Fail(QStringLiteral("a default value"));
      }
    });
  }

  // --- Procedure --------------------------------------------------------------------------------

  void Procedure() {
    Create();
    if (!Is("PROCEDURE") && !Is("PROC")) Fail(QStringLiteral("PROCEDURE"));
    Rule("Procedure", [this] { Take(); });
    // Only a procedure passes true, which allows the group number.
    FullObjectName(true);
    if (IsSymbol("(")) {
      Take();
      // Empty parentheses are accepted and leave no Parameters rule. Without parentheses the list
      // is recognised by its first "@" name.
      if (!IsSymbol(")")) Parameters();
      Expect(")");
    } else if (IsParameterName()) {
      Parameters();
    }
    // One Options rule holds both clauses, in fixed order: WITH first, then FOR REPLICATION. In
    // the reverse order the WITH stays unread and Body fails on it. With neither clause there is
    // no Options rule.
    if (Is("WITH") || (Is("FOR") && IsAhead(1, "REPLICATION"))) {
      Rule("Options", [this] {
        if (Optional("WITH")) {
          Rule("With Options", [this] {
            do {
              Rule("With Option", [this] {
                if (Is("RECOMPILE"))
                  Rule("Recompile", [this] { Take(); });
                else if (Is("ENCRYPTION"))
                  Rule("Encryption", [this] { Take(); });
                else if (Is("NATIVE_COMPILATION") || Is("SCHEMABINDING"))
                  Take();
                else if (!ExecuteAs())
                  Fail(QStringLiteral("RECOMPILE, ENCRYPTION or EXECUTE AS"));
              });
            } while (Optional(","));
          });
        }
        if (Is("FOR")) ForReplication();
      });
    }
    Body();
  }

  void ForReplication() {
    Rule("For Replication", [this] {
      Expect("FOR");
      Expect("REPLICATION");
    });
  }

  // --- Function ---------------------------------------------------------------------------------

  void Function() {
    Create();
    Expect("FUNCTION");
    FullObjectName();
    // Unlike a procedure's, a function's parameters are read only inside parentheses.
    if (IsSymbol("(")) {
      Take();
      if (!IsSymbol(")")) Parameters();
      Expect(")");
    }
    if (Is("RETURNS")) {
      Rule("Returns", [this] {
        Take();
        // TABLE is also in DataTypeNames, so both table forms are tested before DataType. "RETURNS
        // @t TABLE (...)" gives a Table variable and "RETURNS TABLE" a bare word, while "RETURNS
        // INT" gives a Data type.
        if (IsParameterName()) {
          // A table variable: its columns kept as written.
          ParameterName("Table variable");
          Expect("TABLE");
          Balanced();
        } else if (Is("TABLE")) {
          Take();
        } else {
          DataType();
        }
      });
    }
    if (Is("WITH")) {
      // WITH is taken before the rule opens, so here it lies outside With Options, whereas in the
      // other two heads it lies in the enclosing Options.
      Take();
      Rule("With Options", [this] {
        do {
          Rule("With Option", [this] {
            if (Is("SCHEMABINDING")) {
              Rule("SchemaBinding", [this] { Take(); });
            } else if (Is("ENCRYPTION")) {
              Rule("Encryption", [this] { Take(); });
            } else if (Is("RETURNS") || Is("CALLED")) {
              // RETURNS NULL ON NULL INPUT, CALLED ON NULL INPUT
              if (Optional("RETURNS"))
                Expect("NULL");
              else
                Take();
              // Both forms share this ending: RETURNS has taken its own NULL by now, and CALLED
              // has taken just itself.
              Expect("ON");
              Expect("NULL");
              Expect("INPUT");
            } else if (Is("INLINE") || Is("NATIVE_COMPILATION")) {
              Take();
              // One token of any kind is accepted after "=", as in INLINE = ON.
              if (Optional("=")) Take();
            } else if (!ExecuteAs()) {
              Fail(QStringLiteral("SCHEMABINDING, ENCRYPTION or EXECUTE AS"));
            }
          });
        } while (Optional(","));
      });
    }
    Body();
  }

  // --- Trigger ----------------------------------------------------------------------------------

  void Trigger() {
    Create();
    Expect("TRIGGER");
    FullObjectName();
    Expect("ON");
    // ALL needs SERVER after it to be a scope; otherwise it is handed to FullObjectName like any
    // table name.
    if (Is("DATABASE") || (Is("ALL") && IsAhead(1, "SERVER"))) {
      Rule("Trigger scope", [this] {
        // Optional takes ALL when it is there, which leaves SERVER for the first Take. In the
        // other branch Take reads DATABASE.
        if (Optional("ALL"))
          Take();
        else
          Take();
      });
    } else {
      FullObjectName();
    }
    // Opened for every trigger, with or without WITH, because the firing time and the events are
    // nested in it too.
    Rule("Options", [this] {
      if (Optional("WITH")) {
        Rule("With Options", [this] {
          do {
            Rule("With Option", [this] {
              if (Is("ENCRYPTION") || Is("NATIVE_COMPILATION") || Is("SCHEMABINDING"))
                Take();
              else if (!ExecuteAs())
                Fail(QStringLiteral("ENCRYPTION or EXECUTE AS"));
            });
          } while (Optional(","));
        });
      }
      Rule("ForType", [this] {
        Rule("For", [this] {
          if (Is("INSTEAD") && IsAhead(1, "OF")) {
            Take();
            Take();
          } else if (Is("FOR") || Is("AFTER")) {
            Take();
          } else {
            Fail(QStringLiteral("FOR, AFTER or INSTEAD OF"));
          }
        });
        Rule("Types", [this] {
          do {
            const TMetaLexeme* t = Current();
            // Any identifier passes as an event, so the words that open the next clause must be
            // shut out by hand. Otherwise "FOR INSERT, AS" would read AS as a second event.
            if (!t || IsQuotedName(t->Text) || t->Kind == tkQuoted || !IsIdentifier() || Is("AS") ||
                Is("WITH") || Is("NOT"))
              Fail(QStringLiteral("INSERT, UPDATE, DELETE or an event"));
            Rule("Type", [this] { Take(); });
          } while (Optional(","));
        });
      });
    });
    // A WITH at this point comes after the events and is accepted only with APPEND. When both
    // clauses are present, WITH APPEND must come before NOT FOR REPLICATION.
    if ((Is("WITH") && IsAhead(1, "APPEND")) || (Is("NOT") && IsAhead(1, "FOR"))) {
      Rule("LastOptions", [this] {
        if (Is("WITH")) {
          Rule("With append", [this] {
            Take();
            Take();
          });
        }
        if (Is("NOT")) {
          Rule("Not for repl", [this] {
            Take();
            Expect("FOR");
            Expect("REPLICATION");
          });
        }
      });
    }
    Body();
  }

  // Set in the constructor and read only by ReadStatement, to pick the head.
  TMsHead FHead;
};

}  // namespace

// The entry point fixes the statement kind before reading, so text that creates a function fails
// here at the check for PROCEDURE. Each call uses a reader of its own, and the caller owns the
// returned tree.
std::unique_ptr<TMetaReduction> ReadMsSQLProcedureHead(const QString& text, bool trimReductions) {
  return TMsHeadReader(text, trimReductions, TMsHead::Procedure).Read();
}

std::unique_ptr<TMetaReduction> ReadMsSQLFunctionHead(const QString& text, bool trimReductions) {
  return TMsHeadReader(text, trimReductions, TMsHead::Function).Read();
}

std::unique_ptr<TMetaReduction> ReadMsSQLTriggerHead(const QString& text, bool trimReductions) {
  return TMsHeadReader(text, trimReductions, TMsHead::Trigger).Read();
}
