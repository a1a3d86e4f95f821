#include "datastore/text_utils.h"

namespace korvane {

int LENCHR(std::string_view str) {
    const auto p = str.find_last_not_of(' ');
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int FSTCHR(std::string_view str) {
    const auto p = str.find_first_not_of(' ');
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

void UPCASE(std::string& str) {
    for (char& c : str)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string_view trimmed(std::string_view str) {
    const int f = FSTCHR(str);
    if (f == 0) return {};
    return str.substr(static_cast<std::size_t>(f - 1),
                      static_cast<std::size_t>(LENCHR(str) - f + 1));
}

}  // namespace korvane
