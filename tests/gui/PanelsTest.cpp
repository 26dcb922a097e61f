// Framed panels, the gradient background, the wizard information panel, band descriptions, the
// shared image lists (with a picture for every kind of database object) and the editor's hint
// window.
#include "BandInfoList.h"
#include "EditorHintWindow.h"
#include "GUIStandards.h"
#include "GuiTestSupport.h"
#include "MetaDatabase.h"
#include "MetaDisplayProperties.h"
#include "MetaProcess.h"
#include "VGBackground.h"
#include "VGPanel.h"
#include "WizardInfoPanel.h"
#include "dmImages.h"
#include "uException.h"
#include "uVisualSchemeApplier.h"

#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// grab() paints the widget and its children off screen, so a widget need not be shown first. The
// picture is in device pixels, so the fixed coordinates used in the tests match widget coordinates
// at a device pixel ratio of 1.
QImage Picture(QWidget* widget) {
  return widget->grab().toImage();
}

// True when some pixel of the picture is not fully transparent.
bool HasInk(const QPixmap& pixmap) {
  // Converting to plain ARGB32 gives every source the same alpha reading: a pixmap without an
  // alpha channel comes out fully opaque and so counts as ink.
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  // A null pixmap also ends here, because its height is 0 and the loops never run. A caller that
  // expects a blank picture of a certain size must check the size as well.
  return false;
}

}  // namespace

// Walks one panel through its states in order; each check depends on the comments and the page
// index left by the lines before it.
TEST(WizardInfoPanel, CommentOfThePage) {
  TWizardInfoPanel panel;
  // Before any comments are set the panel answers with a placeholder text, not an empty string.
  EXPECT_EQ(panel.GetCurrentComment(), "Some comment text");
  panel.SetComments({"first step", "second step"});
  // Only indexes 0 and 1 exist, so 5 lies past the end and must give the last comment instead of
  // failing.
  panel.SetPageIndex(5);
  EXPECT_EQ(panel.GetCurrentComment(), "second step");
  panel.SetPageIndex(0);
  EXPECT_EQ(panel.GetCurrentComment(), "first step");
  // A negative index gives the first comment.
  panel.SetPageIndex(-1);
  EXPECT_EQ(panel.GetCurrentComment(), "first step");

  // The panel keeps its own copy of the comments.
  QStringList comments{"own"};
  // The page index is still -1 from above, so this also reads the first, and here the only, entry
  // of the new list.
  panel.SetComments(comments);
  comments[0] = "changed";
  EXPECT_EQ(panel.GetCurrentComment(), "own");
}

// Puts the panel into a real layout, because its height of 60 and its full width only show once a
// form has arranged it.
TEST(WizardInfoPanel, DefaultsAndPicture) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  // Without margins the panel gets all 400 pixels of the form, which the column numbers 0, 200 and
  // 399 below rely on.
  layout->setContentsMargins(0, 0, 0, 0);
  // The form owns the panel through the parent argument, so the test does not delete it.
  auto* panel = new TWizardInfoPanel(&form);
  layout->addWidget(panel);
  // The stretch takes up the other 140 of the 200 rows, so the panel is not pulled taller to fill
  // the form.
  layout->addStretch();
  form.resize(400, 200);
  panel->SetCaption("Export data");
  panel->SetComments({"Choose the tables to export and the file to write them to."});
  // Showing the form runs the layout; the size checks and the grab must come after it.
  form.show();
  EXPECT_EQ(panel->height(), 60) << "a top-aligned strip of the form";
  EXPECT_EQ(panel->width(), 400);
  EXPECT_TRUE(panel->font().bold());
  EXPECT_EQ(panel->GetColorStart(), TColor::FromRgb(0, 0, 0x80));
  EXPECT_EQ(panel->GetColorEnd(), clWhite);

  const QImage picture = Picture(panel);
  // Row 51: the bottom 6 of the 60 rows lie below the strip, and 3 more rows up is well inside it.
  const int stripRow = 60 - 6 - 3;
  EXPECT_EQ(picture.pixelColor(0, stripRow), QColor(0, 0, 0x80)) << "the strip starts at ColorStart";
  EXPECT_EQ(picture.pixelColor(399, stripRow), QColor(Qt::white)) << "and ends at ColorEnd";
  // Halfway from (0, 0, 0x80) to white, red is 255 / 2, about 0x7F, and blue is (128 + 255) / 2,
  // about 0xBF. The tolerance of 2 absorbs rounding and the colour steps of the strip.
  const QColor middle = picture.pixelColor(200, stripRow);
  EXPECT_NEAR(middle.red(), 0x7F, 2);
  EXPECT_NEAR(middle.blue(), 0xBF, 2);
  EXPECT_EQ(picture.pixelColor(10, 60 - 6), QColor(Qt::white)) << "6 pixels free below the strip";
  EXPECT_EQ(picture.pixel(10, 59), ToQColor(clBtnShadow).rgb()) << "the bottom line";
  // Steps count from 0, so the last one is kStripSteps - 1, and both end colours are reached
  // exactly.
  EXPECT_EQ(panel->GetStripColor(0), QColor(0, 0, 0x80));
  EXPECT_EQ(panel->GetStripColor(TWizardInfoPanel::kStripSteps - 1), QColor(Qt::white));
  SaveGrab(&form, "WizardInfoPanel");
}

// Covers both ways an image becomes see-through: by the colour of its bottom-left pixel when it
// has no alpha channel, and by its own alpha when it has one.
TEST(WizardInfoPanel, BitmapTransparentByItsBottomLeftPixel) {
  TWizardInfoPanel panel;
  panel.resize(300, 60);
  // A colour found in neither image, so a pixel showing it can only be the panel behind the
  // bitmap.
  panel.SetColor(TColor::FromRgb(0x10, 0x20, 0x30));
  // A bitmap without transparency: magenta ground (the bottom-left pixel) around a blue square.
  QImage bitmap(20, 20, QImage::Format_RGB32);
  bitmap.fill(Qt::magenta);
  // The temporary painter is destroyed at the end of the statement, which finishes the drawing
  // before SetImage gets the bitmap. The square covers pixels 5 to 14 in both directions.
  QPainter(&bitmap).fillRect(5, 5, 10, 10, Qt::blue);
  panel.SetImage(bitmap);

  const QImage picture = Picture(&panel);
  // The image sits at the right edge and is centred vertically, so its corner is at (280, 20).
  // Offset 1 then falls on the magenta ground and offset 10 inside the blue square.
  const int left = 300 - 20, top = (60 - 20) / 2;
  EXPECT_EQ(picture.pixelColor(left + 1, top + 1), QColor(0x10, 0x20, 0x30)) << "the ground is see-through";
  EXPECT_EQ(picture.pixelColor(left + 10, top + 10), QColor(Qt::blue));

  // A picture with transparency of its own is drawn as it is.
  QImage alpha(20, 20, QImage::Format_ARGB32);
  alpha.fill(Qt::transparent);
  // The whole image, bottom-left pixel included, becomes opaque magenta. If the bottom-left rule
  // were applied to this image too, all of it would vanish and the check below would see the panel
  // colour.
  QPainter(&alpha).fillRect(0, 0, 20, 20, Qt::magenta);
  panel.SetImage(alpha);
  EXPECT_EQ(Picture(&panel).pixelColor(left + 1, top + 1), QColor(Qt::magenta));
}

// Samples two opposite corners for the frame and (1, 1) for the fill; the latter proves that the
// frame is just one pixel wide.
TEST(VGPanel, OnePixelShadowFrameAroundTheWindowColour) {
  TVGPanel panel;
  panel.resize(50, 30);
  ApplyVisualScheme(&panel);  // the scheme makes panels see-through; these paint their colours
  const QImage picture = Picture(&panel);
  EXPECT_EQ(picture.pixel(0, 0), ToQColor(clBtnShadow).rgb());
  EXPECT_EQ(picture.pixel(49, 29), ToQColor(clBtnShadow).rgb());
  EXPECT_EQ(picture.pixel(1, 1), ToQColor(clWindow).rgb());
  EXPECT_EQ(picture.pixel(25, 15), ToQColor(clWindow).rgb());
}

// Sends drag events straight to the inner parts and checks that the handlers set on the outer
// panel are called, with the part that received the event as the sender.
TEST(VGPanel, InnerPartsHandTheirDragsToThePanel) {
  QWidget parent;
  TInfoPanel* panel = CreateInfoPanel(&parent, "Drop tables here");
  EXPECT_EQ(panel->parentWidget(), &parent);
  EXPECT_TRUE(panel->objectName().isEmpty());
  EXPECT_EQ(panel->GetText(), "Drop tables here");
  EXPECT_FALSE(panel->GetLabel()->acceptDrops()) << "no handlers, no drops";

  // Both handlers write here, so one comparison at the end checks which calls were made, by which
  // part and in what order.
  QStringList log;
  panel->SetOnDragOver([&](QObject* sender, QObject*, const QPoint&, QDropEvent* event, bool& accept) {
    log << QStringLiteral("over %1").arg(sender->metaObject()->className());
    // The handler's answer goes back through this reference and decides whether the event ends up
    // accepted; only data with text is taken.
    accept = event->mimeData()->hasText();
  });
  panel->SetOnDragDrop([&](QObject* sender, QObject*, const QPoint&, QDropEvent* event) {
    log << QStringLiteral("drop %1 %2").arg(sender->metaObject()->className(), event->mimeData()->text());
  });
  // Setting the handlers is what turns drops on for the label; it refused them before.
  EXPECT_TRUE(panel->GetLabel()->acceptDrops());

  QMimeData text, other;
  text.setText("CARGO");
  other.setData("application/octet-stream", "x");
  QDragEnterEvent refused(QPoint(2, 2), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers at once, so the event can live on the stack and its accepted state is final
  // when the call returns. Entering a part already calls the drag-over handler.
  QApplication::sendEvent(panel->GetInnerPanel(), &refused);
  EXPECT_FALSE(refused.isAccepted());
  QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(panel->GetLabel(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(panel->GetLabel(), &drop);
  // Three events give three entries: the refused enter on the inner panel, the accepted enter on
  // the label, and the drop, which adds no further "over".
  EXPECT_EQ(log, QStringList({"over TFilledPanel", "over QLabel", "drop QLabel CARGO"}));
}

// Checks the colours derived from a base colour first, then colours set by hand, each time through
// single pixels of the painted result.
TEST(VGBackground, GradientBetweenTheShadesOfTheBaseColour) {
  const TColor base = TColor::FromRgb(0x40, 0x80, 0xC0);
  TVGBackground background(nullptr, base);
  TColor top, middle, frame;
  // The expected shades come from the shared function, not from fixed numbers, so the test follows
  // a change to the shading rule. The middle shade is fetched only because the call requires it.
  GetColourShades(base, top, middle, frame);
  EXPECT_EQ(background.GetColours().Top, top);
  EXPECT_EQ(background.GetColours().Bottom, base);
  EXPECT_EQ(background.GetColours().Frame, frame);

  background.resize(60, 40);
  QImage picture = Picture(&background);
  EXPECT_EQ(picture.pixelColor(0, 0), ToQColor(frame));
  EXPECT_EQ(picture.pixelColor(1, 1), ToQColor(top)) << "the ring inside the frame";
  // In a height of 40, row 39 is the frame and row 38 the ring, so row 37 is the last gradient
  // row. A factor of 100 leaves the brightness as it is.
  EXPECT_EQ(picture.pixelColor(30, 37), ToQColor(base).darker(100)) << "the gradient ends at the base";

  // The arguments are top, bottom and frame, in that order; three clearly different colours make a
  // mix-up visible.
  background.SetColours(clWhite, clBlack, clRed);
  picture = Picture(&background);
  EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::white));
  // Both points share a column and lie inside the ring, so only the height can change their shade.
  EXPECT_GT(picture.pixelColor(30, 3).red(), picture.pixelColor(30, 30).red()) << "darker downwards";
}

TEST(BandInfoList, DescribesBandsInOrder) {
  TBandInfoList bands;
  // The two flags are fixed-left and then visible. The bands below use opposite values for each,
  // so swapped arguments would fail.
  TBandInfo* normal = bands.Add("Default", false, true);
  TBandInfo* fixed = bands.Add("Keys", true, false);
  EXPECT_EQ(bands.GetCount(), 2);
  EXPECT_TRUE(normal->GetVisible());
  EXPECT_FALSE(normal->GetFixedLeft());
  EXPECT_EQ(normal->GetCaption(), "Default");
  EXPECT_TRUE(fixed->GetFixedLeft());
  EXPECT_FALSE(fixed->GetVisible());
  EXPECT_EQ(bands.IndexOf(fixed), 1);
  // The pointer returned by the first Add is still the item at index 0 after a second band was
  // added.
  EXPECT_EQ(bands.GetItem(0), normal);
  // Index 2 equals the count and is the first invalid one; it throws, while IndexOf reports a
  // missing band with -1.
  EXPECT_THROW(bands.GetItem(2), EListError);
  TBandInfo stranger("x", false, false);
  EXPECT_EQ(bands.IndexOf(&stranger), -1);
}

TEST(ImagesModule, ListsDrawFromTheIconThemeWithBlankFallbacks) {
  // An assertion that ends the test, since without the theme the picture checks below would fail
  // for that one reason.
  ASSERT_TRUE(SetupIconTheme()) << "the icon theme is installed with the program's packages";
  EXPECT_EQ(QIcon::themeName(), IconThemeName());
  TdmImages* images = GetImagesModule();
  // Repeated calls return the same module, so its image lists are shared and callers must not
  // delete it.
  EXPECT_EQ(images, GetImagesModule());

  const TImageList& objects = images->ImageList;
  EXPECT_EQ(objects.GetImageSize(), QSize(16, 16));
  // The list must be longer than this index for the index to name a slot at all; the ink checks
  // below then show that the slot is filled.
  EXPECT_GT(objects.size(), ImageIndex::SSHTunnel);
  EXPECT_TRUE(HasInk(objects.GetPixmap(ImageIndex::Database)));
  EXPECT_TRUE(HasInk(objects.GetPixmap(ImageIndex::SSHTunnel)));
  EXPECT_TRUE(HasInk(images->MenuImages.GetPixmap(ImageIndex::Properties)));
  EXPECT_EQ(images->LargeObjects.GetImageSize(), QSize(24, 24));
  EXPECT_EQ(images->LargeObjects.GetPixmap(ImageIndex::Database).size(), QSize(24, 24));
  EXPECT_EQ(images->ilGutter.GetPixmap(0).size(), QSize(11, 14));

  // A slot without a picture, a bad index and a name the theme lacks all give a blank picture of
  // the list's size.
  for (const QPixmap& blank : {objects.GetPixmap(4), objects.GetPixmap(-1), objects.GetPixmap(100000),
                               LoadThemeIcon("no-such-icon-anywhere", {16, 16}).pixmap(16, 16)}) {
    // The size is checked too because HasInk is also false for a null pixmap, which would not keep
    // the space of a missing picture.
    EXPECT_EQ(blank.size(), QSize(16, 16));
    EXPECT_FALSE(HasInk(blank));
  }

  // Category lists: the second half repeats the first for the selected category.
  const TImageList& editor = images->ilEditorOptions;
  // Ends the test on a wrong size, because the loop reads slots i and i + 5 and relies on two
  // halves of five.
  ASSERT_EQ(editor.size(), 10);
  for (int i = 0; i < 5; ++i) {
    // Without this check two blank pictures would pass the comparison of the halves.
    EXPECT_TRUE(HasInk(editor.GetPixmap(i))) << i;
    EXPECT_EQ(editor.GetPixmap(i).toImage(), editor.GetPixmap(i + 5).toImage()) << i;
  }
  // Both sizes are even, as two equal halves need: 16 is twice 8 and 34 is twice 17.
  EXPECT_EQ(images->ilAppearanceOptions.size(), 16);
  EXPECT_EQ(images->ilAppOptions.size(), 34);
}

// Every kind of database object the object tree shows draws a picture from the shared object image
// lists: its own image, its list node's and its commands', asked of the kinds themselves.
TEST(ObjectImages, EveryKindTheTreeShowsHasAPicture) {
  ASSERT_TRUE(SetupIconTheme());
  const TdmImages* images = GetImagesModule();
  // The list is kept by hand, so a new kind is checked only after its class is added here. The
  // class references are asked directly; no database objects are created.
  const TVGDisplayPropertiesClass kinds[] = {
      TMetaAggregateDisplayProperties::ClassRef(),
      TMetaAggregatesDisplayProperties::ClassRef(),
      TMetaCastDisplayProperties::ClassRef(),
      TMetaCastsDisplayProperties::ClassRef(),
      TMetaCharacterSetDisplayProperties::ClassRef(),
      TMetaCharacterSetsDisplayProperties::ClassRef(),
      TMetaCheckDisplayProperties::ClassRef(),
      TMetaChecksDisplayProperties::ClassRef(),
      TMetaCollationDisplayProperties::ClassRef(),
      TMetaCollationsDisplayProperties::ClassRef(),
      TMetaComplexTypeDisplayProperties::ClassRef(),
      TMetaComplexTypesDisplayProperties::ClassRef(),
      TMetaCustomTriggerDisplayProperties::ClassRef(),
      TMetaCustomTriggersDisplayProperties::ClassRef(),
      TMetaDataTypeDisplayProperties::ClassRef(),
      TMetaDatabaseDisplayProperties::ClassRef(),
      TMetaDatabasesDisplayProperties::ClassRef(),
      TMetaDomainDisplayProperties::ClassRef(),
      TMetaDomainsDisplayProperties::ClassRef(),
      TMetaErrorDisplayProperties::ClassRef(),
      TMetaErrorsDisplayProperties::ClassRef(),
      TMetaEventDisplayProperties::ClassRef(),
      TMetaEventsDisplayProperties::ClassRef(),
      TMetaExceptionDisplayProperties::ClassRef(),
      TMetaExceptionsDisplayProperties::ClassRef(),
      TMetaExtendedPropertiesDisplayProperties::ClassRef(),
      TMetaExtendedPropertyDisplayProperties::ClassRef(),
      TMetaFieldDisplayProperties::ClassRef(),
      TMetaFieldsDisplayProperties::ClassRef(),
      TMetaFileDisplayProperties::ClassRef(),
      TMetaFilesDisplayProperties::ClassRef(),
      TMetaForeignKeyDisplayProperties::ClassRef(),
      TMetaForeignKeyReferencesDisplayProperties::ClassRef(),
      TMetaForeignKeysDisplayProperties::ClassRef(),
      TMetaForeignReferenceDisplayProperties::ClassRef(),
      TMetaFunctionDisplayProperties::ClassRef(),
      TMetaFunctionsDisplayProperties::ClassRef(),
      TMetaGeneratorDisplayProperties::ClassRef(),
      TMetaGeneratorsDisplayProperties::ClassRef(),
      TMetaGroupDisplayProperties::ClassRef(),
      TMetaGroupsDisplayProperties::ClassRef(),
      TMetaIndexDisplayProperties::ClassRef(),
      TMetaIndexesDisplayProperties::ClassRef(),
      TMetaJobDisplayProperties::ClassRef(),
      TMetaJobsDisplayProperties::ClassRef(),
      TMetaLanguageDisplayProperties::ClassRef(),
      TMetaLanguagesDisplayProperties::ClassRef(),
      TMetaMaterializedViewDisplayProperties::ClassRef(),
      TMetaMaterializedViewsDisplayProperties::ClassRef(),
      TMetaNameSpaceDisplayProperties::ClassRef(),
      TMetaNameSpacesDisplayProperties::ClassRef(),
      TMetaObjectDisplayProperties::ClassRef(),
      TMetaObjectListDisplayProperties::ClassRef(),
      TMetaOperatorDisplayProperties::ClassRef(),
      TMetaOperatorsDisplayProperties::ClassRef(),
      TMetaPackageBodiesDisplayProperties::ClassRef(),
      TMetaPackageBodyDisplayProperties::ClassRef(),
      TMetaPackageDisplayProperties::ClassRef(),
      TMetaPackagesDisplayProperties::ClassRef(),
      TMetaParameterDisplayProperties::ClassRef(),
      TMetaParametersDisplayProperties::ClassRef(),
      TMetaPartitionDisplayProperties::ClassRef(),
      TMetaPartitionsDisplayProperties::ClassRef(),
      TMetaPasswordDisplayProperties::ClassRef(),
      TMetaPermissionDisplayProperties::ClassRef(),
      TMetaPermissionsDisplayProperties::ClassRef(),
      TMetaProcedureDisplayProperties::ClassRef(),
      TMetaProceduresDisplayProperties::ClassRef(),
      TMetaProcessDisplayProperties::ClassRef(),
      TMetaProcessesDisplayProperties::ClassRef(),
      TMetaQueriesDisplayProperties::ClassRef(),
      TMetaQueryDisplayProperties::ClassRef(),
      TMetaRLSPoliciesDisplayProperties::ClassRef(),
      TMetaRLSPolicyDisplayProperties::ClassRef(),
      TMetaRemoteServerDisplayProperties::ClassRef(),
      TMetaRemoteServersDisplayProperties::ClassRef(),
      TMetaRemoteTableDisplayProperties::ClassRef(),
      TMetaRemoteTablesDisplayProperties::ClassRef(),
      TMetaRoleDisplayProperties::ClassRef(),
      TMetaRolesDisplayProperties::ClassRef(),
      TMetaRuleDisplayProperties::ClassRef(),
      TMetaRulesDisplayProperties::ClassRef(),
      TMetaSequenceDisplayProperties::ClassRef(),
      TMetaSequencesDisplayProperties::ClassRef(),
      TMetaServerDisplayProperties::ClassRef(),
      TMetaServersDisplayProperties::ClassRef(),
      TMetaSubpartitionDisplayProperties::ClassRef(),
      TMetaSubpartitionsDisplayProperties::ClassRef(),
      TMetaSynonymDisplayProperties::ClassRef(),
      TMetaSynonymsDisplayProperties::ClassRef(),
      TMetaSystemTriggerDisplayProperties::ClassRef(),
      TMetaSystemTriggersDisplayProperties::ClassRef(),
      TMetaTableDisplayProperties::ClassRef(),
      TMetaTablesDisplayProperties::ClassRef(),
      TMetaTablespaceDisplayProperties::ClassRef(),
      TMetaTablespacesDisplayProperties::ClassRef(),
      TMetaTriggerDisplayProperties::ClassRef(),
      TMetaTypeDisplayProperties::ClassRef(),
      TMetaTypesDisplayProperties::ClassRef(),
      TMetaUDFDisplayProperties::ClassRef(),
      TMetaUDFsDisplayProperties::ClassRef(),
      TMetaUserDisplayProperties::ClassRef(),
      TMetaUserProfileDisplayProperties::ClassRef(),
      TMetaUserProfilesDisplayProperties::ClassRef(),
      TMetaUsersDisplayProperties::ClassRef(),
      TMetaVariableDisplayProperties::ClassRef(),
      TMetaVariablesDisplayProperties::ClassRef(),
      TMetaViewDisplayProperties::ClassRef(),
      TMetaViewsDisplayProperties::ClassRef(),
      TMiscStatementDisplayProperties::ClassRef(),
      TMiscStatementsDisplayProperties::ClassRef(),
      TOwnObjectListDisplayProperties::ClassRef(),
      TUnknownStatementDisplayProperties::ClassRef(),
      TUnknownStatementsDisplayProperties::ClassRef(),
  };
  // Counts the indexes really tested, so the test cannot pass merely because every kind returned a
  // negative index.
  int checked = 0;
  for (const TVGDisplayPropertiesClass& kind : kinds) {
    // Runs over the image kinds as integers, both ends included. It relies on the constants being
    // consecutive, and a kind added after ikListItem would not be covered.
    for (int imageKind = ikObject; imageKind <= ikListItem; ++imageKind) {
      const int index = kind->GetImageIndex(imageKind);
      // A negative index means the kind has no picture for this use. It must be skipped, since the
      // lists answer such an index with a blank picture and the ink check would fail.
      if (index < 0) continue;
      ++checked;
      // The same index must be filled in the small and the large list. These checks do not stop
      // the test, so one run names every missing picture with its class, image kind and index.
      EXPECT_TRUE(HasInk(images->ImageList.GetPixmap(index)))
          << kind.ClassName().toStdString() << " kind " << imageKind << " image " << index;
      EXPECT_TRUE(HasInk(images->LargeObjects.GetPixmap(index)))
          << kind.ClassName().toStdString() << " kind " << imageKind << " image " << index;
    }
  }
  ASSERT_GT(checked, 0);
  // The states an object shows in its own image: a database without connection, a server behind
  // the HTTP or the SSH tunnel.
  for (const int state : {2, 322, 323}) EXPECT_TRUE(HasInk(images->ImageList.GetPixmap(state))) << state;
}

// The hint window is one shared instance, and buffer coordinates take the character first and the
// line second.
TEST(EditorHintWindow, SharedAndCoordinates) {
  TEditorHintWindow* hint = GetEditorHintWindow();
  // Must stop the test on null, because the window is dereferenced below.
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint, GetEditorHintWindow());
  EXPECT_TRUE(hint->isWindow());
  // Two different numbers are used so that a swap of character and line would be noticed.
  const TBufferCoord coord = MakeBufferCoord(7, 3);
  EXPECT_EQ(coord.Char, 7);
  EXPECT_EQ(coord.Line, 3);
}
