#pragma once
// The login dialog installed as the database layer's login hook while a test runs (the hooks as
// they were put back after it), for tests that connect a profile with the login prompt on against
// the PostgreSQL test server; skipped without that server.

#include "RealConnections.h"
#include "fuLoginDialog.h"

#include <gtest/gtest.h>

class LoginPromptFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    FPreviousHook = GetLoginDialogHook();
    SetLoginDialogHook(nullptr);
    SetLoginDialogExHook(nullptr);
    InstallLoginDialog();
  }
  void TearDown() override {
    SetLoginDialogHook(FPreviousHook);
    SetLoginDialogExHook(nullptr);
  }

 private:
  TLoginDialogHook FPreviousHook;
};
