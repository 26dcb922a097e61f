/*
 * Turns XSLT template texts into SQL scripts for a table. The table's description becomes a small
 * XML document, the template text is wrapped into a complete stylesheet together with shared
 * helper templates, and libxslt renders the two as plain text. GenerateUpdatableViewScript sits on
 * top of that: it validates the chosen operations and object names first, then joins the output of
 * one transformation per object. The holder classes keep the template texts and supply the names
 * by which the stylesheet calls them. The error handlers of libxml2 and libxslt are shared state,
 * replaced for the length of one transformation.
 */
#include "XSLTBuilders.h"

#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "MetaObject.h"
#include "uCoreExceptions.h"
#include "uException.h"

#include <QByteArray>
#include <QXmlStreamWriter>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <iterator>

// ---------------------------------------------------------------------------------------------------
// Holders

TViewDataManipulationAbility::TViewDataManipulationAbility(const QString& operation,
                                                           const QString& triggerTemplate,
                                                           const QString& disableTriggerTemplate)
    : FOperation(operation),
      FTriggerTemplate(triggerTemplate),
      FDisableTriggerTemplate(disableTriggerTemplate) {}

// For "insert" this gives "vg_crud.insert_trigger". The template text has to define an
// xsl:template of exactly this name, because the stylesheet's entry point calls it by name;
// otherwise the transformation fails.
QString TViewDataManipulationAbility::GetTriggerTemplateName() const {
  return QStringLiteral("vg_crud.%1_trigger").arg(FOperation);
}

// The counterpart for an operation left out of the view: "delete" gives
// "vg_crud.disable_delete_trigger".
QString TViewDataManipulationAbility::GetDisableTriggerTemplateName() const {
  return QStringLiteral("vg_crud.disable_%1_trigger").arg(FOperation);
}

// The templates come in pairs, the trigger that performs an operation and the one that forbids it.
// All parameters are strings, so a swapped pair still compiles. The operation word given here ends
// up in the template names and in the error messages.
TUpdatableViewXSLTBuilder::TUpdatableViewXSLTBuilder(
    const QString& viewTemplate, const QString& insertTrigger, const QString& disableInsertTrigger,
    const QString& updateTrigger, const QString& disableUpdateTrigger, const QString& deleteTrigger,
    const QString& disableDeleteTrigger, const QString& auxiliaryTemplate)
    : FViewTemplate(viewTemplate),
      FInsert(std::make_unique<TViewDataManipulationAbility>(QStringLiteral("insert"), insertTrigger,
                                                             disableInsertTrigger)),
      FUpdate(std::make_unique<TViewDataManipulationAbility>(QStringLiteral("update"), updateTrigger,
                                                             disableUpdateTrigger)),
      FDelete(std::make_unique<TViewDataManipulationAbility>(QStringLiteral("delete"), deleteTrigger,
                                                             disableDeleteTrigger)),
      FAuxiliaryTemplate(auxiliaryTemplate) {}

TDMLProcedureTransformation::TDMLProcedureTransformation(const QString& kind, const QString& templateText)
    : FTemplate(templateText), FKind(kind) {}

// The kind "add_procedure" gives "vg_dml.add_procedure", the name the template text must define.
QString TDMLProcedureTransformation::GetTemplateName() const {
  return QStringLiteral("vg_dml.") + FKind;
}

// The parameters run select, delete, add, update, while the slots below are filled by their index
// constants in another order. Callers must follow the parameter order, since the compiler cannot
// tell one template string from another.
TDMLProcedureXSLTBuilder::TDMLProcedureXSLTBuilder(const QString& selectTemplate,
                                                   const QString& deleteTemplate, const QString& addTemplate,
                                                   const QString& updateTemplate) {
  FTransformations[dpSelect] =
      std::make_unique<TDMLProcedureTransformation>(QStringLiteral("select_procedure"), selectTemplate);
  FTransformations[dpAdd] =
      std::make_unique<TDMLProcedureTransformation>(QStringLiteral("add_procedure"), addTemplate);
  FTransformations[dpDelete] =
      std::make_unique<TDMLProcedureTransformation>(QStringLiteral("delete_procedure"), deleteTemplate);
  FTransformations[dpUpdate] =
      std::make_unique<TDMLProcedureTransformation>(QStringLiteral("update_procedure"), updateTemplate);
}

// ---------------------------------------------------------------------------------------------------
// The table description

TXSLTTableInfo DescribeTableForXSLT(TMetaFieldContainer* table) {
  // A null table gives an empty description, and a missing field list gives one without columns.
  // Columns keep the order of the metadata list, which is the order a template sees them in.
  TXSLTTableInfo info;
  if (!table) return info;
  info.Name = table->GetName();
  table->GetSchemaName(info.Schema);
  TMetaObjectList* fields = table->GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMetaField*>(fields->GetItem(i));
    // Items of the list that are not fields are passed over, so the number of columns can be
    // smaller than the list's count.
    if (!field) continue;
    TXSLTFieldInfo column;
    column.Name = field->GetName();
    field->GetTypeText(column.DataType);
    column.Primary = field->IsPrimaryKey();
    column.Computed = field->IsComputed();
    column.AutoIncrement = field->IsAutoIncrement();
    info.Fields.push_back(column);
  }
  return info;
}

namespace {

// XML 1.0 carries no control character but tab, line feed and carriage return; a name holding one
// could not reach the template as it is.
void CheckXmlText(const QString& text, const char* what) {
  // The second argument says what the text is ("column name", "data type"), so that the message
  // points to the part of the table that cannot be used.
  for (QChar c : text)
    if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
      throw EConvertError(
          QStringLiteral("The %1 \"%2\" holds a control character and cannot be used in a template")
              .arg(QLatin1String(what), text));
}

// Makes a text fit to stand in element content or in an attribute in either kind of quotes. The
// XML parser undoes the escaping, so the template works with the original characters.
QString XmlEscaped(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (QChar c : text) {
    switch (c.unicode()) {
      case '&':
        result += u"&amp;";
        break;
      case '<':
        result += u"&lt;";
        break;
      case '>':
        result += u"&gt;";
        break;
      case '"':
        result += u"&quot;";
        break;
      case '\'':
        result += u"&apos;";
        break;
      default:
        result += c;
    }
  }
  return result;
}

// Looks for each reserved text anywhere inside the name, with case counting. Empty entries are
// skipped because every string contains the empty string, which would refuse all names.
void CheckReserved(const QString& text, const QStringList& reserved) {
  for (const QString& r : reserved)
    if (!r.isEmpty() && text.contains(r))
      throw EConvertError(
          QStringLiteral("The name \"%1\" holds \"%2\", which the generated text reserves").arg(text, r));
}

// Each "%s" in turn becomes the next name; names are not scanned again.
QString FillPlaceholders(const QString& text, const QStringList& names) {
  // With the names {"v_a", "tr_a"}, the text "%s on %s" becomes "tr_a"-free up to the second mark:
  // first "v_a", then " on ", then "tr_a". A placeholder beyond the last name becomes empty text,
  // and surplus names are ignored.
  QString result;
  qsizetype from = 0;
  int next = 0;
  for (;;) {
    const qsizetype at = text.indexOf(u"%s", from);
    if (at < 0) break;
    result += text.mid(from, at - from);
    result += next < names.size() ? XmlEscaped(names[next]) : QString();
    ++next;
    // The search goes on in the template text behind the placeholder, not in the result, so a name
    // that itself contains "%s" stays as it is.
    from = at + 2;
  }
  result += text.mid(from);
  return result;
}

// Starts the message of the refuse helper, telling a refusal from libxslt's own reports.
const QString RefusalMark = QStringLiteral("vg.refused:");

// The helper templates every template text may call.
QString HelperTemplates(const TXSLTQuoting& quoting) {
  // The pattern is cut around its first "%ColumnName%", which is 12 characters long.
  // "p_%ColumnName%_in" gives the prefix "p_" and the suffix "_in", so the column id becomes
  // p_id_in. A pattern without the placeholder is used whole as the prefix, and the column name
  // follows it.
  const QString pattern = quoting.ParameterNamePattern;
  const qsizetype at = pattern.indexOf(u"%ColumnName%");
  const QString prefix = at < 0 ? pattern : pattern.left(at);
  const QString suffix = at < 0 ? QString() : pattern.mid(at + 12);
  // quote_name doubles the right quote character inside a name before it adds the quotes: with [
  // and ], the name a]b becomes [a]]b]. The doubling is recursive because XSLT 1.0 has no replace
  // function. qualified_name leaves out the schema and its dot when the schema is empty.
  // table_name reads the attributes of the current node, so it has to be called while the table
  // element is current. refuse stops the transformation with a marked message that RaiseXsltError
  // recognises.
  QString text = QStringLiteral(R"XSL(
<xsl:variable name="left_quote_char">%1</xsl:variable>
<xsl:variable name="right_quote_char">%2</xsl:variable>
<xsl:template name="vg.double">
  <xsl:param name="text"/>
  <xsl:param name="char"/>
  <xsl:choose>
    <xsl:when test="string-length($char) &gt; 0 and contains($text, $char)">
      <xsl:value-of select="substring-before($text, $char)"/>
      <xsl:value-of select="$char"/>
      <xsl:value-of select="$char"/>
      <xsl:call-template name="vg.double">
        <xsl:with-param name="text" select="substring-after($text, $char)"/>
        <xsl:with-param name="char" select="$char"/>
      </xsl:call-template>
    </xsl:when>
    <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
  </xsl:choose>
</xsl:template>
<xsl:template name="quote_name">
  <xsl:param name="name"/>
  <xsl:param name="left" select="string($left_quote_char)"/>
  <xsl:param name="right" select="string($right_quote_char)"/>
  <xsl:value-of select="$left"/>
  <xsl:call-template name="vg.double">
    <xsl:with-param name="text" select="$name"/>
    <xsl:with-param name="char" select="$right"/>
  </xsl:call-template>
  <xsl:value-of select="$right"/>
</xsl:template>
<xsl:template name="qualified_name">
  <xsl:param name="schema"/>
  <xsl:param name="name"/>
  <xsl:if test="string-length($schema) &gt; 0">
    <xsl:call-template name="quote_name"><xsl:with-param name="name" select="$schema"/></xsl:call-template>
    <xsl:text>.</xsl:text>
  </xsl:if>
  <xsl:call-template name="quote_name"><xsl:with-param name="name" select="$name"/></xsl:call-template>
</xsl:template>
<xsl:template name="table_name">
  <xsl:call-template name="qualified_name">
    <xsl:with-param name="schema" select="@schema"/>
    <xsl:with-param name="name" select="@name"/>
  </xsl:call-template>
</xsl:template>
<xsl:template name="refuse">
  <xsl:param name="message"/>
  <xsl:message terminate="yes">%5<xsl:value-of select="$message"/></xsl:message>
</xsl:template>
<xsl:template name="parameter_name">
  <xsl:param name="field_name"/>
  <xsl:param name="left_quote_char" select="string($left_quote_char)"/>
  <xsl:param name="right_quote_char" select="string($right_quote_char)"/>
  <xsl:call-template name="quote_name">
    <xsl:with-param name="name" select="concat('%3', $field_name, '%4')"/>
    <xsl:with-param name="left" select="$left_quote_char"/>
    <xsl:with-param name="right" select="$right_quote_char"/>
  </xsl:call-template>
</xsl:template>
)XSL");
  // The pattern's parts sit in XPath string literals: an apostrophe cannot, so it is refused.
  if (prefix.contains(u'\'') || suffix.contains(u'\''))
    throw EConvertError(QStringLiteral("The parameter name pattern \"%1\" holds an apostrophe").arg(pattern));
  // One arg call with all five values replaces the markers in a single pass, so a "%2" inside a
  // quote character or pattern is not filled in again. Escaping does not rescue an apostrophe in
  // the pattern, because the XML parser turns it back before XPath reads the literal.
  return text.arg(XmlEscaped(QString(quoting.Left)), XmlEscaped(QString(quoting.Right)), XmlEscaped(prefix),
                  XmlEscaped(suffix), RefusalMark);
}

// Collects libxml2's and libxslt's messages while a transformation runs.
struct TXsltErrors {
  // The libraries may report one message in several calls, so the pieces are appended without a
  // separator.
  QString Text;
  static void Collect(void* context, const char* format, ...) {
    // A single piece is cut at 1023 bytes; vsnprintf keeps the last byte of the buffer for the
    // terminator.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    static_cast<TXsltErrors*>(context)->Text += QString::fromUtf8(buffer);
  }
};

// Installs the collector for both libraries and takes it out again on each way out of the scope,
// exceptions included. Without that, the libraries would keep a pointer to a collector that no
// longer exists.
class TErrorScope {
 public:
  explicit TErrorScope(TXsltErrors* errors) {
    xmlSetGenericErrorFunc(errors, &TXsltErrors::Collect);
    xsltSetGenericErrorFunc(errors, &TXsltErrors::Collect);
  }
  ~TErrorScope() {
    // A null handler brings back the library's default, not the handler that was set before the
    // scope. Scopes therefore do not nest: the end of an inner one also ends the collecting of the
    // outer one.
    xmlSetGenericErrorFunc(nullptr, nullptr);
    xsltSetGenericErrorFunc(nullptr, nullptr);
  }
};

// Does not return, so callers must have released their libxml2 and libxslt objects before. A
// refusal by the template becomes EInvalidArgument, any other report EConvertError with the
// template's name.
[[noreturn]] void RaiseXsltError(const QString& templateName, const TXsltErrors& errors) {
  // A template that refuses the table says why: that is the whole message.
  const qsizetype mark = errors.Text.indexOf(RefusalMark);
  if (mark >= 0) {
    // The message runs from behind the mark to the end of its line: "vg.refused:No key" followed
    // by a line feed and further reports gives just "No key". Without a line feed the rest of the
    // text is taken.
    const qsizetype from = mark + RefusalMark.size();
    const qsizetype end = errors.Text.indexOf(u'\n', from);
    throw EInvalidArgument(errors.Text.mid(from, end < 0 ? -1 : end - from).trimmed());
  }
  throw EConvertError(
      QStringLiteral("The template \"%1\" failed: %2").arg(templateName, errors.Text.trimmed()));
}

// No network, no DTD loading, no entity substitution: nothing outside the given text is read.
constexpr int SafeParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA;

}  // namespace

// The document has a table element with the attributes name and schema, and in it a fields element
// with one field element per column. Template texts address these names, so renaming one here
// breaks the templates that read it.
QByteArray BuildXSLTTableXml(const TXSLTTableInfo& table) {
  QByteArray xml;
  QXmlStreamWriter writer(&xml);
  // Texts from the metadata go through this lambda, which refuses control characters before they
  // are written; the writer itself does the escaping.
  const auto attribute = [&writer](const char* name, const QString& value, const char* what) {
    CheckXmlText(value, what);
    writer.writeAttribute(QLatin1String(name), value);
  };
  writer.writeStartDocument();
  writer.writeStartElement(QStringLiteral("table"));
  attribute("name", table.Name, "table name");
  attribute("schema", table.Schema, "schema name");
  // The attribute is left out when there is no function name, so a template can test for its
  // presence.
  if (!table.Function.isEmpty()) attribute("function", table.Function, "function name");
  writer.writeStartElement(QStringLiteral("fields"));
  for (const TXSLTFieldInfo& field : table.Fields) {
    writer.writeStartElement(QStringLiteral("field"));
    attribute("name", field.Name, "column name");
    attribute("datatype", field.DataType, "data type");
    // A flag is written only when it is set. Templates can test whether the attribute exists;
    // there is no "false" value to compare with.
    if (field.Primary) writer.writeAttribute(QStringLiteral("primary"), QStringLiteral("true"));
    if (field.Computed) writer.writeAttribute(QStringLiteral("computed"), QStringLiteral("true"));
    if (field.AutoIncrement) writer.writeAttribute(QStringLiteral("autoincrement"), QStringLiteral("true"));
    writer.writeEndElement();
  }
  writer.writeEndElement();
  writer.writeEndElement();
  writer.writeEndDocument();
  return xml;
}

// Renders one template. The names fill the "%s" placeholders of the template text, while the table
// reaches it as XML input. The reserved texts are refused in the names and in the table, schema,
// function and column names. The result has CR LF line ends.
QString ApplyXSLTTemplate(const QString& templateText, const QString& templateName, const QStringList& names,
                          const TXSLTTableInfo& table, const TXSLTQuoting& quoting,
                          const QStringList& reserved) {
  for (const QString& name : names) {
    CheckXmlText(name, "name");
    CheckReserved(name, reserved);
  }
  CheckReserved(table.Name, reserved);
  CheckReserved(table.Schema, reserved);
  CheckReserved(table.Function, reserved);
  for (const TXSLTFieldInfo& field : table.Fields) CheckReserved(field.Name, reserved);
  // This can still throw for a control character, so it runs before the first libxml2 object
  // exists and nothing has to be released.
  const QByteArray input = BuildXSLTTableXml(table);
  // The entry template makes the table element the current node through for-each and then calls
  // the template by name, so template texts can write @name or fields/field directly. The text
  // output method writes names without XML escaping, as SQL needs them.
  const QByteArray stylesheet =
      (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                      "<xsl:output method=\"text\" encoding=\"UTF-8\"/>\n"
                      "<xsl:template match=\"/\"><xsl:for-each select=\"table\"><xsl:call-template name=\"") +
       XmlEscaped(templateName) + QStringLiteral("\"/></xsl:for-each></xsl:template>\n") +
       HelperTemplates(quoting) + FillPlaceholders(templateText, names) +
       QStringLiteral("\n</xsl:stylesheet>\n"))
          .toUtf8();

  // The collector is declared before the scope and so destroyed after it: the handlers are removed
  // while the collector still exists.
  TXsltErrors errors;
  TErrorScope scope(&errors);
  xmlDocPtr styleDoc = xmlReadMemory(stylesheet.constData(), int(stylesheet.size()), "template.xsl", "UTF-8",
                                     SafeParseOptions);
  if (!styleDoc) RaiseXsltError(templateName, errors);
  // The stylesheet takes the document over, also when parsing it fails.
  xsltStylesheetPtr style = xsltParseStylesheetDoc(styleDoc);
  // A stylesheet can come back with its error count set, and that counts as a failure too. Freeing
  // a stylesheet also frees its document, so the document is freed on its own only when no
  // stylesheet was made.
  if (!style || style->errors > 0) {
    if (style)
      xsltFreeStylesheet(style);
    else
      xmlFreeDoc(styleDoc);
    RaiseXsltError(templateName, errors);
  }
  xmlDocPtr inputDoc =
      xmlReadMemory(input.constData(), int(input.size()), "table.xml", "UTF-8", SafeParseOptions);
  if (!inputDoc) {
    // The style document belongs to the stylesheet by now and goes with it.
    xsltFreeStylesheet(style);
    RaiseXsltError(templateName, errors);
  }
  // The parse options cover only the two texts parsed here. What a template asks for while it
  // runs, such as document() or an extension element that writes a file, is governed by these
  // preferences.
  xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_FILE, xsltSecurityForbid);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
  xsltTransformContextPtr context = xsltNewTransformContext(style, inputDoc);
  xmlDocPtr result = nullptr;
  if (context) {
    // The preferences must be attached before the stylesheet is applied. The context keeps only a
    // pointer to them, so they are freed after it, further down.
    xsltSetCtxtSecurityPrefs(prefs, context);
    context->xinclude = 0;
    // An xsl:message lands in the collected text even when it does not terminate, so a template
    // cannot use one for mere remarks without failing.
    result = xsltApplyStylesheetUser(style, inputDoc, nullptr, nullptr, nullptr, context);
  }
  // A refused read (document()) only reports itself and goes on with nothing: any report fails the
  // transformation, so no template runs on with a part of its input silently missing.
  const bool failed = !context || !result || context->state != XSLT_STATE_OK || !errors.Text.isEmpty();
  QString text;
  if (!failed) {
    // An empty result leaves the buffer null and the text empty, which is not an error.
    // Serialising needs the stylesheet, because the output method and encoding are declared there.
    xmlChar* buffer = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&buffer, &length, result, style) == 0 && buffer)
      text = QString::fromUtf8(reinterpret_cast<const char*>(buffer), length);
    xmlFree(buffer);
  }
  // The objects are released before the failure is raised, because RaiseXsltError throws and
  // nothing here frees them automatically. The context goes before the preferences, the input and
  // the stylesheet it refers to.
  if (result) xmlFreeDoc(result);
  if (context) xsltFreeTransformContext(context);
  xsltFreeSecurityPrefs(prefs);
  xmlFreeDoc(inputDoc);
  xsltFreeStylesheet(style);
  if (failed) RaiseXsltError(templateName, errors);
  // Line ends are first brought down to a single LF, then widened. Without the first step an
  // existing CR LF would become CR CR LF.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return text;
}

// ---------------------------------------------------------------------------------------------------
// Updatable views

void TUpdatableViewOptions::SetDefaults(bool upperCase) {
  // All operations are chosen at first. For the table Orders the names come out as v_Orders and
  // tr_bi_Orders, or V_Orders and TR_BI_Orders in upper case.
  Insert = Update = Delete = true;
  const auto name = [upperCase](const char* prefix) {
    const QString text = QString::fromLatin1(prefix);
    // Only the prefix is put in upper case. The placeholder must keep its spelling, since
    // ExpandName looks for it with case counting.
    return (upperCase ? text.toUpper() : text) + QStringLiteral("%TableName%");
  };
  ViewNameTemplate = name("v_");
  InsertTriggerNameTemplate = name("tr_bi_");
  UpdateTriggerNameTemplate = name("tr_bu_");
  DeleteTriggerNameTemplate = name("tr_bd_");
}

// Replaces each occurrence of the placeholder. A template without one gives the same name for
// every table.
QString TUpdatableViewOptions::ExpandName(const QString& nameTemplate, const QString& tableName) {
  QString name = nameTemplate;
  return name.replace(QStringLiteral("%TableName%"), tableName);
}

namespace {

// The name as the server tells names apart: cut to its length limit (never inside a character),
// ASCII letters folded where case does not count.
QByteArray ServerNameKey(const TUpdatableViewXSLTBuilder& builder, const QString& name) {
  // The limit counts bytes of UTF-8, not characters. With a limit of 3, "abé" takes 4 bytes and
  // the cut would fall inside the last character, so it moves back to 2 and leaves "ab". A limit
  // of 0 or less means no cutting.
  QByteArray key = name.toUtf8();
  const int limit = builder.GetNameByteLimit();
  if (limit > 0 && key.size() > limit) {
    qsizetype cut = limit;
    while (cut > 0 && (uchar(key[cut]) & 0xC0) == 0x80) --cut;
    key.truncate(cut);
  }
  return builder.GetNamesIgnoreCase() ? key.toLower() : key;
}

}  // namespace

// Returns the view, then the helper function if one is needed, then the triggers, as one script.
// Any failure throws, so the caller does not get a partial script. The table is taken by value
// because a function name may be filled in below.
QString GenerateUpdatableViewScript(const TUpdatableViewXSLTBuilder& builder, const TUpdatableViewOptions& options,
                                    TXSLTTableInfo table, const TXSLTQuoting& quoting, const QStringList& reserved) {
  if (builder.GetViewTemplate().isEmpty())
    throw EOperationNotImplemented(
        QStringLiteral("Updatable views of the table \"%1\" cannot be generated for this server")
            .arg(table.Name));
  // The name is trimmed before the test, so a template of nothing but blanks counts as having no
  // name.
  const QString view = TUpdatableViewOptions::ExpandName(options.ViewNameTemplate, table.Name).trimmed();
  if (view.isEmpty()) throw EInvalidArgument(QStringLiteral("The updatable view of %1 has no name").arg(table.Name));
  // One operation with the user's choice. Text() is the template that the choice calls for; when
  // it is empty, the operation needs no object of its own and the loops below pass over it.
  struct TStep {
    TViewDataManipulationAbility* Ability;
    bool Chosen;
    QString NameTemplate;
    const QString& Text() const {
      return Chosen ? Ability->GetTriggerTemplate() : Ability->GetDisableTriggerTemplate();
    }
  };
  const TStep steps[] = {{builder.GetInsertAbility(), options.Insert, options.InsertTriggerNameTemplate},
                         {builder.GetUpdateAbility(), options.Update, options.UpdateTriggerNameTemplate},
                         {builder.GetDeleteAbility(), options.Delete, options.DeleteTriggerNameTemplate}};

  // An operation left out is kept from the view by the object that forbids it, or, where the
  // server routes operations through triggers, by the missing trigger. Where the server's view
  // performs it by itself and nothing forbids it, the script would claim a restriction it does
  // not make: only a view that takes no change at all can be had there.
  QStringList unguarded;
  // Suppose DELETE is left out and has neither template: it becomes unguarded. If INSERT is still
  // chosen, the request is refused. If nothing is chosen and the builder has a read-only view
  // template, that template is used instead.
  for (const TStep& step : steps)
    if (!step.Chosen && step.Ability->GetTriggerTemplate().isEmpty() &&
        step.Ability->GetDisableTriggerTemplate().isEmpty())
      unguarded << step.Ability->GetOperation().toUpper();
  const bool noneChosen = !options.Insert && !options.Update && !options.Delete;
  const bool readOnly = !unguarded.isEmpty() && noneChosen && !builder.GetReadOnlyViewTemplate().isEmpty();
  if (!unguarded.isEmpty() && !readOnly)
    throw EInvalidArgument(
        QStringLiteral(
            "The view \"%1\" cannot forbid %2: this server lets a view of one table take it and has "
            "nothing that forbids a single operation. Choose every operation%3.")
            .arg(view, unguarded.join(QStringLiteral(" and ")),
                 builder.GetReadOnlyViewTemplate().isEmpty()
                     ? QString()
                     : QStringLiteral(", or none for a read-only view")));

  // The names of the objects made, each checked before anything is generated: two the server
  // would take for one would replace each other (or fail half-way through the script).
  QString names[std::size(steps)];
  // Slots of operations without an object stay empty, and the comparison below relies on that to
  // skip them.
  for (size_t i = 0; i < std::size(steps); ++i) {
    if (steps[i].Text().isEmpty()) continue;
    names[i] = TUpdatableViewOptions::ExpandName(steps[i].NameTemplate, table.Name).trimmed();
    if (names[i].isEmpty())
      throw EInvalidArgument(QStringLiteral("The %1 trigger of the updatable view %2 has no name")
                                 .arg(steps[i].Ability->GetOperation(), view));
    // Compares with the earlier names only, so each pair is met once. With a limit of 15 bytes,
    // customer_orders_insert and customer_orders_update both shorten to customer_orders and are
    // refused, although the names as typed differ.
    for (size_t j = 0; j < i; ++j) {
      if (names[j].isEmpty() || ServerNameKey(builder, names[j]) != ServerNameKey(builder, names[i]))
        continue;
      throw EInvalidArgument(
          QStringLiteral("The %1 and %2 triggers of the view \"%3\" would both be named \"%4\"%5; give them "
                         "different names.")
              .arg(steps[j].Ability->GetOperation(), steps[i].Ability->GetOperation(), view, names[j],
                   names[j] == names[i]
                       ? QString()
                       : QStringLiteral(" (the server takes \"%1\" for the same name)").arg(names[i])));
    }
  }

  // True when at least one operation left out has a template that forbids it. Only then is the
  // auxiliary function generated.
  bool forbids = false;
  for (const TStep& step : steps)
    if (!step.Chosen && !step.Ability->GetDisableTriggerTemplate().isEmpty()) forbids = true;
  // Filled in before the first transformation, so the function template and the triggers read the
  // same name from the function attribute. A name given by the caller is kept.
  if (table.Function.isEmpty()) table.Function = view + QStringLiteral("_forbid");

  QString script =
      readOnly ? ApplyXSLTTemplate(builder.GetReadOnlyViewTemplate(),
                                   QStringLiteral("vg_crud.read_only_view"), {view}, table, quoting, reserved)
               : ApplyXSLTTemplate(builder.GetViewTemplate(), QStringLiteral("vg_crud.view"), {view}, table,
                                   quoting, reserved);
  // The function comes ahead of the triggers so that they can refer to an existing object. Its
  // name list is empty: the template takes the name from the table element, and a "%s" in it would
  // become empty text.
  if (forbids && !builder.GetAuxiliaryTemplate().isEmpty())
    script += ApplyXSLTTemplate(builder.GetAuxiliaryTemplate(), QStringLiteral("vg_crud.function"), {}, table,
                                quoting, reserved);
  for (size_t i = 0; i < std::size(steps); ++i) {
    const TStep& step = steps[i];
    if (step.Text().isEmpty()) continue;
    const QString templateName =
        step.Chosen ? step.Ability->GetTriggerTemplateName() : step.Ability->GetDisableTriggerTemplateName();
    // In a trigger template the first "%s" is the view and the second the trigger's name.
    script += ApplyXSLTTemplate(step.Text(), templateName, {view, names[i]}, table, quoting, reserved);
  }
  return script;
}
