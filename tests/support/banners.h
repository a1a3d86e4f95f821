// The end banner of a run as the driver writes it (end_banner): three empty
// lines, then the banner line. The end-to-end tests find it at the end of
// the print file or the terminal.
#pragma once

#include <string>
#include <string_view>

namespace korvane::testing {

inline constexpr std::string_view kFailedLine =
    "  ========  K O R V A N E   O P E R A T I O N S     F A I L E D    ========";
inline constexpr std::string_view kCompletedLine =
    "  ========  K O R V A N E   O P E R A T I O N S     C O M P L E T E D    ========";

// The banner as a text ends with it, after the line end of the line before:
// the three empty lines and the banner line with its line end.
inline const std::string kFailedBanner = "\n\n\n" + std::string(kFailedLine) + "\n";
inline const std::string kCompletedBanner = "\n\n\n" + std::string(kCompletedLine) + "\n";

}  // namespace korvane::testing
