// The parameter screens that the main menu opens: the list of one parameter file and the
// configuration wizard.
#pragma once

#include "ui/params/ParamListScreen.h"
#include "ui/params/ParameterEditorScreen.h"
