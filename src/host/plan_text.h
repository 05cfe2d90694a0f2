// The plan as text, one line per library call, for verbose tools.
#pragma once

#include <string>

#include "host/host_plan.h"

namespace dsp_host {

std::string describe_plan(const plan& p);

}  // namespace dsp_host
