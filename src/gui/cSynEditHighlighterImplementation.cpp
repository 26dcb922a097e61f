/*
 * Turns the colours, font styles and word lists of highlighter descriptors into settings of
 * QScintilla lexers. HighlighterFor picks the lexer by the descriptor's kind, and ApplyAttributes
 * and ApplyWords write into that same object, so a second descriptor of the same kind overwrites
 * what the first one set. ApplyFont changes the typeface and size but leaves the font flags that
 * ApplyAttributes has put on each style. CloneLexer copies a configured lexer into an independent
 * one that can be attached to another editor without touching the shared one.
 */
#include "cSynEditHighlighterImplementation.h"

#include "DBASynMemo.h"
#include "GUIStandards.h"
#include "uException.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerxml.h>

#include <initializer_list>

const QStringList& SQLDialectNames() {
  // The position in this list is the dialect number that ApplyWords passes to SetWords, so the
  // order must not change. Entry 0 also serves as the fallback of SQLDialectIndex.
  static const QStringList names = {
      QStringLiteral("sqlStandard"), QStringLiteral("Interbase6"), QStringLiteral("sqlMSSQL7"),
      QStringLiteral("sqlMySQL"),    QStringLiteral("sqlOracle"),  QStringLiteral("sqlSybase"),
      QStringLiteral("sqlIngres"),   QStringLiteral("sqlMSSQL2K"), QStringLiteral("sqlPostgreSQL"),
      QStringLiteral("sqlMaxDB"),    QStringLiteral("sqlSQLite"),  QStringLiteral("sqlDB2")};
  return names;
}

// A linear search: "SQLMYSQL" gives 3. An unknown name gives 0, so the caller cannot tell it from
// "sqlStandard".
int SQLDialectIndex(const QString& name) {
  const QStringList& names = SQLDialectNames();
  for (int i = 0; i < names.size(); ++i)
    if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return 0;
}

// One slot per language, empty until first requested. HTML and PHP use the same lexer class but
// have separate slots, so that colouring one does not change the other.
struct TSynEditHighlighterImplementation::TLexers {
  std::unique_ptr<TDBASQLSyn> SQL;
  std::unique_ptr<QsciLexerXML> XML;
  std::unique_ptr<QsciLexerCSS> CSS;
  std::unique_ptr<QsciLexerHTML> HTML;
  std::unique_ptr<QsciLexerProperties> INI;
  std::unique_ptr<QsciLexerJava> Java;
  std::unique_ptr<QsciLexerJavaScript> JScript;
  std::unique_ptr<QsciLexerHTML> PHP;
  std::unique_ptr<QsciLexerBash> UnixShell;
};

TSynEditHighlighterImplementation::TSynEditHighlighterImplementation()
    : FLexers(std::make_unique<TLexers>()) {}

// Defaulted here and not in the header, because unique_ptr can delete TLexers only where the type
// is complete.
TSynEditHighlighterImplementation::~TSynEditHighlighterImplementation() = default;

// Creates the lexer on first use and then returns the same one each time. The pointer stays owned
// by the slot and is valid as long as this object lives.
template <typename T>
T* TSynEditHighlighterImplementation::Lexer(std::unique_ptr<T>& slot) {
  if (!slot) slot = std::make_unique<T>();
  return slot.get();
}

TDBASQLSyn* TSynEditHighlighterImplementation::SQLLexer() {
  return Lexer(FLexers->SQL);
}

// Chooses by GetKind and not by the descriptor's class. The result belongs to this object and is
// shared by all descriptors of that kind.
QsciLexer* TSynEditHighlighterImplementation::HighlighterFor(TCustomHighlighter* descriptor) {
  if (!descriptor) return SQLLexer();
  switch (descriptor->GetKind()) {
    case hkXML:
      return Lexer(FLexers->XML);
    case hkJava:
      return Lexer(FLexers->Java);
    case hkJScript:
      return Lexer(FLexers->JScript);
    case hkPHP:
      return Lexer(FLexers->PHP);
    case hkCSS:
      return Lexer(FLexers->CSS);
    case hkUnixShellScript:
      return Lexer(FLexers->UnixShell);
    case hkINI:
      return Lexer(FLexers->INI);
    case hkPlainText:
      // ApplyAttributes, ApplyFont and CloneLexer accept this null and do nothing with it.
      return nullptr;
    case hkHTML:
      return Lexer(FLexers->HTML);
    // The default branch of ApplyAttributes relies on this and casts to TDBASQLSyn. A kind given
    // its own lexer here needs its own case there too.
    default:
      return SQLLexer();
  }
}

namespace {

bool IsNoColour(TColor colour) {
  return colour == clNone || colour == clDefaultColor;
}

// The colour an attribute paints with: the Default attribute's when the flag is set or the
// attribute has no colour of its own.
QColor Resolve(TColor own, bool useDefault, TColor fallback, TColor lastResort) {
  // Two steps: with own clNone and fallback clNone the result is lastResort, while with useDefault
  // set the attribute's own colour is ignored even if it has one.
  TColor colour = (useDefault || IsNoColour(own)) ? fallback : own;
  if (IsNoColour(colour)) colour = lastResort;
  return ToQColor(colour);
}

// Works out the two colours once and puts them on each listed style. The UseDefault flags affect
// colours only; bold, italic, underline and strikeout come from the source attribute alone.
void CopyAttribute(TTextAttribute* source, TTextAttribute* defaults, QsciLexer* lexer,
                   std::initializer_list<int> styles) {
  VG_ASSERT(source != nullptr, "cSynEditHighlighterImplementation: no source attribute");
  VG_ASSERT(defaults != nullptr, "cSynEditHighlighterImplementation: no Default attribute");
  const QColor background = Resolve(source->GetBackground(), source->GetUseDefaultBackground(),
                                    defaults->GetBackground(), clWindow);
  const QColor foreground = Resolve(source->GetForeground(), source->GetUseDefaultForeground(),
                                    defaults->GetForeground(), clWindowText);
  const TFontStyles style = source->GetStyle();
  for (int index : styles) {
    // QScintilla gives an empty description for style numbers that a lexer does not use.
    if (lexer->description(index).isEmpty()) continue;
    lexer->setPaper(background, index);
    lexer->setColor(foreground, index);
    // Starts from the style's present font, so its family and size survive and only the four flags
    // are replaced.
    QFont font = lexer->font(index);
    font.setBold(style.testFlag(fsBold));
    font.setItalic(style.testFlag(fsItalic));
    font.setUnderline(style.testFlag(fsUnderline));
    font.setStrikeOut(style.testFlag(fsStrikeOut));
    lexer->setFont(font, index);
  }
}

}  // namespace

void TSynEditHighlighterImplementation::ApplyAttributes(TCustomHighlighter* descriptor) {
  VG_ASSERT(descriptor != nullptr, "cSynEditHighlighterImplementation: no highlighter descriptor");
  QsciLexer* lexer = HighlighterFor(descriptor);
  if (!lexer) return;
  TTextAttribute* defaults = descriptor->GetDefault();
  VG_ASSERT(defaults != nullptr, "cSynEditHighlighterImplementation: no Default attribute");
  // The Default attribute has nothing further to fall back on, so an unset colour goes straight to
  // the system window colours.
  const QColor paper = Resolve(defaults->GetBackground(), false, clWindow, clWindow);
  const QColor text = Resolve(defaults->GetForeground(), false, clWindowText, clWindowText);
  // Every style starts from the Default colours; the attributes then colour their own styles.
  lexer->setDefaultPaper(paper);
  lexer->setDefaultColor(text);
  // Style -1 means all styles in QScintilla; setDefaultPaper alone would leave the separate styles
  // as they were. Only colours are reset, so styles that no attribute covers keep their font
  // flags.
  lexer->setPaper(paper, -1);
  lexer->setColor(text, -1);

  auto copy = [&](TTextAttribute* attribute, std::initializer_list<int> styles) {
    CopyAttribute(attribute, defaults, lexer, styles);
  };
  switch (descriptor->GetKind()) {
    case hkXML: {
      // The cast trusts GetKind: a descriptor that reports hkXML has to be a TXMLHighlighter, and
      // likewise for hkPHP below.
      auto* xml = static_cast<TXMLHighlighter*>(descriptor);
      copy(xml->GetComment(), {QsciLexerHTML::HTMLComment});
      copy(xml->GetSymbol(), {QsciLexerHTML::OtherInTag, QsciLexerHTML::XMLTagEnd});
      copy(xml->GetText(), {QsciLexerHTML::Default});
      copy(xml->GetInstruction(), {QsciLexerHTML::XMLStart, QsciLexerHTML::XMLEnd});
      // Known and unknown names get the same look, so colouring does not depend on which element
      // names the lexer knows. Attributes are treated alike.
      copy(xml->GetElement(), {QsciLexerHTML::Tag, QsciLexerHTML::UnknownTag});
      copy(xml->GetAttribute(), {QsciLexerHTML::Attribute, QsciLexerHTML::UnknownAttribute});
      copy(xml->GetAttributeValue(),
           {QsciLexerHTML::HTMLDoubleQuotedString, QsciLexerHTML::HTMLSingleQuotedString});
      break;
    }
    case hkPHP: {
      auto* php = static_cast<TPHPHighlighter*>(descriptor);
      // Markup comments outside the PHP blocks are included, so that comments look the same across
      // the whole page.
      copy(php->GetComment(),
           {QsciLexerHTML::PHPComment, QsciLexerHTML::PHPCommentLine, QsciLexerHTML::HTMLComment});
      copy(php->GetSymbol(), {QsciLexerHTML::PHPOperator});
      copy(php->GetText(), {QsciLexerHTML::PHPDoubleQuotedString, QsciLexerHTML::PHPSingleQuotedString});
      copy(php->GetIdentifier(), {QsciLexerHTML::PHPDefault});
      copy(php->GetKeyWord(), {QsciLexerHTML::PHPKeyword});
      copy(php->GetNumber(), {QsciLexerHTML::PHPNumber});
      // Covers variables inside double-quoted strings as well, which keeps them apart from the
      // string text around them.
      copy(php->GetVariable(), {QsciLexerHTML::PHPVariable, QsciLexerHTML::PHPDoubleQuotedVariable});
      break;
    }
    // Only three attributes are mapped here, so styles not listed, such as tags and attribute
    // names, stay in the Default colours.
    case hkHTML:
      copy(descriptor->GetComment(), {QsciLexerHTML::HTMLComment});
      copy(descriptor->GetSymbol(), {QsciLexerHTML::OtherInTag});
      copy(descriptor->GetText(),
           {QsciLexerHTML::HTMLDoubleQuotedString, QsciLexerHTML::HTMLSingleQuotedString});
      break;
    case hkCSS:
      copy(descriptor->GetComment(), {QsciLexerCSS::Comment});
      copy(descriptor->GetSymbol(), {QsciLexerCSS::Operator});
      copy(descriptor->GetText(), {QsciLexerCSS::DoubleQuotedString, QsciLexerCSS::SingleQuotedString});
      break;
    case hkINI:
      copy(descriptor->GetComment(), {QsciLexerProperties::Comment});
      copy(descriptor->GetSymbol(), {QsciLexerProperties::Assignment});
      copy(descriptor->GetText(), {QsciLexerProperties::DefaultValue});
      break;
    // Both lexer classes derive from QsciLexerCPP, so its style numbers fit either one.
    case hkJava:
    case hkJScript:
      copy(descriptor->GetComment(), {QsciLexerCPP::Comment, QsciLexerCPP::CommentLine,
                                      QsciLexerCPP::CommentDoc, QsciLexerCPP::CommentLineDoc});
      copy(descriptor->GetSymbol(), {QsciLexerCPP::Operator});
      copy(descriptor->GetText(), {QsciLexerCPP::DoubleQuotedString, QsciLexerCPP::SingleQuotedString});
      break;
    case hkUnixShellScript:
      copy(descriptor->GetComment(), {QsciLexerBash::Comment});
      copy(descriptor->GetSymbol(), {QsciLexerBash::Operator});
      copy(descriptor->GetText(), {QsciLexerBash::DoubleQuotedString, QsciLexerBash::SingleQuotedString});
      break;
    default: {
      // Holds because HighlighterFor returns the SQL lexer for the kinds that end up in this
      // branch.
      auto* sqlLexer = static_cast<TDBASQLSyn*>(lexer);
      copy(descriptor->GetComment(),
           {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentDoc,
            QsciLexerSQL::CommentLineHash, QsciLexerSQL::PlusComment});
      copy(descriptor->GetSymbol(), {QsciLexerSQL::Operator});
      copy(descriptor->GetText(), {QsciLexerSQL::SingleQuotedString, QsciLexerSQL::DoubleQuotedString});
      // Checked at run time, since this branch also takes kinds whose descriptor may not be an SQL
      // one. Those get comment, symbol and text colours and stop here.
      auto* sql = dynamic_cast<TSQLHighlighter*>(descriptor);
      if (!sql) break;
      copy(sql->GetIdentifier(), {QsciLexerSQL::Identifier, QsciLexerSQL::QuotedIdentifier});
      copy(sql->GetKeyword(), {QsciLexerSQL::Keyword, QsciLexerSQL::KeywordSet5});
      copy(sql->GetNumber(), {QsciLexerSQL::Number});
      copy(sql->GetDataType(), {QsciLexerSQL::KeywordSet6});
      TTextAttribute* link = sql->GetLink();
      VG_ASSERT(link != nullptr, "cSynEditHighlighterImplementation: no source attribute");
      // Links are kept in LinkAttri and not under a style number, so CopyAttribute cannot set
      // them. The same colour fallback is applied by hand.
      sqlLexer->LinkAttri.Foreground = Resolve(link->GetForeground(), link->GetUseDefaultForeground(),
                                               defaults->GetForeground(), clWindowText);
      sqlLexer->LinkAttri.Background = Resolve(link->GetBackground(), link->GetUseDefaultBackground(),
                                               defaults->GetBackground(), clWindow);
      sqlLexer->LinkAttri.Bold = link->GetStyle().testFlag(fsBold);
      sqlLexer->LinkAttri.Italic = link->GetStyle().testFlag(fsItalic);
      sqlLexer->LinkAttri.Underline = link->GetStyle().testFlag(fsUnderline);
      break;
    }
  }
}

// Writes to the SQL lexer directly, creating it if needed, so it does not depend on an earlier
// ApplyAttributes. A null or non-SQL descriptor is ignored.
void TSynEditHighlighterImplementation::ApplyWords(TCustomHighlighter* descriptor) {
  auto* sql = dynamic_cast<TSQLHighlighter*>(descriptor);
  if (!sql) return;
  SQLLexer()->SetWords(SQLDialectIndex(sql->GetDialect()), sql->GetReservedWords(), sql->GetFunctionNames(),
                       sql->GetDataTypeNames());
}

void TSynEditHighlighterImplementation::ApplyFont(QsciLexer* lexer, const QFont& font) {
  if (!lexer) return;
  lexer->setDefaultFont(font);
  // The range must reach 127, because the PHP styles of the HTML lexer go up to PHPOperator at
  // that number.
  for (int style = 0; style < 128; ++style) {
    if (lexer->description(style).isEmpty()) continue;
    const QFont old = lexer->font(style);
    // The four flags are then taken from the old font, so a bold font passed in does not turn the
    // whole text bold.
    QFont styled = font;
    styled.setBold(old.bold());
    styled.setItalic(old.italic());
    styled.setUnderline(old.underline());
    styled.setStrikeOut(old.strikeOut());
    lexer->setFont(styled, style);
  }
}

// Finds the class by testing casts one after another, makes a fresh lexer of that class and copies
// the look over. Null gives null.
std::unique_ptr<QsciLexer> TSynEditHighlighterImplementation::CloneLexer(const QsciLexer* lexer) {
  if (!lexer) return nullptr;
  std::unique_ptr<QsciLexer> clone;
  if (auto* sql = qobject_cast<const TDBASQLSyn*>(lexer)) {
    auto copy = std::make_unique<TDBASQLSyn>();
    // The SQL lexer carries more than its styles, so it is copied through its own AssignFrom
    // first.
    copy->AssignFrom(*sql);
    clone = std::move(copy);
  } else if (qobject_cast<const QsciLexerXML*>(lexer)) {
    // XML has to be tested before HTML: QsciLexerXML derives from QsciLexerHTML, and in the other
    // order it would be cloned as HTML.
    clone = std::make_unique<QsciLexerXML>();
  } else if (qobject_cast<const QsciLexerHTML*>(lexer)) {
    // The PHP lexer lands here too, being a QsciLexerHTML.
    clone = std::make_unique<QsciLexerHTML>();
  } else if (qobject_cast<const QsciLexerCSS*>(lexer)) {
    clone = std::make_unique<QsciLexerCSS>();
  } else if (qobject_cast<const QsciLexerProperties*>(lexer)) {
    clone = std::make_unique<QsciLexerProperties>();
  } else if (qobject_cast<const QsciLexerJava*>(lexer)) {
    clone = std::make_unique<QsciLexerJava>();
  } else if (qobject_cast<const QsciLexerJavaScript*>(lexer)) {
    clone = std::make_unique<QsciLexerJavaScript>();
  } else if (qobject_cast<const QsciLexerBash*>(lexer)) {
    clone = std::make_unique<QsciLexerBash>();
  } else {
    // A lexer of a class not tested above is given the plain SQL lexer.
    clone = std::make_unique<QsciLexerSQL>();
  }
  // A fresh lexer has QScintilla's built-in colours, so the look is copied style by style. Later
  // changes to the source do not reach the clone.
  clone->setDefaultColor(lexer->defaultColor());
  clone->setDefaultPaper(lexer->defaultPaper());
  clone->setDefaultFont(lexer->defaultFont());
  for (int style = 0; style < 128; ++style) {
    if (lexer->description(style).isEmpty()) continue;
    clone->setColor(lexer->color(style), style);
    clone->setPaper(lexer->paper(style), style);
    clone->setFont(lexer->font(style), style);
    clone->setEolFill(lexer->eolFill(style), style);
  }
  return clone;
}
