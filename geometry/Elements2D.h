// The plane's elements, declared for the headers that name them before they are whole.
#pragma once

#include "geometry/Vec2D.h"

class Arc2DOriented;
class ArcList2D;
class Circle2D;
class Circle2DOriented;
class Line2D;
class Line2DORiented;
class Segment2D;
