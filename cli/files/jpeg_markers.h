// The JPEG markers by which the tool walks a file's segments: each segment starts with 0xFF
// and its marker's byte.
#pragma once

namespace cli::jpeg {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kApp1 = 0xE1;

}  // namespace cli::jpeg
