/*
 * Carries out the changes to the drawing: it builds, finds, reorders and removes profiles,
 * islands, elements, macros, links and nodes by id. Owners hold their children through unique_ptr
 * in deques, and the shared list helpers hand out raw pointers that stay usable until the entry is
 * erased. A profile keeps its entered elements and their working copies in step, so a change to
 * one list is repeated in the other. The piece searches from its own lists down into profiles and
 * macros and takes the first match, which relies on ids being unique across the model. Removing a
 * profile also drops links to it and records labels for the tree.
 */
#include "cad/model/CadModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/gui/gui.h"

namespace cad {

namespace {

constexpr int32_t kTextIsland = 426;  // "Island"

// At most `capacity` characters are looked at, so the text need not be terminated within that
// length. Null gives an empty string.
std::string Cut(const char* text, size_t capacity) {
  if (!text) return std::string();
  return std::string(text, strnlen(text, capacity));
}

// Swaps the entry that `match` finds with its neighbour before (up) or after it.
template <typename List, typename Match>
bool MoveInList(List& list, Match match, bool up) {
  // Only the owning pointers change places, so pointers to the objects stay valid. Moving c up in
  // [a, b, c] gives [a, c, b]; the first entry cannot go up nor the last one down, and both cases
  // return false.
  auto it = std::find_if(list.begin(), list.end(), match);
  if (it == list.end()) return false;
  if (up) {
    if (it == list.begin()) return false;
    std::iter_swap(it, std::prev(it));
  } else {
    if (std::next(it) == list.end()) return false;
    std::iter_swap(it, std::next(it));
  }
  return true;
}

// Puts the item at the front or the back of its list; the item as it stands there.
template <typename T>
T* PutInList(std::deque<std::unique_ptr<T>>& list, std::unique_ptr<T> item, bool atFront) {
  // Taken before the move, since `item` is null afterwards.
  T* raw = item.get();
  if (atFront)
    list.push_front(std::move(item));
  else
    list.push_back(std::move(item));
  return raw;
}

// The entry that `match` finds; nullptr when there is none.
template <typename List, typename Match>
auto FindInList(const List& list, Match match) -> decltype(list.front().get()) {
  // The return type mentions list.front() without evaluating it, so an empty list is allowed and
  // gives nullptr.
  auto it = std::find_if(list.begin(), list.end(), match);
  return it == list.end() ? nullptr : it->get();
}

// The matches of an entry by its id, its ref id, its node id.
auto IdIs(int32_t id) {
  // The id is captured by value because the matcher outlives this call. The generic parameter lets
  // one matcher serve elements, profiles and macros.
  return [id](const auto& p) { return p->GetId() == id; };
}
auto RefIdIs(int32_t refId) {
  return [refId](const auto& r) { return r->GetRefId() == refId; };
}
auto NodeIdIs(int32_t id) {
  return [id](const auto& n) { return n->GetIdNode() == id; };
}

// Erases the entry that `match` finds; false when there is none.
template <typename List, typename Match>
bool EraseFromList(List& list, Match match) {
  auto it = std::find_if(list.begin(), list.end(), match);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
CadElement::CadElement() : m_Id(-1), m_Type(-1) {}

CadElement::CadElement(int32_t id, int32_t type) : m_Id(id), m_Type(type) {}

void CadElement::SetLayerName(const char* text) {
  if (!text || !*text) return;
  m_LayerName = Cut(text, 1023);
}

// Assigning the whole object would overwrite the target's layer name, so that name is set aside
// first and put back afterwards. The father id and all flags are copied along.
void CadElement::CopyTo(CadElement* target, int32_t newId) const {
  std::string layer = std::move(target->m_LayerName);
  *target = *this;
  target->m_Id = newId;
  target->m_LayerName = std::move(layer);
}

// ---------------------------------------------------------------------------------------------
CadProfile::CadProfile() = default;

// The id becomes part of the name: "Island" with id 7 is stored as "Island:7". SetName then limits
// the whole text to kNameCapacity characters.
CadProfile::CadProfile(int32_t id, const char* name) : m_Id(id) {
  char text[512];
  snprintf(text, sizeof text, "%s:%d", name ? name : "", id);
  SetName(text);
}

void CadProfile::SetName(const char* text) { m_Name = Cut(text, kNameCapacity); }

CadElement* CadProfile::NewElement(int32_t id, int32_t type) {
  auto element = std::make_unique<CadElement>(id, type);
  CadElement* raw = element.get();
  AddElement(std::move(element), false);
  return raw;
}

// The working copy receives only the id and type here; coordinates set on the element, before or
// after, are not carried over. An element from NewElement is not yet a circle at this point, so
// the first one always gets the start mark.
void CadProfile::AddElement(std::unique_ptr<CadElement> element, bool fromFile) {
  if (!element) return;
  if (!fromFile && !element->GetIsCircle() && m_Elements.empty())
    element->SetIsStartProfile(1);
  // Must come before the move below, which leaves `element` null.
  m_Solved.emplace_back(element->GetId(), element->GetType());
  m_Elements.push_back(std::move(element));
}

// With k = 2, [a, b, c, d, e] becomes [c, d, e, a, b]. A k of 0 or past the last element changes
// nothing.
void CadProfile::RotateElements(size_t k) {
  if (k == 0 || k >= m_Elements.size()) return;
  std::rotate(m_Elements.begin(), m_Elements.begin() + std::ptrdiff_t(k), m_Elements.end());
  // The working list can be changed from outside through Solved(), so its own length is checked
  // before rotating.
  if (k < m_Solved.size())
    std::rotate(m_Solved.begin(), m_Solved.begin() + std::ptrdiff_t(k), m_Solved.end());
}

void CadProfile::ReverseElementOrder() {
  std::reverse(m_Elements.begin(), m_Elements.end());
  std::reverse(m_Solved.begin(), m_Solved.end());
}

// Unlike AddElement, this never sets the start mark. The working copies are held by value, so
// references into Solved() must not be kept across the insertion.
CadElement* CadProfile::InsertElementAfter(size_t position, int32_t id, int32_t type) {
  if (position >= m_Elements.size()) return nullptr;
  const int32_t afterId = m_Elements[position]->GetId();
  auto element = std::make_unique<CadElement>(id, type);
  CadElement* raw = element.get();
  m_Elements.insert(m_Elements.begin() + static_cast<long>(position) + 1, std::move(element));
  // The neighbour is looked up by id rather than by position, so the new copy follows the right
  // one even if the lists differ. If the neighbour has no copy, the new one goes to the end.
  const int32_t solved = IndexOfSolved(afterId);
  const auto where = solved < 0 ? m_Solved.end() : m_Solved.begin() + solved + 1;
  m_Solved.insert(where, CadElement(id, type));
  return raw;
}

int32_t CadProfile::IndexOfSolved(int32_t id) const {
  for (size_t i = 0; i < m_Solved.size(); ++i)
    if (m_Solved[i].GetId() == id) return static_cast<int32_t>(i);
  return -1;
}

CadElement* CadProfile::FindElement(int32_t id) const { return FindInList(m_Elements, IdIs(id)); }

// Succeeds even when the element has no working copy. A start mark leaves with its element;
// EnsureStartElement can then give it to another.
bool CadProfile::RemoveElement(int32_t id) {
  if (!EraseFromList(m_Elements, IdIs(id))) return false;
  const int32_t solved = IndexOfSolved(id);
  if (solved >= 0) m_Solved.erase(m_Solved.begin() + solved);
  return true;
}

// The first pass covers the whole list, so a mark on a later element is kept instead of a second
// one being set. A contour made only of circles gets no mark.
void CadProfile::EnsureStartElement() {
  for (const auto& e : m_Elements)
    if (e->GetIsStartProfile() == 1) return;
  for (const auto& e : m_Elements) {
    if (!e->GetIsCircle()) {
      e->SetIsStartProfile(1);
      return;
    }
  }
}

void CadProfile::AddEndElement(std::unique_ptr<CadElement> element) {
  if (element) m_EndElements.push_back(std::move(element));
}

// The finished contour and the islands are left alone; they have their own delete methods.
void CadProfile::DeleteAllElements() {
  m_Elements.clear();
  m_Solved.clear();
}

CadProfile* CadProfile::NewIsland(int32_t id) {
  std::string name;
  // Only the low byte of each character is kept, so characters above 255 are not preserved. If the
  // lookup gives null the name stays empty, and the constructor still adds ":" and the id.
  for (const PEGCHAR* c = PegTextThing::LookupString(kTextIsland); c && *c; ++c)
    name += static_cast<char>(*c & 0xFF);
  auto island = std::make_unique<CadProfile>(id, name.c_str());
  island->SetIsTascaIrregolare(1);
  island->SetIdFather(m_Id);
  return PutInList(m_Islands, std::move(island), false);
}

void CadProfile::AddIsland(std::unique_ptr<CadProfile> island) {
  if (island) m_Islands.push_back(std::move(island));
}

// The profile itself counts as a match, which is what lets CadPiece::FindProfile cover profiles
// and islands with one call. Islands of islands are not searched.
CadProfile* CadProfile::FindIsland(int32_t id) {
  return m_Id == id ? this : FindInList(m_Islands, IdIs(id));
}

bool CadProfile::RemoveIsland(int32_t id) {
  return EraseFromList(m_Islands, IdIs(id));
}

bool CadProfile::MoveIsland(int32_t id, bool up) { return MoveInList(m_Islands, IdIs(id), up); }

// ---------------------------------------------------------------------------------------------
CadMacro::CadMacro(int32_t id, const char* title) : m_Id(id) { SetTitle(title); }

void CadMacro::SetIsoText(const char* text) {
  if (!text) text = "";
  std::string stored(text);
  if (stored.size() > kTextCapacity) {
    stored.resize(kTextCapacity - 1);
    stored.push_back('\n');
  }
  m_IsoText = std::move(stored);
  // The search runs on the stored, possibly cut text. For "N10 G81 X5" strtod starts after the G,
  // stops at the space and gives 81; without a "G" the former type stays, and a "G" with no number
  // after it gives 0.
  const size_t g = m_IsoText.find('G');
  if (g != std::string::npos) m_TypeMacro = strtod(m_IsoText.c_str() + g + 1, nullptr);
}

void CadMacro::SetTitle(const char* text) { m_Title = Cut(text, kTextCapacity); }

CadMacro* CadMacro::NewUnderMacro(int32_t id, const char* title) {
  return PutInList(m_UnderMacros, std::make_unique<CadMacro>(id, title), false);
}

void CadMacro::AddUnderMacro(std::unique_ptr<CadMacro> macro) {
  if (macro) m_UnderMacros.push_back(std::move(macro));
}

CadMacro* CadMacro::FindUnderMacro(int32_t id) const { return FindInList(m_UnderMacros, IdIs(id)); }

bool CadMacro::RemoveUnderMacro(int32_t id) {
  return EraseFromList(m_UnderMacros, IdIs(id));
}

CadRefProfile* CadMacro::NewRefProfile(int32_t refId, int32_t profileId, int32_t fatherId) {
  return PutInList(m_RefProfiles, std::make_unique<CadRefProfile>(refId, profileId, fatherId), false);
}

void CadMacro::AddRefProfile(std::unique_ptr<CadRefProfile> ref) {
  if (ref) m_RefProfiles.push_back(std::move(ref));
}

CadRefProfile* CadMacro::FindRefProfile(int32_t refId) const {
  return FindInList(m_RefProfiles, RefIdIs(refId));
}

bool CadMacro::RemoveRefProfile(int32_t refId) {
  return EraseFromList(m_RefProfiles, RefIdIs(refId));
}

// Erasing yields the iterator of the next entry, so the loop advances by itself only when nothing
// was erased. `labels` may be null; otherwise the label is built before the link is destroyed,
// such as "7:15" for profile 7 and ref id 15.
bool CadMacro::RemoveRefProfileOfProfile(int32_t profileId, std::vector<std::string>* labels) {
  bool removed = false;
  for (auto it = m_RefProfiles.begin(); it != m_RefProfiles.end();) {
    if ((*it)->GetRefIdProfile() == profileId) {
      if (labels)
        labels->push_back(std::to_string((*it)->GetRefIdProfile()) + ":" +
                          std::to_string((*it)->GetRefId()));
      it = m_RefProfiles.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  return removed;
}

bool CadMacro::MoveUnderMacro(int32_t id, bool up) {
  // Once a sub-macro has the id, its result is final: at the edge of its list it returns false and
  // no ref profile is tried.
  if (FindUnderMacro(id)) return MoveInList(m_UnderMacros, IdIs(id), up);
  return MoveRefProfile(id, up);
}

bool CadMacro::MoveRefProfile(int32_t refId, bool up) {
  return MoveInList(m_RefProfiles, RefIdIs(refId), up);
}

// ---------------------------------------------------------------------------------------------
void CadPiece::SetName(const char* text) { m_Name = Cut(text, kNameCapacity); }

CadProfile* CadPiece::NewProfile(const char* name, int32_t id) {
  return PutInList(m_Profiles, std::make_unique<CadProfile>(id, name), false);
}

CadMacro* CadPiece::NewMacro(const char* title, int32_t id, bool atFront) {
  return PutInList(m_Macros, std::make_unique<CadMacro>(id, title), atFront);
}

void CadPiece::AddProfile(std::unique_ptr<CadProfile> profile) {
  if (profile) m_Profiles.push_back(std::move(profile));
}

void CadPiece::AddMacro(std::unique_ptr<CadMacro> macro) {
  if (macro) m_Macros.push_back(std::move(macro));
}

void CadPiece::AddMacroFront(std::unique_ptr<CadMacro> macro) {
  if (macro) m_Macros.push_front(std::move(macro));
}

CadNode* CadPiece::NewNode(int32_t id, bool atFront) {
  return PutInList(m_Nodes, std::make_unique<CadNode>(id), atFront);
}

void CadPiece::AddNode(std::unique_ptr<CadNode> node) {
  if (node) m_Nodes.push_back(std::move(node));
}

void CadPiece::AddNodeFront(std::unique_ptr<CadNode> node) {
  if (node) m_Nodes.push_front(std::move(node));
}

CadProfile* CadPiece::FindProfile(int32_t id) const {
  for (const auto& p : m_Profiles)
    if (CadProfile* found = p->FindIsland(id)) return found;
  return nullptr;
}

// Each macro is checked together with its direct sub-macros before the next macro; deeper levels
// are not searched.
CadMacro* CadPiece::FindMacro(int32_t id) const {
  for (const auto& m : m_Macros) {
    if (m->GetId() == id) return m.get();
    if (CadMacro* under = m->FindUnderMacro(id)) return under;
  }
  return nullptr;
}

bool CadPiece::HasNode(int32_t id) const {
  return std::any_of(m_Nodes.begin(), m_Nodes.end(), NodeIdIs(id));
}

// The id may name a profile, or an element or island directly inside one. The machining order is
// untouched, so a node with this id needs its own RemoveNode call.
bool CadPiece::RemoveProfile(int32_t id) {
  for (auto it = m_Profiles.begin(); it != m_Profiles.end(); ++it) {
    CadProfile& profile = **it;
    if (profile.GetId() == id) {
      // The name is copied before the erase, after which `profile` dangles. assign also discards
      // the labels of an earlier removal, so the links below are appended to a fresh list.
      m_LastRemoved.assign(1, profile.GetName());
      m_Profiles.erase(it);
      // Every macro that machined it loses its link, not only the first one found.
      for (const auto& m : m_Macros) m->RemoveRefProfileOfProfile(id, &m_LastRemoved);
      return true;
    }
    if (profile.RemoveElement(id) || profile.RemoveIsland(id)) return true;
  }
  return false;
}

// Within each macro the id is tried as the macro, a sub-macro, a ref id and finally a profile id.
// In that last case only the first macro linked to the profile loses its links.
bool CadPiece::RemoveMacro(int32_t id) {
  for (auto it = m_Macros.begin(); it != m_Macros.end(); ++it) {
    CadMacro& macro = **it;
    if (macro.GetId() == id) {
      m_Macros.erase(it);
      return true;
    }
    if (macro.RemoveUnderMacro(id) || macro.RemoveRefProfile(id)) return true;
    // Collected locally so that m_LastRemoved keeps its content when this macro has no such link.
    std::vector<std::string> labels;
    if (macro.RemoveRefProfileOfProfile(id, &labels)) {
      m_LastRemoved = std::move(labels);
      return true;
    }
  }
  return false;
}

bool CadPiece::RemoveNode(int32_t id) {
  return EraseFromList(m_Nodes, NodeIdIs(id));
}

bool CadPiece::MoveNode(int32_t id, bool up) { return MoveInList(m_Nodes, NodeIdIs(id), up); }

// A false result means either unknown or already at the edge, so the search simply goes on; unique
// ids keep another list from matching by chance.
bool CadPiece::MoveItem(int32_t id, bool up) {
  for (const auto& p : m_Profiles)
    if (p->MoveIsland(id, up)) return true;
  for (const auto& m : m_Macros)
    if (m->MoveUnderMacro(id, up)) return true;
  return false;
}

int32_t CadPiece::CountSelectedProfiles() const {
  return static_cast<int32_t>(std::count_if(m_Profiles.begin(), m_Profiles.end(),
                                            [](const auto& p) { return p->GetSelected() == 1; }));
}

int32_t CadPiece::CountSelectedMacros() const {
  return static_cast<int32_t>(std::count_if(m_Macros.begin(), m_Macros.end(),
                                            [](const auto& m) { return m->GetSelected() == 1; }));
}

// Each link also gets its item under the tree cursor (the macro's item), so that the tree shows
// what the macro machines at once.
bool CadPiece::AddRefProfiles(CadMacro* macro, int32_t profileId, int32_t fatherId) {
  if (!macro) return false;
  // The tree item and the link must share one ref id, so the counter advances only after both are
  // made. With the counter at 20, linking profile 7 gives the item "7:20" and leaves the counter
  // at 21.
  auto link = [&](int32_t id) {
    AddRefTreeItem(m_CounterId, id, kIconProfile);
    macro->NewRefProfile(m_CounterId, id, fatherId);
    IncCounterId();
  };
  // A profile named explicitly is linked whether or not it is selected, and FindProfile accepts an
  // island's id too.
  if (profileId != -1) {
    if (!FindProfile(profileId)) return false;
    link(profileId);
    return true;
  }
  bool added = false;
  for (const auto& node : m_Nodes) {
    CadProfile* profile = FindProfile(node->GetIdNode());
    // Nodes whose id belongs to no profile are passed over, as are unselected profiles.
    if (!profile || profile->GetSelected() != 1) continue;
    link(profile->GetId());
    added = true;
  }
  return added;
}

std::string CadPiece::TreeLabel(const std::string& name, int32_t id) {
  // Stored names may already end in ":" and an id, so that part is dropped to avoid showing it
  // twice; without a ":" the whole name is taken. "LongContourNumber1:5" with id 5 has 18
  // characters before the colon and becomes "LongContourN...:5", while a name of exactly 16 stays
  // whole.
  std::string text = name.substr(0, name.find(':'));
  if (text.size() > 16) text = text.substr(0, 12) + "...";
  return text + ":" + std::to_string(id);
}

}  // namespace cad
