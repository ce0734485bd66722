// Objects that show pictures: the bitmap scale (a bar that shows the picture set for its value),
// the light (one picture per state), the picture control (a list of pictures, one shown, chosen
// by index) and the animation window (frames shown one at a time). The pictures belong to the
// caller and must outlive the object.
#pragma once

#include <vector>

#include "platform/gui/PegThing.h"

class PegBitmapScale : public PegThing {
 public:
  PegBitmapScale(const PegRect& rect, int min, int max, int majorStep, int minorStep, uint16_t style);
  void Draw() override;
  void SetBitmap(const PegBitmap* bitmap);
  const PegBitmap* GetBitmap() const { return m_bitmap; }
  void Update(int value);
  int Value() const { return m_value; }

 private:
  int m_min, m_max, m_value;
  const PegBitmap* m_bitmap = nullptr;
};

// The pictures of a light, a picture control or an animation: a fixed list (at least one), one
// of them shown. An index out of the list is passed over.
class PegPictureList {
 public:
  explicit PegPictureList(int count) : m_pictures(size_t(count > 0 ? count : 1), nullptr) {}
  bool Holds(int index) const { return index >= 0 && index < Count(); }
  int Count() const { return int(m_pictures.size()); }
  void Set(int index, const PegBitmap* bitmap) {
    if (Holds(index)) m_pictures[size_t(index)] = bitmap;
  }
  const PegBitmap* Get(int index) const { return Holds(index) ? m_pictures[size_t(index)] : nullptr; }
  // False (nothing changed) for an index out of the list.
  bool Show(int index) {
    if (!Holds(index)) return false;
    m_shown = index;
    return true;
  }
  int Shown() const { return m_shown; }
  const PegBitmap* ShownPicture() const { return m_pictures[size_t(m_shown)]; }

 private:
  std::vector<const PegBitmap*> m_pictures;
  int m_shown = 0;
};

class PegLight : public PegThing {
 public:
  PegLight(const PegRect& rect, int states, uint16_t id = 0);
  void Draw() override;
  void SetStateBitmap(int state, const PegBitmap* bitmap) { m_bitmaps.Set(state, bitmap); }
  void SetState(int state);
  int State() const { return m_bitmaps.Shown(); }

 private:
  PegPictureList m_bitmaps;
};

class PegPicture : public PegThing {
 public:
  PegPicture(const PegRect& rect, int count, uint16_t id = 0);
  void Draw() override;
  // Sets picture `index`; the object takes the picture's size from its top-left corner.
  void SetPicture(int index, const PegBitmap* bitmap);
  void Select(int index);
  int Index() const { return m_pictures.Shown(); }

 private:
  PegPictureList m_pictures;
};

class PegAnimationWindow : public PegThing {
 public:
  PegAnimationWindow(const PegRect& rect, uint16_t style, int frames);
  void Draw() override;
  void SetFrame(int index, const PegBitmap* bitmap) { m_frames.Set(index, bitmap); }
  const PegBitmap* GetFrame(int index) const { return m_frames.Get(index); }
  void ShowFrame(int index);
  int CurrentFrame() const { return m_frames.Shown(); }
  int FrameCount() const { return m_frames.Count(); }

 private:
  PegPictureList m_frames;
};
