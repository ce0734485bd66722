// The controller's "ether0" as the servers record it from FTPCONF.TXT: the settings are kept in
// the network layer's record of the device, never applied to the host's interfaces.
#pragma once

#include <cstdint>
#include <string>

#include "net/config/NetConfigFiles.h"
#include "net/config/NetServicesConf.h"

// FTPCONF.TXT's four addresses in dotted form.
struct EtherAddresses {
  std::string ip, mask, gateway, dns;
};
EtherAddresses DottedAddresses(const FtpServerConf& conf);
// FTPCONF.TXT's addresses for a server that needs them: false, said on the console and in the
// log as the server's, when the file cannot be read.
bool ReadEtherAddresses(ControllerServices& services, const char* server, EtherAddresses* out);

// Records the addresses on "ether0", each where `given` (by FtpServerConf::Address) marks it:
// the device's address and mask, its routes' gateway and first DNS server; an address that is
// no address is recorded as all ones. False when there is no "ether0"; else `mac` gets its
// hardware address.
bool RecordOnEther0(const EtherAddresses& a, const bool given[FtpServerConf::ADDRESSES], uint8_t mac[6]);
