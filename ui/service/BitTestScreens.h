// "FLAG test" and "FMD test": one byte of the PLC's flag (F1-F400) or FMD (M1-M24) image per
// page, eight rows of bit number, bit position, state and a Set button that toggles the bit.
// The page number is the byte number. The screens show what the image holds at each refresh;
// a toggle shows at the next one.
#pragma once

#include <cstdint>

#include "ui/service/ServiceMachine.h"
#include "ui/service/TestScreenFrame.h"


// What tells the two screens apart; `Image` reads and writes a bit of the screen's image.
struct BitScreenLook {
  int32_t title, firstKey;
  uint16_t timerId;
  int32_t pages;
  int32_t caption;
  uint16_t idOffset;                           // widget ids one higher on the FMD screen
  uint16_t valId, numberId, bitId, setId;      // header cells
  uint16_t pageId, captionId;
  int32_t (*get)(ServiceMachine& plc, int32_t byte, int32_t bit);
  void (*set)(ServiceMachine& plc, int32_t byte, int32_t bit, int32_t value);
};

template <class Kind>
class BitTestScreen : public TestScreenFrame<Kind> {
 public:
  BitTestScreen(int x, int y, PegThing* owner, const BitScreenLook& look, ServiceMachine& machine);

  void RefreshValues();
  void ShowPageNumber();
  void ShowNumbers();
  void ToggleSelectedBit();
  void NextPage();
  void PreviousPage();

  int32_t GetPage() const { return m_Page; }
  int32_t GetSelectedRow() const { return m_Selected; }
  PegPrompt* ValueCell(int r) const { return m_Value[r]; }
  PegPrompt* NumberCell(int r) const { return m_Number[r]; }
  PegPrompt* PageCell() const { return m_PageCell; }
  PegTextButton* SetButton(int r) const { return m_Set[r]; }

  SIGNED Message(const PegMessage& mesg) override;

 protected:
  void Refresh() override;
  bool OnKey(int32_t key) override;

 private:
  ServiceMachine& m_Machine;
  const BitScreenLook& m_Look;
  PegTextButton* m_Set[8] = {};
  PegPrompt* m_Number[8] = {};
  PegPrompt* m_Value[8] = {};
  PegPrompt* m_PageCell = nullptr;
  int32_t m_Page = 0;
  int32_t m_Selected = 0;
};

class FlagTestScreen : public BitTestScreen<FlagTestScreen> {
 public:
  FlagTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine);
};

class FmdTestScreen : public BitTestScreen<FmdTestScreen> {
 public:
  FmdTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine);
};
