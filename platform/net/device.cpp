/*
 * Keeps the settings of one interface, "ether0", and a set of routes in process memory. Public
 * calls fetch the shared record through State() and hold its mutex while they read or change it.
 * Calls that take a name return false for another name or while the device is absent; the route
 * calls check neither.
 */
#include <mutex>

#include "platform/net/net.h"

namespace net {

namespace {

// The interface as the controller set it up; the host's own interfaces are never touched.
struct Devices {
  std::mutex lock;
  bool present = true;
  // Independent of `present`: a device brought down, removed and put back is still down.
  bool up = true;
  DeviceConfig ether0;
  Routes routes;
};

// A locally administered hardware address: the recorded device stands for no real card.
constexpr uint8_t kHardwareAddress[6] = {0x02, 0x00, 0x43, 0x4E, 0x43, 0x01};

// Takes no lock itself: ResetDevices calls it with the non-recursive mutex held, and State()
// before the record is shared.
void Initial(Devices& d) {
  d.present = true;
  d.up = true;
  d.ether0 = DeviceConfig{};
  for (int i = 0; i < 6; ++i) d.ether0.hardwareAddress[i] = kHardwareAddress[i];
  d.routes = Routes{};
}

Devices& State() {
  // Built once, on first use, even with several threads calling; never deleted, so calls during
  // program exit still find a live mutex.
  static Devices* d = [] {
    auto* s = new Devices;
    Initial(*s);
    return s;
  }();
  return *d;
}

bool IsEther0(const std::string& name) { return name == "ether0"; }

}  // namespace

bool LookupDevice(const std::string& name) {
  Devices& d = State();
  std::lock_guard<std::mutex> hold(d.lock);
  return d.present && IsEther0(name);
}

bool GetDeviceConfig(const std::string& name, DeviceConfig* config) {
  Devices& d = State();
  std::lock_guard<std::mutex> hold(d.lock);
  if (!d.present || !IsEther0(name)) return false;
  *config = d.ether0;
  return true;
}

bool SetDeviceConfig(const std::string& name, const DeviceConfig& config) {
  Devices& d = State();
  std::lock_guard<std::mutex> hold(d.lock);
  if (!d.present || !IsEther0(name)) return false;
  // The hardware address is the card's: a written configuration keeps it.
  d.ether0.address = config.address;
  d.ether0.mask = config.mask;
  return true;
}

namespace {
bool BringDevice(const std::string& name, bool up) {
  Devices& d = State();
  std::lock_guard<std::mutex> hold(d.lock);
  if (!d.present || !IsEther0(name)) return false;
  d.up = up;
  return true;
}
}  // namespace

bool BringDeviceDown(const std::string& name) { return BringDevice(name, false); }

bool BringDeviceUp(const std::string& name) { return BringDevice(name, true); }

bool IsDeviceUp(const std::string& name) {
  Devices& d = State();
  std::lock_guard<std::mutex> hold(d.lock);
  return d.present && IsEther0(name) && d.up;
}

Routes GetRoutes() {
  Devices& d = State();
  std::lock_guard<std::mutex> hold(d.lock);
  // The copy is made before the guard releases the lock.
  return d.routes;
}

void SetRoutes(const Routes& routes) {
  Devices& d = State();
  std::lock_guard<std::mutex> hold(d.lock);
  d.routes = routes;
}

void SetDevicePresent(bool present) {
  Devices& d = State();
  std::lock_guard<std::mutex> hold(d.lock);
  d.present = present;
}

void ResetDevices() {
  Devices& d = State();
  std::lock_guard<std::mutex> hold(d.lock);
  // Resets field by field, since the held mutex must stay in place.
  Initial(d);
}

}  // namespace net
