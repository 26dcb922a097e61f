#pragma once
// The synchronization run in the comparer's tests: pairs whose stored differences (an ID key and a
// NAME) sit in a memory storage each, the operation over them with its log in memory and its script
// in a temporary folder.

#include "ComparerSides.h"
#include "uDataComparisonPair.h"
#include "uDataFields.h"
#include "uDifferencesStorage.h"
#include "uPairToDifferencesStorageMap.h"
#include "uTransferDifferenceOperation.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class TransferRunTest : public ComparerSidesTest {
 protected:
  TransferRunTest() {
    Columns.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
    Columns.Add(QStringLiteral("NAME"), ftWideString, QStringLiteral("NAME"), false, 50);
  }
  void TearDown() override {
    Pairs.clear();
    Storages.clear();
    ComparerSidesTest::TearDown();
  }

  // A pair from the source to the target whose storage holds these source-only rows (NAME "n" + id);
  // the ids in excluded are unticked.
  TDifferencesStorage* AddTransferPair(TMetaFieldContainer* source, TMetaFieldContainer* target,
                                       const QList<int>& ids, const QList<int>& excluded = {}) {
    EXPECT_NE(target, nullptr);
    Pairs.push_back(
        MakeOwned<TDataComparisonPair>(source, target, ResolverOver({source}), ResolverOver({target})));
    Storages.push_back(MakeOwned<TMemTableBasedDifferencesStorage>(&Columns));
    for (int id : ids)
      AddRow(Storages.back()->GetSourceOnlyRows(), id, QStringLiteral("n%1").arg(id), !excluded.contains(id));
    Map.SetStorage(Pairs.back().get(), Storages.back().get());
    return Storages.back().get();
  }
  static void AddRow(TDataRepository* rows, int id, const QString& name, bool included = true) {
    rows->Append();
    rows->SetValue(sIncludedColumnName, included);
    rows->SetValue(QStringLiteral("ID"), id);
    rows->SetValue(QStringLiteral("NAME"), name);
    rows->Post();
  }

  // A row of the storage's different set: the same ID, the NAME on each side.
  static void AddDifferent(TDifferencesStorage* storage, int id, const QString& sourceName,
                           const QString& targetName) {
    TDataRepository* rows = storage->GetDifferentRows();
    rows->Append();
    rows->SetValue(sIncludedColumnName, true);
    rows->SetValue(sSourceColumnPrefix + QStringLiteral("ID"), id);
    rows->SetValue(sSourceColumnPrefix + QStringLiteral("NAME"), sourceName);
    rows->SetValue(sTargetColumnPrefix + QStringLiteral("ID"), id);
    rows->SetValue(sTargetColumnPrefix + QStringLiteral("NAME"), targetName);
    rows->Post();
  }

  // The operation over all pairs; the log starts empty.
  std::unique_ptr<TTransferDifferenceOperation> MakeOperation(TEngConnection* target, bool execute,
                                                              bool script, TExtractImpClass imp,
                                                              const QString& product) {
    std::vector<TDataComparisonPair*> pairs;
    for (auto& pair : Pairs) pairs.push_back(pair.get());
    Log.close();
    Log.setData(QByteArray());
    Log.open(QIODevice::WriteOnly);
    return std::make_unique<TTransferDifferenceOperation>(pairs, product, &Log, target, ScriptName(), execute,
                                                          script, imp, &Map);
  }
  // Runs the operation answering every rejected statement as the option says; the messages asked about.
  static QStringList ExecuteAnswering(TTransferDifferenceOperation* op, TBehaviourOnTransferError behaviour) {
    QStringList messages;
    op->SetOnTransferError([&](auto*, const QString& message, bool& skipTable, bool& abort) {
      messages << message;
      AnswerTransferError(behaviour, skipTable, abort);
    });
    op->Execute();
    return messages;
  }
  QString ScriptName() const { return Dir.filePath(QStringLiteral("sync.sql")); }
  QString ScriptText() const {
    QFile file(ScriptName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // The log with the clock times replaced by "<time>".
  QString LogText() const {
    static const QRegularExpression time(QStringLiteral("(completed|started) at [^\r]*\\."));
    return QString::fromUtf8(Log.data()).replace(time, QStringLiteral("\\1 at <time>."));
  }

  TColumnDefs Columns;
  std::vector<TOwned<TDataComparisonPair>> Pairs;
  std::vector<TOwned<TDifferencesStorage>> Storages;
  TPairToDifferencesStorageMap Map;
  QBuffer Log;
  QTemporaryDir Dir;
};
