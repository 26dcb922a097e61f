#pragma once
// The list of messages a script run leaves: one row per message (an error, a server notice or
// output line), each with a picture by kind and an integer of the owner's (the script windows keep
// the 1-based number of the statement the message belongs to there). The row shows the text
// tidied (lines joined with CR LF, blanks, control characters and empty lines cut off at both
// ends); copying and saving give the text as it was added. GUI thread only.

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTreeWidget;
class TImageList;
class QTreeWidgetItem;

// The pictures of messages at the indexes the message windows name: 142 an error, 143 information
// and server output. The caller owns the list.
inline constexpr int kErrorMessageImage = 142;
inline constexpr int kInformationMessageImage = 143;
std::unique_ptr<TImageList> CreateMessageImages();

class TfrmOutputMessages : public QFrame {
  Q_OBJECT
 public:
  // With the sender and the data of the focused message (0 without one).
  using TMessageEvent = std::function<void(QObject* sender, int data)>;

  explicit TfrmOutputMessages(QWidget* owner = nullptr);
  ~TfrmOutputMessages() override;

  void AddMessage(const QString& text, int data, int kind);
  void Clear();
  int FocusedData() const;
  bool HasFocused() const;
  bool HasMessages() const { return !FMessages.isEmpty(); }
  int MessageCount() const { return int(FMessages.size()); }
  // The text as added of the focused message; empty without one.
  QString FocusedText() const;
  // Every text as added, each ended by CR LF.
  QString AllText() const;
  // The texts on the clipboard as 8-bit text (UTF-8 here).
  void CopyAllToClipboard();
  void CopyFocusedToClipboard();
  // AllText as 8-bit text; EFileError naming the file when it cannot be written (an earlier file
  // is then left as it was).
  void SaveAllToFile(const QString& fileName);
  // The pictures the kinds' image indexes point into (not owned).
  void SetImages(const QList<QIcon>* images);
  // The image index of kind 0, of kind 1 and of every other kind.
  void SetImageIndexes(int kind0, int kind1, int otherKinds);
  // The text a row shows for a message.
  static QString TidyMessageText(const QString& text);

  QTreeWidget* GetTree() const { return tlMessages; }
  QTreeWidgetItem* GetMessageItem(int index) const;

  TMessageEvent OnClick;
  TMessageEvent OnDblClick;
  TMessageEvent OnSelectionChanged;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int ImageIndexOfKind(int kind) const;
  void Fire(const TMessageEvent& event);

  int FKind0Image = -1;
  int FKind1Image = -1;
  int FOtherImage = -1;
  QStringList FMessages;
  const QList<QIcon>* FImages = nullptr;
  QTreeWidget* tlMessages;
};
