#pragma once
// The template expander of the object lists: a template names item properties in braces, ">>"
// after a field aligns that column to its widest value, and the expander writes one line per
// list item and joins the lines with a separator.

#include "uObject.h"
#include "uPropertyTextSource.h"

#include <QStringList>

#include <functional>

enum TSTTokenKind : quint8 {
  stkField = 0,    // Text is the property name between the braces
  stkAlign = 1,    // ">>"
  stkLiteral = 2,  // Text runs up to the next "{"
  stkEnd = 3,
};

class TSTToken : public TObject {
  VG_CLASS(TSTToken, TObject)
 public:
  TSTTokenKind Kind = stkEnd;
  QString Text;
};

class TSTParser : public TObject {
  VG_CLASS(TSTParser, TObject)
 public:
  // (item index, include): include starts true; clearing it leaves the item's line without fields.
  using TFilter = std::function<void(int index, bool& include)>;
  // (property name, text): changes a property's text after it was read.
  using TTransform = std::function<void(const QString& propertyName, QString& text)>;

  // Expands the list's name template of the given kind over its items into result.
  void Process(IPropertyTextSourceList* list, const QString& separator, QString& result,
               const TFilter& filter = {}, const TTransform& transform = {}, bool forDisplay = false,
               int templateKind = 0);

  const QString& Separator() const { return FSeparator; }
  const QStringList& Lines() const { return FLines; }

 private:
  // Reads the token at position (0-based) of the template and moves position past it.
  static void ReadToken(const QString& text, qsizetype& position, TSTToken& token);
  void AppendField(IPropertyTextSourceList* list, const QString& name, bool aligned,
                   const std::vector<bool>& included, const TTransform& transform, bool forDisplay);
  QString JoinLines();

  QString FSeparator;
  QStringList FLines;
};
