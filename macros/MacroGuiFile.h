// The reader of user macro description files: C:\PLC\SYS-GUI-G<n> (8-bit keyed text) with its
// optional texts file C:\PLC\SYS-G<n>-STR (UTF-16), read into page 0 of a MacroForm and into a
// MacroVarMap. Counts and sizes the file declares are clamped to the record: elements beyond
// its bounds are read and dropped.
//
// One read at a time per object: the catalogue serialises them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "iso/UserMacroForms.h"
#include "macros/MacroForm.h"

class MacroGuiFile {
 public:
  MacroGuiFile();
  virtual ~MacroGuiFile();
  MacroGuiFile(const MacroGuiFile&) = delete;
  MacroGuiFile& operator=(const MacroGuiFile&) = delete;

  void SetLoadImages(bool on) { LoadPictures = on ? 1 : 0; }
  bool GetLoadImages() const { return LoadPictures != 0; }
  // 0 read; -1 no file of G in C:\PLC, cannot be opened or line 1 lacks "#START_FILE#".
  int32_t ReadMacroGuiFile(int32_t g, MacroForm* form, MacroVarMap* map);

  static constexpr int32_t kFreeLabels = 40;

 private:
  bool ReadLine(char* line);
  // The lines of one block up to its end marker: true there, false when the file ended first;
  // `onLine` takes each line before the marker.
  template <class OnLine>
  bool ReadBlock(const char* end, OnLine onLine);
  void ReadHeader(MacroForm* form);
  void ReadElements(MacroForm* form, MacroVarMap* map);
  bool ReadEditField(MacroForm* form, MacroVarMap* map);
  void PlaceElement(MacroForm* form, int32_t type);
  void ApplyTemplate(MacroForm* form);
  bool ReadLineElement(MacroForm* form);
  bool ReadIcon(MacroForm* form, MacroVarMap* map);
  bool ReadTitle(MacroForm* form);
  bool ReadLabel(MacroForm* form);
  bool ReadBigImage(MacroForm* form);
  int32_t SortFreeLabels(MacroForm* form);
  void ReadMacroTexts(int32_t g, MacroForm* form, int32_t freeLabels, const MacroVarMap* map);
  void ApplyText(const PEGCHAR* line, MacroForm* form, int32_t freeLabels, const MacroVarMap* map);

  FILE* File = nullptr;
  int32_t FieldIndex = 0;
  int32_t EditCount = 0;
  int32_t LineIndex = 0;
  int32_t IconIndex = 0;
  int32_t CaptionIndex = 0;
  int32_t AutoIndex = 0;
  uint8_t LoadPictures = 1;
  MacroFormCaption* FreeLabels[kFreeLabels] = {};
  // The current edit element's placement: field box and tag on picture 0.
  std::unique_ptr<MacroForm> Template;
  // Element header state.
  int32_t m_Type = -1;
  int32_t m_PosX = 0, m_PosY = 0, m_CirX = 0, m_CirY = 0;
  bool m_Eof = false;
};
