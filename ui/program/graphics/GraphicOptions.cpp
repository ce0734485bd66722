/*
 * Creates the one shared options object with the header's defaults.
 */
#include "ui/program/graphics/GraphicOptions.h"

GraphicOptions g_GraphicOptions;
