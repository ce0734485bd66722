// Tests' view of the manual screen's readouts, entries, pages, programs and measuring state.
#pragma once

#include <string>

#include "platform/gui/PegScreen.h"
#include "tests/ui/manual/ManualScreenProbe.h"
#include "ui/manual/ManualScreen.h"
#include "ui/widgets/TextReadout.h"

// Opens the manual screen's private widgets, state and file writers to tests through static
// functions that take the screen as an argument. Text shown by the readouts is copied out under
// the drawing lock, because the worker may be rewriting it at that moment. The other accessors
// read or write the members directly and take no lock, so a test must itself keep the worker from
// interfering where that matters.
class ManualScreenReadoutsProbe {
 public:
  // Read inside the drawing lock, under which the worker refreshes the readouts.
  static std::wstring Text(const PegTextThing* t) {
    gui::Screen()->BeginDraw(nullptr);
    // The text is copied before EndDraw, so the caller holds no pointer into the widget once the
    // worker may draw again. A null widget and a widget without text both read as an empty string.
    std::wstring text = t && t->DataGet() ? t->DataGet() : L"";
    gui::Screen()->EndDraw();
    return text;
  }
  static std::wstring AxisValue(ManualScreen* s, int row) {
    gui::Screen()->BeginDraw(nullptr);
    std::wstring text = s->m_AxisValues[row]->GetText();
    gui::Screen()->EndDraw();
    return text;
  }
  enum Field { Origin, Tool, UserLine1, UserLine2, AxisLoad, MLine1, ToolRadius, Feed, ChannelState, Modal1,
               FeedOverride, SpindleOverride };
  // Hands out the widget itself, for checks of colour or position; Prompt passes it on to Text to
  // read the wording under the lock.
  static PegPrompt* Widget(ManualScreen* s, Field f) {
    switch (f) {
      case Origin: return s->m_OriginText;
      case Tool: return s->m_ToolText;
      case UserLine1: return s->m_PlcText1;
      case UserLine2: return s->m_PlcText2;
      case AxisLoad: return s->m_LoadAxisText1;
      case MLine1: return s->m_MLineText1;
      case ToolRadius: return s->m_ToolRadiusText;
      case Feed: return s->m_FeedText;
      case ChannelState: return s->m_PendingMText;
      case FeedOverride: return s->m_FeedOverrideText;
      case SpindleOverride: return s->m_SpindleOverrideText;
      // Modal1 has no case of its own and is served here, so a new Field value without a case
      // would silently read the first modal text.
      default: return s->m_ModalText1;
    }
  }
  static std::wstring Prompt(ManualScreen* s, Field f) { return Text(Widget(s, f)); }
  static PegPrompt* LimitCell(ManualScreen* s, int row) { return s->m_AxisLimitCells[row]; }
  static PegPrompt* RadiusCell(ManualScreen* s, int row) { return s->m_AxisRadiusCells[row]; }
  static const PegBitmap* Bar1(ManualScreen* s) { return s->m_LoadBar1->GetBitmap(); }
  static const PegBitmap* Bar2(ManualScreen* s) { return s->m_LoadBar2->GetBitmap(); }
  // Gives the address of a picture inside the screen's own array, to be compared with the pointers
  // from Bar1 and Bar2.
  static const PegBitmap* BarPicture(ManualScreen* s, int n) { return &s->m_BarPictures[n]; }
  // The length of the buffer is not passed, so the caller must provide room for the whole
  // formatted number.
  static void Format(int32_t decimals, double value, wchar_t* out) { ManualScreen::FormatPosition(decimals, value, out); }
  static void SetRadiusDisplay(ManualScreen* s, int row, int mode) { s->m_RadiusDisplay[row] = mode; }
  static double ManualFeed() { return ManualScreen::s_ManualFeed.load(); }
  // The feed is a static member: it outlives the screen, and a value set here is still there for
  // the next one opened.
  static void SetManualFeed(double f) { ManualScreen::s_ManualFeed = f; }
  static const char* LastWordLine(ManualScreen* s) { return s->m_LastWordLine; }
  // Emptying the line first lets a test tell a newly written line from an old one. LastWordLine
  // points into this same buffer, so a pointer taken earlier reads empty too.
  static void ClearLastWordLine(ManualScreen* s) { s->m_LastWordLine[0] = '\0'; }
  static double PresetValue(ManualScreen* s) { return s->m_PresetValue; }
  static double PresetFeed(ManualScreen* s) { return s->m_PresetFeed; }
  static int32_t PresetMode(ManualScreen* s) { return s->m_PresetMoveMode; }
  // Points into the screen's own array, so writing through it changes the measured points.
  static double* Points(ManualScreen* s) { return s->m_MeasurePoints; }
  static void SetJogInhibitFlag(ManualScreen* s, int32_t v) { s->m_JogInhibit = v; }
  static void SetHandwheelAxis(ManualScreen* s, int32_t a) { s->m_HandwheelAxis = a; }
  static bool LimitsChanged(ManualScreen* s) { return s->m_LimitsChanged != 0; }
  static bool LinesMemorised(ManualScreen* s) { return s->m_IsoLinesMemorised != 0; }
  static bool WriteMacroFile(ManualScreen* s) { return s->WriteManualMacroFile(); }
  static bool WriteCallFile(ManualScreen* s) { return s->WriteManualCallFile(); }
  static void Snapshot(ManualScreen* s) { s->TakeIsoMemoSnapshot(); }
  static void AppendMemo(ManualScreen* s, int kind) { s->AppendIsoMemoLine(kind); }
  static void SetArcRadius(ManualScreen* s) { (void)s; }
  // Only clears the running flag and returns at once; the worker may still be in its current turn
  // afterwards.
  static void AskWorkerToEnd(ManualScreen* s) { s->m_CycleThreadRunning = 0; }
  static int32_t EntryBusy(ManualScreen* s) { return s->m_EntryBusy; }
  static int32_t Page(ManualScreen* s) { return s->m_Page; }
  static void SetPage(ManualScreen* s, int32_t p) { s->m_Page = p; }
  static bool MFunctionPending(ManualScreen* s) { return s->m_MFunctionPending != 0; }
};
