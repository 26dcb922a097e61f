/*
 * Adds a panel with the SQLite lists to the shared profile connection page and carries the options
 * between the two. Loading and saving run the base page first and then hand the same options
 * object, cast to its SQLite type, to the added frame. One maker function, registered under a
 * class name and a server kind, builds the page.
 */
#include "fruSlProfileConnectionOptionsPage.h"

#include "SlConnectionOptions.h"
#include "fruSlAttachedDatabases.h"
#include "uException.h"

#include <QVBoxLayout>

#include <mutex>

namespace {

// The purpose of the connection frame on the profile page.
constexpr int kProfilePageUsage = 2;

// dynamic_cast yields null for a null pointer too, so missing options trip the assertion just like
// those of another kind.
TSlConnectionOptions* SQLiteOptions(TConnectionOptions* options) {
  auto* sqlite = dynamic_cast<TSlConnectionOptions*>(options);
  VG_ASSERT(sqlite != nullptr, "fruSlProfileConnectionOptionsPage: not the options of an SQLite profile");
  return sqlite;
}

}  // namespace

// The panel is a child of the page and the frame sits in the panel's layout, so Qt's parent
// ownership deletes both. FAdditionalFrame is set only in this body; the overrides below use it
// unchecked and must not run earlier.
TfrmSlProfileConnectionOptionsPage::TfrmSlProfileConnectionOptionsPage(QWidget* owner, TMetaDatabase* database,
                                                                       int pageId, int helpContext,
                                                                       bool serverOptions)
    : TfrmProfileConnectionOptionsPage(owner, database, pageId, helpContext, serverOptions, kProfilePageUsage) {
  setObjectName(QStringLiteral("frmSlProfileConnectionOptionsPage"));
  pnlAttachedDatabases = new QWidget(this);
  pnlAttachedDatabases->setObjectName(QStringLiteral("pnlAttachedDatabases"));
  auto* layout = new QVBoxLayout(pnlAttachedDatabases);
  layout->setContentsMargins(14, 0, 14, 6);
  FAdditionalFrame = CreateFrame<TfrmSQLiteAdditionalProfileConnectionOptions>(pnlAttachedDatabases);
  layout->addWidget(FAdditionalFrame);
  PlaceUnderAlias(pnlAttachedDatabases);
}

TfrmSlProfileConnectionOptionsPage::~TfrmSlProfileConnectionOptionsPage() = default;

void TfrmSlProfileConnectionOptionsPage::SetControlsEnabled(bool value) {
  TfrmProfileConnectionOptionsPage::SetControlsEnabled(value);
  // The flag changes sense here: value false means SetReadOnly(true).
  FAdditionalFrame->SetReadOnly(!value);
}

void TfrmSlProfileConnectionOptionsPage::LoadFromOptions(TConnectionOptions* options) {
  TfrmProfileConnectionOptionsPage::LoadFromOptions(options);
  FAdditionalFrame->LoadFromOptions(SQLiteOptions(options));
}

void TfrmSlProfileConnectionOptionsPage::SaveToOptions(TConnectionOptions* options) {
  TfrmProfileConnectionOptionsPage::SaveToOptions(options);
  // A read-only page keeps the profile's lists whatever its copies hold.
  if (GetConnectionFrame()->GetControlsEnabled()) FAdditionalFrame->SaveToOptions(SQLiteOptions(options));
}

void RegisterSlProfileConnectionOptionsPage() {
  static std::once_flag once;
  // If a registration throws, call_once leaves the flag unset and the next call tries again.
  std::call_once(once, [] {
    const std::function<TProfileConnectionOptionsPageMaker> maker =
        [](QWidget* owner, TMetaDatabase* database, int pageId, int helpContext,
           bool serverOptions) -> TfrmProfileConnectionOptionsPage* {
      return new TfrmSlProfileConnectionOptionsPage(owner, database, pageId, helpContext, serverOptions);
    };
    RegisterProfileConnectionOptionsPageClass(QStringLiteral("TfrmSlProfileConnectionOptionsPage"), maker);
    RegisterProfileConnectionOptionsPageForKind(QStringLiteral("sqlite"), maker);
  });
}
