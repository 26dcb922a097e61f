#pragma once
// The two row filters of one comparison pair: a WHERE condition for the source table and one for
// the target table, each in an SQL editor, optionally one expression for both ("Use the same
// expression for source and target"). CheckConditions runs each condition on its side's server
// (the pair's CheckSourceFilter/CheckTargetFilter: one statement, read no row, inside a
// transaction that is rolled back), so a condition is accepted only when its server accepts it.
//
// The pair is changed only by SaveFilters. GUI thread only; each side's class manager must be
// current while its check runs (the pair's contract), which the wizard's environments see to.

#include "fruBase.h"
#include "uLocalizer.h"

#include <functional>

class QCheckBox;
class QLabel;
class TDBASynMemo;
class TfrmEdit;
class TDataComparisonPair;

class TfrmComparisonPairDataFilter : public TfrmBase {
  Q_OBJECT
 public:
  // Runs a side's check; the default makes no environment current (the caller's is used).
  using TSideCheck = std::function<void(bool source, const std::function<void()>& check)>;

  TfrmComparisonPairDataFilter(QWidget* owner, ILocalizerPtr localizer, TDataComparisonPair* pair);
  ~TfrmComparisonPairDataFilter() override;

  // The pair's filters into the editors; the box is checked exactly when they are equal.
  void LoadFilters();
  // The source text and the effective target text into the pair.
  void SaveFilters();
  // Checks the source text, then the effective target text; the first failure is shown as an
  // error ("Source table condition is invalid: " / "Target table condition is invalid: " and the
  // server's message) and answers False. With showSuccess, a success is announced.
  bool CheckConditions(bool showSuccess);
  // The source editor's text while the box is checked, else the target editor's.
  QString GetEffectiveTargetFilter() const;

  // Wraps each side's check (the wizard makes that side's environment current around it).
  void SetSideCheck(TSideCheck check) { FSideCheck = std::move(check); }

  // The memos the conditions are edited in: inside the program's SQL edit frames when the form
  // manager made them (the frames are null without a form manager).
  TDBASynMemo* GetSourceEditor() const { return FSourceEditor; }
  TDBASynMemo* GetTargetEditor() const { return FTargetEditor; }
  TfrmEdit* GetSourceEditFrame() const { return FSourceEditFrame; }
  TfrmEdit* GetTargetEditFrame() const { return FTargetEditFrame; }

  void FrameResize();
  void chUseSameFilterClick();

  QWidget* pnlTop;
  QWidget* pnlFilters;
  QWidget* pnlSourceTable;
  QWidget* pnlTargetTable;
  QLabel* imgSourceTable;
  QLabel* laSourceTableName;
  QLabel* imgTargetTable;
  QLabel* laTargetTableName;
  QWidget* pnlSourceFilterEditor;
  QWidget* pnlTargetFilterEditor;
  QCheckBox* chUseSameFilter;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowTableNames();
  void UpdateTargetEditor();
  void MirrorSourceFilter();
  TDBASynMemo* CreateEditor(QWidget* parent, const char* name, TfrmEdit*& frame);

  ILocalizerPtr FLocalizer;
  TDataComparisonPair* FPair;
  TDBASynMemo* FSourceEditor;
  TDBASynMemo* FTargetEditor;
  TfrmEdit* FSourceEditFrame = nullptr;
  TfrmEdit* FTargetEditFrame = nullptr;
  TSideCheck FSideCheck;
};
