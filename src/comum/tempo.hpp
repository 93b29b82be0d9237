#pragma once
// Moments as the vault stores and shows them: local time with the local offset.

#include <ctime>
#include <string>

namespace quintara {

// RFC 3339 in local time: "YYYY-MM-DDTHH:MM:SS", a fraction only when it is not zero (3, 6 or 9
// digits, the fewest that show it exactly), then "+HH:MM" or "-HH:MM" (never "Z").
std::string formatar_rfc3339_local(const timespec& momento);

// The local time by an strftime pattern of numeric fields, e.g. "%Y-%m-%d_%H-%M-%S".
std::string formatar_local(const timespec& momento, const char* padrao);

// The system clock now.
timespec agora();

}  // namespace quintara
