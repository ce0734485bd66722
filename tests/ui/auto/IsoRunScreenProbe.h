// Tests' view of the automatic screen's widgets, which are private to it.
#pragma once

#include "ui/auto/IsoRunScreen.h"

// Lets tests read what a display method wrote to the run screen, or plant a value before it runs.
// It keeps no state and copies nothing, so a result must not be used once its screen is deleted.
// The screen has to name this class a friend.
class IsoRunScreenProbe {
 public:
  static PegPrompt* RunStateField(IsoRunScreen* s) { return s->m_RunStateField; }
  // A reference, so a test can overwrite an axis target or deviation; the next TakeSnapshot()
  // replaces it.
  static MachineSnapshot& Snap(IsoRunScreen* s) { return s->m_Snap; }
  // Shown means attached: Parent() is null after 2900 ticks of waiting and the screen after 3001.
  static PegPrompt* WaitField(IsoRunScreen* s) { return s->m_WaitField; }
  static PegPrompt* Hold1Field(IsoRunScreen* s) { return s->m_Hold1Field; }
  static PegPrompt* Hold2Field(IsoRunScreen* s) { return s->m_Hold2Field; }
  static PegPrompt* UserValue1Field(IsoRunScreen* s) { return s->m_UserValue1Field; }
  static PegPrompt* UserValue2Field(IsoRunScreen* s) { return s->m_UserValue2Field; }
  static PegPrompt* QLine(IsoRunScreen* s) { return s->m_QLine; }
  static PegPrompt* LineNumberField(IsoRunScreen* s) { return s->m_LineNumberField; }
  // Blanked by a test, it reads "F:" again only if the panels were repainted.
  static PegPrompt* FeedLabel(IsoRunScreen* s) { return s->m_FeedLabel; }
  static PegPrompt* SpindleOverrideField(IsoRunScreen* s) { return s->m_SpindleOverrideField; }
  // Written by ShowLoadLabel2(); ShowLoadLabel1() writes FeedLoadField.
  static PegPrompt* SpindleLoadField(IsoRunScreen* s) { return s->m_SpindleLoadField; }
  static PegPrompt* ProgramNameLine(IsoRunScreen* s) { return s->m_ProgramNameLine; }
  static PegPrompt* FeedOverrideField(IsoRunScreen* s) { return s->m_FeedOverrideField; }
  static PegPrompt* FeedLoadField(IsoRunScreen* s) { return s->m_FeedLoadField; }
  static PegPrompt* ModalCell3(IsoRunScreen* s) { return s->m_ModalCell3; }
  static PegPrompt* ModalLine1(IsoRunScreen* s) { return s->m_ModalLine1; }
  static PegPrompt* MLine1(IsoRunScreen* s) { return s->m_MLine1; }
  // A lone M08 appears here, leaving MLine1 blank.
  static PegPrompt* MLine2(IsoRunScreen* s) { return s->m_MLine2; }
  static PegPrompt* TimeToEndLine(IsoRunScreen* s) { return s->m_TimeToEndLine; }
  static PegPrompt* TotalTimeLine(IsoRunScreen* s) { return s->m_TotalTimeLine; }
  // Its bitmap pointer tells the picture: 100 % lies six past 45 %.
  static PegBitmapScale* LoadBar1(IsoRunScreen* s) { return s->m_LoadBar1; }
  static PegBitmapScale* LoadBar2(IsoRunScreen* s) { return s->m_LoadBar2; }
  // Letters top to bottom, then first values, then second values.
  static PegPrompt* CoordinateField(IsoRunScreen* s, int i) { return s->m_CoordinateFields[i]; }
  static PegVScroll* ListingScroll(IsoRunScreen* s) { return s->m_ListingScroll; }
  static PegProgressBar* CompileProgress(IsoRunScreen* s) { return s->m_CompileProgress; }
};
