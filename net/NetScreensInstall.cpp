// Network screens: the FTP configuration shows the server handed as `service`; the restore
// dialog edits the options record handed as `service`.
#include "net/NetScreensInstall.h"

#include "net/NetMachine.h"
#include "net/ftp/FtpClientScreen.h"
#include "net/servers/NetScreens.h"
#include "ui/frame/ScreenRegistry.h"

namespace {
NetMachine* s_Machine = nullptr;  // set at start-up, before any screen opens
}  // namespace

void InstallNetScreens(NetMachine& machine) {
  using namespace screens;
  s_Machine = &machine;
  ScreenKind production;
  production.id = "net.production";
  production.title = 645;
  production.make = [](const ScreenArgs& a) -> PegThing* {
    auto* s = new ProductionDataScreen(0, 35, s_Machine->Production());
    s->SetOpenFlag(a.openFlag);
    return s;
  };
  production.count = [] { return ProductionDataScreen::GetInstanceCount(); };
  production.file = "net/production/ProductionDataScreen.cpp";
  Register(production);

  ScreenKind ftp;
  ftp.id = "net.ftp_config";
  ftp.title = 3409;
  ftp.access = 8;
  ftp.make = [](const ScreenArgs& a) -> PegThing* {
    auto* s = new FtpServerConfigScreen(0, 35, static_cast<FtpServer*>(a.service));
    s->SetOpenFlag(a.openFlag);
    return s;
  };
  ftp.count = [] { return FtpServerConfigScreen::GetInstanceCount(); };
  ftp.file = "net/servers/FtpServerConfigScreen.cpp";
  Register(ftp);

  ScreenKind restore;
  restore.id = "net.restore";
  restore.title = 1094;
  restore.modal = true;
  restore.make = [](const ScreenArgs& a) -> PegThing* {
    return new RestoreDialog(200, 160, static_cast<RestoreOptions*>(a.service));
  };
  restore.file = "net/servers/RestoreDialog.cpp";
  Register(restore);

  ScreenKind client;
  client.id = "program.ftp_client";
  client.title = 639;
  client.make = [](const ScreenArgs& a) -> PegThing* {
    auto* s = new FtpClientScreen(0, 35, *s_Machine);
    s->SetOpenFlag(a.openFlag);
    return s;
  };
  client.count = [] { return FtpClientScreen::GetInstanceCount(); };
  client.file = "net/ftp/FtpClientScreen.cpp";
  Register(client);
}
