// The production data screen: the operator enters the order's identification, starts, ends and
// aborts productions and pieces, logs in and out, and reads the counters and times. Every action
// is one event of the production records; the screen keeps no production state of its own and
// shows what the records hold at each refresh (no timer), the records it is built on. GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/gui/gui.h"

class EditField;
class PRODUCTION_Module;

class ProductionDataScreen : public PegWindow {
 public:
  ProductionDataScreen(int x, int y, PRODUCTION_Module& records);
  ~ProductionDataScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_InstanceCount.load(); }
  void SetOpenFlag(uint8_t* flag) { m_OpenFlag = flag; }

  // Rows 0..7: barcode, order, OdP row, phase, area, article, amount, operator (widget ids 15..8).
  enum Input { kBarcode, kOrder, kOdpRow, kPhase, kArea, kArticle, kAmount, kOperator, kInputs };
  // Rows 0..5: program, pieces, set-up, work, stop and discard time (widget ids 7..2).
  enum Display { kProgram, kPieces, kSetup, kWork, kStop, kDiscard, kDisplays };
  // Refresh requests (message 14) received: the opener's second press sends one.
  int32_t GetRedrawCount() const { return m_Redraws; }

 private:
  friend class NetScreensProbe;  // the tests' view of the widgets
  EditField* GetInput(int row) const { return m_Inputs[row]; }
  PegPrompt* GetDisplay(int row) const { return m_Displays[row]; }

  void UpdateSoftKeys();
  void Refresh();
  bool Confirm(int32_t operation);
  void SendEvent(int32_t event);
  void LockFields();
  void UnlockFields();
  bool CheckFieldsFilled();
  bool StoreFields();
  void StoreBarcode();
  void OnStartEnd();
  void OnPiece();
  void OnProductionAbort();
  void OnPieceAbort();
  void OnOperator();
  void Warn(int32_t text);
  void Post14();
  EditField* FieldById(uint16_t id) const;

  static inline std::atomic<int32_t> s_InstanceCount{0};
  PRODUCTION_Module& m_Module;
  EditField* m_Inputs[kInputs] = {};
  PegPrompt* m_Displays[kDisplays] = {};
  PegPrompt* m_Captions[int(kInputs) + int(kDisplays)] = {};
  std::wstring m_Texts[kDisplays];
  uint8_t* m_OpenFlag = nullptr;
  bool m_SkipBarcode = false;
  bool m_RepaintOperator = false;
  bool m_RepaintAll = false;
  int32_t m_Redraws = 0;
};
