// The metadata text parser over any text in every dialect: it reads a description or refuses the
// text with its own error naming the position; any other error, or a position outside the text,
// is a finding. The first byte chooses the dialect, the rest is the text as UTF-8.

#include "FuzzSupport.h"
#include "MetaDefinitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const TMetaDialect dialects[] = {TMetaDialect::SQLite, TMetaDialect::PostgreSQL, TMetaDialect::MySQL,
                                          TMetaDialect::Firebird};
  const TMetaDialect dialect = dialects[data[0] % 4];
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  try {
    const TMetaDefinition definition = ReadMetaDefinition(text, dialect);
    MetaDefinitionText(definition);
  } catch (const EMetaTextError& e) {
    if (e.Position() < 0 || e.Position() > text.size()) FuzzFailure("error position outside the text");
  }
  // The quiet form and the tree searches on the trimmed tree.
  TMetaParser parser(dialect);
  parser.Parse(text, [](const TMetaReduction* root) {
    QString found;
    FindRuleText(root, QStringLiteral("<field_name>"), found);
    int position = 0;
    int length = 0;
    FindRulePosition(root, QStringLiteral("<table_name>"), position, length);
    ForEachRule(
        root, QStringLiteral("<table_elements>"), [](const TMetaReduction*) {}, QStringLiteral("<column>"));
  });
  return 0;
}
