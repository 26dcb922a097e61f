#pragma once
// The objects the SQL Anywhere trigger, database and column tests edit: the schema DBA of a
// SQL Anywhere 12 database (no connection) with the table items (id, qty, code) of the recorded
// catalog (tests/fixtures/asa/catalog.sql), and triggers loaded from that catalog's SYSTRIGGER rows.

#include "../ASAFixture.h"
#include "ASATriggers.h"
#include "RecordedEngine.h"
#include "fruGridObjectProperties.h"
#include "ucxStyles.h"

#include <gtest/gtest.h>

class ASAFrameTestObjects : public ASAFixture {
 public:
  void SetUp() override {
    ASAFixture::SetUp();
    MakeDatabase();
    Database->CreateChildLists();
    Dba = dynamic_cast<TASANameSpace*>(Database->GetNameSpaces()->AddNew());
    Dba->SetObjectName(QStringLiteral("DBA"));
    Dba->SetNew(false);
    Items = dynamic_cast<TASATable*>(Dba->FindChildMetaList(TASATable::ClassRef())->AddNew());
    Items->SetObjectName(QStringLiteral("items"));
    Items->SetNew(false);
    Items->CreateChildLists();
    for (const char* name : {"id", "qty", "code"}) {
      auto* field = dynamic_cast<TASAField*>(Items->GetFields()->AddNew());
      field->SetObjectName(QString::fromLatin1(name));
      field->SetNew(false);
    }
  }

  // A trigger of the parent loaded from the catalog's SYSTRIGGER row of that id, through the
  // module's loader (the columns named as its trigger query names them).
  template <class T = TASATrigger>
  T* CatalogTrigger(TMetaObjectList* list, int triggerId) {
    const TRecordedResult row =
        TRecordedFixture::Get(QStringLiteral("asa/catalog.sql"))
            .Select(QStringLiteral("SELECT trigger_name, trigger_defn, source, event, "
                                   "trigger_time, trigger_order FROM SYSTRIGGER "
                                   "WHERE trigger_id = %1")
                        .arg(triggerId));
    EXPECT_EQ(row.Rows.size(), 1u);
    if (row.Rows.size() != 1) return nullptr;
    const std::vector<QVariant>& v = row.Rows[0];
    const QString defn = v[1].toString();
    const QString body = v[2].isNull() ? defn : v[2].toString();
    auto* trigger = dynamic_cast<T*>(list->AddNew());
    EXPECT_NE(trigger, nullptr);
    if (!trigger) return nullptr;
    trigger->SetObjectName(v[0].toString());
    trigger->SetNew(false);
    TOwned<TEngQuery> query = Rows.Row(
        QStringLiteral("%1 AS name, %2 AS body, %3 AS trigger_defn, %4 AS trigger_event, "
                       "%5 AS trigger_time, %6 AS trigger_order")
            .arg(Literal(v[0].toString()), Literal(body), Literal(defn), Literal(v[3].toString()),
                 Literal(v[4].toString()), v[5].isNull() ? QStringLiteral("NULL") : v[5].toString()));
    trigger->LoadFromQuery(query.get(), 1);
    trigger->ClearChanges();
    return trigger;
  }

  static QString Literal(const QString& text) { return u'\'' + QString(text).replace(u'\'', "''") + u'\''; }
  // What a user's edit of the row does: the value committed, the row's handlers run.
  static void Commit(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
    frame->Grid()->CommitValue(row, value);
  }
  static bool Editable(TcxEditorRow* row) { return IsEditorRowEditable(row); }

  TSQLiteRows Rows;
  TASANameSpace* Dba = nullptr;
  TASATable* Items = nullptr;
};
