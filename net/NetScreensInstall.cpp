// Network screens: the FTP configuration shows the server handed as `service`; the restore
// dialog edits the options record handed as `service`.
#include "net/NetScreensInstall.h"

#include "net/NetMachine.h"
#include "net/ftp/FtpClientScreen.h"
#include "net/servers/NetScreens.h"
#include "ui/frame/ScreenRegistry.h"

namespace {

using namespace screens;

NetMachine* s_Machine = nullptr;  // set at start-up, before any screen opens

template <class Screen>
int32_t Live() { return Screen::GetInstanceCount(); }

// A screen that clears the opener's flag when it goes.
template <class Screen>
PegThing* TakingOpenFlag(Screen* s, const ScreenArgs& a) {
  s->SetOpenFlag(a.openFlag);
  return s;
}

PegThing* MakeProduction(const ScreenArgs& a) {
  return TakingOpenFlag(new ProductionDataScreen(0, 35, s_Machine->Production()), a);
}

PegThing* MakeFtpConfig(const ScreenArgs& a) {
  return TakingOpenFlag(new FtpServerConfigScreen(0, 35, static_cast<FtpServer*>(a.service)), a);
}

PegThing* MakeRestore(const ScreenArgs& a) {
  return new RestoreDialog(200, 160, static_cast<RestoreOptions*>(a.service));
}

PegThing* MakeFtpClient(const ScreenArgs& a) {
  return TakingOpenFlag(new FtpClientScreen(0, 35, *s_Machine), a);
}

// In registration order.
const ScreenKind kNetKinds[] = {
    {.id = "net.production", .title = 645, .make = MakeProduction, .count = Live<ProductionDataScreen>, .file = "net/production/ProductionDataScreen.cpp"},
    {.id = "net.ftp_config", .title = 3409, .access = 8, .make = MakeFtpConfig, .count = Live<FtpServerConfigScreen>, .file = "net/servers/FtpServerConfigScreen.cpp"},
    {.id = "net.restore", .title = 1094, .modal = true, .make = MakeRestore, .file = "net/servers/RestoreDialog.cpp"},
    {.id = "program.ftp_client", .title = 639, .make = MakeFtpClient, .count = Live<FtpClientScreen>, .file = "net/ftp/FtpClientScreen.cpp"},
};

}  // namespace

void InstallNetScreens(NetMachine& machine) {
  s_Machine = &machine;
  for (const ScreenKind& kind : kNetKinds) Register(kind);
}
