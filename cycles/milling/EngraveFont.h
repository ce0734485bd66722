// Engraving fonts of G151: one folder per font under C:\PAR\FONT holding one small profile
// program per character code 32-122 ("P65" for A). The reader turns a glyph file into a list
// of moves and its size; the font set loads a whole font and finds glyphs by code.
//
// One font set serves every channel. A channel that engraves holds the loaded glyphs through
// GetGlyphs(): a reload by another channel swaps in a new glyph list and never frees one that
// is still held, so two channels with different fonts each engrave their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One line of a glyph file.
struct EngraveGlyphElement {
  int32_t g = -1;  // G code, -1 when the line has none
  int32_t hasX = -1, hasY = -1, hasZ = -1;  // 1 present, -1 absent
  double x = 0.0, y = 0.0, z = 0.0;
};

class EngraveGlyph {
 public:
  explicit EngraveGlyph(uint8_t code) : m_Code(code) {}
  virtual ~EngraveGlyph() = default;
  EngraveGlyph(const EngraveGlyph&) = delete;
  EngraveGlyph& operator=(const EngraveGlyph&) = delete;

  uint8_t GetCode() const { return m_Code; }
  int32_t GetElementCount() const { return static_cast<int32_t>(m_Elements.size()); }
  // A copy of element `index` scaled per axis; the default element past the end.
  EngraveGlyphElement GetElement(int32_t index, double sx, double sy, double sz) const;
  // From this character's origin to the next one's: (width + 1 + spacing) x scale, with the
  // graphic channel's spacing on channel type 3 and the machining spacing otherwise.
  double GetAdvance(double scale, int32_t channelType) const;
  double GetDepth(double scale) const { return scale * m_Depth; }
  double GetWidth() const { return m_Width; }
  double GetHeight() const { return m_Height; }
  void AddElement(std::unique_ptr<EngraveGlyphElement> element);
  void SetSize(double width, double height) {
    m_Width = width;
    m_Height = height;
  }
  void SetDepth(double depth) { m_Depth = depth; }
  void SetMachineSpacing(double s) { m_MachineSpacing.store(s, std::memory_order_relaxed); }
  void SetGraphicSpacing(double s) { m_GraphicSpacing.store(s, std::memory_order_relaxed); }

 private:
  double m_Width = -1.0;
  double m_Height = -1.0;
  double m_Depth = 0.0;
  uint8_t m_Code;
  std::vector<std::unique_ptr<EngraveGlyphElement>> m_Elements;
  // Set by G151 of a machining channel and of the graphic channel while other channels read.
  std::atomic<double> m_MachineSpacing{0.0};
  std::atomic<double> m_GraphicSpacing{0.0};
};

class EngraveGlyphReader {
 public:
  virtual ~EngraveGlyphReader() = default;
  // A new glyph from the file, null when the file cannot be opened.
  std::unique_ptr<EngraveGlyph> ReadGlyph(const char* path);
  // The number after the first "P" after the last backslash, as 8 bits; 255 without a "P".
  static uint8_t GetCodeFromPath(const char* path);
  // One upper-cased line: appends its element and updates the running extremes.
  void ParseLine(const char* line, EngraveGlyph& glyph, double& maxX, double& maxY,
                 double& minZ);
};

// The glyphs of one loaded font, in ascending code.
class EngraveFontGlyphs {
 public:
  const EngraveGlyph* FindGlyph(int32_t code) const;
  int32_t SetSpacing(double spacing);
  int32_t SetGraphicSpacing(double spacing);
  int32_t GetCount() const { return static_cast<int32_t>(m_Glyphs.size()); }
  void Add(std::unique_ptr<EngraveGlyph> glyph) { m_Glyphs.push_back(std::move(glyph)); }

 private:
  std::vector<std::unique_ptr<EngraveGlyph>> m_Glyphs;
};

class EngraveFontSet {
 public:
  EngraveFontSet();
  virtual ~EngraveFontSet();
  EngraveFontSet(const EngraveFontSet&) = delete;
  EngraveFontSet& operator=(const EngraveFontSet&) = delete;

  static constexpr const char* kNoFont = "_NOT_USE_";
  static constexpr size_t kNameChars = 300;

  // Makes the named font the loaded one: 1 when it then holds a glyph, 0 when it holds none or
  // the name is already loaded (the glyphs and their spacing then stay). A name that is not a
  // plain folder name loads no glyph.
  int32_t LoadEngraveFont(const char* name);
  // Whether a name can be a folder under C:\PAR\FONT: no separator, drive colon, wildcard or
  // "..", and short enough that the folder path is not cut.
  static bool IsPlainFontName(const char* name);
  const EngraveGlyph* FindGlyph(int32_t code) const;
  int32_t SetSpacing(double spacing);
  int32_t SetGraphicSpacing(double spacing);
  void Clear();
  // The loaded glyphs, kept alive for as long as the caller holds them.
  std::shared_ptr<EngraveFontGlyphs> GetGlyphs() const;
  std::string GetName() const;

 private:
  mutable std::mutex m_Lock;
  std::shared_ptr<EngraveFontGlyphs> m_Glyphs;
  std::string m_Name;
  std::unique_ptr<EngraveGlyphReader> m_Reader;
};

extern EngraveFontSet g_EngraveFont;
