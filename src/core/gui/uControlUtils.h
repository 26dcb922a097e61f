#pragma once
// Small helpers over widgets and actions that the forms share.

class QAction;
class QWidget;

// True when the control and every parent are enabled and visible, and the outermost parent is a
// window (a control on a window that was never shown, or on no window, is not usable).
bool IsControlReallyEnabled(const QWidget* control);

// Copies caption, hint, icon, help context (the "helpContext" property) and the execute handler
// (triggering the target triggers the source); with state also enabled, shortcut and secondary
// shortcuts. The target is visible only when the source is visible and has an icon.
void CopyActionProperties(QAction* source, QAction* target, bool withState);
