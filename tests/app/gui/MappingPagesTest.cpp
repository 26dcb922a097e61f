// The mapping page and the pair filter dialog over real sides: tables of a SQLite file as the
// source, tables of the DB2 stand-in as the target. Choosing a source table in the pairs grid maps
// its columns, the warnings column reads "OK" or the texts of the warning codes, a key of kinds the
// two servers order differently is a critical error of its pair, the confirmations can be turned
// off, and a filter is checked on its own server in one statement and a transaction rolled back.
#include "ComparerEnvironments.h"
#include "ComparerSides.h"
#include "DBASynMemo.h"
#include "MappingSettings.h"
#include "PromptService.h"
#include "fruColumnMappings.h"
#include "fruCoreGridPresentation.h"
#include "fruDataComparisonMappings.h"
#include "fruTableMappings.h"
#include "fuComparisonPairDataFilter.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QTableView>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

const char* const kSQLiteSource =
    "CREATE TABLE ORDERS (ID INTEGER NOT NULL PRIMARY KEY, Name VARCHAR(20), NOTE VARCHAR(20));"
    "INSERT INTO ORDERS VALUES (1, 'one', 'x');"
    "INSERT INTO ORDERS VALUES (2, 'two', NULL);"
    "CREATE TABLE CODES (CODE VARCHAR(10) NOT NULL PRIMARY KEY, LABEL VARCHAR(20));"
    "INSERT INTO CODES VALUES ('10', 'ten');";

const QStringList kDB2Target = {
    QStringLiteral("CREATE TABLE \"ORDERS\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"NAME\" VARCHAR(10),"
                   " \"NOTE\" VARCHAR(20) NOT NULL, \"EXTRA\" INTEGER)"),
    QStringLiteral("CREATE TABLE \"CODES\" (\"CODE\" INTEGER NOT NULL PRIMARY KEY, \"LABEL\" VARCHAR(20))"),
};

class MappingPagesTest : public ComparerSidesTest {
 protected:
  // The lists refer to the sides' objects, which the sides free.
  void TearDown() override {
    Pairs.Clear();
    SourceObjects.ClearWithoutFreeing();
    ComparerSidesTest::TearDown();
  }
  bool OpenSides() {
    SourceOrders = OpenSQLiteSource(QString::fromLatin1(kSQLiteSource), QStringLiteral("ORDERS"));
    SourceCodes = SQLiteObject(QStringLiteral("CODES"));
    TargetOrders = OpenDB2Target(kDB2Target, QStringLiteral("ORDERS"));
    TargetCodes = DB2Object(QStringLiteral("CODES"));
    if (!SourceOrders || !SourceCodes || !TargetOrders || !TargetCodes) return false;
    SourceObjects.SetOwnsItems(false);
    SourceObjects.Add(SourceOrders);
    SourceObjects.Add(SourceCodes);
    return true;
  }
  TDataComparisonPair* AddPair(TMetaFieldContainer* target) {
    auto* pair = new TDataComparisonPair(nullptr, target, ResolverOver({SourceOrders, SourceCodes}),
                                         ResolverOver({TargetOrders, TargetCodes}));
    Pairs.Add(pair);
    return pair;
  }
  std::unique_ptr<TfrmDataComparisonMappings> MakePage() {
    std::unique_ptr<TfrmDataComparisonMappings> page(CreateFrame<TfrmDataComparisonMappings>(
        nullptr, Settings.Options(), Settings.Confirmations(), GetNullLocalizer(), &Pairs, &SourceObjects));
    page->resize(760, 520);
    page->RefreshSourceObjects();
    page->RefreshPairs();
    page->SetFilterSideCheck([this](bool source, const std::function<void()>& check) {
      TCurrentKind kind(source ? SQLiteKind.get() : DB2Kind.get());
      check();
    });
    return page;
  }
  // The cell of the pairs grid in the pair's row.
  static QString PairCell(TfrmDataComparisonMappings& page, int row, const char* field) {
    TfrmcxGrid* grid = page.GetPairsGrid()->GetGrid();
    return grid->GetModel()->CellText(row, grid->FindColumnOfField(QLatin1String(field)));
  }
  static bool SetPairCell(TfrmDataComparisonMappings& page, int row, const char* field,
                          const QString& value) {
    TfrmcxGrid* grid = page.GetPairsGrid()->GetGrid();
    TDataSetGridModel* model = grid->GetModel();
    return model->setData(model->index(row, grid->FindColumnOfField(QLatin1String(field))), value,
                          Qt::EditRole);
  }
  // Each mapping as "target<-source", with " key" for a key.
  static QStringList MappingsText(TDataComparisonPair* pair) {
    QStringList lines;
    for (int i = 0; i < pair->GetMappings()->GetCount(); ++i) {
      TComparisonFieldMapping* mapping = pair->GetMappings()->GetItem(i);
      QString target, source;
      mapping->GetTargetColumnName(target);
      mapping->GetSourceColumnName(source);
      lines << target + QStringLiteral("<-") + source + (mapping->GetIsComparisonKey() ? " key" : "");
    }
    return lines;
  }
  static void SaveGrab(QWidget* widget, const QString& name) {
    widget->show();
    QCoreApplication::processEvents();
    const QString folder = QStringLiteral(TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
  }

  TMetaFieldContainer* SourceOrders = nullptr;
  TMetaFieldContainer* SourceCodes = nullptr;
  TMetaFieldContainer* TargetOrders = nullptr;
  TMetaFieldContainer* TargetCodes = nullptr;
  TVGObjectList SourceObjects;
  TDataComparisonPairList Pairs{true};
  TMappingSettings Settings;
  TScriptedPromptService Prompts;
  TPromptServiceScope PromptScope{&Prompts};
};

// The text of the last question or message asked.
QString LastAsked(const TScriptedPromptService& prompts) {
  if (prompts.Asked().isEmpty()) return QString();
  const TTaskDialog& dialog = prompts.Asked().last().Dialog;
  return dialog.GetInstruction() + dialog.GetContent();
}

}  // namespace

TEST_F(MappingPagesTest, ChoosingASourceTableMapsItsColumnsAndTheWarningsFollow) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSides());
  TDataComparisonPair* orders = AddPair(TargetOrders);
  AddPair(TargetCodes);
  auto page = MakePage();

  // No source yet: the error and its text.
  ASSERT_EQ(page->GetPairsGrid()->GetGrid()->GetModel()->rowCount(), 2);
  EXPECT_EQ(PairCell(*page, 0, "target_table"), TargetOrders->GetQualifiedName());
  EXPECT_EQ(PairCell(*page, 0, "warnings").toStdString(), "Table mapping is not defined");
  EXPECT_EQ(page->GetPairsController()->GetSourceTableNames(),
            QStringList({SourceOrders->GetQualifiedName(), SourceCodes->GetQualifiedName()}));

  // Choosing the source table in the grid maps the columns by name, letter case ignored, at once.
  page->LocatePair(orders);
  ASSERT_TRUE(SetPairCell(*page, 0, "source_table", SourceOrders->GetQualifiedName()));
  EXPECT_EQ(orders->GetSourceTable(), SourceOrders);
  EXPECT_EQ(MappingsText(orders), QStringList({"ID<-ID key", "NAME<-Name", "NOTE<-NOTE", "EXTRA<-"}));
  EXPECT_EQ(PairCell(*page, 0, "warnings").toStdString(),
            "Some of table's columns are not mapped\r\n"
            "Columns \"Name\" and \"NAME\" have different sizes, migrating the data may cause truncation.\r\n"
            "Source column \"NOTE\" allows Nulls which can not be stored in the target column \"NOTE\".");
  // The column grid shows the pair's mappings with the source columns to choose from.
  EXPECT_EQ(page->GetColumnsController()->GetPair(), orders);
  EXPECT_EQ(page->GetColumnsController()->GetSourcePickList(), QStringList({"", "ID", "Name", "NOTE"}));
  SaveGrab(page.get(), QStringLiteral("mapping-page"));

  // The empty item unmaps a column; the pair's row follows.
  TfrmcxGrid* columns = page->GetColumnsGrid()->GetGrid();
  ASSERT_TRUE(columns->GetModel()->setData(
      columns->GetModel()->index(1, columns->FindColumnOfField(QStringLiteral("source_column"))), QString(),
      Qt::EditRole));
  EXPECT_EQ(MappingsText(orders), QStringList({"ID<-ID key", "NAME<-", "NOTE<-NOTE", "EXTRA<-"}));
  EXPECT_EQ(PairCell(*page, 0, "warnings").toStdString(),
            "Some of table's columns are not mapped\r\n"
            "Source column \"NOTE\" allows Nulls which can not be stored in the target column \"NOTE\".");

  // Without a key mapped the pair has a critical error.
  orders->GetMappings()->GetItem(0)->SetIsComparisonKey(false);
  page->RefreshPairs();
  EXPECT_TRUE(orders->HasErrors());
  EXPECT_TRUE(PairCell(*page, 0, "warnings").startsWith("Objects to compare have no key columns\r\n"));
}

// A pair's warnings are one line each: its row grows to show every line (they tell why a pair
// cannot be compared), and shrinks back when the warnings go; a row of one line keeps the grid's
// usual height.
TEST_F(MappingPagesTest, APairsRowIsTallEnoughForEachLineOfItsWarnings) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSides());
  TDataComparisonPair* orders = AddPair(TargetOrders);
  AddPair(TargetCodes);
  auto page = MakePage();
  page->show();
  QTableView* view = page->GetPairsGrid()->GetGrid()->GetView();
  const int usual = view->verticalHeader()->defaultSectionSize();
  const int lineSpacing = view->fontMetrics().lineSpacing();
  EXPECT_EQ(view->rowHeight(0), usual);

  page->LocatePair(orders);
  ASSERT_TRUE(SetPairCell(*page, 0, "source_table", SourceOrders->GetQualifiedName()));
  ASSERT_EQ(PairCell(*page, 0, "warnings").count(QStringLiteral("\r\n")), 2);
  QCoreApplication::processEvents();
  EXPECT_GE(view->rowHeight(0), 3 * lineSpacing);
  EXPECT_EQ(view->rowHeight(1), usual);
  SaveGrab(page.get(), QStringLiteral("mapping-page-warnings"));
  // The column is narrower than the sentences: hovering the cell shows them whole.
  {
    TfrmcxGrid* grid = page->GetPairsGrid()->GetGrid();
    const QRect cell =
        view->visualRect(grid->GetModel()->index(0, grid->FindColumnOfField(QStringLiteral("warnings"))));
    QHelpEvent hover(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(view->viewport(), &hover);
    EXPECT_EQ(
        QToolTip::text().toStdString(),
        PairCell(*page, 0, "warnings").replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString());
    QToolTip::hideText();
  }

  orders->SetSourceTable(nullptr);
  page->RefreshPairs();
  QCoreApplication::processEvents();
  EXPECT_EQ(PairCell(*page, 0, "warnings").toStdString(), "Table mapping is not defined");
  EXPECT_EQ(view->rowHeight(0), usual);
}

TEST_F(MappingPagesTest, AKeyOfKindsTheServersOrderDifferentlyIsACriticalErrorOfItsPair) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSides());
  TDataComparisonPair* orders = AddPair(TargetOrders);
  TDataComparisonPair* codes = AddPair(TargetCodes);
  auto page = MakePage();
  Settings.SetConfirms(TMappingSettings::ResetAllPairs, false);
  page->aResetAllTableMappingsExecute();
  EXPECT_TRUE(Prompts.Asked().isEmpty());
  EXPECT_EQ(codes->GetSourceTable(), SourceCodes);
  EXPECT_EQ(MappingsText(codes), QStringList({"CODE<-CODE key", "LABEL<-LABEL"}));
  // The source's text key against the target's integer key: '10' < '9' on one side, 9 < 10 on
  // the other; the merge would pair nothing, so the pair is refused before it is compared.
  EXPECT_TRUE(codes->HasErrors());
  EXPECT_TRUE(Pairs.HasErrors());
  EXPECT_EQ(
      PairCell(*page, 1, "warnings").toStdString(),
      "Conversion between source \"CODE\" field and target \"CODE\" field is possible, but may fail in case "
      "of incompatible data.\r\n"
      "Columns \"CODE\" and \"CODE\" have different sizes, migrating the data may cause truncation.\r\n"
      "Key columns \"CODE\" and \"CODE\" are text on one side and a number or a date on the other: the two "
      "servers order them differently, so they cannot be compared by this key.");
  // As a value column it is only compared, not ordered by: no error.
  codes->GetMappings()->GetItem(0)->SetIsComparisonKey(false);
  codes->GetMappings()->GetItem(1)->SetIsComparisonKey(true);
  EXPECT_FALSE(codes->HasErrors());
  codes->GetMappings()->GetItem(0)->SetIsComparisonKey(true);
  codes->GetMappings()->GetItem(1)->SetIsComparisonKey(false);

  int removed = 0;
  page->OnPairsRemoved = [&](QObject*) { ++removed; };
  page->aRemoveWithCriticalErrorsExecute();
  EXPECT_EQ(removed, 1);
  ASSERT_EQ(Pairs.GetCount(), 1);
  EXPECT_EQ(Pairs.GetItem(0), orders);
  EXPECT_EQ(page->GetPairsGrid()->GetGrid()->GetModel()->rowCount(), 1);
}

TEST_F(MappingPagesTest, AConfirmationTurnedOffIsNotAskedAgain) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSides());
  TDataComparisonPair* orders = AddPair(TargetOrders);
  auto page = MakePage();
  page->LocatePair(orders);

  // No: nothing happens, the question stays on.
  Prompts.Push(TPromptReply::Press(tdrNo));
  page->aResetPairExecute();
  EXPECT_EQ(LastAsked(Prompts), "Do you want to restore default mappings for the current pair?");
  EXPECT_EQ(orders->GetSourceTable(), nullptr);
  EXPECT_TRUE(Settings.Confirms(TMappingSettings::ResetSinglePair));
  // Yes with "Don't show this message again" ticked: reset, and the question is off.
  Prompts.Push(TPromptReply::Press(tdrYes).Check(true));
  page->aResetPairExecute();
  EXPECT_EQ(orders->GetSourceTable(), SourceOrders);
  EXPECT_FALSE(Settings.Confirms(TMappingSettings::ResetSinglePair));
  const qsizetype asked = Prompts.Asked().size();
  orders->SetSourceName(QString());
  page->aResetPairExecute();
  EXPECT_EQ(Prompts.Asked().size(), asked);
  EXPECT_EQ(orders->GetSourceTable(), SourceOrders);

  // Removing asks its own question; the current pair goes.
  int removed = 0;
  page->OnPairsRemoved = [&](QObject*) { ++removed; };
  Prompts.Push(TPromptReply::Press(tdrYes));
  page->aRemovePairExecute();
  EXPECT_EQ(LastAsked(Prompts), "Do you want to remove selected pairs?");
  EXPECT_EQ(Pairs.GetCount(), 0);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(page->GetColumnsController()->GetPair(), nullptr);
  // Without a pair the filter cannot be edited.
  page->EditFilter();
  EXPECT_EQ(LastAsked(Prompts), "Both source and target table must be specified.");
}

TEST_F(MappingPagesTest, TheFilterDialogChecksEachConditionOnItsServer) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSides());
  TDataComparisonPair* orders = AddPair(TargetOrders);
  orders->SetSourceTable(SourceOrders);
  const auto sideCheck = [this](bool source, const std::function<void()>& check) {
    TCurrentKind kind(source ? SQLiteKind.get() : DB2Kind.get());
    check();
  };

  // Equal filters (two empty ones too) open with the box ticked and the target editor off;
  // typing in the source mirrors into the target.
  {
    auto dialog = CreateForm<TfmComparisonPairDataFilter>(nullptr, GetNullLocalizer(), orders);
    TfrmComparisonPairDataFilter* frame = dialog->GetFrame();
    frame->SetSideCheck(sideCheck);
    EXPECT_TRUE(frame->chUseSameFilter->isChecked());
    EXPECT_FALSE(frame->GetTargetEditor()->isEnabled());
    EXPECT_EQ(frame->laSourceTableName->text(), SourceOrders->GetQualifiedName());
    frame->GetSourceEditor()->setText(QStringLiteral("\"ID\" > 1"));
    EXPECT_EQ(frame->GetTargetEditor()->text(), "\"ID\" > 1");
    SaveGrab(dialog.get(), QStringLiteral("pair-filter-dialog"));
    dialog->aOkExecute();
    EXPECT_EQ(dialog->GetModalResult(), mrOk);
    frame->SaveFilters();
    EXPECT_EQ(orders->GetSourceFilter(), "\"ID\" > 1");
    EXPECT_EQ(orders->GetTargetFilter(), "\"ID\" > 1");
  }

  // A condition the server refuses keeps the dialog open and names the side; the pair is
  // unchanged (Cancel).
  {
    auto dialog = CreateForm<TfmComparisonPairDataFilter>(nullptr, GetNullLocalizer(), orders);
    TfrmComparisonPairDataFilter* frame = dialog->GetFrame();
    frame->SetSideCheck(sideCheck);
    frame->GetSourceEditor()->setText(QStringLiteral("NO_SUCH_COLUMN = 1"));
    dialog->aOkExecute();
    EXPECT_NE(dialog->GetModalResult(), mrOk);
    EXPECT_TRUE(LastAsked(Prompts).startsWith("Source table condition is invalid: \r\n"))
        << LastAsked(Prompts).toStdString();
    EXPECT_TRUE(LastAsked(Prompts).contains("NO_SUCH_COLUMN")) << LastAsked(Prompts).toStdString();
    // The target is checked on its own server, with the source's text unless the box is off.
    frame->chUseSameFilter->setChecked(false);
    frame->chUseSameFilterClick();
    EXPECT_TRUE(frame->GetTargetEditor()->isEnabled());
    frame->GetSourceEditor()->setText(QStringLiteral("Name = 'one'"));
    frame->GetTargetEditor()->setText(QStringLiteral("\"MISSING\" = 1"));
    EXPECT_FALSE(frame->CheckConditions(false));
    EXPECT_TRUE(LastAsked(Prompts).startsWith("Target table condition is invalid: \r\n"));
    frame->GetTargetEditor()->setText(QStringLiteral("\"NAME\" = 'one'"));
    EXPECT_TRUE(frame->CheckConditions(true));
    EXPECT_EQ(LastAsked(Prompts), "Conditions checked successfully.");
    EXPECT_EQ(orders->GetSourceFilter(), "\"ID\" > 1");
  }

  // A second statement is refused on both sides before it reaches a server, and the tables stay.
  for (bool source : {true, false}) {
    SCOPED_TRACE(source ? "source" : "target");
    auto dialog = CreateForm<TfmComparisonPairDataFilter>(nullptr, GetNullLocalizer(), orders);
    TfrmComparisonPairDataFilter* frame = dialog->GetFrame();
    frame->SetSideCheck(sideCheck);
    frame->chUseSameFilter->setChecked(false);
    frame->chUseSameFilterClick();
    const QString drop = source ? QStringLiteral("1=1; DROP TABLE ORDERS")
                                : QStringLiteral("1=1; DROP TABLE \"CMP_PAIRS\".\"ORDERS\"");
    frame->GetSourceEditor()->setText(source ? drop : QStringLiteral("1=1"));
    frame->GetTargetEditor()->setText(source ? QStringLiteral("1=1") : drop);
    dialog->aOkExecute();
    EXPECT_NE(dialog->GetModalResult(), mrOk);
    EXPECT_TRUE(LastAsked(Prompts).startsWith(source ? "Source table condition is invalid: \r\n"
                                                     : "Target table condition is invalid: \r\n"));
    EXPECT_TRUE(LastAsked(Prompts).contains("not a single condition")) << LastAsked(Prompts).toStdString();
  }
  EXPECT_EQ(Rows(SourceOrders, QStringLiteral("SELECT COUNT(*) FROM ORDERS")), QStringList({"2"}));
  EXPECT_EQ(TargetRows(QStringLiteral("SELECT COUNT(*) FROM \"CMP_PAIRS\".\"ORDERS\"")), QStringList({"0"}));
  // Every check ended its transaction.
  EXPECT_FALSE(SourceOrders->GetHost()->GetConnection()->InTransaction());
  EXPECT_FALSE(TargetOrders->GetHost()->GetConnection()->InTransaction());
}

TEST_F(MappingPagesTest, AFilterIsCheckedInAReadOnlyTransactionThatIsRolledBack) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  ASSERT_TRUE(OpenSides());
  TMetaFieldContainer* pgOrders =
      OpenPgSource(QStringLiteral("CREATE TABLE orders (id integer PRIMARY KEY, name varchar(20));"
                                  "INSERT INTO orders VALUES (1, 'one'), (2, 'two');"),
                   QStringLiteral("orders"));
  ASSERT_NE(pgOrders, nullptr);
  TDataComparisonPair pair(pgOrders, TargetOrders, {}, {});
  auto dialog = CreateForm<TfmComparisonPairDataFilter>(nullptr, GetNullLocalizer(), &pair);
  TfrmComparisonPairDataFilter* frame = dialog->GetFrame();
  frame->SetSideCheck([this](bool source, const std::function<void()>& check) {
    TCurrentKind kind(source ? PgKind.get() : DB2Kind.get());
    check();
  });
  TEngConnection* connection = pgOrders->GetHost()->GetConnection();
  for (const QString& filter : {QStringLiteral("name = 'one'"), QStringLiteral("no_such_column = 1")}) {
    SCOPED_TRACE(filter.toStdString());
    TStatementRecorder recorder(connection);
    frame->GetSourceEditor()->setText(filter);
    frame->GetTargetEditor()->setText(QString());
    frame->chUseSameFilter->setChecked(false);
    EXPECT_EQ(frame->CheckConditions(false), filter.startsWith(u"name"));
    // The server was told first that nothing may be written, and the check's transaction ended.
    const qsizetype readOnly = recorder.Statements.indexOf(QStringLiteral("SET TRANSACTION READ ONLY"));
    EXPECT_GE(readOnly, 0) << recorder.Statements.join(u'\n').toStdString();
    qsizetype check = -1;
    for (qsizetype i = 0; i < recorder.Statements.size(); ++i)
      if (recorder.Statements[i].contains(filter)) check = i;
    EXPECT_GT(check, readOnly) << recorder.Statements.join(u'\n').toStdString();
    EXPECT_FALSE(connection->InTransaction());
  }
  EXPECT_EQ(Rows(pgOrders, QStringLiteral("SELECT count(*) FROM cmp_pairs_src.orders")), QStringList({"2"}));
}
