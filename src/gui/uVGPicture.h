#pragma once
// The picture holder: BLOB values and report pictures hold images whose format is recorded nowhere,
// so the holder keeps one state per supported format, finds the format of a stream by letting each
// format try to read it (in a fixed order), and saves the image to a file, converting between
// formats where that is possible. The image cell of the grids draws BLOB values through it.
//
// Contract: a load either makes one format current or leaves the holder empty ("Cannot detect image
// format" when no format reads a non-empty stream). Windows metafiles cannot be decoded here: the
// "Metafile" format is listed (name, extension, file filter) but never reads a stream.
// GUI thread only (QImage decoding is thread-safe, but the holder is not shared). No secrets.

#include "uCoreExceptions.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariant>

#include <memory>
#include <vector>

class IStringLocalizer;
class QIODevice;

VG_DECLARE_EXCEPTION(ELoadPicureFromStreamError, Exception);

inline const QString sCannotDetectImageFormat = QStringLiteral("Cannot detect image format");

// The state of a picture holder: one per format, and the empty state.
class TVGPictureFormatState {
 public:
  virtual ~TVGPictureFormatState() = default;
  // The image held; a null image for the empty state and for a format that holds nothing yet.
  virtual const QImage& GetGraphic() const = 0;
  virtual QString GetDefaultExtension() const = 0;
  virtual QString GetFormatName() const = 0;
  // Loads the bytes; false when they are not an image of this format (the state then holds nothing).
  virtual bool TryLoadFromStream(const QByteArray& data);
  // Raises when the bytes are not an image of this format; the empty state raises
  // "Operation not supported".
  virtual void LoadFromStream(const QByteArray& data) = 0;
  // Raises EFileError naming the file when it cannot be read.
  void LoadFromFile(const QString& fileName);
  // Takes the image's contents.
  virtual void AssignGraphic(const QImage& image) = 0;
  // Writes the image in this format; raises EFileError naming the file on failure.
  virtual void SaveToFile(const QString& fileName) const;
  // The file dialog filter of this format ("All files" for the base).
  virtual QString GetFilter(IStringLocalizer* localizer) const;
  // Exact, case-sensitive comparison with the default extension only.
  virtual bool HasExtension(const QString& extension) const = 0;
};

class TVGPictureEmptyState : public TVGPictureFormatState {
 public:
  const QImage& GetGraphic() const override { return FEmpty; }
  QString GetDefaultExtension() const override { return QString(); }
  QString GetFormatName() const override { return QStringLiteral("Empty"); }
  bool TryLoadFromStream(const QByteArray& data) override;
  void LoadFromStream(const QByteArray& data) override;
  void AssignGraphic(const QImage&) override {}
  bool HasExtension(const QString&) const override { return false; }

 private:
  QImage FEmpty;
};

// A format read and written by the image codecs. The bytes of the last load are kept, so a picture
// saved in its own format is written exactly as it was read (no second lossy encoding).
class TGraphicsBasedPictureFormatState : public TVGPictureFormatState {
 public:
  // codec: the image codec's format name ("png", "jpeg", ...); empty when no codec can read it.
  TGraphicsBasedPictureFormatState(const QByteArray& codec, const QString& formatName,
                                   const QString& defaultExtension, const QString& languageKey,
                                   const QString& description, const QStringList& extraExtensions = {});
  const QImage& GetGraphic() const override { return FGraphic; }
  QString GetDefaultExtension() const override { return FDefaultExtension; }
  QString GetFormatName() const override { return FFormatName; }
  void LoadFromStream(const QByteArray& data) override;
  void AssignGraphic(const QImage& image) override;
  void SaveToFile(const QString& fileName) const override;
  QString GetFilter(IStringLocalizer* localizer) const override;
  bool HasExtension(const QString& extension) const override { return extension == FDefaultExtension; }

 protected:
  QByteArray FCodec;

 private:
  QImage FGraphic;
  QByteArray FOriginal;  // the bytes FGraphic was read from; empty after AssignGraphic
  QString FFormatName;
  QString FDefaultExtension;
  QString FLanguageKey;
  QString FDescription;
  QStringList FExtraExtensions;
};

class TVGPicture {
 public:
  TVGPicture();
  ~TVGPicture();
  TVGPicture(const TVGPicture&) = delete;
  TVGPicture& operator=(const TVGPicture&) = delete;

  int GetFormatCount() const { return int(FFormats.size()); }
  TVGPictureFormatState* GetFormat(int index) const;
  // Null when none.
  TVGPictureFormatState* FindFormatByExtension(const QString& extension) const;
  TVGPictureFormatState* FindFormatByName(const QString& name) const;

  const QImage& GetGraphic() const { return FCurrent->GetGraphic(); }
  QString GetDefaultExtension() const { return FCurrent->GetDefaultExtension(); }
  QString GetFormatName() const { return FCurrent->GetFormatName(); }
  QString GetFilter(IStringLocalizer* localizer) const { return FCurrent->GetFilter(localizer); }
  bool IsEmpty() const { return FCurrent == FEmptyState.get(); }

  // Empty bytes make the picture empty; otherwise the first format (in table order) that reads
  // them becomes current. Raises ELoadPicureFromStreamError and stays empty when none does.
  void LoadFromBytes(const QByteArray& data);
  // Reads from the device's current position to its end.
  void LoadFromStream(QIODevice& stream);
  // A BLOB value (bytes); anything else, or fewer than 8 bytes, leaves the picture unchanged. A
  // graphic-field header (count 1, type $0100, size = length - 8) in front of the image is skipped.
  void LoadFromVariant(const QVariant& value);
  // Saves in the format of the file's extension (a bitmap when none matches), converting from the
  // current format; converting to an icon or a metafile raises EOperationNotSupported.
  void SaveToFile(const QString& fileName);

 private:
  std::vector<std::unique_ptr<TVGPictureFormatState>> FFormats;
  std::unique_ptr<TVGPictureEmptyState> FEmptyState;
  TVGPictureFormatState* FCurrent;
};

// How an image cell fits its picture into the cell.
enum TVGImageFitMode { ifmNone = 0, ifmFitToWidth = 1, ifmFitToHeight = 2, ifmAuto = 3 };

// The rectangle a picture of the size takes in bounds under the fit mode; empty bounds and a mode
// of none give the bounds back. Automatic fits to the height when the bounds are at least as wide
// (relative to their height) as the picture, else to the width.
QRect GetFitRect(TVGImageFitMode mode, const QRect& bounds, int pictureWidth, int pictureHeight);

// ---------------------------------------------------------------------------------------------------
// The image cell: a grid cell whose value (BLOB bytes, with or without a graphic-field header) is
// drawn as a picture, at its own size from the top-left corner (moved by the scroll offset) or
// fitted to the cell. A value that is no picture is painted as an ordinary cell.

class TVGImageDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TVGImageDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  TVGImageFitMode GetFitMode() const { return FFitMode; }
  // Signals Changed when the mode differs.
  void SetFitMode(TVGImageFitMode mode);
  bool GetCenter() const { return FCenter; }
  void SetCenter(bool value) { FCenter = value; }
  // Shifts a picture shown at its own size (no fit mode).
  void SetScrollOffset(const QPoint& offset) { FScrollOffset = offset; }

  // The picture of a cell value; null when the value holds none.
  static QImage PictureOfValue(const QVariant& value);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 signals:
  void Changed();

 private:
  TVGImageFitMode FFitMode = ifmNone;
  bool FCenter = false;
  QPoint FScrollOffset;
};
