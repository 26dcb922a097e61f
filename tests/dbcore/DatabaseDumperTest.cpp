// The dump utility's options become its arguments: each option's command-line form, the command
// line shown to the user (a utility path with a blank quoted) and the argument vector the process
// is started with (values as they are, never quoted for a shell).

#include <gtest/gtest.h>

#include "DatabaseDumper.h"

namespace {

// A concrete dumper with fixed answers for what the base class leaves open, so the expected
// strings below depend only on how the base joins and quotes the parts. The utility path holds a
// blank on purpose: it makes the quoting in the command line visible.
class TTestDumper : public TCustomDatabaseDumper {
 public:
  std::unique_ptr<TCustomDumpOptions> CreateOptions() override {
    return std::make_unique<TCustomDumpOptions>();
  }
  // Supported modes form a bit set with one bit per mode, indexed by the mode's ordinal; here a
  // single bit is set.
  unsigned GetSupportedExportModes() override { return 1u << emTables; }
  QString GetUtilityFileName() override { return QStringLiteral("/opt/my tools/dump"); }
  QStringList GetOutputFileArguments() override {
    // The name is read from the options at call time, so a file name set after Initialize still
    // reaches the argument.
    return {QStringLiteral("--file=") + GetOptions()->OutputFileName};
  }
  QStringList GetConnectionArguments() override { return {QStringLiteral("--host=h")}; }
};

TEST(DatabaseDumperTest, EachOptionTakesItsCommandLineForm) {
  TTestDumper dumper;
  dumper.Initialize();
  struct Case {
    bool enabled, checked, quote, valueOnly;
    const char* value;
    const char* expected;
  };
  // The rows fix the precedence. A disabled option gives nothing even when checked and filled; an
  // enabled one needs a check mark or a value. Quoting wraps the value in single quotes and
  // doubles an inner one, so it's becomes 'it''s', and a value-only option drops the --opt= part.
  const Case cases[] = {
      {false, true, false, false, "v", ""},
      {true, false, false, false, "", ""},
      {true, true, false, false, "", "--opt"},
      {true, false, false, false, "v 1", "--opt=v 1"},
      {true, false, true, false, "it's", "--opt='it''s'"},
      {true, false, true, true, "x", "'x'"},
  };
  for (const Case& c : cases) {
    TDumpOption option;
    option.Name = QStringLiteral("opt");
    option.Enabled = c.enabled;
    option.Checked = c.checked;
    option.QuoteValue = c.quote;
    option.ValueOnly = c.valueOnly;
    option.Value = QString::fromUtf8(c.value);
    EXPECT_EQ(dumper.FormatOption(option), QString::fromUtf8(c.expected)) << c.expected;
  }
}

TEST(DatabaseDumperTest, TheCommandLineAndTheArgumentVector) {
  TTestDumper dumper;
  dumper.Initialize();
  EXPECT_EQ(dumper.GetUtilityPath(), u"/opt/my tools/dump");
  dumper.GetOptions()->OutputFileName = QStringLiteral("out.sql");
  TDumpOptionsCollection* options = dumper.GetOptions()->GetOptions();
  TDumpOption* a =
      AddDumpOption(options, 1, QStringLiteral("table"), QStringLiteral("A table"), QString(), 1);
  a->Enabled = true;
  a->QuoteValue = true;
  // The apostrophe tells the two outputs apart: the displayed text doubles it inside quotes, while
  // the argument vector must carry it unchanged.
  a->Value = QStringLiteral("it's");
  TDumpOption* b =
      AddDumpOption(options, 2, QStringLiteral("no-owner"), QStringLiteral("No owner."), QString(), 0);
  b->Enabled = b->Checked = true;
  // Enabled but neither checked nor given a value, so this option must be missing from all three
  // results below.
  AddDumpOption(options, 3, QStringLiteral("unused"), QString(), QStringLiteral("x,y"), 1)->Enabled = true;
  // A description without a final full stop gets one, and one that already ends with it is not
  // given a second.
  EXPECT_EQ(a->Description, u"A table.");
  EXPECT_EQ(b->Description, u"No owner.");
  EXPECT_EQ(dumper.GetOptionArguments(), u"--table='it''s' --no-owner");
  EXPECT_EQ(dumper.GetCommandLine(),
            u"\"/opt/my tools/dump\" --host=h --table='it''s' --no-owner --file=out.sql");
  EXPECT_EQ(dumper.GetArgumentList(),
            QStringList({"--host=h", "--table=it's", "--no-owner", "--file=out.sql"}));
  // A path without a blank is shown bare, unlike the quoted one above.
  dumper.SetUtilityPath(QStringLiteral("/usr/bin/dump"));
  EXPECT_EQ(dumper.GetExecutableText(), u"/usr/bin/dump");
}

TEST(DatabaseDumperTest, EditorKindsModeNamesAndJoins) {
  // The same option is filled step by step, so the later checks show precedence: value choices win
  // over the value kind (3 instead of 2), and an explicit editor kind wins over both.
  TDumpOption option;
  EXPECT_EQ(GetOptionEditorKind(option), 1);
  option.ValueKind = 1;
  EXPECT_EQ(GetOptionEditorKind(option), 2);
  option.ValueChoices = QStringLiteral("a,b");
  EXPECT_EQ(GetOptionEditorKind(option), 3);
  option.EditorKind = 5;
  EXPECT_EQ(GetOptionEditorKind(option), 5);
  EXPECT_EQ(InvalidExportModeMessage(4), u"Invalid export mode 4 - \"Tables\".");
  // Empty items vanish together with their separator or prefix, so no doubled comma and no bare
  // --table= appears.
  EXPECT_EQ(TCustomDatabaseDumper::JoinNonEmpty({"a", "", "b"}, u','), u"a,b");
  EXPECT_EQ(TCustomDatabaseDumper::JoinWithPrefix(QStringLiteral("--table="), {"a", "", "b"}),
            QStringList({"--table=a", "--table=b"}));
}

}  // namespace
