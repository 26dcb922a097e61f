// The Oracle heads of packages, package bodies, object types (also the collection types VARRAY and
// TABLE OF) and type bodies, as the catalog keeps their source ("PACKAGE p AUTHID ... AS ...") or
// as a CREATE [OR REPLACE] statement writes them. A schema-qualified or quoted name is one terminal,
// written as in the text. What follows the head's AS or IS, and an object type's attribute block,
// are each one rule taken whole. A collection's element type may be followed only by NOT NULL and
// [NOT] PERSISTABLE; the head clauses a reader does not rebuild (SHARING, ACCESSIBLE BY, DEFAULT
// COLLATION, PERSISTABLE) are each an <other_head_clause>.

#include "MetaReader.h"

namespace {

enum class TOraHead { Package, PackageBody, ObjectType, ObjectTypeBody };

class TOraHeadReader : public TMetaReader {
 public:
  TOraHeadReader(const QString& text, bool trim, TOraHead head)
      : TMetaReader(text, TMetaLexis::Oracle, trim), FHead(head) {}

 protected:
  // The SQL*Plus line that runs the block belongs to no rule.
  bool IsTrailer(const TMetaLexeme& token) const override {
    return IsTerminator(token) || token.Text == QLatin1String("/");
  }

  QString FirstWord() const override {
    return FHead == TOraHead::Package || FHead == TOraHead::PackageBody ? QStringLiteral("PACKAGE")
                                                                        : QStringLiteral("TYPE");
  }

  void ReadStatement() override {
    switch (FHead) {
      case TOraHead::Package:
        Rule("package", [this] {
          Head("PACKAGE");
          Name("package_name");
          InvokerRights();
          Declarations();
        });
        break;
      case TOraHead::PackageBody:
        Rule("package_body", [this] {
          Head("PACKAGE");
          Expect("BODY");
          Name("package_body_name");
          Declarations();
        });
        break;
      case TOraHead::ObjectTypeBody:
        Rule("object_type_body", [this] {
          Head("TYPE");
          Expect("BODY");
          Name("type_body_name");
          Declarations();
        });
        break;
      case TOraHead::ObjectType:
        Rule("object_type", [this] { ObjectType(); });
        break;
    }
  }

 private:
  // [CREATE [OR REPLACE] [EDITIONABLE | NONEDITIONABLE]] keyword
  void Head(const char* keyword) {
    if (Optional("CREATE")) {
      OptionalWords({"OR", "REPLACE"});
      if (!Optional("EDITIONABLE")) Optional("NONEDITIONABLE");
    }
    if (!Is(keyword)) Fail(QLatin1String(keyword));
    Take();
  }

  bool IsNamePart(const TMetaLexeme* t) const {
    if (!t || t->Kind == tkQuoted) return IsQuotedName(t ? t->Text : QString());
    const QChar c = t->Text[0];
    return c.isLetter() || c == u'_' || IsQuotedName(t->Text);
  }

  // A name with its schema, one terminal.
  void Name(const char* rule) {
    if (AtEnd() || !IsNamePart(Current())) Fail(QStringLiteral("a name"));
    Rule(rule, [this] {
      int count = 1;
      while (Peek(count) && Peek(count)->Text == QLatin1String(".") && IsNamePart(Peek(count + 1)))
        count += 2;
      TakeJoined(count);
    });
  }

  void InvokerRights() {
    if (!Is("AUTHID")) return;
    Rule("invoker_rights_clause", [this] {
      Take();
      if (!Is("CURRENT_USER") && !Is("DEFINER")) Fail(QStringLiteral("CURRENT_USER or DEFINER"));
      Take();
    });
  }

  // Everything from the AS or IS that ends the head.
  void Declarations() {
    // The other clauses of a head, kept as written.
    // A package's invoker rights may stand among them, in any order.
    while (!AtEnd() && !Is("AS") && !Is("IS")) {
      if (FHead == TOraHead::Package && Is("AUTHID"))
        InvokerRights();
      else if (!OtherHeadClause())
        Fail(QStringLiteral("AS or IS"));
    }
    if (!AtEnd()) Rest("declarations", true);
  }

  // SHARING = ..., ACCESSIBLE BY (...) and DEFAULT COLLATION ..., each one rule kept as written, so
  // a reader that rebuilds the head from its parts can tell that it has words it would lose.
  bool OtherHeadClause() {
    if (Is("ACCESSIBLE") && IsAhead(1, "BY")) {
      Rule("other_head_clause", [this] {
        Take();
        Take();
        Balanced();
      });
    } else if ((Is("SHARING") && IsAhead(1, "=")) || (Is("DEFAULT") && IsAhead(1, "COLLATION"))) {
      Rule("other_head_clause", [this] {
        Take();
        Take();
        Take();
      });
    } else {
      return false;
    }
    return true;
  }

  // [NOT] PERSISTABLE, kept as written.
  bool PersistableClause() {
    if (Is("PERSISTABLE")) {
      Rule("other_head_clause", [this] { Take(); });
    } else if (Is("NOT") && IsAhead(1, "PERSISTABLE")) {
      Rule("other_head_clause", [this] {
        Take();
        Take();
      });
    } else {
      return false;
    }
    return true;
  }

  // The element type of a collection, then what may follow it: [NOT NULL] [[NOT] PERSISTABLE].
  void ElementType() {
    DataType();
    if (Is("NOT") && IsAhead(1, "NULL"))
      Rule("not_null_clause", [this] {
        Take();
        Take();
      });
    PersistableClause();
    if (!AtEnd()) Fail(QStringLiteral("NOT NULL, NOT PERSISTABLE or the end of the type"));
  }

  void AsOrIs() {
    if (!Is("AS") && !Is("IS")) Fail(QStringLiteral("AS or IS"));
    Rule("as_or_is_keyword", [this] { Take(); });
  }

  void ObjectType() {
    Head("TYPE");
    Name("type_name");
    Optional("FORCE");
    if (Is("OID")) {
      Rule("oid_clause", [this] {
        Take();
        const TMetaLexeme* t = Current();
        if (!t || !t->Text.startsWith(u'\'') || t->Text.size() < 2 || !t->Text.endsWith(u'\''))
          Fail(QStringLiteral("an object identifier in quotes"));
        const QString quoted = t->Text;
        const int position = t->Position;
        ++FIndex;
        AddTerminal(QStringLiteral("'"), position);
        Rule("object_identifier", [&] { AddTerminal(quoted.mid(1, quoted.size() - 2), position + 1); });
        AddTerminal(QStringLiteral("'"), position + int(quoted.size()) - 1);
      });
    }
    // The clauses between the name and the kind, in any order, each kept as written.
    while (!AtEnd()) {
      if (Is("AUTHID"))
        InvokerRights();
      else if (!OtherHeadClause())
        break;
    }
    Rule("type_kind", [this] {
      if (Is("UNDER")) {
        Rule("derived_type_clause", [this] {
          Take();
          Name("base_type");
        });
      } else {
        AsOrIs();
        if (Is("OBJECT")) {
          Rule("object_type_clause", [this] { Take(); });
        } else if (Is("VARRAY") || (Is("VARYING") && IsAhead(1, "ARRAY"))) {
          Rule("varray_type_clause", [this] {
            Rule("varray_or_varying_array_keyword", [this] {
              if (Optional("VARYING"))
                Take();
              else
                Take();
            });
            Expect("(");
            if (!Current() || Current()->Kind != tkInteger) Fail(QStringLiteral("the limit"));
            Rule("limit", [this] { Take(); });
            Expect(")");
            Expect("OF");
            ElementType();
          });
        } else if (Is("TABLE")) {
          Rule("nested_table_clause", [this] {
            Take();
            Expect("OF");
            ElementType();
          });
        } else {
          Fail(QStringLiteral("OBJECT, VARRAY or TABLE"));
        }
      }
    });
    // The attributes and methods, unless the caller cut them out.
    if (IsSymbol("(")) Rule("element_spec", [this] { Balanced(); });
    while (!AtEnd()) {
      if (Is("FINAL") || (Is("NOT") && IsAhead(1, "FINAL"))) {
        Rule("final_clause", [this] {
          Optional("NOT");
          Take();
        });
      } else if (Is("INSTANTIABLE") || (Is("NOT") && IsAhead(1, "INSTANTIABLE"))) {
        Rule("instantiable_clause", [this] {
          Optional("NOT");
          Take();
        });
      } else if (!PersistableClause()) {
        Fail(QStringLiteral("FINAL, INSTANTIABLE or the end of the type"));
      }
    }
  }

  // The element type of a collection, as written: NUMBER(10,2), VARCHAR2(30 CHAR),
  // TIMESTAMP WITH TIME ZONE, "HR"."ADDRESS_T", REF t, emp.name%TYPE ...
  void DataType() {
    if (AtEnd() || !IsNamePart(Current())) Fail(QStringLiteral("a data type"));
    Rule("datatype", [this] {
      int depth = 0;
      while (!AtEnd()) {
        if (depth == 0 && (Is("FINAL") || Is("INSTANTIABLE") || Is("PERSISTABLE") || Is("NOT"))) break;
        if (IsSymbol("(")) ++depth;
        if (IsSymbol(")")) {
          if (depth == 0) Fail(QStringLiteral("the end of the type"));
          --depth;
        }
        if (IsNamePart(Current())) {
          int count = 1;
          while (Peek(count) && Peek(count)->Text == QLatin1String(".") && IsNamePart(Peek(count + 1)))
            count += 2;
          TakeJoined(count);
        } else {
          Take();
        }
      }
      if (depth > 0) Fail(QStringLiteral("\")\""));
    });
  }

  TOraHead FHead;
};

}  // namespace

std::unique_ptr<TMetaReduction> ReadOraclePackageHead(const QString& text, bool trimReductions) {
  return TOraHeadReader(text, trimReductions, TOraHead::Package).Read();
}

std::unique_ptr<TMetaReduction> ReadOraclePackageBodyHead(const QString& text, bool trimReductions) {
  return TOraHeadReader(text, trimReductions, TOraHead::PackageBody).Read();
}

std::unique_ptr<TMetaReduction> ReadOracleObjectTypeHead(const QString& text, bool trimReductions) {
  return TOraHeadReader(text, trimReductions, TOraHead::ObjectType).Read();
}

std::unique_ptr<TMetaReduction> ReadOracleObjectTypeBodyHead(const QString& text, bool trimReductions) {
  return TOraHeadReader(text, trimReductions, TOraHead::ObjectTypeBody).Read();
}
