// Turning the host's settings into a plan: validation with messages that
// name the rule, then the library calls for the method.
#pragma once

#include <string>

#include "host/host_plan.h"

namespace dsp_host {

// False with a one-line message when no plan can serve the settings.
bool build_plan(const dsp_host_settings& settings, plan& result, std::string& error);

}  // namespace dsp_host
