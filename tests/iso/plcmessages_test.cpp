// The PLC message table: SYS-MSG-<kind> in 8-bit or UTF-16 text, and the posting of its
// active entries.
#include <cstdio>

#include "tests/iso/IsoFixture.h"
#include "tests/core/RecordingDisplay.h"
#include "tests/core/CncProbe.h"

namespace {

class PlcMessages : public IsoFixture {
 protected:
  void SetUp() override {
    IsoFixture::SetUp();
    _mkdir("C:\\PLC");
    // The recorder is shared through Installed(), so what an earlier test showed must go first, or
    // the size checks on m_Shown would count it.
    RecordingDisplay::Installed().m_Shown.clear();
  }
  // Builds a little-endian UTF-16 file from ASCII: the mark FF FE, then each character followed by
  // a zero byte, so "[3" gives FF FE 5B 00 33 00. An empty string gives the two mark bytes alone.
  static std::string Utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
      out += c;
      out += '\0';
    }
    return out;
  }
};

TEST_F(PlcMessages, EightBitFileDefinesNumberedMessages) {
  // Three of the eight lines count: 5, 12 and 14. Numbers 0 and 100 lie outside 1 to 99, one line
  // has no equals sign, one has a blank before its number, and 99999999999 does not fit 32 bits.
  std::string text = "[5]= OIL LOW\n[0]=X\n[100]=X\nno equals [7]\n[12]=LUBRICATION LEVEL LOW\n"
                     "[ 13]=BLANK\n[99999999999]=BIG\n[14]=" + std::string(70, 'A') + "\n";
  WriteFile("C:\\PLC\\SYS-MSG-1 MACHINE.TXT", text);
  IsoChannel& ch = Open(1);
  ch.LoadPlcMessages();
  ASSERT_EQ(ch.GetMessageCount(), 3);
  EXPECT_EQ(ch.GetMessageEncoding(), 0);
  EXPECT_EQ(ch.Message(0).id, 5);
  // The blank after the equals sign belongs to the text and is kept.
  EXPECT_STREQ(ch.Message(0).text, " OIL LOW");
  EXPECT_EQ(ch.Message(1).id, 12);
  EXPECT_STREQ(ch.Message(1).text, "LUBRICATION LEVEL LOW");
  // The 70 letters are cut to 58, and the entry is kept rather than refused.
  EXPECT_EQ(std::string(ch.Message(2).text), std::string(58, 'A'));
}

// Guards the fault where an empty or random message file loaded without a word and the PLC's
// WARN and ALARM statements then showed no text: the start-up log names it.
TEST_F(PlcMessages, AFileThatHoldsNoMessageIsNamed) {
  _mkdir("C:\\SYS");
  std::string random;
  // The top bit set in each byte rules out '[', '=' and line ends, so no message line can arise by
  // chance. The first byte is 0x8D, so the data does not pass for UTF-16 either.
  for (int i = 0; i < 400; ++i) random += static_cast<char>(((i * 7919 + 13) % 256) | 0x80);
  for (const std::string& text : {std::string(), random, Utf16("")}) {
    WriteFile("C:\\PLC\\SYS-MSG-1", text);
    // Removed in each round, so that the line found below can only come from this load.
    std::remove(Host("C:\\SYS\\CNC_STARTUP.LOG").c_str());
    IsoChannel& ch = Open(1);
    ch.LoadPlcMessages();
    EXPECT_EQ(ch.GetMessageCount(), 0);
    EXPECT_NE(ManualClockMachine::ReadText("C:\\SYS\\CNC_STARTUP.LOG")
                  .find("ERROR: CNC: C:\\PLC\\SYS-MSG-1 damaged: holds no message line \"[nn]=text\", the PLC "
                        "messages of channel 1 show no text"),
              std::string::npos)
        << text.size();
  }
  WriteFile("C:\\PLC\\SYS-MSG-1", "[5]=OIL LOW\n");
  std::remove(Host("C:\\SYS\\CNC_STARTUP.LOG").c_str());
  Open(1).LoadPlcMessages();
  EXPECT_EQ(ManualClockMachine::ReadText("C:\\SYS\\CNC_STARTUP.LOG"), "");
}

TEST_F(PlcMessages, Utf16FileIsReadAsWideTexts) {
  WriteFile("C:\\PLC\\SYS-MSG-2", Utf16("[3]=PRESSIONE\r\n[4]=DUE\r\n"));
  IsoChannel& ch = Open(2);
  ch.LoadPlcMessages();
  ASSERT_EQ(ch.GetMessageCount(), 2);
  EXPECT_EQ(ch.GetMessageEncoding(), 1);
  EXPECT_EQ(ch.Message(0).id, 3);
  EXPECT_EQ(std::wstring(ch.Message(0).wideText), L"PRESSIONE");
  EXPECT_EQ(std::wstring(ch.Message(1).wideText), L"DUE");
  ch.Message(1).active = 1;
  EXPECT_EQ(ch.PostPendingMessage(), 1);
  ASSERT_EQ(RecordingDisplay::Installed().m_Shown.size(), 1u);
  // The recorded entry carries no text for a wide message; the words are checked through wideText
  // above.
  EXPECT_EQ(RecordingDisplay::Installed().m_Shown[0], "W");
}

TEST_F(PlcMessages, AtMostNinetyNineMessages) {
  std::string text;
  for (int k = 0; k < 120; ++k) {
    text += '[';
    // The numbers run from 1 to 99 and then from 1 to 21 again, so none is refused for its range
    // and the 21 extra lines must add no entry.
    text += std::to_string(1 + k % 99);
    text += "]=M\n";
  }
  WriteFile("C:\\PLC\\SYS-MSG-0", text);
  IsoChannel& ch = Open(0);
  ch.LoadPlcMessages();
  EXPECT_EQ(ch.GetMessageCount(), 99);
}

TEST_F(PlcMessages, FallbackNameOnTheFirstIsoChannelOnly) {
  WriteFile("C:\\PLC\\SYS-MSG", "[9]=COMMON\n");
  IsoChannel& iso1 = Open(1);
  iso1.LoadPlcMessages();
  EXPECT_EQ(iso1.GetMessageCount(), 1);
  IsoChannel& iso2 = Open(2);
  // A table of its own, then its file gone.
  WriteFile("C:\\PLC\\SYS-MSG-2", "[44]=OWN\n");
  iso2.LoadPlcMessages();
  ASSERT_EQ(iso2.GetMessageCount(), 1);
  std::remove(Host("C:\\PLC\\SYS-MSG-2").c_str());
  iso2.LoadPlcMessages();
  EXPECT_EQ(iso2.GetMessageCount(), 1);  // no file: the table keeps what it held
  // The count would also be 1 had channel 2 taken the common file; the number 44 instead of 9
  // shows that it did not.
  EXPECT_EQ(iso2.Message(0).id, 44);
}

TEST_F(PlcMessages, PostingTakesOneActiveEntryPerCall) {
  WriteFile("C:\\PLC\\SYS-MSG-1", "[1]=FIRST\n[2]=SECOND\n[3]=THIRD\n");
  IsoChannel& ch = Open(1);
  ch.LoadPlcMessages();
  ch.Message(0).active = 1;
  ch.Message(0).kind = 1;
  // Already marked as shown, the first entry is passed over although it is active, so the first
  // call posts SECOND.
  ch.Message(0).shownAsAlarm = 1;
  ch.Message(1).active = 1;
  ch.Message(2).active = 1;
  ch.Message(2).kind = 2;
  EXPECT_EQ(ch.PostPendingMessage(), 1);
  EXPECT_EQ(ch.PostPendingMessage(), 1);
  // Both posted entries are still active, but an entry is not posted twice.
  EXPECT_EQ(ch.PostPendingMessage(), 0);
  ASSERT_EQ(RecordingDisplay::Installed().m_Shown.size(), 2u);
  EXPECT_NE(RecordingDisplay::Installed().m_Shown[0].find("SECOND"), std::string::npos);
  EXPECT_NE(RecordingDisplay::Installed().m_Shown[1].find("THIRD"), std::string::npos);
  EXPECT_EQ(CncProbe::MessageShown(), 1);
  // Clears the states only: the entry keeps its number and can be raised again without a reload.
  ch.ClearMessageStates();
  EXPECT_EQ(ch.Message(1).active, 0);
  EXPECT_EQ(ch.Message(1).shownAsMessage, 0);
  EXPECT_EQ(ch.Message(1).id, 2);
}

}  // namespace
