#pragma once
// Region finders of code folding. A parser wrapper turns a block of lines (its Source) into line
// ranges; an analyzer brings a region collection up to date with a text. TParserWrapperAnalyzer
// runs its wrappers in the order added, each over the runs of lines that no region covers yet, so
// the first wrapper's ranges win: with the marker wrapper first, explicit
//   /* REGION caption */ ... /* ENDREGION */
// comments claim their lines and the statement wrapper fills the stretches between them.
// Collapsed regions survive an update; expanded ones are found again; ranges of one line make no
// region.
//
//   TParserWrapperAnalyzer analyzer;
//   analyzer.SetOwnsParserWrappers(true);
//   analyzer.AddParserWrapper(new THardRegionParserWrapper);
//   analyzer.AddParserWrapper(new TDBAScriptParserWrapper);  // the current server kind's splitter
//   analyzer.UpdateFoldingRegions(&lines, &regions);
//
// Errors: a wrapper's failure propagates; the regions found before it stay. GUI thread only, but
// for the parsing a parse runner may move to a worker thread.

#include "cCF_Base.h"

#include <functional>
#include <memory>
#include <vector>

class TDBAStatementParser;
class TEngConnection;

class TCustomParserWrapper {
 public:
  virtual ~TCustomParserWrapper() = default;
  // The lines to parse; not owned.
  const QStringList* Source = nullptr;
  // The ranges of Source; raises E_PW_SourceIsNil without a Source.
  std::unique_ptr<TStatementList> Parse();

 protected:
  virtual void DoParse(IStatementSink* sink) = 0;
};

// Statements of the script as the current server kind's statement parser cuts them.
class TDBAScriptParserWrapper : public TCustomParserWrapper {
 public:
  // The parser of the current class manager, made without a connection; the plain parser (the
  // whole text one statement) when no server kind is current.
  TDBAScriptParserWrapper();
  ~TDBAScriptParserWrapper() override;
  TDBAStatementParser* Parser() const { return FParser.get(); }
  void SetConnection(TEngConnection* connection);

 protected:
  void DoParse(IStatementSink* sink) override;

 private:
  std::unique_ptr<TDBAStatementParser> FParser;
};

class IHardRegionMarkers {
 public:
  virtual ~IHardRegionMarkers() = default;
  virtual QString GetCommentStart() = 0;
  virtual QString GetRegionKeyword() = 0;
  virtual QString GetCommentEnd() = 0;
  virtual QString GetEndRegionKeyword() = 0;
  virtual void SetCommentStart(const QString& value) = 0;
  virtual void SetRegionKeyword(const QString& value) = 0;
  virtual void SetCommentEnd(const QString& value) = 0;
  virtual void SetEndRegionKeyword(const QString& value) = 0;
};

// Regions between a region-start and a region-end comment; they do not nest (a later start
// replaces a pending one), and unmatched markers are ignored. Keywords match in any case, and a
// caption may follow the start keyword.
class THardRegionParserWrapper : public TCustomParserWrapper, public IHardRegionMarkers {
 public:
  QString GetCommentStart() override { return FCommentStart; }
  QString GetRegionKeyword() override { return FRegionKeyword; }
  QString GetCommentEnd() override { return FCommentEnd; }
  QString GetEndRegionKeyword() override { return FEndRegionKeyword; }
  void SetCommentStart(const QString& value) override { FCommentStart = value; }
  void SetRegionKeyword(const QString& value) override { FRegionKeyword = value; }
  void SetCommentEnd(const QString& value) override { FCommentEnd = value; }
  void SetEndRegionKeyword(const QString& value) override { FEndRegionKeyword = value; }

 protected:
  void DoParse(IStatementSink* sink) override;

 private:
  // The comment text of the line, or none.
  std::optional<QString> CommentText(const QString& line) const;
  QString FCommentStart = QStringLiteral("/*");
  QString FCommentEnd = QStringLiteral("*/");
  QString FRegionKeyword = QStringLiteral("REGION");
  QString FEndRegionKeyword = QStringLiteral("ENDREGION");
};

class TAbstractCFAnalyzer {
 public:
  virtual ~TAbstractCFAnalyzer() = default;
  // Brings the regions up to date with the lines (none or empty clears them all); no regions
  // raise E_CFA_InvalidRegions.
  void UpdateFoldingRegions(const QStringList* lines, TFoldingRegionCollection* regions);

 protected:
  virtual void DoUpdateFoldingRegions(const QStringList* lines, TFoldingRegionCollection* regions) = 0;
};

class TParserWrapperAnalyzer : public TAbstractCFAnalyzer {
 public:
  TParserWrapperAnalyzer() = default;
  ~TParserWrapperAnalyzer() override;
  TParserWrapperAnalyzer(const TParserWrapperAnalyzer&) = delete;
  TParserWrapperAnalyzer& operator=(const TParserWrapperAnalyzer&) = delete;

  void AddParserWrapper(TCustomParserWrapper* wrapper);
  // Runs the parsing of the blocks of one wrapper; it may run it on another thread (nothing else
  // uses the wrappers meanwhile) and answers False when the user cancelled it: the update then
  // stops and the regions found before stay. Without a runner the parsing runs in place.
  using TParseRunner = std::function<bool(const std::function<void()>& parse)>;
  void SetParseRunner(TParseRunner runner) { FParseRunner = std::move(runner); }
  bool OwnsParserWrappers() const { return FOwnsParserWrappers; }
  void SetOwnsParserWrappers(bool value) { FOwnsParserWrappers = value; }
  int ParserWrapperCount() const { return int(FWrappers.size()); }
  // The first wrapper, in the order added, that implements the interface.
  template <typename Intf>
  Intf* FindParserWrapper() const {
    for (TCustomParserWrapper* wrapper : FWrappers)
      if (auto* found = dynamic_cast<Intf*>(wrapper)) return found;
    return nullptr;
  }

 protected:
  void DoUpdateFoldingRegions(const QStringList* lines, TFoldingRegionCollection* regions) override;

 private:
  std::vector<TCustomParserWrapper*> FWrappers;
  bool FOwnsParserWrappers = false;
  TParseRunner FParseRunner;
};
