#pragma once
// Letter case of UTF-8 texts for labels and names: ASCII, the Latin letters of the eight
// interface languages and Cyrillic. Other characters (and invalid bytes) pass unchanged;
// "ß" has no single upper-case letter and stays as it is.
#include <string>
#include <string_view>

std::string ToUpperText(std::string_view text);
std::string ToLowerText(std::string_view text);
// First letter of each word upper case, the others lower case; words are split at blanks.
std::string ToTitleText(std::string_view text);
