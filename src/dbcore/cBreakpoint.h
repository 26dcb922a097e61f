#pragma once
// A routine breakpoint: the read face every debugger view uses (IBreakPoint) and the shared,
// reference-counted object behind it (TBreakPoint). A breakpoint is shared between the editor
// that shows its mark, the debugger's breakpoint list and the server's answer, so it lives as
// long as the last holder keeps its TBreakPointRef.

#include "cBreakpointInfo.h"

#include <QUuid>

#include <memory>
#include <vector>

class IBreakPoint {
 public:
  static constexpr QUuid IID{0xA2399968, 0xC513, 0x4158, 0x86, 0xE2, 0xFB, 0xC1, 0x59, 0x23, 0xD6, 0x3F};
  virtual ~IBreakPoint() = default;
  virtual int GetBreakpointId() const = 0;
  virtual bool GetEnabled() const = 0;
  virtual QString GetText() const = 0;
  virtual int GetLine() const = 0;
  virtual qint64 GetObjectId() const = 0;
  virtual QString GetName() const = 0;
  virtual QString GetOwner() const = 0;
  virtual QString GetObjectType() const = 0;
  virtual bool GetInstalled() const = 0;
};

class TBreakPoint : public TPersistent, public IBreakPoint {
  Q_OBJECT
  VG_CLASS(TBreakPoint, TPersistent)
 public:
  // Line -1, breakpoint id -1, disabled, not installed, object id 0, empty texts.
  explicit TBreakPoint(QObject* parent = nullptr);
  ~TBreakPoint() override;

  int GetBreakpointId() const override { return FInfo.GetBreakpointId(); }
  bool GetEnabled() const override { return FInfo.GetEnabled(); }
  QString GetText() const override { return FInfo.GetText(); }
  int GetLine() const override { return FInfo.GetLine(); }
  qint64 GetObjectId() const override { return FInfo.GetObjectId(); }
  QString GetName() const override { return FInfo.GetName(); }
  QString GetOwner() const override { return FInfo.GetOwner(); }
  QString GetObjectType() const override { return FInfo.GetObjectType(); }
  bool GetInstalled() const override { return FInfo.GetInstalled(); }

  // Every field but the object id, which only the debugger that installs the breakpoint sets
  // (through the info).
  void SetBreakpointId(int value) { FInfo.SetBreakpointId(value); }
  void SetEnabled(bool value) { FInfo.SetEnabled(value); }
  void SetText(const QString& value) { FInfo.SetText(value); }
  void SetLine(int value) { FInfo.SetLine(value); }
  void SetName(const QString& value) { FInfo.SetName(value); }
  void SetOwner(const QString& value) { FInfo.SetOwner(value); }
  void SetObjectType(const QString& value) { FInfo.SetObjectType(value); }
  void SetInstalled(bool value) { FInfo.SetInstalled(value); }

  TBreakpointInfo* GetInfo() { return &FInfo; }
  const TBreakpointInfo* GetInfo() const { return &FInfo; }

  // From another breakpoint: its info. Any other source: the inherited Assign.
  void Assign(const TPersistent* source) override;

 private:
  TBreakpointInfo FInfo;
};

using TBreakPointRef = std::shared_ptr<TBreakPoint>;
using TBreakPointList = std::vector<TBreakPointRef>;
