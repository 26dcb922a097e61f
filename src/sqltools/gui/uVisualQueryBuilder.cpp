/*
 * Builds a SELECT from table boxes, ticked columns and join lines, and builds the same diagram
 * from SQL text. TQBSelectReader splits the text into tokens and reads it into tables, joins,
 * columns and an unread tail; Build turns these into boxes, links and ticks, and GetSQL writes
 * them out again. A sub-query is a builder of its own, tied to a table box in its parent. Edits
 * end in Changed, which tells the owner and then the parent query, whose box takes over the new
 * output columns. SetSQL tries a text on a scratch builder before it replaces the diagram.
 */
#include "uVisualQueryBuilder.h"

#include <QBrush>
#include <QDragEnterEvent>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPen>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Drawing, hit testing, link anchors and drops all compute with these sizes and must agree: row i
// starts at y = 22 + 18 * i inside its box.
constexpr qreal kBoxWidth = 180;
constexpr qreal kRowHeight = 18;
constexpr qreal kHeaderHeight = 22;
constexpr qreal kBoxGap = 40;

// ---- the box of a table ----

class TQBBox : public QGraphicsRectItem {
 public:
  TQBBox(TVisualQueryBuilder* builder, TQBTableItem* table) : FBuilder(builder), FTable(table) {
    // ItemSendsGeometryChanges is needed for itemChange to be told of moves; without it the link
    // lines would stay behind.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    Rebuild();
  }

  // Throws away the child items and makes them anew from the table's present data. It has to be
  // called after a change of columns, ticks, types or look, as the labels are not updated in any
  // other way.
  void Rebuild() {
    const TQBVisualOptions& look = FBuilder->GetVisualOptions();
    // childItems returns a copy of the list, so deleting the children does not disturb the loop.
    for (QGraphicsItem* child : childItems()) delete child;
    // Three columns give a height of 22 + 3 * 18 + 4 = 80.
    setRect(0, 0, kBoxWidth, kHeaderHeight + kRowHeight * qreal(FTable->Columns.size()) + 4);
    switch (look.Border) {
      case TQBVisualOptions::bkNone:
        setPen(Qt::NoPen);
        break;
      case TQBVisualOptions::bkFlat:
        setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        break;
      case TQBVisualOptions::bkLowered:
        setPen(QPen(QColor(0x50, 0x50, 0x50), 2));
        break;
      case TQBVisualOptions::bkRaised:
        setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 2));
        break;
    }
    auto* header = new QGraphicsRectItem(0, 0, kBoxWidth, kHeaderHeight, this);
    if (look.Flat) {
      header->setBrush(QColor(0xD6, 0xE4, 0xF5));
    } else {
      QLinearGradient shade(0, 0, 0, kHeaderHeight);
      shade.setColorAt(0, QColor(0xEE, 0xF4, 0xFB));
      shade.setColorAt(1, QColor(0xB8, 0xCE, 0xEA));
      header->setBrush(shade);
    }
    header->setPen(Qt::NoPen);
    auto* title = new QGraphicsSimpleTextItem(FTable->Caption(), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setPos(6, 3);
    for (int i = 0; i < FTable->Columns.size(); ++i) {
      const QString& column = FTable->Columns[i];
      const bool ticked = FTable->Selected.contains(column);
      auto* check = new QGraphicsRectItem(6, kHeaderHeight + kRowHeight * i + 4, 10, 10, this);
      check->setPen(QPen(Qt::darkGray));
      check->setBrush(ticked ? QBrush(QColor(0x30, 0x70, 0xC0)) : QBrush(Qt::white));
      QString text = column;
      // Types may be shorter than Columns or have gaps; such a column shows its name alone.
      if (look.ShowFieldTypes && i < FTable->Types.size() && !FTable->Types[i].isEmpty())
        text += QStringLiteral(" : ") + FTable->Types[i];
      auto* label = new QGraphicsSimpleTextItem(text, this);
      label->setPos(22, kHeaderHeight + kRowHeight * i + 1);
    }
    update();
  }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    const TQBVisualOptions& look = FBuilder->GetVisualOptions();
    // With HideSelection the highlight depends on the view's focus, which is why the focus events
    // repaint the scene.
    const bool shownSelected = isSelected() && (!look.HideSelection || FBuilder->hasFocus());
    painter->setPen(pen());
    painter->setBrush(shownSelected ? look.ActiveCondition : look.TableClient);
    painter->drawRect(rect());
    if (shownSelected) {
      painter->setPen(QPen(QColor(0x30, 0x70, 0xC0), 1, Qt::DashLine));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(rect().adjusted(-2, -2, 2, 2));
    }
  }
  // The dashed frame lies 2 units outside the rectangle and its pen needs some more; a smaller
  // area would leave traces behind when the box moves.
  QRectF boundingRect() const override { return rect().adjusted(-3, -3, 3, 3); }

 protected:
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override {
    // This change is reported after the move, so the lines are drawn from the new position.
    if (change == ItemPositionHasChanged) FBuilder->TableMoved(FTable);
    return QGraphicsRectItem::itemChange(change, value);
  }
  // Gives the row under a point in box coordinates, or -1 for the header and the margin at the
  // bottom. For y = 50 it is (50 - 22) / 18 = 1.55, so row 1; with three columns y = 78 gives 3,
  // which is no row.
  int RowAt(const QPointF& at) const {
    if (at.y() <= kHeaderHeight) return -1;
    const int row = int((at.y() - kHeaderHeight) / kRowHeight);
    return row >= 0 && row < FTable->Columns.size() ? row : -1;
  }
  // A left press in the first 20 units of a row, where the check mark stands, ticks the column at
  // once. Further right, dragging a name goes before RowSelect, and the tick is then left to the
  // release. Anything else goes to the base class, which selects and moves the box.
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
    const TQBVisualOptions& look = FBuilder->GetVisualOptions();
    const QPointF at = event->pos();
    const int row = RowAt(at);
    FDragColumn.clear();
    if (row >= 0 && at.x() >= 20 && look.DragFieldName && event->button() == Qt::LeftButton) {
      // The column's name is dragged to the column it is to be joined with.
      FDragColumn = FTable->Columns[row];
      event->accept();
      return;
    }
    if (row >= 0 && (at.x() < 20 || look.RowSelect) && event->button() == Qt::LeftButton) {
      FBuilder->ColumnClicked(FTable, FTable->Columns[row]);
      event->accept();
      return;
    }
    QGraphicsRectItem::mousePressEvent(event);
  }
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override {
    // Swallowed during a name drag, so that the box does not move along.
    if (!FDragColumn.isEmpty()) {
      event->accept();
      return;
    }
    QGraphicsRectItem::mouseMoveEvent(event);
  }
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override {
    if (!FDragColumn.isEmpty()) {
      const QString column = FDragColumn;
      // Cleared before the builder is called, so the drag is over whatever the call leads to.
      FDragColumn.clear();
      if (RowAt(event->pos()) >= 0 && FTable->Columns.value(RowAt(event->pos())) == column) {
        // Pressed and released on its own row: a click.
        if (FBuilder->GetVisualOptions().RowSelect) FBuilder->ColumnClicked(FTable, column);
      } else
        FBuilder->ColumnDropped(FTable, column, event->scenePos());
      event->accept();
      return;
    }
    QGraphicsRectItem::mouseReleaseEvent(event);
  }

 private:
  TVisualQueryBuilder* FBuilder;
  TQBTableItem* FTable;
  QString FDragColumn;
};

}  // namespace

// ---- reading a SELECT ----

class TQBSelectReader {
 public:
  // Quoted holds a name without its quotes, so it is not mistaken for a keyword. Symbol is a
  // single character or a whole string literal with its quotes. One End token closes the list.
  struct TToken {
    enum TKind { Word, Quoted, Symbol, End } Kind = End;
    QString Text;
    int Position = 0;  // 0-based, in the text
  };

  // The offset is where the text stands in the whole statement (for a sub-query), so that errors
  // name positions of the whole text.
  // The name quote is the database's: where it is the backtick, a double-quoted text is a string.
  explicit TQBSelectReader(const QString& text, int offset = 0, QChar nameQuote = u'"')
      : FText(text), FOffset(offset), FNameQuote(nameQuote) {
    Tokenize();
  }

  struct TRef {
    QStringList Parts;  // unquoted
    QString Written;    // as written
    int Position = 0;   // 1-based, in the whole statement
  };
  struct TTableRef {
    TRef Name;
    QString Alias;
    bool AliasQuoted = false;
    // A sub-query in place of a table (then Name is empty).
    std::shared_ptr<TQBSelectReader> Sub;
  };
  struct TCondition {
    TRef Left, Right;
  };
  struct TJoin {
    TTableRef Table;
    QString Kind;  // INNER, LEFT, RIGHT, FULL, CROSS or "," for a list
    std::vector<TCondition> Conditions;
  };

  bool Distinct = false;
  bool Star = false;
  std::vector<TRef> Columns;
  TTableRef From;
  std::vector<TJoin> Joins;
  // Everything from the first word that starts no join, kept as written but without the closing
  // semicolon.
  QString Tail;

  // SetSQL reads the number back from the end of this message, so its wording and the place of the
  // position must match the pattern there.
  [[noreturn]] static void FailAt(int position, const QString& message) {
    throw EQueryBuilderParseError(QStringLiteral("%1 at position %2").arg(message).arg(position));
  }

  // Reads from left to right without going back: the select list, the first table, then joins
  // until the end, a semicolon or a word that begins the tail. It raises at the first token that
  // does not fit.
  void Read() {
    Expect(u"SELECT");
    if (IsWord(u"DISTINCT")) {
      Distinct = true;
      Next();
    }
    // A lone "*" leaves Columns empty. Build then ticks nothing, and GetSQL writes "*" again for a
    // diagram without ticks.
    if (Peek().Text == u"*") {
      Star = true;
      Next();
    } else {
      for (;;) {
        Columns.push_back(ReadRef(true));
        if (Peek().Text != u",") break;
        Next();
      }
    }
    Expect(u"FROM");
    From = ReadTable();
    for (;;) {
      // The reference stays valid and keeps pointing to this token after Next, since the token
      // list does not change once the text is split. The tail below starts at its position.
      const TToken& t = Peek();
      if (t.Kind == TToken::End) break;
      if (t.Text == u";") {
        Next();
        if (Peek().Kind != TToken::End) Fail(Peek(), QStringLiteral("Only one statement can be built"));
        break;
      }
      TJoin join;
      if (t.Text == u",") {
        Next();
        join.Kind = QStringLiteral(",");
      } else if (IsWord(u"JOIN") || IsWord(u"INNER") || IsWord(u"LEFT") || IsWord(u"RIGHT") || IsWord(u"FULL") ||
                 IsWord(u"CROSS")) {
        // A plain JOIN is INNER. For LEFT, RIGHT and FULL the word OUTER may follow and is
        // dropped: "left outer join" is kept as "LEFT".
        join.Kind = QStringLiteral("INNER");
        if (!IsWord(u"JOIN")) {
          join.Kind = Peek().Text.toUpper();
          Next();
          if (IsWord(u"OUTER")) {
            if (join.Kind == u"INNER" || join.Kind == u"CROSS") Fail(Peek(), QStringLiteral("JOIN expected"));
            Next();
          }
        }
        Expect(u"JOIN");
      } else {
        // WHERE, GROUP BY, ORDER BY and the rest stay as written; a second statement after them
        // is no part of the query.
        for (size_t i = FIndex; FTokens[i].Kind != TToken::End; ++i)
          if (FTokens[i].Text == u";" && FTokens[i + 1].Kind != TToken::End)
            Fail(FTokens[i + 1], QStringLiteral("Only one statement can be built"));
        // "FROM t WHERE a > 1 ;" leaves the tail "WHERE a > 1".
        Tail = FText.mid(t.Position).trimmed();
        if (Tail.endsWith(u';')) Tail.chop(1);
        Tail = Tail.trimmed();
        break;
      }
      join.Table = ReadTable();
      // A comma or CROSS takes no condition. Every other kind needs at least one "column =
      // column", with more joined by AND; an OR is refused by ReadRef, as it is neither an end nor
      // a known keyword.
      if (join.Kind != u"," && join.Kind != u"CROSS") {
        Expect(u"ON");
        for (;;) {
          TCondition c;
          c.Left = ReadRef(false);
          if (Peek().Text != u"=") Fail(Peek(), QStringLiteral("\"=\" expected"));
          Next();
          c.Right = ReadRef(false);
          join.Conditions.push_back(c);
          if (!IsWord(u"AND")) break;
          Next();
        }
      }
      Joins.push_back(join);
    }
  }

 private:
  // Token positions count from 0 in this reader's own text; the offset and 1 turn them into a
  // position counted from 1 in the whole statement.
  [[noreturn]] void Fail(const TToken& at, const QString& message) {
    FailAt(FOffset + at.Position + 1, message);
  }
  const TToken& Peek() const { return FTokens[FIndex]; }
  void Next() {
    // Stops at the End token, so Peek is valid however often Next is called.
    if (FIndex + 1 < FTokens.size()) ++FIndex;
  }
  bool IsWord(QStringView word) const {
    // Only unquoted words count, so a quoted column named "from" does not end the list.
    return Peek().Kind == TToken::Word && Peek().Text.compare(word, Qt::CaseInsensitive) == 0;
  }
  void Expect(QStringView word) {
    if (!IsWord(word)) Fail(Peek(), QStringLiteral("%1 expected").arg(word.toString()));
    Next();
  }
  // These words end a reference and are not taken for a name or an alias unless they are quoted. A
  // clause word absent from the list would be read as the alias of the table before it.
  static bool IsKeyword(const QString& word) {
    static const QStringList words = {
        "FROM", "WHERE", "GROUP", "ORDER", "HAVING", "LIMIT", "JOIN", "INNER", "LEFT", "RIGHT", "FULL",
        "CROSS", "ON", "AND", "UNION", "OFFSET", "FETCH", "FOR", "OUTER", "SELECT",
        // Words that follow a table and are no alias of it.
        "EXCEPT", "INTERSECT", "MINUS", "WINDOW", "NATURAL", "USING", "QUALIFY", "INTO", "RETURNING", "PLAN",
        "ROWS", "LOCK", "PROCEDURE", "TABLESAMPLE", "STRAIGHT_JOIN", "LATERAL"};
    return words.contains(word, Qt::CaseInsensitive);
  }
  // Reads a dotted name such as s.t.c into its parts. A star is accepted only where allowed and
  // only after a qualifier, so "t.*" passes.
  TRef ReadRef(bool allowStar) {
    TRef ref;
    const int start = Peek().Position;
    ref.Position = FOffset + start + 1;
    for (;;) {
      const TToken& t = Peek();
      if (t.Kind == TToken::Word && !IsKeyword(t.Text)) {
        ref.Parts << t.Text;
      } else if (t.Kind == TToken::Quoted) {
        ref.Parts << t.Text;
      } else if (allowStar && t.Text == u"*" && !ref.Parts.isEmpty()) {
        ref.Parts << t.Text;
        Next();
        break;
      } else {
        Fail(t, QStringLiteral("Name expected"));
      }
      Next();
      if (Peek().Text != u".") break;
      Next();
    }
    // Cut from the source text, so quotes stay as written; Parts holds the same name unquoted.
    ref.Written = FText.mid(start, FTokens[FIndex].Position - start).trimmed();
    // What follows must end the reference. An expression such as "a + 1", a call such as "f(a)" or
    // a column alias such as "a AS x" is refused here instead of being dropped silently.
    const TToken& after = Peek();
    if (after.Kind != TToken::End && after.Text != u"," && after.Text != u"=" && after.Text != u";" &&
        !(after.Kind == TToken::Word && IsKeyword(after.Text)))
      Fail(after, QStringLiteral("Only column references can be built"));
    return ref;
  }
  TTableRef ReadTable() {
    TTableRef table;
    if (Peek().Text == u"(") {
      // A sub-query: the text up to the matching parenthesis is a SELECT of its own.
      const size_t open = FIndex;
      // Nested parentheses are counted until the first one closes. A string literal is one token,
      // so parentheses inside it do not count.
      int depth = 0;
      size_t close = open;
      for (size_t i = open; i < FTokens.size(); ++i) {
        if (FTokens[i].Kind == TToken::End) Fail(FTokens[open], QStringLiteral("\")\" expected"));
        if (FTokens[i].Text == u"(") ++depth;
        if (FTokens[i].Text == u")" && --depth == 0) {
          close = i;
          break;
        }
      }
      // The inner reader gets the offset of its text. In "SELECT * FROM (SELECT a FROM t) x" the
      // parenthesis is at 14, so the text starts at 15; the inner "a" at 7 is reported as position
      // 15 + 7 + 1 = 23.
      const int start = FTokens[open].Position + 1;
      table.Sub = std::make_shared<TQBSelectReader>(FText.mid(start, FTokens[close].Position - start),
                                                    FOffset + start, FNameQuote);
      table.Sub->Read();
      FIndex = close;
      Next();
      if (IsWord(u"AS")) Next();
      if (!((Peek().Kind == TToken::Word && !IsKeyword(Peek().Text)) || Peek().Kind == TToken::Quoted))
        Fail(Peek(), QStringLiteral("Alias of the sub-query expected"));
      table.Alias = Peek().Text;
      table.AliasQuoted = Peek().Kind == TToken::Quoted;
      Next();
      return table;
    }
    table.Name = ReadTableName();
    if (IsWord(u"AS")) Next();
    if ((Peek().Kind == TToken::Word && !IsKeyword(Peek().Text)) || Peek().Kind == TToken::Quoted) {
      table.Alias = Peek().Text;
      // Remembered because Build keeps an unquoted alias as typed, while a quoted one is quoted
      // again by the database's rule.
      table.AliasQuoted = Peek().Kind == TToken::Quoted;
      Next();
    }
    return table;
  }
  // Like ReadRef, but without a check of what follows, since an alias may come next; a star is not
  // accepted.
  TRef ReadTableName() {
    TRef ref;
    const int start = Peek().Position;
    ref.Position = FOffset + start + 1;
    for (;;) {
      const TToken& t = Peek();
      if ((t.Kind == TToken::Word && !IsKeyword(t.Text)) || t.Kind == TToken::Quoted)
        ref.Parts << t.Text;
      else
        Fail(t, QStringLiteral("Table name expected"));
      Next();
      if (Peek().Text != u".") break;
      Next();
    }
    ref.Written = FText.mid(start, FTokens[FIndex].Position - start).trimmed();
    return ref;
  }

  // Splits the text into tokens, dropping blanks and comments. Each token keeps its start, from
  // which written names, the tail and error positions are taken.
  void Tokenize() {
    const int n = int(FText.size());
    int i = 0;
    while (i < n) {
      const QChar c = FText[i];
      if (c.isSpace()) {
        ++i;
        continue;
      }
      if (c == u'-' && i + 1 < n && FText[i + 1] == u'-') {
        while (i < n && FText[i] != u'\n') ++i;
        continue;
      }
      if (c == u'/' && i + 1 < n && FText[i + 1] == u'*') {
        const int end = int(FText.indexOf(QStringLiteral("*/"), i + 2));
        // A block comment without an end runs to the end of the text.
        i = end < 0 ? n : end + 2;
        continue;
      }
      TToken t;
      t.Position = i;
      // A double quote opens a name unless the database quotes names with the backtick; then it
      // falls through to the literals below. Brackets are told apart by their closing character.
      if ((c == u'"' && FNameQuote != u'`') || c == u'`' || c == u'[') {
        const QChar close = c == u'[' ? QChar(u']') : c;
        int j = i + 1;
        QString name;
        for (;;) {
          if (j >= n) Fail(t, QStringLiteral("Unterminated quoted name"));
          if (FText[j] == close) {
            // A doubled closing quote stands for itself: "a""b" between double quotes is the name
            // a"b.
            if (j + 1 < n && FText[j + 1] == close) {
              name += close;
              j += 2;
              continue;
            }
            break;
          }
          name += FText[j++];
        }
        t.Kind = TToken::Quoted;
        t.Text = name;
        i = j + 1;
      } else if (c.isLetter() || c == u'_') {
        int j = i;
        while (j < n && (FText[j].isLetterOrNumber() || FText[j] == u'_' || FText[j] == u'$')) ++j;
        t.Kind = TToken::Word;
        t.Text = FText.mid(i, j - i);
        i = j;
      } else if (c == u'\'' || c == u'"') {
        // Literals belong to the tail (WHERE ...): they only need skipping.
        int j = i + 1;
        while (j < n && !(FText[j] == c && (j + 1 >= n || FText[j + 1] != c))) j += FText[j] == c ? 2 : 1;
        // The whole literal is one token, so a semicolon or comma inside it is not read as syntax:
        // 'it''s; x' stays in one piece.
        t.Kind = TToken::Symbol;
        t.Text = FText.mid(i, j + 1 - i);
        i = j + 1;
      } else {
        // Digits come here too, one token per digit. That is enough for the tail, which is taken
        // from the text; in a column list a number fails as no name.
        t.Kind = TToken::Symbol;
        t.Text = c;
        ++i;
      }
      FTokens.push_back(t);
    }
    // The closing token carries the text's length, so an error at the end names the position after
    // the last character.
    TToken end;
    end.Position = n;
    FTokens.push_back(end);
  }

  QString FText;
  int FOffset = 0;
  QChar FNameQuote;
  std::vector<TToken> FTokens;
  size_t FIndex = 0;
};

// ---------------------------------------------------------------------------------------------------

QString TQBTableItem::Caption() const {
  if (SubQuery) return QStringLiteral("(SELECT ...) ") + Alias;
  return Alias.isEmpty() ? Name : Name + QLatin1Char(' ') + Alias;
}

// Gives the scene point where a link meets the box, on its left or right edge at the middle of the
// row. Row 2 lies at 22 + 36 + 9 = 67 below the top; an unknown column is anchored at the middle
// of the header.
QPointF TQBTableItem::ColumnAnchor(const QString& column, bool rightEdge) const {
  const int row = int(Columns.indexOf(column));
  const QPointF origin = Item ? Item->pos() : QPointF();
  const qreal y = row < 0 ? kHeaderHeight / 2 : kHeaderHeight + kRowHeight * row + kRowHeight / 2;
  return origin + QPointF(rightEdge ? kBoxWidth : 0, y);
}

TVisualQueryBuilder::TVisualQueryBuilder(QWidget* parent) : QGraphicsView(parent), FScene(new QGraphicsScene(this)) {
  setScene(FScene);
  setAcceptDrops(true);
  setRenderHint(QPainter::Antialiasing);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setBackgroundBrush(QColor(0xFF, 0xFF, 0xFF));
}

TVisualQueryBuilder::~TVisualQueryBuilder() {
  // The owner is not to be called for tables while the builder goes away.
  OnTableRemoved = nullptr;
  for (TQBTableItem* table : FTables) delete table;
  // The pointers are guarded: a sub-query already deleted elsewhere reads as null, and deleting
  // null does nothing. The boxes belong to the scene, a child of this view, and go with it.
  for (const QPointer<TVisualQueryBuilder>& query : FSubQueries) delete query.data();
}

QString TVisualQueryBuilder::Quote(const QString& name) const {
  return QuoteName ? QuoteName(name) : name;
}

// An alias typed without quotes is written back as typed, since quoting could change what it means
// to a server that folds case; otherwise the database's quoting is applied.
QString TVisualQueryBuilder::AliasSQL(const TQBTableItem* table) const {
  return table->AliasWritten.isEmpty() ? Quote(table->Alias) : table->AliasWritten;
}

QString TVisualQueryBuilder::TableReference(const TQBTableItem* table) const {
  if (table->SubQuery) {
    QString inner = table->SubQuery->GetSQL();
    // Each line of the inner query moves in by four blanks, so nested sub-queries indent further
    // at each level.
    inner.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    return QStringLiteral("(\n    ") + inner + QStringLiteral("\n  ) ") + AliasSQL(table);
  }
  QString text = table->Name;
  if (!table->Alias.isEmpty()) text += QLatin1Char(' ') + AliasSQL(table);
  return text;
}

QString TVisualQueryBuilder::QualifierSQL(const TQBTableItem* table) const {
  // The name is kept as SQL writes it (quoted and qualified as needed); an alias is a bare name.
  return table->Alias.isEmpty() ? table->Name : AliasSQL(table);
}

// Finds the database's quote character by having a name with a blank quoted. The sample has 3
// characters, so a longer answer is quoted and starts with the character looked for; without a
// QuoteName handler it stays at 3 and the double quote is used.
QChar TVisualQueryBuilder::NameQuote() const {
  const QString quoted = Quote(QStringLiteral("a b"));
  return quoted.size() > 3 ? quoted.front() : QChar(u'"');
}

// Lists the ticks in the order they were made, which becomes the order of the select list. An
// entry of FSelectOrder counts only while its column is still ticked.
std::vector<std::pair<const TQBTableItem*, QString>> TVisualQueryBuilder::SelectedInOrder() const {
  std::vector<std::pair<const TQBTableItem*, QString>> order;
  for (const auto& [table, column] : FSelectOrder)
    if (table->Selected.contains(column)) order.emplace_back(table, column);
  // Ticks made around the order (none should be) come after, in the order of the tables.
  for (const TQBTableItem* table : FTables)
    for (const QString& column : table->Selected)
      if (std::find(order.begin(), order.end(), std::make_pair(table, column)) == order.end())
        order.emplace_back(table, column);
  return order;
}

QString TVisualQueryBuilder::GetSQL() const {
  // A sub-query still without tables has no SQL yet: it is left out until it has.
  std::vector<const TQBTableItem*> tables;
  for (const TQBTableItem* table : FTables)
    if (!table->SubQuery || table->SubQuery->TableCount() > 0) tables.push_back(table);
  if (tables.empty()) return QString();
  QStringList columns;
  // Ticks of a sub-query that was left out above are skipped, as its alias will not appear in
  // FROM.
  for (const auto& [table, column] : SelectedInOrder())
    if (std::find(tables.begin(), tables.end(), table) != tables.end())
      columns << (column == u"*" ? QualifierSQL(table) + QStringLiteral(".*")
                                 : QualifierSQL(table) + QLatin1Char('.') + Quote(column));
  QString sql = QStringLiteral("SELECT ");
  if (FDistinct) sql += QStringLiteral("DISTINCT ");
  sql += columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(",\n  "));
  sql += QStringLiteral("\nFROM ") + TableReference(tables.front());
  // Each further table is joined on its links to the tables written before it; a table without
  // such links is crossed.
  std::vector<const TQBTableItem*> written = {tables.front()};
  auto isWritten = [&](const TQBTableItem* t) { return std::find(written.begin(), written.end(), t) != written.end(); };
  for (size_t i = 1; i < tables.size(); ++i) {
    const TQBTableItem* table = tables[i];
    QStringList conditions;
    QString kind = QStringLiteral("INNER");
    // All links to tables already written are gathered into one ON clause joined by AND. A JOIN
    // has a single kind, and the last matching link gives it.
    for (const TQBLink& link : FLinks) {
      const TQBTableItem* other = nullptr;
      QString mine, theirs;
      if (link.Right == table && isWritten(link.Left)) {
        other = link.Left;
        mine = link.RightColumn;
        theirs = link.LeftColumn;
        kind = link.Kind;
      } else if (link.Left == table && isWritten(link.Right)) {
        // The link was drawn the other way round. With a link a.x LEFT b.y and b written first,
        // the result is "b RIGHT OUTER JOIN a ON b.y = a.x", which keeps the same rows.
        other = link.Right;
        mine = link.LeftColumn;
        theirs = link.RightColumn;
        // The join is read from the side written first.
        kind = link.Kind == u"LEFT" ? QStringLiteral("RIGHT") : link.Kind == u"RIGHT" ? QStringLiteral("LEFT") : link.Kind;
      }
      if (!other) continue;
      conditions << QualifierSQL(other) + QLatin1Char('.') + Quote(theirs) + QStringLiteral(" = ") +
                        QualifierSQL(table) + QLatin1Char('.') + Quote(mine);
    }
    if (conditions.isEmpty())
      sql += QStringLiteral("\n  CROSS JOIN ") + TableReference(table);
    else
      sql += QStringLiteral("\n  %1 JOIN %2 ON %3")
                 .arg(kind == u"INNER" ? kind : kind + QStringLiteral(" OUTER"), TableReference(table),
                      conditions.join(QStringLiteral(" AND ")));
    // Added after its own conditions are collected, so later tables can join to it.
    written.push_back(table);
  }
  if (!FTail.isEmpty()) sql += QLatin1Char('\n') + FTail;
  return sql;
}

// Replaces the diagram by that of the text; an empty text empties it. The text is read and built
// on trial first, so one that Read or CheckBuild refuses leaves the present boxes as they are, and
// the error is raised again after the handler has been told.
void TVisualQueryBuilder::SetSQL(const QString& sql) {
  if (sql.trimmed().isEmpty()) {
    Clear();
    FParsed = true;
    Changed();
    return;
  }
  TQBSelectReader reader(sql, 0, NameQuote());
  try {
    reader.Read();
    CheckBuild(reader);
  } catch (const EQueryBuilderParseError& e) {
    FParsed = false;
    if (OnParserError) {
      static const QRegularExpression position(QStringLiteral("at position (\\d+)$"));
      const QRegularExpressionMatch m = position.match(e.Message());
      OnParserError(e.Message(), m.hasMatch() ? m.captured(1).toInt() : 0);
    }
    throw;
  }
  // The boxes keep their places when the same tables come back.
  std::vector<std::pair<QString, QPointF>> places;
  // Taken before Clear, which deletes the boxes. The key is name and alias together, so two uses
  // of a table under different aliases keep their own places.
  for (TQBTableItem* table : FTables) places.emplace_back(table->Name + u'|' + table->Alias, table->Item->pos());
  Clear();
  Build(reader, places);
  FParsed = true;
  Changed();
}

// Builds the query in a throwaway builder, so that unknown tables and columns raise before
// anything visible changes. It gets just the quoting and the column lookup; the other handlers
// stay unset, so the owner hears nothing of the trial. The lookup therefore runs again in the real
// build.
void TVisualQueryBuilder::CheckBuild(const TQBSelectReader& reader) const {
  TVisualQueryBuilder scratch(nullptr);
  scratch.QuoteName = QuoteName;
  scratch.OnGetTableFields = OnGetTableFields;
  scratch.Build(reader, {});
}

// Expects an empty builder, because references are resolved against all tables present. Tables and
// joins come first, the select list last, as it may name a table from any join.
void TVisualQueryBuilder::Build(const TQBSelectReader& reader, const std::vector<std::pair<QString, QPointF>>& places) {
  FDistinct = reader.Distinct;
  FTail = reader.Tail;
  // The name of each table box as the SQL wrote it, part by part and unquoted.
  std::vector<std::pair<const TQBTableItem*, QStringList>> names;
  auto addTable = [&](const TQBSelectReader::TTableRef& ref) {
    TQBTableItem* table = nullptr;
    if (ref.Sub) {
      table = AddSubQueryFrom(ref.Alias, ref.Sub.get());
    } else {
      QStringList columns;
      QStringList types;
      // The name as written, quotes kept: its parts joined again would split at a dot inside one.
      if (OnGetTableFields) OnGetTableFields(ref.Name.Written, columns, types);
      // A table whose columns are not known gets a single row "*". Its "t.*" can still be ticked,
      // while a column of it named in the text is refused by resolve.
      if (columns.isEmpty()) columns << QStringLiteral("*");
      table = AddTable(ref.Name.Written, columns, ref.Alias);
      if (!types.isEmpty()) SetColumnTypes(table, types);
      names.emplace_back(table, ref.Name.Parts);
    }
    if (!ref.AliasQuoted) table->AliasWritten = ref.Alias;
    for (const auto& [key, place] : places)
      if (key == table->Name + u'|' + table->Alias) SetTablePosition(table, place.x(), place.y());
    return table;
  };
  // The table's column of the name: the one of the same spelling, else the only one that differs
  // in case alone; empty when none or several.
  auto columnName = [](const TQBTableItem* table, const QString& column) {
    // With the columns "Id" and "ID", asking for "ID" finds that one, while "id" fits both and
    // yields nothing.
    if (table->Columns.contains(column)) return column;
    QString found;
    for (const QString& c : table->Columns)
      if (c.compare(column, Qt::CaseInsensitive) == 0) {
        if (!found.isEmpty()) return QString();
        found = c;
      }
    return found;
  };
  auto fail = [](const TQBSelectReader::TRef& ref, const QString& message) {
    TQBSelectReader::FailAt(ref.Position, message.arg(ref.Written));
  };
  // The box and its column the reference names; raises where there is no such column or more
  // than one.
  auto resolve = [&](const TQBSelectReader::TRef& ref, QString& column) -> TQBTableItem* {
    column = ref.Parts.last();
    // Without a qualifier the column must be in exactly one table. During the joins only the
    // tables read so far are searched, so a condition cannot refer to a later one.
    if (ref.Parts.size() < 2) {
      TQBTableItem* owner = nullptr;
      for (TQBTableItem* table : FTables) {
        const QString name = columnName(table, column);
        if (name.isEmpty()) continue;
        if (owner) fail(ref, QStringLiteral("Column %1 is in more than one table"));
        owner = table;
        column = name;
      }
      if (!owner) fail(ref, QStringLiteral("Column %1 is in no table of the query"));
      return owner;
    }
    const QStringList qualifier = ref.Parts.mid(0, ref.Parts.size() - 1);
    auto matches = [](const QStringList& a, const QStringList& b, Qt::CaseSensitivity cs) {
      if (a.size() > b.size()) return false;
      // Compares from the last part backwards: "t" fits the table "s.t", and "s.t" fits it too,
      // but "x.t" does not. A qualifier with more parts than the table's name does not fit.
      for (qsizetype i = 1; i <= a.size(); ++i)
        if (a[a.size() - i].compare(b[b.size() - i], cs) != 0) return false;
      return true;
    };
    TQBTableItem* owner = nullptr;
    // The exact spelling is tried on all tables before case is ignored, so of two names differing
    // in case the exact one wins. A table with an alias is reachable by the alias alone.
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
      for (TQBTableItem* table : FTables)
        if (!owner && qualifier.size() == 1 && !table->Alias.isEmpty() &&
            table->Alias.compare(qualifier[0], cs) == 0)
          owner = table;
      for (const auto& [table, parts] : names)
        if (!owner && table->Alias.isEmpty() && matches(qualifier, parts, cs))
          owner = const_cast<TQBTableItem*>(table);
      if (owner) break;
    }
    if (!owner) fail(ref, QStringLiteral("The table of %1 is not in the query"));
    if (column != u"*") {
      column = columnName(owner, column);
      if (column.isEmpty()) fail(ref, QStringLiteral("Column %1 is not in its table"));
    }
    return owner;
  };
  addTable(reader.From);
  for (const auto& join : reader.Joins) {
    TQBTableItem* table = addTable(join.Table);
    for (const auto& condition : join.Conditions) {
      QString leftColumn, rightColumn;
      TQBTableItem* left = resolve(condition.Left, leftColumn);
      TQBTableItem* right = resolve(condition.Right, rightColumn);
      // A link joins the table to one written before it; any other condition has no line.
      if ((left == table) == (right == table))
        fail(condition.Left,
             QStringLiteral("The join condition on %1 must compare the joined table with one before it"));
      // The link runs from the table written before to the joined one.
      if (left == table) {
        // The kind is not turned with the sides: the SQL gives it with the earlier table on the
        // left, which is how the link now runs.
        std::swap(left, right);
        std::swap(leftColumn, rightColumn);
      }
      // resolve has already found both boxes and columns, so a refusal here means the pair is
      // linked already, in either direction.
      if (!AddLink(left, leftColumn, right, rightColumn, join.Kind))
        fail(condition.Left, QStringLiteral("The join condition on %1 is given twice"));
    }
  }
  for (const auto& ref : reader.Columns) {
    QString column;
    TQBTableItem* table = resolve(ref, column);
    // "t.*" of a table whose columns are known is each of them.
    const QStringList columns = column == u"*" && !table->Columns.contains(QStringLiteral("*"))
                                    ? table->Columns
                                    : QStringList{column};
    for (const QString& name : columns) {
      if (!table->Columns.contains(name)) fail(ref, QStringLiteral("Column %1 is not in its table"));
      // A column has one tick in its box, so a second mention could not be shown and would be
      // lost.
      if (IsColumnSelected(table, name)) fail(ref, QStringLiteral("Column %1 is listed twice"));
      SetColumnSelected(table, name, true);
    }
  }
}

// Empties the query without calling Changed; the callers do that once the new state is there.
// OnTableRemoved is called while the table still exists. Links go first because they point to the
// tables.
void TVisualQueryBuilder::Clear() {
  FLinks.clear();
  for (QGraphicsLineItem* line : FLinkLines) delete line;
  FLinkLines.clear();
  for (TQBTableItem* table : FTables) {
    if (OnTableRemoved) OnTableRemoved(table);
    delete table->Item;
    delete table;
  }
  FTables.clear();
  FSelectOrder.clear();
  for (const QPointer<TVisualQueryBuilder>& query : FSubQueries) delete query.data();
  FSubQueries.clear();
  FTail.clear();
  FDistinct = false;
}

// This query comes first, each sub-query follows with its own nested ones after it, and queries
// already deleted are left out.
QList<TVisualQueryBuilder*> TVisualQueryBuilder::Queries() const {
  QList<TVisualQueryBuilder*> queries{const_cast<TVisualQueryBuilder*>(this)};
  for (const QPointer<TVisualQueryBuilder>& query : FSubQueries)
    if (query) queries += query->Queries();
  return queries;
}

TVisualQueryBuilder* TVisualQueryBuilder::Root() {
  TVisualQueryBuilder* root = this;
  while (root->FParentQuery) root = root->FParentQuery;
  return root;
}

// An empty text gives an empty sub-query to be filled by hand. Any other text is read and built on
// trial before a box is added, so a failure leaves this query unchanged.
TQBTableItem* TVisualQueryBuilder::AddSubQuery(const QString& alias, const QString& sql) {
  if (alias.trimmed().isEmpty()) throw EQueryBuilderParseError(QStringLiteral("A sub-query needs an alias"));
  if (sql.trimmed().isEmpty()) return AddSubQueryFrom(alias, nullptr);
  TQBSelectReader reader(sql, 0, NameQuote());
  reader.Read();
  CheckBuild(reader);
  return AddSubQueryFrom(alias, &reader);
}

TQBTableItem* TVisualQueryBuilder::AddSubQueryFrom(const QString& alias, const TQBSelectReader* reader) {
  auto* query = new TVisualQueryBuilder(nullptr);
  query->setObjectName(QStringLiteral("SubQuery_") + alias);
  // Set before building, so that nested sub-queries find the same root.
  query->FParentQuery = this;
  query->QuoteName = QuoteName;
  query->OnGetTableFields = OnGetTableFields;
  query->FVisual = FVisual;
  FSubQueries.emplace_back(query);
  // The changes raised while building reach this query's SubQueryChanged, which ignores them
  // because FQueryTable is still unset.
  if (reader) query->Build(*reader, {});
  TQBTableItem* table = AddTable(QString(), query->OutputColumns(), alias);
  table->SubQuery = query;
  query->FQueryTable = table;
  // The caption depends on SubQuery, which was not yet set when AddTable made the box.
  static_cast<TQBBox*>(table->Item)->Rebuild();
  // The main query's owner hooks the new builder up (popup, drops, notifications, look).
  TVisualQueryBuilder* root = Root();
  if (root->OnAddQuery) root->OnAddQuery(query);
  return table;
}

// The names a sub-query offers to its parent: the ticked columns, with "*" replaced by the known
// columns of its table, or all columns when nothing is ticked. Equal names from two tables appear
// once. When no name is known, the answer is a single "*".
QStringList TVisualQueryBuilder::OutputColumns() const {
  QStringList columns;
  bool ticked = false;
  for (const auto& [table, column] : SelectedInOrder()) {
    ticked = true;
    if (column == u"*") {
      for (const QString& c : table->Columns)
        if (c != u"*") columns << c;
    } else {
      columns << column;
    }
  }
  if (!ticked)
    for (const TQBTableItem* table : FTables)
      for (const QString& c : table->Columns)
        if (c != u"*") columns << c;
  columns.removeDuplicates();
  if (columns.isEmpty()) columns << QStringLiteral("*");
  return columns;
}

void TVisualQueryBuilder::SubQueryChanged(TVisualQueryBuilder* query) {
  TQBTableItem* table = query->FQueryTable;
  if (!table) return;
  const QStringList columns = query->OutputColumns();
  if (columns != table->Columns) {
    table->Columns = columns;
    // Ticks of vanished columns are first blanked and then removed together, so the list is not
    // shortened while it is walked.
    for (QString& selected : table->Selected)
      if (!columns.contains(selected)) selected.clear();
    table->Selected.removeAll(QString());
    // Links on vanished columns must go as well, or GetSQL would write conditions on columns the
    // sub-query no longer returns.
    std::erase_if(FLinks, [&](const TQBLink& l) {
      return (l.Left == table && !columns.contains(l.LeftColumn)) || (l.Right == table && !columns.contains(l.RightColumn));
    });
    static_cast<TQBBox*>(table->Item)->Rebuild();
    UpdateLinkLines();
  }
  // Called even when the columns stayed the same, as the sub-query's text is part of this query's
  // SQL.
  Changed();
}

void TVisualQueryBuilder::SetVisualOptions(const TQBVisualOptions& options) {
  FVisual = options;
  RebuildBoxes();
}

void TVisualQueryBuilder::RebuildBoxes() {
  for (TQBTableItem* table : FTables) static_cast<TQBBox*>(table->Item)->Rebuild();
  FScene->update();
}

void TVisualQueryBuilder::SetColumnTypes(TQBTableItem* table, const QStringList& types) {
  table->Types = types;
  static_cast<TQBBox*>(table->Item)->Rebuild();
}

// Puts the new box 180 + 40 = 220 units to the right of the last added one, wherever that stands
// now; the first goes to (20, 20). Names are not checked for duplicates.
TQBTableItem* TVisualQueryBuilder::AddTable(const QString& name, const QStringList& columns, const QString& alias) {
  auto* table = new TQBTableItem;
  table->Name = name;
  table->Alias = alias;
  table->Columns = columns;
  QPointF at(20, 20);
  if (!FTables.empty()) at = FTables.back()->Item->pos() + QPointF(kBoxWidth + kBoxGap, 0);
  auto* box = new TQBBox(this, table);
  table->Item = box;
  // The table and its box are linked and listed before setPos, which leads back into the builder
  // through itemChange.
  FTables.push_back(table);
  FScene->addItem(box);
  box->setPos(at);
  if (OnTableAdded) OnTableAdded(table);
  Changed();
  return table;
}

// Takes the first table in the order of adding whose name or alias fits, ignoring case.
TQBTableItem* TVisualQueryBuilder::FindTable(const QString& nameOrAlias) const {
  for (TQBTableItem* table : FTables)
    if (table->Name.compare(nameOrAlias, Qt::CaseInsensitive) == 0 ||
        (!table->Alias.isEmpty() && table->Alias.compare(nameOrAlias, Qt::CaseInsensitive) == 0))
      return table;
  return nullptr;
}

void TVisualQueryBuilder::RemoveTable(TQBTableItem* table) {
  auto it = std::find(FTables.begin(), FTables.end(), table);
  if (it == FTables.end()) return;
  // Links and select order hold plain pointers to the table, so they are cleaned before it is
  // deleted; a table that is not in this query was turned away above.
  std::erase_if(FLinks, [table](const TQBLink& l) { return l.Left == table || l.Right == table; });
  std::erase_if(FSelectOrder, [table](const auto& entry) { return entry.first == table; });
  FTables.erase(it);
  if (OnTableRemoved) OnTableRemoved(table);
  if (TVisualQueryBuilder* query = table->SubQuery) {
    // Taken off the list before it is deleted, so the list does not keep an entry for it.
    std::erase_if(FSubQueries, [query](const QPointer<TVisualQueryBuilder>& q) { return q == query; });
    delete query;
  }
  delete table->Item;
  delete table;
  // Comes after the links were cut, since the lines are redrawn through the tables the links name.
  UpdateLinkLines();
  Changed();
}

void TVisualQueryBuilder::SetTablePosition(TQBTableItem* table, qreal x, qreal y) {
  table->Item->setPos(x, y);
}

QPointF TVisualQueryBuilder::TablePosition(TQBTableItem* table) const {
  return table->Item->pos();
}

// Refuses a missing table, a column that is not in its table, and a pair already linked in either
// direction. With a.x and b.y linked, b.y with a.x gives false whatever the kind.
bool TVisualQueryBuilder::AddLink(TQBTableItem* left, const QString& leftColumn, TQBTableItem* right,
                                  const QString& rightColumn, const QString& kind) {
  if (!left || !right || !left->Columns.contains(leftColumn) || !right->Columns.contains(rightColumn)) return false;
  for (const TQBLink& l : FLinks)
    if ((l.Left == left && l.LeftColumn == leftColumn && l.Right == right && l.RightColumn == rightColumn) ||
        (l.Left == right && l.LeftColumn == rightColumn && l.Right == left && l.RightColumn == leftColumn))
      return false;
  TQBLink link;
  link.Left = left;
  link.LeftColumn = leftColumn;
  link.Right = right;
  link.RightColumn = rightColumn;
  // A link always carries a condition, so a kind that has none (a comma or CROSS) becomes INNER.
  link.Kind = kind.isEmpty() || kind == u"," || kind == u"CROSS" ? QStringLiteral("INNER") : kind;
  FLinks.push_back(link);
  UpdateLinkLines();
  Changed();
  return true;
}

// Line i belongs to link i. The lines are first brought to the number of links and then all laid
// anew, so it does not matter which link was removed.
void TVisualQueryBuilder::UpdateLinkLines() {
  while (FLinkLines.size() > FLinks.size()) {
    delete FLinkLines.back();
    FLinkLines.pop_back();
  }
  while (FLinkLines.size() < FLinks.size()) {
    auto* line = FScene->addLine(QLineF(), QPen(QColor(0x30, 0x70, 0xC0), 1.5));
    // Behind the boxes, so that a line crossing one does not cover its columns.
    line->setZValue(-1);
    FLinkLines.push_back(line);
  }
  for (size_t i = 0; i < FLinks.size(); ++i) {
    const TQBLink& link = FLinks[i];
    // The line leaves the right edge of the box further left and enters the left edge of the
    // other, whichever side of the link each is.
    const bool leftFirst = link.Left->Item->pos().x() <= link.Right->Item->pos().x();
    QGraphicsLineItem* line = FLinkLines[i];
    line->setLine(QLineF(link.Left->ColumnAnchor(link.LeftColumn, leftFirst),
                         link.Right->ColumnAnchor(link.RightColumn, !leftFirst)));
    // An outer join is named on its line, read from the box on the left of the screen to the one
    // on the right, so that it tells which table keeps all its rows.
    for (QGraphicsItem* child : line->childItems()) delete child;
    // The old label was deleted just before this test, so a line that now serves an inner link
    // does not keep the name of an outer one.
    if (link.Kind == u"INNER") continue;
    const QString kind = leftFirst || link.Kind == u"FULL" ? link.Kind
                         : link.Kind == u"LEFT"            ? QStringLiteral("RIGHT")
                                                           : QStringLiteral("LEFT");
    auto* label = new QGraphicsSimpleTextItem(kind, line);
    label->setBrush(line->pen().color());
    const QRectF size = label->boundingRect();
    label->setPos(line->line().center() - QPointF(size.width() / 2, size.height() + 2));
  }
}

void TVisualQueryBuilder::SetColumnSelected(TQBTableItem* table, const QString& column, bool selected) {
  // Names differing in case alone may be two columns (quoted names): ticks go by the exact name.
  if (!table->Columns.contains(column)) return;
  // Without a change nothing is rebuilt and OnChanged stays quiet.
  if (selected == table->Selected.contains(column)) return;
  // Erased when ticking too: SubQueryChanged removes ticks without touching this order, and a
  // column that returns must not appear twice. A column ticked again moves to the end of the
  // select list.
  std::erase(FSelectOrder, std::make_pair(static_cast<const TQBTableItem*>(table), column));
  if (selected) {
    table->Selected << column;
    FSelectOrder.emplace_back(table, column);
  } else {
    table->Selected.removeAll(column);
  }
  static_cast<TQBBox*>(table->Item)->Rebuild();
  Changed();
}

bool TVisualQueryBuilder::IsColumnSelected(TQBTableItem* table, const QString& column) const {
  return table->Selected.contains(column);
}

void TVisualQueryBuilder::SetDistinct(bool value) {
  FDistinct = value;
  Changed();
}

void TVisualQueryBuilder::TableMoved(TQBTableItem*) {
  UpdateLinkLines();
}

void TVisualQueryBuilder::ColumnClicked(TQBTableItem* table, const QString& column) {
  SetColumnSelected(table, column, !IsColumnSelected(table, column));
}

// Links the dragged column to the one under the mouse. The first box found other than the dragged
// column's own decides; a drop on its header or below its last row makes no link.
void TVisualQueryBuilder::ColumnDropped(TQBTableItem* table, const QString& column, const QPointF& scenePosition) {
  for (QGraphicsItem* item : FScene->items(scenePosition)) {
    for (TQBTableItem* target : FTables) {
      // The point may hit the box itself or one of its children, such as a label or check mark, so
      // the parent is compared as well.
      if (target == table || (target->Item != item && target->Item != item->parentItem())) continue;
      const qreal y = scenePosition.y() - target->Item->pos().y();
      // The same reckoning as in RowAt, from scene coordinates: for a box at y = 100, a drop at
      // 150 lies 50 below its top and hits row 1.
      const int row = y > kHeaderHeight ? int((y - kHeaderHeight) / kRowHeight) : -1;
      if (row >= 0 && row < target->Columns.size()) AddLink(table, column, target, target->Columns[row]);
      return;
    }
  }
}

void TVisualQueryBuilder::focusInEvent(QFocusEvent* event) {
  QGraphicsView::focusInEvent(event);
  // Only with HideSelection does the look depend on focus, so other settings need no repaint.
  if (FVisual.HideSelection) FScene->update();
}

void TVisualQueryBuilder::focusOutEvent(QFocusEvent* event) {
  QGraphicsView::focusOutEvent(event);
  if (FVisual.HideSelection) FScene->update();
}

// The query's own handler runs first, then the parent takes over the columns and calls its own
// Changed, so a change deep inside climbs up to the main query.
void TVisualQueryBuilder::Changed() {
  if (OnChanged) OnChanged();
  if (FParentQuery) FParentQuery->SubQueryChanged(this);
}

QString TVisualQueryBuilder::SaveToText() const {
  QJsonObject root;
  root.insert(QStringLiteral("sql"), GetSQL());
  QJsonArray places;
  // The SQL holds no positions, so they are stored beside it, for the boxes of this query itself.
  for (const TQBTableItem* table : FTables)
    places.append(QJsonObject{{QStringLiteral("name"), table->Name},
                              {QStringLiteral("alias"), table->Alias},
                              {QStringLiteral("x"), table->Item->pos().x()},
                              {QStringLiteral("y"), table->Item->pos().y()}});
  root.insert(QStringLiteral("tables"), places);
  return QString::fromUtf8(QJsonDocument(root).toJson());
}

void TVisualQueryBuilder::LoadFromText(const QString& text) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (!document.isObject() || !document.object().contains(QStringLiteral("sql")))
    throw EFileError(QStringLiteral("The text is no query builder diagram"));
  const QJsonObject root = document.object();
  // The SQL creates the boxes, so it has to be set before the places can be applied. A place whose
  // name and alias fit no box is skipped.
  SetSQL(root.value(QStringLiteral("sql")).toString());
  for (const QJsonValue& value : root.value(QStringLiteral("tables")).toArray()) {
    const QJsonObject place = value.toObject();
    for (TQBTableItem* table : FTables)
      if (table->Name == place.value(QStringLiteral("name")).toString() &&
          table->Alias == place.value(QStringLiteral("alias")).toString())
        SetTablePosition(table, place.value(QStringLiteral("x")).toDouble(), place.value(QStringLiteral("y")).toDouble());
  }
}

void TVisualQueryBuilder::SaveToFile(const QString& fileName) const {
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed write
  // leaves an existing file as it was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(SaveToText().toUtf8()) < 0 || !file.commit())
    throw EFileError(QStringLiteral("Cannot write file %1: %2").arg(fileName, file.errorString()));
}

void TVisualQueryBuilder::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open file %1: %2").arg(fileName, file.errorString()));
  try {
    LoadFromText(QString::fromUtf8(file.readAll()));
  } catch (const EFileError&) {
    // The message is replaced by one that names the file, which LoadFromText does not know.
    throw EFileError(QStringLiteral("The file %1 is no query builder diagram").arg(fileName));
  }
}

void TVisualQueryBuilder::dragEnterEvent(QDragEnterEvent* event) {
  // The owner decides by the dragged data whether it is taken; without a handler the drag is
  // refused. Moves ask again in the same way.
  if (OnDragOver && OnDragOver(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TVisualQueryBuilder::dragMoveEvent(QDragMoveEvent* event) {
  if (OnDragOver && OnDragOver(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TVisualQueryBuilder::dropEvent(QDropEvent* event) {
  if (!OnDragDrop) return;
  // The point is turned from view into scene coordinates, the ones SetTablePosition takes, so
  // scrolling does not shift it.
  OnDragDrop(event->mimeData(), mapToScene(event->position().toPoint()));
  event->acceptProposedAction();
}
