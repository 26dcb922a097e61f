#pragma once
// The MaxDB list controllers: the framework's grids of object lists (DbaGUIController.h) with the
// MaxDB columns of tables (statistics basis and sample), role memberships (grantor and grant time)
// and users and groups (mode, connect flag, exclusive). Columns are read-only.
//
// The factory (MaxObjectPropertiesFactory.h) names them; RegisterMaxListControllers makes them
// known under those names. GUI thread only.

#include "DbaGUIController.h"

// Tables: the statistics basis and sample; both hidden while the list's owner is new.
class TMaxTablesController : public TMetaTablesController {
  VG_CLASS(TMaxTablesController, TMetaTablesController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FStatsBasis = nullptr;
  TField* FSampleValue = nullptr;
};

// Role memberships: who granted each and when; hidden while the list's owner is new.
class TMaxMemberListController : public TCustomMemberListController {
  VG_CLASS(TMaxMemberListController, TCustomMemberListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FGrantor = nullptr;
  TField* FGrantTime = nullptr;
};

// Users and groups: mode, whether they may connect, whether they are exclusive (one session).
class TMaxPrincipalsController : public TMetaObjectListController {
  VG_CLASS(TMaxPrincipalsController, TMetaObjectListController)
 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TVGObject* object) override;

 private:
  TField* FMode = nullptr;
  TField* FEnableConnect = nullptr;
  TField* FExclusive = nullptr;
};

void RegisterMaxListControllers();
