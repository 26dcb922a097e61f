#pragma once
// The editors of databases and servers. The database editor offers only connected databases and
// lists the object kinds of its database on its Properties page; the server editor hides the
// object selector and follows the server chosen in the database selector. Both offer a server only
// when at least one of its databases is connected. GUI thread only.

#include "fuDBCompileObject.h"

class TfmDBEditor : public TfmDBCompileObject {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmDBEditor(QWidget* owner = nullptr);
  TfmDBEditor(QWidget* owner, TDBACoreClassManager* manager);

  void FormCreate(QObject* sender) override;
  bool CanShowObject(TVGObject* object) override;

 protected:
  void AcceptServerNode(TVGObject* server, bool& accept) override;
};

// True when the environment shows the server and one of its databases is connected.
bool HasConnectedDatabase(TVGObject* server);
