// The library calls of each method. Each fills plan.stages (left empty for a
// plain copy) and the output siting, or gives a message naming the rule.
#pragma once

#include <string>

#include "host/host_plan.h"

namespace dsp_host {

bool plan_generic(plan& p, std::string& error);
bool plan_dyadic(plan& p, std::string& error);
bool plan_crop(plan& p, std::string& error);
bool plan_fixed_enlarger(plan& p, std::string& error);

}  // namespace dsp_host
