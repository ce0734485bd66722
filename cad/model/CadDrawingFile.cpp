/*
 * Saves a CadPiece as a text file of KEY=value lines grouped in marker blocks, and reads such a
 * file back into a piece. Blocks name no parent: elements and islands belong to the profile
 * written before them, island elements to the island before them, under-macros and profile
 * references to the macro before them, so block order carries the structure. Each writer function
 * has a reader that matches the same key spellings, and the two must change together, because an
 * unknown key is skipped without an error. A closing stop marker proves the file whole, and
 * reading fails without it. While loading, the profile elements also widen the extents from which
 * a count of zoom steps can be worked out.
 */
#include "cad/model/CadDrawingFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/ReplacementFile.h"
#include "platform/kernel/files.h"

namespace cad {

namespace {

// --- writing ---------------------------------------------------------------------------------

int Flag(uint8_t v) { return v ? 1 : 0; }

void WriteElement(ReplacementFile& out, const CadElement& e, const char* start, const char* end) {
  out.Printf("%s\n", start);
  out.Printf("ID=%d\nID-FATHER=%d\nTYPE=%d\n", e.GetId(), e.GetIdFather(), e.GetType());
  out.Printf("_A=%.6f\n_CX=%.6f\n_CY=%.6f\n_G2-3=%.6f\n_LX=%.6f\n_LY=%.6f\n_R=%.6f\n", e.GetA(),
             e.GetXC(), e.GetYC(), e.GetG23(), e.GetLX(), e.GetLY(), e.GetR());
  out.Printf("_XF=%.6f\n_XI=%.6f\n_XM=%.6f\n_YF=%.6f\n_YI=%.6f\n_YM=%.6f\n", e.GetXF(),
             e.GetXI(), e.GetXM(), e.GetYF(), e.GetYI(), e.GetYM());
  out.Printf("_SOLUZ-INTER=%d\nIS-SELECT=%d\nIS-START_PROFILE=%d\n", e.GetSoluzInter(),
             Flag(e.GetIsSelect()), Flag(e.GetIsStartProfile()));
  out.Printf("IS-SET-A=%d\nIS-SET-G2-3=%d\nIS-SET-LX=%d\nIS-SET-LY=%d\nIS-SET-R=%d\n",
             Flag(e.GetIsSetA()), Flag(e.GetIsSetG23()), Flag(e.GetIsSetLX()),
             Flag(e.GetIsSetLY()), Flag(e.GetIsSetR()));
  out.Printf("IS-SET-XC=%d\nIS-SET-XF=%d\nIS-SET-XI=%d\nIS-SET-XM=%d\n", Flag(e.GetIsSetXC()),
             Flag(e.GetIsSetXF()), Flag(e.GetIsSetXI()), Flag(e.GetIsSetXM()));
  out.Printf("IS-SET-YC=%d\nIS-SET-YF=%d\nIS-SET-YI=%d\nIS-SET-YM=%d\n", Flag(e.GetIsSetYC()),
             Flag(e.GetIsSetYF()), Flag(e.GetIsSetYI()), Flag(e.GetIsSetYM()));
  out.Printf("IS-CHANGE-SOLUTION=%d\nIS-CIRCLE=%d\n", Flag(e.GetIsChangeSolution()),
             Flag(e.GetIsCircle()));
  out.Printf("%s\n", end);
}

// Used for profiles and islands alike; only the surrounding markers differ.
void WriteProfileKeys(ReplacementFile& out, CadProfile& p) {
  out.Printf("ID=%d\nID-FATHER=%d\nTOOL=%d\n", p.GetId(), p.GetIdFather(), p.GetTool());
  out.Printf("F=%.6f\nOFFSET-ATT=%.6f\nPROLUNGAMENTO=%.6f\nR=%.6f\nS=%.6f\n", p.GetF(),
             p.GetOffsetAtt(), p.GetProlungamento(), p.GetR(), p.GetS());
  // Saving changes the piece in memory too: the enable flag is cleared here and written as 0, so a
  // profile saved by this function loads disabled. This is why the piece and its profiles are
  // passed without const. Macros keep their own flag.
  p.SetIsEnable(0);
  out.Printf("IS-ENABLE=0\nIS-G41=%d\nIS-G42=%d\nIS-TASCA-IRREGOLARE=%d\nVERSO-LAV-STANDARD=%d\n",
             Flag(p.GetIsG41()), Flag(p.GetIsG42()), Flag(p.GetIsTascaIrregolare()),
             Flag(p.GetVersoLavStandard()));
  out.Printf("NAME-PROFILO=%s\nSELECTED=%d\n", p.GetName().c_str(), Flag(p.GetSelected()));
}

void WriteMacro(ReplacementFile& out, const CadMacro& m, const char* start, const char* end) {
  out.Printf("%s\n", start);
  out.Printf("ID=%d\nID-FATHER=%d\nTYPE-MACRO=%f\nIS-ENABLE=%d\n", m.GetId(), m.GetIdFather(),
             m.GetTypeMacro(), Flag(m.GetIsEnable()));
  // The ISO text carries its own line end; one is added only where it lacks it, so that the
  // next key keeps a line of its own.
  const std::string& iso = m.GetIsoText();
  out.Printf("ISO-MACRO=%s%s", iso.c_str(), (iso.empty() || iso.back() != '\n') ? "\n" : "");
  out.Printf("TITLE-MACRO=%s\nSELECTED=%d\n", m.GetTitle().c_str(), Flag(m.GetSelected()));
  out.Printf("%s\n", end);
}

// --- reading ---------------------------------------------------------------------------------

// Reads one whole line, however long, without its line end; false at the end of the file.
bool ReadLine(FILE* in, std::string* line) {
  // Each pass takes at most 1023 characters. A line of 3000 characters arrives as 1023, 1023 and
  // 954 plus the line end, and only the piece holding the line end finishes the line.
  line->clear();
  char buffer[1024];
  bool any = false;
  while (krn::fgets(buffer, sizeof buffer, in)) {
    any = true;
    size_t n = strlen(buffer);
    if (n > 0 && buffer[n - 1] == '\n') {
      line->append(buffer, n - 1);
      return true;
    }
    line->append(buffer, n);
  }
  // A last line without a line end still counts as read. The stop marker is written that way, so
  // returning false here would make every saved file look cut off.
  return any;
}

// The line without its leading and trailing blanks.
std::string Trimmed(const std::string& line) {
  // Carriage return is in the set so that markers also match in files with CR LF line ends.
  const size_t b = line.find_first_not_of(" \t\r");
  // A blank line must leave here, since substr throws when given npos as its start.
  if (b == std::string::npos) return std::string();
  const size_t e = line.find_last_not_of(" \t\r");
  return line.substr(b, e - b + 1);
}

// A key is taken only at the start of its line (after leading blanks), so that a text value
// that holds an earlier key ("R=" in a profile's name) is not misread.
class KeyLine {
 public:
  // Holds a reference to the line, and the value pointer points into its text, so a KeyLine must
  // not outlive the line or be used after the line changes.
  explicit KeyLine(const std::string& line) : m_Line(line) {
    m_Start = m_Line.find_first_not_of(" \t");
    // compare accepts a start equal to the size but throws beyond it; with this value a blank line
    // simply matches no key.
    if (m_Start == std::string::npos) m_Start = m_Line.size();
  }
  bool Is(const char* key) {
    const size_t n = strlen(key);
    // The keys include their equals sign, so "ID=" does not match a line "ID-FATHER=3", and the
    // order of the tests in the readers does not matter. On a match the value starts right behind
    // the sign.
    if (m_Line.compare(m_Start, n, key) != 0) return false;
    m_Value = m_Line.c_str() + m_Start + n;
    return true;
  }
  // Reading stops at the first character that is no digit, and text without a number gives 0.
  int32_t Int() const { return static_cast<int32_t>(strtol(m_Value, nullptr, 10)); }
  double Double() const {
    const double v = strtod(m_Value, nullptr);
    // strtod also accepts words such as "nan" and "inf"; they become 0 so that no such value
    // enters the geometry or the extents.
    return std::isfinite(v) ? v : 0.0;
  }
  // Only the number 1 means set; 2 or -1 reads as not set. The writer turns every nonzero flag
  // into 1 to match.
  uint8_t Flag() const { return Int() == 1 ? 1 : 0; }
  const char* Text() const { return m_Value; }

 private:
  const std::string& m_Line;
  size_t m_Start = 0;
  const char* m_Value = "";
};

// ORG-PIRCE is spelled as the writer spells it. Correcting it in one place would drop the origin,
// and correcting it in both would drop it from files already saved.
void ReadPieceKey(CadPiece& p, KeyLine& k) {
  if (k.Is("COUNTER-ID=")) p.SetCounterId(k.Int());
  else if (k.Is("X-MIN-PIECE=")) p.SetXMin(k.Double());
  else if (k.Is("X-MAX-PIECE=")) p.SetXMax(k.Double());
  else if (k.Is("Y-MIN-PIECE=")) p.SetYMin(k.Double());
  else if (k.Is("Y-MAX-PIECE=")) p.SetYMax(k.Double());
  else if (k.Is("PIECE-NAME=")) p.SetName(k.Text());
  else if (k.Is("ORG-PIRCE=")) p.SetOrigin(k.Int());
  else if (k.Is("SCALE-PIECE=")) p.SetScale(k.Double());
  else if (k.Is("IS_REVERSE=")) p.SetIsReverse(k.Flag());
  else if (k.Is("X-TRANSLATE=")) p.SetXTranslate(k.Double());
  else if (k.Is("Y-TRANSLATE=")) p.SetYTranslate(k.Double());
}

void ReadNodeKey(CadNode& n, KeyLine& k) {
  if (k.Is("ID-NODE=")) n.SetIdNode(k.Int());
  else if (k.Is("ID-REF-PROFILE=")) n.SetIdRefProfile(k.Int());
  else if (k.Is("REF-PROFILE=")) n.SetRefProfile(k.Flag());
}

void ReadProfileKey(CadProfile& p, KeyLine& k) {
  if (k.Is("ID=")) p.SetId(k.Int());
  else if (k.Is("ID-FATHER=")) p.SetIdFather(k.Int());
  else if (k.Is("TOOL=")) p.SetTool(k.Int());
  else if (k.Is("F=")) p.SetF(k.Double());
  else if (k.Is("OFFSET-ATT=")) p.SetOffsetAtt(k.Double());
  else if (k.Is("PROLUNGAMENTO=")) p.SetProlungamento(k.Double());
  else if (k.Is("R=")) p.SetR(k.Double());
  else if (k.Is("S=")) p.SetS(k.Double());
  else if (k.Is("IS-ENABLE=")) p.SetIsEnable(k.Flag());
  else if (k.Is("IS-G41=")) p.SetIsG41(k.Flag());
  else if (k.Is("IS-G42=")) p.SetIsG42(k.Flag());
  else if (k.Is("IS-TASCA-IRREGOLARE=")) p.SetIsTascaIrregolare(k.Flag());
  else if (k.Is("VERSO-LAV-STANDARD=")) p.SetVersoLavStandard(k.Flag());
  else if (k.Is("NAME-PROFILO=")) p.SetName(k.Text());
  else if (k.Is("SELECTED=")) p.SetSelected(k.Flag());
}

// Keys take effect in file order. The writer puts the IS-SET lines after the values, so the stored
// flags are applied last and decide over anything a value setter did to them.
void ReadElementKey(CadElement& e, KeyLine& k) {
  if (k.Is("ID=")) e.SetId(k.Int());
  else if (k.Is("ID-FATHER=")) e.SetIdFather(k.Int());
  else if (k.Is("TYPE=")) e.SetType(k.Int());
  else if (k.Is("_A=")) e.SetA(k.Double());
  else if (k.Is("_CX=")) e.SetXC(k.Double(), 1);
  else if (k.Is("_CY=")) e.SetYC(k.Double(), 1);
  else if (k.Is("_G2-3=")) e.SetG23(k.Double());
  else if (k.Is("_LX=")) e.SetLX(k.Double());
  else if (k.Is("_LY=")) e.SetLY(k.Double());
  else if (k.Is("_R=")) e.SetR(k.Double());
  else if (k.Is("_XF=")) e.SetXF(k.Double(), 1);
  else if (k.Is("_XI=")) e.SetXI(k.Double(), 1);
  else if (k.Is("_XM=")) e.SetXM(k.Double());
  else if (k.Is("_YF=")) e.SetYF(k.Double(), 1);
  else if (k.Is("_YI=")) e.SetYI(k.Double(), 1);
  else if (k.Is("_YM=")) e.SetYM(k.Double());
  else if (k.Is("_SOLUZ-INTER=")) e.SetSoluzInter(k.Int());
  else if (k.Is("IS-SELECT=")) e.SetIsSelect(k.Flag());
  else if (k.Is("IS-START_PROFILE=")) e.SetIsStartProfile(k.Flag());
  else if (k.Is("IS-SET-A=")) e.SetIsSetA(k.Flag());
  else if (k.Is("IS-SET-G2-3=")) e.SetIsSetG23(k.Flag());
  else if (k.Is("IS-SET-LX=")) e.SetIsSetLX(k.Flag());
  else if (k.Is("IS-SET-LY=")) e.SetIsSetLY(k.Flag());
  else if (k.Is("IS-SET-R=")) e.SetIsSetR(k.Flag());
  else if (k.Is("IS-SET-XC=")) e.SetIsSetXC(k.Flag());
  else if (k.Is("IS-SET-XF=")) e.SetIsSetXF(k.Flag());
  else if (k.Is("IS-SET-XI=")) e.SetIsSetXI(k.Flag());
  else if (k.Is("IS-SET-XM=")) e.SetIsSetXM(k.Flag());
  else if (k.Is("IS-SET-YC=")) e.SetIsSetYC(k.Flag());
  else if (k.Is("IS-SET-YF=")) e.SetIsSetYF(k.Flag());
  else if (k.Is("IS-SET-YI=")) e.SetIsSetYI(k.Flag());
  else if (k.Is("IS-SET-YM=")) e.SetIsSetYM(k.Flag());
  else if (k.Is("IS-CHANGE-SOLUTION=")) e.SetIsChangeSolution(k.Flag());
  else if (k.Is("IS-CIRCLE=")) e.SetIsCircle(k.Flag());
}

// ReadLine strips the line end, so it is put back on the ISO text: "G0 X10\n" is written as one
// line and returns as "G0 X10\n". Text saved without a line end comes back with one.
void ReadMacroKey(CadMacro& m, KeyLine& k) {
  if (k.Is("ID=")) m.SetId(k.Int());
  else if (k.Is("ID-FATHER=")) m.SetIdFather(k.Int());
  else if (k.Is("TYPE-MACRO=")) m.SetTypeMacro(k.Double());
  else if (k.Is("IS-ENABLE=")) m.SetIsEnable(k.Flag());
  else if (k.Is("ISO-MACRO=")) m.SetIsoText((std::string(k.Text()) + "\n").c_str());
  else if (k.Is("TITLE-MACRO=")) m.SetTitle(k.Text());
  else if (k.Is("SELECTED=")) m.SetSelected(k.Flag());
}

void ReadRefKey(CadRefProfile& r, KeyLine& k) {
  if (k.Is("REF-ID=")) r.SetRefId(k.Int());
  else if (k.Is("REF-ID-PROFILE=")) r.SetRefIdProfile(k.Int());
  else if (k.Is("REF-ID-FATHER=")) r.SetRefIdFather(k.Int());
}

// Written last and without a line end. Loading ends here, and anything behind it is not looked at.
constexpr const char* kStopFile = "#STOP FILE#";

// Feeds the block's lines to `take` up to its end marker; false at the end of the file.
template <typename Take>
bool ReadBlock(FILE* in, const char* endMarker, Take take) {
  std::string line;
  while (ReadLine(in, &line)) {
    // The end marker is tested before the line is offered as a key. Another block's marker met
    // inside a block matches no key and is passed over, so a lost end marker swallows the
    // following blocks up to the next equal marker or the end of the file.
    if (Trimmed(line) == endMarker) return true;
    KeyLine key(line);
    take(key);
  }
  return false;
}

}  // namespace

// Only coordinates flagged as set count; an unset one would otherwise pull the bounds towards
// whatever value it holds.
void DrawingExtents::Extend(const CadElement& e) {
  auto x = [this](double v) { xMin = std::fmin(xMin, v); xMax = std::fmax(xMax, v); };
  auto y = [this](double v) { yMin = std::fmin(yMin, v); yMax = std::fmax(yMax, v); };
  if (e.GetIsSetXI()) x(e.GetXI());
  if (e.GetIsSetXF()) x(e.GetXF());
  if (e.GetIsSetYI()) y(e.GetYI());
  if (e.GetIsSetYF()) y(e.GetYF());
  // For a circle the centre counts as a further point.
  if (e.GetIsCircle()) {
    if (e.GetIsSetXC()) x(e.GetXC());
    if (e.GetIsSetYC()) y(e.GetYC());
  }
}

// Counts how often the larger side must be halved to come down to its limit, 800 for the width or
// 495 for the height. A drawing 3000 wide and 1000 high goes 3000, 1500, 750 and gives 2; one 600
// wide and 1000 high goes 1000, 500, 250 and also gives 2. Equal sides use the width.
int32_t DrawingExtents::ZoomOutSteps() const {
  double width = std::fabs(xMin - xMax);
  double height = std::fabs(yMin - yMax);
  int32_t steps = 0;
  if (height <= width) {
    // The cap of 64 ends the loop for an infinite size, which halving never makes smaller.
    for (; width > 800.0 && steps < 64; width /= 2.0) ++steps;
  } else {
    for (; height > 495.0 && steps < 64; height /= 2.0) ++steps;
  }
  return steps;
}

// Returns true only when the file could be opened and Commit reports 1. The piece is not const
// because writing a profile clears its enable flag.
bool WriteDrawingFile(CadPiece& piece, const char* path) {
  ReplacementFile out(path);
  if (!out.Open()) return false;
  out.Printf("#START PEZZO#\n");
  out.Printf("COUNTER-ID=%d\n", piece.GetCounterId());
  out.Printf("X-MIN-PIECE=%.6f\nX-MAX-PIECE=%.6f\nY-MIN-PIECE=%.6f\nY-MAX-PIECE=%.6f\n",
             piece.GetXMin(), piece.GetXMax(), piece.GetYMin(), piece.GetYMax());
  out.Printf("PIECE-NAME=%s\nORG-PIRCE=%d\nSCALE-PIECE=%.6f\nIS_REVERSE=%d\n",
             piece.GetName().c_str(), piece.GetOrigin(), piece.GetScale(),
             Flag(piece.GetIsReverse()));
  out.Printf("X-TRANSLATE=%.6f\nY-TRANSLATE=%.6f\n", piece.GetXTranslate(),
             piece.GetYTranslate());
  out.Printf("#END PEZZO#\n");
  for (const auto& n : piece.Nodes()) {
    out.Printf("#START NODE#\nID-NODE=%d\nREF-PROFILE=%d\nID-REF-PROFILE=%d\n#END NODE#\n",
               n->GetIdNode(), Flag(n->GetRefProfile()), n->GetIdRefProfile());
  }
  // The order is binding: a profile's own blocks, then each island followed at once by its
  // elements. The reader attaches each block to the last profile or island it saw, so writing all
  // islands first would give all their elements to the last one.
  for (const auto& p : piece.Profiles()) {
    out.Printf("#START PROFILO#\n");
    WriteProfileKeys(out, *p);
    out.Printf("#END PROFILO#\n");
    for (const auto& e : p->Elements()) WriteElement(out, *e, "#START ELEMENTO#", "#END ELEMENTO#");
    for (const auto& e : p->EndElements())
      WriteElement(out, *e, "#START END ELEMENTO#", "#END END ELEMENTO#");
    for (const auto& island : p->Islands()) {
      out.Printf("#START ISOLA#\n");
      WriteProfileKeys(out, *island);
      out.Printf("#END ISOLA#\n");
      for (const auto& e : island->Elements())
        WriteElement(out, *e, "#START ELEMENTO ISOLA#", "#END ELEMENTO ISOLA#");
      for (const auto& e : island->EndElements())
        WriteElement(out, *e, "#START END ELEMENTO ISOLA#", "#END END ELEMENTO ISOLA#");
    }
  }
  // Under-macros and references must likewise follow their macro before the next macro starts.
  for (const auto& m : piece.Macros()) {
    WriteMacro(out, *m, "#START MACRO#", "#END MACRO#");
    for (const auto& u : m->UnderMacros())
      WriteMacro(out, *u, "#START UNDER MACRO#", "#END UNDER MACRO#");
    for (const auto& r : m->RefProfiles()) {
      out.Printf("#START REF PROFILE#\nREF-ID=%d\nREF-ID-PROFILE=%d\nREF-ID-FATHER=%d\n"
                 "#END REF PROFILE#\n",
                 r->GetRefId(), r->GetRefIdProfile(), r->GetRefIdFather());
    }
  }
  out.Printf("%s", kStopFile);
  return out.Commit() == 1;
}

// Adds to the piece without emptying it first. On false after a successful open, the blocks read
// up to then stay in the piece, so the caller must not take it as unchanged. Both extents and
// anyElement may be null; they are only widened or set to true, so the caller has to initialise
// them.
bool ReadDrawingFile(CadPiece& piece, const char* path, DrawingExtents* extents,
                     bool* anyElement) {
  FILE* in = ReplacementFile::OpenRead(path);
  if (!in) return false;
  CadProfile* lastProfile = nullptr;
  CadProfile* lastIsland = nullptr;
  CadMacro* lastMacro = nullptr;
  bool stopped = false;
  bool complete = true;
  std::string line;
  // Reads one element block and reports through the shared complete flag. The element is returned
  // even if the file ends inside the block; the caller still attaches it, then the loop stops and
  // the load fails.
  auto element = [&](const char* end) -> std::unique_ptr<CadElement> {
    auto e = std::make_unique<CadElement>();
    complete = ReadBlock(in, end, [&](KeyLine& k) { ReadElementKey(*e, k); });
    return e;
  };
  while (complete && ReadLine(in, &line)) {
    const std::string marker = Trimmed(line);
    if (marker == kStopFile) {
      stopped = true;
      break;
    }
    if (marker == "#START PEZZO#") {
      complete = ReadBlock(in, "#END PEZZO#", [&](KeyLine& k) { ReadPieceKey(piece, k); });
    } else if (marker == "#START NODE#") {
      auto node = std::make_unique<CadNode>();
      complete = ReadBlock(in, "#END NODE#", [&](KeyLine& k) { ReadNodeKey(*node, k); });
      piece.AddNode(std::move(node));
    } else if (marker == "#START PROFILO#") {
      // The next profile marker is the first sign that the previous profile has all its elements,
      // so its start element is ensured here. The last profile has no successor and gets the same
      // call after the loop.
      if (lastProfile) lastProfile->EnsureStartElement();
      auto profile = std::make_unique<CadProfile>();
      complete =
          ReadBlock(in, "#END PROFILO#", [&](KeyLine& k) { ReadProfileKey(*profile, k); });
      // The raw pointer is taken before the move, which empties the unique_ptr but leaves the
      // object where it is.
      lastProfile = profile.get();
      // Without this reset, an island element ahead of the new profile's first island would join
      // an island of the previous profile.
      lastIsland = nullptr;
      piece.AddProfile(std::move(profile));
    } else if (marker == "#START ELEMENTO#") {
      auto e = element("#END ELEMENTO#");
      // An element ahead of any profile is read to its end and dropped, and does not touch the
      // extents.
      if (lastProfile) {
        // Must come before the move below, which hands the element over. End elements and island
        // elements do not widen the extents or set anyElement.
        if (extents) extents->Extend(*e);
        if (anyElement) *anyElement = true;
        lastProfile->AddElement(std::move(e), true);
      }
    } else if (marker == "#START END ELEMENTO#") {
      auto e = element("#END END ELEMENTO#");
      if (lastProfile) lastProfile->AddEndElement(std::move(e));
    } else if (marker == "#START ISOLA#") {
      auto island = std::make_unique<CadProfile>();
      complete = ReadBlock(in, "#END ISOLA#", [&](KeyLine& k) { ReadProfileKey(*island, k); });
      if (lastProfile) {
        lastIsland = island.get();
        lastProfile->AddIsland(std::move(island));
      }
    } else if (marker == "#START ELEMENTO ISOLA#") {
      auto e = element("#END ELEMENTO ISOLA#");
      if (lastIsland) lastIsland->AddElement(std::move(e), false);
    } else if (marker == "#START END ELEMENTO ISOLA#") {
      auto e = element("#END END ELEMENTO ISOLA#");
      if (lastIsland) lastIsland->AddEndElement(std::move(e));
    } else if (marker == "#START MACRO#") {
      auto macro = std::make_unique<CadMacro>();
      complete = ReadBlock(in, "#END MACRO#", [&](KeyLine& k) { ReadMacroKey(*macro, k); });
      lastMacro = macro.get();
      piece.AddMacro(std::move(macro));
    } else if (marker == "#START UNDER MACRO#") {
      auto macro = std::make_unique<CadMacro>();
      complete =
          ReadBlock(in, "#END UNDER MACRO#", [&](KeyLine& k) { ReadMacroKey(*macro, k); });
      // An under-macro or reference with no macro before it is dropped, and the load goes on.
      if (lastMacro) lastMacro->AddUnderMacro(std::move(macro));
    } else if (marker == "#START REF PROFILE#") {
      auto ref = std::make_unique<CadRefProfile>();
      complete = ReadBlock(in, "#END REF PROFILE#", [&](KeyLine& k) { ReadRefKey(*ref, k); });
      if (lastMacro) lastMacro->AddRefProfile(std::move(ref));
    }
  }
  fclose(in);
  // Reached without the stop marker when the file ends early, between blocks or inside one; both
  // count as failure.
  if (!stopped) return false;
  if (lastProfile) lastProfile->EnsureStartElement();
  return true;
}

}  // namespace cad
