#pragma once
// Readers of the stored source of packages, package bodies, object types, type bodies and
// collection types: each cuts the declarative head away from the rest of the text (what follows
// AS/IS, or an object type's parenthesised attribute block) and reads the head with the metadata
// text parser's grammar, so the object learns its name, AUTHID clause, kind, element type, VARRAY
// limit and FINAL / INSTANTIABLE clauses. The cut-off rest is the object's editable body.
//
//   std::unique_ptr<TOraPackageParser> parser = TOraParserFactory::CreatePackageParser(package);
//   if (parser->Parse(source)) use(parser->InvokerRightsCurrentUser, parser->Body);
//
// Parse answers whether the grammar accepted the head. A head it rejects sets no field (they keep
// their defaults), but the body cut before parsing stays: callers that rebuild a statement from
// the fields must keep the stored source instead when Parse answers false.
//
// The unit also offers the keyword searches the Oracle routines use on source text (outside quoted
// names, literals and comments) and the extractors of a function's return type and a parameter's
// type.
//
// Threads: a parser is used by one thread at a time, for one refresh.

#include <QString>
#include <QStringList>

#include <memory>

class TMetaObject;
class TMetaDatabase;
class TMetaReduction;

class TCommonParser {
 public:
  // The owner is the code object being refreshed (not owned; may be none, then no keyword search
  // finds anything and nothing is cut).
  explicit TCommonParser(TMetaObject* owner);
  virtual ~TCommonParser();
  TCommonParser(const TCommonParser&) = delete;
  TCommonParser& operator=(const TCommonParser&) = delete;

  // The grammar's name; the resource read is its upper case followed by "_GRAMMAR".
  virtual void GetGrammarName(QString& name) const = 0;
  // The result fields back to their defaults.
  virtual void Reset() {}
  // May cut the body out of the text before the head is parsed; the base leaves it.
  virtual void PrepareText(QString& text) { (void)text; }
  // Called for every reduction, children before their parent.
  virtual void HandleReduction() = 0;

  // Resets, cuts and reads the head; true when the grammar accepted it. A missing grammar or a
  // malformed head raises nothing.
  bool Parse(const QString& text);

  TMetaObject* Owner() const { return FOwner; }
  TMetaDatabase* GetDatabase() const;
  // "<type_name>" and the like; empty outside a reduction.
  QString GetCurrentRuleName() const;
  // The current reduction's own terminals joined by one blank, trimmed: NUMBER ( 10 , 0 ).
  QString GetCurrentReductionText() const;
  bool IsCurrentRule(const QString& name) const;

  // The head's clauses that no result field holds (SHARING = ..., ACCESSIBLE BY (...), DEFAULT
  // COLLATION ..., [NOT] PERSISTABLE), each as its reduction text. A caller that rebuilds the head
  // from the fields would lose them, so it keeps the stored source when this is not empty.
  QStringList OtherClauses;

 private:
  void Visit(const TMetaReduction* reduction);

  TMetaObject* FOwner;
  const TMetaReduction* FCurrent = nullptr;
};

// Packages and package bodies: the body is the text from the first whole-word AS or IS.
class TOraStdBodyParser : public TCommonParser {
 public:
  using TCommonParser::TCommonParser;
  QString Body;

  void Reset() override { Body.clear(); }
  void PrepareText(QString& text) override;
};

class TOraPackageParser : public TOraStdBodyParser {
 public:
  using TOraStdBodyParser::TOraStdBodyParser;
  QString PackageName;
  bool InvokerRightsCurrentUser = false;

  void GetGrammarName(QString& name) const override { name = QStringLiteral("package"); }
  void Reset() override;
  void HandleReduction() override;
};

class TOraPackageBodyParser : public TOraStdBodyParser {
 public:
  using TOraStdBodyParser::TOraStdBodyParser;
  QString PackageBodyName;

  void GetGrammarName(QString& name) const override { name = QStringLiteral("package_body"); }
  void Reset() override;
  void HandleReduction() override;
};

// Collection types (the whole source is the head) and, through TOraObjTypeWithBodyParser, object
// types.
class TOraObjTypeParser : public TCommonParser {
 public:
  using TCommonParser::TCommonParser;
  QString TypeName;
  // 0 none (an object type), 1 derived (UNDER), 2 nested table, 3 VARRAY.
  int TypeKind = 0;
  bool InvokerRightsCurrentUser = false;
  QString ObjectIdentifier;
  // The element type of a collection (its tokens joined by blanks), or the base type of a derived
  // type.
  QString DataType;
  int Limit = 0;
  // A collection's elements are declared NOT NULL.
  bool ElementNotNull = false;
  bool IsFinal = true;
  bool IsInstantiable = true;
  QString Body;

  void GetGrammarName(QString& name) const override { name = QStringLiteral("object_type"); }
  void Reset() override;
  void HandleReduction() override;
};

// Object types: the body is the parenthesised attribute and method block, cut out of the head, so
// TYPE T AS OBJECT (...) NOT FINAL reads as TYPE T AS OBJECT NOT FINAL. A source without "(" keeps
// an empty body.
class TOraObjTypeWithBodyParser : public TOraObjTypeParser {
 public:
  using TOraObjTypeParser::TOraObjTypeParser;
  void PrepareText(QString& text) override;
};

class TOraObjTypeBodyParser : public TCommonParser {
 public:
  using TCommonParser::TCommonParser;
  QString TypeBodyName;
  QString Body;

  void GetGrammarName(QString& name) const override { name = QStringLiteral("object_type_body"); }
  void Reset() override;
  void PrepareText(QString& text) override;
  void HandleReduction() override;
};

class TOraParserFactory {
 public:
  static std::unique_ptr<TOraPackageParser> CreatePackageParser(TMetaObject* owner);
  static std::unique_ptr<TOraPackageBodyParser> CreatePackageBodyParser(TMetaObject* owner);
  // Object types.
  static std::unique_ptr<TOraObjTypeWithBodyParser> CreateObjTypeWithBodyParser(TMetaObject* owner);
  // Collection types.
  static std::unique_ptr<TOraObjTypeParser> CreateObjTypeParser(TMetaObject* owner);
  static std::unique_ptr<TOraObjTypeBodyParser> CreateObjTypeBodyParser(TMetaObject* owner);
};

// --- Text functions (1-based positions, 0 when not found) ---------------------------------------

// The keyword (case ignored) from the start position on, outside quoted names, literals and
// comments; a whole word is not part of a longer Oracle name (letters, digits, "_", "$", "#").
int FindSQLKeywordFrom(const QString& text, const QString& keyword, int start, bool wholeWord,
                       TMetaDatabase* database);
// The earlier of the two keywords found, or the one found; each keyword's own position is handed
// out where asked.
int FindFirstSQLKeywordOf(const QString& text, const QString& keyword1, const QString& keyword2,
                          bool wholeWord, TMetaDatabase* database, int start, int* position1 = nullptr,
                          int* position2 = nullptr);
// The last hit from the start position on.
int FindLastSQLKeyword(const QString& text, const QString& keyword, int start, bool wholeWord,
                       TMetaDatabase* database);
// The type after RETURN in a function's head ("REF CURSOR" when none is found).
void ExtractFunctionReturnType(const QString& source, QString& type);
// The type of the named IN / OUT / IN OUT parameter in a routine's head ("REF CURSOR" when none is
// found).
void ExtractParameterType(const QString& source, const QString& parameterName, QString& type);
