// The template texts of the server kinds. They are composed from a few pieces (a column list, a
// key condition, a parameter list) so that every kind quotes and joins names the same way.

#include "XSLTBuilders.h"
#include "XSLTScriptBuilders.h"

#include "uVersion.h"

namespace {

// The ampersand has to go first: done last, it would also escape the ampersands of the entities
// just written for the angle brackets. Quote characters stay as they are, so the result fits
// element content but not an attribute value.
QString Escaped(const QString& text) {
  QString result = text;
  result.replace(QStringLiteral("&"), QStringLiteral("&amp;"));
  result.replace(QStringLiteral("<"), QStringLiteral("&lt;"));
  result.replace(QStringLiteral(">"), QStringLiteral("&gt;"));
  return result;
}

// Literal output text.
QString T(const QString& text) {
  // An XSLT processor drops stylesheet text that is only white space unless it stands in xsl:text.
  // Pieces such as the single space between a parameter and its type reach the SQL only because of
  // this wrapping.
  return QStringLiteral("<xsl:text>") + Escaped(text) + QStringLiteral("</xsl:text>");
}

// The template's variables, each filled by the next "%s".
QString Vars(std::initializer_list<const char*> names) {
  // The "%s" markers are filled in the order of the names given here, so a trigger template must
  // list view_name before trigger_name. QString::arg replaces only numbered markers and leaves
  // "%s" in place for ApplyXSLTTemplate.
  QString text;
  for (const char* name : names)
    text += QStringLiteral("<xsl:variable name=\"%1\">%s</xsl:variable>").arg(QLatin1String(name));
  return text;
}

// The argument is an XPath expression, not a name: "@name" reads the current element, "$view_name"
// a variable of the template. It lands in an attribute delimited by double quotes, so it must hold
// none itself.
QString Quoted(const QString& select) {
  return QStringLiteral(
             "<xsl:call-template name=\"quote_name\"><xsl:with-param name=\"name\" select=\"%1\"/>"
             "</xsl:call-template>")
      .arg(select);
}

// A name of the table's schema.
QString InSchema(const QString& select) {
  // "@schema" is read from the current element, so this works only while that is the table. Inside
  // a loop over fields the current element is a column; TableOfColumn serves there.
  return QStringLiteral(
             "<xsl:call-template name=\"qualified_name\"><xsl:with-param name=\"schema\" select=\"@schema\"/>"
             "<xsl:with-param name=\"name\" select=\"%1\"/></xsl:call-template>")
      .arg(select);
}

// The helper takes the table from the context, and xsl:call-template keeps the context of its
// caller. Use this outside Each and TableOfColumn inside it.
QString Table() {
  return QStringLiteral("<xsl:call-template name=\"table_name\"/>");
}

// What this names depends on where it stands: inside Each the current column, at the top of a
// template the table itself. The SQLite templates use the second case to write the bare table
// name.
QString Column() {
  return Quoted(QStringLiteral("@name"));
}

// Needs a field as the current element. The two quote characters are stylesheet variables declared
// outside this text, and string() hands them on as plain strings.
QString Parameter() {
  return QStringLiteral(
      "<xsl:call-template name=\"parameter_name\"><xsl:with-param name=\"field_name\" select=\"@name\"/>"
      "<xsl:with-param name=\"left_quote_char\" select=\"string($left_quote_char)\"/>"
      "<xsl:with-param name=\"right_quote_char\" select=\"string($right_quote_char)\"/></xsl:call-template>");
}

// The type text goes out exactly as the table description holds it, without quoting. Servers that
// cannot accept it in a parameter list pass another type piece to TypedParameters.
QString DataType() {
  return QStringLiteral("<xsl:value-of select=\"@datatype\"/>");
}

// The body once per selected column, joined by the separator.
QString Each(const QString& select, const QString& body, const QString& separator = QStringLiteral(", ")) {
  // position() counts within the selected columns, not within the table: with columns 2 and 4
  // selected they get positions 1 and 2, so the separator stands only between them. An empty
  // selection writes nothing at all, which is why callers refuse a table where an empty list would
  // break the statement. The three values go into one arg call, so a marker inside the body is not
  // replaced again.
  return QStringLiteral(
             "<xsl:for-each select=\"%1\"><xsl:if test=\"position() &gt; 1\">%2</xsl:if>%3</xsl:for-each>")
      .arg(select, T(separator), body);
}

// The name must be the one later given to ApplyXSLTTemplate as the template to run. Both values
// are filled in one arg call, so the body's own text is never searched for markers.
QString Template(const char* name, const QString& body) {
  return QStringLiteral("<xsl:template name=\"%1\">%2</xsl:template>\n").arg(QLatin1String(name), body);
}

// These paths start at the table element, so they are valid only where it is the current one. They
// are used both as a loop's selection and as a test, where an empty selection counts as false.
const QString All = QStringLiteral("fields/field");

// A missing flag attribute makes the comparison false and not() true, so an unflagged column is
// kept. Take id (primary, autoincrement), name and total (computed): Stored gives id and name,
// Keys gives id, while Addable and StoredNonKey both give only name.
const QString Stored = QStringLiteral("fields/field[not(@computed='true')]");
const QString Keys = QStringLiteral("fields/field[@primary='true']");
const QString Addable = QStringLiteral("fields/field[not(@computed='true') and not(@autoincrement='true')]");
const QString StoredNonKey = QStringLiteral("fields/field[not(@computed='true') and not(@primary='true')]");

// <create> <name> AS SELECT <every column> FROM <source>, then the terminator.
QString ViewTemplate(const QString& name, const QString& source, const QString& terminator,
                     const char* templateName = "vg_crud.view",
                     const QString& create = QStringLiteral("CREATE VIEW ")) {
  // The name and the source are finished template pieces, while create and terminator are plain
  // text that is escaped here. Computed columns are listed too, since a view can show them. For
  // columns a and b of table t the output reads CREATE VIEW "v_t" AS SELECT "a", "b", then FROM
  // "t" on a new line.
  return Template(templateName, Vars({"view_name"}) + T(create) + name + T(QStringLiteral(" AS SELECT ")) +
                                    Each(All, Column()) + T(QStringLiteral("\n  FROM ")) + source +
                                    T(terminator));
}

// The table's name as messages show it.
QString TableTitle() {
  // The dot belongs to the condition, so a table without a schema shows as orders and one with a
  // schema as sales.orders. The name is for people and is left unquoted; it must be called with
  // the table as the current element.
  return QStringLiteral("<xsl:if test=\"string-length(@schema) &gt; 0\"><xsl:value-of select=\"@schema\"/>") +
         T(QStringLiteral(".")) + QStringLiteral("</xsl:if><xsl:value-of select=\"@name\"/>");
}

// Stops the transformation when the test holds: the table does not fit the template.
QString RefuseIf(const QString& test, const QString& problem) {
  // The test runs when the transformation reaches this spot, so the check can sit in the middle of
  // a statement: the SQL already written before it is given up together with the rest. The problem
  // text continues the sentence that starts with the table's name, so it has to begin with a verb.
  return QStringLiteral(
             "<xsl:if test=\"%1\"><xsl:call-template name=\"refuse\"><xsl:with-param name=\"message\">")
             .arg(test) +
         T(QStringLiteral("The table \"")) + TableTitle() + T(QStringLiteral("\" ") + problem) +
         QStringLiteral("</xsl:with-param></xsl:call-template></xsl:if>");
}

// Without a primary key the condition would be empty: the statement could not tell the row meant
// from the others.
QString RequireKey(const QString& purpose) {
  // not() over an empty selection is true, so the check fires exactly when no column is flagged
  // primary. The purpose completes the sentence after "so".
  return RefuseIf(QStringLiteral("not(") + Keys + QStringLiteral(")"),
                  QStringLiteral("has no primary key, so ") + purpose);
}

// Why an update or delete through the view needs the key; the row is the options frame's.
QString ViewNeedsKey(const char* operation, const char* row) {
  // The marker is followed by a plural s: "update" gives "updates through the view could not find
  // their row", and the second argument "Update" names the box to leave unchecked.
  return QStringLiteral(
             "%1s through the view could not find their row. Leave %2 unchecked or give the "
             "table a primary key.")
      .arg(QLatin1String(operation), QLatin1String(row));
}

// Completes the sentence begun in RequireKey: "delete" gives "has no primary key, so a delete
// procedure could not find its row."
QString ProcedureNeedsKey(const char* operation) {
  return QStringLiteral("a %1 procedure could not find its row.").arg(QLatin1String(operation));
}

// ("k" = <prefix>"k") AND ...
QString KeyCondition(const QString& prefix, const QString& purpose) {
  // The prefix is a template piece such as T("OLD."), not raw text. For a key of a and b with that
  // prefix the result is ("a" = OLD."a") AND ("b" = OLD."b"). The bare left side is the table's
  // column, the right side the row of the view being changed.
  return RequireKey(purpose) + Each(Keys,
                                    T(QStringLiteral("(")) + Column() + T(QStringLiteral(" = ")) + prefix +
                                        Column() + T(QStringLiteral(")")),
                                    QStringLiteral(" AND "));
}

// ("k" = <qualifier>"IN_k") AND ... over the procedure's parameters.
QString KeyParameterCondition(const QString& qualifier, const QString& purpose) {
  // The qualifier goes before the parameter, not the column: the function's name and a dot for
  // PostgreSQL and DB2, a colon for Firebird. For key id in a procedure p this gives ("id" =
  // "p"."IN_id").
  return RequireKey(purpose) + Each(Keys,
                                    T(QStringLiteral("(")) + Column() + T(QStringLiteral(" = ")) + qualifier +
                                        Parameter() + T(QStringLiteral(")")),
                                    QStringLiteral(" AND "));
}

// The SET list of an update procedure: the stored columns outside the key.
QString ProcedureSetList(const QString& body) {
  // The check comes first because SET with nothing after it is no valid statement. Key columns are
  // left out, since the same procedure uses their parameters to find the row.
  return RefuseIf(QStringLiteral("not(") + StoredNonKey + QStringLiteral(")"),
                  QStringLiteral("has no column an update procedure could change besides its primary key.")) +
         Each(StoredNonKey, body);
}

// Callers put this between single quotes of an SQL literal without doubling any, so neither the
// wording nor the operation may hold an apostrophe.
QString Messages(const char* operation) {
  return QStringLiteral("%1 operation is not permitted").arg(QLatin1String(operation));
}

// ---------------------------------------------------------------------------------------------------
// SQLite

QString SQLiteTrigger(const char* name, const char* operation, const QString& statement) {
  // The statement comes without its final semicolon; this adds the one that ends it inside the
  // body and the one after END. Trigger and view names are written without a schema.
  return Template(name, Vars({"view_name", "trigger_name"}) + T(QStringLiteral("CREATE TRIGGER ")) +
                            Quoted(QStringLiteral("$trigger_name")) +
                            T(QStringLiteral(" INSTEAD OF %1 ON ").arg(QLatin1String(operation))) +
                            Quoted(QStringLiteral("$view_name")) +
                            T(QStringLiteral("\nFOR EACH ROW BEGIN\n  ")) + statement +
                            T(QStringLiteral(";\nEND;\n")));
}

// ---------------------------------------------------------------------------------------------------
// PostgreSQL

QString PgRule(const char* name, const char* operation, const QString& action) {
  // The rule's name is quoted alone because a rule belongs to its view and has no schema of its
  // own, while the view is qualified. OR REPLACE lets the script run again, but it also means that
  // a second rule of the same name on the view takes the place of the first.
  return Template(name, Vars({"view_name", "rule_name"}) + T(QStringLiteral("CREATE OR REPLACE RULE ")) +
                            Quoted(QStringLiteral("$rule_name")) +
                            T(QStringLiteral(" AS ON %1 TO ").arg(QLatin1String(operation))) +
                            InSchema(QStringLiteral("$view_name")) + T(QStringLiteral("\n  DO INSTEAD ")) +
                            action + T(QStringLiteral(";\n")));
}

// The rule turns the operation into a call that raises an error, for example SELECT
// "s"."v_t_forbid"('INSERT operation is not permitted'). The function must exist before the rule
// is created, so its template has to be applied first.
QString PgDisableRule(const char* name, const char* operation) {
  return PgRule(name, operation,
                T(QStringLiteral("SELECT ")) + InSchema(QStringLiteral("@function")) +
                    T(QStringLiteral("('%1')").arg(Messages(operation))));
}

// The variable argument is the name of the template variable that receives the function's name,
// not the name itself. The body comes without its last semicolon, which is added before END.
QString PgFunction(const char* name, const char* variable, const QString& parameters, const QString& returns,
                   const QString& body) {
  // The same tag opens and closes the body. A table or column name holding it would end the body
  // early, hence its place among the reserved texts.
  const QString bodyTag = PgProcedureBodyTag;
  return Template(name, Vars({variable}) + T(QStringLiteral("CREATE OR REPLACE FUNCTION ")) +
                            InSchema(QStringLiteral("$") + QLatin1String(variable)) + T(QStringLiteral("(")) +
                            parameters + T(QStringLiteral(")\n  RETURNS ")) + returns +
                            T(QStringLiteral(" AS %1\nBEGIN\n  ").arg(bodyTag)) + body +
                            T(QStringLiteral(";\nEND\n%1 LANGUAGE plpgsql;\n").arg(bodyTag)));
}

// The parameters, qualified by the function's name so that no column can shadow them.
QString PgQualifier(const char* variable) {
  // A plpgsql block can be addressed by its function's name, which makes "p"."IN_id" unmistakably
  // the parameter. The variable must be the one that the surrounding PgFunction declares, because
  // an XSLT variable is visible only inside its own template.
  return Quoted(QStringLiteral("$") + QLatin1String(variable)) + T(QStringLiteral("."));
}

// The mode is plain text and has to bring its trailing space: "IN " gives IN "IN_id" INTEGER, IN
// "IN_name" VARCHAR(20). An empty mode writes nothing. The type is a template piece evaluated for
// each column.
QString TypedParameters(const QString& select, const QString& mode = QString(),
                        const QString& type = DataType()) {
  return Each(select, T(mode) + Parameter() + T(QStringLiteral(" ")) + type);
}

// A serial column's type text names its sequence's column kind, which no parameter can have.
QString PgParameterType() {
  // Each test compares the whole type text, case included: bigserial becomes bigint, while
  // character varying(20) matches none of them and passes through unchanged.
  return QStringLiteral(
      "<xsl:choose><xsl:when test=\"@datatype='serial'\">integer</xsl:when>"
      "<xsl:when test=\"@datatype='bigserial'\">bigint</xsl:when>"
      "<xsl:when test=\"@datatype='smallserial'\">smallint</xsl:when>"
      "<xsl:otherwise><xsl:value-of select=\"@datatype\"/></xsl:otherwise></xsl:choose>");
}

// ---------------------------------------------------------------------------------------------------
// DB2

QString DB2Trigger(const char* name, const char* operation, const char* referencing,
                   const QString& statement) {
  // The referencing text declares the row names, and the statement must use just those: "OLD AS O
  // NEW AS N" allows the prefixes O and N. The statement comes without a terminator; the line with
  // the at sign ends the whole trigger.
  return Template(name, Vars({"view_name", "trigger_name"}) + T(QStringLiteral("CREATE TRIGGER ")) +
                            Quoted(QStringLiteral("$trigger_name")) +
                            T(QStringLiteral("\n  INSTEAD OF %1 ON ").arg(QLatin1String(operation))) +
                            Quoted(QStringLiteral("$view_name")) +
                            T(QStringLiteral("\n  REFERENCING %1\n  FOR EACH ROW MODE DB2SQL\n  ")
                                  .arg(QLatin1String(referencing))) +
                            statement + T(QStringLiteral("\n@\n")));
}

// SIGNAL makes the statement on the view fail with the given state and message, so nothing reaches
// the table. The row names are still declared although this body uses none of them.
QString DB2DisableTrigger(const char* name, const char* operation, const char* referencing,
                          const char* state) {
  return DB2Trigger(name, operation, referencing,
                    T(QStringLiteral("SIGNAL SQLSTATE '%1' SET MESSAGE_TEXT = '%2'")
                          .arg(QLatin1String(state), Messages(operation))));
}

// The at sign after END ends the statement for the script, which leaves the semicolon free to end
// the statement inside the body. The statement argument must therefore come without one.
QString DB2Procedure(const char* name, const char* variable, const QString& parameters,
                     const QString& statement) {
  return Template(name, Vars({variable}) + T(QStringLiteral("CREATE PROCEDURE ")) +
                            Quoted(QStringLiteral("$") + QLatin1String(variable)) + T(QStringLiteral(" (")) +
                            parameters + T(QStringLiteral(")\nBEGIN\n  ")) + statement +
                            T(QStringLiteral(";\nEND@\n")));
}

// In a DB2 statement a bare name is taken as a column before it is taken as a parameter. The
// procedure's name in front keeps the two apart when the parameter pattern yields a name that is
// also a column's.
QString DB2Qualifier(const char* variable) {
  return Quoted(QStringLiteral("$") + QLatin1String(variable)) + T(QStringLiteral("."));
}

// ---------------------------------------------------------------------------------------------------
// MySQL

// A procedure between DELIMITER lines, its body ending with the temporary delimiter.
QString MyProcedure(const char* name, const char* variable, const QString& parameters,
                    const QString& statement) {
  // While the delimiter is changed, the semicolons in the body no longer end the statement for the
  // client; the last line sets the semicolon back for whatever follows in the script. A name
  // holding the temporary delimiter would cut the procedure in two.
  const QString delimiter = MyProcedureDelimiter;
  return Template(name, Vars({variable}) +
                            T(QStringLiteral("DELIMITER %1\nCREATE PROCEDURE ").arg(delimiter)) +
                            InSchema(QStringLiteral("$") + QLatin1String(variable)) + T(QStringLiteral("(")) +
                            parameters + T(QStringLiteral(")\nBEGIN\n  ")) + statement +
                            T(QStringLiteral(";\nEND%1\nDELIMITER ;\n").arg(delimiter)));
}

// A column's type text carries its AUTO_INCREMENT clause, which no parameter type has.
QString MyParameterType() {
  // substring-before returns an empty string when the marker is absent, so the marker is first
  // appended to the text. "int(11) AUTO_INCREMENT" gives int(11), and "varchar(20)" finds the
  // appended marker and comes out whole. Whatever follows the first marker is dropped with it.
  return QStringLiteral(
      "<xsl:value-of select=\"substring-before(concat(@datatype, ' AUTO_INCREMENT'), ' AUTO_INCREMENT')\"/>");
}

// Within a column: the table holding it, schema-qualified.
QString TableOfColumn() {
  // The path climbs two levels, from the field to the fields element and from there to the table,
  // which carries the name and schema.
  return QStringLiteral(
      "<xsl:call-template name=\"qualified_name\"><xsl:with-param name=\"schema\" select=\"../../@schema\"/>"
      "<xsl:with-param name=\"name\" select=\"../../@name\"/></xsl:call-template>");
}

// A column qualified by the table: a procedure's parameter of the same name would take the place
// of the bare column name.
QString MyTableColumn() {
  // Written inside a loop over columns, this gives three parts, for example `shop`.`orders`.`id`.
  return TableOfColumn() + T(QStringLiteral(".")) + Column();
}

// ("k" = "IN_k") AND ... with the columns qualified by the table.
QString MyKeyParameterCondition(const QString& purpose) {
  // Here the column side is qualified, the reverse of KeyParameterCondition, because MySQL has no
  // way to qualify a parameter by its procedure. With both sides bare and equally named, the
  // parameter would be compared with itself and the condition would hold for every row whose
  // parameter is not null.
  return RequireKey(purpose) + Each(Keys,
                                    T(QStringLiteral("(")) + MyTableColumn() + T(QStringLiteral(" = ")) +
                                        Parameter() + T(QStringLiteral(")")),
                                    QStringLiteral(" AND "));
}

// ---------------------------------------------------------------------------------------------------
// Firebird

// A PSQL object between SET TERM lines, its body ending with the temporary terminator.
QString FbBlock(const QString& head, const QString& body) {
  // The head must end with a line feed, because AS follows it directly. Unlike the helpers of the
  // other servers, this adds no semicolon after the body: the body brings its own. Each SET TERM
  // line is itself ended by the terminator still in force, so the first closes with a semicolon
  // and the second with a caret.
  return T(QStringLiteral("SET TERM ^ ;\n")) + head + T(QStringLiteral("AS\nBEGIN\n  ")) + body +
         T(QStringLiteral("\nEND^\nSET TERM ; ^\n"));
}

// A trigger of the view that raises an exception of the trigger's name carrying the message.
QString FbDisableTrigger(const char* name, const char* operation) {
  // The exception is made first, while the semicolon is still the terminator, because the
  // trigger's body refers to it. Being a BEFORE trigger, it stops the operation before the view
  // passes it on to the table. One name serves both the exception and the trigger.
  const QString trigger = Quoted(QStringLiteral("$trigger_name"));
  return Template(
      name,
      Vars({"view_name", "trigger_name"}) + T(QStringLiteral("CREATE OR ALTER EXCEPTION ")) + trigger +
          T(QStringLiteral(" '%1';\n").arg(Messages(operation))) +
          FbBlock(T(QStringLiteral("CREATE TRIGGER ")) + trigger + T(QStringLiteral(" FOR ")) +
                      Quoted(QStringLiteral("$view_name")) +
                      T(QStringLiteral("\n  ACTIVE BEFORE %1 POSITION 0\n").arg(QLatin1String(operation))),
                  T(QStringLiteral("EXCEPTION ")) + trigger + T(QStringLiteral(";"))));
}

// A procedure followed by the grant of the operation on the table to it.
QString FbProcedure(const char* name, const char* variable, const char* privilege, const QString& parameters,
                    const QString& body) {
  // The grant stands after the block, where the semicolon is the terminator again, and after the
  // procedure it names. The right goes to the procedure itself, not to the users who call it. The
  // body must end with its own semicolon.
  const QString procedure = Quoted(QStringLiteral("$") + QLatin1String(variable));
  return Template(name, Vars({variable}) +
                            FbBlock(T(QStringLiteral("CREATE PROCEDURE ")) + procedure + parameters +
                                        T(QStringLiteral("\n")),
                                    body) +
                            T(QStringLiteral("GRANT %1 ON TABLE ").arg(QLatin1String(privilege))) + Table() +
                            T(QStringLiteral(" TO PROCEDURE ")) + procedure + T(QStringLiteral(";\n")));
}

// The column's own type (without its constraints, default or identity), whatever its type text.
QString FbColumnType() {
  // The column is the current element here, so the table is reached through its parents. The
  // result is, for example, TYPE OF COLUMN "ORDERS"."ID", and the type text of the table
  // description is not used.
  return T(QStringLiteral("TYPE OF COLUMN ")) + TableOfColumn() + T(QStringLiteral(".")) + Column();
}

// " (<parameters>)" over the selected columns, nothing without any.
QString FbParameters(const QString& select) {
  // The selection serves twice, as the test and as the loop. With no column selected the
  // parentheses go as well, and the procedure's head continues right after its name.
  return QStringLiteral("<xsl:if test=\"%1\">").arg(select) + T(QStringLiteral(" (")) +
         TypedParameters(select, QString(), FbColumnType()) + T(QStringLiteral(")")) +
         QStringLiteral("</xsl:if>");
}

// The colon tells Firebird that a name inside an SQL statement is a variable or parameter and not
// a column.
QString FbVariable() {
  return T(QStringLiteral(":")) + Parameter();
}

// ---------------------------------------------------------------------------------------------------
// MS SQL Server

const QString MsGo = QStringLiteral("\nGO\n");
// SQL Server does not let an UPDATE set an identity column, so those are left out in addition to
// what StoredNonKey leaves out. Of id (key, identity), name and total (computed) only name
// remains.
const QString MsSettable =
    QStringLiteral("fields/field[not(@computed='true') and not(@primary='true') and not(@autoincrement='true')]");

// A parameter named by the column's position among all columns: any column name is safe.
QString MsParameter() {
  // The number counts all earlier columns, not just the selected ones, so a column has the same
  // parameter name in the declaration, the SET list and the condition, though each selects
  // different columns. Numbers may have gaps: if the first column is an identity, an add procedure
  // starts at @IN_2. position() would number each list for itself and the names would no longer
  // agree.
  return T(QStringLiteral("@IN_")) + QStringLiteral("<xsl:value-of select=\"count(preceding-sibling::field) + 1\"/>");
}

// Transact-SQL needs no parentheses around the list, so this gives a new line with, for example,
// @IN_2 nvarchar(20), @IN_3 int. With no column selected it writes nothing, not even the line
// feed.
QString MsParameters(const QString& select) {
  return QStringLiteral("<xsl:if test=\"%1\">").arg(select) + T(QStringLiteral("\n  ")) +
         Each(select, MsParameter() + T(QStringLiteral(" ")) + DataType()) + QStringLiteral("</xsl:if>");
}

// Such a trigger runs once for a statement, not once for a row, so its body must handle all rows
// of inserted and deleted together. SET NOCOUNT ON keeps the row counts of the inner statements
// from reaching the client. The trigger gets the view's schema, as SQL Server requires, and the
// body comes without its last semicolon.
QString MsTrigger(const char* name, const char* operation, const QString& body) {
  return Template(name, Vars({"view_name", "trigger_name"}) + T(QStringLiteral("CREATE TRIGGER ")) +
                            InSchema(QStringLiteral("$trigger_name")) + T(QStringLiteral(" ON ")) +
                            InSchema(QStringLiteral("$view_name")) +
                            T(QStringLiteral("\nINSTEAD OF %1\nAS\nBEGIN\n  SET NOCOUNT ON;\n  ")
                                  .arg(QLatin1String(operation))) +
                            body + T(QStringLiteral(";\nEND") + MsGo));
}

// The trigger runs in place of the operation, so reporting the error is enough: no row was touched
// and there is nothing to undo.
QString MsDisableTrigger(const char* name, const char* operation) {
  return MsTrigger(name, operation,
                   T(QStringLiteral("RAISERROR(N'%1', 16, 1)").arg(Messages(operation))));
}

// (t.[k] = <alias>.[k]) AND ... over the key.
QString MsKeyJoin(const char* alias, const QString& purpose) {
  // The letter t is fixed here, so the statement around it must give the table that alias. For a
  // key of a and b with alias i the result is (t.[a] = i.[a]) AND (t.[b] = i.[b]).
  return RequireKey(purpose) + Each(Keys,
                                    T(QStringLiteral("(t.")) + Column() +
                                        T(QStringLiteral(" = %1.").arg(QLatin1String(alias))) + Column() +
                                        T(QStringLiteral(")")),
                                    QStringLiteral(" AND "));
}

// The body has no BEGIN and END, so it runs to the end of the batch. The GO line is what closes
// it: without it, the statements that follow in the script would become part of the procedure. The
// parameters piece brings its own line feed, since it follows the name directly.
QString MsProcedure(const char* name, const char* variable, const QString& parameters, const QString& body) {
  return Template(name, Vars({variable}) + T(QStringLiteral("CREATE PROCEDURE ")) +
                            InSchema(QStringLiteral("$") + QLatin1String(variable)) + parameters +
                            T(QStringLiteral("\nAS\n  SET NOCOUNT ON;\n  ")) + body + T(QStringLiteral(";") + MsGo));
}

// (<column> = @IN_n) AND ... over the key.
QString MsKeyParameterCondition(const QString& purpose) {
  // No qualifier is needed on either side: a name starting with @ can never be taken for a column.
  // For a key in column 3 this gives ([k] = @IN_3).
  return RequireKey(purpose) + Each(Keys,
                                    T(QStringLiteral("(")) + Column() + T(QStringLiteral(" = ")) +
                                        MsParameter() + T(QStringLiteral(")")),
                                    QStringLiteral(" AND "));
}

}  // namespace

// The update trigger tests UPDATE() on each key column, which is true as soon as the SET list
// names that column, even when the value stays the same. For a table without a key that IF would
// be left empty, but the key check in MsKeyJoin stops the transformation before such text can come
// out.
std::unique_ptr<TUpdatableViewXSLTBuilder> CreateMsSQLUpdatableViewXSLTBuilder() {
  const QString view = ViewTemplate(InSchema(QStringLiteral("$view_name")), Table(), MsGo);
  // Reading from inserted copies all new rows in one statement. Both lists use the same selection,
  // so each value meets its column. A table of only identity and computed columns would leave both
  // lists empty and is refused first.
  const QString insert = MsTrigger(
      "vg_crud.insert_trigger", "INSERT",
      RefuseIf(QStringLiteral("not(") + Addable + QStringLiteral(")"),
               QStringLiteral("has no column an insert through the view could set.")) +
          T(QStringLiteral("INSERT INTO ")) + Table() + T(QStringLiteral(" (")) + Each(Addable, Column()) +
          T(QStringLiteral(")\n  SELECT ")) + Each(Addable, Column()) + T(QStringLiteral(" FROM inserted")));
  // The rows are found by their key: a changed key would find none, so it is refused.
  const QString update = MsTrigger(
      "vg_crud.update_trigger", "UPDATE",
      RefuseIf(QStringLiteral("not(") + MsSettable + QStringLiteral(")"),
               QStringLiteral("has no column an update through the view could change besides its primary key.")) +
          T(QStringLiteral("IF ")) + Each(Keys, T(QStringLiteral("UPDATE(")) + Column() + T(QStringLiteral(")")),
                                           QStringLiteral(" OR ")) +
          T(QStringLiteral("\n  BEGIN\n    RAISERROR(N'The key of the table cannot be changed through the view', "
                           "16, 1);\n    RETURN;\n  END;\n  UPDATE t SET ")) +
          Each(MsSettable, Column() + T(QStringLiteral(" = i.")) + Column()) + T(QStringLiteral("\n  FROM ")) +
          Table() + T(QStringLiteral(" AS t INNER JOIN inserted AS i ON ")) +
          MsKeyJoin("i", ViewNeedsKey("update", "Update")));
  // The join with deleted removes every row that the statement on the view selected, not just one.
  // A table without a key is refused inside MsKeyJoin.
  const QString remove =
      MsTrigger("vg_crud.delete_trigger", "DELETE",
                T(QStringLiteral("DELETE t FROM ")) + Table() + T(QStringLiteral(" AS t INNER JOIN deleted AS d ON ")) +
                    MsKeyJoin("d", ViewNeedsKey("delete", "Delete")));
  // The arguments go in pairs, the performing trigger before the forbidding one, for insert,
  // update and delete. All are strings, so the compiler would not notice two of them swapped. The
  // auxiliary text is empty because RAISERROR needs no helper function.
  auto builder = std::make_unique<TUpdatableViewXSLTBuilder>(
      view, insert, MsDisableTrigger("vg_crud.disable_insert_trigger", "INSERT"), update,
      MsDisableTrigger("vg_crud.disable_update_trigger", "UPDATE"), remove,
      MsDisableTrigger("vg_crud.disable_delete_trigger", "DELETE"), QString());
  // Makes trigger names that differ only in case, such as TR_A and tr_a, count as one when the
  // script is checked for clashing names.
  builder->SetNamesIgnoreCase(true);
  return builder;
}

// Parameter names here come from column positions, so the builder's parameter name pattern has no
// effect on these four templates.
std::unique_ptr<TDMLProcedureXSLTBuilder> CreateMsSQLDMLProcedureXSLTBuilder() {
  // The parameters piece is empty, so AS follows the name on the next line. The rows reach the
  // caller as the result set of the plain SELECT.
  const QString select =
      MsProcedure("vg_dml.select_procedure", "select_procedure_name", QString(),
                  T(QStringLiteral("SELECT ")) + Each(All, Column()) + T(QStringLiteral(" FROM ")) + Table());
  // Parameters, column list and values share one selection and therefore one order. With id
  // (identity), name and qty the procedure takes @IN_2 and @IN_3 and inserts them into [name] and
  // [qty].
  const QString add = MsProcedure(
      "vg_dml.add_procedure", "add_procedure_name", MsParameters(Addable),
      RefuseIf(QStringLiteral("not(") + Addable + QStringLiteral(")"),
               QStringLiteral("has no column an add procedure could set.")) +
          T(QStringLiteral("INSERT INTO ")) + Table() + T(QStringLiteral(" (")) + Each(Addable, Column()) +
          T(QStringLiteral(")\n  VALUES (")) + Each(Addable, MsParameter()) + T(QStringLiteral(")")));
  // The parameter selection is wider than the SET list: it keeps the key even when it is an
  // identity, because the condition needs it. With id (key, identity), name and total (computed)
  // the procedure takes @IN_1 and @IN_2, sets [name] = @IN_2 and looks for [id] = @IN_1.
  const QString update = MsProcedure(
      "vg_dml.update_procedure", "update_procedure_name",
      MsParameters(QStringLiteral("fields/field[not(@computed='true') and (@primary='true' or "
                                  "not(@autoincrement='true'))]")),
      RefuseIf(QStringLiteral("not(") + MsSettable + QStringLiteral(")"),
               QStringLiteral("has no column an update procedure could change besides its primary key.")) +
          T(QStringLiteral("UPDATE ")) + Table() + T(QStringLiteral(" SET ")) +
          Each(MsSettable, Column() + T(QStringLiteral(" = ")) + MsParameter()) + T(QStringLiteral("\n  WHERE ")) +
          MsKeyParameterCondition(ProcedureNeedsKey("update")));
  // The key columns alone are parameters, numbered by their place in the table: keys in columns 1
  // and 3 give @IN_1 and @IN_3.
  const QString remove = MsProcedure("vg_dml.delete_procedure", "delete_procedure_name", MsParameters(Keys),
                                     T(QStringLiteral("DELETE FROM ")) + Table() + T(QStringLiteral(" WHERE ")) +
                                         MsKeyParameterCondition(ProcedureNeedsKey("delete")));
  // The constructor takes select, delete, add, update, which is not the order of the TProcedure
  // values (select, add, delete, update). A swap would compile without complaint.
  return std::make_unique<TDMLProcedureXSLTBuilder>(select, remove, add, update);
}

// Column() is used here at table level, where it writes the table's name without a schema, both as
// the view's source and as the target of the three statements.
std::unique_ptr<TUpdatableViewXSLTBuilder> CreateSQLiteUpdatableViewXSLTBuilder() {
  const QString view = ViewTemplate(Quoted(QStringLiteral("$view_name")), Column(), QStringLiteral(";\n"));
  // Autoincrement columns are passed on too. When the view's user gives no id, NEW."id" is null,
  // and SQLite assigns a number itself to a null in an INTEGER PRIMARY KEY column.
  const QString insert =
      SQLiteTrigger("vg_crud.insert_trigger", "INSERT",
                    T(QStringLiteral("INSERT INTO ")) + Column() + T(QStringLiteral(" (")) +
                        Each(Stored, Column()) + T(QStringLiteral(")\n  VALUES (")) +
                        Each(Stored, T(QStringLiteral("NEW.")) + Column()) + T(QStringLiteral(")")));
  // The key is set from NEW but looked up through OLD, so an update through the view may change
  // the key and still finds its row.
  const QString update = SQLiteTrigger(
      "vg_crud.update_trigger", "UPDATE",
      T(QStringLiteral("UPDATE ")) + Column() + T(QStringLiteral(" SET ")) +
          Each(Stored, Column() + T(QStringLiteral(" = NEW.")) + Column()) + T(QStringLiteral("\n  WHERE ")) +
          KeyCondition(T(QStringLiteral("OLD.")), ViewNeedsKey("update", "Update")));
  // The trigger runs once for each deleted row of the view, and OLD holds the key of that row.
  const QString remove =
      SQLiteTrigger("vg_crud.delete_trigger", "DELETE",
                    T(QStringLiteral("DELETE FROM ")) + Column() + T(QStringLiteral(" WHERE ")) +
                        KeyCondition(T(QStringLiteral("OLD.")), ViewNeedsKey("delete", "Delete")));
  // The empty strings are the forbidding triggers and the auxiliary text. SQLite rejects by itself
  // an operation for which the view has no trigger.
  auto builder = std::make_unique<TUpdatableViewXSLTBuilder>(view, insert, QString(), update, QString(),
                                                             remove, QString(), QString());
  // SQLite compares object names without case, so two triggers differing only in case would clash.
  builder->SetNamesIgnoreCase(true);
  return builder;
}

// The forbidding rules are given for every version, because an INSTEAD rule also takes precedence
// over the automatic updating of newer servers.
std::unique_ptr<TUpdatableViewXSLTBuilder> CreatePgUpdatableViewXSLTBuilder(int serverVersion) {
  const QString view = ViewTemplate(InSchema(QStringLiteral("$view_name")), Table(), QStringLiteral(";\n"));
  // This template has no "%s": the function's name comes from the table element, so it is applied
  // with an empty list of names. The message is a parameter, which lets one function serve all
  // three forbidding rules. Both tag markers are filled by the single arg call.
  const QString function = Template(
      "vg_crud.function",
      T(QStringLiteral("CREATE OR REPLACE FUNCTION ")) + InSchema(QStringLiteral("@function")) +
          T(QStringLiteral(
                "(message text)\n  RETURNS void AS %1\nBEGIN\n  RAISE unique_violation USING MESSAGE = "
                "message;\nEND\n%1 LANGUAGE plpgsql;\n")
                .arg(PgProcedureBodyTag)));
  // These stay empty unless the rules below fill them, and an empty text means that the server
  // needs no object to perform the operation.
  QString insert, update, remove;
  // Views are updatable by themselves from 9.3 on.
  const bool rules = serverVersion > 0 && serverVersion < PackVersionNumber(9, 3, 0, 0);
  // Version 9.2 gets the rules and 9.3 does not, since the limit itself is excluded. An unknown
  // version, given as 0, fails the first comparison and is treated like a new server.
  if (rules) {
    // For columns id and name the action reads INSERT INTO "s"."t" ("id", "name") with VALUES
    // (NEW."id", NEW."name") on the next line. The terminating semicolon comes from PgRule.
    insert = PgRule("vg_crud.insert_trigger", "INSERT",
                    T(QStringLiteral("INSERT INTO ")) + Table() + T(QStringLiteral(" (")) +
                        Each(Stored, Column()) + T(QStringLiteral(")\n  VALUES (")) +
                        Each(Stored, T(QStringLiteral("NEW.")) + Column()) + T(QStringLiteral(")")));
    // Every stored column is written, the key included, while the condition uses the old key, so a
    // changed key still finds its row.
    update = PgRule("vg_crud.update_trigger", "UPDATE",
                    T(QStringLiteral("UPDATE ")) + Table() + T(QStringLiteral(" SET ")) +
                        Each(Stored, Column() + T(QStringLiteral(" = NEW.")) + Column()) +
                        T(QStringLiteral("\n  WHERE ")) +
                        KeyCondition(T(QStringLiteral("OLD.")), ViewNeedsKey("update", "Update")));
    remove = PgRule("vg_crud.delete_trigger", "DELETE",
                    T(QStringLiteral("DELETE FROM ")) + Table() + T(QStringLiteral(" WHERE ")) +
                        KeyCondition(T(QStringLiteral("OLD.")), ViewNeedsKey("delete", "Delete")));
  }
  // The performing texts may be empty here, but they keep their places in the argument list. The
  // function goes last, as the auxiliary text that the forbidding rules call.
  auto builder = std::make_unique<TUpdatableViewXSLTBuilder>(
      view, insert, PgDisableRule("vg_crud.disable_insert_trigger", "INSERT"), update,
      PgDisableRule("vg_crud.disable_update_trigger", "UPDATE"), remove,
      PgDisableRule("vg_crud.disable_delete_trigger", "DELETE"), function);
  // Longer names are cut to 63 bytes (NAMEDATALEN - 1) without a word.
  builder->SetNameByteLimit(63);
  return builder;
}

// Every function body refers to its parameters through PgQualifier with the same variable name
// that is given to PgFunction. Renaming one without the other leaves a reference to an undeclared
// variable.
std::unique_ptr<TDMLProcedureXSLTBuilder> CreatePgDMLProcedureXSLTBuilder() {
  // The result type is the table's row type, so the SELECT must list every column in table order.
  // "SETOF " stands outside xsl:text and still keeps its trailing space, because text holding more
  // than white space is not stripped.
  const QString select = PgFunction("vg_dml.select_procedure", "select_procedure_name", QString(),
                                    QStringLiteral("SETOF ") + Table(),
                                    T(QStringLiteral("RETURN QUERY SELECT ")) + Each(All, Column()) +
                                        T(QStringLiteral(" FROM ")) + Table());
  // Autoincrement columns are neither parameters nor in the column list, so the server fills them
  // from their default. The three lists share one selection and so stay in step.
  const QString add =
      PgFunction("vg_dml.add_procedure", "add_procedure_name",
                 TypedParameters(Addable, QString(), PgParameterType()), T(QStringLiteral("void")),
                 T(QStringLiteral("INSERT INTO ")) + Table() + T(QStringLiteral(" (")) +
                     Each(Addable, Column()) + T(QStringLiteral(")\n  VALUES (")) +
                     Each(Addable, PgQualifier("add_procedure_name") + Parameter()) + T(QStringLiteral(")")));
  // All stored columns are parameters, but only those outside the key are set; the key parameters
  // go into the condition. With id and name in a function p this sets "name" = "p"."IN_name" where
  // ("id" = "p"."IN_id"). The key itself cannot be changed this way.
  const QString update = PgFunction(
      "vg_dml.update_procedure", "update_procedure_name",
      TypedParameters(Stored, QString(), PgParameterType()), T(QStringLiteral("void")),
      T(QStringLiteral("UPDATE ")) + Table() + T(QStringLiteral(" SET ")) +
          ProcedureSetList(Column() + T(QStringLiteral(" = ")) + PgQualifier("update_procedure_name") +
                           Parameter()) +
          T(QStringLiteral("\n  WHERE ")) +
          KeyParameterCondition(PgQualifier("update_procedure_name"), ProcedureNeedsKey("update")));
  // The parameters are the key columns alone, in table order. A table without a key would give an
  // empty list, but the condition's check refuses it first.
  const QString remove = PgFunction(
      "vg_dml.delete_procedure", "delete_procedure_name", TypedParameters(Keys, QString(), PgParameterType()),
      T(QStringLiteral("void")),
      T(QStringLiteral("DELETE FROM ")) + Table() + T(QStringLiteral(" WHERE ")) +
          KeyParameterCondition(PgQualifier("delete_procedure_name"), ProcedureNeedsKey("delete")));
  return std::make_unique<TDMLProcedureXSLTBuilder>(select, remove, add, update);
}

// The view's name is written without a schema, while the table behind it is qualified. All
// statements end with the at sign line, since trigger bodies may need the semicolon for
// themselves.
std::unique_ptr<TUpdatableViewXSLTBuilder> CreateDB2UpdatableViewXSLTBuilder() {
  const QString view = ViewTemplate(Quoted(QStringLiteral("$view_name")), Table(), QStringLiteral("\n@\n"));
  // N is the new row as declared by the referencing text; the VALUES list takes each stored column
  // from it in the order of the column list.
  const QString insert =
      DB2Trigger("vg_crud.insert_trigger", "INSERT", "NEW AS N",
                 T(QStringLiteral("INSERT INTO ")) + Table() + T(QStringLiteral(" (")) +
                     Each(Stored, Column()) + T(QStringLiteral(")\n  VALUES (")) +
                     Each(Stored, T(QStringLiteral("N.")) + Column()) + T(QStringLiteral(")")));
  // O and N name the row before and after the change. The condition uses O, so the row is found
  // even when N carries another key.
  const QString update = DB2Trigger(
      "vg_crud.update_trigger", "UPDATE", "OLD AS O NEW AS N",
      T(QStringLiteral("UPDATE ")) + Table() + T(QStringLiteral(" SET ")) +
          Each(Stored, Column() + T(QStringLiteral(" = N.")) + Column()) + T(QStringLiteral("\n  WHERE ")) +
          KeyCondition(T(QStringLiteral("O.")), ViewNeedsKey("update", "Update")));
  // A delete has no new row, so only O is declared and only O may appear in the condition.
  const QString remove =
      DB2Trigger("vg_crud.delete_trigger", "DELETE", "OLD AS O",
                 T(QStringLiteral("DELETE FROM ")) + Table() + T(QStringLiteral(" WHERE ")) +
                     KeyCondition(T(QStringLiteral("O.")), ViewNeedsKey("delete", "Delete")));
  // Each forbidding trigger declares the same row names as its performing counterpart, because an
  // insert has no old row and a delete no new one. Each operation also has a state of its own,
  // which lets a caller tell them apart.
  return std::make_unique<TUpdatableViewXSLTBuilder>(
      view, insert, DB2DisableTrigger("vg_crud.disable_insert_trigger", "INSERT", "NEW AS N", "99001"),
      update, DB2DisableTrigger("vg_crud.disable_update_trigger", "UPDATE", "OLD AS O NEW AS N", "99002"),
      remove, DB2DisableTrigger("vg_crud.disable_delete_trigger", "DELETE", "OLD AS O", "99003"), QString());
}

std::unique_ptr<TDMLProcedureXSLTBuilder> CreateDB2DMLProcedureXSLTBuilder() {
  // Reading is done by a table function, so the text is composed here and not by DB2Procedure. The
  // RETURNS list and the SELECT go over the same columns in the same order, which pairs each value
  // with its declared name and type.
  const QString select = Template(
      "vg_dml.select_procedure",
      Vars({"select_procedure_name"}) + T(QStringLiteral("CREATE FUNCTION ")) +
          Quoted(QStringLiteral("$select_procedure_name")) + T(QStringLiteral("()\n  RETURNS TABLE (")) +
          Each(All, Column() + T(QStringLiteral(" ")) + DataType()) +
          T(QStringLiteral(")\n  BEGIN ATOMIC\n  RETURN SELECT ")) + Each(All, Column()) +
          T(QStringLiteral(" FROM ")) + Table() + T(QStringLiteral(";\nEND@\n")));
  // The type text goes into the parameter list unchanged. Autoincrement and computed columns are
  // left to the server.
  const QString add = DB2Procedure(
      "vg_dml.add_procedure", "add_procedure_name", TypedParameters(Addable, QStringLiteral("IN ")),
      T(QStringLiteral("INSERT INTO ")) + Table() + T(QStringLiteral(" (")) + Each(Addable, Column()) +
          T(QStringLiteral(")\n  VALUES (")) +
          Each(Addable, DB2Qualifier("add_procedure_name") + Parameter()) + T(QStringLiteral(")")));
  // The key columns are parameters that only the condition uses; ProcedureSetList leaves them out
  // of the SET list and refuses a table where nothing would remain to set.
  const QString update = DB2Procedure(
      "vg_dml.update_procedure", "update_procedure_name", TypedParameters(Stored, QStringLiteral("IN ")),
      T(QStringLiteral("UPDATE ")) + Table() + T(QStringLiteral(" SET ")) +
          ProcedureSetList(Column() + T(QStringLiteral(" = ")) + DB2Qualifier("update_procedure_name") +
                           Parameter()) +
          T(QStringLiteral("\n  WHERE ")) +
          KeyParameterCondition(DB2Qualifier("update_procedure_name"), ProcedureNeedsKey("update")));
  // The qualifier names the same variable that DB2Procedure declares, so the parameter is found
  // under the procedure's own name.
  const QString remove = DB2Procedure(
      "vg_dml.delete_procedure", "delete_procedure_name", TypedParameters(Keys, QStringLiteral("IN ")),
      T(QStringLiteral("DELETE FROM ")) + Table() + T(QStringLiteral(" WHERE ")) +
          KeyParameterCondition(DB2Qualifier("delete_procedure_name"), ProcedureNeedsKey("delete")));
  return std::make_unique<TDMLProcedureXSLTBuilder>(select, remove, add, update);
}

// Servers without templates still get a builder, so callers test the texts for emptiness and not
// the pointer for null.
std::unique_ptr<TUpdatableViewXSLTBuilder> CreateEmptyUpdatableViewXSLTBuilder() {
  return std::make_unique<TUpdatableViewXSLTBuilder>(QString(), QString(), QString(), QString(), QString(),
                                                     QString(), QString(), QString());
}

// As with the view builder, an empty text and not a null pointer says that there is no such
// procedure.
std::unique_ptr<TDMLProcedureXSLTBuilder> CreateEmptyDMLProcedureXSLTBuilder() {
  return std::make_unique<TDMLProcedureXSLTBuilder>(QString(), QString(), QString(), QString());
}

std::unique_ptr<TUpdatableViewXSLTBuilder> CreateMySQLUpdatableViewXSLTBuilder() {
  // A view of one table is updatable by itself and takes no triggers: nothing forbids one operation
  // alone, but a view whose rows go through a temporary table takes no change at all.
  const QString view = ViewTemplate(InSchema(QStringLiteral("$view_name")), Table(), QStringLiteral(";\n"));
  // Only the view text is set. The empty forbidding texts tell the script generator that this
  // server cannot block a single operation.
  auto builder = std::make_unique<TUpdatableViewXSLTBuilder>(view, QString(), QString(), QString(), QString(),
                                                             QString(), QString(), QString());
  // The text differs from the ordinary view only in its head and its template name. MySQL cannot
  // update through a view with the TEMPTABLE algorithm, because its rows no longer correspond to
  // rows of the table. The name must match the one used when the template is applied.
  builder->SetReadOnlyViewTemplate(ViewTemplate(InSchema(QStringLiteral("$view_name")), Table(),
                                                QStringLiteral(";\n"), "vg_crud.read_only_view",
                                                QStringLiteral("CREATE ALGORITHM = TEMPTABLE VIEW ")));
  return builder;
}

// Parameter types go through MyParameterType in all three procedures that have parameters, since
// an AUTO_INCREMENT clause in a parameter list is a syntax error.
std::unique_ptr<TDMLProcedureXSLTBuilder> CreateMySQLDMLProcedureXSLTBuilder() {
  // The SELECT stands alone in the body, so its rows go to the caller as a result set.
  const QString select =
      MyProcedure("vg_dml.select_procedure", "select_procedure_name", QString(),
                  T(QStringLiteral("SELECT ")) + Each(All, Column()) + T(QStringLiteral(" FROM ")) + Table());
  // Columns stay unqualified here: the list after INSERT INTO can hold nothing but columns, and in
  // VALUES only the parameters are meant.
  const QString add = MyProcedure("vg_dml.add_procedure", "add_procedure_name",
                                  TypedParameters(Addable, QStringLiteral("IN "), MyParameterType()),
                                  T(QStringLiteral("INSERT INTO ")) + Table() + T(QStringLiteral(" (")) +
                                      Each(Addable, Column()) + T(QStringLiteral(")\n  VALUES (")) +
                                      Each(Addable, Parameter()) + T(QStringLiteral(")")));
  // Columns are qualified in both the SET list and the condition. Key columns are parameters as
  // well, needed to find the row, though they are not set.
  const QString update =
      MyProcedure("vg_dml.update_procedure", "update_procedure_name",
                  TypedParameters(Stored, QStringLiteral("IN "), MyParameterType()),
                  T(QStringLiteral("UPDATE ")) + Table() + T(QStringLiteral(" SET ")) +
                      ProcedureSetList(MyTableColumn() + T(QStringLiteral(" = ")) + Parameter()) +
                      T(QStringLiteral("\n  WHERE ")) + MyKeyParameterCondition(ProcedureNeedsKey("update")));
  // The key columns are the only parameters. The qualified left side of the condition keeps a
  // parameter named like its column from being compared with itself.
  const QString remove =
      MyProcedure("vg_dml.delete_procedure", "delete_procedure_name",
                  TypedParameters(Keys, QStringLiteral("IN "), MyParameterType()),
                  T(QStringLiteral("DELETE FROM ")) + Table() + T(QStringLiteral(" WHERE ")) +
                      MyKeyParameterCondition(ProcedureNeedsKey("delete")));
  return std::make_unique<TDMLProcedureXSLTBuilder>(select, remove, add, update);
}

std::unique_ptr<TUpdatableViewXSLTBuilder> CreateFirebirdUpdatableViewXSLTBuilder() {
  // A view of one table is updatable by itself: only the triggers that forbid an operation.
  const QString view = ViewTemplate(Quoted(QStringLiteral("$view_name")), Table(), QStringLiteral(";\n"));
  // The performing texts are empty because the view passes changes on by itself. No auxiliary text
  // is needed, as each forbidding trigger creates its own exception.
  return std::make_unique<TUpdatableViewXSLTBuilder>(
      view, QString(), FbDisableTrigger("vg_crud.disable_insert_trigger", "INSERT"), QString(),
      FbDisableTrigger("vg_crud.disable_update_trigger", "UPDATE"), QString(),
      FbDisableTrigger("vg_crud.disable_delete_trigger", "DELETE"), QString());
}

// The output parameters of the select procedure carry the bare column names, so its INTO list
// marks them with a colon. SUSPEND hands out one row for each turn of the loop. All three lists
// use every column in table order.
std::unique_ptr<TDMLProcedureXSLTBuilder> CreateFirebirdDMLProcedureXSLTBuilder() {
  // A selectable procedure: its output parameters are the columns.
  const QString select =
      FbProcedure("vg_dml.select_procedure", "select_procedure_name", "SELECT",
                  T(QStringLiteral("\nRETURNS (")) +
                      Each(All, Column() + T(QStringLiteral(" ")) + FbColumnType()) + T(QStringLiteral(")")),
                  T(QStringLiteral("FOR SELECT ")) + Each(All, Column()) + T(QStringLiteral(" FROM ")) +
                      Table() + T(QStringLiteral("\n    INTO ")) +
                      Each(All, T(QStringLiteral(":")) + Column()) + T(QStringLiteral("\n  DO SUSPEND;")));
  // The closing semicolon is part of the body text, since FbBlock adds none. Parameters appear
  // bare in the head and with a colon in the VALUES list.
  const QString add = FbProcedure(
      "vg_dml.add_procedure", "add_procedure_name", "INSERT", FbParameters(Addable),
      T(QStringLiteral("INSERT INTO ")) + Table() + T(QStringLiteral(" (")) + Each(Addable, Column()) +
          T(QStringLiteral(")\n  VALUES (")) + Each(Addable, FbVariable()) + T(QStringLiteral(");")));
  // Stored columns are the parameters, the key among them for the condition. The colon is passed
  // as the qualifier, so a key id gives ("ID" = :"IN_ID") for a column ID.
  const QString update =
      FbProcedure("vg_dml.update_procedure", "update_procedure_name", "UPDATE", FbParameters(Stored),
                  T(QStringLiteral("UPDATE ")) + Table() + T(QStringLiteral(" SET ")) +
                      ProcedureSetList(Column() + T(QStringLiteral(" = ")) + FbVariable()) +
                      T(QStringLiteral("\n  WHERE ")) +
                      KeyParameterCondition(T(QStringLiteral(":")), ProcedureNeedsKey("update")) +
                      T(QStringLiteral(";")));
  // The key columns are the parameters, and the procedure receives the DELETE right on the table
  // through the grant that FbProcedure adds.
  const QString remove =
      FbProcedure("vg_dml.delete_procedure", "delete_procedure_name", "DELETE", FbParameters(Keys),
                  T(QStringLiteral("DELETE FROM ")) + Table() + T(QStringLiteral(" WHERE ")) +
                      KeyParameterCondition(T(QStringLiteral(":")), ProcedureNeedsKey("delete")) +
                      T(QStringLiteral(";")));
  return std::make_unique<TDMLProcedureXSLTBuilder>(select, remove, add, update);
}
