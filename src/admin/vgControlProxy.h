#pragma once
// A placeholder control laid out where a frame made in code will go: ReplaceWith puts the control
// in the proxy's place (its parent, its position in the parent's layout, its size limits and
// bounds) and hides the proxy. GUI thread only.

#include <QWidget>

#include <functional>

class TControlProxy : public QWidget {
  Q_OBJECT
 public:
  explicit TControlProxy(QWidget* parent = nullptr);

  void ReplaceWith(QWidget* control);
  // Makes a control owned by the proxy's parent through the maker and puts it in the proxy's place.
  QWidget* CreateControl(const std::function<QWidget*(QWidget* owner)>& maker);
};
