// Formatter options and the protocol of a formatter engine run.

#include "QStringPrinter.h"
#include "uCustomFormatterEngine.h"
#include "uSQLFormatterOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks that the options object starts, resets, clones and assigns as expected, that integers
// convert to format types, and that an engine run calls its hooks in a fixed order. The options
// tests change fields by hand and compare whole objects. The engine test uses a subclass that
// writes each hook call into one static list, which outlives the engine, so the list can still be
// read after destruction. That list is shared between engines and has to be cleared before a run
// is recorded.
TEST(SQLFormatterOptionsTest, StartResetCloneAndAssign) {
  TSQLFormatterOptions options(ctUpperCase, ctLowerCase, ctInitCap);
  EXPECT_EQ(options.KeyWordCaseType, ctUpperCase);
  EXPECT_EQ(options.IdentifierCaseType, ctLowerCase);
  EXPECT_EQ(options.FuncCallCaseType, ctInitCap);
  EXPECT_EQ(options.SelectFormatType, ctFormatAtList);
  EXPECT_EQ(options.InsertFormatType, ctFormatAtList);
  EXPECT_EQ(options.SelectColummLength, 80);
  EXPECT_EQ(options.InsertColummLength, 80);
  EXPECT_EQ(options.AndOperatorFormat, befAfterKeyword);
  EXPECT_EQ(options.OrOperatorFormat, befAfterKeyword);
  EXPECT_EQ(options.ComparsionOperatorFormat, cofUnchanged);

  // Reset leaves the AND, OR and comparison formats as they are.
  options.SelectFormatType = ctFormatAtColumm;
  options.InsertColummLength = 40;
  options.AndOperatorFormat = befBeforeKeyword;
  options.OrOperatorFormat = befUnchanged;
  options.ComparsionOperatorFormat = cofWhitespace;
  // Reset does not go back to the constructor arguments: the keyword case began as ctUpperCase and
  // becomes ctUnchanged, while the insert length goes from 40 back to 80.
  options.Reset();
  EXPECT_EQ(options.KeyWordCaseType, ctUnchanged);
  EXPECT_EQ(options.FuncCallCaseType, ctUnchanged);
  EXPECT_EQ(options.SelectFormatType, ctFormatAtList);
  EXPECT_EQ(options.InsertColummLength, 80);
  EXPECT_EQ(options.AndOperatorFormat, befBeforeKeyword);
  EXPECT_EQ(options.OrOperatorFormat, befUnchanged);
  EXPECT_EQ(options.ComparsionOperatorFormat, cofWhitespace);

  // Together with the three operator formats that survived Reset, these values move all ten fields
  // off their defaults, so a field missed by Clone or Assign shows up. The lengths 33 and 44
  // differ so that swapped ones are noticed too.
  options.KeyWordCaseType = ctLowerCase;
  options.IdentifierCaseType = ctInitCap;
  options.FuncCallCaseType = ctUpperCase;
  options.SelectFormatType = ctFormatAtLine;
  options.InsertFormatType = ctFormatAtColumm;
  options.SelectColummLength = 33;
  options.InsertColummLength = 44;
  const std::unique_ptr<TSQLFormatterOptions> clone = options.Clone();
  // Compares field by field. A new option has to be added here as well, or the clone and assign
  // checks will pass without looking at it.
  const auto same = [](const TSQLFormatterOptions& a, const TSQLFormatterOptions& b) {
    return a.KeyWordCaseType == b.KeyWordCaseType && a.IdentifierCaseType == b.IdentifierCaseType &&
           a.FuncCallCaseType == b.FuncCallCaseType && a.SelectFormatType == b.SelectFormatType &&
           a.InsertFormatType == b.InsertFormatType && a.InsertColummLength == b.InsertColummLength &&
           a.SelectColummLength == b.SelectColummLength && a.AndOperatorFormat == b.AndOperatorFormat &&
           a.OrOperatorFormat == b.OrOperatorFormat &&
           a.ComparsionOperatorFormat == b.ComparsionOperatorFormat;
  };
  EXPECT_TRUE(same(*clone, options));
  TSQLFormatterOptions assigned(ctUnchanged, ctUnchanged, ctUnchanged);
  assigned.Assign(&options);
  EXPECT_TRUE(same(assigned, options));

  // A source that is not an options object, or is null, raises EConvertError, and the target keeps
  // the values it had.
  TPersistent other;
  EXPECT_THROW(assigned.Assign(&other), EConvertError);
  EXPECT_THROW(assigned.Assign(nullptr), EConvertError);
  EXPECT_TRUE(same(assigned, options));
}

TEST(SQLFormatterOptionsTest, FormatTypeConversions) {
  TFormatType type = ctFormatAtList;
  EXPECT_TRUE(TryIntToFormatType(1, type));
  EXPECT_EQ(type, ctFormatAtLine);
  EXPECT_TRUE(TryIntToFormatType(2, type));
  EXPECT_EQ(type, ctFormatAtList);
  for (int bad : {3, -1, 255}) {
    // Set again on each pass because a failed conversion still writes ctFormatAtColumm; otherwise
    // the second and third passes would start with the expected value.
    type = ctFormatAtList;
    EXPECT_FALSE(TryIntToFormatType(bad, type)) << bad;
    EXPECT_EQ(type, ctFormatAtColumm);
  }
  // Here the caller's default is returned for a bad number, unlike the Try form, which leaves
  // ctFormatAtColumm. Zero is a valid number, so the next call ignores the default.
  EXPECT_EQ(IntToFormatType(3, ctFormatAtList), ctFormatAtList);
  EXPECT_EQ(IntToFormatType(0, ctFormatAtList), ctFormatAtColumm);

  TSQLFormatterOptions options(ctUnchanged, ctUnchanged, ctUnchanged);
  EXPECT_FALSE(IsSelectFormatAtColumn(options));
  // Only the insert format changes, so a predicate that read the other field would fail one of the
  // two checks.
  options.InsertFormatType = ctFormatAtColumm;
  EXPECT_TRUE(IsInsertFormatAtColumn(options));
  EXPECT_FALSE(IsSelectFormatAtColumn(options));
}

// An engine that records the steps of its runs.
class TRecordingEngine : public TCustomFormatterEngine {
  VG_CLASS(TRecordingEngine, TCustomFormatterEngine)
 public:
  // The engine keeps ownership; the pointer is good only while the engine lives.
  TSQLFormatterOptions* GetOptions() override { return &FOptions; }
  void AfterCreate() override { Steps().push_back("AfterCreate"); }
  void BeforeDestroy() override { Steps().push_back("BeforeDestroy"); }
  static std::vector<QString>& Steps() {
    static std::vector<QString> steps;
    return steps;
  }
  bool FailBegin = false;
  bool FailFormat = false;

 protected:
  void BeginFormat() override {
    // Recorded before the throw, so a run that fails here still leaves its entry in the list.
    Steps().push_back("BeginFormat");
    if (FailBegin) throw EAbort("begin");
  }
  void DoFormat(const QString& text, QString& result) override {
    Steps().push_back("DoFormat");
    if (FailFormat) throw EFormatterEngineError("Grammar failed");
    TCustomFormatterEngine::DoFormat(text, result);
  }
  void EndFormat() override { Steps().push_back("EndFormat"); }

 private:
  TSQLFormatterOptions FOptions{ctUnchanged, ctUnchanged, ctUnchanged};
};

TEST(CustomFormatterEngineTest, FormatBracketsTheRun) {
  auto& steps = TRecordingEngine::Steps();
  steps.clear();
  {
    // The inner block ends the engine's life before the steps are compared, which is what puts
    // BeforeDestroy in the list.
    TFormatterEnginePtr engine = NewFormatterEngine(TFormatterEngineClass::Of<TRecordingEngine>());
    // The cast is valid because the engine was requested by this very class; the failure flags are
    // not part of the base type.
    auto* recording = static_cast<TRecordingEngine*>(engine.get());
    QString result;
    engine->Format("select 1", result);
    EXPECT_EQ(result, "select 1");  // the base keeps the text

    recording->FailFormat = true;
    EXPECT_THROW(engine->Format("x", result), EFormatterEngineError);
    recording->FailFormat = false;
    recording->FailBegin = true;
    EXPECT_THROW(engine->Format("x", result), EAbort);
  }
  // The first two runs give three entries each, as EndFormat follows even when DoFormat throws.
  // The third gives only BeginFormat: when that hook throws, neither DoFormat nor EndFormat is
  // called.
  EXPECT_EQ(steps, std::vector<QString>({"AfterCreate", "BeginFormat", "DoFormat", "EndFormat", "BeginFormat",
                                         "DoFormat", "EndFormat", "BeginFormat", "BeforeDestroy"}));
}

}  // namespace
