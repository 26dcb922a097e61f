// The picture holder: format detection, the graphic-field header of BLOB values, saving with
// conversion, and the fit rectangle of image cells.
#include "StringProcs.h"
#include "uVGPicture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray Encode(const char* codec, QColor colour = Qt::red) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, codec));
  return bytes;
}

TEST(PictureTest, DetectsEachReadableFormatAndRefusesOtherBytes) {
  struct Case {
    const char* codec;
    const char* name;
    const char* extension;
  };
  for (const Case& c : {Case{"png", "PNG", "png"}, Case{"jpeg", "JPEG", "jpg"}, Case{"bmp", "Bitmap", "bmp"},
                        Case{"ico", "Icon", "ico"}}) {
    SCOPED_TRACE(c.codec);
    TVGPicture picture;
    picture.LoadFromBytes(Encode(c.codec));
    EXPECT_FALSE(picture.IsEmpty());
    EXPECT_EQ(picture.GetFormatName(), c.name);
    EXPECT_EQ(picture.GetDefaultExtension(), c.extension);
    EXPECT_EQ(picture.GetGraphic().size(), QSize(4, 3));
  }

  // The smallest GIF (1 x 1), written by hand: no codec here writes GIF images.
  static const unsigned char gif[] = {'G',  'I', 'F', '8', '9', 'a',  1, 0, 1, 0,   0x80, 0, 0,   0xFF, 0xFF,
                                      0xFF, 0,   0,   0,   '!', 0xF9, 4, 1, 0, 0,   0,    0, ',', 0,    0,
                                      0,    0,   1,   0,   1,   0,    0, 2, 2, 'D', 1,    0, ';'};
  TVGPicture picture;
  picture.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(gif), sizeof gif));
  EXPECT_EQ(picture.GetFormatName(), "GIF");
  EXPECT_EQ(picture.GetGraphic().size(), QSize(1, 1));

  picture.LoadFromBytes(Encode("png"));
  QByteArray noise(64, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 37 + 11) & 0xFF);
  try {
    picture.LoadFromBytes(noise);
    FAIL() << "random bytes were taken for an image";
  } catch (const ELoadPicureFromStreamError& e) {
    EXPECT_STREQ(e.what(), "Cannot detect image format");
  }
  // A failed detection leaves the picture empty, not holding the earlier image.
  EXPECT_TRUE(picture.IsEmpty());
  EXPECT_EQ(picture.GetFormatName(), "Empty");

  picture.LoadFromBytes(Encode("png"));
  picture.LoadFromBytes(QByteArray());
  EXPECT_TRUE(picture.IsEmpty());
}

TEST(PictureTest, BlobValueSkipsGraphicFieldHeaderOnlyWhenItMatches) {
  const QByteArray png = Encode("png");
  QByteArray header(8, '\0');
  qToLittleEndian<quint16>(1, header.data());
  qToLittleEndian<quint16>(0x0100, header.data() + 2);
  qToLittleEndian<quint32>(quint32(png.size()), header.data() + 4);

  TVGPicture picture;
  picture.LoadFromVariant(QVariant(header + png));
  EXPECT_EQ(picture.GetFormatName(), "PNG");
  picture.LoadFromVariant(QVariant(png));
  EXPECT_EQ(picture.GetFormatName(), "PNG");

  // A header whose size does not match is part of the data, which then is no image.
  qToLittleEndian<quint32>(quint32(png.size() + 1), header.data() + 4);
  EXPECT_THROW(picture.LoadFromVariant(QVariant(header + png)), ELoadPicureFromStreamError);

  // Short values and values that are no bytes leave the picture as it was.
  picture.LoadFromBytes(png);
  picture.LoadFromVariant(QVariant(QByteArray("1234567")));
  picture.LoadFromVariant(QVariant(42));
  picture.LoadFromVariant(QVariant());
  EXPECT_EQ(picture.GetFormatName(), "PNG");
}

TEST(PictureTest, SavesInTheFormatOfTheExtension) {
  QTemporaryDir dir;
  const QByteArray png = Encode("png", Qt::blue);
  TVGPicture picture;
  picture.LoadFromBytes(png);

  // Its own format: the bytes exactly as read.
  picture.SaveToFile(dir.filePath("same.png"));
  EXPECT_EQ(LoadTextFile(dir.filePath("same.png")), png);

  for (const char* name : {"out.jpg", "out.bmp", "out.unknown"}) {
    SCOPED_TRACE(name);
    picture.SaveToFile(dir.filePath(name));
    QImage written(dir.filePath(name));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(4, 3));
  }
  // No extension matches: a bitmap.
  EXPECT_EQ(QImageReader(dir.filePath("out.unknown")).format(), "bmp");

  EXPECT_THROW(picture.SaveToFile(dir.filePath("out.ico")), EOperationNotSupported);
  EXPECT_THROW(picture.SaveToFile(dir.filePath("out.wmf")), EOperationNotSupported);

  // No codec writes GIF images: the failure names the file and leaves none behind.
  try {
    picture.SaveToFile(dir.filePath("out.gif"));
    FAIL() << "a GIF was reported written";
  } catch (const EFileError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("out.gif"));
  }
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.gif")));

  TVGPicture empty;
  EXPECT_THROW(empty.SaveToFile(dir.filePath("empty.png")), EFileError);
}

TEST(PictureTest, FindsFormatsAndBuildsFilters) {
  TVGPicture picture;
  ASSERT_EQ(picture.GetFormatCount(), 6);
  EXPECT_EQ(picture.FindFormatByExtension("jpg")->GetFormatName(), "JPEG");
  // Only the default extension counts, and case matters.
  EXPECT_EQ(picture.FindFormatByExtension("jpeg"), nullptr);
  EXPECT_EQ(picture.FindFormatByExtension("PNG"), nullptr);
  EXPECT_EQ(picture.FindFormatByName("bitmap")->GetDefaultExtension(), "bmp");
  EXPECT_EQ(picture.FindFormatByName("Empty"), nullptr);
  EXPECT_TRUE(picture.FindFormatByName("JPEG")->GetFilter(nullptr).contains("*.jpeg"));
  EXPECT_TRUE(picture.GetFilter(nullptr).contains("All files"));
  EXPECT_THROW(picture.GetFormat(6), Exception);
}

TEST(PictureTest, FitRectangle) {
  const QRect bounds(10, 20, 200, 100);
  struct Case {
    TVGImageFitMode mode;
    int width, height;
    QRect expected;
  };
  for (const Case& c : {
           Case{ifmFitToWidth, 50, 50, QRect(10, 20, 200, 200)},
           Case{ifmFitToHeight, 50, 50, QRect(10, 20, 100, 100)},
           Case{ifmAuto, 50, 50, QRect(10, 20, 100, 100)},    // bounds wider than the picture
           Case{ifmAuto, 400, 100, QRect(10, 20, 200, 50)},   // picture wider than the bounds
           Case{ifmAuto, 400, 200, QRect(10, 20, 200, 100)},  // same ratio: fit to height
           Case{ifmFitToWidth, 0, 50, bounds},
       }) {
    SCOPED_TRACE(int(c.mode));
    EXPECT_EQ(GetFitRect(c.mode, bounds, c.width, c.height), c.expected);
  }
  EXPECT_EQ(GetFitRect(ifmAuto, QRect(), 5, 5), QRect());
}

}  // namespace

namespace {

TEST(PictureTest, ImageCellDrawsPicturesAndFallsBackToText) {
  QStandardItemModel model(1, 2);
  model.setData(model.index(0, 0), Encode("png", Qt::red), Qt::EditRole);
  model.setData(model.index(0, 1), QByteArray("not a picture"), Qt::EditRole);
  TVGImageDelegate delegate;
  int changes = 0;
  QObject::connect(&delegate, &TVGImageDelegate::Changed, [&] { ++changes; });
  delegate.SetFitMode(ifmFitToWidth);
  delegate.SetFitMode(ifmFitToWidth);
  EXPECT_EQ(changes, 1);

  QImage canvas(40, 30, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 40, 30);
  option.palette.setColor(QPalette::Base, Qt::white);
  delegate.paint(&painter, option, model.index(0, 0));
  // A 4 x 3 picture fitted to the width fills the whole 40 x 30 cell.
  EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(canvas.pixelColor(38, 28), QColor(Qt::red));

  canvas.fill(Qt::white);
  delegate.SetFitMode(ifmNone);
  delegate.paint(&painter, option, model.index(0, 0));
  EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(canvas.pixelColor(20, 20), QColor(Qt::white));  // own size, top-left
  painter.end();

  EXPECT_TRUE(TVGImageDelegate::PictureOfValue(model.index(0, 1).data(Qt::EditRole)).isNull());
  EXPECT_TRUE(TVGImageDelegate::PictureOfValue(QVariant("text")).isNull());
}

}  // namespace
