#pragma once
// Routines shared by the object trees, the object list frames, the property frames and the SQL work
// windows: the status-bar database caption, the "Records fetched" text, a Refresh button for button
// edits, the letter case of names of new objects, the drop confirmations, the count caption of list
// nodes, the drawing of tree cells that hold framework objects, and the environment info of a
// control. GUI thread only.

#include <QString>
#include <QStyleOptionViewItem>

#include <functional>

class QLineEdit;
class QPainter;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TcxButtonEditProperties;
class TMetaDatabase;
class TVGEnvironmentInfo;
class TVGObject;
class TVGObjectList;

// Sets the panel (the status bar's permanent labels in order, added up to the index when missing)
// to "Database: <alias>", or "Database: (none)" without a database.
void ShowDatabaseInStatusBar(QStatusBar* statusBar, TMetaDatabase* database, int panelIndex);

// A body as the editor holds it without its leading and trailing blank lines; the lines kept, and
// their line ends between them, stay as they were.
QString TrimBlankLinesOf(const QString& text);

// "Records fetched: <fetched>", followed by "/<total>" when the total is greater than zero.
void FormatRecordsFetched(QString& text, int fetched, qint64 total);

// Appends a text button "Refresh" with the handler to the edit's buttons.
void AddRefreshButton(TcxButtonEditProperties* properties, std::function<void()> onClick);

// The object is new and has a database.
bool IsNewObjectOfDatabase(TVGObject* object);
// Letter case of a new object's name: 0 as typed, 1 upper case, 2 lower case (from its database's
// profile options); 0 for anything that is not a new object of a database.
int GetNewObjectNameCharCase(TVGObject* object);
// Makes the edit case its text as GetNewObjectNameCharCase asks (a validator that folds what is
// typed); nothing without an edit.
void ApplyIdentifierCharCase(TVGObject* object, QLineEdit* edit);

// Asks before dropping. Objects below the server level are dropped without a question unless ask
// is set (the user's DropObject confirmation option); server-level objects are always confirmed.
// An object that can be dropped with CASCADE gets an OK/Cancel question with the box "Drop
// dependent objects too (CASCADE)", whose state comes back in cascade; any other a Yes/No question.
bool ConfirmDropObject(TVGObject* object, bool ask, bool& cascade);
// The same for the objects of a list, judged by its first item and asked with the list's own
// question; False for no list or an empty one.
bool ConfirmDropObjects(TVGObjectList* list, bool ask, bool& cascade);

// The count caption of a list node: "(n)", or "(shown / n)" when the name filter hides some of the
// list's items; empty for none. Without a count function the node's children plus the items the
// filter removed are counted; with one, its answer.
using TNodeCountFunction = std::function<int(const QTreeWidget* tree, const QTreeWidgetItem* node)>;
QString GetNodeCountText(TVGObjectList* list, const QTreeWidgetItem* node, const TNodeCountFunction& count,
                         const QTreeWidget* tree);

// Draws a tree cell holding a framework object in the environment info's colour and style for the
// object; an object-list node with children gets its count caption in bold beside the name, and the
// typed prefix of an incremental search is highlighted. Does nothing (done stays False) without
// object, painter or environment info.
void DrawObjectTreeCell(TVGObject* object, QPainter* painter, const QStyleOptionViewItem& cell,
                        const TNodeCountFunction& count, const QTreeWidget* tree, const QTreeWidgetItem* node,
                        const QString& searchText, bool& done, TVGEnvironmentInfo* environmentInfo);

// The environment info of the control's form: the control, else its parents in turn, that holds one.
TVGEnvironmentInfo* FindEnvironmentInfo(QWidget* control);
