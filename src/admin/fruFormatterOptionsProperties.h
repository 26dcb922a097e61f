#pragma once
// The options of the SQL formatter as a property grid ("Format Code..." shows it before
// formatting): letter case of keywords, functions and identifiers, the layout of SELECT and of
// INSERT/UPDATE column lists with their line length, the line breaks at AND and OR, and blanks
// around comparisons. The frame edits the options of an assigned TDBAFormatterOptionsWrapper in
// deferred mode: values are read when the wrapper is assigned and written back by SaveProperties.
// A column length is editable only while its layout is "All columns in a row (limited row length)".
// GUI thread only. Secrets: none.
//
//   TDBAFormatterOptionsWrapper wrapper;
//   wrapper.SetOptions(formatter->GetOptions());
//   GetFormManager()->EditObjectProperties(&wrapper);   // this frame, through the factory

#include "fruGridObjectProperties.h"

class TSQLFormatterOptions;

class TfrmFormatterOptionsProperties : public TfrmGridObjectProperties {
  Q_OBJECT
 public:
  explicit TfrmFormatterOptionsProperties(QWidget* owner = nullptr);
  ~TfrmFormatterOptionsProperties() override;

  // The options inside the assigned wrapper; null without one.
  TSQLFormatterOptions* GetOptions() const;

  void LoadProperties() override;
  void SaveProperties() override;
  void UpdateEditableRows() override;
  // Posts the grid's editor, then UpdateEditableRows.
  void vrSelectFormatTypeEditPropertiesEditValueChanged();

  TcxCategoryRow* vcCases;
  TcxEditorRow* vrKeywordCase;
  TcxEditorRow* vrFunctionCase;
  TcxEditorRow* vrIdentifierCase;
  TcxCategoryRow* vcSelectStatements;
  TcxEditorRow* vrSelectFormatType;
  TcxEditorRow* vrSelectColumnLength;
  TcxCategoryRow* vcInsertUpdateStatements;
  TcxEditorRow* vrInsertUpdateFormatType;
  TcxEditorRow* vrInsertUpdateColumnLength;
  TcxCategoryRow* vcOher;
  TcxEditorRow* vrAndOperatorFormat;
  TcxEditorRow* vrOrOperatorFormat;
  TcxEditorRow* vrComparsionOperatorFormat;

 private:
  // The row's code minus 1 when it lies in 0 .. count - 1, else the fallback.
  int StoredValue(TcxEditorRow* row, int count, int fallback) const;
};
