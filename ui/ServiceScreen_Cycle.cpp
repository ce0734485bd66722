// The cycle menu: the ways of starting a part program on ISO channel 1.
#include "ui/ServiceScreen.h"

bool ServiceScreen::IsCycleMenuBusy() const {
  return m_Recovery || m_OpenFlag[kCycleDnc] || m_OpenFlag[kCycleDncQuick] || m_OpenFlag[kCycleDncM98] ||
         m_OpenFlag[kCycleList] || m_ProgramChosen || m_OpenFlag[kNetworkDnc] || m_RestartM98;
}
void ServiceScreen::CycleMenuKey(int32_t) {}
void ServiceScreen::ProgramStart(int32_t) {}
void ServiceScreen::ChooseRestartLine(int32_t) {}
void ServiceScreen::AbandonStart() {}
