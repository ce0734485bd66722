// An element's given values by name, as the element input panel would store them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "cad/model/CadModel.h"

namespace cad_test {

// The key must not be null, because Give builds a std::string from it.
struct Given {
  const char* key;
  double value;
};

// Setters run in list order, so a repeated key calls its setter again with the later value. Keys
// match exactly, case included; an unknown one records a non-fatal failure and the values after it
// are still applied.
inline void Give(cad::CadElement* e, std::initializer_list<Given> values) {
  for (const Given& g : values) {
    const std::string k = g.key;
    if (k == "XI") e->SetXI(g.value, 1);
    else if (k == "YI") e->SetYI(g.value, 1);
    else if (k == "XF") e->SetXF(g.value, 1);
    else if (k == "YF") e->SetYF(g.value, 1);
    else if (k == "XC") e->SetXC(g.value, 1);
    else if (k == "YC") e->SetYC(g.value, 1);
    else if (k == "XM") e->SetXM(g.value);
    else if (k == "YM") e->SetYM(g.value);
    else if (k == "R") e->SetR(g.value);
    else if (k == "G") e->SetG23(g.value);
    else if (k == "A") e->SetA(g.value);
    else if (k == "LX") e->SetLX(g.value);
    else if (k == "LY") e->SetLY(g.value);
    else if (k == "SOL") e->SetSoluzInter(static_cast<int32_t>(g.value));
    else ADD_FAILURE() << "unknown key " << k;
  }
}

// With {{"XF", 10}, {"R", 5}} the new element gets SetXF(10, 1), then SetR(5); an empty list
// leaves it as NewElement made it.
inline cad::CadElement* Add(cad::CadProfile& p, int32_t id, int32_t type,
                            std::initializer_list<Given> values) {
  cad::CadElement* e = p.NewElement(id, type);
  Give(e, values);
  return e;
}

}  // namespace cad_test
