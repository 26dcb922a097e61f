#pragma once
// The command-line language's lower half: the option table and the tokenizer that turns the
// process arguments into an ordered list of name/value pairs, which the options object then reads
// (uDataComparerCommandLineOptions).
//
// Contract of the tokenizer (users' batch files rely on it, so it is kept exactly):
// - An argument that begins with "-" is an option. Its name is the rest after the first dash,
//   matched exactly (letter case counts) against the long and the short names of the table; the
//   pair carries the long name, or an empty name when nothing matches ("--log" matches nothing).
// - The argument after an option, when it does not begin with "-", is that option's value, also
//   after a switch: "-ignore_case p.db2pcp" gives the switch the value and leaves no project.
// - Any other argument is a bare word: a pair with an empty name and the word as its value.
// - An empty argument counts as not beginning with "-".
// The tokenizer never fails.
//
// Threads: plain values. Secrets: none (file names only).
//
// Usage:
//   TParameterInfos table;
//   TDataComparerCommandLineOptions::FillOptionTable(table);
//   TProgramParametersSuite parameters(table, ProcessArguments(argc, argv));
//   options.ReadFrom(parameters.GetParameters());

#include "uObject.h"
#include "uPropertySuite.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct TParameterInfo {
  QString LongName;
  QString ShortName;
};
using TParameterInfos = std::vector<TParameterInfo>;

// The tokenized arguments of one command line.
class TProgramParametersSuite : public TObject {
  VG_CLASS(TProgramParametersSuite, TObject)
 public:
  // Tokenizes the arguments (the program path excluded) against the option table.
  TProgramParametersSuite(const TParameterInfos& options, const QStringList& arguments);
  ~TProgramParametersSuite() override;

  // The pairs in argument order; names may repeat, an empty name carries a bare word or the value
  // of an unknown option.
  TPropertySuite* GetParameters() const { return FParameters.get(); }

 private:
  std::unique_ptr<TPropertySuite> FParameters;
};

// The process arguments 1 to the last (the program path excluded), decoded from the locale's
// encoding as the shell handed them over. Usable before an application object exists.
QStringList ProcessArguments(int argc, const char* const* argv);

// The long name of the first table entry whose long or short name equals the name exactly
// (letter case counts); empty when none does.
QString FindLongOptionName(const QString& name, const TParameterInfos& options);
// The item with its first "-" removed (only the first occurrence).
QString StripOptionDash(const QString& item);
// Appends the pairs of the arguments to the suite (the rules above).
void TokenizeParameters(const QStringList& arguments, const TParameterInfos& options, TPropertySuite* suite);
