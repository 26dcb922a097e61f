/*
 * Finds the format of image bytes by trial: LoadFromBytes offers them to each format state in
 * turn, and the first that decodes them becomes FCurrent, through which the picture's getters
 * answer. Each codec-based state holds both the decoded image and the bytes it came from, so
 * saving in the same format copies bytes, while saving in another format passes the image to that
 * format's state and encodes it there. LoadFromVariant strips an optional header before the same
 * detection. The delegate at the end decodes a cell value through a temporary picture and places
 * it with GetFitRect.
 */
#include "uVGPicture.h"

#include "StringProcs.h"
#include "uStringLocalizer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

namespace {

// Without a localizer the built-in English text is used, so a filter can be built with a null
// pointer.
QString Localize(IStringLocalizer* localizer, const QString& key, const QString& text) {
  return localizer ? localizer->LocalizeString(key, text) : text;
}

// GIF images are read as their first frame; the codec needs no set-up.
class TVGPictureGifFormatState : public TGraphicsBasedPictureFormatState {
 public:
  TVGPictureGifFormatState()
      : TGraphicsBasedPictureFormatState("gif", QStringLiteral("GIF"), QStringLiteral("gif"),
                                         QStringLiteral("langGIFImages"), QStringLiteral("GIF images")) {}
};

// The name "Icon" given here is compared literally in TVGPicture::SaveToFile to refuse conversion,
// so the two must change together.
class TVGPictureIconFormatState : public TGraphicsBasedPictureFormatState {
 public:
  TVGPictureIconFormatState()
      : TGraphicsBasedPictureFormatState("ico", QStringLiteral("Icon"), QStringLiteral("ico"),
                                         QStringLiteral("langIcons"), QStringLiteral("Icons")) {}
};

// No codec here decodes Windows metafiles: the format is listed, but never reads a stream, and
// a picture cannot be converted to it (SaveToFile refuses before it gets here).
class TVGPictureMetaFileFormatState : public TGraphicsBasedPictureFormatState {
 public:
  // The empty codec name is what makes LoadFromStream raise for this format, so detection passes
  // over it. The name "Metafile" is also tested in TVGPicture::SaveToFile.
  TVGPictureMetaFileFormatState()
      : TGraphicsBasedPictureFormatState(QByteArray(), QStringLiteral("Metafile"), QStringLiteral("wmf"),
                                         QStringLiteral("langWindowsMetafiles"),
                                         QStringLiteral("Windows metafiles")) {}
};

}  // namespace

// ---------------------------------------------------------------------------------------------------

bool TVGPictureFormatState::TryLoadFromStream(const QByteArray& data) {
  // Turns the exception of LoadFromStream into a plain false, which lets detection move on to the
  // next format.
  try {
    LoadFromStream(data);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Loads into this state alone; a TVGPicture that owns the state does not make it current.
void TVGPictureFormatState::LoadFromFile(const QString& fileName) {
  LoadFromStream(LoadTextFile(fileName));
}

void TVGPictureFormatState::SaveToFile(const QString&) const {
  RaiseOperationNotSupported();
}

QString TVGPictureFormatState::GetFilter(IStringLocalizer* localizer) const {
  return BuildFileFilter(
      {MakeFileFilterItem(Localize(localizer, QStringLiteral("langAllFiles"), QStringLiteral("All files")),
                          QStringLiteral("*"))});
}

// Detection never gets here, because the empty state is kept outside FFormats.
bool TVGPictureEmptyState::TryLoadFromStream(const QByteArray&) {
  RaiseOperationNotSupported();
}

void TVGPictureEmptyState::LoadFromStream(const QByteArray&) {
  RaiseOperationNotSupported();
}

// ---------------------------------------------------------------------------------------------------

TGraphicsBasedPictureFormatState::TGraphicsBasedPictureFormatState(
    const QByteArray& codec, const QString& formatName, const QString& defaultExtension,
    const QString& languageKey, const QString& description, const QStringList& extraExtensions)
    : FCodec(codec),
      FFormatName(formatName),
      FDefaultExtension(defaultExtension),
      FLanguageKey(languageKey),
      FDescription(description),
      FExtraExtensions(extraExtensions) {}

void TGraphicsBasedPictureFormatState::LoadFromStream(const QByteArray& data) {
  // Both members are cleared before anything can fail, so a failed load never leaves an earlier
  // image behind.
  FGraphic = QImage();
  FOriginal.clear();
  if (FCodec.isEmpty())
    throw ELoadPicureFromStreamError(QStringLiteral("No codec reads %1 images").arg(FFormatName));
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  // The codec is named, so a reader of one format never accepts another format's bytes.
  QImageReader reader(&buffer, FCodec);
  // With Qt's own detection left on, PNG bytes could be accepted by the GIF state, which is tried
  // first, and the picture would report the wrong format.
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  QImage image;
  if (!reader.canRead() || !reader.read(&image) || image.isNull())
    throw ELoadPicureFromStreamError(
        QStringLiteral("Not a %1 image: %2").arg(FFormatName, reader.errorString()));
  // Set only after a successful read, and together: a non-empty FOriginal always encodes exactly
  // the image in FGraphic.
  FGraphic = std::move(image);
  FOriginal = data;
}

void TGraphicsBasedPictureFormatState::AssignGraphic(const QImage& image) {
  FGraphic = image;
  // The old bytes no longer match the new image; if they stayed, SaveToFile would write the
  // previous picture.
  FOriginal.clear();
}

void TGraphicsBasedPictureFormatState::SaveToFile(const QString& fileName) const {
  if (FGraphic.isNull())
    throw EFileError(QStringLiteral("Cannot write file %1: the picture is empty").arg(fileName));
  // Bytes from a load are written as they are. Only an image set by AssignGraphic has none and
  // goes through the encoder.
  if (!FOriginal.isEmpty()) {
    SaveTextFile(fileName, FOriginal);
    return;
  }
  ReplaceFile(fileName, [&](QIODevice& device) {
    QImageWriter writer(&device, FCodec);
    if (!writer.write(FGraphic))
      throw EFileError(QStringLiteral("Cannot write file %1: %2").arg(fileName, writer.errorString()));
  });
}

// The extra extensions join the default one in a single filter entry, so JPEG lists both jpg and
// jpeg.
QString TGraphicsBasedPictureFormatState::GetFilter(IStringLocalizer* localizer) const {
  TStringArray more;
  for (const QString& extension : FExtraExtensions) more.push_back(extension);
  return BuildFileFilter(
      {MakeFileFilterItemEx(Localize(localizer, FLanguageKey, FDescription), FDefaultExtension, more)});
}

// ---------------------------------------------------------------------------------------------------

TVGPicture::TVGPicture()
    : FEmptyState(std::make_unique<TVGPictureEmptyState>()), FCurrent(FEmptyState.get()) {
  // The order is the order of detection.
  FFormats.push_back(std::make_unique<TVGPictureGifFormatState>());
  FFormats.push_back(std::make_unique<TGraphicsBasedPictureFormatState>(
      "png", QStringLiteral("PNG"), QStringLiteral("png"), QStringLiteral("langPNGImages"),
      QStringLiteral("PNG images")));
  FFormats.push_back(std::make_unique<TGraphicsBasedPictureFormatState>(
      "jpeg", QStringLiteral("JPEG"), QStringLiteral("jpg"), QStringLiteral("langJPEGImages"),
      QStringLiteral("JPEG images"), QStringList{QStringLiteral("jpeg")}));
  // SaveToFile looks this entry up by the name "Bitmap" as its fallback and uses the result
  // without a null check, so it must stay in the table.
  FFormats.push_back(std::make_unique<TGraphicsBasedPictureFormatState>(
      "bmp", QStringLiteral("Bitmap"), QStringLiteral("bmp"), QStringLiteral("langBitmaps"),
      QStringLiteral("Bitmaps")));
  FFormats.push_back(std::make_unique<TVGPictureIconFormatState>());
  FFormats.push_back(std::make_unique<TVGPictureMetaFileFormatState>());
}

TVGPicture::~TVGPicture() = default;

// The state remains owned by the picture and lives no longer than it.
TVGPictureFormatState* TVGPicture::GetFormat(int index) const {
  if (index < 0 || index >= GetFormatCount()) RaiseListIndexError(index);
  return FFormats[size_t(index)].get();
}

TVGPictureFormatState* TVGPicture::FindFormatByExtension(const QString& extension) const {
  for (const auto& format : FFormats)
    if (format->HasExtension(extension)) return format.get();
  return nullptr;
}

TVGPictureFormatState* TVGPicture::FindFormatByName(const QString& name) const {
  for (const auto& format : FFormats)
    if (format->GetFormatName().compare(name, Qt::CaseInsensitive) == 0) return format.get();
  return nullptr;
}

void TVGPicture::LoadFromBytes(const QByteArray& data) {
  // Reset before trying, so that empty bytes and a failed detection both end in the empty state.
  FCurrent = FEmptyState.get();
  if (data.isEmpty()) return;
  // States after the match are not touched and may still hold an image from an earlier load;
  // FCurrent alone tells which one counts.
  for (const auto& format : FFormats) {
    if (format->TryLoadFromStream(data)) {
      FCurrent = format.get();
      return;
    }
  }
  throw ELoadPicureFromStreamError(sCannotDetectImageFormat);
}

void TVGPicture::LoadFromStream(QIODevice& stream) {
  LoadFromBytes(stream.readAll());
}

void TVGPicture::LoadFromVariant(const QVariant& value) {
  if (value.typeId() != QMetaType::QByteArray) return;
  const QByteArray bytes = value.toByteArray();
  // The header takes 8 bytes, so nothing shorter can be examined.
  if (bytes.size() < 8) return;
  const auto* header = reinterpret_cast<const uchar*>(bytes.constData());
  const quint16 count = qFromLittleEndian<quint16>(header);
  const quint16 type = qFromLittleEndian<quint16>(header + 2);
  const quint32 size = qFromLittleEndian<quint32>(header + 4);
  // All three fields must agree before anything is cut off. For example, 108 bytes starting 01 00
  // 00 01 with a size field of 100 pass, and the last 100 bytes are loaded; with any other size
  // the whole value is tried as an image.
  if (count == 1 && type == 0x0100 && qint64(size) == bytes.size() - 8)
    LoadFromBytes(bytes.mid(8));
  else
    LoadFromBytes(bytes);
}

void TVGPicture::SaveToFile(const QString& fileName) {
  TVGPictureFormatState* target = FindFormatByExtension(QFileInfo(fileName).suffix());
  if (!target) target = FindFormatByName(QStringLiteral("Bitmap"));
  const QString targetName = target->GetFormatName();
  // Same format: the state writes its own content, so an icon can be saved as an icon although
  // converting to one is refused below.
  if (targetName == FCurrent->GetFormatName()) {
    FCurrent->SaveToFile(fileName);
    return;
  }
  if (targetName == QLatin1String("Icon") || targetName == QLatin1String("Metafile"))
    RaiseOperationNotSupported();
  const QImage& current = FCurrent->GetGraphic();
  // An empty picture arrives here too, since the name "Empty" matches no target.
  if (current.isNull())
    throw EFileError(QStringLiteral("Cannot write file %1: the picture is empty").arg(fileName));
  if (FCurrent->GetFormatName() == QLatin1String("Bitmap")) {
    target->AssignGraphic(current);
  } else {
    // Drawn onto an opaque bitmap first, as a format without transparency would show it.
    QImage bitmap(current.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, and transparent parts of the picture let this white show
    // through.
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.drawImage(0, 0, current);
    // Painting has to be finished before the bitmap is handed on to the target.
    painter.end();
    target->AssignGraphic(bitmap);
  }
  // AssignGraphic left the target without original bytes, so this encodes. FCurrent is not
  // switched: the picture keeps its format after the save.
  target->SaveToFile(fileName);
}

QRect GetFitRect(TVGImageFitMode mode, const QRect& bounds, int pictureWidth, int pictureHeight) {
  // Also keeps the divisions below from dividing by zero.
  if (bounds.isEmpty() || pictureWidth <= 0 || pictureHeight <= 0) return bounds;
  if (mode == ifmAuto)
    // width/height >= pictureWidth/pictureHeight, compared without rounding.
    mode = qint64(bounds.width()) * pictureHeight >= qint64(pictureWidth) * bounds.height() ? ifmFitToHeight
                                                                                            : ifmFitToWidth;
  // The bounds' top-left corner is kept and the other side follows from the proportions, rounded
  // down. A 100 x 100 picture in 200 x 100 bounds under ifmAuto compares 20000 >= 10000, fits to
  // the height and becomes 100 x 100. A fixed mode may exceed the bounds: 50 x 200 fitted to the
  // width of 100 x 100 bounds becomes 100 x 400.
  switch (mode) {
    case ifmFitToWidth:
      return QRect(bounds.left(), bounds.top(), bounds.width(),
                   int(qint64(pictureHeight) * bounds.width() / pictureWidth));
    case ifmFitToHeight:
      return QRect(bounds.left(), bounds.top(), int(qint64(pictureWidth) * bounds.height() / pictureHeight),
                   bounds.height());
    default:
      return bounds;
  }
}

// ---------------------------------------------------------------------------------------------------

void TVGImageDelegate::SetFitMode(TVGImageFitMode mode) {
  if (mode == FFitMode) return;
  FFitMode = mode;
  emit Changed();
}

// The returned image shares its data by reference count, so it outlives the temporary picture. A
// value under 8 bytes leaves that picture empty and gives a null image.
QImage TVGImageDelegate::PictureOfValue(const QVariant& value) {
  if (value.typeId() != QMetaType::QByteArray || value.toByteArray().isEmpty()) return QImage();
  TVGPicture picture;
  try {
    picture.LoadFromVariant(value);
  } catch (const ELoadPicureFromStreamError&) {
    // A value that is no picture shows as a plain cell.
    return QImage();
  }
  return picture.GetGraphic();
}

void TVGImageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const QImage image = PictureOfValue(index.data(Qt::EditRole));
  if (image.isNull()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QRect client = option.rect;
  QRect target = FFitMode != ifmNone ? GetFitRect(FFitMode, client, image.width(), image.height())
                                     : QRect(client.topLeft(), image.size());
  // Centring takes precedence over the scroll offset, which counts only for an uncentred picture
  // at its own size.
  if (FCenter)
    target.moveCenter(client.center());
  else if (FFitMode == ifmNone)
    target.translate(-FScrollOffset);
  // The view paints other cells with the same painter, so the clip and render hint must be undone
  // afterwards. The clip is needed because the target can be larger than the cell.
  painter->save();
  painter->setClipRect(client);
  // Painted first, so the selection colour shows around the picture and through its transparent
  // parts.
  painter->fillRect(client, option.palette.brush(option.state & QStyle::State_Selected ? QPalette::Highlight
                                                                                       : QPalette::Base));
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(target, image);
  painter->restore();
}
