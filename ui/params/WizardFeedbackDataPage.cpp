/*
 * Shows an axis's motor and feedback constants as text fields, stores them back and derives the
 * axis's feedback scale and motor speed limit. Load formats parameters into a Form; StoreValues
 * collects the field texts into another one, and Store checks and writes them and reports in Marks
 * which labels turn red. Which feedback fields count depends on facts on the axis table, such as
 * open loop, bus and encoder or scale, that the drive page sets, so its load or store has to come
 * first. A drawn picture of the drive chain rings the field that has the focus.
 */
#include "ui/params/WizardFeedbackDataPage.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/ParamValue.h"
#include "core/params/AxisParams.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegPrompt.h"
#include "platform/gui/gui.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/params/WizardText.h"
#include "ui/widgets/EditField.h"

namespace {

using namespace paramgroup;
using wizardtext::FieldText;
using wizardtext::Format;
using wizardtext::HasText;
using wizardtext::Whole;

constexpr int32_t kIdBits = static_cast<int32_t>(axp::kStationNumber);
// The units per revolution stored for a linear scale; Load compares with the same value to
// recognise one.
constexpr double kScaleUnit = 10.0;

enum : uint16_t {
  ID_KE1 = 3,
  ID_KE2 = 4,
  ID_KE1_LABEL = 5,
  ID_KE2_LABEL = 6,
  ID_RESOLUTION = 7,
  ID_KUNIT = 8,
  ID_PPRE = 9,
  ID_RESOLUTION_LABEL = 10,
  ID_KUNIT_LABEL = 11,
  ID_PPRE_LABEL = 12,
  ID_KM1_LABEL = 14,
  ID_PPRM_LABEL = 15,
  ID_DRIVE_ID_LABEL = 16,
  ID_KM1 = 17,
  ID_PPRM = 18,
  ID_DRIVE_ID = 19,
  ID_RPM_LABEL = 20,
  ID_KM2_LABEL = 21,
  ID_RPM = 22,
  ID_KM2 = 23,
};

// A field's help key and the element of the picture it circles (-1, -1: none).
struct FieldInfo {
  uint16_t id;
  const wchar_t* help;
  int16_t x, y;
  const wchar_t* name;
};
// Positions count from the picture's top left corner. Message keeps a row's index in
// m_PictureIndex and CircleCentre looks the row up again; rows without a position have no name to
// draw either.
constexpr FieldInfo kFields[] = {
    {ID_RPM, L"IDS_108", -1, -1, nullptr},      {ID_KM1, L"IDS_110", 369, 117, L"KM1"},
    {ID_KM2, L"IDS_109", 369, 64, L"KM2"},      {ID_PPRM, L"IDS_111", 303, 99, L"PPRM"},
    {ID_DRIVE_ID, L"IDS_112", -1, -1, nullptr}, {ID_KE1, L"IDS_114", 19, 116, L"KE1"},
    {ID_KE2, L"IDS_113", 18, 62, L"KE2"},       {ID_PPRE, L"IDS_115", 91, 100, L"PPRE"},
    {ID_KUNIT, L"IDS_116", 202, 136, L"KUNIT"}, {ID_RESOLUTION, L"IDS_117", 201, 21, L"LS"}};

// Linear scale resolutions (µ) and the pulses per 10 mm that select them.
struct Resolution {
  int32_t micron;
  double pulses;
};
// In each row micron times pulses times 4 makes 10000 µ, which is the 10 mm: 5 x 500 x 4. A new
// row must keep to this. Load and Store both search this table, so it also sets which resolutions
// are accepted.
constexpr Resolution kResolutions[] = {{1, 2500.0}, {5, 500.0}, {10, 250.0}};

// The value fields: the drive id and the scale's resolution are whole numbers, the others
// decimal; the page takes the absolute value of each.
constexpr NumberField kRpm = wizardtext::DecimalField(3233, wizardtext::kSpeeds);
// The gear ratios and the encoder's pulses divide the counts: 0 leaves the axis without a scale.
constexpr NumberField kKm2 = wizardtext::NonZeroField(3231, wizardtext::kFactors);
constexpr NumberField kKm1 = wizardtext::NonZeroField(3230, wizardtext::kFactors);
constexpr NumberField kPprm = wizardtext::DecimalField(3232, wizardtext::kFactors);
// In open loop the motor's pulses are the feedback's too: 0 ("that of the encoder") leaves none.
constexpr NumberField kPprmOpenLoop = wizardtext::NonZeroField(3232, wizardtext::kFactors);
// The id keeps its low five bits, as the page encodes it.
constexpr NumberField kDriveId = wizardtext::WholeField(3229, -99999, 99999);
constexpr NumberField kKe2 = wizardtext::NonZeroField(3201, wizardtext::kFactors);
constexpr NumberField kKe1 = wizardtext::NonZeroField(3200, wizardtext::kFactors);
constexpr NumberField kPpre = wizardtext::NonZeroField(3204, wizardtext::kFactors);
// The sign is not typed here: Store adds the minus when the feedback is inverted.
constexpr NumberField kKunit = wizardtext::PositiveField(3202, wizardtext::kLengths);
// The range only filters the text. A typed 7 passes as a number, but Store then finds no such
// resolution and marks the label.
constexpr NumberField kResolution = wizardtext::WholeField(3203, 0, 999);
const NumberFieldTable kNumberFields("WizardFeedbackDataPage",
                                     {&kRpm, &kKm2, &kKm1, &kPprm, &kDriveId, &kKe2, &kKe1, &kPpre, &kKunit, &kResolution,
                                      &kPprmOpenLoop});

// A missing parameter reads as 0, which the two calculations below turn into a result of 0 instead
// of failing.
double Value(const ParameterGroupTable& t, const char* group, int32_t number) {
  const ParameterDescriptor* p = t.Find(group, number);
  return p ? p->GetValue() : 0.0;
}

// The drive chain: encoder at the left, screw between its supports, the linear scale above it,
// the motor at the right. Palette indexes of the GUI's 16 colours on black.
const PegBitmap& ChainPicture() {
  // Built on the first call and kept until the program ends, so the returned reference and the
  // pixel data stay valid.
  static std::vector<UCHAR> pixels = [] {
    using W = WizardFeedbackDataPage;
    std::vector<UCHAR> p(size_t(W::kPictureWidth * W::kPictureHeight), 0);
    auto fill = [&](int x0, int y0, int x1, int y1, UCHAR c) {
      // Both corners are included and nothing is clipped, so coordinates must lie inside the
      // picture. The scale's rectangle, 70 to 330 by 34 to 42, is 261 by 9 pixels.
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) p[size_t(y * W::kPictureWidth + x)] = c;
    };
    fill(70, 34, 330, 42, 14);    // linear scale
    fill(45, 76, 355, 86, 7);     // screw
    // Stripes three pixels wide at every eighth column suggest the thread. Later fills paint over
    // earlier ones, so the stripes follow the screw and the supports follow the stripes.
    for (int x = 50; x < 350; x += 8) fill(x, 74, x + 2, 88, 8);
    fill(55, 66, 67, 96, 8);      // supports
    fill(333, 66, 345, 96, 8);
    fill(30, 60, 44, 102, 3);     // pulley of the encoder side
    fill(8, 70, 28, 92, 10);      // encoder
    fill(356, 60, 370, 102, 3);   // pulley of the motor side
    fill(372, 66, 398, 96, 12);   // motor
    for (int x : {84, 92, 100, 292, 300, 308}) fill(x, 108, x + 3, 118, 15);  // pulses
    return p;
  }();
  static PegBitmap bitmap = gui::MakeBitmap(WizardFeedbackDataPage::kPictureWidth,
                                            WizardFeedbackDataPage::kPictureHeight, pixels.data());
  return bitmap;
}

}  // namespace

namespace feedbackdata {

// Motor speed times units per revolution times the pulley ratio. With 3000 rpm, -10 units, a motor
// pulley of 1 and a screw pulley of 2 the limit is 15000; the absolute value drops the sign that
// marks inverted feedback. A screw pulley of 0 gives 0 instead of a division by zero.
double MotorSpeedLimit(const ParameterGroupTable& t) {
  const double km1 = Value(t, kAxisMotorData, axp::SCREW_PULLEY_MOTOR);
  if (km1 == 0.0) return 0.0;
  return std::fabs(Value(t, kAxisMotorData, axp::MOTOR_MAX_RPM) * Value(t, kAxisFeedbackType, axp::UNITS_PER_REV) *
                   Value(t, kAxisMotorData, axp::MOTOR_PULLEY) / km1);
}

// Unlike the speed limit, the result keeps the sign of the units. With pulleys 1 and 2.9 and -5
// units, the 2.9 is cut to 2, the quotient is -2.5 and the scale becomes -3. A screw pulley below
// 1 is cut to 0 and gives no scale.
double FeedbackScale(const ParameterGroupTable& t) {
  const double ke2 = Value(t, kAxisFeedbackData, axp::ENCODER_PULLEY);
  const double ke1 = std::trunc(Value(t, kAxisFeedbackData, axp::SCREW_PULLEY_ENCODER));
  // No ratio without a whole encoder revolution count.
  if (ke2 == 0.0 || ke1 == 0.0) return 0.0;
  // Half away from zero: -10 stays -10 and -2.7 gives -3.
  return std::round(ke2 / ke1 * Value(t, kAxisFeedbackType, axp::UNITS_PER_REV));
}

// Reads the stored parameters, so it must run after every change to them; the results are kept on
// the axis table.
void ComputeDerived(ParameterGroupTable& t) {
  t.SetFeedbackScale(FeedbackScale(t));
  t.SetMotorSpeedLimit(MotorSpeedLimit(t));
}

std::optional<Form> Load(const ParameterSet& set, int32_t axis) {
  const ParameterGroupTable* t = set.GetAxisTable(axis);
  if (!t) return std::nullopt;
  Form f;
  f.openLoop = t->IsOpenLoopDrive();
  if (t->FindGroup(kAxisMotorData)) {
    if (auto* p = t->Find(kAxisMotorData, axp::MOTOR_MAX_RPM)) f.rpm = Whole(p->GetValue());
    if (auto* p = t->Find(kAxisMotorData, axp::MOTOR_PULLEY)) f.km2 = Format(L"%0.3f", p->GetValue());
    if (auto* p = t->Find(kAxisMotorData, axp::SCREW_PULLEY_MOTOR)) f.km1 = Format(L"%0.3f", p->GetValue());
    if (auto* p = t->Find(kAxisMotorData, axp::MOTOR_PPR)) f.pprm = Format(L"%0.3f", p->GetValue());
    // Comes from the table's copy of the drive word, not from the DRIVE_ADDRESS parameter, which
    // Store updates only under conditions.
    f.id = Whole(t->GetDriveWord() & kIdBits);
  }
  const auto* kunitParam = t->Find(kAxisFeedbackType, axp::UNITS_PER_REV);
  // Shown without its sign: a stored -10 appears as 10.000000, and Store restores the minus from
  // the inversion flag.
  const double kunit = kunitParam ? std::fabs(kunitParam->GetValue()) : 0.0;
  f.kunit = Format(L"%0.6f", kunit);
  // Without this group the fields of the encoder side stay unset and the kind of feedback keeps
  // its default.
  if (!t->FindGroup(kAxisFeedbackData)) return f;
  if (auto* p = t->Find(kAxisFeedbackData, axp::ENCODER_PULLEY)) f.ke2 = Format(L"%0.3f", p->GetValue());
  if (auto* p = t->Find(kAxisFeedbackData, axp::SCREW_PULLEY_ENCODER)) f.ke1 = Format(L"%0.3f", p->GetValue());
  const double ppre = Value(*t, kAxisFeedbackData, axp::ENCODER_PPR);
  f.ppre = Format(L"%0.6f", ppre);
  // The encoder flag counts only when the axis has a feedback input of its own. An open-loop axis
  // stored by the drive page also ends up here, and openLoop then overrides the field states.
  if (!t->IsInputFeedback()) {
    f.feedback = kOverBus;
  } else if (t->IsEncoderFeedback()) {
    f.feedback = kEncoder;
  } else {
    f.feedback = kLinearScale;
    // Exact comparison works because Store writes these same constants: 10 units with 500 pulses
    // shows 5. Any other pair leaves the resolution unset.
    for (const Resolution& r : kResolutions)
      if (kunit == kScaleUnit && ppre == r.pulses) f.resolution = Whole(r.micron);
  }
  return f;
}

// Each accepted value is written at once, so one refused text does not hold back the other fields.
// A missing axis table returns empty marks.
Marks Store(ParameterSet& set, int32_t axis, const Form& f) {
  Marks m;
  ParameterGroupTable* t = set.GetAxisTable(axis);
  if (!t) return m;
  auto number = [&](const NumberField& field, const std::optional<std::wstring>& text) {
    // Dereferences the text, so callers must have tested it with HasText.
    return wizardtext::Number(field, *text, m.refused);
  };
  // A motor constant as stored: the typed one, or the parameter's when the text is refused.
  auto motor = [&](ParameterDescriptor* p, const NumberField& field, const std::optional<std::wstring>& text) {
    const std::optional<double> v = number(field, text);
    if (v) p->SetValue(std::fabs(*v));
    // The parameter gets the absolute value, but the returned number keeps the typed sign: -2
    // stores 2 and returns -2. That is why the copies to the feedback side take the absolute value
    // again.
    return v.value_or(p->GetValue());
  };
  const bool linear = t->IsInputFeedback() && !t->IsEncoderFeedback();
  const bool onBus = t->IsMechatrolinkAxis() || t->IsSecondBusAxis();
  const bool openLoop = t->IsOpenLoopDrive();
  double km1 = 0.0, km2 = 0.0, pprm = 0.0, kunitScale = 0.0, ppreScale = 0.0;
  if (t->FindGroup(kAxisMotorData)) {
    if (auto* p = t->Find(kAxisMotorData, axp::MOTOR_MAX_RPM); p && HasText(f.rpm)) motor(p, kRpm, f.rpm);
    if (auto* p = t->Find(kAxisMotorData, axp::MOTOR_PULLEY); p && HasText(f.km2)) km2 = motor(p, kKm2, f.km2);
    if (auto* p = t->Find(kAxisMotorData, axp::SCREW_PULLEY_MOTOR); p && HasText(f.km1)) km1 = motor(p, kKm1, f.km1);
    if (auto* p = t->Find(kAxisMotorData, axp::MOTOR_PPR); p && HasText(f.pprm))
      pprm = motor(p, openLoop ? kPprmOpenLoop : kPprm, f.pprm);
    const std::optional<double> id = HasText(f.id) ? number(kDriveId, f.id) : std::nullopt;
    if (id) {
      // The sign is dropped before masking to five bits: -3 becomes 3, 33 becomes 1 and 32 becomes
      // 0, which counts as no station.
      const int32_t n = static_cast<int32_t>(std::fabs(*id)) & kIdBits;
      // A bus axis needs its station number, any other axis none.
      if ((n != 0) == onBus)
        t->SetDriveWord((t->GetDriveWord() & ~kIdBits) | n);
      else
        m.id = true;
    }
  }
  if (linear) {
    // Marked until a row matches, so an empty or refused text leaves the label red as well. Typing
    // 5 sets 10 units and 500 pulses.
    m.resolution = true;
    if (const std::optional<double> typed = HasText(f.resolution) ? number(kResolution, f.resolution) : std::nullopt) {
      const long micron = long(*typed);
      for (const Resolution& r : kResolutions) {
        if (micron != r.micron) continue;
        kunitScale = kScaleUnit;
        ppreScale = r.pulses;
        m.resolution = false;
      }
    }
  }
  if (auto* p = t->Find(kAxisFeedbackType, axp::UNITS_PER_REV); p && HasText(f.kunit)) {
    // With a linear scale the units come from the resolution, so the text in the field is not
    // parsed and cannot be refused.
    const std::optional<double> typed = linear ? std::optional<double>(kunitScale) : number(kKunit, f.kunit);
    if (typed) {
      double v = std::fabs(*typed);
      // The direction is stored as the sign: 10 typed with inverted feedback is saved as -10. In
      // open loop the value stays positive.
      if (!openLoop && t->IsFeedbackInverted()) v = -v;
      p->SetValue(v);
    }
  }
  if (t->FindGroup(kAxisFeedbackData)) {
    // With a linear scale or in open loop the read-only fields are not read: the scale's
    // constants, or the motor's own (which stand for the feedback's), are stored.
    const bool typedFeedback = !linear && !openLoop;
    auto ratio = [&](int32_t n, const NumberField& field, const std::optional<std::wstring>& text, double motorSide) {
      auto* p = t->Find(kAxisFeedbackData, n);
      if (!p || !HasText(text)) return;
      if (!typedFeedback) {
        // In open loop the motor's pulley is copied. With a linear scale both pulleys become 1, so
        // the ratio drops out and the feedback scale follows from the units alone.
        p->SetValue(std::fabs(openLoop ? motorSide : 1.0));
        return;
      }
      if (const std::optional<double> typed = number(field, text)) p->SetValue(std::fabs(*typed));
    };
    ratio(axp::ENCODER_PULLEY, kKe2, f.ke2, km2);
    ratio(axp::SCREW_PULLEY_ENCODER, kKe1, f.ke1, km1);
    if (auto* p = t->Find(kAxisFeedbackData, axp::ENCODER_PPR); p && HasText(f.ppre)) {
      // The pulses come from the resolution table for a linear scale and from the motor in open
      // loop; only otherwise is the typed text used.
      if (!typedFeedback)
        p->SetValue(std::fabs(linear ? ppreScale : pprm));
      else if (const std::optional<double> typed = number(kPpre, f.ppre))
        p->SetValue(std::fabs(*typed));
    }
  }
  // An id that does not fit the bus state, or an unusable resolution, keeps the word from being
  // stored. An id text refused as a number sets no id mark, so the word is still written with its
  // old station number.
  if (auto* p = t->Find(kAxisMotorDrive, axp::DRIVE_ADDRESS); p && !m.id && !m.resolution)
    p->SetValue(t->GetDriveWord());
  // Comes last because it reads the parameters written above; it runs even when some fields were
  // marked.
  ComputeDerived(*t);
  return m;
}

}  // namespace feedbackdata

WizardFeedbackDataPage::WizardFeedbackDataPage(int x, int y, PegThing* owner, ParameterSet* tables, int32_t axis)
    : ConfigWizardPage(tables, axis) {
  Place(x, y);
  struct Row {
    const NumberField& field;
    uint16_t label, id;
  };
  auto box = [&](int left, int right, int32_t caption, const RowColumns& columns, const Row (&rows)[5]) {
    // The box holds exactly five rows, placed 25 pixels apart from 90 to 190, which fits its
    // height of 70 to 229.
    TabFocusGroup* g = NewBox(PegRect(x + left, y + 70, x + right, y + 229), caption);
    int top = 90;
    for (const Row& r : rows) {
      AddRow(g, columns, top, r.field, r.label, r.id);
      top += 25;
    }
    AddToEnd(g, false);
    return g;
  };
  const Row motor[5] = {{kRpm, ID_RPM_LABEL, ID_RPM},
                        {kKm2, ID_KM2_LABEL, ID_KM2},
                        {kKm1, ID_KM1_LABEL, ID_KM1},
                        {kPprm, ID_PPRM_LABEL, ID_PPRM},
                        {kDriveId, ID_DRIVE_ID_LABEL, ID_DRIVE_ID}};
  const Row feedback[5] = {{kKe2, ID_KE2_LABEL, ID_KE2},
                           {kKe1, ID_KE1_LABEL, ID_KE1},
                           {kPpre, ID_PPRE_LABEL, ID_PPRE},
                           {kKunit, ID_KUNIT_LABEL, ID_KUNIT},
                           {kResolution, ID_RESOLUTION_LABEL, ID_RESOLUTION}};
  m_MotorBox = box(15, 398, 3216, {30, 281, 286, 385, 25, kEnterAsDown}, motor);
  m_FeedbackBox = box(421, 788, 3211, {436, 672, 677, 776, 25, kEnterAsDown}, feedback);
  SetFrame(owner);
  for (const FieldInfo& info : kFields) AddHelp(info.id, info.help);
  m_MotorBox->SetControls(ID_RPM, Field(ID_RPM), Field(ID_DRIVE_ID));
  m_FeedbackBox->SetControls(ID_KE2, Field(ID_KE2), Field(ID_RESOLUTION));
  LoadValues();
  // Gives the axis a scale and speed limit from the stored parameters even before the first store.
  if (ParameterGroupTable* t = AxisTable()) feedbackdata::ComputeDerived(*t);
}

// On a hidden page only the mark is kept; drawing happens just when the page can be seen.
void WizardFeedbackDataPage::SetLabel(uint16_t id, bool red) {
  MarkLabel(id, red);
  if (IsVisible()) Control(id)->Draw();
}

void WizardFeedbackDataPage::ResetControls() {
  SetLabel(ID_DRIVE_ID_LABEL, false);
  SetLabel(ID_RESOLUTION_LABEL, false);
}

void WizardFeedbackDataPage::MarkDriveIdInvalid() { SetLabel(ID_DRIVE_ID_LABEL, true); }

void WizardFeedbackDataPage::MarkDriveIdValid() { SetLabel(ID_DRIVE_ID_LABEL, false); }

// A hidden page must not move the focus, or it would take it away from the page in front.
void WizardFeedbackDataPage::FocusIfShown(EditField* field) {
  if (IsVisible() && Presentation()) Presentation()->MoveFocusTree(field);
}

// Which feedback fields may be edited; each state starts from all of them editable.
void WizardFeedbackDataPage::SetFeedbackState(feedbackdata::Feedback feedback, bool openLoop) {
  for (uint16_t id : {ID_KE1, ID_KE2, ID_PPRE, ID_RESOLUTION, ID_KUNIT}) Field(id)->EnableEdit();
  m_FeedbackBox->SetFirstControl(Field(ID_KE2));
  m_FeedbackBox->SetLastControl(Field(ID_RESOLUTION));
  // Read once before a case changes it, since the cases decide from the old focus whether it has
  // to move.
  const PegThing* current = m_FeedbackBox->GetFocusControl();
  switch (feedback) {
    case feedbackdata::kEncoder:
      Field(ID_RESOLUTION)->DisableEdit();
      m_FeedbackBox->SetLastControl(Field(ID_KUNIT));
      // The field can no longer be edited, so a red label left from an earlier store would ask for
      // something the user cannot correct.
      SetLabel(ID_RESOLUTION_LABEL, false);
      if (current == Field(ID_RESOLUTION)) {
        m_FeedbackBox->SetFocusControl(ID_KE2);
        FocusIfShown(Field(ID_KE2));
      }
      break;
    case feedbackdata::kLinearScale:
      // A scale is described by its resolution alone, so that field becomes the only one to edit,
      // and the focus goes there.
      for (uint16_t id : {ID_KUNIT, ID_PPRE, ID_KE2, ID_KE1}) Field(id)->DisableEdit();
      if (current != Field(ID_RESOLUTION)) FocusIfShown(Field(ID_RESOLUTION));
      m_FeedbackBox->SetFocusControl(ID_RESOLUTION);
      m_FeedbackBox->SetFirstControl(Field(ID_RESOLUTION));
      break;
    case feedbackdata::kOverBus:
      Field(ID_RESOLUTION)->DisableEdit();
      m_FeedbackBox->SetLastControl(Field(ID_KUNIT));
      break;
  }
  // Comes after the switch so that it overrides every kind of feedback: only the units stay
  // editable, and that field is both first and last in the box.
  if (openLoop) {
    for (uint16_t id : {ID_KE1, ID_KE2, ID_PPRE, ID_RESOLUTION}) Field(id)->DisableEdit();
    if (m_FeedbackBox->GetFocusControl() != Field(ID_KUNIT)) FocusIfShown(Field(ID_KUNIT));
    SetLabel(ID_RESOLUTION_LABEL, false);
    m_FeedbackBox->SetControls(ID_KUNIT, Field(ID_KUNIT), Field(ID_KUNIT));
  }
  m_FeedbackBox->Invalidate();
  if (IsVisible()) Draw();
}

void WizardFeedbackDataPage::LoadValues() {
  if (!Tables()) return;
  const std::optional<feedbackdata::Form> f = feedbackdata::Load(*Tables(), Axis());
  if (!f) return;
  wizardtext::Show(Field(ID_RPM), f->rpm);
  wizardtext::Show(Field(ID_KM2), f->km2);
  wizardtext::Show(Field(ID_KM1), f->km1);
  wizardtext::Show(Field(ID_PPRM), f->pprm);
  wizardtext::Show(Field(ID_DRIVE_ID), f->id);
  wizardtext::Show(Field(ID_KUNIT), f->kunit);
  wizardtext::Show(Field(ID_KE2), f->ke2);
  wizardtext::Show(Field(ID_KE1), f->ke1);
  wizardtext::Show(Field(ID_PPRE), f->ppre);
  wizardtext::Show(Field(ID_RESOLUTION), f->resolution);
  // Done at each load because the drive page may have changed the kind of feedback or the loop
  // since the last one.
  SetFeedbackState(f->feedback, f->openLoop);
}

void WizardFeedbackDataPage::StoreValues() {
  if (!AxisTable()) return;
  feedbackdata::Form f;
  f.rpm = FieldText(Field(ID_RPM));
  f.km2 = FieldText(Field(ID_KM2));
  f.km1 = FieldText(Field(ID_KM1));
  f.pprm = FieldText(Field(ID_PPRM));
  f.id = FieldText(Field(ID_DRIVE_ID));
  f.ke2 = FieldText(Field(ID_KE2));
  f.ke1 = FieldText(Field(ID_KE1));
  f.ppre = FieldText(Field(ID_PPRE));
  f.kunit = FieldText(Field(ID_KUNIT));
  f.resolution = FieldText(Field(ID_RESOLUTION));
  const ParameterGroupTable* t = AxisTable();
  const bool linear = t->IsInputFeedback() && !t->IsEncoderFeedback();
  const feedbackdata::Marks m = feedbackdata::Store(*Tables(), Axis(), f);
  SetValid(m.Valid(), m.refused.First());
  MarkRefused(m.refused);
  // This stricter rule belongs to no row of the page, which was built with kPprm, so its label is
  // marked by hand.
  if (m.refused.Has(kPprmOpenLoop)) SetLabel(ID_PPRM_LABEL, true);
  // A refused text leaves m.id false, and without this test the label that MarkRefused has just
  // turned red would be cleared again. The resolution below is guarded for the same reason of
  // order.
  if (!f.id->empty() && !m.refused.Has(kDriveId)) SetLabel(ID_DRIVE_ID_LABEL, m.id);
  if (linear && !m.refused.Has(kResolution)) SetLabel(ID_RESOLUTION_LABEL, m.resolution);
}

// Gives page coordinates for the ring, or none for fields without a place in the picture, such as
// the motor speed.
std::optional<PegPoint> WizardFeedbackDataPage::CircleCentre() const {
  const FieldInfo& info = kFields[m_PictureIndex];
  if (info.x == -1 || info.y == -1) return std::nullopt;
  return PegPoint{int16_t(kPictureX + info.x), int16_t(kPictureY + info.y)};
}

void WizardFeedbackDataPage::PaintPicture() {
  // Painting the whole picture first wipes the previous ring; names and the new ring go on top.
  Bitmap(PegPoint{int16_t(kPictureX), int16_t(kPictureY)}, &ChainPicture());
  for (const FieldInfo& info : kFields) {
    if (!info.name) continue;
    // The offsets roughly centre the name on its point: KM1 at 369, 117 starts at 357, 110 within
    // the picture.
    DrawText(PegPoint{int16_t(kPictureX + info.x - 12), int16_t(kPictureY + info.y - 7)}, info.name,
             PegColor(PegColorWhite, 0, 0), &Font13);
  }
  if (const std::optional<PegPoint> c = CircleCentre())
    DrawCircle(c->x, c->y, kCircleRadius, PegColor(kCircleColor, 1, 0), kCircleWidth);
}

void WizardFeedbackDataPage::DrawPicture() {
  if (!IsVisible()) return;
  BeginDraw();
  PaintPicture();
  EndDraw();
}

// The picture lies on the page's own background: a repaint of the page draws it again.
void WizardFeedbackDataPage::Draw() {
  // The base class goes first, as its background would otherwise cover the picture.
  ConfigWizardPage::Draw();
  DrawPicture();
}

SIGNED WizardFeedbackDataPage::Message(const PegMessage& mesg) {
  if (!GetFrame()) return ConfigWizardPage::Message(mesg);
  if (mesg.wType == gui::MSG_CURRENT) {
    DrawPicture();
    // Loads again whenever the page comes to the front, because the drive page may have changed
    // facts that decide which fields are open.
    LoadValues();
    return 0;
  }
  if (!HelpSignal(mesg)) return ConfigWizardPage::Message(mesg);
  // The picture rings the field that has the focus.
  for (int32_t i = 0; i < int32_t(std::size(kFields)); ++i)
    if (mesg.wType == gui::SignalType(kFields[i].id, gui::SIGNAL_FOCUS)) {
      // Focus on KM1 selects row 1 and rings 369, 117. Focus on the speed field selects row 0,
      // which has no position, so the ring disappears.
      m_PictureIndex = i;
      DrawPicture();
    }
  return 0;
}
