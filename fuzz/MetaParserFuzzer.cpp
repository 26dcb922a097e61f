// The metadata text parser over any text in every dialect and every named grammar: it reads a
// description or a tree, or refuses the text with its own error naming the position; any other
// error, or a position outside the text, is a finding. The first byte chooses: below 128 the
// dialect's description reader, from 128 on a grammar by name; the rest is the text as UTF-8.

#include "FuzzSupport.h"
#include "MetaDefinitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] >= 128) {
    static const QStringList names = MetaGrammarNames();
    const QString name = names[(data[0] - 128) % names.size()];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TMetaParser parser;
    if (!parser.LoadGrammar(name + QStringLiteral("_GRAMMAR"))) FuzzFailure("a listed grammar does not load");
    try {
      const std::unique_ptr<TMetaReduction> root = parser.ParseText(text);
      QString found;
      FindRuleText(root.get(), QStringLiteral("<Parameter Name>"), found);
      int position = 0;
      int length = 0;
      FindRulePosition(root.get(), QStringLiteral("<Type>"), position, length);
      if (length > 0 && (position < 1 || position - 1 + length > text.size()))
        FuzzFailure("rule position outside the text");
      ForEachRule(
          root.get(), QStringLiteral("<Parameters>"), [](const TMetaReduction*) {},
          QStringLiteral("<Parameter>"));
    } catch (const EMetaTextError& e) {
      if (e.Position() < 0 || e.Position() > text.size()) FuzzFailure("error position outside the text");
    }
    return 0;
  }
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
