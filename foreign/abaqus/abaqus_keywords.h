// The keywords of the ABAQUS input format, for telling a keyword line the
// reader does not read (a keyword of the format that the model has no place
// for, such as *HEADING or *STEP) from one that is no keyword at all (a
// misspelling such as *CLAOD, an invented *FOOBAR, a lone "*"), whose data
// lines then belong to nothing and are refused; and for the material
// options, which follow their *MATERIAL line in any order up to the first
// keyword line of another kind.
//
// The names are those of the format's keyword reference (the Abaqus
// Keywords Guide, its alphabetical list; the CalculiX User's Manual for the
// few keywords of its own that such files hold). The format ignores blanks
// on a keyword line, takes keywords in any case, and lets a keyword be
// shortened as long as it stays the beginning of a keyword.
#pragma once

#include <string_view>

namespace korvane::aba {

// The keywords of the sections the reader reads: beam sections, and shell
// sections (whose first data value is the thickness).
inline constexpr std::string_view kBeamSections[] = {"*BEAM SECTION", "*BEAM GENERAL SECTION"};
inline constexpr std::string_view kShellSections[] = {"*SHELL SECTION", "*SHELL GENERAL SECTION"};

// The keyword of the format that the keyword name NAME ("*BEAM SECTION",
// upper case, "*" first) means: the keyword it spells, blanks aside, or else
// the one it shortens ("*DENS" is *DENSITY); a shortening of several
// keywords means the one among them that begins all the others ("*PLAST"
// is *PLASTIC, not *PLASTIC AXIAL), and otherwise the first of them in
// alphabetical order. Empty when NAME is no keyword of the format (a lone
// "*" included).
std::string_view format_keyword(std::string_view name);

// Whether KEYWORD (as format_keyword gives it) is a material option: a
// keyword that belongs to the *MATERIAL line before it (*ELASTIC, *DAMPING,
// *CONDUCTIVITY, ...).
bool is_material_option(std::string_view keyword);

// Whether KEYWORD (as format_keyword gives it) opens or ends a block and
// takes no data lines of its own (*PART, *END PART, *END STEP, ...).
bool takes_no_data(std::string_view keyword);

}  // namespace korvane::aba
