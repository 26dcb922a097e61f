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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPen>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

constexpr qreal kBoxWidth = 180;
constexpr qreal kRowHeight = 18;
constexpr qreal kHeaderHeight = 22;
constexpr qreal kBoxGap = 40;

// ---- the box of a table ----

class TQBBox : public QGraphicsRectItem {
 public:
  TQBBox(TVisualQueryBuilder* builder, TQBTableItem* table) : FBuilder(builder), FTable(table) {
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setBrush(QColor(0xFA, 0xFA, 0xFA));
    setPen(QPen(QColor(0x80, 0x80, 0x80)));
    Rebuild();
  }

  void Rebuild() {
    for (QGraphicsItem* child : childItems()) delete child;
    setRect(0, 0, kBoxWidth, kHeaderHeight + kRowHeight * qreal(FTable->Columns.size()) + 4);
    auto* header = new QGraphicsRectItem(0, 0, kBoxWidth, kHeaderHeight, this);
    header->setBrush(QColor(0xD6, 0xE4, 0xF5));
    header->setPen(Qt::NoPen);
    const QString caption = FTable->Alias.isEmpty() ? FTable->Name : FTable->Name + QStringLiteral(" ") + FTable->Alias;
    auto* title = new QGraphicsSimpleTextItem(caption, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setPos(6, 3);
    for (int i = 0; i < FTable->Columns.size(); ++i) {
      const QString& column = FTable->Columns[i];
      const bool ticked = FTable->Selected.contains(column, Qt::CaseInsensitive);
      auto* check = new QGraphicsRectItem(6, kHeaderHeight + kRowHeight * i + 4, 10, 10, this);
      check->setPen(QPen(Qt::darkGray));
      check->setBrush(ticked ? QBrush(QColor(0x30, 0x70, 0xC0)) : QBrush(Qt::white));
      auto* text = new QGraphicsSimpleTextItem(column, this);
      text->setPos(22, kHeaderHeight + kRowHeight * i + 1);
    }
  }

 protected:
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override {
    if (change == ItemPositionHasChanged) FBuilder->TableMoved(FTable);
    return QGraphicsRectItem::itemChange(change, value);
  }
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
    const QPointF at = event->pos();
    if (at.y() > kHeaderHeight && at.x() < 20) {
      const int row = int((at.y() - kHeaderHeight) / kRowHeight);
      if (row >= 0 && row < FTable->Columns.size()) {
        FBuilder->ColumnClicked(FTable, FTable->Columns[row]);
        event->accept();
        return;
      }
    }
    QGraphicsRectItem::mousePressEvent(event);
  }

 private:
  TVisualQueryBuilder* FBuilder;
  TQBTableItem* FTable;
};

// ---- reading a SELECT ----

struct TToken {
  enum TKind { Word, Quoted, Symbol, End } Kind = End;
  QString Text;
  int Position = 0;  // 0-based, in the text
};

class TSelectReader {
 public:
  explicit TSelectReader(const QString& text) : FText(text) { Tokenize(); }

  struct TRef {
    QStringList Parts;  // unquoted
    QString Written;    // as written
  };
  struct TTableRef {
    TRef Name;
    QString Alias;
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
  QString Tail;

  void Read() {
    Expect(u"SELECT");
    if (IsWord(u"DISTINCT")) {
      Distinct = true;
      Next();
    }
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
        // WHERE, GROUP BY, ORDER BY and the rest stay as written.
        Tail = FText.mid(t.Position).trimmed();
        if (Tail.endsWith(u';')) Tail.chop(1);
        Tail = Tail.trimmed();
        break;
      }
      join.Table = ReadTable();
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
  [[noreturn]] void Fail(const TToken& at, const QString& message) {
    throw EQueryBuilderParseError(QStringLiteral("%1 at position %2").arg(message).arg(at.Position + 1));
  }
  const TToken& Peek() const { return FTokens[FIndex]; }
  void Next() {
    if (FIndex + 1 < FTokens.size()) ++FIndex;
  }
  bool IsWord(QStringView word) const {
    return Peek().Kind == TToken::Word && Peek().Text.compare(word, Qt::CaseInsensitive) == 0;
  }
  void Expect(QStringView word) {
    if (!IsWord(word)) Fail(Peek(), QStringLiteral("%1 expected").arg(word.toString()));
    Next();
  }
  static bool IsKeyword(const QString& word) {
    static const QStringList words = {"FROM",  "WHERE", "GROUP", "ORDER", "HAVING", "LIMIT", "JOIN",
                                      "INNER", "LEFT",  "RIGHT", "FULL",  "CROSS",  "ON",    "AND",
                                      "UNION", "OFFSET", "FETCH", "FOR",  "OUTER",  "SELECT"};
    return words.contains(word, Qt::CaseInsensitive);
  }
  TRef ReadRef(bool allowStar) {
    TRef ref;
    const int start = Peek().Position;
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
    ref.Written = FText.mid(start, FTokens[FIndex].Position - start).trimmed();
    const TToken& after = Peek();
    if (after.Kind != TToken::End && after.Text != u"," && after.Text != u"=" && after.Text != u";" &&
        !(after.Kind == TToken::Word && IsKeyword(after.Text)))
      Fail(after, QStringLiteral("Only column references can be built"));
    return ref;
  }
  TTableRef ReadTable() {
    TTableRef table;
    table.Name = ReadTableName();
    if (IsWord(u"AS")) Next();
    if ((Peek().Kind == TToken::Word && !IsKeyword(Peek().Text)) || Peek().Kind == TToken::Quoted) {
      table.Alias = Peek().Text;
      Next();
    }
    return table;
  }
  TRef ReadTableName() {
    TRef ref;
    const int start = Peek().Position;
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
        i = end < 0 ? n : end + 2;
        continue;
      }
      TToken t;
      t.Position = i;
      if (c == u'"' || c == u'`' || c == u'[') {
        const QChar close = c == u'[' ? QChar(u']') : c;
        int j = i + 1;
        QString name;
        for (;;) {
          if (j >= n) Fail(t, QStringLiteral("Unterminated quoted name"));
          if (FText[j] == close) {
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
      } else if (c == u'\'') {
        // Literals belong to the tail (WHERE ...): they only need skipping.
        int j = i + 1;
        while (j < n && !(FText[j] == u'\'' && (j + 1 >= n || FText[j + 1] != u'\''))) j += FText[j] == u'\'' ? 2 : 1;
        t.Kind = TToken::Symbol;
        t.Text = FText.mid(i, j + 1 - i);
        i = j + 1;
      } else {
        t.Kind = TToken::Symbol;
        t.Text = c;
        ++i;
      }
      FTokens.push_back(t);
    }
    TToken end;
    end.Position = n;
    FTokens.push_back(end);
  }

  QString FText;
  std::vector<TToken> FTokens;
  size_t FIndex = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------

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
  OnTableRemoved = nullptr;
  for (TQBTableItem* table : FTables) delete table;
}

QString TVisualQueryBuilder::Quote(const QString& name) const {
  return QuoteName ? QuoteName(name) : name;
}

QString TVisualQueryBuilder::TableReference(const TQBTableItem* table) const {
  QString text = table->Name;
  if (!table->Alias.isEmpty()) text += QLatin1Char(' ') + Quote(table->Alias);
  return text;
}

QString TVisualQueryBuilder::QualifierSQL(const TQBTableItem* table) const {
  // The name is kept as SQL writes it (quoted and qualified as needed); an alias is a bare name.
  return table->Alias.isEmpty() ? table->Name : Quote(table->Alias);
}

QString TVisualQueryBuilder::GetSQL() const {
  if (FTables.empty()) return QString();
  QStringList columns;
  for (const TQBTableItem* table : FTables)
    for (const QString& column : table->Columns)
      if (table->Selected.contains(column, Qt::CaseInsensitive))
        columns << (column == u"*" ? QualifierSQL(table) + QStringLiteral(".*")
                                   : QualifierSQL(table) + QLatin1Char('.') + Quote(column));
  QString sql = QStringLiteral("SELECT ");
  if (FDistinct) sql += QStringLiteral("DISTINCT ");
  sql += columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(",\n  "));
  sql += QStringLiteral("\nFROM ") + TableReference(FTables.front());
  // Each further table is joined on its links to the tables written before it; a table without
  // such links is crossed.
  std::vector<const TQBTableItem*> written = {FTables.front()};
  auto isWritten = [&](const TQBTableItem* t) { return std::find(written.begin(), written.end(), t) != written.end(); };
  for (size_t i = 1; i < FTables.size(); ++i) {
    const TQBTableItem* table = FTables[i];
    QStringList conditions;
    QString kind = QStringLiteral("INNER");
    for (const TQBLink& link : FLinks) {
      const TQBTableItem* other = nullptr;
      QString mine, theirs;
      if (link.Right == table && isWritten(link.Left)) {
        other = link.Left;
        mine = link.RightColumn;
        theirs = link.LeftColumn;
        kind = link.Kind;
      } else if (link.Left == table && isWritten(link.Right)) {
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
    written.push_back(table);
  }
  if (!FTail.isEmpty()) sql += QLatin1Char('\n') + FTail;
  return sql;
}

void TVisualQueryBuilder::SetSQL(const QString& sql) {
  if (sql.trimmed().isEmpty()) {
    Clear();
    FParsed = true;
    Changed();
    return;
  }
  TSelectReader reader(sql);
  try {
    reader.Read();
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
  for (TQBTableItem* table : FTables) places.emplace_back(table->Name + u'|' + table->Alias, table->Item->pos());
  Clear();
  FDistinct = reader.Distinct;
  FTail = reader.Tail;
  auto addTable = [&](const TSelectReader::TTableRef& ref) {
    QStringList columns;
    if (OnGetTableFields) OnGetTableFields(ref.Name.Parts.join(u'.'), columns);
    if (columns.isEmpty()) columns << QStringLiteral("*");
    TQBTableItem* table = AddTable(ref.Name.Written, columns, ref.Alias);
    for (const auto& [key, place] : places)
      if (key == table->Name + u'|' + table->Alias) SetTablePosition(table, place.x(), place.y());
    return table;
  };
  auto resolve = [&](const TSelectReader::TRef& ref, QString& column) -> TQBTableItem* {
    if (ref.Parts.size() < 2) {
      column = ref.Parts.value(0);
      // An unqualified column belongs to the only table that has it.
      for (TQBTableItem* table : FTables)
        if (table->Columns.contains(column, Qt::CaseInsensitive)) return table;
      return FTables.size() == 1 ? FTables.front() : nullptr;
    }
    column = ref.Parts.last();
    const QString qualifier = ref.Parts.at(ref.Parts.size() - 2);
    for (TQBTableItem* table : FTables)
      if (table->Alias.compare(qualifier, Qt::CaseInsensitive) == 0) return table;
    for (TQBTableItem* table : FTables) {
      QStringList parts = table->Name.split(u'.');
      for (QString& part : parts) part.remove(u'"').remove(u'`').remove(u'[').remove(u']');
      if (table->Alias.isEmpty() && parts.last().compare(qualifier, Qt::CaseInsensitive) == 0) return table;
    }
    return nullptr;
  };
  auto columnName = [](TQBTableItem* table, const QString& column) {
    for (const QString& c : table->Columns)
      if (c.compare(column, Qt::CaseInsensitive) == 0) return c;
    return QString();
  };
  addTable(reader.From);
  for (const auto& join : reader.Joins) {
    TQBTableItem* table = addTable(join.Table);
    for (const auto& condition : join.Conditions) {
      QString leftColumn, rightColumn;
      TQBTableItem* left = resolve(condition.Left, leftColumn);
      TQBTableItem* right = resolve(condition.Right, rightColumn);
      if (!left || !right) continue;
      // The link runs from the table written before to the joined one.
      if (left == table && right != table) {
        std::swap(left, right);
        std::swap(leftColumn, rightColumn);
      }
      const QString l = columnName(left, leftColumn), r = columnName(right, rightColumn);
      if (!l.isEmpty() && !r.isEmpty()) AddLink(left, l, right, r, join.Kind);
    }
  }
  for (const auto& ref : reader.Columns) {
    QString column;
    TQBTableItem* table = resolve(ref, column);
    if (!table) continue;
    const QString name = column == u"*" ? QStringLiteral("*") : columnName(table, column);
    if (!name.isEmpty() && (name != u"*" || table->Columns.contains(QStringLiteral("*"))))
      SetColumnSelected(table, name, true);
  }
  FParsed = true;
  Changed();
}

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
  FTail.clear();
  FDistinct = false;
}

TQBTableItem* TVisualQueryBuilder::AddTable(const QString& name, const QStringList& columns, const QString& alias) {
  auto* table = new TQBTableItem;
  table->Name = name;
  table->Alias = alias;
  table->Columns = columns;
  QPointF at(20, 20);
  if (!FTables.empty()) at = FTables.back()->Item->pos() + QPointF(kBoxWidth + kBoxGap, 0);
  auto* box = new TQBBox(this, table);
  table->Item = box;
  FTables.push_back(table);
  FScene->addItem(box);
  box->setPos(at);
  if (OnTableAdded) OnTableAdded(table);
  Changed();
  return table;
}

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
  std::erase_if(FLinks, [table](const TQBLink& l) { return l.Left == table || l.Right == table; });
  FTables.erase(it);
  if (OnTableRemoved) OnTableRemoved(table);
  delete table->Item;
  delete table;
  UpdateLinkLines();
  Changed();
}

void TVisualQueryBuilder::SetTablePosition(TQBTableItem* table, qreal x, qreal y) {
  table->Item->setPos(x, y);
}

QPointF TVisualQueryBuilder::TablePosition(TQBTableItem* table) const {
  return table->Item->pos();
}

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
  link.Kind = kind.isEmpty() || kind == u"," || kind == u"CROSS" ? QStringLiteral("INNER") : kind;
  FLinks.push_back(link);
  UpdateLinkLines();
  Changed();
  return true;
}

void TVisualQueryBuilder::UpdateLinkLines() {
  while (FLinkLines.size() > FLinks.size()) {
    delete FLinkLines.back();
    FLinkLines.pop_back();
  }
  while (FLinkLines.size() < FLinks.size()) {
    auto* line = FScene->addLine(QLineF(), QPen(QColor(0x30, 0x70, 0xC0), 1.5));
    line->setZValue(-1);
    FLinkLines.push_back(line);
  }
  for (size_t i = 0; i < FLinks.size(); ++i) {
    const TQBLink& link = FLinks[i];
    const bool leftFirst = link.Left->Item->pos().x() <= link.Right->Item->pos().x();
    FLinkLines[i]->setLine(QLineF(link.Left->ColumnAnchor(link.LeftColumn, leftFirst),
                                  link.Right->ColumnAnchor(link.RightColumn, !leftFirst)));
  }
}

void TVisualQueryBuilder::SetColumnSelected(TQBTableItem* table, const QString& column, bool selected) {
  if (!table->Columns.contains(column)) return;
  if (selected == table->Selected.contains(column, Qt::CaseInsensitive)) return;
  if (selected)
    table->Selected << column;
  else
    table->Selected.removeAll(column);
  static_cast<TQBBox*>(table->Item)->Rebuild();
  Changed();
}

bool TVisualQueryBuilder::IsColumnSelected(TQBTableItem* table, const QString& column) const {
  return table->Selected.contains(column, Qt::CaseInsensitive);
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

void TVisualQueryBuilder::Changed() {
  if (OnChanged) OnChanged();
}

QString TVisualQueryBuilder::SaveToText() const {
  QJsonObject root;
  root.insert(QStringLiteral("sql"), GetSQL());
  QJsonArray places;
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
    throw EFileError(QStringLiteral("The file %1 is no query builder diagram").arg(fileName));
  }
}

void TVisualQueryBuilder::dragEnterEvent(QDragEnterEvent* event) {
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
  OnDragDrop(event->mimeData(), mapToScene(event->position().toPoint()));
  event->acceptProposedAction();
}
