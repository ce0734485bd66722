// Two small DXF components beside the reader: a writer of lines, points, arcs, circles and
// ellipses as the ENTITIES section of an ASCII DXF file, and a tokenizer that loads a whole DXF
// file and splits it into typed group-code pairs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cad/dxf/DxfReader.h"

namespace cad {

class DxfEntityWriter {
 public:
  // path: a machine path; the section is opened at once and closed by the destructor.
  explicit DxfEntityWriter(const char* path);
  ~DxfEntityWriter();
  DxfEntityWriter(const DxfEntityWriter&) = delete;
  DxfEntityWriter& operator=(const DxfEntityWriter&) = delete;

  bool IsFailed() const { return m_Failed; }
  void WriteLine(const DxfPoint& start, const DxfPoint& end, const char* layer);
  void WritePoint(const DxfPoint& point, const char* layer);
  void WriteArc(const DxfPoint& start, const DxfPoint& end, const DxfPoint& centre,
                bool counterClockwise, const char* layer);
  void WriteCircle(const DxfPoint& centre, double radius, const char* layer);
  void WriteEllipse(const DxfPoint& centre, double major, double minor, double rotation,
                    double start, double end, bool counterClockwise, const char* layer);

 private:
  void Code(int32_t code);
  void Text(const char* text);
  void Number(double v);

  FILE* m_Out = nullptr;
  bool m_Failed = false;
};

class DxfTokenFile {
 public:
  static constexpr int32_t kKeywords = 25;
  struct Pair {
    int32_t code = 0;
    int32_t keyword = 0;        // code 0: index in the keyword table
    const char* text = nullptr;  // text codes: into the loaded buffer
    int32_t integer = 0;
    double real = 0.0;
  };

  DxfTokenFile() = default;
  virtual ~DxfTokenFile() = default;

  // The number of pairs, or -1 (a name without ".DXF", a file that cannot be read or is empty).
  int32_t Load(const char* path);
  const std::vector<Pair>& GetPairs() const { return m_Pairs; }
  int32_t GetCount() const { return m_Count; }
  static const char* Keyword(int32_t index);

 private:
  int32_t m_Count = -1;
  std::vector<Pair> m_Pairs;
  std::vector<char> m_Text;
};

}  // namespace cad
