/*
 * Shows one blob field of a dataset's current record as hex, text, picture, HTML or PDF and takes
 * edits back. FBuffer stands between the field and the tabs: LoadFromField fills it, ShowBuffer
 * draws it in one page, StoreView brings that page's edit back into it, and WriteBuffer puts it
 * into the field. The store must come before the write, and the hooked BeforePost handler runs
 * them in that order. FBufferNull, FBufferChanged and FTextUtf8 describe the buffer and decide
 * what is written. FReactToChanges is off while code fills the controls, so that filling them does
 * not put the dataset into edit.
 */
#include "fruBlob.h"

#include "GUIOptions.h"
#include "fruHTMLViewer.h"
#include "fruHexEdit.h"
#include "fruHighlightMemo.h"
#include "fruMemo.h"
#include "fruPDFViewer.h"
#include "fruSynEditImp.h"
#include "uDataSet.h"
#include "uEncodingUtils.h"
#include "uException.h"
#include "uLocalizer.h"
#include "uRegistry.h"
#include "uSearchInfo.h"
#include "uVGPicture.h"
#include "vgDialogs.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QSaveFile>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The bytes of the text view's text: UTF-8, or one byte per character for a value whose bytes
// were not UTF-8. A character beyond one byte cannot go back into such a value and is refused
// rather than written as "?".
QByteArray TextViewBytes(const QString& text, bool utf8) {
  if (utf8) return text.toUtf8();
  // "é" (U+00E9) passes and becomes the byte E9; "€" (U+20AC) as the third character is refused as
  // position 3. A surrogate pair is quoted whole in the message, while positions count UTF-16
  // units.
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i].unicode() > 0xFF)
      throw EConvertError(
          QStringLiteral("The character \"%1\" at position %2 cannot be stored in this value: its bytes "
                         "are not UTF-8, so each character must be a single byte")
              .arg(text.mid(i, text[i].isHighSurrogate() ? 2 : 1))
              .arg(i + 1));
  return text.toLatin1();
}

// The picture in the format, or EConvertError naming the format.
QByteArray PictureBytes(const QImage& image, const char* format) {
  QBuffer device;
  device.open(QIODevice::WriteOnly);
  if (!image.save(&device, format))
    throw EConvertError(QStringLiteral("The picture cannot be written as %1").arg(QLatin1String(format)));
  return device.data();
}

QString Text(const char* key, const char* value) {
  return LocalizeText(QString::fromLatin1(key), QString::fromUtf8(value));
}

QString AllFilesFilter() {
  return Text("langAllFiles", "All files") + QStringLiteral(" (*.*)|*.*");
}

// "Description (*.a)|*.a|All files (*.*)|*.*" as the file dialog's name filters.
QStringList DialogFilters(const QString& filter) {
  // "Images (*.bmp, *.png)|*.bmp;*.png" becomes the single filter "Images (*.bmp *.png)": the
  // label is cut at its first " (" because the patterns are added again from the second half,
  // separated by spaces as Qt wants them. A last part without a partner is dropped.
  const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    QString label = parts[i];
    const int open = label.indexOf(QLatin1String(" ("));
    if (open >= 0) label.truncate(open);
    filters << QStringLiteral("%1 (%2)").arg(label, patterns);
  }
  return filters;
}

bool IsWideTextField(const TField* field) {
  return field && field->InheritsFrom(TWideMemoField::StaticClass());
}

bool IsTextField(const TField* field) {
  return field && field->InheritsFrom(TMemoField::StaticClass());
}

// The text of a file loaded into a text field: a byte-order mark names its encoding (UTF-8,
// UTF-16 or UTF-32; the mark is no part of the text), else the bytes are UTF-8 when they are
// valid UTF-8, else one character per byte - the text view's rule, so no byte is lost to a
// replacement character. A file whose mark does not match its bytes is refused.
QString TextOfFile(const QByteArray& bytes, const QString& fileName) {
  const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
  if (!marked) return DecodeUTF8OrLatin1(bytes);
  // The decoder leaves the mark out by default, so the bytes EF BB BF 41 give the single character
  // "A".
  QStringDecoder decoder(*marked);
  QString text = decoder.decode(bytes);
  if (decoder.hasError())
    throw EConvertError(
        QStringLiteral("The file %1 starts with the byte-order mark of %2 but its bytes are not "
                       "text in that encoding")
            .arg(fileName, QLatin1String(QStringConverter::nameForEncoding(*marked))));
  return text;
}

// A picture is decoded only up to this size; larger values show as no picture.
constexpr qint64 kMaxImageBytes = qint64(256) << 20;

}  // namespace

// The handlers the dataset had before HookDataSet replaced them. The replacements call them, and
// UnhookDataSet puts them back.
struct TfrmBlob::TSavedEvents {
  TDataSet::TDataSetNotifyEvent BeforePost, AfterCancel, AfterOpen, AfterScroll, AfterPost;
};

TfrmBlob::TfrmBlob(QWidget* owner) : TfrmAppBase(owner), FPicture(std::make_unique<TVGPicture>()) {
  setObjectName(QStringLiteral("frmBlob"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pcBlob = new QTabWidget(this);
  pcBlob->setObjectName(QStringLiteral("pcBlob"));
  layout->addWidget(pcBlob);
  auto page = [this](const char* name, const char* key, const char* caption) {
    auto* sheet = new QWidget(pcBlob);
    sheet->setObjectName(QString::fromLatin1(name));
    auto* sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);
    pcBlob->addTab(sheet, Text(key, caption));
    return sheet;
  };
  // The tab index is used as the page number by PageChanging, ShowBuffer and StoreView, so the
  // tabs must be added in the order of the bvk constants.
  tsHex = page("tsHex", "langHexadecimal", "He&xadecimal");
  tsText = page("tsText", "langText", "&Text");
  tsImage = page("tsImage", "langImage", "&Image");
  tsHTML = page("tsHTML", "langHTML", "&HTML");
  tsPDF = page("tsPDF", "langPDF", "PDF");

  frmHexEditor = CreateFrame<TfrmHexEditor>(tsHex);
  tsHex->layout()->addWidget(frmHexEditor);
  frmHexEditor->OnChange = [this] { HexChanged(); };

  // Static, so all frames of this class share one search state, and it outlives each of them.
  static TSearchInfo searchInfo;
  FTextFrame = CreateFrame<TfrmHighlightMemo>(tsText, &searchInfo, TTextEditorFrameClass::Of<TfrmSynEditImp>());
  tsText->layout()->addWidget(FTextFrame);
  FTextFrame->GetMemo()->GetChangedNotifier()->Subscribe(TNotifyEvent::Bind<&TfrmBlob::MemoChanged>(this));
  connect(FTextFrame->cbHighlighters, &QComboBox::currentIndexChanged, this, [this] { StoreHighlighter(); });

  sbImage = new QScrollArea(tsImage);
  sbImage->setObjectName(QStringLiteral("sbImage"));
  BlobImage = new QLabel(sbImage);
  BlobImage->setObjectName(QStringLiteral("BlobImage"));
  BlobImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  sbImage->setWidget(BlobImage);
  sbImage->setWidgetResizable(true);
  tsImage->layout()->addWidget(sbImage);
  ImageStatusBar = new QStatusBar(tsImage);
  ImageStatusBar->setObjectName(QStringLiteral("ImageStatusBar"));
  ImageStatusBar->setSizeGripEnabled(false);
  // The first two panels keep at least 140 pixels and do not stretch; the third takes the rest of
  // the bar.
  for (int i = 0; i < 3; ++i) {
    FImagePanels[i] = new QLabel(ImageStatusBar);
    if (i < 2) FImagePanels[i]->setMinimumWidth(140);
    ImageStatusBar->addWidget(FImagePanels[i], i < 2 ? 0 : 1);
  }
  tsImage->layout()->addWidget(ImageStatusBar);
  pmImage = new QMenu(this);
  // Cutting leaves a NULL value, not an empty one: the buffer is marked null and changed, and
  // WriteBuffer then clears the field at the post.
  aImageCut = pmImage->addAction(Text("langCut", "Cu&t"), this, [this] {
    QGuiApplication::clipboard()->setImage(FImage);
    FImage = QImage();
    BlobImage->setPixmap(QPixmap());
    FBuffer.clear();
    FBufferNull = true;
    FBufferChanged = true;
    StartEditing();
    UpdateActions();
  });
  aImageCopy = pmImage->addAction(Text("langCopy", "&Copy"), this,
                                  [this] { QGuiApplication::clipboard()->setImage(FImage); });
  aImageSave = pmImage->addAction(Text("langSave", "&Save..."), this, [this] { aSaveExecute(); });
  BlobImage->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(BlobImage, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmImage->exec(BlobImage->mapToGlobal(at)); });

  pnWeb = new QWidget(tsHTML);
  pnWeb->setObjectName(QStringLiteral("pnWeb"));
  auto* webLayout = new QVBoxLayout(pnWeb);
  webLayout->setContentsMargins(0, 0, 0, 0);
  FHTMLViewer = CreateFrame<TfrmHTMLViewer>(pnWeb);
  webLayout->addWidget(FHTMLViewer);
  tsHTML->layout()->addWidget(pnWeb);

  FPDFViewer = new TfrmPDFViewer(tsPDF);
  tsPDF->layout()->addWidget(FPDFViewer);

  aLoad = new QAction(Text("langLoad", "Load..."), this);
  aLoad->setObjectName(QStringLiteral("aLoad"));
  aLoad->setToolTip(Text("langLoadFromFile", "Load from file"));
  aSave = new QAction(Text("langSave", "Save..."), this);
  aSave->setObjectName(QStringLiteral("aSave"));
  aSave->setToolTip(Text("langSaveToFile", "Save to file"));
  aClear = new QAction(Text("langClear", "Clear"), this);
  aClear->setObjectName(QStringLiteral("aClear"));
  connect(aLoad, &QAction::triggered, this, [this] { aLoadExecute(); });
  connect(aSave, &QAction::triggered, this, [this] { aSaveExecute(); });
  connect(aClear, &QAction::triggered, this, [this] { aClearExecute(); });

  // The page is chosen before the signal is connected, so building the frame does not run
  // PageChanging on views that are not ready.
  pcBlob->setCurrentIndex(0);
  // A tab the user chose: a view that cannot be stored keeps its tab and says why.
  connect(pcBlob, &QTabWidget::currentChanged, this, [this](int page) {
    // An exception must not escape into Qt's event loop, so it is shown here. SetActivePage lets
    // the same exception through to its caller.
    try {
      PageChanging(page);
    } catch (const std::exception& e) {
      ShowExceptionMessage(&e);
    }
  });
  ClearViews();
  UpdateActions();
}

// The dataset may outlive the frame, and its hooked handlers capture this, so they are taken off
// first. The child controls still exist here, as Qt deletes them only after this body has run.
TfrmBlob::~TfrmBlob() {
  SetDataSet(nullptr);
  FTextFrame->GetMemo()->GetChangedNotifier()->Unsubscribe(TNotifyEvent::Bind<&TfrmBlob::MemoChanged>(this));
}

// ---- binding

void TfrmBlob::SetDataSet(TDataSet* dataset) {
  if (dataset == FDataSet) return;
  // Leaving a dataset drops an unwritten edit and forgets the field name, so the next dataset
  // stays blank until SetFieldName is called. A name set while no dataset was bound is kept and
  // loads at once.
  if (FDataSet) {
    ClearViews();
    UnhookDataSet();
    FFieldName.clear();
  }
  FDataSet = dataset;
  if (FDataSet) {
    HookDataSet();
    LoadFromField();
  }
  UpdateActions();
}

// Puts the frame's handlers in front of or behind the dataset's own, which are still called when
// set. The lambdas hold a plain pointer into FSaved, so FSaved must live as long as they are
// installed.
void TfrmBlob::HookDataSet() {
  FSaved = std::make_unique<TSavedEvents>(TSavedEvents{FDataSet->BeforePost, FDataSet->AfterCancel,
                                                       FDataSet->AfterOpen, FDataSet->AfterScroll,
                                                       FDataSet->AfterPost});
  TSavedEvents* saved = FSaved.get();
  // The frame goes first, so the earlier handler already sees the new field value. If StoreView
  // refuses the text, the exception leaves before the field is touched or the earlier handler
  // runs.
  FDataSet->BeforePost = [this, saved](TDataSet* dataset) {
    StoreView(GetActivePage());
    WriteBuffer();
    if (saved->BeforePost) saved->BeforePost(dataset);
  };
  // The buffer is dropped before anything else runs, so that nothing of the cancelled edit can
  // still be written; DataChanged then reads the field's restored value.
  FDataSet->AfterCancel = [this, saved](TDataSet* dataset) {
    FBuffer.clear();
    FBufferChanged = false;
    if (saved->AfterCancel) saved->AfterCancel(dataset);
    DataChanged();
  };
  FDataSet->AfterOpen = [this, saved](TDataSet* dataset) {
    if (saved->AfterOpen) saved->AfterOpen(dataset);
    // The saved choice is looked up by a name that contains the field count, so it is read again
    // once the dataset is open.
    RestoreHighlighter();
    DataChanged();
  };
  FDataSet->AfterScroll = [this, saved](TDataSet* dataset) {
    if (saved->AfterScroll) saved->AfterScroll(dataset);
    // A new record starts without a value (the views must not show the previous record's).
    if (dataset->State() == dsInsert) {
      // DataChanged does not load in dsInsert, so the views have to be emptied here.
      ClearViews();
      UpdateActions();
      return;
    }
    DataChanged();
  };
  // Loads the value again after the post, so the view shows what the field now holds.
  FDataSet->AfterPost = [this, saved](TDataSet* dataset) {
    if (saved->AfterPost) saved->AfterPost(dataset);
    DataChanged();
  };
}

void TfrmBlob::UnhookDataSet() {
  if (!FSaved) return;
  // The dataset gets back exactly what was saved, over whatever handlers it has at this moment;
  // one assigned since the hook is replaced too.
  FDataSet->BeforePost = FSaved->BeforePost;
  FDataSet->AfterCancel = FSaved->AfterCancel;
  FDataSet->AfterOpen = FSaved->AfterOpen;
  FDataSet->AfterScroll = FSaved->AfterScroll;
  FDataSet->AfterPost = FSaved->AfterPost;
  // Released last, because the lambdas just removed still pointed into it.
  FSaved.reset();
}

// During an edit or insert the buffer may hold a change the field does not have yet, and a load
// would overwrite it; then only the actions are refreshed.
void TfrmBlob::DataChanged() {
  if (FDataSet && FDataSet->State() != dsEdit && FDataSet->State() != dsInsert) LoadFromField();
  UpdateActions();
}

void TfrmBlob::SetFieldName(const QString& name) {
  if (name == FFieldName) return;
  // The highlighter is stored under the old field's name and so must be saved before the name
  // changes, and restored after. The load replaces the buffer, so an edit of the old field that
  // should survive needs StoreAndWrite first.
  StoreHighlighter();
  FFieldName = name;
  LoadFromField();
  RestoreHighlighter();
  UpdateActions();
}

// The field is looked up by name at each call and no pointer is kept, so a reopened dataset cannot
// leave a stale one. Null means no dataset, no name, no such field or one that is not a blob, and
// callers treat it as no value.
TField* TfrmBlob::GetField() const {
  if (!FDataSet || FFieldName.isEmpty()) return nullptr;
  TField* field = FDataSet->FindField(FFieldName);
  return field && field->IsBlob() ? field : nullptr;
}

void TfrmBlob::SetReadOnly(bool value) {
  if (value == FReadOnly) return;
  FReadOnly = value;
  frmHexEditor->SetReadOnly(value);
  FTextFrame->GetMemo()->SetReadOnly(value);
  aImageCut->setVisible(!value);
  UpdateActions();
}

// Unlike DataChanged, this loads in dsEdit and dsInsert as well, so a change not yet written to
// the field is lost.
void TfrmBlob::Reload() {
  LoadFromField();
  UpdateActions();
}

// ---- the buffer and the views

void TfrmBlob::LoadFromField() {
  // The old state is put back at the end rather than true, because ShowBuffer and ClearViews
  // switch the same flag inside this method and a caller may already have it off.
  const bool react = FReactToChanges;
  FReactToChanges = false;
  TField* field = GetField();
  if (!field || !FDataSet->Active() || field->IsNull()) {
    ClearViews();
  } else {
    const QVariant& value = field->ValueRef();
    // Bytes are shared with the field, not copied; text is kept as the UTF-8 the text view
    // reads back.
    FBuffer = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    // A text value's UTF-8 is valid; a binary value's reading is settled by the text view.
    FTextUtf8 = true;
    // An empty value differs from NULL: both have an empty buffer, but with this flag false
    // WriteBuffer sets an empty value instead of clearing the field.
    FBufferNull = false;
    FBufferChanged = false;
    // Only the visible page is filled; the others are filled by PageChanging when they are opened,
    // so a large value is not parsed five times.
    ShowBuffer(GetActivePage());
  }
  FReactToChanges = react;
}

// Draws the buffer in one page and leaves the buffer as it is. An edit still sitting in that page
// is overwritten, so StoreView must run first if it is to be kept.
void TfrmBlob::ShowBuffer(int page) {
  const bool react = FReactToChanges;
  FReactToChanges = false;
  switch (page) {
    case bvkHex:
      if (FBuffer.isEmpty())
        frmHexEditor->Reset();
      else
        frmHexEditor->LoadFromBuffer(FBuffer);
      // Loading must not count as an edit, or StoreView would mark the value as changed; with the
      // undo list cleared, undo cannot bring back the bytes of an earlier record.
      frmHexEditor->kheHexEditor->SetModified(false);
      frmHexEditor->kheHexEditor->ClearUndo();
      frmHexEditor->UpdateStatus();
      break;
    case bvkText: {
      TfrmMemo* memo = FTextFrame->GetMemo();
      QString text;
      if (IsWideTextField(GetField())) {
        text = QString::fromUtf8(FBuffer);
        FTextUtf8 = true;
      } else {
        // UTF-8 when the bytes are valid UTF-8, else one character per byte; the same way back.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Stateless makes a sequence cut off at the end an error. The bytes C3 A9 show as "é"; C3
        // alone fails and is shown as the Latin-1 character "Ã", and FTextUtf8 then makes
        // TextViewBytes write that single byte back.
        text = decoder.decode(FBuffer);
        FTextUtf8 = !decoder.hasError();
        if (!FTextUtf8) text = QString::fromLatin1(FBuffer);
      }
      memo->SetText(text);
      // Read back from the memo instead of copied from text, so StoreView compares two texts in
      // the form the editor holds them.
      FShownText = memo->GetText();
      memo->GetTextEdit()->SetModified(false);
      break;
    }
    case bvkImage: {
      try {
        // The limit is 268435456 bytes: a value of that size is still tried, one byte more goes
        // straight to the handler below and shows as no picture.
        if (FBuffer.size() > kMaxImageBytes) throw Exception(QStringLiteral("too large"));
        FPicture->LoadFromBytes(FBuffer);
      } catch (const Exception&) {
        // Not a picture the program reads: the view stays empty.
        FPicture->LoadFromBytes(QByteArray());
      }
      FImage = FPicture->IsEmpty() ? QImage() : FPicture->GetGraphic();
      FImageEdited = false;
      BlobImage->setPixmap(FImage.isNull() ? QPixmap() : QPixmap::fromImage(FImage));
      FImagePanels[0]->setText(Text("langImageFormat", "Format: %s")
                                   .replace(QStringLiteral("%s"), FPicture->GetFormatName()));
      // Whole kilobytes plus one, so 500 bytes show as 1 and 1500 as 2; a value that is not a
      // picture shows 0.
      FImagePanels[1]->setText(Text("langImageSize", "Size: %d K")
                                   .replace(QStringLiteral("%d"), QString::number(
                                                                      FPicture->IsEmpty() ? 0 : FBuffer.size() / 1024 + 1)));
      break;
    }
    case bvkHTML: {
      // The device reads FBuffer in place and ends with this case, so the viewer must have
      // finished with the stream when the call returns.
      QBuffer device(&FBuffer);
      device.open(QIODevice::ReadOnly);
      try {
        FHTMLViewer->ShowHtmlStream(&device);
      } catch (const Exception&) {
        FHTMLViewer->Clear();
      }
      break;
    }
    case bvkPDF:
      try {
        FPDFViewer->LoadFromStream(FBuffer);
      } catch (const Exception&) {
        // The viewer shows its own state.
      }
      break;
    default: break;
  }
  FReactToChanges = react;
}

// Moves the user's edit from a page into the buffer; an untouched page leaves the bytes exactly as
// they were. The hex and text pages are emptied once stored, so a caller that stays on the page
// has to call ShowBuffer again. HTML and PDF have no edits to store.
void TfrmBlob::StoreView(int page) {
  switch (page) {
    case bvkHex:
      if (frmHexEditor->IsModified()) {
        FReactToChanges = true;
        FBuffer = frmHexEditor->IsEmpty() ? QByteArray() : frmHexEditor->SaveToBuffer();
        // Bytes typed in hex can change how a text field must be read: turning C3 A9 into E9 makes
        // the buffer invalid UTF-8, and WriteBuffer then converts it one byte per character.
        if (IsTextField(GetField())) FTextUtf8 = FBuffer.isValidUtf8();
        FBufferNull = false;
        FBufferChanged = true;
        frmHexEditor->Reset();
      }
      break;
    case bvkText: {
      TfrmMemo* memo = FTextFrame->GetMemo();
      // The modified flag alone is not enough: typing a character and deleting it leaves the shown
      // text, and the buffer then keeps its original bytes.
      if (memo->GetTextEdit()->GetModified() && memo->GetText() != FShownText) {
        FReactToChanges = true;
        const QString text = memo->GetText();
        // This may throw, and does so before the buffer or the memo has changed, so the text stays
        // in the view for the user to correct.
        FBuffer = TextViewBytes(text, FTextUtf8);
        FBufferNull = false;
        FBufferChanged = true;
        const bool react = FReactToChanges;
        // Emptying the memo raises its change event, which would otherwise count as a new edit.
        FReactToChanges = false;
        memo->SetText(QString());
        memo->GetTextEdit()->SetModified(false);
        FReactToChanges = react;
      }
      break;
    }
    case bvkImage:
      // Only a picture the user put in (loading one from a file replaces the buffer itself).
      if (FImageEdited && !FImage.isNull()) {
        const QByteArray format = FPicture->GetDefaultExtension().toLatin1();
        FBuffer = PictureBytes(FImage, format.isEmpty() ? "PNG" : format.constData());
        if (IsTextField(GetField())) FTextUtf8 = FBuffer.isValidUtf8();
        FBufferNull = false;
        FBufferChanged = true;
        FImageEdited = false;
      }
      break;
    default: break;
  }
}

// Hands the buffer to the field: NULL by Clear, text as a string decoded the way FTextUtf8 says,
// other blobs as bytes. It knows nothing of an edit still in a view.
void TfrmBlob::WriteBuffer() {
  TField* field = GetField();
  if (!field || !FBufferChanged) return;
  if (FBufferNull) {
    field->Clear();
  } else if (field->InheritsFrom(TMemoField::StaticClass())) {
    field->SetAsString(FTextUtf8 ? QString::fromUtf8(FBuffer) : QString::fromLatin1(FBuffer));
  } else {
    field->SetAsBytes(FBuffer);
  }
  // Reset only after the field has taken the value; if setting it throws, the change is still
  // pending and a later call tries again.
  FBufferChanged = false;
}

// Brings the field up to date without posting the record. Outside dsEdit and dsInsert it does
// nothing.
void TfrmBlob::StoreAndWrite() {
  if (!FDataSet || (FDataSet->State() != dsEdit && FDataSet->State() != dsInsert)) return;
  StoreView(GetActivePage());
  WriteBuffer();
  // The view shows the stored value again (storing may have emptied it).
  ShowBuffer(GetActivePage());
}

// Empties the buffer and all five views and leaves the buffer null but unchanged, so clearing
// alone writes nothing to the field. A caller that means to erase the value sets FBufferChanged
// afterwards, as aClearExecute does.
void TfrmBlob::ClearViews() {
  const bool react = FReactToChanges;
  FReactToChanges = false;
  FBuffer.clear();
  FBufferNull = true;
  FBufferChanged = false;
  frmHexEditor->Reset();
  FImage = QImage();
  FImageEdited = false;
  FPicture->LoadFromBytes(QByteArray());
  BlobImage->setPixmap(QPixmap());
  TfrmMemo* memo = FTextFrame->GetMemo();
  memo->SetText(QString());
  FShownText.clear();
  memo->GetTextEdit()->SetModified(false);
  FHTMLViewer->Clear();
  FPDFViewer->Unload();
  FImagePanels[0]->setText(QStringLiteral("(") +
                           Text("langImageFormat", "Format: %s").replace(QStringLiteral("%s"), Text("langEmpty", "Empty")) +
                           QStringLiteral(")"));
  FImagePanels[1]->setText(Text("langImageSize", "Size: %d K").replace(QStringLiteral("%d"), QStringLiteral("0")));
  FReactToChanges = react;
}

// Blanks the display only; the field keeps its value, and Reload shows it again.
void TfrmBlob::Clear() {
  ClearViews();
  UpdateActions();
}

// Calls Edit only from dsBrowse, since an edit or insert is already open otherwise. OnEdited runs
// at each call that passes the checks, not just at the one that opens the edit.
void TfrmBlob::StartEditing() {
  if (!FDataSet || !FReactToChanges || FReadOnly) return;
  if (FDataSet->State() == dsBrowse) FDataSet->Edit();
  if (OnEdited) OnEdited();
}

void TfrmBlob::HexChanged() {
  // A change notice without a modified editor is no edit by the user, but the actions are
  // refreshed either way because the view may have become empty or filled.
  if (FReactToChanges && frmHexEditor->IsModified()) StartEditing();
  UpdateActions();
}

void TfrmBlob::MemoChanged(TObject*) {
  if (!FReactToChanges) return;
  StartEditing();
  UpdateActions();
}

// Not the tab widget's index: when the user clicks a tab that index has already moved, while the
// unsaved edit is still in the page held by FCurrentPage.
int TfrmBlob::GetActivePage() const {
  return FCurrentPage;
}

void TfrmBlob::SetActivePage(int page) {
  if (page < 0 || page >= kPageCount) return;
  {
    // With the signal blocked PageChanging runs once, from here, and its exception reaches the
    // caller instead of a message box.
    const QSignalBlocker block(pcBlob);
    pcBlob->setCurrentIndex(page);
  }
  PageChanging(page);
}

// Carries the value from one view to the next through the buffer: bytes changed in hex appear in
// the text page at once, though the field has not been written. Qt reports -1 when no tab is
// current, and that is ignored.
void TfrmBlob::PageChanging(int newPage) {
  if (newPage == FCurrentPage || newPage < 0) return;
  try {
    StoreView(FCurrentPage);
  } catch (...) {
    // The view keeps what it could not store: the tab goes back to it, and the caller learns why.
    const QSignalBlocker block(pcBlob);
    pcBlob->setCurrentIndex(FCurrentPage);
    throw;
  }
  // Moved only after a successful store, so a refused edit leaves both this page number and the
  // tab on the old view.
  FCurrentPage = newPage;
  ShowBuffer(newPage);
  switch (newPage) {
    case bvkHex: frmHexEditor->FocusIfCan(); break;
    case bvkText: FTextFrame->GetMemo()->FocusEditor(); break;
    default: break;
  }
  UpdateActions();
}

// Asks the view and not FBuffer, because fresh typing is in the view alone until StoreView runs.
// The HTML page counts as filled whatever it shows.
bool TfrmBlob::IsActiveViewEmpty() const {
  switch (GetActivePage()) {
    case bvkHex: return frmHexEditor->IsEmpty();
    case bvkText: return FTextFrame->GetMemo()->GetText().isEmpty();
    case bvkImage: return FImage.isNull();
    case bvkHTML: return false;
    case bvkPDF: return FPDFViewer->IsNotPDF();
    default: return true;
  }
}

void TfrmBlob::UpdateActions() {
  // Saving does not change the value, so it stays available when the frame is read-only, unlike
  // Load and Clear.
  aSave->setEnabled(!IsActiveViewEmpty());
  aLoad->setEnabled(!FReadOnly);
  // The editors are asked beside the buffer, since text just typed into an empty value has not
  // reached the buffer yet.
  aClear->setEnabled(!FReadOnly && !(FBuffer.isEmpty() && frmHexEditor->IsEmpty() &&
                                     FTextFrame->GetMemo()->GetText().isEmpty()));
}

QString TfrmBlob::GetImageStatus(int panel) const {
  return panel >= 0 && panel < 3 ? FImagePanels[panel]->text() : QString();
}

void TfrmBlob::ShowStatusBars(bool value) {
  frmHexEditor->ShowStatusBar(value);
  ImageStatusBar->setVisible(value);
}

// ---- files

QString TfrmBlob::GetLoadFilter(int page) const {
  switch (page) {
    case bvkText: return Text("langTextFiles", "Text files") + QStringLiteral(" (*.txt)|*.txt|") + AllFilesFilter();
    case bvkImage:
      return Text("langImages", "Images") +
             QStringLiteral(" (*.bmp, *.wmf, *.ico, *.jpg, *.jpeg, *.gif, *.png)|*.bmp;*.wmf;*.ico;*.jpg;*.jpeg;*.gif;*.png|") +
             AllFilesFilter();
    case bvkHTML:
      return Text("langHTMLFiles", "HTML files") + QStringLiteral(" (*.html, *.htm)|*.html;*.htm|") + AllFilesFilter();
    case bvkPDF: return Text("langPDFFiles", "PDF files") + QStringLiteral(" (*.pdf)|*.pdf|") + AllFilesFilter();
    default: return AllFilesFilter();
  }
}

void TfrmBlob::LoadFromFile(const QString& fileName) {
  // The file becomes the pending value and reaches the field with the post or StoreAndWrite. An
  // edit still in the active view is replaced, not merged.
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot read the file %1: %2").arg(fileName, file.errorString()));
  QByteArray bytes = file.readAll();
  // The length is compared as well, so a read that stops early without an error does not pass for
  // the whole file.
  if (file.error() != QFileDevice::NoError || bytes.size() != file.size())
    throw EFileError(QStringLiteral("Cannot read the file %1 whole: %2").arg(fileName, file.errorString()));
  // A text field takes text: the file is decoded here by a stated rule and kept as the UTF-8 a
  // text value is held in, whichever view is showing.
  if (IsTextField(GetField())) bytes = TextOfFile(bytes, fileName).toUtf8();
  FBuffer = std::move(bytes);
  // The buffer was just encoded as UTF-8: a file holding the single byte E9 is now C3 A9, so
  // reading it one byte per character would give two characters.
  if (IsTextField(GetField())) FTextUtf8 = true;
  FBufferNull = false;
  FBufferChanged = true;
  // StartEditing returns at once while this flag is off, so it is switched on first.
  FReactToChanges = true;
  StartEditing();
  ShowBuffer(GetActivePage());
  UpdateActions();
}

void TfrmBlob::SaveToFile(const QString& fileName) {
  switch (GetActivePage()) {
    case bvkHex: frmHexEditor->SaveToFile(fileName); break;
    // Written whole or not at all, as the other views save: an earlier file stays until then.
    case bvkText: {
      // Converted before the file is opened, so a refused character leaves an existing file alone.
      // The bytes follow the value's own encoding, not a fixed one.
      const QByteArray bytes = TextViewBytes(FTextFrame->GetMemo()->GetText(), FTextUtf8);
      QSaveFile file(fileName);
      if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFileError(QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.errorString()));
      break;
    }
    case bvkImage: {
      QSaveFile file(fileName);
      // The suffix picks the format, whatever the value itself is stored as: a PNG value saved as
      // photo.jpg is encoded as JPEG.
      const QByteArray format = QFileInfo(fileName).suffix().toLatin1();
      if (!file.open(QIODevice::WriteOnly) ||
          !FImage.save(&file, format.isEmpty() ? nullptr : format.constData()) || !file.commit())
        throw EFileError(QStringLiteral("Cannot write the picture to the file %1").arg(fileName));
      break;
    }
    case bvkHTML: FHTMLViewer->SaveToFile(fileName); break;
    case bvkPDF: FPDFViewer->SaveToFile(fileName); break;
    default: break;
  }
}

void TfrmBlob::aLoadExecute() {
  QFileDialog dialog(this, Text("langLoadFromFile", "Load from file"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(DialogFilters(GetLoadFilter(GetActivePage())));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  LoadFromFile(dialog.selectedFiles().constFirst());
}

void TfrmBlob::aSaveExecute() {
  const int page = GetActivePage();
  // The HTML and PDF viewers run their own save dialogs, so the dialog below serves the other
  // three pages.
  if (page == bvkHTML) {
    FHTMLViewer->SaveAs();
    return;
  }
  if (page == bvkPDF) {
    FPDFViewer->SaveAs();
    return;
  }
  QFileDialog dialog(this, Text("langSaveToFile", "Save to file"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (page == bvkText) {
    dialog.setNameFilters(DialogFilters(GetLoadFilter(bvkText)));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
  } else if (page == bvkImage) {
    const QString extension = FPicture->GetDefaultExtension();
    QStringList filters{QStringLiteral("%1 (*.%2)").arg(FPicture->GetFormatName(), extension)};
    filters << DialogFilters(AllFilesFilter());
    dialog.setNameFilters(filters);
    // Added when the user types a name without an extension; SaveToFile relies on it to choose the
    // picture format.
    dialog.setDefaultSuffix(extension);
  } else {
    dialog.setNameFilters(DialogFilters(AllFilesFilter()));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveToFile(dialog.selectedFiles().constFirst());
}

void TfrmBlob::aClearExecute() {
  ClearViews();
  // Must follow ClearViews, which resets it. With the buffer null and changed, the post writes
  // NULL.
  FBufferChanged = true;
  FReactToChanges = true;
  StartEditing();
  UpdateActions();
}

// ---- highlighter per field

QString TfrmBlob::HighlighterValueName() const {
  // A field NOTES in a dataset of 12 fields gives "12NOTES"; the count keeps apart datasets that
  // share a field name but differ in their number of columns. An empty result means there is
  // nothing to store or restore.
  if (!FDataSet || FDataSet->FieldCount() == 0 || FFieldName.isEmpty()) return QString();
  return QString::number(FDataSet->FieldCount()) + FFieldName;
}

QString TfrmBlob::HighlightersKey() {
  // Without settings the key is empty, and both callers then leave the registry alone.
  TGUIAppSettings* settings = GetGUIAppSettings();
  if (!settings) return QString();
  QString key;
  settings->GetToolsKey(key);
  return key + QStringLiteral("\\Blob\\Highlighters");
}

void TfrmBlob::StoreHighlighter() {
  const QString name = HighlighterValueName();
  const QString key = HighlightersKey();
  if (name.isEmpty() || key.isEmpty()) return;
  TRegistry registry;
  // If the key cannot be opened, the choice goes unsaved without an error.
  if (registry.OpenKey(key, true)) registry.WriteInteger(name, FTextFrame->GetHighlighter());
}

void TfrmBlob::RestoreHighlighter() {
  const QString name = HighlighterValueName();
  const QString key = HighlightersKey();
  if (name.isEmpty() || key.isEmpty()) return;
  // A field with no saved choice gets the default, so the previous field's highlighter does not
  // carry over.
  int index = kDefaultHighlighter;
  TRegistry registry;
  if (registry.OpenKeyReadOnly(key) && registry.ValueExists(name)) index = registry.ReadInteger(name);
  // Setting the combo box would otherwise call StoreHighlighter and save the default as if the
  // user had picked it.
  const QSignalBlocker blocker(FTextFrame->cbHighlighters);
  FTextFrame->SetHighlighter(index);
}
