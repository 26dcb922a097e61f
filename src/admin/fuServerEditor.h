#pragma once
// The editor of a server: the window binds itself to the server chosen in the database selector;
// there is no object selector and nothing to compile. GUI thread only.

#include "fuDBCompileObject.h"

class TfmServerEditor : public TfmDBCompileObject {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmServerEditor(QWidget* owner = nullptr);
  TfmServerEditor(QWidget* owner, TDBACoreClassManager* manager);

  void UpdateObjectActions() override;

 protected:
  void ArrangeSelectors() override;
  int GetSelectorsHeight() override;
  void DatabaseChanged(bool& accept) override;
  void AcceptServerNode(TVGObject* server, bool& accept) override;
};
