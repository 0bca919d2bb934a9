// Brovik's fixed settings: where a registration goes by e-mail, and the maker's numbers on the fax sheet.
#pragma once

namespace BrovikSettings {
inline constexpr char SupportAddress[] = "support@kelstromlabs.example";
inline constexpr char MakerFax[] = "+1 555 0100";
inline constexpr char MakerPhone[] = "+1 555 0101";
// The caption of Brovik's boxes (an exception nobody caught, a printer that cannot start): the program's title.
inline constexpr char ProgramTitle[] = "Brovik";
}
