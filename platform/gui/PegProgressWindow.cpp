/*
 * Builds a titled window with the message in the upper part and the bar, starting at min, in the
 * lower part.
 */
#include "platform/gui/PegProgressBar.h"
#include "platform/gui/PegPrompt.h"

using namespace gui;

PegProgressWindow::PegProgressWindow(const PegRect& rect, const PEGCHAR* title, const PEGCHAR* message,
                                     uint16_t messageStyle, uint16_t barStyle, int min, int max)
    : PegDecoratedWindow(rect, FF_THICK) {
  m_type = TYPE_PROGRESS_WINDOW;
  Add(new PegTitle(title));
  int h = mClient.Height(), third = h / 3;
  // A client height of 90 makes third 30: the message ends 34 below the top. TT_COPY is forced, so
  // the caller's text need not outlive the window.
  m_message = new PegPrompt(PegRect(mClient.wLeft + 8, mClient.wTop + 2, mClient.wRight - 8, mClient.wTop + third + 4),
                            message, 0, uint16_t(messageStyle | TT_COPY));
  m_message->SetColor(0, m_colors[0]);
  m_bar = new PegProgressBar(PegRect(mClient.wLeft + 10, mClient.wBottom - third - 4, mClient.wRight - 10, mClient.wBottom - 8),
                             barStyle ? barStyle : uint16_t(FF_RECESSED), min, max, min);
  Add(m_message, false);
  Add(m_bar, false);
}
