/*
 * Gives the arc list its special members, each with default behaviour.
 */
#include "geometry/ArcList2D.h"

ArcList2D::ArcList2D() = default;

ArcList2D::ArcList2D(const ArcList2D& other) = default;

ArcList2D& ArcList2D::operator=(const ArcList2D& other) = default;

ArcList2D::~ArcList2D() = default;
