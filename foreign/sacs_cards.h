// Card searches of SACS input: fixed-column cards of up to 80 characters,
// each beginning with its keyword; a card with "*" in column 1 is a comment.
// A card matches a key when its first L characters equal the key's, L being
// the key's length without trailing blanks (L = 0: every card matches).
#pragma once

#include <string_view>

namespace korvane {

// Reads cards from LU from its present position, skipping comment cards. At
// the first card that matches KEY it steps LU back one line, so that the next
// read returns that card, and returns 1; at the end of the file (or when LU
// cannot be read, or LU < 1) it returns 0.
int SACFNDCRD(std::string_view key, int lu);

// Yes (-1) when a card of the file on LU matches KEY, else 0. Searches from
// the top of the file and leaves it rewound.
int SACFNDKEY(std::string_view key, int lu);

}  // namespace korvane
