#include "ui/dialogs/ConfirmDialog.h"

#include <string>

namespace {

constexpr TextBoxDialog::BoxLayout kBox = {48, 170, 0x2502, 4096};

}  // namespace

ConfirmDialog::ConfirmDialog(int x, int y, int32_t titleId, int32_t questionId,
                             const wchar_t* extra, PegThing* owner)
    : m_Owner(owner) {
  Build(x, y, PegTextThing::LookupString(titleId), kBox);
  // The question and the extra text, without a separator, within the 301 characters kept.
  std::wstring text = PegTextThing::LookupString(questionId);
  if (extra) text += extra;
  if (text.size() > size_t(kTextLimit)) text.resize(size_t(kTextLimit));
  SetText(std::move(text));
}
