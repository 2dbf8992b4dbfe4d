#pragma once
// The one converter for the 8-bit code page of the old system (Windows-1252).
#include <string>
#include <string_view>

namespace vlk {

char16_t Cp1252ToChar16(unsigned char c);
// Characters the code page cannot hold become '?'.
char Char16ToCp1252(char16_t c);

std::u16string Cp1252ToUtf16(std::string_view s);
std::string Utf16ToCp1252(std::u16string_view s);
std::string Cp1252ToUtf8(std::string_view s);
std::string Utf8ToCp1252(std::string_view s);

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

} // namespace vlk
