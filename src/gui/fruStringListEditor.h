#pragma once
// The editor of a list of "name=value" texts as a grid of pairs (uNameValuePair.h) under a title
// strip: a copy of the texts is edited; GetStrings hands the edited list back.
//
//   QStringList options = {"host=db", "port=5432"};
//   auto* editor = CreateFrame<TfrmStringListEditor>(owner, QString(), "Value", "Option", &options,
//   localizer); if (ExecuteFrameDialog(...)) editor->GetStrings(options);
//
// GUI thread only.

#include "fruGridEditor.h"

#include <QStringList>

#include <functional>

class TfrmTitle;

class TfrmStringListEditor : public TfrmGridEditor {
  Q_OBJECT
 public:
  // The strings are required (an assertion failure otherwise) and copied; an empty title shows
  // "Values".
  TfrmStringListEditor(QWidget* owner, const QString& title, const QString& valueCaption,
                       const QString& nameCaption, const QStringList* strings, ILocalizerPtr localizer);

  // The pairs as "name=value" texts, in their order, into the list.
  void GetStrings(QStringList& strings);
  TfrmTitle* GetTitleFrame() const { return FTitle; }
  // Values of the names the test picks are secrets: their cells show bullets and are typed into
  // with the characters hidden. Call once the frame is complete.
  void SetSecretNames(std::function<bool(const QString& name)> isSecret);
  // The value cell of the row shows a secret.
  bool IsSecretRow(int row) const;

 protected:
  std::unique_ptr<TCoreObjectList> CreateList() override;
  void LoadList() override;
  TOwned<TCoreGuiController> CreateController() override;

 private:
  QStringList FStrings;
  QString FValueCaption;
  QString FNameCaption;
  TfrmTitle* FTitle;
  std::function<bool(const QString& name)> FIsSecret;
};
