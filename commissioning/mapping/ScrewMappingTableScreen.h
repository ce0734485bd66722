// The pitch-error table of one axis ("Mapping screw: axis n (X)"): the points of
// C:\PAR\<axis>AXEPERR.TXT, 18 to a page, added at the axis's position, inserted, deleted,
// edited in the Set point window, taken over from the automatic mapping, and saved back to the
// file, after which the compensation reloads it. It also switches the axis's pitch-error
// compensation (AXIS 49 bit 0) and shows whether the axes are referenced and how many points
// the compensation has loaded. GUI thread.
//
// Uses: CommissioningAxes (positions, the compensation's parameters and reload, the limits),
// CommissioningChannel (the spindles stopped around the AXIS file's apply), CommissioningPlc
// (the axes' homed flag), and for the automatic mapping it opens CommissioningControl too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commissioning/mapping/PitchErrorFile.h"
#include "ui/frame/LeastScreen.h"

class CommissioningAxes;
class CommissioningChannel;
class CommissioningControl;
class CommissioningPlc;

class ScrewMappingTableScreen : public LeastScreen<ScrewMappingTableScreen> {
 public:
  static constexpr int32_t kRows = 18;

  ScrewMappingTableScreen(int x, int y, int32_t axis, uint8_t* openFlag, PegThing* owner, CommissioningControl& control,
                          CommissioningAxes& axes, CommissioningChannel& channel, CommissioningPlc& plc);
  ~ScrewMappingTableScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  void AddPoint();
  void InsertPoint();
  void DeletePoint();
  void DeleteAllPoints();
  void MoveSelectionDown();
  void MoveSelectionUp();
  void PageDown();
  void PageUp();
  void EditPoint();
  void ChangeAxis();
  void ToggleMapping();
  void SaveFile();
  void RunAutomaticMapping();
  void RefreshTable();

  // What the screen holds and shows, for the tests.
  int32_t GetAxis() const { return m_Axis; }
  int32_t GetSelectedRow() const { return m_Row; }
  int32_t GetFirstVisible() const { return m_First; }
  bool IsMappingOn() const { return m_Mapping != 0; }
  const std::vector<PitchErrorPoint>& Points() const { return m_Points; }
  const std::string& GetPath() const { return m_Path; }
  PegTable* Table() const { return m_Table; }
  enum Value { kCount, kLoaded, kMapping, kReference, kMinError, kMaxError, kValues };
  PegPrompt* GetValue(Value v) const { return m_Values[v]; }

 private:
  void InitFields();
  void BuildFileName();
  void SetTitle();
  void ReadMappingState();
  void ShowMappingState();
  void LoadFile();
  void ReloadAxis();
  void ClearPoints();
  void MarkRow(int32_t row);
  void ShowErrorRange();
  void ShowReferenceState();
  void ShowLoadedPointCount();
  void ShowOnOff(Value v, bool on);
  void SetValue(Value v, const std::wstring& text);
  void ApplyAndSaveAxisParams();

  CommissioningControl& m_Control;
  CommissioningAxes& m_Axes;
  CommissioningChannel& m_Channel;
  CommissioningPlc& m_Plc;
  PegTable* m_Table = nullptr;
  PegPrompt* m_Values[kValues] = {};
  std::vector<PitchErrorPoint> m_Points;
  int32_t m_Axis = 0;
  int32_t m_Row = 0;
  int32_t m_First = 0;
  uint8_t m_Mapping = 0;
  double m_MinError = 0.0;
  double m_MaxError = 0.0;
  std::wstring m_Suffix;
  std::string m_FileName;
  std::string m_Path;
};
