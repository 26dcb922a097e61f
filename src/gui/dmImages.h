#pragma once
// The shared image lists of the program. Their pictures come from one icon theme of the desktop
// (IconThemeName(), installed with the program's packages) through Qt's icon themes; a picture the
// theme lacks, or a slot no picture is named for, is a transparent image of the list's size, so a
// form never fails for want of an icon.
//
// An image list is the QList<QIcon> that views and helpers take, with the size its pictures are
// drawn at. Lists of option categories hold the normal images in their first half and the
// matching images for the selected category in their second half.

#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>

#include <initializer_list>

// The icon theme the image lists are drawn from.
QString IconThemeName();
// Makes IconThemeName() the application's icon theme when it is installed (looked up in Qt's
// theme search paths, the system's icon folders included). True when the theme is in use; the
// lists then still get blank pictures for anything it lacks. Runs once.
bool SetupIconTheme();
// The theme's icon of the name, or a transparent picture of the size when there is none.
QIcon LoadThemeIcon(const QString& name, const QSize& size);

class TImageList : public QList<QIcon> {
 public:
  // A named picture at an index.
  struct TEntry {
    int Index;
    const char* IconName;
  };

  TImageList(const QSize& size, int count, const QList<TEntry>& entries);
  // An option-category list: the pictures in order, then the same again for the selected state.
  TImageList(const QSize& size, std::initializer_list<const char*> categoryIconNames);

  QSize GetImageSize() const { return FSize; }
  // The picture at the index at the list's size; a transparent one for a bad index.
  QPixmap GetPixmap(int index) const;

 private:
  QSize FSize;
};

class TdmImages {
 public:
  TdmImages();

  // Images of the metadata objects, by object class image index.
  TImageList ImageList;
  TImageList LargeObjects;
  TImageList ilTools;
  // The editor's gutter: bookmark and breakpoint marks.
  TImageList ilGutter;
  TImageList ilProfileProps;
  // Option categories of the editor, the application and the appearance pages.
  TImageList ilEditorOptions;
  TImageList ilAppOptions;
  TImageList ilAppearanceOptions;
  TImageList DescriptionImages;
  TImageList ilLargeImages;
  TImageList MediumMenuImages;
  // Images of actions and menu items.
  TImageList MenuImages;
  TImageList ilSmallImages;
  TImageList ilSmallestImages;
  TImageList ilColumnHeaders;
};

// The program's image module, made on first use (it needs the GUI application) and freed when the
// application goes.
TdmImages* GetImagesModule();

// Image indexes that other parts of the program name.
namespace ImageIndex {
// ImageList
inline constexpr int Database = 1;
inline constexpr int Field = 7;
inline constexpr int FieldList = 39;
inline constexpr int Parameters = 49;
inline constexpr int SSHTunnel = 332;
// The picture of an object a name does not resolve to (the error picture).
inline constexpr int MissingObject = 644;
// MenuImages
inline constexpr int Exit = 12;
inline constexpr int Properties = 18;
inline constexpr int Load = 25;
inline constexpr int History = 42;
inline constexpr int Save = 57;
inline constexpr int HelpContents = 62;
inline constexpr int About = 65;
// The grant states and the grant, revoke and deny actions (the "...All" and "...On All" ones follow
// up to 221).
inline constexpr int GrantGranted = 210;
inline constexpr int GrantDenied = 211;
inline constexpr int GrantWithOption = 212;
inline constexpr int GrantRevoke = 213;
}  // namespace ImageIndex
