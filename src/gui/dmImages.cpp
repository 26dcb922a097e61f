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

TImageList::TImageList(const QSize& size, int count, std::initializer_list<TEntry> entries) : FSize(size) {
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

// Object images, shared by the small and the large object lists.
constexpr int kObjectImageCount = 340;
#define VG_OBJECT_IMAGES                                                           \
  {0, "folder"}, {Database, "network-server-database"}, {Field, "object-columns"}, \
      {FieldList, "object-columns"}, {Parameters, "code-variable"}, {              \
    SSHTunnel, "security-high"                                                     \
  }

constexpr int kMenuImageCount = 222;
#define VG_MENU_IMAGES                                                                       \
  {Exit, "application-exit"}, {Properties, "document-properties"}, {Load, "document-open"},  \
      {History, "view-history"}, {Save, "document-save"}, {HelpContents, "help-contents"}, { \
    About, "help-about"                                                                      \
  }

}  // namespace

TdmImages::TdmImages()
    : ImageList({16, 16}, kObjectImageCount, {VG_OBJECT_IMAGES}),
      LargeObjects({24, 24}, kObjectImageCount, {VG_OBJECT_IMAGES}),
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
      ilLargeImages({32, 32}, 4,
                    {{0, "tools-wizard"}, {1, "network-server-database"}, {2, "table"}, {3, "text-x-sql"}}),
      MediumMenuImages({24, 24}, kMenuImageCount, {VG_MENU_IMAGES}),
      MenuImages({16, 16}, kMenuImageCount, {VG_MENU_IMAGES}),
      ilSmallImages({14, 14}, 4,
                    {{0, "data-information"}, {1, "data-warning"}, {2, "data-error"}, {3, "task-complete"}}),
      ilSmallestImages(
          {11, 11}, 4,
          {{0, "arrow-right"}, {1, "arrow-left"}, {2, "arrow-right-double"}, {3, "arrow-left-double"}}),
      ilColumnHeaders({12, 12}, 3,
                      {{0, "view-sort-ascending"}, {1, "view-sort-descending"}, {2, "view-filter"}}) {}

#undef VG_OBJECT_IMAGES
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
