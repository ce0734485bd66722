// ISO programs from a CAD drawing: the contours of the selected profiles as one sub-program in
// C:\ISO\TORCALL, and the selected contour macros as sub-programs P10, P11 ... with a main program
// in C:\ISO\TORCAM\<piece name>. Lines go through the main frame's program-line buffer and are
// saved through ReplacementFile, so a failed save leaves the old program whole. The plane, its
// axis settings and the program lines are the CadMachine's. Runs on the GUI thread while the
// editor's drawing thread is stopped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cad/CadMachine.h"
#include "cad/model/CadModel.h"

class PegThing;

namespace cad {

class CadIsoGenerator {
 public:
  CadIsoGenerator(CadPiece& piece, CadMachine& machine) : m_Piece(piece), m_Machine(machine) {}

  // Settings (the main panel sets them before a run).
  std::string m_ProfileNumber;  // empty: the lines stay in the buffer, no file
  int32_t m_Compensation = 40;  // 40, 41 or 42
  bool m_SeveralProfiles = false;
  bool m_Diameter[2] = {false, false};
  // The screen the questions and messages return to.
  PegThing* m_Owner = nullptr;
  // Asked when a program would replace an existing file: true to overwrite. Null: the
  // confirmation dialog ("Overwrite the file").
  std::function<bool(const std::string& path)> m_AllowOverwrite;

  // The diameter flags of the plane's axes (axis parameter 56 of their machine axes).
  void ReadDiameterAxes();

  bool GenerateProfileProgram();
  // Folder C:\ISO\TORCAM\<piece name> (created) and the main program's name; false when the
  // piece name is not one plain path component or the main program may not be replaced.
  bool PrepareMacroProgramFolder(std::string* name, std::string* folder);
  bool GenerateMacroPrograms(const std::string& name, const std::string& folder);
  bool GenerateMacroSubPrograms(const std::string& folder);
  bool GenerateMainProgram(const std::string& name, const std::string& folder);

  bool GenerateProfile(char l1, char l2, const CadProfile& profile);
  bool GenerateRefProfile(const CadProfile& profile);
  bool EmitElement(const CadElement& e, char l1, char l2);
  bool AddProgramLine(const std::string& text);
  // name null: the piece name. ask: when given, only asks while set (and clears it).
  bool SaveProgramLines(const std::string& folder, const char* name, bool* ask);
  // True means abort.
  bool ConfirmOverwrite(const std::string& path);

  static int32_t ParseGNumber(const std::string& text);
  // The number behind the first "P" up to the next blank replaced by the sub-program number.
  static std::string SetSubProgramNumber(const std::string& text, int32_t number);
  static std::string MarkDrillingAtPoints(const std::string& text, int32_t g);
  // A piece or program name that may stand as one folder or file of the machine's drive.
  static bool IsPlainName(const std::string& name);

 private:
  bool EmitLine(const CadElement& e, char l1, char l2, bool withG);
  bool EmitArc(const CadElement& e, char l1, char l2, bool circle);
  bool Approach(const CadElement& e, char l1, char l2);
  // 0 nothing written, 1 written, -1 the line could not be added.
  int32_t EmitCompensation(const std::string& iso);
  bool AddUpper(std::string text);

  CadPiece& m_Piece;
  CadMachine& m_Machine;
  char m_C1 = 'I', m_C2 = 'J';
  double m_Factor1 = 1.0;  // the first plane axis's diameter factor, for circle radii
};

}  // namespace cad
