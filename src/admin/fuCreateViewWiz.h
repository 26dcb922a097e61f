#pragma once
// The create-object wizard for views: the user picks a table or view and its columns (from one or
// several tables, one after the other), the wizard joins the tables through their foreign keys
// (LEFT OUTER JOIN, or the same conditions in the WHERE clause), lets the user add filter
// conditions, and writes the SELECT statement as the new view's definition before creating it.
//
// Contract: every name reaches the SELECT quoted by the database's own quoting, and every filter
// value as a literal of the dialect (a number only where the column is numeric and the text is a
// number; anything else a quoted string), so what the user types never changes the statement's
// shape. A value that is not a number for a numeric column stops the create with a message naming
// the column. GUI thread only. Secrets: none.
//
//   auto wizard = CreateForm<TfmCreateViewWiz>();
//   wizard->SetFormManager(manager);
//   wizard->SetObjectClass(TMetaView::ClassRef());
//   wizard->SetRoot(schema);       // the fields page offers the schema's first table
//   ... fields picked in wizard->GetFieldsFrame(), conditions added ...
//   wizard->Ready();               // GenerateViewSQL, then the view is created

#include "fuCreateMetaObjectWizard.h"

#include <vector>

class QCheckBox;
class QPushButton;
class QTableWidget;
class TfrmAddFields;
class TfrmSelectMetaObject;
class TMetaField;
class TMetaFieldContainer;
class TMetaTable;
class TMetaView;

class TfmCreateViewWiz : public TfmCreateMetaObjectWizard {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmCreateViewWiz(QWidget* owner = nullptr);
  ~TfmCreateViewWiz() override;

  void AttachNewObjectToRoot() override;
  void UpdateForObject() override;
  void BeforeCreate(bool& doContinue) override;
  bool AcceptSubItemList(TVGObjectList* list) override;
  bool CanLeaveActivePage() override;

  // Joins unless "Generate WHERE clauses instead of JOINs" is checked.
  bool UseJoins() const;
  // The based-on selector and the field chooser work on the wizard's database; the first table of
  // the schema context is offered first.
  void SetupFieldsPage();
  void BasedOnChanged(TMetaFieldContainer* container);
  // The view's columns from the selected fields, and the columns the filter offers: every column
  // of every table a selected field comes from (their foreign keys read too).
  void PrepareFilter();
  // Writes the SELECT statement into the new view (raises on a filter value that does not fit).
  void GenerateViewSQL();

  // ---- the statement's parts ----
  // The table whose foreign keys reach most of the other tables; null when none reaches any.
  static TMetaTable* ChooseMainTable(const std::vector<TMetaFieldContainer*>& tables);
  // "(main.col = other.col)" for each column of each key of the main table that references the
  // other one, joined by " AND \r\n   " and parenthesised once more when there are several.
  static QString JoinCondition(TMetaFieldContainer* main, TMetaFieldContainer* other);
  // The quoted qualified name of a table or view, and of one of its columns.
  static QString QuotedName(TMetaFieldContainer* container);
  static QString QuotedFieldName(TMetaField* field);

  // ---- the filter ----
  // A condition row: the column (its index among the offered ones), the operator and the value.
  void AddCondition(int column, const QString& operation, const QString& value);
  int GetFilterColumnCount() const { return int(FFilterColumns.size()); }
  QString GetFilterColumnLabel(int index) const;
  // The conditions joined with AND, each value a literal of the dialect.
  QString GetFilterText();
  static QStringList Operators();

  TfrmSelectMetaObject* GetBasedOnFrame() const { return frmBasedOn; }
  TfrmAddFields* GetFieldsFrame() const { return frmFields; }

  QCheckBox* chGenerateWhere;
  QWidget* tsFields;
  QWidget* tsWhere;
  QTableWidget* cxFilter;
  QPushButton* buAddCondition;
  QPushButton* buRemoveCondition;

 protected:
  void PageChanging(QWidget* newPage, bool& allow) override;
  QStringList GetPageComments() override;

 private:
  struct TFilterColumn {
    TMetaField* Field;
    QString QuotedName;
    QString Label;
  };
  TMetaView* GetView() const;
  // The distinct containers of the selected fields in selection order.
  std::vector<TMetaFieldContainer*> SelectedTables() const;
  // The view's field list as the selected fields name it, each name unique.
  void FillViewFields();
  QString FromClause(TMetaFieldContainer* main, const std::vector<TMetaFieldContainer*>& tables,
                     QStringList& whereConditions) const;

  TfrmSelectMetaObject* frmBasedOn = nullptr;
  TfrmAddFields* frmFields = nullptr;
  std::vector<TFilterColumn> FFilterColumns;
  bool FFieldsPageReady = false;
};

// Registers "TfmCreateViewWiz" with the form manager.
void RegisterCreateViewWizard();
