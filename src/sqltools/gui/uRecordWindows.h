#pragma once
// What the modal windows over one record of a dataset (the BLOB editor, the single-record input
// form) share: the enabling rules of their record actions, running an action with its button
// focused first (so that a value still being typed reaches its field), the storage path they take
// from their owner, and the modal run that keeps their placement. GUI thread only.

#include <QString>

#include <functional>
#include <memory>

class IFormStorer;
class QWidget;
class TCustomForm;
class TDataSet;

enum TRecordAction { raInsert, raPost, raCancel, raPrior, raNext };

bool IsDataSetEditing(const TDataSet* dataset);
// The action's rule: Insert while browsing a dataset that can be modified; Post and Cancel while
// editing or inserting; Prior while browsing past the first row; Next while browsing and a further
// row may follow.
bool CanRunRecordAction(const TDataSet* dataset, TRecordAction action);
// Focuses the button, then runs the action when its rule allows it; false when it did not run.
bool RunRecordAction(TDataSet* dataset, TRecordAction action, QWidget* button);

// The owner's storage path joined with its storage name and "\" (the owner's "StoragePath" and
// "StorageName" properties); empty when the owner stores nothing.
QString OwnerStoragePath(QWidget* owner);

// Shows the form modally with its placement restored from and saved to "<path>\<section>" (nothing
// is stored for an empty path). restore runs after the placement was read, save before it is
// written; a placement that cannot be saved is ignored.
int ExecuteWithPlacement(TCustomForm* form, const QString& path, const QString& section,
                         const std::function<void(IFormStorer*)>& restore = {},
                         const std::function<void(IFormStorer*)>& save = {});
