// DXF import into the drawing: the chosen layer's lines, arcs and circles, read by the DXF reader
// into a temporary profile, joined end to end into new profiles of the piece; each temporary
// element is taken once, so importing the same layer again adds nothing. What the file holds
// that gives no element is told by kind and number.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>
#include <unordered_map>

#include "cad/CadEditorWindow.h"
#include "cad/dxf/DxfReader.h"
#include "cad/panel/DxfChainIndex.h"
#include "cad/panel/CadMainPanel.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ScreenRegistry.h"

using cad::CadElement;
using cad::CadProfile;

namespace {
constexpr int32_t kTextLoading = 382;
constexpr int32_t kTitleSelectLayer = 1108;
constexpr int32_t kTitleWarning = 1123;
constexpr int32_t kQuestionImportDamaged = 3793;
constexpr int32_t kTextNothingImported = 3794;
constexpr int32_t kTextStoppedInEntity = 3795;
constexpr int32_t kTextStopped = 3796;
constexpr int32_t kTextNotImported = 4150;
constexpr int32_t kTextSomeNotImported = 4151;
constexpr double kJoin = 0.01;

bool Meet(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) <= kJoin && std::fabs(y1 - y2) <= kJoin;
}
bool IsArcWithoutStart(const CadElement& e) {
  return e.GetType() == cad::kArc && !e.GetIsSetXI() && !e.GetIsSetYI();
}
bool EndMeetsStart(const CadElement& a, const CadElement& b) { return Meet(a.GetXF(), a.GetYF(), b.GetXI(), b.GetYI()); }
bool EndMeetsEnd(const CadElement& a, const CadElement& b) { return Meet(a.GetXF(), a.GetYF(), b.GetXF(), b.GetYF()); }
bool StartMeetsEnd(const CadElement& a, const CadElement& b) { return Meet(a.GetXI(), a.GetYI(), b.GetXF(), b.GetYF()); }
bool StartMeetsStart(const CadElement& a, const CadElement& b) { return Meet(a.GetXI(), a.GetYI(), b.GetXI(), b.GetYI()); }
void FlipDirection(CadElement& e) {
  if (e.GetType() == cad::kArc) e.SetG23(e.GetG23() == 2.0 ? 3.0 : 2.0);
}
// What the read left out, as "2 SPLINE, 1 INSERT not imported"; "" when nothing was.
std::wstring LeftOutText(const cad::DxfReader& reader) {
  const std::string kinds = reader.DescribeLeftOut();
  if (kinds.empty()) return L"";
  std::wstring text = PegTextThing::LookupString(kTextNotImported);
  const size_t at = text.find(L"%ls");
  const std::wstring list(kinds.begin(), kinds.end());
  if (at == std::wstring::npos) return list + L" " + text;
  return text.replace(at, 3, list);
}
}  // namespace

void CadMainPanel::ImportDxfFile() {
  const char* path = g_MainFrame.GetFilePath();
  const std::string chosen = path ? path : "";
  if (chosen != m_LastDxfPath || !m_DxfReader) {
    m_DxfReader.reset();
    m_DxfProfile.reset();
    m_LastDxfPath = chosen;
    m_DxfReader = std::make_unique<cad::DxfReader>(chosen.c_str());
    m_DxfProfile = std::make_unique<CadProfile>();
    m_DxfReader->SetTarget(m_DxfProfile.get());
    g_MainFrame.ShowBusyWindow(kTextLoading);
    m_DxfReadWhole = m_DxfReader->DoRead(false);
    g_MainFrame.CloseBusyWindow(this);
  }
  PegPresentationManager::Watch self(this);  // the editor may be closed while the layer list runs
  if (!m_DxfReader->IsFailed() && AcceptDxfRead()) {
    if (m_DxfReader->GetLayerCount() > 0) ImportDxf(*m_DxfProfile);
    if (!self.Get()) return;
    // A whole file's entities that gave no element are told once it is in (a damaged file's
    // with its question).
    const std::wstring leftOut = m_DxfReadWhole && m_DxfReader ? LeftOutText(*m_DxfReader) : L"";
    if (!leftOut.empty()) {
      g_MainFrame.ShowMessageBox(kTitleWarning, kTextSomeNotImported, this, (L"\n" + leftOut).c_str());
      if (!self.Get()) return;
      g_MainFrame.FocusObject(m_Tree);
    }
  }
  if (!self.Get()) return;
  m_Editor->StopDrawing();
  m_Piece->SetTreeCursor(m_Tree->Root());
  m_Piece->OpenTreePath(m_Tree->Root(), *m_Tree);
  SyncCurrentProfile();
  Refresh();
}

// A read that stopped before the file's end: the operator is told where and what was read, and
// chooses whether that part comes in. Declined, the read is forgotten, so the file is read again
// the next time. Nothing read: only the message.
bool CadMainPanel::AcceptDxfRead() {
  if (m_DxfReadWhole) return true;
  const int32_t elements = static_cast<int32_t>(m_DxfProfile->Elements().size());
  const std::string& entity = m_DxfReader->GetFailedEntity();
  wchar_t detail[ConfirmDialog::kTextLimit];
  const int line = static_cast<int>(m_DxfReader->GetFailedLine());
  if (entity.empty())
    std::swprintf(detail, std::size(detail), PegTextThing::LookupString(kTextStopped), line, int(elements),
                  int(m_DxfReader->GetLayerCount()));
  else
    std::swprintf(detail, std::size(detail), PegTextThing::LookupString(kTextStoppedInEntity), line,
                  std::wstring(entity.begin(), entity.end()).c_str(), int(elements), int(m_DxfReader->GetLayerCount()));
  const std::wstring leftOut = LeftOutText(*m_DxfReader);
  const std::wstring extra = L"\n" + std::wstring(detail) + (leftOut.empty() ? L"" : L"\n" + leftOut);
  PegPresentationManager::Watch self(this);
  bool accepted = false;
  if (elements == 0)
    g_MainFrame.ShowMessageBox(kTitleWarning, kTextNothingImported, this, extra.c_str());
  else
    accepted = m_Editor->Confirm(kQuestionImportDamaged, kTitleWarning, extra.c_str());
  if (!self.Get()) return false;
  g_MainFrame.FocusObject(m_Tree);
  if (!accepted) {
    m_DxfReader.reset();
    m_DxfProfile.reset();
    m_LastDxfPath.clear();
  }
  return accepted;
}

void CadMainPanel::ChooseDxfFile() {
  if (g_MainFrame.CheckWindowLimit(this)) return;
  m_Editor->StopDrawing();
  if (screens::LiveCount("program.file_manager") < 2 && !m_FilePickerOpen) {
    m_FilePickerOpen = 1;
    ScreenArgs args;
    args.parent = m_Host;
    args.opener = this;
    args.openFlag = &m_FilePickerOpen;
    args.values[0] = 0;  // the machine's own drive
    args.values[1] = 2;  // choose a file
    args.values[4] = 1;  // the choice comes back here
    args.text = L"C:\\ISO";
    m_FileManager = screens::Open("program.file_manager", args);
  } else if (m_FileManager) {
    g_MainFrame.ShowScreen(m_FileManager);
  }
}

void CadMainPanel::ImportDxf(CadProfile& temporary) {
  // The list dialog takes its entries one per line and writes the chosen one back.
  std::wstring entries;
  for (int32_t i = 0; i < m_DxfReader->GetLayerCount(); ++i) {
    for (const char* c = m_DxfReader->GetLayerName(i); c && *c; ++c) entries += wchar_t(static_cast<unsigned char>(*c));
    entries += L'\n';
  }
  char layer[301] = "";
  ScreenArgs args;
  args.opener = this;
  args.service = layer;
  args.text = entries.c_str();
  args.values[0] = kTitleSelectLayer;
  args.values[1] = 100;
  args.values[2] = 127;
  PegPresentationManager::Watch self(this);  // the editor may be closed while the list runs
  const SIGNED answer = screens::Run("service.select_list", args, this);
  if (!self.Get()) return;
  g_MainFrame.FocusObject(m_Tree);
  if (answer != 1002) return;
  m_Editor->StopDrawing();
  ResetExtents();
  ImportDxfLayer(layer, temporary);
  FitViewToExtents();
}

void CadMainPanel::ImportDxfLayer(const std::string& layer, CadProfile& temporary) {
  std::vector<CadElement*> kept;
  for (const auto& e : temporary.Elements()) {
    if (e->GetLayerName() != layer) continue;
    kept.push_back(e.get());
    if (e->GetIsSetXI() && e->GetIsSetYI()) ExtendExtents(e->GetXI(), e->GetYI());
    if (e->GetIsSetXF() && e->GetIsSetYF()) ExtendExtents(e->GetXF(), e->GetYF());
    if (e->GetIsCircle() && e->GetIsSetXC() && e->GetIsSetYC()) ExtendExtents(e->GetXC(), e->GetYC());
  }
  BuildOpenChains(kept);
  BuildRemainingChains(kept);
}

namespace {
// A copy of a temporary element added to the profile under the next id; the element is taken.
CadElement* TakeInto(cad::CadPiece& piece, CadProfile& profile, CadElement& e) {
  const int32_t id = piece.GetCounterId();
  auto copy = std::make_unique<CadElement>(id, e.GetType());
  e.CopyTo(copy.get(), id);
  e.SetIsSkip(1);
  CadElement* added = copy.get();
  profile.AddElement(std::move(copy), true);
  piece.IncCounterId();
  return added;
}

// The profile's last element turned round, as the chain it ends runs the other way.
void TurnLast(CadProfile& profile) {
  CadElement* last = profile.Elements().back().get();
  CadMainPanel::ReverseElement(*last);
  FlipDirection(*last);
}
}  // namespace

// A new profile, not current, whose chain starts with a selected copy of the element.
CadProfile* CadMainPanel::StartChain(CadElement& e) {
  CadProfile* profile = AddProfile(false);
  TakeInto(*m_Piece, *profile, e)->SetIsSelect(1);
  profile->SetIsEnable(0);
  return profile;
}

namespace {
// The busy window's value for element i of n, set only when it changes.
class ChainProgress {
 public:
  explicit ChainProgress(size_t n) : m_N(n) {}
  void At(size_t i) {
    const auto percent = static_cast<int32_t>(i * 100 / m_N);
    if (percent == m_Shown) return;
    m_Shown = percent;
    g_MainFrame.UpdateBusyWindow(percent);
  }

 private:
  size_t m_N;
  int32_t m_Shown = -1;
};

// The first element, in list order, that meets the current one at its end or (when asked) at its
// start: the candidate the chains take next.
size_t NextCandidate(cad::DxfChainIndex& index, const CadElement& current, bool atStartToo) {
  const size_t atEnd = index.FirstFree(current.GetXF(), current.GetYF());
  if (!atStartToo) return atEnd;
  return std::min(atEnd, index.FirstFree(current.GetXI(), current.GetYI()));
}

// Grows the profile's chain from `current` for at most `rounds` candidates: each is joined at the
// current end or, where it does not meet there, by `otherwise`, the chain's last element then
// turned round; the candidate is taken and becomes the current one.
template <class Otherwise>
void GrowChain(cad::CadPiece& piece, CadProfile& profile, const std::vector<CadElement*>& list,
               cad::DxfChainIndex& index, CadElement* current, size_t rounds, bool atStartEveryRound,
               Otherwise otherwise) {
  for (size_t round = 0; round < rounds; ++round) {
    const size_t next = NextCandidate(index, *current, atStartEveryRound || round == 0);
    if (next == cad::DxfChainIndex::kNone) break;
    CadElement* c = list[next];
    if (!CadMainPanel::JoinAtEnd(*current, *c)) {
      otherwise(*current, *c);
      TurnLast(profile);
    }
    TakeInto(piece, profile, *c);
    index.Take(next);
    current = c;
  }
}
}  // namespace

// Elements with both ends meeting others lie inside a chain or a closed outline and are left to
// the second pass; every other one starts a chain, grown at its free end (or at its start).
void CadMainPanel::BuildOpenChains(const std::vector<CadElement*>& list) {
  if (list.empty()) return;
  const size_t n = list.size();
  cad::DxfChainIndex index(list);
  // Which ends meet another element, taken or not: the same before and during the pass, since
  // an element turns round only once taken and keeps its two ends.
  std::vector<uint8_t> endLinked(n, 0), startLinked(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const CadElement& e = *list[i];
    if (e.GetIsSkip() || IsArcWithoutStart(e) || e.GetIsCircle()) continue;
    endLinked[i] = index.FirstMeeting(e.GetXF(), e.GetYF(), i) != cad::DxfChainIndex::kNone;
    startLinked[i] = index.FirstMeeting(e.GetXI(), e.GetYI(), i) != cad::DxfChainIndex::kNone;
  }
  g_MainFrame.ShowBusyWindow(kTextLoading);
  ChainProgress progress(n);
  for (size_t i = 0; i < n; ++i) {
    progress.At(i);
    CadElement* e = list[i];
    if (e->GetIsSkip() || IsArcWithoutStart(*e) || e->GetIsCircle()) continue;
    if (endLinked[i] && startLinked[i]) continue;
    CadProfile* profile = StartChain(*e);
    index.Take(i);
    const bool lineOrArc = (e->GetType() == cad::kLine || e->GetType() == cad::kArc) && e->GetIsSetXI() && e->GetIsSetYI();
    if (lineOrArc && (endLinked[i] || startLinked[i]))
      GrowChain(*m_Piece, *profile, list, index, e, n, true,
                [](CadElement& current, CadElement& c) { JoinAtStart(current, c); });
    profile->EnsureStartElement();
  }
  g_MainFrame.CloseBusyWindow(this);
}

// Closed outlines and whatever is left: each element not taken starts a chain grown at its end,
// or in its first step at its start, the element then turned round; a circle stands alone.
void CadMainPanel::BuildRemainingChains(const std::vector<CadElement*>& list) {
  if (list.empty()) return;
  const size_t n = list.size();
  cad::DxfChainIndex index(list);
  g_MainFrame.ShowBusyWindow(kTextLoading);
  ChainProgress progress(n);
  for (size_t i = 0; i < n; ++i) {
    progress.At(i);
    CadElement* e = list[i];
    if (!e || e->GetIsSkip()) continue;
    CadProfile* profile = StartChain(*e);
    index.Take(i);
    if (e->GetType() != cad::kLine && e->GetIsCircle()) {
      profile->EnsureStartElement();
      continue;
    }
    GrowChain(*m_Piece, *profile, list, index, e, n - 1, false, [](CadElement& current, CadElement& c) {
      ReverseElement(current);
      JoinAtEnd(current, c);
    });
    profile->EnsureStartElement();
  }
  NameCircleProfiles();
  g_MainFrame.CloseBusyWindow(this);
}

namespace {
// The candidate joins the chain where `asIs` says it meets as it runs, or turned round where
// `turned` says so; an arc whose sense the file did not fix runs counter-clockwise, or clockwise
// once turned.
bool Join(const CadElement& p, CadElement& c, bool (*asIs)(const CadElement&, const CadElement&),
          bool (*turned)(const CadElement&, const CadElement&)) {
  const bool straight = asIs(p, c);
  if (!straight && !turned(p, c)) return false;
  if (!straight) CadMainPanel::ReverseElement(c);
  if (c.GetType() == cad::kArc && !c.GetIsG23Fixed()) c.SetG23(straight ? 3.0 : 2.0);
  return true;
}
}  // namespace

bool CadMainPanel::JoinAtEnd(const CadElement& p, CadElement& c) { return Join(p, c, EndMeetsStart, EndMeetsEnd); }

bool CadMainPanel::JoinAtStart(const CadElement& p, CadElement& c) {
  return Join(p, c, StartMeetsStart, StartMeetsEnd);
}

void CadMainPanel::ReverseElement(CadElement& e) { e.SwapEnds(1); }

void CadMainPanel::ResetExtents() {
  m_ExtXMin = m_ExtYMin = 20000000.0;
  m_ExtXMax = m_ExtYMax = -20000000.0;
}

void CadMainPanel::ExtendExtents(double x, double y) {
  if (x > m_ExtXMax) m_ExtXMax = x;
  if (x < m_ExtXMin) m_ExtXMin = x;
  if (y > m_ExtYMax) m_ExtYMax = y;
  if (y < m_ExtYMin) m_ExtYMin = y;
}

void CadMainPanel::FitViewToExtents() {
  const double cx = (m_ExtXMin + m_ExtXMax) / 2.0, cy = (m_ExtYMin + m_ExtYMax) / 2.0;
  double width = std::fabs(m_ExtXMax - m_ExtXMin), height = std::fabs(m_ExtYMin - m_ExtYMax);
  m_Editor->CentreView(-cx, -cy);
  if (height <= width) {
    for (; width > 800.0; width /= 2.0) m_Editor->ZoomOut();
  } else {
    for (; height > 495.0; height /= 2.0) m_Editor->ZoomOut();
  }
}

void CadMainPanel::NameCircleProfiles() {
  // The profiles and islands by id, as the piece finds them: one walk, not one per item.
  std::unordered_map<int32_t, CadProfile*> byId;
  for (const auto& p : m_Piece->Profiles()) {
    byId.emplace(p->GetId(), p.get());
    for (const auto& island : p->Islands()) byId.emplace(island->GetId(), island.get());
  }
  for (auto& item : m_Tree->Root()->children) {
    const auto found = byId.find(item->id);
    CadProfile* p = found == byId.end() ? nullptr : found->second;
    if (!p || p->Elements().size() != 1 || !p->Elements()[0]->GetIsCircle()) continue;
    char name[301];
    std::snprintf(name, sizeof name, "P (D%5.2f):%d", 2.0 * p->Elements()[0]->GetR(), int(item->id));
    p->SetName(name);
    item->text.assign(name, name + std::strlen(name));
  }
  m_Tree->Invalidate();
}
