// The drawing held by the CAD editor: a piece with its profiles and islands, their elements,
// the machining macros with their sub-macros and the profiles they machine, and the machining
// order. All objects share one id space handed out by the piece's counter; -1 means "none".
// The model has no lock: the editor stops its drawing thread around every change.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct TreeItem;
class TreeView;

namespace cad {

// Stands for a value the operator has not entered.
constexpr double kNotEntered = 1000000000.0;

enum ElementType : int32_t { kLine = 1, kArc = 2, kConnection = 3, kChamfer = 4, kTangent = 5 };

class CadElement {
 public:
  CadElement();
  CadElement(int32_t id, int32_t type);
  virtual ~CadElement() = default;

  int32_t GetId() const { return m_Id; }
  void SetId(int32_t v) { m_Id = v; }
  int32_t GetIdFather() const { return m_IdFather; }
  void SetIdFather(int32_t v) { m_IdFather = v; }
  int32_t GetType() const { return m_Type; }
  void SetType(int32_t v) { m_Type = v; }

  // Values with their given flags: XI..YC take the flag to raise (1) or leave alone (0); the
  // others always raise theirs.
  double GetXI() const { return m_XI; }
  double GetYI() const { return m_YI; }
  double GetXF() const { return m_XF; }
  double GetYF() const { return m_YF; }
  double GetXM() const { return m_XM; }
  double GetYM() const { return m_YM; }
  double GetXC() const { return m_XC; }
  double GetYC() const { return m_YC; }
  double GetR() const { return m_R; }
  double GetG23() const { return m_G23; }
  double GetA() const { return m_A; }
  double GetLX() const { return m_LX; }
  double GetLY() const { return m_LY; }
  void SetXI(double v, int32_t raise) { m_XI = v; if (raise) m_IsSetXI = 1; }
  void SetYI(double v, int32_t raise) { m_YI = v; if (raise) m_IsSetYI = 1; }
  void SetXF(double v, int32_t raise) { m_XF = v; if (raise) m_IsSetXF = 1; }
  void SetYF(double v, int32_t raise) { m_YF = v; if (raise) m_IsSetYF = 1; }
  // Start and end exchanged; raise marks both given, 0 leaves the given flags as they are.
  void SwapEnds(int32_t raise) {
    const double xi = m_XI, yi = m_YI;
    SetXI(m_XF, raise);
    SetYI(m_YF, raise);
    SetXF(xi, raise);
    SetYF(yi, raise);
  }
  void SetXC(double v, int32_t raise) { m_XC = v; if (raise) m_IsSetXC = 1; }
  void SetYC(double v, int32_t raise) { m_YC = v; if (raise) m_IsSetYC = 1; }
  void SetXM(double v) { m_XM = v; m_IsSetXM = 1; }
  void SetYM(double v) { m_YM = v; m_IsSetYM = 1; }
  void SetR(double v) { m_R = v; m_IsSetR = 1; }
  void SetG23(double v) { m_G23 = v; m_IsSetG23 = 1; }
  void SetA(double v) { m_A = v; m_IsSetA = 1; }
  void SetLX(double v) { m_LX = v; m_IsSetLX = 1; }
  void SetLY(double v) { m_LY = v; m_IsSetLY = 1; }

  uint8_t GetIsSetXI() const { return m_IsSetXI; }
  uint8_t GetIsSetYI() const { return m_IsSetYI; }
  uint8_t GetIsSetXF() const { return m_IsSetXF; }
  uint8_t GetIsSetYF() const { return m_IsSetYF; }
  uint8_t GetIsSetXM() const { return m_IsSetXM; }
  uint8_t GetIsSetYM() const { return m_IsSetYM; }
  uint8_t GetIsSetXC() const { return m_IsSetXC; }
  uint8_t GetIsSetYC() const { return m_IsSetYC; }
  uint8_t GetIsSetR() const { return m_IsSetR; }
  uint8_t GetIsSetG23() const { return m_IsSetG23; }
  uint8_t GetIsSetA() const { return m_IsSetA; }
  uint8_t GetIsSetLX() const { return m_IsSetLX; }
  uint8_t GetIsSetLY() const { return m_IsSetLY; }
  void SetIsSetXI(uint8_t v) { m_IsSetXI = v; }
  void SetIsSetYI(uint8_t v) { m_IsSetYI = v; }
  void SetIsSetXF(uint8_t v) { m_IsSetXF = v; }
  void SetIsSetYF(uint8_t v) { m_IsSetYF = v; }
  void SetIsSetXM(uint8_t v) { m_IsSetXM = v; }
  void SetIsSetYM(uint8_t v) { m_IsSetYM = v; }
  void SetIsSetXC(uint8_t v) { m_IsSetXC = v; }
  void SetIsSetYC(uint8_t v) { m_IsSetYC = v; }
  void SetIsSetR(uint8_t v) { m_IsSetR = v; }
  void SetIsSetG23(uint8_t v) { m_IsSetG23 = v; }
  void SetIsSetA(uint8_t v) { m_IsSetA = v; }
  void SetIsSetLX(uint8_t v) { m_IsSetLX = v; }
  void SetIsSetLY(uint8_t v) { m_IsSetLY = v; }

  int32_t GetSoluzInter() const { return m_SoluzInter; }
  void SetSoluzInter(int32_t v) { m_SoluzInter = v; }
  void ToggleSolution() { m_SoluzInter = m_SoluzInter == 0 ? 1 : 0; }
  uint8_t GetIsSelect() const { return m_IsSelect; }
  void SetIsSelect(uint8_t v) { m_IsSelect = v; }
  uint8_t GetIsStartProfile() const { return m_IsStartProfile; }
  void SetIsStartProfile(uint8_t v) { m_IsStartProfile = v; }
  uint8_t GetIsChangeSolution() const { return m_IsChangeSolution; }
  void SetIsChangeSolution(uint8_t v) { m_IsChangeSolution = v; }
  uint8_t GetIsCircle() const { return m_IsCircle; }
  void SetIsCircle(uint8_t v) { m_IsCircle = v; }
  uint8_t GetIsSkip() const { return m_IsSkip; }
  void SetIsSkip(uint8_t v) { m_IsSkip = v; }
  uint8_t GetIsG23Fixed() const { return m_IsG23Fixed; }
  void SetIsG23Fixed(uint8_t v) { m_IsG23Fixed = v; }
  const std::string& GetLayerName() const { return m_LayerName; }
  // Cut to 1023 characters; a null or empty text changes nothing.
  void SetLayerName(const char* text);

  // Everything but the layer name, under a new id.
  void CopyTo(CadElement* target, int32_t newId) const;

 private:
  int32_t m_Id;
  int32_t m_IdFather = -1;
  int32_t m_Type;
  double m_XI = 0, m_YI = 0, m_XF = 0, m_YF = 0, m_XM = 0, m_YM = 0, m_XC = 0, m_YC = 0;
  double m_R = 0, m_G23 = 0, m_A = 0, m_LX = 0, m_LY = 0;
  uint8_t m_IsSetXI = 0, m_IsSetYI = 0, m_IsSetXF = 0, m_IsSetYF = 0, m_IsSetXM = 0,
          m_IsSetYM = 0, m_IsSetXC = 0, m_IsSetYC = 0, m_IsSetR = 0, m_IsSetG23 = 0,
          m_IsSetA = 0, m_IsSetLX = 0, m_IsSetLY = 0;
  int32_t m_SoluzInter = 0;
  uint8_t m_IsSelect = 0, m_IsStartProfile = 0, m_IsChangeSolution = 0, m_IsCircle = 0;
  uint8_t m_IsSkip = 0, m_IsG23Fixed = 0;
  std::string m_LayerName;
};

// A profile or an island (an island has its profile's id as father and is an irregular pocket).
class CadProfile {
 public:
  static constexpr size_t kNameCapacity = 100;

  CadProfile();
  CadProfile(int32_t id, const char* name);
  virtual ~CadProfile() = default;
  CadProfile(const CadProfile&) = delete;
  CadProfile& operator=(const CadProfile&) = delete;

  int32_t GetId() const { return m_Id; }
  void SetId(int32_t v) { m_Id = v; }
  int32_t GetIdFather() const { return m_IdFather; }
  void SetIdFather(int32_t v) { m_IdFather = v; }
  int32_t GetTool() const { return m_Tool; }
  void SetTool(int32_t v) { m_Tool = v; }
  double GetF() const { return m_F; }
  void SetF(double v) { m_F = v; }
  double GetS() const { return m_S; }
  void SetS(double v) { m_S = v; }
  double GetR() const { return m_R; }
  void SetR(double v) { m_R = v; }
  double GetProlungamento() const { return m_Prolungamento; }
  void SetProlungamento(double v) { m_Prolungamento = v; }
  double GetOffsetAtt() const { return m_OffsetAtt; }
  void SetOffsetAtt(double v) { m_OffsetAtt = v; }
  uint8_t GetIsTascaIrregolare() const { return m_IsTascaIrregolare; }
  void SetIsTascaIrregolare(uint8_t v) { m_IsTascaIrregolare = v; }
  uint8_t GetVersoLavStandard() const { return m_VersoLavStandard; }
  void SetVersoLavStandard(uint8_t v) { m_VersoLavStandard = v; }
  uint8_t GetIsG41() const { return m_IsG41; }
  void SetIsG41(uint8_t v) { m_IsG41 = v; }
  uint8_t GetIsG42() const { return m_IsG42; }
  void SetIsG42(uint8_t v) { m_IsG42 = v; }
  uint8_t GetIsEnable() const { return m_IsEnable; }
  void SetIsEnable(uint8_t v) { m_IsEnable = v; }
  uint8_t GetSelected() const { return m_Selected; }
  void SetSelected(uint8_t v) { m_Selected = v; }
  const std::string& GetName() const { return m_Name; }
  void SetName(const char* text);

  // Elements as entered, their working copies (same ids, same order) and the finished contour.
  const std::deque<std::unique_ptr<CadElement>>& Elements() const { return m_Elements; }
  std::deque<CadElement>& Solved() { return m_Solved; }
  const std::deque<CadElement>& Solved() const { return m_Solved; }
  const std::deque<std::unique_ptr<CadElement>>& EndElements() const { return m_EndElements; }
  const std::deque<std::unique_ptr<CadProfile>>& Islands() const { return m_Islands; }

  CadElement* NewElement(int32_t id, int32_t type);
  // fromFile false: the first element of an empty profile starts the contour unless a circle.
  void AddElement(std::unique_ptr<CadElement> element, bool fromFile);
  CadElement* InsertElementAfter(size_t position, int32_t id, int32_t type);
  int32_t IndexOfSolved(int32_t id) const;
  CadElement* FindElement(int32_t id) const;
  bool RemoveElement(int32_t id);
  void EnsureStartElement();
  // Both lists from position k to the end, then 0 to k - 1 (same order in both).
  void RotateElements(size_t k);
  // Both lists in reverse order.
  void ReverseElementOrder();
  void AddEndElement(std::unique_ptr<CadElement> element);
  void DeleteAllEndElements() { m_EndElements.clear(); }
  void DeleteAllElements();

  CadProfile* NewIsland(int32_t id);
  void AddIsland(std::unique_ptr<CadProfile> island);
  CadProfile* FindIsland(int32_t id);
  bool RemoveIsland(int32_t id);
  // Swaps the island with its neighbour before (up) or after it; false at the end or unknown.
  bool MoveIsland(int32_t id, bool up);
  bool MoveIslandUp(int32_t id) { return MoveIsland(id, true); }
  bool MoveIslandDown(int32_t id) { return MoveIsland(id, false); }
  void DeleteAllIslands() { m_Islands.clear(); }

 private:
  int32_t m_Id = -1;
  int32_t m_IdFather = -1;
  int32_t m_Tool = -1;
  double m_F = 0.0;
  double m_S = kNotEntered, m_R = kNotEntered, m_Prolungamento = kNotEntered,
         m_OffsetAtt = kNotEntered;
  uint8_t m_IsTascaIrregolare = 0, m_VersoLavStandard = 0, m_IsG41 = 0, m_IsG42 = 0,
          m_IsEnable = 0, m_Selected = 0;
  std::string m_Name;
  std::deque<std::unique_ptr<CadElement>> m_Elements;
  std::deque<CadElement> m_Solved;
  std::deque<std::unique_ptr<CadElement>> m_EndElements;
  std::deque<std::unique_ptr<CadProfile>> m_Islands;
};

class CadRefProfile {
 public:
  CadRefProfile() = default;
  CadRefProfile(int32_t refId, int32_t profileId, int32_t fatherId)
      : m_RefId(refId), m_RefIdProfile(profileId), m_RefIdFather(fatherId) {}
  virtual ~CadRefProfile() = default;
  int32_t GetRefId() const { return m_RefId; }
  void SetRefId(int32_t v) { m_RefId = v; }
  int32_t GetRefIdProfile() const { return m_RefIdProfile; }
  void SetRefIdProfile(int32_t v) { m_RefIdProfile = v; }
  int32_t GetRefIdFather() const { return m_RefIdFather; }
  void SetRefIdFather(int32_t v) { m_RefIdFather = v; }

 private:
  int32_t m_RefId = -1, m_RefIdProfile = -1, m_RefIdFather = -1;
};

// A machining macro, or a sub-macro of one.
class CadMacro {
 public:
  static constexpr size_t kTextCapacity = 300;

  CadMacro() = default;
  CadMacro(int32_t id, const char* title);
  CadMacro(const CadMacro&) = delete;
  CadMacro& operator=(const CadMacro&) = delete;

  int32_t GetId() const { return m_Id; }
  void SetId(int32_t v) { m_Id = v; }
  int32_t GetIdFather() const { return m_IdFather; }
  void SetIdFather(int32_t v) { m_IdFather = v; }
  double GetTypeMacro() const { return m_TypeMacro; }
  void SetTypeMacro(double v) { m_TypeMacro = v; }
  const std::string& GetIsoText() const { return m_IsoText; }
  // A text of 301 characters or more is cut to 299 and a line end; the number after its first
  // "G" becomes the macro type.
  void SetIsoText(const char* text);
  const std::string& GetTitle() const { return m_Title; }
  void SetTitle(const char* text);
  uint8_t GetIsEnable() const { return m_IsEnable; }
  void SetIsEnable(uint8_t v) { m_IsEnable = v; }
  uint8_t GetSelected() const { return m_Selected; }
  void SetSelected(uint8_t v) { m_Selected = v; }

  const std::deque<std::unique_ptr<CadMacro>>& UnderMacros() const { return m_UnderMacros; }
  const std::deque<std::unique_ptr<CadRefProfile>>& RefProfiles() const { return m_RefProfiles; }

  CadMacro* NewUnderMacro(int32_t id, const char* title);
  void AddUnderMacro(std::unique_ptr<CadMacro> macro);
  CadMacro* FindUnderMacro(int32_t id) const;
  bool RemoveUnderMacro(int32_t id);
  void DeleteAllUnderMacros() { m_UnderMacros.clear(); }
  CadRefProfile* NewRefProfile(int32_t refId, int32_t profileId, int32_t fatherId);
  void AddRefProfile(std::unique_ptr<CadRefProfile> ref);
  CadRefProfile* FindRefProfile(int32_t refId) const;
  bool RemoveRefProfile(int32_t refId);
  // Removes every ref profile that points at the profile; label gets "%d:%d" (profile, ref id)
  // of each removed one, so that the tree can drop their items.
  bool RemoveRefProfileOfProfile(int32_t profileId, std::vector<std::string>* labels);
  void DeleteAllRefProfiles() { m_RefProfiles.clear(); }
  // A sub-macro up or down, or the ref profile of that ref id when no sub-macro has the id.
  bool MoveUnderMacro(int32_t id, bool up);
  bool MoveRefProfile(int32_t refId, bool up);
  bool MoveUnderMacroUp(int32_t id) { return MoveUnderMacro(id, true); }
  bool MoveUnderMacroDown(int32_t id) { return MoveUnderMacro(id, false); }
  bool MoveRefProfileUp(int32_t refId) { return MoveRefProfile(refId, true); }
  bool MoveRefProfileDown(int32_t refId) { return MoveRefProfile(refId, false); }

 private:
  double m_TypeMacro = -1.0;
  int32_t m_Id = -1;
  int32_t m_IdFather = -1;
  std::string m_IsoText;
  std::string m_Title;
  uint8_t m_IsEnable = 0, m_Selected = 0;
  std::deque<std::unique_ptr<CadMacro>> m_UnderMacros;
  std::deque<std::unique_ptr<CadRefProfile>> m_RefProfiles;
};

class CadNode {
 public:
  CadNode() = default;
  explicit CadNode(int32_t id) : m_IdNode(id) {}
  virtual ~CadNode() = default;
  int32_t GetIdNode() const { return m_IdNode; }
  void SetIdNode(int32_t v) { m_IdNode = v; }
  int32_t GetIdRefProfile() const { return m_IdRefProfile; }
  void SetIdRefProfile(int32_t v) { m_IdRefProfile = v; }
  uint8_t GetRefProfile() const { return m_RefProfile; }
  void SetRefProfile(uint8_t v) { m_RefProfile = v; }

 private:
  int32_t m_IdNode = -1;
  int32_t m_IdRefProfile = -1;
  uint8_t m_RefProfile = 0;
};

class CadPiece {
 public:
  // The tree's icons: drawing file, profile, selected profile, island, macro, selected macro.
  enum TreeIcon : int32_t { kIconFile, kIconProfile, kIconProfileSelected, kIconIsland, kIconMacro, kIconMacroSelected };

  static constexpr size_t kNameCapacity = 103;

  CadPiece() = default;
  CadPiece(const CadPiece&) = delete;
  CadPiece& operator=(const CadPiece&) = delete;

  const std::deque<std::unique_ptr<CadProfile>>& Profiles() const { return m_Profiles; }
  const std::deque<std::unique_ptr<CadMacro>>& Macros() const { return m_Macros; }
  const std::deque<std::unique_ptr<CadNode>>& Nodes() const { return m_Nodes; }

  const std::string& GetName() const { return m_Name; }
  void SetName(const char* text);
  double GetXMin() const { return m_XMin; }
  void SetXMin(double v) { m_XMin = v; }
  double GetXMax() const { return m_XMax; }
  void SetXMax(double v) { m_XMax = v; }
  double GetYMin() const { return m_YMin; }
  void SetYMin(double v) { m_YMin = v; }
  double GetYMax() const { return m_YMax; }
  void SetYMax(double v) { m_YMax = v; }
  double GetScale() const { return m_Scale; }
  void SetScale(double v) { m_Scale = v; }
  int32_t GetOrigin() const { return m_Origin; }
  void SetOrigin(int32_t v) { m_Origin = v; }
  uint8_t GetIsReverse() const { return m_IsReverse; }
  void SetIsReverse(uint8_t v) { m_IsReverse = v; }
  double GetXTranslate() const { return m_XTranslate; }
  void SetXTranslate(double v) { m_XTranslate = v; }
  double GetYTranslate() const { return m_YTranslate; }
  void SetYTranslate(double v) { m_YTranslate = v; }
  int32_t GetCounterId() const { return m_CounterId; }
  void SetCounterId(int32_t v) { m_CounterId = v; }
  void IncCounterId() { ++m_CounterId; }
  // The tree labels of what the last removal took away (a profile's name, "%d:%d" of each ref
  // profile that pointed at it), for the editor to remove their tree items.
  const std::vector<std::string>& GetLastRemoved() const { return m_LastRemoved; }

  CadProfile* NewProfile(const char* name, int32_t id);
  CadMacro* NewMacro(const char* title, int32_t id, bool atFront);
  void AddProfile(std::unique_ptr<CadProfile> profile);
  void AddMacro(std::unique_ptr<CadMacro> macro);
  void AddMacroFront(std::unique_ptr<CadMacro> macro);
  CadNode* NewNode(int32_t id, bool atFront);
  void AddNode(std::unique_ptr<CadNode> node);
  void AddNodeFront(std::unique_ptr<CadNode> node);

  CadProfile* FindProfile(int32_t id) const;
  CadMacro* FindMacro(int32_t id) const;
  bool HasNode(int32_t id) const;
  bool RemoveProfile(int32_t id);
  bool RemoveMacro(int32_t id);
  bool RemoveNode(int32_t id);
  bool MoveNode(int32_t id, bool up);
  bool MoveNodeUp(int32_t id) { return MoveNode(id, true); }
  bool MoveNodeDown(int32_t id) { return MoveNode(id, false); }
  // An island, a sub-macro or a ref profile up or down among its own.
  bool MoveItem(int32_t id, bool up);
  bool MoveItemUp(int32_t id) { return MoveItem(id, true); }
  bool MoveItemDown(int32_t id) { return MoveItem(id, false); }
  void DeleteAllProfiles() { m_Profiles.clear(); }
  void DeleteAllMacros() { m_Macros.clear(); }
  void DeleteAllNodes() { m_Nodes.clear(); }
  int32_t CountSelectedProfiles() const;
  int32_t CountSelectedMacros() const;
  // Links the macro to the profile, or (profileId -1) to every selected profile in node order;
  // each link takes an id from the counter and gets its item under the tree cursor. fatherId:
  // the tree item the links go under.
  bool AddRefProfiles(CadMacro* macro, int32_t profileId, int32_t fatherId);

  // The tree's label of a profile, island or macro: the name up to its first ":", cut to 12
  // characters and "..." when longer than 16, then ":" and the id.
  static std::string TreeLabel(const std::string& name, int32_t id);

  // ---- the main panel's tree of the node order (items are plain data of the tree view) ----
  void SetTreeRoot(TreeItem* root) { m_TreeRoot = m_TreeCursor = root; }
  TreeItem* GetTreeRoot() const { return m_TreeRoot; }
  TreeItem* GetTreeCursor() const { return m_TreeCursor; }
  // The item becomes the cursor; its id (-1 for none).
  int32_t SetTreeCursor(TreeItem* item);
  // Appended under the cursor, labelled TreeLabel(name, id).
  TreeItem* AddTreeItem(int32_t id, const char* name, int32_t icon);
  // Appended under the cursor, labelled "profileId:refId".
  TreeItem* AddRefTreeItem(int32_t refId, int32_t profileId, int32_t icon);
  // Every node's item again below the root, in node order; the cursor ends on the root.
  void RebuildTree();
  // Never the root (-1); the cursor moves to the next item under the same parent, or to the
  // parent. The removed item's id.
  int32_t RemoveTreeItem(TreeView& tree, TreeItem* item, bool keepCursor);
  // Opens every item from `from` up to the root and makes the cursor current in the view.
  void OpenTreePath(TreeItem* from, TreeView& tree);

 private:
  std::deque<std::unique_ptr<CadProfile>> m_Profiles;
  std::deque<std::unique_ptr<CadNode>> m_Nodes;
  std::deque<std::unique_ptr<CadMacro>> m_Macros;
  std::string m_Name;
  double m_XMin = 0.0, m_XMax = 0.0, m_YMin = 0.0, m_YMax = 0.0;
  double m_Scale = 1.0;
  int32_t m_Origin = 1;
  uint8_t m_IsReverse = 0;
  double m_XTranslate = 0.0, m_YTranslate = 0.0;
  int32_t m_CounterId = 0;
  std::vector<std::string> m_LastRemoved;
  TreeItem* m_TreeRoot = nullptr;
  TreeItem* m_TreeCursor = nullptr;
};

}  // namespace cad
