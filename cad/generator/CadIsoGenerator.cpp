/*
 * Turns the solved elements of profiles and the ISO texts of macros into G-code lines, collects
 * them in the machine's program line buffer and saves that buffer as files. A profile passes
 * through GenerateProfile, which scales, rotates and orders copies of its elements and sets the
 * centre letters and the factor that EmitArc reads. A macro run writes the sub programs first,
 * because their numbers go into the macro texts that the main program then copies. A failed step
 * returns false up the call chain, so a file is not saved from an incomplete contour.
 * ReadDiameterAxes has to run before a profile is generated, since the scaling depends on it.
 */
#include "cad/generator/CadIsoGenerator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/ReplacementFile.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/gui.h"
#include "platform/kernel/files.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/frame/MainFrame.h"

namespace cad {

namespace {

constexpr const char* kProfileFolder = "C:\\ISO\\TORCALL";
constexpr const char* kMacroRoot = "C:\\ISO\\TORCAM";
constexpr int32_t kTitleWarning = 1123;      // "Warning!"
constexpr int32_t kQuestionOverwrite = 468;  // "Overwrite the file"

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The result holds at most 1023 characters; a longer one is cut.
std::string Format(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

double Exchanged(double g23) { return g23 == 2.0 ? 3.0 : 2.0; }

// True for a folder as well as for a file.
bool Exists(const std::string& path) {
  struct _stat status;
  return _stat(path.c_str(), &status) == 0;
}

}  // namespace

void CadIsoGenerator::ReadDiameterAxes() {
  const CadPlane plane = m_Machine.Plane();
  m_Diameter[0] = plane.diameter[0];
  m_Diameter[1] = plane.diameter[1];
}

// Keeps a name to a single path component: "PART.1" passes, while "..", "A\B" and "C:X" do not.
// The cast keeps bytes above 127 from counting as negative and so as control characters.
bool CadIsoGenerator::IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < ' ') return false;
  return true;
}

bool CadIsoGenerator::AddProgramLine(const std::string& text) {
  return m_Machine.AppendProgramLine(text.c_str(), m_Owner);
}

// Works on its own copy of the text. The cast is needed because toupper is undefined for negative
// values other than EOF.
bool CadIsoGenerator::AddUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return AddProgramLine(text);
}

// Moves to the start point of the contour, as a rapid move when the macro has several profiles and
// as a feed move otherwise, for example "G1X10.000000Y5.000000".
bool CadIsoGenerator::Approach(const CadElement& e, char l1, char l2) {
  return AddProgramLine(Format("%s%c%.6f%c%.6f\n", m_SeveralProfiles ? "G0" : "G1", l1, e.GetXI(),
                               l2, e.GetYI()));
}

bool CadIsoGenerator::EmitLine(const CadElement& e, char l1, char l2, bool withG) {
  // The approach is written even for a start element of zero length, so that the contour
  // begins at its start point and not wherever the tool stands.
  if (e.GetIsStartProfile() == 1 && !Approach(e, l1, l2)) return false;
  // A move without length writes nothing and still counts as success, so it does not fail the
  // contour.
  if (e.GetXF() == e.GetXI() && e.GetYF() == e.GetYI()) return true;
  // Without the G word the line holds coordinates alone, and the motion code of an earlier line
  // stays in force.
  return AddProgramLine(Format("%s%c%.6f%c%.6f\n", withG ? "G1" : "", l1, e.GetXF(), l2, e.GetYF()));
}

bool CadIsoGenerator::EmitArc(const CadElement& e, char l1, char l2, bool circle) {
  if (e.GetIsStartProfile() == 1 && !Approach(e, l1, l2)) return false;
  const char* g = e.GetG23() == 2.0 ? "G2" : "G3";
  const bool relative = gen::Bit(gen::ISO_OPTIONS, gen::kIsoCadRelativeCentres);
  // A full circle is written as two halves, as its start and end coincide. With centre (20, 0),
  // radius 5 and factor 1 the first half ends at 15 and the second at 25. GenerateProfile scales
  // the centre but leaves R as it is, which is why the factor is applied here.
  if (circle) {
    // The radius runs along the first plane axis: doubled with it on a diameter axis.
    const double r = e.GetR() * m_Factor1;
    const double j = relative ? e.GetYC() - e.GetYI() : e.GetYC();
    // A relative centre is measured from the start of the half: -r from a start at XC + r, then +r
    // from XC - r, where the second offset is 0.
    if (!AddProgramLine(Format("%s%c%.6f%c%.6f%c%.6f%c%.6f\n", g, l1, e.GetXC() - r, l2,
                               e.GetYC(), m_C1, relative ? -r : e.GetXC(), m_C2, j)))
      return false;
    return AddProgramLine(Format("%s%c%.6f%c%.6f%c%.6f%c%.6f\n", g, l1, e.GetXC() + r, l2,
                                 e.GetYC(), m_C1, relative ? r : e.GetXC(), m_C2,
                                 relative ? e.GetYC() - e.GetYC() : e.GetYC()));
  }
  // Relative centres are counted from the arc's start: start (10, 0) and centre (0, 0) give -10
  // and 0, against 0 and 0 for absolute ones.
  const double i = relative ? e.GetXC() - e.GetXI() : e.GetXC();
  const double j = relative ? e.GetYC() - e.GetYI() : e.GetYC();
  return AddProgramLine(Format("%s%c%.6f%c%.6f%c%.6f%c%.6f\n", g, l1, e.GetXF(), l2, e.GetYF(),
                               m_C1, i, m_C2, j));
}

bool CadIsoGenerator::EmitElement(const CadElement& e, char l1, char l2) {
  // A point that no drawing holds (not finite, or far beyond any machine) is never written.
  for (double v : {e.GetXI(), e.GetYI(), e.GetXF(), e.GetYF(), e.GetXC(), e.GetYC(), e.GetR()})
    if (!std::isfinite(v) || std::fabs(v) > kNotEntered) return false;
  // Chamfers go out without a G word, and connections are written as plain arcs, never as circles.
  // A type not listed fails the whole contour.
  switch (e.GetType()) {
    case kLine:
    case kTangent:
      return EmitLine(e, l1, l2, true);
    case kChamfer:
      return EmitLine(e, l1, l2, false);
    case kArc:
      return EmitArc(e, l1, l2, e.GetIsCircle() == 1);
    case kConnection:
      return EmitArc(e, l1, l2, false);
    default:
      return false;
  }
}

bool CadIsoGenerator::GenerateProfile(char l1, char l2, const CadProfile& profile) {
  const CadPlane plane = m_Machine.Plane();
  m_C1 = static_cast<char>(plane.centre[0]);
  m_C2 = static_cast<char>(plane.centre[1]);
  const int32_t sign1 = plane.direction[0];
  const int32_t sign2 = plane.direction[1];
  // Exactly one reversed axis mirrors the plane, so clockwise and counter-clockwise change places.
  // Two reversed axes amount to a half turn, which keeps the sense of the arcs.
  const bool turn = (sign1 == -1 && sign2 == 1) || (sign1 == 1 && sign2 == -1);
  const double f1 = m_Diameter[0] ? 2.0 : 1.0, f2 = m_Diameter[1] ? 2.0 : 1.0;
  m_Factor1 = f1;

  // Copies are scaled, so the profile itself keeps its values. On a diameter axis the coordinates
  // double: 10 becomes 20.
  std::vector<CadElement> list;
  for (const auto& end : profile.EndElements()) {
    CadElement c;
    end->CopyTo(&c, end->GetId());
    if (turn && (c.GetType() == kArc || c.GetType() == kConnection)) c.SetG23(Exchanged(c.GetG23()));
    c.SetXI(c.GetXI() * f1, 0);
    c.SetYI(c.GetYI() * f2, 0);
    c.SetXF(c.GetXF() * f1, 0);
    c.SetYF(c.GetYF() * f2, 0);
    c.SetXC(c.GetXC() * f1, 0);
    c.SetYC(c.GetYC() * f2, 0);
    // The flags are saved and put back so that scaling a mid point does not change whether it
    // counts as entered.
    const uint8_t xm = c.GetIsSetXM(), ym = c.GetIsSetYM();
    c.SetXM(c.GetXM() * f1);
    c.SetYM(c.GetYM() * f2);
    c.SetIsSetXM(xm);
    c.SetIsSetYM(ym);
    list.push_back(c);
  }
  if (list.empty()) return false;
  // If several elements carry the start flag, the last one is taken. If none does, the first
  // element becomes the start, because the approach move is written for a flagged element.
  size_t start = list.size();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].GetIsStartProfile() == 1) start = i;
  if (start == list.size()) {
    start = 0;
    list[0].SetIsStartProfile(1);
  }
  // The contour is written from its start element on: A B C D with start C becomes C D A B.
  std::rotate(list.begin(), list.begin() + static_cast<long>(start), list.end());

  const std::string name = profile.GetName();
  if (!AddUpper(Format("( start profile %s )\n", name.c_str()))) return false;
  if (!AddProgramLine("G23\n")) return false;
  // Other values write no compensation line, and the same test after the contour decides on the
  // cancelling G40.
  if (m_Compensation == 41 || m_Compensation == 42) {
    if (!AddUpper(Format("G%d\n", m_Compensation))) return false;
  }
  // A failed element fails the contour: a program that skips part of it must not be saved.
  if (m_Piece.GetIsReverse() == 0) {
    for (const CadElement& e : list)
      if (!EmitElement(e, l1, l2)) return false;
  } else {
    // Running backwards exchanges the ends of an element and the sense of its arcs. The start flag
    // moves to the last element, now written first, and is cleared on the others, so the approach
    // appears once: A B C is written C B A with the approach before C.
    for (size_t k = list.size(); k-- > 0;) {
      CadElement e = list[k];
      const double xi = e.GetXI(), yi = e.GetYI();
      e.SetXI(e.GetXF(), 0);
      e.SetYI(e.GetYF(), 0);
      e.SetXF(xi, 0);
      e.SetYF(yi, 0);
      if (e.GetType() == kArc || e.GetType() == kConnection) e.SetG23(Exchanged(e.GetG23()));
      e.SetIsStartProfile(k + 1 == list.size() ? 1 : 0);
      if (!EmitElement(e, l1, l2)) return false;
    }
  }
  if (m_Compensation == 41 || m_Compensation == 42) {
    if (!AddUpper("G40\n")) return false;
  }
  if (!AddProgramLine("G22\n")) return false;
  return AddUpper(Format("( end profile %s )\n", name.c_str()));
}

bool CadIsoGenerator::GenerateRefProfile(const CadProfile& profile) {
  if (m_Piece.Profiles().empty() || profile.EndElements().empty()) return false;
  const CadPlane plane = m_Machine.Plane();
  return GenerateProfile(static_cast<char>(plane.letter[0]), static_cast<char>(plane.letter[1]), profile);
}

// Puts the selected profiles that have solved elements one after another into a single sub program
// ending in M99. Without such a profile result stays false and nothing is saved. The number is cut
// to 100 characters and checked, as it becomes part of the file name.
bool CadIsoGenerator::GenerateProfileProgram() {
  bool result = false;
  for (const auto& node : m_Piece.Nodes()) {
    const CadProfile* p = m_Piece.FindProfile(node->GetIdNode());
    if (!p || p->GetSelected() != 1 || p->EndElements().empty()) continue;
    result = GenerateRefProfile(*p);
    if (!result) return false;
  }
  if (m_ProfileNumber.empty()) return false;
  if (!result || !AddUpper("M99\n")) return false;
  const std::string number = m_ProfileNumber.substr(0, 100);
  if (!IsPlainName("P" + number)) return false;
  const std::string name = "P" + number;
  return SaveProgramLines(kProfileFolder, name.c_str(), nullptr);
}

// True means do not write: the file exists and the user, or the m_AllowOverwrite callback in place
// of the dialog, did not agree. A path that does not exist gives false without a question.
bool CadIsoGenerator::ConfirmOverwrite(const std::string& path) {
  if (!Exists(path)) return false;
  if (m_AllowOverwrite) return !m_AllowOverwrite(path);
  std::wstring extra(path.begin(), path.end());
  auto* dialog = new ConfirmDialog(100, 175, kTitleWarning, kQuestionOverwrite, extra.c_str(),
                                   m_Owner);
  PegThing::Presentation()->Add(dialog);
  // The panel may be closed while the question runs: nothing is then written over.
  PegPresentationManager::Watch owner(m_Owner);
  const SIGNED answer = dialog->Execute();
  if (m_Owner && !owner.Get()) return true;
  if (owner.Get()) g_MainFrame.ShowScreen(owner.Get());
  // 1002 is the one answer that lets the file be replaced.
  return answer != 1002;
}

// A null name saves under the piece's name without a question. With a name, a null ask puts the
// question at each call, while a true flag puts it once and is then cleared, so that later files
// sharing the flag are written without asking. An empty buffer is a failure, and the buffer is not
// cleared here.
bool CadIsoGenerator::SaveProgramLines(const std::string& folder, const char* name, bool* ask) {
  const std::string path = folder + "\\" + (name ? name : m_Piece.GetName());
  if (m_Machine.ProgramLineCount() == 0) return false;
  if (name && (!ask || *ask)) {
    if (ask) *ask = false;
    if (ConfirmOverwrite(path)) return false;
  }
  ReplacementFile out(path.c_str());
  if (!out.Open()) return false;
  for (int32_t i = 0; i < m_Machine.ProgramLineCount(); ++i) {
    const char* line = m_Machine.ProgramLine(i);
    out.Write(line, std::strlen(line));
  }
  return out.Commit() == 1;
}

// Reads the number after the first capital G and drops its decimals: "G163.1112" gives 163.
// Without a G the result is -1.
int32_t CadIsoGenerator::ParseGNumber(const std::string& text) {
  const size_t g = text.find('G');
  if (g == std::string::npos) return -1;
  return static_cast<int32_t>(std::strtod(text.c_str() + g + 1, nullptr));
}

// Replaces what stands between P and the next blank: "G163 P0 Z5" with 10 becomes "G163 P10 Z5". A
// text without a P, or without a blank after it, comes back unchanged.
std::string CadIsoGenerator::SetSubProgramNumber(const std::string& text, int32_t number) {
  const size_t p = text.find('P');
  if (p == std::string::npos) return text;
  const size_t blank = text.find(' ', p);
  if (blank == std::string::npos) return text;
  std::string out = text.substr(0, p + 1) + std::to_string(number) + text.substr(blank);
  if (out.size() > CadMacro::kTextCapacity) out.resize(CadMacro::kTextCapacity);
  return out;
}

std::string CadIsoGenerator::MarkDrillingAtPoints(const std::string& text, int32_t g) {
  const size_t dot = text.find('.');
  if (dot == std::string::npos) return text;
  // Picks the fourth character after the dot, or the fifth for G182: "G181.1113" becomes
  // "G181.1112". A shorter text is left alone.
  const size_t at = dot + (g == 182 ? 5 : 4);
  std::string out = text;
  if (at < out.size()) out[at] = '2';
  return out;
}

// The fourth character after the dot selects the line: 1 writes none, 2 gives G41, 3 gives G42,
// and anything else, a missing one included, gives G40. Returns 1 for a line written, 0 for none
// and -1 for a failure, so "G163.1112" writes G41 and returns 1.
int32_t CadIsoGenerator::EmitCompensation(const std::string& iso) {
  const size_t dot = iso.find('.');
  if (dot == std::string::npos) return 0;
  const char option = dot + 4 < iso.size() ? iso[dot + 4] : '\0';
  const char* line = option == '1' ? nullptr : option == '2' ? "G41\n" : option == '3' ? "G42\n" : "G40\n";
  if (!line) return 0;
  return AddUpper(line) ? 1 : -1;
}

bool CadIsoGenerator::GenerateMacroSubPrograms(const std::string& folder) {
  int32_t number = 10;
  // Shared by the saves below, so that one question covers the whole series of sub programs.
  bool ask = true;
  for (const auto& macro : m_Piece.Macros()) {
    const int32_t g = ParseGNumber(macro->GetIsoText());
    if (macro->GetSelected() != 1 || (g != 163 && g != 164 && g != 272)) continue;
    // Read by Approach, which then uses rapid moves between the profiles.
    m_SeveralProfiles = macro->RefProfiles().size() > 1;
    int32_t compensation = 0;
    if (g == 163) {
      compensation = EmitCompensation(macro->GetIsoText());
      if (compensation < 0) return false;
    }
    for (const auto& ref : macro->RefProfiles()) {
      const CadProfile* p = m_Piece.FindProfile(ref->GetRefIdProfile());
      if (!p || p->EndElements().empty()) continue;
      if (!GenerateRefProfile(*p)) return false;
    }
    if (g == 163 && compensation != 0 && !AddUpper("G40\n")) return false;
    if (!AddUpper("M99\n")) return false;
    const std::string name = std::string("P") + std::to_string(number);
    if (!SaveProgramLines(folder, name.c_str(), &ask)) return false;
    // The buffer must be empty before the next sub program, and after the last one before the main
    // program; otherwise the saved lines would be repeated in the next file.
    m_Machine.ClearProgramLines();
    // The number is stored in the macro, from where GenerateMainProgram takes it into its call. It
    // advances once per saved macro, so 10, 11, 12 follow without gaps.
    macro->SetIsoText(SetSubProgramNumber(macro->GetIsoText(), number).c_str());
    ++number;
  }
  return true;
}

bool CadIsoGenerator::GenerateMainProgram(const std::string& name, const std::string& folder) {
  const CadPlane plane = m_Machine.Plane();
  const char l1 = static_cast<char>(plane.letter[0]);
  const char l2 = static_cast<char>(plane.letter[1]);
  if (!AddUpper(Format("G54 O%d\n", m_Piece.GetOrigin()))) return false;
  if (!AddUpper(Format("G51 %c%0.6f %c%0.6f\n", l1, m_Piece.GetScale(), l2, m_Piece.GetScale())))
    return false;
  if (!AddUpper(Format("G58 %c%0.6f %c%0.6f\n", l1, m_Piece.GetXTranslate(), l2,
                       m_Piece.GetYTranslate())))
    return false;
  if (!AddProgramLine("\n")) return false;
  // The macros follow the order of the piece's nodes; nodes that are not macros, or not selected,
  // are passed over.
  for (const auto& node : m_Piece.Nodes()) {
    CadMacro* macro = m_Piece.FindMacro(node->GetIdNode());
    if (!macro || macro->GetSelected() != 1) continue;
    std::string text = macro->GetIsoText().substr(0, CadMacro::kTextCapacity);
    const int32_t g = ParseGNumber(text);
    // A drilling cycle with profiles is followed by one rapid move to the centre of each profile
    // that consists of a single circle; other profiles are skipped.
    if (g >= 181 && g <= 186 && !macro->RefProfiles().empty()) {
      text = MarkDrillingAtPoints(text, g);
      macro->SetIsoText(text.c_str());
      if (!AddUpper(text)) return false;
      for (const auto& ref : macro->RefProfiles()) {
        const CadProfile* p = m_Piece.FindProfile(ref->GetRefIdProfile());
        if (!p || p->EndElements().size() != 1 || p->EndElements()[0]->GetIsCircle() != 1) continue;
        const CadElement& c = *p->EndElements()[0];
        if (!AddUpper(Format("G0 %c%0.6f %c%0.6f\n", l1, c.GetXC(), l2, c.GetYC()))) return false;
      }
    } else if (!AddUpper(text)) {
      return false;
    }
    // G80 ends the cycle after each macro, so that it does not act on the moves of the next one.
    if (!AddUpper("G80\n") || !AddProgramLine("\n")) return false;
  }
  if (!AddUpper("G58\n") || !AddUpper("G50\n") || !AddUpper("M30\n")) return false;
  bool noAsk = false;  // asked before the run, with the main program's own path
  return SaveProgramLines(folder, name.c_str(), &noAsk);
}

// Puts the main program in a folder of its own name: piece PLATE gives PLATE\PLATE under the macro
// root. Returns false when the name is refused, the path is too long or the user declines to
// overwrite.
bool CadIsoGenerator::PrepareMacroProgramFolder(std::string* name, std::string* folder) {
  const std::string& piece = m_Piece.GetName();
  // The name comes from drawing files that may arrive from outside: it must stay one folder.
  if (!IsPlainName(piece)) return false;
  *folder = std::string(kMacroRoot) + "\\" + piece;
  if (folder->size() > 255) return false;
  // The parent comes first because _mkdir creates one level at a time. The results are not
  // examined, since an existing folder also reports an error; a folder that is truly absent shows
  // when the first file is opened.
  _mkdir(kMacroRoot);
  _mkdir(folder->c_str());
  *name = piece;
  return !ConfirmOverwrite(*folder + "\\" + *name);
}

bool CadIsoGenerator::GenerateMacroPrograms(const std::string& name, const std::string& folder) {
  if (!GenerateMacroSubPrograms(folder)) return false;
  return GenerateMainProgram(name, folder);
}

}  // namespace cad
