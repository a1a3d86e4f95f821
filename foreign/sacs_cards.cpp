#include "foreign/sacs_cards.h"

#include <algorithm>
#include <string>

#include "datastore/text_utils.h"
#include "datastore/units.h"

namespace korvane {
namespace {

constexpr std::size_t kCardColumns = 80;

// The first columns of the card (80 at most, blank padded) equal the key.
bool card_matches(std::string_view card, std::string_view key) {
    card = card.substr(0, std::min(card.size(), kCardColumns));
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = i < card.size() ? card[i] : ' ';
        if (c != key[i]) return false;
    }
    return true;
}

}  // namespace

int SACFNDCRD(std::string_view key, int lu) {
    if (lu < 1) return 0;
    const std::string_view k = key.substr(0, std::min<std::size_t>(static_cast<std::size_t>(LENCHR(key)), kCardColumns));
    std::string card;
    while (unit_read_line(lu, card) == 0) {
        if (!card.empty() && card.front() == '*') continue;
        if (card_matches(card, k)) {
            unit_backspace(lu);
            return 1;
        }
    }
    return 0;
}

int SACFNDKEY(std::string_view key, int lu) {
    if (lu < 1) return 0;
    unit_rewind(lu);
    const int found = SACFNDCRD(key, lu);
    unit_rewind(lu);
    return found == 1 ? -1 : 0;
}

}  // namespace korvane
