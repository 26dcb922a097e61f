#pragma once
// Storage trees in XML files: project files, option and snippet files, export configurations,
// import column lists, and XML answers held in memory.
//
// The file form is the one these files have always had, so older files and older readers keep
// working: no XML declaration and no byte-order mark, CR LF after every line, two blanks of
// indent per level, a value on a line of its own directly followed by its closing tag, an empty
// node as a self-closing tag, properties as attributes in their order, and only '"', '&', '<'
// and '>' escaped. Text is written as UTF-8. CR and LF inside attribute values are written as
// character references, because an XML reader turns raw line breaks in attributes into blanks.
//
// The reader is lenient, as files edited by hand and answers of other programs need: it takes
// UTF-8 files and files in the legacy 8-bit code page that older versions wrote, keeps every
// character of values and attributes (line breaks and control characters included) and every
// attribute of a tag (a node's property names may repeat), closes what a truncated file left
// open, lets an end tag close the current element whatever its name, and takes a second
// top-level element as a child of the first. Element text is trimmed of
// leading and trailing blanks and control characters, which drops the layout's indent. What it
// cannot repair (a name XML does not allow, elements nested deeper than MaxXMLDepth) it refuses
// with EInvalidXML naming the file, line and column, never with a tree cut short. A tag with more
// than MaxXMLAttributes attributes is refused the same way before the XML reader sees it: the
// reader checks each attribute against all before it, so such a tag would take minutes.
//
// Secrets: project and option files hold scrambled passwords, so every file is written readable
// by its owner alone.

#include "uException.h"
#include "uStorer.h"

#include <QString>

#include <memory>

class TScannerInput;
class TWideStringBuilder;

VG_DECLARE_EXCEPTION(EInvalidXML, Exception);

inline const QString sInvalidXML = QStringLiteral("Invalid XML");

// The deepest nesting of elements the reader takes; real files stay far below it, and a deeper
// one is hostile input.
inline constexpr int MaxXMLDepth = 1000;
// The most attributes one tag may have; real files stay far below it (a node's properties), and
// a tag with more is hostile input.
inline constexpr int MaxXMLAttributes = 8192;

// Writes a storage tree to a medium (an XML file, a settings key).
class IStorer {
 public:
  virtual ~IStorer() = default;
  virtual void Store(TStorageItem* root) = 0;
};

// Fills a node from a medium: the node takes the stored root's name, properties, value and
// children.
class IRestorer {
 public:
  virtual ~IRestorer() = default;
  virtual void Restore(TStorageItem* target) = 0;
};

// Renders a tree as XML text. Renderings accumulate: one visitor is used for one tree.
class TXMLStoringVisitor : public TStorageItemVisitor {
  VG_CLASS(TXMLStoringVisitor, TStorageItemVisitor)
 public:
  TXMLStoringVisitor();
  ~TXMLStoringVisitor() override;

  void Visit(TStorageItem* item) override;
  QString GetText() const;

 private:
  void AppendIndent();
  void AppendOpenTag(TStorageItem* item);

  std::unique_ptr<TWideStringBuilder> FBuilder;
  int FLevel = 0;
};

// Writes a tree to an XML file, creating the file's folder with all missing parents. The file
// is replaced only once the whole text is rendered and written: a failure leaves an existing
// file as it was. The file is readable by its owner alone (0600): project and option files hold
// scrambled passwords.
class TXMLStorer : public TObject, public IStorer {
  VG_CLASS(TXMLStorer, TObject)
 public:
  explicit TXMLStorer(const QString& fileName);
  ~TXMLStorer() override;

  // Raises EFileError "Unable to create directory" or "Cannot create file ..." on failure.
  void Store(TStorageItem* root) override;
  // The text the last Store rendered.
  QString GetText() const;

 private:
  QString FFileName;
  std::unique_ptr<TXMLStoringVisitor> FVisitor;
};

// Builds a tree from XML. Root is nullptr when no element was read. Markup that even the lenient
// reader cannot take (a name XML does not allow, a broken document type declaration, elements
// nested deeper than MaxXMLDepth, a tag with more than MaxXMLAttributes attributes) raises
// EInvalidXML "Invalid XML: ..." naming the file, the line and the column, and leaves Root nullptr: a tree
// cut short at the fault would lose the rest of the file when stored again. A second parse continues below
// the current node of the first, so use one restorer per document.
class TXMLRestorer : public TObject {
  VG_CLASS(TXMLRestorer, TObject)
 public:
  TXMLRestorer();
  ~TXMLRestorer() override;

  // Reads the whole file; a missing or unreadable file reads nothing. A byte-order mark or the
  // XML declaration's encoding decides the encoding; without either the bytes are UTF-8 when
  // they are valid UTF-8 and the legacy 8-bit code page otherwise. The input ends at its first
  // NUL byte.
  void LoadFromFile(const QString& fileName);
  // Parses text held in memory; an encoding the text declares is ignored.
  void LoadFromText(const QString& text);
  // Strict reading, for answers of other programs that must arrive whole: what the lenient
  // reader would repair (elements left open or a tag, comment or CDATA section cut off at the
  // end of the input, an end tag that closes another element, a second top-level element, a
  // stray "&" or "<", a NUL character, no element at all) raises EInvalidXML naming the fault
  // and where it stands, instead of giving a tree that may be cut short. The limits stay those
  // of the lenient reader (MaxXMLDepth, MaxXMLAttributes, the XML reader's cap on entity
  // expansion; external entities are never loaded).
  void SetStrict(bool value) { FStrict = value; }
  TStorageItem* Root() const { return FRoot.get(); }

 private:
  void Parse(const QString& text, const QString& fileName);
  void Flush(QString& pending, bool trimmed);
  [[noreturn]] void RaiseInvalid(const TScannerInput& input, qsizetype document, qint64 offset,
                                 const QString& fileName, const QString& reason);
  [[noreturn]] void RaiseInvalidAt(std::pair<qsizetype, qsizetype> lineAndColumn, const QString& fileName,
                                   const QString& reason);

  std::unique_ptr<TStorageItem> FRoot;
  TStorageItem* FCurrent = nullptr;
  int FDepth = 0;  // of FCurrent, the root being 1
  bool FStrict = false;
};

// Reads a tree from an XML file into a caller's node.
class TRealXMLRestorer : public TObject, public IRestorer {
  VG_CLASS(TRealXMLRestorer, TObject)
 public:
  explicit TRealXMLRestorer(const QString& fileName);
  ~TRealXMLRestorer() override;

  // A missing, unreadable or element-less file raises EInvalidXML "Invalid XML"; markup the
  // reader refuses raises it with the file, line and column.
  void Restore(TStorageItem* target) override;

 private:
  QString FFileName;
  std::unique_ptr<TXMLRestorer> FRestorer;
};

// Stores the object into a root node of that name and writes the tree to the file.
void StoreToXMLFile(IStoreRestore* object, const QString& fileName, const QString& rootName);
// Reads the file into a tree (any root name) and restores the object from its root. Raises
// EInvalidXML "Invalid XML" for a missing, unreadable or element-less file.
void RestoreFromXMLFile(IStoreRestore* object, const QString& fileName);
