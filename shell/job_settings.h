// Turning a job's RI_ parameters into its settings. Every value is checked as it is read, and a
// value that cannot be used ends the run with a message that names it.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/job.h"
#include "base/parameter_list.h"
#include "base/settings.h"

namespace zdk {

// The longest RI_PRINTER: a destination letter, or the name of an export type.
constexpr std::size_t kMaxDestinationLength = 32;
// The longest path that a parameter may name, an alias's included.
constexpr std::size_t kMaxPathLength = 260;
// RI_ALIASn: the name of each alias parameter begins so.
constexpr std::string_view kAliasPrefix = "RI_ALIAS";

// Lookups of one parameter. A value longer than `maximum`, a number with anything but digits, and
// a flag that is not one of Y, N, T and F refuse the parameter. An absent parameter, and an empty
// flag, give `absent`; an empty number is 0. Only the first nine digits of a number count.
std::string GetParamText(const ParameterList& list, std::string_view name, std::size_t maximum);
std::int32_t GetParamNumber(const ParameterList& list, std::string_view name, std::int32_t absent);
bool GetParamFlag(const ParameterList& list, std::string_view name, bool absent);

// Fills a fresh job from its parameters, in the order in which their checks have always run.
// False, with only the settings before the report's name read, when the job names no report:
// neither RI_REPORT nor RI_REPPICK.
bool ReadJobSettings(const ParameterList& list, const Settings& settings, Job& job);

}  // namespace zdk
