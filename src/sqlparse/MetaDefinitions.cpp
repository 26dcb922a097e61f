/*
 * Turns the text of a CREATE TABLE, VIEW, INDEX or TRIGGER statement into a TMetaDefinition, and
 * prints such a definition as plain lines. ReadMetaDefinition parses the text into a tree of
 * reductions; TDefinitionReader finds the body rule under the root and reads it with the method
 * for that kind. These methods look subtrees up by rule name and take unquoted names, upper-case
 * keywords or canonical SQL text from them. A rule that is absent gives null, which the helpers
 * accept, so optional clauses mostly need no test and come out empty.
 */
#include "MetaDefinitions.h"

namespace {

// Null matches no rule, so the result of a failed lookup can be passed straight in.
bool RuleIs(const TMetaReduction* reduction, const char* rule) {
  return reduction && reduction->Rule() == QLatin1String(rule);
}

// The nonterminal children of a reduction.
template <typename F>
void ForEachChild(const TMetaReduction* reduction, F&& handler) {
  if (!reduction) return;
  for (const TMetaToken& token : reduction->Tokens())
    if (!token.IsTerminal()) handler(token.Reduction.get());
}

// The children of the rule, whether the list rule holds them or (folded) stands for the only one.
QList<const TMetaReduction*> Items(const TMetaReduction* parent, const char* listRule, const char* itemRule) {
  // Looks at the parent's children and at the children of a list rule among them, no deeper. "(a)"
  // may hang its single item directly under the parent while "(a, b)" goes through the list; both
  // come back as one flat list in tree order.
  QList<const TMetaReduction*> items;
  ForEachChild(parent, [&](const TMetaReduction* child) {
    if (RuleIs(child, itemRule))
      items << child;
    else if (RuleIs(child, listRule))
      ForEachChild(child, [&](const TMetaReduction* item) {
        if (RuleIs(item, itemRule)) items << item;
      });
  });
  return items;
}

// The first direct child with the rule, or null; deeper levels are not searched, so nested rules
// take nested calls.
const TMetaReduction* Child(const TMetaReduction* parent, const char* rule) {
  const TMetaReduction* found = nullptr;
  ForEachChild(parent, [&](const TMetaReduction* child) {
    if (!found && RuleIs(child, rule)) found = child;
  });
  return found;
}

class TDefinitionReader {
 public:
  TDefinitionReader(const QString& text, TMetaDialect dialect) : FText(text), FDialect(dialect) {}

  // The words between CREATE and the object kind (temporary, unique, sort order) are looked up in
  // the root, everything else in the body. That is why tables and indexes get both nodes, views
  // and triggers the body alone.
  TMetaDefinition Read(const TMetaReduction* root) {
    const TMetaReduction* head = root;
    const TMetaReduction* body = nullptr;
    ForEachChild(root, [&](const TMetaReduction* child) {
      if (RuleIs(child, "<create_table>") || RuleIs(child, "<Create_View>") ||
          RuleIs(child, "<create_index>") || RuleIs(child, "<create_trigger>"))
        body = child;
    });
    if (RuleIs(body, "<create_table>")) return Table(head, body);
    if (RuleIs(body, "<Create_View>")) return View(body);
    if (RuleIs(body, "<create_index>")) return Index(head, body);
    return Trigger(body);
  }

 private:
  // Cuts the reduction's stretch out of FText, so FText must be the very text that was parsed.
  QString Canonical(const TMetaReduction* reduction) const {
    return reduction ? CanonicalSQLText(reduction->SourceText(FText), FDialect) : QString();
  }
  // Takes the first terminal only, so of a name in several parts it gives the first one;
  // QualifiedName is for those.
  static QString Name(const TMetaReduction* reduction) {
    const TMetaToken* first = reduction ? reduction->FirstTerminal() : nullptr;
    return first ? UnquoteMetaName(first->Text) : QString();
  }
  // The parts of a qualified name: the last is the name, the one before it the schema.
  static void QualifiedName(const TMetaReduction* reduction, QString& schema, QString& name) {
    schema.clear();
    name.clear();
    if (!reduction) return;
    QStringList parts;
    for (const TMetaToken& token : reduction->Tokens())
      if (token.IsTerminal() && token.Text != QLatin1String(".")) parts << UnquoteMetaName(token.Text);
    if (parts.isEmpty()) return;
    // Parts are taken from the end: a.b.c gives the name c and the schema b, and a is dropped. A
    // single part leaves the schema empty.
    name = parts.takeLast();
    if (!parts.isEmpty()) schema = parts.takeLast();
  }
  // Joins the reduction's own terminals with one blank each, in upper case; words inside nested
  // rules are left out. Comparisons elsewhere rely on this fixed spacing and case.
  static QString Words(const TMetaReduction* reduction) {
    QStringList words;
    if (reduction)
      for (const TMetaToken& token : reduction->Tokens())
        if (token.IsTerminal()) words << token.Text.toUpper();
    return words.join(u' ');
  }

  // --- Tables -------------------------------------------------------------------------------------

  TMetaTableDefinition Table(const TMetaReduction* head, const TMetaReduction* body) {
    TMetaTableDefinition table;
    table.Temporary = Child(head, "<temporary>") != nullptr;
    // Must come before the elements are read, because TableConstraint copies the table's name and
    // schema into each index it adds.
    QualifiedName(Child(body, "<table_name>"), table.Schema, table.Name);
    // Without a list rule the elements are sought directly under the body, where other rules such
    // as the table name stand too, hence the filter in that branch.
    const TMetaReduction* elements = Child(body, "<table_elements>");
    QList<const TMetaReduction*> items;
    if (elements)
      ForEachChild(elements, [&](const TMetaReduction* item) { items << item; });
    else
      ForEachChild(body, [&](const TMetaReduction* item) {
        if (RuleIs(item, "<column>") || RuleIs(item, "<table_constraint>")) items << item;
      });
    for (const TMetaReduction* item : items) {
      if (RuleIs(item, "<column>"))
        Column(item, table);
      else if (RuleIs(item, "<table_constraint>"))
        TableConstraint(item, table);
    }
    return table;
  }

  // Fills one column and turns its inline keys, checks and references into constraints of the
  // table, so "id int primary key" ends up in the same form as a separate "primary key (id)".
  void Column(const TMetaReduction* item, TMetaTableDefinition& table) {
    TMetaColumnDefinition column;
    column.Name = Name(Child(item, "<field_name>"));
    if (const TMetaReduction* type = Child(item, "<data_type>"))
      column.DataType = Canonical(type);
    else if (const TMetaReduction* typeName = Child(item, "<type_name>"))
      column.DataType = Canonical(typeName);
    // Two passes: the wrapped constraints first, then the folded ones. The table's constraints can
    // therefore stand in another order than in the text.
    QList<const TMetaReduction*> constraints;
    ForEachChild(item, [&](const TMetaReduction* child) {
      if (RuleIs(child, "<column_constraint>")) constraints << child;
    });
    // A constraint rule folded into its only child stands for itself.
    ForEachChild(item, [&](const TMetaReduction* child) {
      if (!RuleIs(child, "<column_constraint>") && !RuleIs(child, "<field_name>") &&
          !RuleIs(child, "<data_type>") && !RuleIs(child, "<type_name>"))
        constraints << child;
    });
    for (const TMetaReduction* constraint : constraints) {
      const bool folded = !RuleIs(constraint, "<column_constraint>");
      // Lets the code below treat both shapes alike. A folded not_null node answers itself when
      // asked for that rule and null for every other; a wrapped constraint is searched for a child
      // of the rule.
      auto part = [&](const char* rule) {
        return folded ? (RuleIs(constraint, rule) ? constraint : nullptr) : Child(constraint, rule);
      };
      const QString name = Name(part("<constraint_name>"));
      // These tests are independent of each other, not alternatives, so one wrapped constraint may
      // set several things. The flag is only ever raised: a primary key does not set it by itself.
      if (part("<not_null>")) column.NotNull = true;
      if (const TMetaReduction* value = part("<default_value>")) column.DefaultValue = Canonical(value);
      if (const TMetaReduction* collation = part("<collate_name>")) column.Collation = Name(collation);
      if (part("<autoincrement>") || part("<identity>")) column.AutoIncrement = true;
      if (const TMetaReduction* computed = part("<computed>")) column.Computed = Canonical(computed);
      // Kind stays at the default of the struct here, while the other blocks set theirs; the
      // default thus has to mean primary key.
      if (part("<primary_key>")) {
        TMetaConstraintDefinition key;
        key.Name = name;
        key.Columns << column.Name;
        table.Constraints << key;
      }
      if (part("<unique>")) {
        TMetaConstraintDefinition key;
        key.Kind = TMetaConstraintKind::Unique;
        key.Name = name;
        key.Columns << column.Name;
        table.Constraints << key;
      }
      // Unlike the keys, a check does not record the column it was written on; only its text is
      // kept.
      if (const TMetaReduction* check = part("<check>")) {
        TMetaConstraintDefinition key;
        key.Kind = TMetaConstraintKind::Check;
        key.Name = name;
        key.Check = Canonical(check);
        table.Constraints << key;
      }
      if (const TMetaReduction* references = part("<references>")) {
        TMetaConstraintDefinition key;
        key.Kind = TMetaConstraintKind::ForeignKey;
        key.Name = name;
        key.Columns << column.Name;
        References(references, key);
        table.Constraints << key;
      }
    }
    table.Columns << column;
  }

  // Shared by column and table constraints. RefColumns stays empty when the text names no columns,
  // and the actions stay empty when their clauses are absent.
  void References(const TMetaReduction* references, TMetaConstraintDefinition& key) {
    QualifiedName(Child(references, "<ref_table>"), key.RefSchema, key.RefTable);
    for (const TMetaReduction* column : Items(references, "<ref_columns>", "<ref_column>"))
      key.RefColumns << Name(column);
    if (const TMetaReduction* onDelete = Child(references, "<on_delete>"))
      key.OnDelete = Words(Child(onDelete, "<action>"));
    if (const TMetaReduction* onUpdate = Child(references, "<on_update>"))
      key.OnUpdate = Words(Child(onUpdate, "<action>"));
  }

  // Reads the parts of an index or of a key constraint, in the order written.
  QList<TMetaIndexPartDefinition> Parts(const TMetaReduction* parent) {
    QList<TMetaIndexPartDefinition> parts;
    for (const TMetaReduction* item : Items(parent, "<index_parts>", "<index_part>")) {
      TMetaIndexPartDefinition part;
      if (const TMetaReduction* name = Child(item, "<part_name>")) part.Column = Name(name);
      if (const TMetaReduction* expression = Child(item, "<part_expression>"))
        part.Expression = Canonical(expression);
      // A part with neither a name rule nor an expression rule below it carries the column name as
      // its own first terminal.
      if (RuleIs(item, "<index_part>") && !Child(item, "<part_name>") && !Child(item, "<part_expression>"))
        part.Column = Name(item);
      // The collation may be qualified; its schema is read into a local and dropped, so s.c keeps
      // only c.
      if (const TMetaReduction* collate = Child(item, "<collate>")) {
        QString schema;
        QualifiedName(Child(collate, "<collate_name>"), schema, part.Collation);
      }
      if (const TMetaReduction* length = Child(item, "<part_length>")) part.Length = Name(length).toInt();
      // Without a sort order Words gives an empty text, so the part counts as ascending, the same
      // as with ASC.
      part.Descending = Words(Child(item, "<sort_order>")) == QLatin1String("DESC");
      parts << part;
    }
    return parts;
  }
  // Reduces parts to the plain list a constraint keeps: the expression stands in for a missing
  // column, while sort order, length and collation are lost.
  static QStringList PartColumns(const QList<TMetaIndexPartDefinition>& parts) {
    QStringList columns;
    for (const TMetaIndexPartDefinition& part : parts)
      columns << (part.Column.isEmpty() ? part.Expression : part.Column);
    return columns;
  }

  void TableConstraint(const TMetaReduction* item, TMetaTableDefinition& table) {
    const QString name = Name(Child(item, "<constraint_name>"));
    // A key entry is an index, not a constraint: it goes into the table's index list, takes its
    // name from the index name, and leaves before any constraint is made.
    if (const TMetaReduction* key = Child(item, "<key>")) {
      TMetaIndexDefinition index;
      index.Name = Name(Child(item, "<index_name>"));
      index.Table = table.Name;
      index.TableSchema = table.Schema;
      const QString kind = Words(key);
      // "FULLTEXT KEY" gives the method FULLTEXT; a plain KEY leaves the method alone. A USING
      // clause read afterwards overrides either.
      if (kind.startsWith(QLatin1String("FULLTEXT")) || kind.startsWith(QLatin1String("SPATIAL")))
        index.Method = kind.section(u' ', 0, 0);
      if (const TMetaReduction* method = Child(Child(item, "<using>"), "<method>"))
        index.Method = Name(method).toUpper();
      index.Parts = Parts(item);
      table.Indexes << index;
      return;
    }
    TMetaConstraintDefinition constraint;
    constraint.Name = name;
    // The first rule found decides the kind. As with column keys, a primary key relies on the
    // default Kind.
    if (Child(item, "<primary_key>")) {
      constraint.Columns = PartColumns(Parts(item));
    } else if (Child(item, "<unique>")) {
      constraint.Kind = TMetaConstraintKind::Unique;
      // The constraint name wins over the index name: "CONSTRAINT c UNIQUE k (a)" is named c, and
      // without the CONSTRAINT part it is named k. Foreign keys follow the same order.
      if (constraint.Name.isEmpty()) constraint.Name = Name(Child(item, "<index_name>"));
      constraint.Columns = PartColumns(Parts(item));
    } else if (const TMetaReduction* references = Child(item, "<references>")) {
      constraint.Kind = TMetaConstraintKind::ForeignKey;
      if (constraint.Name.isEmpty()) constraint.Name = Name(Child(item, "<index_name>"));
      // The referencing columns are a plain field list here, not index parts, so they do not go
      // through Parts.
      for (const TMetaReduction* column : Items(item, "<field_list>", "<field_name>"))
        constraint.Columns << Name(column);
      References(references, constraint);
    } else if (const TMetaReduction* check = Child(item, "<check>")) {
      constraint.Kind = TMetaConstraintKind::Check;
      constraint.Check = Canonical(check);
    } else {
      // EXCLUDE and other kinds no description holds.
      return;
    }
    table.Constraints << constraint;
  }

  // --- Views ----------------------------------------------------------------------------------

  TMetaViewDefinition View(const TMetaReduction* body) {
    TMetaViewDefinition view;
    QualifiedName(Child(body, "<ViewName>"), view.Schema, view.Name);
    // Stays empty when the view declares no column list; the names are not derived from the query.
    for (const TMetaReduction* column : Items(body, "<field_list_name>", "<field_name>"))
      view.Columns << Name(column);
    view.Query = Canonical(Child(body, "<Select_Statement>"));
    if (const TMetaReduction* option = Child(body, "<check_option>")) {
      // Words has already settled case and spacing, so cutting five characters works for "with
      // check option" too and leaves "CHECK OPTION".
      QString words = Words(option);
      words.remove(0, 5);  // "WITH "
      view.CheckOption = words;
    }
    return view;
  }

  // --- Indexes --------------------------------------------------------------------------------

  TMetaIndexDefinition Index(const TMetaReduction* head, const TMetaReduction* body) {
    TMetaIndexDefinition index;
    index.Unique = Child(head, "<unique>") != nullptr;
    const QString order = Words(Child(head, "<sort_order>"));
    // The prefix test accepts both DESC and DESCENDING. This is the direction of the whole index;
    // each part keeps its own flag.
    index.Descending = order.startsWith(QLatin1String("DESC"));
    ForEachChild(head, [&](const TMetaReduction* option) {
      if (!RuleIs(option, "<create_options>")) return;
      const QString word = Words(option);
      // Other option words are ignored. A USING clause, read further down, replaces the method set
      // here.
      if (word == QLatin1String("FULLTEXT") || word == QLatin1String("SPATIAL")) index.Method = word;
    });
    QualifiedName(Child(body, "<index_name>"), index.Schema, index.Name);
    QualifiedName(Child(body, "<table_name>"), index.TableSchema, index.Table);
    if (const TMetaReduction* method = Child(Child(body, "<using>"), "<method>"))
      index.Method = Name(method).toUpper();
    index.Parts = Parts(body);
    // An expression for the whole index, kept apart from the expressions of single parts; empty
    // when there is none.
    index.ComputedBy = Canonical(Child(body, "<computed>"));
    for (const TMetaReduction* column : Items(body, "<included>", "<field_name>"))
      index.Included << Name(column);
    index.Where = Canonical(Child(body, "<where_clause>"));
    return index;
  }

  // --- Triggers -------------------------------------------------------------------------------

  TMetaTriggerDefinition Trigger(const TMetaReduction* body) {
    TMetaTriggerDefinition trigger;
    QualifiedName(Child(body, "<trigger_name>"), trigger.Schema, trigger.Name);
    QualifiedName(Child(body, "<table_fullname>"), trigger.TableSchema, trigger.Table);
    trigger.Timing = Words(Child(body, "<type>"));
    ForEachChild(body, [&](const TMetaReduction* child) {
      // An event must hold a terminal, whose text is its keyword. "UPDATE OF a, b" adds UPDATE to
      // the events and a and b to UpdateColumns, one list shared by all events of the trigger.
      if (!RuleIs(child, "<event>")) return;
      const TMetaToken* first = child->FirstTerminal();
      trigger.Events << first->Text.toUpper();
      for (const TMetaReduction* column : Items(child, "<field_list>", "<field_name>"))
        trigger.UpdateColumns << Name(column);
    });
    // SQLite and MySQL know row triggers only; SQLite's text may leave FOR EACH ROW out.
    trigger.ForEachRow = FDialect == TMetaDialect::SQLite || FDialect == TMetaDialect::MySQL;
    // A written clause overrides the dialect's default: one ending in ROW gives true, FOR EACH
    // STATEMENT false.
    if (const TMetaReduction* each = Child(body, "<for_each_row>"))
      trigger.ForEachRow = Words(each).endsWith(QLatin1String("ROW"));
    trigger.When = Canonical(Child(body, "<when_clause>"));
    trigger.Body = Canonical(Child(body, "<trigger_body>"));
    // Compared in full, because INACTIVE ends in ACTIVE as well. Without the clause the default of
    // the struct stands.
    if (const TMetaReduction* active = Child(body, "<active>"))
      trigger.Active = Words(active) == QLatin1String("ACTIVE");
    if (const TMetaReduction* position = Child(body, "<position>")) trigger.Position = Name(position).toInt();
    return trigger;
  }

  // A reference, not a copy: the text must stay alive as long as the reader.
  const QString& FText;
  TMetaDialect FDialect;
};

QString Flag(bool value) {
  return value ? QStringLiteral("yes") : QStringLiteral("no");
}

}  // namespace

TMetaDefinition ReadMetaDefinition(const QString& text, TMetaDialect dialect) {
  TMetaParser parser(dialect);
  // Has to precede ParseText, which builds the tree the reader searches by rule name.
  parser.SetTrimReductions(false);
  // Owns the tree. The reader works with bare pointers into it, so the root must live until Read
  // returns.
  const std::unique_ptr<TMetaReduction> root = parser.ParseText(text);
  TDefinitionReader reader(text, dialect);
  return reader.Read(root.get());
}

// Writes a heading line for the object and indented lines for its details, with no line break at
// the end. Some optional clauses are left out when empty; other empty values still show their
// label.
QString MetaDefinitionText(const TMetaDefinition& definition) {
  QStringList lines;
  auto qualified = [](const QString& schema, const QString& name) {
    return schema.isEmpty() ? name : schema + u'.' + name;
  };
  // Serves the indexes inside a table, indented by two blanks, and an index on its own without
  // indent.
  auto index = [&](const TMetaIndexDefinition& i, const QString& indent) {
    lines << indent + QStringLiteral("index %1 on %2 unique=%3 descending=%4 method=%5")
                          .arg(qualified(i.Schema, i.Name), qualified(i.TableSchema, i.Table), Flag(i.Unique),
                               Flag(i.Descending), i.Method);
    // Column and expression print side by side without a mark between them. The length gets its
    // own arg call because the form with several arguments takes strings only.
    for (const TMetaIndexPartDefinition& p : i.Parts)
      lines << indent + QStringLiteral("  part %1%2 desc=%3 collate=%4 length=%5")
                            .arg(p.Column, p.Expression, Flag(p.Descending), p.Collation)
                            .arg(p.Length);
    if (!i.ComputedBy.isEmpty()) lines << indent + QStringLiteral("  computed by ") + i.ComputedBy;
    if (!i.Included.isEmpty()) lines << indent + QStringLiteral("  include ") + i.Included.join(u',');
    if (!i.Where.isEmpty()) lines << indent + QStringLiteral("  where ") + i.Where;
  };
  if (const auto* t = std::get_if<TMetaTableDefinition>(&definition)) {
    lines << QStringLiteral("table %1 temporary=%2").arg(qualified(t->Schema, t->Name), Flag(t->Temporary));
    for (const TMetaColumnDefinition& c : t->Columns)
      lines << QStringLiteral("  column %1 [%2] notnull=%3 default=[%4] collate=%5 autoinc=%6 computed=[%7]")
                   .arg(c.Name, c.DataType, Flag(c.NotNull), c.DefaultValue, c.Collation,
                        Flag(c.AutoIncrement), c.Computed);
    for (const TMetaConstraintDefinition& k : t->Constraints) {
      // Indexed by the value of Kind, so the order must match TMetaConstraintKind, and a new kind
      // needs its entry here.
      static const char* kinds[] = {"primary key", "unique", "foreign key", "check"};
      // One pattern serves every kind, and fields that do not apply print empty: an unnamed
      // primary key on id reads "primary key  (id) ->  () delete= update= check=[]".
      lines << QStringLiteral("  %1 %2 (%3) -> %4 (%5) delete=%6 update=%7 check=[%8]")
                   .arg(QLatin1String(kinds[int(k.Kind)]), k.Name, k.Columns.join(u','),
                        qualified(k.RefSchema, k.RefTable), k.RefColumns.join(u','), k.OnDelete, k.OnUpdate,
                        k.Check);
    }
    for (const TMetaIndexDefinition& i : t->Indexes) index(i, QStringLiteral("  "));
  } else if (const auto* v = std::get_if<TMetaViewDefinition>(&definition)) {
    lines << QStringLiteral("view %1 (%2) check=%3")
                 .arg(qualified(v->Schema, v->Name), v->Columns.join(u','), v->CheckOption);
    lines << QStringLiteral("  as ") + v->Query;
  } else if (const auto* i = std::get_if<TMetaIndexDefinition>(&definition)) {
    index(*i, QString());
  } else if (const auto* g = std::get_if<TMetaTriggerDefinition>(&definition)) {
    // The position is a number and so goes in with a separate arg call after the strings.
    lines << QStringLiteral("trigger %1 on %2 %3 %4 of (%5) row=%6 active=%7 position=%8")
                 .arg(qualified(g->Schema, g->Name), qualified(g->TableSchema, g->Table), g->Timing,
                      g->Events.join(u" OR "), g->UpdateColumns.join(u','), Flag(g->ForEachRow),
                      Flag(g->Active))
                 .arg(g->Position);
    if (!g->When.isEmpty()) lines << QStringLiteral("  when ") + g->When;
    lines << QStringLiteral("  body ") + g->Body;
  }
  return lines.join(u'\n');
}
