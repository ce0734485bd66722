// Thread registry, "Bios" event dispatch, storage flags, keyboard hooks and small utilities.
#include <cstring>
#include <string>

#include "core/UsbHostController.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "tests/core/CncFixture.h"
#include "tests/core/RecordingDisplay.h"
#include "tests/core/CncProbe.h"

namespace {

// Calls the services directly on the test thread and feeds the keyboard hooks with hand-made
// events, which they edit in place. Results are read back from the CNC object, the PLC image, the
// channels' event queues or the recording display. Some state outlives a single call, such as a
// pending Shift removal, the display's records and the simulated PCI bus, so the tests that depend
// on it clear it first.
class KernelServices : public CncFixture {};

TEST_F(KernelServices, RegistryKeepsFirstNameCutsLongNamesAndReusesLowestFreeSlot) {
  g_CNC.RegisterThread(7, "first");
  // A handle already registered keeps its entry and takes no second slot, which is why handle 8
  // lands in slot 1.
  g_CNC.RegisterThread(7, "second");
  EXPECT_STREQ(g_CNC.GetRegisteredThreadName(0), "first");
  g_CNC.RegisterThread(8, std::string(45, 'n').c_str());
  EXPECT_EQ(std::strlen(g_CNC.GetRegisteredThreadName(1)), 39u);
  // Thirty-one handles compete for the 18 slots left: 9 to 26 fill slots 2 to 19, and 27 onwards
  // are dropped.
  for (uint32_t h = 9; h < 40; ++h) g_CNC.RegisterThread(h, "w");
  EXPECT_EQ(g_CNC.GetRegisteredThreadId(19), 26u);  // handles 7..26 fill the 20 slots
  // Handle 9 held slot 2, now the only gap, so the late thread must appear there.
  g_CNC.UnregisterThread(9);
  g_CNC.RegisterThread(100, "late");
  EXPECT_EQ(g_CNC.GetRegisteredThreadId(2), 100u);
  EXPECT_EQ(g_CNC.GetRegisteredThreadId(20), 0u);
  EXPECT_EQ(g_CNC.GetRegisteredThreadName(-1), nullptr);
}

TEST_F(KernelServices, StackUseOfALayerThreadIsMeasured) {
  uintptr_t base = 0;
  uint32_t size = 0, used = 0;
  // The thread body uses a known depth, deeper than the suspended thread's own wait.
  HANDLE t = krn::CreateNamedThread(
      "deep", 0, 65536,
      [](void*) -> unsigned {
        // Being volatile, the buffer is really written, so its 16 KB count as used stack.
        volatile char buf[16384];
        for (size_t i = 0; i < sizeof(buf); ++i) buf[i] = static_cast<char>(i);
        return buf[100];
      },
      nullptr, true);
  ASSERT_EQ(g_CNC.GetThreadStackUse(t, &base, &size, &used), 1);
  EXPECT_NE(base, 0u);
  // Before it runs only the host's thread record at the top of the stack is in use.
  uint32_t before = used;
#if !defined(__SANITIZE_THREAD__)  // ThreadSanitizer keeps large per-thread state of its own there
  EXPECT_LT(before, 64u * 1024u);
#endif
  ResumeThread(t);
  WaitForSingleObject(t, INFINITE);
  // The thread has ended but its handle is still open, so its stack can still be measured; closing
  // the handle has to come last.
  ASSERT_EQ(g_CNC.GetThreadStackUse(t, &base, &size, &used), 1);
  EXPECT_GT(used, before);
  EXPECT_LE(used, size);
  CloseHandle(t);
}

TEST_F(KernelServices, BiosEventCodesReachChannelsOrTheMainFrame) {
  // Code 612 names no channel and goes to the current one, so it queues on channel 2 behind 10021.
  g_CNC.Iso().SetCurrentChannel(2);
  RecordingDisplay::Installed().m_PostedKeys.clear();
  RecordingDisplay::Installed().m_Screenshots = 0;
  for (int32_t code : {0, 10011, 10021, 612, 613, 10000, 10031, 10038, 55})
    g_CNC.DispatchBiosEvent(code);
  EXPECT_EQ(g_CNC.Iso().Channel(1).TakeEvent(), 10011);
  EXPECT_EQ(g_CNC.Iso().Channel(2).TakeEvent(), 10021);
  EXPECT_EQ(g_CNC.Iso().Channel(2).TakeEvent(), 612);
  ASSERT_EQ(RecordingDisplay::Installed().m_PostedKeys.size(), 5u);
  // Codes 613 and 55 pass unchanged with data 0, while the 10000 range is translated and carries
  // 16: 10031 becomes 650 and 10038 becomes 657, both lower by 9381. Code 0 posts nothing.
  const int32_t expected[][2] = {{613, 0}, {9, 16}, {650, 16}, {657, 16}, {55, 0}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(RecordingDisplay::Installed().m_PostedKeys[i].key, expected[i][0]);
    EXPECT_EQ(RecordingDisplay::Installed().m_PostedKeys[i].data, expected[i][1]);
  }
  EXPECT_EQ(RecordingDisplay::Installed().m_Screenshots, 1);
}

TEST_F(KernelServices, StorageEventsSetTheUsbFlags) {
  ASSERT_EQ(g_CNC.InitBios(), 1);
  krn::NotifyStorage(true);
  EXPECT_EQ(g_CNC.IsUsbKeyInserted(), 1);
  g_CNC.Plc().SetFlagBit(24, 4, 1);
  EXPECT_EQ(g_CNC.IsUsbKeyInserted(), 0);
  krn::NotifyStorage(false);
  EXPECT_EQ(g_CNC.IsUsbKeyRemoved(), 1);
  // A storage event with a code other than insertion or removal must leave both flags clear.
  krn::StorageEvent other{krn::EVENT_STORAGE, 3};
  CNC::UsbDeviceHook(&other, &g_CNC);
  EXPECT_EQ(CncProbe::UsbInserted() + CncProbe::UsbRemoved(), 0);
  g_CNC.CloseBios();
  EXPECT_EQ(CncProbe::BiosThread(), 0u);
}

// One key press: the layout goes into general parameter 37, scan and mods enter the hook, and the
// two Out fields are what it must leave in the same event.
struct KeyCase {
  int32_t layout;
  uint16_t scan;
  uint32_t mods;
  uint16_t scanOut;
  uint32_t modsOut;
};

TEST_F(KernelServices, ScanCodesFollowTheNationalLayouts) {
  const uint32_t S = krn::MOD_SHIFT, G = krn::MOD_ALTGR;
  const KeyCase cases[] = {
      {1, 9, S, 10, S},         // Italian Shift+8 gives '('
      {1, 8, S, 0x35, 0},       // Shift dropped
      {1, 0x1B, 0, 0x0D, S},    // Shift added
      {2, 0x15, S, 0x2C, S},    // Y and Z swap whatever is held
      {2, 0x2C, 0, 0x15, 0},
      {2, 10, G, 0x1B, 0},
      {0, 0x15, 0, 0x15, 0},    // no translation
      {3, 0x1B, 0, 0x1B, 0},
  };
  for (const KeyCase& c : cases) {
    g_CNC.SetParam(PAR_GENERAL, 0, 37, c.layout);
    // The new layout is applied before the key is sent, as every case changes the parameter.
    g_CNC.ApplyParamFile(PAR_GENERAL);
    krn::KeyEvent key{krn::EVENT_KEY_SCAN, 1, c.scan, 0, c.mods};
    CNC::KeyboardScanHook(&key, &g_CNC);
    EXPECT_EQ(key.scanCode, c.scanOut) << c.layout << " " << c.scan;
    EXPECT_EQ(key.modifiers, c.modsOut) << c.layout << " " << c.scan;
    krn::KeyEvent clear{krn::EVENT_KEY_SCAN, 1, 0x1E, 0, S};  // drops a pending Shift removal
    CNC::KeyboardScanHook(&clear, &g_CNC);
  }
}

TEST_F(KernelServices, DashKeyRemovesTheShiftOfTheNextEvent) {
  g_CNC.SetParam(PAR_GENERAL, 0, 37, 1);
  g_CNC.ApplyParamFile(PAR_GENERAL);
  krn::KeyEvent dash{krn::EVENT_KEY_SCAN, 1, 0x35, 0, 0};
  CNC::KeyboardScanHook(&dash, &g_CNC);
  EXPECT_EQ(dash.scanCode, 0x0C);
  // The hook remembers the dash: this unrelated key loses its Shift only because of the event
  // before it.
  krn::KeyEvent next{krn::EVENT_KEY_SCAN, 1, 0x1E, 0, krn::MOD_SHIFT};
  CNC::KeyboardScanHook(&next, &g_CNC);
  EXPECT_EQ(next.modifiers, 0u);
}

TEST_F(KernelServices, CharacterHookMirrorsModifiersAndCapitalises) {
  PLC_Module& plc = g_CNC.Plc();
  krn::KeyEvent press{krn::EVENT_KEY_CHAR, 1, 0x1E, 'a', 16};
  CNC::KeyboardShiftHook(&press, &g_CNC);
  EXPECT_EQ(press.character, 'A');
  EXPECT_EQ(press.modifiers, 16u | 128u);
  EXPECT_EQ(plc.GetFlagBit(14, 2), 1);
  EXPECT_EQ(plc.GetOutputBit(0, 7), 1);
  krn::KeyEvent release{krn::EVENT_KEY_CHAR, 0, 0x1E, 0, 0};
  CNC::KeyboardShiftHook(&release, &g_CNC);
  EXPECT_EQ(plc.GetFlagBit(14, 2), 0);
  // With 2048 in this parameter and no modifier held, the letter passes through in lower case.
  g_CNC.SetParam(PAR_GENERAL, 0, 88, 2048);
  krn::KeyEvent lower{krn::EVENT_KEY_CHAR, 1, 0x1E, 'a', 0};
  CNC::KeyboardShiftHook(&lower, &g_CNC);
  EXPECT_EQ(lower.character, 'a');
}

TEST_F(KernelServices, UnicodeFilesNeedTheLittleEndianMark) {
  ASSERT_EQ(_mkdir("C:\\TEMP"), 0);
  FILE* f = g_CNC.OpenUnicodeFile("C:\\TEMP\\U.TXT", "wb");
  ASSERT_NE(f, nullptr);
  // Opening for writing adds no mark, so the test writes it: FF FE, low byte first, reads back as
  // 0xFEFF. The reader does not skip it, so it takes the first place in the line, and the newline
  // is cut off.
  std::fputc(0xFF, f);
  std::fputc(0xFE, f);
  g_CNC.WriteUnicodeString(L"AB\n", f);
  fclose(f);
  f = g_CNC.OpenUnicodeFile("C:\\TEMP\\U.TXT", "rb");
  ASSERT_NE(f, nullptr);
  wchar_t line[16];
  ASSERT_NE(g_CNC.ReadUnicodeLine(line, 16, f), nullptr);  // the mark
  EXPECT_EQ(line[0], 0xFEFF);
  EXPECT_EQ(line[1], L'A');
  EXPECT_EQ(line[2], L'B');
  EXPECT_EQ(line[3], 0);
  EXPECT_EQ(g_CNC.ReadUnicodeLine(line, 16, f), nullptr);
  fclose(f);
  // The opposite byte order is refused at opening, and so is an empty file, which has no mark at
  // all.
  FILE* big = krn::fopen("C:\\TEMP\\BE.TXT", "wb");
  std::fputc(0xFE, big);
  std::fputc(0xFF, big);
  fclose(big);
  EXPECT_EQ(g_CNC.OpenUnicodeFile("C:\\TEMP\\BE.TXT", "rb"), nullptr);
  fclose(krn::fopen("C:\\TEMP\\EMPTY.TXT", "wb"));
  EXPECT_EQ(g_CNC.OpenUnicodeFile("C:\\TEMP\\EMPTY.TXT", "rb"), nullptr);
}

TEST_F(KernelServices, StringsEmergencyAndQueries) {
  char line[] = " G1 X\t10 ";
  // Spaces and tabs are removed in place, and the result is the new length.
  EXPECT_EQ(CNC::RemoveBlanks(line), 5);
  EXPECT_STREQ(line, "G1X10");
  g_CNC.Axes().SetEmergency(1);
  g_CNC.SetEmergency(0);
  EXPECT_EQ(g_CNC.IsEmergency(), 0);  // the axes' own emergency was cleared by the same call
  g_CNC.SetEmergency(1);
  EXPECT_EQ(g_CNC.IsEmergency(), 1);
  char text[32];
  EXPECT_STREQ(g_CNC.GetNetModeText(0, text), "None");
  EXPECT_STREQ(g_CNC.GetNetModeText(0xFDFFFFFFu, text), "DHCP");
  // The address is held with its first part in the lowest byte: 0xC0 is 192, then 0xA8 is 168.
  // Zero and 0xFDFFFFFF are answered with words instead.
  EXPECT_STREQ(g_CNC.GetNetModeText(0x0101A8C0u, text), "192.168.1.1");
  g_CNC.SetParam(PAR_CAN, 0, 0, 1.0);
  EXPECT_EQ(g_CNC.GetCanConfigState(), 2);
  g_CNC.SetParam(PAR_CAN, 0, 5, 1.0);
  EXPECT_EQ(g_CNC.GetCanConfigState(), 1);
}

// Builds a configuration space with only the identity filled in, each value low byte first as PCI
// lays it out. Class 0x0C0300 puts 0x00 at offset 9, 0x03 at 10 and 0x0C at 11; the remaining
// bytes stay zero.
void AddPci(uint32_t bus, uint32_t dev, uint32_t fn, uint16_t vendor, uint16_t id, uint32_t cls) {
  uint8_t config[256] = {};
  config[0] = vendor & 0xFF;
  config[1] = vendor >> 8;
  config[2] = id & 0xFF;
  config[3] = id >> 8;
  config[9] = cls & 0xFF;
  config[10] = (cls >> 8) & 0xFF;
  config[11] = (cls >> 16) & 0xFF;
  krn::PciAddFunction(bus, dev, fn, config);
}

TEST_F(KernelServices, UsbHostControllersAreFoundOnThePciBus) {
  krn::PciClear();
  AddPci(0, 3, 0, 0x1234, 0x5678, 0x0C0300);  // right class, unknown controller
  AddPci(0, 29, 0, 0x8086, 0x24C2, 0x0C0300);
  AddPci(0, 29, 1, 0x8086, 0x24C4, 0x0C0300);
  // Starting from 99 shows that the search really wrote its results, even where the answer is 0.
  uint32_t b = 99, d = 99, f = 99;
  EXPECT_EQ(FindUsbHostController(0x0C0300, 0, 0, 0, &b, &d, &f), 0u);
  EXPECT_EQ(d, 29u);
  EXPECT_EQ(f, 0u);
  // The search includes its starting position: begun at device 29, function 1, it finds that very
  // function.
  EXPECT_EQ(FindUsbHostController(0x0C0300, 0, 29, 1, &b, &d, &f), 0u);
  EXPECT_EQ(f, 1u);
  // The whole class code has to match; 0x0C0320 differs only in its lowest byte and finds nothing.
  EXPECT_EQ(FindUsbHostController(0x0C0320, 0, 0, 0, &b, &d, &f), USB_HOST_NOT_FOUND);
  krn::PciClear();
}

}  // namespace
