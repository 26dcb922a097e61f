#pragma once
// The data of one routine breakpoint as the debugger and the server know it.

#include "Persistent.h"

#include <QString>

class TBreakpointInfo : public TPersistent {
  Q_OBJECT
  VG_CLASS(TBreakpointInfo, TPersistent)
 public:
  explicit TBreakpointInfo(QObject* parent = nullptr);
  ~TBreakpointInfo() override;

  // The server accepted the breakpoint.
  bool GetInstalled() const { return FInstalled; }
  void SetInstalled(bool value) { FInstalled = value; }
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }
  // The routine line.
  int GetLine() const { return FLine; }
  void SetLine(int value) { FLine = value; }
  // The routine's object id.
  qint64 GetObjectId() const { return FObjectId; }
  void SetObjectId(qint64 value) { FObjectId = value; }
  // The server's number of the breakpoint.
  int GetBreakpointId() const { return FBreakpointId; }
  void SetBreakpointId(int value) { FBreakpointId = value; }
  const QString& GetObjectType() const { return FObjectType; }
  void SetObjectType(const QString& value) { FObjectType = value; }
  const QString& GetName() const { return FName; }
  void SetName(const QString& value) { FName = value; }
  // The server's description line of the breakpoint.
  const QString& GetText() const { return FText; }
  void SetText(const QString& value) { FText = value; }
  const QString& GetOwner() const { return FOwner; }
  void SetOwner(const QString& value) { FOwner = value; }

  // From another breakpoint info: all nine fields. Any other source: the inherited Assign.
  void Assign(const TPersistent* source) override;

 private:
  bool FInstalled = false;
  bool FEnabled = false;
  int FLine = 0;
  qint64 FObjectId = 0;
  int FBreakpointId = 0;
  QString FObjectType;
  QString FName;
  QString FText;
  QString FOwner;
};
