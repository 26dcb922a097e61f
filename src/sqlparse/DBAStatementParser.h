#pragma once
// The statement parser of the framework: turns an SQL script into a list of classified
// statements (TMetaStatement) that know where they stand in the script, which operation they
// perform, on which kind of object and on which object name.
//
// The base fixes how statements are collected, positioned and classified; how a script is cut
// into statements is the business of subclasses (most run the dialect's statement splitter from
// ExtractStatements), and the words that classify a statement are the dialect's classification
// grammar (GetGrammarClass). Without a subclass the whole script is one statement; the server
// modules derive from TDBACommonStatementParser, which cuts with the dialect's splitter.
//
//   TDBAStatementParser parser;
//   parser.Parse("CREATE TABLE t (a int)");
//   parser.GetStatement(0)->GetOperation(op);  // "Create"
//
// Classification never fails outward: a statement the grammar does not accept stays unknown.

#include "VGObjects.h"
#include "uParser.h"
#include "uSACommonSQL.h"
#include "uStatementParser.h"
#include "uUnicode.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TEngConnection;
class TDBAStatementParser;
class TMetaStatement;

using TMetaStatementClass = TMetaClass<TMetaStatement, TDBAStatementParser*, const QString&>;
using TDBAStatementParserClass = TMetaClass<TDBAStatementParser, TEngConnection*>;
// The parser and the statement just added.
using TStatementAddedEvent = TMethod<TDBAStatementParser*, TMetaStatement*>;

// --- Statement object classes ---------------------------------------------------------------------

// The object class of statements that are about no metadata object (GRANT, SET, SELECT ...).
class TMiscStatement : public TVGObject {
 public:
  struct TClassMethods : TVGObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMiscStatement, TVGObject)
 public:
  using TVGObject::TVGObject;
};

// The object class of statements that were not classified.
class TUnknownStatement : public TVGObject {
 public:
  struct TClassMethods : TVGObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TUnknownStatement, TVGObject)
 public:
  using TVGObject::TVGObject;
};

class TMiscStatements : public TVGObjectList {
 public:
  struct TClassMethods : TVGObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMiscStatements, TVGObjectList)
 public:
  using TVGObjectList::TVGObjectList;
};

class TUnknownStatements : public TVGObjectList {
 public:
  struct TClassMethods : TVGObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TUnknownStatements, TVGObjectList)
 public:
  using TVGObjectList::TVGObjectList;
};

// The metadata model sits in a layer above this one. It names its classes here when it starts:
// the metadata class of each object type code of the classification grammar (TMetaTable for
// satTable ...), and the display properties of the four statement classes above. Until a code
// is registered, a statement of that object type answers no object class (it is neither
// miscellaneous nor unknown); until display properties are registered, the statement classes
// show with the inherited ones. Registering no class removes the registration. Registration
// happens at start-up, before statements are read.
void RegisterStatementObjectClass(int objectType, TVGObjectClass objectClass);
void RegisterStatementDisplayProperties(TVGObjectClass statementClass, TVGDisplayPropertiesClass properties);
// The registered class of the code; none when no class is registered for it.
TVGObjectClass RegisteredStatementObjectClass(int objectType);

// --- Statement ------------------------------------------------------------------------------------

class TMetaStatement : public TObject {
  VG_CLASS(TMetaStatement, TObject)
 public:
  // The virtual constructor: a statement of the parser (not owned; may be none) with its text.
  TMetaStatement(TDBAStatementParser* parser, const QString& text);
  ~TMetaStatement() override;

  // The identifier quote characters; the n-th character of the opening text pairs with the n-th
  // of the closing text. A double quote in the base; the closing text is the opening one.
  virtual void GetOpenQuote(QString& text);
  virtual void GetCloseQuote(QString& text);
  // The classified operation for display: "INSERT" reads "INSERT INTO"; first letter upper
  // case, the rest lower case ("Insert into"); empty for an unknown statement.
  virtual void GetOperation(QString& text);
  virtual void SetOperation(const QString& text);
  // The object name without its identifier quotes, parts joined by ".".
  virtual void GetObjectName(QString& text);
  // Stores the name as written and puts its unquoted form into the name list.
  virtual void SetObjectName(const QString& text);
  virtual int GetObjectType() { return FObjectType; }
  virtual void SetObjectType(int code) { FObjectType = code; }
  // The class of the object the statement is about, by object type code (see the registration
  // above); TMiscStatement for miscellaneous statements, TUnknownStatement for any other code,
  // 0 (unclassified) included.
  virtual TVGObjectClass GetObjectClass();
  virtual bool IsMiscStatement() { return FObjectType == satMiscellaneous; }
  // The normalized text begins with "SELECT " (without regard to case).
  virtual bool IsSelect();
  // Whether HasResultSet may answer False.
  virtual bool DetectsNonQueries() { return true; }
  // INSERT INTO, UPDATE or DELETE FROM.
  virtual bool IsDataModification();

  // The position in the parser's list; -1 without a parser.
  int GetIndex() const;
  // The statement before this one in the parser's list; none for the first.
  TMetaStatement* GetPrevious() const;
  // The parser's script text; empty without a parser.
  QString GetScriptText() const;
  // The text with every control character turned into a blank, runs of such blanks kept to
  // one, trimmed at both ends.
  QString GetNormalizedText() const;
  bool IsBlank() const { return GetNormalizedText().isEmpty(); }
  bool IsUnknown();
  // The normalized text begins with the keyword (and a blank after it when addBlank), without
  // regard to case.
  bool StartsWithKeyword(const QString& keyword, bool addBlank) const;
  // False when the statement is DDL or a data modification and DetectsNonQueries; else True.
  bool HasResultSet();
  // CREATE, ALTER, RECREATE or DROP.
  bool IsDDL();
  // The start, moved past blanks and control characters when it lands on one inside the
  // script text.
  void SetStartPos(int position);
  void SetLine(int line) { FLine = line; }
  void SetEndPos(int position) { FEndPos = position; }
  // Adds the delta to the start and the end (the statement moved within its script).
  void OffsetPositions(int delta);

  const QString& GetText() const { return FText; }
  TDBAStatementParser* GetParser() const { return FParser; }
  // 1-based character positions in the parser's script text and a 0-based line; -1 where the
  // parser gave none.
  int GetStartPos() const { return FStartPos; }
  int GetEndPos() const { return FEndPos; }
  int GetLine() const { return FLine; }
  // The object name and the operation as classified, as written in the statement.
  const QString& GetClassifiedName() const { return FObjectName; }
  const QString& GetClassifiedOperation() const { return FOperation; }
  // The object name without quotes (one entry once classified).
  const QStringList& GetObjectNames() const { return FNames; }

 private:
  QString FText;
  QString FObjectName;
  int FObjectType = satNone;
  QString FOperation;
  TDBAStatementParser* FParser;
  int FLine = -1;
  int FEndPos = -1;
  int FStartPos = -1;
  QStringList FNames;
};

// --- Parser ---------------------------------------------------------------------------------------

class TDBAStatementParser : public TObject {
  VG_CLASS(TDBAStatementParser, TObject)
 public:
  // The virtual constructor; the connection is not owned and may be none.
  explicit TDBAStatementParser(TEngConnection* connection = nullptr);
  ~TDBAStatementParser() override;

  virtual TMetaStatementClass GetStatementClass() const;
  // The next statement text of the script; empty when there is none (always, in the base).
  virtual void GetNextStatementText(QString& text);
  // The positions of a statement added by AddStatement; -1 each in the base.
  virtual int GetStatementStart(TMetaStatement* statement);
  virtual int GetStatementEnd(TMetaStatement* statement);
  virtual int GetStatementLine(TMetaStatement* statement);
  // Fires the statement-added event when one is assigned.
  virtual void StatementAdded(TMetaStatement* statement);
  virtual TGrammarClass GetGrammarClass() const;
  // Classifies the statement with the grammar; any error leaves the statement as it was.
  virtual void ClassifyStatement(TMetaStatement* statement);
  virtual bool SupportsObjectClass(TVGObjectClass) { return true; }
  // Runs when SetConnection changes the connection; nothing in the base.
  virtual void ConnectionChanged() {}
  // Creates, positions, registers and announces one statement.
  virtual TMetaStatement* AddStatement(const QString& text);
  virtual TMetaStatement* AddStatementAt(const QString& text, int start, int line, int end);
  // ExtractStatements, then ClassifyStatement for every statement in order.
  virtual void ParseLines(const TWideStrings& lines);
  // Replaces the statements with those of the lines: GetNextStatementText until it answers
  // empty; a script without any becomes one statement on line 0 unless it is blank.
  virtual void ExtractStatements(const TWideStrings& lines);

  // ExtractStatements and ParseLines over the lines of a text.
  void Split(const QString& text);
  void Parse(const QString& text);
  TMetaStatement* GetStatement(int index) const;
  int GetCount() const { return int(FStatements.size()); }
  int IndexOf(const TMetaStatement* statement) const;
  TMetaStatement* GetFirstStatement() const;
  // The stored lines as one text, each line ended by CR LF (made once per script: every
  // statement added reads it).
  QString GetScriptText() const { return FScriptText; }
  const TWideStringList& GetLines() const { return FLines; }
  void Clear();
  TEngConnection* GetConnection() const { return FConnection; }
  void SetConnection(TEngConnection* connection);
  // Frees the grammar; the next classification makes one of the current grammar class.
  void RecreateGrammar();
  // The grammar, made on first use (GetGrammarClass is virtual, so not in the constructor).
  TSAGrammar* GetGrammar();
  // True when the class is given and the parser supports it.
  static bool IsObjectClassSupported(TDBAStatementParser* parser, TVGObjectClass cls);

  const TStatementAddedEvent& OnStatementAdded() const { return FOnStatementAdded; }
  void SetOnStatementAdded(const TStatementAddedEvent& handler) { FOnStatementAdded = handler; }

 protected:
  // Frees the statements and keeps a copy of the lines: the first step of ExtractStatements, for
  // subclasses that cut the script themselves.
  void AssignLines(const TWideStrings& lines);

 private:
  TMetaStatement* Append(const QString& text);

  std::unique_ptr<TSAGrammar> FGrammar;
  TGrammarParser* FGrammarParser = nullptr;  // from the shared cache
  std::vector<std::unique_ptr<TMetaStatement>> FStatements;
  TWideStringList FLines;
  QString FScriptText;
  TStatementAddedEvent FOnStatementAdded;
  TEngConnection* FConnection;
};

// The script-splitting step shared by the statement parsers of several server kinds: the script
// is cut by the splitter of GetSplitterClass; each statement that is not only blanks and comments
// is added trimmed, with the 1-based position of its first significant character, the 0-based
// line that holds it and the position just after its last character. Classification follows
// only after the whole script is split.
class TDBACommonStatementParser : public TDBAStatementParser {
  VG_CLASS(TDBACommonStatementParser, TDBAStatementParser)
 public:
  using TDBAStatementParser::TDBAStatementParser;
  void ExtractStatements(const TWideStrings& lines) override;
  virtual TStatementParserClass GetSplitterClass() const = 0;
};
