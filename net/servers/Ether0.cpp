/*
 * Turns the settings file's four addresses into dotted text and writes the marked ones into the
 * network layer's record of ether0. A server fills an EtherAddresses first and passes it on with
 * one mark per address.
 */
#include "net/servers/Ether0.h"

#include "platform/net/net.h"

namespace {

// As inet_addr: a text that is no address gives all ones.
uint32_t AddressOf(const std::string& text) {
  uint32_t a = 0;
  return net::ParseAddress(text, &a) ? a : 0xFFFFFFFFu;
}

}  // namespace

EtherAddresses DottedAddresses(const FtpServerConf& conf) {
  return {DottedAddress(conf.address[FtpServerConf::IP]), DottedAddress(conf.address[FtpServerConf::SUBMASK]),
          DottedAddress(conf.address[FtpServerConf::GATEWAY]), DottedAddress(conf.address[FtpServerConf::DNS])};
}

bool ReadEtherAddresses(ControllerServices& services, const char* server, EtherAddresses* out) {
  FtpServerConf conf;
  // On failure *out keeps what it held.
  if (!ReadFtpServerConf(kFtpConfPath, &conf)) {
    ReportNoFtpConf(services, server);
    return false;
  }
  *out = DottedAddresses(conf);
  return true;
}

bool RecordOnEther0(const EtherAddresses& a, const bool given[FtpServerConf::ADDRESSES], uint8_t mac[6]) {
  if (!net::LookupDevice("ether0")) return false;
  net::DeviceConfig config;
  // The present settings are read first, so an address that is not marked keeps its recorded
  // value.
  net::GetDeviceConfig("ether0", &config);
  for (int i = 0; i < 6; ++i) mac[i] = config.hardwareAddress[i];
  // The record changes only between down and up.
  net::BringDeviceDown("ether0");
  if (given[FtpServerConf::IP]) config.address = AddressOf(a.ip);
  if (given[FtpServerConf::SUBMASK]) config.mask = AddressOf(a.mask);
  net::SetDeviceConfig("ether0", config);
  net::Routes routes = net::GetRoutes();
  if (given[FtpServerConf::GATEWAY]) routes.gateway = AddressOf(a.gateway);
  // Set even when no gateway is given: the routes then keep their old gateway.
  routes.gatewayDevice = "ether0";
  if (given[FtpServerConf::DNS]) routes.dns[0] = AddressOf(a.dns);
  net::SetRoutes(routes);
  net::BringDeviceUp("ether0");
  return true;
}
