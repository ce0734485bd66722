// Tests' view of the configuration wizard pages' widgets, which are private to them: each
// accessor forwards to the page's own (its controls and fields by id, its boxes, rows and order
// fields).
#pragma once

#include <cstdint>

#include "ui/params/WizardAxisZeroPage.h"
#include "ui/params/WizardBitFunctionsPage.h"
#include "ui/params/WizardCanModulesPage.h"
#include "ui/params/WizardCyclePage.h"
#include "ui/params/WizardDigitalBusPage.h"
#include "ui/params/WizardDisplayPage.h"
#include "ui/params/WizardDrivePage.h"
#include "ui/params/WizardFeedbackDataPage.h"
#include "ui/params/WizardGeneralDataPage.h"
#include "ui/params/WizardLubricationPage.h"
#include "ui/params/WizardSpindlePage.h"

class WizardPageProbe {
 public:
  template <class Page>
  static auto Control(const Page* p, int32_t i) { return p->Control(i); }
  template <class Page>
  static auto Field(const Page* p, int32_t i) { return p->Field(i); }
  template <class Page>
  static auto SwitchBox(const Page* p) { return p->SwitchBox(); }
  template <class Page>
  static auto MarkBox(const Page* p) { return p->MarkBox(); }
  template <class Page>
  static auto HomeBox(const Page* p) { return p->HomeBox(); }
  template <class Page>
  static auto GetBox(const Page* p, int32_t i) { return p->GetBox(i); }
  template <class Page>
  static auto GetGroup(const Page* p) { return p->GetGroup(); }
  template <class Page>
  static auto Button(const Page* p, int32_t i) { return p->Button(i); }
  template <class Page>
  static auto MappingBox(const Page* p) { return p->MappingBox(); }
  template <class Page>
  static auto OrderField(const Page* p, int32_t i) { return p->OrderField(i); }
  template <class Page>
  static auto OrderLabel(const Page* p, int32_t i) { return p->OrderLabel(i); }
  template <class Page>
  static auto RequiredToCycle(const Page* p) { return p->RequiredToCycle(); }
  template <class Page>
  static auto RequiredToManual(const Page* p) { return p->RequiredToManual(); }
  template <class Page>
  static auto WorkAccelField(const Page* p) { return p->WorkAccelField(); }
  template <class Page>
  static auto RapidAccelField(const Page* p) { return p->RapidAccelField(); }
  template <class Page>
  static auto GuardBox(const Page* p) { return p->GuardBox(); }
  template <class Page>
  static auto HandwheelBox(const Page* p) { return p->HandwheelBox(); }
  template <class Page>
  static auto DisplayBox(const Page* p) { return p->DisplayBox(); }
  template <class Page>
  static auto MotorBox(const Page* p) { return p->MotorBox(); }
  template <class Page>
  static auto FeedbackBox(const Page* p) { return p->FeedbackBox(); }
  template <class Page>
  static auto Box(const Page* p) { return p->Box(); }
  template <class Page>
  static auto GeneralBox(const Page* p) { return p->GeneralBox(); }
  template <class Page>
  static auto LubricationBox(const Page* p) { return p->LubricationBox(); }
  template <class Page>
  static auto SlotField(const Page* p, int32_t i) { return p->SlotField(i); }
  template <class Page>
  static auto AxisField(const Page* p, int32_t i) { return p->AxisField(i); }
  template <class Page>
  static auto RowLabel(const Page* p, int32_t i) { return p->RowLabel(i); }
  template <class Page>
  static auto AxesBox(const Page* p) { return p->AxesBox(); }
  template <class Page>
  static auto SpindleBox(const Page* p) { return p->SpindleBox(); }
};
