#include "dmImages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <memory>

QString IconThemeName() {
  return QStringLiteral("breeze");
}

bool SetupIconTheme() {
  static const bool inUse = [] {
    const QString theme = IconThemeName();
    QStringList paths = QIcon::themeSearchPaths();
    const QString system = QStringLiteral("/usr/share/icons");
    if (!paths.contains(system)) {
      paths << system;
      QIcon::setThemeSearchPaths(paths);
    }
    for (const QString& path : std::as_const(paths)) {
      if (QFileInfo::exists(QDir(path).filePath(theme + QStringLiteral("/index.theme")))) {
        QIcon::setThemeName(theme);
        QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
        return true;
      }
    }
    return false;
  }();
  return inUse;
}

namespace {

QIcon BlankIcon(const QSize& size) {
  QPixmap blank(size);
  blank.fill(Qt::transparent);
  return QIcon(blank);
}

}  // namespace

QIcon LoadThemeIcon(const QString& name, const QSize& size) {
  SetupIconTheme();
  if (!name.isEmpty() && QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  return BlankIcon(size);
}

TImageList::TImageList(const QSize& size, int count, const QList<TEntry>& entries) : FSize(size) {
  const QIcon blank = BlankIcon(size);
  fill(blank, count);
  for (const TEntry& entry : entries)
    if (entry.Index >= 0 && entry.Index < count)
      (*this)[entry.Index] = LoadThemeIcon(QString::fromLatin1(entry.IconName), size);
}

TImageList::TImageList(const QSize& size, std::initializer_list<const char*> categoryIconNames)
    : FSize(size) {
  for (const char* name : categoryIconNames) append(LoadThemeIcon(QString::fromLatin1(name), size));
  append(QList<QIcon>(*this));
}

QPixmap TImageList::GetPixmap(int index) const {
  QPixmap picture(FSize);
  picture.fill(Qt::transparent);
  if (index >= 0 && index < size()) {
    QPainter painter(&picture);
    at(index).paint(&painter, picture.rect());
  }
  return picture;
}

namespace {

using namespace ImageIndex;

// Object images, shared by the small and the large object lists. Every image number the metadata
// kinds answer has a picture: the kinds' own images, their list nodes, their states (a database
// without connection, a server behind a tunnel, an inactive trigger) and the create, edit and drop
// commands.
constexpr int kObjectImageCount = 720;

// The commands of an object kind.
constexpr const char* kCreateIcon = "list-add";
constexpr const char* kEditIcon = "document-edit";
constexpr const char* kDropIcon = "edit-delete";
constexpr const char* kListIcon = "folder";

// Kinds with a block of four images from 500 on: own image, create, edit and drop command. A
// kind whose own image lies elsewhere (columns, remote tables) keeps only its commands here.
constexpr int kFirstObjectBlock = 500;
constexpr const char* kObjectBlockIcons[] = {
    "view-list-details",           // 500 view
    "object-columns",              // 504 column
    "database-index",              // 508 index
    "insert-link",                 // 512 foreign key
    "go-jump",                     // 516 foreign key reference
    "checkmark",                   // 520 check constraint
    "system-run",                  // 524 trigger
    "code-context",                // 528 rule
    "code-block",                  // 532 procedure
    "code-function",               // 536 function
    "application-x-sharedlib",     // 540 external function
    "code-variable",               // 544 parameter
    "package",                     // 548 package
    "package-x-generic",           // 552 package body
    "format-list-ordered",         // 556 generator
    "format-list-ordered",         // 560 sequence
    "code-typedef",                // 564 domain
    "code-class",                  // 568 type
    "code-class",                  // 572 complex type
    "view-statistics",             // 576 aggregate
    "mathmode",                    // 580 operator
    "exchange-positions",          // 584 cast
    "dialog-warning",              // 588 exception
    "view-list-tree",              // 592 schema
    "preferences-desktop-locale",  // 596 language
    "edit-link",                   // 600 synonym
    "drive-harddisk",              // 604 tablespace
    "view-split-top-bottom",       // 608 partition
    "view-split-left-right",       // 612 subpartition
    "user",                        // 616 user
    "group",                       // 620 group
    "user-identity",               // 624 role
    "preferences-desktop-user",    // 628 user profile
    "code-variable",               // 632 variable
    "character-set",               // 636 character set
    "view-sort-ascending",         // 640 collation
    "data-error",                  // 644 error
    "network-connect",             // 648 remote server
    "table",                       // 652 remote table
    "document-properties",         // 656 extended property
    "security-medium",             // 660 row-level security policy
};

// List nodes from 700 on (indexes, checks, packages, package bodies, generators, sequences, complex
// types, synonyms, partitions, subpartitions, roles, character sets, collations, errors, processes,
// remote servers, extended properties).
constexpr int kFirstListImage = 700;
constexpr int kLastListImage = 716;

QList<TImageList::TEntry> ObjectImages() {
  QList<TImageList::TEntry> entries{
      {0, "folder"},
      {Database, "network-server-database"},
      {2, "server-database"},  // a database without connection
      {3, "table"},
      {Field, "object-columns"},
      {10, "text-x-sql"},  // queries and statements
      {24, "network-server"},
      {61, "code-typedef"},            // data types and objects of no known kind
      {74, "text-x-generic"},          // files
      {87, "view-calendar-timeline"},  // jobs
      {103, "code-class"},             // metadata objects of no kind of their own
      {123, "media-playback-pause"},   // an inactive trigger
      {134, "view-list-details"},      // materialized views
      {135, "folder-locked"},
      {136, "lock"},  // permissions
      {149, "text-x-generic"},
      {203, "code-function"},        // an expression part of an index
      {252, "view-process-system"},  // server processes
      {280, "table"},                // remote tables
      {281, "folder-remote"},
      {322, "globe"},          // a server reached through the HTTP tunnel
      {323, "security-high"},  // a server reached through the SSH tunnel
      {329, "folder-locked"},
      {SSHTunnel, "security-high"},
      {472, "process-stop"},  // ending a process
  };
  // List nodes: tables, external functions, procedures, functions, columns, foreign keys, queries,
  // parameters, triggers, rules, views, aggregates, domains, operators, types, languages, schemas,
  // generic lists, groups, exceptions, users, files, tablespaces, variables, casts, jobs, databases,
  // own-object lists, user profiles, materialized views, statements.
  for (const int list : {31, 35, 36, 37, 38, 41, 42, 51, 52, 53, 54,  55,  57,  58, 59,
                         60, 62, 67, 69, 71, 75, 77, 80, 84, 88, 127, 129, 133, 208})
    entries.append({list, kListIcon});
  entries.append({FieldList, "object-columns"});
  entries.append({Parameters, "code-variable"});
  // Commands outside the blocks: tables, views, queries, databases, files and jobs.
  for (const int create : {13, 146, 195, 227}) entries.append({create, kCreateIcon});
  for (const int edit : {124, 138, 147, 196, 228}) entries.append({edit, kEditIcon});
  for (const int drop : {27, 76, 125, 148, 197, 229}) entries.append({drop, kDropIcon});
  int block = kFirstObjectBlock;
  for (const char* icon : kObjectBlockIcons) {
    entries.append({block, icon});
    entries.append({block + 1, kCreateIcon});
    entries.append({block + 2, kEditIcon});
    entries.append({block + 3, kDropIcon});
    block += 4;
  }
  for (int list = kFirstListImage; list <= kLastListImage; ++list) entries.append({list, kListIcon});
  return entries;
}

constexpr int kMenuImageCount = 222;
#define VG_MENU_IMAGES                                                                       \
  {Exit, "application-exit"}, {Properties, "document-properties"}, {Load, "document-open"},  \
      {History, "view-history"}, {Save, "document-save"}, {HelpContents, "help-contents"},   \
      {About, "help-about"}, {GrantGranted, "checkmark"}, {GrantDenied, "dialog-cancel"},     \
      {GrantWithOption, "dialog-ok-apply"}, {GrantRevoke, "list-remove"}, {214, "checkmark"}, \
      {215, "dialog-ok-apply"}, {216, "list-remove"}, {217, "dialog-cancel"},                 \
      {218, "checkmark"}, {219, "dialog-cancel"}, {220, "list-remove"}, {221, "dialog-ok-apply"}

}  // namespace

TdmImages::TdmImages()
    : ImageList({16, 16}, kObjectImageCount, ObjectImages()),
      LargeObjects({24, 24}, kObjectImageCount, ObjectImages()),
      ilTools({16, 16}, 4, {{0, "run-build"}, {1, "edit-find"}, {2, "view-refresh"}, {3, "configure"}}),
      ilGutter({11, 14}, 2, {{0, "bookmarks"}, {1, "media-playback-start"}}),
      ilProfileProps({16, 16}, {"network-server-database", "network-connect", "security-high", "configure",
                                "view-filter"}),
      // General, display, highlighting, code insight, code folding.
      ilEditorOptions({16, 16},
                      {"configure", "view-choose", "format-text-color", "code-context", "code-block"}),
      // The pages of the application options by their image index: preferences, confirmations,
      // the comparer's auto mapping (2) and data comparison (16); the others have no picture yet.
      ilAppOptions({16, 16}, {"preferences-other", "dialog-ok-apply", "object-columns", "", "", "", "", "",
                              "", "", "", "", "", "", "", "", "view-right-new"}),
      // Bars and menus, trees and lists, edit controls, check boxes, buttons, page controls, group
      // boxes, splitters.
      ilAppearanceOptions({16, 16}, {"application-menu", "view-list-tree", "document-edit", "checkbox",
                                     "dialog-ok", "tab-new", "draw-rectangle", "view-split-left-right"}),
      DescriptionImages({26, 26}, 3, {{0, "dialog-information"}, {1, "dialog-warning"}, {2, "data-error"}}),
      // Wizard, database, table, comparison, synchronization.
      ilLargeImages({32, 32}, 5,
                    {{0, "tools-wizard"},
                     {1, "network-server-database"},
                     {2, "table"},
                     {3, "text-x-sql"},
                     {4, "folder-sync"}}),
      MediumMenuImages({24, 24}, kMenuImageCount, {VG_MENU_IMAGES}),
      MenuImages({16, 16}, kMenuImageCount, {VG_MENU_IMAGES}),
      ilSmallImages({14, 14}, 4,
                    {{0, "data-information"}, {1, "data-warning"}, {2, "data-error"}, {3, "task-complete"}}),
      ilSmallestImages(
          {11, 11}, 4,
          {{0, "arrow-right"}, {1, "arrow-left"}, {2, "arrow-right-double"}, {3, "arrow-left-double"}}),
      ilColumnHeaders({12, 12}, 3,
                      {{0, "view-sort-ascending"}, {1, "view-sort-descending"}, {2, "view-filter"}}) {}

#undef VG_MENU_IMAGES

namespace {

std::unique_ptr<TdmImages>& ImagesModule() {
  static std::unique_ptr<TdmImages> module;
  return module;
}

void FreeImagesModule() {
  ImagesModule().reset();
}

}  // namespace

TdmImages* GetImagesModule() {
  std::unique_ptr<TdmImages>& module = ImagesModule();
  if (!module) {
    module = std::make_unique<TdmImages>();
    // Pictures must go while the GUI application still exists.
    qAddPostRoutine(FreeImagesModule);
  }
  return module.get();
}
