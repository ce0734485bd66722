// What every modal dialog does when it is shown: the eight soft-key captions become blank
// (text 651) until the caller restores its own.
#pragma once

void BlankSoftKeys();
