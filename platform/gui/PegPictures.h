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

class PegLight : public PegThing {
 public:
  PegLight(const PegRect& rect, int states, uint16_t id = 0);
  void Draw() override;
  void SetStateBitmap(int state, const PegBitmap* bitmap);
  void SetState(int state);
  int State() const { return m_state; }

 private:
  std::vector<const PegBitmap*> m_bitmaps;
  int m_state = 0;
};

class PegPicture : public PegThing {
 public:
  PegPicture(const PegRect& rect, int count, uint16_t id = 0);
  void Draw() override;
  // Sets picture `index`; the object takes the picture's size from its top-left corner.
  void SetPicture(int index, const PegBitmap* bitmap);
  void Select(int index);
  int Index() const { return m_index; }

 private:
  std::vector<const PegBitmap*> m_pictures;
  int m_index = 0;
};

class PegAnimationWindow : public PegThing {
 public:
  PegAnimationWindow(const PegRect& rect, uint16_t style, int frames);
  void Draw() override;
  void SetFrame(int index, const PegBitmap* bitmap);
  const PegBitmap* GetFrame(int index) const;
  void ShowFrame(int index);
  int CurrentFrame() const { return m_current; }
  int FrameCount() const { return int(m_frames.size()); }

 private:
  std::vector<const PegBitmap*> m_frames;
  int m_current = 0;
};
