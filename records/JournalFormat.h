// The fixed texts of a journal file that the writer puts in and the check of a file read back looks for.
#pragma once

#include <QByteArrayView>

namespace JournalFormat {
// The head block up to the date, and from the date to the instrument's label or serial number.
inline constexpr QByteArrayView HeadStart {"<html><head>"
                                           "<style type = 'text/css'>\n"
                                           "<!-- .tab { margin-left: 40px; }\n"
                                           " .tabTT { margin-left: 20px; }\n"
                                           " .headerNCell{ width:300px; background-color:#999999; color:#FFFFFF; }\n"
                                           " .headerRCell{ background-color:#999999; color:#FFFFFF; }\n"
                                           " .dataColoredCell{ background-color:#EEEEEE; } -->\n"
                                           "</style></head><body>\n"
                                           "<h3>Data Integrity Log from "};
inline constexpr QByteArrayView HeadAfterDate {"</h3>\n<p class='serialNumber'>Instrument: "};
inline constexpr QByteArrayView HeadLabel {"Label: "};
inline constexpr QByteArrayView HeadAfterLabel {"; "};
inline constexpr QByteArrayView HeadSerial {"S/N: "};
inline constexpr QByteArrayView HeadEnd {"</p>\n"};

// Every entry begins with its heading; the time stands in the italic element.
inline constexpr QByteArrayView EntryStart {"<h3><i>"};
inline constexpr QByteArrayView HeadingAfterTime {"</i> "};
inline constexpr QByteArrayView HeadingEnd {"</h3>"};
inline constexpr QByteArrayView PlainSeparator {"<br />\n"};
inline constexpr QByteArrayView TableSeparator {"\n"};
// The last element of a method table and of a sequence table.
inline constexpr QByteArrayView MethodTableEnd {"</table>\n<br><br>\n"};
inline constexpr QByteArrayView SequenceTableEnd {"</table>\n<br /><br />\n"};

inline constexpr QByteArrayView ClosingTags {"</body></html>"};
}
