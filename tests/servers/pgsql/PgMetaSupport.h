#pragma once
// The PostgreSQL class manager made current for a test, and a small metadata tree of a PostgreSQL
// database (schema "sales", table, view, materialized view, column, index) for composing catalog
// queries against a given server version without a connection.

#include "DBACoreEngine.h"
#include "PgDatabase.h"
#include "PgSQLClassManager.h"
#include "PgServer.h"
#include "uVersion.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

class TPgKindScope {
 public:
  TPgKindScope() : FManager(CreateClassManager(TPgClassManager::ClassRef())) {
    SetCurrentClassManager(FManager.get());
  }
  ~TPgKindScope() { SetCurrentClassManager(nullptr); }
  TPgKindScope(const TPgKindScope&) = delete;
  TPgKindScope& operator=(const TPgKindScope&) = delete;

 private:
  std::unique_ptr<TDBACoreClassManager> FManager;
};

// A database "shop" of the given server version (no connection) with a schema "sales" of OID
// 16400, and below it objects built on the kernel's kinds.
struct TPgMetaTree {
  explicit TPgMetaTree(int major, int minor) {
    Database = MakeOwned<TPgDatabase>();
    Database->SetObjectName(QStringLiteral("shop"));
    SetVersion(major, minor);
    Database->SetLastSystemOID(13000);
    Schema = static_cast<TPgNameSpace*>(Database->GetNameSpaces()->AddNew());
    Schema->SetObjectName(QStringLiteral("sales"));
    Schema->SetOID(16400);
    Table = MakeOwned<TMetaTable>(Schema);
    Table->SetObjectName(QStringLiteral("orders"));
    Table->SetOID(16500);
    View = MakeOwned<TMetaView>(Schema);
    View->SetObjectName(QStringLiteral("open_orders"));
    View->SetOID(16600);
    MView = MakeOwned<TMetaMView>(Schema);
    MView->SetObjectName(QStringLiteral("order_totals"));
    MView->SetOID(16700);
    Field = MakeOwned<TMetaField>(Table.get());
    Field->SetObjectName(QStringLiteral("Amount"));
    Index = MakeOwned<TMetaIndex>(Table.get());
    Index->SetObjectName(QStringLiteral("orders_pkey"));
    Index->SetOID(16800);
  }
  ~TPgMetaTree() {
    Field.reset();
    Index.reset();
    Table.reset();
    View.reset();
    MView.reset();
  }
  void SetVersion(int major, int minor) {
    Database->GetHost()->SetServerVersion(PackVersionNumber(major, minor, 0, 0));
  }

  TOwned<TPgDatabase> Database;
  TPgNameSpace* Schema = nullptr;
  TOwned<TMetaTable> Table;
  TOwned<TMetaView> View;
  TOwned<TMetaMView> MView;
  TOwned<TMetaField> Field;
  TOwned<TMetaIndex> Index;
};

// The SQL text of a data type (its GetSQLClause).
inline QString SQLClauseOf(TMetaDataType* type) {
  QString text;
  type->GetSQLClause(text);
  return text;
}

// A catalog query text expected for the listed server versions.
template <class TKind>
struct TPgGolden {
  TKind Kind;
  std::vector<std::pair<int, int>> Versions;
  const char* Text;
};

// Each golden text against the whole-database listing with all properties that compose gives for
// the golden's kind on each of its server versions.
template <class TKind, size_t N, class TCompose>
void ExpectPgGoldens(const TPgGolden<TKind> (&goldens)[N], TCompose compose) {
  for (const TPgGolden<TKind>& golden : goldens) {
    for (const auto& [major, minor] : golden.Versions) {
      TPgMetaTree tree(major, minor);
      EXPECT_EQ(compose(golden.Kind, tree.Database.get()).toStdString(), std::string(golden.Text))
          << "kind " << int(golden.Kind) << " on " << major << "." << minor;
    }
  }
}
