#pragma once
// The steps a user takes through the view wizard in the tests: fields picked from tables, the pages
// walked to the end with conditions added on the filter page; and a PostgreSQL scratch schema ready
// for the wizard.

#include "DBACoreFormManager.h"
#include "PgScratchSchema.h"
#include "PromptService.h"
#include "WizardPageControl.h"
#include "fruAddFields.h"
#include "fruEdit.h"
#include "fruObjectProperties.h"
#include "fruSelectMetaObject.h"
#include "fuCreateViewWiz.h"
#include "vgDualList.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Picks the available fields of the table with these names, in order.
inline void Pick(TfmCreateViewWiz* wizard, TMetaFieldContainer* table, const QStringList& names) {
  wizard->GetBasedOnFrame()->SetSelectedObject(table);
  ASSERT_EQ(wizard->GetFieldsFrame()->GetContainer(), table);
  QTreeWidget* left = wizard->GetFieldsFrame()->GetDualList()->GetLeftList();
  for (const QString& name : names) {
    left->clearSelection();
    const auto found = left->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    found.first()->setSelected(true);
    wizard->GetFieldsFrame()->GetDualList()->GetButton(btAddSelected)->click();
  }
}

inline std::string Asked(const TScriptedPromptService& prompts) {
  QStringList texts;
  for (const TAskedPrompt& asked : prompts.Asked()) texts << asked.Dialog.GetContent();
  return texts.join("\n").toStdString();
}

// Walks from the begin page to the finish page; on the filter page the conditions are added.
inline void WalkWithFilter(TfmCreateViewWiz* wizard, const std::function<void()>& onFilterPage) {
  for (int step = 0; step < 10 && !wizard->IsFinishPageActive(); ++step) {
    if (wizard->GetPageControl()->GetActivePage() == wizard->tsWhere && onFilterPage) onFilterPage();
    wizard->UpdateWizardButtons();
    ASSERT_TRUE(wizard->GetNextAction()->isEnabled())
        << wizard->GetPageControl()->GetActivePage()->objectName().toStdString();
    wizard->GoNext();
  }
}

inline int ColumnIndex(TfmCreateViewWiz* wizard, const QString& label) {
  for (int i = 0; i < wizard->GetFilterColumnCount(); ++i)
    if (wizard->GetFilterColumnLabel(i) == label) return i;
  return -1;
}

// A scratch schema on the PostgreSQL test server loaded as the wizard lists it (the schemas read
// from the catalog, the schema current), with the frames the wizard embeds and a form manager; the
// questions asked go to Prompts.
class PgViewWizardTest : public PgScratchSchemaTest {
 protected:
  // The schema as SQL names it (for dropping it), its name, and the script that makes it.
  void OpenForWizard(const QString& quotedSchema, const QString& schema, const QString& script) {
    Open(quotedSchema, script);
    Database->SetLastSystemOID(16383);
    Database->GetNameSpaces()->Clear();
    Database->GetNameSpaces()->Refresh(rfList, TMetadataFilter());
    Database->RetrievalDone();
    Schema = static_cast<TPgNameSpace*>(Database->GetNameSpaces()->FindByName(schema));
    ASSERT_NE(Schema, nullptr);
    Database->SetCurrentNameSpaceByName(schema);
    RegisterObjectPropertiesFrames();
    RegisterSQLEditFrames();
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    Scope = std::make_unique<TPromptServiceScope>(&Prompts);
  }
  void TearDown() override {
    Scope.reset();
    Manager.reset();
    PgScratchSchemaTest::TearDown();
  }

  TScriptedPromptService Prompts;
  std::unique_ptr<TPromptServiceScope> Scope;
  std::unique_ptr<TDBAFormManager> Manager;
};
