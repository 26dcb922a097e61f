#include "MsSQLTables.h"

#include "DBACoreEngine.h"
#include "ModifyList.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLDependencies.h"
#include "uLocalizer.h"

namespace {

TMsDataBase* MsDatabaseOf(TMetaObject* object) {
  return object ? dynamic_cast<TMsDataBase*>(object->GetDatabase()) : nullptr;
}

int MajorVersionOf(TMetaObject* object) {
  TMsDataBase* database = MsDatabaseOf(object);
  return database ? database->GetMajorVersion() : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMsTable

void TMsTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTable::LoadFromQuery(query, flags);
  // 2000 marks its own tables by a negative status; 2005 answers 0 and is_ms_shipped says it.
  if (MsRowInt(query, QStringLiteral("status"), 0) < 0) SetSystem(true);
  if (!(flags & rfRows)) return;
  FFileGroup = MsTrimRight(MsRowString(query, QStringLiteral("groupname")));
  FPartitionColumn = MsRowString(query, QStringLiteral("dataspacetype")).trimmed() == u"PS"
                         ? MsRowString(query, QStringLiteral("partition_column"))
                         : QString();
  FTextImageFileGroup = MsTrimRight(MsRowString(query, QStringLiteral("textgroup")));
}

void TMsTable::Assign(TObject* source) {
  TMetaTable::Assign(source);
  if (auto* other = dynamic_cast<TMsTable*>(source); other && other != this) {
    FFileGroup = other->FFileGroup;
    FPartitionColumn = other->FPartitionColumn;
    FTextImageFileGroup = other->FTextImageFileGroup;
  }
}

void TMsTable::GetTypeKeyword(int purpose, QString& text) {
  if (purpose == kpGrant)
    text.clear();
  else
    TMetaTable::GetTypeKeyword(purpose, text);
}

void TMsTable::GetTableOptionsClause(QString& text) {
  text.clear();
  if (!FFileGroup.isEmpty()) {
    text += QStringLiteral(" ON ") + MsQuoteName(FFileGroup);
    if (!FPartitionColumn.isEmpty()) text += u'(' + MsQuoteName(FPartitionColumn) + u')';
  }
  if (!FTextImageFileGroup.isEmpty())
    text += QStringLiteral(" TEXTIMAGE_ON ") + MsQuoteName(FTextImageFileGroup);
}

// ---------------------------------------------------------------------------------------------------
// TMsView

QString MsViewQueryText(const QString& definition) {
  // The keyword may be written in any case; a simple per-character upper case keeps the positions.
  QString upper = definition;
  for (QChar& c : upper) c = c.toUpper();
  const int position = MsFindKeyword(upper, QStringLiteral("AS"));
  if (position <= 0) return definition.trimmed();
  // Past the keyword and the one delimiter after it.
  return definition.mid(position - 1 + 2 + 1).trimmed();
}

void TMsView::LoadFromQuery(TEngQuery* query, int flags) {
  if (MajorVersionOf(this) >= 9) {
    FSchemaBound = MsRowBool(query, QStringLiteral("is_schema_bound"));
    FViewMetadata = MsRowBool(query, QStringLiteral("has_opaque_metadata"));
  } else {
    const int status = MsRowInt(query, QStringLiteral("status"), 0);
    FSchemaBound = (status & 0x4000000) != 0;
    FViewMetadata = (status & 0x8000) != 0;
  }
  TMetaView::LoadFromQuery(query, flags);
  if (MajorVersionOf(this) >= 9 ? MsRowInt(query, QStringLiteral("oid"), 0) < 0
                                : MsRowInt(query, QStringLiteral("status"), 0) < 0)
    SetSystem(true);
  FEncrypted = MsRowBool(query, QStringLiteral("encrypted"));
  SetCheckOption(MsRowBool(query, QStringLiteral("with_check_option")));
  if (!(flags & rfRows)) return;
  if (FEncrypted) {
    SetQueryText(LocalizeText(QStringLiteral("langEncryptedText"),
                              QStringLiteral("/* The body is encrypted and cannot be shown */")));
    return;
  }
  QString definition;
  if (MajorVersionOf(this) >= 9) {
    definition = MsRowString(query, QStringLiteral("definition"));
  } else {
    definition = MsRowString(query, QStringLiteral("text")) + MsRowString(query, QStringLiteral("text2"));
    LoadRemainingDefinitionText(this, query, 0, [&definition](TEngQuery* row) {
      definition += row->GetString(QStringLiteral("text"));
    });
  }
  SetQueryText(MsViewQueryText(definition));
}

void TMsView::Assign(TObject* source) {
  if (auto* other = dynamic_cast<TMsView*>(source); other && other != this) {
    FEncrypted = other->FEncrypted;
    FSchemaBound = other->FSchemaBound;
    FViewMetadata = other->FViewMetadata;
  }
  TMetaView::Assign(source);
}

void TMsView::GetDefinitionClause(int position, QString& text) {
  if (position != 1) {
    TMetaView::GetDefinitionClause(position, text);
    return;
  }
  QStringList words;
  if (FSchemaBound) words << QStringLiteral("SCHEMABINDING");
  if (FViewMetadata) words << QStringLiteral("VIEW_METADATA");
  if (FEncrypted) words << QStringLiteral("ENCRYPTION");
  text = words.isEmpty()
             ? QString()
             : QStringLiteral("WITH ") + words.join(QStringLiteral(", ")) + QStringLiteral("\r\n");
}

bool TMsView::SupportsTriggers() {
  return MajorVersionOf(this) >= 8 && !GetCheckOption();
}

void MsRegisterTableClasses() {
  MsRegisterObjectClass(TMsTable::ClassRef());
  MsRegisterObjectClass(TMsView::ClassRef());
}
